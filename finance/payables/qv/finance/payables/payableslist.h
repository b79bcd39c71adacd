#pragma once
// PayablesList: one supplier's instalments for one of the list's three options, ordered by due
// date, with the two totals added up in the same pass.
#include "qv/decimal.h"

#include <QDate>
#include <QString>
#include <vector>

namespace qv::db { class Connection; }

namespace qv::finance::payables {

enum class OpcaoLista { AVencerVencidas, TodaMovimentacao, Pagas };

struct LinhaPagar
{
    qint64 lanc = 0;
    QString documento, descricao, parcela, especie, categoria, banco, protesta;
    qv::Decimal valor, juros, desconto, pago;
    QDate vencimento, pagamento;
    bool pagoNulo = true;   // TOTAL_PAG null
};

// How a row is painted in the list.
enum class CorLinha { Vencida, VenceHoje, Paga, Normal };
CorLinha corDaLinha(const LinhaPagar &l, const QDate &hoje);
CorLinha corDaLinha(const QDate &vencimento, const QDate &pagamento, const QDate &hoje);

struct ListaPagar
{
    std::vector<LinhaPagar> linhas;
    QString rotulo1, rotulo2;          // Label14, Label20
    qv::Decimal total1, total2;        // LBL_TOTALREC1, LBL_TOTALREC2
    qv::Decimal vencEVencida;          // both totals, first option only
};

ListaPagar listarPagar(qv::db::Connection &c, qint64 codFornecedor, OpcaoLista opcao, const QDate &hoje);

} // namespace qv::finance::payables
