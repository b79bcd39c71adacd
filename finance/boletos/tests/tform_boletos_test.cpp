// The boleto window offscreen, as an operator uses it: choose the account, search, mark,
// generate, print (and the second copy), write PDFs, withdraw and hand over to the
// settlement; opened by "Gerar Boleto(s)" through the window registry.
#include "lojajanela.h"
#include "qv/finance/boletos/tform_boletos.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"
#include "qv/printing/printing.h"
#include "qv/printing/tform_impressao.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace boletostest;

namespace {

// The pages sent to the printer by the next print dialog ("Imprimir direto").
struct Impressora
{
    std::vector<qv::report::Document> documentos;
    Impressora()
    {
        qv::printing::setPrintHandler([this](const qv::report::Document &d, const QString &, QString *) {
            documentos.push_back(d);
            return true;
        });
    }
    ~Impressora() { qv::printing::setPrintHandler({}); }
    static void imprimirDireto()
    {
        QTimer::singleShot(0, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<qv::printing::TForm_impressao *>(w); d && d->isVisible()) {
                    d->RB_Imprimir->setChecked(true);
                    d->Button2Click();
                }
        });
    }
};

void escolherConta(TForm_boletos &w, int indice)
{
    w.CMB_CONTABOLETO->setCurrentIndex(indice);
    w.CMB_CONTABOLETOSelect();
}

void pesquisarCliente(TForm_boletos &w, int cli)
{
    w.CMB_PESQSEMBOLETO->setCurrentIndex(1);
    w.Ativa_campopesquisa();
    w.e_codpesq->setText(QString::number(cli));
    w.Button1Click();
}

void pesquisarGeradosPeriodo(TForm_boletos &w)
{
    w.PageControl->setCurrentIndex(1);
    w.CMB_PESQGERADOS->setCurrentIndex(0);
    w.Ativa_campopesquisaGerados();
    w.DT_INICIO_G->setDate(QDate(2025, 1, 1));
    w.DT_FIM_G->setDate(QDate(2025, 12, 31));
    w.Button2Click();
}

// clicks the mark cell of a row
void clicarMarca(QTableView *g, int linha)
{
    const QRect r = g->visualRect(g->model()->index(linha, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
}

// A picture of the window in the build folder, to be looked at.
void grab(QWidget &w, const char *nome)
{
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    w.grab().save(QStringLiteral(QV_GRAB_DIR "/TForm_boletos_%1.png").arg(QString::fromLatin1(nome)));
}

struct Janela : ::testing::Test
{
    qv::ScriptedMessages mensagens{true};
    LojaJanela l;
    void SetUp() override
    {
        l.cliente(7, QStringLiteral("JOSÉ DA SILVA"));
        l.cliente(3, QStringLiteral("ANA"));
        l.parcela(1, 7, QStringLiteral("1"), QDate(2025, 3, 10), 100);
        l.parcela(2, 3, QStringLiteral("1"), QDate(2025, 3, 11), 200);
        l.parcela(3, 7, QStringLiteral("2"), QDate(2025, 4, 10), 100);
        l.parcela(4, 7, QStringLiteral("ENT"), QDate(2025, 2, 10), 50);
        l.conta({.autocod = 1, .prox = 30});
        l.conta({.autocod = 2, .banco = QStringLiteral("SANTANDER"), .carteira = QStringLiteral("101"), .ctrl = QStringLiteral("SIM"),
                 .codCedente = QStringLiteral("1234567")});
    }
    std::unique_ptr<TForm_boletos> abrir()
    {
        auto w = std::make_unique<TForm_boletos>(l.con(), l.empresa);
        w->hoje = l.hoje;
        w->show();
        return w;
    }
};

TEST(JanelaSemConta, AvisaECarregaAListaVazia)
{
    qv::ScriptedMessages mensagens;
    LojaJanela l;
    TForm_boletos w(l.con(), l.empresa);
    EXPECT_EQ(mensagens.texts(), QStringList{msg::SemConta});
    EXPECT_EQ(w.CMB_CONTABOLETO->count(), 0);
    w.btn_IniciarGerarBoletoClick();
    EXPECT_EQ(mensagens.last(), msg::EscolhaConta);
}

TEST_F(Janela, AbreSemContaEscolhidaNaPrimeiraAbaPorDatas)
{
    auto w = abrir();
    EXPECT_TRUE(mensagens.texts().isEmpty());
    EXPECT_EQ(w->windowTitle(), kCaptionBoletos);
    ASSERT_EQ(w->CMB_CONTABOLETO->count(), 2);
    EXPECT_EQ(w->CMB_CONTABOLETO->itemText(0), QStringLiteral("1 ITAÚ-Carteira: 112"));
    EXPECT_EQ(w->CMB_CONTABOLETO->currentIndex(), -1);
    EXPECT_FALSE(w->contaEscolhida());
    EXPECT_EQ(w->PageControl->currentIndex(), 0);
    EXPECT_TRUE(w->PNL_DATAS->isVisible());
    EXPECT_FALSE(w->PNL_CODIGO->isVisible());
    EXPECT_FALSE(w->PNL_CODIGO_G->isVisibleTo(w.get()));
    EXPECT_TRUE(w->btn_IniciarGerarBoleto->isEnabled());
    EXPECT_TRUE(w->btn_imprimir->isEnabled());
    EXPECT_FALSE(w->btn_pdf->isEnabled());
    w->PageControl->setCurrentIndex(1);
    EXPECT_FALSE(w->btn_IniciarGerarBoleto->isEnabled());
    EXPECT_TRUE(w->btn_pdf->isEnabled());
    // the generated list needs the account; the customer search a code
    w->Button2Click();
    EXPECT_EQ(mensagens.last(), msg::ContaNaPesquisa);
    w->PageControl->setCurrentIndex(0);
    w->CMB_PESQSEMBOLETO->setCurrentIndex(1);
    w->Ativa_campopesquisa();
    w->Button1Click();
    EXPECT_EQ(mensagens.last(), msg::InformeCliente);
    EXPECT_TRUE(w->PNL_CODIGO->isVisible());
    // the account's values shown, changeable, never saved
    escolherConta(*w, 0);
    EXPECT_EQ(w->ED_AGENCIA->text(), QStringLiteral("0057"));
    EXPECT_EQ(w->ED_DIASPROTESTO->text(), QStringLiteral("5"));
    EXPECT_EQ(w->ED_JUROS->text(), QStringLiteral("3,00"));
    w->ED_JUROS->setText(QStringLiteral("6"));
    EXPECT_EQ(w->contaMostrada().juros, QStringLiteral("6"));
    escolherConta(*w, 0);
    EXPECT_EQ(w->ED_JUROS->text(), QStringLiteral("3,00"));
    grab(*w, "aba1");
    // the remittance and return tabs, to be looked at beside the lists
    w->PageControl->setCurrentIndex(2);
    grab(*w, "aba_remessa");
    w->PageControl->setCurrentIndex(3);
    grab(*w, "aba_retorno");
}

TEST_F(Janela, GeraImprimeSegundaViaEPdf)
{
    Impressora impressora;
    auto w = abrir();
    escolherConta(*w, 0);
    w->ED_JUROS->setText(QStringLiteral("6")); // for this work only: 6 % of 100,00 a month
    pesquisarCliente(*w, 7);
    ASSERT_EQ(w->listaSemBoleto().size(), 2u); // "ENT" not listed
    clicarMarca(w->GRID_SEMBOLETO, 0);
    clicarMarca(w->GRID_SEMBOLETO, 1);
    EXPECT_EQ(w->listaSemBoleto()[1].marca, 1);
    w->btn_IniciarGerarBoletoClick();
    EXPECT_EQ(mensagens.last(), msg::GeracaoConcluida + QStringLiteral("2\n\n") + msg::IniceImpressao);
    EXPECT_EQ(l.prox(1), 32);
    EXPECT_FALSE(w->btn_IniciarGerarBoleto->isEnabled());
    ASSERT_EQ(w->listaSemBoleto().size(), 2u); // the customer's rows, now with boleto
    EXPECT_EQ(w->listaSemBoleto()[0].nsNumContrl, QStringLiteral("30"));
    EXPECT_EQ(w->ED_JUROS->text(), QStringLiteral("3,00")); // the account reloaded
    ASSERT_EQ(w->componente().quantidadeTitulos(), 2);
    EXPECT_EQ(w->componente().titulos()[0].jurosDia, *qv::Decimal::parse(QStringLiteral("0,20")));

    // print from the first tab: the titles of the generation
    Impressora::imprimirDireto();
    w->btn_imprimirClick();
    ASSERT_EQ(impressora.documentos.size(), 1u);
    EXPECT_EQ(impressora.documentos[0].pageCount(), 2);
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT COUNT(*) FROM RECEBER WHERE BOLETOIMPR_REC = 'S'")), QStringList{"0"});

    // the second copy from the generated list, then a plain print
    pesquisarGeradosPeriodo(*w);
    ASSERT_EQ(w->listaGerados().size(), 2u);
    w->marcar(true, 0, 1);
    Impressora::imprimirDireto();
    w->ACT_SEGUNDAVIA->trigger();
    ASSERT_EQ(impressora.documentos.size(), 2u);
    EXPECT_TRUE(impressora.documentos[1].pages[0].texts().contains(msg::SegundaVia));
    EXPECT_TRUE(impressora.documentos[1].pages[0].texts().contains(QStringLiteral("00007-JOSÉ DA SILVA - CPF/CNPJ: 12345678909")));
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT LANC_REC FROM RECEBER WHERE BOLETOIMPR_REC = 'S'")), QStringList{"1"});
    EXPECT_EQ(w->listaGerados()[0].impresso, QStringLiteral("S")); // reloaded
    w->marcar(true, 0, 1);
    Impressora::imprimirDireto();
    w->btn_imprimirClick();
    ASSERT_EQ(impressora.documentos.size(), 3u);
    EXPECT_FALSE(impressora.documentos[2].pages[0].texts().contains(msg::SegundaVia));
    grab(*w, "aba2");
}

TEST_F(Janela, GeracaoQueFalhaNaoDeixaTitulosParaImprimir)
{
    auto w = abrir();
    escolherConta(*w, 0);
    pesquisarCliente(*w, 7);
    w->MarcaDesmarca_boletos(1);
    w->ED_DIASPROTESTO->clear();
    w->btn_IniciarGerarBoletoClick();
    const QStringList textos = mensagens.texts();
    ASSERT_GE(textos.size(), 2);
    EXPECT_EQ(textos[textos.size() - 2], msg::Falha + QStringLiteral("\"\" não é um número inteiro válido."));
    EXPECT_EQ(textos.last(), msg::GeracaoCancelada);
    EXPECT_EQ(l.prox(1), 30);
    w->btn_imprimirClick();
    EXPECT_EQ(mensagens.last(), msg::NenhumGerado);
    w->BTN_PDFTODOSClick();
    EXPECT_EQ(mensagens.last(), msg::NenhumParaPdf);
}

TEST_F(Janela, ContaDoControleDoBancoGeraMasNaoImprimeNemFazPdf)
{
    auto w = abrir();
    escolherConta(*w, 1);
    pesquisarCliente(*w, 3);
    w->MarcaDesmarca_boletos(1);
    w->btn_IniciarGerarBoletoClick();
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT NS_NUM_REC, NS_NUMCONTRL_REC FROM RECEBER WHERE LANC_REC = 2")),
              QStringList{QStringLiteral("000000000000|0")});
    w->btn_imprimirClick();
    EXPECT_EQ(mensagens.last(), msg::ControleDoBanco);
    w->PageControl->setCurrentIndex(1);
    w->btn_pdfClick();
    EXPECT_EQ(mensagens.last(), msg::ControleDoBanco);
    EXPECT_FALSE(w->PNL_PDF->isVisible());
}

TEST_F(Janela, PdfPorClienteEAgrupandoTodosNaPastaDeBoletos)
{
    l.parcela(5, 7, QStringLiteral("3"), QDate(2025, 3, 12), 100);
    auto w = abrir();
    escolherConta(*w, 0);
    w->DT_INICIO->setDate(QDate(2025, 3, 1));
    w->DT_FIM->setDate(QDate(2025, 3, 31));
    w->Button1Click();
    ASSERT_EQ(w->listaSemBoleto().size(), 3u); // customers 7, 3, 7
    w->MarcaDesmarca_boletos(1);
    w->btn_IniciarGerarBoletoClick();

    w->PageControl->setCurrentIndex(1);
    w->DT_INICIO_G->setDate(QDate(2025, 3, 1));
    w->DT_FIM_G->setDate(QDate(2025, 3, 31));
    w->Button2Click();
    ASSERT_EQ(w->listaGerados().size(), 3u);
    w->btn_pdfClick();
    EXPECT_TRUE(w->PNL_PDF->isVisible());
    grab(*w, "painel_pdf");
    w->BTN_PDFCLIENTEClick();
    EXPECT_EQ(mensagens.last(), msg::MarqueParaPdfCliente);
    w->MarcaDesmarca_boletos(1);
    w->BTN_PDFCLIENTEClick();
    EXPECT_EQ(mensagens.last(), msg::PdfConcluido);
    EXPECT_FALSE(w->PNL_PDF->isVisible());
    for (const ParcelaBoleto &p : w->listaGerados())
        EXPECT_EQ(p.marca, 0);
    const QDir pasta(pastaPdf());
    EXPECT_EQ(pasta.entryList(QDir::Files, QDir::Name), (QStringList{QStringLiteral("3-ANA.pdf"), QStringLiteral("7-JOSÉ DA SILVA.pdf")}));
    auto paginas = [&](const QString &f) {
        QProcess p;
        p.start(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), pasta.filePath(f)});
        p.waitForFinished(30000);
        return p.readAllStandardOutput().trimmed();
    };
    EXPECT_EQ(paginas(QStringLiteral("7-JOSÉ DA SILVA.pdf")), QByteArray("2"));
    EXPECT_EQ(paginas(QStringLiteral("3-ANA.pdf")), QByteArray("1"));

    // all in one file; the typed name made safe, inside the folder
    w->MarcaDesmarca_boletos(1);
    QString perguntado;
    w->perguntarTexto = [&](const QString &, const QString &pergunta, QString &resposta) {
        perguntado = pergunta;
        resposta = QStringLiteral("../../março/todos");
        return true;
    };
    w->BTN_PDFTODOSClick();
    EXPECT_EQ(perguntado, msg::PerguntaNomePdf);
    EXPECT_TRUE(pasta.exists(QStringLiteral("______março_todos341.pdf")));
    EXPECT_EQ(mensagens.last(), QStringLiteral("Os boletos estão disponível no arquivo[______março_todos341.pdf ] na Pasta ")
                                    + QDir::toNativeSeparators(pastaPdf()));
    EXPECT_EQ(paginas(QStringLiteral("______março_todos341.pdf")), QByteArray("3"));
    w->perguntarTexto = [](const QString &, const QString &, QString &resposta) {
        resposta = QStringLiteral("   ");
        return true;
    };
    w->BTN_PDFTODOSClick();
    EXPECT_EQ(mensagens.last(), msg::InformeNomePdf);
}

TEST_F(Janela, RetiradaEBaixaDaLinhaAtual)
{
    auto w = abrir();
    escolherConta(*w, 0);
    pesquisarCliente(*w, 7);
    w->MarcaDesmarca_boletos(1);
    w->btn_IniciarGerarBoletoClick();
    pesquisarGeradosPeriodo(*w);
    ASSERT_EQ(w->listaGerados().size(), 2u);

    QVariantMap entregue;
    w->abrirBaixa = [&](const QVariantMap &campos) { entregue = campos; };
    w->setLinhaAtualGerados(1);
    w->BaixarBoletoClick();
    EXPECT_EQ(entregue.value(QStringLiteral("LancSelecionado")).toInt(), 3);
    EXPECT_EQ(entregue.value(QStringLiteral("LBL_NOMECLI")).toString(), QStringLiteral("JOSÉ DA SILVA"));
    // received meanwhile by another workstation
    l.sql(QStringLiteral("UPDATE RECEBER SET TOTAL_REC = 100, DATAPAG_REC = '2025-03-05' WHERE LANC_REC = 1"));
    entregue.clear();
    w->setLinhaAtualGerados(0);
    w->BaixarBoletoClick();
    EXPECT_EQ(mensagens.last(), msg::JaBaixado);
    EXPECT_TRUE(entregue.isEmpty());

    // withdrawal: No cancels, Yes clears and reloads
    qv::Messages::setScript([](const qv::MessageRecord &) { return qv::MsgAnswer::No; });
    w->setLinhaAtualGerados(1);
    w->RetirarBoletoClick();
    EXPECT_EQ(mensagens.last(), msg::ProcessoCancelado);
    qv::Messages::setScript([](const qv::MessageRecord &) { return qv::MsgAnswer::Yes; });
    w->setLinhaAtualGerados(1);
    w->RetirarBoletoClick();
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT BOLETO_REC, NS_NUMCONTRL_REC, NUM_CONTABOLETO_REC FROM RECEBER WHERE LANC_REC = 3")),
              QStringList{QStringLiteral("|31|1")});
    EXPECT_TRUE(w->listaGerados().empty()); // the other one was received
}

TEST_F(Janela, F1AbreAAjudaEFalhaDoBancoMostraAMensagemSemPerderODigitado)
{
    auto w = abrir();
    int ajuda = 0;
    w->abrirAjuda = [&] { ++ajuda; };
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->DT_INICIO->setFocus();
    QTest::keyClick(w->DT_INICIO, Qt::Key_F1);
    EXPECT_EQ(ajuda, 1);

    escolherConta(*w, 0);
    w->CMB_PESQSEMBOLETO->setCurrentIndex(1);
    w->Ativa_campopesquisa();
    w->e_codpesq->setText(QStringLiteral("7"));
    w->ED_JUROS->setText(QStringLiteral("4,5"));
    l.con().close(); // the server went away
    qv::Messages::clearShown();
    w->Button1Click();
    ASSERT_EQ(mensagens.shown().size(), 1u);
    EXPECT_EQ(mensagens.shown().back().icon, qv::MsgIcon::Error);
    EXPECT_TRUE(mensagens.last().startsWith(QStringLiteral("Falha ao acessar o banco de dados")));
    w->MarcaDesmarca_boletos(1);
    w->RetirarBoletoClick(); // nothing current: nothing done
    w->CMB_CONTABOLETOSelect();
    EXPECT_EQ(mensagens.shown().back().icon, qv::MsgIcon::Error);
    EXPECT_EQ(w->e_codpesq->text(), QStringLiteral("7"));
    EXPECT_EQ(w->ED_JUROS->text(), QStringLiteral("4,5"));
}

TEST_F(Janela, GerarBoletosDoContasAReceberAbreNaListaDoCliente)
{
    qv::mainwindow::RegistroJanelas &r = qv::mainwindow::RegistroJanelas::global();
    registrarJanelasBoletos(r);
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado(sessao);
    estado.EmpRazao = QStringLiteral("COMÉRCIO SÃO JOÃO LTDA");
    std::vector<size_t> listados;
    bool abriuBaixa = false;
    QTimer::singleShot(0, [&] {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *w = qobject_cast<TForm_boletos *>(t); w && w->isVisible()) {
                listados.push_back(w->listaSemBoleto().size());
                EXPECT_TRUE(w->PNL_CODIGO->isVisible());
                EXPECT_EQ(w->e_codpesq->text(), QStringLiteral("7"));
                // the settlement window is not in this build: the registry says so
                escolherConta(*w, 0);
                w->MarcaDesmarca_boletos(1);
                w->btn_IniciarGerarBoletoClick();
                pesquisarGeradosPeriodo(*w);
                w->setLinhaAtualGerados(0);
                w->BaixarBoletoClick();
                abriuBaixa = mensagens.last() == qv::mainwindow::kModuloIndisponivel;
                w->reject();
            }
    });
    qv::mainwindow::ContextoJanela c{QStringLiteral("TForm_boletos"), QStringLiteral("GerarBoletos1Click"), l.t.dm, estado,
                                     nullptr, {{QStringLiteral("e_codpesq"), 7}}};
    EXPECT_TRUE(r.abrir(c));
    EXPECT_EQ(listados, std::vector<size_t>{2});
    EXPECT_TRUE(abriuBaixa);
}

} // namespace
