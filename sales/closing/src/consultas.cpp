#include "qv/sales/closing/consultas.h"

#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/mainwindow/estado.h"

namespace qv::sales::closing {

namespace {

qv::Decimal dec(const QVariant &v) { return qv::db::toDecimal(v); }

QString txt(const qv::db::Query &q, const char *col) { return q.value(QString::fromLatin1(col)).toString().trimmed(); }

} // namespace

std::optional<ClienteFechamento> lerCliente(qv::db::Connection &c, qint64 codigo)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, QStringLiteral(
        "SELECT NOME_CLI, END_CLI, CPFCNPJ_CLI, RG_INSC_CLI, COMPL_CLI, BAIRRO_CLI, CIDADE_CLI, ESTADO_CLI, "
        "FONE1_CLI, FONE2_CLI, SALDO_CRED, ATIVO_CLI, LIMITECRED_CLI, VENC_ROT_CLI, NUM_CLI "
        "FROM CLIENTES WHERE COD_CLI = :COD"));
    q.bind(QStringLiteral("COD"), codigo);
    if (!q.next())
        return std::nullopt;
    ClienteFechamento r;
    r.NOME_CLI = txt(q, "NOME_CLI");
    r.END_CLI = txt(q, "END_CLI");
    r.CPFCNPJ_CLI = txt(q, "CPFCNPJ_CLI");
    r.RG_INSC_CLI = txt(q, "RG_INSC_CLI");
    r.COMPL_CLI = txt(q, "COMPL_CLI");
    r.BAIRRO_CLI = txt(q, "BAIRRO_CLI");
    r.CIDADE_CLI = txt(q, "CIDADE_CLI");
    r.ESTADO_CLI = txt(q, "ESTADO_CLI");
    r.FONE1_CLI = txt(q, "FONE1_CLI");
    r.FONE2_CLI = txt(q, "FONE2_CLI");
    r.VENC_ROT_CLI = txt(q, "VENC_ROT_CLI");
    r.NUM_CLI = txt(q, "NUM_CLI");
    r.ATIVO_CLI = txt(q, "ATIVO_CLI");
    r.SALDO_CRED = dec(q.value(QStringLiteral("SALDO_CRED")));
    r.LIMITECRED_CLI = dec(q.value(QStringLiteral("LIMITECRED_CLI")));
    return r;
}

std::optional<VendedorFechamento> lerVendedor(qv::db::Connection &c, qint64 codigo)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, QStringLiteral(
        "SELECT NOME_VDD, LIMIT_DESC_VDD, COMIS_AV_VDD, COMIS_AP_VDD, COMISAT_AV_VDD, COMISAT_AP_VDD "
        "FROM FUNCIONARIO WHERE AUTCOD_VDD = :COD"));
    q.bind(QStringLiteral("COD"), codigo);
    if (!q.next())
        return std::nullopt;
    VendedorFechamento v;
    v.NOME_VDD = txt(q, "NOME_VDD");
    v.LIMIT_DESC_VDD = dec(q.value(QStringLiteral("LIMIT_DESC_VDD")));
    v.COMIS_AV_VDD = dec(q.value(QStringLiteral("COMIS_AV_VDD")));
    v.COMIS_AP_VDD = dec(q.value(QStringLiteral("COMIS_AP_VDD")));
    v.COMISAT_AV_VDD = dec(q.value(QStringLiteral("COMISAT_AV_VDD")));
    v.COMISAT_AP_VDD = dec(q.value(QStringLiteral("COMISAT_AP_VDD")));
    return v;
}

void linhasDoComprovante(const ClienteFechamento &cli, qv::mainwindow::EstadoForm1 &estado)
{
    estado.CliEndereco = cli.END_CLI + QStringLiteral(", ") + cli.NUM_CLI + QStringLiteral(" - ") + cli.COMPL_CLI;
    estado.CliBairro = QStringLiteral("BAIRRO: ") + cli.BAIRRO_CLI;
    estado.CliCidade = QStringLiteral("CIDADE: ") + cli.CIDADE_CLI + QStringLiteral("-") + cli.ESTADO_CLI;
    estado.CliContato = QStringLiteral("CONTATO: ") + cli.FONE1_CLI + QStringLiteral(" - ") + cli.FONE2_CLI;
}

} // namespace qv::sales::closing
