#include "qv/stock/suppliers/tform_fornecedor.h"

#include "qv/company/empresa.h"
#include "qv/config/configini.h"
#include "qv/controls/linhascadastro.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/navegador.h"
#include "qv/decimal.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"
#include "qv/stock/suppliers/bancofiscal.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qv::stock::suppliers {

using qv::db::ClientDataset;
using qv::db::DatasetState;
using qv::controls::LinhaBotoes;

namespace {

const QString kEmEdicao = QStringLiteral("Você está em Edição, favor grave os dados em Edição ou cancele!");

// Buttons that are on while browsing and those on while editing.
void alternarBotoes(std::initializer_list<QPushButton *> navegando, std::initializer_list<QPushButton *> editando,
                    bool emEdicao)
{
    for (QPushButton *b : navegando)
        b->setEnabled(!emEdicao);
    for (QPushButton *b : editando)
        b->setEnabled(emEdicao);
}

// Enter goes on to the next control once the key has been handled; a field that sends it
// somewhere else sets its target after that.
void focoDepois(QWidget *alvo)
{
    QTimer::singleShot(0, alvo, [alvo] { alvo->setFocus(); });
}

QLabel *rotulo(QWidget *pai, const QString &texto)
{
    return new QLabel(texto, pai);
}

// Text shown for a stored CPF/CNPJ: with its punctuation when valid.
QString documentoExibido(const QVariant &v)
{
    return qv::company::verificarDocumento(v.toString()).exibido;
}

// What a typed text is worth in its column: the supplier's code as a number, a CEP with no
// digit as nothing; the technician's commission as a decimal.
QVariant valorFornecedor(const QString &coluna, const QString &texto)
{
    if (coluna == QLatin1String("AUTCOD_FOR"))
        return texto.trimmed().isEmpty() ? QVariant() : QVariant(texto.trimmed().toLongLong());
    if (coluna == QLatin1String("CEP_FOR") && !texto.contains(QRegularExpression(QStringLiteral("\\d"))))
        return QVariant();
    return texto;
}

QVariant valorTecnico(const QString &coluna, const QString &texto)
{
    if (coluna != QLatin1String("COMISSAO_TEC"))
        return texto;
    const auto d = qv::Decimal::parse(texto.trimmed());
    return texto.trimmed().isEmpty() || !d ? QVariant() : qv::db::toVariant(*d);
}

QString textoCampo(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.userType() == qMetaTypeId<qv::Decimal>())
        return v.value<qv::Decimal>().toString(2).replace(QLatin1Char('.'), QLatin1Char(','));
    return v.toString();
}

} // namespace

TForm_fornecedor::TForm_fornecedor(qv::datamodule::TDM &dm, ContextoJanelaFornecedor ctx, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_ctx(std::move(ctx)), m_cad(dm, m_ctx.cadastro), m_tec(dm.CONEX)
{
    setObjectName(QStringLiteral("Form_fornecedor"));
    setModal(true);
    auto *raiz = new QVBoxLayout(this);
    Panel_fornecedor = new QWidget(this);
    Panel_fornecedor->setObjectName(QStringLiteral("Panel_fornecedor"));
    Panel_executor = new QWidget(this);
    Panel_executor->setObjectName(QStringLiteral("Panel_executor"));
    raiz->addWidget(Panel_fornecedor);
    raiz->addWidget(Panel_executor);
    montarFornecedor();
    montarTecnicos();

    if (m_ctx.tecnicos) {
        setWindowTitle(QStringLiteral("QUORVEL - CADASTRO DE TÉCNICOS EXECUTORES DE SERVIÇOS"));
        Panel_fornecedor->hide();
        resize(900, 460);
        try {
            m_tec.abrir();
        } catch (const std::exception &e) {
            qv::Messages::error(QString::fromUtf8(e.what()), this);
        }
        carregarTec();
        ativa_btn2(0, 1);
    } else {
        setWindowTitle(QStringLiteral("QUORVEL - CADASTRO DE FORNECEDORES/DISTRIBUIDORES/FABRICANTES/TRANSPORTADORAS"));
        Panel_executor->hide();
        resize(1000, 640);
        try {
            m_cad.abrir();
        } catch (const std::exception &e) {
            qv::Messages::error(QString::fromUtf8(e.what()), this);
        }
        carregar();
        ativa_btn(m_cad.cds().isEditing() ? 1 : 0, m_cad.cds().isEditing() ? 0 : 1);
    }

    connect(&m_dm, &qv::datamodule::TDM::ativaBtnFornecedor, this, [this](int e, int n) {
        if (m_cad.cds().isEditing())
            ativa_btn(e, n);
    });
    ClientDataset &c = m_cad.cds();
    connect(&c, &ClientDataset::currentChanged, this, [this] { carregar(); });
    connect(&c, &ClientDataset::datasetReset, this, [this] { carregar(); });
    connect(&c, &ClientDataset::stateChanged, this, [this](DatasetState s) {
        if (s == DatasetState::Browse)
            carregar();
    });
    ClientDataset &t = m_tec.cds();
    t.hooks.afterEdit = [this](ClientDataset &) { ativa_btn2(1, 0); };
    connect(&t, &ClientDataset::currentChanged, this, [this] { carregarTec(); });
    connect(&t, &ClientDataset::datasetReset, this, [this] { carregarTec(); });
    connect(&t, &ClientDataset::stateChanged, this, [this](DatasetState s) {
        if (s == DatasetState::Browse)
            carregarTec();
    });
}

TForm_fornecedor::~TForm_fornecedor()
{
    m_tec.cds().hooks.afterEdit = nullptr;
}

// ---- building --------------------------------------------------------------------------

QLineEdit *TForm_fornecedor::novoCampo(QWidget *pai, ClientDataset &c, QHash<QString, QLineEdit *> &edits,
                                       const QString &coluna, int tamanho, bool maiusc,
                                       QVariant (*valor)(const QString &coluna, const QString &texto))
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(coluna);
    e->setMaxLength(tamanho);
    if (maiusc)
        qv::ui::tornarMaiusculas(e);
    connect(e, &QLineEdit::textEdited, this, [this, e, &c, coluna, valor] {
        if (!m_carregando)
            gravar(c, coluna, valor(coluna, e->text()));
    });
    edits.insert(coluna, e);
    return e;
}

void TForm_fornecedor::montarFornecedor()
{
    auto *v = new QVBoxLayout(Panel_fornecedor);
    v->setContentsMargins(0, 0, 0, 0);
    auto *g = new QGridLayout;
    v->addLayout(g);

    auto edit = [&](const QString &coluna, int tamanho, bool maiusc) {
        return novoCampo(Panel_fornecedor, m_cad.cds(), m_edits, coluna, tamanho, maiusc, valorFornecedor);
    };

    LBL_CODIGO = rotulo(Panel_fornecedor, QStringLiteral("CODIGO"));
    LBL_CODIGO->setObjectName(QStringLiteral("LBL_CODIGO"));
    LBL_CODIGO->setToolTip(QStringLiteral("Duplo clique: copiar o fornecedor para o Banco de dados Fiscal"));
    LBL_CODIGO->installEventFilter(this);
    QLineEdit *cod = edit(QStringLiteral("AUTCOD_FOR"), 10, false);
    cod->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), cod));
    cod->setMaximumWidth(90);
    QLineEdit *nome = edit(QStringLiteral("NOME_FOR"), 80, true);
    nome->installEventFilter(this);
    QLineEdit *fantasia = edit(QStringLiteral("NOME_FAN"), 45, true);
    CMB_TIPO = new QComboBox(Panel_fornecedor);
    CMB_TIPO->setObjectName(QStringLiteral("CMB_TIPO"));
    CMB_TIPO->addItems(tiposFornecedor());
    connect(CMB_TIPO, &QComboBox::activated, this, [this](int i) {
        if (!m_carregando)
            gravar(m_cad.cds(), QStringLiteral("TIPO_FOR"), CMB_TIPO->itemText(i));
    });
    CMB_RAMO = new QComboBox(Panel_fornecedor);
    CMB_RAMO->setObjectName(QStringLiteral("CMB_RAMO"));
    CMB_RAMO->setEditable(true);
    CMB_RAMO->addItems(ramosAtividade());
    CMB_RAMO->lineEdit()->setMaxLength(30);
    qv::ui::tornarMaiusculas(CMB_RAMO->lineEdit());
    connect(CMB_RAMO->lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (!m_carregando)
            gravar(m_cad.cds(), QStringLiteral("RAMO_FOR"), CMB_RAMO->currentText());
    });
    connect(CMB_RAMO, &QComboBox::activated, this, [this] {
        if (!m_carregando)
            gravar(m_cad.cds(), QStringLiteral("RAMO_FOR"), CMB_RAMO->currentText());
    });

    QLineEdit *ender = edit(QStringLiteral("END_FOR"), 70, true);
    QLineEdit *num = edit(QStringLiteral("NUM_FOR"), 10, true);
    num->setMaximumWidth(80);
    QLineEdit *complemento = edit(QStringLiteral("COMPL_FOR"), 45, true);
    QLineEdit *bairro = edit(QStringLiteral("BAIRRO_FOR"), 45, true);
    DBC_CIDADES = new QComboBox(Panel_fornecedor);
    DBC_CIDADES->setObjectName(QStringLiteral("DBC_CIDADES"));
    DBC_CIDADES->setEditable(true);
    DBC_CIDADES->setInsertPolicy(QComboBox::NoInsert);
    DBC_CIDADES->lineEdit()->setMaxLength(50);
    qv::ui::tornarMaiusculas(DBC_CIDADES->lineEdit());
    DBC_CIDADES->installEventFilter(this);
    DBC_CIDADES->lineEdit()->installEventFilter(this);
    connect(DBC_CIDADES->lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (!m_carregando)
            gravar(m_cad.cds(), QStringLiteral("CIDADE_FOR"), DBC_CIDADES->currentText().left(45));
    });
    connect(DBC_CIDADES, &QComboBox::activated, this, [this] {
        if (m_carregando)
            return;
        gravar(m_cad.cds(), QStringLiteral("CIDADE_FOR"), DBC_CIDADES->currentText().left(45));
        sairCidade();
    });
    CMB_UF = new QComboBox(Panel_fornecedor);
    CMB_UF->setObjectName(QStringLiteral("CMB_UF"));
    CMB_UF->addItem(QString());
    CMB_UF->addItems(unidadesFederacao());
    connect(CMB_UF, &QComboBox::activated, this, [this](int i) {
        if (!m_carregando)
            gravar(m_cad.cds(), QStringLiteral("UF_FOR"), i <= 0 ? QVariant() : QVariant(CMB_UF->itemText(i)));
    });
    QLineEdit *cep = edit(QStringLiteral("CEP_FOR"), 10, false);
    cep->setInputMask(QStringLiteral("99.999-999;_"));
    cep->setMaximumWidth(110);
    QLineEdit *cnpj = edit(QStringLiteral("CNPJ_FOR"), 20, false);
    cnpj->installEventFilter(this);
    QLineEdit *ie = edit(QStringLiteral("INSC_EST_FOR"), 40, false);
    QLineEdit *f1 = edit(QStringLiteral("FONE1_FOR"), 13, false);
    QLineEdit *f2 = edit(QStringLiteral("FONE2_FOR"), 13, false);
    QLineEdit *f3 = edit(QStringLiteral("FONE3_FOR"), 13, false);
    QLineEdit *email = edit(QStringLiteral("E_MAIL_FOR"), 80, false);
    QLineEdit *site = edit(QStringLiteral("SITE_FOR"), 80, false);
    MEMO_OBS = new QPlainTextEdit(Panel_fornecedor);
    MEMO_OBS->setObjectName(QStringLiteral("OBS_FOR"));
    MEMO_OBS->setMaximumHeight(60);
    MEMO_OBS->setTabChangesFocus(true);
    connect(MEMO_OBS, &QPlainTextEdit::textChanged, this, [this] {
        if (m_carregando)
            return;
        QString t = MEMO_OBS->toPlainText();
        if (t.size() > 500) {
            t.truncate(500);
            const bool c = m_carregando;
            m_carregando = true;
            MEMO_OBS->setPlainText(t);
            m_carregando = c;
        }
        gravar(m_cad.cds(), QStringLiteral("OBS_FOR"), t);
    });

    int r = 0;
    g->addWidget(LBL_CODIGO, r, 0);
    g->addWidget(rotulo(Panel_fornecedor, QStringLiteral("NOME ( Razão Social )")), r, 1, 1, 3);
    g->addWidget(rotulo(Panel_fornecedor, QStringLiteral("Nome de Fantasia")), r, 4, 1, 2);
    ++r;
    g->addWidget(cod, r, 0);
    g->addWidget(nome, r, 1, 1, 3);
    g->addWidget(fantasia, r, 4, 1, 2);
    ++r;
    g->addWidget(rotulo(Panel_fornecedor, QStringLiteral("TIPO")), r, 0, 1, 2);
    g->addWidget(rotulo(Panel_fornecedor, QStringLiteral("RAMO DE ATIVIDADE")), r, 2, 1, 2);
    g->addWidget(rotulo(Panel_fornecedor, QStringLiteral("CNPJ")), r, 4);
    g->addWidget(rotulo(Panel_fornecedor, QStringLiteral("INSCR. ESTADUAL")), r, 5);
    ++r;
    g->addWidget(CMB_TIPO, r, 0, 1, 2);
    g->addWidget(CMB_RAMO, r, 2, 1, 2);
    g->addWidget(cnpj, r, 4);
    g->addWidget(ie, r, 5);
    ++r;
    g->addWidget(rotulo(Panel_fornecedor, QStringLiteral("ENDEREÇO")), r, 0, 1, 3);
    g->addWidget(rotulo(Panel_fornecedor, QStringLiteral("Nº")), r, 3);
    g->addWidget(rotulo(Panel_fornecedor, QStringLiteral("COMPLEMENTO")), r, 4, 1, 2);
    ++r;
    g->addWidget(ender, r, 0, 1, 3);
    g->addWidget(num, r, 3);
    g->addWidget(complemento, r, 4, 1, 2);
    ++r;
    g->addWidget(rotulo(Panel_fornecedor, QStringLiteral("BAIRRO")), r, 0, 1, 2);
    g->addWidget(rotulo(Panel_fornecedor, QStringLiteral("CIDADE")), r, 2, 1, 2);
    g->addWidget(rotulo(Panel_fornecedor, QStringLiteral("UF")), r, 4);
    g->addWidget(rotulo(Panel_fornecedor, QStringLiteral("CEP")), r, 5);
    ++r;
    g->addWidget(bairro, r, 0, 1, 2);
    g->addWidget(DBC_CIDADES, r, 2, 1, 2);
    g->addWidget(CMB_UF, r, 4);
    g->addWidget(cep, r, 5);
    ++r;
    g->addWidget(rotulo(Panel_fornecedor, QStringLiteral("FONE 1")), r, 0);
    g->addWidget(rotulo(Panel_fornecedor, QStringLiteral("FONE 2")), r, 1);
    g->addWidget(rotulo(Panel_fornecedor, QStringLiteral("FONE 3")), r, 2);
    g->addWidget(rotulo(Panel_fornecedor, QStringLiteral("E_MAIL")), r, 3, 1, 2);
    g->addWidget(rotulo(Panel_fornecedor, QStringLiteral("SITE")), r, 5);
    ++r;
    g->addWidget(f1, r, 0);
    g->addWidget(f2, r, 1);
    g->addWidget(f3, r, 2);
    g->addWidget(email, r, 3, 1, 2);
    g->addWidget(site, r, 5);
    ++r;
    g->addWidget(rotulo(Panel_fornecedor, QStringLiteral("OBSERVAÇÃO ( Até 500 Caracteres )")), r, 0, 1, 6);
    ++r;
    g->addWidget(MEMO_OBS, r, 0, 1, 6);
    for (int c = 0; c < 6; ++c)
        g->setColumnStretch(c, 1);

    PageControl1 = new QTabWidget(Panel_fornecedor);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    const char *sufixo[] = {"", "2", "3"};
    for (int n = 0; n < 3; ++n) {
        auto *pag = new QWidget(PageControl1);
        auto *pg = new QGridLayout(pag);
        const QString s = QString::fromLatin1(sufixo[n]);
        QLineEdit *rn = edit(QStringLiteral("REPRES%1_FOR").arg(s), 65, true);
        QLineEdit *rf1 = edit(QStringLiteral("FONE1_REPR%1_FOR").arg(s), 13, false);
        QLineEdit *rf2 = edit(QStringLiteral("FONE2_REPR%1_FOR").arg(s), 13, false);
        QLineEdit *re = edit(QStringLiteral("E_MAIL_REPR%1_FOR").arg(s), 80, false);
        for (QLineEdit *e : {rn, rf1, rf2, re})
            e->setParent(pag);
        re->installEventFilter(this);
        pg->addWidget(rotulo(pag, QStringLiteral("NOME:")), 0, 0);
        pg->addWidget(rn, 0, 1, 1, 3);
        pg->addWidget(rotulo(pag, QStringLiteral("FONE 1")), 1, 0);
        pg->addWidget(rf1, 1, 1);
        pg->addWidget(rotulo(pag, QStringLiteral("FONE 2")), 1, 2);
        pg->addWidget(rf2, 1, 3);
        pg->addWidget(rotulo(pag, QStringLiteral("E_MAIL")), 2, 0);
        pg->addWidget(re, 2, 1, 1, 3);
        PageControl1->addTab(pag, QStringLiteral("Representante %1").arg(n + 1));
        // Enter in a representative's e-mail goes to save
        connect(re, &QLineEdit::returnPressed, this, [this] { focoDepois(BTN_SALVAR); });
    }
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        const char *nomes[] = {"REPRES_FOR", "REPRES2_FOR", "REPRES3_FOR"};
        if (i >= 0 && i < 3 && isVisible())
            m_edits.value(QString::fromLatin1(nomes[i]))->setFocus();
    });
    // Enter in the supplier's e-mail goes to the name of the representative tab showing
    connect(email, &QLineEdit::returnPressed, this, [this] {
        const char *nomes[] = {"REPRES_FOR", "REPRES2_FOR", "REPRES3_FOR"};
        const int i = qBound(0, PageControl1->currentIndex(), 2);
        focoDepois(m_edits.value(QString::fromLatin1(nomes[i])));
    });
    v->addWidget(PageControl1);

    LinhaBotoes linha(Panel_fornecedor, v);
    linha.adicionar(new qv::db::NavegadorDataset(&m_cad.cds(), Panel_fornecedor, QStringLiteral("DBNavigator1")));
    linha.espaco();
    linha.botao(btn_novo, QStringLiteral("&NOVO(F4)"), "btn_novo", this, &TForm_fornecedor::btn_novoClick);
    linha.botao(BTN_SALVAR, QStringLiteral("&SALVAR(F5)"), "BTN_SALVAR", this, &TForm_fornecedor::BTN_SALVARClick);
    linha.botao(btn_cancelar, QStringLiteral("&CANCELAR"), "btn_cancelar", this, &TForm_fornecedor::btn_cancelarClick);
    linha.botao(BTN_EXCLUIR, QStringLiteral("&EXCLUIR"), "BTN_EXCLUIR", this, &TForm_fornecedor::BTN_EXCLUIRClick);
    linha.botao(BTN_LOC, QStringLiteral("&LOCALIZAR (F7)"), "BTN_LOC", this, &TForm_fornecedor::BTN_LOCClick);
    linha.botao(Btn_exportar, QStringLiteral("Exportar Cadastro"), "Btn_exportar", this,
                &TForm_fornecedor::Btn_exportarClick);
    linha.botao(btn_ajuda, QStringLiteral("&Ajuda"), "btn_ajuda", this, &TForm_fornecedor::ajuda);
}

void TForm_fornecedor::montarTecnicos()
{
    auto *v = new QVBoxLayout(Panel_executor);
    v->setContentsMargins(0, 0, 0, 0);
    auto *g = new QGridLayout;
    v->addLayout(g);
    auto edit = [&](const QString &coluna, int tamanho, bool maiusc) {
        return novoCampo(Panel_executor, m_tec.cds(), m_editsTec, coluna, tamanho, maiusc, valorTecnico);
    };
    QLineEdit *cod = edit(QStringLiteral("AUTOCOD_TEC"), 10, false);
    cod->setReadOnly(true);
    cod->setMaximumWidth(80);
    QLineEdit *nome = edit(QStringLiteral("NOME_TEC"), 60, true);
    ED_NASC_TEC = new QLineEdit(Panel_executor);
    ED_NASC_TEC->setObjectName(QStringLiteral("DT_NASC_TEC"));
    ED_NASC_TEC->setInputMask(QStringLiteral("99/99/9999;_"));
    ED_NASC_TEC->setMaximumWidth(110);
    connect(ED_NASC_TEC, &QLineEdit::textEdited, this, [this] {
        if (m_carregando)
            return;
        const QDate d = QDate::fromString(ED_NASC_TEC->text(), QStringLiteral("dd/MM/yyyy"));
        if (d.isValid() || !ED_NASC_TEC->text().contains(QRegularExpression(QStringLiteral("\\d"))))
            gravar(m_tec.cds(), QStringLiteral("DT_NASC_TEC"), d.isValid() ? QVariant(d) : QVariant());
    });
    QLineEdit *ender = edit(QStringLiteral("END_TEC"), 90, false);
    QLineEdit *bai = edit(QStringLiteral("BAI_TEC"), 50, false);
    QLineEdit *cid = edit(QStringLiteral("CID_TEC"), 50, false);
    CMB_UF_TEC = new QComboBox(Panel_executor);
    CMB_UF_TEC->setObjectName(QStringLiteral("UF_TEC"));
    CMB_UF_TEC->addItem(QString());
    CMB_UF_TEC->addItems(unidadesFederacao());
    connect(CMB_UF_TEC, &QComboBox::activated, this, [this](int i) {
        if (!m_carregando)
            gravar(m_tec.cds(), QStringLiteral("UF_TEC"), i <= 0 ? QVariant() : QVariant(CMB_UF_TEC->itemText(i)));
    });
    QLineEdit *cep = edit(QStringLiteral("CEP_TEC"), 10, false);
    CMB_ESTCIVIL = new QComboBox(Panel_executor);
    CMB_ESTCIVIL->setObjectName(QStringLiteral("ESTCIVIL_TEC"));
    CMB_ESTCIVIL->addItem(QString());
    CMB_ESTCIVIL->addItems(estadosCivis());
    connect(CMB_ESTCIVIL, &QComboBox::activated, this, [this](int i) {
        if (!m_carregando)
            gravar(m_tec.cds(), QStringLiteral("ESTCIVIL_TEC"), i <= 0 ? QVariant() : QVariant(CMB_ESTCIVIL->itemText(i)));
    });
    QLineEdit *cpf = edit(QStringLiteral("CPF_TEC"), 20, false);
    cpf->installEventFilter(this);
    QLineEdit *rg = edit(QStringLiteral("RG_TEC"), 30, false);
    QLineEdit *outro = edit(QStringLiteral("DOCOUTRO_TEC"), 30, false);
    QLineEdit *f1 = edit(QStringLiteral("FONE1_TEC"), 14, false);
    QLineEdit *f2 = edit(QStringLiteral("FONE2_TEC"), 14, false);
    QLineEdit *funcao = edit(QStringLiteral("FUNCAO_TEC"), 40, false);
    QLineEdit *comissao = edit(QStringLiteral("COMISSAO_TEC"), 6, false);
    // digits and a comma only
    comissao->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}(,[0-9]{0,2})?")), comissao));
    comissao->setMaximumWidth(80);
    connect(comissao, &QLineEdit::returnPressed, this, [this] { focoDepois(Btn_SalvarExec); });
    MEMO_OBS_TEC = new QPlainTextEdit(Panel_executor);
    MEMO_OBS_TEC->setObjectName(QStringLiteral("OBS_TEC"));
    MEMO_OBS_TEC->setMaximumHeight(60);
    MEMO_OBS_TEC->setTabChangesFocus(true);
    connect(MEMO_OBS_TEC, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_carregando)
            gravar(m_tec.cds(), QStringLiteral("OBS_TEC"), MEMO_OBS_TEC->toPlainText().left(250));
    });

    int r = 0;
    g->addWidget(rotulo(Panel_executor, QStringLiteral("CÓDIGO")), r, 0);
    g->addWidget(rotulo(Panel_executor, QStringLiteral("NOME")), r, 1, 1, 3);
    g->addWidget(rotulo(Panel_executor, QStringLiteral("DATA NASC.")), r, 4);
    g->addWidget(rotulo(Panel_executor, QStringLiteral("ESTADO CIVIL")), r, 5);
    ++r;
    g->addWidget(cod, r, 0);
    g->addWidget(nome, r, 1, 1, 3);
    g->addWidget(ED_NASC_TEC, r, 4);
    g->addWidget(CMB_ESTCIVIL, r, 5);
    ++r;
    g->addWidget(rotulo(Panel_executor, QStringLiteral("ENDEREÇO")), r, 0, 1, 3);
    g->addWidget(rotulo(Panel_executor, QStringLiteral("BAIRRO")), r, 3, 1, 2);
    g->addWidget(rotulo(Panel_executor, QStringLiteral("CEP")), r, 5);
    ++r;
    g->addWidget(ender, r, 0, 1, 3);
    g->addWidget(bai, r, 3, 1, 2);
    g->addWidget(cep, r, 5);
    ++r;
    g->addWidget(rotulo(Panel_executor, QStringLiteral("CIDADE")), r, 0, 1, 3);
    g->addWidget(rotulo(Panel_executor, QStringLiteral("UF")), r, 3);
    g->addWidget(rotulo(Panel_executor, QStringLiteral("FONE 1")), r, 4);
    g->addWidget(rotulo(Panel_executor, QStringLiteral("FONE 2")), r, 5);
    ++r;
    g->addWidget(cid, r, 0, 1, 3);
    g->addWidget(CMB_UF_TEC, r, 3);
    g->addWidget(f1, r, 4);
    g->addWidget(f2, r, 5);
    ++r;
    g->addWidget(rotulo(Panel_executor, QStringLiteral("CPF")), r, 0);
    g->addWidget(rotulo(Panel_executor, QStringLiteral("RG")), r, 1);
    g->addWidget(rotulo(Panel_executor, QStringLiteral("DOC. OUTROS...")), r, 2);
    g->addWidget(rotulo(Panel_executor, QStringLiteral("CARGO/FUNÇÃO")), r, 3, 1, 2);
    g->addWidget(rotulo(Panel_executor, QStringLiteral("COMISSAO %")), r, 5);
    ++r;
    g->addWidget(cpf, r, 0);
    g->addWidget(rg, r, 1);
    g->addWidget(outro, r, 2);
    g->addWidget(funcao, r, 3, 1, 2);
    g->addWidget(comissao, r, 5);
    ++r;
    g->addWidget(rotulo(Panel_executor, QStringLiteral("( Comissão a pagar pela execução dos serviços )")), r, 3, 1, 3);
    ++r;
    g->addWidget(rotulo(Panel_executor, QStringLiteral("OBSERVAÇÃO:")), r, 0, 1, 6);
    ++r;
    g->addWidget(MEMO_OBS_TEC, r, 0, 1, 6);
    for (int c = 0; c < 6; ++c)
        g->setColumnStretch(c, 1);

    LinhaBotoes linha(Panel_executor, v);
    linha.adicionar(new qv::db::NavegadorDataset(&m_tec.cds(), Panel_executor, QStringLiteral("DBNavigator2")));
    linha.espaco();
    linha.botao(Btn_NovoExec, QStringLiteral("&NOVO"), "Btn_NovoExec", this, &TForm_fornecedor::Btn_NovoExecClick);
    linha.botao(Btn_SalvarExec, QStringLiteral("&SALVAR"), "Btn_SalvarExec", this, &TForm_fornecedor::Btn_SalvarExecClick);
    linha.botao(Btn_ExcluirExec, QStringLiteral("&EXCLUIR"), "Btn_ExcluirExec", this,
                &TForm_fornecedor::Btn_ExcluirExecClick);
    linha.botao(Btn_CancelarExec, QStringLiteral("&CANCELAR"), "Btn_CancelarExec", this,
                &TForm_fornecedor::Btn_CancelarExecClick);
    linha.botao(BitBtn1, QStringLiteral("&Ajuda"), "BitBtn1", this, &TForm_fornecedor::ajuda);
}

// ---- data <-> controls -----------------------------------------------------------------

void TForm_fornecedor::carregar()
{
    if (m_ctx.tecnicos)
        return;
    ClientDataset &c = m_cad.cds();
    const bool tem = c.isOpen() && !c.isEmpty();
    const bool salvo = m_carregando;
    m_carregando = true;
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it) {
        const QVariant v = tem && c.hasField(it.key()) ? c.value(it.key()) : QVariant();
        QString t = textoCampo(v);
        if (it.key() == QLatin1String("AUTCOD_FOR") && !v.isNull())
            t = QStringLiteral("%1").arg(v.toLongLong(), 4, 10, QLatin1Char('0'));
        else if (it.key() == QLatin1String("CNPJ_FOR"))
            t = documentoExibido(v);
        if (it.value()->text() != t)
            it.value()->setText(t);
    }
    m_edits.value(QStringLiteral("AUTCOD_FOR"))->setReadOnly(!(tem && c.state() == DatasetState::Insert));
    auto val = [&](const char *f) { return tem ? c.value(QString::fromLatin1(f)).toString().trimmed() : QString(); };
    CMB_TIPO->setCurrentIndex(CMB_TIPO->findText(val("TIPO_FOR")));
    CMB_RAMO->setEditText(val("RAMO_FOR"));
    DBC_CIDADES->setEditText(val("CIDADE_FOR"));
    CMB_UF->setCurrentIndex(qMax(0, CMB_UF->findText(val("UF_FOR"))));
    if (MEMO_OBS->toPlainText() != val("OBS_FOR"))
        MEMO_OBS->setPlainText(tem ? c.value(QStringLiteral("OBS_FOR")).toString() : QString());
    m_carregando = salvo;
}

void TForm_fornecedor::carregarTec()
{
    if (!m_ctx.tecnicos)
        return;
    ClientDataset &c = m_tec.cds();
    const bool tem = c.isOpen() && !c.isEmpty();
    const bool salvo = m_carregando;
    m_carregando = true;
    for (auto it = m_editsTec.begin(); it != m_editsTec.end(); ++it) {
        const QVariant v = tem && c.hasField(it.key()) ? c.value(it.key()) : QVariant();
        QString t = textoCampo(v);
        if (it.key() == QLatin1String("AUTOCOD_TEC") && !v.isNull())
            t = QStringLiteral("%1").arg(v.toLongLong(), 3, 10, QLatin1Char('0'));
        else if (it.key() == QLatin1String("CPF_TEC"))
            t = documentoExibido(v);
        else if (it.key() == QLatin1String("COMISSAO_TEC") && !v.isNull())
            t = qv::db::toDecimal(v).toString(2).replace(QLatin1Char('.'), QLatin1Char(','));
        if (it.value()->text() != t)
            it.value()->setText(t);
    }
    auto val = [&](const char *f) { return tem ? c.value(QString::fromLatin1(f)) : QVariant(); };
    ED_NASC_TEC->setText(val("DT_NASC_TEC").toDate().toString(QStringLiteral("dd/MM/yyyy")));
    CMB_UF_TEC->setCurrentIndex(qMax(0, CMB_UF_TEC->findText(val("UF_TEC").toString().trimmed())));
    CMB_ESTCIVIL->setCurrentIndex(qMax(0, CMB_ESTCIVIL->findText(val("ESTCIVIL_TEC").toString().trimmed())));
    if (MEMO_OBS_TEC->toPlainText() != val("OBS_TEC").toString())
        MEMO_OBS_TEC->setPlainText(val("OBS_TEC").toString());
    m_carregando = salvo;
}

void TForm_fornecedor::gravar(ClientDataset &c, const QString &coluna, const QVariant &valor)
{
    if (!c.isOpen())
        return;
    const bool salvo = m_carregando;
    m_carregando = true;
    try {
        if (!c.isEditing())
            c.edit(); // an empty table: a new row
        c.setValue(coluna, valor);
    } catch (const std::exception &) {
    }
    m_carregando = salvo;
}

// ---- buttons ---------------------------------------------------------------------------

void TForm_fornecedor::ativa_btn(int editando, int navegando)
{
    if (editando == 1 || navegando == 1)
        alternarBotoes({btn_novo, BTN_EXCLUIR, BTN_LOC}, {BTN_SALVAR, btn_cancelar}, editando == 1);
}

void TForm_fornecedor::ativa_btn2(int editando, int navegando)
{
    if (editando == 1 || navegando == 1)
        alternarBotoes({Btn_NovoExec, Btn_ExcluirExec}, {Btn_SalvarExec, Btn_CancelarExec}, editando == 1);
}

bool TForm_fornecedor::iniciarNovo(QPushButton *botao, const std::function<void()> &novo)
{
    if (!botao->isEnabled())
        return false;
    try {
        novo();
    } catch (const std::exception &e) {
        qv::Messages::error(QString::fromUtf8(e.what()), this);
        return false;
    }
    return true;
}

void TForm_fornecedor::btn_novoClick()
{
    if (!iniciarNovo(btn_novo, [this] { m_cad.novo(); }))
        return;
    ativa_btn(1, 0);
    carregar();
    m_edits.value(QStringLiteral("NOME_FOR"))->setFocus();
}

void TForm_fornecedor::BTN_SALVARClick()
{
    if (!BTN_SALVAR->isEnabled())
        return;
    if (!m_cad.cds().isEditing() && m_cad.cds().changeCount() == 0) {
        ativa_btn(0, 1);
        return;
    }
    const bool semTipo = m_cad.cds().value(QStringLiteral("TIPO_FOR")).toString().trimmed().isEmpty();
    if (!m_cad.salvar(this)) {
        if (semTipo)
            CMB_TIPO->setFocus();
        return; // the row stays pending, to be saved again or cancelled
    }
    ativa_btn(0, 1);
    carregar();
}

void TForm_fornecedor::btn_cancelarClick()
{
    m_cad.cancelar();
    ativa_btn(0, 1);
    carregar();
}

void TForm_fornecedor::BTN_EXCLUIRClick()
{
    if (!BTN_EXCLUIR->isEnabled())
        return;
    m_cad.excluir(this);
    carregar();
}

void TForm_fornecedor::BTN_LOCClick()
{
    if (!BTN_LOC->isEnabled() || !m_ctx.pesquisar)
        return;
    m_ctx.pesquisar([this](qint64 codigo) {
        ClientDataset &c = m_cad.cds();
        if (!c.isOpen() || c.isEditing())
            return;
        if (!c.locate(QStringLiteral("AUTCOD_FOR"), codigo)) {
            // a supplier written by another workstation since the dataset was read
            try {
                c.refresh(m_dm.CONEX);
                c.locate(QStringLiteral("AUTCOD_FOR"), codigo);
            } catch (const std::exception &) {
            }
        }
        carregar();
    });
}

void TForm_fornecedor::Btn_exportarClick()
{
    if (m_ctx.cadastro.nivelOperador == 4) {
        qv::Messages::warning(msg::SemNivel, this);
        return;
    }
    ClientDataset &c = m_cad.cds();
    if (!c.isOpen() || c.isEmpty())
        return;
    if (m_ctx.exportarCliente)
        m_ctx.exportarCliente(m_cad.dadosCliente());
}

void TForm_fornecedor::caminhoFiscal()
{
    QString resposta;
    bool ok = false;
    if (m_ctx.perguntarTexto) {
        ok = m_ctx.perguntarTexto(msgfiscal::PerguntaCaminho, &resposta);
    } else {
        resposta = QInputDialog::getText(this, qv::Messages::kTitle, msgfiscal::PerguntaCaminho, QLineEdit::Normal,
                                         QString(), &ok);
    }
    if (!ok)
        resposta.clear();
    qv::config::ConfigIni ini;
    const auto banco = ini.lerBanco();
    bool gravado = false;
    const QString texto = configurarCaminhoFiscal(resposta, ini, banco.UsuarioBd, banco.SenhaBd, &gravado);
    if (gravado)
        qv::Messages::info(texto, this);
    else
        qv::Messages::warning(texto, this);
}

void TForm_fornecedor::duplicarFiscal()
{
    ClientDataset &c = m_cad.cds();
    if (!c.isOpen() || c.isEmpty() || c.isEditing() || c.changeCount() > 0)
        return;
    duplicarFornecedorNoFiscal(m_dm, c.record(), this);
}

void TForm_fornecedor::Btn_NovoExecClick()
{
    if (!iniciarNovo(Btn_NovoExec, [this] { m_tec.novo(); }))
        return;
    ativa_btn2(1, 0);
    carregarTec();
    m_editsTec.value(QStringLiteral("NOME_TEC"))->setFocus();
}

void TForm_fornecedor::Btn_SalvarExecClick()
{
    if (!Btn_SalvarExec->isEnabled())
        return;
    if (!m_tec.salvar(this)) {
        if (!m_tec.cds().isEditing() && m_tec.cds().changeCount() == 0)
            ativa_btn2(0, 1);
        return; // a refused row stays, to be saved again or cancelled
    }
    ativa_btn2(0, 1);
    carregarTec();
}

void TForm_fornecedor::Btn_ExcluirExecClick()
{
    if (!Btn_ExcluirExec->isEnabled())
        return;
    m_tec.excluir(this);
    carregarTec();
}

void TForm_fornecedor::Btn_CancelarExecClick()
{
    m_tec.cancelar();
    ativa_btn2(0, 1);
    carregarTec();
}

// ---- leaving fields --------------------------------------------------------------------

bool TForm_fornecedor::sairDocumento(QLineEdit *campo)
{
    if (!campo)
        return true;
    const auto doc = qv::company::verificarDocumento(campo->text());
    if (doc.tipo == qv::company::Documento::Vazio)
        return true;
    if (!doc.valido()) {
        qv::Messages::warning(doc.mensagem(), this);
        QTimer::singleShot(0, campo, [campo] { campo->setFocus(); });
        return false;
    }
    const bool salvo = m_carregando;
    m_carregando = true;
    campo->setText(doc.exibido);
    m_carregando = salvo;
    return true;
}

void TForm_fornecedor::sairCidade()
{
    ClientDataset &c = m_cad.cds();
    if (!c.isOpen() || !c.isEditing())
        return;
    const auto partes = dividirCidadeUf(DBC_CIDADES->currentText());
    if (!partes)
        return;
    gravar(m_cad.cds(), QStringLiteral("CIDADE_FOR"), partes->cidade.left(45));
    gravar(m_cad.cds(), QStringLiteral("UF_FOR"), partes->uf);
    const bool salvo = m_carregando;
    m_carregando = true;
    DBC_CIDADES->setEditText(partes->cidade.left(45));
    CMB_UF->setCurrentIndex(qMax(0, CMB_UF->findText(partes->uf)));
    m_carregando = salvo;
}

bool TForm_fornecedor::sairEmailRepresentante(int n)
{
    const QString coluna = n == 1 ? QStringLiteral("E_MAIL_REPR_FOR") : QStringLiteral("E_MAIL_REPR%1_FOR").arg(n);
    QLineEdit *e = m_edits.value(coluna);
    if (!e || emailValido(e->text()))
        return true;
    qv::Messages::warning(msg::EmailInvalido, this);
    // representative 1 holds the focus only while the supplier is being edited
    if (n != 1 || m_cad.cds().isEditing())
        QTimer::singleShot(0, e, [e] { e->setFocus(); });
    return false;
}

// ---- events ----------------------------------------------------------------------------

bool TForm_fornecedor::eventFilter(QObject *o, QEvent *e)
{
    if (o == LBL_CODIGO && e->type() == QEvent::MouseButtonDblClick) {
        duplicarFiscal();
        return true;
    }
    if (o == m_edits.value(QStringLiteral("NOME_FOR")) && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_F9 && (k->modifiers() & Qt::ControlModifier)) {
            caminhoFiscal();
            return true;
        }
    }
    auto *edit = qobject_cast<QLineEdit *>(o);
    const bool documento = edit && (edit == m_edits.value(QStringLiteral("CNPJ_FOR"))
                                    || edit == m_editsTec.value(QStringLiteral("CPF_TEC")));
    if (documento && e->type() == QEvent::FocusIn) {
        // digits typed plainly: the punctuation goes while the field has the focus
        const QString bare = qv::company::verificarDocumento(edit->text()).numero;
        if (bare != edit->text()) {
            const bool salvo = m_carregando;
            m_carregando = true;
            edit->setText(bare);
            m_carregando = salvo;
        }
    } else if (documento && e->type() == QEvent::FocusOut) {
        sairDocumento(edit);
    } else if ((o == DBC_CIDADES || o == DBC_CIDADES->lineEdit()) && e->type() == QEvent::FocusOut) {
        sairCidade();
    } else if (edit && e->type() == QEvent::FocusOut) {
        for (int n = 1; n <= 3; ++n) {
            const QString col = n == 1 ? QStringLiteral("E_MAIL_REPR_FOR") : QStringLiteral("E_MAIL_REPR%1_FOR").arg(n);
            if (edit == m_edits.value(col))
                sairEmailRepresentante(n);
        }
    }
    return QDialog::eventFilter(o, e);
}

void TForm_fornecedor::ajuda()
{
    if (m_ctx.abrirAjuda)
        m_ctx.abrirAjuda();
}

void TForm_fornecedor::keyPressEvent(QKeyEvent *e)
{
    const bool tec = m_ctx.tecnicos;
    switch (e->key()) {
    case Qt::Key_F1:
        ajuda();
        return;
    case Qt::Key_F4:
        tec ? Btn_NovoExecClick() : btn_novoClick();
        return;
    case Qt::Key_F5:
        tec ? Btn_SalvarExecClick() : BTN_SALVARClick();
        return;
    case Qt::Key_F7:
        if (!tec)
            BTN_LOCClick();
        return;
    case Qt::Key_F2:
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

void TForm_fornecedor::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_ctx.tecnicos) {
        m_editsTec.value(QStringLiteral("NOME_TEC"))->setFocus();
        return;
    }
    const bool salvo = m_carregando;
    m_carregando = true;
    const QString atual = DBC_CIDADES->currentText();
    DBC_CIDADES->clear();
    try {
        DBC_CIDADES->addItems(cidadesFornecedor(m_dm.CONEX));
    } catch (const std::exception &) {
        // without the cities register the city is typed
    }
    DBC_CIDADES->setEditText(atual);
    m_carregando = salvo;
    m_edits.value(QStringLiteral("NOME_FOR"))->setFocus();
}

void TForm_fornecedor::reject()
{
    // a pending row of the run's supplier dataset is saved or cancelled first
    const ClientDataset &c = m_ctx.tecnicos ? m_tec.cds() : m_cad.cds();
    if (c.isOpen() && (c.isEditing() || c.changeCount() > 0)) {
        qv::Messages::warning(kEmEdicao, this);
        return;
    }
    QDialog::reject();
}

} // namespace qv::stock::suppliers
