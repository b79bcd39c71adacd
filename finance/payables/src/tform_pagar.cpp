#include "qv/finance/payables/tform_pagar.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/tablemodel.h"
#include "qv/db/transaction.h"
#include "qv/finance/common/campos.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"
#include "qv/report/report.h"
#include "qv/valordigitado.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qv::finance::payables {

using qv::Messages;

namespace {

const QColor kBranco(Qt::white);
const QColor kVerdeValor(223, 254, 205);
const QColor kCinza(213, 214, 219);

const QStringList kTitulos = {QStringLiteral("Nº DOC"),  QStringLiteral("PARC"),       QStringLiteral("DESCRIÇÃO"),
                              QStringLiteral("VALOR"),   QStringLiteral("VENCTO"),     QStringLiteral("JUROS"),
                              QStringLiteral("DESCTO"),  QStringLiteral("DATA PAGTO"), QStringLiteral("PAGOU"),
                              QStringLiteral("MEIO"),    QStringLiteral("CATEGORIA"),  QStringLiteral("PROTESTA"),
                              QStringLiteral("BANCO")};

QString dataCurta(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : QString();
}

QString reais(qv::Money v)
{
    return QStringLiteral("R$ ") + qv::formatNumber(v);
}

qv::Money valorDe(const QLineEdit *e)
{
    const qv::LeituraValor l = qv::lerValorDigitado(e->text(), qv::RegraValor::dinheiro());
    return l.valido() ? l.valor : qv::Money();
}

} // namespace

TForm_pagar::TForm_pagar(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_estado(estado)
{
    setObjectName(QStringLiteral("Form_pagar"));
    setWindowTitle(QStringLiteral("QUORVEL - CONTAS A PAGAR"));
    setModal(true);
    auto *raiz = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    raiz->addWidget(PageControl1);
    auto *aba = new QWidget(PageControl1);
    PageControl1->addTab(aba, QStringLiteral("Lançamentos a Pagar"));
    auto *v = new QVBoxLayout(aba);

    // the supplier looked at
    auto *linhaBusca = new QHBoxLayout;
    linhaBusca->addWidget(new QLabel(QStringLiteral("PESQUISAR CONTAS DO FORNECEDOR:"), aba));
    Edit1 = qv::finance::campo(QStringLiteral("Edit1"), aba);
    Edit1->setFixedWidth(90);
    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]{0,9}")), Edit1));
    linhaBusca->addWidget(Edit1);
    Image1 = new QToolButton(aba);
    Image1->setText(QStringLiteral("..."));
    Image1->setToolTip(QStringLiteral("Pesquisar Fornecedor (F7)"));
    linhaBusca->addWidget(Image1);
    linhaBusca->addWidget(new QLabel(QStringLiteral("Digite e tecle Enter"), aba));
    Label2 = new QLabel(aba);
    Label2->setObjectName(QStringLiteral("Label2"));
    linhaBusca->addWidget(Label2, 1);
    v->addLayout(linhaBusca);

    // the entry panel
    auto *painel = new QGroupBox(QStringLiteral("DADOS DA CONTA A PAGAR"), aba);
    auto *g = new QGridLayout(painel);
    auto lista = [painel](const char *nome, const QStringList &itens, bool editavel = false) {
        return qv::finance::lista(QString::fromLatin1(nome), painel, itens, editavel);
    };
    QStringList numeros;
    for (int i = 1; i <= 24; ++i)
        numeros << QString::number(i);
    QStringList dias;
    for (int i = 1; i <= 15; ++i)
        dias << QString::number(i);
    dias << QStringLiteral("30");
    DBEdit5 = qv::finance::campoNumero(QStringLiteral("DBEdit5"), painel, 9);
    LBL_NOMEFORNEC = new QLabel(painel);
    LBL_NOMEFORNEC->setObjectName(QStringLiteral("LBL_NOMEFORNEC"));
    DBEdit1 = qv::finance::campo(QStringLiteral("DBEdit1"), painel, 90);
    DBComboBox5 = lista("DBComboBox5", {QStringLiteral("A Prazo"), QStringLiteral("A Vista")});
    DBComboBox6 = lista("DBComboBox6", numeros);
    C_VALOR1 = qv::finance::campoValor(QStringLiteral("C_VALOR1"), painel);
    C_VALORDEMAIS = qv::finance::campoValor(QStringLiteral("C_VALORDEMAIS"), painel);
    ComboBox5 = lista("ComboBox5", intervalos());
    DBDateEdit1 = qv::finance::campoData(QStringLiteral("DBDateEdit1"), painel);
    DBComboBox4 = lista("DBComboBox4", {QStringLiteral("Duplicata/Boleto"), QStringLiteral("Cheque"),
                                        QStringLiteral("Cartão de Crédito")});
    DBComboBox1 = lista("DBComboBox1", {});
    DBEdit6 = qv::finance::campo(QStringLiteral("DBEdit6"), painel, 12);
    DBComboBox2 = lista("DBComboBox2", {});
    DBComboBox3 = lista("DBComboBox3", dias, true);
    for (QComboBox *c : {DBComboBox5, DBComboBox6, ComboBox5, DBComboBox4, DBComboBox1, DBComboBox2, DBComboBox3})
        c->setCurrentIndex(-1);
    int l = 0;
    g->addWidget(new QLabel(QStringLiteral("Código"), painel), l, 0);
    g->addWidget(DBEdit5, l, 1);
    g->addWidget(LBL_NOMEFORNEC, l, 2, 1, 4);
    ++l;
    g->addWidget(new QLabel(QStringLiteral("Descrição do Lançamento"), painel), l, 0);
    g->addWidget(DBEdit1, l, 1, 1, 5);
    ++l;
    g->addWidget(new QLabel(QStringLiteral("CONDIÇÃO DE PAGTO"), painel), l, 0);
    g->addWidget(DBComboBox5, l, 1);
    g->addWidget(new QLabel(QStringLiteral("Nº Parc **"), painel), l, 2);
    g->addWidget(DBComboBox6, l, 3);
    g->addWidget(new QLabel(QStringLiteral("( ** ) Nº de Parcelas que existem."), painel), l, 4, 1, 2);
    ++l;
    g->addWidget(new QLabel(QStringLiteral("Valor da 1ª"), painel), l, 0);
    g->addWidget(C_VALOR1, l, 1);
    g->addWidget(new QLabel(QStringLiteral("Valor das demais"), painel), l, 2);
    g->addWidget(C_VALORDEMAIS, l, 3);
    g->addWidget(new QLabel(QStringLiteral("INTERVALO"), painel), l, 4);
    g->addWidget(ComboBox5, l, 5);
    ++l;
    g->addWidget(new QLabel(QStringLiteral("1º VENCIMENTO"), painel), l, 0);
    g->addWidget(DBDateEdit1, l, 1);
    g->addWidget(new QLabel(QStringLiteral("MEIO DE PAGTO"), painel), l, 2);
    g->addWidget(DBComboBox4, l, 3);
    g->addWidget(new QLabel(QStringLiteral("CATEGORIA"), painel), l, 4);
    g->addWidget(DBComboBox1, l, 5);
    ++l;
    g->addWidget(new QLabel(QStringLiteral("Nº DOC."), painel), l, 0);
    g->addWidget(DBEdit6, l, 1);
    g->addWidget(new QLabel(QStringLiteral("Banco Preferencial:"), painel), l, 2);
    g->addWidget(DBComboBox2, l, 3);
    g->addWidget(new QLabel(QStringLiteral("Protesta com: *"), painel), l, 4);
    auto *prot = new QHBoxLayout;
    prot->addWidget(DBComboBox3);
    prot->addWidget(new QLabel(QStringLiteral("Dias  ( * ) Se duplicatas!"), painel));
    g->addLayout(prot, l, 5);
    ++l;
    btn_novo = qv::finance::botao(kNovoLancamento, QStringLiteral("btn_novo"), painel);
    BitBtn1 = qv::finance::botao(QStringLiteral("&CONFIRMAR"), QStringLiteral("BitBtn1"), painel);
    g->addWidget(btn_novo, l, 0, 1, 2);
    g->addWidget(BitBtn1, l, 2, 1, 2);
    v->addWidget(painel);

    // the list
    auto *opcoes = new QHBoxLayout;
    RadioAVencer = new QRadioButton(QStringLiteral("Todas a Vencer/Vencidas"), aba);
    RadioToda = new QRadioButton(QStringLiteral("Toda Movimentação"), aba);
    RadioPagas = new QRadioButton(QStringLiteral("Todas pagas"), aba);
    RadioAVencer->setChecked(true);
    for (QRadioButton *r : {RadioAVencer, RadioToda, RadioPagas}) {
        opcoes->addWidget(r);
        connect(r, &QRadioButton::clicked, this, [this] { consulta_pag(); });
    }
    opcoes->addStretch(1);
    opcoes->addWidget(new QLabel(QStringLiteral("Duplo click nas Parcelas, entra no Sistema de baixas"), aba));
    BitBtn3 = qv::finance::botao(QStringLiteral("IMPRIMIR"), QStringLiteral("BitBtn3"), aba);
    opcoes->addWidget(BitBtn3);
    v->addLayout(opcoes);
    DBGrid1 = new QTableWidget(0, kTitulos.size(), aba);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(kTitulos);
    DBGrid1->horizontalHeaderItem(8)->setForeground(QColor(Qt::blue));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->setStyleSheet(QStringLiteral("QTableWidget::item:selected { background: rgb(255,255,128); }"));
    v->addWidget(DBGrid1, 1);
    auto *totais = new QHBoxLayout;
    Label14 = new QLabel(QStringLiteral("TOTAL VENCIDO"), aba);
    LBL_TOTALREC1 = new QLabel(QStringLiteral("R$ 0,00"), aba);
    Label20 = new QLabel(QStringLiteral("TOTAL A VENCER"), aba);
    LBL_TOTALREC2 = new QLabel(QStringLiteral("R$ 0,00"), aba);
    for (QLabel *t : {LBL_TOTALREC1, LBL_TOTALREC2})
        t->setMinimumWidth(t->fontMetrics().horizontalAdvance(QStringLiteral("R$ 999.999.999,99")) + 8);
    LBL_TOTALREC1->setObjectName(QStringLiteral("LBL_TOTALREC1"));
    LBL_TOTALREC2->setObjectName(QStringLiteral("LBL_TOTALREC2"));
    totais->addStretch(1);
    for (QLabel *t : {Label14, LBL_TOTALREC1, Label20, LBL_TOTALREC2})
        totais->addWidget(t);
    v->addLayout(totais);

    PopupMenu1 = new QMenu(this);
    Alterar1 = PopupMenu1->addAction(QStringLiteral("Alterar lançamento"));
    Baixa1 = PopupMenu1->addAction(QStringLiteral("Chamar para dá BAIXA..."));
    Exportar1 = PopupMenu1->addAction(QStringLiteral("Exportar para o Excel"));
    Produtos1 = PopupMenu1->addAction(QStringLiteral("Produtos Comprados dessa duplicata"));
    ObterTotal1 = PopupMenu1->addAction(QStringLiteral("Obter Total de Duplicatas Selecionado (F3)"));
    Retirar1 = PopupMenu1->addAction(QStringLiteral("Retirar a Baixa dessa Duplicata"));
    Excluir1 = PopupMenu1->addAction(QStringLiteral("Excluir lançamento"));
    connect(Exportar1, &QAction::triggered, this, &TForm_pagar::Exportar1Click);
    connect(ObterTotal1, &QAction::triggered, this, &TForm_pagar::ObterTotal1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm_pagar::BitBtn3Click);
    connect(Produtos1, &QAction::triggered, this, &TForm_pagar::ProdutosComprados1Click);
    connect(Alterar1, &QAction::triggered, this, &TForm_pagar::Alterarlanamento1Click);
    connect(Baixa1, &QAction::triggered, this, &TForm_pagar::dbaixa1Click);
    connect(Retirar1, &QAction::triggered, this, &TForm_pagar::RetiraraBaixadessaDuplicata1Click);
    connect(Excluir1, &QAction::triggered, this, &TForm_pagar::Excluirlanamento1Click);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { dbaixa1Click(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TForm_pagar::ordenarPor);
    connect(btn_novo, &QPushButton::clicked, this, &TForm_pagar::btn_novoClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_pagar::BitBtn1Click);
    connect(ComboBox5, &QComboBox::activated, this, [this] { ComboBox5Change(); });
    connect(Image1, &QToolButton::clicked, this, [this] {
        if (pesquisarFornecedor)
            pesquisarFornecedor([this](const QString &cod) {
                Edit1->setText(cod);
                Pesquisa_fornecedor();
            });
    });
    for (QWidget *w : std::initializer_list<QWidget *>{Edit1, DBEdit5, C_VALOR1, C_VALORDEMAIS, DBComboBox6, DBGrid1})
        w->installEventFilter(this);
    auto *abaGeral = new QWidget(PageControl1);
    PageControl1->addTab(abaGeral, QStringLiteral("Movimento geral"));
    montarAbaGeral(abaGeral);
    mostrarBaixa = [](TForm_baixaPag &w) { w.exec(); };
    empresa = m_estado.EmpNomeFantasia;
    ativa_campos(false);
    resize(1200, 700);
}

TForm_pagar::~TForm_pagar() = default;

QDate TForm_pagar::dataHoje() const { return hoje.isValid() ? hoje : QDate::currentDate(); }

void TForm_pagar::falhaBanco(const QString &texto, const std::exception &e)
{
    const auto *db = dynamic_cast<const qv::db::DbError *>(&e);
    const QString detalhe = db ? db->message() : QString::fromUtf8(e.what());
    Messages::errorWithDetails(texto + QLatin1Char(' ') + detalhe, detalhe, this);
}

void TForm_pagar::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    ModoAlteracao = 0;
    try {
        qv::db::Transaction tr(m_dm.CONEX, qv::db::TransactionMode::ReadOnly);
        qv::db::Query c(tr, QStringLiteral("SELECT NOME_CAT FROM CATEGORIA_DESP WHERE USO = 0"));
        c.execute();
        DBComboBox1->clear();
        while (c.next())
            DBComboBox1->addItem(c.value(0).toString());
        c.close();
        qv::db::Query b(tr, QStringLiteral("SELECT NOME_BANCO FROM BANCOS"));
        b.execute();
        DBComboBox2->clear();
        while (b.next())
            DBComboBox2->addItem(b.value(0).toString());
        b.close();
        tr.commit();
    } catch (const std::exception &ex) {
        falhaBanco(QStringLiteral("Falha ao ler as categorias e os bancos, DETALHE:"), ex);
    }
    DBComboBox1->setCurrentIndex(-1);
    DBComboBox2->setCurrentIndex(-1);
    if (PageControl1->currentIndex() == 0)
        Edit1->setFocus();
    aoMostrarGeral();
}

void TForm_pagar::ativa_campos(bool editavel)
{
    for (QLineEdit *e : {DBEdit1, DBDateEdit1, DBEdit5})
        e->setReadOnly(!editavel);
    C_VALOR1->setEnabled(editavel);
    C_VALORDEMAIS->setEnabled(editavel);
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit5, DBEdit1, DBComboBox5, DBComboBox6, ComboBox5,
                                                       DBDateEdit1, DBComboBox4, DBComboBox1, DBEdit6, DBComboBox2,
                                                       DBComboBox3}) {
        qv::finance::pintar(w, editavel ? kBranco : kCinza);
        if (w != DBEdit1 && w != DBDateEdit1 && w != DBEdit5)
            w->setEnabled(editavel);
    }
    qv::finance::pintar(C_VALOR1, editavel ? kVerdeValor : kCinza);
    qv::finance::pintar(C_VALORDEMAIS, editavel ? kVerdeValor : kCinza);
}

void TForm_pagar::limparEntrada()
{
    for (QLineEdit *e : {DBEdit5, DBEdit1, C_VALOR1, C_VALORDEMAIS, DBDateEdit1, DBEdit6})
        e->clear();
    for (QComboBox *c : {DBComboBox5, DBComboBox6, ComboBox5, DBComboBox4, DBComboBox1, DBComboBox2, DBComboBox3}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
}

LancamentoPagar TForm_pagar::lerEntrada() const
{
    LancamentoPagar l;
    l.codFornecedor = DBEdit5->text().trimmed();
    l.descricao = DBEdit1->text();
    l.formaPag = DBComboBox5->currentText();
    l.parcelas = DBComboBox6->currentText();
    l.valor1 = valorDe(C_VALOR1);
    l.valorDemais = valorDe(C_VALORDEMAIS);
    l.intervalo = ComboBox5->currentText();
    l.vencimento = qv::finance::lerData(DBDateEdit1);
    l.especie = DBComboBox4->currentText();
    l.categoria = DBComboBox1->currentText();
    l.documento = DBEdit6->text();
    l.banco = DBComboBox2->currentText();
    l.protesta = DBComboBox3->currentText();
    return l;
}

void TForm_pagar::btn_novoClick()
{
    LBL_NOMEFORNEC->clear();
    if (btn_novo->text() == kNovoLancamento) {
        limparEntrada();
        ModoAlteracao = 0;
        lancAlterado = 0;
        m_lista = {};
        mostrarLista();
        if (!Edit1->text().trimmed().isEmpty())
            DBEdit5->setText(QString(Edit1->text()).remove(QLatin1Char(',')).trimmed());
        btn_novo->setText(kCancelar);
        m_emEntrada = true;
        ativa_campos(true);
    } else {
        limparEntrada();
        m_emEntrada = false;
        ativa_campos(false);
        btn_novo->setText(kNovoLancamento);
    }
    DBEdit5->setFocus();
}

void TForm_pagar::BitBtn1Click()
{
    const LancamentoPagar l = lerEntrada();
    if (l.codFornecedor.isEmpty()) {
        Messages::info(kMsgSemFornecedor, this);
        Edit1->setFocus();
        return;
    }
    if (ModoAlteracao != 1 && !numeroDeParcelas(l.parcelas)) {
        Messages::info(kMsgSemParcelas, this);
        DBComboBox6->setFocus();
        return;
    }
    if (ModoAlteracao == 1 && l.parcelas.trimmed().isEmpty()) {
        Messages::info(kMsgSemParcelas, this);
        DBComboBox6->setFocus();
        return;
    }
    if (vencimentoPedeConfirmacao(l.vencimento, dataHoje())
        && !Messages::ask(kPerguntaVencimento, this, true, Messages::kTitle, qv::MsgIcon::Warning)) {
        DBDateEdit1->setFocus();
        return;
    }
    if (!l.vencimento.isValid()) {
        Messages::info(kMsgSemVencimento, this);
        DBDateEdit1->setFocus();
        return;
    }
    if (!m_emEntrada && ModoAlteracao != 1)
        return;
    try {
        if (ModoAlteracao == 1) {
            ParcelaPagar p;
            p.lanc = lancAlterado;
            p.codFornecedor = l.codFornecedor;
            p.descricao = l.descricao;
            p.formaPag = l.formaPag;
            p.parcela = l.parcelas.trimmed();
            p.especie = l.especie;
            p.categoria = l.categoria;
            p.documento = l.documento;
            p.banco = l.banco;
            p.protesta = l.protesta;
            p.vencimento = l.vencimento;
            p.valor = alteracaoPeloPrimeiroValor(p.parcela) ? l.valor1 : l.valorDemais;
            gravarAlteracaoPagar(m_dm.CONEX, p, dataHoje());
        } else {
            gravarLancamentoPagar(m_dm.CONEX, l, dataHoje());
            Edit1->setText(l.codFornecedor);
            Label2->setText(LBL_NOMEFORNEC->text());
        }
    } catch (const std::exception &e) {
        // the entry stays open as typed
        falhaBanco(kMsgFalhaGravar, e);
        return;
    }
    if (m_emEntrada)
        limparEntrada();   // the new rows are stored: the panel empties
    m_emEntrada = false;
    ativa_campos(false);
    consulta_pag();
    btn_novo->setText(kNovoLancamento);
    ModoAlteracao = 0;
    C_VALOR1->clear();
    C_VALORDEMAIS->clear();
    ComboBox5->setCurrentIndex(-1);
    Messages::info(kMsgGravado, this);
}

void TForm_pagar::C_VALOR1Exit()
{
    const auto n = numeroDeParcelas(DBComboBox6->currentText());
    if (valorDe(C_VALORDEMAIS) > qv::Money() && !n) {
        Messages::info(kMsgInformeNumeroParcelas, this);
        DBComboBox6->setFocus();
        return;
    }
    if (valorDe(C_VALORDEMAIS) == qv::Money() && n && *n > 1)
        C_VALORDEMAIS->setText(qv::formatNumber(valorDe(C_VALOR1)));
}

void TForm_pagar::DBComboBox6Exit()
{
    const auto n = numeroDeParcelas(DBComboBox6->currentText());
    if (!n || ModoAlteracao == 1)
        return;
    C_VALORDEMAIS->setEnabled(*n > 1);
    if (*n == 1)
        ComboBox5->setCurrentIndex(-1);
}

void TForm_pagar::ComboBox5Change()
{
    const auto n = numeroDeParcelas(DBComboBox6->currentText());
    if (n && *n == 1 && ComboBox5->currentIndex() >= 0) {
        Messages::info(kMsgSemIntervalo, this);
        ComboBox5->setCurrentIndex(-1);
    }
}

bool TForm_pagar::DBEdit5Exit()
{
    if (DBEdit5->text().trimmed().isEmpty())
        return true;
    try {
        if (const auto nome = nomeFornecedor(m_dm.CONEX, DBEdit5->text())) {
            LBL_NOMEFORNEC->setText(*nome);
            return true;
        }
    } catch (const std::exception &e) {
        falhaBanco(QStringLiteral("Falha ao ler o Fornecedor, DETALHE:"), e);
        return false;
    }
    LBL_NOMEFORNEC->clear();
    Messages::info(kMsgFornecedorInexistente, this);
    DBEdit5->setFocus();
    return false;
}

void TForm_pagar::Pesquisa_fornecedor()
{
    if (Edit1->text().trimmed().isEmpty())
        return;
    try {
        if (const auto nome = nomeFornecedor(m_dm.CONEX, QString(Edit1->text()).remove(QLatin1Char(',')))) {
            Label2->setText(*nome);
        } else {
            Label2->clear();
            Messages::info(kMsgFornecedorInexistente, this);
            Edit1->setFocus();
        }
    } catch (const std::exception &e) {
        falhaBanco(QStringLiteral("Falha ao ler o Fornecedor, DETALHE:"), e);
        return;
    }
    LBL_NOMEFORNEC->clear();
    consulta_pag();
}

void TForm_pagar::consulta_pag()
{
    QString cod = (m_emEntrada || ModoAlteracao == 1) ? DBEdit5->text().trimmed() : QString();
    if (cod.isEmpty())
        cod = QString(Edit1->text()).remove(QLatin1Char(',')).trimmed();
    if (cod.isEmpty()) {
        Messages::info(kMsgInformeCodigoFornecedor, this);
        Edit1->setFocus();
        return;
    }
    const OpcaoLista op = RadioToda->isChecked()    ? OpcaoLista::TodaMovimentacao
                          : RadioPagas->isChecked() ? OpcaoLista::Pagas
                                                    : OpcaoLista::AVencerVencidas;
    try {
        m_lista = listarPagar(m_dm.CONEX, cod.toLongLong(), op, dataHoje());
    } catch (const std::exception &e) {
        falhaBanco(QStringLiteral("Falha ao ler as contas do Fornecedor, DETALHE:"), e);
        return;
    }
    mostrarLista();
}

void TForm_pagar::mostrarLista()
{
    const auto &ls = m_lista.linhas;
    DBGrid1->setRowCount(int(ls.size()));
    for (int r = 0; r < int(ls.size()); ++r) {
        const LinhaPagar &p = ls[size_t(r)];
        const QStringList t = {p.documento,
                               p.parcela,
                               p.descricao,
                               reais(p.valor),
                               dataCurta(p.vencimento),
                               qv::formatNumber(p.juros),
                               qv::formatNumber(p.desconto),
                               dataCurta(p.pagamento),
                               qv::formatNumber(p.pago),
                               p.especie,
                               p.categoria,
                               p.protesta,
                               p.banco};
        QColor cor(Qt::black);
        switch (corDaLinha(p, dataHoje())) {
        case CorLinha::Vencida: cor = QColor(Qt::red); break;
        case CorLinha::VenceHoje: cor = QColor(0x00, 0x80, 0x00); break;
        case CorLinha::Paga: cor = QColor(Qt::blue); break;
        case CorLinha::Normal: break;
        }
        for (int c = 0; c < t.size(); ++c) {
            auto *it = new QTableWidgetItem(t[c]);
            it->setForeground(cor);
            if (c == 3 || c == 5 || c == 6 || c == 8)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(r, c, it);
        }
    }
    Label14->setText(m_lista.rotulo1.isEmpty() ? QStringLiteral("TOTAL VENCIDO") : m_lista.rotulo1);
    Label20->setText(m_lista.rotulo2.isEmpty() ? QStringLiteral("TOTAL A VENCER") : m_lista.rotulo2);
    LBL_TOTALREC1->setText(reais(m_lista.total1));
    LBL_TOTALREC2->setText(reais(m_lista.total2));
}

const LinhaPagar *TForm_pagar::linhaAtual() const
{
    const int r = DBGrid1->currentRow();
    if (r < 0 || r >= int(m_lista.linhas.size()))
        return nullptr;
    return &m_lista.linhas[size_t(r)];
}

void TForm_pagar::Alterarlanamento1Click()
{
    const LinhaPagar *l = linhaAtual();
    if (!l)
        return;
    if (m_estado.operador.PermAltPagar != 1) {
        Messages::warning(kMsgSemPermissaoAlterar, this);
        return;
    }
    std::optional<ParcelaPagar> p;
    try {
        p = lerParcelaPagar(m_dm.CONEX, l->lanc);
    } catch (const std::exception &e) {
        falhaBanco(QStringLiteral("Falha ao ler a parcela, DETALHE:"), e);
        return;
    }
    if (!p) {
        Messages::info(kMsgParcelaInexistente, this);
        return;
    }
    limparEntrada();
    m_emEntrada = false;
    ativa_campos(true);
    DBEdit5->setText(p->codFornecedor);
    DBEdit1->setText(p->descricao);
    DBComboBox5->setCurrentText(p->formaPag);
    DBComboBox6->setEditable(true);
    DBComboBox6->setEditText(p->parcela);
    DBDateEdit1->setText(qv::formatDate(p->vencimento));
    DBComboBox4->setCurrentText(p->especie);
    DBComboBox1->setCurrentText(p->categoria);
    DBEdit6->setText(p->documento);
    DBComboBox2->setCurrentText(p->banco);
    DBComboBox3->setEditText(p->protesta);
    const bool primeiro = alteracaoPeloPrimeiroValor(p->parcela);
    (primeiro ? C_VALOR1 : C_VALORDEMAIS)->setText(qv::formatNumber(p->valor));
    (primeiro ? C_VALORDEMAIS : C_VALOR1)->setEnabled(false);
    lancAlterado = p->lanc;
    ModoAlteracao = 1;
}

void TForm_pagar::ProdutosComprados1Click()
{
    if (const LinhaPagar *l = linhaAtual())
        abrirCompra(QString(Edit1->text()).remove(QLatin1Char(',')).trimmed(), l->documento);
}

void TForm_pagar::abrirCompra(const QString &fornecedor, const QString &documento)
{
    if (!abrirJanela)
        return;
    abrirJanela(QStringLiteral("TForm_Extra_infor"), QStringLiteral("CompraEmpresa"),
                {{QStringLiteral("CODFOR_COM"), fornecedor},
                 {QStringLiteral("N_NF_COM"), documento},
                 {QStringLiteral("N_DOC_PAG"), documento}});
}

void TForm_pagar::dbaixa1Click()
{
    const LinhaPagar *l = linhaAtual();
    if (!l)
        return;
    PresetBaixaPagar p;
    p.codFornecedor = QString(Edit1->text()).remove(QLatin1Char(',')).trimmed();
    p.nomeFornecedor = Label2->text();
    p.valor = l->valor;
    p.desconto = l->desconto;
    p.pagamento = l->pagamento;
    p.vencimento = l->vencimento;
    p.descricao = l->descricao;
    p.parcela = l->parcela;
    p.documento = l->documento;
    p.lanc = l->lanc;
    chamarBaixa(p);
    consulta_pag();
}

void TForm_pagar::chamarBaixa(const PresetBaixaPagar &p)
{
    TForm_baixaPag w(m_dm, m_estado, this);
    w.hoje = hoje;
    w.abrirAjuda = abrirAjuda;
    w.abrirCalculadora = abrirCalculadora;
    w.preencher(p);
    mostrarBaixa(w);
}

void TForm_pagar::Excluirlanamento1Click()
{
    const LinhaPagar *l = linhaAtual();
    if (!l)
        return;
    if (m_estado.operador.PermAltPagar != 1) {
        Messages::warning(kMsgSemPermissaoExcluir, this);
        return;
    }
    if (!Messages::ask(kPerguntaExcluir, this, false, QStringLiteral("QUORVEL 1.0")))
        return;
    const LinhaPagar linha = *l;
    try {
        excluirParcelaPagar(m_dm.CONEX, linha.lanc);
    } catch (const std::exception &e) {
        falhaBanco(QStringLiteral("Falha ao excluir a parcela, DETALHE:"), e);
        return;
    }
    if (m_estado.cfg.CfgMon == 1)
        m_dm.GravarMonit(QStringLiteral("EXCLUIRAM UMA DUPLICATA/BOLETO DO CONTAS A PAGAR, PARCELA Nº: ") + linha.parcela
                             + QStringLiteral(" Doc. de Nº: ") + linha.documento + QStringLiteral("  DO FORNECEDOR: ")
                             + Edit1->text() + QStringLiteral("  ") + Label2->text(),
                         m_estado.operador.CodOperador);
    consulta_pag();
}

void TForm_pagar::RetiraraBaixadessaDuplicata1Click()
{
    const LinhaPagar *l = linhaAtual();
    if (!l)
        return;
    const QString linhaLog = QStringLiteral("RETIRARAM UMA BAIXA DO CONTAS A PAGAR, PARCELA Nº: ") + l->parcela
                             + QStringLiteral("Doc. de Nº: ") + l->documento + QStringLiteral("  DO FORNECEDOR: ")
                             + Edit1->text() + QStringLiteral("  ") + Label2->text();
    if (retirarBaixa(l->lanc, kMsgSemPermissaoRetirar, Messages::kTitle, linhaLog))
        consulta_pag();
}

bool TForm_pagar::retirarBaixa(qint64 lanc, const QString &semPermissao, const QString &titulo, const QString &linhaLog)
{
    if (m_estado.operador.PermAltPagar != 1) {
        Messages::warning(semPermissao, this);
        return false;
    }
    if (!Messages::ask(kPerguntaRetirarLista, this, true, titulo, qv::MsgIcon::Warning))
        return false;
    try {
        const ResultadoRetirada r = retirarBaixaPagar(m_dm.CONEX, lanc);
        if (r.estado != ResultadoRetirada::Estado::Retirada) {
            Messages::warning(r.mensagem(), this);
            return false;
        }
    } catch (const std::exception &e) {
        falhaBanco(QStringLiteral("Falha ao retirar a baixa, DETALHE:"), e);
        return false;
    }
    if (m_estado.cfg.CfgMon == 1)
        m_dm.GravarMonit(linhaLog, m_estado.operador.CodOperador);
    return true;
}

void TForm_pagar::ordenarPor(int coluna)
{
    const qv::finance::CursorEspera espera;
    auto chave = [coluna](const LinhaPagar &p) -> QVariant {
        switch (coluna) {
        case 0: return p.documento;
        case 1: return p.parcela;
        case 2: return p.descricao;
        case 3: return p.valor.toDouble();
        case 4: return p.vencimento;
        case 5: return p.juros.toDouble();
        case 6: return p.desconto.toDouble();
        case 7: return p.pagamento;
        case 8: return p.pago.toDouble();
        case 9: return p.especie;
        case 10: return p.categoria;
        case 11: return p.protesta;
        default: return p.banco;
        }
    };
    std::stable_sort(m_lista.linhas.begin(), m_lista.linhas.end(), [&](const auto &a, const auto &b) {
        return QVariant::compare(chave(a), chave(b)) == QPartialOrdering::Less;
    });
    mostrarLista();
}

void TForm_pagar::keyPressEvent(QKeyEvent *e)
{
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_Escape:
    case Qt::Key_F2: close(); return;
    case Qt::Key_F4: btn_novoClick(); return;
    case Qt::Key_F7: Image1->click(); return;
    case Qt::Key_F1:
        if (abrirAjuda)
            abrirAjuda();
        return;
    case Qt::Key_F8:
        if (ctrl && abrirCalculadora) {
            abrirCalculadora();
            return;
        }
        break;
    case Qt::Key_F9:
        if (ctrl) {
            mostrarGrafico();
            return;
        }
        break;
    default: break;
    }
    QDialog::keyPressEvent(e);
}

bool TForm_pagar::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusOut && !m_emSaida) {
        m_emSaida = true;
        if (o == Edit1 && !Edit1->text().trimmed().isEmpty())
            Pesquisa_fornecedor();
        else if (o == DBEdit5 && !DBEdit5->isReadOnly())
            DBEdit5Exit();
        else if (o == C_VALOR1)
            C_VALOR1Exit();
        else if (o == DBComboBox6)
            DBComboBox6Exit();
        m_emSaida = false;
    } else if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const bool grade = o == DBGrid1 || o == DBGrid2;
        if (grade && k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true;   // swallowed
        if (grade && k->key() == Qt::Key_F3) {
            o == DBGrid1 ? ObterTotal1Click() : ObterTotal2Click();
            return true;
        }
        if (!grade && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            const auto n = numeroDeParcelas(DBComboBox6->currentText()).value_or(0);
            if (o == C_VALOR1 && !C_VALORDEMAIS->isEnabled() && n < 2)
                DBDateEdit1->setFocus();
            else if (o == C_VALORDEMAIS && n < 2)
                DBDateEdit1->setFocus();
            else
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace qv::finance::payables
