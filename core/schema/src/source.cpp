// The SQL source of the schema: version marks and the splitting of an isql script.
#include "qv/schema/schema.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

namespace qv::schema {

extern const char *const kControleSql; // generated from sql/controle.sql

SchemaError::SchemaError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

QString versaoAtual() { return QStringLiteral("3.0.14"); }

QString fonteSql() { return QString::fromUtf8(kControleSql); }

std::optional<QList<int>> parseVersion(const QString &text)
{
    const QString t = text.trimmed();
    static const QRegularExpression re(QStringLiteral("^\\d{1,6}(\\.\\d{1,6})*$"));
    if (!re.match(t).hasMatch())
        return std::nullopt;
    QList<int> parts;
    for (const QString &p : t.split(QLatin1Char('.')))
        parts.append(p.toInt());
    return parts;
}

int compareVersions(const QList<int> &a, const QList<int> &b)
{
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int x = i < a.size() ? a[i] : 0;
        const int y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

namespace {

QList<int> versionOrThrow(const QString &text)
{
    const auto v = parseVersion(text);
    if (!v)
        throw SchemaError(QStringLiteral("Versão inválida na fonte do esquema: \"%1\"").arg(text));
    return *v;
}

// "--@v 3.0.0 {" / "--@nova {" opening a group, "--@}" closing it
const QRegularExpression &groupOpen()
{
    static const QRegularExpression re(QStringLiteral("^\\s*--@(?:v\\s+(\\S+)|(nova))\\s*\\{\\s*$"));
    return re;
}
const QRegularExpression &groupClose()
{
    static const QRegularExpression re(QStringLiteral("^\\s*--@\\}\\s*$"));
    return re;
}
// a mark at the end of a line: "code  --@v 2.0.10 antes: older code"
const QRegularExpression &lineMark()
{
    static const QRegularExpression re(
        QStringLiteral("\\s*--@(?:v\\s+(\\d[\\d.]*)|(nova))(?:\\s+antes:(.*))?\\s*$"));
    return re;
}

// Removes a comma left before ")" or WHERE when the item after it was dropped.
QString fixDanglingCommas(QString text)
{
    static const QRegularExpression re(
        QStringLiteral(",((?:\\s|--[^\\n]*\\n)*)(\\)|\\bWHERE\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return text.replace(re, QStringLiteral("\\1\\2"));
}

} // namespace

QString sqlNaVersao(const QString &source, const QString &version)
{
    const bool current = version.isEmpty();
    const QList<int> target = current ? QList<int>() : versionOrThrow(version);
    // a mark applies when its version is at most the target; "nova" only to the current text
    auto applies = [&](const QString &markVersion, bool nova) {
        if (current)
            return true;
        if (nova)
            return false;
        return compareVersions(versionOrThrow(markVersion), target) <= 0;
    };

    QStringList out;
    int skipping = 0;  // depth of groups being left out
    int depth = 0;
    const QStringList lines = source.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (!line.contains(QLatin1String("--@"))) { // most lines carry no mark: no pattern to try
            if (!skipping)
                out.append(line);
            continue;
        }
        if (const auto m = groupOpen().match(line); m.hasMatch()) {
            ++depth;
            if (skipping || !applies(m.captured(1), !m.captured(2).isEmpty()))
                ++skipping;
            continue;
        }
        if (groupClose().match(line).hasMatch()) {
            if (depth == 0)
                throw SchemaError(QStringLiteral("Fonte do esquema: \"--@}\" sem grupo aberto."));
            --depth;
            if (skipping)
                --skipping;
            continue;
        }
        if (skipping)
            continue;
        const auto m = lineMark().match(line);
        if (!m.hasMatch()) {
            out.append(line);
            continue;
        }
        const QString code = line.left(m.capturedStart());
        if (applies(m.captured(1), !m.captured(2).isEmpty()))
            out.append(code);
        else if (m.capturedStart(3) >= 0) {
            // the older text keeps the line's indentation
            qsizetype indent = 0;
            while (indent < line.size() && line[indent].isSpace())
                ++indent;
            out.append(line.left(indent) + m.captured(3).trimmed());
        }
        // else: the line did not exist yet
    }
    if (depth != 0)
        throw SchemaError(QStringLiteral("Fonte do esquema: grupo de versão sem \"--@}\"."));
    const QString text = out.join(QLatin1Char('\n'));
    return current ? text : fixDanglingCommas(text);
}

namespace {

// True when `text` begins with the words of `words` (compared ignoring case, any run of
// blanks between them). Reads only as far as the words go.
bool startsWithWords(QStringView text, const QString &words)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    const QStringList b = words.simplified().split(QLatin1Char(' '));
    for (qsizetype k = 0; k < b.size(); ++k) {
        while (i < n && text[i].isSpace())
            ++i;
        const qsizetype start = i;
        while (i < n && !text[i].isSpace())
            ++i;
        QStringView w = text.mid(start, i - start);
        if (w.isEmpty())
            return false;
        // "VENDA_INS(" or "T(" glued to the name still names it
        const qsizetype paren = w.indexOf(QLatin1Char('('));
        if (paren > 0 && k == b.size() - 1)
            w = w.left(paren);
        if (w.compare(b[k], Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

// Drops comments and blanks at the start of a statement.
QString stripLeading(const QString &stmt)
{
    qsizetype i = 0;
    const qsizetype n = stmt.size();
    while (i < n) {
        if (stmt[i].isSpace()) {
            ++i;
        } else if (stmt.mid(i, 2) == QLatin1String("--")) {
            const qsizetype e = stmt.indexOf(QLatin1Char('\n'), i);
            i = e < 0 ? n : e + 1;
        } else if (stmt.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype e = stmt.indexOf(QLatin1String("*/"), i + 2);
            i = e < 0 ? n : e + 2;
        } else {
            break;
        }
    }
    return stmt.mid(i);
}

} // namespace

// One pass over the script: statements are cut out by position, never copied character
// by character.
QStringList dividirComandos(const QString &script)
{
    QStringList result;
    QString terminator = QStringLiteral(";");
    const QStringView s(script);
    const qsizetype n = s.size();
    qsizetype i = 0;
    qsizetype start = 0;    // where the current statement began
    bool soBrancos = true;  // the current statement holds only blanks and comments so far

    auto finish = [&](QStringView raw) {
        QString stmt = stripLeading(raw.toString()).trimmed();
        if (stmt.isEmpty())
            return;
        const QString simple = stmt.left(40).simplified().toUpper();
        if (simple.startsWith(QLatin1String("SET SQL DIALECT")) || simple.startsWith(QLatin1String("SET AUTODDL"))
            || simple.startsWith(QLatin1String("SET NAMES")) || simple == QLatin1String("COMMIT")
            || simple == QLatin1String("COMMIT WORK"))
            return;
        result.append(stmt);
    };
    auto em = [&](qsizetype at, QLatin1StringView t) { return s.mid(at, t.size()) == t; };

    while (i < n) {
        const QChar c = s[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype e = s.indexOf(c, i + 1);
            i = e < 0 ? n : e + 1;
            soBrancos = false;
            continue;
        }
        if (c == QLatin1Char('-') && em(i, QLatin1StringView("--"))) {
            const qsizetype e = s.indexOf(QLatin1Char('\n'), i);
            i = e < 0 ? n : e + 1;
            continue;
        }
        if (c == QLatin1Char('/') && em(i, QLatin1StringView("/*"))) {
            const qsizetype e = s.indexOf(QLatin1String("*/"), i + 2);
            i = e < 0 ? n : e + 2;
            continue;
        }
        // SET TERM at the start of a statement changes the terminator
        if (soBrancos && (c == QLatin1Char('S') || c == QLatin1Char('s'))
            && s.mid(i, 8).compare(QLatin1String("SET TERM"), Qt::CaseInsensitive) == 0) {
            const QString oldTerm = terminator;
            const qsizetype e = s.indexOf(oldTerm, i + 8);
            if (e < 0)
                throw SchemaError(QStringLiteral("Fonte do esquema: SET TERM sem terminador."));
            const QString newTerm = s.mid(i + 8, e - i - 8).trimmed().toString();
            if (newTerm.isEmpty())
                throw SchemaError(QStringLiteral("Fonte do esquema: SET TERM vazio."));
            terminator = newTerm;
            i = e + oldTerm.size();
            start = i;
            continue;
        }
        if (c == terminator[0] && s.mid(i, terminator.size()) == terminator) {
            finish(s.mid(start, i - start));
            i += terminator.size();
            start = i;
            soBrancos = true;
            continue;
        }
        if (!c.isSpace())
            soBrancos = false;
        ++i;
    }
    finish(s.mid(start));
    return result;
}

namespace {

const QStringList &comandosNaVersao(const QString &version)
{
    static QMutex mutex;
    static QHash<QString, QStringList> cache;
    QMutexLocker lock(&mutex);
    auto it = cache.find(version);
    if (it == cache.end())
        it = cache.insert(version, dividirComandos(sqlNaVersao(fonteSql(), version)));
    return *it;
}

} // namespace

QString comandoDaFonte(const QString &prefix, const QString &version)
{
    for (const QString &stmt : comandosNaVersao(version)) {
        if (startsWithWords(stmt, prefix))
            return stmt;
    }
    throw SchemaError(QStringLiteral("Fonte do esquema sem o comando \"%1\".").arg(prefix));
}

QStringList comandosDaVersao(const QString &version) { return comandosNaVersao(version); }

QString definicaoDaColuna(const QString &table, const QString &column, const QString &version)
{
    const QString stmt = comandoDaFonte(QStringLiteral("CREATE TABLE ") + table, version);
    const qsizetype open = stmt.indexOf(QLatin1Char('('));
    const qsizetype close = stmt.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        throw SchemaError(QStringLiteral("Fonte do esquema: CREATE TABLE %1 sem colunas.").arg(table));
    for (QString line : stmt.mid(open + 1, close - open - 1).split(QLatin1Char('\n'))) {
        const qsizetype comment = line.indexOf(QLatin1String("--"));
        if (comment >= 0)
            line.truncate(comment);
        line = line.trimmed();
        if (line.endsWith(QLatin1Char(',')))
            line.chop(1);
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        if (blank <= 0 || line.left(blank).compare(column, Qt::CaseInsensitive) != 0)
            continue;
        QString def = line.mid(blank + 1).simplified();
        def.replace(QLatin1String(" NOT NULL"), QString(), Qt::CaseInsensitive);
        return def;
    }
    throw SchemaError(QStringLiteral("Fonte do esquema sem a coluna %1.%2.").arg(table, column));
}

} // namespace qv::schema
