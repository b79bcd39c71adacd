// The sale-closing window's instalment, cheque and multiple payment panels driven offscreen on a
// real database: plans and due dates, cheques, cards, the keys between their fields, retried
// conclusions and what each panel books.
#include "lojafechamento.h"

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
