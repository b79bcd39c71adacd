#pragma once
// A price quote: the header, its product and service lines and the two discount blocks,
// with the rules of the quote window and the statements that read and store it. Nothing
// here touches a widget; the window TForm_orca shows an Orcamento and calls these.
//
//   Orcamento o = Orcamento::novo(kTipoProdutos);
//   auto p = buscarProduto(con, "7891000000101");          // by code, then by barcode
//   o.incluirProduto(*p, 2, p->precoVarejo, {});            // numbered at the conclusion
//   concluir(con, o);                                       // one transaction
//
// Quotes move no stock and no money.
#include "qv/decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace qv::db { class Connection; class Transaction; }

namespace qv::sales::quotes {

inline const QString kTipoProdutos = QStringLiteral("VENDA DE PRODUTOS");
inline const QString kTipoProdServ = QStringLiteral("VENDAS DE PRODUTOS/SERVIÇOS");
inline const QString kTipoServicos = QStringLiteral("SERVIÇOS");
// The type combo's items, by tag (0 products, 1 products and services, 2 services).
const QStringList &tiposOrcamento();
int tagDoTipo(const QString &tipo);           // -1 for an unknown text
const QStringList &prazosEntrega();           // "1 dia útil" ... "60 dias úteis"

// Which panels a type shows: the typed type wins, an empty one takes the tag.
struct Paineis
{
    bool produtos = true;
    bool servicos = false;
    int tag = 0;
};
Paineis paineisDoTipo(const QString &tipo, int tag);

// One discount block (products or services): subtotal, percentage as typed, discount
// value and total. Values are rounded to cents.
struct BlocoDesconto
{
    qv::Decimal subtotal;
    QString percentual = QStringLiteral("0");   // as typed (IDDESC_PROD / IDDESC_SERV)
    qv::Decimal valorDesconto;
    qv::Decimal total;

    qv::Decimal percentualNumero() const;       // empty or unreadable: 0
    // A percentage typed: discount := subtotal x % / 100, total := subtotal - discount.
    void percentualDigitado(const QString &texto);
    // A discount value typed: % := value x 100 / subtotal (3 places; "0" while the
    // subtotal is 0), total := subtotal - value.
    void valorDigitado(const QString &texto);
    // After a line came in or left: the percentage (when not 0) gives the discount again.
    void novoSubtotal(qv::Decimal s);
    void zerar();
};

QString textoPercentual(qv::Decimal p);          // 7.5 -> "7,5" (three places at most)
QString textoQuantidade(qv::Decimal q);          // 2.5 -> "2,5", 3 -> "3" (general number format)

struct LinhaProduto
{
    qint64 autocod = 0;      // AUTOCOD_ORC; 0 until stored
    int codprod = 0;
    QString nome;            // NOMEPROD_ORC
    qv::Decimal quant;
    qv::Decimal preco;
    qint64 grade = 0;        // GRADE_ORC; 0: none
    qv::Decimal total() const { return (quant * preco).roundedHalfAwayFromZero(2); }
};

struct LinhaServico
{
    qint64 autocod = 0;      // AUTOCOD; 0 until stored
    int codserv = 0;
    QString descricao;       // DESC_SERV of the catalogue
    int quant = 0;
    qv::Decimal valor;
    qv::Decimal total;       // TOTAL_SERV
};

struct ProdutoOrcamento
{
    int codigo = 0;
    QString nome;
    bool usaGrade = false;
    qv::Decimal precoVarejo;     // PV_PRAZO_PROD
    qv::Decimal precoAtacado;    // PV_PRAZOAT_PROD
    qv::Decimal estoque;
    qv::Decimal preco(bool atacado) const { return atacado ? precoAtacado : precoVarejo; }
};

struct ServicoCatalogo
{
    int codigo = 0;
    QString descricao;
    qv::Decimal valor;
};

// One line of a grid product's distribution (the size/colour dialog's answer).
struct LinhaGradeOrcamento
{
    qint64 autocod = 0;
    QString descricao;
    qv::Decimal quantidade;
};

struct Orcamento
{
    int numero = 0;              // COD_ORCM; 0 until numbered
    int codcli = 0;              // 0: walk-in, name typed
    QString nomecli;
    QDate data;
    QString obs;
    QDate validade;
    QString email;
    QString tipo;
    QString prazo;
    std::vector<LinhaProduto> produtos;
    std::vector<LinhaServico> servicos;
    BlocoDesconto blocoProdutos, blocoServicos;
    bool armazenado = false;            // ORCA_M holds it
    std::vector<qint64> produtosRemovidos; // stored product lines removed while editing

    static Orcamento novo(const QString &tipo, const QDate &hoje = QDate::currentDate());

    qv::Decimal subtotalProdutos() const;
    qv::Decimal subtotalServicos() const;
    qv::Decimal totalGeral() const { return blocoProdutos.total + blocoServicos.total; }
    bool guardaServicos() const { return tipo != kTipoProdutos; }

    // Adds the product (one line, or one per grid row with a quantity) and recomputes the
    // product block. Returns the lines added.
    int incluirProduto(const ProdutoOrcamento &p, qv::Decimal quant, qv::Decimal preco,
                       const std::vector<LinhaGradeOrcamento> &grade);
    void incluirServico(const ServicoCatalogo &s, int quant, qv::Decimal preco);
    void recalcular();
};

// ---- input checks of the inclusions ---------------------------------------------------------
inline const QString kMsgInformeQuantidade = QStringLiteral("Informe a quantidade!");
inline const QString kMsgQuantidadeZero = QStringLiteral("Informe uma quantidade!");
inline const QString kMsgEstoqueZerado = QStringLiteral(
    "Este produto está com o estoque zerado, deseja mesmo assim colocar no orçamento?");
inline const QString kMsgAcimaEstoque = QStringLiteral(
    "Você está informando uma quantidade maior que a disponível no estoque, deseja continuar?");
inline const QString kMsgQuantidadeInvalida = QStringLiteral("Quantidade inválida!");
inline const QString kMsgCodServico = QStringLiteral("Favor informe o Código do Serviço!");
inline const QString kMsgQuantServico = QStringLiteral("Informe uma quantidade do serviço!");
inline const QString kMsgSemTipo = QStringLiteral("Favor informe o TIPO DE ORÇAMENTO!");
inline const QString kMsgGravado = QStringLiteral("Dados do Orçamento Gravado com sucesso!");
inline const QString kMsgSemProdutos = QStringLiteral("Não existe produtos na Lista de Orçamentos!");
inline const QString kMsgClienteNaoExiste = QStringLiteral("Cliente não existente");
inline const QString kMsgProdutoNaoExiste = QStringLiteral("Não existe produto com esse código");
inline const QString kMsgServicoNaoExiste = QStringLiteral("Serviço não existente!");
inline const QString kMsgEmailInvalido = QStringLiteral("Esse e-mail está inválido!");

// "1", "2,5", "0.5" -> the quantity; nothing for text that is not a number.
std::optional<qv::Decimal> lerNumero(const QString &texto);
bool emailValido(const QString &email);  // empty counts as valid

// ---- database ---------------------------------------------------------------------------------
int novoNumero(qv::db::Connection &con);   // SP_GEN_ORCA_M_ID

std::optional<ProdutoOrcamento> buscarProduto(qv::db::Connection &con, const QString &texto);
std::optional<ServicoCatalogo> buscarServico(qv::db::Connection &con, const QString &texto);
struct ClienteOrcamento { QString nome, email; };
std::optional<ClienteOrcamento> buscarCliente(qv::db::Connection &con, const QString &codigo);

// Stores the quote row, its product lines (new, changed, removed) and, unless the type is
// "VENDA DE PRODUTOS", its new service lines through ORCA_SERV_INS, all in one
// transaction. A quote without a number is numbered first. On failure nothing is stored
// and `o` is as it was; on success the new lines carry their keys.
void concluir(qv::db::Connection &con, Orcamento &o);

// Deletes the quote with its product and service lines in one transaction.
void excluir(qv::db::Connection &con, int numero);

// Removes product line `i`. On a stored quote (browse) the line goes from the database at
// once with the product totals written into the quote row; the quote itself is deleted
// when no product line and no service line is left. Returns true when the quote was
// deleted. On a quote in edit the line only leaves memory (until the conclusion).
bool removerProduto(qv::db::Connection &con, Orcamento &o, int i, bool armazenadoEmExibicao);
// Removes service line `i`; on a stored quote the row and the service totals are written
// at once, in one transaction.
void removerServico(qv::db::Connection &con, Orcamento &o, int i);

// A stored quote with its lines and the totals it was stored with.
std::optional<Orcamento> carregar(qv::db::Connection &con, int numero);

// The search panel: field 0 quote number, 1 customer name (begins with, any case and
// accents), 2 customer code; empty text or Mostrar Todos: every quote. Rows carry
// COD_ORCM, CODCLI_ORCM, NOMECLI_ORCM, DATA_ORCM, TOTALORCA, ordered by number and date.
enum class CampoPesquisa { Numero = 0, NomeCliente = 1, CodCliente = 2 };
inline const QString kSqlPesquisa = QStringLiteral(
    "SELECT COD_ORCM, CODCLI_ORCM, NOMECLI_ORCM, DATA_ORCM, "
    "COALESCE(TOTAL_G_ORCM, 0) + COALESCE(TOTAL_G_SERV_ORCM, 0) AS TOTALORCA FROM ORCA_M");
// The statement and its parameters for a search (nothing when the text cannot match).
std::optional<std::pair<QString, QVariantMap>> sqlPesquisa(CampoPesquisa campo, const QString &texto);
QList<QVariantMap> pesquisar(qv::db::Connection &con, CampoPesquisa campo, const QString &texto);

} // namespace qv::sales::quotes
