/*
 * Checks the product equivalence at three levels: the search function alone, the dialog driven by
 * clicks, and the entry window that opens the dialog. Each test starts from the same two suppliers
 * and three products in a test database. The dialogs are never run modally; the tests set text and
 * click buttons directly, then read the widgets and the item that was changed.
 */
#include "qv/datamodule/testing.h"
#include "qv/messages.h"
#include "qv/stock/nfe/tform_entradanf.h"
#include "qv/stock/nfe/tform_equivale.h"
#include "qv/stock/purchases/purchasedraft.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace qv::stock::nfe;

namespace {

class Equivalencia : public ::testing::Test
{
protected:
    // The names and suppliers are chosen to separate the search kinds: 31 starts with PARAFUSO, 32
    // has it in the middle and belongs to another supplier, and 33 starts with it but has no
    // supplier.
    void SetUp() override
    {
        exec("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR) values (1, 'ATACADO SÃO JOÃO')");
        exec("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR) values (2, 'DISTRIBUIDORA NORTE')");
        exec("insert into PRODUTOS (COD_PROD, NOME_PROD, CODFOR_PROD, UND_PROD, ESTOQ_PROD, USA_GRADE) values (31, 'PARAFUSO PHILIPS 3MM', 1, 'UN', 4, 'N')");
        exec("insert into PRODUTOS (COD_PROD, NOME_PROD, CODFOR_PROD, UND_PROD, ESTOQ_PROD, USA_GRADE) values (32, 'BUCHA PARA PARAFUSO', 2, 'UN', 0, 'N')");
        exec("insert into PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, ESTOQ_PROD, USA_GRADE) values (33, 'PARAFUSO SEM FORNECEDOR', 'UN', 0, 'N')");
    }
    // The source text is UTF-8, and names such as SÃO JOÃO must be decoded as such before they
    // reach the database.
    void exec(const char *sql) { t.dm.CONEX.exec(QString::fromUtf8(sql), {}); }
    // Keeps the order in which the search returns the products, so the comparisons below check
    // sorting as well as content.
    QList<qint64> codigos(const QString &texto, TipoPesquisaEquivalente tipo)
    {
        QList<qint64> r;
        for (const auto &p : pesquisarEquivalentes(t.dm.CONEX, texto, tipo))
            r << p.codigo;
        return r;
    }
    qv::datamodule::TestDataModule t;
};

TEST_F(Equivalencia, ThreeSearchKinds)
{
    using T = TipoPesquisaEquivalente;
    // A search by product name matches the beginning only, so 32 is left out, and lower case finds
    // upper case names.
    EXPECT_EQ(codigos("parafuso", T::NomeProduto), (QList<qint64>{31, 33}));
    // Unlike the other two kinds, this one lists every product for an empty text.
    EXPECT_EQ(codigos("", T::NomeProduto).size(), 3);
    EXPECT_EQ(codigos("PARAFUSO", T::QualquerParte), (QList<qint64>{32, 31}));  // by name; no supplier, not found
    EXPECT_TRUE(codigos("PA", T::QualquerParte).isEmpty());                    // two characters list nothing
    EXPECT_EQ(codigos("atacado são", T::NomeFornecedor), (QList<qint64>{31}));
    EXPECT_TRUE(codigos("AT", T::NomeFornecedor).isEmpty());
    // The quote is searched for as ordinary text, and no product name contains it.
    EXPECT_TRUE(codigos("X' OR 1=1 --", T::QualquerParte).isEmpty());
}

TEST_F(Equivalencia, ConfirmGivesTheItemTheProductWithEitherNameOption)
{
    // Item and dialog are created anew for each option, since confirming overwrites the item.
    for (const bool cadastro : {false, true}) {
        SCOPED_TRACE(cadastro);
        ItemEntrada item;
        item.nf.descricao = QStringLiteral("PARAF PHS 3MM CX100");
        item.nf.cProd = QStringLiteral("F-9");
        Tform_equivale w(t.dm.CONEX, &item, QStringLiteral("FORNECEDOR XML"));
        EXPECT_EQ(w.LBL_PROD1->text(), "PARAF PHS 3MM CX100");
        EXPECT_EQ(w.LBL_CODFABR1->text(), "F-9");
        // The word is in the middle of the name, so the search for any part must be chosen before
        // the text is set.
        w.RadioButton2->click();
        w.ED_PESQ->setText(QStringLiteral("philips"));
        ASSERT_EQ(w.DBGrid1->rowCount(), 1);
        EXPECT_EQ(w.LBL_PRODUTOEQUIVALE->text(), "0031 - PARAFUSO PHILIPS 3MM");
        (cadastro ? w.NomeDoCadastro : w.NomeDaNota)->setChecked(true);
        w.BitBtn1->click();
        EXPECT_TRUE(w.confirmado());
        EXPECT_EQ(item.codProduto, 31);
        // The supplier comes from the chosen product, not from the issuer name given to the
        // dialog.
        EXPECT_EQ(item.codFornecedor, 1);
        EXPECT_EQ(item.nf.descricao, cadastro ? "PARAFUSO PHILIPS 3MM" : "PARAF PHS 3MM CX100");
    }
    qv::ScriptedMessages msgs;
    // A dialog without an item must warn and close unconfirmed.
    Tform_equivale vazio(t.dm.CONEX, nullptr, QString());
    vazio.BitBtn1->click();
    EXPECT_EQ(msgs.last(), kMsgEquivalenciaSemItens);
    EXPECT_FALSE(vazio.confirmado());
}

TEST_F(Equivalencia, EntryWindowButtonTurnsTheRedItemBlack)
{
    qv::stock::purchases::PurchaseDraft draft(t.dm.CONEX);
    ContextoEntradaNF ctx;
    // Takes the place of showing the dialog: the window builds it for the selected item and the
    // callback plays the operator. BUCHA is searched by the default kind and leaves 32
    // preselected, so the click confirms it.
    ctx.mostrarEquivalencia = [](Tform_equivale &eq) {
        eq.ED_PESQ->setText(QStringLiteral("BUCHA"));
        eq.BitBtn1->click();
    };
    TForm_entradaNF w(t.dm.CONEX, draft, ctx);
    qv::ScriptedMessages msgs;
    ASSERT_TRUE(w.ImportarNF(QStringLiteral(QV_NFE_XML_DIR "/nfe_um_item.xml")));
    // None of the seeded products has a barcode or the name on this invoice, so the item begins
    // red.
    EXPECT_EQ(w.DBGrid1->item(0, 5)->foreground().color(), QColor(Qt::red));
    w.DBGrid1->selectRow(0);
    w.BTN_EQUIVALE->click();
    EXPECT_EQ(w.DBGrid1->item(0, 4)->text(), "32");
    EXPECT_EQ(w.DBGrid1->item(0, 5)->foreground().color(), QColor(Qt::black));
}

} // namespace
