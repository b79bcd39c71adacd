#include "qv/stock/classes/tform_classe.h"

#include "qv/controls/linhascadastro.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/navegador.h"
#include "qv/db/tablemodel.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace qv::stock::classes {

using qv::controls::LinhaBotoes;
using qv::db::ClientDataset;

namespace {

const QString kCreme = QStringLiteral("QLineEdit { background-color: rgb(254, 251, 216); }");
const QString kBranco = QStringLiteral("QLineEdit { background-color: white; }");

} // namespace

TForm_classe::TForm_classe(qv::datamodule::TDM &dm, ModoClasse modo, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_modo(modo), m_classes(dm)
{
    setObjectName(QStringLiteral("Form_classe"));
    setModal(true);
    auto *raiz = new QVBoxLayout(this);
    Panel_classe = new QWidget(this);
    Panel_classe->setObjectName(QStringLiteral("Panel_classe"));
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    raiz->addWidget(Panel_classe);
    raiz->addWidget(Panel2);
    if (modo == ModoClasse::Classes) {
        setWindowTitle(QStringLiteral("QUORVEL- CADASTRO DE CLASSES"));
        montarClasses();
        Panel2->hide();
        m_classes.abrir();
        ativa_btn(0, 1);
        pintarNome(false);
        resize(560, 520);
        connect(&m_dm, &qv::datamodule::TDM::ativaBtnClasse, this, &TForm_classe::ativa_btn);
    } else {
        setWindowTitle(QStringLiteral("QUORVEL - CONTROLE DE CATEGORIAS"));
        const int uso = modo == ModoClasse::CategoriasPagar ? 0 : 1;
        setProperty("tag", uso);
        m_categorias = std::make_unique<CadastroCategoria>(dm, uso);
        montarCategorias();
        Panel_classe->hide();
        m_categorias->abrir();
        carregarCategoria();
        ativaBotoesCategoria(false);
        resize(520, 230);
        connect(&m_dm, &qv::datamodule::TDM::ativaBtnCategoria, this, [this] {
            if (BTN_NOVOC->isEnabled())
                ativaBotoesCategoria(true);
        });
    }
}

TForm_classe::TForm_classe(qv::datamodule::TDM &dm, std::unique_ptr<QWidget> painel, const QString &legenda,
                           QSize tamanho, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_modo(ModoClasse::Relatorio), m_classes(dm)
{
    setObjectName(QStringLiteral("Form_classe"));
    setModal(true);
    setWindowTitle(legenda);
    auto *raiz = new QVBoxLayout(this);
    m_painelRelatorio = painel.release();
    m_painelRelatorio->setParent(this);
    raiz->addWidget(m_painelRelatorio);
    resize(tamanho);
}

TForm_classe::~TForm_classe() = default;

// ---- classes ---------------------------------------------------------------------------

void TForm_classe::montarClasses()
{
    auto *v = new QVBoxLayout(Panel_classe);
    v->setContentsMargins(0, 0, 0, 0);
    auto *g = new QGridLayout;
    Ed_cod = new QLineEdit(Panel_classe);
    Ed_cod->setObjectName(QStringLiteral("Ed_cod"));
    Ed_cod->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), Ed_cod));
    Ed_cod->setMaximumWidth(100);
    Ed_nomeclasse = new QLineEdit(Panel_classe);
    Ed_nomeclasse->setObjectName(QStringLiteral("Ed_nomeclasse"));
    Ed_nomeclasse->setMaxLength(30);
    qv::ui::tornarMaiusculas(Ed_nomeclasse);
    g->addWidget(new QLabel(QStringLiteral("CÓDIGO:"), Panel_classe), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Informe o Nome da Classe"), Panel_classe), 0, 1);
    g->addWidget(Ed_cod, 1, 0);
    g->addWidget(Ed_nomeclasse, 1, 1);
    v->addLayout(g);

    LinhaBotoes linha(Panel_classe, v);
    linha.botao(btn_novo, QStringLiteral("&NOVO(F4)"), "btn_novo", this, &TForm_classe::btn_novoClick);
    linha.botao(BTN_SALVAR, QStringLiteral("&SALVAR(F5)"), "BTN_SALVAR", this, &TForm_classe::BTN_SALVARClick);
    linha.botao(btn_cancelar, QStringLiteral("&CANCELAR"), "btn_cancelar", this, &TForm_classe::btn_cancelarClick);
    linha.botao(BTN_EXCLUIR, QStringLiteral("&EXCLUIR"), "BTN_EXCLUIR", this, &TForm_classe::BTN_EXCLUIRClick);

    DBGrid1 = new QTableView(Panel_classe);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_modelo = new qv::db::DatasetTableModel(&m_classes.cds(), this);
    m_modelo->addColumn(QStringLiteral("AUTCOD_CLA"), QStringLiteral("CÓDIGO"), QString(), false);
    m_modelo->addColumn(QStringLiteral("NOME_CLA"), QStringLiteral("NOME DA CLASSE"), QString(), false);
    DBGrid1->setModel(m_modelo);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setColumnWidth(0, 90);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(DBGrid1);
    connect(m_modelo, &qv::db::DatasetTableModel::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            DBGrid1->selectRow(row);
    });
    connect(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (!m_classes.cds().isEditing())
            m_modelo->setCurrentRow(i.row());
    });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("*** OPÇÕES ***"))->setEnabled(false);
    connect(PopupMenu1->addAction(QStringLiteral("     Excluir Classe")), &QAction::triggered, this,
            &TForm_classe::BTN_EXCLUIRClick);
    connect(PopupMenu1->addAction(QStringLiteral("     Alterar Classe")), &QAction::triggered, this,
            &TForm_classe::AlterarClasse1Click);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });

    v->addWidget(new qv::db::NavegadorDataset(&m_classes.cds(), Panel_classe, QStringLiteral("DBNavigator1")));

    // Enter in either field goes to save
    connect(Ed_cod, &QLineEdit::returnPressed, this, [this] { BTN_SALVAR->setFocus(); });
    connect(Ed_nomeclasse, &QLineEdit::returnPressed, this, [this] { BTN_SALVAR->setFocus(); });
    // typing a name while browsing edits the current class
    connect(Ed_nomeclasse, &QLineEdit::textEdited, this, [this] {
        if (m_carregando || BTN_SALVAR->isEnabled() || m_classes.cds().isEmpty())
            return;
        AlterarClasse1Click();
    });
}

void TForm_classe::pintarNome(bool editando)
{
    Ed_nomeclasse->setStyleSheet(editando ? kBranco : kCreme);
}

void TForm_classe::ativa_btn(int editando, int navegando)
{
    if (!btn_novo)
        return;
    const bool ed = editando == 1;
    if (!ed && navegando != 1)
        return;
    btn_novo->setEnabled(!ed);
    BTN_EXCLUIR->setEnabled(!ed);
    BTN_SALVAR->setEnabled(ed);
    btn_cancelar->setEnabled(ed);
}

void TForm_classe::btn_novoClick()
{
    if (m_modo != ModoClasse::Classes || !btn_novo->isEnabled())
        return;
    m_classes.novo();
    ativa_btn(1, 0);
    pintarNome(true);
    DBGrid1->setEnabled(false);
    m_carregando = true;
    Ed_nomeclasse->clear();
    Ed_cod->setEnabled(true);
    try {
        Ed_cod->setText(QString::number(m_classes.proporCodigo()));
    } catch (const std::exception &) {
        Ed_cod->clear();
    }
    m_carregando = false;
    Ed_nomeclasse->setFocus();
}

void TForm_classe::BTN_SALVARClick()
{
    if (m_modo != ModoClasse::Classes || !BTN_SALVAR->isEnabled())
        return;
    if (!m_classes.salvar(Ed_cod->text(), qv::ui::maiusculas(Ed_nomeclasse->text().trimmed()), this)) {
        const QString t = Ed_cod->text().trimmed();
        if (Ed_cod->isEnabled() && (t.isEmpty() || t.toLongLong() == 0))
            Ed_cod->setFocus();
        return;
    }
    pintarNome(false);
    m_carregando = true;
    Ed_nomeclasse->clear();
    Ed_cod->clear();
    Ed_cod->setEnabled(true);
    m_carregando = false;
    ativa_btn(0, 1);
    DBGrid1->setEnabled(true);
}

void TForm_classe::btn_cancelarClick()
{
    if (m_modo != ModoClasse::Classes)
        return;
    m_classes.cancelar();
    ativa_btn(0, 1);
    pintarNome(false);
    m_carregando = true;
    Ed_nomeclasse->clear();
    Ed_cod->clear();
    Ed_cod->setEnabled(true);
    m_carregando = false;
    DBGrid1->setEnabled(true);
}

void TForm_classe::BTN_EXCLUIRClick()
{
    if (m_modo != ModoClasse::Classes || !BTN_EXCLUIR->isEnabled())
        return;
    m_classes.excluir(this);
}

void TForm_classe::AlterarClasse1Click()
{
    ClientDataset &c = m_classes.cds();
    if (c.isEmpty() || c.isEditing())
        return;
    m_classes.alterar();
    ativa_btn(1, 0);
    pintarNome(true);
    DBGrid1->setEnabled(false);
    m_carregando = true;
    Ed_cod->setText(c.value(QStringLiteral("AUTCOD_CLA")).toString());
    Ed_cod->setEnabled(false);
    if (!Ed_nomeclasse->isModified() || Ed_nomeclasse->text().isEmpty())
        Ed_nomeclasse->setText(c.value(QStringLiteral("NOME_CLA")).toString());
    m_carregando = false;
    Ed_nomeclasse->setFocus();
}

void TForm_classe::DBGrid1DblClick()
{
    ClientDataset &c = m_classes.cds();
    if (c.isEmpty())
        return;
    m_carregando = true;
    Ed_nomeclasse->setText(c.value(QStringLiteral("NOME_CLA")).toString());
    m_carregando = false;
    pintarNome(true);
}

// ---- categories ------------------------------------------------------------------------

void TForm_classe::montarCategorias()
{
    auto *v = new QVBoxLayout(Panel2);
    Label2 = new QLabel(m_categorias->uso() == 0 ? QStringLiteral("CATEGORIAS PARA O CONTAS A PAGAR")
                                                 : QStringLiteral("CATEGORIAS PARA MOV. DE CAIXA"),
                        Panel2);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont f = Label2->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    Label2->setFont(f);
    Label2->setAlignment(Qt::AlignCenter);
    v->addWidget(Label2);
    // the cash use in other colours, so the two registers are not taken for each other
    Panel2->setAutoFillBackground(true);
    QPalette pal = Panel2->palette();
    pal.setColor(QPalette::Window, m_categorias->uso() == 0 ? QColor(222, 235, 247) : QColor(226, 240, 217));
    Panel2->setPalette(pal);

    auto *g = new QGridLayout;
    DBEdit1 = new QLineEdit(Panel2);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setReadOnly(true);
    DBEdit1->setMaximumWidth(80);
    DBEdit2 = new QLineEdit(Panel2);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->setMaxLength(40);
    qv::ui::tornarMaiusculas(DBEdit2); // typed in capitals, as the class names
    g->addWidget(new QLabel(QStringLiteral("AutoCod"), Panel2), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Nome da Categoria"), Panel2), 0, 1);
    g->addWidget(DBEdit1, 1, 0);
    g->addWidget(DBEdit2, 1, 1);
    v->addLayout(g);
    connect(DBEdit2, &QLineEdit::textEdited, this, [this] {
        if (m_carregando)
            return;
        ClientDataset &c = m_categorias->cds();
        if (!c.isOpen())
            return;
        if (!c.isEditing())
            c.edit();
        c.setValue(QStringLiteral("NOME_CAT"), DBEdit2->text());
    });

    LinhaBotoes linha(Panel2, v);
    linha.adicionar(new qv::db::NavegadorDataset(&m_categorias->cds(), Panel2, QStringLiteral("DBNavigator2")), 1);
    linha.botao(BTN_NOVOC, QStringLiteral("&NOVO"), "BTN_NOVOC", this, &TForm_classe::BTN_NOVOCClick);
    linha.botao(BTN_SALVARC, QStringLiteral("&SALVAR"), "BTN_SALVARC", this, &TForm_classe::BTN_SALVARCClick);
    linha.botao(BTN_CANCELARC, QStringLiteral("&CANCELAR"), "BTN_CANCELARC", this, &TForm_classe::BTN_CANCELARCClick);
    linha.botao(BTN_EXCLUIRC, QStringLiteral("&EXCLUIR"), "BTN_EXCLUIRC", this, &TForm_classe::BTN_EXCLUIRCClick);
    connect(&m_categorias->cds(), &ClientDataset::currentChanged, this, [this] { carregarCategoria(); });
    connect(&m_categorias->cds(), &ClientDataset::datasetReset, this, [this] { carregarCategoria(); });
}

void TForm_classe::carregarCategoria()
{
    if (!m_categorias)
        return;
    ClientDataset &c = m_categorias->cds();
    const bool tem = c.isOpen() && !c.isEmpty();
    m_carregando = true;
    DBEdit1->setText(tem ? c.value(QStringLiteral("AUTOCOD")).toString() : QString());
    DBEdit2->setText(tem ? c.value(QStringLiteral("NOME_CAT")).toString() : QString());
    m_carregando = false;
    // the standard categories keep their names
    DBEdit2->setEnabled(c.state() == qv::db::DatasetState::Insert || !m_categorias->atualPadrao());
}

void TForm_classe::ativaBotoesCategoria(bool editando)
{
    BTN_NOVOC->setEnabled(!editando);
    BTN_EXCLUIRC->setEnabled(!editando);
    BTN_SALVARC->setEnabled(editando);
    BTN_CANCELARC->setEnabled(editando);
}

void TForm_classe::BTN_NOVOCClick()
{
    if (!m_categorias || !BTN_NOVOC->isEnabled())
        return;
    ativaBotoesCategoria(true);
    m_categorias->novo();
    carregarCategoria();
    DBEdit2->setFocus();
}

void TForm_classe::BTN_SALVARCClick()
{
    if (!m_categorias || !BTN_SALVARC->isEnabled())
        return;
    const auto r = m_categorias->salvar(this);
    carregarCategoria();
    if (r == CadastroCategoria::Resultado::Gravado) {
        ativaBotoesCategoria(false);
    } else if (r == CadastroCategoria::Resultado::NomeRepetido) {
        ativaBotoesCategoria(true);
        BTN_CANCELARC->setEnabled(false);
        DBEdit2->setFocus();
    }
}

void TForm_classe::BTN_CANCELARCClick()
{
    if (!m_categorias || !BTN_CANCELARC->isEnabled())
        return;
    m_categorias->cancelar();
    ativaBotoesCategoria(false);
    carregarCategoria();
}

void TForm_classe::BTN_EXCLUIRCClick()
{
    if (!m_categorias || !BTN_EXCLUIRC->isEnabled())
        return;
    m_categorias->excluir(this);
    carregarCategoria();
}

// ---- keys and closing ------------------------------------------------------------------

void TForm_classe::keyPressEvent(QKeyEvent *e)
{
    // the report panel neither adds nor saves
    const qv::controls::TeclasCadastro teclas{abrirAjuda, [this] { btn_novoClick(); }, [this] { BTN_SALVARClick(); },
                                              [this] { close(); }, m_modo != ModoClasse::Relatorio};
    if (!qv::controls::teclaCadastro(e->key(), teclas))
        QDialog::keyPressEvent(e);
}

void TForm_classe::reject()
{
    if (m_categorias && m_categorias->editando()) {
        qv::Messages::warning(msg::EmEdicao, this);
        return;
    }
    if (m_modo == ModoClasse::Classes)
        m_classes.cancelar();
    QDialog::reject();
}

} // namespace qv::stock::classes
