#include "qv/chart/chart.h"

#include "qv/decimal.h"
#include "qv/format.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace qv::chart {

QColor corDaSerie(Tipo t)
{
    switch (t) {
    case Tipo::Barras: return Qt::red;
    case Tipo::Linhas: return Qt::green;
    case Tipo::Pizza: return Qt::yellow;
    }
    return Qt::red;
}

QColor corDoPonto(int i)
{
    static const QColor paleta[] = {QColor(0xe5, 0x39, 0x35), QColor(0x1e, 0x88, 0xe5), QColor(0x43, 0xa0, 0x47),
                                    QColor(0xfb, 0x8c, 0x00), QColor(0x8e, 0x24, 0xaa), QColor(0x00, 0xac, 0xc1),
                                    QColor(0xfd, 0xd8, 0x35), QColor(0x6d, 0x4c, 0x41), QColor(0xd8, 0x1b, 0x60),
                                    QColor(0x54, 0x6e, 0x7a), QColor(0x7c, 0xb3, 0x42), QColor(0x39, 0x49, 0xab)};
    return paleta[i % int(std::size(paleta))];
}

QString valorFormatado(double v)
{
    return qv::formatMoney(qv::Decimal::fromDouble(v));
}

QString percentual(double v, double soma)
{
    if (soma == 0)
        return QStringLiteral("0 %");
    return QStringLiteral("%1 %").arg(qRound(v / soma * 100));
}

namespace {

void legenda(QPainter &p, QRectF &area, const Grafico &g)
{
    if (!g.legenda || g.pontos.empty())
        return;
    const QFontMetricsF fm(p.font());
    qreal x = area.left() + 4, y = area.top() + 4;
    const qreal altura = fm.height() + 4;
    for (size_t i = 0; i < g.pontos.size(); ++i) {
        const QString t = g.pontos[i].rotulo;
        const qreal w = 14 + fm.horizontalAdvance(t) + 14;
        if (x + w > area.right() && x > area.left() + 4) {
            x = area.left() + 4;
            y += altura;
        }
        p.fillRect(QRectF(x, y + 3, 10, 10), g.tipo == Tipo::Linhas ? corDaSerie(g.tipo) : corDoPonto(int(i)));
        p.setPen(Qt::black);
        p.drawText(QPointF(x + 14, y + fm.ascent() + 1), t);
        x += w;
    }
    area.setTop(y + altura + 6);
}

} // namespace

void desenhar(QPainter &p, const QRectF &total, const Grafico &g)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(total, Qt::white);
    QRectF area = total.adjusted(8, 8, -8, -8);
    const QFontMetricsF fm(p.font());
    if (!g.titulo.isEmpty()) {
        QFont f = p.font();
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRectF(area.left(), area.top(), area.width(), fm.height() + 4), Qt::AlignHCenter, g.titulo);
        area.setTop(area.top() + fm.height() + 8);
        f.setBold(false);
        p.setFont(f);
    }
    legenda(p, area, g);
    if (g.pontos.empty()) {
        p.restore();
        return;
    }
    double soma = 0, maximo = 0;
    for (const Ponto &pt : g.pontos) {
        soma += pt.valor;
        maximo = std::max(maximo, pt.valor);
    }
    const int n = int(g.pontos.size());
    if (g.tipo == Tipo::Pizza) {
        const qreal lado = std::min(area.width(), area.height()) - 2 * (fm.height() + 8);
        const QRectF circulo(area.center().x() - lado / 2, area.center().y() - lado / 2, lado, lado);
        qreal inicio = 90 * 16;
        for (int i = 0; i < n; ++i) {
            const double v = std::max(0.0, g.pontos[size_t(i)].valor);
            const qreal arco = soma > 0 ? v / soma * 360 * 16 : 0;
            p.setBrush(corDoPonto(i));
            p.setPen(QPen(Qt::black, 0.5));
            p.drawPie(circulo, int(inicio), int(arco));
            const qreal meio = (inicio + arco / 2) / 16 * M_PI / 180;
            const QPointF marca(circulo.center().x() + std::cos(meio) * (lado / 2 + fm.height()),
                                circulo.center().y() - std::sin(meio) * (lado / 2 + fm.height()));
            const QString t = percentual(v, soma);
            p.setPen(Qt::black);
            p.drawText(QRectF(marca.x() - 40, marca.y() - fm.height() / 2, 80, fm.height()), Qt::AlignCenter, t);
            inicio += arco;
        }
        p.restore();
        return;
    }
    // axes
    const qreal margemEsq = fm.horizontalAdvance(valorFormatado(maximo)) + 10;
    QRectF plot = area.adjusted(margemEsq, fm.height() + 6, -8, -(fm.height() + 8));
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    const double topo = maximo > 0 ? maximo * 1.1 : 1;
    for (int k = 0; k <= 4; ++k) {
        const double v = topo * k / 4;
        const qreal y = plot.bottom() - plot.height() * k / 4;
        p.setPen(QPen(QColor(220, 220, 220), 1));
        if (k > 0)
            p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(Qt::black);
        p.drawText(QRectF(area.left(), y - fm.height() / 2, margemEsq - 6, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   valorFormatado(v));
    }
    const qreal passo = plot.width() / n;
    QPointF anterior;
    for (int i = 0; i < n; ++i) {
        const Ponto &pt = g.pontos[size_t(i)];
        const qreal x = plot.left() + passo * i;
        const qreal y = plot.bottom() - plot.height() * std::max(0.0, pt.valor) / topo;
        p.setPen(Qt::black);
        p.drawText(QRectF(x, plot.bottom() + 2, passo, fm.height() + 4), Qt::AlignHCenter | Qt::AlignTop, pt.rotulo);
        if (g.tipo == Tipo::Barras) {
            const QRectF barra(x + passo * 0.15, y, passo * 0.7, plot.bottom() - y);
            p.fillRect(barra, corDoPonto(i));
            p.setPen(QPen(Qt::black, 0.5));
            p.drawRect(barra);
            p.drawText(QRectF(x, y - fm.height() - 2, passo, fm.height()), Qt::AlignHCenter, percentual(pt.valor, soma));
        } else {
            const QPointF c(x + passo / 2, y);
            if (i > 0) {
                p.setPen(QPen(corDaSerie(Tipo::Linhas).darker(130), 2));
                p.drawLine(anterior, c);
            }
            p.fillRect(QRectF(c.x() - 4, c.y() - 4, 8, 8), corDoPonto(i));
            p.setPen(Qt::black);
            p.drawText(QRectF(c.x() - passo / 2, c.y() - fm.height() - 6, passo, fm.height()), Qt::AlignHCenter,
                       valorFormatado(pt.valor));
            anterior = c;
        }
    }
    p.restore();
}

QImage imagem(const Grafico &g, const QSize &tamanho)
{
    QImage img(tamanho, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    desenhar(p, QRectF(QPointF(0, 0), QSizeF(tamanho)), g);
    return img;
}

GraficoWidget::GraficoWidget(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GraficoWidget::setGrafico(const Grafico &g)
{
    m_g = g;
    update();
}

void GraficoWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    desenhar(p, rect(), m_g);
}

} // namespace qv::chart
