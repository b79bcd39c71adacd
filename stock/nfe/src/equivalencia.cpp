#include "qv/stock/nfe/equivalencia.h"

#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/maiusculas.h"

namespace qv::stock::nfe {

QList<ProdutoEquivalente> pesquisarEquivalentes(qv::db::Connection &c, const QString &texto, TipoPesquisaEquivalente tipo,
                                                int limite)
{
    const QString t = qv::ui::maiusculas(texto.trimmed()).left(100);
    QString sql;
    switch (tipo) {
    case TipoPesquisaEquivalente::NomeProduto:
        sql = QStringLiteral("SELECT FIRST :N COD_PROD, NOME_PROD, CODFOR_PROD, NOME_FOR, ESTOQ_PROD, REF_PROD "
                             "FROM CONSPROD_NOME (:T)");
        break;
    case TipoPesquisaEquivalente::QualquerParte:
    case TipoPesquisaEquivalente::NomeFornecedor:
        if (t.size() < 3)
            return {};
        sql = QStringLiteral("SELECT FIRST :N P.COD_PROD, P.NOME_PROD, P.CODFOR_PROD, F.NOME_FOR, P.ESTOQ_PROD, P.REF_PROD "
                             "FROM PRODUTOS P JOIN FORNECEDOR F ON P.CODFOR_PROD = F.AUTCOD_FOR WHERE %1 ORDER BY P.NOME_PROD")
                  .arg(tipo == TipoPesquisaEquivalente::QualquerParte ? QStringLiteral("P.NOME_PROD CONTAINING :T")
                                                                      : QStringLiteral("F.NOME_FOR STARTING WITH :T"));
        break;
    }
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, sql);
    q.bind(QStringLiteral("N"), limite);
    q.bind(QStringLiteral("T"), t);
    QList<ProdutoEquivalente> res;
    while (q.next()) {
        ProdutoEquivalente p;
        p.codigo = q.value(0).toLongLong();
        p.nome = q.value(1).toString();
        p.fornecedor = q.isNull(2) ? 0 : q.value(2).toLongLong();
        p.nomeFornecedor = q.value(3).toString();
        p.estoque = q.value(4).toDouble();
        p.referencia = q.value(5).toString();
        res << p;
    }
    return res;
}

void aplicarEquivalencia(ItemEntrada &item, const ProdutoEquivalente &produto, OpcaoNome opcao)
{
    item.codProduto = produto.codigo;
    item.codFornecedor = produto.fornecedor;
    item.ambiguo = false;
    if (opcao == OpcaoNome::DescricaoDoCadastro)
        item.nf.descricao = produto.nome.left(kTamanhoNomeProduto);
}

} // namespace qv::stock::nfe
