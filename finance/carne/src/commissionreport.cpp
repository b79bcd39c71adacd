#include "qv/finance/carne/commissionreport.h"

#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"

namespace qv::finance::carne {

using qv::report::Report;
using qv::report::SysData;
using qv::report::VectorRowSource;

namespace {

qv::Money dinheiro(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.metaType() == QMetaType::fromType<qv::Decimal>())
        return v.value<qv::Decimal>();
    return qv::Decimal::fromDouble(v.toDouble(), 2);
}

const QStringList kColunas = {QStringLiteral("N_PED_VEN"),     QStringLiteral("DATA_VD"),
                              QStringLiteral("TOTALVENDIDO"),  QStringLiteral("TOTALCOMISSAO"),
                              QStringLiteral("FORM_PG_VEN"),   QStringLiteral("MEIO_PAGTO_VEN"),
                              QStringLiteral("MODO")};

} // namespace

QStringList vendedoresComissao(qv::db::Connection &c)
{
    QStringList l;
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, QStringLiteral("SELECT NOME_VDD, AUTCOD_VDD FROM FUNCIONARIO WHERE CTRL_COMISSAO_VDD = 'SIM' "
                                       "ORDER BY NOME_VDD, AUTCOD_VDD"));
    while (q.next())
        l << q.value(0).toString() + QLatin1Char('-') + q.value(1).toString();
    return l;
}

int codigoVendedor(const QString &item)
{
    const int i = item.lastIndexOf(QLatin1Char('-'));
    bool ok = false;
    const int n = item.mid(i + 1).trimmed().toInt(&ok);
    return i >= 0 && ok ? n : 0;
}

QString nomeVendedor(const QString &item)
{
    const int i = item.lastIndexOf(QLatin1Char('-'));
    return i < 0 ? item : item.left(i);
}

std::vector<LinhaComissao> consultarComissao(qv::db::Connection &c, int vendedor, const QDate &de, const QDate &ate)
{
    std::vector<LinhaComissao> out;
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, QStringLiteral(
        "SELECT V.N_PED_VEN, D.DATA_VD, "
        "SUM(CAST(COALESCE(D.TOTAL_VD, 0) AS NUMERIC(18,2)) - CAST(COALESCE(D.DESC_VD, 0) AS NUMERIC(18,2))), "
        "SUM(CAST(COALESCE(D.COMISSAO_VD, 0) AS NUMERIC(18,2))), V.FORM_PG_VEN, V.MEIO_PAGTO_VEN, V.MODO_VEN "
        "FROM VENDAS V JOIN VENDAS_DET D ON D.COD_VD = V.AUTOCOD_VEN "
        "WHERE D.CODVENDEDOR_VD = :V AND D.DATA_VD BETWEEN :A AND :B "
        "GROUP BY V.N_PED_VEN, D.DATA_VD, V.FORM_PG_VEN, V.MEIO_PAGTO_VEN, V.MODO_VEN "
        "ORDER BY D.DATA_VD, V.N_PED_VEN"));
    q.bind(QStringLiteral("V"), vendedor);
    q.bind(QStringLiteral("A"), de);
    q.bind(QStringLiteral("B"), ate);
    while (q.next())
        out.push_back({q.value(0).toInt(), q.value(1).toDate(), dinheiro(q.value(2)), dinheiro(q.value(3)),
                       q.value(4).toString(), q.value(5).toString(),
                       q.value(6).toString().trimmed() == QLatin1String("ATA") ? QStringLiteral("Atacado")
                                                                                 : QStringLiteral("Varejo")});
    return out;
}

qv::Money totalComissao(const std::vector<LinhaComissao> &linhas)
{
    qv::Money t;
    for (const auto &l : linhas)
        t += l.TOTALCOMISSAO;
    return t;
}

std::unique_ptr<Report> QRP_COMISSAO()
{
    auto r = std::make_unique<Report>(kTituloComissao);
    r->setPage(qv::report::PageSetup::a4().margins(10));
    auto &ph = r->pageHeader(56);
    ph.printOnFirstPage = true;
    ph.logo(0, 0, 110, 50).name(QStringLiteral("QRImage1"));
    ph.label(120, 14, 598, 22, QString()).name(QStringLiteral("QRL_NOMELOJA_COMISSAO")).bold().size(15).clipped();
    auto &t = r->title(70);
    t.label(0, 2, 440, 18, QStringLiteral("RELATÓRIO DE COMISSÃO DE VENDAS NO PERÍODO DE:")).bold().size(15).alignRight();
    t.label(444, 2, 90, 18, QString()).name(QStringLiteral("QRP_DATA1")).bold().size(15).center();
    t.label(536, 2, 40, 18, QStringLiteral("ATÉ")).bold().size(15).center();
    t.label(578, 2, 100, 18, QString()).name(QStringLiteral("QRP_DATA2")).bold().size(15).center();
    t.label(0, 26, 80, 16, QStringLiteral("VENDEDOR:")).bold().size(11);
    t.label(82, 26, 50, 16, QString()).name(QStringLiteral("QRL_CODVENDEDOR")).size(11);
    t.label(134, 26, 500, 16, QString()).name(QStringLiteral("QRL_VENDEDOR")).size(11).clipped();
    struct Col { const char *titulo; qreal x, w; bool direita; };
    const Col cols[] = {{"PEDIDO", 0, 64, false},         {"DATA", 68, 70, false},
                        {"TOTAL", 142, 100, true},        {"COMISSAO", 246, 100, true},
                        {"FORMA PAGTO", 356, 110, false}, {"MEIO PAGTO", 470, 160, false},
                        {"MODO", 634, 84, false}};
    for (const Col &c : cols) {
        auto &l = t.label(c.x, 50, c.w, 16, QString::fromUtf8(c.titulo)).bold().size(10);
        if (c.direita)
            l.alignRight();
    }
    t.hline(0, 68, 718);
    auto &d = r->detail(16);
    d.field(0, 0, 64, 16, QStringLiteral("N_PED_VEN")).mask(QStringLiteral("#00000")).size(10);
    d.field(68, 0, 70, 16, QStringLiteral("DATA_VD")).mask(QStringLiteral("dd/MM/yy")).size(10);
    d.field(142, 0, 100, 16, QStringLiteral("TOTALVENDIDO")).mask(QStringLiteral("#,##0.00")).size(10).alignRight();
    d.field(246, 0, 100, 16, QStringLiteral("TOTALCOMISSAO")).mask(QStringLiteral("#,##0.00")).size(10).alignRight();
    d.field(356, 0, 110, 16, QStringLiteral("FORM_PG_VEN")).size(10).clipped();
    d.field(470, 0, 160, 16, QStringLiteral("MEIO_PAGTO_VEN")).size(10).clipped();
    d.field(634, 0, 84, 16, QStringLiteral("MODO")).size(10);
    auto &s = r->summary(26);
    s.hline(0, 2, 718);
    s.label(0, 6, 140, 16, QStringLiteral("TOTAIS..........:")).bold().size(11);
    s.sum(142, 6, 100, 16, QStringLiteral("TOTALVENDIDO")).mask(QStringLiteral("R$ #,##0.00")).bold().size(11).alignRight();
    s.sum(246, 6, 100, 16, QStringLiteral("TOTALCOMISSAO")).mask(QStringLiteral("R$ #,##0.00")).bold().size(11).alignRight();
    s.count(356, 6, 40, 16).mask(QStringLiteral("#0")).bold().size(11).alignRight();
    s.label(400, 6, 80, 16, QStringLiteral("Venda(s)")).bold().size(11);
    auto &pf = r->pageFooter(20);
    pf.sysData(0, 2, 200, 16, SysData::Date).prefix(QStringLiteral("Emissão: ")).size(10);
    pf.sysData(560, 2, 158, 16, SysData::PageNumber).prefix(QStringLiteral("PÁG.: ")).size(10).alignRight();
    return r;
}

std::unique_ptr<Report> montarRelatorioComissao(const std::vector<LinhaComissao> &linhas, const QString &itemVendedor,
                                                const QString &de, const QString &ate, const QString &empresa)
{
    auto r = QRP_COMISSAO();
    auto rs = std::make_unique<VectorRowSource>(kColunas);
    for (const auto &l : linhas)
        rs->addRow({l.N_PED_VEN, l.DATA_VD, QVariant::fromValue(l.TOTALVENDIDO), QVariant::fromValue(l.TOTALCOMISSAO),
                    l.FORM_PG_VEN, l.MEIO_PAGTO_VEN, l.MODO});
    r->setDataSource(std::move(rs));
    r->label(QStringLiteral("QRL_NOMELOJA_COMISSAO"))->setText(empresa);
    r->label(QStringLiteral("QRP_DATA1"))->setText(de);
    r->label(QStringLiteral("QRP_DATA2"))->setText(ate);
    r->label(QStringLiteral("QRL_CODVENDEDOR"))->setText(QString::number(codigoVendedor(itemVendedor)));
    r->label(QStringLiteral("QRL_VENDEDOR"))->setText(nomeVendedor(itemVendedor));
    return r;
}

} // namespace qv::finance::carne
