// The customer register on the shared large database (100,000 customers):
//  - BM_AbrirCadastro: "CLIENTES" through the window registry up to the first customer
//    shown (first packet read, city list, the window shown with its fields filled);
//  - BM_F6UltimoCodigo: F6 with the last code on a freshly opened register (not among the
//    rows read: looked up by its key, the register read from it on);
//  - BM_SalvarCodigoDigitado: a new customer saved with a typed code (generator moved in
//    the same transaction, row written);
//  - BM_ListaInativos: "Consultar" of the inactive list with 10,000 inactive customers;
//  - BM_Piso_*: the floor of each, the same statements through a bare Query.
#include "qv/bench/fixture.h"
#include "qv/bench/principal.h"
#include "qv/bench/programa.h"
#include "qv/bench/janela.h"
#include "qv/config/configini.h"
#include "qv/customers/register/customersave.h"
#include "qv/customers/register/registrocadastro.h"
#include "qv/customers/register/tform_cliente.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace qv::customers;

const QString kSelect = QStringLiteral("select * from CLIENTES where cod_cli>0 order by COD_CLI");
constexpr int kPrimeiroDigitado = 900000;

// One data home whose config.ini names the shared large database, and a data module on it.
struct Ambiente : qv::bench::ProgramaNoBanco
{
    Ambiente() : qv::bench::ProgramaNoBanco(qv::bench::bancoGrande())
    {
        dm->abrirDatasetsIniciais();
        registrarJanelasCadastro(registro);
        qv::mainwindow::ContextoJanela ctx{QStringLiteral("TForm_cliente"), QStringLiteral("CLIENTE1Click"), *dm,
                                           *estado, nullptr, {}};
        form = &formCliente(ctx);
    }
    qv::mainwindow::RegistroJanelas registro;
    TForm_cliente *form = nullptr;
};

std::unique_ptr<Ambiente> g_ambiente; // gone before the application object

Ambiente &ambiente()
{
    if (!g_ambiente)
        g_ambiente = std::make_unique<Ambiente>();
    return *g_ambiente;
}

void BM_AbrirCadastro(benchmark::State &state)
{
    Ambiente &a = ambiente();
    qv::ScriptedMessages quiet;
    for (auto _ : state) {
        QString primeiro;
        // its first customer is on screen at the first event the shown window handles
        const qint64 ns = qv::bench::tempoAteJanelaMostrada<TForm_cliente>(
            a.registro, {QStringLiteral("TForm_cliente"), QStringLiteral("CLIENTE1Click"), *a.dm, *a.estado, nullptr, {}},
            [&](auto &w) {
                primeiro = w.DBEdit2->text();
                w.reject();
            });
        state.SetIterationTime(double(ns < 0 ? 0 : ns) / 1e9);
        if (primeiro.isEmpty())
            state.SkipWithError("no customer shown");
    }
}
BENCHMARK(BM_AbrirCadastro)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Piso_AbrirCadastro(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state) {
        qv::db::Transaction tr(a.dm->CONEX, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, kSelect);
        q.execute();
        int n = 0;
        while (n < kPacoteClientes && q.next())
            ++n;
        benchmark::DoNotOptimize(q.value(1));
        qv::db::selectRows(tr, QStringLiteral("SELECT CIDADE, UF FROM CIDADES WHERE COALESCE(USO, '') <> :U "
                                              "ORDER BY CIDADE, UF"),
                           {{QStringLiteral("U"), QStringLiteral("FORNECEDORES")}});
    }
}
BENCHMARK(BM_Piso_AbrirCadastro)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_F6UltimoCodigo(benchmark::State &state)
{
    Ambiente &a = ambiente();
    qv::ScriptedMessages quiet;
    const int ultimo = qv::bench::dimensoes(qv::bench::Tamanho::Padrao).clientes;
    a.form->contexto.perguntarTexto = [ultimo](const QString &, const QString &) { return QString::number(ultimo); };
    for (auto _ : state) {
        state.PauseTiming();
        a.form->prepararCadastro();
        state.ResumeTiming();
        a.form->pesquisarCodigo();
        if (a.dm->CDS_CLIENTE.value(QStringLiteral("COD_CLI")).toInt() != ultimo)
            state.SkipWithError("last code not found");
    }
    a.form->contexto.perguntarTexto = {};
}
BENCHMARK(BM_F6UltimoCodigo)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Piso_F6UltimoCodigo(benchmark::State &state)
{
    Ambiente &a = ambiente();
    const int ultimo = qv::bench::dimensoes(qv::bench::Tamanho::Padrao).clientes;
    for (auto _ : state) {
        qv::db::Transaction tr(a.dm->CONEX, qv::db::TransactionMode::ReadOnly);
        benchmark::DoNotOptimize(qv::db::selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE COD_CLI = :C"),
                                                     {{QStringLiteral("C"), ultimo}}));
        qv::db::Query q(tr, QStringLiteral("select * from CLIENTES where cod_cli>=:INICIO order by COD_CLI"));
        q.bind(QStringLiteral("INICIO"), ultimo);
        q.execute();
        int n = 0;
        while (n < kPacoteClientes && q.next()) {
            benchmark::DoNotOptimize(q.value(1));
            ++n;
        }
    }
}
BENCHMARK(BM_Piso_F6UltimoCodigo)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SalvarCodigoDigitado(benchmark::State &state)
{
    Ambiente &a = ambiente();
    qv::ScriptedMessages quiet(true);
    a.form->prepararCadastro();
    auto &cds = a.dm->CDS_CLIENTE;
    CustomerSave s(cds, a.dm->CONEX);
    int codigo = kPrimeiroDigitado;
    for (auto _ : state) {
        state.PauseTiming();
        cds.append();
        cds.setValue(QStringLiteral("COD_CLI"), ++codigo);
        cds.setValue(QStringLiteral("NOME_CLI"), QStringLiteral("CLIENTE DIGITADO"));
        cds.setValue(QStringLiteral("TIPO_CLI"), QStringLiteral("F"));
        state.ResumeTiming();
        if (!s.salvar().gravado())
            state.SkipWithError("not saved");
    }
    a.dm->CONEX.exec(QStringLiteral("DELETE FROM CLIENTES WHERE COD_CLI > :C"),
                     {{QStringLiteral("C"), kPrimeiroDigitado}});
}
BENCHMARK(BM_SalvarCodigoDigitado)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Piso_SalvarCodigoDigitado(benchmark::State &state)
{
    Ambiente &a = ambiente();
    int codigo = kPrimeiroDigitado;
    for (auto _ : state) {
        ++codigo;
        qv::db::runInTransaction(a.dm->CONEX, [&](qv::db::Transaction &tr) {
            qv::db::execute(tr, QStringLiteral("ALTER SEQUENCE GEN_CLIENTES_ID RESTART WITH %1").arg(codigo));
            qv::db::execute(tr, QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI, TIPO_CLI, ATIVO_CLI) "
                                               "VALUES (:C, :N, 'F', 'S')"),
                            {{QStringLiteral("C"), codigo}, {QStringLiteral("N"), QStringLiteral("CLIENTE DIGITADO")}});
        });
    }
    a.dm->CONEX.exec(QStringLiteral("DELETE FROM CLIENTES WHERE COD_CLI > :C"),
                     {{QStringLiteral("C"), kPrimeiroDigitado}});
}
BENCHMARK(BM_Piso_SalvarCodigoDigitado)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Every tenth customer inactive for the run, active again after.
struct Inativos
{
    explicit Inativos(Ambiente &a) : a(a)
    {
        a.dm->CONEX.exec(QStringLiteral("UPDATE CLIENTES SET ATIVO_CLI = 'N' WHERE MOD(COD_CLI, 10) = 0"));
    }
    ~Inativos() { a.dm->CONEX.exec(QStringLiteral("UPDATE CLIENTES SET ATIVO_CLI = 'S' WHERE ATIVO_CLI = 'N'")); }
    Ambiente &a;
};

void BM_ListaInativos(benchmark::State &state)
{
    Ambiente &a = ambiente();
    Inativos inativos(a);
    a.form->prepararInativos();
    for (auto _ : state) {
        a.form->Button3Click();
        if (a.form->LBL_TOTAL_INATIVO->text() != QLatin1String("10000"))
            state.SkipWithError(qPrintable(QStringLiteral("inactive: ") + a.form->LBL_TOTAL_INATIVO->text()));
    }
}
BENCHMARK(BM_ListaInativos)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Piso_ListaInativos(benchmark::State &state)
{
    Ambiente &a = ambiente();
    Inativos inativos(a);
    for (auto _ : state) {
        qv::db::Transaction tr(a.dm->CONEX, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, QStringLiteral("Select COD_CLI,NOME_CLI, DATACAD_CLI,END_CLI,COMPL_CLI,BAIRRO_CLI, "
                                           "CIDADE_CLI,ESTADO_CLI from clientes where (ATIVO_CLI<'S' or ATIVO_CLI>'S') "
                                           "and COD_CLI+0>0 order by COD_CLI+0"));
        q.execute();
        while (q.next())
            benchmark::DoNotOptimize(q.value(1));
    }
}
BENCHMARK(BM_Piso_ListaInativos)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return qv::bench::rodar<QApplication>(argc, argv, [] { g_ambiente.reset(); });
}
