#pragma once
// The remainder of a partial payment: when an instalment is settled with less than was
// due, a new instalment carries the difference. Shared by the settlement of receivables
// (RECEBER) and the settlement of payables (PAGAR).
//
//   auto numero = numeroRestante("1");              // "1A"; "1A" -> "1B"; "ENT" -> "ENF"
//   runInTransaction(con, [&](Transaction &tr) {
//       ...                                          // the settlement's own rows
//       gravarRestanteReceber(tr, restante);         // inside the same transaction
//   });
//
// The writers never open, commit or roll back a transaction: the remainder belongs to the
// settlement and goes with it, or not at all.
#include "qv/decimal.h"

#include <QDate>
#include <QString>
#include <optional>

namespace qv::db { class Transaction; }

namespace qv::finance::settlement {

// Instalment numbers hold at most 3 characters (N_PARC, N_PARC_PAG).
inline constexpr int kTamanhoNumeroParcela = 3;

// The number of the remainder of instalment `numero`: the letters "A" to "Z" are tried in
// this order and the first one found anywhere in the number is replaced, at the number's
// last character, by the letter after it ("3A" -> "3B", "12B" -> "12C", "ENT" -> "ENF");
// a number without a letter gets "A" ("3" -> "3A"). Nothing when the letter found is "Z"
// (no next letter), when the number is empty or when the result would not fit in 3
// characters ("100" -> "100A").
std::optional<QString> numeroRestante(const QString &numero);
// Why numeroRestante(numero) gave nothing, for the operator.
QString motivoSemNumeroRestante(const QString &numero);

// The new receivable instalment (RECEBER).
struct RestanteReceber
{
    int codCli = 0;
    qv::Money valor;
    QDate vencimento;
    QString numero;            // from numeroRestante
    int codPed = 0;            // the settled instalment's order (0: none)
    bool rotativo = false;     // the settled instalment was the revolving entry (STATUS_ROT "S")
    QString vencimentoPago;    // due date of the settled instalment, as text (dd/mm/yyyy)
    QDate hoje;                // DATA_LANC_REC; empty: the current date
};
// Appends the row in the caller's transaction and returns its LANC_REC. A revolving
// remainder stays the revolving entry ("S", "Cred-Rotativo"); any other is "Crediário".
int gravarRestanteReceber(qv::db::Transaction &tr, const RestanteReceber &r);

// The new payable instalment (PAGAR).
struct RestantePagar
{
    int codFor = 0;
    qv::Money valor;
    QDate vencimento;
    QString numero;            // from numeroRestante
    QString categoria;         // CATEGORIA_PAG of the settled instalment
    QString documento;         // N_DOC_PAG of the settled instalment
    QString vencimentoPago;    // due date of the settled instalment, as text
    QDate hoje;                // DATA_LANC_PAG; empty: the current date
};
// Appends the row in the caller's transaction and returns its LANC_PAG.
int gravarRestantePagar(qv::db::Transaction &tr, const RestantePagar &r);

} // namespace qv::finance::settlement
