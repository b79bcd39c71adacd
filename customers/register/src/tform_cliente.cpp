#include "qv/customers/register/tform_cliente.h"

#include "qv/company/empresa.h"
#include "qv/customers/register/citylist.h"
#include "qv/customers/register/customerdeletion.h"
#include "qv/customers/register/customerreports.h"
#include "qv/customers/register/customersave.h"
#include "qv/customers/register/fieldbinding.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/tablemodel.h"
#include "qv/mainwindow/estado.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"
#include "qv/validation/cpfcnpj.h"

#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace qv::customers {

namespace {

const QString kCor = QStringLiteral("background-color: rgb(213, 214, 219);");

qv::Decimal decimalDe(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double)
        return qv::Decimal::fromDouble(v.toDouble(), 2);
    return qv::db::toDecimal(v);
}

// Columns a caller may fill in a new customer (the supplier register's export).
const QStringList &colunasImportaveis()
{
    static const QStringList c = {
        QStringLiteral("NOME_CLI"),   QStringLiteral("NOMEFANT_CLI"), QStringLiteral("END_CLI"),
        QStringLiteral("NUM_CLI"),    QStringLiteral("BAIRRO_CLI"),   QStringLiteral("COMPL_CLI"),
        QStringLiteral("CIDADE_CLI"), QStringLiteral("ESTADO_CLI"),   QStringLiteral("CEP_CLI"),
        QStringLiteral("CPFCNPJ_CLI"), QStringLiteral("RG_INSC_CLI"), QStringLiteral("FONE1_CLI"),
        QStringLiteral("FONE2_CLI"),  QStringLiteral("FONE3_CLI")};
    return c;
}

} // namespace

TForm_cliente::TForm_cliente(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_estado(estado)
{
    setObjectName(QStringLiteral("Form_cliente"));
    setWindowTitle(kCaptionCliente);
    setModal(true);
    CDS_INATIVO.setObjectName(QStringLiteral("CDS_INATIVO"));
    montar();
    montarPadrao();
    montarInativos();
    resize(796, 600);

    // the data module's button protocol: only edits of CDS_CLIENTE switch these buttons
    // (the cash book raises the same signal for its own dataset)
    connect(&m_dm, &qv::datamodule::TDM::ativaBtnCliente, this, [this](int e, int n) {
        if (cds().isEditing())
            ativa_btn(e, n);
    });
    ativa_btn(0, 1);
}

TForm_cliente::~TForm_cliente() = default;

qv::db::ClientDataset &TForm_cliente::cds()
{
    return m_dm.CDS_CLIENTE;
}

void TForm_cliente::montar()
{
    auto *principal = new QVBoxLayout(this);
    principal->setContentsMargins(6, 6, 6, 6);
    principal->setSpacing(4);
    auto *grade = new QGridLayout;
    grade->setHorizontalSpacing(6);
    grade->setVerticalSpacing(2);
    principal->addLayout(grade);
    m_vinculo = new VinculoCampos(cds(), this);

    const GradeCampos g{this, grade};
    using M = Maiusculas;
    VinculoCampos &v = *m_vinculo;

    v.inteiro(g.edit(DBEdit1, "DBEdit1", 10, {0, 0, 1, "Auto-Código"}),
              QStringLiteral("COD_CLI"), QStringLiteral("#00000"));
    v.texto(g.edit(DBEdit2, "DBEdit2", 60, {0, 1, 5, "NOME / RAZÃO SOCIAL"}), QStringLiteral("NOME_CLI"), M::Sim);
    v.lista(g.combo(DBComboBox3, "DBComboBox3", {QStringLiteral("F"), QStringLiteral("J")}, false,
                    {0, 6, 1, "Tipo (F/J)"}), QStringLiteral("TIPO_CLI"));
    v.lista(g.combo(DBComboBox2, "DBComboBox2", {QStringLiteral("S"), QStringLiteral("N")}, false,
                    {0, 7, 1, "Ativo"}), QStringLiteral("ATIVO_CLI"));

    v.texto(g.edit(DBEdit10, "DBEdit10", 18, {1, 0, 2, "CPF / CNPJ"}), QStringLiteral("CPFCNPJ_CLI"));
    filtrarTeclas(DBEdit10, kDigitosEVirgula);
    v.exibicao(DBEdit10, [](const QString &t) { return qv::ValidaCPFCNPJ(t) ? qv::company::formatarDocumento(t) : t; });
    v.texto(g.edit(DBEdit11, "DBEdit11", 30, {1, 2, 2, "RG / Insc. Estadual"}), QStringLiteral("RG_INSC_CLI"));
    v.texto(g.edit(DBEdit9, "DBEdit9", 40, {1, 4, 2, "Outro Documento"}), QStringLiteral("OUTRODOC_CLI"));
    v.data(g.edit(DBDateEdit1, "DBDateEdit1", 0, {1, 6, 1, "Data Cadastro"}), QStringLiteral("DATACAD_CLI"));
    v.data(g.edit(DBDateEdit2, "DBDateEdit2", 0, {1, 7, 1, "Data Nascimento"}), QStringLiteral("DATANASC_CLI"));

    v.texto(g.edit(DBEdit3, "DBEdit3", 65, {2, 0, 4, "Endereço"}), QStringLiteral("END_CLI"), M::Sim);
    v.texto(g.edit(DBEdit7, "DBEdit7", 10, {2, 4, 1, "Nº"}), QStringLiteral("NUM_CLI"));
    v.texto(g.edit(DBEdit4, "DBEdit4", 50, {2, 5, 3, "Complemento"}), QStringLiteral("COMPL_CLI"), M::Sim);

    v.texto(g.edit(DBEdit5, "DBEdit5", 40, {3, 0, 3, "Bairro *F8"}), QStringLiteral("BAIRRO_CLI"), M::Sim);
    g.combo(DBC_CIDADES, "DBC_CIDADES", {}, true, {3, 3, 3, "Cidade *F8"});
    DBC_CIDADES->lineEdit()->setMaxLength(49);
    DBC_CIDADES->setInsertPolicy(QComboBox::NoInsert);
    v.lista(DBC_CIDADES, QStringLiteral("CIDADE_CLI"), M::Sim);
    v.lista(g.combo(DBComboBox4, "DBComboBox4", ufsBrasil(), false, {3, 6, 1, "UF"}),
            QStringLiteral("ESTADO_CLI"), M::Sim);
    v.texto(g.edit(DBEdit8, "DBEdit8", 10, {3, 7, 1, "CEP *F8"}), QStringLiteral("CEP_CLI"));

    v.texto(g.edit(DBEdit13, "DBEdit13", 14, {4, 0, 1, "Fone 1"}), QStringLiteral("FONE1_CLI"));
    v.texto(g.edit(DBEdit14, "DBEdit14", 14, {4, 1, 1, "Fone 2"}), QStringLiteral("FONE2_CLI"));
    v.texto(g.edit(DBEdit15, "DBEdit15", 14, {4, 2, 1, "Fone 3"}), QStringLiteral("FONE3_CLI"));
    v.texto(g.edit(DBEdit17, "DBEdit17", 90, {4, 3, 5, "E-mail"}), QStringLiteral("E_MAIL_CLI"));

    v.lista(g.combo(DB_ESTADOCIVIL, "DB_ESTADOCIVIL",
                    {QStringLiteral("CASADO"), QStringLiteral("DIVORCIADO"), QStringLiteral("OUTROS"),
                     QStringLiteral("SOLTEIRO"), QStringLiteral("VIÚVO")},
                    false, {5, 0, 2, "Estado Civil"}), QStringLiteral("ESTCIVIL_CLI"));
    v.texto(g.edit(DB_NOMEPAI, "DB_NOMEPAI", 60, {5, 2, 3, "Nome do Pai"}), QStringLiteral("PAI_CLI"), M::Sim);
    v.texto(g.edit(DB_NOMEMAE, "DB_NOMEMAE", 60, {5, 5, 3, "Nome da Mãe"}), QStringLiteral("MAE_CLI"), M::Sim);

    v.texto(g.edit(DB_CONJ, "DB_CONJ", 60, {6, 0, 3, "Cônjuge"}), QStringLiteral("CONJ_CLI"));
    v.texto(g.edit(DB_FONE1CONJ, "DB_FONE1CONJ", 14, {6, 3, 1, "Fone 1 Cônjuge"}), QStringLiteral("FONE1CONJ_CLI"));
    v.texto(g.edit(DB_FONE2CONJ, "DB_FONE2CONJ", 14, {6, 4, 1, "Fone 2 Cônjuge"}), QStringLiteral("FONE2CONJ_CLI"));
    v.texto(g.edit(DB_PROFISSAO, "DB_PROFISSAO", 50, {6, 5, 3, "Profissão"}), QStringLiteral("PROF_CLI"), M::Sim);

    v.texto(g.edit(DB_ONDETRABALHA, "DB_ONDETRABALHA", 50, {7, 0, 4, "ONDE TRABALHA:"}),
            QStringLiteral("TRAB_CLI"), M::Sim);
    v.texto(g.edit(DBEdit18, "DBEdit18", 14, {7, 4, 1, "Fone Trabalho"}), QStringLiteral("FONETRAB_CLI"));
    v.texto(g.edit(DBEdit6, "DBEdit6", 20, {7, 5, 2, "Tempo de Trabalho"}), QStringLiteral("TEMPOTRAB_CLI"));
    v.numero(g.edit(RxDBCalcEdit1, "RxDBCalcEdit1", 20, {7, 7, 1, "Renda"}), QStringLiteral("RENDA_CLI"));

    v.texto(g.edit(DB_FANTASIA, "DB_FANTASIA", 40, {8, 0, 3, "APELIDO/NOME DE FANTASIA"}),
            QStringLiteral("NOMEFANT_CLI"), M::Sim);
    v.texto(g.edit(DB_DIRETOR, "DB_DIRETOR", 40, {8, 3, 3, "Diretor / Presidente"}),
            QStringLiteral("DIRPRES_CLI"), M::Sim);
    v.texto(g.edit(DB_GERENTE, "DB_GERENTE", 40, {8, 6, 2, "Gerente p/ Contato"}),
            QStringLiteral("GERENTE_CLI"), M::Sim);

    v.texto(g.edit(DBEdit19, "DBEdit19", 60, {9, 0, 3, "Referência Pessoal"}), QStringLiteral("REF_PES1_CLI"), M::Sim);
    v.texto(g.edit(DBEdit22, "DBEdit22", 14, {9, 3, 1, "Fone"}), QStringLiteral("REF_PES1_FONE_CLI"));
    v.texto(g.edit(DBEdit21, "DBEdit21", 60, {9, 4, 3, "Referência Comercial"}),
            QStringLiteral("REF_COM1_CLI"), M::Sim);
    v.texto(g.edit(DBEdit20, "DBEdit20", 14, {9, 7, 1, "Fone"}), QStringLiteral("REF_COM1_FONE_CLI"));

    v.numero(g.edit(DB_LIMITE, "DB_LIMITE", 20, {10, 0, 2, "Limite de Crédito"}), QStringLiteral("LIMITECRED_CLI"));
    v.numero(g.edit(DB_DISPONIVEL, "DB_DISPONIVEL", 20, {10, 2, 2, "Cred. Disponível"}), QStringLiteral("SALDO_CRED"));
    QStringList dias;
    for (int d = 1; d <= 30; ++d)
        dias << QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
    v.lista(g.combo(DBComboBox1, "DBComboBox1", dias, false, {10, 4, 1, "Venc. Rotativo"}),
            QStringLiteral("VENC_ROT_CLI"));
    v.lista(g.combo(DBComboBox5, "DBComboBox5",
                    {QStringLiteral("CLIENTE BOM"), QStringLiteral("CLIENTE ÓTIMO"), QStringLiteral("CLIENTE REGULAR"),
                     QStringLiteral("CLIENTE RUIM"), QStringLiteral("NÃO DEFINIDA")},
                    false, {10, 5, 3, "QUALIFIQUE ESSE CLIENTE:"}), QStringLiteral("QUALIF_CLI"));

    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setFixedHeight(52);
    DBMemo1->setTabChangesFocus(true);
    v.memo(DBMemo1, QStringLiteral("OBS_CLI"));
    g.lugar(11, 0, 8, QStringLiteral("Observação"), DBMemo1);

    principal->addStretch(1);
    auto *dicas = new QHBoxLayout;
    dicas->addWidget(new QLabel(
        QStringLiteral("| * F8 Obtém padrão de Cidade/Bairros/CEP   |  F9 - Muda padrão Temporário"), this));
    dicas->addStretch();
    dicas->addWidget(new QLabel(QStringLiteral("| F6-Pesquisa Por Código "), this));
    principal->addLayout(dicas);

    qv::controls::LinhaBotoes botoes(this, principal);
    botoes.botao(btn_novo, QStringLiteral("&NOVO(F4)"), "btn_novo", this, &TForm_cliente::btn_novoClick);
    botoes.botao(BTN_SALVAR, QStringLiteral("&SALVAR(F5)"), "BTN_SALVAR", this, &TForm_cliente::BTN_SALVARClick);
    botoes.botao(btn_cancelar, QStringLiteral("&CANCELAR"), "btn_cancelar", this, &TForm_cliente::btn_cancelarClick);
    botoes.botao(BTN_EXCLUIR, QStringLiteral("&EXCLUIR"), "BTN_EXCLUIR", this, &TForm_cliente::BTN_EXCLUIRClick);
    botoes.botao(BTN_LOC, QStringLiteral("&LOCALIZAR (F7)"), "BTN_LOC", this, &TForm_cliente::BTN_LOCClick);
    botoes.botao(BTN_HIST, QStringLiteral("&HISTÓRICO"), "BTN_HIST", this, &TForm_cliente::BTN_HISTClick);
    botoes.botao(BitBtn3, QStringLiteral("&IMPRIMIR"), "BitBtn3", this, &TForm_cliente::BitBtn3Click);
    BitBtn3->setToolTip(QStringLiteral("Imprime uma Ficha do Cadastro do Cliente"));

    // leaving the fields with rules
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit10, DBEdit17, DB_LIMITE, DB_DISPONIVEL,
                                                       DBC_CIDADES, DBEdit5, DBEdit8, DBDateEdit1, DBDateEdit2,
                                                       RxDBCalcEdit1})
        w->installEventFilter(this);
    DBC_CIDADES->lineEdit()->installEventFilter(this);
    connect(DBComboBox3, &QComboBox::activated, this, [this] { DBComboBox3Change(); });

    // keys
    auto tecla = [this](QKeySequence k, auto fn) {
        auto *s = new QShortcut(k, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, fn);
    };
    tecla(Qt::Key_F1, [this] { if (contexto.abrirAjuda) contexto.abrirAjuda(); });
    tecla(Qt::Key_F2, [this] { reject(); });
    tecla(Qt::Key_F4, [this] { btn_novoClick(); });
    tecla(Qt::Key_F5, [this] { BTN_SALVARClick(); });
    tecla(Qt::Key_F6, [this] { pesquisarCodigo(); });
    tecla(Qt::Key_F7, [this] { if (BTN_LOC->isEnabled()) BTN_LOCClick(); });
    tecla(Qt::Key_F9, [this] { mostrarPadrao(); });
}

// ---- openings ------------------------------------------------------------------------------

void TForm_cliente::abrirClientes(qint64 aPartirDe)
{
    qv::db::ClientDataset &c = cds();
    if (c.isOpen() && c.isEditing())
        c.cancel();
    c.close();
    // in code order, as the register browses them
    if (aPartirDe > 0) {
        c.setCommandText(QStringLiteral("select * from CLIENTES where cod_cli>=:INICIO order by COD_CLI"));
        c.setParams({{QStringLiteral("INICIO"), aPartirDe}});
    } else {
        c.setCommandText(QStringLiteral("select * from CLIENTES where cod_cli>0 order by COD_CLI"));
        c.setParams({});
    }
    m_aPartirDe = aPartirDe;
    c.setUpdateTable(QStringLiteral("CLIENTES"));
    c.setKeyFields({QStringLiteral("COD_CLI")});
    // a large register shows its first customer at once; the rest arrives as it is browsed
    c.setPacketRecords(kPacoteClientes);
    c.open(m_dm.CONEX);
    c.first();
    m_vinculo->carregar();
}

bool TForm_cliente::irParaCodigo(qint64 codigo)
{
    if (codigo <= 0)
        return false;
    if (!cds().isOpen())
        abrirClientes();
    qv::db::ClientDataset &c = cds();
    const int f = c.fieldIndex(QStringLiteral("COD_CLI"));
    for (int r = 0; r < c.recordCount(); ++r)
        if (c.valueAt(r, f).toLongLong() == codigo) {
            c.setRecNo(r + 1);
            return true;
        }
    // every row from the register's first code on is read: no such customer
    if (c.allFetched() && (m_aPartirDe == 0 || codigo >= m_aPartirDe))
        return false;
    if (editando()) // changes not yet written stay: read on to the code
        return c.locate(QStringLiteral("COD_CLI"), codigo);
    qv::db::Transaction tr(m_dm.CONEX, qv::db::TransactionMode::ReadOnly);
    const bool existe = qv::db::selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE COD_CLI = :C"),
                                            {{QStringLiteral("C"), codigo}})
                            .toInt() > 0;
    tr.commit();
    if (!existe)
        return false;
    abrirClientes(codigo);
    return true;
}

void TForm_cliente::prepararCadastro()
{
    abrirClientes();
    resize(796, height());
}

void TForm_cliente::prepararInativos()
{
    setWindowTitle(kCaptionSistema);
    CDS_INATIVO.close();
    LBL_TOTAL_INATIVO->setText(QStringLiteral("0"));
    Panel_INATIVOS->move(0, 0);
    Panel_INATIVOS->resize(size());
    Panel_INATIVOS->show();
    Panel_INATIVOS->raise();
}

bool TForm_cliente::prepararNoCliente(qint64 codigo)
{
    resize(796, height());
    return irParaCodigo(codigo);
}

void TForm_cliente::prepararNovoDe(const QVariantMap &valores)
{
    abrirClientes();
    resize(796, height());
    btn_novoClick();
    for (auto it = valores.begin(); it != valores.end(); ++it) {
        if (!colunasImportaveis().contains(it.key().toUpper()))
            continue;
        const QString t = it.value().toString().trimmed();
        const int tam = cds().field(it.key()).size;
        cds().setValue(it.key(), t.isEmpty() ? QVariant() : QVariant(tam > 0 ? t.left(tam) : t));
    }
    cds().setValue(QStringLiteral("TIPO_CLI"), QStringLiteral("J"));
    cds().setValue(QStringLiteral("DATACAD_CLI"), QDate::currentDate());
    aplicarTipo(QStringLiteral("J"));
}

void TForm_cliente::aoAbrir()
{
    m_padrao.aoAbrir();
    if (!m_painelLucro || !m_painelLucro->isVisible())
        setWindowTitle(kCaptionCliente);
    DBC_CIDADES->blockSignals(true);
    DBC_CIDADES->clear();
    try {
        DBC_CIDADES->addItems(listaCidades(m_dm.CONEX));
    } catch (const qv::db::DbError &) {
        // without the list the field still takes free text
    }
    DBC_CIDADES->blockSignals(false);
    m_vinculo->carregar();
    if (!cds().isEditing() && cds().changeCount() == 0)
        ativa_btn(0, 1);
    aplicarTipo(cds().isOpen() ? cds().value(QStringLiteral("TIPO_CLI")).toString().trimmed() : QString());
}

void TForm_cliente::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    aoAbrir();
}

void TForm_cliente::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    if (Panel_INATIVOS && Panel_INATIVOS->isVisible())
        Panel_INATIVOS->resize(size());
}

void TForm_cliente::setPainelLucro(QWidget *painel)
{
    m_painelLucro = painel;
    if (painel) {
        painel->setParent(this);
        painel->setObjectName(QStringLiteral("Panel_lucro"));
        painel->hide();
    }
}

QString TForm_cliente::empresa() const
{
    if (contexto.empresa)
        return contexto.empresa();
    return m_estado.EmpNomeFantasia;
}

// ---- buttons -------------------------------------------------------------------------------

void TForm_cliente::ativa_btn(int editando, int navegando)
{
    if (editando == 1 && navegando == 0) {
        btn_novo->setEnabled(false);
        BTN_SALVAR->setEnabled(true);
        btn_cancelar->setEnabled(true);
        BTN_EXCLUIR->setEnabled(false);
        BTN_LOC->setEnabled(false);
    } else if (editando == 0 && navegando == 1) {
        btn_novo->setEnabled(true);
        BTN_SALVAR->setEnabled(false);
        btn_cancelar->setEnabled(false);
        BTN_EXCLUIR->setEnabled(true);
        BTN_LOC->setEnabled(true);
    }
}

bool TForm_cliente::editando() const
{
    const qv::db::ClientDataset &c = m_dm.CDS_CLIENTE;
    return c.isOpen() && (c.isEditing() || c.changeCount() > 0);
}

void TForm_cliente::btn_novoClick()
{
    if (!cds().isOpen())
        abrirClientes();
    ativa_btn(1, 0);
    cds().append();
    cds().setValue(QStringLiteral("DATACAD_CLI"), QDate::currentDate());
    try {
        m_padrao.lerDaEmpresaSeVazio(m_dm.CONEX);
    } catch (const qv::db::DbError &) {
        // no defaults: F8 then writes empty values
    }
    cds().setValue(QStringLiteral("ATIVO_CLI"), QStringLiteral("S"));
    m_vinculo->carregar();
    if (isVisible())
        DBEdit2->setFocus();
}

bool TForm_cliente::BTN_SALVARClick()
{
    if (!cds().isOpen())
        return false;
    if (QWidget *w = m_vinculo->pendente()) {
        Messages::warning(w == DBDateEdit1 || w == DBDateEdit2 ? kDataInvalida : kValorInvalido, this);
        voltarFoco(w);
        return false;
    }
    // the edit with the focus may not have handed its text over yet
    if (QWidget *w = QApplication::focusWidget(); w && m_vinculo->campo(w).size())
        m_vinculo->gravar(w);
    CustomerSave s(cds(), m_dm.CONEX);
    const ResultadoGravacao r = s.salvar();
    switch (r.estado) {
    case ResultadoGravacao::SemTipo:
        Messages::warning(r.mensagem, this);
        voltarFoco(DBComboBox3);
        return false;
    case ResultadoGravacao::CodigoInvalido:
        Messages::warning(r.mensagem, this);
        voltarFoco(DBEdit1);
        return false;
    case ResultadoGravacao::Falha:
        // the row keeps what was typed; Cancel stays on so the operator is never stuck
        ativa_btn(1, 0);
        Messages::error(r.detalhe.isEmpty() ? r.mensagem : r.mensagem + QStringLiteral("\r\r") + r.detalhe, this);
        m_vinculo->carregar();
        return false;
    case ResultadoGravacao::Gravado:
        break;
    }
    ativa_btn(0, 1);
    m_vinculo->carregar();
    Messages::info(r.mensagem, this);
    return true;
}

void TForm_cliente::btn_cancelarClick()
{
    ativa_btn(0, 1);
    if (!cds().isOpen())
        return;
    if (cds().isEditing())
        cds().cancel();
    cds().cancelUpdates();
    m_vinculo->carregar();
    aplicarTipo(cds().value(QStringLiteral("TIPO_CLI")).toString().trimmed());
}

ContextoExclusao TForm_cliente::contextoExclusao(const QString &pergunta)
{
    ContextoExclusao ctx;
    ctx.nivelOperador = m_estado.operador.NivelOperador;
    ctx.codOperador = m_estado.operador.CodOperador;
    if (m_estado.cfg.CfgMon == 1)
        ctx.gravarMonit = [this](const QString &t) { m_dm.GravarMonit(t, m_estado.operador.CodOperador); };
    ctx.pergunta = pergunta;
    return ctx;
}

bool TForm_cliente::BTN_EXCLUIRClick()
{
    CustomerDeletion del(cds(), m_dm.CONEX, contextoExclusao(kPerguntaExcluir));
    const bool ok = del.excluir(this);
    ativa_btn(0, 1);
    m_vinculo->carregar();
    return ok;
}

void TForm_cliente::BTN_LOCClick()
{
    if (!contexto.pesquisar)
        return;
    contexto.pesquisar([this](qint64 codigo) { irParaCodigo(codigo); });
}

void TForm_cliente::BTN_HISTClick()
{
    if (!cds().isOpen() || cds().isEmpty())
        return;
    QVariantMap extras;
    extras.insert(QStringLiteral("COD_CLI"), cds().value(QStringLiteral("COD_CLI")));
    extras.insert(QStringLiteral("NOME_CLI"), cds().value(QStringLiteral("NOME_CLI")));
    if (contexto.abrirJanela)
        contexto.abrirJanela(QStringLiteral("TForm_histcli"), extras);
}

void TForm_cliente::BitBtn3Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!cds().isOpen() || cds().isEmpty()) {
        QApplication::restoreOverrideCursor();
        Messages::warning(kSemClienteGravado, this);
        return;
    }
    auto rel = TRel_fichacli(cds().record(), empresa());
    rel->setPrinterName(m_estado.NomeImpRelatorio);
    QApplication::restoreOverrideCursor();
    if (contexto.abrirImpressao)
        contexto.abrirImpressao(std::move(rel), QStringLiteral("Ficha do Cliente"));
}

void TForm_cliente::pesquisarCodigo()
{
    if (cds().isEditing())
        return; // moving would post the row being typed
    const QString titulo = QStringLiteral("PESQUISA POR CÓDIGO");
    const QString pergunta = QStringLiteral("Informe o Código do Cliente:");
    QString resposta;
    if (contexto.perguntarTexto) {
        resposta = contexto.perguntarTexto(titulo, pergunta);
    } else {
        bool ok = false;
        resposta = QInputDialog::getText(this, titulo, pergunta, QLineEdit::Normal, QString(), &ok);
        if (!ok)
            resposta.clear();
    }
    resposta = resposta.trimmed();
    if (resposta.isEmpty())
        return;
    if (!cds().isOpen())
        abrirClientes();
    const QVariant antes = cds().isEmpty() ? QVariant() : cds().value(QStringLiteral("COD_CLI"));
    bool ok = false;
    const qint64 codigo = resposta.toLongLong(&ok);
    if (ok && irParaCodigo(codigo))
        return;
    if (!ok || antes.isNull() || antes.toLongLong() != codigo)
        Messages::info(kCodigoInexistente, this);
}

// ---- leaving fields --------------------------------------------------------------------------

bool TForm_cliente::DBEdit10Exit()
{
    return m_vinculo->sairDoDocumento(DBEdit10, this);
}

bool TForm_cliente::DBEdit17Exit()
{
    return VinculoCampos::sairDoEmail(DBEdit17, this);
}

void TForm_cliente::DB_LIMITEEnter()
{
    m_credito.entrouNoLimite(cds().isOpen() ? decimalDe(cds().value(QStringLiteral("LIMITECRED_CLI"))) : qv::Decimal());
}

bool TForm_cliente::DB_LIMITEExit()
{
    if (!m_vinculo->sair(DB_LIMITE, kValorInvalido, this))
        return false;
    if (!cds().isOpen() || cds().isEmpty())
        return true;
    const qv::Decimal limite = decimalDe(cds().value(QStringLiteral("LIMITECRED_CLI")));
    const qv::Decimal disp = decimalDe(cds().value(QStringLiteral("SALDO_CRED")));
    if (const auto novo = m_credito.saiuDoLimite(limite, disp); novo && m_vinculo->garantirEdicao()) {
        cds().setValue(QStringLiteral("SALDO_CRED"), qv::db::toVariant(*novo));
        m_credito.entrouNoLimite(limite);
    }
    return true;
}

bool TForm_cliente::DB_DISPONIVELExit()
{
    if (!m_vinculo->sair(DB_DISPONIVEL, kValorInvalido, this))
        return false;
    if (!cds().isOpen() || cds().isEmpty())
        return true;
    const auto recusa = CreditLimit::recusaDisponivel(decimalDe(cds().value(QStringLiteral("SALDO_CRED"))),
                                                      decimalDe(cds().value(QStringLiteral("LIMITECRED_CLI"))));
    if (recusa) {
        Messages::warning(*recusa, this);
        voltarFoco(DB_DISPONIVEL);
        return false;
    }
    return true;
}

void TForm_cliente::DBC_CIDADESExit()
{
    if (!cds().isOpen() || !cds().isEditing())
        return;
    const CidadeUf c = separarCidade(DBC_CIDADES->currentText());
    if (!c.uf)
        return;
    cds().setValue(QStringLiteral("CIDADE_CLI"), c.cidade.isEmpty() ? QVariant() : QVariant(c.cidade.left(45)));
    cds().setValue(QStringLiteral("ESTADO_CLI"), *c.uf);
    m_vinculo->carregar(DBC_CIDADES);
    m_vinculo->carregar(DBComboBox4);
}

void TForm_cliente::DBComboBox3Change()
{
    aplicarTipo(DBComboBox3->currentText());
}

void TForm_cliente::aplicarTipo(const QString &tipo)
{
    if (tipo != QLatin1String("F") && tipo != QLatin1String("J"))
        return;
    const bool pj = tipo == QLatin1String("J");
    auto pintar = [](QWidget *w, bool ativo) {
        w->setEnabled(ativo);
        w->setStyleSheet(ativo ? QString() : kCor);
    };
    for (QWidget *w : {static_cast<QWidget *>(DB_DIRETOR), static_cast<QWidget *>(DB_GERENTE)})
        pintar(w, pj);
    for (QWidget *w : std::initializer_list<QWidget *>{DB_ESTADOCIVIL, DB_NOMEPAI, DB_NOMEMAE, DB_PROFISSAO,
                                                       DB_ONDETRABALHA, DB_CONJ, DB_FONE1CONJ, DB_FONE2CONJ})
        pintar(w, !pj);
}

// ---- closing, keys ---------------------------------------------------------------------------

void TForm_cliente::reject()
{
    if (editando()) {
        Messages::warning(kEditandoNaoFecha, this);
        return;
    }
    Panel_INATIVOS->hide();
    Panel_padrao->hide();
    if (m_painelLucro)
        m_painelLucro->hide();
    // the data module's dataset holds every customer again for the windows that look in it
    if (m_aPartirDe > 0 && cds().isOpen()) {
        try {
            abrirClientes();
        } catch (const qv::db::DbError &) {
            // the next opening reads it again
        }
    }
    QDialog::reject();
}

void TForm_cliente::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (DBEdit22->hasFocus() && BTN_SALVAR->isEnabled())
            BTN_SALVAR->setFocus();
        else
            focusNextChild();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TForm_cliente::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F8 &&
        (o == DBEdit5 || o == DBEdit8 || o == DBC_CIDADES || o == DBC_CIDADES->lineEdit())) {
        aplicarPadrao();
        return true;
    }
    if (e->type() == QEvent::FocusIn && o == DB_LIMITE)
        DB_LIMITEEnter();
    if (e->type() == QEvent::FocusOut && !m_verificando) {
        const auto *fe = static_cast<QFocusEvent *>(e);
        // a message box taking the focus is not the operator leaving the field
        if (fe->reason() != Qt::ActiveWindowFocusReason && fe->reason() != Qt::PopupFocusReason) {
            m_verificando = true;
            if (o == DBEdit10)
                DBEdit10Exit();
            else if (o == DBEdit17)
                DBEdit17Exit();
            else if (o == DB_LIMITE)
                DB_LIMITEExit();
            else if (o == DB_DISPONIVEL)
                DB_DISPONIVELExit();
            else if (o == DBC_CIDADES || o == DBC_CIDADES->lineEdit())
                DBC_CIDADESExit();
            else if (o == DBDateEdit1 || o == DBDateEdit2)
                m_vinculo->sair(static_cast<QWidget *>(o), kDataInvalida, this);
            else if (o == RxDBCalcEdit1)
                m_vinculo->sair(RxDBCalcEdit1, kValorInvalido, this);
            m_verificando = false;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace qv::customers
