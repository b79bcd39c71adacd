#pragma once
// SimpleRegister: one small register of the finance area (banks, cards, cities, boleto
// accounts) on its own client dataset over "SELECT * FROM <table>" in the order of its
// key, whose changes are applied to the database at once.
//
//   SimpleRegister bancos(dm.CONEX, QStringLiteral("BANCOS"), QStringLiteral("AUTCOD_BANCO"));
//   bancos.abrir();
//   bancos.novo();                       // empty row, editing
//   bancos.dados().setValue("NOME_BANCO", "ITAÚ");
//   bancos.gravar();                     // applied; a new row: list read again, last row
//
// The rules of each register (the card rates, the city's use and state, what may not be
// deleted) are checked by the caller before gravar()/excluir(); a database failure
// throws qv::db::DbError and leaves the change pending in the dataset, as typed.
#include "qv/db/clientdataset.h"

#include <QString>

namespace qv::db { class Connection; }

namespace qv::finance::registers {

class SimpleRegister
{
public:
    SimpleRegister(qv::db::Connection &c, const QString &tabela, const QString &chave);

    qv::db::ClientDataset &dados() { return m_cds; }
    const qv::db::ClientDataset &dados() const { return m_cds; }
    qv::db::Connection &conexao() { return m_con; }

    void abrir();
    void novo();
    // Posts and applies every pending change. A row that was new reloads the list and
    // goes to its last row (the new key is the highest); a changed row stays current.
    void gravar();
    // Deletes the current row and applies at once; the list is read again.
    void excluir();
    // Discards every change not applied yet.
    void cancelar();
    bool editando() const { return m_cds.isEditing(); }

private:
    qv::db::Connection &m_con;
    qv::db::ClientDataset m_cds;
};

} // namespace qv::finance::registers
