#pragma once
// TForm_HistProd: "QUORVEL - HISTÓRICO DE PRODUTOS". For a product, class, subclass or
// supplier, the sold, bought and in-stock lists side by side with their totals, the customer
// of a sale, the three printed lists and the exports. The queries are historicoprodutos.h.
#include "qv/db/clientdataset.h"
#include "qv/stock/control/contexto.h"
#include "qv/stock/reports/historicoprodutos.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QToolButton;

namespace qv::datamodule { class TDM; }
namespace qv::db { class DatasetTableModel; }
namespace qv::mainwindow { struct EstadoForm1; }

namespace qv::stock::reports {

inline const QString kChaveSeletor = QStringLiteral("HISTPRODUTO");

class TForm_HistProd : public QDialog
{
    Q_OBJECT
public:
    TForm_HistProd(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, qv::stock::control::ContextoControle ctx,
                   QWidget *parent = nullptr);
    ~TForm_HistProd() override;

    // The register's and the picker's way in: kind "Produto", the code, the query at once.
    void abrirComProduto(qint64 codigo);

    void escolherTipo(int indice);     // "Pesquisar Por:"
    bool consultar();                  // "Consultar"; false when refused
    void mostrarCliente();             // "Obter Informações do Cliente que Comprou!"
    void fecharCliente();              // the panel's "Fechar"
    void imprimir(int lista);          // 0 sold, 1 bought, 2 stock
    void exportar(int lista);          // "Exportar para o Excel" of a list
    // "Pesquisar Produto": a picker in mode HISTPRODUTO made for this one use and freed after
    // it; the key stays in TForm1.ModoPesquisa until this window closes.
    void pesquisarProduto();
    // How that picker is shown (tests drive it; empty: modally).
    static std::function<void(QDialog &)> &mostrarSeletor();
    ConsultaHistorico consultaAtual(QString *erro = nullptr) const;

    qv::db::ClientDataset &vendidos() { return m_cds[0]; }
    qv::db::ClientDataset &comprados() { return m_cds[1]; }
    qv::db::ClientDataset &estoque() { return m_cds[2]; }
    QList<int> ordem(int lista) const; // dataset rows in the order shown

    QComboBox *ComboBox1 = nullptr;     // "Pesquisar Por:"
    QLineEdit *Edit1 = nullptr;         // "Cód. Produto:"
    QToolButton *Image_pesq = nullptr;  // "Pesquisar Produto"
    QLabel *LBL_LISTA = nullptr;
    QComboBox *ComboBox2 = nullptr;     // class, subclass or supplier (code as item data)
    QLineEdit *E_DATA1 = nullptr, *E_DATA2 = nullptr;
    QPushButton *BTN_CONSULTAR = nullptr, *BTN_IMPRIMIR = nullptr;
    QTableView *DBGrid[3] = {};
    QLabel *LBL_VLRVENDIDO = nullptr, *LBL_QTVENDIDO = nullptr, *LBL_VLRCOMPRADO = nullptr, *LBL_QTCOMPRADO = nullptr,
           *LBL_ESTOQUE = nullptr;
    QFrame *Panel_cliente = nullptr;
    QLabel *LBL_CLIENTE = nullptr;
    QLabel *LBL_CLI[4] = {};

private:
    QString textoPesquisa() const;

    qv::datamodule::TDM &m_dm;
    qv::mainwindow::EstadoForm1 &m_estado;
    qv::stock::control::ContextoControle m_ctx;
    qv::db::ClientDataset m_cds[3];
    qv::db::DatasetTableModel *m_modelo[3] = {};
    QSortFilterProxyModel *m_proxy[3] = {};
    TotaisHistorico m_totais;
    QString m_textoConsultado;  // "PESQUISA POR:" of the lists shown
};

} // namespace qv::stock::reports
