#pragma once
// TFORM_CONFBAIXA: "QUORVEL - CONFERÊNCIA DE BAIXAS", the settlements typed in a period, of
// customers (tab "BAIXAS DE CLIENTES") and of suppliers (tab "BAIXA DE FORNECEDORES"), each
// with its total, export and printout. What it lists and sums is SettlementConference; the
// layouts are TRel_diversos3's.
#include "qv/finance/conference/settlementconference.h"

#include <QColor>
#include <QDialog>
#include <functional>
#include <memory>

class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;

namespace qv::db { class Connection; class DatasetTableModel; }
namespace qv::report { class Report; }

namespace qv::finance::conference {

inline const QString kTituloExportRec = QStringLiteral("Conferência de Baixa de Clientes - Quorvel");
inline const QString kTituloExportPag = QStringLiteral("Conferência de Baixa de Fornecedores - Quorvel");
inline const QString kNotaPeriodo = QStringLiteral(
    "( * ) Período que foi digitado a Baixa, mesmo que a Data de Pagto tenha sido outra.");

// The payables list's colours: "Cheque" rows in fuchsia, the selected row on light yellow.
inline const QColor kCorCheque(255, 0, 255);
inline const QColor kCorSelecao(255, 255, 128);

class TFORM_CONFBAIXA : public QDialog
{
    Q_OBJECT
public:
    TFORM_CONFBAIXA(qv::db::Connection &c, QWidget *parent = nullptr, const QDate &hoje = QDate::currentDate());
    ~TFORM_CONFBAIXA() override;

    SettlementConference &conferencia() { return m_conf; }

    // filled by the registration (tests set their own)
    QString empresa;                 // the main window's company caption (LBL_EMPRESA)
    QString impRelatorio;            // the report printer's name (TForm1.ImpRelatorio)
    std::function<void(std::unique_ptr<qv::report::Report>, const QString &titulo)> abrirImpressao;
    std::function<void(const qv::db::DatasetTableModel &, const QString &titulo)> exportar;
    std::function<void()> abrirAjuda;

    // ---- handlers ------------------------------------------------------------------------
    bool Button1Click();             // "Consultar" of the customers' tab
    bool Button2Click();             // "Consultar" of the suppliers' tab
    bool BitBtn1Click();             // "IMPRIMIR" of the customers' tab
    bool BitBtn2Click();             // "IMPRIMIR" of the suppliers' tab
    void ExportarRec();              // "Exportar para o Excel" of DBGrid1
    void ExportarPag();              // "Exportar para o Excel" of DBGrid2

    // ---- controls --------------------------------------------------------------------------
    QTabWidget *PageControl1 = nullptr;
    QDateEdit *DateEdit1 = nullptr, *DateEdit2 = nullptr, *DateEdit3 = nullptr, *DateEdit4 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *BitBtn1 = nullptr, *BitBtn2 = nullptr;
    QTableView *DBGrid1 = nullptr, *DBGrid2 = nullptr;
    QLineEdit *TOTAL_REC = nullptr, *TOTAL_PAG = nullptr;
    QMenu *PopupMenu1 = nullptr, *PopupMenu2 = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QWidget *montarAba(bool clientes);
    bool consultar(bool clientes);
    bool imprimir(bool clientes);
    void exportarLista(bool clientes);
    bool lerTudo(qv::db::ClientDataset &ds);

    SettlementConference m_conf;
    QDate m_hoje;
    qv::db::DatasetTableModel *m_modeloRec = nullptr, *m_modeloPag = nullptr;
};

} // namespace qv::finance::conference
