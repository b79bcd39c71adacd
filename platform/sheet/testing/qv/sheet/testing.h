#pragma once
// Test helpers (library qv_sheet_testing): spreadsheet files made by the tests themselves.
//
//   qv::sheet::escreverXlsx(arquivo, {{"CÓDIGO", "NOME"}, {1, "ARROZ"}});
//   qv::sheet::escreverXls(arquivo, linhas);   // through python3-xlwt
//
// Cell values: QString text, int/double numbers, QDate dates (date cells), bool booleans,
// an invalid QVariant leaves the cell blank.
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace qv::sheet {

using Linhas = QList<QVariantList>;

struct OpcoesXlsx
{
    bool data1904 = false;       // the workbook's dates counted from 1904 (dates written as such)
    bool textosEmbutidos = false;// text as inline strings instead of shared strings
    bool memoriaConstante = false;
};

// Writes the rows into the first sheet of a new .xlsx. Throws std::runtime_error on failure.
void escreverXlsx(const QString &arquivo, const Linhas &linhas, const OpcoesXlsx &opcoes = {});

// Writes the rows into a new .xls through python3-xlwt. Throws std::runtime_error on failure.
void escreverXls(const QString &arquivo, const Linhas &linhas);

// Replaces one part of a zip archive (an .xlsx) with what `mudar` makes of it.
void mudarParte(const QString &arquivo, const QString &parte, const std::function<QByteArray(QByteArray)> &mudar);

} // namespace qv::sheet
