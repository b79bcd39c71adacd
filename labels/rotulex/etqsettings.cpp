#include "etqsettings.h"

#include "qv/datahome.h"
#include "qv/settings/inifile.h"

#include <QRegularExpression>

namespace rotulex {

namespace {
const QString kEtq = QStringLiteral("ETQ");
const QString kBanco = QStringLiteral("BANCO");

void readText(const qv::IniFile &ini, const QString &key, QString &value)
{
    if (ini.valueExists(kEtq, key))
        value = ini.readString(kEtq, key, value);
}
void readIndex(const qv::IniFile &ini, const QString &key, int &value)
{
    if (ini.valueExists(kEtq, key))
        value = ini.readInteger(kEtq, key, value);
}
} // namespace

QString settingsPath() { return qv::dataPath(QStringLiteral("Rotulex.ini")); }

bool loadEtq(const qv::IniFile &ini, EtqSettings &s)
{
    if (!ini.exists())
        return false;
    readText(ini, QStringLiteral("Porta"), s.porta);
    readIndex(ini, QStringLiteral("Modelo"), s.modelo);
    readText(ini, QStringLiteral("Temperatura"), s.temperatura);
    readText(ini, QStringLiteral("MargemEsquerda"), s.margemEsquerda);
    readText(ini, QStringLiteral("Velocidade"), s.velocidade);
    readText(ini, QStringLiteral("Avanco"), s.avanco);
    readIndex(ini, QStringLiteral("DPI"), s.dpi);
    readIndex(ini, QStringLiteral("BackFeed"), s.backFeed);
    readIndex(ini, QStringLiteral("PaginaDeCodigo"), s.paginaDeCodigo);
    readIndex(ini, QStringLiteral("Origem"), s.origem);
    if (ini.valueExists(kEtq, QStringLiteral("Memoria")))
        s.memoria = ini.readBool(kEtq, QStringLiteral("Memoria"), s.memoria);
    readText(ini, QStringLiteral("EspacoEntreCol"), s.espacoEntreCol);
    return true;
}

void saveEtq(qv::IniFile &ini, const EtqSettings &s)
{
    ini.writeString(kEtq, QStringLiteral("Porta"), s.porta);
    ini.writeInteger(kEtq, QStringLiteral("Modelo"), s.modelo);
    ini.writeString(kEtq, QStringLiteral("Temperatura"), s.temperatura);
    ini.writeString(kEtq, QStringLiteral("MargemEsquerda"), s.margemEsquerda);
    ini.writeString(kEtq, QStringLiteral("Velocidade"), s.velocidade);
    ini.writeString(kEtq, QStringLiteral("Avanco"), s.avanco);
    ini.writeInteger(kEtq, QStringLiteral("DPI"), s.dpi);
    ini.writeInteger(kEtq, QStringLiteral("BackFeed"), s.backFeed);
    ini.writeInteger(kEtq, QStringLiteral("PaginaDeCodigo"), s.paginaDeCodigo);
    ini.writeInteger(kEtq, QStringLiteral("Origem"), s.origem);
    ini.writeBool(kEtq, QStringLiteral("Memoria"), s.memoria);
    ini.writeString(kEtq, QStringLiteral("EspacoEntreCol"), s.espacoEntreCol);
}

int numberOr(const QString &text, int fallback)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

qv::etq::PrinterConfig toPrinterConfig(const EtqSettings &s, const qv::etq::PrinterConfig &base)
{
    using namespace qv::etq;
    PrinterConfig c = base;
    if (s.dpi >= 0 && s.dpi <= 2)
        c.dpi = Dpi(s.dpi);
    if (s.modelo >= 0 && s.modelo <= 5)
        c.model = Model(s.modelo);
    c.port = s.porta.trimmed();
    c.clearMemory = s.memoria;
    c.temperature = numberOr(s.temperatura, 10);
    c.speed = numberOr(s.velocidade, -1);
    if (s.backFeed >= 0 && s.backFeed <= 2)
        c.backFeed = BackFeed(s.backFeed);
    c.unit = Unit::Millimetres;
    c.leftMargin = numberOr(s.margemEsquerda, 0);
    if (s.origem >= 0 && s.origem <= 2)
        c.origin = Origin(s.origem);
    if (s.paginaDeCodigo >= 0 && s.paginaDeCodigo <= 6)
        c.codePage = CodePage(s.paginaDeCodigo);
    return c;
}

DbSettings loadDb(const qv::IniFile &ini)
{
    DbSettings d;
    d.path = ini.readString(kBanco, QStringLiteral("CAMINHO_BD")).trimmed();
    d.user = ini.readString(kBanco, QStringLiteral("USUARIO_BD"), QStringLiteral("SYSDBA")).trimmed();
    if (d.user.isEmpty())
        d.user = QStringLiteral("SYSDBA");
    d.password = ini.readString(kBanco, QStringLiteral("SENHA_BD"));
    return d;
}

bool isServerPath(const QString &path)
{
    // "host:/path" or "host/port:/path"; a one-letter "C:" is not a host
    static const QRegularExpression server(QStringLiteral("^[A-Za-z0-9_.\\-]{2,}(/[0-9]+)?:"));
    return server.match(path).hasMatch();
}

QString databasePath(const DbSettings &db)
{
    if (db.path.isEmpty())
        return qv::dataPath(QStringLiteral("DADOS/CONTROLE.FDB"));
    if (isServerPath(db.path) || db.path.startsWith(u'/'))
        return db.path;
    return qv::dataPath(db.path);
}

} // namespace rotulex
