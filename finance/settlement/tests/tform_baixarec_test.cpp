// The settlement window offscreen, as an operator uses it: opened empty by F8 and
// pre-filled by the boleto window through the registry; a customer typed, an instalment
// taken, interest, over-payment, the remainder dialog refused and then confirmed, the card
// dialog cancelled, the list's F9 and popup commands.
#include "lojabaixa.h"

#include "qv/finance/boletos/boletosreceber.h"
#include "qv/finance/settlement/registro.h"
#include "qv/finance/settlement/remainder.h"
#include "qv/finance/settlement/tform_baixarec.h"
#include "qv/finance/settlement/tform_controlebaixas.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/receipt/panel_recibo.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace baixatest;
using namespace qv::finance::settlement;

namespace {

struct Janela : ComOperador
{
    void SetUp() override
    {
        ComOperador::SetUp();
        estado.EmpTaxaJuros = 3;     // 3 % a month, simple
        estado.EmpTipoJuros = 1;
    }

    std::unique_ptr<TForm_baixarec> abrir()
    {
        auto w = std::make_unique<TForm_baixarec>(l.t.dm, estado);
        w->hoje = kHoje;
        w->show();
        return w;
    }

    // customer 1 typed, instalment `parcela` taken
    void tomar(TForm_baixarec &w, const QString &parcela)
    {
        w.E_CODCLIENTE->setText(QStringLiteral("1"));
        w.E_CODCLIENTEExit();
        w.Edit3->setText(parcela);
        w.Edit3Exit();
    }

    QString abertas() { return l.linhas(QStringLiteral("SELECT COUNT(*) FROM RECEBER WHERE DATAPAG_REC IS NULL")).value(0); }
};

// Runs `f` on the next modal dialog of type D that shows.
template<class D>
void quandoAbrir(std::function<void(D &)> f)
{
    QTimer::singleShot(0, [f] {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<D *>(t); d && d->isVisible()) {
                f(*d);
                return;
            }
        ADD_FAILURE() << "no dialog showed";
    });
}

void grab(QWidget &w, const char *nome)
{
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    w.grab().save(QStringLiteral(QV_GRAB_DIR "/%1.png").arg(QString::fromLatin1(nome)));
}

} // namespace

TEST_F(Janela, TypedCustomerListsTakesAndSettlesInCash)
{
    qv::ScriptedMessages msgs;
    auto w = abrir();
    // the order number alone loads nothing
    w->Edit2->setText(QStringLiteral("10"));
    w->Edit2Exit();
    EXPECT_EQ(msgs.last(), kMsgInformeCliente);
    EXPECT_FALSE(w->CDS_BAIXAREC.isOpen());
    w->Edit2->clear();

    tomar(*w, QStringLiteral("1"));
    EXPECT_EQ(w->LBL_NOMECLI->text(), QStringLiteral("MARIA APARECIDA"));
    EXPECT_EQ(w->CDS_BAIXAREC.recordCount(), 3);
    EXPECT_EQ(w->C_Valor->text(), QStringLiteral("50,00"));
    EXPECT_EQ(w->C_VENC->text(), QStringLiteral("05/04/2026"));
    EXPECT_EQ(w->C_VLRTOTAL->text(), QStringLiteral("50,00"));
    EXPECT_EQ(w->LancSelecionado, lancs[0]);
    // an instalment that is not there
    w->Edit3->setText(QStringLiteral("9"));
    w->Edit3Exit();
    EXPECT_EQ(msgs.last(), kMsgParcelaNaoExiste);
    EXPECT_EQ(w->LancSelecionado, 0);
    w->Edit3->setText(QStringLiteral("1"));
    w->Edit3Exit();
    EXPECT_EQ(w->LancSelecionado, lancs[0]);

    // no date yet: refused, nothing written
    w->DateEdit1->setText(QString());
    qv::Messages::clearShown();
    w->Button1Click();
    EXPECT_EQ(msgs.texts(), QStringList{kMsgInformeData});
    EXPECT_EQ(abertas(), QStringLiteral("3"));

    // interest by F7 in C_JUROS up to the payment date: 45 days late at 3 % simple
    w->DateEdit1->setText(QStringLiteral("20/05/2026"));
    QTest::keyClick(w->C_JUROS, Qt::Key_F7);
    EXPECT_EQ(w->C_JUROS->text(), QStringLiteral("2,25"));
    EXPECT_EQ(w->C_VLRTOTAL->text(), QStringLiteral("52,25"));
    // a discount typed changes the total; "u" computes the interest again
    w->c_desc->setText(QStringLiteral("1,25"));
    emit w->c_desc->textEdited(w->c_desc->text());
    EXPECT_EQ(w->C_VLRTOTAL->text(), QStringLiteral("51,00"));
    QTest::keyClick(w->c_desc, Qt::Key_U);
    EXPECT_EQ(w->c_desc->text(), QStringLiteral("1,25"));
    EXPECT_EQ(w->C_VLRTOTAL->text(), QStringLiteral("51,00"));

    qv::Messages::clearShown();
    w->Button1Click();
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT DESC_REC, JUROS_REC, TOTAL_REC, DATAPAG_REC FROM RECEBER WHERE LANC_REC = :L"),
                       {{QStringLiteral("L"), lancs[0]}}),
              QStringList{QStringLiteral("1.25|2.25|51.00|20/05/2026")});
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT ESPECIE, VALOR FROM CAIXA")), QStringList{QStringLiteral("Dinheiro|51.00")});
    // the list still shows it, settled; the fields are clear
    EXPECT_EQ(w->CDS_BAIXAREC.recordCount(), 3);
    EXPECT_EQ(w->CDS_BAIXAREC.value(QStringLiteral("LANC_REC")).toInt(), lancs[0]);
    EXPECT_TRUE(w->Edit3->text().isEmpty());
    EXPECT_TRUE(w->C_VLRTOTAL->text().isEmpty());
    EXPECT_EQ(w->CMB_ESPECIE->currentIndex(), 0);

    // the settled row taken again and confirmed: the box, then "Baixa cancelada!"
    w->DBGrid1DblClick();
    qv::Messages::clearShown();
    w->Button1Click();
    EXPECT_EQ(msgs.texts(), (QStringList{kMsgJaBaixada, kMsgBaixaCancelada}));
    EXPECT_EQ(msgs.shown().front().icon, qv::MsgIcon::Error);
    EXPECT_EQ(l.contar("CAIXA"), 1);
}

TEST_F(Janela, PartialPaymentRefusedThenConfirmedInTheRemainderDialog)
{
    qv::ScriptedMessages msgs;
    auto w = abrir();
    tomar(*w, QStringLiteral("2"));
    w->DateEdit1->setText(QStringLiteral("20/05/2026"));
    w->C_VLRTOTAL->setText(QStringLiteral("49,99"));
    const QStringList antes = l.retrato();

    // the dialog closed without "Confirmar": nothing written, the fields kept
    quandoAbrir<Tform_controlebaixas>([](Tform_controlebaixas &d) {
        EXPECT_EQ(d.CurrencyEdit1->text(), QStringLiteral("50,00"));
        EXPECT_EQ(d.CurrencyEdit2->text(), QStringLiteral("0,01"));
        EXPECT_EQ(d.CurrencyEdit4->text(), QStringLiteral("49,99"));
        EXPECT_EQ(d.DateEdit1->text(), QStringLiteral("05/05/2026"));
        EXPECT_TRUE(d.LBL_AVISO1->isVisible());
        EXPECT_FALSE(d.LBL_AVISO2->isVisible());
        grab(d, "controlebaixas");
        d.close();
    });
    w->Button1Click();
    EXPECT_EQ(l.retrato(), antes);
    EXPECT_EQ(w->C_VLRTOTAL->text(), QStringLiteral("49,99"));
    EXPECT_EQ(w->BaixaCancelada, 0);

    // again: an empty date keeps the dialog open; then a date and "Confirmar"
    quandoAbrir<Tform_controlebaixas>([&msgs](Tform_controlebaixas &d) {
        d.DateEdit1->setText(QString());
        d.Button2Click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(msgs.last(), kMsgDataNovoVencimento);
        d.DateEdit1->setText(QStringLiteral("20/06/2026"));
        d.Button2Click();
        EXPECT_FALSE(d.isVisible());
    });
    w->Button1Click();
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT N_PARC, VLR_REC, VENC_REC, CODPED_REC, DATAPAG_REC FROM RECEBER "
                                      "WHERE CODVENDA_REC IS NULL")),
              QStringList{QStringLiteral("2A|0.01|20/06/2026|10|")});
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT TOTAL_REC FROM RECEBER WHERE LANC_REC = :L"), {{QStringLiteral("L"), lancs[1]}}),
              QStringList{QStringLiteral("49.99")});
    // the new instalment is in the list
    EXPECT_EQ(w->CDS_BAIXAREC.recordCount(), 4);
}

TEST_F(Janela, OverPaymentBecomesInterestAndF9Messages)
{
    qv::ScriptedMessages msgs(true);
    auto w = abrir();
    // F9 in the total without an instalment
    QTest::keyClick(w->C_VLRTOTAL, Qt::Key_F9);
    EXPECT_EQ(msgs.last(), kMsgNenhumaParcela);

    tomar(*w, QStringLiteral("1"));
    w->C_VLRTOTAL->setText(QStringLiteral("55,00"));
    w->C_VLRTOTALExit();
    EXPECT_EQ(msgs.last(), kPerguntaJurosAMais);
    EXPECT_EQ(w->C_JUROS->text(), QStringLiteral("5,00"));
    EXPECT_EQ(w->C_DIF_PAGO_AMAIS, dec("5"));

    // F9 on the list: the first instalment is 45 days late, the third is not due
    w->DBGrid1->setFocus();
    QTest::keyClick(w->DBGrid1, Qt::Key_F9);
    EXPECT_EQ(msgs.last(), mensagemJurosDaLista(QStringLiteral("1"), QDate(2026, 4, 5), dec("2.25"), dec("50")));
    w->CDS_BAIXAREC.setRecNo(3);
    QTest::keyClick(w->DBGrid1, Qt::Key_F9);
    EXPECT_EQ(msgs.last(), kMsgSemJuros);
    // Ctrl+Del in the list deletes nothing
    QTest::keyClick(w->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(w->CDS_BAIXAREC.recordCount(), 3);
}

TEST_F(Janela, CardCancelledEvenAfterAnEarlierCardSettlement)
{
    qv::ScriptedMessages msgs;
    auto w = abrir();
    int aberturas = 0;
    bool cancelar = false;
    w->abrirCartao = [&](const qv::finance::cards::LancamentoCartao &inicial) {
        ++aberturas;
        EXPECT_EQ(w->BaixaEmCartao, 1);
        EXPECT_EQ(inicial.proprietario, QStringLiteral("MARIA APARECIDA"));
        EXPECT_EQ(inicial.tipo, QStringLiteral("C"));
        std::optional<qv::finance::cards::LancamentoCartao> r;
        if (!cancelar) {
            r = inicial;
            r->cartao = QStringLiteral("VISA");
            r->codCartao = QStringLiteral("1");
            r->parcelas = 1;
        }
        return r;
    };
    tomar(*w, QStringLiteral("1"));
    w->DateEdit1->setText(QStringLiteral("20/05/2026"));
    w->CMB_ESPECIE->setCurrentIndex(3);
    w->Button1Click();
    EXPECT_EQ(w->BaixaEmCartao, 0);
    EXPECT_EQ(l.contar("CTL_CARTAO"), 1);
    EXPECT_EQ(l.contar("CAIXA"), 0);   // cards stay out of the cash book by default

    cancelar = true;
    tomar(*w, QStringLiteral("2"));
    w->DateEdit1->setText(QStringLiteral("20/05/2026"));
    w->CMB_ESPECIE->setCurrentIndex(3);
    qv::Messages::clearShown();
    w->Button1Click();
    EXPECT_EQ(msgs.texts(), QStringList{kMsgCartaoCancelado});
    EXPECT_EQ(aberturas, 2);
    EXPECT_EQ(w->BaixaEmCartao, 0);
    EXPECT_EQ(l.contar("CTL_CARTAO"), 1);
    EXPECT_EQ(abertas(), QStringLiteral("2"));
}

TEST_F(Janela, F8OpensEmptyTheBoletoHandOffSettlesItsInstalment)
{
    qv::mainwindow::RegistroJanelas &r = qv::mainwindow::RegistroJanelas::global();
    registrarJanelasBaixa(r);
    qv::ScriptedMessages msgs;

    bool vazia = false;
    quandoAbrir<TForm_baixarec>([&](TForm_baixarec &w) {
        vazia = w.E_CODCLIENTE->text().isEmpty() && !w.CDS_BAIXAREC.isOpen() && w.LancSelecionado == 0;
        grab(w, "baixarec_vazia");
        w.reject();
    });
    qv::mainwindow::ContextoJanela f8{QStringLiteral("TForm_baixarec"), QStringLiteral("DBaixa1Click"), l.t.dm, estado};
    EXPECT_TRUE(r.abrir(f8));
    EXPECT_TRUE(vazia);

    // the boleto window's hand-off for the second instalment, whose number was changed on
    // the way: the list does not locate it, the key still settles it
    qv::finance::boletos::ParcelaBoleto pb;
    pb.lanc = lancs[1];
    pb.nomeCli = QStringLiteral("MARIA APARECIDA");
    QVariantMap campos = qv::finance::boletos::preenchimentoBaixa(l.con(), pb).campos;
    campos.insert(QStringLiteral("DateEdit1"), kHoje);
    campos.insert(QStringLiteral("Edit3"), QStringLiteral("7"));
    quandoAbrir<TForm_baixarec>([&](TForm_baixarec &w) {
        w.hoje = kHoje;
        EXPECT_EQ(w.LancSelecionado, lancs[1]);
        EXPECT_EQ(w.CDS_BAIXAREC.recordCount(), 3);
        EXPECT_EQ(w.C_VENC->text(), QStringLiteral("05/05/2026"));
        EXPECT_EQ(w.C_VLRTOTAL->text(), QStringLiteral("50,00"));
        grab(w, "baixarec_preenchida");
        w.Button1Click();
        w.reject();
    });
    qv::mainwindow::ContextoJanela boleto{QStringLiteral("TForm_baixarec"), QStringLiteral("BaixaDoBoleto"), l.t.dm,
                                          estado, nullptr, campos};
    EXPECT_TRUE(r.abrir(boleto));
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT LANC_REC FROM RECEBER WHERE DATAPAG_REC IS NOT NULL")),
              QStringList{QString::number(lancs[1])});

    // a level 4 operator is refused on show
    sessao.NivelOperador = 4;
    qv::Messages::clearShown();
    EXPECT_TRUE(r.abrir(f8));
    EXPECT_EQ(msgs.texts(), QStringList{kMsgNivelRecusado});
    r.remover(QStringLiteral("TForm_baixarec"));
}

TEST_F(Janela, PopupReceiptAndCustomerData)
{
    qv::ScriptedMessages msgs;
    auto w = abrir();
    tomar(*w, QStringLiteral("1"));
    w->DateEdit1->setText(QStringLiteral("20/05/2026"));
    w->Button1Click();
    ASSERT_EQ(w->CDS_BAIXAREC.value(QStringLiteral("LANC_REC")).toInt(), lancs[0]);

    bool mostrou = false;
    w->mostrarRecibo = [&](qv::receipt::TForm_recibo &r) {
        mostrou = true;
        qv::receipt::Panel_recibo *p = r.panel();
        EXPECT_EQ(p->valor(), dec("50"));
        EXPECT_EQ(p->CAMPO2->text(), QStringLiteral("MARIA APARECIDA"));
        EXPECT_EQ(p->DateEdit1->date(), kHoje);
        EXPECT_EQ(p->ComboBox1->currentText(), kCorrespondenteRecibo);
        EXPECT_EQ(p->CAMPO3->text(), QStringLiteral("1"));
    };
    w->EmitirRecibodestaparcela1Click();
    EXPECT_TRUE(mostrou);

    QStringList aberturas;
    QVariantMap extras;
    w->abrirJanela = [&](const QString &janela, const QString &comando, const QVariantMap &x) {
        aberturas << janela + QLatin1Char('.') + comando;
        extras = x;
    };
    w->ObterinformacoesdoCadastrodoCliente1Click();
    ASSERT_EQ(aberturas, QStringList{QStringLiteral("TForm_Extra_infor.PANEL_INFCLIENTE")});
    const QStringList linhas = extras.value(QStringLiteral("linhas")).toStringList();
    ASSERT_EQ(linhas.size(), 7);
    EXPECT_EQ(linhas[0], QStringLiteral("NOME: MARIA APARECIDA"));
    EXPECT_EQ(linhas[6], QStringLiteral("CPF/CNPJ: 12345678909   RG/IE: 123   DATA NASC: "));
    w->ProdutosCompradodessaparcela1Click();
    EXPECT_EQ(extras.value(QStringLiteral("CODVENDA_REC")).toInt(), 10);
    EXPECT_EQ(extras.value(QStringLiteral("origem")).toString(), QStringLiteral("Baixa_rec"));
    w->RetirarBaixadessaparcela1Click();
    EXPECT_EQ(extras.value(QStringLiteral("LANC_REC")).toInt(), lancs[0]);

    // a customer code that is not registered
    w->E_CODCLIENTE->setText(QStringLiteral("99"));
    w->ObterinformacoesdoCadastrodoCliente1Click();
    EXPECT_EQ(msgs.last(), kMsgSemCadastroCliente);
}

TEST(Tform_controlebaixas, RevolvingInterestOnlyAndNumbersTheRuleCannotContinue)
{
    qv::ScriptedMessages msgs;
    PropostaRestante p;
    p.aPagar = dec("52.50");
    p.desconto = dec("3");
    p.pago = dec("47");
    p.restante = dec("2.50");
    p.vencimento = QDate(2026, 3, 10);
    p.rotativo = true;
    p.comDesconto = true;
    p.soJuros = true;
    p.numeroParcela = QStringLiteral("3Z");
    Tform_controlebaixas d;
    d.preencher(p);
    d.show();
    EXPECT_EQ(d.Label5->text(), QStringLiteral("Vencimento do Rotativo:"));
    EXPECT_FALSE(d.DateEdit1->isEnabled());
    EXPECT_TRUE(d.LBL_AVISO2->isVisible());
    EXPECT_FALSE(d.LBL_AVISO1->isVisible());
    EXPECT_EQ(d.Label2->text(), QStringLiteral("A Parcela c/Juros era de:"));
    EXPECT_EQ(d.Label4->text(), QStringLiteral("Nova Parcela só do Juros:"));
    // "3Z" has no next letter: refused, the dialog stays
    d.Button2Click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.confirmado());
    EXPECT_EQ(msgs.last(), motivoSemNumeroRestante(QStringLiteral("3Z")));
    // a value changed by the operator; nothing as value is refused
    d.numeroParcela = QStringLiteral("3");
    d.CurrencyEdit2->setText(QString());
    d.Button2Click();
    EXPECT_EQ(msgs.last(), kMsgValorRestante);
    d.CurrencyEdit2->setText(QStringLiteral("2,00"));
    d.Button2Click();
    ASSERT_TRUE(d.confirmado());
    EXPECT_EQ(d.confirmado()->valor, dec("2"));
    EXPECT_EQ(d.confirmado()->vencimento, QDate(2026, 3, 10));
    EXPECT_EQ(d.confirmado()->numero, QStringLiteral("3A"));
    // Esc is "Cancelar"
    Tform_controlebaixas e;
    e.preencher(p);
    e.show();
    QTest::keyClick(&e, Qt::Key_Escape);
    EXPECT_FALSE(e.isVisible());
    EXPECT_FALSE(e.confirmado());
}

TEST(SettlementPrefill, BothKeyNamesAndTypedTexts)
{
    SettlementPrefill p;
    p.codCli = 7;
    p.valor = dec("150.25");
    p.total = dec("150.25");
    p.vencimento = QStringLiteral("05/04/2026");
    p.parcela = QStringLiteral("2");
    p.pedido = QStringLiteral("31");
    p.lanc = 42;
    const QVariantMap m = p.toExtras();
    EXPECT_EQ(m.value(QStringLiteral("LancSelecionado")).toInt(), 42);
    EXPECT_EQ(m.value(QStringLiteral("LancamentoBaixa")).toInt(), 42);
    const SettlementPrefill q = SettlementPrefill::fromExtras(m);
    EXPECT_EQ(q.valor, p.valor);
    EXPECT_EQ(q.lanc, 42);
    EXPECT_EQ(q.pedido, QStringLiteral("31"));
    // the receivables window's form: the key under its other name, amounts as text
    const SettlementPrefill r = SettlementPrefill::fromExtras({{QStringLiteral("E_CODCLIENTE"), QStringLiteral("7")},
                                                              {QStringLiteral("C_Valor"), QStringLiteral("1.150,25")},
                                                              {QStringLiteral("c_desc"), 2.5},
                                                              {QStringLiteral("LancamentoBaixa"), 9}});
    EXPECT_EQ(r.codCli, 7);
    EXPECT_EQ(r.valor, dec("1150.25"));
    EXPECT_EQ(r.desconto, dec("2.5"));
    EXPECT_EQ(r.lanc, 9);
    EXPECT_TRUE(r.valido());
    EXPECT_FALSE(SettlementPrefill::fromExtras({}).valido());
}

TEST_F(Janela, KeysAndTitleSort)
{
    qv::ScriptedMessages msgs;
    auto w = abrir();
    tomar(*w, QStringLiteral("1"));
    // a click on "VENC." sorts by due date, on "PARC" by instalment; the list keeps its rows
    w->ordenarPor(0);
    EXPECT_EQ(w->CDS_BAIXAREC.recordCount(), 3);
    EXPECT_TRUE(ultimaConsultaParcelas().sql.endsWith(QStringLiteral("ORDER BY R.CODPED_REC")));
    // a typed customer code clears the instalment and the order
    w->Edit2->setText(QStringLiteral("10"));
    QTest::keyClick(w->E_CODCLIENTE, Qt::Key_1);
    EXPECT_TRUE(w->Edit3->text().isEmpty());
    EXPECT_TRUE(w->Edit2->text().isEmpty());
    // the payment date from the calendar beside it
    auto *cal = w->findChild<QCalendarWidget *>();
    ASSERT_TRUE(cal);
    emit cal->clicked(QDate(2026, 5, 19));
    EXPECT_EQ(w->DateEdit1->text(), QStringLiteral("19/05/2026"));
    // F2 closes
    QTest::keyClick(w->E_CODCLIENTE, Qt::Key_F2);
    EXPECT_FALSE(w->isVisible());
    // the last list statement outlives the window
    EXPECT_TRUE(ultimaConsultaParcelas().valida());
}

TEST_F(Janela, CardAmountBelowTheTotalOpensTheRemainder)
{
    qv::ScriptedMessages msgs;
    auto w = abrir();
    w->abrirCartao = [](const qv::finance::cards::LancamentoCartao &inicial) {
        std::optional<qv::finance::cards::LancamentoCartao> r = inicial;
        r->valor = dec("40");   // the operator changed the card amount in the card dialog
        r->cartao = QStringLiteral("MASTER");
        r->codCartao = QStringLiteral("2");
        r->parcelas = 1;
        return r;
    };
    std::optional<PropostaRestante> proposta;
    w->abrirRestante = [&](const PropostaRestante &p) {
        proposta = p;
        return std::optional<RestanteConfirmado>(RestanteConfirmado{p.restante, QDate(2026, 6, 20), QStringLiteral("1A")});
    };
    estado.cfg.CfgCartaoEmCx = 1;
    tomar(*w, QStringLiteral("1"));
    w->DateEdit1->setText(QStringLiteral("20/05/2026"));
    w->CMB_ESPECIE->setCurrentIndex(2);
    w->Button1Click();
    ASSERT_TRUE(proposta);
    EXPECT_EQ(proposta->restante, dec("10"));
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT ESPECIE, VALOR FROM CAIXA")), QStringList{QStringLiteral("Cartão|40.00")});
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT VALOR_CCART, TIPO_CCART FROM CTL_CARTAO")), QStringList{QStringLiteral("40.00|D")});
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT N_PARC, VLR_REC FROM RECEBER WHERE CODVENDA_REC IS NULL")),
              QStringList{QStringLiteral("1A|10.00")});
    EXPECT_TRUE(msgs.texts().isEmpty());
}

TEST_F(Janela, AFailedSettlementSaysItsStepAndKeepsWhatWasTyped)
{
    qv::ScriptedMessages msgs;
    auto w = abrir();
    tomar(*w, QStringLiteral("1"));
    w->DateEdit1->setText(QStringLiteral("20/05/2026"));
    w->c_desc->setText(QStringLiteral("1,00"));
    w->C_VLRTOTAL->setText(QStringLiteral("49,00"));
    const QStringList antes = l.retrato();
    l.recusarTabela(QStringLiteral("CAIXA"));
    w->Button1Click();
    const QStringList t = msgs.texts();
    ASSERT_EQ(t.size(), 2);
    EXPECT_TRUE(t[0].startsWith(kMsgFalhaCaixa + QLatin1Char(' '))) << t[0].toStdString();
    EXPECT_TRUE(t[0].contains(QStringLiteral("recusado pelo teste")));
    EXPECT_EQ(t[1], kMsgProcessoCancelado);
    EXPECT_EQ(l.retrato(), antes);
    EXPECT_EQ(w->Edit3->text(), QStringLiteral("1"));
    EXPECT_EQ(w->c_desc->text(), QStringLiteral("1,00"));
    EXPECT_EQ(w->C_VLRTOTAL->text(), QStringLiteral("49,00"));
    EXPECT_EQ(w->LancSelecionado, lancs[0]);
    // the cause removed, the same fields settle it
    l.ddl(QStringLiteral("DROP TRIGGER T_TESTE"));
    qv::Messages::clearShown();
    w->Button1Click();
    EXPECT_TRUE(msgs.texts().isEmpty());
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT DESC_REC, TOTAL_REC FROM RECEBER WHERE LANC_REC = :L"),
                       {{QStringLiteral("L"), lancs[0]}}),
              QStringList{QStringLiteral("1.00|49.00")});
}

TEST_F(Janela, APaymentTwoYearsBackAsksFirst)
{
    qv::ScriptedMessages msgs(false);   // "No"
    auto w = abrir();
    tomar(*w, QStringLiteral("1"));
    w->DateEdit1->setText(QStringLiteral("31/12/2024"));
    w->Button1Click();
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.last(), kPerguntaAnoAntigo);
    EXPECT_TRUE(msgs.shown().front().question);
    EXPECT_EQ(abertas(), QStringLiteral("3"));
    // a date of last year does not ask
    qv::Messages::clearShown();
    w->DateEdit1->setText(QStringLiteral("01/01/2025"));
    w->Button1Click();
    EXPECT_TRUE(msgs.texts().isEmpty());
    EXPECT_EQ(abertas(), QStringLiteral("2"));
    // an empty list says so
    w->E_CODCLIENTE->setText(QStringLiteral("3"));
    w->E_CODCLIENTEExit();
    EXPECT_EQ(msgs.last(), kMsgSemParcelas);
}

TEST_F(Janela, AnotherCustomerTypedLeavesNoInstalmentToSettle)
{
    l.crediario(11, LojaTeste::kCliSemLimite, 1);   // (its own scripted boxes end with it)
    qv::ScriptedMessages msgs;
    auto w = abrir();
    tomar(*w, QStringLiteral("2"));
    ASSERT_EQ(w->LancSelecionado, lancs[1]);
    w->DateEdit1->setText(QStringLiteral("20/05/2026"));
    // the operator types another customer and an instalment he does not have
    w->E_CODCLIENTE->setText(QString());
    QTest::keyClicks(w->E_CODCLIENTE, QStringLiteral("2"));
    w->E_CODCLIENTEExit();
    EXPECT_EQ(w->LBL_NOMECLI->text(), QStringLiteral("JOÃO DA CONCEIÇÃO"));
    w->Edit3->setText(QStringLiteral("2"));
    w->Edit3Exit();
    EXPECT_EQ(msgs.last(), kMsgParcelaNaoExiste);
    EXPECT_EQ(w->LancSelecionado, 0);
    qv::Messages::clearShown();
    w->Button1Click();
    EXPECT_EQ(msgs.texts(), QStringList{kMsgNenhumaParcela});
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT COUNT(*) FROM RECEBER WHERE DATAPAG_REC IS NOT NULL")),
              QStringList{QStringLiteral("0")});
}
