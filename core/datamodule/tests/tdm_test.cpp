#include "qv/config/configini.h"
#include "qv/datamodule/tdm.h"
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace qv::datamodule;

namespace {

TEST(Tdm, DatasetsOpenAtLoadAndKeysFromTheCatalogue)
{
    TestDataModule t;
    EXPECT_TRUE(t.dm.CDS_FORNE.isOpen());
    EXPECT_TRUE(t.dm.CDS_CLASSE.isOpen());
    EXPECT_TRUE(t.dm.CDS_SUBCLASSE.isOpen());
    EXPECT_TRUE(t.dm.CDS_CAT.isOpen());
    EXPECT_FALSE(t.dm.CDS_PRODUTOS.isOpen());
    EXPECT_EQ(t.dm.CDS_OPER.keyFields(), QStringList{"CODIGO"});
    EXPECT_EQ(t.dm.CDS_PRODUTOS.keyFields(), QStringList{"COD_PROD"});
    EXPECT_EQ(t.dm.CDS_MONITORA.commandText(), TDM::SQL_MONITORA_VAZIO);
}

TEST(Tdm, ButtonProtocolIsASignal)
{
    TestDataModule t;
    inserirOperador(t.dm.CONEX, "ANA", "x", 1);
    QSignalSpy oper(&t.dm, &TDM::ativaBtnOperador);
    QSignalSpy rolou(&t.dm, &TDM::operadorRolou);
    QSignalSpy forn(&t.dm, &TDM::ativaBtnFornecedor);
    t.dm.CDS_OPER.open(t.dm.CONEX);
    EXPECT_GE(rolou.count(), 1);
    t.dm.CDS_OPER.edit();
    ASSERT_EQ(oper.count(), 1);
    EXPECT_EQ(oper.at(0).at(0).toInt(), 1);
    EXPECT_EQ(oper.at(0).at(1).toInt(), 0);
    t.dm.CDS_OPER.cancel();

    // the scratch dataset follows the supplier window's buttons; nobody listening: nothing
    t.dm.CDS_PESQG.open(t.dm.CONEX, "SELECT CODIGO, USUARIO FROM OPERADOR");
    t.dm.CDS_PESQG.edit();
    EXPECT_EQ(forn.count(), 1);
    t.dm.CDS_PESQG.cancel();
}

TEST(Tdm, ProceduresAndKeyProcedures)
{
    TestDataModule t;
    const qint64 a = qv::db::runInTransaction(t.dm.CONEX, [&](qv::db::Transaction &tr) {
        return TDM::novoId(tr, TDM::SP_IDCAIXA);
    });
    const qint64 b = qv::db::runInTransaction(t.dm.CONEX, [&](qv::db::Transaction &tr) {
        return TDM::novoId(tr, "SP_GEN_VENDAS_ID");
    });
    EXPECT_GT(a, 0);
    EXPECT_GT(b, 0);
    qv::db::Transaction tr(t.dm.CONEX);
    EXPECT_THROW(TDM::executarProcedimento(tr, "X; DROP TABLE OPERADOR"), std::invalid_argument);
}

TEST(Tdm, ProductPhoto)
{
    TestDataModule t;
    const QString foto = t.home.path() + "/imagem/00001.JPG";
    QDir().mkpath(t.home.path() + "/imagem");
    QFile f(foto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("jpeg");
    f.close();
    t.dm.CONEX.exec("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, FOTO_PROD) VALUES (1, 'COM FOTO', :F)", {{"F", foto}});
    t.dm.CONEX.exec("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, FOTO_PROD) VALUES (2, 'SEM ARQUIVO', '/nao/existe.JPG')");
    t.dm.CONEX.exec("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD) VALUES (3, 'SEM FOTO')");
    QSignalSpy spy(&t.dm, &TDM::fotoProduto);
    t.dm.CDS_PRODUTOS.open(t.dm.CONEX);
    ASSERT_GE(spy.count(), 1);
    EXPECT_EQ(spy.last().at(0).toString(), foto);
    t.dm.CDS_PRODUTOS.next();
    EXPECT_EQ(spy.last().at(0).toString(), "");
    t.dm.CDS_PRODUTOS.next();
    EXPECT_EQ(spy.last().at(0).toString(), "");
}

TEST(Tdm, SaleLinesNumberThemselves)
{
    TestDataModule t;
    TDM &dm = t.dm;
    dm.CDS_VENDASR.open(dm.CONEX);
    for (int i = 0; i < 3; ++i) {
        dm.CDS_VENDASR.append();
        dm.CDS_VENDASR.setValue("AUTOCOD_VD", i + 1);
        dm.CDS_VENDASR.setValue("TOTAL_VD", 10.5 * (i + 1));
        dm.CDS_VENDASR.post();
    }
    dm.CDS_VENDASR.first();
    EXPECT_EQ(dm.CDS_VENDASR.value("ITEM").toInt(), 1);
    dm.CDS_VENDASR.last();
    EXPECT_EQ(dm.CDS_VENDASR.value("ITEM").toInt(), 3);
    EXPECT_EQ(dm.subTotalVenda(), *qv::Decimal::parse("63"));
}

} // namespace

namespace {

TEST(Tdm, FiscalConnectionOnDemand)
{
    TestDataModule t;
    EXPECT_FALSE(t.dm.CONEX_TF.isOpen());
    const QString pasta = t.home.path() + "/fiscal";
    QDir().mkpath(pasta);
    ASSERT_TRUE(QFile::copy(qv::schema::TestDatabase::templateFile(), pasta + "/controle.fdb"));
    ASSERT_TRUE(qv::config::ConfigIni().gravarCaminhoBancoFiscal(pasta));
    t.dm.conectarTF();
    EXPECT_TRUE(t.dm.CONEX_TF.isOpen());
    EXPECT_NE(t.dm.CONEX_TF.params().database, t.dm.CONEX.params().database);
    t.dm.liberarConexao();
    EXPECT_FALSE(t.dm.CONEX_TF.isOpen());
    EXPECT_FALSE(t.dm.CONEX.isOpen());
    EXPECT_EQ(t.dm.Tag, 1);
}

} // namespace

namespace {

TEST(Tdm, TheEmailAccountWithoutKeyIsSavedAndChanged)
{
    TestDataModule t;
    TDM &dm = t.dm;
    EXPECT_TRUE(dm.CDS_CONTAEM.keyFields().contains("SMTP_ID"));
    dm.CDS_CONTAEM.open(dm.CONEX);
    dm.CDS_CONTAEM.append();
    const QVariantMap conta{{"SMTP_ID", "smtp.loja.com.br"}, {"POP3_ID", "pop.loja.com.br"},
                            {"USUARIO_ID", "vendas@loja.com.br"}, {"SENHA_ID", "x"},
                            {"NOME_EMAIL", "vendas@loja.com.br"}, {"AUTENTICA", 1},
                            {"ENVIADOPOR", "LOJA"}, {"PORTA", "587"}};
    for (auto it = conta.begin(); it != conta.end(); ++it)
        dm.CDS_CONTAEM.setValue(it.key(), it.value());
    dm.CDS_CONTAEM.post();
    qv::db::runInTransaction(dm.CONEX, [&](qv::db::Transaction &tr) { dm.CDS_CONTAEM.applyUpdates(tr); });

    dm.CDS_CONTAEM.edit();
    dm.CDS_CONTAEM.setValue("SMTP_ID", "smtp2.loja.com.br");
    dm.CDS_CONTAEM.post();
    qv::db::runInTransaction(dm.CONEX, [&](qv::db::Transaction &tr) { dm.CDS_CONTAEM.applyUpdates(tr); });

    qv::db::Transaction tr(dm.CONEX, qv::db::TransactionMode::ReadOnly);
    const auto rows = qv::db::selectRows(tr, "SELECT SMTP_ID, PORTA FROM REG_EMAIL");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["SMTP_ID"].toString(), "smtp2.loja.com.br");
    EXPECT_EQ(rows[0]["PORTA"].toString(), "587");
}

TEST(Tdm, AnEmailAccountWithEmptyColumnsIsChangedAndDeleted)
{
    TestDataModule t;
    TDM &dm = t.dm;
    dm.CDS_CONTAEM.open(dm.CONEX);
    dm.CDS_CONTAEM.append();
    dm.CDS_CONTAEM.setValue("SMTP_ID", "smtp.loja.com.br"); // no POP3 server, no password
    dm.CDS_CONTAEM.setValue("USUARIO_ID", "vendas@loja.com.br");
    dm.CDS_CONTAEM.post();
    qv::db::runInTransaction(dm.CONEX, [&](qv::db::Transaction &tr) { dm.CDS_CONTAEM.applyUpdates(tr); });

    dm.CDS_CONTAEM.edit();
    dm.CDS_CONTAEM.setValue("PORTA", "465");
    dm.CDS_CONTAEM.post();
    qv::db::runInTransaction(dm.CONEX, [&](qv::db::Transaction &tr) { dm.CDS_CONTAEM.applyUpdates(tr); });
    {
        qv::db::Transaction tr(dm.CONEX, qv::db::TransactionMode::ReadOnly);
        const auto rows = qv::db::selectRows(tr, "SELECT PORTA FROM REG_EMAIL");
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0]["PORTA"].toString(), "465");
    }

    dm.CDS_CONTAEM.deleteRecord();
    qv::db::runInTransaction(dm.CONEX, [&](qv::db::Transaction &tr) { dm.CDS_CONTAEM.applyUpdates(tr); });
    qv::db::Transaction tr(dm.CONEX, qv::db::TransactionMode::ReadOnly);
    EXPECT_TRUE(qv::db::selectRows(tr, "SELECT SMTP_ID FROM REG_EMAIL").isEmpty());
}

} // namespace
