// Employee payments on a database of their own (built once in the benchmark cache folder):
// 300 employees with 200 periods each (60,000 periods, the last one open) and 5 payments
// per period (300,000 payments, one in three paid from the cash book with its CAIXA row).
//  - BM_CarregarFuncionario: EmployeePayments::carregar, what leaving the code reads: the
//    employee, their 200 periods with the last one current, its payments and the totals;
//  - BM_JanelaFuncionario: the same through the window (ED_CODFUNCExit: the lists, the grid,
//    the navigator, the buttons and the labels).
#include "qv/bench/fixture.h"
#include "qv/bench/principal.h"
#include "qv/bench/programa.h"
#include "qv/config/configini.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/connection.h"
#include "qv/finance/employees/employeepayments.h"
#include "qv/finance/employees/tform_pagtofunc.h"
#include "qv/mainwindow/estado.h"
#include "qv/operators/operatorsession.h"
#include "qv/schema/schema.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int kFuncionarios = 300;
constexpr int kPeriodos = 200;
constexpr int kPagamentos = 5;

void gerar(qv::db::Connection &c)
{
    c.exec(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE F INTEGER = 1; DECLARE P INTEGER; DECLARE K INTEGER; DECLARE ID INTEGER; "
        "DECLARE INI DATE; DECLARE CX INTEGER; BEGIN "
        "WHILE (F <= %1) DO BEGIN "
        "  INSERT INTO FUNCIONARIO (AUTCOD_VDD, NOME_VDD, SALARIO_VDD, CARGO_VDD) "
        "  VALUES (:F, 'FUNCIONÁRIO ' || :F, 1500 + :F, 'Vendedor'); "
        "  P = 1; "
        "  WHILE (P <= %2) DO BEGIN "
        "    ID = GEN_ID(GEN_PAGTO_FUNC_ID, 1); INI = DATEADD((P - %2 - 1) * 30 DAY TO DATE '2026-11-30'); "
        "    INSERT INTO PAGTO_FUNC (AUTCOD_PG, CODFUNC, STATUSMOV, DATAINICIO, DATAFECHA) "
        "    VALUES (:ID, :F, IIF(:P = %2, 'ABERTA', 'FECHADA'), :INI, IIF(:P = %2, NULL, DATEADD(29 DAY TO :INI))); "
        "    K = 1; "
        "    WHILE (K <= %3) DO BEGIN "
        "      CX = NULL; "
        "      IF (MOD(:K, 3) = 0) THEN BEGIN "
        "        CX = GEN_ID(GEN_CAIXA_ID, 1); "
        "        INSERT INTO CAIXA (SEQ, DT_CAIXA, DT_MOV, DESCRICAO, VALOR, TOTAL_PG, ESPECIE, CATEGORIA, TIPO, COD_OPER) "
        "        VALUES (:CX, DATEADD(:K * 5 DAY TO :INI), DATEADD(:K * 5 DAY TO :INI), 'VALE-FUNCIONÁRIO ' || :F, "
        "        100 + :K, 100 + :K, 'Dinheiro', 19, 'D', 1); "
        "      END "
        "      INSERT INTO PAGTO_FUNC_DET (AUTCOD_PGD, CODPG_PGD, CODFUNC_PGD, DATAMOV, DESCRICAO, VALOR, COD_CAIXA) "
        "      VALUES (GEN_ID(GEN_PAGTO_FUNC_DET_ID, 1), :ID, :F, DATEADD(:K * 5 DAY TO :INI), 'VALE ' || :K, "
        "      100 + :K, :CX); "
        "      K = K + 1; "
        "    END "
        "    P = P + 1; "
        "  END "
        "  F = F + 1; "
        "END END")
               .arg(kFuncionarios)
               .arg(kPeriodos)
               .arg(kPagamentos));
}

QString banco()
{
    return qv::bench::bancoProprio(QStringLiteral("funcionarios_pagamentos_v1.fdb"), "[employees] building the database funcionarios_pagamentos_v1.fdb", gerar);
}

struct Ambiente : qv::bench::ProgramaNoBanco
{
    Ambiente() : qv::bench::ProgramaNoBanco(banco()) {}
};

std::unique_ptr<Ambiente> g_ambiente;

Ambiente &ambiente()
{
    if (!g_ambiente)
        g_ambiente = std::make_unique<Ambiente>();
    return *g_ambiente;
}

void BM_CarregarFuncionario(benchmark::State &state)
{
    auto &a = ambiente();
    qv::finance::employees::EmployeePayments p(*a.dm, a.sessao, 0);
    int i = 0;
    for (auto _ : state) {
        const auto f = p.carregar(1 + (i++ * 37) % kFuncionarios);
        if (!f || p.periodos().recordCount() != kPeriodos || p.pagamentos().recordCount() != kPagamentos)
            state.SkipWithError("unexpected rows");
        benchmark::DoNotOptimize(p.totais().total);
    }
}
BENCHMARK(BM_CarregarFuncionario)->Unit(benchmark::kMillisecond);

void BM_JanelaFuncionario(benchmark::State &state)
{
    auto &a = ambiente();
    qv::finance::employees::TForm_PagtoFunc w(*a.dm, *a.estado, nullptr, QDate(2026, 11, 30));
    w.show();
    int i = 0;
    for (auto _ : state) {
        w.ED_CODFUNC->setText(QString::number(1 + (i++ * 37) % kFuncionarios));
        w.ED_CODFUNCExit();
        QApplication::processEvents();
        if (w.ED_NOMEFUNC->text().isEmpty())
            state.SkipWithError("employee not loaded");
        benchmark::DoNotOptimize(w.LBL_TOTALPAGTO->text());
    }
}
BENCHMARK(BM_JanelaFuncionario)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return qv::bench::rodar<QApplication>(argc, argv, [] { g_ambiente.reset(); });
}
