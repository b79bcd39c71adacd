#include "qv/maintenance/dataexchange/tform_importar.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/maintenance/dataexchange/spreadsheetimport.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qv::maintenance::dataexchange {

namespace {
constexpr int kLarguraPainel = 980;
constexpr int kAlturaProdutos = 388;
constexpr int kAlturaOutros = 348;
constexpr int kAlturaImportar = 124;
constexpr int kLarguraInicial = 543;
constexpr int kAlturaInicial = 92;
constexpr int kLarguraImportar = 560;

// The data module's register of the kind's table is closed: it reads the rows anew when it
// opens next.
void fecharCadastro(qv::datamodule::TDM &dm, const TipoImportacao &tipo)
{
    const QString &t = tipo.tabela;
    if (t == QLatin1String("FORNECEDOR"))
        dm.CDS_FORNE.close();
    else if (t == QLatin1String("CLIENTES"))
        dm.CDS_CLIENTE.close();
    else if (t == QLatin1String("RECEBER"))
        dm.CDS_RECEBER.close();
    else if (t == QLatin1String("PAGAR"))
        dm.CDS_PAGAR.close();
}
} // namespace

TForm_importar::TForm_importar(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, ContextoImportar ctx,
                               QWidget *parent)
    : QDialog(parent), m_dm(dm), m_estado(estado), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("TForm_importar"));
    setWindowTitle(QStringLiteral("QUORVEL - Importação de dados"));

    m_topo = new QWidget(this);
    m_topo->setObjectName(QStringLiteral("Topo"));
    auto *lt = new QVBoxLayout(m_topo);
    lt->setContentsMargins(6, 4, 6, 4);
    lt->setSpacing(2);
    lt->addWidget(new QLabel(QStringLiteral("Somente tabelas criadas no Microsoft Excel"), m_topo));
    auto *faixa = new QFrame(m_topo);
    faixa->setFrameShape(QFrame::StyledPanel);
    auto *lf = new QVBoxLayout(faixa);
    lf->setContentsMargins(6, 3, 6, 3);
    lf->setSpacing(2);
    auto *rot = new QLabel(QStringLiteral("IMPORTAR DADOS PARA A TABELA:"), faixa);
    QFont f = rot->font();
    f.setBold(true);
    rot->setFont(f);
    lf->addWidget(rot);
    ComboBox1 = new QComboBox(faixa);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (const TipoImportacao &t : tiposImportacao())
        ComboBox1->addItem(t.item);
    ComboBox1->setCurrentIndex(-1);
    lf->addWidget(ComboBox1);
    lt->addWidget(faixa);
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Select(); });

    for (const TipoImportacao &t : tiposImportacao())
        m_paineis.append(montarPainel(t));
    montarPanelImportar();

    m_topo->setGeometry(0, 0, kLarguraInicial, kAlturaInicial);
    setFixedSize(kLarguraInicial, kAlturaInicial);
}

TForm_importar::~TForm_importar() = default;

QFrame *TForm_importar::montarPainel(const TipoImportacao &tipo)
{
    auto *p = new QFrame(this);
    p->setObjectName(tipo.painel);
    p->setFrameShape(QFrame::Box);
    const int altura = tipo.tabela == QLatin1String("PRODUTOS") ? kAlturaProdutos : kAlturaOutros;
    p->setGeometry(0, 0, kLarguraPainel, altura);
    auto *lay = new QVBoxLayout(p);
    lay->setContentsMargins(0, 0, 0, 4);
    lay->setSpacing(4);
    auto *titulo = new QLabel(QStringLiteral("Esquema para Importação de Dados para a Tabela de ") + tipo.nomeTabela, p);
    titulo->setObjectName(QStringLiteral("Titulo"));
    titulo->setAutoFillBackground(true);
    titulo->setStyleSheet(QStringLiteral("background: black; color: white; font-weight: bold; padding: 3px"));
    lay->addWidget(titulo);
    auto *linha = new QHBoxLayout;
    linha->setContentsMargins(4, 0, 4, 0);
    auto *passos = new QPlainTextEdit(textoPassos(tipo), p);
    passos->setObjectName(QStringLiteral("Passos"));
    passos->setReadOnly(true);
    passos->setFixedWidth(330);
    passos->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *colunas = new QPlainTextEdit(textoColunas(tipo), p);
    colunas->setObjectName(QStringLiteral("Colunas"));
    colunas->setReadOnly(true);
    linha->addWidget(passos);
    linha->addWidget(colunas, 1);
    lay->addLayout(linha, 1);
    p->hide();
    return p;
}

void TForm_importar::montarPanelImportar()
{
    Panel_importar = new QWidget(this);
    Panel_importar->setObjectName(QStringLiteral("Panel_importar"));
    auto *lay = new QVBoxLayout(Panel_importar);
    lay->setContentsMargins(6, 4, 6, 4);
    lay->setSpacing(3);
    lay->addWidget(new QLabel(QStringLiteral("Informe o Caminho do arquivo em Excel a Importar:"), Panel_importar));
    auto *l1 = new QHBoxLayout;
    E_ARQUIVO = new QLineEdit(QDir::homePath() + QLatin1Char('/'), Panel_importar);
    E_ARQUIVO->setObjectName(QStringLiteral("E_ARQUIVO"));
    Button2 = new QPushButton(QStringLiteral("Procurar..."), Panel_importar);
    Button2->setObjectName(QStringLiteral("Button2"));
    l1->addWidget(E_ARQUIVO, 1);
    l1->addWidget(Button2);
    lay->addLayout(l1);
    auto *l2 = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Importar"), Panel_importar);
    Button1->setObjectName(QStringLiteral("Button1"));
    Barra = new QProgressBar(Panel_importar);
    Barra->setObjectName(QStringLiteral("Barra"));
    Barra->setRange(0, 1);
    Barra->setValue(0);
    Barra->setTextVisible(false);
    LBL_REGISTRO = new QLabel(QStringLiteral("0"), Panel_importar);
    LBL_REGISTRO->setObjectName(QStringLiteral("LBL_REGISTRO"));
    LBL_REGISTRO->setMinimumWidth(LBL_REGISTRO->fontMetrics().horizontalAdvance(QStringLiteral("0000000/0000000")));
    l2->addWidget(Button1);
    l2->addWidget(Barra, 1);
    l2->addWidget(new QLabel(QStringLiteral("Importando Registro Nº "), Panel_importar));
    l2->addWidget(LBL_REGISTRO);
    lay->addLayout(l2);
    auto *l3 = new QHBoxLayout;
    BTN_IMPORTADOS = new QPushButton(QStringLiteral("Ver dados Importados"), Panel_importar);
    BTN_IMPORTADOS->setObjectName(QStringLiteral("BTN_IMPORTADOS"));
    BTN_EXCLUIR = new QPushButton(QStringLiteral("Excluir Dados Importados"), Panel_importar);
    BTN_EXCLUIR->setObjectName(QStringLiteral("BTN_EXCLUIR"));
    // hidden ones keep their place, so the row does not jump when they appear
    for (QPushButton *b : {BTN_IMPORTADOS, BTN_EXCLUIR}) {
        QSizePolicy sp = b->sizePolicy();
        sp.setRetainSizeWhenHidden(true);
        b->setSizePolicy(sp);
        b->hide();
    }
    l3->addWidget(BTN_IMPORTADOS);
    l3->addWidget(BTN_EXCLUIR);
    l3->addStretch(1);
    lay->addLayout(l3);
    // outside the visible area until a kind is chosen
    Panel_importar->setGeometry(-2000, -2000, kLarguraImportar, kAlturaImportar);

    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(BTN_EXCLUIR, &QPushButton::clicked, this, [this] { BTN_EXCLUIRClick(); });
    connect(BTN_IMPORTADOS, &QPushButton::clicked, this, [this] { BTN_IMPORTADOSClick(); });
}

QFrame *TForm_importar::painel(const QString &nome) const
{
    for (QFrame *p : m_paineis)
        if (p->objectName() == nome)
            return p;
    return nullptr;
}

const TipoImportacao *TForm_importar::tipoAtual() const
{
    return tipoPorItem(ComboBox1->currentText());
}

void TForm_importar::ComboBox1Select()
{
    const TipoImportacao *tipo = tipoAtual();
    if (!tipo || m_importando)
        return;
    QFrame *escolhido = painel(tipo->painel);
    for (QFrame *p : m_paineis)
        p->setVisible(p == escolhido);
    const int topo = escolhido->height() + (tipo->tabela == QLatin1String("PRODUTOS") ? 1 : 0);
    const int alturaBaixo = std::max(kAlturaImportar, Panel_importar->sizeHint().height());
    Panel_importar->setGeometry(0, topo, kLarguraImportar, alturaBaixo);
    m_topo->setGeometry(kLarguraImportar, topo, escolhido->width() - kLarguraImportar, alturaBaixo);
    Panel_importar->show();
    setFixedSize(escolhido->width(), topo + alturaBaixo);
    // centred on the main window again
    if (QWidget *pai = parentWidget()) {
        const QRect r = pai->window()->frameGeometry();
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
}

void TForm_importar::Button2Click()
{
    QString arquivo;
    if (m_ctx.escolherArquivo)
        arquivo = m_ctx.escolherArquivo(this, E_ARQUIVO->text());
    else
        arquivo = QFileDialog::getOpenFileName(this, QStringLiteral("QUORVEL - Arquivo em Excel"), E_ARQUIVO->text(),
                                               QStringLiteral("Arquivos em Excel (*.xls*)"));
    if (!arquivo.isEmpty())
        E_ARQUIVO->setText(QDir::toNativeSeparators(arquivo));
}

bool TForm_importar::Button1Click()
{
    const TipoImportacao *tipo = tipoAtual();
    if (!tipo || m_importando)
        return false;
    m_importando = true;
    Button1->setEnabled(false);
    ComboBox1->setEnabled(false);
    Barra->setValue(0);
    QElapsedTimer relogio;
    relogio.start();
    ResultadoImportacao r;
    try {
        r = importarArquivo(m_dm.CONEX, *tipo, E_ARQUIVO->text().trimmed(), [&](int linha, int ultima) {
            // the gauge and the counter follow the rows; pending events run between them
            if (linha > 0 && (linha == 2 || linha == ultima || relogio.elapsed() >= 40)) {
                Barra->setMaximum(std::max(1, ultima - 1));
                Barra->setValue(linha - 1);
                LBL_REGISTRO->setText(QStringLiteral("%1/%2").arg(linha).arg(ultima));
            } else if (linha > 0) {
                return;
            } else if (relogio.elapsed() < 40) {
                return;
            }
            relogio.restart();
            QCoreApplication::processEvents();
        });
    } catch (const qv::db::DbError &e) {
        r.situacao = ResultadoImportacao::Situacao::Falha;
        r.mensagem = mensagemFalha(0, e.message());
    }
    m_importando = false;
    Button1->setEnabled(true);
    ComboBox1->setEnabled(true);

    using S = ResultadoImportacao::Situacao;
    switch (r.situacao) {
    case S::Concluida: {
        // the registers read the new rows when they open next
        fecharCadastro(m_dm, *tipo);
        Barra->setValue(Barra->maximum());
        qv::Messages::info(r.mensagem, this);
        BTN_EXCLUIR->show();
        BTN_IMPORTADOS->show();
        return true;
    }
    case S::ArquivoIlegivel:
        qv::Messages::errorWithDetails(r.mensagem, r.detalhe, this);
        break;
    case S::Falha:
        qv::Messages::error(r.mensagem, this);
        break;
    default:
        qv::Messages::warning(r.mensagem, this);
        break;
    }
    return false;
}

void TForm_importar::BTN_EXCLUIRClick()
{
    const TipoImportacao *tipo = tipoAtual();
    // grids and compositions have no deletion of their own
    if (!tipo || m_importando || !temExclusao(*tipo))
        return;
    if (!qv::Messages::ask(kPerguntaExcluir, this, true, qv::Messages::kTitle, qv::MsgIcon::Warning))
        return;
    try {
        const auto recusa = excluirImportados(m_dm.CONEX, *tipo, [&] {
            m_dm.GravarMonit(QStringLiteral("EXCLUIU OS DADOS IMPORTADOS DE ") + tipo->item,
                             m_estado.operador.CodOperador);
        });
        if (recusa) {
            qv::Messages::warning(*recusa, this);
            return;
        }
    } catch (const qv::db::DbError &e) {
        qv::Messages::error(e.message(), this);
        return;
    }
    fecharCadastro(m_dm, *tipo);
    qv::Messages::info(kExcluidos, this);
}

void TForm_importar::BTN_IMPORTADOSClick()
{
    const TipoImportacao *tipo = tipoAtual();
    if (!tipo || m_importando || !m_ctx.abrirJanela)
        return;
    const QString &t = tipo->tabela;
    if (t == QLatin1String("FORNECEDOR")) {
        m_ctx.abrirJanela(QStringLiteral("TForm_fornecedor"), QStringLiteral("FORNECEDOR1Click"), {});
    } else if (t == QLatin1String("CLIENTES")) {
        m_dm.CDS_CLIENTE.close();
        m_ctx.abrirJanela(QStringLiteral("TForm_cliente"), QStringLiteral("CLIENTE1Click"), {});
    } else if (t == QLatin1String("RECEBER") || t == QLatin1String("PAGAR")) {
        qv::Messages::info(QStringLiteral("Efetue uma pesquisa de Contas e veja se estão todos os Dados Corretamente "
                                          "Importado!"),
                           this);
        const bool receber = t == QLatin1String("RECEBER");
        m_ctx.abrirJanela(receber ? QStringLiteral("TForm_receber") : QStringLiteral("TForm_pagar"),
                          receber ? QStringLiteral("CadastroConsultas1Click") : QStringLiteral("CadastroConsulta1Click"),
                          {{QStringLiteral("tag"), 1}, {QStringLiteral("aba"), QStringLiteral("Movimento geral")}});
    } else {
        // products, grids and compositions: the product register
        m_ctx.abrirJanela(QStringLiteral("TForm_produtos"), QStringLiteral("PRODUTO1Click"), {});
    }
}

void TForm_importar::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F5 && (e->modifiers() & Qt::ControlModifier)) {
        BTN_EXCLUIR->show();
        return;
    }
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_F2) {
        if (!m_importando)
            close();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TForm_importar::reject()
{
    // not while the rows go in: the import ends first
    if (m_importando)
        return;
    registrarSaida();
    QDialog::reject();
}

void TForm_importar::closeEvent(QCloseEvent *e)
{
    if (m_importando) {
        e->ignore();
        return;
    }
    registrarSaida();
    QDialog::closeEvent(e);
}

void TForm_importar::registrarSaida()
{
    if (m_saidaRegistrada)
        return;
    m_saidaRegistrada = true;
    if (m_estado.cfg.CfgMon == 1)
        m_dm.GravarMonit(QStringLiteral("SAIU DE IMPORTAR DADOS"), m_estado.operador.CodOperador);
}

} // namespace qv::maintenance::dataexchange
