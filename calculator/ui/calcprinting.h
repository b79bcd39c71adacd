#pragma once
// Printing of the tape and of the value-naming table, in printer pixels at 300 dpi.
#include "namingtable.h"

#include <QList>
#include <QString>
#include <QStringList>

class QPrinter;

namespace qv::calc {

// The tape is laid out for a 600 dpi printer (52 lines of Courier New 12 fill an A4
// page), the table for 300 dpi (its columns lie between x 560 and 1700).
constexpr int kTapeResolution = 600;
constexpr int kTableResolution = 300;
constexpr int kTapeLinesPerPage = 52;
inline const QString kTapeTitle = QStringLiteral("Abacor - Quorvel:");

struct PrintedLine
{
    int page = 0; // from 0
    int x = 0;
    int y = 0;    // top of the text
    QString text;
};

// Where every line of the tape goes for a font `lineHeight` pixels tall: the title,
// an empty line, the tape lines right-aligned in 20 characters, and "Página: n" after
// every 52 lines when more follow (the last page has no page line).
QList<PrintedLine> tapePrintLayout(const QStringList &tape, int lineHeight);
QString rightAligned20(const QString &line);
// Prints on `printer` (Courier New 12). False when the printer could not be opened.
bool printTape(QPrinter &printer, const QStringList &tape);

// The table's title is centred on a 2200-pixel line: x = (2200 - 28 x length) / 2.
int tableTitleX(const QString &title);
bool printTable(QPrinter &printer, const QString &title, const NamingTable &table);

// Prepares a printer for these layouts (resolution, A4, title of the job).
void preparePrinter(QPrinter &printer, const QString &jobTitle, int dpi);

} // namespace qv::calc
