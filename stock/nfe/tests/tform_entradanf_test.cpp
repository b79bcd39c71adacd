#include "nfe_xml.h"
#include "qv/datamodule/testing.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/tform1.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"
#include "qv/search/tform_pesquisa.h"
#include "qv/stock/nfe/registro.h"
#include "qv/stock/nfe/tform_entradanf.h"
#include "qv/stock/picker/tform_grade.h"
#include "qv/stock/purchases/registro.h"
#include "qv/stock/purchases/tform_compras.h"
#include "qv/stock/purchases/purchasedraft.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

using namespace qv::stock::nfe;
using namespace qv::stock::nfe::teste;
using qv::stock::purchases::PurchaseDraft;

namespace {

QAction *acao(QMenu *m, const QString &texto)
{
    for (QAction *a : m->actions())
        if (a->text() == texto)
            return a;
    return nullptr;
}

TEST(TForm_entradaNF, ReadsTheFileShowsRedItemsAndHandsOverOnceEveryItemHasAProduct)
{
    qv::datamodule::TestDataModule t;
    auto &con = t.dm.CONEX;
    con.exec(QStringLiteral("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR, CNPJ_FOR) values (1, 'FORNECEDOR XML', '12345678000195')"), {});
    con.exec(QStringLiteral("insert into PRODUTOS (COD_PROD, NOME_PROD, CODFOR_PROD, UND_PROD, ESTOQ_PROD, USA_GRADE) "
                            "values (11, 'BUCHA 8', 1, 'UN', 0, 'N')"), {});
    con.exec(QStringLiteral("insert into PRODUTOS (COD_PROD, NOME_PROD, CODFOR_PROD, UND_PROD, ESTOQ_PROD, USA_GRADE) "
                            "values (12, 'PORCA', 1, 'UN', 0, 'N')"), {});
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("nota.xml"));
    {
        ItemXml a;
        a.xProd = QStringLiteral("BUCHA 8");
        ItemXml b;
        b.xProd = QStringLiteral("PORCA SEXTAVADA M8");
        b.cfop = QStringLiteral("6403");
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(nfeXml({a, b}, QStringLiteral("01310100")));
    }

    PurchaseDraft draft(con);
    int fechou = 0, entregue = 0;
    ContextoEntradaNF ctx;
    ctx.usarVencimento = true;
    ctx.escolherArquivo = [&](QWidget *) { return arquivo; };
    ctx.aoFechar = [&] { ++fechou; };
    ctx.aposEntrega = [&] { ++entregue; };
    TForm_entradaNF w(con, draft, ctx);
    w.show();
    const QRect tela(0, 0, 1366, 768);
    EXPECT_LE(w.frameGeometry().width(), tela.width());
    EXPECT_LE(w.frameGeometry().height(), tela.height());
    EXPECT_LE(w.minimumSizeHint().width(), tela.width());
    EXPECT_LE(w.minimumSizeHint().height(), tela.height() - 40);

    qv::ScriptedMessages msgs;
    w.BitBtn1->click();
    ASSERT_TRUE(msgs.texts().isEmpty()) << msgs.last().toStdString();
    EXPECT_EQ(w.LBL_NF->text(), "77");
    EXPECT_EQ(w.LBL_EMISSAO->text(), "01/03/2024");
    EXPECT_EQ(w.ED_CEP->text(), "01310100");
    EXPECT_EQ(w.ED_FORN->text(), "FORNECEDOR XML LTDA");
    ASSERT_EQ(w.DBGrid1->rowCount(), 2);
    EXPECT_EQ(w.DBGrid1->item(0, 4)->text(), "11");
    EXPECT_EQ(w.DBGrid1->item(0, 5)->foreground().color(), QColor(Qt::black));
    EXPECT_EQ(w.DBGrid1->item(1, 5)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(w.DBGrid1->item(1, 8)->text(), "2403");
    w.layout()->activate();
    w.grab().save(QStringLiteral(QV_NFE_GRAB_DIR "/tform_entradanf.png"));

    // a red item: nothing handed over, the window stays
    w.Button1->click();
    EXPECT_EQ(msgs.last(), kMsgItensVermelhos);
    EXPECT_EQ(w.DBGrid1->currentRow(), 1);
    EXPECT_EQ(draft.estado(), PurchaseDraft::Estado::Ocioso);

    // "Alterar Código Produto" on the red item
    acao(w.PopupMenu1, QStringLiteral("Alterar Código Produto"))->trigger();
    auto *campo = w.findChild<QLineEdit *>(QStringLiteral("ED_DADOS_ALT"));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("LBL_ALTERAR"))->text(), "ALTERAR CÓD. PRODUTO");
    campo->setText(QStringLiteral("12"));
    w.findChild<QPushButton *>(QStringLiteral("BTN_ALTERAR"))->click();
    EXPECT_EQ(w.DBGrid1->item(1, 5)->foreground().color(), QColor(Qt::black));

    // the expiry panel on every item
    w.ED_LOTE->setText(QStringLiteral("LT1"));
    w.ED_VENC->setText(QStringLiteral("31/12/2026"));
    w.RB_TODOS->setChecked(true);
    qv::Messages::clearShown();
    w.atualizarVencimento();
    EXPECT_EQ(msgs.last(), "Todos os produtos foram atualizado com o mesmo Vencimento e Lote com sucesso!");
    EXPECT_EQ(w.DBGrid1->item(1, 19)->text(), "31/12/2026");

    w.DT_ENTRADA->setText(QStringLiteral("05/03/2024"));
    w.Button1->click();
    EXPECT_EQ(entregue, 1);
    EXPECT_EQ(fechou, 1);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(draft.cabecalho().CODFOR_COM, 1);
    EXPECT_EQ(draft.cabecalho().DATAC_COM, QDate(2024, 3, 5));
    ASSERT_EQ(draft.linhas().size(), 2u);
    EXPECT_EQ(draft.linhas()[1].CODPROD_CD, 12);
    EXPECT_EQ(draft.linhas()[1].LOTE, "LT1");
}

TEST(TForm_entradaNF, InvalidFileKeepsTheListAndAnotherFileAsksBeforeReplacing)
{
    qv::datamodule::TestDataModule t;
    PurchaseDraft draft(t.dm.CONEX);
    TForm_entradaNF w(t.dm.CONEX, draft, {});
    qv::ScriptedMessages nao(false);
    ASSERT_TRUE(w.ImportarNF(QStringLiteral(QV_NFE_XML_DIR "/nfe_um_item.xml")));
    ASSERT_EQ(w.DBGrid1->rowCount(), 1);

    EXPECT_FALSE(w.ImportarNF(QStringLiteral(QV_NFE_XML_DIR "/nfe_um_item.xml")));  // answered No
    EXPECT_EQ(nao.last(), kMsgSubstituirLista);
    {
        qv::ScriptedMessages sim(true);
        EXPECT_FALSE(w.ImportarNF(QStringLiteral(QV_NFE_XML_DIR "/nfe_entidade.xml")));
        EXPECT_TRUE(sim.last().startsWith("Arquivo NFe Inválido")) << sim.last().toStdString();
    }
    EXPECT_EQ(w.DBGrid1->rowCount(), 1);
    EXPECT_EQ(w.LBL_NF->text(), "1234");

    w.DBGrid1->selectRow(0);
    qv::ScriptedMessages sim(true);
    acao(w.PopupMenu1, QStringLiteral("Excluir produto da Nota"))->trigger();
    EXPECT_EQ(sim.last(), kMsgExcluirItem);
    EXPECT_EQ(w.DBGrid1->rowCount(), 0);
}

TEST(TForm_entradaNF, TitlesAreWholeAndAFailedMatchingStillListsTheItems)
{
    qv::datamodule::TestDataModule t;
    PurchaseDraft draft(t.dm.CONEX);
    TForm_entradaNF w(t.dm.CONEX, draft, {});
    w.show();
    const QFontMetrics fm(w.DBGrid1->horizontalHeader()->font());
    const auto titulosInteiros = [&] {
        for (int c = 0; c < w.DBGrid1->columnCount(); ++c) {
            const QString titulo = w.DBGrid1->horizontalHeaderItem(c)->text();
            EXPECT_GE(w.DBGrid1->columnWidth(c), fm.horizontalAdvance(titulo) + 8) << titulo.toStdString();
        }
    };
    titulosInteiros(); // the empty list of a new entry
    // the database stops answering while the items are matched
    t.dm.CONEX.close();
    qv::ScriptedMessages m(true);
    ASSERT_TRUE(w.ImportarNF(QStringLiteral(QV_NFE_XML_DIR "/nfe_um_item.xml")));
    ASSERT_FALSE(m.shown().empty());
    EXPECT_TRUE(m.last().startsWith(kMsgFalhaCasamento)) << m.last().toStdString();
    EXPECT_GT(m.last().size(), kMsgFalhaCasamento.size()) << "the engine's own text follows";
    EXPECT_EQ(m.shown().back().icon, qv::MsgIcon::Error);
    EXPECT_EQ(m.shown().back().title, QStringLiteral("Quorvel"));
    ASSERT_EQ(w.DBGrid1->rowCount(), 1) << "the invoice's items are listed, without products";
    EXPECT_EQ(w.DBGrid1->item(0, 0)->foreground().color(), QColor(Qt::red));
    titulosInteiros();
}

} // namespace


namespace {

// The issuer and the one product of nfe_um_item.xml, found by its CNPJ and barcode.
void emitenteEProdutoDoArquivo(qv::db::Connection &con)
{
    con.exec(QStringLiteral("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR, CNPJ_FOR) values (7, 'DISTRIBUIDORA EXEMPLO', '12345678000195')"), {});
    con.exec(QStringLiteral("insert into PRODUTOS (COD_PROD, NOME_PROD, CODFOR_PROD, UND_PROD, ESTOQ_PROD, USA_GRADE, CODBARRA_PROD) "
                            "values (10, 'PARAFUSO', 7, 'UN', 0, 'N', '7891234567895')"), {});
}

TEST(TForm_entradaNF, PurchaseWindowButtonOpensTheEntryAndShowsTheHandedOverPurchase)
{
    qv::datamodule::TestDataModule t;
    auto &con = t.dm.CONEX;
    emitenteEProdutoDoArquivo(con);
    int fechou = 0, abriu = 0;
    qv::stock::purchases::ContextoCompras ctx;
    ctx.entradaXml = [&](qv::stock::purchases::TForm_compras &f) {
        ContextoEntradaNF ce;
        ce.aoFechar = [&] { ++fechou; };
        abrirEntradaXml(f, ce, [&](TForm_entradaNF &w) {
            ++abriu;
            ASSERT_TRUE(w.ImportarNF(QStringLiteral(QV_NFE_XML_DIR "/nfe_um_item.xml")));
            w.Button1->click();
        });
    };
    qv::stock::purchases::TForm_compras compras(con, ctx);
    qv::ScriptedMessages msgs;
    compras.Button1->click();  // not while idle
    EXPECT_EQ(msgs.last(), "Somente permitido após clicar no botão NOVO para iniciar uma Nova Entrada de NF");
    EXPECT_EQ(abriu, 0);
    compras.btn_novoClick();
    compras.Button1->click();
    EXPECT_EQ(abriu, 1);
    EXPECT_EQ(fechou, 1);
    EXPECT_EQ(compras.DBEdit4->text(), "1234");
    EXPECT_EQ(compras.DBEdit6->text(), "7");
    EXPECT_EQ(compras.draft().linhas().size(), 1u);
}

// An item whose product is sold by size and colour arrives as one quantity: "INICIAR ENTRADA"
// spreads it through the real grid dialog into one line per grid row; when nothing is
// distributed nothing is handed over.
TEST(TForm_entradaNF, GridProductIsSpreadOverItsGridRows)
{
    qv::datamodule::TestDataModule t;
    auto &con = t.dm.CONEX;
    con.exec(QStringLiteral("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR, CNPJ_FOR) values (1, 'FORNECEDOR XML', '12345678000195')"), {});
    con.exec(QStringLiteral("insert into PRODUTOS (COD_PROD, NOME_PROD, CODFOR_PROD, UND_PROD, ESTOQ_PROD, USA_GRADE, CODBARRA_PROD) "
                            "values (20, 'CAMISETA', 1, 'UN', 0, 'S', '7891234567895')"), {});
    con.exec(QStringLiteral("insert into GRADE (AUTOCOD_GD, CODPROD_GD, DESCRICAO_GD, QT_GD) values (201, 20, 'P AZUL', 0)"), {});
    con.exec(QStringLiteral("insert into GRADE (AUTOCOD_GD, CODPROD_GD, DESCRICAO_GD, QT_GD) values (202, 20, 'M AZUL', 0)"), {});
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("nota.xml"));
    {
        ItemXml a;
        a.xProd = QStringLiteral("CAMISETA BASICA");
        a.cEAN = QStringLiteral("7891234567895");
        a.qCom = QStringLiteral("15.0000");
        a.vUnCom = QStringLiteral("20.00");
        a.vProd = QStringLiteral("300.00");
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(nfeXml({a}));
    }
    qv::ScriptedMessages msgs(true);
    PurchaseDraft draft(con);
    ContextoEntradaNF ctx;
    QString quantidadeDada;
    bool nadaDistribuido = true;
    ctx.distribuirGrade = [&](const qv::stock::purchases::ProdutoCompra &p, const QString &qt)
        -> std::optional<std::vector<qv::stock::purchases::QuantidadeGrade>> {
        quantidadeDada = qt;
        if (nadaDistribuido)
            return std::nullopt;
        return qv::stock::purchases::gradeDaCompra(con, p.COD_PROD, qt, 0, QApplication::activeModalWidget());
    };
    TForm_entradaNF w(con, draft, ctx);
    ASSERT_TRUE(w.ImportarNF(arquivo));
    ASSERT_EQ(w.entrada().itens().value(0).codProduto, 20);

    // nothing distributed: nothing handed over
    w.Button1Click();
    EXPECT_TRUE(draft.linhas().empty());
    EXPECT_TRUE(msgs.last().contains(QStringLiteral("não foi distribuída na grade"))) << msgs.last().toStdString();

    nadaDistribuido = false;
    bool dialogo = false;
    QTimer::singleShot(0, [&] {
        auto *g = qobject_cast<qv::stock::picker::TForm_grade *>(QApplication::activeModalWidget());
        ASSERT_NE(g, nullptr);
        dialogo = true;
        const auto &linhas = g->distribuicao().linhas();
        for (int i = 0; i < int(linhas.size()); ++i)
            g->informar(i, linhas[std::size_t(i)].autocod == 201 ? QStringLiteral("5") : QStringLiteral("10"));
        g->tentarFechar();
    });
    w.Button1Click();
    ASSERT_TRUE(dialogo);
    EXPECT_EQ(quantidadeDada, QStringLiteral("15"));
    ASSERT_EQ(draft.linhas().size(), 2u) << msgs.texts().join(QLatin1Char('|')).toStdString();
    for (const auto &l : draft.linhas()) {
        EXPECT_EQ(l.CODPROD_CD, 20);
        EXPECT_EQ(l.QT_CD.toString(), l.GRADE_CD == 201 ? QStringLiteral("5") : QStringLiteral("10"));
        EXPECT_EQ(l.CUST_CD.toString(), QStringLiteral("20"));
    }
    EXPECT_EQ(draft.cabecalho().CODFOR_COM, 1);
}

} // namespace

namespace {

// The program's own wiring: the purchase window opened through the window registry, its
// "Entrada Via XML" opening the entry, "NF via XML" asking for the file in the file dialog,
// "INICIAR ENTRADA" filling the purchase window, and the entry's closing clearing the
// register's external-creation mark.
TEST(TForm_entradaNF, FromThePurchaseWindowOfTheRegistryThroughTheFileDialog)
{
    qv::datamodule::TestDataModule t;
    auto &con = t.dm.CONEX;
    emitenteEProdutoDoArquivo(con);
    qv::operators::OperatorSession sessao;
    sessao.NivelOperador = 1;
    qv::mainwindow::EstadoForm1 e(sessao);
    e.CadProdutoExterno = 1;
    qv::mainwindow::RegistroJanelas reg;
    qv::stock::purchases::registrarJanelasCompras(reg);
    instalarEntradaXml();
    qv::ScriptedMessages msgs;

    bool viuCompras = false, viuEntrada = false, viuDialogo = false;
    int marcaComEntradaAberta = -1;
    QString documento, fornecedor;
    size_t linhas = 0;
    QTimer::singleShot(0, [&] {
        auto *compras = qobject_cast<qv::stock::purchases::TForm_compras *>(QApplication::activeModalWidget());
        ASSERT_NE(compras, nullptr);
        viuCompras = true;
        compras->btn_novoClick();
        QTimer::singleShot(0, [&] {
            auto *w = qobject_cast<TForm_entradaNF *>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            viuEntrada = true;
            marcaComEntradaAberta = e.CadProdutoExterno;
            QTimer::singleShot(0, [&] {
                auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                ASSERT_NE(d, nullptr);
                viuDialogo = true;
                d->selectFile(QStringLiteral(QV_NFE_XML_DIR "/nfe_um_item.xml"));
                static_cast<QDialog *>(d)->accept(); // the dialog's own accept: the file is checked and taken
            });
            w->BitBtn1->click();
            w->Button1->click(); // every item has its product: handed over, the entry closes
            if (w->isVisible())
                w->reject();
        });
        compras->Button1->click();
        documento = compras->DBEdit4->text();
        fornecedor = compras->DBEdit6->text();
        linhas = compras->draft().linhas().size();
        compras->done(QDialog::Rejected);
    });
    qv::mainwindow::ContextoJanela ctx{QStringLiteral("TForm_compras"), QString(), t.dm, e};
    EXPECT_TRUE(reg.abrir(ctx));
    EXPECT_TRUE(viuCompras);
    EXPECT_TRUE(viuEntrada);
    EXPECT_TRUE(viuDialogo);
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(marcaComEntradaAberta, 1);
    EXPECT_EQ(e.CadProdutoExterno, 0);
    EXPECT_EQ(documento, QStringLiteral("1234"));
    EXPECT_EQ(fornecedor, QStringLiteral("7")); // the issuer, found by its CNPJ
    EXPECT_EQ(linhas, 1u);
}

// An issuer that is not registered: "É NOVO PRODUTO" shows "FORNECEDOR NÃO LOCALIZADO", whose
// search button opens the program's own search window in its supplier mode; the chosen
// supplier's code and name land in the panel.
TEST(TForm_entradaNF, MissingSupplierPanelTakesTheSupplierChosenInTheProgramsSearch)
{
    qv::datamodule::TestDataModule t;
    auto &con = t.dm.CONEX;
    con.exec(QStringLiteral("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR) values (9, 'ATACADO DO SUL')"), {});
    qv::operators::OperatorSession sessao;
    sessao.CodOperador = qv::datamodule::inserirOperador(con, QStringLiteral("ANA"), QStringLiteral("1234"), 1);
    sessao.NomeOperador = QStringLiteral("ANA");
    sessao.NivelOperador = 1;
    qv::mainwindow::RegistroJanelas reg;
    qv::mainwindow::registrarJanelasDoNucleo(reg);
    qv::stock::purchases::registrarJanelasCompras(reg);
    qv::mainwindow::TForm1 principal(t.dm, sessao, 0, &reg);
    instalarEntradaXml();
    qv::ScriptedMessages msgs;

    bool painel = false, viuPesquisa = false;
    QString codigo, nome;
    QTimer::singleShot(0, [&] {
        auto *compras = qobject_cast<qv::stock::purchases::TForm_compras *>(QApplication::activeModalWidget());
        ASSERT_NE(compras, nullptr);
        compras->btn_novoClick();
        QTimer::singleShot(0, [&] {
            auto *w = qobject_cast<TForm_entradaNF *>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(w->ImportarNF(QStringLiteral(QV_NFE_XML_DIR "/nfe_um_item.xml")));
            w->BTN_NOVO->click();
            painel = w->PanelForn->isVisible();
            QPushButton *lupa = nullptr;
            for (auto *b : w->PanelForn->findChildren<QPushButton *>())
                if (b->toolTip() == QStringLiteral("Pesquisar fornecedor"))
                    lupa = b;
            ASSERT_NE(lupa, nullptr);
            QTimer::singleShot(0, [&] {
                auto *p = qobject_cast<qv::search::TForm_pesquisa *>(QApplication::activeModalWidget());
                ASSERT_NE(p, nullptr);
                viuPesquisa = true;
                p->Edit1->setFocus();
                p->Edit1->setText(QStringLiteral("atacado"));
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QCoreApplication::sendEvent(p->Edit1, &enter); // Enter searches at once
                QElapsedTimer espera;
                espera.start();
                while (p->buscando() && espera.elapsed() < 10000)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                QCoreApplication::processEvents();
                ASSERT_NE(p->DBGrid1->model(), nullptr);
                ASSERT_EQ(p->DBGrid1->model()->rowCount(), 1);
                p->DBGrid1->setCurrentIndex(p->DBGrid1->model()->index(0, 0));
                p->escolher();
                if (p->isVisible())
                    p->reject();
            });
            lupa->click();
            codigo = w->ed_codForn->text();
            nome = w->LBL_nomeForn->text();
            w->reject();
        });
        compras->Button1->click();
        compras->done(QDialog::Rejected);
    });
    qv::mainwindow::ContextoJanela ctx{QStringLiteral("TForm_compras"), QString(), t.dm, principal.estado(), &principal};
    EXPECT_TRUE(reg.abrir(ctx));
    EXPECT_TRUE(painel);
    EXPECT_TRUE(viuPesquisa);
    EXPECT_EQ(codigo, QStringLiteral("9"));
    EXPECT_EQ(nome, QStringLiteral("ATACADO DO SUL"));
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(QStringLiteral(" | ")).toStdString();
}

} // namespace
