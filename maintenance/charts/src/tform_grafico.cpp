#include "qv/maintenance/charts/tform_grafico.h"

#include "qv/datamodule/tdm.h"
#include "qv/format.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"
#include "qv/printing/printing.h"
#include "qv/report/document.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace qv::maintenance::charts {

namespace {

QComboBox *lista(QWidget *pai, const QStringList &itens, const char *nome)
{
    auto *c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->addItems(itens);
    return c;
}

QStringList anos()
{
    QStringList l;
    for (int a = 1980; a <= 2030; ++a)
        l << QString::number(a);
    return l;
}

QStringList dias()
{
    QStringList l;
    for (int d = 1; d <= 31; ++d)
        l << QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
    return l;
}

QLabel *rotulo(const QString &t, QWidget *pai, int x, int y)
{
    auto *l = new QLabel(t, pai);
    l->adjustSize();
    l->move(x, y);
    return l;
}

} // namespace

TForm_grafico::TForm_grafico(qv::db::Connection &conexao, const QString &titulo, const QStringList &periodos,
                             const QDate &hoje, QWidget *parent)
    : QDialog(parent), m_conexao(conexao), m_titulo(titulo)
{
    setObjectName(QStringLiteral("TForm_grafico"));
    setWindowTitle(QStringLiteral("QUORVEL - Gráficos"));
    setFixedSize(860, 620);
    grafico = new qv::chart::GraficoWidget(this);
    grafico->setGeometry(8, 8, 844, 480);
    qv::chart::Grafico g;
    g.titulo = titulo;
    grafico->setGrafico(g);

    rotulo(QStringLiteral("Tipo de gráfico:"), this, 8, 498);
    ComboBox1 = lista(this, {QStringLiteral("Gráfico Barras"), QStringLiteral("Gráfico Linhas"),
                             QStringLiteral("Gráfico Pizza")}, "ComboBox1");
    ComboBox1->setGeometry(8, 516, 160, 26);
    ComboBox1->setCurrentIndex(-1);
    rotulo(QStringLiteral("Período:"), this, 8, 548);
    ComboBox2 = lista(this, periodos, "ComboBox2");
    ComboBox2->setGeometry(8, 566, 160, 26);

    const QString ano = QString::number(hoje.year());
    Panel_ano = new QWidget(this);
    Panel_ano->setObjectName(QStringLiteral("Panel_ano"));
    ed_ano1 = lista(Panel_ano, anos(), "ed_ano1");
    ed_ano2 = lista(Panel_ano, anos(), "ed_ano2");
    ed_ano1->setGeometry(0, 0, 80, 26);
    rotulo(QStringLiteral("E"), Panel_ano, 88, 4);
    ed_ano2->setGeometry(104, 0, 80, 26);
    Panel_ano->setGeometry(344, 501, 190, 30);

    panel_mes = new QWidget(this);
    panel_mes->setObjectName(QStringLiteral("panel_mes"));
    cmb_mes1 = lista(panel_mes, nomesMeses(), "cmb_mes1");
    cmb_mes2 = lista(panel_mes, nomesMeses(), "cmb_mes2");
    Edit2 = lista(panel_mes, anos(), "Edit2");
    cmb_mes1->setGeometry(0, 0, 120, 26);
    rotulo(QStringLiteral("A"), panel_mes, 126, 4);
    cmb_mes2->setGeometry(142, 0, 120, 26);
    rotulo(QStringLiteral("de"), panel_mes, 268, 4);
    Edit2->setGeometry(290, 0, 80, 26);
    panel_mes->setGeometry(280, 509, 375, 30);

    panel_dia = new QWidget(this);
    panel_dia->setObjectName(QStringLiteral("panel_dia"));
    CMB_DIA1 = lista(panel_dia, dias(), "CMB_DIA1");
    CMB_DIA2 = lista(panel_dia, dias(), "CMB_DIA2");
    cmb_mesdia = lista(panel_dia, nomesMeses(), "cmb_mesdia");
    ED_ANODIA = lista(panel_dia, anos(), "ED_ANODIA");
    CMB_DIA1->setGeometry(0, 0, 56, 26);
    rotulo(QStringLiteral("E"), panel_dia, 62, 4);
    CMB_DIA2->setGeometry(78, 0, 56, 26);
    rotulo(QStringLiteral("do Mês"), panel_dia, 140, 4);
    cmb_mesdia->setGeometry(196, 0, 120, 26);
    ED_ANODIA->setGeometry(322, 0, 80, 26);
    panel_dia->setGeometry(269, 509, 405, 30);
    CMB_DIA1->setCurrentText(QStringLiteral("01"));
    CMB_DIA2->setCurrentText(QStringLiteral("30"));
    cmb_mesdia->setCurrentIndex(hoje.month() - 1);
    for (QComboBox *c : {Edit2, ED_ANODIA, ed_ano1, ed_ano2})
        c->setCurrentText(ano);

    Button1 = new QPushButton(QStringLiteral("GERAR GRÁFICO"), this);
    Button1->setGeometry(690, 498, 160, 30);
    Button2 = new QPushButton(QStringLiteral("IMPRIMIR"), this);
    Button2->setGeometry(690, 534, 160, 30);
    rotulo(QStringLiteral("Total...:"), this, 300, 566);
    LBL_TOTAL = new QLabel(QStringLiteral("R$ 0,00"), this);
    LBL_TOTAL->setObjectName(QStringLiteral("LBL_TOTAL"));
    LBL_TOTAL->setGeometry(360, 566, 150, 20);
    rotulo(QStringLiteral("Média.:"), this, 300, 590);
    LBL_MEDIA = new QLabel(QStringLiteral("R$ 0,00"), this);
    LBL_MEDIA->setObjectName(QStringLiteral("LBL_MEDIA"));
    LBL_MEDIA->setGeometry(360, 590, 150, 20);
    for (QPushButton *b : {Button1, Button2})
        b->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this](int i) { escolherPeriodo(i); });
    ComboBox2->setCurrentIndex(0);
    escolherPeriodo(0);
}

void TForm_grafico::escolherPeriodo(int i)
{
    Panel_ano->setVisible(i == 0);
    panel_mes->setVisible(i == 1);
    panel_dia->setVisible(i == 2);
}

PedidoGrafico TForm_grafico::pedido() const
{
    PedidoGrafico p;
    p.dados = m_titulo.trimmed() == QLatin1String("GRÁFICO DE COMPRAS") ? Dados::Compras : Dados::Vendas;
    p.periodo = ComboBox2->currentIndex() == 1 ? Periodo::Meses
                : ComboBox2->currentIndex() == 2 ? Periodo::Dias
                                                 : Periodo::Anos;
    p.ano1 = ed_ano1->currentText().toInt();
    p.ano2 = ed_ano2->currentText().toInt();
    p.mes1 = cmb_mes1->currentIndex() + 1;
    p.mes2 = cmb_mes2->currentIndex() + 1;
    p.anoMes = Edit2->currentText().toInt();
    p.dia1 = CMB_DIA1->currentText().toInt();
    p.dia2 = CMB_DIA2->currentText().toInt();
    p.mesDia = cmb_mesdia->currentIndex() + 1;
    p.anoDia = ED_ANODIA->currentText().toInt();
    return p;
}

bool TForm_grafico::Button1Click()
{
    qv::chart::Grafico g;
    g.titulo = m_titulo;
    grafico->setGrafico(g); // the series emptied first
    if (ComboBox1->currentIndex() < 0)
        ComboBox1->setCurrentIndex(0);
    const ResultadoGrafico r = montarGrafico(m_conexao, pedido());
    if (!r.ok) {
        Messages::plain(r.erro, this);
        return false;
    }
    g.tipo = ComboBox1->currentIndex() == 1 ? qv::chart::Tipo::Linhas
             : ComboBox1->currentIndex() == 2 ? qv::chart::Tipo::Pizza
                                              : qv::chart::Tipo::Barras;
    g.pontos = r.pontos;
    g.legenda = !r.pontos.empty();
    g.tituloSerie = pedido().dados == Dados::Vendas ? QStringLiteral("VENDAS") : QStringLiteral("COMPRAS");
    grafico->setGrafico(g);
    LBL_TOTAL->setText(qv::formatMoney(r.total));
    LBL_MEDIA->setText(qv::formatMoney(r.media));
    return true;
}

bool TForm_grafico::Button2Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool sim = Messages::ask(QStringLiteral("A Impressão de Gráficos é direta, sem pre-visualização e usando a "
                                                  "impressora padrão definida no Windows"),
                                   this, true, QStringLiteral("IMPRESSÃO DE GRÁFICO"));
    bool ok = false;
    if (sim) {
        // the chart proportionally on one A4 landscape page
        qv::report::Document doc;
        doc.title = windowTitle();
        qv::report::Page pagina(QSizeF(297, 210));
        const QSizeF px = pagina.sizePx();
        const QRectF area(px.width() * 0.05, px.height() * 0.08, px.width() * 0.9, px.width() * 0.9 * 480 / 844);
        pagina.add(qv::report::ImageOp{area, qv::chart::imagem(grafico->grafico(), QSize(1688, 960))});
        doc.pages.push_back(std::move(pagina));
        QString erro;
        ok = qv::printing::printToPrinter(doc, QString(), &erro);
        if (!ok) {
            QApplication::restoreOverrideCursor();
            Messages::error(erro, this);
            return false;
        }
    }
    QApplication::restoreOverrideCursor();
    return ok;
}

void TForm_grafico::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F2) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TForm_grafico::closeEvent(QCloseEvent *e)
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    QDialog::closeEvent(e);
}

void registrarJanelasGraficos(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_grafico"), [](qv::mainwindow::ContextoJanela &c) {
        const bool compras = c.comando == QLatin1String("COMPRAS2Click");
        const QString titulo = compras ? QStringLiteral("GRÁFICO DE COMPRAS") : QStringLiteral("GRÁFICO DE VENDAS");
        const QString k = compras ? QStringLiteral("Compras") : QStringLiteral("Vendas");
        TForm_grafico w(c.dm.CONEX, titulo,
                        {k + QStringLiteral(" anuais"), k + QStringLiteral(" mensais"), k + QStringLiteral(" diárias")},
                        QDate::currentDate(), c.pai);
        w.exec();
    });
}

} // namespace qv::maintenance::charts
