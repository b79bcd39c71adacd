#include "clientdataset_p.h"

#include <cstring>

namespace qv::db {

namespace {

// Blocks that keep rows as fetched. A dataset read again and again (a search, a list
// refreshed) would otherwise take fresh pages from the system each time: the blocks of a
// closed dataset wait here, per thread, for the next one.
constexpr size_t kArenaBlock = 60 * 1024;
constexpr size_t kArenaPoolMax = 256; // about 15 MB

std::vector<std::unique_ptr<char[]>> &arenaPool()
{
    thread_local std::vector<std::unique_ptr<char[]>> pool;
    return pool;
}

} // namespace

// ---------------------------------------------------------------- compact rows

const char *ClientDataset::Impl::keepRow(QByteArrayView m)
{
    const size_t n = size_t(m.size());
    if (n > arenaLeft) {
        const size_t block = std::max(n, kArenaBlock);
        auto &pool = arenaPool();
        if (block == kArenaBlock && !pool.empty()) {
            arena.emplace_back(std::move(pool.back()), block);
            pool.pop_back();
        } else {
            arena.emplace_back(std::make_unique<char[]>(block), block);
        }
        arenaNext = arena.back().first.get();
        arenaLeft = block;
    }
    char *at = arenaNext;
    std::memcpy(at, m.data(), n);
    arenaNext += n;
    arenaLeft -= n;
    return at;
}

void ClientDataset::Impl::clearArena()
{
    auto &pool = arenaPool();
    for (auto &[block, size] : arena)
        if (size == kArenaBlock && pool.size() < kArenaPoolMax)
            pool.push_back(std::move(block));
    arena.clear();
    arenaLeft = 0;
    arenaNext = nullptr;
}

// Decodes a row kept compact, to be changed (or kept in the change log).
void ClientDataset::Impl::mat(const Record &r) const
{
    if (!r.raw)
        return;
    const int nFields = int(fields.size());
    QVariantList v;
    v.reserve(nFields);
    RowDecoder &decoder = *decoders[r.decoderNo];
    const char *row = expandRawRow(decoder, r.raw);
    for (int i = 0; i < queryColumns; ++i)
        v.append(decodeRawValue(decoder, row, i));
    for (int i = queryColumns; i < nFields; ++i)
        v.append(QVariant());
    r.x = std::make_unique<Decoded>();
    r.x->values = v;
    r.x->original = v;
    r.raw = nullptr;
}

// A value of row `row` (0-based) without decoding the rest of it for keeps.
QVariant ClientDataset::Impl::cell(size_t row, int field) const
{
    const Record &r = records[row];
    if (!r.raw)
        return r.x->values.value(field);
    if (field >= queryColumns)
        return QVariant(); // calculated fields of a row never calculated
    return decodeCompactValue(*decoders[r.decoderNo], r.raw, field);
}

// Reads up to `limit` rows (all when negative) from the open cursor to the end of
// `records`; closes the cursor (and commits its own transaction) when it is exhausted.
int ClientDataset::Impl::readRows(int limit)
{
    if (!fetchQuery)
        return 0;
    const int nFields = int(fields.size());
    int n = 0;
    while (limit < 0 || n < limit) {
        if (!fetchQuery->next()) {
            if (nextCommand())
                continue;
            stopFetching();
            break;
        }
        Record r;
        r.id = nextId++;
        // read from the end, each row comes before the ones read earlier
        r.ordinal = fromEnd ? kFromEndOrdinal - nextOrdinal++ : nextOrdinal++;
        if (decoderOfQuery) {
            r.raw = keepRow(compactRawRow(*decoderOfQuery, fetchQuery->rawRow()));
            r.decoderNo = quint32(decoders.size() - 1);
        } else {
            r.x = std::make_unique<Decoded>();
            r.x->values.reserve(nFields);
            for (int i = 0; i < queryColumns; ++i)
                r.x->values.append(fetchQuery->value(i));
            for (int i = queryColumns; i < nFields; ++i)
                r.x->values.append(QVariant());
            r.x->original = r.x->values;
        }
        records.push_back(std::move(r));
        ++n;
    }
    return n;
}

// The last `n` rows of `records`, just read: read from the end they came last first
// and belong before the rows held, in the result's order.
void ClientDataset::Impl::placeFromEnd(int n)
{
    if (!fromEnd || n <= 0)
        return;
    std::vector<Record> got(std::make_move_iterator(records.end() - n), std::make_move_iterator(records.end()));
    records.resize(records.size() - size_t(n));
    for (Record &r : got)
        records.push_front(std::move(r));
}

// ------------------------------------------------------------------------ values

QVariant ClientDataset::value(const QString &field) const { return value(d->indexOrThrow(field)); }

QVariant ClientDataset::value(int fieldIndex) const
{
    const int row = d->activeRow();
    if (row < 0 || row >= int(d->records.size()))
        return QVariant();
    if (fieldIndex < 0 || fieldIndex >= d->fields.size())
        throw std::out_of_range("field index");
    return d->cell(size_t(row), fieldIndex);
}

bool ClientDataset::isNull(const QString &field) const
{
    const QVariant v = value(field);
    return !v.isValid() || v.isNull();
}

void ClientDataset::setValue(const QString &field, const QVariant &value)
{
    d->requireOpen();
    const int i = d->indexOrThrow(field);
    const FieldDef &f = d->fields[i];
    const bool inCalc = d->calcRow >= 0;
    if (inCalc) {
        if (!f.calculated)
            logicError(QStringLiteral("Só campos calculados podem ser alterados no cálculo: %1").arg(f.name));
    } else if (d->state != DatasetState::Edit && d->state != DatasetState::Insert) {
        logicError(QStringLiteral("O conjunto de dados não está em edição (campo %1)").arg(f.name));
    }
    if (f.readOnly && !inCalc)
        logicError(QStringLiteral("O campo '%1' não pode ser alterado").arg(f.name));
    QVariant v;
    try {
        v = convertValue(value, f.type, f.type == FieldType::Decimal ? f.scale : 0);
    } catch (const std::invalid_argument &e) {
        throw std::invalid_argument(QStringLiteral("%1 (campo %2)").arg(QString::fromStdString(e.what()), f.name).toStdString());
    }
    const int row = d->activeRow();
    d->rec(size_t(row)).x->values[i] = v;
    if (!inCalc) {
        emit rowChanged(row);
        if (hooks.onFieldChange)
            hooks.onFieldChange(*this, f.name);
    }
}

QVariant ClientDataset::oldValue(const QString &field) const
{
    const int i = d->indexOrThrow(field);
    const int row = d->activeRow();
    if (row < 0 || row >= int(d->records.size()))
        return QVariant();
    return d->rec(size_t(row)).x->original.value(i);
}

QVariantMap ClientDataset::record() const
{
    QVariantMap m;
    for (int i = 0; i < d->fields.size(); ++i)
        m.insert(d->fields[i].name, value(i));
    return m;
}

QVariant ClientDataset::valueAt(int row, int fieldIndex) const
{
    if (row < 0 || row >= int(d->records.size()) || fieldIndex < 0 || fieldIndex >= d->fields.size())
        return QVariant();
    return d->cell(size_t(row), fieldIndex);
}

RecordStatus ClientDataset::recordStatus() const { return recordStatusAt(d->activeRow()); }

RecordStatus ClientDataset::recordStatusAt(int row) const
{
    if (row < 0 || row >= int(d->records.size()))
        return RecordStatus::Unmodified;
    return d->records[size_t(row)].status;
}

// ------------------------------------------------------------------------ aggregates

QVariant ClientDataset::aggregate(AggregateKind kind, const QString &field) const
{
    const int i = d->indexOrThrow(field);
    const FieldType t = d->fields[i].type;
    qint64 n = 0;
    qv::Decimal dsum;
    qint64 isum = 0;
    double fsum = 0;
    QVariant best;
    for (size_t row = 0; row < d->records.size(); ++row) {
        const QVariant v = d->cell(row, i);
        if (!v.isValid() || v.isNull())
            continue;
        ++n;
        switch (kind) {
        case AggregateKind::Sum:
        case AggregateKind::Avg:
            if (t == FieldType::Decimal)
                dsum += toDecimal(v);
            else if (t == FieldType::Integer)
                isum += v.toLongLong();
            else if (isDecimal(v))
                fsum += v.value<qv::Decimal>().toDouble();
            else
                fsum += v.toDouble();
            break;
        case AggregateKind::Min:
        case AggregateKind::Max: {
            if (!best.isValid()) {
                best = v;
                break;
            }
            const QPartialOrdering o = QVariant::compare(v, best);
            if ((kind == AggregateKind::Min && o == QPartialOrdering::Less)
                || (kind == AggregateKind::Max && o == QPartialOrdering::Greater))
                best = v;
            break;
        }
        case AggregateKind::Count:
            break;
        }
    }
    switch (kind) {
    case AggregateKind::Count:
        return QVariant(n);
    case AggregateKind::Min:
    case AggregateKind::Max:
        return best;
    case AggregateKind::Sum:
        if (n == 0)
            return QVariant();
        if (t == FieldType::Decimal)
            return QVariant::fromValue(dsum);
        if (t == FieldType::Integer)
            return QVariant(isum);
        return QVariant(fsum);
    case AggregateKind::Avg:
        if (n == 0)
            return QVariant();
        if (t == FieldType::Decimal)
            return QVariant::fromValue(dsum / qv::Decimal(n));
        if (t == FieldType::Integer)
            return QVariant::fromValue(qv::Decimal(isum) / qv::Decimal(n));
        return QVariant(fsum / double(n));
    }
    return QVariant();
}

qint64 ClientDataset::count(const QString &field) const
{
    return aggregate(AggregateKind::Count, field).toLongLong();
}

} // namespace qv::db
