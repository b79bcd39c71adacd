#pragma once
// Registers the customer history and the instalment detail dialog in the window registry.
//
// "TForm_histcli": the menu's "Histórico do Cliente" opens it empty; the customer
// register's "&HISTÓRICO" (comando "BTN_HISTClick") hands over extras {COD_CLI, NOME_CLI}
// and the window runs "Consultar" at once.
//
// "TForm_Extra_infor", one use per opening, chosen by ContextoJanela::comando:
//   "Mostrar_compra"  extras {origem ("Lancamentos", "Geral", "Hist_pago", "Hist_receber",
//                     "Baixa_rec"), CODVENDA_REC, STATUS_ROT, LANC_REC, and the customer
//                     code as CODCLI (or E_CODCLIENTE, ED_CODCLI, Edit1, CODCLI_REC)}:
//                     the products of the sale behind the instalment;
//   "Comentario"      extras {origem ("HISTÓRICO", "CONTAS_RECEBER"), aba (the caller's tab:
//                     "PAGOS", "A RECEBER", "Lançamentos a Receber", "Movimento geral"),
//                     LANC_REC, CM, NOME_CLI, N_PARC, VENC_REC (date), VLR_REC, and
//                     "recarregar": a QObject whose slot or invokable
//                     recarregarComentario(qint64 lancRec) reads the caller's list again
//                     and returns to that row}: the comment panel; "Gravar" writes RECEBER.CM;
//   "InfoCliente" or "PANEL_INFCLIENTE"  extras {linhas (QStringList)}: the customer panel;
//   "CompraEmpresa"   extras {CODFOR_COM (supplier), N_NF_COM (invoice number; N_DOC_PAG
//                     is taken too)}: the products of the purchase behind a payable.
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::customers::history {

void registrarJanelasHistorico(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::customers::history
