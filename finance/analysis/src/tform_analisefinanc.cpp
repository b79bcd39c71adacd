#include "qv/finance/analysis/tform_analisefinanc.h"

#include "qv/db/aplicacaoprotegida.h"
#include "qv/db/error.h"
#include "qv/finance/analysis/qrp_analisefin.h"
#include "qv/finance/common/campos.h"
#include "qv/format.h"
#include "qv/campovalor.h"
#include "qv/messages.h"
#include "qv/valordigitado.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::finance::analysis {

namespace {

const QColor kCorBanco(253, 255, 225); // figures the window reads: not typed
const QString kLegendaInicial = QStringLiteral("Saldo Financeiro em .............................:");

qv::Money valorDoCampo(const QLineEdit *e)
{
    const auto v = qv::lerValorDigitado(e->text(), qv::RegraValor::dinheiro());
    return v.valido() ? v.valor : qv::Money();
}

void mostrar(QLineEdit *e, qv::Money v)
{
    e->setText(qv::formatNumber(v));
}

QFont negrito(QFont f, int pontos = 0)
{
    f.setBold(true);
    if (pontos > 0)
        f.setPointSize(pontos);
    return f;
}

// A caption of one or two parts: the first bold, the second (" ( Pagas ):") in normal weight.
QWidget *legenda(const QString &principal, const QString &complemento, QWidget *pai)
{
    auto *w = new QWidget(pai);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addWidget(rotulo(principal, w));
    if (!complemento.isEmpty())
        h->addWidget(rotulo(complemento, w, false));
    h->addStretch(1);
    return w;
}

QLabel *total(const char *nome, QWidget *pai)
{
    auto *l = rotulo(qv::formatMoney({}), pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFont(negrito(l->font(), 11));
    l->setMinimumWidth(170);
    return l;
}

} // namespace

TForm_analiseFinanc::TForm_analiseFinanc(qv::db::Connection &c, QWidget *parent, const QDate &hoje)
    : QDialog(parent), m_analise(c), m_hoje(hoje)
{
    setObjectName(QStringLiteral("Form_analiseFinanc"));
    setWindowTitle(QStringLiteral("QUORVEL - Análise Financeira"));
    setModal(true);
    auto *v = new QVBoxLayout(this);

    LBL_TITULO = rotulo(QStringLiteral("ANÁLISE FINANCEIRA DA EMPRESA"), this);
    LBL_TITULO->setFont(negrito(LBL_TITULO->font(), 15));
    LBL_TITULO->setAlignment(Qt::AlignCenter);
    v->addWidget(LBL_TITULO);

    // the month and the year
    auto *topo = new QHBoxLayout;
    topo->addWidget(rotulo(QStringLiteral("MÊS:"), this));
    CMB_MES = lista(QStringLiteral("CMB_MES"), this, nomesMeses());
    CMB_MES->setCurrentIndex(-1);
    CMB_MES->setMinimumWidth(150);
    topo->addWidget(CMB_MES);
    topo->addSpacing(12);
    topo->addWidget(rotulo(QStringLiteral("ANO:"), this));
    Ed_ano = campoNumero(QStringLiteral("Ed_ano"), this, 4);
    Ed_ano->setMaximumWidth(70);
    topo->addWidget(Ed_ano);
    auto *setas = new QVBoxLayout;
    setas->setSpacing(0);
    UpDown3_cima = new QToolButton(this);
    UpDown3_cima->setObjectName(QStringLiteral("UpDown3_cima"));
    UpDown3_cima->setArrowType(Qt::UpArrow);
    UpDown3_baixo = new QToolButton(this);
    UpDown3_baixo->setObjectName(QStringLiteral("UpDown3_baixo"));
    UpDown3_baixo->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {UpDown3_cima, UpDown3_baixo}) {
        b->setFixedSize(22, 13);
        b->setFocusPolicy(Qt::NoFocus);
        setas->addWidget(b);
    }
    topo->addLayout(setas);
    topo->addSpacing(20);
    BTN_OBTERDADOS = botao(QStringLiteral("OBTER DADOS/CALCULAR"), QStringLiteral("BTN_OBTERDADOS"), this);
    BTN_OBTERDADOS->setFont(negrito(BTN_OBTERDADOS->font()));
    topo->addWidget(BTN_OBTERDADOS);
    topo->addStretch(1);
    v->addLayout(topo);

    // receipts and expenses side by side
    auto *lados = new QHBoxLayout;
    const auto quadro = [this](const QString &titulo) {
        auto *f = new QFrame(this);
        f->setFrameShape(QFrame::StyledPanel);
        auto *g = new QGridLayout(f);
        auto *t = rotulo(titulo, f);
        t->setFont(negrito(t->font(), 12));
        g->addWidget(t, 0, 0, 1, 2);
        g->setColumnStretch(0, 1);
        return std::make_pair(f, g);
    };
    auto [fr, gr] = quadro(QStringLiteral("RECEITAS"));
    auto [fd, gd] = quadro(QStringLiteral("DESPESAS"));
    const auto linha = [](QGridLayout *g, const QString &l1, const QString &l2, QLineEdit *e) {
        const int r = g->rowCount();
        g->addWidget(legenda(l1, l2, g->parentWidget()), r, 0);
        g->addWidget(e, r, 1);
    };
    const QString rec = QStringLiteral("RECEBIMENTOS");
    C_VD_VISTA = campoFigura("C_VD_VISTA", false);
    C_ENTRADA = campoFigura("C_ENTRADA", false);
    C_PIX = campoFigura("C_PIX", false);
    C_REC_CONTAS = campoFigura("C_REC_CONTAS", false);
    C_REC_CARTAO = campoFigura("C_REC_CARTAO", false);
    C_REC_OUTROS = campoFigura("C_REC_OUTROS", true);
    linha(gr, QStringLiteral("VENDAS A VISTA"), {}, C_VD_VISTA);
    linha(gr, QStringLiteral("ENTRADAS ( Em dinheiro )"), {}, C_ENTRADA);
    linha(gr, QStringLiteral("ENTRADAS ( Parte em Pix )"), {}, C_PIX);
    linha(gr, rec, QStringLiteral(" ( do contas a Receber ):"), C_REC_CONTAS);
    linha(gr, rec, QStringLiteral(" ( de Parcelas a Cartão no Mês ):"), C_REC_CARTAO);
    linha(gr, rec, QStringLiteral(" ( Outros. Sem Registro no sistema ):"), C_REC_OUTROS);

    D_DUPLIC = campoFigura("D_DUPLIC", false);
    D_DUPLIC_APAGAR = campoFigura("D_DUPLIC_APAGAR", false);
    D_IMPOSTO = campoFigura("D_IMPOSTO", true);
    D_OPERACIONAL = campoFigura("D_OPERACIONAL", true);
    D_ALUGUEL = campoFigura("D_ALUGUEL", true);
    D_FINANC = campoFigura("D_FINANC", true);
    D_EXTRAS = campoFigura("D_EXTRAS", true);
    const QString dup = QStringLiteral("DUPLICATAS");
    linha(gd, dup, QStringLiteral(" ( Pagas ):"), D_DUPLIC);
    linha(gd, dup, QStringLiteral(" ( A Pagar ):"), D_DUPLIC_APAGAR);
    linha(gd, QStringLiteral("IMPOSTOS"), QStringLiteral(" ( de Entradas e Saídas de Mercadorias ):"), D_IMPOSTO);
    linha(gd, QStringLiteral("DESPESAS OPERACIONAIS  *"), {}, D_OPERACIONAL);
    linha(gd, QStringLiteral("DESPESAS COM ALUGUEIS"), {}, D_ALUGUEL);
    linha(gd, QStringLiteral("PAGTO DE FINANCIAMENTOS"), {}, D_FINANC);
    linha(gd, QStringLiteral("OUTROS PAGTOS EXTRAS"), {}, D_EXTRAS);

    // the totals on one line below both columns; the fixed costs' buttons beside the expenses'
    Button2 = botao(QStringLiteral("Guardar"), QStringLiteral("Button2"), fd);
    Button3 = botao(QStringLiteral("Resgatar"), QStringLiteral("Button3"), fd);
    Button2->setToolTip(QStringLiteral("Guarda as despesas operacionais, com aluguéis, financiamentos e extras"));
    Button3->setToolTip(QStringLiteral("Traz as despesas guardadas para este mês"));
    LBL_TOTALREC = total("LBL_TOTALREC", fr);
    LBL_TOTALDESP = total("LBL_TOTALDESP", fd);
    const int ultima = std::max(gr->rowCount(), gd->rowCount());
    for (auto [g, l] : {std::pair{gr, LBL_TOTALREC}, std::pair{gd, LBL_TOTALDESP}}) {
        g->setRowStretch(ultima, 1);
        auto *linhaTotal = new QHBoxLayout;
        if (g == gd) {
            linhaTotal->addWidget(Button2);
            linhaTotal->addWidget(Button3);
        }
        linhaTotal->addStretch(1);
        auto *t = rotulo(QStringLiteral("TOTAL"), g->parentWidget());
        t->setFont(negrito(t->font(), 11));
        linhaTotal->addWidget(t);
        g->addLayout(linhaTotal, ultima + 1, 0);
        g->addWidget(l, ultima + 1, 1);
    }
    lados->addWidget(fr, 1);
    lados->addWidget(fd, 1);
    v->addLayout(lados);

    // what the fixed costs are
    auto *nota = rotulo(QStringLiteral("( * ) Soma de todos os custos fixo do mês, como Salários, Água, Energia, Provedor, "
                                       "FGTS e outros.        Caso não queira informar separdo, inclua o Aluguel."),
                        this, false);
    nota->setObjectName(QStringLiteral("LBL_NOTA"));
    v->addWidget(nota);
    auto *obs = rotulo(QStringLiteral("Obs.: Campos na cor Branca você deverá informar manualmente  os Valores."), this);
    obs->setObjectName(QStringLiteral("LBL_OBS"));
    obs->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0);"));
    v->addWidget(obs);

    // the balance
    auto *fim = new QHBoxLayout;
    LBL_LEGENDASALDO = rotulo(kLegendaInicial, this);
    LBL_LEGENDASALDO->setObjectName(QStringLiteral("LBL_LEGENDASALDO"));
    LBL_LEGENDASALDO->setFont(negrito(LBL_LEGENDASALDO->font(), 13));
    LBL_SALDO = total("LBL_SALDO", this);
    LBL_SALDO->setFont(negrito(LBL_SALDO->font(), 14));
    LBL_SALDO->setMinimumWidth(200);
    LBL_SALDO->setStyleSheet(QStringLiteral("color: blue;"));
    BTN_IMPRIMIR = botao(QStringLiteral("Imprimir"), QStringLiteral("BTN_IMPRIMIR"), this);
    fim->addWidget(LBL_LEGENDASALDO);
    fim->addWidget(LBL_SALDO);
    fim->addStretch(1);
    fim->addWidget(BTN_IMPRIMIR);
    v->addLayout(fim);

    // FormShow: an empty year becomes the current year
    Ed_ano->setText(QString::number(m_hoje.year()));

    connect(UpDown3_cima, &QToolButton::clicked, this, [this] { UpDown3Click(true); });
    connect(UpDown3_baixo, &QToolButton::clicked, this, [this] { UpDown3Click(false); });
    connect(CMB_MES, qOverload<int>(&QComboBox::activated), this, [this] { CMB_MESCloseUp(); });
    connect(BTN_OBTERDADOS, &QPushButton::clicked, this, [this] { BTN_OBTERDADOSClick(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(BTN_IMPRIMIR, &QPushButton::clicked, this, [this] { BTN_IMPRIMIRClick(); });
}

TForm_analiseFinanc::~TForm_analiseFinanc() = default;

QLineEdit *TForm_analiseFinanc::campoFigura(const char *nome, bool digitado)
{
    auto *e = campoValor(QString::fromLatin1(nome), this);
    // ten digits of reais: the thirteen figures summed stay far inside the decimal type
    qv::aplicarRegraValor(e, {10, 2, false});
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("999.999.999,99")) + 16);
    mostrar(e, {});
    if (digitado) {
        pintar(e, Qt::white);
        // C_REC_OUTROSExit ... D_EXTRASExit: leaving a white field recalculates
        e->installEventFilter(this);
    } else {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        pintar(e, kCorBanco);
    }
    return e;
}

bool TForm_analiseFinanc::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusOut) {
        auto *campo = qobject_cast<QLineEdit *>(o);
        const auto motivo = static_cast<QFocusEvent *>(e)->reason();
        // another window taking the focus (a message box) is not leaving the field
        if (campo && motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason && !m_calculando) {
            mostrar(campo, valorDoCampo(campo));
            BTN_OBTERDADOSClick();
        }
    }
    return QDialog::eventFilter(o, e);
}

void TForm_analiseFinanc::UpDown3Click(bool acima)
{
    const QString t = Ed_ano->text().trimmed();
    if (t.isEmpty()) {
        Ed_ano->setText(QString::number(m_hoje.year()));
        return;
    }
    const int ano = t.toInt() + (acima ? 1 : -1);
    if (ano >= 1 && ano <= 9999)
        Ed_ano->setText(QString::number(ano));
}

void TForm_analiseFinanc::CMB_MESCloseUp()
{
    BTN_OBTERDADOSClick();
}

FigurasMes TForm_analiseFinanc::figuras() const
{
    return {valorDoCampo(C_VD_VISTA),   valorDoCampo(C_ENTRADA), valorDoCampo(C_PIX),
            valorDoCampo(C_REC_CONTAS), valorDoCampo(C_REC_CARTAO), valorDoCampo(D_DUPLIC),
            valorDoCampo(D_DUPLIC_APAGAR)};
}

ValoresDigitados TForm_analiseFinanc::digitados() const
{
    return {valorDoCampo(C_REC_OUTROS), valorDoCampo(D_IMPOSTO), valorDoCampo(D_OPERACIONAL),
            valorDoCampo(D_ALUGUEL),    valorDoCampo(D_FINANC),  valorDoCampo(D_EXTRAS)};
}

bool TForm_analiseFinanc::BTN_OBTERDADOSClick()
{
    if (m_calculando)
        return false;
    m_calculando = true;
    const int mes = CMB_MES->currentIndex() + 1;
    const QString anoTexto = Ed_ano->text().trimmed();
    const int ano = anoTexto.toInt();
    FigurasMes f;
    TotaisAnalise t;
    bool ok = true;
    if (mes >= 1 && (ano < 1 || ano > 9999)) {
        qv::Messages::warning(kMsgAnoInvalido, this);
        Ed_ano->setFocus();
        ok = false;
    } else {
        try {
            if (mes >= 1) {
                CursorEspera espera;
                f = m_analise.figurasDoMes(mes, ano);
            }
            t = FinancialAnalysis::totalizar(f, digitados());
        } catch (const qv::db::DbError &e) {
            // the fields keep what they showed
            qv::Messages::error(qv::db::textoFalhaComunicacao(e), this);
            ok = false;
        } catch (const qv::DecimalOverflow &e) {
            qv::Messages::error(QString::fromUtf8(e.what()), this);
            ok = false;
        } catch (const std::invalid_argument &) {
            // a sum beyond what an amount holds (damaged rows) arrives as a number it cannot be
            qv::Messages::error(QString::fromUtf8(qv::DecimalOverflow().what()), this);
            ok = false;
        }
    }
    if (ok) {
        mostrar(C_ENTRADA, f.entradas);
        mostrar(C_PIX, f.pix);
        mostrar(C_VD_VISTA, f.vendasVista);
        mostrar(C_REC_CONTAS, f.recebimentos);
        mostrar(C_REC_CARTAO, f.cartoes);
        mostrar(D_DUPLIC, f.duplicatasPagas);
        mostrar(D_DUPLIC_APAGAR, f.duplicatasAPagar);
        mostrarTotais(t);
        LBL_LEGENDASALDO->setText(legendaSaldo(mes, anoTexto));
    }
    m_calculando = false;
    return ok;
}

void TForm_analiseFinanc::mostrarTotais(const TotaisAnalise &t)
{
    LBL_TOTALDESP->setText(qv::formatMoney(t.despesas));
    LBL_TOTALREC->setText(qv::formatMoney(t.receitas));
    LBL_SALDO->setText(qv::formatMoney(t.saldo));
    LBL_SALDO->setStyleSheet(t.saldo.sign() < 0 ? QStringLiteral("color: red;") : QStringLiteral("color: blue;"));
}

void TForm_analiseFinanc::Button2Click()
{
    BaseOperacional b;
    b.operacionais = qv::formatNumber(valorDoCampo(D_OPERACIONAL));
    b.alugueis = qv::formatNumber(valorDoCampo(D_ALUGUEL));
    b.financiamentos = qv::formatNumber(valorDoCampo(D_FINANC));
    b.extras = qv::formatNumber(valorDoCampo(D_EXTRAS));
    if (!guardarBase(arquivoBase, b)) {
        qv::Messages::error(kMsgBaseNaoGravada.arg(arquivoBase), this);
        return;
    }
    qv::Messages::info(kMsgBaseGuardada, this);
}

void TForm_analiseFinanc::Button3Click()
{
    // the totals stay as they are until the next recalculation
    const BaseOperacional b = resgatarBase(arquivoBase);
    D_OPERACIONAL->setText(b.operacionais);
    D_ALUGUEL->setText(b.alugueis);
    D_FINANC->setText(b.financiamentos);
    D_EXTRAS->setText(b.extras);
}

void TForm_analiseFinanc::BTN_IMPRIMIRClick()
{
    if (!abrirImpressao)
        return;
    // the printed totals are those of the printed lines: fetched costs not yet totalled
    // are totalled first (from the fields as shown; nothing is read again)
    const FigurasMes f = figuras();
    const ValoresDigitados v = digitados();
    const TotaisAnalise t = FinancialAnalysis::totalizar(f, v);
    mostrarTotais(t);
    std::unique_ptr<qv::report::Report> r;
    {
        CursorEspera espera;
        r = relatorioAnalise(empresa, f, v, t, LBL_LEGENDASALDO->text());
        if (!impressora.isEmpty())
            r->setPrinterName(impressora);
    }
    abrirImpressao(std::move(r), kTituloRelatorioAnalise);
}

} // namespace qv::finance::analysis
