// Fuzz entry point for the saved-report reader and the EMF player: the input is taken
// as a .qrp file (every page is read and drawn small) and as a bare EMF image.
#include "qv/qrp/emf.h"
#include "qv/qrp/qrpagelist.h"

#include <QGuiApplication>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "qrp_fuzz";
    static char *argv[] = {name, nullptr};
    static std::unique_ptr<QGuiApplication> app(new QGuiApplication(argc, argv));
}

constexpr int kMaxPages = 16;
const QSize kThumb(42, 60);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureApplication();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    qv::qrp::TQRPageList list;
    if (list.OpenBytes(bytes, QStringLiteral("fuzz.qrp"))) {
        const int count = list.PageCount();
        for (int n = 1; n <= count && n <= kMaxPages; ++n) {
            const auto page = list.ReadPage(n);
            if (page && !page->isEmpty()) {
                qv::qrp::detectPaper(*page);
                qv::qrp::renderEmfPage(*page, kThumb);
            }
        }
        // Going back over the pages walks the other way.
        for (int n = qMin(count, kMaxPages); n >= 1; n -= 3)
            list.ReadPage(n);
    }
    if (qv::qrp::emfPageSize(bytes)) {
        qv::qrp::isValidEmf(bytes);
        qv::qrp::renderEmfPage(bytes, kThumb);
    }
    return 0;
}
