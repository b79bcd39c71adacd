#pragma once
// The city list of the customer register: one entry "CIDADE-UF" per city of CIDADES that
// is not reserved for suppliers, sorted; and the entry split back into city and UF.
#include <QString>
#include <QStringList>
#include <optional>

namespace qv::db { class Connection; }

namespace qv::customers {

// The 27 federative units, "AC" to "TO", sorted.
const QStringList &ufsBrasil();

// Entries "CIDADE-UF" of the cities whose use (USO) is not `usoExcluido` (a city without
// a use is listed), sorted by city and UF.
QStringList listaCidades(qv::db::Connection &conexao, const QString &usoExcluido = QStringLiteral("FORNECEDORES"));

struct CidadeUf
{
    QString cidade;
    std::optional<QString> uf; // set only when the entry ends in "-" and a UF
};

// Splits an entry at its last "-", the separator the list adds, when what follows is a
// UF: "JI-PARANÁ-RO" -> "JI-PARANÁ" and "RO". Any other text is a city as typed.
CidadeUf separarCidade(const QString &entrada);

} // namespace qv::customers
