#pragma once
// The tax-burden table of one state (the published "TabelaIBPT_<UF>.csv"): ";"-separated,
// Windows-1252 (UTF-8 is read too), header
//   codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;
//   vigenciainicio;vigenciafim;chave;versao;fonte
// with rates in percent, decimal comma or point. Only NCM rows (tipo 0) are kept; of several
// rows of one code the one without an exception ("ex" empty) wins.
#include "qv/decimal.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

namespace qv::stock::tax {

struct LinhaIbpt
{
    QString codigo, ex, descricao;
    qv::Decimal nacionalFederal, importadosFederal, estadual, municipal;
};

class TabelaIbpt
{
public:
    // Reads the file; true when it holds at least one NCM row. A missing or unreadable file
    // gives false (and an empty table).
    bool abrir(const QString &caminho);
    // Exact look-up of the trimmed code.
    std::optional<LinhaIbpt> procurar(const QString &ncm) const;
    int linhas() const { return int(m_linhas.size()); }

private:
    // The file as read, and where the row of each code starts; a row is decoded when found.
    QByteArray m_dados;
    QHash<QByteArray, qsizetype> m_linhas;
};

// The state's table file in the data home ("DADOS/TabelasIBPT/TabelaIBPT_<UF>.csv", names
// matched without regard to case); empty when `uf` is not two letters A to Z or the file
// does not exist.
QString arquivoIbpt(const QString &uf);
// The table folder as the messages show it.
QString pastaIbpt();

} // namespace qv::stock::tax
