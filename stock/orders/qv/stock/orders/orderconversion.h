#pragma once
// "Converter em Compra": a saved purchase order becomes a new purchase, filled through
// PurchaseDraft (header, one line per registered product with its costs and percentages,
// freight kind, percentage and value); free descriptions are skipped. The order itself is
// left as it is.
//
//   if (OrderConversion::verificar(pedido, nivel, parent))          // refusals and the question
//       OrderConversion::preencher(pedido, compras.draft(), hoje); // after btn_novoClick
#include "qv/stock/orders/purchaseorder.h"

#include <QDate>
#include <QString>
#include <optional>

class QWidget;
namespace qv::stock::purchases { class PurchaseDraft; }

namespace qv::stock::orders {

struct ResultadoConversao
{
    int incluidas = 0;             // purchase lines made
    int descricoesLivres = 0;      // order lines without a registered product (skipped)
    QStringList recusadas;         // lines the purchase refused (the product left the register ...)
};

class OrderConversion
{
public:
    // Level 1 or 2 only; an order in edit, an unsaved order or one without lines, and an
    // order of an unregistered supplier are refused with their messages. When a stored
    // purchase of the same supplier already carries this order's number, asks first.
    // True when the purchase may be filled.
    static bool verificar(const PurchaseOrder &pedido, int nivelOperador, QWidget *parent = nullptr);

    // A purchase of the same supplier whose N_PED_COM is the order's number (above 0):
    // its key, nothing when there is none.
    static std::optional<qint64> compraComMesmoPedido(qv::db::Connection &conexao, const CabecalhoPedido &c);

    // Fills `compra` (already started with novo()) from the order.
    static ResultadoConversao preencher(const PurchaseOrder &pedido, qv::stock::purchases::PurchaseDraft &compra,
                                        const QDate &hoje = {}, QWidget *parent = nullptr);
};

inline const QString kMsgNivelConversao =
    QStringLiteral("Seu nível de acesso ao sistema não permite executar essa operação!");
inline const QString kMsgConversaoEmEdicao = QStringLiteral("Dados em Edição, salve antes da Conversão para Compras!");
inline const QString kMsgConversaoSemPedido = QStringLiteral(
    "Você precisa ter um Pedido criado e Gravado antes de Efetuar a Conversão para Compras!");
inline const QString kMsgConversaoSemFornecedor = QStringLiteral(
    "Não é possível converter em Vendas um Pedido onde o fornecedor não fôra cadastrado antes de Criar o Pedido!");
inline const QString kMsgConversaoRepetida = QStringLiteral(
    "Já existe uma compra deste fornecedor com o pedido nº %1 (lançamento %2).\r\r"
    "Converter este pedido outra vez lançará as mesmas mercadorias de novo quando as duas compras forem "
    "concluídas.\r\rDeseja converter mesmo assim?");
inline const QString kMsgLinhasNaoConvertidas = QStringLiteral(
    "Os produtos abaixo não puderam ser levados para a compra:\r%1");

} // namespace qv::stock::orders
