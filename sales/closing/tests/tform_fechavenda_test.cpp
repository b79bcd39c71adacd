// The sale-closing window driven offscreen on a real database: sales concluded through each
// panel, the checks of "Concluir(F8)" with their messages and focus, the customer and seller
// look-ups, the layouts and keys, the change window and the delivery address.
#include "lojafechamento.h"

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

// The seller the caller chose starts the window, read as a typed code is; an exchange keeps
// the seller of the exchanged sale.
TEST(TForm_fechaVenda, StartsWithTheCallersSellerButAnExchangeKeepsItsOwn)
{
    struct Caso
    {
        bool troca;
        QString vendedorDaTroca;
        QString codigo, nome;
    };
    for (const Caso &c : {Caso{false, {}, "2", "BEATRIZ VENDEDORA"}, Caso{true, "1", "1", "CARLOS VENDEDOR"}}) {
        Loja l;
        qv::ScriptedMessages msgs;
        l.chamador.troca = c.troca;
        l.chamador.vendedorDaTroca = c.vendedorDaTroca;
        ContextoFechamento ctx;
        ctx.codigoVendedor = QStringLiteral("2");
        auto w = l.janela(std::move(ctx));
        EXPECT_EQ(w->COD_VENDEDOR->text(), c.codigo) << c.troca;
        EXPECT_EQ(w->LBL_NOMEVENDEDOR->text(), c.nome) << c.troca;
        EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
    }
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
