#pragma once
// Check digits of the Brazilian taxpayer numbers: CPF (11 characters, persons) and
// CNPJ (14 characters, companies). One routine for every register (company, customers,
// suppliers, employees).
//
// Both use modulo 11: walking the base from its last character to its first, each
// character's value is multiplied by a weight that starts at 2 and grows by 1 (a CNPJ's
// weight goes back to 2 after 9; a CPF's keeps growing); each check digit is
// 11 - (sum mod 11), with 10 and 11 becoming 0. The second digit's sum starts with
// 2 x the first digit and its weights start at 3.
//
// A CPF is digits only. A CNPJ's first 12 positions may also hold capital letters A-Z
// (the alphanumeric CNPJ): a character is worth its code minus 48, so '0'..'9' are
// 0..9 and 'A'..'Z' are 17..42; its two check digits are always digits.
#include <QString>

namespace qv {

// True when `texto` is a CPF of 11 characters or a CNPJ of 14 characters whose last two
// characters are its correct check digits. Any other length, a character outside the
// rules above (punctuation, blanks, small letters) or an empty text gives false.
bool ValidaCPFCNPJ(const QString &texto);

// The two check digits for a base of 9 (CPF) or 12 (CNPJ) valid characters; empty
// when the base is not one.
QString DigitosCPFCNPJ(const QString &base);

// The number as typed with its usual punctuation ('.', '-', '/') and blanks taken out
// and letters in capitals, ready for ValidaCPFCNPJ: "529.982.247-25" -> "52998224725".
QString SemPontuacaoCPFCNPJ(const QString &texto);

} // namespace qv
