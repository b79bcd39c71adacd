#include "qv/finance/cash/tform_caixa.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/tablemodel.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace qv::finance::cash {

namespace {

const QString kAmarelo = QStringLiteral("background-color: rgb(253, 255, 225);");
const QString kBranco = QStringLiteral("background-color: white;");

// Debit rows in red; sorting by the values as they are, not as shown.
class OrdemCaixa : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    int colunaTipo = -1;
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (role == Qt::ForegroundRole && colunaTipo >= 0) {
            const QString t = QSortFilterProxyModel::data(index(i.row(), colunaTipo), Qt::DisplayRole).toString();
            return t.trimmed() == QLatin1String("D") ? QColor(Qt::red) : QColor(Qt::black);
        }
        return QSortFilterProxyModel::data(i, role);
    }
};

QString figura(const std::optional<qv::Money> &v)
{
    return v ? qv::formatNumber(*v) : QStringLiteral(" - ");
}

} // namespace

TForm_caixa::TForm_caixa(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent,
                         const QDate &hoje)
    : QDialog(parent), m_dm(dm), m_estado(estado), m_hoje(hoje), m_caixa(dm, estado.operador, estado.cfg.CfgMon)
{
    setObjectName(QStringLiteral("Form_caixa"));
    setWindowTitle(QStringLiteral("QUORVEL [ CAIXA ]"));
    setModal(true);
    auto *v = new QVBoxLayout(this);

    // the day and the operator
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Movimento do dia:"), this));
    DateTimePicker1 = new QDateEdit(hoje, this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DateTimePicker1->setCalendarPopup(true);
    topo->addWidget(DateTimePicker1);
    LBL_NOMEDATA = new QLabel(this);
    LBL_NOMEDATA->setObjectName(QStringLiteral("LBL_NOMEDATA"));
    QFont fb = LBL_NOMEDATA->font();
    fb.setBold(true);
    LBL_NOMEDATA->setFont(fb);
    LBL_NOMEDATA->setMinimumWidth(330);
    topo->addWidget(LBL_NOMEDATA);
    topo->addStretch(1);
    topo->addWidget(new QLabel(QStringLiteral("Operador:"), this));
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setMinimumWidth(200);
    topo->addWidget(ComboBox2);
    Check_Pix = new QCheckBox(QStringLiteral("Calcular sem PIX/Transf"), this);
    Check_Pix->setObjectName(QStringLiteral("Check_Pix"));
    topo->addWidget(Check_Pix);
    v->addLayout(topo);

    // the entry
    auto *g = new QGridLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(75);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setAlignment(Qt::AlignRight);
    Edit2->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,15}(,[0-9]{0,2})?")), Edit2));
    Edit2->setMaximumWidth(130);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("C"), QStringLiteral("D")});
    cmb_especie = new QComboBox(this);
    cmb_especie->setObjectName(QStringLiteral("cmb_especie"));
    cmb_especie->addItems(especiesCaixa());
    CMB_CATEGORIA = new QComboBox(this);
    CMB_CATEGORIA->setObjectName(QStringLiteral("CMB_CATEGORIA"));
    CMB_CATEGORIA->setMinimumWidth(200);
    BitBtn1 = new QPushButton(QStringLiteral("INCLUIR"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    g->addWidget(new QLabel(QStringLiteral("DESCRIÇÃO DO LANÇAMENTO"), this), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("VALOR"), this), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("TIPO"), this), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("ESPÉCIE"), this), 0, 3);
    g->addWidget(new QLabel(QStringLiteral("CATEGORIA"), this), 0, 4);
    g->addWidget(Edit1, 1, 0);
    g->addWidget(Edit2, 1, 1);
    g->addWidget(ComboBox1, 1, 2);
    g->addWidget(cmb_especie, 1, 3);
    g->addWidget(CMB_CATEGORIA, 1, 4);
    g->addWidget(BitBtn1, 1, 5);
    g->setColumnStretch(0, 1);
    v->addLayout(g);

    // the list
    m_modelo = new qv::db::DatasetTableModel(&m_caixa.lista(), this);
    m_modelo->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("DESCRIÇÃO DO LANÇAMENTO"), QString(), false);
    m_modelo->addColumn(QStringLiteral("TOTAL_PG"), QStringLiteral("VALOR"), QStringLiteral("#,##0.00"), false);
    m_modelo->addColumn(QStringLiteral("TIPO"), QStringLiteral("TIPO"), QString(), false);
    m_modelo->addColumn(QStringLiteral("ESPECIE"), QStringLiteral("ESPECIE"), QString(), false);
    m_modelo->addColumn(QStringLiteral("NOME_CAT"), QStringLiteral("CATEGORIA"), QString(), false);
    auto *ordem = new OrdemCaixa(this);
    ordem->colunaTipo = 2;
    m_ordem = ordem;
    m_ordem->setSourceModel(m_modelo);
    m_ordem->setSortRole(Qt::EditRole);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_ordem);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    // the list in the order it was written until a column title is clicked
    DBGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    DBGrid1->setSortingEnabled(true);
    DBGrid1->horizontalHeader()->setSortIndicatorShown(true);
    DBGrid1->setColumnWidth(0, 480);
    DBGrid1->setColumnWidth(1, 110);
    DBGrid1->setColumnWidth(2, 50);
    DBGrid1->setColumnWidth(3, 100);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->installEventFilter(this);
    connect(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex &i) { selecionarLinha(i.row()); });
    v->addWidget(DBGrid1, 1);

    // the figures and the buttons
    auto *baixo = new QHBoxLayout;
    auto *bot = new QVBoxLayout;
    Button2 = new QPushButton(QStringLiteral("Incluir Saldo Anterior"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1 = new QPushButton(QStringLiteral("Relatórios"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    for (QPushButton *b : {Button2, Button1}) {
        b->setAutoDefault(false);
        bot->addWidget(b);
    }
    bot->addStretch(1);
    baixo->addLayout(bot);
    baixo->addStretch(1);
    auto *fig = new QGridLayout;
    const auto linha = [&](int r, const QString &rotulo, QLabel *&l, const char *nome) {
        fig->addWidget(new QLabel(rotulo, this), r, 0);
        l = new QLabel(QStringLiteral("0,00"), this);
        l->setObjectName(QString::fromLatin1(nome));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(130);
        l->setFont(fb);
        fig->addWidget(l, r, 1);
    };
    linha(0, QStringLiteral("Créditos.........................:"), LBL_CRE, "LBL_CRE");
    linha(1, QStringLiteral("Débitos..........................:"), LBL_DEB, "LBL_DEB");
    linha(2, QStringLiteral(" Saldo Cx. Operador atual.....: "), LBL_SALDO_OP, "LBL_SALDO_OP");
    linha(3, QStringLiteral("Saldo Cx. Outros Operadores: "), LBL_SALDO_OUTROS, "LBL_SALDO_OUTROS");
    linha(4, QStringLiteral("SALDO CAIXA TOTAL..........:"), LBL_SALDO_TOTAL, "LBL_SALDO_TOTAL");
    LBL_CRE->setStyleSheet(QStringLiteral("color: blue;"));
    LBL_DEB->setStyleSheet(QStringLiteral("color: red;"));
    baixo->addLayout(fig);
    v->addLayout(baixo);

    // the change of date, over the list
    Panel_trocadata = new QFrame(this);
    Panel_trocadata->setObjectName(QStringLiteral("Panel_trocadata"));
    static_cast<QFrame *>(Panel_trocadata)->setFrameShape(QFrame::Box);
    Panel_trocadata->setAutoFillBackground(true);
    auto *pt = new QVBoxLayout(Panel_trocadata);
    auto *tt = new QLabel(QStringLiteral("TROCAR DATA DO LANÇAMENTO"), Panel_trocadata);
    tt->setFont(fb);
    pt->addWidget(tt);
    LBL_TROCADESCR = new QLabel(Panel_trocadata);
    LBL_TROCADESCR->setObjectName(QStringLiteral("LBL_TROCADESCR"));
    LBL_TROCADESCR->setWordWrap(true);
    pt->addWidget(LBL_TROCADESCR);
    auto *pl = new QHBoxLayout;
    pl->addWidget(new QLabel(QStringLiteral("Nova Data:"), Panel_trocadata));
    DateEdit_nova = new QDateEdit(Panel_trocadata);
    DateEdit_nova->setObjectName(QStringLiteral("DateEdit_nova"));
    DateEdit_nova->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DateEdit_nova->setCalendarPopup(true);
    pl->addWidget(DateEdit_nova);
    pt->addLayout(pl);
    auto *pb = new QHBoxLayout;
    Button4 = new QPushButton(QStringLiteral("Confirmar"), Panel_trocadata);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button3 = new QPushButton(QStringLiteral("Cancelar"), Panel_trocadata);
    Button3->setObjectName(QStringLiteral("Button3"));
    pb->addWidget(Button4);
    pb->addWidget(Button3);
    pt->addLayout(pb);
    Panel_trocadata->resize(340, 150);
    Panel_trocadata->hide();

    PopupMenu1 = new QMenu(this);
    connect(PopupMenu1->addAction(QStringLiteral("Alterar Lançamento")), &QAction::triggered, this,
            &TForm_caixa::AlterarLanamento1Click);
    connect(PopupMenu1->addAction(QStringLiteral("Excluir Lançamento")), &QAction::triggered, this,
            &TForm_caixa::ExcluirLanamento1Click);
    connect(PopupMenu1->addAction(QStringLiteral("Lancá-lo em outra Data")), &QAction::triggered, this,
            &TForm_caixa::LancloemoutraData1Click);
    PopupMenu1->addSeparator();
    connect(PopupMenu1->addAction(QStringLiteral("Exportar para o Excel")), &QAction::triggered, this,
            &TForm_caixa::ExportarparaoExcel1Click);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        const QModelIndex i = DBGrid1->indexAt(p);
        if (i.isValid())
            selecionarLinha(i.row());
        PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p));
    });

    connect(DateTimePicker1, &QDateEdit::dateChanged, this, &TForm_caixa::DateTimePicker1CloseUp);
    connect(ComboBox2, &QComboBox::activated, this, &TForm_caixa::ComboBox2Select);
    connect(Check_Pix, &QCheckBox::clicked, this, &TForm_caixa::Check_PixClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_caixa::BitBtn1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm_caixa::Button2Click);
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (relatorios)
            relatorios();
    });
    connect(Button4, &QPushButton::clicked, this, &TForm_caixa::Button4Click);
    connect(Button3, &QPushButton::clicked, this, &TForm_caixa::Button3Click);
    connect(Edit1, &QLineEdit::textEdited, this, [this] { corEntrada(true); }); // Edit1Change
    for (QWidget *w : std::initializer_list<QWidget *>{Edit1, Edit2, ComboBox1, cmb_especie, CMB_CATEGORIA})
        w->installEventFilter(this);

    const auto atalho = [this](const QKeySequence &k, std::function<void()> fn) {
        auto *s = new QShortcut(k, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, std::move(fn));
    };
    atalho(QKeySequence(Qt::Key_F2), [this] { close(); });
    atalho(QKeySequence(Qt::Key_F1), [this] {
        if (abrirAjuda)
            abrirAjuda();
    });
    atalho(QKeySequence(Qt::CTRL | Qt::Key_F5), [this] {
        if (autorizar)
            autorizar();
    });
    atalho(QKeySequence(Qt::CTRL | Qt::Key_F8), [this] {
        if (calculadora)
            calculadora();
    });

    // FormShow: the operators, the cash categories, the day
    ComboBox2->addItem(kTodos);
    try {
        qv::db::Transaction tr(dm.CONEX, qv::db::TransactionMode::ReadOnly);
        for (const auto &r :
             qv::db::selectRows(tr, QStringLiteral("SELECT CODIGO, USUARIO FROM OPERADOR ORDER BY CODIGO"))) {
            const QString nome = r.value(QStringLiteral("USUARIO")).toString();
            ComboBox2->addItem(r.value(QStringLiteral("CODIGO")).toString() + QLatin1Char('-') + nome);
            if (nome == estado.operador.NomeOperador)
                m_tagOperador = ComboBox2->count() - 1;
        }
        QStringList cats;
        for (const auto &r : qv::db::selectRows(tr, QStringLiteral("SELECT NOME_CAT FROM CATEGORIA_DESP WHERE USO=1")))
            cats << r.value(QStringLiteral("NOME_CAT")).toString();
        cats.sort(Qt::CaseInsensitive);
        CMB_CATEGORIA->addItems(cats);
    } catch (const qv::db::DbError &e) {
        falhaBanco(e);
    }
    ComboBox2->setCurrentIndex(m_tagOperador);
    ConcluirLancamento();
    DateTimePicker1CloseUp();
    resize(1000, 640);
    Edit1->setFocus();
}

TForm_caixa::~TForm_caixa() = default;

void TForm_caixa::falhaBanco(const std::exception &e)
{
    const auto *db = dynamic_cast<const qv::db::DbError *>(&e);
    qv::Messages::error(QStringLiteral("Falha na comunicação com o banco de dados. Detalhes: ")
                            + (db ? db->message() : QString::fromUtf8(e.what())),
                        this);
}

int TForm_caixa::codFiltro() const
{
    return codigoDoFiltro(ComboBox2->currentText());
}

bool TForm_caixa::filtroTodos() const
{
    return ComboBox2->currentIndex() <= 0;
}

void TForm_caixa::DateTimePicker1CloseUp()
{
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    LBL_NOMEDATA->setText(br.toString(DateTimePicker1->date(), QStringLiteral("dddd, dd 'de' MMMM 'de' yyyy")));
    TOTALIZAR();
}

void TForm_caixa::ComboBox2Select(int)
{
    if (!m_caixa.podeEscolherOperador()) {
        ComboBox2->setCurrentIndex(m_tagOperador);
        qv::Messages::plain(kSemAutorizacaoOutros, this);
        return;
    }
    TOTALIZAR();
    Edit1->setFocus();
}

void TForm_caixa::Check_PixClick()
{
    TOTALIZAR();
}

void TForm_caixa::TOTALIZAR()
{
    try {
        m_figuras = m_caixa.totalizar({DateTimePicker1->date(), codFiltro(), filtroTodos(), Check_Pix->isChecked()});
    } catch (const std::exception &e) {
        falhaBanco(e);
        return;
    }
    LBL_CRE->setText(qv::formatNumber(m_figuras.credito));
    LBL_DEB->setText(qv::formatNumber(m_figuras.debito));
    LBL_SALDO_OP->setText(figura(m_figuras.saldoOperador));
    LBL_SALDO_OUTROS->setText(figura(m_figuras.saldoOutros));
    LBL_SALDO_TOTAL->setText(qv::formatNumber(m_figuras.saldoTotal));
}

Lancamento TForm_caixa::lancamento() const
{
    Lancamento l;
    l.descricao = Edit1->text();
    l.valor = qv::Decimal::parse(Edit2->text()).value_or(qv::Money());
    l.tipo = ComboBox1->currentText();
    l.especie = cmb_especie->currentText();
    l.categoria = CMB_CATEGORIA->currentText();
    return l;
}

void TForm_caixa::corEntrada(bool branco)
{
    for (QWidget *w : std::initializer_list<QWidget *>{Edit1, Edit2, cmb_especie, CMB_CATEGORIA})
        w->setStyleSheet(branco ? kBranco : kAmarelo);
}

bool TForm_caixa::perguntarData()
{
    return DateTimePicker1->date() == m_hoje || qv::Messages::ask(kDataDiferente, this, true);
}

int TForm_caixa::seqAtual() const
{
    auto &l = const_cast<CashBook &>(m_caixa).lista();
    return l.isOpen() && !l.isEmpty() ? l.value(QStringLiteral("SEQ")).toInt() : 0;
}

void TForm_caixa::selecionarLinha(int linhaVisivel)
{
    const QModelIndex fonte = m_ordem->mapToSource(m_ordem->index(linhaVisivel, 0));
    if (fonte.isValid())
        m_modelo->setCurrentRow(fonte.row());
    DBGrid1->selectRow(linhaVisivel);
}

bool TForm_caixa::BitBtn1Click()
{
    const Lancamento l = lancamento();
    if (const auto r = m_caixa.verificar(codFiltro(), l)) {
        if (r->mensagem == kOutrosOperadores)
            qv::Messages::warning(r->mensagem, this);
        else if (!r->mensagem.isEmpty())
            qv::Messages::plain(r->mensagem, this);
        if (r->campo == CampoLancamento::Categoria)
            CMB_CATEGORIA->setFocus();
        else if (r->campo == CampoLancamento::Tipo)
            ComboBox1->setFocus();
        return false;
    }
    if (!perguntarData())
        return false;
    try {
        const auto cat = m_caixa.categoriaPorNome(l.categoria);
        if (!cat) {
            qv::Messages::plain(kCategoriaInexistente, this);
            CMB_CATEGORIA->setFocus();
            return false;
        }
        const QDateTime agora = QDateTime::currentDateTime();
        if (!m_editando) {
            m_caixa.incluir(DateTimePicker1->date(), l, *cat, agora);
        } else {
            m_caixa.alterar(m_seqEmEdicao, DateTimePicker1->date(), l, cat, agora);
            m_caixa.log(QStringLiteral("CONCLUÍRAM UMA ALTERAÇÃO PASSANDO A DESCRIÇÃO PARA : ") + l.descricao
                        + QStringLiteral(" E O VALOR PARA:  ") + qv::formatNumber(l.valor));
        }
    } catch (const std::exception &e) {
        falhaBanco(e); // what was typed stays
        return false;
    }
    TOTALIZAR();
    qv::Messages::plain(kLancamentoConcluido, this);
    ConcluirLancamento();
    return true;
}

void TForm_caixa::ConcluirLancamento()
{
    m_editando = false;
    m_seqEmEdicao = 0;
    BitBtn1->setText(QStringLiteral("INCLUIR"));
    Edit1->clear();
    Edit2->setText(QStringLiteral("0,00"));
    ComboBox1->setCurrentIndex(-1);
    CMB_CATEGORIA->setCurrentIndex(-1);
    cmb_especie->setCurrentIndex(0);
    corEntrada(false);
    Edit1->setFocus();
}

void TForm_caixa::Button2Click()
{
    if (!perguntarData())
        return;
    ResultadoSaldo r;
    try {
        r = m_caixa.incluirSaldoAnterior(DateTimePicker1->date());
    } catch (const std::exception &e) {
        falhaBanco(e);
        return;
    }
    qv::Messages::plain(r.mensagem, this);
    if (r.gravado)
        TOTALIZAR();
}

bool TForm_caixa::AlterarLanamento1Click()
{
    auto &lista = m_caixa.lista();
    if (!lista.isOpen() || lista.isEmpty())
        return false;
    if (!m_caixa.podeMexerNoCaixaDe(codFiltro())) {
        qv::Messages::warning(kOutrosOperadores, this);
        return false;
    }
    if (lista.value(QStringLiteral("ESPECIE")).toString() == QLatin1String("PIX")) {
        qv::Messages::plain(kPixNaoAltera, this);
        return false;
    }
    BitBtn1->setText(QStringLiteral("ALTERAR"));
    Edit1->setText(lista.value(QStringLiteral("DESCRICAO")).toString());
    const qv::Money valor = qv::Decimal::fromDouble(lista.value(QStringLiteral("TOTAL_PG")).toDouble(), 2);
    Edit2->setText(qv::formatNumber(valor));
    ComboBox1->setCurrentText(lista.value(QStringLiteral("TIPO")).toString().trimmed() == QLatin1String("C")
                                  ? QStringLiteral("C")
                                  : QStringLiteral("D"));
    CMB_CATEGORIA->setCurrentIndex(-1);
    cmb_especie->setCurrentIndex(cmb_especie->findText(lista.value(QStringLiteral("ESPECIE")).toString()));
    m_editando = true;
    m_seqEmEdicao = seqAtual();
    m_caixa.log(QStringLiteral("INICIARAM A ALTERARAÇÃO NO LANÇAMENTO : ") + Edit1->text()
                + QStringLiteral(" DE VALOR:  ") + Edit2->text());
    return true;
}

void TForm_caixa::ExcluirLanamento1Click()
{
    auto &lista = m_caixa.lista();
    if (!lista.isOpen() || lista.isEmpty())
        return;
    if (!m_caixa.podeExcluir()) {
        qv::Messages::plain(kSemAutorizacaoExcluir, this);
        return;
    }
    const int seq = seqAtual();
    const QString linha = QStringLiteral("EXCLUÍRAM DO CAIXA O LANÇAMENTO : ")
                          + lista.value(QStringLiteral("DESCRICAO")).toString() + QStringLiteral(" NO DE VALOR:  ")
                          + qv::formatNumber(qv::Decimal::fromDouble(lista.value(QStringLiteral("VALOR")).toDouble(), 2));
    bool eraPix = false;
    try {
        eraPix = m_caixa.excluir(seq);
    } catch (const std::exception &e) {
        falhaBanco(e);
        return;
    }
    m_caixa.log(linha);
    TOTALIZAR();
    if (eraPix)
        qv::Messages::warning(kPixExcluido, this);
}

void TForm_caixa::LancloemoutraData1Click()
{
    auto &lista = m_caixa.lista();
    if (!lista.isOpen() || lista.isEmpty())
        return;
    LBL_TROCADESCR->setText(lista.value(QStringLiteral("DESCRICAO")).toString());
    DateEdit_nova->setDate(DateTimePicker1->date());
    Panel_trocadata->move((width() - Panel_trocadata->width()) / 2, (height() - Panel_trocadata->height()) / 2);
    Panel_trocadata->show();
    Panel_trocadata->raise();
    DateEdit_nova->setFocus();
}

bool TForm_caixa::Button4Click()
{
    if (!AlterarLanamento1Click())
        return false;
    try {
        m_caixa.mudarData(m_seqEmEdicao, DateEdit_nova->date());
    } catch (const std::exception &e) {
        falhaBanco(e);
        return false;
    }
    Panel_trocadata->hide();
    TOTALIZAR();
    qv::Messages::plain(kLancamentoConcluido, this);
    ConcluirLancamento();
    return true;
}

void TForm_caixa::Button3Click()
{
    Panel_trocadata->hide();
}

void TForm_caixa::ExportarparaoExcel1Click()
{
    if (!m_caixa.lista().isOpen() || !exportar)
        return;
    QList<int> ordem;
    for (int i = 0; i < m_ordem->rowCount(); ++i)
        ordem.append(m_ordem->mapToSource(m_ordem->index(i, 0)).row());
    exportar(*m_modelo, kTituloExportacaoCaixa, ordem);
}

bool TForm_caixa::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        if (o == DBGrid1 && k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true; // the grid never deletes
        if (o != DBGrid1 && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            if (o == CMB_CATEGORIA)
                BitBtn1->setFocus();
            else
                focusNextChild();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace qv::finance::cash
