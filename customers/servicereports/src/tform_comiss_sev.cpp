#include "qv/customers/servicereports/tform_comiss_sev.h"

#include "comum.h"
#include "qv/db/error.h"
#include "qv/format.h"
#include "qv/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::customers::servicereports {

TForm_comiss_sev::TForm_comiss_sev(qv::db::Connection &conexao, ContextoComissao ctx, Face face, QWidget *parent)
    : QDialog(parent), m_c(conexao), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("TForm_comiss_sev"));
    setWindowTitle(QStringLiteral("QUORVEL - Comissão de Serviços"));
    if (face == Face::Comissao)
        montarComissao();
    else
        montarMarcas();
}

TForm_comiss_sev::~TForm_comiss_sev() = default;

// ---- commission ---------------------------------------------------------------------

void TForm_comiss_sev::montarComissao()
{
    auto *v = new QVBoxLayout(this);
    auto *topo = new QGridLayout;
    topo->addWidget(new QLabel(QStringLiteral("LISTA DE TÉCNICOS EXECUTORES"), this), 0, 0);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(300);
    topo->addWidget(ComboBox1, 1, 0);
    topo->addWidget(new QLabel(QStringLiteral("PERÍODO DE:"), this), 0, 1);
    topo->addWidget(new QLabel(QStringLiteral("ATÉ"), this), 0, 2);
    DateEdit1 = new QLineEdit(this);
    DateEdit2 = new QLineEdit(this);
    for (QLineEdit *e : {DateEdit1, DateEdit2}) {
        e->setInputMask(QStringLiteral("99/99/99;_"));   // two-digit years
        e->setMaximumWidth(90);
    }
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit2->setObjectName(QStringLiteral("DateEdit2"));
    topo->addWidget(DateEdit1, 1, 1);
    topo->addWidget(DateEdit2, 1, 2);
    BTN_CONSULTAR = new QPushButton(QStringLiteral("Consultar"), this);
    BTN_IMPRIMIR = new QPushButton(QStringLiteral("IMPRIMIR"), this);
    topo->addWidget(BTN_CONSULTAR, 1, 3);
    topo->addWidget(BTN_IMPRIMIR, 1, 4);
    v->addLayout(topo);

    DBGrid2 = new QTableWidget(0, 9, this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setHorizontalHeaderLabels({QStringLiteral("Nº ORDEM"), QStringLiteral("ABERTURA"), QStringLiteral("CONCLUSÃO"),
                                        QStringLiteral("SERVIÇO"), QStringLiteral("QUT"), QStringLiteral("VALOR"),
                                        QStringLiteral("Desc.% "), QStringLiteral("TOTAL"), QStringLiteral("COMISSÃO")});
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->verticalHeader()->hide();
    DBGrid2->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    const int larguras[] = {70, 80, 80, 0, 50, 90, 60, 90, 90};
    for (int i = 0; i < 9; ++i)
        if (larguras[i])
            DBGrid2->setColumnWidth(i, larguras[i]);
    DBGrid2->setMinimumSize(960, 360);
    v->addWidget(DBGrid2);

    auto *baixo = new QHBoxLayout;
    baixo->addWidget(new QLabel(QStringLiteral("Serviços"), this));
    LBL_QTD = new QLabel(QStringLiteral("0"), this);
    LBL_QTD->setObjectName(QStringLiteral("LBL_QTD"));
    baixo->addWidget(LBL_QTD);
    baixo->addStretch();
    baixo->addWidget(new QLabel(QStringLiteral("Somente Serviços já Concluídos entram na Pesquisa"), this));
    baixo->addStretch();
    baixo->addWidget(new QLabel(QStringLiteral("Total Comissão..:"), this));
    E_TOTALPAGO = new QLineEdit(QStringLiteral("R$ 0,00"), this);
    E_TOTALPAGO->setObjectName(QStringLiteral("E_TOTALPAGO"));
    E_TOTALPAGO->setReadOnly(true);
    E_TOTALPAGO->setAlignment(Qt::AlignRight);
    baixo->addWidget(E_TOTALPAGO);
    v->addLayout(baixo);

    connect(BTN_CONSULTAR, &QPushButton::clicked, this, &TForm_comiss_sev::ConsultarClick);
    connect(BTN_IMPRIMIR, &QPushButton::clicked, this, &TForm_comiss_sev::ImprimirClick);
    carregarTecnicos();
}

void TForm_comiss_sev::carregarTecnicos()
{
    ComboBox1->clear();
    try {
        m_tecnicos = tecnicosComissao(m_c);
    } catch (const qv::db::DbError &e) {
        m_tecnicos.clear();
        falhaBanco(e, this);
    }
    for (const Tecnico &t : m_tecnicos)
        ComboBox1->addItem(t.item, t.cod);   // each item keeps its own code
    ComboBox1->setCurrentIndex(-1);
}

void TForm_comiss_sev::ConsultarClick()
{
    const std::optional<int> tec =
        ComboBox1->currentIndex() < 0 ? std::nullopt : std::optional<int>(ComboBox1->currentData().toInt());
    const QDate de = qv::parseDate(DateEdit1->text()).value_or(QDate());
    const QDate ate = qv::parseDate(DateEdit2->text()).value_or(QDate());
    const QString recusa = recusaConsulta(tec, de, ate);
    if (!recusa.isEmpty()) {
        qv::Messages::plain(recusa, this);
        if (recusa == kInformeDatas)
            DateEdit1->setFocus();
        return;
    }
    try {
        m_linhas = consultarComissao(m_c, *tec, de, ate);
    } catch (const qv::db::DbError &e) {
        m_linhas.clear();
        mostrarLinhas();
        qv::Messages::error(e.message(), this);
        return;
    }
    mostrarLinhas();
}

void TForm_comiss_sev::mostrarLinhas()
{
    DBGrid2->setRowCount(int(m_linhas.size()));
    for (int i = 0; i < m_linhas.size(); ++i) {
        const LinhaComissao &x = m_linhas[i];
        const QStringList t{qv::formatCode(x.ordem), x.abertura.toString(QStringLiteral("dd/MM/yy")),
                            x.conclusao.toString(QStringLiteral("dd/MM/yy")), x.descricao,
                            qv::formatFloat(QStringLiteral("#,##0.###"), x.quantidade),
                            qv::formatMoney(x.valor), qv::formatNumber(x.descComiss), qv::formatMoney(x.valorFinal()),
                            qv::formatMoney(x.comissao)};
        for (int c = 0; c < t.size(); ++c) {
            auto *it = new QTableWidgetItem(t[c]);
            if (c >= 4)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid2->setItem(i, c, it);
        }
    }
    LBL_QTD->setText(QString::number(m_linhas.size()));
    E_TOTALPAGO->setText(qv::formatMoney(totalComissao(m_linhas)));
}

void TForm_comiss_sev::ImprimirClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CabecalhoComissao cab{m_ctx.empresa, m_ctx.razao, ComboBox1->currentText(), DateEdit1->text(), DateEdit2->text()};
    auto rel = QRP_COMISS_SERV(m_linhas, cab);
    QApplication::restoreOverrideCursor();
    if (m_ctx.abrirImpressao)
        m_ctx.abrirImpressao(std::move(rel), kTituloComissao);
}

// ---- brands -------------------------------------------------------------------------

void TForm_comiss_sev::montarMarcas()
{
    Panel_marcas = new QWidget(this);
    Panel_marcas->setObjectName(QStringLiteral("Panel_marcas"));
    auto *v = new QVBoxLayout(Panel_marcas);
    auto *titulo = new QLabel(QStringLiteral("CADASTRO DE MARCAS P/ ORDEM DE SERVIÇO"), Panel_marcas);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    v->addWidget(titulo);
    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("AutoCódigo"), Panel_marcas), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("NOME DA MARCA"), Panel_marcas), 0, 1);
    DBEdit1 = new QLineEdit(Panel_marcas);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setReadOnly(true);
    DBEdit1->setMaximumWidth(70);
    DBEdit2 = new QLineEdit(Panel_marcas);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->setMaxLength(50);
    g->addWidget(DBEdit1, 1, 0);
    g->addWidget(DBEdit2, 1, 1);
    v->addLayout(g);

    auto *nav = new QHBoxLayout;
    const struct { QToolButton **b; const char *texto; } navs[] = {
        {&NAV_PRIMEIRO, "|<"}, {&NAV_ANTERIOR, "<"}, {&NAV_PROXIMO, ">"}, {&NAV_ULTIMO, ">|"}};
    for (const auto &n : navs) {
        *n.b = new QToolButton(Panel_marcas);
        (*n.b)->setText(QString::fromLatin1(n.texto));
        nav->addWidget(*n.b);
    }
    nav->addStretch();
    v->addLayout(nav);
    auto *botoes = new QHBoxLayout;
    BTN_NOVO = new QPushButton(QStringLiteral("&NOVO"), Panel_marcas);
    BTN_SALVAR = new QPushButton(QStringLiteral("&SALVAR"), Panel_marcas);
    BTN_EXCLUIR = new QPushButton(QStringLiteral("&EXCLUIR"), Panel_marcas);
    BTN_CANCELAR = new QPushButton(QStringLiteral("&CANCELAR"), Panel_marcas);
    for (QPushButton *b : {BTN_NOVO, BTN_SALVAR, BTN_EXCLUIR, BTN_CANCELAR}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    v->addLayout(botoes);
    v->addStretch();

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 1, 0, 0);
    l->addWidget(Panel_marcas);
    setFixedSize(428, 230);

    connect(BTN_NOVO, &QPushButton::clicked, this, &TForm_comiss_sev::BTN_NOVOClick);
    connect(BTN_SALVAR, &QPushButton::clicked, this, &TForm_comiss_sev::BTN_SALVARClick);
    connect(BTN_CANCELAR, &QPushButton::clicked, this, &TForm_comiss_sev::BTN_CANCELARClick);
    connect(BTN_EXCLUIR, &QPushButton::clicked, this, &TForm_comiss_sev::BTN_EXCLUIRClick);
    connect(DBEdit2, &QLineEdit::textEdited, this, [this] {
        if (BTN_NOVO->isEnabled())
            ativa_btn(true, false);
    });
    connect(DBEdit2, &QLineEdit::returnPressed, this, [this] {
        if (BTN_SALVAR->isEnabled())
            BTN_SALVARClick();
    });
    auto mover = [this](int para) {
        if (BTN_SALVAR->isEnabled() || m_marcas.isEmpty())
            return;   // a row in edit stays until saved or cancelled
        m_atual = std::clamp(para, 0, int(m_marcas.size()) - 1);
        mostrarMarca();
    };
    connect(NAV_PRIMEIRO, &QToolButton::clicked, this, [mover] { mover(0); });
    connect(NAV_ANTERIOR, &QToolButton::clicked, this, [this, mover] { mover(m_atual - 1); });
    connect(NAV_PROXIMO, &QToolButton::clicked, this, [this, mover] { mover(m_atual + 1); });
    connect(NAV_ULTIMO, &QToolButton::clicked, this, [this, mover] { mover(int(m_marcas.size()) - 1); });

    ativa_btn(false, true);
    lerMarcas(0);
    if (!m_marcas.isEmpty()) {
        m_atual = 0;
        mostrarMarca();
    }
}

void TForm_comiss_sev::ativa_btn(bool editando, bool navegando)
{
    if (editando) {
        BTN_NOVO->setEnabled(false);
        BTN_EXCLUIR->setEnabled(false);
        BTN_SALVAR->setEnabled(true);
        BTN_CANCELAR->setEnabled(true);
    } else if (navegando) {
        BTN_NOVO->setEnabled(true);
        BTN_EXCLUIR->setEnabled(true);
        BTN_SALVAR->setEnabled(false);
        BTN_CANCELAR->setEnabled(false);
    }
}

void TForm_comiss_sev::lerMarcas(int mostrar)
{
    try {
        m_marcas = marcas(m_c);
    } catch (const qv::db::DbError &e) {
        falhaBanco(e, this);
        return;
    }
    m_atual = int(m_marcas.size()) - 1;
    for (int i = 0; i < m_marcas.size(); ++i)
        if (m_marcas[i].cod == mostrar)
            m_atual = i;
    mostrarMarca();
}

void TForm_comiss_sev::mostrarMarca()
{
    m_nova = false;
    if (m_atual < 0 || m_atual >= m_marcas.size()) {
        DBEdit1->clear();
        DBEdit2->clear();
        return;
    }
    DBEdit1->setText(qv::formatFloat(QStringLiteral("#0000"), double(m_marcas[m_atual].cod)));
    DBEdit2->setText(m_marcas[m_atual].nome);
}

void TForm_comiss_sev::BTN_NOVOClick()
{
    m_nova = true;
    DBEdit1->clear();
    DBEdit2->clear();
    ativa_btn(true, false);
    DBEdit2->setFocus();
}

void TForm_comiss_sev::BTN_SALVARClick()
{
    const bool nova = m_nova || m_atual < 0;
    const Marca m{nova ? 0 : m_marcas[m_atual].cod, DBEdit2->text()};
    int cod = 0;
    try {
        cod = gravarMarca(m_c, m);
    } catch (const qv::db::DbError &e) {
        falhaBanco(e, this);   // still in edit: what was typed stays
        return;
    }
    ativa_btn(false, true);
    lerMarcas(nova ? -1 : cod);   // a new brand: the last row, so its code shows
    qv::Messages::plain(kMarcaGravada, this);
}

void TForm_comiss_sev::BTN_CANCELARClick()
{
    ativa_btn(false, true);
    if (m_atual >= m_marcas.size())
        m_atual = int(m_marcas.size()) - 1;
    mostrarMarca();
}

void TForm_comiss_sev::BTN_EXCLUIRClick()
{
    if (m_atual >= 0 && m_atual < m_marcas.size() && qv::Messages::ask(kExcluirMarca, this, true, QString())) {
        const int prox = m_atual;
        try {
            excluirMarca(m_c, m_marcas[m_atual].cod);
        } catch (const qv::db::DbError &e) {
            falhaBanco(e, this);
        }
        lerMarcas(-1);
        m_atual = std::min(prox, int(m_marcas.size()) - 1);
        mostrarMarca();
    }
    ativa_btn(false, true);
}

void TForm_comiss_sev::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F2) {
        close();
        return;
    }
    if (!teclaComum(e, m_ctx.abrirAjuda))
        QDialog::keyPressEvent(e);
}

} // namespace qv::customers::servicereports
