#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"
#include "qv/stock/classes/classes.h"

#include <gtest/gtest.h>

using namespace qv::stock::classes;
using qv::datamodule::TestDataModule;

namespace {

QVariant valor(qv::db::Connection &c, const QString &sql, const QVariantMap &p = {})
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectValue(tr, sql, p);
}

qint64 gerador(qv::db::Connection &c, const char *nome)
{
    return valor(c, QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(QString::fromLatin1(nome))).toLongLong();
}

bool novaClasse(CadastroClasse &cad, const QString &codigo, const QString &nome)
{
    cad.novo();
    return cad.salvar(codigo, nome);
}

TEST(Classes, ProposedAndTypedCodes)
{
    TestDataModule t;
    qv::ScriptedMessages msgs;
    CadastroClasse cad(t.dm);
    cad.abrir();
    EXPECT_EQ(cad.proporCodigo(), 1);
    for (int i = 1; i <= 5; ++i) {
        const qint64 proposto = cad.proporCodigo();
        EXPECT_EQ(proposto, i);
        ASSERT_TRUE(novaClasse(cad, QString::number(proposto), QStringLiteral("CLASSE %1").arg(i)));
        EXPECT_EQ(msgs.last(), msg::ClasseGravada);
    }
    EXPECT_EQ(cad.proporCodigo(), 6);
    EXPECT_EQ(cad.cds().recordCount(), 5);

    // blank and zero are refused and nothing is written
    struct Caso { const char *codigo; QString mensagem; };
    for (const Caso &c : {Caso{"", msg::InformeCodigoClasse}, Caso{"  ", msg::InformeCodigoClasse},
                          Caso{"0", msg::ClasseZero}, Caso{"00", msg::ClasseZero},
                          Caso{"99999999999", msg::CodigoClasseInvalido}}) {
        EXPECT_FALSE(novaClasse(cad, QString::fromLatin1(c.codigo), "X")) << c.codigo;
        EXPECT_EQ(msgs.last(), c.mensagem) << c.codigo;
        cad.cancelar();
    }
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT COUNT(*) FROM CLASSE").toInt(), 5);

    // 50 over 5 moves the generator; 6 afterwards does not move it back
    ASSERT_TRUE(novaClasse(cad, "50", "CINQUENTA"));
    EXPECT_EQ(gerador(t.dm.CONEX, "GEN_CLASSE_ID"), 50);
    ASSERT_TRUE(novaClasse(cad, "6", "SEIS"));
    EXPECT_EQ(gerador(t.dm.CONEX, "GEN_CLASSE_ID"), 50);
    // an insert that comes without a code follows the highest typed code
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT COUNT(*) FROM CLASSE WHERE AUTCOD_CLA IN (6, 50)").toInt(), 2);
    t.dm.CONEX.exec("INSERT INTO CLASSE (NOME_CLA) VALUES ('AUTOMATICA')");
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT AUTCOD_CLA FROM CLASSE WHERE NOME_CLA = 'AUTOMATICA'").toInt(), 51);

    // a taken code is the database's refusal; the row stays to be corrected or cancelled
    EXPECT_FALSE(novaClasse(cad, "6", "REPETIDA"));
    EXPECT_EQ(msgs.shown().back().icon, qv::MsgIcon::Error);
    cad.cancelar();

    // editing keeps the code
    ASSERT_TRUE(cad.cds().locate("AUTCOD_CLA", 3));
    cad.alterar();
    ASSERT_TRUE(cad.salvar("999", "TRÊS"));
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT NOME_CLA FROM CLASSE WHERE AUTCOD_CLA = 3").toString(), "TRÊS");
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT COUNT(*) FROM CLASSE WHERE AUTCOD_CLA = 999").toInt(), 0);

    // the shared dataset gets its own statement back
    cad.fechar();
    EXPECT_EQ(t.dm.CDS_CLASSE.commandText(), "select * from CLASSE where AUTCOD_CLA>0");
    EXPECT_TRUE(t.dm.CDS_CLASSE.isOpen());
}

TEST(Classes, DeletionKeepsWhatProductsUseAndTakesTheSubclasses)
{
    TestDataModule t;
    qv::ScriptedMessages msgs(true);
    t.dm.CONEX.exec("INSERT INTO CLASSE (AUTCOD_CLA, NOME_CLA) VALUES (7, 'USADA')");
    t.dm.CONEX.exec("INSERT INTO CLASSE (AUTCOD_CLA, NOME_CLA) VALUES (8, 'SUB USADA')");
    t.dm.CONEX.exec("INSERT INTO CLASSE (AUTCOD_CLA, NOME_CLA) VALUES (9, 'LIVRE')");
    t.dm.CONEX.exec("INSERT INTO SUBCLASSE (COD_CLA, COD_SUBCLA, NOME_SUB) VALUES (8, '8A', 'X')");
    t.dm.CONEX.exec("INSERT INTO SUBCLASSE (COD_CLA, COD_SUBCLA, NOME_SUB) VALUES (9, '9A', 'X')");
    t.dm.CONEX.exec("INSERT INTO SUBCLASSE (COD_CLA, COD_SUBCLA, NOME_SUB) VALUES (9, '9B', 'Y')");
    t.dm.CONEX.exec("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, CODCLASSE_PROD) VALUES (1, 'A', 7)");
    t.dm.CONEX.exec("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, CODCLASSE_PROD, CODSUBCLA_PROD) VALUES (2, 'B', 0, '8A')");
    CadastroClasse cad(t.dm);
    cad.abrir();

    struct Caso { int classe; bool exclui; const char *trecho; };
    for (const Caso &c : {Caso{7, false, "produto(s) estão cadastrados nela"},
                          Caso{8, false, "subclasses dela"}, Caso{9, true, nullptr}}) {
        ASSERT_TRUE(cad.cds().locate("AUTCOD_CLA", c.classe));
        EXPECT_EQ(cad.excluir(), c.exclui) << c.classe;
        if (c.trecho)
            EXPECT_TRUE(msgs.last().contains(QString::fromUtf8(c.trecho))) << msgs.last().toStdString();
    }
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT COUNT(*) FROM CLASSE").toInt(), 2);
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT COUNT(*) FROM SUBCLASSE WHERE COD_CLA = 9").toInt(), 0);
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT COUNT(*) FROM SUBCLASSE WHERE COD_CLA = 8").toInt(), 1);

    qv::ScriptedMessages nao(false);
    ASSERT_TRUE(cad.cds().locate("AUTCOD_CLA", 7));
    t.dm.CONEX.exec("DELETE FROM PRODUTOS");
    EXPECT_FALSE(cad.excluir());
    EXPECT_EQ(nao.last(), msg::TentativaCancelada);
}

TEST(Categorias, StandardOnesProtectedAndRepeatedNamesProposed)
{
    TestDataModule t;
    qv::ScriptedMessages msgs(true);
    {
        CadastroCategoria pagar(t.dm, 0);
        pagar.abrir();
        EXPECT_EQ(pagar.cds().recordCount(), 1); // "FORNECEDORES"
    }
    EXPECT_EQ(t.dm.CDS_CAT.commandText(), "select * from CATEGORIA_DESP");
    EXPECT_EQ(t.dm.CDS_CAT.recordCount(), 5);

    CadastroCategoria caixa(t.dm, 1);
    caixa.abrir();
    EXPECT_EQ(caixa.cds().recordCount(), 4);
    for (int cod = 16; cod <= 19; ++cod) {
        ASSERT_TRUE(caixa.cds().locate("AUTOCOD", cod));
        EXPECT_TRUE(caixa.atualPadrao());
        EXPECT_FALSE(caixa.excluir());
        EXPECT_EQ(msgs.last(), msg::CategoriaPadrao);
    }
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT COUNT(*) FROM CATEGORIA_DESP").toInt(), 5);

    caixa.novo();
    EXPECT_TRUE(caixa.editando());
    caixa.cds().setValue("NOME_CAT", "ENERGIA");
    EXPECT_EQ(caixa.salvar(), CadastroCategoria::Resultado::Gravado);
    EXPECT_EQ(msgs.last(), msg::CategoriaGravada);
    EXPECT_FALSE(caixa.editando());
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT USO FROM CATEGORIA_DESP WHERE NOME_CAT = 'ENERGIA'").toInt(), 1);

    caixa.novo();
    caixa.cds().setValue("NOME_CAT", "energia");
    EXPECT_EQ(caixa.salvar(), CadastroCategoria::Resultado::NomeRepetido);
    EXPECT_EQ(msgs.last(), msg::CategoriaRepetida);
    EXPECT_TRUE(caixa.cds().isEditing());
    EXPECT_EQ(caixa.cds().value("NOME_CAT").toString(), "energia 2");
    EXPECT_TRUE(caixa.editando());
    EXPECT_EQ(caixa.salvar(), CadastroCategoria::Resultado::Gravado);
    EXPECT_EQ(msgs.last(), msg::CategoriaAlterada);
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT COUNT(*) FROM CATEGORIA_DESP WHERE NOME_CAT = 'ENERGIA 2'").toInt(), 1);

    ASSERT_TRUE(caixa.cds().locate("NOME_CAT", "energia 2"));
    EXPECT_TRUE(caixa.excluir());
    EXPECT_EQ(msgs.last(), msg::CategoriaExcluida);
}

TEST(Subclasses, CodesAreProposedFreeAndUnique)
{
    TestDataModule t;
    qv::ScriptedMessages msgs(true);
    t.dm.CONEX.exec("INSERT INTO CLASSE (AUTCOD_CLA, NOME_CLA) VALUES (7, 'SETE')");
    t.dm.CONEX.exec("INSERT INTO CLASSE (AUTCOD_CLA, NOME_CLA) VALUES (8, 'OITO')");
    t.dm.CONEX.exec("INSERT INTO CLASSE (AUTCOD_CLA, NOME_CLA) VALUES (123, 'GRANDE')");
    CadastroSubclasse cad(t.dm);
    cad.abrir();
    EXPECT_EQ(cad.nomeClasse(7).value_or(QString()), "SETE");
    EXPECT_FALSE(cad.nomeClasse(70).has_value());

    for (const char *esperado : {"7A", "7B", "7C"}) {
        const QString proposto = cad.proporCodigo(7);
        EXPECT_EQ(proposto, esperado);
        cad.novo();
        ASSERT_TRUE(cad.salvar("7", proposto, "SUB"));
    }
    EXPECT_TRUE(msgs.texts().isEmpty()); // no message on success
    ASSERT_TRUE(cad.detalhe().locate("COD_SUBCLA", "7B"));
    EXPECT_TRUE(cad.excluir());
    EXPECT_EQ(cad.proporCodigo(7), "7B");
    EXPECT_EQ(cad.proporCodigo(123), "");
    EXPECT_EQ(cad.proporCodigo(0), "");

    cad.novo();
    ASSERT_TRUE(cad.salvar("8", "ab", "MINÚSCULAS"));
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT TRIM(COD_SUBCLA) FROM SUBCLASSE WHERE COD_CLA = 8").toString(), "AB");

    struct Caso { const char *classe; const char *codigo; QString mensagem; };
    const Caso casos[] = {
        {"", "9Z", msg::InformeClasse},
        {"0", "9Z", msg::ClasseZero},
        {"70", "9Z", msg::ClasseInexistente},
        {"8", "", msg::InformeCodigoSub},
        {"8", "0", msg::SubclasseZero},
        {"8", "7a", QStringLiteral("O código de Subclasse 7A já está em uso por outra subclasse! Informe outro código.")},
    };
    for (const Caso &c : casos) {
        cad.novo();
        EXPECT_FALSE(cad.salvar(c.classe, c.codigo, "X")) << c.classe << " " << c.codigo;
        EXPECT_EQ(msgs.last(), c.mensagem);
        cad.cancelar();
    }
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT COUNT(*) FROM SUBCLASSE").toInt(), 3);

    // a subclass that products carry stays
    t.dm.CONEX.exec("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, CODSUBCLA_PROD) VALUES (1, 'P', '7A')");
    ASSERT_TRUE(cad.detalhe().locate("COD_SUBCLA", "7A"));
    EXPECT_FALSE(cad.excluir());
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT COUNT(*) FROM SUBCLASSE").toInt(), 3);
}

TEST(Subclasses, GeneratorCommandNeedsLevelAndALowGenerator)
{
    TestDataModule t;
    qv::ScriptedMessages msgs(true);
    CadastroSubclasse cad(t.dm);
    cad.abrir();
    EXPECT_FALSE(cad.moverGeradorPara20(3));
    EXPECT_EQ(msgs.last(), msg::SemNivel);
    EXPECT_LT(gerador(t.dm.CONEX, "GEN_SUBCLASSE_ID"), 20);
    EXPECT_TRUE(cad.moverGeradorPara20(2));
    EXPECT_EQ(msgs.last(), msg::GeradorSub20);
    EXPECT_EQ(gerador(t.dm.CONEX, "GEN_SUBCLASSE_ID"), 20);
    // once is enough: it never sets the generator back
    t.dm.CONEX.exec("INSERT INTO SUBCLASSE (COD_CLA, COD_SUBCLA) VALUES (1, '1A')");
    EXPECT_FALSE(cad.moverGeradorPara20(1));
    EXPECT_EQ(msgs.last(), msg::GeradorSubJaPassou);
    EXPECT_EQ(gerador(t.dm.CONEX, "GEN_SUBCLASSE_ID"), 21);
}

} // namespace
