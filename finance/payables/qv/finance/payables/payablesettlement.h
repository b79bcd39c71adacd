#pragma once
// PayableSettlement: the settlement of one payable instalment (PAGAR), and its undo
// (PayableSettlementUndo), without a window.
//
//   if (auto m = verificarBaixaPagar(data, codFornecedor, lanc)) { show *m; stop; }
//   if (auto p = restanteProposto(valor, desconto, pago)) { ... Tform_controlebaixas ... }
//   switch (gravarBaixaPagar(con, baixa)) { ... }       // one transaction
//
// A short payment (amount paid below value − discount; the interest is left out of the
// difference) books its remainder as a new instalment with the settlement, in the same
// transaction. The instalment is read again by its key inside the transaction and must still
// be open: a second confirmation, or another till settling the same instalment, writes nothing.
//
// The undo reopens the instalment and deletes, in the same transaction, the open remainder
// its short settlement created (same supplier and document, the next letter's number,
// entered on the day the settlement was recorded); it is refused while that remainder is
// settled.
#include "qv/decimal.h"
#include "qv/finance/settlement/receivablesettlement.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace qv::db { class Connection; }

namespace qv::finance::payables {

inline const QString kMsgInformeDataPagto = QStringLiteral("Favor, informe a Data de Pagto");
inline const QString kMsgInformeFornecedor = QStringLiteral("Informe o código do Fornecedor!");
inline const QString kMsgInformeFornecedorPesquisa = QStringLiteral("Informe pelo menos o código do Fornecedor");
inline const QString kMsgSemParcelasFornecedor = QStringLiteral("Não há parcelas a vencer desse Fornecedor informado!");
inline const QString kMsgFalhaBaixaPagar = QStringLiteral("Falha, no momento de gravar a Baixa da Duplicata, DETALHE:");
inline const QString kMsgBaixaPagarCancelada = QStringLiteral("O processo de baixa dessa duplicata foi cancelado!");
inline const QString kMsgSemPermissaoRetirar = QStringLiteral(
    "Você não tem permissão para retirar Baixas do Contas a Pagar!");

// The checks of "CONFIRMAR" before the transaction, in order: the payment date, the supplier,
// the chosen instalment (lanc 0: none). Nothing when the settlement may go on.
std::optional<QString> verificarBaixaPagar(const QDate &pagamento, const QString &codFornecedor, qint64 lanc);

// Amount paid − (value − discount).
qv::Money diferencaPago(qv::Money valor, qv::Money desconto, qv::Money pago);
// The remainder dialog's contents of a short payment; nothing when the payment covers
// value − discount (the interest is left out).
std::optional<qv::finance::settlement::PropostaRestante> restanteProposto(qv::Money valor, const QDate &vencimento,
                                                                          const QString &parcela, qv::Money desconto,
                                                                          qv::Money pago);

// The list of the settlement window: the supplier's open instalments and those settled
// `hoje`, by due date; only document `documento` when it is not blank.
struct ParcelaBaixaPagar
{
    qint64 lanc = 0;
    QString documento, descricao, parcela, especie, categoria, nomeFornecedor;
    qv::Money valor, juros, desconto, pago;
    QDate vencimento, pagamento;
};
std::vector<ParcelaBaixaPagar> listarBaixaPagar(qv::db::Connection &c, qint64 codFornecedor,
                                                const QString &documento, const QDate &hoje);

struct BaixaPagar
{
    qint64 lanc = 0;
    qv::Money desconto, juros, pago;
    QDate pagamento;
    QDate hoje;                                                       // DATA_BAIXA_PAG
    std::optional<qv::finance::settlement::RestanteConfirmado> restante; // from the dialog
};
enum class ResultadoBaixaPagar { Gravada, JaBaixada, ParcelaSumiu };
// Writes the settlement and its remainder in one transaction (retried on conflicts). Throws
// qv::db::DbError on a failing write (nothing stored).
ResultadoBaixaPagar gravarBaixaPagar(qv::db::Connection &c, const BaixaPagar &b);

// ---- undo -------------------------------------------------------------------------------------
struct ResultadoRetirada
{
    enum class Estado { Retirada, RestantePago, ParcelaSumiu } estado = Estado::Retirada;
    QString restante;          // number of the remainder deleted, or of the one that is settled
    QString mensagem() const;  // the operator's text of a refusal
};
// Reopens the instalment (amounts 0, dates null) and deletes its open remainder, in one
// transaction. Throws qv::db::DbError (nothing changed).
ResultadoRetirada retirarBaixaPagar(qv::db::Connection &c, qint64 lanc);

} // namespace qv::finance::payables
