#include "qv/settings/registry.h"

#include "qv/datahome.h"

namespace qv {

RegistryKey::RegistryKey(const QString &iniPath, const QString &keyPath)
    : m_file(std::make_shared<IniFile>(iniPath))
    , m_section(normalizeKeyPath(keyPath))
{
}

QString RegistryKey::normalizeKeyPath(const QString &keyPath)
{
    QString s = keyPath.trimmed();
    s.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (s.startsWith(QLatin1Char('\\')))
        s.remove(0, 1);
    while (s.endsWith(QLatin1Char('\\')))
        s.chop(1);
    return s;
}

namespace Registry {

QString machineFilePath()
{
    return dataPath(QStringLiteral("registro.ini"));
}

QString userFilePath()
{
    return findCaseInsensitive(userConfigDir(), QStringLiteral("registro.ini"));
}

RegistryKey machine(const QString &keyPath)
{
    return RegistryKey(machineFilePath(), keyPath);
}

RegistryKey user(const QString &keyPath)
{
    return RegistryKey(userFilePath(), keyPath);
}

} // namespace Registry
} // namespace qv
