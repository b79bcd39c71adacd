// The activity-log viewer on a real database, offscreen.
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/tablemodel.h"
#include "qv/db/transaction.h"
#include "qv/maintenance/activitylog/tform_monitora.h"
#include "qv/messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using qv::maintenance::activitylog::TForm_monitora;

namespace {

QStringList linhas(TForm_monitora &w)
{
    QStringList r;
    for (int i = 0; i < w.modelo()->rowCount(); ++i)
        r << w.modelo()->index(i, 0).data().toString() + "|" + w.modelo()->index(i, 1).data().toString();
    return r;
}

} // namespace

TEST(TForm_monitora, LoginsOfAnOperatorOnADay)
{
    qv::datamodule::TestDataModule t;
    auto &c = t.dm.CONEX;
    const int ana = qv::datamodule::inserirOperador(c, "ANA", "1", 1);
    const int jm = qv::datamodule::inserirOperador(c, "JOSÉ-MARIA", "1", 2);
    const QString sql = "INSERT INTO MONIT (CODUSU_MON, DATALOG_MON, DATAOFF_MON, RASTREIO_MON) VALUES (:C, :L, :O, :R)";
    // a login before midnight that ended the next day, and an open one the next day
    c.exec(sql, {{"C", ana}, {"L", QDate(2024, 3, 10)}, {"O", QDate(2024, 3, 11)}, {"R", "ÀS 23:50:00  ENTROU"}});
    c.exec(sql, {{"C", ana}, {"L", QDate(2024, 3, 11)}, {"O", QVariant()}, {"R", "ÀS 08:00:00  VENDA 12"}});
    c.exec(sql, {{"C", jm}, {"L", QDate(2024, 3, 10)}, {"O", QDate(2024, 3, 10)}, {"R", "ÀS 09:00:00  CAIXA"}});

    TForm_monitora w(c);
    w.show();
    EXPECT_EQ(w.windowTitle(), "QUORVEL - 2.0");
    ASSERT_GE(w.ComboBox2->count(), 2);
    EXPECT_EQ(w.ComboBox2->currentIndex(), -1);
    EXPECT_EQ(w.modelo()->rowCount(), 0) << "nothing until an operator is chosen";
    const int iAna = w.ComboBox2->findText(QStringLiteral("ANA-%1").arg(ana));
    const int iJm = w.ComboBox2->findText(QStringLiteral("JOSÉ-MARIA-%1").arg(jm));
    ASSERT_GE(iAna, 0);
    ASSERT_GE(iJm, 0);

    w.DateTimePicker1->setDate(QDate(2024, 3, 10));
    w.ComboBox2->setCurrentIndex(iAna);
    EXPECT_EQ(linhas(w), QStringList({"10/03/2024|11/03/2024"}));
    EXPECT_EQ(w.LBL_NOMEMONITORADO->text(), "ANA");
    EXPECT_EQ(w.DBRichEdit1->toPlainText(), "ÀS 23:50:00  ENTROU");
    w.DateTimePicker1->setDate(QDate(2024, 3, 11));
    EXPECT_EQ(linhas(w), QStringList({"11/03/2024|"})) << "listed under its login day only; open: no logoff";
    EXPECT_EQ(w.DBRichEdit1->toPlainText(), "ÀS 08:00:00  VENDA 12");
    // an operator whose name holds "-" is listed by its own code
    w.DateTimePicker1->setDate(QDate(2024, 3, 10));
    w.ComboBox2->setCurrentIndex(iJm);
    EXPECT_EQ(linhas(w), QStringList({"10/03/2024|10/03/2024"}));
    EXPECT_EQ(w.LBL_NOMEMONITORADO->text(), "JOSÉ-MARIA");
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    w.grab().save(QStringLiteral(QV_GRAB_DIR "/monitora.png"));

    // deletion: No keeps the row, Yes deletes it and lists again
    {
        qv::ScriptedMessages m(false);
        EXPECT_FALSE(w.excluirLogin());
        EXPECT_EQ(m.last(), "Deseja excluir esse Login/Logoff gravado?");
        EXPECT_EQ(linhas(w).size(), 1);
    }
    qv::ScriptedMessages m(true);
    EXPECT_TRUE(w.excluirLogin());
    EXPECT_TRUE(linhas(w).isEmpty());
    EXPECT_TRUE(w.DBRichEdit1->toPlainText().isEmpty());
    // Ctrl+Del in the grid deletes nothing
    w.ComboBox2->setCurrentIndex(iAna);
    QTest::keyClick(w.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(linhas(w).size(), 1);
}
