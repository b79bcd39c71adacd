// The register window on a real database, offscreen.
#include "fixture.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/stock/products/productcodes.h"
#include "qv/search/tform_pesquisa.h"
#include "qv/stock/products/tform_produtos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv::stock::products;

namespace {

struct Janela
{
    explicit Janela(int nivel = 1) : estado(sessao)
    {
        sessao.NomeOperador = QStringLiteral("ANA");
        sessao.CodOperador = 7;
        sessao.NivelOperador = nivel;
        sessao.PermAltSldEstoque = 1;
        sessao.PermAcCadProd = 1;
        registro.registrar(QStringLiteral("TForm_HistProd"), [this](qv::mainwindow::ContextoJanela &c) {
            historico << c.extras.value(QStringLiteral("codigo")).toLongLong();
        });
        pesquisa = std::make_unique<qv::search::TForm_pesquisa>(
            c.t.dm.CONEX, c.t.dm.CDS_PESQG,
            qv::search::ContextoPesquisa{&estado.ModoPesquisa, &estado.DestinoPesquisa, &estado.UltimoModoPesquisa, {}, {}, {}});
        w = std::make_unique<TForm_produtos>(c.t.dm, estado, nullptr, &registro, pesquisa.get());
        EXPECT_TRUE(w->abrir());
        w->show();
        QApplication::setActiveWindow(w.get());
    }
    ~Janela()
    {
        if (w && w->BTN_SALVAR->isEnabled())
            w->btn_cancelarClick();
    }
    // Types into a field as the operator does and leaves it.
    void digitar(QLineEdit *e, const QString &texto)
    {
        e->setFocus();
        e->selectAll();
        for (const QChar ch : texto) {
            // accented letters arrive as text, as an input method delivers them
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(e, &press);
        }
        QTest::keyClick(e, Qt::Key_Tab);
    }
    double valor(const char *campo) { return c.cds().value(QString::fromLatin1(campo)).toDouble(); }

    prodtest::Cadastro c;
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado;
    qv::mainwindow::RegistroJanelas registro;
    QList<qint64> historico;
    std::unique_ptr<qv::search::TForm_pesquisa> pesquisa;
    std::unique_ptr<TForm_produtos> w;
};

} // namespace

TEST(TForm_produtos, AbreNoPrimeiroProdutoComOsBotoesDeNavegacao)
{
    qv::ScriptedMessages msgs;
    Janela j;
    EXPECT_EQ(j.w->windowTitle(), QStringLiteral("QUORVEL - PRODUTOS"));
    EXPECT_EQ(j.w->E_CODIGO->text(), QStringLiteral("000010"));
    EXPECT_EQ(j.w->E_NOME->text(), QStringLiteral("REFRIGERANTE 2L"));
    EXPECT_EQ(j.w->LBL_FORNECEDOR->text(), QStringLiteral("DISTRIBUIDORA CENTRAL"));
    EXPECT_EQ(j.w->CMB_CLASSE->currentText(), QStringLiteral("BEBIDAS"));
    EXPECT_EQ(j.w->CMB_SUBCLASSE->currentText(), QStringLiteral("GERAL"));
    EXPECT_EQ(j.w->E_PRAZO->text(), QStringLiteral("11,00"));
    EXPECT_TRUE(j.w->btn_novo->isEnabled());
    EXPECT_FALSE(j.w->BTN_SALVAR->isEnabled());
    EXPECT_EQ(j.w->PageControl1->currentIndex(), 0);
    EXPECT_FALSE(j.w->E_VENC->isVisibleTo(j.w.get())); // expiry hidden unless the setting is on
    EXPECT_TRUE(j.w->E_CODIGO->isReadOnly());             // a stored product keeps its code
    j.estado.cfg.CfgUsarVenc = 1;
    j.w->abrir();
    EXPECT_TRUE(j.w->E_VENC->isVisibleTo(j.w.get()));
    j.w->btn_novoClick();
    EXPECT_FALSE(j.w->E_CODIGO->isReadOnly());
    j.w->btn_cancelarClick();
    // the window fits a 1366 x 768 screen
    EXPECT_LE(j.w->width(), 1366);
    EXPECT_LE(j.w->height(), 740);
    EXPECT_LE(j.w->minimumSizeHint().width(), 1366);
    EXPECT_LE(j.w->minimumSizeHint().height(), 740);
    EXPECT_TRUE(msgs.shown().empty());
}

TEST(TForm_produtos, NovoComF4SalvaComF5)
{
    qv::ScriptedMessages msgs(true);
    freteLembrado() = QStringLiteral("S");
    Janela j;
    j.c.con().exec(QStringLiteral("update or insert into EMPRESA (AUTCOD_EMP, COMIS_PADRAO_AV, COMIS_PADRAO_AP) "
                                  "values (1, 2.6, 3) matching (AUTCOD_EMP)"));
    j.w->abrir();
    QTest::keyClick(j.w.get(), Qt::Key_F4);
    EXPECT_TRUE(j.w->BTN_SALVAR->isEnabled());
    EXPECT_FALSE(j.w->btn_novo->isEnabled());
    EXPECT_TRUE(j.w->LBL_OBS_GRADE->isVisibleTo(j.w.get()));
    EXPECT_TRUE(j.w->CHK_ATIVO->isChecked());
    EXPECT_TRUE(j.w->CHK_FRETE->isChecked()); // the last saved product's choice
    EXPECT_EQ(j.w->E_DATACAD->text(), qv::formatDate(QDate::currentDate()));
    j.digitar(j.w->E_NOME, QStringLiteral("açúcar são joão 1kg"));
    EXPECT_EQ(j.w->E_NOME->text(), QStringLiteral("AÇÚCAR SÃO JOÃO 1KG"));
    j.w->CMB_UNIDADE->setCurrentIndex(j.w->CMB_UNIDADE->findText(QStringLiteral("KG")));
    emit j.w->CMB_UNIDADE->activated(j.w->CMB_UNIDADE->currentIndex());
    j.digitar(j.w->DBEdit5, QStringLiteral("1"));
    j.digitar(j.w->E_CLASSE, QStringLiteral("1"));
    j.digitar(j.w->E_SUBCLASSE, QStringLiteral("001"));
    j.digitar(j.w->E_CUSTO, QStringLiteral("10"));
    j.digitar(j.w->E_IPI, QStringLiteral("10"));
    j.digitar(j.w->E_FRETE, QStringLiteral("5"));
    j.digitar(j.w->E_OUTROS, QStringLiteral("2"));
    EXPECT_EQ(j.w->E_CUSTOFINAL->text(), QStringLiteral("11,75"));
    j.digitar(j.w->E_MARGEM, QStringLiteral("50"));
    EXPECT_EQ(j.w->E_PRAZO->text(), QStringLiteral("17,62"));
    j.digitar(j.w->E_DESCONTO, QStringLiteral("5"));
    EXPECT_EQ(j.w->E_VISTA->text(), QStringLiteral("16,74"));
    EXPECT_EQ(j.w->E_COMAV->text(), QStringLiteral("3")); // 2,6 taken as a whole number
    QTest::keyClick(j.w.get(), Qt::Key_F5);
    EXPECT_FALSE(j.w->BTN_SALVAR->isEnabled()) << msgs.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(j.w->btn_novo->isEnabled());
    const qint64 cod = j.c.cds().value(QStringLiteral("COD_PROD")).toLongLong();
    EXPECT_EQ(j.c.valor(QStringLiteral("SELECT NOME_PROD FROM PRODUTOS WHERE COD_PROD = :C"), {{QStringLiteral("C"), cod}}).toString(),
              QStringLiteral("AÇÚCAR SÃO JOÃO 1KG"));
    EXPECT_DOUBLE_EQ(j.c.valor(QStringLiteral("SELECT PV_VISTA_PROD FROM PRODUTOS WHERE COD_PROD = :C"), {{QStringLiteral("C"), cod}}).toDouble(),
                     16.74);
    freteLembrado().clear();
}

TEST(TForm_produtos, ValoresEscritosPelaJanelaNaoRecalculam)
{
    qv::ScriptedMessages msgs;
    Janela j;
    // the credit price written from the margin does not recompute the margin
    j.digitar(j.w->E_MARGEM, QStringLiteral("33,333"));
    EXPECT_DOUBLE_EQ(j.valor("PV_PRAZO_PROD"), 7.33);
    EXPECT_DOUBLE_EQ(j.valor("ML_PRAZO_PROD"), 33.333);
    // leaving a field without typing recomputes nothing
    j.w->E_PRAZO->setFocus();
    QTest::keyClick(j.w->E_PRAZO, Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(j.valor("ML_PRAZO_PROD"), 33.333);
    EXPECT_TRUE(j.w->precos().marcado(Marca::MargemVarejo));
    EXPECT_FALSE(j.w->precos().marcado(Marca::PrecoPrazoVarejo));
}

TEST(TForm_produtos, F8NaoDeixaEmEdicaoSemMudarPrecos)
{
    Janela j;
    j.c.con().exec(QStringLiteral("update PRODUTOS set PV_PRAZO_PROD = 99 where COD_PROD = 10"));
    j.w->abrir();
    {
        qv::ScriptedMessages nao(false);
        QTest::keyClick(j.w.get(), Qt::Key_F8);
        ASSERT_EQ(nao.shown().size(), 1u);
        EXPECT_EQ(nao.shown()[0].title, QStringLiteral("QUORVEL - Atualização de Preço"));
        EXPECT_TRUE(j.w->BTN_SALVAR->isEnabled());
        EXPECT_DOUBLE_EQ(j.valor("PV_PRAZO_PROD"), 99.0);
        j.w->btn_cancelarClick();
    }
    qv::ScriptedMessages sim(true);
    QTest::keyClick(j.w.get(), Qt::Key_F8);
    EXPECT_FALSE(j.w->BTN_SALVAR->isEnabled());
    EXPECT_DOUBLE_EQ(j.c.valor(QStringLiteral("SELECT PV_PRAZO_PROD FROM PRODUTOS WHERE COD_PROD = 10")).toDouble(), 11.0);
    for (bool m : j.w->precos().marcas())
        EXPECT_FALSE(m);
}

TEST(TForm_produtos, PainelDeEstoqueEscEFechamento)
{
    qv::ScriptedMessages msgs;
    Janela j;
    j.w->E_ESTOQUE->setFocus();
    QTest::keyClick(j.w.get(), Qt::Key_F9);
    ASSERT_TRUE(j.w->PNL_AJUSTE->isVisible());
    EXPECT_EQ(j.w->LBL_SALDOATUAL->text(), QStringLiteral("Saldo Atual......: 10"));
    // Esc over the panel only hides it
    QTest::keyClick(j.w->E_QUANTIDADE, Qt::Key_Escape);
    EXPECT_FALSE(j.w->PNL_AJUSTE->isVisible());
    EXPECT_TRUE(j.w->isVisible());
    // typing a digit into the stock opens the panel as well
    QTest::keyClick(j.w->E_ESTOQUE, Qt::Key_4);
    ASSERT_TRUE(j.w->PNL_AJUSTE->isVisible());
    QTest::keyClicks(j.w->E_QUANTIDADE, QStringLiteral("2,5"));
    j.w->BTN_ACRESCENTAR->click();
    EXPECT_FALSE(j.w->PNL_AJUSTE->isVisible());
    EXPECT_EQ(j.w->E_ESTOQUE->text(), QStringLiteral("12,5"));
    EXPECT_TRUE(j.w->BTN_SALVAR->isEnabled());
    // closing is refused while editing
    QTest::keyClick(j.w.get(), Qt::Key_Escape);
    EXPECT_TRUE(j.w->isVisible());
    EXPECT_EQ(msgs.last(), QStringLiteral("Favor, antes de Fechar...Salve ou Cancele os dados editados antes de Fechar"));
    j.w->grab().save(QDir::temp().filePath(QStringLiteral("tform_produtos.png")));
    QTest::keyClick(j.w.get(), Qt::Key_F5);
    EXPECT_DOUBLE_EQ(j.c.estoque(10), 12.5);
    QTest::keyClick(j.w.get(), Qt::Key_Escape);
    EXPECT_FALSE(j.w->isVisible());
    EXPECT_FALSE(j.c.cds().isOpen());
}

TEST(TForm_produtos, CodigoDeBarrasAoSairEGerar)
{
    qv::ScriptedMessages msgs;
    Janela j;
    j.c.inserir(20, QStringLiteral("AGUA"), 1, QStringLiteral("7891000100103"));
    j.w->abrir();
    j.digitar(j.w->E_BARRAS, QStringLiteral("7891000100103"));
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.shown()[0].title, QStringLiteral("Quorvel Plus"));
    EXPECT_TRUE(j.w->E_BARRAS->hasFocus());
    EXPECT_EQ(j.w->E_BARRAS->text(), QStringLiteral("7891000100103"));
    // "Gerar" on a new product takes its code now
    j.w->btn_cancelarClick();
    qv::Messages::clearShown();
    j.w->btn_novoClick();
    j.w->BTN_GERARClick();
    const qint64 cod = j.c.cds().value(QStringLiteral("COD_PROD")).toLongLong();
    EXPECT_GT(cod, 0);
    EXPECT_EQ(j.w->E_BARRAS->text(), codigoBarrasInterno(cod));
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Código Gerado com Sucesso!")));
}

TEST(TForm_produtos, HistoricoEDuplicacao)
{
    qv::ScriptedMessages msgs;
    {
        Janela j(3);
        j.w->BTN_HISTORICO->click();
        EXPECT_EQ(msgs.last(), QStringLiteral("Seu nível de acesso ao sistema não permite executar essa operação!"));
        EXPECT_TRUE(j.historico.isEmpty());
    }
    Janela j(2);
    j.w->BTN_HISTORICO->click();
    EXPECT_EQ(j.historico, QList<qint64>{10});

    j.w->BTN_DUPLICAR->click();
    ASSERT_TRUE(j.w->PNL_DUPLICAR->isVisible());
    EXPECT_EQ(j.w->E_NOVONOME->text(), QStringLiteral("REFRIGERANTE 2L"));
    QTest::keyClick(j.w->E_NOVONOME, Qt::Key_Escape);
    EXPECT_FALSE(j.w->PNL_DUPLICAR->isVisible());
    EXPECT_TRUE(j.w->isVisible());
    j.w->BTN_DUPLICAR->click();
    j.w->E_NOVONOME->setText(QStringLiteral("REFRIGERANTE 2L ZERO"));
    j.w->E_ESTINICIAL->setText(QStringLiteral("0"));
    j.w->BTN_CONFIRMARDUP->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("Duplicação concluída com sucesso!"));
    EXPECT_FALSE(j.w->PNL_DUPLICAR->isVisible());
    EXPECT_EQ(j.w->E_NOME->text(), QStringLiteral("REFRIGERANTE 2L ZERO"));
    EXPECT_EQ(j.c.cds().recordCount(), 2);
}

TEST(TForm_produtos, CadastroExternoDevolveOCodigoGravado)
{
    qv::ScriptedMessages msgs(true);
    prodtest::Cadastro c;
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado(sessao);
    std::optional<qint64> recebido = -1;
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<TForm_produtos *>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        EXPECT_EQ(estado.CadProdutoExterno, 1);
        EXPECT_EQ(w->E_NOME->text(), QStringLiteral("BISCOITO RECHEADO"));
        w->BTN_SALVARClick();
        w->close();
    });
    QVariantMap valores{{QStringLiteral("NOME_PROD"), QStringLiteral("BISCOITO RECHEADO")},
                        {QStringLiteral("UND_PROD"), QStringLiteral("UN")},
                        {QStringLiteral("CODFOR_PROD"), 1},
                        {QStringLiteral("CODCLASSE_PROD"), 1},
                        {QStringLiteral("CODSUBCLA_PROD"), QStringLiteral("001")},
                        {QStringLiteral("CUST_PROD"), 2.0},
                        {QStringLiteral("CUSTF_PROD"), 2.0},
                        {QStringLiteral("PV_PRAZO_PROD"), 3.5}};
    cadastrarProdutoExterno(c.t.dm, estado, valores, [&](std::optional<qint64> k) { recebido = k; });
    ASSERT_TRUE(recebido.has_value());
    EXPECT_EQ(c.valor(QStringLiteral("SELECT NOME_PROD FROM PRODUTOS WHERE COD_PROD = :C"), {{QStringLiteral("C"), *recebido}})
                  .toString(),
              QStringLiteral("BISCOITO RECHEADO"));
    EXPECT_EQ(estado.CadProdutoExterno, 0);

    // closed without a save: nothing handed back
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<TForm_produtos *>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        w->btn_cancelarClick();
        w->close();
    });
    cadastrarProdutoExterno(c.t.dm, estado, valores, [&](std::optional<qint64> k) { recebido = k; });
    EXPECT_FALSE(recebido.has_value());
}

TEST(TForm_produtos, FornecedorPelaPesquisaOuDigitado)
{
    qv::ScriptedMessages msgs;
    Janela j;
    j.c.con().exec(QStringLiteral("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR) values (2, 'ATACADO SUL')"));
    // F7 in the supplier field: the general search in mode PRODUTOS_FOR; the pick lands in
    // the field and puts the product in editing
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(j.estado.ModoPesquisa, QStringLiteral("PRODUTOS_FOR"));
        j.pesquisa->mostrarTodos();
        ASSERT_TRUE(j.pesquisa->resultado().locate(QStringLiteral("AUTCOD_FOR"), 2));
        j.pesquisa->escolher();
    });
    j.w->DBEdit5->setFocus();
    QTest::keyClick(j.w.get(), Qt::Key_F7);
    EXPECT_EQ(j.w->DBEdit5->text(), QStringLiteral("2"));
    EXPECT_EQ(j.w->LBL_FORNECEDOR->text(), QStringLiteral("ATACADO SUL"));
    EXPECT_TRUE(j.w->BTN_SALVAR->isEnabled());
    EXPECT_EQ(j.c.cds().value(QStringLiteral("CODFOR_PROD")).toInt(), 2);
    // a code without supplier is refused and cleared
    QApplication::setActiveWindow(j.w.get());
    j.digitar(j.w->DBEdit5, QStringLiteral("99"));
    EXPECT_EQ(msgs.last(), QStringLiteral("Fornecedor não Cadastrado!"));
    EXPECT_TRUE(j.w->DBEdit5->text().isEmpty());
    EXPECT_TRUE(j.c.cds().isNull(QStringLiteral("CODFOR_PROD")));
}

TEST(TForm_produtos, SalvaQueFalhaDeixaSalvarAtivoESemCodigo)
{
    qv::ScriptedMessages msgs(true);
    Janela j;
    QList<qint64> entregues;
    j.w->aoGravarExterno = [&](qint64 k) { entregues << k; };
    j.estado.CadProdutoExterno = 1;
    QTest::keyClick(j.w.get(), Qt::Key_F4);
    auto &cds = j.c.cds();
    for (auto [campo, valor] : {std::pair{"NOME_PROD", QVariant(QStringLiteral("OUTRO"))}, std::pair{"UND_PROD", QVariant(QStringLiteral("UN"))},
                                std::pair{"CODFOR_PROD", QVariant(1)}, std::pair{"CODCLASSE_PROD", QVariant(1)},
                                std::pair{"CODSUBCLA_PROD", QVariant(QStringLiteral("001"))}, std::pair{"CUSTF_PROD", QVariant(2.0)},
                                std::pair{"PV_PRAZO_PROD", QVariant(3.0)}, std::pair{"COD_PROD", QVariant(10)}}) // code 10 is taken
        cds.setValue(QString::fromLatin1(campo), valor);
    QTest::keyClick(j.w.get(), Qt::Key_F5);
    EXPECT_TRUE(j.w->BTN_SALVAR->isEnabled());
    EXPECT_FALSE(j.w->btn_novo->isEnabled());
    EXPECT_TRUE(entregues.isEmpty());
    EXPECT_FALSE(msgs.shown().empty());
    // another code: stored and handed over
    cds.setValue(QStringLiteral("COD_PROD"), 11);
    QTest::keyClick(j.w.get(), Qt::Key_F5);
    EXPECT_FALSE(j.w->BTN_SALVAR->isEnabled());
    EXPECT_EQ(entregues, QList<qint64>{11});
    j.estado.CadProdutoExterno = 0;
}

// ">|" on a catalogue larger than a packet shows the last product at once (read from the
// end of the code order); "<" goes back through the ones between, "|<" to the first; a
// product changed there is saved and stays on screen; a new one saved from there too.
TEST(TForm_produtos, UltimoProdutoNaHoraEOsDoMeioAoVoltar)
{
    qv::ScriptedMessages msgs(true);
    Janela j;
    j.c.con().exec(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 11; BEGIN WHILE (I <= 260) DO BEGIN "
        "INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, CODFOR_PROD, CODCLASSE_PROD, CODSUBCLA_PROD, UND_PROD, ESTOQ_PROD, "
        "CUST_PROD, CUSTF_PROD, ML_PRAZO_PROD, PV_PRAZO_PROD, PV_VISTA_PROD, USAR_PROD) VALUES "
        "(:I, 'PRODUTO ' || :I, 1, 1, '001', 'UN', 1, 5, 5, 100, 10, 10, 'S'); I = I + 1; END END"));
    ASSERT_TRUE(j.w->abrir());
    EXPECT_EQ(j.c.cds().recordCount(), kPacoteProdutos);
    j.w->NAV_ULTIMO->click();
    EXPECT_EQ(j.w->E_CODIGO->text(), QStringLiteral("000260"));
    EXPECT_EQ(j.w->E_NOME->text(), QStringLiteral("PRODUTO 260"));
    EXPECT_EQ(j.c.cds().recordCount(), kPacoteProdutos) << "only the last packet read";
    QList<int> vistos;
    for (int i = 0; i < 300; ++i) {
        vistos.prepend(j.w->E_CODIGO->text().toInt());
        if (vistos.first() == 10)
            break;
        j.w->NAV_ANTERIOR->click();
    }
    j.w->NAV_ANTERIOR->click(); // on the first product "<" stays there
    EXPECT_EQ(j.w->E_CODIGO->text(), QStringLiteral("000010"));
    EXPECT_EQ(vistos.size(), 251);
    EXPECT_EQ(vistos.first(), 10);
    EXPECT_EQ(vistos.last(), 260);
    EXPECT_EQ(QSet<int>(vistos.begin(), vistos.end()).size(), 251) << "each product once";

    // opened again: ">|" then "|<" reads from the start again
    ASSERT_TRUE(j.w->abrir());
    j.w->NAV_ULTIMO->click();
    EXPECT_TRUE(j.c.cds().readingFromEnd());
    j.w->NAV_PRIMEIRO->click();
    EXPECT_EQ(j.w->E_CODIGO->text(), QStringLiteral("000010"));
    EXPECT_FALSE(j.c.cds().readingFromEnd());
    EXPECT_EQ(j.c.cds().recordCount(), kPacoteProdutos);
    // changed and saved on the last product, read from the end
    j.w->NAV_ULTIMO->click();
    QTest::keyClick(j.w->E_NOME, Qt::Key_End);
    j.digitar(j.w->E_NOME, QStringLiteral("PRODUTO 260 MUDADO"));
    ASSERT_TRUE(j.w->BTN_SALVAR->isEnabled());
    QTest::keyClick(j.w.get(), Qt::Key_F5);
    EXPECT_FALSE(j.w->BTN_SALVAR->isEnabled()) << msgs.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(j.c.valor(QStringLiteral("SELECT NOME_PROD FROM PRODUTOS WHERE COD_PROD = 260")).toString(),
              QStringLiteral("PRODUTO 260 MUDADO"));
    EXPECT_EQ(j.w->E_CODIGO->text(), QStringLiteral("000260"));
    j.w->NAV_ANTERIOR->click();
    EXPECT_EQ(j.w->E_CODIGO->text(), QStringLiteral("000259"));
}

// The keys of the register's fields as the operator uses them: amounts without the thousands
// mark, Enter in the last field of a page, F11 only on the output-tax page.
TEST(TForm_produtos, TeclasDosValoresDoUltimoCampoEDoF11)
{
    Janela j;
    // "1.500" typed in the unit cost is one thousand five hundred, never 1,50
    j.w->btn_novoClick();
    j.digitar(j.w->E_CUSTO, QStringLiteral("1.500"));
    EXPECT_EQ(j.w->E_CUSTO->text().remove(QLatin1Char('.')).left(4), QStringLiteral("1500"));
    EXPECT_DOUBLE_EQ(j.valor("CUST_PROD"), 1500.0);
    j.digitar(j.w->E_VISTA, QStringLiteral("2.345,6"));
    EXPECT_DOUBLE_EQ(j.valor("PV_VISTA_PROD"), 2345.6);
    j.w->btn_cancelarClick();

    // Enter in the last field of each page goes to "&SALVAR(F5)" while it is enabled
    j.w->btn_novoClick();
    ASSERT_TRUE(j.w->BTN_SALVAR->isEnabled());
    for (QLineEdit *e : {j.w->E_VISTA, j.w->E_VALPROMO, j.w->E_VALPROMOAT, j.w->E_COMATAP}) {
        SCOPED_TRACE(e->objectName().toStdString());
        e->setFocus();
        QTest::keyClick(e, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), j.w->BTN_SALVAR);
    }
    j.w->btn_cancelarClick();

    // F11 runs the default taxes only on the page "Tributação na Saída"
    int f11 = 0;
    auto antes = extensoes().tributosF11;
    extensoes().tributosF11 = [&](TForm_produtos &) { ++f11; };
    for (QWidget *pagina : {j.w->TabGrade, j.w->TabComposicao}) {
        j.w->PageControl1->setCurrentWidget(pagina);
        QTest::keyClick(j.w.get(), Qt::Key_F11);
    }
    EXPECT_EQ(f11, 0);
    j.w->PageControl1->setCurrentWidget(j.w->TabTributacao);
    QTest::keyClick(j.w.get(), Qt::Key_F11);
    EXPECT_EQ(f11, 1);
    extensoes().tributosF11 = antes;
}

TEST(TForm_produtos, SubclasseDeOutraClassePerguntaEExclusaoVaiAoMonitor)
{
    Janela j;
    j.c.con().exec(QStringLiteral("insert into CLASSE (AUTCOD_CLA, NOME_CLA) values (2, 'LIMPEZA')"));
    j.c.con().exec(QStringLiteral("insert into SUBCLASSE (AUTCOD_SUB, COD_CLA, NOME_SUB, COD_SUBCLA) values (2, 2, 'SABAO', '002')"));
    // the product is of class 1; "002" is a subclass of class 2
    for (const bool usar : {false, true}) {
        SCOPED_TRACE(usar);
        qv::ScriptedMessages m(usar);
        j.digitar(j.w->E_SUBCLASSE, QStringLiteral("002"));
        ASSERT_EQ(m.shown().size(), 1u);
        EXPECT_TRUE(m.shown().front().question);
        EXPECT_EQ(m.last(), QStringLiteral("Atenção... ESSA SUBCLASSE NÃO PERTECE À CLASSE ESCOLHIDA... Deseja usar uma "
                                           "subclasse que não pertece à classe?"));
        if (usar) {
            EXPECT_EQ(QApplication::focusWidget(), j.w->CMB_UNIDADE);
            EXPECT_EQ(j.c.cds().value(QStringLiteral("CODSUBCLA_PROD")).toString(), QStringLiteral("002"));
        } else {
            EXPECT_TRUE(j.w->E_SUBCLASSE->text().isEmpty());
            EXPECT_EQ(QApplication::focusWidget(), j.w->E_SUBCLASSE);
            EXPECT_TRUE(j.c.cds().value(QStringLiteral("CODSUBCLA_PROD")).isNull());
        }
    }
    {
        // a subclass of the product's own class asks nothing
        qv::ScriptedMessages m(false);
        j.digitar(j.w->E_SUBCLASSE, QStringLiteral("001"));
        EXPECT_TRUE(m.shown().empty());
        EXPECT_EQ(QApplication::focusWidget(), j.w->CMB_UNIDADE);
    }
    j.w->btn_cancelarClick();

    // the deletion writes its line in the activity log
    j.estado.cfg.CfgMon = 1;
    qv::ScriptedMessages sim(true);
    j.w->BTN_EXCLUIRClick();
    EXPECT_EQ(j.c.valor(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE COD_PROD = 10")).toInt(), 0);
    EXPECT_TRUE(j.c.logs().contains(QStringLiteral("EFETUARAM A EXCLUSÃO DO PRODUTO: 10  REFRIGERANTE 2L")))
        << j.c.logs().toStdString();
}
