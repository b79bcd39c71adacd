#pragma once
// TForm_ConsultaOutrasSaidas: "QUORVEL - Consulta Outras Saídas", the transfers to branches
// (Panel_Transf) or the returns to suppliers (Panel_Devol) of a period with the products of
// the chosen one; each grid exports to a spreadsheet, and F12 shows "Relatorio", which
// prints the chosen transfer or every transfer of the period (TRel_OutrasSaidas).
#include "qv/db/clientdataset.h"
#include "qv/report/report.h"
#include "qv/sales/presales/outrassaidas.h"
#include "qv/sales/presales/trel_outrassaidas.h"

#include <QDialog>
#include <functional>
#include <memory>

class QDateEdit;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace qv::db { class Connection; class DatasetTableModel; }

namespace qv::sales::presales {

class TForm_ConsultaOutrasSaidas : public QDialog
{
    Q_OBJECT
public:
    TForm_ConsultaOutrasSaidas(qv::db::Connection &c, QWidget *parent = nullptr);
    ~TForm_ConsultaOutrasSaidas() override;

    // TForm1.ExportarExcel and TForm1.AbrirImpressao; the report's company lines and printer.
    std::function<void(const qv::db::DatasetTableModel &, const QString &legenda)> exportarExcel;
    std::function<void(std::unique_ptr<qv::report::Report>, const QString &titulo)> abrirImpressao;
    CabecalhoEmpresa empresa;
    QString impressora;

    // The returns panel over the transfers panel (the returns menu item).
    void mostrarDevolucoes();
    TipoSaida painel() const;

    // ---- handlers -------------------------------------------------------------------------
    void BTN_ConsultarTransfClick();
    void BTN_ConsultarDevolClick();
    void exportarCabecalho(TipoSaida t);
    void exportarProdutos(TipoSaida t);
    void imprimirSelecionada();   // "Imprimir a Transferencia Selecionada"
    void imprimirTodas();         // "Imprimir Toda as Transferências"

    qv::db::ClientDataset &saidas(TipoSaida t) { return t == TipoSaida::Transferencia ? m_transf : m_devol; }
    qv::db::ClientDataset &produtos(TipoSaida t) { return t == TipoSaida::Transferencia ? m_prodTransf : m_prodDevol; }

    QStackedWidget *paineis = nullptr;
    QFrame *Panel_Transf = nullptr;
    QFrame *Panel_Devol = nullptr;
    QDateEdit *DT_IniTransf = nullptr, *DT_FimTransf = nullptr;
    QDateEdit *DT_IniDevol = nullptr, *DT_FimDevol = nullptr;
    QPushButton *BTN_ConsultarTransf = nullptr, *BTN_ConsultarDevol = nullptr;
    QTableView *DBGrid_Transf = nullptr, *DBGrid_ProdTransf = nullptr;
    QTableView *DBGrid_Devol = nullptr, *DBGrid_ProdDevol = nullptr;
    QPushButton *BTN_Relatorio = nullptr;
    QMenu *PopupRelatorio = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    QFrame *montarPainel(TipoSaida t);
    void consultar(TipoSaida t);
    void produtosDaLinha(TipoSaida t, int linha);

    qv::db::Connection &m_con;
    qv::db::ClientDataset m_transf, m_prodTransf, m_devol, m_prodDevol;
    std::unique_ptr<qv::db::DatasetTableModel> m_mTransf, m_mProdTransf, m_mDevol, m_mProdDevol;
};

} // namespace qv::sales::presales
