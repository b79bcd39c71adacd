#include "qv/finance/common/parcelas.h"

namespace qv::finance {

std::optional<int> numeroDeParcelas(const QString &texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > 24)
        return std::nullopt;
    return n;
}

} // namespace qv::finance
