#include "qv/stock/labelsheets/tform_etiquetas.h"

#include "qv/datamodule/tdm.h"
#include "qv/config/configini.h"
#include "qv/db/clientdataset.h"
#include "qv/db/tablemodel.h"
#include "qv/messages.h"
#include "qv/report/report.h"
#include "qv/stock/labelsheets/sheeteditor.h"
#include "qv/stock/labelsheets/trel_etiquetas.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace qv::stock::labelsheets {

namespace {

const QString kSeparador = QStringLiteral("-----------------------------------------------------");

// Digits and the comma only (Backspace, Tab and Enter pass as keys, not as text).
void soNumeros(QLineEdit *e)
{
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), e));
}

QLabel *rotulo(const QString &t, QWidget *pai)
{
    auto *l = new QLabel(t, pai);
    return l;
}

double numero(const QString &t) { return QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(); }

QString textoNumero(const QVariant &v)
{
    if (v.isNull())
        return {};
    QString s = QString::number(v.toDouble(), 'f', 2);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

TForm_etiquetas::TForm_etiquetas(qv::datamodule::TDM &dm, ContextoEtiquetas ctx, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("TForm_etiquetas"));
    setWindowTitle(QStringLiteral("GERAÇÃO DE ETIQUETAS"));
    auto *raiz = new QVBoxLayout(this);

    // ---- source, search, ranges ------------------------------------------------------
    auto *topo = new QFrame(this);
    topo->setFrameShape(QFrame::StyledPanel);
    auto *g = new QGridLayout(topo);
    g->addWidget(rotulo(QStringLiteral("GERAR ETIQUETAS DE"), topo), 0, 0);
    CB_FONTE = new QComboBox(topo);
    CB_FONTE->addItems({QStringLiteral("PRODUTOS"), QStringLiteral("FONERCEDORES"), QStringLiteral("Clientes...")});
    CB_FONTE->setCurrentIndex(-1);
    g->addWidget(CB_FONTE, 0, 1);
    Panel_clientes = new QFrame(topo);
    Panel_clientes->setFrameShape(QFrame::Box);
    auto *lc = new QVBoxLayout(Panel_clientes);
    lc->setContentsMargins(2, 2, 2, 2);
    auto *lblCli = new QLabel(QStringLiteral("ETIQUETAS\nPARA\nCLIENTES"), Panel_clientes);
    lblCli->setAlignment(Qt::AlignCenter);
    QFont fb = lblCli->font();
    fb.setBold(true);
    lblCli->setFont(fb);
    lc->addWidget(lblCli);
    g->addWidget(Panel_clientes, 0, 0, 2, 2);
    Panel_clientes->hide();

    g->addWidget(rotulo(QStringLiteral("Pesquisar Por.:"), topo), 1, 0);
    CB_PESQUISA = new QComboBox(topo);
    g->addWidget(CB_PESQUISA, 1, 1);

    Panel_codigo = new QFrame(topo);
    auto *hc = new QHBoxLayout(Panel_codigo);
    hc->setContentsMargins(0, 0, 0, 0);
    hc->addWidget(rotulo(QStringLiteral("ENTRE:"), Panel_codigo));
    ED_COD1 = new QLineEdit(QStringLiteral("1"), Panel_codigo);
    hc->addWidget(ED_COD1);
    hc->addWidget(rotulo(QStringLiteral("E"), Panel_codigo));
    ED_COD2 = new QLineEdit(QStringLiteral("30"), Panel_codigo);
    hc->addWidget(ED_COD2);
    soNumeros(ED_COD1);
    soNumeros(ED_COD2);
    g->addWidget(Panel_codigo, 2, 0, 1, 2);

    Panel_data = new QFrame(topo);
    auto *hd = new QHBoxLayout(Panel_data);
    hd->setContentsMargins(0, 0, 0, 0);
    const QDate hoje = m_ctx.hoje.isValid() ? m_ctx.hoje : QDate::currentDate();
    hd->addWidget(rotulo(QStringLiteral("Entre"), Panel_data));
    DT1 = new QDateEdit(hoje.addMonths(-1), Panel_data);
    DT1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DT1->setCalendarPopup(true);
    hd->addWidget(DT1);
    hd->addWidget(rotulo(QStringLiteral("E"), Panel_data));
    DT2 = new QDateEdit(hoje, Panel_data);
    DT2->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DT2->setCalendarPopup(true);
    hd->addWidget(DT2);
    g->addWidget(Panel_data, 3, 0, 1, 2);

    LBL_MODELO = rotulo(QStringLiteral("MODELO.:"), topo);
    g->addWidget(LBL_MODELO, 4, 0);
    CB_MODELO = new QComboBox(topo);
    CB_MODELO->addItems({QStringLiteral("Tamanho I com Código de Barra"), QStringLiteral("Tamanho II com Código de Barra"),
                         QStringLiteral("Tamanho III com Código de Barra"), kSeparador,
                         QStringLiteral("Tamanho I sem Código de Barra"), QStringLiteral("Tamanho II sem Código de Barra")});
    if (auto *m = qobject_cast<QStandardItemModel *>(CB_MODELO->model()))
        m->item(3)->setEnabled(false);
    CB_MODELO->setCurrentIndex(-1);
    CB_MODELO->setMinimumContentsLength(28);
    g->addWidget(CB_MODELO, 4, 1);

    CK_ESTOQUE = new QCheckBox(QStringLiteral("1 Etiqueta por produto do estoque"), topo);
    CK_PRECO = new QCheckBox(QStringLiteral("Incluir Preço."), topo);
    g->addWidget(CK_ESTOQUE, 5, 0, 1, 2);
    g->addWidget(CK_PRECO, 6, 0, 1, 2);
    raiz->addWidget(topo);

    // ---- paper, sheet, start position --------------------------------------------------
    auto *meio = new QFrame(this);
    meio->setFrameShape(QFrame::StyledPanel);
    auto *gm = new QGridLayout(meio);
    gm->addWidget(rotulo(QStringLiteral("DEFINA A FOLHA"), meio), 0, 0);
    CB_PAPEL = new QComboBox(meio);
    CB_PAPEL->addItems({QStringLiteral("Folhas A4 ( impressora comum )"),
                        QStringLiteral("Folhas Continua ( Impressora tipo bobinas )")});
    CB_PAPEL->setCurrentIndex(0);
    gm->addWidget(CB_PAPEL, 0, 1, 1, 2);
    LBL_LARGURA = rotulo(QStringLiteral("Defina largura...:"), meio);
    ED_LARGURA = new QLineEdit(meio);
    soNumeros(ED_LARGURA);
    gm->addWidget(LBL_LARGURA, 1, 0);
    gm->addWidget(ED_LARGURA, 1, 1);
    gm->addWidget(rotulo(QStringLiteral("ETIQUETA:"), meio), 2, 0);
    CB_FOLHAS = new QComboBox(meio);
    CB_FOLHAS->setMinimumContentsLength(24);
    gm->addWidget(CB_FOLHAS, 2, 1);
    BTN_EDITAR = new QPushButton(QStringLiteral("Editar"), meio);
    gm->addWidget(BTN_EDITAR, 2, 2);
    gm->addWidget(rotulo(QStringLiteral("Imprimir Etiqueta a partir da posição:"), meio), 3, 0);
    ED_POSICAO = new QLineEdit(QStringLiteral("0"), meio);
    soNumeros(ED_POSICAO);
    gm->addWidget(ED_POSICAO, 3, 1);
    auto *nota = rotulo(QStringLiteral("Etiqueta para Fornecedor ou Cliente, deve ser criada com no máximo 2 colunas."), meio);
    nota->setWordWrap(true);
    nota->setMinimumHeight(nota->fontMetrics().lineSpacing() * 2 + 4);
    gm->addWidget(nota, 4, 0, 1, 3);
    raiz->addWidget(meio);

    // ---- sheet editor ------------------------------------------------------------------
    Panel_editor = new QFrame(this);
    Panel_editor->setFrameShape(QFrame::Box);
    auto *ge = new QGridLayout(Panel_editor);
    ge->addWidget(rotulo(QStringLiteral("Codigo:"), Panel_editor), 0, 0);
    LBL_CODIGO = new QLabel(Panel_editor);
    ge->addWidget(LBL_CODIGO, 0, 1);
    ge->addWidget(rotulo(QStringLiteral("Nome para Etiqueta"), Panel_editor), 1, 0);
    ED_NOME = new QLineEdit(Panel_editor);
    ED_NOME->setMaxLength(50);
    ge->addWidget(ED_NOME, 1, 1, 1, 3);
    ge->addWidget(rotulo(QStringLiteral("Nº de Coluna"), Panel_editor), 2, 0);
    CB_COLUNAS = new QComboBox(Panel_editor);
    for (int i = 2; i <= 8; ++i)
        CB_COLUNAS->addItem(QString::number(i));
    ge->addWidget(CB_COLUNAS, 2, 1);
    ge->addWidget(rotulo(QStringLiteral("Espaços entre"), Panel_editor), 2, 2);
    ED_ESP = new QLineEdit(Panel_editor);
    ge->addWidget(ED_ESP, 2, 3);
    ge->addWidget(rotulo(QStringLiteral("Altura..:"), Panel_editor), 3, 0);
    ED_ALT = new QLineEdit(Panel_editor);
    ge->addWidget(ED_ALT, 3, 1);
    ge->addWidget(rotulo(QStringLiteral("Fonte:"), Panel_editor), 3, 2);
    CB_TAM_FONTE = new QComboBox(Panel_editor);
    for (int i = 6; i <= 16; ++i)
        CB_TAM_FONTE->addItem(QString::number(i));
    for (int i = 18; i <= 30; i += 2)
        CB_TAM_FONTE->addItem(QString::number(i));
    ge->addWidget(CB_TAM_FONTE, 3, 3);
    ge->addWidget(rotulo(QStringLiteral("Esquerda.:"), Panel_editor), 4, 0);
    ED_ESQ = new QLineEdit(Panel_editor);
    ge->addWidget(ED_ESQ, 4, 1);
    ge->addWidget(rotulo(QStringLiteral("Direita......:"), Panel_editor), 4, 2);
    ED_DIR = new QLineEdit(Panel_editor);
    ge->addWidget(ED_DIR, 4, 3);
    ge->addWidget(rotulo(QStringLiteral("Superior:"), Panel_editor), 5, 0);
    ED_SUP = new QLineEdit(Panel_editor);
    ge->addWidget(ED_SUP, 5, 1);
    ge->addWidget(rotulo(QStringLiteral("Inferior..:"), Panel_editor), 5, 2);
    ED_INF = new QLineEdit(Panel_editor);
    ge->addWidget(ED_INF, 5, 3);
    for (QLineEdit *e : {ED_ESP, ED_ALT, ED_ESQ, ED_DIR, ED_SUP, ED_INF})
        soNumeros(e);
    auto *notaEd = rotulo(QStringLiteral("Normalmente: Espaçamentos entre Colunas, Margem Esquerda, Margem Superior, são "
                                         "sempre maiores que o informado no papel."), Panel_editor);
    notaEd->setWordWrap(true);
    notaEd->setMinimumHeight(notaEd->fontMetrics().lineSpacing() * 2 + 4);
    ge->addWidget(notaEd, 6, 0, 1, 4);
    auto *hb = new QHBoxLayout;
    BTN_NOVO = new QPushButton(QStringLiteral("&NOVO"), Panel_editor);
    BTN_SALVAR = new QPushButton(QStringLiteral("&SALVAR"), Panel_editor);
    BTN_EXCLUIR = new QPushButton(QStringLiteral("&EXCLUIR"), Panel_editor);
    BTN_VOLTAR = new QPushButton(QStringLiteral("<< Voltar"), Panel_editor);
    for (QPushButton *b : {BTN_NOVO, BTN_SALVAR, BTN_EXCLUIR, BTN_VOLTAR})
        hb->addWidget(b);
    ge->addLayout(hb, 7, 0, 1, 4);
    raiz->addWidget(Panel_editor);
    Panel_editor->hide();

    // ---- actions -------------------------------------------------------------------------
    raiz->addStretch(1);
    Progresso = new QProgressBar(this);
    Progresso->setValue(0);
    raiz->addWidget(Progresso);
    auto *hbot = new QHBoxLayout;
    BTN_PREPARAR = new QPushButton(QStringLiteral("Preparar/Imprimir"), this);
    BTN_EXCEL = new QPushButton(QStringLiteral("Gerar P/Excel"), this);
    BTN_EXCEL->setToolTip(QStringLiteral("Cria uma tabela em Excel p/ você poder usar Programas de Etiquetas para  "
                                         "Gerar as Etiquetas"));
    hbot->addWidget(BTN_PREPARAR);
    hbot->addWidget(BTN_EXCEL);
    raiz->addLayout(hbot);

    // start: panels, model list and roll width hidden until chosen
    Panel_codigo->hide();
    Panel_data->hide();
    LBL_MODELO->hide();
    CB_MODELO->hide();
    LBL_LARGURA->hide();
    ED_LARGURA->hide();

    connect(CB_FONTE, &QComboBox::activated, this, &TForm_etiquetas::escolherFonte);
    connect(CB_PESQUISA, &QComboBox::activated, this, &TForm_etiquetas::escolherPesquisa);
    connect(CB_PAPEL, &QComboBox::currentIndexChanged, this, &TForm_etiquetas::escolherPapel);
    connect(CB_PAPEL, &QComboBox::activated, this, [this] { papelFechado(); });
    connect(ED_LARGURA, &QLineEdit::editingFinished, this, &TForm_etiquetas::larguraSaiu);
    connect(BTN_PREPARAR, &QPushButton::clicked, this, &TForm_etiquetas::PrepararImprimir);
    connect(BTN_EXCEL, &QPushButton::clicked, this, &TForm_etiquetas::GerarExcel);
    connect(BTN_EDITAR, &QPushButton::clicked, this, &TForm_etiquetas::Editar);
    connect(BTN_NOVO, &QPushButton::clicked, this, &TForm_etiquetas::Novo);
    connect(BTN_SALVAR, &QPushButton::clicked, this, &TForm_etiquetas::Salvar);
    connect(BTN_EXCLUIR, &QPushButton::clicked, this, &TForm_etiquetas::Excluir);
    connect(BTN_VOLTAR, &QPushButton::clicked, this, &TForm_etiquetas::Voltar);
    for (QLineEdit *e : {ED_NOME, ED_ESP, ED_ALT, ED_ESQ, ED_DIR, ED_SUP, ED_INF})
        connect(e, &QLineEdit::textEdited, this, &TForm_etiquetas::campoEditado);
    connect(CB_COLUNAS, &QComboBox::activated, this, &TForm_etiquetas::campoEditado);
    connect(CB_TAM_FONTE, &QComboBox::activated, this, &TForm_etiquetas::campoEditado);
    connect(&m_dm, &qv::datamodule::TDM::ativaBtnEtiquetas, this, &TForm_etiquetas::ativa_btn);

    auto *f1 = new QAction(this);
    f1->setShortcut(Qt::Key_F1);
    connect(f1, &QAction::triggered, this, [this] { if (m_ctx.abrirAjuda) m_ctx.abrirAjuda(); });
    addAction(f1);
    auto *f2 = new QAction(this);
    f2->setShortcut(Qt::Key_F2);
    connect(f2, &QAction::triggered, this, &QDialog::reject);
    addAction(f2);

    carregarFolhas();
    resize(580, 600);
}

TForm_etiquetas::~TForm_etiquetas()
{
    // a sheet left half edited is dropped with the window
    if (cds().isOpen() && cds().isEditing())
        cds().cancel();
}

qv::db::ClientDataset &TForm_etiquetas::cds() { return m_dm.CDS_ETIQUETAS; }

void TForm_etiquetas::carregarFolhas()
{
    const QString atual = CB_FOLHAS->currentText();
    m_folhas = listarFolhas(m_dm.CONEX);
    CB_FOLHAS->clear();
    for (const FolhaEtiqueta &f : m_folhas)
        CB_FOLHAS->addItem(f.nome, f.codigo);
    CB_FOLHAS->setCurrentIndex(CB_FOLHAS->findText(atual));
}

void TForm_etiquetas::mostrarPainelClientes(const OrigemClientes *origem)
{
    m_clientes = origem;
    Panel_clientes->show();
    Panel_clientes->raise();
    CB_FONTE->setCurrentIndex(-1);
    CB_PESQUISA->clear();
    CB_PESQUISA->hide();
    CK_ESTOQUE->hide();
    CK_PRECO->hide();
    BTN_EXCEL->hide();
}

void TForm_etiquetas::escolherFonte(int i)
{
    Panel_codigo->hide();
    Panel_data->hide();
    LBL_MODELO->hide();
    CB_MODELO->hide();
    CB_MODELO->setCurrentIndex(-1);
    if (i == int(Fonte::Clientes)) {
        Messages::info(kClientesPeloMenu, this);
        return;
    }
    CB_PESQUISA->clear();
    if (i == int(Fonte::Fornecedores)) {
        CK_ESTOQUE->hide();
        CK_PRECO->hide();
        CB_PESQUISA->addItems({QStringLiteral("Código"), QStringLiteral("Mostrar Todos")});
        BTN_EXCEL->hide();
    } else if (i == int(Fonte::Produtos)) {
        CK_ESTOQUE->show();
        CK_PRECO->show();
        CB_PESQUISA->addItems({QStringLiteral("Código"), QStringLiteral("Data Cadastro"), QStringLiteral("Mostrar Todos")});
        BTN_EXCEL->show();
    }
    CB_PESQUISA->setCurrentIndex(-1);
}

void TForm_etiquetas::escolherPesquisa(int)
{
    const QString t = CB_PESQUISA->currentText();
    Panel_codigo->setVisible(t == QStringLiteral("Código"));
    Panel_data->setVisible(t == QLatin1String("Data Cadastro"));
    const bool produtos = CB_FONTE->currentIndex() == int(Fonte::Produtos);
    LBL_MODELO->setVisible(produtos);
    CB_MODELO->setVisible(produtos);
}

void TForm_etiquetas::escolherPapel(int i)
{
    const bool continuo = i == int(Papel::Continuo);
    LBL_LARGURA->setVisible(continuo);
    ED_LARGURA->setVisible(continuo);
    if (continuo)
        ED_LARGURA->setText(QString::number(qv::config::ConfigIni().folhaContinuaTam()));
}

void TForm_etiquetas::papelFechado()
{
    if (CB_FONTE->currentIndex() != int(Fonte::Produtos) && CB_PAPEL->currentIndex() == int(Papel::Continuo))
        Messages::error(kContinuoSoProdutos, this);
}

void TForm_etiquetas::larguraSaiu()
{
    const int mm = int(numero(ED_LARGURA->text()));
    if (mm > 0)
        qv::config::ConfigIni().gravarFolhaContinuaTam(mm);
}

PedidoEtiquetas TForm_etiquetas::pedido() const
{
    PedidoEtiquetas p;
    p.fonte = m_clientes ? Fonte::Clientes : Fonte(CB_FONTE->currentIndex());
    const QString pesq = CB_PESQUISA->currentText();
    p.pesquisa = CB_PESQUISA->currentIndex() < 0 ? Pesquisa::Nenhuma
                 : pesq == QStringLiteral("Código")        ? Pesquisa::Codigo
                 : pesq == QLatin1String("Data Cadastro") ? Pesquisa::DataCadastro
                                                          : Pesquisa::MostrarTodos;
    p.papel = Papel(CB_PAPEL->currentIndex());
    if (m_clientes)
        p.modelo = Modelo::Cliente;
    else if (p.fonte == Fonte::Fornecedores)
        p.modelo = Modelo::Fornecedor;
    else
        p.modelo = CB_MODELO->isVisibleTo(this) && CB_MODELO->currentIndex() >= 0 && CB_MODELO->currentIndex() != 3
                       ? Modelo(CB_MODELO->currentIndex())
                       : Modelo::Nenhum;
    p.codigoInicial = qint64(numero(ED_COD1->text()));
    p.codigoFinal = qint64(numero(ED_COD2->text()));
    p.dataInicial = DT1->date();
    p.dataFinal = DT2->date();
    p.posicaoInicial = int(numero(ED_POSICAO->text()));
    p.umaPorEstoque = CK_ESTOQUE->isChecked();
    p.incluirPreco = CK_PRECO->isChecked();
    p.larguraRolo = int(numero(ED_LARGURA->text()));
    return p;
}

std::optional<FolhaEtiqueta> TForm_etiquetas::folhaEscolhida() const
{
    const int i = CB_FOLHAS->currentIndex();
    if (i < 0 || size_t(i) >= m_folhas.size())
        return std::nullopt;
    return m_folhas[size_t(i)];
}

bool TForm_etiquetas::recusar(const PedidoEtiquetas &p, const std::optional<FolhaEtiqueta> &folha)
{
    const auto r = verificarPedido(p, folha);
    if (!r)
        return false;
    switch (r->caixa) {
    case Recusa::Aviso: Messages::warning(r->mensagem, this); break;
    case Recusa::AvisoQuorvel: Messages::warning(r->mensagem, this, QStringLiteral("Quorvel")); break;
    case Recusa::Simples: Messages::plain(r->mensagem, this); break;
    }
    QWidget *foco = nullptr;
    switch (r->controle) {
    case Recusa::ListaFolhas: foco = CB_FOLHAS; break;
    case Recusa::ListaPapel: foco = CB_PAPEL; break;
    case Recusa::ListaModelo: foco = CB_MODELO; break;
    case Recusa::ListaPesquisa: foco = CB_PESQUISA; break;
    case Recusa::CampoLargura: foco = ED_LARGURA; break;
    }
    if (foco && foco->isVisible())
        foco->setFocus();
    return true;
}

std::vector<Etiqueta> TForm_etiquetas::fazerLinhas(const PedidoEtiquetas &p, LabelRun &run)
{
    if (p.pesquisa == Pesquisa::MostrarTodos && p.fonte != Fonte::Clientes)
        Messages::info(kDemora, this);
    Progresso->setValue(0);
    run.progresso = [this](int feitas, int total) {
        Progresso->setMaximum(qMax(1, total));
        Progresso->setValue(feitas);
        if (feitas % 200 == 0)
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<Etiqueta> linhas;
    try {
        if (p.fonte == Fonte::Clientes)
            linhas = run.clientes(p, *m_clientes, m_ctx.hoje.isValid() ? m_ctx.hoje : QDate::currentDate());
        else if (p.fonte == Fonte::Fornecedores)
            linhas = run.fornecedores(p);
        else
            linhas = run.produtos(p);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    return linhas;
}

void TForm_etiquetas::PrepararImprimir()
{
    PedidoEtiquetas p = pedido();
    p.forma = Forma::Impressao;
    const auto folha = folhaEscolhida();
    if (recusar(p, folha))
        return;
    LabelRun run(m_dm.CONEX);
    std::vector<Etiqueta> linhas = fazerLinhas(p, run);
    OpcoesRelatorio o;
    o.modelo = p.modelo;
    o.folha = *folha;
    o.papel = p.papel;
    o.larguraRolo = p.larguraRolo;
    o.impressoraRelatorio = m_ctx.impRelatorio;
    const bool barras = p.modelo == Modelo::BarraI || p.modelo == Modelo::BarraII || p.modelo == Modelo::BarraIII;
    if (m_ctx.abrirImpressao)
        m_ctx.abrirImpressao(TRel_Etiquetas(std::move(linhas), o), kTituloEtiquetas);
    if (barras && !run.semBarras().isEmpty())
        Messages::warning(QStringLiteral("Produtos com código de barras que não é EAN-13, EAN-8 ou UPC-A válido "
                                         "saíram sem as barras:\r") + run.semBarras().join(QLatin1Char('\r')), this);
}

void TForm_etiquetas::GerarExcel()
{
    PedidoEtiquetas p = pedido();
    p.forma = Forma::Planilha;
    if (recusar(p, folhaEscolhida()))
        return;
    if (p.pesquisa == Pesquisa::Nenhuma) {
        Messages::warning(QStringLiteral("Favor, informe em \"Pesquisar Por.:\" quais Produtos terão etiquetas!"), this);
        CB_PESQUISA->setFocus();
        return;
    }
    LabelRun run(m_dm.CONEX);
    const std::vector<Etiqueta> linhas = fazerLinhas(p, run);
    qv::db::ClientDataset ds;
    encherPlanilha(ds, linhas);
    qv::db::DatasetTableModel grade(&ds);
    grade.addColumn(QStringLiteral("CODIGO"), QStringLiteral("CODIGO"));
    grade.addColumn(QStringLiteral("C1"), QStringLiteral("PRODUTO"));
    grade.addColumn(QStringLiteral("CV1"), QStringLiteral("PREÇO"));
    grade.addColumn(QStringLiteral("C3"), QStringLiteral("CODIGO_BARRA"));
    if (m_ctx.exportarExcel)
        m_ctx.exportarExcel(grade, kLegendaPlanilha);
}

// ---- sheet editor --------------------------------------------------------------------------

void TForm_etiquetas::ativa_btn(int editando, int navegando)
{
    BTN_SALVAR->setEnabled(editando == 1);
    BTN_EXCLUIR->setEnabled(navegando == 1);
}

void TForm_etiquetas::editorDoRegistro()
{
    m_carregandoEditor = true;
    const auto v = [this](const char *f) { return cds().isEmpty() && !cds().isEditing() ? QVariant() : cds().value(QString::fromLatin1(f)); };
    LBL_CODIGO->setText(v("AUTCOD_ETI").isNull() ? QString() : v("AUTCOD_ETI").toString());
    ED_NOME->setText(v("NOME_ETI").toString());
    CB_COLUNAS->setCurrentIndex(v("COL_ETI").isNull() ? -1 : CB_COLUNAS->findText(textoNumero(v("COL_ETI"))));
    ED_ESP->setText(textoNumero(v("ESP_ETI")));
    ED_ALT->setText(textoNumero(v("ALT_ETI")));
    ED_ESQ->setText(textoNumero(v("M_PAG_ESQ_ETI")));
    ED_DIR->setText(textoNumero(v("M_PAG_DIR_ETI")));
    ED_SUP->setText(textoNumero(v("M_PAG_SUP_ETI")));
    ED_INF->setText(textoNumero(v("M_PAG_INF_ETI")));
    CB_TAM_FONTE->setCurrentIndex(v("FONT_ETI").isNull() ? -1 : CB_TAM_FONTE->findText(v("FONT_ETI").toString()));
    m_carregandoEditor = false;
}

void TForm_etiquetas::campoEditado()
{
    if (m_carregandoEditor || !cds().isOpen())
        return;
    if (!cds().isEditing())
        cds().edit(); // the data module answers with ativa_btn(1, 0)
    auto dec = [](QLineEdit *e) { return e->text().trimmed().isEmpty() ? QVariant() : QVariant(numero(e->text())); };
    cds().setValue(QStringLiteral("NOME_ETI"), ED_NOME->text().trimmed().isEmpty() ? QVariant() : QVariant(ED_NOME->text()));
    cds().setValue(QStringLiteral("COL_ETI"), CB_COLUNAS->currentIndex() < 0 ? QVariant() : QVariant(CB_COLUNAS->currentText().toDouble()));
    cds().setValue(QStringLiteral("ESP_ETI"), dec(ED_ESP));
    cds().setValue(QStringLiteral("ALT_ETI"), dec(ED_ALT));
    cds().setValue(QStringLiteral("M_PAG_ESQ_ETI"), dec(ED_ESQ));
    cds().setValue(QStringLiteral("M_PAG_DIR_ETI"), dec(ED_DIR));
    cds().setValue(QStringLiteral("M_PAG_SUP_ETI"), dec(ED_SUP));
    cds().setValue(QStringLiteral("M_PAG_INF_ETI"), dec(ED_INF));
    cds().setValue(QStringLiteral("FONT_ETI"), CB_TAM_FONTE->currentIndex() < 0 ? QVariant() : QVariant(CB_TAM_FONTE->currentText().toInt()));
}

void TForm_etiquetas::Editar()
{
    if (!cds().isOpen())
        cds().open(m_dm.CONEX);
    const QString nome = CB_FOLHAS->currentText();
    if (!nome.isEmpty())
        cds().locate(QStringLiteral("NOME_ETI"), nome, qv::db::LocateOptions{true, false});
    editorDoRegistro();
    ativa_btn(0, 1);
    Panel_editor->show();
    Panel_editor->raise();
    resize(width(), qMax(height(), sizeHint().height())); // the editor's texts whole
}

void TForm_etiquetas::Novo()
{
    if (BTN_NOVO->text() == QLatin1String("&Cancelar")) {
        cds().cancel();
        ativa_btn(0, 1);
        BTN_NOVO->setText(QStringLiteral("&NOVO"));
        editorDoRegistro();
        return;
    }
    if (cds().isEditing())
        cds().cancel();
    cds().append();
    editorDoRegistro();
    ativa_btn(1, 0);
    BTN_NOVO->setText(QStringLiteral("&Cancelar"));
    ED_NOME->setFocus();
}

void TForm_etiquetas::Salvar()
{
    if (!cds().isEditing())
        return;
    campoEditado();
    if (const auto falta = verificarFolha(cds())) {
        Messages::warning(*falta, this);
        if (*falta == kSemFonte)
            CB_TAM_FONTE->setFocus();
        else if (*falta == kSemNome)
            ED_NOME->setFocus();
        else
            CB_COLUNAS->setFocus();
        return;
    }
    int codigo = 0;
    try {
        codigo = gravarFolha(cds(), m_dm.CONEX);
    } catch (const std::exception &e) {
        Messages::error(QString::fromUtf8(e.what()), this);
        return;
    }
    cds().refresh(m_dm.CONEX);
    ativa_btn(0, 1);
    BTN_NOVO->setText(QStringLiteral("&NOVO"));
    cds().locate(QStringLiteral("AUTCOD_ETI"), codigo);
    editorDoRegistro();
    Messages::info(kFolhaGravada, this);
}

void TForm_etiquetas::Excluir()
{
    if (!cds().isOpen() || cds().isEmpty())
        return;
    if (!Messages::ask(kPerguntaExcluir, this, true)) {
        Messages::info(kExclusaoCancelada, this);
        return;
    }
    try {
        excluirFolha(cds(), m_dm.CONEX);
    } catch (const std::exception &e) {
        Messages::error(QString::fromUtf8(e.what()), this);
        return;
    }
    editorDoRegistro();
}

void TForm_etiquetas::Voltar()
{
    if (cds().isEditing())
        cds().cancel();
    BTN_NOVO->setText(QStringLiteral("&NOVO"));
    carregarFolhas();
    Panel_editor->hide();
}

} // namespace qv::stock::labelsheets
