#include "clientdataset_p.h"

namespace qv::db {

// ---------------------------------------------------------------- reading on

// The result read again from its other end (the rows held are dropped): the first
// packet of the statement (toEnd false) or of the reverse statement (toEnd true).
void ClientDataset::Impl::reopen(bool toEnd)
{
    Connection &connection = fetchTr->connection();
    const bool was = fromEnd;
    fromEnd = toEnd;
    try {
        Transaction tr(connection, TransactionMode::ReadOnly);
        load(tr);
        tr.commit();
    } catch (...) {
        fromEnd = was;
        cur = records.empty() ? -1 : std::clamp(cur, 0, int(records.size()) - 1);
        emit q->datasetReset();
        emitCurrent();
        throw;
    }
    cur = records.empty() ? -1 : 0;
    calcAll();
    emit q->datasetReset();
}

// last() may read from the end instead of reading every row.
bool ClientDataset::Impl::canReadFromEnd() const
{
    return packetRecords > 0 && fetchQuery && fetchTr && !fromEnd && !reverseSql.isEmpty() && following.isEmpty()
        && q->changeCount() == 0;
}

void ClientDataset::Impl::stopFetching()
{
    fetchQuery.reset();
    decoderOfQuery = nullptr;
    cursorTr = nullptr;
    if (fetchTr) {
        try {
            if (fetchTr->isActive())
                fetchTr->commit(); // read only: nothing to keep, but ends it cleanly
        } catch (...) {
        }
        fetchTr.reset();
    }
}

// One packet more while the dataset is open, told to the models as rows added at the end.
int ClientDataset::Impl::fetchPacket(int limit)
{
    if (!fetchQuery || !isOpen)
        return 0;
    if (fetchTr && !fetchTr->isActive()) {
        stopFetching();
        throw DbError(QStringLiteral("A conexão com o banco de dados foi fechada."));
    }
    const int first = int(records.size());
    std::vector<Record> saved;
    // read first, then announce: a model must hear "about to" before rowCount changes
    const int n = readRows(limit);
    if (n == 0)
        return 0;
    saved.assign(std::make_move_iterator(records.begin() + first), std::make_move_iterator(records.end()));
    records.resize(size_t(first));
    if (fromEnd) {
        // rows that come before the ones held, last first: in at the top, the cursor
        // staying on its record
        emit q->rowsAboutToBeFetched(0, n - 1);
        for (Record &r : saved)
            records.push_front(std::move(r));
        if (cur >= 0)
            cur += n;
        for (int r = 0; r < n; ++r)
            calcRecord(r);
        bofFlag = false;
        emit q->rowsFetched(0, n - 1);
        emitCurrent();
        return n;
    }
    emit q->rowsAboutToBeFetched(first, first + n - 1);
    for (Record &r : saved)
        records.push_back(std::move(r));
    for (int r = first; r < first + n; ++r)
        calcRecord(r);
    if (eofFlag && cur == first - 1)
        eofFlag = false; // the cursor is no longer on the last row
    emit q->rowsFetched(first, first + n - 1);
    return n;
}

// Reads packets until row `row` (0-based) exists or nothing is left.
void ClientDataset::Impl::fetchUpTo(int row)
{
    while (fetchQuery && !fromEnd && row >= int(records.size()))
        if (fetchPacket(packetSize()) == 0)
            break;
}

// ------------------------------------------------------------------------ packets

void ClientDataset::setPacketRecords(int n) { d->packetRecords = n > 0 ? n : -1; }
int ClientDataset::packetRecords() const { return d->packetRecords; }

int ClientDataset::fetchMore()
{
    if (!d->isOpen)
        return 0;
    return d->fetchPacket(d->packetSize());
}

void ClientDataset::fetchAll()
{
    if (d->isOpen)
        d->fetchPacket(-1);
}

bool ClientDataset::allFetched() const { return !d->fetchQuery; }
bool ClientDataset::readingFromEnd() const { return d->fromEnd; }

// ------------------------------------------------------------------------ cursor

int ClientDataset::recordCount() const { return int(d->records.size()); }
bool ClientDataset::isEmpty() const { return d->records.empty(); }
int ClientDataset::recNo() const { return d->activeRow() + 1; }
bool ClientDataset::bof() const { return d->bofFlag; }
bool ClientDataset::eof() const { return d->eofFlag; }

void ClientDataset::first()
{
    d->requireOpen();
    d->checkBrowseMode();
    if (d->fromEnd && d->fetchQuery) {
        if (changeCount() == 0)
            d->reopen(false);
        else
            d->fetchPacket(-1); // the changes stay: the rows before come in above them
    }
    d->moveTo(d->records.empty() ? -1 : 0);
    d->bofFlag = true;
    d->eofFlag = d->records.empty();
}

void ClientDataset::last()
{
    d->requireOpen();
    d->checkBrowseMode();
    if (d->canReadFromEnd())
        d->reopen(true);
    else if (!d->fromEnd)
        d->fetchPacket(-1);
    d->moveTo(int(d->records.size()) - 1);
    d->eofFlag = true;
    d->bofFlag = d->records.empty();
}

void ClientDataset::next()
{
    d->requireOpen();
    d->checkBrowseMode();
    if (d->cur + 1 >= int(d->records.size()))
        d->fetchUpTo(d->cur + 1);
    if (d->cur + 1 < int(d->records.size())) {
        d->moveTo(d->cur + 1);
        d->bofFlag = d->eofFlag = false;
    } else {
        d->eofFlag = true;
    }
}

void ClientDataset::prior()
{
    d->requireOpen();
    d->checkBrowseMode();
    if (d->cur == 0 && d->fromEnd && d->fetchQuery)
        d->fetchPacket(d->packetSize());
    if (d->cur > 0) {
        d->moveTo(d->cur - 1);
        d->bofFlag = d->eofFlag = false;
    } else {
        d->bofFlag = true;
    }
}

void ClientDataset::setRecNo(int recNo)
{
    d->requireOpen();
    d->fetchUpTo(recNo - 1);
    if (d->records.empty())
        return;
    const int row = std::clamp(recNo, 1, int(d->records.size())) - 1;
    if (row == d->cur)
        return;
    d->checkBrowseMode();
    d->moveTo(row);
    d->bofFlag = d->eofFlag = false;
}

bool ClientDataset::locate(const QVariantMap &fieldValues, LocateOptions options)
{
    d->requireOpen();
    d->checkBrowseMode();
    struct Crit { int idx; QVariant value; bool text; };
    std::vector<Crit> crit;
    for (auto it = fieldValues.begin(); it != fieldValues.end(); ++it) {
        const int i = d->indexOrThrow(it.key());
        const FieldDef &f = d->fields[i];
        const bool text = f.type == FieldType::String || f.type == FieldType::FixedString || f.type == FieldType::Text;
        QVariant v;
        try {
            v = convertValue(it.value(), f.type, f.type == FieldType::Decimal ? qv::Decimal::kScale : f.scale);
        } catch (const std::invalid_argument &) {
            return false; // a value of another kind matches nothing
        }
        crit.push_back({i, v, text});
    }
    // read from the end, the rows held are searched first, then each packet read above them
    int end = int(d->records.size());
    for (int r = 0;; ++r) {
        if (r >= end) {
            if (!d->fetchQuery)
                break; // every row read and none matches
            const int n = d->fetchPacket(d->packetSize());
            if (n == 0)
                break;
            if (d->fromEnd) {
                r = 0;
                end = n;
            } else {
                end = int(d->records.size());
            }
        }
        bool ok = true;
        for (const Crit &c : crit) {
            const QVariant have = d->cell(size_t(r), c.idx);
            if (c.text && !c.value.isNull() && !have.isNull()) {
                const QString a = have.toString();
                const QString b = c.value.toString();
                const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
                ok = options.partialKey ? a.startsWith(b, cs) : a.compare(b, cs) == 0;
            } else {
                ok = sameValue(have, c.value);
            }
            if (!ok)
                break;
        }
        if (ok) {
            if (r != d->cur)
                d->moveTo(r);
            d->bofFlag = d->eofFlag = false;
            return true;
        }
    }
    return false;
}

bool ClientDataset::locate(const QString &field, const QVariant &value, LocateOptions options)
{
    return locate(QVariantMap{{field, value}}, options);
}

} // namespace qv::db
