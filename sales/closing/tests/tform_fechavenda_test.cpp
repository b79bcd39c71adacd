// The sale-closing window driven offscreen on a real database: sales concluded through each
// panel, the checks of "Concluir(F8)" with their messages and focus, the customer and seller
// look-ups, the layouts and keys, the change window and the delivery address.
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/types.h"
#include "qv/db/transaction.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/login/tform_acesso.h"
#include "qv/messages.h"
#include "qv/sales/closing/campos.h"
#include "qv/sales/closing/tform_fechavenda.h"
#include "qv/sales/closing/tform_troca.h"
#include "qv/sales/closing/tform_troco.h"
#include "qv/sales/instalments/chequeschedule.h"
#include "qv/sales/instalments/tform_infochq.h"
#include "qv/format.h"
#include "qv/sales/model/saledraft.h"
#include "qv/sales/testing/salesfixture.h"
#include "qv/search/tform_pesquisa.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTest>
#include <QTimer>

using namespace qv::sales::closing;
using qv::Decimal;
using qv::sales::testing::LojaTeste;

namespace {

struct ChamadorTeste : qv::sales::ChamadorFechamento
{
    QString tipoVenda() const override { return tipo; }
    Decimal subtotal() const override { return total; }
    Decimal subtotalServ() const override { return subServ; }
    Decimal valorDesconto() const override { return {}; }
    QString percDesconto() const override { return perc; }
    QString numVenda() const override { return QString::number(num); }
    Decimal totalVenda() const override { return total; }
    QString formaPagtoItem() const override { return item; }
    bool emTroca() const override { return troca; }
    Decimal valorTrocado() const override { return {}; }
    QString trocaMeioPagto() const override { return QStringLiteral("Dinheiro"); }
    QString trocaCodVendedor() const override { return vendedorDaTroca; }
    QString codigoCliente() const override { return cliente; }
    QString trocaCodCliente() const override { return cliente; }
    void reiniciarAposSucesso() override { ++reinicios; }

    QString item = QStringLiteral("0-Dinheiro");
    Decimal total;
    QString perc = QStringLiteral("0");
    int num = 0;
    bool troca = false;
    QString vendedorDaTroca;
    QString cliente;   // the customer the caller brings (a quote, a pre-sale, an exchange)
    QString tipo = QStringLiteral("Produtos");
    Decimal subServ;
    int reinicios = 0;
};

// A sale of 2 x 10,00 in edit, ANA logged in, the cards of the test shop.
struct Loja
{
    qv::datamodule::TestDataModule t;
    LojaTeste loja{t.dm.CONEX};
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado{sessao};
    qv::sales::SaleDraft draft{t.dm};
    ChamadorTeste chamador;

    explicit Loja(const QString &item = QStringLiteral("0-Dinheiro"))
    {
        sessao.NomeOperador = QStringLiteral("ANA");
        sessao.CodOperador = 1;
        estado.Cartoes[1] = {QStringLiteral("1"), QStringLiteral("VISA")};
        estado.Cartoes[2] = {QStringLiteral("2"), QStringLiteral("MASTER")};
        estado.TipoVenda = QStringLiteral("Produtos");
        chamador.num = draft.iniciarNova();
        draft.adicionarLinha(loja.linha(LojaTeste::kProdSimples, 2));
        chamador.total = Decimal(20);
        chamador.item = item;
    }

    std::unique_ptr<TForm_fechaVenda> janela(ContextoFechamento ctx = {})
    {
        ctx.rascunho = &draft;
        if (!ctx.abrirJanela)
            ctx.abrirJanela = [this](const QString &j, const QString &c, const QVariantMap &x) {
                aberturas << j + QLatin1Char('/') + c;
                extras = x;
                return true;
            };
        if (!ctx.pesquisarCliente)
            ctx.pesquisarCliente = [](std::function<void(const QString &)>) {};
        auto w = std::make_unique<TForm_fechaVenda>(t.dm, estado, chamador, std::move(ctx));
        w->show();
        QApplication::setActiveWindow(w.get());
        return w;
    }

    QStringList rows(const QString &sql)
    {
        QStringList out;
        qv::db::Transaction tr(t.dm.CONEX, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, sql);
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.columnCount(); ++i) {
                const QVariant v = q.value(i);
                c << (v.typeId() == QMetaType::Double || qv::db::isDecimal(v)
                          ? QString::number(qv::db::toDecimal(v).toDouble(), 'f', 2)
                          : v.toString().trimmed());
            }
            out << c.join(QLatin1Char('|'));
        }
        return out;
    }

    QStringList aberturas;
    QVariantMap extras;
};

void digitar(QLineEdit *e, const QString &texto)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
}

void ddl(qv::db::Connection &c, const QString &sql)
{
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) { qv::db::execute(tr, sql); });
}

QString foco() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

} // namespace

// readable failures
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '{' << l.join(" / ").toStdString() << '}'; }

TEST(TForm_fechaVenda, CashSaleConcludedEndToEndAndAFailureKeepsWhatWasTyped)
{
    Loja l;
    qv::ScriptedMessages msgs;
    auto w = l.janela();
    EXPECT_EQ(w->windowTitle(), "QUORVEL - Sistema Comercial - Vendas");
    EXPECT_EQ(w->LBL_MEIOPAGTO->text(), "Dinheiro");
    EXPECT_EQ(w->C_DINHEIRO->text(), "20,00");
    EXPECT_EQ(foco(), "C_RECEBIDO");
    digitar(w->Pix_Entrada_VendaDinheiro, "5");
    EXPECT_EQ(w->C_DINHEIRO->text(), "15,00");
    digitar(w->C_RECEBIDO, "50");
    EXPECT_EQ(w->C_TROCO->text(), "35,00");

    // a refused master row: the whole sale is rolled back and the window keeps its values
    ddl(l.t.dm.CONEX, "CREATE EXCEPTION E_TESTE 'recusado pelo teste'");
    ddl(l.t.dm.CONEX, "CREATE TRIGGER T_TESTE FOR VENDAS ACTIVE BEFORE INSERT OR UPDATE POSITION 5 AS "
                      "BEGIN EXCEPTION E_TESTE; END");
    QTest::keyClick(w.get(), Qt::Key_F8);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->concluida());
    EXPECT_EQ(msgs.last(), "Todo processo foi cancelado!");
    EXPECT_EQ(w->C_RECEBIDO->text(), "50");
    EXPECT_EQ(w->Pix_Entrada_VendaDinheiro->text(), "5");
    EXPECT_EQ(l.loja.contar("CAIXA"), 0);
    EXPECT_EQ(l.loja.contar("VENDAS"), 0);
    EXPECT_EQ(l.chamador.reinicios, 0);

    ddl(l.t.dm.CONEX, "DROP TRIGGER T_TESTE");
    qv::Messages::clearShown();
    QTest::keyClick(w.get(), Qt::Key_F8);
    EXPECT_TRUE(w->concluida());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(msgs.texts(), QStringList{"     Venda Concluída com sucesso!     "});
    EXPECT_EQ(l.rows("SELECT VALOR, ESPECIE FROM CAIXA ORDER BY SEQ"), (QStringList{"15.00|Dinheiro", "5.00|PIX"}));
    EXPECT_EQ(l.rows("SELECT FORM_PG_VEN, VLR_TOTAL_VEN, OBS_VEN, CLIENTE_AVULSO_VEN FROM VENDAS"),
              QStringList{"A VISTA|20.00|Incluso Parte em PIX|VENDA RÁPIDA"});
    EXPECT_EQ(l.chamador.reinicios, 1);
    EXPECT_TRUE(l.estado.TipoVenda.isEmpty());
    EXPECT_FALSE(l.draft.aberta());
}

// A concluded sale shown again (the sales query) and concluded once more keeps its own date
// and customer: the window hands the conclusion the main window's consulted-sale mark.
TEST(TForm_fechaVenda, AConsultedSaleKeepsItsDateAndCustomer)
{
    Loja l;
    qv::ScriptedMessages msgs;
    const int venda = l.chamador.num;
    {
        auto w = l.janela();
        QTest::keyClick(w.get(), Qt::Key_F8);
        ASSERT_TRUE(w->concluida());
    }
    ddl(l.t.dm.CONEX, QStringLiteral("UPDATE VENDAS SET DATA_VEN = '2024-01-02', CLIENTE_AVULSO_VEN = 'MARIA' "
                                     "WHERE AUTOCOD_VEN = %1").arg(venda));
    ASSERT_TRUE(l.draft.carregar(venda));
    l.estado.VendaConsultada = 1;
    l.estado.TipoVenda = QStringLiteral("Produtos");
    auto w = l.janela();
    QTest::keyClick(w.get(), Qt::Key_F8);
    ASSERT_TRUE(w->concluida());
    EXPECT_EQ(l.rows(QStringLiteral("SELECT DATA_VEN, CLIENTE_AVULSO_VEN FROM VENDAS WHERE AUTOCOD_VEN = %1").arg(venda)),
              QStringList{QStringLiteral("2024-01-02|MARIA")});
}

TEST(TForm_fechaVenda, EachPanelConcludesThroughTheWindow)
{
    struct Caso
    {
        const char *item;
        std::function<void(TForm_fechaVenda &)> preencher;
        QStringList caixa;
        QString venda;   // FORM_PG_VEN|N_PAR_VEN|VLR_ENT_VEN|MEIO_PAGTO_VEN|FINANCEIRA
    };
    const std::vector<Caso> casos = {
        {"3-PIX", [](TForm_fechaVenda &w) { digitar(w.C_Entrada_DinPix, "4"); },
         {"16.00|PIX", "4.00|Din"}, "A VISTA|1|4.00|PIX|"},
        {"2-Cartão",
         [](TForm_fechaVenda &w) {
             digitar(w.c_entrada_cartao, "2");
             w.cmb_cartao->setCurrentIndex(1);
             w.CMB_PAR_CARTAO->setCurrentIndex(3);   // "3"
             EXPECT_EQ(w.CurrencyEdit10->text(), "6,00");
             EXPECT_EQ(w.LBL_PARC_CARTAO->text(), "3 X");
         },
         {"2.00|Dinheiro"}, "A PRAZO|3|2.00|Cartão|"},
        {"5-Cred-Rotativo",
         [](TForm_fechaVenda &w) {
             digitar(w.CODCLI_GERAL, "3");
             w.CODCLI_GERALExit();
             EXPECT_EQ(w.CRED_SALDO_CRED->text(), "50,00");
             EXPECT_EQ(w.LBL_DIA_VENC->text(), "31");
             digitar(w.c_entrada_rotativo, "5");
             EXPECT_EQ(w.C_valor_rotativo->text(), "15,00");
         },
         {"5.00|Dinheiro"}, "A PRAZO|1|5.00|Cred-Rotativo|"},
        {"7-Vale Compra", [](TForm_fechaVenda &w) { EXPECT_EQ(w.VALOR_VALE->text(), "20,00"); }, {},
         "A VISTA|1|0.00|Vale Compra|"},
        {"9-Financeira",
         [](TForm_fechaVenda &w) {
             digitar(w.c_entrada_fin, "8");
             EXPECT_EQ(w.Vlr_liquido_fin->text(), "12,00");
             w.CMB_TIPO_ENTR_FIN->setCurrentIndex(0);   // DIN
             w.cmb_financ->setCurrentIndex(1);
         },
         {"8.00|Dinheiro"}, "A PRAZO|1|8.00|Financeira|BANCO SUL"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.item);
        Loja l(QString::fromUtf8(c.item));
        QFile f(QDir(l.t.home.path()).filePath("Financ.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[NOME_FINANCEIRA]\nF1=CREDIFACIL\nF2=\nF3=BANCO SUL\n");
        f.close();
        qv::ScriptedMessages msgs;
        auto w = l.janela();
        c.preencher(*w);
        w->Btn_concluirClick();
        EXPECT_TRUE(w->concluida()) << msgs.texts().join(" / ").toStdString();
        EXPECT_EQ(l.rows("SELECT VALOR, ESPECIE FROM CAIXA ORDER BY SEQ"), c.caixa);
        EXPECT_EQ(l.rows("SELECT FORM_PG_VEN, N_PAR_VEN, VLR_ENT_VEN, MEIO_PAGTO_VEN, FINANCEIRA FROM VENDAS"),
                  QStringList{c.venda});
    }
}

TEST(TForm_fechaVenda, ChecksOfConcluirGiveTheirMessageAndFocus)
{
    struct Caso
    {
        const char *nome;
        const char *item;
        std::function<void(Loja &)> config;
        std::function<void(TForm_fechaVenda &)> entrada;
        QString mensagem;   // start of the last message
        QString foco;
        bool concluida = false;
    };
    const std::vector<Caso> casos = {
        {"cliente exigido", "0-Dinheiro", [](Loja &l) { l.estado.cfg.CfgIdCliente = 1; }, [](TForm_fechaVenda &) {},
         "Seu Quorvel foi configurado para informar um cliente", "CODCLI_GERAL"},
        {"cliente avulso com nome", "0-Dinheiro", [](Loja &l) { l.estado.cfg.CfgIdCliente = 1; },
         [](TForm_fechaVenda &w) {
             digitar(w.CODCLI_GERAL, "0");
             w.ED_CLIENTE->setText("josé");
         },
         "     Venda Concluída", "", true},
        {"vendedor exigido", "0-Dinheiro", [](Loja &l) { l.estado.cfg.CfgVD = 1; }, [](TForm_fechaVenda &) {},
         "ATENÇÃO... O Sistema foi configurado para somente permitir vendas informando o Vendedor.", ""},
        {"financeira sem arquivo", "9-Financeira", [](Loja &) {}, [](TForm_fechaVenda &) {},
         "Favor informe a Financeira!", "cmb_financ"},
        {"desconto acima do vendedor", "0-Dinheiro", [](Loja &l) { l.chamador.perc = "12,5"; },
         [](TForm_fechaVenda &w) {
             digitar(w.COD_VENDEDOR, "1");
             w.buscarVendedor();
         },
         "ATENÇÃO... O vendedor especificado neste pedido de venda não tem permissão para fornecer 12,50% de Desconto.",
         "C_RECEBIDO"},
        {"desconto com autorização", "0-Dinheiro",
         [](Loja &l) {
             l.chamador.perc = "12,5";
             l.sessao.AutTempLimiteDesc = Decimal(15);
         },
         [](TForm_fechaVenda &w) {
             digitar(w.COD_VENDEDOR, "1");
             w.buscarVendedor();
         },
         "     Venda Concluída", "", true},
        {"recebido menor", "0-Dinheiro", [](Loja &) {}, [](TForm_fechaVenda &w) { digitar(w.C_RECEBIDO, "19,99"); },
         "Valor recebido não pode ser menor que o valor da Compra!", "C_RECEBIDO"},
        {"cartão sem cartão", "2-Cartão", [](Loja &) {}, [](TForm_fechaVenda &) {},
         "INFORME O CARTÃO A USAR NESTA VENDA", "cmb_cartao"},
        {"entrada maior que o total", "9-Financeira", [](Loja &) {},
         [](TForm_fechaVenda &w) {
             w.cmb_financ->addItem("X");
             w.cmb_financ->setCurrentIndex(w.cmb_financ->count() - 1);
             digitar(w.c_entrada_fin, "25");
             w.CMB_TIPO_ENTR_FIN->setCurrentIndex(0);
         },
         "O Valor de Entrada não pode ser superior ao Valor Total da Compra!", "c_entrada_fin"},
        {"rotativo sem limite", "5-Cred-Rotativo", [](Loja &l) { l.chamador.total = Decimal(60); },
         [](TForm_fechaVenda &w) {
             digitar(w.CODCLI_GERAL, "3");
             w.CODCLI_GERALExit();
         },
         "Esse cliente não está com Limite de Crédito Disponível para Comprar.Limite atual Disponível [ 50,00 ]",
         "CODCLI_GERAL"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Loja l(QString::fromUtf8(c.item));
        c.config(l);
        qv::ScriptedMessages msgs;
        auto w = l.janela();
        c.entrada(*w);
        qv::Messages::clearShown();
        QTest::keyClick(w.get(), Qt::Key_F8);
        EXPECT_TRUE(msgs.last().startsWith(c.mensagem)) << msgs.last().toStdString();
        EXPECT_EQ(w->concluida(), c.concluida);
        if (!c.foco.isEmpty())
            EXPECT_EQ(foco(), c.foco);
    }
}

TEST(TForm_fechaVenda, DeliveryAddressAskedWhenTheSettingWantsIt)
{
    for (const bool sim : {true, false}) {
        SCOPED_TRACE(sim ? "Yes" : "No");
        Loja l;
        l.estado.cfg.CfgEndEntregaSempre = 1;
        l.estado.cfg.CfgUsarImpri = 1;
        qv::ScriptedMessages msgs(sim);
        auto w = l.janela();
        EXPECT_TRUE(w->Check_comprove->isChecked());
        int mostrado = 0;
        w->mostrarEndereco = [&](QDialog &d) {
            ++mostrado;
            auto &t = static_cast<TForm_troca &>(d);
            EXPECT_EQ(t.windowTitle(), "QUORVEL - ENDEREÇO PARA ENTREGA DIFERENTE DO CADASTRADO");
            EXPECT_TRUE(t.Panel_end_entrega->isVisibleTo(&t));
            t.show();
            QApplication::setActiveWindow(&t);
            t.Memo1->setPlainText("RUA DAS FLORES, 10\nFONE 1133334444");
            QTest::keyClick(t.Memo1, Qt::Key_F8);
        };
        w->Btn_concluirClick();
        EXPECT_TRUE(msgs.shown().front().text.startsWith("O Quorvel foi configurado para solicitar o Endereço"));
        EXPECT_EQ(mostrado, sim ? 1 : 0);
        EXPECT_EQ(w->concluida(), !sim);
        if (sim) {
            EXPECT_EQ(l.draft.mestre().END_ENTREGA_VEN, "RUA DAS FLORES, 10\nFONE 1133334444");
            // typed: the next F8 concludes with it
            qv::Messages::clearShown();
            w->Btn_concluirClick();
            EXPECT_TRUE(w->concluida());
            EXPECT_EQ(l.rows("SELECT END_ENTREGA_VEN FROM VENDAS"), QStringList{"RUA DAS FLORES, 10\nFONE 1133334444"});
        }
    }
}

TEST(TForm_fechaVenda, CustomerLookUp)
{
    Loja l("2-Cartão");
    ddl(l.t.dm.CONEX, "UPDATE CLIENTES SET ATIVO_CLI = 'N' WHERE COD_CLI = 2");
    qv::ScriptedMessages msgs;
    QString entregue;
    ContextoFechamento ctx;
    ctx.pesquisarCliente = [](std::function<void(const QString &)> receber) { receber("1"); };
    auto w = l.janela(std::move(ctx));
    w->alternarPainelCompleto();

    // inactive customer: the code is cleared
    digitar(w->CODCLI_GERAL, "2");
    QTest::keyClick(w->CODCLI_GERAL, Qt::Key_Tab);
    EXPECT_EQ(msgs.last(), "Esse cliente não está ativo no Cadastro de cliente, portanto, não será possível efetuar "
                           "negociação com ele!");
    EXPECT_EQ(w->CODCLI_GERAL->text(), "");
    EXPECT_EQ(foco(), "CODCLI_GERAL");
    // unknown code, with F8 still in the field: looked up first, and nothing concluded
    digitar(w->CODCLI_GERAL, "999");
    QTest::keyClick(w.get(), Qt::Key_F8);
    EXPECT_EQ(msgs.last(), "Cliente não existente");
    EXPECT_EQ(foco(), "CODCLI_GERAL");
    EXPECT_FALSE(w->concluida());
    // a name typed over a code is refused key by key
    qv::Messages::clearShown();
    digitar(w->CODCLI_GERAL, "3");
    w->ED_CLIENTE->clear();
    w->ED_CLIENTE->setFocus();
    QTest::keyClicks(w->ED_CLIENTE, "x");
    EXPECT_TRUE(msgs.last().startsWith("Não é permitdo digitar nome de cliente quando se informou um Código."));
    EXPECT_EQ(w->ED_CLIENTE->text(), "ANA PAULA DE SOUZA E SILVA");   // looked up on leaving the code; "x" refused
    EXPECT_EQ(foco(), "CODCLI_GERAL");
    // code 0: the walk-in customer's name is typed, in capitals when leaving
    digitar(w->CODCLI_GERAL, "0");
    w->CODCLI_GERALExit();
    EXPECT_EQ(foco(), "ED_CLIENTE");
    w->ED_CLIENTE->clear();
    w->ED_CLIENTE->insert("são joão");
    QTest::keyClick(w->ED_CLIENTE, Qt::Key_Return);
    EXPECT_EQ(w->ED_CLIENTE->text(), "SÃO JOÃO");
    EXPECT_EQ(foco(), "ed_pedido");
    // the search delivers a code: the look-up runs and fills the receipt lines
    w->CODCLI_GERAL->setFocus();
    QTest::keyClick(w.get(), Qt::Key_F7);
    EXPECT_EQ(w->CODCLI_GERAL->text(), "1");
    EXPECT_EQ(w->ED_CLIENTE->text(), "MARIA APARECIDA");
    EXPECT_EQ(w->CRED_SALDO_CRED->text(), "1.000,00");
    EXPECT_EQ(w->estado().SemLimite, 0);
    EXPECT_EQ(w->estado().FoneCliente, "1133334444");
    EXPECT_EQ(l.estado.CliContato, "CONTATO: 1133334444 - ");
    EXPECT_EQ(l.estado.CliBairro, "BAIRRO: ");
    digitar(w->CODCLI_GERAL, "2,");   // digits and comma only
    QTest::keyClicks(w->CODCLI_GERAL, "a");
    EXPECT_EQ(w->CODCLI_GERAL->text(), "2,");
}

TEST(TForm_fechaVenda, TheSearchWindowDeliversACodeAndTheLookUpRuns)
{
    Loja l("5-Cred-Rotativo");
    qv::ScriptedMessages msgs;
    qv::search::TForm_pesquisa pesquisa(
        l.t.dm.CONEX, l.t.dm.CDS_PESQG,
        qv::search::ContextoPesquisa{&l.estado.ModoPesquisa, &l.estado.DestinoPesquisa, &l.estado.UltimoModoPesquisa,
                                     {}, {}, {}});
    ContextoFechamento ctx;
    ctx.pesquisarCliente = [&](std::function<void(const QString &)> receber) {
        QTimer::singleShot(0, &pesquisa, [&] {
            EXPECT_EQ(l.estado.ModoPesquisa, "CLIENTES");
            EXPECT_EQ(l.estado.DestinoPesquisa, "FECHARVENDA");
            pesquisa.Edit1->setFocus();
            pesquisa.Edit1->setText("ANA PAULA");
            QTest::keyClick(pesquisa.Edit1, Qt::Key_Return);
            QElapsedTimer t;
            t.start();
            while (pesquisa.buscando() && t.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QTest::keyClick(pesquisa.Edit1, Qt::Key_Down);
            QTest::keyClick(pesquisa.DBGrid1, Qt::Key_Return);
            if (pesquisa.isVisible())
                pesquisa.reject();
        });
        pesquisa.pesquisar("CLIENTES", "FECHARVENDA",
                           {[receber](const qv::search::Escolha &e) { receber(e.codigoTexto); }, {}});
    };
    auto w = l.janela(std::move(ctx));
    EXPECT_EQ(foco(), "CODCLI_GERAL");
    QTest::mouseClick(w->Image7, Qt::LeftButton);
    EXPECT_EQ(w->CODCLI_GERAL->text(), "3");
    EXPECT_EQ(w->ED_CLIENTE->text(), "ANA PAULA DE SOUZA E SILVA");
    EXPECT_EQ(w->LBL_DIA_VENC->text(), "31");
    EXPECT_EQ(w->CRED_SALDO_CRED->text(), "50,00");
}

TEST(TForm_fechaVenda, SellerLookUpAndPicker)
{
    Loja l;
    qv::ScriptedMessages msgs;
    ContextoFechamento ctx;
    ctx.atacado = true;
    auto w = l.janela(std::move(ctx));
    w->alternarPainelCompleto();
    digitar(w->COD_VENDEDOR, "1");
    w->buscarVendedor();
    EXPECT_EQ(w->LBL_NOMEVENDEDOR->text(), "CARLOS VENDEDOR");
    EXPECT_EQ(w->estado().LimiteDescVendedor, Decimal(10));
    EXPECT_EQ(w->estado().ComisVistaVendedor, Decimal(4));   // wholesale rates
    EXPECT_EQ(w->estado().ComisPrazoVendedor, Decimal(2));
    digitar(w->COD_VENDEDOR, "77");
    w->buscarVendedor();
    EXPECT_EQ(msgs.last(), "Não existe vendedor com esse código");
    EXPECT_EQ(w->COD_VENDEDOR->text(), "");
    EXPECT_EQ(w->estado().LimiteDescVendedor, Decimal());
    // F7 in the seller code opens the picker, whose choice comes back through the callback
    w->COD_VENDEDOR->setFocus();
    QTest::keyClick(w.get(), Qt::Key_F7);
    ASSERT_EQ(l.aberturas, QStringList{"TForm_eliminar/FORM_VENDAS"});
    EXPECT_EQ(l.estado.ModoPesquisa, "FORM_VENDAS");
    l.extras["aoEscolher"].value<qv::mainwindow::EscolhaFuncionario>()(2, "BEATRIZ VENDEDORA");
    EXPECT_EQ(w->COD_VENDEDOR->text(), "2");
    EXPECT_EQ(w->LBL_NOMEVENDEDOR->text(), "BEATRIZ VENDEDORA");
}

TEST(TForm_fechaVenda, IncompleteDocumentsOpenTheCustomerRegister)
{
    Loja l("1-Crediário");
    qv::ScriptedMessages msgs;
    auto w = l.janela();
    EXPECT_TRUE(w->painelCompleto());
    digitar(w->CODCLI_GERAL, "3");
    w->CODCLI_GERALExit();
    EXPECT_EQ(msgs.last(), "Esse cliente não Possui Documentação completa para compras no Creditário... Favor, "
                           "complete o cadastro dele!");
    EXPECT_EQ(l.aberturas, QStringList{"TForm_cliente/CODCLI_GERALExit"});
    EXPECT_EQ(l.extras["COD_CLI"].toInt(), 3);
    EXPECT_EQ(w->ED_CLIENTE->text(), "ANA PAULA DE SOUZA E SILVA");
    // documents complete: no register
    digitar(w->CODCLI_GERAL, "1");
    w->CODCLI_GERALExit();
    EXPECT_EQ(l.aberturas.size(), 1);
}

TEST(TForm_fechaVenda, LayoutsAndKeys)
{
    struct Caso
    {
        const char *item;
        int compacta, completa;
    };
    for (const Caso &c : {Caso{"0-Dinheiro", 410, 489}, Caso{"1-Crediário", 470, 543}}) {
        SCOPED_TRACE(c.item);
        Loja l(QString::fromUtf8(c.item));
        qv::ScriptedMessages msgs;
        auto w = l.janela();
        // the instalment form always shows the customer area
        const bool inicioCompleto = w->painelCompleto();
        if (inicioCompleto)
            QTest::keyClick(w.get(), Qt::Key_F11);
        EXPECT_EQ(w->height(), c.compacta);
        EXPECT_FALSE(w->Panel_completo->isVisible());
        EXPECT_TRUE(w->LBL_F11->isVisible());
        EXPECT_EQ(l.estado.PainelCompleto, 0);
        QTest::keyClick(w.get(), Qt::Key_F11);
        EXPECT_EQ(w->height(), c.completa);
        EXPECT_TRUE(w->Panel_completo->isVisible());
        EXPECT_FALSE(w->LBL_F11->isVisible());
        EXPECT_EQ(l.estado.PainelCompleto, 1);
        EXPECT_EQ(w->Panel_geral->y(), 95);
        EXPECT_EQ(foco(), "CODCLI_GERAL");
        EXPECT_LE(w->width(), 1366);
    }
    // F4 only when the invoice is set up
    for (const int nf : {0, 1}) {
        Loja l;
        l.estado.cfg.CfgEmitirNF = nf;
        l.estado.cfg.CfgUsarImpri = 1;
        qv::ScriptedMessages msgs;
        auto w = l.janela();
        QTest::keyClick(w.get(), Qt::Key_F4);
        EXPECT_EQ(w->LBL_NF_ATIVA->isVisible(), nf == 1);
        EXPECT_EQ(w->Check_comprove->isChecked(), nf != 1);
        QTest::keyClick(w.get(), Qt::Key_F4);
        EXPECT_FALSE(w->LBL_NF_ATIVA->isVisible());
        EXPECT_TRUE(w->Check_comprove->isChecked());
    }
    // F6: zero unless the revolving panel is shown
    for (const char *item : {"0-Dinheiro", "5-Cred-Rotativo"}) {
        SCOPED_TRACE(item);
        Loja l(QString::fromUtf8(item));
        qv::ScriptedMessages msgs;
        auto w = l.janela();
        digitar(w->c_entrada_rotativo, "7,5");
        QString rotulo, trocoTexto;
        w->mostrarTroco = [&](QDialog &d) {
            auto &t = static_cast<TForm_troco &>(d);
            rotulo = t.LBL_VLR_DINHEIRO->text();
            QTest::keyClicks(t.C_RECEBIDO, "10");
            trocoTexto = t.C_TROCO->text();
        };
        w->setFocus();
        QTest::keyClick(w.get(), Qt::Key_F6);
        const bool rot = QString::fromUtf8(item).contains("Rotativo");
        EXPECT_EQ(rotulo, rot ? "R$ 7,50" : "R$ 0,00");
        EXPECT_EQ(trocoTexto, rot ? "2,50" : "10,00");
    }
    // F3 goes to the part of the other kind
    {
        Loja l;
        qv::ScriptedMessages msgs;
        auto w = l.janela();
        QTest::keyClick(w.get(), Qt::Key_F3);
        EXPECT_EQ(foco(), "Pix_Entrada_VendaDinheiro");
        QTest::keyClicks(w->Pix_Entrada_VendaDinheiro, "30");
        QTest::keyClick(w->Pix_Entrada_VendaDinheiro, Qt::Key_Return);
        EXPECT_TRUE(msgs.last().startsWith("Valor da Parte em Pix superior ao Dinheiro."));
        EXPECT_EQ(foco(), "Pix_Entrada_VendaDinheiro");
        digitar(w->Pix_Entrada_VendaDinheiro, "3");
        QTest::keyClick(w->Pix_Entrada_VendaDinheiro, Qt::Key_Return);
        EXPECT_EQ(foco(), "C_RECEBIDO");
        QTest::keyClick(w->C_RECEBIDO, Qt::Key_Return);
        EXPECT_EQ(foco(), "Btn_concluir");
    }
}

TEST(TForm_fechaVenda, ClosingAnExchangeAsksAndNoKeepsItOpen)
{
    Loja l;
    l.chamador.troca = true;
    qv::ScriptedMessages nao(false);
    l.chamador.vendedorDaTroca = "1";
    auto w = l.janela();
    EXPECT_EQ(w->windowTitle(), "QUORVEL - Sistema Comercial - TROCA");
    EXPECT_EQ(w->COD_VENDEDOR->text(), "1");   // the exchange's seller, looked up at once
    EXPECT_EQ(w->LBL_NOMEVENDEDOR->text(), "CARLOS VENDEDOR");
    QTest::keyClick(w.get(), Qt::Key_F2);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(nao.last().startsWith("Essa conclusão é um processo de TROCA."));
    w->close();
    EXPECT_TRUE(w->isVisible());
    qv::ScriptedMessages sim(true);
    QTest::keyClick(w.get(), Qt::Key_F2);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(l.loja.contar("VENDAS"), 0);

    // the exchange window's direct conclusion shows nothing of the window and asks nothing
    Loja d;
    d.chamador.troca = true;
    qv::ScriptedMessages msgs;
    ContextoFechamento ctx;
    ctx.rascunho = &d.draft;
    EXPECT_TRUE(concluirSemMostrar(d.t.dm, d.estado, d.chamador, "Dinheiro", "A VISTA", false, ctx));
    EXPECT_EQ(d.loja.contar("VENDAS"), 1);
}

TEST(TForm_fechaVenda, SupervisorApprovalAndTheGrantAfterASale)
{
    Loja l;
    qv::ScriptedMessages msgs;
    ContextoFechamento ctx;
    QString modo;
    ctx.abrirAcesso = [&] {
        modo = l.t.dm.ModoAcesso;
        l.sessao.AutorizacaoTemp = 1;
        l.sessao.AutTempLimiteDesc = Decimal(50);
        return true;
    };
    auto w = l.janela(std::move(ctx));
    QTest::keyClick(w.get(), Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(modo, "Abrir_Autorizacao");
    // closing without concluding keeps the grant for the sale in progress
    w->reject();
    EXPECT_EQ(l.sessao.AutorizacaoTemp, 1);
    // a concluded sale ends it
    auto w2 = l.janela();
    w2->Btn_concluirClick();
    ASSERT_TRUE(w2->concluida());
    EXPECT_EQ(l.sessao.AutorizacaoTemp, 0);
    EXPECT_EQ(l.sessao.AutTempLimiteDesc, Decimal());
    EXPECT_TRUE(l.t.dm.ModoAcesso.isEmpty());
}

TEST(TForm_fechaVenda, CtrlF5WithALevelTwoApproverGrantsTheDiscount)
{
    Loja l;
    qv::datamodule::inserirOperador(l.t.dm.CONEX, "SUPERVISORA", "s2", 2);
    ddl(l.t.dm.CONEX, "UPDATE OPERADOR SET LIMITE_DESC = 20 WHERE USUARIO = 'SUPERVISORA'");
    l.chamador.perc = "12,5";   // above the seller's 10 %
    qv::ScriptedMessages msgs;
    auto w = l.janela();   // the program's own login window
    digitar(w->COD_VENDEDOR, "1");
    w->buscarVendedor();
    // the next login window shown is answered by the level-2 operator
    std::function<void()> responder = [&] {
        for (QWidget *j : QApplication::topLevelWidgets()) {
            auto *f = qobject_cast<qv::login::TForm_acesso *>(j);
            if (!f || !f->isVisible())
                continue;
            EXPECT_EQ(f->LBL_NOME_TELA_LOGIN->text(), "Autorização Temporária");
            f->ComboBox1->setCurrentIndex(f->ComboBox1->findText("SUPERVISORA"));
            f->MaskEdit2->setText("s2");
            f->IMG_ACESSO->click();
            return;
        }
        QTimer::singleShot(0, responder);
    };
    QTimer::singleShot(0, responder);
    QTest::keyClick(w.get(), Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(l.sessao.AutorizacaoTemp, 1);
    EXPECT_EQ(l.sessao.AutTempLimiteDesc, Decimal(20));
    EXPECT_EQ(l.sessao.NomeOperador, "ANA");
    w->Btn_concluirClick();
    EXPECT_TRUE(w->concluida()) << msgs.texts().join(" / ").toStdString();
    EXPECT_EQ(l.sessao.AutorizacaoTemp, 0);
}

TEST(TForm_fechaVenda, ServiceOrderAsACaller)
{
    Loja l;
    // the order's sale row exists already and is the sale in edit
    ddl(l.t.dm.CONEX, "INSERT INTO VENDAS (AUTOCOD_VEN, TIPO_VEN, STATUS_VEN) VALUES (500, 'Serviços', '')");
    ASSERT_TRUE(l.draft.carregar(500));
    l.estado.TipoVenda = "Serviços";
    l.chamador.tipo = "Serviços";
    l.chamador.num = 500;
    l.chamador.total = Decimal(130);
    l.chamador.subServ = Decimal(130);
    qv::ScriptedMessages msgs;
    auto w = l.janela();
    digitar(w->C_RECEBIDO, "150");
    EXPECT_EQ(w->C_TROCO->text(), "20,00");
    w->Btn_concluirClick();
    ASSERT_TRUE(w->concluida()) << msgs.texts().join(" / ").toStdString();
    EXPECT_EQ(l.rows("SELECT TIPO_VEN, TOTAL_SERV, VLR_TOTAL_VEN, FORM_PG_VEN FROM VENDAS"),
              QStringList{"Serviços|130.00|130.00|A VISTA"});
    EXPECT_EQ(l.rows("SELECT VALOR, ESPECIE FROM CAIXA"), QStringList{"130.00|Dinheiro"});
    EXPECT_EQ(l.chamador.reinicios, 1);
    EXPECT_TRUE(l.estado.TipoVenda.isEmpty());
}

TEST(TForm_fechaVenda, Grabs)
{
    const QString pasta = QDir::temp().filePath("quorvel_grabs");
    QDir().mkpath(pasta);
    for (const char *item : {"0-Dinheiro", "2-Cartão", "9-Financeira"}) {
        Loja l(QString::fromUtf8(item));
        l.estado.cfg.CfgIdCliente = 1;
        qv::ScriptedMessages msgs;
        auto w = l.janela();
        const QString nome = QString::fromUtf8(item).mid(2);
        EXPECT_TRUE(w->grab().save(QDir(pasta).filePath("fechavenda_" + nome + ".png")));
    }
}

// ---------------------------------------------------------------------------------------------
// instalments, cheques and multiple payment

namespace {

// The cheque entry window as the operator fills it: the first date and Confirmar.
std::function<void(qv::sales::instalments::TForm_infochq &)> preencherCheques(const char *data, const char *numero = "")
{
    return [data, numero](qv::sales::instalments::TForm_infochq &c) {
        c.ED_NUMCHEQ->setText(QString::fromLatin1(numero));
        c.cmb_bancochq->setCurrentText(QStringLiteral("BANCO X"));
        c.datchq_bompara->setText(QString::fromLatin1(data));
        EXPECT_TRUE(c.BitBtn3Click());
    };
}

void escolher(QComboBox *c, const QString &texto)
{
    const int i = c->findText(texto);
    ASSERT_GE(i, 0) << texto.toStdString();
    c->setCurrentIndex(i);
}

const QDate kHojeTeste(2026, 5, 4);

} // namespace

TEST(TForm_fechaVenda, InstalmentSaleWithADownPaymentAndACheque)
{
    Loja l("1-Crediário");
    qv::ScriptedMessages msgs;
    ContextoFechamento ctx;
    ctx.hoje = kHojeTeste;
    auto w = l.janela(std::move(ctx));
    w->mostrarCheques = preencherCheques("20/05/2026", "501");
    EXPECT_EQ(w->Edit_total->text(), "20,00");
    EXPECT_EQ(w->CMB_INTERVALO->currentText(), "30 DIAS");
    digitar(w->CODCLI_GERAL, "1");
    w->CODCLI_GERALExit();
    EXPECT_EQ(w->CRED_SALDO_CRED->text(), "1.000,00");
    w->DATA_VENDA->setText("10/05/2026");

    // 15,00 in the plan, 5,00 in one cheque; 3,00 down in cash: 12,00 in three
    digitar(w->Edit_total, "15");
    w->sairParteCred(0);
    EXPECT_EQ(w->C_VLR_RESTO[0]->text(), "5,00");
    digitar(w->Edit_vlrent, "3");
    w->CMB_PARC_CRED->setCurrentIndex(2);
    w->CMB_PARC_CREDChange();
    EXPECT_EQ(w->Edit_vlrparc1->text(), "4,00");
    EXPECT_EQ(w->Edit_vlrparc->text(), "4,00");
    escolher(w->CMB_INTERVALO, "01 MÊS");
    w->CMB_INTERVALOExit();
    EXPECT_EQ(w->DateEdit2->text(), "10/06/2026");
    w->incluirParcelas();
    EXPECT_EQ(w->DBGrid2->model()->rowCount(), 4);
    EXPECT_EQ(w->DBGrid2->model()->index(0, 0).data().toString(), "ENT");
    EXPECT_EQ(w->DBGrid2->model()->index(3, 2).data().toString(), "10/08/2026");
    EXPECT_EQ(l.t.dm.CDS_PAR_VENDAS.changeCount(), 4);   // in memory only
    // the common columns of the plan rows
    auto &par = l.t.dm.CDS_PAR_VENDAS;
    par.first();
    EXPECT_EQ(par.value("DESCR_REC").toString(), "VENDA DE PRODUTOS");
    EXPECT_EQ(par.value("FORM_PAG").toString(), QStringLiteral("Crediário"));
    EXPECT_EQ(par.value("CODVENDA_REC").toInt(), l.chamador.num);
    EXPECT_EQ(par.value("CODPED_REC").toInt(), l.chamador.num);
    EXPECT_EQ(par.value("VENDEDOR_REC").toInt(), 0);
    par.next();
    EXPECT_EQ(par.value("DESCR_REC").toString(), "COMPRA DE PRODUTOS");
    EXPECT_TRUE(par.isNull("DATAPAG_REC"));

    // the first part in cheques: the button hands over the count and the amount
    escolher(w->Cmb_cartao[0], "Cheque");
    EXPECT_TRUE(w->BTN_CADCHEQ_CRED->isVisible());
    w->Btn_concluirClick();
    EXPECT_EQ(msgs.last(), "Favor informar Dados do Cheque!");
    EXPECT_FALSE(w->concluida());
    escolher(w->cmb_parc_cartao[0], "1");
    QTest::mouseClick(w->BTN_CADCHEQ_CRED, Qt::LeftButton);
    EXPECT_EQ(w->infochq().LBL_NUM_PARC->text(), "1");
    EXPECT_EQ(w->infochq().E_CODCLI->text(), "1");
    EXPECT_EQ(w->infochq().E_PROPRIETARIO->text(), "MARIA APARECIDA");
    EXPECT_EQ(foco(), "C_VLR_RESTO2");

    // a down payment changed after the plan was built: the plan must be built again
    digitar(w->Edit_vlrent, "6");
    EXPECT_EQ(w->Edit_vlrparc->text(), "3,00");
    w->Btn_concluirClick();
    EXPECT_EQ(msgs.last(), qv::sales::instalments::kMsgPlanoDiferente);
    EXPECT_FALSE(w->concluida());
    digitar(w->Edit_vlrent, "3");
    w->incluirParcelas();
    EXPECT_EQ(w->Edit_vlrparc->text(), "4,00");

    qv::Messages::clearShown();
    w->Btn_concluirClick();
    ASSERT_TRUE(w->concluida()) << msgs.texts().join(" / ").toStdString();
    EXPECT_EQ(l.rows("SELECT N_PARC, VLR_REC, TOTAL_REC, VENC_REC, DATAPAG_REC, CODCLI_REC FROM RECEBER "
                     "ORDER BY VENC_REC, N_PARC"),
              (QStringList{"ENT|3.00|3.00|2026-05-10|2026-05-10|1", "1|4.00|0.00|2026-06-10||1",
                           "2|4.00|0.00|2026-07-10||1", "3|4.00|0.00|2026-08-10||1"}));
    EXPECT_EQ(l.rows("SELECT VALOR_CHQ, N_CHQ, BOMPARA_CHQ, PROPRI_CHQ, BANCO, CODCLI_CHQ FROM CHEQUES_PRE"),
              QStringList{"5.00|501|2026-05-20|MARIA APARECIDA|BANCO X|1"});
    EXPECT_EQ(l.rows("SELECT VALOR, ESPECIE FROM CAIXA ORDER BY SEQ"), QStringList{"8.00|Din/chq"});
    EXPECT_EQ(l.rows("SELECT FORM_PG_VEN, N_PAR_VEN, VLR_ENT_VEN, MEIO_PAGTO_VEN, OBS_VEN FROM VENDAS"),
              QStringList{"A PRAZO|3|3.00|Crediário|Incluso: Cheque(s)"});
    EXPECT_EQ(l.loja.saldoCredito(1), Decimal(988));
    // the panel is cleared for the next sale
    EXPECT_FALSE(l.t.dm.CDS_PAR_VENDAS.isOpen());
    EXPECT_EQ(w->CMB_INTERVALO->currentText(), "30 DIAS");
    EXPECT_EQ(w->CMB_PARC_CRED->currentIndex(), -1);
    EXPECT_TRUE(w->DateEdit2->text().isEmpty());
}

TEST(TForm_fechaVenda, InstalmentDueDateAdjustment)
{
    Loja l("1-Crediário");
    qv::ScriptedMessages msgs;
    ContextoFechamento ctx;
    ctx.hoje = QDate(2024, 1, 31);
    auto w = l.janela(std::move(ctx));
    digitar(w->CODCLI_GERAL, "1");
    w->CODCLI_GERALExit();
    w->CMB_PARC_CRED->setCurrentIndex(3);   // 4
    w->CMB_PARC_CREDChange();
    EXPECT_EQ(w->Edit_vlrparc->text(), "5,00");
    // no sale date: today's is taken
    escolher(w->CMB_INTERVALO, "01 MÊS");
    w->CMB_INTERVALOExit();
    EXPECT_EQ(w->DATA_VENDA->text(), "31/01/2024");
    EXPECT_EQ(w->DateEdit2->text(), "29/02/2024");

    // adjusted: the panel asks; CANCELAR builds nothing and the next try asks again
    w->incluirParcelas();
    ASSERT_TRUE(w->Panel_ajustedata->isVisible());
    EXPECT_EQ(w->LBL_DATA_AJUSTE->text(), "29");
    EXPECT_EQ(w->ComboBox1->count(), 2);
    EXPECT_FALSE(l.t.dm.CDS_PAR_VENDAS.isOpen());
    QTest::mouseClick(w->BTN_CANCELAR_AJUSTE, Qt::LeftButton);
    EXPECT_FALSE(w->Panel_ajustedata->isVisible());
    EXPECT_FALSE(l.t.dm.CDS_PAR_VENDAS.isOpen());
    w->incluirParcelas();
    ASSERT_TRUE(w->Panel_ajustedata->isVisible());
    EXPECT_EQ(w->ComboBox1->count(), 2);   // refilled, not appended to
    escolher(w->ComboBox1, "Vencer dia 30");
    QTest::mouseClick(w->BTN_AJUSTE_DATA, Qt::LeftButton);
    EXPECT_FALSE(w->Panel_ajustedata->isVisible());
    const auto plano = qv::sales::instalments::InstalmentPlan::ler(l.t.dm.CDS_PAR_VENDAS);
    QStringList datas;
    for (const auto &p : plano)
        datas << p.nParc + ' ' + qv::formatDate(p.vencimento);
    EXPECT_EQ(datas, (QStringList{"1 29/02/2024", "2 30/03/2024", "3 30/04/2024", "4 30/05/2024"}));
    EXPECT_EQ(w->DateEdit2->text(), "29/02/2024");
    // built once: the next "Incluir Parcelas" builds with the first's day without asking
    w->incluirParcelas();
    EXPECT_FALSE(w->Panel_ajustedata->isVisible());

    // a first due date on the sale date asks; No keeps the plan as it was
    w->DateEdit2->setText("31/01/2024");
    qv::Messages::clearShown();
    w->incluirParcelas();
    EXPECT_EQ(msgs.last(), "1º VENCIMENTO ESTÁ COM DATA MENOR OU IGUAL À DATA DO PEDIDO...\r\rDESEJA CONFIRMAR ESSA "
                           "DATA REALMENTE?");
    EXPECT_EQ(l.t.dm.CDS_PAR_VENDAS.recordCount(), 4);
    EXPECT_EQ(qv::sales::instalments::InstalmentPlan::ler(l.t.dm.CDS_PAR_VENDAS)[0].vencimento, QDate(2024, 2, 29));
}

TEST(TForm_fechaVenda, InstalmentPlanTypedWithTheKeyboard)
{
    Loja l("1-Crediário");
    qv::ScriptedMessages msgs;
    ContextoFechamento ctx;
    ctx.hoje = kHojeTeste;
    auto w = l.janela(std::move(ctx));
    digitar(w->CODCLI_GERAL, "1");
    w->CODCLI_GERALExit();
    w->DATA_VENDA->setText("04/05/2026");
    // the count chosen: the amounts, then the interval
    w->CMB_PARC_CRED->setFocus();
    w->CMB_PARC_CRED->setCurrentIndex(2);
    w->CMB_PARC_CREDChange();
    EXPECT_EQ(w->Edit_vlrparc1->text(), "6,66");
    EXPECT_EQ(w->Edit_vlrparc->text(), "6,67");
    EXPECT_EQ(foco(), "CMB_INTERVALO");
    // Enter leaves the interval: the first due date is proposed and the first instalment takes the focus
    QTest::keyClick(w->CMB_INTERVALO, Qt::Key_Return);
    EXPECT_EQ(foco(), "Edit_vlrparc1");
    EXPECT_EQ(w->DateEdit2->text(), "03/06/2026");
    // a typed first instalment: the others share the rest in cents, the first takes what the division leaves
    w->Edit_vlrparc1->selectAll();
    QTest::keyClicks(w->Edit_vlrparc1, "8,01");
    EXPECT_EQ(w->Edit_vlrparc->text(), "6,00");
    QTest::keyClick(w->Edit_vlrparc1, Qt::Key_Return);
    EXPECT_EQ(foco(), "DateEdit2");
    // the due date typed without slashes
    w->DateEdit2->selectAll();
    QTest::keyClicks(w->DateEdit2, "030626");
    QTest::keyClick(w->DateEdit2, Qt::Key_Return);
    EXPECT_EQ(w->DateEdit2->text(), "03/06/2026");
    const auto plano = qv::sales::instalments::InstalmentPlan::ler(l.t.dm.CDS_PAR_VENDAS);
    ASSERT_EQ(plano.size(), 3u);
    EXPECT_EQ(plano[0].valor, Decimal(8));
    EXPECT_EQ(plano[1].valor, Decimal(6));
    EXPECT_EQ(plano[0].vencimento, QDate(2026, 6, 3));
    EXPECT_EQ(plano[2].vencimento, QDate(2026, 8, 2));
    EXPECT_EQ(w->Edit_vlrparc1->text(), "8,00");   // shown as the plan holds it
    w->Btn_concluirClick();
    ASSERT_TRUE(w->concluida()) << msgs.texts().join(" / ").toStdString();
    EXPECT_EQ(l.rows("SELECT N_PARC, VLR_REC FROM RECEBER ORDER BY VENC_REC"),
              (QStringList{"1|8.00", "2|6.00", "3|6.00"}));
}

TEST(TForm_fechaVenda, ChequePanelWithACashPartAndAStoredChequeOfTheOrder)
{
    Loja l("4-Cheque");
    // a cheque of this order stored earlier the same day: listed, not written again
    ddl(l.t.dm.CONEX, QStringLiteral("INSERT INTO CHEQUES_PRE (PED_VEND_CHQ, EMISSAO_CHQ, PROPRI_CHQ, BOMPARA_CHQ, "
                                     "VALOR_CHQ, BANCO, N_CHQ) VALUES (%1, '2026-05-04', 'ANTIGO', '2026-05-30', 9, "
                                     "'BANCO X', '1')").arg(l.chamador.num));
    qv::ScriptedMessages msgs;
    ContextoFechamento ctx;
    ctx.hoje = kHojeTeste;
    auto w = l.janela(std::move(ctx));
    w->mostrarCheques = preencherCheques("15/05/2026", "700");
    w->DATA_VENDA->setText("04/05/2026");
    EXPECT_EQ(w->VALOR_CHEQ->text(), "20,00");
    digitar(w->c_entrada_cheque, "5");
    EXPECT_EQ(w->VALOR_CHEQ->text(), "15,00");
    QTest::mouseClick(w->BTN_CADCHEQ_C, Qt::LeftButton);   // no count: nothing happens
    EXPECT_FALSE(w->infochq().isVisible());
    EXPECT_EQ(w->infochq().LBL_NUM_PARC->text(), "0");
    escolher(w->CMB_PAR_CHEQUE, "3");
    EXPECT_EQ(w->LBL_PARC_CHEQUE->text(), "3 X");
    EXPECT_EQ(w->CurrencyEdit12->text(), "5,00");
    w->Btn_concluirClick();
    EXPECT_FALSE(w->concluida());
    QTest::mouseClick(w->BTN_CADCHEQ_C, Qt::LeftButton);
    EXPECT_EQ(w->infochq().cheques().size(), 4u);
    EXPECT_EQ(foco(), "Btn_concluir");
    // a cash part changed after the cheques were typed: they no longer pay the rest
    digitar(w->c_entrada_cheque, "8");
    w->Btn_concluirClick();
    EXPECT_EQ(msgs.last(), qv::sales::instalments::kMsgChequesDiferentes);
    EXPECT_EQ(foco(), "BTN_CADCHEQ_C");
    EXPECT_FALSE(w->concluida());
    digitar(w->c_entrada_cheque, "5");
    w->Btn_concluirClick();
    ASSERT_TRUE(w->concluida()) << msgs.texts().join(" / ").toStdString();
    EXPECT_EQ(l.rows("SELECT VALOR_CHQ, N_CHQ, BOMPARA_CHQ, PROPRI_CHQ FROM CHEQUES_PRE ORDER BY AUTCOD_CHQ"),
              (QStringList{"9.00|1|2026-05-30|ANTIGO", "5.00|700|2026-05-15|", "5.00|701|2026-06-15|",
                           "5.00|702|2026-07-15|"}));
    EXPECT_EQ(l.rows("SELECT VALOR, ESPECIE FROM CAIXA ORDER BY SEQ"), QStringList{"20.00|Din/chq"});
    EXPECT_EQ(l.rows("SELECT FORM_PG_VEN, N_PAR_VEN, VLR_ENT_VEN, MEIO_PAGTO_VEN FROM VENDAS"),
              QStringList{"A PRAZO|3|5.00|Cheque"});
}

TEST(TForm_fechaVenda, MultiplePaymentWithChequesAndADebitCard)
{
    Loja l("6-Multiplos Pagto");
    l.estado.cfg.CfgCartaoEmCx = 1;
    qv::ScriptedMessages msgs;
    ContextoFechamento ctx;
    ctx.hoje = kHojeTeste;
    auto w = l.janela(std::move(ctx));
    w->mostrarCheques = preencherCheques("04/06/2026");
    EXPECT_EQ(w->C_VLR_RESTO_MULT[0]->text(), "20,00");
    digitar(w->c_entrada_multipag, "5");
    EXPECT_EQ(w->C_VLR_RESTO_MULT[0]->text(), "15,00");
    digitar(w->C_VLR_RESTO_MULT[0], "10");
    w->sairParteMult(1);
    EXPECT_EQ(w->C_VLR_RESTO_MULT[1]->text(), "5,00");
    digitar(w->C_VLR_RESTO_MULT[1], "9");
    w->sairParteMult(2);
    EXPECT_EQ(w->C_VLR_RESTO_MULT[2]->text(), "0,00");   // negative shown as 0
    digitar(w->C_VLR_RESTO_MULT[1], "5");
    escolher(w->Cmb_cartao_MULT[0], "Cheque");
    EXPECT_TRUE(w->BTN_CADCHEQ->isVisible());
    QTest::mouseClick(w->BTN_CADCHEQ, Qt::LeftButton);
    EXPECT_EQ(msgs.last(), "Informe o Nº de parcelas ou Nº de Folhas de cheque a Usar!");
    escolher(w->cmb_parc_cartao_mult[0], "2");
    QTest::mouseClick(w->BTN_CADCHEQ, Qt::LeftButton);
    EXPECT_EQ(foco(), "C_VLR_RESTO2_MULT");
    escolher(w->Cmb_cartao_MULT[1], "VISA");
    w->Btn_concluirClick();
    EXPECT_EQ(msgs.last(), " Informe a Forma de Pagto do Saldo!");
    EXPECT_EQ(foco(), "Cmb_cartao2_MULT");
    escolher(w->cmb_parc_cartao_mult[1], "DB");
    EXPECT_TRUE(w->LBL_TIPOCARTAO_MULT->isVisible());
    qv::Messages::clearShown();
    w->Btn_concluirClick();
    ASSERT_TRUE(w->concluida()) << msgs.texts().join(" / ").toStdString();
    EXPECT_EQ(l.rows("SELECT VALOR_CHQ, BOMPARA_CHQ FROM CHEQUES_PRE ORDER BY AUTCOD_CHQ"),
              (QStringList{"5.00|2026-06-04", "5.00|2026-07-04"}));
    EXPECT_EQ(l.rows("SELECT NOMECAR_CCART, VALOR_CCART, N_PARC_CCART, TIPO_CCART FROM CTL_CARTAO"),
              QStringList{"VISA|5.00|1|D"});
    EXPECT_EQ(l.rows("SELECT VALOR, ESPECIE FROM CAIXA ORDER BY SEQ"), QStringList{"20.00|Din/chq/cart"});
    EXPECT_EQ(l.rows("SELECT FORM_PG_VEN, VLR_ENT_VEN, MEIO_PAGTO_VEN, OBS_VEN FROM VENDAS"),
              QStringList{"A PRAZO|5.00|Multiplos Pagto|Incluso entrada em Dinheiro"});
}

TEST(TForm_fechaVenda, GrabsOfTheInstalmentChequeAndMultiplePanels)
{
    const QString pasta = QDir::temp().filePath("quorvel_grabs");
    QDir().mkpath(pasta);
    for (const char *item : {"1-Crediário", "4-Cheque", "6-Multiplos Pagto"}) {
        Loja l(QString::fromUtf8(item));
        qv::ScriptedMessages msgs;
        ContextoFechamento ctx;
        ctx.hoje = kHojeTeste;
        auto w = l.janela(std::move(ctx));
        if (w->Panel_crediario->isVisible()) {
            digitar(w->CODCLI_GERAL, "1");
            w->CODCLI_GERALExit();
            digitar(w->Edit_vlrent, "2");
            w->CMB_PARC_CRED->setCurrentIndex(2);
            w->CMB_PARC_CREDChange();
            w->CMB_INTERVALOExit();
            w->incluirParcelas();
            EXPECT_EQ(w->DBGrid2->model()->rowCount(), 4);
        }
        EXPECT_LE(w->height(), 768);
        for (QLabel *lb : w->findChildren<QLabel *>())
            if (lb->isVisible() && !lb->wordWrap())
                EXPECT_GE(lb->width(), lb->sizeHint().width()) << item << " " << lb->text().toStdString();
        const QString nome = QString::fromUtf8(item).mid(2);
        EXPECT_TRUE(w->grab().save(QDir(pasta).filePath("fechavenda_" + nome + ".png")));
    }
}

namespace {

// Enter pressed on each field in turn from the first: the names of the fields it reached.
QStringList caminhoDoEnter(QWidget *inicio, int passos)
{
    inicio->setFocus();
    QStringList caminho{foco()};
    for (int i = 0; i < passos; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        caminho << foco();
    }
    return caminho;
}

bool aoLadoDe(const QWidget *rotulo, const QWidget *campo)
{
    const QPoint r = rotulo->mapTo(rotulo->window(), rotulo->rect().center());
    const QPoint c = campo->mapTo(campo->window(), campo->rect().center());
    return std::abs(r.y() - c.y()) <= 4 && r.x() > c.x();
}

} // namespace

TEST(TForm_fechaVenda, EnterMovesFieldToFieldThroughTheInstalmentChequeAndMultiplePanels)
{
    {   // instalments: down payments, total, count, interval, first instalment, due date (builds), the parts
        Loja l("1-Crediário");
        qv::ScriptedMessages msgs;
        ContextoFechamento ctx;
        ctx.hoje = kHojeTeste;
        auto w = l.janela(std::move(ctx));
        w->Edit_total->setText("15");
        w->CMB_PARC_CRED->setCurrentIndex(2);
        w->CMB_PARC_CREDChange();
        EXPECT_EQ(caminhoDoEnter(w->Edit_vlrent, 8),
                  (QStringList{"Edit_vlrent", "Pix_Entrada_Cred", "Edit_total", "CMB_PARC_CRED", "CMB_INTERVALO",
                               "Edit_vlrparc1", "DateEdit2", "C_VLR_RESTO1", "Cmb_cartao1"}));
        EXPECT_EQ(w->C_VLR_RESTO[0]->text(), "5,00");   // left the total
        EXPECT_EQ(w->DBGrid2->model()->rowCount(), 3);  // Enter in the due date built the plan
        // the first part in cheques: its count goes to the cheque button
        escolher(w->Cmb_cartao[0], "Cheque");
        EXPECT_EQ(caminhoDoEnter(w->cmb_parc_cartao[0], 1), (QStringList{"cmb_parc_cartao1", "BTN_CADCHEQ_CRED"}));
        EXPECT_EQ(caminhoDoEnter(w->C_VLR_RESTO[1], 6),
                  (QStringList{"C_VLR_RESTO2", "Cmb_cartao2", "cmb_parc_cartao2", "C_VLR_RESTO3", "Cmb_cartao3",
                               "cmb_parc_cartao3", "Btn_concluir"}));
        w->cmb_parc_cartao[2]->setFocus();
        QTest::keyClick(w->cmb_parc_cartao[2], Qt::Key_Tab);
        EXPECT_EQ(foco(), "Btn_concluir");
        EXPECT_FALSE(w->concluida());
    }
    {   // cheques: the count goes to the cheque button until the cheques are typed, then to Concluir
        Loja l("4-Cheque");
        qv::ScriptedMessages msgs;
        ContextoFechamento ctx;
        ctx.hoje = kHojeTeste;
        auto w = l.janela(std::move(ctx));
        w->mostrarCheques = preencherCheques("15/05/2026", "700");
        escolher(w->CMB_PAR_CHEQUE, "2");
        EXPECT_EQ(caminhoDoEnter(w->c_entrada_cheque, 3),
                  (QStringList{"c_entrada_cheque", "Pix_Entrada_Cheque", "CMB_PAR_CHEQUE", "BTN_CADCHEQ_C"}));
        QTest::keyClick(w->BTN_CADCHEQ_C, Qt::Key_Return);   // Enter on the button opens the cheque window
        EXPECT_EQ(w->infochq().cheques().size(), 2u);
        EXPECT_EQ(foco(), "Btn_concluir");
        EXPECT_EQ(caminhoDoEnter(w->CMB_PAR_CHEQUE, 1), (QStringList{"CMB_PAR_CHEQUE", "Btn_concluir"}));
        EXPECT_FALSE(w->concluida());
    }
    {   // multiple payment: cash, PIX, each part's amount, card and count; the fourth count ends it
        Loja l("6-Multiplos Pagto");
        qv::ScriptedMessages msgs;
        ContextoFechamento ctx;
        ctx.hoje = kHojeTeste;
        auto w = l.janela(std::move(ctx));
        EXPECT_EQ(caminhoDoEnter(w->c_entrada_multipag, 5),
                  (QStringList{"c_entrada_multipag", "Pix_Entrada_MultiPagto", "C_VLR_RESTO1_MULT", "Cmb_cartao1_MULT",
                               "cmb_parc_cartao1_mult", "C_VLR_RESTO2_MULT"}));
        escolher(w->Cmb_cartao_MULT[0], "Cheque");
        EXPECT_EQ(caminhoDoEnter(w->cmb_parc_cartao_mult[0], 1), (QStringList{"cmb_parc_cartao1_mult", "BTN_CADCHEQ"}));
        EXPECT_EQ(caminhoDoEnter(w->C_VLR_RESTO_MULT[1], 9),
                  (QStringList{"C_VLR_RESTO2_MULT", "Cmb_cartao2_MULT", "cmb_parc_cartao2_mult", "C_VLR_RESTO3_MULT",
                               "Cmb_cartao3_MULT", "cmb_parc_cartao3_mult", "C_VLR_RESTO4_MULT", "Cmb_cartao4_MULT",
                               "cmb_parc_cartao4_mult", "Btn_concluir"}));
        EXPECT_FALSE(w->concluida());
    }
}

TEST(TForm_fechaVenda, IncluirParcelasPictureAndTheDebitLabelBesideItsPart)
{
    Loja l("1-Crediário");
    qv::ScriptedMessages msgs;
    ContextoFechamento ctx;
    ctx.hoje = kHojeTeste;
    auto w = l.janela(std::move(ctx));
    // a picture lit under the mouse, with its hint; a click builds the plan
    QToolButton *img = w->img_calc_parc2;
    EXPECT_EQ(img->toolTip(), "Incluir Parcelas");
    EXPECT_TRUE(img->autoRaise());
    ASSERT_FALSE(img->icon().isNull());
    EXPECT_NE(img->icon().pixmap(30, QIcon::Normal).toImage(), img->icon().pixmap(30, QIcon::Active).toImage());
    w->CMB_PARC_CRED->setCurrentIndex(1);
    w->CMB_PARC_CREDChange();
    w->CMB_INTERVALOExit();
    QTest::mouseClick(img, Qt::LeftButton);
    EXPECT_EQ(w->DBGrid2->model()->rowCount(), 2);

    // parts: "DB" puts "Cartão de Débito" beside its own part and hides the warning; a count does the opposite
    digitar(w->Edit_total, "8");
    w->sairParteCred(0);
    digitar(w->C_VLR_RESTO[0], "5");
    w->sairParteCred(1);
    EXPECT_EQ(w->C_VLR_RESTO[1]->text(), "7,00");
    struct Caso { size_t parte; const char *parcelas; bool debito; };
    for (const Caso &c : {Caso{1, "DB", true}, Caso{0, "3", false}, Caso{0, "DB", true}}) {
        SCOPED_TRACE(std::string(c.parcelas) + " in part " + std::to_string(c.parte + 1));
        escolher(w->Cmb_cartao[c.parte], "VISA");
        escolher(w->cmb_parc_cartao[c.parte], QString::fromLatin1(c.parcelas));
        EXPECT_EQ(w->LBL_TIPOCARTAO_CRED->isVisible(), c.debito);
        EXPECT_EQ(w->LBL_DISTRIBUICAO_CRED->isVisible(), !c.debito);
        if (c.debito) {
            EXPECT_TRUE(aoLadoDe(w->LBL_TIPOCARTAO_CRED, w->cmb_parc_cartao[c.parte]));
            EXPECT_GE(w->LBL_TIPOCARTAO_CRED->width(), w->LBL_TIPOCARTAO_CRED->sizeHint().width());
        }
    }
    const QString pasta = QDir::temp().filePath("quorvel_grabs");
    QDir().mkpath(pasta);
    EXPECT_TRUE(w->grab().save(QDir(pasta).filePath("fechavenda_Crediário_debito.png")));
    // a part cleared back to 0 takes its choice and its label away
    digitar(w->C_VLR_RESTO[0], "0");
    w->sairParteCred(1);
    digitar(w->C_VLR_RESTO[1], "0");
    w->sairParteCred(2);
    EXPECT_FALSE(w->LBL_TIPOCARTAO_CRED->isVisible());
    EXPECT_LE(w->width(), 1366);
    EXPECT_LE(w->height(), 768);

    // multiple payment: beside the first or the second part
    Loja m("6-Multiplos Pagto");
    auto wm = m.janela(ContextoFechamento{});
    digitar(wm->C_VLR_RESTO_MULT[0], "10");
    wm->sairParteMult(1);
    escolher(wm->Cmb_cartao_MULT[1], "VISA");
    escolher(wm->cmb_parc_cartao_mult[1], "DB");
    EXPECT_TRUE(wm->LBL_TIPOCARTAO_MULT->isVisible());
    EXPECT_TRUE(aoLadoDe(wm->LBL_TIPOCARTAO_MULT, wm->cmb_parc_cartao_mult[1]));
    escolher(wm->Cmb_cartao_MULT[0], "MASTER");
    escolher(wm->cmb_parc_cartao_mult[0], "2");
    EXPECT_FALSE(wm->LBL_TIPOCARTAO_MULT->isVisible());
    EXPECT_TRUE(wm->LBL_DISTRIBUICAO_MULT->isVisible());
    escolher(wm->cmb_parc_cartao_mult[0], "DB");
    EXPECT_TRUE(aoLadoDe(wm->LBL_TIPOCARTAO_MULT, wm->cmb_parc_cartao_mult[0]));
    EXPECT_TRUE(wm->grab().save(QDir(pasta).filePath("fechavenda_Multiplos_debito.png")));
}

namespace {

void apagar(QLineEdit *e)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
}

void financeiras(Loja &l)
{
    QFile f(QDir(l.t.home.path()).filePath("Financ.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[NOME_FINANCEIRA]\nF1=CREDIFACIL\n");
}

} // namespace

// Every attempt at "Concluir(F8)" is worked out from the panels as they stand: a part typed
// in an attempt that was refused or rolled back, and cleared before the next, leaves nothing
// in what the next one stores.
TEST(TForm_fechaVenda, ARetriedConclusionBooksOnlyWhatThePanelsShow)
{
    struct Caso
    {
        const char *nome;
        const char *item;
        std::function<void(TForm_fechaVenda &)> antes;     // typed for the first attempt
        bool falhaAoGravar;                                // the first attempt is rolled back
        std::function<void(TForm_fechaVenda &)> corrigir;  // typed between the attempts
        QStringList caixa, pix, receber;
        QString venda;   // FORM_PG_VEN|VLR_ENT_VEN|MEIO_PAGTO_VEN|OBS_VEN
    };
    const std::vector<Caso> casos = {
        {"dinheiro com parte em PIX, recusado pela data", "0-Dinheiro",
         [](TForm_fechaVenda &w) {
             digitar(w.Pix_Entrada_VendaDinheiro, "5");
             w.DATA_VENDA->setText("31/02/2026");
         },
         false,
         [](TForm_fechaVenda &w) {
             apagar(w.Pix_Entrada_VendaDinheiro);
             w.DATA_VENDA->clear();
         },
         {"20.00|Dinheiro"}, {}, {}, "A VISTA|0.00|Dinheiro|"},
        {"dinheiro com parte em PIX, gravação que falha", "0-Dinheiro",
         [](TForm_fechaVenda &w) { digitar(w.Pix_Entrada_VendaDinheiro, "5"); }, true,
         [](TForm_fechaVenda &w) { apagar(w.Pix_Entrada_VendaDinheiro); },
         {"20.00|Dinheiro"}, {}, {}, "A VISTA|0.00|Dinheiro|"},
        {"crediário com entrada em PIX, recusado pelo plano", "1-Crediário",
         [](TForm_fechaVenda &w) {
             digitar(w.CODCLI_GERAL, "1");
             w.CODCLI_GERALExit();
             digitar(w.Pix_Entrada_Cred, "5");
             escolher(w.CMB_PARC_CRED, "2");
             w.CMB_PARC_CREDChange();
             w.CMB_INTERVALOExit();
             w.incluirParcelas();
             // the count changed after the plan was built: refused, the plan must be built again
             escolher(w.CMB_PARC_CRED, "3");
             w.CMB_PARC_CREDChange();
         },
         false,
         [](TForm_fechaVenda &w) {
             apagar(w.Pix_Entrada_Cred);
             escolher(w.CMB_PARC_CRED, "2");
             w.CMB_PARC_CREDChange();
             w.incluirParcelas();
         },
         {}, {}, {"1|10.00", "2|10.00"}, QStringLiteral("A PRAZO|0.00|Crediário|")},
        {"financeira com entrada, recusada pela data", "9-Financeira",
         [](TForm_fechaVenda &w) {
             digitar(w.c_entrada_fin, "8");
             w.CMB_TIPO_ENTR_FIN->setCurrentIndex(0);   // DIN
             w.cmb_financ->setCurrentIndex(0);
             w.DATA_VENDA->setText("99/99/9999");
         },
         false,
         [](TForm_fechaVenda &w) {
             apagar(w.c_entrada_fin);
             w.DATA_VENDA->clear();
         },
         {}, {}, {}, "A PRAZO|0.00|Financeira|"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Loja l(QString::fromUtf8(c.item));
        financeiras(l);
        qv::ScriptedMessages msgs;
        ContextoFechamento ctx;
        ctx.hoje = kHojeTeste;
        auto w = l.janela(std::move(ctx));
        c.antes(*w);
        if (c.falhaAoGravar) {
            ddl(l.t.dm.CONEX, "CREATE EXCEPTION E_TESTE 'recusado pelo teste'");
            ddl(l.t.dm.CONEX, "CREATE TRIGGER T_TESTE FOR VENDAS ACTIVE BEFORE INSERT OR UPDATE POSITION 5 AS "
                              "BEGIN EXCEPTION E_TESTE; END");
        }
        QTest::keyClick(w.get(), Qt::Key_F8);
        ASSERT_FALSE(w->concluida());
        EXPECT_EQ(l.loja.contar("VENDAS"), 0);
        if (c.falhaAoGravar) {
            EXPECT_EQ(msgs.last(), "Todo processo foi cancelado!");
            ddl(l.t.dm.CONEX, "DROP TRIGGER T_TESTE");
        }
        c.corrigir(*w);
        qv::Messages::clearShown();
        QTest::keyClick(w.get(), Qt::Key_F8);
        ASSERT_TRUE(w->concluida()) << msgs.texts().join(" / ").toStdString();
        EXPECT_EQ(l.rows("SELECT VALOR, ESPECIE FROM CAIXA ORDER BY SEQ"), c.caixa);
        EXPECT_EQ(l.rows("SELECT VALOR, TIPO FROM PIX_TRANSF"), c.pix);
        EXPECT_EQ(l.rows("SELECT N_PARC, VLR_REC FROM RECEBER ORDER BY N_PARC"), c.receber);
        EXPECT_EQ(l.rows("SELECT FORM_PG_VEN, VLR_ENT_VEN, MEIO_PAGTO_VEN, OBS_VEN FROM VENDAS"), QStringList{c.venda});
    }
}

// The revolving entry falls due on the customer's own due day, however the customer reached
// the window: typed and looked up, brought by the caller (a quote, a pre-sale) or by an
// exchange.
TEST(TForm_fechaVenda, RevolvingSaleFallsDueOnTheCustomersDay)
{
    enum class Via { LookUp, Caller, Exchange };
    struct Caso
    {
        int cliente;            // 1: due day 10; 2: due day 31, no limit
        Via via;
        const char *data;
        const char *abertaVence;   // an open entry of the customer due then (empty: none)
        QStringList receber;       // VENC_REC|VLR_REC|STATUS_ROT by due date
    };
    const Caso casos[] = {
        {1, Via::LookUp, "04/05/2026", "", {"2026-05-10|20.00|S"}},
        {1, Via::LookUp, "15/05/2026", "", {"2026-06-10|20.00|S"}},
        {1, Via::Caller, "10/05/2026", "", {"2026-06-10|20.00|S"}},     // on the due day: the next month
        {2, Via::Exchange, "31/01/2026", "", {"2026-02-28|20.00|S"}},   // a day February lacks
        {2, Via::Caller, "04/05/2026", "", {"2026-05-31|20.00|S"}},
        {1, Via::Exchange, "04/05/2026", "2026-04-10", {"2026-04-10|50.00|N", "2026-05-10|20.00|S"}},
        {1, Via::LookUp, "10/05/2026", "2026-05-10", {"2026-05-10|70.00|S"}},   // joins the entry due that day
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string("cliente ") + std::to_string(c.cliente) + " em " + c.data);
        Loja l("5-Cred-Rotativo");
        if (*c.abertaVence)
            ddl(l.t.dm.CONEX, QStringLiteral("INSERT INTO RECEBER (LANC_REC, CODCLI_REC, N_PARC, VLR_REC, VENC_REC, "
                                             "STATUS_ROT, DESCR_REC, TOTAL_REC) VALUES (900, %1, '1', 50, '%2', 'S', "
                                             "'VENDA NO ROTATIVO', 0)")
                                  .arg(c.cliente)
                                  .arg(QString::fromLatin1(c.abertaVence)));
        if (c.via != Via::LookUp)
            l.chamador.cliente = QString::number(c.cliente);
        l.chamador.troca = c.via == Via::Exchange;
        qv::ScriptedMessages msgs;
        auto w = l.janela();
        if (c.via == Via::LookUp) {
            digitar(w->CODCLI_GERAL, QString::number(c.cliente));
            w->CODCLI_GERALExit();
        }
        EXPECT_EQ(w->LBL_DIA_VENC->text(), c.cliente == 1 ? "10" : "31");
        w->DATA_VENDA->setText(QString::fromLatin1(c.data));
        w->Btn_concluirClick();
        ASSERT_TRUE(w->concluida()) << msgs.texts().join(" / ").toStdString();
        EXPECT_EQ(l.rows("SELECT VENC_REC, VLR_REC, STATUS_ROT FROM RECEBER ORDER BY VENC_REC"), c.receber);
    }
}

// The available credit of a customer with a limit is checked and moved although no look-up
// ran in the window (an exchange brings the customer); a customer without a limit is left alone.
TEST(TForm_fechaVenda, CreditOfACustomerBroughtByAnExchangeIsChecked)
{
    const struct
    {
        int cliente;
        int total;
        bool concluida;
        const char *saldo;
    } casos[] = {
        {3, 20, true, "30.00"},    // limit: 50,00 available
        {3, 60, false, "50.00"},   // above what is available: refused
        {2, 60, true, "0.00"},     // no limit
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.cliente) + " " + std::to_string(c.total));
        Loja l("5-Cred-Rotativo");
        l.chamador.troca = true;
        l.chamador.cliente = QString::number(c.cliente);
        l.chamador.total = Decimal(c.total);
        qv::ScriptedMessages msgs(true);
        auto w = l.janela();
        w->Btn_concluirClick();
        EXPECT_EQ(w->concluida(), c.concluida) << msgs.texts().join(" / ").toStdString();
        if (!c.concluida)
            EXPECT_EQ(msgs.last(), qv::sales::mensagemSemLimite(Decimal(50)));
        EXPECT_EQ(l.rows(QStringLiteral("SELECT SALDO_CRED FROM CLIENTES WHERE COD_CLI = %1").arg(c.cliente)),
                  QStringList{QString::fromLatin1(c.saldo)});
    }
}

// A cheque sale stores the configured payment kind and takes that kind's commission: the
// product's own 10 % cash rate, or the seller's 3 % term rate.
TEST(TForm_fechaVenda, ChequeSaleStoresTheConfiguredKindAndItsCommission)
{
    const struct
    {
        const char *tipo;
        const char *venda;
    } casos[] = {{"CHEQUE", "CHEQUE|2.00"}, {"A PRAZO", "A PRAZO|0.60"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tipo);
        Loja l("4-Cheque");
        l.estado.cfg.CfgTipoVCheque = QString::fromLatin1(c.tipo);
        qv::ScriptedMessages msgs;
        ContextoFechamento ctx;
        ctx.hoje = kHojeTeste;
        auto w = l.janela(std::move(ctx));
        w->mostrarCheques = preencherCheques("15/05/2026", "700");
        digitar(w->COD_VENDEDOR, QString::number(LojaTeste::kVendedor));
        w->buscarVendedor();
        escolher(w->CMB_PAR_CHEQUE, "1");
        QTest::mouseClick(w->BTN_CADCHEQ_C, Qt::LeftButton);
        w->Btn_concluirClick();
        ASSERT_TRUE(w->concluida()) << msgs.texts().join(" / ").toStdString();
        EXPECT_EQ(l.rows("SELECT V.FORM_PG_VEN, D.COMISSAO_VD FROM VENDAS V JOIN VENDAS_DET D ON D.COD_VD = V.AUTOCOD_VEN"),
                  QStringList{QString::fromLatin1(c.venda)});
    }
}

// A service order's seller brings his own rates (retail), so the order's product lines get
// their commission: 5 % of 30,00 in cash.
TEST(TForm_fechaVenda, AServiceOrdersSellerBringsHisRates)
{
    Loja l;
    ddl(l.t.dm.CONEX, "INSERT INTO VENDAS (AUTOCOD_VEN, TIPO_VEN, STATUS_VEN) VALUES (500, 'Prod/Serv', '')");
    ddl(l.t.dm.CONEX, "INSERT INTO VENDAS_DET (AUTOCOD_VD, COD_VD, CODPROD_VD, QT_VD, VLR_VD, TOTAL_VD) "
                      "VALUES (5001, 500, 2, 1, 30, 30)");   // a product without a rate of its own
    ASSERT_TRUE(l.draft.carregar(500));
    l.estado.TipoVenda = "Prod/Serv";
    l.chamador.tipo = "Prod/Serv";
    l.chamador.num = 500;
    l.chamador.total = Decimal(130);
    l.chamador.subServ = Decimal(100);
    qv::ScriptedMessages msgs;
    ContextoFechamento ctx;
    ctx.atacado = true;   // a wholesale label does not belong to service orders
    auto w = l.janela(std::move(ctx));
    digitar(w->COD_VENDEDOR, QString::number(LojaTeste::kVendedor));
    w->buscarVendedor();
    EXPECT_EQ(w->estado().ComisVistaVendedor, Decimal(5));
    EXPECT_EQ(w->estado().ComisPrazoVendedor, Decimal(3));
    w->Btn_concluirClick();
    ASSERT_TRUE(w->concluida()) << msgs.texts().join(" / ").toStdString();
    EXPECT_EQ(l.rows("SELECT COMISSAO_VD, CODVENDEDOR_VD FROM VENDAS_DET WHERE AUTOCOD_VD = 5001"),
              QStringList{"1.50|1"});
}

// The settings want a seller: F8 without one clears the code and puts the cursor there.
TEST(TForm_fechaVenda, SellerRequiredClearsAndFocusesTheCode)
{
    Loja l;
    l.estado.cfg.CfgVD = 1;
    qv::ScriptedMessages msgs(true);
    auto w = l.janela();
    w->Btn_concluirClick();
    EXPECT_FALSE(w->concluida());
    EXPECT_EQ(msgs.last(), qv::sales::kMsgVendedorObrigatorio);
    EXPECT_TRUE(w->COD_VENDEDOR->text().isEmpty());
    EXPECT_EQ(foco(), "COD_VENDEDOR");
    digitar(w->COD_VENDEDOR, QString::number(LojaTeste::kVendedor));
    w->buscarVendedor();
    w->Btn_concluirClick();
    EXPECT_TRUE(w->concluida()) << msgs.texts().join(" / ").toStdString();
}
