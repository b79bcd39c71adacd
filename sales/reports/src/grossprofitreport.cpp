/*
 * Works out sold price, profit and margin for the sale lines of a period, either as rows of a
 * dataset or as totals alone. condicoesLucro turns a filter into SQL conditions that feed both the
 * joined statement and the table-by-table reading of long periods. In the dataset a
 * calculated-field hook does the arithmetic and totaisLucro adds up its results; without one,
 * somarLucro passes raw values to somarLinha. Both routes rest on precoVendido and indiceLucro and
 * read values at the same decimal scales, so a change to a rule or scale on one route must be made
 * on the other.
 */
#include "qv/sales/reports/grossprofitreport.h"

#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <limits>
#include <unordered_map>
#include <exception>
#include <thread>
#include <vector>

namespace qv::sales::reports {

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

// Null becomes zero, so a missing discount takes nothing off and a missing cost counts as no cost.
// A value that is already a Decimal passes unchanged and `casas` is ignored; other types go
// through double and are fixed to `casas` decimals there. Callers that must know about null test
// it before calling.
qv::Decimal dec(const QVariant &v, int casas = 6)
{
    if (v.isNull())
        return {};
    if (v.userType() == qMetaTypeId<qv::Decimal>())
        return v.value<qv::Decimal>();
    return qv::Decimal::fromDouble(v.toDouble(), casas);
}

// The names the hook in prepararLucro fills. The first one, PC_VENDIDO, also serves there as the
// sign that the fields were already declared.
const QString kCalculados[] = {QStringLiteral("PC_VENDIDO"), QStringLiteral("LUCRO_UNIT"),
                               QStringLiteral("TOTAL_LUCRO"), QStringLiteral("INDICE_LUCRO")};

} // namespace

// Same order as the enumerators of ResumoLucro.
QStringList resumosLucro() { return {s("Sem Resumo"), s("Produto"), s("Classe"), s("Subclasse"), s("Fornecedor")}; }

// The positions matter: condicoesLucro looks a text up here and decides by its index, with 0 for
// no restriction, 2 and 3 for the card kinds, and the rest as positions in its own list of stored
// texts. Inserting or moving an entry means changing both.
QStringList meiosLucro()
{
    return {s("Todas os Meios"), s("Dinheiro"), s("Cartão (Débito)"), s("Cartão (crédito e/ou crédito Incluso)"),
            s("Multiplos Pagtos"), s("Crediário"), s("Cheque"), s("Financeira"), s("PIX")};
}

QString rotuloResumo(ResumoLucro r)
{
    switch (r) {
    case ResumoLucro::Produto: return s("Cód. Produto:");
    case ResumoLucro::Classe: return s("Informe a Classe:");
    case ResumoLucro::Subclasse: return s("Informe a Subclasse:");
    case ResumoLucro::Fornecedor: return s("Informe o Fornecedor:");
    // No label for this choice: it leaves the switch and gets the empty string below.
    case ResumoLucro::SemResumo: break;
    }
    return {};
}

// Choices without a list, SemResumo and Produto, return empty before a transaction is opened.
QStringList opcoesResumo(qv::db::Connection &c, ResumoLucro r)
{
    QString sql;
    switch (r) {
    case ResumoLucro::Classe: sql = QStringLiteral("SELECT AUTCOD_CLA AS C, NOME_CLA AS N FROM CLASSE"); break;
    case ResumoLucro::Subclasse: sql = QStringLiteral("SELECT COD_SUBCLA AS C, NOME_SUB AS N FROM SUBCLASSE"); break;
    case ResumoLucro::Fornecedor: sql = QStringLiteral("SELECT AUTCOD_FOR AS C, NOME_FOR AS N FROM FORNECEDOR"); break;
    default: return {};
    }
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    QStringList l;
    for (const QVariantMap &row : qv::db::selectRows(tr, sql)) {
        const QString cod = row.value(QStringLiteral("C")).toString().trimmed();
        const QString nome = row.value(QStringLiteral("N")).toString().trimmed();
        // The code goes on the side where codigoDaOpcao looks for it; the two must change
        // together.
        l << (r == ResumoLucro::Fornecedor ? nome + QLatin1Char('-') + cod : cod + QLatin1Char('-') + nome);
    }
    tr.commit();
    // Sorted as text, so suppliers come by name, while classes and subclasses come by the
    // characters of their code: "10-..." stands before "2-...".
    l.sort(Qt::CaseInsensitive);
    return l;
}

// Undoes the entries of opcoesResumo. A name may itself hold hyphens, so the cut is at the hyphen
// nearest the code: the last for suppliers ("ACME-SUL-12" gives "12"), the first for the others
// ("7-Anel-Ouro" gives "7"). Text without a hyphen is taken whole as a code.
QString codigoDaOpcao(ResumoLucro r, const QString &entrada)
{
    if (r == ResumoLucro::Fornecedor) {
        const int i = entrada.lastIndexOf(QLatin1Char('-'));
        return i < 0 ? entrada.trimmed() : entrada.mid(i + 1).trimmed();
    }
    const int i = entrada.indexOf(QLatin1Char('-'));
    return i < 0 ? entrada.trimmed() : entrada.left(i).trimmed();
}

qv::Decimal precoVendido(qv::Decimal valor, qv::Decimal descontoVenda, std::optional<qv::Decimal> descontoOS)
{
    // The two discounts do not add up. For a value of 200 with a sale discount of 10, an order
    // discount of 5 gives 190; an order discount of 0, or no order, gives 180.
    const qv::Decimal pct = descontoOS && *descontoOS > qv::Decimal() ? *descontoOS : descontoVenda;
    return valor - valor * pct / qv::Decimal(100);
}

std::optional<qv::Decimal> indiceLucro(qv::Decimal preco, qv::Decimal custoFinal)
{
    // Avoids dividing by zero, and covers a null cost too, which dec() has turned into zero.
    if (custoFinal.isZero())
        return std::nullopt;
    // A price of 150 over a cost of 80 gives 87.5; a price of 60 over the same cost gives -25, so
    // losses stay negative.
    return ((preco - custoFinal) * qv::Decimal(100) / custoFinal).roundedHalfEven(2);
}

// May be called before every opening: the dataset is closed first because fields are declared on a
// closed one, and a second call stops at the field check, keeping the fields and hook of the
// first.
void prepararLucro(qv::db::ClientDataset &cds)
{
    if (cds.isOpen())
        cds.close();
    if (cds.hasField(QStringLiteral("PC_VENDIDO")))
        return;
    for (const QString &f : kCalculados)
        cds.addCalculatedField(f, qv::db::FieldType::Decimal, 0, f == QLatin1String("INDICE_LUCRO") ? 2 : 6);
    // Runs for a row and relies on the column names abrirLucro selects, including DESC_OS, VLR_VD
    // and IND_DESC_VEN, which serve the calculation. The scales given to dec() here (3 for the
    // sale's discount, 2 for the order's, 6 otherwise) are repeated by the code that sums without
    // a dataset.
    cds.hooks.onCalcFields = [](qv::db::ClientDataset &d) {
        // Null when the sale has no service order or the order has no discount; it is kept apart
        // from zero until precoVendido chooses the discount.
        const QVariant os = d.value(QStringLiteral("DESC_OS"));
        const qv::Decimal preco =
            precoVendido(dec(d.value(QStringLiteral("VLR_VD"))), dec(d.value(QStringLiteral("IND_DESC_VEN")), 3),
                         os.isNull() ? std::nullopt : std::optional<qv::Decimal>(dec(os, 2)));
        const qv::Decimal custoF = dec(d.value(QStringLiteral("CUSTF_PROD")));
        const qv::Decimal lucroUnit = preco - custoF;
        d.setValue(QStringLiteral("PC_VENDIDO"), QVariant::fromValue(preco));
        d.setValue(QStringLiteral("LUCRO_UNIT"), QVariant::fromValue(lucroUnit));
        d.setValue(QStringLiteral("TOTAL_LUCRO"), QVariant::fromValue(dec(d.value(QStringLiteral("QT_VD"))) * lucroUnit));
        const auto indice = indiceLucro(preco, custoF);
        // Null rather than zero when there is no final cost: totaisLucro recognises a line without
        // margin by this null, and a zero would pull the mean down.
        d.setValue(QStringLiteral("INDICE_LUCRO"), indice ? QVariant::fromValue(*indice) : QVariant());
    };
}

namespace {

// The FROM and WHERE of the report's lines for a filter, its parameters, and the card kind
// the list shows.
struct ConsultaLucro
{
    QString deOnde;
    QVariantMap params;
    QString tipoCartao;
};

// A subselect instead of a join, so a sale with several orders does not repeat its lines.
// lerOrdens applies the same choice of the lowest AUTOCOD in memory, and the two must agree.
const char *const kDescontoOS =
    "(SELECT FIRST 1 OS.DESC_PROD FROM ORDEM_SERV OS WHERE OS.CODVEND_ORD = V.AUTOCOD_VEN "
    "ORDER BY OS.AUTOCOD + 0) AS DESC_OS"; // the first order by key, sorted: not walking the key index

// The conditions of a filter on the sale (V) and on the product (P), apart, so that the long
// periods can read the sales and the products by themselves.
struct CondicoesLucro
{
    QStringList venda, produto;
    QVariantMap paramsVenda, paramsProduto;
    // A typed null keeps the TIPO_CCART column in the select, with the same type, when the filter
    // is not for a card.
    QString tipoCartao = QStringLiteral("CAST(NULL AS VARCHAR(2))");
};

// The venda conditions name only V and the produto conditions only P, because the long-period
// reading appends each group to a select of that one table. A condition that mixed both tables
// would work in the joined statement and fail there.
CondicoesLucro condicoesLucro(const FiltroLucro &f)
{
    CondicoesLucro c;
    const QStringList meios = meiosLucro();
    const int m = meios.indexOf(f.meio);
    // indexOf gives -1 for a text that is not in the list, which is handled like the first entry.
    if (m <= 0) {
        c.venda << QStringLiteral("COALESCE(V.STATUS_VEN, '') = ''");
    } else if (m == 2 || m == 3) {
        // The letter is a constant of the code, so it is written into the SQL; the same letter is
        // what the list shows as TIPO_CCART. EXISTS keeps the line single when the sale has
        // several card rows.
        const QString t = m == 2 ? QStringLiteral("'D'") : QStringLiteral("'C'");
        c.tipoCartao = QStringLiteral("CAST(%1 AS VARCHAR(2))").arg(t);
        // a card row of this sale: its order number on its date
        c.venda << QStringLiteral("EXISTS (SELECT 1 FROM CTL_CARTAO CC WHERE CC.PED_VEND_CCART = V.N_PED_VEN "
                                  "AND CC.EMISSAO_CCART = V.DATA_VEN AND CC.TIPO_CCART = %1)").arg(t);
    } else {
        // Indexed like meiosLucro(), with empty places for the entries handled above. The stored
        // text can differ from the label: entry 4 is shown as "Multiplos Pagtos" but compared as
        // "Multiplos Pagto".
        static const QStringList gravados{QString(), s("Dinheiro"), QString(), QString(), s("Multiplos Pagto"),
                                          s("Crediário"), s("Cheque"), s("Financeira"), s("PIX")};
        c.venda << QStringLiteral("V.MEIO_PAGTO_VEN = :MEIO");
        c.paramsVenda.insert(QStringLiteral("MEIO"), gravados.value(m));
    }
    const QString valor = f.valor.trimmed();
    // Both a kind and a value are needed to filter; with one of them missing the products are not
    // restricted.
    if (!valor.isEmpty() && f.resumo != ResumoLucro::SemResumo) {
        switch (f.resumo) {
        case ResumoLucro::Produto: c.produto << QStringLiteral("P.COD_PROD = :VALOR"); break;
        case ResumoLucro::Classe: c.produto << QStringLiteral("P.CODCLASSE_PROD = :VALOR"); break;
        case ResumoLucro::Subclasse: c.produto << QStringLiteral("P.CODSUBCLA_PROD = :VALOR"); break;
        case ResumoLucro::Fornecedor: c.produto << QStringLiteral("P.CODFOR_PROD = :VALOR"); break;
        case ResumoLucro::SemResumo: break;
        }
        c.paramsProduto.insert(QStringLiteral("VALOR"), valor);
    }
    return c;
}

// Joins the period and both groups of conditions into one statement. The parameter names DE, ATE,
// MEIO and VALOR are distinct, so merging the maps overwrites nothing.
ConsultaLucro consultaLucro(const FiltroLucro &f)
{
    const CondicoesLucro c = condicoesLucro(f);
    QVariantMap p{{QStringLiteral("DE"), f.de}, {QStringLiteral("ATE"), f.ate}};
    p.insert(c.paramsVenda);
    p.insert(c.paramsProduto);
    const QStringList w = QStringList{QStringLiteral("VD.DATA_VD BETWEEN :DE AND :ATE")} + c.venda + c.produto;
    // "+ 0": the lines of the period are read by their date's index and their sale and
    // product by key (otherwise every sale is scanned)
    return {QStringLiteral("FROM VENDAS_DET VD JOIN VENDAS V ON V.AUTOCOD_VEN = VD.COD_VD + 0 "
                           "JOIN PRODUTOS P ON P.COD_PROD = VD.CODPROD_VD + 0 WHERE ")
                + w.join(QStringLiteral(" AND ")),
            p, c.tipoCartao};
}

} // namespace

void abrirLucro(qv::db::ClientDataset &cds, qv::db::Connection &c, const FiltroLucro &f)
{
    // Must come before the opening, since it closes the dataset and declares the fields the hook
    // fills as rows arrive.
    prepararLucro(cds);
    const ConsultaLucro q = consultaLucro(f);
    const QString sql =
        QStringLiteral("SELECT VD.CODPROD_VD, P.NOME_PROD, P.CUST_PROD, P.CUSTF_PROD, V.TIPO_VEN, V.FORM_PG_VEN, "
                       "V.MEIO_PAGTO_VEN, %1 AS TIPO_CCART, VD.VLR_VD, V.IND_DESC_VEN, %2, VD.COD_VD, VD.QT_VD ")
            .arg(q.tipoCartao, QLatin1String(kDescontoOS))
        + q.deOnde;
    cds.open(c, sql, q.params);
}

namespace {

// One line added to the totals, worked out as the list's calculated fields work it out.
void somarLinha(TotaisLucro &t, qv::Decimal valor, qv::Decimal descontoVenda, std::optional<qv::Decimal> descontoOS,
                qv::Decimal custoF, qv::Decimal quantidade)
{
    // For a value of 200, a sale discount of 10, no order, a cost of 120 and a quantity of 3, the
    // price is 180, sales grow by 540, profit by 180, and the margin added is 50.
    const qv::Decimal preco = precoVendido(valor, descontoVenda, descontoOS);
    t.vendas += quantidade * preco;
    t.lucro += quantidade * (preco - custoF);
    // The margin is not weighted by quantity: a line counts once in the mean whether it sold 1
    // unit or 100. A line without final cost still adds to sales and profit, its whole price
    // counting as profit.
    if (const auto indice = indiceLucro(preco, custoF)) {
        t.somaMargens += *indice;
        ++t.linhasComMargem;
    }
    ++t.linhas;
}

// Adds sums and counts, not means. One line at 10 in one part and three at 50 in another give 160
// over 4 lines, a mean of 40; averaging the two parts' means would give 30.
void acrescentar(TotaisLucro &t, const TotaisLucro &p)
{
    t.vendas += p.vendas;
    t.lucro += p.lucro;
    t.somaMargens += p.somaMargens;
    t.linhas += p.linhas;
    t.linhasComMargem += p.linhasComMargem;
}

std::optional<qv::Decimal> descontoDaOrdem(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<qv::Decimal>(dec(v, 2));
}

// The totals of the lines a statement reads (VLR_VD, IND_DESC_VEN, DESC_OS, CUSTF_PROD, QT_VD).
TotaisLucro somarLinhas(qv::db::Connection &c, const QString &sql, const QVariantMap &params)
{
    TotaisLucro t;
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query consulta(tr, sql);
    consulta.bindAll(params);
    while (consulta.next())
        somarLinha(t, dec(consulta.value(0)), dec(consulta.value(1), 3), descontoDaOrdem(consulta.value(2)),
                   dec(consulta.value(3)), dec(consulta.value(4)));
    tr.commit();
    return t;
}

// A long period is summed without joins in the engine: the period's lines, the products
// and the sales the lines name, and the sales' service orders, are each read once, in
// parts at the same time on connections of their own, and matched in memory. Hashing every
// sale and product in the engine for each part of days cost more than the lines themselves
// (a year of 520,000 lines over 250,000 sales: 4 s).
class SomaPorTabelas
{
public:
    SomaPorTabelas(const qv::db::ConnectionParams &params, const FiltroLucro &f)
        : m_params(params), m_f(f), m_cond(condicoesLucro(f)),
          m_partes(std::clamp(int(std::thread::hardware_concurrency()), 2, 8)), m_linhas(m_partes),
          m_vendas(m_partes), m_custos(m_partes), m_parciais(m_partes), m_erros(m_partes)
    {
    }

    // Starts one thread per part and waits for them at two points: after the lines are read, when
    // the key ranges are set, and after sales, products and orders are read, when the lines can be
    // matched.
    TotaisLucro somar()
    {
        // between the two readings: the keys of the sales and of the products the lines
        // name, in ranges, one per part
        auto faixas = [this, primeira = true]() mutable noexcept {
            if (!primeira)
                return;
            primeira = false;
            constexpr qint64 kMax = std::numeric_limits<qint64>::max(), kMin = std::numeric_limits<qint64>::min();
            // Without any line these stay inverted, dividir() returns at once and the ranges keep
            // their empty start value, so no sale or product is read.
            qint64 v0 = kMax, v1 = kMin, p0 = kMax, p1 = kMin;
            for (const auto &parte : m_linhas)
                for (const Linha &l : parte) {
                    v0 = std::min(v0, l.venda);
                    v1 = std::max(v1, l.venda);
                    p0 = std::min(p0, l.produto);
                    p1 = std::max(p1, l.produto);
                }
            m_vendas.dividir(v0, v1);
            m_custos.dividir(p0, p1);
        };
        std::barrier sincronia(m_partes, faixas);
        std::vector<std::thread> threads;
        threads.reserve(m_partes);
        for (int i = 0; i < m_partes; ++i)
            threads.emplace_back([this, i, &sincronia] { trabalhar(i, sincronia); });
        for (std::thread &t : threads)
            t.join();
        for (const std::exception_ptr &e : m_erros)
            if (e)
                std::rethrow_exception(e);
        TotaisLucro t;
        for (const TotaisLucro &p : m_parciais)
            acrescentar(t, p);
        return t;
    }

private:
    struct Linha
    {
        qint64 venda = 0, produto = 0;
        qv::Decimal valor, quantidade;
    };
    struct Ordem
    {
        qint64 autocod = 0;
        std::optional<qv::Decimal> desconto;
    };

    // rows of a table by key, read in ranges of keys, one map per range
    template<class T>
    struct PorFaixas
    {
        // {1, 0} is an empty range, its start above its end; lerFaixa skips it and achar finds
        // nothing in it.
        explicit PorFaixas(int partes) : faixas(partes, {1, 0}), mapas(partes) {}
        void dividir(qint64 menor, qint64 maior)
        {
            if (menor > maior)
                return;
            const qint64 extensao = maior - menor + 1, partes = qint64(faixas.size());
            // The ranges touch without overlapping and the last ends exactly at `maior`: keys 1 to
            // 10 in 3 parts give 1-3, 4-6 and 7-10. With fewer keys than parts some ranges come
            // out empty, as key 5 in 2 parts gives 5-4 and 5-5.
            for (qint64 j = 0; j < partes; ++j)
                faixas[j] = {menor + extensao * j / partes, menor + extensao * (j + 1) / partes - 1};
        }
        // Null means the key was not read, either because the filter left it out or because there
        // is no such row. Safe to call from several threads only after the second barrier, when
        // the maps no longer change.
        const T *achar(qint64 chave) const
        {
            for (size_t j = 0; j < faixas.size(); ++j)
                if (chave >= faixas[j].first && chave <= faixas[j].second) {
                    const auto it = mapas[j].find(chave);
                    return it == mapas[j].end() ? nullptr : &it->second;
                }
            return nullptr;
        }
        std::vector<std::pair<qint64, qint64>> faixas;
        std::vector<std::unordered_map<qint64, T>> mapas;
    };

    // each task reads a part of the lines, then a part of the sales and of the products (the
    // first also the service orders), then sums its lines
    template<class Barreira>
    void trabalhar(int i, Barreira &sincronia)
    {
        std::optional<qv::db::Connection> con;
        // After a failure in any thread the remaining steps are skipped, but the thread still goes
        // on to both barriers; leaving early would keep the others waiting forever. Catching here
        // also matters because an exception that escapes a thread ends the program.
        auto passo = [&](auto &&fazer) {
            if (m_falhou)
                return;
            try {
                fazer();
            } catch (...) {
                m_erros[i] = std::current_exception();
                m_falhou = true;
            }
        };
        // Opened inside the thread and used by it alone. If this fails, the flag keeps the later
        // steps from touching the empty optional.
        passo([&] { con.emplace(m_params); });
        passo([&] { lerLinhas(*con, i); });
        sincronia.arrive_and_wait();
        passo([&] {
            lerVendas(*con, i);
            lerCustos(*con, i);
            // One part reads the orders for all, so m_ordens has a single writer and needs no
            // lock.
            if (i == 0)
                lerOrdens(*con);
        });
        sincronia.arrive_and_wait();
        passo([&] { somarParte(i); });
    }

    static QString e(const QStringList &condicoes)
    {
        return condicoes.isEmpty() ? QString() : QStringLiteral(" AND ") + condicoes.join(QStringLiteral(" AND "));
    }

    void lerLinhas(qv::db::Connection &c, int j)
    {
        // Both end days count. A period of 90 days in 8 parts starts them at days 0, 11, 22, 33,
        // 45 and so on, each ending the day before the next starts, so no line is read twice. The
        // filter's other conditions are not applied here; they take effect when the line finds no
        // sale or product.
        const qint64 dias = m_f.de.daysTo(m_f.ate) + 1;
        qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, QStringLiteral("SELECT VD.COD_VD, VD.CODPROD_VD, VD.VLR_VD, VD.QT_VD FROM VENDAS_DET VD "
                                           "WHERE VD.DATA_VD BETWEEN :DE AND :ATE"));
        q.bind(QStringLiteral("DE"), m_f.de.addDays(dias * j / m_partes));
        q.bind(QStringLiteral("ATE"), m_f.de.addDays(dias * (j + 1) / m_partes - 1));
        std::vector<Linha> &linhas = m_linhas[j];
        while (q.next()) {
            if (q.isNull(0) || q.isNull(1))
                continue; // a line without sale or product joins nothing
            linhas.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), dec(q.value(2)), dec(q.value(3))});
        }
        tr.commit();
    }

    // the rows of a table whose key lies in the part's range
    template<class T, class Ler>
    static void lerFaixa(qv::db::Connection &c, PorFaixas<T> &tabela, int j, const QString &sql, QVariantMap params,
                         Ler ler)
    {
        const auto [de, ate] = tabela.faixas[j];
        if (de > ate)
            return;
        qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, sql);
        params.insert(QStringLiteral("KDE"), de);
        params.insert(QStringLiteral("KATE"), ate);
        q.bindAll(params);
        auto &mapa = tabela.mapas[j];
        while (q.next())
            mapa.emplace(q.value(0).toLongLong(), ler(q));
        tr.commit();
    }

    // A sale with a null discount is stored with zero, so its lines still count; absence from the
    // map is what excludes a line.
    void lerVendas(qv::db::Connection &c, int j)
    {
        lerFaixa(c, m_vendas, j,
                 QStringLiteral("SELECT V.AUTOCOD_VEN, V.IND_DESC_VEN FROM VENDAS V "
                                "WHERE V.AUTOCOD_VEN BETWEEN :KDE AND :KATE")
                     + e(m_cond.venda),
                 m_cond.paramsVenda, [](const qv::db::Query &q) { return dec(q.value(1), 3); });
    }

    // A null final cost is stored as zero: the line enters sales and profit but has no margin, as
    // in the list.
    void lerCustos(qv::db::Connection &c, int j)
    {
        lerFaixa(c, m_custos, j,
                 QStringLiteral("SELECT P.COD_PROD, P.CUSTF_PROD FROM PRODUTOS P WHERE P.COD_PROD BETWEEN :KDE AND :KATE")
                     + e(m_cond.produto),
                 m_cond.paramsProduto, [](const qv::db::Query &q) { return dec(q.value(1)); });
    }

    // the service order of a sale the list takes (the first by its key) and its product discount
    void lerOrdens(qv::db::Connection &c)
    {
        // Ranges are all this uses of m_vendas, since the maps are still being filled by other
        // threads. From the first start to the last end they span every sale the lines name, even
        // when some parts are empty.
        const auto &f = m_vendas.faixas;
        if (f.front().first > f.back().second)
            return;
        qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, QStringLiteral("SELECT OS.CODVEND_ORD, OS.AUTOCOD, OS.DESC_PROD FROM ORDEM_SERV OS "
                                           "WHERE OS.CODVEND_ORD BETWEEN :KDE AND :KATE"));
        q.bind(QStringLiteral("KDE"), f.front().first);
        q.bind(QStringLiteral("KATE"), f.back().second);
        while (q.next()) {
            const qint64 autocod = q.value(1).toLongLong();
            auto [it, nova] = m_ordens.try_emplace(q.value(0).toLongLong(), Ordem{autocod, descontoDaOrdem(q.value(2))});
            // Rows come in no set order, so the lowest AUTOCOD is kept. If that order has no
            // discount the sale's own applies, even when a later order has one.
            if (!nova && autocod < it->second.autocod)
                it->second = Ordem{autocod, descontoDaOrdem(q.value(2))};
        }
        tr.commit();
    }

    // Matches one part's lines with the maps of all parts, because a line's sale and product may
    // lie in any range. Each thread writes its own entry of m_parciais. Dropping unmatched lines
    // does the work of the inner joins in consultaLucro.
    void somarParte(int j)
    {
        TotaisLucro &t = m_parciais[j];
        for (const Linha &l : m_linhas[j]) {
            const qv::Decimal *desconto = m_vendas.achar(l.venda);
            if (!desconto)
                continue; // a sale the filter leaves out
            const qv::Decimal *custo = m_custos.achar(l.produto);
            if (!custo)
                continue; // a product the filter leaves out, or no longer registered
            const auto os = m_ordens.find(l.venda);
            somarLinha(t, l.valor, *desconto, os == m_ordens.end() ? std::nullopt : os->second.desconto, *custo,
                       l.quantidade);
        }
    }

    const qv::db::ConnectionParams m_params;
    const FiltroLucro m_f;
    const CondicoesLucro m_cond;
    // Declared ahead of the vectors below because members are initialised in declaration order and
    // their sizes come from it.
    const int m_partes;
    std::vector<std::vector<Linha>> m_linhas;
    PorFaixas<qv::Decimal> m_vendas;   // the sale's discount percentage
    PorFaixas<qv::Decimal> m_custos;   // the product's final cost
    std::unordered_map<qint64, Ordem> m_ordens;
    std::vector<TotaisLucro> m_parciais;
    std::vector<std::exception_ptr> m_erros;
    std::atomic<bool> m_falhou{false};
};

} // namespace

TotaisLucro somarLucro(qv::db::Connection &c, const FiltroLucro &f)
{
    // beyond about two months of lines reading the lines, sales and products apart pays; a
    // month is read with its sale and product looked up by key
    if (f.de.isValid() && f.ate.isValid() && f.de.daysTo(f.ate) > 62)
        return SomaPorTabelas(c.params(), f).somar();
    const ConsultaLucro q = consultaLucro(f);
    const QString sql = QStringLiteral("SELECT VD.VLR_VD, V.IND_DESC_VEN, %1, P.CUSTF_PROD, VD.QT_VD ")
                            .arg(QLatin1String(kDescontoOS))
        + q.deOnde;
    return somarLinhas(c, sql, q.params);
}

std::optional<qv::Decimal> TotaisLucro::media() const
{
    if (linhasComMargem == 0)
        return std::nullopt;
    // The margins were already rounded to 2 decimals line by line, and the mean is taken over
    // those rounded values.
    return (somaMargens / qv::Decimal(linhasComMargem)).roundedHalfEven(3);
}

QString TotaisLucro::textoMedia() const
{
    const auto m = media();
    if (!m)
        return QStringLiteral("0%");
    QString t = m->toString();          // shortest exact form, '.' as separator
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t + QLatin1Char('%');
}

// Uses the calculated fields as they stand instead of computing again, so the totals match the
// rows shown. A closed dataset gives zeros.
TotaisLucro totaisLucro(const qv::db::ClientDataset &cds)
{
    TotaisLucro t;
    if (!cds.isOpen())
        return t;
    const int fq = cds.fieldIndex(QStringLiteral("QT_VD"));
    const int fp = cds.fieldIndex(QStringLiteral("PC_VENDIDO"));
    const int fl = cds.fieldIndex(QStringLiteral("LUCRO_UNIT"));
    const int fi = cds.fieldIndex(QStringLiteral("INDICE_LUCRO"));
    for (int r = 0; r < cds.recordCount(); ++r) {
        const qv::Decimal q = dec(cds.valueAt(r, fq));
        t.vendas += q * dec(cds.valueAt(r, fp));
        t.lucro += q * dec(cds.valueAt(r, fl));
        const QVariant i = cds.valueAt(r, fi);
        if (!i.isNull()) {
            t.somaMargens += dec(i);
            ++t.linhasComMargem;
        }
        ++t.linhas;
    }
    return t;
}

} // namespace qv::sales::reports
