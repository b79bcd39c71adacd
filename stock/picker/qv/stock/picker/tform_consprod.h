#pragma once
// TForm_consprod: "QUORVEL - PESQUISA GERAL DE PRODUTOS", the product picker. Finds products
// by the start of the name, any part of the name, code, barcode, supplier, reference, class
// or subclass, and hands the picked product to the window that called it (protocolo.h).
//
// Who opens it:
//  - the main window's "Pesquisar Produtos (F7)", F7 and the toolbar's "Pesquisar", through
//    the registry under "TForm_consprod": one picker for one showing;
//  - the product register's "&LOCALIZAR (F7)": key "PRODUTOS", one showing;
//  - windows that keep their picker while they are open (point of sale, counter sale, quotes,
//    service orders, purchases, purchase orders, the composition editor): SeletorProdutos.
#include "qv/stock/picker/protocolo.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QThread;
class QTimer;
class QToolButton;

namespace qv::datamodule { class TDM; }
namespace qv::db { class ClientDataset; class DatasetTableModel; }
namespace qv::mainwindow { struct EstadoForm1; class RegistroJanelas; }

namespace qv::stock::picker {

class ResultadoProdutos;

class TForm_consprod : public QDialog
{
    Q_OBJECT
public:
    TForm_consprod(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent = nullptr);
    ~TForm_consprod() override;

    // What another feature hangs on every picker once it is built (the list's context menu
    // and its side actions).
    static std::function<void(TForm_consprod &)> &acoesLaterais();
    qv::datamodule::TDM &dm() { return m_dm; }
    qv::mainwindow::EstadoForm1 &estado() { return m_estado; }

    // The callback of the caller named in EstadoForm1::ModoPesquisa.
    void setReceptor(AoEscolherProduto receptor) { m_receptor = std::move(receptor); }

    enum class Modo { Nome, Codigo, CodigoBarra, Fornecedor, Referencia, Classe };

    // ---- the window's operations -----------------------------------------------------------
    void Edit1Change();            // live search
    void pesquisarCodigo();        // Enter in the code mode
    void PesqPorCodBarra();        // leaving Edit1 in the barcode mode
    void PesquisarClick();         // "Mostrar Todos"
    void cmb_clasSelect();         // "CLASSE" / "SUBCLASSE"
    void CMB_CLASS_PESQSelect();   // an entry of the class list
    void AtivarPesqPart();         // "Pesquisa por qualquer parte do Nome"
    void Check_estoqMouseUp();     // "Mostrar Somente Produtos com Estoque"
    void escolher();               // the pick (double click, Enter in the list)
    void DBGrid1TitleClick(int coluna);
    void UpDown2Click();           // supplier column: name / trade name
    void Label2DblClick();         // fetching toggle
    void alternarPreco(bool comCtrl); // F11, Ctrl+F11
    void escolherModo(Modo m);     // F3 to F8 and the radio buttons

    // "Mostrar Todos" still reading on: the rest read now, so that what prints or exports the
    // list has every product (false when the read failed; the operator was told).
    bool completarLista();

    Modo modo() const;
    bool atacado() const { return m_atacado; }
    int pacote() const { return m_pacote; }
    int total() const;             // rows shown (fetched, after the stock filter)
    qv::db::ClientDataset &resultado();
    // The product of a shown row (0-based, in the order shown); nothing out of range.
    std::optional<ProdutoEscolhido> produtoDaLinha(int linha) const;

    QLineEdit *Edit1 = nullptr;
    QLabel *LBL_TITCOD = nullptr, *Label2 = nullptr, *LBL_MODOVENDA = nullptr, *LBL_TOTAL = nullptr,
           *LBL_TITTOTAL = nullptr;
    QRadioButton *RD_PESQNOME = nullptr, *RD_PESQCODIGO = nullptr, *RD_PESQCODIGO_BAR = nullptr,
                 *RD_PESQFORNEC = nullptr, *RD_PESQREF = nullptr, *RD_PESQCLAS = nullptr;
    QComboBox *cmb_clas = nullptr, *CMB_CLASS_PESQ = nullptr;
    QCheckBox *Check_estoq = nullptr, *Check_qparte = nullptr;
    QPushButton *Pesquisar = nullptr;
    QToolButton *UpDown2Cima = nullptr, *UpDown2Baixo = nullptr;
    QTableView *DBGrid1 = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void montar();
    void aplicarColunas();
    // stock filter, sort, count; `ordemDoBanco`: the rows came by name from the database, kept
    // in that order unless the operator sorted by another column
    void depoisDeAbrir(bool ordemDoBanco = false);
    void lerRestante();            // "Mostrar Todos": one more packet, then again after the events
    void atualizarTotal();
    void limparBotoes(bool nome, bool codigo, bool barras, bool classe);
    bool rodar(const std::function<void()> &busca); // wait cursor, errors reported
    void abrirCadastro(const ProdutoEscolhido &p);
    void prepararNomes();          // the folded names read away from this thread

    QThread *m_preparo = nullptr;
    QTimer *m_restante = nullptr;   // reads "Mostrar Todos" on after its first screen
    int m_passoRestante = 500;      // rows of its next step, sized to hold the window ~15 ms
    qv::datamodule::TDM &m_dm;
    qv::mainwindow::EstadoForm1 &m_estado;
    std::unique_ptr<qv::db::ClientDataset> m_cds;    // CDS_PESQPROD
    qv::db::DatasetTableModel *m_modelo = nullptr;
    ResultadoProdutos *m_proxy = nullptr;
    AoEscolherProduto m_receptor;
    int m_pacote = 100;
    bool m_atacado = false;
    bool m_fantasia = false;       // column 3 shows NOME_FAN
    bool m_filtro = false;         // stock filter on the fetched rows
    bool m_todos = false;          // the list is "Mostrar Todos" (read on after its first screen)
    bool m_saindo = false;         // inside the barcode search of Edit1's exit
};

// Rule 1 of the protocol, for windows that keep their picker while they are open: the same
// picker (last search and position) while the key stays in EstadoForm1::ModoPesquisa, a new
// one when another key replaced it.
class SeletorProdutos
{
public:
    SeletorProdutos(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QString chave,
                    QWidget *pai = nullptr);
    ~SeletorProdutos();
    SeletorProdutos(const SeletorProdutos &) = delete;
    SeletorProdutos &operator=(const SeletorProdutos &) = delete;

    // Writes the key, shows the picker modally; `receber` gets the pick. QDialog's result.
    int abrir(AoEscolherProduto receber);
    // The caller is closing: with its key still in place the picker is freed and the key cleared.
    void chamadorFechou();
    TForm_consprod *picker() const { return m_picker; }

private:
    qv::datamodule::TDM &m_dm;
    qv::mainwindow::EstadoForm1 &m_estado;
    QString m_chave;
    QPointer<QWidget> m_pai;
    QPointer<TForm_consprod> m_picker;
};

// Registers "TForm_consprod" (a picker for one showing; the caller's callback, if any, in
// ContextoJanela::extras["aoEscolher"] as an AoEscolherProduto) and the product register's
// "&LOCALIZAR (F7)".
void registrarJanelasSeletor(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::stock::picker

Q_DECLARE_METATYPE(qv::stock::picker::AoEscolherProduto)
