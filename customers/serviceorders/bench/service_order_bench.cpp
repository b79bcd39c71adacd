// Service orders on the large database (200,000 products). Ten products get size/colour
// rows and five become composites of two parts each, once, in the cached file.
//
//   BM_Gravar_Camada   a new order of 50 product lines (10 grid rows, 5 composites) and 20
//                      service lines saved: number check, sale row, order row, stock of the
//                      products, grid rows and parts, the lines, the services read back, one commit
//   BM_Gravar_Bruto    the same statements straight through libfbclient's OO API (the floor)
//   BM_Barra_Camada    a 13-digit barcode looked up as the product code field does it (code
//                      first, then barcode)
//   BM_Barra_Bruto     the same two selects through the OO API
// Each saved order is deleted again outside the timing (the stock it took stays out).
#include "qv/bench/bruto.h"
#include "qv/bench/fixture.h"
#include "qv/customers/serviceorders/productentry.h"
#include "qv/customers/serviceorders/serviceentry.h"
#include "qv/customers/serviceorders/serviceordersave.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/stock/picker/griddistribution.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include <cstring>
#include <map>
#include <memory>

namespace {

using qv::Decimal;
using namespace qv::customers::serviceorders;

constexpr int kGrade0 = 150001;   // products 150001..150010 get grid rows
constexpr int kComp0 = 150101;    // products 150101..150105 become composites of 150201.. parts

struct Ambiente
{
    QString arquivo = qv::bench::bancoGrande();
    qv::db::Connection con{qv::bench::parametros(arquivo)};
    std::vector<LinhaProdutoOrdem> linhas;
    std::vector<LinhaServicoOrdem> servicos;
    QString barra = QStringLiteral("7890000123457");
    qint64 ns[4] = {}, n[4] = {};

    Ambiente()
    {
        // grid rows, compositions, services and a technician, added once to the cached file
        con.exec(QStringLiteral("MERGE INTO GRADE G USING (SELECT COD_PROD FROM PRODUTOS WHERE COD_PROD BETWEEN %1 AND %2) P "
                                "ON G.AUTOCOD_GD = P.COD_PROD WHEN NOT MATCHED THEN INSERT (AUTOCOD_GD, CODPROD_GD, "
                                "DESCRICAO_GD, QT_GD) VALUES (P.COD_PROD, P.COD_PROD, 'M', 1000000)").arg(kGrade0).arg(kGrade0 + 9));
        con.exec(QStringLiteral("UPDATE PRODUTOS SET USA_GRADE = 'S' WHERE COD_PROD BETWEEN %1 AND %2").arg(kGrade0).arg(kGrade0 + 9));
        con.exec(QStringLiteral("MERGE INTO COMPOSI C USING (SELECT COD_PROD FROM PRODUTOS WHERE COD_PROD BETWEEN %1 AND %2) P "
                                "ON C.AUTCOD_COMP = P.COD_PROD WHEN NOT MATCHED THEN INSERT (AUTCOD_COMP, CODPROD_COMP, "
                                "COD_PROD_INC, QT_COMP) VALUES (P.COD_PROD, P.COD_PROD, P.COD_PROD + 100, 2)").arg(kComp0).arg(kComp0 + 4));
        con.exec(QStringLiteral("MERGE INTO COMPOSI C USING (SELECT COD_PROD FROM PRODUTOS WHERE COD_PROD BETWEEN %1 AND %2) P "
                                "ON C.AUTCOD_COMP = P.COD_PROD + 1000000 WHEN NOT MATCHED THEN INSERT (AUTCOD_COMP, "
                                "CODPROD_COMP, COD_PROD_INC, QT_COMP) VALUES (P.COD_PROD + 1000000, P.COD_PROD, P.COD_PROD + 110, 1)")
                     .arg(kComp0).arg(kComp0 + 4));
        con.exec(QStringLiteral("UPDATE PRODUTOS SET USA_COMPOSI_PROD = 'S' WHERE COD_PROD BETWEEN %1 AND %2").arg(kComp0).arg(kComp0 + 4));
        con.exec(QStringLiteral("MERGE INTO CAD_SERVICO C USING (SELECT FIRST 20 COD_PROD FROM PRODUTOS ORDER BY COD_PROD) P "
                                "ON C.AUTOCOD = P.COD_PROD WHEN NOT MATCHED THEN INSERT (AUTOCOD, DESC_SERV, VALOR) "
                                "VALUES (P.COD_PROD, 'SERVIÇO ' || P.COD_PROD, 25)"));
        con.exec(QStringLiteral("UPDATE OR INSERT INTO TECNICOS (AUTOCOD_TEC, NOME_TEC, COMISSAO_TEC) VALUES (1, 'TÉCNICO', 10) "
                                "MATCHING (AUTOCOD_TEC)"));

        ProductEntry e(con);
        auto incluir = [&](int cod, const std::vector<qv::stock::picker::LinhaDistribuida> &g) {
            const auto c = e.consultar(QString::number(cod), QStringLiteral("1"), QString(), 1);
            for (auto &l : e.linhas(Decimal(1), c.preco, g))
                linhas.push_back(l);
        };
        for (int i = 0; i < 35; ++i)
            incluir(1000 + i * 3989, {});
        for (int i = 0; i < 10; ++i)
            incluir(kGrade0 + i, {{kGrade0 + i, QStringLiteral("M"), Decimal(1)}});
        for (int i = 0; i < 5; ++i)
            incluir(kComp0 + i, {});
        const Tecnico t{1, QStringLiteral("TÉCNICO"), Decimal(10)};
        DescontoOrdem d;
        for (int i = 1; i <= 20; ++i)
            servicos.push_back(ServiceEntry::linha(*ServiceEntry::buscar(con, QString::number(i)), Decimal(1), Decimal(25), t, d));
    }

    ServiceOrderDraft ordem()
    {
        ServiceOrderDraft o = ServiceOrderDraft::criar(numeroProposto(con), QDate::currentDate(), QTime(10, 0));
        o.registro.TIPO = kTipoProdServ;
        o.registro.CODCLI_ORD = 4242;
        o.registro.PROB_SERV = QStringLiteral("NÃO LIGA");
        o.produtos = linhas;
        o.servicos = servicos;
        o.recalcularProdutos();
        o.recalcularServicos();
        return o;
    }

    void apagar(int numero, int venda)
    {
        qv::db::runInTransaction(con, [&](qv::db::Transaction &tr) {
            qv::db::execute(tr, QStringLiteral("DELETE FROM SERVICO WHERE N_ORDSV = :N"), {{QStringLiteral("N"), numero}});
            qv::db::execute(tr, QStringLiteral("DELETE FROM VENDAS_DET WHERE COD_VD = :V"), {{QStringLiteral("V"), venda}});
            qv::db::execute(tr, QStringLiteral("DELETE FROM ORDEM_SERV WHERE AUTOCOD = :N"), {{QStringLiteral("N"), numero}});
            qv::db::execute(tr, QStringLiteral("DELETE FROM VENDAS WHERE AUTOCOD_VEN = :V"), {{QStringLiteral("V"), venda}});
        });
    }
};

std::unique_ptr<Ambiente> g_amb;
Ambiente &amb()
{
    if (!g_amb)
        g_amb = std::make_unique<Ambiente>();
    return *g_amb;
}

void BM_Gravar_Camada(benchmark::State &state)
{
    Ambiente &a = amb();
    QElapsedTimer t;
    for (auto _ : state) {
        state.PauseTiming();
        ServiceOrderDraft o = a.ordem();
        state.ResumeTiming();
        t.start();
        ServiceOrderSave(a.con).gravar(o);
        a.ns[0] += t.nsecsElapsed();
        ++a.n[0];
        state.PauseTiming();
        const bool ok = o.servicos.size() == 20 && o.produtos.back().AUTOCOD_VD > 0;
        a.apagar(o.registro.AUTOCOD, o.numeroVenda);
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("ordem gravada sem as linhas");
            break;
        }
    }
}
BENCHMARK(BM_Gravar_Camada)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3);

using qv::bench::Valor;
using Comando = qv::bench::Stmt;

// The (integer, double) rows of a select: a composite's parts and their quantities.
std::vector<std::pair<qint64, double>> pares(Comando &c, Firebird::ITransaction *tra)
{
    std::vector<std::pair<qint64, double>> r;
    Firebird::IResultSet *rs = c.s->openCursor(&c.b.st, tra, c.in, c.buf.data(), c.out, 0);
    while (rs->fetchNext(&c.b.st, c.outBuf.data()) == Firebird::IStatus::RESULT_OK) {
        qint32 k = 0;
        double q = 0;
        std::memcpy(&k, c.outBuf.data() + c.out->getOffset(&c.b.st, 0), 4);
        std::memcpy(&q, c.outBuf.data() + c.out->getOffset(&c.b.st, 1), 8);
        r.emplace_back(k, q);
    }
    rs->close(&c.b.st);
    return r;
}

struct Bruto : qv::bench::Bruto
{
    using qv::bench::Bruto::Bruto;

    // The save's statements for a new order; the sale number (0 when the services were not read back).
    int gravar(const ServiceOrderDraft &o)
    {
        Firebird::ITransaction *tra = begin();
        int venda = 0;
        {
            const int numero = o.registro.AUTOCOD;
            Comando existe(*this, tra, "SELECT COUNT(*) FROM ORDEM_SERV WHERE AUTOCOD = ?");
            existe.saida(tra, {qint64(numero)});
            Comando gen(*this, tra, "EXECUTE PROCEDURE SP_GEN_VENDAS_ID");
            venda = int(gen.saida(tra));
            Comando vd(*this, tra, "INSERT INTO VENDAS (AUTOCOD_VEN, CODCLI_VEN) VALUES (?, ?)");
            vd.exec(tra, {qint64(venda), qint64(o.registro.CODCLI_ORD)});
            Comando ord(*this, tra,
                        "INSERT INTO ORDEM_SERV (AUTOCOD, CODCLI_ORD, CODVEND_ORD, ORDEM, DATA_ABR, DATA_CON, TIPO, CONCLUIDO, "
                        "TOTAL_PROD, TOTAL_SERV, DESC_PROD, DESC_SERV, PROB_SERV, SOLUC_SERV, VIS_SERV, ID_ORD, GARANTIA, "
                        "CLIENTE_AVULSO_ORD, MARCA_ORD, MODELO_ORD, NOMEPROD_ORD, OUTRASINFO_ORD, ID_GARANTIA, CONTATO, "
                        "HORA_ABERT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            const RegistroOrdem &g = o.registro;
            const Valor v[] = {qint64(numero), qint64(g.CODCLI_ORD), qint64(venda), qint64(0), g.DATA_ABR, Valor{},
                               g.TIPO.toUtf8(), g.CONCLUIDO.toUtf8(), o.descProdutos.total.toDouble(),
                               o.descServicos.total.toDouble(), 0.0, 0.0, g.PROB_SERV.toUtf8(), QByteArray(), Valor{},
                               QByteArray(), Valor{}, QByteArray(), QByteArray(), QByteArray(), QByteArray(), QByteArray(),
                               qint64(-1), QByteArray(), g.HORA_ABERT};
            for (unsigned i = 0; i < 25; ++i)
                ord.set(i, v[i]);
            ord.exec(tra, {});
            // stock: products, grid rows, then parts, each by key
            std::map<int, double> prod, grade, partes;
            Comando comp(*this, tra, "SELECT COD_PROD_INC, QT_COMP FROM CONSCOMPOSI(?)");
            for (const auto &l : o.produtos) {
                prod[l.CODPROD_VD] += l.QT_VD.toDouble();
                if (l.GRADE_VD)
                    grade[l.GRADE_VD] += l.QT_VD.toDouble();
                if (!l.USA_COMPOS.isEmpty()) {
                    comp.set(0, qint64(l.CODPROD_VD));
                    for (const auto &[parte, qt] : pares(comp, tra))
                        partes[int(parte)] += qt * l.QT_VD.toDouble();
                }
            }
            Comando baixa(*this, tra, "UPDATE PRODUTOS SET ESTOQ_PROD = COALESCE(ESTOQ_PROD, 0) - ? WHERE COD_PROD = ?");
            for (const auto *m : {&prod, &partes})
                for (const auto &[c, q] : *m)
                    baixa.exec(tra, {q, qint64(c)});
            Comando gq(*this, tra, "UPDATE GRADE SET QT_GD = COALESCE(QT_GD, 0) - ? WHERE AUTOCOD_GD = ?");
            for (const auto &[c, q] : grade)
                gq.exec(tra, {q, qint64(c)});
            Comando chave(*this, tra, "EXECUTE PROCEDURE SP_GEN_VENDASDETALHE_ID");
            Comando det(*this, tra, "EXECUTE PROCEDURE VENDA_DET_INS(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            for (const auto &l : o.produtos) {
                const qint64 k = chave.saida(tra);
                const Valor d[] = {k, qint64(venda), qint64(l.CODPROD_VD), l.QT_VD.toDouble(), l.VLR_VD.toDouble(),
                                   l.TOTAL_VD.toDouble(), QByteArray("S"), qint64(numero), Valor{}, Valor{}, Valor{},
                                   Valor{}, Valor{}, l.GRADE_VD ? Valor{qint64(l.GRADE_VD)} : Valor{},
                                   l.DESCR_GRADE.isEmpty() ? Valor{} : Valor{l.DESCR_GRADE.toUtf8()},
                                   l.USA_COMPOS.isEmpty() ? Valor{} : Valor{l.USA_COMPOS.toUtf8()}, l.CODBARRA_VD.toUtf8(),
                                   Valor{}};
                for (unsigned i = 0; i < 18; ++i)
                    det.set(i, d[i]);
                det.exec(tra, {});
            }
            Comando sv(*this, tra, "EXECUTE PROCEDURE SERVICO_INS(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            for (const auto &s : o.servicos)
                sv.exec(tra, {qint64(s.COD_SERV), s.QUT_SERV.toDouble(), s.VALOR.toDouble(), s.TOTAL_SERV.toDouble(),
                              qint64(numero), qint64(s.COD_TEC), s.INDICE_COMISS.toDouble(),
                              comissaoServico(s.INDICE_COMISS, s.TOTAL_SERV, Decimal()).toDouble(), 0.0, QByteArray("S"),
                              qint64(venda)});
            Comando ler(*this, tra,
                        "SELECT S.AUTOCOD, S.COD_SERV, S.QUT_SERV, S.VALOR, S.TOTAL_SERV, S.COD_TEC, S.INDICE_COMISS, "
                        "S.COMISSAO_SERV, S.DESC_COMISS, S.AT_SERV, CS.DESC_SERV, T.NOME_TEC FROM SERVICO S "
                        "LEFT JOIN CAD_SERVICO CS ON CS.AUTOCOD = S.COD_SERV LEFT JOIN TECNICOS T ON T.AUTOCOD_TEC = S.COD_TEC "
                        "WHERE S.N_ORDSV = ? ORDER BY S.COD_SERV, S.AUTOCOD");
            ler.set(0, qint64(numero));
            if (ler.contar(tra) != int(o.servicos.size()))
                venda = 0;
        }
        tra->commit(&st);
        return venda;
    }

    // Code first, then barcode, as the product field looks a scan up.
    bool barra(const QString &codigo)
    {
        Firebird::ITransaction *tra = beginRead();
        bool achou = false;
        {
            static const char *colunas =
                "SELECT COD_PROD, CODBARRA_PROD, USA_GRADE, UND_PROD, NOME_PROD, FOTO_PROD, PROMOCAO, PV_PRAZO_PROD, "
                "PV_VISTA_PROD, PROMOCAOAT, PV_PRAZOAT_PROD, PV_VISTAAT_PROD, ESTOQ_PROD, ESTOQ_MIN_PROD, USAR_PROD, "
                "USA_COMPOSI_PROD, COMISSAO_AV_PROD, COMISSAO_AP_PROD, COMISSAOAT_AV_PROD, COMISSAOAT_AP_PROD FROM PRODUTOS ";
            bool ok = false;
            const qlonglong n = codigo.toLongLong(&ok);
            if (ok && n <= 2147483647) {
                Comando c(*this, tra, (QByteArray(colunas) + "WHERE COD_PROD = ?").constData());
                c.set(0, qint64(n));
                achou = c.contar(tra) > 0;
            }
            if (!achou) {
                Comando c(*this, tra, (QByteArray(colunas) + "WHERE CODBARRA_PROD = ?").constData());
                c.set(0, codigo.toUtf8());
                achou = c.contar(tra) > 0;
            }
        }
        tra->commit(&st);
        return achou;
    }
};

void BM_Gravar_Bruto(benchmark::State &state)
{
    Ambiente &a = amb();
    Bruto b(a.arquivo);
    QElapsedTimer t;
    for (auto _ : state) {
        state.PauseTiming();
        const ServiceOrderDraft o = a.ordem();
        state.ResumeTiming();
        t.start();
        const int venda = b.gravar(o);
        a.ns[1] += t.nsecsElapsed();
        ++a.n[1];
        state.PauseTiming();
        a.apagar(o.registro.AUTOCOD, venda);
        state.ResumeTiming();
        if (venda <= 0) {
            state.SkipWithError("gravação bruta falhou");
            break;
        }
    }
}
BENCHMARK(BM_Gravar_Bruto)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3);

void BM_Barra_Camada(benchmark::State &state)
{
    Ambiente &a = amb();
    ProductEntry e(a.con);
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        const auto c = e.consultar(a.barra, QString(), QString(), 1);
        a.ns[2] += t.nsecsElapsed();
        ++a.n[2];
        e.esquecer();
        if (c.resultado != ConsultaProduto::Resultado::Encontrado) {
            state.SkipWithError("código de barras não encontrado");
            break;
        }
    }
}
BENCHMARK(BM_Barra_Camada)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(3);

void BM_Barra_Bruto(benchmark::State &state)
{
    Ambiente &a = amb();
    Bruto b(a.arquivo);
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        const bool ok = b.barra(a.barra);
        a.ns[3] += t.nsecsElapsed();
        ++a.n[3];
        if (!ok) {
            state.SkipWithError("código de barras não encontrado");
            break;
        }
    }
}
BENCHMARK(BM_Barra_Bruto)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    qv::bench::prepararAmbiente();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_amb) {
        auto media = [](int i) { return g_amb->n[i] ? double(g_amb->ns[i]) / 1e6 / double(g_amb->n[i]) : 0.0; };
        if (g_amb->n[0] && g_amb->n[1])
            std::printf("\nordem de 50 produtos (10 de grade, 5 compostos) e 20 serviços gravada: camada %.2f ms, bruto %.2f ms, "
                        "razão %.2f (meta: até 1,3)\n",
                        media(0), media(1), media(0) / media(1));
        if (g_amb->n[2] && g_amb->n[3])
            std::printf("código de barras de 13 dígitos consultado: camada %.3f ms, bruto %.3f ms, razão %.2f (meta: até 20 ms)\n",
                        media(2), media(3), media(2) / media(3));
    }
    benchmark::Shutdown();
    return 0;
}
