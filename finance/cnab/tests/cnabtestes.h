#pragma once
// What the CNAB 240 and CNAB 400 tests share: the payer of the expected files, the check of
// the rows read from a return, and the refusal of a file or a remittance.
#include "qv/finance/cnab/remittancelayout.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace cnabtest {

using namespace qv::finance::cnab;
using namespace qv::finance::boletos;

inline qv::Decimal dec(const char *v) { return *qv::Decimal::parse(QString::fromLatin1(v)); }

// The payer's address in the expected files.
inline void enderecoDoPagador(Pagador &p)
{
    p.logradouro = QStringLiteral("RUA DA CONCEIÇÃO, 45");
    p.complemento = QStringLiteral("AP 12");
    p.bairro = QStringLiteral("JARDIM PAULISTANO");
    p.cidade = QStringLiteral("SUMARÉ");
    p.uf = QStringLiteral("SP");
    p.cep = QStringLiteral("13170-000");
}

// One row a return should read into.
struct Linha
{
    const char *ocorrencia, *descricao, *nn;
    qint64 seq;
    const char *doc, *valor, *juros, *desc, *recebido;
    QDate venc, credito;
    const char *pagador;
};

inline void conferirLinhas(const std::vector<TituloRetorno> &rows, const std::vector<Linha> &tabela)
{
    ASSERT_EQ(rows.size(), tabela.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const Linha &e = tabela[i];
        const TituloRetorno &r = rows[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(r.ocorrencia, QLatin1String(e.ocorrencia));
        EXPECT_EQ(r.descricao, QString::fromUtf8(e.descricao));
        EXPECT_EQ(r.nossoNumero, QLatin1String(e.nn));
        EXPECT_EQ(r.sequencia, std::optional<qint64>(e.seq));
        EXPECT_EQ(r.documento, QLatin1String(e.doc));
        EXPECT_EQ(r.valor, dec(e.valor));
        EXPECT_EQ(r.jurosMulta, dec(e.juros));
        EXPECT_EQ(r.desconto, dec(e.desc));
        EXPECT_EQ(r.recebido, dec(e.recebido));
        EXPECT_EQ(r.vencimento, e.venc);
        EXPECT_EQ(r.dataCredito, e.credito);
        EXPECT_EQ(r.pagador, QString::fromUtf8(e.pagador));
    }
}

// `fazer` refused with a text that contains `trecho`.
inline void esperarRecusa(const std::function<void()> &fazer, const std::string &trecho)
{
    try {
        fazer();
        ADD_FAILURE() << "aceito: " << trecho;
    } catch (const BoletoError &e) {
        EXPECT_TRUE(e.mensagem().contains(QString::fromStdString(trecho))) << e.mensagem().toStdString();
    }
}

} // namespace cnabtest
