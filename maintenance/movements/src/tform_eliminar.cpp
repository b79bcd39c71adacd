#include "qv/maintenance/movements/tform_eliminar.h"

#include "qv/db/aplicacaoprotegida.h"
#include "qv/db/error.h"
#include "qv/db/tablemodel.h"
#include "qv/format.h"
#include "qv/maintenance/movements/oldmovementdeletion.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace qv::maintenance::movements {

namespace {

const QString kColunas = QStringLiteral(
    "SELECT AUTCOD_VDD, NOME_VDD, LIMIT_DESC_VDD, FONE1_VDD, FONE2_VDD, CTRL_COMISSAO_VDD, CARGO_VDD, END_VDD, "
    "CIDADE_VDD FROM FUNCIONARIO");

// The busy cursor for the length of a scope.
struct Ampulheta
{
    Ampulheta() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Ampulheta() { QApplication::restoreOverrideCursor(); }
};

QLabel *rotulo(const QString &texto, QWidget *pai, bool negrito = false, bool quebra = false)
{
    auto *l = new QLabel(texto, pai);
    if (negrito) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    l->setWordWrap(quebra);
    return l;
}

} // namespace

QString tituloPesquisa(const QString &modo)
{
    if (modo == QLatin1String("FORM_FUNCIONARIO"))
        return QStringLiteral("QUORVEL - Pesquisa Funcionários");
    if (modo == QLatin1String("FORM_PAGTO_FUNCIONARIO"))
        return QStringLiteral("QUORVEL - Pesquisa Funcionário");
    return QStringLiteral("QUORVEL - Pesquisa Vendedores");
}

QString tituloColunaPesquisa(const QString &modo)
{
    return modo == QLatin1String("FORM_FUNCIONARIO") ? QStringLiteral("FUNCIONÁRIO") : QStringLiteral("VENDEDOR");
}

TForm_eliminar::TForm_eliminar(qv::db::Connection &conexao, ContextoEliminar ctx, QWidget *parent)
    : QDialog(parent), m_conexao(conexao), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("TForm_eliminar"));
    setWindowTitle(QStringLiteral("QUORVEL - Eliminar Movimento"));
    if (modoPesquisa()) {
        montarPesquisa();
        setWindowTitle(m_ctx.titulo.isEmpty() ? tituloPesquisa(m_ctx.modo) : m_ctx.titulo);
    } else {
        montarEliminacao();
    }
}

TForm_eliminar::~TForm_eliminar() = default;

// ---------------------------------------------------------------------------------------------
// deletion of old movements

void TForm_eliminar::montarEliminacao()
{
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(rotulo(QStringLiteral("ELIMINAÇÃO DE MOVIMENTOS ANTIGOS DO SISTEMA"), this, true, true));
    lay->addWidget(rotulo(QStringLiteral("ATENÇÃO"), this, true));
    lay->addWidget(rotulo(
        QStringLiteral("A Eliminação de Movimentos ajuda a melhorar o desempenho em termos de velocidade pois são menos "
                       "dados a serem manipulados pelo programa, MAS... Somente faça isso com dados de períodos que "
                       "realmente não serão mais relevantes ter essas informações Registradas, pois ao executar esse "
                       "processo não tem como Retornar, exceto se tiver Backups para Restaurar que tenha sido feito "
                       "antes da Execução da Eliminação."),
        this, false, true));
    auto *aviso = rotulo(QStringLiteral("Faça um Backup Antes de Exucatar esse Processo!"), this, true, true);
    aviso->setStyleSheet(QStringLiteral("color: red"));
    lay->addWidget(aviso);
    lay->addSpacing(8);
    lay->addWidget(rotulo(QStringLiteral("PERÍODO QUE DESEJA ELIMINAR:"), this, true));
    lay->addWidget(rotulo(QStringLiteral("Eliminar:"), this));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (const TipoMovimento &t : tiposMovimento())
        ComboBox1->addItem(t.item);
    ComboBox1->setCurrentIndex(-1);
    lay->addWidget(ComboBox1);
    auto *linha = new QHBoxLayout;
    const auto data = [this](const char *nome) {
        auto *d = new QDateEdit(QDate::currentDate(), this);
        d->setObjectName(QString::fromLatin1(nome));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        return d;
    };
    DateEdit1 = data("DateEdit1");
    DateEdit2 = data("DateEdit2");
    linha->addWidget(rotulo(QStringLiteral("Entre:"), this));
    linha->addWidget(DateEdit1);
    linha->addWidget(rotulo(QStringLiteral("E"), this));
    linha->addWidget(DateEdit2);
    linha->addStretch();
    lay->addLayout(linha);
    Button1 = new QPushButton(QStringLiteral("EXECUTAR"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    lay->addWidget(Button1);
    lay->addStretch();
    resize(435, 430);
}

bool TForm_eliminar::Button1Click()
{
    const int tipo = ComboBox1 ? ComboBox1->currentIndex() : -1;
    if (tipo < 0)
        return false;
    if (!Messages::ask(QStringLiteral("Você já fez um backup antes de iniciar esse processo? Isso é fundamental caso "
                                      "se queira voltar a ter os dados. Se sim, prossiga"),
                       this, true, Messages::kTitle, MsgIcon::Warning)) {
        Messages::plain(QStringLiteral("Processo cancelado!"), this);
        return false;
    }
    const QDate de = DateEdit1->date();
    const QDate ate = DateEdit2->date();
    const QString pergunta = QStringLiteral("Tem certeza que deseja eliminar esse tipo de movimento:\r\r%1\rPeríodo: %2 À %3")
                                 .arg(ComboBox1->currentText(), qv::formatDate(de), qv::formatDate(ate));
    if (!Messages::ask(pergunta, this, true, Messages::kTitle, MsgIcon::Information)) {
        Messages::plain(QStringLiteral("Processo cancelado! NADA FOI ELIMINADO."), this);
        return false;
    }
    qint64 n = 0;
    try {
        Ampulheta a;
        n = eliminarMovimento(m_conexao, tipo, de, ate);
    } catch (const std::exception &) {
        Messages::plain(QStringLiteral("Houve falha nesta tentativa de Elminação. Processo Cancelado!"), this);
        return false;
    }
    Messages::plain(QStringLiteral("%1 Registros foram Eliminados com Sucesso!").arg(n), this);
    return true;
}

// ---------------------------------------------------------------------------------------------
// employee and seller picker

void TForm_eliminar::montarPesquisa()
{
    Panel_pesvendedor = new QWidget(this);
    Panel_pesvendedor->setObjectName(QStringLiteral("Panel_pesvendedor"));
    auto *lay = new QVBoxLayout(Panel_pesvendedor);
    auto *topo = new QHBoxLayout;
    auto *titulos = new QVBoxLayout;
    titulos->addWidget(rotulo(QStringLiteral("PESQUISA FUNCIONÁRIOS"), Panel_pesvendedor, true));
    titulos->addWidget(rotulo(QStringLiteral("( Vendedores, Gerentes, Diretores etc )"), Panel_pesvendedor));
    topo->addLayout(titulos);
    topo->addStretch();
    lay->addLayout(topo);
    auto *busca = new QHBoxLayout;
    busca->addWidget(rotulo(QStringLiteral("Digite as inicias do nome"), Panel_pesvendedor));
    Edit1 = qv::ui::tornarMaiusculas(new QLineEdit(Panel_pesvendedor));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(50);
    Edit1->installEventFilter(this);
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    busca->addWidget(Edit1, 1);
    Button2 = new QPushButton(QStringLiteral("Mostrar Todos"), Panel_pesvendedor);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(QStringLiteral("NOVO"), Panel_pesvendedor);
    Button3->setObjectName(QStringLiteral("Button3"));
    for (QPushButton *b : {Button2, Button3}) {
        b->setAutoDefault(false);
        busca->addWidget(b);
    }
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    lay->addLayout(busca);
    lay->addWidget(rotulo(QStringLiteral("Enter ou Click duplo chama-o."), Panel_pesvendedor));

    m_modelo = new qv::db::DatasetTableModel(&CDS_PESQVEND, this);
    const QString segunda = m_ctx.tituloColuna.isEmpty() ? tituloColunaPesquisa(m_ctx.modo) : m_ctx.tituloColuna;
    m_modelo->setColumns({{QStringLiteral("AUTCOD_VDD"), QStringLiteral("COD"), {}, false, {}},
                          {QStringLiteral("NOME_VDD"), segunda, {}, false, {}},
                          {QStringLiteral("CARGO_VDD"), QStringLiteral("CARGO/FUNLÇÃO"), {}, false, {}},
                          {QStringLiteral("END_VDD"), QStringLiteral("ENDEREÇO"), {}, false, {}},
                          {QStringLiteral("CIDADE_VDD"), QStringLiteral("CIDADE"), {}, false, {}}});
    m_ordem = new QSortFilterProxyModel(this);
    m_ordem->setSourceModel(m_modelo);
    m_ordem->setSortRole(Qt::EditRole);
    DBGrid1 = new QTableView(Panel_pesvendedor);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_ordem);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->verticalHeader()->hide();
    const int larguras[] = {36, 200, 130, 176, 153};
    for (int i = 0; i < 5; ++i)
        DBGrid1->setColumnWidth(i, larguras[i]);
    DBGrid1->installEventFilter(this);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    // a click on a column title sorts the list by that column
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        Ampulheta a;
        const Qt::SortOrder o = m_ordem->sortColumn() == c && m_ordem->sortOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
        m_ordem->sort(c, o);
        DBGrid1->horizontalHeader()->setSortIndicator(c, o);
        DBGrid1->horizontalHeader()->setSortIndicatorShown(true);
    });
    lay->addWidget(DBGrid1, 1);
    Panel_pesvendedor->setGeometry(0, 0, 712, 345);
    setFixedSize(712, 345);
}

void TForm_eliminar::abrirLista(const QString &sql, const QVariantMap &params)
{
    try {
        CDS_PESQVEND.close();
        CDS_PESQVEND.open(m_conexao, sql, params);
    } catch (const qv::db::DbError &e) {
        CDS_PESQVEND.close();
        Messages::error(qv::db::textoFalhaComunicacao(e), this);
    }
    m_ordem->sort(-1);
    DBGrid1->horizontalHeader()->setSortIndicatorShown(false);
    if (m_ordem->rowCount() > 0)
        DBGrid1->selectRow(0);
}

void TForm_eliminar::Edit1Change()
{
    const QString texto = Edit1->text().trimmed();
    if (texto.isEmpty()) {
        CDS_PESQVEND.close();
        return;
    }
    abrirLista(kColunas + QStringLiteral(" WHERE NOME_VDD STARTING WITH :T ORDER BY NOME_VDD, AUTCOD_VDD"),
               {{QStringLiteral("T"), qv::ui::maiusculas(texto)}});
}

void TForm_eliminar::Button2Click()
{
    abrirLista(kColunas + QStringLiteral(" ORDER BY AUTCOD_VDD"), {});
    DBGrid1->setFocus();
}

void TForm_eliminar::Button3Click()
{
    const auto novo = m_ctx.novoFuncionario;
    reject();
    if (novo)
        novo();
}

int TForm_eliminar::linhaAtual() const
{
    if (!DBGrid1 || !CDS_PESQVEND.isOpen() || CDS_PESQVEND.isEmpty())
        return -1;
    const QModelIndex i = DBGrid1->currentIndex();
    if (!i.isValid())
        return -1;
    return m_ordem->mapToSource(i).row();
}

void TForm_eliminar::DBGrid1DblClick()
{
    const int linha = linhaAtual();
    if (linha < 0 || m_entregue)
        return;
    m_entregue = true;
    CDS_PESQVEND.setRecNo(linha + 1);
    const int codigo = CDS_PESQVEND.value(QStringLiteral("AUTCOD_VDD")).toInt();
    const QString nome = CDS_PESQVEND.value(QStringLiteral("NOME_VDD")).toString();
    accept();
    if (m_ctx.aoEscolher)
        m_ctx.aoEscolher(codigo, nome);
}

// ---------------------------------------------------------------------------------------------
// keys

void TForm_eliminar::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (modoPesquisa() && Edit1)
        Edit1->setFocus();
}

void TForm_eliminar::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1) {
        if (m_ctx.abrirAjuda)
            m_ctx.abrirAjuda();
        return;
    }
    // Enter is no default button here: the grid and the edit decide what it does
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(e);
}

bool TForm_eliminar::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    if (o == Edit1) {
        if (k->key() == Qt::Key_Down) {
            DBGrid1->setFocus();
            if (!DBGrid1->currentIndex().isValid() && m_ordem->rowCount() > 0)
                DBGrid1->selectRow(0);
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    } else if (o == DBGrid1) {
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            DBGrid1DblClick();
            return true;
        }
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true;
    }
    return QDialog::eventFilter(o, e);
}

} // namespace qv::maintenance::movements
