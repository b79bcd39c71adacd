#include "qv/db/clientdataset.h"

#include "clientdataset_p.h"

#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"

#include <algorithm>
#include <stdexcept>

namespace qv::db {

namespace dataset_detail {

[[noreturn]] void logicError(const QString &msg)
{
    throw std::logic_error(msg.toStdString());
}

QString quoteIdent(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn;
    return a == b;
}

} // namespace dataset_detail

// ---------------------------------------------------------------- loading

void ClientDataset::Impl::load(Transaction &tr, bool keepCalcDefs)
{
    Q_UNUSED(keepCalcDefs);
    if (sql.trimmed().isEmpty())
        logicError(QStringLiteral("Comando SQL do conjunto de dados não definido"));
    if (reverseSql.trimmed().isEmpty())
        fromEnd = false; // a new statement without its reverse reads from the start
    stopFetching();
    std::unique_ptr<Transaction> ownTr;
    if (packetRecords > 0)
        ownTr = std::make_unique<Transaction>(tr.connection(), TransactionMode::ReadOnly);
    Transaction &readTr = ownTr ? *ownTr : tr;
    auto kept = startQuery(readTr, fromEnd ? reverseSql : sql, params, statementsKept);
    Query &query = *kept;

    QList<FieldDef> newFields;
    const int nCols = query.columnCount();
    QString table = updateTableGuessed ? QString() : updateTable;
    bool guessed = false;
    if (table.isEmpty()) {
        for (int i = 0; i < nCols; ++i)
            if (!query.column(i).relation.isEmpty()) {
                table = query.column(i).relation;
                guessed = true;
                break;
            }
    }
    for (int i = 0; i < nCols; ++i) {
        const ColumnInfo &c = query.column(i);
        FieldDef f;
        f.name = c.name;
        f.type = c.type;
        f.size = c.size;
        f.scale = c.scale;
        f.relation = c.relation;
        const bool ours = !c.relation.isEmpty() && c.relation.compare(table, Qt::CaseInsensitive) == 0
            && !c.field.isEmpty();
        f.baseColumn = ours ? c.field : QString();
        f.inUpdate = ours;
        f.required = ours && !c.nullable;
        newFields << f;
    }
    // keep flags the caller changed on a previous open of the same statement
    if (fields.size() == newFields.size() + calcDefs.size()) {
        for (int i = 0; i < newFields.size(); ++i) {
            if (fields[i].name == newFields[i].name && fields[i].type == newFields[i].type) {
                newFields[i].readOnly = fields[i].readOnly;
                newFields[i].required = fields[i].required;
                newFields[i].inUpdate = fields[i].inUpdate;
            }
        }
    }
    for (const FieldDef &c : calcDefs)
        newFields << c;
    fields = newFields;
    if (updateTable.isEmpty() || updateTableGuessed) {
        updateTable = table;
        updateTableGuessed = guessed;
    }
    if (keysInferred) {
        keyFields.clear(); // the statement may have changed: infer again
        keysInferred = false;
    }
    rebuildIndex();
    applyKeyFlags();
    inferKeyFields(tr);

    records.clear();
    deleted.clear();
    queryColumns = nCols;
    fetchTr = std::move(ownTr);
    fetchQuery = std::move(kept);
    decoders.clear();
    clearArena();
    takeDecoder();
    nextFollowing = 0;
    cursorTr = &readTr;
    try {
        placeFromEnd(readRows(packetRecords > 0 ? packetRecords : -1));
    } catch (...) {
        stopFetching(); // nothing may outlive the caller's transaction
        records.clear();
        throw;
    }
    if (!fetchTr)
        cursorTr = nullptr; // the caller's transaction: every row is read by now
}

std::unique_ptr<Query> ClientDataset::Impl::startQuery(Transaction &tr, const QString &text, const QVariantMap &values,
                                         bool keep)
{
    auto query = std::make_unique<Query>(tr, text, keep ? Query::Preparation::Kept : Query::Preparation::Fresh);
    for (const QString &n : query->parameterNames()) {
        bool found = false;
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (it.key().compare(n, Qt::CaseInsensitive) == 0) {
                query->bind(n, it.value());
                found = true;
                break;
            }
        }
        if (!found)
            query->bind(n, QVariant()); // an unset parameter is NULL
    }
    query->execute();
    return query;
}

// The next following statement takes over the cursor; false when none is left.
bool ClientDataset::Impl::nextCommand()
{
    if (nextFollowing >= following.size() || !cursorTr || !cursorTr->isActive())
        return false;
    const DatasetCommand &c = following[nextFollowing++];
    auto query = startQuery(*cursorTr, c.sql, c.params, statementsKept);
    if (query->columnCount() != queryColumns)
        logicError(QStringLiteral("Os comandos seguintes do conjunto de dados têm outras colunas"));
    fetchQuery = std::move(query);
    takeDecoder();
    return true;
}

void ClientDataset::Impl::takeDecoder()
{
    decoderOfQuery = nullptr;
    if (auto dec = fetchQuery->rowDecoder()) {
        decoders.push_back(dec);
        decoderOfQuery = dec.get();
    }
}

void ClientDataset::Impl::afterLoad()
{
    isOpen = true;
    alive = std::make_shared<char>(0);
    setState(DatasetState::Browse);
    cur = records.empty() ? -1 : 0;
    bofFlag = true;
    eofFlag = records.empty();
    calcAll();
    emit q->datasetReset();
    emitCurrent();
}

// ==================================================================== ClientDataset

ClientDataset::ClientDataset(QObject *parent) : QObject(parent), d(new Impl)
{
    registerMetaTypes();
    qRegisterMetaType<qv::db::DatasetState>();
    d->q = this;
}

ClientDataset::~ClientDataset() = default;

void ClientDataset::setCommandText(const QString &sql)
{
    d->sql = sql;
    d->following.clear(); // they belonged to the previous statement
    d->reverseSql.clear();
}
void ClientDataset::setReverseCommandText(const QString &sql) { d->reverseSql = sql; }
void ClientDataset::setStatementsKept(bool on) { d->statementsKept = on; }
QString ClientDataset::reverseCommandText() const { return d->reverseSql; }
QString ClientDataset::commandText() const { return d->sql; }
void ClientDataset::setParam(const QString &name, const QVariant &value)
{
    for (auto it = d->params.begin(); it != d->params.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            it.value() = value;
            return;
        }
    d->params.insert(name, value);
}
void ClientDataset::setParams(const QVariantMap &params) { d->params = params; }
void ClientDataset::setFollowingCommands(const QList<DatasetCommand> &commands) { d->following = commands; }
QList<DatasetCommand> ClientDataset::followingCommands() const { return d->following; }
QVariantMap ClientDataset::params() const { return d->params; }

void ClientDataset::setUpdateTable(const QString &table)
{
    if (!table.isEmpty() && !isPlainIdentifier(table))
        throw std::invalid_argument(QStringLiteral("Nome de tabela inválido: %1").arg(table).toStdString());
    d->updateTable = table;
    d->updateTableGuessed = false;
}

QString ClientDataset::updateTable() const { return d->updateTable; }

void ClientDataset::setKeyFields(const QStringList &fieldNames)
{
    d->keyFields = fieldNames;
    d->keysInferred = false;
    if (d->isOpen)
        d->applyKeyFlags();
}

QStringList ClientDataset::keyFields() const { return d->keyFields; }

void ClientDataset::addCalculatedField(const QString &name, FieldType type, int size, int scale)
{
    if (d->isOpen)
        logicError(QStringLiteral("Campos calculados são declarados antes de abrir"));
    FieldDef f;
    f.name = name;
    f.type = type;
    f.size = size;
    f.scale = scale;
    f.calculated = true;
    d->calcDefs << f;
}

void ClientDataset::open(Connection &connection)
{
    Transaction tr(connection, TransactionMode::ReadOnly);
    open(tr);
    tr.commit();
}

void ClientDataset::open(Transaction &transaction)
{
    if (d->isOpen)
        close();
    d->fromEnd = false;
    d->load(transaction);
    d->afterLoad();
    d->fire(hooks.afterOpen);
    if (!d->records.empty())
        d->fire(hooks.afterScroll);
}

void ClientDataset::open(Connection &connection, const QString &sql, const QVariantMap &params)
{
    setCommandText(sql);
    setParams(params);
    open(connection);
}

void ClientDataset::createDataset(const QList<FieldDef> &fields)
{
    if (d->isOpen)
        close();
    d->fields = fields;
    for (const FieldDef &c : d->calcDefs)
        d->fields << c;
    d->rebuildIndex();
    d->applyKeyFlags();
    d->records.clear();
    d->deleted.clear();
    d->afterLoad();
    d->fire(hooks.afterOpen);
}

void ClientDataset::close()
{
    if (!d->isOpen)
        return;
    d->fire(hooks.beforeClose);
    d->stopFetching();
    d->fromEnd = false;
    d->records.clear();
    d->deleted.clear();
    d->editBackup.clear();
    d->cur = -1;
    d->bofFlag = d->eofFlag = true;
    d->isOpen = false;
    d->alive = std::make_shared<char>(0); // pending applies no longer merge into this data
    d->setState(DatasetState::Inactive);
    emit datasetReset();
    emit currentChanged(-1);
}

bool ClientDataset::isOpen() const { return d->isOpen; }

void ClientDataset::refresh(Connection &connection)
{
    Transaction tr(connection, TransactionMode::ReadOnly);
    refresh(tr);
    tr.commit();
}

void ClientDataset::refresh(Transaction &transaction)
{
    d->requireOpen();
    d->checkBrowseMode();
    if (changeCount() > 0)
        logicError(QStringLiteral("Aplique ou cancele as alterações antes de atualizar os dados"));
    // remember where the cursor is
    QVariantMap key;
    for (const FieldDef &f : d->fields)
        if (f.inKey && d->cur >= 0)
            key.insert(f.name, d->cell(size_t(d->cur), d->fieldIdx.value(f.name.toUpper())));
    const int oldRecNo = recNo();
    const int oldCount = recordCount();
    d->load(transaction);
    while (d->fetchQuery && int(d->records.size()) < oldCount) { // as many rows as were read before
        const int n = d->readRows(d->packetSize());
        if (n == 0)
            break;
        d->placeFromEnd(n);
    }
    d->isOpen = true;
    d->setState(DatasetState::Browse);
    int row = -1;
    auto findKey = [&](int from, int to) {
        for (int r = from; r < to && row < 0; ++r) {
            bool all = true;
            for (auto it = key.begin(); it != key.end() && all; ++it)
                all = sameValue(d->cell(size_t(r), d->fieldIdx.value(it.key().toUpper())), it.value());
            if (all)
                row = r;
        }
    };
    if (!key.isEmpty()) {
        findKey(0, int(d->records.size()));
        while (row < 0 && d->fetchQuery) { // the record moved further on: read on
            const int n = d->readRows(d->packetSize());
            if (n == 0)
                break;
            if (d->fromEnd) {
                d->placeFromEnd(n);
                findKey(0, n);
            } else {
                findKey(int(d->records.size()) - n, int(d->records.size()));
            }
        }
    }
    d->calcAll();
    if (row < 0 && !d->records.empty())
        row = std::clamp(oldRecNo - 1, 0, int(d->records.size()) - 1);
    d->cur = row;
    d->bofFlag = row <= 0;
    d->eofFlag = d->records.empty();
    emit datasetReset();
    d->emitCurrent();
    d->fire(hooks.afterScroll);
}

// ------------------------------------------------------------------------ fields

int ClientDataset::fieldCount() const { return int(d->fields.size()); }

const FieldDef &ClientDataset::field(int i) const
{
    if (i < 0 || i >= d->fields.size())
        throw std::out_of_range("field index");
    return d->fields[i];
}

const FieldDef &ClientDataset::field(const QString &name) const { return d->fields[d->indexOrThrow(name)]; }

int ClientDataset::fieldIndex(const QString &name) const { return d->fieldIdx.value(name.toUpper(), -1); }

bool ClientDataset::hasField(const QString &name) const { return d->fieldIdx.contains(name.toUpper()); }

QStringList ClientDataset::fieldNames() const
{
    QStringList l;
    for (const FieldDef &f : d->fields)
        l << f.name;
    return l;
}

void ClientDataset::setFieldReadOnly(const QString &name, bool on) { d->fields[d->indexOrThrow(name)].readOnly = on; }
void ClientDataset::setFieldRequired(const QString &name, bool on) { d->fields[d->indexOrThrow(name)].required = on; }
void ClientDataset::setFieldInUpdate(const QString &name, bool on)
{
    FieldDef &f = d->fields[d->indexOrThrow(name)];
    if (on && f.calculated)
        logicError(QStringLiteral("Campo calculado não é gravado: %1").arg(name));
    if (on && f.baseColumn.isEmpty())
        f.baseColumn = f.name;
    f.inUpdate = on;
}

} // namespace qv::db
