#pragma once
// The manual receipt panel ("GERANDO RECIBO DE PAGAMENTOS") and a window that shows it
// alone. The operators window can embed Panel_recibo as its receipt panel.
//
//   qv::receipt::TForm_recibo w(parent);
//   w.panel()->preparar(empresa);              // TForm1.AbrirRecibo
//   w.panel()->setValor(parcela.valor);        // optional, by the caller
//   w.panel()->CAMPO2->setText(nomeCliente);
//   w.exec();
#include "qv/receipt/recibo.h"

#include <QDialog>
#include <QWidget>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace qv::receipt {

class Panel_recibo : public QWidget
{
    Q_OBJECT
public:
    explicit Panel_recibo(QWidget *parent = nullptr);

    // TForm1.AbrirRecibo: shop name, correspondent list from DADOS/REC.INI (a missing
    // file is reported), place, document and today's date.
    void preparar(const DadosEmpresa &empresa);
    // On show: registry defaults, the roll layout when it was the last one chosen,
    // words of a value the caller filled, and the focus.
    void aoMostrar();

    void setValor(qv::Decimal v);
    qv::Decimal valor() const;
    void ValorExit();                 // leaving the value: words box
    void ModeloChange();              // layout chosen
    void F6();                        // roll: toggle the stamp-and-signature lines
    void TrocarCabecalho();           // "Trocar Cabeçalho do Recibo": another name on top
    const DadosEmpresa &empresa() const { return m_empresa; } // what the receipts print of the shop
    void Imprimir();                  // "IMPRIMIR"

    Recibo recibo() const;

    // Printers and roll settings (TForm1.ImpRelatorio, ImpComprovante, CfgTamFonte...).
    QString impRelatorio, impComprovante;
    FormatoBobina formatoBobina;
    // Opens the customer search (ModoPesquisa "CLIENTES", DestinoPesquisa "RECIBO");
    // the search writes the chosen name into CAMPO2.
    std::function<void(Panel_recibo &)> pesquisarCliente;
    // Asks for a text ("Informe o Nome"); tests replace it.
    std::function<QString(const QString &title, const QString &label)> perguntarTexto;

    QLineEdit *ED_VALOR, *CAMPO1, *CAMPO2, *CAMPO3, *CAMPO4, *CAMPO5, *CAMPO6;
    QPlainTextEdit *Memo2;
    QComboBox *ComboBox1, *CMB_VIAS, *CMB_MODELO;
    QDateEdit *DateEdit1;
    QLabel *LBL_LOJA;
    QToolButton *IMG_Pesquisar;
    QPushButton *BTN_IMPRIMIR;

private:
    bool eventFilter(QObject *o, QEvent *e) override;
    DadosEmpresa m_empresa;
};

class TForm_recibo : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_recibo(QWidget *parent = nullptr);
    Panel_recibo *panel() const { return m_panel; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    Panel_recibo *m_panel;
};

} // namespace qv::receipt
