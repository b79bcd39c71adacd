#include "qv/sales/testing/salesfixture.h"

#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"

#include <stdexcept>

namespace qv::sales::testing {

LojaTeste::LojaTeste(qv::db::Connection &c) : m_c(c)
{
    qv::db::runInTransaction(m_c, [](qv::db::Transaction &tr) {
        auto ex = [&](const char *sql) { qv::db::execute(tr, QString::fromUtf8(sql)); };
        ex("INSERT INTO CLIENTES (COD_CLI, NOME_CLI, LIMITECRED_CLI, SALDO_CRED, VENC_ROT_CLI, ATIVO_CLI, CPFCNPJ_CLI, "
           "RG_INSC_CLI, FONE1_CLI) VALUES (1, 'MARIA APARECIDA', 1000, 1000, '10', 'S', '12345678909', '123', '1133334444')");
        ex("INSERT INTO CLIENTES (COD_CLI, NOME_CLI, LIMITECRED_CLI, SALDO_CRED, VENC_ROT_CLI, ATIVO_CLI) "
           "VALUES (2, 'JOÃO DA CONCEIÇÃO', 0, 0, '31', 'S')");
        ex("INSERT INTO CLIENTES (COD_CLI, NOME_CLI, LIMITECRED_CLI, SALDO_CRED, VENC_ROT_CLI, ATIVO_CLI) "
           "VALUES (3, 'ANA PAULA DE SOUZA E SILVA', 500, 50, '31', 'S')");
        ex("INSERT INTO FUNCIONARIO (AUTCOD_VDD, NOME_VDD, COMIS_AV_VDD, COMIS_AP_VDD, COMISAT_AV_VDD, COMISAT_AP_VDD, "
           "LIMIT_DESC_VDD) VALUES (1, 'CARLOS VENDEDOR', 5, 3, 4, 2, 10)");
        ex("INSERT INTO FUNCIONARIO (AUTCOD_VDD, NOME_VDD, COMIS_AV_VDD, COMIS_AP_VDD, COMISAT_AV_VDD, COMISAT_AP_VDD, "
           "LIMIT_DESC_VDD) VALUES (2, 'BEATRIZ VENDEDORA', 2, 1, 2, 1, 0)");
        ex("INSERT INTO CARTOES (AUTCOD_CART, NOME_CART, DESC_NO_VENC, DESC_NO_PARC, DESC_NO_DEB) VALUES (1, 'VISA', 3, 4, 2)");
        ex("INSERT INTO CARTOES (AUTCOD_CART, NOME_CART, DESC_NO_VENC, DESC_NO_PARC, DESC_NO_DEB) VALUES (2, 'MASTER', 3, 4, 2)");
        ex("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_VISTA_PROD, PV_PRAZO_PROD, ESTOQ_PROD, COMISSAO_AV_PROD, "
           "COMISSAO_AP_PROD, CODBARRA_PROD, USAR_PROD) VALUES (1, 'CANETA AZUL', 'UN', 10, 11, 100, 10, 0, '7890000000011', 'S')");
        ex("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_VISTA_PROD, PV_PRAZO_PROD, ESTOQ_PROD, USA_GRADE, USAR_PROD) "
           "VALUES (2, 'CAMISETA ALGODÃO', 'UN', 20, 22, 100, 'S', 'S')");
        ex("INSERT INTO GRADE (AUTOCOD_GD, CODPROD_GD, DESCRICAO_GD, QT_GD) VALUES (1, 2, 'P', 10)");
        ex("INSERT INTO GRADE (AUTOCOD_GD, CODPROD_GD, DESCRICAO_GD, QT_GD) VALUES (2, 2, 'M', 10)");
        ex("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_VISTA_PROD, PV_PRAZO_PROD, ESTOQ_PROD, USA_COMPOSI_PROD, "
           "USAR_PROD) VALUES (3, 'KIT ESCOLAR', 'KIT', 50, 55, 100, 'S', 'S')");
        ex("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_VISTA_PROD, PV_PRAZO_PROD, ESTOQ_PROD, USAR_PROD) "
           "VALUES (4, 'CADERNO', 'UN', 15, 16, 100, 'S')");
        ex("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_VISTA_PROD, PV_PRAZO_PROD, ESTOQ_PROD, USAR_PROD) "
           "VALUES (5, 'LÁPIS', 'UN', 2, 2, 100, 'S')");
        ex("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_VISTA_PROD, PV_PRAZO_PROD, ESTOQ_PROD, USAR_PROD) "
           "VALUES (6, 'BALA DE MENTA', 'UN', 0.33, 0.33, 100, 'S')");
        ex("INSERT INTO COMPOSI (AUTCOD_COMP, CODPROD_COMP, COD_PROD_INC, QT_COMP) VALUES (1, 3, 4, 2)");
        ex("INSERT INTO COMPOSI (AUTCOD_COMP, CODPROD_COMP, COD_PROD_INC, QT_COMP) VALUES (2, 3, 5, 3)");
    });
}

LinhaVenda LojaTeste::linha(int codProd, qv::Decimal qt, int grade) const
{
    const auto rows = linhas(QStringLiteral(
        "SELECT NOME_PROD, UND_PROD, PV_VISTA_PROD, COMISSAO_AV_PROD, COMISSAO_AP_PROD, COMISSAOAT_AV_PROD, "
        "COMISSAOAT_AP_PROD, CODBARRA_PROD, USA_COMPOSI_PROD FROM PRODUTOS WHERE COD_PROD = :C"),
        {{QStringLiteral("C"), codProd}});
    if (rows.isEmpty())
        throw std::invalid_argument("produto inexistente");
    const QVariantMap &p = rows.first();
    LinhaVenda l;
    l.CODPROD_VD = codProd;
    l.NOMEPROD_VD = p.value(QStringLiteral("NOME_PROD")).toString();
    l.UND_PROD = p.value(QStringLiteral("UND_PROD")).toString();
    l.QT_VD = qt;
    l.VLR_VD = qv::Decimal::fromDouble(p.value(QStringLiteral("PV_VISTA_PROD")).toDouble(), 2);
    l.TOTAL_VD = (l.VLR_VD * qt).roundedHalfEven(2);
    l.COMISSAO_AV_PROD = qv::db::toDecimal(p.value(QStringLiteral("COMISSAO_AV_PROD")));
    l.COMISSAO_AP_PROD = qv::db::toDecimal(p.value(QStringLiteral("COMISSAO_AP_PROD")));
    l.COMISSAOAT_AV_PROD = qv::db::toDecimal(p.value(QStringLiteral("COMISSAOAT_AV_PROD")));
    l.COMISSAOAT_AP_PROD = qv::db::toDecimal(p.value(QStringLiteral("COMISSAOAT_AP_PROD")));
    l.CODBARRA_VD = p.value(QStringLiteral("CODBARRA_PROD")).toString();
    l.USA_COMPOS = p.value(QStringLiteral("USA_COMPOSI_PROD")).toString().trimmed();
    if (grade) {
        l.GRADE_VD = grade;
        l.DESCR_GRADE = linhas(QStringLiteral("SELECT DESCRICAO_GD FROM GRADE WHERE AUTOCOD_GD = :G"), {{QStringLiteral("G"), grade}})
                            .value(0).value(QStringLiteral("DESCRICAO_GD")).toString();
        l.NOMEPROD_VD += QLatin1Char(' ') + l.DESCR_GRADE;
    }
    return l;
}

QHash<QString, int> LojaTeste::cartoes() const
{
    QHash<QString, int> h;
    for (const QVariantMap &r : linhas(QStringLiteral("SELECT AUTCOD_CART, NOME_CART FROM CARTOES")))
        h.insert(r.value(QStringLiteral("NOME_CART")).toString(), r.value(QStringLiteral("AUTCOD_CART")).toInt());
    return h;
}

qv::Decimal LojaTeste::estoque(int codProd) const
{
    return qv::db::toDecimal(linhas(QStringLiteral("SELECT ESTOQ_PROD FROM PRODUTOS WHERE COD_PROD = :C"),
                                    {{QStringLiteral("C"), codProd}}).value(0).value(QStringLiteral("ESTOQ_PROD")));
}

qv::Decimal LojaTeste::estoqueGrade(int autocodGd) const
{
    return qv::db::toDecimal(linhas(QStringLiteral("SELECT QT_GD FROM GRADE WHERE AUTOCOD_GD = :G"),
                                    {{QStringLiteral("G"), autocodGd}}).value(0).value(QStringLiteral("QT_GD")));
}

qv::Decimal LojaTeste::saldoCredito(int codCli) const
{
    return qv::Decimal::fromDouble(linhas(QStringLiteral("SELECT SALDO_CRED FROM CLIENTES WHERE COD_CLI = :C"),
                                          {{QStringLiteral("C"), codCli}}).value(0).value(QStringLiteral("SALDO_CRED")).toDouble(), 2);
}

int LojaTeste::contar(const QString &tabela) const
{
    if (!qv::db::isPlainIdentifier(tabela))
        throw std::invalid_argument("tabela inválida");
    return linhas(QStringLiteral("SELECT COUNT(*) AS N FROM ") + tabela).value(0).value(QStringLiteral("N")).toInt();
}

QList<QVariantMap> LojaTeste::linhas(const QString &sql, const QVariantMap &params) const
{
    qv::db::Transaction tr(m_c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectRows(tr, sql, params);
}

} // namespace qv::sales::testing
