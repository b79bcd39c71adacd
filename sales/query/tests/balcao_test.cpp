// The counter sale with the sales query's F6 and the grid menu's deletions on a real
// database: a concluded sale found and loaded (caption with the customer, receipt lines),
// the rights, a line deleted and then the last one (the whole sale), a stored pre-sale's
// line deleted and the pre-sale reloaded with lines and total agreeing.
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"
#include "qv/sales/counter/tform_vendar.h"
#include "qv/sales/deletion/saledeletion.h"
#include "qv/sales/query/balcao.h"
#include "qv/sales/query/tform_consultavendas.h"
#include "qv/sales/testing/salesfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTableView>
#include <gtest/gtest.h>

using namespace qv::sales::query;
using qv::sales::counter::GanchosBalcao;
using qv::sales::counter::TForm_vendaR;
using qv::sales::testing::LojaTeste;

namespace {

struct Balcao
{
    qv::datamodule::TestDataModule t;
    LojaTeste loja{t.dm.CONEX};
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado{sessao};
    qv::mainwindow::RegistroJanelas registro;

    Balcao()
    {
        sessao.CodOperador = qv::datamodule::inserirOperador(t.dm.CONEX, QStringLiteral("ANA"), QStringLiteral("1"), 3);
        registrarJanelasConsulta(registro);
        const QDate hoje = QDate::currentDate();
        auto ex = [&](const QString &s, const QVariantMap &p = {}) { t.dm.CONEX.exec(s, p); };
        ex(QStringLiteral("UPDATE CLIENTES SET END_CLI = 'RUA A', NUM_CLI = '10', BAIRRO_CLI = 'CENTRO', CIDADE_CLI = "
                          "'SANTOS', ESTADO_CLI = 'SP', FONE1_CLI = '1133' WHERE COD_CLI = 2"));
        ex(QStringLiteral("INSERT INTO VENDAS (AUTOCOD_VEN, N_PED_VEN, DATA_VEN, CODCLI_VEN, TIPO_VEN, FORM_PG_VEN, "
                          "MEIO_PAGTO_VEN, VLR_TOTAL_VEN, IND_DESC_VEN, VLR_DES_VEN, ID_CAIXA_VEN, STATUS_VEN, TOTAL_SERV) VALUES "
                          "(1, 5, :D, 2, 'Produtos', 'A VISTA', 'Dinheiro', 36, 10, 4, 100, '', 12)"), {{"D", hoje}});
        ex(QStringLiteral("INSERT INTO VENDAS_DET (AUTOCOD_VD, COD_VD, CODPROD_VD, QT_VD, VLR_VD, TOTAL_VD, DESC_VD) "
                          "VALUES (1, 1, 1, 3, 10, 30, 3)"));
        ex(QStringLiteral("INSERT INTO VENDAS_DET (AUTOCOD_VD, COD_VD, CODPROD_VD, QT_VD, VLR_VD, TOTAL_VD, DESC_VD) "
                          "VALUES (2, 1, 1, 1, 10, 10, 1)"));
        ex(QStringLiteral("INSERT INTO CAIXA (SEQ, DT_CAIXA, DOC_ORIG, VALOR, ESPECIE, CATEGORIA, TIPO) "
                          "VALUES (100, :D, '5', 36, 'Dinheiro', 17, 'C')"), {{"D", hoje}});
        // a stored pre-sale of two lines
        ex(QStringLiteral("INSERT INTO VENDAS (AUTOCOD_VEN, DATA_VEN, CODCLI_VEN, CLIENTE_AVULSO_VEN, TIPO_VEN, "
                          "MEIO_PAGTO_VEN, VLR_TOTAL_VEN, IND_DESC_VEN, VLR_DES_VEN, STATUS_VEN) VALUES "
                          "(2, :D, 0, 'PEDRO BALCÃO', 'Produtos', 'PRE-VENDA', 40, 0, 0, 'PRE-VENDA')"), {{"D", hoje}});
        ex(QStringLiteral("INSERT INTO VENDAS_DET (AUTOCOD_VD, COD_VD, CODPROD_VD, QT_VD, VLR_VD, TOTAL_VD) "
                          "VALUES (3, 2, 1, 2, 10, 20)"));
        ex(QStringLiteral("INSERT INTO VENDAS_DET (AUTOCOD_VD, COD_VD, CODPROD_VD, QT_VD, VLR_VD, TOTAL_VD) "
                          "VALUES (4, 2, 2, 1, 20, 20)"));
    }
    std::unique_ptr<TForm_vendaR> janela()
    {
        GanchosBalcao g;
        ligarAoBalcao(g, registro);
        auto w = std::make_unique<TForm_vendaR>(t.dm, estado, std::move(g));
        w->show();
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
        return w;
    }
    // F6: the sales query, searching `campo` for `texto` and taking the last row found
    void consultar(TForm_vendaR &w, CampoConsulta campo, const QString &texto)
    {
        QTimer::singleShot(0, [campo, texto] {
            if (auto *q = qobject_cast<TForm_consultavendas *>(QApplication::activeModalWidget())) {
                q->ComboBox1->setCurrentIndex(int(campo));
                q->Edit1->setText(texto);
                q->Button1Click();
                q->DBGrid1DblClick();
            }
        });
        consultarParaBalcao(w, registro);
    }
    int contar(const QString &sql)
    {
        qv::db::Transaction tr(t.dm.CONEX, qv::db::TransactionMode::ReadOnly);
        return qv::db::selectValue(tr, sql).toInt();
    }
};

} // namespace

TEST(BalcaoConsultaEExclusao, VendaConcluidaCarregadaLinhaEDepoisAVendaToda)
{
    Balcao b;
    qv::ScriptedMessages msgs(true);
    auto w = b.janela();
    b.consultar(*w, CampoConsulta::NomeCliente, QStringLiteral("joão da"));
    EXPECT_EQ(b.estado.VendaConsultada, 1);
    EXPECT_EQ(b.estado.OrigemConsultaVendas, QStringLiteral("VENDA_BALCAO"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("QUORVEL - VENDA RÁPIDA / COMPLETA [ Pedido 5]  JOÃO DA CONCEIÇÃO  EM ")
                                    + qv::formatDate(QDate::currentDate()));
    EXPECT_EQ(b.estado.CliBairro, QStringLiteral("Bairro: CENTRO"));
    EXPECT_EQ(b.estado.CliCidade, QStringLiteral("Cidade: SANTOS-SP"));
    EXPECT_FALSE(w->Btn_confirmar->isEnabled());
    ASSERT_EQ(b.t.dm.CDS_VENDASR.recordCount(), 2);
    EXPECT_FALSE(w->Panel_ProdServ->isHidden());
    EXPECT_EQ(w->CURR_TOTALPROD->text(), QStringLiteral("24,00"));
    EXPECT_EQ(w->CURR_TOTALSERV->text(), QStringLiteral("12,00"));

    // without the right to change concluded sales
    w->PERM_EXC_TROCAR = 0;
    excluirProdutoDoBalcao(*w);
    EXPECT_EQ(msgs.last(), qv::sales::deletion::kSemPermissaoConcluida);
    EXPECT_EQ(b.contar(QStringLiteral("SELECT COUNT(*) FROM VENDAS_DET WHERE COD_VD = 1")), 2);

    // the 3 units: back in stock, the sale shown again without them
    w->PERM_EXC_TROCAR = 1;
    b.t.dm.CDS_VENDASR.first();
    qv::Messages::clearShown();
    excluirProdutoDoBalcao(*w);
    EXPECT_EQ(msgs.texts(), (QStringList{qv::sales::deletion::kPerguntaProduto, qv::sales::deletion::kProdutoExcluido}));
    EXPECT_EQ(b.loja.estoque(LojaTeste::kProdSimples), qv::Decimal(103));
    EXPECT_EQ(b.t.dm.CDS_VENDASR.recordCount(), 1);
    EXPECT_EQ(w->C_TOTAL->text(), QStringLiteral("9,00"));

    // the last line: the whole-sale question, then the sale and its cash row of today go
    qv::Messages::clearShown();
    excluirProdutoDoBalcao(*w);
    EXPECT_EQ(msgs.texts(), (QStringList{qv::sales::deletion::kPerguntaProduto, qv::sales::deletion::kPerguntaVenda,
                                         qv::sales::deletion::kVendaExcluida}));
    EXPECT_EQ(b.contar(QStringLiteral("SELECT COUNT(*) FROM VENDAS WHERE AUTOCOD_VEN = 1")), 0);
    EXPECT_EQ(b.contar(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE SEQ = 100")), 0);
    EXPECT_EQ(b.loja.estoque(LojaTeste::kProdSimples), qv::Decimal(104));
    EXPECT_EQ(w->windowTitle(), w->TituloJanela);
}

TEST(BalcaoConsultaEExclusao, LinhaDePreVendaEPreVendaRecarregada)
{
    Balcao b;
    qv::ScriptedMessages msgs(true);
    auto w = b.janela();
    b.consultar(*w, CampoConsulta::NomeAvulso, QStringLiteral("pedro"));
    EXPECT_EQ(b.estado.VendaConsultada, 0);
    EXPECT_TRUE(w->Btn_confirmar->isEnabled());
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("PEDRO BALCÃO"))) << w->windowTitle().toStdString();
    EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("8-Pre-Venda"));
    EXPECT_TRUE(w->Panel_ProdServ->isHidden());
    ASSERT_EQ(b.t.dm.CDS_VENDASR.recordCount(), 2);
    w->PERM_EXC_VEDIT = 1;
    b.t.dm.CDS_VENDASR.last();
    excluirProdutoDoBalcao(*w);
    EXPECT_EQ(b.contar(QStringLiteral("SELECT COUNT(*) FROM VENDAS_DET WHERE COD_VD = 2")), 1);
    EXPECT_EQ(b.contar(QStringLiteral("SELECT VLR_TOTAL_VEN FROM VENDAS WHERE AUTOCOD_VEN = 2")), 20);
    // loaded again from the list: lines and total agree
    auto w2 = b.janela();
    b.consultar(*w2, CampoConsulta::NomeAvulso, QStringLiteral("PEDRO"));
    EXPECT_EQ(b.t.dm.CDS_VENDASR.recordCount(), 1);
    EXPECT_EQ(w2->C_TOTAL->text(), QStringLiteral("20,00"));
}

TEST(BalcaoConsultaEExclusao, LinhaDeVendaEmEdicaoRefazOsTotais)
{
    Balcao b;
    qv::ScriptedMessages msgs(true);
    auto w = b.janela();
    for (const char *qt : {"2", "1"}) {
        w->E_CODPROD->setText(QStringLiteral("1"));
        w->E_CODPRODExit();
        w->E_QUANT->setText(QString::fromLatin1(qt));
        w->BitBtn2Click();
    }
    ASSERT_EQ(b.t.dm.CDS_VENDASR.recordCount(), 2);
    EXPECT_EQ(w->C_SUBTOTAL->text(), QStringLiteral("33,00"));
    // without the right to change a sale in edit
    w->PERM_EXC_VEDIT = 0;
    b.t.dm.CDS_VENDASR.first();
    excluirProdutoDoBalcao(*w);
    EXPECT_EQ(msgs.last(), qv::sales::deletion::kSemPermissaoEdicao);
    EXPECT_EQ(b.t.dm.CDS_VENDASR.recordCount(), 2);
    w->PERM_EXC_VEDIT = 1;
    excluirProdutoDoBalcao(*w);
    EXPECT_EQ(b.t.dm.CDS_VENDASR.recordCount(), 1);
    EXPECT_EQ(w->C_SUBTOTAL->text(), QStringLiteral("11,00"));
    EXPECT_EQ(w->C_TOTAL->text(), QStringLiteral("11,00"));
    // the whole sale in edit: discarded, nothing stored
    excluirVendaDoBalcao(*w);
    EXPECT_EQ(msgs.last(), QStringLiteral("Todo o pedido foi cancelado!"));
    EXPECT_EQ(w->C_TOTAL->text(), QStringLiteral("0,00"));
    EXPECT_EQ(b.contar(QStringLiteral("SELECT COUNT(*) FROM VENDAS")), 2);
}

namespace {

void incluirProduto(TForm_vendaR &w, int codigo)
{
    w.E_CODPROD->setText(QString::number(codigo));
    w.E_CODPRODExit();
    w.E_QUANT->setText(QStringLiteral("1"));
    w.BitBtn2Click();
}

} // namespace

// Once a whole sale is deleted (a concluded sale with services, a loaded pre-sale, a sale
// being typed) nothing of it is left in the window: the next product starts a new sale.
TEST(BalcaoConsultaEExclusao, DepoisDeExcluirAVendaToda)
{
    enum class Venda { Concluida, PreVenda, EmEdicao };
    for (Venda v : {Venda::Concluida, Venda::PreVenda, Venda::EmEdicao}) {
        SCOPED_TRACE(int(v));
        Balcao b;
        qv::ScriptedMessages msgs(true);
        auto w = b.janela();
        w->PERM_EXC_TROCAR = 1;
        w->PERM_EXC_VEDIT = 1;
        if (v == Venda::Concluida)
            b.consultar(*w, CampoConsulta::NomeCliente, QStringLiteral("joão da"));
        else if (v == Venda::PreVenda)
            b.consultar(*w, CampoConsulta::NomeAvulso, QStringLiteral("pedro"));
        else
            incluirProduto(*w, LojaTeste::kProdSimples);
        excluirVendaDoBalcao(*w);
        EXPECT_EQ(b.estado.VendaConsultada, 0);
        EXPECT_TRUE(w->Panel_ProdServ->isHidden());
        EXPECT_TRUE(w->ED_APOIOPAGARCOM->text().isEmpty());
        EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("0-Dinheiro"));
        qv::Messages::clearShown();
        incluirProduto(*w, LojaTeste::kProdSimples);
        EXPECT_EQ(b.t.dm.CDS_VENDASR.recordCount(), 1) << msgs.texts().join(" / ").toStdString();
        EXPECT_EQ(w->C_TOTAL->text(), QStringLiteral("11,00"));
    }
}

// The line clicked in the grid, or reached with the arrows, is the one deleted.
TEST(BalcaoConsultaEExclusao, ALinhaEscolhidaNaGradeEAExcluida)
{
    for (bool setas : {false, true}) {
        SCOPED_TRACE(setas ? "setas" : "clique");
        Balcao b;
        qv::ScriptedMessages msgs(true);
        auto w = b.janela();
        w->PERM_EXC_VEDIT = 1;
        incluirProduto(*w, LojaTeste::kProdSimples);
        incluirProduto(*w, LojaTeste::kParteA);   // the notebook
        auto &linhas = b.t.dm.CDS_VENDASR;
        ASSERT_EQ(linhas.recordCount(), 2);
        linhas.setRecNo(2);   // the sale's cursor on the notebook
        const int caneta = linhas.valueAt(0, linhas.fieldIndex(QStringLiteral("CODPROD_VD"))).toInt() == 1 ? 0 : 1;
        if (setas) {
            w->DBGrid1->setFocus();
            QTest::keyClick(w->DBGrid1, caneta == 0 ? Qt::Key_Up : Qt::Key_Down);
        } else {
            const QRect r = w->DBGrid1->visualRect(w->DBGrid1->model()->index(caneta, 0));
            QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
        }
        excluirProdutoDoBalcao(*w);
        ASSERT_EQ(linhas.recordCount(), 1);
        EXPECT_EQ(linhas.value(QStringLiteral("CODPROD_VD")).toInt(), 4);
        EXPECT_EQ(w->C_TOTAL->text(), QStringLiteral("16,00"));
    }
}
