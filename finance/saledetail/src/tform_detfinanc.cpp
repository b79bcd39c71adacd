#include "qv/finance/saledetail/tform_detfinanc.h"

#include "qv/format.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qv::finance::saledetail {

namespace {

QLabel *rotulo(const QString &texto, QWidget *pai, int acrescimo = 0)
{
    auto *l = new QLabel(texto, pai);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + acrescimo);
    l->setFont(f);
    return l;
}

QLineEdit *valor(const QString &nome, qv::Decimal v, QWidget *pai)
{
    auto *e = new QLineEdit(qv::formatNumber(v), pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(120);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QTableWidget *grade(const QString &nome, const QStringList &titulos, QWidget *pai)
{
    auto *g = new QTableWidget(0, int(titulos.size()), pai);
    g->setObjectName(nome);
    g->setHorizontalHeaderLabels(titulos);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(20);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setMinimumHeight(110);
    return g;
}

void celula(QTableWidget *g, int linha, int col, const QString &texto, bool direita = false)
{
    auto *i = new QTableWidgetItem(texto);
    if (direita)
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->setItem(linha, col, i);
}

// One area: its title, the grid and its "TOTAL....:" line.
QGroupBox *area(const QString &titulo, QTableWidget *g, QLineEdit *total, QWidget *pai)
{
    auto *b = new QGroupBox(titulo, pai);
    auto *v = new QVBoxLayout(b);
    v->addWidget(g);
    auto *h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(rotulo(QStringLiteral("TOTAL....:"), b));
    h->addWidget(total);
    v->addLayout(h);
    return b;
}

} // namespace

TForm_DetFinanc::TForm_DetFinanc(const DetalheFinanceiroVenda &d, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm_DetFinanc"));
    setWindowTitle(QStringLiteral("QUORVEL - Sistema Comercial"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *v = new QVBoxLayout(this);
    auto *titulo = rotulo(QStringLiteral("DETALHAMENTO FINANCEIRO DA VENDA SELECIONADA"), this, 3);
    titulo->setAlignment(Qt::AlignCenter);
    v->addWidget(titulo);

    auto *cab = new QHBoxLayout;
    cab->addWidget(rotulo(QStringLiteral("Ped.:"), this));
    LBL_PED = rotulo(d.pedido, this);
    LBL_PED->setObjectName(QStringLiteral("LBL_PED"));
    cab->addWidget(LBL_PED);
    cab->addSpacing(16);
    LBL_CLI = rotulo(d.cliente, this);
    LBL_CLI->setObjectName(QStringLiteral("LBL_CLI"));
    cab->addWidget(LBL_CLI, 1);
    cab->addWidget(rotulo(QStringLiteral("ENTRADA:"), this));
    Curr_Entrada = valor(QStringLiteral("Curr_Entrada"), d.entrada, this);
    cab->addWidget(Curr_Entrada);
    v->addLayout(cab);

    DBGRID_CRED = grade(QStringLiteral("DBGRID_CRED"), {QStringLiteral("PARC"), QStringLiteral("VALOR"), QStringLiteral("VENCE")}, this);
    for (const auto &p : d.crediario) {
        const int r = DBGRID_CRED->rowCount();
        DBGRID_CRED->insertRow(r);
        celula(DBGRID_CRED, r, 0, p.parcela);
        celula(DBGRID_CRED, r, 1, qv::formatNumber(p.valor), true);
        celula(DBGRID_CRED, r, 2, qv::formatDate(p.vence));
    }
    DBGRID_CART = grade(QStringLiteral("DBGRID_CART"),
                        {QStringLiteral("PARC"), QStringLiteral("VALOR"), QStringLiteral("NOME CARTÃO")}, this);
    for (const auto &p : d.cartoes) {
        const int r = DBGRID_CART->rowCount();
        DBGRID_CART->insertRow(r);
        celula(DBGRID_CART, r, 0, QString::number(p.parcelas), true);
        celula(DBGRID_CART, r, 1, qv::formatNumber(p.valor), true);
        celula(DBGRID_CART, r, 2, p.cartao);
    }
    DBGRID_CHQ = grade(QStringLiteral("DBGRID_CHQ"),
                       {QStringLiteral("Nº CHQ"), QStringLiteral("VALOR"), QStringLiteral("BOM PARA")}, this);
    for (const auto &p : d.cheques) {
        const int r = DBGRID_CHQ->rowCount();
        DBGRID_CHQ->insertRow(r);
        celula(DBGRID_CHQ, r, 0, p.numero);
        celula(DBGRID_CHQ, r, 1, qv::formatNumber(p.valor), true);
        celula(DBGRID_CHQ, r, 2, qv::formatDate(p.bomPara));
    }
    DBGRID_PIX = grade(QStringLiteral("DBGRID_PIX"),
                       {QStringLiteral("DATA"), QStringLiteral("HORA"), QStringLiteral("TIPO"), QStringLiteral("VALOR")}, this);
    for (const auto &p : d.pix) {
        const int r = DBGRID_PIX->rowCount();
        DBGRID_PIX->insertRow(r);
        celula(DBGRID_PIX, r, 0, qv::formatDate(p.data));
        celula(DBGRID_PIX, r, 1, qv::formatTime(p.hora));
        celula(DBGRID_PIX, r, 2, p.tipo);
        celula(DBGRID_PIX, r, 3, qv::formatNumber(p.valor), true);
    }
    CURR_CRED = valor(QStringLiteral("CURR_CRED"), d.totalCrediario, this);
    CURR_CARTAO = valor(QStringLiteral("CURR_CARTAO"), d.totalCartao, this);
    CURR_CHEQUE = valor(QStringLiteral("CURR_CHEQUE"), d.totalCheque, this);
    CURR_PIX = valor(QStringLiteral("CURR_PIX"), d.totalPix, this);

    auto *g = new QGridLayout;
    g->addWidget(area(QStringLiteral("CREDIÁRIO"), DBGRID_CRED, CURR_CRED, this), 0, 0);
    g->addWidget(area(QStringLiteral("CARTÃO"), DBGRID_CART, CURR_CARTAO, this), 0, 1);
    g->addWidget(area(QStringLiteral("CHEQUE"), DBGRID_CHQ, CURR_CHEQUE, this), 1, 0);
    g->addWidget(area(QStringLiteral("PIX"), DBGRID_PIX, CURR_PIX, this), 1, 1);
    v->addLayout(g);

    auto *tot = new QHBoxLayout;
    tot->addStretch();
    tot->addWidget(rotulo(QStringLiteral("TOTAL GERAL...............................:"), this, 1));
    Curr_Total = valor(QStringLiteral("Curr_Total"), d.total(), this);
    tot->addWidget(Curr_Total);
    v->addLayout(tot);
    auto *nota = new QLabel(QStringLiteral(" ( Não inclui valores de Vendas por Financeiras, Vales Compras, Rotativo)"), this);
    nota->setAlignment(Qt::AlignRight);
    v->addWidget(nota);

    auto *f2 = new QShortcut(Qt::Key_F2, this);
    connect(f2, &QShortcut::activated, this, &QDialog::reject);
    for (QTableWidget *t : {DBGRID_CRED, DBGRID_CART, DBGRID_CHQ, DBGRID_PIX})
        t->installEventFilter(this);
    resize(760, 560);
}

bool TForm_DetFinanc::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true;
    }
    return QDialog::eventFilter(o, e);
}

} // namespace qv::finance::saledetail
