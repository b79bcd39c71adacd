// TForm_eliminar offscreen on a real database: the deletion's questions and texts, and the
// employee picker as its four callers open it through the registry.
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/tablemodel.h"
#include "qv/db/transaction.h"
#include "qv/maintenance/movements/tform_eliminar.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/tform1.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv::maintenance::movements;

namespace {

qint64 contar(qv::db::Connection &c, const QString &sql)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectValue(tr, sql).toLongLong();
}

void grab(QWidget &w, const QString &nome)
{
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    w.grab().save(QStringLiteral(QV_GRAB_DIR "/") + nome + QStringLiteral(".png"));
}

void funcionarios(qv::db::Connection &c)
{
    int cod = 1;
    for (const char *nome : {"MARIA JOSÉ", "JOSÉ", "JOANA", "PEDRO"})
        c.exec("INSERT INTO FUNCIONARIO (AUTCOD_VDD, NOME_VDD, CARGO_VDD, CIDADE_VDD) VALUES (:C, :N, 'Vendedor', 'LINS')",
             {{"C", cod++}, {"N", QString::fromUtf8(nome)}});
}

QStringList nomes(TForm_eliminar &w)
{
    QStringList r;
    for (int i = 0; i < w.ordenacao()->rowCount(); ++i)
        r << w.ordenacao()->index(i, 1).data().toString();
    return r;
}

} // namespace

TEST(TForm_eliminar, DeletionAsksTwiceAndReports)
{
    qv::datamodule::TestDataModule t;
    auto &c = t.dm.CONEX;
    for (int i = 0; i < 152; ++i)
        c.exec("INSERT INTO MONIT (CODUSU_MON, DATALOG_MON) VALUES (1, '2024-01-10')");
    c.exec("INSERT INTO MONIT (CODUSU_MON, DATALOG_MON) VALUES (1, '2024-02-10')");
    TForm_eliminar w(c, {});
    w.show();
    EXPECT_EQ(w.windowTitle(), "QUORVEL - Eliminar Movimento");
    EXPECT_EQ(w.width(), 435);
    grab(w, "eliminar");
    w.DateEdit1->setDate(QDate(2024, 1, 1));
    w.DateEdit2->setDate(QDate(2024, 1, 31));

    // no kind chosen: nothing at all
    {
        qv::ScriptedMessages m(true);
        EXPECT_FALSE(w.Button1Click());
        EXPECT_TRUE(m.texts().isEmpty());
    }
    w.ComboBox1->setCurrentIndex(10);
    struct Caso { std::vector<bool> respostas; const char *ultima; qint64 restam; };
    const Caso casos[] = {
        {{false}, "Processo cancelado!", 153},
        {{true, false}, "Processo cancelado! NADA FOI ELIMINADO.", 153},
        {{true, true}, "152 Registros foram Eliminados com Sucesso!", 1},
        {{true, true}, "0 Registros foram Eliminados com Sucesso!", 1},
    };
    for (const Caso &k : casos) {
        size_t i = 0;
        QStringList perguntas;
        qv::ScriptedMessages m([&](const qv::MessageRecord &r) {
            if (!r.question)
                return qv::MsgAnswer::Ok;
            perguntas << r.text;
            EXPECT_TRUE(r.defaultNo);
            return i < k.respostas.size() && k.respostas[i++] ? qv::MsgAnswer::Yes : qv::MsgAnswer::No;
        });
        w.Button1Click();
        EXPECT_EQ(m.last(), QString::fromUtf8(k.ultima));
        EXPECT_EQ(contar(c, "SELECT COUNT(*) FROM MONIT"), k.restam);
        if (perguntas.size() == 2)
            EXPECT_EQ(perguntas[1], QString::fromUtf8("Tem certeza que deseja eliminar esse tipo de movimento:\r\r"
                                                      "Monitoramento dos Operadores\rPeríodo: 01/01/2024 À 31/01/2024"));
    }
    EXPECT_TRUE(w.isVisible()) << "the window stays open for a further deletion";

    // a failure inside the deletion
    c.exec("CREATE EXCEPTION E_TESTE 'recusado'");
    c.exec("CREATE TRIGGER MONIT_BD FOR MONIT BEFORE DELETE AS BEGIN EXCEPTION E_TESTE; END");
    w.DateEdit2->setDate(QDate(2024, 12, 31));
    qv::ScriptedMessages m(true);
    EXPECT_FALSE(w.Button1Click());
    EXPECT_EQ(m.last(), "Houve falha nesta tentativa de Elminação. Processo Cancelado!");
    EXPECT_EQ(contar(c, "SELECT COUNT(*) FROM MONIT"), 1);
}

TEST(TForm_eliminar, PickerFiltersSortsAndDeliversOnce)
{
    qv::datamodule::TestDataModule t;
    auto &c = t.dm.CONEX;
    funcionarios(c);
    qv::ScriptedMessages msgs;
    struct Caso { const char *modo; const char *titulo; const char *coluna; };
    const Caso casos[] = {
        {"FORM_VENDAS", "QUORVEL - Pesquisa Vendedores", "VENDEDOR"},
        {"FORM_VENDAR", "QUORVEL - Pesquisa Vendedores", "VENDEDOR"},
        {"FORM_FUNCIONARIO", "QUORVEL - Pesquisa Funcionários", "FUNCIONÁRIO"},
        {"FORM_PAGTO_FUNCIONARIO", "QUORVEL - Pesquisa Funcionário", "VENDEDOR"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.modo);
        std::vector<std::pair<int, QString>> entregues;
        ContextoEliminar ctx;
        ctx.modo = QString::fromLatin1(k.modo);
        ctx.aoEscolher = [&](int cod, const QString &nome) { entregues.emplace_back(cod, nome); };
        TForm_eliminar w(c, ctx);
        w.show();
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8(k.titulo));
        EXPECT_EQ(w.ordenacao()->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8(k.coluna));
        EXPECT_EQ(w.size(), QSize(712, 345));
        EXPECT_TRUE(w.Edit1->hasFocus() || !QApplication::focusWidget());
        if (ctx.modo == QLatin1String("FORM_VENDAS"))
            grab(w, "pesquisa_vendedor");

        // an empty list delivers nothing
        QTest::keyClick(w.DBGrid1, Qt::Key_Return);
        EXPECT_TRUE(entregues.empty());
        QTest::keyClicks(w.Edit1, "jo");
        EXPECT_EQ(w.Edit1->text(), "JO");
        EXPECT_EQ(nomes(w), QStringList({"JOANA", "JOSÉ"}));
        w.Edit1->setText("  ");
        EXPECT_FALSE(w.CDS_PESQVEND.isOpen());
        EXPECT_EQ(w.ordenacao()->rowCount(), 0);
        w.Button2Click();
        EXPECT_EQ(nomes(w), QStringList({"MARIA JOSÉ", "JOSÉ", "JOANA", "PEDRO"}));
        // a title click sorts by that column
        w.DBGrid1->horizontalHeader()->sectionClicked(1);
        EXPECT_EQ(nomes(w), QStringList({"JOANA", "JOSÉ", "MARIA JOSÉ", "PEDRO"}));
        // the row the operator sees is the one delivered, once
        w.DBGrid1->setCurrentIndex(w.ordenacao()->index(2, 0));
        QTest::keyClick(w.DBGrid1, Qt::Key_Return);
        QTest::keyClick(w.DBGrid1, Qt::Key_Return);
        ASSERT_EQ(entregues.size(), 1u);
        EXPECT_EQ(entregues[0], std::make_pair(1, QStringLiteral("MARIA JOSÉ")));
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
}

// Through the registry as the callers open it: the caller's key in TForm1.ModoPesquisa, the
// callback from extras; "NOVO" closes the picker and runs the menu's employee command.
TEST(TForm_eliminar, RegistryRolesAndNewEmployeeThroughTheMenu)
{
    qv::datamodule::TestDataModule t;
    funcionarios(t.dm.CONEX);
    qv::ScriptedMessages msgs;
    qv::operators::OperatorSession sessao;
    sessao.CodOperador = qv::datamodule::inserirOperador(t.dm.CONEX, "ANA", "1234", 2);
    sessao.NomeOperador = "ANA";
    sessao.NivelOperador = 2;
    qv::mainwindow::RegistroJanelas registro;
    registrarJanelasEliminar(registro);
    QStringList abertas;
    registro.registrar("TForm_funcionario", [&](qv::mainwindow::ContextoJanela &c) { abertas << c.comando; });
    qv::mainwindow::TForm1 principal(t.dm, sessao, 0, &registro);
    qv::mainwindow::EstadoForm1 &estado = principal.estado();

    // the deletion role: 435 wide
    QSize tamanho;
    QTimer::singleShot(0, [&] {
        if (QWidget *d = QApplication::activeModalWidget()) {
            tamanho = d->size();
            d->close();
        }
    });
    qv::mainwindow::ContextoJanela del{"TForm_eliminar", "EliminarMovimento1Click", t.dm, estado, &principal, {}};
    EXPECT_TRUE(registro.abrir(del));
    EXPECT_EQ(tamanho.width(), 435);

    // the picker: Enter on a typed name reaches the caller
    std::pair<int, QString> escolhido;
    QVariantMap extras{{"aoEscolher", QVariant::fromValue(qv::mainwindow::EscolhaFuncionario(
                                          [&](int cod, const QString &n) { escolhido = {cod, n}; }))}};
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TForm_eliminar *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        QTest::keyClicks(d->Edit1, "PED");
        QTest::keyClick(d->Edit1, Qt::Key_Down);
        QTest::keyClick(d->DBGrid1, Qt::Key_Return);
    });
    qv::mainwindow::ContextoJanela pick{"TForm_eliminar", "FORM_PAGTO_FUNCIONARIO", t.dm, estado, &principal, extras};
    EXPECT_TRUE(registro.abrir(pick));
    EXPECT_EQ(estado.ModoPesquisa, "FORM_PAGTO_FUNCIONARIO");
    EXPECT_EQ(escolhido, std::make_pair(4, QStringLiteral("PEDRO")));

    // "NOVO": the picker closes and the menu command opens the register (level 2 may)
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TForm_eliminar *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        d->Button3->click();
    });
    qv::mainwindow::ContextoJanela novo{"TForm_eliminar", "FORM_VENDAS", t.dm, estado, &principal, extras};
    EXPECT_TRUE(registro.abrir(novo));
    EXPECT_EQ(abertas, QStringList({"FUNCIONARIOS1Click"}));
    EXPECT_EQ(escolhido.first, 4) << "NOVO delivers nothing";
    // a level-3 operator is refused by the menu's level test
    sessao.NivelOperador = 3;
    QTimer::singleShot(0, [&] {
        if (auto *d = qobject_cast<TForm_eliminar *>(QApplication::activeModalWidget()))
            d->Button3->click();
    });
    EXPECT_TRUE(registro.abrir(novo));
    EXPECT_EQ(abertas.size(), 1);
    EXPECT_FALSE(msgs.texts().isEmpty());
}
