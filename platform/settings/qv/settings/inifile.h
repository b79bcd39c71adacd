#pragma once
// Settings files in the classic "profile" format:
//
//   ; comment
//   [SECTION]
//   KEY=value
//
// Behaves like the Windows profile functions the shop's files were written with:
//  - section and key names are compared without regard to case; the first match wins;
//  - names and values are trimmed; a value wrapped in matching quotes loses them;
//  - a missing key reads as the caller's default; a key present with an empty value
//    reads as empty text (readString) or as the default (numbers, booleans, dates);
//  - every write goes to the disk at once (there is no "flush") and creates the file,
//    its folder and the section when missing; a new key goes after the last key of its
//    section, a new section at the end of the file;
//  - every other line (comments, blank lines, lines that are not key=value, their order)
//    is kept as it was.
//
// Encoding: files are read as UTF-8 when they are valid UTF-8 (a UTF-8 BOM is honoured,
// as is a UTF-16 BOM), otherwise as Windows-1252, the code page the shop's old files
// were written in. Writes use UTF-8 without BOM (so a cp1252 file becomes UTF-8 on its
// first write). A file that an outside program still reads as cp1252 can ask for
// setWriteEncoding(Encoding::Cp1252); characters cp1252 cannot hold become '?'.
// Line endings of an existing file (CRLF or LF) are kept; new files use LF.
//
// Several windows and programs write the same file: an IniFile re-reads the file
// whenever it changed on disk since its last read (size, modification time, inode), and
// every write re-reads before changing the one line it touches, so no other writer's
// keys are lost; writers of one folder take turns (an advisory lock on the folder, held
// only while one line is changed and saved). Saves replace the file atomically, so a
// reader never sees half a file.
// An IniFile object is not thread-safe; use one per thread.
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace qv {

class IniFile
{
public:
    enum class Encoding { Utf8, Cp1252 };

    explicit IniFile(const QString &path);

    const QString &path() const { return m_path; }
    bool exists() const;

    void setWriteEncoding(Encoding e) { m_writeEncoding = e; }
    Encoding writeEncoding() const { return m_writeEncoding; }

    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    // Decimal integer (optionally "0x" hexadecimal); anything else reads as `def`.
    int readInteger(const QString &section, const QString &key, int def) const;
    // "True"/"False" (any case), else an integer: non-zero is true; anything else is `def`.
    bool readBool(const QString &section, const QString &key, bool def) const;
    // Decimal comma or point ("1,5", "1.5"); anything else reads as `def`.
    double readFloat(const QString &section, const QString &key, double def) const;
    // "dd/MM/yyyy" (also "dd/MM/yy" and ISO "yyyy-MM-dd"); anything else reads as `def`.
    QDate readDate(const QString &section, const QString &key, const QDate &def = {}) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value); // "1"/"0"
    void writeFloat(const QString &section, const QString &key, double value); // decimal comma
    void writeDate(const QString &section, const QString &key, const QDate &value); // dd/MM/yyyy

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList sections() const;                  // as spelled in the file, in file order
    QStringList keys(const QString &section) const; // as spelled in the file, in file order
    void eraseSection(const QString &section);
    void deleteKey(const QString &section, const QString &key);

    // True when the last save failed (read-only folder, full disk...). Reads never fail:
    // an unreadable file reads as empty.
    bool lastWriteFailed() const { return m_writeFailed; }

    // Settings files hold passwords: every save leaves the file readable and writable by
    // its owner only (0600), or also readable by the group when the file already was
    // (0640, a shop group). tightenPermissions gives an existing file the same (a file
    // made by an older installation or by hand); false when it cannot be changed.
    static bool tightenPermissions(const QString &path);

private:
    struct Stamp
    {
        bool exists = false;
        std::int64_t size = -1;
        std::int64_t mtimeNs = 0;
        std::uint64_t inode = 0;
        std::uint64_t device = 0;
        bool operator==(const Stamp &) const = default;
    };

    void refresh() const;       // re-read when the file changed on disk
    void load() const;
    void save();
    Stamp stampOnDisk() const;

    // Index of the header line of `section`, or -1.
    int findSection(const QString &section) const;
    // Index of the first line after the section's body (next header or end).
    int sectionEnd(int header) const;
    // Index of the line holding `key` inside the section starting at `header`, or -1.
    int findKey(int header, const QString &key) const;
    bool findValue(const QString &section, const QString &key, QString *value) const;

    QString m_path;
    Encoding m_writeEncoding = Encoding::Utf8;
    mutable std::vector<QString> m_lines;
    mutable QString m_eol = QStringLiteral("\n");
    mutable Stamp m_stamp;
    mutable bool m_loaded = false;
    bool m_writeFailed = false;
};

// Decoding used by IniFile, exposed for other readers of the shop's text files:
// BOM first, then valid UTF-8, else Windows-1252.
QString decodeText(const QByteArray &bytes);
QByteArray encodeCp1252(const QString &text);
QString decodeCp1252(const QByteArray &bytes);

} // namespace qv
