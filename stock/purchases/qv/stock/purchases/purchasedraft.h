#pragma once
// The purchase in the purchase window: its header and its lines, kept here and written by
// the conclusion. Every window that fills a purchase (the purchase window, the supplier
// invoice entry, the purchase query, the purchase-order conversion) goes through this
// class and never through another window's controls.
//
//   PurchaseDraft d(dm.CONEX);
//   d.novo();
//   d.cabecalho().CODFOR_COM = 3; d.cabecalho().FRETE_TIPO = "FOB"; ...
//   auto p = d.buscarProduto("42");          // code, else barcode
//   ItemCompra item; item.quantidade = 2; item.custoUnitario = ...; item.custoFinal = ...;
//   d.adicionar(*p, item);                   // the checks' messages go through qv::Messages
//
// A stored purchase (carregar) can only have its lines altered or deleted; each alteration
// is written at once with the stock moved by the quantity difference.
#include "qv/decimal.h"
#include "qv/stock/purchases/purchasecosting.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class QWidget;
namespace qv::db { class Connection; class Transaction; }

namespace qv::stock::purchases {

struct CabecalhoCompra
{
    qint64 AUTOCOD_COM = 0;        // 0 until the first line draws it
    QDate DATAC_COM;
    qint64 N_PED_COM = 0;
    qint64 N_NF_COM = 0;
    int N_PARC_COM = 0;
    QString FORMPG_COM;            // "A PRAZO", "A VISTA"
    qint64 CODFOR_COM = 0;
    QString NOMFOR_COM;
    qv::Decimal TOTAL_COM;
    qv::Decimal FRETE_VLR;
    std::optional<qv::Decimal> FRETE_IND; // the header's freight percentage, when typed
    QString FRETE_TIPO;            // "FOB", "CIF"
    QString MEIO_PAGTO_COM;
};

struct LinhaCompra
{
    qint64 AUTOCOD_CD = 0;         // 0 for a line not stored yet
    qint64 CODPROD_CD = 0;
    QString NOMEPROD_CD;
    qv::Decimal QT_CD;
    qv::Decimal CUST_CD;
    qv::Decimal CUSTF_CD;
    qv::Decimal IPI_CD;
    qv::Decimal FRETE_CD;
    qv::Decimal C_EXTRA_CD;
    qv::Decimal VLRIPI_CD;
    QDate DATA_VENC_CD;
    QString LOTE;
    qint64 GRADE_CD = 0;           // GRADE.AUTOCOD_GD of a grid line
    qv::Decimal total() const { return QT_CD * CUSTF_CD; }
};

// The entry fields of one item.
struct ItemCompra
{
    qv::Decimal quantidade;
    qv::Decimal custoUnitario;
    qv::Decimal custoFinal;
    qv::Decimal ipi;
    qv::Decimal frete;
    qv::Decimal outros;
    QDate vencimento;              // with expiry control; invalid: none
    QString lote;
};

// One grid row with the quantity the grid dialog gave it.
struct QuantidadeGrade
{
    qint64 AUTOCOD_GD = 0;
    QString DESCRICAO_GD;
    qv::Decimal quantidade;
};

struct TotaisCompra
{
    qv::Decimal totalProdutos;     // CUST_U_TOTAL: sum of cost x quantity
    qv::Decimal ipi;               // CUSTO_U_COM_IPI: sum of quantity x IPI amount
    qv::Decimal totalNota;         // products + IPI
    qv::Decimal custoFinal;        // round2(CUST_F_TOTAL)
    qv::Decimal outros;            // CUST_O_TOTAL: sum of quantity x cost x other % / 100
};

// Which entry field a refused inclusion points at.
enum class CampoCompra { Nenhum, Codigo, Quantidade, Fornecedor };

class PurchaseDraft
{
public:
    enum class Estado { Ocioso, Nova, Armazenada };

    explicit PurchaseDraft(qv::db::Connection &conexao);

    qv::db::Connection &conexao() const { return m_con; }
    Estado estado() const { return m_estado; }
    bool compraLocalizada() const { return m_estado == Estado::Armazenada; }

    // A new purchase: empty header (no key yet) and no lines.
    void novo();
    // Back to idle (cancel, after a conclusion or a deletion). A key drawn is not reused.
    void limpar();
    // A stored purchase with its lines (the purchase query). False when it does not exist.
    bool carregar(qint64 autocod);

    CabecalhoCompra &cabecalho() { return m_cab; }
    const CabecalhoCompra &cabecalho() const { return m_cab; }
    const std::vector<LinhaCompra> &linhas() const { return m_linhas; }
    TotaisCompra totais() const;

    // The product of the code field: a whole number within the code range is a product
    // code first; what is not found as a code (or is no code) is looked up as a barcode.
    std::optional<ProdutoCompra> buscarProduto(const QString &texto) const;
    // NOME_FOR of a supplier, nothing when there is none.
    std::optional<QString> nomeFornecedor(qint64 codigo) const;

    // Adds the item (a grid product: one line per grid row with a quantity). The checks'
    // messages are shown; returns the field to focus when refused (Nenhum when added).
    CampoCompra adicionar(const ProdutoCompra &p, const ItemCompra &item,
                          const std::vector<QuantidadeGrade> &grade = {}, QWidget *parent = nullptr);
    // Alters line `indice` with the entry (product, quantity, costs); its grid row stays.
    // For a stored purchase the line, the stock and grid row (by the quantity difference)
    // and the header's total are written at once in one transaction; a failure shows the
    // database's message and changes nothing.
    CampoCompra alterar(int indice, const ItemCompra &item, QWidget *parent = nullptr);
    // Removes a line of a new purchase (stored purchases go through PurchaseDeletion).
    void removerLinha(int indice);

    // Draws the purchase key when there is none yet (SP_GEN_COMPRAS_ID).
    qint64 garantirChave();

    // Rows per purchase are read and written with these (the conclusion and the tests).
    static std::vector<LinhaCompra> lerLinhas(qv::db::Transaction &tr, qint64 autocod);

private:
    qv::db::Connection &m_con;
    Estado m_estado = Estado::Ocioso;
    CabecalhoCompra m_cab;
    std::vector<LinhaCompra> m_linhas;
};

inline const QString kMsgInformeProduto = QStringLiteral("Informe o PRODUTO!");
inline const QString kMsgProdutoNaLista = QStringLiteral("Esse produto já está na lista de compras");
inline const QString kMsgSemQuantidade = QStringLiteral("Você não informou a quantidade!");
inline const QString kMsgSemProduto = QStringLiteral("Não existe produto com esse código");
inline const QString kMsgSemFornecedor = QStringLiteral("Fornecedor não existente");
inline const QString kMsgFornecedorPrimeiro = QStringLiteral(
    "Favor informe um Fornecedor ao qual pertecence esse produto!");
inline const QString kMsgCompraArmazenada = QStringLiteral(
    "Esta compra já foi concluída: novos produtos não podem ser incluídos nela.");

} // namespace qv::stock::purchases
