#pragma once
// What the stock-control windows ask of the main window: the print dialog, the export to
// a spreadsheet, the help and the company's name. Empty functions do nothing.
#include "qv/report/report.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace qv::db { class DatasetTableModel; }

namespace qv::stock::control {

struct ContextoControle
{
    // TForm1.AbrirImpressao (the report's printer already set)
    std::function<void(std::unique_ptr<qv::report::Report>, const QString &titulo)> abrirImpressao;
    // TForm1.ExportarExcel with the grid's rows in the order shown
    std::function<void(const qv::db::DatasetTableModel &, const QString &legenda, const QList<int> &ordem)> exportarExcel;
    std::function<void()> abrirAjuda;
    QString empresa;       // TForm1.LBL_EMPRESA
    QString impRelatorio;  // printer behind TForm1.ImpRelatorio
    QString operador;      // TForm1.NomeOperador
};

} // namespace qv::stock::control
