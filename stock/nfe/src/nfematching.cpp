#include "qv/stock/nfe/nfematching.h"

#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/validation/cpfcnpj.h"

namespace qv::stock::nfe {

namespace {

// widths of the columns compared (PRODUTOS)
constexpr int kLarguraCodBarra = 20;
constexpr int kLarguraCodExterno = 25;
constexpr int kLarguraNome = 70;

// Looks for rows of one level: returns how many (0, 1 or 2 meaning "several").
int procurar(qv::db::Query &q, const QVariantMap &param, CasamentoItem &res)
{
    q.bindAll(param);
    q.execute();
    int n = 0;
    while (q.next()) {
        if (++n == 1) {
            res.codProduto = q.value(0).toLongLong();
            res.codFornecedor = q.isNull(1) ? 0 : q.value(1).toLongLong();
        }
    }
    return n;
}

} // namespace

qint64 fornecedorPorCnpj(qv::db::Transaction &tr, const QString &cnpj)
{
    const QString numero = qv::SemPontuacaoCPFCNPJ(cnpj);
    if (numero.isEmpty())
        return 0;
    QList<qint64> achados;
    // the register keeps the number without punctuation (found by the index) ...
    if (numero.size() <= 15) {
        qv::db::Query q(tr, QStringLiteral("SELECT FIRST 2 AUTCOD_FOR FROM FORNECEDOR WHERE CNPJ_FOR = :CNPJ"));
        q.bind(QStringLiteral("CNPJ"), numero);
        while (q.next())
            achados << q.value(0).toLongLong();
    }
    // ... older records may still hold it punctuated
    if (achados.isEmpty()) {
        qv::db::Query q(tr, QStringLiteral(
            "SELECT AUTCOD_FOR, CNPJ_FOR FROM FORNECEDOR WHERE CNPJ_FOR CONTAINING '.' OR CNPJ_FOR CONTAINING '/' "
            "OR CNPJ_FOR CONTAINING '-' OR CNPJ_FOR CONTAINING ' '"));
        while (q.next())
            if (qv::SemPontuacaoCPFCNPJ(q.value(1).toString()) == numero)
                achados << q.value(0).toLongLong();
    }
    return achados.size() == 1 ? achados.front() : 0;
}

qint64 fornecedorPorCnpj(qv::db::Connection &c, const QString &cnpj)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return fornecedorPorCnpj(tr, cnpj);
}

QList<CasamentoItem> casarItens(qv::db::Transaction &tr, const QList<NfeItem> &itens, qint64 fornecedorNota)
{
    qv::db::Query porBarra(tr, QStringLiteral(
        "SELECT FIRST 2 COD_PROD, CODFOR_PROD FROM PRODUTOS WHERE CODBARRA_PROD = :V"));
    qv::db::Query porCodigo(tr, QStringLiteral(
        "SELECT FIRST 2 COD_PROD, CODFOR_PROD FROM PRODUTOS WHERE COD_PROD_EXT = :V AND CODFOR_PROD + 0 = :F"));
    qv::db::Query porNome(tr, QStringLiteral(
        "SELECT FIRST 2 COD_PROD, CODFOR_PROD FROM PRODUTOS WHERE NOME_PROD = :V"));

    QList<CasamentoItem> res;
    res.reserve(itens.size());
    for (const NfeItem &it : itens) {
        CasamentoItem c;
        struct Nivel
        {
            NivelCasamento nivel;
            qv::db::Query *q;
            QString valor;
            int largura;
            bool usar;
        };
        const Nivel niveis[] = {
            {NivelCasamento::CodigoBarras, &porBarra, it.codigoBarras.trimmed(), kLarguraCodBarra, true},
            {NivelCasamento::CodigoFornecedor, &porCodigo, it.cProd.trimmed(), kLarguraCodExterno, fornecedorNota > 0},
            {NivelCasamento::Nome, &porNome, it.descricao.trimmed(), kLarguraNome, true},
        };
        for (const Nivel &n : niveis) {
            if (!n.usar || n.valor.isEmpty() || n.valor.size() > n.largura)
                continue;
            QVariantMap p{{QStringLiteral("V"), n.valor}};
            if (n.nivel == NivelCasamento::CodigoFornecedor)
                p.insert(QStringLiteral("F"), fornecedorNota);
            CasamentoItem achado;
            const int qtd = procurar(*n.q, p, achado);
            if (qtd == 0)
                continue;
            if (qtd == 1) {
                c = achado;
                c.nivel = n.nivel;
            } else {
                c.ambiguo = true;
                c.nivel = n.nivel;
            }
            break;
        }
        res << c;
    }
    return res;
}

QList<CasamentoItem> casarItens(qv::db::Connection &c, const QList<NfeItem> &itens, qint64 fornecedorNota)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return casarItens(tr, itens, fornecedorNota);
}

} // namespace qv::stock::nfe
