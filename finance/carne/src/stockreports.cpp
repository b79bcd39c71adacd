#include "qv/finance/carne/stockreports.h"

#include "qv/db/query.h"
#include "qv/db/transaction.h"

namespace qv::finance::carne {

using qv::report::Report;
using qv::report::SysData;
using qv::report::VectorRowSource;

namespace {

const QStringList kColunas = {
    QStringLiteral("UND_PROD"),       QStringLiteral("COD_PROD"),        QStringLiteral("CODFOR_PROD"),
    QStringLiteral("NOME_FOR"),       QStringLiteral("NOME_PROD"),       QStringLiteral("PV_PRAZO_PROD"),
    QStringLiteral("PV_VISTA_PROD"),  QStringLiteral("ESTOQ_PROD"),      QStringLiteral("CODCLASSE_PROD"),
    QStringLiteral("CUST_PROD"),      QStringLiteral("CODSUBCLA_PROD"),  QStringLiteral("NOME_CLA"),
    QStringLiteral("NOME_SUB"),       QStringLiteral("USAR_PROD"),       QStringLiteral("PV_PRAZOAT_PROD"),
    QStringLiteral("PV_VISTAAT_PROD"), QStringLiteral("PROMOCAO"),       QStringLiteral("PROMOCAOAT"),
    QStringLiteral("NCM_PROD")};

bool todos(const QString &nome)
{
    return nome.trimmed().isEmpty() || nome.trimmed() == QLatin1String("Todos");
}

QStringList nomes(qv::db::Connection &c, const QString &sql)
{
    QStringList l{kTodosItem};
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, sql);
    while (q.next())
        l << q.value(0).toString();
    return l;
}

// The products of the condition, ordered, into a row source.
std::unique_ptr<VectorRowSource> produtos(qv::db::Connection &c, const QString &where, const QVariantMap &p,
                                          const QString &ordem)
{
    auto rs = std::make_unique<VectorRowSource>(kColunas);
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, QStringLiteral(
        "SELECT P.UND_PROD, P.COD_PROD, P.CODFOR_PROD, F.NOME_FOR, P.NOME_PROD, P.PV_PRAZO_PROD, P.PV_VISTA_PROD, "
        "P.ESTOQ_PROD, P.CODCLASSE_PROD, P.CUST_PROD, P.CODSUBCLA_PROD, C.NOME_CLA, S.NOME_SUB, P.USAR_PROD, "
        "P.PV_PRAZOAT_PROD, P.PV_VISTAAT_PROD, P.PROMOCAO, P.PROMOCAOAT, P.NCM_PROD "
        "FROM PRODUTOS P JOIN FORNECEDOR F ON P.CODFOR_PROD = F.AUTCOD_FOR "
        "JOIN CLASSE C ON P.CODCLASSE_PROD = C.AUTCOD_CLA "
        "JOIN SUBCLASSE S ON P.CODSUBCLA_PROD = S.COD_SUBCLA WHERE ") + where + QStringLiteral(" ORDER BY ") + ordem);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q.bind(it.key(), it.value());
    q.execute();
    const int n = int(kColunas.size());
    while (q.next()) {
        std::vector<QVariant> v;
        v.reserve(n);
        for (int i = 0; i < n; ++i)
            v.push_back(q.value(i));
        rs->addRow(std::move(v));
    }
    return rs;
}

void cabecalho(Report &r, const QString &titulo)
{
    r.setPage(qv::report::PageSetup::a4().margins(10));
    auto &ph = r.pageHeader(70);
    ph.label(0, 2, 600, 22, QString()).name(QStringLiteral("QRL_EMPRESA")).bold().size(15);
    ph.sysData(600, 2, 118, 16, SysData::Date).prefix(QStringLiteral("Emissão: ")).size(10).alignRight();
    ph.sysData(600, 20, 118, 16, SysData::PageNumber).prefix(QStringLiteral("Pág.: ")).size(10).alignRight();
    ph.label(0, 28, 600, 20, QString()).name(QStringLiteral("QRL_RAZAO")).size(11);
    ph.label(0, 48, 718, 20, titulo).bold().size(14).center();
}

} // namespace

QStringList nomesClasses(qv::db::Connection &c)
{
    return nomes(c, QStringLiteral("SELECT NOME_CLA FROM CLASSE ORDER BY NOME_CLA"));
}

QStringList nomesFornecedores(qv::db::Connection &c)
{
    return nomes(c, QStringLiteral("SELECT NOME_FOR FROM FORNECEDOR ORDER BY NOME_FOR"));
}

std::unique_ptr<Report> QRP_BALANCO()
{
    auto r = std::make_unique<Report>(kTituloBalanco);
    cabecalho(*r, QStringLiteral("RELATÓRIO PARA BALANÇO"));
    auto &t = r->columnHeader(20);
    t.label(0, 2, 60, 16, QStringLiteral("CÓDIGO")).bold().size(10);
    t.label(62, 2, 250, 16, QStringLiteral("DESCRIÇÃO")).bold().size(10);
    t.label(314, 2, 34, 16, QStringLiteral("UND")).bold().size(10);
    t.label(350, 2, 130, 16, QStringLiteral("CLASSE DO PRODUTO")).name(QStringLiteral("QRL_TITCLASSE")).bold().size(10);
    t.label(482, 2, 120, 16, QStringLiteral("FORNECEDOR")).name(QStringLiteral("QRL_TITFORNECEDOR")).bold().size(10);
    t.label(604, 2, 50, 16, QStringLiteral("ESTOQUE")).bold().size(10).alignRight();
    t.label(656, 2, 62, 16, QStringLiteral("CONTAGEM")).bold().size(10).alignRight();
    t.hline(0, 19, 718);
    auto &d = r->detail(16);
    d.field(0, 0, 60, 16, QStringLiteral("COD_PROD")).size(10);
    d.field(62, 0, 250, 16, QStringLiteral("NOME_PROD")).size(10).clipped();
    d.field(314, 0, 34, 16, QStringLiteral("UND_PROD")).size(10);
    d.field(350, 0, 130, 16, QStringLiteral("NOME_CLA")).name(QStringLiteral("QRDB_CLASSE")).size(10).clipped();
    d.field(482, 0, 120, 16, QStringLiteral("NOME_FOR")).name(QStringLiteral("QRDB_FORNECEDOR")).size(10).clipped();
    d.field(604, 0, 50, 16, QStringLiteral("ESTOQ_PROD")).mask(QStringLiteral("#,##0.###")).size(10).alignRight();
    d.label(660, 0, 58, 16, QStringLiteral("________")).size(10);
    auto &s = r->summary(24);
    s.hline(0, 2, 718);
    s.label(0, 6, 150, 16, QStringLiteral("Total de produtos:")).bold().size(11);
    s.count(152, 6, 60, 16).bold().size(11);
    return r;
}

std::unique_ptr<Report> QRP_TABELAPRE(TabelaPreco tabela)
{
    struct Precos { const char *titulo, *prazo, *vista; };
    static const Precos precos[] = {
        {"TABELA DE PREÇOS - VAREJO", "PV_PRAZO_PROD", "PV_VISTA_PROD"},
        {"TABELA DE PREÇOS - ATACADO", "PV_PRAZOAT_PROD", "PV_VISTAAT_PROD"},
        {"TABELA DE PREÇOS - PROMOÇÃO VAREJO", "PROMOCAO", nullptr},
        {"TABELA DE PREÇOS - PROMOÇÃO ATACADO", "PROMOCAOAT", nullptr},
    };
    const Precos &p = precos[int(tabela)];
    auto r = std::make_unique<Report>(kTituloTabela);
    cabecalho(*r, QString::fromUtf8(p.titulo));
    auto &g = r->group(QStringLiteral("NOME_CLA"));
    g.header(20).field(0, 2, 400, 16, QStringLiteral("NOME_CLA")).prefix(QStringLiteral("CLASSE: ")).bold().size(11);
    auto &t = r->columnHeader(20);
    t.label(0, 2, 60, 16, QStringLiteral("CÓDIGO")).bold().size(10);
    t.label(62, 2, 330, 16, QStringLiteral("DESCRIÇÃO")).bold().size(10);
    t.label(394, 2, 40, 16, QStringLiteral("UND")).bold().size(10);
    if (p.vista) {
        t.label(436, 2, 130, 16, QStringLiteral("PREÇO A PRAZO")).bold().size(10).alignRight();
        t.label(570, 2, 148, 16, QStringLiteral("PREÇO À VISTA")).bold().size(10).alignRight();
    } else
        t.label(570, 2, 148, 16, QStringLiteral("PREÇO PROMOÇÃO")).bold().size(10).alignRight();
    t.hline(0, 19, 718);
    auto &d = r->detail(16);
    d.field(0, 0, 60, 16, QStringLiteral("COD_PROD")).size(10);
    d.field(62, 0, 330, 16, QStringLiteral("NOME_PROD")).size(10).clipped();
    d.field(394, 0, 40, 16, QStringLiteral("UND_PROD")).size(10);
    if (p.vista) {
        d.field(436, 0, 130, 16, QString::fromLatin1(p.prazo)).mask(QStringLiteral("#,##0.00")).size(10).alignRight();
        d.field(570, 0, 148, 16, QString::fromLatin1(p.vista)).mask(QStringLiteral("#,##0.00")).size(10).alignRight();
    } else
        d.field(570, 0, 148, 16, QString::fromLatin1(p.prazo)).mask(QStringLiteral("#,##0.00")).size(10).alignRight();
    return r;
}

std::unique_ptr<Report> montarBalanco(qv::db::Connection &c, const FiltroBalanco &f, const QString &razao, int *linhas)
{
    QString where = f.semEstoqueZerado ? QStringLiteral("P.ESTOQ_PROD >= 1") : QStringLiteral("P.ESTOQ_PROD >= -10000");
    QVariantMap p;
    if (!todos(f.classe)) {
        where += QStringLiteral(" AND C.NOME_CLA = :CLA");
        p.insert(QStringLiteral("CLA"), f.classe);
    }
    if (!todos(f.fornecedor)) {
        where += QStringLiteral(" AND F.NOME_FOR = :FORN");
        p.insert(QStringLiteral("FORN"), f.fornecedor);
    }
    auto rs = produtos(c, where, p, QStringLiteral("C.NOME_CLA, S.NOME_SUB, P.NOME_PROD, F.NOME_FOR"));
    if (linhas)
        *linhas = rs->rowCount();
    auto r = QRP_BALANCO();
    r->label(QStringLiteral("QRL_EMPRESA"))->setText(razao);
    if (f.porFornecedor) {
        // grouped by supplier: the class column shows the supplier and the other the class
        r->item<qv::report::DbText>(QStringLiteral("QRDB_CLASSE"))->field = QStringLiteral("NOME_FOR");
        r->item<qv::report::DbText>(QStringLiteral("QRDB_FORNECEDOR"))->field = QStringLiteral("NOME_CLA");
    }
    r->setDataSource(std::move(rs));
    return r;
}

std::unique_ptr<Report> montarTabelaPrecos(qv::db::Connection &c, const FiltroTabela &f, const QString &fantasia,
                                           const QString &razao, int *linhas)
{
    QString where = QStringLiteral("1 = 1");
    QVariantMap p;
    if (!todos(f.nome)) {
        where += f.porFornecedor ? QStringLiteral(" AND F.NOME_FOR = :N") : QStringLiteral(" AND C.NOME_CLA = :N");
        p.insert(QStringLiteral("N"), f.nome);
    }
    if (f.soEmEstoque)
        where += QStringLiteral(" AND P.ESTOQ_PROD > 0");
    auto rs = produtos(c, where, p, QStringLiteral("C.NOME_CLA, S.NOME_SUB, P.NOME_PROD"));
    if (linhas)
        *linhas = rs->rowCount();
    auto r = QRP_TABELAPRE(f.tabela);
    r->label(QStringLiteral("QRL_EMPRESA"))->setText(fantasia);
    r->label(QStringLiteral("QRL_RAZAO"))->setText(razao);
    r->setDataSource(std::move(rs));
    return r;
}

} // namespace qv::finance::carne
