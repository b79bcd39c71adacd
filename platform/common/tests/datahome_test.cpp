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

TEST(DataHome, ANewHomeAndUserFolderAreTheOwnersOnly)
{
    QTemporaryDir tmp;
    qputenv("QUORVEL_HOME", (tmp.path() + QStringLiteral("/loja/Quorvel")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (tmp.path() + QStringLiteral("/cfg")).toUtf8());
    const auto soDono = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const auto outros = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(qv::dataHome()) & (soDono | outros), soDono);
    EXPECT_EQ(QFile::permissions(qv::userConfigDir()) & (soDono | outros), soDono);
    // an existing home keeps what the shop gave it (a group of its own, 0750)
    QFile::setPermissions(qv::dataHome(), soDono | QFile::ReadGroup | QFile::ExeGroup);
    EXPECT_TRUE(QFile::permissions(qv::dataHome()) & QFile::ReadGroup);
    qunsetenv("XDG_CONFIG_HOME");
}
