// The spreadsheet import on a real database with real files: the refusals in their order,
// the all-or-nothing transaction and its column messages, each kind stored column by column,
// the generators after an import, and the deletion of imported data.
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/maintenance/dataexchange/spreadsheetimport.h"
#include "qv/schema/testdatabase.h"
#include "qv/sheet/testing.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv::maintenance::dataexchange;
using qv::sheet::Linhas;
using S = ResultadoImportacao::Situacao;

namespace {

QVariant valor(qv::db::Connection &c, const QString &sql, const QVariantMap &p = {})
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectValue(tr, sql, p);
}
QVariantMap linha(qv::db::Connection &c, const QString &sql, const QVariantMap &p = {})
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectRow(tr, sql, p).value_or(QVariantMap{});
}
// The next key a register would take from a key procedure.
int gerar(qv::db::Connection &c, const QString &procedimento)
{
    return qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        return qv::db::selectValue(tr, QStringLiteral("EXECUTE PROCEDURE ") + procedimento).toInt();
    });
}
qint64 contar(qv::db::Connection &c, const QString &tabela)
{
    return valor(c, QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toLongLong();
}
const TipoImportacao &tipo(const char *item)
{
    const TipoImportacao *t = tipoPorItem(QString::fromUtf8(item));
    EXPECT_NE(t, nullptr) << item;
    return *t;
}
QVariantList titulos(int n)
{
    QVariantList l;
    for (int i = 1; i <= n; ++i)
        l << QStringLiteral("COL%1").arg(i);
    return l;
}
// A row of n cells with `cells` set by column number.
QVariantList celulas(int n, const QMap<int, QVariant> &cells)
{
    QVariantList l;
    for (int i = 1; i <= n; ++i)
        l << cells.value(i);
    return l;
}

struct Arquivos
{
    QTemporaryDir dir;
    QString xlsx(const QString &nome, const Linhas &l)
    {
        const QString a = dir.filePath(nome + QStringLiteral(".xlsx"));
        qv::sheet::escreverXlsx(a, l);
        return a;
    }
    QString xls(const QString &nome, const Linhas &l)
    {
        const QString a = dir.filePath(nome + QStringLiteral(".xls"));
        qv::sheet::escreverXls(a, l);
        return a;
    }
};

const QString k100 = QString(100, QLatin1Char('N'));

} // namespace

TEST(ConversaoCelulas, ComoAsColunasTomamOValor)
{
    using qv::sheet::Celula;
    const auto num = [](double d) { return Celula{Celula::Tipo::Numero, d, {}}; };
    const auto txt = [](const char *t) { return Celula{Celula::Tipo::Texto, 0, QString::fromUtf8(t)}; };
    const Celula vazia;
    const ColunaLayout inteiro{1, {}, QStringLiteral("X"), Conversao::Inteiro};
    const ColunaLayout texto{1, {}, QStringLiteral("X"), Conversao::Texto, 5};
    const ColunaLayout moeda{1, {}, QStringLiteral("X"), Conversao::Moeda};
    const ColunaLayout data{1, {}, QStringLiteral("X"), Conversao::DataOpcional};
    const ColunaLayout classe{1, {}, QStringLiteral("X"), Conversao::InteiroOpcional, 0, 0};
    const ColunaLayout ativo{1, {}, QStringLiteral("X"), Conversao::Ativo};
    struct Caso
    {
        Celula celula;
        const ColunaLayout *coluna;
        QVariant esperado;
    } casos[] = {
        {num(12.5), &inteiro, 12},        {num(13.5), &inteiro, 14},          {num(-2.5), &inteiro, -2},
        {txt(" 7 "), &inteiro, 7},        {vazia, &inteiro, 0},               {txt("1.234,56"), &moeda, QVariant()},
        {num(7891234567890.0), &texto, QStringLiteral("78912")},              {txt("AÇÚCAR FINO"), &texto, QStringLiteral("AÇÚCA")},
        {num(2.5), &texto, QStringLiteral("2,5")},                            {vazia, &data, QVariant()},
        {txt("  "), &data, QVariant()},   {txt("31/12/2024"), &data, QDate(2024, 12, 31)},
        {num(45657), &data, QDate(2024, 12, 31)},                             {vazia, &classe, 0},
        {num(3), &classe, 3},             {txt("s"), &ativo, QStringLiteral("S")},
        {num(1), &ativo, QStringLiteral("S")},                                {vazia, &ativo, QStringLiteral("S")},
        {txt("0"), &ativo, QStringLiteral("N")},                              {txt("N"), &ativo, QStringLiteral("N")},
    };
    for (const Caso &c : casos) {
        const QVariant v = converter(c.celula, *c.coluna);
        SCOPED_TRACE(c.celula.texto.toStdString() + " " + std::to_string(c.celula.numero));
        if (c.coluna == &moeda) {
            EXPECT_EQ(v.value<qv::Decimal>().toString(), QStringLiteral("1234.56"));
        } else if (!c.esperado.isValid()) {
            EXPECT_TRUE(v.isNull());
        } else {
            EXPECT_EQ(v.toString(), c.esperado.toString());
        }
    }
    EXPECT_EQ(converter(num(10.123456), moeda).value<qv::Decimal>().toString(), QStringLiteral("10.1235"));
    // what cannot be converted is a failure of that column
    EXPECT_THROW(converter(txt("DOZE"), inteiro), ErroConversao);
    EXPECT_THROW(converter(txt("R$ muito"), moeda), ErroConversao);
    EXPECT_THROW(converter(txt("32/13/2024"), data), ErroConversao);
    EXPECT_THROW(converter(num(1e12), inteiro), ErroConversao);
    EXPECT_THROW(converter(Celula{Celula::Tipo::Erro, 0, QStringLiteral("#N/D")}, inteiro), ErroConversao);
}

TEST(ImportacaoPlanilha, RecusasNaOrdemSemGravarNada)
{
    qv::schema::TestDatabase db;
    auto &c = db.connection();
    Arquivos f;
    c.exec("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD) VALUES (1, 'JÁ EXISTE')");

    Linhas cli34 = {titulos(34), celulas(34, {{1, 1}, {4, QStringLiteral("ANA")}})};
    Linhas cli36 = {titulos(36), celulas(36, {{1, 1}, {4, QStringLiteral("ANA")}})};
    Linhas grade4 = {{QStringLiteral("AUTOCOD_GD"), QStringLiteral("CODPROD_GD"), QStringLiteral("DESCRICAO_GD"),
                      QStringLiteral("QT_GD")},
                     {1, 1, QStringLiteral("P"), 2}};
    struct Caso
    {
        const char *tipo;
        QString arquivo;
        S situacao;
        QString mensagem;
    } casos[] = {
        // the products table has one row: refused before the file is even opened
        {"PRODUTOS", f.dir.filePath(QStringLiteral("nao_existe.xlsx")), S::TabelaComDados, tipo("PRODUTOS").recusa},
        {"CLIENTES", f.dir.filePath(QStringLiteral("clientes.csv")), S::NomeRecusado, kArquivoNaoExcel},
        {"CLIENTES", f.dir.filePath(QStringLiteral("nao_existe.xlsx")), S::ArquivoIlegivel, kFalhaAbrir},
        {"CLIENTES", f.xlsx(QStringLiteral("c34"), cli34), S::ColunasErradas,
         QStringLiteral("O Sistema identificou que sua tabela possue 34 Colunas, e o correto é conter 35 colunas.")},
        {"CLIENTES", f.xls(QStringLiteral("c36"), cli36), S::ColunasErradas,
         QStringLiteral("O Sistema identificou que sua tabela possue 36 Colunas, e o correto é conter 35 colunas.")},
        {"GRADE DE PRODUTOS", f.xlsx(QStringLiteral("grade"), grade4), S::ColunasErradas,
         QStringLiteral("O Sistema identificou que sua tabela possue 4 Colunas, e o correto é conter 3 colunas. "
                        "Lembrando que Imporotação de Grade feita pela exportação aqui pelo Quorvel, a coluna [ "
                        "AUTOCOD_GD ] deverá ser excluída na tabela do excel, antes de importar por aqui.")},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.arquivo.toStdString());
        const ResultadoImportacao r = importarArquivo(c, tipo(caso.tipo), caso.arquivo);
        EXPECT_EQ(r.situacao, caso.situacao);
        EXPECT_EQ(r.mensagem, caso.mensagem);
    }
    EXPECT_EQ(contar(c, QStringLiteral("CLIENTES")), 0);
    EXPECT_EQ(contar(c, QStringLiteral("GRADE")), 0);
    // a name with .XL anywhere passes the name test (here the folder's)
    EXPECT_TRUE(nomeAceito(QStringLiteral("/dados.xl/planilha.csv")));
    EXPECT_TRUE(nomeAceito(QStringLiteral("/tmp/A.XLS")));
}

TEST(ImportacaoPlanilha, FalhaNumaLinhaNaoDeixaNadaENomeiaAColuna)
{
    qv::schema::TestDatabase db;
    auto &c = db.connection();
    Arquivos f;
    const auto fornecedores = [](int falha, const QMap<int, QVariant> &ruim) {
        Linhas l{titulos(21)};
        for (int i = 1; i <= 100; ++i)
            l.append(celulas(21, i + 1 == falha ? ruim : QMap<int, QVariant>{{1, i}, {2, QStringLiteral("F%1").arg(i)}}));
        return l;
    };
    // a text in the code column of row 10
    ResultadoImportacao r = importarArquivo(
        c, tipo("FORNECEDORES"), f.xlsx(QStringLiteral("f1"), fornecedores(10, {{1, QStringLiteral("DEZ")}})));
    EXPECT_EQ(r.situacao, S::Falha);
    EXPECT_TRUE(r.mensagem.startsWith(QStringLiteral("Falha da Importação. Favor verificar tipo Dados da COLUNA Nº 1 na "
                                                     "tabela em Excel que você está importando.\r\rDetalhe do Erro: ")))
        << r.mensagem.toStdString();
    EXPECT_EQ(contar(c, QStringLiteral("FORNECEDOR")), 0);
    // the database refuses row 10 (a state of more than two letters): the statement's failure
    r = importarArquivo(c, tipo("FORNECEDORES"),
                        f.xlsx(QStringLiteral("f2"), fornecedores(10, {{1, 10}, {8, QStringLiteral("SÃO PAULO")}})));
    EXPECT_EQ(r.situacao, S::Falha);
    EXPECT_TRUE(r.mensagem.startsWith(QStringLiteral("Falha da Importação!.\r\rDetalhe do Erro: "))) << r.mensagem.toStdString();
    EXPECT_EQ(contar(c, QStringLiteral("FORNECEDOR")), 0);
    EXPECT_EQ(valor(c, QStringLiteral("SELECT GEN_ID(GEN_FORNECEDOR_ID, 0) FROM RDB$DATABASE")).toLongLong(), 0);

    // a text in the money column 5 of a receivables row
    Linhas rec{titulos(12), celulas(12, {{1, 1}, {3, 1}, {4, QStringLiteral("01")}, {5, 10}}),
               celulas(12, {{1, 2}, {3, 1}, {4, QStringLiteral("02")}, {5, QStringLiteral("DEZ REAIS")}})};
    r = importarArquivo(c, tipo("CONTAS A RECEBER"), f.xlsx(QStringLiteral("r"), rec));
    EXPECT_TRUE(r.mensagem.contains(QStringLiteral("COLUNA Nº 5 "))) << r.mensagem.toStdString();
    EXPECT_EQ(contar(c, QStringLiteral("RECEBER")), 0);

    // a sheet with only its titles: success, nothing stored
    r = importarArquivo(c, tipo("FORNECEDORES"), f.xlsx(QStringLiteral("t"), {titulos(21)}));
    EXPECT_EQ(r.situacao, S::Concluida);
    EXPECT_EQ(r.mensagem, kSucesso);
    EXPECT_EQ(r.linhas, 0);
    EXPECT_EQ(contar(c, QStringLiteral("FORNECEDOR")), 0);
}

TEST(ImportacaoPlanilha, FornecedoresClientesEContas)
{
    qv::schema::TestDatabase db;
    auto &c = db.connection();
    Arquivos f;

    Linhas forn{titulos(21)};
    for (int i = 1; i <= 3; ++i)
        forn.append(celulas(21, {{1, i * 10}, {2, k100}, {3, QStringLiteral("FABRICANTE")}, {8, QStringLiteral("SP")},
                                 {9, 16400000}, {10, QStringLiteral("12345678000199")}, {20, QStringLiteral("ALIMENTOS")},
                                 {21, QString(60, QLatin1Char('F'))}}));
    ASSERT_EQ(importarArquivo(c, tipo("FORNECEDORES"), f.xlsx(QStringLiteral("forn"), forn)).mensagem, kSucesso);
    QVariantMap r = linha(c, QStringLiteral("SELECT * FROM FORNECEDOR WHERE AUTCOD_FOR = 20"));
    EXPECT_EQ(r.value("NOME_FOR").toString(), QString(80, QLatin1Char('N')));
    EXPECT_EQ(r.value("NOME_FAN").toString(), QString(45, QLatin1Char('F')));
    EXPECT_EQ(r.value("CEP_FOR").toString(), QStringLiteral("16400000"));
    EXPECT_EQ(r.value("RAMO_FOR").toString(), QStringLiteral("ALIMENTOS"));

    // customers: codes 1 to 500, the next automatic code is 501
    Linhas cli{titulos(35)};
    for (int i = 1; i <= 500; ++i)
        cli.append(celulas(35, {{1, i},
                                {2, QStringLiteral("F")},
                                {3, i == 1 ? QVariant(QDate(2020, 5, 4)) : QVariant()},
                                {4, i == 1 ? QVariant(k100) : QVariant(QStringLiteral("CLIENTE %1").arg(i))},
                                {5, k100},
                                {13, i == 1 ? QVariant() : QVariant(QStringLiteral("15/08/1990"))},
                                {20, 1500.5},
                                {27, 800},
                                {33, i == 1 ? QVariant(QStringLiteral("s")) : QVariant(QStringLiteral("N"))},
                                {35, QStringLiteral("OBSERVAÇÃO QUALQUER")}}));
    ASSERT_EQ(importarArquivo(c, tipo("CLIENTES"), f.xlsx(QStringLiteral("cli"), cli)).mensagem, kSucesso);
    EXPECT_EQ(contar(c, QStringLiteral("CLIENTES")), 500);
    r = linha(c, QStringLiteral("SELECT * FROM CLIENTES WHERE COD_CLI = 1"));
    EXPECT_EQ(r.value("NOME_CLI").toString().size(), 60);
    EXPECT_EQ(r.value("NOMEFANT_CLI").toString().size(), 40);
    EXPECT_EQ(r.value("DATACAD_CLI").toDate(), QDate(2020, 5, 4));
    EXPECT_TRUE(r.value("DATANASC_CLI").isNull()); // an empty date is no date
    EXPECT_EQ(r.value("ATIVO_CLI").toString(), QStringLiteral("S"));
    EXPECT_EQ(r.value("OBS_CLI").toString(), QStringLiteral("NADA"));
    EXPECT_EQ(r.value("LIMITECRED_CLI").toDouble(), 800);
    r = linha(c, QStringLiteral("SELECT * FROM CLIENTES WHERE COD_CLI = 2"));
    EXPECT_TRUE(r.value("DATACAD_CLI").isNull());
    EXPECT_EQ(r.value("DATANASC_CLI").toDate(), QDate(1990, 8, 15));
    EXPECT_EQ(r.value("ATIVO_CLI").toString(), QStringLiteral("N"));
    EXPECT_EQ(gerar(c, QStringLiteral("SP_GEN_CLIENTES_ID")), 501);

    // receivables and payables: optional dates NULL, amounts with their cents, the
    // launch generators after the highest number
    Linhas rec{titulos(12)};
    for (int i = 1; i <= 3; ++i)
        rec.append(celulas(12, {{1, i * 100}, {2, i == 1 ? QVariant() : QVariant(QDate(2024, 1, i))}, {3, i},
                                {4, QStringLiteral("0%1").arg(i)}, {5, 99.995}, {6, 0}, {7, 1.1},
                                {8, QDate(2024, 2, i)}, {10, 0}, {11, 3}}));
    ASSERT_EQ(importarArquivo(c, tipo("CONTAS A RECEBER"), f.xls(QStringLiteral("rec"), rec)).mensagem, kSucesso);
    r = linha(c, QStringLiteral("SELECT * FROM RECEBER WHERE LANC_REC = 100"));
    EXPECT_TRUE(r.value("DATA_LANC_REC").isNull());
    EXPECT_TRUE(r.value("DATAPAG_REC").isNull());
    EXPECT_EQ(r.value("N_PARC").toString(), QStringLiteral("01"));
    EXPECT_DOUBLE_EQ(r.value("VLR_REC").toDouble(), 99.995);
    EXPECT_EQ(r.value("VENC_REC").toDate(), QDate(2024, 2, 1));
    c.exec("INSERT INTO RECEBER (CODCLI_REC, VLR_REC) VALUES (1, 5)");
    EXPECT_EQ(valor(c, QStringLiteral("SELECT MAX(LANC_REC) FROM RECEBER")).toInt(), 301);

    Linhas pag{titulos(13)};
    for (int i = 1; i <= 3; ++i)
        pag.append(celulas(13, {{1, i + 40}, {3, QStringLiteral("NF%1").arg(i)}, {4, 10}, {5, QStringLiteral("ALUGUEL")},
                                {6, QStringLiteral("1")}, {7, 1200}, {8, QStringLiteral("10/03/2024")}, {12, 0}}));
    ASSERT_EQ(importarArquivo(c, tipo("CONTAS A PAGAR"), f.xlsx(QStringLiteral("pag"), pag)).mensagem, kSucesso);
    r = linha(c, QStringLiteral("SELECT * FROM PAGAR WHERE LANC_PAG = 41"));
    EXPECT_TRUE(r.value("DATA_LANC_PAG").isNull());
    EXPECT_EQ(r.value("VENC_PAG").toDate(), QDate(2024, 3, 10));
    EXPECT_EQ(r.value("N_DOC_PAG").toString(), QStringLiteral("NF1"));
    c.exec("INSERT INTO PAGAR (COD_FOR_PAG, VLR_PAG) VALUES (10, 5)");
    EXPECT_EQ(valor(c, QStringLiteral("SELECT MAX(LANC_PAG) FROM PAGAR")).toInt(), 44);
}

TEST(ImportacaoPlanilha, ProdutosGradesEComposicoes)
{
    qv::schema::TestDatabase db;
    auto &c = db.connection();
    Arquivos f;
    Linhas prod{titulos(30)};
    for (int i = 1; i <= 3; ++i) {
        QMap<int, QVariant> m{{1, i},
                              {2, i == 1 ? QVariant(k100) : QVariant(QStringLiteral("PRODUTO %1").arg(i))},
                              {4, 7},
                              {5, QStringLiteral("UN")},
                              {7, 12.5},
                              {8, 3.14159},
                              {14, 10.9},
                              {15, 11.9},
                              {25, 7891234567890.0},
                              {26, 1},
                              {27, 2},
                              {28, 3},
                              {29, 4}};
        if (i == 2) {
            m[21] = 5;
            m[22] = QStringLiteral("A1");
            m[30] = QDate(2027, 1, 31);
            m[3] = QDate(2024, 6, 1);
        }
        prod.append(celulas(30, m));
    }
    for (const bool antigo : {false, true}) {
        SCOPED_TRACE(antigo ? ".xls" : ".xlsx");
        c.exec("DELETE FROM PRODUTOS");
        const QString arq = antigo ? f.xls(QStringLiteral("prod"), prod) : f.xlsx(QStringLiteral("prod"), prod);
        ASSERT_EQ(importarArquivo(c, tipo("PRODUTOS"), arq).mensagem, kSucesso);
        QVariantMap r = linha(c, QStringLiteral("SELECT * FROM PRODUTOS WHERE COD_PROD = 1"));
        EXPECT_EQ(r.value("NOME_PROD").toString().size(), 70);
        EXPECT_EQ(r.value("USAR_PROD").toString(), QStringLiteral("S"));
        EXPECT_EQ(r.value("CODCLASSE_PROD").toInt(), 0);
        EXPECT_EQ(r.value("CODSUBCLA_PROD").toString().trimmed(), QStringLiteral("0"));
        EXPECT_TRUE(r.value("DATAC_PROD").isNull());
        EXPECT_TRUE(r.value("DATA_VENC_PROD").isNull());
        EXPECT_DOUBLE_EQ(r.value("ESTOQ_PROD").toDouble(), 12.5);
        EXPECT_NEAR(r.value("CUST_PROD").toDouble(), 3.1416, 1e-9);
        EXPECT_EQ(r.value("CODBARRA_PROD").toString(), QStringLiteral("7891234567890"));
        // each wholesale commission in the column its schema line names
        EXPECT_EQ(r.value("COMISSAOAT_AV_PROD").toString(), QStringLiteral("3"));
        EXPECT_EQ(r.value("COMISSAOAT_AP_PROD").toString(), QStringLiteral("4"));
        r = linha(c, QStringLiteral("SELECT * FROM PRODUTOS WHERE COD_PROD = 2"));
        EXPECT_EQ(r.value("CODCLASSE_PROD").toInt(), 5);
        EXPECT_EQ(r.value("CODSUBCLA_PROD").toString().trimmed(), QStringLiteral("A1"));
        EXPECT_EQ(r.value("DATA_VENC_PROD").toDate(), QDate(2027, 1, 31));
        EXPECT_EQ(r.value("DATAC_PROD").toDate(), QDate(2024, 6, 1));
    }
    // the product register's next automatic code follows the imported ones
    EXPECT_EQ(gerar(c, QStringLiteral("SP_GEN_PRODUTOS_ID")), 4);

    Linhas grade{titulos(3), {1, QString(50, QLatin1Char('G')), 2.5}, {1, QStringLiteral("AZUL M"), 3}, {2, QStringLiteral("P"), 0}};
    ASSERT_EQ(importarArquivo(c, tipo("GRADE DE PRODUTOS"), f.xlsx(QStringLiteral("g"), grade)).mensagem, kSucesso);
    QVariantMap r = linha(c, QStringLiteral("SELECT * FROM GRADE WHERE DESCRICAO_GD STARTING WITH 'G'"));
    EXPECT_EQ(r.value("DESCRICAO_GD").toString().size(), 35);
    EXPECT_DOUBLE_EQ(r.value("QT_GD").toDouble(), 2.5);
    EXPECT_FALSE(r.value("AUTOCOD_GD").isNull());

    Linhas comp{titulos(4), {1, 2, 1.5, 12.5}, {1, 3, 2, 13.5}, {2, 3, 1, 0}};
    ASSERT_EQ(importarArquivo(c, tipo("COMPOSIÇÃO DE PRODUTOS"), f.xlsx(QStringLiteral("c"), comp)).mensagem, kSucesso);
    EXPECT_DOUBLE_EQ(valor(c, QStringLiteral("SELECT PC_VENDACOMP FROM COMPOSI WHERE COD_PROD_INC = 2")).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(valor(c, QStringLiteral("SELECT QT_COMP FROM COMPOSI WHERE COD_PROD_INC = 2")).toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(valor(c, QStringLiteral("SELECT PC_VENDACOMP FROM COMPOSI WHERE CODPROD_COMP = 1 AND COD_PROD_INC = 3"))
                         .toDouble(),
                     13.5);
}

TEST(ExclusaoImportados, RecusadaEnquantoOutraTabelaNomeiaAsLinhas)
{
    qv::schema::TestDatabase db;
    auto &c = db.connection();
    Arquivos f;
    Linhas cli{titulos(35), celulas(35, {{1, 1}, {4, QStringLiteral("ANA")}}), celulas(35, {{1, 2}, {4, QStringLiteral("BIA")}})};
    ASSERT_EQ(importarArquivo(c, tipo("CLIENTES"), f.xlsx(QStringLiteral("cli"), cli)).mensagem, kSucesso);
    // right after the import: emptied, and the step after the commit runs
    int apos = 0;
    EXPECT_FALSE(excluirImportados(c, tipo("CLIENTES"), [&] { ++apos; }).has_value());
    EXPECT_EQ(apos, 1);
    EXPECT_EQ(contar(c, QStringLiteral("CLIENTES")), 0);

    // imported again, then a sale names customer 2
    ASSERT_EQ(importarArquivo(c, tipo("CLIENTES"), f.xlsx(QStringLiteral("cli2"), cli)).mensagem, kSucesso);
    c.exec("INSERT INTO VENDAS (AUTOCOD_VEN, CODCLI_VEN) VALUES (1, 2)");
    const auto recusa = excluirImportados(c, tipo("CLIENTES"), [&] { ++apos; });
    ASSERT_TRUE(recusa.has_value());
    EXPECT_TRUE(recusa->contains(QStringLiteral("VENDAS"))) << recusa->toStdString();
    EXPECT_EQ(contar(c, QStringLiteral("CLIENTES")), 2);
    EXPECT_EQ(apos, 1);

    // settled receivables are never emptied; open ones are
    c.exec("INSERT INTO RECEBER (LANC_REC, CODCLI_REC, VLR_REC, TOTAL_REC) VALUES (1, 2, 10, 0)");
    EXPECT_FALSE(excluirImportados(c, tipo("CONTAS A RECEBER")).has_value());
    c.exec("INSERT INTO RECEBER (LANC_REC, CODCLI_REC, VLR_REC, TOTAL_REC, DATAPAG_REC) VALUES (2, 2, 10, 10, "
            "'2024-01-01')");
    EXPECT_TRUE(excluirImportados(c, tipo("CONTAS A RECEBER")).has_value());
    EXPECT_EQ(contar(c, QStringLiteral("RECEBER")), 1);

    // suppliers named by a product; grids have no deletion and run nothing
    c.exec("INSERT INTO FORNECEDOR (AUTCOD_FOR, NOME_FOR) VALUES (7, 'FORN')");
    c.exec("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, CODFOR_PROD) VALUES (1, 'P', 7)");
    EXPECT_TRUE(excluirImportados(c, tipo("FORNECEDORES"))->contains(QStringLiteral("PRODUTOS")));
    c.exec("INSERT INTO GRADE (CODPROD_GD, DESCRICAO_GD, QT_GD) VALUES (1, 'M', 1)");
    EXPECT_TRUE(excluirImportados(c, tipo("PRODUTOS"))->contains(QStringLiteral("GRADES")));
    EXPECT_FALSE(excluirImportados(c, tipo("GRADE DE PRODUTOS")).has_value());
    EXPECT_EQ(contar(c, QStringLiteral("GRADE")), 1);
}

TEST(LayoutsImportacao, PaineisEInstrucoes)
{
    const int esperadas[] = {21, 30, 35, 12, 13, 3, 4};
    ASSERT_EQ(tiposImportacao().size(), 7);
    for (int i = 0; i < 7; ++i) {
        const TipoImportacao &t = tiposImportacao()[i];
        SCOPED_TRACE(t.item.toStdString());
        EXPECT_EQ(t.colunasEsperadas, esperadas[i]);
        int lidas = 0;
        for (const ColunaLayout &cl : t.colunas)
            if (cl.coluna > 0)
                EXPECT_EQ(cl.coluna, ++lidas);
        EXPECT_EQ(lidas, t.colunasEsperadas);
        EXPECT_TRUE(textoColunas(t).contains(t.colunas.first().linhaEsquema));
    }
    EXPECT_TRUE(sqlInsercao(tipo("PRODUTOS")).startsWith(QStringLiteral("EXECUTE PROCEDURE PROD_IMPORT (:COD_PROD,")));
    EXPECT_TRUE(textoPassos(tipo("PRODUTOS")).contains(QStringLiteral("Classes, Subclasses e Fornecedores")));
}
