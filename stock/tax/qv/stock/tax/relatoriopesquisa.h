#pragma once
// QRP_PESQUISA: "RELATÓRIO DE PESQUISA DE PRODUTOS", the rows of the product picker's result
// in the order and with the filter the list shows. Always the retail prices.
#include "qv/report/report.h"

#include <QList>
#include <memory>

namespace qv::db { class ClientDataset; }

namespace qv::stock::tax {

// `ordem`: the dataset's rows to print, in order. `fantasia`: the supplier column prints
// NOME_FAN instead of NOME_FOR.
std::unique_ptr<qv::report::Report> relatorioPesquisaProdutos(const qv::db::ClientDataset &ds, QList<int> ordem,
                                                              const QString &empresa, bool fantasia);

} // namespace qv::stock::tax
