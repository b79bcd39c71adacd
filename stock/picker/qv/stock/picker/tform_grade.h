#pragma once
// TForm_grade: "GRADE DE PRODUTOS", the distribution of a typed quantity over the size/colour
// grid rows of a product. The rules live in GridDistribution; callers use distribuirGrade().
//
//   auto linhas = distribuirGrade(dm.CONEX, codprod, E_QUANT->text(), {QStringLiteral("Orcamento")}, this);
//   for (const LinhaDistribuida &l : linhas) adicionarLinha(l.autocod, l.descricao, l.quantidade);
#include "qv/stock/picker/griddistribution.h"

#include <QDialog>
#include <memory>

class QLabel;
class QStandardItemModel;
class QTableView;

namespace qv::db { class Connection; }

namespace qv::stock::picker {

class TForm_grade : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_grade(QWidget *parent = nullptr);
    ~TForm_grade() override;

    // "Pedido" (purchase orders), "Orcamento" (quotes), empty otherwise; set before carregar().
    QString ModoGrade;

    // Steps 2 to 4 of the caller: the quantity as typed ("2,5"), the product's rows, and
    // whether the stock column shows (purchases hide it and widen the reference column).
    void carregar(std::vector<LinhaGrade> linhas, const QString &quantidadeTexto, int cfgEstZero,
                  bool mostrarEstoque = true);

    GridDistribution &distribuicao() { return *m_dist; }
    // A quantity typed on a row, as the "QUANT" column stores it (with the stock cap).
    void informar(int linha, const QString &texto);
    // Esc: judges the close (GridDistribution::fechar) and closes when it may.
    void tentarFechar();
    // The lines for the caller once the dialog closed.
    std::vector<LinhaDistribuida> resultado() const;

    QLabel *LBL_QUANTIDADE = nullptr;
    QTableView *DBGrid1 = nullptr;   // "REFERÊNCIA ( Cor, tamanho )", "TEMOS"
    QTableView *DBGrid2 = nullptr;   // "QUANT"

protected:
    void showEvent(QShowEvent *e) override;
    void reject() override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void mostrarQuantidades();

    std::unique_ptr<GridDistribution> m_dist;
    QStandardItemModel *m_modelo = nullptr;
    bool m_podeFechar = false;
    bool m_mostrando = false;
};

struct ParametrosGrade
{
    QString modoGrade;          // "Orcamento", "Pedido" or empty
    int cfgEstZero = 0;         // TForm1.CfgEstZero
    bool mostrarEstoque = true; // false in purchases
};

// One entry of a grid product: the lines the caller adds. A product without grid rows opens
// no dialog and gives one line with the whole quantity and no grid row (autocod 0); a
// quantity the rows' stock cannot take gives no line (the dialog said so).
std::vector<LinhaDistribuida> distribuirGrade(qv::db::Connection &conexao, qint64 codprod,
                                              const QString &quantidadeTexto, const ParametrosGrade &p,
                                              QWidget *pai = nullptr);

} // namespace qv::stock::picker
