#pragma once
// The plain label of the windows' forms, in bold where it names a total or a section.
#include <QString>

class QLabel;
class QWidget;

namespace qv::ui {

QLabel *rotulo(const QString &texto, QWidget *pai, bool negrito = false);

} // namespace qv::ui
