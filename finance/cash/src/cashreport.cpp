#include "qv/finance/cash/cashreport.h"

#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/cash/cashbook.h"
#include "qv/format.h"

namespace qv::finance::cash {

using qv::report::Report;
using qv::report::SysData;
using qv::report::VectorRowSource;

namespace {

const QStringList kColunas = {QStringLiteral("DT_CAIXA"), QStringLiteral("DESCRICAO"), QStringLiteral("TOTAL_PG"),
                              QStringLiteral("TIPO"),     QStringLiteral("ESPECIE"),   QStringLiteral("NOME_CAT")};

} // namespace

const QStringList &especiesRelatorio()
{
    static const QStringList l = {kTodas,
                                  QStringLiteral("Dinheiro"),
                                  QStringLiteral("PIX"),
                                  QStringLiteral("Cheque"),
                                  QStringLiteral("Cartão"),
                                  QStringLiteral("Din/cart"),
                                  QStringLiteral("Din/chq"),
                                  QStringLiteral("Din/chq/Cart")};
    return l;
}

std::unique_ptr<Report> QRP_CAIXA()
{
    auto r = std::make_unique<Report>(kTituloRelatorioCaixa);
    r->setPage(qv::report::PageSetup::a4().margins(10));

    auto &ph = r->pageHeader(96);
    ph.printOnFirstPage = true;
    ph.logo(0, 0, 110, 60).name(QStringLiteral("QRImage1"));
    ph.label(120, 2, 470, 20, QString()).name(QStringLiteral("QRL_NOMEEMPRESA")).bold().size(15).center();
    ph.label(120, 26, 470, 20, QStringLiteral("RELATÓRIO DE CAIXA")).bold().size(14).center();
    ph.sysData(600, 2, 118, 16, SysData::Date).prefix(QStringLiteral("Emissão: ")).size(11).alignRight();
    ph.sysData(600, 20, 118, 16, SysData::PageNumber).prefix(QStringLiteral("Pág.: ")).size(11).alignRight();
    ph.label(0, 70, 70, 16, QStringLiteral("Operador:")).bold().size(11);
    ph.label(72, 70, 250, 16, QString()).name(QStringLiteral("QRL_OPERADOR")).size(11).clipped();
    ph.label(340, 70, 130, 16, QStringLiteral("MOVIMENTO ENTRE:")).bold().size(11);
    ph.label(472, 70, 80, 16, QString()).name(QStringLiteral("QRL_DATA1")).size(11);
    ph.label(556, 70, 16, 16, QStringLiteral("E")).bold().size(11);
    ph.label(574, 70, 80, 16, QString()).name(QStringLiteral("QRL_DATA2")).size(11);
    ph.hline(0, 92, 718);

    auto &t = r->title(22);
    struct Col { const char *titulo; qreal x, w; bool direita; };
    const Col cols[] = {{"DATA", 0, 76, false}, {"DESCRIÇÃO DO LANÇAMENTO", 80, 330, false}, {"VALOR", 414, 90, true},
                        {"ESPÉCIE", 512, 90, false}, {"CATEGORIA", 606, 112, false}};
    for (const Col &c : cols) {
        auto &l = t.label(c.x, 2, c.w, 16, QString::fromUtf8(c.titulo)).bold().size(11);
        if (c.direita)
            l.alignRight();
    }
    t.hline(0, 20, 718);

    auto &g = r->group(QStringLiteral("TIPO"));
    g.header(20)
        .expr(0, 2, 200, 16,
              [](const qv::report::Context &ctx) {
                  return ctx.text(QStringLiteral("TIPO")).trimmed() == QLatin1String("C") ? QStringLiteral("CRÉDITO")
                                                                                            : QStringLiteral("DÉBITO");
              })
        .bold()
        .size(12);
    auto &gf = g.footer(22);
    gf.hline(300, 1, 210);
    gf.label(200, 4, 210, 16, QStringLiteral("Sub-Total......................:")).bold().size(11);
    gf.sum(414, 4, 90, 16, QStringLiteral("TOTAL_PG")).mask(QStringLiteral("#,##0.00")).bold().size(11).alignRight();

    auto &d = r->detail(16);
    d.field(0, 0, 76, 16, QStringLiteral("DT_CAIXA")).mask(QStringLiteral("dd/MM/yyyy")).size(10);
    d.field(80, 0, 330, 16, QStringLiteral("DESCRICAO")).size(10).clipped();
    d.field(414, 0, 90, 16, QStringLiteral("TOTAL_PG")).mask(QStringLiteral("#,##0.00")).size(10).alignRight();
    d.field(512, 0, 90, 16, QStringLiteral("ESPECIE")).size(10).clipped();
    d.field(606, 0, 112, 16, QStringLiteral("NOME_CAT")).size(10).clipped();

    auto &s = r->summary(36);
    s.label(330, 10, 120, 20, QStringLiteral("SALDO CAIXA:")).name(QStringLiteral("QRL_SALDOCAIXA")).bold().size(13);
    s.shape(454, 4, 150, 28).name(QStringLiteral("QRShape_saldo"));
    s.label(458, 8, 142, 20, QString()).name(QStringLiteral("QRL_VALORSALDO")).bold().size(15).alignRight();

    r->pageFooter(22).label(0, 4, 718, 16, QStringLiteral("QUORVEL")).bold().size(11).center();
    return r;
}

std::unique_ptr<Report> montarRelatorioCaixa(qv::db::Connection &c, const FiltroRelatorioCaixa &f,
                                             const QString &empresa, QString *falha, TotaisRelatorioCaixa *totais)
{
    auto r = QRP_CAIXA();
    auto linhas = std::make_unique<VectorRowSource>(kColunas);
    TotaisRelatorioCaixa t;
    try {
        qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        QString where = QStringLiteral(" WHERE C.DT_CAIXA BETWEEN :DE AND :ATE AND C.DOC_ORIG IS DISTINCT FROM 'SLD_ANT'");
        QVariantMap p{{QStringLiteral("DE"), f.de}, {QStringLiteral("ATE"), f.ate}};
        const bool porCategoria = f.categoria != kTodas && !f.categoria.trimmed().isEmpty();
        if (porCategoria) {
            // the category by its name; a name no row has finds nothing
            const QVariant cod = qv::db::selectValue(
                tr, QStringLiteral("SELECT FIRST 1 AUTOCOD FROM CATEGORIA_DESP WHERE NOME_CAT = :N ORDER BY USO DESC, AUTOCOD"),
                {{QStringLiteral("N"), f.categoria}});
            where += QStringLiteral(" AND C.CATEGORIA = :CAT");
            p.insert(QStringLiteral("CAT"), cod.isNull() ? QVariant(-1) : cod);
        }
        const bool porEspecie = f.especie != kTodas && !f.especie.isEmpty();
        if (porEspecie) {
            where += QStringLiteral(" AND C.ESPECIE = :ESP");
            p.insert(QStringLiteral("ESP"), f.especie);
        }
        const bool porOperador = f.operador.contains(QLatin1Char('-'));
        if (porOperador) {
            where += QStringLiteral(" AND C.COD_OPER = :K");
            p.insert(QStringLiteral("K"), codigoDoFiltro(f.operador));
        }
        const QString ordem = porCategoria && !porEspecie && !porOperador
                                  ? QStringLiteral(" ORDER BY C.TIPO, C.DT_CAIXA, C.CATEGORIA, C.SEQ")
                                  : QStringLiteral(" ORDER BY C.TIPO, C.DT_CAIXA, C.ESPECIE, C.SEQ");
        const auto soma = [&](const char *tipo) {
            const QVariant v = qv::db::selectValue(
                tr, QStringLiteral("SELECT SUM(CAST(C.TOTAL_PG AS NUMERIC(18,2))) FROM CAIXA C") + where
                        + QStringLiteral(" AND C.TIPO = '%1'").arg(QString::fromLatin1(tipo)),
                p);
            return v.isNull() ? qv::Money() : v.value<qv::Decimal>();
        };
        t.credito = soma("C");
        t.debito = soma("D");
        qv::db::Query q(tr, QStringLiteral("SELECT C.DT_CAIXA, C.DESCRICAO, C.TOTAL_PG, C.TIPO, C.ESPECIE, G.NOME_CAT "
                                           "FROM CAIXA C LEFT JOIN CATEGORIA_DESP G ON G.AUTOCOD = C.CATEGORIA")
                                + where + ordem);
        for (auto it = p.cbegin(); it != p.cend(); ++it)
            q.bind(it.key(), it.value());
        q.execute();
        while (q.next()) {
            std::vector<QVariant> v;
            for (int i = 0; i < kColunas.size(); ++i)
                v.push_back(q.value(i));
            linhas->addRow(std::move(v));
        }
    } catch (const qv::db::DbError &e) {
        linhas = std::make_unique<VectorRowSource>(kColunas);
        t = {};
        if (falha)
            *falha = kFalhaSelecao + QLatin1Char(' ') + e.message();
    }
    r->setDataSource(std::move(linhas));
    r->label(QStringLiteral("QRL_NOMEEMPRESA"))->setText(empresa);
    r->label(QStringLiteral("QRL_DATA1"))->setText(qv::formatDate(f.de));
    r->label(QStringLiteral("QRL_DATA2"))->setText(qv::formatDate(f.ate));
    const int i = f.operador.indexOf(QLatin1Char('-'));
    r->label(QStringLiteral("QRL_OPERADOR"))->setText(i < 0 ? f.operador : f.operador.mid(i + 1));
    r->label(QStringLiteral("QRL_VALORSALDO"))->setText(qv::formatNumber(t.credito - t.debito));
    // the balance only for a single day
    r->summaryBand()->enabled = f.de == f.ate;
    if (totais)
        *totais = t;
    return r;
}

} // namespace qv::finance::cash
