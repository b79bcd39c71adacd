// The quote window offscreen on a real database: inclusion with its questions, F11, a grid
// product, the panels per type and the type kept across a restart, conclusion, closing,
// the conversion into the real counter sale, the printouts read back from PDF, and
// pictures of the window in each type.
#include "loja_orcamento.h"
#include "qv/mainwindow/envioemail.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"
#include "qv/report/document.h"
#include "qv/sales/counter/tform_vendar.h"
#include "qv/sales/quotes/tform_orca.h"
#include "qv/sales/quotes/trel_orcamento.h"
#include "qv/settings/registry.h"
#include "qv/stock/picker/griddistribution.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace qv::sales::quotes;
using qv::Decimal;
using testes::LojaOrcamento;

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '{' << l.join(" / ").toStdString() << '}'; }

namespace {

struct Janela
{
    LojaOrcamento l;
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado{sessao};
    std::vector<std::vector<LinhaProduto>> conversoes;
    std::vector<QStringList> previas;

    Janela()
    {
        sessao.NomeOperador = QStringLiteral("ANA");
        sessao.CodOperador = qv::datamodule::inserirOperador(l.con(), QStringLiteral("ANA"), QStringLiteral("1"), 3);
        estado.EmpNomeFantasia = QStringLiteral("LOJA TESTE");
        TForm_orca::definirAtacado(false);
    }

    GanchosOrcamento ganchos()
    {
        GanchosOrcamento g;
        g.converter = [this](const std::vector<LinhaProduto> &linhas, const QString &) { conversoes.push_back(linhas); };
        g.previsualizar = [this](const qv::report::Document &doc) {
            QStringList t;
            for (const auto &p : doc.pages)
                t << p.texts();
            previas.push_back(t);
            return true;
        };
        // the size/colour rules of the dialog: 2 on "P", 1 on "G"
        g.grade = [this](int codprod, const QString &quant) {
            qv::stock::picker::GridDistribution d(qv::stock::picker::GridDistribution::carregar(l.con(), codprod),
                                                  *lerNumero(quant), {QStringLiteral("Orcamento"), true, 0});
            for (int i = 0; i < int(d.linhas().size()); ++i)
                d.informar(i, d.linhas()[size_t(i)].descricao == QLatin1String("P") ? Decimal(2) : Decimal(1));
            std::vector<LinhaGradeOrcamento> r;
            if (d.fechar(0) == qv::stock::picker::GridDistribution::Fechamento::Fechar)
                for (const auto &x : d.resultado())
                    r.push_back({x.autocod, x.descricao, x.quantidade});
            return r;
        };
        return g;
    }

    std::unique_ptr<TForm_orca> janela()
    {
        auto w = std::make_unique<TForm_orca>(l.t.dm, estado, ganchos());
        w->show();
        QApplication::processEvents();
        return w;
    }
};

QStringList linhas(QTableWidget *t)
{
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r) {
        QStringList c;
        for (int i = 0; i < t->columnCount(); ++i)
            c << (t->item(r, i) ? t->item(r, i)->text() : QString());
        out << c.join(QLatin1Char('|'));
    }
    return out;
}

void produto(TForm_orca &w, const QString &codigo, const QString &quant)
{
    w.E_CODPROD->setText(codigo);
    w.E_CODPRODExit();
    w.E_QUANT->setText(quant);
    w.Button2Click();
}

void grab(QWidget &w, const QString &nome)
{
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    w.grab().save(QStringLiteral(QV_GRAB_DIR "/") + nome + QStringLiteral(".png"));
}

TEST(TForm_orca, InclusaoPerguntasDeEstoqueQuantidadeZeroEF11)
{
    Janela j;
    auto w = j.janela();
    w->btn_novoClick();
    {
        qv::ScriptedMessages msgs(true);     // both questions answered Yes
        produto(*w, QStringLiteral("103"), QStringLiteral("2"));
        EXPECT_EQ(msgs.texts(), (QStringList{kMsgEstoqueZerado, kMsgAcimaEstoque}));
    }
    EXPECT_EQ(linhas(w->DBGrid1), QStringList{QStringLiteral("00103|PILHA AA|2|8,00|16,00")});
    EXPECT_GT(w->orcamento().numero, 0);     // numbered at its first line
    for (int recusada : {0, 1}) {
        int pergunta = 0;
        qv::ScriptedMessages msgs([&](const qv::MessageRecord &r) {
            return (r.question && pergunta++ == recusada) ? qv::MsgAnswer::No : qv::MsgAnswer::Yes;
        });
        produto(*w, QStringLiteral("103"), QStringLiteral("2"));
        EXPECT_EQ(w->DBGrid1->rowCount(), 1) << recusada;
    }
    {
        qv::ScriptedMessages msgs(true);
        produto(*w, QStringLiteral("103"), QStringLiteral("0"));
        EXPECT_EQ(msgs.texts(), (QStringList{kMsgEstoqueZerado, kMsgQuantidadeZero}));
        produto(*w, QStringLiteral("101"), QString());
        EXPECT_EQ(msgs.last(), kMsgInformeQuantidade);
        EXPECT_EQ(w->DBGrid1->rowCount(), 1);
    }
    // the barcode gives the code's price, in both modes; F11 swaps it
    qv::ScriptedMessages msgs(true);
    w->E_CODPROD->setText(QStringLiteral("7891000000101"));
    w->E_CODPRODExit();
    EXPECT_EQ(w->Edit2->text(), QStringLiteral("ARROZ 5KG"));
    EXPECT_EQ(w->C_PRECO->text(), QStringLiteral("22,00"));
    w->alternarAtacado();
    EXPECT_EQ(w->C_PRECO->text(), QStringLiteral("20,00"));
    EXPECT_TRUE(w->LBL_ATACADO->isVisible());
    w->E_CODPROD->setText(QStringLiteral("101"));
    w->E_CODPRODExit();
    EXPECT_EQ(w->C_PRECO->text(), QStringLiteral("20,00"));
    w->alternarAtacado();
    EXPECT_EQ(w->C_PRECO->text(), QStringLiteral("22,00"));
    EXPECT_FALSE(w->LBL_ATACADO->isVisible());
    w->E_QUANT->setText(QStringLiteral("5"));
    w->Button2Click();
    EXPECT_TRUE(msgs.texts().isEmpty());     // enough stock: no question
    EXPECT_EQ(w->C_SUBTOTAL->text(), QStringLiteral("126,00"));
    // a discount value typed gives the percentage
    w->c_vlrdesconto->setFocus();
    w->c_vlrdesconto->setText(QStringLiteral("12,6"));
    emit w->c_vlrdesconto->textEdited(QStringLiteral("12,6"));
    EXPECT_EQ(w->IDDESC_PROD->text(), QStringLiteral("10"));
    EXPECT_EQ(w->CURR_TOTALPROD->text(), QStringLiteral("113,40"));
    EXPECT_EQ(w->CUR_TOTALGERAL->text(), QStringLiteral("113,40"));
    w->E_CODPROD->setText(QStringLiteral("999"));
    w->E_CODPRODExit();
    EXPECT_EQ(msgs.last(), kMsgProdutoNaoExiste);
    EXPECT_TRUE(w->E_CODPROD->text().isEmpty());
}

TEST(TForm_orca, ProdutoDeGradeEConclusaoComClienteEFechamento)
{
    Janela j;
    GanchosOrcamento g = j.ganchos();
    int pesquisas = 0;
    g.pesquisarCliente = [&](std::function<void(const QString &)> receber) {
        ++pesquisas;
        receber(QStringLiteral("1"));   // the customer search's choice
    };
    TForm_orca janela(j.l.t.dm, j.estado, std::move(g));
    janela.show();
    TForm_orca *w = &janela;
    qv::ScriptedMessages msgs(true);
    QTest::keyClick(w->DBEdit1, Qt::Key_F7);   // browse: no search
    EXPECT_EQ(pesquisas, 0);
    w->btn_novoClick();
    QTest::keyClick(w->DBEdit1, Qt::Key_F7);
    EXPECT_EQ(pesquisas, 1);
    EXPECT_EQ(w->DBEdit1->text(), QStringLiteral("1"));
    EXPECT_EQ(w->Nome_cliente->text(), QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(w->E_MAIL->text(), QStringLiteral("maria@exemplo.com.br"));
    w->DBEdit1->setText(QStringLiteral("77"));
    w->DBEdit1Exit();
    EXPECT_EQ(msgs.last(), kMsgClienteNaoExiste);
    EXPECT_TRUE(w->Nome_cliente->text().isEmpty());
    w->DBEdit1->setText(QStringLiteral("0"));
    w->DBEdit1Exit();
    EXPECT_FALSE(w->Nome_cliente->isReadOnly());
    w->Nome_cliente->setText(QStringLiteral("CLIENTE DE BALCÃO"));
    produto(*w, QStringLiteral("102"), QStringLiteral("3"));
    EXPECT_EQ(linhas(w->DBGrid1), (QStringList{QStringLiteral("00102|CAMISA POLO G|1|30,00|30,00"),
                                               QStringLiteral("00102|CAMISA POLO P|2|30,00|60,00")}));
    // closing is refused while the quote is being edited
    w->close();
    EXPECT_EQ(msgs.last(), QStringLiteral("Favor, salve ou cancele os dados editados antes de Fechar"));
    EXPECT_TRUE(w->isVisible());
    w->BTN_CONCLUIRClick();
    EXPECT_EQ(msgs.last(), kMsgGravado);
    EXPECT_FALSE(w->emEdicao());
    EXPECT_EQ(j.l.rows(QStringLiteral("SELECT NOMEPROD_ORC, GRADE_ORC FROM ORCA ORDER BY AUTOCOD_ORC")),
              (QStringList{QStringLiteral("CAMISA POLO G|12"), QStringLiteral("CAMISA POLO P|11")}));
    EXPECT_EQ(j.l.rows(QStringLiteral("SELECT CODCLI_ORCM, NOMECLI_ORCM, TOTAL_G_ORCM FROM ORCA_M")),
              QStringList{QStringLiteral("0|CLIENTE DE BALCÃO|90")});
    // found again through the search panel
    w->btn_novoClick();
    w->btn_cancelarClick();
    w->BTN_LOCClick();
    w->ComboBox2->setCurrentIndex(1);
    w->Edit1->setText(QStringLiteral("cliente de balcao"));
    w->Button5Click();
    ASSERT_EQ(w->DBGrid2->rowCount(), 1);
    EXPECT_LE(w->frameGeometry().height(), 768);
    grab(*w, QStringLiteral("orcamento_pesquisa"));
    w->DBGrid2DblClick();
    EXPECT_FALSE(w->Panel_pesquisa->isVisible());
    EXPECT_TRUE(w->Panel_produtos->isVisible());
    EXPECT_EQ(w->DBGrid1->rowCount(), 2);
    EXPECT_EQ(w->CUR_TOTALGERAL->text(), QStringLiteral("90,00"));
    w->close();
    EXPECT_FALSE(w->isVisible());
}

TEST(TForm_orca, PaineisPorTipoOTipoVoltaDepoisDeReabrirEFotos)
{
    Janela j;
    qv::Registry::machine(QStringLiteral("SOFTWARE\\Control Panel\\QUORV")).deleteValue(QStringLiteral("TIPO_ORC"));
    qv::ScriptedMessages msgs(true);
    {
        auto w = j.janela();
        EXPECT_TRUE(w->Panel_produtos->isVisible());
        EXPECT_FALSE(w->Panel_servicos->isVisible());
        w->btn_novoClick();
        EXPECT_EQ(w->TIPO_ORCM->currentText(), kTipoProdutos);
        const struct { QString tipo; bool prod, serv; const char *foto; } casos[] = {
            {kTipoProdServ, true, true, "orcamento_prodserv"},
            {kTipoProdutos, true, false, "orcamento_produtos"},
            {kTipoServicos, false, true, "orcamento_servicos"},
        };
        w->E_CODSERV->setText(QStringLiteral("7"));
        w->E_CODSERVExit();
        w->E_QTSERV->setText(QStringLiteral("2"));
        w->Button1Click();
        produto(*w, QStringLiteral("101"), QStringLiteral("1"));
        for (const auto &c : casos) {
            w->TIPO_ORCM->setCurrentIndex(tagDoTipo(c.tipo));
            QApplication::processEvents();
            EXPECT_EQ(w->Panel_produtos->isVisible(), c.prod) << c.foto;
            EXPECT_EQ(w->Panel_servicos->isVisible(), c.serv) << c.foto;
            EXPECT_LE(w->frameGeometry().height(), 768) << c.foto;
            EXPECT_LE(w->frameGeometry().width(), 1366) << c.foto;
            grab(*w, QString::fromLatin1(c.foto));
        }
        w->BTN_CONCLUIRClick();
        EXPECT_EQ(msgs.last(), kMsgGravado);
        w->close();
    }
    // after a restart the last type used is proposed again
    auto w = j.janela();
    EXPECT_FALSE(w->Panel_produtos->isVisible());
    EXPECT_TRUE(w->Panel_servicos->isVisible());
    w->btn_novoClick();
    EXPECT_EQ(w->TIPO_ORCM->currentText(), kTipoServicos);
    w->btn_cancelarClick();
    w->close();
}

TEST(TForm_orca, ConversaoNaVendaBalcaoReal)
{
    Janela j;
    j.estado.cfg.CfgEstZero = 1;   // the counter sale may sell the product without stock
    qv::ScriptedMessages msgs(true);
    auto w = j.janela();
    // only service lines: refused
    w->btn_novoClick();
    w->TIPO_ORCM->setCurrentIndex(2);
    w->E_CODSERV->setText(QStringLiteral("8"));
    w->E_CODSERVExit();
    w->E_QTSERV->setText(QStringLiteral("1"));
    w->Button1Click();
    w->Button6Click();
    EXPECT_EQ(msgs.last(), kMsgSemProdutos);
    EXPECT_TRUE(j.conversoes.empty());
    w->btn_cancelarClick();

    // products and services: the counter sale gets each product line once, with the discount
    w->btn_novoClick();
    w->TIPO_ORCM->setCurrentIndex(1);
    produto(*w, QStringLiteral("101"), QStringLiteral("2"));
    produto(*w, QStringLiteral("103"), QStringLiteral("1"));
    w->E_CODSERV->setText(QStringLiteral("7"));
    w->E_CODSERVExit();
    w->E_QTSERV->setText(QStringLiteral("1"));
    w->Button1Click();
    w->IDDESC_PROD->setText(QStringLiteral("10"));
    emit w->IDDESC_PROD->textEdited(QStringLiteral("10"));
    w->BTN_CONCLUIRClick();
    const QStringList antes = j.l.tudo();

    QStringList vendidas;
    QString subtotal, desconto, total;
    GanchosOrcamento g = j.ganchos();
    TForm_orca conv(j.l.t.dm, j.estado, [&] {
        g.converter = [&](const std::vector<LinhaProduto> &l, const QString &d) {
            EXPECT_EQ(j.estado.ConverterOrcamento, 1);
            qv::sales::counter::GanchosBalcao gb;
            gb.fechamento = [](qv::sales::counter::TForm_vendaR &) { return false; };
            gb.orcamento = fonteDoOrcamento(l, d);
            qv::sales::counter::TForm_vendaR venda(j.l.t.dm, j.estado, std::move(gb));
            venda.show();
            QApplication::setActiveWindow(&venda);
            QApplication::processEvents();
            for (const auto &x : venda.rascunho().linhas())
                vendidas << QStringLiteral("%1|%2|%3").arg(x.CODPROD_VD).arg(x.QT_VD.toString(0), x.VLR_VD.toString(2));
            subtotal = venda.C_SUBTOTAL->text();
            desconto = venda.C_DESCONTO->text();
            total = venda.C_TOTAL->text();
            venda.PERM_EXC_VEDIT = 1;
            venda.close();
        };
        return g;
    }());
    conv.show();
    ASSERT_TRUE(conv.mostrarOrcamento(w->orcamento().numero));
    conv.Button6Click();
    EXPECT_EQ(vendidas, (QStringList{QStringLiteral("101|2|22.00"), QStringLiteral("103|1|8.00")}));
    EXPECT_EQ(subtotal, QStringLiteral("52,00"));
    EXPECT_EQ(desconto, QStringLiteral("5,20"));
    EXPECT_EQ(total, QStringLiteral("46,80"));
    EXPECT_EQ(j.estado.ConverterOrcamento, 0);
    EXPECT_EQ(j.l.tudo(), antes);            // the quote stays as it was
    conv.close();

    // the program's own way: the counter sale registered by the sales subsystem, shown modally
    qv::sales::counter::registrarJanelasBalcao(qv::mainwindow::RegistroJanelas::global());
    GanchosOrcamento padrao = j.ganchos();
    padrao.converter = nullptr;
    TForm_orca programa(j.l.t.dm, j.estado, std::move(padrao));
    programa.show();
    ASSERT_TRUE(programa.mostrarOrcamento(w->orcamento().numero));
    QStringList modal;
    QTimer::singleShot(0, [&] {
        auto *venda = qobject_cast<qv::sales::counter::TForm_vendaR *>(QApplication::activeModalWidget());
        if (!venda)
            return;
        QApplication::processEvents();
        for (const auto &x : venda->rascunho().linhas())
            modal << QString::number(x.CODPROD_VD);
        modal << venda->C_TOTAL->text();
        venda->PERM_EXC_VEDIT = 1;
        venda->close();
    });
    programa.Button6Click();
    qv::mainwindow::RegistroJanelas::global().remover(QStringLiteral("TForm_vendaR"));
    EXPECT_EQ(modal, (QStringList{QStringLiteral("101"), QStringLiteral("103"), QStringLiteral("46,80")}));
    programa.close();
    w->close();
}

TEST(TForm_orca, ExclusaoLinhasEmailECatalogoDeServicos)
{
    Janela j;
    j.estado.cfg.CfgMon = 1;
    bool sim = true;
    qv::ScriptedMessages msgs([&](const qv::MessageRecord &r) {
        return (!r.question || sim) ? qv::MsgAnswer::Yes : qv::MsgAnswer::No;
    });
    // the service catalogue reached through the registry hands back the picked code
    qv::mainwindow::RegistroJanelas::global().registrar(QStringLiteral("TForm_Servico"), [](qv::mainwindow::ContextoJanela &c) {
        EXPECT_EQ(c.comando, QStringLiteral("Image5Click"));
        c.extras.value(QStringLiteral("aoEscolher")).value<qv::mainwindow::EscolhaFuncionario>()(8, QStringLiteral("FRETE"));
    });
    auto w = j.janela();
    w->btn_novoClick();
    w->TIPO_ORCM->setCurrentIndex(1);
    QTest::keyClick(w->E_CODSERV, Qt::Key_F7);
    qv::mainwindow::RegistroJanelas::global().remover(QStringLiteral("TForm_Servico"));
    EXPECT_EQ(w->E_CODSERV->text(), QStringLiteral("8"));
    EXPECT_EQ(w->Edit_servico->text(), QStringLiteral("FRETE"));
    w->E_QTSERV->setText(QStringLiteral("2"));
    w->Button1Click();
    w->E_CODSERV->setText(QStringLiteral("7"));
    w->E_QTSERV->setText(QStringLiteral("0"));
    w->Button1Click();
    EXPECT_EQ(msgs.last(), kMsgQuantServico);
    w->E_QTSERV->setText(QStringLiteral("1"));
    w->E_PRSERV->setText(QStringLiteral("45,50"));
    w->Button1Click();
    produto(*w, QStringLiteral("101"), QStringLiteral("1"));
    produto(*w, QStringLiteral("103"), QStringLiteral("1"));
    w->Nome_cliente->setText(QStringLiteral("ANA"));
    w->E_MAIL->setText(QStringLiteral("ana@exemplo.com.br"));
    w->BTN_CONCLUIRClick();
    const int numero = w->orcamento().numero;
    EXPECT_EQ(j.l.rows(QStringLiteral("SELECT COUNT(*) FROM ORCA_SERV")), QStringList{QStringLiteral("2")});

    // a service line removed from the stored quote: row and totals at once
    w->DBGrid3->setCurrentCell(0, 0);
    w->ExcluirServio1Click();
    EXPECT_EQ(msgs.last(), QStringLiteral("Serviço Excluído com Sucesso!"));
    EXPECT_EQ(j.l.rows(QStringLiteral("SELECT COD_SERV FROM ORCA_SERV")), QStringList{QStringLiteral("7")});
    EXPECT_EQ(j.l.rows(QStringLiteral("SELECT TOTAL_G_SERV_ORCM FROM ORCA_M")), QStringList{QStringLiteral("45.5")});
    // a product line removed: "No" keeps it
    sim = false;
    w->DBGrid1->setCurrentCell(1, 0);
    w->Excluir1Click();
    EXPECT_EQ(j.l.rows(QStringLiteral("SELECT COUNT(*) FROM ORCA")), QStringList{QStringLiteral("2")});
    sim = true;
    w->Excluir1Click();
    EXPECT_EQ(j.l.rows(QStringLiteral("SELECT CODPROD_ORC FROM ORCA")), QStringList{QStringLiteral("101")});
    EXPECT_EQ(w->CUR_TOTALGERAL->text(), QStringLiteral("67,50"));

    // the e-mail panel hands the quote to the program's sender
    struct Substituto : qv::mainwindow::EnvioEmail
    {
        QStringList assuntos;
        qv::mainwindow::ResultadoEmail enviar(qv::datamodule::TDM &, const qv::mainwindow::PedidoEmail &p, QWidget *) override
        {
            assuntos << p.assunto + QLatin1Char('|') + p.destinatario;
            return qv::mainwindow::ResultadoEmail::Enviado;
        }
    };
    auto sub = std::make_shared<Substituto>();
    qv::mainwindow::definirEnvioEmail(sub);
    j.l.con().exec(QStringLiteral("INSERT INTO REG_EMAIL (SMTP_ID, NOME_EMAIL) VALUES ('127.0.0.1', 'loja@exemplo.com.br')"));
    w->Btn_emailClick();
    EXPECT_TRUE(w->Panel_email->isVisible());
    w->Edit3->setText(QStringLiteral("JOSÉ"));
    w->Edit4->setText(QStringLiteral("VENDEDOR"));
    w->Button4Click();
    EXPECT_FALSE(w->Panel_email->isVisible());
    EXPECT_EQ(sub->assuntos, QStringList{QStringLiteral("Orçamento da LOJA TESTE|ana@exemplo.com.br")});
    qv::mainwindow::definirEnvioEmail(nullptr);

    // deletion: "No" keeps it, "Yes" takes the quote and its lines and logs it
    sim = false;
    w->BTN_EXCLUIRClick();
    EXPECT_EQ(msgs.last(), QStringLiteral("Tentativa cancelada!"));
    EXPECT_FALSE(j.l.tudo().isEmpty());
    sim = true;
    w->BTN_EXCLUIRClick();
    EXPECT_TRUE(j.l.tudo().isEmpty());
    EXPECT_TRUE(j.l.rows(QStringLiteral("SELECT RASTREIO_MON FROM MONIT")).join(QLatin1Char('\n'))
                    .contains(QStringLiteral("EFETUARAM A EXCLUSÃO DE UM ORÇAMENTO DE Nº: ") + QString::number(numero)));
    EXPECT_FALSE(w->emEdicao());
    w->close();
}

TEST(TForm_orca, EnterPercorreOCabecalhoEOsBlocos)
{
    Janela j;
    qv::ScriptedMessages msgs(true);
    TForm_orca w(j.l.t.dm, j.estado, j.ganchos());
    w.show();
    QApplication::setActiveWindow(&w);
    w.btn_novoClick();
    w.TIPO_ORCM->setCurrentIndex(1);
    auto enter = [&](QWidget *de) {
        de->setFocus();
        QTest::keyClick(de, Qt::Key_Return);
        return w.focusWidget();
    };
    EXPECT_EQ(enter(w.TIPO_ORCM), w.DBEdit1);
    w.DBEdit1->setText(QStringLiteral("1"));
    EXPECT_EQ(enter(w.DBEdit1), w.PZ_ENTREGA_ORCM);       // a registered customer: straight on
    w.DBEdit1->setText(QStringLiteral("0"));
    EXPECT_EQ(enter(w.DBEdit1), w.Nome_cliente);          // walk-in: the name is typed
    EXPECT_EQ(enter(w.Nome_cliente), w.E_MAIL);
    w.E_MAIL->setText(QStringLiteral("sem-arroba"));
    EXPECT_EQ(enter(w.E_MAIL), w.E_MAIL);
    EXPECT_EQ(msgs.last(), kMsgEmailInvalido);
    w.E_MAIL->setText(QStringLiteral("a@b.com"));
    EXPECT_EQ(enter(w.E_MAIL), w.PZ_ENTREGA_ORCM);
    EXPECT_EQ(enter(w.PZ_ENTREGA_ORCM), w.VALIDA_ORCM);
    EXPECT_EQ(enter(w.VALIDA_ORCM), w.E_CODSERV);         // the service panel is shown
    w.E_CODSERV->setText(QStringLiteral("7"));
    EXPECT_EQ(enter(w.E_CODSERV), w.E_QTSERV);
    EXPECT_EQ(enter(w.E_QTSERV), w.E_PRSERV);
    w.E_CODPROD->setText(QStringLiteral("101"));
    EXPECT_EQ(enter(w.E_CODPROD), w.E_QUANT);
    EXPECT_EQ(enter(w.E_QUANT), w.C_PRECO);
    EXPECT_EQ(enter(w.IDDESC_PROD), w.c_vlrdesconto);
    EXPECT_EQ(enter(w.c_vlrdesconto), w.BTN_CONCLUIR);
    w.E_CODPROD->setFocus();
    QTest::keyClick(w.E_CODPROD, Qt::Key_Escape);
    EXPECT_EQ(w.focusWidget(), w.IDDESC_PROD);
    w.TIPO_ORCM->setCurrentIndex(0);
    EXPECT_EQ(enter(w.VALIDA_ORCM), w.E_CODPROD);         // products only
    w.btn_cancelarClick();
    w.close();
}

QString textoPdf(const qv::report::Document &doc, QTemporaryDir &dir)
{
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    QString erro;
    EXPECT_TRUE(qv::report::exportPdf(doc, pdf, &erro)) << erro.toStdString();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(TForm_orca, ImpressosEmPdfNosTresLeiautes)
{
    Janela j;
    QTemporaryDir dir;
    qv::company::EmpresaPrincipal e;
    e.EmpNomeFantasia = QStringLiteral("LOJA TESTE");
    e.EmpRazao = QStringLiteral("LOJA TESTE LTDA");
    e.EmpCnpj = QStringLiteral("12.345.678/0001-90");
    Orcamento o = Orcamento::novo(kTipoProdServ, QDate(2026, 12, 18));
    o.numero = 7;
    o.nomecli = QStringLiteral("MARIA DA SILVA");
    o.incluirProduto(*buscarProduto(j.l.con(), QStringLiteral("101")), Decimal(2), Decimal(22), {});
    o.incluirServico(*buscarServico(j.l.con(), QStringLiteral("7")), 1, *Decimal::parse(QStringLiteral("45.5")));

    const qv::report::Document docProdutos = QRP_ORCA_PRODA4(o, e)->render();
    EXPECT_TRUE(docProdutos.pages.at(0).texts().contains(QStringLiteral("O R Ç A M E N T O")));
    const QString p = textoPdf(docProdutos, dir);
    for (const char *t : {"LOJA TESTE", "(LOJA TESTE LTDA)", "ARROZ 5KG", "44,00", "SUB-TOTAL...:",
                          "R$ 44,00", "ORÇAMENTO PARA..:", "MARIA DA SILVA", "Orçamento Válido até:", "Não Definido",
                          "Responsável pelo Orçamento", "18/12/2026"})
        EXPECT_TRUE(p.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(p.contains(QStringLiteral("INSTALAÇÃO")));
    const QString s = textoPdf(QRP_ORCA_PRODA4S(o, e)->render(), dir);
    for (const char *t : {"DESCRIÇÃO DO SERVIÇO", "INSTALAÇÃO", "R$ 45,50", "ORÇAMENTO PARA...:", "Não Definido"})
        EXPECT_TRUE(s.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(s.contains(QStringLiteral("ARROZ")));
    const QString c = textoPdf(documentoComposto(o, e), dir);
    for (const char *t : {"PRODUTOS:", "ARROZ 5KG", "SERVIÇOS:", "INSTALAÇÃO", "TOTAL GERAL ( Produtos + Serviços )...:",
                          "R$ 89,50"})
        EXPECT_TRUE(c.contains(QString::fromUtf8(t))) << t;
    EXPECT_LT(c.indexOf(QStringLiteral("ARROZ")), c.indexOf(QStringLiteral("INSTALAÇÃO")));
    EXPECT_EQ(layoutDoTipo(QString()), LayoutOrcamento::Servicos);

    // the composite asks first through the window
    auto w = j.janela();
    w->btn_novoClick();
    w->TIPO_ORCM->setCurrentIndex(1);
    produto(*w, QStringLiteral("101"), QStringLiteral("1"));
    {
        qv::ScriptedMessages nao(false);
        w->Button3Click();
        EXPECT_EQ(nao.texts(), (QStringList{kPerguntaComposto, kMsgImpressaoCancelada}));
        EXPECT_TRUE(j.previas.empty());
    }
    qv::ScriptedMessages sim(true);
    w->Button3Click();
    ASSERT_EQ(j.previas.size(), 1u);
    EXPECT_TRUE(j.previas[0].join(QLatin1Char(' ')).contains(QStringLiteral("SERVIÇOS:")));
    w->btn_cancelarClick();
    w->close();
}

} // namespace

// A code left by Tab or by the mouse is looked up as Enter looks it up: the customer's name,
// the product's description and price, the service's description and price.
TEST(TForm_orca, CodesLeftByTabOrTheMouseAreLookedUp)
{
    Janela j;
    qv::ScriptedMessages msgs(true);
    auto w = j.janela();
    QApplication::setActiveWindow(w.get());
    w->btn_novoClick();
    w->TIPO_ORCM->setCurrentIndex(tagDoTipo(kTipoProdServ));
    QApplication::processEvents();
    auto sair = [](QLineEdit *campo, const QString &texto, bool mouse, QWidget *destino) {
        campo->setFocus();
        campo->selectAll();
        QTest::keyClicks(campo, texto);
        if (mouse)
            QTest::mouseClick(destino, Qt::LeftButton);
        else
            QTest::keyClick(campo, Qt::Key_Tab);
        QApplication::processEvents();
    };
    sair(w->DBEdit1, QStringLiteral("1"), false, nullptr);
    EXPECT_EQ(w->Nome_cliente->text(), QStringLiteral("MARIA DA SILVA"));
    sair(w->E_CODPROD, QStringLiteral("101"), true, w->E_QUANT);
    EXPECT_EQ(w->Edit2->text(), QStringLiteral("ARROZ 5KG"));
    EXPECT_EQ(w->C_PRECO->text(), QStringLiteral("22,00"));
    // a price typed after the look-up stays when the code is left again unchanged
    w->C_PRECO->setText(QStringLiteral("19,90"));
    w->E_CODPROD->setFocus();
    QTest::keyClick(w->E_CODPROD, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(w->C_PRECO->text(), QStringLiteral("19,90"));
    sair(w->E_CODSERV, QStringLiteral("7"), false, nullptr);
    EXPECT_EQ(w->Edit_servico->text(), QStringLiteral("INSTALAÇÃO"));
    EXPECT_EQ(w->E_PRSERV->text(), QStringLiteral("45,50"));
}

// "NOVO" and the panels of each type change the window's size; all of it stays on the screen.
TEST(TForm_orca, TheWindowStaysOnTheScreen)
{
    Janela j;
    qv::ScriptedMessages msgs(true);
    auto w = j.janela();
    const QRect tela = w->screen()->availableGeometry();
    w->move(tela.right() - w->frameGeometry().width() / 2, tela.top());
    w->btn_novoClick();
    for (const QString &tipo : {kTipoProdServ, kTipoServicos, kTipoProdutos}) {
        SCOPED_TRACE(tipo.toStdString());
        w->TIPO_ORCM->setCurrentIndex(tagDoTipo(tipo));
        w->MostrarCampos();
        QApplication::processEvents();
        // (the test screen may be narrower than the window: then it starts at the screen's left)
        const QRect f = w->frameGeometry();
        EXPECT_GE(f.left(), tela.left());
        EXPECT_GE(f.top(), tela.top());
        EXPECT_TRUE(f.right() <= tela.right() || f.left() == tela.left()) << f.x() << " " << f.width();
    }
}
