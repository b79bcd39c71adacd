#include "qv/finance/settlement/tform_baixarec.h"

#include "qv/campovalor.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/tablemodel.h"
#include "qv/db/transaction.h"
#include "qv/finance/settlement/tform_controlebaixas.h"
#include "qv/format.h"
#include "qv/maiusculas.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"
#include "qv/receipt/panel_recibo.h"
#include "qv/rotulo.h"
#include "qv/valordigitado.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace qv::finance::settlement {

using qv::Messages;
using qv::ui::rotulo;

ConsultaParcelas &ultimaConsultaParcelas()
{
    static ConsultaParcelas c;
    return c;
}

// The list's model: the instalment in the fields green and bold on yellow, overdue rows
// red, the order number grey, the amounts received blue and bold.
class ModeloParcelas : public qv::db::DatasetTableModel
{
public:
    ModeloParcelas(qv::db::ClientDataset *ds, TForm_baixarec *w) : DatasetTableModel(ds, w), m_w(w) {}

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::ForegroundRole && role != Qt::BackgroundRole && role != Qt::FontRole)
            return DatasetTableModel::data(index, role);
        qv::db::ClientDataset *ds = dataset();
        if (!ds || !ds->isOpen() || index.row() >= ds->recordCount())
            return {};
        const QString campo = columns().value(index.column()).field;
        const QDate venc = ds->valueAt(index.row(), ds->fieldIndex(QStringLiteral("VENC_REC"))).toDate();
        const bool naTela = venc.isValid() && qv::formatDate(venc) == m_w->C_VENC->text();
        const bool recebido = campo == QLatin1String("TOTAL_REC") || campo == QLatin1String("DATAPAG_REC");
        if (role == Qt::BackgroundRole)
            return naTela ? QVariant(QColor(0xFC, 0xE0, 0x81)) : QVariant();
        if (role == Qt::FontRole) {
            if (!naTela && !recebido && campo != QLatin1String("N_PARC"))
                return {};
            QFont f = m_w->DBGrid1->font();
            f.setBold(true);
            return f;
        }
        if (naTela)
            return QColor(0x00, 0x80, 0x00);
        if (recebido)
            return QColor(Qt::blue);
        if (campo == QLatin1String("CODPED_REC"))
            return QColor(Qt::gray);
        return venc.isValid() && venc < (m_w->hoje.isValid() ? m_w->hoje : QDate::currentDate()) ? QColor(Qt::red)
                                                                                                   : QColor(Qt::black);
    }

private:
    TForm_baixarec *m_w;
};

namespace {

QLineEdit *campo(const char *nome, QWidget *pai, int largura)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setFixedWidth(largura);
    return e;
}

QLineEdit *campoDinheiro(const char *nome, QWidget *pai)
{
    QLineEdit *e = campo(nome, pai, 110);
    e->setAlignment(Qt::AlignRight);
    qv::aplicarRegraValor(e, qv::RegraValor{12, 2, false});
    return e;
}

// The columns a click on a title may sort by (names of the statement, never typed text).
const QStringList kColunasOrdenaveis = {
    QStringLiteral("CODPED_REC"), QStringLiteral("N_PARC"),      QStringLiteral("VENC_REC"),
    QStringLiteral("VLR_REC"),    QStringLiteral("DESC_REC"),    QStringLiteral("JUROS_REC"),
    QStringLiteral("TOTAL_REC"),  QStringLiteral("DATAPAG_REC"), QStringLiteral("BOLETO_REC"),
    QStringLiteral("NS_NUM_REC")};

} // namespace

TForm_baixarec::TForm_baixarec(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_estado(estado), m_baixa(dm.CONEX)
{
    setObjectName(QStringLiteral("Form_baixarec"));
    setWindowTitle(QStringLiteral("QUORVEL - CONTROLE BAIXAS"));
    setModal(true);

    auto *v = new QVBoxLayout(this);
    auto *titulo = rotulo(QStringLiteral("BAIXA DUPLICATAS/BOLETOS A RECEBER"), this);
    QFont ft = titulo->font();
    ft.setBold(true);
    ft.setPointSize(ft.pointSize() + 4);
    titulo->setFont(ft);
    v->addWidget(titulo);

    // customer
    auto *linhaCli = new QHBoxLayout;
    linhaCli->addWidget(rotulo(QStringLiteral("CÓD. CLIENTE"), this));
    E_CODCLIENTE = campo("E_CODCLIENTE", this, 90);
    E_CODCLIENTE->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]{0,9}")),
                                                               E_CODCLIENTE));
    linhaCli->addWidget(E_CODCLIENTE);
    Image1 = new QToolButton(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setText(QStringLiteral("..."));
    Image1->setToolTip(QStringLiteral("Pesquisar cliente (F7)"));
    Image1->setFocusPolicy(Qt::NoFocus);
    linhaCli->addWidget(Image1);
    LBL_NOMECLI = rotulo(QString(), this);
    LBL_NOMECLI->setObjectName(QStringLiteral("LBL_NOMECLI"));
    QFont fb = LBL_NOMECLI->font();
    fb.setBold(true);
    LBL_NOMECLI->setFont(fb);
    LBL_NOMECLI->setMinimumWidth(380);
    linhaCli->addWidget(LBL_NOMECLI, 1);
    v->addLayout(linhaCli);

    // search fields and amounts
    auto *meio = new QHBoxLayout;
    auto *pesquisa = new QGroupBox(QStringLiteral("INFORME PARA A PESQUISA "), this);
    auto *gp = new QGridLayout(pesquisa);
    Edit3 = campo("Edit3", pesquisa, 60);
    Edit3->setMaxLength(3);
    qv::ui::tornarMaiusculas(Edit3);
    Edit2 = campo("Edit2", pesquisa, 90);
    Edit2->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), Edit2));
    gp->addWidget(rotulo(QStringLiteral("Nº DA PARC..:"), pesquisa), 0, 0);
    gp->addWidget(Edit3, 0, 1);
    gp->addWidget(rotulo(QStringLiteral("Nº DO PEDIDO"), pesquisa), 1, 0);
    gp->addWidget(Edit2, 1, 1);
    auto *dica = rotulo(QStringLiteral("[ Esse campo não é obrigatório informar na pesquisa ]"), pesquisa);
    QFont fd = dica->font();
    fd.setPointSize(fd.pointSize() - 1);
    dica->setFont(fd);
    gp->addWidget(dica, 2, 0, 1, 2);
    meio->addWidget(pesquisa);

    auto *valores = new QGridLayout;
    C_Valor = campoDinheiro("C_Valor", this);
    C_Valor->setReadOnly(true);
    C_Valor->setFocusPolicy(Qt::NoFocus);
    C_VENC = campo("C_VENC", this, 110);
    C_VENC->setReadOnly(true);
    C_VENC->setFocusPolicy(Qt::NoFocus);
    c_desc = campoDinheiro("c_desc", this);
    C_JUROS = campoDinheiro("C_JUROS", this);
    C_VLRTOTAL = campoDinheiro("C_VLRTOTAL", this);
    DateEdit1 = campo("DateEdit1", this, 110);
    DateEdit1->setInputMask(QStringLiteral("99/99/9999;_"));
    DateEdit1->setToolTip(QStringLiteral("F7 calcula o total com juros até essa data"));
    CMB_ESPECIE = new QComboBox(this);
    CMB_ESPECIE->setObjectName(QStringLiteral("CMB_ESPECIE"));
    CMB_ESPECIE->addItems(nomesEspecies());
    valores->addWidget(rotulo(QStringLiteral("VALOR"), this), 0, 0);
    valores->addWidget(C_Valor, 1, 0);
    valores->addWidget(rotulo(QStringLiteral("VENCIMENTO"), this), 0, 1);
    valores->addWidget(C_VENC, 1, 1);
    valores->addWidget(rotulo(QStringLiteral("DESCONTO"), this), 0, 2);
    valores->addWidget(c_desc, 1, 2);
    valores->addWidget(rotulo(QStringLiteral("JUROS/MULTA"), this), 0, 3);
    valores->addWidget(C_JUROS, 1, 3);
    valores->addWidget(rotulo(QStringLiteral("TOTAL PAGO"), this), 0, 4);
    valores->addWidget(C_VLRTOTAL, 1, 4);
    valores->addWidget(rotulo(QStringLiteral("F9-Calcular c/ Juros"), this), 2, 4);
    valores->addWidget(rotulo(QStringLiteral("PAGOU EM..:"), this), 0, 5);
    // the calendar beside the payment date, proposing today
    auto *dataPagto = new QHBoxLayout;
    dataPagto->setSpacing(0);
    dataPagto->addWidget(DateEdit1);
    auto *calendario = new QToolButton(this);
    calendario->setObjectName(QStringLiteral("BTN_CALENDARIO"));
    calendario->setText(QStringLiteral("▾"));
    calendario->setFocusPolicy(Qt::NoFocus);
    calendario->setPopupMode(QToolButton::InstantPopup);
    auto *menuCalendario = new QMenu(calendario);
    auto *acaoCalendario = new QWidgetAction(menuCalendario);
    auto *cal = new QCalendarWidget(menuCalendario);
    acaoCalendario->setDefaultWidget(cal);
    menuCalendario->addAction(acaoCalendario);
    calendario->setMenu(menuCalendario);
    connect(menuCalendario, &QMenu::aboutToShow, this, [this, cal] {
        const QDate d = dataPagamento();
        cal->setSelectedDate(d.isValid() ? d : dataHoje());
    });
    connect(cal, &QCalendarWidget::clicked, this, [this, menuCalendario](const QDate &d) {
        DateEdit1->setText(qv::formatDate(d));
        menuCalendario->close();
        DateEdit1->setFocus();
    });
    dataPagto->addWidget(calendario);
    valores->addLayout(dataPagto, 1, 5);
    valores->addWidget(rotulo(QStringLiteral("ESPÉCIE"), this), 0, 6);
    valores->addWidget(CMB_ESPECIE, 1, 6);
    Button1 = new QPushButton(QStringLiteral("CONFIRMAR"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    Button1->setFont(fb);
    valores->addWidget(Button1, 1, 7);
    meio->addLayout(valores, 1);
    v->addLayout(meio);

    auto *linhaDescr = new QHBoxLayout;
    linhaDescr->addWidget(rotulo(QStringLiteral("DESCRIÇÃO:"), this));
    LBL_DESCRICAO = rotulo(QString(), this);
    LBL_DESCRICAO->setObjectName(QStringLiteral("LBL_DESCRICAO"));
    linhaDescr->addWidget(LBL_DESCRICAO, 1);
    v->addLayout(linhaDescr);

    // the list
    auto *tituloLista = new QHBoxLayout;
    tituloLista->addWidget(rotulo(QStringLiteral("Parcelas"), this));
    tituloLista->addStretch();
    tituloLista->addWidget(rotulo(QStringLiteral("Duplo click nas Parcelas também chama para dar Baixa"), this));
    v->addLayout(tituloLista);
    CDS_BAIXAREC.setObjectName(QStringLiteral("CDS_BAIXAREC"));
    CDS_BAIXAREC.setPacketRecords(1000);
    m_modelo = new ModeloParcelas(&CDS_BAIXAREC, this);
    m_modelo->addColumn(QStringLiteral("CODPED_REC"), QStringLiteral("N.PED"), QStringLiteral("#00000"), false);
    m_modelo->addColumn(QStringLiteral("N_PARC"), QStringLiteral("PARC"), QString(), false);
    m_modelo->addColumn(QStringLiteral("VENC_REC"), QStringLiteral("VENC."), QString(), false);
    m_modelo->addColumn(QStringLiteral("VLR_REC"), QStringLiteral("VALOR"), QStringLiteral("#,##0.00"), false);
    m_modelo->addColumn(QStringLiteral("DESC_REC"), QStringLiteral("Desconto"), QStringLiteral("#,##0.00"), false);
    m_modelo->addColumn(QStringLiteral("JUROS_REC"), QStringLiteral("Juros/Multa"), QStringLiteral("#,##0.00"), false);
    m_modelo->addColumn(QStringLiteral("TOTAL_REC"), QStringLiteral("VLR. RECEBIDO"), QStringLiteral("#,##0.00"), false);
    m_modelo->addColumn(QStringLiteral("DATAPAG_REC"), QStringLiteral("DATA PAGTO"), QString(), false);
    m_modelo->addColumn(QStringLiteral("BOLETO_REC"), QStringLiteral("BLT"), QString(), false);
    m_modelo->addColumn(QStringLiteral("NS_NUM_REC"), QStringLiteral("NOSSO NÚMERO"), QString(), false);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_modelo);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setFocusPolicy(Qt::ClickFocus);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    DBGrid1->setMinimumHeight(300);
    v->addWidget(DBGrid1, 1);
    v->addWidget(rotulo(QStringLiteral("F9-Visualiza Juros da Parcela selecionada"), this));

    PopupMenu1 = new QMenu(this);
    RetirarBaixa1 = PopupMenu1->addAction(QStringLiteral("Retirar a Baixa dessa parcela"));
    EmitirRecibo1 = PopupMenu1->addAction(QStringLiteral("Emitir Recibo desta parcela"));
    ProdutosComprado1 = PopupMenu1->addAction(QStringLiteral("Produtos Comprado dessa parcela"));
    ObterInformacoes1 = PopupMenu1->addAction(QStringLiteral("Obter informações do Cadastro do Cliente"));
    connect(RetirarBaixa1, &QAction::triggered, this, &TForm_baixarec::RetirarBaixadessaparcela1Click);
    connect(EmitirRecibo1, &QAction::triggered, this, &TForm_baixarec::EmitirRecibodestaparcela1Click);
    connect(ProdutosComprado1, &QAction::triggered, this, &TForm_baixarec::ProdutosCompradodessaparcela1Click);
    connect(ObterInformacoes1, &QAction::triggered, this, &TForm_baixarec::ObterinformacoesdoCadastrodoCliente1Click);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        const QModelIndex i = DBGrid1->indexAt(p);
        if (i.isValid())
            m_modelo->setCurrentRow(i.row());
        if (CDS_BAIXAREC.isOpen() && !CDS_BAIXAREC.isEmpty())
            PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p));
    });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        m_modelo->setCurrentRow(i.row());
        DBGrid1DblClick();
    });
    connect(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex &i) { m_modelo->setCurrentRow(i.row()); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TForm_baixarec::ordenarPor);
    connect(Image1, &QToolButton::clicked, this, &TForm_baixarec::Image1Click);
    connect(Button1, &QPushButton::clicked, this, &TForm_baixarec::Button1Click);
    // a typed customer code starts a new search
    connect(E_CODCLIENTE, &QLineEdit::textEdited, this, [this] {
        LancSelecionado = 0;   // the instalment taken was the other customer's
        if (!Edit3->text().isEmpty() || !Edit2->text().isEmpty()) {
            Edit3->clear();
            Edit2->clear();
        }
    });
    for (QLineEdit *e : {c_desc, C_JUROS})
        connect(e, &QLineEdit::textEdited, this, [this] { recalcularTotal(); });
    connect(C_VENC, &QLineEdit::textChanged, this, [this] { atualizarCores(); });

    setTabOrder(E_CODCLIENTE, Edit3);
    setTabOrder(Edit3, Edit2);
    setTabOrder(Edit2, c_desc);
    setTabOrder(c_desc, C_JUROS);
    setTabOrder(C_JUROS, C_VLRTOTAL);
    setTabOrder(C_VLRTOTAL, DateEdit1);
    setTabOrder(DateEdit1, Button1);
    setTabOrder(Button1, CMB_ESPECIE);
    for (QWidget *w : std::initializer_list<QWidget *>{E_CODCLIENTE, Edit3, Edit2, c_desc, C_JUROS, C_VLRTOTAL,
                                                        DateEdit1, Button1, CMB_ESPECIE, DBGrid1})
        w->installEventFilter(this);

    abrirRestante = [this](const PropostaRestante &p) {
        Tform_controlebaixas d(this);
        d.abrirAjuda = abrirAjuda;
        d.preencher(p);
        return d.executar();
    };
    mostrarRecibo = [](qv::receipt::TForm_recibo &w) { w.exec(); };
    resize(1180, 640);
}

TForm_baixarec::~TForm_baixarec() = default;

QDate TForm_baixarec::dataHoje() const { return hoje.isValid() ? hoje : QDate::currentDate(); }

qv::Money TForm_baixarec::valorDe(const QLineEdit *e) const
{
    const qv::LeituraValor l = qv::lerValorDigitado(e->text(), qv::RegraValor::dinheiro());
    return l.valido() ? l.valor : qv::Money();
}

void TForm_baixarec::mostrarValor(QLineEdit *e, qv::Money v) { e->setText(qv::formatNumber(v)); }

QDate TForm_baixarec::dataPagamento() const { return qv::parseDate(DateEdit1->text()).value_or(QDate()); }

void TForm_baixarec::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_estado.operador.NivelOperador == 4) {
        Messages::warning(kMsgNivelRecusado, this);
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    E_CODCLIENTE->setFocus();
}

bool TForm_baixarec::falhaBanco(const std::exception &e)
{
    const auto *db = dynamic_cast<const qv::db::DbError *>(&e);
    Messages::errorWithDetails(kMsgFalhaBaixa + QLatin1Char(' ') + (db ? db->message() : QString::fromUtf8(e.what())),
                               db ? db->message() : QString(), this);
    return false;
}

bool TForm_baixarec::abrirLista(const ConsultaParcelas &c)
{
    m_listado.clear();
    try {
        CDS_BAIXAREC.close();
        CDS_BAIXAREC.open(m_dm.CONEX, c.sql, c.parametros);
        ultimaConsultaParcelas() = c;
    } catch (const std::exception &e) {
        return falhaBanco(e);
    }
    m_modelo->setColumns(m_modelo->columns());   // the rows of the new result
    return true;
}

void TForm_baixarec::E_CODCLIENTEExit()
{
    const QString codigo = E_CODCLIENTE->text().trimmed();
    if (codigo.isEmpty())
        return;
    const int pedido = Edit2->text().trimmed().toInt();
    // leaving the field again without a change keeps the list and its current row
    const QString chave = codigo + QLatin1Char('/') + QString::number(pedido);
    if (CDS_BAIXAREC.isOpen() && chave == m_listado && !CDS_BAIXAREC.isEmpty())
        return;
    if (!abrirLista(consultaParcelas(QString(codigo).remove(QLatin1Char(',')).toInt(), pedido, dataHoje())))
        return;
    if (!Edit2->text().trimmed().isEmpty() && !Edit3->text().trimmed().isEmpty())
        localizar(Edit3->text().trimmed(), Edit2->text().trimmed());
    m_listado = chave;
    if (CDS_BAIXAREC.isEmpty()) {
        LBL_NOMECLI->clear();
        Messages::info(kMsgSemParcelas, this);
        E_CODCLIENTE->setFocus();
        return;
    }
    LBL_NOMECLI->setText(CDS_BAIXAREC.value(QStringLiteral("NOME_CLI")).toString());
    if (LancSelecionado > 0 && CDS_BAIXAREC.value(QStringLiteral("LANC_REC")).toInt() != LancSelecionado)
        CDS_BAIXAREC.locate(QStringLiteral("LANC_REC"), LancSelecionado);
    m_modelo->setCurrentRow(CDS_BAIXAREC.recNo() - 1);
}

bool TForm_baixarec::localizar(const QString &nParc, const QString &pedido)
{
    if (!CDS_BAIXAREC.isOpen())
        return false;
    QVariantMap chave{{QStringLiteral("N_PARC"), nParc}};
    if (!pedido.isEmpty())
        chave.insert(QStringLiteral("CODPED_REC"), pedido.toInt());
    const bool achou = CDS_BAIXAREC.locate(chave);
    if (achou)
        m_modelo->setCurrentRow(CDS_BAIXAREC.recNo() - 1);
    return achou;
}

void TForm_baixarec::Edit2Exit()
{
    if (Edit2->text().trimmed().isEmpty())
        return;
    if (E_CODCLIENTE->text().trimmed().isEmpty()) {
        Messages::info(kMsgInformeCliente, this);
        E_CODCLIENTE->setFocus();
        return;
    }
    if (!abrirLista(consultaParcelas(E_CODCLIENTE->text().trimmed().toInt(), Edit2->text().trimmed().toInt(),
                                     dataHoje(), true)))
        return;
    if (CDS_BAIXAREC.isEmpty()) {
        Messages::info(kMsgSemParcelas, this);
        E_CODCLIENTE->setFocus();
        return;
    }
    LBL_NOMECLI->setText(CDS_BAIXAREC.value(QStringLiteral("NOME_CLI")).toString());
    if (!Edit3->text().trimmed().isEmpty() && localizar(Edit3->text().trimmed(), Edit2->text().trimmed()))
        pegarLinha();
}

void TForm_baixarec::Edit3Exit()
{
    if (Edit3->text().trimmed().isEmpty() || E_CODCLIENTE->text().trimmed().isEmpty())
        return;
    const QString pedido = Edit2->text().trimmed();
    if (!localizar(Edit3->text().trimmed(), pedido)) {
        LancSelecionado = 0;
        Messages::info(kMsgParcelaNaoExiste, this);
        Edit3->setFocus();
        return;
    }
    const QString total = C_VLRTOTAL->text();
    pegarLinha();
    // with an order number the total is set only for a row without an amount received
    if (!pedido.isEmpty() && dinheiroDaLinha(QStringLiteral("TOTAL_REC")).sign() != 0)
        C_VLRTOTAL->setText(total);
}

qv::Money TForm_baixarec::dinheiroDaLinha(const QString &campo) const
{
    const QVariant v = CDS_BAIXAREC.value(campo);
    return v.isNull() ? qv::Money() : qv::Money::fromDouble(v.toDouble(), 2);
}

void TForm_baixarec::pegarLinha()
{
    if (!CDS_BAIXAREC.isOpen() || CDS_BAIXAREC.isEmpty())
        return;
    LBL_NOMECLI->setText(CDS_BAIXAREC.value(QStringLiteral("NOME_CLI")).toString());
    mostrarValor(C_Valor, dinheiroDaLinha(QStringLiteral("VLR_REC")));
    C_VENC->setText(qv::formatDate(CDS_BAIXAREC.value(QStringLiteral("VENC_REC")).toDate()));
    LBL_DESCRICAO->setText(CDS_BAIXAREC.value(QStringLiteral("DESCR_REC")).toString());
    DateEdit1->setText(qv::formatDate(CDS_BAIXAREC.value(QStringLiteral("DATAPAG_REC")).toDate()));
    const qv::Money total = dinheiroDaLinha(QStringLiteral("TOTAL_REC"));
    mostrarValor(C_VLRTOTAL, total.isZero() ? dinheiroDaLinha(QStringLiteral("VLR_REC")) : total);
    LancSelecionado = CDS_BAIXAREC.value(QStringLiteral("LANC_REC")).toInt();
}

void TForm_baixarec::DBGrid1DblClick()
{
    if (!CDS_BAIXAREC.isOpen() || CDS_BAIXAREC.isEmpty())
        return;
    mostrarValor(C_Valor, dinheiroDaLinha(QStringLiteral("VLR_REC")));
    C_VENC->setText(qv::formatDate(CDS_BAIXAREC.value(QStringLiteral("VENC_REC")).toDate()));
    mostrarValor(c_desc, dinheiroDaLinha(QStringLiteral("DESC_REC")));
    mostrarValor(C_JUROS, dinheiroDaLinha(QStringLiteral("JUROS_REC")));
    if (dinheiroDaLinha(QStringLiteral("TOTAL_REC")).isZero())
        C_VLRTOTAL->setText(C_Valor->text());
    else
        mostrarValor(C_VLRTOTAL, dinheiroDaLinha(QStringLiteral("TOTAL_REC")));
    DateEdit1->setText(qv::formatDate(CDS_BAIXAREC.value(QStringLiteral("DATAPAG_REC")).toDate()));
    LancSelecionado = CDS_BAIXAREC.value(QStringLiteral("LANC_REC")).toInt();
    Edit3->setText(CDS_BAIXAREC.value(QStringLiteral("N_PARC")).toString().trimmed());
    const int pedido = CDS_BAIXAREC.value(QStringLiteral("CODPED_REC")).toInt();
    Edit2->setText(pedido != 0 ? QString::number(pedido) : QString());
    LBL_DESCRICAO->setText(CDS_BAIXAREC.value(QStringLiteral("DESCR_REC")).toString());
    LBL_NOMECLI->setText(CDS_BAIXAREC.value(QStringLiteral("NOME_CLI")).toString());
    C_VLRTOTAL->setFocus();
    C_VLRTOTAL->selectAll();
}

void TForm_baixarec::recalcularTotal()
{
    for (QLineEdit *e : {c_desc, C_JUROS})
        if (e->text().trimmed().isEmpty())
            e->setText(QStringLiteral("0"));
    mostrarValor(C_VLRTOTAL, valorDevido(valorDe(C_Valor), valorDe(c_desc), valorDe(C_JUROS)));
}

void TForm_baixarec::calcularJuros(QWidget *origem)
{
    const QDate pagamento = dataPagamento().isValid() ? dataPagamento() : dataHoje();
    const qv::Money valor = valorDe(C_Valor);
    if (origem == C_VLRTOTAL && valor.isZero()) {
        Messages::info(kMsgNenhumaParcela, this);
        return;
    }
    const QDate venc = qv::parseDate(C_VENC->text()).value_or(QDate());
    const qv::Money juros = jurosDaParcela(venc, pagamento, m_estado.EmpTaxaJuros, m_estado.EmpTipoJuros, valor);
    mostrarValor(C_JUROS, juros);
    if (origem == DateEdit1)
        mostrarValor(C_VLRTOTAL, juros + valor);
    else
        mostrarValor(C_VLRTOTAL, valorDevido(valor, valorDe(c_desc), juros));
}

void TForm_baixarec::jurosDaLista()
{
    if (!CDS_BAIXAREC.isOpen() || CDS_BAIXAREC.isEmpty())
        return;
    const QDate venc = CDS_BAIXAREC.value(QStringLiteral("VENC_REC")).toDate();
    const qv::Money valor = dinheiroDaLinha(QStringLiteral("VLR_REC"));
    const qv::Money juros = jurosDaParcela(venc, dataHoje(), m_estado.EmpTaxaJuros, m_estado.EmpTipoJuros, valor);
    if (juros.isZero())
        Messages::info(kMsgSemJuros, this);
    else
        Messages::info(mensagemJurosDaLista(CDS_BAIXAREC.value(QStringLiteral("N_PARC")).toString().trimmed(), venc,
                                            juros, valor),
                       this);
}

void TForm_baixarec::C_VLRTOTALExit()
{
    const qv::Money valor = valorDe(C_Valor), desconto = valorDe(c_desc), total = valorDe(C_VLRTOTAL);
    C_DIF_PAGO_AMAIS = total - valorDevido(valor, desconto, valorDe(C_JUROS));
    if (C_DIF_PAGO_AMAIS.sign() <= 0)
        return;
    if (Messages::ask(kPerguntaJurosAMais, this, true, Messages::kTitle, qv::MsgIcon::Warning))
        mostrarValor(C_JUROS, total - valor + desconto);
    DateEdit1->setFocus();
}

bool TForm_baixarec::DateEdit1Exit()
{
    const QString digitos = QString(DateEdit1->text()).remove(QLatin1Char('/')).trimmed();
    if (digitos.isEmpty() || dataPagamento().isValid())
        return true;
    Messages::warning(kMsgDataInvalida, this);
    DateEdit1->setFocus();
    return false;
}

void TForm_baixarec::Image1Click()
{
    if (!pesquisarCliente)
        return;
    pesquisarCliente([this](const QString &codigo) {
        if (!Edit3->text().isEmpty() || !Edit2->text().isEmpty()) {
            Edit3->clear();
            Edit2->clear();
        }
        E_CODCLIENTE->setText(codigo);
        E_CODCLIENTEExit();
    });
}

void TForm_baixarec::focar(Foco f)
{
    switch (f) {
    case Foco::Parcela: Edit3->setFocus(); break;
    case Foco::Data: DateEdit1->setFocus(); break;
    case Foco::Cliente: E_CODCLIENTE->setFocus(); break;
    case Foco::Total: C_VLRTOTAL->setFocus(); break;
    case Foco::Nenhum: break;
    }
}

void TForm_baixarec::Button1Click()
{
    Confirmacao c;
    c.parcela = Edit3->text();
    c.dataPagamento = dataPagamento();
    c.codCliente = E_CODCLIENTE->text();
    c.lanc = LancSelecionado;
    c.total = valorDe(C_VLRTOTAL);
    c.hoje = dataHoje();
    std::optional<Recusa> recusa;
    try {
        recusa = m_baixa.verificar(c);
    } catch (const std::exception &e) {
        falhaBanco(e);
        return;
    }
    if (recusa) {
        if (recusa->jaBaixada) {
            Messages::error(recusa->mensagem, this);
            Messages::info(kMsgBaixaCancelada, this);
        } else {
            Messages::warning(recusa->mensagem, this);
            focar(recusa->foco);
        }
        return;
    }
    if (precisaConfirmarAno(c.dataPagamento, c.hoje)
        && !Messages::ask(kPerguntaAnoAntigo, this, true, Messages::kTitle, qv::MsgIcon::Information))
        return;

    Baixa b;
    b.lanc = LancSelecionado;
    b.desconto = valorDe(c_desc);
    b.juros = valorDe(C_JUROS);
    b.total = c.total;
    b.dataPagamento = c.dataPagamento;
    b.especie = especieDoIndice(CMB_ESPECIE->currentIndex());
    b.codOperador = m_estado.operador.CodOperador;
    b.cartaoNoCaixa = m_estado.cfg.CfgCartaoEmCx == 1;
    b.hoje = c.hoje;

    if (ehCartao(b.especie)) {
        BaixaEmCartao = 1;
        C_ValorPagoRealEmCartao = {};
        qv::finance::cards::LancamentoCartao inicial;
        inicial.valor = b.total;
        inicial.pedido = Edit2->text().trimmed();
        inicial.proprietario = LBL_NOMECLI->text();
        inicial.tipo = b.especie == Especie::CartaoDebito ? QStringLiteral("D") : QStringLiteral("C");
        std::optional<qv::finance::cards::LancamentoCartao> cartao;
        if (abrirCartao)
            cartao = abrirCartao(inicial);
        if (cartao)
            C_ValorPagoRealEmCartao = cartao->valor;
        if (!cartao || C_ValorPagoRealEmCartao.sign() <= 0) {
            BaixaEmCartao = 0;
            Messages::error(kMsgCartaoCancelado, this);
            return;
        }
        b.cartao = cartao;
        b.total = C_ValorPagoRealEmCartao;
        mostrarValor(C_VLRTOTAL, b.total);
    }

    std::optional<Parcela> parcela;
    try {
        parcela = m_baixa.lerParcela(b.lanc);
    } catch (const std::exception &e) {
        BaixaEmCartao = 0;
        falhaBanco(e);
        return;
    }
    if (!parcela) {
        BaixaEmCartao = 0;
        Messages::warning(kMsgParcelaSumiu, this);
        return;
    }
    C_DIF_PAGO = b.total - valorDevido(parcela->valor, b.desconto, b.juros.roundedHalfEven(2));
    if (const auto proposta = propostaRestante(*parcela, b.desconto, b.juros, b.total)) {
        m_estado.OrigemBaixa = QStringLiteral("REC");
        b.restante = abrirRestante ? abrirRestante(*proposta) : std::nullopt;
        BaixaCancelada = b.restante ? 0 : 1;
        if (BaixaCancelada == 1) {
            BaixaCancelada = 0;
            BaixaEmCartao = 0;
            return;   // the fields keep what was typed
        }
    }

    const ResultadoBaixa r = m_baixa.gravar(b);
    BaixaEmCartao = 0;
    switch (r.estado) {
    case ResultadoBaixa::Estado::Gravada:
        break;
    case ResultadoBaixa::Estado::JaBaixada:
        Messages::error(kMsgJaBaixada, this);
        Messages::info(kMsgBaixaCancelada, this);
        break;
    case ResultadoBaixa::Estado::NaoExiste:
    case ResultadoBaixa::Estado::Recusada:
        Messages::warning(r.mensagem, this);
        return;
    case ResultadoBaixa::Estado::Falhou:
        Messages::errorWithDetails(r.mensagem + QLatin1Char(' ') + r.detalhe, r.detalhe, this);
        Messages::error(kMsgProcessoCancelado, this);
        recarregarLista();   // what was typed stays for another try
        return;
    }
    const int lanc = LancSelecionado;
    recarregarLista();
    if (CDS_BAIXAREC.isOpen() && CDS_BAIXAREC.locate(QStringLiteral("LANC_REC"), lanc))
        m_modelo->setCurrentRow(CDS_BAIXAREC.recNo() - 1);
    limparCampos();
    E_CODCLIENTE->setFocus();
}

void TForm_baixarec::recarregarLista()
{
    const ConsultaParcelas c = ultimaConsultaParcelas();
    if (!c.valida())
        return;
    abrirLista(c);
    atualizarCores();
}

void TForm_baixarec::limparCampos()
{
    for (QLineEdit *e : {C_VENC, C_Valor, c_desc, C_JUROS, DateEdit1, C_VLRTOTAL, Edit3, Edit2})
        e->clear();
    LBL_DESCRICAO->clear();
    CMB_ESPECIE->setCurrentIndex(0);
}

void TForm_baixarec::atualizarCores()
{
    if (m_modelo->rowCount() > 0)
        emit m_modelo->dataChanged(m_modelo->index(0, 0),
                                   m_modelo->index(m_modelo->rowCount() - 1, m_modelo->columnCount() - 1));
}

void TForm_baixarec::ordenarPor(int coluna)
{
    const QString campo = m_modelo->columns().value(coluna).field;
    ConsultaParcelas c = ultimaConsultaParcelas();
    if (!c.valida() || !kColunasOrdenaveis.contains(campo))
        return;
    const int ordem = c.sql.lastIndexOf(QStringLiteral(" ORDER BY "));
    if (ordem >= 0)
        c.sql.truncate(ordem);
    c.sql += QStringLiteral(" ORDER BY R.") + campo;
    abrirLista(c);
}

void TForm_baixarec::preencher(const SettlementPrefill &p)
{
    E_CODCLIENTE->setText(p.codCli > 0 ? QString::number(p.codCli) : QString());
    mostrarValor(C_Valor, p.valor);
    mostrarValor(c_desc, p.desconto);
    DateEdit1->setText(qv::formatDate(p.dataPagamento));
    mostrarValor(C_VLRTOTAL, p.total);
    C_VENC->setText(p.vencimento);
    LBL_NOMECLI->setText(p.nomeCli);
    Edit2->setText(p.pedido);
    LBL_DESCRICAO->setText(p.descricao);
    Edit3->setText(p.parcela);
    LancSelecionado = p.lanc;
    if (p.codCli > 0) {
        const QString nome = p.nomeCli;
        E_CODCLIENTEExit();
        if (LBL_NOMECLI->text().isEmpty())
            LBL_NOMECLI->setText(nome);
    }
}

void TForm_baixarec::EmitirRecibodestaparcela1Click()
{
    if (!CDS_BAIXAREC.isOpen() || CDS_BAIXAREC.isEmpty())
        return;
    qv::receipt::TForm_recibo w(this);
    if (prepararRecibo)
        prepararRecibo(w);
    qv::receipt::Panel_recibo *p = w.panel();
    p->setValor(dinheiroDaLinha(QStringLiteral("TOTAL_REC")));
    p->CAMPO2->setText(LBL_NOMECLI->text());
    const QDate pago = CDS_BAIXAREC.value(QStringLiteral("DATAPAG_REC")).toDate();
    if (pago.isValid())
        p->DateEdit1->setDate(pago);
    if (p->ComboBox1->isEditable())
        p->ComboBox1->setEditText(kCorrespondenteRecibo);
    else {
        if (p->ComboBox1->findText(kCorrespondenteRecibo) < 0)
            p->ComboBox1->addItem(kCorrespondenteRecibo);
        p->ComboBox1->setCurrentText(kCorrespondenteRecibo);
    }
    p->CAMPO3->setText(CDS_BAIXAREC.value(QStringLiteral("N_PARC")).toString().trimmed());
    if (mostrarRecibo)
        mostrarRecibo(w);
}

void TForm_baixarec::ProdutosCompradodessaparcela1Click()
{
    if (!CDS_BAIXAREC.isOpen() || CDS_BAIXAREC.isEmpty() || !abrirJanela)
        return;
    abrirJanela(QStringLiteral("TForm_Extra_infor"), QStringLiteral("Mostrar_compra"),
                {{QStringLiteral("origem"), QStringLiteral("Baixa_rec")},
                 {QStringLiteral("CODVENDA_REC"), CDS_BAIXAREC.value(QStringLiteral("CODVENDA_REC"))},
                 {QStringLiteral("STATUS_ROT"), CDS_BAIXAREC.value(QStringLiteral("STATUS_ROT"))},
                 {QStringLiteral("LANC_REC"), CDS_BAIXAREC.value(QStringLiteral("LANC_REC"))},
                 {QStringLiteral("E_CODCLIENTE"), E_CODCLIENTE->text().trimmed()}});
}

void TForm_baixarec::ObterinformacoesdoCadastrodoCliente1Click()
{
    std::optional<QVariantMap> cli;
    try {
        qv::db::Transaction tr(m_dm.CONEX, qv::db::TransactionMode::ReadOnly);
        cli = qv::db::selectRow(tr, QStringLiteral(
            "SELECT NOME_CLI, END_CLI, BAIRRO_CLI, CIDADE_CLI, ESTADO_CLI, FONE1_CLI, FONE2_CLI, FONE3_CLI, "
            "CPFCNPJ_CLI, RG_INSC_CLI, DATANASC_CLI FROM CLIENTES WHERE COD_CLI = :C"),
                                {{QStringLiteral("C"), E_CODCLIENTE->text().trimmed().toInt()}});
    } catch (const std::exception &e) {
        falhaBanco(e);
        return;
    }
    if (!cli) {
        Messages::info(kMsgSemCadastroCliente, this);
        return;
    }
    const auto t = [&](const char *c) { return cli->value(QString::fromLatin1(c)).toString().trimmed(); };
    const QStringList linhas = {
        QStringLiteral("NOME: ") + t("NOME_CLI"),
        QStringLiteral("ENDEREÇO: ") + t("END_CLI"),
        QStringLiteral("BAIRRO: ") + t("BAIRRO_CLI"),
        QStringLiteral("CIDADE: ") + t("CIDADE_CLI"),
        QStringLiteral("ESTADO: ") + t("ESTADO_CLI"),
        QStringLiteral("FONE 1: ") + t("FONE1_CLI") + QStringLiteral("   FONE 2: ") + t("FONE2_CLI")
            + QStringLiteral("   FONE 3: ") + t("FONE3_CLI"),
        QStringLiteral("CPF/CNPJ: ") + t("CPFCNPJ_CLI") + QStringLiteral("   RG/IE: ") + t("RG_INSC_CLI")
            + QStringLiteral("   DATA NASC: ") + qv::formatDate(cli->value(QStringLiteral("DATANASC_CLI")).toDate())};
    if (abrirJanela)
        abrirJanela(QStringLiteral("TForm_Extra_infor"), QStringLiteral("PANEL_INFCLIENTE"),
                    {{QStringLiteral("linhas"), linhas}});
}

void TForm_baixarec::RetirarBaixadessaparcela1Click()
{
    if (!CDS_BAIXAREC.isOpen() || CDS_BAIXAREC.isEmpty() || !abrirJanela)
        return;
    const int lanc = CDS_BAIXAREC.value(QStringLiteral("LANC_REC")).toInt();
    abrirJanela(QStringLiteral("TForm_baixarec.RetirarBaixa"), QStringLiteral("RetirarBaixadessaparcela1Click"),
                {{QStringLiteral("LANC_REC"), lanc}});
    recarregarLista();
    if (CDS_BAIXAREC.isOpen() && CDS_BAIXAREC.locate(QStringLiteral("LANC_REC"), lanc))
        m_modelo->setCurrentRow(CDS_BAIXAREC.recNo() - 1);
}

void TForm_baixarec::keyPressEvent(QKeyEvent *e)
{
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_F2:
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_F1:
        if (abrirAjuda)
            abrirAjuda();
        return;
    case Qt::Key_F8:
        if (ctrl && abrirCalculadora)
            abrirCalculadora();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(e);
}

bool TForm_baixarec::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusOut && !m_emSaida) {
        // a message box or a menu taking the focus is not leaving the field
        const Qt::FocusReason motivo = static_cast<QFocusEvent *>(e)->reason();
        if (motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason)
            return false;
        m_emSaida = true;
        if (o == E_CODCLIENTE)
            E_CODCLIENTEExit();
        else if (o == Edit2)
            Edit2Exit();
        else if (o == Edit3)
            Edit3Exit();
        else if (o == C_VLRTOTAL)
            C_VLRTOTALExit();
        else if (o == DateEdit1)
            DateEdit1Exit();
        m_emSaida = false;
        return false;
    }
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    const bool ctrl = k->modifiers() & Qt::ControlModifier;
    // window-wide keys come first
    if (k->key() == Qt::Key_F2 || k->key() == Qt::Key_Escape || k->key() == Qt::Key_F1
        || (k->key() == Qt::Key_F8 && ctrl)) {
        keyPressEvent(k);
        return true;
    }
    if (o == DBGrid1) {
        if (k->key() == Qt::Key_Delete && ctrl)
            return true;   // no row is ever deleted from the list
        if (k->key() == Qt::Key_F9) {
            jurosDaLista();
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            DBGrid1DblClick();
            return true;
        }
        return false;
    }
    if (o == E_CODCLIENTE && k->key() == Qt::Key_F7) {
        Image1Click();
        return true;
    }
    if ((o == C_VLRTOTAL && k->key() == Qt::Key_F9) || ((o == C_JUROS || o == DateEdit1) && k->key() == Qt::Key_F7)
        || ((o == c_desc || o == C_JUROS) && (k->text() == QLatin1String("u") || k->text() == QLatin1String("U")))) {
        calcularJuros(static_cast<QWidget *>(o));
        return true;
    }
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && o != Button1) {
        if (o == Edit3)
            Edit2->setFocus();
        else if (o == Edit2)
            C_VLRTOTAL->setFocus();
        else
            focusNextChild();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

} // namespace qv::finance::settlement
