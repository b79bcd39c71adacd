#pragma once
// Stand-in for the values the shop's programs kept in the Windows registry.
//
// Each registry key becomes one section of an INI file, named by the key path with
// backslashes ("SOFTWARE\Control Panel\QUORV"); each registry value becomes one key of
// that section. Two files hold them:
//  - machine-level values (the local machine's hive) in the data home:
//      qv::dataHome()/registro.ini      -> Registry::machine(keyPath)
//  - user-level values (the current user's hive) in the user's configuration folder:
//      qv::userConfigDir()/registro.ini -> Registry::user(keyPath)  (~/.config/quorvel/)
// Key paths are compared without regard to case; "/" is taken as "\" and leading or
// trailing separators are ignored. Values are written at once, as in IniFile.
//
// Example:
//   auto key = qv::Registry::machine(QStringLiteral("SOFTWARE\\Control Panel\\QUORV"));
//   const QDate last = key.readDate(QStringLiteral("CHQ_PROMO"));
//   key.writeDate(QStringLiteral("CHQ_PROMO"), QDate::currentDate());
#include "qv/settings/inifile.h"

#include <memory>

namespace qv {

class RegistryKey
{
public:
    RegistryKey(const QString &iniPath, const QString &keyPath);

    const QString &keyPath() const { return m_section; }
    IniFile &file() { return *m_file; }

    bool keyExists() const { return m_file->sectionExists(m_section); }
    bool valueExists(const QString &name) const { return m_file->valueExists(m_section, name); }
    QStringList valueNames() const { return m_file->keys(m_section); }

    QString readString(const QString &name, const QString &def = {}) const { return m_file->readString(m_section, name, def); }
    int readInteger(const QString &name, int def = 0) const { return m_file->readInteger(m_section, name, def); }
    bool readBool(const QString &name, bool def = false) const { return m_file->readBool(m_section, name, def); }
    double readFloat(const QString &name, double def = 0) const { return m_file->readFloat(m_section, name, def); }
    QDate readDate(const QString &name, const QDate &def = {}) const { return m_file->readDate(m_section, name, def); }

    void writeString(const QString &name, const QString &value) { m_file->writeString(m_section, name, value); }
    void writeInteger(const QString &name, int value) { m_file->writeInteger(m_section, name, value); }
    void writeBool(const QString &name, bool value) { m_file->writeBool(m_section, name, value); }
    void writeFloat(const QString &name, double value) { m_file->writeFloat(m_section, name, value); }
    void writeDate(const QString &name, const QDate &value) { m_file->writeDate(m_section, name, value); }

    void deleteValue(const QString &name) { m_file->deleteKey(m_section, name); }
    void deleteKey() { m_file->eraseSection(m_section); }

    static QString normalizeKeyPath(const QString &keyPath);

private:
    std::shared_ptr<IniFile> m_file;
    QString m_section;
};

namespace Registry {
RegistryKey machine(const QString &keyPath);
RegistryKey user(const QString &keyPath);
QString machineFilePath(); // qv::dataHome()/registro.ini
QString userFilePath();    // qv::userConfigDir()/registro.ini
} // namespace Registry

} // namespace qv
