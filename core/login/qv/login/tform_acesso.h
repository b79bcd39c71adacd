#pragma once
// TForm_acesso: the login window ("QUORVEL - Sistema de Segurança"). Its creation brings
// the database schema up to date; its first showing in a run test-opens the main tables;
// the operator picks his name and types his password. The mode is TDM.ModoAcesso.
#include "qv/login/login.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace qv::login {

class TForm_acesso : public QDialog
{
    Q_OBJECT
public:
    // `session`: the logged operator (for the operators register it may open), null at
    // the start. `runUpgrade` false skips the upgrade chain (windows reopened later in
    // the run).
    explicit TForm_acesso(qv::datamodule::TDM &dm, OperatorSession *session = nullptr, QWidget *parent = nullptr,
                          bool runUpgrade = true);
    ~TForm_acesso() override;

    int AcessoLiberado = 0;       // 1 once a password was accepted
    int BancoAtualizado = 0;      // 1 when the upgrade chain ran a step from 3.0.0 on
    int tentativasErradas() const { return m_erros; } // the window's tag
    bool encerrarPrograma() const { return m_encerrar; }
    const OperadorAceito &operadorAceito() const { return m_aceito; }

    QComboBox *ComboBox1 = nullptr;     // operator names
    QLineEdit *MaskEdit2 = nullptr;     // password
    QPushButton *IMG_ACESSO = nullptr;  // enter
    QPushButton *IMG_CANCELAR = nullptr;
    QLabel *LBL_DATA = nullptr;
    QLabel *LBL_NOME_TELA_LOGIN = nullptr;
    QFrame *Shape1 = nullptr;
    QProgressBar *Gauge1 = nullptr;

    // Today as "quinta-feira, 17 de dezembro de 2026".
    static QString dataPorExtenso(const QDate &d);

    void IMG_ACESSOClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void FormShow();
    void FormActivate();

    qv::datamodule::TDM &m_dm;
    OperatorSession *m_session;
    OperadorAceito m_aceito;
    int m_erros = 0;
    bool m_encerrar = false;
    bool m_mostrada = false;
};

// TForm1.abrir_formAcesso: a login window in the mode already in TDM.ModoAcesso; when
// accepted, CarregarOperador. Three wrong passwords while changing operator end this
// program (the application quits). Returns true when a password was accepted.
bool abrirFormAcesso(qv::datamodule::TDM &dm, OperatorSession &s, int cfgMon, QWidget *parent = nullptr);
// TForm1.img_operador2Click ("Trocar Operador"): the same in mode "Abertura".
bool trocarOperador(qv::datamodule::TDM &dm, OperatorSession &s, int cfgMon, QWidget *parent = nullptr);

} // namespace qv::login
