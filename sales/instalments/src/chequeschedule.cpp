#include "qv/sales/instalments/chequeschedule.h"

#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/sales/instalments/instalmentplan.h"

#include <QCollator>
#include <algorithm>

namespace qv::sales::instalments {

using qv::Decimal;

QStringList ChequeSchedule::itensIntervalo()
{
    return {QStringLiteral("07 DIAS"), QStringLiteral("14 DIAS"), QStringLiteral("15 DIAS"), QStringLiteral("28 DIAS"),
            QStringLiteral("30 DIAS"), kUmMes};
}

QDate ChequeSchedule::dataMensal(const QDate &primeira, int k)
{
    const QDate mes = QDate(primeira.year(), primeira.month(), 1).addMonths(k);
    return QDate(mes.year(), mes.month(), std::min(primeira.day(), mes.daysInMonth()));
}

std::vector<Decimal> ChequeSchedule::valores(Decimal valor, int n)
{
    std::vector<Decimal> v;
    if (n <= 0)
        return v;
    const ValoresParcelas p = InstalmentPlan::dividir(valor, n);
    v.push_back(p.primeira);
    for (int i = 1; i < n; ++i)
        v.push_back(p.demais);
    return v;
}

std::vector<ChequeInformado> ChequeSchedule::montar(const Entrada &in)
{
    std::vector<ChequeInformado> out;
    const int n = in.quantidade;
    if (n <= 0)
        return out;
    const QString digitado = QString(in.numeroInicial).remove(QLatin1Char(',')).trimmed();
    const qint64 primeiro = digitado.isEmpty() ? 0 : std::max<qint64>(0, digitado.toLongLong());
    qint64 numero = primeiro;
    const QString intervalo = in.intervalo.trimmed();
    const int dias = InstalmentPlan::diasDoIntervalo(intervalo);
    const std::vector<Decimal> v = valores(in.valor, n);
    QDate data = in.primeiraData;
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            if (dias > 0)
                data = data.addDays(dias);
            else if (intervalo == kUmMes)
                data = dataMensal(in.primeiraData, i);
        }
        ChequeInformado c;
        c.proprietario = in.proprietario.left(60);
        c.banco = in.banco.left(30);
        c.fone = in.fone.left(20);
        c.numero = QString::number(numero).left(10);
        c.valor = v[size_t(i)];
        c.bomPara = data;
        out.push_back(c);
        if (primeiro > 0 && n > 1)
            ++numero;
    }
    return out;
}

std::optional<Recusa> ChequeSchedule::conferir(const std::vector<ChequeInformado> &cheques, Decimal valor,
                                               const QString &botao)
{
    Decimal soma;
    for (const ChequeInformado &c : cheques)
        if (!c.gravado())
            soma += c.valor.roundedHalfEven(2);
    if (soma != valor.roundedHalfEven(2))
        return Recusa{kMsgChequesDiferentes, botao, Recusa::Caixa::Aviso};
    return std::nullopt;
}

QStringList ChequeSchedule::bancos(qv::db::Connection &c)
{
    QStringList nomes;
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, QStringLiteral("SELECT NOME_BANCO FROM BANCOS"));
    while (q.next()) {
        const QString nome = q.value(0).toString().trimmed();
        if (!nome.isEmpty())
            nomes << nome;
    }
    QCollator col(QLocale(QLocale::Portuguese, QLocale::Brazil));
    col.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(nomes.begin(), nomes.end(), [&](const QString &a, const QString &b) { return col.compare(a, b) < 0; });
    return nomes;
}

} // namespace qv::sales::instalments
