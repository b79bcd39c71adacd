#include "qv/printing/printing.h"

#include "qv/printing/tform_impressao.h"

#include "qv/messages.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>

namespace qv::printing {

namespace {
PrintHandler &printHandler()
{
    static PrintHandler h;
    return h;
}
FileChooser &fileChooser()
{
    static FileChooser c;
    return c;
}
PrinterChooser &printerChooser()
{
    static PrinterChooser c;
    return c;
}
} // namespace

void setPrintHandler(PrintHandler handler) { printHandler() = std::move(handler); }
void setFileChooser(FileChooser chooser) { fileChooser() = std::move(chooser); }
void setPrinterChooser(PrinterChooser chooser) { printerChooser() = std::move(chooser); }

PrinterList &printerList()
{
    static PrinterList l;
    return l;
}

void setPrinterList(PrinterList list) { printerList() = std::move(list); }

QStringList printerNames() { return printerList() ? printerList()() : QPrinterInfo::availablePrinterNames(); }

bool printToPrinter(const qv::report::Document &doc, const QString &printerName, QString *error)
{
    if (printHandler())
        return printHandler()(doc, printerName, error);
    QPrinterInfo info = printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName);
    if (info.isNull()) {
        if (error) {
            if (QPrinterInfo::availablePrinterNames().isEmpty())
                *error = QStringLiteral("Não está sendo possível localizar impressoras em seu computador. Favor instale alguma ou reinicie o computador para que as mesmas fiquem disponíveis!");
            else
                *error = QStringLiteral("A impressora \"%1\" não está instalada neste computador.").arg(printerName);
        }
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setCopyCount(qMax(1, doc.copies));
    return qv::report::printDocument(doc, printer, 0, 0, error);
}

QString chooseSaveFile(QWidget *parent, const QString &caption, const QString &filter, const QString &suggestedName)
{
    if (fileChooser())
        return fileChooser()(parent, caption, filter, suggestedName);
    return QFileDialog::getSaveFileName(parent, caption, suggestedName, filter);
}

QString choosePrinter(QWidget *parent, const QStringList &printers, const QString &current)
{
    if (printerChooser())
        return printerChooser()(parent, printers, current);
    bool ok = false;
    const int idx = qMax(0, printers.indexOf(current));
    const QString name = QInputDialog::getItem(parent, QStringLiteral("Configurar Impressão"), QStringLiteral("Impressora:"),
                                               printers, idx, false, &ok);
    return ok ? name : QString();
}

void AbrirImpressao(std::unique_ptr<qv::report::Report> report, const QString &titulo, const QString &empresa,
                    QWidget *parent)
{
    TForm_impressao dlg(parent);
    dlg.Relatorio = std::move(report);
    dlg.Titulo = titulo;
    dlg.Empresa = empresa;
    dlg.exec();
}

void Visualizar(std::unique_ptr<qv::report::Report> report, const QString &titulo, const QString &empresa,
                QWidget *parent)
{
    if (!report)
        return;
    std::unique_ptr<qv::report::Layout> layout;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        layout = std::make_unique<qv::report::Layout>(*report);
        layout->layOutUntil(1);
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        qv::Messages::error(QStringLiteral("Falha ao preparar o relatório. DETALHE: ") + QString::fromUtf8(e.what()),
                            parent);
        return;
    }
    QApplication::restoreOverrideCursor();
    TForm_impressao_pers preview(parent);
    preview.lbl_Titulo->setText(empresa);
    preview.Lbl_SubTitulo->setText(titulo);
    preview.setReport(report.get(), std::move(layout));
    preview.setWindowState(Qt::WindowMaximized);
    preview.show();
    preview.prepareView();
    preview.exec();
}

} // namespace qv::printing
