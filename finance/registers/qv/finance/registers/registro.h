#pragma once
// The finance registers' factories for the main window's registry.
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::finance::registers {

// "TFORM_CART_BANCO" (BANCOS, CARTÕES, CIDADES), "TForm_contaboleto" (CONTA BOLETO) and
// "TForm_Mov_PIX" (PIX/TRANSFERÊNCIAS, Movimentação de PIX...).
void registrarJanelasCadastros(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::finance::registers
