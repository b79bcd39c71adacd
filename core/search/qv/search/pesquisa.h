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
    bool vazio() const { return sql.isEmpty(); }
};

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
// leaves the result closed and returns 0. DbError propagates.
int executar(qv::db::ClientDataset &resultado, qv::db::Connection &conexao, const ComandoPesquisa &c);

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
