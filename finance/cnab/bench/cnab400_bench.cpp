// The CNAB 400 files of Banco do Brasil, Bradesco, Santander, Itaú and HSBC: 10,000 titles written as
// one remittance, and a return of 10,000 titles read (every line checked, every our number
// turned into its sequence number). Part of cnab_bench.
#include "qv/finance/cnab/remittancelayout.h"

#include <benchmark/benchmark.h>

using namespace qv::finance::boletos;
using namespace qv::finance::cnab;

namespace {

constexpr int kTitulos400 = 10000;

struct Conta400
{
    Banco banco;
    const char *carteira;
    QChar registro; // the return's detail record
    int posicaoNossoNumero, digitosNossoNumero, posicaoCredito;
};

Conta400 conta400(Banco banco)
{
    switch (banco) {
    case Banco::BancoDoBrasil: return {banco, "17", QLatin1Char('7'), 64, 17, 176};
    case Banco::Bradesco: return {banco, "09", QLatin1Char('1'), 71, 12, 296};
    case Banco::Itau: return {banco, "112", QLatin1Char('1'), 83, 12, 296};
    case Banco::HSBC: return {banco, "CSB", QLatin1Char('1'), 63, 11, 296};
    default: return {banco, "101", QLatin1Char('1'), 63, 8, 296};
    }
}

// An account of the bank with 10,000 registered titles, each with fine, interest and
// discount.
void componente400(ComponenteBoleto &c, Banco banco)
{
    c.setBanco(banco);
    Beneficiario &b = c.beneficiario();
    b.nome = QStringLiteral("COMÉRCIO SÃO JOÃO LTDA");
    b.cnpj = QStringLiteral("12345678000195");
    b.agencia = QStringLiteral("1234");
    b.agenciaDigito = QStringLiteral("5");
    b.conta = banco == Banco::Itau ? QStringLiteral("12345") : QStringLiteral("123456");
    b.contaDigito = QStringLiteral("6");
    b.convenio = QStringLiteral("1234567");
    b.modalidade = QStringLiteral("019");
    b.codigoCedente = QStringLiteral("1234567");
    for (int i = 1; i <= kTitulos400; ++i) {
        Titulo &t = c.criarTitulo();
        t.carteira = QString::fromLatin1(conta400(banco).carteira);
        c.definirNossoNumero(t, i);
        t.numeroDocumento = QStringLiteral("%1/%2").arg(i).arg(i % 12 + 1);
        t.vencimento = QDate(2025, 4, 1).addDays(i % 365);
        t.dataProtesto = t.vencimento.addDays(10);
        t.dataDocumento = QDate(2025, 3, 1);
        t.especieDocumento = QStringLiteral("DM");
        t.valor = qv::Decimal::fromScaled(10000 + (i % 50) * 100, 2);
        t.multa = qv::Decimal::fromScaled(200, 2);
        t.jurosDia = qv::Decimal::fromScaled(15, 2);
        t.desconto = qv::Decimal::fromScaled(50, 2);
        t.pagador.nome = QStringLiteral("%1-CLIENTE JOSÉ DA CONCEIÇÃO %1").arg(i % 1000 + 1);
        t.pagador.cpfCnpj = QStringLiteral("12345678909");
        t.pagador.logradouro = QStringLiteral("RUA DA CONCEIÇÃO, %1").arg(i);
        t.pagador.bairro = QStringLiteral("CENTRO");
        t.pagador.cidade = QStringLiteral("CAMPINAS");
        t.pagador.uf = QStringLiteral("SP");
        t.pagador.cep = QStringLiteral("13010-000");
        t.ocorrenciaRemessa = ocorrenciaDoTipo(TipoRemessa::Registro);
    }
}

void BM_Cnab400Remessa10MilTitulos(benchmark::State &state, Banco banco)
{
    ComponenteBoleto c;
    componente400(c, banco);
    const auto layout = layoutRemessa(banco, QStringLiteral("c400"));
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray arquivo = layout->escreverRemessa(c, 1, QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9)));
        bytes = arquivo.size();
        benchmark::DoNotOptimize(arquivo.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK_CAPTURE(BM_Cnab400Remessa10MilTitulos, BancoDoBrasil, Banco::BancoDoBrasil)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cnab400Remessa10MilTitulos, Bradesco, Banco::Bradesco)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cnab400Remessa10MilTitulos, Santander, Banco::Santander)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cnab400Remessa10MilTitulos, Itau, Banco::Itau)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cnab400Remessa10MilTitulos, HSBC, Banco::HSBC)->Unit(benchmark::kMillisecond);

// A return of the component's 10,000 titles, all paid with 1.50 of interest.
QByteArray retorno400(const ComponenteBoleto &c, const Conta400 &k)
{
    auto linha = [](int seq, std::initializer_list<std::pair<int, QString>> campos) {
        QString s(394, QLatin1Char(' '));
        for (const auto &[pos, v] : campos)
            s.replace(pos - 1, v.size(), v);
        return (s + QStringLiteral("%1").arg(seq, 6, 10, QLatin1Char('0'))).toLatin1() + "\r\n";
    };
    auto z = [](qint64 v, int n) { return QStringLiteral("%1").arg(v, n, 10, QLatin1Char('0')); };
    const QString banco = numeroBanco(k.banco);
    QByteArray out = linha(1, {{1, QStringLiteral("02RETORNO01COBRANCA")}, {77, banco}});
    int seq = 1;
    for (const Titulo &t : c.titulos()) {
        QString nn;
        for (QChar ch : c.nossoNumeroFormatado(t))
            if (ch.isDigit() || ch == QLatin1Char('P') || ch == QLatin1Char('X'))
                nn += ch;
        const qint64 valor = QString(t.valor.toString(2)).remove(QLatin1Char('.')).toLongLong();
        out += linha(++seq, {{1, QString(k.registro)},
                             {k.posicaoNossoNumero, nn.right(k.digitosNossoNumero)},
                             {109, QStringLiteral("06")},
                             {117, t.numeroDocumento.leftJustified(10)},
                             {147, t.vencimento.toString(QStringLiteral("ddMMyy")) + z(valor, 13)},
                             {241, z(0, 13) + z(valor + 150, 13) + z(150, 13)},
                             {k.posicaoCredito, QStringLiteral("140425")}});
    }
    return out + linha(seq + 1, {{1, QStringLiteral("9201") + banco}});
}

void BM_Cnab400Retorno10MilLinhas(benchmark::State &state, Banco banco)
{
    ComponenteBoleto c;
    componente400(c, banco);
    const Conta400 k = conta400(banco);
    const QByteArray arquivo = retorno400(c, k);
    const auto layout = layoutRemessa(banco, QStringLiteral("c400"));
    size_t comSequencia = 0;
    for (auto _ : state) {
        const auto linhas = layout->lerRetorno(c, QString::fromLatin1(k.carteira), arquivo);
        comSequencia = 0;
        for (const TituloRetorno &r : linhas)
            comSequencia += r.sequencia.has_value();
    }
    if (comSequencia != size_t(kTitulos400))
        state.SkipWithError("nosso número sem sequência");
    state.counters["linhas"] = double(kTitulos400);
}
BENCHMARK_CAPTURE(BM_Cnab400Retorno10MilLinhas, BancoDoBrasil, Banco::BancoDoBrasil)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cnab400Retorno10MilLinhas, Bradesco, Banco::Bradesco)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cnab400Retorno10MilLinhas, Santander, Banco::Santander)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cnab400Retorno10MilLinhas, Itau, Banco::Itau)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cnab400Retorno10MilLinhas, HSBC, Banco::HSBC)->Unit(benchmark::kMillisecond);

} // namespace
