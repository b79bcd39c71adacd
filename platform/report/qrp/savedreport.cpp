#include "qv/qrp/savedreport.h"
namespace qv::qrp {
bool saveQrp(const QString &, const QList<QByteArray> &, bool, QString *, const QDateTime &) { return false; }
LoadResult loadQrp(const QString &) { return {}; }
QString damagedFileMessage(const QString &) { return {}; }
QString openFileMessage(const QString &) { return {}; }
QString saveFileMessage(const QString &) { return {}; }
}
