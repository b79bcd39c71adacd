/*
 * Follows an invoice from its XML to a stored purchase. EntradaNfe reads the file and finds the
 * issuer and the products, entregar passes the result to a PurchaseDraft, and PurchaseConclusion
 * checks that draft and writes it to the database. The other tests cover the points where this
 * path stops: an item without product, two items with the same product, an unknown issuer and an
 * unreadable file. ScriptedMessages records the messages so that the tests can read them.
 */
#include "nfe_xml.h"
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"
#include "qv/stock/nfe/nfeentrada.h"
#include "qv/stock/purchases/purchaseconclusion.h"
#include "qv/stock/purchases/purchasedraft.h"

#include <gtest/gtest.h>

using namespace qv::stock::nfe;
using namespace qv::stock::nfe::teste;
using namespace qv::stock::purchases;
using qv::Decimal;

namespace {

// The parse result is dereferenced unchecked, so t must be a valid decimal with a point, such as
// 11.5.
Decimal dec(const char *t) { return *Decimal::parse(QString::fromLatin1(t)); }

class NfeEntrada : public ::testing::Test
{
protected:
    // Supplier 1 carries the CNPJ that the XML builders use by default and so is the issuer, while
    // both products belong to supplier 2. Keeping the two apart shows which supplier ends up in
    // the item and which in the purchase.
    void SetUp() override
    {
        exec("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR, CNPJ_FOR) values (1, 'DISTRIBUIDORA EXEMPLO', '12345678000195')");
        exec("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR) values (2, 'FABRICANTE QUALQUER')");
        produto(10, "PARAFUSO CADASTRADO", "7891234567895", 2);
        produto(11, "BUCHA 8", nullptr, 2);
    }
    qv::db::Connection &con() { return t.dm.CONEX; }
    void exec(const char *sql) { con().exec(QString::fromUtf8(sql), {}); }
    // A null barras is stored as SQL NULL, which leaves the product to be found by something other
    // than its barcode.
    void produto(int cod, const char *nome, const char *barras, int fornecedor)
    {
        con().exec(QStringLiteral("insert into PRODUTOS (COD_PROD, NOME_PROD, CODFOR_PROD, UND_PROD, ESTOQ_PROD, CUST_PROD, "
                                  "CUSTF_PROD, IPI_PROD, FRETE_PROD, C_EXTRA_PROD, CODBARRA_PROD, USA_GRADE, FRETE_SOBRE_CI_PROD) "
                                  "values (:C, :N, :F, 'UN', 5, 8, 9, 0, 0, 0, :B, 'N', 'N')"),
                   {{QStringLiteral("C"), cod}, {QStringLiteral("N"), QString::fromUtf8(nome)},
                    {QStringLiteral("F"), fornecedor},
                    {QStringLiteral("B"), barras ? QVariant(QString::fromLatin1(barras)) : QVariant()}});
    }
    // Opens a new read-only transaction for each value, so it reads what the conclusion has
    // committed.
    QVariant valor(const QString &sql)
    {
        qv::db::Transaction tr(con(), qv::db::TransactionMode::ReadOnly);
        return qv::db::selectValue(tr, sql);
    }
    qv::datamodule::TestDataModule t;
};

TEST_F(NfeEntrada, InvoiceBecomesAPurchaseOfItsIssuerAndIsConcluded)
{
    EntradaNfe e(con());
    ASSERT_TRUE(e.carregarArquivo(QStringLiteral(QV_NFE_XML_DIR "/nfe_um_item.xml"))) << e.erro().toStdString();
    EXPECT_EQ(e.fornecedorNota(), 1);
    ASSERT_EQ(e.itens().size(), 1);
    EXPECT_EQ(e.itens()[0].codProduto, 10);   // by barcode
    EXPECT_EQ(e.itens()[0].codFornecedor, 2); // the product's own supplier ...
    // The freight of 50,00 on goods of 100 x 10,00 = 1000,00 is 5 %.
    EXPECT_EQ(e.percentualFrete(), dec("5"));
    e.definirDataEntrada(QDate(2024, 2, 20));
    e.itens()[0].lote = QStringLiteral("L-77");
    e.itens()[0].vencimento = QDate(2025, 1, 31);

    PurchaseDraft d(con());
    qv::ScriptedMessages msgs(true);
    ASSERT_TRUE(e.entregar(d));
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.last().toStdString();
    const CabecalhoCompra &c = d.cabecalho();
    EXPECT_GT(c.AUTOCOD_COM, 0);
    EXPECT_EQ(c.CODFOR_COM, 1);               // ... but the purchase is the issuer's
    EXPECT_EQ(c.NOMFOR_COM, "DISTRIBUIDORA EXEMPLO");
    EXPECT_EQ(c.N_NF_COM, 1234);
    EXPECT_EQ(c.DATAC_COM, QDate(2024, 2, 20));
    EXPECT_EQ(c.FORMPG_COM, "A PRAZO");
    EXPECT_EQ(c.FRETE_VLR, dec("50"));
    ASSERT_TRUE(c.FRETE_IND.has_value());
    EXPECT_EQ(*c.FRETE_IND, dec("5"));
    EXPECT_EQ(c.FRETE_TIPO, "FOB");
    EXPECT_TRUE(c.MEIO_PAGTO_COM.isEmpty());
    ASSERT_EQ(d.linhas().size(), 1u);
    const LinhaCompra &l = d.linhas()[0];
    EXPECT_EQ(l.CODPROD_CD, 10);
    // The invoice's description is kept; the product is registered as PARAFUSO CADASTRADO.
    EXPECT_EQ(l.NOMEPROD_CD, "PARAFUSO SEXTAVADO 10MM");
    EXPECT_EQ(l.QT_CD, dec("100"));
    EXPECT_EQ(l.CUST_CD, dec("10"));
    EXPECT_EQ(l.IPI_CD, dec("10"));
    // This is the IPI of one unit, 10 % of 10,00, not of the whole line.
    EXPECT_EQ(l.VLRIPI_CD, dec("1"));
    EXPECT_EQ(l.CUSTF_CD, dec("11.5"));     // 10,00 + 10 % IPI + 5 % freight
    EXPECT_EQ(l.FRETE_CD, dec("5"));
    EXPECT_EQ(l.C_EXTRA_CD, Decimal());
    EXPECT_EQ(l.LOTE, "L-77");
    EXPECT_EQ(l.DATA_VENC_CD, QDate(2025, 1, 31));

    d.cabecalho().MEIO_PAGTO_COM = QStringLiteral("Duplicata");  // the operator's choice in the purchase window
    OpcoesConclusao op;
    // A fixed day keeps the result independent of the clock.
    op.hoje = QDate(2024, 2, 20);
    PurchaseConclusion conc(d, op);
    // The check comes first and picks the route; the purchase is written only by the call that
    // belongs to that route, here the one without accounts payable.
    const auto v = conc.verificar(ControlePagar::NaoIncluir, false);
    ASSERT_EQ(v.rota, PurchaseConclusion::Rota::SemPagar) << msgs.last().toStdString();
    ASSERT_TRUE(conc.concluirSemPagar()) << msgs.last().toStdString();
    // 5 in stock from the setup plus the 100 of the invoice.
    EXPECT_EQ(valor("SELECT ESTOQ_PROD FROM PRODUTOS WHERE COD_PROD = 10").toDouble(), 105.0);
    EXPECT_EQ(valor("SELECT CODFOR_COM FROM COMPRAS WHERE N_NF_COM = 1234").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM COMPRAS_DET").toInt(), 1);

    // the same invoice entered again is caught by the conclusion's same-invoice question
    EntradaNfe outra(con());
    ASSERT_TRUE(outra.carregarArquivo(QStringLiteral(QV_NFE_XML_DIR "/nfe_um_item.xml")));
    PurchaseDraft d2(con());
    // With false as the scripted reply, the question about the repeated invoice ends in Parar.
    qv::ScriptedMessages nao(false);
    ASSERT_TRUE(outra.entregar(d2));
    d2.cabecalho().MEIO_PAGTO_COM = QStringLiteral("Duplicata");
    PurchaseConclusion conc2(d2, op);
    EXPECT_EQ(conc2.verificar(ControlePagar::NaoIncluir, false).rota, PurchaseConclusion::Rota::Parar);
    EXPECT_TRUE(nao.texts().contains(kMsgNotaRepetida)) << nao.texts().join(" | ").toStdString();
}

// Covers both reasons for refusing a hand-over and checks after each that the draft has received
// no line, not even those of the items that were fine.
TEST_F(NfeEntrada, HandOverIsRefusedWholeWhileAnItemHasNoProduct)
{
    ItemXml conhecido;
    conhecido.xProd = "BUCHA 8";
    ItemXml desconhecido;
    desconhecido.xProd = "ITEM QUE NAO EXISTE";
    EntradaNfe e(con());
    ASSERT_TRUE(e.carregarXml(nfeXml({conhecido, desconhecido, conhecido})));
    EXPECT_EQ(e.fornecedorNota(), 1);
    // The position counts from 0, so 1 is the second item; -1 means that every item has a product.
    EXPECT_EQ(e.ultimoSemProduto(), 1);

    PurchaseDraft d(con());
    {
        // Each attempt has its own recorder, so last() cannot return a message from an earlier
        // one.
        qv::ScriptedMessages msgs;
        EXPECT_FALSE(e.entregar(d));
        EXPECT_EQ(msgs.last(), kMsgItensVermelhos);
        EXPECT_EQ(msgs.shown().back().title, "Quorvel");
    }
    // The draft was not even opened, so the same object can be used for the next attempt.
    EXPECT_EQ(d.estado(), PurchaseDraft::Estado::Ocioso);
    EXPECT_TRUE(d.linhas().empty());

    // the operator says the red item is product 10: now items 1 and 3 are both product 11
    e.itens()[1].codProduto = 10;
    EXPECT_EQ(e.ultimoSemProduto(), -1);
    {
        qv::ScriptedMessages msgs;
        EXPECT_FALSE(e.entregar(d));
        EXPECT_TRUE(msgs.last().contains("mesmo produto")) << msgs.last().toStdString();
    }
    EXPECT_TRUE(d.linhas().empty());
    // Removing the third item leaves products 11 and 10, each once, and the hand-over goes
    // through.
    e.itens().removeAt(2);
    qv::ScriptedMessages msgs;
    ASSERT_TRUE(e.entregar(d));
    EXPECT_EQ(d.linhas().size(), 2u);
    EXPECT_EQ(d.cabecalho().FRETE_TIPO, "");    // no freight on the invoice
}

TEST_F(NfeEntrada, DiscountedItemEntersAtItsNetCostAndUnknownIssuerLeavesSupplierZero)
{
    ItemXml i;
    i.xProd = "BUCHA 8";
    i.qCom = "4.0000";
    i.vUnCom = "25.00";
    i.vProd = "100.00";
    i.vDesc = "10.00";
    EntradaNfe e(con());
    // The CEP is the default value, repeated only to reach the CNPJ argument, which belongs to no
    // registered supplier.
    ASSERT_TRUE(e.carregarXml(nfeXml({i}, QStringLiteral("01310100"), QStringLiteral("55666777000199"))));
    EXPECT_EQ(e.fornecedorNota(), 0);
    PurchaseDraft d(con());
    qv::ScriptedMessages msgs;
    ASSERT_TRUE(e.entregar(d));
    EXPECT_EQ(d.cabecalho().CODFOR_COM, 0);
    // With no supplier record to take a name from, the issuer's name in the XML is used.
    EXPECT_EQ(d.cabecalho().NOMFOR_COM, "FORNECEDOR XML LTDA");
    ASSERT_EQ(d.linhas().size(), 1u);
    EXPECT_EQ(d.linhas()[0].CUST_CD, dec("22.5"));   // (100,00 - 10,00) / 4
    // Without IPI or freight nothing is added, so the final cost equals the net cost.
    EXPECT_EQ(d.linhas()[0].CUSTF_CD, dec("22.5"));
    // the conclusion refuses a supplier 0 until the operator names one
    PurchaseConclusion conc(d, OpcoesConclusao{});
    EXPECT_EQ(conc.verificar(ControlePagar::NaoIncluir, false).rota, PurchaseConclusion::Rota::Parar);
    EXPECT_TRUE(msgs.texts().contains(kMsgFornecedorZero)) << msgs.texts().join(" | ").toStdString();
}

// A good invoice is loaded first, so that the failed load has something it could damage.
// Afterwards the item and the number 77 of the first one must still be there, with only the error
// text telling of the failure.
TEST_F(NfeEntrada, AFileThatIsRefusedChangesNothing)
{
    EntradaNfe e(con());
    ASSERT_TRUE(e.carregarXml(nfeXml({ItemXml{}})));
    EXPECT_FALSE(e.carregarXml(QByteArray("<NFe")));
    // Only the beginning is compared, which leaves room for details after the fixed message.
    EXPECT_TRUE(e.erro().startsWith(kMsgArquivoInvalido));
    EXPECT_EQ(e.itens().size(), 1);
    EXPECT_EQ(e.nota().numero, "77");
}

} // namespace
