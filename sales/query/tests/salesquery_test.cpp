// The sales query on a real database: each search field (code and order number begin
// with the digits, a date, a name typed in lower case without accents, a walk-in name),
// "Mostrar Todos", and the window offscreen handing the chosen sale to its caller.
#include "qv/datamodule/testing.h"
#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/navegador.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/format.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"
#include "qv/sales/query/salesquery.h"
#include "qv/sales/query/tform_consultavendas.h"

#include <QApplication>
#include <algorithm>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv::sales::query;

namespace {

const QDate kDia(2025, 3, 14);

struct Loja
{
    Loja()
    {
        cliente(12, "JOSÉ DA SILVA");
        cliente(120, "JOÃO PEREIRA");
        cliente(7, "MARIA JOSEFA");
        cliente(1234, "joana minúscula");
        venda(1, 12, 100, kDia, 12, nullptr);
        venda(2, 120, 1200, kDia.addDays(1), 120, nullptr);
        venda(3, 7, 12, kDia, 7, nullptr);
        venda(4, 71, 5, kDia, 0, "ÂNGELA AVULSA");
        venda(5, 12, 77, kDia, 12, nullptr, "Serviços");
        venda(6, 1234, 120, kDia.addDays(2), 1234, nullptr);
        venda(7, 3, 3, kDia, 0, "angelo de souza");
    }
    void cliente(int cod, const char *nome)
    {
        con().exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI) VALUES (:C, :N)"),
                   {{"C", cod}, {"N", QString::fromUtf8(nome)}});
    }
    void venda(int id, int cli, int ped, const QDate &d, int codcli, const char *avulso, const char *tipo = "Produtos")
    {
        (void)cli;
        con().exec(QStringLiteral("INSERT INTO VENDAS (AUTOCOD_VEN, N_PED_VEN, DATA_VEN, CODCLI_VEN, CLIENTE_AVULSO_VEN, "
                                  "TIPO_VEN, VLR_TOTAL_VEN, MEIO_PAGTO_VEN) VALUES (:A, :P, :D, :C, :AV, :T, 10, 'Dinheiro')"),
                   {{"A", id}, {"P", ped}, {"D", d}, {"C", codcli ? QVariant(codcli) : QVariant(0)},
                    {"AV", avulso ? QVariant(QString::fromUtf8(avulso)) : QVariant()}, {"T", QString::fromUtf8(tipo)}});
    }
    qv::db::Connection &con() { return t.dm.CONEX; }
    qv::datamodule::TestDataModule t;
};

QList<int> vendas(const qv::db::ClientDataset &ds)
{
    QList<int> l;
    if (!ds.isOpen())
        return l;
    for (int r = 0; r < ds.recordCount(); ++r)
        l << ds.valueAt(r, ds.fieldIndex(QStringLiteral("AUTOCOD_VEN"))).toInt();
    return l;
}

} // namespace

TEST(ConsultaVendas, CamposDePesquisa)
{
    Loja l;
    using C = CampoConsulta;
    struct Caso { C campo; const char *texto; QDate data; QList<int> esperado; };
    const std::vector<Caso> casos{
        {C::CodigoCliente, "12", {}, {1, 2, 6}},       // 12, 120, 1234; not 5 (services)
        {C::CodigoCliente, "120", {}, {2}},
        {C::CodigoCliente, " 7 ", {}, {3}},
        {C::CodigoCliente, "0", {}, {4, 7}},
        {C::CodigoCliente, "1A", {}, {}},
        {C::Pedido, "12", {}, {2, 3, 6}},               // 1200, 12, 120
        {C::Pedido, "100", {}, {1}},
        {C::DataVenda, "", kDia, {1, 3, 4, 7}},
        {C::NomeCliente, "jos", {}, {1}},               // JOSÉ; "JOSEFA" is MARIA's surname
        {C::NomeCliente, "joao", {}, {2}},              // JOÃO typed without the accent
        {C::NomeCliente, "JOANA", {}, {6}},             // a name stored in lower case too
        {C::NomeCliente, "' OR 1=1 --", {}, {}},
        {C::NomeAvulso, "ang", {}, {4, 7}},
        {C::NomeAvulso, "ÂNGELA", {}, {4}},
    };
    for (const Caso &c : casos) {
        qv::db::ClientDataset ds;
        ASSERT_TRUE(consultarVendas(ds, l.con(), c.campo, QString::fromUtf8(c.texto), c.data)) << c.texto;
        EXPECT_EQ(vendas(ds), c.esperado) << int(c.campo) << " " << c.texto;
        if (!ds.isEmpty())
            EXPECT_EQ(ds.recNo(), ds.recordCount()) << "the last row is current";
        // read a sale at a time, newest first: the same sales, from either end and between
        const auto aoContrario = [](QList<int> v) {
            std::reverse(v.begin(), v.end());
            return v;
        };
        qv::db::ClientDataset pacotes;
        ASSERT_TRUE(consultarVendas(pacotes, l.con(), c.campo, QString::fromUtf8(c.texto), c.data, 1));
        EXPECT_EQ(pacotes.recordCount(), std::min<int>(1, int(c.esperado.size())));
        pacotes.fetchMore();
        pacotes.last(); // the oldest at once, the sales between read above it
        if (!c.esperado.isEmpty())
            EXPECT_EQ(pacotes.value(QStringLiteral("AUTOCOD_VEN")).toInt(), c.esperado.first()) << c.texto;
        pacotes.fetchAll();
        EXPECT_EQ(aoContrario(vendas(pacotes)), c.esperado) << int(c.campo) << " " << c.texto;
        pacotes.first();
        pacotes.fetchAll();
        EXPECT_EQ(aoContrario(vendas(pacotes)), c.esperado) << int(c.campo) << " " << c.texto;
    }
    // an empty text closes the list
    qv::db::ClientDataset ds;
    EXPECT_FALSE(consultarVendas(ds, l.con(), C::NomeCliente, QStringLiteral("  ")));
    EXPECT_FALSE(ds.isOpen());
    // every product sale, the last current; the walk-in name before the register's
    mostrarTodas(ds, l.con());
    EXPECT_EQ(vendas(ds), (QList<int>{1, 2, 3, 4, 6, 7}));
    EXPECT_EQ(ds.recNo(), 6);
    ASSERT_TRUE(ds.locate(QStringLiteral("AUTOCOD_VEN"), 4));
    EXPECT_EQ(ds.value(QStringLiteral("NOMECLI_VEN")).toString(), QStringLiteral("ÂNGELA AVULSA"));
    // the ranges a begins-with reads
    const auto r = comecaCom(QStringLiteral("X"), QStringLiteral("2147483647"), QStringLiteral("N"));
    EXPECT_EQ(r.sql, QStringLiteral("(X BETWEEN :N0 AND :N1)"));
    EXPECT_TRUE(comecaCom(QStringLiteral("X"), QStringLiteral("99999999999"), QStringLiteral("N")).sql.isEmpty());
}

TEST(ConsultaVendas, JanelaEntregaAVendaEscolhida)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    QList<int> escolhidas;
    TForm_consultavendas w(l.con(), QStringLiteral("VENDA_BALCAO"), [&](int v) { escolhidas << v; });
    EXPECT_EQ(w.windowTitle(), kCaptionConsultaVendas);
    w.show();
    EXPECT_FALSE(w.lista().isOpen());
    // typing a name and Enter searches; Enter in the list hands the current sale over
    w.Edit1->setFocus();
    w.ComboBox1->setCurrentIndex(int(CampoConsulta::NomeCliente));
    w.Edit1->setText(QStringLiteral("joão"));
    QTest::keyClick(w.Edit1, Qt::Key_Return);
    EXPECT_EQ(vendas(w.lista()), QList<int>{2});
    QTest::keyClick(w.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(escolhidas, QList<int>{2});
    EXPECT_EQ(w.result(), int(QDialog::Accepted));

    // the date field replaces the text field
    TForm_consultavendas w2(l.con(), QStringLiteral("VENDA_BALCAO"), [&](int v) { escolhidas << v; });
    w2.show();
    w2.ComboBox1->setCurrentIndex(int(CampoConsulta::DataVenda));
    EXPECT_TRUE(w2.Edit1->isHidden());
    EXPECT_FALSE(w2.DateEdit1->isHidden());
    w2.DateEdit1->setText(qv::formatDate(kDia));
    ASSERT_TRUE(w2.Button1Click());
    EXPECT_EQ(vendas(w2.lista()), (QList<int>{7, 4, 3, 1})) << "read newest first ...";
    EXPECT_EQ(w2.DBGrid1->model()->index(0, 0).data(Qt::EditRole).toInt(), 1) << "... shown oldest first";
    // "Mostrar Todos" warns first; a double click takes the row clicked
    w2.PesquisarClick();
    EXPECT_EQ(msgs.texts(), QStringList{kAvisoMostrarTodos});
    EXPECT_EQ(w2.lista().recordCount(), 6);
    const QModelIndex primeira = w2.DBGrid1->model()->index(0, 1);
    const QRect r = w2.DBGrid1->visualRect(primeira);
    QTest::mouseClick(w2.DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(w2.DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(escolhidas, (QList<int>{2, 1}));

    // opened from elsewhere, it only closes
    TForm_consultavendas w3(l.con(), QString(), [&](int v) { escolhidas << v; });
    w3.show();
    w3.PesquisarClick();
    w3.DBGrid1DblClick();
    EXPECT_EQ(escolhidas.size(), 2);
    EXPECT_EQ(w3.result(), int(QDialog::Rejected));
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    w2.grab().save(QStringLiteral(QV_GRAB_DIR "/tform_consultavendas.png"));
}

// "Mostrar Todos" reads the newest sales first by packets and shows them oldest first with
// the last current, as before; the rest comes in between events above the rows on screen;
// the navigator moves along the list as shown in both ways of reading.
TEST(ConsultaVendas, MostrarTodosPorPacotesComNavegador)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    QList<int> escolhidas;
    TForm_consultavendas w(l.con(), QStringLiteral("VENDA_BALCAO"), [&](int v) { escolhidas << v; });
    w.pacoteTodos = 2;
    w.show();
    auto vista = [&] {
        QList<int> r;
        for (int i = 0; i < w.DBGrid1->model()->rowCount(); ++i)
            r << w.DBGrid1->model()->index(i, 0).data(Qt::EditRole).toInt();
        return r;
    };
    auto atual = [&] { return w.lista().value(QStringLiteral("AUTOCOD_VEN")).toInt(); };
    auto linhaAtual = [&] { return w.DBGrid1->currentIndex().row(); };
    using P = qv::db::NavegadorDataset::Passo;
    auto ligados = [&] {
        QList<bool> r;
        for (auto *b : w.DBNavigator1->botoes())
            r << b->isEnabled();
        return r;
    };
    EXPECT_EQ(ligados(), (QList<bool>{false, false, false, false})) << "closed list";

    w.PesquisarClick();
    EXPECT_EQ(msgs.texts(), QStringList{kAvisoMostrarTodos});
    EXPECT_EQ(vista(), (QList<int>{6, 7})) << "the first packet: the two newest, oldest first";
    EXPECT_EQ(atual(), 7);
    EXPECT_EQ(linhaAtual(), 1);
    EXPECT_TRUE(w.lendoRestante());
    EXPECT_EQ(ligados(), (QList<bool>{true, true, false, false})) << "on the last row shown";
    QTRY_VERIFY(!w.lendoRestante());
    EXPECT_EQ(vista(), (QList<int>{1, 2, 3, 4, 6, 7}));
    EXPECT_EQ(atual(), 7);
    EXPECT_EQ(linhaAtual(), 5) << "the current row stays the newest sale";
    EXPECT_EQ(w.DBGrid1->model()->index(3, 5).data().toString(), QStringLiteral("ÂNGELA AVULSA"));

    // the navigator and the grid move along the list as shown
    w.DBNavigator1->botao(P::Anterior)->click();
    EXPECT_EQ(atual(), 6);
    EXPECT_EQ(linhaAtual(), 4);
    w.DBNavigator1->botao(P::Primeiro)->click();
    EXPECT_EQ(atual(), 1);
    EXPECT_EQ(linhaAtual(), 0);
    EXPECT_EQ(ligados(), (QList<bool>{false, false, true, true}));
    w.DBNavigator1->botao(P::Proximo)->click();
    EXPECT_EQ(atual(), 2);
    QTest::keyClick(w.DBGrid1, Qt::Key_Down);
    EXPECT_EQ(atual(), 3) << "a row picked in the grid is the current one";
    w.DBNavigator1->botao(P::Ultimo)->click();
    EXPECT_EQ(atual(), 7);
    w.DBNavigator1->botao(P::Anterior)->click();
    QTest::keyClick(w.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(escolhidas, QList<int>{6});

    // "Primeiro" while the rest is still unread reads the oldest sales from their end at once;
    // the sales between come in below as the grid scrolls down to them
    TForm_consultavendas w2(l.con(), QStringLiteral("VENDA_BALCAO"), [&](int v) { escolhidas << v; });
    w2.pacoteTodos = 2;
    w2.show();
    w2.PesquisarClick();
    w2.DBNavigator1->botao(P::Primeiro)->click();
    EXPECT_FALSE(w2.lendoRestante());
    EXPECT_TRUE(w2.lista().readingFromEnd());
    EXPECT_EQ(w2.lista().recordCount(), 2);
    EXPECT_EQ(w2.lista().value(QStringLiteral("AUTOCOD_VEN")).toInt(), 1);
    EXPECT_EQ(w2.DBGrid1->currentIndex().row(), 0);
    EXPECT_EQ(w2.DBNavigator1->botao(P::Ultimo)->isEnabled(), true);
    auto vista2 = [&] {
        QList<int> r;
        for (int i = 0; i < w2.DBGrid1->model()->rowCount(); ++i)
            r << w2.DBGrid1->model()->index(i, 0).data(Qt::EditRole).toInt();
        return r;
    };
    EXPECT_EQ(vista2(), (QList<int>{1, 2}));
    for (int i = 0; i < 5 && !w2.lista().allFetched(); ++i) {
        w2.DBGrid1->scrollToBottom();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(vista2(), (QList<int>{1, 2, 3, 4, 6, 7})) << "every sale once, in order";
    EXPECT_EQ(w2.lista().value(QStringLiteral("AUTOCOD_VEN")).toInt(), 1);
    // "Último" from there reads the newest first again, the rest between events
    w2.PesquisarClick();
    w2.DBNavigator1->botao(P::Primeiro)->click();
    w2.DBNavigator1->botao(P::Ultimo)->click();
    EXPECT_FALSE(w2.lista().readingFromEnd());
    EXPECT_EQ(w2.lista().value(QStringLiteral("AUTOCOD_VEN")).toInt(), 7);
    QTRY_VERIFY(!w2.lendoRestante());
    EXPECT_EQ(vista2(), (QList<int>{1, 2, 3, 4, 6, 7}));
    // a search afterwards reads the same way, the navigator with it
    w2.ComboBox1->setCurrentIndex(int(CampoConsulta::DataVenda));
    w2.DateEdit1->setText(qv::formatDate(kDia));
    ASSERT_TRUE(w2.Button1Click());
    EXPECT_EQ(w2.lista().recordCount(), 2) << "the first packet";
    EXPECT_EQ(w2.lista().value(QStringLiteral("AUTOCOD_VEN")).toInt(), 7);
    QTRY_VERIFY(!w2.lendoRestante());
    EXPECT_EQ(vista2(), (QList<int>{1, 3, 4, 7}));
    EXPECT_EQ(w2.DBGrid1->currentIndex().row(), 3);
    w2.DBNavigator1->botao(P::Primeiro)->click();
    EXPECT_EQ(w2.lista().value(QStringLiteral("AUTOCOD_VEN")).toInt(), 1);
    EXPECT_EQ(w2.DBGrid1->currentIndex().row(), 0);
    EXPECT_FALSE(w2.DBNavigator1->botao(P::Anterior)->isEnabled());
}

TEST(ConsultaVendas, PeloRegistroComOrigemDoEstado)
{
    Loja l;
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado(sessao);
    estado.OrigemConsultaVendas = QStringLiteral("VENDA_BALCAO");
    qv::mainwindow::RegistroJanelas r;
    registrarJanelasConsulta(r);
    int escolhida = 0;
    EscolhaVenda aoEscolher = [&](int v) { escolhida = v; };
    QTimer::singleShot(0, [] {
        if (auto *w = qobject_cast<TForm_consultavendas *>(QApplication::activeModalWidget())) {
            w->ComboBox1->setCurrentIndex(int(CampoConsulta::Pedido));
            w->Edit1->setText(QStringLiteral("100"));
            w->Button1Click();
            w->DBGrid1DblClick();
        }
    });
    qv::mainwindow::ContextoJanela c{QStringLiteral("TForm_consultavendas"), QStringLiteral("Local_pedido"), l.t.dm, estado,
                                     nullptr, {{QStringLiteral("aoEscolher"), QVariant::fromValue(aoEscolher)}}};
    ASSERT_TRUE(r.abrir(c));
    EXPECT_EQ(escolhida, 1);
}

// The TOTAL column shows whole amounts, large ones too.
TEST(ConsultaVendas, ColunaTotalMostraOValorInteiro)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    l.con().exec(QStringLiteral("UPDATE VENDAS SET VLR_TOTAL_VEN = 1234567.89 WHERE AUTOCOD_VEN = 2"));
    TForm_consultavendas w(l.con(), QStringLiteral("VENDA_BALCAO"), [](int) {});
    w.show();
    w.ComboBox1->setCurrentIndex(int(CampoConsulta::NomeCliente));
    w.Edit1->setText(QStringLiteral("joão"));
    QTest::keyClick(w.Edit1, Qt::Key_Return);
    ASSERT_EQ(vendas(w.lista()), QList<int>{2});
    const QModelIndex total = w.DBGrid1->model()->index(0, 6);
    EXPECT_EQ(total.data().toString(), QStringLiteral("1.234.567,89"));
    EXPECT_GE(w.DBGrid1->columnWidth(6), w.DBGrid1->fontMetrics().horizontalAdvance(total.data().toString()) + 8);
}
