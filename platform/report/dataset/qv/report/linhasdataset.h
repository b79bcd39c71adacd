#pragma once
// A dataset's rows for the report engine: one row per record read, one column per field
// (calculated fields too), named as the dataset names them. A closed dataset gives none.
//
//   r->setDataSource(qv::report::linhasDoDataset(lista));
#include "qv/report/rowsource.h"

#include <memory>

namespace qv::db { class ClientDataset; }

namespace qv::report {

std::unique_ptr<VectorRowSource> linhasDoDataset(const qv::db::ClientDataset &ds);

} // namespace qv::report
