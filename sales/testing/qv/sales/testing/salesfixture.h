#pragma once
// A small shop for the sales tests, written with plain SQL on a test database.
//
//   qv::schema::TestDatabase db;
//   qv::sales::testing::LojaTeste loja(db.connection());
//   auto l = loja.linha(LojaTeste::kProdSimples, 2);      // 2 x 10,00
//   EXPECT_EQ(loja.estoque(LojaTeste::kProdSimples), qv::Decimal(98));
#include "qv/sales/model/saledraft.h"

#include <QHash>
#include <QString>
#include <QVariantMap>

namespace qv::db { class Connection; }

namespace qv::sales::testing {

class LojaTeste
{
public:
    // customers
    static constexpr int kCliLimite = 1;      // limit and credit 1.000,00, revolving due day 10
    static constexpr int kCliSemLimite = 2;   // no limit (LIMITECRED_CLI 0), due day 31
    static constexpr int kCliPouco = 3;       // limit 500,00, credit 50,00, due day 31
    // sellers
    static constexpr int kVendedor = 1;       // 5 % cash, 3 % term
    static constexpr int kVendedor2 = 2;      // 2 % cash, 1 % term
    // cards
    static constexpr int kCartaoVisa = 1;     // "VISA"
    static constexpr int kCartaoMaster = 2;   // "MASTER"
    // products (stock 100 each)
    static constexpr int kProdSimples = 1;    // 10,00; 10 % cash commission of its own
    static constexpr int kProdGrade = 2;      // 20,00; grid rows kGradeP and kGradeM with 10 each
    static constexpr int kGradeP = 1;
    static constexpr int kGradeM = 2;
    static constexpr int kProdComposto = 3;   // 50,00; made of 2 x kParteA and 3 x kParteB
    static constexpr int kParteA = 4;
    static constexpr int kParteB = 5;
    static constexpr int kProdBarato = 6;     // 0,33 (discount shares)

    explicit LojaTeste(qv::db::Connection &c);
    // The shop another process already wrote in the same file (benchmarks with several
    // processes): reads only.
    enum class JaCriada { Sim };
    LojaTeste(qv::db::Connection &c, JaCriada) : m_c(c) {}

    // A sale line of `qt` units of a product at its cash price (grid row optional).
    LinhaVenda linha(int codProd, qv::Decimal qt, int grade = 0) const;
    // Card names -> codes, as TForm1.Cartoes gives them.
    QHash<QString, int> cartoes() const;

    qv::Decimal estoque(int codProd) const;
    qv::Decimal estoqueGrade(int autocodGd) const;
    qv::Decimal saldoCredito(int codCli) const;
    int contar(const QString &tabela) const;            // rows of a table (plain identifier)
    QList<QVariantMap> linhas(const QString &sql, const QVariantMap &params = {}) const;

    qv::db::Connection &conexao() const { return m_c; }

private:
    qv::db::Connection &m_c;
};

} // namespace qv::sales::testing
