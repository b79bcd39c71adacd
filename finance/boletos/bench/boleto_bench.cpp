// Our number, bar code and digitable line for 100,000 titles; 1,000 boletos rendered to one PDF.
#include "qv/finance/boletos/componenteboleto.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qv::finance::boletos;

namespace {

Beneficiario beneficiario()
{
    Beneficiario b;
    b.nome = QStringLiteral("COMÉRCIO SÃO JOÃO LTDA");
    b.agencia = QStringLiteral("0057");
    b.conta = QStringLiteral("12345");
    b.contaDigito = QStringLiteral("7");
    return b;
}

void BM_NumerosDe100MilTitulos(benchmark::State &state)
{
    const Beneficiario b = beneficiario();
    const BankLayout &l = layoutDoBanco(Banco::Itau);
    const QString carteira = QStringLiteral("112");
    const qv::Decimal valor = *qv::Decimal::parse(QStringLiteral("123,45"));
    for (auto _ : state) {
        for (int i = 1; i <= 100000; ++i) {
            Titulo t;
            t.carteira = carteira;
            t.vencimento = QDate(2026, 1, 1).addDays(i % 365);
            t.valor = valor;
            t.nossoNumero = l.ajustarNossoNumero(b, carteira, QString::number(i));
            benchmark::DoNotOptimize(l.nossoNumeroImpresso(b, carteira, t.nossoNumero));
            benchmark::DoNotOptimize(linhaDigitavel(codigoBarras(l, b, t)));
        }
    }
}
BENCHMARK(BM_NumerosDe100MilTitulos)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MilBoletosEmUmPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    ComponenteBoleto c;
    c.setBanco(Banco::Itau);
    c.setDirLogo(dir.path());
    c.beneficiario() = beneficiario();
    for (int i = 1; i <= 1000; ++i) {
        Titulo &t = c.criarTitulo();
        t.carteira = QStringLiteral("112");
        c.definirNossoNumero(t, i);
        t.vencimento = QDate(2026, 1, 1).addDays(i % 365);
        t.valor = *qv::Decimal::parse(QStringLiteral("123,45"));
        t.pagador.nome = QStringLiteral("%1-CLIENTE DE TESTE").arg(i);
        t.mensagem = {QStringLiteral("NÃO RECEBER APÓS 30 DIAS DO VENCIMENTO")};
    }
    for (auto _ : state)
        c.gerarPdf(dir.filePath(QStringLiteral("mil.pdf")));
}
BENCHMARK(BM_MilBoletosEmUmPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
