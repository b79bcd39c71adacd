#include "qv/finance/payables/payablesentry.h"

#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"

namespace qv::finance::payables {

namespace {

const QString kMes = QStringLiteral("01 MÊS");

QVariant textoOuNulo(const QString &t)
{
    const QString s = t.trimmed();
    return s.isEmpty() ? QVariant() : QVariant(s);
}

QVariant dataOuNula(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

} // namespace

QStringList intervalos()
{
    return {QStringLiteral("07 DIAS"), QStringLiteral("14 DIAS"), QStringLiteral("15 DIAS"),
            QStringLiteral("28 DIAS"), QStringLiteral("30 DIAS"), kMes};
}

std::optional<QString> verificarLancamentoPagar(const LancamentoPagar &l)
{
    if (l.codFornecedor.trimmed().isEmpty())
        return kMsgSemFornecedor;
    if (!numeroDeParcelas(l.parcelas))
        return kMsgSemParcelas;
    return std::nullopt;
}

bool vencimentoPedeConfirmacao(const QDate &vencimento, const QDate &hoje)
{
    return !vencimento.isValid() || vencimento <= hoje;
}

QDate vencimentoDaParcela(const QDate &primeiro, const QString &intervalo, int i)
{
    if (!primeiro.isValid() || i <= 0)
        return primeiro;
    const QString t = intervalo.trimmed();
    if (t == kMes)
        return primeiro.addMonths(i);   // the first due date's day, or the month's last day when shorter
    bool ok = false;
    const int dias = t.left(2).toInt(&ok);
    if (!ok || dias <= 0)
        return primeiro;
    return primeiro.addDays(qint64(dias) * i);
}

qv::Decimal valorDaParcela(const qv::Decimal &valor1, const qv::Decimal &valorDemais, int i)
{
    return i == 0 && valor1 > qv::Decimal() ? valor1 : valorDemais;
}

QString protestaGravado(const QString &dias)
{
    return dias.trimmed() + QLatin1Char('D');
}

std::vector<ParcelaGerada> gerarParcelas(const LancamentoPagar &l)
{
    std::vector<ParcelaGerada> r;
    const int n = numeroDeParcelas(l.parcelas).value_or(0);
    // one instalment takes no other value and no interval
    const QString intervalo = n > 1 ? l.intervalo : QString();
    for (int i = 0; i < n; ++i)
        r.push_back({QString::number(i + 1), valorDaParcela(l.valor1, l.valorDemais, i).roundedHalfEven(2),
                     vencimentoDaParcela(l.vencimento, intervalo, i)});
    return r;
}

std::vector<qint64> gravarLancamentoPagar(qv::db::Connection &c, const LancamentoPagar &l, const QDate &hoje)
{
    const auto parcelas = gerarParcelas(l);
    return qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        std::vector<qint64> chaves;
        qv::db::Query q(tr, QStringLiteral(
                                "INSERT INTO PAGAR (DATA_LANC_PAG, COD_FOR_PAG, DESCR_PAG, FORM_PAG, ESPECIE_PAG, "
                                "CATEGORIA_PAG, N_DOC_PAG, BANCO, PROTESTA, N_PARC_PAG, VLR_PAG, VENC_PAG) VALUES "
                                "(:HOJE, :FORN, :DESCR, :FORMA, :ESPECIE, :CAT, :DOC, :BANCO, :PROT, :N, :V, :VENC) "
                                "RETURNING LANC_PAG"));
        q.bind(QStringLiteral("HOJE"), hoje);
        q.bind(QStringLiteral("FORN"), l.codFornecedor.trimmed().toLongLong());
        q.bind(QStringLiteral("DESCR"), textoOuNulo(l.descricao));
        q.bind(QStringLiteral("FORMA"), textoOuNulo(l.formaPag));
        q.bind(QStringLiteral("ESPECIE"), textoOuNulo(l.especie));
        q.bind(QStringLiteral("CAT"), textoOuNulo(l.categoria));
        q.bind(QStringLiteral("DOC"), textoOuNulo(l.documento));
        q.bind(QStringLiteral("BANCO"), textoOuNulo(l.banco));
        q.bind(QStringLiteral("PROT"), protestaGravado(l.protesta));
        for (const auto &p : parcelas) {
            q.bind(QStringLiteral("N"), p.parcela);
            q.bind(QStringLiteral("V"), p.valor.toDouble());
            q.bind(QStringLiteral("VENC"), dataOuNula(p.vencimento));
            q.execute();
            chaves.push_back(q.value(0).toLongLong());
        }
        return chaves;
    });
}

std::optional<ParcelaPagar> lerParcelaPagar(qv::db::Connection &c, qint64 lanc)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(
        tr, QStringLiteral("SELECT COD_FOR_PAG, DESCR_PAG, FORM_PAG, N_PARC_PAG, ESPECIE_PAG, CATEGORIA_PAG, "
                           "N_DOC_PAG, BANCO, PROTESTA, VLR_PAG, VENC_PAG FROM PAGAR WHERE LANC_PAG = :L"),
        {{QStringLiteral("L"), lanc}});
    tr.commit();
    if (!r)
        return std::nullopt;
    auto texto = [&](const char *campo) {
        const QVariant v = r->value(QString::fromLatin1(campo));
        return v.isNull() ? QString() : v.toString();
    };
    ParcelaPagar p;
    p.lanc = lanc;
    p.codFornecedor = texto("COD_FOR_PAG");
    p.descricao = texto("DESCR_PAG");
    p.formaPag = texto("FORM_PAG");
    p.parcela = texto("N_PARC_PAG");
    p.especie = texto("ESPECIE_PAG");
    p.categoria = texto("CATEGORIA_PAG");
    p.documento = texto("N_DOC_PAG");
    p.banco = texto("BANCO");
    p.protesta = texto("PROTESTA");
    const QVariant v = r->value(QStringLiteral("VLR_PAG"));
    p.valor = v.isNull() ? qv::Decimal() : qv::db::toDecimal(v).roundedHalfEven(2);
    p.vencimento = r->value(QStringLiteral("VENC_PAG")).toDate();
    return p;
}

bool alteracaoPeloPrimeiroValor(const QString &parcela)
{
    const QString t = parcela.trimmed();
    int fim = 0;
    while (fim < t.size() && t.at(fim).isDigit())
        ++fim;
    if (fim == 0)
        return true;
    return t.left(fim).toInt() < 2;
}

void gravarAlteracaoPagar(qv::db::Connection &c, const ParcelaPagar &p, const QDate &hoje)
{
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        const qint64 n = qv::db::execute(
            tr,
            QStringLiteral("UPDATE PAGAR SET DATA_LANC_PAG = :HOJE, COD_FOR_PAG = :FORN, DESCR_PAG = :DESCR, "
                           "FORM_PAG = :FORMA, N_PARC_PAG = :N, VLR_PAG = :V, VENC_PAG = :VENC, ESPECIE_PAG = :ESPECIE, "
                           "CATEGORIA_PAG = :CAT, N_DOC_PAG = :DOC, BANCO = :BANCO, PROTESTA = :PROT "
                           "WHERE LANC_PAG = :L"),
            {{QStringLiteral("HOJE"), hoje},
             {QStringLiteral("FORN"), p.codFornecedor.trimmed().toLongLong()},
             {QStringLiteral("DESCR"), textoOuNulo(p.descricao)},
             {QStringLiteral("FORMA"), textoOuNulo(p.formaPag)},
             {QStringLiteral("N"), textoOuNulo(p.parcela)},
             {QStringLiteral("V"), p.valor.roundedHalfEven(2).toDouble()},
             {QStringLiteral("VENC"), dataOuNula(p.vencimento)},
             {QStringLiteral("ESPECIE"), textoOuNulo(p.especie)},
             {QStringLiteral("CAT"), textoOuNulo(p.categoria)},
             {QStringLiteral("DOC"), textoOuNulo(p.documento)},
             {QStringLiteral("BANCO"), textoOuNulo(p.banco)},
             {QStringLiteral("PROT"), textoOuNulo(p.protesta)},
             {QStringLiteral("L"), p.lanc}});
        if (n == 0)
            throw qv::db::DbError(kMsgParcelaInexistente);
    });
}

bool excluirParcelaPagar(qv::db::Connection &c, qint64 lanc)
{
    return qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        return qv::db::execute(tr, QStringLiteral("DELETE FROM PAGAR WHERE LANC_PAG = :L"),
                               {{QStringLiteral("L"), lanc}}) > 0;
    });
}

std::optional<QString> nomeFornecedor(qv::db::Connection &c, const QString &codigo)
{
    bool ok = false;
    const qint64 cod = codigo.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(tr, QStringLiteral("SELECT NOME_FOR FROM FORNECEDOR WHERE AUTCOD_FOR = :C"),
                                     {{QStringLiteral("C"), cod}});
    tr.commit();
    if (!r)
        return std::nullopt;
    return r->value(QStringLiteral("NOME_FOR")).toString();
}

} // namespace qv::finance::payables
