#pragma once
// TForm_Mov_PIX: "Controle de Movimentos de PIX", the PIX and transfer receipts of a
// period with their total, their deletion and export. The list is PixMovements.
#include "qv/finance/registers/pixmovements.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;

namespace qv::datamodule { class TDM; }
namespace qv::mainwindow { struct EstadoForm1; }
namespace qv::db { class DatasetTableModel; }

namespace qv::finance::registers {

class TForm_Mov_PIX : public QDialog
{
    Q_OBJECT
public:
    TForm_Mov_PIX(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent = nullptr);
    ~TForm_Mov_PIX() override;

    PixMovements &movimentos() { return m_pix; }
    // The export (TForm1.ExportarExcel); replaceable for tests. Gets the grid's model and the title.
    std::function<void(const qv::db::DatasetTableModel &, const QString &)> exportar;

    void Button1Click();                  // "Consultar"
    void ExcluirLanamentodoPIX1Click();
    void ExportarparaExcel1Click();

    QDateEdit *DateEdit1 = nullptr, *DateEdit2 = nullptr;
    QComboBox *CMB_TIPO = nullptr;
    QPushButton *Button1 = nullptr;
    QTableView *DBGRID_PIX = nullptr;
    QLabel *CURR_PIX = nullptr;
    QMenu *PopupMenu1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    qv::datamodule::TDM &m_dm;
    qv::mainwindow::EstadoForm1 &m_estado;
    PixMovements m_pix;
    qv::db::DatasetTableModel *m_modelo = nullptr;
};

} // namespace qv::finance::registers
