#include "qv/datahome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DataHome, FollowsEnvironmentAndFindsNamesIgnoringCase)
{
    QTemporaryDir tmp;
    qputenv("QUORVEL_HOME", tmp.path().toUtf8());
    EXPECT_EQ(qv::dataHome(), QDir(tmp.path()).canonicalPath());
    QDir(tmp.path()).mkpath(QStringLiteral("dados"));
    QFile f(tmp.path() + QStringLiteral("/dados/Rec.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(qv::dataPath(QStringLiteral("DADOS/REC.INI")), qv::dataHome() + QStringLiteral("/dados/Rec.ini"));
    EXPECT_EQ(qv::dataPath(QStringLiteral("DADOS/NOVO.TXT")), qv::dataHome() + QStringLiteral("/dados/NOVO.TXT"));
}
