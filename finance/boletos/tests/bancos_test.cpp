// Our number, free field, bar code and digitable line of the six banks, and the rules they
// share. Where a bank's manual prints a worked example it is marked "manual"; the other rows
// were worked by hand from the bank's published rules (check digits digit by digit, the
// due factor counted from 07/10/1997) and are marked "à mão".
#include "qv/finance/boletos/banklayout.h"
#include "qv/finance/boletos/boleto.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace qv::finance::boletos;

namespace {

struct Exemplo
{
    const char *nome;
    const char *origem; // where the row comes from
    Banco banco;
    const char *agencia, *conta, *contaDigito, *cedente, *convenio;
    const char *carteira;
    qint64 sequencia;
    QDate vencimento;
    const char *valor;
    const char *nossoNumero, *campoLivre, *barras, *linha;
};

Beneficiario beneficiario(const Exemplo &e)
{
    Beneficiario b;
    b.nome = QStringLiteral("LOJA EXEMPLO LTDA");
    b.agencia = QString::fromUtf8(e.agencia);
    b.conta = QString::fromUtf8(e.conta);
    b.contaDigito = QString::fromUtf8(e.contaDigito);
    b.codigoCedente = QString::fromUtf8(e.cedente);
    b.convenio = QString::fromUtf8(e.convenio);
    return b;
}

Titulo titulo(const Exemplo &e, const BankLayout &l, const Beneficiario &b)
{
    Titulo t;
    t.carteira = QString::fromUtf8(e.carteira);
    t.nossoNumero = l.ajustarNossoNumero(b, t.carteira, QString::number(e.sequencia));
    t.vencimento = e.vencimento;
    t.valor = *qv::Decimal::parse(QString::fromUtf8(e.valor));
    return t;
}

// clang-format off
const Exemplo kExemplos[] = {
    // Banco do Brasil: agreements of 4, 6 and 7 digits
    {"BB convênio 4", "à mão", Banco::BancoDoBrasil, "1234", "12345678", "", "", "1234", "18", 1, QDate(2000, 7, 3), "100.00",
     "12340000001-1", "1234000000112341234567818", "00191100000000100001234000000112341234567818",
     "00191.23405 00000.112342 12345.678184 1 10000000010000"},
    {"BB convênio 4, valor máximo", "à mão", Banco::BancoDoBrasil, "3000", "987654", "", "", "1234", "11", 5, QDate(2025, 2, 22), "99999999.99",
     "12340000005-4", "1234000000530000098765411", "00199100099999999991234000000530000098765411",
     "00191.23405 00000.530006 00987.654118 9 10009999999999"},
    {"BB convênio 6", "à mão", Banco::BancoDoBrasil, "452", "12345", "", "", "123456", "18", 99, QDate(2026, 3, 15), "1234.56",
     "12345600099-8", "1234560009904520001234518", "00198138600001234561234560009904520001234518",
     "00191.23454 60009.904529 00012.345187 8 13860000123456"},
    {"BB convênio 6, carteira 16", "à mão", Banco::BancoDoBrasil, "452", "12345", "", "", "123456", "16", 7, QDate(2025, 6, 1), "50.00",
     "12345600007-6", "1234560000704520001234516", "00191109900000050001234560000704520001234516",
     "00191.23454 60000.704522 00012.345161 1 10990000005000"},
    {"BB convênio 7", "à mão; os dois primeiros campos são os do exemplo do manual", Banco::BancoDoBrasil, "", "", "", "", "1234567", "17", 12345, QDate(2025, 2, 21), "0.01",
     "12345670000012345", "0000001234567000001234517", "00191999900000000010000001234567000001234517",
     "00190.00009 01234.567004 00012.345179 1 99990000000001"},
    {"BB convênio 7, carteira 31", "à mão", Banco::BancoDoBrasil, "", "", "", "", "1234567", "31", 1, QDate(2026, 1, 10), "250.50",
     "12345670000000001", "0000001234567000000000131", "00197132200000250500000001234567000000000131",
     "00190.00009 01234.567004 00000.001313 7 13220000025050"},
    // Bradesco: check digit 0..9, "P" (remainder 1) and "0" (remainder 0)
    {"Bradesco carteira 09", "à mão", Banco::Bradesco, "1172", "403005", "", "", "", "09", 1, QDate(2025, 12, 10), "150.00",
     "09/00000000001-1", "1172090000000000104030050", "23796129100000150001172090000000000104030050",
     "23791.17209 90000.000001 01040.300509 6 12910000015000"},
    {"Bradesco dígito P", "à mão", Banco::Bradesco, "1172", "403005", "", "", "", "09", 2, QDate(2026, 2, 28), "0.99",
     "09/00000000002-P", "1172090000000000204030050", "23795137100000000991172090000000000204030050",
     "23791.17209 90000.000001 02040.300507 5 13710000000099"},
    {"Bradesco dígito 0", "à mão", Banco::Bradesco, "1172", "403005", "", "", "", "9", 7, QDate(2026, 2, 28), "0.99",
     "09/00000000007-0", "1172090000000000704030050", "23796137100000000991172090000000000704030050",
     "23791.17209 90000.000001 07040.300506 6 13710000000099"},
    {"Bradesco carteira 06", "à mão", Banco::Bradesco, "1172", "403005", "", "", "", "06", 2, QDate(2026, 2, 28), "0.99",
     "06/00000000002-9", "1172060000000000204030050", "23799137100000000991172060000000000204030050",
     "23791.17209 60000.000004 02040.300507 9 13710000000099"},
    // Itaú: the digit over agency, account, wallet and number (112) or wallet and number only
    {"Itaú carteira 112", "à mão", Banco::Itau, "0057", "12345", "", "", "", "112", 12345678, QDate(2026, 5, 20), "1234.00",
     "112/12345678-4", "1121234567840057123457000", "34192145200001234001121234567840057123457000",
     "34191.12127 34567.840052 71234.570001 2 14520000123400"},
    {"Itaú carteira 126", "à mão", Banco::Itau, "0057", "12345", "7", "", "", "126", 42, QDate(2026, 5, 20), "500.00",
     "126/00000042-5", "1260000004250057123457000", "34191145200000500001260000004250057123457000",
     "34191.26002 00004.250056 71234.570001 1 14520000050000"},
    {"Itaú carteira 131", "à mão", Banco::Itau, "1234", "54321", "", "", "", "131", 7, QDate(2025, 2, 21), "1.00",
     "131/00000007-8", "1310000000781234543211000", "34198999900000001001310000000781234543211000",
     "34191.31002 00000.781237 45432.110000 8 99990000000100"},
    // HSBC: CNR (payee code, 13-digit number, Julian due date) and CSB
    {"HSBC CNR", "à mão", Banco::HSBC, "", "", "", "3515054", "", "CNR", 239104761, QDate(2026, 4, 30), "123.45",
     "0000239104761953", "3515054000023910476112062", "39992143200000123453515054000023910476112062",
     "39993.51509 54000.023918 04761.120627 2 14320000012345"},
    {"HSBC CNR fim de ano", "à mão", Banco::HSBC, "", "", "", "1234567", "", "cnr", 1, QDate(2025, 12, 31), "1000.00",
     "0000000000001950", "1234567000000000000136552", "39996131200001000001234567000000000000136552",
     "39991.23452 67000.000009 00001.365527 6 13120000100000"},
    {"HSBC CSB", "à mão", Banco::HSBC, "0123", "123456", "7", "", "", "CSB", 1234567890, QDate(2026, 3, 1), "300.00",
     "1234567890-3", "1234567890301231234567001", "39993137200000300001234567890301231234567001",
     "39991.23452 67890.301236 12345.670017 3 13720000030000"},
    {"HSBC CSB dígito 9", "à mão", Banco::HSBC, "123", "123456", "7", "", "", "CSB", 1, QDate(2026, 3, 2), "300.00",
     "0000000001-9", "0000000001901231234567001", "39991137300000300000000000001901231234567001",
     "39990.00007 00001.901230 12345.670017 1 13730000030000"},
    // Caixa: RG (registered, 14) and SR (without registration, 24)
    {"Caixa RG", "à mão", Banco::Caixa, "1234", "", "", "005507", "", "RG", 19, QDate(2026, 7, 14), "321.50",
     "14/000000000000019-7", "0055077000100040000000190", "10497150700000321500055077000100040000000190",
     "10490.05505 77000.100048 00000.001909 7 15070000032150"},
    {"Caixa SR", "à mão", Banco::Caixa, "1234", "", "", "0055077", "", "SR", 19, QDate(2026, 7, 14), "321.50",
     "24/000000000000019-5", "0055077000200040000000194", "10492150700000321500055077000200040000000194",
     "10490.05505 77000.200046 00000.001941 2 15070000032150"},
    {"Caixa RG número cheio", "à mão", Banco::Caixa, "1234", "", "", "123456", "", "RG", 123456789012345, QDate(2025, 2, 21), "1.00",
     "14/123456789012345-8", "1234560123145647890123450", "10491999900000001001234560123145647890123450",
     "10491.23456 60123.145645 78901.234506 1 99990000000100"},
    // Santander: remainder 0 or 1 gives 0, remainder 10 gives 1
    {"Santander resto 1", "dígito 0 confirmado pelo banco", Banco::Santander, "", "", "", "1234567", "", "101", 400000192433, QDate(2026, 2, 10), "1000.00",
     "400000192433-0", "9123456740000019243300101", "03397135300001000009123456740000019243300101",
     "03399.12347 56740.000015 92433.001010 7 13530000100000"},
    {"Santander número do manual", "número do exemplo do manual, dígito 2 como no manual", Banco::Santander, "", "", "", "1234567", "", "102", 566612457800, QDate(2026, 2, 10), "20.50",
     "566612457800-2", "9123456756661245780020102", "03394135300000020509123456756661245780020102",
     "03399.12347 56756.661247 57800.201022 4 13530000002050"},
    {"Santander resto 10", "à mão", Banco::Santander, "", "", "", "1234567", "", "201", 5, QDate(2026, 2, 10), "1.00",
     "000000000005-1", "9123456700000000000510201", "03391135300000001009123456700000000000510201",
     "03399.12347 56700.000005 00005.102017 1 13530000000100"},
};
// clang-format on

class Bancos : public ::testing::TestWithParam<Exemplo>
{};

TEST_P(Bancos, NossoNumeroCampoLivreCodigoDeBarrasELinha)
{
    const Exemplo &e = GetParam();
    const BankLayout &l = layoutDoBanco(e.banco);
    const Beneficiario b = beneficiario(e);
    const Titulo t = titulo(e, l, b);
    SCOPED_TRACE(std::string(e.nome) + " (" + e.origem + ")");
    ASSERT_NO_THROW(l.validar(b, t.carteira));
    EXPECT_EQ(l.nossoNumeroImpresso(b, t.carteira, t.nossoNumero), QString::fromUtf8(e.nossoNumero));
    EXPECT_EQ(l.campoLivre(b, t), QString::fromUtf8(e.campoLivre));
    const QString barras = codigoBarras(l, b, t);
    EXPECT_EQ(barras, QString::fromUtf8(e.barras));
    EXPECT_EQ(linhaDigitavel(barras), QString::fromUtf8(e.linha));
    // the typed line gives the bar code back
    EXPECT_EQ(codigoBarrasDaLinha(QString::fromUtf8(e.linha)), barras);
    // the sequence comes back from the printed our number, with or without its separators
    EXPECT_EQ(l.sequenciaDe(b, t.carteira, QString::fromUtf8(e.nossoNumero)), e.sequencia);
    EXPECT_EQ(l.sequenciaDe(b, t.carteira, somenteDigitos(QString::fromUtf8(e.nossoNumero))
                                               + (QString::fromUtf8(e.nossoNumero).endsWith(QLatin1Char('P')) ? "P" : "")),
              e.sequencia);
    EXPECT_EQ(l.sequenciaDe(b, t.carteira, t.nossoNumero), e.sequencia);
}

INSTANTIATE_TEST_SUITE_P(Exemplos, Bancos, ::testing::ValuesIn(kExemplos), [](const auto &info) {
    QString n = QString::fromUtf8(info.param.nome).normalized(QString::NormalizationForm_D);
    QString out;
    for (QChar c : n)
        if (c.isLetterOrNumber() && c.unicode() < 128)
            out += c;
    return out.toStdString() + std::to_string(info.index);
});

TEST(Bancos, SequenciaDeOutroNossoNumeroNaoEDaConta)
{
    Beneficiario b;
    b.convenio = QStringLiteral("1234");
    b.agencia = QStringLiteral("1234");
    b.conta = QStringLiteral("1");
    const BankLayout &bb = layoutDoBanco(Banco::BancoDoBrasil);
    // another agreement's prefix, and a wrong check digit
    EXPECT_FALSE(bb.sequenciaDe(b, QStringLiteral("18"), QStringLiteral("43210000001-1")));
    EXPECT_FALSE(bb.sequenciaDe(b, QStringLiteral("18"), QStringLiteral("12340000001-2")));
    // a wrong digit is not taken for a plain sequence once the leading zeros are gone
    EXPECT_FALSE(layoutDoBanco(Banco::Santander).sequenciaDe(b, QStringLiteral("101"), QStringLiteral("000000000005-2")));
    EXPECT_EQ(layoutDoBanco(Banco::Santander).sequenciaDe(b, QStringLiteral("101"), QStringLiteral("000000000005-1")), 5);
    // a return file's field padded with zeros
    EXPECT_EQ(bb.sequenciaDe(b, QStringLiteral("18"), QStringLiteral("0000000012340000001")), 1);
}

// --- refusals ----------------------------------------------------------------------------

struct Tamanho
{
    Banco banco;
    const char *carteira, *convenio;
    int tamanho;
};

TEST(Recusas, NossoNumeroUmDigitoMaiorQueOBancoAceita)
{
    // every wallet the account register offers, and Banco do Brasil's agreement lengths
    std::vector<Tamanho> casos;
    for (const char *convenio : {"1234", "123456", "1234567"})
        for (const char *cart : {"11", "16", "17", "18", "31"})
            casos.push_back({Banco::BancoDoBrasil, cart, convenio, std::strlen(convenio) == 4 ? 7 : (std::strlen(convenio) == 6 ? 5 : 10)});
    for (const char *cart : {"104", "160", "170", "180", "310", "09"})
        casos.push_back({Banco::Bradesco, cart, "", 11});
    for (const char *cart : {"112", "126", "131", "146", "150", "168"})
        casos.push_back({Banco::Itau, cart, "", 8});
    casos.push_back({Banco::HSBC, "CNR", "", 13});
    casos.push_back({Banco::HSBC, "CSB", "", 10});
    casos.push_back({Banco::Caixa, "RG", "", 15});
    casos.push_back({Banco::Caixa, "SR", "", 15});
    for (const char *cart : {"101", "102", "201"})
        casos.push_back({Banco::Santander, cart, "", 12});
    for (const Tamanho &c : casos) {
        Beneficiario b;
        b.convenio = QString::fromLatin1(c.convenio);
        const BankLayout &l = layoutDoBanco(c.banco);
        const QString carteira = QString::fromLatin1(c.carteira);
        SCOPED_TRACE(nomeBanco(c.banco).toStdString() + " " + c.carteira);
        EXPECT_EQ(l.ajustarNossoNumero(b, carteira, QString(c.tamanho, QLatin1Char('9'))), QString(c.tamanho, QLatin1Char('9')));
        EXPECT_EQ(l.ajustarNossoNumero(b, carteira, QStringLiteral("7")).size(), c.tamanho);
        try {
            l.ajustarNossoNumero(b, carteira, QString(c.tamanho + 1, QLatin1Char('1')));
            ADD_FAILURE() << "aceitou um número grande demais";
        } catch (const BoletoError &e) {
            EXPECT_EQ(e.mensagem(), QStringLiteral("Tamanho Máximo do Nosso Número é: %1").arg(c.tamanho));
        }
    }
}

struct Recusa
{
    Banco banco;
    const char *carteira, *agencia, *conta, *contaDigito, *cedente, *convenio;
    const char *trecho; // part of the message that names the field
};

TEST(Recusas, CamposQueOCodigoDeBarrasNaoComporta)
{
    const Recusa casos[] = {
        // the account window offers Bradesco wallets of three digits; its bar code holds two
        {Banco::Bradesco, "104", "1172", "403005", "", "", "", "Carteira 104 não cabe no código de barras do banco BRADESCO"},
        {Banco::Bradesco, "09", "11720", "403005", "", "", "", "Agência 11720"},
        {Banco::Bradesco, "09", "1172", "12345678", "", "", "", "Conta 12345678"},
        {Banco::BancoDoBrasil, "18", "1234", "1", "", "", "12345", "convênio do BANCO DO BRASIL deve ter 4, 6 ou 7 dígitos"},
        {Banco::BancoDoBrasil, "18", "1234", "1", "", "", "", "Informe o convênio"},
        {Banco::BancoDoBrasil, "180", "1234", "1", "", "", "1234", "Carteira 180"},
        {Banco::BancoDoBrasil, "18", "1234", "123456789", "", "", "1234", "Conta 123456789"},
        {Banco::Itau, "1120", "0057", "12345", "", "", "", "Carteira 1120"},
        {Banco::Itau, "112", "0057", "123456", "", "", "", "Conta 123456"},
        {Banco::Itau, "112", "", "12345", "", "", "", "Informe o campo Agência"},
        {Banco::HSBC, "CNX", "0123", "123456", "7", "", "", "carteira CNX não é do banco HSBC"},
        {Banco::HSBC, "CNR", "0123", "123456", "7", "", "", "Informe o campo Código do cedente"},
        {Banco::HSBC, "CSB", "0123", "123456", "", "", "", "dígito da conta"},
        {Banco::Caixa, "CS", "1234", "", "", "005507", "", "carteira CS não é da CAIXA"},
        {Banco::Caixa, "RG", "1234", "", "", "0055071", "", "dígito do código do cedente 0055071 não confere"},
        {Banco::Caixa, "RG", "1234", "", "", "1234567890", "", "Código do cedente"},
        {Banco::Santander, "1011", "", "", "", "1234567", "", "Carteira 1011"},
        {Banco::Santander, "101", "", "", "", "12345678", "", "Código do cedente 12345678"},
        {Banco::Santander, "101", "", "", "", "12A4567", "", "Código do cedente deve ter somente números"},
    };
    for (const Recusa &c : casos) {
        Beneficiario b;
        b.agencia = QString::fromUtf8(c.agencia);
        b.conta = QString::fromUtf8(c.conta);
        b.contaDigito = QString::fromUtf8(c.contaDigito);
        b.codigoCedente = QString::fromUtf8(c.cedente);
        b.convenio = QString::fromUtf8(c.convenio);
        SCOPED_TRACE(c.trecho);
        try {
            layoutDoBanco(c.banco).validar(b, QString::fromUtf8(c.carteira));
            ADD_FAILURE() << "aceitou";
        } catch (const BoletoError &e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.trecho))) << e.mensagem().toStdString();
        }
    }
}

TEST(Recusas, NossoNumeroComLetras)
{
    Beneficiario b;
    EXPECT_THROW(layoutDoBanco(Banco::Itau).ajustarNossoNumero(b, QStringLiteral("112"), QStringLiteral("12A")), BoletoError);
    EXPECT_THROW(layoutDoBanco(Banco::Itau).ajustarNossoNumero(b, QStringLiteral("112"), QString()), BoletoError);
}

// --- rules every bank shares -------------------------------------------------------------

TEST(RegrasComuns, FatorDeVencimento)
{
    const struct { QDate data; int fator; } casos[] = {
        {QDate(1997, 10, 7), 0},     {QDate(2000, 7, 2), 999},   {QDate(2000, 7, 3), 1000},
        {QDate(2000, 7, 4), 1001},   {QDate(2025, 2, 20), 9998}, {QDate(2025, 2, 21), 9999},
        {QDate(2025, 2, 22), 1000},  {QDate(2025, 2, 23), 1001}, {QDate(2026, 1, 1), 1313},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(fatorVencimento(c.data), c.fator) << c.data.toString().toStdString();
        EXPECT_EQ(vencimentoDoFator(c.fator, c.data.addDays(30)), c.data);
    }
    EXPECT_THROW(fatorVencimento(QDate(1997, 10, 6)), BoletoError);
    EXPECT_THROW(fatorVencimento(QDate()), BoletoError);
}

TEST(RegrasComuns, DigitoGeralQuandoOModuloDa0_1e10)
{
    // the same free field and due date, the value chosen so that the remainder is 0, 1 and 10
    const QString livre = QStringLiteral("0000001234567000001234517");
    const struct { const char *valor; int resto; const char *barras; } casos[] = {
        {"0.01", 0, "00191131700000000010000001234567000001234517"},
        {"0.05", 1, "00191131700000000050000001234567000001234517"},
        {"0.08", 10, "00191131700000000080000001234567000001234517"},
    };
    for (const auto &c : casos) {
        const QString b = montarCodigoBarras(QStringLiteral("001"), QDate(2026, 1, 5), *qv::Decimal::parse(QString::fromLatin1(c.valor)), livre);
        EXPECT_EQ(somaModulo11(b.left(4) + b.mid(5)) % 11, c.resto);
        EXPECT_EQ(b, QString::fromLatin1(c.barras));
        EXPECT_EQ(b[4], QLatin1Char('1'));
    }
}

TEST(RegrasComuns, Valores)
{
    EXPECT_EQ(valorCodigoBarras(*qv::Decimal::parse(QStringLiteral("0,01"))), QStringLiteral("0000000001"));
    EXPECT_EQ(valorCodigoBarras(*qv::Decimal::parse(QStringLiteral("99.999.999,99"))), QStringLiteral("9999999999"));
    EXPECT_EQ(valorCodigoBarras(*qv::Decimal::parse(QStringLiteral("1.234,5"))), QStringLiteral("0000123450"));
    EXPECT_THROW(valorCodigoBarras(*qv::Decimal::parse(QStringLiteral("100.000.000,00"))), BoletoError);
    EXPECT_THROW(valorCodigoBarras(*qv::Decimal::parse(QStringLiteral("-1,00"))), BoletoError);
}

TEST(RegrasComuns, LinhaDigitadaComUmDigitoTrocadoEAchadaPeloCampo)
{
    const QString linha = QStringLiteral("23791.17209 90000.000001 01040.300509 6 12910000015000");
    // positions of a digit in the first, second and third fields, and of the general digit
    const struct { int posicao; const char *trecho; } casos[] = {
        {2, "1º campo"}, {14, "2º campo"}, {28, "3º campo"}, {38, "dígito geral"}, {45, "dígito geral"},
    };
    for (const auto &c : casos) {
        QString errada = linha;
        errada[c.posicao] = QChar('0' + (errada[c.posicao].digitValue() + 1) % 10);
        try {
            codigoBarrasDaLinha(errada);
            ADD_FAILURE() << "aceitou " << errada.toStdString();
        } catch (const BoletoError &e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.trecho))) << e.mensagem().toStdString();
        }
    }
    EXPECT_THROW(codigoBarrasDaLinha(linha.left(50)), BoletoError);
    EXPECT_THROW(codigoBarrasDaLinha(linha + QStringLiteral("A")), BoletoError);
    // typed without dots and blanks
    EXPECT_EQ(codigoBarrasDaLinha(somenteDigitos(linha)), QStringLiteral("23796129100000150001172090000000000104030050"));
}

TEST(RegrasComuns, BancosPorNome)
{
    EXPECT_EQ(bancoPorNome(QStringLiteral("ITAÚ")), Banco::Itau);
    EXPECT_EQ(bancoPorNome(QStringLiteral(" caixa econômica federal ")), Banco::Caixa);
    EXPECT_EQ(bancoPorNome(QStringLiteral("BANCO DO BRASIL")), Banco::BancoDoBrasil);
    EXPECT_FALSE(bancoPorNome(QStringLiteral("NUBANK")));
    EXPECT_EQ(numeroBanco(Banco::Santander), QStringLiteral("033"));
    EXPECT_EQ(digitoBanco(Banco::Caixa), 0);
}

} // namespace
