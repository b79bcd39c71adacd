#pragma once
// TForm_Contaemail: the shop's e-mail account (first row of REG_EMAIL through
// TDM::CDS_CONTAEM) and the send of one message (EnviarEmail). The window only shows
// and collects; contaemail.h decides and writes.
#include "qv/customers/email/contaemail.h"

#include <QDialog>
#include <QPoint>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qv::mainwindow { struct EstadoForm1; }

namespace qv::customers::email {

class TForm_Contaemail : public QDialog
{
    Q_OBJECT
public:
    TForm_Contaemail(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent = nullptr);
    ~TForm_Contaemail() override;

    // What the password box shows for a stored password (never the password itself).
    static inline const QString kMascara = QStringLiteral("••••••••");

    // The send with its thirteen arguments: the hourglass while the network works, every
    // outcome shown to the operator; the outcome comes back.
    ResultadoEnvio EnviarEmail(const QString &de, const QString &pop3, const QString &porta, const QString &smtp,
                               const QString &usuario, const QString &senha, const QString &autentica,
                               const QString &anexo, const QString &para, const QString &nomeRemetente,
                               const QString &assunto, const QString &corpo, const QString &confirmacao);

    void Ativa_campos(int ativo);

    // The test-send prompt (title, label) -> typed text; empty on cancel. Tests replace it.
    std::function<QString(const QString &, const QString &)> perguntarTexto;

    // controls (named as the operators' manual names them)
    QLineEdit *db_pop3, *db_smtp, *db_login, *db_senha, *db_email, *Db_enviadopor, *db_porta;
    QCheckBox *DBCheckBox1;
    QPushButton *BitBtn4, *BitBtn1, *BitBtn6, *BitBtn5, *BitBtn2;

    void BitBtn4Click();   // "Alterar" / "CRIAR"
    void BitBtn1Click();   // "&Salvar"
    void BitBtn6Click();   // "Cancelar"
    void BitBtn5Click();   // "Excluir"
    void BitBtn2Click();   // "Testar Envio"

    // However the window ends (F2, Esc, the close box), edits neither saved nor cancelled
    // are dropped: only a saved row is used by senders.
    void done(int r) override;

protected:
    void showEvent(QShowEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void carregar();
    void descartarEdicao();
    void botoesNavegando();
    CamposConta campos() const;

    qv::datamodule::TDM &m_dm;
    qv::mainwindow::EstadoForm1 &m_estado;
    bool m_senhaTocada = false;
    bool m_novo = false;
    QPoint m_arrasto;
};

} // namespace qv::customers::email
