#pragma once
// InstalmentEntry: instalments entered by hand in the receivables window, and the change of
// one instalment (InstalmentChange).
//
// An entry writes N monthly instalments of the value typed (each instalment is that value;
// nothing is divided) on the first due date's day (30 in a month of 30 days, 28 or 29 in
// February) and takes each off the customer's available credit (AT_SLDCRED +V), all in one
// transaction: a failure stores no row and moves no credit. A change rewrites the row and
// moves the customer's credit by the difference in the same transaction; a change that gives
// the instalment another customer gives the old value back to the old customer and takes the
// new value off the new one.
#include "qv/decimal.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace qv::db { class Connection; }

namespace qv::finance::receivables {

inline const QString kMsgSemCliente = QStringLiteral("Favor informe antes o código do cliente");
inline const QString kMsgSemVencimento = QStringLiteral("Favor informe o 1º vencimento");
inline const QString kMsgParcelas = QStringLiteral("Informe um número de parcelas de 1 a 24!");
inline const QString kPerguntaVencimento = QStringLiteral(
    "1º VENCIMENTO ESTÁ COM DATA DE INFERIOR OU IGUAL A DE HOJE, DESEJA CONFIRMAR ESSA DATA REALMENTE?");
inline const QString kMsgGravado = QStringLiteral("Dados cadastrados com sucesso!");
inline const QString kMsgFalhaParcelas = QStringLiteral("Falha ao gravar as parcelas, DETALHE: ");

// The entry panel as typed.
struct Lancamento
{
    QString codCliente;     // Edit1
    QString descricao;      // DBEdit1
    qv::Decimal valor;      // dbedit2: the value of each instalment
    QString formaPag;       // DBComboBox5: "A PRAZO", "A VISTA"
    QString meioPag;        // DBComboBox2
    QString parcelas;       // DBComboBox1: count as typed
    QDate vencimento;       // DBDateEdit1: the first due date
    QString vendedor;       // DBEdit6, optional
    QString pedido;         // DBEdit7, optional
};

// The checks before anything is written, in order: the customer, the first due date, the
// count (a whole number from 1 to 24). Nothing when the entry may be written.
std::optional<QString> verificarLancamento(const Lancamento &l);
// The first due date needs the operator's confirmation (today or earlier).
bool vencimentoPedeConfirmacao(const QDate &vencimento, const QDate &hoje);
// Due date of instalment i (0-based).
QDate vencimentoDaParcela(const QDate &primeiro, int i);

// Writes the instalments (N_PARC "1".."N", the seller on the first row only, TOTAL_REC,
// DESC_REC and JUROS_REC 0, DATA_LANC_REC today) and their credit moves in one transaction;
// returns their keys. Throws qv::db::DbError (nothing stored).
std::vector<qint64> gravarLancamento(qv::db::Connection &c, const Lancamento &l, const QDate &hoje);

// ---- change of one instalment -----------------------------------------------------------------
// The row as the entry panel shows it for a change.
struct ParcelaReceber
{
    qint64 lanc = 0;
    QString codCliente, descricao, formaPag, meioPag, parcela, vendedor, pedido;
    qv::Decimal valor;
    QDate vencimento;
};
std::optional<ParcelaReceber> lerParcela(qv::db::Connection &c, qint64 lanc);

// Writes the change of instalment `p.lanc` (DATA_LANC_REC today) and its credit moves in
// one transaction; returns the value the row held before. Throws qv::db::DbError.
qv::Decimal gravarAlteracao(qv::db::Connection &c, const ParcelaReceber &p, const QDate &hoje);

} // namespace qv::finance::receivables
