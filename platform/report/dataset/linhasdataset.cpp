#include "qv/report/linhasdataset.h"

#include "qv/db/clientdataset.h"

namespace qv::report {

std::unique_ptr<VectorRowSource> linhasDoDataset(const qv::db::ClientDataset &ds)
{
    auto src = std::make_unique<VectorRowSource>(ds.isOpen() ? ds.fieldNames() : QStringList());
    const int n = ds.isOpen() ? ds.recordCount() : 0;
    const int campos = ds.fieldCount();
    for (int r = 0; r < n; ++r) {
        std::vector<QVariant> linha;
        linha.reserve(campos);
        for (int f = 0; f < campos; ++f)
            linha.push_back(ds.valueAt(r, f));
        src->addRow(std::move(linha));
    }
    return src;
}

} // namespace qv::report
