#include "qv/db/transaction.h"

#include "fb_private.h"
#include "qv/db/connection.h"

#include <algorithm>
#include <random>

using namespace Firebird;

namespace qv::db {

std::chrono::milliseconds RetryPolicy::pause(int attempt, double sorteio) const
{
    // doubles each time from the first pause up to the largest, then stays there
    std::chrono::milliseconds teto = primeira;
    for (int i = 1; i < attempt && teto < maior; ++i)
        teto *= 2;
    teto = std::min(teto, maior);
    const double fracao = 0.5 + 0.5 * std::clamp(sorteio, 0.0, 1.0);
    return std::chrono::milliseconds(std::max<long long>(1, static_cast<long long>(double(teto.count()) * fracao)));
}

RetryPolicy &retryPolicy()
{
    static RetryPolicy p;
    return p;
}

double retryJitter()
{
    thread_local std::mt19937_64 gerador{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(gerador);
}

void TransactionImpl::detachFromConnection()
{
    if (conn)
        conn->transactions.erase(this);
    conn = nullptr; // a committed or rolled back transaction no longer refers to its connection
}

void TransactionImpl::dropHandle()
{
    if (tra) {
        tra->release();
        tra = nullptr;
    }
}

Transaction::Transaction(Connection &connection, TransactionMode mode) : d(new Impl)
{
    if (!connection.d || !connection.d->att)
        throw DbError(QStringLiteral("A conexão com o banco de dados não está aberta."));
    ConnectionImpl *c = connection.d.get();
    d->conn = c;
    d->mode = mode;
    const QByteArray &tpb = mode == TransactionMode::ReadOnly ? c->tpbRead : c->tpbWrite;
    d->tra = c->att->startTransaction(&d->status, unsigned(tpb.size()),
                                      reinterpret_cast<const unsigned char *>(tpb.constData()));
    c->transactions.insert(d.get());
}

Transaction::~Transaction()
{
    if (!d)
        return;
    if (d->tra) {
        try {
            d->tra->rollback(&d->status);
            d->tra = nullptr;
        } catch (...) {
            d->dropHandle();
        }
    }
    d->detachFromConnection();
}

Transaction::Transaction(Transaction &&other) noexcept = default;

Transaction &Transaction::operator=(Transaction &&other) noexcept
{
    if (this != &other) {
        if (d && d->tra) {
            try { rollback(); } catch (...) { d->dropHandle(); }
        }
        if (d)
            d->detachFromConnection();
        d = std::move(other.d);
    }
    return *this;
}

void Transaction::commit()
{
    if (!d || !d->tra)
        throw DbError(QStringLiteral("A transação não está ativa."));
    d->tra->commit(&d->status); // releases the handle on success; throws DbError otherwise
    d->tra = nullptr;
    d->detachFromConnection();
    auto callbacks = std::move(d->onCommit);
    d->onCommit.clear();
    for (auto &fn : callbacks)
        fn();
}

void Transaction::rollback()
{
    if (!d || !d->tra) {
        if (d)
            d->onCommit.clear();
        return;
    }
    d->onCommit.clear();
    try {
        d->tra->rollback(&d->status);
        d->tra = nullptr;
    } catch (const DbError &) {
        d->dropHandle(); // the transaction is gone either way
        d->detachFromConnection();
        throw;
    }
    d->detachFromConnection();
}

bool Transaction::isActive() const
{
    return d && d->tra != nullptr;
}

TransactionMode Transaction::mode() const
{
    return d->mode;
}

Connection &Transaction::connection() const
{
    if (!d || !d->conn)
        throw DbError(QStringLiteral("A conexão com o banco de dados foi fechada."));
    return *d->conn->owner;
}

void Transaction::onCommit(std::function<void()> fn)
{
    d->onCommit.push_back(std::move(fn));
}

void *Transaction::nativeTransaction() const
{
    return d ? d->tra : nullptr;
}

} // namespace qv::db
