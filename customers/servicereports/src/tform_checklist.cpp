#include "qv/customers/servicereports/tform_checklist.h"

#include "comum.h"
#include "qv/db/error.h"
#include "qv/format.h"
#include "qv/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qv::customers::servicereports {

namespace {

enum Coluna { ColCod, ColItem, ColNome, ColPosicao, ColObs };

// The register's size, widened when the title bar would cut the caption.
QSize tamanhoCadastro(const QWidget *w)
{
    QFont negrito = QApplication::font();
    negrito.setBold(true);
    return {qMax(516, QFontMetrics(negrito).horizontalAdvance(w->windowTitle()) + 120), 466};
}


} // namespace

TForm_checklist::TForm_checklist(qv::db::Connection &conexao, ContextoChecklist ctx, std::optional<OrdemChecklist> ordem,
                                 QWidget *parent)
    : QDialog(parent), m_c(conexao), m_ctx(std::move(ctx)), m_ordem(std::move(ordem))
{
    setObjectName(QStringLiteral("TForm_checklist"));
    setWindowTitle(QStringLiteral("QUORVEL - CADASTRO DE CHECK LIST PARA ORDEM DE SERVIÇO"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 1, 0, 0);
    montarCadastro();
    l->addWidget(Panel_cad_checklist);
    if (m_ordem) {
        montarOrdem();
        l->addWidget(Panel_ordem);
        Panel_cad_checklist->hide();
        resize(900, 560);
        try {
            CMB_CHECKPARA->addItems(tiposChecklist(m_c));
        } catch (const qv::db::DbError &e) {
            falhaBanco(e, this);
        }
        CMB_CHECKPARA->setCurrentIndex(CMB_CHECKPARA->findText(m_ordem->tipo));
        carregarTipo();
    } else {
        setFixedSize(tamanhoCadastro(this));
        preencherTiposCadastro();
    }
}

TForm_checklist::~TForm_checklist() = default;

// ---- the order's list -----------------------------------------------------------------

void TForm_checklist::montarOrdem()
{
    Panel_ordem = new QWidget(this);
    auto *v = new QVBoxLayout(Panel_ordem);
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("ORDEM Nº"), Panel_ordem));
    LBL_COD_ORDEM = new QLabel(qv::formatCode(m_ordem->ordem), Panel_ordem);
    LBL_COD_ORDEM->setObjectName(QStringLiteral("LBL_COD_ORDEM"));
    topo->addWidget(LBL_COD_ORDEM);
    topo->addSpacing(20);
    topo->addWidget(new QLabel(QStringLiteral("CHECK LIST PARA:"), Panel_ordem));
    CMB_CHECKPARA = new QComboBox(Panel_ordem);
    CMB_CHECKPARA->setObjectName(QStringLiteral("CMB_CHECKPARA"));
    CMB_CHECKPARA->setMinimumWidth(240);
    topo->addWidget(CMB_CHECKPARA);
    topo->addStretch();
    BTN_CRIAR = new QPushButton(QStringLiteral("Criar Check List"), Panel_ordem);
    topo->addWidget(BTN_CRIAR);
    v->addLayout(topo);

    DBGrid1 = new QTableWidget(0, 5, Panel_ordem);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QString(), QStringLiteral("ITEM"), QStringLiteral(" NOME DO ITEM CHECADO"),
                                        QStringLiteral("POSIÇÃO"), QStringLiteral(" OBSERVAÇÃO")});
    DBGrid1->setColumnHidden(ColCod, true);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setColumnWidth(ColItem, 50);
    DBGrid1->setColumnWidth(ColNome, 280);
    DBGrid1->setColumnWidth(ColPosicao, 110);
    DBGrid1->horizontalHeader()->setSectionResizeMode(ColObs, QHeaderView::Stretch);
    DBGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    v->addWidget(DBGrid1);
    BTN_SALVAR = new QPushButton(QStringLiteral("SALVAR ITENS"), Panel_ordem);
    BTN_SALVAR->setEnabled(false);
    v->addWidget(BTN_SALVAR, 0, Qt::AlignRight);

    connect(CMB_CHECKPARA, &QComboBox::activated, this, [this] { carregarTipo(); });
    connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int r, int c) {
        if (c == ColItem)
            tickClick(r);
    });
    connect(DBGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *it) {
        if (m_mostrando || it->column() != ColObs || it->row() >= m_itens.size())
            return;
        m_itens[it->row()].obs = it->text().left(150);
        BTN_SALVAR->setEnabled(true);
    });
    connect(BTN_SALVAR, &QPushButton::clicked, this, &TForm_checklist::BTN_SALVARClick);
    connect(BTN_CRIAR, &QPushButton::clicked, this, &TForm_checklist::CriarCheckListClick);
}

void TForm_checklist::carregarTipo()
{
    const QString tipo = CMB_CHECKPARA->currentText();
    if (tipo.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_itens = carregarLista(m_c, tipo, m_ordem->ordem, m_ordem->cliente);
    } catch (const qv::db::DbError &e) {
        QApplication::restoreOverrideCursor();
        falhaBanco(e, this);
        return;
    }
    mostrarItens();
    BTN_SALVAR->setEnabled(false);
    QApplication::restoreOverrideCursor();
}

void TForm_checklist::mostrarItens()
{
    m_mostrando = true;
    DBGrid1->setRowCount(int(m_itens.size()));
    for (int i = 0; i < m_itens.size(); ++i) {
        const ItemOrdem &x = m_itens[i];
        DBGrid1->setItem(i, ColCod, new QTableWidgetItem(QString::number(x.cod)));
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        tick->setCheckState(x.usar ? Qt::Checked : Qt::Unchecked);
        DBGrid1->setItem(i, ColItem, tick);
        auto *nome = new QTableWidgetItem(x.nome);
        nome->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);   // read-only
        DBGrid1->setItem(i, ColNome, nome);
        auto *pos = new QComboBox(DBGrid1);
        pos->addItem(QString());
        pos->addItems(kPosicoes);
        if (!x.valor.isEmpty() && pos->findText(x.valor) < 0)
            pos->addItem(x.valor);
        pos->setCurrentText(x.valor);
        connect(pos, &QComboBox::activated, this, [this, i, pos] { posicao(i, pos->currentText()); });
        DBGrid1->setCellWidget(i, ColPosicao, pos);
        DBGrid1->setItem(i, ColObs, new QTableWidgetItem(x.obs));
    }
    m_mostrando = false;
}

void TForm_checklist::tickClick(int linha)
{
    if (linha < 0 || linha >= m_itens.size())
        return;
    m_itens[linha].alternar();
    m_mostrando = true;
    DBGrid1->item(linha, ColItem)->setCheckState(m_itens[linha].usar ? Qt::Checked : Qt::Unchecked);
    if (auto *pos = qobject_cast<QComboBox *>(DBGrid1->cellWidget(linha, ColPosicao)))
        pos->setCurrentText(m_itens[linha].valor);
    m_mostrando = false;
    BTN_SALVAR->setEnabled(true);
}

void TForm_checklist::posicao(int linha, const QString &valor)
{
    if (linha < 0 || linha >= m_itens.size())
        return;
    m_itens[linha].valor = valor;
    if (auto *pos = qobject_cast<QComboBox *>(DBGrid1->cellWidget(linha, ColPosicao)))
        pos->setCurrentText(valor);
    BTN_SALVAR->setEnabled(true);
}

void TForm_checklist::BTN_SALVARClick()
{
    const QString recusa = recusaSalvar(m_itens);
    if (!recusa.isEmpty()) {
        qv::Messages::plain(recusa, this);
        return;
    }
    const QString tipo = CMB_CHECKPARA->currentText();
    const QString falha = salvarLista(m_c, m_ordem->ordem, m_ordem->cliente, tipo, m_itens);
    if (!falha.isEmpty()) {
        qv::Messages::error(falha, this);   // nothing changed: the list stays as edited
        return;
    }
    BTN_SALVAR->setEnabled(false);
    if (m_ordem->gravado)
        m_ordem->gravado(tipo);
    qv::Messages::plain(kListaGravada, this);
}

// ---- the register -----------------------------------------------------------------------

void TForm_checklist::montarCadastro()
{
    Panel_cad_checklist = new QWidget(this);
    Panel_cad_checklist->setObjectName(QStringLiteral("Panel_cad_checklist"));
    auto *g = new QGridLayout(Panel_cad_checklist);
    g->addWidget(new QLabel(QStringLiteral("TIPO DE CHECK LISTA PARA:"), Panel_cad_checklist), 0, 0, 1, 2);
    CMB_CHECKLIST_PARA = new QComboBox(Panel_cad_checklist);
    CMB_CHECKLIST_PARA->setObjectName(QStringLiteral("CMB_CHECKLIST_PARA"));
    g->addWidget(CMB_CHECKLIST_PARA, 1, 0);
    BTN_CRIAR_NOVO = new QPushButton(QStringLiteral("Criar Novo"), Panel_cad_checklist);
    g->addWidget(BTN_CRIAR_NOVO, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("NOME DO ITEM PARA O CHECK LIST"), Panel_cad_checklist), 2, 0, 1, 2);
    Edit1 = new QLineEdit(Panel_cad_checklist);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(50);
    g->addWidget(Edit1, 3, 0);
    BTN_INCLUIR = new QPushButton(QStringLiteral("INCLUIR"), Panel_cad_checklist);
    g->addWidget(BTN_INCLUIR, 3, 1);
    DBGrid2 = new QTableWidget(0, 1, Panel_cad_checklist);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setHorizontalHeaderLabels({QStringLiteral("NOME DO ITEM")});
    DBGrid2->horizontalHeader()->setStretchLastSection(true);
    DBGrid2->verticalHeader()->hide();
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    g->addWidget(DBGrid2, 4, 0, 1, 2);
    for (QPushButton *b : {BTN_CRIAR_NOVO, BTN_INCLUIR})
        b->setAutoDefault(false);

    connect(CMB_CHECKLIST_PARA, &QComboBox::activated, this, [this] { escolherTipoCadastro(); });
    connect(BTN_CRIAR_NOVO, &QPushButton::clicked, this, &TForm_checklist::CriarNovoClick);
    connect(BTN_INCLUIR, &QPushButton::clicked, this, &TForm_checklist::IncluirClick);
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { BTN_INCLUIR->setFocus(); });
    connect(DBGrid2, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu m(this);
        m.addAction(QStringLiteral("     E x c l u i r   I t e m"), this, &TForm_checklist::ExcluirItemClick);
        m.addAction(QStringLiteral("Excluir Tipo de Check List"), this, &TForm_checklist::ExcluirTipoClick);
        m.exec(DBGrid2->viewport()->mapToGlobal(p));
    });
}

void TForm_checklist::preencherTiposCadastro(const QString &escolher)
{
    CMB_CHECKLIST_PARA->clear();
    try {
        CMB_CHECKLIST_PARA->addItems(tiposChecklist(m_c));
    } catch (const qv::db::DbError &e) {
        falhaBanco(e, this);
    }
    CMB_CHECKLIST_PARA->setCurrentIndex(CMB_CHECKLIST_PARA->findText(escolher));
}

void TForm_checklist::CriarCheckListClick()
{
    if (Panel_ordem)
        Panel_ordem->hide();
    Panel_cad_checklist->show();
    setFixedSize(tamanhoCadastro(this));
    preencherTiposCadastro();
}

void TForm_checklist::escolherTipoCadastro()
{
    const QString tipo = CMB_CHECKLIST_PARA->currentText();
    if (tipo.isEmpty())
        return;
    try {
        m_cad = itensDoTipo(m_c, tipo);
    } catch (const qv::db::DbError &e) {
        falhaBanco(e, this);
        return;
    }
    DBGrid2->setRowCount(int(m_cad.size()));
    for (int i = 0; i < m_cad.size(); ++i)
        DBGrid2->setItem(i, 0, new QTableWidgetItem(m_cad[i].nome));
    if (!m_cad.isEmpty())
        DBGrid2->setCurrentCell(0, 0);
    Edit1->setFocus();
    if (m_cad.isEmpty())
        qv::Messages::plain(kSemItens, this);
}

void TForm_checklist::CriarNovoClick()
{
    const QString rotulo = QStringLiteral("INFORME O NOME DO TIPO DE CHECK LIST PARA DESEJA CRIAR");
    std::optional<QString> t;
    if (m_ctx.perguntarTexto) {
        t = m_ctx.perguntarTexto(QStringLiteral("QUORVEL"), rotulo);
    } else {
        bool ok = false;
        const QString r = QInputDialog::getText(this, QStringLiteral("QUORVEL"), rotulo, QLineEdit::Normal, {}, &ok);
        if (ok)
            t = r;
    }
    if (!t)
        return;
    if (t->trimmed().isEmpty()) {
        qv::Messages::plain(kNomeTipoVazio, this);
        return;
    }
    try {
        criarTipo(m_c, *t);
    } catch (const qv::db::DbError &e) {
        qv::Messages::error(kFalhaCriacao + QStringLiteral("\r\r") + e.message(), this);
        return;
    }
    preencherTiposCadastro(t->left(30));
    m_cad = {};
    escolherTipoCadastro();
    qv::Messages::plain(kTipoCriado, this);
}

void TForm_checklist::IncluirClick()
{
    const QString tipo = CMB_CHECKLIST_PARA->currentText();
    if (Edit1->text().trimmed().isEmpty()) {
        qv::Messages::plain(kNomeItemVazio, this);
        Edit1->setFocus();
        return;
    }
    if (tipo.isEmpty())
        return;
    try {
        incluirItem(m_c, tipo, Edit1->text());
    } catch (const qv::db::DbError &e) {
        falhaBanco(e, this);   // the name typed stays
        return;
    }
    Edit1->clear();
    escolherTipoCadastro();
}

void TForm_checklist::ExcluirItemClick()
{
    const int r = DBGrid2->currentRow();
    if (r < 0 || r >= m_cad.size())
        return;
    if (!qv::Messages::ask(kExcluirItem, this, true, QStringLiteral("QUORVEL"), qv::MsgIcon::Warning))
        return;
    const QString tipo = CMB_CHECKLIST_PARA->currentText();
    try {
        excluirItem(m_c, m_cad[r].cod);
        m_cad = itensDoTipo(m_c, tipo);
    } catch (const qv::db::DbError &e) {
        falhaBanco(e, this);
        return;
    }
    if (m_cad.isEmpty()) {
        preencherTiposCadastro();
        DBGrid2->setRowCount(0);
    } else {
        escolherTipoCadastro();
    }
    qv::Messages::plain(kItemExcluido, this);
}

void TForm_checklist::ExcluirTipoClick()
{
    const QString tipo = CMB_CHECKLIST_PARA->currentText();
    if (tipo.isEmpty())
        return;
    if (!qv::Messages::ask(kExcluirTipo, this, true, QStringLiteral("QUORVEL"), qv::MsgIcon::Warning))
        return;
    try {
        excluirTipo(m_c, tipo);
    } catch (const qv::db::DbError &e) {
        falhaBanco(e, this);
        return;
    }
    m_cad.clear();
    DBGrid2->setRowCount(0);
    preencherTiposCadastro();
    qv::Messages::plain(kTipoExcluido, this);
}

void TForm_checklist::keyPressEvent(QKeyEvent *e)
{
    if (!teclaComum(e, m_ctx.abrirAjuda))
        QDialog::keyPressEvent(e);
}

} // namespace qv::customers::servicereports
