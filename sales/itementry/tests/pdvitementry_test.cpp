// The point of sale's item entry on a real database, the sale in edit in the data module's
// datasets: the Part's cases as a table, then the steps that need more than one entry.
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"
#include "qv/sales/itementry/pdvitementry.h"
#include "qv/sales/model/saledraft.h"
#include "qv/sales/testing/salesfixture.h"
#include "qv/stock/picker/tform_grade.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTimer>

using namespace qv::sales::itementry;
using qv::Decimal;
using qv::sales::testing::LojaTeste;

namespace {

Decimal dec(const char *s) { return *Decimal::parse(QString::fromLatin1(s)); }

struct Pdv : ::testing::Test
{
    qv::datamodule::TestDataModule t;
    LojaTeste loja{t.dm.CONEX};
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado{sessao};
    qv::sales::SaleDraft venda{t.dm};
    PdvItemEntry e{{t.dm, estado, venda}};

    void SetUp() override
    {
        estado.cfg.CfgVdPesqAvAp = QStringLiteral("AV");
        qv::db::runInTransaction(t.dm.CONEX, [](qv::db::Transaction &tr) {
            auto ins = [&](const char *v) {
                qv::db::Query(tr, QStringLiteral(
                    "INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_VISTA_PROD, PV_PRAZO_PROD, PROMOCAO, "
                    "PV_VISTAAT_PROD, ESTOQ_PROD, ESTOQ_MIN_PROD, CODBARRA_PROD, USAR_PROD) VALUES ") + QString::fromUtf8(v))
                    .execute();
            };
            ins("(150, 'SABONETE', 'UN', 5, 6, 0, 4, 5, 0, '7891000001505', 'S')");
            ins("(151, 'DESATIVADO', 'UN', 5, 6, 0, 4, 10, 0, '7891000001512', 'N')");
            ins("(152, 'SEM ESTOQUE', 'UN', 5, 6, 0, 4, 0, 0, NULL, 'S')");
            ins("(153, 'QUEIJO MINAS', 'KG', 20, 22, 0, 18, 100, 0, NULL, 'S')");
            ins("(154, 'PILHA', 'UN', 3, 3, 0, 3, 10, 8, NULL, 'S')");
            ins("(155, 'SERVIÇO AVULSO', 'UN', 0, 0, 0, 0, 100, 0, NULL, 'S')");
            ins("(156, 'CHOCOLATE', 'UN', 12, 13, 9.9, 11, 100, 0, NULL, 'S')");
        });
    }

    std::vector<qv::sales::LinhaVenda> linhas() const { return venda.aberta() ? venda.linhas() : std::vector<qv::sales::LinhaVenda>{}; }
    bool digitar(const QString &texto)
    {
        e.codigo = texto;
        return e.buscar();
    }
};

TEST_F(Pdv, EntriesOfOneLine)
{
    struct Caso { const char *digitado; bool atacado; int estZero; int cod; const char *qt; const char *vlr; const char *total; const char *msg; };
    const Caso casos[] = {
        {"3*150", false, 0, 150, "3", "5", "15", ""},
        {"2,5*150", false, 0, 150, "2.5", "5", "12.5", ""},
        {"150", true, 0, 150, "1", "4", "4", ""},                         // wholesale cash price
        {"156", false, 0, 156, "1", "9.9", "9.9", ""},                    // retail promotion
        {"156", true, 0, 156, "1", "11", "11", ""},                       // wholesale: not the retail promotion
        {"7891000001505", false, 0, 150, "1", "5", "5", ""},              // barcode
        {"151", false, 1, 0, "", "", "", "Produto não ATIVO no Cadastro!"},
        {"7891000001512", false, 1, 0, "", "", "", "Produto não ATIVO no Cadastro!"},
        {"152", false, 0, 0, "", "", "", "AVISO:\n\nEsse produto NÃO TEM DISPONÍVEL NO ESTOQUE.."},
        {"152", false, 1, 152, "1", "5", "5", "Mas como seu Quorvel foi Configurado"},
        {"6*150", false, 0, 0, "", "", "", "Só existe [ 5 ] no estoque"},
        {"6*150", false, 1, 150, "6", "5", "30", ""},
        {"2*154", false, 0, 154, "2", "3", "6", "Este produto já atingiu o Nível Mínimo em estoque que é de [ 8 ]"},
        {"999", false, 0, 0, "", "", "", "Não existe produto com esse código"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado);
        venda.fechar();
        e.confirmarHabilitado = false;
        e.quantidade = QStringLiteral("0");
        e.atacado = c.atacado;
        estado.cfg.CfgEstZero = c.estZero;
        qv::ScriptedMessages msgs;
        digitar(QString::fromUtf8(c.digitado));
        const auto ls = linhas();
        if (c.cod == 0) {
            EXPECT_TRUE(ls.empty());
        } else {
            ASSERT_EQ(ls.size(), 1u);
            EXPECT_EQ(ls[0].CODPROD_VD, c.cod);
            EXPECT_EQ(ls[0].QT_VD, dec(c.qt));
            EXPECT_EQ(ls[0].VLR_VD, dec(c.vlr));
            EXPECT_EQ(ls[0].TOTAL_VD, dec(c.total));
            EXPECT_EQ(venda.mestre().MODO_VEN, c.atacado ? QStringLiteral("ATA") : QStringLiteral("VAR"));
            EXPECT_TRUE(e.codigo.isEmpty());
            EXPECT_EQ(e.contadorDisplay, 1);
        }
        if (*c.msg)
            EXPECT_TRUE(msgs.texts().join('|').contains(QString::fromUtf8(c.msg))) << msgs.texts().join('|').toStdString();
        else
            EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
    }
}

// A barcode read into the quantity field (or a quantity the line cannot take) is refused
// with its reason and nothing is sold; the operator types the quantity again and sells.
TEST_F(Pdv, AQuantityTheLineCannotTakeIsRefusedNotSold)
{
    estado.cfg.CfgEstZero = 1; // selling without stock: nothing else stops the line
    for (const char *qt : {"7891000001505", "78910015", "1,2,3", "1..5", "1.5", "2,0005", "12345678901234567890"}) {
        SCOPED_TRACE(qt);
        venda.fechar();
        e.confirmarHabilitado = false;
        e.nomeProduto.clear(); // the display of the last item is gone
        qv::ScriptedMessages msgs;
        e.quantidade = QString::fromLatin1(qt);
        EXPECT_FALSE(digitar(QStringLiteral("150")));
        EXPECT_TRUE(linhas().empty());
        EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Quantidade inválida: "))) << msgs.last().toStdString();
        EXPECT_EQ(e.foco, PdvItemEntry::Foco::Quantidade);
        // the same code with a quantity typed again goes through
        e.quantidade = QStringLiteral("1.000");
        EXPECT_TRUE(e.incluir());
        ASSERT_EQ(linhas().size(), 1u);
        EXPECT_EQ(linhas()[0].QT_VD, Decimal(1000));
    }
}

TEST_F(Pdv, ABarcodeBecomesTheCodeAndKeepsItsBarcode)
{
    qv::ScriptedMessages msgs;
    e.codigo = QStringLiteral("7891000001505");
    int codigoNaInclusao = 0;
    e.aoIncluir = [&] { codigoNaInclusao = venda.linhas().back().CODPROD_VD; };
    ASSERT_TRUE(e.buscar());
    EXPECT_EQ(codigoNaInclusao, 150);
    EXPECT_EQ(linhas()[0].CODBARRA_VD, QStringLiteral("7891000001505"));
    EXPECT_EQ(e.busca().contador(), 1);
    EXPECT_EQ(e.nomeProduto, QStringLiteral("SABONETE"));
    EXPECT_FALSE(e.precoPromocao);
    // the promotion shows in red
    digitar(QStringLiteral("156"));
    EXPECT_TRUE(e.precoPromocao);
    EXPECT_EQ(e.busca().contador(), 0);
}

TEST_F(Pdv, StockOfFiveWithFourThenTwo)
{
    qv::ScriptedMessages msgs;
    // the limit holds whatever kind of sale an earlier closing window left in the state
    estado.TipoVenda = QStringLiteral("Produtos");
    ASSERT_TRUE(digitar(QStringLiteral("4*150")));
    EXPECT_FALSE(digitar(QStringLiteral("2*150")));
    EXPECT_EQ(msgs.last(), msg::jaIncluidos(4));
    EXPECT_EQ(e.quantidade, QStringLiteral("0"));
    EXPECT_EQ(linhas().size(), 1u);
    EXPECT_TRUE(digitar(QStringLiteral("1*150")));
    EXPECT_EQ(linhas().size(), 2u);
}

TEST_F(Pdv, WeighedProductWaitsForItsWeightOrAmount)
{
    qv::ScriptedMessages msgs;
    EXPECT_FALSE(digitar(QStringLiteral("153")));
    EXPECT_TRUE(e.aguardandoQuantidade());
    EXPECT_EQ(e.foco, PdvItemEntry::Foco::Quantidade);
    EXPECT_TRUE(e.quantidadeDestacada);
    EXPECT_EQ(e.precoKg(), 20);
    e.quantidadeEditada(QStringLiteral("0,5"));
    EXPECT_EQ(e.preco, 10);
    e.precoEditado(QStringLiteral("15,00"));
    EXPECT_EQ(e.quantidade, QStringLiteral("0,75"));
    e.precoEditado(QString());
    EXPECT_EQ(e.quantidade, QStringLiteral("0"));
    EXPECT_EQ(e.preco, 0);
    e.quantidadeEditada(QStringLiteral("0,5"));
    ASSERT_TRUE(e.enterNoPreco());
    const auto ls = linhas();
    ASSERT_EQ(ls.size(), 1u);
    EXPECT_EQ(ls[0].VLR_VD, 20);
    EXPECT_EQ(ls[0].QT_VD, dec("0.5"));
    EXPECT_EQ(ls[0].TOTAL_VD, 10);
    EXPECT_EQ(ls[0].UND_PROD, QStringLiteral("KG"));
    EXPECT_FALSE(e.aguardandoQuantidade());
    EXPECT_TRUE(msgs.texts().isEmpty());
}

TEST_F(Pdv, PriceZeroWaitsForQuantityAndPrice)
{
    qv::ScriptedMessages msgs;
    EXPECT_FALSE(digitar(QStringLiteral("155")));
    EXPECT_TRUE(e.aguardandoQuantidade());
    EXPECT_EQ(e.quantidade, QStringLiteral("1"));
    e.quantidadeEditada(QStringLiteral("2"));
    e.precoEditado(QStringLiteral("7,50"));
    ASSERT_TRUE(e.enterNoPreco());
    EXPECT_EQ(linhas()[0].TOTAL_VD, 15);
    // an emptied quantity is refused
    EXPECT_FALSE(digitar(QStringLiteral("155")));
    e.quantidadeEditada(QString());
    EXPECT_FALSE(e.enterNoPreco());
    EXPECT_EQ(msgs.last(), msg::kInformeQuantidade);
    EXPECT_EQ(e.foco, PdvItemEntry::Foco::Quantidade);
}

TEST_F(Pdv, AConfirmedSaleTakesNoMoreItems)
{
    qv::ScriptedMessages msgs;
    int zerados = 0;
    e.aoIncluir = [&] { ++zerados; };
    ASSERT_TRUE(digitar(QStringLiteral("150")));
    EXPECT_EQ(zerados, 1);   // the window drops a discount on every item
    e.confirmarHabilitado = false;   // confirmed; the closing window came back
    EXPECT_FALSE(digitar(QStringLiteral("150")));
    EXPECT_EQ(msgs.last(), msg::kCupomFinalizado);
    EXPECT_EQ(linhas().size(), 1u);
}

TEST_F(Pdv, CompositionCheckUsesTheProductFound)
{
    estado.cfg.CfgEstZero = 0;
    // 40 kits need 120 pencils: No leaves the product on display, Yes is refused without EST_ZERO
    {
        qv::ScriptedMessages no(false);
        EXPECT_FALSE(digitar(QStringLiteral("40*3")));
        EXPECT_EQ(no.shown().back().title, msg::kTituloEstoque);
        EXPECT_EQ(e.nomeProduto, QStringLiteral("KIT ESCOLAR"));
    }
    {
        qv::ScriptedMessages yes(true);
        EXPECT_FALSE(digitar(QStringLiteral("40*3")));
        EXPECT_EQ(yes.last(), msg::kComposicaoRecusa);
        EXPECT_TRUE(e.nomeProduto.isEmpty());
        estado.cfg.CfgEstZero = 1;
        EXPECT_TRUE(digitar(QStringLiteral("40*3")));
        EXPECT_EQ(linhas()[0].USA_COMPOS, QStringLiteral("S"));
    }
}

TEST_F(Pdv, AShortBarcodeChecksTheComponentsOfTheProductFound)
{
    // the kit's barcode has 7 characters: it stays in the code field, yet the components read
    // are the kit's, not those of a product whose code the barcode would be
    qv::db::runInTransaction(t.dm.CONEX, [](qv::db::Transaction &tr) {
        qv::db::Query(tr, QStringLiteral("UPDATE PRODUTOS SET CODBARRA_PROD = '1234567' WHERE COD_PROD = 3")).execute();
    });
    qv::ScriptedMessages no(false);
    EXPECT_FALSE(digitar(QStringLiteral("40*1234567")));
    ASSERT_FALSE(no.shown().empty());
    EXPECT_TRUE(no.shown().back().text.contains(QStringLiteral("PRODUTO:00005 LÁPIS")));
    EXPECT_EQ(e.codigo, QStringLiteral("1234567"));
}

TEST_F(Pdv, ThePhotoShowsWhenItsFileExists)
{
    qv::ScriptedMessages msgs;
    const QString foto = t.home.path() + QStringLiteral("/sabonete.png");
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(foto));
    qv::db::runInTransaction(t.dm.CONEX, [&](qv::db::Transaction &tr) {
        qv::db::Query(tr, QStringLiteral("UPDATE PRODUTOS SET FOTO_PROD = :F WHERE COD_PROD = :C"))
            .bind(QStringLiteral("F"), foto).bind(QStringLiteral("C"), 150).execute();
        qv::db::Query(tr, QStringLiteral("UPDATE PRODUTOS SET FOTO_PROD = :F WHERE COD_PROD = :C"))
            .bind(QStringLiteral("F"), t.home.path() + QStringLiteral("/nao_existe.png")).bind(QStringLiteral("C"), 154).execute();
    });
    digitar(QStringLiteral("150"));
    EXPECT_EQ(e.foto, foto);
    digitar(QStringLiteral("154"));
    EXPECT_TRUE(e.foto.isEmpty());
}

TEST_F(Pdv, GridProductSpreadTwoPlusOneInTheDialog)
{
    qv::ScriptedMessages msgs;
    QTimer::singleShot(0, [] {
        auto *g = qobject_cast<qv::stock::picker::TForm_grade *>(QApplication::activeModalWidget());
        ASSERT_NE(g, nullptr);
        g->informar(0, QStringLiteral("2"));
        g->informar(1, QStringLiteral("1"));
        g->tentarFechar();
    });
    ASSERT_TRUE(digitar(QStringLiteral("3*2")));
    const auto ls = linhas();
    ASSERT_EQ(ls.size(), 2u);
    // the dialog lists the rows in its own order: 2 went to its first row, 1 to its second
    EXPECT_EQ(ls[0].QT_VD, 2);
    EXPECT_EQ(ls[0].TOTAL_VD, 40);
    EXPECT_EQ(ls[1].QT_VD, 1);
    EXPECT_EQ(ls[1].TOTAL_VD, 20);
    QStringList nomes;
    for (const auto &l : ls) {
        EXPECT_EQ(l.NOMEPROD_VD, QStringLiteral("CAMISETA ALGODÃO ") + l.DESCR_GRADE);
        EXPECT_EQ(l.GRADE_VD, l.DESCR_GRADE == QLatin1String("P") ? LojaTeste::kGradeP : LojaTeste::kGradeM);
        nomes << l.DESCR_GRADE;
    }
    nomes.sort();
    EXPECT_EQ(nomes, QStringList({QStringLiteral("M"), QStringLiteral("P")}));
    EXPECT_EQ(venda.subtotal(), 60);
}

TEST_F(Pdv, NameSizesAndTheDisplayTimer)
{
    EXPECT_EQ(PdvItemEntry::tamanhoFonteNome(QString(34, QLatin1Char('A'))), 55);
    EXPECT_EQ(PdvItemEntry::tamanhoFonteNome(QString(35, QLatin1Char('A'))), 45);
    EXPECT_EQ(PdvItemEntry::tamanhoFonteNome(QString(44, QLatin1Char('A'))), 45);
    EXPECT_EQ(PdvItemEntry::tamanhoFonteNome(QString(45, QLatin1Char('A'))), 35);
    qv::ScriptedMessages msgs;
    ASSERT_TRUE(digitar(QStringLiteral("150")));
    int limpou = 0;
    for (int i = 0; i < 8; ++i)
        limpou += e.tique();
    EXPECT_EQ(limpou, 1);
    EXPECT_TRUE(e.nomeProduto.isEmpty());
    EXPECT_EQ(e.contadorDisplay, 0);
}

} // namespace
