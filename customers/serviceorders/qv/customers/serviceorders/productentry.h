#pragma once
// The product entry of the service order: the look-up by code or barcode (the barcode-first
// counter BuscasPorBarra of the item entry the sales windows share), the price, the stock
// warning, the checks of "INCLUIR" in their order and the lines one inclusion adds.
//
//   ProductEntry e(dm.CONEX);
//   ConsultaProduto c = e.consultar(E_CODPROD->text(), E_QUANT->text(), cfg.CfgVdPesqAvAp, cfg.CfgEstZero);
//   if (auto r = e.conferirInclusao(quant, codigo, ordem.paga(), cfg.CfgEstZero)) show(r->texto);
//   ... composition question, grid dialog ...
//   if (auto t = e.conferirSoma(ordem, quant, saldoMostrado, cfg.CfgEstZero)) show(*t);
//   for (auto &l : e.linhas(quant, preco, grade)) ordem.produtos.push_back(l);
#include "qv/customers/serviceorders/serviceorderdraft.h"
#include "qv/sales/itementry/itemcore.h"
#include "qv/stock/picker/griddistribution.h"

#include <optional>

namespace qv::db { class Connection; }

namespace qv::customers::serviceorders {

inline const QString kTituloVendas = QStringLiteral("CONTROLE DE VENDAS");
inline const QString kMsgInformeQuantidade = QStringLiteral("Favor informe a quantidade!");
inline const QString kMsgInformeProduto = QStringLiteral("Favor informe o produto..!");
inline const QString kMsgOrdemPaga = QStringLiteral("Esta Ordem de Serviço já foi Paga. Não será possível incluir algo!");

struct ConsultaProduto
{
    enum class Resultado { Vazio, NaoExiste, Inativo, Encontrado };
    Resultado resultado = Resultado::Vazio;
    qv::sales::itementry::ProdutoVenda produto;
    qv::Decimal preco;
    bool promocao = false;          // the price is shown red
    QString avisoSemEstoque;        // warning titled "CONTROLE DE VENDAS"; empty with stock
    bool incluirJa = false;         // a barcode (over 12 characters) with no quantity: one unit at once
};

enum class CampoEntrada { Quantidade, Codigo, Botao };
struct RecusaEntrada
{
    QString texto;
    CampoEntrada campo = CampoEntrada::Codigo;
};

class ProductEntry
{
public:
    explicit ProductEntry(qv::db::Connection &con) : m_con(con), m_busca(con) {}

    // E_CODPRODExit. Throws qv::db::DbError when the database cannot be read.
    ConsultaProduto consultar(const QString &codigo, const QString &quantidade, const QString &cfgVdPesqAvAp,
                              int cfgEstZero);

    const std::optional<qv::sales::itementry::ProdutoVenda> &produto() const { return m_produto; }
    qv::Decimal estoqueProduto() const { return m_estoque; }     // EstoqueProduto
    qv::Decimal estoqueMinimo() const { return m_minimo; }       // EstoqueMinimo
    int buscasPorBarra() const { return m_busca.contador(); }
    void esquecer();                // the fields cleared: EstoqueProduto back to 0

    // Steps 1 and 2 of "INCLUIR": quantity, code, paid order, stock of the product.
    std::optional<RecusaEntrada> conferirInclusao(const QString &quantidade, const QString &codigo, bool paga,
                                                  int cfgEstZero) const;
    // Step 7: the lines of the same product already in the order plus `quantidade` against
    // the stock shown (ED_SALDO).
    static std::optional<QString> conferirSoma(const ServiceOrderDraft &o, int codprod, qv::Decimal quantidade,
                                               qv::Decimal saldoMostrado, int cfgEstZero);
    // The lines of one inclusion of the product looked up: one, or one per grid row with a
    // quantity. Keys are left 0 (given at the save).
    std::vector<LinhaProdutoOrdem> linhas(qv::Decimal quantidade, qv::Decimal preco,
                                          const std::vector<qv::stock::picker::LinhaDistribuida> &grade) const;

private:
    qv::db::Connection &m_con;
    qv::sales::itementry::BuscaProduto m_busca;
    std::optional<qv::sales::itementry::ProdutoVenda> m_produto;
    qv::Decimal m_estoque, m_minimo;
};

QString msgSoExiste(qv::Decimal estoque);
QString msgJaInclusos(qv::Decimal soma);

} // namespace qv::customers::serviceorders
