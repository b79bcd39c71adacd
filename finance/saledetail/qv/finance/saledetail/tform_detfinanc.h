#pragma once
// TForm_DetFinanc: "DETALHAMENTO FINANCEIRO DA VENDA SELECIONADA", how one concluded sale was
// paid: the down payment, the instalments, the card, cheque and PIX parts with their sums
// and the grand total. Everything it shows comes from its opener (DetalheFinanceiroVenda);
// F2 and Esc close it.
#include "qv/finance/saledetail/detalhefinanceiro.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace qv::finance::saledetail {

class TForm_DetFinanc : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_DetFinanc(const DetalheFinanceiroVenda &d, QWidget *parent = nullptr);

    QLabel *LBL_PED = nullptr;
    QLabel *LBL_CLI = nullptr;
    QLineEdit *Curr_Entrada = nullptr;
    QTableWidget *DBGRID_CRED = nullptr, *DBGRID_CART = nullptr, *DBGRID_CHQ = nullptr, *DBGRID_PIX = nullptr;
    QLineEdit *CURR_CRED = nullptr, *CURR_CARTAO = nullptr, *CURR_CHEQUE = nullptr, *CURR_PIX = nullptr;
    QLineEdit *Curr_Total = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};

} // namespace qv::finance::saledetail
