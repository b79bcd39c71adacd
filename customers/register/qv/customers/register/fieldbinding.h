#pragma once
// Edits bound to the fields of a client dataset, as the register windows use them: the
// current record is shown in the edits; typing into one puts the dataset in edit state
// (its afterEdit hook runs, so the window's buttons switch) and writes the value.
//
//   VinculoCampos v(dm.CDS_FUNCIONARIO, this);
//   v.texto(DBEdit2, "NOME_VDD", Maiusculas::Sim);
//   v.data(DBDateEdit1, "DATANAS_VDD");
//   v.numero(DBEdit7, "COMIS_AV_VDD");
//   v.lista(DBComboBox1, "ESTADO_VDD");
//
// Dates and numbers are written when their text is complete and valid; pendentes()
// names an edit whose text is neither valid nor empty (the save refuses it).
#include "qv/controls/linhascadastro.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace qv::db { class ClientDataset; }

namespace qv::customers {

enum class Maiusculas { Nao, Sim };

inline const QString kEmailInvalido = QStringLiteral("Esse e-mail está inválido!");
inline const QString kDataInvalida = QStringLiteral("Data inválida. Informe o dia, o mês e o ano (dd/mm/aaaa).");
inline const QString kValorInvalido = QStringLiteral("Valor inválido. Informe um número como 1.234,56.");

// The e-mail rule of the registers: a non-empty text needs "@" and ".".
bool emailAceito(const QString &texto);
// Gives the focus back to `w` once the message that refused its value is closed.
void voltarFoco(QWidget *w);

// Builds a register's grid: each control under its caption (the builder every register
// window shares).
using GradeCampos = qv::controls::GradeCampos;

// Drops every typed character that is not in `permitidos` (backspace, Tab, Enter and the
// editing keys pass). Owned by the edit.
void filtrarTeclas(QWidget *edit, const QString &permitidos);
inline const QString kDigitosEVirgula = QStringLiteral("0123456789,");

class VinculoCampos : public QObject
{
    Q_OBJECT
public:
    VinculoCampos(qv::db::ClientDataset &cds, QObject *parent = nullptr);

    void texto(QLineEdit *e, const QString &campo, Maiusculas m = Maiusculas::Nao);
    void data(QLineEdit *e, const QString &campo);                  // dd/mm/aaaa
    void numero(QLineEdit *e, const QString &campo, int casas = 2);  // "#,##0.00"
    void inteiro(QLineEdit *e, const QString &campo, const QString &mascara = QString()); // "#00000"
    void lista(QComboBox *c, const QString &campo, Maiusculas m = Maiusculas::Nao);
    void memo(QPlainTextEdit *m, const QString &campo);

    // How a text field is shown while its edit has no focus (the CPF with its points).
    void exibicao(QLineEdit *e, std::function<QString(const QString &)> fn);

    // Shows the current record (empty edits when the dataset is closed or empty).
    void carregar();
    void carregar(QWidget *w);
    // Writes the edit's text now (dates and numbers: only when valid). False when the
    // text is neither valid nor empty.
    bool gravar(QWidget *w);
    // The first edit whose text is not valid, or null.
    QWidget *pendente();
    // Leaving a field: writes it; a value that is not valid is refused with `mensagem`
    // (focus back to the field). False when refused.
    bool sair(QWidget *w, const QString &mensagem, QWidget *janela);
    // Leaving the CPF/CNPJ field: empty or the mask's blanks pass; a number whose check
    // digits fail gives "CPF inválido"/"CNPJ inválido" and the focus back; a valid one is
    // stored as digits and shown with its points.
    bool sairDoDocumento(QLineEdit *e, QWidget *janela);
    // Leaving an e-mail field: kEmailInvalido and the focus back when the rule fails.
    static bool sairDoEmail(QLineEdit *e, QWidget *janela);
    // Puts the dataset into edit state when it is not (typing does this itself).
    bool garantirEdicao();
    QString campo(QWidget *w) const;
    bool carregando() const { return m_carregando > 0; }

signals:
    void editado(QWidget *w);    // the operator changed the edit's value

private:
    enum class Tipo { Texto, Data, Numero, Inteiro, Lista, Memo };
    struct Ligacao
    {
        QPointer<QWidget> w;
        QString campo;
        Tipo tipo;
        int casas = 2;
        QString mascara;
        Maiusculas maiusc = Maiusculas::Nao;
        std::function<QString(const QString &)> exibir;
    };
    void ligar(Ligacao l);
    void usuarioEditou(QWidget *w);
    QString textoDe(const Ligacao &l) const;
    QString textoDoValor(const Ligacao &l) const;
    bool valido(const Ligacao &l, QVariant *valor) const;
    Ligacao *achar(QWidget *w);
    bool eventFilter(QObject *o, QEvent *e) override;

    qv::db::ClientDataset &m_cds;
    std::vector<Ligacao> m_ligacoes;
    int m_carregando = 0;
    int m_gravando = 0;
};

} // namespace qv::customers
