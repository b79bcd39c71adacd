#pragma once
// The key filter of the stock windows' amount, quantity and rate fields: only digits and
// the comma are typed in. A "." (the thousands mark of pt-BR) is swallowed, so "1.500"
// typed is 1500 and never 1,5. Backspace, Delete, Tab, Enter, the cursor keys and Ctrl
// shortcuts (paste) go through; pasted text is left to the field's validator. Amounts the
// window itself writes ("1.500,00") stay editable.
class QLineEdit;

namespace qv::stock {

// Installs the filter on the edit (the filter belongs to the edit). Returns the edit.
QLineEdit *somenteDigitosEVirgula(QLineEdit *edit);

} // namespace qv::stock
