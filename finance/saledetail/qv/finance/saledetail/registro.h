#pragma once
// Registers TForm_DetFinanc (see detalhefinanceiro.h for what its openers hand over).
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::finance::saledetail {

void registrarJanelasDetalheFinanceiro(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::finance::saledetail
