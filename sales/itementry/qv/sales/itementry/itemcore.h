#pragma once
// The item entry the point of sale and the counter sale share: the product look-up by code
// then barcode with the barcode-first counter, the price and commission choice, the stock,
// minimum-stock and composition rules, products sold by weight, grid products and the line
// written into the sale in edit. Each window keeps its own order of steps, its own fields
// and the messages only it shows; what both do alike is here, without a window.
//
//   BuscaProduto busca(dm.CONEX);
//   auto p = busca.buscar(QStringLiteral("7891000100103"));   // code first, then barcode
//   if (!p) qv::Messages::error(msg::kNaoExiste);
//   const PrecoEscolhido preco = escolherPreco(*p, atacado, cfg.CfgVdPesqAvAp, estado.PrecoAVistaAtivo);
//   LinhaVenda l = montarLinha(*p, qt, preco.valor, 0, comissoes(*p, atacado));
#include "qv/decimal.h"
#include "qv/sales/model/saledraft.h"

#include <QString>
#include <optional>
#include <vector>

class QWidget;
namespace qv::db { class Connection; }
namespace qv::stock::picker { struct LinhaDistribuida; }

namespace qv::sales::itementry {

// The PRODUTOS columns item entry reads.
struct ProdutoVenda
{
    int COD_PROD = 0;
    QString CODBARRA_PROD;
    QString USA_GRADE;
    QString UND_PROD;
    QString NOME_PROD;
    QString FOTO_PROD;
    qv::Decimal PROMOCAO, PV_PRAZO_PROD, PV_VISTA_PROD;
    qv::Decimal PROMOCAOAT, PV_PRAZOAT_PROD, PV_VISTAAT_PROD;
    qv::Decimal ESTOQ_PROD, ESTOQ_MIN_PROD;
    QString USAR_PROD;
    QString USA_COMPOSI_PROD;
    qv::Decimal COMISSAO_AV_PROD, COMISSAO_AP_PROD, COMISSAOAT_AV_PROD, COMISSAOAT_AP_PROD;

    bool inativo() const { return USAR_PROD.trimmed() == QLatin1String("N"); }
    bool porPeso() const { return UND_PROD.trimmed().compare(QLatin1String("KG"), Qt::CaseInsensitive) == 0; }
    bool usaGrade() const { return USA_GRADE.trimmed() == QLatin1String("S"); }
    bool composto() const { return USA_COMPOSI_PROD.trimmed() == QLatin1String("S"); }
};

enum class ChaveBusca { Codigo, CodigoBarra };

// The look-up of a typed or scanned code. The first search is by product code, or by
// barcode once four codes in a row were found only as barcodes; when it finds nothing the
// other key is tried. A hit of the first search sets the counter back to 0, a hit of the
// second raises it (at most 4). A text that is not a whole product code is simply not
// found by code. Every value is a parameter.
class BuscaProduto
{
public:
    explicit BuscaProduto(qv::db::Connection &conexao) : m_conexao(conexao) {}

    // Throws qv::db::DbError when the database cannot be read.
    std::optional<ProdutoVenda> buscar(const QString &codigo);

    int contador() const { return m_contador; }
    void zerarContador() { m_contador = 0; }
    // The key that found the last product.
    ChaveBusca ultimaChave() const { return m_ultimaChave; }

    static std::optional<ProdutoVenda> porCodigo(qv::db::Connection &c, const QString &codigo);
    static std::optional<ProdutoVenda> porCodigoBarra(qv::db::Connection &c, const QString &codigo);

private:
    qv::db::Connection &m_conexao;
    int m_contador = 0;
    ChaveBusca m_ultimaChave = ChaveBusca::Codigo;
};

// ---- price and commissions -------------------------------------------------------------

enum class TipoPreco { Promocao, Prazo, Vista };

struct PrecoEscolhido
{
    qv::Decimal valor;
    TipoPreco tipo = TipoPreco::Vista;
    bool promocao() const { return tipo == TipoPreco::Promocao; }   // shown in red
};

// Wholesale promotion, retail promotion, then the term price unless the cash price is
// asked for (cfgVdPesqAvAp "AV" or the cash-price mode 1), of the mode in force.
PrecoEscolhido escolherPreco(const ProdutoVenda &p, bool atacado, const QString &cfgVdPesqAvAp, int precoVistaAtivo);

struct Comissoes
{
    qv::Decimal avista, aprazo;
};
Comissoes comissoes(const ProdutoVenda &p, bool atacado);

// ---- stock rules ---------------------------------------------------------------------------

// The quantity cannot be sold: above the stock read, with selling without stock off.
bool excedeEstoque(qv::Decimal quantidade, qv::Decimal estoque, int cfgEstZero);
// The minimum warning: a minimum above 0 and stock − quantity not above it.
bool atingeMinimo(qv::Decimal estoque, qv::Decimal quantidade, qv::Decimal minimo);
// Sum of QT_VD over the sale's lines of the product.
qv::Decimal quantidadeNoPedido(const std::vector<LinhaVenda> &linhas, int codProd);

// The components of a composed product whose stock is below what `quantidade` takes, as
// the report both windows show (empty: every component has enough). Throws DbError.
QString relatorioComposicao(qv::db::Connection &c, int codProd, qv::Decimal quantidade);
// The composition check with its question and refusal.
enum class Composicao {
    Segue,      // every component has enough, or Yes with selling without stock on
    Desistiu,   // No to the question: the product stays on display
    Recusada,   // Yes, but selling without stock is off: the refusal was shown
};
Composicao conferirComposicao(qv::db::Connection &c, int codProd, qv::Decimal quantidade, int cfgEstZero,
                        QWidget *pai = nullptr);

// ---- products sold by weight ------------------------------------------------------------

// The amount of a weight (2 decimals, halves to even).
qv::Decimal valorDoPeso(qv::Decimal peso, qv::Decimal precoKg);
// The weight of an amount, 2 decimals with halves away from zero; nothing when the price per
// kilogram is 0 (the weight stays as typed).
std::optional<qv::Decimal> pesoDoValor(qv::Decimal valor, qv::Decimal precoKg);

// ---- the line -------------------------------------------------------------------------------

// One line of `quantidade`: for a weighed item (precoKg above 0) VLR_VD is the price per
// kilogram and TOTAL_VD the amount in the price field; otherwise VLR_VD is the price field
// and TOTAL_VD quantity × price (2 decimals, halves to even).
LinhaVenda montarLinha(const ProdutoVenda &p, qv::Decimal quantidade, qv::Decimal precoCampo, qv::Decimal precoKg,
                       const Comissoes &c);
// One line per grid row with a quantity: the name, a blank and the row's description; the
// row's quantity; VLR_VD the price per kilogram when above 0, else the price field; TOTAL_VD
// price field × row quantity (2 decimals, halves to even).
std::vector<LinhaVenda> linhasDaGrade(const ProdutoVenda &p, const std::vector<qv::stock::picker::LinhaDistribuida> &rows,
                                      qv::Decimal precoCampo, qv::Decimal precoKg, const Comissoes &c);

// ---- texts -----------------------------------------------------------------------------------

// A number as the messages write it: the shortest form, decimal comma ("4", "2,5").
QString numeroGeral(qv::Decimal v);
// A quantity or amount typed in a field ("2,5", "1.234,50"); blank or bad text is 0.
// A typed number as every amount field reads it (qv/valordigitado.h); blank or refused: 0.
qv::Decimal lerNumero(const QString &texto);

namespace msg {
inline const QString kTituloVendas = QStringLiteral("CONTROLE DE VENDAS");
inline const QString kTituloEstoque = QStringLiteral("QUORVEL-POSIÇÃO DO ESTOQUE");
inline const QString kNaoExiste = QStringLiteral("Não existe produto com esse código");
inline const QString kInativo = QStringLiteral(
    "Produto não ATIVO no Cadastro!\n\nPara usá-lo novamente, vá ao CADASTRO DE PRODUTO e ative-o.");
inline const QString kCupomFinalizado = QStringLiteral(
    "Você está tentando incluir um produto em um cupom de compra que já foi finalizado, isso não é permito. "
    "Saia da tela CAIXA RÁPIDO e inicie uma nova operação");
inline const QString kInformeQuantidade = QStringLiteral("Favor informe a quantidade!");
// a quantity the line cannot take (a barcode read into the field, letters, 20 digits)
inline QString quantidadeInvalida(const QString &motivo)
{
    return QStringLiteral("Quantidade inválida: %1.").arg(motivo);
}
inline const QString kAceitaSemEstoque = QStringLiteral(
    "Mas como seu Quorvel foi Configurado para Aceitar Vendas sem Estoque,portanto, pode continuar!");
inline const QString kComposicaoInicio = QStringLiteral(
    "Há divergência do saldo de estoque dos produtos disponíveis para compor o produto que está sendo vendido. "
    "Analise:\n\n");
inline const QString kComposicaoPergunta = QStringLiteral(
    "DESEJA CONTINUAR, MESMO SABENDO QUE O SALDO DESSES PRODUTOS QUE O COMPÔEM FICARÁ NEGATIVO?");
inline const QString kComposicaoRecusa = QStringLiteral(
    "Não será possível continuar com a Venda desse Produto. Pois o QUORVEL foi configurado para Não Permitir que "
    "o Estoque torne-se NEGATIVO!");
// "AVISO:" and the no-stock text; `nome` not empty puts the product's name in square brackets
// between them (the counter sale); `aceita` adds that the sale may go on.
QString semEstoque(const QString &nome, bool aceita);
QString nivelMinimo(qv::Decimal minimo);
QString jaIncluidos(qv::Decimal soma);
} // namespace msg

} // namespace qv::sales::itementry
