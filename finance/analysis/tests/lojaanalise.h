#pragma once
// A shop with one month to analyse, March 2025, and rows around it that must not count:
// sales, PIX receipts, paid instalments, card sales and payables.
//
//   figures of March 2025            what counts
//   VENDAS A VISTA          190,50   the 'A VISTA' sales of the month, whole totals
//   ENTRADAS (dinheiro)      70,00   the down payments of any sale of the month
//   ENTRADAS (Pix)           25,25   "PartePix" of origin "VD" only
//   RECEBIMENTOS            230,10   instalments paid in the month, "ENT" left out
//   CARTÃO                  342,50   credit instalments of the month and its debit sales, net of fees
//   DUPLICATAS pagas        630,30   payables paid in the month, whatever their due date
//   DUPLICATAS a pagar      325,00   payables due in the month without a payment
#include "qv/datamodule/testing.h"
#include "qv/finance/analysis/financialanalysis.h"

#include <QDate>

namespace {

inline void semearMes(qv::db::Connection &c)
{
    const auto d = [](int a, int m, int dia) { return QDate(a, m, dia); };
    c.exec("INSERT INTO CARTOES (AUTCOD_CART, NOME_CART, DESC_NO_VENC, DESC_NO_PARC, DESC_NO_DEB) "
           "VALUES (1, 'VISA', 2, 3, 1)");
    struct Venda { int id; QDate dia; const char *forma; double total; QVariant entrada; };
    const Venda vendas[] = {
        {1, d(2025, 3, 5), "A VISTA", 100, QVariant()},
        {2, d(2025, 3, 31), "A VISTA", 50.5, 0.0},
        {3, d(2025, 3, 10), "A PRAZO", 300, 60.0},   // a down payment of an instalment sale
        {4, d(2025, 3, 15), "A VISTA", 40, 10.0},    // counts in both sums
        {5, d(2025, 2, 28), "A VISTA", 999, 99.0},   // other months
        {6, d(2025, 4, 1), "A VISTA", 888, 88.0},
    };
    for (const auto &v : vendas)
        c.exec("INSERT INTO VENDAS (AUTOCOD_VEN, N_PED_VEN, DATA_VEN, FORM_PG_VEN, VLR_TOTAL_VEN, VLR_ENT_VEN) "
               "VALUES (:I, :I, :D, :F, :T, :E)",
               {{"I", v.id}, {"D", v.dia}, {"F", v.forma}, {"T", v.total}, {"E", v.entrada}});
    struct Pix { int id; QDate dia; const char *tipo; const char *via; double valor; };
    const Pix pix[] = {
        {1, d(2025, 3, 10), "PartePix", "VD", 20},
        {2, d(2025, 3, 31), "PartePix", "VD", 5.25},
        {3, d(2025, 3, 10), "PIX", "VD", 70},        // a sale wholly in PIX
        {4, d(2025, 3, 12), "PartePix", "REC", 30},  // a settlement's
        {5, d(2025, 3, 12), "PartePix", "CX", 15},   // the cash book's
        {6, d(2025, 4, 1), "PartePix", "VD", 11},
    };
    for (const auto &p : pix)
        c.exec("INSERT INTO PIX_TRANSF (COD_TRANSF, PED_VEND, DATA_TRANSF, TIPO, VALOR, GEROU_VIA) "
               "VALUES (:I, :I, :D, :T, :V, :G)",
               {{"I", p.id}, {"D", p.dia}, {"T", p.tipo}, {"V", p.valor}, {"G", p.via}});
    struct Parcela { int id; const char *n; QVariant pago; double total; };
    const Parcela parcelas[] = {
        {1, "1", d(2025, 3, 20), 150},
        {2, "2", d(2025, 3, 1), 80.1},
        {3, "ENT", d(2025, 3, 10), 60},   // the down payment, already among the sales
        {4, "3", d(2025, 3, 11), 0},
        {5, "1", d(2025, 2, 28), 45},
        {6, "4", QVariant(), 0},          // open
    };
    for (const auto &p : parcelas)
        c.exec("INSERT INTO RECEBER (LANC_REC, N_PARC, VLR_REC, VENC_REC, DATAPAG_REC, TOTAL_REC) "
               "VALUES (:I, :N, 100, :V, :P, :T)",
               {{"I", p.id}, {"N", p.n}, {"V", d(2025, 3, 1)}, {"P", p.pago}, {"T", p.total}});
    struct Cartao { int id; QDate dia; double valor; int parcelas; const char *tipo; };
    const Cartao cartoes[] = {
        {1, d(2025, 2, 15), 300, 3, "C"},  // instalment 1 of 3 in March: 100,00 less 3 %
        {2, d(2025, 2, 20), 200, 1, "C"},  // in one instalment: 200,00 less 2 %
        {3, d(2025, 3, 8), 50, 1, "D"},    // debit of the month: 50,00 less 1 %
        {4, d(2025, 2, 8), 80, 1, "D"},    // debit of February
        {5, d(2025, 3, 5), 90, 2, "C"},    // its first instalment falls in April
    };
    for (const auto &k : cartoes)
        c.exec("INSERT INTO CTL_CARTAO (AUTCOD_CCART, PED_VEND_CCART, EMISSAO_CCART, NOMECAR_CCART, VALOR_CCART, "
               "N_PARC_CCART, TIPO_CCART, COD_CART) VALUES (:I, 0, :D, 'VISA', :V, :N, :T, 1)",
               {{"I", k.id}, {"D", k.dia}, {"V", k.valor}, {"N", k.parcelas}, {"T", k.tipo}});
    struct Duplicata { int id; QDate venc; double valor; QVariant pago; QVariant total; };
    const Duplicata duplicatas[] = {
        {1, d(2025, 3, 1), 500, d(2025, 3, 5), 500.0},
        {2, d(2025, 2, 20), 120.3, d(2025, 3, 25), 120.3},  // paid in March, due in February
        {3, d(2025, 3, 5), 10, d(2025, 3, 5), 10.0},        // due and paid in March: counted once
        {4, d(2025, 3, 15), 250, QVariant(), QVariant()},   // due, unpaid
        {5, d(2025, 3, 28), 75, QVariant(), 0.0},
        {6, d(2025, 3, 10), 400, d(2025, 4, 2), 400.0},     // due in March, paid in April
        {7, d(2025, 4, 5), 90, QVariant(), QVariant()},
    };
    for (const auto &p : duplicatas)
        c.exec("INSERT INTO PAGAR (LANC_PAG, COD_FOR_PAG, N_PARC_PAG, VLR_PAG, VENC_PAG, DATAPAG_PAG, TOTAL_PAG) "
               "VALUES (:I, 1, '1', :V, :VE, :P, :T)",
               {{"I", p.id}, {"V", p.valor}, {"VE", p.venc}, {"P", p.pago}, {"T", p.total}});
}

// The figures above.
inline qv::finance::analysis::FigurasMes figurasDeMarco()
{
    using qv::Money;
    return {*Money::parse("190,50"), *Money::parse("70,00"), *Money::parse("25,25"), *Money::parse("230,10"),
            *Money::parse("342,50"), *Money::parse("630,30"), *Money::parse("325,00")};
}

} // namespace
