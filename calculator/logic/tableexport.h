#pragma once
// Export of the value-naming table: a rich-text document (".DOC") or plain text
// (".txt") with the title, the column heading and one fixed-width line per row.
#include "namingtable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv::calc {

class TableExport
{
public:
    enum class Kind { Word, Texto };

    static inline const QString kDefaultTitle = QStringLiteral("Calculos Feito pela Abacor");
    static inline const QString kNoName =
        QStringLiteral("Nenhum nome de arquivo foi especificado. Processo Cancelado.");

    // The heading lines under the title for each kind.
    static QStringList headingLines(Kind kind);
    // One table row: the name in 25 columns, the value in 9, then the operation.
    static QString rowLine(const QString &name, const QString &value, const QString &op);
    // Every line of the document: title, " ", heading, rows 1 .. last.
    static QStringList lines(Kind kind, const QString &title, const NamingTable &table);

    static QByteArray toRtf(Kind kind, const QString &title, const NamingTable &table);
    static QByteArray toText(Kind kind, const QString &title, const NamingTable &table);

    // The name typed by the operator must be a bare file name: no folders, no "..".
    // Returns the reason when it is not.
    static std::optional<QString> checkFileName(const QString &name);
    static QString fileName(Kind kind, const QString &name); // name + ".DOC" / ".txt"

    struct Result
    {
        bool ok = false;
        QString path;
        QString message; // what the operator is told
    };
    // Writes folder/name.ext (overwriting). `installFolder` is the program's folder, for
    // the wording of the success message.
    static Result write(Kind kind, const QString &title, const QString &name, const QString &folder,
                        const NamingTable &table, const QString &installFolder);
};

} // namespace qv::calc
