#pragma once
// Item entry of the counter sale: the look-up when the code field is left, the stock
// question when the quantity is left, products sold by weight, and INCLUIR, which adds one
// line (or one per grid row) to the sale in edit. The rules both selling windows share
// (look-up by code then barcode, price, commissions, stock, composition, weight, the line)
// are the item-entry core's; this class keeps the counter sale's order of steps, its
// fields and its own messages. No widget inside: the window copies its fields into
// CamposItem, calls, and shows them back; the quote conversion and the tests do the same.
//
//   CounterItemEntry entrada(dm, estado, rascunho);
//   CamposItem c; c.E_CODPROD = "7891000100103";
//   entrada.sairDoCodigo(c);          // found: name, stock, unit, price; 13+ characters: added
//   c.E_QUANT = "2"; entrada.incluir(c);
#include "qv/decimal.h"
#include "qv/sales/itementry/itemcore.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace qv::datamodule { class TDM; }
namespace qv::mainwindow { struct EstadoForm1; }
namespace qv::stock::picker { struct LinhaDistribuida; }

namespace qv::sales { class SaleDraft; }

namespace qv::sales::counter {

QString mensagemSoExiste(qv::Decimal estoque);
inline const QString kMsgIncluirNaTroca = QStringLiteral(
    "Você está em um processo de TROCA DE PRODUTO. Portanto, para incluir NOVOS PRODUTOS deverá clicar no botão "
    "CONCLUIR TROCA para depois iniciar as Inclusões dos Novos Produtos que substiuem os Trocados!");
inline const QString kTituloAvisoEstoque = QStringLiteral("AVISO DE ESTOQUE!");
inline const QString kMsgAcimaDoEstoque = QStringLiteral(
    "A quantidade informada é Superior ao Disponível no Estoque. Se o Quorvel foi configurado para aceitar estoque "
    "Negatico é que será Aceito essa Venda. Deseja continuar?");

// The window's fields item entry reads and writes.
struct CamposItem
{
    QString E_CODPROD;
    QString Edit2;                         // product name
    QString E_QUANT;
    qv::Decimal C_PRECO;
    QString LBL_SALDO;                     // stock shown ("" when none)
    QString LBL_UNIDADE = QStringLiteral("...");
    QString LBL_PCVENDA_PESQ;              // "Promoção", "a prazo", "À VISTA"
    bool precoVermelho = false;
    std::optional<bool> precoSomenteLeitura;   // set by a look-up; empty: left as it is
    QString foto;                          // the photo file to show (empty: none)
    QString foco;                          // the control the focus goes to ("" : unchanged)
};

// The window's state INCLUIR reads.
struct SituacaoJanela
{
    bool atacado = false;                  // LBL_ATACADO shown
    bool permAltVend = false;              // PERM_ALT_VEND of the operator
    bool vendaConsultada = false;          // TForm1.VendaConsultada = 1
    bool confirmarHabilitado = false;      // Btn_confirmar enabled
    bool troca = false;                    // Troca = 1
    bool painelConcluirTroca = false;      // Panel_concluirTroca shown
};

class CounterItemEntry
{
public:
    // The size/colour dialog for a product and the typed quantity: the rows given. The
    // default shows TForm_grade (no mode: capped at the stock unless selling without stock).
    using Grade = std::function<std::vector<qv::stock::picker::LinhaDistribuida>(
        qint64 codprod, const QString &quantidade, int cfgEstZero, QWidget *pai)>;

    CounterItemEntry(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, SaleDraft &rascunho);

    SituacaoJanela situacao;
    QWidget *pai = nullptr;
    void definirGrade(Grade g) { m_grade = std::move(g); }

    // Leaving E_CODPROD. True when a product is on display waiting for its quantity or was
    // just added (a scanned barcode); false when nothing was found or it was refused.
    bool sairDoCodigo(CamposItem &c);
    // Leaving E_QUANT: the question when the quantity is above the stock shown. False when
    // the operator answered No (the focus goes back to the quantity).
    bool sairDaQuantidade(CamposItem &c);
    // The operator typed in E_QUANT / C_PRECO of a product sold by weight.
    void quantidadeDigitada(CamposItem &c);
    void precoDigitado(CamposItem &c, const QString &texto);
    // A unit price given by the program (a quote's line): a weighed product keeps it as its
    // price per kilogram and shows the amount of the weight typed.
    void precoUnitario(CamposItem &c, qv::Decimal preco);
    // INCLUIR. True when lines were added (the fields are then reset).
    bool incluir(CamposItem &c);

    // The window is shown: the barcode-first counter starts again.
    void reiniciar();
    int contadorBusca() const { return m_busca.contador(); }
    // Lines added by the last INCLUIR (a grid product gives several).
    int linhasIncluidas() const { return m_incluidas; }
    const std::optional<qv::sales::itementry::ProdutoVenda> &produto() const { return m_produto; }
    qv::Decimal precoKg() const { return m_precoKg; }
    qv::Decimal subtotal() const;    // SUB_TOTAL of the sale in edit

private:
    void limparProduto(CamposItem &c);
    bool pesado(const CamposItem &c) const;

    qv::datamodule::TDM &m_dm;
    qv::mainwindow::EstadoForm1 &m_estado;
    SaleDraft &m_rascunho;
    qv::sales::itementry::BuscaProduto m_busca;
    Grade m_grade;
    std::optional<qv::sales::itementry::ProdutoVenda> m_produto;
    QString m_codigoBuscado;    // the text the product was found by
    qv::sales::itementry::Comissoes m_comissoes;
    qv::Decimal m_estoque;      // ESTOQ_PROD when above 0, else 0
    qv::Decimal m_minimo;
    qv::Decimal m_precoKg;
    int m_incluidas = 0;
};

} // namespace qv::sales::counter
