#include "qv/stock/productextras/tform_composicao.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"
#include "qv/stock/picker/tform_consprod.h"
#include "qv/stock/products/productsave.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::stock::productextras {

using qv::Decimal;
using qv::Messages;

TForm_composicao::TForm_composicao(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, qint64 produto, Decimal precoPrazo,
                                   QWidget *parent)
    : QDialog(parent), m_dm(dm), m_estado(estado), m_comp(dm.CONEX, produto, precoPrazo)
{
    setObjectName(QStringLiteral("Form_composicao"));
    setWindowTitle(QStringLiteral("QUORVEL - COMPOSIÇÃO DE PRODUTO"));
    setModal(true);
    auto *v = new QVBoxLayout(this);
    PANEL_COMPOSI = new QFrame(this);
    PANEL_COMPOSI->setObjectName(QStringLiteral("PANEL_COMPOSI"));
    v->addWidget(PANEL_COMPOSI);
    auto *g = new QGridLayout(PANEL_COMPOSI);
    auto *titulo = new QLabel(QStringLiteral("PRODUTOS A COMPOR:"), PANEL_COMPOSI);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    auto edit = [this](const char *nome, const QString &regex = {}) {
        auto *e = new QLineEdit(PANEL_COMPOSI);
        e->setObjectName(QString::fromLatin1(nome));
        if (!regex.isEmpty())
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(regex), e));
        return e;
    };
    ED_CODPROD = edit("ED_CODPROD", QStringLiteral("[0-9]{0,9}"));
    ED_DESCRI = edit("ED_DESCRI");
    ED_DESCRI->setReadOnly(true);
    ED_QUANT = edit("ED_QUANT", QStringLiteral("[0-9,]*"));
    CurrencyEdit2 = edit("CurrencyEdit2", QStringLiteral("[0-9.,]*"));
    CurrencyEdit2->setAlignment(Qt::AlignRight);
    ED_QUANT->setAlignment(Qt::AlignRight);
    Image1 = new QToolButton(PANEL_COMPOSI);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setText(QStringLiteral("..."));
    Image1->setToolTip(QStringLiteral("Pesquisar Produto"));
    BTN_INCLUIR = new QPushButton(QStringLiteral("INCLUIR"), PANEL_COMPOSI);
    BTN_INCLUIR->setObjectName(QStringLiteral("BTN_INCLUIR"));
    BTN_CONFIRMAR = new QPushButton(QStringLiteral("&CONFIRMAR"), PANEL_COMPOSI);
    BTN_CONFIRMAR->setObjectName(QStringLiteral("BTN_CONFIRMAR"));
    BTN_CANCELAR = new QPushButton(QStringLiteral("CANCELAR"), PANEL_COMPOSI);
    BTN_CANCELAR->setObjectName(QStringLiteral("BTN_CANCELAR"));
    for (auto *b : {BTN_INCLUIR, BTN_CONFIRMAR, BTN_CANCELAR})
        b->setAutoDefault(false);
    DBGrid1 = new QTableWidget(0, 4, PANEL_COMPOSI);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("CÓDIGO"), QStringLiteral("NOME DO PRODUTO"), QStringLiteral("QUANT"),
                                        QStringLiteral("PREÇO")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *menu = new QMenu(DBGrid1);
    auto *excluir = menu->addAction(QStringLiteral("Excluir Item da Composição"));
    connect(excluir, &QAction::triggered, this, &TForm_composicao::excluirItem);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this, menu](const QPoint &p) {
        menu->popup(DBGrid1->viewport()->mapToGlobal(p));
    });

    g->addWidget(titulo, 0, 0, 1, 6);
    g->addWidget(new QLabel(QStringLiteral("CÓDIGO"), PANEL_COMPOSI), 1, 0);
    g->addWidget(new QLabel(QStringLiteral("DESCRIÇÃO"), PANEL_COMPOSI), 1, 2);
    g->addWidget(new QLabel(QStringLiteral("QT"), PANEL_COMPOSI), 1, 3);
    g->addWidget(new QLabel(QStringLiteral("PREÇO"), PANEL_COMPOSI), 1, 4);
    g->addWidget(ED_CODPROD, 2, 0);
    g->addWidget(Image1, 2, 1);
    g->addWidget(ED_DESCRI, 2, 2);
    g->addWidget(ED_QUANT, 2, 3);
    g->addWidget(CurrencyEdit2, 2, 4);
    g->addWidget(BTN_INCLUIR, 2, 5);
    g->addWidget(DBGrid1, 3, 0, 1, 6);
    g->addWidget(new QLabel(QStringLiteral("[Botão direito nos Produtos da Composição:Há Opções]"), PANEL_COMPOSI), 4, 0, 1, 4);
    g->addWidget(BTN_CONFIRMAR, 4, 4);
    g->addWidget(BTN_CANCELAR, 4, 5);
    g->setColumnStretch(2, 1);
    ED_CODPROD->setMaximumWidth(90);
    ED_QUANT->setMaximumWidth(80);
    CurrencyEdit2->setMaximumWidth(100);

    connect(ED_CODPROD, &QLineEdit::editingFinished, this, [this] {
        if (ED_CODPROD->isModified()) {
            ED_CODPROD->setModified(false);
            ED_CODPRODExit();
        }
    });
    connect(ED_CODPROD, &QLineEdit::returnPressed, this, [this] { ED_QUANT->setFocus(); });
    connect(ED_QUANT, &QLineEdit::returnPressed, this, [this] { CurrencyEdit2->setFocus(); });
    connect(CurrencyEdit2, &QLineEdit::returnPressed, this, [this] { BTN_INCLUIR->setFocus(); });
    connect(Image1, &QToolButton::clicked, this, &TForm_composicao::Image1Click);
    connect(BTN_INCLUIR, &QPushButton::clicked, this, &TForm_composicao::BTN_INCLUIRClick);
    connect(BTN_CONFIRMAR, &QPushButton::clicked, this, &TForm_composicao::BTN_CONFIRMARClick);
    connect(BTN_CANCELAR, &QPushButton::clicked, this, &QDialog::reject);

    try {
        m_comp.carregar();
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
    }
    mostrarPartes();
    resize(720, 420);
}

TForm_composicao::~TForm_composicao() = default;

void TForm_composicao::mostrarPartes()
{
    const auto &p = m_comp.partes();
    DBGrid1->setRowCount(int(p.size()));
    for (int i = 0; i < p.size(); ++i) {
        auto item = [](const QString &t, bool direita) {
            auto *it = new QTableWidgetItem(t);
            if (direita)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return it;
        };
        DBGrid1->setItem(i, 0, item(qv::formatCode(p[i].codigo), false));
        DBGrid1->setItem(i, 1, item(p[i].nome, false));
        DBGrid1->setItem(i, 2, item(qv::stock::products::textoQuantidade(p[i].quantidade), true));
        DBGrid1->setItem(i, 3, item(qv::formatNumber(p[i].preco, 2), true));
    }
}

void TForm_composicao::ED_CODPRODExit()
{
    const QString t = ED_CODPROD->text().trimmed();
    if (t.isEmpty())
        return;
    std::optional<ProdutoComponente> p;
    try {
        p = m_comp.consultar(t.toLongLong());
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
        return;
    }
    if (!p) {
        Messages::plain(msgcomposi::NaoExiste, this);
        ED_CODPROD->clear();
        ED_DESCRI->clear();
        CurrencyEdit2->setText(qv::formatNumber(Decimal(), 2));
        return;
    }
    ED_DESCRI->setText(p->nome);
    CurrencyEdit2->setText(qv::formatNumber(p->precoPrazo, 2));
}

void TForm_composicao::Image1Click()
{
    if (!m_seletor)
        m_seletor = std::make_unique<qv::stock::picker::SeletorProdutos>(m_dm, m_estado, QStringLiteral("PRODUTOS_COMPOSI"), this);
    m_seletor->abrir([this](const qv::stock::picker::ProdutoEscolhido &p) {
        ED_CODPROD->setText(p.codigoTexto);
        ED_CODPRODExit();
        ED_QUANT->setFocus();
    });
}

void TForm_composicao::BTN_INCLUIRClick()
{
    const QString precoTexto = CurrencyEdit2->text().trimmed();
    const auto preco = precoTexto.isEmpty() ? std::optional<Decimal>(Decimal()) : Decimal::parse(precoTexto);
    if (!preco || *preco < Decimal()) {
        Messages::warning(QStringLiteral("Preço inválido: informe um valor, com vírgula para os centavos."), this);
        CurrencyEdit2->setFocus();
        return;
    }
    QString msg;
    bool erro = false;
    ProductComposition::Recusa r = ProductComposition::Recusa::Nenhuma;
    try {
        r = m_comp.incluir(ED_CODPROD->text(), ED_QUANT->text(), *preco, &msg, &erro);
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
        return;
    }
    if (r != ProductComposition::Recusa::Nenhuma) {
        if (erro)
            Messages::error(msg, this);
        else
            Messages::warning(msg, this);
        (r == ProductComposition::Recusa::Quantidade ? ED_QUANT : ED_CODPROD)->setFocus();
        return;
    }
    for (auto *e : {ED_CODPROD, ED_DESCRI, ED_QUANT, CurrencyEdit2})
        e->clear();
    mostrarPartes();
    ED_CODPROD->setFocus();
}

void TForm_composicao::BTN_CONFIRMARClick()
{
    if (confirmarComposicao(m_comp, this))
        accept();
}

void TForm_composicao::excluirItem()
{
    const int linha = DBGrid1->currentRow();
    if (linha < 0)
        return;
    m_comp.remover(linha);
    mostrarPartes();
}

void TForm_composicao::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    ED_CODPROD->setFocus();
}

void TForm_composicao::done(int r)
{
    if (m_seletor)
        m_seletor->chamadorFechou();
    QDialog::done(r);
}

void TForm_composicao::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace qv::stock::productextras
