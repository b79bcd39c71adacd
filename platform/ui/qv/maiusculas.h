#pragma once
// Capitals as the operator types them.
//
// Every field that turns typed letters into capitals goes through these, so accented
// letters become capitals too: "são joão" is shown and stored "SÃO JOÃO".
#include <QString>

class QLineEdit;

namespace qv::ui {

// The text in capitals, accented letters included ("ação" -> "AÇÃO"); other characters
// stay as they are.
QString maiusculas(const QString &texto);

// Makes the edit turn what is typed or pasted into capitals at once, keeping the cursor
// where it was. Returns the edit for chaining.
QLineEdit *tornarMaiusculas(QLineEdit *edit);

} // namespace qv::ui
