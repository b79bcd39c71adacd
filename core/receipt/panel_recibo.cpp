/*
 * Shows a form for a payment receipt, turns its fields into a Recibo and prints it. preparar
 * supplies the company and default texts and must run before printing, since Imprimir takes the
 * heading data from m_empresa. aoMostrar then restores the model choice and places the focus.
 * ValorExit keeps the figure and the amount in words in step, and ModeloChange adapts the fields
 * to the model. Imprimir reads everything through recibo() and sends it either directly to the
 * receipt printer or through the print dialog. TForm_recibo is a plain dialog around the panel.
 */
#include "qv/receipt/panel_recibo.h"

#include "qv/format.h"
#include "qv/messages.h"
#include "qv/printing/printing.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::receipt {

Panel_recibo::Panel_recibo(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel_recibo"));
    auto *lay = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("GERANDO RECIBO DE PAGAMENTOS"), this);
    QFont hf = heading->font();
    hf.setBold(true);
    heading->setFont(hf);
    LBL_LOJA = new QLabel(this);
    LBL_LOJA->setFont(hf);
    // With this policy a right click on the shop name lists the label's own actions, here the one
    // that changes the heading.
    LBL_LOJA->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *trocar = new QAction(QStringLiteral("Trocar Cabeçalho do Recibo"), LBL_LOJA);
    LBL_LOJA->addAction(trocar);
    connect(trocar, &QAction::triggered, this, &Panel_recibo::TrocarCabecalho);
    lay->addWidget(heading);
    lay->addWidget(LBL_LOJA);

    auto *form = new QFormLayout;
    ED_VALOR = new QLineEdit(this);
    CAMPO1 = new QLineEdit(QStringLiteral("Recebi de"), this);
    CAMPO2 = new QLineEdit(this);
    // The limit holds for typing and for setText alike, so a longer name filled in by code is cut
    // at 62 characters too.
    CAMPO2->setMaxLength(62);
    IMG_Pesquisar = new QToolButton(this);
    IMG_Pesquisar->setText(QStringLiteral("..."));
    IMG_Pesquisar->setToolTip(QStringLiteral("Pesquisar clientes"));
    IMG_Pesquisar->setFocusPolicy(Qt::NoFocus); // a picture to click: Enter goes from the payer to the words
    Memo2 = new QPlainTextEdit(this);
    Memo2->setMaximumHeight(60);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setEditable(true);
    CAMPO3 = new QLineEdit(this);
    CAMPO3->setMaxLength(40);
    CAMPO3->setPlaceholderText(QStringLiteral("Complemente..."));
    CAMPO4 = new QLineEdit(this);
    CAMPO5 = new QLineEdit(this);
    DateEdit1 = new QDateEdit(QDate::currentDate(), this);
    DateEdit1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DateEdit1->setCalendarPopup(true);
    CAMPO6 = new QLineEdit(this);
    CMB_VIAS = new QComboBox(this);
    CMB_VIAS->addItems({QStringLiteral("01"), QStringLiteral("02")});
    CMB_MODELO = new QComboBox(this);
    // The order matters: aoMostrar selects Bobina by index 2. The items are added before the
    // signal is connected, so filling the list does not run ModeloChange.
    CMB_MODELO->addItems({nomeModelo(Modelo::Modelo1), nomeModelo(Modelo::Modelo2), nomeModelo(Modelo::Bobina)});
    BTN_IMPRIMIR = new QPushButton(QStringLiteral("IMPRIMIR"), this);

    // every box as wide as what it takes (the payer's 62 characters, the complement's 40),
    // each with its caption
    const int letra = fontMetrics().averageCharWidth();
    ED_VALOR->setMaximumWidth(18 * letra);
    CAMPO1->setFixedWidth(14 * letra);
    // With characters averaging 7 pixels, this asks for at least 62 x 7 = 434 pixels.
    CAMPO2->setMinimumWidth(62 * letra);
    ComboBox1->setMinimumWidth(40 * letra);
    CAMPO3->setMinimumWidth(40 * letra);
    CAMPO5->setMinimumWidth(30 * letra);
    CAMPO6->setMaximumWidth(30 * letra);
    CMB_VIAS->setMaximumWidth(10 * letra);
    CMB_MODELO->setMaximumWidth(22 * letra);
    DateEdit1->setMaximumWidth(18 * letra);
    Memo2->setMinimumHeight(2 * fontMetrics().lineSpacing() + 12);
    auto *payer = new QHBoxLayout;
    payer->addWidget(CAMPO1);
    payer->addWidget(CAMPO2, 1);
    payer->addWidget(IMG_Pesquisar);
    form->addRow(QStringLiteral("Valor"), ED_VALOR);
    form->addRow(QStringLiteral("Pagador"), payer);
    form->addRow(QStringLiteral("Por extenso"), Memo2);
    form->addRow(QStringLiteral("Correspondente:"), ComboBox1);
    form->addRow(QStringLiteral("Complemente..."), CAMPO3);
    form->addRow(QStringLiteral("Complemento 2"), CAMPO4);
    form->addRow(QStringLiteral("Cidade/UF"), CAMPO5);
    form->addRow(QStringLiteral("Data"), DateEdit1);
    form->addRow(QStringLiteral("CNPJ,CPF ou RG"), CAMPO6);
    form->addRow(QStringLiteral("Nº DE VIAS A IMPRIMIR"), CMB_VIAS);
    form->addRow(QStringLiteral("Modelo"), CMB_MODELO);
    lay->addLayout(form);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    BTN_IMPRIMIR->setMinimumWidth(20 * letra);
    botoes->addWidget(BTN_IMPRIMIR);
    lay->addLayout(botoes);

    connect(ED_VALOR, &QLineEdit::editingFinished, this, &Panel_recibo::ValorExit);
    connect(CMB_MODELO, &QComboBox::currentIndexChanged, this, &Panel_recibo::ModeloChange);
    connect(BTN_IMPRIMIR, &QPushButton::clicked, this, &Panel_recibo::Imprimir);
    // The search is a hook set from outside; while it is empty the click does nothing. It receives
    // the panel itself, so it can fill in the payer.
    connect(IMG_Pesquisar, &QToolButton::clicked, this, [this] {
        if (pesquisarCliente)
            pesquisarCliente(*this);
    });
    connect(new QShortcut(QKeySequence(Qt::Key_F6), this), &QShortcut::activated, this, &Panel_recibo::F6);
    // Only the fields listed here pass their keys through eventFilter; the print button is left
    // out and handles its own.
    for (QWidget *w : std::initializer_list<QWidget *>{ED_VALOR, CAMPO1, CAMPO2, Memo2, ComboBox1, CAMPO3, CAMPO4, CAMPO5,
                                                       DateEdit1, CAMPO6, CMB_VIAS, CMB_MODELO})
        w->installEventFilter(this);
    // Brings the copies box and CAMPO4 in line with the first model. This first run also marks the
    // box as ready, and saves nothing.
    ModeloChange();
}

static const char *const kValorInvalido = "Valor inválido: informe o valor do pagamento, por exemplo 150,00.";

// Blank text is not invalid; ValorExit and valor() count it as zero. "abc" is refused.
static bool valorInvalido(const QLineEdit *ed)
{
    const QString text = ed->text().trimmed();
    return !text.isEmpty() && !qv::Decimal::parse(text);
}

bool Panel_recibo::eventFilter(QObject *o, QEvent *e)
{
    // Enter in any field moves to the next.
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Key_Return is the main key and Key_Enter the one on the number pad.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (o == ED_VALOR) {
                // The words are worked out here; the focus leaving must not repeat it
                // (a refused value would warn twice). A refused value keeps the focus.
                const bool refused = valorInvalido(ED_VALOR);
                ValorExit();
                if (refused)
                    return true;
                // Leaving the field would emit editingFinished and run ValorExit again. The
                // blocker lasts until the return, so it covers the whole focus change.
                const QSignalBlocker quiet(ED_VALOR);
                focusNextChild();
                return true;
            }
            // Returning true swallows the key, so Enter adds no line break in Memo2 and does not
            // reach the dialog's default button.
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Loads the company's data and the list of correspondents, and sets the date back to today. An
// error while reading the list is shown, but the rest of the form is still filled.
void Panel_recibo::preparar(const DadosEmpresa &empresa)
{
    m_empresa = empresa;
    LBL_LOJA->setText(empresa.nomeFantasia);
    QString erro;
    const QStringList itens = carregarCorrespondentes(&erro);
    ComboBox1->clear();
    ComboBox1->addItems(itens);
    // Adding items to an empty combo box selects the first one; blanking the text makes the field
    // start empty.
    ComboBox1->setCurrentText(QString());
    if (!erro.isEmpty())
        qv::Messages::plain(erro, this);
    CAMPO5->setText(empresa.cidadeUf);
    CAMPO6->setText(empresa.cnpj);
    DateEdit1->setDate(QDate::currentDate());
}

void Panel_recibo::aoMostrar()
{
    // The defaults must be in place before the next line reads the stored choice.
    opcoes::garantirPadroes();
    if (opcoes::bobinaEscolhida())
        CMB_MODELO->setCurrentIndex(2);
    // An amount set beforehand gets its words now and the focus goes on to the payer; otherwise
    // the user starts at the amount.
    if (valor() > qv::Decimal(0)) {
        ValorExit();
        CAMPO1->setFocus();
    } else {
        ED_VALOR->setFocus();
    }
}

// setText does not emit editingFinished, so the words in Memo2 stay as they were until ValorExit
// runs.
void Panel_recibo::setValor(qv::Decimal v) { ED_VALOR->setText(qv::formatNumber(v, 2)); }

qv::Decimal Panel_recibo::valor() const
{
    return qv::Decimal::parse(ED_VALOR->text().trimmed()).value_or(qv::Decimal());
}

void Panel_recibo::ValorExit()
{
    const auto parsed = qv::Decimal::parse(ED_VALOR->text().trimmed());
    if (valorInvalido(ED_VALOR)) {
        qv::Messages::warning(QString::fromUtf8(kValorInvalido), this);
        return;
    }
    // Rounded once, before both uses, so figure and words cannot differ: 10.005 becomes 10.01 in
    // each.
    const qv::Decimal v = parsed.value_or(qv::Decimal()).roundedHalfAwayFromZero(2);
    ED_VALOR->setText(qv::formatNumber(v, 2));
    Memo2->setPlainText(textoExtenso(v));
}

void Panel_recibo::ModeloChange()
{
    const Modelo m = modeloPorNome(CMB_MODELO->currentText());
    // This model prints one copy: "01" is selected and the box locked. recibo() applies the same
    // rule again when it reads the form.
    if (m == Modelo::Modelo2) {
        CMB_VIAS->setCurrentIndex(0);
        CMB_VIAS->setEnabled(false);
    } else {
        CMB_VIAS->setEnabled(true);
    }
    QPalette pal = CAMPO4->palette();
    // Only the colours change; CAMPO4 can still be edited and recibo() still copies its text.
    if (m == Modelo::Bobina) {
        pal.setColor(QPalette::Base, palette().color(QPalette::Button));
        pal.setColor(QPalette::Text, QColor(0xC0, 0xC0, 0xC0));
    } else {
        pal.setColor(QPalette::Base, QColor(0xF4, 0xFD, 0xFB));
        pal.setColor(QPalette::Text, Qt::black);
    }
    CAMPO4->setPalette(pal);
    // During the constructor's call the panel is hidden and "ready" is not yet set, so the stored
    // model is not overwritten by the list's first entry. From then on each change is saved, even
    // while the panel is hidden.
    if (isVisible() || CMB_MODELO->property("ready").toBool())
        opcoes::gravarModelo(m);
    CMB_MODELO->setProperty("ready", true);
}

// Switches the signature line, which only the Bobina model asks about, and shows the text
// returned. Imprimir reads the setting afresh at each print.
void Panel_recibo::F6()
{
    if (modeloPorNome(CMB_MODELO->currentText()) != Modelo::Bobina)
        return;
    qv::Messages::plain(opcoes::alternarAssinatura(), this);
}

void Panel_recibo::TrocarCabecalho()
{
    const QString titulo = QStringLiteral("TROCANDO COM NOME DA LOJA POR OUTRO");
    const QString rotulo = QStringLiteral("Informe o Nome");
    QString nome;
    // A hook, when set, replaces the input dialog. It has no separate sign for cancel, so an empty
    // answer means no change.
    if (perguntarTexto) {
        nome = perguntarTexto(titulo, rotulo);
    } else {
        bool ok = false;
        nome = QInputDialog::getText(this, titulo, rotulo, QLineEdit::Normal, QString(), &ok);
        if (!ok)
            return;
    }
    // the answer is the name printed at the top of the receipt; the document line keeps
    // the company's CNPJ
    nome = nome.trimmed();
    if (nome.isEmpty())
        return;
    // Changes only the panel's own copy of the company, so the new name lasts until preparar is
    // called again.
    m_empresa.nomeFantasia = nome;
    LBL_LOJA->setText(nome);
}

Recibo Panel_recibo::recibo() const
{
    Recibo r;
    r.valor = valor();
    r.prefixo = CAMPO1->text();
    r.pagador = CAMPO2->text();
    r.extenso = Memo2->toPlainText();
    r.correspondente = ComboBox1->currentText();
    r.complemento1 = CAMPO3->text();
    r.complemento2 = CAMPO4->text();
    r.local = CAMPO5->text();
    r.data = DateEdit1->date();
    r.documento = CAMPO6->text();
    r.modelo = modeloPorNome(CMB_MODELO->currentText());
    // toInt reads in base 10, so the leading zero is harmless: "02" gives 2.
    r.vias = r.modelo == Modelo::Modelo2 ? 1 : CMB_VIAS->currentText().toInt();
    return r;
}

void Panel_recibo::Imprimir()
{
    // A value that is not a number would print as R$ 0,00 beside stale words.
    if (valorInvalido(ED_VALOR)) {
        qv::Messages::warning(QString::fromUtf8(kValorInvalido), this);
        ED_VALOR->setFocus();
        return;
    }
    const Recibo r = recibo();
    // The Bobina receipt goes straight to its printer without a preview; the other models become a
    // report and pass through the destination dialog.
    if (r.modelo == Modelo::Bobina) {
        const auto doc = documentoBobina(linhasBobina(r, m_empresa, opcoes::imprimeAssinatura()), formatoBobina);
        QString erro;
        if (!qv::printing::printToPrinter(doc, impComprovante, &erro))
            qv::Messages::error(erro, this);
        return;
    }
    auto rep = relatorioRecibo(r, m_empresa);
    // The printer has to be set before the report is moved into AbrirImpressao, since rep must not
    // be used afterwards.
    rep->setPrinterName(impRelatorio);
    qv::printing::AbrirImpressao(std::move(rep), QStringLiteral("RECIBO"), m_empresa.nomeFantasia, this);
}

// F2 and Esc both close the dialog as rejected, whichever field has the focus.
TForm_recibo::TForm_recibo(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("QUORVEL"));
    m_panel = new Panel_recibo(this);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(m_panel);
    for (auto key : {Qt::Key_F2, Qt::Key_Escape})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, &QDialog::reject);
}

// Runs each time the dialog is shown, not just the first, so a value set between two showings gets
// its words and the focus is placed again.
void TForm_recibo::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    m_panel->aoMostrar();
}

} // namespace qv::receipt
