#pragma once
// "QUORVEL - COMPOSIÇÃO DE PRODUTO": the composition editor (PANEL_COMPOSI) the product
// register opens for its current product. Nothing is stored before "&CONFIRMAR".
#include "qv/stock/productextras/productcomposition.h"

#include <QDialog>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
namespace qv::datamodule { class TDM; }
namespace qv::mainwindow { struct EstadoForm1; }
namespace qv::stock::picker { class SeletorProdutos; }

namespace qv::stock::productextras {

class TForm_composicao : public QDialog
{
    Q_OBJECT
public:
    TForm_composicao(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, qint64 produto, qv::Decimal precoPrazo,
                     QWidget *parent = nullptr);
    ~TForm_composicao() override;

    ProductComposition &composicao() { return m_comp; }
    void ED_CODPRODExit();
    void Image1Click();       // the product picker, key "PRODUTOS_COMPOSI"
    void BTN_INCLUIRClick();  // "INCLUIR"
    void BTN_CONFIRMARClick();
    void excluirItem();       // "Excluir Item da Composição"
    void mostrarPartes();

    QFrame *PANEL_COMPOSI = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    QLineEdit *ED_CODPROD = nullptr, *ED_DESCRI = nullptr, *ED_QUANT = nullptr, *CurrencyEdit2 = nullptr;
    QToolButton *Image1 = nullptr;
    QPushButton *BTN_INCLUIR = nullptr, *BTN_CONFIRMAR = nullptr, *BTN_CANCELAR = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    qv::datamodule::TDM &m_dm;
    qv::mainwindow::EstadoForm1 &m_estado;
    ProductComposition m_comp;
    std::unique_ptr<qv::stock::picker::SeletorProdutos> m_seletor;
};

} // namespace qv::stock::productextras
