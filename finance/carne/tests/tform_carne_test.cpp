// TForm_carne offscreen: the five commands open their use with its caption and size (levels
// 3 and 4 refused where the menu says), and what an operator does in turn on the carnês,
// the notes and the commission panel, with the printed reports read back.
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/carne/registro.h"
#include "qv/finance/carne/tform_carne.h"
#include "qv/mainwindow/comandos.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qv::finance::carne;

namespace {

struct Loja
{
    Loja() : estado(sessao)
    {
        sessao.NivelOperador = 1;
        qv::db::runInTransaction(t.dm.CONEX, [&](qv::db::Transaction &tr) {
            qv::db::execute(tr, "INSERT INTO CLIENTES (COD_CLI, NOME_CLI, CPFCNPJ_CLI) VALUES (1, 'MARIA JOSÉ', '12345678909')");
            qv::db::execute(tr, "INSERT INTO CLIENTES (COD_CLI, NOME_CLI, CPFCNPJ_CLI) VALUES (4, 'JOÃO', '')");
            const auto parcela = [&](int cli, int ped, const QString &n, double vlr, const QDate &venc, double pago,
                                     const QDate &lanc) {
                qv::db::execute(tr,
                                "INSERT INTO RECEBER (CODCLI_REC, CODPED_REC, N_PARC, VLR_REC, VENC_REC, TOTAL_REC, "
                                "DATA_LANC_REC, MEIO_PAGTO_REC) VALUES (:C, :P, :N, :V, :D, :R, :L, 'CARNÊ')",
                                {{"C", cli}, {"P", ped}, {"N", n}, {"V", vlr}, {"D", venc}, {"R", pago}, {"L", lanc}});
            };
            const QDate lanc(2025, 1, 10);
            parcela(1, 100, "ENT", 50, lanc, 0, lanc);
            for (int i = 1; i <= 12; ++i)
                parcela(1, 100, QString::number(i), 100, lanc.addMonths(i), i == 2 || i == 7 || i == 11 ? 100 : 0, lanc);
            parcela(1, 101, "1", 30, QDate(2025, 3, 5), 0, lanc.addDays(20));
            parcela(1, 101, "2", 30, QDate(2025, 4, 5), 0, lanc.addDays(20));
            parcela(4, 400, "1", 70, QDate(2025, 2, 1), 0, lanc);
            qv::db::execute(tr, "INSERT INTO FUNCIONARIO (AUTCOD_VDD, NOME_VDD, CTRL_COMISSAO_VDD) VALUES (31, 'ANA-MARIA', 'SIM')");
            qv::db::execute(tr, "INSERT INTO VENDAS (AUTOCOD_VEN, N_PED_VEN, MODO_VEN) VALUES (1, 77, 'ATA')");
            qv::db::execute(tr, "INSERT INTO VENDAS_DET (COD_VD, CODVENDEDOR_VD, DATA_VD, TOTAL_VD, DESC_VD, COMISSAO_VD) "
                                "VALUES (1, 31, '2026-03-02', 200, 0, 10)");
            qv::db::execute(tr, "INSERT INTO CLASSE (AUTCOD_CLA, NOME_CLA) VALUES (801, 'BEBIDAS')");
            qv::db::execute(tr, "INSERT INTO FORNECEDOR (AUTCOD_FOR, NOME_FOR) VALUES (701, 'DISTRIBUIDORA SUL')");
        });
    }
    qv::datamodule::TestDataModule t;
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado;
};

// The window with its printing captured: every report handed over, rendered.
struct Janela
{
    Janela(Loja &l, UsoCarne uso) : w(l.t.dm.CONEX, nullptr, QDate(2025, 2, 14))
    {
        w.prepararUso(uso);
        w.empresa = {QStringLiteral("LOJA DO BAIRRO"), QStringLiteral("BAIRRO LTDA"), {}};
        w.impCarne = QStringLiteral("CARNES");
        w.abrirImpressao = [this](std::unique_ptr<qv::report::Report> r, const QString &titulo) {
            titulos << titulo;
            impressora = r->printerName();
            docs.push_back(r->render());
        };
        w.perguntarTexto = [this](const QString &titulo, const QString &, const QString &padrao) {
            perguntas << titulo;
            return resposta.isNull() ? padrao : resposta;
        };
        w.show();
    }
    // the instalment numbers of the last printed carnê or notes, in print order
    QStringList parcelas() const
    {
        QStringList l;
        if (docs.empty())
            return l;
        for (const auto &p : docs.back().pages) {
            const QStringList t = p.texts();
            for (int i = 0; i + 1 < t.size(); ++i)
                if (t[i] == QStringLiteral("DA PARCELA Nº___") || t[i] == QStringLiteral("PARCELA Nº")
                    || t[i] == QStringLiteral("Assinatura do Emitente"))   // a note's number follows its form
                    l << t[i + 1];
        }
        return l;
    }
    TForm_carne w;
    QStringList titulos, perguntas;
    QString impressora, resposta;
    std::vector<qv::report::Document> docs;
};

void grab(QWidget &w, const QString &nome)
{
#ifdef QV_GRAB_DIR
    QDir().mkpath(QV_GRAB_DIR);
    w.grab().save(QString(QV_GRAB_DIR) + "/" + nome + ".png");
#endif
}

void cabe(QWidget &w)
{
    const QSize s = w.frameGeometry().size();
    EXPECT_LE(s.width(), 1366);
    EXPECT_LE(s.height(), 768);
    EXPECT_GE(w.width(), w.minimumSizeHint().width());
    EXPECT_GE(w.height(), w.minimumSizeHint().height());
}

} // namespace

TEST(TForm_carne, CommandsOpenTheirUseAndRefuseLevelsThreeAndFour)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    qv::mainwindow::RegistroJanelas r;
    registrarJanelasCarne(r);
    struct Caso { const char *id; bool soNivel12; const char *titulo; const char *painel; int largura; };
    const Caso casos[] = {
        {"ImprimirCarns1Click", false, "QUORVEL - IMPRESSÃO DE CARNÊS", "Panel_carne", 594},
        {"ImprimirPromissrias1Click", false, "QUORVEL - Impressão de Promissórias", "Panel_carne", 594},
        {"Comissodevendas1Click", true, "QUORVEL - COMISSÃO DE VENDAS", "Panel_comissao", 502},
        {"Balanogeral1Click", true, "QUORVEL - RELATÓRIO PARA BALANÇO", "Panel_balanco", 475},
        {"abeladePreos1Click", true, "QUORVEL - TABELA DE PREÇOS", "Panel_tabelaprecos", 475},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.id);
        const auto *cmd = qv::mainwindow::comando(QString::fromLatin1(k.id));
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(cmd->janela, QStringLiteral("TForm_carne"));
        for (int nivel : {1, 2, 3, 4}) {
            l.sessao.NivelOperador = nivel;
            const auto recusa = qv::mainwindow::recusaDoComando(*cmd, l.estado, {});
            if (k.soNivel12 && nivel > 2)
                EXPECT_EQ(recusa, std::optional<QString>(qv::mainwindow::recusa::R));
            else
                EXPECT_FALSE(recusa);
        }
        QString titulo, painel;
        int largura = 0, itensLista = 0;
        QTimer::singleShot(0, [&] {
            auto *w = qobject_cast<TForm_carne *>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            titulo = w->windowTitle();
            largura = w->width();
            for (QWidget *p : {w->Panel_carne, w->Panel_comissao, w->Panel_balanco, w->Panel_tabelaprecos})
                if (p->isVisible())
                    painel = p->objectName();
            itensLista = w->ComboBox1->count() + w->ComboBox2->count() + w->CMB_FornTab->count();
            cabe(*w);
            grab(*w, QString::fromLatin1(k.id));
            w->close();
        });
        qv::mainwindow::ContextoJanela ctx{"TForm_carne", QString::fromLatin1(k.id), l.t.dm, l.estado, nullptr, {}};
        EXPECT_TRUE(r.abrir(ctx));
        EXPECT_EQ(titulo, QString::fromUtf8(k.titulo));
        EXPECT_EQ(painel, QString::fromLatin1(k.painel));
        EXPECT_EQ(largura, k.largura);
        if (QByteArray(k.id) == "Comissodevendas1Click")
            EXPECT_EQ(itensLista, 1 + 1 + 1);   // the seller; " Todos" of the other lists
        if (QByteArray(k.id) == "Balanogeral1Click")
            EXPECT_GE(itensLista, 2 + 1);       // " Todos" and the class names
    }
}

TEST(TForm_carne, CustomerSalesAndTheCarnesAnOperatorPrintsInTurn)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    Janela j(l, UsoCarne::Carnes);
    auto &w = j.w;

    // the search picture (F7): the picked code comes back through the callback and is looked up
    int pesquisas = 0;
    w.pesquisarCliente = [&](std::function<void(const QString &)> receber) {
        ++pesquisas;
        receber(QStringLiteral("4"));
    };
    w.Image_pesq->click();
    EXPECT_EQ(pesquisas, 1);
    EXPECT_EQ(w.COD_CLIENTE->text(), QStringLiteral("4"));
    EXPECT_EQ(w.LBL_NOMECLI->text(), QStringLiteral("JOÃO"));
    EXPECT_EQ(w.vendas().size(), 1u);

    // an unknown customer: the box, no sales
    w.COD_CLIENTE->setText("77");
    w.COD_CLIENTEExit();
    EXPECT_EQ(msgs.last(), QStringLiteral("Cliente não encontrado..."));
    EXPECT_TRUE(w.vendas().empty());

    // customer 1: the name, both sales, the most recent one current
    w.COD_CLIENTE->setText("1");
    w.COD_CLIENTEExit();
    EXPECT_EQ(w.LBL_NOMECLI->text(), QStringLiteral("MARIA JOSÉ"));
    EXPECT_EQ(w.cpfCnpj(), QStringLiteral("12345678909"));
    ASSERT_EQ(w.vendas().size(), 2u);
    EXPECT_EQ(w.DBGrid1->currentIndex().row(), 1);
    EXPECT_EQ(w.DBGrid1->model()->index(0, 1).data().toString(), QStringLiteral("00100"));
    EXPECT_EQ(w.DBGrid1->model()->index(0, 4).data().toString(), QStringLiteral("9"));

    w.BTN_IMPRIMECARNE->click();
    EXPECT_EQ(j.parcelas(), QStringList({"1", "2"}));
    EXPECT_EQ(j.titulos.last(), kTituloCarnes);
    EXPECT_EQ(j.impressora, QStringLiteral("CARNES"));

    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, 0));
    w.BTN_IMPRIMECARNE->click();
    EXPECT_EQ(j.parcelas(), QStringList({"1", "10", "12", "3", "4", "5", "6", "8", "9"}));
    ASSERT_EQ(j.docs.back().pages.size(), 2u);   // five coupons and four

    // one instalment, then all again; a wrong answer prints nothing; Cancel prints all
    j.resposta = "5";
    w.ParcelaUnicaCarne();
    EXPECT_EQ(j.perguntas.last(), QStringLiteral("IMPRESSÃO DE PARCELAS INDIVIDUAIS"));
    EXPECT_EQ(j.parcelas(), QStringList({"5"}));
    w.BTN_IMPRIMECARNE->click();
    EXPECT_EQ(j.parcelas().size(), 9);
    const size_t antes = j.docs.size();
    j.resposta = "5A";
    w.ParcelaUnicaCarne();
    EXPECT_EQ(msgs.last(), kParcelaInvalida);
    EXPECT_EQ(j.docs.size(), antes);
    j.resposta = QString();   // Cancel gives the default "0"
    w.ParcelaUnicaCarne();
    EXPECT_EQ(j.parcelas().size(), 9);

    // model 2 is A4 only
    w.CMB_MODELO->setCurrentIndex(1);
    w.CMB_MODELOChange();
    w.RadioButton2->click();
    EXPECT_EQ(msgs.last(), kModelo2SoA4);
    EXPECT_TRUE(w.RadioButton1->isChecked());
    w.BTN_IMPRIMECARNE->click();
    EXPECT_EQ(j.docs.back().pages.size(), 3u);   // four coupons a page

    // the group by codes 1 to 10
    w.CMB_MODELO->setCurrentIndex(0);
    w.PageControl1->setCurrentIndex(1);
    w.CMB_PESQUISA->setCurrentIndex(1);
    w.Edit_cod1->setText("1");
    w.Edit_cod2->setText("10");
    w.Button6->click();
    EXPECT_EQ(w.vendasDoGrupo().size(), 3u);
    w.BTN_IMPRIMECARNE->click();
    EXPECT_EQ(j.parcelas(), QStringList({"1", "1", "1", "10", "12", "2", "3", "4", "5", "6", "8", "9"}));
    // by due dates, typed
    w.CMB_PESQUISA->setCurrentIndex(0);
    w.DateEdit1->setText("01/02/2025");
    w.DateEdit2->setText("05/03/2025");
    w.Button7->click();
    w.BTN_IMPRIMECARNE->click();
    EXPECT_EQ(j.parcelas(), QStringList({"1", "1", "1"}));
    grab(w, "carnes");
}

TEST(TForm_carne, NotesPerInstalmentAndTheSingleNoteForATotal)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    Janela j(l, UsoCarne::Promissorias);
    auto &w = j.w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("QUORVEL - Impressão de Promissórias"));
    EXPECT_EQ(w.PageControl1->tabText(0), QStringLiteral("Gerar Promissórias"));
    EXPECT_FALSE(w.PageControl1->isTabVisible(1));
    EXPECT_FALSE(w.BTN_IMPRIMECARNE->isVisible());
    EXPECT_FALSE(w.CMB_MODELO->isVisible());
    EXPECT_FALSE(w.RadioButton2->isVisible());
    EXPECT_TRUE(w.BTN_PROMISSORIA->isVisible());

    w.COD_CLIENTE->setText("1");
    w.COD_CLIENTEExit();
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, 0));
    w.BTN_PROMISSORIA->click();
    EXPECT_EQ(j.titulos.last(), kTituloPromissorias);
    EXPECT_EQ(j.parcelas().size(), 9);
    j.resposta = "12";
    w.ParcelaUnicaPromissoria();
    EXPECT_EQ(j.perguntas.last(), QStringLiteral("IMPRESSÃO DE PROMISSÓRIAS INDIVIDUAIS"));
    EXPECT_EQ(j.parcelas(), QStringList({"12"}));

    // the single note: the sale's total proposed; value 0 and no due date refused, mode on
    w.PromissoriaDoTotal();
    EXPECT_TRUE(w.modoPromissoriaUnica());
    EXPECT_TRUE(w.Panel_promissoria->isVisible());
    EXPECT_EQ(w.EDT_TOTALPROMISSORIA->text(), QStringLiteral("900,00"));
    const size_t antes = j.docs.size();
    w.EDT_TOTALPROMISSORIA->setText("0,00");
    w.EDT_VENCPROMISSORIA->setText("05/03/2025");
    w.BTN_PROMISSORIA->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("Informe o Valor da Promissória do Total"));
    EXPECT_EQ(msgs.shown().back().icon, qv::MsgIcon::Warning);
    EXPECT_TRUE(w.modoPromissoriaUnica());
    w.EDT_TOTALPROMISSORIA->setText("1.234,56");
    w.EDT_VENCPROMISSORIA->clear();
    w.BTN_PROMISSORIA->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("Informe o Vencimento"));
    EXPECT_TRUE(w.modoPromissoriaUnica());
    EXPECT_EQ(j.docs.size(), antes);
    grab(w, "promissoria_total");
    w.EDT_VENCPROMISSORIA->setText("05/03/2025");
    w.BTN_PROMISSORIA->click();
    ASSERT_EQ(j.docs.size(), antes + 1);
    const QStringList t = j.docs.back().pages.at(0).texts();
    EXPECT_TRUE(t.contains(QStringLiteral("R$ 1.234,56")));
    EXPECT_TRUE(t.contains(QStringLiteral("MARIA JOSÉ")));
    EXPECT_TRUE(t.contains(QStringLiteral("12345678909")));
    EXPECT_TRUE(t.contains(vencExtenso(QStringLiteral("05/03/2025"))));
    EXPECT_TRUE(w.EDT_TOTALPROMISSORIA->text().isEmpty());
    EXPECT_TRUE(w.EDT_VENCPROMISSORIA->text().remove('/').trimmed().isEmpty());
    EXPECT_FALSE(w.modoPromissoriaUnica());
    EXPECT_FALSE(w.Panel_promissoria->isVisible());

    // "Cancelar" clears both fields and ends the mode
    w.PromissoriaDoTotal();
    w.EDT_VENCPROMISSORIA->setText("05/03/2025");
    w.BitBtn2->click();
    EXPECT_FALSE(w.modoPromissoriaUnica());
    EXPECT_TRUE(w.EDT_TOTALPROMISSORIA->text().isEmpty());
    w.BTN_PROMISSORIA->click();
    EXPECT_EQ(j.parcelas().size(), 9);   // per instalment again
}

TEST(TForm_carne, CommissionPanelChecksThenQueriesAndPrints)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    Janela j(l, UsoCarne::Comissao);
    auto &w = j.w;
    w.ComboBox1->addItems(vendedoresComissao(l.t.dm.CONEX));
    w.ComboBox1->setCurrentIndex(-1);
    w.BTN_CONSULTAR->click();
    EXPECT_EQ(msgs.last(), kInformeVendedor);
    w.ComboBox1->setCurrentIndex(0);
    w.EDT_DATA1->setText("01/03/2026");
    w.BTN_CONSULTAR->click();
    EXPECT_EQ(msgs.last(), kInformeDatas);
    w.EDT_DATA2->setText("31/03/2026");
    w.BTN_CONSULTAR->click();
    EXPECT_EQ(w.LBL_QTDVENDAS->text(), QStringLiteral("1"));
    EXPECT_EQ(w.LBL_TOTALCOMISSAO->text(), QStringLiteral("R$ 10,00"));
    EXPECT_EQ(w.DBGrid3->model()->index(0, 6).data().toString(), QStringLiteral("Atacado"));
    // Ctrl+Delete deletes nothing
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::sendEvent(w.DBGrid3, &del);
    EXPECT_EQ(w.DBGrid3->model()->rowCount(), 1);
    w.BTN_IMPCOMISSAO->click();
    EXPECT_EQ(j.titulos.last(), kTituloComissao);
    const QStringList t = j.docs.back().pages.at(0).texts();
    EXPECT_TRUE(t.contains(QStringLiteral("ANA-MARIA")));
    EXPECT_TRUE(t.contains(QStringLiteral("31")));
    // an empty period
    w.EDT_DATA1->setText("01/01/2020");
    w.EDT_DATA2->setText("31/01/2020");
    w.BTN_CONSULTAR->click();
    EXPECT_EQ(w.LBL_QTDVENDAS->text(), QStringLiteral("0"));
    EXPECT_EQ(w.LBL_TOTALCOMISSAO->text(), QStringLiteral("R$ 0,00"));
    grab(w, "comissao");
}

// The balance and the price table printed from their panels: what the operator chooses in
// the lists and boxes reaches the printed page, one print after the other.
TEST(TForm_carne, BalanceAndPriceTablePrintWhatThePanelsChoose)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    qv::db::runInTransaction(l.t.dm.CONEX, [&](qv::db::Transaction &tr) {
        qv::db::execute(tr, "INSERT INTO CLASSE (AUTCOD_CLA, NOME_CLA) VALUES (802, 'LIMPEZA')");
        qv::db::execute(tr, "INSERT INTO SUBCLASSE (AUTCOD_SUB, COD_SUBCLA, NOME_SUB) VALUES (601, 'S01', 'GERAL')");
        qv::db::execute(tr, "INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, CODCLASSE_PROD, CODFOR_PROD, CODSUBCLA_PROD, UND_PROD, "
                            "ESTOQ_PROD, PV_PRAZO_PROD, PV_VISTA_PROD, PV_PRAZOAT_PROD, PV_VISTAAT_PROD) "
                            "VALUES (5001, 'ÁGUA MINERAL', 801, 701, 'S01', 'UN', 10, 2.5, 2.5, 2, 2)");
        qv::db::execute(tr, "INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, CODCLASSE_PROD, CODFOR_PROD, CODSUBCLA_PROD, UND_PROD, "
                            "ESTOQ_PROD, PV_PRAZO_PROD, PV_VISTA_PROD, PV_PRAZOAT_PROD, PV_VISTAAT_PROD) "
                            "VALUES (5002, 'DETERGENTE', 802, 701, 'S01', 'UN', 0, 3.1, 3.1, 2.6, 2.6)");
    });
    const auto impressos = [](const qv::report::Document &d) {
        QStringList l;
        for (const auto &p : d.pages)
            for (const QString &s : p.texts())
                if (s == QStringLiteral("ÁGUA MINERAL") || s == QStringLiteral("DETERGENTE"))
                    l << s;
        return l;
    };
    {
        Janela j(l, UsoCarne::Balanco);
        auto &w = j.w;
        w.ComboBox2->addItems(nomesClasses(l.t.dm.CONEX).mid(1));
        w.ComboBox3->addItems(nomesFornecedores(l.t.dm.CONEX).mid(1));
        w.BTN_IMPBALANCO->click();
        ASSERT_EQ(j.docs.size(), 1u);
        EXPECT_EQ(j.titulos.last(), kTituloBalanco);
        EXPECT_EQ(impressos(j.docs.back()), QStringList({"ÁGUA MINERAL", "DETERGENTE"}));
        w.CheckBox1->setChecked(true);   // "Não incluir produtos com estoque Zerado"
        w.BTN_IMPBALANCO->click();
        EXPECT_EQ(impressos(j.docs.back()), QStringList({"ÁGUA MINERAL"}));
        w.CheckBox1->setChecked(false);
        w.ComboBox2->setCurrentText(QStringLiteral("LIMPEZA"));
        w.BTN_IMPBALANCO->click();
        EXPECT_EQ(impressos(j.docs.back()), QStringList({"DETERGENTE"}));
        EXPECT_TRUE(j.docs.back().pages.at(0).texts().contains(QStringLiteral("BAIRRO LTDA")));
    }
    {
        Janela j(l, UsoCarne::TabelaPrecos);
        auto &w = j.w;
        w.CMB_FornTab->addItems(nomesFornecedores(l.t.dm.CONEX).mid(1));
        w.CMB_ClasTab->addItems(nomesClasses(l.t.dm.CONEX).mid(1));
        w.BTN_IMPTABELA->click();   // by supplier, " Todos", retail
        ASSERT_EQ(j.docs.size(), 1u);
        EXPECT_EQ(j.titulos.last(), kTituloTabela);
        EXPECT_EQ(impressos(j.docs.back()), QStringList({"ÁGUA MINERAL", "DETERGENTE"}));
        EXPECT_TRUE(j.docs.back().pages.at(0).texts().contains(QStringLiteral("3,10")));
        // by class, BEBIDAS, wholesale, only what is in stock
        w.CMB_RELTAB->setCurrentIndex(1);
        EXPECT_TRUE(w.CMB_ClasTab->isVisibleTo(&w));
        EXPECT_FALSE(w.CMB_FornTab->isVisibleTo(&w));
        w.CMB_ClasTab->setCurrentText(QStringLiteral("BEBIDAS"));
        w.RB_ATACADO->setChecked(true);
        w.CheckBox2->setChecked(true);
        w.BTN_IMPTABELA->click();
        const QStringList t = j.docs.back().pages.at(0).texts();
        EXPECT_EQ(impressos(j.docs.back()), QStringList({"ÁGUA MINERAL"}));
        EXPECT_TRUE(t.contains(QStringLiteral("2,00")));
        EXPECT_FALSE(t.contains(QStringLiteral("2,50")));
        grab(w, "tabela_precos");
    }
}
