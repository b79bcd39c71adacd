#pragma once
// The analysis of purchase orders: the orders of a period (all, arrived, not arrived; all
// suppliers or one) with the value of each instalment with and without freight, their
// totals, and the lines of one order.
//
//   FiltroAnalise f{QDate(2025, 3, 1), QDate(2025, 3, 31), Relacao::NaoChegaram, 7};
//   const Analise a = OrderAnalysis::consultar(dm.CONEX, f);
//   a.totalParcComFrete;   // sum of TOTAL_PEDM / N_PARC_PEDM over the orders with instalments
#include "qv/decimal.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace qv::db { class Connection; }

namespace qv::stock::orders {

enum class Relacao { Todos, Chegaram, NaoChegaram };

struct FiltroAnalise
{
    QDate inicio;
    QDate fim;
    Relacao relacao = Relacao::Todos;
    std::optional<qint64> fornecedor; // nothing: " Todos"
};

struct LinhaAnalise
{
    qint64 AUTOCOD_PEDM = 0;
    QDate DATA_PEDM;
    QString N_PEDM;
    QString NOMEFOR_PEDM;
    qv::Decimal VLRFRETE_PEDM;
    int N_PARC_PEDM = 0;
    qv::Decimal TOTAL_PEDM;
    QDate DATA_CHEG_PEDM;
    std::optional<qv::Decimal> Parc_comfrete;   // empty without instalments
    std::optional<qv::Decimal> Parc_semfrete;
};

struct Analise
{
    std::vector<LinhaAnalise> linhas;
    qv::Decimal totalFrete;        // C_TOTALFRETE
    qv::Decimal totalGeral;        // C_TOTALGERAL
    qv::Decimal totalParcComFrete; // C_PARC_FRETE
    qv::Decimal totalParcSemFrete; // C_PARC_SEMFRETE
};

// One line of the chosen order (the lower grid).
struct LinhaDetalhe
{
    qint64 CODPROD_PED = 0;
    QString DESCPROD_PED;
    qv::Decimal QT_PED;
    qv::Decimal CUST_PED;
    qv::Decimal CUSTF_PED;
    qv::Decimal VLR_FRETE_PED;
};

// A supplier of the choice: its name and its code kept apart, so a name with a hyphen or
// a long code never confuses the filter.
struct FornecedorEscolha
{
    qint64 codigo = 0;
    QString nome;
    QString texto() const { return nome + QLatin1Char('-') + QString::number(codigo); }
};

class OrderAnalysis
{
public:
    static Analise consultar(qv::db::Connection &conexao, const FiltroAnalise &filtro);
    static std::vector<LinhaDetalhe> linhasDoPedido(qv::db::Connection &conexao, qint64 autocod);
    // Every registered supplier, by name.
    static std::vector<FornecedorEscolha> fornecedores(qv::db::Connection &conexao);
};

} // namespace qv::stock::orders
