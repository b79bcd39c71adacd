#pragma once
// The windows of the customer and employee registers in the main window's registry:
// "TForm_cliente" (commands CLIENTE1Click, ConsultaClientesInativos1Click,
// Btn_exportarClick, CODCLI_GERALExit; LucrosemVendas1Click with the sales side's
// gross-profit panel, "Panel_lucro" of the registry) and "TForm_funcionario"
// (FUNCIONARIOS1Click).
namespace qv::mainwindow { class RegistroJanelas; struct ContextoJanela; }

namespace qv::customers {

class TForm_cliente;

void registrarJanelasCadastro(qv::mainwindow::RegistroJanelas &r);

// The run's customer register for this data module and state (created on first use,
// kept until its parent, the main window, goes).
TForm_cliente &formCliente(qv::mainwindow::ContextoJanela &c);

} // namespace qv::customers
