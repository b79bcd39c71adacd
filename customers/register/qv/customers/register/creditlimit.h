#pragma once
// Credit limit and available credit of a customer (LIMITECRED_CLI, SALDO_CRED).
//
// The available credit is the part of the limit not yet used. When the operator changes
// the limit, the used part stays as it was, so the available credit moves by the same
// amount as the limit: limit 1000 with 300 available (700 used) raised to 1500 gives 800,
// lowered to 500 gives -200, and limit 1000 with 800 available lowered to 700 gives 500.
#include "qv/decimal.h"

#include <QString>
#include <optional>

namespace qv::customers {

inline const QString kDisponivelAcimaDoLimite =
    QStringLiteral("O valor do Crédito disponível não pode ser superior ao LIMITE DE CRÉDITO");

class CreditLimit
{
public:
    // Entering the limit field: the limit shown then.
    void entrouNoLimite(qv::Decimal limiteMostrado) { m_antigo = limiteMostrado; }
    qv::Decimal limiteAntigo() const { return m_antigo; }

    // Leaving the limit field with `novoLimite` typed and `disponivel` shown: the new
    // available credit, or nothing when the limit did not change (nothing is recomputed).
    std::optional<qv::Decimal> saiuDoLimite(qv::Decimal novoLimite, qv::Decimal disponivel) const
    {
        return disponivelAposLimite(m_antigo, novoLimite, disponivel);
    }

    static std::optional<qv::Decimal> disponivelAposLimite(qv::Decimal antigo, qv::Decimal novo,
                                                           qv::Decimal disponivel)
    {
        if (novo == antigo)
            return std::nullopt;
        return disponivel + (novo - antigo);
    }

    // Leaving the available-credit field: the refusal text when it is above the limit.
    static std::optional<QString> recusaDisponivel(qv::Decimal disponivel, qv::Decimal limite)
    {
        if (disponivel > limite)
            return kDisponivelAcimaDoLimite;
        return std::nullopt;
    }

private:
    qv::Decimal m_antigo;
};

} // namespace qv::customers
