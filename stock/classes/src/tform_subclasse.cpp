#include "qv/stock/classes/tform_subclasse.h"

#include "qv/controls/linhascadastro.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/tablemodel.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"

#include <QAction>
#include <QEvent>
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
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::stock::classes {

using qv::db::ClientDataset;

namespace {

const QString kCreme = QStringLiteral("QLineEdit { background-color: rgb(254, 251, 216); }");
const QString kBranco = QStringLiteral("QLineEdit { background-color: white; }");

QTableView *grade(QWidget *pai, const char *nome, qv::db::DatasetTableModel *modelo)
{
    auto *g = new QTableView(pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->setModel(modelo);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->hide();
    QObject::connect(modelo, &qv::db::DatasetTableModel::currentRowChanged, g, [g](int row) {
        if (row >= 0)
            g->selectRow(row);
    });
    QObject::connect(g, &QTableView::clicked, modelo, [modelo](const QModelIndex &i) { modelo->setCurrentRow(i.row()); });
    return g;
}

} // namespace

TForm_subclasse::TForm_subclasse(qv::datamodule::TDM &dm, int nivelOperador, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_nivel(nivelOperador), m_cad(dm)
{
    setObjectName(QStringLiteral("Form_subclasse"));
    setWindowTitle(QStringLiteral("QUORVEL - CADASTRO DE SUBCLASSES"));
    setModal(true);
    m_cad.abrir();

    auto *v = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), Edit3));
    Edit3->setMaximumWidth(80);
    Edit3->installEventFilter(this);
    Image1 = new QToolButton(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setText(QStringLiteral("..."));
    Image1->setToolTip(QStringLiteral("Pesquisar classes (F7)"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setReadOnly(true);
    Edit2->setFocusPolicy(Qt::NoFocus);
    Edit5 = new QLineEdit(this);
    Edit5->setObjectName(QStringLiteral("Edit5"));
    Edit5->setMaxLength(3);
    Edit5->setMaximumWidth(80);
    Edit5->setToolTip(QStringLiteral("Deixando em vazio o sistema cria automaticamente"));
    Edit5->installEventFilter(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(30);
    qv::ui::tornarMaiusculas(Edit1);
    Edit1->installEventFilter(this);
    Label1 = new QLabel(QStringLiteral("Nome da SubClasse"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->installEventFilter(this);

    auto *classe = new QHBoxLayout;
    classe->addWidget(Edit3);
    classe->addWidget(Image1);
    classe->addWidget(Edit2, 1);
    g->addWidget(new QLabel(QStringLiteral("Pertencerá à Classe:"), this), 0, 0);
    g->addLayout(classe, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Código SubClasse..:"), this), 1, 0);
    g->addWidget(Edit5, 1, 1, Qt::AlignLeft);
    g->addWidget(Label1, 2, 0);
    g->addWidget(Edit1, 2, 1);
    v->addLayout(g);

    qv::controls::LinhaBotoes linha(this, v);
    linha.botao(btn_novo, QStringLiteral("&NOVO (F4)"), "btn_novo", this, &TForm_subclasse::btn_novoClick);
    linha.botao(BTN_SALVAR, QStringLiteral("&SALVAR (F5)"), "BTN_SALVAR", this, &TForm_subclasse::BTN_SALVARClick);
    linha.botao(btn_cancelar, QStringLiteral("&CANCELAR"), "btn_cancelar", this, &TForm_subclasse::btn_cancelarClick);
    linha.botao(BTN_EXCLUIR, QStringLiteral("&EXCLUIR"), "BTN_EXCLUIR", this, &TForm_subclasse::BTN_EXCLUIRClick);

    m_modelo = new qv::db::DatasetTableModel(&m_cad.detalhe(), this);
    m_modelo->addColumn(QStringLiteral("COD_CLA"), QStringLiteral("CLASSE"), QStringLiteral("#00"), false);
    m_modelo->addColumn(QStringLiteral("COD_SUBCLA"), QStringLiteral("SUB"), QString(), false);
    m_modelo->addColumn(QStringLiteral("NOME_SUB"), QStringLiteral("NOME DA SUBCLASSE"), QString(), false);
    DBGrid1 = grade(this, "DBGrid1", m_modelo);
    DBGrid1->setColumnWidth(0, 70);
    DBGrid1->setColumnWidth(1, 60);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *menu = new QMenu(this);
    connect(menu->addAction(QStringLiteral("Excluir Classe Selecionada")), &QAction::triggered, this,
            &TForm_subclasse::BTN_EXCLUIRClick);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &p) { menu->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    v->addWidget(DBGrid1, 1);

    // the class search panel, over the list
    Panel_pesq = new QWidget(this);
    Panel_pesq->setObjectName(QStringLiteral("Panel_pesq"));
    Panel_pesq->setAutoFillBackground(true);
    auto *pv = new QVBoxLayout(Panel_pesq);
    auto *topo = new QHBoxLayout;
    auto *titulo = new QLabel(QStringLiteral("CONSULTA CLASSES CADASTRADAS"), Panel_pesq);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    topo->addWidget(titulo, 1);
    Img_x_baixo = new QToolButton(Panel_pesq);
    Img_x_baixo->setObjectName(QStringLiteral("Img_x_baixo"));
    Img_x_baixo->setText(QStringLiteral("X"));
    topo->addWidget(Img_x_baixo);
    pv->addLayout(topo);
    pv->addWidget(new QLabel(QStringLiteral("Digite as inciais do nome da classe"), Panel_pesq));
    Edit4 = new QLineEdit(Panel_pesq);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    qv::ui::tornarMaiusculas(Edit4);
    pv->addWidget(Edit4);
    m_classesPesq.setObjectName(QStringLiteral("CDS_PESQCLASSE"));
    m_modeloPesq = new qv::db::DatasetTableModel(&m_classesPesq, this);
    m_modeloPesq->addColumn(QStringLiteral("AUTCOD_CLA"), QStringLiteral("CÓDIGO"), QString(), false);
    m_modeloPesq->addColumn(QStringLiteral("NOME_CLA"), QStringLiteral("CLASSE"), QString(), false);
    DBGrid2 = grade(Panel_pesq, "DBGrid2", m_modeloPesq);
    DBGrid2->setColumnWidth(0, 70);
    pv->addWidget(DBGrid2);
    v->addWidget(Panel_pesq, 1);
    Panel_pesq->hide();

    connect(Image1, &QToolButton::clicked, this, &TForm_subclasse::Image1Click);
    connect(Img_x_baixo, &QToolButton::clicked, Panel_pesq, &QWidget::hide);
    connect(Edit4, &QLineEdit::textChanged, this, &TForm_subclasse::Edit4Change);
    connect(DBGrid2, &QTableView::doubleClicked, this, &TForm_subclasse::DBGrid2DblClick);
    connect(Edit3, &QLineEdit::returnPressed, this, [this] {
        if (!Edit3->text().trimmed().isEmpty())
            Edit1->setFocus();
    });
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { BTN_SALVAR->setFocus(); });
    connect(Edit5, &QLineEdit::returnPressed, this, [this] { Edit1->setFocus(); });

    ativa_btn(0, 1);
    pintar(false);
    resize(560, 560);
}

TForm_subclasse::TForm_subclasse(qv::datamodule::TDM &dm, std::unique_ptr<QWidget> painel, const QString &legenda,
                                 QSize tamanho, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_nivel(0), m_cad(dm)
{
    setObjectName(QStringLiteral("Form_subclasse"));
    setWindowTitle(legenda);
    setModal(true);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_painelRelatorio = painel.release();
    m_painelRelatorio->setParent(this);
    v->addWidget(m_painelRelatorio);
    resize(tamanho);
}

TForm_subclasse::~TForm_subclasse() = default;

void TForm_subclasse::pintar(bool editando)
{
    for (QLineEdit *e : {Edit3, Edit5, Edit1})
        e->setStyleSheet(editando ? kBranco : kCreme);
}

void TForm_subclasse::limpar()
{
    for (QLineEdit *e : {Edit3, Edit2, Edit5, Edit1})
        e->clear();
}

void TForm_subclasse::ativa_btn(int editando, int navegando)
{
    const bool ed = editando == 1;
    if (!ed && navegando != 1)
        return;
    btn_novo->setEnabled(!ed);
    BTN_EXCLUIR->setEnabled(!ed);
    BTN_SALVAR->setEnabled(ed);
    btn_cancelar->setEnabled(ed);
    for (QLineEdit *e : {Edit3, Edit5, Edit1})
        e->setReadOnly(!ed);
}

void TForm_subclasse::btn_novoClick()
{
    if (!btn_novo->isEnabled())
        return;
    ativa_btn(1, 0);
    pintar(true);
    DBGrid1->setEnabled(false);
    limpar();
    m_cad.novo();
    Edit3->setFocus();
}

void TForm_subclasse::BTN_SALVARClick()
{
    if (!BTN_SALVAR->isEnabled())
        return;
    Edit5Exit();
    if (!m_cad.salvar(Edit3->text(), Edit5->text(), Edit1->text(), this)) {
        if (Edit3->text().trimmed().isEmpty() || Edit3->text().trimmed().toLongLong() == 0 || Edit2->text().isEmpty())
            Edit3->setFocus();
        else
            Edit5->setFocus();
        return; // the row being added stays
    }
    ativa_btn(0, 1);
    pintar(false);
    limpar();
    DBGrid1->setEnabled(true);
}

void TForm_subclasse::btn_cancelarClick()
{
    m_cad.cancelar();
    DBGrid1->setEnabled(true);
    pintar(false);
    limpar();
    ativa_btn(0, 1);
    Panel_pesq->hide();
}

void TForm_subclasse::BTN_EXCLUIRClick()
{
    if (!BTN_EXCLUIR->isEnabled())
        return;
    m_cad.excluir(this);
}

bool TForm_subclasse::Edit3Exit()
{
    const QString t = Edit3->text().trimmed();
    if (t.isEmpty() || !BTN_SALVAR->isEnabled())
        return true;
    if (t.toLongLong() == 0) {
        qv::Messages::warning(msg::ClasseZero, this);
        QTimer::singleShot(0, Edit3, [this] { Edit3->setFocus(); });
        return false;
    }
    std::optional<QString> nome;
    try {
        nome = m_cad.nomeClasse(t.toLongLong());
    } catch (const std::exception &) {
    }
    if (!nome) {
        qv::Messages::warning(msg::ClasseInexistente, this);
        Edit3->clear();
        Edit2->clear();
        QTimer::singleShot(0, Edit3, [this] { Edit3->setFocus(); });
        return false;
    }
    Edit2->setText(*nome);
    return true;
}

void TForm_subclasse::Edit1Enter()
{
    if (!BTN_SALVAR->isEnabled() || Edit3->text().trimmed().isEmpty() || !Edit5->text().trimmed().isEmpty())
        return;
    try {
        Edit5->setText(m_cad.proporCodigo(Edit3->text().trimmed().toLongLong()));
    } catch (const std::exception &) {
    }
}

void TForm_subclasse::Edit5Exit()
{
    const QString up = qv::ui::maiusculas(Edit5->text());
    if (up != Edit5->text())
        Edit5->setText(up);
}

void TForm_subclasse::Image1Click()
{
    if (!BTN_SALVAR->isEnabled())
        return;
    Panel_pesq->show();
    Edit4Change();
    Edit4->setFocus();
}

void TForm_subclasse::Edit4Change()
{
    try {
        m_classesPesq.close();
        m_classesPesq.open(m_dm.CONEX,
                           QStringLiteral("SELECT AUTCOD_CLA, NOME_CLA FROM CLASSE WHERE AUTCOD_CLA > 0 AND "
                                          "NOME_CLA STARTING WITH :T ORDER BY NOME_CLA"),
                           {{QStringLiteral("T"), qv::ui::maiusculas(Edit4->text())}});
    } catch (const std::exception &e) {
        qv::Messages::error(QString::fromUtf8(e.what()), this);
    }
}

void TForm_subclasse::DBGrid2DblClick()
{
    if (!m_classesPesq.isOpen() || m_classesPesq.isEmpty())
        return;
    Edit3->setText(m_classesPesq.value(QStringLiteral("AUTCOD_CLA")).toString());
    Edit2->setText(m_classesPesq.value(QStringLiteral("NOME_CLA")).toString());
    Panel_pesq->hide();
    Edit1->setFocus();
}

void TForm_subclasse::Label1DblClick()
{
    m_cad.moverGeradorPara20(m_nivel, this);
}

bool TForm_subclasse::eventFilter(QObject *o, QEvent *e)
{
    if (o == Label1 && e->type() == QEvent::MouseButtonDblClick) {
        Label1DblClick();
        return true;
    }
    if (o == Edit3 && e->type() == QEvent::FocusOut && Panel_pesq->isHidden())
        Edit3Exit();
    else if (o == Edit3 && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F7) {
        Image1Click();
        return true;
    } else if (o == Edit1 && e->type() == QEvent::FocusIn)
        Edit1Enter();
    else if (o == Edit5 && e->type() == QEvent::FocusOut)
        Edit5Exit();
    return QDialog::eventFilter(o, e);
}

void TForm_subclasse::keyPressEvent(QKeyEvent *e)
{
    // the report panel neither adds nor saves
    const qv::controls::TeclasCadastro teclas{abrirAjuda, [this] { btn_novoClick(); }, [this] { BTN_SALVARClick(); },
                                              [this] { close(); }, !m_painelRelatorio};
    if (!qv::controls::teclaCadastro(e->key(), teclas))
        QDialog::keyPressEvent(e);
}

} // namespace qv::stock::classes
