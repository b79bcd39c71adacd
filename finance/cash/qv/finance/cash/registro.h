#pragma once
// The cash book's factory for the main window's registry.
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::finance::cash {

// "TForm_caixa": "C A I X A (F3)", F3 and the toolbar's "Caixa".
void registrarJanelasCaixa(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::finance::cash
