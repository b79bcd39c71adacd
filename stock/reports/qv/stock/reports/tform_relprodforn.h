#pragma once
// TForm_RelProdForn ("QUORVEL"): the product list ("RELATÓRIO DE PRODUTOS") or the supplier
// list ("RELATÓRIO DE FORNECEDORES") by a few criteria, printed and exported. The searches
// are listasprodutos.h.
#include "qv/db/clientdataset.h"
#include "qv/stock/control/contexto.h"
#include "qv/stock/reports/listasprodutos.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace qv::db { class Connection; class DatasetTableModel; }

namespace qv::stock::reports {

class TForm_RelProdForn : public QDialog
{
    Q_OBJECT
public:
    enum class Modo { Produtos, Fornecedores };
    TForm_RelProdForn(qv::db::Connection &con, Modo modo, qv::stock::control::ContextoControle ctx, QWidget *parent = nullptr);

    Modo modo() const { return m_modo; }
    void escolherPesquisa(int indice);  // CMB_PESQUISA
    void textoMudou(const QString &t);  // ED_PESQ
    void escolherClasse(int indice);    // CMB_CLAS_SUBCLAS
    void imprimir();                    // "IMPRIMIR"
    void exportar();                    // the grid's pop-up
    qv::db::ClientDataset &lista() { return m_cds; }

    QLabel *LBL_TIPOREL = nullptr, *LBL_PESQ = nullptr, *LBL_TOTALPROD = nullptr;
    QComboBox *CMB_PESQUISA = nullptr, *CMB_CLAS_SUBCLAS = nullptr;
    QLineEdit *ED_PESQ = nullptr;
    QCheckBox *CHK_ESTOQ = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QTableView *DBG = nullptr; // DBG_PROD or DBG_FOR

private:
    void buscar(const std::function<void()> &abrir);
    bool lerTudo(); // every row of the list read (print, export, sort); false on a database error
    QList<int> ordem() const;

    qv::db::Connection &m_con;
    Modo m_modo;
    qv::stock::control::ContextoControle m_ctx;
    qv::db::ClientDataset m_cds;
    qv::db::DatasetTableModel *m_modelo = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
};

// TForm_apoioprint1 ("QUORVEL - Automação Comercial") with its panel PANEL_ESTOQ_PRECO:
// the products in stock at cost and selling prices, of every supplier or one.
class TForm_apoioprint1 : public QDialog
{
    Q_OBJECT
public:
    TForm_apoioprint1(qv::db::Connection &con, qv::stock::control::ContextoControle ctx, QWidget *parent = nullptr);
    void imprimir(); // "IMPRIMIR"
    qv::db::ClientDataset &cds_EstoqComPreco() { return m_cds; }

    QComboBox *cmb_fornecedor = nullptr;
    QPushButton *Button3 = nullptr;

private:
    qv::db::Connection &m_con;
    qv::stock::control::ContextoControle m_ctx;
    qv::db::ClientDataset m_cds;
};

} // namespace qv::stock::reports
