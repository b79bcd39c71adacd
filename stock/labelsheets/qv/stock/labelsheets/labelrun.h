#pragma once
#include <QMetaType>
// The rows of a label run and the checks before it, apart from the window.
//
// A run's rows are its own: they live in memory for the report or the spreadsheet, so
// two workstations printing at the same time never mix their labels.
//
//   PedidoEtiquetas p;                       // what the window's lists and fields say
//   p.fonte = Fonte::Produtos; p.pesquisa = Pesquisa::Codigo; p.codigoInicial = 1; ...
//   if (auto r = verificarPedido(p, folha)) { show r->mensagem; focus r->controle; }
//   std::vector<Etiqueta> linhas = LabelRun(con).produtos(p);
#include "qv/controls/barcode.h"
#include "qv/decimal.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace qv::db { class Connection; class ClientDataset; }

namespace qv::stock::labelsheets {

enum class Fonte { Nenhuma = -1, Produtos = 0, Fornecedores = 1, Clientes = 2 };
enum class Pesquisa { Nenhuma = -1, Codigo, DataCadastro, MostrarTodos };
enum class Papel { Nenhum = -1, A4 = 0, Continuo = 1 };
// Positions in the model list ("MODELO.:"); 3 is the separator line.
enum class Modelo { Nenhum = -1, BarraI = 0, BarraII = 1, BarraIII = 2, SemBarraI = 4, SemBarraII = 5,
                    Fornecedor = 100, Cliente = 101 };
enum class Forma { Impressao, Planilha };

// One label: the code, six text lines and, for the spreadsheet, the price as a number.
struct Etiqueta
{
    QString codigo;       // product code "#00000"
    QString c[6];         // C1..C6
    QVariant cv1;         // spreadsheet price (double), 0 without price
    bool vazia() const;   // a blank label (start position)
};

// A sheet record of ETIQUETAS.
struct FolhaEtiqueta
{
    int codigo = 0;
    QString nome;
    qv::Decimal colunas, espaco, altura, largura;
    qv::Decimal margemEsq, margemDir, margemSup, margemInf;
    int fonte = 0;
    int numColunas() const { return int(colunas.roundedHalfEven(0).toDouble()); }
    static std::optional<FolhaEtiqueta> ler(qv::db::Connection &con, int codigo);
    static FolhaEtiqueta deRegistro(const QVariantMap &r);
};
// Names and codes of every sheet ("select * from ETIQUETAS"), in key order.
std::vector<FolhaEtiqueta> listarFolhas(qv::db::Connection &con);

struct PedidoEtiquetas
{
    Fonte fonte = Fonte::Nenhuma;
    Pesquisa pesquisa = Pesquisa::Nenhuma;
    Papel papel = Papel::A4;
    Modelo modelo = Modelo::Nenhum;
    qint64 codigoInicial = 1, codigoFinal = 30;
    QDate dataInicial, dataFinal;
    int posicaoInicial = 0;       // n: n - 1 blank labels first
    bool umaPorEstoque = false;   // "1 Etiqueta por produto do estoque"
    bool incluirPreco = false;    // "Incluir Preço."
    int larguraRolo = 0;          // mm, continuous paper
    Forma forma = Forma::Impressao;
};

// A refusal of "Preparar/Imprimir" (or "Gerar P/Excel"): the text, the box it goes in and
// the control that takes the focus.
struct Recusa
{
    enum Controle { ListaFolhas, ListaPapel, ListaModelo, ListaPesquisa, CampoLargura };
    enum Caixa { Aviso, AvisoQuorvel, Simples };
    QString mensagem;
    Controle controle;
    Caixa caixa = Aviso;
};

inline const QString kSemFolha = QStringLiteral("Favor, informe Qual Etiqueta Criada será usada!");
inline const QString kSemPapel = QStringLiteral("Favor, Defina a Folha!");
inline const QString kSemModelo = QStringLiteral("Favor, informe Qual MODELO Base da Etiqueta!");
inline const QString kRoloEstreito = QStringLiteral(
    "Para impressão em folhas contínuas menor que 90mm de largura, só é permitido criar etiquetas com no máximo 2 "
    "colunas!");
inline const QString kSemLargura = QStringLiteral(
    "Favor, informe a largura da folha contínua a usar(Informe em mm ( milímetros )!");
inline const QString kFornecedorColunas = QStringLiteral(
    "Para impressão de etiqueta para Fornecedores, o máximo permitido são 2 colunas. Edite sua etiqueta pondo até 2 "
    "colunas");
inline const QString kContinuoSoProdutos = QStringLiteral(
    "Somente permitido uso de Folhas continua em impressão de dados para Produtos!");
inline const QString kFornecedorSemPesquisa = QStringLiteral(
    "Favor, informe em \"Pesquisar Por.:\" quais Fornecedores terão etiquetas!");
inline const QString kDemora = QStringLiteral(
    "Esse processo pode demorar para Filtrar caso exista uma imensa quantida de produtos cadastrados");
inline const QString kClientesPeloMenu = QStringLiteral(
    "Etiquetas para clientes... Vá ao menu RELATÓRIOS/GERAR CARTAS COMERCIAIS");
inline const QString kFiltroAtraso = QStringLiteral("Clientes em Atraso");

// The checks of a run in their order; nothing when the run may go on. `folha` is the
// chosen sheet (none: refused first).
std::optional<Recusa> verificarPedido(const PedidoEtiquetas &p, const std::optional<FolhaEtiqueta> &folha);

// What the letters window hands to a customer run. The letters window implements it;
// the label window only reads it.
class OrigemClientes
{
public:
    virtual ~OrigemClientes() = default;
    virtual QString filtro() const = 0;                     // text of its list filter
    virtual QList<QVariantMap> clientesFiltrados() const = 0; // NOME_CLI, END_CLI, BAIRRO_CLI, CEP_CLI, CIDADE_CLI, ESTADO_CLI
    virtual QDate dataInicial() const = 0;
    virtual QDate dataFinal() const = 0;
    virtual int diasAtraso() const = 0;
};

// The symbology a stored barcode prints in: a valid EAN-13, EAN-8 or UPC-A in its own;
// anything else has no bars (nothing).
std::optional<qv::controls::TBarCodeTipo> simbologiaDoCodigo(const QString &codigo);

class LabelRun
{
public:
    explicit LabelRun(qv::db::Connection &con) : m_con(con) {}

    // Called with (rows done, rows in all) while rows are made; the window keeps painting.
    std::function<void(int, int)> progresso;

    // Labels of the products and suppliers the request selects, after the blank labels of
    // the start position.
    std::vector<Etiqueta> produtos(const PedidoEtiquetas &p);
    std::vector<Etiqueta> fornecedores(const PedidoEtiquetas &p);
    // Labels of the customers of the letters window: its filtered list, or, with the
    // filter "Clientes em Atraso", each customer with an unpaid instalment due between its
    // two dates and on or before `hoje` less its overdue days, once.
    std::vector<Etiqueta> clientes(const PedidoEtiquetas &p, const OrigemClientes &origem, const QDate &hoje);

    // How many labels a product gets: 1, or with one per unit its stock rounded half to
    // even (none below 1).
    static int quantidadePorEstoque(double estoque);
    // Blank labels before the first one for start position n.
    static int vaziasAntes(int posicaoInicial) { return posicaoInicial > 1 ? posicaoInicial - 1 : 0; }

    // Products whose label prints without bars (the stored code is not a valid EAN/UPC),
    // "#00000 - NAME", once each, from the last run.
    const QStringList &semBarras() const { return m_semBarras; }

private:
    std::vector<Etiqueta> enderecos(const QList<QVariantMap> &rows, int posicaoInicial,
                                    const std::array<const char *, 6> &campos);
    qv::db::Connection &m_con;
    QStringList m_semBarras;
};

// The spreadsheet's dataset: CODIGO, C1 ("PRODUTO"), CV1 ("PREÇO"), C3 ("CODIGO_BARRA").
void encherPlanilha(qv::db::ClientDataset &ds, const std::vector<Etiqueta> &linhas);

} // namespace qv::stock::labelsheets

// The letters window hands itself to the label window through the registry:
// ContextoJanela::extras["origemClientes"] holds a `const OrigemClientes *`.
Q_DECLARE_METATYPE(const qv::stock::labelsheets::OrigemClientes *)
