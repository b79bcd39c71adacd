#pragma once
// The payables of June 2025 the general view's tests share (today 18/06/2025), two suppliers:
//   A 101 open, due 10/06 (overdue), MERCADORIA, 100,00
//   B 102 paid 05/06, due 20/05 (before the period), MERCADORIA, 200,00
//   C 103 paid 12/06, due 11/06 (both in the period), DESPESAS, 50,00, "Cheque"
//   D 104 open, due 25/06 (within term), DESPESAS, 25,00
//   E 105 down payment "ENT", paid 03/06, due 03/06, MERCADORIA, 30,00
//   F 106 open, due 05/07 (after the period), MERCADORIA, 999,00
//   G 107 paid 02/07 (after the period), due 28/06, MERCADORIA, 80,00
#include "qv/db/connection.h"

#include <QDate>
#include <QString>

namespace pagartest {

inline const QDate kJunho1(2025, 6, 1);
inline const QDate kJunho30(2025, 6, 30);

inline void inserirMovimentoGeral(qv::db::Connection &c)
{
    c.exec(QStringLiteral("INSERT INTO FORNECEDOR (AUTCOD_FOR, NOME_FOR) VALUES (8, 'ÁGUA E LUZ LTDA')"));
    struct P
    {
        int lanc, forn;
        const char *parc, *venc, *pag;
        double valor;
        const char *categoria, *especie;
    };
    const P ps[] = {{101, 7, "1", "2025-06-10", nullptr, 100, "MERCADORIA", "Duplicata/Boleto"},
                    {102, 7, "2", "2025-05-20", "2025-06-05", 200, "MERCADORIA", "Duplicata/Boleto"},
                    {103, 8, "1", "2025-06-11", "2025-06-12", 50, "DESPESAS", "Cheque"},
                    {104, 8, "2", "2025-06-25", nullptr, 25, "DESPESAS", "Duplicata/Boleto"},
                    {105, 7, "ENT", "2025-06-03", "2025-06-03", 30, "MERCADORIA", "Dinheiro"},
                    {106, 7, "3", "2025-07-05", nullptr, 999, "MERCADORIA", "Duplicata/Boleto"},
                    {107, 7, "4", "2025-06-28", "2025-07-02", 80, "MERCADORIA", "Duplicata/Boleto"}};
    for (const P &p : ps)
        c.exec(QStringLiteral("INSERT INTO PAGAR (LANC_PAG, COD_FOR_PAG, N_DOC_PAG, DESCR_PAG, N_PARC_PAG, VLR_PAG, "
                              "VENC_PAG, DATAPAG_PAG, DATA_BAIXA_PAG, TOTAL_PAG, JUROS_PAG, DESC_PAG, CATEGORIA_PAG, "
                              "ESPECIE_PAG, PROTESTA) VALUES (%1, %2, '%1', 'COMPRA %1', '%3', %4, '%5', %6, %6, %7, 0, 0, "
                              "'%8', '%9', 'D')")
                   .arg(p.lanc)
                   .arg(p.forn)
                   .arg(QString::fromLatin1(p.parc))
                   .arg(p.valor)
                   .arg(QString::fromLatin1(p.venc))
                   .arg(p.pag ? QStringLiteral("'%1'").arg(QString::fromLatin1(p.pag)) : QStringLiteral("NULL"))
                   .arg(p.pag ? QString::number(p.valor) : QStringLiteral("NULL"))
                   .arg(QString::fromLatin1(p.categoria), QString::fromUtf8(p.especie)));
}

} // namespace pagartest
