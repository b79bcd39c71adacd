#include "qv/stock/purchases/instalmentplan.h"

#include "qv/messages.h"
#include "qv/services/rotinas.h"

namespace qv::stock::purchases {

const QStringList &InstalmentPlan::intervalos()
{
    static const QStringList l = {QStringLiteral("07 DIAS"), QStringLiteral("14 DIAS"), QStringLiteral("15 DIAS"),
                                  QStringLiteral("28 DIAS"), QStringLiteral("30 DIAS"), QStringLiteral("01 MÊS")};
    return l;
}

qv::Decimal InstalmentPlan::demaisParcelas(qv::Decimal total, qv::Decimal primeira, int n)
{
    if (n < 2)
        return {};
    return qv::ArredondaPorDecimal(2, (total - primeira) / qv::Decimal(n - 1));
}

qv::Decimal InstalmentPlan::primeiraPadrao(qv::Decimal total, int n)
{
    return n < 2 ? total : qv::ArredondaPorDecimal(2, total / qv::Decimal(n));
}

QDate InstalmentPlan::vencimento(const QDate &primeiro, int k, const QString &intervalo)
{
    if (k <= 1 || !primeiro.isValid())
        return primeiro;
    if (intervalo == QStringLiteral("01 MÊS")) {
        const QDate mes = QDate(primeiro.year(), primeiro.month(), 1).addMonths(k - 1);
        int dia = primeiro.day();
        if (dia > 30 && mes.daysInMonth() <= 30)
            dia = 30;
        if (mes.month() == 2 && dia > 28)
            dia = QDate::isLeapYear(mes.year()) ? 29 : 28;
        return QDate(mes.year(), mes.month(), dia);
    }
    const int dias = intervalo.left(2).toInt();
    return primeiro.addDays(qint64(k - 1) * dias);
}

std::vector<Parcela> InstalmentPlan::gerar(qv::Decimal total, int n, std::optional<qv::Decimal> primeira,
                                           const QDate &primeiroVencimento, const QString &intervalo)
{
    std::vector<Parcela> out;
    if (n < 1)
        return out;
    const qv::Decimal v1 = n < 2 ? total : (primeira ? *primeira : primeiraPadrao(total, n));
    // no first value typed: every instalment is the even split; typed: the rest is split
    const qv::Decimal demais = primeira ? demaisParcelas(total, v1, n) : v1;
    qv::Decimal soma;
    for (int k = 1; k <= n; ++k) {
        Parcela p;
        p.numero = k;
        p.valor = k == 1 ? v1 : (k == n ? total - soma : demais);
        p.vencimento = vencimento(primeiroVencimento, k, intervalo);
        soma += p.valor;
        out.push_back(p);
    }
    return out;
}

QString InstalmentPlan::verificar(bool aVista, const QDate &primeiroVencimento, int n, const QString &intervalo,
                                  qv::Decimal total, qv::Decimal primeira, const QDate &hoje, QWidget *parent)
{
    if (!aVista && primeiroVencimento.isValid() && hoje >= primeiroVencimento
        && !qv::Messages::ask(kMsgVencimentoHoje, parent, true, qv::Messages::kTitle, qv::MsgIcon::Warning))
        return QStringLiteral("data");
    if (!primeiroVencimento.isValid()) {
        qv::Messages::plain(kMsgInformeVencimento, parent);
        return QStringLiteral("data");
    }
    if (n < 1) {
        qv::Messages::plain(kMsgInformeParcelas, parent);
        return QStringLiteral("parcelas");
    }
    if (n > 1 && intervalo.isEmpty()) {
        qv::Messages::plain(kMsgSemIntervalo, parent);
        return QStringLiteral("intervalo");
    }
    // the last instalment takes what the others leave: it may not go below zero
    if (n > 1 && (primeira > total || primeira.sign() < 0)) {
        qv::Messages::warning(kMsgPrimeiraMaior, parent);
        return QStringLiteral("primeira");
    }
    return {};
}

} // namespace qv::stock::purchases
