#pragma once
// The general search for customers and suppliers, without the window: which table a
// mode searches, which column each field choice means, the statement of a search, and
// the table of destinations (who receives what when a row is chosen).
//
// Identifiers in the statements come only from the fixed tables below; what the
// operator types always travels as a parameter.
#include "qv/db/clientdataset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

namespace qv::db { class Connection; }

namespace qv::search {

enum class TipoPesquisa { Nenhum, Clientes, Fornecedores };

// "CLIENTES" searches customers; "PRODUTOS_FOR", "COMPRAS_FOR", "PEDIDOS",
// "FORNECEDOR_FOR", "APAGAR", "BAIXA_PAG" and "ENTRADA_XML" suppliers; any other mode nothing.
TipoPesquisa tipoDoModo(const QString &modo);

// Items of the field selector, in order ("Nome/Razão" ... "Est. Civil").
QStringList itensCampo();
// Column searched for item `item` (0-based) and kind; empty for a choice the kind does not
// have (suppliers: "Tipo", "Est. Civil").
QString colunaDoCampo(TipoPesquisa tipo, int item);
// The refusal for a field choice that suppliers do not have; empty when allowed.
QString recusaDoCampo(TipoPesquisa tipo, int item);

struct ComandoPesquisa
{
    QString sql;        // empty: no search (blank text, or a mode that searches nothing)
    QVariantMap params;
    // "Qualquer Parte" on the name: the folded-name structure of this kind finds the keys
    // for params["PESQUISA"]; `sql` then reads the rows of up to kChavesPorComando keys
    // given as :K0, :K1, ... (executar splits the keys over as many statements as needed).
    TipoPesquisa nomesDe = TipoPesquisa::Nenhum;
    // the same rows the other way round (the list's end first), for a result read in
    // packets whose last rows are asked for; empty when the search has none
    QString sqlInverso;
    bool vazio() const { return sql.isEmpty(); }
    bool porNomeDobrado() const { return nomesDe != TipoPesquisa::Nenhum; }
};

// Keys per statement of a result read by keys.
constexpr int kChavesPorComando = 200;

// The parameter names of a statement of keys, K0 ... K199, in the order a QVariantMap keeps
// them, each with its place in the statement: the maps of thousands of keys are filled in
// their own order (insert at cend()), no name made or compared again per key.
struct NomeDeChave
{
    QString texto;
    int posicao = 0;
};
const std::vector<NomeDeChave> &nomesDasChaves();

// The statement of a live search. `qualquerParte`: "Qualquer Parte" (contains) instead of
// "Inicias" (begins with). Reserved customer codes (COD_CLI <= 0) are never listed.
ComandoPesquisa montarPesquisa(TipoPesquisa tipo, int item, bool qualquerParte, const QString &texto);
// "Mostrar Todos".
ComandoPesquisa montarTodos(TipoPesquisa tipo);

// Result columns of a kind: field, title, width in pixels.
struct ColunaResultado
{
    QString campo;
    QString titulo;
    int largura = 0;
};
QList<ColunaResultado> colunasResultado(TipoPesquisa tipo, bool mostrarTodos = false);
QString campoCodigo(TipoPesquisa tipo); // COD_CLI / AUTCOD_FOR
QString campoNome(TipoPesquisa tipo);   // NOME_CLI / NOME_FOR

// Runs a search into `resultado` (closed first). Returns the row count; an empty command
// leaves the result closed and returns 0. DbError propagates. A search by folded name
// opens the result with its first kChavesPorComando rows and reads the rest as the
// cursor or the grid moves on (packets); the count returned is every match.
int executar(qv::db::ClientDataset &resultado, qv::db::Connection &conexao, const ComandoPesquisa &c);

// The two halves of a search by folded name, for a window that finds the keys away from
// its own thread: the keys (in name order) ...
std::vector<qint64> chavesDoNome(qv::db::Connection &conexao, const ComandoPesquisa &c);
// ... and the result opened on them. Returns the number of keys.
// A statement search opened with its first kChavesPorComando rows (the rest is read as the
// grid scrolls): the row count when that was every row, else -1 (contar() tells).
int abrirPrimeiras(qv::db::ClientDataset &resultado, qv::db::Connection &conexao, const ComandoPesquisa &c);
// How many rows a search finds (for the window's "Total:").
int contar(qv::db::Connection &conexao, const ComandoPesquisa &c);
int abrirChaves(qv::db::ClientDataset &resultado, qv::db::Connection &conexao, const ComandoPesquisa &c,
                const std::vector<qint64> &chaves);

// ---- destinations ----------------------------------------------------------------------

// What the caller receives when a row is chosen.
enum class Entrega {
    Nada,          // nothing: the window only closes (the chosen row stays current in the result)
    Codigo,        // the code, into the caller's code box, then the caller's exit handler
    Nome,          // the name only
    CodigoENome,   // name and code
    Localizar,     // the caller moves its own dataset to the row with that code
    CodigoEditando,// the caller puts its dataset into edit state and takes the code
};

struct Destino
{
    QString modo;          // TForm1.ModoPesquisa
    QString destino;       // TForm1.DestinoPesquisa (customer searches); empty for suppliers
    QString janela;        // the caller
    Entrega entrega = Entrega::Nada;
    QString caixaCodigo;   // the caller's box that takes the code
    QString caixaNome;     // the caller's box (or label) that takes the name
    QString depois;        // what the caller runs then (its exit handler ...)
};

// The table of destinations, one row per (mode, destination).
const std::vector<Destino> &tabelaDestinos();
// The row of a mode and destination (the destination counts only for "CLIENTES").
const Destino *destinoDe(const QString &modo, const QString &destino);

// What the window hands to the caller when a row is chosen.
struct Escolha
{
    QString modo;
    QString destino;
    const Destino *alvo = nullptr; // null: a mode without a row in the table
    qint64 codigo = 0;
    QString codigoTexto;           // the code "written as text"
    QString nome;
};

// The caller's side of one opening: `receber` gets the choice (it writes into its own
// boxes and runs its own handlers); `enter`, when set, runs right after it, as the key
// Enter typed into the caller (the point of sale).
struct Receptor
{
    std::function<void(const Escolha &)> receber;
    std::function<void()> enter;
};

// The choice of the current row of `resultado`; nothing when the result is closed or empty.
std::optional<Escolha> escolhaAtual(const qv::db::ClientDataset &resultado, const QString &modo,
                                    const QString &destino);
// Hands the choice to the receptor (receber, then enter).
void entregar(const Escolha &e, const Receptor &r);

} // namespace qv::search
