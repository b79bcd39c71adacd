#pragma once
// The cheque list of the cheque entry window, without a window: N cheques of the amount
// to be paid by cheque (split in cents, the first absorbing the remainder), numbered from
// the first number typed, dated from the first date by days or month by month; the banks
// of BANCOS.
//
//   ChequeSchedule::Entrada in;
//   in.quantidade = 3; in.valor = 100; in.numeroInicial = "1001";
//   in.primeiraData = QDate(2026, 5, 10); in.intervalo = "01 MÊS";
//   auto cheques = ChequeSchedule::montar(in);   // 33,34 33,33 33,33 on 10/05 10/06 10/07
#include "qv/decimal.h"
#include "qv/sales/model/estadofechamento.h"
#include "qv/sales/model/recusa.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qv::db { class Connection; }

namespace qv::sales::instalments {

inline const QString kMsgChequesDiferentes = QStringLiteral(
    "O total dos cheques informados difere do valor a pagar em cheque. Cadastre os cheques novamente!");

class ChequeSchedule
{
public:
    struct Entrada
    {
        int quantidade = 0;          // LBL_NUM_PARC
        qv::Decimal valor;           // ValorCheques
        QString numeroInicial;       // ED_NUMCHEQ; empty: every cheque "0"
        QString banco;               // cmb_bancochq
        QString proprietario;        // E_PROPRIETARIO
        QString fone;                // E_FONE
        QDate primeiraData;          // datchq_bompara
        QString intervalo;           // cmb_intervalo; empty: every cheque on the first date
    };

    // The interval items of cmb_intervalo.
    static QStringList itensIntervalo();
    // The N new cheques, in order.
    static std::vector<ChequeInformado> montar(const Entrada &in);
    // The k-th monthly date (k = 0 is the first): the first date's day in the month k months
    // on; a day above 30 becomes 30 in months of 30 days, and in February a day above 28
    // becomes 29 in a leap year and 28 otherwise.
    static QDate dataMensal(const QDate &primeira, int k);
    // The amounts of n cheques of `valor`, in cents, the first taking the remainder.
    static std::vector<qv::Decimal> valores(qv::Decimal valor, int n);

    // The new cheques (those not stored already) must add up to the amount paid by cheque;
    // `botao` is the cheque button that takes the focus on a refusal.
    static std::optional<Recusa> conferir(const std::vector<ChequeInformado> &cheques, qv::Decimal valor,
                                          const QString &botao);

    // The bank names of BANCOS, sorted.
    static QStringList bancos(qv::db::Connection &c);
};

} // namespace qv::sales::instalments
