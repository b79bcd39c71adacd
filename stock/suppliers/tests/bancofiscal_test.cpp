/*
 * Exercises copying a supplier from the main database into a separate fiscal one, and storing the
 * path of that fiscal database. The fixture builds both databases, writes the fiscal path to the
 * configuration and keeps supplier 7 as a record to copy. Each fixture test then scripts the
 * answers to the questions, runs the copy and compares the returned state, the messages shown, the
 * fiscal rows and the generators. The last test stands apart: it tries local folders first, then
 * goes on to a real server when one can be started.
 */
#include "qv/config/configini.h"
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/testing.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"
#include "qv/schema/testdatabase.h"
#include "qv/stock/suppliers/bancofiscal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv::stock;
using qv::datamodule::TestDataModule;

namespace {

// Opens a transaction of its own for every read and ends it on return, so a check sees what the
// code under test has committed and holds nothing open for the next step.
QVariant valor(qv::db::Connection &c, const QString &sql, const QVariantMap &p = {})
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectValue(tr, sql, p);
}

// GEN_ID with a step of 0 reads the generator without moving it, and RDB$DATABASE is the system
// table with exactly one row, so one value comes back.
qint64 geradorFornecedor(qv::db::Connection &c)
{
    return valor(c, "SELECT GEN_ID(GEN_FORNECEDOR_ID, 0) FROM RDB$DATABASE").toLongLong();
}

// The main database with supplier 7 and a fiscal database of the same layout, configured.
struct Fiscal : ::testing::Test
{
    TestDataModule t;
    qv::schema::TestDatabase fiscal;
    QVariantMap fornecedor;
    QStringList respostas; // "S"/"N" for the questions in order; Yes when it runs out

    // The path must be in the configuration before a copy runs. The row is inserted by plain SQL,
    // behind the data set's back, so CDS_FORNE has to be refreshed before locate can find it. A
    // failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        qv::config::ConfigIni().arquivo().writeString("BANCO", "CAMINHOF_BD_MAQ", fiscal.path());
        t.dm.CONEX.exec("INSERT INTO FORNECEDOR (AUTCOD_FOR, NOME_FOR, TIPO_FOR, CNPJ_FOR, REPRES2_FOR) "
                        "VALUES (7, 'ACME LTDA', 'FABRICANTE', '11222333000181', 'SEGUNDO')");
        t.dm.CDS_FORNE.refresh(t.dm.CONEX);
        ASSERT_TRUE(t.dm.CDS_FORNE.locate("AUTCOD_FOR", 7));
        fornecedor = t.dm.CDS_FORNE.record();
    }
    // Notices get Yes without using up an answer; questions take the next entry, and anything
    // other than "S" means No. With {"S", "N"} the first question gets Yes, the second No and a
    // third Yes again.
    qv::Messages::Script script()
    {
        return [this](const qv::MessageRecord &r) {
            if (!r.question || respostas.isEmpty())
                return qv::MsgAnswer::Yes;
            return respostas.takeFirst() == "S" ? qv::MsgAnswer::Yes : qv::MsgAnswer::No;
        };
    }
    int fornecedoresFiscais() { return valor(fiscal.connection(), "SELECT COUNT(*) FROM FORNECEDOR").toInt(); }
    // nothing of the main database moved
    void principalIntacto()
    {
        // SetUp inserted one supplier with an explicit code, so one row and a generator still at 0
        // are the untouched state.
        EXPECT_EQ(valor(t.dm.CONEX, "SELECT COUNT(*) FROM FORNECEDOR").toInt(), 1);
        EXPECT_EQ(geradorFornecedor(t.dm.CONEX), 0);
    }
};

TEST_F(Fiscal, AFreeCodeIsKeptAndTheFiscalGeneratorFollowsIt)
{
    qv::ScriptedMessages msgs(script());
    const CopiaFiscal r = duplicarFornecedorNoFiscal(t.dm, fornecedor);
    EXPECT_EQ(r.estado, CopiaFiscal::Estado::Copiado);
    EXPECT_EQ(r.codigo, 7);
    EXPECT_EQ(msgs.texts(), (QStringList{msgfiscal::PerguntaDuplicarFornecedor, msgfiscal::FornecedorDuplicado}));
    // The lambda runs at once and returns the row by value, so its transaction has ended before
    // the checks that follow.
    const auto linha = [&] {
        qv::db::Transaction tr(fiscal.connection(), qv::db::TransactionMode::ReadOnly);
        return *qv::db::selectRow(tr, "SELECT * FROM FORNECEDOR WHERE AUTCOD_FOR = 7");
    }();
    EXPECT_EQ(linha.value("NOME_FOR").toString(), "ACME LTDA");
    EXPECT_EQ(linha.value("CNPJ_FOR").toString(), "11222333000181");
    EXPECT_TRUE(linha.value("TIPO_FOR").isNull());    // the kind is not copied
    EXPECT_TRUE(linha.value("REPRES2_FOR").isNull()); // nor representatives 2 and 3
    // Code 7 came from the main database, so the fiscal generator has to be brought up to it; left
    // behind, it would later hand out 7 again.
    EXPECT_EQ(geradorFornecedor(fiscal.connection()), 7);
    EXPECT_FALSE(t.dm.CONEX_TF.isOpen());
    principalIntacto();
}

TEST_F(Fiscal, ATakenCodeAsksAndTakesTheFiscalSupplierGenerator)
{
    // Another supplier holds code 7, and the two sequences stand far apart so that the new code
    // tells which one was used: 31 comes from GEN_FORNECEDOR_ID, while 901 would come from
    // COD_PRODUTO.
    fiscal.connection().exec("INSERT INTO FORNECEDOR (AUTCOD_FOR, NOME_FOR) VALUES (7, 'OUTRO')");
    fiscal.connection().exec("ALTER SEQUENCE GEN_FORNECEDOR_ID RESTART WITH 30");
    fiscal.connection().exec("ALTER SEQUENCE COD_PRODUTO RESTART WITH 900");

    // No to the second question leaves the fiscal database as it was
    respostas = {"S", "N"};
    {
        // The recorder lives in its own block, so the expected list holds the messages of this run
        // alone.
        qv::ScriptedMessages msgs(script());
        EXPECT_EQ(duplicarFornecedorNoFiscal(t.dm, fornecedor).estado, CopiaFiscal::Estado::Cancelado);
        EXPECT_EQ(msgs.texts(), (QStringList{msgfiscal::PerguntaDuplicarFornecedor, msgfiscal::PerguntaCodigoExistente,
                                             msgfiscal::DuplicacaoCancelada}));
        EXPECT_EQ(msgs.shown()[1].icon, qv::MsgIcon::Warning);
    }
    EXPECT_EQ(fornecedoresFiscais(), 1);
    // Still 30: no number is drawn until the second question has been answered with Yes.
    EXPECT_EQ(geradorFornecedor(fiscal.connection()), 30);

    // No to the first question does nothing at all
    respostas = {"N"};
    {
        qv::ScriptedMessages msgs(script());
        EXPECT_EQ(duplicarFornecedorNoFiscal(t.dm, fornecedor).estado, CopiaFiscal::Estado::Cancelado);
        EXPECT_EQ(msgs.texts(), (QStringList{msgfiscal::PerguntaDuplicarFornecedor, msgfiscal::ProcessoCanceladoC}));
    }
    EXPECT_EQ(fornecedoresFiscais(), 1);

    respostas = {"S", "S"};
    qv::ScriptedMessages msgs(script());
    const CopiaFiscal r = duplicarFornecedorNoFiscal(t.dm, fornecedor);
    EXPECT_EQ(r.estado, CopiaFiscal::Estado::Copiado);
    EXPECT_EQ(r.codigo, 31); // the supplier generator, not the products' key
    EXPECT_EQ(valor(fiscal.connection(), "SELECT NOME_FOR FROM FORNECEDOR WHERE AUTCOD_FOR = 31").toString(), "ACME LTDA");
    principalIntacto();
}

TEST_F(Fiscal, AFailingInsertRollsTheWholeCopyBack)
{
    fiscal.connection().exec("CREATE EXCEPTION E_RECUSA 'fornecedor recusado'");
    // The trigger refuses every insert into the fiscal supplier table, which makes the copy fail
    // after it has been confirmed and begun.
    fiscal.connection().exec("CREATE TRIGGER FORNECEDOR_RECUSA FOR FORNECEDOR ACTIVE BEFORE INSERT POSITION 5 AS "
                             "BEGIN EXCEPTION E_RECUSA; END");
    fiscal.connection().exec("ALTER SEQUENCE GEN_FORNECEDOR_ID RESTART WITH 3");
    qv::ScriptedMessages msgs(script());
    EXPECT_EQ(duplicarFornecedorNoFiscal(t.dm, fornecedor).estado, CopiaFiscal::Estado::Falhou);
    // Fatal on purpose, since the next checks index into the list: question, detailed error,
    // closing failure notice.
    ASSERT_EQ(msgs.texts().size(), 3);
    EXPECT_TRUE(msgs.texts()[1].startsWith(msgfiscal::FalhaParametros));
    EXPECT_TRUE(msgs.texts()[1].contains("fornecedor recusado"));
    EXPECT_EQ(msgs.texts()[2], msgfiscal::FalhaDuplicacao);
    EXPECT_EQ(fornecedoresFiscais(), 0);
    // Firebird generators stand outside transaction control, so a rollback does not restore them
    // by itself; the value needs this check besides the row count.
    EXPECT_EQ(geradorFornecedor(fiscal.connection()), 3); // the generator's move went back too
    principalIntacto();
}

TEST_F(Fiscal, NoCopyWithoutAReachableFiscalDatabaseOrOntoTheMainOne)
{
    qv::ScriptedMessages msgs(script());
    // Replaces the path from SetUp. The single message expected shows that the connection is
    // tested before any question is asked.
    qv::config::ConfigIni().arquivo().writeString("BANCO", "CAMINHOF_BD_MAQ", fiscal.dir() + "/NAO_EXISTE.FDB");
    EXPECT_EQ(duplicarFornecedorNoFiscal(t.dm, fornecedor).estado, CopiaFiscal::Estado::Cancelado);
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_TRUE(msgs.last().startsWith("HOUVE FALHA NO TESTE DE CONEXÃO COM O BANCO DE DADOS FISCAL\r\rDetalhes:"));
    EXPECT_TRUE(msgs.last().endsWith("pressione CTRL+F9"));

    // The same recorder stays in use, so the first run's message is dropped before the second run
    // is compared.
    qv::Messages::clearShown();
    qv::config::ConfigIni().arquivo().writeString("BANCO", "CAMINHOF_BD_MAQ", t.db.path());
    EXPECT_EQ(duplicarFornecedorNoFiscal(t.dm, fornecedor).estado, CopiaFiscal::Estado::Cancelado);
    EXPECT_EQ(msgs.texts(), QStringList{msgfiscal::FiscalEhPrincipal});
    principalIntacto();
}

TEST(FiscalCaminho, FolderAnswersAndServerPaths)
{
    qv::datamodule::TestHome home;
    QTemporaryDir pasta;
    qv::config::ConfigIni ini;
    // Starts as true so that the first EXPECT_FALSE proves the function sets the flag itself when
    // it refuses a blank path.
    bool gravado = true;
    EXPECT_EQ(configurarCaminhoFiscal("  ", ini, "SYSDBA", "", &gravado), msgfiscal::ProcessoCancelado);
    EXPECT_FALSE(gravado);
    EXPECT_EQ(configurarCaminhoFiscal(pasta.path(), ini, "SYSDBA", "", &gravado),
              msgfiscal::CaminhoNaoEncontrado + pasta.path());
    EXPECT_FALSE(gravado);
    // An empty file is enough here: for a local folder the file has to exist, but it is not opened
    // as a database.
    QFile f(pasta.path() + "/CONTROLE.FDB");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(configurarCaminhoFiscal(pasta.path(), ini, "SYSDBA", "", &gravado), msgfiscal::CaminhoGravado);
    EXPECT_TRUE(gravado);
    EXPECT_EQ(qv::config::ConfigIni().caminhoBancoFiscal(), pasta.path() + "/CONTROLE.FDB");

    // The local checks above have already run; the skip leaves the test body, so the rest needs
    // the server binary.
    if (!qv::db::TempServer::available())
        GTEST_SKIP() << "no Firebird server binary";
    qv::db::TempServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    qv::db::Connection::createDatabase(server.params("CONTROLE.FDB"));
    // Firebird's remote form is host/port:path. The folder is appended to this prefix, and the
    // function adds /CONTROLE.FDB to what it stores.
    const QString endereco = QStringLiteral("127.0.0.1/%1:").arg(server.port());
    // a folder without the database, and a wrong password: nothing is stored
    const QString vazia = endereco + server.dir() + "/outra";
    EXPECT_TRUE(configurarCaminhoFiscal(vazia, ini, server.user(), server.password(), &gravado)
                    .startsWith(msgfiscal::ServidorSemConexao + vazia));
    EXPECT_FALSE(gravado);
    EXPECT_FALSE(configurarCaminhoFiscal(endereco + server.dir(), ini, server.user(), "errada", &gravado).isEmpty());
    EXPECT_FALSE(gravado);
    // Both refused attempts leave the local path stored earlier in place.
    EXPECT_EQ(qv::config::ConfigIni().caminhoBancoFiscal(), pasta.path() + "/CONTROLE.FDB");
    // the real one passes its test connection and is stored
    EXPECT_EQ(configurarCaminhoFiscal(endereco + server.dir(), ini, server.user(), server.password(), &gravado),
              msgfiscal::CaminhoGravado);
    EXPECT_TRUE(gravado);
    EXPECT_EQ(qv::config::ConfigIni().caminhoBancoFiscal(), endereco + server.dir() + "/CONTROLE.FDB");
}

} // namespace
