#pragma once
// Qt's own texts in Portuguese (Brazil): the buttons of standard dialogs, file dialogs,
// input boxes, context menus of edit boxes. Every program of the suite calls this once
// after creating its application object.
class QCoreApplication;

namespace qv::ui {

// Installs Qt's pt_BR translations (Debian package qt6-translations-l10n) and makes
// pt_BR the default locale. False when the translation files are not installed; the
// program then runs with Qt's English texts.
bool carregarTraducoesQt(QCoreApplication &app);

} // namespace qv::ui
