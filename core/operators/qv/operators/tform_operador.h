#pragma once
// TForm_operador: the operators register. Level 1 only from the menu; the login window
// opens it by itself on a database without operators.
#include "qv/operators/operatorregister.h"

#include <QDialog>
#include <QMap>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qv::operators {

class TForm_operador : public QDialog
{
    Q_OBJECT
public:
    TForm_operador(qv::datamodule::TDM &dm, OperatorSession *session, int cfgMon, QWidget *parent = nullptr);
    ~TForm_operador() override;

    OperatorRegister &registro() { return m_reg; }
    bool SenhaAlterada = false;
    // The help file ("&Ajuda" and F1); the opener sets it to the main window's help.
    std::function<void()> abrirAjuda;
    // The help of a register whose opener set none (the login window opens it at the
    // first start, before the main window exists); the program sets it at start.
    static void definirAjudaPadrao(std::function<void(QWidget *)> ajuda);

    // (editing, browsing): (1, 0) while a row is edited, (0, 1) while browsing.
    void ativa_btn(int editando, int navegando);

    QLineEdit *E_CODIGO = nullptr;
    QLineEdit *E_USUARIO = nullptr;
    QLineEdit *E_SENHA = nullptr;
    QLabel *LBL_REPSENHA = nullptr;
    QLineEdit *MASK_REPSENHA = nullptr;
    QComboBox *DBComboBox1 = nullptr;       // level "1".."4"
    QLabel *LBL_NOMEOPERADOR = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QLineEdit *E_LIMITE = nullptr;          // LIMITE_DESC
    QMap<QString, QCheckBox *> caixas;      // column -> check box
    QPushButton *btn_novo = nullptr;
    QPushButton *BTN_SALVAR = nullptr;
    QPushButton *BTN_EXCLUIR = nullptr;
    QPushButton *btn_cancelar = nullptr;
    QPushButton *btn_ajuda = nullptr;
    QPushButton *BTN_PRIMEIRO = nullptr;
    QPushButton *BTN_ANTERIOR = nullptr;
    QPushButton *BTN_PROXIMO = nullptr;
    QPushButton *BTN_ULTIMO = nullptr;

    void btn_novoClick();
    bool BTN_SALVARClick();
    bool BTN_EXCLUIRClick();
    void btn_cancelarClick();
    void btn_ajudaClick();
    void escolherNivel(int nivel);          // as a choice in DBComboBox1
    void senhaSaiu();                       // leaving the password box
    void repeticaoSaiu();                   // leaving the repeat box

public slots:
    void reject() override;                 // Esc, F2 and the frame: closes when allowed

private:
    void carregarCampos();
    void atualizarNivel();
    bool garantirEdicao();
    void limparSenhas();

    qv::datamodule::TDM &m_dm;
    OperatorRegister m_reg;
    bool m_carregando = false;
    bool m_validandoSenha = false;
};

} // namespace qv::operators
