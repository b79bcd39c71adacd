#pragma once
// TForm1: the main window of the program. It holds the public state every window reads
// (estado()), loads it at show, shows the due payables and cheques, warns about a missing
// backup, and opens every other window from its menu, toolbars and function keys.
#include "qv/db/clientdataset.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"

#include <QDate>
#include <QHash>
#include <QMainWindow>
#include <QPixmap>
#include <functional>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QProgressBar;
class QTableView;
class QTextBrowser;
class QTimer;
class QToolBar;
class QToolButton;

namespace qv::datamodule { class TDM; }
namespace qv::db { class DatasetTableModel; }
namespace qv::report { class Report; }
namespace qv::search { class TForm_pesquisa; }
namespace qv::configwindow { struct ContextoConfiguracao; }

namespace qv::mainwindow {

// The background picture: drawn stretched over the whole area, or centred at its size.
class ImagemFundo : public QWidget
{
    Q_OBJECT
public:
    explicit ImagemFundo(QWidget *parent = nullptr);
    bool carregar(const QString &arquivo); // false when the file is not a picture
    void limpar();
    void setEsticar(bool on);
    bool esticar() const { return m_esticar; }
    QString arquivo() const { return m_arquivo; }
    const QPixmap &imagem() const { return m_img; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QPixmap m_img;
    QString m_arquivo;
    bool m_esticar = false;
};

class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    // `registro`: the windows this window opens (the program's global registry when null).
    TForm1(qv::datamodule::TDM &dm, qv::operators::OperatorSession &sessao, int bancoAtualizado = 0,
           RegistroJanelas *registro = nullptr, QWidget *parent = nullptr);
    ~TForm1() override;

    EstadoForm1 &estado() { return m_estado; }
    const EstadoForm1 &estado() const { return m_estado; }
    qv::datamodule::TDM &dm() { return m_dm; }
    RegistroJanelas &registro() { return *m_registro; }
    // The general search window of the run (customers, suppliers and the stock position
    // panel): created with this window, after the login, on dm.CONEX / dm.CDS_PESQG, and
    // reading and writing estado().ModoPesquisa, DestinoPesquisa and UltimoModoPesquisa.
    qv::search::TForm_pesquisa &pesquisa() { return *m_pesquisa; }

    // Runs a command by its handler name ("LOJA1Click", "C1Click" ...): the operator's
    // test, then the window or the action. True when it went on (not refused).
    bool executar(const QString &comando, const QVariantMap &extras = {});
    QAction *acao(const QString &comando) const; // the menu item of a command

    // ---- start-up (run by the window itself; public for tests) ------------------------
    void FormShow();
    void FormActivate();
    QDate hoje() const;                       // today; tests may fix it
    void definirHoje(const QDate &d) { m_hoje = d; }

    // ---- shared services --------------------------------------------------------------
    void AbrirImpressao(std::unique_ptr<qv::report::Report> relatorio, const QString &titulo);
    QString ExportarExcel(const qv::db::DatasetTableModel &grade, const QString &legenda,
                          const QList<int> &ordem = {});
    void AbrirAjuda();
    bool VerificaPermissao(const QString &coluna, int codOperador);
    bool VerificaPermissao(const QString &coluna) { return VerificaPermissao(coluna, m_estado.operador.CodOperador); }
    bool abrir_formAcesso();                  // login window in the mode of TDM.ModoAcesso
    bool Abacor1Click();
    QString NomeImpressoraPadrao() const;
    // The printer names behind ImpRelatorio, ImpComprovante ... as the system lists its
    // printers now: run before a report or a receipt takes its printer.
    void atualizarImpressoras();
    // "Razão:", "CNPJ:" and the trade names from the company fields of the state.
    void atualizarRotulosEmpresa();
    QString ObterPastaBanco() const;
    // The background picture's panel ("Trocar Imagem de Fundo...").
    void rocarImagemdeFundo1Click();
    void aplicarImagemFundo(const QString &arquivo, bool esticar); // what "Salvar" does to the window
    // "Inventário Anual": asks the year, lays the inventory out and hands it to the print
    // dialog.
    void INVENTRIOANUAL1Click();
    // Asks for one line of text (title, prompt); empty when cancelled. Tests replace it.
    std::function<QString(const QString &titulo, const QString &pergunta)> perguntarTexto;

    // ---- visible parts ----------------------------------------------------------------
    ImagemFundo *IMG_FUNDO = nullptr;
    QLabel *LBL_EMPRESA = nullptr;
    QLabel *LBL_EMPRESA2 = nullptr;
    QLabel *LBL_NOMERAZAO = nullptr;
    QLabel *LBL_CNPJ = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *LBL_CHQPROMO = nullptr;
    QLabel *LBL_AVISOBACKUP = nullptr;
    QLabel *LBL_AVISOBACKUP2 = nullptr;
    QLabel *StatusBar1[7] = {};
    QToolBar *Panel1 = nullptr;               // left toolbar
    QToolBar *Panel4 = nullptr;               // bottom toolbar
    QFrame *PANEL_APAGAR = nullptr;
    QTableView *DBGrid1 = nullptr;
    QLabel *LBL_TOTALPAG = nullptr;
    QLabel *LBL_CAPTION_APAGAR = nullptr;
    QFrame *Panel_cheques = nullptr;
    QTableView *DBGrid2 = nullptr;
    QLabel *LBL_TOTALCHQ = nullptr;
    QFrame *Panel_atualiza = nullptr;
    QLabel *LBL_VERSAO = nullptr;
    QTextBrowser *RichEdit1 = nullptr;
    QLabel *LBL_EXIBIR_AVISO = nullptr;
    QLabel *LBL_VerAtual = nullptr;           // "Verificando Atualização" (update download)
    QProgressBar *Gauge1 = nullptr;
    QLabel *LBL_ARQBAIXANDO = nullptr;
    QTimer *Timer1 = nullptr;                 // blink of the panels
    QTimer *Timer2 = nullptr;                 // clock and backup warning
    QTimer *TIMER_CHQPROMO = nullptr;

    qv::db::ClientDataset CDS_APAGARHOJE;
    qv::db::ClientDataset CDS_CHQHOJE;
    int Timer1Tag = 0;
    int AvisoBackupToggles = 0;               // LBL_AVISOBACKUP's tag

    void Timer1Timer();
    void Timer2Timer();
    void DBGrid1DblClick();
    void DBGrid2DblClick();
    void VerltimaStatusVerso1Click();
    // Transfer of the update download: its announced size, each block received (bytes so
    // far), its end.
    void IdHTTP1WorkBegin(qint64 tamanho);
    void IdHTTP1Work(qint64 recebido);
    void IdHTTP1WorkEnd();
    void Label2DblClick();
    void mostrarContagemExclusiva();          // Ctrl+F1

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void FormCreate(int bancoAtualizado);
    void montarMenu();
    void montarBarras();
    void montarFundo();
    void montarPaineis();
    void montarStatus();
    void montarTeclas();
    void atualizarStatus();
    bool acaoInterna(const QString &id);
    void verificarAtualizacaoSemanal();
    void sair();
    void criarPesquisa();

    qv::datamodule::TDM &m_dm;
    EstadoForm1 m_estado;
    RegistroJanelas *m_registro;
    QHash<QString, QAction *> m_acoes;
    QAction *m_nfe = nullptr;
    std::unique_ptr<qv::db::DatasetTableModel> m_modeloPagar;
    std::unique_ptr<qv::db::DatasetTableModel> m_modeloCheques;
    QDate m_hoje;
    bool m_mostrada = false;
    bool m_fechada = false;
    bool m_avisouSemImpressora = false;
    // last member: destroyed before the state it points at
    std::unique_ptr<qv::search::TForm_pesquisa> m_pesquisa;
};

// The general search window of the main window alive now (null before the main window
// exists and after it is gone), for windows that have no handle on the main window.
qv::search::TForm_pesquisa *pesquisaGeral();

// What the configuration window reads and writes of the main window's state: the
// settings and the printer positions (the opener adds the log and the window's hooks).
qv::configwindow::ContextoConfiguracao contextoConfiguracao(EstadoForm1 &e);

// The windows of the application core that exist now, in `r` (the operators register).
void registrarJanelasDoNucleo(RegistroJanelas &r);

// Hand-over of the start: creates and shows the main window of the run for `session`.
QMainWindow *criarJanelaPrincipal(qv::datamodule::TDM &dm, qv::operators::OperatorSession &session,
                                  int bancoAtualizado = 0);

} // namespace qv::mainwindow
