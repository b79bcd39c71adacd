#pragma once
// TForm_pesquisa: "QUORVEL - PESQUISA GERAL", the one search window for customers and
// suppliers. Created once for the whole run; callers only show it modally.
//
// Calling protocol (every caller):
//   pesquisa.pesquisar("CLIENTES", "C_RECEBER", {[&](const qv::search::Escolha &e) {
//       Edit1->setText(e.codigoTexto); Edit1Exit(); }});
// pesquisar() sets TForm1.ModoPesquisa / DestinoPesquisa, shows the window modally and,
// when the operator chooses a row (double click or Enter in the grid), hands the choice to
// the caller's callback before the window closes. What each caller takes from the choice is
// the table of destinations (qv::search::tabelaDestinos()). The point of sale passes
// Receptor::enter as well: it runs right after the code is delivered.
//
// A result shows its first rows at once and reads the rest as the grid scrolls; "Total:"
// shows every match (a long result's count comes from a thread: "200..." until then).
//
// Typing: the search runs once the typing pauses (kPausaDigitacao ms after the last
// change); Enter in the text searches at once, and so does Down (to the list) when the
// pause has not come yet. The any-part name search finds its keys on
// a thread of its own (with a connection of its own), so a keystroke is never held up by
// it; a newer text supersedes a search still running, whose keys are then dropped.
#include "qv/search/pesquisa.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSortFilterProxyModel;
class QStackedLayout;
class QTableView;
class QThread;
class QTimer;

namespace qv::db {
class Connection;
class ClientDataset;
class DatasetTableModel;
} // namespace qv::db

namespace qv::search {

// The main window's state the search reads and writes, and the main window's commands
// it calls. With the main window's state object `estado`:
//   ModoPesquisa = &estado.ModoPesquisa, DestinoPesquisa = &estado.DestinoPesquisa,
//   UltimoModoPesquisa = &estado.UltimoModoPesquisa
// Null pointers: the window keeps its own texts.
struct ContextoPesquisa
{
    QString *ModoPesquisa = nullptr;
    QString *DestinoPesquisa = nullptr;
    QString *UltimoModoPesquisa = nullptr;
    std::function<void()> cadastroFornecedor;  // TForm1.FORNECEDOR1Click ("NOVO..." for suppliers)
    std::function<void()> cadastroCliente;     // TForm1.CLIENTE1Click ("NOVO..." for customers)
    // TForm1.ExportarExcel with the grid's model, the caption "Pesquisa - Quorvel" and the
    // dataset's rows in the order the grid shows them (after a sort by a column title).
    std::function<void(const qv::db::DatasetTableModel &modelo, const QString &legenda, const QList<int> &ordem)>
        exportarExcel;
};

class TForm_pesquisa : public QDialog
{
    Q_OBJECT
public:
    // `resultado` is the data module's scratch result TDM.CDS_PESQG on `conexao` (CONEX); it
    // stays open and positioned on the chosen row after the window closes.
    TForm_pesquisa(qv::db::Connection &conexao, qv::db::ClientDataset &resultado, ContextoPesquisa ctx = {},
                   QWidget *parent = nullptr);
    ~TForm_pesquisa() override;

    // One opening: sets the mode and destination, shows the window modally, delivers the
    // choice to `receptor`. Returns QDialog's result.
    int pesquisar(const QString &modo, const QString &destino, Receptor receptor);
    // For callers that set TForm1.ModoPesquisa themselves: the receptor of the next opening.
    void setReceptor(Receptor receptor) { m_receptor = std::move(receptor); }
    // Step 1 of the protocol: the field selector back on its first item when the window's
    // mode differs from `novoModo`.
    void reiniciarCampoSeOutroModo(const QString &novoModo);

    QString modo() const;
    QString destino() const;
    TipoPesquisa tipo() const { return tipoDoModo(modo()); }
    QString colunaPesquisa() const { return m_coluna; }
    qv::db::ClientDataset &resultado() { return m_resultado; }
    qv::db::DatasetTableModel *modelo() const { return m_modelo; }
    QSortFilterProxyModel *ordenacao() const { return m_proxy; }

    // The stock-position panel of the products side (shown instead of the search when it
    // is visible; the caption is then "QUORVEL").
    void setPainelPosicaoEstoque(QWidget *painel);
    QWidget *painelPosicaoEstoque() const { return m_painelEstoque; }
    // "Posição do Estoque" of the main menu: the panel at the window's top-left corner,
    // shown, and the window shown modally; closing hides the panel again. False (nothing
    // shown) when no panel was given.
    bool mostrarPosicaoEstoque();

    static constexpr int kPausaDigitacao = 200;
    // Searches run so far (each pause or Enter that had text to search), and whether a
    // name search is still finding its keys.
    int buscasIniciadas() const { return m_buscas; }
    bool buscando() const { return m_trabalho != nullptr; }

    // Double click / Enter on the grid: hands the current row to the caller and closes.
    // Does nothing when the result is closed or empty.
    void escolher();
    void mostrarTodos();
    // Ctrl+End (fim) / Ctrl+Home on the grid: the list's last or first row at once.
    void irPara(bool fim);
    void novo();
    void exportar();

    QLineEdit *Edit1 = nullptr;
    QRadioButton *RB_INICIAIS = nullptr;      // "Inicias"
    QRadioButton *RB_QUALQUERPARTE = nullptr; // "Qualquer Parte"
    QComboBox *ComboBox2 = nullptr;
    QLabel *LBL_TOTAL = nullptr;
    QTableView *DBGrid1 = nullptr;
    QPushButton *BTN_TODOS = nullptr;         // "Mostrar Todos"
    QPushButton *BTN_NOVO = nullptr;          // "NOVO..."
    QMenu *PopupMenu1 = nullptr;              // "Exportar para o Excel"

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void montar();
    void aplicarCampo();
    // `aqui`: on this thread even for a name search (the operator is going to the list now)
    void buscar(bool aqui = false);
    void buscarNomes(const ComandoPesquisa &c, quint64 geracao, bool soContar = false);
    void chavesAchadas(quint64 geracao, const ComandoPesquisa &c, const std::vector<qint64> &chaves,
                       const QString &erro, int contagem);
    void abrirComando(const ComandoPesquisa &c, bool todos, const std::vector<qint64> *chaves = nullptr);
    void ajustarColunas(bool todos);
    QString &refModo();
    QString &refDestino();
    QString &refUltimo();

    qv::db::Connection &m_conexao;
    qv::db::ClientDataset &m_resultado;
    ContextoPesquisa m_ctx;
    QString m_modo, m_destino, m_ultimo; // used when the context has no pointers
    QString m_coluna = QStringLiteral("NOME_CLI");
    Receptor m_receptor;
    qv::db::DatasetTableModel *m_modelo = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    QStackedLayout *m_pilha = nullptr;
    QWidget *m_paginaPesquisa = nullptr;
    QPointer<QWidget> m_painelEstoque;
    bool m_aplicandoCampo = false;
    QTimer *m_espera = nullptr;      // the pause in the typing
    quint64 m_geracao = 0;           // changes of the text; a search of an older one is dropped
    int m_buscas = 0;
    QThread *m_trabalho = nullptr;   // the name search or count running, if any
    // The connection those jobs search through, kept from one to the next (an attach costs
    // about 15 ms); only the job running touches it, the window lets it go when it goes.
    std::unique_ptr<qv::db::Connection> m_conexaoBusca;
    struct Pendente
    {
        ComandoPesquisa comando;
        quint64 geracao = 0;
        bool soContar = false;
    };
    std::optional<Pendente> m_pendente; // the job that waits for it
};

} // namespace qv::search
