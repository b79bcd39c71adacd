#pragma once
// Panel_lucro: "INFORMAÇÕES DE LUCRATIVIDADE BRUTA NAS VENDAS", the gross-profit panel.
// A widget of its own: the customer register hosts it for "Lucros Bruto em Vendas", and
// it can stand in a window of its own. The statements and sums are grossprofitreport.h.
#include "qv/db/clientdataset.h"
#include "qv/sales/reports/grossprofitreport.h"

#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace qv::db { class Connection; class DatasetTableModel; }
namespace qv::report { class Report; }

namespace qv::sales::reports {

inline const QString kTituloPainelLucro = QStringLiteral("INFORMAÇÕES DE LUCRATIVIDADE BRUTA NAS VENDAS");
inline constexpr int kPacoteLucro = 500;   // rows of the list read at a time
inline const QString kLegendaExportacaoLucro = QStringLiteral("Lucro bruto sobre Vendas - Quorvel");

// What the panel asks of its host; each hook may be left empty.
struct ContextoLucro
{
    std::function<void(std::unique_ptr<qv::report::Report>, const QString &titulo)> abrirImpressao;
    std::function<void(const qv::db::DatasetTableModel &, const QString &legenda)> exportarExcel;
    // The product picker in mode "LUCROBRUTO"; the callback gets the chosen code.
    std::function<void(std::function<void(const QString &codigo)>)> pesquisarProduto;
    QString empresa, razao;   // trade name (company label) and legal name
    QString impressora;       // the reports' printer
};

class Panel_lucro : public QWidget
{
    Q_OBJECT
public:
    Panel_lucro(qv::db::Connection &con, ContextoLucro ctx, QWidget *parent = nullptr);
    ~Panel_lucro() override;

    ContextoLucro &contexto() { return m_ctx; }
    qv::db::ClientDataset &CDS_LUCRO() { return m_cds; }
    const TotaisLucro &totais() const { return m_totais; }

    void CMB_RESUMOSelect();
    void Image1Click();
    bool Button1Click();        // "Consultar/Calcular"; false when refused or failed
    bool Button2Click();        // "Imprimir"
    void exportar();            // "Exportar para o Excel"
    FiltroLucro filtro() const;

public slots:
    // The rows closed and the totals back at zero (each opening of the panel).
    void limpar();

public:
    QLineEdit *DateEdit1 = nullptr, *DateEdit2 = nullptr;
    QComboBox *CMB_RESUMO = nullptr, *ComboBox2 = nullptr, *CMB_MeioPagto = nullptr;
    QLabel *LBL_ETIQPESQ = nullptr;
    QLineEdit *Edit3 = nullptr;
    QToolButton *Image1 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr;
    QTableView *DBGrid1 = nullptr;
    QLabel *LBL_TOTALVENDAS = nullptr, *LBL_TOTAL = nullptr, *LBL_MEDIALUCRO = nullptr;

private:
    void mostrarTotais();

    qv::db::Connection &m_con;
    ContextoLucro m_ctx;
    qv::db::ClientDataset m_cds;
    std::unique_ptr<qv::db::DatasetTableModel> m_modelo;
    TotaisLucro m_totais;
};

} // namespace qv::sales::reports
