#include "qv/search/tform_pesquisa.h"

#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/leituradofim.h"
#include "qv/db/tablemodel.h"
#include "qv/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QStackedLayout>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace qv::search {

using qv::Messages;

namespace {
const QString kTitulo = QStringLiteral("QUORVEL - PESQUISA GERAL");

class CursorEspera
{
public:
    CursorEspera() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QGuiApplication::restoreOverrideCursor(); }
};
} // namespace

TForm_pesquisa::TForm_pesquisa(qv::db::Connection &conexao, qv::db::ClientDataset &resultado, ContextoPesquisa ctx,
                               QWidget *parent)
    : QDialog(parent), m_conexao(conexao), m_resultado(resultado), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("Form_pesquisa"));
    setWindowTitle(kTitulo);
    montar();
}

TForm_pesquisa::~TForm_pesquisa()
{
    if (m_trabalho) // it posts its keys to this window: let it end first
        m_trabalho->wait();
}

QString &TForm_pesquisa::refModo() { return m_ctx.ModoPesquisa ? *m_ctx.ModoPesquisa : m_modo; }
QString &TForm_pesquisa::refDestino() { return m_ctx.DestinoPesquisa ? *m_ctx.DestinoPesquisa : m_destino; }
QString &TForm_pesquisa::refUltimo() { return m_ctx.UltimoModoPesquisa ? *m_ctx.UltimoModoPesquisa : m_ultimo; }
QString TForm_pesquisa::modo() const { return m_ctx.ModoPesquisa ? *m_ctx.ModoPesquisa : m_modo; }
QString TForm_pesquisa::destino() const { return m_ctx.DestinoPesquisa ? *m_ctx.DestinoPesquisa : m_destino; }

void TForm_pesquisa::montar()
{
    m_pilha = new QStackedLayout(this);
    m_paginaPesquisa = new QWidget(this);
    m_pilha->addWidget(m_paginaPesquisa);
    auto *raiz = new QVBoxLayout(m_paginaPesquisa);

    auto *linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Pesquisar:"), m_paginaPesquisa));
    Edit1 = new QLineEdit(m_paginaPesquisa);
    Edit1->setMinimumWidth(280);
    linha->addWidget(Edit1, 1);
    RB_INICIAIS = new QRadioButton(QStringLiteral("Inicias"), m_paginaPesquisa);
    RB_QUALQUERPARTE = new QRadioButton(QStringLiteral("Qualquer Parte"), m_paginaPesquisa);
    RB_INICIAIS->setChecked(true);
    linha->addWidget(RB_INICIAIS);
    linha->addWidget(RB_QUALQUERPARTE);
    linha->addWidget(new QLabel(QStringLiteral("Campo:"), m_paginaPesquisa));
    ComboBox2 = new QComboBox(m_paginaPesquisa);
    ComboBox2->addItems(itensCampo());
    linha->addWidget(ComboBox2);
    raiz->addLayout(linha);

    DBGrid1 = new QTableView(m_paginaPesquisa);
    m_modelo = new qv::db::DatasetTableModel(&m_resultado, this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_modelo);
    m_proxy->setSortRole(Qt::EditRole);
    m_proxy->setSortLocaleAware(true);
    DBGrid1->setModel(m_proxy);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->installEventFilter(this);
    qv::db::lerAcimaAoRolar(DBGrid1, &m_resultado); // after Ctrl+End, the rows above as it scrolls up
    raiz->addWidget(DBGrid1, 1);

    auto *rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("Total:"), m_paginaPesquisa));
    LBL_TOTAL = new QLabel(QStringLiteral("0"), m_paginaPesquisa);
    rodape->addWidget(LBL_TOTAL);
    rodape->addStretch();
    BTN_TODOS = new QPushButton(QStringLiteral("Mostrar Todos"), m_paginaPesquisa);
    BTN_NOVO = new QPushButton(QStringLiteral("NOVO..."), m_paginaPesquisa);
    BTN_NOVO->setToolTip(QStringLiteral("Se não encontrou o item pesquisado, crie um Novo..."));
    BTN_TODOS->setAutoDefault(false);
    BTN_NOVO->setAutoDefault(false);
    rodape->addWidget(BTN_TODOS);
    rodape->addWidget(BTN_NOVO);
    raiz->addLayout(rodape);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("Exportar para o Excel"), this, [this] { exportar(); });

    Edit1->installEventFilter(this);
    m_espera = new QTimer(this);
    m_espera->setSingleShot(true);
    m_espera->setInterval(kPausaDigitacao);
    connect(m_espera, &QTimer::timeout, this, [this] { buscar(); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] {
        ++m_geracao;         // whatever is still being searched is old now
        m_espera->start();   // (again) from this keystroke
    });
    // choosing a radio button only returns the focus to the search text
    connect(RB_INICIAIS, &QRadioButton::clicked, Edit1, qOverload<>(&QWidget::setFocus));
    connect(RB_QUALQUERPARTE, &QRadioButton::clicked, Edit1, qOverload<>(&QWidget::setFocus));
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { aplicarCampo(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { escolher(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int col) { m_proxy->sort(col, Qt::AscendingOrder); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    connect(BTN_TODOS, &QPushButton::clicked, this, [this] { mostrarTodos(); });
    connect(BTN_NOVO, &QPushButton::clicked, this, [this] { novo(); });
    resize(900, 480);
}

void TForm_pesquisa::setPainelPosicaoEstoque(QWidget *painel)
{
    m_painelEstoque = painel;
    if (painel) {
        painel->setParent(this);
        m_pilha->addWidget(painel);
        painel->hide();
    }
}

bool TForm_pesquisa::mostrarPosicaoEstoque()
{
    if (!m_painelEstoque)
        return false;
    m_pilha->setCurrentWidget(m_painelEstoque);
    m_painelEstoque->move(0, 0);
    m_painelEstoque->show();
    exec();
    return true;
}

void TForm_pesquisa::reiniciarCampoSeOutroModo(const QString &novoModo)
{
    if (modo() != novoModo)
        ComboBox2->setCurrentIndex(0);
}

int TForm_pesquisa::pesquisar(const QString &modo, const QString &destino, Receptor receptor)
{
    refModo() = modo;
    refDestino() = destino;
    m_receptor = std::move(receptor);
    const int r = exec();
    m_receptor = {}; // no later pick reaches a caller that is gone
    return r;
}

void TForm_pesquisa::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (refModo() != refUltimo()) {
        m_resultado.close();
        Edit1->blockSignals(true);
        Edit1->clear();
        Edit1->blockSignals(false);
        LBL_TOTAL->setText(QStringLiteral("0"));
        ComboBox2->blockSignals(true);
        ComboBox2->setCurrentIndex(0);
        ComboBox2->blockSignals(false);
    }
    refUltimo() = refModo();
    if (m_painelEstoque && m_painelEstoque->isVisibleTo(this) && m_pilha->currentWidget() == m_painelEstoque) {
        setWindowTitle(QStringLiteral("QUORVEL"));
    } else {
        setWindowTitle(kTitulo);
        m_pilha->setCurrentWidget(m_paginaPesquisa);
        Edit1->setFocus();
    }
    if (ComboBox2->currentIndex() == 0)
        aplicarCampo();
}

void TForm_pesquisa::hideEvent(QHideEvent *e)
{
    if (m_painelEstoque && m_pilha->currentWidget() == m_painelEstoque) {
        m_painelEstoque->hide();
        m_pilha->setCurrentWidget(m_paginaPesquisa);
    }
    QDialog::hideEvent(e);
}

void TForm_pesquisa::aplicarCampo()
{
    if (m_aplicandoCampo)
        return;
    const TipoPesquisa t = tipo();
    const int item = ComboBox2->currentIndex();
    const QString recusa = recusaDoCampo(t, item);
    if (!recusa.isEmpty()) {
        m_aplicandoCampo = true;
        Messages::warning(recusa, this);
        Edit1->clear();
        ComboBox2->setCurrentIndex(0);
        m_coluna = QStringLiteral("NOME_FOR");
        m_aplicandoCampo = false;
        return;
    }
    m_coluna = t == TipoPesquisa::Nenhum ? QString() : colunaDoCampo(t, item);
    if (t == TipoPesquisa::Nenhum && item == 0)
        m_coluna = QStringLiteral("NOME_FOR");
}

void TForm_pesquisa::buscar(bool aqui)
{
    m_espera->stop();
    const ComandoPesquisa c = montarPesquisa(tipo(), ComboBox2->currentIndex(), RB_QUALQUERPARTE->isChecked(), Edit1->text());
    if (c.vazio()) {
        m_resultado.close();
        LBL_TOTAL->setText(QStringLiteral("0"));
        return;
    }
    ++m_buscas;
    if (c.porNomeDobrado() && !aqui) {
        buscarNomes(c, m_geracao);
        return;
    }
    ++m_geracao; // a name search still running is older than this one
    m_resultado.close();
    abrirComando(c, false);
}

// The keys of an any-part name search, or the count of a search whose rows are read as the
// grid scrolls, found on a thread with a connection of its own.
void TForm_pesquisa::buscarNomes(const ComandoPesquisa &c, quint64 geracao, bool soContar)
{
    if (m_trabalho) { // one at a time: the newest job runs when this one ends
        m_pendente = Pendente{c, geracao, soContar};
        return;
    }
    const qv::db::ConnectionParams params = m_conexao.params();
    m_trabalho = QThread::create([this, params, c, geracao, soContar] {
        std::vector<qint64> chaves;
        int contagem = 0;
        QString erro;
        try {
            if (!m_conexaoBusca || !m_conexaoBusca->isOpen() || m_conexaoBusca->params().database != params.database)
                m_conexaoBusca = std::make_unique<qv::db::Connection>(params);
            qv::db::Connection &propria = *m_conexaoBusca;
            if (soContar)
                contagem = contar(propria, c);
            else
                chaves = chavesDoNome(propria, c);
        } catch (const qv::db::DbError &e) {
            erro = e.message();
            m_conexaoBusca.reset(); // the next search attaches again
        } catch (const std::exception &e) {
            erro = QString::fromUtf8(e.what());
        }
        // the window waits for this thread before it goes, so it is still there
        QMetaObject::invokeMethod(
            this,
            [this, geracao, c, chaves = std::move(chaves), erro, contagem, soContar] {
                chavesAchadas(geracao, c, chaves, erro, soContar ? contagem : -1);
            },
            Qt::QueuedConnection);
    });
    connect(m_trabalho, &QThread::finished, m_trabalho, &QObject::deleteLater);
    m_trabalho->start();
}

void TForm_pesquisa::chavesAchadas(quint64 geracao, const ComandoPesquisa &c, const std::vector<qint64> &chaves,
                                   const QString &erro, int contagem)
{
    if (m_trabalho) {
        m_trabalho->wait(); // it has posted its result: only its ending is left
        m_trabalho = nullptr;
    }
    std::optional<Pendente> pendente = std::move(m_pendente);
    m_pendente.reset();
    auto seguinte = [&] {
        if (pendente && pendente->geracao == m_geracao)
            buscarNomes(pendente->comando, pendente->geracao, pendente->soContar);
        else if (pendente && !m_espera->isActive())
            buscar(); // what waited is old too: search what the text says now
    };
    if (geracao != m_geracao) { // the text changed meanwhile, or a newer result stands
        seguinte();
        return;
    }
    if (!erro.isEmpty()) {
        m_resultado.close();
        LBL_TOTAL->setText(QStringLiteral("0"));
        Messages::error(erro, this);
        seguinte();
        return;
    }
    if (contagem >= 0)
        LBL_TOTAL->setText(QString::number(contagem));
    else
        abrirComando(c, false, &chaves);
    seguinte();
}

void TForm_pesquisa::abrirComando(const ComandoPesquisa &c, bool todos, const std::vector<qint64> *chaves)
{
    ++m_geracao; // what is still running for an earlier result is old now
    // "Mostrar Todos" of customers keeps the customer columns already standing (and their
    // widths); it sets them only when they are not there yet.
    const QList<qv::db::ModelColumn> atuais = m_modelo->columns();
    const bool manter = todos && tipo() == TipoPesquisa::Clientes && !atuais.isEmpty()
                        && atuais.first().title == QStringLiteral("CÓDIGO")
                        && atuais.first().field == campoCodigo(TipoPesquisa::Clientes);
    QList<int> larguras;
    if (manter)
        for (int i = 0; i < atuais.size(); ++i)
            larguras << DBGrid1->columnWidth(i);
    DBGrid1->setUpdatesEnabled(false);
    int total = 0;
    try {
        if (chaves)
            total = abrirChaves(m_resultado, m_conexao, c, *chaves);
        else if (c.porNomeDobrado())
            total = executar(m_resultado, m_conexao, c); // the keys found here and now
        else
            total = abrirPrimeiras(m_resultado, m_conexao, c);
    } catch (const qv::db::DbError &e) {
        DBGrid1->setUpdatesEnabled(true);
        m_resultado.close();
        LBL_TOTAL->setText(QStringLiteral("0"));
        Messages::error(e.message(), this);
        return;
    }
    if (manter) {
        m_modelo->setColumns(atuais);
        for (int i = 0; i < larguras.size(); ++i)
            DBGrid1->setColumnWidth(i, larguras[i]);
    } else {
        ajustarColunas(todos);
    }
    DBGrid1->setUpdatesEnabled(true);
    if (total >= 0) {
        LBL_TOTAL->setText(QString::number(total)); // every match, also those not read yet
    } else {
        // the first rows are shown; the count of them all comes from a thread
        LBL_TOTAL->setText(QString::number(m_resultado.recordCount()) + QStringLiteral("..."));
        buscarNomes(c, m_geracao, true);
    }
}

void TForm_pesquisa::ajustarColunas(bool todos)
{
    QList<qv::db::ModelColumn> cols;
    const QList<ColunaResultado> def = colunasResultado(tipo(), todos);
    for (const ColunaResultado &c : def) {
        qv::db::ModelColumn m;
        m.field = c.campo;
        m.title = c.titulo;
        m.editable = false;
        cols << m;
    }
    m_modelo->setColumns(cols);
    // each column at least as wide as its title ("CÓDIGO" whole), else the width it has
    const QFontMetrics fm(DBGrid1->horizontalHeader()->font());
    for (int i = 0; i < def.size(); ++i)
        DBGrid1->setColumnWidth(i, std::max(def[i].largura, fm.horizontalAdvance(def[i].titulo) + 14));
}

void TForm_pesquisa::mostrarTodos()
{
    const ComandoPesquisa c = montarTodos(tipo());
    if (c.vazio())
        return;
    CursorEspera espera;
    abrirComando(c, true);
}

// Ctrl+End / Ctrl+Home: the list's last or first row, read from that end when the rows
// between are not read yet (the grid reads them as it scrolls to them).
void TForm_pesquisa::irPara(bool fim)
{
    if (!m_resultado.isOpen() || m_resultado.isEmpty())
        return;
    try {
        CursorEspera espera;
        if (fim)
            m_resultado.last();
        else
            m_resultado.first();
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
        return;
    }
    const int linha = fim ? m_proxy->rowCount() - 1 : 0;
    if (linha < 0)
        return;
    const QModelIndex i = m_proxy->index(linha, std::max(0, DBGrid1->currentIndex().column()));
    DBGrid1->setCurrentIndex(i);
    DBGrid1->scrollTo(i);
}

void TForm_pesquisa::escolher()
{
    // the grid's current row (the view may be sorted) becomes the dataset's current record
    const QModelIndex atual = DBGrid1->currentIndex();
    if (atual.isValid()) {
        const QModelIndex origem = m_proxy->mapToSource(atual);
        if (origem.isValid())
            m_modelo->setCurrentRow(origem.row());
    }
    const std::optional<Escolha> e = escolhaAtual(m_resultado, modo(), destino());
    if (!e)
        return; // nothing chosen: an empty or closed result
    const Receptor r = m_receptor;
    entregar(*e, r);
    accept();
}

void TForm_pesquisa::novo()
{
    const QString m = modo();
    close();
    if (m == QLatin1String("PEDIDOS") || m == QLatin1String("PRODUTOS_FOR") || m == QLatin1String("COMPRAS_FOR")) {
        if (m_ctx.cadastroFornecedor)
            m_ctx.cadastroFornecedor();
    } else if (m == QLatin1String("CLIENTES")) {
        if (m_ctx.cadastroCliente)
            m_ctx.cadastroCliente();
    }
}

void TForm_pesquisa::exportar()
{
    if (!m_ctx.exportarExcel)
        return;
    // the rows as the grid shows them: a sort by a column title orders the export too
    if (m_resultado.isOpen())
        m_resultado.fetchAll(); // a name search reads its rows as the grid scrolls: export them all
    QList<int> ordem;
    ordem.reserve(m_proxy->rowCount());
    for (int r = 0; r < m_proxy->rowCount(); ++r)
        ordem << m_proxy->mapToSource(m_proxy->index(r, 0)).row();
    m_ctx.exportarExcel(*m_modelo, QStringLiteral("Pesquisa - Quorvel"), ordem);
}

void TForm_pesquisa::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F2 || e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return; // Enter never closes the dialog by itself
    QDialog::keyPressEvent(e);
}

bool TForm_pesquisa::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == Edit1 && k->key() == Qt::Key_Down) {
            if (m_espera->isActive()) // typed and went straight to the list: search what is typed now
                buscar(true);
            DBGrid1->setFocus();
            if (!DBGrid1->currentIndex().isValid() && m_proxy->rowCount() > 0)
                DBGrid1->setCurrentIndex(m_proxy->index(0, 0));
            return true;
        }
        if (o == Edit1 && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            buscar(); // at once, without waiting for the pause
            return true;
        }
        if (o == DBGrid1 && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            escolher();
            return true;
        }
        if (o == DBGrid1 && (k->modifiers() & Qt::ControlModifier)
            && (k->key() == Qt::Key_End || k->key() == Qt::Key_Home)) {
            irPara(k->key() == Qt::Key_End);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace qv::search
