#include "qv/finance/cards/cardreceivables.h"

#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"

#include <QHash>

#include <algorithm>
#include <exception>
#include <iterator>
#include <thread>

namespace qv::finance::cards {

namespace {

qv::Decimal dec(const QVariant &v)
{
    return v.isNull() ? qv::Decimal() : qv::db::toDecimal(v);
}

qv::Decimal cents(qv::Decimal v)
{
    return v.roundedHalfEven(2);
}

} // namespace

QStringList nomesMeses()
{
    return {QStringLiteral("JANEIRO"), QStringLiteral("FEVEREIRO"), QStringLiteral("MARçO"),    QStringLiteral("ABRIL"),
            QStringLiteral("MAIO"),    QStringLiteral("JUNHO"),     QStringLiteral("JULHO"),    QStringLiteral("AGOSTO"),
            QStringLiteral("SETEMBRO"), QStringLiteral("OUTUBRO"),  QStringLiteral("NOVEMBRO"), QStringLiteral("DEZEMBRO")};
}

qv::Decimal brutoDaParcela(qv::Decimal valor, int n, int k)
{
    const qv::Decimal v = cents(valor);
    if (n <= 1)
        return v;
    const qint64 total = v.scaled(2);
    const qint64 base = total / n;   // whole cents of each instalment
    const qint64 resto = total - base * n;
    return qv::Decimal::fromScaled(k == 1 ? base + resto : base, 2);
}

void calcularParcela(ParcelaCartao &p, int mes, int ano)
{
    const bool debito = p.tipo == QLatin1String("D");
    const int n = p.parcelas;
    const int k = 12 * (ano - p.emissao.year()) + mes - p.emissao.month();
    qv::Decimal taxa;
    if (n <= 1) {
        p.bruto = cents(p.valor);
        taxa = debito ? p.descDeb : p.descVenc;
    } else {
        p.bruto = brutoDaParcela(p.valor, n, k);
        taxa = p.descParc;
    }
    p.liquido = cents(p.bruto - p.bruto * taxa / qv::Decimal(100));
    p.parc = QString::number(k) + QLatin1Char('/') + QString::number(n);

    int d = p.emissao.day();
    if (d >= 30)
        d = 30;
    if (mes == 2 && d >= 29)
        d = QDate::isLeapYear(ano) ? 29 : 28;
    if (debito && p.emissao.daysInMonth() > d)
        ++d;
    const QDate primeiro(ano, mes, 1);
    p.entraEm = QDate(ano, mes, std::min(d, primeiro.daysInMonth()));
}

namespace {

struct Taxas
{
    qv::Decimal venc, parc, deb;
};

} // namespace

namespace {

using TabelaTaxas = QHash<qint64, Taxas>;

// The rows of the statement with their instalment of the month worked out, in the engine's order.
std::vector<ParcelaCartao> lerParcelas(qv::db::Connection &c, const QString &sql, const QVariantMap &p,
                                       const TabelaTaxas &taxas, int mes, int ano)
{
    std::vector<ParcelaCartao> out;
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, sql);
    q.bindAll(p);
    while (q.next()) {
        if (q.isNull(7))
            continue;
        const auto t = taxas.constFind(q.value(7).toLongLong());
        if (t == taxas.cend())
            continue;
        ParcelaCartao r;
        r.autcod = q.value(0).toLongLong();
        r.pedido = q.value(1).toLongLong();
        r.emissao = q.value(2).toDate();
        r.cartao = q.value(3).toString();
        r.valor = dec(q.value(4));
        r.parcelas = q.value(5).toInt();
        r.tipo = q.value(6).toString().trimmed();
        r.codCartao = t.key();
        r.descVenc = t->venc;
        r.descParc = t->parc;
        r.descDeb = t->deb;
        r.dia = r.emissao.day();
        calcularParcela(r, mes, ano);
        out.push_back(std::move(r));
    }
    tr.commit();
    return out;
}

// The order of the list, as the statement sorts it: card (a card of no name first), day of
// the issue, issue date, key.
bool antes(const ParcelaCartao &a, const ParcelaCartao &b)
{
    if (a.cartao.isNull() != b.cartao.isNull())
        return a.cartao.isNull();
    if (const int c = a.cartao.compare(b.cartao); c != 0)
        return c < 0;
    if (a.dia != b.dia)
        return a.dia < b.dia;
    if (a.emissao != b.emissao)
        return a.emissao < b.emissao;
    return a.autcod < b.autcod;
}

// A month of credit instalments reads the 18 months of sales before it, about a hundred
// thousand rows at a busy shop: the months are read in parts at the same time, each on a
// connection of its own and sorted by the engine, and the parts merged in memory.
constexpr int kPartesCredito = 9;

} // namespace

QString sqlRecebimentos(TipoRecebimento tipo, bool umCartao)
{
    // the card's fees are read apart (a handful of rows), so each row carries only its own
    // columns; a sale of a card missing from CARTOES finds no fees and is left out
    QString sql = QStringLiteral(
        "SELECT C.AUTCOD_CCART, C.PED_VEND_CCART, C.EMISSAO_CCART, C.NOMECAR_CCART, C.VALOR_CCART, "
        "C.N_PARC_CCART, C.TIPO_CCART, C.COD_CART FROM CTL_CARTAO C ");
    if (tipo == TipoRecebimento::Debito) {
        sql += QStringLiteral("WHERE C.TIPO_CCART = 'D' AND C.EMISSAO_CCART >= :DE AND C.EMISSAO_CCART < :ATE ");
    } else {
        // a sale pays at most 18 instalments, the first in the month after it: the issue date
        // lies in the 18 months before the chosen one (the issue-date index serves this)
        sql += QStringLiteral(
            "WHERE (C.TIPO_CCART IS NULL OR C.TIPO_CCART <> 'D') AND C.EMISSAO_CCART >= :DE AND C.EMISSAO_CCART < :ATE "
            "AND :T - 12 * EXTRACT(YEAR FROM C.EMISSAO_CCART) - EXTRACT(MONTH FROM C.EMISSAO_CCART) "
            "BETWEEN 1 AND C.N_PARC_CCART ");
    }
    if (umCartao)
        sql += QStringLiteral("AND C.NOMECAR_CCART = :CARTAO ");
    // by card, day of the issue and issue date, as the list shows them
    sql += QStringLiteral("ORDER BY C.NOMECAR_CCART, EXTRACT(DAY FROM C.EMISSAO_CCART), C.EMISSAO_CCART, C.AUTCOD_CCART");
    return sql;
}

RecebimentosMes recebimentosDoMes(qv::db::Connection &c, TipoRecebimento tipo, int mes, int ano, const QString &cartao)
{
    RecebimentosMes out;
    if (mes < 1 || mes > 12)
        return out;
    const QDate primeiro(ano, mes, 1);
    const bool umCartao = !cartao.trimmed().isEmpty() && cartao != kTodos;
    QVariantMap p;
    if (umCartao)
        p[QStringLiteral("CARTAO")] = cartao;

    TabelaTaxas taxas;
    {
        qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        for (const auto &r : qv::db::selectRows(
                 tr, QStringLiteral("SELECT AUTCOD_CART, DESC_NO_VENC, DESC_NO_PARC, DESC_NO_DEB FROM CARTOES")))
            taxas.insert(r.value(QStringLiteral("AUTCOD_CART")).toLongLong(),
                         {dec(r.value(QStringLiteral("DESC_NO_VENC"))), dec(r.value(QStringLiteral("DESC_NO_PARC"))),
                          dec(r.value(QStringLiteral("DESC_NO_DEB")))});
        tr.commit();
    }

    const QString sql = sqlRecebimentos(tipo, umCartao);
    if (tipo == TipoRecebimento::Debito) {
        p[QStringLiteral("DE")] = primeiro;
        p[QStringLiteral("ATE")] = primeiro.addMonths(1);
        out.linhas = lerParcelas(c, sql, p, taxas, mes, ano);
    } else {
        p[QStringLiteral("T")] = 12 * ano + mes;
        constexpr int kMeses = 18 / kPartesCredito;
        std::vector<std::vector<ParcelaCartao>> partes(kPartesCredito);
        std::vector<std::exception_ptr> erros(kPartesCredito);
        std::vector<std::thread> threads;
        threads.reserve(kPartesCredito);
        for (int i = 0; i < kPartesCredito; ++i) {
            QVariantMap pp = p;
            pp[QStringLiteral("DE")] = primeiro.addMonths(-18 + i * kMeses);
            pp[QStringLiteral("ATE")] = primeiro.addMonths(-18 + (i + 1) * kMeses);
            threads.emplace_back([&, i, pp] {
                try {
                    qv::db::Connection con(c.params());
                    partes[i] = lerParcelas(con, sql, pp, taxas, mes, ano);
                } catch (...) {
                    erros[i] = std::current_exception();
                }
            });
        }
        for (std::thread &t : threads)
            t.join();
        for (const std::exception_ptr &e : erros)
            if (e)
                std::rethrow_exception(e);
        // each part comes in the list's order: merged in pairs
        while (partes.size() > 1) {
            std::vector<std::vector<ParcelaCartao>> juntas;
            for (std::size_t i = 0; i + 1 < partes.size(); i += 2) {
                std::vector<ParcelaCartao> m;
                m.reserve(partes[i].size() + partes[i + 1].size());
                std::merge(std::make_move_iterator(partes[i].begin()), std::make_move_iterator(partes[i].end()),
                           std::make_move_iterator(partes[i + 1].begin()),
                           std::make_move_iterator(partes[i + 1].end()), std::back_inserter(m), antes);
                juntas.push_back(std::move(m));
            }
            if (partes.size() % 2)
                juntas.push_back(std::move(partes.back()));
            partes = std::move(juntas);
        }
        out.linhas = std::move(partes.front());
    }
    for (const ParcelaCartao &r : out.linhas)
        out.total += r.liquido;
    return out;
}

qv::Decimal totalMes(qv::db::Connection &c, TipoRecebimento tipo, int mes, int ano)
{
    return recebimentosDoMes(c, tipo, mes, ano).total;
}

void preencherLista(qv::db::ClientDataset &cds, const std::vector<ParcelaCartao> &linhas)
{
    using qv::db::FieldType;
    auto f = [](const char *nome, FieldType t, int size = 0, int scale = 0) {
        qv::db::FieldDef d;
        d.name = QString::fromLatin1(nome);
        d.type = t;
        d.size = size;
        d.scale = scale;
        return d;
    };
    cds.close();
    cds.createDataset({f("AUTCOD_CCART", FieldType::Integer), f("PED_VEND_CCART", FieldType::Integer),
                       f("PROPRI_CCART", FieldType::String, 40), f("EMISSAO_CCART", FieldType::Date),
                       f("NOMECAR_CCART", FieldType::String, 30), f("VALOR_CCART", FieldType::Decimal, 0, 2),
                       f("N_PARC_CCART", FieldType::Integer), f("TIPO_CCART", FieldType::String, 2),
                       f("AUTCOD_CART", FieldType::Integer), f("DESC_NO_VENC", FieldType::Decimal, 0, 4),
                       f("DESC_NO_PARC", FieldType::Decimal, 0, 4), f("DESC_NO_DEB", FieldType::Decimal, 0, 4),
                       f("DIA", FieldType::Integer), f("VLR_PARC_BRUTA", FieldType::Decimal, 0, 2),
                       f("VlrLiquido", FieldType::Decimal, 0, 2), f("PARC", FieldType::String, 7),
                       f("Entra_em", FieldType::Date)});
    for (const auto &r : linhas) {
        cds.append();
        cds.setValue(QStringLiteral("AUTCOD_CCART"), r.autcod);
        cds.setValue(QStringLiteral("PED_VEND_CCART"), r.pedido);
        cds.setValue(QStringLiteral("PROPRI_CCART"), r.proprietario);
        cds.setValue(QStringLiteral("EMISSAO_CCART"), r.emissao);
        cds.setValue(QStringLiteral("NOMECAR_CCART"), r.cartao);
        cds.setValue(QStringLiteral("VALOR_CCART"), QVariant::fromValue(r.valor));
        cds.setValue(QStringLiteral("N_PARC_CCART"), r.parcelas);
        cds.setValue(QStringLiteral("TIPO_CCART"), r.tipo);
        cds.setValue(QStringLiteral("AUTCOD_CART"), r.codCartao);
        cds.setValue(QStringLiteral("DESC_NO_VENC"), QVariant::fromValue(r.descVenc));
        cds.setValue(QStringLiteral("DESC_NO_PARC"), QVariant::fromValue(r.descParc));
        cds.setValue(QStringLiteral("DESC_NO_DEB"), QVariant::fromValue(r.descDeb));
        cds.setValue(QStringLiteral("DIA"), r.dia);
        cds.setValue(QStringLiteral("VLR_PARC_BRUTA"), QVariant::fromValue(r.bruto));
        cds.setValue(QStringLiteral("VlrLiquido"), QVariant::fromValue(r.liquido));
        cds.setValue(QStringLiteral("PARC"), r.parc);
        cds.setValue(QStringLiteral("Entra_em"), r.entraEm);
        cds.post();
    }
    cds.mergeChangeLog();
    cds.first();
}

} // namespace qv::finance::cards
