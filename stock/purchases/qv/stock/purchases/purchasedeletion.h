#pragma once
// Deleting a stored purchase, or one of its lines, with the reversal of its stock: every
// line's quantity leaves the product and its grid row again (relative updates), the
// purchase's unpaid payables go with the purchase, and all of it is one transaction.
// A purchase with a settled instalment (DATAPAG_PAG set, an "A VISTA" purchase included) is
// refused until that payment is undone in the payables.
//
//   PurchaseDeletion d(dm.CONEX, opcoes);
//   if (d.excluirCompra(42)) ...;                 // messages through qv::Messages
//   auto r = d.excluirLinha(42, autocodLinha);    // the last line takes the purchase along
#include "qv/decimal.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class QWidget;
namespace qv::db { class Connection; class Transaction; }

namespace qv::stock::purchases {

struct OpcoesExclusao
{
    bool monitorar = false;        // TForm1.CfgMon = 1
    int codOperador = 0;
    std::function<void(const QString &, int)> gravarMonit; // TDM::GravarMonit
    QWidget *parent = nullptr;
};

class PurchaseDeletion
{
public:
    enum class Resultado { Falhou, LinhaExcluida, CompraExcluida };

    PurchaseDeletion(qv::db::Connection &conexao, OpcoesExclusao opcoes);

    // The whole purchase. True when deleted.
    bool excluirCompra(qint64 compra);
    // One line; when it is the last, the purchase goes too (same rule as excluirCompra).
    // With lines left the header's TOTAL_COM (and FRETE_VLR when it has a freight
    // percentage) follows the lines left.
    Resultado excluirLinha(qint64 compra, qint64 linha);

    // The first settled instalment of the purchase ("N_PARC_PAG" and its due date), if any.
    struct ParcelaPaga
    {
        QString numero;
        QDate vencimento;
    };
    static std::optional<ParcelaPaga> parcelaPaga(qv::db::Transaction &tr, qint64 compra);

private:
    qv::db::Connection &m_con;
    OpcoesExclusao m_op;
};

inline const QString kMsgParcelaPaga = QStringLiteral(
    "A parcela Nº %1 (vencimento %2) desta compra já foi paga no Contas a Pagar. Desfaça o pagamento dessa "
    "parcela no Contas a Pagar antes de excluir esta compra.");
inline const QString kMsgFalhaExclusaoLinha = QStringLiteral(
    "Houve falha na atualização do Saldo no estoque desse produto... favor tente fazer a atualização manualmente");
inline const QString kMsgFalhaExclusaoCompra = QStringLiteral(
    "Não foi possível atualizar o Saldo do estoque de produtos corretamente: nada foi excluído.");
inline const QString kMsgLinhaExcluida = QStringLiteral(
    "Produto excluso com sucesso!\n\nO produto teve seu saldo no estoque atualizado com sucesso");
inline const QString kMsgUltimaLinhaExcluida = QStringLiteral(
    "Produto excluso com sucesso!\n\nO produto teve seu saldo no estoque atualizado com sucesso!\n\n"
    "TODA NOTA TAMBÉM FOI EXCLUSA, JÁ QUE NÃO RESTARAM PRODUTOS!");

} // namespace qv::stock::purchases
