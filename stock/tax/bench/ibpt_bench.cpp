// The tax-burden update that every save of a new product waits on: the state's table (15,000
// NCM rows, as published) is read from the file and one NCM found.
#include "qv/stock/tax/tabelaibpt.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString tabela(QTemporaryDir &dir)
{
    const QString caminho = dir.path() + QStringLiteral("/TabelaIBPT_SP.csv");
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write("codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;"
            "vigenciafim;chave;versao;fonte\r\n");
    for (int i = 0; i < 15000; ++i) {
        const QByteArray ncm = QByteArray::number(10000000 + i * 5999 % 89999999);
        f.write(ncm + ";;0;Descri\xe7\xe3o de mercadorias do c\xf3" "digo " + ncm +
                " com texto longo como o publicado;13,45;15,45;18,00;0,00;01/01/2026;30/06/2026;A1B2C3;26.1.A;IBPT\r\n");
    }
    f.write("22030000;;0;Cervejas de malte;13,45;15,45;18,00;0,00;01/01/2026;30/06/2026;A1B2C3;26.1.A;IBPT\r\n");
    return caminho;
}

void BM_AbrirEProcurarNcm(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString caminho = tabela(dir);
    for (auto _ : state) {
        qv::stock::tax::TabelaIbpt t;
        benchmark::DoNotOptimize(t.abrir(caminho));
        auto l = t.procurar(QStringLiteral("22030000"));
        if (!l)
            state.SkipWithError("NCM não encontrado");
        benchmark::DoNotOptimize(l);
    }
}
BENCHMARK(BM_AbrirEProcurarNcm)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
