#include "qv/finance/common/painelgeral.h"

#include "qv/finance/common/campos.h"
#include "qv/format.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace qv::finance {

namespace {

QToolButton *seta(const char *nome, Qt::ArrowType tipo, QWidget *pai)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setArrowType(tipo);
    return b;
}

void datasDoMes(const CamposPeriodo &c)
{
    const auto [de, ate] = periodoDoMes(c.CMB_MES->currentIndex() + 1, c.Ed_ano->text().toInt());
    c.DateEdit1->setText(qv::formatDate(de));
    c.DateEdit2->setText(qv::formatDate(ate));
}

} // namespace

CamposPeriodo montarPeriodo(QWidget *pai, QHBoxLayout *linha, const QDate &hoje)
{
    CamposPeriodo c;
    linha->addWidget(rotulo(QStringLiteral("Pesquisar por Período:"), pai));
    c.DateEdit1 = campoData(QStringLiteral("DateEdit1"), pai);
    c.DateEdit2 = campoData(QStringLiteral("DateEdit2"), pai);
    for (QLineEdit *e : {c.DateEdit1, c.DateEdit2})
        e->setText(qv::formatDate(hoje));
    linha->addWidget(c.DateEdit1);
    linha->addWidget(rotulo(QStringLiteral("a"), pai, false));
    linha->addWidget(c.DateEdit2);
    linha->addSpacing(12);
    linha->addWidget(rotulo(QStringLiteral("ou Pesquisar por mês:"), pai));
    c.CMB_MES = lista(QStringLiteral("CMB_MES"), pai, nomesDosMeses());
    c.CMB_MES->setCurrentIndex(-1);
    c.Ed_ano = campoNumero(QStringLiteral("Ed_ano"), pai, 4);
    c.Ed_ano->setMaximumWidth(60);
    c.UpDown3Acima = seta("UpDown3Acima", Qt::UpArrow, pai);
    c.UpDown3Abaixo = seta("UpDown3Abaixo", Qt::DownArrow, pai);
    for (QWidget *w : std::initializer_list<QWidget *>{c.CMB_MES, c.Ed_ano, c.UpDown3Acima, c.UpDown3Abaixo})
        linha->addWidget(w);
    return c;
}

bool aplicarMes(const CamposPeriodo &c, const QDate &hoje)
{
    if (c.CMB_MES->currentIndex() < 0)
        return false;
    if (c.Ed_ano->text().trimmed().isEmpty())
        c.Ed_ano->setText(QString::number(hoje.year()));
    datasDoMes(c);
    return true;
}

bool passoAno(const CamposPeriodo &c, int passo, const QDate &hoje)
{
    if (c.Ed_ano->text().trimmed().isEmpty()) {
        c.Ed_ano->setText(QString::number(hoje.year()));
        return false;
    }
    c.Ed_ano->setText(QString::number(qBound(1900, c.Ed_ano->text().toInt() + passo, 9999)));
    if (c.CMB_MES->currentIndex() < 0)
        return false;
    datasDoMes(c);
    return true;
}

PainelDistribuicao::PainelDistribuicao(const QString &nome, const QString &titulo, const std::vector<Barra> &barras,
                                       QWidget *pai)
    : QFrame(pai)
{
    setObjectName(nome);
    setFrameShape(QFrame::StyledPanel);
    auto *g = new QGridLayout(this);
    g->addWidget(rotulo(titulo, this), 0, 0, 1, 3);
    int linha = 1;
    for (const Barra &b : barras) {
        auto *sigla = rotulo(QString::fromLatin1(b.sigla), this);
        sigla->setToolTip(QString::fromUtf8(b.dica));
        auto *forma = new QFrame(this);
        forma->setObjectName(QString::fromLatin1(b.forma));
        forma->setFixedSize(1, 14);
        forma->setAutoFillBackground(true);
        QPalette p = forma->palette();
        p.setColor(QPalette::Window, b.cor);
        forma->setPalette(p);
        auto *texto = rotulo(kRotuloZerado, this, false);
        texto->setObjectName(QString::fromLatin1(b.texto));
        // room for a full bar (101 pixels)
        auto *caixa = new QWidget(this);
        caixa->setFixedWidth(104);
        auto *hb = new QHBoxLayout(caixa);
        hb->setContentsMargins(0, 0, 0, 0);
        hb->addWidget(forma);
        hb->addStretch();
        g->addWidget(sigla, linha, 0);
        g->addWidget(caixa, linha, 1);
        g->addWidget(texto, linha, 2);
        m_formas.push_back(forma);
        m_textos.push_back(texto);
        ++linha;
    }
    g->setRowStretch(linha, 1);
}

void PainelDistribuicao::zerar()
{
    for (size_t i = 0; i < m_formas.size(); ++i)
        aplicar(int(i), {});
}

void PainelDistribuicao::aplicar(int i, const BarraDistribuicao &b)
{
    m_formas.at(size_t(i))->setFixedWidth(b.largura);
    m_textos.at(size_t(i))->setText(b.rotulo);
}

} // namespace qv::finance
