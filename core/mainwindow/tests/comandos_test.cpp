// Menu, toolbars and function keys of the main window: who may open what, and the keys.
#include "fixture.h"

#include "qv/configwindow/tform_configsis.h"
#include "qv/mainwindow/servicos.h"
#include "qv/receipt/panel_recibo.h"
#include "qv/search/tform_pesquisa.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace qv::mainwindow;

namespace {

const QString R = recusa::R;
const QString ABRE = QStringLiteral("<abre>");

struct Perfil
{
    int cadProd = 1, caixa = 1, compra = 1, resumo = 1;
    int cartCq = 1, pagtoFunc = 1, usarVenc = 1;
};
const Perfil kTudo{};
const Perfil kNada{0, 0, 0, 0, 0, 0, 0};

struct Caso
{
    const char *comando;
    int nivel;
    Perfil perfil;
    QString esperado; // ABRE or the refusal shown
};

class ComandosTest : public ::testing::TestWithParam<Caso> {};

TEST_P(ComandosTest, AbreOuRecusaComOTextoExato)
{
    const Caso c = GetParam();
    qvtest::Ambiente a;
    const int cod = a.logar(c.nivel);
    a.sessao.PermAcCadProd = c.perfil.cadProd;
    a.sessao.PermAcCaixa = c.perfil.caixa;
    a.sessao.PermAcesCompra = c.perfil.compra;
    a.sessao.PermAcesResVendComp = c.perfil.resumo;
    a.con().exec(QStringLiteral("update OPERADOR set PERM_ACS_CARTCQ = :A, PAGTO_FUNC = :B where CODIGO = :C"),
                 {{QStringLiteral("A"), c.perfil.cartCq}, {QStringLiteral("B"), c.perfil.pagtoFunc},
                  {QStringLiteral("C"), cod}});
    TForm1 &w = a.criar();
    w.estado().cfg.CfgUsarVenc = c.perfil.usarVenc;
    a.limpar();

    const Comando *cmd = comando(QString::fromLatin1(c.comando));
    ASSERT_NE(cmd, nullptr) << c.comando;
    w.executar(cmd->id);
    if (c.esperado == ABRE) {
        ASSERT_EQ(a.abertas.size(), 1u) << c.comando << " nível " << c.nivel;
        EXPECT_EQ(a.abertas[0].janela, cmd->janela);
        EXPECT_EQ(a.abertas[0].comando, cmd->id);
        EXPECT_TRUE(a.mensagens.shown().empty()) << a.mensagens.last().toStdString();
    } else {
        EXPECT_TRUE(a.abertas.empty()) << c.comando << " nível " << c.nivel;
        ASSERT_EQ(a.mensagens.shown().size(), 1u) << c.comando;
        EXPECT_EQ(a.mensagens.shown()[0].text, c.esperado);
        EXPECT_EQ(a.mensagens.shown()[0].title, QStringLiteral("QUORVEL"));
        EXPECT_EQ(a.mensagens.shown()[0].icon, qv::MsgIcon::Warning);
    }
}

INSTANTIATE_TEST_SUITE_P(
    NivelPermissaoComando, ComandosTest,
    ::testing::Values(
        // level 3: the registers of levels 1-2, purchases, reports of 1-2 and deletion are refused
        Caso{"LOJA1Click", 3, kTudo, R}, Caso{"FUNCIONARIOS1Click", 3, kTudo, R},
        Caso{"OPERADORES1Click", 3, kTudo, R}, Caso{"COMPRAS1Click", 3, kTudo, R},
        Caso{"Vendas2Click", 3, kTudo, R}, Caso{"INVENTRIOANUAL1Click", 3, kTudo, R},
        Caso{"EliminarMovimento1Click", 3, kTudo, recusa::Eliminar},
        Caso{"FORNECEDOR1Click", 3, kTudo, ABRE}, Caso{"CLASSES1Click", 3, kTudo, ABRE},
        Caso{"CLIENTE1Click", 3, kTudo, ABRE}, Caso{"CadastroConsultas1Click", 3, kTudo, ABRE},
        Caso{"CadastroConsulta1Click", 3, kTudo, ABRE},
        // level 4: customers, receivables, payables, settlements and the system are refused
        Caso{"CLIENTE1Click", 4, kTudo, R}, Caso{"CadastroConsultas1Click", 4, kTudo, R},
        Caso{"CadastroConsulta1Click", 4, kTudo, R}, Caso{"DBaixa1Click", 4, kTudo, R},
        Caso{"DBaixa2Click", 4, kTudo, R}, Caso{"Sistema1Click", 4, kTudo, R},
        Caso{"VENDARPIDA1Click", 4, kNada, ABRE}, Caso{"Disponibilidadepreos1Click", 4, kNada, ABRE},
        Caso{"ORAMENTOS1Click", 4, kNada, ABRE}, Caso{"SERVIOS2Click", 4, kNada, ABRE},
        // level 1 opens the administrators' commands
        Caso{"OPERADORES1Click", 1, kTudo, ABRE}, Caso{"EliminarMovimento1Click", 1, kTudo, ABRE},
        Caso{"OPERADORES1Click", 2, kTudo, R}, Caso{"ContagemExclusivaEstoque1Click", 2, kTudo, R},
        Caso{"ContagemExclusivaEstoque1Click", 1, kTudo, ABRE},
        // permission flags
        Caso{"PRODUTO1Click", 1, kNada, recusa::Produtos}, Caso{"PRODUTO1Click", 4, kTudo, ABRE},
        Caso{"C1Click", 1, kNada, recusa::Caixa}, Caso{"C1Click", 4, kTudo, ABRE},
        Caso{"COMPRAS1Click", 1, kNada, recusa::Compras}, Caso{"COMPRAS1Click", 2, kTudo, ABRE},
        Caso{"COMPRAS1Click", 3, kNada, recusa::Compras}, Caso{"Pedidodecompras1Click", 4, kTudo, R},
        Caso{"IMG_COMPRAS2Click", 3, kNada, R}, Caso{"IMG_COMPRAS2Click", 2, kNada, recusa::Compras},
        Caso{"IMG_COMPRAS2Click", 1, kTudo, ABRE},
        Caso{"Resumodevendas1Click", 2, kNada, recusa::ResVendas}, Caso{"Resumodevendas1Click", 4, kTudo, R},
        Caso{"Resumodecompras1Click", 3, kNada, recusa::ResCompras}, Caso{"Resumodecompras1Click", 3, kTudo, ABRE},
        Caso{"PIXTransferncias1Click", 1, kNada, R}, Caso{"PIXTransferncias1Click", 4, kTudo, ABRE},
        Caso{"ControledeChquesPr1Click", 3, kNada, R}, Caso{"MovimentaodePIX1Click", 3, kTudo, ABRE},
        Caso{"PAGTOFUNCIONAL1Click", 1, kNada, R}, Caso{"PAGTOFUNCIONAL1Click", 4, kTudo, ABRE},
        Caso{"ProdutosForadaValidade1Click", 1, kNada, recusa::UsarVenc},
        Caso{"ProdutosForadaValidade1Click", 4, kTudo, ABRE},
        Caso{"OperadorAes1Click", 3, kTudo, recusa::Monitora}, Caso{"OperadorAes1Click", 2, kNada, ABRE},
        // commands that change the system or run outside code: levels 1 and 2 only
        Caso{"EfetuarMelhoraemDesempenho1Click", 3, kTudo, R}, Caso{"RANSMITIRDADOS1Click", 3, kTudo, R},
        Caso{"RANSMITIRDADOS1Click", 2, kTudo, ABRE}, Caso{"VerificarAtualizaes1Click", 4, kTudo, R},
        Caso{"Label2DblClick", 3, kTudo, R}));

TEST(Comandos, JanelaSemFabricaMostraQueOModuloNaoEstaDisponivel)
{
    qvtest::Ambiente a;
    a.logar(1);
    a.registro.remover(QStringLiteral("TForm_compras"));
    a.sessao.PermAcesCompra = 1;
    TForm1 &w = a.criar();
    a.limpar();
    EXPECT_TRUE(w.executar(QStringLiteral("COMPRAS1Click")));
    ASSERT_EQ(a.mensagens.shown().size(), 1u);
    EXPECT_EQ(a.mensagens.shown()[0].text, kModuloIndisponivel);
    EXPECT_TRUE(a.abertas.empty());
}

TEST(Comandos, OutrasSaidasPreparamAVendaBalcao)
{
    qvtest::Ambiente a;
    a.logar(4);
    TForm1 &w = a.criar();
    a.limpar();
    w.executar(QStringLiteral("ransfernciaparaFiliais1Click"));
    EXPECT_EQ(w.estado().ModoOutrasSaidas, QStringLiteral("Transf"));
    ASSERT_EQ(a.mensagens.shown().size(), 1u);
    EXPECT_EQ(a.mensagens.shown()[0].title, QStringLiteral("Quorvel"));
    EXPECT_TRUE(a.mensagens.last().startsWith(QStringLiteral("Sistema ATIVO para realizar registro de transferências")));
    w.executar(QStringLiteral("VENDARPIDA1Click"));
    ASSERT_EQ(a.abertas.size(), 1u);
    EXPECT_EQ(a.abertas[0].janela, QStringLiteral("TForm_vendaR"));
    EXPECT_EQ(w.estado().ModoOutrasSaidas, QStringLiteral("Transf")); // the counter sale clears it
    w.executar(QStringLiteral("Dev_mercClick"));
    EXPECT_EQ(w.estado().ModoOutrasSaidas, QStringLiteral("Devol"));
}

TEST(Comandos, MenuTemOsSeteMenusEAjudaComOsItensDaParte)
{
    qvtest::Ambiente a;
    a.logar(1);
    TForm1 &w = a.criar();
    QStringList titulos;
    for (QAction *m : w.menuBar()->actions())
        titulos << m->text();
    EXPECT_EQ(titulos, menusPrincipais());
    ASSERT_NE(w.acao(QStringLiteral("ContagemExclusivaEstoque1Click")), nullptr);
    EXPECT_FALSE(w.acao(QStringLiteral("ContagemExclusivaEstoque1Click"))->isVisible());
    EXPECT_FALSE(w.acao(QStringLiteral("EfetuarMelhoraemDesempenho1Click"))->isVisible());
    EXPECT_EQ(w.acao(QStringLiteral("C1Click"))->text(), QStringLiteral("C A I X A (F3)"));
    // every window of a command is either registered or announced as not available yet
    QStringList barra;
    for (QAction *act : w.Panel4->actions())
        barra << act->text();
    EXPECT_EQ(barra.first(), QStringLiteral("Venda Balcão"));
    EXPECT_TRUE(barra.contains(QStringLiteral("PDV FULL")));
}

// ---- keys ------------------------------------------------------------------------------------

struct Tecla
{
    Qt::Key tecla;
    Qt::KeyboardModifiers mod;
    const char *janela;
    const char *comando;
};

TEST(Teclas, TeclasDeFuncaoAbremAsJanelasDaParte)
{
    qvtest::Ambiente a;
    a.logar(1);
    a.sessao.PermAcCaixa = 1;
    a.sessao.PermAcesResVendComp = 1;
    TForm1 &w = a.criar();
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QApplication::processEvents();

    const Tecla teclas[] = {
        {Qt::Key_F3, Qt::NoModifier, "TForm_caixa", "C1Click"},
        {Qt::Key_F4, Qt::NoModifier, "TForm_receber", "CadastroConsultas1Click"},
        {Qt::Key_F5, Qt::NoModifier, "TForm_pagar", "CadastroConsulta1Click"},
        {Qt::Key_F6, Qt::NoModifier, "TForm_cliente", "CLIENTE1Click"},
        {Qt::Key_F7, Qt::NoModifier, "TForm_consprod", "Disponibilidadepreos1Click"},
        {Qt::Key_F8, Qt::NoModifier, "TForm_baixarec", "DBaixa1Click"},
        {Qt::Key_F9, Qt::NoModifier, "TForm_baixaPag", "DBaixa2Click"},
        {Qt::Key_F10, Qt::NoModifier, "TForm_vendaR", "VENDARPIDA1Click"},
        {Qt::Key_F11, Qt::NoModifier, "TFORM_RESVENDA", "Resumodevendas1Click"},
        {Qt::Key_F12, Qt::NoModifier, "TFORM_RESCOMPRA", "Resumodecompras1Click"},
    };
    for (const Tecla &t : teclas) {
        a.limpar();
        QTest::keyClick(&w, t.tecla, t.mod);
        ASSERT_EQ(a.abertas.size(), 1u) << t.janela;
        EXPECT_EQ(a.abertas[0].janela, QString::fromLatin1(t.janela));
        EXPECT_EQ(a.abertas[0].comando, QString::fromLatin1(t.comando));
    }

    // F11 for a level 2 operator without the summaries permission: the permission text
    a.sessao.NivelOperador = 2;
    a.sessao.PermAcesResVendComp = 0;
    a.limpar();
    QTest::keyClick(&w, Qt::Key_F11);
    EXPECT_TRUE(a.abertas.empty());
    EXPECT_EQ(a.mensagens.last(), recusa::ResVendas);

    // F1: the help file in the browser
    QStringList abertos;
    definirAbridor([&](const QString &alvo) { abertos << alvo; return true; });
    QTest::keyClick(&w, Qt::Key_F1);
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_TRUE(abertos[0].endsWith(QStringLiteral("Quorvel_help.html")));
    EXPECT_TRUE(QFile::exists(abertos[0]));
    definirAbridor({});

    // Ctrl+F1: the hidden stock-count item and its message
    a.limpar();
    QTest::keyClick(&w, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_TRUE(w.acao(QStringLiteral("ContagemExclusivaEstoque1Click"))->isVisible());
    ASSERT_EQ(a.mensagens.shown().size(), 1u);
    EXPECT_EQ(a.mensagens.shown()[0].text, QStringLiteral("Sistema de Contagem de Estoque Exclusiva Ativo com Sucesso!"));
    EXPECT_EQ(a.mensagens.shown()[0].title, QStringLiteral("Quorvel"));
    EXPECT_EQ(a.mensagens.shown()[0].icon, qv::MsgIcon::Information);

    // Ctrl+F8: the calculator, started detached without arguments
    QTemporaryDir bin;
    const QString abacor = bin.path() + QStringLiteral("/Abacor");
    {
        QFile f(abacor);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
    }
    QFile::setPermissions(abacor, QFile::permissions(abacor) | QFileDevice::ExeOwner);
    qputenv("QV_ABACOR", abacor.toUtf8());
    QStringList iniciados;
    definirIniciador([&](const QString &p, const QStringList &args) {
        iniciados << p;
        EXPECT_TRUE(args.isEmpty());
        return true;
    });
    a.limpar();
    QTest::keyClick(&w, Qt::Key_F8, Qt::ControlModifier);
    EXPECT_EQ(iniciados, QStringList{abacor});
    EXPECT_TRUE(a.abertas.empty());
    EXPECT_TRUE(a.mensagens.shown().empty());
    definirIniciador({});
    qunsetenv("QV_ABACOR");
}

TEST(Teclas, CalculadoraAusenteMostraAMensagem)
{
    qvtest::Ambiente a;
    a.logar(1);
    TForm1 &w = a.criar();
    qputenv("QV_ABACOR", "/nao/existe/Abacor");
    a.limpar();
    EXPECT_FALSE(w.Abacor1Click());
    EXPECT_EQ(a.mensagens.last(), kFalhaCalculadora);
    qunsetenv("QV_ABACOR");
}

// "Video Aulas" with nothing to open the address says so instead of doing nothing.
TEST(Teclas, VideoAulasSemNavegadorDizQueNadaAbre)
{
    qvtest::Ambiente a;
    a.logar(1);
    TForm1 &w = a.criar();
    QStringList abertos;
    bool consegue = true;
    definirAbridor([&](const QString &alvo) {
        abertos << alvo;
        return consegue;
    });
    a.limpar();
    w.executar(QStringLiteral("VideoAulasBsicas1Click"));
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_TRUE(a.mensagens.texts().isEmpty());
    consegue = false;
    w.executar(QStringLiteral("VideoAulasBsicas1Click"));
    ASSERT_EQ(a.mensagens.texts().size(), 1);
    EXPECT_EQ(a.mensagens.last(), kSemNavegador.arg(abertos[1]));
    definirAbridor({});
}

} // namespace

namespace {
TEST(Registro, JanelasDoNucleoRegistradas)
{
    RegistroJanelas r;
    registrarJanelasDoNucleo(r);
    EXPECT_TRUE(r.contem(QStringLiteral("TForm_operador")));
    EXPECT_TRUE(r.contem(QStringLiteral("TForm_configsis")));
    EXPECT_TRUE(r.contem(QStringLiteral("TForm_pesquisa")));
    EXPECT_TRUE(r.contem(QStringLiteral("TForm_operador.recibo")));
    EXPECT_FALSE(r.contem(QStringLiteral("TForm_compras")));
}
} // namespace

// ---- the run's search window -------------------------------------------------------------

namespace {

// The main window with the real factory of `janela` (the others record their opening).
TForm1 &criarComJanelaReal(qvtest::Ambiente &a, int nivel, const QString &janela)
{
    a.logar(nivel);
    a.registro.remover(janela);
    registrarJanelasDoNucleo(a.registro);
    TForm1 &w = a.criar();
    a.limpar();
    return w;
}

TEST(Pesquisa, UmaJanelaDePesquisaPorExecucaoNoEstadoDaJanelaPrincipal)
{
    qvtest::Ambiente a;
    a.logar(1);
    TForm1 &w = a.criar();
    ASSERT_EQ(pesquisaGeral(), &w.pesquisa());
    QTimer::singleShot(0, &w.pesquisa(), [&] { w.pesquisa().reject(); });
    w.pesquisa().pesquisar(QStringLiteral("CLIENTES"), QStringLiteral("RECIBO"), {});
    EXPECT_EQ(w.estado().ModoPesquisa, QStringLiteral("CLIENTES"));
    EXPECT_EQ(w.estado().DestinoPesquisa, QStringLiteral("RECIBO"));
    EXPECT_EQ(w.estado().UltimoModoPesquisa, QStringLiteral("CLIENTES"));
    a.janela.reset();
    EXPECT_EQ(pesquisaGeral(), nullptr);
}

TEST(Pesquisa, PosicaoDoEstoqueAbreOPainelNaJanelaDePesquisaOuAvisaQueNaoEstaDisponivel)
{
    qvtest::Ambiente a;
    TForm1 &w = criarComJanelaReal(a, 4, QStringLiteral("TForm_pesquisa"));
    EXPECT_TRUE(w.executar(QStringLiteral("PosiodoEstoque1Click")));
    ASSERT_EQ(a.mensagens.shown().size(), 1u);
    EXPECT_EQ(a.mensagens.last(), kModuloIndisponivel);
    EXPECT_FALSE(w.pesquisa().isVisible());

    auto *painel = new QWidget;
    w.pesquisa().setPainelPosicaoEstoque(painel);
    a.limpar();
    QString titulo;
    bool visivel = false;
    QTimer::singleShot(0, &w.pesquisa(), [&] {
        titulo = w.pesquisa().windowTitle();
        visivel = painel->isVisible();
        w.pesquisa().reject();
    });
    EXPECT_TRUE(w.executar(QStringLiteral("PosiodoEstoque1Click")));
    EXPECT_EQ(titulo, QStringLiteral("QUORVEL"));
    EXPECT_TRUE(visivel);
    EXPECT_TRUE(a.mensagens.shown().empty());
}

TEST(Pesquisa, ImprimirReciboPreparaOPainelEOClienteVemDaPesquisaDaExecucao)
{
    qvtest::Ambiente a;
    TForm1 &w = criarComJanelaReal(a, 4, QStringLiteral("TForm_operador.recibo"));
    a.con().exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI) VALUES (77, 'JOSÉ DO RECIBO')"));
    w.LBL_EMPRESA->setText(QStringLiteral("LOJA MODELO"));
    w.estado().EmpCidadeUf = QStringLiteral("ARACAJU/SE");
    w.estado().EmpCnpj = QStringLiteral("11.222.333/0001-81");
    a.limpar();

    QString loja, cidade, cnpj, pagador;
    bool abriu = false;
    QTimer::singleShot(0, &w, [&] {
        auto *rec = qobject_cast<qv::receipt::TForm_recibo *>(QApplication::activeModalWidget());
        if (!rec)
            return;
        abriu = true;
        qv::receipt::Panel_recibo *p = rec->panel();
        loja = p->LBL_LOJA->text();
        cidade = p->CAMPO5->text();
        cnpj = p->CAMPO6->text();
        QTimer::singleShot(0, &w.pesquisa(), [&] {
            qv::search::TForm_pesquisa &pq = w.pesquisa();
            pq.Edit1->setText(QStringLiteral("josé"));
            // Enter searches at once (typing alone waits for a pause)
            QTest::keyClick(pq.Edit1, Qt::Key_Return);
            QElapsedTimer t;
            t.start();
            while (pq.buscando() && t.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QTest::keyClick(pq.Edit1, Qt::Key_Down);
            QTest::keyClick(pq.DBGrid1, Qt::Key_Return);
            if (pq.isVisible())
                pq.reject();
        });
        p->pesquisarCliente(*p); // the receipt's search picture
        pagador = p->CAMPO2->text();
        rec->reject();
    });
    EXPECT_TRUE(w.executar(QStringLiteral("ImprimirRecibo1Click")));
    ASSERT_TRUE(abriu);
    EXPECT_EQ(loja, QStringLiteral("LOJA MODELO"));
    EXPECT_EQ(cidade, QStringLiteral("ARACAJU/SE"));
    EXPECT_EQ(cnpj, QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(pagador, QStringLiteral("JOSÉ DO RECIBO"));
    EXPECT_EQ(w.estado().ModoPesquisa, QStringLiteral("CLIENTES"));
    EXPECT_EQ(w.estado().DestinoPesquisa, QStringLiteral("RECIBO"));
}

TEST(Comandos, BoletosFicaOcultoEDesativado)
{
    qvtest::Ambiente a;
    a.logar(1);
    TForm1 &w = a.criar();
    QAction *b = w.acao(QStringLiteral("BOLETOS1Click"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), QStringLiteral("BOLETOS"));
    EXPECT_FALSE(b->isVisible());
    EXPECT_FALSE(b->isEnabled());
}

TEST(Configuracao, SemBancoAoFecharOSistemaEncerraComoOFechamentoDaJanelaPrincipal)
{
    qvtest::Ambiente a;
    TForm1 &w = criarComJanelaReal(a, 1, QStringLiteral("TForm_configsis"));
    bool abriu = false;
    QTimer::singleShot(0, &w, [&] {
        auto *cfg = qobject_cast<qv::configwindow::TForm_configsis *>(QApplication::activeModalWidget());
        if (!cfg)
            return;
        abriu = true;
        QTest::mouseClick(cfg->RadioButton1, Qt::LeftButton);
        cfg->ED_CAMMAQ->setText(QDir::temp().filePath(QStringLiteral("nao_existe/CONTROLE.FDB")));
        QTest::keyClick(cfg, Qt::Key_F2);
    });
    EXPECT_TRUE(w.executar(QStringLiteral("Sistema1Click")));
    ASSERT_TRUE(abriu);
    EXPECT_EQ(a.mensagens.last(), qv::configwindow::msg::SemBancoEncerra);
    // the main window's close ran: the connection is released
    EXPECT_FALSE(a.t.dm.CONEX.isOpen());
}

} // namespace
