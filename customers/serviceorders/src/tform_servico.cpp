#include "qv/customers/serviceorders/tform_servico.h"

#include "qv/customers/register/fieldbinding.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/clientdataset.h"
#include "qv/db/error.h"
#include "qv/db/navegador.h"
#include "qv/db/types.h"
#include "qv/format.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qv::customers::serviceorders {

namespace {

const QString kTituloLocalizandoServicos = QStringLiteral("QUORVEL - Localizando Serviços");
const QString kTituloLocalizandoOrdens = QStringLiteral("QUORVEL - Localizando Ordens de Serviços");

QTableWidget *lista(QWidget *pai, const QString &nome, const QStringList &titulos, int elastica)
{
    auto *t = new QTableWidget(0, int(titulos.size()), pai);
    t->setObjectName(nome);
    t->setHorizontalHeaderLabels(titulos);
    t->horizontalHeader()->setSectionResizeMode(elastica, QHeaderView::Stretch);
    t->verticalHeader()->setVisible(false);
    t->verticalHeader()->setDefaultSectionSize(19);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    return t;
}

QLabel *negrito(const QString &t, QWidget *pai)
{
    auto *l = new QLabel(t, pai);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

TForm_Servico::TForm_Servico(qv::datamodule::TDM &dm, FaceServico face, int tag, GanchosServico ganchos, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_face(face), m_tag(tag), m_g(std::move(ganchos)), m_cat(dm.CONEX)
{
    setObjectName(QStringLiteral("TForm_Servico"));
    setWindowTitle(face == FaceServico::Cadastro  ? QStringLiteral("QUORVEL - CADASTRO DE SERVIÇOS")
                   : face == FaceServico::Pesquisa ? kTituloLocalizandoServicos
                                                   : kTituloLocalizandoOrdens);
    if (!m_g.abrirAjuda)
        m_g.abrirAjuda = [this] { qv::mainwindow::AbrirAjuda(this); };
    montar();
    Panel_cadastro->setVisible(face == FaceServico::Cadastro);
    Panel_PesqServico->setVisible(face == FaceServico::Pesquisa);
    Panel_localizar->setVisible(face == FaceServico::Localizar);
    BTN_NOVOPESQ->setVisible(face == FaceServico::Pesquisa);
    ativa_btn(0, 1);
}

TForm_Servico::~TForm_Servico()
{
    ++m_geracao;
}

void TForm_Servico::montar()
{
    auto *raiz = new QVBoxLayout(this);
    // the window takes the size of the face on show
    raiz->setSizeConstraint(QLayout::SetFixedSize);

    // ---- register
    Panel_cadastro = new QFrame(this);
    Panel_cadastro->setObjectName(QStringLiteral("Panel_cadastro"));
    {
        auto *l = new QGridLayout(Panel_cadastro);
        m_vinculo = new VinculoCampos(m_cat.cds(), this);
        const GradeCampos g{Panel_cadastro, l};
        m_vinculo->inteiro(g.edit(DBEdit1, "DBEdit1", 0), QStringLiteral("AUTOCOD"), QStringLiteral("#000"));
        DBEdit1->setReadOnly(true);
        DBEdit1->setFixedWidth(70);
        m_vinculo->texto(g.edit(DBEdit2, "DBEdit2", 100), QStringLiteral("DESC_SERV"), Maiusculas::Sim);
        DBEdit2->setMinimumWidth(420);
        m_vinculo->numero(g.edit(DBEdit3, "DBEdit3", 0), QStringLiteral("VALOR"));
        DBEdit3->setFixedWidth(120);
        g.lugar(0, 0, 1, QStringLiteral("CÓDIGO"), DBEdit1);
        g.lugar(0, 1, 3, QStringLiteral("DESCRIÇÃO DO SERVIÇO"), DBEdit2);
        g.lugar(2, 0, 1, QStringLiteral("VALOR PADRÃO"), DBEdit3);
        auto *bts = new QHBoxLayout;
        navegador = new qv::db::NavegadorDataset(&m_cat.cds(), Panel_cadastro, QStringLiteral("DBNavigator1"));
        navegador->aoMover = [this] { m_vinculo->carregar(); };
        bts->addWidget(navegador);
        auto botao = [&](QPushButton *&b, const char *nome, const QString &t) {
            b = new QPushButton(t, Panel_cadastro);
            b->setObjectName(QString::fromLatin1(nome));
            b->setAutoDefault(false);
            bts->addWidget(b);
        };
        botao(Btn_NovoServ, "Btn_NovoServ", QStringLiteral("&NOVO"));
        botao(BTN_SalvarServ, "BTN_SalvarServ", QStringLiteral("&SALVAR"));
        botao(btn_cancelarServ, "btn_cancelarServ", QStringLiteral("&CANCELAR"));
        botao(BTN_ExcluirServ, "BTN_ExcluirServ", QStringLiteral("&EXCLUIR"));
        botao(BTN_PESQUISAR, "BTN_PESQUISAR", QStringLiteral("Pesquisar (F7)"));
        l->addLayout(bts, 4, 0, 1, 4);
        connect(m_vinculo, &VinculoCampos::editado, this, [this] { ativa_btn(1, 0); });
        connect(Btn_NovoServ, &QPushButton::clicked, this, &TForm_Servico::Btn_NovoServClick);
        connect(BTN_SalvarServ, &QPushButton::clicked, this, &TForm_Servico::BTN_SalvarServClick);
        connect(btn_cancelarServ, &QPushButton::clicked, this, &TForm_Servico::btn_cancelarServClick);
        connect(BTN_ExcluirServ, &QPushButton::clicked, this, &TForm_Servico::BTN_ExcluirServClick);
        connect(BTN_PESQUISAR, &QPushButton::clicked, this, &TForm_Servico::pesquisarSobreCadastro);
        DBEdit2->installEventFilter(this);
        DBEdit3->installEventFilter(this);
    }
    raiz->addWidget(Panel_cadastro);

    // ---- picker
    Panel_PesqServico = new QFrame(this);
    Panel_PesqServico->setObjectName(QStringLiteral("Panel_PesqServico"));
    {
        auto *l = new QVBoxLayout(Panel_PesqServico);
        l->addWidget(negrito(QStringLiteral("PESQUISA SERVIÇOS"), Panel_PesqServico));
        auto *h = new QHBoxLayout;
        h->addWidget(new QLabel(QStringLiteral("Digite as iniciais..."), Panel_PesqServico));
        Edit2 = new QLineEdit(Panel_PesqServico);
        Edit2->setObjectName(QStringLiteral("Edit2"));
        h->addWidget(Edit2, 1);
        BTN_NOVOPESQ = new QPushButton(QStringLiteral("NOVO"), Panel_PesqServico);
        BTN_NOVOPESQ->setObjectName(QStringLiteral("BTN_NOVOPESQ"));
        BTN_NOVOPESQ->setAutoDefault(false);
        h->addWidget(BTN_NOVOPESQ);
        l->addLayout(h);
        DBGrid2 = lista(Panel_PesqServico, QStringLiteral("DBGrid2"), {QStringLiteral("DESCRIÇÃO"), QStringLiteral("VALOR")}, 0);
        DBGrid2->setColumnWidth(1, 110);
        DBGrid2->setMinimumSize(560, 240);
        l->addWidget(DBGrid2);
        auto *dicas = new QHBoxLayout;
        dicas->addWidget(new QLabel(QStringLiteral("( ESQ - Fechar )"), Panel_PesqServico));
        dicas->addStretch();
        dicas->addWidget(new QLabel(QStringLiteral("Duplo Click/Enter ( Chama-o pra Tela que Originou a Pesquisa )"),
                                    Panel_PesqServico));
        l->addLayout(dicas);
        connect(Edit2, &QLineEdit::textChanged, this, &TForm_Servico::Edit2Change);
        connect(DBGrid2, &QTableWidget::cellDoubleClicked, this, [this] { DBGrid2DblClick(); });
        connect(BTN_NOVOPESQ, &QPushButton::clicked, this, &TForm_Servico::BTN_NOVOPESQClick);
        Edit2->installEventFilter(this);
        DBGrid2->installEventFilter(this);
    }
    raiz->addWidget(Panel_PesqServico);

    // ---- locator
    Panel_localizar = new QFrame(this);
    Panel_localizar->setObjectName(QStringLiteral("Panel_localizar"));
    {
        auto *l = new QVBoxLayout(Panel_localizar);
        l->addWidget(negrito(QStringLiteral("LOCALIZAÇÃO DE ORDEM DE SERVIÇOS"), Panel_localizar));
        auto *h = new QHBoxLayout;
        h->addWidget(new QLabel(QStringLiteral("Campo Pesquisa:"), Panel_localizar));
        ComboBox1 = new QComboBox(Panel_localizar);
        ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
        ComboBox1->addItems(criterios());
        h->addWidget(ComboBox1);
        Edit1 = new QLineEdit(Panel_localizar);
        Edit1->setObjectName(QStringLiteral("Edit1"));
        Edit1->setPlaceholderText(QStringLiteral("Digite e tecle ENTER"));
        h->addWidget(Edit1, 1);
        DateEdit1 = new QDateEdit(Panel_localizar);
        DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
        DateEdit1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        DateEdit1->setCalendarPopup(true);
        DateEdit1->hide();
        h->addWidget(DateEdit1);
        Button1 = new QPushButton(QStringLiteral("&Consultar"), Panel_localizar);
        Button1->setObjectName(QStringLiteral("Button1"));
        Button1->setAutoDefault(false);
        h->addWidget(Button1);
        l->addLayout(h);
        l->addWidget(new QLabel(QStringLiteral("Digite e tecle ENTER"), Panel_localizar));
        DBGrid1 = lista(Panel_localizar, QStringLiteral("DBGrid1"),
                        {QStringLiteral("Ordem"), QStringLiteral("Código"), QStringLiteral("Nome do Cliente"),
                         QStringLiteral("Abertura"), QStringLiteral("Concluído")},
                        2);
        for (int c : {0, 1, 3, 4})
            DBGrid1->setColumnWidth(c, 90);
        DBGrid1->setMinimumSize(700, 300);
        l->addWidget(DBGrid1);
        connect(ComboBox1, qOverload<int>(&QComboBox::activated), this, [this] { ComboBox1Select(); });
        connect(Button1, &QPushButton::clicked, this, &TForm_Servico::Button1Click);
        connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { DBGrid1DblClick(); });
        Edit1->installEventFilter(this);
        DateEdit1->installEventFilter(this);
        DBGrid1->installEventFilter(this);
        Button1->installEventFilter(this);
    }
    raiz->addWidget(Panel_localizar);
}

void TForm_Servico::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    try {
        if (m_face == FaceServico::Cadastro) {
            m_cat.abrir();
            mostrarRegistro();
        } else if (m_face == FaceServico::Pesquisa) {
            Edit2Change();
        }
    } catch (const qv::db::DbError &x) {
        qv::Messages::error(x.message(), this);
    }
    if (Panel_localizar->isVisible())
        Edit1->setFocus();
    else if (Panel_PesqServico->isVisible())
        Edit2->setFocus();
}

// ---- register ------------------------------------------------------------------------------------

void TForm_Servico::ativa_btn(int editando, int navegando)
{
    if (editando == 1) {
        Btn_NovoServ->setEnabled(false);
        BTN_ExcluirServ->setEnabled(false);
        BTN_SalvarServ->setEnabled(true);
        btn_cancelarServ->setEnabled(true);
    } else if (editando == 0 && navegando == 1) {
        Btn_NovoServ->setEnabled(true);
        BTN_ExcluirServ->setEnabled(true);
        BTN_SalvarServ->setEnabled(false);
        btn_cancelarServ->setEnabled(false);
    }
}

void TForm_Servico::mostrarRegistro()
{
    m_vinculo->carregar();
    navegador->atualizar();
}

void TForm_Servico::Btn_NovoServClick()
{
    m_cat.novo();
    ativa_btn(1, 0);
    mostrarRegistro();
    DBEdit2->setFocus();
}

void TForm_Servico::BTN_SalvarServClick()
{
    if (!BTN_SalvarServ->isEnabled())
        return;
    m_vinculo->gravar(DBEdit2);
    m_vinculo->gravar(DBEdit3);
    const auto r = m_cat.salvar(this);
    if (r == ServiceCatalogue::Gravacao::ValorZero) {
        DBEdit3->setFocus();
        return;
    }
    ativa_btn(0, 1);
    if (r == ServiceCatalogue::Gravacao::Gravada)
        mostrarRegistro();
}

void TForm_Servico::btn_cancelarServClick()
{
    m_cat.cancelar();
    ativa_btn(0, 1);
    mostrarRegistro();
}

void TForm_Servico::BTN_ExcluirServClick()
{
    if (m_cat.excluir(this))
        mostrarRegistro();
}

void TForm_Servico::pesquisarSobreCadastro()
{
    m_tag = 2;
    Panel_cadastro->hide();
    BTN_NOVOPESQ->hide();
    Panel_PesqServico->show();
    Edit2->clear();
    Edit2Change();
    Edit2->setFocus();
}

// ---- picker ----------------------------------------------------------------------------------------

void TForm_Servico::lerEmPacotes(qv::db::ClientDataset &d, std::function<void(int desde)> mostrar)
{
    mostrar(0);
    const int geracao = m_geracao;
    auto lerMais = std::make_shared<std::function<void()>>();
    *lerMais = [this, &d, geracao, lerMais, mostrar] {
        if (geracao != m_geracao || !d.isOpen() || d.allFetched())
            return;
        const int antes = d.recordCount();
        try {
            d.fetchMore();
        } catch (const qv::db::DbError &e) {
            qv::Messages::warning(e.message(), this);
            return;
        }
        mostrar(antes);
        QTimer::singleShot(0, this, *lerMais);
    };
    QTimer::singleShot(0, this, *lerMais);
}

void TForm_Servico::mostrarServicos(int desde)
{
    qv::db::ClientDataset &d = *m_servicos;
    const int n = d.recordCount();
    const int fDesc = d.fieldIndex(QStringLiteral("DESC_SERV")), fValor = d.fieldIndex(QStringLiteral("VALOR"));
    DBGrid2->setUpdatesEnabled(false);
    DBGrid2->setRowCount(n);
    for (int r = desde; r < n; ++r) {
        DBGrid2->setItem(r, 0, new QTableWidgetItem(d.valueAt(r, fDesc).toString()));
        auto *v = new QTableWidgetItem(qv::formatMoney(qv::db::toDecimal(d.valueAt(r, fValor))));
        v->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBGrid2->setItem(r, 1, v);
    }
    DBGrid2->setUpdatesEnabled(true);
    if (desde == 0 && n > 0)
        DBGrid2->selectRow(0);
}

void TForm_Servico::Edit2Change()
{
    ++m_geracao;
    if (!m_servicos)
        m_servicos = std::make_unique<qv::db::ClientDataset>();
    try {
        const auto s = sqlPesquisaServicos(Edit2->text());
        m_servicos->close();
        m_servicos->setCommandText(s.first);
        m_servicos->setParams(s.second);
        m_servicos->setPacketRecords(100);
        m_servicos->open(m_dm.CONEX);
    } catch (const qv::db::DbError &e) {
        qv::Messages::error(e.message(), this);
        return;
    }
    lerEmPacotes(*m_servicos, [this](int desde) { mostrarServicos(desde); });
}

void TForm_Servico::DBGrid2DblClick()
{
    const int r = DBGrid2->currentRow();
    if (!m_servicos || r < 0 || r >= m_servicos->recordCount())
        return;
    const int codigo = m_servicos->valueAt(r, m_servicos->fieldIndex(QStringLiteral("AUTOCOD"))).toInt();
    ++m_geracao;
    if (m_tag == 0 || m_tag == 1) {
        if (m_g.entregarServico)
            m_g.entregarServico(codigo);
        accept();
    } else if (m_tag == 2) {
        m_cat.posicionar(codigo);
        Panel_PesqServico->hide();
        Panel_cadastro->show();
        mostrarRegistro();
        DBEdit2->setFocus();
    } else {
        accept();
    }
}

void TForm_Servico::BTN_NOVOPESQClick()
{
    accept();
    if (m_g.novoCadastro)
        m_g.novoCadastro();
}

// ---- locator --------------------------------------------------------------------------------------------

void TForm_Servico::ComboBox1Select()
{
    const auto c = Criterio(ComboBox1->currentIndex());
    const bool data = c == Criterio::DataAbertura;
    Edit1->setVisible(!data);
    DateEdit1->setVisible(data);
    if (data) {
        DateEdit1->setDate(QDate::currentDate());
        DateEdit1->setFocus();
    } else {
        Edit1->setFocus();
    }
    if (c == Criterio::Abertas || c == Criterio::Concluidas)
        Button1Click();
}

void TForm_Servico::Button1Click()
{
    ++m_geracao;
    if (m_resultado)
        m_resultado->close();
    DBGrid1->setRowCount(0);
    const auto c = Criterio(ComboBox1->currentIndex());
    QString erro;
    const auto sql = sqlLocalizar(c, Edit1->text(), DateEdit1->date(), &erro);
    if (!sql) {
        qv::Messages::warning(erro.isEmpty() ? kMsgInformeDadosPesquisa : erro, this);
        return;
    }
    if (c == Criterio::Concluidas)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    // the first rows at once, the rest between events
    if (!m_resultado)
        m_resultado = std::make_unique<qv::db::ClientDataset>();
    try {
        m_resultado->setCommandText(sql->first);
        m_resultado->setParams(sql->second);
        m_resultado->setPacketRecords(200);
        m_resultado->open(m_dm.CONEX);
    } catch (const qv::db::DbError &e) {
        if (c == Criterio::Concluidas)
            QApplication::restoreOverrideCursor();
        qv::Messages::warning(e.message(), this);
        return;
    }
    if (c == Criterio::Concluidas)
        QApplication::restoreOverrideCursor();
    lerEmPacotes(*m_resultado, [this](int desde) {
        mostrarOrdens(desde);
        if (desde == 0 && DBGrid1->rowCount() > 0)
            DBGrid1->selectRow(0);
    });
}

void TForm_Servico::mostrarOrdens(int desde)
{
    qv::db::ClientDataset &d = *m_resultado;
    const int n = d.recordCount();
    const int fNum = d.fieldIndex(QStringLiteral("AUTOCOD")), fCli = d.fieldIndex(QStringLiteral("CODCLI_ORD")),
              fNome = d.fieldIndex(QStringLiteral("NOME_CLIENTE")), fData = d.fieldIndex(QStringLiteral("DATA_ABR")),
              fConc = d.fieldIndex(QStringLiteral("CONCLUIDO"));
    DBGrid1->setUpdatesEnabled(false);
    DBGrid1->setRowCount(n);
    for (int r = desde; r < n; ++r) {
        const QString cols[] = {qv::formatCode(d.valueAt(r, fNum).toLongLong()), qv::formatCode(d.valueAt(r, fCli).toLongLong()),
                                d.valueAt(r, fNome).toString(),
                                d.valueAt(r, fData).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                                d.valueAt(r, fConc).toString()};
        for (int k = 0; k < 5; ++k)
            DBGrid1->setItem(r, k, new QTableWidgetItem(cols[k]));
    }
    DBGrid1->setUpdatesEnabled(true);
}

void TForm_Servico::DBGrid1DblClick()
{
    const int r = DBGrid1->currentRow();
    if (!m_resultado || r < 0 || r >= m_resultado->recordCount())
        return;
    const int numero = m_resultado->valueAt(r, m_resultado->fieldIndex(QStringLiteral("AUTOCOD"))).toInt();
    ++m_geracao;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_g.carregarOrdem)
        m_g.carregarOrdem(numero);
    QApplication::restoreOverrideCursor();
    accept();
}

// ---- keys and closing ------------------------------------------------------------------------------------

bool TForm_Servico::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(o, e);
    const int k = static_cast<QKeyEvent *>(e)->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    if (o == DBEdit2 && enter) {
        DBEdit3->setFocus();
        return true;
    }
    if (o == DBEdit3 && enter) {
        m_vinculo->gravar(DBEdit3);
        BTN_SalvarServ->setFocus();
        return true;
    }
    if (o == Edit2 && k == Qt::Key_Down) {
        DBGrid2->setFocus();
        return true;
    }
    if (o == Edit2 && enter) {
        DBGrid2->setFocus();
        return true;
    }
    if (o == DBGrid2 && enter) {
        DBGrid2DblClick();
        return true;
    }
    if ((o == Edit1 || o == Button1) && k == Qt::Key_Down) {
        DBGrid1->setFocus();
        return true;
    }
    if ((o == Edit1 || o == DateEdit1) && enter) {
        Button1Click();
        (o == Edit1 ? static_cast<QWidget *>(Edit1) : DateEdit1)->setFocus();
        return true;
    }
    if (o == DBGrid1 && enter) {
        DBGrid1DblClick();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TForm_Servico::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F1: m_g.abrirAjuda(); return;
    case Qt::Key_F2: reject(); return;
    case Qt::Key_F7:
        if (m_face == FaceServico::Cadastro && Panel_cadastro->isVisible())
            pesquisarSobreCadastro();
        return;
    default: QDialog::keyPressEvent(e);
    }
}

void TForm_Servico::reject()
{
    QApplication::restoreOverrideCursor();
    // the picker over the register: only the picker goes
    if (m_tag == 2 && Panel_PesqServico->isVisible()) {
        Panel_PesqServico->hide();
        Panel_cadastro->show();
        DBEdit2->setFocus();
        return;
    }
    m_cat.cancelar();
    QDialog::reject();
}

void registrarJanelasServico(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_Servico"), [](qv::mainwindow::ContextoJanela &c) {
        const QString cmd = c.comando;
        const FaceServico face = cmd == QLatin1String("LocalizarOrdem")                                          ? FaceServico::Localizar
                                 : cmd == QLatin1String("Image5Click") || cmd == QLatin1String("PesquisaServicoOrdem") ? FaceServico::Pesquisa
                                                                                                                 : FaceServico::Cadastro;
        const int tag = cmd == QLatin1String("Image5Click") ? 1 : cmd == QLatin1String("PesquisaServicoOrdem") ? 0 : -1;
        GanchosServico g;
        const auto escolha = c.extras.value(QStringLiteral("aoEscolher")).value<qv::mainwindow::EscolhaFuncionario>();
        if (escolha) {
            g.entregarServico = [escolha](int codigo) { escolha(codigo, QString()); };
            g.carregarOrdem = [escolha](int numero) { escolha(numero, QString()); };
        }
        QWidget *pai = c.pai;
        qv::datamodule::TDM &dm = c.dm;
        qv::mainwindow::EstadoForm1 &estado = c.estado;
        // the register through the menu's command, with its level test
        g.novoCadastro = [pai, &dm, &estado] {
            if (auto *principal = qobject_cast<qv::mainwindow::TForm1 *>(pai)) {
                principal->executar(QStringLiteral("CadastrarServios1Click"));
                return;
            }
            qv::mainwindow::ContextoJanela ctx{QStringLiteral("TForm_Servico"), QStringLiteral("CadastrarServios1Click"), dm,
                                               estado, pai, {}};
            qv::mainwindow::RegistroJanelas::global().abrir(ctx);
        };
        TForm_Servico w(c.dm, face, tag, g, c.pai);
        w.exec();
    });
}

} // namespace qv::customers::serviceorders
