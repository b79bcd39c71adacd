#include "qv/finance/carne/stockreports.h"

#include "qv/db/query.h"
#include "qv/db/transaction.h"

namespace qv::finance::carne {

using qv::report::Report;
using qv::report::SysData;
using qv::report::VectorRowSource;

namespace {

// The product columns and where each comes from.
struct Coluna { const char *nome, *origem; };
const Coluna kColunas[] = {
    {"UND_PROD", "P.UND_PROD"},             {"COD_PROD", "P.COD_PROD"},
    {"CODFOR_PROD", "P.CODFOR_PROD"},       {"NOME_FOR", "F.NOME_FOR"},
    {"NOME_PROD", "P.NOME_PROD"},           {"PV_PRAZO_PROD", "P.PV_PRAZO_PROD"},
    {"PV_VISTA_PROD", "P.PV_VISTA_PROD"},   {"ESTOQ_PROD", "P.ESTOQ_PROD"},
    {"CODCLASSE_PROD", "P.CODCLASSE_PROD"}, {"CUST_PROD", "P.CUST_PROD"},
    {"CODSUBCLA_PROD", "P.CODSUBCLA_PROD"}, {"NOME_CLA", "C.NOME_CLA"},
    {"NOME_SUB", "S.NOME_SUB"},             {"USAR_PROD", "P.USAR_PROD"},
    {"PV_PRAZOAT_PROD", "P.PV_PRAZOAT_PROD"}, {"PV_VISTAAT_PROD", "P.PV_VISTAAT_PROD"},
    {"PROMOCAO", "P.PROMOCAO"},             {"PROMOCAOAT", "P.PROMOCAOAT"},
    {"NCM_PROD", "P.NCM_PROD"}};

// The columns the report prints (a price table of every product reads 200,000 rows before
// its first page: only what is printed is read).
QStringList colunasUsadas(const Report &r)
{
    QStringList l;
    for (qv::report::Band *b : r.allBands())
        for (const auto &i : b->items())
            if (auto *d = dynamic_cast<const qv::report::DbText *>(i.get()))
                if (!l.contains(d->field))
                    l << d->field;
    if (!l.contains(QStringLiteral("NOME_CLA")))
        l << QStringLiteral("NOME_CLA");   // the price tables' group
    return l;
}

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

// The rows of an open cursor, fetched as the layout walks them (the first page of 200,000
// products shows once the server has sorted them, not once every row has come over) and
// kept for the next walk. The read transaction ends with the last row.
class LinhasDoCursor : public qv::report::RowSource
{
public:
    LinhasDoCursor(qv::db::Connection &c, const QStringList &nomes, const QString &sql, const QVariantMap &p)
        : m_tr(std::make_unique<qv::db::Transaction>(c, qv::db::TransactionMode::ReadOnly)), m_nomes(nomes)
    {
        for (int i = 0; i < nomes.size(); ++i)
            m_indice.insert(nomes[i].toUpper(), i);
        m_q = std::make_unique<qv::db::Query>(*m_tr, sql);
        for (auto it = p.cbegin(); it != p.cend(); ++it)
            m_q->bind(it.key(), it.value());
        m_q->execute();
    }
    ~LinhasDoCursor() override { m_q.reset(); }

    void first() override { m_pos = 0; }
    void next() override
    {
        if (!eof())
            ++m_pos;
    }
    bool eof() const override { return !buscar(m_pos); }
    QVariant value(const QString &campo) const override
    {
        const auto it = m_indice.constFind(campo.toUpper());
        if (it == m_indice.cend() || !buscar(m_pos))
            return {};
        return m_linhas[m_pos][size_t(*it)];
    }
    bool hasField(const QString &campo) const override { return m_indice.contains(campo.toUpper()); }
    QStringList fields() const override { return m_nomes; }
    int contar() const
    {
        while (buscar(m_linhas.size())) {
        }
        return int(m_linhas.size());
    }

private:
    // Whether row i exists, fetching up to it.
    bool buscar(size_t i) const
    {
        while (m_linhas.size() <= i && m_q) {
            if (!m_q->next()) {
                m_q.reset();
                m_tr->commit();
                break;
            }
            std::vector<QVariant> v;
            v.reserve(size_t(m_nomes.size()));
            for (int k = 0; k < m_nomes.size(); ++k)
                v.push_back(m_q->value(k));
            m_linhas.push_back(std::move(v));
        }
        return i < m_linhas.size();
    }

    std::unique_ptr<qv::db::Transaction> m_tr;
    mutable std::unique_ptr<qv::db::Query> m_q;
    QStringList m_nomes;
    QHash<QString, int> m_indice;
    mutable std::vector<std::vector<QVariant>> m_linhas;
    size_t m_pos = 0;
};

// The products of the condition, ordered, with the columns the report prints.
std::unique_ptr<LinhasDoCursor> produtos(qv::db::Connection &c, const QStringList &usadas, const QString &where,
                                         const QVariantMap &p, const QString &ordem)
{
    QStringList nomes, origens;
    for (const Coluna &k : kColunas)
        if (usadas.contains(QLatin1String(k.nome))) {
            nomes << QString::fromLatin1(k.nome);
            origens << QString::fromLatin1(k.origem);
        }
    return std::make_unique<LinhasDoCursor>(
        c, nomes,
        QStringLiteral("SELECT ") + origens.join(QStringLiteral(", "))
            + QStringLiteral(" FROM PRODUTOS P JOIN FORNECEDOR F ON P.CODFOR_PROD = F.AUTCOD_FOR "
                             "JOIN CLASSE C ON P.CODCLASSE_PROD = C.AUTCOD_CLA "
                             "JOIN SUBCLASSE S ON P.CODSUBCLA_PROD = S.COD_SUBCLA WHERE ")
            + where + QStringLiteral(" ORDER BY ") + ordem,
        p);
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
    auto r = QRP_BALANCO();
    auto rs = produtos(c, colunasUsadas(*r), where, p, QStringLiteral("C.NOME_CLA, S.NOME_SUB, P.NOME_PROD, F.NOME_FOR"));
    if (linhas)
        *linhas = rs->contar();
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
    auto r = QRP_TABELAPRE(f.tabela);
    auto rs = produtos(c, colunasUsadas(*r), where, p, QStringLiteral("C.NOME_CLA, S.NOME_SUB, P.NOME_PROD"));
    if (linhas)
        *linhas = rs->contar();
    r->label(QStringLiteral("QRL_EMPRESA"))->setText(fantasia);
    r->label(QStringLiteral("QRL_RAZAO"))->setText(razao);
    r->setDataSource(std::move(rs));
    return r;
}

} // namespace qv::finance::carne
