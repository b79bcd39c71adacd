// CNAB 240 files: remittances compared byte for byte with the expected files beside this
// test, returns read from small files laid out by the bank's manual, damaged files refused.
#include "qv/finance/cnab/remittancelayout.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace qv::finance::cnab;
using namespace qv::finance::boletos;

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

void conta(ComponenteBoleto &c)
{
    c.setBanco(Banco::BancoDoBrasil);
    Beneficiario &b = c.beneficiario();
    b.nome = QStringLiteral("COMÉRCIO SÃO JOÃO LTDA");
    b.cnpj = QStringLiteral("12.345.678/0001-95");
    b.agencia = QStringLiteral("1234");
    b.agenciaDigito = QStringLiteral("5");
    b.conta = QStringLiteral("12345");
    b.contaDigito = QStringLiteral("6");
    b.convenio = QStringLiteral("1234567");
    b.modalidade = QStringLiteral("019");
}

Titulo &titulo(ComponenteBoleto &c, qint64 nn, const QString &doc, const QDate &venc, const char *valor,
               const QString &nome, const QString &cpf, TipoRemessa tipo)
{
    Titulo &t = c.criarTitulo();
    t.carteira = QStringLiteral("17");
    c.definirNossoNumero(t, nn);
    t.numeroDocumento = doc;
    t.vencimento = venc;
    t.dataDocumento = QDate(2025, 3, 1);
    t.especieDocumento = QStringLiteral("DM");
    t.valor = *qv::Decimal::parse(QString::fromLatin1(valor));
    t.pagador.nome = nome;
    t.pagador.cpfCnpj = cpf;
    t.pagador.logradouro = QStringLiteral("RUA DA CONCEIÇÃO, 45");
    t.pagador.complemento = QStringLiteral("AP 12");
    t.pagador.bairro = QStringLiteral("JARDIM PAULISTANO");
    t.pagador.cidade = QStringLiteral("SUMARÉ");
    t.pagador.uf = QStringLiteral("SP");
    t.pagador.cep = QStringLiteral("13170-000");
    t.ocorrenciaRemessa = ocorrenciaDoTipo(tipo);
    return t;
}

const QDateTime kAgora(QDate(2025, 3, 7), QTime(14, 5, 9));

TEST(Cnab240BB, RegistroDeTresTitulosComMultaJurosDescontoEProtesto)
{
    ComponenteBoleto c;
    conta(c);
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
    const QByteArray bytes = layoutRemessa(Banco::BancoDoBrasil, QStringLiteral("c240"))->escreverRemessa(c, 8, kAgora);
    EXPECT_EQ(diferenca(bytes, esperado(QStringLiteral("bb_registro.rem"))), "");
}

TEST(Cnab240BB, BaixaEAlteracaoDeVencimentoDeUmTitulo)
{
    for (auto [tipo, arquivo] : {std::pair{TipoRemessa::Baixa, "bb_baixa.rem"},
                                 std::pair{TipoRemessa::AlterarVencimento, "bb_vencimento.rem"}}) {
        ComponenteBoleto c;
        conta(c);
        titulo(c, 2, QStringLiteral("100/2"), {2025, 5, 20}, "150.00", QStringLiteral("7-JOSÉ DA SILVA"),
               QStringLiteral("12345678909"), tipo);
        const QByteArray bytes = layoutRemessa(Banco::BancoDoBrasil, QStringLiteral("c240"))->escreverRemessa(c, 123456, kAgora);
        EXPECT_EQ(diferenca(bytes, esperado(QString::fromLatin1(arquivo))), "") << arquivo;
    }
}

TEST(Cnab240BB, EscolhaDoLayout)
{
    EXPECT_THROW(layoutRemessa(Banco::BancoDoBrasil, QStringLiteral("  ")), BoletoError);
    EXPECT_THROW(layoutRemessa(Banco::BancoDoBrasil, QStringLiteral("c400")), BoletoError);
    EXPECT_NE(layoutRemessa(Banco::BancoDoBrasil, QStringLiteral("c240")), nullptr);
    EXPECT_NE(layoutRemessa(Banco::BancoDoBrasil, QStringLiteral("240")), nullptr);
    try {
        layoutRemessa(Banco::BancoDoBrasil, {});
    } catch (const BoletoError &e) {
        EXPECT_EQ(e.mensagem(), kMsgSemLayout);
    }
}

TEST(Cnab240BB, RetornoLidoNasLinhasEsperadas)
{
    ComponenteBoleto c;
    conta(c);
    const auto rows = layoutRemessa(Banco::BancoDoBrasil, QStringLiteral("c240"))
                          ->lerRetorno(c, QStringLiteral("17"), esperado(QStringLiteral("bb_retorno.ret")));
    struct Esperado
    {
        const char *ocorrencia, *descricao, *nn;
        qint64 seq;
        const char *doc, *valor, *juros, *desc, *recebido;
        QDate venc, credito;
        const char *pagador;
    };
    const Esperado tabela[] = {
        {"06", "Liquidação", "12345670000000001", 1, "100/1", "150.00", "3.45", "0", "153.45", {2025, 4, 10}, {2025, 4, 14}, "7-JOSE DA SILVA"},
        {"06", "Liquidação", "12345670000000002", 2, "100/2", "150.00", "0", "4.50", "145.50", {2025, 5, 10}, {2025, 5, 9}, "7-JOSE DA SILVA"},
        {"02", "Entrada Confirmada", "12345670000000003", 3, "205/1", "1234.56", "0", "0", "0", {2025, 4, 15}, {}, "9-ACOUGUE BOI GORDO LTDA"},
        {"09", "Baixa", "12345670000000004", 4, "205/2", "80.00", "0", "0", "0", {2025, 5, 15}, {}, "9-ACOUGUE BOI GORDO LTDA"},
    };
    ASSERT_EQ(rows.size(), std::size(tabela));
    for (size_t i = 0; i < rows.size(); ++i) {
        const Esperado &e = tabela[i];
        const TituloRetorno &r = rows[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(r.ocorrencia, QLatin1String(e.ocorrencia));
        EXPECT_EQ(r.descricao, QString::fromUtf8(e.descricao));
        EXPECT_EQ(r.nossoNumero, QLatin1String(e.nn));
        EXPECT_EQ(r.sequencia, std::optional<qint64>(e.seq));
        EXPECT_EQ(r.documento, QLatin1String(e.doc));
        EXPECT_EQ(r.valor, *qv::Decimal::parse(QLatin1String(e.valor)));
        EXPECT_EQ(r.jurosMulta, *qv::Decimal::parse(QLatin1String(e.juros)));
        EXPECT_EQ(r.desconto, *qv::Decimal::parse(QLatin1String(e.desc)));
        EXPECT_EQ(r.recebido, *qv::Decimal::parse(QLatin1String(e.recebido)));
        EXPECT_EQ(r.vencimento, e.venc);
        EXPECT_EQ(r.dataCredito, e.credito);
        EXPECT_EQ(r.pagador, QLatin1String(e.pagador));
    }
}

TEST(Cnab240BB, ArquivoDanificadoRecusadoComMensagem)
{
    ComponenteBoleto c;
    conta(c);
    const auto layout = layoutRemessa(Banco::BancoDoBrasil, QStringLiteral("c240"));
    const QByteArray bom = esperado(QStringLiteral("bb_retorno.ret"));
    QByteArray cortado = bom.left(bom.indexOf("\r\n", 700) - 30); // cut in the middle of a line
    QByteArray outroBanco = bom;
    outroBanco.replace(0, 3, "341");
    QByteArray semTrailer = bom.left(bom.lastIndexOf("9999"));
    semTrailer = semTrailer.left(semTrailer.lastIndexOf('\n') + 1);
    QByteArray letraNoValor = bom;
    letraNoValor[3 * 242 + 99] = 'X'; // the net amount of the first segment U (line 4)
    const std::pair<QByteArray, const char *> casos[] = {
        {cortado, "caracteres"},
        {outroBanco, "é do banco 341"},
        {semTrailer, "falta o trailer"},
        {letraNoValor, "valor não numérico"},
        {QByteArray(), "vazio"},
    };
    for (const auto &[bytes, trecho] : casos) {
        try {
            layout->lerRetorno(c, QStringLiteral("17"), bytes);
            ADD_FAILURE() << "aceito: " << trecho;
        } catch (const BoletoError &e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(trecho))) << e.mensagem().toStdString();
        }
    }
}

} // namespace
