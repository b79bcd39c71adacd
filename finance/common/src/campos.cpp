#include "qv/finance/common/campos.h"

#include "qv/campovalor.h"
#include "qv/format.h"
#include "qv/mainwindow/tform1.h"
#include "qv/rotulo.h"
#include "qv/valordigitado.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>

namespace qv::finance {

CursorEspera::CursorEspera()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

CursorEspera::~CursorEspera()
{
    QApplication::restoreOverrideCursor();
}

QLabel *rotulo(const QString &texto, QWidget *pai, bool negrito)
{
    return qv::ui::rotulo(texto, pai, negrito);
}

QLineEdit *campo(const QString &nome, QWidget *pai, int max)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    if (max > 0)
        e->setMaxLength(max);
    return e;
}

QLineEdit *campoNumero(const QString &nome, QWidget *pai, int digitos)
{
    auto *e = campo(nome, pai, digitos);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digitos)), e));
    e->setMaximumWidth(90);
    return e;
}

QLineEdit *campoData(const QString &nome, QWidget *pai)
{
    auto *e = campo(nome, pai, 10);
    e->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/]{0,10}")), e));
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
    e->setMaximumWidth(120);
    return e;
}

QLineEdit *campoValor(const QString &nome, QWidget *pai)
{
    auto *e = campo(nome, pai);
    qv::aplicarRegraValor(e, qv::RegraValor{12, 2, false});
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(130);
    return e;
}

QPushButton *botao(const QString &texto, const QString &nome, QWidget *pai)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

QComboBox *lista(const QString &nome, QWidget *pai, const QStringList &itens, bool editavel)
{
    auto *c = new QComboBox(pai);
    c->setObjectName(nome);
    c->addItems(itens);
    c->setEditable(editavel);
    return c;
}

QTableView *grade(const QString &nome, QWidget *pai, bool variasLinhas)
{
    auto *g = new QTableView(pai);
    g->setObjectName(nome);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(variasLinhas ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->verticalHeader()->hide();
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    g->horizontalHeader()->setSectionsClickable(true);
    return g;
}

QDate lerData(const QLineEdit *e)
{
    const auto d = qv::parseDate(e->text().trimmed());
    return d ? *d : QDate();
}

void pintar(QWidget *w, const QColor &cor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, cor);
    p.setColor(QPalette::Button, cor);
    w->setPalette(p);
}

qv::mainwindow::TForm1 *janelaPrincipal(QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (auto *f = qobject_cast<qv::mainwindow::TForm1 *>(w))
            return f;
    return nullptr;
}

} // namespace qv::finance
