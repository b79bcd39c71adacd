#pragma once
// What the pieces of TForm_PDV share: the payment list, the colours and the builders of its
// labels, fields and panels.
#include "qv/sales/pdv/tform_pdv.h"

#include "qv/campovalor.h"
#include "qv/datahome.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/format.h"
#include "qv/login/login.h"
#include "qv/login/tform_acesso.h"
#include "qv/mainwindow/comandos.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/messages.h"
#include "qv/sales/closing/tform_troca.h"
#include "qv/settings/registry.h"
#include "qv/stock/picker/protocolo.h"
#include "qv/stock/picker/tform_consprod.h"
#include "qv/stock/products/tform_produtos.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::sales::pdv::detail {

using qv::Decimal;
using qv::sales::itementry::PdvItemEntry;
using Foco = PdvItemEntry::Foco;

inline const QStringList kPagamentos = {
    QStringLiteral("0-Dinheiro"), QStringLiteral("1-Crediário"), QStringLiteral("2-Cartão"), QStringLiteral("3-PIX"),
    QStringLiteral("4-Cheque"), QStringLiteral("5-Cred-Rotativo"), QStringLiteral("6-Multiplos Pagto"),
    QStringLiteral("7-Vale Compra"), QStringLiteral("8-Pre-Venda"), QStringLiteral("9-Financeira")};

inline const QString kAmarelo = QStringLiteral("background: #fff59d;");

// "PAGAR COM": tells when its drop-down list closes, so that a choice made in the list
// can be told apart from an arrow key that moves the choice with the list closed.
class ComboListaFechada : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void()> aoFecharLista;
    void hidePopup() override
    {
        const bool aberta = view() && view()->isVisible();
        QComboBox::hidePopup();
        if (aberta && aoFecharLista)
            aoFecharLista();
    }
};

inline QLabel *rotulo(QWidget *pai, const QString &nome, const QString &texto, int pontos, bool negrito,
               const QString &cor = QStringLiteral("#ffffff"))
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(nome);
    QFont f = l->font();
    f.setPointSize(pontos);
    f.setBold(negrito);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cor));
    return l;
}

inline QLineEdit *campo(QWidget *pai, const QString &nome, int pontos, const QString &filtro)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    QFont f = e->font();
    f.setPointSize(pontos);
    f.setBold(true);
    e->setFont(f);
    if (!filtro.isEmpty())
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(filtro), e));
    return e;
}

inline QFrame *painel(QWidget *pai, const QString &nome, const QString &fundo)
{
    auto *p = new QFrame(pai);
    p->setObjectName(nome);
    p->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 6px; }").arg(nome, fundo));
    return p;
}

inline QLabel *titulo(QWidget *pai, const QString &texto)
{
    return rotulo(pai, QString(), texto, 10, true, QStringLiteral("#cfd8dc"));
}

} // namespace qv::sales::pdv::detail
