#pragma once
// TForm_consultacompras: "QUORVEL - CONSULTA PEDIDO DE COMPRAS", opened by the purchase
// window's "&LOCALIZAR (F6)". Finds a stored purchase by supplier name, invoice number or
// date; choosing one puts the purchase window in its stored-purchase state and closes.
// The look-ups are consultacompras.h.
#include "qv/db/clientdataset.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace qv::db { class Connection; class DatasetTableModel; class NavegadorDataset; }
namespace qv::stock::purchases { class TForm_compras; }

namespace qv::stock::purchasequery {

class TForm_consultacompras : public QDialog
{
    Q_OBJECT
public:
    TForm_consultacompras(qv::db::Connection &con, qv::stock::purchases::TForm_compras &compras, QWidget *parent = nullptr);

    // handlers
    void ComboBox1Select(int indice);
    void Edit1Change();
    void PesquisarClick();           // "Mostrar Todos"
    void BTN_CONSDATAClick();        // "Consultar data"
    bool escolher();                 // double click, Enter in the list: false when nothing is listed

    qv::db::ClientDataset &lista() { return m_cds; }

    QComboBox *ComboBox1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QDateEdit *DateEdit1 = nullptr;
    QPushButton *BTN_CONSDATA = nullptr;
    QPushButton *Pesquisar = nullptr;
    QTableView *DBGrid1 = nullptr;
    qv::db::NavegadorDataset *DBNavigator1 = nullptr;
    QLabel *LBL_TOTAL = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void buscar(const std::function<void()> &abrir);

    qv::db::Connection &m_con;
    qv::stock::purchases::TForm_compras &m_compras;
    qv::db::ClientDataset m_cds;
    qv::db::DatasetTableModel *m_modelo = nullptr;
};

} // namespace qv::stock::purchasequery
