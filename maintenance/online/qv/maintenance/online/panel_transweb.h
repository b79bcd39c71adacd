#pragma once
// Panel_TransWeb: "QUORVEL - GERAÇÃO DE PÁGINAS HTML PARA ENVIO POR EMAIL", opened by
// "Transmitir Dados ( em html )" (registry name "TransmitirDados"). Reads [TRANS_DADOS_EMAIL]
// when it opens (RANSMITIRDADOS1Click) and writes it when it closes with an address typed
// (Image6Click); builds and sends the day's pages (Image7Click); opens the pages' folder
// (Button1Click).
#include "qv/maintenance/online/enviodiario.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qv::db { class Connection; }

namespace qv::maintenance::online {

class Panel_TransWeb : public QDialog
{
    Q_OBJECT
public:
    // `empresa`: LBL_EMPRESA; `empresaPaginas`: LBL_NOMERAZAO and LBL_CNPJ.
    Panel_TransWeb(qv::db::Connection &c, const QString &empresa, const EmpresaPaginas &empresaPaginas,
                   QWidget *parent = nullptr);

    void RANSMITIRDADOS1Click();   // fills the panel from the settings (run by the constructor)
    void Image6Click();            // saves the settings (with an address) and closes
    void Image7Click();            // builds and sends
    void Button1Click();           // "Abrir Pasta"

    QLineEdit *Ed_EndecoEmail = nullptr;
    QCheckBox *Check_Caixa = nullptr;
    QCheckBox *Check_ResumoV = nullptr;
    QCheckBox *Check_CPagar = nullptr;
    QCheckBox *Check_CReceber = nullptr;
    QComboBox *cmb_email_enviar = nullptr;
    QToolButton *Image6 = nullptr;
    QToolButton *Image7 = nullptr;
    QPushButton *Button1 = nullptr;

    // Tests: the date and time of the sending (the machine's when unset).
    std::function<QDateTime()> agora;

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    qv::db::Connection &m_c;
    QString m_empresa;
    EmpresaPaginas m_empresaPaginas;
    bool m_salvo = false;
};

} // namespace qv::maintenance::online
