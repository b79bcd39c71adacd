#include "qv/stock/nfe/nfeentrada.h"

#include "qv/db/error.h"

#include "qv/db/connection.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"
#include "qv/stock/purchases/purchasecosting.h"
#include "qv/stock/purchases/purchasedraft.h"

#include <QHash>

namespace qv::stock::nfe {

using qv::stock::purchases::CampoCompra;
using qv::stock::purchases::ItemCompra;
using qv::stock::purchases::PurchaseDraft;
using qv::stock::purchases::ProdutoCompra;

namespace {
const QString kTitulo = QStringLiteral("Quorvel");
Decimal round2(Decimal v) { return v.roundedHalfAwayFromZero(2); }
} // namespace

EntradaNfe::EntradaNfe(qv::db::Connection &conexao) : m_con(conexao) {}

bool EntradaNfe::carregarArquivo(const QString &caminho) { return aplicar(lerArquivoNfe(caminho)); }

bool EntradaNfe::carregarXml(const QByteArray &xml) { return aplicar(lerNfe(xml)); }

bool EntradaNfe::aplicar(NfeLeitura leitura)
{
    if (!leitura.ok) {
        m_erro = leitura.erro;
        return false;
    }
    qint64 fornecedor = 0;
    QList<CasamentoItem> casamentos;
    m_falhaCasamento.clear();
    try {
        fornecedor = fornecedorPorCnpj(m_con, leitura.nota.emitente.cnpj);
        casamentos = casarItens(m_con, leitura.nota.itens, fornecedor);
    } catch (const qv::db::DbError &e) {
        // the items are still shown, none with a product yet
        m_falhaCasamento = kMsgFalhaCasamento + e.message();
        casamentos = QList<CasamentoItem>(leitura.nota.itens.size());
    }
    QList<ItemEntrada> itens;
    itens.reserve(leitura.nota.itens.size());
    for (qsizetype k = 0; k < leitura.nota.itens.size(); ++k) {
        ItemEntrada it;
        it.nf = leitura.nota.itens[k];
        it.codProduto = casamentos[k].codProduto;
        it.codFornecedor = casamentos[k].codFornecedor;
        it.ambiguo = casamentos[k].ambiguo;
        itens << it;
    }
    m_erro.clear();
    m_nota = std::move(leitura.nota);
    m_itens = std::move(itens);
    m_fornecedor = fornecedor;
    m_frete = m_nota.totais.percentualFrete();
    if (!m_dataEntrada.isValid())
        m_dataEntrada = QDate::currentDate();
    m_carregada = true;
    return true;
}

void EntradaNfe::casarNovamente()
{
    QList<NfeItem> pendentes;
    QList<int> indices;
    for (int k = 0; k < m_itens.size(); ++k)
        if (!m_itens[k].temProduto()) {
            pendentes << m_itens[k].nf;
            indices << k;
        }
    if (pendentes.isEmpty())
        return;
    const QList<CasamentoItem> c = casarItens(m_con, pendentes, m_fornecedor);
    for (int k = 0; k < indices.size(); ++k) {
        ItemEntrada &it = m_itens[indices[k]];
        it.codProduto = c[k].codProduto;
        it.codFornecedor = c[k].codFornecedor;
        it.ambiguo = c[k].ambiguo;
    }
}

int EntradaNfe::ultimoSemProduto() const
{
    for (int k = int(m_itens.size()) - 1; k >= 0; --k)
        if (!m_itens[k].temProduto())
            return k;
    return -1;
}

QVariantMap EntradaNfe::valoresNovoProduto(int indice, const QDate &hoje) const
{
    const ItemEntrada &it = m_itens.at(indice);
    QVariantMap v;
    v.insert(QStringLiteral("NOME_PROD"), qv::ui::maiusculas(it.nf.descricao));
    if (m_fornecedor > 0)
        v.insert(QStringLiteral("CODFOR_PROD"), m_fornecedor);
    if (!it.nf.codigoBarras.isEmpty())
        v.insert(QStringLiteral("CODBARRA_PROD"), it.nf.codigoBarras);
    v.insert(QStringLiteral("DATAC_PROD"), hoje);
    v.insert(QStringLiteral("IPI_PROD"), it.nf.ipiAliquota.toDouble());
    v.insert(QStringLiteral("CUST_PROD"), it.nf.custoUnitario().toDouble());
    v.insert(QStringLiteral("NCM_PROD"), it.nf.ncm);
    v.insert(QStringLiteral("MVA_PROD"), it.nf.mvaSt.toDouble());
    const Decimal frete = m_nota.totais.valorFrete.sign() > 0 ? round2(m_nota.totais.percentualFrete()) : Decimal();
    v.insert(QStringLiteral("FRETE_PROD"), frete.toDouble());
    if (!it.nf.cProd.isEmpty() && it.nf.cProd.size() <= 25)
        v.insert(QStringLiteral("COD_PROD_EXT"), it.nf.cProd);
    return v;
}

bool EntradaNfe::entregar(PurchaseDraft &draft, QWidget *parent, const DistribuicaoGrade &grade)
{
    if (m_itens.isEmpty()) {
        qv::Messages::warning(QStringLiteral("Nenhuma Nota Fiscal carregada: selecione o XML do fornecedor."), parent, kTitulo);
        return false;
    }
    if (ultimoSemProduto() >= 0) {
        qv::Messages::error(kMsgItensVermelhos, parent, kTitulo);
        return false;
    }
    // every check before the purchase is touched: nothing is handed over by halves
    const Decimal f = m_frete;
    QHash<qint64, int> vistos;
    struct Linha
    {
        ProdutoCompra produto;
        ItemCompra item;
        std::vector<qv::stock::purchases::QuantidadeGrade> grade;
    };
    std::vector<Linha> linhas;
    linhas.reserve(std::size_t(m_itens.size()));
    for (const ItemEntrada &it : m_itens) {
        if (it.nf.quantidade.sign() <= 0) {
            qv::Messages::warning(QStringLiteral("O item %1 (%2) está sem quantidade: altere a quantidade antes de iniciar a entrada.")
                                      .arg(it.nf.numero).arg(it.nf.descricao), parent, kTitulo);
            return false;
        }
        if (vistos.contains(it.codProduto)) {
            qv::Messages::warning(
                QStringLiteral("Os itens %1 e %2 da nota são o mesmo produto (código %3): a compra aceita cada produto uma só vez. "
                               "Exclua ou altere um deles antes de iniciar a entrada.")
                    .arg(vistos.value(it.codProduto)).arg(it.nf.numero).arg(it.codProduto), parent, kTitulo);
            return false;
        }
        vistos.insert(it.codProduto, it.nf.numero);
        auto p = draft.buscarProduto(QString::number(it.codProduto));
        if (!p || p->COD_PROD != it.codProduto) {
            qv::Messages::warning(QStringLiteral("O produto de código %1 (item %2) não existe mais no cadastro.")
                                      .arg(it.codProduto).arg(it.nf.numero), parent, kTitulo);
            return false;
        }
        p->NOME_PROD = it.nf.descricao;
        // the unit cost is what the invoice charges for the item, net of its discount
        const Decimal c = it.nf.custoUnitario();
        const Decimal i = it.nf.ipiAliquota;
        ItemCompra ic;
        ic.quantidade = it.nf.quantidade;
        ic.custoUnitario = c;
        ic.ipi = i;
        ic.custoFinal = c + qv::stock::purchases::PurchaseCosting::valorIpi(i, c) + round2(c * f / Decimal(100));
        ic.frete = round2(f);
        ic.outros = Decimal();
        ic.vencimento = it.vencimento;
        ic.lote = it.lote;
        std::vector<qv::stock::purchases::QuantidadeGrade> g;
        if (p->usaGrade && grade) {
            // the invoice brings the product as one quantity: the operator spreads it by size and colour
            auto distribuida = grade(*p, it.nf.quantidade.toString().replace(QLatin1Char('.'), QLatin1Char(',')));
            if (!distribuida) {
                qv::Messages::warning(QStringLiteral("A quantidade do item %1 (%2) não foi distribuída na grade do produto: "
                                                     "a entrada não foi iniciada.")
                                          .arg(it.nf.numero).arg(it.nf.descricao), parent, kTitulo);
                return false;
            }
            g = std::move(*distribuida);
        }
        linhas.push_back({*p, ic, std::move(g)});
    }

    draft.limpar();
    draft.novo();
    draft.garantirChave();
    auto &cab = draft.cabecalho();
    cab.DATAC_COM = m_dataEntrada.isValid() ? m_dataEntrada : QDate::currentDate();
    cab.N_NF_COM = m_nota.numero.toLongLong();
    cab.FORMPG_COM = QStringLiteral("A PRAZO");
    cab.CODFOR_COM = m_fornecedor;
    const auto nome = m_fornecedor > 0 ? draft.nomeFornecedor(m_fornecedor) : std::nullopt;
    cab.NOMFOR_COM = nome ? *nome : m_nota.emitente.nome;
    cab.FRETE_VLR = m_nota.totais.valorFrete;
    cab.FRETE_IND = f;
    if (f.sign() > 0)
        cab.FRETE_TIPO = QStringLiteral("FOB");
    cab.MEIO_PAGTO_COM.clear();
    for (const Linha &l : linhas)
        if (draft.adicionar(l.produto, l.item, l.grade, parent) != CampoCompra::Nenhum) {
            draft.limpar();
            return false;
        }
    return true;
}

} // namespace qv::stock::nfe
