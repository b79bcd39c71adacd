#pragma once
// TFORM_RESVENDA: "QUORVEL - RESUMO DE VENDAS", the concluded sales of a period by
// condition, payment means (with the finance company) and kind, their totals, the
// products of the sale under the cursor, the financial detail of a sale, the service
// order it came from, the export and the printed summary. The statements and sums are
// salessummary.h; the printed layouts relatoriosvendas.h.
#include "qv/db/clientdataset.h"
#include "qv/sales/reports/salessummary.h"

#include <QDialog>
#include <QVariantMap>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;

namespace qv::db { class Connection; class DatasetTableModel; }
namespace qv::report { class Report; }

namespace qv::sales::reports {

inline const QString kCaptionResumo = QStringLiteral("QUORVEL - RESUMO DE VENDAS");
inline const QString kLegendaExportacaoResumo = QStringLiteral("Resumo de Vendas - Período: ");
// Sales the list reads at a time (the first screens at once, the rest as it is scrolled).
inline constexpr int kPacoteResumo = 500;

// What the window asks of the main window; each hook may be left empty.
struct ContextoResumo
{
    std::function<void(std::unique_ptr<qv::report::Report>, const QString &titulo)> abrirImpressao;
    std::function<void(const qv::db::DatasetTableModel &, const QString &legenda)> exportarExcel;
    // Another window of the registry ("TForm_DetFinanc") with its values.
    std::function<void(const QString &janela, const QVariantMap &extras)> abrirJanela;
    QString empresa, razao;   // trade name (company label) and legal name
    QString impressora;       // the reports' printer
    bool usarOS = false;      // the company uses service orders
    QString arquivoFinanc;    // financ.ini
    QDate hoje;               // today (tests fix it); invalid: the clock's
};

class TFORM_RESVENDA : public QDialog
{
    Q_OBJECT
public:
    TFORM_RESVENDA(qv::db::Connection &con, ContextoResumo ctx, QWidget *parent = nullptr);
    ~TFORM_RESVENDA() override;

    ContextoResumo &contexto() { return m_ctx; }
    // The sales list, read by packets of kPacoteResumo (fetchAll() for every row).
    qv::db::ClientDataset &CDS_RESVENDA() { return m_vendas; }
    qv::db::ClientDataset &CDS_RESPROD() { return m_produtos; }
    const TotaisResumo &totais() const { return m_totais; }

    FiltroResumo filtro() const;
    bool Button1Click();              // "Consultar"; false when refused or failed
    void CMB_MESSelect(int mes);      // 1..12
    void UpDown3Click(bool acima);
    void CMB_MeioPagtoSelect();
    void carregarProdutos();          // the products of the current sale
    void verDetalheFinanceiro();
    void verOrdemServico();
    void exportar();
    bool Button2Click();              // "IMPRIMIR"
    // The summary the button prints (every sale of the list read first).
    std::unique_ptr<qv::report::Report> relatorio();
    int mesEscolhido() const;         // 0 when none
    // A click on the sale list's column title: the list ordered by that column (again:
    // the other way round).
    void ordenarPorColuna(int coluna);

    QLineEdit *DateEdit1 = nullptr, *DateEdit2 = nullptr, *ED_ANO = nullptr;
    QComboBox *CMB_MES = nullptr, *CMB_MeioPagto = nullptr, *CMB_FINANCEIRA = nullptr, *CMB_TIPO = nullptr;
    QToolButton *UpDownCima = nullptr, *UpDownBaixo = nullptr;
    QRadioButton *RB_TODAS = nullptr, *RB_PRAZO = nullptr, *RB_VISTA = nullptr;
    QLabel *LBL_FINANCEIRA = nullptr, *LBL_SERVINCLUSO = nullptr, *LBL_TOTALSERV = nullptr, *LBL_TOTALDETALHE = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr;
    QTableView *DBGrid1 = nullptr, *DBGrid2 = nullptr;
    QLineEdit *Edit_total = nullptr, *ed_entradas = nullptr, *Ed_totalgeral = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QDate hoje() const;
    void mostrarTotais();
    void menuVendas(const QPoint &p);

    qv::db::Connection &m_con;
    ContextoResumo m_ctx;
    qv::db::ClientDataset m_vendas, m_produtos;
    std::unique_ptr<qv::db::DatasetTableModel> m_modeloVendas, m_modeloProdutos;
    TotaisResumo m_totais;
    QString m_ordem;
    bool m_decrescente = false;
};

} // namespace qv::sales::reports
