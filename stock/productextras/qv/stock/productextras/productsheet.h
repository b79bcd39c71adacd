#pragma once
// "FICHA DO PRODUTO": the printed sheet of one product (A4).
#include "qv/report/report.h"

#include <QDate>
#include <QVariantMap>
#include <memory>

namespace qv::db { class Connection; }

namespace qv::stock::productextras {

// `produto` the product's row by column name; `nomes` the names shown beside the codes:
// "NOME_FOR", "NOME_CLA", "NOME_SUB". `empresa` the company line (QRL_EMPRESAPROD).
std::unique_ptr<qv::report::Report> TRel_fichaprod(const QVariantMap &produto, const QVariantMap &nomes,
                                                   const QString &empresa, const QDate &emissao);

// The names of the product's supplier, class and subclass, read for the sheet.
QVariantMap nomesDaFicha(qv::db::Connection &c, const QVariantMap &produto);

} // namespace qv::stock::productextras
