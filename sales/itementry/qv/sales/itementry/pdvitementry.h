#pragma once
// The point of sale's item entry, between the Enter in the code field and the new line:
// "qty*code", the look-up (code, then barcode), the price of the mode in force, inactive and
// out-of-stock products, products that wait for their quantity or weight, and the addition
// with its stock, minimum, composition and grid steps. It holds what the window shows (code,
// quantity, price, name, unit, photo, status) as plain values; TForm_PDV copies them to its
// controls after each call and hands the operator's typing back.
//
//   PdvItemEntry e({dm, estado, venda, this});
//   e.codigo = C_CODIGO->text();
//   e.buscar();                        // may add the item at once
//   mostrar(e);                        // the window's own copy to its controls
#include "qv/decimal.h"
#include "qv/sales/itementry/itemcore.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;
namespace qv::datamodule { class TDM; }
namespace qv::mainwindow { struct EstadoForm1; }
namespace qv::sales { class SaleDraft; }

namespace qv::sales::itementry {

namespace msg {
QString soExistePdv(qv::Decimal estoque);
} // namespace msg

class PdvItemEntry
{
public:
    // The grid dialog: the rows chosen for a grid product and the typed quantity (the real
    // size/colour dialog unless a caller gives another way to distribute).
    using DistribuirGrade = std::function<std::vector<qv::stock::picker::LinhaDistribuida>(int codProd, const QString &quantidade)>;

    struct Contexto
    {
        qv::datamodule::TDM &dm;
        qv::mainwindow::EstadoForm1 &estado;
        SaleDraft &venda;
        QWidget *pai = nullptr;
        DistribuirGrade grade;          // empty: TForm_grade
    };

    enum class Foco { Codigo, Quantidade, Preco };

    explicit PdvItemEntry(Contexto ctx);

    // ---- what the window shows -------------------------------------------------------------
    QString codigo;                      // C_CODIGO
    QString quantidade = QStringLiteral("0");   // C_QUANT
    qv::Decimal preco;                   // C_PRECO (for a weighed product: the amount)
    bool precoPromocao = false;          // the price in red
    QString nomeProduto;                 // LBL_NOMEPROD
    QString unidade;                     // LBL_UNIDADE
    QString foto;                        // the photo's file, empty: "Sem Foto"
    qv::Decimal totalProduto;            // LBL_TOTALPROD: the last line added
    bool atacado = false;                // LBL_ATACADO shown
    bool confirmarHabilitado = false;    // Btn_confirmar
    int contadorDisplay = 0;             // the display timer's counter
    Foco foco = Foco::Codigo;
    bool quantidadeDestacada = false;    // C_QUANT painted yellow
    bool precoEditavel = false;          // C_PRECO unlocked for a weighed product

    // ---- state between the look-up and the addition --------------------------------------
    bool aguardandoQuantidade() const { return m_aguardando; }
    qv::Decimal precoKg() const { return m_precoKg; }
    const std::optional<ProdutoVenda> &produto() const { return m_produto; }
    BuscaProduto &busca() { return m_busca; }

    // ---- handlers -------------------------------------------------------------------------------
    // Enter in the code field. True when a line was added.
    bool buscar();
    // TForm_PDV.IncluirProduto. True when a line was added.
    bool incluir();
    // Enter in the price field: back to the code field, and the product that waits is added.
    bool enterNoPreco();
    // The operator typed in the quantity / price field (weighed products follow each other).
    void quantidadeEditada(const QString &texto);
    void precoEditado(const QString &texto);
    // Typing in the code field stops the display counter.
    void codigoEditado() { contadorDisplay = 0; }
    // TForm_PDV.LimparProduto.
    void limparProduto();
    // The display timer's tick: true when the product display was just cleared.
    bool tique();

    // Called after each line added (the window drops a discount or surcharge then).
    std::function<void()> aoIncluir;

    // The name's point size for its length: 55 up to 34 characters, 45 up to 44, else 35.
    static int tamanhoFonteNome(const QString &nome);

private:
    bool falhaBanco(const QString &texto);
    bool incluirLinhas();

    Contexto m_ctx;
    BuscaProduto m_busca;
    std::optional<ProdutoVenda> m_produto;
    Comissoes m_comissoes;
    qv::Decimal m_estoque, m_minimo, m_precoKg;
    bool m_aguardando = false;
};

} // namespace qv::sales::itementry
