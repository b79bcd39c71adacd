#pragma once
// The instalments of a purchase's payables: the first value, the others equal, and the
// last one taking what rounding left, so that the rows always add up to the total. Due
// dates step by a number of days ("07 DIAS" ... "30 DIAS") or by months ("01 MÊS": the
// first due date's day in each month, 30 in months of 30 days, 28 or 29 in February).
//
//   auto p = InstalmentPlan::gerar(dec("100"), 3, std::nullopt, QDate(2025, 1, 31), "01 MÊS");
//   // 33,33 31/01  33,33 28/02  33,34 31/03
#include "qv/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QWidget;

namespace qv::stock::purchases {

struct Parcela
{
    int numero = 0;
    qv::Decimal valor;
    QDate vencimento;
};

class InstalmentPlan
{
public:
    static const QStringList &intervalos(); // "07 DIAS", "14 DIAS", "15 DIAS", "28 DIAS", "30 DIAS", "01 MÊS"

    // "DEMAIS PARCELAS": (total - first) / (n - 1) to the cent; 0 with fewer than 2.
    static qv::Decimal demaisParcelas(qv::Decimal total, qv::Decimal primeira, int n);
    // The first value when none was typed: the total split evenly, to the cent.
    static qv::Decimal primeiraPadrao(qv::Decimal total, int n);

    // Due date of instalment k (1 = the first) for an interval of the list.
    static QDate vencimento(const QDate &primeiro, int k, const QString &intervalo);

    // Rows 1..n; the last one takes what the others left. `intervalo` may be empty for n 1.
    static std::vector<Parcela> gerar(qv::Decimal total, int n, std::optional<qv::Decimal> primeira,
                                      const QDate &primeiroVencimento, const QString &intervalo);

    // The checks of "&Confirmar" in their order, with their messages and the question about
    // a first due date not after today (not asked "A VISTA"). Returns the field to focus
    // when a check stops it: "data", "parcelas", "intervalo", "primeira"; empty when fine.
    static QString verificar(bool aVista, const QDate &primeiroVencimento, int n, const QString &intervalo,
                             qv::Decimal total, qv::Decimal primeira, const QDate &hoje, QWidget *parent = nullptr);
};

inline const QString kMsgVencimentoHoje = QStringLiteral(
    "1º VENCIMENTO ESTÁ COM DATA MENOR OU IGUAL A DE HOJE, DESEJA CONFIRMAR ESSA DATA REALMENTE?");
inline const QString kMsgInformeVencimento = QStringLiteral("Favor informe o 1º vencimento");
inline const QString kMsgInformeParcelas = QStringLiteral("Informe o Nº de Parcelas!");
inline const QString kMsgSemIntervalo = QStringLiteral("Você não informou o Intervalo entre as parcelas");
inline const QString kMsgPrimeiraMaior = QStringLiteral(
    "O valor da 1ª parcela não pode passar do total a pagar. Corrija o valor da 1ª parcela.");

} // namespace qv::stock::purchases
