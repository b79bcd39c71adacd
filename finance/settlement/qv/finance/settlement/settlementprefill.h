#pragma once
// SettlementPrefill: what a window hands to the settlement of receivables (TForm_baixarec)
// when it opens it for one instalment (the receivables window's "Chamar para dá BAIXA...",
// the boleto window's double click).
//
// Through the window registry the values travel in ContextoJanela::extras under the names
// of the settlement window's controls:
//
//   key              value                                 type
//   E_CODCLIENTE     customer code (CODCLI_REC)            int or text
//   C_Valor          instalment value (VLR_REC)            qv::Decimal, double or text
//   c_desc           discount (DESC_REC)                   qv::Decimal, double or text
//   DateEdit1        payment date (DATAPAG_REC; none open) QDate
//   C_VLRTOTAL       amount to receive                     qv::Decimal, double or text
//   C_VENC           due date as text, dd/mm/yyyy          text
//   LBL_NOMECLI      customer name                         text
//   Edit2            order number (CODPED_REC), optional   text or int
//   LBL_DESCRICAO    description (DESCR_REC)               text
//   Edit3            instalment number (N_PARC)            text
//   LancSelecionado  key of the instalment (LANC_REC)      int
//   LancamentoBaixa  the same key under its other name     int
//
// LancSelecionado and LancamentoBaixa are one key: either may be given. The key decides
// which instalment is settled; the other values only fill the fields.
#include "qv/decimal.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace qv::finance::settlement {

struct SettlementPrefill
{
    int codCli = 0;
    qv::Money valor;
    qv::Money desconto;
    QDate dataPagamento;       // null for an open instalment
    qv::Money total;           // C_VLRTOTAL
    QString vencimento;        // C_VENC, dd/mm/yyyy
    QString nomeCli;
    QString pedido;            // Edit2; empty when the instalment has no order
    QString descricao;
    QString parcela;           // Edit3 (N_PARC)
    int lanc = 0;              // LancSelecionado / LancamentoBaixa

    // A prefill is usable when it names an instalment and its customer.
    bool valido() const { return lanc > 0 && codCli > 0; }

    // From ContextoJanela::extras (the keys above); unknown keys are ignored.
    static SettlementPrefill fromExtras(const QVariantMap &extras);
    // To ContextoJanela::extras, under every key above (the key under both names).
    QVariantMap toExtras() const;
};

} // namespace qv::finance::settlement
