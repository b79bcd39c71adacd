// The product picker's side actions offscreen on a real database: the stock adjustment while
// another workstation sells, the grid refusal, the pre-sale balance, the NCM update (F9) and
// the context menu.
#include "qv/datahome.h"
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/messages.h"
#include "qv/settings/inifile.h"
#include "qv/stock/picker/tform_consprod.h"
#include "qv/report/document.h"
#include "qv/report/report.h"
#include "qv/stock/tax/acoesseletor.h"
#include "qv/stock/tax/registro.h"

#include <QAction>
#include <QDialog>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <zip.h>
#include <gtest/gtest.h>

using namespace qv::stock::tax;
using qv::stock::picker::TForm_consprod;

namespace {

// Gives each test its own database, operator session and open picker. Product 7 is a plain item
// with 10 in stock, and product 8 has a grid row, which the stock adjustment refuses. The operator
// starts with the rights the tests need, and a test takes one away by changing the session while
// the window is open.
struct Seletor
{
    Seletor() : estado(sessao)
    {
        auto &c = t.dm.CONEX;
        c.exec(QStringLiteral("insert into PRODUTOS (COD_PROD, NOME_PROD, ESTOQ_PROD, PV_PRAZO_PROD, PV_VISTA_PROD) "
                              "values (7, 'CERVEJA LATA', 10, 4, 3.5)"));
        c.exec(QStringLiteral("insert into PRODUTOS (COD_PROD, NOME_PROD, ESTOQ_PROD, USA_GRADE) "
                              "values (8, 'CAMISETA', 3, 'S')"));
        c.exec(QStringLiteral("insert into GRADE (AUTOCOD_GD, CODPROD_GD) values (1, 8)"));
        sessao.NomeOperador = QStringLiteral("ANA");
        sessao.CodOperador = 1;
        sessao.NivelOperador = 1;
        sessao.PermAltSldEstoque = 1;
        sessao.PermAcCadProd = 1;
        estado.cfg.CfgUfFiscor = QStringLiteral("SP");
        qv::mainwindow::RegistroJanelas r;
        registrarJanelasTributos(r);
        w = std::make_unique<TForm_consprod>(t.dm, estado);
        w->show();
        // A widget reports focus only inside the active window, so without this the hasFocus
        // checks would fail offscreen.
        QApplication::setActiveWindow(w.get());
        // Runs the search so that the list has rows before a test picks one.
        w->PesquisarClick();
        a = AcoesSeletor::de(*w);
    }
    // Goes through the loaded rows only, and leaves the selection as it was when the code is not
    // among them. A test with a long list must wait for the fetch first.
    void linha(qint64 codigo)
    {
        for (int i = 0; i < w->total(); ++i)
            if (w->produtoDaLinha(i)->codigo == codigo)
                w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(i, 0));
    }
    // Opens a new read-only transaction on each call, so it sees what has been committed up to
    // then and not what the screen shows. The column name is put into the text because SQL cannot
    // bind an identifier; the code is bound as usual.
    QVariant gravado(const char *coluna, int codigo = 7)
    {
        qv::db::Transaction tr(t.dm.CONEX, qv::db::TransactionMode::ReadOnly);
        return qv::db::selectValue(tr, QStringLiteral("SELECT %1 FROM PRODUTOS WHERE COD_PROD = :C").arg(QLatin1String(coluna)),
                                   {{QStringLiteral("C"), codigo}});
    }
    // Declaration order matters: the state is built from the session, and the window from the
    // database and the state. Destruction runs backwards, so the window goes away while what it
    // refers to still exists.
    qv::datamodule::TestDataModule t;
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado;
    std::unique_ptr<TForm_consprod> w;
    AcoesSeletor *a = nullptr;
};

} // namespace

// Follows one stock figure through both buttons. It starts at 10, another connection takes 3,
// adding 2.5 gives 9.5, and subtracting 12 gives -2.5. Writing the 10 on the label plus 2.5 would
// leave 12.5, so the expected 9.5 proves that the change is applied to the stored value.
TEST(AcoesSeletor, F12AddsToTheStoredStockWhileAnotherWorkstationSells)
{
    Seletor s;
    ASSERT_NE(s.a, nullptr);
    qv::ScriptedMessages msgs;
    s.linha(7);
    QTest::keyClick(s.w.get(), Qt::Key_F12);
    ASSERT_TRUE(s.a->Panel_ajuste_inv->isVisible());
    EXPECT_EQ(s.a->LBL_PROD->text(), QStringLiteral("00007-CERVEJA LATA"));
    EXPECT_EQ(s.a->LBL_SALDO_ATUAL->text(), QStringLiteral("10"));
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    s.w->grab().save(QStringLiteral(QV_GRAB_DIR "/seletor_ajuste.png"));
    // a sale of another workstation after the list was read
    {
        // A second connection to the same database plays the other workstation. The picker is not
        // told, and its label keeps the 10 it read earlier.
        qv::db::Connection outra(s.t.db.params());
        outra.exec(QStringLiteral("UPDATE PRODUTOS SET ESTOQ_PROD = ESTOQ_PROD - 3 WHERE COD_PROD = 7"));
    }
    // The refusal must leave the panel open, because the quantity is typed and confirmed next
    // without another F12.
    s.a->Button6->click(); // no quantity
    EXPECT_EQ(msgs.last(), QStringLiteral("Favor informe a quantidade!"));
    // The quantity is typed with a decimal comma, as the operators write it.
    QTest::keyClicks(s.a->Edit5, QStringLiteral("2,5"));
    s.a->Button6->click();
    EXPECT_FALSE(s.a->Panel_ajuste_inv->isVisible());
    EXPECT_DOUBLE_EQ(s.gravado("ESTOQ_PROD").toDouble(), 9.5);
    EXPECT_EQ(s.w->produtoDaLinha(s.w->DBGrid1->currentIndex().row())->codigo, 7); // back on the adjusted row

    // below zero is allowed
    QTest::keyClick(s.w.get(), Qt::Key_F12);
    QTest::keyClicks(s.a->Edit5, QStringLiteral("12"));
    // 9.5 - 12 = -2.5, so the subtraction also starts from the stored figure.
    s.a->Btn_Subtrair->click();
    EXPECT_DOUBLE_EQ(s.gravado("ESTOQ_PROD").toDouble(), -2.5);

    // a product with grid rows, and an operator without the right
    s.linha(8);
    QTest::keyClick(s.w.get(), Qt::Key_F12);
    EXPECT_EQ(msgs.last(), QStringLiteral("Esse produto possue GRADE. A quantidade deverá ser alterada diretamente nas Grades!"));
    EXPECT_FALSE(s.a->Panel_ajuste_inv->isVisible());
    // The right is read when F12 is pressed, not when the picker opens, so changing the session is
    // enough to be refused.
    s.sessao.PermAltSldEstoque = 0;
    s.linha(7);
    QTest::keyClick(s.w.get(), Qt::Key_F12);
    EXPECT_EQ(msgs.last(), QStringLiteral("O Acesso a esta Função não está sendo permitido em seu Cadastro de operador!"));
    EXPECT_FALSE(s.a->Panel_ajuste_inv->isVisible());
}

// Esc in the quantity gives up the adjustment: the panel shuts, nothing is written, the
// picker stays open with the focus back in its search text, and the next F12 starts empty.
TEST(AcoesSeletor, EscInTheQuantityGivesUpTheAdjustment)
{
    Seletor s;
    ASSERT_NE(s.a, nullptr);
    qv::ScriptedMessages msgs;
    s.linha(7);
    QTest::keyClick(s.w.get(), Qt::Key_F12);
    ASSERT_TRUE(s.a->Panel_ajuste_inv->isVisible());
    ASSERT_TRUE(s.a->Edit5->hasFocus());
    QTest::keyClicks(s.a->Edit5, QStringLiteral("4"));
    // Esc goes to the quantity field itself, which has the focus at that moment. The key must be
    // used up there, or the picker behind it could close as well.
    QTest::keyClick(s.a->Edit5, Qt::Key_Escape);
    EXPECT_FALSE(s.a->Panel_ajuste_inv->isVisible());
    EXPECT_TRUE(s.w->isVisible());
    EXPECT_TRUE(s.w->Edit1->hasFocus());
    EXPECT_DOUBLE_EQ(s.gravado("ESTOQ_PROD").toDouble(), 10);
    EXPECT_TRUE(msgs.texts().isEmpty());

    QTest::keyClick(s.w.get(), Qt::Key_F12);
    EXPECT_TRUE(s.a->Edit5->text().isEmpty());
    QTest::keyClicks(s.a->Edit5, QStringLiteral("1"));
    s.a->Button6->click();
    // 10 + 1 = 11. Had the abandoned 4 stayed in the field, the typed 1 would have joined it in a
    // larger number.
    EXPECT_DOUBLE_EQ(s.gravado("ESTOQ_PROD").toDouble(), 11);
}

// After an adjustment "Mostrar Todos" runs again and shows its first screen before the rest
// has arrived: the list still goes back to the adjusted row, far past that screen.
TEST(AcoesSeletor, AfterAnAdjustmentTheWholeListReturnsToARowPastItsFirstScreen)
{
    Seletor s;
    // Creates 700 products, codes 1001 to 1700, named "ZINCO 001" to "ZINCO 700" with 2 in stock.
    // With the two from the fixture the list has 702 rows.
    s.t.dm.CONEX.exec(QStringLiteral(
        "execute block as declare i integer = 1001; begin while (i <= 1700) do begin "
        "insert into PRODUTOS (COD_PROD, NOME_PROD, ESTOQ_PROD) values (:i, 'ZINCO ' || lpad(:i - 1000, 3, '0'), 2); "
        "i = i + 1; end end"));
    qv::ScriptedMessages msgs;
    s.w->PesquisarClick();
    // Code 1650 is far down the list, and linha can only select a row that has already been
    // loaded.
    QTRY_VERIFY(s.w->resultado().allFetched());
    s.linha(1650);
    QTest::keyClick(s.w.get(), Qt::Key_F12);
    ASSERT_TRUE(s.a->Panel_ajuste_inv->isVisible());
    QTest::keyClicks(s.a->Edit5, QStringLiteral("3"));
    s.a->Button6->click();
    // 2 + 3 = 5.
    EXPECT_DOUBLE_EQ(s.gravado("ESTOQ_PROD", 1650).toDouble(), 5);
    const auto atual = s.w->produtoDaLinha(s.w->DBGrid1->currentIndex().row());
    // The row lookup returns an optional, so it is checked before the code is read from it.
    ASSERT_TRUE(atual.has_value());
    EXPECT_EQ(atual->codigo, 1650);
    EXPECT_TRUE(msgs.shown().empty());

    // the printed list has every product, also while the rest was still on its way
    s.w->PesquisarClick();
    // A precondition of the check below: if the list were already complete here, the test would
    // not show that printing copes with an unfinished fetch.
    ASSERT_FALSE(s.w->resultado().allFetched());
    int impressos = 0;
    // Takes the report instead of a printer. The total is read at the moment of delivery, so it
    // shows how many rows had arrived when the report was handed over.
    AcoesSeletor::entregarImpressao() = [&](std::unique_ptr<qv::report::Report>, const QString &) {
        impressos = s.w->total();
    };
    s.a->btn_imprimirClick();
    // The hook is static and the lambda refers to local variables, so it has to be cleared before
    // the test returns.
    AcoesSeletor::entregarImpressao() = {};
    EXPECT_EQ(impressos, 702);
}

// Sums a product's quantities over sales still marked PRE-VENDA: 2 + 1.5 = 3.5. The 9 sold under
// DINHEIRO must stay out, otherwise the message would show 12,5. Before the sales are inserted,
// the same action reports that there is no pre-sale.
TEST(AcoesSeletor, PreSaleBalance)
{
    Seletor s;
    qv::ScriptedMessages msgs;
    s.linha(7);
    s.a->VerificarPrvendadesseProduto1Click();
    EXPECT_EQ(msgs.last(), QStringLiteral("Não existe Pré-venda desse Produto!"));
    auto &c = s.t.dm.CONEX;
    c.exec(QStringLiteral("insert into VENDAS (AUTOCOD_VEN, MEIO_PAGTO_VEN) values (1, 'PRE-VENDA')"));
    c.exec(QStringLiteral("insert into VENDAS (AUTOCOD_VEN, MEIO_PAGTO_VEN) values (2, 'PRE-VENDA')"));
    c.exec(QStringLiteral("insert into VENDAS (AUTOCOD_VEN, MEIO_PAGTO_VEN) values (3, 'DINHEIRO')"));
    c.exec(QStringLiteral("insert into VENDAS_DET (AUTOCOD_VD, COD_VD, CODPROD_VD, QT_VD) values (1, 1, 7, 2)"));
    c.exec(QStringLiteral("insert into VENDAS_DET (AUTOCOD_VD, COD_VD, CODPROD_VD, QT_VD) values (2, 2, 7, 1.5)"));
    c.exec(QStringLiteral("insert into VENDAS_DET (AUTOCOD_VD, COD_VD, CODPROD_VD, QT_VD) values (3, 3, 7, 9)"));
    s.a->VerificarPrvendadesseProduto1Click();
    EXPECT_EQ(msgs.last(), QStringLiteral("CERVEJA LATA --> Em pré-venda: 3,5"));
}

// Takes F9 through its outcomes in order: not in fiscal mode, cancelled, no table file, found, and
// NCM not in the table. The steps build on each other, since the NCM typed in one is offered in
// the next and the value saved by the successful one must survive the last.
TEST(AcoesSeletor, F9UpdatesTheNcmWithItsRates)
{
    Seletor s;
    qv::ScriptedMessages msgs;
    s.linha(7);
    int perguntas = 0;
    std::optional<QString> resposta;
    QString inicial;
    // Stands in for the input dialog. An empty optional means cancelled, and the counter shows
    // whether the question was asked at all.
    AcoesSeletor::perguntarNcm() = [&](QWidget *, const QString &i) {
        ++perguntas;
        inicial = i;
        return resposta;
    };
    // without the fiscal mode F9 does nothing and the menu entry is disabled
    QTest::keyClick(s.w.get(), Qt::Key_F9);
    EXPECT_EQ(perguntas, 0);
    s.a->PopupMenu1Popup();
    EXPECT_FALSE(s.a->menuNcm->isEnabled());
    auto *dica = s.w->findChild<QLabel *>(QStringLiteral("LBL_DICA_MENU"));
    ASSERT_NE(dica, nullptr);
    EXPECT_TRUE(dica->isVisible());
    // The window reads the shared settings when the key or menu is used, so the mode can be
    // switched on without opening the picker again.
    s.estado.cfg.CfgEmitirNF = 1;
    s.a->PopupMenu1Popup();
    EXPECT_TRUE(s.a->menuNcm->isEnabled());

    // cancelled: nothing changes
    QTest::keyClick(s.w.get(), Qt::Key_F9);
    EXPECT_EQ(perguntas, 1);
    EXPECT_TRUE(msgs.texts().isEmpty());
    EXPECT_TRUE(s.gravado("NCM_PROD").isNull());

    resposta = QStringLiteral("22030000");
    QTest::keyClick(s.w.get(), Qt::Key_F9); // no table file
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Não foi possível localizar o arquivo de Impostos ( TabelaIBPT_SP.csv ) na pasta: ")));
    EXPECT_TRUE(msgs.last().contains(QStringLiteral("TabelasIBPT")));

    const QString pasta = qv::dataHome() + QStringLiteral("/DADOS/TabelasIBPT");
    QDir().mkpath(pasta);
    QFile f(pasta + QStringLiteral("/TabelaIBPT_SP.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The row has different federal rates for national and imported goods, 13,45 and 15,45, so a
    // mix-up of the two columns would show in the TRIB_FED check. The numbers carry decimal
    // commas, which the reader has to convert.
    f.write("codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;vigenciafim;"
            "chave;versao;fonte\r\n22030000;;0;Cervejas;13,45;15,45;18,00;1,00;01/01/2026;30/06/2026;A;1;IBPT\r\n");
    // Closing writes the buffered bytes to disk; F9 opens the file by its path and would otherwise
    // find it incomplete.
    f.close();
    QTest::keyClick(s.w.get(), Qt::Key_F9);
    EXPECT_EQ(inicial, QStringLiteral("22030000")); // the last NCM typed is offered again
    EXPECT_EQ(s.gravado("NCM_PROD").toString(), QStringLiteral("22030000"));
    // Compared as decimals, so 13.45 has to match exactly without a rounding tolerance.
    EXPECT_EQ(qv::db::toDecimal(s.gravado("TRIB_FED")), qv::Decimal::parse(QStringLiteral("13.45")).value());
    EXPECT_EQ(qv::db::toDecimal(s.gravado("TRIB_MUN")), qv::Decimal(1));
    EXPECT_TRUE(s.a->Timer_avisoNCM->isActive());
    // The loop allows 60 waits of 50 ms, 3 seconds in all, against the 1.8 seconds that six ticks
    // take. It ends as soon as the timer stops.
    for (int i = 0; i < 60 && s.a->Timer_avisoNCM->isActive(); ++i)
        QTest::qWait(50); // six ticks of 300 ms: three blinks
    EXPECT_FALSE(s.a->Timer_avisoNCM->isActive());
    EXPECT_FALSE(s.a->Panel_AvisoNCM->isVisible());

    resposta = QStringLiteral("99999999");
    QTest::keyClick(s.w.get(), Qt::Key_F9);
    EXPECT_EQ(msgs.last(), QStringLiteral("Não foi possível encontrar esse NCM na tabela de NCMs de seu estado!"));
    // A failed lookup must not replace the NCM saved before it.
    EXPECT_EQ(s.gravado("NCM_PROD").toString(), QStringLiteral("22030000"));
    AcoesSeletor::perguntarNcm() = {};
}

// Opens the exported workbook as the zip archive it is and looks for the product names inside, so
// the test covers the file's content as well as its path and extension.
TEST(AcoesSeletor, ExportReadBackFromTheSpreadsheet)
{
    Seletor s;
    qv::ScriptedMessages msgs;
    QStringList abertos;
    // Catches the request to open the file, so no spreadsheet program starts. Returning true
    // reports the opening as successful.
    qv::mainwindow::definirAbridor([&](const QString &f) { abertos << f; return true; });
    const QString arquivo = s.a->ExportarparaExcel1Click();
    qv::mainwindow::definirAbridor({});
    ASSERT_FALSE(arquivo.isEmpty()) << msgs.last().toStdString();
    EXPECT_EQ(abertos, QStringList{arquivo});
    EXPECT_TRUE(arquivo.endsWith(QStringLiteral(".xlsx")));
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &err);
    ASSERT_NE(z, nullptr);
    zip_stat_t st;
    ASSERT_EQ(zip_stat(z, "xl/sharedStrings.xml", 0, &st), 0);
    // The size from zip_stat is the uncompressed one, which is what zip_fread delivers, so the
    // buffer fits the whole entry.
    QByteArray xml(qsizetype(st.size), '\0');
    zip_file_t *f = zip_fopen(z, "xl/sharedStrings.xml", 0);
    zip_fread(f, xml.data(), st.size);
    zip_fclose(f);
    zip_close(z);
    QStringList textos;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        x.readNext();
        // In an xlsx file the cell texts are kept in the shared string table, inside "t" elements.
        if (x.isStartElement() && x.name() == QLatin1String("t"))
            textos << x.readElementText();
    }
    EXPECT_TRUE(textos.contains(QStringLiteral("CERVEJA LATA")));
    EXPECT_TRUE(textos.contains(QStringLiteral("CAMISETA")));
}

// Checks that the printed list shows the same supplier name as the screen, first the company name
// and then the trade name. The wholesale price is set to 99 so that it would stand out if it were
// printed in place of the retail 4,00.
TEST(AcoesSeletor, PrintedListFollowsTheSupplierColumnAndShowsRetailPrices)
{
    Seletor s;
    qv::ScriptedMessages msgs;
    s.t.dm.CONEX.exec(QStringLiteral("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR, NOME_FAN) values (1, 'DISTRIBUIDORA CENTRAL', 'CENTRAL')"));
    s.t.dm.CONEX.exec(QStringLiteral("update PRODUTOS set CODFOR_PROD = 1, PV_PRAZOAT_PROD = 99, PROMOCAO = 3.25 where COD_PROD = 7"));
    s.w->PesquisarClick();
    std::unique_ptr<qv::report::Report> impresso;
    QString titulo;
    // The hook keeps the latest report, so the second print below replaces the first one in the
    // same variable.
    AcoesSeletor::entregarImpressao() = [&](std::unique_ptr<qv::report::Report> r, const QString &t) {
        impresso = std::move(r);
        titulo = t;
    };
    s.a->btn_imprimir->click();
    ASSERT_TRUE(impresso);
    EXPECT_EQ(titulo, QStringLiteral("Relatório de Pesquisa de Produtos"));
    qv::report::Document doc = impresso->render();
    QStringList textos = doc.pages.at(0).texts();
    EXPECT_TRUE(textos.contains(QStringLiteral("RELATÓRIO DE PESQUISA DE PRODUTOS")));
    EXPECT_TRUE(textos.contains(QStringLiteral("DISTRIBUIDORA CENTRAL"))) << textos.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("4,00")));  // retail price, not the wholesale 99
    EXPECT_TRUE(textos.contains(QStringLiteral("3,25")));
    EXPECT_FALSE(textos.contains(QStringLiteral("99,00")));
    EXPECT_TRUE(textos.contains(QStringLiteral("Total de Itens: 2")));
    QTemporaryDir dir;
    EXPECT_TRUE(qv::report::exportPdf(doc, dir.filePath(QStringLiteral("pesquisa.pdf"))));

    s.w->UpDown2Click(); // the supplier column shows the trade name
    s.a->btn_imprimirClick();
    textos = impresso->render().pages.at(0).texts();
    // The list is searched for a whole text, not for a part of one, so "DISTRIBUIDORA CENTRAL"
    // cannot satisfy this check.
    EXPECT_TRUE(textos.contains(QStringLiteral("CENTRAL"))) << textos.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(textos.contains(QStringLiteral("DISTRIBUIDORA CENTRAL")));
    AcoesSeletor::entregarImpressao() = {};
}

// Calls the adjustment directly, without a picker, to check the log line. Subtracting 2.5 from a
// stock of 1 leaves -1.5, and the log must name the code, the product and the quantity with a
// decimal comma.
TEST(AcoesSeletor, StockAdjustmentWritesTheActivityLogLineWhenAsked)
{
    qv::datamodule::TestDataModule t(1);
    t.dm.CONEX.exec(QStringLiteral("insert into PRODUTOS (COD_PROD, NOME_PROD, ESTOQ_PROD) values (7, 'CERVEJA LATA', 1)"));
    t.dm.apontarMonitora(5);
    ajustarEstoqueRelativo(t.dm, 7, QStringLiteral("CERVEJA LATA"), qv::Decimal::parse(QStringLiteral("2.5")).value(),
                           false, 1, 5);
    qv::db::Transaction tr(t.dm.CONEX, qv::db::TransactionMode::ReadOnly);
    EXPECT_DOUBLE_EQ(qv::db::selectValue(tr, QStringLiteral("SELECT ESTOQ_PROD FROM PRODUTOS WHERE COD_PROD = 7")).toDouble(),
                     -1.5);
    const QString log = qv::db::selectValue(tr, QStringLiteral("SELECT RASTREIO_MON FROM MONIT")).toString();
    EXPECT_TRUE(log.contains(QStringLiteral("ALTERARAM A QUANTIDADE DO PRODUTO : 7  CERVEJA LATA Subtraíndo em 2,5")))
        << log.toStdString();
}

// Runs three actions on one picker: the photo, the product history and an adjustment made while
// the list is filtered by supplier.
TEST(AcoesSeletor, PhotoHistoryAndTheListAfterAnAdjustmentInTheSupplierMode)
{
    Seletor s;
    qv::ScriptedMessages msgs;
    // the photo: only with a photo file named; a missing file shows an empty picture
    int fotos = 0;
    // Replaces showing the dialog, which would otherwise wait for a user. The counter proves that
    // nothing opens while the product names no photo.
    AcoesSeletor::mostrarDialogo() = [&](QDialog &d) {
        ++fotos;
        auto *img = d.findChild<QLabel *>(QStringLiteral("Img_fotoAmpl"));
        ASSERT_NE(img, nullptr);
        EXPECT_TRUE(img->pixmap().isNull());
    };
    s.linha(7);
    s.a->VisualizarFoto1Click();
    EXPECT_EQ(fotos, 0);
    s.t.dm.CONEX.exec(QStringLiteral("update PRODUTOS set FOTO_PROD = 'imagem/nao_existe.jpg' where COD_PROD = 7"));
    s.a->VisualizarFoto1Click();
    EXPECT_EQ(fotos, 1);
    AcoesSeletor::mostrarDialogo() = {};

    // the history through the program's registry, with the product's code
    QList<qint64> historico;
    auto &reg = qv::mainwindow::RegistroJanelas::global();
    reg.registrar(QStringLiteral("TForm_HistProd"), [&](qv::mainwindow::ContextoJanela &c) {
        historico << c.extras.value(QStringLiteral("codigo")).toLongLong();
    });
    s.a->HistricodesseProduto1Click();
    EXPECT_EQ(historico, QList<qint64>{7});
    s.sessao.NivelOperador = 3;
    s.a->HistricodesseProduto1Click();
    EXPECT_EQ(msgs.last(), QStringLiteral("Seu nível de acesso ao sistema não permite executar essa operação!"));
    // The size is still 1, so the refusal came before the window was called.
    EXPECT_EQ(historico.size(), 1);
    reg.remover(QStringLiteral("TForm_HistProd"));

    // supplier mode: the search runs again and stays on the adjusted row
    s.t.dm.CONEX.exec(QStringLiteral("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR) values (1, 'CENTRAL')"));
    // Both products get the supplier, so the filtered list has two rows and staying on product 7
    // is a real check.
    s.t.dm.CONEX.exec(QStringLiteral("update PRODUTOS set CODFOR_PROD = 1"));
    s.w->escolherModo(TForm_consprod::Modo::Fornecedor);
    s.w->Edit1->setText(QStringLiteral("CENTRAL"));
    s.w->Edit1Change();
    ASSERT_EQ(s.w->total(), 2);
    s.linha(7);
    QTest::keyClick(s.w.get(), Qt::Key_F12);
    QTest::keyClicks(s.a->Edit5, QStringLiteral("1"));
    s.a->Button6->click();
    // 10 + 1 = 11. The checks after it make sure that the repeated search kept the supplier text
    // and both rows.
    EXPECT_DOUBLE_EQ(s.gravado("ESTOQ_PROD").toDouble(), 11);
    EXPECT_EQ(s.w->total(), 2);
    EXPECT_EQ(s.w->produtoDaLinha(s.w->DBGrid1->currentIndex().row())->codigo, 7);
    EXPECT_EQ(s.w->Edit1->text(), QStringLiteral("CENTRAL"));
}
