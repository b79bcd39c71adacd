#include "qv/sales/presales/outrassaidas.h"

#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"

namespace qv::sales::presales {

namespace {

const QString kColunasRelatorio = QStringLiteral(
    "SELECT C.NOME_CLI, VD.CODPROD_VD, VD.DATA_VD, VD.COD_VD, V.DATA_VEN, P.NOME_PROD, "
    "COALESCE(P.CUSTF_PROD, 0) AS CUSTF_PROD, VD.QT_VD, VD.VLR_VD, VD.TOTAL_VD, "
    "VD.QT_VD * COALESCE(P.CUSTF_PROD, 0) AS TOTAL_CUSTOFINAL "
    "FROM VENDAS_DET VD JOIN PRODUTOS P ON P.COD_PROD = VD.CODPROD_VD "
    "JOIN VENDAS V ON V.AUTOCOD_VEN = VD.COD_VD LEFT JOIN CLIENTES C ON C.COD_CLI = V.CODCLI_VEN ");

void abrir(qv::db::ClientDataset &lista, qv::db::Connection &c, const QString &sql, const QVariantMap &p)
{
    lista.close();
    lista.setPacketRecords(-1);
    lista.setCommandText(sql);
    lista.setParams(p);
    lista.open(c);
}

} // namespace

DadosDestino lerDestino(qv::db::Connection &c, int codigo)
{
    DadosDestino d;
    d.codigo = codigo;
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto row = qv::db::selectRow(tr, QStringLiteral(
        "SELECT NOME_CLI, ATIVO_CLI, END_CLI, BAIRRO_CLI, CIDADE_CLI, ESTADO_CLI, CPFCNPJ_CLI FROM CLIENTES "
        "WHERE COD_CLI = :C"), {{QStringLiteral("C"), codigo}});
    tr.commit();
    if (!row)
        return d;
    auto t = [&](const char *f) { return row->value(QString::fromLatin1(f)).toString().trimmed(); };
    if (t("ATIVO_CLI").compare(QLatin1String("N"), Qt::CaseInsensitive) == 0) {
        d.situacao = DadosDestino::Situacao::Inativo;
        return d;
    }
    d.situacao = DadosDestino::Situacao::Encontrado;
    d.nome = t("NOME_CLI");
    d.cpfCnpj = t("CPFCNPJ_CLI");
    d.endereco = t("END_CLI");
    d.bairro = t("BAIRRO_CLI");
    d.cidade = t("CIDADE_CLI");
    d.uf = t("ESTADO_CLI");
    return d;
}

void abrirSaidas(qv::db::ClientDataset &lista, qv::db::Connection &c, TipoSaida tipo, const QDate &de, const QDate &ate)
{
    abrir(lista, c, QStringLiteral(
        "SELECT V.AUTOCOD_VEN, V.N_PED_VEN, V.DATA_VEN, V.HORA_VEN, V.CODCLI_VEN, V.VLR_TOTAL_VEN, C.NOME_CLI "
        "FROM VENDAS V JOIN CLIENTES C ON V.CODCLI_VEN = C.COD_CLI "
        "WHERE V.MEIO_PAGTO_VEN = :M AND V.DATA_VEN BETWEEN :D1 AND :D2 ORDER BY V.DATA_VEN, V.AUTOCOD_VEN"),
        {{QStringLiteral("M"), meioDe(tipo)}, {QStringLiteral("D1"), de}, {QStringLiteral("D2"), ate}});
}

void abrirProdutosSaida(qv::db::ClientDataset &lista, qv::db::Connection &c, int autocodVen)
{
    abrir(lista, c, QStringLiteral(
        "SELECT VD.CODPROD_VD, P.NOME_PROD, COALESCE(P.CUSTF_PROD, 0) AS CUSTF_PROD, VD.QT_VD, VD.VLR_VD, VD.TOTAL_VD, "
        "VD.QT_VD * COALESCE(P.CUSTF_PROD, 0) AS TOTAL_CUSTOFINAL FROM VENDAS_DET VD JOIN PRODUTOS P "
        "ON VD.CODPROD_VD = P.COD_PROD WHERE VD.COD_VD = :AUTOCOD_VEN ORDER BY VD.AUTOCOD_VD"),
        {{QStringLiteral("AUTOCOD_VEN"), autocodVen}});
}

QString tituloExportacao(TipoSaida tipo, const QDate &de, const QDate &ate)
{
    return (tipo == TipoSaida::Transferencia ? QStringLiteral("Transferências para Filiais - Período: ")
                                             : QStringLiteral("Devoluções de Mercadorias - Período: "))
           + qv::formatDate(de) + QStringLiteral(" e ") + qv::formatDate(ate);
}

void abrirLinhasRelatorio(qv::db::ClientDataset &lista, qv::db::Connection &c, int autocodVen)
{
    abrir(lista, c, kColunasRelatorio + QStringLiteral("WHERE VD.COD_VD = :A ORDER BY VD.AUTOCOD_VD"),
          {{QStringLiteral("A"), autocodVen}});
}

void abrirLinhasRelatorioPeriodo(qv::db::ClientDataset &lista, qv::db::Connection &c, const QDate &de, const QDate &ate)
{
    abrir(lista, c, kColunasRelatorio + QStringLiteral(
        "WHERE V.MEIO_PAGTO_VEN = 'TRANSF' AND V.DATA_VEN BETWEEN :D1 AND :D2 "
        "ORDER BY V.DATA_VEN, VD.COD_VD, VD.AUTOCOD_VD"),
          {{QStringLiteral("D1"), de}, {QStringLiteral("D2"), ate}});
}

} // namespace qv::sales::presales
