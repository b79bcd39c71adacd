#pragma once
// TForm_grafico ("QUORVEL - Gráficos"): the totals of sales or purchases per year, month or
// day as bars, lines or a pie, their total and average, printed directly on the default
// printer. The title the menu sets ("GRÁFICO DE VENDAS" / "GRÁFICO DE COMPRAS") decides
// which.
#include "qv/chart/chart.h"
#include "qv/maintenance/charts/graficovendas.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace qv::db { class Connection; }
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::maintenance::charts {

class TForm_grafico : public QDialog
{
    Q_OBJECT
public:
    // `titulo`: "GRÁFICO DE VENDAS" or "GRÁFICO DE COMPRAS"; `periodos`: the three items of
    // the period list ("Vendas anuais", "Vendas mensais", "Vendas diárias" ...).
    TForm_grafico(qv::db::Connection &conexao, const QString &titulo, const QStringList &periodos,
                  const QDate &hoje = QDate::currentDate(), QWidget *parent = nullptr);

    qv::chart::GraficoWidget *grafico = nullptr;
    QComboBox *ComboBox1 = nullptr;   // "Gráfico Barras", "Gráfico Linhas", "Gráfico Pizza"
    QComboBox *ComboBox2 = nullptr;   // the period kind
    QWidget *Panel_ano = nullptr, *panel_mes = nullptr, *panel_dia = nullptr;
    QComboBox *ed_ano1 = nullptr, *ed_ano2 = nullptr;
    QComboBox *cmb_mes1 = nullptr, *cmb_mes2 = nullptr, *Edit2 = nullptr;
    QComboBox *CMB_DIA1 = nullptr, *CMB_DIA2 = nullptr, *cmb_mesdia = nullptr, *ED_ANODIA = nullptr;
    QPushButton *Button1 = nullptr;   // "GERAR GRÁFICO"
    QPushButton *Button2 = nullptr;   // "IMPRIMIR"
    QLabel *LBL_TOTAL = nullptr, *LBL_MEDIA = nullptr;

    bool Button1Click();
    bool Button2Click();
    void escolherPeriodo(int i);
    PedidoGrafico pedido() const;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    qv::db::Connection &m_conexao;
    QString m_titulo;
};

void registrarJanelasGraficos(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::maintenance::charts
