// The technical queries without the window: what may run, how, and the saved queries.
#include "qv/maintenance/queries/consultatecnica.h"

#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/schema/testdatabase.h"

#include <gtest/gtest.h>

using namespace qv::maintenance::queries;
using qv::db::ClientDataset;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

class ConsultaTecnicaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        c.exec("CREATE TABLE TQ (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30), VALOR NUMERIC(15,2))");
        c.exec("CREATE PROCEDURE P_GRAVA RETURNS (N INTEGER) AS BEGIN "
               "INSERT INTO TQ (ID, NOME) VALUES (99, 'P'); N = 1; SUSPEND; END");
        c.exec("INSERT INTO TQ VALUES (1, 'UPDATE DE PREÇO', 10.50)");
        c.exec("INSERT INTO TQ VALUES (2, 'DELETE', 2.25)");
        c.exec("INSERT INTO TQ VALUES (3, NULL, NULL)");
    }
    qint64 contar()
    {
        qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        return qv::db::selectValue(tr, "SELECT COUNT(*) FROM TQ").toLongLong();
    }

    qv::schema::TestDatabase db;
    qv::db::Connection &c = db.connection();
    QStringList monit;
    ConsultaTecnica consulta{c, [this](const QString &t) { monit << t; }};
    ClientDataset ds;
};

} // namespace

// Each statement by what the server says it is, at each state of the release.
TEST_F(ConsultaTecnicaTest, WhatRunsAndHowIsDecidedByTheStatementsKind)
{
    struct Caso
    {
        const char *sql;
        bool liberado;
        bool sim;            // the answer to the confirmation
        Desfecho desfecho;
        const char *mensagem; // start of the message (empty: none)
        qint64 linhasDepois;
    };
    const Caso casos[] = {
        {"   ", true, true, Desfecho::SemComando, "Não existe comandos SQL", 3},
        {"SELECT * FROM TQ WHERE NOME <> 'UPDATE'", false, false, Desfecho::Aberto, "", 3},
        {"DELETE FROM TQ", false, true, Desfecho::Recusado, "No momento, não está sendo permitido", 3},
        {"DELETE FROM TQ", true, false, Desfecho::Cancelado, "", 3},
        {"DROP TABLE TQ", false, true, Desfecho::Recusado, "No momento", 3},
        {"EXECUTE BLOCK AS BEGIN DELETE FROM TQ; END", false, true, Desfecho::Recusado, "No momento", 3},
        {"EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN DELETE FROM TQ; N = 1; SUSPEND; END", false, true,
         Desfecho::Recusado, "No momento", 3},
        {"EXECUTE PROCEDURE P_GRAVA", false, true, Desfecho::Recusado, "No momento", 3},
        {"COMMIT", true, true, Desfecho::Recusado, "Comandos de controle de transação", 3},
        {"SELECT * FROM CHAVE_PROTECAO", true, true, Desfecho::Recusado, "No momento", 3},
        {"SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM chave_protecao)", true, true,
         Desfecho::Recusado, "No momento", 3},
        {"SELECT * FROM TQ WHERE ID = :ID", true, true, Desfecho::Recusado, "O comando contém parâmetros", 3},
        {"SELECT * FROM NAO_EXISTE", true, true, Desfecho::Falhou, "Falha. Analise os Comandos SQLs Digitados. Detalhe: \r\r", 3},
        // a selectable procedure that writes cannot in the query's read-only transaction
        {"SELECT * FROM P_GRAVA", false, true, Desfecho::Falhou, "Falha. Analise", 3},
        // a failing statement keeps nothing: the first row was deleted before the error
        {"EXECUTE BLOCK AS BEGIN DELETE FROM TQ WHERE ID = 1; INSERT INTO TQ (ID) VALUES (2); END", true, true,
         Desfecho::Falhou, "Falha. Analise", 3},
        {"UPDATE TQ SET ID = 1", true, true, Desfecho::Falhou, "Falha. Analise", 3},
        {"EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN EXECUTE STATEMENT 'SELECT 1 FROM CHAVE_' || 'PROTECAO' INTO :X; END", true, true,
         Desfecho::Recusado, "No momento", 3},
        {"UPDATE TQ SET NOME = 'DELETE' WHERE ID < 3", true, true, Desfecho::Executado, "", 3},
        {"EXECUTE BLOCK AS BEGIN INSERT INTO TQ (ID) VALUES (50); END", true, true, Desfecho::Executado, "", 4},
        {"DELETE FROM TQ WHERE ID = 50", true, true, Desfecho::Executado, "", 3},
        {"CREATE TABLE TQ_RASCUNHO (A INTEGER)", true, true, Desfecho::Executado, "", 3},
        {"DROP TABLE TQ_RASCUNHO", true, true, Desfecho::Executado, "", 3},
        {"EXECUTE PROCEDURE P_GRAVA", true, true, Desfecho::Executado, "", 4},
        {"DROP PROCEDURE P_GRAVA", true, true, Desfecho::Executado, "", 4},
    };
    for (const Caso &k : casos) {
        bool perguntou = false;
        const ResultadoExecucao r = consulta.executar(u(k.sql), k.liberado, [&] { perguntou = true; return k.sim; }, ds);
        EXPECT_EQ(r.desfecho, k.desfecho) << k.sql << " " << r.mensagem.toStdString();
        if (*k.mensagem)
            EXPECT_TRUE(r.mensagem.startsWith(u(k.mensagem))) << k.sql << " " << r.mensagem.toStdString();
        else
            EXPECT_TRUE(r.mensagem.isEmpty()) << k.sql;
        EXPECT_EQ(perguntou, k.liberado && (k.desfecho == Desfecho::Executado || k.desfecho == Desfecho::Cancelado
                                            || (k.desfecho == Desfecho::Falhou && !QByteArray(k.sql).startsWith("SELECT"))))
            << k.sql;
        EXPECT_EQ(contar(), k.linhasDepois) << k.sql;
        if (r.desfecho == Desfecho::Aberto || r.desfecho == Desfecho::Executado)
            EXPECT_EQ(ds.isOpen(), r.desfecho == Desfecho::Aberto) << k.sql;
    }
    // only what ran is logged, with the start of its text
    ASSERT_EQ(monit.size(), 7);
    EXPECT_EQ(monit[0], u("EXECUTOU SQL: UPDATE TQ SET NOME = 'DELETE' WHERE ID < 3"));
    EXPECT_EQ(monit[6], u("EXECUTOU SQL: DROP PROCEDURE P_GRAVA"));
}

TEST_F(ConsultaTecnicaTest, CountsAreReportedByWhatTheStatementDid)
{
    struct Caso { const char *sql; QStringList contagens; };
    const Caso casos[] = {
        {"UPDATE TQ SET NOME = 'DELETE' WHERE ID < 3", {u("2 Registro(s) Atualizado(s) com Sucesso!")}},
        {"INSERT INTO TQ (ID) VALUES (4)", {u("1 Registro(s) Inserido(s) com Sucesso!")}},
        {"DELETE FROM TQ WHERE ID > 2", {u("2 Registro(s) Excluído(s) com Sucesso!")}},
        {"UPDATE OR INSERT INTO TQ (ID, NOME) VALUES (1, 'X') MATCHING (ID)",
         {u("1 Registro(s) Atualizado(s) com Sucesso!"), u("0 Registro(s) Inserido(s) com Sucesso!")}},
        {"CREATE TABLE TQ2 (A INTEGER)", {u("Comando executado com sucesso!")}},
    };
    for (const Caso &k : casos) {
        const ResultadoExecucao r = consulta.executar(u(k.sql), true, [] { return true; }, ds);
        ASSERT_EQ(r.desfecho, Desfecho::Executado) << k.sql << r.mensagem.toStdString();
        EXPECT_EQ(r.contagens, k.contagens) << k.sql;
    }
}

TEST_F(ConsultaTecnicaTest, FieldListNamesEveryFirebirdType)
{
    c.exec("CREATE TABLE TIPOS (A_VARCHAR VARCHAR(10), A_CHAR CHAR(3), A_SMALL SMALLINT, A_INT INTEGER, "
           "A_BIG BIGINT, A_NUM NUMERIC(15,2), A_DEC DECIMAL(9,3), A_FLOAT FLOAT, A_DOUBLE DOUBLE PRECISION, "
           "A_DATE DATE, A_TIME TIME, A_TS TIMESTAMP, A_MEMO BLOB SUB_TYPE TEXT, A_BLOB BLOB, A_BOOL BOOLEAN, "
           "UM_NOME_DE_CAMPO_LONGO INTEGER)");
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, "SELECT * FROM TIPOS");
    QStringList linhas;
    for (int i = 0; i < q.columnCount(); ++i)
        linhas << linhaCampo(q.column(i));
    const QStringList esperado = {
        u("A_VARCHAR           String"),  u("A_CHAR              Desconhecido"), u("A_SMALL             Smallint"),
        u("A_INT               Inteiro"), u("A_BIG               Desconhecido"), u("A_NUM               Numeric"),
        u("A_DEC               Numeric"), u("A_FLOAT             Float"),        u("A_DOUBLE            Float"),
        u("A_DATE              Date"),    u("A_TIME              Time"),         u("A_TS                Desconhecido"),
        u("A_MEMO              Memo"),    u("A_BLOB              Blob"),         u("A_BOOL              Boolean"),
        u("UM_NOME_DE_CAMPO_LONGOInteiro")};
    EXPECT_EQ(linhas, esperado);
    // only the listed tables are read
    EXPECT_TRUE(camposDaTabela(c, "TIPOS").isEmpty());
    EXPECT_FALSE(camposDaTabela(c, "CLASSE").isEmpty());
}

TEST_F(ConsultaTecnicaTest, TotalsOverNumbersTextsAndAnEmptyResult)
{
    ASSERT_EQ(consulta.executar("SELECT * FROM TQ ORDER BY ID", false, {}, ds).desfecho, Desfecho::Aberto);
    ds.setRecNo(2);
    EXPECT_EQ(formatoTotal(*totalizar(ds, "VALOR")), "12,75");
    EXPECT_EQ(formatoTotal(*totalizar(ds, "ID")), "6,00");
    EXPECT_FALSE(totalizar(ds, "NOME").has_value());
    EXPECT_EQ(ds.recNo(), 2);
    ASSERT_EQ(consulta.executar("SELECT '1.234,5' AS T, '12A' AS X FROM RDB$DATABASE", false, {}, ds).desfecho,
              Desfecho::Aberto);
    EXPECT_EQ(formatoTotal(*totalizar(ds, "T")), "1.234,50"); // numbers typed as text sum
    EXPECT_FALSE(totalizar(ds, "X").has_value());
    ASSERT_EQ(consulta.executar("SELECT * FROM TQ WHERE ID > 100", false, {}, ds).desfecho, Desfecho::Aberto);
    EXPECT_EQ(formatoTotal(*totalizar(ds, "VALOR")), "0,00");
    EXPECT_EQ(formatoTotal(qv::Decimal(1234567)), "1.234.567,00");
}

TEST_F(ConsultaTecnicaTest, PickingAFieldExtendsTheSql)
{
    EXPECT_EQ(sqlComCampo("", "NOME"), "SELECT NOME ");
    EXPECT_EQ(sqlComCampo("select ID", "NOME"), "select ID\n,NOME ");
    EXPECT_EQ(sqlComCampo("SELECT ID FROM TQ\nWHERE ID = 1", "NOME"), "SELECT ID FROM TQ\nWHERE ID = 1\nNOME ");
}

TEST_F(ConsultaTecnicaTest, SavedQueriesKeepTheirReportColumns)
{
    ConsultaGravada g;
    g.titulo = u("VENDAS DO MÊS");
    g.sql = "SELECT ID, NOME FROM TQ";
    g.campoTotal[0] = "ID";
    g.tituloTotal[0] = "TOTAL";
    g.colunas[0].campo = "ID";
    g.colunas[0].titulo = u("CÓDIGO");
    g.colunas[1].campo = "SUMIU";
    g.colunas[1].titulo = "X";
    g.aplicarPosicoesPadrao();
    EXPECT_EQ(g.colunas[11].posicao, 680);
    EXPECT_EQ(g.colunas[11].largura, 40);
    g.colunas[0].alinhamento = "D";
    g.limparColunasSemCampo({"ID", "NOME"});
    EXPECT_EQ(g.colunas[0].largura, 35);
    EXPECT_TRUE(g.colunas[1].titulo.isEmpty());
    EXPECT_FALSE(g.colunas[1].largura.has_value());
    salvarConsulta(c, g);
    ASSERT_TRUE(g.id.has_value());
    ConsultaGravada h = g;
    h.id.reset();
    h.titulo = "OUTRA";
    salvarConsulta(c, h);
    EXPECT_EQ(titulosGravados(c), (QStringList{u("VENDAS DO MÊS"), "OUTRA"}));

    auto lida = carregarConsulta(c, u("VENDAS DO MÊS"));
    ASSERT_TRUE(lida.has_value());
    EXPECT_EQ(lida->id, g.id);
    EXPECT_EQ(lida->colunas[0].titulo, u("CÓDIGO"));
    EXPECT_EQ(lida->colunas[0].alinhamento, "D");
    EXPECT_EQ(lida->colunas[0].posicao, 3);
    EXPECT_EQ(lida->campoTotal[0], "ID");
    lida->sql = "SELECT ID FROM TQ";
    salvarConsulta(c, *lida);
    EXPECT_EQ(carregarConsulta(c, u("VENDAS DO MÊS"))->sql, "SELECT ID FROM TQ");
    EXPECT_EQ(titulosGravados(c).size(), 2);
    excluirConsulta(c, *g.id);
    EXPECT_EQ(titulosGravados(c), QStringList{"OUTRA"});
    EXPECT_FALSE(carregarConsulta(c, u("VENDAS DO MÊS")).has_value());
}
