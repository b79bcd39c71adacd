#pragma once
// Printing of reports: the print-destination dialog, the preview window and the
// printer service they share.
//
// The main window's service TForm1.AbrirImpressao(report, title) is:
//
//   qv::printing::AbrirImpressao(std::move(report), titulo, empresa, this);
//
// where `empresa` is the caption of the main window's company label (LBL_EMPRESA). The
// report's printer is set by the caller before the call (Report::setPrinterName with
// the name behind TForm1.ImpRelatorio or TForm1.ImpCarne). The dialog owns the report
// from then on and destroys it when the preview or the printing is done or on cancel.
#include "qv/report/report.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace qv::printing {

void AbrirImpressao(std::unique_ptr<qv::report::Report> report, const QString &titulo, const QString &empresa,
                    QWidget *parent = nullptr);

// The layouts' own preview (their OnPreview), without the destination dialog: the preview
// window, maximized and modal, headed by `empresa` and `titulo`; page 1 shows as soon as it is
// laid out. The report's printer is set by the caller. The report is destroyed on return. A
// layout that fails shows "Falha ao preparar o relatório." with its detail.
void Visualizar(std::unique_ptr<qv::report::Report> report, const QString &titulo, const QString &empresa,
                QWidget *parent = nullptr);

// Sends finished pages to the printer of that name (empty: the system's default).
// False with `error` set (in Portuguese) when there is no such printer or printing fails.
bool printToPrinter(const qv::report::Document &doc, const QString &printerName, QString *error = nullptr);

// Names of the installed printers, in the system's order.
QStringList printerNames();
// Replaces the system's printer list (tests on a machine without printers); an empty
// function restores it.
using PrinterList = std::function<QStringList()>;
void setPrinterList(PrinterList list);

// Replaces the system printers (tests, or a program that prints elsewhere); an empty
// function restores them. The handler receives what printToPrinter receives.
using PrintHandler = std::function<bool(const qv::report::Document &, const QString &printerName, QString *error)>;
void setPrintHandler(PrintHandler handler);

// The data home's report folder ("Relatorios"), created on demand: where the preview's
// PDF and save buttons propose to write.
QString pastaRelatorios();

// Asks for a file name to save to (the preview's PDF and save buttons). Tests replace it;
// an empty function restores the file dialog. An empty answer means cancelled.
using FileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &filter,
                                          const QString &suggestedName)>;
void setFileChooser(FileChooser chooser);
QString chooseSaveFile(QWidget *parent, const QString &caption, const QString &filter, const QString &suggestedName);

// Asks for one of the installed printers (the preview's "Configurar"). Tests replace it.
using PrinterChooser = std::function<QString(QWidget *parent, const QStringList &printers, const QString &current)>;
void setPrinterChooser(PrinterChooser chooser);

} // namespace qv::printing
