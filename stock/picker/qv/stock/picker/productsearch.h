#pragma once
// The product picker's searches, without the window: the statement of each search mode,
// opened into the picker's result with its packet size. Every typed text travels as a
// parameter; the column lists and statements are fixed texts of this file.
//
//   ProductSearch::abrirProcedimento(cds, con, Procedimento::Nome, "joão", 100);
//   ProductSearch::abrirQualquerParte(cds, con, "cafe", 100);
//
// Every search gives the same 16 columns (COD_PROD ... NOME_FAN). A product whose supplier
// row is missing is listed with an empty supplier name in every search that matches it.
#include "qv/db/clientdataset.h"

#include <QString>
#include <QStringList>

namespace qv::db { class Connection; struct ConnectionParams; }

namespace qv::stock::picker {

// Rows per packet: the live searches, the class search, the "free filtering" toggle off.
constexpr int kPacote = 100;
constexpr int kPacoteClasse = 300;
constexpr int kPacoteLivre = 5000;
// The procedures take at most this many characters; a longer text is cut before the call.
constexpr int kTamPesquisa = 100;
// The any-part search starts from this many characters.
constexpr int kMinQualquerParte = 3;

enum class Procedimento { Nome, Referencia, Fornecedor, Classe, Subclasse };

// The text a search sends: trimmed, in capitals (accented letters too), cut to kTamPesquisa.
QString textoPesquisa(const QString &digitado);

// The 16 columns of the result, in order.
const QStringList &colunasResultado();

// "SELECT * FROM CONSPROD_NOME (:PESQUISA)" ... with the text of textoPesquisa().
// `pacote`: rows per packet (-1 all). A blank text closes the result. DbError propagates.
void abrirProcedimento(qv::db::ClientDataset &resultado, qv::db::Connection &conexao, Procedimento p,
                       const QString &texto, int pacote = kPacote);

// "Mostrar Todos": every product by name, read from the name index in order: opens with the
// first `primeiroPacote` rows (a screen at once however large the catalogue) and leaves the
// packet size at kPacoteTodosResto for the rest (fetchMore()/fetchAll(); the window reads
// them on between events). -1 reads every row at open.
constexpr int kPacoteTodos = 500;
constexpr int kPacoteTodosResto = 5000;
void abrirTodos(qv::db::ClientDataset &resultado, qv::db::Connection &conexao, int primeiroPacote = kPacoteTodos);

// Any part of the name, ignoring case and accents, through the shared folded-name structure
// (a product saved a moment ago elsewhere is found). Fewer than kMinQualquerParte characters
// (after trimming) close the result and give 0. Returns the number of products found (rows
// are read in packets of the key lists as the list scrolls).
int abrirQualquerParte(qv::db::ClientDataset &resultado, qv::db::Connection &conexao, const QString &texto);
// Reads the folded names through a connection of its own (the first any-part search of a
// process reads every name; a window runs this on a thread of its own beforehand).
void prepararQualquerParte(const qv::db::ConnectionParams &params);

// The code search: true when the product exists. A text that is not a whole code finds
// nothing (no database error).
bool abrirCodigo(qv::db::ClientDataset &resultado, qv::db::Connection &conexao, const QString &texto);
// The barcode search: true when some product carries that barcode.
bool abrirCodigoBarras(qv::db::ClientDataset &resultado, qv::db::Connection &conexao, const QString &texto);

// The class or subclass list: one entry "code-name" per row, by name.
QStringList itensClasse(qv::db::Connection &conexao, bool subclasse);
// The code of a list entry ("12-BEBIDAS" -> "12").
QString codigoDoItem(const QString &item);

// The product register's window of codes around a picked code: the clause after the
// register's column list and its parameters (codes `codigo` to `codigo` + 100, by code).
QString clausulaJanelaCodigos();
QVariantMap parametrosJanelaCodigos(qint64 codigo);

} // namespace qv::stock::picker
