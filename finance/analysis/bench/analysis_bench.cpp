// The monthly financial analysis of one month on five years of a shop (a database of its own,
// built once into the benchmark cache folder as analise_financeira_v1.fdb, a few minutes):
// 1,000,000 sales, 1,000,000 instalments, 500,000 payables, 500,000 card sales of 5 cards
// and 1,000,000 PIX receipts, spread evenly over 2021 to 2025.
//  - BM_RecalculoJanela: the month chosen in the window: every figure read, the fields, the
//    totals and the balance shown (November 2025);
//  - BM_FigurasMes: FinancialAnalysis::figurasDoMes alone, the same month;
//  - BM_PisoFiguras: the floor: the same statements (the five sums and the card
//    receivables' credit and debit rows) through the bare Firebird API, rows only read.
#include "qv/bench/bruto.h"
#include "qv/bench/fixture.h"
#include "qv/bench/principal.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/analysis/financialanalysis.h"
#include "qv/finance/analysis/tform_analisefinanc.h"
#include "qv/finance/cards/cardreceivables.h"
#include "qv/schema/schema.h"
#include "qv/valordigitado.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

using namespace qv::finance::analysis;

constexpr int kMes = 11;
constexpr int kAno = 2025;

// Row I of N falls on day (I * 1826) / N of the five years from 01/01/2021.
void gerar(qv::db::Connection &c)
{
    c.exec(QStringLiteral("INSERT INTO CARTOES (AUTCOD_CART, NOME_CART, DESC_NO_VENC, DESC_NO_PARC, DESC_NO_DEB) "
                          "SELECT 1, 'VISA', 3.5, 4.2, 1.9 FROM RDB$DATABASE UNION ALL "
                          "SELECT 2, 'MASTER', 3.2, 4.0, 1.8 FROM RDB$DATABASE UNION ALL "
                          "SELECT 3, 'ELO', 3.9, 4.5, 2.1 FROM RDB$DATABASE UNION ALL "
                          "SELECT 4, 'HIPER', 4.0, 4.8, 2.2 FROM RDB$DATABASE UNION ALL "
                          "SELECT 5, 'AMEX', 4.5, 5.0, 2.5 FROM RDB$DATABASE"));
    const QString dia = QStringLiteral("DATEADD(DAY, (:I * 1826) / %1, DATE '2021-01-01')");
    // three sales in five cash sales; one instalment sale in two with a down payment
    std::fprintf(stderr, "[analysis] sales\n");
    c.exec(QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE D DATE; BEGIN WHILE (I < 1000000) DO BEGIN "
               "D = %1; "
               "INSERT INTO VENDAS (AUTOCOD_VEN, N_PED_VEN, DATA_VEN, CODCLI_VEN, FORM_PG_VEN, VLR_TOTAL_VEN, "
               "VLR_ENT_VEN) VALUES (:I + 1, :I + 1, :D, MOD(:I, 100000) + 1, IIF(MOD(:I, 5) < 3, 'A VISTA', 'A PRAZO'), "
               "20 + MOD(:I * 7919, 50000) / 100.0, IIF(MOD(:I, 10) = 4, 10 + MOD(:I, 5000) / 100.0, 0)); "
               "I = I + 1; END END")
               .arg(dia.arg(1000000)));
    // instalments: nine in ten of those due before December 2025 paid a few days later; one
    // in ten a down payment ("ENT")
    std::fprintf(stderr, "[analysis] instalments\n");
    c.exec(QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE D DATE; DECLARE P DATE; DECLARE V DOUBLE PRECISION; "
               "DECLARE T DOUBLE PRECISION; BEGIN WHILE (I < 1000000) DO BEGIN "
               "D = %1; V = 30 + MOD(:I * 31, 40000) / 100.0; P = NULL; T = 0; "
               "IF (D < DATE '2025-12-01' AND MOD(:I, 10) <> 0) THEN BEGIN P = DATEADD(DAY, MOD(:I, 7), D); T = V; END "
               "INSERT INTO RECEBER (LANC_REC, N_PARC, VLR_REC, VENC_REC, DATAPAG_REC, TOTAL_REC, CODCLI_REC, "
               "CODPED_REC) VALUES (:I + 1, IIF(MOD(:I, 10) = 1, 'ENT', MOD(:I, 12) + 1), :V, :D, :P, :T, "
               "MOD(:I, 100000) + 1, :I / 4 + 1); "
               "I = I + 1; END END")
               .arg(dia.arg(1000000)));
    // payables: nine in ten of those due before 20/11/2025 paid on the due date or a few days after
    std::fprintf(stderr, "[analysis] payables\n");
    c.exec(QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE D DATE; DECLARE P DATE; DECLARE V DOUBLE PRECISION; "
               "DECLARE T DOUBLE PRECISION; BEGIN WHILE (I < 500000) DO BEGIN "
               "D = %1; V = 100 + MOD(:I * 13, 90000) / 100.0; P = NULL; T = NULL; "
               "IF (D < DATE '2025-11-20' AND MOD(:I, 10) <> 0) THEN BEGIN P = DATEADD(DAY, MOD(:I, 5), D); T = V; END "
               "INSERT INTO PAGAR (LANC_PAG, COD_FOR_PAG, N_PARC_PAG, VLR_PAG, VENC_PAG, DATAPAG_PAG, TOTAL_PAG) "
               "VALUES (:I + 1, MOD(:I, 5000) + 1, MOD(:I, 12) + 1, :V, :D, :P, :T); "
               "I = I + 1; END END")
               .arg(dia.arg(500000)));
    // card sales: one in ten debit, two in ten credit in 1 to 11 instalments, the rest in 12 to 18
    std::fprintf(stderr, "[analysis] card sales\n");
    c.exec(QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE K INTEGER; DECLARE N INTEGER; DECLARE T VARCHAR(2); "
               "BEGIN WHILE (I < 500000) DO BEGIN K = MOD(:I, 5) + 1; T = 'C'; N = 12 + MOD(:I, 7); "
               "IF (MOD(:I, 10) = 0) THEN BEGIN T = 'D'; N = 1; END "
               "ELSE IF (MOD(:I, 10) < 3) THEN N = MOD(:I, 11) + 1; "
               "INSERT INTO CTL_CARTAO (AUTCOD_CCART, PED_VEND_CCART, EMISSAO_CCART, NOMECAR_CCART, VALOR_CCART, "
               "N_PARC_CCART, COD_CART, TIPO_CCART) VALUES (:I + 1, :I + 1, %1, "
               "DECODE(:K, 1, 'VISA', 2, 'MASTER', 3, 'ELO', 4, 'HIPER', 'AMEX'), 50 + MOD(:I * 7919, 300000) / 100.0, "
               ":N, :K, :T); I = I + 1; END END")
               .arg(dia.arg(500000)));
    // PIX: one receipt in four a part of a payment, two origins in three not a sale
    std::fprintf(stderr, "[analysis] PIX receipts\n");
    c.exec(QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1000000) DO BEGIN "
               "INSERT INTO PIX_TRANSF (COD_TRANSF, PED_VEND, DATA_TRANSF, TIPO, VALOR, COD_OPERADOR, GEROU_VIA) "
               "VALUES (:I + 1, :I, %1, IIF(MOD(:I, 4) = 0, 'PartePix', 'PIX'), 10 + MOD(:I, 9000) / 100.0, "
               "1 + MOD(:I, 20), DECODE(MOD(:I, 3), 0, 'CX', 1, 'VD', 'REC')); I = I + 1; END END")
               .arg(dia.arg(1000000)));
    // the indexes were made on empty tables: their selectivity refreshed, as a restored base has it
    qv::bench::atualizarEstatisticas(c, {QStringLiteral("VENDAS"), QStringLiteral("RECEBER"), QStringLiteral("PAGAR"),
                                         QStringLiteral("CTL_CARTAO"), QStringLiteral("PIX_TRANSF")});
}

QString banco()
{
    return qv::bench::bancoProprio(QStringLiteral("analise_financeira_v1.fdb"), "[analysis] building the database analise_financeira_v1.fdb (a few minutes)", gerar);
}

std::unique_ptr<qv::db::Connection> g_con;

qv::db::Connection &conexao()
{
    if (!g_con)
        g_con = std::make_unique<qv::db::Connection>(qv::bench::parametros(banco()));
    return *g_con;
}

void BM_RecalculoJanela(benchmark::State &state)
{
    auto &c = conexao();
    TForm_analiseFinanc w(c, nullptr, QDate(kAno, 12, 18));
    w.show();
    QApplication::processEvents();
    for (auto _ : state) {
        w.CMB_MES->setCurrentIndex(kMes - 1);
        emit w.CMB_MES->activated(kMes - 1);
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.LBL_SALDO->text());
    }
    state.counters["receitas"] = qv::lerValorDigitado(w.LBL_TOTALREC->text().mid(3)).valor.toDouble();
    state.counters["cartoes"] = qv::lerValorDigitado(w.C_REC_CARTAO->text()).valor.toDouble();
}
BENCHMARK(BM_RecalculoJanela)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FigurasMes(benchmark::State &state)
{
    FinancialAnalysis a(conexao());
    for (auto _ : state) {
        const FigurasMes f = a.figurasDoMes(kMes, kAno);
        benchmark::DoNotOptimize(f.cartoes);
    }
}
BENCHMARK(BM_FigurasMes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The statement with its :NAMES as ? and the names in order.
std::pair<QByteArray, QStringList> posicional(QString sql)
{
    QStringList nomes;
    static const QRegularExpression re(QStringLiteral(":([A-Z]+)"));
    for (auto it = re.globalMatch(sql); it.hasNext();)
        nomes << it.next().captured(1);
    sql.replace(re, QStringLiteral("?"));
    return {sql.toUtf8(), nomes};
}

void BM_PisoFiguras(benchmark::State &state)
{
    const QDate de(kAno, kMes, 1);
    using qv::finance::cards::TipoRecebimento;
    struct Comando { QString sql; QVariantMap p; };
    std::vector<Comando> comandos;
    for (const QString &s : FinancialAnalysis::sqlFiguras())
        comandos.push_back({s, {{"DE", de}, {"ATE", de.addMonths(1)}}});
    comandos.push_back({qv::finance::cards::sqlRecebimentos(TipoRecebimento::Credito, false),
                        {{"DE", de.addMonths(-18)}, {"ATE", de}, {"T", 12 * kAno + kMes}}});
    comandos.push_back({qv::finance::cards::sqlRecebimentos(TipoRecebimento::Debito, false),
                        {{"DE", de}, {"ATE", de.addMonths(1)}}});
    qv::bench::Bruto b(banco());
    qint64 linhas = 0;
    for (auto _ : state) {
        linhas = 0;
        auto *tra = b.beginRead();
        for (const auto &c : comandos) {
            const auto [sql, nomes] = posicional(c.sql);
            qv::bench::Stmt s(b, tra, sql.constData());
            for (int i = 0; i < nomes.size(); ++i) {
                const QVariant v = c.p.value(nomes.at(i));
                s.set(unsigned(i), v.typeId() == QMetaType::QDate ? qv::bench::Valor(v.toDate())
                                                                   : qv::bench::Valor(qint64(v.toLongLong())));
            }
            linhas += s.contar(tra);
        }
        tra->commit(&b.st);
    }
    state.counters["linhas"] = double(linhas);
}
BENCHMARK(BM_PisoFiguras)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return qv::bench::rodar<QApplication>(argc, argv, [] { g_con.reset(); });
}
