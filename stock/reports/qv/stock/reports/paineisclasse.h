#pragma once
// The report panels of the classes window: sales (PANEL_VENDAS), product performance
// (Panel_desempenho), purchases (PANEL_COMPRAS), services (Panel_servico) and customer
// performance (Panel_desempenho_cli). Each collects its period and choices and hands its
// report to the print dialog; the statements are relatoriosclasse.h.
#include "qv/db/clientdataset.h"
#include "qv/stock/control/contexto.h"
#include "qv/stock/reports/relatoriosclasse.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qv::db { class Connection; }

namespace qv::stock::reports {

enum class PainelClasse { Vendas, DesempenhoProdutos, Compras, Servicos, DesempenhoClientes };

// The panel of a main-menu command of the classes window (none for other commands).
std::optional<PainelClasse> painelDoComando(const QString &comando);

class PainelRelatorioClasse : public QWidget
{
    Q_OBJECT
public:
    PainelRelatorioClasse(qv::db::Connection &con, PainelClasse tipo, qv::stock::control::ContextoControle ctx,
                          QString razao, QWidget *parent = nullptr);

    PainelClasse tipo() const { return m_tipo; }
    QString titulo() const;       // the panel's caption
    bool imprimir();              // Button1Click .. Button5Click; false when refused
    void ComboBox1Select(int i);  // sales: "Pesquisar por:"
    void CMB_AGRUPARSelect(int i);
    qv::db::ClientDataset &dados() { return m_cds; }

    QLineEdit *Data1 = nullptr, *Data2 = nullptr;
    // sales
    QComboBox *CMB_AGRUPAR = nullptr, *CMB_VENDEDOR = nullptr, *CMB_MODOVENDA = nullptr, *ComboBox1 = nullptr,
              *ComboBox2 = nullptr;
    QLineEdit *ED_CODPROD = nullptr;
    QLabel *LBL_PESQ = nullptr;
    // rankings
    QRadioButton *RadioMais = nullptr, *RadioMenos = nullptr;
    QComboBox *CMB_MAIS = nullptr, *CMB_MENOS = nullptr;
    // purchases, services
    QComboBox *cmb_fornecedor = nullptr, *CMB_POSI = nullptr;
    QPushButton *BTN_IMPRIMIR = nullptr;

private:
    bool datas(bool obrigatorias, QDate &de, QDate &ate);

    qv::db::Connection &m_con;
    PainelClasse m_tipo;
    qv::stock::control::ContextoControle m_ctx;
    QString m_razao;
    qv::db::ClientDataset m_cds;
};

} // namespace qv::stock::reports
