// The program as it is wired: start-up, login, the real main window, exit.
#include "qv/app/janelasdoprograma.h"
#include "qv/config/configini.h"
#ifdef QV_COM_CUSTOMERS
#include "qv/customers/register/tform_cliente.h"
#include "qv/customers/register/tform_funcionario.h"
#include "qv/customers/registro.h"
#include "qv/customers/servicereports/tform_checklist.h"
#include "qv/customers/servicereports/tform_comiss_sev.h"
#endif
#include "qv/datamodule/testing.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/login/tform_acesso.h"
#ifdef QV_COM_MAINTENANCE
#include "qv/maintenance/dataexchange/tform_exportar.h"
#include "qv/maintenance/dataexchange/tform_importar.h"
#endif
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/tform1.h"
#include "qv/messages.h"
#include "qv/schema/testdatabase.h"
#ifdef QV_COM_SALES
#include "qv/sales/registro.h"
#include "qv/sales/reports/tform_resvenda.h"
#endif
#include "qv/startup/mainprogram.h"
#ifdef QV_COM_STOCK
#include "qv/stock/products/tform_produtos.h"
#include "qv/stock/registro.h"
#endif

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

namespace {

// The windows of every subsystem, registered as the program's main does.
void registrarJanelas()
{
    qv::app::registrarJanelasDoPrograma();
}

// Runs the program as its main does, with every window registered and the real main
// window; its exit code.
int rodarPrograma()
{
    registrarJanelas();
    qv::startup::setMainWindowFactory(&qv::mainwindow::criarJanelaPrincipal);
    const int rc = qv::startup::runMainProgram(*qApp);
    qv::startup::setMainWindowFactory(nullptr);
    return rc;
}

// The operator ANA (level 1) inserted in the test database, as her session after the login.
qv::operators::OperatorSession sessaoDeAna(qv::db::Connection &c)
{
    qv::operators::OperatorSession sessao;
    sessao.CodOperador = qv::datamodule::inserirOperador(c, "ANA", "x", 1);
    sessao.NivelOperador = 1;
    return sessao;
}

// A new CONTROLE.FDB in DADOS of the data home, as the program finds it; an empty
// database name when it could not be made.
qv::db::ConnectionParams bancoDoPrograma(const qv::datamodule::TestHome &home)
{
    QDir(home.path()).mkpath("DADOS");
    const QString banco = home.path() + "/DADOS/CONTROLE.FDB";
    qv::db::ConnectionParams params;
    params.user = "SYSDBA";
    if (!QFile::copy(qv::schema::TestDatabase::templateFile(), banco))
        return params;
    QFile::setPermissions(banco, QFile::ReadOwner | QFile::WriteOwner);
    params.database = banco;
    return params;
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

// The program's data home with its database, the operator ANA (password "certa", level 1)
// and the activity log on; the database's parameters (no database on failure).
qv::db::ConnectionParams programaComAna(const qv::datamodule::TestHome &home)
{
    const qv::db::ConnectionParams params = bancoDoPrograma(home);
    if (params.database.isEmpty())
        return params;
    {
        qv::db::Connection c(params);
        qv::datamodule::inserirOperador(c, "ANA", "certa", 1);
    }
    qv::config::ConfigIni ini;
    ini.criarSeAusente();
    ini.arquivo().writeString("EXTRAII", "MON", "1");
    ini.arquivo().writeString("EXTRA", "AVISO_APAGAR", "0");
    return params;
}

// Logs ANA in as soon as the login window shows.
void entrarComoAna()
{
    quandoAparecer<qv::login::TForm_acesso>([](qv::login::TForm_acesso *f) {
        f->ComboBox1->setCurrentIndex(f->ComboBox1->findText("ANA"));
        f->MaskEdit2->setText("certa");
        f->IMG_ACESSO->click();
    });
}

// The run left one activity-log row, with the entry and the exit, closed today.
void esperarLogFechado(const qv::db::ConnectionParams &params)
{
    qv::db::Connection c(params);
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto rows = qv::db::selectRows(tr, "SELECT RASTREIO_MON, DATAOFF_MON FROM MONIT");
    ASSERT_EQ(rows.size(), 1);
    const QString log = rows[0]["RASTREIO_MON"].toString();
    EXPECT_TRUE(log.contains("  ENTROU NO PROGRAMA\r\n")) << log.toStdString();
    EXPECT_TRUE(log.endsWith("  SAIU DO PROGRAMA\r\n")) << log.toStdString();
    EXPECT_EQ(rows[0]["DATAOFF_MON"].toDate(), QDate::currentDate());
}

} // namespace

TEST(Programa, LogsInOpensTheMainWindowAndLeavesWithTheLogClosed)
{
    qv::datamodule::TestHome home;
    const qv::db::ConnectionParams params = programaComAna(home);
    ASSERT_FALSE(params.database.isEmpty());

    qv::ScriptedMessages msgs(false);
    QString status;
    entrarComoAna();
    quandoAparecer<qv::mainwindow::TForm1>([&](qv::mainwindow::TForm1 *w) {
        QTimer::singleShot(50, w, [w, &status] {
            for (QLabel *l : w->findChildren<QLabel *>())
                if (l->text().startsWith("Usuário: "))
                    status = l->text();
            w->close();
        });
    });
    const int rc = rodarPrograma();
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(status, "Usuário: ANA");

    esperarLogFechado(params);
}

// The program that the next test ends with a signal: logs in and prints PRONTO once the
// main window is up.
TEST(Programa, SignalledChild)
{
    if (qEnvironmentVariable("QV_TESTE_SINAL").isEmpty())
        GTEST_SKIP() << "run by EndsTheNormalWayOnASignal";
    qv::ScriptedMessages msgs(false);
    entrarComoAna();
    quandoAparecer<qv::mainwindow::TForm1>([](qv::mainwindow::TForm1 *) {
        std::fputs("PRONTO\n", stdout);
        std::fflush(stdout);
    });
    const int rc = rodarPrograma();
    std::printf("FIM %d\n", rc);
}

TEST(Programa, EndsTheNormalWayOnASignal)
{
    qv::datamodule::TestHome home;
    const qv::db::ConnectionParams params = programaComAna(home);
    ASSERT_FALSE(params.database.isEmpty());

    QProcess programa;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORVEL_HOME", home.path());
    env.insert("QV_TESTE_SINAL", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    programa.setProcessEnvironment(env);
    programa.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=Programa.SignalledChild"});
    QByteArray saida;
    QElapsedTimer relogio;
    relogio.start();
    while (!saida.contains("PRONTO") && programa.state() != QProcess::NotRunning && relogio.elapsed() < 60000) {
        programa.waitForReadyRead(100);
        saida += programa.readAllStandardOutput();
    }
    ASSERT_TRUE(saida.contains("PRONTO")) << saida.toStdString() << programa.readAllStandardError().toStdString();
    relogio.restart();
    ::kill(pid_t(programa.processId()), SIGTERM);
    const bool terminou = programa.waitForFinished(5000);
    if (!terminou) {
        programa.kill();
        programa.waitForFinished();
    }
    saida += programa.readAllStandardOutput();
    ASSERT_TRUE(terminou) << "still running 5 s after SIGTERM";
    EXPECT_LT(relogio.elapsed(), 5000);
    EXPECT_EQ(programa.exitCode(), 0);
    EXPECT_TRUE(saida.contains("FIM 0")) << saida.toStdString();

    esperarLogFechado(params);
}

#ifdef QV_COM_STOCK
namespace {
void tecla(QWidget *w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}
} // namespace

// "PRODUTOS" of the menu opens the product register for an operator with the right to it and
// refuses it otherwise; the register's keys work inside the running program.
TEST(Programa, MenuProdutosAbreOCadastroDeProdutos)
{
    qv::datamodule::TestHome home;
    const qv::db::ConnectionParams params = bancoDoPrograma(home);
    ASSERT_FALSE(params.database.isEmpty());
    {
        qv::db::Connection c(params);
        qv::datamodule::inserirOperador(c, "ANA", "certa", 1);
        c.exec("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR) values (1, 'DISTRIBUIDORA CENTRAL')");
        c.exec("insert into PRODUTOS (COD_PROD, NOME_PROD, CODFOR_PROD, CODCLASSE_PROD, CODSUBCLA_PROD, UND_PROD, "
               "ESTOQ_PROD, CUST_PROD, CUSTF_PROD, ML_PRAZO_PROD, PV_PRAZO_PROD, PV_VISTA_PROD) values "
               "(1, 'CAFÉ 500G', 1, 0, '0', 'UN', 8, 10, 10, 50, 15, 15)");
    }
    qv::config::ConfigIni ini;
    ini.criarSeAusente();
    ini.arquivo().writeString("EXTRA", "AVISO_APAGAR", "0");

    qv::ScriptedMessages msgs(false);
    entrarComoAna();
    QString primeiro, aposF4, recusaFechar, saldo;
    bool painelEscondido = false, abertoAposEsc = false, editandoAposF8 = false, fechou = false;
    QImage foto;
    quandoAparecer<qv::stock::products::TForm_produtos>([&](qv::stock::products::TForm_produtos *p) {
        primeiro = p->E_NOME->text();
        foto = p->grab().toImage();
        tecla(p, Qt::Key_F4);
        aposF4 = p->E_DATACAD->text();
        qv::Messages::clearShown();
        tecla(p, Qt::Key_Escape); // refused while editing
        recusaFechar = msgs.last();
        p->btn_cancelarClick();
        p->E_ESTOQUE->setFocus();
        tecla(p->E_ESTOQUE, Qt::Key_F9);
        saldo = p->LBL_SALDOATUAL->text();
        tecla(p->E_QUANTIDADE, Qt::Key_Escape); // hides the panel only
        painelEscondido = !p->PNL_AJUSTE->isVisible();
        abertoAposEsc = p->isVisible();
        tecla(p, Qt::Key_F8); // answered No: stays in editing
        editandoAposF8 = p->BTN_SALVAR->isEnabled();
        tecla(p, Qt::Key_F5); // saved as it stands
        tecla(p, Qt::Key_Escape);
        fechou = !p->isVisible();
    });
    QString recusa;
    quandoAparecer<qv::mainwindow::TForm1>([&](qv::mainwindow::TForm1 *w) {
        QTimer::singleShot(50, w, [w, &msgs, &recusa] {
            w->acao("PRODUTO1Click")->trigger();
            // without the right the register does not open
            w->estado().operador.PermAcCadProd = 0;
            qv::Messages::clearShown();
            w->acao("PRODUTO1Click")->trigger();
            recusa = msgs.last();
            w->close();
        });
    });
    const int rc = rodarPrograma();
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(primeiro, "CAFÉ 500G");
    EXPECT_EQ(aposF4, QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(recusaFechar, "Favor, antes de Fechar...Salve ou Cancele os dados editados antes de Fechar");
    EXPECT_EQ(saldo, "Saldo Atual......: 8");
    EXPECT_TRUE(painelEscondido);
    EXPECT_TRUE(abertoAposEsc);
    EXPECT_TRUE(editandoAposF8);
    EXPECT_TRUE(fechou);
    EXPECT_EQ(recusa, "O Acesso a Área de Produtos não está sendo permitido em seu Cadastro de operador!");
    EXPECT_FALSE(foto.isNull());
    foto.save(QDir::temp().filePath("app_tform_produtos.png"));
}
#endif

#ifdef QV_COM_CUSTOMERS
// The commands of the customer and employee registers open the real windows; the customer
// register is the same window at every opening; level 4 is refused by the menu.
TEST(Programa, CustomerAndEmployeeRegistersOpenFromTheirCommands)
{
    qv::datamodule::TestDataModule t;
    {
        qv::db::Transaction tr(t.dm.CONEX);
        qv::db::execute(tr, "INSERT INTO CLIENTES (COD_CLI, NOME_CLI, TIPO_CLI, ATIVO_CLI) VALUES (5, 'ANA', 'F', 'N')");
        tr.commit();
    }
    qv::operators::OperatorSession sessao = sessaoDeAna(t.dm.CONEX);
    registrarJanelas();
    qv::mainwindow::TForm1 w(t.dm, sessao, 0);
    qv::ScriptedMessages msgs(false);

    QStringList vistos;
    QList<QDialog *> instancias;
    const auto verCliente = [&] {
        quandoAparecer<qv::customers::TForm_cliente>([&](qv::customers::TForm_cliente *f) {
            vistos << f->windowTitle() + (f->Panel_INATIVOS->isVisible() ? " [INATIVOS]" : "") + " " +
                          f->DBEdit2->text();
            instancias << f;
            f->reject();
        });
    };
    verCliente();
    EXPECT_TRUE(w.executar("CLIENTE1Click"));
    verCliente();
    EXPECT_TRUE(w.executar("ConsultaClientesInativos1Click"));
    verCliente();
    EXPECT_TRUE(w.executar("CLIENTE1Click"));
    verCliente();
    EXPECT_TRUE(qv::mainwindow::RegistroJanelas::global().contem("TForm_cliente"));
    qv::mainwindow::ContextoJanela venda{"TForm_cliente", "CODCLI_GERALExit", t.dm, w.estado(), &w, {{"COD_CLI", 5}}};
    qv::mainwindow::RegistroJanelas::global().abrir(venda);
    // the toolbar's "Clientes" and F6
    verCliente();
    QAction *barra = w.findChild<QAction *>("img_clientes2");
    ASSERT_TRUE(barra);
    barra->trigger();
    verCliente();
    QAction *f6 = w.findChild<QAction *>("Tecla_F6");
    ASSERT_TRUE(f6);
    f6->trigger();
    const QString cadastro = "QUORVEL - CADASTRO DE CLIENTES ANA";
    EXPECT_EQ(vistos, QStringList({cadastro, "QUORVEL - CADASTRO DE CLIENTES [INATIVOS] ANA", cadastro, cadastro,
                                   cadastro, cadastro}));
    ASSERT_EQ(instancias.size(), 6);
    EXPECT_EQ(instancias[0], instancias[5]) << "one customer register for the run";

    bool funcionarios = false;
    quandoAparecer<qv::customers::TForm_funcionario>([&](qv::customers::TForm_funcionario *f) {
        funcionarios = f->windowTitle() == "QUORVEL - CONTROLE COMERCIAL";
        f->reject();
    });
    EXPECT_TRUE(w.executar("FUNCIONARIOS1Click"));
    EXPECT_TRUE(funcionarios);

#ifdef QV_COM_SALES
    // the sales reports' gross-profit panel, shown in the customer register
    QString lucro;
    quandoAparecer<qv::customers::TForm_cliente>([&](qv::customers::TForm_cliente *f) {
        lucro = f->windowTitle() + (f->Panel_lucro() && f->Panel_lucro()->isVisible() ? " [LUCRO]" : "");
        instancias << f;
        f->reject();
    });
    EXPECT_TRUE(w.executar("LucrosemVendas1Click"));
    EXPECT_EQ(lucro, "QUORVEL - Sistema Comercial [LUCRO]");
    EXPECT_EQ(instancias.last(), instancias.first());
    verCliente();
    EXPECT_TRUE(w.executar("CLIENTE1Click"));
    EXPECT_EQ(vistos.last(), cadastro);
#else
    // the gross-profit panel is the sales reports' own: not available without them
    EXPECT_TRUE(w.executar("LucrosemVendas1Click"));
    EXPECT_EQ(msgs.last(), qv::mainwindow::kModuloIndisponivel);
#endif

    sessao.NivelOperador = 4;
    EXPECT_FALSE(w.executar("CLIENTE1Click"));
    EXPECT_EQ(msgs.last(), "Seu nível de acesso ao sistema não permite executar essa operação!");
    EXPECT_FALSE(w.executar("FUNCIONARIOS1Click"));
}
#endif

#ifdef QV_COM_SALES
// "Resumo de vendas (F11)" and F11 open the sales summary for an operator with the
// summaries' right.
TEST(Programa, SalesSummaryOpensFromItsCommandAndF11)
{
    qv::datamodule::TestDataModule t;
    qv::operators::OperatorSession sessao = sessaoDeAna(t.dm.CONEX);
    sessao.PermAcesResVendComp = 1;
    registrarJanelas();
    qv::mainwindow::TForm1 w(t.dm, sessao, 0);
    qv::ScriptedMessages msgs(false);
    QStringList vistos;
    const auto verResumo = [&] {
        quandoAparecer<qv::sales::reports::TFORM_RESVENDA>([&](qv::sales::reports::TFORM_RESVENDA *f) {
            vistos << f->windowTitle();
            f->reject();
        });
    };
    verResumo();
    EXPECT_TRUE(w.executar("Resumodevendas1Click"));
    verResumo();
    QAction *f11 = w.findChild<QAction *>("Tecla_F11");
    ASSERT_TRUE(f11);
    f11->trigger();
    EXPECT_EQ(vistos, QStringList({"QUORVEL - RESUMO DE VENDAS", "QUORVEL - RESUMO DE VENDAS"}));
}
#endif

#ifdef QV_COM_MAINTENANCE
// "Importar dados" and "Exportar Dados" open their windows; "Ver dados Importados" reaches
// the register of each kind through the registry (a stand-in only where that window has not
// landed), the receivables and payables on their general tab.
TEST(Programa, ImportAndExportOpenTheirWindowsAndTheImportedDataReachTheirRegisters)
{
    qv::datamodule::TestHome home;
    const qv::db::ConnectionParams params = programaComAna(home);
    ASSERT_FALSE(params.database.isEmpty());
    qv::ScriptedMessages msgs(false);
    entrarComoAna();
    registrarJanelas();
    auto &registro = qv::mainwindow::RegistroJanelas::global();
    const QStringList alvos = {"TForm_fornecedor", "TForm_produtos", "TForm_cliente", "TForm_receber", "TForm_pagar"};
    QStringList substitutos, vistos;
    for (const QString &a : alvos)
        if (!registro.contem(a)) {
            substitutos << a;
            registro.registrar(a, [&vistos](qv::mainwindow::ContextoJanela &c) {
                vistos << c.janela + "|" + c.extras.value("tag").toString();
            });
        }
    // the real registers that open are closed as soon as they show
    QTimer fechador;
    QObject::connect(&fechador, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            const QString classe = QString::fromLatin1(w->metaObject()->className()).section("::", -1);
            if (w->isVisible() && alvos.contains(classe)) {
                vistos << classe + "|";
                w->close();
            }
        }
    });
    fechador.start(20);

    bool exportar = false;
    QStringList itens;
    quandoAparecer<qv::maintenance::dataexchange::TForm_importar>([&](qv::maintenance::dataexchange::TForm_importar *f) {
        for (int i = 0; i < f->ComboBox1->count(); ++i) {
            itens << f->ComboBox1->itemText(i);
            f->ComboBox1->setCurrentIndex(i);
            f->ComboBox1Select();
            f->BTN_IMPORTADOSClick();
        }
        f->close();
    });
    quandoAparecer<qv::maintenance::dataexchange::TForm_exportar>([&](qv::maintenance::dataexchange::TForm_exportar *f) {
        exportar = f->ComboBox1->count() == 7;
        f->close();
    });
    quandoAparecer<qv::mainwindow::TForm1>([&](qv::mainwindow::TForm1 *w) {
        QTimer::singleShot(50, w, [w] {
            w->acao("Importardados1Click")->trigger();
            w->acao("ExportarDados1Click")->trigger();
            w->close();
        });
    });
    const int rc = rodarPrograma();
    for (const QString &s : substitutos)
        registro.remover(s);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(itens.size(), 7);
    EXPECT_TRUE(exportar);
    for (const QString &a : alvos)
        EXPECT_TRUE(std::any_of(vistos.begin(), vistos.end(), [&](const QString &v) { return v.startsWith(a + "|"); }))
            << a.toStdString() << " " << vistos.join(", ").toStdString();
    for (const QString &s : substitutos)
        if (s == "TForm_receber" || s == "TForm_pagar")
            EXPECT_TRUE(vistos.contains(s + "|1")) << s.toStdString();
    EXPECT_FALSE(msgs.texts().contains(qv::mainwindow::kModuloIndisponivel));
    qv::db::Connection c(params);
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const QString log = qv::db::selectValue(tr, "SELECT RASTREIO_MON FROM MONIT").toString();
    for (const char *linha : {"ENTROU EM IMPORTAR DADOS", "SAIU DE IMPORTAR DADOS", "ENTROU EM EXPORTAR DADOS",
                              "SAIU DE EXPORTAR DADOS"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(linha))) << linha;
}
#endif

#ifdef QV_COM_CUSTOMERS
// "Check List", "Comissão Serviços" and "Marcas" open their windows on their own faces.
TEST(Programa, ServiceOrderRegistersOpenOnTheirFacesFromTheMenu)
{
    qv::datamodule::TestDataModule t;
    qv::operators::OperatorSession sessao = sessaoDeAna(t.dm.CONEX);
    registrarJanelas();
    qv::mainwindow::TForm1 w(t.dm, sessao, 0);
    qv::ScriptedMessages msgs(false);

    const auto visivel = [](const QWidget *x) { return x && x->isVisible(); };
    QString visto;
    quandoAparecer<qv::customers::servicereports::TForm_checklist>([&](auto *f) {
        visto = f->windowTitle() + (visivel(f->Panel_cad_checklist) && !visivel(f->Panel_ordem) ? " [CADASTRO]" : "");
        f->reject();
    });
    EXPECT_TRUE(w.executar("CheckList1Click"));
    EXPECT_EQ(visto, "QUORVEL - CADASTRO DE CHECK LIST PARA ORDEM DE SERVIÇO [CADASTRO]");

    for (const auto &[comando, marcas] : {std::pair{"ComissoServios1Click", false}, std::pair{"Marcas1Click", true}}) {
        SCOPED_TRACE(comando);
        bool aberta = false, faceDeMarcas = false;
        quandoAparecer<qv::customers::servicereports::TForm_comiss_sev>([&](auto *f) {
            aberta = true;
            faceDeMarcas = visivel(f->Panel_marcas) && !visivel(f->DBGrid2);
            f->reject();
        });
        EXPECT_TRUE(w.executar(comando));
        EXPECT_TRUE(aberta);
        EXPECT_EQ(faceDeMarcas, marcas);
    }
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.last().toStdString();
}
#endif
