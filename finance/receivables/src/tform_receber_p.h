#pragma once
// What the pieces of TForm_receber share: its captions and colours, the lists' row painter and
// the small builders of its pages.
#include "qv/finance/receivables/tform_receber.h"

#include "qv/campovalor.h"
#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/tablemodel.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/finance/common/campos.h"
#include "qv/finance/receivables/instalmententry.h"
#include "qv/format.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"
#include "qv/valordigitado.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::finance::receivables::detail {

inline const QString kModuloIndisponivel = QStringLiteral("Módulo ainda não disponível nesta versão.");
inline const QString kNovo = QStringLiteral("&NOVO LANÇAMENTO (F4)");
inline const QString kCancelar = QStringLiteral("CANCELAR...");
inline const QColor kCinza(0xD5, 0xD6, 0xDB);     // 14407381
inline const QColor kAmarelo(0xFF, 0xFF, 0x80);   // 8454143
inline const QColor kCinzaTotal(0xD1, 0xD1, 0xD1);

// Row colours from the row's own dates (red overdue, green due today, blue paid, black
// later), light yellow for selected rows, the comment marker in the value column.
class DelegateParcelas : public QStyledItemDelegate
{
public:
    DelegateParcelas(qv::db::ClientDataset &cds, std::function<QDate()> hoje, int colunaValor, QSet<int> negritoAzul,
                     QSet<int> negritoVermelho, QObject *pai)
        : QStyledItemDelegate(pai), m_cds(cds), m_hoje(std::move(hoje)), m_colunaValor(colunaValor),
          m_azul(std::move(negritoAzul)), m_vermelho(std::move(negritoVermelho))
    {
    }

    void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &i) const override
    {
        QStyleOptionViewItem o = opcao;
        initStyleOption(&o, i);
        const int r = i.row();
        const QDate venc = m_cds.valueAt(r, m_cds.fieldIndex(QStringLiteral("VENC_REC"))).toDate();
        const QDate pag = m_cds.valueAt(r, m_cds.fieldIndex(QStringLiteral("DATAPAG_REC"))).toDate();
        QColor cor = Qt::black;
        if (pag.isValid())
            cor = Qt::blue;
        else if (venc.isValid() && venc < m_hoje())
            cor = Qt::red;
        else if (venc.isValid() && venc == m_hoje())
            cor = QColor(0, 128, 0);
        if (m_azul.contains(i.column()) || m_vermelho.contains(i.column()))
            o.font.setBold(true);
        if (m_azul.contains(i.column()))
            cor = Qt::blue;
        if (m_vermelho.contains(i.column()))
            cor = Qt::red;
        if (o.state & QStyle::State_Selected) {
            o.state &= ~QStyle::State_Selected;
            o.backgroundBrush = kAmarelo;
        }
        o.palette.setColor(QPalette::Text, cor);
        QStyledItemDelegate::paint(p, o, QModelIndex());
        p->save();
        p->setFont(o.font);
        p->setPen(cor);
        p->drawText(o.rect.adjusted(3, 0, -3, 0), int(o.displayAlignment) | Qt::AlignVCenter, o.text);
        if (i.column() == m_colunaValor
            && !m_cds.valueAt(r, m_cds.fieldIndex(QStringLiteral("CM"))).toString().trimmed().isEmpty()) {
            // the comment marker at the cell's top left corner
            const QPoint c = o.rect.topLeft() + QPoint(1, 1);
            p->setBrush(QColor(255, 140, 0));
            p->setPen(Qt::NoPen);
            p->drawPolygon(QPolygon{c, c + QPoint(7, 0), c + QPoint(0, 7)});
        }
        p->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem *o, const QModelIndex &i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        o->text = i.data(Qt::DisplayRole).toString();
        const QVariant a = i.data(Qt::TextAlignmentRole);
        o->displayAlignment = a.isValid() ? Qt::Alignment(a.toInt()) : Qt::AlignLeft;
    }

private:
    qv::db::ClientDataset &m_cds;
    std::function<QDate()> m_hoje;
    int m_colunaValor;
    QSet<int> m_azul, m_vermelho;
};

inline QRadioButton *opcao(const QString &texto, const QString &nome, QWidget *pai)
{
    auto *r = new QRadioButton(texto, pai);
    r->setObjectName(nome);
    return r;
}

inline QString reais(qv::Decimal v)
{
    return qv::formatFloat(QStringLiteral("R$ #,##0.00"), v);
}

// The statement ordered by `campo` when it is one of the list's columns.
inline Consulta ordenar(Consulta q, const QString &ordem, const QStringList &campos, const QString &prefixo)
{
    const QString campo = ordem.section(QLatin1Char(' '), 0, 0);
    if (!campos.contains(campo))
        return q;
    const int i = q.sql.lastIndexOf(QStringLiteral(" ORDER BY "));
    if (i >= 0)
        q.sql.truncate(i);
    q.sql += QStringLiteral(" ORDER BY ") + prefixo + campo
             + (ordem.endsWith(QLatin1String(" DESC")) ? QStringLiteral(" DESC") : QString());
    return q;
}

inline QFrame *barra(const QString &nome, const QColor &cor, QWidget *pai)
{
    auto *f = new QFrame(pai);
    f->setObjectName(nome);
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, cor);
    f->setPalette(p);
    f->setFixedSize(1, 14);
    return f;
}

} // namespace qv::finance::receivables::detail
