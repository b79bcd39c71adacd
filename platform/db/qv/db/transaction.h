#pragma once
// Transactions: read committed, no_rec_version, wait on locks up to the connection's lock
// timeout. The read-only variant reads the last
// committed version of a row without waiting for writers (rec_version), which is what
// lists and look-ups want.
//
// A Transaction is an RAII guard: its destructor rolls back unless it was committed.
#include "qv/db/error.h"

#include <chrono>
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

// How long runInTransaction keeps retrying conflicts: pauses that grow from `primeira`
// to `maior`, each drawn at random in its upper half (jitter, so two tills that collided
// do not collide again in step), and no new attempt once `total` has passed since the first.
struct RetryPolicy
{
    std::chrono::milliseconds total{10000};
    std::chrono::milliseconds primeira{5};
    std::chrono::milliseconds maior{500};
    int maxAttempts = 0; // 0: bounded by time only

    // The pause after the `attempt`-th failure (1-based), `sorteio` in [0, 1).
    std::chrono::milliseconds pause(int attempt, double sorteio) const;
};

// The global policy (tests shorten it); read on every call.
RetryPolicy &retryPolicy();
double retryJitter(); // a draw in [0, 1) from a per-thread generator

// Begins a write transaction, calls fn(Transaction&), commits and returns fn's result.
// On a conflict with another writer (DbError::isUpdateConflict) it rolls back and runs the
// whole fn again after a growing, jittered pause, for up to the policy's total time (or
// `maxAttempts` attempts when given, > 0); a conflict that outlasts them is thrown as a
// WriteConflictError, whose message is for the operator and whose details hold the
// engine's text. Any other exception rolls back and is rethrown.
// fn must therefore do all its work through the transaction it is given.
template<class F>
auto runInTransaction(Connection &connection, F &&fn, int maxAttempts = 0)
{
    using R = std::invoke_result_t<F &, Transaction &>;
    RetryPolicy policy = retryPolicy();
    if (maxAttempts > 0)
        policy.maxAttempts = maxAttempts;
    const auto inicio = std::chrono::steady_clock::now();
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
            if (!e.isUpdateConflict())
                throw;
            const auto pausa = policy.pause(attempt, retryJitter());
            const bool semTempo = std::chrono::steady_clock::now() + pausa - inicio >= policy.total;
            if ((policy.maxAttempts > 0 && attempt >= policy.maxAttempts) || semTempo)
                throw WriteConflictError(e);
            std::this_thread::sleep_for(pausa);
        }
    }
}

} // namespace qv::db
