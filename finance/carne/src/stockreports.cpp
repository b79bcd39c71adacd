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
    for (const char *k : {"CODCLASSE_PROD", "CODSUBCLA_PROD", "NOME_CLA", "NOME_FOR"})   // group keys, swapped columns
        if (!l.contains(QLatin1String(k)))
            l << QString::fromLatin1(k);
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
        m_q->bindAll(p);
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
    r->setPage(qv::report::PageSetup::a4().margins(10));
    auto &ph = r->pageHeader(86);
    ph.printOnFirstPage = true;
    ph.logo(0, 0, 110, 50).name(QStringLiteral("QRImage1"));
    ph.label(120, 4, 460, 22, QString()).name(QStringLiteral("QRL_NOME_EMPRESA_BALANCO")).bold().size(15).clipped();
    ph.sysData(580, 4, 138, 16, SysData::Date).prefix(QStringLiteral("Emissão: ")).size(10).alignRight();
    ph.label(120, 32, 460, 20, QStringLiteral("B A L A N Ç O  D E  G E R A L")).bold().size(14);
    ph.label(0, 64, 64, 16, QStringLiteral("CÓDIGO")).bold().size(10).center();
    ph.label(68, 64, 330, 16, QStringLiteral("DESCRIÇÃO DO PRODUTO")).bold().size(10);
    ph.label(402, 64, 170, 16, QStringLiteral("FORNECEDOR")).name(QStringLiteral("QRL_TITFORNECEDOR")).bold().size(10);
    ph.label(576, 64, 50, 16, QStringLiteral("SLD")).bold().size(10).center();
    ph.label(630, 64, 88, 16, QStringLiteral("CONTAGEM")).bold().size(10).center();
    ph.hline(0, 82, 718);
    auto &g = r->group(QStringLiteral("CODCLASSE_PROD"));
    g.header(20).field(0, 2, 500, 16, QStringLiteral("NOME_CLA")).name(QStringLiteral("QRDB_GRUPO")).bold().size(11);
    auto &d = r->detail(16);
    d.field(0, 0, 64, 16, QStringLiteral("COD_PROD")).size(10).center();
    d.field(68, 0, 330, 16, QStringLiteral("NOME_PROD")).size(10).clipped();
    d.field(402, 0, 170, 16, QStringLiteral("NOME_FOR")).name(QStringLiteral("QRDB_FORNECEDOR")).size(10).clipped();
    d.field(576, 0, 50, 16, QStringLiteral("ESTOQ_PROD")).mask(QStringLiteral("#,##0.###")).size(10).center();
    d.label(630, 0, 88, 16, QStringLiteral("[          ]")).bold().size(10).center();
    r->pageFooter(20).sysData(600, 2, 118, 16, SysData::PageNumber).prefix(QStringLiteral("Pág.: ")).size(10).alignRight();
    return r;
}

std::unique_ptr<Report> QRP_TABELAPRE(TabelaPreco tabela)
{
    struct Precos { const char *empresa, *razao, *titulo, *cabeca1, *campo1, *cabeca2, *campo2; };
    static const Precos precos[] = {
        {"QRL_NOMELOJATABPRECO", "QRL_RAZAO_TABPRECO", "TABELA DE PREÇOS VAREJO", "PC.PRAZO", "PV_PRAZO_PROD",
         "PC.VISTA", "PV_VISTA_PROD"},
        {"QRL_NOMELOJA_ATACADO", "QRL_RAZAO_ATACADO", "TABELA DE PREÇOS ATACADO", "PC.PRAZO", "PV_PRAZOAT_PROD",
         "PC.VISTA", "PV_VISTAAT_PROD"},
        {"QRL_NOMELOJA_VAREJO_PROMO", "QRL_RAZAO_VAREJO_PROMO", "TABELA DE PREÇOS VAREJO - PROMOCIONAL", "PROMOÇÃO",
         "PROMOCAO", nullptr, nullptr},
        {"QRL_NOMELOJA_ATACADO_PROMO", "QRL_RAZAO_ATACADO_PROMO", "TABELA DE PREÇOS ATACADO - PROMOCIONAL", "PROMOÇÃO",
         "PROMOCAOAT", nullptr, nullptr},
    };
    const Precos &p = precos[int(tabela)];
    auto r = std::make_unique<Report>(kTituloTabela);
    r->setPage(qv::report::PageSetup::a4().margins(10, 10, 8, 8));
    auto &ph = r->pageHeader(68);
    ph.printOnFirstPage = true;
    ph.logo(0, 0, 100, 44).name(QStringLiteral("QRImage1"));
    ph.label(108, 2, 480, 20, QString()).name(QString::fromLatin1(p.empresa)).bold().size(14).clipped();
    ph.sysData(600, 2, 126, 16, SysData::Date).prefix(QStringLiteral("Emissão: ")).size(10).alignRight();
    ph.label(108, 26, 480, 18, QString::fromUtf8(p.titulo)).bold().size(13);
    ph.label(0, 48, 340, 16, QStringLiteral("DESCRIÇÃO DO PRODUTO")).bold().size(10);
    ph.label(344, 48, 170, 16, QStringLiteral("FAB/FORNECEDOR")).bold().size(10);
    const qreal xPreco1 = p.campo2 ? 518 : 592;
    ph.label(xPreco1, 48, 70, 16, QString::fromUtf8(p.cabeca1)).bold().size(10).alignRight();
    if (p.campo2)
        ph.label(592, 48, 70, 16, QString::fromUtf8(p.cabeca2)).bold().size(10).alignRight();
    ph.label(666, 48, 60, 16, QStringLiteral("SLD")).bold().size(10).center();
    ph.hline(0, 66, 726);
    r->group(QStringLiteral("CODCLASSE_PROD")).header(18).field(0, 1, 500, 16, QStringLiteral("NOME_CLA")).bold().size(11);
    r->group(QStringLiteral("CODSUBCLA_PROD")).header(18).field(16, 1, 500, 16, QStringLiteral("NOME_SUB")).bold().size(10);
    auto &d = r->detail(16);
    d.field(0, 0, 56, 16, QStringLiteral("COD_PROD")).size(10);
    d.field(58, 0, 282, 16, QStringLiteral("NOME_PROD")).size(10).clipped();
    d.field(344, 0, 170, 16, QStringLiteral("NOME_FOR")).size(10).clipped();
    d.field(xPreco1, 0, 70, 16, QString::fromLatin1(p.campo1)).mask(QStringLiteral("#,##0.00")).size(10).alignRight();
    if (p.campo2)
        d.field(592, 0, 70, 16, QString::fromLatin1(p.campo2)).mask(QStringLiteral("#,##0.00")).size(10).alignRight();
    d.field(666, 0, 60, 16, QStringLiteral("ESTOQ_PROD")).mask(QStringLiteral("#,##0.###")).size(10).center();
    auto &pf = r->pageFooter(20);
    pf.label(0, 2, 90, 16, QStringLiteral("Razão Social:")).bold().size(10);
    pf.label(92, 2, 480, 16, QString()).name(QString::fromLatin1(p.razao)).size(10).clipped();
    pf.sysData(600, 2, 126, 16, SysData::PageNumber).prefix(QStringLiteral("Pág.: ")).size(10).alignRight();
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
    r->label(QStringLiteral("QRL_NOME_EMPRESA_BALANCO"))->setText(razao);
    if (f.porFornecedor) {
        // listed by supplier: the group line prints the supplier, the column the class
        r->item<qv::report::DbText>(QStringLiteral("QRDB_GRUPO"))->field = QStringLiteral("NOME_FOR");
        r->item<qv::report::DbText>(QStringLiteral("QRDB_FORNECEDOR"))->field = QStringLiteral("NOME_CLA");
        r->label(QStringLiteral("QRL_TITFORNECEDOR"))->setText(QStringLiteral("CLASSE DO PRODUTO"));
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
    // the company and legal-name labels of each table (QRL_NOMELOJA..., QRL_RAZAO...)
    for (qv::report::Band *b : r->allBands())
        for (const auto &i : b->items())
            if (auto *l = dynamic_cast<qv::report::Label *>(i.get())) {
                if (l->objectName.startsWith(QLatin1String("QRL_NOMELOJA")))
                    l->setText(fantasia);
                else if (l->objectName.startsWith(QLatin1String("QRL_RAZAO")))
                    l->setText(razao);
            }
    r->setDataSource(std::move(rs));
    return r;
}

} // namespace qv::finance::carne
