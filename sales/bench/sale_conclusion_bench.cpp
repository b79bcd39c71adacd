// Concluding a sale on the large database: 20 items, 12 instalments, a card part and a PIX
// down payment, concluded and committed.
//
//   BM_Conclusao_Camada  SaleConclusion::executar (keys and the cash-book number drawn
//                        first, then the one transaction)
//   BM_Conclusao_Bruto   the same statements, in the same order and transactions, straight
//                        through libfbclient's OO API with messages filled by hand (the floor)
//   BM_Conclusao_Alternada  one of each in turn, timed apart: the ratio least touched by
//                        the load other programs put on the disk meanwhile
// The ratio of the two means over every repetition is printed after the run. Wall time is
// what counts (each sale commits three transactions); run with
// --benchmark_enable_random_interleaving=true so that neither side always runs first.
//
// Every sale the run makes is deleted at the end and the stock and the customer's credit
// are put back, so the shared file keeps the rows the generator made.
#include "qv/bench/bruto.h"
#include "qv/bench/fixture.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/sales/model/saleconclusion.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include <cstring>
#include <memory>
#include <variant>

namespace {

using qv::Decimal;
using qv::sales::SaleConclusion;

constexpr int kItens = 20;
constexpr int kParcelas = 12;
constexpr int kCliente = 1;
// Sales of this run are numbered from here upwards and limpar deletes by that range, so the
// numbers must lie clear of those already in the database.
constexpr int kPrimeiraVenda = 90000000;

// State shared by the benchmarks and by limpar: the connection, what must be put back at the end,
// and the running totals.
struct Ambiente
{
    QString arquivo;
    std::unique_ptr<qv::db::Connection> c;
    std::vector<Decimal> precos;
    QVariant limiteAntes, saldoAntes;
    // Counts on across benchmarks and repetitions and is not reset, so no sale number comes up
    // twice in a run.
    int proxima = kPrimeiraVenda;
    std::vector<int> vendas;
    // Cash-book numbers drawn by the sales; limpar needs them because it deletes the CAIXA rows by
    // SEQ and not by sale number.
    std::vector<int> seqs;
    qint64 nsCamada = 0, nsBruto = 0, nCamada = 0, nBruto = 0;   // over every run and repetition
};

std::unique_ptr<Ambiente> g_amb;

// Set up on first use, so a run whose filter selects no benchmark does not touch the database.
// Customer 1 must exist, as its row is read without a check.
Ambiente &amb()
{
    if (!g_amb) {
        g_amb = std::make_unique<Ambiente>();
        g_amb->arquivo = qv::bench::bancoGrande();
        g_amb->c = std::make_unique<qv::db::Connection>(qv::bench::parametros(g_amb->arquivo));
        qv::db::runInTransaction(*g_amb->c, [](qv::db::Transaction &tr) {
            const auto r = qv::db::selectRow(tr, QStringLiteral("SELECT LIMITECRED_CLI, SALDO_CRED FROM CLIENTES WHERE COD_CLI = :C"),
                                             {{QStringLiteral("C"), kCliente}});
            // The old values are read before the update below overwrites them. The limit is then
            // raised to 1e9 so that a long run of credit sales does not exhaust it.
            g_amb->limiteAntes = r->value(QStringLiteral("LIMITECRED_CLI"));
            g_amb->saldoAntes = r->value(QStringLiteral("SALDO_CRED"));
            qv::db::execute(tr, QStringLiteral("UPDATE CLIENTES SET LIMITECRED_CLI = 1e9, SALDO_CRED = 1e9 WHERE COD_CLI = :C"),
                            {{QStringLiteral("C"), kCliente}});
            // Prices are stored in the order of the product codes, so product i is at index i - 1;
            // pedido relies on this.
            for (int i = 1; i <= kItens; ++i)
                g_amb->precos.push_back(qv::Decimal::fromDouble(
                    qv::db::selectValue(tr, QStringLiteral("SELECT PV_VISTA_PROD FROM PRODUTOS WHERE COD_PROD = :C"),
                                        {{QStringLiteral("C"), i}}).toDouble(), 2));
        });
    }
    return *g_amb;
}

// Puts the shared file back as the generator made it.
void limpar()
{
    // Nothing was set up, so nothing needs to be undone.
    if (!g_amb)
        return;
    Ambiente &a = *g_amb;
    // Each concluded sale takes one unit of each of the 20 products, so after n = 50 sales every
    // one of those stock figures goes up by 50.
    const int n = int(a.vendas.size());
    // One transaction covers all the deletions and restorations, so a failure part way leaves none
    // of them half done.
    qv::db::runInTransaction(*a.c, [&](qv::db::Transaction &tr) {
        const QVariantMap faixa{{QStringLiteral("A"), kPrimeiraVenda}, {QStringLiteral("B"), kPrimeiraVenda + 100000000}};
        qv::db::execute(tr, QStringLiteral("DELETE FROM VENDAS_DET WHERE COD_VD BETWEEN :A AND :B"), faixa);
        qv::db::execute(tr, QStringLiteral("DELETE FROM VENDAS WHERE AUTOCOD_VEN BETWEEN :A AND :B"), faixa);
        qv::db::execute(tr, QStringLiteral("DELETE FROM RECEBER WHERE CODVENDA_REC BETWEEN :A AND :B"), faixa);
        qv::db::execute(tr, QStringLiteral("DELETE FROM CTL_CARTAO WHERE PED_VEND_CCART BETWEEN :A AND :B"), faixa);
        qv::db::execute(tr, QStringLiteral("DELETE FROM PIX_TRANSF WHERE PED_VEND BETWEEN :A AND :B"), faixa);
        for (int s : a.seqs)
            qv::db::execute(tr, QStringLiteral("DELETE FROM CAIXA WHERE SEQ = :S"), {{QStringLiteral("S"), s}});
        qv::db::execute(tr, QStringLiteral("UPDATE PRODUTOS SET ESTOQ_PROD = ESTOQ_PROD + :N WHERE COD_PROD BETWEEN 1 AND :K"),
                        {{QStringLiteral("N"), n}, {QStringLiteral("K"), kItens}});
        qv::db::execute(tr, QStringLiteral("UPDATE CLIENTES SET LIMITECRED_CLI = :L, SALDO_CRED = :S WHERE COD_CLI = :C"),
                        {{QStringLiteral("L"), a.limiteAntes}, {QStringLiteral("S"), a.saldoAntes}, {QStringLiteral("C"), kCliente}});
    });
    // Emptied so that a second call would add 0 to the stock instead of returning the same units
    // again.
    a.vendas.clear();
    a.seqs.clear();
}

// Builds the same sale for both sides of the comparison: the contents depend on the stored prices
// and the date, and only the number differs from one to the next.
SaleConclusion::Pedido pedido(Ambiente &a, int num)
{
    SaleConclusion::Pedido p;
    p.mestre.AUTOCOD_VEN = num;
    Decimal total;
    for (int i = 1; i <= kItens; ++i) {
        qv::sales::LinhaVenda l;
        l.CODPROD_VD = i;
        // limpar's stock correction counts one unit per product and sale, so another quantity here
        // has to be matched there.
        l.QT_VD = 1;
        l.VLR_VD = a.precos[size_t(i - 1)];
        l.TOTAL_VD = l.VLR_VD;
        total += l.TOTAL_VD;
        p.linhas.push_back(l);
    }
    auto &e = p.estado;
    const Decimal pix = (total / Decimal(10)).roundedHalfEven(2);
    const Decimal cartao = (total / Decimal(5)).roundedHalfEven(2);
    // For a total of 1000.00 the PIX part is 100.00, the card 200.00 and 700.00 remains to be
    // financed. Taking the rest by subtraction keeps the three parts equal to the total whatever
    // the rounding does.
    const Decimal financiado = total - pix - cartao;
    const Decimal parcela = (financiado / Decimal(kParcelas)).roundedHalfEven(2);
    e.NumVenda = num;
    e.FormaPagto = QStringLiteral("Crediário");
    e.TipoPagto = QStringLiteral("A PRAZO");
    e.NumParcelas = QString::number(kParcelas);
    e.TotalVenda = total;
    e.Subtotal = total;
    e.CODCLI_GERAL = QString::number(kCliente);
    e.ED_CLIENTE = QStringLiteral("CLIENTE DO BENCHMARK");
    e.COD_VENDEDOR = QStringLiteral("0");
    e.SemLimite = 0;
    e.Edit_total = total - cartao;
    e.Pix_Entrada_Cred = pix;
    e.ValorEntrada = pix;
    e.ValorParte = pix;
    e.EspecieParte = QStringLiteral("PIX");
    e.ValorPix = pix;
    e.cartoes[0] = {QStringLiteral("VISA"), QStringLiteral("3"), cartao};
    const QDate hoje = QDate::currentDate();
    // The down payment is a plan row of its own, already paid today, so 12 instalments make 13
    // rows.
    e.plano.push_back({QStringLiteral("PIX"), pix, hoje, pix, hoje});
    // The first instalment takes up the rounding: 700.00 / 12 gives 58.33, eleven of them are
    // 641.63, and the first becomes 58.37. The instalments carry no payment date because they are
    // still open.
    for (int i = 1; i <= kParcelas; ++i)
        e.plano.push_back({QString::number(i), i == 1 ? financiado - parcela * Decimal(kParcelas - 1) : parcela,
                           hoje.addMonths(i), {}, {}});
    p.codOperador = 1;
    return p;
}

void BM_Conclusao_Camada(benchmark::State &state)
{
    Ambiente &a = amb();
    SaleConclusion sc(*a.c);
    QElapsedTimer t;
    qint64 ns = 0;
    for (auto _ : state) {
        const int num = a.proxima++;
        const auto p = pedido(a, num);
        // The order is built before the timer starts, so the totals count executar alone, whereas
        // the library's own time for an iteration also includes pedido.
        t.start();
        const auto r = sc.executar(p);
        ns += t.nsecsElapsed();
        a.vendas.push_back(num);
        a.seqs.push_back(r.seqParte);
        if (!r.concluida) {
            // SkipWithError marks the run as failed but does not leave the loop, hence the break
            // after it.
            state.SkipWithError(qPrintable(r.mensagens.join(QLatin1Char('\n'))));
            break;
        }
    }
    // The library calls this function several times, also to find the number of iterations; adding
    // up here makes the final mean cover all those calls.
    a.nsCamada += ns;
    a.nCamada += qint64(state.iterations());
}
BENCHMARK(BM_Conclusao_Camada)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3);

// ------------------------------------------------------------------------ the floor

using qv::bench::Bruto;
using qv::bench::Stmt;
using qv::bench::Valor;

QByteArray u(const QString &s) { return s.toUtf8(); }
// Rounds to cents while the value is still decimal, so 58.333 is bound as 58.33.
double d2(Decimal v) { return v.roundedHalfEven(2).toDouble(); }

// Runs the sale in three transactions: the cash-book number, the line keys, then everything else.
// Values are bound by position, so their order must follow the question marks. Errors leave as
// Firebird::FbException, which the callers catch.
void concluirBruto(Bruto &b, const SaleConclusion::Pedido &p, int &seqParte)
{
    const auto &e = p.estado;
    const QDate hoje = QDate::currentDate();
    const QTime agora = QTime::currentTime();
    const qint64 cli = kCliente, ped = e.NumVenda;
    // the cash-book number, then the line keys, each in its own transaction
    std::vector<qint64> chaves;
    {
        auto *tra = b.begin();
        Stmt s(b, tra, "EXECUTE PROCEDURE SP_GEN_CAIXA_ID");
        seqParte = int(s.saida(tra, {}));
        tra->commit(&b.st);
    }
    {
        auto *tra = b.begin();
        Stmt s(b, tra, "EXECUTE PROCEDURE SP_GEN_VENDASDETALHE_ID");
        // One prepared statement runs once for each line, and key i later goes to line i in
        // VENDA_DET_INS.
        for (size_t i = 0; i < p.linhas.size(); ++i)
            chaves.push_back(s.saida(tra, {}));
        tra->commit(&b.st);
    }
    auto *tra = b.begin();
    {
        // WITH LOCK holds the customer's row until the transaction ends, so another sale cannot
        // change the credit between this read and the update further down.
        Stmt s(b, tra, "SELECT SALDO_CRED FROM CLIENTES WHERE COD_CLI = ? WITH LOCK");
        s.saida(tra, {cli});
    }
    {
        Stmt s(b, tra, "INSERT INTO RECEBER (DATA_LANC_REC, CODVENDA_REC, CODPED_REC, CODCLI_REC, DESCR_REC, FORM_PAG, N_PARC, "
                       "VLR_REC, VENC_REC, MEIO_PAGTO_REC, VENDEDOR_REC, TOTAL_REC, DATAPAG_REC) VALUES (?, ?, ?, ?, "
                       "'COMPRA DE PRODUTOS', 'A PRAZO', ?, ?, ?, 'Crediário', ?, ?, ?)");
        // The payment date is filled for the PIX row alone; the instalments pass an empty Valor
        // there.
        for (const auto &pl : e.plano)
            s.exec(tra, {hoje, ped, ped, cli, u(pl.nParc), d2(pl.valor), pl.vencimento, qint64(0), d2(pl.totalRec),
                         pl.dataPagamento.isValid() ? Valor(hoje) : Valor()});
    }
    {
        Stmt s(b, tra, "EXECUTE PROCEDURE AT_SLDCRED(?, ?)");
        // In the example with a total of 1000.00 this is 800.00 less the 100.00 paid by PIX, which
        // is the financed 700.00 when Edit_vlrent is zero.
        s.exec(tra, {cli, d2(e.Edit_total - e.Edit_vlrent - e.Pix_Entrada_Cred)});
    }
    {
        // Without COALESCE a stock of NULL would stay NULL after the subtraction; this way it
        // counts as 0.
        Stmt s(b, tra, "UPDATE PRODUTOS SET ESTOQ_PROD = COALESCE(ESTOQ_PROD, 0) - ? WHERE COD_PROD = ?");
        for (const auto &l : p.linhas)
            s.exec(tra, {l.QT_VD.toDouble(), qint64(l.CODPROD_VD)});
    }
    {
        Stmt s(b, tra, "INSERT INTO CTL_CARTAO (PED_VEND_CCART, EMISSAO_CCART, NOMECAR_CCART, VALOR_CCART, N_PARC_CCART, "
                       "COD_CART, TIPO_CCART) VALUES (?, ?, ?, ?, ?, ?, ?)");
        // The 3 is written out and has to agree with the "3" that pedido gives the card; likewise
        // the "12" in VENDA_INS follows kParcelas.
        s.exec(tra, {ped, hoje, u(e.cartoes[0].nome), d2(e.cartoes[0].valor), qint64(3), Valor(), QByteArray("C")});
    }
    {
        Stmt s(b, tra, "EXECUTE PROCEDURE CAIXA_INS(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Uses the number drawn in the first transaction. The description comes from the layer's
        // own function, so both sides build that text the same way.
        s.exec(tra, {qint64(seqParte), hoje, cli, hoje,
                     u(qv::sales::PaymentRecords::descricaoParte(QStringLiteral("PIX"), int(ped), e.ED_CLIENTE)),
                     u(QString::number(ped)), d2(e.ValorParte), d2(e.ValorParte), QByteArray("PIX"), qint64(17),
                     QByteArray("C"), qint64(1)});
    }
    {
        Stmt s(b, tra, "INSERT INTO PIX_TRANSF(PED_VEND,DATA_TRANSF,HORA_TRANSF,TIPO,VALOR,COD_OPERADOR, GEROU_VIA,OBS) "
                       "VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
        s.exec(tra, {ped, hoje, agora, QByteArray("PartePix"), d2(e.ValorPix), qint64(1), QByteArray("VD"), QByteArray()});
    }
    {
        Stmt s(b, tra, "EXECUTE PROCEDURE VENDA_INS(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        s.exec(tra, {ped, ped, Valor(), hoje, qint64(0), QByteArray("Produtos"), cli, QByteArray("A PRAZO"),
                     u(QStringLiteral("Crediário")), QByteArray("12"), d2(e.ValorEntrada), qint64(0), 0.0, 0.0,
                     d2(e.TotalVenda), 0.0, 0.0, qint64(1), u(e.ED_CLIENTE), QByteArray(), QByteArray(), QByteArray("VAR"),
                     QByteArray(), QByteArray(), 0.0, 0.0, agora});
    }
    {
        Stmt s(b, tra, "EXECUTE PROCEDURE VENDA_DET_INS(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (size_t i = 0; i < p.linhas.size(); ++i) {
            const auto &l = p.linhas[i];
            s.exec(tra, {chaves[i], ped, qint64(l.CODPROD_VD), l.QT_VD.toDouble(), d2(l.VLR_VD), d2(l.TOTAL_VD),
                         QByteArray("S"), Valor(), hoje, agora, 0.0, qint64(0), 0.0, Valor(), QByteArray(), QByteArray(),
                         QByteArray(), qint64(0)});
        }
    }
    // Until this point none of the sale's rows is visible to others, and an exception above skips
    // the commit altogether.
    tra->commit(&b.st);
}

void BM_Conclusao_Bruto(benchmark::State &state)
{
    Ambiente &a = amb();
    a.c->close();   // the raw attachment works alone, as the layer's does
    {
        // The inner block ends the raw attachment before the layer's connection is opened again
        // below.
        Bruto b(a.arquivo);
        QElapsedTimer t;
        qint64 ns = 0;
        for (auto _ : state) {
            const int num = a.proxima++;
            const auto p = pedido(a, num);
            int seq = 0;
            t.start();
            try {
                concluirBruto(b, p, seq);
            } catch (const Firebird::FbException &ex) {
                char msg[512];
                b.util->formatStatus(msg, sizeof msg, ex.getStatus());
                state.SkipWithError(msg);
                break;
            }
            // Reached only when the sale went through, so neither its time nor its numbers are
            // recorded after an exception.
            ns += t.nsecsElapsed();
            a.vendas.push_back(num);
            a.seqs.push_back(seq);
        }
        a.nsBruto += ns;
        a.nBruto += qint64(state.iterations());
    }
    // Also reached after an error, because the loop is left by break. The other benchmarks and
    // limpar need this connection open.
    a.c->open(qv::bench::parametros(a.arquivo));
}
BENCHMARK(BM_Conclusao_Bruto)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3);

// Both in turn on the same file at the same moments, so that the disk's load (each sale
// commits three transactions) falls on both alike: one sale through the layer, one raw,
// timed apart. The counters give the mean of each and their ratio.
void BM_Conclusao_Alternada(benchmark::State &state)
{
    Ambiente &a = amb();
    SaleConclusion sc(*a.c);
    // Here both attachments stay open side by side, since reconnecting for each sale would disturb
    // the turns.
    Bruto b(a.arquivo);
    QElapsedTimer t;
    qint64 nsC = 0, nsB = 0, n = 0;
    for (auto _ : state) {
        int num = a.proxima++;
        auto p = pedido(a, num);
        t.start();
        const auto r = sc.executar(p);
        nsC += t.nsecsElapsed();
        a.vendas.push_back(num);
        a.seqs.push_back(r.seqParte);
        if (!r.concluida) {
            state.SkipWithError(qPrintable(r.mensagens.join(QLatin1Char('\n'))));
            break;
        }
        // The raw side gets a new number but the same contents, so the two sales of a pair differ
        // in nothing else.
        num = a.proxima++;
        p = pedido(a, num);
        int seq = 0;
        t.start();
        try {
            concluirBruto(b, p, seq);
        } catch (const Firebird::FbException &ex) {
            char msg[512];
            b.util->formatStatus(msg, sizeof msg, ex.getStatus());
            state.SkipWithError(msg);
            break;
        }
        nsB += t.nsecsElapsed();
        a.vendas.push_back(num);
        a.seqs.push_back(seq);
        // Counts complete pairs, so the two means are divided by the same number.
        ++n;
    }
    // Avoids dividing by zero when the first pair failed. Nanoseconds / 1e6 are milliseconds:
    // 45,000,000 ns over 3 sales is 15 ms. These sums stay out of Ambiente's totals, so the ratio
    // printed by main does not include them.
    if (n) {
        state.counters["camada_ms"] = double(nsC) / 1e6 / double(n);
        state.counters["bruto_ms"] = double(nsB) / 1e6 / double(n);
        state.counters["razao"] = double(nsC) / double(nsB);
    }
}
BENCHMARK(BM_Conclusao_Alternada)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(6.0);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin when QApplication is constructed, so this must come first. It
    // lets the run work without a display, and a value already set is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Both sides must have run, otherwise a filter for one of them would lead to a division by
    // zero. A mean of 24 ms against 20 ms prints as 1.20.
    if (g_amb && g_amb->nCamada > 0 && g_amb->nBruto > 0) {
        const double camada = double(g_amb->nsCamada) / 1e6 / double(g_amb->nCamada);
        const double bruto = double(g_amb->nsBruto) / 1e6 / double(g_amb->nBruto);
        std::printf("\nconclusão de uma venda (média de todas as repetições): camada %.2f ms, bruto %.2f ms, razão %.2f "
                    "(meta: até 1,3)\n", camada, bruto, camada / bruto);
    }
    // Comes after the last benchmark and before the reset below, because it needs the connection
    // and the lists kept in g_amb.
    limpar();
    benchmark::Shutdown();
    // Closes the connection while QApplication still exists; left to the global's destructor, that
    // would happen after main has returned.
    g_amb.reset();
    return 0;
}
