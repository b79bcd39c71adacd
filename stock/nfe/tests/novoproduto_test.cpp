#include "qv/datamodule/testing.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"
#include "qv/stock/nfe/registro.h"
#include "qv/stock/nfe/tform_entradanf.h"
#include "qv/stock/products/tform_produtos.h"
#include "qv/stock/purchases/purchasedraft.h"
#include "qv/stock/suppliers/tform_fornecedor.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

using namespace qv::stock::nfe;

namespace {

// The invoice file's issuer is 12345678000195; its single item is no registered product.
class NovoProduto : public ::testing::Test
{
protected:
    void SetUp() override
    {
        exec("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR) values (2, 'FORNECEDOR SEM CNPJ')");
        ctx.cadastrarProduto = [this](const QVariantMap &v, std::function<void(std::optional<qint64>)> fim) {
            valores << v;
            if (!gravar) {
                fim(std::nullopt);
                return;
            }
            t.dm.CONEX.exec(QStringLiteral("insert into PRODUTOS (COD_PROD, NOME_PROD, CODFOR_PROD, UND_PROD, USA_GRADE) "
                                           "values (500, :N, :F, 'UN', 'N')"),
                            {{QStringLiteral("N"), v.value("NOME_PROD")}, {QStringLiteral("F"), v.value("CODFOR_PROD")}});
            fim(500);
        };
    }
    void exec(const char *sql) { t.dm.CONEX.exec(QString::fromUtf8(sql), {}); }
    std::unique_ptr<TForm_entradaNF> janela()
    {
        auto w = std::make_unique<TForm_entradaNF>(t.dm.CONEX, *draft, ctx);
        EXPECT_TRUE(w->ImportarNF(QStringLiteral(QV_NFE_XML_DIR "/nfe_um_item.xml")));
        w->DBGrid1->selectRow(0);
        return w;
    }
    QPushButton *botao(TForm_entradaNF &w, const char *nome) { return w.findChild<QPushButton *>(QString::fromLatin1(nome)); }

    qv::datamodule::TestDataModule t;
    std::unique_ptr<qv::stock::purchases::PurchaseDraft> draft = std::make_unique<qv::stock::purchases::PurchaseDraft>(t.dm.CONEX);
    ContextoEntradaNF ctx;
    QList<QVariantMap> valores;
    bool gravar = true;
};

TEST_F(NovoProduto, RegisteredIssuerGoesStraightToTheRegisterWithTheItemsValues)
{
    exec("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR, CNPJ_FOR) values (1, 'DISTRIBUIDORA EXEMPLO', '12345678000195')");
    auto w = janela();
    qv::ScriptedMessages msgs;
    w->BTN_NOVO->click();
    EXPECT_FALSE(w->PanelForn->isVisibleTo(w.get()));
    ASSERT_EQ(valores.size(), 1);
    const QVariantMap &v = valores[0];
    EXPECT_EQ(v.value("NOME_PROD").toString(), "PARAFUSO SEXTAVADO 10MM");
    EXPECT_EQ(v.value("CODFOR_PROD").toLongLong(), 1);
    EXPECT_EQ(v.value("CODBARRA_PROD").toString(), "7891234567895");
    EXPECT_EQ(v.value("COD_PROD_EXT").toString(), "ABC-001");
    EXPECT_DOUBLE_EQ(v.value("CUST_PROD").toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(v.value("IPI_PROD").toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(v.value("FRETE_PROD").toDouble(), 5.0);
    EXPECT_EQ(v.value("NCM_PROD").toString(), "73181500");
    EXPECT_EQ(w->DBGrid1->item(0, 4)->text(), "500");
    EXPECT_EQ(w->DBGrid1->item(0, 5)->foreground().color(), QColor(Qt::black));

    // a second creation left unsaved is reported and leaves the item as it was
    w->entrada().itens()[0].codProduto = 0;
    w->mostrarLista();
    gravar = false;
    w->BTN_NOVO->click();
    EXPECT_EQ(msgs.last(), kMsgCriacaoCancelada);
    EXPECT_EQ(w->DBGrid1->item(0, 5)->foreground().color(), QColor(Qt::red));
}

TEST_F(NovoProduto, UnknownIssuerAsksForTheSupplierFirst)
{
    auto w = janela();
    qv::ScriptedMessages msgs;
    w->BTN_NOVO->click();
    EXPECT_TRUE(w->PanelForn->isVisibleTo(w.get()));
    EXPECT_TRUE(valores.isEmpty());

    botao(*w, "Button9")->click();  // "Prosseguir >>" with no code
    EXPECT_EQ(msgs.last(), kMsgProsseguirSemCodigo);
    w->ed_codForn->setText(QStringLiteral("99"));
    botao(*w, "Button9")->click();
    EXPECT_EQ(msgs.last(), kMsgFornecedorInexistente);
    EXPECT_TRUE(valores.isEmpty());

    w->ed_codForn->setText(QStringLiteral("2"));
    botao(*w, "Button9")->click();
    EXPECT_FALSE(w->PanelForn->isVisibleTo(w.get()));
    ASSERT_EQ(valores.size(), 1);
    EXPECT_EQ(valores[0].value("CODFOR_PROD").toLongLong(), 2);
    EXPECT_EQ(w->entrada().fornecedorNota(), 2);
}

TEST_F(NovoProduto, NewSupplierFromTheIssuerLeadsOnToTheProduct)
{
    NfeEmitente recebido;
    ctx.criarFornecedor = [&](const NfeEmitente &e) {
        recebido = e;
        t.dm.CONEX.exec(QStringLiteral("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR, CNPJ_FOR, CEP_FOR) values (9, :N, :C, :P)"),
                        {{QStringLiteral("N"), e.nome}, {QStringLiteral("C"), e.cnpj}, {QStringLiteral("P"), e.cep}});
    };
    auto w = janela();
    qv::ScriptedMessages msgs;
    w->BTN_NOVO->click();
    ASSERT_TRUE(w->PanelForn->isVisibleTo(w.get()));
    botao(*w, "Button10")->click();
    EXPECT_EQ(recebido.cep, "01310100");
    EXPECT_FALSE(w->PanelForn->isVisibleTo(w.get()));
    ASSERT_EQ(valores.size(), 1);
    EXPECT_EQ(valores[0].value("CODFOR_PROD").toLongLong(), 9);
}

} // namespace


namespace {

TEST(NovoFornecedor, SupplierRegisterOpensOnANewRecordFilledFromTheIssuer)
{
    qv::datamodule::TestDataModule t;
    qv::operators::OperatorSession sessao;
    sessao.NivelOperador = 1;
    qv::mainwindow::EstadoForm1 e(sessao);
    const NfeLeitura l = lerArquivoNfe(QStringLiteral(QV_NFE_XML_DIR "/nfe_um_item.xml"));
    ASSERT_TRUE(l.ok);
    qv::ScriptedMessages msgs(true);
    QString nome, cep;
    criarFornecedorDoEmitente(t.dm, e, l.nota.emitente, [&](qv::stock::suppliers::TForm_fornecedor &w) {
        nome = w.cadastro().cds().value("NOME_FOR").toString();
        cep = w.cadastro().cds().value("CEP_FOR").toString();
        w.cadastro().cds().setValue("TIPO_FOR", "DISTRIBUIDOR");
        w.BTN_SALVARClick();
    });
    EXPECT_EQ(nome, "DISTRIBUIDORA EXEMPLO LTDA");
    EXPECT_EQ(cep, "01310100");
    EXPECT_GT(fornecedorPorCnpj(t.dm.CONEX, QStringLiteral("12.345.678/0001-95")), 0) << msgs.texts().join(" | ").toStdString();
}

// The item's values reach the real product register, whose cost build-up gives the final
// cost at once: 10,00 with 10 % IPI and the invoice's 5 % freight on the cost is 11,50.
TEST(NovoProdutoCadastro, RegisterBuildsTheFinalCostFromTheItem)
{
    qv::datamodule::TestDataModule t;
    qv::operators::OperatorSession sessao;
    sessao.NivelOperador = 1;
    qv::mainwindow::EstadoForm1 e(sessao);
    qv::ScriptedMessages msgs(true);
    EntradaNfe entrada(t.dm.CONEX);
    ASSERT_TRUE(entrada.carregarArquivo(QStringLiteral(QV_NFE_XML_DIR "/nfe_um_item.xml")));
    const QVariantMap v = entrada.valoresNovoProduto(0, QDate(2024, 3, 1));
    EXPECT_FALSE(v.contains(QStringLiteral("CUSTF_PROD"))) << "the register computes it, the entry does not";
    double custoFinal = 0, frete = 0;
    QString mostrado;
    bool aberto = false;
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<qv::stock::products::TForm_produtos *>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        aberto = true;
        custoFinal = t.dm.CDS_PRODUTOS.value(QStringLiteral("CUSTF_PROD")).toDouble();
        frete = t.dm.CDS_PRODUTOS.value(QStringLiteral("FRETE_PROD")).toDouble();
        mostrado = w->E_CUSTOFINAL->text();
        w->btn_cancelarClick();
        w->close();
    });
    std::optional<qint64> codigo = 1;
    qv::stock::products::cadastrarProdutoExterno(t.dm, e, v, [&](std::optional<qint64> c) { codigo = c; });
    ASSERT_TRUE(aberto);
    EXPECT_DOUBLE_EQ(frete, 5.0);
    EXPECT_DOUBLE_EQ(custoFinal, 11.5);
    EXPECT_EQ(mostrado, QStringLiteral("11,50"));
    EXPECT_FALSE(codigo.has_value());
}

} // namespace
