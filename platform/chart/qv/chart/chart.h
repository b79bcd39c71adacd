#pragma once
// A small chart layer on QPainter: bars, lines and pie of one series of labelled values,
// drawn on a widget, an image or a report page.
//
//   qv::chart::Grafico g;
//   g.tipo = qv::chart::Tipo::Barras;
//   g.pontos = {{"Ano 2020", 1500.0}, {"Ano 2021", 900.0}};
//   grafico->setGrafico(g);                       // a GraficoWidget
//   QImage img = qv::chart::imagem(g, {800, 480});
//
// Bars: one colour per point, marks with each point's share in percent; lines: one colour
// per point, square points, marks with the values; pie: marks with the shares. Values
// read "R$ #,##0.00". The legend (at the top) shows once a series is drawn.
#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>
#include <vector>

class QPainter;

namespace qv::chart {

enum class Tipo { Barras, Linhas, Pizza };

struct Ponto
{
    QString rotulo;
    double valor = 0;
};

struct Grafico
{
    QString titulo;
    Tipo tipo = Tipo::Barras;
    std::vector<Ponto> pontos;
    bool legenda = false;     // hidden until a series is drawn
    QString tituloSerie;      // the series' title ("VENDAS")
};

// The colour of the series of each kind (bars red, lines green, pie yellow).
QColor corDaSerie(Tipo t);
// The colour of point `i` (one colour per point).
QColor corDoPonto(int i);
// "R$ 1.234,56"
QString valorFormatado(double v);
// A point's share of the sum in percent, "33 %" (0 when the sum is 0).
QString percentual(double v, double soma);

void desenhar(QPainter &p, const QRectF &area, const Grafico &g);
QImage imagem(const Grafico &g, const QSize &tamanho);

class GraficoWidget : public QWidget
{
    Q_OBJECT
public:
    explicit GraficoWidget(QWidget *parent = nullptr);
    void setGrafico(const Grafico &g);
    const Grafico &grafico() const { return m_g; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    Grafico m_g;
};

} // namespace qv::chart
