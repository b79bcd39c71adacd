// TForm1: the layout of the main window: its background, menu, toolbars, panels, status bar
// and keys.
#include "tform1_p.h"

namespace qv::mainwindow {

using qv::Messages;

// ---- background ---------------------------------------------------------------------------------

ImagemFundo::ImagemFundo(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("IMG_FUNDO"));
    setAutoFillBackground(false);
}

bool ImagemFundo::carregar(const QString &arquivo)
{
    QPixmap p;
    if (!p.load(arquivo))
        return false;
    m_img = p;
    m_arquivo = arquivo;
    update();
    return true;
}

void ImagemFundo::limpar()
{
    m_img = QPixmap();
    m_arquivo.clear();
    update();
}

void ImagemFundo::setEsticar(bool on)
{
    m_esticar = on;
    update();
}

void ImagemFundo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
    g.setColorAt(1, QColor(0x0d, 0x23, 0x3a));
    p.fillRect(rect(), g);
    if (m_img.isNull()) {
        // the program's own mark when the shop chose no picture
        QFont f = font();
        f.setPointSize(72);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(255, 255, 255, 28));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("QUORVEL"));
        return;
    }
    if (m_esticar) {
        p.drawPixmap(rect(), m_img);
    } else {
        const QPoint pos((width() - m_img.width()) / 2, (height() - m_img.height()) / 2);
        p.drawPixmap(pos, m_img);
    }
}

// ---- the panels' helpers -----------------------------------------------------------------------

namespace {

// Payables grid: overdue rows in red, cheques in purple.
class ModeloPagarHoje : public QIdentityProxyModel
{
public:
    ModeloPagarHoje(qv::db::ClientDataset &cds, std::function<QDate()> hoje, QObject *parent)
        : QIdentityProxyModel(parent), m_cds(cds), m_hoje(std::move(hoje))
    {
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::ForegroundRole && index.isValid()) {
            const int iv = m_cds.fieldIndex(QStringLiteral("VENC_PAG"));
            const int ie = m_cds.fieldIndex(QStringLiteral("ESPECIE_PAG"));
            if (ie >= 0 && m_cds.valueAt(index.row(), ie).toString().trimmed() == QLatin1String("Cheque"))
                return QColor(0x80, 0x00, 0x80);
            if (iv >= 0) {
                const QDate v = m_cds.valueAt(index.row(), iv).toDate();
                if (v.isValid() && v < m_hoje())
                    return QColor(Qt::red);
            }
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    qv::db::ClientDataset &m_cds;
    std::function<QDate()> m_hoje;
};

QIcon desenharIcone(const QColor &cor, const QString &sigla)
{
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 48);
    g.setColorAt(0, cor.lighter(130));
    g.setColorAt(1, cor.darker(120));
    p.setBrush(g);
    p.setPen(QPen(cor.darker(160), 1.5));
    p.drawRoundedRect(QRectF(3, 3, 42, 42), 9, 9);
    QFont f = QApplication::font();
    f.setBold(true);
    f.setPixelSize(sigla.size() > 2 ? 13 : 18);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(3, 3, 42, 42), Qt::AlignCenter, sigla);
    return QIcon(pm);
}

struct Visual
{
    QColor cor;
    const char *sigla;
};

Visual visualDe(const QString &nome)
{
    static const QHash<QString, Visual> v = {
        {QStringLiteral("img_caixa2"), {QColor(0x2e, 0x7d, 0x32), "R$"}},
        {QStringLiteral("img_produtos2"), {QColor(0xef, 0x6c, 0x00), "PR"}},
        {QStringLiteral("img_clientes2"), {QColor(0x15, 0x65, 0xc0), "CL"}},
        {QStringLiteral("img_orcamento2"), {QColor(0x6a, 0x1b, 0x9a), "OR"}},
        {QStringLiteral("img_operador2"), {QColor(0x45, 0x5a, 0x64), "OP"}},
        {QStringLiteral("img_ordem2"), {QColor(0x00, 0x83, 0x8f), "OS"}},
        {QStringLiteral("IMG_VENDASR2"), {QColor(0x2e, 0x7d, 0x32), "VB"}},
        {QStringLiteral("IMG_BAIXACLI2"), {QColor(0x15, 0x65, 0xc0), "BC"}},
        {QStringLiteral("IMG_PAGAR2"), {QColor(0xc6, 0x28, 0x28), "CP"}},
        {QStringLiteral("IMG_COMPRAS2"), {QColor(0x5d, 0x40, 0x37), "CO"}},
        {QStringLiteral("IMG_PESQUISAR2"), {QColor(0xef, 0x6c, 0x00), "PQ"}},
        {QStringLiteral("IMG_RECEBER2"), {QColor(0x00, 0x69, 0x5c), "CR"}},
        {QStringLiteral("IMG_BAIXAFOR2"), {QColor(0xad, 0x14, 0x57), "BF"}},
        {QStringLiteral("IMG_SAIR2"), {QColor(0x61, 0x61, 0x61), "X"}},
        {QStringLiteral("IMG_PDV2"), {QColor(0x28, 0x35, 0x93), "PDV"}},
        {QStringLiteral("img_nfe2"), {QColor(0x00, 0x60, 0x64), "NF"}},
    };
    return v.value(nome, {QColor(0x45, 0x5a, 0x64), "?"});
}

QFrame *painelFlutuante(QWidget *pai, const QString &nome, const QString &titulo, const QColor &corTitulo)
{
    auto *f = new QFrame(pai);
    f->setObjectName(nome);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Raised);
    f->setLineWidth(2);
    f->setAutoFillBackground(true);
    QPalette pal = f->palette();
    pal.setColor(QPalette::Window, QColor(0xf4, 0xf4, 0xf0));
    f->setPalette(pal);
    auto *lay = new QVBoxLayout(f);
    lay->setContentsMargins(6, 6, 6, 6);
    auto *t = new QLabel(titulo, f);
    t->setWordWrap(true);
    t->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(corTitulo.name()));
    lay->addWidget(t);
    f->hide();
    return f;
}

} // namespace

// ---- layout ------------------------------------------------------------------------------------

void TForm1::montarFundo()
{
    IMG_FUNDO = new ImagemFundo(this);
    setCentralWidget(IMG_FUNDO);
    IMG_FUNDO->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(IMG_FUNDO, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu m(this);
        QAction *a = m.addAction(QStringLiteral("Trocar Imagem de Fundo..."));
        a->setObjectName(QStringLiteral("rocarImagemdeFundo1"));
        if (m.exec(IMG_FUNDO->mapToGlobal(pos)) == a)
            rocarImagemdeFundo1Click();
    });

    auto *lay = new QVBoxLayout(IMG_FUNDO);
    lay->setContentsMargins(24, 16, 24, 16);
    const auto rotulo = [&](const QString &nome, const QString &texto, int pt, bool negrito, const QColor &cor) {
        auto *l = new QLabel(texto, IMG_FUNDO);
        l->setObjectName(nome);
        QFont f = l->font();
        f.setPointSize(pt);
        f.setBold(negrito);
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, cor);
        l->setPalette(p);
        return l;
    };
    LBL_EMPRESA = rotulo(QStringLiteral("LBL_EMPRESA"), QString(), 26, true, Qt::white);
    LBL_EMPRESA2 = rotulo(QStringLiteral("LBL_EMPRESA2"), QString(), 11, true, QColor(0xff, 0xd5, 0x4f));
    LBL_NOMERAZAO = rotulo(QStringLiteral("LBL_NOMERAZAO"), QString(), 11, false, QColor(0xe0, 0xe0, 0xe0));
    LBL_CNPJ = rotulo(QStringLiteral("LBL_CNPJ"), QString(), 11, false, QColor(0xe0, 0xe0, 0xe0));
    Label2 = rotulo(QStringLiteral("Label2"), QStringLiteral("QUORVEL - Sistema Comercial"), 14, true,
                    QColor(0xbb, 0xde, 0xfb));
    Label2->installEventFilter(this);
    LBL_CHQPROMO = rotulo(QStringLiteral("LBL_CHQPROMO"), QStringLiteral("Atualizando Validade de produtos em Promoção..."),
                          11, true, QColor(0xff, 0xee, 0x58));
    LBL_CHQPROMO->hide();
    LBL_AVISOBACKUP = rotulo(QStringLiteral("LBL_AVISOBACKUP"), kAvisoBackup, 13, true, QColor(0xff, 0x52, 0x52));
    LBL_AVISOBACKUP2 = rotulo(QStringLiteral("LBL_AVISOBACKUP2"), kAvisoBackup, 13, true, QColor(0xff, 0xff, 0x00));
    for (QLabel *l : {LBL_AVISOBACKUP, LBL_AVISOBACKUP2}) {
        l->hide();
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
    auto *linhaRazao = new QHBoxLayout;
    auto *razao = rotulo(QStringLiteral("Label_razao"), QStringLiteral("Razão:"), 11, true, QColor(0x90, 0xca, 0xf9));
    auto *cnpj = rotulo(QStringLiteral("Label_cnpj"), QStringLiteral("CNPJ:"), 11, true, QColor(0x90, 0xca, 0xf9));
    linhaRazao->addWidget(razao);
    linhaRazao->addWidget(LBL_NOMERAZAO);
    linhaRazao->addSpacing(24);
    linhaRazao->addWidget(cnpj);
    linhaRazao->addWidget(LBL_CNPJ);
    linhaRazao->addStretch();
    // the floating panels open over the upper half: the company's names sit at the bottom
    lay->addWidget(LBL_CHQPROMO, 0, Qt::AlignHCenter);
    lay->addStretch();
    lay->addWidget(LBL_AVISOBACKUP, 0, Qt::AlignHCenter);
    lay->addWidget(LBL_AVISOBACKUP2, 0, Qt::AlignHCenter);
    lay->addSpacing(12);
    lay->addWidget(LBL_EMPRESA);
    lay->addWidget(LBL_EMPRESA2);
    lay->addLayout(linhaRazao);
    lay->addWidget(Label2, 0, Qt::AlignRight);
}

void TForm1::montarMenu()
{
    QMenuBar *mb = menuBar();
    mb->setObjectName(QStringLiteral("RxMainMenu1"));
    QHash<QString, QMenu *> menus;
    for (const QString &m : menusPrincipais()) {
        QMenu *menu = mb->addMenu(m);
        menus.insert(m, menu);
    }
    for (const Comando &c : comandos()) {
        if (c.menu.isEmpty())
            continue;
        QMenu *menu = menus.value(c.menu);
        for (int i = 0; i + 1 < c.caminho.size(); ++i) {
            QMenu *sub = nullptr;
            for (QAction *a : menu->actions())
                if (a->menu() && a->text() == c.caminho[i])
                    sub = a->menu();
            if (!sub)
                sub = menu->addMenu(c.caminho[i]);
            menu = sub;
        }
        QAction *a = menu->addAction(c.legenda());
        a->setObjectName(c.id.endsWith(QLatin1String("Click")) ? c.id.chopped(5) : c.id);
        a->setVisible(!c.oculto);
        a->setEnabled(!c.desativado);
        const QString id = c.id;
        connect(a, &QAction::triggered, this, [this, id] { executar(id); });
        m_acoes.insert(c.id, a);
    }
}

void TForm1::montarBarras()
{
    const auto montar = [&](QToolBar *tb, const std::vector<EntradaBarra> &entradas) {
        tb->setMovable(false);
        tb->setFloatable(false);
        tb->setIconSize(QSize(40, 40));
        tb->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        tb->setStyleSheet(QStringLiteral(
            "QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #37474f, stop:1 #263238);"
            " border: none; spacing: 4px; padding: 4px; }"
            "QToolButton { color: silver; font-weight: bold; border: 1px solid transparent; border-radius: 6px;"
            " padding: 3px; min-width: 112px; }"
            "QToolButton:hover { color: white; background: rgba(255,255,255,40); border-color: #90a4ae; }"));
        for (const EntradaBarra &e : entradas) {
            const Visual v = visualDe(e.nome);
            QAction *a = tb->addAction(desenharIcone(v.cor, QString::fromUtf8(v.sigla)), e.legenda);
            a->setObjectName(e.nome);
            a->setToolTip(e.dica);
            const QString id = e.comando;
            connect(a, &QAction::triggered, this, [this, id] { executar(id); });
            if (e.nome == QLatin1String("img_nfe2"))
                m_nfe = a;
        }
    };
    Panel1 = new QToolBar(QStringLiteral("Atalhos"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    addToolBar(Qt::LeftToolBarArea, Panel1);
    montar(Panel1, barraEsquerda());
    Panel4 = new QToolBar(QStringLiteral("Operações"), this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    addToolBar(Qt::BottomToolBarArea, Panel4);
    montar(Panel4, barraInferior());
    if (m_nfe)
        m_nfe->setVisible(false);
}

void TForm1::montarPaineis()
{
    // payables due
    PANEL_APAGAR = painelFlutuante(IMG_FUNDO, QStringLiteral("PANEL_APAGAR"),
                                   QStringLiteral("RESUMO DE CONTAS A PAGAR HOJE..."), QColor(0xb7, 0x1c, 0x1c));
    auto *layP = static_cast<QVBoxLayout *>(PANEL_APAGAR->layout());
    LBL_CAPTION_APAGAR = new QLabel(PANEL_APAGAR);
    layP->addWidget(LBL_CAPTION_APAGAR);
    DBGrid1 = new QTableView(PANEL_APAGAR);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_modeloPagar = std::make_unique<qv::db::DatasetTableModel>(&CDS_APAGARHOJE);
    m_modeloPagar->addColumn(QStringLiteral("NOME_FOR"), QStringLiteral("Fornecedor"), {}, false);
    m_modeloPagar->addColumn(QStringLiteral("N_DOC_PAG"), QStringLiteral("Documento"), {}, false);
    m_modeloPagar->addColumn(QStringLiteral("DESCR_PAG"), QStringLiteral("Descrição"), {}, false);
    m_modeloPagar->addColumn(QStringLiteral("N_PARC_PAG"), QStringLiteral("Parc."), {}, false);
    m_modeloPagar->addColumn(QStringLiteral("VENC_PAG"), QStringLiteral("Vencimento"), {}, false);
    m_modeloPagar->addColumn(QStringLiteral("VLR_PAG"), QStringLiteral("Valor"), QStringLiteral("R$ #,##0.00"), false);
    m_modeloPagar->addColumn(QStringLiteral("BANCO"), QStringLiteral("Banco"), {}, false);
    m_modeloPagar->addColumn(QStringLiteral("PROTESTA"), QStringLiteral("Protesta"), {}, false);
    m_modeloPagar->addColumn(QStringLiteral("ESPECIE_PAG"), QStringLiteral("Espécie"), {}, false);
    auto *proxy = new ModeloPagarHoje(CDS_APAGARHOJE, [this] { return hoje(); }, this);
    proxy->setSourceModel(m_modeloPagar.get());
    DBGrid1->setModel(proxy);
    layP->addWidget(DBGrid1);
    auto *totalP = new QHBoxLayout;
    totalP->addWidget(new QLabel(QStringLiteral("TOTAL A PAGAR HOJE:"), PANEL_APAGAR));
    LBL_TOTALPAG = new QLabel(PANEL_APAGAR);
    LBL_TOTALPAG->setObjectName(QStringLiteral("LBL_TOTALPAG"));
    LBL_TOTALPAG->setStyleSheet(QStringLiteral("font-weight: bold; color: #b71c1c;"));
    totalP->addWidget(LBL_TOTALPAG);
    totalP->addStretch();
    auto *fecharP = new QPushButton(QStringLiteral("Fechar"), PANEL_APAGAR);
    fecharP->setObjectName(QStringLiteral("Image1"));
    connect(fecharP, &QPushButton::clicked, PANEL_APAGAR, &QWidget::hide);
    totalP->addWidget(fecharP);
    layP->addLayout(totalP);
    layP->addWidget(new QLabel(QStringLiteral("Duplo click em qualquer parcela abre o Contas a Pagar"), PANEL_APAGAR));
    PANEL_APAGAR->setGeometry(275, 96, 720, 300);

    // cheques
    Panel_cheques = painelFlutuante(
        IMG_FUNDO, QStringLiteral("Panel_cheques"),
        QStringLiteral("CHEQUES  A DEPOSITAR OU QUE FORAM DEPOSITADOS E REQUER INFORMAÇÃO SE COMPENSADOS OU NÃO..."),
        QColor(0x0d, 0x47, 0xa1));
    auto *layC = static_cast<QVBoxLayout *>(Panel_cheques->layout());
    DBGrid2 = new QTableView(Panel_cheques);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    m_modeloCheques = std::make_unique<qv::db::DatasetTableModel>(&CDS_CHQHOJE);
    m_modeloCheques->addColumn(QStringLiteral("EMISSAO_CHQ"), QStringLiteral("Emissão"), {}, false);
    m_modeloCheques->addColumn(QStringLiteral("PROPRI_CHQ"), QStringLiteral("Proprietário"), {}, false);
    m_modeloCheques->addColumn(QStringLiteral("BOMPARA_CHQ"), QStringLiteral("Bom para"), {}, false);
    m_modeloCheques->addColumn(QStringLiteral("VALOR_CHQ"), QStringLiteral("Valor"), QStringLiteral("R$ #,##0.00"), false);
    m_modeloCheques->addColumn(QStringLiteral("BANCO"), QStringLiteral("Banco"), {}, false);
    m_modeloCheques->addColumn(QStringLiteral("N_CHQ"), QStringLiteral("Nº Cheque"), {}, false);
    m_modeloCheques->addColumn(QStringLiteral("STATUS_CHQ"), QStringLiteral("Situação"), {}, false);
    m_modeloCheques->addColumn(QStringLiteral("DATA_POSTADO"), QStringLiteral("Depositado em"), {}, false);
    DBGrid2->setModel(m_modeloCheques.get());
    layC->addWidget(DBGrid2);
    auto *totalC = new QHBoxLayout;
    totalC->addWidget(new QLabel(QStringLiteral("TOTAL BOM P/ HOJE:"), Panel_cheques));
    LBL_TOTALCHQ = new QLabel(Panel_cheques);
    LBL_TOTALCHQ->setObjectName(QStringLiteral("LBL_TOTALCHQ"));
    LBL_TOTALCHQ->setStyleSheet(QStringLiteral("font-weight: bold; color: #0d47a1;"));
    totalC->addWidget(LBL_TOTALCHQ);
    totalC->addStretch();
    auto *fecharC = new QPushButton(QStringLiteral("Fechar"), Panel_cheques);
    fecharC->setObjectName(QStringLiteral("Image5"));
    connect(fecharC, &QPushButton::clicked, Panel_cheques, &QWidget::hide);
    totalC->addWidget(fecharC);
    layC->addLayout(totalC);
    layC->addWidget(new QLabel(QStringLiteral("Duplo click em qualquer registro abre o Controle de Cheques"), Panel_cheques));
    Panel_cheques->setGeometry(278, 449, 720, 220);

    for (QTableView *g : {DBGrid1, DBGrid2}) {
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->verticalHeader()->hide();
        g->horizontalHeader()->setStretchLastSection(true);
        g->setStyleSheet(QStringLiteral("QTableView { selection-background-color: #FFFF80; selection-color: black; }"));
        g->viewport()->installEventFilter(this);
        g->setMouseTracking(true);
    }
    // a double click on a panel itself (not on its grid) puts it away, as its close button does
    PANEL_APAGAR->installEventFilter(this);
    Panel_cheques->installEventFilter(this);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    connect(DBGrid2, &QTableView::doubleClicked, this, [this] { DBGrid2DblClick(); });

    // update status
    Panel_atualiza = painelFlutuante(IMG_FUNDO, QStringLiteral("Panel_atualiza"),
                                     QStringLiteral("STATUS DE ATUALIZAÇÃO/CORREÇÃO DO SISTEMA"), QColor(0x1b, 0x5e, 0x20));
    auto *layA = static_cast<QVBoxLayout *>(Panel_atualiza->layout());
    auto *linhaV = new QHBoxLayout;
    linhaV->addWidget(new QLabel(QStringLiteral("Versão atual do banco de dados:"), Panel_atualiza));
    LBL_VERSAO = new QLabel(Panel_atualiza);
    LBL_VERSAO->setObjectName(QStringLiteral("LBL_VERSAO"));
    LBL_VERSAO->setStyleSheet(QStringLiteral("font-weight: bold;"));
    linhaV->addWidget(LBL_VERSAO);
    linhaV->addStretch();
    layA->addLayout(linhaV);
    RichEdit1 = new QTextBrowser(Panel_atualiza);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    layA->addWidget(RichEdit1);
    LBL_EXIBIR_AVISO = new QLabel(QStringLiteral("Para exibir novamente essa tela, vá ao Menu Ajuda/ver status"),
                                  Panel_atualiza);
    LBL_EXIBIR_AVISO->setObjectName(QStringLiteral("LBL_EXIBIR_AVISO"));
    LBL_EXIBIR_AVISO->hide();
    layA->addWidget(LBL_EXIBIR_AVISO);
    auto *fecharA = new QPushButton(QStringLiteral("Fechar"), Panel_atualiza);
    fecharA->setObjectName(QStringLiteral("Image4"));
    connect(fecharA, &QPushButton::clicked, Panel_atualiza, &QWidget::hide);
    layA->addWidget(fecharA, 0, Qt::AlignRight);
    Panel_atualiza->setGeometry(259, 71, 520, 300);

    // progress of the update download, driven by the update check
    LBL_VerAtual = new QLabel(QStringLiteral("Verificando Atualização"), IMG_FUNDO);
    LBL_VerAtual->setObjectName(QStringLiteral("LBL_VerAtual"));
    LBL_VerAtual->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    LBL_VerAtual->setGeometry(20, 8, 260, 18);
    LBL_VerAtual->hide();
    Gauge1 = new QProgressBar(IMG_FUNDO);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setGeometry(20, 28, 260, 18);
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Gauge1->hide();
    LBL_ARQBAIXANDO = new QLabel(QStringLiteral("Baixando..."), IMG_FUNDO);
    LBL_ARQBAIXANDO->setObjectName(QStringLiteral("LBL_ARQBAIXANDO"));
    LBL_ARQBAIXANDO->setStyleSheet(QStringLiteral("color: white;"));
    LBL_ARQBAIXANDO->setGeometry(290, 28, 160, 18);
    LBL_ARQBAIXANDO->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
    Timer2->start();
    TIMER_CHQPROMO = new QTimer(this);
    TIMER_CHQPROMO->setObjectName(QStringLiteral("TIMER_CHQPROMO"));
    TIMER_CHQPROMO->setInterval(500);
    connect(TIMER_CHQPROMO, &QTimer::timeout, this, [this] { LBL_CHQPROMO->setVisible(LBL_CHQPROMO->isHidden()); });
}

void TForm1::montarStatus()
{
    QStatusBar *sb = statusBar();
    sb->setObjectName(QStringLiteral("StatusBar1"));
    sb->setSizeGripEnabled(false);
    const int larguras[7] = {160, 150, 130, 220, 0, 0, 160};
    for (int i = 0; i < 7; ++i) {
        StatusBar1[i] = new QLabel(sb);
        StatusBar1[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusBar1[i]->setFrameShape(i == 5 ? QFrame::NoFrame : QFrame::StyledPanel);
        StatusBar1[i]->setFrameShadow(QFrame::Sunken);
        if (larguras[i] > 0)
            StatusBar1[i]->setMinimumWidth(larguras[i]);
        sb->addWidget(StatusBar1[i], i == 5 ? 1 : 0);
        if (i == 4)
            StatusBar1[i]->hide();
    }
    StatusBar1[0]->setText(QStringLiteral("SISTEMA Comercial"));
    atualizarStatus();
}

void TForm1::montarTeclas()
{
    for (const Atalho &t : teclasDeFuncao()) {
        auto *a = new QAction(this);
        a->setObjectName(QStringLiteral("Tecla_") + QString(t.tecla).replace(QLatin1Char('+'), QLatin1Char('_')));
        a->setShortcut(QKeySequence(t.tecla));
        a->setShortcutContext(Qt::WindowShortcut);
        const QString id = t.comando;
        connect(a, &QAction::triggered, this, [this, id] { executar(id); });
        addAction(a);
    }
}

void TForm1::atualizarStatus()
{
    const QDateTime agora = QDateTime::currentDateTime();
    StatusBar1[1]->setText(QStringLiteral("Data: ") + qv::formatDate(agora.date()));
    StatusBar1[2]->setText(QStringLiteral("Hora: ") + qv::formatTime(agora.time()));
    StatusBar1[3]->setText(m_estado.operador.textoStatus());
    if (!m_estado.Versao.isEmpty())
        StatusBar1[6]->setText(QStringLiteral("Versão ") + m_estado.Versao);
}

void TForm1::atualizarRotulosEmpresa()
{
    LBL_EMPRESA->setText(m_estado.EmpNomeFantasia);
    LBL_EMPRESA2->setText(m_estado.EmpNomeFantasia);
    LBL_NOMERAZAO->setText(m_estado.EmpRazao);
    LBL_CNPJ->setText(m_estado.EmpCnpj);
}

} // namespace qv::mainwindow
