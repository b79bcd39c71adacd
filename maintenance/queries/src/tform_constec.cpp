#include "qv/maintenance/queries/tform_constec.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/aplicacaoprotegida.h"
#include "qv/db/navegador.h"
#include "qv/db/tablemodel.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/messages.h"
#include "qv/printing/printing.h"
#include "qv/printing/tform_impressao.h"
#include "qv/rotulo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QElapsedTimer>

namespace qv::maintenance::queries {

namespace {

const QString kZero = QStringLiteral("0.00");

// The hourglass while a handler works; taken off however it ends.
struct Ampulheta
{
    Ampulheta() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Ampulheta() { QApplication::restoreOverrideCursor(); }
};

void falhaBanco(const qv::db::DbError &e, QWidget *pai)
{
    Messages::errorWithDetails(qv::db::kMsgFalhaComunicacao, e.message(), pai);
}

std::optional<int> inteiro(const QLineEdit *e)
{
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

using qv::ui::rotulo;

} // namespace

TForm_constec::TForm_constec(qv::db::Connection &conexao, ServicosConstec servicos, QWidget *parent)
    : qv::ui::DialogoGuardado(parent), m_conexao(conexao), m_servicos(std::move(servicos)), m_logica(conexao, m_servicos.gravarMonit)
{
    setObjectName(QStringLiteral("TForm_constec"));
    setWindowTitle(QStringLiteral("QUORVEL - Sistema Comercial"));
    auto *lay = new QVBoxLayout(this);
    QLabel *cab = rotulo(QStringLiteral("Geração de Consultas Parametrizada - Técnica"), this, true);
    QFont fc = cab->font();
    fc.setPointSize(fc.pointSize() + 3);
    cab->setFont(fc);
    lay->addWidget(cab);
    auto *avisos = new QHBoxLayout;
    auto *avisosTexto = new QVBoxLayout;
    for (const char *a : {"Área destinada apenas para uso de Profissionais de Informática com conhecimento em SQL ( "
                          "Structured Query Language )",
                          "Para usar comandos Insert/Delete/Update ( pressione F12 ) de construir.",
                          "Infome abaixo Comandos SQLs compatíveis com o Firebird e click em Gerar."})
        avisosTexto->addWidget(rotulo(QString::fromUtf8(a), this));
    avisos->addLayout(avisosTexto, 1);
    auto *info = new QVBoxLayout;
    for (const char *a : {"Banco de Dados: Firebird 2.5", "Paleta: Dbexpress/Data Access", "SQLDialect: 3",
                          "LibraryName:dbexpUIBfire15.dll"})
        info->addWidget(rotulo(QString::fromUtf8(a), this));
    avisos->addLayout(info);
    lay->addLayout(avisos);

    auto *meio = new QHBoxLayout;
    auto *esquerda = new QVBoxLayout;
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(tabelasConsulta());
    ComboBox1->setCurrentIndex(-1);
    esquerda->addWidget(ComboBox1);
    QLabel *cabCampos = rotulo(QStringLiteral(" CAMPO                             |           TIPO"), this);
    esquerda->addWidget(cabCampos);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    ListBox1->setFont(mono);
    esquerda->addWidget(ListBox1, 1);
    auto *wEsq = new QWidget(this);
    wEsq->setLayout(esquerda);
    wEsq->setFixedWidth(300);
    meio->addWidget(wEsq);

    auto *centro = new QVBoxLayout;
    M_SQL = new QPlainTextEdit(this);
    M_SQL->setObjectName(QStringLiteral("M_SQL"));
    M_SQL->setFont(mono);
    centro->addWidget(M_SQL, 1);
    auto *linhaGerar = new QHBoxLayout;
    BTN_GERAR = new QPushButton(QStringLiteral("Executar"), this);
    BTN_GERAR->setObjectName(QStringLiteral("BTN_GERAR"));
    linhaGerar->addWidget(BTN_GERAR);
    linhaGerar->addWidget(rotulo(QStringLiteral("Registros:"), this));
    LBL_TOTALREG = rotulo(QStringLiteral("0"), this, true);
    LBL_TOTALREG->setObjectName(QStringLiteral("LBL_TOTALREG"));
    linhaGerar->addWidget(LBL_TOTALREG);
    linhaGerar->addStretch();
    centro->addLayout(linhaGerar);
    auto *totais = new QGridLayout;
    for (int n = 0; n < 3; ++n) {
        CMB_TOTAL[size_t(n)] = new QComboBox(this);
        CMB_TOTAL[size_t(n)]->setObjectName(QStringLiteral("CMB_TOTAL%1").arg(n + 1));
        CMB_TOTAL[size_t(n)]->setMinimumWidth(150);
        LBL_TOTAL[size_t(n)] = rotulo(kZero, this, true);
        LBL_TOTAL[size_t(n)]->setObjectName(QStringLiteral("LBL_TOTAL%1").arg(n + 1));
        LBL_TOTAL[size_t(n)]->setMinimumWidth(110);
        totais->addWidget(CMB_TOTAL[size_t(n)], 0, n * 2, 1, 2);
        totais->addWidget(rotulo(QStringLiteral("VALOR..:"), this), 1, n * 2);
        totais->addWidget(LBL_TOTAL[size_t(n)], 1, n * 2 + 1);
    }
    centro->addLayout(totais);
    meio->addLayout(centro, 1);

    auto *direita = new QVBoxLayout;
    direita->addWidget(rotulo(QStringLiteral("SQL Gravadas:"), this));
    CMB_CONSULTAGRAVADA = new QComboBox(this);
    CMB_CONSULTAGRAVADA->setObjectName(QStringLiteral("CMB_CONSULTAGRAVADA"));
    CMB_CONSULTAGRAVADA->setMinimumWidth(220);
    direita->addWidget(CMB_CONSULTAGRAVADA);
    BTN_CRIAR = new QPushButton(QStringLiteral("Criar Consulta"), this);
    BTN_CRIAR->setObjectName(QStringLiteral("BTN_CRIAR"));
    BTN_SALVAR = new QPushButton(QStringLiteral("Salvar"), this);
    BTN_SALVAR->setObjectName(QStringLiteral("BTN_SALVAR"));
    BTN_SALVAR->setEnabled(false);
    BTN_EXCLUIR = new QPushButton(QStringLiteral("Excluir"), this);
    BTN_EXCLUIR->setObjectName(QStringLiteral("BTN_EXCLUIR"));
    BTN_EXCLUIR->setEnabled(false);
    BTN_RELATORIO = new QPushButton(QStringLiteral("RELATÓRIOS"), this);
    BTN_RELATORIO->setObjectName(QStringLiteral("BTN_RELATORIO"));
    for (QPushButton *b : {BTN_CRIAR, BTN_SALVAR, BTN_EXCLUIR, BTN_RELATORIO})
        direita->addWidget(b);
    direita->addStretch();
    meio->addLayout(direita);
    lay->addLayout(meio, 2);

    m_modelo = new qv::db::DatasetTableModel(&CDS_CONSTEC, this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_modelo);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->installEventFilter(this);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("Exportar para o Excel"), this, [this] { exportar(); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    lay->addWidget(DBGrid1, 3);
    DBNavigator1 = new qv::db::NavegadorDataset(&CDS_CONSTEC, this, QStringLiteral("DBNavigator1"));
    lay->addWidget(DBNavigator1);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        if (i.isValid() && CDS_CONSTEC.isOpen())
            CDS_CONSTEC.setRecNo(i.row() + 1);
    });
    connect(&CDS_CONSTEC, &qv::db::ClientDataset::currentChanged, this, [this] {
        if (CDS_CONSTEC.isOpen() && CDS_CONSTEC.recNo() > 0)
            DBGrid1->selectRow(CDS_CONSTEC.recNo() - 1);
    });

    CDS_CONSTEC.setPacketRecords(kPacote);
    panel_relat = static_cast<QFrame *>(montarPainel());
    resize(1240, 700);

    corEditor("silver");
    M_SQL->setReadOnly(true);
    connect(ComboBox1, &QComboBox::textActivated, this, [this](const QString &t) { escolherTabela(t); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *i) { escolherCampo(ListBox1->row(i)); });
    connect(BTN_GERAR, &QPushButton::clicked, this, [this] { executar(); });
    for (int n = 0; n < 3; ++n)
        connect(CMB_TOTAL[size_t(n)], &QComboBox::currentIndexChanged, this, [this, n] {
            if (!m_carregando)
                totalizar(n);
        });
    connect(BTN_CRIAR, &QPushButton::clicked, this, [this] { criarOuCancelar(); });
    connect(CMB_CONSULTAGRAVADA, &QComboBox::textActivated, this, [this](const QString &t) { escolherGravada(t); });
    connect(BTN_SALVAR, &QPushButton::clicked, this, [this] { salvar(); });
    connect(BTN_EXCLUIR, &QPushButton::clicked, this, [this] { excluir(); });
    connect(BTN_RELATORIO, &QPushButton::clicked, this, [this] { abrirRelatorio(); });
    connect(M_SQL, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_carregando && m_aberta)
            entrarEdicao();
    });

    pedirTitulo = [](QWidget *pai) -> std::optional<QString> {
        bool ok = false;
        const QString t = QInputDialog::getText(pai, Messages::kTitle, kPedeTitulo, QLineEdit::Normal, QString(), &ok);
        return ok ? std::optional<QString>(t) : std::nullopt;
    };
    listarGravadas();
}

TForm_constec::~TForm_constec() = default;

QWidget *TForm_constec::montarPainel()
{
    auto *p = new QFrame(this);
    p->setObjectName(QStringLiteral("panel_relat"));
    p->setFrameShape(QFrame::Box);
    p->setAutoFillBackground(true);
    auto *lay = new QVBoxLayout(p);
    lay->addWidget(rotulo(QStringLiteral("Geração de Relatório Personalizado"), p, true));
    auto *tit = new QHBoxLayout;
    tit->addWidget(rotulo(QStringLiteral("TITULO DO RELATÓRIO:"), p));
    D_TITULOGERAL = new QLineEdit(p);
    D_TITULOGERAL->setObjectName(QStringLiteral("D_TITULOGERAL"));
    D_TITULOGERAL->setMaxLength(50);
    tit->addWidget(D_TITULOGERAL, 1);
    lay->addLayout(tit);
    auto *g = new QGridLayout;
    const char *cabecalhos[] = {"", "CAMPO", "TÍTULO", "POSIÇÃO", "LARGURA", "ALINHAMENTO"};
    for (int c = 0; c < 6; ++c)
        g->addWidget(rotulo(QString::fromUtf8(cabecalhos[c]), p, true), 0, c);
    auto *validador = new QIntValidator(0, 2000, p);
    for (int n = 0; n < 12; ++n) {
        const auto i = size_t(n);
        g->addWidget(rotulo(QString::number(n + 1), p), n + 1, 0);
        DBC_CAMPO[i] = new QComboBox(p);
        DBC_CAMPO[i]->setObjectName(QStringLiteral("DBC_CAMPO%1").arg(n + 1));
        DBC_CAMPO[i]->setMinimumWidth(140);
        D_TIT[i] = new QLineEdit(p);
        D_TIT[i]->setObjectName(QStringLiteral("D_TIT%1").arg(n + 1));
        D_TIT[i]->setMaxLength(20);
        D_POS_CAMPO[i] = new QLineEdit(p);
        D_POS_CAMPO[i]->setObjectName(QStringLiteral("D_POS_CAMPO%1").arg(n + 1));
        D_TAM_CAMPO[i] = new QLineEdit(p);
        D_TAM_CAMPO[i]->setObjectName(QStringLiteral("D_TAM_CAMPO%1").arg(n + 1));
        for (QLineEdit *e : {D_POS_CAMPO[i], D_TAM_CAMPO[i]}) {
            e->setValidator(validador);
            e->setMaximumWidth(70);
        }
        D_ALINHA[i] = new QComboBox(p);
        D_ALINHA[i]->setObjectName(QStringLiteral("D_ALINHA%1").arg(n + 1));
        D_ALINHA[i]->addItems({QString(), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")});
        g->addWidget(DBC_CAMPO[i], n + 1, 1);
        g->addWidget(D_TIT[i], n + 1, 2);
        g->addWidget(D_POS_CAMPO[i], n + 1, 3);
        g->addWidget(D_TAM_CAMPO[i], n + 1, 4);
        g->addWidget(D_ALINHA[i], n + 1, 5);
        for (QLineEdit *e : {D_TIT[i], D_POS_CAMPO[i], D_TAM_CAMPO[i]}) {
            connect(e, &QLineEdit::textEdited, this, [this] { entrarEdicao(); });
            e->installEventFilter(this);
        }
        for (QComboBox *c : {DBC_CAMPO[i], D_ALINHA[i]})
            connect(c, &QComboBox::activated, this, [this] { entrarEdicao(); });
    }
    lay->addLayout(g);
    lay->addWidget(rotulo(QStringLiteral("TÍTULO PARA OS TOTALIZADORES:"), p));
    auto *tt = new QHBoxLayout;
    for (int n = 0; n < 3; ++n) {
        TIT_TOTAL[size_t(n)] = new QLineEdit(p);
        TIT_TOTAL[size_t(n)]->setObjectName(QStringLiteral("TIT_TOTAL%1").arg(n + 1));
        TIT_TOTAL[size_t(n)]->setMaxLength(25);
        TIT_TOTAL[size_t(n)]->installEventFilter(this);
        connect(TIT_TOTAL[size_t(n)], &QLineEdit::textEdited, this, [this] { entrarEdicao(); });
        tt->addWidget(TIT_TOTAL[size_t(n)]);
    }
    connect(D_TITULOGERAL, &QLineEdit::textEdited, this, [this] { entrarEdicao(); });
    lay->addLayout(tt);
    auto *detalhes = rotulo(QStringLiteral(
        "Detalhes: Um relatório poderá ser composto por até 12 campos. Posição significa onde cada campo inicia. A "
        "posição do próximo campo sempre será maior que o campo anterior (mais distante) acrescido a sua largura. Faça "
        "testes usando apenas 2 campos inicialmente até achar a melhor!"), p);
    detalhes->setWordWrap(true);
    lay->addWidget(detalhes);
    auto *botoes = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Testar"), p);
    Button1->setObjectName(QStringLiteral("Button1"));
    BTN_IMPRMIR = new QPushButton(QStringLiteral("IMPRIMIR"), p);
    BTN_IMPRMIR->setObjectName(QStringLiteral("BTN_IMPRMIR"));
    BTN_SALVAR_REL = new QPushButton(QStringLiteral("Salvar"), p);
    BTN_SALVAR_REL->setObjectName(QStringLiteral("BTN_SALVAR_REL"));
    BTN_SALVAR_REL->setEnabled(false);
    BTN_FECHAR_REL = new QPushButton(QStringLiteral("Fechar"), p);
    BTN_FECHAR_REL->setObjectName(QStringLiteral("BTN_FECHAR_REL"));
    BTN_FECHAR_REL->setToolTip(QStringLiteral("Fechar"));
    for (QPushButton *b : {Button1, BTN_IMPRMIR, BTN_SALVAR_REL, BTN_FECHAR_REL})
        botoes->addWidget(b);
    lay->addLayout(botoes);
    connect(Button1, &QPushButton::clicked, this, [this] { testar(); });
    connect(BTN_IMPRMIR, &QPushButton::clicked, this, [this] { imprimir(); });
    connect(BTN_SALVAR_REL, &QPushButton::clicked, this, [this] { salvarRelatorio(); });
    connect(BTN_FECHAR_REL, &QPushButton::clicked, p, &QWidget::hide);
    p->adjustSize();
    p->hide();
    return p;
}

void TForm_constec::corEditor(const char *cor)
{
    M_SQL->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; }").arg(QLatin1String(cor)));
}

void TForm_constec::estadoBotoes(bool edicao)
{
    BTN_CRIAR->setText(edicao ? QStringLiteral("Cancelar") : QStringLiteral("Criar Consulta"));
    BTN_SALVAR->setEnabled(edicao);
    BTN_EXCLUIR->setEnabled(!edicao);
}

void TForm_constec::entrarEdicao()
{
    if (m_carregando || !m_aberta)
        return;
    m_editando = true;
    estadoBotoes(true);
    corEditor(m_liberado ? "yellow" : "white");
    BTN_SALVAR_REL->setEnabled(true);
}

void TForm_constec::limparTotais()
{
    m_carregando = true;
    for (int n = 0; n < 3; ++n) {
        LBL_TOTAL[size_t(n)]->setText(kZero);
        CMB_TOTAL[size_t(n)]->clear();
    }
    m_carregando = false;
}

void TForm_constec::listarGravadas()
{
    CMB_CONSULTAGRAVADA->clear();
    try {
        CMB_CONSULTAGRAVADA->addItems(titulosGravados(m_conexao));
    } catch (const qv::db::DbError &e) {
        falhaBanco(e, this);
    }
    CMB_CONSULTAGRAVADA->setCurrentIndex(-1);
}

void TForm_constec::escolherTabela(const QString &tabela)
{
    ListBox1->clear();
    try {
        for (const qv::db::ColumnInfo &c : camposDaTabela(m_conexao, tabela)) {
            auto *item = new QListWidgetItem(linhaCampo(c), ListBox1);
            item->setData(Qt::UserRole, c.name);
        }
    } catch (const qv::db::DbError &e) {
        falhaBanco(e, this);
    }
}

void TForm_constec::escolherCampo(int linha)
{
    if (linha < 0 || linha >= ListBox1->count())
        return;
    if (!m_aberta) {
        Messages::info(kCliqueCriar, this);
        return;
    }
    const QString nome = ListBox1->item(linha)->data(Qt::UserRole).toString();
    M_SQL->setPlainText(sqlComCampo(M_SQL->toPlainText(), nome));
    entrarEdicao();
}

void TForm_constec::preencherCampos()
{
    const QStringList campos = CDS_CONSTEC.fieldNames();
    m_carregando = true;
    for (QLabel *l : LBL_TOTAL)
        l->setText(kZero); // a total belongs to the result it was taken from
    for (QComboBox *c : CMB_TOTAL) {
        c->clear();
        c->addItem(QString());
        c->addItems(campos);
        c->setCurrentIndex(-1);
    }
    for (int n = 0; n < 12; ++n) {
        QComboBox *c = DBC_CAMPO[size_t(n)];
        c->clear();
        c->addItem(QString());
        c->addItems(campos);
        c->setCurrentIndex(campos.indexOf(m_consulta.colunas[size_t(n)].campo) + 1);
    }
    m_carregando = false;
    // saved totals come back on the exact name of a result field
    for (int n = 0; n < 3; ++n) {
        const int i = campos.indexOf(m_consulta.campoTotal[size_t(n)]);
        if (!m_consulta.campoTotal[size_t(n)].isEmpty() && i >= 0) {
            m_carregando = true;
            CMB_TOTAL[size_t(n)]->setCurrentIndex(i + 1);
            m_carregando = false;
            totalizar(n);
        }
    }
}

void TForm_constec::executar()
{
    const QString sql = M_SQL->toPlainText();
    if (sql.trimmed().isEmpty()) {
        Messages::info(kSemComando, this);
        return;
    }
    ResultadoExecucao r;
    {
        Ampulheta a;
        if (m_aberta)
            m_consulta.sql = sql;
        r = m_logica.executar(sql, m_liberado, [this] {
            QApplication::restoreOverrideCursor();
            const bool sim = Messages::ask(kConfirmaExecucao, this);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            return sim;
        }, CDS_CONSTEC);
    }
    switch (r.desfecho) {
    case Desfecho::Aberto:
        LBL_TOTALREG->setText(QString::number(CDS_CONSTEC.recordCount()));
        DBGrid1->resizeColumnsToContents();
        preencherCampos();
        if (!CDS_CONSTEC.allFetched() && !m_lendo) {
            m_lendo = true;
            QTimer::singleShot(0, this, [this] { lerPacotes(); });
        }
        break;
    case Desfecho::Executado:
        LBL_TOTALREG->setText(QStringLiteral("0"));
        for (const QString &m : r.contagens)
            Messages::info(m, this);
        break;
    case Desfecho::Falhou:
        Messages::error(r.mensagem, this);
        break;
    case Desfecho::Cancelado:
        break;
    default:
        Messages::info(r.mensagem, this);
        break;
    }
}

void TForm_constec::lerPacotes()
{
    m_lendo = false;
    if (!CDS_CONSTEC.isOpen() || CDS_CONSTEC.allFetched())
        return;
    QElapsedTimer relogio;
    relogio.start();
    while (!CDS_CONSTEC.allFetched() && relogio.elapsed() < 30)
        CDS_CONSTEC.fetchMore();
    LBL_TOTALREG->setText(QString::number(CDS_CONSTEC.recordCount()));
    if (!CDS_CONSTEC.allFetched()) {
        m_lendo = true;
        QTimer::singleShot(0, this, [this] { lerPacotes(); });
    }
}

void TForm_constec::lerTudo()
{
    if (!CDS_CONSTEC.isOpen() || CDS_CONSTEC.allFetched())
        return;
    Ampulheta a;
    CDS_CONSTEC.fetchAll();
    LBL_TOTALREG->setText(QString::number(CDS_CONSTEC.recordCount()));
}

void TForm_constec::totalizar(int n)
{
    const QString campo = CMB_TOTAL[size_t(n)]->currentText();
    if (campo.isEmpty() || !CDS_CONSTEC.isOpen())
        return;
    lerTudo();
    DBGrid1->setUpdatesEnabled(false);
    const std::optional<qv::Decimal> soma = queries::totalizar(CDS_CONSTEC, campo);
    DBGrid1->setUpdatesEnabled(true);
    if (!soma) {
        Messages::info(kCampoIncompativel, this);
        return;
    }
    LBL_TOTAL[size_t(n)]->setText(formatoTotal(*soma));
}

void TForm_constec::mostrarConsulta()
{
    m_carregando = true;
    M_SQL->setPlainText(m_consulta.sql);
    D_TITULOGERAL->setText(m_consulta.tituloGeral);
    for (int n = 0; n < 12; ++n) {
        const ColunaRelatorio &c = m_consulta.colunas[size_t(n)];
        DBC_CAMPO[size_t(n)]->setCurrentIndex(DBC_CAMPO[size_t(n)]->findText(c.campo, Qt::MatchExactly));
        if (c.campo.isEmpty())
            DBC_CAMPO[size_t(n)]->setCurrentIndex(-1);
        D_TIT[size_t(n)]->setText(c.titulo);
        D_POS_CAMPO[size_t(n)]->setText(c.posicao ? QString::number(*c.posicao) : QString());
        D_TAM_CAMPO[size_t(n)]->setText(c.largura ? QString::number(*c.largura) : QString());
        D_ALINHA[size_t(n)]->setCurrentIndex(std::max(0, D_ALINHA[size_t(n)]->findText(c.alinhamento)));
    }
    for (int n = 0; n < 3; ++n)
        TIT_TOTAL[size_t(n)]->setText(m_consulta.tituloTotal[size_t(n)]);
    m_carregando = false;
}

void TForm_constec::lerPainel()
{
    m_consulta.sql = M_SQL->toPlainText();
    m_consulta.tituloGeral = D_TITULOGERAL->text();
    for (int n = 0; n < 12; ++n) {
        ColunaRelatorio &c = m_consulta.colunas[size_t(n)];
        c.campo = DBC_CAMPO[size_t(n)]->currentIndex() > 0 ? DBC_CAMPO[size_t(n)]->currentText() : QString();
        c.titulo = D_TIT[size_t(n)]->text();
        c.posicao = inteiro(D_POS_CAMPO[size_t(n)]);
        c.largura = inteiro(D_TAM_CAMPO[size_t(n)]);
        c.alinhamento = D_ALINHA[size_t(n)]->currentText();
    }
    for (int n = 0; n < 3; ++n)
        m_consulta.tituloTotal[size_t(n)] = TIT_TOTAL[size_t(n)]->text();
}

void TForm_constec::criarOuCancelar()
{
    if (BTN_CRIAR->text() == QLatin1String("Criar Consulta")) {
        m_aberta = true;
        m_consulta = ConsultaGravada{};
        m_tituloAtual.clear();
        CMB_CONSULTAGRAVADA->setCurrentIndex(-1);
        CMB_CONSULTAGRAVADA->setEnabled(false);
        CDS_CONSTEC.close();
        LBL_TOTALREG->setText(QStringLiteral("0"));
        limparTotais();
        mostrarConsulta();
        m_editando = true;
        estadoBotoes(true);
        M_SQL->setReadOnly(false);
        corEditor(m_liberado ? "yellow" : "white");
        M_SQL->setFocus();
        return;
    }
    estadoBotoes(false);
    m_tituloAtual.clear();
    CMB_CONSULTAGRAVADA->setCurrentIndex(-1);
    CMB_CONSULTAGRAVADA->setEnabled(true);
    m_consulta = ConsultaGravada{};
    m_aberta = false;
    m_editando = false;
    mostrarConsulta();
    M_SQL->setReadOnly(true);
    corEditor("silver");
    limparTotais();
    CDS_CONSTEC.close();
    LBL_TOTALREG->setText(QStringLiteral("0"));
    BTN_SALVAR_REL->setEnabled(false);
    BTN_EXCLUIR->setEnabled(false);
}

void TForm_constec::escolherGravada(const QString &titulo)
{
    if (BTN_SALVAR->isEnabled()) {
        Messages::info(kEmEdicao, this);
        CMB_CONSULTAGRAVADA->setCurrentIndex(CMB_CONSULTAGRAVADA->findText(m_tituloAtual)); // the one in edit
        return;
    }
    CDS_CONSTEC.close();
    std::optional<ConsultaGravada> g;
    try {
        g = carregarConsulta(m_conexao, titulo);
    } catch (const qv::db::DbError &e) {
        falhaBanco(e, this);
        return;
    }
    if (!g)
        return;
    m_consulta = *g;
    m_tituloAtual = titulo;
    m_aberta = true;
    m_editando = false;
    limparTotais();
    mostrarConsulta();
    M_SQL->setReadOnly(false);
    corEditor(m_liberado ? "yellow" : "white");
    estadoBotoes(false);
    BTN_SALVAR_REL->setEnabled(false);
    // a plain query runs at once; anything else is only loaded
    bool consulta = false;
    try {
        const Classificacao k = m_logica.classificar(m_consulta.sql);
        consulta = k.consulta && !k.protegido && !k.comParametros;
    } catch (const qv::db::DbError &) {
        consulta = false; // "Executar" shows what the database says
    }
    if (consulta)
        executar();
}

void TForm_constec::salvar()
{
    if (!m_aberta || !m_editando)
        return;
    if (M_SQL->toPlainText().trimmed().isEmpty()) {
        Messages::info(kSemSql, this);
        return;
    }
    QString titulo = m_tituloAtual;
    if (titulo.isEmpty()) {
        titulo = pedirTitulo ? pedirTitulo(this).value_or(QString()) : QString();
        if (titulo.trimmed().isEmpty()) {
            Messages::info(kSemTitulo, this);
            return;
        }
    }
    lerPainel();
    ConsultaGravada g = m_consulta;
    g.titulo = titulo;
    for (int n = 0; n < 3; ++n)
        g.campoTotal[size_t(n)] = CMB_TOTAL[size_t(n)]->currentText();
    g.limparColunasSemCampo(CDS_CONSTEC.isOpen() ? CDS_CONSTEC.fieldNames() : QStringList());
    try {
        salvarConsulta(m_conexao, g);
    } catch (const qv::db::DbError &e) {
        falhaBanco(e, this);
        return; // what was typed stays for another try
    }
    m_consulta = g;
    m_tituloAtual = titulo;
    m_editando = false;
    mostrarConsulta();
    Messages::info(kGravado, this);
    estadoBotoes(false);
    BTN_SALVAR_REL->setEnabled(false);
}

void TForm_constec::excluir()
{
    if (!m_aberta || !m_consulta.id)
        return; // nothing saved is loaded
    if (!Messages::ask(kConfirmaExclusao, this))
        return;
    try {
        excluirConsulta(m_conexao, *m_consulta.id);
    } catch (const qv::db::DbError &e) {
        falhaBanco(e, this);
        return;
    }
    m_consulta = ConsultaGravada{};
    m_tituloAtual.clear();
    m_aberta = false;
    m_editando = false;
    mostrarConsulta();
    M_SQL->setReadOnly(true);
    corEditor("silver");
    limparTotais();
    listarGravadas();
    BTN_EXCLUIR->setEnabled(false);
}

void TForm_constec::abrirRelatorio()
{
    if (!CDS_CONSTEC.isOpen()) {
        Messages::info(kSemConsulta, this);
        return;
    }
    if (CDS_CONSTEC.isEmpty()) {
        Messages::info(kConsultaVazia, this);
        return;
    }
    panel_relat->move(619, 32);
    panel_relat->resize(panel_relat->sizeHint().boundedTo(QSize(width() - 619, height() - 32)));
    if (D_TITULOGERAL->text().trimmed().isEmpty()) {
        lerPainel();
        m_consulta.aplicarPosicoesPadrao();
        mostrarConsulta();
        entrarEdicao();
    }
    panel_relat->show();
    panel_relat->raise();
}

void TForm_constec::salvarRelatorio()
{
    panel_relat->hide();
    salvar();
    BTN_SALVAR_REL->setEnabled(false);
}

std::unique_ptr<qv::report::Report> TForm_constec::montarRelatorio()
{
    lerTudo();
    lerPainel();
    DadosRelatorioConsulta d;
    d.empresa = m_servicos.empresa;
    d.impressora = m_servicos.impressoraRelatorio;
    for (int n = 0; n < 3; ++n)
        d.totais[size_t(n)] = LBL_TOTAL[size_t(n)]->text();
    return TRel_consulta_tec(m_consulta, CDS_CONSTEC, d);
}

void TForm_constec::testar()
{
    std::unique_ptr<qv::report::Report> r = montarRelatorio();
    if (mostrarPrevia) {
        mostrarPrevia(*r);
        return;
    }
    qv::printing::TForm_impressao_pers previa(this);
    previa.setReport(r.get(), std::make_unique<qv::report::Layout>(*r));
    previa.prepareView();
    previa.exec();
}

void TForm_constec::imprimir()
{
    std::unique_ptr<qv::report::Report> r = montarRelatorio();
    if (m_servicos.abrirImpressao)
        m_servicos.abrirImpressao(std::move(r), kTituloImpressao);
    else
        qv::printing::AbrirImpressao(std::move(r), kTituloImpressao, m_servicos.empresa, this);
}

void TForm_constec::liberar()
{
    if (m_servicos.nivelOperador != 1) {
        Messages::info(kSomenteAdmin, this);
        return;
    }
    m_liberado = true;
    Messages::info(kLiberado, this);
    corEditor("yellow");
}

void TForm_constec::exportar()
{
    if (!CDS_CONSTEC.isOpen())
        return;
    lerTudo();
    qv::mainwindow::ExportarExcel(*m_modelo, kLegendaExportacao, this);
}

bool TForm_constec::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == DBGrid1 && k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true;
        if (o != DBGrid1 && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TForm_constec::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F1:
        qv::mainwindow::AbrirAjuda(this);
        return;
    case Qt::Key_F12:
        liberar();
        return;
    default:
        QDialog::keyPressEvent(e); // Esc: reject()
    }
}

bool TForm_constec::podeFechar()
{
    if (m_editando) {
        Messages::error(kNaoGravado, this);
        return false;
    }
    return true;
}

void registrarJanelasConsultas(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_constec"), [](qv::mainwindow::ContextoJanela &c) {
        qv::mainwindow::EstadoForm1 &e = c.estado;
        qv::datamodule::TDM &dm = c.dm;
        ServicosConstec s;
        s.nivelOperador = e.operador.NivelOperador;
        auto *form1 = qobject_cast<qv::mainwindow::TForm1 *>(c.pai);
        s.empresa = form1 && form1->LBL_EMPRESA ? form1->LBL_EMPRESA->text() : e.EmpNomeFantasia;
        s.impressoraRelatorio = e.NomeImpRelatorio;
        if (e.cfg.CfgMon == 1)
            s.gravarMonit = [&dm, &e](const QString &t) { dm.GravarMonit(t, e.operador.CodOperador); };
        QPointer<qv::mainwindow::TForm1> f1 = form1;
        s.abrirImpressao = [f1](std::unique_ptr<qv::report::Report> rel, const QString &titulo) {
            if (f1)
                f1->AbrirImpressao(std::move(rel), titulo);
        };
        if (!form1)
            s.abrirImpressao = {};
        TForm_constec w(dm.CONEX, std::move(s), c.pai);
        w.exec();
    });
}

} // namespace qv::maintenance::queries
