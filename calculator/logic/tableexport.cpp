/*
 * Turns the naming table into a document and saves it under a checked name. Both formats share
 * headingLines() and rowLine(), so their row columns match; text joins the plain lines, while rich
 * text wraps each line in its own font and colour codes. write() ties the steps together: it
 * checks the name, builds the bytes, saves them and words the message for the operator.
 */
#include "tableexport.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace qv::calc {

QStringList TableExport::headingLines(Kind kind)
{
    if (kind == Kind::Word)
        return {QString(40, u'_'),
                QStringLiteral("DESCRIÇÃO                                                    |       VALOR      |"),
                QString(50, QChar(0x00AF))};
    return {QString(39, u'_'), QStringLiteral("DESCRIÇÃO              |    VALOR     |"), QString(39, QChar(0x00AF))};
}

QString TableExport::rowLine(const QString &c0, const QString &c1, const QString &c2)
{
    // Short names get three extra blanks, which also count towards the fill position. "ABC" gives
    // from = 6 and a fill of 20, so 3 + 20 + 3 makes 26 columns, as for any name up to 23
    // characters.
    const QString s = c0.size() < 25 ? QStringLiteral("   ") : QString();
    // Blanks of a 25-blank text from position length(c0 + s) (1-based) to its end.
    const int from = std::max<qsizetype>(1, c0.size() + s.size());
    const int nameFill = from <= 25 ? 25 - from + 1 : 0;
    // Blanks of a 10-blank text from position length(c1), at most 9.
    const int at = std::max<qsizetype>(1, c1.size());
    // "12,50" has 5 characters and gets 6 blanks; a value already padded to 9 gets 2. Both take 11
    // columns, which lines up the operation.
    const int valueFill = at <= 10 ? std::min(9, 10 - at + 1) : 0;
    return c0.left(25) + QString(nameFill, u' ') + s + c1.left(9) + QString(valueFill, u' ') + c2;
}

QStringList TableExport::lines(Kind kind, const QString &title, const NamingTable &table)
{
    QStringList out{title, QStringLiteral(" ")};
    out += headingLines(kind);
    // Row 0 is skipped because headingLines() has already supplied the heading.
    for (int r = 1; r < table.rowCount(); ++r)
        out += rowLine(table.cell(r, 0), table.cell(r, 1), table.cell(r, 2));
    return out;
}

namespace {

// Produces pure ASCII, so the result does not depend on the encoding of the file.
QByteArray rtfEscape(const QString &text)
{
    QByteArray out;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(c);
        } else if (c >= 32 && c < 128) {
            out += char(c);
        } else if (c >= 0xA0 && c <= 0xFF) {
            out += QByteArray("\\'") + QByteArray::number(int(c), 16).rightJustified(2, '0');
        } else {
            // RTF wants a signed 16-bit number here: U+FB01 is written as -1279. The question mark
            // is what a reader without Unicode support shows instead.
            out += "\\u" + QByteArray::number(qint16(c)) + '?';
        }
    }
    return out;
}

} // namespace

QByteArray TableExport::toRtf(Kind kind, const QString &title, const NamingTable &table)
{
    QByteArray rtf;
    rtf += "{\\rtf1\\ansi\\ansicpg1252\\deff0\n";
    rtf += "{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}\n";
    // The empty first entry is the automatic colour, so \cf1 is blue and \cf2 black.
    rtf += "{\\colortbl;\\red0\\green0\\blue255;\\red0\\green0\\blue0;}\n";
    rtf += "\\pard\\plain\\f0\\fs24\\cf1\\b\\ul " + rtfEscape(title) + "\\ul0\\b0\\par\n";
    rtf += "\\cf2\\fs20 " + rtfEscape(QStringLiteral(" ")) + "\\par\n";
    // Rows and heading use the fixed-width font \f1; in a proportional one the blanks would not
    // align the columns. Sizes are in half points, so \fs20 is 10 points.
    for (const QString &l : headingLines(kind))
        rtf += "\\f1\\fs20 " + rtfEscape(l) + "\\par\n";
    for (int r = 1; r < table.rowCount(); ++r)
        rtf += "\\f1\\fs20 " + rtfEscape(rowLine(table.cell(r, 0), table.cell(r, 1), table.cell(r, 2))) + "\\par\n";
    rtf += "}\n";
    return rtf;
}

QByteArray TableExport::toText(Kind kind, const QString &title, const NamingTable &table)
{
    return (lines(kind, title, table).join(u'\n') + u'\n').toUtf8();
}

std::optional<QString> TableExport::checkFileName(const QString &name)
{
    static const QString kRule = QStringLiteral(
        "Nome de arquivo inválido: informe somente o nome do arquivo, sem pastas, sem as barras / e \\ "
        "e sem \"..\". Processo Cancelado.");
    const QString n = name.trimmed();
    if (n.isEmpty())
        return kNoName;
    // Two dots are refused even inside a name such as "a..b", and a colon because it can mark a
    // drive. The length is tested before the 4-character extension is added.
    if (n.contains(u'/') || n.contains(u'\\') || n.contains(QStringLiteral("..")) || n.startsWith(u'.')
        || n.contains(u':') || n.size() > 200)
        return kRule;
    for (QChar c : n) {
        if (c.unicode() < 32 || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|')
            return kRule;
    }
    return std::nullopt;
}

QString TableExport::fileName(Kind kind, const QString &name)
{
    // Trims just as checkFileName() does, so the name checked is the name used.
    return name.trimmed() + (kind == Kind::Word ? QStringLiteral(".DOC") : QStringLiteral(".txt"));
}

TableExport::Result TableExport::write(Kind kind, const QString &title, const QString &name, const QString &folder,
                                       const NamingTable &table, const QString &installFolder)
{
    Result res;
    if (auto err = checkFileName(name)) {
        res.message = *err;
        return res;
    }
    const QString dir = QDir::cleanPath(folder);
    res.path = dir + u'/' + fileName(kind, name);
    QSaveFile file(res.path);
    const QByteArray data = kind == Kind::Word ? toRtf(kind, title, table) : toText(kind, title, table);
    // The steps run in order and stop at the first failure. A file already there under this name
    // is replaced only by a successful commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        // Both values go into one arg() call, so a "%2" inside the path is not taken for a
        // placeholder.
        res.message = QStringLiteral("Não foi possível gravar o arquivo %1: %2. Escolha outra pasta.")
                          .arg(QDir::toNativeSeparators(res.path), file.errorString());
        return res;
    }
    res.ok = true;
    // Canonical paths resolve links and relative parts, so two spellings of one folder compare
    // equal. The folder certainly exists by now, since the file was just saved in it.
    const bool inInstall = QFileInfo(dir).canonicalFilePath() == QFileInfo(installFolder).canonicalFilePath();
    const QString shownFolder = QDir::toNativeSeparators(dir);
    if (kind == Kind::Word) {
        res.message = inInstall
            ? QStringLiteral("Arquivo criado com Sucesso dentro pasta de Instalação do Programa. Veja o Caminho "
                             "Abaixo:\r\r           ")
                + shownFolder
            : QStringLiteral("Arquivo criado com Sucesso. Veja o Caminho Abaixo:\r\r           ") + shownFolder;
    } else {
        res.message = (inInstall
                           ? QStringLiteral("Arquivo criado Sucesso dentro pasta de Instalação do Programa.Veja o "
                                            "Caminho Abaixo:\r\r           ")
                           : QStringLiteral("Arquivo criado com Sucesso. Veja o Caminho Abaixo:\r\r           "))
            + shownFolder + QStringLiteral("\r\r\rPara Vê corretamente os dados no Bloco de Notas, mude a Fonte de "
                                           "Texto para COURIER NEW.");
    }
    return res;
}

} // namespace qv::calc
