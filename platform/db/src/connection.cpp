#include "qv/db/connection.h"
#include <stdexcept>
namespace qv::db {
struct Connection::Impl { ConnectionParams params; };
Connection::Connection() : d(new Impl) {}
Connection::Connection(const ConnectionParams &p) : d(new Impl) { open(p); }
Connection::~Connection() = default;
Connection::Connection(Connection &&) noexcept = default;
Connection &Connection::operator=(Connection &&) noexcept = default;
void Connection::open(const ConnectionParams &p) { d->params = p; throw std::logic_error("not implemented"); }
void Connection::close() {}
bool Connection::isOpen() const { return false; }
const ConnectionParams &Connection::params() const { return d->params; }
void Connection::createDatabase(const ConnectionParams &, int) { throw std::logic_error("not implemented"); }
qint64 Connection::exec(const QString &, const QVariantMap &) { throw std::logic_error("not implemented"); }
void *Connection::nativeAttachment() const { return nullptr; }
}
