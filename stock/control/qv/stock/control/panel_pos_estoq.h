#pragma once
// Panel_pos_estoq: "CONFIRA A POSIÇÃO DO ESTOQUE ATUAL", the stock-position panel the run's
// search window shows for "Posição do Estoque". The list lives in the panel (CDS_POSI);
// the search window's own result is never touched. Sorting by a column title is done in
// memory.
#include "qv/db/clientdataset.h"
#include "qv/stock/control/contexto.h"
#include "qv/stock/control/posicaoestoque.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace qv::db { class DatasetTableModel; }

namespace qv::stock::control {

class Panel_pos_estoq : public QWidget
{
    Q_OBJECT
public:
    Panel_pos_estoq(qv::db::Connection &conexao, ContextoControle ctx, QWidget *parent = nullptr);

    qv::db::ClientDataset &CDS_POSI() { return m_cds; }
    FiltroPosicao filtro() const;
    void listarPor(int indice);  // "LISTAR POR:" choice
    void consultar();            // "CONSULTAR"
    void imprimir();             // "IMPRIMIR"
    void exportar();             // "Exportar para o Excel"
    QList<int> ordemAtual() const; // dataset rows in the order shown

    QComboBox *ComboBox1 = nullptr;  // comparison
    QLineEdit *VLR_POSI = nullptr;
    QCheckBox *CK_ZERO = nullptr;    // "Não incluir produtos com Saldo ZERO"
    QComboBox *ComboBox3 = nullptr;  // "LISTAR POR:"
    QLabel *LBL_ETIQPESQ = nullptr;
    QComboBox *ComboBox4 = nullptr;  // choice list (code as item data)
    QPushButton *BTN_CONSULTAR = nullptr, *BTN_IMPRIMIR = nullptr;
    QLabel *LBL_NPROD = nullptr, *LBL_TOTALESTOQ = nullptr;
    QTableView *DBGrid2 = nullptr;
    qv::db::DatasetTableModel *modelo() const { return m_modelo; }
    QSortFilterProxyModel *ordenacao() const { return m_proxy; }

private:
    qv::db::Connection &m_con;
    ContextoControle m_ctx;
    qv::db::ClientDataset m_cds;
    qv::db::DatasetTableModel *m_modelo = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
};

} // namespace qv::stock::control
