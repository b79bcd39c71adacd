// The receivables window's printouts, totals and hand-offs offscreen, on a real database:
// "IMPRIMIR" of both pages through the print dialog to the printer (pages read back), F3
// and F9 on the lists, the average delay, every popup item of both lists reaching its
// window (or the "not available" message), the settlement's pre-fill reaching the real
// settlement window, the receipt's number, the comment's reload and the collection notices
// handed to the mass e-mail window with the template of the data home.
#include "qv/datamodule/testing.h"
#include "qv/db/tablemodel.h"
#include "qv/report/esperados.h"
#include "qv/finance/receivables/collectionnotice.h"
#include "qv/finance/receivables/tform_receber.h"
#include "qv/finance/settlement/registro.h"
#include "qv/finance/settlement/tform_baixarec.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"
#include "qv/printing/printing.h"
#include "qv/printing/tform_impressao.h"
#include "qv/receipt/panel_recibo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv::finance::receivables;

namespace {

const QDate kHoje(2025, 6, 18);

struct Aberta
{
    QString janela, comando;
    QVariantMap extras;
};

struct Loja
{
    qv::datamodule::TestDataModule t;
    qv::db::Connection &c = t.dm.CONEX;
    std::vector<Aberta> abertas;
    std::vector<qv::receipt::Panel_recibo *> recibos;
    QStringList campo3;
    QStringList exportadas;   // caption and rows of each export
    std::unique_ptr<TForm_receber> w;

    explicit Loja(bool comJanelas = true)
    {
        c.exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI, E_MAIL_CLI, END_CLI, CIDADE_CLI, FONE3_CLI, "
                              "CPFCNPJ_CLI, DATANASC_CLI) VALUES (7, 'ANA LIMA', 'ana@lima.com.br', 'RUA A, 1', 'LINS', "
                              "'1499', '12345678909', '1980-02-03')"));
        c.exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI, E_MAIL_CLI) VALUES (8, 'BRUNO SEM EMAIL', '')"));
        c.exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI, E_MAIL_CLI) VALUES (9, 'CAIO', 'caio@x.com')"));
        // Ana: received 6 days late, overdue since 10/05, due yesterday, due today, the down payment later
        const char *linhas[] = {
            "(41, 7, 9, 'ENT', 'VENDA 9', 120, '2025-05-01', '2025-05-07', 112.35, 10, 2.35, 55)",
            "(42, 7, 9, '2', 'VENDA 9', 100, '2025-05-10', NULL, 0, 0, 0, 55)",
            "(43, 7, 9, '3', 'VENDA 9', 100, '2025-06-17', NULL, 0, 0, 0, 55)",
            "(44, 7, 9, '4', 'VENDA 9', 100, '2025-06-18', NULL, 0, 0, 0, 55)",
            "(45, 8, 10, '1', 'VENDA 10', 50, '2025-06-01', NULL, 0, 0, 0, NULL)",
            "(46, 9, 11, '1', 'VENDA 11', 70, '2025-06-02', NULL, 0, 0, 0, NULL)"};
        for (const char *l : linhas)
            c.exec(QStringLiteral("INSERT INTO RECEBER (LANC_REC, CODCLI_REC, CODVENDA_REC, N_PARC, DESCR_REC, VLR_REC, "
                                  "VENC_REC, DATAPAG_REC, TOTAL_REC, DESC_REC, JUROS_REC, CODPED_REC) VALUES ")
                   + QString::fromLatin1(l));
        ContextoReceber x;
        x.hoje = kHoje;
        x.hora = QTime(11, 30);
        x.permAltReceber = x.permMovgRc = 1;
        x.empresa = QStringLiteral("MERCADO BOM PREÇO");
        x.razao = QStringLiteral("BOM PREÇO LTDA");
        x.taxaJuros = 3;
        x.tipoJuros = 1;
        if (comJanelas)
            x.abrirJanela = [this](const QString &janela, const QString &comando, const QVariantMap &extras) {
                abertas.push_back({janela, comando, extras});
            };
        x.mostrarRecibo = [this](qv::receipt::TForm_recibo &r) { campo3 << r.panel()->CAMPO3->text(); };
        x.exportarExcel = [this](const qv::db::DatasetTableModel &m, const QString &legenda) {
            exportadas << legenda + QLatin1Char('/') + QString::number(m.rowCount());
        };
        w = std::make_unique<TForm_receber>(c, std::move(x));
    }
    void cliente(int cod, QRadioButton *filtro = nullptr)
    {
        w->mostrarPagina(0);
        if (filtro)
            filtro->setChecked(true);
        w->Edit1->setText(QString::number(cod));
        w->Edit1Exit();
    }
    void geral(QRadioButton *selecao)
    {
        w->mostrarPagina(1);
        w->RD_QUALQUER->setChecked(true);
        w->RD_QUALQUERClick();
        selecao->click();
    }
    // clicks row `linha` of a grid (its current row)
    static void clicar(QTableView *g, int linha)
    {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(linha, 0)).center());
    }
    static void acionar(QMenu *m, const QString &texto)
    {
        for (QAction *a : m->actions())
            if (a->text() == texto) {
                a->trigger();
                return;
            }
        ADD_FAILURE() << "no item " << texto.toStdString();
    }
};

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
        qv::printing::setPrinterList([] { return QStringList{QStringLiteral("RELATORIOS")}; });
    }
    ~Impressora()
    {
        qv::printing::setPrintHandler({});
        qv::printing::setPrinterList({});
    }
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

} // namespace

TEST(JanelaReceberImpressao, ImprimirNasDuasPaginasPeloDialogo)
{
    Loja l;
    std::vector<QString> titulos;
    // as the main window does: the print dialog of the program
    ContextoReceber x;
    l.w.reset();
    x.hoje = kHoje;
    x.permMovgRc = 1;
    x.empresa = QStringLiteral("MERCADO BOM PREÇO");
    x.razao = QStringLiteral("BOM PREÇO LTDA");
    x.abrirImpressao = [&titulos](std::unique_ptr<qv::report::Report> r, const QString &titulo) {
        titulos.push_back(titulo + QLatin1Char('/') + r->title());
        r->setPrinterName(QStringLiteral("RELATORIOS"));
        qv::printing::AbrirImpressao(std::move(r), titulo, QStringLiteral("MERCADO BOM PREÇO"));
    };
    l.w = std::make_unique<TForm_receber>(l.c, std::move(x));
    Impressora imp;
    qv::ScriptedMessages msgs(true);

    l.cliente(7, l.w->RadioButton1);   // "Todas recebidas"
    Impressora::imprimirDireto();
    l.w->BitBtn3->click();
    ASSERT_EQ(imp.documentos.size(), 1u);
    qv::report::testing::compararComEsperado(imp.documentos[0].pages.at(0).texts(), QStringLiteral(QV_ESPERADOS),
                                                  QStringLiteral("dialogo_recebidas.txt"));

    // page 1, "Toda Movimentação" of any period with the chart panel shown
    l.geral(l.w->RDB1);
    l.w->mostrarGrafico();
    l.w->BTN_CONSULTAGERALClick();
    Impressora::imprimirDireto();
    l.w->BitBtn2->click();
    ASSERT_EQ(imp.documentos.size(), 2u);
    const QStringList t = imp.documentos[1].pages.at(0).texts();
    qv::report::testing::compararComEsperado(t, QStringLiteral(QV_ESPERADOS), QStringLiteral("dialogo_geral.txt"));
    EXPECT_TRUE(t.contains(QStringLiteral("Qualquer período")));
    EXPECT_TRUE(t.contains(QStringLiteral("DETALHAMENTO")));
    EXPECT_TRUE(t.contains(l.w->LBL_AR_VALOR->text()));
    EXPECT_EQ(titulos, (std::vector<QString>{"Relatório do Contas a Receber/QRP_REBIDO",
                                             "Relatório do Contas a Receber/QRP_RECGERAL"}));

    // without a customer page 0 prints nothing
    l.w->Edit1->clear();
    l.w->BitBtn3Click();
    EXPECT_EQ(titulos.size(), 2u);
}

TEST(JanelaReceberImpressao, TotaisSelecionadosJurosEMedia)
{
    Loja l;
    auto &w = *l.w;
    qv::ScriptedMessages msgs(true);
    w.show();
    QApplication::setActiveWindow(&w);
    l.cliente(7, w.RadioButton4);   // "Toda Movimentação": 4 rows
    ASSERT_EQ(w.CDS_CONSLANC().recordCount(), 4);
    // F3 with nothing selected, then the first two rows
    w.DBGrid1->clearSelection();
    QTest::keyClick(w.DBGrid1, Qt::Key_F3);
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("******* Total referente a 0 duplicatas Selecionadas *******")));
    EXPECT_TRUE(msgs.last().endsWith(QStringLiteral("Campo RECEBIDO ==>R$ 0,00")));
    w.DBGrid1->selectionModel()->select(w.DBGrid1->model()->index(0, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.DBGrid1->selectionModel()->select(w.DBGrid1->model()->index(1, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(w.DBGrid1, Qt::Key_F3);
    EXPECT_EQ(msgs.last(), QStringLiteral("******* Total referente a 2 duplicatas Selecionadas *******\r\r"
                                          "Campo VALOR =====>R$ 220,00\rCampo JUROS =====>R$ 2,35\r"
                                          "Campo DESCONTO ==>R$ 10,00\rCampo RECEBIDO ==>R$ 112,35"));
    EXPECT_EQ(w.CDS_CONSLANC().recNo(), 2);   // the last row visited

    // F9: the row due today has no interest; the one due on 10/05 has
    Loja::clicar(w.DBGrid1, 3);
    QTest::keyClick(w.DBGrid1, Qt::Key_F9);
    EXPECT_EQ(msgs.last(), kMsgSemJuros);
    Loja::clicar(w.DBGrid1, 1);
    QTest::keyClick(w.DBGrid1, Qt::Key_F9);
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Parcela: 2 -> Vencida em:10/05/2025\r\r")));

    // the average only on "Todas recebidas": 6 days, and 6 / 3 for the last three
    Loja::acionar(w.PopupMenu1, QStringLiteral("Média de atraso dos Pagamentos"));
    EXPECT_EQ(msgs.last(), kMsgMediaSoRecebidas);
    w.RadioButton1->click();
    ASSERT_EQ(w.CDS_CONSLANC().recordCount(), 1);
    Loja::acionar(w.PopupMenu1, QStringLiteral("Média de atraso dos Pagamentos"));
    EXPECT_EQ(msgs.last(), QStringLiteral("****** MÉDIA DE ATRASOS NOS PAGAMENTOS ******\r\rAtraso Médio: 6 dias\r\r"
                                          "Últimos 3 Meses: 2 dias"));

    // page 1: F3 over the general list
    l.geral(w.RDB3);   // "Todas a Receber": 5 open rows
    w.DBGrid2->selectAll();
    QTest::keyClick(w.DBGrid2, Qt::Key_F3);
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("******* Total referente a 5 duplicatas Selecionadas *******")));
    EXPECT_TRUE(msgs.last().contains(QStringLiteral("Campo VALOR =====>R$ 420,00")));
}

TEST(JanelaReceberEntregas, ItensDosDoisMenus)
{
    Loja l;
    auto &w = *l.w;
    qv::ScriptedMessages msgs(true);
    l.cliente(7, w.RadioButton4);
    Loja::clicar(w.DBGrid1, 1);   // instalment 2, open
    const QStringList itens0{"Chamar para dá BAIXA...", "Inserir Comentário que houve sobre essa parcela",
                             "Emitir Carta ao Cliente", "Enviar aviso de Cobrança via e-mail", "Gerar Boleto(s)",
                             "Obter informações do Cadastro do Cliente", "Produtos comprados que gerou esta Parcela",
                             "Retirar a Baixa dessa parcela", "Excluir lançamento"};
    for (const QString &i : itens0)
        Loja::acionar(w.PopupMenu1, i);
    QStringList alvos;
    for (const Aberta &a : l.abertas)
        alvos << a.janela;
    EXPECT_EQ(alvos, (QStringList{"TForm_baixarec", "TForm_Extra_infor", "TForm_cartas", "TForm_email_massa",
                                  "TForm_boletos", "TForm_Extra_infor", "TForm_Extra_infor",
                                  "TForm_receber.RetirarBaixa", "TForm_receber.ExcluirLancamento"}));
    EXPECT_EQ(l.abertas[0].extras.value("LancSelecionado").toInt(), 42);
    EXPECT_EQ(l.abertas[0].extras.value("LBL_NOMECLI").toString(), QStringLiteral("ANA LIMA"));
    EXPECT_EQ(l.abertas[1].extras.value("NOME_CLI").toString(), QStringLiteral("ANA LIMA"));
    EXPECT_EQ(l.abertas[1].extras.value("aba").toString(), QStringLiteral("Lançamentos a Receber"));
    EXPECT_EQ(l.abertas[2].extras.value("COD_CLI").toString(), QStringLiteral("7"));
    EXPECT_EQ(l.abertas[4].extras.value("e_codpesq").toString(), QStringLiteral("7"));
    EXPECT_EQ(l.abertas[5].extras.value("linhas").toStringList(),
              (QStringList{"NOME: ANA LIMA", "ENDEREÇO: RUA A, 1", "BAIRRO: ", "CIDADE: LINS", "ESTADO: ",
                           "FONE 1:    FONE 2:    FONE 3: 1499", "CPF/CNPJ: 12345678909   RG/IE:    DATA NASC: 03/02/1980"}));
    EXPECT_EQ(l.abertas[6].extras.value("origem").toString(), QStringLiteral("Lancamentos"));
    EXPECT_EQ(l.abertas[6].extras.value("CODVENDA_REC").toInt(), 9);

    // page 1, on Bruno's row
    l.abertas.clear();
    l.geral(w.RDB3);
    ASSERT_TRUE(w.CDS_RECGERAL().locate(QStringLiteral("LANC_REC"), 45));
    const QStringList itens1{"Chamar para Baixa...", "Inserir Comentário que houve sobre essa parcela",
                             "Emitir Carta ao Cliente", "Enviar aviso de Cobrança via e-mail Para Todos",
                             "Obter informações do cadastro do cliente", "Produtos comprados que gerou esta Parcela",
                             "Retirar a Baixa dessa Parcela"};
    for (const QString &i : itens1)
        Loja::acionar(w.PopupMenu2, i);
    alvos.clear();
    for (const Aberta &a : l.abertas)
        alvos << a.janela;
    EXPECT_EQ(alvos, (QStringList{"TForm_baixarec", "TForm_Extra_infor", "TForm_cartas", "TForm_email_massa",
                                  "TForm_Extra_infor", "TForm_Extra_infor", "TForm_receber.RetirarBaixaGeral"}));
    // an open row of page 1 hands its own name and its value as the amount
    EXPECT_EQ(l.abertas[0].extras.value("LBL_NOMECLI").toString(), QStringLiteral("BRUNO SEM EMAIL"));
    EXPECT_EQ(l.abertas[0].extras.value("C_VLRTOTAL").value<qv::Decimal>(), qv::Decimal(50));
    EXPECT_EQ(l.abertas[1].extras.value("aba").toString(), QStringLiteral("Movimento geral"));
    EXPECT_EQ(l.abertas[2].extras.value("COD_CLI").toString(), QStringLiteral("8"));
    EXPECT_EQ(l.abertas[4].extras.value("linhas").toStringList().value(0), QStringLiteral("ENDEREÇO: "));
    EXPECT_EQ(l.abertas[5].extras.value("origem").toString(), QStringLiteral("Geral"));

    // the exports of both lists with their captions
    Loja::acionar(w.PopupMenu2, QStringLiteral("Exportar para o Excel"));
    l.cliente(7, w.RadioButton4);
    Loja::acionar(w.PopupMenu1, QStringLiteral("Exportar para o Excel"));
    EXPECT_EQ(l.exportadas, (QStringList{"Contas a Receber Geral - Quorvel/5", "Contas a Receber cliente:7 ANA LIMA/4"}));
    l.geral(w.RDB3);

    // "Ver se Existe outras em Atraso desse Cliente" with "Toda Movimentação" chosen on page 0
    w.RadioButton4->setChecked(true);
    ASSERT_TRUE(w.CDS_RECGERAL().locate(QStringLiteral("LANC_REC"), 43));
    Loja::acionar(w.PopupMenu2, QStringLiteral("Ver se Existe outras em Atraso desse Cliente"));
    EXPECT_EQ(w.PageControl1->currentIndex(), 0);
    EXPECT_EQ(w.Label2->text(), QStringLiteral("ANA LIMA"));
    EXPECT_EQ(w.CDS_CONSLANC().recordCount(), 4);

    // the boletos without a customer: refused, nothing opened
    l.abertas.clear();
    w.Edit1->clear();
    w.GerarBoletos1Click();
    EXPECT_EQ(msgs.last(), kMsgInformeClienteBoleto);
    EXPECT_TRUE(l.abertas.empty());

    // a customer no longer registered
    l.cliente(9);
    l.c.exec(QStringLiteral("DELETE FROM CLIENTES WHERE COD_CLI = 9"));
    w.ObterEndereoeTelefonedessecliente1Click();
    EXPECT_EQ(msgs.last(), kMsgClienteNaoLocalizado);
}

TEST(JanelaReceberEntregas, SemJanelasOModuloNaoDisponivel)
{
    Loja l(false);
    auto &w = *l.w;
    qv::ScriptedMessages msgs(true);
    l.cliente(7, w.RadioButton4);
    Loja::clicar(w.DBGrid1, 1);
    for (const char *i : {"Chamar para dá BAIXA...", "Emitir Carta ao Cliente", "Gerar Boleto(s)",
                          "Produtos comprados que gerou esta Parcela"}) {
        qv::Messages::clearShown();
        Loja::acionar(w.PopupMenu1, QString::fromUtf8(i));
        EXPECT_EQ(msgs.last(), QStringLiteral("Módulo ainda não disponível nesta versão.")) << i;
    }
}

TEST(JanelaReceberEntregas, BaixaRecusadaEPreenchimentoNaJanelaDeBaixa)
{
    Loja l(false);
    qv::ScriptedMessages msgs(true);
    // the real settlement window through the registry, as the program opens it
    qv::mainwindow::RegistroJanelas &r = qv::mainwindow::RegistroJanelas::global();
    qv::finance::settlement::registrarJanelasBaixa(r);
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado(sessao);
    ContextoReceber x;
    x.hoje = kHoje;
    x.permMovgRc = 1;
    x.abrirJanela = [&](const QString &janela, const QString &comando, const QVariantMap &extras) {
        qv::mainwindow::ContextoJanela c{janela, comando, l.t.dm, estado, nullptr, extras};
        r.abrir(c);
    };
    l.w = std::make_unique<TForm_receber>(l.c, std::move(x));
    TForm_receber &j = *l.w;
    l.cliente(7, j.RadioButton4);

    // a received row: double click refused with page 0's text, no window
    bool abriu = false;
    int lanc = 0;
    QString cliente, nome, total;
    const auto olhar = [&] {
        QTimer::singleShot(0, [&] {
            for (QWidget *t : QApplication::topLevelWidgets())
                if (auto *b = qobject_cast<qv::finance::settlement::TForm_baixarec *>(t); b && b->isVisible()) {
                    abriu = true;
                    lanc = b->LancSelecionado;
                    cliente = b->E_CODCLIENTE->text();
                    nome = b->LBL_NOMECLI->text();
                    total = b->C_VLRTOTAL->text();
                    b->reject();
                }
        });
    };
    olhar();
    QTest::mouseClick(j.DBGrid1->viewport(), Qt::LeftButton, {},
                      j.DBGrid1->visualRect(j.DBGrid1->model()->index(0, 0)).center());
    QTest::mouseDClick(j.DBGrid1->viewport(), Qt::LeftButton, {},
                       j.DBGrid1->visualRect(j.DBGrid1->model()->index(0, 0)).center());
    QApplication::processEvents();
    EXPECT_FALSE(abriu);
    EXPECT_EQ(msgs.last(), kMsgBaixaRecusadaCliente);

    // an open row: the settlement window opens on that instalment
    olhar();
    Loja::clicar(j.DBGrid1, 1);
    j.dbaixa1Click();
    EXPECT_TRUE(abriu);
    EXPECT_EQ(lanc, 42);
    EXPECT_EQ(cliente, QStringLiteral("7"));
    EXPECT_EQ(nome, QStringLiteral("ANA LIMA"));
    EXPECT_EQ(total, QStringLiteral("100,00"));

    // page 1: a received row refused with its own text
    l.c.exec(QStringLiteral("UPDATE RECEBER SET DATAPAG_REC = '2025-06-03', TOTAL_REC = 70 WHERE LANC_REC = 46"));
    l.geral(j.RDB2);
    ASSERT_EQ(j.CDS_RECGERAL().recordCount(), 1);
    abriu = false;
    j.ChamarparaBaixa1Click();
    EXPECT_FALSE(abriu);
    EXPECT_EQ(msgs.last(), kMsgBaixaRecusadaGeral);
}

TEST(JanelaReceberEntregas, ReciboEComentario)
{
    Loja l;
    auto &w = *l.w;
    qv::ScriptedMessages msgs(true);
    l.cliente(7, w.RadioButton4);
    Loja::clicar(w.DBGrid1, 0);   // "ENT", received
    w.EmitirRecibodePagamento1Click();
    Loja::clicar(w.DBGrid1, 3);   // "4"
    w.EmitirRecibodePagamento1Click();
    EXPECT_EQ(l.campo3, (QStringList{"ENT", "04"}));

    // "Gravar" of the comment panel: the list of the page is read again, on the same row
    Loja::clicar(w.DBGrid1, 2);
    Loja::acionar(w.PopupMenu1, QStringLiteral("Inserir Comentário que houve sobre essa parcela"));
    ASSERT_EQ(l.abertas.size(), 1u);
    QObject *alvo = l.abertas[0].extras.value(QStringLiteral("recarregar")).value<QObject *>();
    ASSERT_EQ(alvo, &w);
    l.c.exec(QStringLiteral("UPDATE RECEBER SET CM = 'LIGOU' WHERE LANC_REC = 43"));
    w.Edit1->setText(QStringLiteral("7"));
    w.CDS_CONSLANC().first();
    ASSERT_TRUE(QMetaObject::invokeMethod(alvo, "recarregarComentario", Q_ARG(qint64, 43)));
    EXPECT_EQ(w.CDS_CONSLANC().value(QStringLiteral("LANC_REC")).toInt(), 43);
    EXPECT_EQ(w.CDS_CONSLANC().value(QStringLiteral("CM")).toString(), QStringLiteral("LIGOU"));
}

TEST(JanelaReceberCobranca, AvisosAoMassaDeEmail)
{
    Loja l;
    auto &w = *l.w;
    qv::ScriptedMessages msgs(true);
    {
        QFile f(l.t.home.path() + QLatin1Char('/') + kArquivoAvisoCobranca);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<saudacao>\r\nPrezado cliente,\r\nParcelas em atraso:\r\n<parcelas>\r\nMERCADO BOM PRE\xc3\x87O\r\n");
    }
    l.cliente(7, w.RadioButton3);
    Loja::acionar(w.PopupMenu1, QStringLiteral("Enviar aviso de Cobrança via e-mail"));
    EXPECT_EQ(msgs.texts().value(msgs.texts().size() - 1), kMsgAvisoCliente);
    ASSERT_EQ(l.abertas.size(), 1u);
    EXPECT_EQ(l.abertas[0].janela, QStringLiteral("TForm_email_massa"));
    EXPECT_EQ(l.abertas[0].extras.value("enderecos").toStringList(), QStringList{"ana@lima.com.br"});
    EXPECT_EQ(l.abertas[0].extras.value("linhas").toStringList(),
              (QStringList{"Bom dia,", "Prezado cliente,", "Parcelas em atraso:",
                           "R$ 100,00 Venceu: 10/05/2025 ==> 39 Dias em Atraso",
                           "R$ 100,00 Venceu: 17/06/2025 ==> 1 Dias em Atraso", "MERCADO BOM PREÇO"}));

    // a customer without an address: refused, the focus back on the code
    l.abertas.clear();
    l.cliente(8);
    w.EnviaravisodeCobranaviaemail1Click();
    EXPECT_EQ(msgs.last(), kMsgSemEmail);
    EXPECT_TRUE(l.abertas.empty());

    // page 1: the row's customer only, and the same refusal for an empty address
    l.geral(w.RDB3);
    ASSERT_TRUE(w.CDS_RECGERAL().locate(QStringLiteral("LANC_REC"), 46));
    w.EnviaravisodeCobranaviaemail2Click();
    ASSERT_EQ(l.abertas.size(), 1u);
    EXPECT_EQ(l.abertas[0].extras.value("enderecos").toStringList(), QStringList{"caio@x.com"});
    EXPECT_EQ(l.abertas[0].extras.value("linhas").toStringList().value(3),
              QStringLiteral("R$ 70,00 Venceu: 02/06/2025 ==> 16 Dias em Atraso"));
    ASSERT_TRUE(w.CDS_RECGERAL().locate(QStringLiteral("LANC_REC"), 45));
    w.EnviaravisodeCobranaviaemail2Click();
    EXPECT_EQ(msgs.last(), kMsgSemEmail);
    EXPECT_EQ(l.abertas.size(), 1u);

    // to all: Ana once (two overdue rows), Caio; Bruno has no address; no amounts
    w.EnviaravisodeCobranaviaemail3Click();
    EXPECT_TRUE(msgs.texts().contains(kMsgAvisoTodos));
    ASSERT_EQ(l.abertas.size(), 2u);
    EXPECT_EQ(l.abertas[1].extras.value("enderecos").toStringList(), (QStringList{"ana@lima.com.br", "caio@x.com"}));
    EXPECT_EQ(l.abertas[1].extras.value("linhas").toStringList(),
              (QStringList{"Bom dia,", "Prezado cliente,", "", "", "MERCADO BOM PREÇO"}));

    // without the template: recipients all the same, an empty body
    QFile::remove(l.t.home.path() + QLatin1Char('/') + kArquivoAvisoCobranca);
    w.EnviaravisodeCobranaviaemail3Click();
    ASSERT_EQ(l.abertas.size(), 3u);
    EXPECT_EQ(l.abertas[2].extras.value("enderecos").toStringList().size(), 2);
    EXPECT_TRUE(l.abertas[2].extras.value("linhas").toStringList().isEmpty());
}
