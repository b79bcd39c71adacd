#pragma once
// The carnê coupons (TQRP_A4: five a page; TQRP_A4_2: four a page with the instalment's
// description; TQRP_A5: three a page) and the promissory notes (QRP_PROMISSORIA, one per
// instalment; QRP_PROMISSORIA_TOTAL, one note for a total from run-time labels only).
//
//   auto r = montarCarne(linhas, FormatoCarne::A4, 1, empresa);
//   r->setPrinterName(estado.NomeImpCarne);
//   AbrirImpressao(std::move(r), kTituloCarnes, ...);
#include "qv/finance/carne/carnebatch.h"
#include "qv/report/report.h"

#include <QImage>
#include <memory>

namespace qv::finance::carne {

inline const QString kTituloCarnes = QStringLiteral("Relatório de Carnês");
inline const QString kTituloPromissorias = QStringLiteral("Relatório de Promissórias");
inline const QString kModelo2SoA4 = QStringLiteral("Para o Modelo 2, não existe em formato A5, somente A4");

enum class FormatoCarne { A4, A5 };

// What the filling window writes into the layouts' run-time labels.
struct EmpresaCarne
{
    QString fantasia;   // the main window's company label (LBL_EMPRESA)
    QString razao;      // the legal name (LBL_NOMERAZAO)
    QImage logo;        // DADOS/LOGO_EMPRESA.BMP; null: the boxed trade names instead
};

// The empty layouts (their data: the columns of ParcelaCarne).
std::unique_ptr<qv::report::Report> TQRP_A4();
std::unique_ptr<qv::report::Report> TQRP_A4_2();
std::unique_ptr<qv::report::Report> TQRP_A5();
std::unique_ptr<qv::report::Report> QRP_PROMISSORIA();
std::unique_ptr<qv::report::Report> QRP_PROMISSORIA_TOTAL();

// The logo of the data home, or a null image when the file does not exist.
QImage logoEmpresa();

// The coupons of `linhas` on the layout of the format and model (model 2 is A4 only;
// with A5 it is printed on A4), with the logo or the boxed trade names.
std::unique_ptr<qv::report::Report> montarCarne(const std::vector<ParcelaCarne> &linhas, FormatoCarne formato,
                                                int modelo, const EmpresaCarne &empresa);
// One note per instalment of `linhas`.
std::unique_ptr<qv::report::Report> montarPromissorias(const std::vector<ParcelaCarne> &linhas,
                                                       const EmpresaCarne &empresa, const QDate &hoje);

struct PromissoriaTotal
{
    qv::Money valor;
    QString vencimento;   // as typed, "dd/mm/yyyy"
    QString nome, cpfcnpj;
};
std::unique_ptr<qv::report::Report> montarPromissoriaTotal(const PromissoriaTotal &p, const EmpresaCarne &empresa,
                                                           const QDate &hoje);

} // namespace qv::finance::carne
