// The purchase query and the purchase summary on a real database: the look-ups by invoice
// number as text, supplier name and day; a purchase chosen in the query put back into the
// purchase window through F6; the summary's month, year arrows, filters, backwards period,
// products of the chosen purchase, printed summary (page texts against the expected file,
// PDF read back as text) and export.
#include "qv/report/esperados.h"
#include "qv/db/navegador.h"
#include "../../purchases/tests/fixture.h"
#include "../../reports/tests/textosinteiros.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/operators/operatorsession.h"
#include "qv/report/document.h"
#include "qv/stock/purchasequery/consultacompras.h"
#include "qv/stock/purchasequery/registro.h"
#include "qv/stock/purchasequery/tform_consultacompras.h"
#include "qv/stock/purchasequery/tform_rescompra.h"
#include "qv/stock/purchases/registro.h"
#include "qv/stock/purchases/tform_compras.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace comptest;
using namespace qv::stock::purchasequery;

namespace {

void grab(QWidget &w, const QString &nome)
{
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    w.grab().save(QStringLiteral(QV_GRAB_DIR "/") + nome + QStringLiteral(".png"));
}

// Purchases stored by hand: key, invoice, day, supplier code and name, condition, means, total.
void compra(Loja &l, int id, int nf, const QDate &dia, int forn, const char *nome, const char *cond, const char *meio,
            double total)
{
    l.con().exec(QStringLiteral("insert into COMPRAS (AUTOCOD_COM, N_NF_COM, DATAC_COM, CODFOR_COM, NOMFOR_COM, FORMPG_COM, "
                                "MEIO_PAGTO_COM, TOTAL_COM, FRETE_VLR, FRETE_IND, N_PARC_COM) "
                                "values (:I, :N, :D, :F, :NO, :C, :M, :T, 10, 2.5, 1)"),
                 {{QStringLiteral("I"), id}, {QStringLiteral("N"), nf}, {QStringLiteral("D"), dia}, {QStringLiteral("F"), forn},
                  {QStringLiteral("NO"), QString::fromUtf8(nome)}, {QStringLiteral("C"), QString::fromLatin1(cond)},
                  {QStringLiteral("M"), QString::fromUtf8(meio)}, {QStringLiteral("T"), total}});
}

void compras(Loja &l)
{
    compra(l, 101, 12, QDate(2024, 2, 1), 1, "DISTRIBUIDORA CENTRAL", "A PRAZO", "Cheque", 100);
    compra(l, 102, 120, QDate(2024, 2, 15), 2, "ATACADO DO SUL", "A PRAZO", "Cheque", 200);
    compra(l, 103, 1234, QDate(2024, 2, 29), 1, "DISTRIBUIDORA CENTRAL", "A VISTA", "Dinheiro", 50.5);
    compra(l, 104, 312, QDate(2024, 3, 1), 1, "DISTRIBUIDORA CENTRAL", "A PRAZO", "Cheque", 1000);
    // renamed after this purchase: the supplier filter compares codes, not names
    compra(l, 105, 77, QDate(2024, 2, 10), 1, "DISTRIB. CENTRAL ANTIGA", "A PRAZO", "Cheque", 30);
    l.con().exec(QStringLiteral("insert into COMPRAS_DET (AUTOCOD_CD, CODCOMPRA_CD, CODPROD_CD, NOMEPROD_CD, QT_CD, CUSTF_CD) "
                                "values (1, 102, 10, 'ARROZ 5KG', 4, 25)"));
}

QStringList coluna(qv::db::ClientDataset &ds, const char *campo)
{
    QStringList out;
    for (int i = 1; i <= ds.recordCount(); ++i) {
        ds.setRecNo(i);
        out << ds.value(QString::fromLatin1(campo)).toString();
    }
    return out;
}

} // namespace

TEST(ConsultaCompras, LookUpsByInvoiceAsTextNameAndDay)
{
    Loja l;
    compras(l);
    qv::db::ClientDataset ds;
    struct Caso { PesquisaCompra tipo; const char *texto; QStringList nfs; };
    const Caso casos[] = {
        {PesquisaCompra::NotaFiscal, "12", {QStringLiteral("12"), QStringLiteral("120"), QStringLiteral("1234")}},
        {PesquisaCompra::NotaFiscal, "31", {QStringLiteral("312")}},
        {PesquisaCompra::NotaFiscal, "9", {}},
        {PesquisaCompra::NomeFornecedor, " atacado", {QStringLiteral("120")}},
        {PesquisaCompra::NomeFornecedor, "DISTRIBUIDORA", {QStringLiteral("12"), QStringLiteral("1234"), QStringLiteral("312")}},
        {PesquisaCompra::NomeFornecedor, "'; DROP TABLE COMPRAS", {}},
        {PesquisaCompra::NomeFornecedor, "", {QStringLiteral("12"), QStringLiteral("120"), QStringLiteral("1234"),
                                              QStringLiteral("312"), QStringLiteral("77")}},
    };
    for (const Caso &c : casos) {
        abrirConsulta(ds, l.con(), c.tipo, QString::fromUtf8(c.texto));
        EXPECT_EQ(coluna(ds, "N_NF_COM"), c.nfs) << c.texto;
    }
    abrirConsultaData(ds, l.con(), QDate(2024, 2, 29));
    EXPECT_EQ(coluna(ds, "N_NF_COM"), QStringList{QStringLiteral("1234")});
    EXPECT_EQ(textoTotal(totalCompras(ds)), QStringLiteral("R$ 50,50"));
    abrirConsultaData(ds, l.con(), QDate(2023, 1, 1));
    EXPECT_EQ(textoTotal(totalCompras(ds)), QStringLiteral("R$ 0,00"));
    abrirTodas(ds, l.con());
    EXPECT_EQ(ds.recordCount(), 5);
    EXPECT_EQ(ds.recNo(), 5) << "positioned on the last purchase";
    EXPECT_EQ(textoTotal(totalCompras(ds)), QStringLiteral("R$ 1.380,50"));
}

TEST(ConsultaCompras, F6ChoosesAStoredPurchaseIntoThePurchaseWindow)
{
    Loja l;
    qv::ScriptedMessages m(true);
    const qint64 id = l.compraArmazenada(); // invoice 1234, supplier 1, total 95,00
    compra(l, 900, 12, QDate(2024, 2, 1), 2, "ATACADO DO SUL", "A PRAZO", "Cheque", 10);
    ContextoCompras ctx;
    bool aberta = false;
    ctx.localizarCompra = [&](TForm_compras &f) {
        abrirConsultaCompras(f, [&](TForm_consultacompras &q) {
            aberta = true;
            q.show();
            EXPECT_EQ(q.windowTitle(), QStringLiteral("QUORVEL - CONSULTA PEDIDO DE COMPRAS"));
            EXPECT_TRUE(q.Edit1->isVisible());
            EXPECT_FALSE(q.BTN_CONSDATA->isVisible());
            q.ComboBox1Select(int(PesquisaCompra::Data));
            EXPECT_FALSE(q.Edit1->isVisible());
            EXPECT_TRUE(q.DateEdit1->isVisible());
            EXPECT_TRUE(q.BTN_CONSDATA->isVisible());
            q.DateEdit1->setDate(kHoje);
            q.BTN_CONSDATAClick();
            EXPECT_EQ(q.lista().recordCount(), 1);
            q.ComboBox1Select(int(PesquisaCompra::NotaFiscal));
            QTest::keyClicks(q.Edit1, QStringLiteral("12"));
            EXPECT_EQ(q.lista().recordCount(), 2); // 12 and 1234
            EXPECT_EQ(q.LBL_TOTAL->text(), QStringLiteral("R$ 105,00"));
            // the navigator moves the list and the grid with it
            q.DBNavigator1->botao(qv::db::NavegadorDataset::Ultimo)->click();
            EXPECT_EQ(q.lista().recNo(), 2);
            EXPECT_EQ(q.DBGrid1->currentIndex().row(), 1);
            EXPECT_FALSE(q.DBNavigator1->botao(qv::db::NavegadorDataset::Proximo)->isEnabled());
            q.Edit1->clear();
            QTest::keyClicks(q.Edit1, QStringLiteral("123"));
            ASSERT_EQ(q.lista().recordCount(), 1);
            EXPECT_EQ(qv::teste::textosCortados(q), QStringList());
            grab(q, QStringLiteral("tform_consultacompras"));
            const QSize s = q.frameGeometry().size();
            EXPECT_LE(s.width(), 1366);
            EXPECT_LE(s.height(), 768);
            // Enter in the list chooses
            q.DBGrid1->setFocus();
            QTest::keyClick(q.DBGrid1, Qt::Key_Return);
            EXPECT_EQ(q.result(), QDialog::Accepted);
        });
    };
    TForm_compras w(l.con(), std::move(ctx));
    w.show();
    w.BTN_LOC->click();
    ASSERT_TRUE(aberta);
    EXPECT_TRUE(w.draft().compraLocalizada());
    EXPECT_EQ(w.draft().cabecalho().AUTOCOD_COM, id);
    EXPECT_FALSE(w.ED_CODIGO->isEnabled());
    EXPECT_FALSE(w.BTN_SALVAR->isEnabled());
    EXPECT_EQ(w.DBEdit7->text(), QStringLiteral("DISTRIBUIDORA CENTRAL"));
    EXPECT_EQ(w.c_totalgeral->text(), QStringLiteral("95,00"));
    EXPECT_EQ(w.draft().linhas().size(), 4u);

    // closed without a choice: nothing changes
    TForm_compras w2(l.con(), {});
    abrirConsultaCompras(w2, [](TForm_consultacompras &q) {
        q.PesquisarClick();
        q.reject();
    });
    EXPECT_FALSE(w2.draft().compraLocalizada());
}

TEST(ConsultaCompras, F6WithoutTheQueryInstalledSaysTheModuleIsNotAvailable)
{
    Loja l;
    qv::ScriptedMessages m(true);
    TForm_compras w(l.con(), {});
    w.BTN_LOC->click();
    EXPECT_EQ(m.last(), QStringLiteral("Módulo ainda não disponível nesta versão."));
}

TEST(ResumoCompras, MonthYearFiltersProductsPrintAndExport)
{
    Loja l;
    compras(l);
    qv::ScriptedMessages m(true);
    qv::stock::control::ContextoControle ctx;
    ctx.empresa = QStringLiteral("LOJA MODELO");
    ctx.impRelatorio = QStringLiteral("LASER");
    std::unique_ptr<qv::report::Report> impresso;
    QString tituloImpresso, impressora, tituloExportado;
    QList<int> ordemExportada;
    ctx.abrirImpressao = [&](std::unique_ptr<qv::report::Report> r, const QString &t) {
        impressora = r->printerName();
        impresso = std::move(r);
        tituloImpresso = t;
    };
    ctx.exportarExcel = [&](const qv::db::DatasetTableModel &, const QString &t, const QList<int> &o) {
        tituloExportado = t;
        ordemExportada = o;
    };
    TFORM_RESCOMPRA w(l.con(), ctx, QStringLiteral("LOJA MODELO LTDA"));
    w.show();
    EXPECT_EQ(w.DateEdit1->date(), QDate::currentDate());
    EXPECT_EQ(w.ComboBox2->itemText(0), QStringLiteral("Todos"));
    EXPECT_EQ(w.ComboBox2->itemText(1), QStringLiteral("ATACADO DO SUL")) << "suppliers by name after Todos";
    EXPECT_EQ(w.Edit_total->text(), QStringLiteral("R$ 0,00"));

    // FEVEREIRO with the year 2024: 01/02/2024 to 29/02/2024, and the query runs
    w.Ed_ano->setText(QStringLiteral("2024"));
    w.CMB_MESSelect(1);
    EXPECT_EQ(w.DateEdit1->date(), QDate(2024, 2, 1));
    EXPECT_EQ(w.DateEdit2->date(), QDate(2024, 2, 29));
    EXPECT_EQ(coluna(w.resumo(), "AUTOCOD_COM"),
              (QStringList{QStringLiteral("101"), QStringLiteral("105"), QStringLiteral("102"), QStringLiteral("103")}));
    EXPECT_EQ(w.Edit_total->text(), QStringLiteral("R$ 380,50"));
    // the year's arrows move the month's dates without running the query
    w.UpDown3Click(1);
    EXPECT_EQ(w.Ed_ano->text(), QStringLiteral("2025"));
    EXPECT_EQ(w.DateEdit2->date(), QDate(2025, 2, 28));
    EXPECT_EQ(w.resumo().recordCount(), 4);
    w.UpDown3Click(-1);
    EXPECT_EQ(w.DateEdit2->date(), QDate(2024, 2, 29));

    // a purchase's products follow the chosen row
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(2, 0));
    ASSERT_EQ(w.produtos().recordCount(), 1);
    EXPECT_EQ(w.produtos().value(QStringLiteral("NOMEPROD_CD")).toString(), QStringLiteral("ARROZ 5KG"));

    // "Somente a prazo" with "Cheque" and a supplier: the supplier's code counts, also for a
    // purchase stored under its former name
    w.RBPrazo->setChecked(true);
    w.ComboBox1->setCurrentText(QStringLiteral("Cheque"));
    w.ComboBox2->setCurrentIndex(w.ComboBox2->findText(QStringLiteral("DISTRIBUIDORA CENTRAL")));
    w.Button1Click();
    EXPECT_EQ(coluna(w.resumo(), "AUTOCOD_COM"), (QStringList{QStringLiteral("101"), QStringLiteral("105")}));
    EXPECT_FALSE(w.produtos().isOpen()) << "the product list is closed by a new query";
    EXPECT_EQ(w.Edit_total->text(), QStringLiteral("R$ 130,00"));
    EXPECT_EQ(qv::teste::textosCortados(w), QStringList());
    grab(w, QStringLiteral("tform_rescompra"));
    const QSize s = w.frameGeometry().size();
    EXPECT_LE(s.width(), 1366);
    EXPECT_LE(s.height(), 768);

    // printed: title, printer, page texts against the expected file, PDF read back
    w.Button2Click();
    ASSERT_TRUE(impresso);
    EXPECT_EQ(tituloImpresso, QStringLiteral("Relatorio de Compras - RESUMOS"));
    EXPECT_EQ(impressora, QStringLiteral("LASER"));
    const qv::report::Document doc = impresso->render();
    QStringList textos;
    for (const auto &p : doc.pages)
        textos << p.texts();
    qv::report::testing::compararComEsperado(qv::report::testing::comHojeMarcado(textos), QStringLiteral(QV_ESPERADOS),
                                             QStringLiteral("qrp_resumocompras_esperado.txt"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("resumo.pdf"));
    ASSERT_TRUE(qv::report::exportPdf(doc, pdf));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(10000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    for (const char *t : {"RESUMO DE COMPRAS", "COMPRAS A PRAZO", "Cheque", "R$ 130,00", "LOJA MODELO LTDA",
                          "DISTRIB. CENTRAL ANTIGA", "01/02/2024", "29/02/2024"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();

    w.ExportarparaoExcel1Click();
    EXPECT_EQ(tituloExportado, QStringLiteral("Resumo de Compras - Período: 01/02/2024 e 29/02/2024"));
    EXPECT_EQ(ordemExportada.size(), 2);

    // a period whose first date lies after the second lists nothing and keeps R$ 0,00
    w.DateEdit1->setDate(QDate(2024, 3, 1));
    w.DateEdit2->setDate(QDate(2024, 2, 1));
    w.RBTodas->setChecked(true);
    w.ComboBox1->setCurrentIndex(0);
    w.ComboBox2->setCurrentIndex(0);
    w.Button1Click();
    EXPECT_EQ(w.resumo().recordCount(), 0);
    EXPECT_EQ(w.Edit_total->text(), QStringLiteral("R$ 0,00"));
    EXPECT_TRUE(m.texts().isEmpty()) << m.texts().join(QLatin1Char('|')).toStdString();
}

TEST(ResumoCompras, MonthPeriods)
{
    struct Caso { int mes, ano; QDate de, ate; };
    const Caso casos[] = {{2, 2024, QDate(2024, 2, 1), QDate(2024, 2, 29)},
                          {2, 2023, QDate(2023, 2, 1), QDate(2023, 2, 28)},
                          {12, 2024, QDate(2024, 12, 1), QDate(2024, 12, 31)},
                          {4, 2024, QDate(2024, 4, 1), QDate(2024, 4, 30)}};
    for (const Caso &c : casos) {
        const auto p = periodoDoMes(c.mes, c.ano);
        EXPECT_EQ(p.first, c.de);
        EXPECT_EQ(p.second, c.ate);
    }
}

// Through the registry as the main window opens them: "TFORM_RESCOMPRA" (F12) opens the
// summary, and the purchase window's F6 opens the query installed by the registration.
TEST(ConsultaCompras, RegistryOpensTheSummaryAndThePurchaseWindowsQuery)
{
    Loja l;
    qv::ScriptedMessages m(true);
    qv::operators::OperatorSession sessao;
    sessao.NivelOperador = 1;
    sessao.PermAcesResVendComp = 1;
    qv::mainwindow::EstadoForm1 estado(sessao);
    qv::mainwindow::RegistroJanelas r;
    qv::stock::purchases::registrarJanelasCompras(r);
    registrarJanelasConsultaCompras(r);

    QString titulo;
    QTimer::singleShot(0, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            titulo = w->windowTitle();
            w->close();
        }
    });
    qv::mainwindow::ContextoJanela resumo{QStringLiteral("TFORM_RESCOMPRA"), QStringLiteral("Resumodecompras1Click"), l.t.dm,
                                          estado, nullptr, {}};
    EXPECT_TRUE(r.abrir(resumo));
    EXPECT_EQ(titulo, QStringLiteral("QUORVEL - RESUMO DE COMPRAS"));

    QString consulta;
    QTimer::singleShot(0, [&] {
        auto *compras = qobject_cast<TForm_compras *>(QApplication::activeModalWidget());
        ASSERT_NE(compras, nullptr);
        QTimer::singleShot(0, [&] {
            if (QWidget *q = QApplication::activeModalWidget()) {
                consulta = q->windowTitle();
                q->close();
            }
        });
        compras->BTN_LOC->click();
        compras->close();
    });
    qv::mainwindow::ContextoJanela compras{QStringLiteral("TForm_compras"), QStringLiteral("COMPRAS1Click"), l.t.dm, estado,
                                           nullptr, {}};
    EXPECT_TRUE(r.abrir(compras));
    EXPECT_EQ(consulta, QStringLiteral("QUORVEL - CONSULTA PEDIDO DE COMPRAS"));
    EXPECT_TRUE(m.texts().isEmpty()) << m.texts().join(QLatin1Char('|')).toStdString();
}
