#pragma once
// ChequeSearch: the statements of the post-dated cheque list and the status commands of its
// popup. Every value is a parameter; the kinds and sort columns are fixed lists.
//
// "Bom para Hoje": cheques due by today still with the shop or compensated today, and
// cheques deposited two or more days ago that wait for their compensation.
#include "qv/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace qv::db { class Connection; class ClientDataset; }

namespace qv::finance::cards {

// ComboBox2, in its order.
enum class TipoPesquisaCheque { BomEntre, EmitidoEntre, Compensado, Depositado, Devolvido, NaoCompensou };
QStringList itensTipoPesquisa();   // "Bom entre:", "Emitdo entre:", ...
// The report title of each kind ("RELATÓRIO DE CHEQUES VENCENDO" ...).
QString tituloRelatorioCheques(TipoPesquisaCheque t);

inline const QString kMsgEscolhaTipo = QStringLiteral("Escolha um tipo de pesquisa");
inline const QString kMsgInformeDatas = QStringLiteral("Favor informe as Datas!");

// A statement of the list (CDS_CONSCHEQ) with its parameters.
struct ConsultaCheques
{
    QString sql;
    QVariantMap params;
};

ConsultaCheques consultaBomParaHoje(const QDate &hoje);
ConsultaCheques consultaPorTipo(TipoPesquisaCheque t, const QDate &de, const QDate &ate);
ConsultaCheques consultaPorCliente(qint64 codCliente);            // ordered by BOMPARA_CHQ
ConsultaCheques consultaPorProprietario(const QString &iniciais); // PROPRI_CHQ begins with, upper case
// The same statement ordered by `campo` of the list instead (a click on a column title);
// a field that is not a column of the list leaves the statement as it is.
ConsultaCheques ordenada(const ConsultaCheques &c, const QString &campo, bool descendente);

// Opens the list with the statement and returns its total (sum of VALOR_CHQ).
qv::Decimal abrirCheques(qv::db::ClientDataset &cds, qv::db::Connection &c, const ConsultaCheques &q);
QString textoTotal(qv::Decimal total);   // "R$ 1.234,56", "R$ 0,00"

// ---- status commands of the popup, on one cheque (AUTCOD_CHQ) ----------------------------
// The next deposit's count: "1ª" when empty, else the first character as a number plus one.
QString proximaVez(const QString &vez);
void marcarDepositado(qv::db::Connection &c, qint64 autcod, const QDate &hoje);
void marcarCompensado(qv::db::Connection &c, qint64 autcod, const QDate &hoje);
void marcarDevolvido(qv::db::Connection &c, qint64 autcod, const QDate &hoje);
void marcarNaoCompensou(qv::db::Connection &c, qint64 autcod, const QDate &hoje);
void excluirCheque(qv::db::Connection &c, qint64 autcod);
// Deletes the registration series of the cheque: every row with the same order, bank,
// owner and issue date (a null matches a null). Returns the rows deleted.
qint64 excluirSerie(qv::db::Connection &c, qint64 autcod);

// Name and phone of a registered customer (E_CODCLIExit); nothing when there is none.
struct ClienteCheque
{
    QString nome;
    QString fone;
};
std::optional<ClienteCheque> lerCliente(qv::db::Connection &c, qint64 codCliente);
// NOME_BANCO of every BANCOS row, for the bank list.
QStringList nomesBancos(qv::db::Connection &c);

} // namespace qv::finance::cards
