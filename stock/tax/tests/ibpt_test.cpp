// The state's tax-burden table read from small files in the published layout, and the
// tax-burden update of a stored product.
#include "qv/datamodule/testing.h"
#include "qv/datahome.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/settings/inifile.h"
#include "qv/stock/tax/tabelaibpt.h"
#include "qv/stock/tax/tributos.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace qv::stock::tax;

namespace {

const char *kCabecalho = "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;"
                         "vigenciainicio;vigenciafim;chave;versao;fonte\r\n";

// Writes DADOS/TabelasIBPT/<nome> in the data home, the body in Windows-1252.
QString escreverTabela(const QString &nome, const QString &corpo)
{
    const QString pasta = qv::dataHome() + QStringLiteral("/DADOS/TabelasIBPT");
    QDir().mkpath(pasta);
    QFile f(pasta + QLatin1Char('/') + nome);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kCabecalho);
    f.write(qv::encodeCp1252(corpo));
    return f.fileName();
}

const QString kLinhas = QStringLiteral(
    "22030000;;0;Cervejas de malte;13,45;15,45;18,00;0,00;01/01/2026;30/06/2026;ABC123;26.1.A;IBPT\r\n"
    "84713012;01;0;Máquina com ex;9,00;11,00;12,00;1,00;01/01/2026;30/06/2026;ABC123;26.1.A;IBPT\r\n"
    "84713012;;0;Máquinas automáticas portáteis;7.85;9.85;17.5;0;01/01/2026;30/06/2026;ABC123;26.1.A;IBPT\r\n"
    "0101;;1;Serviço de nome parecido;5,00;5,00;0,00;2,00;01/01/2026;30/06/2026;ABC123;26.1.A;IBPT\r\n"
    "19053100;;0;Biscoitos e bolachas ação;10,20;12,20;12,00;0,00;01/01/2026;30/06/2026;ABC123;26.1.A;IBPT\r\n");

} // namespace

TEST(TabelaIbpt, ReadsThePublishedLayoutInWindows1252)
{
    qv::datamodule::TestHome home;
    const QString arquivo = escreverTabela(QStringLiteral("TabelaIBPT_SP.csv"), kLinhas);
    TabelaIbpt t;
    ASSERT_TRUE(t.abrir(arquivo));
    EXPECT_EQ(t.linhas(), 3); // three NCM codes; the service row is not one

    struct Caso { const char *ncm; bool achado; const char *fed, *est, *mun; };
    const Caso casos[] = {
        {"22030000", true, "13.45", "18", "0"},
        {" 84713012 ", true, "7.85", "17.5", "0"}, // the row without "ex", rates with a point
        {"8471301", false, "", "", ""},             // exact, not a prefix
        {"0101", false, "", "", ""},                // type 1 is not an NCM
    };
    for (const Caso &c : casos) {
        const auto l = t.procurar(QString::fromLatin1(c.ncm));
        ASSERT_EQ(l.has_value(), c.achado) << c.ncm;
        if (!l)
            continue;
        EXPECT_EQ(l->nacionalFederal, qv::Decimal::parse(QString::fromLatin1(c.fed)).value()) << c.ncm;
        EXPECT_EQ(l->estadual, qv::Decimal::parse(QString::fromLatin1(c.est)).value()) << c.ncm;
        EXPECT_EQ(l->municipal, qv::Decimal::parse(QString::fromLatin1(c.mun)).value()) << c.ncm;
    }
    EXPECT_EQ(t.procurar(QStringLiteral("19053100"))->descricao, QStringLiteral("Biscoitos e bolachas ação"));
    EXPECT_EQ(t.procurar(QStringLiteral("84713012"))->ex, QString());
}

TEST(TabelaIbpt, FileNameTakesOnlyATwoLetterStateAndIgnoresCase)
{
    qv::datamodule::TestHome home;
    escreverTabela(QStringLiteral("tabelaibpt_sp.csv"), kLinhas);
    EXPECT_FALSE(arquivoIbpt(QStringLiteral("sp")).isEmpty());
    EXPECT_FALSE(arquivoIbpt(QStringLiteral("SP")).isEmpty());
    // a file outside the folder that a crafted state would reach
    QFile fora(qv::dataHome() + QStringLiteral("/DADOS/x.csv"));
    ASSERT_TRUE(fora.open(QIODevice::WriteOnly));
    fora.write(kCabecalho);
    fora.close();
    for (const char *uf : {"../x", "RJ", "", "S", "SPX", "S/", "1A"})
        EXPECT_TRUE(arquivoIbpt(QString::fromLatin1(uf)).isEmpty()) << uf;
    TabelaIbpt t;
    EXPECT_FALSE(t.abrir(qv::dataHome() + QStringLiteral("/nao_existe.csv")));
    EXPECT_EQ(t.linhas(), 0);
}

TEST(CargaTributaria, StoresTheThreeRatesOrSaysWhatIsMissing)
{
    qv::datamodule::TestDataModule t;
    auto &c = t.dm.CONEX;
    c.exec(QStringLiteral("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, NCM_PROD) VALUES (7, 'CERVEJA', '22030000')"));
    auto taxas = [&] {
        qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        return *qv::db::selectRow(tr, QStringLiteral("SELECT NCM_PROD, TRIB_FED, TRIB_EST, TRIB_MUN FROM PRODUTOS "
                                                     "WHERE COD_PROD = 7"));
    };
    // no table for the state: nothing happens
    EXPECT_EQ(atualizarCargaTributaria(c, QStringLiteral("SP"), 7, QStringLiteral("22030000")), ResultadoCarga::SemTabela);
    EXPECT_TRUE(taxas().value(QStringLiteral("TRIB_FED")).isNull());

    escreverTabela(QStringLiteral("TabelaIBPT_SP.csv"), kLinhas);
    EXPECT_EQ(atualizarCargaTributaria(c, QStringLiteral("SP"), 7, QStringLiteral("22030000")), ResultadoCarga::Atualizado);
    auto r = taxas();
    EXPECT_EQ(r.value(QStringLiteral("TRIB_FED")).value<qv::Decimal>(), qv::Decimal::parse(QStringLiteral("13.45")).value());
    EXPECT_EQ(r.value(QStringLiteral("TRIB_EST")).value<qv::Decimal>(), qv::Decimal(18));
    EXPECT_EQ(r.value(QStringLiteral("TRIB_MUN")).value<qv::Decimal>(), qv::Decimal(0));

    EXPECT_EQ(atualizarCargaTributaria(c, QStringLiteral("SP"), 7, QStringLiteral("99999999")),
              ResultadoCarga::NaoEncontrado);
    EXPECT_EQ(taxas().value(QStringLiteral("NCM_PROD")).toString(), QStringLiteral("22030000"));
    // a crafted state reads no file at all
    EXPECT_EQ(atualizarCargaTributaria(c, QStringLiteral("../x"), 7, QStringLiteral("22030000")),
              ResultadoCarga::SemTabela);
}
