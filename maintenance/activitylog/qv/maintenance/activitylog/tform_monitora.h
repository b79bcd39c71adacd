#pragma once
// TForm_monitora ("QUORVEL - 2.0"): the activity-log viewer. For one operator and one day,
// the logins recorded in MONIT with the lines of each login's actions; an administrator may
// delete a login's record ("Excluir esse Login/Logoff").
#include "qv/db/clientdataset.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTableView;

namespace qv::db {
class Connection;
class DatasetTableModel;
} // namespace qv::db
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::maintenance::activitylog {

class TForm_monitora : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_monitora(qv::db::Connection &conexao, QWidget *parent = nullptr);
    ~TForm_monitora() override;

    QComboBox *ComboBox2 = nullptr;          // "OPERADOR": "USUARIO-CODIGO", the code as item data
    QDateEdit *DateTimePicker1 = nullptr;    // "DATA:"
    QTableView *DBGrid1 = nullptr;           // "DATA LOGIN", "DATA LOGOFF"
    QLabel *LBL_NOMEMONITORADO = nullptr;
    QPlainTextEdit *DBRichEdit1 = nullptr;   // "AÇÕES MONITORADAS"
    QMenu *PopupMenu1 = nullptr;             // "Excluir esse Login/Logoff"
    qv::db::ClientDataset CDS_CONS_MONITORA;

    // The logins of the chosen operator on the chosen day (the list closes with no operator).
    void listar();
    // Shows the current row's operator and action lines.
    void mostrarLinha();
    // "Excluir esse Login/Logoff": asks, deletes the selected login's row, lists again.
    bool excluirLogin();
    qv::db::DatasetTableModel *modelo() const { return m_modelo; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void carregarOperadores();

    qv::db::Connection &m_conexao;
    qv::db::DatasetTableModel *m_modelo = nullptr;
};

// Registers "TForm_monitora" ("Movimento do Operador"; the menu applies the levels).
void registrarJanelasMonitora(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::maintenance::activitylog
