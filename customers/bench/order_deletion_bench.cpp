// Deleting a concluded service order and returning one of its products, on a database of
// its own: the shared large fixture (200,000 products, 100,000 customers, 100,000 sales of
// 10 lines) copied once into the benchmark cache with a shop's history of service orders and
// money added (bancoOrdens(); README.md).
//
// Every run sets up its own order first, outside the timing: 50 product lines (35 plain, 10
// grid rows, 5 composites of two parts each) and 5 services saved by ServiceOrderSave, three
// check-list answers, the conclusion written and the order paid as the sale closing pays it
// (SaleConclusion): a PIX part, a card part and the rest in 12 instalments on the customer's
// credit.
//
//   BM_ExcluirOrdem            "&EXCLUIR": ServiceOrderDeletion::excluirOrdem
//   BM_ExcluirOrdem_Bruto      the same statements in the same transactions straight through
//                              libfbclient's OO API (the floor)
//   BM_ExcluirOrdem_Alternada  one of each in turn on orders set up alike, timed apart: the
//                              ratio least touched by the load other programs put on the machine
//   BM_Devolucao/<n>           one return of an exchange: excluirProduto with the credit of a
//                              plain line (0), a grid line (1) or a composite (2); the rest of
//                              the order is deleted afterwards, outside the timing
// After each run nothing of the order is left (checked outside the timing) and the stock and
// the customer's credit are what they were.
#include "qv/bench/bruto.h"
#include "qv/bench/fixture.h"
#include "qv/bench/principal.h"
#include "qv/customers/serviceorders/orderpayment.h"
#include "qv/customers/serviceorders/serviceorderdeletion.h"
#include "qv/customers/serviceorders/serviceordersave.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/sales/model/saleconclusion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

using qv::Decimal;
using namespace qv::customers::serviceorders;

constexpr int kVersao = 1;         // of the history below: a new one makes a new file
constexpr int kCliente = 4242;     // with a credit limit
constexpr int kGrade0 = 160001;    // products 160001..160010: one grid row each
constexpr int kComp0 = 160101;     // products 160101..160105: composites of two parts

// ------------------------------------------------------------------------ the database

// A shop's history on the generated sales: a cash row for each, 12 instalments on one in
// three (the older ones settled), a card on one in five, a PIX part with its cash row on one
// in seven, a cheque on one in eleven; a concluded service order on every second one with 10
// services and 3 check-list answers.
const char *const kHistorico =
    "EXECUTE BLOCK (A INTEGER = :A, B INTEGER = :B) AS "
    "DECLARE I INTEGER; DECLARE D DATE; DECLARE C INTEGER; DECLARE T DOUBLE PRECISION; DECLARE K INTEGER; "
    "DECLARE V DATE; BEGIN "
    "FOR SELECT AUTOCOD_VEN, DATA_VEN, CODCLI_VEN, VLR_TOTAL_VEN FROM VENDAS WHERE AUTOCOD_VEN BETWEEN :A AND :B "
    "INTO :I, :D, :C, :T DO BEGIN "
    "INSERT INTO CAIXA (DT_CAIXA, COD_CLI, DT_MOV, DESCRICAO, DOC_ORIG, VALOR, ESPECIE, TIPO, COD_OPER, TOTAL_PG, "
    "CATEGORIA) VALUES (:D, :C, :D, 'Entrada em dinheiro, Ref. ao ped.:' || :I, :I, :T, 'Dinheiro', 'C', 1, :T, 17); "
    "IF (MOD(I, 3) = 0) THEN BEGIN K = 1; WHILE (K <= 12) DO BEGIN V = DATEADD(K MONTH TO D); "
    "INSERT INTO RECEBER (N_PARC, DESCR_REC, VLR_REC, VENC_REC, CODVENDA_REC, DATAPAG_REC, TOTAL_REC, DATA_LANC_REC, "
    "CODPED_REC, CODCLI_REC, FORM_PAG, MEIO_PAGTO_REC) VALUES (:K, 'COMPRA DE PRODUTOS', :T / 12, :V, :I, "
    "IIF(:V < CURRENT_DATE, :V, NULL), IIF(:V < CURRENT_DATE, :T / 12, 0), :D, :I, :C, 'A PRAZO', 'Crediário'); "
    "K = K + 1; END END "
    "IF (MOD(I, 5) = 0) THEN INSERT INTO CTL_CARTAO (PED_VEND_CCART, EMISSAO_CCART, NOMECAR_CCART, VALOR_CCART, "
    "N_PARC_CCART, TIPO_CCART) VALUES (:I, :D, 'VISA', :T, 3, 'C'); "
    "IF (MOD(I, 7) = 0) THEN BEGIN "
    "INSERT INTO PIX_TRANSF (PED_VEND, DATA_TRANSF, HORA_TRANSF, TIPO, VALOR, COD_OPERADOR, GEROU_VIA) "
    "VALUES (:I, :D, TIME '10:00:00', 'PartePix', :T / 10, 1, 'VD'); "
    "INSERT INTO CAIXA (DT_CAIXA, COD_CLI, DT_MOV, DESCRICAO, DOC_ORIG, VALOR, ESPECIE, TIPO, COD_OPER, TOTAL_PG, "
    "CATEGORIA) VALUES (:D, :C, :D, 'Parte em PIX, Ref. ao ped.:' || :I, :I, :T / 10, 'PIX', 'C', 1, :T / 10, 17); END "
    "IF (MOD(I, 11) = 0) THEN INSERT INTO CHEQUES_PRE (PED_VEND_CHQ, EMISSAO_CHQ, BOMPARA_CHQ, VALOR_CHQ, N_CHQ, "
    "PROPRI_CHQ, BANCO, CODCLI_CHQ) VALUES (:I, :D, DATEADD(30 DAY TO :D), :T, :I, 'CLIENTE', 'BANCO', :C); "
    "IF (MOD(I, 2) = 0) THEN BEGIN "
    "INSERT INTO ORDEM_SERV (AUTOCOD, CODCLI_ORD, CODVEND_ORD, ORDEM, DATA_ABR, DATA_CON, TIPO, CONCLUIDO, TOTAL_PROD, "
    "TOTAL_SERV, ID_ORD, ID_GARANTIA) VALUES (:I, :C, :I, 0, :D, :D, 'SERVIÇOS', 'SIM', 0, 100, 'ID' || :I, -1); "
    "K = 1; WHILE (K <= 10) DO BEGIN "
    "INSERT INTO SERVICO (COD_SERV, QUT_SERV, VALOR, TOTAL_SERV, N_ORDSV, COD_TEC, INDICE_COMISS, COMISSAO_SERV, "
    "DESC_COMISS, AT_SERV, COD_VD) VALUES (MOD(:I * 7 + :K, 5000) + 1, 1, 10, 10, :I, 1, 10, 1, 0, 'S', :I); "
    "K = K + 1; END "
    "K = 1; WHILE (K <= 3) DO BEGIN "
    "INSERT INTO ORDEM_CHECKLIST (COD_ORDEM_ITEM, COD_CLIENTE_ITEM, COD_ITEM, NOME_ITEM, USAR_ITEM, VALOR_ITEM, DATA_ITEM) "
    "VALUES (:I, :C, :K, 'ITEM ' || :K, 1, 'OK', :D); K = K + 1; END END "
    "END END";

void acrescentarHistorico(const QString &arquivo)
{
    qv::db::Connection c(qv::bench::parametros(arquivo));
    // the catalogue, a technician, the grid rows, the composites and the customer's limit
    c.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 5000) DO BEGIN "
                          "INSERT INTO CAD_SERVICO (AUTOCOD, DESC_SERV, VALOR) VALUES (:I, 'SERVIÇO ' || :I, 10 + MOD(:I, 90)); "
                          "I = I + 1; END END"));
    c.exec(QStringLiteral("INSERT INTO TECNICOS (AUTOCOD_TEC, NOME_TEC, COMISSAO_TEC) VALUES (1, 'TÉCNICO', 10)"));
    c.exec(QStringLiteral("INSERT INTO GRADE (AUTOCOD_GD, CODPROD_GD, DESCRICAO_GD, QT_GD) SELECT COD_PROD, COD_PROD, 'M', 1000 "
                          "FROM PRODUTOS WHERE COD_PROD BETWEEN :A AND :B"),
           {{QStringLiteral("A"), kGrade0}, {QStringLiteral("B"), kGrade0 + 9}});
    c.exec(QStringLiteral("UPDATE PRODUTOS SET USA_GRADE = 'S' WHERE COD_PROD BETWEEN :A AND :B"),
           {{QStringLiteral("A"), kGrade0}, {QStringLiteral("B"), kGrade0 + 9}});
    for (int parte : {100, 110})
        c.exec(QStringLiteral("INSERT INTO COMPOSI (AUTCOD_COMP, CODPROD_COMP, COD_PROD_INC, QT_COMP) SELECT COD_PROD + :P, "
                              "COD_PROD, COD_PROD + :P, 2 FROM PRODUTOS WHERE COD_PROD BETWEEN :A AND :B"),
               {{QStringLiteral("P"), parte}, {QStringLiteral("A"), kComp0}, {QStringLiteral("B"), kComp0 + 4}});
    c.exec(QStringLiteral("UPDATE PRODUTOS SET USA_COMPOSI_PROD = 'S' WHERE COD_PROD BETWEEN :A AND :B"),
           {{QStringLiteral("A"), kComp0}, {QStringLiteral("B"), kComp0 + 4}});
    c.exec(QStringLiteral("UPDATE CLIENTES SET LIMITECRED_CLI = 50000, SALDO_CRED = 50000 WHERE COD_CLI = :C"),
           {{QStringLiteral("C"), kCliente}});

    const int vendas = qv::bench::dimensoes(qv::bench::Tamanho::Padrao).vendas;
    for (int i = 1; i <= vendas; i += 10000)
        c.exec(QString::fromUtf8(kHistorico), {{QStringLiteral("A"), i}, {QStringLiteral("B"), std::min(vendas, i + 9999)}});

    // the indexes' selectivity for the optimizer, as after a shop's years of use
    qv::bench::atualizarEstatisticas(c);
    c.close();
}

// The file, made on first use from the shared fixture (under a lock, into a temporary name
// renamed when complete); its name carries the fixture's, so a changed schema makes a new one.
QString bancoOrdens()
{
    const QString grande = qv::bench::bancoGrande();
    const QString arquivo = qv::bench::pastaCache() + QStringLiteral("/ordens-v%1-").arg(kVersao) + QFileInfo(grande).fileName();
    if (QFileInfo(arquivo).isFile())
        return arquivo;
    QLockFile trava(arquivo + QStringLiteral(".lock"));
    trava.setStaleLockTime(0);
    if (!trava.lock())
        throw std::runtime_error("order_deletion_bench: cannot lock " + arquivo.toStdString());
    if (QFileInfo(arquivo).isFile())
        return arquivo;
    const QString temp = arquivo + QStringLiteral(".gerando");
    QFile::remove(temp);
    std::fprintf(stderr, "[bench] gerando %s (uma vez)...\n", qPrintable(arquivo));
    if (!QFile::copy(grande, temp))
        throw std::runtime_error("order_deletion_bench: cannot copy " + grande.toStdString());
    acrescentarHistorico(temp);
    if (!QFile::rename(temp, arquivo))
        throw std::runtime_error("order_deletion_bench: cannot rename " + temp.toStdString());
    std::fprintf(stderr, "[bench] pronto\n");
    return arquivo;
}

// ------------------------------------------------------------------------ the orders

struct Ambiente
{
    QString arquivo = bancoOrdens();
    qv::db::Connection con{qv::bench::parametros(arquivo)};
    QString nome = qv::bench::nomeCliente(kCliente);
    std::vector<LinhaProdutoOrdem> produtos;
    std::vector<LinhaServicoOrdem> servicos;
    qint64 ns[3] = {}, n[3] = {};   // layer, floor, return: over every run

    Ambiente()
    {
        qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
        auto incluir = [&](int cod, bool grade, bool composto) {
            const auto r = qv::db::selectRow(tr, QStringLiteral("SELECT NOME_PROD, UND_PROD, PV_PRAZO_PROD FROM PRODUTOS "
                                                                "WHERE COD_PROD = :C"), {{QStringLiteral("C"), cod}});
            LinhaProdutoOrdem l;
            l.CODPROD_VD = cod;
            l.NOME_PROD_VD = r->value(QStringLiteral("NOME_PROD")).toString().trimmed() + (grade ? QStringLiteral(" M") : QString());
            l.UND_PROD = r->value(QStringLiteral("UND_PROD")).toString();
            l.QT_VD = Decimal(1 + cod % 3);
            l.VLR_VD = Decimal::fromDouble(r->value(QStringLiteral("PV_PRAZO_PROD")).toDouble(), 2);
            l.TOTAL_VD = l.QT_VD * l.VLR_VD;
            l.GRADE_VD = grade ? cod : 0;
            l.DESCR_GRADE = grade ? QStringLiteral("M") : QString();
            l.USA_COMPOS = composto ? QStringLiteral("S") : QString();
            produtos.push_back(l);
        };
        for (int i = 0; i < 35; ++i)
            incluir(1000 + i * 3989, false, false);
        for (int i = 0; i < 10; ++i)
            incluir(kGrade0 + i, true, false);
        for (int i = 0; i < 5; ++i)
            incluir(kComp0 + i, false, true);
        for (int i = 1; i <= 5; ++i) {
            LinhaServicoOrdem s;
            s.COD_SERV = i * 97;
            s.DESC_SERV = QStringLiteral("SERVIÇO %1").arg(s.COD_SERV);
            s.QUT_SERV = Decimal(1);
            s.VALOR = s.TOTAL_SERV = Decimal(25 * i);
            s.COD_TEC = 1;
            s.INDICE_COMISS = Decimal(10);
            servicos.push_back(s);
        }
        tr.commit();
    }

    // The closing's payment of `o`: a tenth in PIX, a fifth on a card in 3, the rest in 12.
    qv::sales::SaleConclusion::Pedido pagamento(const ServiceOrderDraft &o) const
    {
        qv::sales::SaleConclusion::Pedido p;
        p.tipoVenda = tipoVendaDaOrdem(o);
        p.mestre.AUTOCOD_VEN = o.numeroVenda;
        p.linhas = linhasDaVenda(o);
        p.totalServOrdem = o.descServicos.total;
        p.codOperador = 1;
        qv::sales::EstadoFechamento &e = p.estado;
        const Decimal total = o.totalGeral();
        const Decimal pix = (total / Decimal(10)).roundedHalfEven(2), cartao = (total / Decimal(5)).roundedHalfEven(2);
        const Decimal parcela = ((total - pix - cartao) / Decimal(12)).roundedHalfEven(2);
        e.NumVenda = o.numeroVenda;
        e.FormaPagto = QStringLiteral("Crediário");
        e.TipoPagto = QStringLiteral("A PRAZO");
        e.NumParcelas = QStringLiteral("12");
        e.Subtotal = o.descProdutos.subtotal;
        e.SubtotalServ = o.descServicos.subtotal;
        e.TotalVenda = total;
        e.CODCLI_GERAL = QString::number(kCliente);
        e.ED_CLIENTE = nome;
        e.COD_VENDEDOR = QStringLiteral("0");
        e.SemLimite = 0;
        e.Edit_total = total - cartao;
        e.Pix_Entrada_Cred = e.ValorEntrada = e.ValorParte = e.ValorPix = pix;
        e.EspecieParte = QStringLiteral("PIX");
        e.cartoes[0] = {QStringLiteral("VISA"), QStringLiteral("3"), cartao};
        const QDate hoje = QDate::currentDate();
        e.plano.push_back({QStringLiteral("PIX"), pix, hoje, pix, hoje});
        for (int i = 1; i <= 12; ++i)
            e.plano.push_back({QString::number(i), i == 1 ? total - pix - cartao - parcela * Decimal(11) : parcela,
                               hoje.addMonths(i), {}, {}});
        return p;
    }

    // A concluded order as the window leaves it once paid.
    ServiceOrderDraft concluida()
    {
        const QDate hoje = QDate::currentDate();
        ServiceOrderDraft o = ServiceOrderDraft::criar(numeroProposto(con), hoje, QTime(10, 0));
        o.registro.TIPO = kTipoProdServ;
        o.registro.CODCLI_ORD = kCliente;
        o.registro.ID_ORD = QStringLiteral("PLACA ABC1234");
        o.registro.NOMEPROD_ORD = QStringLiteral("MOTO HONDA CG 160");
        o.registro.PROB_SERV = QStringLiteral("NÃO LIGA");
        o.nomeCliente = nome;
        o.produtos = produtos;
        o.servicos = servicos;
        o.recalcularProdutos();
        o.recalcularServicos();
        ServiceOrderSave(con).gravar(o);
        qv::db::runInTransaction(con, [&](qv::db::Transaction &tr) {
            qv::db::Query q(tr, QStringLiteral("INSERT INTO ORDEM_CHECKLIST (COD_ORDEM_ITEM, COD_CLIENTE_ITEM, COD_ITEM, NOME_ITEM, "
                                               "USAR_ITEM, VALOR_ITEM, DATA_ITEM) VALUES (:N, :C, :K, :I, 1, 'OK', :D)"));
            for (int k = 1; k <= 3; ++k) {
                q.bindAll({{QStringLiteral("N"), o.registro.AUTOCOD}, {QStringLiteral("C"), kCliente}, {QStringLiteral("K"), k},
                           {QStringLiteral("I"), QStringLiteral("ITEM %1").arg(k)}, {QStringLiteral("D"), hoje}});
                q.execute();
            }
        });
        gravarConclusao(con, o.registro.AUTOCOD, kSim, hoje, QString());
        o.registro.CONCLUIDO = o.concluidoArmazenado = kSim;
        o.registro.DATA_CON = hoje;
        const auto r = qv::sales::SaleConclusion(con).executar(pagamento(o));
        if (!r.concluida)
            throw std::runtime_error(("pagamento da ordem: " + r.mensagens.join(QLatin1Char('|'))).toStdString());
        return o;
    }

    // The customer's available credit, the stock of the order's products and of the parts
    // of its composites and its grid rows: what a whole deletion puts back as they were.
    QString saldos()
    {
        qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
        QStringList r{qv::db::selectValue(tr, QStringLiteral("SELECT SALDO_CRED FROM CLIENTES WHERE COD_CLI = :C"),
                                          {{QStringLiteral("C"), kCliente}}).toString()};
        qv::db::Query p(tr, QStringLiteral("SELECT ESTOQ_PROD, (SELECT QT_GD FROM GRADE WHERE AUTOCOD_GD = :C) FROM PRODUTOS "
                                           "WHERE COD_PROD = :C"));
        auto ler = [&](int cod) {
            p.bind(QStringLiteral("C"), cod);
            p.execute();
            if (p.next())
                r << p.value(0).toString() + QLatin1Char('/') + p.value(1).toString();
        };
        for (const LinhaProdutoOrdem &l : produtos) {
            ler(l.CODPROD_VD);
            if (!l.USA_COMPOS.isEmpty())
                for (int parte : {100, 110})
                    ler(l.CODPROD_VD + parte);
        }
        tr.commit();
        return r.join(QLatin1Char(' '));
    }

    // What is left of the order and of its sale's money rows (0 after a whole deletion).
    int restos(const ServiceOrderDraft &o)
    {
        qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
        const int n = qv::db::selectValue(tr, QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM ORDEM_SERV WHERE AUTOCOD = :N) + (SELECT COUNT(*) FROM SERVICO WHERE N_ORDSV = :N) + "
            "(SELECT COUNT(*) FROM ORDEM_CHECKLIST WHERE COD_ORDEM_ITEM = :N) + (SELECT COUNT(*) FROM VENDAS WHERE AUTOCOD_VEN = :V) + "
            "(SELECT COUNT(*) FROM VENDAS_DET WHERE COD_VD = :V) + (SELECT COUNT(*) FROM RECEBER WHERE CODVENDA_REC = :V) + "
            "(SELECT COUNT(*) FROM CTL_CARTAO WHERE PED_VEND_CCART = :V) + (SELECT COUNT(*) FROM PIX_TRANSF WHERE PED_VEND = :V) + "
            "(SELECT COUNT(*) FROM CAIXA WHERE DOC_ORIG = :DOC AND DT_CAIXA = CURRENT_DATE) FROM RDB$DATABASE"),
            {{QStringLiteral("N"), o.registro.AUTOCOD}, {QStringLiteral("V"), o.numeroVenda},
             {QStringLiteral("DOC"), QString::number(o.numeroVenda)}}).toInt();
        tr.commit();
        return n;
    }
};

std::unique_ptr<Ambiente> g_amb;
Ambiente &amb()
{
    if (!g_amb)
        g_amb = std::make_unique<Ambiente>();
    return *g_amb;
}

ContextoExclusaoOrdem contexto()
{
    ContextoExclusaoOrdem c;
    c.codOperador = 1;
    return c;
}

// ------------------------------------------------------------------------ the floor

using qv::bench::Stmt;
using qv::bench::Valor;
using Linha = std::vector<Valor>;

Valor coluna(Stmt &c, unsigned k)
{
    auto *st = &c.b.st;
    const unsigned char *p = c.outBuf.data() + c.out->getOffset(st, k);
    short nulo = 0;
    std::memcpy(&nulo, c.outBuf.data() + c.out->getNullOffset(st, k), 2);
    if (nulo)
        return {};
    switch (c.out->getType(st, k) & ~1u) {
    case SQL_SHORT: { qint16 x; std::memcpy(&x, p, 2); return qint64(x); }
    case SQL_LONG: { qint32 x; std::memcpy(&x, p, 4); return qint64(x); }
    case SQL_INT64: { qint64 x; std::memcpy(&x, p, 8); return x; }
    case SQL_DOUBLE: { double x; std::memcpy(&x, p, 8); return x; }
    case SQL_TYPE_DATE: {
        ISC_DATE x;
        std::memcpy(&x, p, 4);
        unsigned a = 0, m = 0, d = 0;
        c.b.util->decodeDate(x, &a, &m, &d);
        return QDate(int(a), int(m), int(d));
    }
    case SQL_VARYING: { quint16 n; std::memcpy(&n, p, 2); return QByteArray(reinterpret_cast<const char *>(p) + 2, n); }
    case SQL_TEXT: return QByteArray(reinterpret_cast<const char *>(p), int(c.out->getLength(st, k)));
    default: throw std::runtime_error("tipo de coluna não tratado");
    }
}

// The rows of a select, every column decoded.
std::vector<Linha> ler(Stmt &c, Firebird::ITransaction *tra, std::initializer_list<Valor> vals)
{
    unsigned i = 0;
    for (const Valor &v : vals)
        c.set(i++, v);
    std::vector<Linha> r;
    const unsigned colunas = c.out->getCount(&c.b.st);
    Firebird::IResultSet *rs = c.s->openCursor(&c.b.st, tra, c.in, c.buf.data(), c.out, 0);
    while (rs->fetchNext(&c.b.st, c.outBuf.data()) == Firebird::IStatus::RESULT_OK) {
        Linha l;
        for (unsigned k = 0; k < colunas; ++k)
            l.push_back(coluna(c, k));
        r.push_back(std::move(l));
    }
    rs->close(&c.b.st);
    return r;
}

qint64 inteiro(const Valor &v) { return std::holds_alternative<qint64>(v) ? std::get<qint64>(v) : 0; }
double real(const Valor &v)
{
    if (const auto *d = std::get_if<double>(&v))
        return *d;
    return double(inteiro(v));
}

struct Bruto : qv::bench::Bruto
{
    using qv::bench::Bruto::Bruto;

    // excluirOrdem's statements for a concluded order of products and services.
    void excluirOrdem(qint64 numero, qint64 venda)
    {
        {
            Firebird::ITransaction *tra = beginRead();
            {
                Stmt s(*this, tra, "SELECT 1 FROM VENDAS WHERE AUTOCOD_VEN = ?");
                ler(s, tra, {venda});
            }
            tra->commit(&st);
        }
        const QDate hoje = QDate::currentDate();
        Firebird::ITransaction *tra = begin();
        try {
            excluir(tra, numero, venda, hoje);
            tra->commit(&st);
        } catch (...) {
            tra->rollback(&st);
            throw;
        }
    }

private:
    void excluir(Firebird::ITransaction *tra, qint64 numero, qint64 venda, const QDate &hoje)
    {
        Stmt v(*this, tra, "SELECT V.AUTOCOD_VEN, V.N_PED_VEN, V.DATA_VEN, V.CODCLI_VEN, C.NOME_CLI, C.LIMITECRED_CLI, "
                           "V.MEIO_PAGTO_VEN, V.TIPO_VEN, V.STATUS_VEN, V.VLR_TOTAL_VEN, V.VLR_ENT_VEN, V.IND_DESC_VEN, "
                           "V.ID_CAIXA_VEN FROM VENDAS V LEFT JOIN CLIENTES C ON C.COD_CLI = V.CODCLI_VEN "
                           "WHERE V.AUTOCOD_VEN = ?");
        const Linha s = ler(v, tra, {venda}).at(0);
        const qint64 pedido = inteiro(s[1]), cliente = inteiro(s[3]), idCaixa = inteiro(s[12]);
        const QDate data = std::get<QDate>(s[2]);
        const bool comLimite = cliente != 0 && real(s[5]) > 0;

        Stmt outra(*this, tra, "SELECT FIRST 1 1 FROM VENDAS WHERE N_PED_VEN = ? AND DATA_VEN = ? AND AUTOCOD_VEN <> ?");
        if (!ler(outra, tra, {pedido, data, venda}).empty())
            throw std::runtime_error("outra venda com o mesmo pedido");
        Stmt sl(*this, tra, "SELECT D.AUTOCOD_VD, D.CODPROD_VD, P.NOME_PROD, D.QT_VD, D.VLR_VD, D.TOTAL_VD, D.DESC_VD, "
                            "D.GRADE_VD, D.USA_COMPOS, D.NUM_CONTROLE_ROT FROM VENDAS_DET D LEFT JOIN PRODUTOS P ON "
                            "P.COD_PROD = D.CODPROD_VD WHERE D.COD_VD = ? ORDER BY D.AUTOCOD_VD + 0");
        const std::vector<Linha> linhas = ler(sl, tra, {venda});
        Stmt baixada(*this, tra, "SELECT FIRST 1 1 FROM RECEBER WHERE CODVENDA_REC = ? AND COALESCE(N_PARC, '') NOT IN "
                                 "('ENT', 'PIX') AND COALESCE(MEIO_PAGTO_REC, '') <> 'Cred-Rotativo' AND "
                                 "(DATAPAG_REC IS NOT NULL OR COALESCE(TOTAL_REC, 0) > 0)");
        if (!ler(baixada, tra, {venda}).empty())
            throw std::runtime_error("parcela baixada");

        // stock: products (the parts of composites summed in), then grid rows, each by key
        std::map<qint64, double> prod, grade;
        std::unique_ptr<Stmt> partes;
        for (const Linha &l : linhas) {
            const double qt = real(l[3]);
            prod[inteiro(l[1])] += qt;
            if (inteiro(l[7]))
                grade[inteiro(l[7])] += qt;
            if (std::holds_alternative<std::monostate>(l[8]) || std::get<QByteArray>(l[8]).trimmed().isEmpty())
                continue;
            if (!partes)
                partes = std::make_unique<Stmt>(*this, tra, "SELECT COD_PROD_INC, QT_COMP FROM CONSCOMPOSI(?)");
            for (const Linha &p : ler(*partes, tra, {inteiro(l[1])}))
                prod[inteiro(p[0])] += qt * real(p[1]);
        }
        {
            Stmt u(*this, tra, "UPDATE PRODUTOS SET ESTOQ_PROD = COALESCE(ESTOQ_PROD, 0) + ? WHERE COD_PROD = ?");
            for (const auto &[cod, qt] : prod)
                u.exec(tra, {qt, cod});
        }
        if (!grade.empty()) {
            Stmt u(*this, tra, "UPDATE GRADE SET QT_GD = COALESCE(QT_GD, 0) + ? WHERE AUTOCOD_GD = ?");
            for (const auto &[cod, qt] : grade)
                u.exec(tra, {qt, cod});
        }

        // money rows
        Stmt(*this, tra, "DELETE FROM CHEQUES_PRE WHERE PED_VEND_CHQ = ? AND EMISSAO_CHQ = ?").exec(tra, {pedido, data});
        Stmt(*this, tra, "DELETE FROM CTL_CARTAO WHERE PED_VEND_CCART = ? AND EMISSAO_CCART = ?").exec(tra, {pedido, data});
        if (comLimite) {
            Stmt soma(*this, tra, "SELECT SUM(VLR_REC) FROM RECEBER WHERE CODVENDA_REC = ? AND COALESCE(N_PARC, '') NOT IN "
                                  "('ENT', 'PIX') AND COALESCE(MEIO_PAGTO_REC, '') <> 'Cred-Rotativo'");
            const double valor = std::round(real(ler(soma, tra, {venda}).at(0).at(0)) * 100) / 100;
            if (valor != 0)
                Stmt(*this, tra, "EXECUTE PROCEDURE AT_SLDCRED(?, ?)").exec(tra, {cliente, -valor});
        }
        Stmt(*this, tra, "DELETE FROM RECEBER WHERE CODVENDA_REC = ? AND COALESCE(MEIO_PAGTO_REC, '') <> 'Cred-Rotativo'")
            .exec(tra, {venda});
        Stmt(*this, tra, "DELETE FROM PIX_TRANSF WHERE PED_VEND = ? AND DATA_TRANSF = ? AND GEROU_VIA = 'VD'")
            .exec(tra, {pedido, data});
        std::vector<Linha> caixa;
        if (idCaixa > 0) {
            Stmt c(*this, tra, "SELECT SEQ, DT_CAIXA, VALOR, ESPECIE FROM CAIXA WHERE SEQ = ?");
            caixa = ler(c, tra, {idCaixa});
        }
        {
            Stmt c(*this, tra, "SELECT SEQ, DT_CAIXA, VALOR, ESPECIE FROM CAIXA WHERE DT_CAIXA = ? AND DOC_ORIG = ? AND "
                               "CATEGORIA = 17 AND TIPO = 'C' AND DESCRICAO STARTING WITH 'Parte em ' AND SEQ <> ?");
            for (Linha &l : ler(c, tra, {data, QByteArray::number(pedido), idCaixa}))
                caixa.push_back(std::move(l));
        }
        for (const Linha &l : caixa) {
            if (std::get<QDate>(l[1]) != hoje)
                throw std::runtime_error("caixa de outro dia: o piso só apaga os de hoje");
            Stmt(*this, tra, "DELETE FROM CAIXA WHERE SEQ = ?").exec(tra, {inteiro(l[0])});
        }

        // the sale, then the order's own rows
        Stmt(*this, tra, "DELETE FROM VENDAS_DET WHERE COD_VD = ?").exec(tra, {venda});
        Stmt(*this, tra, "DELETE FROM VENDAS WHERE AUTOCOD_VEN = ?").exec(tra, {venda});
        Stmt(*this, tra, "DELETE FROM ORDEM_CHECKLIST WHERE COD_ORDEM_ITEM = ?").exec(tra, {numero});
        Stmt(*this, tra, "DELETE FROM SERVICO WHERE N_ORDSV = ?").exec(tra, {numero});
        Stmt(*this, tra, "DELETE FROM ORDEM_SERV WHERE AUTOCOD = ?").exec(tra, {numero});
    }
};

QString textoErro(Bruto &b, const Firebird::FbException &e)
{
    char texto[1024];
    b.util->formatStatus(texto, sizeof texto, e.getStatus());
    return QString::fromUtf8(texto);
}

// ------------------------------------------------------------------------ the benchmarks

// Sets up an order, runs `excluir` on it timed, checks nothing is left. The nanoseconds.
template<class F>
qint64 umaExclusao(benchmark::State &state, Ambiente &a, F &&excluir)
{
    state.PauseTiming();
    const QString antes = a.saldos();
    const ServiceOrderDraft o = a.concluida();
    QElapsedTimer t;
    state.ResumeTiming();
    t.start();
    const QString erro = excluir(o);
    const qint64 ns = t.nsecsElapsed();
    state.PauseTiming();
    const int restam = a.restos(o);
    const bool devolvidos = a.saldos() == antes;
    state.ResumeTiming();
    if (!erro.isEmpty())
        state.SkipWithError(qPrintable(erro));
    else if (restam != 0)
        state.SkipWithError("a ordem não foi excluída por inteiro");
    else if (!devolvidos)
        state.SkipWithError("estoque ou crédito do cliente não voltaram ao que eram");
    return ns;
}

QString pelaCamada(Ambiente &a, const ServiceOrderDraft &o)
{
    const ResultadoExclusaoOrdem r = ServiceOrderDeletion(a.con, contexto()).excluirOrdem(o);
    return r.ok ? QString() : r.mensagens.join(QLatin1Char('|'));
}

QString peloPiso(Bruto &b, const ServiceOrderDraft &o)
{
    try {
        b.excluirOrdem(o.registro.AUTOCOD, o.numeroVenda);
    } catch (const Firebird::FbException &e) {
        return textoErro(b, e);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// One side alone: the layer (0) or the floor (1).
void excluirOrdem(benchmark::State &state, int lado)
{
    Ambiente &a = amb();
    std::unique_ptr<Bruto> b = lado ? std::make_unique<Bruto>(a.arquivo) : nullptr;
    for (auto _ : state) {
        a.ns[lado] += umaExclusao(state, a, [&](const ServiceOrderDraft &o) { return b ? peloPiso(*b, o) : pelaCamada(a, o); });
        ++a.n[lado];
    }
}
void BM_ExcluirOrdem(benchmark::State &state) { excluirOrdem(state, 0); }
void BM_ExcluirOrdem_Bruto(benchmark::State &state) { excluirOrdem(state, 1); }

void BM_ExcluirOrdem_Alternada(benchmark::State &state)
{
    Ambiente &a = amb();
    Bruto b(a.arquivo);
    double camada = 0, bruto = 0;
    for (auto _ : state) {
        camada += double(umaExclusao(state, a, [&](const ServiceOrderDraft &o) { return pelaCamada(a, o); })) / 1e6;
        bruto += double(umaExclusao(state, a, [&](const ServiceOrderDraft &o) { return peloPiso(b, o); })) / 1e6;
    }
    state.counters["camada_ms"] = benchmark::Counter(camada, benchmark::Counter::kAvgIterations);
    state.counters["bruto_ms"] = benchmark::Counter(bruto, benchmark::Counter::kAvgIterations);
    state.counters["razao"] = bruto > 0 ? camada / bruto : 0;
}

// One return of an exchange: the line at `indice` of a concluded order, with its credit.
void BM_Devolucao(benchmark::State &state)
{
    Ambiente &a = amb();
    static const std::size_t indices[] = {0, 35, 45};   // plain, grid row, composite
    const std::size_t indice = indices[state.range(0)];
    QElapsedTimer t;
    for (auto _ : state) {
        state.PauseTiming();
        const QString antes = a.saldos();
        ServiceOrderDraft o = a.concluida();
        const Decimal esperado = o.produtos[indice].TOTAL_VD;
        state.ResumeTiming();
        t.start();
        const ResultadoExclusaoProduto r = ServiceOrderDeletion(a.con, contexto()).excluirProduto(o, indice, true);
        a.ns[2] += t.nsecsElapsed();
        ++a.n[2];
        state.PauseTiming();
        const bool devolvida = r.ok && r.gravada && r.credito == esperado && o.produtos.size() == 49;
        const bool apagada = ServiceOrderDeletion(a.con, contexto()).excluirOrdem(o).ok && a.restos(o) == 0
                             && a.saldos() == antes;
        state.ResumeTiming();
        if (!devolvida) {
            state.SkipWithError(qPrintable(QStringLiteral("devolução: ") + r.mensagens.join(QLatin1Char('|'))));
            break;
        }
        if (!apagada) {
            state.SkipWithError("a ordem da devolução não foi excluída depois, ou o estoque não voltou");
            break;
        }
    }
}

} // namespace

BENCHMARK(BM_ExcluirOrdem)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20)->Repetitions(3);
BENCHMARK(BM_ExcluirOrdem_Bruto)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20)->Repetitions(3);
BENCHMARK(BM_ExcluirOrdem_Alternada)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20)->Repetitions(3);
BENCHMARK(BM_Devolucao)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(3);

// The means over every run of each side, beside the targets.
void resumo()
{
    if (!g_amb)
        return;
    double ms[3] = {};
    for (int i = 0; i < 3; ++i)
        if (g_amb->n[i])
            ms[i] = double(g_amb->ns[i]) / 1e6 / double(g_amb->n[i]);
    if (ms[0] > 0 && ms[1] > 0)
        std::printf("\nordem concluída de 50 produtos, 12 parcelas, cartão e PIX excluída: camada %.2f ms, bruto %.2f ms, "
                    "razão %.2f (meta: até 1,3)\n", ms[0], ms[1], ms[0] / ms[1]);
    if (ms[2] > 0)
        std::printf("uma devolução de troca: %.2f ms (meta: abaixo de 100 ms)\n", ms[2]);
}

int main(int argc, char **argv)
{
    qv::bench::prepararAmbiente();
    return qv::bench::rodar<QCoreApplication>(argc, argv, [] {
        resumo();
        g_amb.reset();
    });
}
