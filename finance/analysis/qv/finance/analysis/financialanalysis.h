#pragma once
// FinancialAnalysis: the figures of one month of the shop's monthly financial analysis,
// its totals and its balance caption; and the fixed monthly costs kept in baseoper.sys.
//
//   FinancialAnalysis a(dm.CONEX);
//   const FigurasMes f = a.figurasDoMes(3, 2025);              // March 2025
//   const TotaisAnalise t = FinancialAnalysis::totalizar(f, digitados);
//   legendaSaldo(3, "2025")   // "Saldo Financeiro em MAR/2025.............................:"
//
// Every figure reads the month by a range of its date column (first day included, first
// day of the next month excluded), so the date indexes serve it; the values are parameters.
// Amounts are read in cents (each row's double as NUMERIC(18,2)) and summed as decimals.
#include "qv/decimal.h"

#include <QString>
#include <QStringList>
#include <array>

namespace qv::db { class Connection; }

namespace qv::finance::analysis {

// What the database gives for a month (0 where no row counts).
struct FigurasMes
{
    qv::Money vendasVista;      // C_VD_VISTA: VLR_TOTAL_VEN of the 'A VISTA' sales (DATA_VEN)
    qv::Money entradas;         // C_ENTRADA: VLR_ENT_VEN > 0 of every sale of the month
    qv::Money pix;              // C_PIX: PIX_TRANSF "PartePix" of origin "VD" (DATA_TRANSF)
    qv::Money recebimentos;     // C_REC_CONTAS: TOTAL_REC > 0 paid in the month (DATAPAG_REC), N_PARC <> 'ENT'
    qv::Money cartoes;          // C_REC_CARTAO: the card receivables' credit plus debit net totals
    qv::Money duplicatasPagas;  // D_DUPLIC: TOTAL_PAG > 0 paid in the month (DATAPAG_PAG)
    qv::Money duplicatasAPagar; // D_DUPLIC_APAGAR: VLR_PAG due in the month (VENC_PAG), TOTAL_PAG null or 0
    bool operator==(const FigurasMes &) const = default;
};

// The white fields: typed by the operator (the last four can be fetched from baseoper.sys).
struct ValoresDigitados
{
    qv::Money outrosRecebimentos; // C_REC_OUTROS
    qv::Money impostos;           // D_IMPOSTO
    qv::Money operacionais;       // D_OPERACIONAL
    qv::Money alugueis;           // D_ALUGUEL
    qv::Money financiamentos;     // D_FINANC
    qv::Money extras;             // D_EXTRAS
};

struct TotaisAnalise
{
    qv::Money receitas;  // LBL_TOTALREC
    qv::Money despesas;  // LBL_TOTALDESP
    qv::Money saldo;     // LBL_SALDO: receitas - despesas
};

class FinancialAnalysis
{
public:
    explicit FinancialAnalysis(qv::db::Connection &c) : m_c(c) {}

    // The figures of month `mes` (1 to 12) of `ano`; every figure 0 for a month outside
    // 1 to 12 (none chosen). Throws qv::db::DbError when the database fails.
    FigurasMes figurasDoMes(int mes, int ano) const;

    static TotaisAnalise totalizar(const FigurasMes &f, const ValoresDigitados &v);

    // The statements of the database figures, in the order they run (the benchmark's floor):
    // sales (down payments and cash sales in one pass), PIX part, receivables paid, payables
    // paid, payables due; each takes DE (first day) and ATE (first day of the next month).
    static const std::array<QString, 5> &sqlFiguras();

private:
    qv::db::Connection &m_c;
};

// "JANEIRO" ... "DEZEMBRO" (CMB_MES; the item index + 1 is the month).
QStringList nomesMeses();

// The balance caption: "Saldo Financeiro em " + the month name's first three letters + "/"
// + the year as typed + ".............................:" (no letters without a month).
QString legendaSaldo(int mes, const QString &ano);

// ---- baseoper.sys ---------------------------------------------------------------------------
// The four fixed monthly costs in the data home's baseoper.sys, section BASE_OPERACIONAL,
// each value the field's text as shown ("1.234,56").
inline const QString kArquivoBase = QStringLiteral("baseoper.sys");
inline const QString kSecaoBase = QStringLiteral("BASE_OPERACIONAL");
inline const QString kZero = QStringLiteral("0,00");

struct BaseOperacional
{
    QString operacionais = kZero; // DESP_OPER
    QString alugueis = kZero;     // DESP_ALUG
    QString financiamentos = kZero; // DESP_FINANC
    QString extras = kZero;       // DESP_EXTRAS
    bool operator==(const BaseOperacional &) const = default;
};

// The file in the data home (found whatever the case of its name).
QString caminhoBase();
// Writes the four values; false when the file could not be written.
bool guardarBase(const QString &arquivo, const BaseOperacional &b);
// Reads the four values; a missing key, or a value that is no amount, reads as "0,00";
// the amounts come back as the field shows them ("1234,5" as "1.234,50").
BaseOperacional resgatarBase(const QString &arquivo);

} // namespace qv::finance::analysis
