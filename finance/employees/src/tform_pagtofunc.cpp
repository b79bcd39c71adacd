#include "qv/finance/employees/tform_pagtofunc.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/navegador.h"
#include "qv/db/tablemodel.h"
#include "qv/finance/common/campos.h"
#include "qv/finance/employees/trel_pagtofunc.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"
#include "qv/printing/printing.h"
#include "qv/valordigitado.h"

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
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::finance::employees {

namespace {

const QString kModoPesquisa = QStringLiteral("FORM_PAGTO_FUNCIONARIO");
const QString kZero = QStringLiteral("R$ 0,00");

QLabel *valor(const char *nome, QWidget *pai)
{
    auto *l = rotulo(kZero, pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(150);
    return l;
}

QToolButton *figura(const QString &nome, const QString &texto, const QString &dica, QWidget *pai)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(dica);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

TForm_PagtoFunc::TForm_PagtoFunc(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent,
                                 const QDate &hoje)
    : QDialog(parent), m_dm(dm), m_estado(estado), m_hoje(hoje), m_pagtos(dm, estado.operador, estado.cfg.CfgMon)
{
    setObjectName(QStringLiteral("Form_PagtoFunc"));
    setWindowTitle(QStringLiteral("QUORVEL - SISTEMA COMERCIAL"));
    setModal(true);
    auto *v = new QVBoxLayout(this);

    auto *titulo = rotulo(QStringLiteral("CONTROLE DE PAGAMENTOS A FUNCIONÁRIOS"), this);
    QFont ft = titulo->font();
    ft.setPointSizeF(ft.pointSizeF() * 1.4);
    titulo->setFont(ft);
    titulo->setAlignment(Qt::AlignCenter);
    v->addWidget(titulo);

    // the employee
    auto *func = new QHBoxLayout;
    func->addWidget(rotulo(QStringLiteral("CÓDIGO:"), this));
    ED_CODFUNC = campoNumero(QStringLiteral("ED_CODFUNC"), this, 9);
    func->addWidget(ED_CODFUNC);
    Image1 = figura(QStringLiteral("Image1"), QStringLiteral("..."), QStringLiteral("Pesquisar Funcionário"), this);
    Image1->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    func->addWidget(Image1);
    func->addSpacing(12);
    func->addWidget(rotulo(QStringLiteral("FUNCIONÁRIO:"), this));
    ED_NOMEFUNC = campo(QStringLiteral("ED_NOMEFUNC"), this);
    ED_NOMEFUNC->setReadOnly(true);
    ED_NOMEFUNC->setFocusPolicy(Qt::NoFocus);
    func->addWidget(ED_NOMEFUNC, 1);
    v->addLayout(func);

    // the period
    auto *caixaPeriodo = new QGroupBox(this);
    auto *gp = new QGridLayout(caixaPeriodo);
    gp->addWidget(rotulo(QStringLiteral("MOVIMENTAÇÃO:"), caixaPeriodo), 0, 0);
    DB_STATUSMOV = rotulo(QString(), caixaPeriodo);
    DB_STATUSMOV->setObjectName(QStringLiteral("DB_STATUSMOV"));
    DB_STATUSMOV->setMinimumWidth(110);
    gp->addWidget(DB_STATUSMOV, 0, 1);
    gp->addWidget(rotulo(QStringLiteral("DATA INÍCIO.......:"), caixaPeriodo), 1, 0);
    DBDateEdit1 = campoData(QStringLiteral("DBDateEdit1"), caixaPeriodo);
    gp->addWidget(DBDateEdit1, 1, 1);
    gp->addWidget(rotulo(QStringLiteral("DATA A FECHAR.:"), caixaPeriodo), 2, 0);
    DBDateEdit2 = campoData(QStringLiteral("DBDateEdit2"), caixaPeriodo);
    gp->addWidget(DBDateEdit2, 2, 1);
    DBNavigator1 = new qv::db::NavegadorDataset(&m_pagtos.periodos(), caixaPeriodo, QStringLiteral("DBNavigator1"));
    gp->addWidget(DBNavigator1, 0, 2, 1, 2);
    Btn_abrirmov = botao(kAbrirMovimento, QStringLiteral("Btn_abrirmov"), caixaPeriodo);
    Btn_fecharmov = botao(QStringLiteral("Fechar Movimento"), QStringLiteral("Btn_fecharmov"), caixaPeriodo);
    Btn_fecharmov->setEnabled(false);
    Btn_abrirmov->setMinimumWidth(150);
    Btn_fecharmov->setMinimumWidth(150);
    gp->addWidget(Btn_abrirmov, 1, 2, 1, 2);
    gp->addWidget(Btn_fecharmov, 2, 2, 1, 2);
    gp->setColumnStretch(4, 1);
    v->addWidget(caixaPeriodo);

    // the payment
    auto *ge = new QGridLayout;
    auto *descr = new QHBoxLayout;
    descr->addWidget(rotulo(QStringLiteral("DESCRIÇÃO"), this));
    descr->addWidget(rotulo(QStringLiteral("( vale, comissão, salário mês, etc)"), this, false));
    descr->addStretch(1);
    ge->addLayout(descr, 0, 0);
    ge->addWidget(rotulo(QStringLiteral("VALOR"), this), 0, 1);
    ge->addWidget(rotulo(QStringLiteral("DATA"), this), 0, 2);
    ge->addWidget(rotulo(QStringLiteral("Pagou pelo Caixa"), this), 0, 3);
    ED_DESCR = campo(QStringLiteral("ED_DESCR"), this, kTamanhoDescricao);
    C_VALOR = campoValor(QStringLiteral("C_VALOR"), this);
    Data_pagto = campoData(QStringLiteral("Data_pagto"), this);
    CMB_CAIXA = lista(QStringLiteral("CMB_CAIXA"), this, {QStringLiteral("S"), QStringLiteral("N")});
    CMB_CAIXA->setCurrentIndex(-1);
    Button3 = botao(QStringLiteral("INCLUIR"), QStringLiteral("Button3"), this);
    ge->addWidget(ED_DESCR, 1, 0);
    ge->addWidget(C_VALOR, 1, 1);
    ge->addWidget(Data_pagto, 1, 2);
    ge->addWidget(CMB_CAIXA, 1, 3);
    ge->addWidget(Button3, 1, 4);
    ge->setColumnStretch(0, 1);
    v->addLayout(ge);

    // the period's payments
    m_modelo = new qv::db::DatasetTableModel(&m_pagtos.pagamentos(), this);
    m_modelo->addColumn(QStringLiteral("DATAMOV"), QStringLiteral("DATA"), QStringLiteral("dd/MM/yyyy"), false);
    m_modelo->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("DESCRIÇÃO"), QString(), false);
    m_modelo->addColumn(QStringLiteral("VALOR"), QStringLiteral("VALOR"), QStringLiteral("#,##0.00"), false);
    DBGrid1 = grade(QStringLiteral("DBGrid1"), this);
    DBGrid1->setModel(m_modelo);
    DBGrid1->setColumnWidth(0, 100);
    DBGrid1->setColumnWidth(1, 480);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->horizontalHeader()->setSectionsClickable(false);
    DBGrid1->installEventFilter(this);
    v->addWidget(DBGrid1, 1);
    auto *nota = rotulo(QStringLiteral("[ Botão direito, há opção de excluir um pagto]"), this, false);
    v->addWidget(nota);

    // the totals, the receipt and the hints
    auto *baixo = new QHBoxLayout;
    auto *gt = new QGridLayout;
    LBL_SALARIO = valor("LBL_SALARIO", this);
    LBL_TOTALPAGTO = valor("LBL_TOTALPAGTO", this);
    LBL_SALDOSALARIO = valor("LBL_SALDOSALARIO", this);
    LBL_VALORES_EXTRAS = valor("LBL_VALORES_EXTRAS", this);
    gt->addWidget(rotulo(QStringLiteral("SALÁRIO FIXO"), this), 0, 0);
    gt->addWidget(LBL_SALARIO, 0, 1);
    gt->addWidget(rotulo(QStringLiteral("TOTAL DE PAGAMENTOS EFETUADOS"), this), 1, 0);
    gt->addWidget(LBL_TOTALPAGTO, 1, 1);
    gt->addWidget(rotulo(QStringLiteral("SALDO DE SALÁRIO A RECEBER........:"), this), 2, 0);
    gt->addWidget(LBL_SALDOSALARIO, 2, 1);
    auto *extras = rotulo(QStringLiteral("VALORES EXTRAS PAGOS..............:..:"), this);
    gt->addWidget(extras, 3, 0);
    gt->addWidget(LBL_VALORES_EXTRAS, 3, 1);
    extras->hide();
    LBL_VALORES_EXTRAS->hide();
    LBL_SALDOSALARIO->setStyleSheet(QStringLiteral("color: blue;"));
    baixo->addLayout(gt);
    baixo->addStretch(1);
    auto *comprovante = new QGroupBox(QStringLiteral("Comprovante"), this);
    auto *gc = new QVBoxLayout(comprovante);
    Button1 = botao(QStringLiteral("IM&PRIMIR"), QStringLiteral("Button1"), comprovante);
    gc->addWidget(Button1);
    baixo->addWidget(comprovante);
    auto *dicas = new QVBoxLayout;
    dicas->addWidget(rotulo(QStringLiteral("F9-Relatórios"), this));
    dicas->addWidget(rotulo(QStringLiteral("F5-Excluir Tudo"), this));
    BtnDicas = botao(QStringLiteral("Dicas..."), QStringLiteral("BtnDicas"), this);
    dicas->addWidget(BtnDicas);
    baixo->addLayout(dicas);
    v->addLayout(baixo);
    v->addSpacing(6);

    // the report panel, over the window (F9)
    auto *painel = new QFrame(this);
    Panel_relatorio = painel;
    painel->setObjectName(QStringLiteral("Panel_relatorio"));
    painel->setFrameShape(QFrame::Box);
    painel->setAutoFillBackground(true);
    auto *pr = new QGridLayout(painel);
    pr->addWidget(rotulo(QStringLiteral("Relatório de Pagamentos"), painel), 0, 0, 1, 4);
    ImageFecharRelatorio = figura(QStringLiteral("ImageFecharRelatorio"), QStringLiteral("✕"), QStringLiteral("Fechar"), painel);
    pr->addWidget(ImageFecharRelatorio, 0, 5, Qt::AlignRight);
    pr->addWidget(rotulo(QStringLiteral("Tipo:"), painel, false), 1, 0);
    ComboBox1 = lista(QStringLiteral("ComboBox1"), painel, {kTipoAberta, kTipoFechada});
    pr->addWidget(ComboBox1, 1, 1);
    pr->addWidget(rotulo(QStringLiteral("Relacionar:"), painel, false), 1, 2);
    ComboBox2 = lista(QStringLiteral("ComboBox2"), painel,
                      {QStringLiteral("Todos os Funcionáros"), QStringLiteral("Funcionário ativo neste controle")});
    pr->addWidget(ComboBox2, 1, 3, 1, 3);
    auto *per = new QHBoxLayout;
    per->addWidget(rotulo(QStringLiteral("PERÍODO:"), painel));
    per->addWidget(rotulo(QStringLiteral("De:"), painel, false));
    DateEdit1 = campoData(QStringLiteral("DateEdit1"), painel);
    per->addWidget(DateEdit1);
    per->addWidget(rotulo(QStringLiteral("Até:"), painel, false));
    DateEdit2 = campoData(QStringLiteral("DateEdit2"), painel);
    per->addWidget(DateEdit2);
    per->addStretch(1);
    Button2 = botao(QStringLiteral("Imprimir"), QStringLiteral("Button2"), painel);
    per->addWidget(Button2);
    pr->addLayout(per, 2, 0, 1, 6);
    painel->adjustSize();
    painel->hide();

    PopupMenu1 = new QMenu(this);
    connect(PopupMenu1->addAction(QStringLiteral("Excluir Pagamento")), &QAction::triggered, this,
            &TForm_PagtoFunc::ExcluirPagamento1Click);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        const QModelIndex i = DBGrid1->indexAt(p);
        if (i.isValid())
            selecionarLinha(i.row());
        PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p));
    });
    connect(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex &i) { selecionarLinha(i.row()); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        selecionarLinha(i.row());
        Button1Click();
    });
    connect(m_modelo, &qv::db::DatasetTableModel::currentRowChanged, this, [this] { Calcula_saldo(); });

    DBNavigator1->podeMover = [this] { return !m_pagtos.periodoAtual().novo(); };
    DBNavigator1->aoMover = [this] {
        try {
            m_pagtos.periodoMudou();
        } catch (const std::exception &e) {
            falhaBanco(e);
        }
        mostrarPeriodo();
    };
    connect(Image1, &QToolButton::clicked, this, &TForm_PagtoFunc::Image1Click);
    connect(Btn_abrirmov, &QPushButton::clicked, this, &TForm_PagtoFunc::Btn_abrirmovClick);
    connect(Btn_fecharmov, &QPushButton::clicked, this, &TForm_PagtoFunc::Btn_fecharmovClick);
    connect(Button3, &QPushButton::clicked, this, &TForm_PagtoFunc::Button3Click);
    connect(Button1, &QPushButton::clicked, this, &TForm_PagtoFunc::Button1Click);
    connect(BtnDicas, &QPushButton::clicked, this, &TForm_PagtoFunc::DicasClick);
    connect(Button2, &QPushButton::clicked, this, &TForm_PagtoFunc::Button2Click);
    connect(ImageFecharRelatorio, &QToolButton::clicked, Panel_relatorio, &QWidget::hide);
    connect(ComboBox2, &QComboBox::activated, this, [this] { ComboBox2Exit(); });
    for (QWidget *w : std::initializer_list<QWidget *>{ED_CODFUNC, ED_DESCR, C_VALOR, Data_pagto, CMB_CAIXA, DBDateEdit1,
                                                       DBDateEdit2, ComboBox1, ComboBox2, DateEdit1, DateEdit2})
        w->installEventFilter(this);

    const auto atalho = [this](Qt::Key k, std::function<void()> fn) {
        auto *s = new QShortcut(QKeySequence(k), this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, std::move(fn));
    };
    atalho(Qt::Key_F2, [this] { close(); });
    atalho(Qt::Key_F5, [this] { ExcluirTudo(); });
    atalho(Qt::Key_F9, [this] { MostrarRelatorio(); });

    pesquisarFuncionario = [this](qv::mainwindow::EscolhaFuncionario escolha) {
        qv::mainwindow::ContextoJanela c{QStringLiteral("TForm_eliminar"), kModoPesquisa, m_dm, m_estado, this, {}};
        c.extras.insert(QStringLiteral("aoEscolher"), QVariant::fromValue(escolha));
        c.extras.insert(QStringLiteral("titulo"), kTituloPesquisaFuncionario);
        qv::mainwindow::RegistroJanelas::global().abrir(c);
    };

    mostrarPeriodo();
    setFixedSize(qMax(sizeHint().width(), 880), qMax(sizeHint().height(), 560 + Panel_relatorio->height() + 8));
    ED_CODFUNC->setFocus();
}

TForm_PagtoFunc::~TForm_PagtoFunc() = default;

void TForm_PagtoFunc::falhaBanco(const std::exception &e)
{
    const auto *db = dynamic_cast<const qv::db::DbError *>(&e);
    const QString detalhe = db ? db->message() : QString::fromUtf8(e.what());
    qv::Messages::errorWithDetails(QStringLiteral("Falha na comunicação com o banco de dados. DETALHE: ") + detalhe,
                                   detalhe, this);
}

void TForm_PagtoFunc::falha(const Resultado &r)
{
    if (r.ok || r.mensagem.isEmpty())
        return;
    if (r.detalhe.isEmpty())
        qv::Messages::warning(r.mensagem, this);
    else
        qv::Messages::errorWithDetails(r.mensagem + QLatin1Char(' ') + r.detalhe, r.detalhe, this);
}

void TForm_PagtoFunc::focar(Campo campo)
{
    switch (campo) {
    case Campo::Codigo: ED_CODFUNC->setFocus(); break;
    case Campo::Descricao: ED_DESCR->setFocus(); break;
    case Campo::Valor: C_VALOR->setFocus(); break;
    case Campo::Data: Data_pagto->setFocus(); break;
    case Campo::Caixa: CMB_CAIXA->setFocus(); break;
    case Campo::Nenhum: break;
    }
}

void TForm_PagtoFunc::ED_CODFUNCExit()
{
    const QString codigo = ED_CODFUNC->text().trimmed();
    if (codigo.isEmpty() || m_saindo)
        return;
    m_saindo = true;
    std::optional<Funcionario> f;
    bool lido = false;
    try {
        f = m_pagtos.carregar(codigo.toInt());
        lido = true;
    } catch (const std::exception &e) {
        m_pagtos.limpar();
        falhaBanco(e);
    }
    if (f) {
        ED_NOMEFUNC->setText(f->nome);
        LBL_SALARIO->setText(qv::formatMoney(f->salario.sign() > 0 ? f->salario : qv::Money()));
    } else {
        ED_NOMEFUNC->clear();
        LBL_SALARIO->setText(kZero);
    }
    mostrarPeriodo();
    if (lido && !f) {
        qv::Messages::plain(kFuncionarioInexistente, this);
        ED_CODFUNC->clear();
        ED_CODFUNC->setFocus();
    }
    m_saindo = false;
}

void TForm_PagtoFunc::Image1Click()
{
    m_estado.ModoPesquisa = kModoPesquisa;
    if (!pesquisarFuncionario)
        return;
    pesquisarFuncionario([this](int codigo, const QString &nome) {
        ED_CODFUNC->setText(QString::number(codigo));
        ED_NOMEFUNC->setText(nome);
        ED_CODFUNC->setFocus();
        ED_CODFUNCExit();
    });
}

void TForm_PagtoFunc::mostrarPeriodo()
{
    const Periodo p = m_pagtos.periodoAtual();
    DB_STATUSMOV->setText(p.status.trimmed());
    DBDateEdit1->setText(qv::formatDate(p.inicio));
    DBDateEdit2->setText(qv::formatDate(p.fecha));
    botoesPeriodo();
    Calcula_saldo();
}

void TForm_PagtoFunc::botoesPeriodo()
{
    const bool novo = m_pagtos.periodoAtual().novo();
    Btn_abrirmov->setText(novo ? kCancelar : kAbrirMovimento);
    // without an employee it answers with its message
    Btn_abrirmov->setEnabled(novo || !m_pagtos.funcionario() || m_pagtos.podeAbrir());
    Btn_fecharmov->setEnabled(m_pagtos.podeFechar());
    DBNavigator1->atualizar();
}

void TForm_PagtoFunc::limparEntrada()
{
    ED_DESCR->clear();
    C_VALOR->clear();
    Data_pagto->clear();
}

void TForm_PagtoFunc::Btn_abrirmovClick()
{
    if (m_pagtos.periodoAtual().novo()) {
        m_pagtos.cancelarAbertura();
        mostrarPeriodo();
        return;
    }
    if (ED_CODFUNC->text().trimmed().isEmpty()) {
        qv::Messages::plain(kInformeFuncionario, this);
        ED_CODFUNC->setFocus();
        return;
    }
    std::optional<Recusa> recusa;
    try {
        recusa = m_pagtos.abrirPeriodo(m_hoje);
    } catch (const std::exception &e) {
        falhaBanco(e);
        return;
    }
    if (recusa) {
        qv::Messages::plain(recusa->mensagem, this);
        focar(recusa->campo);
        return;
    }
    mostrarPeriodo();
    ED_DESCR->setFocus();
}

void TForm_PagtoFunc::Btn_fecharmovClick()
{
    if (!m_pagtos.podeFechar())
        return;
    if (!qv::Messages::ask(kConfirmaFechamento, this, true, qv::Messages::kTitle, qv::MsgIcon::Warning))
        return;
    const Resultado r = m_pagtos.fecharPeriodo(m_hoje, lerData(DBDateEdit1), lerData(DBDateEdit2));
    if (!r.ok) {
        falha(r);
        return;
    }
    mostrarPeriodo();
    limparEntrada();
}

bool TForm_PagtoFunc::Button3Click()
{
    if (ED_CODFUNC->text().trimmed().isEmpty()) {
        qv::Messages::plain(kInformeFuncionario, this);
        ED_CODFUNC->setFocus();
        return false;
    }
    EntradaPagamento e;
    e.descricao = ED_DESCR->text();
    e.valor = qv::lerValorDigitado(C_VALOR->text(), qv::RegraValor{12, 2, false}).valor;
    e.data = lerData(Data_pagto);
    e.pelaCaixa = CMB_CAIXA->currentText();
    if (const auto recusa = m_pagtos.verificar(e, m_hoje)) {
        if (!recusa->mensagem.isEmpty())
            qv::Messages::plain(recusa->mensagem, this);
        focar(recusa->campo);
        return false;
    }
    const Resultado r = m_pagtos.incluir(e, m_hoje, lerData(DBDateEdit1));
    if (!r.ok) {
        falha(r);   // what was typed stays
        mostrarPeriodo();
        return false;
    }
    limparEntrada();
    mostrarPeriodo();
    qv::Messages::plain(kPagamentoIncluso, this);
    ED_DESCR->setFocus();
    return true;
}

void TForm_PagtoFunc::C_VALORExit()
{
    if (Data_pagto->text().trimmed().isEmpty())
        Data_pagto->setText(qv::formatDate(m_hoje));
}

void TForm_PagtoFunc::DicasClick()
{
    qv::Messages::info(kDicas, this);
}

void TForm_PagtoFunc::ExcluirTudo()
{
    if (!qv::Messages::ask(kConfirmaExcluirPeriodo, this, true, qv::Messages::kTitle, qv::MsgIcon::Warning))
        return;
    if (!m_pagtos.periodoAtual().existe())
        return;
    const Resultado r = m_pagtos.excluirPeriodo();
    falha(r);
    mostrarPeriodo();
}

int TForm_PagtoFunc::idPagamentoAtual() const
{
    auto &l = const_cast<EmployeePayments &>(m_pagtos).pagamentos();
    return l.isOpen() && !l.isEmpty() ? l.value(QStringLiteral("AUTCOD_PGD")).toInt() : 0;
}

void TForm_PagtoFunc::ExcluirPagamento1Click()
{
    const int id = idPagamentoAtual();
    if (id <= 0)
        return;
    if (!qv::Messages::ask(kConfirmaExcluirPagamento, this, true, qv::Messages::kTitle, qv::MsgIcon::Warning))
        return;
    const Resultado r = m_pagtos.excluirPagamento(id, m_hoje);
    falha(r);
    mostrarPeriodo();
}

void TForm_PagtoFunc::Calcula_saldo()
{
    const Totais t = m_pagtos.totais();
    LBL_TOTALPAGTO->setText(qv::formatMoney(t.total));
    LBL_SALDOSALARIO->setText(qv::formatMoney(t.saldo));
    LBL_VALORES_EXTRAS->setText(qv::formatMoney(t.extras));
}

void TForm_PagtoFunc::selecionarLinha(int linha)
{
    if (linha < 0 || linha >= m_modelo->rowCount())
        return;
    m_modelo->setCurrentRow(linha);
    DBGrid1->selectRow(linha);
}

void TForm_PagtoFunc::imprimir(std::unique_ptr<qv::report::Report> r, const QString &titulo)
{
    r->setPrinterName(impRelatorio);
    if (abrirImpressao)
        abrirImpressao(std::move(r), titulo);
    else
        qv::printing::AbrirImpressao(std::move(r), titulo, empresa, this);
}

void TForm_PagtoFunc::Button1Click()
{
    PagamentoComprovante p;
    auto &l = m_pagtos.pagamentos();
    if (l.isOpen() && !l.isEmpty()) {
        p.valor = qv::Decimal::fromDouble(l.value(QStringLiteral("VALOR")).toDouble(), 2);
        p.descricao = l.value(QStringLiteral("DESCRICAO")).toString();
        p.data = l.value(QStringLiteral("DATAMOV")).toDate();
    }
    imprimir(montarComprovante(p, empresa, ED_NOMEFUNC->text()), kTituloComprovante);
}

void TForm_PagtoFunc::MostrarRelatorio()
{
    Panel_relatorio->adjustSize();
    Panel_relatorio->move(8, 550);
    Panel_relatorio->show();
    Panel_relatorio->raise();
    DateEdit1->setFocus();
}

void TForm_PagtoFunc::ComboBox2Exit()
{
    if (ComboBox2->currentIndex() != 1)
        return;
    ComboBox1->setCurrentIndex(m_pagtos.periodoAtual().status != kAberta ? 1 : 0);
}

void TForm_PagtoFunc::Button2Click()
{
    const bool doFuncionario = ComboBox2->currentIndex() == 1;
    if (doFuncionario && ED_CODFUNC->text().trimmed().isEmpty()) {
        qv::Messages::plain(kRelatorioSemFuncionario, this);
        ED_CODFUNC->setFocus();
        return;
    }
    FiltroRelatorio f;
    f.de = lerData(DateEdit1);
    f.ate = lerData(DateEdit2);
    if (!f.de.isValid() || !f.ate.isValid()) {
        qv::Messages::plain(kInformeDataInicial, this);
        DateEdit1->setFocus();
        return;
    }
    f.fechadas = ComboBox1->currentIndex() == 1;
    if (doFuncionario)
        f.codFunc = m_pagtos.funcionario() ? m_pagtos.funcionario()->codigo : ED_CODFUNC->text().trimmed().toInt();
    std::unique_ptr<qv::report::Report> r;
    try {
        CursorEspera espera;
        r = montarRelatorioPagamentos(m_dm.CONEX, f, empresa);
    } catch (const std::exception &e) {
        falhaBanco(e);
        return;
    }
    imprimir(std::move(r), kTituloRelatorio);
}

bool TForm_PagtoFunc::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusOut) {
        if (o == ED_CODFUNC) {
            // a code other than the employee shown loads that employee
            const QString codigo = ED_CODFUNC->text().trimmed();
            const auto &f = m_pagtos.funcionario();
            if (!codigo.isEmpty() && (!f || codigo.toInt() != f->codigo))
                ED_CODFUNCExit();
        } else if (o == C_VALOR) {
            C_VALORExit();
        } else if (o == ComboBox2) {
            ComboBox2Exit();
        }
    } else if (e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        if (o == DBGrid1) {
            if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
                return true;   // the grid never deletes
        } else if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (o == ED_CODFUNC)
                ED_DESCR->setFocus();
            else
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace qv::finance::employees
