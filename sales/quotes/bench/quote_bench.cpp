// Quotes on the large database (100,000 customers; 100,000 quotes added once, one per
// customer, named after it).
//
//   BM_Concluir_Camada    a new quote of 100 product and 50 service lines concluded: number,
//                         quote row, product lines, service lines, their keys, one commit
//   BM_Concluir_Bruto     the same statements straight through libfbclient's OO API (the floor)
//   BM_PesquisaNome_Camada  the search panel by customer name (begins with) read whole: a
//                           customer's first two words (/0) and its first word alone (/1)
//   BM_PesquisaNome_Bruto   the same select through the OO API
// Each concluded quote is deleted again outside the timing.
#include "qv/bench/bruto.h"
#include "qv/bench/fixture.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/sales/quotes/orcamento.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include <cstring>
#include <memory>
#include <variant>

namespace {

using qv::Decimal;
using namespace qv::sales::quotes;

constexpr int kServicos = 50;

struct Ambiente
{
    QString arquivo = qv::bench::bancoGrande();
    qv::db::Connection con{qv::bench::parametros(arquivo)};
    std::vector<ProdutoOrcamento> produtos;
    std::vector<ServicoCatalogo> servicos;
    QString prefixos[2];             // a customer's first two words; its first word alone
    qint64 ns[4][2] = {}, n[4][2] = {};
    qint64 linhasPesquisa[2] = {};

    Ambiente()
    {
        // the service catalogue and one quote per customer, added once to the cached file
        con.exec(QStringLiteral("MERGE INTO CAD_SERVICO C USING (SELECT FIRST 50 COD_PROD FROM PRODUTOS ORDER BY COD_PROD) P "
                                "ON C.AUTOCOD = P.COD_PROD WHEN NOT MATCHED THEN INSERT (AUTOCOD, DESC_SERV, VALOR) "
                                "VALUES (P.COD_PROD, 'SERVIÇO ' || P.COD_PROD, 25)"));
        qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
        const qint64 quotes = qv::db::selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM ORCA_M")).toLongLong();
        tr.commit();
        if (quotes < 100000)
            con.exec(QStringLiteral("INSERT INTO ORCA_M (CODCLI_ORCM, NOMECLI_ORCM, DATA_ORCM, TOTAL_G_ORCM, TOTAL_G_SERV_ORCM, "
                                    "TIPO_ORCM) SELECT COD_CLI, SUBSTRING(NOME_CLI FROM 1 FOR 60), CURRENT_DATE, 100, 0, "
                                    "'VENDA DE PRODUTOS' FROM CLIENTES"));
        for (int i = 1; i <= 100; ++i)
            produtos.push_back(*buscarProduto(con, QString::number(i * 997)));
        for (int i = 1; i <= kServicos; ++i)
            servicos.push_back(*buscarServico(con, QString::number(i)));
        // a customer's first two words (a few quotes) and its first word (many quotes)
        prefixos[0] = qv::bench::nomeCliente(4242).section(QLatin1Char(' '), 0, 1);
        prefixos[1] = qv::bench::nomeCliente(4242).section(QLatin1Char(' '), 0, 0);
    }

    Orcamento orcamento() const
    {
        Orcamento o = Orcamento::novo(kTipoProdServ);
        o.nomecli = QStringLiteral("CLIENTE DO BENCHMARK");
        o.email = QStringLiteral("cliente@exemplo.com.br");
        o.blocoProdutos.percentualDigitado(QStringLiteral("5"));
        for (const auto &p : produtos)
            o.incluirProduto(p, Decimal(2), p.precoVarejo, {});
        for (const auto &s : servicos)
            o.incluirServico(s, 1, s.valor);
        return o;
    }
};

std::unique_ptr<Ambiente> g_amb;
Ambiente &amb()
{
    if (!g_amb)
        g_amb = std::make_unique<Ambiente>();
    return *g_amb;
}

void BM_Concluir_Camada(benchmark::State &state)
{
    Ambiente &a = amb();
    QElapsedTimer t;
    for (auto _ : state) {
        state.PauseTiming();
        Orcamento o = a.orcamento();
        state.ResumeTiming();
        t.start();
        concluir(a.con, o);
        a.ns[0][0] += t.nsecsElapsed();
        ++a.n[0][0];
        state.PauseTiming();
        const bool ok = o.produtos.back().autocod > 0 && o.servicos.back().autocod > 0;
        excluir(a.con, o.numero);
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("linhas sem chave");
            break;
        }
    }
}
BENCHMARK(BM_Concluir_Camada)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3);

// Prepared statements with positional parameters straight through the OO API.
using qv::bench::Valor;
using Comando = qv::bench::Stmt;

struct Bruto : qv::bench::Bruto
{
    using qv::bench::Bruto::Bruto;

    // The conclusion's statements for a new quote; its number.
    int concluir(const Orcamento &o)
    {
        Firebird::ITransaction *tra = begin();
        int numero = 0;
        {
            Comando gen(*this, tra, "EXECUTE PROCEDURE SP_GEN_ORCA_M_ID");
            numero = int(gen.saida(tra));
            Comando cab(*this, tra,
                        "UPDATE OR INSERT INTO ORCA_M (COD_ORCM, CODCLI_ORCM, NOMECLI_ORCM, DATA_ORCM, OBS_ORCM, "
                        "VALIDA_ORCM, DESC_ORCM, IND_DESC_ORCM, TOTAL_G_ORCM, E_MAIL_ORCM, DESC_SERV_ORCM, "
                        "TOTAL_G_SERV_ORCM, IND_DESC_SERV_ORCM, TIPO_ORCM, PZ_ENTREGA_ORCM) VALUES "
                        "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) MATCHING (COD_ORCM)");
            const Valor v[] = {numero, o.codcli, o.nomecli.toUtf8(), o.data, o.obs.toUtf8(), Valor{},
                               o.blocoProdutos.valorDesconto.toDouble(), o.blocoProdutos.percentualNumero().toDouble(),
                               o.blocoProdutos.total.toDouble(), o.email.toUtf8(), o.blocoServicos.valorDesconto.toDouble(),
                               o.blocoServicos.total.toDouble(), o.blocoServicos.percentualNumero().toDouble(),
                               o.tipo.toUtf8(), Valor{}};
            for (unsigned i = 0; i < 15; ++i)
                cab.set(i, v[i]);
            cab.exec(tra, {});
            Comando ins(*this, tra, "INSERT INTO ORCA (CODORC, CODPROD_ORC, PCUNT_ORC, QUT_ORC, NOMEPROD_ORC, GRADE_ORC) "
                                    "VALUES (?, ?, ?, ?, ?, ?) RETURNING AUTOCOD_ORC");
            ins.set(0, numero);
            ins.set(5, Valor{});
            for (const auto &l : o.produtos) {
                ins.set(1, l.codprod);
                ins.set(2, l.preco.toDouble());
                ins.set(3, l.quant.toDouble());
                ins.set(4, l.nome.toUtf8());
                ins.exec(tra, {});
            }
            Comando sp(*this, tra, "EXECUTE PROCEDURE ORCA_SERV_INS(NULL, ?, ?, ?, ?, ?)");
            sp.set(4, numero);
            for (const auto &s : o.servicos) {
                sp.set(0, s.codserv);
                sp.set(1, double(s.quant));
                sp.set(2, s.valor.toDouble());
                sp.set(3, s.total.toDouble());
                sp.exec(tra, {});
            }
            Comando k(*this, tra, "SELECT AUTOCOD FROM ORCA_SERV WHERE N_ORDSV = ? ORDER BY AUTOCOD");
            k.set(0, numero);
            if (k.contar(tra) != int(o.servicos.size()))
                numero = -1;
        }
        tra->commit(&st);
        return numero;
    }

    int pesquisar(const QString &prefixo)
    {
        Firebird::ITransaction *tra = beginRead();
        int n = 0;
        {
            const QByteArray sql = (kSqlPesquisa + QStringLiteral(" WHERE NOMECLI_ORCM STARTING WITH ? ORDER BY COD_ORCM, DATA_ORCM")).toUtf8();
            Comando c(*this, tra, sql.constData());
            c.set(0, prefixo.toUpper().toUtf8());
            n = c.contar(tra);
        }
        tra->commit(&st);
        return n;
    }
};

void BM_Concluir_Bruto(benchmark::State &state)
{
    Ambiente &a = amb();
    Bruto b(a.arquivo);
    QElapsedTimer t;
    for (auto _ : state) {
        state.PauseTiming();
        const Orcamento o = a.orcamento();
        state.ResumeTiming();
        t.start();
        const int numero = b.concluir(o);
        a.ns[1][0] += t.nsecsElapsed();
        ++a.n[1][0];
        state.PauseTiming();
        if (numero > 0)
            excluir(a.con, numero);
        state.ResumeTiming();
        if (numero <= 0) {
            state.SkipWithError("conclusão bruta falhou");
            break;
        }
    }
}
BENCHMARK(BM_Concluir_Bruto)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3);

void BM_PesquisaNome_Camada(benchmark::State &state)
{
    Ambiente &a = amb();
    QElapsedTimer t;
    const int k = int(state.range(0));
    for (auto _ : state) {
        t.start();
        const auto r = pesquisar(a.con, CampoPesquisa::NomeCliente, a.prefixos[k].toLower());
        a.ns[2][k] += t.nsecsElapsed();
        ++a.n[2][k];
        a.linhasPesquisa[k] = r.size();
        if (r.isEmpty()) {
            state.SkipWithError("nenhum orçamento encontrado");
            break;
        }
    }
}
BENCHMARK(BM_PesquisaNome_Camada)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(3);

void BM_PesquisaNome_Bruto(benchmark::State &state)
{
    Ambiente &a = amb();
    Bruto b(a.arquivo);
    QElapsedTimer t;
    const int k = int(state.range(0));
    for (auto _ : state) {
        t.start();
        const int n = b.pesquisar(a.prefixos[k]);
        a.ns[3][k] += t.nsecsElapsed();
        ++a.n[3][k];
        if (n != a.linhasPesquisa[k] && a.linhasPesquisa[k] > 0) {
            state.SkipWithError("a pesquisa bruta leu outro número de linhas");
            break;
        }
    }
}
BENCHMARK(BM_PesquisaNome_Bruto)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    qv::bench::prepararAmbiente();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_amb) {
        auto media = [](int i, int k) {
            return g_amb->n[i][k] ? double(g_amb->ns[i][k]) / 1e6 / double(g_amb->n[i][k]) : 0.0;
        };
        if (g_amb->n[0][0] && g_amb->n[1][0])
            std::printf("\norçamento de 100 produtos e 50 serviços concluído: camada %.2f ms, bruto %.2f ms, razão %.2f "
                        "(meta: até 1,3)\n",
                        media(0, 0), media(1, 0), media(0, 0) / media(1, 0));
        for (int k = 0; k < 2; ++k)
            if (g_amb->n[2][k] && g_amb->n[3][k])
                std::printf("pesquisa por nome \"%s\" entre 100.000 orçamentos (%lld linhas): camada %.2f ms, bruto %.2f ms, "
                            "razão %.2f (meta: até 200 ms)\n",
                            qPrintable(g_amb->prefixos[k]), g_amb->linhasPesquisa[k], media(2, k), media(3, k),
                            media(2, k) / media(3, k));
    }
    benchmark::Shutdown();
    return 0;
}
