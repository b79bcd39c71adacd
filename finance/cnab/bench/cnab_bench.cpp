// The bank files of the boletos on a shop's database, for each bank with CNAB 240: a
// remittance of 10,000 titles (file written, 10,000 marks and the counter committed) and a
// return of 10,000 paid titles read and settled.
#include "qv/bench/principal.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/boletos/banklayout.h"
#include "qv/finance/cnab/remittancerun.h"
#include "qv/finance/cnab/returnsettlement.h"
#include "qv/schema/testdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qv::finance::boletos;
using namespace qv::finance::cnab;

namespace {

constexpr int kTitulos = 10000;

// The boleto account of each bank (AUTOCOD 1), its fields as the account register keeps them.
QString contaDoBanco(Banco banco)
{
    switch (banco) {
    case Banco::Itau:
        return QStringLiteral("INSERT INTO CONTA_BOLETO (AUTOCOD, NOMECONTA, BANCO, NUM_BANCO, AGENCIA, NUM_CONTA, DIG_CONTA, "
                              "NSN_INICIAL, NSN_FINAL, NSN_PROX, DIAS_PROTESTO, ACEITE, ESPECIE, CARTEIRA, MULTA, JUROS, DESCONTO, "
                              "LOCAL_PAGTO, CTRL_VIABANCO, LAYOUTREMSSA, CONT_REMESSA) VALUES (1, 'ITAÚ-Carteira: 112', 'ITAÚ', "
                              "'341', '0057', '72192', '', 1, 99999999, 10001, 5, 'NÃO', 'DM', '112', 2, 3, 0.5, "
                              "'PAGÁVEL EM QUALQUER BANCO', 'NÃO', 'c240', 0)");
    case Banco::Caixa:
        return QStringLiteral("INSERT INTO CONTA_BOLETO (AUTOCOD, NOMECONTA, BANCO, NUM_BANCO, AGENCIA, DIG_AGENCIA, COD_CEDENTE, "
                              "NSN_INICIAL, NSN_FINAL, NSN_PROX, DIAS_PROTESTO, ACEITE, ESPECIE, CARTEIRA, MULTA, JUROS, DESCONTO, "
                              "LOCAL_PAGTO, CTRL_VIABANCO, LAYOUTREMSSA, CONT_REMESSA) VALUES (1, 'CAIXA-Carteira: RG', "
                              "'CAIXA ECONÔMICA FEDERAL', '104', '1234', '5', '005507', 1, 9999999, 10001, 5, 'NÃO', 'DM', 'RG', "
                              "2, 3, 0.5, 'PAGÁVEL PREFERENCIALMENTE NAS CASAS LOTÉRICAS', 'NÃO', 'c240', 0)");
    default:
        return QStringLiteral("INSERT INTO CONTA_BOLETO (AUTOCOD, NOMECONTA, BANCO, NUM_BANCO, AGENCIA, DIG_AGENCIA, NUM_CONTA, "
                              "DIG_CONTA, CONVENIO, VARIACAO, NSN_INICIAL, NSN_FINAL, NSN_PROX, DIAS_PROTESTO, ACEITE, ESPECIE, "
                              "CARTEIRA, MULTA, JUROS, DESCONTO, CTRL_VIABANCO, LAYOUTREMSSA, CONT_REMESSA) VALUES (1, "
                              "'BB-Carteira: 17', 'BANCO DO BRASIL', '001', '1234', '5', '12345', '6', '1234567', '019', 1, "
                              "9999999, 10001, 5, 'NÃO', 'DM', '17', 2, 3, 0.5, 'NÃO', 'c240', 0)");
    }
}

// 1,000 customers, the bank's account and 10,000 instalments with boletos 1..10,000.
void povoar(qv::db::Connection &c, Banco banco)
{
    c.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1000) DO BEGIN "
                               "INSERT INTO CLIENTES (COD_CLI, NOME_CLI, END_CLI, BAIRRO_CLI, CIDADE_CLI, ESTADO_CLI, CEP_CLI, "
                               "CPFCNPJ_CLI, LIMITECRED_CLI, SALDO_CRED) VALUES (:I, 'CLIENTE ' || :I, 'RUA A, 1', 'CENTRO', "
                               "'CAMPINAS', 'SP', '13010-000', '12345678909', 5000, 0); I = I + 1; END END"));
    c.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                               "INSERT INTO RECEBER (LANC_REC, N_PARC, VLR_REC, VENC_REC, CODPED_REC, CODCLI_REC, TOTAL_REC, "
                               "DESC_REC, JUROS_REC, BOLETO_REC, NS_NUMCONTRL_REC, NUM_CONTABOLETO_REC) VALUES (:I, "
                               "MOD(:I, 12) + 1, 100 + MOD(:I, 50), DATEADD(MOD(:I, 365) DAY TO DATE '2025-04-01'), :I, "
                               "MOD(:I, 1000) + 1, 0, 0, 0, 'SIM', :I, 1); I = I + 1; END END")
                    .arg(kTitulos));
    c.exec(contaDoBanco(banco));
}

qv::company::EmpresaPrincipal empresa()
{
    qv::company::EmpresaPrincipal e;
    e.EmpRazao = QStringLiteral("COMÉRCIO SÃO JOÃO LTDA");
    e.EmpCnpj = QStringLiteral("12345678000195");
    return e;
}

void BM_Remessa10MilTitulos(benchmark::State &state, Banco banco)
{
    QTemporaryDir home;
    qputenv("QUORVEL_HOME", home.path().toUtf8());
    qv::schema::TestDatabase db;
    povoar(db.connection(), banco);
    const ContaBoleto conta = *lerConta(db.connection(), 1);
    auto lista = *pesquisarRemessa(db.connection(), 0, QDate(2025, 1, 1), QDate(2026, 12, 31), {}, 1);
    if (lista.size() != size_t(kTitulos))
        state.SkipWithError("lista incompleta");
    int segundo = 0;
    for (auto _ : state) {
        ComponenteBoleto c;
        const ResultadoRemessa r = gerarRemessa(db.connection(), c, conta, empresa(), lista, TipoRemessa::Registro,
                                                QDateTime(QDate(2025, 3, 7), QTime(14, 0, segundo++)));
        if (!r.ok)
            state.SkipWithError(r.erro.toStdString().c_str());
        state.PauseTiming();
        db.connection().exec(QStringLiteral("UPDATE RECEBER SET INVREME_REC = NULL"));
        QFile::remove(r.arquivo);
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_Remessa10MilTitulos, BancoDoBrasil, Banco::BancoDoBrasil)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_Remessa10MilTitulos, Itau, Banco::Itau)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_Remessa10MilTitulos, Caixa, Banco::Caixa)->Unit(benchmark::kMillisecond)->Iterations(5);

// The bank's return of 10,000 titles paid with 1.50 of interest, the our numbers as the
// boleto engine prints them for the account, where the bank's segment T carries them.
QByteArray retorno(Banco banco, const ComponenteBoleto &c, const QString &carteira)
{
    auto linha = [](std::initializer_list<std::pair<int, QString>> campos) {
        QString s(240, QLatin1Char(' '));
        for (const auto &[pos, v] : campos)
            s.replace(pos - 1, v.size(), v);
        return s.toLatin1() + "\r\n";
    };
    auto z = [](qint64 v, int n) { return QStringLiteral("%1").arg(v, n, 10, QLatin1Char('0')); };
    const QString nb = numeroBanco(banco);
    const BankLayout &layout = layoutDoBanco(banco);
    const int posNossoNumero = banco == Banco::Caixa ? 40 : 38;
    QByteArray out = linha({{1, nb + QStringLiteral("00000")}, {144, QStringLiteral("15052025083015000001")}});
    out += linha({{1, nb + QStringLiteral("00011T")}});
    int seq = 0;
    for (int i = 1; i <= kTitulos; ++i) {
        const qint64 valor = 10000 + (i % 50) * 100;
        const QString nn = somenteDigitos(layout.nossoNumeroImpresso(
            c.beneficiario(), carteira, layout.ajustarNossoNumero(c.beneficiario(), carteira, QString::number(i))));
        out += linha({{1, nb + QStringLiteral("00013")}, {9, z(++seq, 5) + QStringLiteral("T 06")}, {posNossoNumero, nn},
                      {59, QString::number(i)}, {74, QStringLiteral("10042025") + z(valor, 15)}, {149, QStringLiteral("CLIENTE")}});
        out += linha({{1, nb + QStringLiteral("00013")}, {9, z(++seq, 5) + QStringLiteral("U 06")},
                      {18, z(150, 15) + z(0, 15) + z(0, 15) + z(0, 15) + z(valor + 150, 15) + z(valor + 150, 15) + z(0, 15)
                               + z(0, 15) + QStringLiteral("1404202514042025")}});
    }
    out += linha({{1, nb + QStringLiteral("00015")}, {18, z(seq + 2, 6)}});
    out += linha({{1, nb + QStringLiteral("99999")}, {18, QStringLiteral("000001") + z(seq + 4, 6)}});
    return out;
}

void BM_Retorno10MilTitulosLidoEBaixado(benchmark::State &state, Banco banco)
{
    QTemporaryDir home;
    qputenv("QUORVEL_HOME", home.path().toUtf8());
    qv::schema::TestDatabase db;
    povoar(db.connection(), banco);
    const ContaBoleto conta = *lerConta(db.connection(), 1);
    ComponenteBoleto modelo;
    configurarComponente(modelo, conta, empresa());
    const QByteArray arquivo = retorno(banco, modelo, conta.carteira);
    int baixadas = 0;
    for (auto _ : state) {
        ComponenteBoleto c;
        configurarComponente(c, conta, empresa());
        const auto linhas = layoutRemessa(banco, conta.layoutRemessa)->lerRetorno(c, conta.carteira, arquivo);
        ReturnSettlement s(db.connection(), 1);
        baixadas = s.baixarTodos(linhas, QDate(2025, 4, 15));
        if (baixadas != kTitulos)
            state.SkipWithError("baixas incompletas");
        state.PauseTiming();
        db.connection().exec(QStringLiteral("UPDATE RECEBER SET DATAPAG_REC = NULL, TOTAL_REC = 0, DATA_BAIXA_REC = NULL"));
        state.ResumeTiming();
    }
    state.counters["baixas"] = baixadas;
}
BENCHMARK_CAPTURE(BM_Retorno10MilTitulosLidoEBaixado, BancoDoBrasil, Banco::BancoDoBrasil)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Retorno10MilTitulosLidoEBaixado, Itau, Banco::Itau)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Retorno10MilTitulosLidoEBaixado, Caixa, Banco::Caixa)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return qv::bench::rodar<QCoreApplication>(argc, argv);
}
