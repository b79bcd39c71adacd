#include "qv/settings/registry.h"

#include "qv/datahome.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Registry, MachineAndUserValuesLiveInTheirOwnFiles)
{
    QTemporaryDir home;
    QTemporaryDir config;
    qputenv("QUORVEL_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());

    auto machine = qv::Registry::machine(QStringLiteral("SOFTWARE\\Control Panel\\QUORV"));
    EXPECT_FALSE(machine.keyExists());
    EXPECT_EQ(machine.readString(QStringLiteral("SVDOR")), QString());
    machine.writeString(QStringLiteral("SVDOR"), QString::fromUtf8("NÃO"));
    machine.writeDate(QStringLiteral("CHQ_PROMO"), QDate(2025, 3, 4));

    auto user = qv::Registry::user(QStringLiteral("software/control panel/quorv/"));
    user.writeString(QStringLiteral("Exc_Lim_Itens"), QStringLiteral("300"));
    user.writeInteger(QStringLiteral("Exc_ModoEdicao"), 1);
    user.writeBool(QStringLiteral("Exc_RecalAtivo"), false);

    EXPECT_EQ(qv::Registry::machineFilePath(), QDir(home.path()).canonicalPath() + "/registro.ini");
    EXPECT_EQ(qv::Registry::userFilePath(), config.path() + "/quorvel/registro.ini");

    qv::IniFile mfile(qv::Registry::machineFilePath());
    EXPECT_EQ(mfile.readString("SOFTWARE\\Control Panel\\QUORV", "SVDOR"), QString::fromUtf8("NÃO"));
    EXPECT_EQ(mfile.readString("software\\control panel\\quorv", "CHQ_PROMO"), "04/03/2025");
    EXPECT_FALSE(mfile.valueExists("SOFTWARE\\Control Panel\\QUORV", "Exc_Lim_Itens"));

    auto again = qv::Registry::user(QStringLiteral("SOFTWARE\\Control Panel\\QUORV"));
    EXPECT_EQ(again.readString(QStringLiteral("EXC_LIM_ITENS")), "300");
    EXPECT_EQ(again.readInteger(QStringLiteral("Exc_ModoEdicao")), 1);
    EXPECT_FALSE(again.readBool(QStringLiteral("Exc_RecalAtivo"), true));
    EXPECT_EQ(again.valueNames(), QStringList({"Exc_Lim_Itens", "Exc_ModoEdicao", "Exc_RecalAtivo"}));
    EXPECT_EQ(qv::Registry::machine(QStringLiteral("SOFTWARE\\Control Panel\\QUORV")).readDate(QStringLiteral("CHQ_PROMO")),
              QDate(2025, 3, 4));

    auto kalvo = qv::Registry::machine(QStringLiteral("SOFTWARE\\kalvo\\padroes"));
    EXPECT_EQ(kalvo.readInteger(QStringLiteral("REC_BOB"), 0), 0);
    kalvo.writeInteger(QStringLiteral("REC_BOB"), 0);
    kalvo.writeString(QStringLiteral("rec_bob_assin"), QStringLiteral("Y"));
    EXPECT_EQ(mfile.sections(), QStringList({"SOFTWARE\\Control Panel\\QUORV", "SOFTWARE\\kalvo\\padroes"}));
}
