#include "qv/sales/reports/salessummary.h"

#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/sales/closing/regraspagamento.h"

#include <QHash>

namespace qv::sales::reports {

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

qv::Decimal dec(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.canConvert<qv::Decimal>() && v.userType() == qMetaTypeId<qv::Decimal>())
        return v.value<qv::Decimal>();
    return qv::Decimal::fromDouble(v.toDouble(), 2);
}

// The four sums as the window shows them: nothing but zeros unless the total is above 0.
TotaisResumo montarTotais(const qv::Decimal &geral, const qv::Decimal &entradas, const qv::Decimal &servicos,
                          const qv::Decimal &descontoServicos, qint64 vendas)
{
    TotaisResumo t;
    t.servicos = servicos;
    t.descontoServicos = descontoServicos;
    t.vendas = vendas;
    if (geral > qv::Decimal()) {
        t.mostrarTotais = true;
        t.total = geral;
        t.entradas = entradas;
        t.subtotal = geral - entradas;
    }
    return t;
}

// The sum of a floating column's values each rounded to the cent, halves away from zero,
// as a count of cents: the rounding dec() applies to the list's rows (the value times 100,
// then the nearest whole number; the engine's own conversions round some halves the other
// way, hence FLOOR). The sum of whole numbers below 2^53 is exact in floating point.
QString centavos(const char *coluna)
{
    const QString x = QString::fromLatin1(coluna) + QStringLiteral(" * 100");
    return QStringLiteral("CAST(SUM(CASE WHEN ABS(%1) < 0.5 THEN 0 ELSE SIGN(%1) * FLOOR(ABS(%1) + 0.5) END) AS BIGINT)")
        .arg(x);
}

qv::Decimal deCentavos(const QVariant &v) { return v.isNull() ? qv::Decimal() : qv::Decimal::fromScaled(v.toLongLong(), 2); }

qv::Decimal soma(const qv::db::ClientDataset &cds, const QString &campo)
{
    qv::Decimal t;
    const int f = cds.fieldIndex(campo);
    if (f < 0)
        return t;
    for (int r = 0; r < cds.recordCount(); ++r)
        t += dec(cds.valueAt(r, f));
    return t;
}

} // namespace

QStringList condicoes() { return {s("Todas"), s("Somente a prazo"), s("Somente à vista")}; }

QStringList meiosPagamento()
{
    return {s("Todos"), s("Dinheiro"), s("Crediário"), s("Cartão"), s("PIX"), s("Cheque"), s("Cred-Rotativo"),
            s("Multiplos Pagto"), s("Vale Compra"), s("Financeira")};
}

QStringList tiposVenda() { return {s("Todos"), s("Produtos"), s("Serviços"), s("Prod/Serv")}; }

QStringList meses()
{
    return {s("JANEIRO"), s("FEVEREIRO"), s("MARÇO"), s("ABRIL"), s("MAIO"), s("JUNHO"),
            s("JULHO"), s("AGOSTO"), s("SETEMBRO"), s("OUTUBRO"), s("NOVEMBRO"), s("DEZEMBRO")};
}

std::optional<ConsultaResumo> condicaoResumo(const FiltroResumo &f)
{
    const bool financeira = f.meio == QLatin1String("Financeira");
    const bool todos = f.meio.isEmpty() || f.meio == QLatin1String("Todos");
    if (financeira && (f.financeira.trimmed().isEmpty() || f.financeira == kSemFinanceiraCadastrada))
        return std::nullopt;
    ConsultaResumo c;
    QStringList w{QStringLiteral("V.DATA_VEN BETWEEN :DE AND :ATE")};
    c.params.insert(QStringLiteral("DE"), f.de);
    c.params.insert(QStringLiteral("ATE"), f.ate);
    switch (f.condicao) {
    case Condicao::Todas:
        if (todos) {
            w << QStringLiteral("V.FORM_PG_VEN <> ''");
        } else if (financeira) {
            w << QStringLiteral("V.FINANCEIRA = :FIN");
            c.params.insert(QStringLiteral("FIN"), f.financeira);
        } else {
            w << QStringLiteral("V.MEIO_PAGTO_VEN = :MEIO");
            c.params.insert(QStringLiteral("MEIO"), f.meio);
        }
        break;
    case Condicao::APrazo:
    case Condicao::AVista:
        w << QStringLiteral("V.FORM_PG_VEN = :FORMA");
        c.params.insert(QStringLiteral("FORMA"), f.condicao == Condicao::APrazo ? s("A PRAZO") : s("A VISTA"));
        if (todos) {
            if (f.condicao == Condicao::AVista)
                w << QStringLiteral("V.MEIO_PAGTO_VEN <> '' AND V.MEIO_PAGTO_VEN <> 'PRE-VENDA'");
        } else {
            w << QStringLiteral("V.MEIO_PAGTO_VEN = :MEIO");
            c.params.insert(QStringLiteral("MEIO"), f.meio);
        }
        break;
    }
    if (!f.tipo.isEmpty() && f.tipo != QLatin1String("Todos")) {
        w << QStringLiteral("V.TIPO_VEN = :TIPO");
        c.params.insert(QStringLiteral("TIPO"), f.tipo);
    }
    c.condicao = w.join(QStringLiteral(" AND "));
    return c;
}

QString selectLista()
{
    return QStringLiteral(
        "SELECT V.AUTOCOD_VEN, V.CODCLI_VEN, "
        "CAST(CASE WHEN COALESCE(TRIM(V.CLIENTE_AVULSO_VEN), '') <> '' THEN V.CLIENTE_AVULSO_VEN "
        "ELSE C.NOME_CLI END AS VARCHAR(60)) AS NOMECLI_VEN, "
        "V.DATA_VEN, V.HORA_VEN, V.FORM_PG_VEN, V.MEIO_PAGTO_VEN, V.TIPO_VEN, "
        "CASE WHEN V.MODO_VEN = 'ATA' THEN CAST('Atacado' AS VARCHAR(7)) ELSE CAST('Varejo' AS VARCHAR(7)) END AS MODO, "
        "V.N_PED_VEN, V.VLR_ENT_VEN, V.N_PAR_VEN, V.IND_DESC_VEN, V.VLR_DES_VEN, V.IND_DESC_VEN_SERV, "
        "V.VLR_DESC_VEN_SERV, V.TOTAL_SERV, V.VLR_TOTAL_VEN, V.OBS_VEN, V.FINANCEIRA, V.STATUS_VEN "
        "FROM VENDAS V LEFT JOIN CLIENTES C ON C.COD_CLI = V.CODCLI_VEN");
}

QString ordemLista(const QString &campo, bool decrescente)
{
    // the list's fields by the expression they come from
    static const QHash<QString, QString> expressoes{
        {QStringLiteral("CODCLI_VEN"), QStringLiteral("V.CODCLI_VEN")},
        {QStringLiteral("NOMECLI_VEN"), QStringLiteral("NOMECLI_VEN")},
        {QStringLiteral("DATA_VEN"), QStringLiteral("V.DATA_VEN")},
        {QStringLiteral("HORA_VEN"), QStringLiteral("V.HORA_VEN")},
        {QStringLiteral("FORM_PG_VEN"), QStringLiteral("V.FORM_PG_VEN")},
        {QStringLiteral("MEIO_PAGTO_VEN"), QStringLiteral("V.MEIO_PAGTO_VEN")},
        {QStringLiteral("TIPO_VEN"), QStringLiteral("V.TIPO_VEN")},
        {QStringLiteral("MODO"), QStringLiteral("V.MODO_VEN")},
        {QStringLiteral("N_PED_VEN"), QStringLiteral("V.N_PED_VEN")},
        {QStringLiteral("VLR_ENT_VEN"), QStringLiteral("V.VLR_ENT_VEN")},
        {QStringLiteral("N_PAR_VEN"), QStringLiteral("V.N_PAR_VEN")},
        {QStringLiteral("IND_DESC_VEN"), QStringLiteral("V.IND_DESC_VEN")},
        {QStringLiteral("VLR_DES_VEN"), QStringLiteral("V.VLR_DES_VEN")},
        {QStringLiteral("IND_DESC_VEN_SERV"), QStringLiteral("V.IND_DESC_VEN_SERV")},
        {QStringLiteral("VLR_DESC_VEN_SERV"), QStringLiteral("V.VLR_DESC_VEN_SERV")},
        {QStringLiteral("TOTAL_SERV"), QStringLiteral("V.TOTAL_SERV")},
        {QStringLiteral("VLR_TOTAL_VEN"), QStringLiteral("V.VLR_TOTAL_VEN")},
        {QStringLiteral("OBS_VEN"), QStringLiteral("V.OBS_VEN")},
    };
    const auto it = expressoes.constFind(campo.toUpper());
    if (it == expressoes.constEnd())
        return QStringLiteral("V.DATA_VEN, V.N_PED_VEN");
    const QString sentido = decrescente ? QStringLiteral(" DESC") : QString();
    return *it + sentido + QStringLiteral(", V.DATA_VEN, V.N_PED_VEN");
}

void abrirLista(qv::db::ClientDataset &cds, qv::db::Connection &c, const QString &condicao, const QVariantMap &params,
                const QString &ordem)
{
    cds.close();
    QString sql = selectLista();
    if (!condicao.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + condicao;
    sql += QStringLiteral(" ORDER BY ") + (ordem.isEmpty() ? QStringLiteral("V.DATA_VEN, V.N_PED_VEN") : ordem);
    cds.open(c, sql, params);
}

bool abrirResumo(qv::db::ClientDataset &cds, qv::db::Connection &c, const FiltroResumo &f)
{
    const auto q = condicaoResumo(f);
    if (!q)
        return false;
    abrirLista(cds, c, q->condicao, q->params, ordemLista(f.ordem, f.decrescente));
    return true;
}

TotaisResumo totaisResumo(const qv::db::ClientDataset &lista)
{
    if (!lista.isOpen())
        return {};
    // one pass over the rows for the four sums
    const int fTotal = lista.fieldIndex(QStringLiteral("VLR_TOTAL_VEN"));
    const int fEntrada = lista.fieldIndex(QStringLiteral("VLR_ENT_VEN"));
    const int fServ = lista.fieldIndex(QStringLiteral("TOTAL_SERV"));
    const int fDesc = lista.fieldIndex(QStringLiteral("VLR_DESC_VEN_SERV"));
    qv::Decimal geral, entradas, servicos, desconto;
    for (int r = 0; r < lista.recordCount(); ++r) {
        geral += dec(lista.valueAt(r, fTotal));
        entradas += dec(lista.valueAt(r, fEntrada));
        servicos += dec(lista.valueAt(r, fServ));
        desconto += dec(lista.valueAt(r, fDesc));
    }
    return montarTotais(geral, entradas, servicos, desconto, lista.recordCount());
}

QString selectTotais()
{
    return QStringLiteral("SELECT COUNT(*) AS VENDAS, ") + centavos("V.VLR_TOTAL_VEN") + QStringLiteral(" AS TOTAL, ")
        + centavos("V.VLR_ENT_VEN") + QStringLiteral(" AS ENTRADAS, ") + centavos("V.TOTAL_SERV")
        + QStringLiteral(" AS SERVICOS, ") + centavos("V.VLR_DESC_VEN_SERV") + QStringLiteral(" AS DESC_SERV FROM VENDAS V");
}

TotaisResumo somarLista(qv::db::Connection &c, const QString &condicao, const QVariantMap &params)
{
    QString sql = selectTotais();
    if (!condicao.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + condicao;
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(tr, sql, params);
    tr.commit();
    if (!r)
        return {};
    return montarTotais(deCentavos(r->value(QStringLiteral("TOTAL"))), deCentavos(r->value(QStringLiteral("ENTRADAS"))),
                        deCentavos(r->value(QStringLiteral("SERVICOS"))),
                        deCentavos(r->value(QStringLiteral("DESC_SERV"))), r->value(QStringLiteral("VENDAS")).toLongLong());
}

std::optional<TotaisResumo> somarResumo(qv::db::Connection &c, const FiltroResumo &f)
{
    const auto q = condicaoResumo(f);
    if (!q)
        return std::nullopt;
    return somarLista(c, q->condicao, q->params);
}

void abrirProdutos(qv::db::ClientDataset &cds, qv::db::Connection &c, qint64 autocodVenda)
{
    cds.close();
    cds.open(c,
             QStringLiteral("SELECT P.CODBARRA_PROD, VD.CODPROD_VD, "
                            "CAST(P.NOME_PROD || COALESCE(' ' || NULLIF(TRIM(VD.DESCR_GRADE), ''), '') AS VARCHAR(106)) "
                            "AS NOME_PROD, VD.QT_VD, VD.VLR_VD, VD.TOTAL_VD "
                            "FROM VENDAS_DET VD JOIN PRODUTOS P ON P.COD_PROD = VD.CODPROD_VD "
                            "WHERE VD.COD_VD = :V ORDER BY VD.AUTOCOD_VD + 0"), // sorted, not by walking the key index
             {{QStringLiteral("V"), autocodVenda}});
}

qv::Decimal totalProdutos(const qv::db::ClientDataset &produtos)
{
    return produtos.isOpen() ? soma(produtos, QStringLiteral("TOTAL_VD")) : qv::Decimal();
}

std::pair<QDate, QDate> periodoDoMes(int mes, int ano)
{
    const QDate primeiro(ano, mes, 1);
    return {primeiro, QDate(ano, mes, primeiro.daysInMonth())};
}

QStringList financeiras(const QString &arquivo) { return qv::sales::closing::lerFinanceiras(arquivo); }

std::optional<DetalheFinanceiro> detalheFinanceiro(qv::db::Connection &c, qint64 autocodVenda)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto v = qv::db::selectRow(
        tr,
        QStringLiteral("SELECT V.AUTOCOD_VEN, V.N_PED_VEN, V.DATA_VEN, V.VLR_ENT_VEN, "
                       "CAST(CASE WHEN COALESCE(TRIM(V.CLIENTE_AVULSO_VEN), '') <> '' THEN V.CLIENTE_AVULSO_VEN "
                       "ELSE C.NOME_CLI END AS VARCHAR(60)) AS NOMECLI_VEN "
                       "FROM VENDAS V LEFT JOIN CLIENTES C ON C.COD_CLI = V.CODCLI_VEN WHERE V.AUTOCOD_VEN = :A"),
        {{QStringLiteral("A"), autocodVenda}});
    if (!v)
        return std::nullopt;
    DetalheFinanceiro d;
    d.autocod = autocodVenda;
    d.pedido = v->value(QStringLiteral("N_PED_VEN")).toLongLong();
    d.data = v->value(QStringLiteral("DATA_VEN")).toDate();
    d.cliente = v->value(QStringLiteral("NOMECLI_VEN")).toString();
    d.entrada = dec(v->value(QStringLiteral("VLR_ENT_VEN")));
    auto valor = [&](const char *sql, const QVariantMap &p) {
        return dec(qv::db::selectValue(tr, QString::fromLatin1(sql), p));
    };
    d.crediario = valor("SELECT SUM(VLR_REC) FROM RECEBER WHERE CODVENDA_REC = :A "
                        "AND COALESCE(N_PARC, '') <> 'ENT' AND COALESCE(N_PARC, '') <> 'PIX'",
                        {{QStringLiteral("A"), autocodVenda}});
    const QVariantMap pd{{QStringLiteral("P"), d.pedido}, {QStringLiteral("D"), d.data}};
    d.cartao = valor("SELECT SUM(VALOR_CCART) FROM CTL_CARTAO WHERE PED_VEND_CCART = :P AND EMISSAO_CCART = :D", pd);
    d.cheque = valor("SELECT SUM(VALOR_CHQ) FROM CHEQUES_PRE WHERE PED_VEND_CHQ = :P AND EMISSAO_CHQ = :D", pd);
    d.pix = valor("SELECT SUM(VALOR) FROM PIX_TRANSF WHERE PED_VEND = :P AND DATA_TRANSF = :D", pd);
    tr.commit();
    return d;
}

qint64 ordemDeServico(qv::db::Connection &c, qint64 autocodVenda)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const QVariant v = qv::db::selectValue(tr, QStringLiteral("SELECT FIRST 1 AUTOCOD FROM ORDEM_SERV WHERE CODVEND_ORD = :A"),
                                           {{QStringLiteral("A"), autocodVenda}});
    tr.commit();
    return v.isNull() ? 0 : v.toLongLong();
}

QString mensagemOrdemServico(qint64 ordem)
{
    return QStringLiteral("Venda veio da Ordem de Serviço Nº ") + qv::formatCode(ordem);
}

} // namespace qv::sales::reports
