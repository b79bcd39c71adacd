#pragma once
// TRel_consulta_tec: the printed result of a technical query, its columns placed at run
// time from the saved layout (positions and widths in report pixels from the left margin,
// values aligned "C" centre, "D" right, anything else left). A4 portrait; the three total
// rows always print.
#include "qv/maintenance/queries/consultatecnica.h"
#include "qv/report/report.h"

#include <array>
#include <memory>

namespace qv::maintenance::queries {

struct DadosRelatorioConsulta
{
    QString empresa;                 // the main window's company label
    std::array<QString, 3> totais;   // the window's three total labels
    QString impressora;              // the reports printer (TForm1.ImpRelatorio)
};

// The report over the rows of `resultado` (read when built; the dataset may close after).
std::unique_ptr<qv::report::Report> TRel_consulta_tec(const ConsultaGravada &layout,
                                                      const qv::db::ClientDataset &resultado,
                                                      const DadosRelatorioConsulta &dados);

} // namespace qv::maintenance::queries
