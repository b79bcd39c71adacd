#include "qv/db/testing.h"
#include <stdexcept>
namespace qv::db {
TempDatabase::TempDatabase(const QString &) { throw std::logic_error("not implemented"); }
TempDatabase::~TempDatabase() = default;
QString TempDatabase::path() const { return {}; }
QString TempDatabase::dir() const { return m_dir.path(); }
const ConnectionParams &TempDatabase::params() const { return m_params; }
Connection &TempDatabase::connection() { return m_connection; }
Connection TempDatabase::openConnection() const { return Connection(m_params); }
QString prepareTestEnvironment() { return {}; }
struct TempServer::Impl { int x; };
TempServer::TempServer(const QString &, const QString &) : d(new Impl{}) {}
TempServer::~TempServer() = default;
QString TempServer::serverBinary() { return {}; }
bool TempServer::available() { return false; }
bool TempServer::start() { return false; }
void TempServer::stop() {}
bool TempServer::isRunning() const { return false; }
int TempServer::port() const { return 0; }
qint64 TempServer::pid() const { return 0; }
QString TempServer::user() const { return {}; }
QString TempServer::password() const { return {}; }
QString TempServer::dir() const { return {}; }
QString TempServer::errorText() const { return {}; }
ConnectionParams TempServer::params(const QString &) const { return {}; }
}
