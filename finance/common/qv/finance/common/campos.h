#pragma once
// The small pieces the finance windows build their forms from: captions, text, number and
// date fields, buttons, lists and grids set up the same way, the busy cursor, the field
// colours, and the main window above a window (for its search, print and company label).
#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace qv::mainwindow { class TForm1; }

namespace qv::finance {

// The busy cursor for the lifetime of the object.
class CursorEspera
{
public:
    CursorEspera();
    ~CursorEspera();
    CursorEspera(const CursorEspera &) = delete;
    CursorEspera &operator=(const CursorEspera &) = delete;
};

QLabel *rotulo(const QString &texto, QWidget *pai, bool negrito = true);
QLineEdit *campo(const QString &nome, QWidget *pai, int max = 0);
// Digits only, at most `digitos` of them (codes, order numbers, years).
QLineEdit *campoNumero(const QString &nome, QWidget *pai, int digitos);
// A date typed dd/mm/aaaa, wide enough for the whole date; empty allowed.
QLineEdit *campoData(const QString &nome, QWidget *pai);
// An amount in reais with two decimals, typed the one pt-BR way.
QLineEdit *campoValor(const QString &nome, QWidget *pai);
QPushButton *botao(const QString &texto, const QString &nome, QWidget *pai);
QComboBox *lista(const QString &nome, QWidget *pai, const QStringList &itens = {}, bool editavel = false);
// A read-only grid of whole rows with its popup on the right button and clickable titles.
QTableView *grade(const QString &nome, QWidget *pai, bool variasLinhas = false);

// The date typed in a field; a null date when it is empty or not a date.
QDate lerData(const QLineEdit *e);
// The field's (or list's) background.
void pintar(QWidget *w, const QColor &cor);

// The main window a window was opened from; null in tests and small programs.
qv::mainwindow::TForm1 *janelaPrincipal(QWidget *w);

} // namespace qv::finance
