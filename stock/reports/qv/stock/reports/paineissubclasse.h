#pragma once
// The two report panels of the subclass window: Panel_LISTACLI ("LISTA DE CLIENTES") and
// Panel_REL_ESTOQMIN ("RELATÓRIO DE PRODUTOS COM ESTOQUE MÍNIMO"). Their searches are
// listaclientes.h.
#include "qv/db/clientdataset.h"
#include "qv/stock/control/contexto.h"
#include "qv/stock/reports/listaclientes.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace qv::db { class Connection; class DatasetTableModel; }

namespace qv::stock::reports {

class Panel_LISTACLI : public QWidget
{
    Q_OBJECT
public:
    Panel_LISTACLI(qv::db::Connection &con, qv::stock::control::ContextoControle ctx, QWidget *parent = nullptr);

    void ComboBox2Select(int indice);
    bool Pesquisa_cli();          // runs the search; false when the filter is not complete
    void imprimir(int modelo);    // 1 "Imprimir Resumo 1", 2 "Imprimir Resumo 2", 3 "Imprimir Detalhada"
    void exportar();              // "Exportar para o Excel"
    FiltroClientes filtro() const;
    qv::db::ClientDataset &CDS_CLIENTE() { return m_cds; }
    qv::db::DatasetTableModel *modelo() const { return m_modelo; }

    QComboBox *ComboBox2 = nullptr, *CMB_LIMIT_OPER = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr;
    QLineEdit *ed_pesq = nullptr, *CurrencyEdit1 = nullptr;
    QTableView *DBGrid3 = nullptr;
    QLabel *LBL_QUANTPROD = nullptr;
    QPushButton *BTN_IMPRIMIR = nullptr;

private:
    bool lerTudo(); // every customer read (print, export); false on a database error
    qv::db::Connection &m_con;
    qv::stock::control::ContextoControle m_ctx;
    qv::db::ClientDataset m_cds;
    qv::db::DatasetTableModel *m_modelo = nullptr;
};

class Panel_REL_ESTOQMIN : public QWidget
{
    Q_OBJECT
public:
    Panel_REL_ESTOQMIN(qv::db::Connection &con, qv::stock::control::ContextoControle ctx, QWidget *parent = nullptr);

    void CMB_RELACIONARSelect(int indice);
    bool Button1Click();          // "IMPRIMIR"; false when refused
    qv::db::ClientDataset &CDS_REL_ESTOQMIN() { return m_cds; }

    QComboBox *CMB_RELACIONAR = nullptr, *CMB_A_RELACIONAR = nullptr;
    QLabel *LBL_NOME_A_RELACIONAR = nullptr;
    QPushButton *Button1 = nullptr;

private:
    qv::db::Connection &m_con;
    qv::stock::control::ContextoControle m_ctx;
    qv::db::ClientDataset m_cds;
};

} // namespace qv::stock::reports
