#include "qv/qrp/qrpagelist.h"
namespace qv::qrp {
double toOleDate(const QDateTime &) { return 0; }
QDateTime fromOleDate(double) { return {}; }
qint16 QrpHeader::formatVersion() const { return 0; }
qint16 QrpHeader::engineVersion() const { return 0; }
qint32 QrpHeader::pageCount() const { return 0; }
double QrpHeader::oleDate() const { return 0; }
QDateTime QrpHeader::dateTime() const { return {}; }
bool QrpHeader::compressed() const { return false; }
QPageSize QrpPaper::pageSize() const { return QPageSize(QPageSize::A4); }
std::optional<QrpPaper> detectPaper(const QByteArray &, int) { return std::nullopt; }
TQRPageList::TQRPageList() = default;
TQRPageList::~TQRPageList() = default;
void TQRPageList::beginWriting(qint64) {}
bool TQRPageList::AppendPage(const QByteArray &) { return false; }
bool TQRPageList::CloseWriting() { return false; }
bool TQRPageList::WriteHeader() { return false; }
bool TQRPageList::OpenFile(const QString &) { return false; }
bool TQRPageList::ReadHeader() { return false; }
std::optional<QByteArray> TQRPageList::ReadPage(int) { return std::nullopt; }
bool TQRPageList::CopyToFile(const QString &) { return false; }
void TQRPageList::Clear() {}
int TQRPageList::DetectHeaderSize(TQRStream &) { return 128; }
QByteArray TQRPageList::WidenOldHeader(const QByteArray &o) { return o; }
}
