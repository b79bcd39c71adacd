#include "qv/finance/receivables/instalmentactions.h"

#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/format.h"
#include "qv/services/rotinas.h"

namespace qv::finance::receivables {

namespace {

qv::Decimal dec(const QVariant &v)
{
    return v.isNull() ? qv::Decimal() : qv::db::toDecimal(v);
}

QString reais(qv::Decimal v)
{
    return qv::formatFloat(QStringLiteral("R$ #,##0.00"), v);
}

QString curto(qv::Decimal v)
{
    return v.toString(-1).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

std::optional<ParcelaLida> lerParcelaReceber(qv::db::Connection &c, qint64 lanc)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(
        tr,
        QStringLiteral("SELECT LANC_REC, CODCLI_REC, N_PARC, DESCR_REC, CODPED_REC, VLR_REC, DESC_REC, JUROS_REC, "
                       "TOTAL_REC, VENC_REC, DATAPAG_REC FROM RECEBER WHERE LANC_REC = :L"),
        {{QStringLiteral("L"), lanc}});
    if (!r)
        return std::nullopt;
    ParcelaLida p;
    p.lanc = r->value(QStringLiteral("LANC_REC")).toLongLong();
    p.cliente = r->value(QStringLiteral("CODCLI_REC")).toLongLong();
    p.parcela = r->value(QStringLiteral("N_PARC")).toString().trimmed();
    p.descricao = r->value(QStringLiteral("DESCR_REC")).toString();
    const QVariant ped = r->value(QStringLiteral("CODPED_REC"));
    p.pedido = ped.isNull() ? QString() : ped.toString();
    p.valor = dec(r->value(QStringLiteral("VLR_REC")));
    p.desconto = dec(r->value(QStringLiteral("DESC_REC")));
    p.juros = dec(r->value(QStringLiteral("JUROS_REC")));
    p.recebido = dec(r->value(QStringLiteral("TOTAL_REC")));
    p.vencimento = r->value(QStringLiteral("VENC_REC")).toDate();
    p.pagamento = r->value(QStringLiteral("DATAPAG_REC")).toDate();
    return p;
}

std::variant<qv::finance::settlement::SettlementPrefill, QString> prefillBaixa(const ParcelaLida &p,
                                                                              const QString &nomeCliente, bool geral)
{
    if (p.recebida())
        return geral ? kMsgBaixaRecusadaGeral : kMsgBaixaRecusadaCliente;
    qv::finance::settlement::SettlementPrefill f;
    f.codCli = int(p.cliente);
    f.valor = p.valor;
    f.desconto = p.desconto;
    f.dataPagamento = p.pagamento;
    f.vencimento = qv::formatDate(p.vencimento);
    f.nomeCli = nomeCliente;
    f.pedido = p.pedido.trimmed() == QLatin1String("0") ? QString() : p.pedido;
    f.descricao = p.descricao;
    f.parcela = p.parcela;
    f.total = geral && p.recebido != qv::Decimal() ? p.recebido : p.valor;
    f.lanc = int(p.lanc);
    return f;
}

QString mensagemJuros(const ParcelaLida &p, const QDate &hoje, double taxaMensal, int tipoJuros)
{
    const qv::Money j = qv::CalcularJuros(p.vencimento, hoje, qv::Decimal::fromDouble(taxaMensal), p.valor, tipoJuros);
    if (!(j > qv::Decimal()))
        return kMsgSemJuros;
    const QString dois = QStringLiteral("\r\r");
    return QStringLiteral("Parcela: ") + p.parcela + QStringLiteral(" -> Vencida em:") + qv::formatDate(p.vencimento) + dois
           + QStringLiteral("VALOR DO JUROS ATÉ HOJE...:") + reais(j) + dois + QStringLiteral("TOTAL COM JUROS...........:")
           + reais(j + p.valor);
}

QString numeroRecibo(const QString &parcela)
{
    const QString t = parcela.trimmed();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok ? qv::formatFloat(QStringLiteral("#00"), qv::Decimal(n)) : parcela;
}

std::optional<QStringList> linhasCadastroCliente(qv::db::Connection &c, qint64 cliente, bool comNome)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(
        tr,
        QStringLiteral("SELECT NOME_CLI, END_CLI, BAIRRO_CLI, CIDADE_CLI, ESTADO_CLI, FONE1_CLI, FONE2_CLI, FONE3_CLI, "
                       "CPFCNPJ_CLI, RG_INSC_CLI, DATANASC_CLI FROM CLIENTES WHERE COD_CLI = :C"),
        {{QStringLiteral("C"), cliente}});
    if (!r)
        return std::nullopt;
    const auto v = [&r](const char *c) { return r->value(QString::fromLatin1(c)).toString(); };
    QStringList l;
    if (comNome)
        l << QStringLiteral("NOME: ") + v("NOME_CLI");
    l << QStringLiteral("ENDEREÇO: ") + v("END_CLI") << QStringLiteral("BAIRRO: ") + v("BAIRRO_CLI")
      << QStringLiteral("CIDADE: ") + v("CIDADE_CLI") << QStringLiteral("ESTADO: ") + v("ESTADO_CLI")
      << QStringLiteral("FONE 1: ") + v("FONE1_CLI") + QStringLiteral("   FONE 2: ") + v("FONE2_CLI")
             + QStringLiteral("   FONE 3: ") + v("FONE3_CLI")
      << QStringLiteral("CPF/CNPJ: ") + v("CPFCNPJ_CLI") + QStringLiteral("   RG/IE: ") + v("RG_INSC_CLI")
             + QStringLiteral("   DATA NASC: ") + qv::formatDate(r->value(QStringLiteral("DATANASC_CLI")).toDate());
    return l;
}

TotaisSelecao totaisSelecionados(const qv::db::ClientDataset &lista, const QList<int> &linhas)
{
    TotaisSelecao t;
    if (!lista.isOpen())
        return t;
    const int iv = lista.fieldIndex(QStringLiteral("VLR_REC")), ij = lista.fieldIndex(QStringLiteral("JUROS_REC")),
              id = lista.fieldIndex(QStringLiteral("DESC_REC")), it = lista.fieldIndex(QStringLiteral("TOTAL_REC"));
    for (const int r : linhas)
        if (r >= 0 && r < lista.recordCount())
            t.somar(dec(lista.valueAt(r, iv)), dec(lista.valueAt(r, ij)), dec(lista.valueAt(r, id)),
                    dec(lista.valueAt(r, it)));
    return t;
}

std::optional<MediaAtraso> mediaAtraso(const qv::db::ClientDataset &lista)
{
    const int n = lista.isOpen() ? lista.recordCount() : 0;
    if (n <= 0)
        return std::nullopt;
    const int ia = lista.fieldIndex(QStringLiteral("ATRASO"));
    qint64 todos = 0, ultimos = 0;
    for (int r = 0; r < n; ++r) {
        const qint64 a = ia < 0 ? 0 : lista.valueAt(r, ia).toLongLong();
        todos += a;
        if (r >= n - 3)
            ultimos += a;
    }
    return MediaAtraso{(qv::Decimal(todos) / qv::Decimal(n)).roundedHalfEven(2),
                       (qv::Decimal(ultimos) / qv::Decimal(3)).roundedHalfEven(2)};
}

QString mensagemMediaAtraso(const MediaAtraso &m)
{
    return QStringLiteral("****** MÉDIA DE ATRASOS NOS PAGAMENTOS ******\r\rAtraso Médio: ") + curto(m.media)
           + QStringLiteral(" dias\r\rÚltimos 3 Meses: ") + curto(m.ultimos3) + QStringLiteral(" dias");
}

} // namespace qv::finance::receivables
