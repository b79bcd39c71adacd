#include "qv/maintenance/accessories/tform_sobre.h"

#include "qv/config/configini.h"
#include "qv/mainwindow/servicos.h"
#include "qv/schema/schema.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::maintenance::accessories {

QString siteDaEmpresa()
{
    return qv::config::ConfigIni().arquivo().readString(QStringLiteral("LINKS"), QStringLiteral("SITE"), QString()).trimmed();
}

namespace {

// The product's mark: its initial in a rounded square.
QPixmap logo()
{
    QPixmap p(96, 96);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(0x1f, 0x4e, 0x79));
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(QRectF(4, 4, 88, 88), 18, 18);
    QFont f(QStringLiteral("DejaVu Sans"), 44, QFont::Bold);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(p.rect(), Qt::AlignCenter, QStringLiteral("Q"));
    return p;
}

} // namespace

TForm_sobre::TForm_sobre(QWidget *parent) : QDialog(parent), m_site(siteDaEmpresa())
{
    setObjectName(QStringLiteral("TForm_sobre"));
    setWindowTitle(QStringLiteral("Sobre o Quorvel"));
    auto *lay = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    auto *img = new QLabel(this);
    img->setPixmap(logo());
    topo->addWidget(img);
    auto *textos = new QVBoxLayout;
    auto *nome = new QLabel(QStringLiteral("QUORVEL - SISTEMA COMERCIAL"), this);
    QFont fn = nome->font();
    fn.setBold(true);
    fn.setPointSize(fn.pointSize() + 4);
    nome->setFont(fn);
    textos->addWidget(nome);
    textos->addWidget(new QLabel(QStringLiteral("Versão %1").arg(qv::schema::versaoAtual()), this));
    auto *ramo = new QLabel(QStringLiteral("Automação comercial para lojas e prestadores de serviços: vendas, estoque, "
                                           "compras, finanças, ordens de serviço e relatórios."),
                            this);
    ramo->setWordWrap(true);
    ramo->setMinimumWidth(340);
    textos->addWidget(ramo);
    topo->addLayout(textos, 1);
    lay->addLayout(topo);
    LBL_SITE = new QLabel(this);
    LBL_SITE->setObjectName(QStringLiteral("LBL_SITE"));
    LBL_SITE->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(m_site.toHtmlEscaped()));
    LBL_SITE->setTextFormat(Qt::RichText);
    LBL_SITE->setCursor(Qt::PointingHandCursor);
    LBL_SITE->setVisible(!m_site.isEmpty());
    connect(LBL_SITE, &QLabel::linkActivated, this, [this] { abrirSite(); });
    lay->addWidget(LBL_SITE);
    BTN_OK = new QPushButton(QStringLiteral("OK"), this);
    connect(BTN_OK, &QPushButton::clicked, this, &QDialog::accept);
    auto *rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(BTN_OK);
    lay->addLayout(rodape);
}

void TForm_sobre::abrirSite()
{
    if (m_site.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qv::mainwindow::abrirNoDesktop(m_site);
    QApplication::restoreOverrideCursor();
}

} // namespace qv::maintenance::accessories
