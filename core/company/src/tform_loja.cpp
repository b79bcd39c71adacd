/*
 * Builds the company window from a table of columns and moves values between its boxes and the
 * record. The constructor creates the widgets, opens the record, fills the boxes and locks them;
 * alterar() unlocks them, and salvar() or cancelar() reloads and locks them again. Typed text
 * stays in the boxes until salvar() collects it with valoresTela() and passes it to
 * CadastroEmpresa. Each line edit carries its column name as object name, which is how the event
 * filter tells the boxes apart when one gains or loses the focus. Closing goes through done(),
 * which asks the record's logic first.
 */
#include "qv/company/tform_loja.h"

#include "qv/db/types.h"
#include "qv/decimal.h"
#include "qv/format.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"
#include "qv/validation/cpfcnpj.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv::company {

namespace {

// One line edit: its column, label, maximum length and place in the grid.
struct Campo
{
    const char *coluna;
    const char *legenda;
    int tamanho;
    bool maiusculas; // typed letters become capitals, accented ones too
    // A negative linha keeps the box out of the grid; montar() then has to place it by hand, as it
    // does with TX_JUROS.
    int linha, coluna_grade, largura;
};

// Boxes of the panel "DADOS CADASTRAIS DA EMPRESA", in their order.
const Campo kCampos[] = {
    {"AUTCOD_EMP", "CÓDIGO", 10, false, 0, 0, 1},
    {"NOME_FANT_EMP", "NOME DE FANTASIA", 60, true, 1, 0, 2},
    {"NOME_RAZAO_EMP", "RAZÃO SOCIAL", 60, true, 1, 2, 2},
    {"END_EMP", "ENDEREÇO", 50, true, 2, 0, 2},
    {"COMPL_EMP", "COMPLEMENTO", 25, true, 2, 2, 1},
    {"BAIRRO_EMP", "BAIRRO", 30, true, 2, 3, 1},
    {"CIDADE_EMP", "CIDADE", 30, true, 3, 0, 1},
    {"UF_EMP", "UF", 2, true, 3, 1, 1},
    {"CEP_EMP", "CEP", 11, false, 3, 2, 1},
    {"CNPJ_EMP", "CNPJ/CPF", 18, false, 3, 3, 1},
    {"INSC_EST_EMP", "INSCRIÇÃO ESTAUDUAL", 15, false, 4, 0, 1},
    {"INSC_MUN_EMP", "INSCRIÇÃO MUNICIPAL", 15, false, 4, 1, 1},
    {"PROPRI_EMP", "PROPRIETÁRIO( administrador )", 30, true, 4, 2, 1},
    {"DIRETOR_EMP", "DIRETOR", 30, true, 4, 3, 1},
    {"FONE1_EMP", "FONE 1", 13, false, 5, 0, 1},
    {"FONE2_EMP", "FONE 2", 13, false, 5, 1, 1},
    {"SITE_EMP", "SITE", 35, false, 5, 2, 1},
    {"E_MAIL_EMP", "E_MAIL", 35, false, 5, 3, 1},
    {"CIDADE_PADRAO_EMP", "Cidade Padrão..............:", 30, true, 6, 0, 1},
    {"BAIRRO_PADRAO_EMP", "Bairro Padrão...............:", 30, true, 6, 1, 1},
    {"UF_PADRAO_EMP", "Estado(UF) Padrão..:", 2, true, 6, 2, 1},
    {"CEP_PADRAO_EMP", "CEP Padrão..:", 11, false, 6, 3, 1},
    {"COMIS_PADRAO_AV", "Comissão P/ Vendas à vista.:", 12, false, 7, 0, 1},
    {"COMIS_PADRAO_AP", "Comissão P/ Vendas A Prazo", 12, false, 7, 1, 1},
    {"TX_JUROS", "Taxa", 12, false, -1, 0, 1},
};

// carregar() looks up UF_EMP here by exact text, so a code that is not in the list leaves the
// combo without a selection.
const QStringList kUFs{QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"),
                       QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"),
                       QStringLiteral("GO"), QStringLiteral("MA"), QStringLiteral("MG"), QStringLiteral("MS"),
                       QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PE"),
                       QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"),
                       QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"),
                       QStringLiteral("SE"), QStringLiteral("SP"), QStringLiteral("TO")};

// Has to name the same columns as legendaNumerica() and campoNumericoInvalido(). A column missing
// here would still be refused on saving, but not when its box is left.
bool numerico(const QString &c)
{
    return c == QLatin1String("COMIS_PADRAO_AV") || c == QLatin1String("COMIS_PADRAO_AP") || c == QLatin1String("TX_JUROS");
}

} // namespace

TForm_loja::TForm_loja(qv::db::ClientDataset &cds, qv::db::Connection &conexao, ContextoEmpresa ctx, QWidget *parent)
    : QDialog(parent), m_logica(cds, conexao, std::move(ctx))
{
    setObjectName(QStringLiteral("Form_loja"));
    setWindowTitle(QStringLiteral("QUORVEL - CADASTRO DA EMPRESA"));
    // The widgets must exist first, since carregar() and ativaBtn() use them without checking for
    // null. The record is opened before carregar() so that there is something to show.
    montar();
    m_logica.abrir();
    carregar();
    ativaBtn(false);
}

TForm_loja::~TForm_loja() = default;

void TForm_loja::montar()
{
    auto *raiz = new QVBoxLayout(this);
    auto *painel = new QGroupBox(QStringLiteral("DADOS CADASTRAIS DA EMPRESA"), this);
    auto *grade = new QGridLayout(painel);
    raiz->addWidget(painel);

    for (const Campo &c : kCampos) {
        const QString coluna = QString::fromLatin1(c.coluna);
        auto *e = new QLineEdit(painel);
        // eventFilter() compares this name, and numeroSaiu() uses it as the column to check.
        e->setObjectName(coluna);
        e->setMaxLength(c.tamanho);
        m_caixas.insert(coluna, e);
        // TX_JUROS has linha -1 and skips this block; it gets its place and its label in the
        // interest group further down.
        if (c.linha >= 0) {
            auto *caixa = new QVBoxLayout;
            caixa->setSpacing(1);
            caixa->addWidget(new QLabel(QString::fromUtf8(c.legenda), painel));
            if (coluna == QLatin1String("UF_EMP")) {
                auto *l = new QHBoxLayout;
                l->addWidget(e);
                CMB_UF = new QComboBox(painel);
                CMB_UF->addItems(kUFs);
                // Adding items selects the first one, so without this "AC" would look chosen.
                CMB_UF->setCurrentIndex(-1);
                l->addWidget(CMB_UF);
                caixa->addLayout(l);
                e->setMaximumWidth(40);
            } else {
                caixa->addWidget(e);
            }
            grade->addLayout(caixa, c.linha, c.coluna_grade, 1, c.largura);
        }
        if (c.maiusculas)
            qv::ui::tornarMaiusculas(e);
        e->installEventFilter(this);
        m_ordem << e;
    }
    // The table's trigger gives the key, so this box stays closed to typing; ativaBtn() keeps it
    // so while editing.
    m_caixas.value(QStringLiteral("AUTCOD_EMP"))->setReadOnly(true);
    // With a mask, text() of an empty box still returns the literals ".-", which valoresTela() has
    // to clear.
    m_caixas.value(QStringLiteral("CEP_EMP"))->setInputMask(QStringLiteral("99.999-999;_"));
    m_caixas.value(QStringLiteral("CEP_PADRAO_EMP"))->setInputMask(QStringLiteral("99.999-999;_"));

    auto *regime = new QVBoxLayout;
    regime->addWidget(new QLabel(QStringLiteral("Regime Tributário da Empresa"), painel));
    CMB_REGIME = new QComboBox(painel);
    // These texts are what REG_EMP stores and what carregar() searches for. Changing one would
    // leave rows saved with the old text without a selection.
    CMB_REGIME->addItems({QStringLiteral("Simples Nacional"), QStringLiteral("Tributação Normal")});
    regime->addWidget(CMB_REGIME);
    grade->addLayout(regime, 7, 2, 1, 2);
    grade->addWidget(new QLabel(
                         QStringLiteral("Usar somente se for pagar comissões por produto, descartando o índice do "
                                        "Cadastro de Vendedor."),
                         painel),
                     8, 0, 1, 4);

    auto *juros = new QGroupBox(QStringLiteral("Juros será cobrado ao mês como:"), painel);
    auto *lj = new QHBoxLayout(juros);
    // Radio buttons with the same parent exclude each other, so checking one is enough to clear
    // the other.
    RB_SIMPLES = new QRadioButton(QStringLiteral("Juros Simples"), juros);
    RB_COMPOSTO = new QRadioButton(QStringLiteral("Juros Composto"), juros);
    lj->addWidget(RB_SIMPLES);
    lj->addWidget(RB_COMPOSTO);
    lj->addWidget(new QLabel(QStringLiteral("Taxa"), juros));
    lj->addWidget(m_caixas.value(QStringLiteral("TX_JUROS")));
    lj->addWidget(new QLabel(QStringLiteral("%"), juros));
    grade->addWidget(juros, 9, 0, 1, 2);
    CHK_OS = new QCheckBox(QStringLiteral("Trabalherei também com Ordem de Serviços"), painel);
    grade->addWidget(CHK_OS, 9, 2, 1, 2);

    auto *botoes = new QHBoxLayout;
    btn_novo = new QPushButton(QStringLiteral("&ALTERAR"), this);
    BTN_SALVAR = new QPushButton(QStringLiteral("&SALVAR"), this);
    BTN_CANCELAR = new QPushButton(QStringLiteral("&CANCELAR"), this);
    BTN_AJUDA = new QPushButton(QStringLiteral("&Ajuda"), this);
    for (QPushButton *b : {btn_novo, BTN_SALVAR, BTN_CANCELAR, BTN_AJUDA}) {
        // In a dialog, push buttons are auto-default unless told otherwise, and Enter could then
        // press one of them.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    botoes->addStretch();
    raiz->addLayout(botoes);

    connect(btn_novo, &QPushButton::clicked, this, [this] { alterar(); });
    connect(BTN_SALVAR, &QPushButton::clicked, this, [this] { salvar(); });
    connect(BTN_CANCELAR, &QPushButton::clicked, this, [this] { cancelar(); });
    connect(BTN_AJUDA, &QPushButton::clicked, this, [this] {
        // The callback is optional, and calling an empty std::function throws.
        if (m_logica.contexto().abrirAjuda)
            m_logica.contexto().abrirAjuda();
    });
    // The box stays enabled outside editing, so a click on it can start an edit; the enabled state
    // of BTN_SALVAR serves as the edit flag. The signal is clicked, not toggled, so setChecked()
    // in carregar() does not start one. alterar() does not reload the boxes, so the new tick
    // survives.
    connect(CHK_OS, &QCheckBox::clicked, this, [this] {
        if (!BTN_SALVAR->isEnabled())
            alterar();
    });
    // activated comes from a choice by the user, not from setCurrentIndex(), so loading a record
    // does not write back into UF_EMP or move the focus.
    connect(CMB_UF, &QComboBox::activated, this, [this](int i) {
        m_caixas.value(QStringLiteral("UF_EMP"))->setText(CMB_UF->itemText(i));
        m_caixas.value(QStringLiteral("CEP_EMP"))->setFocus();
    });
    resize(860, 520);
}

// Overwrites all the boxes from the record, so text not yet saved is lost. With no record, or for
// a column the dataset lacks, the box is emptied.
void TForm_loja::carregar()
{
    qv::db::ClientDataset &cds = m_logica.dataset();
    const bool temRegistro = cds.isOpen() && !cds.isEmpty();
    for (auto it = m_caixas.begin(); it != m_caixas.end(); ++it) {
        const QString c = it.key();
        QLineEdit *e = it.value();
        const QVariant v = temRegistro && cds.hasField(c) ? cds.value(c) : QVariant();
        QString texto;
        // The order of the branches matters: numerico() also covers TX_JUROS, so the rate has to
        // be caught before it. The rate shows up to ten significant digits without padding, 2.5 as
        // "2,5", while the commissions are formatted with 2 decimals.
        if (v.isNull())
            texto.clear();
        else if (c == QLatin1String("AUTCOD_EMP"))
            texto = qv::formatFloat(QStringLiteral("#00000"), qv::db::toDecimal(v));
        else if (c == QLatin1String("TX_JUROS"))
            texto = qv::ptBR().toString(v.toDouble(), 'g', 10);
        else if (numerico(c))
            texto = qv::formatNumber(qv::db::toDecimal(v), 2);
        else if (c == QLatin1String("CNPJ_EMP"))
            texto = verificarDocumento(v.toString()).exibido;
        else
            texto = v.toString();
        e->setText(texto);
    }
    // 1 means simple interest; 0, 2, null or no record at all show compound.
    const int tipoJur = temRegistro ? cds.value(QStringLiteral("TIPO_JUR")).toInt() : 0;
    (tipoJur == 1 ? RB_SIMPLES : RB_COMPOSTO)->setChecked(true);
    CHK_OS->setChecked(temRegistro && cds.value(QStringLiteral("USAR_OS")).toInt() == 1);
    const QString regime = temRegistro ? cds.value(QStringLiteral("REG_EMP")).toString() : QString();
    // A text not in the list gives -1, no selection; currentText() is then empty, and a save
    // stores null.
    CMB_REGIME->setCurrentIndex(CMB_REGIME->findText(regime));
    CMB_UF->setCurrentIndex(CMB_UF->findText(m_caixas.value(QStringLiteral("UF_EMP"))->text()));
}

// Switches between browsing and editing. CHK_OS is left out because a click on it is one of the
// ways into editing. The read-only state set here is also what the focus checks look at, so they
// stay quiet while browsing.
void TForm_loja::ativaBtn(bool editando)
{
    btn_novo->setEnabled(!editando);
    BTN_SALVAR->setEnabled(editando);
    BTN_CANCELAR->setEnabled(editando);
    for (auto it = m_caixas.begin(); it != m_caixas.end(); ++it)
        it.value()->setReadOnly(!editando || it.key() == QLatin1String("AUTCOD_EMP"));
    CMB_UF->setEnabled(editando);
    CMB_REGIME->setEnabled(editando);
    RB_SIMPLES->setEnabled(editando);
    RB_COMPOSTO->setEnabled(editando);
}

// Collects texts as they stand in the boxes. The interest type and CHK_OS are not in the map;
// salvar() passes them separately.
QVariantMap TForm_loja::valoresTela() const
{
    QVariantMap m;
    for (auto it = m_caixas.begin(); it != m_caixas.end(); ++it) {
        const QString c = it.key();
        if (c == QLatin1String("AUTCOD_EMP"))
            continue;
        QString t = it.value()->text();
        // The prefix covers CEP_EMP and CEP_PADRAO_EMP. A filled box keeps its punctuation, so
        // "13.010-000" is stored in that form.
        if (c.startsWith(QLatin1String("CEP")) && qv::SemPontuacaoCPFCNPJ(t).isEmpty())
            t.clear(); // only the mask's literals
        m.insert(c, t); // the numeric boxes as typed: the record's logic reads and checks them
    }
    m.insert(QStringLiteral("REG_EMP"), CMB_REGIME->currentText());
    return m;
}

void TForm_loja::alterar()
{
    // The record enters edit before the boxes are unlocked. The boxes are not reloaded here, and
    // the dataset gets their text when salvar() runs.
    m_logica.alterar();
    ativaBtn(true);
    m_caixas.value(QStringLiteral("NOME_FANT_EMP"))->setFocus();
}

bool TForm_loja::salvar()
{
    const QVariantMap valores = valoresTela();
    if (!m_logica.salvar(valores, RB_SIMPLES->isChecked(), CHK_OS->isChecked(), this)) {
        // The logic returns just false, so its two checks are repeated here in the same order to
        // find the box to return to. When neither fails, for instance after a database error, the
        // focus stays where it was.
        if (const QString col = campoNumericoInvalido(valores); !col.isEmpty())
            m_caixas.value(col)->setFocus();
        else if (!verificarDocumento(m_caixas.value(QStringLiteral("CNPJ_EMP"))->text()).valido())
            m_caixas.value(QStringLiteral("CNPJ_EMP"))->setFocus();
        return false;
    }
    // Shows what was stored rather than what was typed: the document with its punctuation, the
    // numbers in their display format.
    carregar();
    ativaBtn(false);
    return true;
}

void TForm_loja::cancelar()
{
    // The record is restored before the boxes are filled from it, because a failed save may
    // already have copied the screen's values into it.
    m_logica.cancelar();
    carregar();
    ativaBtn(false);
}

// eventFilter() queues this call after the box loses the focus. A valid number gets its
// punctuation back, since the box held bare characters during editing, and a text of mere blanks
// is cleared.
bool TForm_loja::documentoSaiu()
{
    QLineEdit *e = m_caixas.value(QStringLiteral("CNPJ_EMP"));
    const DocumentoVerificado d = verificarDocumento(e->text());
    if (!d.valido()) {
        Messages::warning(d.mensagem(), this);
        e->setFocus();
        return false;
    }
    e->setText(d.tipo == Documento::Vazio ? QString() : d.exibido);
    return true;
}

bool TForm_loja::numeroSaiu(QLineEdit *e)
{
    const QString col = campoNumericoInvalido({{e->objectName(), e->text()}});
    // The call was queued, so editing may have ended in the meantime; a box that is read-only by
    // now is left alone. For a column that is not numeric, col is empty.
    if (col.isEmpty() || e->isReadOnly())
        return true;
    Messages::warning(msg::NumeroInvalido.arg(legendaNumerica(col)), this);
    e->setFocus();
    return false;
}

void TForm_loja::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    m_caixas.value(QStringLiteral("NOME_FANT_EMP"))->setFocus();
}

void TForm_loja::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1) {
        if (m_logica.contexto().abrirAjuda)
            m_logica.contexto().abrirAjuda();
        return;
    }
    // close() makes QDialog call reject(), which ends in done(), so F2 meets the same check for
    // pending changes as the title bar's button.
    if (e->key() == Qt::Key_F2) {
        close();
        return;
    }
    // Swallowed so that QDialog does not take Enter as a press of its default button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(e);
}

// Looks at events before the line edits do. The focus branches do not consume the event, so the
// box still handles it normally; Enter is consumed, except in TX_JUROS.
bool TForm_loja::eventFilter(QObject *o, QEvent *e)
{
    auto *edit = qobject_cast<QLineEdit *>(o);
    if (edit && edit->objectName() == QLatin1String("CNPJ_EMP")) {
        // "11.222.333/0001-81" turns into "11222333000181" on entry; documentoSaiu() puts the
        // punctuation back on leaving.
        if (e->type() == QEvent::FocusIn && !edit->isReadOnly())
            edit->setText(qv::SemPontuacaoCPFCNPJ(edit->text())); // the bare characters are edited
        else if (e->type() == QEvent::FocusOut && !edit->isReadOnly()) {
            auto *fe = static_cast<QFocusEvent *>(e);
            // A context menu, or a switch to another window, also takes the focus, but the user
            // has not left the box, so no check runs. The call is queued so that the message and
            // the setFocus() after it come once this focus change is complete; done at once, they
            // would interfere with it.
            if (fe->reason() != Qt::PopupFocusReason && fe->reason() != Qt::ActiveWindowFocusReason)
                QMetaObject::invokeMethod(this, [this] { documentoSaiu(); }, Qt::QueuedConnection);
        }
    }
    // The same two focus reasons are excluded here, and the call is queued for the same reason as
    // for the document.
    if (edit && numerico(edit->objectName()) && e->type() == QEvent::FocusOut && !edit->isReadOnly()) {
        auto *fe = static_cast<QFocusEvent *>(e);
        if (fe->reason() != Qt::PopupFocusReason && fe->reason() != Qt::ActiveWindowFocusReason)
            QMetaObject::invokeMethod(this, [this, edit] { numeroSaiu(edit); }, Qt::QueuedConnection);
    }
    // Enter works like Tab in the boxes. Returning true stops the key here; in TX_JUROS it goes
    // on, and keyPressEvent() drops it if it reaches the window.
    if (edit && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            && edit->objectName() != QLatin1String("TX_JUROS")) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// accept(), reject(), Esc and close() all end here, so one check covers them. Returning without
// calling the base class leaves the dialog visible and a running exec() waiting.
void TForm_loja::done(int r)
{
    if (!m_logica.podeFechar(this))
        return; // a change is pending: the window stays open
    QDialog::done(r);
}

} // namespace qv::company
