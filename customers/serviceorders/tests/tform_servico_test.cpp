// TForm_Servico offscreen in its three faces (register, picker by tag, order locator), a
// located order loaded into the order window, and the payment and reprint of an order
// through the real sale closing and receipts.
#include "loja_ordem.h"
#include "qv/customers/serviceorders/orderpayment.h"
#include "qv/customers/serviceorders/registroordens.h"
#include "qv/customers/serviceorders/serviceentry.h"
#include "qv/customers/serviceorders/serviceordersave.h"
#include "qv/customers/serviceorders/tform_ordem.h"
#include "qv/customers/serviceorders/tform_servico.h"
#include "qv/db/clientdataset.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/tform1.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"
#include "qv/printing/printing.h"
#include "qv/report/document.h"
#include "qv/sales/closing/tform_fechavenda.h"
#include "qv/sales/model/saledraft.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace qv::customers::serviceorders;
using qv::Decimal;
using testes::LojaOrdem;

namespace {

void grab(QWidget *w, const char *nome)
{
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    EXPECT_TRUE(w->grab().save(QStringLiteral(QV_GRAB_DIR "/") + QString::fromLatin1(nome) + QStringLiteral(".png")));
}

// An order stored through the save, as the order window leaves it.
int gravarOrdem(LojaOrdem &l, const QString &tipo, int produto, int servico, int garantia = -1)
{
    ServiceOrderDraft o = ServiceOrderDraft::criar(numeroProposto(l.con()), QDate(2026, 12, 18), QTime(9, 0));
    o.registro.TIPO = tipo;
    o.registro.CODCLI_ORD = LojaOrdem::kMaria;
    o.registro.ID_GARANTIA = garantia;
    if (produto) {
        ProductEntry e(l.con());
        const auto c = e.consultar(QString::number(produto), QString(), QString(), 1);
        for (auto &x : e.linhas(Decimal(1), c.preco, {}))
            o.produtos.push_back(x);
        o.recalcularProdutos();
    }
    if (servico) {
        const auto s = ServiceEntry::buscar(l.con(), QString::number(servico));
        o.servicos.push_back(ServiceEntry::linha(*s, Decimal(1), *s->valor, ServiceEntry::tecnicos(l.con()).front(),
                                                 o.descServicos));
        o.recalcularServicos();
    }
    ServiceOrderSave(l.con()).gravar(o);
    return o.registro.AUTOCOD;
}

struct Ordem
{
    LojaOrdem l;
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado{sessao};
    std::vector<QStringList> fechamentos;   // what the sale closing was handed
    std::function<bool(qv::sales::ChamadorFechamento &)> fechar;
    std::unique_ptr<TForm_ordem> w;

    Ordem()
    {
        sessao.NomeOperador = QStringLiteral("ANA");
        sessao.CodOperador = qv::datamodule::inserirOperador(l.con(), QStringLiteral("ANA"), QStringLiteral("1"), 3);
        l.con().exec(QStringLiteral("UPDATE OPERADOR SET PERM_ALT_VEND = 1, PERM_EXC_TROCAR = 1, PERM_EXC_VEDIT = 1"));
        sessao.LimiteDescOperador = Decimal(10);
        estado.EmpUsarOS = 1;
        GanchosOrdem g;
        g.fecharVenda = [this](TForm_ordem &, qv::sales::ChamadorFechamento &c) {
            fechamentos.push_back({c.tipoVenda(), c.subtotal().toString(2), c.subtotalServ().toString(2),
                                   c.totalVenda().toString(2), c.numVenda(), c.formaPagtoItem(), c.codigoCliente(),
                                   c.percDesconto()});
            return fechar ? fechar(c) : false;
        };
        w = std::make_unique<TForm_ordem>(l.t.dm, estado, g);
        w->show();
        QCoreApplication::processEvents();
    }
};

} // namespace

// ---- the picker by tag -----------------------------------------------------------------------------

TEST(TFormServico, PesquisaEntregaPorTag)
{
    LojaOrdem l;
    qv::ScriptedMessages m(true);
    l.ex("INSERT INTO CAD_SERVICO (AUTOCOD, DESC_SERV, VALOR) VALUES (9, 'REVESTIMENTO', 50)");
    for (int tag : {0, 1}) {
        SCOPED_TRACE(tag);
        QStringList entregues;
        GanchosServico g;
        g.entregarServico = [&](int c) { entregues << QString::number(c); };
        TForm_Servico w(l.t.dm, FaceServico::Pesquisa, tag, g);
        w.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("QUORVEL - Localizando Serviços"));
        EXPECT_EQ(QApplication::focusWidget(), w.Edit2);
        QTest::keyClicks(w.Edit2, QStringLiteral("revi"));
        ASSERT_EQ(w.DBGrid2->rowCount(), 1);
        QTest::keyClick(w.Edit2, Qt::Key_Down);
        QTest::keyClick(w.DBGrid2, Qt::Key_Return);
        EXPECT_EQ(entregues, QStringList{"7"});
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    {
        // Esc in a picker of an order: closed, nothing delivered
        QStringList entregues;
        GanchosServico g;
        g.entregarServico = [&](int c) { entregues << QString::number(c); };
        TForm_Servico w(l.t.dm, FaceServico::Pesquisa, 0, g);
        w.show();
        QTest::keyClick(w.Edit2, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(entregues.isEmpty());
    }
    {
        // tag 2: F7 over the register positions it and hides the picker; Esc hides only the picker
        TForm_Servico w(l.t.dm, FaceServico::Cadastro, -1);
        w.show();
        QCoreApplication::processEvents();
        QTest::keyClick(&w, Qt::Key_F7);
        EXPECT_EQ(w.tag(), 2);
        EXPECT_TRUE(w.Panel_PesqServico->isVisible());
        EXPECT_FALSE(w.BTN_NOVOPESQ->isVisible());
        QTest::keyClicks(w.Edit2, QStringLiteral("REVE"));
        w.DBGrid2DblClick();
        EXPECT_FALSE(w.Panel_PesqServico->isVisible());
        EXPECT_TRUE(w.Panel_cadastro->isVisible());
        EXPECT_EQ(w.DBEdit2->text(), QStringLiteral("REVESTIMENTO"));
        QTest::keyClick(&w, Qt::Key_F7);
        QTest::keyClick(w.Edit2, Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.Panel_cadastro->isVisible());
        grab(&w, "tform_servico_cadastro");
        w.reject();
    }
}

TEST(TFormServico, PeloRegistroComoAsJanelasChamam)
{
    LojaOrdem l;
    qv::ScriptedMessages m(true);
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado{sessao};
    qv::mainwindow::RegistroJanelas::global().remover(QStringLiteral("TForm_Servico"));
    registrarJanelasOrdens(qv::mainwindow::RegistroJanelas::global());
    // the quote's picture (tag 1) and the order's (tag 0): the code handed back once
    for (const char *comando : {"Image5Click", "PesquisaServicoOrdem"}) {
        SCOPED_TRACE(comando);
        QStringList entregues;
        qv::mainwindow::ContextoJanela c{QStringLiteral("TForm_Servico"), QString::fromLatin1(comando), l.t.dm, estado,
                                         nullptr, {}};
        c.extras.insert(QStringLiteral("aoEscolher"),
                        QVariant::fromValue(qv::mainwindow::EscolhaFuncionario(
                            [&](int codigo, const QString &) { entregues << QString::number(codigo); })));
        QTimer::singleShot(0, [] {
            auto *p = qobject_cast<TForm_Servico *>(QApplication::activeModalWidget());
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->windowTitle(), QStringLiteral("QUORVEL - Localizando Serviços"));
            QTest::keyClicks(p->Edit2, QStringLiteral("lim"));
            QTest::keyClick(p->Edit2, Qt::Key_Return);
            QTest::keyClick(p->DBGrid2, Qt::Key_Return);
        });
        EXPECT_TRUE(qv::mainwindow::RegistroJanelas::global().abrir(c));
        EXPECT_EQ(entregues, QStringList{"8"});
    }
    QTimer::singleShot(0, [] {
        auto *p = qobject_cast<TForm_Servico *>(QApplication::activeModalWidget());
        ASSERT_NE(p, nullptr);
        grab(p, "tform_servico_pesquisa");
        p->reject();
    });
    qv::mainwindow::ContextoJanela c{QStringLiteral("TForm_Servico"), QStringLiteral("Image5Click"), l.t.dm, estado, nullptr, {}};
    qv::mainwindow::RegistroJanelas::global().abrir(c);
}

TEST(TFormServico, NovoDaPesquisaPeloComandoDoMenu)
{
    LojaOrdem l;
    qv::ScriptedMessages m(true);
    qv::operators::OperatorSession sessao;
    sessao.NomeOperador = QStringLiteral("BETO");
    sessao.CodOperador = qv::datamodule::inserirOperador(l.con(), QStringLiteral("BETO"), QStringLiteral("1"), 3);
    sessao.NivelOperador = 3;
    qv::mainwindow::RegistroJanelas registro;
    int cadastros = 0;
    registro.registrar(QStringLiteral("TForm_Servico"), [&](qv::mainwindow::ContextoJanela &c) {
        if (c.comando == QLatin1String("CadastrarServios1Click"))
            ++cadastros;
    });
    qv::mainwindow::TForm1 principal(l.t.dm, sessao, 0, &registro);
    // the picker's "NOVO" closes it and runs the menu's command with its level test
    qv::mainwindow::RegistroJanelas::global().remover(QStringLiteral("TForm_Servico"));
    registrarJanelasOrdens(qv::mainwindow::RegistroJanelas::global());
    QTimer::singleShot(0, [] {
        auto *p = qobject_cast<TForm_Servico *>(QApplication::activeModalWidget());
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->BTN_NOVOPESQ->isVisible());
        p->BTN_NOVOPESQ->click();
    });
    qv::mainwindow::ContextoJanela c{QStringLiteral("TForm_Servico"), QStringLiteral("PesquisaServicoOrdem"), l.t.dm,
                                     principal.estado(), &principal, {}};
    qv::Messages::clearShown();
    qv::mainwindow::RegistroJanelas::global().abrir(c);
    EXPECT_EQ(cadastros, 0);
    EXPECT_FALSE(m.shown().empty());
    sessao.NivelOperador = 2;
    QTimer::singleShot(0, [] { qobject_cast<TForm_Servico *>(QApplication::activeModalWidget())->BTN_NOVOPESQ->click(); });
    qv::mainwindow::RegistroJanelas::global().abrir(c);
    EXPECT_EQ(cadastros, 1);
}

TEST(TFormServico, CadastroPelaJanela)
{
    LojaOrdem l;
    qv::ScriptedMessages m(true);
    TForm_Servico w(l.t.dm, FaceServico::Cadastro, -1);
    w.show();
    QCoreApplication::processEvents();
    w.Btn_NovoServClick();
    EXPECT_TRUE(w.BTN_SalvarServ->isEnabled());
    QTest::keyClicks(w.DBEdit2, QStringLiteral("alinhamento"));
    EXPECT_EQ(w.DBEdit2->text(), QStringLiteral("ALINHAMENTO"));
    QTest::keyClick(w.DBEdit2, Qt::Key_Return);
    QTest::keyClicks(w.DBEdit3, QStringLiteral("0"));
    w.BTN_SalvarServClick();
    EXPECT_EQ(m.last(), kMsgValorPadrao);
    EXPECT_EQ(QApplication::focusWidget(), w.DBEdit3);
    w.DBEdit3->clear();
    QTest::keyClicks(w.DBEdit3, QStringLiteral("80"));
    w.BTN_SalvarServClick();
    EXPECT_EQ(m.last(), kMsgServicoGravado);
    EXPECT_FALSE(w.BTN_SalvarServ->isEnabled());
    const QString codigo = l.um(QStringLiteral("SELECT AUTOCOD FROM CAD_SERVICO WHERE DESC_SERV = 'ALINHAMENTO'"));
    EXPECT_EQ(w.DBEdit1->text(), codigo.rightJustified(3, QLatin1Char('0')));
}

// ---- the locator and the order window --------------------------------------------------------------

TEST(TFormServico, LocalizadorCarregaAOrdem)
{
    Ordem o;
    LojaOrdem &l = o.l;
    qv::ScriptedMessages m(true);
    l.ex("INSERT INTO OS_GARANTIA (TITULO_GAR, TEXTO) VALUES ('MOTOR', 'Motor: 90 dias.')");
    l.ex("UPDATE CLIENTES SET END_CLI = 'RUA A', NUM_CLI = '10', LIMITECRED_CLI = 0 WHERE COD_CLI = 1");
    const int comGarantia = gravarOrdem(l, kTipoServicos, 0, LojaOrdem::kRevisao, 1);
    const int semGarantia = gravarOrdem(l, kTipoServicos, 0, LojaOrdem::kRevisao);
    const int produtos = gravarOrdem(l, kTipoProdServ, LojaOrdem::kFiltro, 0);
    // the products-only order paid
    const QString vendaProdutos = l.um(QStringLiteral("SELECT CODVEND_ORD FROM ORDEM_SERV WHERE AUTOCOD = %1").arg(produtos));
    l.con().exec(QStringLiteral("UPDATE VENDAS SET VLR_TOTAL_VEN = 20, MEIO_PAGTO_VEN = 'Dinheiro' WHERE AUTOCOD_VEN = %1")
                     .arg(vendaProdutos));
    l.con().exec(QStringLiteral("UPDATE ORDEM_SERV SET CONCLUIDO = 'SIM' WHERE AUTOCOD = %1").arg(produtos));
    o.w->AtivarGarantia();

    // through the registry, as F6 opens it: the locator's grid chosen by Enter
    qv::mainwindow::RegistroJanelas::global().remover(QStringLiteral("TForm_Servico"));
    registrarJanelasOrdens(qv::mainwindow::RegistroJanelas::global());
    QTimer::singleShot(0, [&] {
        auto *loc = qobject_cast<TForm_Servico *>(QApplication::activeModalWidget());
        ASSERT_NE(loc, nullptr);
        EXPECT_EQ(loc->windowTitle(), QStringLiteral("QUORVEL - Localizando Ordens de Serviços"));
        loc->ComboBox1->setCurrentIndex(int(Criterio::Abertas));
        loc->ComboBox1Select();
        EXPECT_EQ(loc->DBGrid1->rowCount(), 2);
        grab(loc, "tform_servico_localizar");
        loc->DBGrid1->setFocus();
        loc->DBGrid1->selectRow(0);
        QTest::keyClick(loc->DBGrid1, Qt::Key_Return);
    });
    QTest::keyClick(o.w.get(), Qt::Key_F6);
    EXPECT_EQ(o.w->DBEdit1->text(), qv::formatCode(comGarantia));
    EXPECT_EQ(o.w->Memo_garantia->toPlainText(), QStringLiteral("Motor: 90 dias."));
    EXPECT_EQ(o.w->IdGarantia, 1);
    EXPECT_EQ(o.w->cmb_garantia->currentText(), QStringLiteral("MOTOR"));
    EXPECT_EQ(o.w->LBL_STATUS_PAGTO->text(), QStringLiteral("A Pagar"));   // a services order by the same rule
    EXPECT_TRUE(o.w->btn_pagar->isEnabled());
    EXPECT_EQ(o.w->ClienteSemLimite, 1);
    EXPECT_EQ(o.estado.CliEndereco, QStringLiteral("RUA A, 10 - "));

    // one without warranty after one with: the memo empty
    ASSERT_TRUE(o.w->mostrarOrdem(semGarantia));
    EXPECT_TRUE(o.w->Memo_garantia->toPlainText().isEmpty());
    EXPECT_EQ(o.w->IdGarantia, -1);
    EXPECT_EQ(o.w->cmb_garantia->currentIndex(), -1);

    // the products-only order: its own sale, paid
    ASSERT_TRUE(o.w->mostrarOrdem(produtos));
    EXPECT_EQ(o.w->E_COD_VENDA->text(), vendaProdutos);
    EXPECT_EQ(o.w->LBL_STATUS_PAGTO->text(), QStringLiteral("Pago"));
    EXPECT_FALSE(o.w->btn_pagar->isEnabled());
    EXPECT_EQ(o.w->CMB_CONCLUIDO->currentText(), kSim);
    EXPECT_EQ(o.w->ED_APOIOPAGARCOM->text(), QStringLiteral("Dinheiro"));
    EXPECT_TRUE(o.w->ED_APOIOPAGARCOM->isVisibleTo(o.w.get()));
    EXPECT_EQ(o.w->DBGrid1->rowCount(), 1);
    EXPECT_TRUE(o.w->E_CODPROD->isEnabled());

    // an order whose sale number is gone from the row: no sale, no receipt lines
    l.con().exec(QStringLiteral("UPDATE ORDEM_SERV SET CODVEND_ORD = 0 WHERE AUTOCOD = %1").arg(semGarantia));
    ASSERT_TRUE(o.w->mostrarOrdem(semGarantia));
    EXPECT_TRUE(o.w->E_COD_VENDA->text().isEmpty());
    EXPECT_TRUE(o.estado.CliEndereco.isEmpty());
}

// ---- payment ------------------------------------------------------------------------------------------

TEST(TFormServico, PagarConfereConcluiEEntregaAoFechamento)
{
    Ordem o;
    LojaOrdem &l = o.l;
    qv::ScriptedMessages m(true);
    const int numero = gravarOrdem(l, kTipoProdServ, LojaOrdem::kFiltro, LojaOrdem::kRevisao);
    ASSERT_TRUE(o.w->mostrarOrdem(numero));

    // the checks in order
    o.w->btn_pagarClick();
    EXPECT_EQ(m.last(), kMsgInformeConcluido);
    o.w->CMB_CONCLUIDO->setCurrentIndex(1);
    o.w->DATA_CONCLUSAO->clear();
    qv::Messages::clearShown();
    o.w->btn_pagarClick();
    ASSERT_EQ(m.shown().size(), 2u);
    EXPECT_EQ(m.shown()[0].text, kMsgInformeDataBox);
    EXPECT_EQ(m.shown()[0].icon, qv::MsgIcon::Error);
    EXPECT_EQ(m.shown()[1].text, kMsgInformeData);
    o.w->DATA_CONCLUSAO->setText(QStringLiteral("18/12/2026"));
    o.w->CMB_PAGTO->setCurrentIndex(-1);
    o.w->btn_pagarClick();
    EXPECT_EQ(m.last(), kMsgInformeMeio);
    o.w->CMB_PAGTO->setCurrentIndex(0);
    o.w->IDDESC_PROD->setText(QStringLiteral("12"));
    o.w->btn_pagarClick();
    EXPECT_EQ(m.last(), msgDescontoAcimaDoLimite(QStringLiteral("12")));
    EXPECT_TRUE(o.fechamentos.empty());
    EXPECT_EQ(l.um(QStringLiteral("SELECT CONCLUIDO FROM ORDEM_SERV")), kNao);

    // a grant of 15 lets it pass; the closing is cancelled: concluded, still payable
    o.sessao.AutorizacaoTemp = 1;
    o.sessao.AutTempLimiteDesc = Decimal(15);
    o.w->IDDESC_PROD->setText(QStringLiteral("10"));
    o.w->btn_pagarClick();
    ASSERT_EQ(o.fechamentos.size(), 1u);
    EXPECT_EQ(o.fechamentos[0], (QStringList{"Prod/Serv", "20.00", "200.00", "218.00", o.w->E_COD_VENDA->text(),
                                              "0-Dinheiro", "1", "10"}));
    EXPECT_EQ(o.estado.TipoVenda, QStringLiteral("Prod/Serv"));
    EXPECT_EQ(l.um(QStringLiteral("SELECT CONCLUIDO, DATA_CON FROM ORDEM_SERV")), QStringLiteral("SIM|18/12/2026"));
    EXPECT_TRUE(o.w->btn_pagar->isEnabled());

    // paid again, now through the real sale closing in cash
    l.ex("UPDATE ORDEM_SERV SET DATA_CON = '2026-12-01'");
    o.fechar = [&o](qv::sales::ChamadorFechamento &c) {
        qv::sales::SaleDraft venda(o.l.t.dm);
        if (!venda.carregar(o.w->ordem().numeroVenda))
            return false;
        qv::sales::closing::ContextoFechamento ctx;
        ctx.rascunho = &venda;
        return qv::sales::closing::concluirSemMostrar(o.l.t.dm, o.estado, c, QStringLiteral("Dinheiro"),
                                                      QStringLiteral("A VISTA"), false, ctx);
    };
    o.w->btn_pagarClick();
    ASSERT_EQ(o.fechamentos.size(), 2u);
    // the conclusion was written once: the date stays
    EXPECT_EQ(l.um(QStringLiteral("SELECT DATA_CON FROM ORDEM_SERV")), QStringLiteral("01/12/2026"));
    EXPECT_EQ(l.um(QStringLiteral("SELECT VLR_TOTAL_VEN > 0, TOTAL_SERV FROM VENDAS WHERE AUTOCOD_VEN = %1")
                       .arg(o.w->E_COD_VENDA->text())),
              QStringLiteral("true|200.00"));
    EXPECT_EQ(l.um(QStringLiteral("SELECT FORM_PG_VEN, TIPO_VEN, VLR_TOTAL_VEN FROM VENDAS WHERE AUTOCOD_VEN = %1")
                       .arg(o.w->E_COD_VENDA->text())),
              QStringLiteral("A VISTA|Prod/Serv|218.00"));
    // the paid state; the grant ended with the order it served
    EXPECT_FALSE(o.w->btn_pagar->isEnabled());
    EXPECT_FALSE(o.w->CMB_CONCLUIDO->isEnabled());
    EXPECT_EQ(o.w->LBL_STATUS_PAGTO->text(), QStringLiteral("-"));
    EXPECT_EQ(o.sessao.AutorizacaoTemp, 0);
    ASSERT_TRUE(o.w->mostrarOrdem(numero));
    EXPECT_EQ(o.w->LBL_STATUS_PAGTO->text(), QStringLiteral("Pago"));
    // the discount given before the payment was saved with the order
    EXPECT_EQ(o.w->IDDESC_PROD->text(), QStringLiteral("10"));
    EXPECT_EQ(o.w->CURR_TOTALPROD->text(), QStringLiteral("18,00"));
    EXPECT_EQ(l.um(QStringLiteral("SELECT DESC_PROD, TOTAL_PROD FROM ORDEM_SERV")), QStringLiteral("10.00|18.00"));
    grab(o.w.get(), "tform_ordem_paga");
}

TEST(TFormServico, ServicosSemProdutosEGarantiaDe221)
{
    Ordem o;
    LojaOrdem &l = o.l;
    qv::ScriptedMessages m(true);
    const QString longo(221, QLatin1Char('T'));
    l.con().exec(QStringLiteral("INSERT INTO OS_GARANTIA (TITULO_GAR, TEXTO) VALUES (:T, 'x')"),
                 {{QStringLiteral("T"), longo.left(35)}});
    const int numero = gravarOrdem(l, kTipoServicos, 0, LojaOrdem::kRevisao);
    ASSERT_TRUE(o.w->mostrarOrdem(numero));
    o.w->CMB_CONCLUIDO->setCurrentIndex(1);
    o.w->DATA_CONCLUSAO->setText(QStringLiteral("18/12/2026"));
    // a title of 221 characters (typed into the box's text) is refused
    o.w->AtivarGarantia();
    o.w->cmb_garantia->setItemText(0, longo);
    o.w->cmb_garantia->setCurrentIndex(0);
    o.w->btn_pagarClick();
    EXPECT_EQ(m.last(), kMsgGarantiaLonga);
    o.w->cmb_garantia->setItemText(0, longo.left(220));
    o.w->btn_pagarClick();
    ASSERT_EQ(o.fechamentos.size(), 1u);
    EXPECT_EQ(o.fechamentos[0][0], QStringLiteral("Serviços"));
    EXPECT_EQ(o.fechamentos[0][1], QStringLiteral("200.00"));
    EXPECT_EQ(l.um(QStringLiteral("SELECT CHAR_LENGTH(GARANTIA) FROM ORDEM_SERV")), QStringLiteral("220"));
}

TEST(TFormServico, ReimpressaoPorPapelETipo)
{
    struct Caso { const char *papel, *bobina; QString tipo; bool imprime; };
    const Caso casos[] = {
        {"PAPEL A4", "", kTipoServicos, true},
        {"PAPEL A5", "", kTipoProdServ, true},
        {"BOBINA", "80mm", kTipoServicos, true},
        {"BOBINA", "56mm", kTipoProdServ, true},
        {"Nenhum", "", kTipoServicos, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.papel) + " " + c.tipo.toStdString());
        Ordem o;
        qv::ScriptedMessages m(true);
        int impressos = 0;
        qv::printing::setPrinterList([] { return QStringList{QStringLiteral("PDF")}; });
        qv::printing::setPrintHandler([&](const qv::report::Document &d, const QString &, QString *) {
            impressos += d.pages.empty() ? 0 : 1;
            return true;
        });
        o.estado.cfg.CfgTipoPapel = QString::fromLatin1(c.papel);
        o.estado.ImpComprovante = QStringLiteral("0");
        o.estado.cfg.CfgTamBobina = QString::fromLatin1(c.bobina);
        const int numero = gravarOrdem(o.l, c.tipo, c.tipo == kTipoProdServ ? LojaOrdem::kFiltro : 0, LojaOrdem::kRevisao);
        o.l.con().exec(QStringLiteral("UPDATE ORDEM_SERV SET CONCLUIDO = 'SIM' WHERE AUTOCOD = %1").arg(numero));
        o.l.con().exec(QStringLiteral("UPDATE VENDAS SET VLR_TOTAL_VEN = 220, DATA_VEN = '2026-12-18', FORM_PG_VEN = 'A VISTA', "
                                      "MEIO_PAGTO_VEN = 'Dinheiro'"));
        ASSERT_TRUE(o.w->mostrarOrdem(numero));
        QTest::keyClick(o.w.get(), Qt::Key_F11);
        EXPECT_TRUE(o.w->panel_reimprimir->isVisible());
        o.w->BTN_REIMPRIMIRClick();
        EXPECT_EQ(impressos, c.imprime ? 1 : 0);
        EXPECT_EQ(o.estado.ModoReimpressao, 1);
        EXPECT_EQ(o.estado.TipoVenda, c.tipo == kTipoServicos ? QStringLiteral("Serviços") : QStringLiteral("Prod/Serv"));
        qv::printing::setPrintHandler({});
        qv::printing::setPrinterList({});
    }
    // an order not paid: refused
    Ordem o;
    qv::ScriptedMessages m(true);
    ASSERT_TRUE(o.w->mostrarOrdem(gravarOrdem(o.l, kTipoServicos, 0, LojaOrdem::kRevisao)));
    o.w->BTN_REIMPRIMIRClick();
    EXPECT_EQ(m.last(), kMsgSemOrdemPaga);
}
