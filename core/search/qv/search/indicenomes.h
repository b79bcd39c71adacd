#pragma once
// The folded-name structure: "qualquer parte" (any part of the name, ignoring case and
// accents) over the names of a table, answered from memory.
//
//   static const IndiceNomes::Definicao kClientes{"CLIENTES", "COD_CLI", "NOME_CLI", "COD_CLI > 0"};
//   IndiceNomes &indice = IndiceNomes::de(conexao, kClientes);
//   const ResultadoNomes r = indice.procurar(conexao, "joão");   // keys in name order
//
// Each table's names are read once per database and process (the first search), folded
// (upper case, accents and cedilla dropped: "João" and "JOAO" are both "JOAO") and kept
// sorted in one block of text that a search scans with a plain substring search.
//
// Staying right: triggers write one row into NOMES_ALTERADOS for every row inserted,
// renamed, re-keyed or deleted (sequence GEN_NOMES_ALTERADOS). Every search first reads
// the rows of that table it has not seen yet (one short indexed read) and reloads just
// those keys, so a name saved a moment ago on another workstation is found by the next
// search. A sequence number not seen yet while later ones are (its transaction still open)
// is asked for again at each search until it appears or 60 s have passed (rolled back).
//
// Identifiers of the definition come from the program's code, never from input: they
// must be plain identifiers (std::invalid_argument otherwise) and the condition a fixed
// text. The typed text is only compared in memory.
#include "qv/db/connection.h"

#include <QString>
#include <memory>
#include <vector>

namespace qv::search {

// Upper case without accents or cedilla ("Ação" -> "ACAO"), as UTF-8; the folding of
// both the names and the typed text.
std::string dobrarNome(const QString &texto);

struct ResultadoNomes
{
    std::vector<qint64> chaves; // every match, in the order of the folded names (then key)
    int total() const { return int(chaves.size()); }
};

class IndiceNomes
{
public:
    struct Definicao
    {
        QString tabela;     // "CLIENTES"
        QString chave;      // integer key column: "COD_CLI"
        QString nome;       // "NOME_CLI"
        QString condicao;   // optional fixed filter on the table: "COD_CLI > 0"
    };

    // The structure of that table in the database `conexao` is attached to (one per
    // database file and table in the process, shared by every connection to the file).
    static IndiceNomes &de(qv::db::Connection &conexao, const Definicao &definicao);
    // Drops every structure (tests that recreate a database under the same path).
    static void esquecerTodos();

    explicit IndiceNomes(Definicao definicao);
    ~IndiceNomes();

    // Brings the structure up to date through `conexao`, then finds the rows whose folded
    // name contains the folded `texto`. An empty text finds nothing. DbError propagates.
    ResultadoNomes procurar(qv::db::Connection &conexao, const QString &texto);

    // Reads what changed since the last search (loads everything the first time).
    void atualizar(qv::db::Connection &conexao);

    int tamanho() const;            // names held
    const Definicao &definicao() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace qv::search
