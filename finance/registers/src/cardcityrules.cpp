#include "qv/finance/registers/cardcityrules.h"

#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/decimal.h"

namespace qv::finance::registers {

const QStringList &unidadesFederativas()
{
    static const QStringList ufs = [] {
        QStringList l = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                         "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
        l.sort();
        return l;
    }();
    return ufs;
}

const QStringList &usosCidade()
{
    static const QStringList usos = {QStringLiteral("CLIENTES"), QStringLiteral("FORNECEDORES"),
                                     QStringLiteral("CLIENTES/FORNECEDORES")};
    return usos;
}

std::optional<QString> verificarTaxasCartao(const QString &venc, const QString &parc, const QString &deb)
{
    for (const auto &[texto, falta] : {std::pair{venc, kInformeDescVenc}, std::pair{parc, kInformeDescParc},
                                       std::pair{deb, kInformeDescDeb}}) {
        const QString t = texto.trimmed();
        if (t.isEmpty())
            return falta;
        if (!qv::Decimal::parse(t))
            return kTaxaInvalida.arg(t);
    }
    return std::nullopt;
}

std::optional<QString> verificarCidade(const QString &uso, const QString &uf)
{
    if (uso.trimmed().isEmpty())
        return kInformeUsoCidade;
    if (uf.trimmed().isEmpty())
        return kInformeUfCidade;
    return std::nullopt;
}

bool cartaoTemVendas(qv::db::Transaction &tr, int codigo, const QString &nome)
{
    return !qv::db::selectValue(tr,
                                QStringLiteral("SELECT FIRST 1 1 FROM CTL_CARTAO WHERE COD_CART = :C "
                                               "OR (COD_CART IS NULL AND NOMECAR_CCART = :N)"),
                                {{QStringLiteral("C"), codigo}, {QStringLiteral("N"), nome}})
                .isNull();
}

} // namespace qv::finance::registers
