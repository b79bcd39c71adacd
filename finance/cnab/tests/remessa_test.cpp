// Remittances and the settlement from a return on a real database: the file name, the
// counter, the marks and the searches, a failure that leaves nothing, the settlement rules.
#include "../../boletos/tests/lojaboletos.h"
#include "qv/finance/cnab/remittancerun.h"
#include "qv/finance/cnab/returnsettlement.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace boletostest;
using namespace qv::finance::cnab;
using qv::finance::boletos::ParcelaBoleto;

namespace {

struct Remessa : ::testing::Test
{
    Loja l;
    void SetUp() override
    {
        l.cliente(7, QStringLiteral("JOSÉ DA SILVA"));
        for (int i = 1; i <= 3; ++i)
            l.parcela(i, 7, QString::number(i), QDate(2025, 3, 10).addMonths(i - 1), 100.0 * i);
        l.conta({.banco = QStringLiteral("BANCO DO BRASIL"), .carteira = QStringLiteral("17")});
        l.sql(QStringLiteral("UPDATE CONTA_BOLETO SET NUM_BANCO = '001', CONVENIO = '1234567', LAYOUTREMSSA = 'c240', "
                             "CONT_REMESSA = 41, AGENCIA = '1234', NUM_CONTA = '12345'"));
        ComponenteBoleto c;
        const auto lista = pesquisar(l.con(), Pesquisa::SemBoletoPorCliente, {}, {}, QStringLiteral("7"), std::nullopt);
        ASSERT_TRUE(gerarBoletos(l.con(), c, conta(), l.empresa, lista, l.hoje).ok);
    }
    ContaBoleto conta() { return *lerConta(l.con(), 1); }
    std::vector<ParcelaBoleto> gerados(Pesquisa p)
    {
        return pesquisar(l.con(), p, {}, {}, QStringLiteral("7"), 1);
    }
    std::vector<ParcelaBoleto> naoRemetidos()
    {
        auto v = gerados(Pesquisa::GeradosPorCliente);
        std::erase_if(v, [](const ParcelaBoleto &p) { return !p.remeteu.isEmpty(); });
        return v;
    }
    ResultadoRemessa remeter(const std::vector<ParcelaBoleto> &rows, TipoRemessa tipo, const QDateTime &quando,
                             const QString &pasta = {})
    {
        ComponenteBoleto c;
        return gerarRemessa(l.con(), c, conta(), l.empresa, rows, tipo, quando, pasta);
    }
    QStringList contador() { return l.linhas(QStringLiteral("SELECT CONT_REMESSA FROM CONTA_BOLETO")); }
    QStringList marcas() { return l.linhas(QStringLiteral("SELECT LANC_REC, INVREME_REC FROM RECEBER ORDER BY LANC_REC")); }
};

TEST_F(Remessa, NomeContadorEMarcasDeDuasRemessas)
{
    const QDateTime t1(QDate(2025, 3, 7), QTime(14, 5, 9));
    auto rows = naoRemetidos();
    ASSERT_EQ(rows.size(), 3u);
    const ResultadoRemessa r1 = remeter({rows[0], rows[1]}, TipoRemessa::Registro, t1);
    ASSERT_TRUE(r1.ok) << r1.erro.toStdString();
    EXPECT_EQ(QFileInfo(r1.arquivo).fileName(), QStringLiteral("Remessa001_07032025_140509.REM"));
    EXPECT_EQ(QFileInfo(r1.arquivo).absolutePath(), QDir(pastaBlt()).absolutePath());
    EXPECT_EQ(r1.numeroArquivo, 42);
    EXPECT_EQ(contador(), QStringList{QStringLiteral("42")});
    QFile f(r1.arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.mid(157, 6), QByteArray("000042"));  // file number in the file header
    EXPECT_EQ(bytes.mid(242 + 183, 8), QByteArray("00000042")); // and in the lot header
    EXPECT_EQ(QDir(pastaBlt()).entryList(QDir::Files), QStringList{QStringLiteral("Remessa001_07032025_140509.REM")});

    // the marked rows leave the "not remitted" list and show in the "remitted" one
    EXPECT_EQ(naoRemetidos().size(), 1u);
    auto remetidos = gerados(Pesquisa::GeradosPorCliente);
    std::erase_if(remetidos, [](const ParcelaBoleto &p) { return p.remeteu.isEmpty(); });
    ASSERT_EQ(remetidos.size(), 2u);

    // from there a write-off goes, with the next number
    const ResultadoRemessa r2 = remeter({remetidos[0]}, TipoRemessa::Baixa, t1.addSecs(60));
    ASSERT_TRUE(r2.ok) << r2.erro.toStdString();
    EXPECT_EQ(r2.numeroArquivo, 43);
    EXPECT_EQ(contador(), QStringList{QStringLiteral("43")});
    QFile f2(r2.arquivo);
    ASSERT_TRUE(f2.open(QIODevice::ReadOnly));
    EXPECT_EQ(f2.readAll().mid(2 * 242 + 15, 2), QByteArray("02")); // segment P: write-off
}

TEST_F(Remessa, FalhaAoGravarOArquivoNaoDeixaMarcaContadorNemArquivo)
{
    // the folder cannot be made: a file stands where it should be
    const QString pasta = QDir(l.home.path()).filePath(QStringLiteral("bloqueada"));
    QFile bloqueio(pasta);
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    const QStringList antes = marcas();
    const ResultadoRemessa r = remeter(naoRemetidos(), TipoRemessa::Registro, QDateTime(QDate(2025, 3, 7), QTime(9, 0)),
                                       pasta + QStringLiteral("/BLT"));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.erro.isEmpty());
    EXPECT_EQ(marcas(), antes);
    EXPECT_EQ(contador(), QStringList{QStringLiteral("41")});
    EXPECT_FALSE(QDir(pastaBlt()).exists() && !QDir(pastaBlt()).entryList(QDir::Files).isEmpty());
}

TEST_F(Remessa, RecusasNaOrdem)
{
    ContaBoleto c = conta();
    ContaBoleto banco = c;
    banco.ctrlViaBanco = QStringLiteral("SIM");
    banco.layoutRemessa.clear();
    ContaBoleto semLayout = c;
    semLayout.layoutRemessa = QStringLiteral(" ");
    EXPECT_EQ(recusaRemessa(&banco, TipoRemessa::Registro, 1), msg::ControleDoBanco);
    EXPECT_EQ(recusaRemessa(&semLayout, TipoRemessa::Registro, 1), kMsgSemLayout);
    EXPECT_EQ(recusaRemessa(nullptr, TipoRemessa::Registro, 1), msg::EscolhaConta);
    EXPECT_EQ(recusaRemessa(&c, std::nullopt, 1), kMsgEscolhaTipo);
    EXPECT_EQ(recusaRemessa(&c, TipoRemessa::Registro, 0), kMsgMarqueRemessa);
    EXPECT_EQ(recusaRemessa(&c, TipoRemessa::Registro, 1), QString());
}

// --- settlement from a return ------------------------------------------------------------

TituloRetorno pago(qint64 seq, const char *recebido, const char *juros = "0", const char *desconto = "0")
{
    TituloRetorno t;
    t.nossoNumero = QStringLiteral("1234567%1").arg(seq, 10, 10, QLatin1Char('0'));
    t.sequencia = seq;
    t.recebido = *qv::Decimal::parse(QLatin1String(recebido));
    t.jurosMulta = *qv::Decimal::parse(QLatin1String(juros));
    t.desconto = *qv::Decimal::parse(QLatin1String(desconto));
    t.dataCredito = QDate(2025, 4, 14);
    return t;
}

TEST_F(Remessa, BaixaDoRetornoEmTabela)
{
    // a revolving customer with a limit, and another account with the same numbers
    l.sql(QStringLiteral("UPDATE CLIENTES SET LIMITECRED_CLI = 1000, SALDO_CRED = 400 WHERE COD_CLI = 7"));
    l.sql(QStringLiteral("UPDATE RECEBER SET STATUS_ROT = 'S' WHERE LANC_REC = 1"));
    l.parcela(9, 7, QStringLiteral("9"), {2025, 6, 10}, 50.0);
    l.sql(QStringLiteral("UPDATE RECEBER SET BOLETO_REC = 'SIM', NS_NUMCONTRL_REC = '5', NUM_CONTABOLETO_REC = 2 WHERE LANC_REC = 9"));
    l.sql(QStringLiteral("UPDATE RECEBER SET DATAPAG_REC = '2025-03-20', TOTAL_REC = 300, DATA_BAIXA_REC = '2025-03-20' "
                         "WHERE LANC_REC = 3"));

    std::vector<TituloRetorno> linhas = {pago(1, "103.45", "3.45"), pago(2, "195.50", "0", "4.50"), pago(3, "300"),
                                         pago(4, "0"), pago(777, "10"), pago(5, "50")};
    linhas[3].sequencia = 2; // registration confirmation of a settled-now title: nothing received
    struct Caso
    {
        ResultadoLinha::Estado estado;
        int lanc;
        QString motivo;
    };
    const Caso casos[] = {
        {ResultadoLinha::Estado::Baixada, 1, {}},
        {ResultadoLinha::Estado::Baixada, 2, {}},
        {ResultadoLinha::Estado::JaBaixada, 3, kMotivoJaBaixado},
        {ResultadoLinha::Estado::SemValor, 0, {}},
        {ResultadoLinha::Estado::NaoEncontrada, 0, kMotivoNaoEncontrado},
        {ResultadoLinha::Estado::NaoEncontrada, 0, kMotivoNaoEncontrado}, // another account's number
    };
    ReturnSettlement s(l.con(), 1);
    std::vector<ResultadoLinha> res;
    EXPECT_EQ(s.baixarTodos(linhas, QDate(2025, 4, 15), &res), 2);
    EXPECT_EQ(mensagemBaixas(2), QStringLiteral("Foram efetuado baixas em 2 boletos!"));
    ASSERT_EQ(res.size(), std::size(casos));
    for (size_t i = 0; i < res.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(res[i].estado, casos[i].estado);
        EXPECT_EQ(res[i].motivo, casos[i].motivo);
        if (casos[i].lanc)
            EXPECT_EQ(res[i].lanc, casos[i].lanc);
    }
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT LANC_REC, DESC_REC, JUROS_REC, TOTAL_REC, DATAPAG_REC, DATA_BAIXA_REC, STATUS_ROT "
                                      "FROM RECEBER ORDER BY LANC_REC"))
                  .join(QLatin1Char('\n'))
                  .toStdString(),
              (QStringList{QStringLiteral("1|0.00|3.45|103.45|14/04/2025|15/04/2025|N"),
                           QStringLiteral("2|4.50|0.00|195.50|14/04/2025|15/04/2025|N"),
                           QStringLiteral("3|0.00|0.00|300.00|20/03/2025|20/03/2025|"),
                           QStringLiteral("9|0.00|0.00|0.00|||")})
                  .join(QLatin1Char('\n'))
                  .toStdString());
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT SALDO_CRED FROM CLIENTES WHERE COD_CLI = 7")), QStringList{QStringLiteral("698.95")});

    // the same file again settles nothing and changes nothing
    const QStringList depois = l.linhas(QStringLiteral("SELECT * FROM RECEBER ORDER BY LANC_REC"));
    EXPECT_EQ(s.baixarTodos(linhas, QDate(2025, 4, 16)), 0);
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT * FROM RECEBER ORDER BY LANC_REC")), depois);
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT SALDO_CRED FROM CLIENTES WHERE COD_CLI = 7")), QStringList{QStringLiteral("698.95")});
}

TEST_F(Remessa, UmaLinhaQueFalhaNaoImpedeAsOutras)
{
    // the database refuses to settle instalment 2
    l.sql(QStringLiteral("CREATE EXCEPTION QV_TESTE_RECUSA 'parcela bloqueada'"));
    l.sql(QStringLiteral("CREATE TRIGGER QV_TESTE_RECUSA_BAIXA FOR RECEBER BEFORE UPDATE AS BEGIN "
                         "IF (NEW.LANC_REC = 2 AND NEW.DATAPAG_REC IS NOT NULL) THEN EXCEPTION QV_TESTE_RECUSA; END"));
    ReturnSettlement s(l.con(), 1);
    std::vector<ResultadoLinha> res;
    EXPECT_EQ(s.baixarTodos({pago(1, "100"), pago(2, "200"), pago(3, "300")}, QDate(2025, 4, 15), &res), 2);
    ASSERT_EQ(res.size(), 3u);
    EXPECT_EQ(res[1].estado, ResultadoLinha::Estado::Falha);
    EXPECT_TRUE(res[1].motivo.startsWith(kMsgFalhaBaixa));
    EXPECT_TRUE(res[1].motivo.contains(QStringLiteral("parcela bloqueada"))) << res[1].motivo.toStdString();
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT LANC_REC, TOTAL_REC FROM RECEBER ORDER BY LANC_REC")),
              (QStringList{QStringLiteral("1|100.00"), QStringLiteral("2|0.00"), QStringLiteral("3|300.00")}));
}

} // namespace
