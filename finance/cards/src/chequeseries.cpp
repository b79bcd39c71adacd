#include "qv/finance/cards/chequeseries.h"

#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"

namespace qv::finance::cards {

std::optional<RecusaCheque> verificarSerie(const SerieCheques &s)
{
    if (s.banco.trimmed().isEmpty())
        return RecusaCheque{kMsgSemBanco, CampoCheque::Banco};
    if (s.valor <= qv::Decimal())
        return RecusaCheque{kMsgSemValor, CampoCheque::Valor};
    if (!s.bomPara.isValid())
        return RecusaCheque{kMsgSemData, CampoCheque::BomPara};
    return std::nullopt;
}

QDate dataDoCheque(const QDate &primeira, int i)
{
    // always from the first date, so a 31st comes back after a short month; QDate keeps the
    // day and takes the month's last day when the month is shorter
    return primeira.addMonths(i);
}

QString numeroDoCheque(const QString &primeiro, int i)
{
    QString digitos;
    for (QChar ch : primeiro)
        if (ch.isDigit())
            digitos += ch;
    if (digitos.isEmpty())
        return {};
    return QString::number(digitos.toLongLong() + i);
}

std::vector<ChequeDaSerie> chequesDaSerie(const SerieCheques &s)
{
    std::vector<ChequeDaSerie> out;
    const int n = qBound(1, s.quantidade, 18);
    for (int i = 0; i < n; ++i)
        out.push_back({dataDoCheque(s.bomPara, i), numeroDoCheque(s.numero, i)});
    return out;
}

void gravarSerie(qv::db::Connection &c, const SerieCheques &s)
{
    const auto cheques = chequesDaSerie(s);
    bool okPed = false;
    const qint64 pedido = s.pedido.trimmed().toLongLong(&okPed);
    bool okCli = false;
    const qint64 cliente = s.codCliente.trimmed().toLongLong(&okCli);
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        qv::db::Query q(tr, QStringLiteral(
                                "INSERT INTO CHEQUES_PRE (PED_VEND_CHQ, EMISSAO_CHQ, PROPRI_CHQ, VALOR_CHQ, BANCO, "
                                "BOMPARA_CHQ, N_CHQ, CODCLI_CHQ, FONE_CHQ) VALUES (:PED, :EMISSAO, :PROPRI, :VALOR, "
                                ":BANCO, :BOMPARA, :N, :CLI, :FONE)"));
        q.bind(QStringLiteral("PED"), okPed ? pedido : 0);
        q.bind(QStringLiteral("EMISSAO"), s.emissao.isValid() ? QVariant(s.emissao) : QVariant());
        q.bind(QStringLiteral("PROPRI"), s.proprietario);
        q.bind(QStringLiteral("VALOR"), s.valor.roundedHalfEven(2).toDouble());
        q.bind(QStringLiteral("BANCO"), s.banco);
        q.bind(QStringLiteral("CLI"), okCli ? cliente : 0);
        q.bind(QStringLiteral("FONE"), s.fone);
        for (const auto &ch : cheques) {
            q.bind(QStringLiteral("BOMPARA"), ch.bomPara);
            q.bind(QStringLiteral("N"), ch.numero);
            q.execute();
        }
    });
}

void gravarAlteracao(qv::db::Connection &c, qint64 autcod, const SerieCheques &s)
{
    bool okPed = false;
    const qint64 pedido = s.pedido.trimmed().toLongLong(&okPed);
    bool okCli = false;
    const qint64 cliente = s.codCliente.trimmed().toLongLong(&okCli);
    c.exec(QStringLiteral("UPDATE CHEQUES_PRE SET PED_VEND_CHQ = :PED, EMISSAO_CHQ = :EMISSAO, PROPRI_CHQ = :PROPRI, "
                          "VALOR_CHQ = :VALOR, BANCO = :BANCO, BOMPARA_CHQ = :BOMPARA, N_CHQ = :N, CODCLI_CHQ = :CLI, "
                          "FONE_CHQ = :FONE WHERE AUTCOD_CHQ = :ID"),
           {{QStringLiteral("PED"), okPed ? pedido : 0},
            {QStringLiteral("EMISSAO"), s.emissao.isValid() ? QVariant(s.emissao) : QVariant()},
            {QStringLiteral("PROPRI"), s.proprietario},
            {QStringLiteral("VALOR"), s.valor.roundedHalfEven(2).toDouble()},
            {QStringLiteral("BANCO"), s.banco},
            {QStringLiteral("BOMPARA"), s.bomPara},
            {QStringLiteral("N"), s.numero.trimmed()},
            {QStringLiteral("CLI"), okCli ? cliente : 0},
            {QStringLiteral("FONE"), s.fone},
            {QStringLiteral("ID"), autcod}});
}

} // namespace qv::finance::cards
