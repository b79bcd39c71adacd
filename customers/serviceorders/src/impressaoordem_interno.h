#pragma once
// What the two sheets of an order share: the company block and the order's data block of
// their headers, named as each sheet names its labels.
#include "qv/customers/serviceorders/impressaoordem.h"

namespace qv::customers::serviceorders {

constexpr qreal kLarguraFolha = 718;   // A4 inside 10 mm margins, in report pixels

// Logo and the four company lines; `sufixo` ends every name ("" or "_2"). Returns the
// first free line.
qreal cabecalhoEmpresa(qv::report::Band &b, const EmpresaImpressa &e, const QString &sufixo);

// The names the sheets give the labels that differ between them.
struct NomesOrdem
{
    QString titulo;   // "ORDEM DE SERVIÇO ABERTA Nº " ...
    QString produto, marca, anoModelo, outras;
    QString sufixo;   // ends every name
};
// Number, date, customer, contact, type, ID, product with the problem, brand, year/model,
// visit and other information from `y`. Returns the first free line.
qreal dadosOrdem(qv::report::Band &b, qreal y, const OrdemImpressa &o, const NomesOrdem &n);

} // namespace qv::customers::serviceorders
