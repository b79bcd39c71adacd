#pragma once
// TForm_email_massa: one message to every address of a list, through the shop's account,
// or handed to the desktop's mail client. emailmassa.h holds what it decides.
#include "qv/customers/email/emailmassa.h"
#include "qv/db/clientdataset.h"

#include <QDialog>
#include <atomic>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace qv::db { class DatasetTableModel; }
namespace qv::mainwindow { struct EstadoForm1; }

namespace qv::customers::email {

class TForm_email_massa : public QDialog
{
    Q_OBJECT
public:
    TForm_email_massa(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent = nullptr);
    ~TForm_email_massa() override;

    // Preloading by a caller: the addresses as items of the list (the first selected) and
    // the body's lines.
    void preencher(const QStringList &enderecos, const QStringList &linhas);

    // Tests replace these: a prompt (title, label) -> typed text (empty on cancel), a file
    // chooser (title, filter) -> path, and the account window.
    std::function<QString(const QString &, const QString &)> perguntarTexto;
    std::function<QString(const QString &, const QString &)> escolherArquivo;
    std::function<void()> abrirConta;

    // controls
    QLineEdit *Cmb_de, *Ed_assunto, *Ed_anexar, *Edit5, *Mask_data1, *Mask_data2;
    QComboBox *CMB_LISTA, *cmb_grupo, *cmb_campo;
    QPlainTextEdit *RichEdit2;
    QTableView *DBGrid1;
    QLabel *lbl_comecadopor, *lbl_de, *lbl_ate, *lbl_dm1, *lbl_dm2;
    QProgressBar *ProgressBar1;
    QPushButton *Image32, *Image25, *Image26, *Image31, *Image28, *Image30, *Image22, *Img_pes_email, *Button2,
        *btnCancelarEnvio;
    qv::db::ClientDataset CDS_PESQ_EMAIL;

    void cmb_grupoChange();
    void cmb_campoChange();
    void Img_pes_emailClick();           // search
    void Button2Click();                 // "Limpar Pesquisa"
    void adicionarSelecionado();         // "Adicionar o E-mail deste Registro Selecionado"
    void adicionarTodos();               // "Adicionar E-mails de Todos os Registros Pesquisados"
    void Image31Click();                 // CCO
    void Image28Click();                 // "Limpa todos os Valores"
    void excluirDaLista();               // "Excluir da Lista de e-mail"
    void Image30Click();                 // attachment
    void Image22Click();                 // text file into the body
    void Image25Click();                 // send through the account
    void Image26Click();                 // hand-off to the mail client
    void Image32Click();                 // account window

    bool listaUnica() const { return m_listaUnica; }

    // While a send runs the window stays open (Esc and the close box wait for it).
    void reject() override;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void emEnvio(bool sim);

    qv::datamodule::TDM &m_dm;
    qv::mainwindow::EstadoForm1 &m_estado;
    qv::db::DatasetTableModel *m_modelo = nullptr;
    QString m_campoEmail;
    bool m_listaUnica = false;     // the list was made from the typed address for one send
    bool m_enviando = false;
    std::atomic<bool> m_cancelar{false};
};

} // namespace qv::customers::email
