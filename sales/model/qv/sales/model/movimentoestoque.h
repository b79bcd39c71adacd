#pragma once
// The stock a sale (or a booking) takes out, written in the one order every writer of
// several rows keeps: products by key, then grid rows by key. The quantities of the lines
// and of the kits' parts are summed per row first, so two tills writing the same products
// in any line order never wait on each other in a cycle.
#include "qv/decimal.h"
#include "qv/sales/model/saledraft.h"

#include <QString>
#include <functional>
#include <map>

namespace qv::db {
class Transaction;
}

namespace qv::sales {

class MovimentoEstoque
{
public:
    // Runs one step; a failure of the step is reported under `falha` by the caller's rule
    // (conflicts must go through, so the whole transaction is retried).
    using Guarda = std::function<void(const QString &falha, const std::function<void()> &passo)>;

    MovimentoEstoque(qv::db::Transaction &tr, Guarda guarda) : m_tr(tr), m_guarda(std::move(guarda)) {}

    // A line leaving the stock: its product, its grid row, the parts of a kit (read now).
    void saida(const LinhaVenda &l, const QString &falhaEstoque, const QString &falhaGrade, const QString &falhaKit);
    // Writes every row, products first, each by key; `sinal` -1 takes out, +1 puts back.
    void gravar(int sinal = -1);

private:
    struct Linha
    {
        qv::Decimal quantidade;
        QString falha;
    };
    template<class K>
    static void somar(std::map<K, Linha> &mapa, K chave, qv::Decimal q, const QString &falha)
    {
        auto [it, novo] = mapa.try_emplace(chave, Linha{q, falha});
        if (!novo)
            it->second.quantidade += q;
    }

    qv::db::Transaction &m_tr;
    Guarda m_guarda;
    std::map<int, Linha> m_produtos;
    std::map<qint64, Linha> m_grades;
};

} // namespace qv::sales
