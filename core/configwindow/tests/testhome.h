#pragma once
// A data home of its own for one test (QUORVEL_HOME -> a temporary folder).
#include <QByteArray>
#include <QTemporaryDir>

class TestHome
{
public:
    TestHome()
    {
        m_old = qgetenv("QUORVEL_HOME");
        qputenv("QUORVEL_HOME", m_dir.path().toUtf8());
    }
    ~TestHome() { qputenv("QUORVEL_HOME", m_old); }
    QString ini() const { return m_dir.filePath(QStringLiteral("config.ini")); }
    QString path(const QString &rel) const { return m_dir.filePath(rel); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};
