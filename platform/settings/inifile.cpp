/*
 * Keeps a settings file in memory as a list of raw lines and parses them afresh on each lookup, so
 * lines it does not understand go back to the disk as text. Lookups first call refresh(), which
 * reloads when the file's stamp has changed, then find the header line and, for keys, the key line
 * inside its section. Changes take a WriterLock, call load(), edit m_lines and call save(), in
 * that order. Line indexes hold only until the next load or edit. The typed readers and writers
 * are conversions on top of findValue() and writeString().
 */
#include "qv/settings/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>
#include <limits>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

bool parseHeader(const QString &line, QString *name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    // A header without its closing bracket still counts: "[SHOP" gives "SHOP". Text after the
    // first "]" is ignored.
    int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        close = t.size();
    *name = t.mid(1, close - 1).trimmed();
    return true;
}

// Splits at the first "=", so a value may itself hold "=": "A=b=c" gives key "A" and value "b=c".
// Pass a null value when only the key matters.
bool parseKeyLine(const QString &line, QString *key, QString *value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('[')))
        return false;
    const int eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    *key = t.left(eq).trimmed();
    if (key->isEmpty())
        return false;
    if (value) {
        QString v = t.mid(eq + 1).trimmed();
        // The size check keeps a lone quote character from being taken as both ends of a pair.
        // Spaces inside the quotes survive, because trimming happens before the quotes come off.
        if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\''))
            && v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return true;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString cleanName(const QString &s)
{
    QString r = s.trimmed();
    r.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return r;
}

// A line break inside a value would start a new line in the file, which could then be read as a
// key or a header. Outer spaces are left here, unlike in cleanName().
QString cleanValue(const QString &s)
{
    QString r = s;
    r.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return r;
}

std::optional<qint64> parseInteger(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool neg = false;
    // The sign comes off before the base prefix, so "-0x10" and "-$10" both read as -16.
    if (t.front() == QLatin1Char('-') || t.front() == QLatin1Char('+')) {
        neg = t.front() == QLatin1Char('-');
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    } else if (t.startsWith(QLatin1Char('$'))) {
        base = 16;
        t.remove(0, 1);
    }
    if (t.isEmpty())
        return std::nullopt;
    // Checking each digit first keeps toLongLong() from accepting a second sign, inner blanks or
    // another prefix that it would allow by itself.
    for (QChar c : t) {
        const bool ok = base == 10 ? (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                                   : QStringLiteral("0123456789abcdefABCDEF").contains(c);
        if (!ok)
            return std::nullopt;
    }
    bool ok = false;
    const qint64 v = t.toLongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    // v is never negative here, so the negation cannot overflow.
    return neg ? -v : v;
}

// Serialises the read-change-save of writers of the same folder, across threads and
// programs, so that two writers of one file never lose each other's keys. The lock is
// taken on the folder itself: no lock file is left beside the settings.
class WriterLock
{
public:
    explicit WriterLock(const QString &filePath)
    {
        // The folder must exist before it can be opened for locking, even when the settings file
        // is about to be created for the first time.
        const QString folder = QFileInfo(filePath).absolutePath();
        QDir().mkpath(folder);
        m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd >= 0) {
            // flock() blocks until the other holder is done; a signal can interrupt the wait, so
            // it is started again. The lock belongs to this open descriptor, so a second
            // WriterLock on the same folder in the same thread would wait for ever: code holding
            // one must not call another writer.
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~WriterLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    // A copy would close the same descriptor twice and release the lock early.
    WriterLock(const WriterLock &) = delete;
    WriterLock &operator=(const WriterLock &) = delete;

private:
    int m_fd = -1;
};

} // namespace

QString decodeCp1252(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        // char may be signed; without the cast, bytes from 0x80 up would be negative and miss the
        // table range.
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0)
            out.append(QChar(kCp1252High[b - 0x80]));
        else
            out.append(QChar(char16_t(b)));
    }
    return out;
}

// Works one UTF-16 unit at a time, so a character outside the basic plane becomes two "?".
QByteArray encodeCp1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        char mapped = '?';
        // Reverse lookup in the decoding table: 0x20AC sits at index 0 and gives byte 0x80. The
        // 0xFFFD entries mark unassigned bytes and must not match, so U+FFFD in the text becomes
        // "?".
        for (int i = 0; i < 32; ++i)
            if (kCp1252High[i] == u && u != 0xFFFD) {
                mapped = char(0x80 + i);
                break;
            }
        out.append(mapped);
    }
    return out;
}

QString decodeText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringConverter::Utf16LE);
        return d(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringConverter::Utf16BE);
        return d(bytes.mid(2));
    }
    // Stateless makes a sequence cut off at the end of the data count as an error instead of being
    // held back for a next call. hasError() means something only after the conversion to QString
    // has run.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString s = utf8(bytes);
    if (!utf8.hasError())
        return s;
    return decodeCp1252(bytes);
}

IniFile::IniFile(const QString &path)
    : m_path(path)
{
}

bool IniFile::exists() const
{
    return QFileInfo::exists(m_path);
}

// A missing file gives the default Stamp, so two looks at a missing file compare equal and cause
// no reload. stat() follows symbolic links, so the stamp describes the target.
IniFile::Stamp IniFile::stampOnDisk() const
{
    Stamp s;
    struct stat st {};
    const QByteArray native = QFile::encodeName(m_path);
    if (::stat(native.constData(), &st) != 0)
        return s;
    s.exists = true;
    s.size = st.st_size;
    s.mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    s.inode = st.st_ino;
    s.device = st.st_dev;
    return s;
}

void IniFile::refresh() const
{
    if (!m_loaded || stampOnDisk() != m_stamp)
        load();
}

void IniFile::load() const
{
    m_lines.clear();
    m_eol = QStringLiteral("\n");
    // The stamp is taken before the read: if the file changes in between, the stored stamp is
    // already old and the next refresh() reads again.
    m_stamp = stampOnDisk();
    m_loaded = true;
    QFile f(m_path);
    if (!m_stamp.exists || !f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    QString text = decodeText(bytes);
    // One CRLF anywhere is enough for the whole file to be saved with CRLF.
    if (text.contains(QLatin1String("\r\n")))
        m_eol = QStringLiteral("\r\n");
    // CRLF must be folded before lone CR, or each CRLF would turn into two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // save() ends every line with m_eol, so one final break is dropped here to stop the file
    // growing by a blank line per save. "a\n\n" is held as "a" and "", and is written back as
    // "a\n\n".
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // An empty file holds no lines, whereas a file with a single line break holds one blank line.
    if (text.isEmpty() && bytes.isEmpty())
        return;
    const QStringList lines = text.split(QLatin1Char('\n'));
    m_lines.assign(lines.begin(), lines.end());
}

namespace {
QFileDevice::Permissions privatePermissions(QFileDevice::Permissions current)
{
    QFileDevice::Permissions p = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    if (current & QFile::ReadGroup)
        p |= QFile::ReadGroup;
    return p;
}
} // namespace

bool IniFile::tightenPermissions(const QString &path)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        return true;
    const auto current = QFile::permissions(path);
    const auto wanted = privatePermissions(current);
    // The owner's execute bits are ignored, so 0700 is left alone, while 0644 differs from the
    // wanted 0640 and is changed.
    if ((current & ~(QFile::ExeOwner | QFile::ExeUser)) == wanted)
        return true;
    return QFile::setPermissions(path, wanted);
}

void IniFile::save()
{
    QString text;
    for (const QString &l : m_lines) {
        text += l;
        text += m_eol;
    }
    const QByteArray bytes = m_writeEncoding == Encoding::Utf8 ? text.toUtf8() : encodeCp1252(text);

    // Assumes failure until the whole chain below has succeeded. A failed step stops the chain
    // before commit().
    m_writeFailed = true;
    const QFileInfo info(m_path);
    QDir().mkpath(info.absolutePath());
    // Write through a symbolic link rather than replacing it.
    const QString target = info.isSymLink() ? info.symLinkTarget() : m_path;
    QSaveFile f(target);
    f.setDirectWriteFallback(true); // a folder where no temporary file can be made
    // settings hold passwords: owner read and write, group read only when the shop gave
    // it, nothing for others (set on the new file before it takes the old one's place)
    const auto perms = privatePermissions(QFileInfo::exists(target) ? QFile::permissions(target) : QFileDevice::Permissions());
    if (f.open(QIODevice::WriteOnly) && f.setPermissions(perms) && f.write(bytes) == bytes.size() && f.commit())
        m_writeFailed = false;
    // Remembers the file as just written, so that the next refresh() does not read back this
    // object's own save.
    m_stamp = stampOnDisk();
}

int IniFile::findSection(const QString &section) const
{
    const QString wanted = section.trimmed();
    QString name;
    for (int i = 0; i < int(m_lines.size()); ++i)
        if (parseHeader(m_lines[i], &name) && sameName(name, wanted))
            return i;
    return -1;
}

// `header` must be a valid index from findSection(); callers deal with -1 first.
int IniFile::sectionEnd(int header) const
{
    QString name;
    int i = header + 1;
    while (i < int(m_lines.size()) && !parseHeader(m_lines[i], &name))
        ++i;
    return i;
}

int IniFile::findKey(int header, const QString &key) const
{
    const QString wanted = key.trimmed();
    const int end = sectionEnd(header);
    QString k;
    for (int i = header + 1; i < end; ++i)
        if (parseKeyLine(m_lines[i], &k, nullptr) && sameName(k, wanted))
            return i;
    return -1;
}

// On false, *value is left untouched. `value` may be null to test for presence only.
bool IniFile::findValue(const QString &section, const QString &key, QString *value) const
{
    refresh();
    const int h = findSection(section);
    if (h < 0)
        return false;
    const int i = findKey(h, key);
    if (i < 0)
        return false;
    QString k;
    parseKeyLine(m_lines[i], &k, value);
    return true;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    QString v;
    return findValue(section, key, &v) ? v : def;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    QString v;
    if (!findValue(section, key, &v))
        return def;
    const auto n = parseInteger(v);
    // Parsing is done in 64 bits so that a number too large for int, such as 3000000000, gives
    // `def` instead of wrapping round.
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
        return def;
    return int(*n);
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    QString v;
    if (!findValue(section, key, &v))
        return def;
    if (sameName(v, QStringLiteral("true")))
        return true;
    if (sameName(v, QStringLiteral("false")))
        return false;
    // "-1" and "$1" are true, "0" is false, and "yes" or empty text gives `def`.
    const auto n = parseInteger(v);
    return n ? *n != 0 : def;
}

double IniFile::readFloat(const QString &section, const QString &key, double def) const
{
    QString v;
    if (!findValue(section, key, &v))
        return def;
    v = v.trimmed();
    bool ok = false;
    double d = 0;
    if (v.contains(QLatin1Char(',')) && v.contains(QLatin1Char('.'))) {
        // "1.234,5": pt-BR with thousands dots
        QLocale br(QLocale::Portuguese, QLocale::Brazil);
        d = br.toDouble(v, &ok);
    } else {
        // With only one kind of separator it is taken as the decimal mark, so "1.234" reads as
        // 1.234, not as 1234.
        QString c = v;
        c.replace(QLatin1Char(','), QLatin1Char('.'));
        d = QLocale::c().toDouble(c, &ok);
    }
    return ok ? d : def;
}

QDate IniFile::readDate(const QString &section, const QString &key, const QDate &def) const
{
    QString v;
    if (!findValue(section, key, &v))
        return def;
    v = v.trimmed();
    for (const char *fmt : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy", "yyyy-MM-dd"}) {
        QDate d = QDate::fromString(v, QLatin1String(fmt));
        if (d.isValid()) {
            // QDate reads a two-digit year as 19yy, so "15/03/24" first comes out as 1924 and is
            // moved to 2024.
            if (QLatin1String(fmt) == QLatin1String("dd/MM/yy") && d.year() < 2000)
                d = d.addYears(100);
            return d;
        }
    }
    return def;
}

// Every typed writer ends here, so this is where the lock is taken for them. The lock has to come
// before load(), or another writer could save between the read and the change.
void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    WriterLock lock(m_path);
    load(); // always start from what is on disk now
    const QString sec = cleanName(section);
    const QString k = cleanName(key);
    const QString v = cleanValue(value);
    const int h = findSection(sec);
    if (h < 0) {
        // Puts a blank line before the new section unless the file is empty or already ends with
        // one.
        if (!m_lines.empty() && !m_lines.back().trimmed().isEmpty())
            m_lines.emplace_back();
        m_lines.push_back(QLatin1Char('[') + sec + QLatin1Char(']'));
        m_lines.push_back(k + QLatin1Char('=') + v);
    } else {
        const int i = findKey(h, k);
        if (i >= 0) {
            // Keeps the key's spelling from the file, not the caller's; blanks around it and "="
            // go, so "Key = 1" becomes "Key=2".
            QString existing;
            parseKeyLine(m_lines[i], &existing, nullptr);
            m_lines[i] = existing + QLatin1Char('=') + v;
        } else {
            // after the last key line of the section (comments and blank lines that
            // close the section stay after it)
            int at = h + 1;
            const int end = sectionEnd(h);
            QString dummy;
            // With header 0, "X=1" at 1 and a comment at 2, `at` ends as 2 and the new key lands
            // between them. A section without keys takes it right under its header.
            for (int j = h + 1; j < end; ++j)
                if (parseKeyLine(m_lines[j], &dummy, nullptr))
                    at = j + 1;
            m_lines.insert(m_lines.begin() + at, k + QLatin1Char('=') + v);
        }
    }
    save();
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeFloat(const QString &section, const QString &key, double value)
{
    // Fifteen significant digits hide binary noise, so 0.1 is written as "0,1". No thousands
    // separators are produced, so readFloat() takes the comma as the decimal mark.
    QString s = QString::number(value, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    writeString(section, key, s);
}

void IniFile::writeDate(const QString &section, const QString &key, const QDate &value)
{
    // An invalid date is stored as empty text, which readDate() turns back into its default.
    writeString(section, key, value.isValid() ? value.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

bool IniFile::sectionExists(const QString &section) const
{
    refresh();
    return findSection(section) >= 0;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return findValue(section, key, nullptr);
}

QStringList IniFile::sections() const
{
    refresh();
    QStringList out;
    QString name;
    for (const QString &l : m_lines)
        if (parseHeader(l, &name)) {
            bool seen = false;
            // Names differing only in case are listed once, in their first spelling: "[Shop]" and
            // a later "[SHOP]" give "Shop".
            for (const QString &o : out)
                seen = seen || sameName(o, name);
            if (!seen)
                out << name;
        }
    return out;
}

// Lists the first section of that name only, the same one that findValue() searches.
QStringList IniFile::keys(const QString &section) const
{
    refresh();
    QStringList out;
    const int h = findSection(section);
    if (h < 0)
        return out;
    const int end = sectionEnd(h);
    QString k;
    for (int i = h + 1; i < end; ++i)
        if (parseKeyLine(m_lines[i], &k, nullptr)) {
            bool seen = false;
            for (const QString &o : out)
                seen = seen || sameName(o, k);
            if (!seen)
                out << k;
        }
    return out;
}

void IniFile::eraseSection(const QString &section)
{
    WriterLock lock(m_path);
    load();
    bool changed = false;
    // Removes every section of that name, searching again each time because erasing shifts the
    // indexes. Comments up to the next header go too.
    for (int h = findSection(section); h >= 0; h = findSection(section)) {
        m_lines.erase(m_lines.begin() + h, m_lines.begin() + sectionEnd(h));
        changed = true;
    }
    // Without a match nothing is saved, so the file is neither rewritten nor created.
    if (changed)
        save();
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    WriterLock lock(m_path);
    load();
    const int h = findSection(section);
    if (h < 0)
        return;
    const int i = findKey(h, key);
    if (i < 0)
        return;
    // Only the first matching line goes; a repeat of the key lower in the section is then the one
    // that reads find.
    m_lines.erase(m_lines.begin() + i);
    save();
}

} // namespace qv
