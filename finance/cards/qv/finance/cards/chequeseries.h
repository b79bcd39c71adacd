#pragma once
// ChequeSeries: the post-dated cheques one registration writes. Several cheques of the same
// value are registered at once: the numbers follow the first one, the dates go month by
// month on the first date's day (30 in a month of 30 days, 28 or 29 in February), and the
// whole series is written in one transaction or not at all.
#include "qv/decimal.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace qv::db { class Connection; }

namespace qv::finance::cards {

inline const QString kMsgSemBanco = QStringLiteral("Favor informe o Banco ao qual se refere este cheque!");
inline const QString kMsgSemValor = QStringLiteral("Favor informe o Valor do cheque!");
inline const QString kMsgSemData = QStringLiteral("Informe a Data!");
inline const QString kMsgFalhaCheques =
    QStringLiteral("Falha nas informações passadas para registrar os cheques!");
inline const QString kMsgProcessoCancelado = QStringLiteral("Processo Cancelado!");
inline const QString kPerguntaDataHoje = QStringLiteral(
    "A data que você está informando é igual ou inferior a de Hoje... deseja realmente colocar o 1º cheque para "
    "essa Data?");

// What the operator typed for a new series ("&NOVO (F4)").
struct SerieCheques
{
    QString pedido;        // DBEdit2; empty: 0
    QDate emissao;         // DBDateEdit1
    QString proprietario;  // DBEdit3
    qv::Decimal valor;     // the value of each cheque
    QString banco;         // DBComboBox1
    QDate bomPara;         // DBDateEdit2: the first cheque's date
    QString numero;        // DBEdit5: the first cheque's number; empty: no numbers
    int quantidade = 1;    // ComboBox1, 1 to 18
    QString codCliente;    // E_CODCLI; empty: 0
    QString fone;          // E_FONE
};

// The field a refused series points the operator to.
enum class CampoCheque { Banco, Valor, BomPara };
struct RecusaCheque
{
    QString mensagem;
    CampoCheque campo;
};

// The checks of "&SALVAR (F5)", in order; nothing when the series may be written.
std::optional<RecusaCheque> verificarSerie(const SerieCheques &s);

// The i-th date (0-based) of a series starting on `primeira`.
QDate dataDoCheque(const QDate &primeira, int i);
// The i-th number: the first number read as a whole number plus i (leading zeros are
// lost, as the shop's old lists show them); empty when no first number was given.
QString numeroDoCheque(const QString &primeiro, int i);

// One CHEQUES_PRE row of the series.
struct ChequeDaSerie
{
    QDate bomPara;
    QString numero;
};
std::vector<ChequeDaSerie> chequesDaSerie(const SerieCheques &s);

// Writes every cheque of the series in one transaction; throws qv::db::DbError (nothing
// stored) when one insert fails.
void gravarSerie(qv::db::Connection &c, const SerieCheques &s);

// "Alterar Cheque" saved: the row `autcod` takes the fields of `s` (its number as typed,
// the first date, the customer code and the phone).
void gravarAlteracao(qv::db::Connection &c, qint64 autcod, const SerieCheques &s);

} // namespace qv::finance::cards
