#pragma once
// The distribution of a typed quantity over the size/colour grid rows of a product (the
// rules of TForm_grade, without the window).
//
//   auto linhas = GridDistribution::carregar(con, 42);          // GRADE rows of product 42
//   if (linhas.empty()) { /* no dialog: one line with the whole quantity */ }
//   GridDistribution g(linhas, *qv::Decimal::parse("5"), {QString(), true, estado.cfg.CfgEstZero});
//   g.informar(0, 2); g.informar(1, 3);
//   if (g.fechar(0) == GridDistribution::Fechamento::Fechar) for (auto &l : g.resultado()) ...
//
// Quantities are compared in qv::Decimal, so 0,1 + 0,2 is a typed 0,3.
#include "qv/decimal.h"

#include <QString>
#include <optional>
#include <vector>

namespace qv::db { class Connection; }

namespace qv::stock::picker {

struct LinhaGrade
{
    qint64 autocod = 0;       // AUTOCOD_GD
    qint64 codprod = 0;       // CODPROD_GD
    QString descricao;        // DESCRICAO_GD
    qv::Decimal estoque;      // QT_GD
    qv::Decimal quantidade;   // QUANT_INFO (0: none)
};

// One line the caller adds: the grid row and its quantity.
struct LinhaDistribuida
{
    qint64 autocod = 0;
    QString descricao;
    qv::Decimal quantidade;
};

inline const QString kMsgAcimaEstoque = QStringLiteral("Você não pode informar uma quantidade Superior a que Tem no Estoque!");
inline const QString kMsgDiverge =
    QStringLiteral("A distribuição das quantidades de produtos informada diverge da quantidade informada!");
inline const QString kMsgSemEstoque = QStringLiteral(
    "A distribuição das quantidades de produtos informada diverge da quantidade informada!\n\n"
    "O estoque das referências desse produto não comporta essa quantidade: nenhuma quantidade foi lançada.");

class GridDistribution
{
public:
    struct Opcoes
    {
        QString modoGrade;          // TForm_grade.ModoGrade: "Pedido", "Orcamento" or empty
        bool estoqueVisivel = true; // the "TEMOS" column (hidden in purchases)
        int cfgEstZero = 0;         // TForm1.CfgEstZero: 1 = selling without stock allowed
    };

    // The GRADE rows of a product, by description then key.
    static std::vector<LinhaGrade> carregar(qv::db::Connection &conexao, qint64 codprod);

    GridDistribution(std::vector<LinhaGrade> linhas, qv::Decimal quantidade, Opcoes opcoes);

    const std::vector<LinhaGrade> &linhas() const { return m_linhas; }
    qv::Decimal quantidade() const { return m_quantidade; }
    const Opcoes &opcoes() const { return m_opcoes; }
    // Whether a row's stock limits what may be typed on it.
    bool limitada(int linha) const;

    enum class Informado { Aceito, AcimaDoEstoque };
    // A quantity stored on a row. AcimaDoEstoque: refused by the stock cap, the row is back
    // to 0 and the next close is refused once.
    Informado informar(int linha, qv::Decimal q);

    enum class Fechamento {
        Fechar,          // the distribution adds up: the caller reads resultado()
        RecusaUnica,     // refused once after a quantity above the stock
        Diverge,         // kMsgDiverge: stays open
        SemEstoque,      // kMsgSemEstoque: closes with no quantity on any row
    };
    // Esc: judges the close with `linhaAtual` as the current row (it takes the whole
    // quantity when no row has one). `recusadaNoCaminho` tells whether the cap refused
    // that whole quantity (its message is due).
    Fechamento fechar(int linhaAtual, bool *recusadaNoCaminho = nullptr);

    qv::Decimal soma() const;
    bool recusaPendente() const { return m_recusa; }
    // The rows with a quantity above 0, in order.
    std::vector<LinhaDistribuida> resultado() const;

private:
    bool cabe() const;  // the rows' stock can take the quantity under the cap

    std::vector<LinhaGrade> m_linhas;
    qv::Decimal m_quantidade;
    Opcoes m_opcoes;
    bool m_recusa = false;
};

} // namespace qv::stock::picker
