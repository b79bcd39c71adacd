// The search window offscreen: the calling protocol, what each caller receives, the
// field selector, the keys.
#include "qv/search/tform_pesquisa.h"

#include "fixture.h"
#include "qv/db/clientdataset.h"
#include "qv/db/query.h"
#include "qv/db/tablemodel.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>
#include <QHeaderView>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv::search;

namespace {

// The main window's state the search shares.
struct Estado
{
    QString ModoPesquisa, DestinoPesquisa, UltimoModoPesquisa;
};

struct Janela
{
    Estado estado;
    qv::db::ClientDataset CDS_PESQG;
    TForm_pesquisa w;
    Janela()
        : w(pesquisa_teste::banco().connection(), CDS_PESQG,
            ContextoPesquisa{&estado.ModoPesquisa, &estado.DestinoPesquisa, &estado.UltimoModoPesquisa, {}, {}, {}})
    {
    }
};

// Runs `passos` once the modal window is up, then makes sure it closes.
int comJanelaAberta(TForm_pesquisa &w, const QString &modo, const QString &destino, Receptor r,
                    std::function<void()> passos)
{
    QTimer::singleShot(0, &w, [&w, passos] {
        passos();
        if (w.isVisible())
            w.reject();
    });
    return w.pesquisar(modo, destino, std::move(r));
}

// Lets a name search that finds its keys on its own thread hand them over.
void esperarBusca(TForm_pesquisa &w, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (w.buscando() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(w.buscando());
    QCoreApplication::processEvents();
}

// The text typed and Enter (which searches at once); a name search finding its keys on
// its own thread is waited for.
void digitar(TForm_pesquisa &w, const QString &texto)
{
    w.Edit1->setFocus();
    w.Edit1->setText(texto);
    QTest::keyClick(w.Edit1, Qt::Key_Return);
    esperarBusca(w);
}

void escolherPrimeiraLinha(TForm_pesquisa &w)
{
    QTest::keyClick(w.Edit1, Qt::Key_Down);
    QTest::keyClick(w.DBGrid1, Qt::Key_Return);
}

QString grabDir()
{
    const QString d = QStringLiteral(QV_GRAB_DIR);
    QDir().mkpath(d);
    return d;
}

// Who receives what: the callers' side of the destinations table.
struct Caso
{
    const char *modo;
    const char *destino;
    const char *janela;
    Entrega entrega;
    const char *caixaCodigo;
    const char *caixaNome;
};

const Caso kCasos[] = {
    {"CLIENTES", "CLIENTES", "TForm_cliente", Entrega::Localizar, "", ""},
    {"CLIENTES", "C_RECEBER", "TForm_receber", Entrega::Codigo, "Edit1", ""},
    {"CLIENTES", "FECHARVENDA", "TForm_fechaVenda", Entrega::Codigo, "CODCLI_GERAL", ""},
    {"CLIENTES", "C_CHEQUES", "TForm_ctrl_chqcart", Entrega::Codigo, "E_CODCLI", ""},
    {"CLIENTES", "C_CHEQUES_PESQ", "TForm_ctrl_chqcart", Entrega::CodigoENome, "E_CODCLI", "ED_CLIENTE"},
    {"CLIENTES", "C_CHEQUES_VENDAS", "TForm_infochq", Entrega::CodigoENome, "E_CODCLI", "ED_CLIENTE"},
    {"CLIENTES", "RECIBO", "TForm_operador", Entrega::Nome, "", "CAMPO2"},
    {"CLIENTES", "ORCAMENTO", "TForm_orca", Entrega::Codigo, "DBEdit1", ""},
    {"CLIENTES", "BAIXA_REC", "TForm_baixarec", Entrega::Codigo, "E_CODCLIENTE", ""},
    {"CLIENTES", "CARNE", "TForm_carne", Entrega::Codigo, "COD_CLIENTE", ""},
    {"CLIENTES", "ORDEMSERVICO", "TForm_ordem", Entrega::Codigo, "DBEdit2", ""},
    {"CLIENTES", "OUTRAS_SAIDAS", "TForm_OutrasSaidas", Entrega::Codigo, "ED_CodCli", ""},
    {"CLIENTES", "VENDAROTATIVO", "TForm_vendaR", Entrega::Nada, "", ""},
    {"CLIENTES", "VENDACREDIARIO", "TForm_vendaR", Entrega::Nada, "", ""},
    {"CLIENTES", "VENDARAPIDA", "TForm_vendaR", Entrega::Nada, "", ""},
    {"PRODUTOS_FOR", "", "TForm_produtos", Entrega::CodigoEditando, "DBEdit5", ""},
    {"COMPRAS_FOR", "", "TForm_compras", Entrega::Codigo, "DBEdit6", ""},
    {"ENTRADA_XML", "", "TForm_entradaNF", Entrega::CodigoENome, "ed_codForn", "LBL_nomeForn"},
    {"PEDIDOS", "", "TForm_pedidos", Entrega::Codigo, "DB_CODFOR", ""},
    {"BAIXA_PAG", "", "TForm_baixaPag", Entrega::Codigo, "Edit1", ""},
    {"APAGAR", "", "TForm_pagar", Entrega::CodigoENome, "Edit1", "Label2"},
    {"FORNECEDOR_FOR", "", "TForm_fornecedor", Entrega::Localizar, "", ""},
};

class Destinos : public ::testing::TestWithParam<Caso>
{
};

} // namespace

TEST(DestinosTabela, EveryRowOfTheTableIsTested)
{
    EXPECT_EQ(tabelaDestinos().size(), std::size(kCasos));
}

TEST_P(Destinos, TheCallerReceivesItsChoiceAndTheWindowCloses)
{
    const Caso &k = GetParam();
    const QString modo = QString::fromLatin1(k.modo), destino = QString::fromLatin1(k.destino);
    const Destino *alvo = destinoDe(modo, destino);
    ASSERT_NE(alvo, nullptr);
    EXPECT_EQ(alvo->janela, QString::fromLatin1(k.janela));
    EXPECT_EQ(alvo->entrega, k.entrega);
    EXPECT_EQ(alvo->caixaCodigo, QString::fromLatin1(k.caixaCodigo));
    EXPECT_EQ(alvo->caixaNome, QString::fromLatin1(k.caixaNome));

    Janela j;
    const bool cliente = modo == QLatin1String("CLIENTES");
    std::vector<Escolha> recebidas;
    const int r = comJanelaAberta(j.w, modo, destino, {[&](const Escolha &e) { recebidas.push_back(e); }}, [&] {
        digitar(j.w, cliente ? QStringLiteral("joão da") : QStringLiteral("atacado"));
        escolherPrimeiraLinha(j.w);
    });
    EXPECT_EQ(r, QDialog::Accepted);
    EXPECT_FALSE(j.w.isVisible());
    ASSERT_EQ(recebidas.size(), 1u);
    const Escolha &e = recebidas.front();
    EXPECT_EQ(e.alvo, alvo);
    EXPECT_EQ(e.codigo, cliente ? 7 : 32);
    EXPECT_EQ(e.codigoTexto, cliente ? QStringLiteral("7") : QStringLiteral("32"));
    EXPECT_EQ(e.nome, cliente ? QStringLiteral("JOÃO DA SILVA") : QStringLiteral("ATACADO PAULISTA"));
    EXPECT_EQ(j.estado.ModoPesquisa, modo);
    EXPECT_EQ(j.estado.UltimoModoPesquisa, modo);
    // the chosen row stays current in the result
    ASSERT_TRUE(j.CDS_PESQG.isOpen());
    EXPECT_EQ(j.CDS_PESQG.value(campoCodigo(tipoDoModo(modo))).toLongLong(), e.codigo);
}

INSTANTIATE_TEST_SUITE_P(Tabela, Destinos, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso> &i) {
                             std::string n = std::string(i.param.modo) + "_" + i.param.destino;
                             for (char &c : n)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });

TEST(JanelaPesquisa, PointOfSaleGetsTheCodeThenEnter)
{
    Janela j;
    QStringList ordem;
    comJanelaAberta(j.w, QStringLiteral("CLIENTES"), QStringLiteral("VENDARAPIDA"),
                    {[&](const Escolha &e) { ordem << e.codigoTexto; }, [&] { ordem << QStringLiteral("<Enter>"); }},
                    [&] {
                        digitar(j.w, QStringLiteral("maria"));
                        escolherPrimeiraLinha(j.w);
                    });
    EXPECT_EQ(ordem, (QStringList{QStringLiteral("8"), QStringLiteral("<Enter>")}));
}

TEST(JanelaPesquisa, BlankTextShowsZeroAndNoResultAndAnEmptyChoiceDoesNothing)
{
    Janela j;
    int recebidas = 0;
    bool aberta = false;
    comJanelaAberta(j.w, QStringLiteral("CLIENTES"), QStringLiteral("C_RECEBER"), {[&](const Escolha &) { ++recebidas; }},
                    [&] {
                        digitar(j.w, QStringLiteral("joão"));
                        EXPECT_EQ(j.w.LBL_TOTAL->text(), QStringLiteral("1"));
                        digitar(j.w, QStringLiteral("   "));
                        EXPECT_EQ(j.w.LBL_TOTAL->text(), QStringLiteral("0"));
                        EXPECT_FALSE(j.CDS_PESQG.isOpen());
                        j.w.escolher();            // closed result
                        digitar(j.w, QStringLiteral("NINGUÉM"));
                        EXPECT_TRUE(j.CDS_PESQG.isOpen());
                        j.w.escolher();            // empty result
                        QTest::mouseDClick(j.w.DBGrid1->viewport(), Qt::LeftButton);
                        aberta = j.w.isVisible();
                    });
    EXPECT_EQ(recebidas, 0);
    EXPECT_TRUE(aberta);
}

TEST(JanelaPesquisa, SupplierRefusesTipoAndModeChangeResetsTheSelector)
{
    Janela j;
    qv::ScriptedMessages msgs;
    // a customer search by city
    comJanelaAberta(j.w, QStringLiteral("CLIENTES"), QStringLiteral("CARNE"), {}, [&] {
        j.w.ComboBox2->setCurrentIndex(4);
        EXPECT_EQ(j.w.colunaPesquisa(), QStringLiteral("CIDADE_CLI"));
        digitar(j.w, QStringLiteral("campinas"));
        EXPECT_EQ(j.w.LBL_TOTAL->text(), QStringLiteral("1"));
    });
    // reopening in the same mode shows the last result
    comJanelaAberta(j.w, QStringLiteral("CLIENTES"), QStringLiteral("CARNE"), {}, [&] {
        EXPECT_EQ(j.w.Edit1->text(), QStringLiteral("campinas"));
        EXPECT_EQ(j.w.ComboBox2->currentIndex(), 4);
        EXPECT_TRUE(j.CDS_PESQG.isOpen());
    });
    // a supplier search: the selector is back on "Nome/Razão", the column NOME_FOR
    comJanelaAberta(j.w, QStringLiteral("PEDIDOS"), QString(), {}, [&] {
        EXPECT_EQ(j.w.ComboBox2->currentIndex(), 0);
        EXPECT_EQ(j.w.colunaPesquisa(), QStringLiteral("NOME_FOR"));
        EXPECT_TRUE(j.w.Edit1->text().isEmpty());
        EXPECT_FALSE(j.CDS_PESQG.isOpen());
        digitar(j.w, QStringLiteral("x"));
        j.w.ComboBox2->setCurrentIndex(7); // "Tipo"
        EXPECT_EQ(msgs.last(), QStringLiteral("TIPO não é um campo pesquisa para Fornecedor, apenas para CLIENTES!"));
        EXPECT_TRUE(j.w.Edit1->text().isEmpty());
        EXPECT_EQ(j.w.ComboBox2->currentIndex(), 0);
        EXPECT_EQ(j.w.colunaPesquisa(), QStringLiteral("NOME_FOR"));
        // city, anywhere, lower-case text
        j.w.ComboBox2->setCurrentIndex(4);
        j.w.RB_QUALQUERPARTE->setChecked(true);
        digitar(j.w, QStringLiteral("paulo"));
        EXPECT_EQ(j.w.LBL_TOTAL->text(), QStringLiteral("1"));
    });
}

TEST(JanelaPesquisa, ShowAllSortsAndGrab)
{
    Janela j;
    bool novo = false;
    QList<qlonglong> exportados;
    ContextoPesquisa ctx{&j.estado.ModoPesquisa, &j.estado.DestinoPesquisa, &j.estado.UltimoModoPesquisa,
                         {}, [&] { novo = true; },
                         [&](const qv::db::DatasetTableModel &m, const QString &legenda, const QList<int> &ordem) {
                             EXPECT_EQ(legenda, QStringLiteral("Pesquisa - Quorvel"));
                             const int cod = m.dataset()->fieldIndex(QStringLiteral("COD_CLI"));
                             for (int r : ordem)
                                 exportados << m.dataset()->valueAt(r, cod).toLongLong();
                         }};
    TForm_pesquisa w(pesquisa_teste::banco().connection(), j.CDS_PESQG, ctx);
    comJanelaAberta(w, QStringLiteral("CLIENTES"), QStringLiteral("CLIENTES"), {}, [&] {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("QUORVEL - PESQUISA GERAL"));
        w.mostrarTodos();
        EXPECT_EQ(w.LBL_TOTAL->text(), QStringLiteral("3"));
        EXPECT_EQ(w.modelo()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("CÓDIGO"));
        EXPECT_EQ(w.modelo()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("NOME DO CLIENTE"));
        EXPECT_EQ(w.DBGrid1->columnWidth(4), 45);
        // every title whole ("CÓDIGO" is wider than its 45 pixels)
        const QFontMetrics fm(w.DBGrid1->horizontalHeader()->font());
        for (int i = 0; i < w.modelo()->columnCount(); ++i) {
            const QString t = w.modelo()->headerData(i, Qt::Horizontal).toString();
            EXPECT_GE(w.DBGrid1->columnWidth(i), fm.horizontalAdvance(t) + 8) << t.toStdString();
        }
        // clicking the title of the code column orders by code
        w.ordenacao()->sort(0, Qt::AscendingOrder);
        EXPECT_EQ(w.ordenacao()->index(0, 0).data(Qt::EditRole).toLongLong(), 7);
        EXPECT_EQ(w.ordenacao()->index(2, 0).data(Qt::EditRole).toLongLong(), 9);
        // "Exportar para o Excel" after a sort by the city's title: the rows as shown
        w.ordenacao()->sort(6, Qt::AscendingOrder);
        w.exportar();
        EXPECT_EQ(exportados, (QList<qlonglong>{8, 7, 9})); // CAMPINAS, SÃO PAULO, são paulo
        w.grab().save(grabDir() + QStringLiteral("/pesquisa_clientes.png"));
        w.novo();
    });
    EXPECT_TRUE(novo);
}

TEST(JanelaPesquisa, ShowAllOfCustomersKeepsTheColumnsAlreadyStanding)
{
    Janela j;
    comJanelaAberta(j.w, QStringLiteral("CLIENTES"), QStringLiteral("CARNE"), {}, [&] {
        // a live search sets the customer columns (Nº 35) ...
        digitar(j.w, QStringLiteral("jo"));
        EXPECT_EQ(j.w.DBGrid1->columnWidth(4), 35);
        j.w.DBGrid1->setColumnWidth(1, 300); // ... and the operator widens the name
        // ... which "Mostrar Todos" keeps, listing everyone under them
        j.w.mostrarTodos();
        EXPECT_EQ(j.w.LBL_TOTAL->text(), QStringLiteral("3"));
        EXPECT_EQ(j.w.modelo()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("CÓDIGO"));
        EXPECT_EQ(j.w.modelo()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Nº"));
        EXPECT_EQ(j.w.DBGrid1->columnWidth(4), 35);
        EXPECT_EQ(j.w.DBGrid1->columnWidth(1), 300);
    });
    // the supplier columns standing are not kept for customers
    comJanelaAberta(j.w, QStringLiteral("PEDIDOS"), QString(), {}, [&] { digitar(j.w, QStringLiteral("a")); });
    comJanelaAberta(j.w, QStringLiteral("CLIENTES"), QStringLiteral("CARNE"), {}, [&] {
        j.w.mostrarTodos();
        EXPECT_EQ(j.w.modelo()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("NOME DO CLIENTE"));
        EXPECT_EQ(j.w.DBGrid1->columnWidth(4), 45);
    });
}

TEST(JanelaPesquisa, EscAndF2Close)
{
    Janela j;
    for (Qt::Key k : {Qt::Key_Escape, Qt::Key_F2}) {
        bool fechou = false;
        comJanelaAberta(j.w, QStringLiteral("APAGAR"), QString(), {}, [&] {
            QTest::keyClick(&j.w, k);
            fechou = !j.w.isVisible();
        });
        EXPECT_TRUE(fechou);
    }
}

TEST(JanelaPesquisa, StockPanelOpensInTheCornerWithItsCaptionAndHidesOnClose)
{
    Janela j;
    EXPECT_FALSE(j.w.mostrarPosicaoEstoque()); // no panel: nothing is shown
    EXPECT_FALSE(j.w.isVisible());

    auto *painel = new QWidget;
    painel->setObjectName(QStringLiteral("Panel_pos_estoq"));
    j.w.setPainelPosicaoEstoque(painel);
    QString titulo;
    bool painelVisivel = false, buscaVisivel = true;
    QPoint canto(-1, -1);
    QTimer::singleShot(0, &j.w, [&] {
        titulo = j.w.windowTitle();
        painelVisivel = painel->isVisible();
        buscaVisivel = j.w.Edit1->isVisible();
        canto = painel->pos();
        j.w.reject();
    });
    EXPECT_TRUE(j.w.mostrarPosicaoEstoque());
    EXPECT_EQ(titulo, QStringLiteral("QUORVEL"));
    EXPECT_TRUE(painelVisivel);
    EXPECT_FALSE(buscaVisivel);
    EXPECT_EQ(canto, QPoint(0, 0));
    EXPECT_FALSE(painel->isVisibleTo(&j.w)); // closing hides the panel again

    // the next caller's opening is the search again
    comJanelaAberta(j.w, QStringLiteral("CLIENTES"), QStringLiteral("C_RECEBER"), {}, [&] {
        EXPECT_EQ(j.w.windowTitle(), QStringLiteral("QUORVEL - PESQUISA GERAL"));
        EXPECT_TRUE(j.w.Edit1->isVisible());
        EXPECT_FALSE(painel->isVisible());
    });
}

// Typing: the search waits for the pause, Enter does not, a running name search holds up
// no keystroke and its keys are dropped when the text has changed meanwhile; names saved
// on another connection are found, accents and case ignored both ways.
TEST(JanelaPesquisa, TypingSearchesOnceThePausesAndNeverWaitsForAQuery)
{
    qv::schema::TestDatabase db;
    qv::db::Connection &c = db.connection();
    const char *nomes[] = {"JOAO SEM ACENTO", "João Minúsculo", "MARIA SILVA", "PEDRO SILVEIRA"};
    for (int i = 0; i < 4; ++i)
        c.exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI) VALUES (:C, :N)"),
               {{"C", i + 1}, {"N", QString::fromUtf8(nomes[i])}});
    Estado estado;
    qv::db::ClientDataset cds;
    TForm_pesquisa w(c, cds, ContextoPesquisa{&estado.ModoPesquisa, &estado.DestinoPesquisa, &estado.UltimoModoPesquisa, {}, {}, {}});
    auto codigos = [&] {
        QList<int> r;
        if (cds.isOpen())
            for (cds.first(); !cds.eof(); cds.next())
                r << cds.value("COD_CLI").toInt();
        return r;
    };
    auto pausa = [&](int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        esperarBusca(w);
    };
    comJanelaAberta(w, QStringLiteral("CLIENTES"), QStringLiteral("C_RECEBER"), {}, [&] {
        w.RB_QUALQUERPARTE->setChecked(true);
        w.Edit1->setFocus();
        // five keys typed quickly: nothing searched until the typing pauses, then once
        QTest::keyClicks(w.Edit1, QStringLiteral("silva"));
        EXPECT_EQ(w.Edit1->text(), QStringLiteral("silva"));
        EXPECT_EQ(w.buscasIniciadas(), 0);
        pausa(TForm_pesquisa::kPausaDigitacao + 150);
        EXPECT_EQ(w.buscasIniciadas(), 1);
        EXPECT_EQ(codigos(), (QList<int>{3}));
        EXPECT_EQ(w.LBL_TOTAL->text(), QStringLiteral("1"));

        // Enter searches at once; a key typed while that search runs shows at once, and
        // the older search's keys are dropped for the newer text's
        w.Edit1->setText(QStringLiteral("silv"));
        QTest::keyClick(w.Edit1, Qt::Key_Return);
        EXPECT_EQ(w.buscasIniciadas(), 2);
        EXPECT_TRUE(w.buscando());
        QTest::keyClick(w.Edit1, Qt::Key_E);
        EXPECT_EQ(w.Edit1->text(), QStringLiteral("silve"));
        EXPECT_TRUE(w.buscando()); // the echo did not wait for it
        pausa(TForm_pesquisa::kPausaDigitacao + 150);
        EXPECT_EQ(codigos(), (QList<int>{4}));

        // accents and case ignored both ways
        digitar(w, QString::fromUtf8("joão"));
        EXPECT_EQ(codigos(), (QList<int>{2, 1})); // in name order
        digitar(w, QStringLiteral("JOAO"));
        EXPECT_EQ(codigos(), (QList<int>{2, 1})); // in name order

        // a customer saved a moment ago on another workstation is found by the next search
        qv::db::Connection outra = db.openConnection();
        outra.exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI) VALUES (9, :N)"),
                   {{"N", QString::fromUtf8("JOÃOZINHO DA SILVA")}});
        digitar(w, QStringLiteral("silva"));
        EXPECT_EQ(codigos(), (QList<int>{9, 3}));
        EXPECT_EQ(w.LBL_TOTAL->text(), QStringLiteral("2"));

        // Down to the list before the pause searches what is typed, there and then
        w.Edit1->setText(QStringLiteral("pedro"));
        QTest::keyClick(w.Edit1, Qt::Key_Down);
        EXPECT_FALSE(w.buscando());
        EXPECT_EQ(codigos(), (QList<int>{4}));

        // a long result shows its first rows and counts them all on the side
        c.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 100; BEGIN WHILE (I < 350) DO BEGIN "
                              "INSERT INTO CLIENTES (COD_CLI, NOME_CLI, CIDADE_CLI) VALUES (:I, 'CLIENTE ' || :I, "
                              "'SÃO PAULO'); I = I + 1; END END"));
        w.RB_INICIAIS->setChecked(true);
        w.ComboBox2->setCurrentIndex(4); // city
        digitar(w, QStringLiteral("sao"));
        EXPECT_EQ(w.LBL_TOTAL->text(), QStringLiteral("250"));
        EXPECT_EQ(cds.recordCount(), kChavesPorComando);
        EXPECT_FALSE(cds.allFetched());
        EXPECT_EQ(codigos().size(), 250); // the rest read on
    });
}

// "Mostrar Todos" over more customers than one packet: Ctrl+End stands on the last
// customer at once, scrolling up reads the ones between, Ctrl+Home goes back to the first;
// the grid then lists each customer once, in name order.
TEST(JanelaPesquisa, CtrlEndReachesTheLastCustomerAtOnce)
{
    qv::schema::TestDatabase db;
    qv::db::Connection &c = db.connection();
    c.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 450) DO BEGIN "
                          "INSERT INTO CLIENTES (COD_CLI, NOME_CLI) VALUES (:I, 'CLIENTE ' || LPAD(MOD(:I * 7, 450), 3, '0') "
                          "|| ' ' || :I); I = I + 1; END END"));
    Estado estado;
    qv::db::ClientDataset cds;
    TForm_pesquisa w(c, cds, ContextoPesquisa{&estado.ModoPesquisa, &estado.DestinoPesquisa, &estado.UltimoModoPesquisa, {}, {}, {}});
    QStringList nomes;
    {
        qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        for (const QVariantMap &r :
             qv::db::selectRows(tr, QStringLiteral("SELECT NOME_CLI FROM CLIENTES WHERE COD_CLI > 0 ORDER BY NOME_CLI")))
            nomes << r.value(QStringLiteral("NOME_CLI")).toString();
    }
    ASSERT_EQ(nomes.size(), 450);
    const auto nomeNaGrade = [&](int linha) { return w.ordenacao()->index(linha, 1).data().toString(); };
    comJanelaAberta(w, QStringLiteral("CLIENTES"), QStringLiteral("C_RECEBER"), {}, [&] {
        w.mostrarTodos();
        EXPECT_EQ(cds.recordCount(), kChavesPorComando);
        w.DBGrid1->setFocus();
        w.DBGrid1->setCurrentIndex(w.ordenacao()->index(0, 0));
        QTest::keyClick(w.DBGrid1, Qt::Key_End, Qt::ControlModifier);
        EXPECT_TRUE(cds.readingFromEnd());
        EXPECT_EQ(cds.recordCount(), kChavesPorComando);
        EXPECT_EQ(w.DBGrid1->currentIndex().row(), kChavesPorComando - 1);
        EXPECT_EQ(nomeNaGrade(w.DBGrid1->currentIndex().row()), nomes.last());
        // up to the top, a packet at a time
        for (int i = 0; i < 5 && !cds.allFetched(); ++i) {
            w.DBGrid1->verticalScrollBar()->setValue(0);
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(cds.allFetched());
        QStringList naGrade;
        for (int r = 0; r < w.ordenacao()->rowCount(); ++r)
            naGrade << nomeNaGrade(r);
        EXPECT_EQ(naGrade, nomes);
        EXPECT_EQ(nomeNaGrade(w.DBGrid1->currentIndex().row()), nomes.last()); // still on it

        // again from the end, then Ctrl+Home: the first customer, the list read from the start
        w.mostrarTodos();
        QTest::keyClick(w.DBGrid1, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(w.DBGrid1, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_FALSE(cds.readingFromEnd());
        EXPECT_EQ(w.DBGrid1->currentIndex().row(), 0);
        EXPECT_EQ(nomeNaGrade(0), nomes.first());
        QTest::keyClick(w.DBGrid1, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(cds.value(QStringLiteral("NOME_CLI")).toString(), nomes.last());
    });
}

// The name searches the window runs away from its thread go through one connection of its
// own, kept from one search to the next and let go with the window.
TEST(JanelaPesquisa, BuscasPorNomeUsamUmaConexaoGuardada)
{
    qv::schema::TestDatabase db;
    qv::db::Connection &c = db.connection();
    for (int i = 1; i <= 3; ++i)
        c.exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI) VALUES (:C, 'CLIENTE ' || :C)"), {{"C", i}});
    const auto conexoes = [&] {
        qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        return qv::db::selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0"))
            .toInt();
    };
    const int antes = conexoes();
    Estado estado;
    qv::db::ClientDataset cds;
    {
        TForm_pesquisa w(c, cds, ContextoPesquisa{&estado.ModoPesquisa, &estado.DestinoPesquisa, &estado.UltimoModoPesquisa, {}, {}, {}});
        comJanelaAberta(w, QStringLiteral("CLIENTES"), QStringLiteral("C_RECEBER"), {}, [&] {
            w.RB_QUALQUERPARTE->setChecked(true);
            for (const char *t : {"cliente 1", "cliente", "ente 3"}) {
                digitar(w, QString::fromLatin1(t));
                EXPECT_FALSE(cds.isEmpty()) << t;
                EXPECT_EQ(conexoes(), antes + 1) << t;
            }
        });
    }
    EXPECT_EQ(conexoes(), antes);
}
