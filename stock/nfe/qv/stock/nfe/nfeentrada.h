#pragma once
// One supplier invoice being entered: the invoice read from its file, its issuer among the
// suppliers, its items with the product each one is, and the hand-over into a new purchase.
// The entry window shows and adjusts this; the purchase is then concluded by the purchase
// window's own logic.
//
//   EntradaNfe e(dm.CONEX);
//   if (!e.carregarArquivo(caminho)) { Messages::warning(e.erro()); ... }
//   ... e.itens()[i].codProduto = ...;          // new product or equivalence
//   PurchaseDraft d(dm.CONEX);
//   if (e.entregar(d, parent)) ...              // the purchase window now shows it
#include "qv/stock/nfe/nfematching.h"
#include "qv/stock/nfe/nfereader.h"

#include "qv/stock/purchases/purchasedraft.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

class QWidget;
namespace qv::db { class Connection; }

namespace qv::stock::nfe {

// The grid dialog for an item whose product is sold by size and colour: the item's quantity
// (as text) spread over the product's grid rows; an empty list for a product without grid
// rows (one plain line); nothing when the operator distributed nothing.
using DistribuicaoGrade = std::function<std::optional<std::vector<qv::stock::purchases::QuantidadeGrade>>(
    const qv::stock::purchases::ProdutoCompra &, const QString &quantidade)>;

struct ItemEntrada
{
    NfeItem nf;                  // as read; the operator may alter quantity, barcode and code
    qint64 codProduto = 0;       // 0: no product yet (drawn in red)
    qint64 codFornecedor = 0;    // supplier of the product found
    bool ambiguo = false;        // several products matched
    QDate vencimento;
    QString lote;
    bool temProduto() const { return codProduto > 0; }
};

class EntradaNfe
{
public:
    explicit EntradaNfe(qv::db::Connection &conexao);
    qv::db::Connection &conexao() const { return m_con; }

    // Reads the file, finds the issuer and matches the items. On failure nothing changes
    // and erro() tells why. A new file replaces the invoice and its items.
    // A matching that fails (the database does not answer) still loads the items, without
    // products, and falhaCasamento() holds the message for the operator.
    bool carregarArquivo(const QString &caminho);
    bool carregarXml(const QByteArray &xml);
    const QString &erro() const { return m_erro; }
    const QString &falhaCasamento() const { return m_falhaCasamento; }

    bool carregada() const { return m_carregada; }
    const NfeDocumento &nota() const { return m_nota; }
    QList<ItemEntrada> &itens() { return m_itens; }
    const QList<ItemEntrada> &itens() const { return m_itens; }

    // Supplier of the purchase: the issuer found by its document or named by the operator.
    qint64 fornecedorNota() const { return m_fornecedor; }
    void definirFornecedor(qint64 codigo) { m_fornecedor = codigo; }

    // "Frete ( por fora )" as a percentage of the products; starts as the invoice's.
    Decimal percentualFrete() const { return m_frete; }
    void definirPercentualFrete(Decimal p) { m_frete = p; }

    QDate dataEntrada() const { return m_dataEntrada; }
    void definirDataEntrada(const QDate &d) { m_dataEntrada = d; }

    // Matches again the items that have no product (after a new supplier was chosen, say).
    void casarNovamente();
    // Index of the last item without a product; -1 when every item has one.
    int ultimoSemProduto() const;

    // The new product's fields for the product register's creation entry, from item `indice`:
    // name in capitals, the supplier of this entry, barcode, date, IPI rate, unit cost (net
    // of the item's discount), NCM, MVA and the invoice's freight percentage.
    QVariantMap valoresNovoProduto(int indice, const QDate &hoje) const;

    // Starts a new purchase in `draft` with the invoice's header and one line per item.
    // Refused with a message (nothing handed over, the draft untouched) while an item has
    // no product, when two items are the same product or a product no longer exists.
    // A grid product's item is spread over its grid rows by `grade` (one line per row with
    // a quantity); refused when the operator distributes nothing. Without `grade` it enters
    // as one line.
    bool entregar(qv::stock::purchases::PurchaseDraft &draft, QWidget *parent = nullptr,
                  const DistribuicaoGrade &grade = {});

private:
    bool aplicar(NfeLeitura leitura);

    qv::db::Connection &m_con;
    QString m_erro;
    QString m_falhaCasamento;
    bool m_carregada = false;
    NfeDocumento m_nota;
    QList<ItemEntrada> m_itens;
    qint64 m_fornecedor = 0;
    Decimal m_frete;
    QDate m_dataEntrada;
};

inline const QString kMsgCriacaoCancelada = QStringLiteral(
    "Processo Cancelado. Novo código do Produto não foi gerado na Criação!");
inline const QString kMsgFalhaCasamento = QStringLiteral(
    "Falha ao consultar base de produto e comparar com os da Entrada via XML. Detalhes do Erro: ");
inline const QString kMsgArquivoInvalido = QStringLiteral("Arquivo NFe Inválido");
inline const QString kMsgItensVermelhos = QStringLiteral(
    "Existem produtos marcados na cor Vermelha, assim não foram definidos se é um Novo Produto ou Equivalente a um já existe!");

} // namespace qv::stock::nfe
