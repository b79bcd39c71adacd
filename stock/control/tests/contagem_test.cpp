/*
 * Tests of stock counting against a real database, first through ContagemExclusiva alone and then
 * through the window. Each test creates its own Loja, adds products, lists them and then counts or
 * adjusts, because registrar and aplicar work on the list opened before. Results are checked by
 * reading the columns back from the database and by comparing the last message caught by
 * ScriptedMessages. Together they fix the return values: aplicar gives the number of adjusted
 * products, 0 when nothing was waiting and -1 when it was refused or failed.
 */
#include "fixture.h"

#include "qv/schema/upgrade.h"
#include "qv/settings/registry.h"
#include "qv/stock/control/contagemexclusiva.h"
#include "qv/stock/control/relatorios.h"
#include "qv/stock/control/tform_estoqueexclusivo.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <gtest/gtest.h>

using namespace qv::stock::control;
using ctltest::Loja;

namespace {

// Filter for the complete list; the other fields keep their defaults, and tests change the copy
// when they need an option as well.
FiltroContagem todos()
{
    FiltroContagem f;
    f.todos = true;
    return f;
}

} // namespace

TEST(Contagem, CountDifferenceAndRelativeApply)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    l.produto(1, "ARROZ 5KG", 10);
    l.produto(2, "FEIJAO 1KG", 4);
    ContagemExclusiva c(l.con());
    ASSERT_TRUE(c.listar(todos()));
    // stock 10 counted 8: -2; 3 sold meanwhile; applying gives 5 (7 - 2), not 8
    ASSERT_TRUE(c.registrar(1, "8", "ANA", 1));
    // 8 counted minus 10 in stock.
    EXPECT_DOUBLE_EQ(l.coluna(1, "DIFER_EXC").toDouble(), -2);
    EXPECT_EQ(l.coluna(1, "CONT_POR_EXC").toString(), "ANA");
    // a surplus, and a count typed with a comma; the row still shows 4 while the stock
    // stored is 4,5 by now: the difference is taken against what is stored
    l.con().exec("UPDATE PRODUTOS SET ESTOQ_PROD = 4.5 WHERE COD_PROD = 2");
    ASSERT_TRUE(c.registrar(2, "5,5", "ANA", 2));
    // 5,5 minus the stored 4,5 gives 1; using the 4 still shown in the row would have given 1,5.
    EXPECT_DOUBLE_EQ(l.coluna(2, "DIFER_EXC").toDouble(), 1);
    // Surpluses and shortages are summed apart and shortages keep their sign, so the balance is -2
    // + 1 = -1, or -14 + 7 = -7 in money at 7,00 a unit.
    const Totais t = c.calcular();
    EXPECT_EQ(t.faltaQt, qv::Decimal(-2));
    EXPECT_EQ(t.sobraQt, qv::Decimal(1));
    EXPECT_EQ(t.faltaValor, qv::Decimal(-14)); // -2 x 7,00
    EXPECT_EQ(t.sobraValor, qv::Decimal(7));
    EXPECT_EQ(t.saldoQt(), qv::Decimal(-1));
    EXPECT_EQ(t.saldoValor(), qv::Decimal(-7));
    // not a quantity: nothing written
    EXPECT_FALSE(c.registrar(2, "dez", "ANA", 2));
    EXPECT_EQ(msgs.last(), msgcontagem::ContagemInvalida);
    // The earlier count of 5,5 is still there, so a refused entry does not wipe the previous one.
    EXPECT_DOUBLE_EQ(l.coluna(2, "CONT_EXC").toDouble(), 5.5);

    // A sale after the count: the stock goes from 10 to 7 while the recorded difference stays at
    // -2.
    l.con().exec("UPDATE PRODUTOS SET ESTOQ_PROD = ESTOQ_PROD - 3 WHERE COD_PROD = 1");
    EXPECT_EQ(c.aplicar(ContagemExclusiva::Alcance::Produto, 1, {}), 1);
    EXPECT_EQ(msgs.last(), msgcontagem::AjusteFeito.arg(1));
    EXPECT_DOUBLE_EQ(l.estoque(1), 5);
    // Applying uses up the count. Were it kept, a second call would take the same difference off
    // the stock again.
    EXPECT_TRUE(l.coluna(1, "CONT_EXC").isNull());
    EXPECT_FALSE(l.coluna(2, "CONT_EXC").isNull()); // the other count waits
    // nothing left for product 1
    EXPECT_EQ(c.aplicar(ContagemExclusiva::Alcance::Produto, 1, {}), 0);
    EXPECT_EQ(msgs.last(), msgcontagem::NenhumAjustado);
    // an empty count clears the five columns
    ASSERT_TRUE(c.registrar(2, "", "ANA", 2));
    for (const char *col : {"CONT_EXC", "DIFER_EXC", "DATA_EXC", "HORA_EXC", "CONT_POR_EXC"})
        EXPECT_TRUE(l.coluna(2, col).isNull()) << col;
}

TEST(Contagem, ApplyByDateAllAndRefusals)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    l.produto(1, "A", 10);
    l.produto(2, "B", 10);
    l.produto(3, "C", 10);
    l.produto(4, "D GRADE", 10);
    l.con().exec("INSERT INTO GRADE (AUTOCOD_GD, CODPROD_GD, DESCRICAO_GD, QT_GD) VALUES (1, 4, 'P', 10)");
    ContagemExclusiva c(l.con());
    ASSERT_TRUE(c.listar(todos()));
    const QDate ontem = QDate::currentDate().addDays(-1);
    // Products 1 and 3 are given a count time of yesterday; products 2 and 4 leave that argument
    // out and are dated now.
    c.registrar(1, "12", "ANA", 1, nullptr, QDateTime(ontem, QTime(9, 0)));
    c.registrar(2, "7", "ANA", 2);
    c.registrar(3, "9", "ANA", 3, nullptr, QDateTime(ontem, QTime(10, 0)));
    c.registrar(4, "3", "ANA", 4);

    // only yesterday's counts
    EXPECT_EQ(c.aplicar(ContagemExclusiva::Alcance::Data, 0, ontem), 2);
    // Yesterday's differences are +2 for product 1 and -1 for product 3, giving 12 and 9. Product
    // 2 was counted today, so it keeps both its stock and its count.
    EXPECT_DOUBLE_EQ(l.estoque(1), 12);
    EXPECT_DOUBLE_EQ(l.estoque(3), 9);
    EXPECT_DOUBLE_EQ(l.estoque(2), 10);
    EXPECT_FALSE(l.coluna(2, "CONT_EXC").isNull());

    // a grid product is refused on its own and left out of "all"
    EXPECT_EQ(c.aplicar(ContagemExclusiva::Alcance::Produto, 4, {}), -1);
    EXPECT_EQ(msgs.last(), msgcontagem::Grade);
    // Products 2 and 4 are still waiting, but only product 2 is adjusted (10 - 3 = 7). Product 4
    // has a GRADE row, so it keeps its count and is mentioned in the message.
    EXPECT_EQ(c.aplicar(ContagemExclusiva::Alcance::Todos, 0, {}), 1);
    EXPECT_DOUBLE_EQ(l.estoque(2), 7);
    EXPECT_DOUBLE_EQ(l.estoque(4), 10);
    EXPECT_FALSE(l.coluna(4, "CONT_EXC").isNull());
    EXPECT_TRUE(msgs.last().contains("GRADE"));

    // the surplus list refuses applying and zeroing
    FiltroContagem sobra = todos();
    sobra.opcao = OpcaoLista::Sobra;
    ASSERT_TRUE(c.listar(sobra));
    // The class refuses by the filter of its current list, independently of the window's own check
    // on the radio buttons.
    EXPECT_EQ(c.aplicar(ContagemExclusiva::Alcance::Todos, 0, {}), -1);
    EXPECT_EQ(msgs.last(), msgcontagem::SomenteListarTodos);
}

TEST(Contagem, FailureAppliesNothingAndKeepsCounts)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    l.produto(1, "A", 10);
    l.produto(2, "B", 10);
    l.produto(3, "C", 10);
    ContagemExclusiva c(l.con());
    ASSERT_TRUE(c.listar(todos()));
    for (int i = 1; i <= 3; ++i)
        c.registrar(i, "4", "ANA", i);
    // Product 2 is the middle one of three, so an adjustment that went in code order without a
    // common transaction would leave product 1 already changed.
    l.recusarAtualizacao(2);
    EXPECT_EQ(c.aplicar(ContagemExclusiva::Alcance::Todos, 0, {}), -1);
    EXPECT_TRUE(msgs.last().startsWith(msgcontagem::FalhaAjuste));
    for (int i = 1; i <= 3; ++i) {
        // Each count would have taken 6 off the stock. Finding 10 everywhere shows that nothing
        // was kept, and the counts of 4 remain so the user can try again.
        EXPECT_DOUBLE_EQ(l.estoque(i), 10) << i;
        EXPECT_DOUBLE_EQ(l.coluna(i, "CONT_EXC").toDouble(), 4) << i;
    }
}

TEST(Contagem, ZeroingNegativeStock)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    l.produto(1, "A", -4);
    l.produto(2, "B", 0);
    l.produto(3, "C GRADE", -2);
    l.con().exec("INSERT INTO GRADE (AUTOCOD_GD, CODPROD_GD, DESCRICAO_GD, QT_GD) VALUES (1, 3, 'P', -2)");
    ContagemExclusiva c(l.con());
    ASSERT_TRUE(c.listar(todos()));
    c.registrar(1, "1", "ANA", 1);
    struct Caso { int cod; bool ok; QString msg; double depois; };
    // One negative product that is zeroed, one at exactly 0 that does not count as negative, and
    // one negative product with a grid, which is refused and keeps its -2.
    const Caso casos[] = {{1, true, {}, 0}, {2, false, msgcontagem::NaoNegativo, 0}, {3, false, msgcontagem::Grade, -2}};
    for (const Caso &k : casos) {
        msgs.shown();
        // Emptied before each case so that the message checks below speak only about this call.
        qv::Messages::clearShown();
        EXPECT_EQ(c.zerarNegativo(k.cod), k.ok) << k.cod;
        if (!k.msg.isEmpty())
            EXPECT_EQ(msgs.last(), k.msg) << k.cod;
        else
            EXPECT_TRUE(msgs.texts().isEmpty());
        EXPECT_DOUBLE_EQ(l.estoque(k.cod), k.depois) << k.cod;
    }
    // Zeroing also drops the waiting count. Its difference was 1 - (-4) = 5, and applying that to
    // the zeroed stock would give 5 although only 1 was counted.
    EXPECT_TRUE(l.coluna(1, "CONT_EXC").isNull());
}

TEST(Contagem, SearchModesLimitAndPositionMessage)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    // Odd codes get a stock of 5 and even codes 0; the last 10 products have a different supplier,
    // and the last 60 a different class. The row counts expected below follow from this layout.
    for (int i = 1; i <= 160; ++i)
        l.produto(i, QStringLiteral("ITEM %1").arg(i, 3, 10, QLatin1Char('0')), i % 2 ? 5 : 0, i <= 150 ? 1 : 1234567,
                  i <= 100 ? 1 : 2);
    ContagemExclusiva c(l.con());
    c.setLinhasPorPacote(100);
    ASSERT_TRUE(c.listar(todos()));
    // Only the first packet of 100 is loaded after listing; the other 60 rows come with
    // fetchAll().
    EXPECT_EQ(c.lista().recordCount(), 100);
    c.lista().fetchAll();
    EXPECT_EQ(c.lista().recordCount(), 160);
    // a count on row 150 with the limit 100: recorded, and the position message
    ASSERT_TRUE(c.registrar(150, "3", "ANA", 150));
    // The call still succeeds. The message only concerns the position, since row 150 lies beyond
    // the 100 rows of a packet.
    EXPECT_EQ(msgs.last(), msgcontagem::ForaDoLimite);
    EXPECT_DOUBLE_EQ(l.coluna(150, "CONT_EXC").toDouble(), 3);
    // Without a limit, recordCount() gives the full number of matches, which the cases below
    // depend on.
    c.setLinhasPorPacote(-1);

    struct Caso { CampoBusca campo; OpcaoLista opcao; const char *texto; bool estoque; int linhas; };
    // "ITEM 01" matches 010 to 019, ten rows of which the five odd ones have stock. Code "15"
    // means that product alone in the full list, but a prefix in the surplus list, where 150 is
    // found by its difference of 3 - 0 = 3.
    const Caso casos[] = {
        {CampoBusca::Nome, OpcaoLista::Todos, "item 01", false, 10},     // upper-cased, begins with
        {CampoBusca::Nome, OpcaoLista::Todos, "ITEM 01", true, 5},       // with stock only
        {CampoBusca::Codigo, OpcaoLista::Todos, "15", false, 1},         // code: equal
        {CampoBusca::Fornecedor, OpcaoLista::Todos, "ATACADO", false, 10},
        {CampoBusca::Classe, OpcaoLista::Todos, "LIMP", false, 60},
        {CampoBusca::Nome, OpcaoLista::Sobra, "ITEM", false, 1},         // 150 counted 3 against 0
        {CampoBusca::Nome, OpcaoLista::Falta, "ITEM", false, 0},
        {CampoBusca::Codigo, OpcaoLista::Sobra, "15", false, 1},         // code begins with, with surplus
        {CampoBusca::Codigo, OpcaoLista::Sobra, "2", false, 0},
    };
    for (const Caso &k : casos) {
        FiltroContagem f;
        f.campo = k.campo;
        f.opcao = k.opcao;
        f.texto = QString::fromLatin1(k.texto);
        f.somenteComEstoque = k.estoque;
        ASSERT_TRUE(c.listar(f)) << k.texto;
        EXPECT_EQ(c.lista().recordCount(), k.linhas) << k.texto << int(k.opcao);
    }
    // a code that is not a number is refused and the list stays
    FiltroContagem f;
    f.campo = CampoBusca::Codigo;
    f.texto = "1A";
    EXPECT_FALSE(c.listar(f));
    EXPECT_EQ(msgs.last(), msgcontagem::CodigoInvalido);
    // a product without supplier row is listed with an empty supplier
    l.produto(200, "SEM FORNECEDOR", 1, 999);
    f.campo = CampoBusca::Nome;
    f.texto = "SEM";
    ASSERT_TRUE(c.listar(f));
    ASSERT_EQ(c.lista().recordCount(), 1);
    // The supplier code 999 has no matching row. The product must still be listed, which a plain
    // inner join to the suppliers would prevent.
    EXPECT_TRUE(c.lista().value("NOME_FOR").toString().isEmpty());
}

TEST(Contagem, SettingsColumnsAndOperatorName)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    // defaults written when missing, and read back
    ConfigContagem cfg = ConfigContagem::ler();
    auto k = qv::Registry::user("SOFTWARE\\Control Panel\\QUORV");
    EXPECT_EQ(k.readString("Exc_Lim_Itens"), "300");
    // The fallback given here differs from the expected value, so a setting that was never written
    // would show up as -1. The check of Exc_RecalAtivo below works the same way with true.
    EXPECT_EQ(k.readInteger("Exc_ModoEdicao", -1), 1);
    EXPECT_TRUE(k.valueExists("Exc_RecalAtivo"));
    EXPECT_FALSE(k.readBool("Exc_RecalAtivo", true));
    EXPECT_EQ(cfg.linhasPorPacote(), 300);
    cfg.limite = "ILIMITADO";
    cfg.modoEdicao = 0;
    cfg.recalcular = true;
    cfg.gravar();
    // Read into a new object, so the values must come from the registry and not from cfg.
    const ConfigContagem lido = ConfigContagem::ler();
    EXPECT_EQ(lido.limite, "ILIMITADO");
    EXPECT_EQ(lido.linhasPorPacote(), -1);
    EXPECT_EQ(lido.modoEdicao, 0);
    EXPECT_TRUE(lido.recalcular);

    // new databases have the columns; a database without them gets them once
    EXPECT_FALSE(ContagemExclusiva::garantirColunas(l.con()));
    // ...and the index that finds the counted products
    EXPECT_EQ(l.valor("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'PRODUTOS_CONT_EXC'").toInt(), 1);
    // Firebird does not drop a column that an index still uses, so the index has to go first.
    l.con().exec("DROP INDEX PRODUTOS_CONT_EXC");
    l.con().exec("ALTER TABLE PRODUTOS DROP CONT_EXC, DROP DIFER_EXC, DROP DATA_EXC, DROP HORA_EXC, DROP CONT_POR_EXC");
    EXPECT_TRUE(ContagemExclusiva::garantirColunas(l.con()));
    EXPECT_EQ(l.valor("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'PRODUTOS_CONT_EXC'").toInt(), 1);
    // False on the second run: the columns are there and nothing had to be added.
    EXPECT_FALSE(ContagemExclusiva::garantirColunas(l.con()));
    EXPECT_TRUE(msgs.texts().isEmpty());
    // columns that cannot be added: the failure is told and the window goes on
    {
        l.con().exec("DROP INDEX PRODUTOS_CONT_EXC");
        l.con().exec("ALTER TABLE PRODUTOS DROP CONT_EXC");
        qv::db::Connection outra(l.t.db.params());
        // A second connection leaves an uncommitted insert on PRODUTOS, which keeps the table in
        // use while the first connection tries to alter it.
        qv::db::Transaction tr(outra);
        qv::db::execute(tr, "INSERT INTO PRODUTOS (COD_PROD, NOME_PROD) VALUES (99, 'EM USO')");
        // A failure also returns false, like columns that already exist, so only the message tells
        // the two apart.
        EXPECT_FALSE(ContagemExclusiva::garantirColunas(l.con()));
        ASSERT_FALSE(msgs.texts().isEmpty());
        EXPECT_TRUE(msgs.last().startsWith(msgcontagem::FalhaCampos)) << msgs.last().toStdString();
        // Releases PRODUTOS; the ALTER TABLE statements that follow could not go through while the
        // insert was pending.
        tr.rollback();
    }
    qv::Messages::clearShown();
    l.con().exec("ALTER TABLE PRODUTOS DROP DIFER_EXC, DROP DATA_EXC, DROP HORA_EXC, DROP CONT_POR_EXC");
    l.con().exec("ALTER TABLE PRODUTOS ADD CONT_EXC DOUBLE PRECISION, ADD DIFER_EXC DOUBLE PRECISION, ADD DATA_EXC DATE, "
                 "ADD HORA_EXC TIME, ADD CONT_POR_EXC VARCHAR(30)");
    // The columns were added by hand just above, so there is nothing to add and the result is
    // false.
    EXPECT_FALSE(ContagemExclusiva::garantirColunas(l.con()));
    // a database whose count took the 20-character operator column is widened at start
    l.con().exec("ALTER TABLE PRODUTOS DROP CONT_POR_EXC");
    l.con().exec("ALTER TABLE PRODUTOS ADD CONT_POR_EXC VARCHAR(20)");
    ASSERT_TRUE(qv::schema::atualizarBanco(l.con()).ok);
    // The length of a column is kept with its field source in the Firebird system tables, hence
    // the join. RDB$CHARACTER_LENGTH counts characters, not bytes.
    EXPECT_EQ(l.valor("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                      "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = 'PRODUTOS' AND "
                      "RF.RDB$FIELD_NAME = 'CONT_POR_EXC'").toInt(), 30);

    // a 30-character operator name is stored whole
    l.produto(1, "A", 1);
    ContagemExclusiva c(l.con());
    ASSERT_TRUE(c.listar(todos()));
    const QString nome = QStringLiteral("MARIA DA CONCEIÇÃO DOS SANTOS");
    // Guards the test data itself: 29 characters plus the added X fill the 30-character column
    // exactly, and the accented letters would show a limit counted in bytes.
    ASSERT_EQ(nome.size(), 29);
    const QString nome30 = nome + QLatin1Char('X');
    ASSERT_TRUE(c.registrar(1, "2", nome30, 1));
    EXPECT_EQ(l.coluna(1, "CONT_POR_EXC").toString(), nome30);
}

TEST(Contagem, WindowCountsInBothModesAndPrints)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    l.produto(1, "ARROZ", 10);
    l.produto(2, "FEIJAO", 3);
    ContextoControle ctx;
    ctx.operador = "ANA";
    // Declared before the window so that it outlives it, because the print callback stores the
    // report here by reference.
    std::unique_ptr<qv::report::Report> impresso;
    QString titulo;
    ctx.abrirImpressao = [&](std::unique_ptr<qv::report::Report> r, const QString &t) {
        impresso = std::move(r);
        titulo = t;
    };
    TForm_EstoqueExclusivo w(l.con(), ctx);
    w.show();
    EXPECT_EQ(w.windowTitle(), "QUORVEL - ESTOQUE");
    EXPECT_EQ(w.CB_LIMITE->currentText(), "300");
    EXPECT_EQ(w.CB_MODO->currentIndex(), 1);
    // typing searches by name
    w.Edit_pesq->setText("arr");
    // setText alone has searched, through textChanged; the lower-case "arr" finds ARROZ because
    // names are compared in upper case.
    ASSERT_EQ(w.contagem().lista().recordCount(), 1);
    // Mode II: the cell
    auto *m = w.DBGrid1->model();
    ASSERT_TRUE(m->flags(m->index(0, 4)) & Qt::ItemIsEditable);
    ASSERT_TRUE(m->setData(m->index(0, 4), "7", Qt::EditRole));
    // setData only queues the recording on a zero timer, so the events must run before the
    // database is checked.
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(l.coluna(1, "DIFER_EXC").toDouble(), -3);
    // code mode searches on Enter only
    w.RB_CODIGO->setChecked(true);
    w.Edit_pesq->setText("2");
    // Still on ARROZ: in code mode the new text has not searched yet.
    EXPECT_EQ(w.contagem().lista().value("COD_PROD").toInt(), 1);
    QTest::keyClick(w.Edit_pesq, Qt::Key_Return);
    EXPECT_EQ(w.contagem().lista().value("COD_PROD").toInt(), 2);
    // Mode I: the cell is read-only, the warning shows
    w.CB_MODO->setCurrentIndex(0);
    EXPECT_FALSE(m->flags(m->index(0, 4)) & Qt::ItemIsEditable);
    EXPECT_EQ(w.LBL_MODO->text(), msgcontagem::ModoI);
    w.pesquisarTodos();
    EXPECT_EQ(w.contagem().lista().recordCount(), 2);
    // a column title orders the list by that column
    w.contagem().lista().last();
    // The signal is sent directly in place of a mouse click on the header; section 3 is
    // ESTOQ_PROD.
    emit w.DBGrid1->horizontalHeader()->sectionClicked(3); // "QTDE"
    EXPECT_EQ(w.contagem().lista().recNo(), 1);
    // FEIJAO has 3 in stock and ARROZ 10, so product 2 comes first.
    EXPECT_EQ(w.contagem().lista().value("COD_PROD").toInt(), 2);
    emit w.DBGrid1->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(w.contagem().lista().value("NOME_PROD").toString(), "ARROZ");
    // Mode I: F1 in the list opens the count panel; Enter records
    w.contagem().lista().locate("COD_PROD", 2);
    // The panel's exec() blocks inside the keyClick on F1 further down. The typing is therefore
    // queued beforehand and runs in the panel's own event loop.
    QTimer::singleShot(0, [] {
        if (auto *campo = QApplication::activeModalWidget()->findChild<QLineEdit *>("ED_CONTAGEM")) {
            QTest::keyClicks(campo, "4x,5");
            QTest::keyClick(campo, Qt::Key_Return);
        }
    });
    QTest::keyClick(w.DBGrid1, Qt::Key_F1);
    EXPECT_DOUBLE_EQ(l.coluna(2, "CONT_EXC").toDouble(), 4.5); // the letter never reached the field
    // 4,5 counted minus 3 in stock.
    EXPECT_DOUBLE_EQ(l.coluna(2, "DIFER_EXC").toDouble(), 1.5);
    w.contagem().lista().locate("COD_PROD", 2);
    // Removes the count of product 2 behind the window's back, leaving ARROZ as the only
    // difference: -3 units, or -21,00 at 7,00 each. The list must be read again before the totals
    // can show it.
    l.con().exec("UPDATE PRODUTOS SET CONT_EXC = NULL, DIFER_EXC = NULL WHERE COD_PROD = 2");
    w.contagem().atualizar();
    w.calcular();
    EXPECT_EQ(w.LBL_FALTA_QT->text(), "-3");
    EXPECT_EQ(w.LBL_FALTA_VL->text(), "-R$ 21,00");
    w.imprimirListados();
    ASSERT_TRUE(impresso);
    EXPECT_EQ(titulo.toStdString(), "RELATÓRIO DE POSIÇÃO DE CONTAGEM DO ESTOQUE");
    EXPECT_GE(impresso->render().pageCount(), 1);
    w.imprimirBalanco();
    ASSERT_TRUE(impresso);
    EXPECT_GE(impresso->render().pageCount(), 1);
    // the settings are written back when the window closes
    w.CB_LIMITE->setCurrentText("ILIMITADO");
    // close() goes through closeEvent(), which is where the settings are written.
    w.close();
    EXPECT_EQ(ConfigContagem::ler().limite, "ILIMITADO");
    EXPECT_EQ(ConfigContagem::ler().modoEdicao, 0);
}
