#include "qv/sales/closing/tform_troco.h"

#include "qv/format.h"
#include "qv/sales/closing/campos.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qv::sales::closing {

TForm_troco::TForm_troco(qv::Decimal valor, QWidget *parent) : QDialog(parent), m_valor(valor)
{
    setObjectName(QStringLiteral("TForm_troco"));
    setWindowTitle(QStringLiteral("QUORVEL"));
    auto *lay = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    LBL_VLR_DINHEIRO = new QLabel(qv::formatMoney(valor), this);
    LBL_VLR_DINHEIRO->setObjectName(QStringLiteral("LBL_VLR_DINHEIRO"));
    QFont grande = LBL_VLR_DINHEIRO->font();
    grande.setPointSize(14);
    grande.setBold(true);
    LBL_VLR_DINHEIRO->setFont(grande);
    C_RECEBIDO = novoCampoValor(this, QStringLiteral("C_RECEBIDO"));
    C_RECEBIDO->clear();
    C_TROCO = novoCampoValor(this, QStringLiteral("C_TROCO"), true);
    for (QLineEdit *e : {C_RECEBIDO, C_TROCO})
        e->setFont(grande);
    form->addRow(QStringLiteral("DINHEIRO"), LBL_VLR_DINHEIRO);
    form->addRow(QStringLiteral("RECEBIDO"), C_RECEBIDO);
    form->addRow(QStringLiteral("TROCO......:"), C_TROCO);
    lay->addLayout(form);
    auto *dica = new QLabel(QStringLiteral("( Tecla ENTER para fechar )"), this);
    dica->setAlignment(Qt::AlignCenter);
    lay->addWidget(dica);
    connect(C_RECEBIDO, &QLineEdit::textChanged, this, [this] { C_RECEBIDOChange(); });
    C_RECEBIDO->setFocus();
}

void TForm_troco::C_RECEBIDOChange() { mostrarValor(C_TROCO, lerValor(C_RECEBIDO) - m_valor); }

void TForm_troco::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace qv::sales::closing
