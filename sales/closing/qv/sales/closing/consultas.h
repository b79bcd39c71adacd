#pragma once
// The customer and seller look-ups of the sale-closing window, read by their code (a
// parameter), and the customer's lines for the receipts.
#include "qv/decimal.h"

#include <QString>
#include <optional>

namespace qv::db { class Connection; }
namespace qv::mainwindow { struct EstadoForm1; }

namespace qv::sales::closing {

struct ClienteFechamento
{
    QString NOME_CLI, END_CLI, CPFCNPJ_CLI, RG_INSC_CLI, COMPL_CLI, BAIRRO_CLI, CIDADE_CLI, ESTADO_CLI;
    QString FONE1_CLI, FONE2_CLI, VENC_ROT_CLI, NUM_CLI, ATIVO_CLI;
    qv::Decimal SALDO_CRED, LIMITECRED_CLI;

    bool inativo() const { return ATIVO_CLI.trimmed().compare(QLatin1String("N"), Qt::CaseInsensitive) == 0; }
    bool documentacaoIncompleta() const { return CPFCNPJ_CLI.trimmed().isEmpty() || RG_INSC_CLI.trimmed().isEmpty(); }
    bool semLimite() const { return LIMITECRED_CLI <= qv::Decimal(); }
};

struct VendedorFechamento
{
    QString NOME_VDD;
    qv::Decimal LIMIT_DESC_VDD, COMIS_AV_VDD, COMIS_AP_VDD, COMISAT_AV_VDD, COMISAT_AP_VDD;
};

// Nothing when there is no such customer / seller. Database errors throw qv::db::Error.
std::optional<ClienteFechamento> lerCliente(qv::db::Connection &c, qint64 codigo);
std::optional<VendedorFechamento> lerVendedor(qv::db::Connection &c, qint64 codigo);

// CliEndereco, CliBairro, CliCidade and CliContato of the main window's state.
void linhasDoComprovante(const ClienteFechamento &cli, qv::mainwindow::EstadoForm1 &estado);

} // namespace qv::sales::closing
