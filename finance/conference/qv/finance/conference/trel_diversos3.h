#pragma once
// TRel_diversos3: a container of printed layouts that several windows fill. Layouts only:
// each builder takes the rows to print and the captions the caller fills; the caller sets
// the report printer (TForm1.ImpRelatorio) and hands the layout to the main window's print
// dialog with its title.
//
//   auto r = TRel_diversos3::QRP_CONFERENCIA_PAG(conf.baixasPagar(), empresa, qv::formatMoney(total));
//   r->setPrinterName(estado.NomeImpRelatorio);
//   form1->AbrirImpressao(std::move(r), TRel_diversos3::kTituloConferencia);
//
// A4 portrait, company logo, company caption, "Emissão:" with the date. The rows are copied
// from the dataset as they are read: a dataset read in packets is read to its end first by
// the caller.
#include "qv/report/report.h"

#include <memory>

namespace qv::db { class ClientDataset; }

namespace qv::finance::TRel_diversos3 {

inline const QString kTituloConferencia = QStringLiteral("Relatório de Conferência");
inline const QString kTituloInativos = QStringLiteral("Relatório de Clientes Inativos");

// "RELATÓRIO DE CONFERÊNCIA DE BAIXAS DE CLIENTES": the rows of CDS_CONF_BAIXAREC, the company
// caption (QRL_EMPRESAREC) and the period's total already formatted (QRL_TOTALREC).
std::unique_ptr<qv::report::Report> QRP_CONFERENCIA_REC(const qv::db::ClientDataset &baixas, const QString &empresa,
                                                        const QString &total);

// "RELATÓRIO DE CONFERÊNCIA DE BAIXAS DE FORNECEDORES": the rows of CDS_CONF_BAIXAPAG, the
// company caption (QRL_EMPRESAPAG) and the total (QRL_TOTALPAG); each page's footer carries the
// sum of TOTAL_PAG of that page's rows (QRE_TOTALPAGINA).
std::unique_ptr<qv::report::Report> QRP_CONFERENCIA_PAG(const qv::db::ClientDataset &baixas, const QString &empresa,
                                                        const QString &total);

// "RELATÓRIO DE CLIENTES INATIVOS": the rows of the customer register's CDS_INATIVO (COD_CLI,
// NOME_CLI, DATACAD_CLI, END_CLI, COMPL_CLI, BAIRRO_CLI, CIDADE_CLI, ESTADO_CLI), the company
// caption (QRL_EMPRESA_LISTA_INATIVO), the legal name (QRL_RAZAO_LISTA_INATIVO) and the count
// (QRL_TOTAL_INATIVO).
std::unique_ptr<qv::report::Report> QRP_REL_INATIVO(const qv::db::ClientDataset &inativos, const QString &empresa,
                                                    const QString &razao, const QString &total);

} // namespace qv::finance::TRel_diversos3
