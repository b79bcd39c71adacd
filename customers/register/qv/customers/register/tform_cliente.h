#pragma once
// TForm_cliente: "QUORVEL - CADASTRO DE CLIENTES", the customer register over the data
// module's TDM.CDS_CLIENTE. One instance lives for the whole run (the temporary default
// address of F9 lives with it); every opening shows it modally.
//
// It also carries the list of inactive customers (Panel_INATIVOS) and a place for the
// sales side's gross-profit panel (Panel_lucro). What it decides and writes is in the
// plain units beside it (CustomerSave, CreditLimit, CustomerDeletion, DefaultAddress,
// the city list); the window only shows, asks and passes values on.
#include "qv/customers/register/creditlimit.h"
#include "qv/customers/register/customerdeletion.h"
#include "qv/customers/register/defaultaddress.h"
#include "qv/customers/register/fieldbinding.h"
#include "qv/db/clientdataset.h"

#include <QDialog>
#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace qv::datamodule { class TDM; }
namespace qv::db { class DatasetTableModel; }
namespace qv::mainwindow { struct EstadoForm1; }
namespace qv::report { class Report; }

namespace qv::customers {

// Customers read per packet by the register.
inline constexpr int kPacoteClientes = 500;

inline const QString kCaptionCliente = QStringLiteral("QUORVEL - CADASTRO DE CLIENTES");
inline const QString kCaptionSistema = QStringLiteral("QUORVEL - Sistema Comercial");
inline const QString kEditandoNaoFecha = QStringLiteral(
    "Esse cadastrado está sendo EDITADO, favor Salve ou Cancele a Edição antes de fechar!");
inline const QString kCodigoInexistente = QStringLiteral("Código inexistente");
inline const QString kSemClienteGravado = QStringLiteral("Não há cliente com dados gravados!");

// What the window asks of the main window; each hook may be left empty.
struct ContextoCliente
{
    // F7 / "&LOCALIZAR (F7)": the general search in mode "CLIENTES", destination
    // "CLIENTES"; the callback gets the chosen code.
    std::function<void(std::function<void(qint64 codigo)>)> pesquisar;
    // TForm1.AbrirImpressao
    std::function<void(std::unique_ptr<qv::report::Report>, const QString &titulo)> abrirImpressao;
    // TForm1.ExportarExcel
    std::function<void(const qv::db::DatasetTableModel &, const QString &legenda)> exportarExcel;
    std::function<void()> abrirAjuda;
    // Opens another window of the registry by class name ("TForm_histcli") with extras.
    std::function<void(const QString &janela, const QVariantMap &extras)> abrirJanela;
    // One line of text (title, prompt); empty when cancelled. Empty hook: an input box.
    std::function<QString(const QString &titulo, const QString &pergunta)> perguntarTexto;
    // The caption of the main window's company label (empty hook: the state's trade name).
    std::function<QString()> empresa;
};

class TForm_cliente : public QDialog
{
    Q_OBJECT
public:
    TForm_cliente(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent = nullptr);
    ~TForm_cliente() override;

    ContextoCliente contexto;
    qv::datamodule::TDM &dm() { return m_dm; }
    qv::db::ClientDataset &cds();
    DefaultAddress &enderecoPadrao() { return m_padrao; }
    VinculoCampos &vinculo() { return *m_vinculo; }

    // ---- openings (the commands of the main window) ------------------------------------
    // "CLIENTES": CDS_CLIENTE read again, width 796. Then exec().
    void prepararCadastro();
    // "Consulta Clientes Inativos": the inactive list at the top-left corner, closed.
    void prepararInativos();
    // The sale closing: CDS_CLIENTE (opened when closed) on `codigo`.
    bool prepararNoCliente(qint64 codigo);
    // The supplier register's "Exportar Cadastro": a new customer with the supplier's
    // values (columns of CLIENTES by name), type "J", registered today.
    void prepararNovoDe(const QVariantMap &valores);
    // What every opening does (defaults, caption, city list); showEvent runs it.
    void aoAbrir();

    // Shows the customer `codigo`: found among the rows read, or asked of the table by its
    // key and the register read from that code on (a large register is not read whole to
    // reach its last code). False when there is no such customer.
    bool irParaCodigo(qint64 codigo);

    // (editing, browsing): (1, 0) editing buttons, (0, 1) browsing buttons.
    void ativa_btn(int editando, int navegando);
    bool editando() const;

    // ---- actions -----------------------------------------------------------------------
    void btn_novoClick();              // F4
    bool BTN_SALVARClick();            // F5
    void btn_cancelarClick();
    bool BTN_EXCLUIRClick();
    void BTN_LOCClick();               // F7
    void BTN_HISTClick();
    void BitBtn3Click();               // the customer card
    void pesquisarCodigo();            // F6
    void aplicarPadrao();              // F8
    void mostrarPadrao();              // F9
    void BitBtn2Click();               // F9 panel "Confirmar"
    void BitBtn1Click();               // F9 panel "Cancelar"
    // Leaving fields; false when the value was refused (message shown, focus back).
    bool DBEdit10Exit();               // CPF/CNPJ
    bool DBEdit17Exit();               // e-mail
    void DB_LIMITEEnter();
    bool DB_LIMITEExit();
    bool DB_DISPONIVELExit();
    void DBC_CIDADESExit();
    void DBComboBox3Change();          // the type, chosen by the operator
    // Inactive list
    void Button3Click();               // "Consultar"
    bool excluirInativo();             // "Excluir Cliente Inativo"
    void exportarInativos();           // "Exportar para o Excel"
    void Button4Click();               // "Imprimir"

    // The gross-profit panel of the sales side, shown by its own command.
    void setPainelLucro(QWidget *painel);
    QWidget *Panel_lucro() const { return m_painelLucro; }

    // ---- controls ----------------------------------------------------------------------
    QLineEdit *DBEdit1 = nullptr;      // COD_CLI
    QLineEdit *DBEdit2 = nullptr;      // NOME_CLI
    QComboBox *DBComboBox3 = nullptr;  // TIPO_CLI
    QLineEdit *DBEdit10 = nullptr;     // CPFCNPJ_CLI
    QLineEdit *DBEdit11 = nullptr;     // RG_INSC_CLI
    QLineEdit *DBEdit9 = nullptr;      // OUTRODOC_CLI
    QLineEdit *DBDateEdit1 = nullptr;  // DATACAD_CLI
    QLineEdit *DBDateEdit2 = nullptr;  // DATANASC_CLI
    QLineEdit *DBEdit3 = nullptr;      // END_CLI
    QLineEdit *DBEdit7 = nullptr;      // NUM_CLI
    QLineEdit *DBEdit4 = nullptr;      // COMPL_CLI
    QLineEdit *DBEdit5 = nullptr;      // BAIRRO_CLI
    QComboBox *DBC_CIDADES = nullptr;  // CIDADE_CLI
    QComboBox *DBComboBox4 = nullptr;  // ESTADO_CLI
    QLineEdit *DBEdit8 = nullptr;      // CEP_CLI
    QLineEdit *DBEdit13 = nullptr, *DBEdit14 = nullptr, *DBEdit15 = nullptr; // FONE1..3_CLI
    QLineEdit *DBEdit17 = nullptr;     // E_MAIL_CLI
    QComboBox *DB_ESTADOCIVIL = nullptr;
    QLineEdit *DB_NOMEPAI = nullptr, *DB_NOMEMAE = nullptr, *DB_CONJ = nullptr;
    QLineEdit *DB_FONE1CONJ = nullptr, *DB_FONE2CONJ = nullptr;
    QLineEdit *DB_PROFISSAO = nullptr, *DB_ONDETRABALHA = nullptr;
    QLineEdit *DBEdit18 = nullptr;     // FONETRAB_CLI
    QLineEdit *DBEdit6 = nullptr;      // TEMPOTRAB_CLI
    QLineEdit *RxDBCalcEdit1 = nullptr; // RENDA_CLI
    QLineEdit *DB_FANTASIA = nullptr, *DB_DIRETOR = nullptr, *DB_GERENTE = nullptr;
    QLineEdit *DBEdit19 = nullptr, *DBEdit22 = nullptr; // personal reference and phone
    QLineEdit *DBEdit21 = nullptr, *DBEdit20 = nullptr; // commercial reference and phone
    QLineEdit *DB_LIMITE = nullptr, *DB_DISPONIVEL = nullptr;
    QComboBox *DBComboBox1 = nullptr;  // VENC_ROT_CLI
    QComboBox *DBComboBox2 = nullptr;  // ATIVO_CLI
    QComboBox *DBComboBox5 = nullptr;  // QUALIF_CLI
    QPlainTextEdit *DBMemo1 = nullptr; // OBS_CLI

    QPushButton *btn_novo = nullptr, *BTN_SALVAR = nullptr, *btn_cancelar = nullptr, *BTN_EXCLUIR = nullptr,
                *BTN_LOC = nullptr, *BTN_HIST = nullptr, *BitBtn3 = nullptr;

    QFrame *Panel_padrao = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *MaskEdit1 = nullptr;
    QComboBox *ComboBox3 = nullptr;
    QPushButton *BitBtn2 = nullptr, *BitBtn1 = nullptr;

    QFrame *Panel_INATIVOS = nullptr;
    QTableView *DBGrid2 = nullptr;
    QLabel *LBL_TOTAL_INATIVO = nullptr;
    QPushButton *Button3 = nullptr, *Button4 = nullptr;
    QMenu *PopupInativos = nullptr;
    qv::db::ClientDataset CDS_INATIVO;
    qv::db::DatasetTableModel *modeloInativos() const { return m_modeloInativos; }

public slots:
    void reject() override;            // Esc, F2, the close box: refused while editing

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // Who deletes a customer, and the question asked before.
    ContextoExclusao contextoExclusao(const QString &pergunta);
    void montar();
    void montarPadrao();
    void montarInativos();
    // Reads the register again, from its first customer or from `aPartirDe` on.
    void abrirClientes(qint64 aPartirDe = 0);
    void aplicarTipo(const QString &tipo);
    QString empresa() const;

    qv::datamodule::TDM &m_dm;
    qv::mainwindow::EstadoForm1 &m_estado;
    VinculoCampos *m_vinculo = nullptr;
    DefaultAddress m_padrao;
    CreditLimit m_credito;
    qv::db::DatasetTableModel *m_modeloInativos = nullptr;
    QPointer<QWidget> m_painelLucro;
    bool m_verificando = false;
    qint64 m_aPartirDe = 0;
};

} // namespace qv::customers
