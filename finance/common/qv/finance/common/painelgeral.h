#pragma once
// The widgets the general views of payables and receivables share: the period row (two
// dates, or a month with its year and the year's arrows) and the distribution panel (a title
// and one bar with its acronym, hint and text per share).
#include "qv/finance/common/distribuicao.h"

#include <QColor>
#include <QDate>
#include <QFrame>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qv::finance {

struct CamposPeriodo
{
    QLineEdit *DateEdit1 = nullptr, *DateEdit2 = nullptr, *Ed_ano = nullptr;
    QComboBox *CMB_MES = nullptr;
    QToolButton *UpDown3Acima = nullptr, *UpDown3Abaixo = nullptr;
};

// "Pesquisar por Período:" date "a" date, "ou Pesquisar por mês:" month, year and its arrows,
// added to `linha`; both dates show `hoje`, no month is chosen.
CamposPeriodo montarPeriodo(QWidget *pai, QHBoxLayout *linha, const QDate &hoje);
// The month chosen: an empty year becomes `hoje`'s, the dates the month's first and last day.
// False when no month is chosen.
bool aplicarMes(const CamposPeriodo &c, const QDate &hoje);
// The year's arrows (+1 or -1): an empty year only becomes `hoje`'s (false); otherwise the
// year moves and, with a month chosen, both dates follow (true when they did).
bool passoAno(const CamposPeriodo &c, int passo, const QDate &hoje);

class PainelDistribuicao : public QFrame
{
public:
    struct Barra
    {
        const char *forma, *texto;   // object names of the bar and of its text
        const char *sigla, *dica;    // "PG", "Pago"
        QColor cor;
    };
    PainelDistribuicao(const QString &nome, const QString &titulo, const std::vector<Barra> &barras, QWidget *pai);

    QFrame *forma(int i) const { return m_formas.at(size_t(i)); }
    QLabel *texto(int i) const { return m_textos.at(size_t(i)); }
    // Every bar 1 pixel wide, every text "R$ 0,00 | 0%".
    void zerar();
    void aplicar(int i, const BarraDistribuicao &b);

private:
    std::vector<QFrame *> m_formas;
    std::vector<QLabel *> m_textos;
};

} // namespace qv::finance
