#pragma once
// Transactions: read committed, no_rec_version, wait on locks up to the connection's lock
// timeout. The read-only variant reads the last
// committed version of a row without waiting for writers (rec_version), which is what
// lists and look-ups want.
//
// A Transaction is an RAII guard: its destructor rolls back unless it was committed.
#include "qv/db/error.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>

namespace qv::db {

class Connection;

enum class TransactionMode { ReadWrite, ReadOnly };

class Transaction
{
public:
    explicit Transaction(Connection &connection, TransactionMode mode = TransactionMode::ReadWrite);
    ~Transaction(); // rolls back when still active; never throws
    Transaction(Transaction &&other) noexcept;
    Transaction &operator=(Transaction &&other) noexcept;
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();   // throws DbError; afterwards isActive() is false
    void rollback(); // throws DbError only when the server refuses; afterwards isActive() is false
    bool isActive() const;
    TransactionMode mode() const;
    Connection &connection() const; // while active; DbError afterwards

    // Called once after a successful commit (in order of registration); dropped on rollback.
    // Used by ClientDataset::applyUpdates to merge its change log only when the data is
    // really in the database.
    void onCommit(std::function<void()> fn);

    // Firebird's transaction (Firebird::ITransaction*), for the layer's own classes.
    void *nativeTransaction() const;

private:
    friend struct TransactionAccess;
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Begins a write transaction, calls fn(Transaction&), commits and returns fn's result.
// On an update conflict (DbError::isUpdateConflict) it rolls back and runs the whole fn
// again, up to maxAttempts times in all; any other exception rolls back and is rethrown.
// fn must therefore do all its work through the transaction it is given.
template<class F>
auto runInTransaction(Connection &connection, F &&fn, int maxAttempts = 5)
{
    using R = std::invoke_result_t<F &, Transaction &>;
    for (int attempt = 1;; ++attempt) {
        Transaction tr(connection);
        try {
            if constexpr (std::is_void_v<R>) {
                fn(tr);
                tr.commit();
                return;
            } else {
                R result = fn(tr);
                tr.commit();
                return result;
            }
        } catch (const DbError &e) {
            try { if (tr.isActive()) tr.rollback(); } catch (...) {}
            if (!e.isUpdateConflict() || attempt >= maxAttempts)
                throw;
            // the other writer has committed or rolled back by now; a short, growing
            // pause spreads out writers that keep colliding
            std::this_thread::sleep_for(std::chrono::milliseconds(attempt * (1 + std::rand() % 5)));
        }
    }
}

} // namespace qv::db
