#include "qv/db/transaction.h"
#include "qv/db/connection.h"
namespace qv::db {
struct Transaction::Impl { Connection *c; TransactionMode m; };
Transaction::Transaction(Connection &c, TransactionMode m) : d(new Impl{&c, m}) { throw std::logic_error("not implemented"); }
Transaction::~Transaction() = default;
Transaction::Transaction(Transaction &&) noexcept = default;
Transaction &Transaction::operator=(Transaction &&) noexcept = default;
void Transaction::commit() {}
void Transaction::rollback() {}
bool Transaction::isActive() const { return false; }
TransactionMode Transaction::mode() const { return d->m; }
Connection &Transaction::connection() const { return *d->c; }
void Transaction::onCommit(std::function<void()>) {}
void *Transaction::nativeTransaction() const { return nullptr; }
}
