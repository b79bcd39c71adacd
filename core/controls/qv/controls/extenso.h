#pragma once
// Money amounts written out in Portuguese words, in capitals without accents:
//   1250     -> "UM MIL E DUZENTOS E CINQUENTA REAIS"
//   1000000  -> "UM MILHAO DE REAIS"
//   0.01     -> "UM CENTAVO"
// The amount is first rounded to cents (halves away from zero); negative amounts are
// written as their absolute value. Billions and trillions are written in full
// ("BILHAO "/"BILHOES ", "TRILHAO "/"TRILHOES "), so every amount qv::Decimal can hold
// has its words. With empty currency words the text writes plain numbers and ends with
// a blank ("QUINZE ", "DOIS MIL E VINTE E QUATRO ").
#include "qv/decimal.h"

#include <QString>

namespace qv::controls {

QString valorPorExtenso(qv::Decimal valor, const QString &moedaSingular, const QString &moedaPlural);

// The non-visual component: setting any of the three properties recomputes Extenso.
class TVyxExtenso
{
public:
    TVyxExtenso() = default;
    TVyxExtenso(const QString &singular, const QString &plural) : m_singular(singular), m_plural(plural) { recompute(); }

    QString Extenso() const { return m_extenso; }
    QString MoedaPlural() const { return m_plural; }
    QString MoedaSingular() const { return m_singular; }
    qv::Decimal Valor() const { return m_valor; }

    void SetValor(qv::Decimal v) { m_valor = v; recompute(); }
    void SetValor(double v) { SetValor(qv::Decimal::fromDouble(v, 4)); }
    void SetMoedaPlural(const QString &s) { m_plural = s; recompute(); }
    void SetMoedaSingular(const QString &s) { m_singular = s; recompute(); }

private:
    void recompute() { m_extenso = valorPorExtenso(m_valor, m_singular, m_plural); }

    QString m_extenso, m_singular, m_plural;
    qv::Decimal m_valor;
};

} // namespace qv::controls
