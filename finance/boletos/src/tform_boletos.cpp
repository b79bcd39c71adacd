#include "qv/finance/boletos/tform_boletos.h"
#include "tform_boletos_comum.h"

#include "qv/db/connection.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/messages.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QCoreApplication>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace qv::finance::boletos {

using namespace comum;

TForm_boletos::TForm_boletos(qv::db::Connection &con, const qv::company::EmpresaPrincipal &empresa, QWidget *parent)
    : QDialog(parent), m_con(con), m_empresa(empresa)
{
    perguntarTexto = [this](const QString &titulo, const QString &pergunta, QString &resposta) {
        bool ok = false;
        resposta = QInputDialog::getText(this, titulo, pergunta, QLineEdit::Normal, QString(), &ok);
        return ok;
    };
    montar();
    // 1. the account list
    guardar([this] {
        const QStringList itens = itensContas(m_con);
        CMB_CONTABOLETO->addItems(itens);
        CMB_CONTABOLETO->setCurrentIndex(-1);
        if (itens.isEmpty())
            Messages::info(msg::SemConta, this);
    });
    PageControl->setCurrentIndex(0);
    PageControlChange();
    Ativa_campopesquisa();
    Ativa_campopesquisaGerados();
}

TForm_boletos::~TForm_boletos() = default;

void TForm_boletos::montar()
{
    setWindowTitle(kCaptionBoletos);
    setObjectName(QStringLiteral("TForm_boletos"));
    auto *raiz = new QVBoxLayout(this);

    // the account and its values, changeable for the current work
    auto *conta = new QGroupBox(QStringLiteral("CONTA BOLETO"));
    auto *gc = new QGridLayout(conta);
    CMB_CONTABOLETO = new QComboBox;
    CMB_CONTABOLETO->setMinimumWidth(330);
    ED_AGENCIA = edit(70);
    ED_DIGAGENCIA = edit(24);
    ED_CONTA = edit(90);
    ED_DIGCONTA = edit(24);
    ED_CONVENIO = edit(90);
    ED_VARIACAO = edit(50);
    ED_DIASPROTESTO = edit(40);
    ED_DIASPROTESTO->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    ED_ACEITE = edit(50);
    ED_ESPECIE = edit(50);
    ED_MULTA = edit(60);
    ED_JUROS = edit(60);
    ED_DESCONTO = edit(60);
    for (QLineEdit *e : {ED_MULTA, ED_JUROS, ED_DESCONTO})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*,?[0-9]{0,2}")), this));
    MEMO_MENSAGEM = new QPlainTextEdit;
    MEMO_MENSAGEM->setFixedHeight(62);
    auto par = [](const QString &rotulo, std::initializer_list<QWidget *> ws) {
        auto *w = new QWidget;
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(rotulo));
        for (QWidget *x : ws)
            h->addWidget(x);
        h->addStretch();
        return w;
    };
    gc->addWidget(par(QStringLiteral("Conta:"), {CMB_CONTABOLETO}), 0, 0, 1, 2);
    gc->addWidget(par(QStringLiteral("Agência:"), {ED_AGENCIA, ED_DIGAGENCIA}), 1, 0);
    gc->addWidget(par(QStringLiteral("Conta Corrente:"), {ED_CONTA, ED_DIGCONTA}), 1, 1);
    gc->addWidget(par(QStringLiteral("Convênio:"), {ED_CONVENIO}), 2, 0);
    gc->addWidget(par(QStringLiteral("Variação:"), {ED_VARIACAO}), 2, 1);
    gc->addWidget(par(QStringLiteral("Dias p/ Protesto:"), {ED_DIASPROTESTO}), 3, 0);
    gc->addWidget(par(QStringLiteral("Aceite:"), {ED_ACEITE, new QLabel(QStringLiteral("Espécie:")), ED_ESPECIE}), 3, 1);
    gc->addWidget(par(QStringLiteral("Multa (%):"), {ED_MULTA, new QLabel(QStringLiteral("Juros (%):")), ED_JUROS,
                                                     new QLabel(QStringLiteral("Descto (%):")), ED_DESCONTO}),
                  4, 0, 1, 2);
    auto *colMsg = new QVBoxLayout;
    colMsg->addWidget(new QLabel(QStringLiteral("MENSAGEM ( complemente se necessário )")));
    colMsg->addWidget(MEMO_MENSAGEM);
    gc->addLayout(colMsg, 0, 2, 5, 1);
    gc->setColumnStretch(2, 1);
    raiz->addWidget(conta);

    // the lists
    PageControl = new QTabWidget;
    m_modeloSem = new ListaBoletosModel(m_semBoleto, false, this);
    m_modeloGerados = new ListaBoletosModel(m_gerados, true, this);

    auto aba = [&](QComboBox *&cmb, QStringList itens, QWidget *&pnlDatas, QDateEdit *&de, QDateEdit *&ate,
                   QWidget *&pnlCodigo, QLineEdit *&codigo, QPushButton *&pesquisar, QTableView *&g, ListaBoletosModel *m) {
        auto *w = new QWidget;
        auto *v = new QVBoxLayout(w);
        auto *linha = new QHBoxLayout;
        cmb = new QComboBox;
        cmb->addItems(itens);
        linha->addWidget(cmb);
        const QDate hojeAgora = QDate::currentDate();
        pnlDatas = new QWidget;
        auto *hd = new QHBoxLayout(pnlDatas);
        hd->setContentsMargins(0, 0, 0, 0);
        de = campoData(QDate(hojeAgora.year(), hojeAgora.month(), 1));
        ate = campoData(QDate(hojeAgora.year(), hojeAgora.month(), hojeAgora.daysInMonth()));
        hd->addWidget(de);
        hd->addWidget(new QLabel(QStringLiteral("E")));
        hd->addWidget(ate);
        linha->addWidget(pnlDatas);
        pnlCodigo = new QWidget;
        auto *hc = new QHBoxLayout(pnlCodigo);
        hc->setContentsMargins(0, 0, 0, 0);
        hc->addWidget(new QLabel(QStringLiteral("Código do Cliente:")));
        codigo = edit(90);
        codigo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), this));
        hc->addWidget(codigo);
        linha->addWidget(pnlCodigo);
        pesquisar = new QPushButton(QStringLiteral("Pesquisar"));
        linha->addWidget(pesquisar);
        linha->addStretch();
        v->addLayout(linha);
        g = grade(m);
        v->addWidget(g);
        return w;
    };
    PageControl->addTab(aba(CMB_PESQSEMBOLETO,
                            {QStringLiteral("PESQUISAR DUPLICATAS SEM BOLETOS , COM VENCIMENTO ENTRE"),
                             QStringLiteral("PESQUISAR DUPLICATAS SEM BOLETOS POR CLIENTE")},
                            PNL_DATAS, DT_INICIO, DT_FIM, PNL_CODIGO, e_codpesq, Button1, GRID_SEMBOLETO, m_modeloSem),
                        QStringLiteral("DUPLICATAS SEM BOLETOS"));
    PageControl->addTab(aba(CMB_PESQGERADOS,
                            {QStringLiteral("PESQUISAR BOLETOS JÁ GERADOS, COM VENCIMENTO ENTRE"),
                             QStringLiteral("PESQUISAR BOLETOS JÁ GERADOS POR CLIENTE")},
                            PNL_DATAS_G, DT_INICIO_G, DT_FIM_G, PNL_CODIGO_G, e_codpesq_g, Button2, GRID_GERADOS,
                            m_modeloGerados),
                        QStringLiteral("BOLETOS JÁ GERADOS"));
    montarRemessaRetorno();
    raiz->addWidget(PageControl, 1);

    // the generated list's pop-up menu
    ACT_SEGUNDAVIA = new QAction(QStringLiteral("Imprimir 2ª Via direta"), this);
    ACT_RETIRAR = new QAction(QStringLiteral("Retirar Boleto Gerado"), this);
    ACT_BAIXA = new QAction(QStringLiteral("Dá baixa no Boleto (duplo click )"), this);
    GRID_GERADOS->setContextMenuPolicy(Qt::ActionsContextMenu);
    GRID_GERADOS->addActions({ACT_SEGUNDAVIA, ACT_RETIRAR, ACT_BAIXA});

    // the buttons and the PDF panel
    auto *botoes = new QHBoxLayout;
    BTN_MARCAR = new QPushButton(QStringLiteral("Marcar todas"));
    BTN_DESMARCAR = new QPushButton(QStringLiteral("Desmarcar Todas"));
    btn_IniciarGerarBoleto = new QPushButton(QStringLiteral("GERAR"));
    btn_imprimir = new QPushButton(QStringLiteral("IMPRIMIR"));
    btn_pdf = new QPushButton(QStringLiteral("CRIAR EM PDF"));
    for (QPushButton *b : {BTN_MARCAR, BTN_DESMARCAR, btn_IniciarGerarBoleto, btn_imprimir, btn_pdf}) {
        b->setMinimumWidth(120);
        botoes->addWidget(b);
    }
    PNL_PDF = new QGroupBox(QStringLiteral("Defina o Tipo de Arquivo PDF"));
    auto *hp = new QHBoxLayout(PNL_PDF);
    BTN_PDFCLIENTE = new QPushButton(QStringLiteral("Criar PDF Por Cliente"));
    BTN_PDFTODOS = new QPushButton(QStringLiteral("Criar PDF Agrupando Todos"));
    hp->addWidget(BTN_PDFCLIENTE);
    hp->addWidget(BTN_PDFTODOS);
    PNL_PDF->hide();
    botoes->addWidget(PNL_PDF);
    botoes->addStretch();
    raiz->addLayout(botoes);
    resize(1180, 690);

    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, [this] {
        if (abrirAjuda)
            abrirAjuda();
    });
    connect(CMB_CONTABOLETO, &QComboBox::activated, this, [this] { CMB_CONTABOLETOSelect(); });
    connect(CMB_PESQSEMBOLETO, &QComboBox::activated, this, [this] { Ativa_campopesquisa(); });
    connect(CMB_PESQGERADOS, &QComboBox::activated, this, [this] { Ativa_campopesquisaGerados(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });
    connect(BTN_MARCAR, &QPushButton::clicked, this, [this] { MarcaDesmarca_boletos(1); });
    connect(BTN_DESMARCAR, &QPushButton::clicked, this, [this] { MarcaDesmarca_boletos(0); });
    connect(btn_IniciarGerarBoleto, &QPushButton::clicked, this, [this] { btn_IniciarGerarBoletoClick(); });
    connect(btn_imprimir, &QPushButton::clicked, this, [this] { btn_imprimirClick(false); });
    connect(btn_pdf, &QPushButton::clicked, this, [this] { btn_pdfClick(); });
    connect(BTN_PDFCLIENTE, &QPushButton::clicked, this, [this] { BTN_PDFCLIENTEClick(); });
    connect(BTN_PDFTODOS, &QPushButton::clicked, this, [this] { BTN_PDFTODOSClick(); });
    connect(ACT_SEGUNDAVIA, &QAction::triggered, this, [this] { btn_imprimirClick(true); });
    connect(ACT_RETIRAR, &QAction::triggered, this, [this] { RetirarBoletoClick(); });
    connect(ACT_BAIXA, &QAction::triggered, this, [this] { BaixarBoletoClick(); });
    connect(GRID_GERADOS, &QTableView::doubleClicked, this, [this] { BaixarBoletoClick(); });
    connect(GRID_SEMBOLETO, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (i.column() == 0)
            marcar(false, i.row(), m_semBoleto[size_t(i.row())].marca == 1 ? 0 : 1);
    });
    connect(GRID_GERADOS, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (i.column() == 0)
            marcar(true, i.row(), m_gerados[size_t(i.row())].marca == 1 ? 0 : 1);
    });
}

bool TForm_boletos::guardar(const std::function<void()> &fn)
{
    try {
        fn();
        return true;
    } catch (const qv::db::DbError &e) {
        Messages::errorWithDetails(QStringLiteral("Falha ao acessar o banco de dados. Nada do que foi digitado se perdeu; "
                                                  "tente novamente."),
                                   e.message(), this);
    } catch (const BoletoError &e) {
        Messages::error(e.mensagem(), this);
    }
    return false;
}

// ---- the account ---------------------------------------------------------------------------

void TForm_boletos::mostrarConta(const ContaBoleto &c)
{
    m_conta = c;
    ED_AGENCIA->setText(c.agencia);
    ED_DIGAGENCIA->setText(c.digAgencia);
    ED_CONTA->setText(c.conta);
    ED_DIGCONTA->setText(c.digConta);
    ED_CONVENIO->setText(c.convenio);
    ED_VARIACAO->setText(c.variacao);
    ED_DIASPROTESTO->setText(c.diasProtesto);
    ED_ACEITE->setText(c.aceite);
    ED_ESPECIE->setText(c.especie);
    ED_MULTA->setText(c.multa);
    ED_JUROS->setText(c.juros);
    ED_DESCONTO->setText(c.desconto);
    MEMO_MENSAGEM->setPlainText(c.mensagem);
}

ContaBoleto TForm_boletos::contaMostrada() const
{
    ContaBoleto c = m_conta;
    c.agencia = ED_AGENCIA->text();
    c.digAgencia = ED_DIGAGENCIA->text();
    c.conta = ED_CONTA->text();
    c.digConta = ED_DIGCONTA->text();
    c.convenio = ED_CONVENIO->text();
    c.variacao = ED_VARIACAO->text();
    c.diasProtesto = ED_DIASPROTESTO->text();
    c.aceite = ED_ACEITE->text();
    c.especie = ED_ESPECIE->text();
    c.multa = ED_MULTA->text();
    c.juros = ED_JUROS->text();
    c.desconto = ED_DESCONTO->text();
    c.mensagem = MEMO_MENSAGEM->toPlainText();
    return c;
}

void TForm_boletos::CMB_CONTABOLETOSelect()
{
    // the account by its key, the first token of the item
    const auto autocod = autocodDoItem(CMB_CONTABOLETO->currentText());
    if (!autocod)
        return;
    guardar([&] {
        if (const auto c = lerConta(m_con, *autocod)) {
            mostrarConta(*c);
            m_contaEscolhida = true;
        }
    });
}

void TForm_boletos::recarregarConta()
{
    if (!m_contaEscolhida)
        return;
    guardar([&] {
        if (const auto c = lerConta(m_con, m_conta.autocod))
            mostrarConta(*c);
    });
}

void TForm_boletos::DadosIniciaisConfigBoleto() { configurarComponente(m_comp, contaMostrada(), m_empresa); }

bool TForm_boletos::contaDoBanco()
{
    if (!m_conta.controleDoBanco())
        return false;
    Messages::info(msg::ControleDoBanco, this);
    return true;
}

// ---- searches and marks --------------------------------------------------------------------

void TForm_boletos::Ativa_campopesquisa()
{
    const bool datas = CMB_PESQSEMBOLETO->currentIndex() <= 0;
    PNL_DATAS->setVisible(datas);
    PNL_CODIGO->setVisible(!datas);
    if (!datas)
        e_codpesq->setFocus();
}

void TForm_boletos::Ativa_campopesquisaGerados()
{
    const bool datas = CMB_PESQGERADOS->currentIndex() <= 0;
    PNL_DATAS_G->setVisible(datas);
    PNL_CODIGO_G->setVisible(!datas);
    if (!datas)
        e_codpesq_g->setFocus();
}

void TForm_boletos::atualizarListas()
{
    m_modeloSem->recarregar();
    m_modeloGerados->recarregar();
    GRID_SEMBOLETO->setColumnWidth(0, 36);
    GRID_GERADOS->setColumnWidth(0, 36);
    GRID_SEMBOLETO->setColumnWidth(9, 150);  // NOSSO NÚMERO
    GRID_GERADOS->setColumnWidth(11, 150);
}

void TForm_boletos::Button1Click()
{
    const bool porData = CMB_PESQSEMBOLETO->currentIndex() <= 0;
    try {
        m_semBoleto = pesquisar(m_con, porData ? Pesquisa::SemBoletoPorData : Pesquisa::SemBoletoPorCliente,
                                DT_INICIO->date(), DT_FIM->date(), e_codpesq->text(), std::nullopt);
    } catch (const BoletoError &e) {
        if (e.mensagem() == msg::InformeCliente) {
            Messages::info(e.mensagem(), this);
            e_codpesq->setFocus();
        } else {
            Messages::error(e.mensagem(), this);
        }
        return;
    } catch (const qv::db::DbError &) {
        guardar([] { throw; });
        return;
    }
    atualizarListas();
    btn_IniciarGerarBoleto->setEnabled(true);
}

bool TForm_boletos::pesquisarGerados(bool avisar)
{
    const bool porData = CMB_PESQGERADOS->currentIndex() <= 0;
    const std::optional<int> conta = m_contaEscolhida ? std::optional<int>(m_conta.autocod) : std::nullopt;
    try {
        m_gerados = pesquisar(m_con, porData ? Pesquisa::GeradosPorData : Pesquisa::GeradosPorCliente, DT_INICIO_G->date(),
                              DT_FIM_G->date(), e_codpesq_g->text(), conta);
    } catch (const BoletoError &e) {
        if (avisar) {
            if (e.mensagem() == msg::InformeCliente) {
                Messages::info(e.mensagem(), this);
                e_codpesq_g->setFocus();
            } else {
                Messages::error(e.mensagem(), this);
            }
        }
        return false;
    } catch (const qv::db::DbError &) {
        guardar([] { throw; });
        return false;
    }
    atualizarListas();
    return true;
}

void TForm_boletos::Button2Click() { pesquisarGerados(true); }

void TForm_boletos::MarcaDesmarca_boletos(int marca)
{
    auto &lista = PageControl->currentIndex() == 1 ? m_gerados : m_semBoleto;
    for (ParcelaBoleto &p : lista)
        p.marca = marca;
    atualizarListas();
}

void TForm_boletos::marcar(bool gerados, int linha, int marca)
{
    auto &lista = gerados ? m_gerados : m_semBoleto;
    if (linha < 0 || linha >= int(lista.size()))
        return;
    lista[size_t(linha)].marca = marca;
    (gerados ? m_modeloGerados : m_modeloSem)->linhaMudou(linha);
}

void TForm_boletos::setLinhaAtualGerados(int linha)
{
    GRID_GERADOS->setCurrentIndex(m_modeloGerados->index(linha, 1));
}

int TForm_boletos::marcadas(const std::vector<ParcelaBoleto> &lista) const
{
    return int(std::count_if(lista.begin(), lista.end(), [](const ParcelaBoleto &p) { return p.marca == 1; }));
}

void TForm_boletos::PageControlChange()
{
    const bool primeira = PageControl->currentIndex() == 0;
    const bool arquivos = PageControl->currentIndex() >= 2; // remittance and return
    btn_IniciarGerarBoleto->setEnabled(primeira);
    btn_imprimir->setEnabled(!arquivos);
    btn_imprimir->setText(QStringLiteral("IMPRIMIR"));
    btn_pdf->setEnabled(!primeira && !arquivos);
}

// ---- generation ----------------------------------------------------------------------------

void TForm_boletos::btn_IniciarGerarBoletoClick()
{
    if (!m_contaEscolhida) {
        Messages::info(msg::EscolhaConta, this);
        CMB_CONTABOLETO->setFocus();
        return;
    }
    std::vector<ParcelaBoleto> marcadasLista;
    for (const ParcelaBoleto &p : m_semBoleto)
        if (p.marca == 1)
            marcadasLista.push_back(p);
    if (marcadasLista.empty()) {
        Messages::info(msg::MarqueParaGerar, this);
        return;
    }
    QProgressDialog progresso(QStringLiteral("Gerando os boletos..."), QString(), 0, int(marcadasLista.size()), this);
    progresso.setWindowModality(Qt::WindowModal);
    progresso.setMinimumDuration(400);
    const ResultadoGeracao r = gerarBoletos(m_con, m_comp, contaMostrada(), m_empresa, marcadasLista, hoje,
                                            [&progresso](int feitos, int) {
                                                progresso.setValue(feitos);
                                                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                            });
    progresso.reset();
    if (r.recusaNumeracao) {
        Messages::error(r.erro, this);
        return;
    }
    if (!r.ok) {
        Messages::error(msg::Falha + r.erro, this);
        Messages::info(msg::GeracaoCancelada, this);
    } else {
        Messages::info(msg::GeracaoConcluida + QString::number(r.gerados) + QStringLiteral("\n\n") + msg::IniceImpressao, this);
    }
    const bool porData = CMB_PESQSEMBOLETO->currentIndex() <= 0;
    guardar([&] {
        m_semBoleto = recarregarAposGeracao(m_con, porData, DT_INICIO->date(), DT_FIM->date(), e_codpesq->text(),
                                            r.primeiro, r.atual);
    });
    atualizarListas();
    recarregarConta();
    btn_IniciarGerarBoleto->setEnabled(false);
}

// ---- printing ------------------------------------------------------------------------------

void TForm_boletos::btn_imprimirClick(bool segundaVia)
{
    if (contaDoBanco())
        return;
    if (PageControl->currentIndex() == 1) {
        if (!m_contaEscolhida) {
            Messages::info(msg::EscolhaConta, this);
            return;
        }
        if (marcadas(m_gerados) == 0) {
            Messages::info(msg::MarqueParaImprimir, this);
            return;
        }
        try {
            DadosIniciaisConfigBoleto();
            m_comp.limparTitulos();
            for (const ParcelaBoleto &p : m_gerados) {
                if (p.marca != 1)
                    continue;
                preencherTitulo(m_comp, p, contaMostrada(), Membro::ImpressaoGerados, 0, segundaVia, hoje);
                marcarImpresso(m_con, p.lanc);
            }
        } catch (const qv::db::DbError &e) {
            Messages::errorWithDetails(msg::Falha + e.message(), e.message(), this);
            return;
        } catch (const BoletoError &e) {
            Messages::error(e.mensagem(), this);
            return;
        }
    }
    if (m_comp.quantidadeTitulos() == 0) {
        Messages::info(msg::NenhumGerado, this);
        return;
    }
    try {
        m_comp.imprimir(this, impressora, empresaCabecalho);
    } catch (const BoletoError &e) {
        Messages::error(e.mensagem(), this);
    }
    pesquisarGerados(false);
}

// ---- PDF -----------------------------------------------------------------------------------

void TForm_boletos::btn_pdfClick()
{
    if (contaDoBanco())
        return;
    PNL_PDF->show();
}

void TForm_boletos::BTN_PDFCLIENTEClick()
{
    if (!m_contaEscolhida) {
        Messages::info(msg::EscolhaConta, this);
        return;
    }
    if (marcadas(m_gerados) == 0) {
        Messages::info(msg::MarqueParaPdfCliente, this);
        return;
    }
    bool ultimoComTitulos = false;
    QProgressDialog progresso(QStringLiteral("Criando os arquivos PDF..."), QString(), 0, marcadas(m_gerados), this);
    progresso.setWindowModality(Qt::WindowModal);
    progresso.setMinimumDuration(400);
    int feitos = 0;
    try {
        DadosIniciaisConfigBoleto();
        // customer by customer, in list order
        for (size_t i = 0; i < m_gerados.size(); ++i) {
            if (m_gerados[i].marca != 1)
                continue;
            m_comp.limparTitulos();
            const int cliente = m_gerados[i].codCli;
            const QString nome = m_gerados[i].nomeCli;
            for (size_t j = i; j < m_gerados.size(); ++j) {
                if (m_gerados[j].marca != 1 || m_gerados[j].codCli != cliente)
                    continue;
                preencherTitulo(m_comp, m_gerados[j], contaMostrada(), Membro::Pdf, 0, false, hoje);
                m_gerados[j].marca = 0;
                ++feitos;
            }
            ultimoComTitulos = m_comp.quantidadeTitulos() > 0;
            const QString arquivo = nomeArquivoSeguro(QStringLiteral("%1-%2").arg(cliente).arg(nome)) + QStringLiteral(".pdf");
            m_comp.gerarPdf(QDir(pastaPdf()).filePath(arquivo));
            progresso.setValue(feitos);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    } catch (const BoletoError &e) {
        atualizarListas();
        Messages::error(e.mensagem(), this);
        return;
    }
    atualizarListas();
    if (ultimoComTitulos) {
        PNL_PDF->hide();
        Messages::info(msg::PdfConcluido, this);
    } else {
        Messages::info(msg::NenhumParaPdf, this);
    }
}

void TForm_boletos::BTN_PDFTODOSClick()
{
    try {
        if (PageControl->currentIndex() == 1) {
            if (!m_contaEscolhida) {
                Messages::info(msg::EscolhaConta, this);
                return;
            }
            if (marcadas(m_gerados) == 0) {
                Messages::info(msg::MarqueParaPdfTodos, this);
                return;
            }
            DadosIniciaisConfigBoleto();
            m_comp.limparTitulos();
            for (const ParcelaBoleto &p : m_gerados)
                if (p.marca == 1)
                    preencherTitulo(m_comp, p, contaMostrada(), Membro::Pdf, 0, false, hoje);
        } else if (m_comp.quantidadeTitulos() == 0) {
            Messages::info(msg::NenhumParaPdf, this);
            return;
        }
        PNL_PDF->hide();
        QString nome;
        if (!perguntarTexto(msg::TituloNomePdf, msg::PerguntaNomePdf, nome))
            nome.clear();
        if (nome.trimmed().isEmpty()) {
            Messages::error(msg::InformeNomePdf, this);
            return;
        }
        const QString arquivo = nomeArquivoSeguro(nome) + m_conta.numBanco + QStringLiteral(".pdf");
        const QString pasta = pastaPdf();
        m_comp.gerarPdf(QDir(pasta).filePath(arquivo));
        Messages::info(QStringLiteral("Os boletos estão disponível no arquivo[") + arquivo + QStringLiteral(" ] na Pasta ")
                           + QDir::toNativeSeparators(pasta),
                       this);
    } catch (const BoletoError &e) {
        Messages::error(e.mensagem(), this);
    }
}

// ---- withdrawal and settlement ------------------------------------------------------------

void TForm_boletos::RetirarBoletoClick()
{
    const int linha = GRID_GERADOS->currentIndex().row();
    if (linha < 0 || linha >= int(m_gerados.size()))
        return;
    if (!Messages::ask(msg::PerguntaRetirar, this, true)) {
        Messages::info(msg::ProcessoCancelado, this);
        return;
    }
    if (guardar([&] { retirarBoleto(m_con, m_gerados[size_t(linha)].lanc); }))
        pesquisarGerados(false);
}

void TForm_boletos::BaixarBoletoClick()
{
    const int linha = GRID_GERADOS->currentIndex().row();
    if (linha < 0 || linha >= int(m_gerados.size()))
        return;
    PreenchimentoBaixa pb;
    if (!guardar([&] { pb = preenchimentoBaixa(m_con, m_gerados[size_t(linha)]); }))
        return;
    if (!pb.recusa.isEmpty()) {
        Messages::info(pb.recusa, this);
        return;
    }
    if (abrirBaixa)
        abrirBaixa(pb.campos);
}

// ---- registration --------------------------------------------------------------------------

void registrarJanelasBoletos(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_boletos"), [](qv::mainwindow::ContextoJanela &c) {
        TForm_boletos w(c.dm.CONEX, c.estado, c.pai);
        QWidget *pai = c.pai;
        w.abrirAjuda = [pai] { qv::mainwindow::AbrirAjuda(pai); };
        w.impressora = c.estado.NomeImpRelatorio;
        w.empresaCabecalho = c.estado.EmpNomeFantasia;
        qv::datamodule::TDM &dm = c.dm;
        qv::mainwindow::EstadoForm1 &estado = c.estado;
        w.abrirBaixa = [&dm, &estado, &w](const QVariantMap &campos) {
            qv::mainwindow::ContextoJanela baixa{QStringLiteral("TForm_baixarec"), QStringLiteral("BaixaDoBoleto"), dm,
                                                 estado, &w, campos};
            qv::mainwindow::RegistroJanelas::global().abrir(baixa);
        };
        // "Gerar Boleto(s)" of the receivables window: its customer's instalments
        const QVariant codigo = c.extras.value(QStringLiteral("e_codpesq"));
        if (codigo.isValid()) {
            w.CMB_PESQSEMBOLETO->setCurrentIndex(1);
            w.Ativa_campopesquisa();
            w.e_codpesq->setText(codigo.toString());
            w.Button1Click();
        }
        w.exec();
    });
}

} // namespace qv::finance::boletos
