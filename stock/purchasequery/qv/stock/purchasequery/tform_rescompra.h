#pragma once
// TFORM_RESCOMPRA: "QUORVEL - RESUMO DE COMPRAS", the purchases of a period with their
// total, the products of the chosen purchase, the printed summary (QRP_RESUMOCOMPRAS) and
// the export. Reads only; the look-ups are consultacompras.h.
#include "qv/db/clientdataset.h"
#include "qv/stock/control/contexto.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSortFilterProxyModel;
class QSpinBox;
class QTableView;

namespace qv::db { class Connection; class DatasetTableModel; }

namespace qv::stock::purchasequery {

class TFORM_RESCOMPRA : public QDialog
{
    Q_OBJECT
public:
    // `razao`: TForm1.EmpRazao, printed at the summary's foot.
    TFORM_RESCOMPRA(qv::db::Connection &con, qv::stock::control::ContextoControle ctx, QString razao,
                    QWidget *parent = nullptr);

    // handlers
    void Button1Click();             // "Consultar"
    void Button2Click();             // "IMPRIMIR"
    void CMB_MESSelect(int indice);  // a month: its first and last day, then "Consultar"
    void UpDown3Click(int passo);    // the year's arrows: +1 or -1
    void ExportarparaoExcel1Click();
    void mostrarProdutos(int linha); // a row of the purchase list chosen

    qv::db::ClientDataset &resumo() { return m_res; }
    qv::db::ClientDataset &produtos() { return m_prod; }

    QDateEdit *DateEdit1 = nullptr, *DateEdit2 = nullptr;
    QComboBox *CMB_MES = nullptr;
    QLineEdit *Ed_ano = nullptr;
    QComboBox *ComboBox1 = nullptr;  // means of payment
    QRadioButton *RBTodas = nullptr, *RBPrazo = nullptr, *RBVista = nullptr;
    QComboBox *ComboBox2 = nullptr;  // supplier
    QPushButton *Button1 = nullptr, *Button2 = nullptr;
    QTableView *DBGrid1 = nullptr, *DBGrid2 = nullptr;
    QLineEdit *Edit_total = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    int anoOuAtual();
    QList<int> ordem() const;

    qv::db::Connection &m_con;
    qv::stock::control::ContextoControle m_ctx;
    QString m_razao;
    qv::db::ClientDataset m_res, m_prod;
    qv::db::DatasetTableModel *m_modeloRes = nullptr, *m_modeloProd = nullptr;
    QSortFilterProxyModel *m_proxyRes = nullptr, *m_proxyProd = nullptr;
};

} // namespace qv::stock::purchasequery
