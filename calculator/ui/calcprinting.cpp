/*
 * Lays out and prints the calculator's tape and its value-naming table on a QPrinter. For the
 * tape, tapePrintLayout() first works out the page and position of each line without touching a
 * printer, and printTape() then draws that list, starting a new page when the page number changes.
 * The table is laid out while it is drawn, row by row, with the title and headings repeated on
 * each page. Both printers call preparePrinter() before the painter begins, because the pixel
 * positions depend on the resolution it sets. They return false when painting cannot begin, a new
 * page fails or the job cannot be finished.
 */
#include "calcprinting.h"

#include <QFontMetrics>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace qv::calc {

QString rightAligned20(const QString &line)
{
    // "1,00 +" has 6 characters and gets 14 blanks; a line of 20 or more is returned uncut.
    return line.size() >= 20 ? line : QString(20 - line.size(), u' ') + line;
}

QList<PrintedLine> tapePrintLayout(const QStringList &tape, int h)
{
    QList<PrintedLine> out;
    const int top = 30 + h;
    const int step = h + 10;
    int page = 0;
    int y = top;
    out.append({page, 50, y, kTapeTitle});
    // With h = 50 the title is at 80, this moves y to 140, and the first tape line adds another
    // step to reach 200.
    y += step; // the empty line under the title
    int onPage = 0;
    for (int i = 0; i < tape.size(); ++i) {
        // Page 0 is excluded because its first line must follow the title instead of covering it.
        if (onPage == 0 && page > 0)
            y = top; // first line of a new page
        else
            y += step;
        out.append({page, 25, y, rightAligned20(tape[i])});
        ++onPage;
        // The second condition keeps a tape of exactly 52 lines from getting a page line and a
        // second page.
        if (onPage == kTapeLinesPerPage && i + 1 < tape.size()) {
            y += step;
            // The page line still belongs to the page just filled, so it is added before `page`
            // goes up; the printed number counts from 1.
            out.append({page, 25, y, QStringLiteral("Página: %1").arg(page + 1)});
            ++page;
            onPage = 0;
        }
    }
    return out;
}

void preparePrinter(QPrinter &printer, const QString &jobTitle, int dpi)
{
    printer.setResolution(dpi);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Puts the origin at the corner of the paper instead of at the margins, which the fixed x and
    // y values count on.
    printer.setFullPage(true);
    printer.setDocName(jobTitle);
}

bool printTape(QPrinter &printer, const QStringList &tape)
{
    preparePrinter(printer, kTapeTitle, kTapeResolution);
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(12);
    QPainter p;
    if (!p.begin(&printer))
        return false;
    p.setFont(font);
    // Measuring against the printer gives heights in its own pixels, not in those of the screen.
    const QFontMetrics fm(font, &printer);
    int page = 0;
    for (const PrintedLine &l : tapePrintLayout(tape, fm.height())) {
        // Page numbers in the layout rise by one at a time, so a single newPage() is enough.
        if (l.page != page) {
            if (!printer.newPage()) {
                p.end();
                return false;
            }
            page = l.page;
        }
        // drawText() wants the baseline while y is the top of the text, hence the ascent.
        p.drawText(l.x, l.y + fm.ascent(), l.text);
    }
    return p.end();
}

int tableTitleX(const QString &title) { return (2200 - 28 * int(title.size())) / 2; }

bool printTable(QPrinter &printer, const QString &title, const NamingTable &table)
{
    preparePrinter(printer, title.isEmpty() ? QStringLiteral("Abacor") : title, kTableResolution);
    QPainter p;
    if (!p.begin(&printer))
        return false;
    p.setPen(QPen(Qt::black, 5));
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    // The width of a bold title "a" is the unit for the columns: values start 30 units and
    // operators 40 units right of x 560.
    const int w = QFontMetrics(titleFont, &printer).horizontalAdvance(u'a');
    QFont headFont(QStringLiteral("Arial"));
    headFont.setPointSize(11);
    QFont rowFont(QStringLiteral("Courier New"));
    rowFont.setPointSize(11);
    QFont laterTitleFont = rowFont;
    laterTitleFont.setBold(true);
    const int pageHeight = printer.pageLayout().fullRectPixels(printer.resolution()).height();

    auto text = [&p, &printer](const QFont &f, int x, int y, const QString &s) {
        p.setFont(f);
        p.drawText(x, y + QFontMetrics(f, &printer).ascent(), s);
    };

    int y = 30;
    int page = 0;
    for (int r = 1; r < table.rowCount(); ++r) {
        // y == 30 marks the start of a page. Any drawn row moves y beyond it, so the title and
        // headings are drawn once per page.
        if (y == 30) {
            text(page == 0 ? titleFont : laterTitleFont, tableTitleX(title), 30, title);
            const int hh = QFontMetrics(headFont, &printer).height();
            y += hh + 70;
            p.drawLine(560, y + 46, 1700, y + 46);
            y += hh + 3;
            text(headFont, 560, y, QStringLiteral("|     DESCRIÇÃO    "));
            text(headFont, 560 + 29 * w, y, QStringLiteral("|      VALOR      |"));
            y += hh + 3;
            p.drawLine(560, y + 10, 1700, y + 10);
            y += hh + 3;
        }
        text(rowFont, 560, y, table.cell(r, 0));
        text(rowFont, 560 + 30 * w, y, table.cell(r, 1));
        text(rowFont, 560 + 40 * w, y, table.cell(r, 2));
        y += QFontMetrics(rowFont, &printer).height() + 5;
        // Breaks the page within 100 pixels of the bottom, but not after the last row, which would
        // leave an empty page.
        if (y > pageHeight - 100 && r + 1 < table.rowCount()) {
            if (!printer.newPage()) {
                p.end();
                return false;
            }
            y = 30;
            ++page;
        }
    }
    return p.end();
}

} // namespace qv::calc
