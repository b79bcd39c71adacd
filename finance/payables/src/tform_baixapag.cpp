#include "qv/finance/payables/tform_baixapag.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/finance/common/campos.h"
#include "qv/finance/settlement/tform_controlebaixas.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"
#include "qv/valordigitado.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qv::finance::payables {

using qv::Messages;

namespace {

const QStringList kTitulos = {QStringLiteral("Nº DOCTO"), QStringLiteral("PARC"),   QStringLiteral("VENCTO"),
                              QStringLiteral("VALOR"),    QStringLiteral("DESCTO"), QStringLiteral("JUROS"),
                              QStringLiteral("VLR. RECEBIDO"), QStringLiteral("DATA PGTO")};

QString dataCurta(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : QString();
}

} // namespace

TForm_baixaPag::TForm_baixaPag(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_estado(estado)
{
    setObjectName(QStringLiteral("Form_baixaPag"));
    setWindowTitle(QStringLiteral("QUORVEL - BAIXA DE CONTAS A PAGAR"));
    setModal(true);

    auto *v = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("BAIXA DUPLICATAS A PAGAR"), this);
    QFont ft = titulo->font();
    ft.setBold(true);
    ft.setPointSize(ft.pointSize() + 4);
    titulo->setFont(ft);
    v->addWidget(titulo);

    auto *g = new QGridLayout;
    int l = 0;
    g->addWidget(new QLabel(QStringLiteral("CÓD. FORN.:"), this), l, 0);
    auto *linhaForn = new QHBoxLayout;
    Edit1 = qv::finance::campo(QStringLiteral("Edit1"), this);
    Edit1->setFixedWidth(90);
    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]{0,9}")), Edit1));
    Image1 = new QToolButton(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setText(QStringLiteral("..."));
    Image1->setToolTip(QStringLiteral("Pesquisar Fornecedor (F7)"));
    LBL_NOMECLI = new QLabel(this);
    LBL_NOMECLI->setObjectName(QStringLiteral("LBL_NOMECLI"));
    linhaForn->addWidget(Edit1);
    linhaForn->addWidget(Image1);
    linhaForn->addWidget(LBL_NOMECLI, 1);
    g->addLayout(linhaForn, l, 1, 1, 5);
    ++l;
    g->addWidget(new QLabel(QStringLiteral("Nº DA PARC..:"), this), l, 0);
    Edit3 = qv::finance::campo(QStringLiteral("Edit3"), this);
    Edit3->setFixedWidth(60);
    Edit3->setMaxLength(3);
    g->addWidget(Edit3, l, 1);
    g->addWidget(new QLabel(QStringLiteral("Nº DOCUMENTO"), this), l, 2);
    Edit2 = qv::finance::campo(QStringLiteral("Edit2"), this);
    Edit2->setFixedWidth(130);
    Edit2->setMaxLength(12);
    g->addWidget(Edit2, l, 3);
    g->addWidget(new QLabel(QStringLiteral("[ Esse campo não é obrigatório informar na pesquisa ]"), this), l, 4, 1, 2);
    ++l;
    g->addWidget(new QLabel(QStringLiteral("DESCRIÇÃO:"), this), l, 0);
    LBL_DESCRICAO = new QLabel(this);
    LBL_DESCRICAO->setObjectName(QStringLiteral("LBL_DESCRICAO"));
    g->addWidget(LBL_DESCRICAO, l, 1, 1, 5);
    ++l;
    g->addWidget(new QLabel(QStringLiteral("VALOR:"), this), l, 0);
    C_Valor = qv::finance::campoValor(QStringLiteral("C_Valor"), this);
    C_Valor->setReadOnly(true);
    g->addWidget(C_Valor, l, 1);
    g->addWidget(new QLabel(QStringLiteral("VENCIMENTO:"), this), l, 2);
    C_VENC = qv::finance::campo(QStringLiteral("C_VENC"), this);
    C_VENC->setFixedWidth(110);
    C_VENC->setReadOnly(true);
    g->addWidget(C_VENC, l, 3);
    ++l;
    g->addWidget(new QLabel(QStringLiteral("DESCONTO"), this), l, 0);
    c_desc = qv::finance::campoValor(QStringLiteral("c_desc"), this);
    g->addWidget(c_desc, l, 1);
    g->addWidget(new QLabel(QStringLiteral("JUROS/MULTA"), this), l, 2);
    C_JUROS = qv::finance::campoValor(QStringLiteral("C_JUROS"), this);
    g->addWidget(C_JUROS, l, 3);
    ++l;
    g->addWidget(new QLabel(QStringLiteral("TOTAL PAGO"), this), l, 0);
    C_VLRTOTAL = qv::finance::campoValor(QStringLiteral("C_VLRTOTAL"), this);
    g->addWidget(C_VLRTOTAL, l, 1);
    g->addWidget(new QLabel(QStringLiteral("PAGOU EM..:"), this), l, 2);
    DateEdit1 = qv::finance::campoData(QStringLiteral("DateEdit1"), this);
    g->addWidget(DateEdit1, l, 3);
    Button1 = new QPushButton(QStringLiteral("CONFIRMAR"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    g->addWidget(Button1, l, 4);
    g->setColumnStretch(5, 1);
    v->addLayout(g);

    v->addWidget(new QLabel(QStringLiteral("Duplo click nas Parcelas chama a Parcela para dá baixa"), this));
    DBGrid1 = new QTableWidget(0, kTitulos.size(), this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(kTitulos);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(DBGrid1, 1);
    PopupMenu1 = new QMenu(this);
    RetirarBaixa1 = PopupMenu1->addAction(QStringLiteral("Retirar Baixa da Duplicata"));

    connect(Image1, &QToolButton::clicked, this, [this] {
        if (pesquisarFornecedor)
            pesquisarFornecedor([this](const QString &cod) {
                Edit1->setText(cod);
                Edit1Exit();
            });
    });
    connect(Button1, &QPushButton::clicked, this, &TForm_baixaPag::Button1Click);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { DBGrid1DblClick(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TForm_baixaPag::ordenarPor);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    connect(RetirarBaixa1, &QAction::triggered, this, &TForm_baixaPag::RetirarBaixadaDuplicata1Click);
    connect(c_desc, &QLineEdit::textEdited, this, [this] { recalcularTotal(); });
    connect(C_JUROS, &QLineEdit::textEdited, this, [this] { recalcularTotal(); });
    for (QWidget *w : {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(Edit2), static_cast<QWidget *>(Edit3),
                       static_cast<QWidget *>(C_VLRTOTAL), static_cast<QWidget *>(DateEdit1),
                       static_cast<QWidget *>(c_desc), static_cast<QWidget *>(C_JUROS), static_cast<QWidget *>(DBGrid1)})
        w->installEventFilter(this);

    abrirRestante = [this](const qv::finance::settlement::PropostaRestante &p) {
        qv::finance::settlement::Tform_controlebaixas d(this);
        d.abrirAjuda = abrirAjuda;
        d.numeroParcela = p.numeroParcela;
        d.preencher(p);
        return d.executar();
    };
    Edit1->setFocus();
    resize(1000, 600);
}

TForm_baixaPag::~TForm_baixaPag() = default;

QDate TForm_baixaPag::dataHoje() const { return hoje.isValid() ? hoje : QDate::currentDate(); }

qv::Money TForm_baixaPag::valorDe(const QLineEdit *e) const
{
    const qv::LeituraValor l = qv::lerValorDigitado(e->text(), qv::RegraValor::dinheiro());
    return l.valido() ? l.valor : qv::Money();
}

void TForm_baixaPag::falhaBanco(const QString &texto, const std::exception &e)
{
    const auto *db = dynamic_cast<const qv::db::DbError *>(&e);
    const QString detalhe = db ? db->message() : QString::fromUtf8(e.what());
    Messages::errorWithDetails(texto + QLatin1Char(' ') + detalhe, detalhe, this);
}

void TForm_baixaPag::preencher(const PresetBaixaPagar &p)
{
    Edit1->setText(p.codFornecedor);
    listar();
    C_Valor->setText(qv::formatNumber(p.valor));
    C_VLRTOTAL->setText(qv::formatNumber(p.valor));
    c_desc->setText(qv::formatNumber(p.desconto));
    C_JUROS->setText(qv::formatNumber(qv::Money()));
    DateEdit1->setText(qv::formatDate(p.pagamento.isValid() ? p.pagamento : dataHoje()));
    C_VENC->setText(qv::formatDate(p.vencimento));
    LBL_NOMECLI->setText(p.nomeFornecedor);
    LBL_DESCRICAO->setText(p.descricao);
    Edit3->setText(p.parcela);
    Edit2->setText(p.documento);
    LancSelecionado = p.lanc;
    mostrarLinhas();
}

bool TForm_baixaPag::listar()
{
    m_linhas.clear();
    bool ok = false;
    const qint64 cod = QString(Edit1->text()).remove(QLatin1Char(',')).trimmed().toLongLong(&ok);
    if (ok) {
        try {
            m_linhas = listarBaixaPagar(m_dm.CONEX, cod, Edit2->text(), dataHoje());
        } catch (const std::exception &e) {
            mostrarLinhas();
            falhaBanco(QStringLiteral("Falha ao ler as parcelas, DETALHE:"), e);
            return false;
        }
    }
    mostrarLinhas();
    return true;
}

void TForm_baixaPag::mostrarLinhas()
{
    DBGrid1->setRowCount(int(m_linhas.size()));
    for (int r = 0; r < int(m_linhas.size()); ++r) {
        const auto &p = m_linhas[size_t(r)];
        const QStringList textos = {p.documento,
                                    p.parcela,
                                    dataCurta(p.vencimento),
                                    qv::formatNumber(p.valor),
                                    qv::formatNumber(p.desconto),
                                    qv::formatNumber(p.juros),
                                    qv::formatNumber(p.pago),
                                    dataCurta(p.pagamento)};
        // the instalment in the fields: bold green on yellow
        const bool naTela = p.vencimento.isValid() && qv::formatDate(p.vencimento) == C_VENC->text();
        for (int c = 0; c < textos.size(); ++c) {
            auto *it = new QTableWidgetItem(textos[c]);
            if (c >= 3 && c <= 6)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (naTela) {
                QFont f = DBGrid1->font();
                f.setBold(true);
                it->setFont(f);
                it->setForeground(QColor(0x00, 0x80, 0x00));
                it->setBackground(QColor(Qt::yellow));
            } else {
                it->setForeground(QColor(Qt::black));
            }
            DBGrid1->setItem(r, c, it);
        }
    }
}

int TForm_baixaPag::linhaDe(const QString &parcela, const QString &documento, bool comDocumento) const
{
    for (int i = 0; i < int(m_linhas.size()); ++i) {
        const auto &p = m_linhas[size_t(i)];
        if (p.parcela == parcela.trimmed() && (!comDocumento || p.documento == documento.trimmed()))
            return i;
    }
    return -1;
}

void TForm_baixaPag::pegarLinha(int i, bool tudo)
{
    if (i < 0 || i >= int(m_linhas.size()))
        return;
    const auto &p = m_linhas[size_t(i)];
    DBGrid1->selectRow(i);
    LBL_NOMECLI->setText(p.nomeFornecedor);
    C_Valor->setText(qv::formatNumber(p.valor));
    C_VENC->setText(qv::formatDate(p.vencimento));
    DateEdit1->setText(qv::formatDate(p.pagamento.isValid() ? p.pagamento : dataHoje()));
    C_VLRTOTAL->setText(qv::formatNumber(p.pago));
    LBL_DESCRICAO->setText(p.descricao);
    LancSelecionado = p.lanc;
    if (tudo) {
        c_desc->setText(qv::formatNumber(p.desconto));
        C_JUROS->setText(qv::formatNumber(p.juros));
        Edit3->setText(p.parcela);
        Edit2->setText(p.documento);
    }
    mostrarLinhas();
    DBGrid1->selectRow(i);
}

void TForm_baixaPag::Edit1Exit()
{
    if (Edit1->text().trimmed().isEmpty())
        return;
    if (!listar())
        return;
    if (m_linhas.empty()) {
        LBL_NOMECLI->clear();
        Messages::info(kMsgSemParcelasFornecedor, this);
        Edit1->clear();
        Edit1->setFocus();
        return;
    }
    int i = 0;
    if (!Edit2->text().trimmed().isEmpty() && !Edit3->text().trimmed().isEmpty())
        i = std::max(0, linhaDe(Edit3->text(), Edit2->text(), true));
    DBGrid1->selectRow(i);
    LBL_NOMECLI->setText(m_linhas[size_t(i)].nomeFornecedor);
}

void TForm_baixaPag::Edit2Exit()
{
    if (Edit2->text().trimmed().isEmpty())
        return;
    if (Edit1->text().trimmed().isEmpty()) {
        Messages::info(kMsgInformeFornecedorPesquisa, this);
        Edit1->setFocus();
        return;
    }
    if (!listar())
        return;
    if (m_linhas.empty()) {
        Messages::info(qv::finance::settlement::kMsgSemParcelas, this);
        Edit1->setFocus();
        return;
    }
    if (!Edit3->text().trimmed().isEmpty())
        pegarLinha(linhaDe(Edit3->text(), Edit2->text(), true), false);
}

void TForm_baixaPag::Edit3Exit()
{
    if (Edit3->text().trimmed().isEmpty() || Edit1->text().trimmed().isEmpty())
        return;
    const bool comDoc = !Edit2->text().trimmed().isEmpty();
    const int i = linhaDe(Edit3->text(), Edit2->text(), comDoc);
    if (i < 0)
        return;
    pegarLinha(i, false);
    if (comDoc)
        C_VLRTOTAL->setFocus();
}

void TForm_baixaPag::DBGrid1DblClick()
{
    const int i = DBGrid1->currentRow();
    if (i < 0 || i >= int(m_linhas.size()))
        return;
    pegarLinha(i, true);
    C_VLRTOTAL->setFocus();
}

bool TForm_baixaPag::DateEdit1Exit()
{
    const QString t = DateEdit1->text();
    if (QString(t).remove(QLatin1Char('/')).trimmed().isEmpty())
        return true;
    if (!qv::parseDate(t)) {
        Messages::info(qv::finance::settlement::kMsgDataInvalida, this);
        DateEdit1->setFocus();
        return false;
    }
    return true;
}

void TForm_baixaPag::recalcularTotal()
{
    for (QLineEdit *e : {c_desc, C_JUROS})
        if (e->text().trimmed().isEmpty())
            e->setText(QStringLiteral("0"));
    C_VLRTOTAL->setText(qv::formatNumber(valorDe(C_Valor) - valorDe(c_desc) + valorDe(C_JUROS)));
}

void TForm_baixaPag::limparCampos()
{
    for (QLineEdit *e : {C_VENC, C_Valor, c_desc, C_VLRTOTAL, C_JUROS, DateEdit1, Edit3, Edit2})
        e->clear();
    LBL_DESCRICAO->clear();
    LancSelecionado = 0;
    Edit1->setFocus();
}

void TForm_baixaPag::Button1Click()
{
    if (!DateEdit1Exit())
        return;
    const QDate pagamento = qv::parseDate(DateEdit1->text()).value_or(QDate());
    if (const auto m = verificarBaixaPagar(pagamento, Edit1->text(), LancSelecionado)) {
        Messages::info(*m, this);
        if (*m == kMsgInformeDataPagto)
            DateEdit1->setFocus();
        else if (*m == kMsgInformeFornecedor)
            Edit1->setFocus();
        return;
    }
    const qint64 lanc = LancSelecionado;
    const auto it = std::find_if(m_linhas.begin(), m_linhas.end(), [&](const auto &p) { return p.lanc == lanc; });
    BaixaPagar b;
    b.lanc = lanc;
    b.desconto = valorDe(c_desc);
    b.juros = valorDe(C_JUROS);
    b.pago = valorDe(C_VLRTOTAL);
    b.pagamento = pagamento;
    b.hoje = dataHoje();
    const QString parcela = it != m_linhas.end() ? it->parcela : Edit3->text().trimmed();
    const QDate venc = it != m_linhas.end() ? it->vencimento : qv::parseDate(C_VENC->text()).value_or(QDate());
    if (const auto p = restanteProposto(valorDe(C_Valor), venc, parcela, b.desconto, b.pago)) {
        m_estado.OrigemBaixa = QStringLiteral("PAG");
        b.restante = abrirRestante ? abrirRestante(*p) : std::nullopt;
        if (!b.restante) {
            BaixaCancelada = 0;   // cancelled in the dialog: nothing written, silently
            return;
        }
    }
    try {
        switch (gravarBaixaPagar(m_dm.CONEX, b)) {
        case ResultadoBaixaPagar::Gravada: break;
        case ResultadoBaixaPagar::JaBaixada:
            Messages::error(qv::finance::settlement::kMsgJaBaixada, this);
            Messages::info(qv::finance::settlement::kMsgBaixaCancelada, this);
            return;
        case ResultadoBaixaPagar::ParcelaSumiu:
            Messages::info(qv::finance::settlement::kMsgParcelaNaoExiste, this);
            return;
        }
    } catch (const std::exception &e) {
        falhaBanco(kMsgFalhaBaixaPagar, e);
        Messages::info(kMsgBaixaPagarCancelada, this);
        return;
    }
    limparCampos();
    listar();
    // the settled instalment, still listed (settled today)
    for (int i = 0; i < int(m_linhas.size()); ++i)
        if (m_linhas[size_t(i)].lanc == lanc)
            DBGrid1->selectRow(i);
    DBGrid1->setFocus();
}

void TForm_baixaPag::RetirarBaixadaDuplicata1Click()
{
    const int i = DBGrid1->currentRow();
    if (i < 0 || i >= int(m_linhas.size()))
        return;
    if (m_estado.operador.PermAltPagar != 1) {
        Messages::warning(kMsgSemPermissaoRetirar, this);
        return;
    }
    if (!Messages::ask(kPerguntaRetirar, this))
        return;
    const auto p = m_linhas[size_t(i)];
    try {
        const ResultadoRetirada r = retirarBaixaPagar(m_dm.CONEX, p.lanc);
        if (r.estado != ResultadoRetirada::Estado::Retirada) {
            Messages::warning(r.mensagem(), this);
            return;
        }
        if (m_estado.cfg.CfgMon == 1)
            m_dm.GravarMonit(QStringLiteral("RETIRARAM A BAIXA DO CONTAS A PAGAR, DA PARCELA N: ") + p.parcela
                                 + QStringLiteral("Doc. Nº: ") + p.documento + QStringLiteral("  DO FORNECEDOR: ")
                                 + Edit1->text() + QStringLiteral("  ") + LBL_NOMECLI->text(),
                             m_estado.operador.CodOperador);
    } catch (const std::exception &e) {
        falhaBanco(QStringLiteral("Falha ao retirar a baixa, DETALHE:"), e);
        return;
    }
    listar();
}

void TForm_baixaPag::ordenarPor(int coluna)
{
    const qv::finance::CursorEspera espera;
    auto chave = [coluna](const ParcelaBaixaPagar &p) -> QVariant {
        switch (coluna) {
        case 0: return p.documento;
        case 1: return p.parcela;
        case 2: return p.vencimento;
        case 3: return p.valor.toDouble();
        case 4: return p.desconto.toDouble();
        case 5: return p.juros.toDouble();
        case 6: return p.pago.toDouble();
        default: return p.pagamento;
        }
    };
    std::stable_sort(m_linhas.begin(), m_linhas.end(), [&](const auto &a, const auto &b) {
        return QVariant::compare(chave(a), chave(b)) == QPartialOrdering::Less;
    });
    mostrarLinhas();
}

void TForm_baixaPag::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_F2) {
        close();
        return;
    }
    if (e->key() == Qt::Key_F1 && abrirAjuda) {
        abrirAjuda();
        return;
    }
    if (e->key() == Qt::Key_F8 && (e->modifiers() & Qt::ControlModifier) && abrirCalculadora) {
        abrirCalculadora();
        return;
    }
    if (e->key() == Qt::Key_F7) {
        Image1->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TForm_baixaPag::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusOut && !m_emSaida) {
        // a message box of a handler takes the focus: no second run meanwhile
        m_emSaida = true;
        if (o == Edit1)
            Edit1Exit();
        else if (o == Edit2)
            Edit2Exit();
        else if (o == Edit3)
            Edit3Exit();
        else if (o == DateEdit1)
            DateEdit1Exit();
        m_emSaida = false;
    } else if (e->type() == QEvent::FocusIn && o == C_VLRTOTAL) {
        if (valorDe(C_VLRTOTAL) == qv::Money())
            C_VLRTOTAL->setText(C_Valor->text());
    } else if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == DBGrid1 && k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true;   // swallowed
        if (o != DBGrid1 && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            if (o == Edit3)
                Edit2->setFocus();
            else if (o == Edit2)
                C_VLRTOTAL->setFocus();
            else if (o == DateEdit1)
                Button1->setFocus();
            else
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace qv::finance::payables
