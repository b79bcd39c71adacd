#include "qv/stock/labelsheets/sheeteditor.h"

#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"

namespace qv::stock::labelsheets {

std::optional<QString> verificarFolha(const qv::db::ClientDataset &cds)
{
    if (cds.value(QStringLiteral("FONT_ETI")).toInt() <= 0)
        return kSemFonte;
    if (cds.value(QStringLiteral("NOME_ETI")).toString().trimmed().isEmpty())
        return kSemNome;
    if (cds.value(QStringLiteral("COL_ETI")).toDouble() <= 0)
        return kSemColunas;
    return std::nullopt;
}

int gravarFolha(qv::db::ClientDataset &cds, qv::db::Connection &con)
{
    return qv::db::runInTransaction(con, [&](qv::db::Transaction &tr) {
        if (cds.isEditing() && cds.value(QStringLiteral("AUTCOD_ETI")).isNull()) {
            // the key generator may trail sheets stored with typed keys: move it past them
            qint64 id = qv::db::selectValue(tr, QStringLiteral("SELECT GEN_ID(GEN_ETIQUETAS_ID, 1) FROM RDB$DATABASE")).toLongLong();
            const qint64 maior = qv::db::selectValue(tr, QStringLiteral("SELECT COALESCE(MAX(AUTCOD_ETI), 0) FROM ETIQUETAS")).toLongLong();
            if (id <= maior)
                id = qv::db::selectValue(tr, QStringLiteral("SELECT GEN_ID(GEN_ETIQUETAS_ID, CAST(:N AS BIGINT)) FROM RDB$DATABASE"),
                                         {{QStringLiteral("N"), maior - id + 1}}).toLongLong();
            cds.setValue(QStringLiteral("AUTCOD_ETI"), id);
        }
        if (cds.isEditing())
            cds.post();
        cds.applyUpdates(tr);
        return cds.value(QStringLiteral("AUTCOD_ETI")).toInt();
    });
}

void excluirFolha(qv::db::ClientDataset &cds, qv::db::Connection &con)
{
    qv::db::runInTransaction(con, [&](qv::db::Transaction &tr) {
        if (!cds.isEmpty())
            cds.deleteRecord();
        cds.applyUpdates(tr);
    });
}

} // namespace qv::stock::labelsheets
