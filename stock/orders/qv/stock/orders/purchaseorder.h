#pragma once
// A purchase order (PEDIDO_M with its lines in PEDIDOS) as the order window edits it: what
// the shop asked a supplier for before the goods arrive. The window only shows and reads
// its fields; the line rules, the save, the deletion and the searches live here.
//
//   PurchaseOrder o(dm.CONEX);
//   o.novo();                                        // key from SP_GEN_PEDIDO_M_ID, today
//   o.cabecalho().CODFOR_PEDM = 3; o.cabecalho().NOMEFOR_PEDM = "DISTRIBUIDORA";
//   ItemPedido it; it.descricao = "PARAFUSO"; it.quantidade = 10; it.custo = ...;
//   o.incluir(it);                                   // refusals through qv::Messages
//   o.cabecalho().N_PARC_PEDM = 3;
//   o.salvar();                                      // header and lines in one transaction
//
// Percentages and costs are qv::Decimal; the final unit cost keeps four places.
#include "qv/decimal.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;
namespace qv::db { class Connection; class Transaction; }

namespace qv::stock::orders {

struct CabecalhoPedido
{
    qint64 AUTOCOD_PEDM = 0;
    qint64 CODFOR_PEDM = 0;        // 0: a supplier typed by name only
    QString N_PEDM;                // "#0000" once saved
    std::optional<qv::Decimal> PORCFRETE_PEDM;
    QString TIPOFRETE_PEDM;        // "FOB", "CIF"
    std::optional<qv::Decimal> VLRFRETE_PEDM;
    QDate DATA_PEDM;
    QString NOMEFOR_PEDM;
    QString ANOT_PEDM;
    QDate DATA_CHEG_PEDM;          // invalid while not arrived
    int N_PARC_PEDM = 0;           // 0: not chosen
    qv::Decimal TOTAL_PEDM;
};

struct LinhaPedido
{
    qint64 CODPROD_PED = 0;        // 0 for a free description
    QString DESCPROD_PED;
    qv::Decimal QT_PED;
    qv::Decimal CUST_PED;
    qv::Decimal CUSTF_PED;
    qv::Decimal VLR_FRETE_PED;     // unit freight value
    qint64 GRADE_PED = 0;          // GRADE.AUTOCOD_GD of a grid line
    qv::Decimal FRETE_PED;
    qv::Decimal OUTROS_PED;
    qv::Decimal IPI_PED;
    qv::Decimal total() const { return QT_PED * CUSTF_PED; }   // TOTAL_PROD
};

// The entry fields of one line.
struct ItemPedido
{
    qint64 codigo = 0;             // E_CODPROD; 0 for a free description
    QString descricao;
    qv::Decimal quantidade;
    qv::Decimal custo;
    std::optional<qv::Decimal> ipi;    // blank: nothing
    std::optional<qv::Decimal> frete;
    std::optional<qv::Decimal> outros;
    bool detalhar = false;         // "Detalhar custos"
};

// One grid row with the quantity the grid dialog gave it.
struct GradePedido
{
    qint64 AUTOCOD_GD = 0;
    QString DESCRICAO_GD;
    qv::Decimal quantidade;
};

struct CustoPedido
{
    qv::Decimal valorIpi;
    qv::Decimal valorOutros;
    qv::Decimal valorFrete;
    qv::Decimal custoFinal;
};

// The entry field a refusal points at.
enum class CampoPedido { Nenhum, Quantidade, Descricao, Custo, Parcelas, Anotacoes, Percentual };

// One row of the find panel.
struct PedidoEncontrado
{
    qint64 AUTOCOD_PEDM = 0;
    QDate DATA_PEDM;
    qint64 CODFOR_PEDM = 0;
    QString NOMEFOR_PEDM;
    QString N_PEDM;
};

enum class CampoBusca { Fornecedor, Numero };

class PurchaseOrder
{
public:
    enum class Estado { Vazio, Novo, Gravado };

    explicit PurchaseOrder(qv::db::Connection &conexao);

    qv::db::Connection &conexao() const { return m_con; }
    Estado estado() const { return m_estado; }
    bool editando() const { return m_editando; }
    // Any change of the header typed in the window starts editing.
    void marcarEdicao();
    // A saved order is shown (loaded or just saved) and is not being edited.
    bool gravado() const { return m_estado == Estado::Gravado && !m_editando; }

    // "&NOVO(F4)": key from SP_GEN_PEDIDO_M_ID, date `hoje` (empty: today), no lines.
    void novo(const QDate &hoje = {});
    // "&CANCELAR": the unsaved changes are dropped and nothing is shown. A drawn key is not reused.
    void cancelar();
    // A stored order with its lines. False when it does not exist.
    bool carregar(qint64 autocod);

    CabecalhoPedido &cabecalho() { return m_cab; }
    const CabecalhoPedido &cabecalho() const { return m_cab; }
    const std::vector<LinhaPedido> &linhas() const { return m_linhas; }

    qv::Decimal total() const;          // sum of TOTAL_PROD
    qv::Decimal totalFrete() const;     // sum of VLR_FRETE_PED x QT_PED

    // The final unit cost from the unit cost and the typed percentages, each step held
    // with four places (halves away from zero).
    static CustoPedido calcularCusto(qv::Decimal custo, const std::optional<qv::Decimal> &ipi,
                                     const std::optional<qv::Decimal> &frete,
                                     const std::optional<qv::Decimal> &outros);

    // The refusals of "INCLUIR" (quantity, description, cost, percentages), shown.
    static CampoPedido verificar(const ItemPedido &item, QWidget *parent = nullptr);

    // "INCLUIR": one line (or, for a grid product, one line per grid row with a quantity;
    // the description followed directly by the row's text), or the line `alterar` rewritten
    // ("Alterar Produto"). The first line of an order writes the notes block and takes the
    // order's freight percentage. Returns the field to focus when refused.
    CampoPedido incluir(const ItemPedido &item, const std::vector<GradePedido> &grade = {}, int alterar = -1,
                        QWidget *parent = nullptr);

    // "Excluir Produto" (already confirmed): the line goes; an order not being edited is
    // written at once. `gravarMonit` (the activity log, when logging is on) gets the
    // deletion's line. False when the database refused (message shown, nothing changed).
    bool excluirLinha(int indice, const std::function<void(const QString &)> &gravarMonit = {},
                      QWidget *parent = nullptr);

    // "&SALVAR(F5)": checks, then the header and its lines in one transaction; the success
    // message. On a refusal of the database the order stays in edit with its changes.
    CampoPedido salvar(QWidget *parent = nullptr);

    // "&EXCLUIR" (confirmed): lines and header in one transaction; "Falha ao tentar excluir"
    // and nothing deleted on failure. True when deleted (the order is then closed).
    bool excluir(QWidget *parent = nullptr);

    // The find panel: orders whose supplier name or number begins with `texto` (trimmed,
    // upper case); `texto` empty with todos: every order, by key.
    static std::vector<PedidoEncontrado> buscar(qv::db::Connection &conexao, CampoBusca campo, const QString &texto,
                                                bool todos = false);

    // NOME_FOR of a registered supplier.
    std::optional<QString> nomeFornecedor(qint64 codigo) const;

    // N_PEDM as stored: the typed digits with at least four places ("7" -> "0007", "" -> "0000").
    static QString formatarNumero(const QString &digitado);
    // The notes block of the first line.
    static QString blocoAnotacoes(const ItemPedido &item);
    // The activity-log line of a deleted order line.
    static QString textoExclusaoLinha(const LinhaPedido &l);

    // Tests and the benchmark fixture: the order rows as a plain insert in `tr`.
    static void gravar(qv::db::Transaction &tr, const CabecalhoPedido &c, const std::vector<LinhaPedido> &linhas);

private:
    void aplicar();                     // header + lines, one transaction; throws DbError
    void aplicarFrete();

    qv::db::Connection &m_con;
    Estado m_estado = Estado::Vazio;
    bool m_editando = false;
    bool m_primeiraLinhaAqui = false;   // a first line (the notes block) was included here
    qv::Decimal m_freteOrdem;           // the freight % of that first line
    CabecalhoPedido m_cab;
    std::vector<LinhaPedido> m_linhas;
};

// Texts of the window (shown through qv::Messages).
inline const QString kMsgQuantidade = QStringLiteral("Favor, informe a quantidade de produtos!");
inline const QString kMsgDescricao = QStringLiteral("Favor, informe a Descrição do Produto!");
inline const QString kMsgCusto = QStringLiteral("Favor, informe um valor de custo!");
inline const QString kMsgPercentual = QStringLiteral(
    "Os percentuais de IPI, frete e outros custos devem estar entre 0 e 300!");
inline const QString kMsgParcelas = QStringLiteral(
    "Informe em quantas parcelas será pago as compras deste pedido!");
inline const QString kMsgAnotacoesLongas = QStringLiteral(
    "As anotações do pedido passam de 200 caracteres: resuma-as antes de salvar.");
inline const QString kMsgSalvo = QStringLiteral("Pedido de compra concluído com sucesso!");
inline const QString kMsgFalhaExcluir = QStringLiteral("Falha ao tentar excluir");
inline const QString kMsgPerguntaExcluir = QStringLiteral("Deseja excluir esse Pedido de compra?");
inline const QString kMsgTentativaCancelada = QStringLiteral("Tentativa cancelada!");
inline const QString kMsgPerguntaExcluirLinha = QStringLiteral("Deseja Excluir esse Produto do Pedido");
inline const QString kMsgFornecedorInexistente = QStringLiteral("Fornecedor não existente");
inline const QString kMsgEmEdicao = QStringLiteral(
    "Seu pedido está em edição, escolha entre Salvar o pedido atual ou cancelar antes de Sair!");
inline const QString kMsgFalhaCusto = QStringLiteral("Falha no cálculo do custo final");

} // namespace qv::stock::orders
