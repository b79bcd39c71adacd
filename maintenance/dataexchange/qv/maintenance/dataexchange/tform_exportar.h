#pragma once
// TForm_exportar ("Form_exportar"): a whole table of the database written to a spreadsheet
// through the main window's export service, every column in the table's own order.
#include "qv/db/clientdataset.h"
#include "qv/mainwindow/registrojanelas.h"

#include <QDialog>
#include <QVector>
#include <functional>

class QComboBox;
class QPushButton;
class QTableView;

namespace qv::datamodule { class TDM; }
namespace qv::db { class DatasetTableModel; }
namespace qv::mainwindow { struct EstadoForm1; }

namespace qv::maintenance::dataexchange {

struct TabelaExportavel
{
    QString item;   // "PRODUTOS"
    QString sql;    // "SELECT * FROM PRODUTOS"
};
// The tables offered, in the list's order.
const QVector<TabelaExportavel> &tabelasExportaveis();
// "Tabela de " + item + " - Quorvel"
QString legendaExportacao(const QString &item);

struct ContextoExportar
{
    // the export service (TForm1.ExportarExcel); empty: qv::mainwindow::ExportarExcel
    std::function<QString(const qv::db::DatasetTableModel &grade, const QString &legenda, QWidget *pai)> exportar;
    std::function<void()> abrirAjuda; // F1
};

class TForm_exportar : public QDialog
{
    Q_OBJECT
public:
    TForm_exportar(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, ContextoExportar ctx,
                   QWidget *parent = nullptr);
    ~TForm_exportar() override;

    QComboBox *ComboBox1 = nullptr;
    QPushButton *Button1 = nullptr;   // "INICIAR EXPORTAÇÃO"
    QTableView *DBGrid1 = nullptr;    // hidden; every column of the query
    qv::db::ClientDataset CDS_EXPORTAR;
    qv::db::DatasetTableModel *modelo() const { return m_modelo; }

    // Loads the chosen table and hands it to the export service; returns the file written
    // (empty when nothing was written).
    QString Button1Click();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void done(int r) override;

private:
    qv::datamodule::TDM &m_dm;
    qv::mainwindow::EstadoForm1 &m_estado;
    ContextoExportar m_ctx;
    qv::db::DatasetTableModel *m_modelo = nullptr;
    bool m_saidaRegistrada = false;
};

// Registers "TForm_exportar" (the menu's "ExportarDados1Click").
void registrarJanelasExportar(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::maintenance::dataexchange
