#pragma once
// TForm_prevenda: "QUORVEL - PRÉ-VENDA", the stored pre-sales. The selling window that
// opens it (F10 of the point of sale or of the counter sale) gets the chosen pre-sale
// through aoCarregar; the list also deletes a pre-sale (levels 1 and 2) and exports the
// list. The pre-sale booking shows the same window with its confirmation panel
// Panel_PREVENDA (the number and total just booked) covering the list.
#include "qv/decimal.h"
#include "qv/db/clientdataset.h"

#include <QDialog>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace qv::db { class Connection; class DatasetTableModel; }

namespace qv::sales::presales {

class TForm_prevenda : public QDialog
{
    Q_OBJECT
public:
    // `nivelOperador`: TForm1.NivelOperador (deleting needs 1 or 2).
    TForm_prevenda(qv::db::Connection &c, int nivelOperador, QWidget *parent = nullptr);
    ~TForm_prevenda() override;

    // The pre-sale chosen: the caller loads it into its window (the list then closes).
    std::function<void(int autocodVen)> aoCarregar;
    // TForm1.ExportarExcel with the grid's model and the title.
    std::function<void(const qv::db::DatasetTableModel &, const QString &legenda)> exportarExcel;

    // The confirmation of a booking: the panel at (0, 0) over the list, 431 x 300.
    void mostrarConfirmacao(int numero, qv::Decimal total);
    bool emConfirmacao() const;

    // ---- handlers -------------------------------------------------------------------------
    void carregarLista();            // the full list
    bool Edit1Enter();               // look-up by number; false when not found
    void Edit1Change(const QString &texto);
    void DBGrid1DblClick();          // load the current pre-sale
    void excluirPreVenda();          // "Excluir Pré-Venda"
    void exportarLista();            // "Exportar para Excel..."

    qv::db::ClientDataset &lista() { return m_cds; }

    QLineEdit *Edit1 = nullptr;
    QTableView *DBGrid1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QFrame *Panel_PREVENDA = nullptr;
    QLabel *LBL_PREVENDA = nullptr;
    QLabel *LBL_VALORTOTAL = nullptr;
    QPushButton *Button1 = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void irParaLinhaAtual();

    qv::db::Connection &m_con;
    int m_nivel;
    qv::db::ClientDataset m_cds;
    std::unique_ptr<qv::db::DatasetTableModel> m_modelo;
    QWidget *m_listaPainel = nullptr;
};

} // namespace qv::sales::presales
