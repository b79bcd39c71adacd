#pragma once
// Printed outputs of the customer register: the customer card TRel_fichacli ("FICHA DO
// CLIENTE", one customer) and the list of inactive customers QRP_REL_INATIVO ("RELATÓRIO
// DE CLIENTES INATIVOS"), a layout of the container TRel_diversos3. Layouts only: the
// caller fills them, sets the printer and hands them to the main window's print dialog.
#include "qv/finance/conference/trel_diversos3.h"
#include "qv/report/report.h"

#include <QVariantMap>
#include <memory>

namespace qv::db { class ClientDataset; }

namespace qv::customers {

// The card of the customer `linha` (the columns of CLIENTES by name). `empresa` is the
// caption of the main window's company label (QRL_EMPRESACLI).
std::unique_ptr<qv::report::Report> TRel_fichacli(const QVariantMap &linha, const QString &empresa);

// "FÍSICA" for "F", "JURÍDICA" for "J", a blank otherwise.
QString tipoPessoaImpresso(const QString &tipo);

// The list of the rows of `inativos` (COD_CLI, NOME_CLI, DATACAD_CLI, END_CLI, COMPL_CLI,
// BAIRRO_CLI, CIDADE_CLI, ESTADO_CLI) with the company caption (QRL_EMPRESA_LISTA_INATIVO),
// the legal name (QRL_RAZAO_LISTA_INATIVO) and the total (QRL_TOTAL_INATIVO).
using qv::finance::TRel_diversos3::QRP_REL_INATIVO;

} // namespace qv::customers
