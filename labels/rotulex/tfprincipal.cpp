#include "tfprincipal.h"

#include "productsource.h"

#include "qv/datahome.h"
#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/format.h"
#include "qv/labelprinter/port.h"
#include "qv/messages.h"
#include "qv/settings/inifile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include <stdexcept>

namespace rotulex {

using namespace qv::etq;

namespace {

const QString kCaption = QStringLiteral("ETIQUETAS - Modelo Base via ACBR Brasil ( Zebra Print )");
constexpr int kMaxSkippedShown = 15;

QString notAnInteger(const QString &text)
{
    return QStringLiteral("'%1' não é um valor inteiro válido.").arg(text);
}

QString thousands(int n) { return qv::formatFloat(QStringLiteral("#,##0"), double(n)); }

} // namespace

TFPrincipal::TFPrincipal(QWidget *parent) : TFPrincipal(Setup{}, parent) {}

TFPrincipal::TFPrincipal(Setup setup, QWidget *parent)
    : QWidget(parent)
    , m_printer(std::move(setup.printer))
    , m_products(std::move(setup.products))
    , m_settingsFile(setup.settingsFile.isEmpty() ? settingsPath() : setup.settingsFile)
{
    if (!m_printer)
        m_printer = std::make_unique<CommandLabelPrinter>();
    // the printer keeps its own log beside the program
    m_printer->setLogFile(qv::dataPath(QStringLiteral("etq.txt")));
    // what the printer holds before the first activation
    PrinterConfig initial;
    initial.port = QStringLiteral("LPT1");
    initial.model = Model::None;
    initial.origin = Origin::Top;
    m_printer->setConfig(initial);

    buildControls();
    FormCreate(setup.ports.isEmpty() ? defaultPorts() : setup.ports);
    if (!m_products)
        openDatabase();
}

TFPrincipal::~TFPrincipal() = default;

bool TFPrincipal::hasDatabase() const { return m_db != nullptr || bool(m_products); }

QStringList TFPrincipal::defaultPorts()
{
    QStringList ports;
    ports << usbPrinterPorts();
    ports << cupsQueuePorts();
    ports << QStringLiteral("LPT1");
    const QString shared = QStringLiteral("RAW:L42"); // the printer shared on this machine
    if (!ports.contains(shared))
        ports << shared;
    ports << qv::dataPath(QStringLiteral("teste.txt"));
    ports << QStringLiteral("TCP:192.168.0.31:9100");
    return ports;
}

void TFPrincipal::buildControls()
{
    setWindowTitle(kCaption);

    gbConfig = new QGroupBox(QStringLiteral("Configurações da Impressora"), this);
    auto *g = new QGridLayout(gbConfig);

    cbModelo = new QComboBox(gbConfig);
    cbModelo->setObjectName(QStringLiteral("cbModelo"));
    cbPorta = new QComboBox(gbConfig);
    cbPorta->setObjectName(QStringLiteral("cbPorta"));
    cbPorta->setEditable(true);
    cbPorta->setMinimumWidth(260);
    edTemperatura = new QLineEdit(QStringLiteral("10"), gbConfig);
    edTemperatura->setObjectName(QStringLiteral("edTemperatura"));
    cbDPI = new QComboBox(gbConfig);
    cbDPI->setObjectName(QStringLiteral("cbDPI"));
    edMargemEsquerda = new QLineEdit(QStringLiteral("10"), gbConfig);
    edMargemEsquerda->setObjectName(QStringLiteral("edMargemEsquerda"));
    edVelocidade = new QLineEdit(QStringLiteral("-1"), gbConfig);
    edVelocidade->setObjectName(QStringLiteral("edVelocidade"));
    edAvanco = new QLineEdit(gbConfig);
    edAvanco->setObjectName(QStringLiteral("edAvanco"));
    cbBackFeed = new QComboBox(gbConfig);
    cbBackFeed->setObjectName(QStringLiteral("cbBackFeed"));
    cbOrigem = new QComboBox(gbConfig);
    cbOrigem->setObjectName(QStringLiteral("cbOrigem"));
    cbPagCodigo = new QComboBox(gbConfig);
    cbPagCodigo->setObjectName(QStringLiteral("cbPagCodigo"));
    ckMemoria = new QCheckBox(QStringLiteral("Limpar Memória"), gbConfig);
    ckMemoria->setObjectName(QStringLiteral("ckMemoria"));
    ckMemoria->setChecked(true);
    edEspacoEntre = new QLineEdit(QStringLiteral("0"), gbConfig);
    edEspacoEntre->setObjectName(QStringLiteral("edEspacoEntre"));
    bConfLer = new QPushButton(QStringLiteral("Ler"), gbConfig);
    bConfLer->setObjectName(QStringLiteral("bConfLer"));
    bConfSalvar = new QPushButton(QStringLiteral("Salvar Configuração"), gbConfig);
    bConfSalvar->setObjectName(QStringLiteral("bConfSalvar"));

    for (QLineEdit *e : {edTemperatura, edMargemEsquerda, edVelocidade, edAvanco, edEspacoEntre})
        e->setMaximumWidth(70);

    auto label = [&](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, gbConfig);
        l->setBuddy(buddy);
        return l;
    };
    g->addWidget(label(QStringLiteral("Modelo:"), cbModelo), 0, 0);
    g->addWidget(cbModelo, 0, 1);
    g->addWidget(label(QStringLiteral("Porta:"), cbPorta), 0, 2);
    g->addWidget(cbPorta, 0, 3, 1, 3);
    g->addWidget(label(QStringLiteral("Temperatura:"), edTemperatura), 1, 0);
    g->addWidget(edTemperatura, 1, 1);
    g->addWidget(label(QStringLiteral("DPI Impressora:"), cbDPI), 1, 2);
    g->addWidget(cbDPI, 1, 3);
    g->addWidget(label(QStringLiteral("Margem Esquerda:"), edMargemEsquerda), 1, 4);
    g->addWidget(edMargemEsquerda, 1, 5);
    g->addWidget(label(QStringLiteral("Velocidade:"), edVelocidade), 2, 0);
    g->addWidget(edVelocidade, 2, 1);
    g->addWidget(label(QStringLiteral("Avanço Etq:"), edAvanco), 2, 2);
    g->addWidget(edAvanco, 2, 3);
    g->addWidget(label(QStringLiteral("BackFeed:"), cbBackFeed), 2, 4);
    g->addWidget(cbBackFeed, 2, 5);
    g->addWidget(label(QStringLiteral("Origem:"), cbOrigem), 3, 0);
    g->addWidget(cbOrigem, 3, 1);
    g->addWidget(label(QStringLiteral("Pag.codigo"), cbPagCodigo), 3, 2);
    g->addWidget(cbPagCodigo, 3, 3);
    g->addWidget(ckMemoria, 3, 4, 1, 2);
    g->addWidget(label(QStringLiteral("Espaço Entre Colunas"), edEspacoEntre), 4, 0, 1, 2);
    g->addWidget(edEspacoEntre, 4, 2);
    auto *confButtons = new QHBoxLayout;
    confButtons->addStretch();
    confButtons->addWidget(bConfLer);
    confButtons->addWidget(bConfSalvar);
    g->addLayout(confButtons, 4, 3, 1, 3);

    auto *gbProdutos = new QGroupBox(QStringLiteral("Produtos"), this);
    auto *pg = new QGridLayout(gbProdutos);
    E_COD1 = new QLineEdit(QStringLiteral("1"), gbProdutos);
    E_COD1->setObjectName(QStringLiteral("E_COD1"));
    E_COD2 = new QLineEdit(QStringLiteral("1"), gbProdutos);
    E_COD2->setObjectName(QStringLiteral("E_COD2"));
    for (QLineEdit *e : {E_COD1, E_COD2}) {
        e->setMaximumWidth(110);
        e->setValidator(new QIntValidator(0, 999999999, e));
    }
    ckPorEstoque = new QCheckBox(QStringLiteral("1 Etiqueta por produto"), gbProdutos);
    ckPorEstoque->setObjectName(QStringLiteral("ckPorEstoque"));
    ckPorEstoque->setToolTip(QStringLiteral("Imprime uma etiqueta para cada unidade do estoque do produto"));
    pg->addWidget(new QLabel(QStringLiteral("Do código:"), gbProdutos), 0, 0);
    pg->addWidget(E_COD1, 0, 1);
    pg->addWidget(new QLabel(QStringLiteral("Até o código:"), gbProdutos), 0, 2);
    pg->addWidget(E_COD2, 0, 3);
    pg->addWidget(ckPorEstoque, 0, 4);
    pg->setColumnStretch(5, 1);

    auto *gbEtiquetas = new QGroupBox(QStringLiteral("Etiquetas"), this);
    auto *eg = new QGridLayout(gbEtiquetas);
    RDB_Simples_1 = new QRadioButton(QStringLiteral("Modelo I"), gbEtiquetas);
    RDB_Simples_1->setObjectName(QStringLiteral("RDB_Simples_1"));
    RDB_Simples_2 = new QRadioButton(QStringLiteral("Modelo II"), gbEtiquetas);
    RDB_Simples_2->setObjectName(QStringLiteral("RDB_Simples_2"));
    bEtqSimples = new QPushButton(QStringLiteral("Etiqueta 1 Coluna"), gbEtiquetas);
    bEtqSimples->setObjectName(QStringLiteral("bEtqSimples"));
    Btn_etiq2Colunas = new QPushButton(QStringLiteral("Etiqueta 2 colunas"), gbEtiquetas);
    Btn_etiq2Colunas->setObjectName(QStringLiteral("Btn_etiq2Colunas"));
    Btn_etiq3Colunas = new QPushButton(QStringLiteral("Etiqueta 3 Colunas"), gbEtiquetas);
    Btn_etiq3Colunas->setObjectName(QStringLiteral("Btn_etiq3Colunas"));
    for (QPushButton *b : {bEtqSimples, Btn_etiq2Colunas, Btn_etiq3Colunas})
        b->setMinimumWidth(160);
    eg->addWidget(bEtqSimples, 0, 0);
    eg->addWidget(RDB_Simples_1, 0, 1);
    eg->addWidget(RDB_Simples_2, 0, 2);
    eg->addWidget(Btn_etiq2Colunas, 1, 0);
    eg->addWidget(new QLabel(QStringLiteral("usa modelo único"), gbEtiquetas), 1, 1, 1, 2);
    eg->addWidget(Btn_etiq3Colunas, 2, 0);
    eg->addWidget(new QLabel(QStringLiteral("usa modelo único"), gbEtiquetas), 2, 1, 1, 2);
    eg->setColumnStretch(3, 1);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));

    auto *main = new QVBoxLayout(this);
    main->addWidget(gbConfig);
    main->addWidget(gbProdutos);
    main->addWidget(gbEtiquetas);
    main->addWidget(lblStatus);

    connect(cbModelo, &QComboBox::currentIndexChanged, this, &TFPrincipal::cbModeloChange);
    connect(bConfLer, &QPushButton::clicked, this, &TFPrincipal::bConfLerClick);
    connect(bConfSalvar, &QPushButton::clicked, this, &TFPrincipal::bConfSalvarClick);
    connect(bEtqSimples, &QPushButton::clicked, this, &TFPrincipal::bEtqSimplesClick);
    connect(Btn_etiq2Colunas, &QPushButton::clicked, this, &TFPrincipal::Btn_etiq2ColunasClick);
    connect(Btn_etiq3Colunas, &QPushButton::clicked, this, &TFPrincipal::Btn_etiq3ColunasClick);
}

void TFPrincipal::FormCreate(const QStringList &ports)
{
    {
        const QSignalBlocker block(cbModelo);
        cbModelo->addItems(modelNames());
    }
    cbDPI->addItems(dpiNames());
    cbBackFeed->addItems(backFeedNames());
    cbOrigem->addItems(originNames());
    cbPagCodigo->addItems(codePageNames());
    cbPorta->addItems(ports);

    cbPagCodigo->setCurrentIndex(int(CodePage::Cp850));
    cbDPI->setCurrentIndex(int(Dpi::Dpi203));
    cbModelo->setCurrentIndex(int(Model::ZplII));
    cbBackFeed->setCurrentIndex(-1);
    cbOrigem->setCurrentIndex(-1);
    cbPorta->setCurrentIndex(0);
    cbModeloChange();

    CarregarConfiguracao();

    setFixedSize(sizeHint());
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TFPrincipal::openDatabase()
{
    const qv::IniFile ini(m_settingsFile);
    const DbSettings db = loadDb(ini);
    const QString path = databasePath(db);
    if (!isServerPath(path) && !QFileInfo::exists(path)) {
        qv::Messages::warning(
            QStringLiteral("Não foi possível encontrar o banco de dados CONTROLE.FDB na sub pastsa \\DADOS de seu programa"),
            this, kAppTitle);
        return;
    }
    try {
        m_db = rotulex::openDatabase(db);
    } catch (const qv::db::DbError &e) {
        m_db.reset();
        qv::Messages::error(QStringLiteral("Falha ao abrir o banco de dados %1.\nDETALHE: %2").arg(path, e.message()),
                            this, kAppTitle);
    }
}

void TFPrincipal::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    E_COD1->setFocus(); // FormShow
}

void TFPrincipal::cbModeloChange()
{
    edAvanco->setEnabled(cbModelo->currentIndex() == int(Model::Ppla));
    m_printer->deactivate();
}

void TFPrincipal::bConfLerClick() { CarregarConfiguracao(); }
void TFPrincipal::bConfSalvarClick() { GuardarConfiguracao(); }
void TFPrincipal::bEtqSimplesClick() { imprimir(1); }
void TFPrincipal::Btn_etiq2ColunasClick() { imprimir(2); }
void TFPrincipal::Btn_etiq3ColunasClick() { imprimir(3); }

EtqSettings TFPrincipal::settingsFromControls() const
{
    EtqSettings s;
    s.porta = cbPorta->currentText();
    s.modelo = cbModelo->currentIndex();
    s.temperatura = edTemperatura->text();
    s.margemEsquerda = edMargemEsquerda->text();
    s.velocidade = edVelocidade->text();
    s.avanco = edAvanco->text();
    s.dpi = cbDPI->currentIndex();
    s.backFeed = cbBackFeed->currentIndex();
    s.paginaDeCodigo = cbPagCodigo->currentIndex();
    s.origem = cbOrigem->currentIndex();
    s.memoria = ckMemoria->isChecked();
    s.espacoEntreCol = edEspacoEntre->text();
    return s;
}

void TFPrincipal::settingsToControls(const EtqSettings &s)
{
    cbPorta->setCurrentText(s.porta);
    cbModelo->setCurrentIndex(s.modelo >= 0 && s.modelo < cbModelo->count() ? s.modelo : -1);
    edTemperatura->setText(s.temperatura);
    edMargemEsquerda->setText(s.margemEsquerda);
    edVelocidade->setText(s.velocidade);
    edAvanco->setText(s.avanco);
    auto index = [](QComboBox *cb, int i) { cb->setCurrentIndex(i >= 0 && i < cb->count() ? i : -1); };
    index(cbDPI, s.dpi);
    index(cbBackFeed, s.backFeed);
    index(cbPagCodigo, s.paginaDeCodigo);
    index(cbOrigem, s.origem);
    ckMemoria->setChecked(s.memoria);
    edEspacoEntre->setText(s.espacoEntreCol);
}

void TFPrincipal::CarregarConfiguracao()
{
    const qv::IniFile ini(m_settingsFile);
    if (!ini.exists())
        return;
    // a key the file lacks keeps what the printer holds now
    const PrinterConfig &c = m_printer->config();
    EtqSettings s = settingsFromControls();
    s.porta = c.port;
    s.modelo = int(c.model);
    s.temperatura = QString::number(c.temperature);
    s.margemEsquerda = QString::number(c.leftMargin);
    s.velocidade = QString::number(c.speed);
    s.avanco = QStringLiteral("0");
    s.dpi = int(c.dpi);
    s.backFeed = int(c.backFeed);
    s.paginaDeCodigo = int(c.codePage);
    s.origem = int(c.origin);
    s.memoria = c.clearMemory;
    s.espacoEntreCol = QStringLiteral("0");
    loadEtq(ini, s);
    settingsToControls(s);
}

void TFPrincipal::GuardarConfiguracao()
{
    qv::IniFile ini(m_settingsFile);
    saveEtq(ini, settingsFromControls());
    if (ini.lastWriteFailed())
        qv::Messages::warning(QStringLiteral("Não foi possível gravar a configuração em %1.").arg(m_settingsFile), this,
                              kAppTitle);
}

void TFPrincipal::AtivarImpressora()
{
    m_printer->deactivate();
    m_printer->setConfig(toPrinterConfig(settingsFromControls(), m_printer->config()));
    m_printer->activate();
    cbPorta->setCurrentText(m_printer->config().port);
    {
        const QSignalBlocker block(cbModelo);
        cbModelo->setCurrentIndex(int(m_printer->config().model));
    }
    GuardarConfiguracao();
}

void TFPrincipal::imprimir(int columns)
{
    lblStatus->clear(); // what the last run sent says nothing of this one
    if (columns == 1 && !RDB_Simples_1->isChecked() && !RDB_Simples_2->isChecked()) {
        qv::Messages::error(QStringLiteral("Favor informe qual Modelo da Etiqueta!"), this, kAppTitle);
        return;
    }
    RunOptions options;
    options.columns = columns;
    options.perStockUnit = ckPorEstoque->isChecked();
    options.variant = columns != 1 ? SingleVariant::None
                                   : (RDB_Simples_1->isChecked() ? SingleVariant::ModeloI : SingleVariant::ModeloII);
    if (columns != 1) {
        bool ok = false;
        options.columnGap = edEspacoEntre->text().trimmed().toInt(&ok);
        if (!ok) {
            qv::Messages::error(notAnInteger(edEspacoEntre->text()), this, kAppTitle);
            return;
        }
    }
    bool ok1 = false, ok2 = false;
    const int from = E_COD1->text().trimmed().toInt(&ok1);
    const int to = E_COD2->text().trimmed().toInt(&ok2);
    if (!ok1 || !ok2) {
        qv::Messages::error(notAnInteger(!ok1 ? E_COD1->text() : E_COD2->text()), this, kAppTitle);
        (!ok1 ? E_COD1 : E_COD2)->setFocus();
        return;
    }
    options.advance = numberOr(edAvanco->text(), 0);

    // the products and the labels they make, shown before anything is sent
    std::vector<Product> products;
    try {
        if (m_products)
            products = m_products(from, to);
        else if (m_db)
            products = readProducts(*m_db, from, to);
        else
            throw qv::db::DbError(QStringLiteral("O banco de dados CONTROLE.FDB não está aberto."));
    } catch (const qv::db::DbError &e) {
        qv::Messages::error(QStringLiteral("Falha ao ler os produtos.\nDETALHE: %1").arg(e.message()), this, kAppTitle);
        return;
    }
    LabelPlan plan;
    try {
        plan = planLabels(products, columns, options.perStockUnit);
    } catch (const std::length_error &e) {
        qv::Messages::error(QStringLiteral("A impressão teria %1 etiquetas, acima do limite de %2 por vez. "
                                           "Diminua a faixa de códigos.")
                                .arg(QString::fromStdString(e.what()), thousands(kMaxLabelsPerRun)),
                            this, kAppTitle);
        return;
    }
    if (!plan.skipped.empty()) {
        QStringList lines;
        for (size_t i = 0; i < plan.skipped.size() && i < size_t(kMaxSkippedShown); ++i) {
            const SkippedProduct &s = plan.skipped[i];
            lines << QStringLiteral("%1 - %2 (código de barras: \"%3\")")
                         .arg(qv::formatCode(s.code), s.name.trimmed(), s.barcode.trimmed());
        }
        if (plan.skipped.size() > size_t(kMaxSkippedShown))
            lines << QStringLiteral("... e mais %1 produto(s).").arg(plan.skipped.size() - size_t(kMaxSkippedShown));
        qv::Messages::warning(QStringLiteral("Os produtos abaixo não têm código de barras EAN-13 válido e "
                                             "não serão impressos:\n\n")
                                  + lines.join(u'\n'),
                              this, kAppTitle);
    }
    if (options.perStockUnit && !plan.rows.empty()) {
        const QString question =
            columns == 1 ? QStringLiteral("Serão impressas %1 etiquetas. Deseja imprimir?").arg(thousands(plan.tags))
                         : QStringLiteral("Serão impressas %1 etiquetas em %2 linhas de %3 colunas. Deseja imprimir?")
                               .arg(thousands(plan.tags), thousands(int(plan.rows.size())))
                               .arg(columns);
        if (!qv::Messages::ask(question, this, false, kAppTitle))
            return;
    }

    try {
        AtivarImpressora();
    } catch (const LabelPrinterError &e) {
        qv::Messages::error(QStringLiteral("Falha ao ativar a impressora de etiquetas.\n%1").arg(e.message()), this,
                            kAppTitle);
        return;
    }
    // the layout follows the language the printer was activated with (a model combo
    // with no item chosen leaves the printer on its previous one)
    options.model = m_printer->config().model;
    try {
        const RunResult r = printPlan(*m_printer, plan, products, options);
        lblStatus->setText(r.sent == 1 ? QStringLiteral("1 etiqueta enviada para a impressora.")
                                       : QStringLiteral("%1 etiquetas enviadas para a impressora.").arg(thousands(r.sent)));
    } catch (const LabelPrinterError &e) {
        lblStatus->setText(QStringLiteral("Falha na impressão: %1 de %2 etiquetas enviadas.")
                               .arg(thousands(e.labelsSent()), thousands(int(plan.rows.size()))));
        qv::Messages::error(QStringLiteral("Falha na impressora de etiquetas.\n%1\n\nEtiquetas enviadas: %2 de %3.")
                                .arg(e.message(), thousands(e.labelsSent()), thousands(int(plan.rows.size()))),
                            this, kAppTitle);
        return;
    }
    if (columns != 1) {
        // neither variant stays chosen after a run of several columns
        RDB_Simples_1->setAutoExclusive(false);
        RDB_Simples_2->setAutoExclusive(false);
        RDB_Simples_1->setChecked(false);
        RDB_Simples_2->setChecked(false);
        RDB_Simples_1->setAutoExclusive(true);
        RDB_Simples_2->setAutoExclusive(true);
    }
}

} // namespace rotulex
