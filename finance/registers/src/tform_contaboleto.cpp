#include "qv/finance/registers/tform_contaboleto.h"

#include "camposdataset.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/navegador.h"
#include "qv/db/transaction.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qv::finance::registers {

namespace {

QLineEdit *edit(QWidget *pai, const char *nome, int max, int largura = 0)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaxLength(max);
    if (largura)
        e->setMaximumWidth(largura);
    return e;
}

QComboBox *combo(QWidget *pai, const char *nome, const QStringList &itens)
{
    auto *c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->addItems(itens);
    c->setCurrentIndex(-1);
    return c;
}

void soInteiro(QLineEdit *e)
{
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), e));
}

void soNumero(QLineEdit *e)
{
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,14}(,[0-9]{0,2})?")), e));
}

QString erroDe(const std::exception &e)
{
    const auto *db = dynamic_cast<const qv::db::DbError *>(&e);
    return db ? db->message() : QString::fromUtf8(e.what());
}

} // namespace

TForm_contaboleto::TForm_contaboleto(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_estado(estado),
      m_contas(dm.CONEX, QStringLiteral("CONTA_BOLETO"), QStringLiteral("AUTOCOD"))
{
    setObjectName(QStringLiteral("Form_contaboleto"));
    setWindowTitle(QStringLiteral("QUORVEL - CRIAR CONTA BOLETO"));
    setModal(true);
    auto *v = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("BOLETOS BANCÁRIOS"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    titulo->setFont(f);
    v->addWidget(titulo);

    auto *g = new QGridLayout;
    DBEdit1 = edit(this, "DBEdit1", 10, 80);
    DBEdit1->setReadOnly(true);
    DBEdit1->setFocusPolicy(Qt::NoFocus);
    DBEdit2 = edit(this, "DBEdit2", 30);
    DBEdit2->setReadOnly(true);
    DBEdit2->setFocusPolicy(Qt::NoFocus);
    DBC_BANCO = combo(this, "DBC_BANCO", BoletoAccountRules::nomesBancos());
    DBEdit3 = edit(this, "DBEdit3", 10, 60);
    DBEdit3->setReadOnly(true);
    DBEdit3->setFocusPolicy(Qt::NoFocus);
    DBEdit4 = edit(this, "DBEdit4", 10, 100);
    DBEdit5 = edit(this, "DBEdit5", 1, 30);
    DBEdit6 = edit(this, "DBEdit6", 10, 100);
    DBEdit7 = edit(this, "DBEdit7", 1, 30);
    DBC_CARTEIRA = combo(this, "DBC_CARTEIRA", {});
    DBEdit8 = edit(this, "DBEdit8", 15, 140);
    DBEdit9 = edit(this, "DBEdit9", 7, 100);
    DBEdit10 = edit(this, "DBEdit10", 5, 60);
    DBC_PROTESTO = combo(this, "DBC_PROTESTO",
                         {"2", "3", "4", "5", "6", "7", "8", "9", "10", "12", "14", "15", "18", "20", "25", "30", "35",
                          "40", "45", "50", "60"});
    DBEdit11 = edit(this, "DBEdit11", 18, 80);
    DBEdit12 = edit(this, "DBEdit12", 18, 80);
    DBEdit13 = edit(this, "DBEdit13", 18, 80);
    for (QLineEdit *e : {DBEdit11, DBEdit12, DBEdit13})
        soNumero(e);
    DBC_ACEITE = combo(this, "DBC_ACEITE", {QStringLiteral("SIM"), QStringLiteral("NÃO")});
    DBEdit14 = edit(this, "DBEdit14", 5, 60);
    DBC_MOEDA = combo(this, "DBC_MOEDA", {QStringLiteral("R$"), QStringLiteral("$"), QString()});
    DBEdit18 = edit(this, "DBEdit18", 100);
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setMaximumHeight(60);
    DBMemo1->setTabChangesFocus(true);
    DBC_LAYOUT = combo(this, "DBC_LAYOUT", {});

    const auto rot = [this](const QString &t) { return new QLabel(t, this); };
    const auto par = [&](QWidget *a, QWidget *b) {
        auto *h = new QHBoxLayout;
        h->addWidget(a);
        h->addWidget(b);
        h->addStretch(1);
        return h;
    };
    g->addWidget(rot(QStringLiteral("Código:")), 0, 0);
    g->addWidget(DBEdit1, 0, 1, Qt::AlignLeft);
    g->addWidget(rot(QStringLiteral("Nome da Conta:")), 0, 2);
    g->addWidget(DBEdit2, 0, 3);
    g->addWidget(rot(QStringLiteral("Banco:")), 1, 0);
    g->addWidget(DBC_BANCO, 1, 1);
    g->addWidget(rot(QStringLiteral("Nº BANCO:")), 1, 2);
    g->addWidget(DBEdit3, 1, 3, Qt::AlignLeft);
    g->addWidget(rot(QStringLiteral("Agência / Dígito:")), 2, 0);
    g->addLayout(par(DBEdit4, DBEdit5), 2, 1);
    g->addWidget(rot(QStringLiteral("Conta / Dígito:")), 2, 2);
    g->addLayout(par(DBEdit6, DBEdit7), 2, 3);
    g->addWidget(rot(QStringLiteral("Carteira:")), 3, 0);
    g->addWidget(DBC_CARTEIRA, 3, 1, Qt::AlignLeft);
    g->addWidget(rot(QStringLiteral("Cód. do Cedente:")), 3, 2);
    g->addWidget(DBEdit8, 3, 3, Qt::AlignLeft);
    g->addWidget(rot(QStringLiteral("Convênio:")), 4, 0);
    g->addWidget(DBEdit9, 4, 1, Qt::AlignLeft);
    g->addWidget(rot(QStringLiteral("Variação:")), 4, 2);
    g->addWidget(DBEdit10, 4, 3, Qt::AlignLeft);
    g->addWidget(rot(QStringLiteral("Dias para Protesto:")), 5, 0);
    g->addWidget(DBC_PROTESTO, 5, 1, Qt::AlignLeft);
    auto *taxas = new QHBoxLayout;
    taxas->addWidget(rot(QStringLiteral("Multa (%)")));
    taxas->addWidget(DBEdit11);
    taxas->addWidget(rot(QStringLiteral("Juros (%)")));
    taxas->addWidget(DBEdit12);
    taxas->addWidget(rot(QStringLiteral("Ao mês")));
    taxas->addWidget(rot(QStringLiteral("Descto (%)")));
    taxas->addWidget(DBEdit13);
    taxas->addStretch(1);
    g->addLayout(taxas, 5, 2, 1, 2);
    g->addWidget(rot(QStringLiteral("Aceite:")), 6, 0);
    g->addWidget(DBC_ACEITE, 6, 1, Qt::AlignLeft);
    auto *especie = new QHBoxLayout;
    especie->addWidget(rot(QStringLiteral("Especie:")));
    especie->addWidget(DBEdit14);
    especie->addWidget(rot(QStringLiteral("Moeda:")));
    especie->addWidget(DBC_MOEDA);
    especie->addWidget(rot(QStringLiteral("Layout Remessa:")));
    especie->addWidget(DBC_LAYOUT);
    especie->addStretch(1);
    g->addLayout(especie, 6, 2, 1, 2);
    g->addWidget(rot(QStringLiteral("LOCAL PAGAMENTO:")), 7, 0);
    g->addWidget(DBEdit18, 7, 1, 1, 3);
    auto *dica = new QLabel(QStringLiteral("Caso o sistema não tenha preenchido, sugerimos digitar: Pagável "
                                           "preferencialmente no banco XXX até o Vencimento. Após, somente no banco "
                                           "yyyyy"),
                            this);
    dica->setWordWrap(true);
    g->addWidget(dica, 8, 1, 1, 3);
    auto *msg = new QLabel(QStringLiteral("MENSAGEM ( complemente se necessário )\n(Até 300 caracteres )"), this);
    g->addWidget(msg, 9, 0);
    g->addWidget(DBMemo1, 9, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    v->addLayout(g);

    // the numbers: by the program or by the bank
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *quorvel = new QWidget(PageControl1);
    auto *gq = new QGridLayout(quorvel);
    DBEdit15 = edit(quorvel, "DBEdit15", 9, 100);
    DBEdit16 = edit(quorvel, "DBEdit16", 9, 100);
    DBEdit17 = edit(quorvel, "DBEdit17", 9, 100);
    for (QLineEdit *e : {DBEdit15, DBEdit16, DBEdit17})
        soInteiro(e);
    gq->addWidget(new QLabel(QStringLiteral("Iniciar Nosso Número a partir de:"), quorvel), 0, 0);
    gq->addWidget(DBEdit15, 0, 1);
    gq->addWidget(new QLabel(QStringLiteral("Parar Nosso Número ao chegar..:"), quorvel), 1, 0);
    gq->addWidget(DBEdit17, 1, 1);
    gq->addWidget(new QLabel(QStringLiteral("Próximo Nosso Número será......:"), quorvel), 2, 0);
    gq->addWidget(DBEdit16, 2, 1);
    gq->setColumnStretch(2, 1);
    PageControl1->addTab(quorvel, QStringLiteral("Controle Via Quorvel"));
    auto *banco = new QWidget(PageControl1);
    auto *vb = new QVBoxLayout(banco);
    auto *pergunta = new QLabel(
        QStringLiteral("A Impressão e Geração do Boleto Será feita pelo Banco Conveniado, usarei essa Conta Boleto, "
                       "apenas para Transformar minhas Duplicastas/Crediário em Boletos para controle Interno. "
                       "Aceitar esse Controle?"),
        banco);
    pergunta->setWordWrap(true);
    vb->addWidget(pergunta);
    DBC_VIABANCO = combo(banco, "DBC_VIABANCO", {QStringLiteral("SIM"), QStringLiteral("NÃO")});
    vb->addWidget(DBC_VIABANCO, 0, Qt::AlignLeft);
    PageControl1->addTab(banco, QStringLiteral("Controle Via Banco"));
    DBEdit_CONTREMESSA = edit(this, "DBEdit_CONTREMESSA", 9);
    DBEdit_CONTREMESSA->hide();

    auto *baixo = new QHBoxLayout;
    baixo->addWidget(PageControl1, 1);
    auto *nota = new QLabel(
        QStringLiteral("Consulte seu banco antes de usar a conta: combine com ele os boletos de teste necessários "
                       "para a homologação e teste os arquivos de remessa e de retorno, pois cada banco tem suas "
                       "particularidades. Nem todas as carteiras estão contempladas."),
        this);
    nota->setWordWrap(true);
    nota->setMaximumWidth(360);
    baixo->addWidget(nota);
    v->addLayout(baixo);

    m_nav = new qv::db::NavegadorDataset(&m_contas.dados(), this, QStringLiteral("DBNavigator1"));
    auto *linha = new QHBoxLayout;
    linha->addWidget(m_nav);
    const auto mk = [&](QPushButton *&b, const QString &t, const char *n) {
        b = new QPushButton(t, this);
        b->setObjectName(QString::fromLatin1(n));
        b->setAutoDefault(false);
        linha->addWidget(b);
    };
    mk(btn_novo, QStringLiteral("&NOVO(F4)"), "btn_novo");
    mk(BTN_SALVAR, QStringLiteral("&SALVAR"), "BTN_SALVAR");
    mk(btn_cancelar, QStringLiteral("&CANCELAR(F5)"), "btn_cancelar");
    mk(BTN_EXCLUIR, QStringLiteral("&EXCLUIR"), "BTN_EXCLUIR");
    linha->addStretch(1);
    v->addLayout(linha);

    m_campos = new CamposDataset(m_contas.dados(), this);
    using T = CamposDataset::Tipo;
    m_campos->edit(DBEdit1, QStringLiteral("AUTOCOD"), T::Inteiro, QStringLiteral("#0000"));
    m_campos->edit(DBEdit2, QStringLiteral("NOMECONTA"));
    m_campos->lista(DBC_BANCO, QStringLiteral("BANCO"));
    m_campos->edit(DBEdit3, QStringLiteral("NUM_BANCO"));
    m_campos->edit(DBEdit4, QStringLiteral("AGENCIA"));
    m_campos->edit(DBEdit5, QStringLiteral("DIG_AGENCIA"));
    m_campos->edit(DBEdit6, QStringLiteral("NUM_CONTA"));
    m_campos->edit(DBEdit7, QStringLiteral("DIG_CONTA"));
    m_campos->lista(DBC_CARTEIRA, QStringLiteral("CARTEIRA"));
    m_campos->edit(DBEdit8, QStringLiteral("COD_CEDENTE"));
    m_campos->edit(DBEdit9, QStringLiteral("CONVENIO"));
    m_campos->edit(DBEdit10, QStringLiteral("VARIACAO"));
    m_campos->lista(DBC_PROTESTO, QStringLiteral("DIAS_PROTESTO"));
    m_campos->edit(DBEdit11, QStringLiteral("MULTA"), T::Numero);
    m_campos->edit(DBEdit12, QStringLiteral("JUROS"), T::Numero);
    m_campos->edit(DBEdit13, QStringLiteral("DESCONTO"), T::Numero);
    m_campos->lista(DBC_ACEITE, QStringLiteral("ACEITE"));
    m_campos->edit(DBEdit14, QStringLiteral("ESPECIE"));
    m_campos->lista(DBC_MOEDA, QStringLiteral("MOEDA"));
    m_campos->edit(DBEdit18, QStringLiteral("LOCAL_PAGTO"));
    m_campos->memo(DBMemo1, QStringLiteral("MENSAGEM"));
    m_campos->lista(DBC_LAYOUT, QStringLiteral("LAYOUTREMSSA"));
    m_campos->edit(DBEdit15, QStringLiteral("NSN_INICIAL"), T::Inteiro, QStringLiteral("#0000"));
    m_campos->edit(DBEdit16, QStringLiteral("NSN_PROX"), T::Inteiro, QStringLiteral("#0000"));
    m_campos->edit(DBEdit17, QStringLiteral("NSN_FINAL"), T::Inteiro, QStringLiteral("#0000"));
    m_campos->lista(DBC_VIABANCO, QStringLiteral("CTRL_VIABANCO"));
    m_campos->edit(DBEdit_CONTREMESSA, QStringLiteral("CONT_REMESSA"), T::Inteiro);

    auto &cds = m_contas.dados();
    cds.hooks.afterEdit = [this](qv::db::ClientDataset &) { ativa_btn(1, 0); }; // CDS_CONTABOLETOAfterEdit
    cds.hooks.afterScroll = [this](qv::db::ClientDataset &) {
        if (!m_contas.editando())
            mostrarConta();
    };
    connect(&cds, &qv::db::ClientDataset::datasetReset, this, [this] { mostrarConta(); });
    m_nav->podeMover = [this] { return btn_novo->isEnabled(); };

    connect(btn_novo, &QPushButton::clicked, this, &TForm_contaboleto::btn_novoClick);
    connect(BTN_SALVAR, &QPushButton::clicked, this, &TForm_contaboleto::BTN_SALVARClick);
    connect(btn_cancelar, &QPushButton::clicked, this, &TForm_contaboleto::btn_cancelarClick);
    connect(BTN_EXCLUIR, &QPushButton::clicked, this, &TForm_contaboleto::BTN_EXCLUIRClick);
    connect(DBC_BANCO, &QComboBox::activated, this, &TForm_contaboleto::DBC_BANCOChange);
    connect(DBC_CARTEIRA, &QComboBox::activated, this, &TForm_contaboleto::DBC_CARTEIRAChange);
    for (QWidget *w : std::initializer_list<QWidget *>{DBC_BANCO, DBEdit4, DBEdit5, DBEdit6, DBEdit7, DBC_CARTEIRA,
                                                       DBEdit8, DBEdit9, DBEdit10, DBC_PROTESTO, DBEdit11, DBEdit12,
                                                       DBEdit13, DBC_ACEITE, DBEdit14, DBC_MOEDA, DBEdit18, DBC_LAYOUT,
                                                       DBEdit15, DBEdit16, DBEdit17, DBC_VIABANCO})
        w->installEventFilter(this);

    // FormShow: the account list
    m_contas.abrir();
    mostrarConta();
    ativa_btn(0, 1);
}

TForm_contaboleto::~TForm_contaboleto() = default;

void TForm_contaboleto::ativa_btn(int editando, int navegando)
{
    btn_novo->setEnabled(navegando == 1);
    BTN_EXCLUIR->setEnabled(navegando == 1);
    BTN_SALVAR->setEnabled(editando == 1);
    btn_cancelar->setEnabled(editando == 1);
    m_nav->atualizar();
}

void TForm_contaboleto::mostrarConta()
{
    // the carteiras and layouts of the row's bank, then the row
    auto &cds = m_contas.dados();
    const BancoBoleto *b =
        cds.isOpen() && !cds.isEmpty() ? BoletoAccountRules::banco(cds.value(QStringLiteral("BANCO")).toString()) : nullptr;
    DBC_CARTEIRA->clear();
    DBC_LAYOUT->clear();
    if (b) {
        DBC_CARTEIRA->addItems(b->carteiras);
        DBC_LAYOUT->addItems(b->layouts);
    }
    m_campos->mostrar();
}

void TForm_contaboleto::garantirEdicao()
{
    auto &cds = m_contas.dados();
    if (!cds.isEditing())
        cds.edit();
}

void TForm_contaboleto::btn_novoClick()
{
    m_contas.novo();
    auto &cds = m_contas.dados();
    cds.setValue(QStringLiteral("NSN_INICIAL"), BoletoAccountRules::kNsnInicial);
    cds.setValue(QStringLiteral("NSN_FINAL"), BoletoAccountRules::kNsnFinal);
    cds.setValue(QStringLiteral("NSN_PROX"), BoletoAccountRules::kNsnProximo);
    mostrarConta();
    ativa_btn(1, 0);
    DBC_BANCO->setFocus();
}

void TForm_contaboleto::escreverNome()
{
    const QString nome = BoletoAccountRules::nomeConta(DBC_BANCO->currentText(), DBC_CARTEIRA->currentText());
    m_contas.dados().setValue(QStringLiteral("NOMECONTA"), nome);
    DBEdit2->setText(nome);
}

void TForm_contaboleto::DBC_BANCOChange()
{
    const BancoBoleto *b = BoletoAccountRules::banco(DBC_BANCO->currentText());
    if (!b)
        return;
    garantirEdicao();
    auto &cds = m_contas.dados();
    const QString carteira = DBC_CARTEIRA->currentText();
    DBC_CARTEIRA->clear();
    DBC_CARTEIRA->addItems(b->carteiras);
    DBC_CARTEIRA->setCurrentIndex(b->carteiras.indexOf(carteira));
    cds.setValue(QStringLiteral("NUM_BANCO"), b->numero);
    DBEdit3->setText(b->numero);
    cds.setValue(QStringLiteral("DIG_BANCO"), b->digito);
    if (!b->localPagto.isEmpty())
        DBEdit18->setText(b->localPagto);
    const QString layout = DBC_LAYOUT->currentText();
    DBC_LAYOUT->clear();
    DBC_LAYOUT->addItems(b->layouts);
    DBC_LAYOUT->setCurrentIndex(b->layouts.indexOf(layout));
    escreverNome();
    DBEdit4->setFocus();
}

void TForm_contaboleto::DBC_CARTEIRAChange()
{
    garantirEdicao();
    escreverNome();
    DBEdit8->setFocus();
}

DadosContaBoleto TForm_contaboleto::dadosDigitados() const
{
    DadosContaBoleto d;
    d.banco = DBC_BANCO->currentText();
    d.agencia = DBEdit4->text();
    d.digAgencia = DBEdit5->text();
    d.conta = DBEdit6->text();
    d.digConta = DBEdit7->text();
    d.carteira = DBC_CARTEIRA->currentText();
    d.convenio = DBEdit9->text();
    d.localPagto = DBEdit18->text();
    d.nsnInicial = DBEdit15->text();
    d.nsnProximo = DBEdit16->text();
    d.nsnFinal = DBEdit17->text();
    return d;
}

QWidget *TForm_contaboleto::campo(CampoConta c) const
{
    switch (c) {
    case CampoConta::Banco: return DBC_BANCO;
    case CampoConta::Agencia: return DBEdit4;
    case CampoConta::DigAgencia: return DBEdit5;
    case CampoConta::Conta: return DBEdit6;
    case CampoConta::DigConta: return DBEdit7;
    case CampoConta::Carteira: return DBC_CARTEIRA;
    case CampoConta::Convenio: return DBEdit9;
    case CampoConta::LocalPagto: return DBEdit18;
    case CampoConta::NsnInicial: return DBEdit15;
    case CampoConta::NsnProximo: return DBEdit16;
    case CampoConta::NsnFinal: return DBEdit17;
    }
    return DBC_BANCO;
}

void TForm_contaboleto::falhar(const FalhaConta &f)
{
    QWidget *w = campo(f.campo);
    if (w == DBEdit15 || w == DBEdit16 || w == DBEdit17)
        PageControl1->setCurrentIndex(0);
    qv::Messages::warning(f.mensagem, this);
    w->setFocus();
}

bool TForm_contaboleto::BTN_SALVARClick()
{
    auto &cds = m_contas.dados();
    if (!cds.isEditing() && cds.changeCount() == 0) {
        ativa_btn(0, 1);
        return true;
    }
    if (const auto f = BoletoAccountRules::verificarGravacao(dadosDigitados())) {
        falhar(*f);
        return false;
    }
    const bool nova = cds.state() == qv::db::DatasetState::Insert
                      || cds.recordStatus() == qv::db::RecordStatus::Inserted;
    try {
        garantirEdicao();
        m_campos->gravar();
        m_contas.gravar();
    } catch (const std::exception &e) {
        // what was typed stays in the row; "Cancelar" discards it
        qv::Messages::error(QStringLiteral("Falha na gravação da conta. Detalhes: ") + erroDe(e), this);
        return false;
    }
    mostrarConta();
    ativa_btn(0, 1);
    if (nova) {
        qv::Messages::info(kContaCriada, this);
    } else {
        if (m_estado.cfg.CfgMon == 1)
            m_dm.GravarMonit(QStringLiteral("ALTERARAM DADOS DA CONTA BOLETO : ")
                                 + cds.value(QStringLiteral("AUTOCOD")).toString() + QStringLiteral("  ")
                                 + cds.value(QStringLiteral("NOMECONTA")).toString(),
                             m_estado.operador.CodOperador);
        qv::Messages::info(kContaAlterada, this);
    }
    return true;
}

void TForm_contaboleto::btn_cancelarClick()
{
    m_contas.cancelar();
    mostrarConta();
    ativa_btn(0, 1);
}

void TForm_contaboleto::BTN_EXCLUIRClick()
{
    auto &cds = m_contas.dados();
    if (!cds.isOpen() || cds.isEmpty())
        return;
    const int autocod = cds.value(QStringLiteral("AUTOCOD")).toInt();
    const QString nome = cds.value(QStringLiteral("NOMECONTA")).toString();
    try {
        qv::db::Transaction tr(m_dm.CONEX, qv::db::TransactionMode::ReadOnly);
        if (BoletoAccountRules::temBoletosEmAberto(tr, autocod)) {
            qv::Messages::warning(kContaComBoletos, this);
            return;
        }
    } catch (const qv::db::DbError &e) {
        qv::Messages::error(QStringLiteral("Falha na exclusão da conta. Detalhes: ") + e.message(), this);
        return;
    }
    if (!qv::Messages::ask(kExcluirConta, this, true))
        return;
    try {
        m_contas.excluir();
    } catch (const std::exception &e) {
        qv::Messages::error(QStringLiteral("Falha na exclusão da conta. Detalhes: ") + erroDe(e), this);
        mostrarConta();
        return;
    }
    if (m_estado.cfg.CfgMon == 1)
        m_dm.GravarMonit(QStringLiteral("EXCLUÍRAM A CONTA BOLETO : ") + QString::number(autocod) + QStringLiteral("  ")
                             + nome,
                         m_estado.operador.CodOperador);
    mostrarConta();
    ativa_btn(0, 1);
    qv::Messages::info(kContaExcluida, this);
}

bool TForm_contaboleto::DBEdit16Exit()
{
    if (const auto f = BoletoAccountRules::verificarFaixa(dadosDigitados(), CampoConta::NsnProximo)) {
        falhar(*f);
        return false;
    }
    return true;
}

bool TForm_contaboleto::DBEdit17Exit()
{
    if (const auto f = BoletoAccountRules::verificarFaixa(dadosDigitados(), CampoConta::NsnFinal)) {
        falhar(*f);
        return false;
    }
    return true;
}

bool TForm_contaboleto::DBEdit18Exit()
{
    if (DBEdit18->text().trimmed().isEmpty()) {
        qv::Messages::warning(kLocalPagtoVazio, this);
        DBEdit18->setFocus();
        return false;
    }
    return true;
}

void TForm_contaboleto::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F1:
        if (abrirAjuda)
            abrirAjuda();
        return;
    case Qt::Key_F4:
        if (btn_novo->isEnabled())
            btn_novoClick();
        return;
    case Qt::Key_F5:
        if (btn_cancelar->isEnabled())
            btn_cancelarClick();
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

bool TForm_contaboleto::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    } else if (e->type() == QEvent::FocusOut && isVisible()) {
        // the checks of a field left run once the focus has moved
        const auto motivo = static_cast<QFocusEvent *>(e)->reason();
        if (motivo == Qt::PopupFocusReason || motivo == Qt::ActiveWindowFocusReason || !BTN_SALVAR->isEnabled())
            return QDialog::eventFilter(o, e);
        if (o == DBEdit16)
            QTimer::singleShot(0, this, [this] { DBEdit16Exit(); });
        else if (o == DBEdit17)
            QTimer::singleShot(0, this, [this] { DBEdit17Exit(); });
        else if (o == DBEdit18 && !btn_cancelar->underMouse())
            QTimer::singleShot(0, this, [this] { DBEdit18Exit(); });
    }
    return QDialog::eventFilter(o, e);
}

void TForm_contaboleto::closeEvent(QCloseEvent *e)
{
    if (!btn_novo->isEnabled()) {
        qv::Messages::warning(kCadastroEmEdicao, this);
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

} // namespace qv::finance::registers
