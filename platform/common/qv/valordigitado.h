#pragma once
// The one reading of an amount typed by the operator (money, quantities, rates), the
// same in every window: pt-BR, "." only groups thousands ("1.500" is one thousand five
// hundred, "1.500,25" with cents), at most one ",", an optional leading "-", nothing
// else. Each field states how many integer digits and decimals its column takes, so a
// barcode read into a quantity field or 20 typed digits are refused, never read as a
// number nor wrapped around.
#include "qv/decimal.h"

#include <QString>

namespace qv {

struct RegraValor
{
    int inteiros = 12;     // integer digits at most (the range of Decimal allows 13)
    int casas = Decimal::kScale; // decimals at most
    bool negativo = true;  // a leading "-" allowed

    static RegraValor dinheiro() { return {12, 2, true}; }
    static RegraValor preco() { return {12, 4, false}; }
    // quantities of a line: seven integer digits, so no barcode (8 digits or more) fits
    static RegraValor quantidade() { return {7, 3, true}; }
    static RegraValor percentual() { return {3, 3, true}; }
};

struct LeituraValor
{
    enum class Estado { Vazio, Valido, Invalido };
    Estado estado = Estado::Vazio;
    Decimal valor;          // 0 when blank or refused
    QString motivo;         // why it was refused, in Portuguese

    bool vazio() const { return estado == Estado::Vazio; }
    bool valido() const { return estado == Estado::Valido; }
    bool invalido() const { return estado == Estado::Invalido; }
};

// Blank (or spaces only) reads as Vazio with the value 0.
LeituraValor lerValorDigitado(const QString &texto, const RegraValor &regra = {});
// Whether `texto` can still become an accepted amount by typing more at its end
// ("1.5" on the way to "1.500", "-", "12,"): for the fields' validators.
bool comecoDeValorDigitado(const QString &texto, const RegraValor &regra = {});
// The longest text the rule accepts ("-9.999.999,999"): the fields' length limit.
int comprimentoMaximo(const RegraValor &regra);

} // namespace qv
