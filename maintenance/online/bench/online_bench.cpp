// The online update and the daily pages on real servers and a real database:
//   BM_AtualizacaoCompleta  the check, the question answered Yes and a 50 MB executable
//                           downloaded over HTTPS from 127.0.0.1, its digest and signature
//                           checked and put in place of the program's file
//   BM_PaginasDoDia         the four pages of a day of 2,000 sales and 1,000 cash rows with
//                           100,000 open instalments in the receivables
#include "qv/bench/principal.h"
#include "qv/datamodule/testing.h"
#include "qv/db/connection.h"
#include "qv/mail/servidoresteste.h"
#include "qv/maintenance/online/atualizacaoonline.h"
#include "qv/maintenance/online/paginasdiarias.h"
#include "qv/messages.h"
#include "servidorhttps.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qv::maintenance::online;

namespace {

const QDate kHoje(2026, 12, 18);

void BM_AtualizacaoCompleta(benchmark::State &state)
{
    qv::datamodule::TestHome home;
    qv::mail::CertificadoTeste cert;
    qvtest::ServidorHttpsTeste https(cert);
    qvtest::ChavesAssinatura chaves;
    QByteArray novo(50 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < novo.size(); i += 4096)
        novo[i] = char(i / 4096);
    const QString sha = QString::fromLatin1(QCryptographicHash::hash(novo, QCryptographicHash::Sha256).toHex());
    https.gravar(kArquivoPrograma, novo);
    https.gravar(kArquivoVersao, "[QUORVEL]\nVERSAO=3.0.15\nSHA256=" + sha.toLatin1() + "\nASSINATURA="
                                     + chaves.assinar(mensagemAssinada("3.0.15", sha)).toLatin1() + "\n");
    if (!https.iniciar()) {
        state.SkipWithError("servidor HTTPS não iniciou");
        return;
    }
    QTemporaryDir programa;
    const QString exe = programa.filePath(kArquivoPrograma);
    OpcoesAtualizacao o;
    o.enderecoBase = https.endereco();
    o.caArquivo = cert.ca();
    o.pastaDados = home.path();
    o.executavel = exe;
    o.chavePublica = chaves.publica();
    AtualizacaoOnline a(o);
    int encerrados = 0;
    a.encerrarPrograma = [&] { ++encerrados; };
    qv::ScriptedMessages m(true);
    for (auto _ : state) {
        state.PauseTiming();
        QFile f(exe);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write("antigo");
        f.close();
        state.ResumeTiming();
        a.ChecarNovaVersao(nullptr, "3.0.14");
    }
    QFile f(exe);
    f.open(QIODevice::ReadOnly);
    if (encerrados != int(state.iterations()) || f.size() != novo.size())
        state.SkipWithError("a atualização não se completou");
    state.SetBytesProcessed(state.iterations() * novo.size());
}
BENCHMARK(BM_AtualizacaoCompleta)->Unit(benchmark::kMillisecond)->Iterations(5);

struct DiaMovimentado
{
    qv::datamodule::TestDataModule t;
    QString pasta;
    DiaMovimentado()
    {
        auto &c = t.dm.CONEX;
        pasta = QDir(t.home.path()).filePath(kPastaPaginas);
        QDir().mkpath(pasta);
        c.exec("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1000) DO BEGIN "
               "INSERT INTO CLIENTES (COD_CLI, NOME_CLI, ATIVO_CLI) VALUES (:I, 'CLIENTE ' || :I, "
               "IIF(MOD(:I, 50) = 0, 'N', 'S')); I = I + 1; END END");
        c.exec("INSERT INTO FORNECEDOR (AUTCOD_FOR, NOME_FOR) VALUES (1, 'FORNECEDOR')");
        c.exec("EXECUTE BLOCK (D DATE = :D) AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 2000) DO BEGIN "
               "INSERT INTO VENDAS (AUTOCOD_VEN, N_PED_VEN, DATA_VEN, CODCLI_VEN, FORM_PG_VEN, MEIO_PAGTO_VEN, "
               "N_PAR_VEN, VLR_ENT_VEN, VLR_DES_VEN, VLR_TOTAL_VEN) VALUES (:I, :I, :D, MOD(:I, 1000) + 1, "
               "'A vista', 'Dinheiro', '1', 0, 1.5, 99.9); I = I + 1; END "
               "I = 1; WHILE (I <= 1000) DO BEGIN "
               "INSERT INTO CAIXA (SEQ, DT_CAIXA, DESCRICAO, TOTAL_PG, TIPO, ESPECIE, CATEGORIA) VALUES (:I, :D, "
               "'MOVIMENTO ' || :I, 10.25, IIF(MOD(:I, 7) = 0, 'D', 'C'), 'Dinheiro', 17); I = I + 1; END "
               "I = 1; WHILE (I <= 2000) DO BEGIN "
               "INSERT INTO PAGAR (LANC_PAG, COD_FOR_PAG, DESCR_PAG, N_DOC_PAG, N_PARC_PAG, VLR_PAG, VENC_PAG) VALUES "
               "(:I, 1, 'COMPRA', :I, '1', 50, DATEADD(-MOD(:I, 200) + 100 DAY TO :D)); I = I + 1; END "
               "I = 1; WHILE (I <= 100000) DO BEGIN "
               "INSERT INTO RECEBER (LANC_REC, CODCLI_REC, CODPED_REC, N_PARC, VLR_REC, VENC_REC, TOTAL_REC) VALUES "
               "(:I, MOD(:I, 1000) + 1, :I, '1', 35.5, DATEADD(-MOD(:I, 200) + 100 DAY TO :D), 0); I = I + 1; END "
               "END",
               {{"D", kHoje}});
    }
};

// built once, let go before the application object
std::unique_ptr<DiaMovimentado> g_dia;

void BM_PaginasDoDia(benchmark::State &state)
{
    if (!g_dia)
        g_dia = std::make_unique<DiaMovimentado>();
    DiaMovimentado &dia = *g_dia;
    PaginasDiarias p(dia.t.dm.CONEX, dia.pasta, {"LOJA", "12.345.678/0001-95"}, QDateTime(kHoje, QTime(18, 0)));
    for (auto _ : state) {
        const QString falha = p.gerarTodas();
        if (!falha.isEmpty()) {
            state.SkipWithError(falha.toStdString().c_str());
            break;
        }
    }
    QFile f(p.arquivo(kPaginaReceber));
    state.counters["KB_receber"] = double(f.size()) / 1024;
}
BENCHMARK(BM_PaginasDoDia)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char **argv)
{
    return qv::bench::rodar<QApplication>(argc, argv, [] { g_dia.reset(); });
}
