#pragma once
// The supplier window's factory for the main window's registry.
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::stock::suppliers {

// "TForm_fornecedor": "FORNECEDORES" (and the search window's "NOVO..." for suppliers) opens
// the supplier register, "Cadastrar Técnicos" the technicians panel.
void registrarJanelasFornecedores(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::stock::suppliers
