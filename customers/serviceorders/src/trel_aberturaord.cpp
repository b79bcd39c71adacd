#include "qv/customers/serviceorders/trel_aberturaord.h"

#include "impressaoordem_interno.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/report/rowsource.h"

namespace qv::customers::serviceorders {

using qv::report::Report;

QList<RespostaChecklist> respostasChecklist(qv::db::Connection &c, int ordem, int cliente)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto linhas = qv::db::selectRows(
        tr,
        QStringLiteral("SELECT D.NOME_ITEM, O.VALOR_ITEM, O.OBS_ITEM FROM ORDEM_CHECKLIST O "
                       "JOIN CHECK_LIST_DET D ON D.AUTOCOD = O.COD_ITEM "
                       "WHERE O.COD_ORDEM_ITEM = :O AND O.COD_CLIENTE_ITEM = :C ORDER BY O.AUTOCOD"),
        {{QStringLiteral("O"), ordem}, {QStringLiteral("C"), cliente}});
    QList<RespostaChecklist> out;
    for (const auto &l : linhas)
        out.append({l.value(QStringLiteral("NOME_ITEM")).toString(), l.value(QStringLiteral("VALOR_ITEM")).toString(),
                    l.value(QStringLiteral("OBS_ITEM")).toString()});
    return out;
}

namespace {

// Title (header, data, problem), the check-list heading over its columns, and one detail
// line per answer: what both copies share. `s` ends every name.
std::unique_ptr<Report> folhaAbertura(const OrdemImpressa &o, const EmpresaImpressa &e,
                                      const QList<RespostaChecklist> &respostas, const QString &s)
{
    auto linhas = std::make_unique<qv::report::VectorRowSource>(
        QStringList{QStringLiteral("NOME_ITEM"), QStringLiteral("VALOR_ITEM"), QStringLiteral("OBS_ITEM")});
    for (const RespostaChecklist &r : respostas)
        linhas->addRow({r.nome, r.valor, r.obs});

    auto r = std::make_unique<Report>(kTituloAbertura);
    r->setPage(qv::report::PageSetup::a4().margins(10));
    r->setDataSource(std::move(linhas));

    auto &t = r->title(0);
    qreal y = cabecalhoEmpresa(t, e, s);
    y = dadosOrdem(t, y, o,
                   {QStringLiteral("ORDEM DE SERVIÇO ABERTA Nº "), QStringLiteral("QRL_PROD_PROBLEMA_A4"),
                    QStringLiteral("QRL_MARCA_A4"), QStringLiteral("QRL_ANOMOD_A4"), QStringLiteral("QRL_OUTRASINFO_A4"), s});
    t.label(0, y + 2, 76, 18, QStringLiteral("Problema:")).bold().size(12);
    t.memo(80, y + 2, kLarguraFolha - 80, 36, o.problema).name(QStringLiteral("QRL_PROBLEMA_A4") + s).size(12).stretch();
    t.setHeight(y + 44);

    // the check-list heading and its column titles in frames
    auto &cl = t.child(48);
    cl.label(0, 6, 140, 18, QStringLiteral("CHECK LIST PARA:")).name(QStringLiteral("QRLB1") + s).bold().size(12);
    cl.label(142, 6, kLarguraFolha - 142, 18, QString()).name(QStringLiteral("QRL_CHECKLISTPARA_A4") + s).bold().size(12);
    const struct { const char *titulo; qreal x, w; } cols[] = {
        {"NOME DO ITEM CHECADO", 0, 300}, {"POSIÇÃO", 300, 100}, {"OBSERVAÇÃO", 400, kLarguraFolha - 400}};
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1) + s;
        cl.shape(cols[i].x, 26, cols[i].w, 22).name(QStringLiteral("QRSH") + n);
        cl.label(cols[i].x + 4, 29, cols[i].w - 8, 16, QString::fromUtf8(cols[i].titulo))
            .name(QStringLiteral("QRLB") + QString::number(i + 2) + s).bold().size(11);
    }

    auto &d = r->detail(18);
    d.field(4, 1, 292, 16, QStringLiteral("NOME_ITEM")).size(11).clipped();
    d.field(304, 1, 92, 16, QStringLiteral("VALOR_ITEM")).size(11).clipped();
    d.field(404, 1, kLarguraFolha - 408, 16, QStringLiteral("OBS_ITEM")).size(11).clipped();
    return r;
}

// Without answers: no heading, column titles or frames.
void semChecklist(Report &r, const QString &s)
{
    r.label(QStringLiteral("QRL_CHECKLISTPARA_A4") + s)->setText(QString());
    for (const QString &n : {QStringLiteral("QRL_CHECKLISTPARA_A4"), QStringLiteral("QRLB1"), QStringLiteral("QRLB2"),
                             QStringLiteral("QRLB3"), QStringLiteral("QRLB4"), QStringLiteral("QRSH1"),
                             QStringLiteral("QRSH2"), QStringLiteral("QRSH3")})
        r.find(n + s)->enabled = false;
}

// A signature: the line and its caption under it.
void assinatura(qv::report::Band &b, qreal x, qreal y, const QString &linha, const QString &rotulo, const QString &texto)
{
    b.hline(x, y, 300).name(linha);
    b.label(x + 26, y + 4, 260, 16, texto).name(rotulo).bold().size(10).center();
}

// The closing line across the sheet, its top at `topo`.
void linhaFinal(qv::report::Band &b, qreal topo, const QString &nome)
{
    b.shape(0, topo, kLarguraFolha, 2, qv::report::Shape::HorizontalLine).pen(2).name(nome);
}

} // namespace

std::unique_ptr<Report> QRP_ABERTURA4(const OrdemImpressa &o, const EmpresaImpressa &e,
                                      const QList<RespostaChecklist> &respostas, bool viaCliente)
{
    auto r = folhaAbertura(o, e, respostas, QString());
    auto &s = r->summary(130);
    linhaFinal(s, 4, QStringLiteral("QRS_linhaFinalA4"));
    s.label(598, 12, 120, 18, QStringLiteral("Via Cliente")).name(QStringLiteral("QRL_ViaCliente")).bold().size(12)
        .alignRight().setEnabled(false);
    assinatura(s, 20, 90, QStringLiteral("QRS_LINHA_RESP"), QStringLiteral("QRL_LBL_ASS_RESP"),
               QStringLiteral("RESPONSÁVEL PELA ABERTURA DA ORDEM"));
    assinatura(s, 398, 90, QStringLiteral("QRS_LINHA_ASS_CLIENTE"), QStringLiteral("QRL_LBL_ASS_CLIENTE"),
               QStringLiteral("ASSINATURA DO CLIENTE"));
    if (viaCliente) {
        // the customer keeps this copy: it carries the responsible's signature, in the middle
        r->label(QStringLiteral("QRL_ViaCliente"))->enabled = true;
        r->find(QStringLiteral("QRS_LINHA_ASS_CLIENTE"))->enabled = false;
        r->find(QStringLiteral("QRL_LBL_ASS_CLIENTE"))->enabled = false;
        r->find(QStringLiteral("QRL_LBL_ASS_RESP"))->geometry.moveLeft(220);
        r->find(QStringLiteral("QRS_LINHA_RESP"))->geometry.moveLeft(194);
    }
    if (respostas.isEmpty())
        semChecklist(*r, QString());
    else
        r->label(QStringLiteral("QRL_CHECKLISTPARA_A4"))->setText(o.produto);
    return r;
}

std::unique_ptr<Report> QRP_ABERTURA4_2V(const OrdemImpressa &o, const EmpresaImpressa &e,
                                         const QList<RespostaChecklist> &respostas)
{
    const QString s = QStringLiteral("_2");
    auto r = folhaAbertura(o, e, respostas, s);
    auto &b = r->summary(111);
    assinatura(b, 20, 60, QStringLiteral("QRS_LINHA_RESP_2"), QStringLiteral("QRL_LBL_ASS_RESP_2"),
               QStringLiteral("RESPONSÁVEL PELA ABERTURA DA ORDEM"));
    assinatura(b, 398, 60, QStringLiteral("QRS_LINHA_ASS_CLIENTE_2"), QStringLiteral("QRL_LBL_ASS_CLIENTE_2"),
               QStringLiteral("ASSINATURA DO CLIENTE"));
    b.label(598, 84, 120, 18, QStringLiteral("Via Empresa")).name(QStringLiteral("QRL_ViaEmpresa")).bold().size(12)
        .alignRight();
    linhaFinal(b, 106, QStringLiteral("QRS_linhaFinalA4_2V"));
    r->label(QStringLiteral("QRL_CHECKLISTPARA_A4_2"))->setText(o.produto);
    if (respostas.isEmpty()) {
        semChecklist(*r, s);
        b.setHeight(210);
        r->find(QStringLiteral("QRS_linhaFinalA4_2V"))->geometry.moveTop(180);
    }
    return r;
}

std::unique_ptr<Report> aberturaOrdem(int vias, const OrdemImpressa &o, const EmpresaImpressa &e,
                                      const QList<RespostaChecklist> &respostas)
{
    if (vias != 2)
        return QRP_ABERTURA4(o, e, respostas, false);
    // QRCompositeReport1: the company copy, then the customer's
    auto c = std::make_unique<qv::report::CompositeReport>(kTituloAbertura);
    c->add(QRP_ABERTURA4_2V(o, e, respostas));
    auto cliente = c->add(QRP_ABERTURA4(o, e, respostas, true)).summaryBand();
    if (respostas.isEmpty())
        cliente->find(QStringLiteral("QRS_linhaFinalA4"))->enabled = false;
    return c;
}

} // namespace qv::customers::serviceorders
