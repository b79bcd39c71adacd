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


} // namespace qv::finance::cards
