#include "qv/customers/letters/cartas.h"

#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/maiusculas.h"

namespace qv::customers::letters {

using qv::report::Report;

const QStringList &nomesFiltros()
{
    static const QStringList l = {QStringLiteral("Código"),  QStringLiteral("Nome"),   QStringLiteral("CPF/CNPJ"),
                                  QStringLiteral("Bairro"),  QStringLiteral("Cidade"), QStringLiteral("Estado"),
                                  QStringLiteral("Data Aniversário"), QStringLiteral("Clientes em Atraso")};
    return l;
}

// ---------------------------------------------------------------------------------------------
// models

QStringList titulosCartas(qv::db::Connection &c)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    QStringList l;
    for (const QVariantMap &r : qv::db::selectRows(tr, QStringLiteral("SELECT TITULO FROM CARTAS ORDER BY TITULO")))
        l << r.value(QStringLiteral("TITULO")).toString();
    return l;
}

std::optional<ModeloCarta> lerCarta(qv::db::Connection &c, const QString &titulo)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(
        tr, QStringLiteral("SELECT FIRST 1 AUTCOCART, TITULO, CORPO, FINAL FROM CARTAS WHERE TITULO = :T ORDER BY AUTCOCART"),
        {{QStringLiteral("T"), titulo}});
    if (!r)
        return std::nullopt;
    return ModeloCarta{r->value(QStringLiteral("AUTCOCART")).toLongLong(), r->value(QStringLiteral("TITULO")).toString(),
                       r->value(QStringLiteral("CORPO")).toString(), r->value(QStringLiteral("FINAL")).toString()};
}

qint64 gravarCarta(qv::db::Connection &c, const ModeloCarta &m)
{
    return qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) -> qint64 {
        const QVariantMap p{{QStringLiteral("T"), m.titulo.left(40)}, {QStringLiteral("C"), m.corpo},
                            {QStringLiteral("F"), m.final}, {QStringLiteral("K"), m.cod}};
        if (m.cod == 0)
            return qv::db::selectValue(tr,
                                       QStringLiteral("INSERT INTO CARTAS (TITULO, CORPO, FINAL) VALUES (:T, :C, :F) "
                                                      "RETURNING AUTCOCART"),
                                       {{QStringLiteral("T"), m.titulo.left(40)}, {QStringLiteral("C"), m.corpo},
                                        {QStringLiteral("F"), m.final}})
                .toLongLong();
        qv::db::execute(tr, QStringLiteral("UPDATE CARTAS SET CORPO = :C, FINAL = :F, TITULO = :T WHERE AUTCOCART = :K"), p);
        return m.cod;
    });
}

void excluirCarta(qv::db::Connection &c, qint64 cod)
{
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        qv::db::execute(tr, QStringLiteral("DELETE FROM CARTAS WHERE AUTCOCART = :K"), {{QStringLiteral("K"), cod}});
    });
}

// ---------------------------------------------------------------------------------------------
// searches

namespace {

const QString kColunasCliente = QStringLiteral(
    "C.COD_CLI, C.NOME_CLI, C.END_CLI, C.COMPL_CLI, C.BAIRRO_CLI, C.CIDADE_CLI, C.ESTADO_CLI, C.CEP_CLI");

// The filter's condition on C, with its parameters.
QString condicao(const Pesquisa &p, QVariantMap &params)
{
    const QString t = qv::ui::maiusculas(p.texto.trimmed());
    QString coluna;
    switch (p.filtro) {
    case Filtro::Codigo: coluna = QStringLiteral("CAST(C.COD_CLI AS VARCHAR(12))"); break;
    case Filtro::Nome: coluna = QStringLiteral("C.NOME_CLI"); break;
    case Filtro::CpfCnpj: coluna = QStringLiteral("C.CPFCNPJ_CLI"); break;
    case Filtro::Bairro: coluna = QStringLiteral("C.BAIRRO_CLI"); break;
    case Filtro::Cidade: coluna = QStringLiteral("C.CIDADE_CLI"); break;
    case Filtro::Estado: coluna = QStringLiteral("C.ESTADO_CLI"); break;
    case Filtro::Aniversario: {
        const auto de = diaMes(p.aniver1), ate = diaMes(p.aniver2);
        // month * 100 + day, the expression of the birthday index
        params.insert(QStringLiteral("A1"), de ? de->month() * 100 + de->day() : 0);
        params.insert(QStringLiteral("A2"), ate ? ate->month() * 100 + ate->day() : 0);
        return QStringLiteral("EXTRACT(MONTH FROM C.DATANASC_CLI) * 100 + EXTRACT(DAY FROM C.DATANASC_CLI) "
                              "BETWEEN :A1 AND :A2");
    }
    case Filtro::Atraso:
        // the customers with an unpaid instalment of the period overdue by at least the days
        params.insert(QStringLiteral("DE"), p.de);
        params.insert(QStringLiteral("ATE"), p.ate);
        params.insert(QStringLiteral("LIMITE"), p.hoje.addDays(-p.dias));
        return QStringLiteral("EXISTS (SELECT 1 FROM RECEBER R WHERE R.CODCLI_REC = C.COD_CLI AND R.DATAPAG_REC IS NULL "
                              "AND R.VENC_REC BETWEEN :DE AND :ATE AND R.VENC_REC <= :LIMITE)");
    }
    params.insert(QStringLiteral("T"), t);
    return p.igual ? coluna + QStringLiteral(" = :T") : coluna + QStringLiteral(" CONTAINING :T");
}

} // namespace

Comando comandoClientes(const Pesquisa &p)
{
    Comando c;
    const QString onde = condicao(p, c.params);
    c.sql = QStringLiteral("SELECT %1, C.DATANASC_CLI, C.FONE1_CLI FROM CLIENTES C WHERE %2 ORDER BY C.NOME_CLI, C.COD_CLI")
                .arg(kColunasCliente, onde);
    return c;
}

std::optional<Comando> comandoCartas(const Pesquisa &p, Parcelas parcelas, const QDate &hoje)
{
    if (parcelas == Parcelas::Nenhuma || p.filtro == Filtro::Aniversario || p.filtro == Filtro::Atraso)
        return std::nullopt;
    Comando c;
    const QString onde = condicao(p, c.params);
    QString parcela;
    switch (parcelas) {
    // "+ 0": the filter's customers lead (never looked up by key from the instalments) and
    // their instalments come through the customer index, not the date ones
    case Parcelas::Atraso: parcela = QStringLiteral("R.VENC_REC + 0 < :HOJE AND R.DATAPAG_REC + 0 IS NULL"); break;
    case Parcelas::Pagas: parcela = QStringLiteral("R.DATAPAG_REC + 0 IS NOT NULL"); break;
    case Parcelas::AVencer: parcela = QStringLiteral("R.VENC_REC + 0 >= :HOJE AND R.DATAPAG_REC + 0 IS NULL"); break;
    case Parcelas::Nenhuma: break;
    }
    if (parcelas != Parcelas::Pagas)
        c.params.insert(QStringLiteral("HOJE"), hoje);
    c.sql = QStringLiteral("SELECT %1, R.CODCLI_REC, R.N_PARC, R.VLR_REC, R.DESC_REC, R.JUROS_REC, R.VENC_REC, "
                           "R.DATAPAG_REC, R.TOTAL_REC FROM CLIENTES C JOIN RECEBER R ON R.CODCLI_REC = C.COD_CLI + 0 "
                           "WHERE %2 AND %3 ORDER BY C.COD_CLI, R.VENC_REC")
                .arg(kColunasCliente, onde, parcela);
    return c;
}

Comando comandoAtraso(const Pesquisa &p, const QDate &hoje)
{
    Comando c;
    c.params = {{QStringLiteral("DE"), p.de}, {QStringLiteral("ATE"), p.ate},
                {QStringLiteral("LIMITE"), hoje.addDays(-p.dias)}};
    c.sql = QStringLiteral("SELECT %1, R.CODCLI_REC, R.N_PARC, R.VLR_REC, R.DESC_REC, R.JUROS_REC, R.VENC_REC, "
                           "R.DATAPAG_REC, R.TOTAL_REC FROM RECEBER R JOIN CLIENTES C ON C.COD_CLI = R.CODCLI_REC "
                           "WHERE R.DATAPAG_REC IS NULL AND R.VENC_REC BETWEEN :DE AND :ATE AND R.VENC_REC <= :LIMITE "
                           "ORDER BY C.COD_CLI, R.VENC_REC DESC")
                .arg(kColunasCliente);
    return c;
}

std::optional<QDate> diaMes(const QString &texto)
{
    const QStringList p = texto.trimmed().split(QLatin1Char('/'));
    if (p.size() != 2)
        return std::nullopt;
    bool okD = false, okM = false;
    const int d = p[0].trimmed().toInt(&okD), m = p[1].trimmed().toInt(&okM);
    const QDate data(2000, okM ? m : 0, okD ? d : 0);
    if (!okD || !okM || !data.isValid())
        return std::nullopt;
    return data;
}

QString recusaAniversario(const QString &de, const QString &ate)
{
    const auto a = diaMes(de), b = diaMes(ate);
    if (!a || !b)
        return kDataInvalida;
    if (a->month() != b->month())
        return kMesesDiferentes;
    return {};
}

std::optional<int> diasEmAtraso(const QDate &vencimento, const QVariant &pagamento, const QDate &hoje)
{
    if (!vencimento.isValid() || (pagamento.isValid() && !pagamento.isNull()) || vencimento >= hoje)
        return std::nullopt;
    return int(vencimento.daysTo(hoje));
}

// ---------------------------------------------------------------------------------------------
// layouts

namespace {

void timbre(Report &r, qreal altura, const Timbre &t, const char *logo, const char *nome, const char *razao,
            const char *dados)
{
    auto &ph = r.pageHeader(altura);
    ph.picture(0, 4, 130, 90, t.logo).name(QString::fromLatin1(logo)).stretchToFit();
    ph.shape(140, 4, 578, 120).name(QStringLiteral("QRShape_timbre"));
    ph.label(146, 8, 566, 24, t.empresa).name(QString::fromLatin1(nome)).size(19).bold().center();
    ph.label(146, 36, 566, 18, t.razao).name(QString::fromLatin1(razao)).center();
    ph.memo(146, 58, 566, 60, t.linhas.join(QLatin1Char('\n'))).name(QString::fromLatin1(dados)).center();
    ph.hline(0, altura - 8, 718);
}

void destinatario(qv::report::Band &g)
{
    g.label(0, 10, 20, 18, QStringLiteral("À")).bold();
    g.field(24, 10, 600, 18, QStringLiteral("NOME_CLI")).bold();
    g.expr(24, 30, 690, 18, [](const qv::report::Context &c) {
        return QString(c.text(QStringLiteral("END_CLI")) + QLatin1Char(' ') + c.text(QStringLiteral("COMPL_CLI"))).trimmed();
    });
    g.expr(24, 50, 690, 18, [](const qv::report::Context &c) {
        return QStringLiteral("%1  %2  %3  %4")
            .arg(c.text(QStringLiteral("BAIRRO_CLI")), c.text(QStringLiteral("CIDADE_CLI")),
                 c.text(QStringLiteral("ESTADO_CLI")), c.text(QStringLiteral("CEP_CLI")))
            .trimmed();
    });
}

std::unique_ptr<qv::report::VectorRowSource> fonte(const QList<QVariantMap> &linhas, QStringList colunas)
{
    auto src = std::make_unique<qv::report::VectorRowSource>(colunas);
    for (const QVariantMap &l : linhas) {
        std::vector<QVariant> v;
        for (const QString &c : colunas)
            v.push_back(l.value(c));
        src->addRow(std::move(v));
    }
    return src;
}

} // namespace

std::unique_ptr<Report> QRP_CARTA(const QList<QVariantMap> &linhas, const Timbre &t, const QString &corpo,
                                  const QString &final, const QDate &hoje)
{
    auto r = std::make_unique<Report>(QStringLiteral("Cartas Personalizadas"));
    r->setPage(qv::report::PageSetup::a4().margins(10));
    QList<QVariantMap> comAtraso = linhas;
    for (QVariantMap &l : comAtraso) {
        const auto a = diasEmAtraso(l.value(QStringLiteral("VENC_REC")).toDate(), l.value(QStringLiteral("DATAPAG_REC")), hoje);
        l.insert(QStringLiteral("ATRASO"), a ? QVariant(*a) : QVariant());
    }
    r->setDataSource(fonte(comAtraso, {QStringLiteral("COD_CLI"), QStringLiteral("NOME_CLI"), QStringLiteral("END_CLI"),
                                       QStringLiteral("COMPL_CLI"), QStringLiteral("BAIRRO_CLI"), QStringLiteral("CIDADE_CLI"),
                                       QStringLiteral("ESTADO_CLI"), QStringLiteral("CEP_CLI"), QStringLiteral("N_PARC"),
                                       QStringLiteral("VLR_REC"), QStringLiteral("VENC_REC"), QStringLiteral("ATRASO"),
                                       QStringLiteral("DATAPAG_REC")}));
    timbre(*r, 179, t, "QRM_LOGO", "QRL_NOMELOJA", "QRL_RAZAO_CARTA1", "QRM_DADOSLOJA");
    auto &g = r->group(QStringLiteral("COD_CLI"));
    auto &gh = g.header(422).newPage();
    destinatario(gh);
    gh.richText(0, 80, 718, 300, corpo).name(QStringLiteral("QRR_CORPO"));
    // the framed head of the instalment table
    const qreal x[] = {0, 90, 230, 360, 470, 520, 718};
    const char *cab[] = {"PARC", "VALOR", "VENCE EM", "ATRASO", "*", "DATA PAGTO"};
    gh.shape(0, 398, 718, 24);
    for (int i = 0; i < 6; ++i) {
        gh.label(x[i] + 4, 402, x[i + 1] - x[i] - 8, 16, QString::fromUtf8(cab[i])).bold().center();
        if (i > 0)
            gh.vline(x[i], 398, 24);
    }
    auto &d = r->detail(20);
    d.shape(0, 0, 718, 20);
    for (int i = 1; i < 6; ++i)
        d.vline(x[i], 0, 20);
    d.field(4, 2, 82, 16, QStringLiteral("N_PARC")).center();
    d.field(94, 2, 132, 16, QStringLiteral("VLR_REC")).mask(QStringLiteral("#,##0.00")).alignRight();
    d.field(234, 2, 122, 16, QStringLiteral("VENC_REC")).mask(QStringLiteral("dd/MM/yyyy")).center();
    d.expr(364, 2, 102, 16, [](const qv::report::Context &c) {
         const QVariant a = c.value(QStringLiteral("ATRASO"));
         return a.isNull() ? QString() : QStringLiteral("%1 dias").arg(a.toInt());
     }).center();
    d.field(524, 2, 190, 16, QStringLiteral("DATAPAG_REC")).mask(QStringLiteral("dd/MM/yyyy")).center();
    auto &gf = g.footer(278);
    gf.label(0, 6, 718, 14,
             QStringLiteral("( * ) Valores de Juros serão calculados no ato do pagamento de acordo com os dias em Atraso"))
        .size(9);
    gf.richText(0, 30, 718, 240, final).name(QStringLiteral("QRR_FINAL"));
    return r;
}

std::unique_ptr<Report> QRP_CARTA2(const QList<QVariantMap> &clientes, const Timbre &t, const QString &corpo,
                                   const QString &final)
{
    auto r = std::make_unique<Report>(QStringLiteral("Cartas Personalizadas"));
    r->setPage(qv::report::PageSetup::a4().margins(10));
    r->setDataSource(fonte(clientes, {QStringLiteral("COD_CLI"), QStringLiteral("NOME_CLI"), QStringLiteral("END_CLI"),
                                      QStringLiteral("COMPL_CLI"), QStringLiteral("BAIRRO_CLI"), QStringLiteral("CIDADE_CLI"),
                                      QStringLiteral("ESTADO_CLI"), QStringLiteral("CEP_CLI")}));
    timbre(*r, 195, t, "QRM_LOGO2", "QRL_NOMELOJA2", "QRL_RAZAO_CARTA2", "QRM_DADOSLOJA2");
    auto &gh = r->group(QStringLiteral("COD_CLI")).header(784).newPage();
    destinatario(gh);
    gh.richText(0, 80, 718, 440, corpo).name(QStringLiteral("QRR_CORPO2"));
    gh.richText(0, 530, 718, 250, final).name(QStringLiteral("QRR_FINAL2"));
    r->detail(16);
    return r;
}

} // namespace qv::customers::letters
