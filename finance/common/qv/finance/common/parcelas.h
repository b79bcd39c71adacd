#pragma once
// What the hand entries of payables and receivables share: the number of instalments typed.
#include <QString>
#include <optional>

namespace qv::finance {

// The number of instalments when the text is a whole number from 1 to 24.
std::optional<int> numeroDeParcelas(const QString &texto);

} // namespace qv::finance
