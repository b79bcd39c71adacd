#pragma once
// What the pieces of TForm_vendaR share: the builders of its fields, the empty line list and
// the payment list.
#include "qv/sales/counter/tform_vendar.h"

#include "qv/datamodule/tdm.h"
#include "qv/datahome.h"
#include "qv/db/query.h"
#include "qv/db/tablemodel.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/login/login.h"
#include "qv/login/tform_acesso.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/messages.h"
#include "qv/rotulo.h"
#include "qv/sales/closing/campos.h"
#include "qv/sales/closing/tform_troca.h"
#include "qv/sales/receipts/comprovante.h"
#include "qv/search/tform_pesquisa.h"
#include "qv/stock/picker/productsearch.h"
#include "qv/stock/picker/protocolo.h"
#include "qv/stock/picker/tform_consprod.h"
#include "qv/stock/products/tform_produtos.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::sales::counter::detail {

using qv::Decimal;
using qv::sales::closing::lerValor;
using qv::sales::closing::mostrarValor;

inline bool ehEnter(int k) { return k == Qt::Key_Return || k == Qt::Key_Enter; }

using qv::ui::rotulo;

inline QLineEdit *campo(QWidget *pai, const QString &nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    return e;
}

// Digits and the comma (codes, quantities, the percentage).
inline void soNumeros(QLineEdit *e)
{
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), e));
}

inline const QString kLinhasVazias = QStringLiteral(
    "SELECT V.AUTOCOD_VD,V.GRADE_VD, V.DESCR_GRADE, V.CODPROD_VD,V.COD_VD, "
    "(P.NOME_PROD||' '||COALESCE(DESCR_GRADE,'')) AS NOMEPROD_VD, P.UND_PROD,V.QT_VD,V.VLR_VD,V.TOTAL_VD, "
    "P.COMISSAO_AV_PROD, P.COMISSAO_AP_PROD,   P.COMISSAOAT_AV_PROD, P.COMISSAOAT_AP_PROD, P.USA_COMPOSI_PROD,"
    "V.USA_COMPOS,V.CODBARRA_VD FROM VENDAS_DET V LEFT JOIN PRODUTOS P ON P.COD_PROD=V.CODPROD_VD WHERE COD_VD=-10");

// The payment list: a choice counts when it is made in the open list (the list closing on
// an item), not when the arrow keys move through a closed list.
class ListaPagamento : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void(int)> aoEscolherNaLista;

    void showPopup() override
    {
        m_aberta = true;
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        // the item clicked is reported right after the list closes
        QTimer::singleShot(0, this, [this] { m_aberta = false; });
    }
    void escolhido(int indice)
    {
        if (!m_aberta)
            return;
        m_aberta = false;
        if (aoEscolherNaLista)
            aoEscolherNaLista(indice);
    }

private:
    bool m_aberta = false;
};

} // namespace qv::sales::counter::detail
