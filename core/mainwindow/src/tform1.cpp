#include "qv/mainwindow/tform1.h"

#include "qv/config/configini.h"
#include "qv/company/tform_loja.h"
#include "qv/configwindow/tform_configsis.h"
#include "qv/datahome.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/tablemodel.h"
#include "qv/format.h"
#include "qv/login/tform_acesso.h"
#include "qv/mainwindow/atualizacao.h"
#include "qv/mainwindow/comandos.h"
#include "qv/mainwindow/inicio.h"
#include "qv/mainwindow/inventario.h"
#include "qv/mainwindow/modulofiscal.h"
#include "qv/mainwindow/servicos.h"
#include "qv/messages.h"
#include "qv/operators/tform_operador.h"
#include "qv/printing/printing.h"
#include "qv/receipt/panel_recibo.h"
#include "qv/search/tform_pesquisa.h"
#include "qv/startup/safetycopy.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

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

// ---- the background picture's panel ------------------------------------------------------------

namespace {

class PainelImagemFundo : public QDialog
{
public:
    PainelImagemFundo(TForm1 &f, const qv::config::ConfigSistema &cfg) : QDialog(&f), m_f(f)
    {
        setObjectName(QStringLiteral("Panel_imgfundo"));
        setWindowTitle(QStringLiteral("QUORVEL - Troca de Plano de Fundo"));
        auto *lay = new QVBoxLayout(this);
        m_grande = new QLabel(this);
        m_grande->setObjectName(QStringLiteral("IMG_FUNDO"));
        m_grande->setFixedSize(360, 240);
        m_grande->setFrameShape(QFrame::Box);
        m_grande->setAlignment(Qt::AlignCenter);
        m_pequena = new QLabel(m_grande);
        m_pequena->setObjectName(QStringLiteral("IMG_FUNDO2"));
        m_pequena->setGeometry(90, 60, 180, 120);
        m_pequena->setAlignment(Qt::AlignCenter);
        lay->addWidget(m_grande);
        m_esticar = new QCheckBox(QStringLiteral("Extender Imagem"), this);
        lay->addWidget(m_esticar);
        auto *bts = new QHBoxLayout;
        auto *loc = new QPushButton(QStringLiteral("Localizar..."), this);
        auto *salvar = new QPushButton(QStringLiteral("Salvar"), this);
        auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
        bts->addWidget(loc);
        bts->addWidget(salvar);
        bts->addWidget(cancelar);
        lay->addLayout(bts);
        if (!cfg.PlanoF.isEmpty() && QFileInfo::exists(cfg.PlanoF)) {
            m_arquivo = cfg.PlanoF;
            m_esticar->setChecked(cfg.PlanoImgExt);
        }
        mostrar();
        connect(m_esticar, &QCheckBox::toggled, this, [this] { mostrar(); });
        connect(loc, &QPushButton::clicked, this, [this] {
            const QString a = QFileDialog::getOpenFileName(
                this, QStringLiteral("Localizar imagem"), QString(),
                QStringLiteral("Imagens (*.jpg *.jpeg *.png *.bmp *.gif)"));
            if (a.isEmpty())
                return;
            if (QPixmap(a).isNull()) {
                Messages::error(QStringLiteral("O arquivo escolhido não é uma imagem válida."), this);
                return;
            }
            m_arquivo = a;
            mostrar();
        });
        connect(salvar, &QPushButton::clicked, this, [this] {
            m_f.aplicarImagemFundo(m_arquivo, m_esticar->isChecked());
            accept();
        });
        connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    }

private:
    void mostrar()
    {
        m_grande->clear();
        m_pequena->clear();
        if (m_arquivo.isEmpty())
            return;
        const QPixmap p(m_arquivo);
        QLabel *alvo = m_esticar->isChecked() ? m_grande : m_pequena;
        alvo->setPixmap(p.scaled(alvo->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_pequena->setVisible(!m_esticar->isChecked());
    }

    TForm1 &m_f;
    QLabel *m_grande;
    QLabel *m_pequena;
    QCheckBox *m_esticar;
    QString m_arquivo;
};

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

// ---- TForm1 ----------------------------------------------------------------------------------

TForm1::TForm1(qv::datamodule::TDM &dm, qv::operators::OperatorSession &sessao, int bancoAtualizado,
               RegistroJanelas *registro, QWidget *parent)
    : QMainWindow(parent), m_dm(dm), m_estado(sessao), m_registro(registro ? registro : &RegistroJanelas::global())
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("QUORVEL - Sistema Comercial"));
    if (!registro)
        registrarJanelasDoNucleo(*m_registro);
    montarFundo();
    montarMenu();
    montarBarras();
    montarPaineis();
    montarStatus();
    montarTeclas();
    FormCreate(bancoAtualizado);
    criarPesquisa();
}

namespace {
TForm1 *g_janelaPrincipal = nullptr;
}

TForm1::~TForm1()
{
    if (g_janelaPrincipal == this)
        g_janelaPrincipal = nullptr;
    m_pesquisa.reset();
}

qv::search::TForm_pesquisa *pesquisaGeral()
{
    return g_janelaPrincipal ? &g_janelaPrincipal->pesquisa() : nullptr;
}

void TForm1::criarPesquisa()
{
    qv::search::ContextoPesquisa ctx;
    ctx.ModoPesquisa = &m_estado.ModoPesquisa;
    ctx.DestinoPesquisa = &m_estado.DestinoPesquisa;
    ctx.UltimoModoPesquisa = &m_estado.UltimoModoPesquisa;
    ctx.cadastroFornecedor = [this] { executar(QStringLiteral("FORNECEDOR1Click")); };
    ctx.cadastroCliente = [this] { executar(QStringLiteral("CLIENTE1Click")); };
    ctx.exportarExcel = [this](const qv::db::DatasetTableModel &modelo, const QString &legenda,
                               const QList<int> &ordem) {
        ExportarExcel(modelo, legenda, ordem);
    };
    m_pesquisa = std::make_unique<qv::search::TForm_pesquisa>(m_dm.CONEX, m_dm.CDS_PESQG, std::move(ctx), this);
    g_janelaPrincipal = this;
}

QDate TForm1::hoje() const
{
    return m_hoje.isValid() ? m_hoje : QDate::currentDate();
}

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

// ---- creation, show, activation -------------------------------------------------------------

void TForm1::FormCreate(int bancoAtualizado)
{
    if (bancoAtualizado == 1) {
        VerltimaStatusVerso1Click();
        LBL_EXIBIR_AVISO->show();
    }
    const QString fundo = qv::dataPath(QStringLiteral("DADOS/imagem_fundo.jpg"));
    if (QFileInfo::exists(fundo))
        IMG_FUNDO->carregar(fundo);
    // the daily end of expired promotions
    try {
        const auto ultima = qv::config::registro::chqPromo();
        if (ultima && qv::parseDate(ultima->trimmed()) != hoje()) {
            TIMER_CHQPROMO->start();
            QCoreApplication::processEvents();
        }
        executarPromocoesDiarias(m_dm.CONEX, hoje());
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
    }
    TIMER_CHQPROMO->stop();
    LBL_CHQPROMO->hide();
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TForm1::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (!m_mostrada) {
        m_mostrada = true;
        FormShow();
        QTimer::singleShot(0, this, [this] { FormActivate(); });
    }
}

void TForm1::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && m_mostrada)
        verificarAtualizacaoSemanal();
}

void TForm1::FormShow()
{
    qv::config::ConfigIni ini;
    carregarConfiguracao(m_estado, ini);
    m_dm.PrefixoServidor = m_estado.cfg.PrefixoServidor;
    if (m_nfe)
        m_nfe->setVisible(m_estado.cfg.CfgEmitirNF == 1);

    // background of the settings
    if (!m_estado.cfg.PlanoF.isEmpty() && QFileInfo::exists(m_estado.cfg.PlanoF) && IMG_FUNDO->carregar(m_estado.cfg.PlanoF))
        IMG_FUNDO->setEsticar(m_estado.cfg.PlanoImgExt);

    // printers
    const QStringList impressoras = qv::printing::printerNames();
    if (!carregarImpressoras(m_estado, ini, impressoras, NomeImpressoraPadrao()) && !m_avisouSemImpressora) {
        m_avisouSemImpressora = true;
        Messages::warning(kSemImpressoras, this);
    }

    // company, version, cards
    try {
        carregarEmpresa(m_estado, m_dm.CONEX);
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
    }
    try {
        m_estado.Versao = lerVersao(m_dm.CONEX);
        LBL_VERSAO->setText(m_estado.Versao);
    } catch (const qv::db::DbError &e) {
        Messages::error(kFalhaVersao + e.message(), this);
    }
    atualizarStatus();

    if (m_estado.cfg.CfgAvisoApagar == 1) {
        try {
            abrirPagarHoje(CDS_APAGARHOJE, m_dm.CONEX, hoje());
            m_estado.PainelPagarData1 = qv::formatDate(hoje().addDays(-30));
            m_estado.PainelPagarData2 = qv::formatDate(hoje());
            LBL_CAPTION_APAGAR->setText(kCaptionPagar);
            if (!CDS_APAGARHOJE.isEmpty()) {
                Timer1->start(1000);
                PANEL_APAGAR->move(275, 96);
                PANEL_APAGAR->show();
                PANEL_APAGAR->raise();
                LBL_TOTALPAG->setText(totalFormatado(CDS_APAGARHOJE, QStringLiteral("VLR_PAG")));
                DBGrid1->resizeColumnsToContents();
            }
            abrirChequesHoje(CDS_CHQHOJE, m_dm.CONEX, hoje());
            if (!CDS_CHQHOJE.isEmpty()) {
                Timer1->start(1000);
                Panel_cheques->move(278, 449);
                Panel_cheques->show();
                Panel_cheques->raise();
                LBL_TOTALCHQ->setText(totalFormatado(CDS_CHQHOJE, QStringLiteral("VALOR_CHQ")));
                DBGrid2->resizeColumnsToContents();
            }
        } catch (const qv::db::DbError &e) {
            Messages::error(e.message(), this);
        }
    }
    try {
        carregarCartoes(m_estado, m_dm.CONEX);
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
    }
    atualizarRotulosEmpresa();

    try {
        m_estado.AvisoBackup = avisoBackupDevido(m_dm.CONEX, hoje()) ? 1 : 0;
    } catch (const qv::db::DbError &) {
        m_estado.AvisoBackup = 0;
    }
    if (m_estado.AvisoBackup == 1) {
        AvisoBackupToggles = 0;
        Timer2->setInterval(300);
    }
}

void TForm1::FormActivate()
{
    if (m_dm.PrimeiraCarga == 1) {
        QCoreApplication::processEvents();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        testarTabelasPrimeiraCarga(m_dm, this);
        QApplication::restoreOverrideCursor();
        m_dm.PrimeiraCarga = 0;
    }
    verificarAtualizacaoSemanal();
}

void TForm1::verificarAtualizacaoSemanal()
{
    qv::config::ConfigIni ini;
    if (ini.marcarChecagemSeDevida(hoje()))
        verificadorAtualizacao().ChecarNovaVersao(this, m_estado.Versao);
}

// ---- timers and panels ------------------------------------------------------------------------

void TForm1::Timer1Timer()
{
    if (m_estado.cfg.CfgAvisoApagar != 1) {
        Timer1->stop();
        return;
    }
    const bool pagar = CDS_APAGARHOJE.isOpen() && !CDS_APAGARHOJE.isEmpty();
    const bool cheques = CDS_CHQHOJE.isOpen() && !CDS_CHQHOJE.isEmpty();
    // three toggles, one a second; the fourth tick leaves the panels shown
    if (Timer1Tag <= 2) {
        if (pagar)
            PANEL_APAGAR->setVisible(PANEL_APAGAR->isHidden());
        if (cheques)
            Panel_cheques->setVisible(Panel_cheques->isHidden());
        ++Timer1Tag;
    } else {
        Timer1Tag = 0;
        Timer1->stop();
        PANEL_APAGAR->setVisible(pagar);
        Panel_cheques->setVisible(cheques);
    }
}

void TForm1::Timer2Timer()
{
    if (m_estado.AvisoBackup == 1) {
        const bool v = LBL_AVISOBACKUP->isHidden();
        LBL_AVISOBACKUP->setVisible(v);
        LBL_AVISOBACKUP2->setVisible(v);
        if (++AvisoBackupToggles >= 11) {
            m_estado.AvisoBackup = 0;
            LBL_AVISOBACKUP->show();
            LBL_AVISOBACKUP2->show();
        }
    }
    atualizarStatus();
}

void TForm1::DBGrid1DblClick()
{
    if (m_estado.operador.NivelOperador == 4) {
        Messages::warning(recusa::R, this);
        return;
    }
    if (m_estado.operador.PermMovgRc != 1) {
        Messages::warning(recusa::ConsultaPagar, this);
        return;
    }
    m_estado.PagarViaPainel = 1;
    ContextoJanela ctx{QStringLiteral("TForm_pagar"), QStringLiteral("DBGrid1DblClick"), m_dm, m_estado, this,
                       {{QStringLiteral("aba"), QStringLiteral("Movimento geral")},
                        {QStringLiteral("tag"), 1},
                        {QStringLiteral("DateEdit1"), m_estado.PainelPagarData1},
                        {QStringLiteral("DateEdit2"), m_estado.PainelPagarData2}}};
    if (!m_registro->abrir(ctx))
        m_estado.PagarViaPainel = 0;
}

void TForm1::IdHTTP1WorkBegin(qint64 tamanho)
{
    m_estado.TamanhoDownload = tamanho;
    // the gauge counts in kilobytes: a large download fits its int range
    Gauge1->setRange(0, int(std::max<qint64>(1, tamanho / 1024)));
    Gauge1->setValue(0);
}

void TForm1::IdHTTP1Work(qint64 recebido)
{
    QCoreApplication::processEvents();
    Gauge1->setValue(int(std::min<qint64>(recebido / 1024, Gauge1->maximum())));
    Gauge1->show();
    LBL_VerAtual->setText(QStringLiteral("Verificando Atualização"));
    LBL_VerAtual->show();
}

void TForm1::IdHTTP1WorkEnd()
{
    Gauge1->setValue(Gauge1->maximum());
    Gauge1->hide();
    LBL_VerAtual->hide();
}

void TForm1::DBGrid2DblClick()
{
    executar(QStringLiteral("ControledeChquesPr1Click"));
}

void TForm1::VerltimaStatusVerso1Click()
{
    try {
        m_estado.Versao = lerVersao(m_dm.CONEX);
    } catch (const qv::db::DbError &e) {
        Messages::error(kFalhaVersao + e.message(), this);
    }
    LBL_VERSAO->setText(m_estado.Versao);
    RichEdit1->setHtml(QStringLiteral("<p>Banco de dados na versão <b>%1</b>.</p>"
                                      "<p>As correções e novidades de cada versão estão no Manual de Ajuda (F1).</p>")
                           .arg(m_estado.Versao.toHtmlEscaped()));
    LBL_EXIBIR_AVISO->hide();
    Panel_atualiza->move(259, 71);
    Panel_atualiza->show();
    Panel_atualiza->raise();
}

void TForm1::Label2DblClick()
{
    try {
        Messages::info(adicionarCamposCestSntf(m_dm.CONEX), this);
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
    }
}

void TForm1::mostrarContagemExclusiva()
{
    if (QAction *a = m_acoes.value(QStringLiteral("ContagemExclusivaEstoque1Click")))
        a->setVisible(true);
    m_estado.ContagemExclusivaVisivel = true;
    Messages::info(QStringLiteral("Sistema de Contagem de Estoque Exclusiva Ativo com Sucesso!"), this,
                   QStringLiteral("Quorvel"));
}

bool TForm1::eventFilter(QObject *o, QEvent *e)
{
    if (o == Label2 && e->type() == QEvent::MouseButtonDblClick) {
        executar(QStringLiteral("Label2DblClick"));
        return true;
    }
    if ((o == PANEL_APAGAR || o == Panel_cheques) && e->type() == QEvent::MouseButtonDblClick) {
        static_cast<QWidget *>(o)->hide();
        return true;
    }
    if ((o == LBL_AVISOBACKUP || o == LBL_AVISOBACKUP2) && e->type() == QEvent::MouseButtonRelease) {
        executar(QStringLiteral("Backup1Click"));
        return true;
    }
    if (e->type() == QEvent::MouseMove && Timer1->isActive() &&
        (o == DBGrid1->viewport() || o == DBGrid2->viewport())) {
        Timer1->stop();
        Timer1Tag = 0;
        PANEL_APAGAR->setVisible(CDS_APAGARHOJE.isOpen() && !CDS_APAGARHOJE.isEmpty());
        Panel_cheques->setVisible(CDS_CHQHOJE.isOpen() && !CDS_CHQHOJE.isEmpty());
    }
    return QMainWindow::eventFilter(o, e);
}

// ---- commands ---------------------------------------------------------------------------------

QAction *TForm1::acao(const QString &comando) const
{
    return m_acoes.value(comando);
}

bool TForm1::executar(const QString &id, const QVariantMap &extras)
{
    const Comando *c = comando(id);
    if (!c)
        return false;
    if (id == QLatin1String("Backup1Click")) {
        // the warning stops as soon as the operator goes for the backup
        m_estado.AvisoBackup = 0;
        LBL_AVISOBACKUP->hide();
        LBL_AVISOBACKUP2->hide();
    }
    const auto recusado = recusaDoComando(*c, m_estado, [this](const QString &col) { return VerificaPermissao(col); });
    if (recusado) {
        Messages::warning(*recusado, this);
        return false;
    }
    if (c->janela.isEmpty())
        return acaoInterna(id);

    if ((id == QLatin1String("ExportarDados1Click") || id == QLatin1String("Importardados1Click")) &&
        m_estado.cfg.CfgMon == 1) {
        m_dm.GravarMonit(id == QLatin1String("ExportarDados1Click") ? QStringLiteral("ENTROU EM EXPORTAR DADOS")
                                                                     : QStringLiteral("ENTROU EM IMPORTAR DADOS"),
                         m_estado.operador.CodOperador);
    }
    ContextoJanela ctx{c->janela, id, m_dm, m_estado, this, extras};
    m_registro->abrir(ctx);
    atualizarStatus();
    return true;
}

bool TForm1::acaoInterna(const QString &id)
{
    if (id == QLatin1String("ransfernciaparaFiliais1Click")) {
        m_estado.ModoOutrasSaidas = QStringLiteral("Transf");
        Messages::warning(QStringLiteral("Sistema ATIVO para realizar registro de transferências para Filias. Favor vá "
                                         "à tela de VENDAS BALCÃO e pode inicar o processo!"),
                          this, QStringLiteral("Quorvel"));
    } else if (id == QLatin1String("Dev_mercClick")) {
        m_estado.ModoOutrasSaidas = QStringLiteral("Devol");
        Messages::warning(QStringLiteral("Sistema ATIVO para realizar registro de Devolução de Mercadorias Compradas. "
                                         "Favor vá à tela de VENDAS BALCÃO e pode inicar o processo!"),
                          this, QStringLiteral("Quorvel"));
    } else if (id == QLatin1String("Atualizao1Click")) {
        Messages::info(QStringLiteral("Este banco de dados já está atualizado para a versão atual!"), this);
    } else if (id == QLatin1String("VerificarAtualizaes1Click")) {
        verificadorAtualizacao().verificarAgora(this, m_estado.Versao);
    } else if (id == QLatin1String("Abacor1Click")) {
        return Abacor1Click();
    } else if (id == QLatin1String("ManualdeAjuda1Click")) {
        AbrirAjuda();
    } else if (id == QLatin1String("VideoAulasBsicas1Click")) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QString url = qv::config::ConfigIni().arquivo().readString(
            QStringLiteral("LINKS"), QStringLiteral("VIDEO_AULAS"), QStringLiteral("https://www.quorvel.com.br/videoaulas"));
        const bool aberto = abrirNoDesktop(url);
        QApplication::restoreOverrideCursor();
        if (!aberto)
            Messages::warning(kSemNavegador.arg(url), this);
    } else if (id == QLatin1String("VerltimaStatusVerso1Click")) {
        VerltimaStatusVerso1Click();
    } else if (id == QLatin1String("img_operador2Click")) {
        qv::login::trocarOperador(m_dm, m_estado.operador, m_estado.cfg.CfgMon, this);
        atualizarStatus();
    } else if (id == QLatin1String("IMG_SAIR2Click")) {
        sair();
    } else if (id == QLatin1String("img_nfe2Click")) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ok = iniciarModuloFiscal().isEmpty();
        QApplication::restoreOverrideCursor();
        if (!ok) {
            Messages::warning(QStringLiteral("Não foi possível localizar o programa de emissão de Nota Fiscal instalado. "
                                             "Você será direcionado ao link para Baixar e Instalar..."),
                              this, QStringLiteral("Quorvel"));
            abrirNoDesktop(qv::config::ConfigIni().arquivo().readString(
                QStringLiteral("LINKS"), QStringLiteral("DOWNLOAD_FISCAL"), QStringLiteral("https://www.quorvel.com.br/fiscal")));
        }
    } else if (id == QLatin1String("INVENTRIOANUAL1Click")) {
        INVENTRIOANUAL1Click();
    } else if (id == QLatin1String("rocarImagemdeFundo1Click")) {
        rocarImagemdeFundo1Click();
    } else if (id == QLatin1String("Label2DblClick")) {
        Label2DblClick();
    } else if (id == QLatin1String("ContagemExclusivaAtivar")) {
        mostrarContagemExclusiva();
    } else {
        return false;
    }
    return true;
}

void TForm1::sair()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qv::startup::copiasDeSeguranca(m_dm);
    QApplication::restoreOverrideCursor();
    close();
}

void TForm1::closeEvent(QCloseEvent *e)
{
    if (!m_fechada) {
        m_fechada = true;
        Timer1->stop();
        Timer2->stop();
        CDS_APAGARHOJE.close();
        CDS_CHQHOJE.close();
        qv::startup::fecharProgramaPrincipal(m_dm, m_estado.operador, m_estado.cfg.CfgMon);
    }
    e->accept();
}

// ---- services ---------------------------------------------------------------------------------

void TForm1::AbrirImpressao(std::unique_ptr<qv::report::Report> relatorio, const QString &titulo)
{
    qv::printing::AbrirImpressao(std::move(relatorio), titulo, LBL_EMPRESA->text(), this);
}

QString TForm1::ExportarExcel(const qv::db::DatasetTableModel &grade, const QString &legenda, const QList<int> &ordem)
{
    return qv::mainwindow::ExportarExcel(grade, legenda, this, ordem);
}

void TForm1::AbrirAjuda()
{
    qv::mainwindow::AbrirAjuda(this);
}

bool TForm1::VerificaPermissao(const QString &coluna, int codOperador)
{
    try {
        return qv::mainwindow::VerificaPermissao(m_dm.CONEX, coluna, codOperador);
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
        return false;
    }
}

bool TForm1::abrir_formAcesso()
{
    const bool ok = qv::login::abrirFormAcesso(m_dm, m_estado.operador, m_estado.cfg.CfgMon, this);
    atualizarStatus();
    return ok;
}

bool TForm1::Abacor1Click()
{
    return qv::mainwindow::Abacor1Click(this);
}

QString TForm1::NomeImpressoraPadrao() const
{
    return qv::mainwindow::NomeImpressoraPadrao();
}

void TForm1::atualizarImpressoras()
{
    resolverImpressoras(m_estado, qv::printing::printerNames());
}

QString TForm1::ObterPastaBanco() const
{
    return pastaDoBanco(m_dm.CONEX.isOpen() ? m_dm.CONEX.params().database : m_dm.localizacao().database,
                        m_estado.cfg.PrefixoServidor);
}

void TForm1::INVENTRIOANUAL1Click()
{
    CabecalhoInventario cab;
    cab.razao = LBL_NOMERAZAO->text();
    cab.endereco = m_estado.EmpEndereco;
    cab.bairro = m_estado.EmpBairro;
    cab.cidadeUf = m_estado.EmpCidadeUf;
    cab.cep = m_estado.EmpCep;
    cab.fone = m_estado.EmpFone;
    cab.cnpj = LBL_CNPJ->text();
    cab.inscEst = m_estado.EmpInscEst;
    atualizarImpressoras();
    cab.impressora = m_estado.NomeImpRelatorio;
    std::unique_ptr<qv::report::Report> rel;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // the year goes in after the products are read; the label is set below
        rel = montarInventario(m_dm.CONEX, cab, QString());
    } catch (const qv::db::DbError &e) {
        QApplication::restoreOverrideCursor();
        Messages::error(e.message(), this);
        return;
    }
    QApplication::restoreOverrideCursor();
    const QString ano = (perguntarTexto ? perguntarTexto(kInventarioTituloPergunta, kInventarioPergunta)
                                        : QInputDialog::getText(this, kInventarioTituloPergunta, kInventarioPergunta))
                            .trimmed();
    if (ano.isEmpty()) {
        Messages::error(kInventarioSemAno, this);
        return;
    }
    if (auto *l = rel->label(QStringLiteral("QRL_DataInventario")))
        l->setText(QStringLiteral("Em 31 de dezembro de ") + ano);
    AbrirImpressao(std::move(rel), kInventarioTitulo);
}

void TForm1::rocarImagemdeFundo1Click()
{
    PainelImagemFundo p(*this, m_estado.cfg);
    p.exec();
}

void TForm1::aplicarImagemFundo(const QString &arquivo, bool esticar)
{
    qv::config::ConfigIni ini;
    QString gravar;
    if (!arquivo.isEmpty() && QFileInfo::exists(arquivo)) {
        if (IMG_FUNDO->carregar(arquivo))
            gravar = arquivo;
        else
            Messages::error(QStringLiteral("Não foi possível carregar a imagem %1").arg(arquivo), this);
    }
    ini.gravarImagemFundo(gravar, esticar);
    if (!gravar.isEmpty())
        m_estado.cfg.PlanoF = gravar;
    m_estado.cfg.PlanoImgExt = esticar;
    IMG_FUNDO->setEsticar(esticar);
}

// ---- registrations, hand-over ----------------------------------------------------------------

qv::configwindow::ContextoConfiguracao contextoConfiguracao(EstadoForm1 &e)
{
    qv::configwindow::ContextoConfiguracao ctx;
    ctx.cfg = &e.cfg;
    ctx.ImpPadrao = &e.ImpPadrao;
    ctx.ImpComprovante = &e.ImpComprovante;
    ctx.ImpCarne = &e.ImpCarne;
    ctx.ImpRelatorio = &e.ImpRelatorio;
    ctx.ImpPdf = &e.ImpPdf;
    ctx.codOperador = e.operador.CodOperador;
    return ctx;
}

void registrarJanelasDoNucleo(RegistroJanelas &r)
{
    if (!r.contem(QStringLiteral("TForm_operador"))) {
        r.registrar(QStringLiteral("TForm_operador"), [](ContextoJanela &c) {
            qv::operators::TForm_operador w(c.dm, &c.estado.operador, c.estado.cfg.CfgMon, c.pai);
            w.abrirAjuda = [pai = c.pai] { qv::mainwindow::AbrirAjuda(pai); };
            w.exec();
        });
    }
    if (!r.contem(QStringLiteral("TForm_configsis"))) {
        r.registrar(QStringLiteral("TForm_configsis"), [](ContextoJanela &c) {
            EstadoForm1 &e = c.estado;
            qv::datamodule::TDM &dm = c.dm;
            auto *form1 = qobject_cast<TForm1 *>(c.pai);
            qv::configwindow::ContextoConfiguracao ctx = contextoConfiguracao(e);
            ctx.gravarMonit = [&dm, &e](const QString &t) { dm.GravarMonit(t, e.operador.CodOperador); };
            ctx.apontarMonitora = [&dm, &e] { dm.apontarMonitora(e.operador.CodOperador); };
            ctx.moduloFiscalVisivel = [form1](bool v) {
                if (form1)
                    if (QAction *a = form1->findChild<QAction *>(QStringLiteral("img_nfe2")))
                        a->setVisible(v);
            };
            ctx.abrirAjuda = [pai = c.pai] { qv::mainwindow::AbrirAjuda(pai); };
            // the program ends as the main window's close does (log, connection), never
            // by ending processes
            ctx.encerrarPrograma = [form1] {
                if (form1)
                    form1->close();
                QCoreApplication::exit(1);
            };
            qv::configwindow::TForm_configsis w(ctx, c.pai);
            w.exec();
            // printers chosen in "Definir Impressoras" serve the next print of this run
            resolverImpressoras(e, qv::printing::printerNames());
        });
    }
    if (!r.contem(QStringLiteral("TForm_pesquisa"))) {
        // "Posição do Estoque": the run's search window with its stock-position panel; until
        // the products side gives the panel, the command says the module is not available
        // (a bare customer search would answer another question).
        r.registrar(QStringLiteral("TForm_pesquisa"), [](ContextoJanela &c) {
            auto *form1 = qobject_cast<TForm1 *>(c.pai);
            qv::search::TForm_pesquisa *p = form1 ? &form1->pesquisa() : pesquisaGeral();
            if (!p || !p->mostrarPosicaoEstoque())
                Messages::info(kModuloIndisponivel, c.pai);
        });
    }
    if (!r.contem(QStringLiteral("TForm_operador.recibo"))) {
        // "Imprimir Recibo": the manual receipt panel, prepared as TForm1.AbrirRecibo does.
        r.registrar(QStringLiteral("TForm_operador.recibo"), [](ContextoJanela &c) {
            EstadoForm1 &e = c.estado;
            auto *form1 = qobject_cast<TForm1 *>(c.pai);
            qv::receipt::TForm_recibo w(c.pai);
            qv::receipt::Panel_recibo *p = w.panel();
            resolverImpressoras(e, qv::printing::printerNames());
            p->impRelatorio = e.NomeImpRelatorio;
            p->impComprovante = e.NomeImpComprovante;
            p->formatoBobina.tamFonte = e.cfg.CfgTamFonte;
            p->formatoBobina.limiteSup = e.cfg.CfgLimiteSup;
            p->formatoBobina.limiteEsq = e.cfg.CfgLimiteEsq;
            if (!e.cfg.CfgTamBobina.isEmpty() && e.cfg.CfgTamBobina != QLatin1String("80mm"))
                p->formatoBobina.larguraMm = 56;
            p->pesquisarCliente = [form1](qv::receipt::Panel_recibo &painel) {
                qv::search::TForm_pesquisa *pesq = form1 ? &form1->pesquisa() : pesquisaGeral();
                if (!pesq)
                    return;
                pesq->reiniciarCampoSeOutroModo(QStringLiteral("CLIENTES"));
                pesq->pesquisar(QStringLiteral("CLIENTES"), QStringLiteral("RECIBO"),
                                {[&painel](const qv::search::Escolha &esc) { painel.CAMPO2->setText(esc.nome); }});
            };
            qv::receipt::DadosEmpresa emp;
            emp.nomeFantasia = form1 ? form1->LBL_EMPRESA->text() : e.EmpNomeFantasia;
            emp.razaoSocial = e.EmpRazao;
            emp.endereco = e.EmpEndereco;
            emp.bairro = e.EmpBairro;
            emp.cep = e.EmpCep;
            emp.cidadeUf = e.EmpCidadeUf;
            emp.fone = e.EmpFone;
            emp.cnpj = e.EmpCnpj;
            p->preparar(emp);
            w.exec();
        });
    }
    if (!r.contem(QStringLiteral("TForm_loja"))) {
        r.registrar(QStringLiteral("TForm_loja"), [](ContextoJanela &c) {
            EstadoForm1 &e = c.estado;
            auto *form1 = qobject_cast<TForm1 *>(c.pai);
            qv::company::ContextoEmpresa ctx;
            ctx.aoSalvar = [&e, form1](const QString &fantasia, int usarOS) {
                e.EmpNomeFantasia = fantasia;
                e.EmpUsarOS = usarOS;
                if (form1) {
                    form1->LBL_EMPRESA->setText(fantasia);
                    form1->LBL_EMPRESA2->setText(fantasia);
                }
            };
            ctx.aoFechar = [&e, form1](const qv::company::EmpresaPrincipal &emp) {
                static_cast<qv::company::EmpresaPrincipal &>(e) = emp;
                // "Razão:" and "CNPJ:" (and the reports' heading taken from them) at once
                if (form1)
                    form1->atualizarRotulosEmpresa();
            };
            ctx.abrirAjuda = [pai = c.pai] { qv::mainwindow::AbrirAjuda(pai); };
            qv::company::TForm_loja w(c.dm.CDS_LOJA, c.dm.CONEX, ctx, c.pai);
            w.exec();
        });
    }
}

QMainWindow *criarJanelaPrincipal(qv::datamodule::TDM &dm, qv::operators::OperatorSession &session, int bancoAtualizado)
{
    auto *w = new TForm1(dm, session, bancoAtualizado);
    w->showMaximized();
    return w;
}

} // namespace qv::mainwindow
