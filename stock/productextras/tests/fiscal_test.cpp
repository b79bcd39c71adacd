// The copy of a product into a second real database, and the fiscal panel's arithmetic.
#include "fixture.h"
#include "qv/config/configini.h"
#include "qv/schema/testdatabase.h"
#include "qv/stock/productextras/fiscalproduct.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv::stock::productextras;

namespace {

// Reads from whichever database is passed in. Each call has its own read-only transaction, so it
// sees what was committed before it.
QVariant valor(qv::db::Connection &c, const QString &sql, const QVariantMap &p = {})
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectValue(tr, sql, p);
}

// Sets up two databases, the main one with product 10 and an empty fiscal one. Tests copy from the
// first into the second and then check that the first is unchanged.
struct Fiscal : ::testing::Test
{
    prodtest::Cadastro c;
    qv::schema::TestDatabase fiscal;
    QVariantMap produto;
    // The prices agree with each other: cost 5 plus 50% is 7.5, and 7.5 less 10% is 6.75.
    PainelFiscal painel{QStringLiteral("REFRIGERANTE 2L FISCAL"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("0"),
                        QStringLiteral("50"), QStringLiteral("7,5"), QStringLiteral("10"), QStringLiteral("6,75")};

    void SetUp() override
    {
        qv::config::ConfigIni().arquivo().writeString("BANCO", "CAMINHOF_BD_MAQ", fiscal.path());
        // Must come before the register is opened, because the record taken below has to carry
        // these commissions into the copy.
        c.con().exec(QStringLiteral("UPDATE PRODUTOS SET COMISSAO_AV_PROD = 2, COMISSAO_AP_PROD = 3 WHERE COD_PROD = 10"));
        c.abrir();
        ASSERT_TRUE(c.cds().locate(QStringLiteral("COD_PROD"), 10));
        produto = c.cds().record();
    }
    int fiscais() { return valor(fiscal.connection(), QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")).toInt(); }
    // Still one product under its old name, so neither the copied row nor the panel's name ended
    // up in the main database.
    void principalIntacto()
    {
        EXPECT_EQ(valor(c.con(), QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")).toInt(), 1);
        EXPECT_EQ(valor(c.con(), QStringLiteral("SELECT NOME_PROD FROM PRODUTOS WHERE COD_PROD = 10")).toString(),
                  QStringLiteral("REFRIGERANTE 2L"));
    }
};

} // namespace

// An empty margin or discount counts as zero, while text that is not a number gives no result at
// all.
TEST(PainelFiscal, Aritmetica)
{
    using namespace painelfiscal;
    // 5 plus 50% of 5 is 7.5.
    EXPECT_EQ(precoPrazoDaMargem(QStringLiteral("5"), QStringLiteral("50")), QStringLiteral("7,5"));
    EXPECT_EQ(precoPrazoDaMargem(QStringLiteral("3"), QStringLiteral("33,3333")), QStringLiteral("3,999999")); // not rounded
    EXPECT_EQ(precoPrazoDaMargem(QStringLiteral("5"), QString()), QStringLiteral("5"));
    // The reverse way: 7.5 / 5 is 1.5, hence a margin of 50.
    EXPECT_EQ(margemDoPreco(QStringLiteral("5"), QStringLiteral("7,5")), QStringLiteral("50"));
    // 4 / 3 gives an endless fraction, and the margin keeps six decimals of it.
    EXPECT_EQ(margemDoPreco(QStringLiteral("3"), QStringLiteral("4")), QStringLiteral("33,333333"));
    // A zero price gives an empty text, but a zero cost gives no result, since it would be the
    // divisor.
    EXPECT_EQ(margemDoPreco(QStringLiteral("5"), QStringLiteral("0")), QString());
    EXPECT_EQ(margemDoPreco(QStringLiteral("0"), QStringLiteral("4")), std::nullopt);
    EXPECT_EQ(precoVistaDoDesconto(QStringLiteral("7,5"), QStringLiteral("10")), QStringLiteral("6,75"));
    EXPECT_EQ(precoVistaDoDesconto(QStringLiteral("7,5"), QString()), QStringLiteral("7,5"));
    // 7.5 less 6.75 is 0.75, a tenth of 7.5. The credit price is the divisor here, so zero gives
    // no result.
    EXPECT_EQ(descontoDoPreco(QStringLiteral("7,5"), QStringLiteral("6,75")), QStringLiteral("10"));
    EXPECT_EQ(descontoDoPreco(QStringLiteral("0"), QStringLiteral("6")), std::nullopt);
    EXPECT_EQ(precoPrazoDaMargem(QStringLiteral("abc"), QStringLiteral("1")), std::nullopt);
}

// With code 10 free in the fiscal database the copy keeps it. Retail values come from the panel,
// wholesale values from the source record.
TEST_F(Fiscal, CodigoLivreMantidoEPrecosDeAtacadoSaoOsDoVarejo)
{
    qv::ScriptedMessages msgs(true);
    const ResultadoCopiaProduto r = confirmarCopiaFiscal(c.t.dm, produto, painel);
    ASSERT_EQ(r.copia.estado, qv::stock::CopiaFiscal::Estado::Copiado) << msgs.texts().join('|').toStdString();
    EXPECT_EQ(r.copia.codigo, 10);
    EXPECT_EQ(msgs.last(), msgfiscalprod::Copiado);
    // The lambda ends its transaction as soon as the row is copied out. It dereferences the result
    // directly, so it relies on the copy having been asserted above.
    const auto linha = [&] {
        qv::db::Transaction tr(fiscal.connection(), qv::db::TransactionMode::ReadOnly);
        return *qv::db::selectRow(tr, QStringLiteral("SELECT * FROM PRODUTOS WHERE COD_PROD = 10"));
    }();
    EXPECT_EQ(linha.value(QStringLiteral("NOME_PROD")).toString(), QStringLiteral("REFRIGERANTE 2L FISCAL"));
    EXPECT_DOUBLE_EQ(linha.value(QStringLiteral("ESTOQ_PROD")).toDouble(), 4.0);
    EXPECT_DOUBLE_EQ(linha.value(QStringLiteral("CUST_PROD")).toDouble(), 5.0);
    // The panel's single cost fills both cost columns.
    EXPECT_DOUBLE_EQ(linha.value(QStringLiteral("CUSTF_PROD")).toDouble(), 5.0);
    EXPECT_DOUBLE_EQ(linha.value(QStringLiteral("ML_PRAZO_PROD")).toDouble(), 50.0);
    EXPECT_DOUBLE_EQ(linha.value(QStringLiteral("PV_PRAZO_PROD")).toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(linha.value(QStringLiteral("DESC_MAX_PROD")).toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(linha.value(QStringLiteral("PV_VISTA_PROD")).toDouble(), 6.75);
    // wholesale = the source's retail
    EXPECT_DOUBLE_EQ(linha.value(QStringLiteral("ML_PRAZOAT_PROD")).toDouble(), 100.0);
    // The source sells at 11 and, less 5%, at 10.45. The panel's 7.5 and 6.75 must not turn up in
    // the wholesale columns.
    EXPECT_DOUBLE_EQ(linha.value(QStringLiteral("PV_PRAZOAT_PROD")).toDouble(), 11.0);
    EXPECT_DOUBLE_EQ(linha.value(QStringLiteral("DESC_MAXAT_PROD")).toDouble(), 5.0);
    EXPECT_DOUBLE_EQ(linha.value(QStringLiteral("PV_VISTAAT_PROD")).toDouble(), 10.45);
    // The wholesale commissions are the 2 and 3 given to the source's retail ones in SetUp.
    EXPECT_EQ(qv::db::toDecimal(linha.value(QStringLiteral("COMISSAOAT_AV_PROD"))), qv::Decimal(2));
    EXPECT_EQ(qv::db::toDecimal(linha.value(QStringLiteral("COMISSAOAT_AP_PROD"))), qv::Decimal(3));
    EXPECT_EQ(linha.value(QStringLiteral("DATA_ATUAL_PC_PROD")).toDate(), QDate(2024, 2, 3));
    EXPECT_EQ(linha.value(QStringLiteral("USAR_PROD")).toString(), QStringLiteral("S"));
    EXPECT_EQ(linha.value(QStringLiteral("NCM_PROD")).toString(), QStringLiteral("22021000"));
    // the fiscal generator follows the code
    EXPECT_GE(valor(fiscal.connection(), QStringLiteral("SELECT GEN_ID(COD_PRODUTO, 0) FROM RDB$DATABASE")).toLongLong(), 10);
    principalIntacto();
}

TEST_F(Fiscal, CodigoOcupadoUsaOGeradorFiscal)
{
    qv::ScriptedMessages msgs(true);
    // Takes code 10 under a different name, so the copy meets a code conflict but no name
    // conflict.
    fiscal.connection().exec(QStringLiteral("insert into PRODUTOS (COD_PROD, NOME_PROD) values (10, 'OUTRO')"));
    fiscal.connection().exec(QStringLiteral("ALTER SEQUENCE COD_PRODUTO RESTART WITH 40"));
    const ResultadoCopiaProduto r = confirmarCopiaFiscal(c.t.dm, produto, painel);
    ASSERT_EQ(r.copia.estado, qv::stock::CopiaFiscal::Estado::Copiado);
    // The generator stands at 40 and moves on one step before its value is used, hence 41.
    EXPECT_EQ(r.copia.codigo, 41);
    EXPECT_EQ(valor(fiscal.connection(), QStringLiteral("SELECT NOME_PROD FROM PRODUTOS WHERE COD_PROD = 41")).toString(),
              QStringLiteral("REFRIGERANTE 2L FISCAL"));
    principalIntacto();
}

// The name is already there under code 77, so the question comes up even though code 10 is free.
// Answering No must add nothing.
TEST_F(Fiscal, NomeExistentePerguntaENaoNadaMuda)
{
    qv::ScriptedMessages msgs; // No
    fiscal.connection().exec(QStringLiteral("insert into PRODUTOS (COD_PROD, NOME_PROD) values (77, 'REFRIGERANTE 2L FISCAL')"));
    const ResultadoCopiaProduto r = confirmarCopiaFiscal(c.t.dm, produto, painel);
    EXPECT_EQ(r.copia.estado, qv::stock::CopiaFiscal::Estado::Cancelado);
    // Both the question and the cancel notice are expected, and the size check also guards the
    // index below.
    ASSERT_GE(msgs.shown().size(), 2u);
    EXPECT_EQ(msgs.shown()[0].text, msgfiscalprod::NomeExiste);
    EXPECT_EQ(msgs.shown()[0].icon, qv::MsgIcon::Error);
    EXPECT_EQ(msgs.last(), msgfiscalprod::Cancelado);
    EXPECT_EQ(fiscais(), 1);
    principalIntacto();
}

// Each refusal must name the field to focus and leave the fiscal database untouched. The generator
// is read with step 0, which returns its value without moving it.
TEST_F(Fiscal, RecusasAntesDeQualquerTransacao)
{
    qv::ScriptedMessages msgs(true);
    struct Caso { PainelFiscal painel; QString msg; CampoFiscal foco; };
    // Three copies of the valid panel, each spoiled in one field, so each message can be traced to
    // that field. An IPI of 0 is valid, an empty one is not.
    PainelFiscal semIpi = painel, semCusto = painel, ipiTexto = painel;
    semIpi.ipi.clear();
    semCusto.custo = QStringLiteral("0");
    ipiTexto.ipi = QStringLiteral("x");
    const Caso casos[] = {
        {semIpi, msgfiscalprod::IpiInvalido, CampoFiscal::Ipi},
        {ipiTexto, msgfiscalprod::IpiInvalido, CampoFiscal::Ipi},
        {semCusto, msgfiscalprod::InformeCusto, CampoFiscal::Custo},
    };
    for (const Caso &cs : casos) {
        // Without this, last() could return the message of the case before.
        qv::Messages::clearShown();
        const ResultadoCopiaProduto r = confirmarCopiaFiscal(c.t.dm, produto, cs.painel);
        EXPECT_EQ(r.copia.estado, qv::stock::CopiaFiscal::Estado::Cancelado);
        EXPECT_EQ(r.foco, cs.foco);
        EXPECT_EQ(msgs.last(), cs.msg);
    }
    // the fiscal generator did not move either: no transaction ran
    EXPECT_EQ(valor(fiscal.connection(), QStringLiteral("SELECT GEN_ID(COD_PRODUTO, 0) FROM RDB$DATABASE")).toLongLong(), 0);
    EXPECT_EQ(fiscais(), 0);

    qv::config::ConfigIni().arquivo().writeString("BANCO", "CAMINHOF_BD_MAQ", QString());
    // An already open connection could let the copy go ahead without looking at the emptied path.
    c.t.dm.CONEX_TF.close();
    const ResultadoCopiaProduto r = confirmarCopiaFiscal(c.t.dm, produto, painel);
    // No field is wrong here, yet the focus still gets a defined place, the name.
    EXPECT_EQ(r.foco, CampoFiscal::Nome);
    EXPECT_EQ(msgs.last(), msgfiscalprod::SemCaminho);
    // Now a path is set but no file exists there; the message must end with that full path.
    qv::config::ConfigIni().arquivo().writeString("BANCO", "CAMINHOF_BD_MAQ", fiscal.path() + QStringLiteral(".nada"));
    confirmarCopiaFiscal(c.t.dm, produto, painel);
    EXPECT_EQ(msgs.last(), msgfiscalprod::BancoNaoEncontrado + fiscal.path() + QStringLiteral(".nada"));
    EXPECT_EQ(fiscais(), 0);
    principalIntacto();
}

TEST(FiscalJanela, DuploCliqueNoCodigoAbrePainelEConfirmaCopia)
{
    qv::ScriptedMessages msgs(true);
    qv::schema::TestDatabase fiscal;
    extrastest::Janela j;
    qv::config::ConfigIni().arquivo().writeString("BANCO", "CAMINHOF_BD_MAQ", fiscal.path());
    j.abrir();
    ASSERT_NE(j.p->LBL_CODIGO, nullptr);
    QTest::mouseDClick(j.p->LBL_CODIGO, Qt::LeftButton);
    ASSERT_TRUE(j.w->PNL_FISCAL->isVisible()) << msgs.texts().join('|').toStdString();
    // Name, stock and cost are filled from the product, but the prices are not: the credit price
    // starts at 0 and the margin empty.
    EXPECT_EQ(j.p->E_FNOME->text(), QStringLiteral("REFRIGERANTE 2L"));
    EXPECT_EQ(j.p->E_FESTOQUE->text(), j.w->E_ESTOQUE->text());
    EXPECT_EQ(j.p->E_FCUSTO->text(), QStringLiteral("5"));
    EXPECT_EQ(j.p->E_FPRAZO->text(), QStringLiteral("0"));
    EXPECT_TRUE(j.p->E_FMARGEM->text().isEmpty());
    // typed as the operator does: margin, then discount
    j.p->E_FIPI->setText(QStringLiteral("0"));
    j.p->E_FMARGEM->setFocus();
    // Real key presses, since setText does not emit textEdited. The price follows the typing:
    // after "20" it is 5 plus 20%, or 6.
    QTest::keyClicks(j.p->E_FMARGEM, QStringLiteral("20"));
    EXPECT_EQ(j.p->E_FPRAZO->text(), QStringLiteral("6"));
    QTest::keyClicks(j.p->E_FDESCONTO, QStringLiteral("5"));
    // 6 less 5% is 5.7, the same value looked up in the fiscal database at the end.
    EXPECT_EQ(j.p->E_FVISTA->text(), QStringLiteral("5,7"));
    j.p->BTN_FCONFIRMAR->click();
    EXPECT_EQ(msgs.last(), msgfiscalprod::Copiado);
    EXPECT_FALSE(j.w->PNL_FISCAL->isVisible());
    EXPECT_DOUBLE_EQ(valor(fiscal.connection(), QStringLiteral("SELECT PV_VISTA_PROD FROM PRODUTOS WHERE COD_PROD = 10")).toDouble(), 5.7);
}

TEST(FiscalJanela, CtrlF9NoNomeGravaOCaminhoEPainelFechaSemCopiar)
{
    qv::ScriptedMessages msgs(true);
    QTemporaryDir pasta;
    extrastest::Janela j;
    j.abrir();
    // One answer for each Ctrl+F9: an empty text cancels, a folder without the database file is
    // refused, and the same folder is accepted once the file exists.
    QStringList respostas{QString(), pasta.path(), pasta.path()};
    PaginasProduto::perguntarTexto() = [&](const QString &pergunta, QString *resposta) {
        EXPECT_EQ(pergunta, qv::stock::msgfiscal::PerguntaCaminho);
        *resposta = respostas.takeFirst();
        // True even for the empty answer, so it is the empty text that cancels and not a dismissed
        // prompt.
        return true;
    };
    auto ctrlF9 = [&] {
        j.w->E_NOME->setFocus();
        QTest::keyClick(j.w->E_NOME, Qt::Key_F9, Qt::ControlModifier);
    };
    ctrlF9();
    EXPECT_EQ(msgs.last(), QStringLiteral("Processo cancelado!"));
    ctrlF9();
    EXPECT_EQ(msgs.last(), qv::stock::msgfiscal::CaminhoNaoEncontrado + pasta.path());
    // An empty file is enough, as saving the path only needs the file to be there. Whether it is a
    // database shows up later, when the panel is opened.
    QFile f(pasta.path() + QStringLiteral("/CONTROLE.FDB"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ctrlF9();
    EXPECT_EQ(msgs.last(), qv::stock::msgfiscal::CaminhoGravado);
    // Only the start is compared, so the stored path may go on after the folder.
    EXPECT_TRUE(qv::config::ConfigIni().caminhoBancoFiscal().startsWith(pasta.path()));

    // that file is no database: the panel stays hidden and says how to set a valid one
    QTest::mouseDClick(j.p->LBL_CODIGO, Qt::LeftButton);
    EXPECT_FALSE(j.w->PNL_FISCAL->isVisible());
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("HOUVE FALHA NO TESTE DE CONEXÃO COM O BANCO DE DADOS FISCAL")));
    EXPECT_TRUE(msgs.last().endsWith(QStringLiteral("favor click dentro do campo PRODUTO e pressione CTRL+F9")));
}

TEST(FiscalJanela, EscECancelarEscondemOPainel)
{
    qv::ScriptedMessages msgs(true);
    qv::schema::TestDatabase fiscal;
    extrastest::Janela j;
    qv::config::ConfigIni().arquivo().writeString("BANCO", "CAMINHOF_BD_MAQ", fiscal.path());
    j.abrir();
    j.p->abrirPainelFiscal();
    ASSERT_TRUE(j.w->PNL_FISCAL->isVisible());
    // Esc goes to a field inside the panel and must close just the panel; the register window
    // around it stays open.
    QTest::keyClick(j.p->E_FCUSTO, Qt::Key_Escape);
    EXPECT_FALSE(j.w->PNL_FISCAL->isVisible());
    EXPECT_TRUE(j.w->isVisible());
    // The panel must open again after Esc, this time to be left through the cancel button.
    j.p->abrirPainelFiscal();
    j.p->E_FMARGEM->setText(QStringLiteral("10"));
    j.p->E_FDESCONTO->setText(QStringLiteral("5"));
    j.p->BTN_FCANCELAR->click();
    EXPECT_FALSE(j.w->PNL_FISCAL->isVisible());
    // Cancelling also empties what was typed, so old margins and discounts do not wait in the
    // hidden panel.
    EXPECT_TRUE(j.p->E_FMARGEM->text().isEmpty());
    EXPECT_TRUE(j.p->E_FDESCONTO->text().isEmpty());
    // Neither way out may have copied the product.
    EXPECT_EQ(valor(fiscal.connection(), QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")).toInt(), 0);
}
