#include "qv/sales/reports/grossprofitreport.h"

#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace qv::sales::reports {

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

qv::Decimal dec(const QVariant &v, int casas = 6)
{
    if (v.isNull())
        return {};
    if (v.userType() == qMetaTypeId<qv::Decimal>())
        return v.value<qv::Decimal>();
    return qv::Decimal::fromDouble(v.toDouble(), casas);
}

const QString kCalculados[] = {QStringLiteral("PC_VENDIDO"), QStringLiteral("LUCRO_UNIT"),
                               QStringLiteral("TOTAL_LUCRO"), QStringLiteral("INDICE_LUCRO")};

} // namespace

QStringList resumosLucro() { return {s("Sem Resumo"), s("Produto"), s("Classe"), s("Subclasse"), s("Fornecedor")}; }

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
    case ResumoLucro::SemResumo: break;
    }
    return {};
}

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
        l << (r == ResumoLucro::Fornecedor ? nome + QLatin1Char('-') + cod : cod + QLatin1Char('-') + nome);
    }
    tr.commit();
    l.sort(Qt::CaseInsensitive);
    return l;
}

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
    const qv::Decimal pct = descontoOS && *descontoOS > qv::Decimal() ? *descontoOS : descontoVenda;
    return valor - valor * pct / qv::Decimal(100);
}

std::optional<qv::Decimal> indiceLucro(qv::Decimal preco, qv::Decimal custoFinal)
{
    if (custoFinal.isZero())
        return std::nullopt;
    return ((preco - custoFinal) * qv::Decimal(100) / custoFinal).roundedHalfEven(2);
}

void prepararLucro(qv::db::ClientDataset &cds)
{
    if (cds.isOpen())
        cds.close();
    if (cds.hasField(QStringLiteral("PC_VENDIDO")))
        return;
    for (const QString &f : kCalculados)
        cds.addCalculatedField(f, qv::db::FieldType::Decimal, 0, f == QLatin1String("INDICE_LUCRO") ? 2 : 6);
    cds.hooks.onCalcFields = [](qv::db::ClientDataset &d) {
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

const char *const kDescontoOS =
    "(SELECT FIRST 1 OS.DESC_PROD FROM ORDEM_SERV OS WHERE OS.CODVEND_ORD = V.AUTOCOD_VEN) AS DESC_OS";

// porTabela: the sales and the products read whole and matched in memory rather than looked
// up line by line (many lines: the look-ups, scattered over the tables, cost more than
// reading them), each sale's service-order discount looked up once per sale (V.DESC_OS)
// instead of once per line
ConsultaLucro consultaLucro(const FiltroLucro &f, bool porTabela = false)
{
    QVariantMap p{{QStringLiteral("DE"), f.de}, {QStringLiteral("ATE"), f.ate}};
    QString tipoCartao = QStringLiteral("CAST(NULL AS VARCHAR(2))");
    QStringList w{QStringLiteral("VD.DATA_VD BETWEEN :DE AND :ATE")};
    const QStringList meios = meiosLucro();
    const int m = meios.indexOf(f.meio);
    if (m <= 0) {
        w << QStringLiteral("COALESCE(V.STATUS_VEN, '') = ''");
    } else if (m == 2 || m == 3) {
        const QString t = m == 2 ? QStringLiteral("'D'") : QStringLiteral("'C'");
        tipoCartao = QStringLiteral("CAST(%1 AS VARCHAR(2))").arg(t);
        // a card row of this sale: its order number on its date
        w << QStringLiteral("EXISTS (SELECT 1 FROM CTL_CARTAO CC WHERE CC.PED_VEND_CCART = V.N_PED_VEN "
                            "AND CC.EMISSAO_CCART = V.DATA_VEN AND CC.TIPO_CCART = %1)").arg(t);
    } else {
        static const QStringList gravados{QString(), s("Dinheiro"), QString(), QString(), s("Multiplos Pagto"),
                                          s("Crediário"), s("Cheque"), s("Financeira"), s("PIX")};
        w << QStringLiteral("V.MEIO_PAGTO_VEN = :MEIO");
        p.insert(QStringLiteral("MEIO"), gravados.value(m));
    }
    const QString valor = f.valor.trimmed();
    if (!valor.isEmpty()) {
        switch (f.resumo) {
        case ResumoLucro::Produto: w << QStringLiteral("P.COD_PROD = :VALOR"); break;
        case ResumoLucro::Classe: w << QStringLiteral("P.CODCLASSE_PROD = :VALOR"); break;
        case ResumoLucro::Subclasse: w << QStringLiteral("P.CODSUBCLA_PROD = :VALOR"); break;
        case ResumoLucro::Fornecedor: w << QStringLiteral("P.CODFOR_PROD = :VALOR"); break;
        case ResumoLucro::SemResumo: break;
        }
        if (f.resumo != ResumoLucro::SemResumo)
            p.insert(QStringLiteral("VALOR"), valor);
    }
    // "+ 0": the lines of the period are read by their date's index and their sale and
    // product by key (otherwise every sale is scanned)
    if (porTabela)
        return {QStringLiteral("FROM VENDAS_DET VD JOIN (SELECT V.AUTOCOD_VEN, V.IND_DESC_VEN, V.N_PED_VEN, "
                               "V.DATA_VEN, V.MEIO_PAGTO_VEN, V.STATUS_VEN, %1 FROM VENDAS V) V "
                               "ON V.AUTOCOD_VEN + 0 = VD.COD_VD + 0 "
                               "JOIN PRODUTOS P ON P.COD_PROD + 0 = VD.CODPROD_VD + 0 WHERE ")
                        .arg(QLatin1String(kDescontoOS))
                    + w.join(QStringLiteral(" AND ")),
                p, tipoCartao};
    return {QStringLiteral("FROM VENDAS_DET VD JOIN VENDAS V ON V.AUTOCOD_VEN = VD.COD_VD + 0 "
                           "JOIN PRODUTOS P ON P.COD_PROD = VD.CODPROD_VD + 0 WHERE ")
                + w.join(QStringLiteral(" AND ")),
            p, tipoCartao};
}

} // namespace

void abrirLucro(qv::db::ClientDataset &cds, qv::db::Connection &c, const FiltroLucro &f)
{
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

// The totals of the lines a statement reads, each line worked out as the list's calculated
// fields work it out.
TotaisLucro somarLinhas(qv::db::Connection &c, const QString &sql, const QVariantMap &params)
{
    TotaisLucro t;
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query consulta(tr, sql);
    consulta.bindAll(params);
    while (consulta.next()) {
        const QVariant os = consulta.value(2);
        const qv::Decimal preco = precoVendido(dec(consulta.value(0)), dec(consulta.value(1), 3),
                                               os.isNull() ? std::nullopt : std::optional<qv::Decimal>(dec(os, 2)));
        const qv::Decimal custoF = dec(consulta.value(3));
        const qv::Decimal quantidade = dec(consulta.value(4));
        t.vendas += quantidade * preco;
        t.lucro += quantidade * (preco - custoF);
        if (const auto indice = indiceLucro(preco, custoF)) {
            t.somaMargens += *indice;
            ++t.linhasComMargem;
        }
        ++t.linhas;
    }
    tr.commit();
    return t;
}

} // namespace

TotaisLucro somarLucro(qv::db::Connection &c, const FiltroLucro &f)
{
    // beyond about two months of lines reading the sales and products whole pays (measured
    // in the engine alone: a year 1.7 s against 7.4 s looked up line by line; a month 0.5 s
    // against 0.35 s)
    const bool porTabela = f.de.isValid() && f.ate.isValid() && f.de.daysTo(f.ate) > 62;
    const ConsultaLucro q = consultaLucro(f, porTabela);
    const QString sql = QStringLiteral("SELECT VD.VLR_VD, V.IND_DESC_VEN, %1, P.CUSTF_PROD, VD.QT_VD ")
                            .arg(porTabela ? QStringLiteral("V.DESC_OS") : QLatin1String(kDescontoOS))
        + q.deOnde;
    if (!porTabela)
        return somarLinhas(c, sql, q.params);

    // A long period is summed in parts of days at the same time, each on a connection of its
    // own; the sums are exact, so their total is the same as one pass over every line.
    const int dias = int(f.de.daysTo(f.ate)) + 1;
    // (measured for a year of 521,940 lines: 3.9 s in one part, 3.3 s in four, 2.8 s in eight)
    const int partes = std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
    std::vector<TotaisLucro> parciais(partes);
    std::vector<std::exception_ptr> erros(partes);
    std::vector<std::thread> tarefas;
    const qv::db::ConnectionParams params = c.params();
    for (int i = 0; i < partes; ++i) {
        QVariantMap p = q.params;
        p.insert(QStringLiteral("DE"), f.de.addDays(qint64(dias) * i / partes));
        p.insert(QStringLiteral("ATE"), f.de.addDays(qint64(dias) * (i + 1) / partes - 1));
        tarefas.emplace_back([&, i, p] {
            try {
                qv::db::Connection propria(params);
                parciais[i] = somarLinhas(propria, sql, p);
            } catch (...) {
                erros[i] = std::current_exception();
            }
        });
    }
    for (std::thread &t : tarefas)
        t.join();
    TotaisLucro t;
    for (int i = 0; i < partes; ++i) {
        if (erros[i])
            std::rethrow_exception(erros[i]);
        t.vendas += parciais[i].vendas;
        t.lucro += parciais[i].lucro;
        t.somaMargens += parciais[i].somaMargens;
        t.linhas += parciais[i].linhas;
        t.linhasComMargem += parciais[i].linhasComMargem;
    }
    return t;
}

std::optional<qv::Decimal> TotaisLucro::media() const
{
    if (linhasComMargem == 0)
        return std::nullopt;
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
