#include "qv/sales/instalments/tform_infochq.h"

#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/tablemodel.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/format.h"
#include "qv/mainwindow/tform1.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"
#include "qv/rotulo.h"
#include "qv/sales/instalments/chequeschedule.h"
#include "qv/search/tform_pesquisa.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::sales::instalments {

namespace {

const QString kSqlCheques = QStringLiteral(
    "select AUTCOD_CHQ, PROPRI_CHQ, FONE_CHQ, BOMPARA_CHQ, VALOR_CHQ, BANCO, N_CHQ from CHEQUES_PRE "
    "WHERE EMISSAO_CHQ=:DATA AND PED_VEND_CHQ=:NUM_PEDIDO ORDER BY BOMPARA_CHQ");
const QString kMsgSemData = QStringLiteral("Favor, informe a Data do 1º cheque!");
const QString kMsgDataPassada =
    QStringLiteral("A data informada é igual ou inferior a atual, deseja realmente usar essa DATA?");
const QString kMsgSairSemConfirmar = QStringLiteral(
    "Você iniciou uma edição de Complemento de Informações do Cheque, deseja realmente sair sem Confirmar?");

using qv::ui::rotulo;

QLineEdit *campo(const QString &nome, QWidget *pai)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    return e;
}

} // namespace

TForm_infochq::TForm_infochq(qv::db::Connection &conexao, ContextoInfochq ctx, QWidget *parent)
    : DialogoGuardado(parent), m_conexao(conexao), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("TForm_infochq"));
    setWindowTitle(QStringLiteral("QUORVEL - CONTROLE DE CHEQUES"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    CDS_CHEQUES.setObjectName(QStringLiteral("CDS_CHEQUES"));
    CDS_CHEQUES.setCommandText(kSqlCheques);
    CDS_CHEQUES.setUpdateTable(QStringLiteral("CHEQUES_PRE"));
    CDS_CHEQUES.setKeyFields({QStringLiteral("AUTCOD_CHQ")});
    if (!m_ctx.pesquisarCliente)
        m_ctx.pesquisarCliente = [](std::function<void(const QString &, const QString &)> receber) {
            if (qv::search::TForm_pesquisa *p = qv::mainwindow::pesquisaGeral())
                p->pesquisar(QStringLiteral("CLIENTES"), QStringLiteral("C_CHEQUES_VENDAS"),
                             {[receber](const qv::search::Escolha &e) { receber(e.codigoTexto, e.nome); }, {}});
        };
    montar();
}

TForm_infochq::~TForm_infochq() = default;

void TForm_infochq::montar()
{
    auto *raiz = new QVBoxLayout(this);
    auto *titulo = rotulo(QStringLiteral("Informações Complementares do Cheque"), this, true);
    QFont ft = titulo->font();
    ft.setPointSize(ft.pointSize() + 4);
    titulo->setFont(ft);
    titulo->setAlignment(Qt::AlignCenter);
    raiz->addWidget(titulo);

    auto *g = new QGridLayout;
    raiz->addLayout(g);
    E_CODCLI = campo(QStringLiteral("E_CODCLI"), this);
    E_CODCLI->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), E_CODCLI));
    E_CODCLI->setMaximumWidth(90);
    Image2 = new QToolButton(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setText(QStringLiteral("..."));
    Image2->setToolTip(QStringLiteral("Pesquisar Cliente"));
    Image2->setFocusPolicy(Qt::NoFocus);
    ED_CLIENTE = campo(QStringLiteral("ED_CLIENTE"), this);
    ED_CLIENTE->setReadOnly(true);
    E_PROPRIETARIO = campo(QStringLiteral("E_PROPRIETARIO"), this);
    E_PROPRIETARIO->setMaxLength(60);
    qv::ui::tornarMaiusculas(E_PROPRIETARIO);
    E_FONE = campo(QStringLiteral("E_FONE"), this);
    E_FONE->setMaxLength(20);
    ED_NUMCHEQ = campo(QStringLiteral("ED_NUMCHEQ"), this);
    ED_NUMCHEQ->setMaxLength(10);
    ED_NUMCHEQ->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]{0,10}")), ED_NUMCHEQ));
    cmb_bancochq = new QComboBox(this);
    cmb_bancochq->setObjectName(QStringLiteral("cmb_bancochq"));
    cmb_bancochq->setEditable(true);
    cmb_bancochq->setMinimumWidth(220);
    datchq_bompara = campo(QStringLiteral("datchq_bompara"), this);
    datchq_bompara->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    datchq_bompara->setMaximumWidth(110);
    cmb_intervalo = new QComboBox(this);
    cmb_intervalo->setObjectName(QStringLiteral("cmb_intervalo"));
    cmb_intervalo->addItems(ChequeSchedule::itensIntervalo());
    cmb_intervalo->setCurrentIndex(-1);
    LBL_NUM_PARC = rotulo(QStringLiteral("0"), this, true);
    LBL_NUM_PARC->setObjectName(QStringLiteral("LBL_NUM_PARC"));

    g->addWidget(rotulo(QStringLiteral("Código"), this), 0, 0);
    g->addWidget(rotulo(QStringLiteral("CLIENTE"), this), 0, 2);
    g->addWidget(rotulo(QStringLiteral("( Não é obrigatório. Informe se fez Cadastro do mesmo )"), this), 0, 3, 1, 3);
    g->addWidget(E_CODCLI, 1, 0);
    g->addWidget(Image2, 1, 1);
    g->addWidget(ED_CLIENTE, 1, 2, 1, 4);
    g->addWidget(rotulo(QStringLiteral("PROPRIETÁRIO DO CHEQUE"), this, true), 2, 0, 1, 3);
    g->addWidget(rotulo(QStringLiteral("(Não precisa ser Cliente Cadastrado)"), this), 2, 3, 1, 2);
    g->addWidget(rotulo(QStringLiteral("FONE"), this, true), 2, 5);
    g->addWidget(E_PROPRIETARIO, 3, 0, 1, 5);
    g->addWidget(E_FONE, 3, 5);
    g->addWidget(rotulo(QStringLiteral("Nº DO CHEQUE *"), this, true), 4, 0, 1, 2);
    g->addWidget(rotulo(QStringLiteral("BANCO"), this, true), 4, 2);
    g->addWidget(rotulo(QStringLiteral("1º Cheque Para:"), this, true), 4, 3);
    g->addWidget(rotulo(QStringLiteral("Intervalo"), this, true), 4, 4);
    g->addWidget(rotulo(QStringLiteral("Total Chq"), this, true), 4, 5);
    g->addWidget(ED_NUMCHEQ, 5, 0, 1, 2);
    g->addWidget(cmb_bancochq, 5, 2);
    g->addWidget(datchq_bompara, 5, 3);
    g->addWidget(cmb_intervalo, 5, 4);
    g->addWidget(LBL_NUM_PARC, 5, 5);
    g->addWidget(rotulo(QStringLiteral("( * ) Só é preciso informar o Nº da 1ª folha do cheque, caso queira!"), this),
                 6, 0, 1, 6);
    g->setColumnStretch(2, 1);

    BitBtn3 = new QPushButton(QStringLiteral("Confirmar"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    auto *lc = new QHBoxLayout;
    lc->addStretch();
    lc->addWidget(BitBtn3);
    raiz->addLayout(lc);

    raiz->addWidget(rotulo(QStringLiteral("LISTA DE CHEQUES"), this, true));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_modelo = new qv::db::DatasetTableModel(&CDS_CHEQUES, this);
    m_modelo->addColumn(QStringLiteral("BANCO"), QStringLiteral("BANCO"));
    m_modelo->addColumn(QStringLiteral("N_CHQ"), QStringLiteral("Nº Cheque"));
    m_modelo->addColumn(QStringLiteral("VALOR_CHQ"), QStringLiteral("VALOR"), QStringLiteral("#,##0.00"));
    m_modelo->addColumn(QStringLiteral("BOMPARA_CHQ"), QStringLiteral("Bom Para"));
    m_modelo->addColumn(QStringLiteral("PROPRI_CHQ"), QStringLiteral("Proprietário"));
    DBGrid1->setModel(m_modelo);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnWidth(0, 180);
    DBGrid1->setColumnWidth(1, 100);
    DBGrid1->setColumnWidth(2, 100);
    DBGrid1->setColumnWidth(3, 100);
    DBGrid1->setMinimumHeight(200);
    raiz->addWidget(DBGrid1, 1);
    raiz->addWidget(rotulo(QStringLiteral("Os dados acima podem ser alterados dentro da grade normalmente!"), this));

    BTN_CONCLUIR = new QPushButton(QStringLiteral("Concluir(F5)"), this);
    BTN_CONCLUIR->setObjectName(QStringLiteral("BTN_CONCLUIR"));
    BTN_CONCLUIR->setMinimumHeight(32);
    auto *lf = new QHBoxLayout;
    lf->addStretch();
    lf->addWidget(BTN_CONCLUIR);
    raiz->addLayout(lf);

    connect(Image2, &QToolButton::clicked, this, &TForm_infochq::pesquisarCliente);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BTN_CONCLUIR, &QPushButton::clicked, this, &TForm_infochq::BTN_CONCLUIRClick);
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    f5->setContext(Qt::WindowShortcut);
    connect(f5, &QShortcut::activated, this, &TForm_infochq::BTN_CONCLUIRClick);
    for (QLineEdit *e : {E_PROPRIETARIO, E_FONE})
        connect(e, &QLineEdit::textEdited, this, [this] { m_editando = true; });
    for (QWidget *w : std::initializer_list<QWidget *>{E_CODCLI, E_PROPRIETARIO, E_FONE, ED_NUMCHEQ, cmb_bancochq,
                                                       datchq_bompara, cmb_intervalo, DBGrid1})
        w->installEventFilter(this);
    setFixedSize(760, 560);
}

QDate TForm_infochq::hoje() const { return m_ctx.hoje.isValid() ? m_ctx.hoje : QDate::currentDate(); }

void TForm_infochq::entregar(int quantidade, const Venda &venda, const QString &codigo, const QString &nome,
                             const QString &fone)
{
    LBL_NUM_PARC->setText(QString::number(quantidade));
    m_venda = venda;
    const QString cod = codigo.trimmed();
    if (!cod.isEmpty()) {
        E_CODCLI->setText(cod);
        ED_CLIENTE->setText(nome);
        E_PROPRIETARIO->setText(nome);
        if (!fone.isEmpty() && cod != QLatin1String("0"))
            E_FONE->setText(fone);
    }
    prepararExibicao();
}

void TForm_infochq::prepararExibicao()
{
    if (cmb_bancochq->count() == 0) {
        try {
            cmb_bancochq->addItems(ChequeSchedule::bancos(m_conexao));
        } catch (const std::exception &e) {
            qv::Messages::error(QString::fromUtf8(e.what()), this);
        }
        cmb_bancochq->setCurrentIndex(-1);
    }
    const int n = quantidade();
    cmb_intervalo->setEnabled(n > 1);
    if (n > 1 && cmb_intervalo->currentIndex() < 0)
        cmb_intervalo->setCurrentText(QStringLiteral("01 MÊS"));
    // shown again for the same sale: the list stays as it was left
    abrirLista(false);
    (E_CODCLI->text().trimmed().isEmpty() ? E_CODCLI : E_PROPRIETARIO)->setFocus();
}

void TForm_infochq::abrirLista(bool deNovo)
{
    const QDate data = m_venda.dataVenda.isValid() ? m_venda.dataVenda : hoje();
    int pedido = m_venda.numVenda;
    if (!m_venda.pedido.trimmed().isEmpty())
        pedido = m_venda.pedido.trimmed().toInt();
    else if (!m_venda.pedidoOrdem.trimmed().isEmpty())
        pedido = m_venda.pedidoOrdem.trimmed().toInt();
    if (!deNovo && CDS_CHEQUES.isOpen() && CDS_CHEQUES.params().value(QStringLiteral("DATA")).toDate() == data
        && CDS_CHEQUES.params().value(QStringLiteral("NUM_PEDIDO")).toInt() == pedido)
        return;
    if (CDS_CHEQUES.isOpen())
        CDS_CHEQUES.cancelUpdates();
    CDS_CHEQUES.close();
    CDS_CHEQUES.setParam(QStringLiteral("DATA"), data);
    CDS_CHEQUES.setParam(QStringLiteral("NUM_PEDIDO"), pedido);
    try {
        CDS_CHEQUES.open(m_conexao);
    } catch (const std::exception &e) {
        qv::Messages::error(QString::fromUtf8(e.what()), this);
    }
}

int TForm_infochq::quantidade() const { return LBL_NUM_PARC->text().trimmed().toInt(); }

// ---------------------------------------------------------------------------------------------
// customer

void TForm_infochq::E_CODCLIExit()
{
    const QString cod = E_CODCLI->text().trimmed();
    if (!cod.isEmpty()) {
        try {
            qv::db::Transaction tr(m_conexao, qv::db::TransactionMode::ReadOnly);
            const auto row = qv::db::selectRow(
                tr, QStringLiteral("SELECT COD_CLI, NOME_CLI, FONE1_CLI from CLIENTES WHERE COD_CLI = :C"),
                {{QStringLiteral("C"), cod.toLongLong()}});
            if (row) {
                ED_CLIENTE->setText(row->value(QStringLiteral("NOME_CLI")).toString());
                E_FONE->setText(row->value(QStringLiteral("FONE1_CLI")).toString());
            }
        } catch (const std::exception &e) {
            m_emMensagem = true;
            qv::Messages::error(QString::fromUtf8(e.what()), this);
            m_emMensagem = false;
        }
    }
    E_PROPRIETARIO->setText(ED_CLIENTE->text());
}

void TForm_infochq::pesquisarCliente()
{
    m_emMensagem = true;
    m_ctx.pesquisarCliente([this](const QString &codigo, const QString &nome) {
        E_CODCLI->setText(codigo);
        ED_CLIENTE->setText(nome);
        E_CODCLIExit();
    });
    m_emMensagem = false;
}

// ---------------------------------------------------------------------------------------------
// Confirmar and Concluir

bool TForm_infochq::BitBtn3Click()
{
    const auto data = qv::parseDate(datchq_bompara->text().trimmed());
    m_emMensagem = true;
    if (!data) {
        qv::Messages::warning(kMsgSemData, this);
        m_emMensagem = false;
        datchq_bompara->setFocus();
        return false;
    }
    if (*data <= hoje() && !qv::Messages::ask(kMsgDataPassada, this, true, QStringLiteral("QUORVEL"))) {
        m_emMensagem = false;
        return false;
    }
    m_emMensagem = false;

    ChequeSchedule::Entrada in;
    in.quantidade = quantidade();
    in.valor = m_venda.valorCheques;
    in.numeroInicial = in.quantidade > 0 ? ED_NUMCHEQ->text() : QString();
    in.banco = cmb_bancochq->currentText().trimmed();
    in.proprietario = E_PROPRIETARIO->text();
    in.fone = E_FONE->text();
    in.primeiraData = *data;
    in.intervalo = cmb_intervalo->isEnabled() && cmb_intervalo->currentIndex() >= 0 ? cmb_intervalo->currentText()
                                                                                      : QString();
    // a second Confirmar replaces what the first built: the stored cheques come back alone
    abrirLista(true);
    for (const ChequeInformado &c : ChequeSchedule::montar(in)) {
        CDS_CHEQUES.append();
        CDS_CHEQUES.setValue(QStringLiteral("PROPRI_CHQ"), c.proprietario);
        CDS_CHEQUES.setValue(QStringLiteral("BANCO"), c.banco);
        CDS_CHEQUES.setValue(QStringLiteral("FONE_CHQ"), c.fone);
        CDS_CHEQUES.setValue(QStringLiteral("N_CHQ"), c.numero);
        CDS_CHEQUES.setValue(QStringLiteral("VALOR_CHQ"), c.valor.toDouble());
        CDS_CHEQUES.setValue(QStringLiteral("BOMPARA_CHQ"), c.bomPara);
        CDS_CHEQUES.post();
    }
    if (!CDS_CHEQUES.isEmpty())
        CDS_CHEQUES.first();
    m_editando = false;
    return true;
}

void TForm_infochq::BTN_CONCLUIRClick()
{
    if (!E_CODCLI->text().trimmed().isEmpty() && aoConcluir)
        aoConcluir(E_CODCLI->text().trimmed());
    close();
}

std::vector<ChequeInformado> TForm_infochq::cheques() const
{
    std::vector<ChequeInformado> out;
    if (!CDS_CHEQUES.isOpen())
        return out;
    auto campo = [this](int row, const char *nome) {
        return CDS_CHEQUES.valueAt(row, CDS_CHEQUES.fieldIndex(QString::fromLatin1(nome)));
    };
    for (int i = 0; i < CDS_CHEQUES.recordCount(); ++i) {
        ChequeInformado c;
        c.autcod = campo(i, "AUTCOD_CHQ").toInt();
        c.proprietario = campo(i, "PROPRI_CHQ").toString();
        c.fone = campo(i, "FONE_CHQ").toString();
        c.bomPara = campo(i, "BOMPARA_CHQ").toDate();
        c.valor = qv::db::toDecimal(campo(i, "VALOR_CHQ")).roundedHalfEven(2);
        c.banco = campo(i, "BANCO").toString();
        c.numero = campo(i, "N_CHQ").toString();
        out.push_back(c);
    }
    return out;
}

bool TForm_infochq::temCheques() const { return CDS_CHEQUES.isOpen() && !CDS_CHEQUES.isEmpty(); }

// ---------------------------------------------------------------------------------------------
// closing

bool TForm_infochq::podeFechar()
{
    if (!m_editando)
        return true;
    m_emMensagem = true;
    const bool sim = qv::Messages::ask(kMsgSairSemConfirmar, this, true, QString(), qv::MsgIcon::Warning);
    m_emMensagem = false;
    return sim;
}

bool TForm_infochq::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == DBGrid1 && k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true;   // rows are not deleted from the grid
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && o != DBGrid1) {
            focusNextChild();   // leaving the code looks the customer up
            return true;
        }
    } else if (e->type() == QEvent::FocusOut && o == E_CODCLI && !m_emMensagem && !guarda().fechando()) {
        const auto razao = static_cast<QFocusEvent *>(e)->reason();
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason)
            E_CODCLIExit();
    }
    return QDialog::eventFilter(o, e);
}

} // namespace qv::sales::instalments
