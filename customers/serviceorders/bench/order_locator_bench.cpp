// The order locator, the loading of an order and the service picker on the large database
// (100,000 customers), with 5,000 services, 100,000 service orders (one per customer, half
// of them open, a walk-in name and an identification on each) and 1,000,000 service lines
// (ten per order), added once to the cached file; order 900001 has 100 product and service
// lines.
//
//   BM_Localizar/<criterion>     each criterion of the locator, the result read whole
//   BM_LocalizarBruto/<criterion> the same select through libfbclient's OO API (the floor)
//   BM_AbertasPrimeiraTela        "Todas Ordens em Aberto" (50,000 rows): the first packet read
//                                 and shown in the locator's grid (the rest follows between events)
//   BM_CarregarOrdem              the order of 100 lines loaded into the order window
//   BM_PesquisaServico            one keystroke in the picker among 5,000 services, shown
#include "qv/bench/bruto.h"
#include "qv/bench/fixture.h"
#include "qv/bench/principal.h"
#include "qv/customers/serviceorders/servicecatalogue.h"
#include "qv/customers/serviceorders/tform_ordem.h"
#include "qv/customers/serviceorders/tform_servico.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/mainwindow/estado.h"
#include "qv/operators/operatorsession.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableWidget>
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include <memory>

namespace {

using namespace qv::customers::serviceorders;

constexpr int kOrdemGrande = 900001;

struct Ambiente
{
    QString arquivo = qv::bench::bancoGrande();
    qv::db::Connection con{qv::bench::parametros(arquivo)};
    QString nome = qv::bench::nomeCliente(4242).section(QLatin1Char(' '), 0, 1);
    std::map<int, double> ms;       // criterion -> sum of ms
    std::map<int, int> n, linhas;

    Ambiente()
    {
        qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
        const qint64 ordens = qv::db::selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM ORDEM_SERV WHERE AUTOCOD > 1000000"))
                                  .toLongLong();
        tr.commit();
        if (ordens >= 100000)
            return;
        std::fprintf(stderr, "[bench] gerando 100.000 ordens e 1.000.000 de serviços (uma vez)...\n");
        con.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 5000) DO BEGIN "
                                "UPDATE OR INSERT INTO CAD_SERVICO (AUTOCOD, DESC_SERV, VALOR) VALUES (:I + 100000, "
                                "'SERVIÇO ' || TRIM(CAST(MOD(:I * 7919, 5000) AS VARCHAR(10))) || ' ' || :I, 10 + MOD(:I, 90)) "
                                "MATCHING (AUTOCOD); I = I + 1; END END"));
        con.exec(QStringLiteral("UPDATE OR INSERT INTO TECNICOS (AUTOCOD_TEC, NOME_TEC, COMISSAO_TEC) VALUES (1, 'TÉCNICO', 10) "
                                "MATCHING (AUTOCOD_TEC)"));
        con.exec(QStringLiteral("INSERT INTO ORDEM_SERV (AUTOCOD, CODCLI_ORD, CODVEND_ORD, ORDEM, DATA_ABR, TIPO, CONCLUIDO, "
                                "TOTAL_PROD, TOTAL_SERV, ID_ORD, CLIENTE_AVULSO_ORD, ID_GARANTIA) SELECT COD_CLI + 1000000, "
                                "COD_CLI, 0, 0, DATE '2024-01-01' + MOD(COD_CLI, 700), 'SERVIÇOS', "
                                "IIF(MOD(COD_CLI, 2) = 0, 'NÃO', 'SIM'), 0, 100, 'ID' || COD_CLI, SUBSTRING(NOME_CLI FROM 1 FOR 60), -1 "
                                "FROM CLIENTES"));
        con.exec(QStringLiteral("INSERT INTO SERVICO (COD_SERV, QUT_SERV, VALOR, TOTAL_SERV, N_ORDSV, COD_TEC, INDICE_COMISS, "
                                "COMISSAO_SERV, DESC_COMISS, AT_SERV, COD_VD) SELECT S.AUTOCOD, 1, 10, 10, O.AUTOCOD, 1, 10, 1, 0, "
                                "'S', 0 FROM ORDEM_SERV O CROSS JOIN (SELECT FIRST 10 AUTOCOD FROM CAD_SERVICO WHERE AUTOCOD > "
                                "100000 ORDER BY AUTOCOD) S WHERE O.AUTOCOD > 1000000"));
        // the order of 100 lines: 50 products and 50 services
        con.exec(QStringLiteral("UPDATE OR INSERT INTO ORDEM_SERV (AUTOCOD, CODCLI_ORD, CODVEND_ORD, ORDEM, DATA_ABR, TIPO, "
                                "CONCLUIDO, ID_GARANTIA) VALUES (%1, 4242, 0, 0, CURRENT_DATE, 'PRODUTOS/SERVIÇOS', 'NÃO', -1) "
                                "MATCHING (AUTOCOD)").arg(kOrdemGrande));
        con.exec(QStringLiteral("INSERT INTO VENDAS_DET (AUTOCOD_VD, COD_VD, CODPROD_VD, QT_VD, VLR_VD, TOTAL_VD, AT_ESTOQ, N_ORDS) "
                                "SELECT FIRST 50 COD_PROD + 50000000, 0, COD_PROD, 1, 5, 5, 'S', %1 FROM PRODUTOS ORDER BY COD_PROD")
                     .arg(kOrdemGrande));
        con.exec(QStringLiteral("INSERT INTO SERVICO (COD_SERV, QUT_SERV, VALOR, TOTAL_SERV, N_ORDSV, COD_TEC, AT_SERV, COD_VD) "
                                "SELECT FIRST 50 AUTOCOD, 1, 10, 10, %1, 1, 'S', 0 FROM CAD_SERVICO WHERE AUTOCOD > 100000 "
                                "ORDER BY AUTOCOD").arg(kOrdemGrande));
    }

    QString texto(Criterio c) const
    {
        switch (c) {
        case Criterio::Numero: return QStringLiteral("1004242");
        case Criterio::NomeCliente: return nome;
        case Criterio::CodCliente: return QStringLiteral("4242");
        case Criterio::Id: return QStringLiteral("ID4242");
        case Criterio::NomeAvulso: return nome;
        default: return QString();
        }
    }
};

std::unique_ptr<Ambiente> g_amb;
Ambiente &amb()
{
    if (!g_amb)
        g_amb = std::make_unique<Ambiente>();
    return *g_amb;
}

const QDate kData(2024, 3, 1);

void BM_Localizar(benchmark::State &state)
{
    Ambiente &a = amb();
    const auto c = Criterio(state.range(0));
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        const Localizacao l = localizarOrdens(a.con, c, a.texto(c), kData);
        a.ms[int(c)] += double(t.nsecsElapsed()) / 1e6;
        ++a.n[int(c)];
        a.linhas[int(c)] = int(l.linhas.size());
        if (!l.falha.isEmpty() || l.linhas.isEmpty()) {
            state.SkipWithError("nada localizado");
            break;
        }
    }
}
BENCHMARK(BM_Localizar)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(3);

void BM_LocalizarBruto(benchmark::State &state)
{
    Ambiente &a = amb();
    const auto c = Criterio(state.range(0));
    qv::bench::Bruto b(a.arquivo);
    QString erro;
    const auto s = sqlLocalizar(c, a.texto(c), kData, &erro);
    // positional parameters in the statement's order (one at most)
    QString sql = s->first;
    qv::bench::Valor v;
    if (!s->second.isEmpty()) {
        sql.replace(QStringLiteral(":P"), QStringLiteral("?"));
        const QVariant p = s->second.first();
        if (p.metaType().id() == QMetaType::Int)
            v = qint64(p.toInt());
        else if (p.metaType().id() == QMetaType::QDate)
            v = p.toDate();
        else
            v = p.toString().toUtf8();
    }
    const QByteArray texto = sql.toUtf8();
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        Firebird::ITransaction *tra = b.beginRead();
        int linhas = 0;
        {
            qv::bench::Stmt st(b, tra, texto.constData());
            if (!s->second.isEmpty())
                st.set(0, v);
            linhas = st.contar(tra);
        }
        tra->commit(&b.st);
        a.ms[100 + int(c)] += double(t.nsecsElapsed()) / 1e6;
        ++a.n[100 + int(c)];
        benchmark::DoNotOptimize(linhas);
    }
}
BENCHMARK(BM_LocalizarBruto)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(3);

struct Janelas
{
    qv::datamodule::TDM dm;
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado{sessao};
    explicit Janelas(const QString &arquivo)
    {
        dm.CONEX.open(qv::bench::parametros(arquivo));
        estado.EmpUsarOS = 1;
    }
};

void BM_AbertasPrimeiraTela(benchmark::State &state)
{
    Ambiente &a = amb();
    Janelas j(a.arquivo);
    TForm_Servico w(j.dm, FaceServico::Localizar, -1);
    w.show();
    w.ComboBox1->setCurrentIndex(int(Criterio::Abertas));
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        w.Button1Click();
        a.ms[200] += double(t.nsecsElapsed()) / 1e6;
        ++a.n[200];
        // the rest arrives between events, outside the first screen's time
        state.PauseTiming();
        a.linhas[200] = w.DBGrid1->rowCount();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AbertasPrimeiraTela)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(3);

void BM_CarregarOrdem(benchmark::State &state)
{
    Ambiente &a = amb();
    Janelas j(a.arquivo);
    TForm_ordem w(j.dm, j.estado);
    w.show();
    QApplication::processEvents();
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        const bool ok = w.mostrarOrdem(kOrdemGrande);
        QApplication::processEvents();
        a.ms[300] += double(t.nsecsElapsed()) / 1e6;
        ++a.n[300];
        if (!ok) {
            state.SkipWithError("ordem não carregada");
            break;
        }
    }
}
BENCHMARK(BM_CarregarOrdem)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(3);

void BM_PesquisaServico(benchmark::State &state)
{
    Ambiente &a = amb();
    Janelas j(a.arquivo);
    TForm_Servico w(j.dm, FaceServico::Pesquisa, 0);
    w.show();
    QApplication::processEvents();
    const QStringList textos = {QStringLiteral("S"), QStringLiteral("SE"), QStringLiteral("SERVIÇO 1"),
                                QStringLiteral("SERVIÇO 12")};
    int i = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        const QString texto = textos[i++ % textos.size()];
        t.start();
        w.Edit2->setText(texto);
        QApplication::processEvents();
        a.ms[400] += double(t.nsecsElapsed()) / 1e6;
        ++a.n[400];
    }
}
BENCHMARK(BM_PesquisaServico)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(3);

} // namespace

// The averages beside their targets, once the benchmarks are done.
static void resumo()
{
    if (!g_amb)
        return;
    auto media = [](int k) { return g_amb->n[k] ? g_amb->ms[k] / g_amb->n[k] : 0.0; };
    std::printf("\n");
    for (int c = 0; c < 8; ++c)
        if (g_amb->n[c])
            std::printf("localizar \"%s\" (%d linhas): camada %.1f ms, bruto %.1f ms (%s)\n",
                        qPrintable(criterios()[c]), g_amb->linhas[c], media(c), media(100 + c),
                        c >= int(Criterio::Abertas) ? "lido inteiro; a janela mostra a primeira tela, medida abaixo"
                                                    : "meta: até 100 ms");
    if (g_amb->n[200])
        std::printf("\"Todas Ordens em Aberto\": primeira tela na grade (%d linhas): %.1f ms (meta: até 500 ms)\n",
                    g_amb->linhas[200], media(200));
    if (g_amb->n[300])
        std::printf("ordem de 100 linhas carregada na janela: %.1f ms (meta: até 200 ms)\n", media(300));
    if (g_amb->n[400])
        std::printf("uma tecla na pesquisa entre 5.000 serviços: %.1f ms (meta: até 30 ms)\n", media(400));
}

int main(int argc, char **argv)
{
    qv::bench::prepararAmbiente();
    return qv::bench::rodar<QApplication>(argc, argv, resumo);
}
