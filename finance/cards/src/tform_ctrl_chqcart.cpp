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

using qv::finance::botao;
using qv::finance::campo;
using qv::finance::grade;
using qv::finance::lista;
using qv::finance::rotulo;

namespace {

const QString kTituloCheques = QStringLiteral("QUORVEL - CONTROLE DE CHEQUES RECEBIDOS");
const QString kTituloCartoes = QStringLiteral("QUORVEL - CONTROLE DE CARTÕES DE CRÉDITOS");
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

qv::Decimal lerValor(const QLineEdit *e)
{
    const auto l = qv::lerValorDigitado(e->text(), qv::RegraValor::dinheiro());
    return l.valido() ? l.valor : qv::Decimal();
}

QToolButton *seta(const QString &nome, Qt::ArrowType tipo, QWidget *pai)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setArrowType(tipo);
    b->setFixedSize(18, 13);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QWidget *setas(QToolButton *acima, QToolButton *abaixo, QWidget *pai)
{
    auto *w = new QWidget(pai);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(acima);
    v->addWidget(abaixo);
    return w;
}

} // namespace

TForm_ctrl_chqcart::TForm_ctrl_chqcart(qv::db::Connection &c, ContextoChqCart ctx, QWidget *parent)
    : QDialog(parent), m_con(c), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("TForm_ctrl_chqcart"));
    setWindowTitle(kTituloCheques);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_cheques.setObjectName(QStringLiteral("CDS_CONSCHEQ"));
    m_cheques.setPacketRecords(5000);
    m_vendas.setObjectName(QStringLiteral("CDS_CARTAO"));
    m_recebimentos.setObjectName(QStringLiteral("CDS_CONSCARTAO"));

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 6, 6, 6);
    paineis = new QStackedWidget(this);
    raiz->addWidget(paineis);
    montarCheques();
    montarCartoes();
    mostrarPainel(PANEL_CHEQUE);

    auto atalho = [this](QKeySequence k, std::function<void()> f) {
        auto *s = new QShortcut(k, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, std::move(f));
    };
    atalho(Qt::Key_F2, [this] { close(); });
    atalho(Qt::Key_F1, [this] {
        if (m_ctx.abrirAjuda)
            m_ctx.abrirAjuda();
    });
    // F4 and F5 only while the card panel is hidden
    atalho(Qt::Key_F4, [this] {
        if (!modoCartao() && btn_novo->isEnabled())
            btn_novoClick();
    });
    atalho(Qt::Key_F5, [this] {
        if (!modoCartao() && BTN_SALVAR->isEnabled())
            BTN_SALVARClick();
    });
    ativa_btn(0, 1);
    coresCampos(false);
}

TForm_ctrl_chqcart::~TForm_ctrl_chqcart() = default;

QDate TForm_ctrl_chqcart::hoje() const
{
    return m_ctx.hoje.isValid() ? m_ctx.hoje : QDate::currentDate();
}

void TForm_ctrl_chqcart::mostrarPainel(QWidget *painel)
{
    // the hidden page does not hold the window to its own size
    for (QWidget *p : {static_cast<QWidget *>(PANEL_CHEQUE), static_cast<QWidget *>(PANEL_CARTAO)})
        p->setSizePolicy(p == painel ? QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred)
                                     : QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored));
    paineis->setCurrentWidget(painel);
}

bool TForm_ctrl_chqcart::modoCartao() const
{
    return paineis->currentWidget() == PANEL_CARTAO;
}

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

// ---- construction: card controls -------------------------------------------------------------

void TForm_ctrl_chqcart::montarCartoes()
{
    PANEL_CARTAO = new QFrame(paineis);
    PANEL_CARTAO->setObjectName(QStringLiteral("PANEL_CARTAO"));
    paineis->addWidget(PANEL_CARTAO);
    auto *v = new QVBoxLayout(PANEL_CARTAO);
    v->setContentsMargins(0, 0, 0, 0);

    // sales half
    auto *vendas = new QGroupBox(QStringLiteral("VENDAS A CARTÃO"), PANEL_CARTAO);
    auto *vv = new QVBoxLayout(vendas);
    auto *filtros = new QHBoxLayout;
    CMB_MES = lista(QStringLiteral("CMB_MES"), vendas, nomesMeses());
    Ed_ano = campo(QStringLiteral("Ed_ano"), vendas, 4);
    Ed_ano->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), Ed_ano));
    Ed_ano->setMaximumWidth(60);
    UpDown3Acima = seta(QStringLiteral("UpDown3Acima"), Qt::UpArrow, vendas);
    UpDown3Abaixo = seta(QStringLiteral("UpDown3Abaixo"), Qt::DownArrow, vendas);
    CMB_CARTAO = lista(QStringLiteral("CMB_CARTAO"), vendas);
    CMB_CARTAO->setMinimumWidth(160);
    filtros->addWidget(rotulo(QStringLiteral("Mês"), vendas));
    filtros->addWidget(CMB_MES);
    filtros->addWidget(rotulo(QStringLiteral("Ano"), vendas));
    filtros->addWidget(Ed_ano);
    filtros->addWidget(setas(UpDown3Acima, UpDown3Abaixo, vendas));
    filtros->addWidget(rotulo(QStringLiteral("Cartão"), vendas));
    filtros->addWidget(CMB_CARTAO);
    filtros->addStretch();
    BTN_Incluir = botao(QStringLiteral("INCLUIR"), QStringLiteral("BTN_Incluir"), vendas);
    filtros->addWidget(BTN_Incluir);
    vv->addLayout(filtros);

    Panel_incluircartao = new QGroupBox(QStringLiteral("Incluir Venda a Cartão"), vendas);
    Panel_incluircartao->setObjectName(QStringLiteral("Panel_incluircartao"));
    auto *gi = new QGridLayout(Panel_incluircartao);
    DB_PEDIDO = campo(QStringLiteral("DB_PEDIDO"), Panel_incluircartao, 9);
    DB_PEDIDO->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), DB_PEDIDO));
    DB_PROPRIETARIO = campo(QStringLiteral("DB_PROPRIETARIO"), Panel_incluircartao, 40);
    qv::ui::tornarMaiusculas(DB_PROPRIETARIO);
    DB_VALOR = campoValor(QStringLiteral("DB_VALOR"), Panel_incluircartao);
    CMB_LISTACARTAO = lista(QStringLiteral("CMB_LISTACARTAO"), Panel_incluircartao);
    CMB_LISTACARTAO->setMinimumWidth(150);
    QStringList parcelas;
    for (int i = 1; i <= 18; ++i)
        parcelas << QString::number(i);
    DBC_NPARC = lista(QStringLiteral("DBC_NPARC"), Panel_incluircartao, parcelas);
    DBData = campoData(QStringLiteral("DBData"), Panel_incluircartao);
    DBC_TIPO = lista(QStringLiteral("DBC_TIPO"), Panel_incluircartao, {QStringLiteral("D"), QStringLiteral("C")});
    Button7 = botao(QStringLiteral("Confirmar"), QStringLiteral("Button7"), Panel_incluircartao);
    Button8 = botao(QStringLiteral("Cancelar"), QStringLiteral("Button8"), Panel_incluircartao);
    gi->addWidget(rotulo(QStringLiteral("Nº DO PEDIDO"), Panel_incluircartao), 0, 0);
    gi->addWidget(rotulo(QStringLiteral("PROPRIETÁRIO DO CARTÃO"), Panel_incluircartao), 0, 1, 1, 2);
    gi->addWidget(rotulo(QStringLiteral("VALOR TOTAL"), Panel_incluircartao), 0, 3);
    gi->addWidget(DB_PEDIDO, 1, 0);
    gi->addWidget(DB_PROPRIETARIO, 1, 1, 1, 2);
    gi->addWidget(DB_VALOR, 1, 3);
    gi->addWidget(rotulo(QStringLiteral("Escolha o Cartão"), Panel_incluircartao), 2, 0);
    gi->addWidget(rotulo(QStringLiteral("Nº PARC."), Panel_incluircartao), 2, 1);
    gi->addWidget(rotulo(QStringLiteral("DATA EMISSÃO"), Panel_incluircartao), 2, 2);
    gi->addWidget(rotulo(QStringLiteral("TIPO"), Panel_incluircartao), 2, 3);
    gi->addWidget(CMB_LISTACARTAO, 3, 0);
    gi->addWidget(DBC_NPARC, 3, 1);
    gi->addWidget(DBData, 3, 2);
    auto *tipo = new QHBoxLayout;
    tipo->addWidget(DBC_TIPO);
    tipo->addWidget(rotulo(QStringLiteral("D-débito / C-crédito"), Panel_incluircartao, false));
    gi->addLayout(tipo, 3, 3);
    auto *bi = new QHBoxLayout;
    bi->addStretch();
    bi->addWidget(Button7);
    bi->addWidget(Button8);
    gi->addLayout(bi, 4, 0, 1, 4);
    DB_PEDIDO->setMaximumWidth(110);
    gi->setColumnStretch(1, 1);
    Panel_incluircartao->hide();
    vv->addWidget(Panel_incluircartao);

    DBGrid3 = grade(QStringLiteral("DBGrid3"), vendas);
    m_mVendas = std::make_unique<qv::db::DatasetTableModel>(&m_vendas);
    m_mVendas->addColumn(QStringLiteral("NOMECAR_CCART"), QStringLiteral("NOME DO CARTÃO"), {}, false);
    m_mVendas->addColumn(QStringLiteral("TIPO_CCART"), QStringLiteral("TIPO"), {}, false);
    m_mVendas->addColumn(QStringLiteral("EMISSAO_CCART"), QStringLiteral("EMITIU EM"), {}, false);
    m_mVendas->addColumn(QStringLiteral("VALOR_CCART"), QStringLiteral("VALOR TOTAL"), QStringLiteral("#,##0.00"), false);
    m_mVendas->addColumn(QStringLiteral("N_PARC_CCART"), QStringLiteral("Nº PARC"), {}, false);
    m_mVendas->addColumn(QStringLiteral("PED_VEND_CCART"), QStringLiteral("PEDIDO"), QStringLiteral("#00000"), false);
    DBGrid3->setModel(m_mVendas.get());
    DBGrid3->setColumnWidth(0, 190);
    vv->addWidget(DBGrid3, 1);
    auto *rv = new QHBoxLayout;
    Button3 = botao(QStringLiteral("Imprimir"), QStringLiteral("Button3"), vendas);
    rv->addWidget(Button3);
    rv->addStretch();
    rv->addWidget(rotulo(QStringLiteral("TOTAL..:"), vendas));
    LBL_TOTALVENDAS = rotulo(QStringLiteral("R$ 0,00"), vendas);
    LBL_TOTALVENDAS->setObjectName(QStringLiteral("LBL_TOTALVENDAS"));
    LBL_TOTALVENDAS->setMinimumWidth(120);
    LBL_TOTALVENDAS->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rv->addWidget(LBL_TOTALVENDAS);
    vv->addLayout(rv);
    v->addWidget(vendas, 1);

    // receivables half
    PanelRecebimentos = new QGroupBox(QStringLiteral("PARCELAMENTOS A RECEBER:"), PANEL_CARTAO);
    auto *vr = new QVBoxLayout(PanelRecebimentos);
    auto *fr = new QHBoxLayout;
    CMB_MESREC = lista(QStringLiteral("CMB_MESREC"), PanelRecebimentos, nomesMeses());
    CMB_MESREC->setCurrentIndex(-1);
    ed_ano2 = campo(QStringLiteral("ed_ano2"), PanelRecebimentos, 4);
    ed_ano2->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), ed_ano2));
    ed_ano2->setMaximumWidth(60);
    UpDown1Acima = seta(QStringLiteral("UpDown1Acima"), Qt::UpArrow, PanelRecebimentos);
    UpDown1Abaixo = seta(QStringLiteral("UpDown1Abaixo"), Qt::DownArrow, PanelRecebimentos);
    CMB_CARTAO2 = lista(QStringLiteral("CMB_CARTAO2"), PanelRecebimentos);
    CMB_CARTAO2->setMinimumWidth(140);
    cmb_tipocartao = lista(QStringLiteral("cmb_tipocartao"), PanelRecebimentos,
                           {QStringLiteral("Crédito"), QStringLiteral("Débito")});
    Btn_PequisaCart = botao(QStringLiteral("Pesquisar"), QStringLiteral("Btn_PequisaCart"), PanelRecebimentos);
    fr->addWidget(CMB_MESREC);
    fr->addWidget(ed_ano2);
    fr->addWidget(setas(UpDown1Acima, UpDown1Abaixo, PanelRecebimentos));
    fr->addWidget(CMB_CARTAO2);
    fr->addWidget(cmb_tipocartao);
    fr->addWidget(Btn_PequisaCart);
    fr->addStretch();
    vr->addLayout(fr);
    DBGrid2 = grade(QStringLiteral("DBGrid2"), PanelRecebimentos);
    m_mRecebimentos = std::make_unique<qv::db::DatasetTableModel>(&m_recebimentos);
    m_mRecebimentos->addColumn(QStringLiteral("NOMECAR_CCART"), QStringLiteral("NOME DO CARTÃO"), {}, false);
    m_mRecebimentos->addColumn(QStringLiteral("Entra_em"), QStringLiteral("RECEBE EM"), {}, false);
    m_mRecebimentos->addColumn(QStringLiteral("PED_VEND_CCART"), QStringLiteral("PEDIDO"), QStringLiteral("#00000"), false);
    m_mRecebimentos->addColumn(QStringLiteral("PARC"), QStringLiteral(" - PARC -"), {}, false);
    m_mRecebimentos->addColumn(QStringLiteral("VLR_PARC_BRUTA"), QStringLiteral("VLR. BRUTO"), QStringLiteral("#,##0.00"), false);
    m_mRecebimentos->addColumn(QStringLiteral("VlrLiquido"), QStringLiteral("VLR. LÍQUIDO"), QStringLiteral("#,##0.00"), false);
    m_mRecebimentos->addColumn(QStringLiteral("EMISSAO_CCART"), QStringLiteral("EMITIU EM"), {}, false);
    DBGrid2->setModel(m_mRecebimentos.get());
    DBGrid2->horizontalHeader()->setDefaultSectionSize(92);
    DBGrid2->setColumnWidth(0, 130);
    vr->addWidget(DBGrid2, 1);
    auto *rr = new QHBoxLayout;
    Button4 = botao(QStringLiteral("Imprimir"), QStringLiteral("Button4"), PanelRecebimentos);
    rr->addWidget(Button4);
    rr->addStretch();
    rr->addWidget(rotulo(QStringLiteral("RECEBER LÍQUIDO NO PERÍODO:"), PanelRecebimentos));
    LBL_TOTALARECEBER = rotulo(QStringLiteral("R$ 0,00"), PanelRecebimentos);
    LBL_TOTALARECEBER->setObjectName(QStringLiteral("LBL_TOTALARECEBER"));
    LBL_TOTALARECEBER->setMinimumWidth(120);
    LBL_TOTALARECEBER->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rr->addWidget(LBL_TOTALARECEBER);
    vr->addLayout(rr);
    v->addWidget(PanelRecebimentos, 1);

    auto *popVendas = new QMenu(this);
    popVendas->addAction(QStringLiteral("Excluir esse registro"), this, [this] { excluirVenda(); });
    popVendas->addAction(QStringLiteral("Excluir todos do mês Pesquisado"), this, [this] { excluirVendasDoMes(); });
    popVendas->addAction(QStringLiteral("Exportar para o Excel"), this, [this] { exportarVendas(); });
    connect(DBGrid3, &QWidget::customContextMenuRequested, this, [this, popVendas](const QPoint &p) {
        const QModelIndex i = DBGrid3->indexAt(p);
        if (i.isValid())
            m_mVendas->setCurrentRow(i.row());
        popVendas->exec(DBGrid3->viewport()->mapToGlobal(p));
    });
    auto *popRec = new QMenu(this);
    popRec->addAction(QStringLiteral("Exportar para o Excel"), this, [this] { exportarRecebimentos(); });
    connect(DBGrid2, &QWidget::customContextMenuRequested, this,
            [this, popRec](const QPoint &p) { popRec->exec(DBGrid2->viewport()->mapToGlobal(p)); });
    connect(DBGrid3, &QTableView::clicked, this, [this](const QModelIndex &i) { m_mVendas->setCurrentRow(i.row()); });
    connect(DBGrid3->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { ordenarVendas(c); });
    connect(DBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { ordenarRecebimentos(c); });
    connect(CMB_MES, &QComboBox::activated, this, [this] { listarVendas(); });
    connect(CMB_CARTAO, &QComboBox::activated, this, [this] { listarVendas(); });
    connect(UpDown3Acima, &QToolButton::clicked, this, [this] { anoVendas(1); });
    connect(UpDown3Abaixo, &QToolButton::clicked, this, [this] { anoVendas(-1); });
    connect(UpDown1Acima, &QToolButton::clicked, this, [this] { anoRecebimentos(1); });
    connect(UpDown1Abaixo, &QToolButton::clicked, this, [this] { anoRecebimentos(-1); });
    connect(BTN_Incluir, &QPushButton::clicked, this, [this] { BTN_IncluirClick(); });
    connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
    connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Btn_PequisaCart, &QPushButton::clicked, this, [this] { Btn_PequisaCartClick(); });
    DBGrid2->installEventFilter(this);
    DBGrid3->installEventFilter(this);
}

// ---- openers ---------------------------------------------------------------------------------

void TForm_ctrl_chqcart::prepararCheques()
{
    setWindowTitle(kTituloCheques);
    mostrarPainel(PANEL_CHEQUE);
    try {
        DBComboBox1->clear();
        DBComboBox1->addItems(nomesBancos(m_con));
        DBComboBox1->setCurrentIndex(-1);
    } catch (const qv::db::DbError &e) {
        falhaBanco(e.message());
    }
    DateEdit1->clear();
    DateEdit2->clear();
    RDB_BOMHOJE->setChecked(true);
    Pesquisa_chq();
    resize(1000, 640);
    E_CODCLI->setFocus();
}

void TForm_ctrl_chqcart::prepararCartoes()
{
    setWindowTitle(kTituloCartoes);
    mostrarPainel(PANEL_CARTAO);
    resize(742, 700);
    if (m_baixa)
        return;
    try {
        const QStringList nomes = nomesCartoes(m_con);
        for (QComboBox *cb : {CMB_CARTAO, CMB_CARTAO2}) {
            cb->clear();
            cb->addItem(kTodos);
            cb->addItems(nomes);
            cb->setCurrentIndex(0);
        }
    } catch (const qv::db::DbError &e) {
        falhaBanco(e.message());
    }
    CMB_MES->setCurrentIndex(hoje().month() - 1);
    Ed_ano->setText(QString::number(hoje().year()));
    listarVendas();
    ed_ano2->setText(QString::number(hoje().year()));
}

void TForm_ctrl_chqcart::prepararBaixa(const LancamentoCartao &inicial)
{
    m_baixa = true;
    prepararCartoes();
    BTN_IncluirClick();
    DB_VALOR->setText(qv::formatNumber(inicial.valor));
    DB_PEDIDO->setText(inicial.pedido);
    DB_PROPRIETARIO->setText(inicial.proprietario);
    DBC_TIPO->setCurrentIndex(DBC_TIPO->findText(inicial.tipo.trimmed()));
    if (inicial.parcelas >= 1)
        DBC_NPARC->setCurrentIndex(inicial.parcelas - 1);
    if (inicial.emissao.isValid())
        DBData->setText(qv::formatDate(inicial.emissao));
    Btn_PequisaCart->setEnabled(false);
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

// ---- card mode: sales ----------------------------------------------------------------------------

int TForm_ctrl_chqcart::anoDe(const QLineEdit *e) const
{
    bool ok = false;
    const int a = e->text().trimmed().toInt(&ok);
    return ok && a >= 1900 && a <= 9999 ? a : hoje().year();
}

void TForm_ctrl_chqcart::listarVendas()
{
    if (m_baixa)
        return;
    try {
        CursorEspera espera;
        const qv::Decimal total = abrirVendasMes(m_vendas, m_con, CMB_MES->currentIndex() + 1, anoDe(Ed_ano),
                                                 CMB_CARTAO->currentText(), m_ordemVendas);
        LBL_TOTALVENDAS->setText(total > qv::Decimal() ? textoTotal(total) : QStringLiteral("R$ 0,00"));
    } catch (const qv::db::DbError &e) {
        falhaBanco(e.message());
    }
}

void TForm_ctrl_chqcart::anoVendas(int passo)
{
    Ed_ano->setText(QString::number(anoDe(Ed_ano) + passo));
    listarVendas();
}

void TForm_ctrl_chqcart::anoRecebimentos(int passo)
{
    ed_ano2->setText(QString::number(anoDe(ed_ano2) + passo));
}

void TForm_ctrl_chqcart::BTN_IncluirClick()
{
    for (QLineEdit *e : {DB_PEDIDO, DB_PROPRIETARIO, DB_VALOR, DBData})
        e->clear();
    DBC_NPARC->setCurrentIndex(-1);
    DBC_TIPO->setCurrentIndex(-1);
    CMB_LISTACARTAO->clear();
    for (const auto &c : m_ctx.cartoes)
        if (!c.codigo.trimmed().isEmpty())
            CMB_LISTACARTAO->addItem(c.nome);
    CMB_LISTACARTAO->setCurrentIndex(-1);
    Panel_incluircartao->show();
    CMB_LISTACARTAO->setFocus();
    BTN_Incluir->setEnabled(false);
}

bool TForm_ctrl_chqcart::Button7Click()
{
    LancamentoCartao l;
    l.pedido = DB_PEDIDO->text().trimmed();
    l.proprietario = DB_PROPRIETARIO->text().trimmed();
    l.valor = lerValor(DB_VALOR);
    l.cartao = CMB_LISTACARTAO->currentText();
    l.parcelas = DBC_NPARC->currentIndex() >= 0 ? DBC_NPARC->currentText().toInt() : 0;
    l.emissao = lerData(DBData);
    l.tipo = DBC_TIPO->currentText();
    if (const auto r = verificarLancamento(l)) {
        if (r->erro)
            Messages::error(r->mensagem, this);
        else
            Messages::plain(r->mensagem, this);
        switch (r->campo) {
        case CampoCartao::Tipo: DBC_TIPO->setFocus(); break;
        case CampoCartao::Parcelas: DBC_NPARC->setFocus(); break;
        case CampoCartao::Cartao: CMB_LISTACARTAO->setFocus(); break;
        case CampoCartao::Valor: DB_VALOR->setFocus(); break;
        }
        return false;
    }
    for (const auto &c : m_ctx.cartoes)
        if (!c.codigo.trimmed().isEmpty() && c.nome == l.cartao) {
            l.codCartao = c.codigo.trimmed();
            break;
        }
    if (m_baixa) {
        // the settlement writes the row in its own transaction
        if (!l.emissao.isValid())
            l.emissao = hoje();
        m_lancamentoBaixa = l;
        accept();
        return true;
    }
    try {
        gravarLancamento(m_con, l, hoje());
    } catch (const qv::db::DbError &e) {
        Messages::error(QStringLiteral("Falha ao gravar a venda a cartão. DETALHE: ") + e.message(), this);
        return false;
    }
    BTN_Incluir->setEnabled(true);
    Panel_incluircartao->hide();
    listarVendas();
    Messages::plain(kMsgCartaoGravado, this);
    return true;
}

void TForm_ctrl_chqcart::Button8Click()
{
    BTN_Incluir->setEnabled(true);
    Panel_incluircartao->hide();
    if (m_baixa) {
        m_lancamentoBaixa.reset();
        reject();
    }
}

void TForm_ctrl_chqcart::excluirVenda()
{
    if (!m_vendas.isOpen() || m_vendas.isEmpty())
        return;
    if (!Messages::ask(kPerguntaExcluirRegistro, this))
        return;
    try {
        cards::excluirVenda(m_con, m_vendas.value(QStringLiteral("AUTCOD_CCART")).toLongLong());
    } catch (const qv::db::DbError &e) {
        falhaBanco(e.message());
        return;
    }
    listarVendas();
    Messages::plain(kMsgRegistroExcluido, this);
}

void TForm_ctrl_chqcart::excluirVendasDoMes()
{
    if (!m_vendas.isOpen() || m_vendas.isEmpty())
        return;
    if (!Messages::ask(kPerguntaExcluirTodos, this))
        return;
    QList<qint64> ids;
    const int f = m_vendas.fieldIndex(QStringLiteral("AUTCOD_CCART"));
    for (int r = 0; r < m_vendas.recordCount(); ++r)
        ids << m_vendas.valueAt(r, f).toLongLong();
    try {
        cards::excluirVendas(m_con, ids);
    } catch (const qv::db::DbError &e) {
        falhaBanco(e.message());
        return;
    }
    listarVendas();
}

void TForm_ctrl_chqcart::exportarVendas()
{
    if (!m_ctx.exportarExcel || !m_vendas.isOpen())
        return;
    m_ctx.exportarExcel(*m_mVendas, QStringLiteral("Cartão ") + CMB_CARTAO->currentText() + QStringLiteral(" Mês: ")
                                        + CMB_MES->currentText() + QStringLiteral(" Ano: ") + Ed_ano->text()
                                        + QStringLiteral(" - Quorvel"));
}

void TForm_ctrl_chqcart::Button3Click()
{
    if (!m_ctx.abrirImpressao)
        return;
    std::unique_ptr<qv::report::Report> r;
    {
        CursorEspera espera;
        r = relatorioVendasCartao(m_vendas, m_ctx.empresa, CMB_MES->currentText() + QLatin1Char('/') + Ed_ano->text(),
                                  m_ctx.razao);
        r->setPrinterName(m_ctx.impressora);
    }
    m_ctx.abrirImpressao(std::move(r), kTituloVendasCartao);
}

void TForm_ctrl_chqcart::ordenarVendas(int coluna)
{
    if (coluna < 0 || coluna >= m_mVendas->columns().size())
        return;
    const QString campo = m_mVendas->columns().at(coluna).field;
    m_ordemVendas = m_ordemVendas == campo ? campo + QStringLiteral(" DESC") : campo;
    listarVendas();
}

// ---- card mode: receivables ----------------------------------------------------------------------

void TForm_ctrl_chqcart::Btn_PequisaCartClick()
{
    const int mes = CMB_MESREC->currentIndex() + 1;
    if (mes < 1) {
        Messages::plain(kMsgInformeMes, this);
        CMB_MESREC->setFocus();
        return;
    }
    m_mesPesquisa = mes;
    m_anoPesquisa = anoDe(ed_ano2);
    m_tipoPesquisa = cmb_tipocartao->currentIndex() == 1 ? TipoRecebimento::Debito : TipoRecebimento::Credito;
    try {
        CursorEspera espera;
        m_rec = recebimentosDoMes(m_con, m_tipoPesquisa, m_mesPesquisa, m_anoPesquisa, CMB_CARTAO2->currentText());
    } catch (const qv::db::DbError &e) {
        falhaBanco(e.message());
        return;
    }
    m_colunaRec = -1;
    mostrarRecebimentos();
}

void TForm_ctrl_chqcart::mostrarRecebimentos()
{
    preencherLista(m_recebimentos, m_rec.linhas);
    LBL_TOTALARECEBER->setText(textoTotal(m_rec.total));
}

void TForm_ctrl_chqcart::ordenarRecebimentos(int coluna)
{
    if (m_rec.linhas.empty() || coluna < 0 || coluna >= m_mRecebimentos->columns().size())
        return;
    const QString campo = m_mRecebimentos->columns().at(coluna).field;
    const bool desc = m_colunaRec == coluna;
    m_colunaRec = desc ? -1 : coluna;
    auto chave = [&campo](const ParcelaCartao &p) -> QVariant {
        if (campo == QLatin1String("NOMECAR_CCART")) return p.cartao;
        if (campo == QLatin1String("Entra_em")) return p.entraEm;
        if (campo == QLatin1String("PED_VEND_CCART")) return p.pedido;
        if (campo == QLatin1String("PARC")) return p.parc;
        if (campo == QLatin1String("VLR_PARC_BRUTA")) return QVariant::fromValue(p.bruto.units());
        if (campo == QLatin1String("VlrLiquido")) return QVariant::fromValue(p.liquido.units());
        return p.emissao;
    };
    std::stable_sort(m_rec.linhas.begin(), m_rec.linhas.end(), [&](const ParcelaCartao &a, const ParcelaCartao &b) {
        const auto c = QVariant::compare(chave(a), chave(b));
        return desc ? c == QPartialOrdering::Greater : c == QPartialOrdering::Less;
    });
    mostrarRecebimentos();
}

void TForm_ctrl_chqcart::Button4Click()
{
    if (!m_ctx.abrirImpressao)
        return;
    std::unique_ptr<qv::report::Report> r;
    {
        CursorEspera espera;
        r = relatorioRecCartao(m_recebimentos, m_ctx.empresa,
                               CMB_MESREC->currentText() + QLatin1Char('/') + ed_ano2->text(),
                               cmb_tipocartao->currentText(), LBL_TOTALARECEBER->text(), m_ctx.razao);
        r->setPrinterName(m_ctx.impressora);
    }
    m_ctx.abrirImpressao(std::move(r), kTituloRecCartao);
}

void TForm_ctrl_chqcart::exportarRecebimentos()
{
    if (!m_ctx.exportarExcel || !m_recebimentos.isOpen())
        return;
    m_ctx.exportarExcel(*m_mRecebimentos, QStringLiteral("Recebimento de Cartão ") + CMB_CARTAO2->currentText()
                                              + QStringLiteral(" Mês: ") + CMB_MESREC->currentText()
                                              + QStringLiteral(" Ano: ") + ed_ano2->text() + QStringLiteral(" - Quorvel"));
}

// ---- keys ----------------------------------------------------------------------------------------

void TForm_ctrl_chqcart::avancarCampo(QWidget *atual)
{
    const QList<QWidget *> ordem{E_CODCLI, DBEdit2, DBEdit3, RxDBCalcEdit1, DBComboBox1,
                                 DBDateEdit1, DBDateEdit2, DBEdit5, ComboBox1};
    const int i = ordem.indexOf(atual);
    if (i < 0)
        return;
    if (atual == E_CODCLI) {
        E_CODCLI->setModified(false);
        E_CODCLIExit();
    }
    if (atual == DBDateEdit2) {
        DBDateEdit2->setModified(false);
        if (!DBDateEdit2Exit())
            return;
    }
    if (i + 1 < ordem.size())
        ordem.at(i + 1)->setFocus();
    else
        BTN_SALVAR->setFocus();
}

bool TForm_ctrl_chqcart::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if ((o == DBGrid1 || o == DBGrid2 || o == DBGrid3) && k->key() == Qt::Key_Delete
            && (k->modifiers() & Qt::ControlModifier))
            return true;   // no deletion from the grid's keyboard
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !modoCartao()) {
            if (auto *w = qobject_cast<QWidget *>(o)) {
                avancarCampo(w);
                return true;
            }
        }
    } else if (e->type() == QEvent::FocusOut) {
        if (o == E_CODCLI && E_CODCLI->isModified()) {
            E_CODCLI->setModified(false);
            E_CODCLIExit();
        } else if (o == DBDateEdit2 && DBDateEdit2->isModified()) {
            DBDateEdit2->setModified(false);
            DBDateEdit2Exit();
        }
    }
    return QDialog::eventFilter(o, e);
}

void TForm_ctrl_chqcart::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();   // Enter walks the fields; it never closes the window
        return;
    }
    QDialog::keyPressEvent(e);
}

std::optional<LancamentoCartao> abrirCartaoNaBaixa(qv::db::Connection &c, ContextoChqCart ctx,
                                                   const LancamentoCartao &inicial, QWidget *parent)
{
    TForm_ctrl_chqcart w(c, std::move(ctx), parent);
    w.prepararBaixa(inicial);
    w.exec();
    return w.lancamentoBaixa();
}

} // namespace qv::finance::cards
