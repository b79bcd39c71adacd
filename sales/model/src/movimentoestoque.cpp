#include "qv/sales/model/movimentoestoque.h"

#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"

#include <optional>

namespace qv::sales {

void MovimentoEstoque::saida(const LinhaVenda &l, const QString &falhaEstoque, const QString &falhaGrade,
                             const QString &falhaKit)
{
    somar(m_produtos, int(l.CODPROD_VD), l.QT_VD, falhaEstoque);
    if (l.GRADE_VD != 0)
        somar(m_grades, qint64(l.GRADE_VD), l.QT_VD, falhaGrade);
    if (l.USA_COMPOS.trimmed().isEmpty())
        return;
    m_guarda(falhaKit, [&] {
        qv::db::Query partes(m_tr, QStringLiteral("SELECT COD_PROD_INC, QT_COMP FROM CONSCOMPOSI(:CODIGOPRODUTO)"));
        partes.bind(QStringLiteral("CODIGOPRODUTO"), l.CODPROD_VD);
        while (partes.next())
            somar(m_produtos, partes.value(QStringLiteral("COD_PROD_INC")).toInt(),
                  l.QT_VD * qv::db::toDecimal(partes.value(QStringLiteral("QT_COMP"))), falhaKit);
    });
}

void MovimentoEstoque::gravar(int sinal)
{
    const qv::Decimal s(sinal < 0 ? -1 : 1);
    // each statement prepared once for all its rows
    auto escrever = [&](const auto &mapa, const QString &sql, const QString &chave) {
        std::optional<qv::db::Query> q;
        for (const auto &[k, linha] : mapa) {
            m_guarda(linha.falha, [&] {
                if (!q)
                    q.emplace(m_tr, sql);
                q->bind(QStringLiteral("Q"), qv::db::toVariant(s * linha.quantidade));
                q->bind(chave, QVariant::fromValue(k));
                q->execute();
            });
        }
    };
    escrever(m_produtos, QStringLiteral("UPDATE PRODUTOS SET ESTOQ_PROD = COALESCE(ESTOQ_PROD, 0) + :Q WHERE COD_PROD = :C"),
             QStringLiteral("C"));
    escrever(m_grades, QStringLiteral("UPDATE GRADE SET QT_GD = COALESCE(QT_GD, 0) + :Q WHERE AUTOCOD_GD = :G"),
             QStringLiteral("G"));
}

} // namespace qv::sales
