#pragma once
// A money amount written out in Portuguese words, as on cheques and receipts:
// 1.234,56 -> "UM MIL E DUZENTOS E TRINTA E QUATRO REAIS, CINQUENTA E SEIS CENTAVOS".
// The calculator's own wording (no accents, ", " before the cents, "UM MIL", "DE" only
// after the round millions and the billion); the words are rebuilt whenever a property
// changes and copied to the linked label, if any.
#include "qv/decimal.h"

#include <QString>
#include <functional>
#include <optional>

namespace qv::calc {

class ValorPorExtenso
{
public:
    enum class TipoTexto { Maiuscula, Minuscula };

    ValorPorExtenso();

    const qv::Decimal &valor() const { return m_valor; }
    // Rounded to cents. A negative amount (or one of a trillion or more, beyond the
    // words this routine knows) changes nothing and returns the reason for the operator.
    std::optional<QString> setValor(qv::Decimal v);

    const QString &moedaNoSingular() const { return m_singular; }
    const QString &moedaNoPlural() const { return m_plural; }
    void setMoedaNoSingular(const QString &s);
    void setMoedaNoPlural(const QString &s);
    TipoTexto tipoDoTexto() const { return m_tipo; }
    void setTipoDoTexto(TipoTexto t);

    // The linked label: called with the words at once and after every change.
    // An empty function unlinks it.
    void setLabelAssociado(std::function<void(const QString &)> label);

    const QString &extenso() const { return m_texto; }

    // The words of one amount with the given settings (the routine behind the component).
    static QString gerarExtenso(qv::Decimal valor, const QString &singular = QStringLiteral("REAL"),
                                const QString &plural = QStringLiteral("REAIS"),
                                TipoTexto tipo = TipoTexto::Maiuscula);

    static inline const QString kNegativo = QStringLiteral("O valor deve ser sempre maior ou igual a 0,00");
    static inline const QString kGrandeDemais =
        QStringLiteral("O valor deve ser menor que 1.000.000.000.000,00 para ser escrito por extenso");

private:
    void atualizar();

    qv::Decimal m_valor;
    QString m_singular = QStringLiteral("REAL");
    QString m_plural = QStringLiteral("REAIS");
    TipoTexto m_tipo = TipoTexto::Maiuscula;
    std::function<void(const QString &)> m_label;
    QString m_texto;
};

} // namespace qv::calc
