#include "qv/customers/register/tform_funcionario.h"

#include "qv/company/empresa.h"
#include "qv/customers/register/citylist.h"
#include "qv/customers/register/fieldbinding.h"
#include "qv/customers/register/tform_cliente.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/clientdataset.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"
#include "qv/validation/cpfcnpj.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace qv::customers {

TForm_funcionario::TForm_funcionario(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 *estado, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_estado(estado), m_reg(dm.CDS_FUNCIONARIO, dm.CONEX)
{
    setObjectName(QStringLiteral("Form_funcionario"));
    setWindowTitle(QStringLiteral("QUORVEL - CONTROLE COMERCIAL"));
    setModal(true);
    auto *principal = new QVBoxLayout(this);
    auto *titulo = new QLabel(
        QStringLiteral("Aqui você poderá cadastrar: Vendedores, Gerentes, Diretores, toda o corpo de funcionários."),
        this);
    principal->addWidget(titulo);
    auto *grade = new QGridLayout;
    grade->setHorizontalSpacing(6);
    grade->setVerticalSpacing(2);
    principal->addLayout(grade);
    m_vinculo = new VinculoCampos(dm.CDS_FUNCIONARIO, this);
    VinculoCampos &v = *m_vinculo;
    using M = Maiusculas;

    const GradeCampos g{this, grade};
    auto edit = [&g](QLineEdit *&e, const char *nome, int max) { return g.edit(e, nome, max); };
    auto combo = [&g](QComboBox *&c, const char *nome, const QStringList &itens, bool editavel) {
        return g.combo(c, nome, itens, editavel);
    };
    auto lugar = [&g](int l, int c, int w, const QString &r, QWidget *x) { g.lugar(l, c, w, r, x); };

    v.inteiro(edit(DBEdit1, "DBEdit1", 0), QStringLiteral("AUTCOD_VDD"), QStringLiteral("#000"));
    DBEdit1->setReadOnly(true);
    v.texto(edit(DBEdit2, "DBEdit2", 50), QStringLiteral("NOME_VDD"), M::Sim);
    lugar(0, 0, 1, QStringLiteral("AUTOCÓDIGO"), DBEdit1);
    lugar(0, 1, 5, QStringLiteral("NOME DO FUNCIONÁRIO"), DBEdit2);

    v.texto(edit(DBEdit3, "DBEdit3", 50), QStringLiteral("END_VDD"), M::Sim);
    v.texto(edit(DBEdit4, "DBEdit4", 35), QStringLiteral("BAIRRO_VDD"), M::Sim);
    v.texto(edit(DBEdit5, "DBEdit5", 30), QStringLiteral("COMPL_VDD"), M::Sim);
    lugar(1, 0, 3, QStringLiteral("ENDEREÇO"), DBEdit3);
    lugar(1, 3, 2, QStringLiteral("BAIRRO"), DBEdit4);
    lugar(1, 5, 1, QStringLiteral("COMPLEMENTO"), DBEdit5);

    v.texto(edit(DBEdit6, "DBEdit6", 35), QStringLiteral("CIDADE_VDD"), M::Sim);
    v.lista(combo(DBComboBox1, "DBComboBox1", ufsBrasil(), false), QStringLiteral("ESTADO_VDD"));
    v.texto(edit(DBEdit9, "DBEdit9", 10), QStringLiteral("CEP_VDD"));
    v.lista(combo(DBComboBox2, "DBComboBox2", estadosCivis(), true), QStringLiteral("EST_CIVIL_VDD"), M::Sim);
    DBComboBox2->lineEdit()->setMaxLength(15);
    lugar(2, 0, 2, QStringLiteral("CIDADE"), DBEdit6);
    lugar(2, 2, 1, QStringLiteral("UF"), DBComboBox1);
    lugar(2, 3, 1, QStringLiteral("CEP"), DBEdit9);
    lugar(2, 4, 2, QStringLiteral("ESTADO CIVIL"), DBComboBox2);

    v.data(edit(DBDateEdit1, "DBDateEdit1", 0), QStringLiteral("DATANAS_VDD"));
    v.texto(edit(DBEdit11, "DBEdit11", 18), QStringLiteral("CPF_VDD"));
    v.exibicao(DBEdit11, [](const QString &t) { return qv::ValidaCPFCNPJ(t) ? qv::company::formatarDocumento(t) : t; });
    v.texto(edit(DBEdit12, "DBEdit12", 20), QStringLiteral("RG_VDD"));
    v.texto(edit(DBEdit13, "DBEdit13", 25), QStringLiteral("N_CART_TRAB_VDD"));
    lugar(3, 0, 1, QStringLiteral("DATA NASCIMENTO"), DBDateEdit1);
    lugar(3, 1, 2, QStringLiteral("CPF"), DBEdit11);
    lugar(3, 3, 1, QStringLiteral("RG"), DBEdit12);
    lugar(3, 4, 2, QStringLiteral("Nº DA CARTEIRA DE TRABALHO"), DBEdit13);

    v.texto(edit(DBEdit14, "DBEdit14", 14), QStringLiteral("FONE1_VDD"));
    v.texto(edit(DBEdit15, "DBEdit15", 14), QStringLiteral("FONE2_VDD"));
    v.texto(edit(DBEdit17, "DBEdit17", 90), QStringLiteral("E_MAIL_VDD"));
    lugar(4, 0, 1, QStringLiteral("FONE 1"), DBEdit14);
    lugar(4, 1, 1, QStringLiteral("FONE 2"), DBEdit15);
    lugar(4, 2, 4, QStringLiteral("E-mail:"), DBEdit17);

    v.data(edit(DBDateEdit2, "DBDateEdit2", 0), QStringLiteral("DATA_ADM_VDD"));
    v.data(edit(DBDateEdit3, "DBDateEdit3", 0), QStringLiteral("DATA_DEM_VDD"));
    v.lista(combo(DBComboBox4, "DBComboBox4", cargosFuncionario(), true), QStringLiteral("CARGO_VDD"));
    DBComboBox4->lineEdit()->setMaxLength(35);
    v.numero(edit(RxDBCalcEdit1, "RxDBCalcEdit1", 20), QStringLiteral("SALARIO_VDD"));
    lugar(5, 0, 1, QStringLiteral("Data Ademissão:"), DBDateEdit2);
    lugar(5, 1, 1, QStringLiteral("Data Demissão:"), DBDateEdit3);
    lugar(5, 2, 2, QStringLiteral("Cargo/Função"), DBComboBox4);
    lugar(5, 4, 2, QStringLiteral("Salário:"), RxDBCalcEdit1);

    v.lista(combo(DBComboBox3, "DBComboBox3", {QStringLiteral("SIM"), QStringLiteral("NÃO")}, false),
            QStringLiteral("CTRL_COMISSAO_VDD"));
    lugar(6, 0, 2, QStringLiteral("Terá Comissão em Vendas:"), DBComboBox3);
    v.numero(edit(DBEdit7, "DBEdit7", 6), QStringLiteral("COMIS_AV_VDD"));
    v.numero(edit(DBEdit8, "DBEdit8", 6), QStringLiteral("COMIS_AP_VDD"));
    v.numero(edit(DBEdit10, "DBEdit10", 12), QStringLiteral("COMISAT_AV_VDD"));
    v.numero(edit(DBEdit16, "DBEdit16", 12), QStringLiteral("COMISAT_AP_VDD"));
    v.numero(edit(DBEdit21, "DBEdit21", 12), QStringLiteral("LIMIT_DESC_VDD"));
    for (QLineEdit *e : {DBEdit7, DBEdit8, DBEdit16, DBEdit21})
        filtrarTeclas(e, kDigitosEVirgula);
    grade->addWidget(new QLabel(QStringLiteral("Vendas no Varejo...:"), this), 7, 0);
    lugar(8, 0, 1, QStringLiteral("Comissão À Vista:"), DBEdit7);
    lugar(8, 1, 1, QStringLiteral("Comissão A Prazo"), DBEdit8);
    grade->addWidget(new QLabel(QStringLiteral("Vendas no Atacado:"), this), 7, 2);
    lugar(8, 2, 1, QStringLiteral("Comissão À Vista:"), DBEdit10);
    lugar(8, 3, 1, QStringLiteral("Comissão A Prazo"), DBEdit16);
    lugar(8, 4, 2, QStringLiteral("Limite de Desconto:"), DBEdit21);

    principal->addStretch(1);
    auto *botoes = new QHBoxLayout;
    auto botao = [&](QPushButton *&b, const QString &texto, const char *nome) {
        b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        botoes->addWidget(b);
    };
    botao(BTN_PRIMEIRO, QStringLiteral("|<"), "BTN_PRIMEIRO");
    botao(BTN_ANTERIOR, QStringLiteral("<"), "BTN_ANTERIOR");
    botao(BTN_PROXIMO, QStringLiteral(">"), "BTN_PROXIMO");
    botao(BTN_ULTIMO, QStringLiteral(">|"), "BTN_ULTIMO");
    botoes->addStretch();
    botao(btn_novo, QStringLiteral("&NOVO"), "btn_novo");
    botao(BTN_SALVAR, QStringLiteral("&SALVAR"), "BTN_SALVAR");
    botao(BTN_EXCLUIR, QStringLiteral("&EXCLUIR"), "BTN_EXCLUIR");
    botao(btn_cancelar, QStringLiteral("&CANCELAR"), "btn_cancelar");
    botao(BTN_LOC, QStringLiteral("&LOCALIZAR"), "BTN_LOC");
    botao(btn_ajuda, QStringLiteral("&Ajuda"), "btn_ajuda");
    principal->addLayout(botoes);

    auto mover = [this](void (qv::db::ClientDataset::*f)()) {
        qv::db::ClientDataset &c = m_reg.cds();
        if (c.isOpen() && !c.isEditing())
            (c.*f)();
    };
    connect(BTN_PRIMEIRO, &QPushButton::clicked, this, [mover] { mover(&qv::db::ClientDataset::first); });
    connect(BTN_ANTERIOR, &QPushButton::clicked, this, [mover] { mover(&qv::db::ClientDataset::prior); });
    connect(BTN_PROXIMO, &QPushButton::clicked, this, [mover] { mover(&qv::db::ClientDataset::next); });
    connect(BTN_ULTIMO, &QPushButton::clicked, this, [mover] { mover(&qv::db::ClientDataset::last); });
    connect(btn_novo, &QPushButton::clicked, this, &TForm_funcionario::btn_novoClick);
    connect(BTN_SALVAR, &QPushButton::clicked, this, &TForm_funcionario::BTN_SALVARClick);
    connect(BTN_EXCLUIR, &QPushButton::clicked, this, &TForm_funcionario::BTN_EXCLUIRClick);
    connect(btn_cancelar, &QPushButton::clicked, this, &TForm_funcionario::btn_cancelarClick);
    connect(BTN_LOC, &QPushButton::clicked, this, &TForm_funcionario::BTN_LOCClick);
    connect(btn_ajuda, &QPushButton::clicked, this, [this] { if (abrirAjuda) abrirAjuda(); });
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { if (abrirAjuda) abrirAjuda(); });
    for (QWidget *w : {static_cast<QWidget *>(DBEdit11), static_cast<QWidget *>(DBEdit17)})
        w->installEventFilter(this);

    connect(&m_dm, &qv::datamodule::TDM::ativaBtnFuncionario, this, &TForm_funcionario::ativa_btn);
    ativa_btn(0, 1);
    resize(880, 440);
}

TForm_funcionario::~TForm_funcionario()
{
    // the run-long dataset keeps no change of a window that is gone
    if (m_reg.cds().isOpen() && (m_reg.cds().isEditing() || m_reg.cds().changeCount() > 0))
        m_reg.cancelar();
}

void TForm_funcionario::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    m_vinculo->carregar();
    if (m_reg.cds().isOpen())
        DBEdit2->setFocus();
}

void TForm_funcionario::ativa_btn(int editando, int navegando)
{
    if (editando == 1) {
        btn_novo->setEnabled(false);
        BTN_EXCLUIR->setEnabled(false);
        BTN_LOC->setEnabled(false);
        BTN_SALVAR->setEnabled(true);
        btn_cancelar->setEnabled(true);
    } else if (editando == 0 && navegando == 1) {
        btn_novo->setEnabled(true);
        BTN_EXCLUIR->setEnabled(true);
        BTN_LOC->setEnabled(true);
        BTN_SALVAR->setEnabled(false);
        btn_cancelar->setEnabled(false);
    }
}

void TForm_funcionario::btn_novoClick()
{
    m_reg.novo(); // first: a database that does not answer leaves the buttons as they were
    ativa_btn(1, 0);
    m_vinculo->carregar();
    if (isVisible())
        DBEdit2->setFocus();
}

bool TForm_funcionario::BTN_SALVARClick()
{
    if (QWidget *w = m_vinculo->pendente()) {
        Messages::warning(w == DBDateEdit1 || w == DBDateEdit2 || w == DBDateEdit3 ? kDataInvalida : kValorInvalido,
                          this);
        voltarFoco(w);
        return false;
    }
    if (!m_reg.salvar(this))
        return false;
    ativa_btn(0, 1);
    m_vinculo->carregar();
    return true;
}

void TForm_funcionario::btn_cancelarClick()
{
    ativa_btn(0, 1);
    m_reg.cancelar();
    m_vinculo->carregar();
}

bool TForm_funcionario::BTN_EXCLUIRClick()
{
    const bool ok = m_reg.excluir(this);
    ativa_btn(0, 1);
    m_vinculo->carregar();
    return ok;
}

void TForm_funcionario::BTN_LOCClick()
{
    if (m_estado)
        m_estado->ModoPesquisa = QStringLiteral("FORM_FUNCIONARIO");
    QVariantMap extras;
    const qv::mainwindow::EscolhaFuncionario aoEscolher = [this](int codigo, const QString &) { localizar(codigo); };
    extras.insert(QStringLiteral("aoEscolher"), QVariant::fromValue(aoEscolher));
    if (abrirJanela)
        abrirJanela(QStringLiteral("TForm_eliminar"), QStringLiteral("FORM_FUNCIONARIO"), extras);
}

void TForm_funcionario::localizar(int codigo)
{
    m_reg.abrir();
    m_reg.cds().locate(QStringLiteral("AUTCOD_VDD"), codigo);
}

bool TForm_funcionario::DBEdit11Exit()
{
    return m_vinculo->sairDoDocumento(DBEdit11, this);
}

bool TForm_funcionario::DBEdit17Exit()
{
    return VinculoCampos::sairDoEmail(DBEdit17, this);
}

void TForm_funcionario::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (DBEdit16->hasFocus())
            BTN_SALVAR->setFocus();
        else
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TForm_funcionario::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusOut && !m_verificando) {
        const auto *fe = static_cast<QFocusEvent *>(e);
        if (fe->reason() != Qt::ActiveWindowFocusReason && fe->reason() != Qt::PopupFocusReason) {
            m_verificando = true;
            if (o == DBEdit11)
                DBEdit11Exit();
            else if (o == DBEdit17)
                DBEdit17Exit();
            m_verificando = false;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace qv::customers
