#pragma once
// TForm_OutrasSaidas: "QUORVEL - Outras Saídas...", the destination of a transfer to a
// branch or of a return to a supplier, a customer of the register. It can only be left by
// "Confirmar Dados" with an active destination or by "Cancelar"; the counter sale gets the
// answer through aoConfirmar / aoCancelar.
#include "qv/guardafechamento.h"

#include <QDialog>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qv::db { class Connection; }

namespace qv::sales::presales {

class TForm_OutrasSaidas : public qv::ui::DialogoGuardado
{
    Q_OBJECT
public:
    // `modo`: TForm1.ModoOutrasSaidas, "Transf" or "Devol".
    TForm_OutrasSaidas(qv::db::Connection &c, const QString &modo, QWidget *parent = nullptr);

    std::function<void(int codCliente, const QString &nome)> aoConfirmar;
    std::function<void()> aoCancelar;
    // F7 or the picture: the customer search with destination "OUTRAS_SAIDAS"; it writes the
    // code into ED_CodCli and runs ED_CodCliExit.
    std::function<void()> pesquisarCliente;

    bool devolucao() const { return m_devol; }
    bool confirmado() const { return m_confirmado; }
    int codigoDestino() const { return m_codigo; }

    // ---- handlers -------------------------------------------------------------------------
    void FormShow();
    void ED_CodCliExit();
    void Btn_confirmaClick();
    void Button1Click();     // "Cancelar"

    QFrame *Panel_titulo = nullptr;
    QLabel *LBL_Titulo = nullptr;
    QLabel *LBL_Nota = nullptr;
    QLineEdit *ED_CodCli = nullptr;
    QToolButton *Image1 = nullptr;
    QLineEdit *ED_Nome = nullptr;
    QLineEdit *ED_CpfCnpj = nullptr;
    QLineEdit *ED_Endereco = nullptr;
    QLineEdit *ED_Bairro = nullptr;
    QLineEdit *ED_Cidade = nullptr;
    QLineEdit *ED_UF = nullptr;
    QPushButton *Btn_confirma = nullptr;
    QPushButton *Button1 = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool podeFechar() override;
    void limparDados();

    qv::db::Connection &m_con;
    bool m_devol;
    bool m_podeFechar = false;   // confirmed or cancelled
    bool m_confirmado = false;
    int m_codigo = 0;
    QString m_lido;   // the code last looked up
};

} // namespace qv::sales::presales
