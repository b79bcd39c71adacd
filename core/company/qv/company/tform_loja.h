#pragma once
// TForm_loja: "QUORVEL - CADASTRO DA EMPRESA", the shop's own record. The window only
// shows and collects; CadastroEmpresa opens, checks and saves.
//
//   qv::company::TForm_loja w(dm.CDS_LOJA, dm.CONEX, ctx, mainWindow);
//   w.exec();
#include "qv/company/empresa.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qv::company {

class TForm_loja : public QDialog
{
    Q_OBJECT
public:
    TForm_loja(qv::db::ClientDataset &cds, qv::db::Connection &conexao, ContextoEmpresa ctx = {},
               QWidget *parent = nullptr);
    ~TForm_loja() override;

    CadastroEmpresa &logica() { return m_logica; }
    // The box of a column of EMPRESA (NOME_FANT_EMP ...); null for columns without one.
    QLineEdit *caixa(const QString &coluna) const { return m_caixas.value(coluna); }
    QVariantMap valoresTela() const;

    void alterar();   // "&ALTERAR"
    bool salvar();    // "&SALVAR"
    void cancelar();  // "&CANCELAR"
    // The CPF/CNPJ box was left: checks it (a message and the focus back when invalid).
    bool documentoSaiu();
    // A commission or the interest-rate box was left: a text that is not a number is
    // refused with a message and the box keeps the focus.
    bool numeroSaiu(QLineEdit *e);

    QComboBox *CMB_UF = nullptr;         // the state list
    QComboBox *CMB_REGIME = nullptr;     // REG_EMP
    QRadioButton *RB_SIMPLES = nullptr;  // "Juros Simples"
    QRadioButton *RB_COMPOSTO = nullptr; // "Juros Composto"
    QCheckBox *CHK_OS = nullptr;         // USAR_OS
    QPushButton *btn_novo = nullptr;     // "&ALTERAR"
    QPushButton *BTN_SALVAR = nullptr;   // "&SALVAR"
    QPushButton *BTN_CANCELAR = nullptr; // "&CANCELAR"
    QPushButton *BTN_AJUDA = nullptr;    // "&Ajuda"

    void done(int r) override;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void montar();
    void carregar();
    void ativaBtn(bool editando);

    CadastroEmpresa m_logica;
    QHash<QString, QLineEdit *> m_caixas;
    QList<QWidget *> m_ordem;
};

// The name the main menu uses for this window in some places.
using TForm_empresa = TForm_loja;

} // namespace qv::company
