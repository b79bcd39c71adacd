// Receipts printed on a captured printer from a real database: a sale concluded through
// the sale-closing window with "Imprimir Comprovante" ticked prints the receipt of its paper
// kind after the commit; the reprints read their payment amounts from the database; a
// printer that does not exist gives the layout's message and the sale stays stored.
#include "qv/config/configini.h"
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"
#include "qv/printing/printing.h"
#include "qv/sales/closing/tform_fechavenda.h"
#include "qv/sales/instalments/tform_infochq.h"
#include "qv/format.h"
#include "qv/sales/model/saledraft.h"
#include "qv/sales/receipts/comprovante.h"
#include "qv/sales/testing/chamadorteste.h"
#include "qv/sales/testing/salesfixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace qv::sales::receipts;
using qv::Decimal;
using qv::sales::testing::ChamadorTeste;
using qv::sales::testing::LojaTeste;

namespace {

struct Trabalho
{
    qv::report::Document doc;
    QString impressora;
    int vendasGravadas = -1;   // VENDAS rows another connection saw while printing
};

// A sale of 2 x 10,00 in edit, ANA logged in, one receipt printer "BOBINA-01" captured.
struct Loja
{
    qv::datamodule::TestDataModule t;
    LojaTeste loja{t.dm.CONEX};
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado{sessao};
    qv::sales::SaleDraft draft{t.dm};
    ChamadorTeste chamador;
    std::vector<Trabalho> trabalhos;
    bool impressoraFalha = false;

    Loja(const QString &papel, const QString &item = QStringLiteral("0-Dinheiro"), Decimal total = Decimal(20))
    {
        sessao.NomeOperador = QStringLiteral("ANA");
        sessao.CodOperador = 1;
        estado.TipoVenda = QStringLiteral("Produtos");
        estado.Cartoes[1] = {QStringLiteral("1"), QStringLiteral("VISA")};
        estado.EmpNomeFantasia = QStringLiteral("LOJA TESTE");
        estado.cfg.CfgTipoPapel = papel;
        estado.cfg.CfgImpriVias = 2;
        estado.ImpComprovante = QStringLiteral("1");
        estado.CliEndereco = QStringLiteral("RUA DO CLIENTE, 5");
        qv::config::ConfigIni().arquivo().writeString(QStringLiteral("IMPRESSAO"), QStringLiteral("MENSAGEM"),
                                                       QStringLiteral("VOLTE SEMPRE"));
        chamador.num = draft.iniciarNova();
        const int n = total.integerPart() / 10;
        draft.adicionarLinha(loja.linha(LojaTeste::kProdSimples, n));
        chamador.total = total;
        chamador.item = item;
        qv::printing::setPrinterList([] { return QStringList{QStringLiteral("PDF"), QStringLiteral("BOBINA-01")}; });
        qv::printing::setPrintHandler([this](const qv::report::Document &d, const QString &nome, QString *) {
            Trabalho tr{d, nome, contarVendas()};
            trabalhos.push_back(tr);
            return !impressoraFalha;
        });
    }
    ~Loja()
    {
        qv::printing::setPrintHandler({});
        qv::printing::setPrinterList({});
    }

    // Rows of VENDAS committed, as another workstation sees them.
    int contarVendas()
    {
        qv::db::Connection outra = t.db.openConnection();
        qv::db::Transaction tr(outra, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, QStringLiteral("SELECT COUNT(*) FROM VENDAS"));
        q.next();
        return q.value(0).toInt();
    }

    std::unique_ptr<qv::sales::closing::TForm_fechaVenda> janela(std::optional<OrdemServico> ordem = {})
    {
        qv::sales::closing::ContextoFechamento ctx;
        ctx.ordemServico = std::move(ordem);
        ctx.rascunho = &draft;
        ctx.pesquisarCliente = [](std::function<void(const QString &)>) {};
        ctx.abrirJanela = [](const QString &, const QString &, const QVariantMap &) { return true; };
        auto w = std::make_unique<qv::sales::closing::TForm_fechaVenda>(t.dm, estado, chamador, std::move(ctx));
        w->show();
        QApplication::setActiveWindow(w.get());
        w->Check_comprove->setChecked(true);
        return w;
    }

    // Loads the stored sale into the data module for a reprint.
    void carregar()
    {
        qv::db::Transaction tr(t.dm.CONEX, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, QStringLiteral("SELECT MAX(AUTOCOD_VEN) FROM VENDAS"));
        q.next();
        const int k = q.value(0).toInt();
        tr.commit();
        ASSERT_TRUE(draft.carregar(k));
    }
};

void digitar(QLineEdit *e, const QString &texto)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
}

QStringList textos(const qv::report::Document &d)
{
    QStringList t;
    for (const auto &p : d.pages)
        t += p.texts();
    return t;
}

int contarComeco(const QStringList &t, const QString &inicio)
{
    int n = 0;
    for (const QString &s : t)
        n += s.startsWith(inicio) ? 1 : 0;
    return n;
}

} // namespace

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

TEST(ReceiptPrinting, ConclusionPrintsTheReceiptOfEachPaperKindAfterTheCommit)
{
    struct Caso { const char *papel, *bobina; int trabalhos; qreal largura; int copias; bool rolo; };
    const std::vector<Caso> casos = {
        {"BOBINA", "", 1, 80, 1, true},       {"BOBINA", "56mm", 1, 56, 1, true},
        {"PAPEL A5", "", 1, 148, 2, false},   {"PAPEL A4", "", 1, 210, 2, false},
        {"Nenhum", "", 1, 210, 2, false},     {"Formulário Carta", "", 1, 215.9, 2, false},
        {"Formulário Razão", "", 0, 0, 0, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.papel);
        Loja l(QString::fromUtf8(c.papel));
        l.estado.cfg.CfgTamBobina = QString::fromUtf8(c.bobina);
        qv::ScriptedMessages msgs;
        auto w = l.janela();
        digitar(w->C_RECEBIDO, QStringLiteral("50"));
        QTest::keyClick(w.get(), Qt::Key_F8);
        ASSERT_TRUE(w->concluida());
        EXPECT_EQ(msgs.texts(), QStringList{QString::fromUtf8("     Venda Concluída com sucesso!     ")});
        ASSERT_EQ(int(l.trabalhos.size()), c.trabalhos);
        if (!c.trabalhos)
            continue;
        const Trabalho &tr = l.trabalhos.front();
        EXPECT_EQ(tr.vendasGravadas, 1) << "printed after the commit";
        EXPECT_EQ(tr.impressora, QStringLiteral("BOBINA-01"));
        EXPECT_NEAR(tr.doc.pages.front().sizeMm().width(), c.largura, 0.1);
        EXPECT_EQ(tr.doc.copies, c.copias);
        const QStringList t = textos(tr.doc);
        if (c.rolo) {
            // one job holding both copies; the customer's address is used once
            EXPECT_EQ(contarComeco(t, QStringLiteral("VLR. PAGO (dinheiro)")), 2);
            EXPECT_EQ(contarComeco(t, QStringLiteral("TROCO")), 2);
            EXPECT_TRUE(t.contains(QStringLiteral("VOLTE SEMPRE")));
            EXPECT_TRUE(l.estado.CliEndereco.isEmpty());
        } else {
            EXPECT_TRUE(t.contains(QStringLiteral("LOJA TESTE")));
            EXPECT_TRUE(t.contains(QStringLiteral("20,00")));
            EXPECT_EQ(l.estado.CliEndereco, QStringLiteral("RUA DO CLIENTE, 5"));
        }
        EXPECT_TRUE(t.contains(QStringLiteral("01-ANA")) || t.contains(QStringLiteral("Operador:01-ANA")));
    }
}

TEST(ReceiptPrinting, PixSaleWithTwoCopiesAndItsReprintFromTheDatabase)
{
    Loja l(QStringLiteral("BOBINA"), QStringLiteral("3-PIX"));
    qv::ScriptedMessages msgs;
    auto w = l.janela();
    QTest::keyClick(w.get(), Qt::Key_F8);
    ASSERT_TRUE(w->concluida());
    ASSERT_EQ(l.trabalhos.size(), 1u);
    const QStringList t = textos(l.trabalhos.front().doc);
    const QString pago = QStringLiteral("VLR. PAGO Em PIX.............:     20,00");
    EXPECT_EQ(t.count(pago), 2);
    EXPECT_EQ(contarComeco(t, QStringLiteral("EM PIX/Transf")), 0);
    EXPECT_EQ(contarComeco(t, QStringLiteral("Operador:01-ANA")), 2);

    // the reprint: the amounts from PIX_TRANSF, one copy, the operator's code alone
    l.carregar();
    l.estado.CliEndereco = QStringLiteral("RUA DO CLIENTE, 5");
    EXPECT_TRUE(reimprimirComprovante(l.t.dm, l.estado, l.chamador, Origem::ReimpressaoBalcao));
    ASSERT_EQ(l.trabalhos.size(), 2u);
    const QStringList r = textos(l.trabalhos.back().doc);
    EXPECT_EQ(r.count(QStringLiteral("EM PIX/Transf........") + QStringLiteral("........:     20,00")), 1);
    EXPECT_EQ(contarComeco(r, QStringLiteral("VLR. PAGO")), 0);
    EXPECT_EQ(r.count(QStringLiteral("Operador:01")), 1);
    EXPECT_TRUE(l.estado.CliEndereco.isEmpty());
    // the lines of both are the same but for the payment and operator lines
    EXPECT_EQ(r.size(), t.size() / 2);

    // a card sale with a cash entry: both amounts read back for its reprint
    Loja c(QStringLiteral("BOBINA"), QStringLiteral("2-Cartão"));
    {
        auto wc = c.janela();
        wc->Check_comprove->setChecked(false);
        digitar(wc->c_entrada_cartao, QStringLiteral("2"));
        wc->cmb_cartao->setCurrentIndex(0);
        wc->CMB_PAR_CARTAO->setCurrentIndex(3);
        QTest::keyClick(wc.get(), Qt::Key_F8);
        ASSERT_TRUE(wc->concluida()) << msgs.texts().join(u'/').toStdString();
    }
    c.carregar();
    EXPECT_TRUE(reimprimirComprovante(c.t.dm, c.estado, c.chamador, Origem::ReimpressaoBalcao));
    ASSERT_EQ(c.trabalhos.size(), 1u);
    const QStringList rc = textos(c.trabalhos.back().doc);
    EXPECT_TRUE(rc.contains(QString::fromUtf8("PAGO NO CARTÃO...............:     18,00")));
    EXPECT_TRUE(rc.contains(QStringLiteral("ENTRADA(em dinheiro).........:      2,00")));
}

TEST(ReceiptPrinting, RevolvingReprintAndServiceOrderReprintRules)
{
    Loja l(QStringLiteral("BOBINA"), QStringLiteral("5-Cred-Rotativo"), Decimal(300));
    qv::ScriptedMessages msgs;
    {
        auto w = l.janela();
        w->Check_comprove->setChecked(false);
        digitar(w->CODCLI_GERAL, QString::number(LojaTeste::kCliSemLimite));
        w->CODCLI_GERALExit();
        digitar(w->c_entrada_rotativo, QStringLiteral("100"));
        QTest::keyClick(w.get(), Qt::Key_F8);
        ASSERT_TRUE(w->concluida()) << msgs.texts().join(u'/').toStdString();
    }
    EXPECT_TRUE(l.trabalhos.empty());
    l.carregar();
    EXPECT_TRUE(reimprimirComprovante(l.t.dm, l.estado, l.chamador, Origem::ReimpressaoBalcao));
    ASSERT_EQ(l.trabalhos.size(), 1u);
    const QStringList r = textos(l.trabalhos.back().doc);
    EXPECT_TRUE(r.contains(QStringLiteral("INCLUSO NO ROTATIVO......") + QStringLiteral("....:    200,00")));
    EXPECT_TRUE(r.contains(QStringLiteral("ENTRADA(em dinheiro).....") + QStringLiteral("....:    100,00")));
    // the revolving row is not an instalment of this sale
    EXPECT_EQ(contarComeco(r, QString::fromUtf8("A PAGAR NO CREDIÁRIO")), 0);

    // the service order's reprint prints nothing for "Nenhum" and the letter form; the
    // counter sale's prints A4 for "Nenhum"
    l.estado.cfg.CfgTipoPapel = QStringLiteral("Nenhum");
    EXPECT_FALSE(reimprimirComprovante(l.t.dm, l.estado, l.chamador, Origem::ReimpressaoOrdem));
    l.estado.cfg.CfgTipoPapel = QString::fromUtf8("Formulário Carta");
    EXPECT_FALSE(reimprimirComprovante(l.t.dm, l.estado, l.chamador, Origem::ReimpressaoOrdem));
    EXPECT_EQ(l.trabalhos.size(), 1u);
    l.estado.cfg.CfgTipoPapel = QStringLiteral("Nenhum");
    EXPECT_TRUE(reimprimirComprovante(l.t.dm, l.estado, l.chamador, Origem::ReimpressaoBalcao));
    ASSERT_EQ(l.trabalhos.size(), 2u);
    EXPECT_EQ(l.trabalhos.back().doc.pages.front().sizeMm(), QSizeF(210, 297));
    EXPECT_TRUE(textos(l.trabalhos.back().doc).contains(QStringLiteral("R$ 200,00")));
    EXPECT_TRUE(msgs.texts().filter(QStringLiteral("Impressora")).isEmpty());
}

TEST(ReceiptPrinting, APrinterThatDoesNotExistKeepsTheSaleConcluded)
{
    struct Caso { const char *papel; const char *imp; bool falha; QString mensagem; };
    const std::vector<Caso> casos = {
        {"BOBINA", "7", false, kMsgFalhaBobina},   // beyond the printer list
        {"BOBINA", "", false, kMsgFalhaBobina},    // none chosen
        {"PAPEL A4", "9", false, kMsgFalhaPagina},
        {"PAPEL A5", "1", true, kMsgFalhaPagina},  // the printer refuses the job
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.papel);
        Loja l(QString::fromUtf8(c.papel));
        l.estado.ImpComprovante = QString::fromLatin1(c.imp);
        l.impressoraFalha = c.falha;
        qv::ScriptedMessages msgs;
        auto w = l.janela();
        digitar(w->C_RECEBIDO, QStringLiteral("20"));
        QTest::keyClick(w.get(), Qt::Key_F8);
        EXPECT_TRUE(w->concluida());
        EXPECT_EQ(msgs.texts(), (QStringList{c.mensagem, QString::fromUtf8("     Venda Concluída com sucesso!     ")}));
        EXPECT_EQ(l.contarVendas(), 1);
        EXPECT_EQ(l.loja.contar(QStringLiteral("CAIXA")), 1);
    }
}

TEST(ReceiptPrinting, ServiceOrderConcludedThroughTheWindowPrintsItsServices)
{
    for (const char *papel : {"BOBINA", "PAPEL A5"}) {
        SCOPED_TRACE(papel);
        Loja l(QString::fromUtf8(papel));
        // the order's sale row exists already and is the sale in edit
        qv::db::runInTransaction(l.t.dm.CONEX, [](qv::db::Transaction &tr) {
            qv::db::execute(tr, QString::fromUtf8("INSERT INTO VENDAS (AUTOCOD_VEN, N_PED_VEN, TIPO_VEN, STATUS_VEN) "
                                                  "VALUES (500, 500, 'Serviços', '')"));
        });
        ASSERT_TRUE(l.draft.carregar(500));
        l.estado.TipoVenda = QString::fromUtf8("Serviços");
        l.chamador.tipo = QString::fromUtf8("Serviços");
        l.chamador.num = 500;
        l.chamador.total = Decimal(130);
        l.chamador.subServ = Decimal(130);
        OrdemServico o;
        o.numero = 77;
        o.numeroDigitado = QStringLiteral("77");
        o.subtotalServ = Decimal(130);
        o.totalServ = Decimal(130);
        qv::ScriptedMessages msgs;
        auto w = l.janela(o);
        digitar(w->C_RECEBIDO, QStringLiteral("150"));
        w->Btn_concluirClick();
        ASSERT_TRUE(w->concluida()) << msgs.texts().join(u'/').toStdString();
        ASSERT_EQ(l.trabalhos.size(), 1u);
        const QStringList t = textos(l.trabalhos.front().doc);
        if (QString::fromUtf8(papel) == QLatin1String("BOBINA")) {
            EXPECT_EQ(t.count(QString::fromUtf8("SERVIÇOS.....................:    130,00")), 2);
            EXPECT_EQ(contarComeco(t, QString::fromUtf8("DATA SERVIÇO: ")), 2);
            EXPECT_EQ(contarComeco(t, QString::fromUtf8("VLR. PAGO (dinheiro).........:    150,00")), 2);
            EXPECT_EQ(contarComeco(t, QString::fromUtf8("TROCO........................:     20,00")), 2);
        } else {
            EXPECT_TRUE(t.contains(QString::fromUtf8("ORDEM DE SERVIÇO Nº ")));
            EXPECT_TRUE(t.contains(QStringLiteral("77")));
            EXPECT_EQ(t.filter(QString::fromUtf8("Realização de Serviços")).size(), 1);
        }
    }
}

TEST(ReceiptPrinting, ChequeSaleConcludedAndReprintedFromTheDatabase)
{
    Loja l(QStringLiteral("BOBINA"), QStringLiteral("4-Cheque"));
    l.estado.cfg.CfgImpriVias = 1;
    const QDate hoje = QDate::currentDate();
    // a cheque of the same order number stored on another day belongs to another sale
    qv::db::runInTransaction(l.t.dm.CONEX, [&](qv::db::Transaction &tr) {
        qv::db::Query q(tr, QStringLiteral("INSERT INTO CHEQUES_PRE (PED_VEND_CHQ, EMISSAO_CHQ, PROPRI_CHQ, "
                                           "BOMPARA_CHQ, VALOR_CHQ, BANCO, N_CHQ) VALUES (:PED, :EMISSAO, 'OUTRA VENDA', :BOMPARA, "
                                           "99, 'BANCO X', '1')"));
        q.bind(QStringLiteral("PED"), l.chamador.num);
        q.bind(QStringLiteral("EMISSAO"), hoje.addDays(-40));
        q.bind(QStringLiteral("BOMPARA"), hoje.addDays(-10));
        q.execute();
    });
    qv::ScriptedMessages msgs;
    const QStringList esperadas = {QStringLiteral("ENTRADA(em dinheiro).........:      5,00"),
                                   QStringLiteral("PAGO NO CHEQUE...............:     15,00")};
    {
        auto w = l.janela();
        w->mostrarCheques = [&](qv::sales::instalments::TForm_infochq &c) {
            c.ED_NUMCHEQ->setText(QStringLiteral("900"));
            c.cmb_bancochq->setCurrentText(QStringLiteral("BANCO X"));
            c.datchq_bompara->setText(qv::formatDate(hoje.addDays(20)));
            EXPECT_TRUE(c.BitBtn3Click());
        };
        digitar(w->c_entrada_cheque, QStringLiteral("5"));
        w->CMB_PAR_CHEQUE->setCurrentIndex(2);   // 3 cheques
        QTest::mouseClick(w->BTN_CADCHEQ_C, Qt::LeftButton);
        QTest::keyClick(w.get(), Qt::Key_F8);
        ASSERT_TRUE(w->concluida()) << msgs.texts().join(u'/').toStdString();
    }
    EXPECT_EQ(l.loja.contar(QStringLiteral("CHEQUES_PRE")), 4);
    ASSERT_EQ(l.trabalhos.size(), 1u);
    const QStringList t = textos(l.trabalhos.front().doc);
    for (const QString &e : esperadas)
        EXPECT_EQ(t.count(e), 1) << e.toStdString();

    // the reprint reads the cheques of the sale's order and date back from CHEQUES_PRE
    l.carregar();
    EXPECT_TRUE(reimprimirComprovante(l.t.dm, l.estado, l.chamador, Origem::ReimpressaoBalcao));
    ASSERT_EQ(l.trabalhos.size(), 2u);
    const QStringList r = textos(l.trabalhos.back().doc);
    for (const QString &e : esperadas)
        EXPECT_EQ(r.count(e), 1) << e.toStdString();
    EXPECT_EQ(contarComeco(r, QStringLiteral("VLR. PAGO")), 0);
    EXPECT_TRUE(r.filter(QStringLiteral("99,00")).isEmpty());
}
