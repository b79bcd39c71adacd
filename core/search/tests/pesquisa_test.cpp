// The searches without the window, on a real database with the schema.
#include "qv/search/pesquisa.h"

#include "fixture.h"
#include "qv/db/clientdataset.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace qv::search;

namespace {

QSet<qint64> codigos(TipoPesquisa tipo, int item, bool qualquerParte, const QString &texto)
{
    qv::db::ClientDataset r;
    const ComandoPesquisa c = montarPesquisa(tipo, item, qualquerParte, texto);
    executar(r, pesquisa_teste::banco().connection(), c);
    QSet<qint64> s;
    if (!r.isOpen())
        return s;
    for (r.first(); !r.eof(); r.next()) {
        s.insert(r.value(campoCodigo(tipo)).toLongLong());
        if (r.recNo() == r.recordCount())
            break;
    }
    return s;
}

constexpr int kNome = 0, kCidade = 4, kUF = 5, kTipo = 7;

} // namespace

TEST(Pesquisa, ModesAndColumnsComeFromTheFixedTables)
{
    EXPECT_EQ(tipoDoModo(QStringLiteral("CLIENTES")), TipoPesquisa::Clientes);
    for (const char *m : {"PRODUTOS_FOR", "COMPRAS_FOR", "PEDIDOS", "FORNECEDOR_FOR", "APAGAR", "BAIXA_PAG", "ENTRADA_XML"})
        EXPECT_EQ(tipoDoModo(QString::fromLatin1(m)), TipoPesquisa::Fornecedores) << m;
    EXPECT_EQ(tipoDoModo(QStringLiteral("PRODUTOS_COMPOSI")), TipoPesquisa::Nenhum);
    EXPECT_EQ(colunaDoCampo(TipoPesquisa::Fornecedores, 3), QStringLiteral("BAIRRO_FOR"));
    EXPECT_TRUE(colunaDoCampo(TipoPesquisa::Fornecedores, kTipo).isEmpty());
    EXPECT_EQ(recusaDoCampo(TipoPesquisa::Fornecedores, kTipo),
              QStringLiteral("TIPO não é um campo pesquisa para Fornecedor, apenas para CLIENTES!"));
    EXPECT_TRUE(recusaDoCampo(TipoPesquisa::Clientes, kTipo).isEmpty());
}

TEST(Pesquisa, BlankTextOrAModeWithoutSearchGivesNoQuery)
{
    EXPECT_TRUE(montarPesquisa(TipoPesquisa::Clientes, kNome, false, QString()).vazio());
    EXPECT_TRUE(montarPesquisa(TipoPesquisa::Clientes, kNome, true, QStringLiteral("   ")).vazio());
    EXPECT_TRUE(montarPesquisa(TipoPesquisa::Fornecedores, kCidade, false, QStringLiteral("\t ")).vazio());
    EXPECT_TRUE(montarPesquisa(TipoPesquisa::Nenhum, kNome, false, QStringLiteral("JOAO")).vazio());
    qv::db::ClientDataset r;
    EXPECT_EQ(executar(r, pesquisa_teste::banco().connection(), montarPesquisa(TipoPesquisa::Clientes, 0, false, " ")), 0);
    EXPECT_FALSE(r.isOpen());
}

TEST(Pesquisa, TheOperatorsTextIsAlwaysAParameter)
{
    const QString perigoso = QStringLiteral("X' OR 1=1 --");
    for (int item = 0; item < 9; ++item) {
        const ComandoPesquisa c = montarPesquisa(TipoPesquisa::Clientes, item, true, perigoso);
        EXPECT_FALSE(c.sql.contains(QStringLiteral("1=1"))) << item;
        EXPECT_EQ(c.params.size(), 1);
    }
    EXPECT_TRUE(codigos(TipoPesquisa::Clientes, kNome, true, perigoso).isEmpty());
    EXPECT_TRUE(codigos(TipoPesquisa::Fornecedores, kCidade, true, perigoso).isEmpty());
    EXPECT_EQ(codigos(TipoPesquisa::Clientes, kNome, true, QStringLiteral("d'ávila")), QSet<qint64>{8});
}

TEST(Pesquisa, AccentedAndLowerCaseTextFindsUpperCaseNames)
{
    using S = QSet<qint64>;
    EXPECT_EQ(codigos(TipoPesquisa::Clientes, kNome, false, QStringLiteral("joão")), S{7});
    EXPECT_EQ(codigos(TipoPesquisa::Clientes, kNome, false, QStringLiteral("joao da")), S{7});
    EXPECT_EQ(codigos(TipoPesquisa::Clientes, kNome, true, QStringLiteral("joa")), (S{7, 8}));
    EXPECT_EQ(codigos(TipoPesquisa::Clientes, kNome, true, QStringLiteral("comercio")), S{9});
    EXPECT_EQ(codigos(TipoPesquisa::Fornecedores, kNome, true, QStringLiteral("açúcar")), S{31});
    EXPECT_EQ(codigos(TipoPesquisa::Fornecedores, kNome, false, QStringLiteral("atacado")), S{32});
}

TEST(Pesquisa, OtherFieldsSearchInUpperCaseBeginningOrAnywhere)
{
    using S = QSet<qint64>;
    // anywhere: cities stored in upper case are found from lower-case text, the one stored
    // in lower case is not; from the start (through an index) case and accents never count
    EXPECT_EQ(codigos(TipoPesquisa::Fornecedores, kCidade, true, QStringLiteral("paulo")), S{31});
    EXPECT_EQ(codigos(TipoPesquisa::Fornecedores, kCidade, false, QStringLiteral("paulo")), S{});
    EXPECT_EQ(codigos(TipoPesquisa::Fornecedores, kCidade, false, QStringLiteral("são")), (S{31, 33}));
    EXPECT_EQ(codigos(TipoPesquisa::Fornecedores, kCidade, false, QStringLiteral("SAO")), (S{31, 33}));
    EXPECT_EQ(codigos(TipoPesquisa::Clientes, kCidade, false, QStringLiteral("sao p")), (S{7, 9}));
    EXPECT_EQ(codigos(TipoPesquisa::Clientes, 6, false, QStringLiteral("5299")), (S{7, 8, 9}));
    // a text longer than the column (UF is two letters) simply matches nothing
    EXPECT_EQ(codigos(TipoPesquisa::Clientes, kUF, false, QStringLiteral("spx")), S{});
    EXPECT_EQ(codigos(TipoPesquisa::Clientes, kUF, false, QStringLiteral("sp")), (S{7, 8, 9}));
    EXPECT_EQ(codigos(TipoPesquisa::Clientes, kTipo, false, QStringLiteral("j")), S{9});
}

TEST(Pesquisa, ReservedCustomerCodesAreNeverListed)
{
    for (int item = 0; item < 9; ++item)
        for (bool qp : {false, true})
            for (const qint64 c : codigos(TipoPesquisa::Clientes, item, qp, QStringLiteral("%")))
                EXPECT_GT(c, 0) << "item " << item;
    qv::db::ClientDataset r;
    executar(r, pesquisa_teste::banco().connection(), montarTodos(TipoPesquisa::Clientes));
    EXPECT_EQ(r.recordCount(), 3);
    executar(r, pesquisa_teste::banco().connection(), montarTodos(TipoPesquisa::Fornecedores));
    EXPECT_EQ(r.recordCount(), 3);
}

TEST(Pesquisa, ChoiceOfAnEmptyOrClosedResultIsNothing)
{
    qv::db::ClientDataset r;
    EXPECT_FALSE(escolhaAtual(r, QStringLiteral("CLIENTES"), QStringLiteral("C_RECEBER")));
    executar(r, pesquisa_teste::banco().connection(), montarPesquisa(TipoPesquisa::Clientes, kNome, false, "XYZ"));
    ASSERT_TRUE(r.isOpen());
    EXPECT_FALSE(escolhaAtual(r, QStringLiteral("CLIENTES"), QStringLiteral("C_RECEBER")));
}

TEST(Pesquisa, EnterRunsRightAfterTheCode)
{
    QStringList ordem;
    Escolha e;
    e.codigoTexto = QStringLiteral("7");
    entregar(e, {[&](const Escolha &x) { ordem << x.codigoTexto; }, [&] { ordem << QStringLiteral("ENTER"); }});
    EXPECT_EQ(ordem, (QStringList{QStringLiteral("7"), QStringLiteral("ENTER")}));
}
