// CNAB 240 files: remittances compared byte for byte with the expected files beside this
// test, returns read from small files laid out by the bank's manual, damaged files refused.
#include "cnabtestes.h"

#include <QFile>
#include <array>

using namespace cnabtest;

namespace {

QByteArray esperado(const QString &nome)
{
    QFile f(QStringLiteral(QV_CNAB_ESPERADO "/") + nome);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
    return f.readAll();
}

// The first line and column where two files differ, or nothing.
std::string diferenca(const QByteArray &obtido, const QByteArray &esperadoBytes)
{
    const QList<QByteArray> a = obtido.split('\n'), b = esperadoBytes.split('\n');
    for (int i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QByteArray x = a.value(i), y = b.value(i);
        if (x == y)
            continue;
        int col = 0;
        while (col < std::min(x.size(), y.size()) && x[col] == y[col])
            ++col;
        return "linha " + std::to_string(i + 1) + " posição " + std::to_string(col + 1) + "\nobtido:   " + x.toStdString()
               + "\nesperado: " + y.toStdString();
    }
    return {};
}

// The shop's account at each bank, as the tests' expected files carry it.
void conta(ComponenteBoleto &c, Banco banco = Banco::BancoDoBrasil)
{
    c.setBanco(banco);
    Beneficiario &b = c.beneficiario();
    b.nome = QStringLiteral("COMÉRCIO SÃO JOÃO LTDA");
    b.cnpj = QStringLiteral("12.345.678/0001-95");
    switch (banco) {
    case Banco::Itau: // no account digit: the agency/account digit is worked out (0)
        b.agencia = QStringLiteral("0057");
        b.conta = QStringLiteral("72192");
        break;
    case Banco::Caixa:
        b.agencia = QStringLiteral("1234");
        b.agenciaDigito = QStringLiteral("5");
        b.codigoCedente = QStringLiteral("005507");
        break;
    default:
        b.agencia = QStringLiteral("1234");
        b.agenciaDigito = QStringLiteral("5");
        b.conta = QStringLiteral("12345");
        b.contaDigito = QStringLiteral("6");
        b.convenio = QStringLiteral("1234567");
        b.modalidade = QStringLiteral("019");
        break;
    }
}

QString carteiraDe(Banco banco)
{
    return banco == Banco::Itau ? QStringLiteral("112") : (banco == Banco::Caixa ? QStringLiteral("RG") : QStringLiteral("17"));
}

Titulo &titulo(ComponenteBoleto &c, qint64 nn, const QString &doc, const QDate &venc, const char *valor,
               const QString &nome, const QString &cpf, TipoRemessa tipo)
{
    Titulo &t = c.criarTitulo();
    t.carteira = carteiraDe(c.banco());
    c.definirNossoNumero(t, nn);
    t.numeroDocumento = doc;
    t.vencimento = venc;
    t.dataDocumento = QDate(2025, 3, 1);
    t.especieDocumento = QStringLiteral("DM");
    t.valor = *qv::Decimal::parse(QString::fromLatin1(valor));
    t.pagador.nome = nome;
    t.pagador.cpfCnpj = cpf;
    enderecoDoPagador(t.pagador);
    t.ocorrenciaRemessa = ocorrenciaDoTipo(tipo);
    return t;
}

const QDateTime kAgora(QDate(2025, 3, 7), QTime(14, 5, 9));

// Three titles registered: the first with fine, interest, discount and protest, the third
// with a fine; file number 8.
QByteArray remessaDeRegistro(Banco banco)
{
    ComponenteBoleto c;
    conta(c, banco);
    Titulo &a = titulo(c, 1, QStringLiteral("100/1"), {2025, 4, 10}, "150.00", QStringLiteral("7-JOSÉ DA SILVA"),
                       QStringLiteral("123.456.789-09"), TipoRemessa::Registro);
    a.multa = *qv::Decimal::parse(QStringLiteral("2"));
    a.jurosDia = *qv::Decimal::parse(QStringLiteral("0.15"));
    a.desconto = *qv::Decimal::parse(QStringLiteral("0.03"));
    a.dataProtesto = a.vencimento.addDays(5);
    titulo(c, 2, QStringLiteral("100/2"), {2025, 5, 10}, "150.00", QStringLiteral("7-JOSÉ DA SILVA"),
           QStringLiteral("123.456.789-09"), TipoRemessa::Registro);
    Titulo &d = titulo(c, 3, QStringLiteral("205/1"), {2025, 4, 15}, "1234.56", QStringLiteral("9-AÇOUGUE BOI GORDO LTDA"),
                       QStringLiteral("98.765.432/0001-10"), TipoRemessa::Registro);
    d.multa = *qv::Decimal::parse(QStringLiteral("2.5"));
    return layoutRemessa(banco, QStringLiteral("c240"))->escreverRemessa(c, 8, kAgora);
}

// One title of one kind under file number 123456.
QByteArray remessaDeUmTitulo(Banco banco, TipoRemessa tipo)
{
    ComponenteBoleto c;
    conta(c, banco);
    titulo(c, 2, QStringLiteral("100/2"), {2025, 5, 20}, "150.00", QStringLiteral("7-JOSÉ DA SILVA"), QStringLiteral("12345678909"),
           tipo);
    return layoutRemessa(banco, QStringLiteral("c240"))->escreverRemessa(c, 123456, kAgora);
}

TEST(Cnab240BB, RegistroDeTresTitulosComMultaJurosDescontoEProtesto)
{
    EXPECT_EQ(diferenca(remessaDeRegistro(Banco::BancoDoBrasil), esperado(QStringLiteral("bb_registro.rem"))), "");
}

TEST(Cnab240BB, BaixaEAlteracaoDeVencimentoDeUmTitulo)
{
    for (auto [tipo, arquivo] : {std::pair{TipoRemessa::Baixa, "bb_baixa.rem"},
                                 std::pair{TipoRemessa::AlterarVencimento, "bb_vencimento.rem"}})
        EXPECT_EQ(diferenca(remessaDeUmTitulo(Banco::BancoDoBrasil, tipo), esperado(QString::fromLatin1(arquivo))), "") << arquivo;
}

TEST(Cnab240BB, EscolhaDoLayout)
{
    EXPECT_THROW(layoutRemessa(Banco::BancoDoBrasil, QStringLiteral("  ")), BoletoError);
    EXPECT_THROW(layoutRemessa(Banco::Caixa, QStringLiteral("c400")), BoletoError); // CAIXA offers CNAB 240 only
    EXPECT_NE(layoutRemessa(Banco::BancoDoBrasil, QStringLiteral("c240")), nullptr);
    EXPECT_NE(layoutRemessa(Banco::BancoDoBrasil, QStringLiteral("240")), nullptr);
    try {
        layoutRemessa(Banco::BancoDoBrasil, {});
    } catch (const BoletoError &e) {
        EXPECT_EQ(e.mensagem(), kMsgSemLayout);
    }
}

// The return of the tests' expected files, read with the bank's layout: titles 1 and 2 paid
// (with interest, with discount), 3 confirmed, 4 written off; `nossos` the our numbers as
// the file carries them and `descricoes` the bank's texts for 06, 02 and 09.
void conferirRetorno(Banco banco, const char *arquivo, const std::array<const char *, 4> &nossos,
                     const std::array<const char *, 3> &descricoes)
{
    ComponenteBoleto c;
    conta(c, banco);
    const auto rows = layoutRemessa(banco, QStringLiteral("c240"))
                          ->lerRetorno(c, carteiraDe(banco), esperado(QString::fromLatin1(arquivo)));
    conferirLinhas(rows, {
        {"06", descricoes[0], nossos[0], 1, "100/1", "150.00", "3.45", "0", "153.45", {2025, 4, 10}, {2025, 4, 14}, "7-JOSE DA SILVA"},
        {"06", descricoes[0], nossos[1], 2, "100/2", "150.00", "0", "4.50", "145.50", {2025, 5, 10}, {2025, 5, 9}, "7-JOSE DA SILVA"},
        {"02", descricoes[1], nossos[2], 3, "205/1", "1234.56", "0", "0", "0", {2025, 4, 15}, {}, "9-ACOUGUE BOI GORDO LTDA"},
        {"09", descricoes[2], nossos[3], 4, "205/2", "80.00", "0", "0", "0", {2025, 5, 15}, {}, "9-ACOUGUE BOI GORDO LTDA"},
    });
}

// A damaged copy of the bank's return file is refused whole with a text that names the
// fault; `outroBanco` is the number written over the file header's.
void conferirDanificados(Banco banco, const char *arquivo, const char *outroBanco)
{
    ComponenteBoleto c;
    conta(c, banco);
    const auto layout = layoutRemessa(banco, QStringLiteral("c240"));
    const QByteArray bom = esperado(QString::fromLatin1(arquivo));
    QByteArray cortado = bom.left(bom.indexOf("\r\n", 700) - 30); // cut in the middle of a line
    QByteArray outro = bom;
    outro.replace(0, 3, outroBanco);
    QByteArray semTrailer = bom.left(bom.lastIndexOf("9999"));
    semTrailer = semTrailer.left(semTrailer.lastIndexOf('\n') + 1);
    QByteArray letraNoValor = bom;
    letraNoValor[3 * 242 + 99] = 'X'; // the net amount of the first segment U (line 4)
    QByteArray linhaCurta = bom;
    linhaCurta.remove(2 * 242 + 200, 1); // the first segment T one character short
    const std::pair<QByteArray, std::string> casos[] = {
        {cortado, "caracteres"},
        {outro, std::string("é do banco ") + outroBanco},
        {semTrailer, "falta o trailer"},
        {letraNoValor, "valor não numérico"},
        {linhaCurta, "(linha 3): a linha tem 239 caracteres"},
        {QByteArray(), "vazio"},
    };
    for (const auto &[bytes, trecho] : casos)
        esperarRecusa([&, &bytes = bytes] { layout->lerRetorno(c, carteiraDe(banco), bytes); }, trecho);
}

TEST(Cnab240BB, RetornoLidoNasLinhasEsperadas)
{
    conferirRetorno(Banco::BancoDoBrasil, "bb_retorno.ret",
                    {"12345670000000001", "12345670000000002", "12345670000000003", "12345670000000004"},
                    {"Liquidação", "Entrada Confirmada", "Baixa"});
}

TEST(Cnab240BB, ArquivoDanificadoRecusadoComMensagem) { conferirDanificados(Banco::BancoDoBrasil, "bb_retorno.ret", "341"); }

// --- Itaú and Caixa -------------------------------------------------------------------------

struct Banco240
{
    Banco banco;
    const char *prefixo;                 // of the expected files
    const char *outroBanco;              // another bank's number
    std::array<const char *, 4> nossos;  // our numbers 1 to 4 as the return carries them
    std::array<const char *, 3> descricoes;
    std::array<const char *, 11> codigos; // the movement code of each remittance kind; "" refused
};

const Banco240 kItau{Banco::Itau,
                     "itau",
                     "001",
                     {"112000000018", "112000000026", "112000000034", "112000000042"},
                     {"Liquidação Normal", "Entrada Confirmada", "Baixa Simples"},
                     {"01", "02", "04", "05", "06", "", "", "09", "18", "31", ""}};
const Banco240 kCaixa{Banco::Caixa,
                      "caixa",
                      "237",
                      {"140000000000000014", "140000000000000022", "140000000000000030", "140000000000000049"},
                      {"Liquidação", "Entrada Confirmada", "Baixa"},
                      {"01", "02", "04", "05", "06", "07", "08", "09", "11", "31", "13"}};

class Cnab240Bancos : public ::testing::TestWithParam<Banco240>
{
protected:
    QString arquivo(const char *nome) const { return QString::fromLatin1(GetParam().prefixo) + QLatin1Char('_') + QLatin1String(nome); }
};

TEST_P(Cnab240Bancos, RegistroDeTresTitulosComMultaJurosDescontoEProtesto)
{
    EXPECT_EQ(diferenca(remessaDeRegistro(GetParam().banco), esperado(arquivo("registro.rem"))), "");
}

TEST_P(Cnab240Bancos, BaixaEAlteracaoDeVencimentoDeUmTitulo)
{
    for (auto [tipo, nome] : {std::pair{TipoRemessa::Baixa, "baixa.rem"}, std::pair{TipoRemessa::AlterarVencimento, "vencimento.rem"}})
        EXPECT_EQ(diferenca(remessaDeUmTitulo(GetParam().banco, tipo), esperado(arquivo(nome))), "") << nome;
}

TEST_P(Cnab240Bancos, CadaTipoDeRemessaComOCodigoDoBanco)
{
    const Banco240 &p = GetParam();
    for (int i = 0; i < int(p.codigos.size()); ++i) {
        const auto tipo = TipoRemessa(i);
        const QString texto = textosTiposRemessa()[i].trimmed();
        SCOPED_TRACE(texto.toStdString());
        if (*p.codigos[i] == 0) {
            try {
                remessaDeUmTitulo(p.banco, tipo);
                ADD_FAILURE() << "aceito";
            } catch (const BoletoError &e) {
                EXPECT_EQ(e.mensagem(), QStringLiteral("O layout CNAB 240 do %1 não tem a remessa \"%2\". Escolha outro tipo de "
                                                       "remessa.")
                                            .arg(nomeBanco(p.banco), texto));
            }
            continue;
        }
        const QList<QByteArray> linhas = remessaDeUmTitulo(p.banco, tipo).split('\n');
        ASSERT_EQ(linhas.size(), 7); // header, lot header, P, Q, lot trailer, trailer, end
        EXPECT_EQ(linhas[2].mid(13, 4), QByteArray("P ") + p.codigos[i]);
        EXPECT_EQ(linhas[3].mid(13, 4), QByteArray("Q ") + p.codigos[i]);
    }
}

TEST_P(Cnab240Bancos, RetornoLidoNasLinhasEsperadas)
{
    conferirRetorno(GetParam().banco, GetParam().prefixo == std::string("itau") ? "itau_retorno.ret" : "caixa_retorno.ret",
                    GetParam().nossos, GetParam().descricoes);
}

TEST_P(Cnab240Bancos, ArquivoDanificadoRecusadoComMensagem)
{
    conferirDanificados(GetParam().banco, arquivo("retorno.ret").toLatin1().constData(), GetParam().outroBanco);
}

TEST_P(Cnab240Bancos, RetornoDeOutroBancoOuDeOutroLayoutRecusado)
{
    ComponenteBoleto c;
    conta(c, GetParam().banco);
    const auto layout = layoutRemessa(GetParam().banco, QStringLiteral("c240"));
    // Banco do Brasil's return for this bank's account
    try {
        layout->lerRetorno(c, carteiraDe(GetParam().banco), esperado(QStringLiteral("bb_retorno.ret")));
        ADD_FAILURE() << "aceito";
    } catch (const BoletoError &e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("O arquivo de retorno é do banco 001 e a CONTA BOLETO é do banco %1 (%2).")
                                    .arg(numeroBanco(GetParam().banco), nomeBanco(GetParam().banco)));
    }
    // a CNAB 400 file: lines of 400 characters
    const QByteArray c400 = QByteArray(400, '0') + "\r\n";
    esperarRecusa([&] { layout->lerRetorno(c, carteiraDe(GetParam().banco), c400 + c400); }, "a linha tem 400 caracteres");
}

// The our number of another payee or wallet reads without a sequence number: it settles nothing.
TEST_P(Cnab240Bancos, NossoNumeroDeOutroBeneficiarioSemSequencia)
{
    ComponenteBoleto c;
    conta(c, GetParam().banco);
    QByteArray bytes = esperado(arquivo("retorno.ret"));
    const int pos = GetParam().banco == Banco::Itau ? 2 * 242 + 48 : 2 * 242 + 56; // the first T's check digit
    bytes[pos] = bytes[pos] == '9' ? '0' : char(bytes[pos] + 1);
    const auto rows = layoutRemessa(GetParam().banco, QStringLiteral("c240"))->lerRetorno(c, carteiraDe(GetParam().banco), bytes);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].sequencia, std::nullopt);
    EXPECT_EQ(rows[1].sequencia, std::optional<qint64>(2));
}

TEST_P(Cnab240Bancos, EscolhaDoLayout)
{
    EXPECT_EQ(layoutRemessa(GetParam().banco, QStringLiteral("c240"))->banco(), GetParam().banco);
    EXPECT_EQ(layoutRemessa(GetParam().banco, QStringLiteral("240"))->banco(), GetParam().banco);
    EXPECT_THROW(layoutRemessa(GetParam().banco, QString()), BoletoError);
}

INSTANTIATE_TEST_SUITE_P(ItauECaixa, Cnab240Bancos, ::testing::Values(kItau, kCaixa),
                         [](const auto &info) { return std::string(info.param.prefixo); });

// Caixa takes "alteração de outros dados" only with "banco não reemite" in position 61.
TEST(Cnab240Caixa, AlteracaoDoPagadorSemReemissao)
{
    const QList<QByteArray> alterar = remessaDeUmTitulo(Banco::Caixa, TipoRemessa::AlterarPagador).split('\n');
    const QList<QByteArray> registro = remessaDeUmTitulo(Banco::Caixa, TipoRemessa::Registro).split('\n');
    EXPECT_EQ(alterar[2].mid(57, 5), QByteArray("11250"));
    EXPECT_EQ(registro[2].mid(57, 5), QByteArray("11220"));
}

} // namespace
