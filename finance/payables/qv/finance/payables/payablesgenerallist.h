#pragma once
// PayablesGeneralList: the payables of every supplier for a period (the general list
// CDS_PAGGERAL of the payables window's "Movimento geral"), by option and expense category,
// with the sums paid (P), overdue (A), within term (D) and paid in the period (PP) added up
// in one pass, and the shares of the distribution panel.
//
//   PayablesGeneralList g;
//   const SomasGeralPagar s = g.abrir(con, filtro);             // the window's statement
//   g.abrir(con, "SELECT ... FROM PAGAR ...", {{"D", dia}});    // a statement of the caller's own
//   for (g.CDS_PAGGERAL().first(); !g.CDS_PAGGERAL().eof(); g.CDS_PAGGERAL().next())
//       g.CDS_PAGGERAL().value("NOME_FOR") ...
//
// The window's statement gives LANC_PAG, COD_FOR_PAG, NOME_FOR, N_DOC_PAG, N_PARC_PAG,
// VLR_PAG, VENC_PAG, JUROS_PAG, DESC_PAG, DATAPAG_PAG, TOTAL_PAG, CATEGORIA_PAG, BANCO,
// PROTESTA, ESPECIE_PAG and DESCR_PAG; the down payments ("ENT") are never listed. Every
// value is a parameter.
#include "qv/db/clientdataset.h"
#include "qv/decimal.h"
#include "qv/finance/common/distribuicao.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace qv::db { class Connection; }

namespace qv::finance::payables {

inline const QString kCategoriaTodas = QStringLiteral("TODAS");

enum class OpcaoGeral { TodaMovimentacao, JaPagas, APagar };   // RDB1, RDB2, RDB3

struct FiltroGeralPagar
{
    OpcaoGeral opcao = OpcaoGeral::TodaMovimentacao;
    QDate de, ate;              // DateEdit1, DateEdit2 (inclusive)
    QString categoria;          // cmb_categoria: empty or "TODAS" for every category
    QDate hoje;
    // A field of the list to order by (a click on a column title), optionally followed by
    // " DESC"; anything that is not a field of the list keeps the due-date order.
    QString ordem;
    bool todasCategorias() const { return categoria.trimmed().isEmpty() || categoria == kCategoriaTodas; }
};

struct ConsultaGeralPagar
{
    QString sql;
    QVariantMap params;
};

struct SomasGeralPagar
{
    qv::Decimal pago;           // P
    qv::Decimal atrasado;       // A
    qv::Decimal noPrazo;        // D
    qv::Decimal pagoPeriodo;    // PP
    qv::Decimal aPagar() const { return atrasado + noPrazo; }
};

// The distribution panel's four bars; `calculada` false when the total PP + A + D is 0 (the
// panel then stays in its reset state).
struct DistribuicaoPagar
{
    BarraDistribuicao pg, ap, at, dp;
    bool calculada = false;
};

// The fields of the general list, in the statement's order.
const QStringList &camposGeralPagar();

class PayablesGeneralList
{
public:
    static ConsultaGeralPagar consulta(const FiltroGeralPagar &f);
    static SomasGeralPagar somar(const qv::db::ClientDataset &cds, const FiltroGeralPagar &f);
    static DistribuicaoPagar distribuicao(const SomasGeralPagar &s);

    // Reads the whole list for the filter and adds up its sums.
    SomasGeralPagar abrir(qv::db::Connection &c, const FiltroGeralPagar &f);
    // A statement of the caller's own through the same list (the daily reports); its fields
    // are read by their names.
    void abrir(qv::db::Connection &c, const QString &sql, const QVariantMap &params = {});

    qv::db::ClientDataset &CDS_PAGGERAL() { return m_cds; }
    const qv::db::ClientDataset &CDS_PAGGERAL() const { return m_cds; }
    const SomasGeralPagar &somas() const { return m_somas; }

private:
    qv::db::ClientDataset m_cds;
    SomasGeralPagar m_somas;
};

// ---- summaries by payment kind (no category filter, down payments included) ------------------
enum class ResumoPagar { JaPagas, APagar };
inline const QString kTituloResumoPagas = QStringLiteral("RESUMO DE CONTAS JÁ PAGAS POR MEIO DE PAGTO");
inline const QString kTituloResumoAPagar = QStringLiteral("RESUMO DE CONTAS A PAGAR POR MEIO DE PAGTO");
QString tituloResumo(ResumoPagar r);
// Opens `cds` (the data module's scratch list) with ESPECIE_PAG and TOTAL per payment kind:
// the amounts paid in the period, or the open values due in it.
void abrirResumoPagar(qv::db::ClientDataset &cds, qv::db::Connection &c, ResumoPagar r, const QDate &de,
                      const QDate &ate);

} // namespace qv::finance::payables
