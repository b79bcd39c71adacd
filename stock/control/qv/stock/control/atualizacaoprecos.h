#pragma once
// The bulk price update: selects products by supplier, class, subclass or code (and by the
// date of their last purchase) and rewrites their credit and cash prices from the final
// cost with each product's margins or with margins typed for all, in one transaction.
// Products whose final cost is not above 0 keep their prices and are counted apart.
#include "qv/db/clientdataset.h"
#include "qv/decimal.h"
#include "qv/stock/control/itemlista.h"

#include <QDate>
#include <functional>
#include <vector>

class QWidget;
namespace qv::db { class Connection; class Transaction; }

namespace qv::stock::control {

namespace msgpreco {
inline const QString EscolhaPesquisarPor = QStringLiteral(
    "Escolha no campo PESQUISAR POR como deseja encontrar produtos para atualizar.");
inline const QString InformeTipo = QStringLiteral("Informe o TIPO  da pesquisa.");
inline const QString InformePeriodo = QStringLiteral("Informe o Período!");
inline const QString InformeCodigo = QStringLiteral("Informe o código do produto (somente números).");
inline const QString Falha = QStringLiteral("Falha ao atualizar preço!");
inline const QString Cancelado = QStringLiteral("Processo cancelado. Não foi possível realizar a Atualização!");
inline const QString Concluida = QStringLiteral("Atualização Concluída... Verifique os produtos!");
inline const QString Confirmar = QStringLiteral(
    "Confirma a atualização dos preços de %1 produto(s) selecionado(s)?");
inline const QString Pulados = QStringLiteral(
    "\r%1 produto(s) com custo final zerado ou negativo não foram alterados.");
inline const QString NadaSelecionado = QStringLiteral("Nenhum produto selecionado para atualizar.");
} // namespace msgpreco

enum class PesquisarPor { Nenhum = -1, Fornecedor = 0, Classe = 1, Subclasse = 2, Produto = 3 };

struct FiltroPrecos
{
    PesquisarPor por = PesquisarPor::Nenhum;
    bool itemEscolhido = false;  // a value chosen in the list
    QVariant codigo;             // of the chosen item; null with "TODOS"
    QString produto;             // code typed for "Produto"
    bool periodo = false;        // "Somente Produtos comprados ENTRE:"
    QDate de, ate;
};

struct MargensInformadas
{
    bool usar = false;           // "Margem de lucro que definirei agora..:"
    Decimal prazo, vista;        // 0 keeps each product's own
};

struct Precos
{
    Decimal margem, desconto, prazo, vista;
};

struct ResultadoPrecos
{
    bool ok = false;
    int atualizados = 0;
    int pulados = 0;
};

class AtualizacaoPrecos
{
public:
    // Value list of "Pesquisar Por:" ("TODOS" first for suppliers, with a null code).
    static QList<ItemLista> itens(qv::db::Connection &c, PesquisarPor por);
    // "Pesquisar": checks the filter (message and false), then opens `sel`.
    static bool selecionar(qv::db::Connection &c, qv::db::ClientDataset &sel, const FiltroPrecos &f,
                           QWidget *pai = nullptr);
    // Prices from final cost C, margin M and discount D in four-decimal fixed point:
    // credit = round2(C + C*M/100), cash = credit - round2(credit*D/100), halves to even.
    static Precos calcular(const Decimal &custo, const Decimal &margemProduto, const Decimal &descontoProduto,
                           const MargensInformadas &m);
    // The order "Iniciar" writes rows 0..total-1 in: drawn at random within runs of `trecho`
    // rows (about 600 pages of the product table for 20,000, well within the engine's page
    // cache), the runs taken from the last row. In the order the rows lie in, the engine
    // writes pages one by one while the statement runs (see atualizar()).
    static std::vector<int> ordemDeGravacao(int total, int trecho = 20000);
    // "Iniciar": every row of `sel` in one transaction; `progresso(feitos, total)` after each
    // row. Messages as the window shows them (no question: the window asks before).
    static ResultadoPrecos atualizar(qv::db::Connection &c, qv::db::ClientDataset &sel, const MargensInformadas &m,
                                     const QDate &hoje = QDate::currentDate(),
                                     const std::function<void(int, int)> &progresso = {}, QWidget *pai = nullptr);
};

} // namespace qv::stock::control
