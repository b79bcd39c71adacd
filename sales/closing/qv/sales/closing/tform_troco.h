#pragma once
// TForm_troco: the change window of the sale closing (F6). Shows the amount to pay, takes
// what the customer handed over and shows the change (received minus amount, not clamped).
// Enter or Esc closes it.
#include "qv/decimal.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace qv::sales::closing {

class TForm_troco : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_troco(qv::Decimal valor, QWidget *parent = nullptr);

    qv::Decimal valor() const { return m_valor; }

    QLabel *LBL_VLR_DINHEIRO = nullptr;
    QLineEdit *C_RECEBIDO = nullptr;
    QLineEdit *C_TROCO = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void C_RECEBIDOChange();
    qv::Decimal m_valor;
};

} // namespace qv::sales::closing
