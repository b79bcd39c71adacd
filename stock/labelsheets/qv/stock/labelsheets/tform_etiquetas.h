#pragma once
// TForm_etiquetas: "GERAÇÃO DE ETIQUETAS". Product labels in five models, supplier and,
// opened by the letters window, customer address labels, on A4 sheets or continuous
// rolls; product labels also to a spreadsheet. The sheet editor keeps the sheet records
// (ETIQUETAS) through the data module's CDS_ETIQUETAS.
//
// The window only gathers choices and shows; LabelRun makes the rows, TRel_Etiquetas the
// report, the sheet editor's checks live in sheeteditor.h.
#include "qv/stock/labelsheets/labelrun.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace qv::datamodule { class TDM; }
namespace qv::db { class ClientDataset; class DatasetTableModel; }
namespace qv::report { class Report; }
namespace qv::mainwindow { class RegistroJanelas; struct ContextoJanela; }

namespace qv::stock::labelsheets {

// What the window needs of the main window.
struct ContextoEtiquetas
{
    std::function<void(std::unique_ptr<qv::report::Report>, const QString &titulo)> abrirImpressao;
    std::function<void(const qv::db::DatasetTableModel &, const QString &legenda)> exportarExcel;
    std::function<void()> abrirAjuda;
    QString impRelatorio;   // EstadoForm1::NomeImpRelatorio
    QDate hoje;             // empty: today
};

inline const QString kLegendaPlanilha = QStringLiteral("Tabela para Gerar Etiquetas - Quorvel");

class TForm_etiquetas : public QDialog
{
    Q_OBJECT
public:
    TForm_etiquetas(qv::datamodule::TDM &dm, ContextoEtiquetas ctx, QWidget *parent = nullptr);
    ~TForm_etiquetas() override;

    // The letters window's customer panel: the run takes its rows from `origem` (kept by
    // the caller while the window is open) with the customer layout.
    void mostrarPainelClientes(const OrigemClientes *origem);

    // The button protocol: (1, 0) enables "&SALVAR" and disables "&EXCLUIR"; (0, 1) the reverse.
    void ativa_btn(int editando, int navegando);

    // The actions, public for tests.
    void PrepararImprimir();
    void GerarExcel();
    void Editar();
    void Novo();          // "&NOVO" / "&Cancelar"
    void Salvar();
    void Excluir();
    void Voltar();
    void carregarFolhas();

    // Controls (tests reach them by name).
    QComboBox *CB_FONTE = nullptr;       // "GERAR ETIQUETAS DE"
    QComboBox *CB_PESQUISA = nullptr;    // "Pesquisar Por.:"
    QFrame *Panel_codigo = nullptr;
    QLineEdit *ED_COD1 = nullptr, *ED_COD2 = nullptr;
    QFrame *Panel_data = nullptr;
    QDateEdit *DT1 = nullptr, *DT2 = nullptr;
    QLabel *LBL_MODELO = nullptr;
    QComboBox *CB_MODELO = nullptr;      // "MODELO.:"
    QComboBox *CB_PAPEL = nullptr;       // "DEFINA A FOLHA"
    QLabel *LBL_LARGURA = nullptr;
    QLineEdit *ED_LARGURA = nullptr;
    QComboBox *CB_FOLHAS = nullptr;      // sheets
    QPushButton *BTN_EDITAR = nullptr;
    QLineEdit *ED_POSICAO = nullptr;
    QCheckBox *CK_ESTOQUE = nullptr;
    QCheckBox *CK_PRECO = nullptr;
    QPushButton *BTN_PREPARAR = nullptr;
    QPushButton *BTN_EXCEL = nullptr;
    QProgressBar *Progresso = nullptr;
    QFrame *Panel_clientes = nullptr;
    // sheet editor
    QFrame *Panel_editor = nullptr;
    QLabel *LBL_CODIGO = nullptr;
    QLineEdit *ED_NOME = nullptr;
    QComboBox *CB_COLUNAS = nullptr;
    QLineEdit *ED_ESP = nullptr, *ED_ALT = nullptr, *ED_ESQ = nullptr, *ED_DIR = nullptr, *ED_SUP = nullptr,
              *ED_INF = nullptr;
    QComboBox *CB_TAM_FONTE = nullptr;
    QPushButton *BTN_NOVO = nullptr, *BTN_SALVAR = nullptr, *BTN_EXCLUIR = nullptr, *BTN_VOLTAR = nullptr;

    // The request the controls describe now.
    PedidoEtiquetas pedido() const;

private:
    void escolherFonte(int i);
    void escolherPesquisa(int i);
    void escolherPapel(int i);
    void papelFechado();
    void larguraSaiu();
    std::optional<FolhaEtiqueta> folhaEscolhida() const;
    bool recusar(const PedidoEtiquetas &p, const std::optional<FolhaEtiqueta> &folha);
    std::vector<Etiqueta> fazerLinhas(const PedidoEtiquetas &p, LabelRun &run);
    void editorDoRegistro();
    void campoEditado();
    qv::db::ClientDataset &cds();

    qv::datamodule::TDM &m_dm;
    ContextoEtiquetas m_ctx;
    const OrigemClientes *m_clientes = nullptr;
    std::vector<FolhaEtiqueta> m_folhas;
    bool m_carregandoEditor = false;
};

// "TForm_etiquetas": "Gerar Etiquetas..." opens the label window.
void registrarJanelasEtiquetas(qv::mainwindow::RegistroJanelas &r);

// The letters window's button "Etiquetas": the label window with its customer panel in
// front, its rows from `origem`, shown modally over c.pai and freed when it closes.
void abrirEtiquetasClientes(qv::mainwindow::ContextoJanela &c, const OrigemClientes &origem);

} // namespace qv::stock::labelsheets
