// The sales summary on a real database: the filter table over sales of every kind, the
// totals, the month search, the financial detail's sums, the printouts read back from PDF,
// the export read back from the spreadsheet, and the window driven offscreen.
#include "lojarelatorios.h"

#include "qv/db/clientdataset.h"
#include "qv/db/tablemodel.h"
#include "qv/format.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/messages.h"
#include "qv/report/document.h"
#include "qv/sales/reports/relatoriosvendas.h"
#include "qv/sales/reports/salessummary.h"
#include "qv/sales/reports/tform_resvenda.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QApplication>
#include <gtest/gtest.h>

using namespace qv::sales::reports;
using namespace qv::sales::reports::teste;

namespace {

// A day inside the month of marco(), shared by the sales that the filters are to tell apart.
const QDate kMar(2024, 3, 10);

// One sale of every kind in March 2024, and one of another month.
struct LojaResumo : Loja
{
    // The totals differ enough for a wrong filter to show in a sum as well as in the keys. The
    // tests below rely on these amounts, so changing one changes their figures.
    LojaResumo()
    {
        sql(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI) VALUES (7, 'JOÃO DA SILVA')"));
        venda({.autocod = 1, .pedido = 1, .data = kMar, .forma = "A VISTA", .meio = "Dinheiro", .total = 100, .entrada = 30,
               .cliente = 7});
        // Has both a registered customer and a walk-in name, which settles which of the two the
        // list shows.
        venda({.autocod = 2, .pedido = 2, .data = kMar, .forma = "A PRAZO", .meio = "Crediário", .total = 200, .entrada = 50,
               .cliente = 7, .avulso = "MARIA AVULSA"});
        venda({.autocod = 3, .pedido = 3, .data = kMar, .forma = "A VISTA", .meio = "Cartão", .tipo = "Serviços", .total = 80,
               .servico = 80, .descServ = 5});
        // Of its 300, 40 are services. This sale and sale 3 are the ones that carry a service
        // value.
        venda({.autocod = 4, .pedido = 4, .data = kMar, .forma = "A PRAZO", .meio = "Financeira", .tipo = "Prod/Serv",
               .financeira = "FINA", .total = 300, .servico = 40});
        venda({.autocod = 5, .pedido = 5, .data = kMar, .forma = "A PRAZO", .meio = "Financeira", .financeira = "FINB",
               .total = 150});
        venda({.autocod = 6, .pedido = 6, .data = kMar, .forma = "A VISTA", .meio = "Vale Compra", .total = 20});
        venda({.autocod = 7, .pedido = 7, .data = kMar, .meio = "PRE-VENDA", .status = "PRE-VENDA", .total = 60});
        venda({.autocod = 8, .pedido = 0, .data = kMar, .meio = "TRANSF", .status = "TRANSF", .total = 70, .modo = "ND"});
        // Like the pre-sale and the transfer, a return belongs to no list or total of the filter
        // table, even though it has a value.
        venda({.autocod = 9, .pedido = 0, .data = kMar, .meio = "DEVOL", .status = "DEVOL", .total = 90, .modo = "ND"});
        venda({.autocod = 10, .pedido = 10, .data = kMar, .forma = "A VISTA", .meio = "Financeira", .financeira = "FINA",
               .total = 110});
        // One day after the end of marco(), so an end date taken too far would bring it in.
        venda({.autocod = 11, .pedido = 11, .data = QDate(2024, 4, 1), .forma = "A VISTA", .meio = "Dinheiro", .total = 10});
        // A condition but no means of payment; the next sale is the reverse. Each is listed under
        // some filters and left out of others.
        venda({.autocod = 12, .pedido = 12, .data = kMar, .forma = "A VISTA", .meio = "", .total = 5});
        venda({.autocod = 13, .pedido = 13, .data = kMar, .forma = "", .meio = "Dinheiro", .total = 6});
    }
};

// Returns the keys sorted, so a comparison does not depend on the list's order. It sees only the
// rows already read, so a list opened in packets must be fetched to its end first.
QList<int> vendas(const qv::db::ClientDataset &ds)
{
    QList<int> l;
    const int f = ds.fieldIndex(QStringLiteral("AUTOCOD_VEN"));
    for (int r = 0; r < ds.recordCount(); ++r)
        l << ds.valueAt(r, f).toInt();
    std::sort(l.begin(), l.end());
    return l;
}

// March from the first day to the last, both included. Condition, means, company and kind stay at
// the defaults of FiltroResumo, and each test changes what it needs.
FiltroResumo marco()
{
    FiltroResumo f;
    f.de = QDate(2024, 3, 1);
    f.ate = QDate(2024, 3, 31);
    return f;
}

} // namespace

// Runs one filter per row over the same sales and compares the keys. The rows fix how the choices
// combine, which is not a plain "and" of the four fields.
TEST(ResumoVendas, TabelaDeFiltros)
{
    LojaResumo l;
    struct Caso { Condicao c; const char *meio; const char *fin; const char *tipo; QList<int> esperado; };
    using C = Condicao;
    // With every condition and means, sale 13 is out, having no condition; once a means is chosen
    // the condition no longer counts, so "Dinheiro" gives 1 and 13. Sale 12, without a means, is
    // listed under every condition but not under "A VISTA". The company narrows the list only when
    // every condition is asked for: with "A PRAZO", FINA still gives 4 and 5.
    const std::vector<Caso> casos{
        {C::Todas, "Todos", "", "Todos", {1, 2, 3, 4, 5, 6, 10, 12}},
        {C::Todas, "Dinheiro", "", "Todos", {1, 13}},
        {C::Todas, "Vale Compra", "", "Todos", {6}},
        {C::Todas, "Financeira", "FINA", "Todos", {4, 10}},
        {C::Todas, "Financeira", "FINB", "Todos", {5}},
        {C::APrazo, "Todos", "", "Todos", {2, 4, 5}},
        {C::APrazo, "Crediário", "", "Todos", {2}},
        {C::APrazo, "Financeira", "FINA", "Todos", {4, 5}},
        {C::AVista, "Todos", "", "Todos", {1, 3, 6, 10}},
        {C::AVista, "Vale Compra", "", "Todos", {6}},
        {C::AVista, "Financeira", "FINB", "Todos", {10}},
        {C::AVista, "Cartão", "", "Todos", {3}},
        {C::Todas, "Todos", "", "Produtos", {1, 2, 5, 6, 10, 12}},
        {C::Todas, "Todos", "", "Serviços", {3}},
        {C::Todas, "Todos", "", "Prod/Serv", {4}},
        {C::APrazo, "Todos", "", "Produtos", {2, 5}},
        {C::Todas, "' OR 1=1 --", "", "Todos", {}},
    };
    for (const Caso &c : casos) {
        FiltroResumo f = marco();
        f.condicao = c.c;
        f.meio = QString::fromUtf8(c.meio);
        f.financeira = QString::fromUtf8(c.fin);
        f.tipo = QString::fromUtf8(c.tipo);
        qv::db::ClientDataset ds;
        ASSERT_TRUE(abrirResumo(ds, l.con(), f)) << c.meio;
        EXPECT_EQ(vendas(ds), c.esperado) << int(c.c) << " " << c.meio << " " << c.fin << " " << c.tipo;
    }
    // "Financeira" without a company chosen is refused, nothing opened
    FiltroResumo f = marco();
    f.meio = QStringLiteral("Financeira");
    // Both an empty choice and the text standing for "no company" are refused: the call returns
    // false and leaves the dataset closed.
    for (const char *fin : {"", "Sem Financeira Cadastrada!"}) {
        f.financeira = QString::fromUtf8(fin);
        qv::db::ClientDataset ds;
        EXPECT_FALSE(abrirResumo(ds, l.con(), f));
        EXPECT_FALSE(ds.isOpen());
    }
}

// Checks field names, types and composed texts as other code reads them, then the products of one
// sale and the totals of both lists.
TEST(ResumoVendas, CamposDaListaTotaisEProdutos)
{
    LojaResumo l;
    l.produto(1, "CANETA AZUL", 1, 1.5);
    l.sql(QStringLiteral("UPDATE VENDAS_DET SET DESCR_GRADE = NULL"));
    // This line is worth 20 and the next one 80, which together make the sale's total of 100.
    l.linha(1, 1, 1, 2, 10, kMar);
    l.sql(QStringLiteral("INSERT INTO VENDAS_DET (AUTOCOD_VD, COD_VD, CODPROD_VD, QT_VD, VLR_VD, TOTAL_VD, DESCR_GRADE) "
                         "VALUES (2, 1, 1, 1, 80, 80, 'AZUL M')"));
    FiltroResumo f = marco();
    f.condicao = Condicao::AVista;
    f.meio = QStringLiteral("Dinheiro");
    qv::db::ClientDataset ds;
    ASSERT_TRUE(abrirResumo(ds, l.con(), f));
    // Sale 13 is also paid in "Dinheiro" but has no condition, so asking for cash sales leaves
    // sale 1 alone.
    ASSERT_EQ(ds.recordCount(), 1);
    // the names and types other readers take the list by
    EXPECT_EQ(ds.value(QStringLiteral("NOMECLI_VEN")).toString(), QStringLiteral("JOÃO DA SILVA"));
    EXPECT_EQ(ds.value(QStringLiteral("CODCLI_VEN")).toInt(), 7);
    EXPECT_EQ(ds.value(QStringLiteral("N_PED_VEN")).toInt(), 1);
    // The amount reaches readers as a double, so a change of the query that returned another type
    // would break them even with the same value.
    EXPECT_EQ(ds.value(QStringLiteral("VLR_TOTAL_VEN")).typeId(), QMetaType::Double);
    // The stored code VAR is turned into a word by the list.
    EXPECT_EQ(ds.value(QStringLiteral("MODO")).toString(), QStringLiteral("Varejo"));
    const TotaisResumo t = totaisResumo(ds);
    EXPECT_EQ(qv::formatMoney(t.total), QStringLiteral("R$ 100,00"));
    EXPECT_EQ(qv::formatMoney(t.entradas), QStringLiteral("R$ 30,00"));
    // The subtotal is what remains after the down payments: 100 - 30.
    EXPECT_EQ(qv::formatMoney(t.subtotal), QStringLiteral("R$ 70,00"));
    qv::db::ClientDataset prod;
    abrirProdutos(prod, l.con(), 1);
    ASSERT_EQ(prod.recordCount(), 2);
    // Record numbers start at 1, so this is the second and last product line.
    prod.setRecNo(2);
    // The line's grid description is appended to the product's name after a space, hence the
    // doubled AZUL.
    EXPECT_EQ(prod.value(QStringLiteral("NOME_PROD")).toString(), QStringLiteral("CANETA AZUL AZUL M"));
    EXPECT_EQ(qv::formatMoney(totalProdutos(prod)), QStringLiteral("R$ 100,00"));

    // a walk-in name comes before the register's name; an empty list sums to zero
    f.meio = QStringLiteral("Todos");
    f.condicao = Condicao::APrazo;
    f.tipo = QStringLiteral("Produtos");
    // The same dataset is opened again with the changed filter; the earlier rows do not remain.
    ASSERT_TRUE(abrirResumo(ds, l.con(), f));
    ASSERT_TRUE(ds.locate(QStringLiteral("AUTOCOD_VEN"), 2));
    EXPECT_EQ(ds.value(QStringLiteral("NOMECLI_VEN")).toString(), QStringLiteral("MARIA AVULSA"));
    f.de = f.ate = QDate(2020, 1, 1);
    ASSERT_TRUE(abrirResumo(ds, l.con(), f));
    const TotaisResumo vazio = totaisResumo(ds);
    // Without sales the totals are zero and the flag for showing them is off.
    EXPECT_FALSE(vazio.mostrarTotais);
    EXPECT_EQ(qv::formatMoney(vazio.total), QStringLiteral("R$ 0,00"));
}

// The totals summed by the database are the row-by-row sums of the whole list read in
// packets, for several filters, with values that round at the half cent, negative values
// and empty ones.
TEST(ResumoVendas, TotaisDoBancoIguaisASomaDaLista)
{
    LojaResumo l;
    // A day outside March, so the amounts below do not disturb the cases that use the fixture's
    // month.
    const QDate mai(2024, 5, 20);
    struct Valores { double total, entrada, servico, desc; };
    // Total, down payment, service and service discount of each sale. Rounding each row to cents
    // before adding is not the same as rounding the sum, and the database has to follow the list
    // in this.
    const Valores valores[] = {{1.005, 0.125, 0.015, 0.005},     {2.675, 1.115, 2.675, 0.285},
                               {-1.005, 0, 0, 0},                {9750678.655000001, 0.004999999999999999, 0, 0},
                               {0.285, 0.285, 1.015, 1.015},     {1234.565, 1000.0049, 12.345, 0.335},
                               {0.004999999999999999, 0, 0, 0}, {-0.5, -0.005, 0, 0}};
    // Starts well above the keys of LojaResumo, which end at 13, and below the 200 used further
    // down.
    int id = 100;
    // The comma joins the insert and the increment into one loop body. The sale is written with
    // the old id before id goes up.
    for (const Valores &v : valores)
        l.venda({.autocod = id, .pedido = id, .data = mai, .forma = "A VISTA", .meio = "Dinheiro", .tipo = "Prod/Serv",
                 .total = v.total, .entrada = v.entrada, .servico = v.servico, .descServ = v.desc}),
            ++id;
    // Naming no amount columns makes a sale that counts as one but adds nothing to the sums.
    l.sql(QStringLiteral("INSERT INTO VENDAS (AUTOCOD_VEN, N_PED_VEN, DATA_VEN, FORM_PG_VEN, MEIO_PAGTO_VEN, TIPO_VEN) "
                         "VALUES (200, 200, :D, 'A VISTA', 'Dinheiro', 'Produtos')"),
          {{QStringLiteral("D"), mai}}); // no values at all

    using C = Condicao;
    struct Caso { C c; const char *meio; const char *fin; const char *tipo; QDate de, ate; };
    const std::vector<Caso> casos{
        {C::Todas, "Todos", "", "Todos", {2024, 3, 1}, {2024, 3, 31}},
        {C::AVista, "Dinheiro", "", "Todos", {2024, 3, 1}, {2024, 3, 31}},
        {C::APrazo, "Todos", "", "Todos", {2024, 3, 1}, {2024, 3, 31}},
        {C::Todas, "Financeira", "FINA", "Todos", {2024, 3, 1}, {2024, 3, 31}},
        {C::Todas, "Todos", "", "Serviços", {2024, 3, 1}, {2024, 3, 31}},
        {C::Todas, "Todos", "", "Todos", {2024, 1, 1}, {2024, 12, 31}},
        {C::AVista, "Dinheiro", "", "Prod/Serv", mai, mai},
        {C::Todas, "Todos", "", "Todos", {2020, 1, 1}, {2020, 1, 31}},
    };
    // The same filter goes to both sides: the list is read and added up row by row, and
    // somarResumo lets the database add. Any difference between the two conditions or roundings
    // shows up here.
    for (const Caso &c : casos) {
        FiltroResumo f;
        f.de = c.de;
        f.ate = c.ate;
        f.condicao = c.c;
        f.meio = QString::fromUtf8(c.meio);
        f.financeira = QString::fromUtf8(c.fin);
        f.tipo = QString::fromUtf8(c.tipo);
        SCOPED_TRACE(std::string(c.meio) + " " + c.tipo + " " + c.de.toString(Qt::ISODate).toStdString());
        qv::db::ClientDataset ds;
        // Has to be set before opening. Lists of more than three sales then arrive in several
        // packets.
        ds.setPacketRecords(3);
        ASSERT_TRUE(abrirResumo(ds, l.con(), f));
        // Reads the remaining packets before adding up. Otherwise the sums and the record count
        // would cover the first three rows only.
        ds.fetchAll();
        const TotaisResumo lista = totaisResumo(ds);
        const auto banco = somarResumo(l.con(), f);
        // The result may be absent, so it is checked before the fields are read through it.
        ASSERT_TRUE(banco);
        // Compared as text so that a failure prints both amounts; the conversion without a number
        // of places keeps a difference beyond the cents visible.
        EXPECT_EQ(banco->total.toString().toStdString(), lista.total.toString().toStdString());
        EXPECT_EQ(banco->entradas.toString().toStdString(), lista.entradas.toString().toStdString());
        EXPECT_EQ(banco->subtotal.toString().toStdString(), lista.subtotal.toString().toStdString());
        EXPECT_EQ(banco->servicos.toString().toStdString(), lista.servicos.toString().toStdString());
        EXPECT_EQ(banco->descontoServicos.toString().toStdString(), lista.descontoServicos.toString().toStdString());
        EXPECT_EQ(banco->mostrarTotais, lista.mostrarTotais);
        // The count comes from the database too, so it must match the rows after the whole list
        // has been read.
        EXPECT_EQ(banco->vendas, ds.recordCount());
    }
    // the half cents of May, as the list rounds them: away from zero
    FiltroResumo f;
    f.de = f.ate = mai;
    const auto t = somarResumo(l.con(), f);
    ASSERT_TRUE(t);
    // Eight sales with amounts and the one without any.
    EXPECT_EQ(t->vendas, 9);
    // 1,00 + 2,68 - 1,00 + 9.750.678,66 + 0,28 + 1.234,57 + 0,00 - 0,50 (1.005 and 0.285 are a
    // little under their half cent as binary numbers, 2.675 and 1234.565 exactly on it)
    EXPECT_EQ(t->total.toString(2).toStdString(), "9751915.69");
    // a refused filter sums nothing
    f.meio = QStringLiteral("Financeira");
    // An absent result is different from zero totals: a refused filter says nothing about the
    // period.
    EXPECT_FALSE(somarResumo(l.con(), f));
}

// A list longer than a packet: the window shows the first packet in the order of date and
// order number, the totals and count of the whole period at once, and reads every sale
// before the export and the printout.
TEST(ResumoVendas, JanelaLePorPacotesComTotaisDoPeriodo)
{
    // The plain Loja adds no sales of its own, so the n sales written here are the whole list.
    Loja l;
    const QDate d(2024, 6, 3);
    // Two packets and 37 sales more, so after the second packet there is still something to read.
    // Keys rise while order numbers fall, and every second sale is dated a day earlier: the first
    // is key 1, order n on d, the next key 2, order n - 1 on the day before.
    const int n = kPacoteResumo * 2 + 37;
    // inserted newest first, so the list's order is not the order of the keys
    l.sql(QStringLiteral("EXECUTE BLOCK (N INTEGER = :N, D DATE = :D) AS DECLARE I INTEGER = 0; BEGIN "
                         "WHILE (I < N) DO BEGIN INSERT INTO VENDAS (AUTOCOD_VEN, N_PED_VEN, DATA_VEN, FORM_PG_VEN, "
                         "MEIO_PAGTO_VEN, TIPO_VEN, VLR_TOTAL_VEN, VLR_ENT_VEN) VALUES (:I + 1, :N - :I, "
                         "DATEADD(-MOD(:I, 2) DAY TO :D), 'A VISTA', 'Dinheiro', 'Produtos', 1.5, 0.25); I = I + 1; END END"),
          {{QStringLiteral("N"), n}, {QStringLiteral("D"), d}});
    qv::ScriptedMessages msgs(true);
    ContextoResumo ctx;
    ctx.hoje = d;
    int exportadas = 0, impressas = 0;
    // Notes how many rows the dataset holds at the moment of the export, which shows whether the
    // window read the rest before calling.
    ctx.exportarExcel = [&](const qv::db::DatasetTableModel &m, const QString &) { exportadas = m.dataset()->recordCount(); };
    ctx.abrirImpressao = [&](std::unique_ptr<qv::report::Report>, const QString &) { impressas = 1; };
    TFORM_RESVENDA w(l.con(), ctx);
    // Only the start is changed. The end stays at the day given in ctx.hoje, so the period covers
    // both days that have sales.
    w.DateEdit1->setText(qv::formatDate(d.addDays(-1)));
    ASSERT_TRUE(w.Button1Click());
    auto &ds = w.CDS_RESVENDA();
    // recordCount() counts the rows read so far, not the rows of the query.
    EXPECT_EQ(ds.recordCount(), kPacoteResumo);
    EXPECT_FALSE(ds.allFetched());
    // The totals come from the database, so they cover the n sales while the list holds one
    // packet.
    EXPECT_EQ(w.totais().vendas, n);
    // n sales of 1.50 make 3n / 2, and n down payments of 0.25 make n / 4. Multiplying and
    // dividing decimals avoids the rounding of doubles.
    EXPECT_EQ(w.Ed_totalgeral->text(), qv::formatMoney(qv::Decimal(3) * n / 2));
    EXPECT_EQ(w.ed_entradas->text(), qv::formatMoney(qv::Decimal(n) / 4));
    // by date, then order number
    QDate dataAntes;
    // The previous date starts invalid and the order number at 0, so any valid first row passes.
    // After that each row must come strictly later, which also catches a repeated row.
    qint64 pedidoAntes = 0;
    for (int r = 0; r < ds.recordCount(); ++r) {
        const QDate data = ds.valueAt(r, ds.fieldIndex(QStringLiteral("DATA_VEN"))).toDate();
        const qint64 pedido = ds.valueAt(r, ds.fieldIndex(QStringLiteral("N_PED_VEN"))).toLongLong();
        ASSERT_TRUE(data > dataAntes || (data == dataAntes && pedido > pedidoAntes)) << r;
        dataAntes = data;
        pedidoAntes = pedido;
    }
    // the grid scrolled to its end reads the next packet
    w.DBGrid1->model()->fetchMore(QModelIndex());
    // A Qt view calls fetchMore when it is scrolled to its end. Calling it on the model does the
    // same without a visible grid.
    EXPECT_EQ(ds.recordCount(), 2 * kPacoteResumo);
    w.exportar();
    EXPECT_EQ(exportadas, n);
    // Searching again goes back to a single packet, so the printout starts from a partly read list
    // as the export did.
    ASSERT_TRUE(w.Button1Click());
    EXPECT_EQ(ds.recordCount(), kPacoteResumo);
    ASSERT_TRUE(w.Button2Click());
    EXPECT_EQ(impressas, 1);
    EXPECT_EQ(ds.recordCount(), n);
    // Neither reading in packets nor fetching the rest may show a message.
    EXPECT_TRUE(msgs.texts().isEmpty());
}

TEST(ResumoVendas, PeriodoDoMes)
{
    struct Caso { int mes, ano; QDate de, ate; };
    // February in a leap year and in a common one, a month of 30 days, and December, whose end
    // must not depend on a thirteenth month.
    for (const Caso &c : {Caso{2, 2024, {2024, 2, 1}, {2024, 2, 29}}, Caso{2, 2023, {2023, 2, 1}, {2023, 2, 28}},
                          Caso{12, 2024, {2024, 12, 1}, {2024, 12, 31}}, Caso{4, 2024, {2024, 4, 1}, {2024, 4, 30}}}) {
        const auto [de, ate] = periodoDoMes(c.mes, c.ano);
        EXPECT_EQ(de, c.de);
        EXPECT_EQ(ate, c.ate);
    }
    // The list of names counts from 0 while periodoDoMes takes months from 1, so February is index
    // 1 here and month 2 there.
    EXPECT_EQ(meses().value(1), QStringLiteral("FEVEREIRO"));
}

// One sale paid in several ways. Cards, cheques and PIX are found by order number, which can
// repeat, so rows with the same number and another date must stay out of the sums.
TEST(ResumoVendas, DetalheFinanceiroSoDaVendaENaData)
{
    Loja l;
    const QDate d(2024, 5, 6);
    l.sql(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI) VALUES (3, 'ANA')"));
    l.venda({.autocod = 40, .pedido = 77, .data = d, .forma = "A PRAZO", .meio = "Multiplos Pagto", .total = 500,
             .entrada = 50, .cliente = 3});
    // The two cards of the day make 100 + 60 = 160; the third, 30 days earlier, would raise it to
    // 1159.
    l.cartao(1, 77, d, 100, "C");
    l.cartao(2, 77, d, 60, "C");
    l.cartao(3, 77, d.addDays(-30), 999, "C"); // another sale's card under the same order number
    l.sql(QStringLiteral("INSERT INTO CHEQUES_PRE (AUTCOD_CHQ, PED_VEND_CHQ, EMISSAO_CHQ, VALOR_CHQ) VALUES (1, 77, :D, 90)"),
          {{QStringLiteral("D"), d}});
    // A day after the sale, so only the 90 of the first cheque counts.
    l.sql(QStringLiteral("INSERT INTO CHEQUES_PRE (AUTCOD_CHQ, PED_VEND_CHQ, EMISSAO_CHQ, VALOR_CHQ) VALUES (2, 77, :D, 555)"),
          {{QStringLiteral("D"), d.addDays(1)}});
    l.sql(QStringLiteral("INSERT INTO PIX_TRANSF (COD_TRANSF, PED_VEND, DATA_TRANSF, VALOR) VALUES (1, 77, :D, 25)"),
          {{QStringLiteral("D"), d}});
    // The instalment text decides where a receivable goes: ENT is the down payment, the numbered
    // ones make the credit of 100 + 75 = 175. The PIX row is not added to the credit, and its 25
    // is not counted a second time on top of the transfer's 25.
    for (const auto &[lanc, parc, valor] : {std::tuple{1, "ENT", 50.0}, std::tuple{2, "1", 100.0},
                                            std::tuple{3, "2", 75.0}, std::tuple{4, "PIX", 25.0}})
        l.sql(QStringLiteral("INSERT INTO RECEBER (LANC_REC, CODVENDA_REC, CODPED_REC, N_PARC, VLR_REC, CODCLI_REC) "
                             "VALUES (:L, 40, 77, :P, :V, 3)"),
              {{QStringLiteral("L"), lanc}, {QStringLiteral("P"), QString::fromLatin1(parc)}, {QStringLiteral("V"), valor}});
    const auto det = detalheFinanceiro(l.con(), 40);
    ASSERT_TRUE(det);
    EXPECT_EQ(det->pedido, 77);
    EXPECT_EQ(det->cliente, QStringLiteral("ANA"));
    EXPECT_EQ(det->entrada, qv::Decimal(50));
    EXPECT_EQ(det->crediario, qv::Decimal(175));
    EXPECT_EQ(det->cartao, qv::Decimal(160));
    EXPECT_EQ(det->cheque, qv::Decimal(90));
    EXPECT_EQ(det->pix, qv::Decimal(25));
    // A sale that does not exist gives no detail at all, not one filled with zeros.
    EXPECT_FALSE(detalheFinanceiro(l.con(), 41));
    // 0 stands for no service order. The message function does not treat it apart and pads it to
    // five digits, so the caller has to test for 0 before showing it.
    EXPECT_EQ(ordemDeServico(l.con(), 40), 0);
    EXPECT_EQ(mensagemOrdemServico(0), QStringLiteral("Venda veio da Ordem de Serviço Nº 00000"));
    // The service order is tied to the sale's key, 40, and not to its order number, 77.
    l.sql(QStringLiteral("INSERT INTO ORDEM_SERV (AUTOCOD, CODVEND_ORD) VALUES (12, 40)"));
    EXPECT_EQ(mensagemOrdemServico(ordemDeServico(l.con(), 40)), QStringLiteral("Venda veio da Ordem de Serviço Nº 00012"));
}

TEST(ResumoVendas, ImpressosEmPdfComTitulosETotais)
{
    // The checks on the printed pages depend on the text read back, so without the tool the test
    // is skipped instead of failing.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    LojaResumo l;
    FiltroResumo f = marco();
    f.condicao = Condicao::AVista;
    qv::db::ClientDataset ds;
    ASSERT_TRUE(abrirResumo(ds, l.con(), f));
    CabecalhoResumo c;
    c.loja = QStringLiteral("LOJA TESTE");
    c.razao = QStringLiteral("LOJA TESTE LTDA");
    c.meio = QStringLiteral("Todos");
    c.condicao = QStringLiteral("VENDAS À VISTA");
    c.de = QStringLiteral("01/03/2024");
    c.ate = QStringLiteral("31/03/2024");
    // The header's amounts are printed as they are given and not worked out from the list: the
    // four cash sales here add up to 310, yet the page must show 210.
    c.total = QStringLiteral("R$ 210,00");
    c.subtotal = QStringLiteral("R$ 180,00");
    c.entradas = QStringLiteral("R$ 30,00");
    QTemporaryDir dir;
    // Writes over the same file each time, so the text has to be read before the next report is
    // made. It uses EXPECT because ASSERT cannot be used in a function that returns a value.
    auto texto = [&](std::unique_ptr<qv::report::Report> r) {
        const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
        EXPECT_TRUE(qv::report::exportPdf(r->render(), pdf));
        return textoPdf(pdf).simplified();
    };
    const QString t1 = texto(QRP_RESUMO1(ds, c));
    for (const char *s : {"RESUMO DE VENDAS", "LOJA TESTE", "Meio de Pagamento: Todos", "Condição: VENDAS À VISTA",
                          "Período: 01/03/2024 a 31/03/2024", "TOTAL..: R$ 210,00", "Sub-Total..: R$ 180,00",
                          "Ent.: R$ 30,00", "Empresa: LOJA TESTE LTDA", "JOÃO DA SILVA", "Vale Compra", "Pág.: 1"})
        EXPECT_TRUE(t1.contains(QString::fromUtf8(s))) << s << "\n" << t1.toStdString();
    struct Titulo { const char *tipo; const char *titulo; };
    for (const Titulo &x : {Titulo{"Produtos", "RESUMO DE VENDAS DE PRODUTOS"},
                            Titulo{"Serviços", "RESUMO SERVIÇOS REALIZADOS SEM PRODUTOS"},
                            Titulo{"Todos", "RESUMO DE VENDAS DE PRODUTOS E SERVIÇOS"},
                            Titulo{"Prod/Serv", "RESUMO DE VENDAS DE PRODUTOS E SERVIÇOS"}}) {
        c.tipo = QString::fromUtf8(x.tipo);
        EXPECT_EQ(tituloResumo2(c.tipo), QString::fromUtf8(x.titulo));
    }
    c.tipo = QStringLiteral("Serviços");
    // The label of the condition can be replaced, so the same header line can name a company in
    // place of a condition.
    c.rotuloCondicao = QStringLiteral("Financeira:");
    c.condicao = QStringLiteral("FINA");
    // The second layout takes its title from c.tipo and has columns for the discounts of services
    // and products.
    const QString t2 = texto(QRP_RESUMO2(ds, c));
    for (const char *s : {"RESUMO SERVIÇOS REALIZADOS SEM PRODUTOS", "Financeira: FINA", "Desc.Serv", "Desc.Prod"})
        EXPECT_TRUE(t2.contains(QString::fromUtf8(s))) << s << "\n" << t2.toStdString();
}

// Uses one window from start to end, and each step begins from the dates, filters and sort order
// left by the one before. Moving a step can therefore change the results of those after it.
TEST(ResumoVendas, JanelaMesTotaisDetalheExportacaoEImpressao)
{
    LojaResumo l;
    qv::ScriptedMessages msgs(true);
    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("financ.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // F2 has no value and must not become an entry of the combo, which is why two companies are
    // expected below and FINB is at index 1.
    ini.write("[NOME_FINANCEIRA]\nF1=FINA\nF2=\nF3=FINB\n");
    ini.close();

    ContextoResumo ctx;
    ctx.empresa = QStringLiteral("LOJA TESTE");
    ctx.razao = QStringLiteral("LOJA TESTE LTDA");
    // With service orders in use, the window shows the service total and prints the second layout.
    ctx.usarOS = true;
    ctx.arquivoFinanc = ini.fileName();
    // A day apart from the months searched below, so the first date shown can only come from this
    // value.
    ctx.hoje = QDate(2024, 7, 15);
    QStringList impressos;
    // Joins the window's title and the report's own title so that one comparison covers both. The
    // report is released when the callback ends.
    ctx.abrirImpressao = [&](std::unique_ptr<qv::report::Report> r, const QString &titulo) {
        impressos << titulo + QLatin1Char('|') + r->title();
    };
    QString planilha, legenda;
    ctx.exportarExcel = [&](const qv::db::DatasetTableModel &m, const QString &leg) {
        legenda = leg;
        planilha = dir.filePath(QStringLiteral("resumo.xlsx"));
        // A failure here leaves the callback only; the test goes on and the later reading of the
        // file fails too.
        ASSERT_TRUE(qv::mainwindow::exportarPlanilha(planilha, *m.dataset(), qv::mainwindow::colunasDaGrade(m), leg));
    };
    QVariantMap detalhe;
    QString janela;
    ctx.abrirJanela = [&](const QString &j, const QVariantMap &e) { janela = j; detalhe = e; };
    TFORM_RESVENDA w(l.con(), ctx);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("QUORVEL - RESUMO DE VENDAS"));
    EXPECT_EQ(w.DateEdit1->text(), QStringLiteral("15/07/2024"));
    EXPECT_EQ(w.Ed_totalgeral->text(), QStringLiteral("R$ 0,00"));

    // a month without sales keeps the totals at zero
    w.ED_ANO->setText(QStringLiteral("2024"));
    // Takes the month from 1 to 12, fills both dates from it and the year in ED_ANO, and runs the
    // search at once.
    w.CMB_MESSelect(1);
    EXPECT_EQ(w.DateEdit1->text(), QStringLiteral("01/01/2024"));
    EXPECT_EQ(w.DateEdit2->text(), QStringLiteral("31/01/2024"));
    EXPECT_TRUE(w.CDS_RESVENDA().isEmpty());
    for (QLineEdit *e : {w.Ed_totalgeral, w.ed_entradas, w.Edit_total})
        EXPECT_EQ(e->text(), QStringLiteral("R$ 0,00"));
    // February of 2024: a leap year; the arrows move the month to the next year
    w.CMB_MESSelect(2);
    EXPECT_EQ(w.DateEdit2->text(), QStringLiteral("29/02/2024"));
    // Moves the year up by one and searches again with the same month, so the end of February
    // falls from 29 to 28.
    w.UpDown3Click(true);
    EXPECT_EQ(w.ED_ANO->text(), QStringLiteral("2025"));
    EXPECT_EQ(w.DateEdit1->text(), QStringLiteral("01/02/2025"));
    EXPECT_EQ(w.DateEdit2->text(), QStringLiteral("28/02/2025"));

    // March, cash sales paid in money: 100,00 with 30,00 down
    w.ED_ANO->setText(QStringLiteral("2024"));
    // The condition and the means are set before the month, because choosing the month already
    // searches with them.
    w.RB_VISTA->setChecked(true);
    w.CMB_MeioPagto->setCurrentText(QStringLiteral("Dinheiro"));
    w.CMB_MESSelect(3);
    ASSERT_EQ(w.CDS_RESVENDA().recordCount(), 1);
    EXPECT_EQ(w.Ed_totalgeral->text(), QStringLiteral("R$ 100,00"));
    EXPECT_EQ(w.ed_entradas->text(), QStringLiteral("R$ 30,00"));
    EXPECT_EQ(w.Edit_total->text(), QStringLiteral("R$ 70,00"));

    // "Financeira" shows the companies of financ.ini and wants one
    w.CMB_MeioPagto->setCurrentText(QStringLiteral("Financeira"));
    // The test calls the selection handler after setting the text; the handler is what shows or
    // hides the list of companies.
    w.CMB_MeioPagtoSelect();
    EXPECT_FALSE(w.CMB_FINANCEIRA->isHidden());
    ASSERT_EQ(w.CMB_FINANCEIRA->count(), 2);
    EXPECT_EQ(w.CMB_FINANCEIRA->itemText(1), QStringLiteral("FINB"));
    // Forgets the messages shown so far, so the comparison below sees only the one from this
    // search.
    qv::Messages::clearShown();
    EXPECT_FALSE(w.Button1Click());
    EXPECT_EQ(msgs.texts(), QStringList{kEscolhaFinanceira});

    // every condition and means: services shown with their discount taken off
    w.RB_TODAS->setChecked(true);
    w.CMB_MeioPagto->setCurrentText(QStringLiteral("Todos"));
    w.CMB_MeioPagtoSelect();
    EXPECT_TRUE(w.CMB_FINANCEIRA->isHidden());
    ASSERT_TRUE(w.Button1Click());
    // The dates are still those of March. The list is the eight sales that the filter table gives
    // for every condition and means.
    EXPECT_EQ(w.CDS_RESVENDA().recordCount(), 8);
    EXPECT_FALSE(w.LBL_SERVINCLUSO->isHidden());
    // Sale 3 has 80 in services less a discount of 5, and sale 4 has 40: 75 + 40 = 115.
    EXPECT_EQ(w.LBL_TOTALSERV->text(), QStringLiteral("R$ 115,00"));
    // 100 + 200 + 80 + 300 + 150 + 20 + 110 + 5. The service discount is not taken off this total.
    EXPECT_EQ(w.Ed_totalgeral->text(), QStringLiteral("R$ 965,00"));
    // the first sale's products are listed
    EXPECT_TRUE(w.CDS_RESPROD().isOpen());

    // a click on a column title orders the list by it, a second click the other way round
    const int colTotal = 16;
    // The index is the column's place in the grid, so adding or moving columns before it changes
    // which field is sorted. The first click sorts upwards and puts the sale of 5 on top.
    w.ordenarPorColuna(colTotal);
    ASSERT_EQ(w.CDS_RESVENDA().recordCount(), 8);
    w.CDS_RESVENDA().first();
    EXPECT_EQ(w.CDS_RESVENDA().value(QStringLiteral("VLR_TOTAL_VEN")).toDouble(), 5.0);
    // A second click on the same column reverses it, which brings the sale of 300 to the top.
    w.ordenarPorColuna(colTotal);
    w.CDS_RESVENDA().first();
    EXPECT_EQ(w.CDS_RESVENDA().value(QStringLiteral("VLR_TOTAL_VEN")).toDouble(), 300.0);
    w.ordenarPorColuna(1);
    w.CDS_RESVENDA().last();
    // Sorting by customer uses the name shown, walk-in name included, so MARIA comes after JOÃO.
    EXPECT_EQ(w.CDS_RESVENDA().value(QStringLiteral("NOMECLI_VEN")).toString(), QStringLiteral("MARIA AVULSA"));
    // A text that is not one of the list's columns falls back to the usual order by date and order
    // number.
    EXPECT_EQ(ordemLista(QStringLiteral("VLR_TOTAL_VEN; DROP TABLE VENDAS"), false), QStringLiteral("V.DATA_VEN, V.N_PED_VEN"));
    w.ordenarPorColuna(6);   // by kind, then by date again
    w.ordenarPorColuna(2);
    // The detail below is taken from the current sale, so the cursor is put on the first one by
    // date, which is order 1.
    w.CDS_RESVENDA().first();
    // Sorting reads the list again but must not change the totals of the period.
    EXPECT_EQ(w.Ed_totalgeral->text(), QStringLiteral("R$ 965,00"));

        // the financial detail goes to its window as one value
    w.verDetalheFinanceiro();
    EXPECT_EQ(janela, QStringLiteral("TForm_DetFinanc"));
    // The detail travels as one typed value under a single key, so both sides must agree on the
    // key and the type.
    const auto d = detalhe.value(QStringLiteral("detalhe")).value<DetalheFinanceiro>();
    EXPECT_EQ(d.autocod, w.CDS_RESVENDA().value(QStringLiteral("AUTOCOD_VEN")).toLongLong());
    EXPECT_EQ(d.pedido, 1);

    // export, read back from the file
    w.exportar();
    // The caption names the dates in the window's fields, which are still those chosen by the
    // month of March.
    EXPECT_EQ(legenda, QStringLiteral("Resumo de Vendas - Período: 01/03/2024 e 31/03/2024"));
    const QString conteudo = textoPlanilha(planilha);
    for (const char *s : {"NOME DO CLIENTE", "JOÃO DA SILVA", "MARIA AVULSA", "Vale Compra"})
        EXPECT_TRUE(conteudo.contains(QString::fromUtf8(s))) << s;

    // printing: with service orders the second layout, titled by the kind
    ASSERT_TRUE(w.Button2Click());
    EXPECT_EQ(impressos, QStringList{QStringLiteral("Relatorio de Vendas - RESUMOS|RESUMO DE VENDAS DE PRODUTOS E SERVIÇOS")});
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    w.resize(1366 - 40, 768 - 60);
    w.show();
    w.grab().save(QStringLiteral(QV_GRAB_DIR "/tform_resvenda.png"));
    // The window must be able to shrink to a screen of 1366 by 768; a new field or a wider column
    // that raises the minimum beyond this fails here.
    EXPECT_LE(w.minimumSizeHint().width(), 1366);
    EXPECT_LE(w.minimumSizeHint().height(), 768);
}

// Checks that no column title is cut off in any grid of the window, with and without service
// orders.
TEST(ResumoVendas, TitulosDasColunasInteiros)
{
    LojaResumo l;
    for (const bool usarOS : {false, true}) {
        ContextoResumo ctx;
        ctx.usarOS = usarOS;
        ctx.hoje = QDate(2024, 3, 10);
        TFORM_RESVENDA w(l.con(), ctx);
        w.resize(1366 - 40, 768 - 60);
        // Shown before measuring, so that the layout and the column widths have been applied.
        w.show();
        for (QTableView *grade : w.findChildren<QTableView *>()) {
            // The size hint is the width the title needs. Hidden columns are skipped, as their
            // size says nothing about what is seen.
            QHeaderView *h = grade->horizontalHeader();
            for (int c = 0; c < h->count(); ++c)
                if (!h->isSectionHidden(c))
                    EXPECT_GE(h->sectionSize(c), h->sectionSizeHint(c))
                        << usarOS << " " << grade->model()->headerData(c, Qt::Horizontal).toString().toStdString();
        }
    }
}

// Sends a key to one control at a time and looks at whether the window is still visible. F2 must
// work from the grids and from a date field, while Ctrl+Delete in the list must neither close the
// window nor remove a row.
TEST(ResumoVendas, TeclasQueFechamAJanela)
{
    LojaResumo l;
    struct Caso { const char *onde; Qt::Key tecla; Qt::KeyboardModifiers mod; bool fecha; };
    for (const Caso &c : {Caso{"DBGrid1", Qt::Key_F2, Qt::NoModifier, true}, Caso{"DateEdit1", Qt::Key_F2, Qt::NoModifier, true},
                          Caso{"DBGrid2", Qt::Key_F2, Qt::NoModifier, true}, Caso{"DBGrid1", Qt::Key_Escape, Qt::NoModifier, true},
                          Caso{"DBGrid1", Qt::Key_Delete, Qt::ControlModifier, false}}) {
        SCOPED_TRACE(std::string(c.onde) + " " + std::to_string(int(c.tecla)));
        ContextoResumo ctx;
        ctx.hoje = QDate(2024, 3, 10);
        // A new window for each case, since most of them close it.
        TFORM_RESVENDA w(l.con(), ctx);
        w.show();
        // Keyboard focus needs an active window, and offscreen nobody clicks on it to make it so.
        QApplication::setActiveWindow(&w);
        w.DateEdit1->setText(QStringLiteral("01/03/2024"));
        w.DateEdit2->setText(QStringLiteral("31/03/2024"));
        ASSERT_TRUE(w.Button1Click());
        const int antes = w.CDS_RESVENDA().recordCount();
        // The casts give the branches the common type QWidget. Any name other than the two grids
        // ends at DateEdit1, so a new control needs its own branch here.
        QWidget *alvo = QString::fromLatin1(c.onde) == QLatin1String("DBGrid1") ? static_cast<QWidget *>(w.DBGrid1)
                        : QString::fromLatin1(c.onde) == QLatin1String("DBGrid2") ? static_cast<QWidget *>(w.DBGrid2)
                                                                                  : w.DateEdit1;
        alvo->setFocus();
        QTest::keyClick(alvo, c.tecla, c.mod);
        EXPECT_EQ(!w.isVisible(), c.fecha);
        // A closed window is hidden but not destroyed, as w lives until the end of the loop body,
        // so its list can still be counted.
        EXPECT_EQ(w.CDS_RESVENDA().recordCount(), antes);
    }
}
