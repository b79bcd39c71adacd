#pragma once
// PayablesEntry: a new payable entered as 1 to 24 instalments, and the change and the deletion
// of one instalment.
//
// Instalment i takes the first value when it is the first and that value is above 0, else the
// other value (the operator types the values; nothing is divided). Due dates follow the
// interval: "01 MÊS" keeps the first due date's day in each month (February's last day, or
// day 30 in another month, when the month is shorter); "07 DIAS" ... "30 DIAS" add that many
// days per instalment; no interval puts every instalment on the first due date. The rows are
// written in one transaction: a failure stores none.
#include "qv/decimal.h"
#include "qv/finance/common/parcelas.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qv::db { class Connection; }

namespace qv::finance::payables {

inline const QString kMsgSemFornecedor = QStringLiteral("Favor informe a qual Fornecedor pertence esse lançamento..");
inline const QString kMsgSemParcelas = QStringLiteral("Favor informar o número de parcelas");
inline const QString kPerguntaVencimento = QStringLiteral(
    "1º VENCIMENTO ESTÁ COM DATA MENOR OU IGUAL A DE HOJE, DESEJA CONFIRMAR ESSA DATA REALMENTE?");
inline const QString kMsgSemVencimento = QStringLiteral("Favor informe o 1º vencimento");
inline const QString kMsgGravado = QStringLiteral("Dados cadastrados!");
inline const QString kMsgFalhaGravar = QStringLiteral("Falha ao gravar o lançamento, DETALHE: ");
inline const QString kMsgFornecedorInexistente = QStringLiteral("Não existe Fornecedor com esse código");
inline const QString kMsgParcelaInexistente = QStringLiteral("A parcela não existe mais.");

// The intervals offered, in the order of the list.
QStringList intervalos();

// The entry panel as typed.
struct LancamentoPagar
{
    QString codFornecedor;      // DBEdit5
    QString descricao;          // DBEdit1
    QString formaPag;           // DBComboBox5: "A Prazo", "A Vista"
    QString parcelas;           // DBComboBox6: the number of instalments
    qv::Decimal valor1;         // "Valor da 1ª"
    qv::Decimal valorDemais;    // "Valor das demais"
    QString intervalo;          // ComboBox5, may be empty
    QDate vencimento;           // DBDateEdit1: the first due date
    QString especie;            // DBComboBox4
    QString categoria;          // DBComboBox1
    QString documento;          // DBEdit6
    QString banco;              // DBComboBox2
    QString protesta;           // DBComboBox3: the days as chosen, may be empty
};

// The number of instalments when it is a whole number from 1 to 24.
using qv::finance::numeroDeParcelas;

// The checks before the first due date's question, in order: the supplier, the number of
// instalments. Nothing when the entry may go on.
std::optional<QString> verificarLancamentoPagar(const LancamentoPagar &l);
// The first due date needs the operator's confirmation: today, earlier, or empty.
bool vencimentoPedeConfirmacao(const QDate &vencimento, const QDate &hoje);

// Due date of instalment i (0-based) for the interval's text.
QDate vencimentoDaParcela(const QDate &primeiro, const QString &intervalo, int i);
// Value of instalment i (0-based).
qv::Decimal valorDaParcela(const qv::Decimal &valor1, const qv::Decimal &valorDemais, int i);
// The protest term as stored: the days followed by "D"; empty gives "D".
QString protestaGravado(const QString &dias);

// One row as it will be written.
struct ParcelaGerada
{
    QString parcela;
    qv::Decimal valor;
    QDate vencimento;
};
std::vector<ParcelaGerada> gerarParcelas(const LancamentoPagar &l);

// Writes the instalments (DATA_LANC_PAG today; the settlement columns left empty) in one
// transaction and returns their keys. Throws qv::db::DbError (nothing stored).
std::vector<qint64> gravarLancamentoPagar(qv::db::Connection &c, const LancamentoPagar &l, const QDate &hoje);

// ---- change and deletion of one instalment ----------------------------------------------------
struct ParcelaPagar
{
    qint64 lanc = 0;
    QString codFornecedor, descricao, formaPag, parcela, especie, categoria, documento, banco, protesta;
    qv::Decimal valor;
    QDate vencimento;
};
std::optional<ParcelaPagar> lerParcelaPagar(qv::db::Connection &c, qint64 lanc);

// Whether a change offers the row's value as "Valor da 1ª" (else "Valor das demais"): by the
// leading digits of its number, below 2; a number without digits ("ENT") counts as the first.
bool alteracaoPeloPrimeiroValor(const QString &parcela);

// Writes the change (DATA_LANC_PAG today). `protesta` is stored as it stands. Throws
// qv::db::DbError, kMsgParcelaInexistente when the row is gone.
void gravarAlteracaoPagar(qv::db::Connection &c, const ParcelaPagar &p, const QDate &hoje);

// Deletes the instalment (paid ones too); false when it was already gone.
bool excluirParcelaPagar(qv::db::Connection &c, qint64 lanc);

// The supplier's name, or nothing when the code is not a supplier's.
std::optional<QString> nomeFornecedor(qv::db::Connection &c, const QString &codigo);

} // namespace qv::finance::payables
