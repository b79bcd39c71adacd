#include "qv/db/connection.h"

#include "fb_private.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"

#include <cerrno>
#include <mutex>

using namespace Firebird;

namespace qv::db {

namespace fb {

IMaster *master()
{
    static IMaster *m = fb_get_master_interface();
    return m;
}

IUtil *util()
{
    static IUtil *u = master()->getUtilInterface();
    return u;
}

IProvider *provider()
{
    // The dispatcher routes "host:path" to the Remote provider and plain paths to the
    // embedded engine. Kept for the whole process.
    static IProvider *p = master()->getDispatcher();
    return p;
}

} // namespace fb

namespace {

// The engine opens its shared files (lock table, monitoring) on attach and detach and
// retries while errno says EINTR, even after a call that succeeded. A signal that once
// interrupted a wait of this thread (the event loop's poll) leaves EINTR there, and the
// release then spun for good: the engine gets a clean errno.
void clearErrnoForEngine() { errno = 0; }

QByteArray buildDpb(fb::Status &st, const ConnectionParams &p, bool create, int pageSize)
{
    IXpbBuilder *b = fb::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    struct Guard { IXpbBuilder *b; ~Guard() { b->dispose(); } } guard{b};
    b->insertTag(&st, isc_dpb_utf8_filename);
    if (!p.user.isEmpty())
        b->insertString(&st, isc_dpb_user_name, p.user.toUtf8().constData());
    if (!p.password.isEmpty() || !p.user.isEmpty())
        b->insertString(&st, isc_dpb_password, p.password.toUtf8().constData());
    if (!p.role.isEmpty())
        b->insertString(&st, isc_dpb_sql_role_name, p.role.toUtf8().constData());
    b->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    // a server that does not answer is reported after this long, never waited for
    if (p.connectTimeoutSeconds > 0)
        b->insertInt(&st, isc_dpb_connect_timeout, p.connectTimeoutSeconds);
    if (create) {
        b->insertInt(&st, isc_dpb_page_size, pageSize);
        b->insertString(&st, isc_dpb_set_db_charset, "UTF8");
        b->insertInt(&st, isc_dpb_sql_dialect, 3);
    }
    return QByteArray(reinterpret_cast<const char *>(b->getBuffer(&st)), int(b->getBufferLength(&st)));
}

QByteArray buildTpb(fb::Status &st, TransactionMode mode, int lockTimeout)
{
    // No isc_tpb_version3 here: the builder writes the version itself.
    IXpbBuilder *b = fb::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
    struct Guard { IXpbBuilder *b; ~Guard() { b->dispose(); } } guard{b};
    if (mode == TransactionMode::ReadOnly) {
        b->insertTag(&st, isc_tpb_read);
        b->insertTag(&st, isc_tpb_read_committed);
        b->insertTag(&st, isc_tpb_rec_version);
        b->insertTag(&st, isc_tpb_nowait);
    } else {
        b->insertTag(&st, isc_tpb_write);
        b->insertTag(&st, isc_tpb_read_committed);
        b->insertTag(&st, isc_tpb_no_rec_version);
        if (lockTimeout == 0) {
            b->insertTag(&st, isc_tpb_nowait);
        } else {
            b->insertTag(&st, isc_tpb_wait);
            if (lockTimeout > 0)
                b->insertInt(&st, isc_tpb_lock_timeout, lockTimeout);
        }
    }
    return QByteArray(reinterpret_cast<const char *>(b->getBuffer(&st)), int(b->getBufferLength(&st)));
}

} // namespace

Connection::Connection() : d(new Impl)
{
    d->owner = this;
}

Connection::Connection(const ConnectionParams &params) : Connection()
{
    open(params);
}

Connection::~Connection()
{
    if (d)
        close();
}

Connection::Connection(Connection &&other) noexcept : d(std::move(other.d))
{
    if (d)
        d->owner = this;
}

Connection &Connection::operator=(Connection &&other) noexcept
{
    if (this != &other) {
        if (d)
            close();
        d = std::move(other.d);
        if (d)
            d->owner = this;
    }
    return *this;
}

void Connection::open(const ConnectionParams &params)
{
    if (!d) {
        d.reset(new Impl);
        d->owner = this;
    }
    close();
    d->params = params;
    fb::Status &st = d->status;
    const QByteArray dpb = buildDpb(st, params, false, 0);
    d->tpbWrite = buildTpb(st, TransactionMode::ReadWrite, params.lockTimeoutSeconds);
    d->tpbRead = buildTpb(st, TransactionMode::ReadOnly, params.lockTimeoutSeconds);
    clearErrnoForEngine();
    d->att = fb::provider()->attachDatabase(&st, (params.viaServidor + params.database).toUtf8().constData(), unsigned(dpb.size()),
                                            reinterpret_cast<const unsigned char *>(dpb.constData()));
    d->kept->att = d->att;
}

void Connection::close()
{
    if (!d || !d->att)
        return;
    // Roll back what is still open; the Transaction objects become inactive.
    const auto open = d->transactions;
    for (TransactionImpl *t : open) {
        try {
            if (t->tra) {
                t->tra->rollback(&t->status);
                t->tra = nullptr;
            }
        } catch (...) {
            t->dropHandle();
        }
        t->conn = nullptr;
    }
    d->transactions.clear();
    // statements kept prepared go before the attachment
    d->kept->freeAll(d->status);
    d->kept->att = nullptr;
    ++d->kept->generation;
    try {
        clearErrnoForEngine();
        d->att->detach(&d->status);
    } catch (...) {
        d->att->release(); // connection lost: just drop our reference
    }
    d->att = nullptr;
}

bool Connection::isOpen() const
{
    return d && d->att != nullptr;
}

const ConnectionParams &Connection::params() const
{
    return d->params;
}

void Connection::createDatabase(const ConnectionParams &params, int pageSize)
{
    fb::Status st;
    const QByteArray dpb = buildDpb(st, params, true, pageSize);
    clearErrnoForEngine();
    IAttachment *att = fb::provider()->createDatabase(&st, params.database.toUtf8().constData(),
                                                      unsigned(dpb.size()),
                                                      reinterpret_cast<const unsigned char *>(dpb.constData()));
    try {
        clearErrnoForEngine();
        att->detach(&st);
    } catch (...) {
        att->release();
        throw;
    }
}

qint64 Connection::exec(const QString &sql, const QVariantMap &params)
{
    return runInTransaction(*this, [&](Transaction &tr) { return qv::db::execute(tr, sql, params); });
}

void *Connection::nativeAttachment() const
{
    return d ? d->att : nullptr;
}

} // namespace qv::db
