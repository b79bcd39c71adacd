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

const QString kTituloCheques = QStringLiteral("QUORVEL - CONTROLE DE CHEQUES RECEBIDOS");
const QString kTituloCartoes = QStringLiteral("QUORVEL - CONTROLE DE CARTÕES DE CRÉDITOS");

} // namespace

qv::Decimal TForm_ctrl_chqcart::lerValor(const QLineEdit *e)
{
    const auto l = qv::lerValorDigitado(e->text(), qv::RegraValor::dinheiro());
    return l.valido() ? l.valor : qv::Decimal();
}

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
