#pragma once
// Exports the pages of an open report: one picture file per page (BMP, JPG, EMF, WMF)
// or one PDF for the whole report, with a small progress window while it works.
#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
namespace qv::qrp { class SavedReportPages; }
class QProgressBar;

namespace qv::viewer {

// Progress window shown during an export.
class TFPrgrs : public QDialog
{
    Q_OBJECT
public:
    explicit TFPrgrs(QWidget *parent = nullptr);
    QLabel *Accion;
    QProgressBar *PB;
};

class TExportQR
{
public:
    // The report shown in the preview; its pages are read one at a time while exporting.
    void setReport(qv::qrp::SavedReportPages *report) { m_report = report; }

    bool ExportBMP(const QString &baseName);
    bool ExportJPG(const QString &baseName);
    bool ExportEMF(const QString &baseName);
    bool ExportWMF(const QString &baseName);
    bool ExportPDF(const QString &fileName, bool landscape);

    // base name + page number with at least four digits + extension.
    static QString pageFileName(const QString &baseName, int page, const QString &ext);
    // The page as a picture of its own size on a screen of 96 pixels per inch.
    static QImage pagePicture(const QByteArray &emf);
    // The page as a Windows metafile (placeable header, the page as one bitmap).
    static QByteArray toWmf(const QImage &picture, const QSizeF &pageMm);

    // Progress of the last export (for tests): range maximum and steps taken.
    int lastRangeMax() const { return m_rangeMax; }
    int lastSteps() const { return m_steps; }

private:
    enum class Kind { Bmp, Jpg, Emf, Wmf };
    bool exportPages(const QString &baseName, Kind kind);
    template<class F> bool run(F &&perPage);

    qv::qrp::SavedReportPages *m_report = nullptr;
    int m_rangeMax = 0;
    int m_steps = 0;
};

QString exportErrorMessage(); // "Internal error occured!\rCannot export Report..."

} // namespace qv::viewer
