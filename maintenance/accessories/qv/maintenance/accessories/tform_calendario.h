#pragma once
// TForm_calendario ("CALENDÁRIO"): the twelve months of the current year at once, the range
// ending today and 1 January selected when shown.
#include <QDate>
#include <QDialog>
#include <vector>

class QCalendarWidget;

namespace qv::maintenance::accessories {

class TForm_calendario : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_calendario(const QDate &hoje = QDate::currentDate(), QWidget *parent = nullptr);
    // The calendar of month 1..12.
    QCalendarWidget *mes(int m) const { return m_meses.at(size_t(m - 1)); }
    QDate selecionada() const { return m_selecionada; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void selecionar(const QDate &d);
    QDate m_hoje, m_selecionada;
    std::vector<QCalendarWidget *> m_meses;
};

} // namespace qv::maintenance::accessories
