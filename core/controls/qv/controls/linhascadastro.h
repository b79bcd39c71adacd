#pragma once
// The rows every register window is built of: the field rows (each control under its
// caption in a grid), the button row at its foot (named buttons that Enter does not press,
// the |< < > >| navigation) and the register keys (F1 help, F4 new, F5 save, F2/Esc close).
//
//   GradeCampos g{this, grade};
//   g.edit(DBEdit2, "DBEdit2", 60, {0, 1, 5, "NOME"});
//
//   LinhaBotoes linha(this, principal);
//   linha.navegacao(BTN_PRIMEIRO, BTN_ANTERIOR, BTN_PROXIMO, BTN_ULTIMO, "BTN_",
//                   [this](Navegacao n) { mover(m_reg.cds(), n); });
//   linha.espaco();
//   linha.botao(btn_novo, "&NOVO", "btn_novo", this, &TForm_x::btn_novoClick);

#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <functional>

class QBoxLayout;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QWidget;

namespace qv::controls {

// Where a control stands in a register's grid: row, column, how many columns wide, and the
// caption above it (UTF-8).
struct Lugar
{
    int linha;
    int coluna;
    int largura;
    const char *rotulo;
};

// Builds a register's grid: each control under its caption.
struct GradeCampos
{
    QWidget *dono;
    QGridLayout *grade;
    // A line edit named `nome` (its longest text `max`, none when 0).
    QLineEdit *edit(QLineEdit *&e, const char *nome, int max) const;
    QLineEdit *edit(QLineEdit *&e, const char *nome, int max, const Lugar &l) const;
    // A combo box named `nome` with `itens` and nothing chosen; an editable one adds no item.
    QComboBox *combo(QComboBox *&c, const char *nome, const QStringList &itens, bool editavel) const;
    QComboBox *combo(QComboBox *&c, const char *nome, const QStringList &itens, bool editavel, const Lugar &l) const;
    // Puts `w` under its caption at row `linha`, column `coluna`, `largura` columns wide.
    void lugar(int linha, int coluna, int largura, const QString &rotulo, QWidget *w) const;
    void lugar(const Lugar &l, QWidget *w) const
    {
        lugar(l.linha, l.coluna, l.largura, QString::fromUtf8(l.rotulo), w);
    }
};

enum class Navegacao { Primeiro, Anterior, Proximo, Ultimo };

// Moves a dataset (anything with first/prior/next/last) as a navigation button asks.
template <class Dataset>
void mover(Dataset &d, Navegacao n)
{
    switch (n) {
    case Navegacao::Primeiro: d.first(); break;
    case Navegacao::Anterior: d.prior(); break;
    case Navegacao::Proximo: d.next(); break;
    case Navegacao::Ultimo: d.last(); break;
    }
}

// The button row at the foot of a register window, laid in `destino` (when given).
class LinhaBotoes
{
public:
    LinhaBotoes(QWidget *dono, QBoxLayout *destino);

    QHBoxLayout *layout() const { return m_linha; }
    void espaco();
    void adicionar(QWidget *w, int fator = 0);

    // A button named `nome` that Enter does not press.
    QPushButton *botao(QPushButton *&b, const QString &texto, const char *nome);
    QPushButton *botao(const QString &texto, const char *nome)
    {
        QPushButton *b = nullptr;
        return botao(b, texto, nome);
    }
    // The same, its click going to `f` (a slot of `alvo` or a function).
    template <class Alvo, class Funcao>
    QPushButton *botao(QPushButton *&b, const QString &texto, const char *nome, Alvo *alvo, Funcao f)
    {
        QObject::connect(botao(b, texto, nome), &QPushButton::clicked, alvo, f);
        return b;
    }
    template <class Alvo, class Funcao>
    QPushButton *botao(const QString &texto, const char *nome, Alvo *alvo, Funcao f)
    {
        QPushButton *b = nullptr;
        return botao(b, texto, nome, alvo, f);
    }

    // The |< < > >| buttons, named prefixo + PRIMEIRO, ANTERIOR, PROXIMO and ULTIMO.
    void navegacao(QPushButton *&primeiro, QPushButton *&anterior, QPushButton *&proximo, QPushButton *&ultimo,
                   const char *prefixo, const std::function<void(Navegacao)> &mover);

private:
    QWidget *m_dono;
    QHBoxLayout *m_linha;
};

// What the register keys do; a key whose action is empty is taken and does nothing, and so
// are F4 and F5 where the window does not edit (a report panel).
struct TeclasCadastro
{
    std::function<void()> ajuda;  // F1
    std::function<void()> novo;   // F4
    std::function<void()> salvar; // F5
    std::function<void()> fechar; // F2, Esc
    bool edita = true;
};

// Runs the register key `tecla`; false when it is not one of them.
bool teclaCadastro(int tecla, const TeclasCadastro &t);

} // namespace qv::controls
