// The register's page "Tributação na Saída" offscreen on a real database: the checks on
// leaving a field, F7's look-up, F11 twice with the default taxes, and the tax-burden update
// after a save.
#include "qv/datahome.h"
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"
#include "qv/settings/inifile.h"
#include "qv/stock/products/tform_produtos.h"
#include "qv/stock/tax/paginatributos.h"
#include "qv/stock/tax/registro.h"
#include "qv/stock/tax/tform_trib.h"
#include "qv/stock/tax/tributos.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv::stock::tax;
using qv::stock::products::TForm_produtos;

namespace {

struct Registro
{
    Registro() : estado(sessao)
    {
        auto &c = t.dm.CONEX;
        c.exec(QStringLiteral("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR) values (1, 'DISTRIBUIDORA CENTRAL')"));
        c.exec(QStringLiteral("insert into CLASSE (AUTCOD_CLA, NOME_CLA) values (1, 'BEBIDAS')"));
        c.exec(QStringLiteral("insert into SUBCLASSE (AUTCOD_SUB, COD_CLA, NOME_SUB, COD_SUBCLA) values (1, 1, 'GERAL', '001')"));
        c.exec(QStringLiteral("insert into EMPRESA (NOME_FANT_EMP, REG_EMP) values ('LOJA', 'Simples Nacional')"));
        c.exec(QStringLiteral(
            "insert into PRODUTOS (COD_PROD, NOME_PROD, CODFOR_PROD, CODCLASSE_PROD, CODSUBCLA_PROD, UND_PROD, ESTOQ_PROD, "
            "CUST_PROD, CUSTF_PROD, IPI_PROD, ML_PRAZO_PROD, PV_PRAZO_PROD, PV_VISTA_PROD, DESC_MAX_PROD, USAR_PROD, "
            "NCM_PROD, CST_ICMS_PROD, PV_PRAZOAT_PROD, DATA_ATUAL_PC_PROD, DATA_ULT_COMPRA_PROD) values (10, "
            "'REFRIGERANTE 2L', 1, 1, '001', 'UN', 10, 5, 5.5, 10, 100, 11, 10.45, 5, 'S', '22021000', '102', 9, "
            "'2024-01-02', '2024-02-03')"));
        gravarTributo(c, {}, QStringLiteral("CST ICMS SIMPLES"), QStringLiteral("102"), QStringLiteral("SIMPLES"), {});
        gravarTributo(c, {}, QStringLiteral("CST ICMS SIMPLES"), QStringLiteral("500"), QStringLiteral("ST"), {});
        gravarTributo(c, {}, QStringLiteral("CST ICMS NORMAL"), QStringLiteral("00"), QStringLiteral("NORMAL"), {});
        gravarTributo(c, {}, QStringLiteral("CST PIS"), QStringLiteral("01"), QStringLiteral("ALÍQUOTA BÁSICA"),
                      qv::Decimal::parse(QStringLiteral("1.65")));
        sessao.NomeOperador = QStringLiteral("ANA");
        sessao.CodOperador = 7;
        sessao.NivelOperador = 1;
        sessao.PermAltSldEstoque = 1;
        sessao.PermAcCadProd = 1;
        estado.cfg.CfgUfFiscor = QStringLiteral("SP");
        registrarJanelasTributos(registro);
        w = std::make_unique<TForm_produtos>(t.dm, estado, nullptr, &registro);
        EXPECT_TRUE(w->abrir());
        w->show();
        QApplication::setActiveWindow(w.get());
        w->PageControl1->setCurrentWidget(w->TabTributacao);
        p = PaginaTributos::de(*w);
    }
    ~Registro()
    {
        if (w && t.dm.CDS_PRODUTOS.isEditing())
            w->btn_cancelarClick();
    }
    void sair(QLineEdit *e, const QString &texto)
    {
        e->setFocus();
        e->setText(texto);
        Q_EMIT e->editingFinished();
    }
    QVariant gravado(const char *coluna)
    {
        qv::db::Transaction tr(t.dm.CONEX, qv::db::TransactionMode::ReadOnly);
        return qv::db::selectValue(tr, QStringLiteral("SELECT %1 FROM PRODUTOS WHERE COD_PROD = 10").arg(QLatin1String(coluna)));
    }

    qv::datamodule::TestDataModule t;
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado;
    qv::mainwindow::RegistroJanelas registro;
    std::unique_ptr<TForm_produtos> w;
    PaginaTributos *p = nullptr;
};

void tabelaIbpt(const QString &linhas)
{
    const QString pasta = qv::dataHome() + QStringLiteral("/DADOS/TabelasIBPT");
    QDir().mkpath(pasta);
    QFile f(pasta + QStringLiteral("/TabelaIBPT_SP.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;vigenciafim;"
            "chave;versao;fonte\r\n");
    f.write(qv::encodeCp1252(linhas));
}

} // namespace

TEST(PaginaTributos, ChecksOnLeavingTheFields)
{
    Registro r;
    ASSERT_NE(r.p, nullptr);
    qv::ScriptedMessages msgs(false);
    EXPECT_EQ(r.p->DB_CST_ICMS->text(), QStringLiteral("102"));
    EXPECT_EQ(r.p->DB_NCM->text(), QStringLiteral("22021000"));

    r.sair(r.p->DB_PIS, QStringLiteral("8,5"));
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Normalemente o IPI não ultrapassa aos 8%")));
    EXPECT_EQ(r.p->DB_PIS->text(), QStringLiteral("0"));
    r.sair(r.p->DB_PIS, QStringLiteral("8"));
    EXPECT_EQ(qv::db::toDecimal(r.t.dm.CDS_PRODUTOS.value(QStringLiteral("PIS_PROD"))), qv::Decimal(8));
    EXPECT_TRUE(r.t.dm.CDS_PRODUTOS.isEditing());

    // a normal-regime code is not one of this simplified-regime company
    qv::Messages::clearShown();
    r.sair(r.p->DB_CST_ICMS, QStringLiteral("00"));
    EXPECT_EQ(msgs.last(), kTributoInexistente);
    r.sair(r.p->DB_CST_ICMS, QStringLiteral("102"));
    EXPECT_EQ(msgs.texts().size(), 1);

    r.sair(r.p->DB_MVA, QStringLiteral("85")); // No to the question
    EXPECT_EQ(r.p->DB_MVA->text(), QStringLiteral("0"));
    r.sair(r.p->DB_NCM, QStringLiteral("2202100"));
    EXPECT_EQ(msgs.last(), QStringLiteral("O Código deve conter 8 dígitos"));
    EXPECT_EQ(r.p->DB_NCM->text(), QStringLiteral("2202100"));
    r.sair(r.p->DB_CEST, QStringLiteral("123"));
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("O Padrão de CEST deve conter 7 digitos. Caso não saiba")));
}

TEST(PaginaTributos, OutputIpiIsCheckedAndEnterInTheLastFieldsGoesToSave)
{
    Registro r;
    ASSERT_NE(r.p, nullptr);
    qv::ScriptedMessages msgs(false);
    // the output IPI above 20 % is reset with the cost IPI's warning; 20 passes
    r.sair(r.p->DB_IND_IPI, QStringLiteral("25"));
    EXPECT_EQ(msgs.last(), QStringLiteral("Normalemente o IPI não ultrapassa aos 20%, favor confirme esse índice com seu Contador"));
    EXPECT_EQ(r.p->DB_IND_IPI->text(), QStringLiteral("0"));
    EXPECT_EQ(QApplication::focusWidget(), r.p->DB_IND_IPI);
    qv::Messages::clearShown();
    r.sair(r.p->DB_IND_IPI, QStringLiteral("20"));
    EXPECT_TRUE(msgs.texts().isEmpty());
    EXPECT_EQ(qv::db::toDecimal(r.t.dm.CDS_PRODUTOS.value(QStringLiteral("IPI_TRIB_SAIDA"))), qv::Decimal(20));
    // with the product in editing, Enter in the substitution's base reduction and in the
    // CEST goes to "&SALVAR(F5)"; elsewhere it moves on
    ASSERT_TRUE(r.w->BTN_SALVAR->isEnabled());
    for (QLineEdit *e : {r.p->DB_REDUZ_ST, r.p->DB_CEST}) {
        SCOPED_TRACE(e->objectName().toStdString());
        e->setFocus();
        QTest::keyClick(e, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), r.w->BTN_SALVAR);
    }
    r.p->DB_PIS->setFocus();
    QTest::keyClick(r.p->DB_PIS, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), r.w->BTN_SALVAR);
    EXPECT_NE(QApplication::focusWidget(), r.p->DB_PIS);
}

TEST(PaginaTributos, F7PicksFromTheListIntoTheProduct)
{
    Registro r;
    qv::ScriptedMessages msgs;
    PaginaTributos::mostrarPesquisa() = [](TForm_trib &w) {
        EXPECT_EQ(w.LBL_NOMETRIB->text(), QStringLiteral("CST DO PIS"));
        QTest::keyClick(w.DBGrid1, Qt::Key_Return);
    };
    r.p->DB_CST_PIS->setFocus();
    QTest::keyClick(r.p->DB_CST_PIS, Qt::Key_F7);
    PaginaTributos::mostrarPesquisa() = {};
    EXPECT_EQ(r.p->DB_CST_PIS->text(), QStringLiteral("01"));
    EXPECT_EQ(r.p->DB_PIS->text(), QStringLiteral("1,65"));
    EXPECT_TRUE(r.t.dm.CDS_PRODUTOS.isEditing());
}

// F7 follows the keyboard focus: once the focus has left a code field, F7 is the register's
// own again (the product picker) and the code table stays shut.
TEST(PaginaTributos, F7InAnotherFieldAfterLeavingACodeFieldIsTheRegisters)
{
    Registro r;
    qv::ScriptedMessages msgs;
    int tabelas = 0, seletores = 0;
    r.registro.registrar(QStringLiteral("TForm_consprod"), [&seletores](qv::mainwindow::ContextoJanela &c) {
        EXPECT_EQ(c.estado.ModoPesquisa, QStringLiteral("PRODUTOS"));
        ++seletores;
    });
    PaginaTributos::mostrarPesquisa() = [&tabelas](TForm_trib &) { ++tabelas; }; // shut again, nothing picked
    struct Caso
    {
        QLineEdit *campo;
        int tabelas, seletores;
    };
    const Caso casos[] = {
        {r.p->DB_CST_PIS, 1, 0}, // a code field: its table
        {r.p->DB_PIS, 1, 1},     // the rate beside it, right after: the register's picker
        {r.w->E_NOME, 1, 2},     // the product's name, above the pages
        {r.p->DB_CST_CONFINS, 2, 2},
        {r.p->DB_NCM, 2, 3},
    };
    for (const Caso &c : casos) {
        c.campo->setFocus();
        ASSERT_TRUE(c.campo->hasFocus()) << c.campo->objectName().toStdString();
        QTest::keyClick(c.campo, Qt::Key_F7);
        EXPECT_EQ(tabelas, c.tabelas) << c.campo->objectName().toStdString();
        EXPECT_EQ(seletores, c.seletores) << c.campo->objectName().toStdString();
    }
    PaginaTributos::mostrarPesquisa() = {};
    EXPECT_FALSE(r.t.dm.CDS_PRODUTOS.isEditing());
}

TEST(PaginaTributos, F11TwiceFillsAnEditedProductAndIsRefusedWhileBrowsing)
{
    Registro r;
    qv::ScriptedMessages msgs;
    TribPadrao d{QStringLiteral("500"), QStringLiteral("50"), QStringLiteral("12,5"), QStringLiteral("01"),
                 QStringLiteral("1,65"), QStringLiteral("01"), QStringLiteral("2"), QStringLiteral("5405"),
                 QStringLiteral("0"), QStringLiteral("33,33"), QStringLiteral("40"), QStringLiteral("10"),
                 QStringLiteral("1"), QStringLiteral("0302100")};
    ASSERT_EQ(GravarTribPadrao(d), QString());

    QTest::keyClick(r.w.get(), Qt::Key_F11);
    ASSERT_TRUE(r.w->PNL_TRIBPADRAO->isVisible());
    EXPECT_EQ(r.p->P_CFOP->text(), QStringLiteral("5405"));
    EXPECT_EQ(r.p->P_ORIGEM->currentText(), QStringLiteral("1"));
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    r.w->grab().save(QStringLiteral(QV_GRAB_DIR "/produtos_tributacao.png"));
    QTest::keyClick(r.w.get(), Qt::Key_F11); // browsing
    EXPECT_EQ(msgs.last(), QStringLiteral("Recurso só disponível durante a Edição de uma Nota de Entrada e/ou Novo Produto"));
    EXPECT_TRUE(r.w->PNL_TRIBPADRAO->isVisible());

    r.w->AtivarEdicao();
    QTest::keyClick(r.w.get(), Qt::Key_F11);
    EXPECT_FALSE(r.w->PNL_TRIBPADRAO->isVisible());
    EXPECT_EQ(r.p->DB_CFOP->text(), QStringLiteral("5405"));
    EXPECT_EQ(r.p->DB_IND_IPI->text(), QStringLiteral("12,50"));
    EXPECT_EQ(r.p->DB_NCM->text(), QStringLiteral("22021000")); // the default NCM "0" leaves it
    EXPECT_FALSE(r.w->cadastro().ncmAlterado);
    ASSERT_TRUE(r.w->BTN_SALVARClick());
    EXPECT_EQ(r.gravado("CFOP_PROD").toInt(), 5405);
    EXPECT_EQ(r.gravado("CST_ICMS_PROD").toString(), QStringLiteral("500"));
    EXPECT_EQ(qv::db::toDecimal(r.gravado("IPI_PROD")), qv::Decimal(10)); // the cost's IPI stays

    // the panel's save: the refusal keeps it open, a valid one closes it
    QTest::keyClick(r.w.get(), Qt::Key_F11);
    r.p->P_CEST->clear();
    r.p->BTN_SALVARPADRAO->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("O Padrão de CEST deve conter 7 digitos!"));
    EXPECT_TRUE(r.w->PNL_TRIBPADRAO->isVisible());
    r.p->P_CEST->setText(QStringLiteral("0302100"));
    r.p->BTN_SALVARPADRAO->click();
    EXPECT_EQ(msgs.last(), kTribPadraoGravada);
    EXPECT_FALSE(r.w->PNL_TRIBPADRAO->isVisible());
}

TEST(PaginaTributos, TaxBurdenAfterTheSave)
{
    Registro r;
    qv::ScriptedMessages msgs;
    // no table: the save says nothing
    r.w->AtivarEdicao();
    r.sair(r.p->DB_NCM, QStringLiteral("22030000"));
    ASSERT_TRUE(r.w->BTN_SALVARClick());
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.last().toStdString();
    EXPECT_TRUE(r.gravado("TRIB_FED").isNull());

    tabelaIbpt(QStringLiteral("22030000;;0;Cervejas de malte;13,45;15,45;18,00;1,50;01/01/2026;30/06/2026;A;26.1.A;IBPT\r\n"));
    r.w->AtivarEdicao();
    r.sair(r.p->DB_NCM, QStringLiteral("22030000"));
    r.w->cadastro().ncmAlterado = true;
    ASSERT_TRUE(r.w->BTN_SALVARClick());
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.last().toStdString();
    EXPECT_EQ(qv::db::toDecimal(r.gravado("TRIB_FED")), qv::Decimal::parse(QStringLiteral("13.45")).value());
    EXPECT_EQ(qv::db::toDecimal(r.gravado("TRIB_EST")), qv::Decimal(18));
    EXPECT_EQ(qv::db::toDecimal(r.gravado("TRIB_MUN")), qv::Decimal::parse(QStringLiteral("1.5")).value());

    r.w->AtivarEdicao();
    r.sair(r.p->DB_NCM, QStringLiteral("99999999"));
    ASSERT_TRUE(r.w->BTN_SALVARClick());
    EXPECT_EQ(msgs.last(), kNcmNaoEncontradoAposGravar);
    EXPECT_EQ(r.gravado("NCM_PROD").toString(), QStringLiteral("99999999"));
}
