// Several tills on one database, each a process of its own, as a shop runs them.
//
//   BM_Caixas/8/60        8 processes concluding sales (SaleConclusion::executar) of 1 to 4
//                         lines drawn from 5 shared products (a kit among them, whose parts
//                         are two of the five), lines in random order, for 60 s, on the
//                         embedded engine (one private root shared by the processes)
//   BM_CaixasServidor/8/60  the same through the data home's server (qv/db/servidordados.h)
//   BM_Matar/100          a till selling all along while another is started and killed
//                         (SIGKILL) at a random moment of its work, 100 times: freezes
//                         (a till with no sale for 30 s, a start that never sells) and the
//                         surviving till's longest sale
//   BM_MatarServidor/100  the same through the data home's server
//
// Counters: sales, failed sales, p50/p99/longest sale in ms; kills, freezes. The database is
// made anew for each benchmark in a temporary folder (the test shop's products, stock 100).
// QV_BENCH_SEGUNDOS shortens the selling time of BM_Caixas (e.g. 10 for a quick look).
//
// A child is this executable run again with "--caixa <database> <seconds> <seed>": it
// prints one line per sale, "<microseconds> <1|0>", flushed at once.
#include "qv/bench/principal.h"
#include "qv/db/connection.h"
#include "qv/db/environment.h"
#include "qv/db/servidordados.h"
#include "qv/db/testing.h"
#include "qv/sales/model/saleconclusion.h"
#include "qv/sales/testing/salesfixture.h"
#include "qv/schema/testdatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <random>

namespace {

using qv::Decimal;
using qv::sales::SaleConclusion;
using qv::sales::testing::LojaTeste;

constexpr int kProdutos[] = {LojaTeste::kProdSimples, LojaTeste::kProdComposto, LojaTeste::kParteA,
                             LojaTeste::kParteB, LojaTeste::kProdBarato};
constexpr qint64 kSemVenda = 30000; // ms without a sale: a frozen till

qv::db::ConnectionParams parametros(const QString &banco)
{
    qv::db::ConnectionParams p;
    p.database = banco;
    p.user = qEnvironmentVariable("QV_BENCH_USUARIO", QStringLiteral("SYSDBA"));
    p.password = qEnvironmentVariable("QV_BENCH_SENHA");
    return p;
}

SaleConclusion::Pedido pedido(const LojaTeste &loja, int numero, std::mt19937 &sorteio)
{
    std::vector<int> produtos(std::begin(kProdutos), std::end(kProdutos));
    std::shuffle(produtos.begin(), produtos.end(), sorteio);
    const int n = 1 + int(sorteio() % 4);
    SaleConclusion::Pedido p;
    p.tipoVenda = QStringLiteral("Produtos");
    p.mestre.AUTOCOD_VEN = numero;
    p.mestre.MODO_VEN = QStringLiteral("VAR");
    Decimal total;
    for (int i = 0; i < n; ++i) {
        p.linhas.push_back(loja.linha(produtos[i], Decimal(1 + int(sorteio() % 3))));
        total += p.linhas.back().TOTAL_VD;
    }
    auto &e = p.estado;
    e.NumVenda = numero;
    e.FormaPagto = QStringLiteral("Dinheiro");
    e.Subtotal = total;
    e.TotalVenda = total;
    e.TipoPagto = QStringLiteral("A VISTA");
    e.NumParcelas = QStringLiteral("1");
    e.ValorCaixa = total;
    e.EspecieCaixa = QStringLiteral("Dinheiro");
    e.CODCLI_GERAL = QStringLiteral("0");
    e.COD_VENDEDOR = QStringLiteral("0");
    p.codOperador = 1;
    p.nomeOperador = QStringLiteral("ADMIN");
    p.codigoCartao = loja.cartoes();
    return p;
}

// The child: sells until its time is up (or until it is killed).
int caixa(const QString &banco, int segundos, int semente)
{
    if (!banco.contains(QLatin1Char(':')))
        qv::db::prepareEmbedded(qEnvironmentVariable("FIREBIRD"));
    qv::db::Connection c(parametros(banco));
    LojaTeste loja(c, LojaTeste::JaCriada::Sim);
    SaleConclusion sc(c);
    std::mt19937 sorteio{unsigned(semente)};
    QElapsedTimer total;
    total.start();
    for (int i = 0; total.elapsed() < qint64(segundos) * 1000; ++i) {
        const auto p = pedido(loja, semente * 100000 + i, sorteio);
        QElapsedTimer t;
        t.start();
        const bool ok = sc.executar(p).concluida;
        std::printf("%lld %d\n", static_cast<long long>(t.nsecsElapsed() / 1000), ok ? 1 : 0);
        std::fflush(stdout);
    }
    return 0;
}

struct Banco
{
    std::unique_ptr<qv::schema::TestDatabase> embutido;
    std::unique_ptr<QTemporaryDir> raizServidor;
    QString caminho;

    // The test shop in a new file; with `comServidor` the tills reach it through the data
    // home's server (qv/db/servidordados.h), as the programs do.
    explicit Banco(bool comServidor)
    {
        embutido = std::make_unique<qv::schema::TestDatabase>();
        caminho = embutido->params().database;
        LojaTeste loja(embutido->connection());
        // the tills are the only processes in the file: this one must not be caught by a
        // killed till in the engine's lock table
        embutido->connection().close();
        if (!comServidor)
            return;
        raizServidor = std::make_unique<QTemporaryDir>();
        QString erro;
        const auto s = qv::db::garantirServidorDados(raizServidor->path(), qv::db::embeddedRoot() + QStringLiteral("/lock"),
                                                     QStringLiteral("SYSDBA"), QString(), &erro);
        if (!s)
            throw std::runtime_error(erro.toStdString());
        caminho = s->prefixo + caminho;
        qputenv("QV_BENCH_SENHA", s->senha.toUtf8());
    }
    ~Banco() { qv::db::soltarServidorDados(); }
};

std::unique_ptr<QProcess> iniciarCaixa(const QString &banco, int segundos, int semente)
{
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--caixa"), banco, QString::number(segundos), QString::number(semente)});
    p->waitForStarted(10000);
    return p;
}

struct Vendas
{
    std::vector<double> ms;
    int falhas = 0;

    // reads the lines a till printed
    void ler(QByteArray &buffer)
    {
        qsizetype fim;
        while ((fim = buffer.indexOf('\n')) >= 0) {
            const QList<QByteArray> campos = buffer.left(fim).split(' ');
            buffer.remove(0, fim + 1);
            if (campos.size() != 2)
                continue;
            ms.push_back(campos[0].toDouble() / 1000.0);
            if (campos[1] != "1")
                ++falhas;
        }
    }
    double percentil(double q) const
    {
        if (ms.empty())
            return 0;
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
    }
    void contadores(benchmark::State &st) const
    {
        st.counters["vendas"] = double(ms.size());
        st.counters["falhas"] = falhas;
        st.counters["p50_ms"] = percentil(0.50);
        st.counters["p99_ms"] = percentil(0.99);
        st.counters["max_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
    }
};

void caixasAoMesmoTempo(benchmark::State &st, bool comServidor)
{
    const int processos = int(st.range(0));
    const int segundos = qEnvironmentVariableIsSet("QV_BENCH_SEGUNDOS") ? qEnvironmentVariableIntValue("QV_BENCH_SEGUNDOS")
                                                                        : int(st.range(1));
    for (auto _ : st) {
        Banco banco(comServidor);
        std::vector<std::unique_ptr<QProcess>> caixas;
        for (int i = 0; i < processos; ++i)
            caixas.push_back(iniciarCaixa(banco.caminho, segundos, i + 1));
        Vendas vendas;
        for (auto &c : caixas) {
            c->waitForFinished(segundos * 1000 + 120000);
            QByteArray saida = c->readAllStandardOutput();
            vendas.ler(saida);
        }
        vendas.contadores(st);
    }
}

void BM_Caixas(benchmark::State &st) { caixasAoMesmoTempo(st, false); }
void BM_CaixasServidor(benchmark::State &st) { caixasAoMesmoTempo(st, true); }

// Kills a till at a random moment of its work, again and again, while another sells.
void matarCaixas(benchmark::State &st, bool comServidor)
{
    const int mortes = int(st.range(0));
    for (auto _ : st) {
        Banco banco(comServidor);
        std::mt19937 sorteio(7);
        auto sobrevivente = iniciarCaixa(banco.caminho, 24 * 3600, 1);
        QByteArray bufSobrevivente;
        Vendas vendasSobrevivente;
        QElapsedTimer ultimaVenda;
        ultimaVenda.start();
        int congelamentos = 0, encerradas = 0, feitas = 0;
        auto acompanhar = [&] {
            bufSobrevivente += sobrevivente->readAllStandardOutput();
            const size_t antes = vendasSobrevivente.ms.size();
            vendasSobrevivente.ler(bufSobrevivente);
            if (vendasSobrevivente.ms.size() != antes)
                ultimaVenda.restart();
        };
        for (int k = 0; k < mortes && congelamentos == 0 && encerradas == 0; ++k) {
            auto vitima = iniciarCaixa(banco.caminho, 24 * 3600, 1000 + k);
            // it dies after its first sale, at a random moment of the next ones
            QElapsedTimer espera;
            espera.start();
            QByteArray bufVitima;
            while (!bufVitima.contains('\n') && espera.elapsed() < kSemVenda && vitima->state() != QProcess::NotRunning) {
                vitima->waitForReadyRead(50);
                bufVitima += vitima->readAllStandardOutput();
                acompanhar();
            }
            if (!bufVitima.contains('\n')) {
                // a till that started and never sold: frozen, or ended by an error
                if (vitima->state() == QProcess::NotRunning) {
                    ++encerradas;
                    std::fprintf(stderr, "caixa %d terminou sem vender (código %d)\n", k, vitima->exitCode());
                } else {
                    ++congelamentos;
                }
            }
            QThread::usleep(sorteio() % 200000);
            ::kill(pid_t(vitima->processId()), SIGKILL);
            vitima->waitForFinished(5000);
            ++feitas;
            acompanhar();
            if (ultimaVenda.elapsed() > kSemVenda)
                ++congelamentos;
        }
        // the survivor still sells afterwards
        QElapsedTimer depois;
        depois.start();
        const size_t antes = vendasSobrevivente.ms.size();
        while (vendasSobrevivente.ms.size() < antes + 5 && depois.elapsed() < kSemVenda) {
            sobrevivente->waitForReadyRead(100);
            acompanhar();
        }
        if (vendasSobrevivente.ms.size() < antes + 5)
            ++congelamentos;
        ::kill(pid_t(sobrevivente->processId()), SIGKILL);
        sobrevivente->waitForFinished(5000);
        vendasSobrevivente.contadores(st);
        st.counters["mortes"] = feitas;
        st.counters["congelamentos"] = congelamentos;
        st.counters["encerradas"] = encerradas;
    }
}

void BM_Matar(benchmark::State &st) { matarCaixas(st, false); }
void BM_MatarServidor(benchmark::State &st) { matarCaixas(st, true); }

} // namespace

BENCHMARK(BM_Caixas)->Args({4, 60})->Args({8, 60})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_CaixasServidor)->Args({8, 60})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_Matar)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_MatarServidor)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char **argv)
{
    if (argc == 5 && QByteArray(argv[1]) == "--caixa") {
        QCoreApplication app(argc, argv);
        return caixa(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(), QByteArray(argv[4]).toInt());
    }
    return qv::bench::rodar<QCoreApplication>(argc, argv);
}
