// The program as it is wired: start-up, login, the real main window, exit.
#include "qv/config/configini.h"
#ifdef QV_COM_CUSTOMERS
#include "qv/customers/registro.h"
#endif
#include "qv/datamodule/testing.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/login/tform_acesso.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/tform1.h"
#include "qv/messages.h"
#include "qv/schema/testdatabase.h"
#ifdef QV_COM_SALES
#include "qv/sales/registro.h"
#endif
#include "qv/startup/mainprogram.h"
#ifdef QV_COM_STOCK
#include "qv/stock/registro.h"
#endif

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The windows of every subsystem, registered as the program's main does.
void registrarJanelas()
{
    static bool feito = false;
    if (feito)
        return;
    feito = true;
    [[maybe_unused]] auto &registro = qv::mainwindow::RegistroJanelas::global();
#ifdef QV_COM_STOCK
    qv::stock::registrarJanelasEstoque(registro);
#endif
#ifdef QV_COM_SALES
    qv::sales::registrarJanelasVendas(registro);
#endif
#ifdef QV_COM_CUSTOMERS
    qv::customers::registrarJanelasClientes(registro);
#endif
}

template<class W>
void quandoAparecer(std::function<void(W *)> fn)
{
    QTimer::singleShot(5, [fn] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *x = qobject_cast<W *>(w); x && x->isVisible()) {
                fn(x);
                return;
            }
        quandoAparecer<W>(fn);
    });
}

} // namespace

TEST(Programa, LogsInOpensTheMainWindowAndLeavesWithTheLogClosed)
{
    qv::datamodule::TestHome home;
    QDir(home.path()).mkpath("DADOS");
    const QString banco = home.path() + "/DADOS/CONTROLE.FDB";
    ASSERT_TRUE(QFile::copy(qv::schema::TestDatabase::templateFile(), banco));
    QFile::setPermissions(banco, QFile::ReadOwner | QFile::WriteOwner);
    qv::db::ConnectionParams params;
    params.database = banco;
    params.user = "SYSDBA";
    {
        qv::db::Connection c(params);
        qv::datamodule::inserirOperador(c, "ANA", "certa", 1);
    }
    qv::config::ConfigIni ini;
    ini.criarSeAusente();
    ini.arquivo().writeString("EXTRAII", "MON", "1");
    ini.arquivo().writeString("EXTRA", "AVISO_APAGAR", "0");

    qv::ScriptedMessages msgs(false);
    QString status;
    quandoAparecer<qv::login::TForm_acesso>([](qv::login::TForm_acesso *f) {
        f->ComboBox1->setCurrentIndex(f->ComboBox1->findText("ANA"));
        f->MaskEdit2->setText("certa");
        f->IMG_ACESSO->click();
    });
    quandoAparecer<qv::mainwindow::TForm1>([&](qv::mainwindow::TForm1 *w) {
        QTimer::singleShot(50, w, [w, &status] {
            for (QLabel *l : w->findChildren<QLabel *>())
                if (l->text().startsWith("Usuário: "))
                    status = l->text();
            w->close();
        });
    });
    registrarJanelas();
    qv::startup::setMainWindowFactory(&qv::mainwindow::criarJanelaPrincipal);
    const int rc = qv::startup::runMainProgram(*qApp);
    qv::startup::setMainWindowFactory(nullptr);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(status, "Usuário: ANA");

    qv::db::Connection c(params);
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto rows = qv::db::selectRows(tr, "SELECT RASTREIO_MON, DATAOFF_MON FROM MONIT");
    ASSERT_EQ(rows.size(), 1);
    const QString log = rows[0]["RASTREIO_MON"].toString();
    EXPECT_TRUE(log.contains("  ENTROU NO PROGRAMA\r\n")) << log.toStdString();
    EXPECT_TRUE(log.endsWith("  SAIU DO PROGRAMA\r\n")) << log.toStdString();
    EXPECT_EQ(rows[0]["DATAOFF_MON"].toDate(), QDate::currentDate());
}
