// The gross-profit report on a real database: the worked cases (discounts of the sale and
// of the service order, means of payment, card rows, losses, a product without cost, the
// mean margin), the filters, the panel offscreen with its printout and export.
#include "lojarelatorios.h"

#include "qv/db/clientdataset.h"
#include "qv/db/tablemodel.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/operators/operatorsession.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/messages.h"
#include "qv/report/document.h"
#include "qv/sales/reports/grossprofitreport.h"
#include "qv/sales/reports/panel_lucro.h"
#include "qv/sales/reports/registro.h"
#include "qv/sales/reports/relatoriosvendas.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv::sales::reports;
using namespace qv::sales::reports::teste;
using qv::Decimal;

namespace {

// Three days in a row, so a test can ask for one group of cases alone or take them together with
// kDia to kDia3.
const QDate kDia(2024, 5, 10);   // the worked cases
const QDate kDia2(2024, 5, 11);  // 50 and 25
const QDate kDia3(2024, 5, 12);  // a loss

// The expected numbers of the tests below are worked out from these rows, so a changed price,
// cost, discount or date here moves totals and means in several tests at once.
struct LojaLucro : Loja
{
    LojaLucro()
    {
        sql(QStringLiteral("INSERT INTO CLASSE (AUTCOD_CLA, NOME_CLA) VALUES (3, 'PAPELARIA')"));
        sql(QStringLiteral("INSERT INTO FORNECEDOR (AUTCOD_FOR, NOME_FOR) VALUES (9, 'DISTRIBUIDORA SÃO JOÃO')"));
        // Margins are taken on the last of the two costs: CADERNO sold at 9 earns 9 - 6 = 3. A
        // report using the first cost would give 4 and fail.
        produto(1, "CADERNO", 5, 6, 3, 9);
        // A final cost of 0 gives no base for a percentage, and with class and supplier left NULL
        // this product stays out of those two summaries.
        produto(2, "BRINDE SEM CUSTO", 0, 0);
        produto(3, "MOCHILA", 9, 10);
        produto(4, "LÁPIS", 7, 8, 3);
        // 2 x 10,00 with 10 % off the sale: 9,00 each
        venda({.autocod = 1, .pedido = 1, .data = kDia, .forma = "A VISTA", .meio = "Dinheiro", .indDesc = 10});
        // 10 less 10 % is 9, so each unit earns 3 over the cost of 6, which is 50 %, and the two
        // units earn 6.
        linha(1, 1, 1, 2, 10, kDia);
        // a service order's 5 % instead of the sale's 10 %
        venda({.autocod = 2, .pedido = 2, .data = kDia, .forma = "A PRAZO", .meio = "Crediário", .indDesc = 10});
        linha(2, 2, 1, 1, 10, kDia);
        // The order points at sale 2 through CODVEND_ORD. Its 5 % gives 9.50, a profit of 3.50 and
        // 3.5 / 6 = 58.33 %; the sale's own 10 % would give 9 and 50 %.
        sql(QStringLiteral("INSERT INTO ORDEM_SERV (AUTOCOD, CODVEND_ORD, DESC_PROD) VALUES (1, 2, 5)"));
        // a pre-sale and a transfer
        venda({.autocod = 3, .pedido = 3, .data = kDia, .meio = "PRE-VENDA", .status = "PRE-VENDA"});
        linha(3, 3, 1, 1, 10, kDia);
        venda({.autocod = 4, .pedido = 0, .data = kDia, .meio = "TRANSF", .status = "TRANSF", .modo = "ND"});
        linha(4, 4, 1, 1, 10, kDia);
        // a debit-card sale with two card rows, and a card row of another sale under the
        // same order number on another day
        venda({.autocod = 5, .pedido = 5, .data = kDia, .forma = "A VISTA", .meio = "Cartão"});
        // 12 over a cost of 10 earns 2, or 20 %.
        linha(5, 5, 3, 1, 12, kDia);
        cartao(1, 5, kDia, 6, "D");
        cartao(2, 5, kDia, 6, "D");
        // Order number 1 is also that of the cash sale above, but three days earlier, so matching
        // cards by number alone would tie this credit card to it.
        cartao(3, 1, kDia.addDays(-3), 5, "C");
        // a product without a final cost
        venda({.autocod = 6, .pedido = 6, .data = kDia, .forma = "A VISTA", .meio = "PIX"});
        // The price of 5 is all profit here, and the line has no margin to add to the mean.
        linha(6, 6, 2, 1, 5, kDia);
        // 50 % and 25 %
        venda({.autocod = 7, .pedido = 7, .data = kDia2, .forma = "A VISTA", .meio = "Dinheiro"});
        // 9 over 6 is 50 %, and the next line, 10 over 8, is 25 %.
        linha(7, 7, 1, 1, 9, kDia2);
        linha(8, 7, 4, 1, 10, kDia2);
        // a credit-card sale at a loss
        venda({.autocod = 8, .pedido = 8, .data = kDia3, .forma = "A PRAZO", .meio = "Cartão"});
        // 8 against a cost of 10 loses 2 a unit: -4 for the two and a margin of -20 %.
        linha(9, 8, 3, 2, 8, kDia3);
        cartao(4, 8, kDia3, 16, "C");
    }
};

// Both ends belong to the period, so the same day twice selects that day. The summary and its
// value keep the defaults of FiltroLucro until a test sets them.
FiltroLucro periodo(QDate de, QDate ate, const char *meio = "Todas os Meios")
{
    FiltroLucro f;
    f.de = de;
    f.ate = ate;
    f.meio = QString::fromUtf8(meio);
    return f;
}

// Packs each line into one number, sale times ten plus product, so 53 is product 3 in sale 5. This
// stays unambiguous only while product codes are below 10. Sorting removes the dependence on list
// order, and duplicates are kept, so a line repeated by a join shows up as a difference.
QList<int> linhas(const qv::db::ClientDataset &ds)
{
    QList<int> l;
    for (int r = 0; r < ds.recordCount(); ++r)
        l << ds.valueAt(r, ds.fieldIndex(QStringLiteral("COD_VD"))).toInt() * 10
                 + ds.valueAt(r, ds.fieldIndex(QStringLiteral("CODPROD_VD"))).toInt();
    std::sort(l.begin(), l.end());
    return l;
}

// Moves the dataset's cursor to the line it finds. The search is by sale alone, so use it for
// sales with a single line. A missing sale marks the test as failed but does not stop it, and the
// record returned is then not the one asked for.
QVariantMap linhaDe(qv::db::ClientDataset &ds, int venda)
{
    EXPECT_TRUE(ds.locate(QStringLiteral("COD_VD"), venda)) << venda;
    return ds.record();
}

// A value that holds no Decimal comes back as a default one, so an absent margin has to be tested
// with isNull() and not through this helper.
Decimal d(const QVariant &v) { return v.value<Decimal>(); }

} // namespace

// Opens the list for one period after another in the same dataset and compares the lines, then the
// totals taken from them, with figures worked out by hand.
TEST(LucroBruto, CasosCalculados)
{
    LojaLucro l;
    qv::db::ClientDataset ds;
    abrirLucro(ds, l.con(), periodo(kDia, kDia));
    // pre-sale (3) and transfer (4) left out
    EXPECT_EQ(linhas(ds), (QList<int>{11, 21, 53, 62}));
    auto a = linhaDe(ds, 1);
    EXPECT_EQ(d(a["PC_VENDIDO"]), Decimal(9));
    EXPECT_EQ(d(a["LUCRO_UNIT"]), Decimal(3));
    EXPECT_EQ(d(a["TOTAL_LUCRO"]), Decimal(6));
    EXPECT_EQ(d(a["INDICE_LUCRO"]), Decimal(50));
    auto b = linhaDe(ds, 2);
    EXPECT_EQ(d(b["PC_VENDIDO"]), *Decimal::parse(QStringLiteral("9.5")));
    EXPECT_EQ(d(b["INDICE_LUCRO"]), *Decimal::parse(QStringLiteral("58.33")));
    auto semCusto = linhaDe(ds, 6);
    // Without a cost the margin is null, not zero: a zero would enter the mean as a real margin.
    EXPECT_TRUE(semCusto["INDICE_LUCRO"].isNull());
    EXPECT_EQ(d(semCusto["LUCRO_UNIT"]), Decimal(5));

    const TotaisLucro t = totaisLucro(ds);
    EXPECT_EQ(t.linhas, 4);
    // The mean divides by the lines that have a margin: 128.33 / 3 gives 42,777. Dividing by the
    // four lines would give about 32.08.
    EXPECT_EQ(t.linhasComMargem, 3);
    EXPECT_EQ(qv::formatMoney(t.vendas), QStringLiteral("R$ 44,50"));   // 18 + 9,5 + 12 + 5
    EXPECT_EQ(qv::formatMoney(t.lucro), QStringLiteral("R$ 16,50"));    // 6 + 3,5 + 2 + 5
    EXPECT_EQ(t.textoMedia(), QStringLiteral("42,777%"));               // (50 + 58,33 + 20) / 3

    // 50 and 25 give 37,5 %
    abrirLucro(ds, l.con(), periodo(kDia2, kDia2));
    // The text drops trailing zeros: 75 / 2 is shown as 37,5 and not 37,500.
    EXPECT_EQ(totaisLucro(ds).textoMedia(), QStringLiteral("37,5%"));
    // a loss is shown as it is
    abrirLucro(ds, l.con(), periodo(kDia3, kDia3));
    const TotaisLucro perda = totaisLucro(ds);
    EXPECT_EQ(perda.lucro, Decimal(-4));
    EXPECT_EQ(perda.textoMedia(), QStringLiteral("-20%"));
    // an empty period
    abrirLucro(ds, l.con(), periodo(QDate(2020, 1, 1), QDate(2020, 1, 31)));
    const TotaisLucro vazio = totaisLucro(ds);
    EXPECT_EQ(ds.recordCount(), 0);
    EXPECT_EQ(qv::formatMoney(vazio.vendas), QStringLiteral("R$ 0,00"));
    EXPECT_EQ(qv::formatMoney(vazio.lucro), QStringLiteral("R$ 0,00"));
    // With no lines there is nothing to divide by, and the mean reads 0%.
    EXPECT_EQ(vazio.textoMedia(), QStringLiteral("0%"));
}

TEST(LucroBruto, MeiosDePagamentoEFiltros)
{
    LojaLucro l;
    const QDate de = kDia, ate = kDia3;
    // esperado uses the sale-and-product numbers of linhas(), in ascending order. valor is the
    // code as text, as the filter takes it.
    struct Caso { const char *meio; ResumoLucro r; const char *valor; QList<int> esperado; };
    using R = ResumoLucro;
    // The pre-sale and the transfer, which would be 31 and 41, appear in no row. An empty list
    // means that nothing matches or that opening may throw.
    const std::vector<Caso> casos{
        {"Todas os Meios", R::SemResumo, "", {11, 21, 53, 62, 71, 74, 83}},
        {"Dinheiro", R::SemResumo, "", {11, 71, 74}},
        {"Crediário", R::SemResumo, "", {21}},
        {"PIX", R::SemResumo, "", {62}},
        {"Cartão (Débito)", R::SemResumo, "", {53}},           // two card rows, one line
        {"Cartão (crédito e/ou crédito Incluso)", R::SemResumo, "", {83}},
        {"Cheque", R::SemResumo, "", {}},
        {"Todas os Meios", R::Produto, "1", {11, 21, 71}},
        {"Todas os Meios", R::Produto, "", {11, 21, 53, 62, 71, 74, 83}},   // no code: no filter
        {"Todas os Meios", R::Classe, "3", {11, 21, 71, 74}},
        {"Todas os Meios", R::Fornecedor, "9", {11, 21, 71}},
        {"Dinheiro", R::Classe, "3", {11, 71, 74}},
        {"Todas os Meios", R::Classe, "' OR 1=1", {}},
    };
    for (const Caso &c : casos) {
        FiltroLucro f = periodo(de, ate, c.meio);
        f.resumo = c.r;
        f.valor = QString::fromUtf8(c.valor);
        qv::db::ClientDataset ds;
        // Opening may throw for a class code that is not a number. That passes only where no lines
        // are expected; an empty list passes there too.
        try {
            abrirLucro(ds, l.con(), f);
        } catch (const std::exception &) {
            ASSERT_TRUE(c.esperado.isEmpty()) << c.meio << c.valor; // a text where a number goes
            continue;
        }
        EXPECT_EQ(linhas(ds), c.esperado) << c.meio << " " << int(c.r) << " " << c.valor;
        // Read only when there is a single line, so value() has one row to refer to. The card type
        // must match the chosen means: D for debit, C for credit.
        if (QString::fromUtf8(c.meio).startsWith(QStringLiteral("Cartão")) && ds.recordCount() == 1)
            EXPECT_EQ(ds.value(QStringLiteral("TIPO_CCART")).toString(),
                      QString::fromUtf8(c.meio).contains(QStringLiteral("Débito")) ? QStringLiteral("D")
                                                                                    : QStringLiteral("C"));
    }
    // the lists of the summaries and the code of an entry
    EXPECT_EQ(opcoesResumo(l.con(), R::Classe), QStringList{QStringLiteral("3-PAPELARIA")});
    // A class entry starts with its code, while a supplier entry ends with it, so the code has to
    // be taken from the side that fits the summary.
    EXPECT_EQ(opcoesResumo(l.con(), R::Fornecedor), QStringList{QStringLiteral("DISTRIBUIDORA SÃO JOÃO-9")});
    // The name itself contains a hyphen. The supplier's code is what follows the last one; cutting
    // at the first would give JOÃO-9.
    EXPECT_EQ(codigoDaOpcao(R::Fornecedor, QStringLiteral("DISTRIBUIDORA SÃO-JOÃO-9")), QStringLiteral("9"));
    EXPECT_EQ(codigoDaOpcao(R::Classe, QStringLiteral("3-PAPELARIA")), QStringLiteral("3"));
}

// Drives the panel through its own handlers. Printing, export and the product picker are callbacks
// in ctx that write to locals by reference, so those locals are declared before the panel and
// outlive it.
TEST(LucroBruto, PainelImpressaoEExportacao)
{
    LojaLucro l;
    qv::ScriptedMessages msgs(true);
    QTemporaryDir dir;
    ContextoLucro ctx;
    ctx.empresa = QStringLiteral("LOJA TESTE");
    ctx.razao = QStringLiteral("LOJA TESTE LTDA");
    std::unique_ptr<qv::report::Report> impresso;
    QString tituloImpressao;
    // Takes ownership of the report, so it can still be rendered after Button2Click has returned.
    ctx.abrirImpressao = [&](std::unique_ptr<qv::report::Report> r, const QString &t) {
        impresso = std::move(r);
        tituloImpressao = t;
    };
    QString planilha, legenda;
    ctx.exportarExcel = [&](const qv::db::DatasetTableModel &m, const QString &leg) {
        legenda = leg;
        planilha = dir.filePath(QStringLiteral("lucro.xlsx"));
        // A failed ASSERT leaves only this lambda, not the test, which then goes on to read the
        // file name already set above.
        ASSERT_TRUE(qv::mainwindow::exportarPlanilha(planilha, *m.dataset(), qv::mainwindow::colunasDaGrade(m), leg));
    };
    // Answers at once with product 4, so Edit3 is filled by the time Image1Click returns.
    ctx.pesquisarProduto = [](std::function<void(const QString &)> receber) { receber(QStringLiteral("4")); };
    Panel_lucro p(l.con(), ctx);

    // both dates are needed
    EXPECT_FALSE(p.Button1Click());
    // The refusal is a message as well as a false result, and it is the one message shown so far.
    EXPECT_EQ(msgs.texts(), QStringList{kInformePeriodo});
    p.DateEdit1->setText(qv::formatDate(kDia));
    p.DateEdit2->setText(qv::formatDate(kDia));
    ASSERT_TRUE(p.Button1Click());
    EXPECT_EQ(p.LBL_TOTALVENDAS->text(), QStringLiteral("R$ 44,50"));
    EXPECT_EQ(p.LBL_TOTAL->text(), QStringLiteral("R$ 16,50"));
    EXPECT_EQ(p.LBL_MEDIALUCRO->text(), QStringLiteral("42,777%"));

    // the product summary takes the picker's code
    p.CMB_RESUMO->setCurrentIndex(int(ResumoLucro::Produto));
    // The index is set from the enum, so the combo's entries must stay in the order of
    // ResumoLucro. The test calls the selection handler itself after setting it.
    p.CMB_RESUMOSelect();
    EXPECT_EQ(p.LBL_ETIQPESQ->text(), QStringLiteral("Cód. Produto:"));
    EXPECT_FALSE(p.Edit3->isHidden());
    EXPECT_TRUE(p.ComboBox2->isHidden());
    p.Image1Click();
    EXPECT_EQ(p.Edit3->text(), QStringLiteral("4"));
    // Product 4 was sold only on the second day, so the period has to reach it: one line, 10 over
    // 8, 25 %.
    p.DateEdit2->setText(qv::formatDate(kDia2));
    ASSERT_TRUE(p.Button1Click());
    EXPECT_EQ(p.CDS_LUCRO().recordCount(), 1);
    EXPECT_EQ(p.LBL_MEDIALUCRO->text(), QStringLiteral("25%"));
    // class summary: the list of classes
    p.CMB_RESUMO->setCurrentIndex(int(ResumoLucro::Classe));
    p.CMB_RESUMOSelect();
    EXPECT_TRUE(p.Edit3->isHidden());
    EXPECT_EQ(p.ComboBox2->count(), 1);
    p.ComboBox2->setCurrentIndex(0);
    ASSERT_TRUE(p.Button1Click());
    EXPECT_EQ(p.CDS_LUCRO().recordCount(), 4);
    EXPECT_EQ(p.LBL_MEDIALUCRO->text(), QStringLiteral("45,832%"));   // (50 + 58,33 + 50 + 25) / 4, a half to the even neighbour

    ASSERT_TRUE(p.Button2Click());
    EXPECT_EQ(tituloImpressao, QStringLiteral("Relatório de Lucros"));
    ASSERT_TRUE(impresso);
    // Without pdftotext only the reading of the printout is left out; the export and the clearing
    // are still tested.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        const QString pdf = dir.filePath(QStringLiteral("lucro.pdf"));
        ASSERT_TRUE(qv::report::exportPdf(impresso->render(), pdf));
        // simplified() turns the runs of spaces that the layout mode leaves between columns into
        // single ones, so the phrases below can match. The sales total is 18 + 9.50 + 9 + 10 =
        // 46.50.
        const QString t = textoPdf(pdf).simplified();
        for (const char *s : {"INFORMAÇÕES DE LUCRATIVIDADE NAS VENDAS", "LOJA TESTE", "CADERNO", "LÁPIS",
                              "VENDIDO POR", "TOTAL LUCRO", "Total Geral em Vendas........: R$ 46,50",
                              "Média Margem de Lucro......: 45,832%", "EMPRESA: LOJA TESTE LTDA", "Pág.: 1"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    }
    p.exportar();
    EXPECT_EQ(legenda, QStringLiteral("Lucro bruto sobre Vendas - Quorvel"));
    const QString conteudo = textoPlanilha(planilha);
    for (const char *s : {"PRODUTO", "VENDIDO POR", "CADERNO", "LÁPIS", "Total Lucro"})
        EXPECT_TRUE(conteudo.contains(QString::fromUtf8(s))) << s;

    // the panel with its lines, grabbed to be looked at
    p.resize(970, 600);
    // Saving an image does not create its folder, so the folder is made first.
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    p.grab().save(QStringLiteral(QV_GRAB_DIR "/panel_lucro.png"));
    // Clearing closes the list and puts the labels back to zero.
    p.limpar();
    EXPECT_FALSE(p.CDS_LUCRO().isOpen());
    EXPECT_EQ(p.LBL_TOTAL->text(), QStringLiteral("R$ 0,00"));
    EXPECT_EQ(p.LBL_MEDIALUCRO->text(), QStringLiteral("0%"));
}

// Opens the same panel through the window registry in two ways: inside a host widget given in the
// context, and in a modal dialog when there is none.
TEST(LucroBruto, PainelPeloRegistroHospedadoOuSozinho)
{
    LojaLucro l;
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado(sessao);
    qv::mainwindow::RegistroJanelas r;
    registrarJanelasRelatoriosVendas(r);
    EXPECT_TRUE(r.contem(QStringLiteral("TFORM_RESVENDA")));
    // hosted: the panel is created inside the host and handed back
    QWidget host;
    qv::mainwindow::ContextoJanela c{QStringLiteral("Panel_lucro"), QStringLiteral("LucrosemVendas1Click"), l.t.dm,
                                     estado, &host, {{QStringLiteral("hospedeiro"), QVariant::fromValue<QObject *>(&host)}}};
    // The opener puts the panel into c.extras under "painel", so the context has to be a variable
    // that can be read again after the call.
    ASSERT_TRUE(r.abrir(c));
    auto *painel = qobject_cast<Panel_lucro *>(c.extras.value(QStringLiteral("painel")).value<QObject *>());
    ASSERT_TRUE(painel);
    // As a child of host the panel is destroyed with it, which happens before the database in l
    // goes away.
    EXPECT_EQ(painel->parentWidget(), &host);
    // without a customer register, "Lucros Bruto em Vendas" shows the panel in its own window
    QString titulo;
    bool temPainel = false;
    // Queued before r.abrir(cl), because that call does not return while the modal dialog is open.
    // The timer fires inside the dialog's event loop, reads what is needed and rejects it; without
    // this the test would hang.
    QTimer::singleShot(0, [&] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            titulo = d->windowTitle();
            temPainel = d->findChild<Panel_lucro *>() != nullptr;
            d->reject();
        }
    });
    qv::mainwindow::ContextoJanela cl{QStringLiteral("TForm_cliente"), QStringLiteral("LucrosemVendas1Click"), l.t.dm,
                                      estado, nullptr, {}};
    ASSERT_TRUE(r.abrir(cl));
    EXPECT_EQ(titulo, QStringLiteral("QUORVEL - Sistema Comercial"));
    EXPECT_TRUE(temPainel);
}

// Checks that somarLucro, which adds up in the database, gives the same figures as reading the
// list and adding its rows, then that the panel shows whole totals over a list only partly read.
TEST(LucroBruto, TotaisSomadosPeloBancoIguaisAosDaLista)
{
    LojaLucro l;
    // a sale of 3 lines of the same product at the same price: one group of three lines
    l.venda({.autocod = 9, .pedido = 9, .data = kDia3, .forma = "A VISTA", .meio = "Dinheiro", .indDesc = 2.5});
    l.linha(10, 9, 1, 1, 10, kDia3);
    l.linha(11, 9, 1, 2.5, 10, kDia3);
    l.linha(12, 9, 2, 4, 7, kDia3);
    // two service orders of the sale: the first by key gives its discount; a line of a
    // product no longer registered joins nothing
    l.sql(QStringLiteral("INSERT INTO ORDEM_SERV (AUTOCOD, CODVEND_ORD, DESC_PROD) VALUES (9, 9, 20)"));
    // Order 8 is inserted after order 9 but has the lower key, so its 5 % applies, not the 20 % of
    // order 9 nor the 2.5 % of the sale.
    l.sql(QStringLiteral("INSERT INTO ORDEM_SERV (AUTOCOD, CODVEND_ORD, DESC_PROD) VALUES (8, 9, 5)"));
    l.linha(13, 9, 99, 1, 10, kDia3);
    {
        qv::db::ClientDataset ds;
        abrirLucro(ds, l.con(), periodo(kDia3, kDia3));
        // Three lines of sale 9 and the one of sale 8. The line of product 99 is not among them.
        ASSERT_EQ(ds.recordCount(), 4);
        ds.first();
        for (; !ds.eof(); ds.next())
            if (ds.value(QStringLiteral("COD_VD")).toInt() == 9)
                EXPECT_EQ(ds.value(QStringLiteral("PC_VENDIDO")).value<Decimal>(),
                          Decimal::fromDouble(ds.value(QStringLiteral("VLR_VD")).toDouble(), 2) * Decimal(95) / Decimal(100))
                    << "less 5 %";
    }
    struct Caso { const char *meio; ResumoLucro r; const char *valor; QDate de, ate; };
    using R = ResumoLucro;
    // In the long period, 63 days come before the first sale: 63 is three quarters of 84 and also
    // six eighths, so a day lost or counted twice at a part's edge would change the sums.
    const std::vector<Caso> casos{
        {"Todas os Meios", R::SemResumo, "", kDia, kDia3},   {"Todas os Meios", R::SemResumo, "", kDia, kDia},
        {"Dinheiro", R::SemResumo, "", kDia, kDia3},         {"Cartão (Débito)", R::SemResumo, "", kDia, kDia3},
        {"Cartão (crédito e/ou crédito Incluso)", R::SemResumo, "", kDia, kDia3},
        {"Crediário", R::SemResumo, "", kDia, kDia3},        {"Todas os Meios", R::Classe, "3", kDia, kDia3},
        {"Todas os Meios", R::Produto, "1", kDia, kDia3},    {"Todas os Meios", R::SemResumo, "", kDia3, kDia3},
        {"Cheque", R::SemResumo, "", kDia, kDia3},           {"Todas os Meios", R::SemResumo, "", QDate(2020, 1, 1), QDate(2020, 1, 2)},
        // 84 days summed in parts: the sales' first day, the 64th, begins a part whether
        // there are four parts (a machine of four threads) or eight
        {"Todas os Meios", R::SemResumo, "", kDia.addDays(-63), kDia.addDays(20)},
    };
    // each case also over more than two months, where the sums read the sales and products whole
    for (const Caso &c : casos) {
        // Only the start moves back. No sales were added before kDia, so the 90 extra days bring
        // no new lines but make the period longer.
        for (const int antes : {0, 90}) {
            FiltroLucro f = periodo(c.de.addDays(-antes), c.ate, c.meio);
            f.resumo = c.r;
            f.valor = QString::fromUtf8(c.valor);
            qv::db::ClientDataset ds;
            abrirLucro(ds, l.con(), f);
            const TotaisLucro lista = totaisLucro(ds);
            const TotaisLucro banco = somarLucro(l.con(), f);
            SCOPED_TRACE(std::string(c.meio) + " " + c.valor + " " + f.de.toString(Qt::ISODate).toStdString());
            EXPECT_EQ(banco.vendas, lista.vendas);
            EXPECT_EQ(banco.lucro, lista.lucro);
            // The unrounded sum is compared too, since the mean's text, cut to three decimals,
            // could hide a small difference.
            EXPECT_EQ(banco.somaMargens, lista.somaMargens);
            EXPECT_EQ(banco.linhas, lista.linhas);
            EXPECT_EQ(banco.linhasComMargem, lista.linhasComMargem);
            EXPECT_EQ(banco.textoMedia(), lista.textoMedia());
        }
    }

    // the panel reads its list by packets: the totals are the whole period's from the
    // start, the listing and the export read the rest first
    qv::ScriptedMessages msgs(true);
    QTemporaryDir dir;
    ContextoLucro ctx;
    std::unique_ptr<qv::report::Report> impresso;
    ctx.abrirImpressao = [&](std::unique_ptr<qv::report::Report> r, const QString &) { impresso = std::move(r); };
    // -1 cannot be a row count, so an export that never ran differs from an empty one.
    int exportadas = -1;
    ctx.exportarExcel = [&](const qv::db::DatasetTableModel &m, const QString &) { exportadas = m.rowCount(); };
    Panel_lucro p(l.con(), ctx);
    // Set before the search, so that the list opens with two rows read and the rest still waiting.
    p.CDS_LUCRO().setPacketRecords(2);
    p.DateEdit1->setText(qv::formatDate(kDia));
    p.DateEdit2->setText(qv::formatDate(kDia3));
    ASSERT_TRUE(p.Button1Click());
    EXPECT_EQ(p.CDS_LUCRO().recordCount(), 2);
    qv::db::ClientDataset todas;
    // The panel's own filter opens a second, separate dataset for comparison, leaving the panel's
    // list partly read.
    abrirLucro(todas, l.con(), p.filtro());
    const TotaisLucro esperado = totaisLucro(todas);
    EXPECT_EQ(p.LBL_TOTALVENDAS->text(), qv::formatMoney(esperado.vendas));
    EXPECT_EQ(p.LBL_TOTAL->text(), qv::formatMoney(esperado.lucro));
    EXPECT_EQ(p.LBL_MEDIALUCRO->text(), esperado.textoMedia());
    EXPECT_EQ(p.totais().linhas, todas.recordCount());
    p.exportar();
    EXPECT_EQ(exportadas, todas.recordCount());
    // The export has read the whole list, so it is cleared and searched again. Printing then
    // starts from two rows and has to fetch the others itself.
    p.limpar();
    ASSERT_TRUE(p.Button1Click());
    EXPECT_EQ(p.CDS_LUCRO().recordCount(), 2);
    ASSERT_TRUE(p.Button2Click());
    EXPECT_EQ(p.CDS_LUCRO().recordCount(), todas.recordCount());
    ASSERT_TRUE(impresso);
}
