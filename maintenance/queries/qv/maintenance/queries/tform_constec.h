#pragma once
// TForm_constec ("QUORVEL - Sistema Comercial"): the technical queries. The technician
// types SQL, runs it into the grid, totals up to three columns, keeps the query under a
// title with its printed layout in CONSTEC and prints the result (TRel_consulta_tec).
// Statements other than a plain SELECT run only after the F12 release of an
// administrator; what decides and writes is ConsultaTecnica (consultatecnica.h).
#include "qv/db/clientdataset.h"
#include "qv/maintenance/queries/consultatecnica.h"
#include "qv/maintenance/queries/trel_consulta_tec.h"

#include "qv/guardafechamento.h"

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace qv::db { class Connection; class DatasetTableModel; class NavegadorDataset; }
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::maintenance::queries {

inline const QString kCliqueCriar = QStringLiteral(
    "Você tem que clicar em CRIAR CONSULTA antes ou selecionar alguma já criada!");
inline const QString kEmEdicao = QStringLiteral(
    "Você está com uma Consulta em EDIÇÃO...Antes de escolher outra Consulta já Gravada, deverá decidir se CANCELA "
    "ou SALVA esta Edição Iniciada!");
inline const QString kSemSql = QStringLiteral("Você não informou nenhum comando SQL");
inline const QString kPedeTitulo = QStringLiteral("Infome o Título que deseja para Identificar essa consulta");
inline const QString kSemTitulo = QStringLiteral("Será necessário informar um Título da Consulta!");
inline const QString kGravado = QStringLiteral("Formato de consulta Gravado com Sucesso!");
inline const QString kConfirmaExclusao = QStringLiteral("Deseja realmente Excluir essa Consulta Gerada?");
inline const QString kSemConsulta = QStringLiteral("Não existe Consultas geradas!");
inline const QString kConsultaVazia = QStringLiteral("Não será possível montar um Relatório sem ter consulta gerada");
inline const QString kLiberado = QStringLiteral("Liberação de Executação para comandos SQL tipo: INSERT, DELETE E UPDATE");
inline const QString kSomenteAdmin = QStringLiteral(
    "Somente usuários ADMINISTRADORES poderão usar esse tipo de SQL ou com autorização do mesmo.");
inline const QString kNaoGravado = QStringLiteral(
    "Há dados da geração da consulta que não foram gravados. Alterações nas linhas de comandos SQL ou na geração do "
    "Relatório Devem ser Gravadas ou Canceladas antes de Sair.");
inline const QString kTituloImpressao = QStringLiteral("Relatório Personalizado de Consulta");
inline const QString kLegendaExportacao = QStringLiteral("Consultas Técnicas - Quorvel");

// What the window needs of the main window.
struct ServicosConstec
{
    int nivelOperador = 0;                            // TForm1.NivelOperador
    QString empresa;                                  // LBL_EMPRESA
    QString impressoraRelatorio;                      // TForm1.ImpRelatorio (name)
    std::function<void(const QString &)> gravarMonit; // empty: activity log off
    // TForm1.AbrirImpressao; empty: the print dialog of qv::printing.
    std::function<void(std::unique_ptr<qv::report::Report>, const QString &)> abrirImpressao;
};

class TForm_constec : public qv::ui::DialogoGuardado
{
    Q_OBJECT
public:
    TForm_constec(qv::db::Connection &conexao, ServicosConstec servicos, QWidget *parent = nullptr);
    ~TForm_constec() override;

    QComboBox *ComboBox1 = nullptr;              // tables
    QListWidget *ListBox1 = nullptr;             // fields
    QPlainTextEdit *M_SQL = nullptr;
    QPushButton *BTN_GERAR = nullptr;
    QLabel *LBL_TOTALREG = nullptr;
    std::array<QComboBox *, 3> CMB_TOTAL{};
    std::array<QLabel *, 3> LBL_TOTAL{};
    QComboBox *CMB_CONSULTAGRAVADA = nullptr;
    QPushButton *BTN_CRIAR = nullptr, *BTN_SALVAR = nullptr, *BTN_EXCLUIR = nullptr, *BTN_RELATORIO = nullptr;
    QTableView *DBGrid1 = nullptr;
    qv::db::NavegadorDataset *DBNavigator1 = nullptr;
    QMenu *PopupMenu1 = nullptr;                 // "Exportar para o Excel"
    QFrame *panel_relat = nullptr;
    QLineEdit *D_TITULOGERAL = nullptr;
    std::array<QComboBox *, 12> DBC_CAMPO{};
    std::array<QLineEdit *, 12> D_TIT{}, D_POS_CAMPO{}, D_TAM_CAMPO{};
    std::array<QComboBox *, 12> D_ALINHA{};
    std::array<QLineEdit *, 3> TIT_TOTAL{};
    QPushButton *Button1 = nullptr, *BTN_IMPRMIR = nullptr, *BTN_SALVAR_REL = nullptr, *BTN_FECHAR_REL = nullptr;
    qv::db::ClientDataset CDS_CONSTEC;

    // The title box of "Salvar"; tests replace it. Nothing: cancelled.
    std::function<std::optional<QString>(QWidget *)> pedirTitulo;
    // The preview of "Testar"; tests replace it (empty: TForm_impressao_pers, modal).
    std::function<void(qv::report::Report &)> mostrarPrevia;

    void escolherTabela(const QString &tabela);
    void escolherCampo(int linha);              // double click on the field list
    void executar();                            // "Executar"
    void totalizar(int n);                      // total picker n (0..2) changed
    void criarOuCancelar();                     // "Criar Consulta" / "Cancelar"
    void escolherGravada(const QString &titulo);
    void salvar();                              // "Salvar"
    void excluir();                             // "Excluir"
    void abrirRelatorio();                      // "RELATÓRIOS"
    void salvarRelatorio();                     // the panel's "Salvar"
    void testar();                              // "Testar"
    void imprimir();                            // "IMPRIMIR"
    void liberar();                             // F12
    void exportar();                            // "Exportar para o Excel"

    // Rows read at once when a query opens; the rest come between events.
    static constexpr int kPacote = 300;

    bool liberado() const { return m_liberado; }
    bool editando() const { return m_editando; }
    const QString &tituloAtual() const { return m_tituloAtual; }
    const ConsultaGravada &consulta() const { return m_consulta; }
    qv::db::DatasetTableModel *modelo() const { return m_modelo; }
    std::unique_ptr<qv::report::Report> montarRelatorio();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    // refused while a query is being edited
    bool podeFechar() override;

private:
    QWidget *montarPainel();
    void entrarEdicao();
    void estadoBotoes(bool edicao);
    void corEditor(const char *cor);
    void limparTotais();
    void preencherCampos();
    void mostrarConsulta();                     // m_consulta -> editor and panel
    void lerPainel();                           // panel -> m_consulta
    void listarGravadas();
    void lerPacotes();                          // the rest of a result, between events
    void lerTudo();                             // every row, before totals, report, export

    qv::db::Connection &m_conexao;
    ServicosConstec m_servicos;
    ConsultaTecnica m_logica;
    qv::db::DatasetTableModel *m_modelo = nullptr;
    ConsultaGravada m_consulta;
    QString m_tituloAtual;
    bool m_liberado = false;
    bool m_aberta = false;    // a saved query is loaded or being created
    bool m_editando = false;  // ... and has unsaved changes
    bool m_carregando = false;
    bool m_lendo = false;     // packets still being read between events
};

// Registers "TForm_constec" ("Consultas Técnicas"; the menu applies the levels).
void registrarJanelasConsultas(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::maintenance::queries
