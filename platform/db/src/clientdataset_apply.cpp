#include "clientdataset_p.h"

#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"

#include <QHash>
#include <map>

namespace qv::db {

// ---------------------------------------------------------------- applying
// Marks the update table's primary-key columns as key fields (a provider's pfInKey).
void ClientDataset::Impl::inferKeyFields(Transaction &tr)
{
    if (!keyFields.isEmpty() || updateTable.isEmpty())
        return;
    const QList<QVariantMap> rows = selectRows(
        tr,
        QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) AS F FROM RDB$RELATION_CONSTRAINTS C "
                       "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                       "WHERE C.RDB$RELATION_NAME = :T AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                       "ORDER BY S.RDB$FIELD_POSITION"),
        {{QStringLiteral("T"), updateTable}});
    QStringList keys;
    for (const QVariantMap &r : rows) {
        const QString col = r.value(QStringLiteral("F")).toString();
        bool found = false;
        for (const FieldDef &f : fields) {
            if (!f.calculated && f.baseColumn.compare(col, Qt::CaseInsensitive) == 0) {
                keys << f.name;
                found = true;
                break;
            }
        }
        if (!found)
            return; // the statement lacks a key column: no key
    }
    keyFields = keys;
    keysInferred = true;
    applyKeyFlags();
}

QStringList ClientDataset::Impl::resolveKeyColumns(Transaction &tr)
{
    inferKeyFields(tr);
    QStringList keys;
    for (const FieldDef &f : fields)
        if (f.inKey && !f.calculated)
            keys << f.name;
    return keys;
}

// ------------------------------------------------------------------------ editing

DatasetState ClientDataset::state() const { return d->state; }

void ClientDataset::edit()
{
    d->requireOpen();
    if (d->state == DatasetState::Edit || d->state == DatasetState::Insert)
        return;
    if (d->records.empty()) {
        append();
        return;
    }
    d->fire(hooks.beforeEdit);
    d->editBackup = d->rec(size_t(d->cur)).x->values;
    d->setState(DatasetState::Edit);
    d->fire(hooks.afterEdit);
}

void ClientDataset::insert() { newRecord(false); }

void ClientDataset::append() { newRecord(true); }

// A new, empty record in Insert state: before the current one, or after the last.
void ClientDataset::newRecord(bool atEnd)
{
    d->requireOpen();
    d->checkBrowseMode();
    d->fire(hooks.beforeInsert);
    d->fire(hooks.beforeScroll);
    const int row = atEnd ? int(d->records.size()) : (d->cur < 0 ? 0 : d->cur);
    Record r;
    r.id = d->nextId++;
    r.ordinal = d->nextOrdinal++;
    r.status = RecordStatus::Inserted;
    r.x = std::make_unique<Decoded>();
    for (int i = 0; i < d->fields.size(); ++i)
        r.x->values.append(QVariant());
    d->records.insert(d->records.begin() + row, std::move(r));
    emit rowInserted(row);
    d->cur = row;
    d->bofFlag = d->eofFlag = false;
    d->setState(DatasetState::Insert);
    d->emitCurrent();
    d->fire(hooks.onNewRecord);
    d->fire(hooks.afterInsert);
    d->fire(hooks.afterScroll);
}

void ClientDataset::post()
{
    d->requireOpen();
    if (d->state != DatasetState::Edit && d->state != DatasetState::Insert)
        return;
    d->fire(hooks.beforePost); // throws to refuse
    Record &r = d->rec(size_t(d->cur));
    for (int i = 0; i < d->fields.size(); ++i) {
        const FieldDef &f = d->fields[i];
        if (!f.required || f.calculated)
            continue;
        if (f.inKey && (d->state == DatasetState::Insert || r.status == RecordStatus::Inserted))
            continue; // a new row not yet written: its key may come from a trigger (RETURNING fills it)
        const QVariant &v = r.x->values.value(i);
        if (!v.isValid() || v.isNull())
            throw std::invalid_argument(QStringLiteral("O campo '%1' precisa ter um valor").arg(f.name).toStdString());
    }
    const bool inserting = d->state == DatasetState::Insert;
    if (inserting) {
        r.status = RecordStatus::Inserted;
        if (!r.x->seq)
            r.x->seq = d->nextSeq++;
    } else if (r.status == RecordStatus::Unmodified || r.status == RecordStatus::Modified) {
        if (d->dbFieldsEqual(r.x->values, r.x->original)) {
            r.status = RecordStatus::Unmodified;
            r.x->seq = 0;
        } else {
            r.status = RecordStatus::Modified;
            if (!r.x->seq)
                r.x->seq = d->nextSeq++;
        }
    }
    d->editBackup.clear();
    d->setState(DatasetState::Browse);
    if (inserting)
        d->calcAll();
    else
        d->calcRecord(d->cur);
    emit rowChanged(d->cur);
    d->fire(hooks.afterPost);
}

void ClientDataset::cancel()
{
    d->requireOpen();
    if (d->state != DatasetState::Edit && d->state != DatasetState::Insert)
        return;
    d->fire(hooks.beforeCancel);
    if (d->state == DatasetState::Insert) {
        const int row = d->cur;
        d->records.erase(d->records.begin() + row);
        emit rowRemoved(row);
        d->cur = d->records.empty() ? -1 : std::min(row, int(d->records.size()) - 1);
        d->eofFlag = d->records.empty();
        d->setState(DatasetState::Browse);
        d->emitCurrent();
        d->fire(hooks.afterCancel);
        d->fire(hooks.afterScroll);
        return;
    }
    d->records[size_t(d->cur)].x->values = d->editBackup;
    d->editBackup.clear();
    d->setState(DatasetState::Browse);
    emit rowChanged(d->cur);
    d->fire(hooks.afterCancel);
}

void ClientDataset::deleteRecord()
{
    d->requireOpen();
    if (d->state == DatasetState::Insert) {
        cancel();
        return;
    }
    if (d->records.empty())
        logicError(QStringLiteral("Não há registro para excluir"));
    if (d->state == DatasetState::Edit) {
        d->records[size_t(d->cur)].x->values = d->editBackup;
        d->editBackup.clear();
        d->setState(DatasetState::Browse);
    }
    d->fire(hooks.beforeDelete);
    const int row = d->cur;
    Record r = std::move(d->rec(size_t(row))); // its original values go to the change log
    d->records.erase(d->records.begin() + row);
    if (r.status != RecordStatus::Inserted) {
        r.x->seq = d->nextSeq++;
        d->deleted.push_back(std::move(r));
    }
    emit rowRemoved(row);
    d->cur = d->records.empty() ? -1 : std::min(row, int(d->records.size()) - 1);
    d->eofFlag = d->records.empty() || row >= int(d->records.size());
    d->bofFlag = d->records.empty();
    d->calcAll();
    d->emitCurrent();
    d->fire(hooks.afterDelete);
    d->fire(hooks.afterScroll);
}

// ------------------------------------------------------------------------ change log

int ClientDataset::changeCount() const
{
    int n = int(d->deleted.size());
    for (const Record &r : d->records)
        if (r.status != RecordStatus::Unmodified)
            ++n;
    if (d->state == DatasetState::Edit && d->cur >= 0 && d->records[size_t(d->cur)].status == RecordStatus::Unmodified
        && !d->dbFieldsEqual(d->rec(size_t(d->cur)).x->values, d->rec(size_t(d->cur)).x->original))
        ++n;
    return n;
}

void ClientDataset::applyUpdates(Transaction &transaction)
{
    d->requireOpen();
    d->checkBrowseMode();
    if (changeCount() == 0)
        return;
    if (d->updateTable.isEmpty() || !isPlainIdentifier(d->updateTable))
        throw DbError(QStringLiteral("Tabela de atualização não definida para o conjunto de dados"));
    const QStringList keys = d->resolveKeyColumns(transaction);
    if (keys.isEmpty())
        throw DbError(QStringLiteral("Sem campos-chave para gravar na tabela %1").arg(d->updateTable));
    std::vector<int> keyIdx;
    for (const QString &k : keys) {
        const int i = d->indexOrThrow(k);
        if (d->fields[i].baseColumn.isEmpty())
            throw DbError(QStringLiteral("O campo-chave %1 não pertence à tabela %2").arg(k, d->updateTable));
        keyIdx.push_back(i);
    }
    const QString table = quoteIdent(d->updateTable);
    QString where;
    for (size_t k = 0; k < keyIdx.size(); ++k) {
        if (k)
            where += QLatin1String(" AND ");
        where += quoteIdent(d->fields[keyIdx[k]].baseColumn) + QStringLiteral(" IS NOT DISTINCT FROM :K%1").arg(k);
    }

    // the work, in the order the changes were made
    struct Item { quint64 seq; bool isDelete; size_t index; };
    std::vector<Item> items;
    for (size_t i = 0; i < d->deleted.size(); ++i)
        items.push_back({d->deleted[i].seq(), true, i});
    for (size_t i = 0; i < d->records.size(); ++i)
        if (d->records[i].status != RecordStatus::Unmodified)
            items.push_back({d->records[i].seq(), false, i});
    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.seq < b.seq; });

    std::map<QString, std::unique_ptr<Query>> cache; // statement text -> prepared query
    auto prepared = [&](const QString &sql) -> Query & {
        auto it = cache.find(sql);
        if (it == cache.end())
            it = cache.emplace(sql, std::make_unique<Query>(transaction, sql)).first;
        return *it->second;
    };
    auto bindKeys = [&](Query &q, const QVariantList &orig) {
        for (size_t k = 0; k < keyIdx.size(); ++k)
            q.bind(QStringLiteral("K%1").arg(k), orig.value(keyIdx[k]));
    };
    auto notFound = [&](const Record &r) {
        QStringList kv;
        for (int i : keyIdx)
            kv << d->fields[i].name + QLatin1Char('=') + r.x->original.value(i).toString();
        throw RecordNotFoundError(QStringLiteral("Registro não encontrado ou alterado por outro usuário (%1: %2)")
                                      .arg(d->updateTable, kv.join(QStringLiteral(", "))));
    };

    struct Applied { quint64 id; QVariantList values; };
    auto appliedRecords = std::make_shared<std::vector<Applied>>();
    auto appliedDeletes = std::make_shared<std::vector<quint64>>();

    for (const Item &it : items) {
        if (it.isDelete) {
            const Record &r = d->deleted[it.index];
            Query &q = prepared(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where));
            bindKeys(q, r.x->original);
            if (q.execute() == 0)
                notFound(r);
            appliedDeletes->push_back(r.id);
            continue;
        }
        const Record &r = d->records[it.index];
        QVariantList values = r.x->values;
        if (r.status == RecordStatus::Modified) {
            QStringList sets;
            std::vector<int> changed;
            for (int i = 0; i < d->fields.size(); ++i) {
                const FieldDef &f = d->fields[i];
                if (!f.inUpdate || f.calculated || f.baseColumn.isEmpty())
                    continue;
                if (sameValue(r.x->values.value(i), r.x->original.value(i)))
                    continue;
                sets << quoteIdent(f.baseColumn) + QStringLiteral(" = :V%1").arg(changed.size());
                changed.push_back(i);
            }
            if (!changed.empty()) {
                Query &q = prepared(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), where));
                for (size_t c = 0; c < changed.size(); ++c)
                    q.bind(QStringLiteral("V%1").arg(c), r.x->values.value(changed[c]));
                bindKeys(q, r.x->original);
                if (q.execute() == 0)
                    notFound(r);
            }
        } else { // Inserted
            QStringList cols, vals;
            std::vector<int> used;
            for (int i = 0; i < d->fields.size(); ++i) {
                const FieldDef &f = d->fields[i];
                if (!f.inUpdate || f.calculated || f.baseColumn.isEmpty())
                    continue;
                const QVariant &v = r.x->values.value(i);
                if (!v.isValid() || v.isNull())
                    continue; // let defaults and triggers fill it
                cols << quoteIdent(f.baseColumn);
                vals << QStringLiteral(":V%1").arg(used.size());
                used.push_back(i);
            }
            QStringList ret;
            for (int i : keyIdx)
                ret << quoteIdent(d->fields[i].baseColumn);
            const QString sql = cols.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING %2").arg(table, ret.join(QStringLiteral(", ")))
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                      .arg(table, cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")), ret.join(QStringLiteral(", ")));
            Query &q = prepared(sql);
            for (size_t c = 0; c < used.size(); ++c)
                q.bind(QStringLiteral("V%1").arg(c), r.x->values.value(used[c]));
            q.execute();
            for (size_t k = 0; k < keyIdx.size(); ++k) {
                const FieldDef &f = d->fields[keyIdx[k]];
                values[keyIdx[k]] = convertValue(q.value(int(k)), f.type, f.scale);
            }
        }
        appliedRecords->push_back({r.id, values});
    }

    // merge only when the data is really in the database
    std::weak_ptr<char> alive = d->alive;
    Impl *impl = d.get();
    transaction.onCommit([alive, impl, appliedRecords, appliedDeletes, this]() {
        if (alive.expired())
            return;
        for (quint64 id : *appliedDeletes) {
            auto it = std::find_if(impl->deleted.begin(), impl->deleted.end(), [id](const Record &r) { return r.id == id; });
            if (it != impl->deleted.end())
                impl->deleted.erase(it);
        }
        QHash<quint64, int> rowOf;
        for (int i = 0; i < int(impl->records.size()); ++i)
            rowOf.insert(impl->records[size_t(i)].id, i);
        for (const auto &a : *appliedRecords) {
            const int row = rowOf.value(a.id, -1);
            if (row < 0)
                continue; // deleted locally since: its delete is in the log already
            Record &r = impl->records[size_t(row)];
            const bool wasInsert = r.status == RecordStatus::Inserted;
            for (int i = 0; i < impl->fields.size(); ++i) {
                // keys that the database filled (trigger) come back into the record
                if (impl->fields[i].inKey && wasInsert && (r.x->values.value(i).isNull() || !r.x->values.value(i).isValid()))
                    r.x->values[i] = a.values.value(i);
            }
            r.x->original = a.values;
            if (impl->dbFieldsEqual(r.x->values, r.x->original)) {
                r.status = RecordStatus::Unmodified;
                r.x->seq = 0;
            } else {
                r.status = RecordStatus::Modified;
            }
            emit rowChanged(row);
        }
    });
}

void ClientDataset::cancelUpdates()
{
    d->requireOpen();
    if (d->state == DatasetState::Edit || d->state == DatasetState::Insert)
        cancel();
    std::deque<Record> kept;
    for (Record &r : d->records) {
        if (r.status == RecordStatus::Inserted)
            continue;
        if (r.status == RecordStatus::Modified) {
            for (int i = 0; i < d->fields.size(); ++i)
                if (!d->fields[i].calculated)
                    r.x->values[i] = r.x->original.value(i);
        }
        r.status = RecordStatus::Unmodified;
        if (r.x)
            r.x->seq = 0;
        kept.push_back(std::move(r));
    }
    for (Record &r : d->deleted) {
        r.status = RecordStatus::Unmodified;
        r.x->seq = 0;
        kept.push_back(std::move(r));
    }
    d->deleted.clear();
    std::stable_sort(kept.begin(), kept.end(), [](const Record &a, const Record &b) { return a.ordinal < b.ordinal; });
    d->records = std::move(kept);
    if (d->records.empty())
        d->cur = -1;
    else
        d->cur = std::clamp(d->cur, 0, int(d->records.size()) - 1);
    d->bofFlag = d->cur <= 0;
    d->eofFlag = d->records.empty();
    d->alive = std::make_shared<char>(0);
    d->calcAll();
    emit datasetReset();
    d->emitCurrent();
}

void ClientDataset::mergeChangeLog()
{
    d->requireOpen();
    d->checkBrowseMode();
    for (Record &r : d->records) {
        if (r.raw)
            continue; // never decoded, so never changed
        r.x->original = r.x->values;
        r.status = RecordStatus::Unmodified;
        r.x->seq = 0;
    }
    d->deleted.clear();
}

} // namespace qv::db
