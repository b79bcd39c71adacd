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

    v.inteiro(g.edit(DBEdit1, "DBEdit1", 0, {0, 0, 1, "AUTOCÓDIGO"}),
              QStringLiteral("AUTCOD_VDD"), QStringLiteral("#000"));
    DBEdit1->setReadOnly(true);
    v.texto(g.edit(DBEdit2, "DBEdit2", 50, {0, 1, 5, "NOME DO FUNCIONÁRIO"}), QStringLiteral("NOME_VDD"), M::Sim);

    v.texto(g.edit(DBEdit3, "DBEdit3", 50, {1, 0, 3, "ENDEREÇO"}), QStringLiteral("END_VDD"), M::Sim);
    v.texto(g.edit(DBEdit4, "DBEdit4", 35, {1, 3, 2, "BAIRRO"}), QStringLiteral("BAIRRO_VDD"), M::Sim);
    v.texto(g.edit(DBEdit5, "DBEdit5", 30, {1, 5, 1, "COMPLEMENTO"}), QStringLiteral("COMPL_VDD"), M::Sim);

    v.texto(g.edit(DBEdit6, "DBEdit6", 35, {2, 0, 2, "CIDADE"}), QStringLiteral("CIDADE_VDD"), M::Sim);
    v.lista(g.combo(DBComboBox1, "DBComboBox1", ufsBrasil(), false, {2, 2, 1, "UF"}), QStringLiteral("ESTADO_VDD"));
    v.texto(g.edit(DBEdit9, "DBEdit9", 10, {2, 3, 1, "CEP"}), QStringLiteral("CEP_VDD"));
    v.lista(g.combo(DBComboBox2, "DBComboBox2", estadosCivis(), true, {2, 4, 2, "ESTADO CIVIL"}),
            QStringLiteral("EST_CIVIL_VDD"), M::Sim);
    DBComboBox2->lineEdit()->setMaxLength(15);

    v.data(g.edit(DBDateEdit1, "DBDateEdit1", 0, {3, 0, 1, "DATA NASCIMENTO"}), QStringLiteral("DATANAS_VDD"));
    v.texto(g.edit(DBEdit11, "DBEdit11", 18, {3, 1, 2, "CPF"}), QStringLiteral("CPF_VDD"));
    v.exibicao(DBEdit11, [](const QString &t) { return qv::ValidaCPFCNPJ(t) ? qv::company::formatarDocumento(t) : t; });
    v.texto(g.edit(DBEdit12, "DBEdit12", 20, {3, 3, 1, "RG"}), QStringLiteral("RG_VDD"));
    v.texto(g.edit(DBEdit13, "DBEdit13", 25, {3, 4, 2, "Nº DA CARTEIRA DE TRABALHO"}),
            QStringLiteral("N_CART_TRAB_VDD"));

    v.texto(g.edit(DBEdit14, "DBEdit14", 14, {4, 0, 1, "FONE 1"}), QStringLiteral("FONE1_VDD"));
    v.texto(g.edit(DBEdit15, "DBEdit15", 14, {4, 1, 1, "FONE 2"}), QStringLiteral("FONE2_VDD"));
    v.texto(g.edit(DBEdit17, "DBEdit17", 90, {4, 2, 4, "E-mail:"}), QStringLiteral("E_MAIL_VDD"));

    v.data(g.edit(DBDateEdit2, "DBDateEdit2", 0, {5, 0, 1, "Data Ademissão:"}), QStringLiteral("DATA_ADM_VDD"));
    v.data(g.edit(DBDateEdit3, "DBDateEdit3", 0, {5, 1, 1, "Data Demissão:"}), QStringLiteral("DATA_DEM_VDD"));
    v.lista(g.combo(DBComboBox4, "DBComboBox4", cargosFuncionario(), true, {5, 2, 2, "Cargo/Função"}),
            QStringLiteral("CARGO_VDD"));
    DBComboBox4->lineEdit()->setMaxLength(35);
    v.numero(g.edit(RxDBCalcEdit1, "RxDBCalcEdit1", 20, {5, 4, 2, "Salário:"}), QStringLiteral("SALARIO_VDD"));

    v.lista(g.combo(DBComboBox3, "DBComboBox3", {QStringLiteral("SIM"), QStringLiteral("NÃO")}, false,
                    {6, 0, 2, "Terá Comissão em Vendas:"}), QStringLiteral("CTRL_COMISSAO_VDD"));
    v.numero(g.edit(DBEdit7, "DBEdit7", 6, {8, 0, 1, "Comissão À Vista:"}), QStringLiteral("COMIS_AV_VDD"));
    v.numero(g.edit(DBEdit8, "DBEdit8", 6, {8, 1, 1, "Comissão A Prazo"}), QStringLiteral("COMIS_AP_VDD"));
    v.numero(g.edit(DBEdit10, "DBEdit10", 12, {8, 2, 1, "Comissão À Vista:"}), QStringLiteral("COMISAT_AV_VDD"));
    v.numero(g.edit(DBEdit16, "DBEdit16", 12, {8, 3, 1, "Comissão A Prazo"}), QStringLiteral("COMISAT_AP_VDD"));
    v.numero(g.edit(DBEdit21, "DBEdit21", 12, {8, 4, 2, "Limite de Desconto:"}), QStringLiteral("LIMIT_DESC_VDD"));
    for (QLineEdit *e : {DBEdit7, DBEdit8, DBEdit16, DBEdit21})
        filtrarTeclas(e, kDigitosEVirgula);
    grade->addWidget(new QLabel(QStringLiteral("Vendas no Varejo...:"), this), 7, 0);
    grade->addWidget(new QLabel(QStringLiteral("Vendas no Atacado:"), this), 7, 2);

    principal->addStretch(1);
    using qv::controls::Navegacao;
    qv::controls::LinhaBotoes botoes(this, principal);
    botoes.navegacao(BTN_PRIMEIRO, BTN_ANTERIOR, BTN_PROXIMO, BTN_ULTIMO, "BTN_", [this](Navegacao n) {
        qv::db::ClientDataset &c = m_reg.cds();
        if (c.isOpen() && !c.isEditing())
            qv::controls::mover(c, n);
    });
    botoes.espaco();
    botoes.botao(btn_novo, QStringLiteral("&NOVO"), "btn_novo", this, &TForm_funcionario::btn_novoClick);
    botoes.botao(BTN_SALVAR, QStringLiteral("&SALVAR"), "BTN_SALVAR", this, &TForm_funcionario::BTN_SALVARClick);
    botoes.botao(BTN_EXCLUIR, QStringLiteral("&EXCLUIR"), "BTN_EXCLUIR", this, &TForm_funcionario::BTN_EXCLUIRClick);
    botoes.botao(btn_cancelar, QStringLiteral("&CANCELAR"), "btn_cancelar", this,
                 &TForm_funcionario::btn_cancelarClick);
    botoes.botao(BTN_LOC, QStringLiteral("&LOCALIZAR"), "BTN_LOC", this, &TForm_funcionario::BTN_LOCClick);
    botoes.botao(btn_ajuda, QStringLiteral("&Ajuda"), "btn_ajuda", this, [this] { if (abrirAjuda) abrirAjuda(); });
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
