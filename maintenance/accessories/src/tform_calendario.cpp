#include "qv/maintenance/accessories/tform_calendario.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QTextCharFormat>
#include <QToolButton>

namespace qv::maintenance::accessories {

TForm_calendario::TForm_calendario(const QDate &hoje, QWidget *parent) : QDialog(parent), m_hoje(hoje)
{
    setObjectName(QStringLiteral("TForm_calendario"));
    setWindowTitle(QStringLiteral("CALENDÁRIO"));
    auto *grade = new QGridLayout(this);
    grade->setSpacing(4);
    QFont f = font();
    f.setPixelSize(16);
    QTextCharFormat dia;
    dia.setForeground(Qt::black);
    for (int m = 1; m <= 12; ++m) {
        auto *c = new QCalendarWidget(this);
        c->setObjectName(QStringLiteral("MonthCalendar%1").arg(m));
        c->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        c->setFont(f);
        c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        c->setGridVisible(false);
        c->setDateRange(QDate(hoje.year(), m, 1), QDate(hoje.year(), m, 1).addMonths(1).addDays(-1));
        if (QDate(hoje.year(), m, 1) > hoje)
            c->setDateRange(QDate(hoje.year(), m, 1), QDate(hoje.year(), m, 1)); // past the range's end
        c->setMaximumDate(std::min(c->maximumDate(), std::max(hoje, QDate(hoje.year(), m, 1))));
        c->setCurrentPage(hoje.year(), m);
        c->setNavigationBarVisible(true);
        // a month of its own: no paging to other months
        for (QToolButton *b : c->findChildren<QToolButton *>())
            b->setEnabled(false);
        c->setStyleSheet(QStringLiteral("QCalendarWidget QWidget#qt_calendar_navigationbar { background-color: maroon; }"
                                        "QCalendarWidget QToolButton { color: white; font-weight: bold; }"));
        c->setWeekdayTextFormat(Qt::Saturday, dia);
        c->setWeekdayTextFormat(Qt::Sunday, dia);
        connect(c, &QCalendarWidget::clicked, this, [this](const QDate &d) { selecionar(d); });
        grade->addWidget(c, (m - 1) / 4, (m - 1) % 4);
        m_meses.push_back(c);
    }
    setFixedSize(954, 632);
}

void TForm_calendario::selecionar(const QDate &d)
{
    m_selecionada = d;
    for (QCalendarWidget *c : m_meses)
        if (c->minimumDate() <= d && d <= c->maximumDate())
            c->setSelectedDate(d);
}

void TForm_calendario::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // the display starts with January
    selecionar(QDate(m_hoje.year(), 1, 1));
}

} // namespace qv::maintenance::accessories
