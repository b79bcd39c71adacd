#pragma once
// Registers TForm_trib ("TRIBUTAÇÃO") and puts the output-tax page, F11's default taxes and
// the tax-burden update after a save into the product register.
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::stock::tax {

void registrarJanelasTributos(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::stock::tax
