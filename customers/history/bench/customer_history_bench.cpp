// The customer history on the shared large database (1,000,000 sale lines) with 1,000,000
// instalments added, in a copy of its own under the benchmarks' cache folder:
//  - BM_Consultar: "Consultar" of the history window for a customer with 1,000 sales and
//    5,000 instalments (purchases, the first purchase's items, paid and open instalments,
//    totals and delay averages);
//  - BM_DetalheRotativo: the items of a revolving-credit entry (20 items of 10 sales) with
//    the down payments, discounts and PIX of the sale;
//  - BM_DetalheFinanceiro: the financial detail of one sale of that customer;
//  - BM_Piso_*: the floor of each, the same statements through a bare Query.
#include "qv/bench/fixture.h"
#include "qv/bench/principal.h"
#include "qv/customers/history/detalhecompra.h"
#include "qv/customers/history/historicocliente.h"
#include "qv/customers/history/tform_histcli.h"
#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace qv::customers::history;

constexpr int kCliente = 100001;      // the customer of 1,000 sales added here
constexpr int kPrimeiraVenda = 100001;
constexpr int kVendas = 1000;
constexpr int kRotativo = 2000001;    // LANC_REC of the revolving entry

// Adds the instalments and the measured customer to a copy of the large database.
void povoar(qv::db::Connection &c)
{
    const int vendas = qv::bench::dimensoes(qv::bench::Tamanho::Padrao).vendas;
    const int clientes = qv::bench::dimensoes(qv::bench::Tamanho::Padrao).clientes;
    auto exec = [&](const QString &sql, const QVariantMap &p = {}) {
        qv::db::Transaction tr(c);
        qv::db::execute(tr, sql, p);
        tr.commit();
    };
    // ten instalments for each of the generated sales, the older half paid
    for (int i = 1; i <= vendas; i += 10000)
        exec(QStringLiteral(
                 "EXECUTE BLOCK (A INTEGER = :A, B INTEGER = :B, K INTEGER = :K) AS "
                 "DECLARE I INTEGER; DECLARE J INTEGER; DECLARE C INTEGER; BEGIN I = A; "
                 "WHILE (I <= B) DO BEGIN C = MOD(:I * 31, :K) + 1; J = 1; WHILE (J <= 10) DO BEGIN "
                 "INSERT INTO RECEBER (LANC_REC, N_PARC, DESCR_REC, VLR_REC, VENC_REC, CODVENDA_REC, DATAPAG_REC, "
                 "TOTAL_REC, CODPED_REC, CODCLI_REC, DESC_REC, JUROS_REC) VALUES ((:I - 1) * 10 + :J, :J, "
                 "'VENDA A PRAZO', 10, DATEADD(:J MONTH TO DATEADD(-MOD(:I, 700) DAY TO CURRENT_DATE)), :I, "
                 "IIF(:J <= 5, DATEADD(:J MONTH TO DATEADD(-MOD(:I, 700) DAY TO CURRENT_DATE)), NULL), "
                 "IIF(:J <= 5, 10, 0), :I, :C, 0, 0); J = J + 1; END I = I + 1; END END"),
             {{QStringLiteral("A"), i}, {QStringLiteral("B"), std::min(vendas, i + 9999)},
              {QStringLiteral("K"), clientes}});
    exec(QStringLiteral("ALTER SEQUENCE GEN_RECEBER_ID RESTART WITH %1").arg(vendas * 10));
    // the measured customer: 1,000 sales of 5 lines, 5 instalments each (5,000)
    exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI) VALUES (:C, 'CLIENTE DO HISTÓRICO')"),
         {{QStringLiteral("C"), kCliente}});
    exec(QStringLiteral(
             "EXECUTE BLOCK (A INTEGER = :A, N INTEGER = :N, C INTEGER = :C, R INTEGER = :R) AS "
             "DECLARE I INTEGER; DECLARE J INTEGER; BEGIN I = A; "
             "WHILE (I < A + N) DO BEGIN "
             "INSERT INTO VENDAS (AUTOCOD_VEN, N_PED_VEN, DATA_VEN, CODCLI_VEN, VLR_TOTAL_VEN, VLR_ENT_VEN, "
             "VLR_DES_VEN, TIPO_VEN) VALUES (:I, :I, DATEADD(-MOD(:I, 700) DAY TO CURRENT_DATE), :C, 50, 5, 1, "
             "'Produtos'); J = 1; WHILE (J <= 5) DO BEGIN "
             "INSERT INTO VENDAS_DET (COD_VD, CODPROD_VD, QT_VD, VLR_VD, TOTAL_VD, DATA_VD, NUM_CONTROLE_ROT) "
             "VALUES (:I, :J, 1, 10, 10, DATEADD(-MOD(:I, 700) DAY TO CURRENT_DATE), "
             "IIF(:I < :A + 10 AND :J <= 2, :R, NULL)); "
             "INSERT INTO RECEBER (N_PARC, DESCR_REC, VLR_REC, VENC_REC, CODVENDA_REC, DATAPAG_REC, TOTAL_REC, "
             "CODPED_REC, CODCLI_REC, DESC_REC, JUROS_REC) VALUES (:J, 'VENDA A PRAZO', 10, "
             "DATEADD(:J MONTH TO DATEADD(-MOD(:I, 700) DAY TO CURRENT_DATE)), :I, "
             "IIF(:J <= 3, DATEADD(:J * 31 DAY TO DATEADD(-MOD(:I, 700) DAY TO CURRENT_DATE)), NULL), "
             "IIF(:J <= 3, 10, 0), :I, :C, 0, 0); "
             "J = J + 1; END I = I + 1; END END"),
         {{QStringLiteral("A"), kPrimeiraVenda}, {QStringLiteral("N"), kVendas}, {QStringLiteral("C"), kCliente},
          {QStringLiteral("R"), kRotativo}});
    exec(QStringLiteral("INSERT INTO RECEBER (LANC_REC, N_PARC, DESCR_REC, VLR_REC, VENC_REC, CODVENDA_REC, "
                        "CODPED_REC, CODCLI_REC, STATUS_ROT, TOTAL_REC) VALUES (:L, '1', 'CREDIÁRIO ROTATIVO', 200, "
                        "CURRENT_DATE, :V, :V, :C, 'S', 0)"),
         {{QStringLiteral("L"), kRotativo}, {QStringLiteral("V"), kPrimeiraVenda}, {QStringLiteral("C"), kCliente}});
    exec(QStringLiteral("INSERT INTO PIX_TRANSF (PED_VEND, DATA_TRANSF, TIPO, VALOR, GEROU_VIA) SELECT N_PED_VEN, "
                        "DATA_VEN, 'PartePix', 3, 'VD' FROM VENDAS WHERE AUTOCOD_VEN = :V"),
         {{QStringLiteral("V"), kPrimeiraVenda}});
    qv::bench::atualizarEstatisticas(c, {QStringLiteral("RECEBER"), QStringLiteral("VENDAS"), QStringLiteral("VENDAS_DET"),
                                         QStringLiteral("PIX_TRANSF")});
}

// The copy with the instalments, made once beside the large database.
QString bancoDoHistorico()
{
    const QString grande = qv::bench::bancoGrande();
    const QString copia = QFileInfo(grande).dir().filePath(QStringLiteral("historico-") + QFileInfo(grande).fileName());
    if (QFile::exists(copia))
        return copia;
    const QString temp = copia + QStringLiteral(".tmp");
    QFile::remove(temp);
    if (!QFile::copy(grande, temp))
        qFatal("cannot copy %s", qPrintable(grande));
    QFile(temp).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    {
        qv::db::Connection c(qv::bench::parametros(temp));
        povoar(c);
    }
    if (!QFile::rename(temp, copia))
        qFatal("cannot rename %s", qPrintable(temp));
    return copia;
}

struct Ambiente
{
    Ambiente()
    {
        qv::bench::prepararAmbiente();
        con = std::make_unique<qv::db::Connection>(qv::bench::parametros(bancoDoHistorico()));
        janela = std::make_unique<TForm_histcli>(*con);
        janela->ED_CODCLI->setText(QString::number(kCliente));
    }
    std::unique_ptr<qv::db::Connection> con;
    std::unique_ptr<TForm_histcli> janela;
};

std::unique_ptr<Ambiente> g_ambiente; // gone before the application object

Ambiente &ambiente()
{
    if (!g_ambiente)
        g_ambiente = std::make_unique<Ambiente>();
    return *g_ambiente;
}

void BM_Consultar(benchmark::State &state)
{
    Ambiente &a = ambiente();
    qv::ScriptedMessages msg;
    for (auto _ : state) {
        a.janela->Button3Click();
        benchmark::DoNotOptimize(a.janela->CDS_RECEBER.recordCount());
    }
    state.counters["compras"] = a.janela->CDS_COMPRAS.recordCount();
    state.counters["parcelas"] = a.janela->CDS_PAGTOS.recordCount() + a.janela->CDS_RECEBER.recordCount();
}
BENCHMARK(BM_Consultar)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Piso_Consultar(benchmark::State &state)
{
    Ambiente &a = ambiente();
    const char *sqls[] = {
        "SELECT V.AUTOCOD_VEN, V.N_PED_VEN, V.DATA_VEN, V.CODCLI_VEN, V.FORM_PG_VEN, V.MEIO_PAGTO_VEN, V.N_PAR_VEN, "
        "V.VLR_ENT_VEN, V.VLR_DES_VEN, V.VLR_TOTAL_VEN, C.NOME_CLI, V.TOTAL_SERV, V.TIPO_VEN FROM VENDAS V JOIN "
        "CLIENTES C ON V.CODCLI_VEN = C.COD_CLI WHERE V.CODCLI_VEN = :CODIGO ORDER BY V.DATA_VEN DESC, V.AUTOCOD_VEN DESC",
        "SELECT LANC_REC, DESCR_REC, N_PARC, VLR_REC, DESC_REC, JUROS_REC, VENC_REC, DATAPAG_REC, MEIO_PAGTO_REC, "
        "TOTAL_REC, CODPED_REC, CODVENDA_REC, STATUS_ROT, CM FROM RECEBER WHERE DATAPAG_REC IS NOT NULL AND "
        "CODCLI_REC = :CODIGO ORDER BY VENC_REC, LANC_REC",
        "SELECT LANC_REC, DESCR_REC, N_PARC, VLR_REC, DESC_REC, JUROS_REC, VENC_REC, DATAPAG_REC, MEIO_PAGTO_REC, "
        "TOTAL_REC, CODPED_REC, CODVENDA_REC, STATUS_ROT, CM FROM RECEBER WHERE DATAPAG_REC IS NULL AND "
        "CODCLI_REC = :CODIGO ORDER BY VENC_REC, LANC_REC"};
    for (auto _ : state) {
        qv::db::Transaction tr(*a.con, qv::db::TransactionMode::ReadOnly);
        for (const char *s : sqls) {
            qv::db::Query q(tr, QString::fromLatin1(s));
            q.bind(QStringLiteral("CODIGO"), kCliente);
            q.execute();
            while (q.next())
                benchmark::DoNotOptimize(q.value(0));
        }
        tr.commit();
    }
}
BENCHMARK(BM_Piso_Consultar)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DetalheRotativo(benchmark::State &state)
{
    Ambiente &a = ambiente();
    ParcelaDaCompra p;
    p.venda = QString::number(kPrimeiraVenda);
    p.statusRot = QStringLiteral("S");
    p.lancamento = kRotativo;
    p.cliente = QString::number(kCliente);
    qv::db::ClientDataset itens;
    TotaisCompra t;
    for (auto _ : state)
        benchmark::DoNotOptimize(lerCompra(*a.con, itens, p, t));
    state.counters["itens"] = itens.recordCount();
}
BENCHMARK(BM_DetalheRotativo)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DetalheFinanceiro(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state)
        benchmark::DoNotOptimize(detalheFinanceiroCompra(*a.con, kPrimeiraVenda + 7, QStringLiteral("X")));
}
BENCHMARK(BM_DetalheFinanceiro)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return qv::bench::rodar<QApplication>(argc, argv, [] { g_ambiente.reset(); });
}
