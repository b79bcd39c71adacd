#include "qv/finance/cards/tform_ctrl_chqcart.h"

#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/tablemodel.h"
#include "qv/db/types.h"
#include "qv/finance/cards/chequeseries.h"
#include "qv/finance/common/campos.h"
#include "qv/finance/cards/relatorioscartoes.h"
#include "qv/format.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"
#include "qv/campovalor.h"
#include "qv/valordigitado.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::finance::cards {

namespace {

const QColor kBranco(Qt::white);
const QColor kCinza(0xD5, 0xD6, 0xDB);
const QColor kVerdeClaro(0xB6, 0xDF, 0xA8);
const QColor kVermelho(Qt::red);

// Blue bold text for the due and compensation dates.
class DelegateAzul : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *o, const QModelIndex &i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        o->font.setBold(true);
        o->palette.setColor(QPalette::Text, Qt::blue);
        o->palette.setColor(QPalette::HighlightedText, Qt::white);
    }
};

} // namespace

// ---- construction: cheque controls -----------------------------------------------------------

void TForm_ctrl_chqcart::montarCheques()
{
    PANEL_CHEQUE = new QFrame(paineis);
    PANEL_CHEQUE->setObjectName(QStringLiteral("PANEL_CHEQUE"));
    paineis->addWidget(PANEL_CHEQUE);
    auto *v = new QVBoxLayout(PANEL_CHEQUE);
    v->setContentsMargins(0, 0, 0, 0);

    auto *topo = new QHBoxLayout;
    v->addLayout(topo);

    // entry fields
    auto *entrada = new QGroupBox(PANEL_CHEQUE);
    auto *g = new QGridLayout(entrada);
    E_CODCLI = campo(QStringLiteral("E_CODCLI"), entrada, 9);
    E_CODCLI->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), E_CODCLI));
    E_CODCLI->setMaximumWidth(90);
    Image2 = new QToolButton(entrada);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setText(QStringLiteral("..."));
    Image2->setToolTip(QStringLiteral("Pesquisar Cliente"));
    Image2->setFocusPolicy(Qt::NoFocus);
    ED_CLIENTE = campo(QStringLiteral("ED_CLIENTE"), entrada);
    ED_CLIENTE->setReadOnly(true);
    ED_CLIENTE->setFocusPolicy(Qt::NoFocus);
    E_FONE = campo(QStringLiteral("E_FONE"), entrada, 20);
    E_FONE->setMaximumWidth(140);
    DBEdit2 = campo(QStringLiteral("DBEdit2"), entrada, 9);
    DBEdit2->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), DBEdit2));
    DBEdit2->setMaximumWidth(90);
    DBEdit3 = campo(QStringLiteral("DBEdit3"), entrada, 60);
    qv::ui::tornarMaiusculas(DBEdit3);
    RxDBCalcEdit1 = campoValor(QStringLiteral("RxDBCalcEdit1"), entrada);
    DBComboBox1 = lista(QStringLiteral("DBComboBox1"), entrada);
    DBComboBox1->setMinimumWidth(200);
    DBDateEdit1 = campoData(QStringLiteral("DBDateEdit1"), entrada);
    DBDateEdit2 = campoData(QStringLiteral("DBDateEdit2"), entrada);
    DBEdit5 = campo(QStringLiteral("DBEdit5"), entrada, 10);
    DBEdit5->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]{0,10}")), DBEdit5));
    DBEdit5->setMaximumWidth(110);
    QStringList quantidades;
    for (int i = 1; i <= 18; ++i)
        quantidades << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    ComboBox1 = lista(QStringLiteral("ComboBox1"), entrada, quantidades);

    g->addWidget(rotulo(QStringLiteral("CLIENTE"), entrada), 0, 0, 1, 2);
    g->addWidget(rotulo(QStringLiteral("( Não é obrigatório. Informe se fez Cadastro do mesmo )"), entrada, false), 0, 2,
                 1, 4);
    g->addWidget(rotulo(QStringLiteral("Código"), entrada, false), 1, 0);
    auto *linhaCli = new QHBoxLayout;
    linhaCli->addWidget(E_CODCLI);
    linhaCli->addWidget(Image2);
    linhaCli->addWidget(ED_CLIENTE, 1);
    g->addLayout(linhaCli, 1, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("FONE"), entrada), 1, 4);
    g->addWidget(E_FONE, 1, 5);
    g->addWidget(rotulo(QStringLiteral("PEDIDO"), entrada), 2, 0);
    g->addWidget(DBEdit2, 2, 1);
    g->addWidget(rotulo(QStringLiteral("PROPRIETÁRIO DO CHEQUE"), entrada), 2, 2);
    g->addWidget(DBEdit3, 2, 3, 1, 3);
    g->addWidget(rotulo(QStringLiteral("VLR. DO CHEQUE"), entrada), 3, 0);
    g->addWidget(RxDBCalcEdit1, 3, 1);
    g->addWidget(rotulo(QStringLiteral("B A N C O"), entrada), 3, 2);
    g->addWidget(DBComboBox1, 3, 3);
    g->addWidget(rotulo(QStringLiteral("EMISSÃO"), entrada), 3, 4);
    g->addWidget(DBDateEdit1, 3, 5);
    g->addWidget(rotulo(QStringLiteral("BOM PARA *"), entrada), 4, 0);
    g->addWidget(DBDateEdit2, 4, 1);
    g->addWidget(rotulo(QStringLiteral("Nº DO CHEQUE *"), entrada), 4, 2);
    g->addWidget(DBEdit5, 4, 3);
    g->addWidget(rotulo(QStringLiteral("Total de Cheques"), entrada), 4, 4);
    g->addWidget(ComboBox1, 4, 5);
    auto *nota = rotulo(QStringLiteral("( * ) Se o Total de Cheques for superior a 1, o sistema dá a sequencia "
                                       "automaticamente a partir do 1º Nº do cheque informado, como também  gera as "
                                       "proximas data de vencimento mês a mês baseado no dia informado em Bom Para."),
                        entrada, false);
    nota->setWordWrap(true);
    g->addWidget(nota, 5, 0, 1, 6);
    topo->addWidget(entrada, 1);

    // buttons
    auto *botoes = new QVBoxLayout;
    btn_novo = botao(QStringLiteral("&NOVO (F4)"), QStringLiteral("btn_novo"), PANEL_CHEQUE);
    BTN_SALVAR = botao(QStringLiteral("&SALVAR (F5)"), QStringLiteral("BTN_SALVAR"), PANEL_CHEQUE);
    btn_cancelar = botao(QStringLiteral("&CANCELAR"), QStringLiteral("btn_cancelar"), PANEL_CHEQUE);
    btn_excluir = botao(QStringLiteral("&EXCLUIR"), QStringLiteral("btn_excluir"), PANEL_CHEQUE);
    btn_excluir->hide();
    BitBtn1 = botao(QStringLiteral("Pesquisa Exclusiva a um Cliente"), QStringLiteral("BitBtn1"), PANEL_CHEQUE);
    Button5 = botao(QStringLiteral("Imprimir"), QStringLiteral("Button5"), PANEL_CHEQUE);
    for (QPushButton *b : {btn_novo, BTN_SALVAR, btn_cancelar, btn_excluir, BitBtn1, Button5})
        botoes->addWidget(b);
    botoes->addStretch();
    topo->addLayout(botoes);

    // search
    auto *meio = new QHBoxLayout;
    v->addLayout(meio);
    auto *pesq = new QGroupBox(QStringLiteral("PESQUISA CHEQUES"), PANEL_CHEQUE);
    auto *hp = new QHBoxLayout(pesq);
    RDB_BOMHOJE = new QRadioButton(QStringLiteral("Bom para Hoje"), pesq);
    RDB_BOMHOJE->setObjectName(QStringLiteral("RDB_BOMHOJE"));
    RDB_BOMHOJE->setAutoExclusive(false);
    RDB_BOMHOJE->setChecked(true);
    ComboBox2 = lista(QStringLiteral("ComboBox2"), pesq, itensTipoPesquisa());
    ComboBox2->setCurrentIndex(-1);
    ComboBox2->setMinimumWidth(140);
    DateEdit1 = campoData(QStringLiteral("DateEdit1"), pesq);
    DateEdit2 = campoData(QStringLiteral("DateEdit2"), pesq);
    btn_pesquisar = botao(QStringLiteral("Pesquisar"), QStringLiteral("btn_pesquisar"), pesq);
    hp->addWidget(RDB_BOMHOJE);
    hp->addSpacing(12);
    hp->addWidget(ComboBox2);
    hp->addWidget(DateEdit1);
    hp->addWidget(rotulo(QStringLiteral("E"), pesq));
    hp->addWidget(DateEdit2);
    hp->addWidget(btn_pesquisar);
    meio->addWidget(pesq);

    Panel_cheque = new QGroupBox(QStringLiteral("Pesquisa Exclusiva a um Cliente"), PANEL_CHEQUE);
    Panel_cheque->setObjectName(QStringLiteral("Panel_cheque"));
    auto *gc = new QGridLayout(Panel_cheque);
    RB_CLIENTE = new QRadioButton(QStringLiteral("Pesquisa por Cliente Cadastrado"), Panel_cheque);
    RB_CLIENTE->setAutoExclusive(false);
    RB_PROPRIETARIO = new QRadioButton(QStringLiteral("Pesquisa por Proprietário do Cheque"), Panel_cheque);
    RB_PROPRIETARIO->setAutoExclusive(false);
    Edit1 = campo(QStringLiteral("Edit1"), Panel_cheque, 60);
    Edit1->setPlaceholderText(QStringLiteral("Digite as Iniciais e tecle Enter/OK"));
    qv::ui::tornarMaiusculas(Edit1);
    BTN_OK = botao(QStringLiteral("OK"), QStringLiteral("BTN_OK"), Panel_cheque);
    Image4 = new QToolButton(Panel_cheque);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setText(QStringLiteral("X"));
    Image4->setToolTip(QStringLiteral("Fechar"));
    gc->addWidget(RB_CLIENTE, 0, 0);
    gc->addWidget(RB_PROPRIETARIO, 0, 1);
    gc->addWidget(Image4, 0, 2);
    gc->addWidget(Edit1, 1, 0, 1, 2);
    gc->addWidget(BTN_OK, 1, 2);
    Edit1->hide();
    BTN_OK->hide();
    Panel_cheque->hide();
    meio->addWidget(Panel_cheque);
    meio->addStretch();

    // list
    DBGrid1 = grade(QStringLiteral("DBGrid1"), PANEL_CHEQUE);
    m_mCheques = std::make_unique<qv::db::DatasetTableModel>(&m_cheques);
    const QString dinheiro = QStringLiteral("#,##0.00");
    m_mCheques->addColumn(QStringLiteral("PROPRI_CHQ"), QStringLiteral("Proprietário do Cheque"), {}, false);
    m_mCheques->addColumn(QStringLiteral("PED_VEND_CHQ"), QStringLiteral("Nº Pedido"), QStringLiteral("#00000"), false);
    m_mCheques->addColumn(QStringLiteral("EMISSAO_CHQ"), QStringLiteral("Data Emissão"), {}, false);
    m_mCheques->addColumn(QStringLiteral("N_CHQ"), QStringLiteral("Nº do Cheque"), {}, false);
    m_mCheques->addColumn(QStringLiteral("VALOR_CHQ"), QStringLiteral("VALOR"), dinheiro, false);
    m_mCheques->addColumn(QStringLiteral("BOMPARA_CHQ"), QStringLiteral("BOM PARA"), {}, false);
    m_mCheques->addColumn(QStringLiteral("BANCO"), QStringLiteral("Banco"), {}, false);
    m_mCheques->addColumn(QStringLiteral("STATUS_CHQ"), QStringLiteral("STATUS"), {}, false);
    m_mCheques->addColumn(QStringLiteral("DATA_POSTADO"), QStringLiteral("Data Status"), {}, false);
    m_mCheques->addColumn(QStringLiteral("VEZ"), QStringLiteral("Vez"), {}, false);
    m_mCheques->addColumn(QStringLiteral("DATA_COMPEN"), QStringLiteral("Data Comp."), {}, false);
    DBGrid1->setModel(m_mCheques.get());
    auto *azul = new DelegateAzul(DBGrid1);
    DBGrid1->setItemDelegateForColumn(5, azul);
    DBGrid1->setItemDelegateForColumn(10, azul);
    DBGrid1->setColumnWidth(0, 220);
    v->addWidget(DBGrid1, 1);

    auto *rodape = new QHBoxLayout;
    rodape->addWidget(rotulo(QStringLiteral("[ Botão direito há Opções ]"), PANEL_CHEQUE, false));
    rodape->addStretch();
    rodape->addWidget(rotulo(QStringLiteral("TOTAL A RECEBER:"), PANEL_CHEQUE));
    LBL_TOTAL = rotulo(QStringLiteral("R$ 0,00"), PANEL_CHEQUE);
    LBL_TOTAL->setObjectName(QStringLiteral("LBL_TOTAL"));
    LBL_TOTAL->setMinimumWidth(130);
    LBL_TOTAL->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rodape->addWidget(LBL_TOTAL);
    v->addLayout(rodape);

    PopupCheques = new QMenu(this);
    PopupCheques->addAction(QStringLiteral("Alterar Cheque"), this, [this] { alterarCheque(); });
    PopupCheques->addAction(QStringLiteral("Obter Nº Telefone Cadastrado"), this, [this] { obterTelefone(); });
    PopupCheques->addAction(QStringLiteral("Marcar como Depositado no Banco"), this, [this] { marcarDepositado(); });
    PopupCheques->addAction(QStringLiteral("Marcar como Compensado"), this, [this] { marcarCompensado(); });
    PopupCheques->addAction(QStringLiteral("Marcar como Devolvido"), this, [this] { marcarDevolvido(); });
    PopupCheques->addAction(QStringLiteral("Marcar como Não Compensou ( Após Várias Devoluções )"), this,
                            [this] { marcarNaoCompensou(); });
    PopupCheques->addAction(QStringLiteral("Excluir esse cheque"), this, [this] { excluirCheque(); });
    PopupCheques->addAction(QStringLiteral("Exportar para o Excel"), this, [this] { exportarCheques(); });
    PopupCheques->addAction(QStringLiteral("Excluir todos os cheques( por nº pedido )"), this, [this] { excluirSerie(); });

    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        const QModelIndex i = DBGrid1->indexAt(p);
        if (i.isValid())
            m_mCheques->setCurrentRow(i.row());
        PopupCheques->exec(DBGrid1->viewport()->mapToGlobal(p));
    });
    connect(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex &i) { m_mCheques->setCurrentRow(i.row()); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { ordenarCheques(c); });
    connect(btn_novo, &QPushButton::clicked, this, [this] { btn_novoClick(); });
    connect(BTN_SALVAR, &QPushButton::clicked, this, [this] { BTN_SALVARClick(); });
    connect(btn_cancelar, &QPushButton::clicked, this, [this] { btn_cancelarClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(btn_pesquisar, &QPushButton::clicked, this, [this] { btn_pesquisarClick(); });
    connect(RDB_BOMHOJE, &QRadioButton::clicked, this, [this] { RDB_BOMHOJEClick(); });
    connect(Image2, &QToolButton::clicked, this, [this] { Image2Click(); });
    connect(Image4, &QToolButton::clicked, Panel_cheque, &QWidget::hide);
    connect(RB_CLIENTE, &QRadioButton::clicked, this, [this] { pesquisaClienteCadastrado(); });
    connect(RB_PROPRIETARIO, &QRadioButton::clicked, this, [this] {
        Edit1->show();
        BTN_OK->show();
        Edit1->setFocus();
    });
    connect(BTN_OK, &QPushButton::clicked, this, [this] { pesquisaProprietario(); });
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { pesquisaProprietario(); });

    for (QWidget *w : std::initializer_list<QWidget *>{E_CODCLI, DBEdit2, DBEdit3, RxDBCalcEdit1, DBComboBox1,
                                                      DBDateEdit1, DBDateEdit2, DBEdit5, ComboBox1})
        w->installEventFilter(this);
    DBGrid1->installEventFilter(this);
}


// ---- cheque mode ------------------------------------------------------------------------------

void TForm_ctrl_chqcart::ativa_btn(int editando, int navegando)
{
    btn_novo->setEnabled(navegando == 1);
    btn_excluir->setEnabled(navegando == 1);
    BTN_SALVAR->setEnabled(editando == 1);
    btn_cancelar->setEnabled(editando == 1);
}

void TForm_ctrl_chqcart::coresCampos(bool editando)
{
    const QColor c = editando ? kBranco : kCinza;
    for (QLineEdit *e : {DBEdit2, DBEdit3, RxDBCalcEdit1, DBDateEdit1, DBDateEdit2, DBEdit5})
        pintar(e, c);
    pintar(DBComboBox1, c);
    pintar(ComboBox1, c);
}

void TForm_ctrl_chqcart::corCliente(const QColor &c)
{
    pintar(ED_CLIENTE, c);
}

void TForm_ctrl_chqcart::btn_novoClick()
{
    m_edicao = Edicao::Nova;
    m_chequeAlterado = 0;
    ativa_btn(1, 0);
    ComboBox1->setCurrentIndex(0);
    ComboBox1->setEnabled(true);
    ED_CLIENTE->clear();
    corCliente(kVerdeClaro);
    E_FONE->clear();
    for (QLineEdit *e : {DBEdit2, DBEdit3, RxDBCalcEdit1, DBDateEdit2, DBEdit5})
        e->clear();
    DBDateEdit1->setText(qv::formatDate(hoje()));
    DBComboBox1->setCurrentIndex(-1);
    E_CODCLI->setFocus();
    coresCampos(true);
    m_cheques.close();
    m_temConsulta = false;
    LBL_TOTAL->setText(textoTotal({}));
    ComboBox2->setCurrentIndex(0);
    DateEdit1->setText(qv::formatDate(hoje()));
    DateEdit2->setText(qv::formatDate(hoje()));
    RDB_BOMHOJE->setChecked(false);
}

bool TForm_ctrl_chqcart::DBDateEdit2Exit()
{
    if (m_edicao == Edicao::Nenhuma || m_emMensagem)
        return true;
    const QDate d = lerData(DBDateEdit2);
    if (!d.isValid() || d > hoje())
        return true;
    m_emMensagem = true;
    const bool sim = Messages::ask(kPerguntaDataHoje, this);
    m_emMensagem = false;
    if (!sim)
        DBDateEdit2->setFocus();
    return sim;
}

bool TForm_ctrl_chqcart::BTN_SALVARClick()
{
    if (m_edicao == Edicao::Nenhuma)
        return false;
    SerieCheques s;
    s.pedido = DBEdit2->text();
    s.emissao = lerData(DBDateEdit1);
    s.proprietario = DBEdit3->text().trimmed();
    s.valor = lerValor(RxDBCalcEdit1);
    s.banco = DBComboBox1->currentText();
    s.bomPara = lerData(DBDateEdit2);
    s.numero = DBEdit5->text();
    s.quantidade = m_edicao == Edicao::Nova ? ComboBox1->currentText().toInt() : 1;
    s.codCliente = E_CODCLI->text();
    s.fone = E_FONE->text();
    if (const auto r = verificarSerie(s)) {
        Messages::plain(r->mensagem, this);
        switch (r->campo) {
        case CampoCheque::Banco: DBComboBox1->setFocus(); break;
        case CampoCheque::Valor: RxDBCalcEdit1->setFocus(); break;
        case CampoCheque::BomPara: DBDateEdit2->setFocus(); break;
        }
        return false;
    }
    try {
        CursorEspera espera;
        if (m_edicao == Edicao::Nova)
            gravarSerie(m_con, s);
        else
            gravarAlteracao(m_con, m_chequeAlterado, s);
    } catch (const qv::db::DbError &e) {
        // nothing was stored; the fields keep what was typed
        Messages::error(kMsgFalhaCheques + QStringLiteral(" DETALHE: ") + e.message(), this);
        Messages::plain(kMsgProcessoCancelado, this);
        return false;
    }
    const bool alteracao = m_edicao == Edicao::Alteracao;
    const qint64 alterado = m_chequeAlterado;
    m_edicao = Edicao::Nenhuma;
    m_chequeAlterado = 0;
    ativa_btn(0, 1);
    ComboBox1->setEnabled(true);
    coresCampos(false);
    try {
        if (alteracao && m_temConsulta) {
            repetirConsulta(alterado);
        } else if (!E_CODCLI->text().trimmed().isEmpty()) {
            abrirConsulta(consultaPorCliente(E_CODCLI->text().trimmed().toLongLong()));
        }
    } catch (const qv::db::DbError &e) {
        falhaBanco(e.message());
    }
    return true;
}

void TForm_ctrl_chqcart::btn_cancelarClick()
{
    m_edicao = Edicao::Nenhuma;
    m_chequeAlterado = 0;
    ativa_btn(0, 1);
    ComboBox1->setEnabled(true);
    coresCampos(false);
    E_FONE->clear();
}

void TForm_ctrl_chqcart::E_CODCLIExit()
{
    const QString cod = E_CODCLI->text().trimmed();
    if (!cod.isEmpty() && cod != QLatin1String("0")) {
        try {
            if (const auto cli = lerCliente(m_con, cod.toLongLong())) {
                ED_CLIENTE->setText(cli->nome);
                E_FONE->setText(cli->fone);
            } else {
                ED_CLIENTE->clear();
            }
        } catch (const qv::db::DbError &e) {
            falhaBanco(e.message());
            return;
        }
        if (m_edicao != Edicao::Nenhuma)
            DBEdit3->setText(ED_CLIENTE->text());
    }
    m_cheques.close();
    m_temConsulta = false;
    LBL_TOTAL->setText(textoTotal({}));
}

void TForm_ctrl_chqcart::Image2Click()
{
    if (!m_ctx.pesquisarCliente)
        return;
    m_ctx.pesquisarCliente(QStringLiteral("C_CHEQUES"), [this](const QString &codigo, const QString &) {
        E_CODCLI->setText(codigo);
        E_CODCLIExit();
    });
}

void TForm_ctrl_chqcart::abrirConsulta(const ConsultaCheques &q, qint64 posicionarEm)
{
    CursorEspera espera;
    const qv::Decimal total = abrirCheques(m_cheques, m_con, q);
    m_consulta = q;
    m_temConsulta = true;
    LBL_TOTAL->setText(textoTotal(total));
    if (posicionarEm > 0)
        m_cheques.locate(QStringLiteral("AUTCOD_CHQ"), posicionarEm);
}

void TForm_ctrl_chqcart::repetirConsulta(qint64 posicionarEm)
{
    if (m_temConsulta)
        abrirConsulta(m_consulta, posicionarEm);
}

std::optional<TipoPesquisaCheque> TForm_ctrl_chqcart::tipoEscolhido() const
{
    const int i = ComboBox2->currentIndex();
    if (i < 0 || i > 5)
        return std::nullopt;
    return static_cast<TipoPesquisaCheque>(i);
}

void TForm_ctrl_chqcart::Pesquisa_chq()
{
    ED_CLIENTE->clear();
    corCliente(kVerdeClaro);
    E_CODCLI->clear();
    E_FONE->clear();
    m_cheques.close();
    m_temConsulta = false;
    m_colunaCheques = -1;
    try {
        if (RDB_BOMHOJE->isChecked()) {
            abrirConsulta(consultaBomParaHoje(hoje()));
            return;
        }
        const QDate de = lerData(DateEdit1), ate = lerData(DateEdit2);
        const auto tipo = tipoEscolhido();
        if (tipo && de.isValid() && ate.isValid())
            abrirConsulta(consultaPorTipo(*tipo, de, ate));
        else
            LBL_TOTAL->setText(textoTotal({}));
    } catch (const qv::db::DbError &e) {
        falhaBanco(e.message());
    }
}

void TForm_ctrl_chqcart::btn_pesquisarClick()
{
    if (!tipoEscolhido()) {
        Messages::plain(kMsgEscolhaTipo, this);
        ComboBox2->setFocus();
        return;
    }
    RDB_BOMHOJE->setChecked(false);
    if (!lerData(DateEdit1).isValid() || !lerData(DateEdit2).isValid()) {
        Messages::plain(kMsgInformeDatas, this);
        return;
    }
    Pesquisa_chq();
}

void TForm_ctrl_chqcart::RDB_BOMHOJEClick()
{
    RDB_BOMHOJE->setChecked(true);
    DateEdit1->clear();
    DateEdit2->clear();
    Pesquisa_chq();
}

void TForm_ctrl_chqcart::BitBtn1Click()
{
    Panel_cheque->show();
}

void TForm_ctrl_chqcart::pesquisaClienteCadastrado()
{
    Edit1->hide();
    BTN_OK->hide();
    RB_PROPRIETARIO->setChecked(false);
    if (m_ctx.pesquisarCliente)
        m_ctx.pesquisarCliente(QStringLiteral("C_CHEQUES_PESQ"), [this](const QString &codigo, const QString &nome) {
            E_CODCLI->setText(codigo);
            ED_CLIENTE->setText(nome);
            E_CODCLIExit();
            DBEdit3->setFocus();
        });
    const QString cod = E_CODCLI->text().trimmed();
    if (!cod.isEmpty()) {
        try {
            abrirConsulta(consultaPorCliente(cod.toLongLong()));
            if (!m_cheques.isEmpty())
                corCliente(kVermelho);
            m_cheques.last();
        } catch (const qv::db::DbError &e) {
            falhaBanco(e.message());
        }
    }
    RB_CLIENTE->setChecked(false);
}

void TForm_ctrl_chqcart::pesquisaProprietario()
{
    const QString t = Edit1->text().trimmed();
    if (t.isEmpty())
        return;
    try {
        abrirConsulta(consultaPorProprietario(t));
    } catch (const qv::db::DbError &e) {
        falhaBanco(e.message());
    }
}

void TForm_ctrl_chqcart::Button5Click()
{
    if (!m_ctx.abrirImpressao)
        return;
    const auto tipo = tipoEscolhido();
    const QString titulo = tituloRelatorioCheques(tipo ? *tipo : TipoPesquisaCheque::BomEntre);
    std::unique_ptr<qv::report::Report> r;
    {
        CursorEspera espera;
        m_cheques.fetchAll();
        r = relatorioCheques(m_cheques, titulo, m_ctx.empresa);
        r->setPrinterName(m_ctx.impressora);
    }
    m_ctx.abrirImpressao(std::move(r), titulo);
}

qint64 TForm_ctrl_chqcart::chequeSelecionado() const
{
    if (!m_cheques.isOpen() || m_cheques.isEmpty())
        return 0;
    return m_cheques.value(QStringLiteral("AUTCOD_CHQ")).toLongLong();
}

bool TForm_ctrl_chqcart::comChequeSelecionado() const
{
    return chequeSelecionado() > 0;
}

void TForm_ctrl_chqcart::alterarCheque()
{
    if (!comChequeSelecionado())
        return;
    const QVariantMap r = m_cheques.record();
    m_edicao = Edicao::Alteracao;
    m_chequeAlterado = chequeSelecionado();
    E_FONE->setText(r.value(QStringLiteral("FONE_CHQ")).toString());
    const QString cod = r.value(QStringLiteral("CODCLI_CHQ")).toString();
    E_CODCLI->setText(cod);
    DBEdit2->setText(r.value(QStringLiteral("PED_VEND_CHQ")).toString());
    DBEdit3->setText(r.value(QStringLiteral("PROPRI_CHQ")).toString());
    RxDBCalcEdit1->setText(qv::formatNumber(qv::db::toDecimal(r.value(QStringLiteral("VALOR_CHQ"))).roundedHalfEven(2)));
    DBComboBox1->setCurrentIndex(DBComboBox1->findText(r.value(QStringLiteral("BANCO")).toString()));
    if (DBComboBox1->currentIndex() < 0 && !r.value(QStringLiteral("BANCO")).toString().isEmpty()) {
        DBComboBox1->addItem(r.value(QStringLiteral("BANCO")).toString());
        DBComboBox1->setCurrentIndex(DBComboBox1->count() - 1);
    }
    DBDateEdit1->setText(qv::formatDate(r.value(QStringLiteral("EMISSAO_CHQ")).toDate()));
    DBDateEdit2->setText(qv::formatDate(r.value(QStringLiteral("BOMPARA_CHQ")).toDate()));
    DBEdit5->setText(r.value(QStringLiteral("N_CHQ")).toString());
    ComboBox1->setCurrentIndex(0);
    ComboBox1->setEnabled(false);   // a change is one cheque
    ativa_btn(1, 0);
    coresCampos(true);
    QString nome;
    if (!cod.isEmpty() && cod != QLatin1String("0")) {
        try {
            if (const auto cli = lerCliente(m_con, cod.toLongLong()))
                nome = cli->nome;
        } catch (const qv::db::DbError &e) {
            falhaBanco(e.message());
        }
    }
    ED_CLIENTE->setText(nome.isEmpty() ? r.value(QStringLiteral("PROPRI_CHQ")).toString() : nome);
    DBEdit2->setFocus();
}

void TForm_ctrl_chqcart::obterTelefone()
{
    if (!comChequeSelecionado())
        return;
    Messages::plain(QStringLiteral("Telefone Cadastro [ ") + m_cheques.value(QStringLiteral("FONE_CHQ")).toString()
                        + QStringLiteral(" ]"),
                    this);
}

void TForm_ctrl_chqcart::falhaBanco(const QString &detalhe)
{
    Messages::error(QStringLiteral("Houve uma falha ao acessar o banco de dados. DETALHE: ") + detalhe, this);
}

namespace {
template <class F>
void comando(TForm_ctrl_chqcart *w, qv::db::ClientDataset &cds, F f)
{
    if (!cds.isOpen() || cds.isEmpty())
        return;
    const qint64 id = cds.value(QStringLiteral("AUTCOD_CHQ")).toLongLong();
    try {
        f(id);
    } catch (const qv::db::DbError &e) {
        Messages::error(QStringLiteral("Houve uma falha ao acessar o banco de dados. DETALHE: ") + e.message(), w);
    }
}
} // namespace

void TForm_ctrl_chqcart::marcarDepositado()
{
    comando(this, m_cheques, [this](qint64 id) {
        cards::marcarDepositado(m_con, id, hoje());
        repetirConsulta(id);
    });
}

void TForm_ctrl_chqcart::marcarCompensado()
{
    comando(this, m_cheques, [this](qint64 id) {
        cards::marcarCompensado(m_con, id, hoje());
        repetirConsulta(id);
    });
}

void TForm_ctrl_chqcart::marcarDevolvido()
{
    comando(this, m_cheques, [this](qint64 id) {
        cards::marcarDevolvido(m_con, id, hoje());
        repetirConsulta(id);
    });
}

void TForm_ctrl_chqcart::marcarNaoCompensou()
{
    comando(this, m_cheques, [this](qint64 id) {
        cards::marcarNaoCompensou(m_con, id, hoje());
        repetirConsulta(id);
    });
}

void TForm_ctrl_chqcart::excluirCheque()
{
    comando(this, m_cheques, [this](qint64 id) {
        if (!Messages::ask(QStringLiteral("DESEJA EXCLUIR ESSE CHEQUE?"), this))
            return;
        cards::excluirCheque(m_con, id);
        repetirConsulta(0);
    });
}

void TForm_ctrl_chqcart::excluirSerie()
{
    if (!Messages::ask(QStringLiteral("DESEJA EXCLUIR TODOS OS CHEQUES DESSE PEDIDO/CLIENTE?"), this))
        return;
    comando(this, m_cheques, [this](qint64 id) {
        cards::excluirSerie(m_con, id);
        repetirConsulta(0);
        Messages::plain(QStringLiteral("Cheques exclusos com sucesso!"), this);
    });
}

void TForm_ctrl_chqcart::exportarCheques()
{
    if (!m_ctx.exportarExcel || !m_cheques.isOpen())
        return;
    m_cheques.fetchAll();
    m_ctx.exportarExcel(*m_mCheques, QStringLiteral("Cheques ") + ComboBox2->currentText() + QStringLiteral(" entre ")
                                         + DateEdit1->text() + QStringLiteral(" e ") + DateEdit2->text()
                                         + QStringLiteral(" - Quorvel"));
}

void TForm_ctrl_chqcart::ordenarCheques(int coluna)
{
    if (!m_temConsulta || coluna < 0 || coluna >= m_mCheques->columns().size())
        return;
    const bool desc = m_colunaCheques == coluna;
    m_colunaCheques = desc ? -1 : coluna;
    try {
        const auto consulta = m_consulta;
        abrirConsulta(ordenada(consulta, m_mCheques->columns().at(coluna).field, desc));
        m_consulta = consulta;   // a new search starts from the kind's own order again
    } catch (const qv::db::DbError &e) {
        falhaBanco(e.message());
    }
}


} // namespace qv::finance::cards
