/*
 * Builds the bulk e-mail dialog and runs it: the operator gathers recipients, writes one message
 * and sends it to the whole list, or hands it to the desktop's mail program. Recipients come from
 * a database search, from a prompt, from typing or from the caller through preencher, and they
 * meet in the items of CMB_LISTA, which both ways of sending read. A search opens CDS_PESQ_EMAIL
 * and sets m_campoEmail, and the two methods that add addresses from the grid depend on both. The
 * sender's address comes from the shared account dataset in m_dm, so an account must exist before
 * the direct send will start. During that send m_enviando keeps the dialog open and its controls
 * locked.
 */
#include "qv/customers/email/tform_email_massa.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/tablemodel.h"
#include "qv/mail/senha.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/messages.h"

#include <QAction>
#include <QCloseEvent>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStringDecoder>
#include <QTableView>
#include <QVBoxLayout>

namespace qv::customers::email {

namespace {
// Used for the real input dialog and for the perguntarTexto hook alike, so a hook sees the texts
// the operator would see.
const QString kTituloCco = QStringLiteral("Inclusão de E-mail CCO(Cópia Carbono Oculta)");
const QString kPromptEmail = QStringLiteral("Informe um e-mail VÁLIDO: ");
} // namespace

// Creates the widgets first, then connects the signals, then reads the account. The order matters:
// filling cmb_grupo before its signal is connected keeps cmb_grupoChange from running while
// cmb_campo does not exist yet.
TForm_email_massa::TForm_email_massa(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_estado(estado)
{
    setObjectName(QStringLiteral("Form_email_massa"));
    setWindowTitle(QStringLiteral("QUORVEL - Sistema Comercial"));
    setModal(true);

    auto *titulo = new QLabel(QStringLiteral("GERENCIADOR BÁSICO PARA ENVIO DE E-MAIL"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    titulo->setFont(f);

    // Creates a button into the given member and gives it a tooltip and object name. Auto-default
    // is switched off because a QDialog otherwise lets Enter in a line edit press a button, which
    // here could start a search or a send.
    auto botao = [&](QPushButton *&b, const QString &texto, const QString &dica, const char *nome) {
        b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setToolTip(dica);
        b->setAutoDefault(false);
    };
    // ---- message
    auto *msg = new QGroupBox(this);
    auto *gm = new QGridLayout(msg);
    Cmb_de = new QLineEdit(this);
    // Disabled because the address is taken from the stored account; Image32Click is the way to
    // change it.
    Cmb_de->setEnabled(false);
    CMB_LISTA = new QComboBox(this);
    CMB_LISTA->setObjectName(QStringLiteral("CMB_LISTA"));
    CMB_LISTA->setEditable(true);
    // Pressing Enter does not turn the typed text into an item. The list can therefore be empty
    // while its edit line holds an address, a case that Image25Click and Image26Click handle
    // separately.
    CMB_LISTA->setInsertPolicy(QComboBox::NoInsert);
    CMB_LISTA->setContextMenuPolicy(Qt::CustomContextMenu);
    Ed_assunto = new QLineEdit(this);
    Ed_assunto->setObjectName(QStringLiteral("Ed_assunto"));
    Ed_anexar = new QLineEdit(this);
    Ed_anexar->setObjectName(QStringLiteral("Ed_anexar"));
    RichEdit2 = new QPlainTextEdit(this);
    RichEdit2->setObjectName(QStringLiteral("RichEdit2"));
    // Tab writes a tab character into the message instead of moving the focus.
    RichEdit2->setTabChangesFocus(false);
    botao(Image31, QStringLiteral("CCO"), QStringLiteral("Adiciona Cópia Carbono Oculta"), "Image31");
    botao(Image28, QStringLiteral("Limpar"), QStringLiteral("Limpa todos os Valores"), "Image28");
    botao(Image30, QStringLiteral("Anexar..."), QStringLiteral("Adicionar arquivo Anexo..."), "Image30");
    botao(Image22, QStringLiteral("Abrir texto..."), QStringLiteral("Abrir conteúdo de Texto do E-mail"), "Image22");
    gm->addWidget(new QLabel(QStringLiteral("DE........:"), this), 0, 0);
    gm->addWidget(Cmb_de, 0, 1, 1, 2);
    gm->addWidget(new QLabel(QStringLiteral("PARA....:"), this), 1, 0);
    gm->addWidget(CMB_LISTA, 1, 1);
    auto *listaBotoes = new QHBoxLayout;
    listaBotoes->addWidget(Image31);
    listaBotoes->addWidget(Image28);
    gm->addLayout(listaBotoes, 1, 2);
    gm->addWidget(new QLabel(QStringLiteral("ASSUNTO"), this), 2, 0);
    gm->addWidget(Ed_assunto, 2, 1, 1, 2);
    gm->addWidget(new QLabel(QStringLiteral("ANEXAR:"), this), 3, 0);
    gm->addWidget(Ed_anexar, 3, 1);
    gm->addWidget(Image30, 3, 2);
    gm->addWidget(new QLabel(QStringLiteral("CONTEÚDO"), this), 4, 0);
    gm->addWidget(Image22, 4, 2);
    gm->addWidget(RichEdit2, 5, 0, 1, 3);

    // ---- search
    auto *pesq = new QGroupBox(QStringLiteral("E-mail para grupo de:"), this);
    auto *gp = new QGridLayout(pesq);
    cmb_grupo = new QComboBox(this);
    cmb_grupo->setObjectName(QStringLiteral("cmb_grupo"));
    cmb_grupo->addItems(gruposPesquisa());
    // Adding items to an empty combo box selects the first one. Going back to -1 makes the
    // operator choose a group.
    cmb_grupo->setCurrentIndex(-1);
    cmb_campo = new QComboBox(this);
    cmb_campo->setObjectName(QStringLiteral("cmb_campo"));
    lbl_comecadopor = new QLabel(QStringLiteral("Começado por..."), this);
    Edit5 = new QLineEdit(this);
    Edit5->setObjectName(QStringLiteral("Edit5"));
    Mask_data1 = new QLineEdit(this);
    Mask_data1->setObjectName(QStringLiteral("Mask_data1"));
    // The mask keeps the slash as part of the text, so an untouched box returns "/" and not an
    // empty string. Whoever reads these boxes has to reckon with that.
    Mask_data1->setInputMask(QStringLiteral("99/99"));
    Mask_data2 = new QLineEdit(this);
    Mask_data2->setObjectName(QStringLiteral("Mask_data2"));
    Mask_data2->setInputMask(QStringLiteral("99/99"));
    lbl_de = new QLabel(QStringLiteral("De:"), this);
    lbl_ate = new QLabel(QStringLiteral("Até:"), this);
    lbl_dm1 = new QLabel(QStringLiteral("(dia/mes)"), this);
    lbl_dm2 = new QLabel(QStringLiteral("(dia/mes)"), this);
    botao(Img_pes_email, QStringLiteral("Pesquisar"), QString(), "Img_pes_email");
    botao(Button2, QStringLiteral("Limpar Pesquisa"), QString(), "Button2");
    gp->addWidget(cmb_grupo, 0, 0, 1, 2);
    gp->addWidget(new QLabel(QStringLiteral("Campo pesquisa:"), this), 1, 0, 1, 2);
    gp->addWidget(cmb_campo, 2, 0, 1, 2);
    gp->addWidget(lbl_comecadopor, 3, 0, 1, 2);
    gp->addWidget(Edit5, 4, 0, 1, 2);
    auto *datas = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{lbl_de, Mask_data1, lbl_dm1, lbl_ate, Mask_data2, lbl_dm2})
        datas->addWidget(w);
    gp->addLayout(datas, 5, 0, 1, 2);
    gp->addWidget(Img_pes_email, 6, 0);
    gp->addWidget(Button2, 6, 1);
    // The unused row below the buttons takes the spare height, which holds the search controls
    // together at the top.
    gp->setRowStretch(7, 1);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // The model reads straight from the CDS_PESQ_EMAIL member. Its columns are set after each
    // successful search, because the fields differ with the chosen search.
    m_modelo = new qv::db::DatasetTableModel(&CDS_PESQ_EMAIL, this);
    DBGrid1->setModel(m_modelo);
    auto *resultado = new QVBoxLayout;
    resultado->addWidget(new QLabel(QStringLiteral("RESULTADO DA PESQUISA:"), this));
    resultado->addWidget(DBGrid1);
    resultado->addWidget(new QLabel(QStringLiteral("Botão direito [ Seleciona apenas 1 e-mail ]"), this));

    // ---- actions
    botao(Image32, QStringLiteral("Criar conta"), QStringLiteral("Crie sua conta para envio de e-mail via Quorvel"),
          "Image32");
    botao(Image25, QStringLiteral("Enviar via Quorvel"), QStringLiteral("Enviar e-mail"), "Image25");
    botao(Image26, QStringLiteral("Usar o Outlook"), QStringLiteral("Enviar e-mail Via Outlook Express"), "Image26");
    botao(btnCancelarEnvio, QStringLiteral("Interromper envio"), QString(), "btnCancelarEnvio");
    btnCancelarEnvio->hide();
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->hide();
    auto *acoes = new QHBoxLayout;
    acoes->addWidget(Image32);
    acoes->addStretch();
    acoes->addWidget(ProgressBar1, 1);
    acoes->addWidget(btnCancelarEnvio);
    acoes->addWidget(Image25);
    acoes->addWidget(Image26);

    auto *meio = new QHBoxLayout;
    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(msg);
    meio->addLayout(esquerda, 3);
    auto *direita = new QVBoxLayout;
    direita->addWidget(pesq);
    direita->addLayout(resultado, 1);
    meio->addLayout(direita, 2);
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(titulo);
    raiz->addLayout(meio, 1);
    raiz->addLayout(acoes);
    resize(1100, 640);

    // ---- behaviour
    connect(cmb_grupo, &QComboBox::currentIndexChanged, this, [this] { cmb_grupoChange(); });
    connect(cmb_campo, &QComboBox::currentIndexChanged, this, [this] { cmb_campoChange(); });
    connect(Img_pes_email, &QPushButton::clicked, this, &TForm_email_massa::Img_pes_emailClick);
    connect(Button2, &QPushButton::clicked, this, &TForm_email_massa::Button2Click);
    connect(Image31, &QPushButton::clicked, this, &TForm_email_massa::Image31Click);
    connect(Image28, &QPushButton::clicked, this, &TForm_email_massa::Image28Click);
    connect(Image30, &QPushButton::clicked, this, &TForm_email_massa::Image30Click);
    connect(Image22, &QPushButton::clicked, this, &TForm_email_massa::Image22Click);
    connect(Image25, &QPushButton::clicked, this, &TForm_email_massa::Image25Click);
    connect(Image26, &QPushButton::clicked, this, &TForm_email_massa::Image26Click);
    connect(Image32, &QPushButton::clicked, this, &TForm_email_massa::Image32Click);
    // Only raises a flag. The running send gets the address of m_cancelar and has to look at it,
    // so the click itself stops nothing and returns at once.
    connect(btnCancelarEnvio, &QPushButton::clicked, this, [this] { m_cancelar = true; });
    // every letter typed into the list's line turns lower case
    connect(CMB_LISTA->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &t) {
        const QString menor = t.toLower();
        if (menor != t) {
            QLineEdit *le = CMB_LISTA->lineEdit();
            const int pos = le->cursorPosition();
            le->setText(menor);
            le->setCursorPosition(pos);
        }
    });
    connect(CMB_LISTA, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Excluir da Lista de e-mail"), this, &TForm_email_massa::excluirDaLista);
        menu.exec(CMB_LISTA->mapToGlobal(p));
    });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("***** OPÇÕES DE SELEÇÃO DE E-MAILS *****"))->setEnabled(false);
        menu.addAction(QStringLiteral("Adicionar o E-mail deste Registro Selecionado"), this,
                       &TForm_email_massa::adicionarSelecionado);
        menu.addAction(QStringLiteral("Adicionar E-mails de Todos os Registros Pesquisados"), this,
                       &TForm_email_massa::adicionarTodos);
        // For a scrolling view such as QTableView the requested point is in viewport coordinates.
        // Mapping it from the table itself would shift the menu by the size of the headers.
        menu.exec(DBGrid1->viewport()->mapToGlobal(p));
    });
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { qv::mainwindow::AbrirAjuda(this); });

    // The day and month boxes belong to the birth date search alone, and cmb_campoChange shows
    // them when that field is chosen.
    for (QWidget *w : std::initializer_list<QWidget *>{lbl_de, lbl_ate, lbl_dm1, lbl_dm2, Mask_data1, Mask_data2})
        w->hide();

    // the account's address in the sender box
    try {
        // The dataset belongs to the data module and may already be open, so it is opened only
        // when needed. An exception here does not keep the dialog from opening; with no address in
        // the sender box, Image25Click refuses to send.
        if (!m_dm.CDS_CONTAEM.isOpen())
            m_dm.CDS_CONTAEM.open(m_dm.CONEX);
    } catch (const std::exception &) {
    }
    if (const auto c = lerConta(m_dm.CDS_CONTAEM))
        Cmb_de->setText(c->email);
}

TForm_email_massa::~TForm_email_massa() = default;

// Lets the caller load recipients and message lines before the dialog is used. Both are appended,
// so calling it twice adds to the earlier content, and the addresses are taken as given, without
// the check the interactive paths make.
void TForm_email_massa::preencher(const QStringList &enderecos, const QStringList &linhas)
{
    CMB_LISTA->addItems(enderecos);
    for (const QString &l : linhas)
        RichEdit2->appendPlainText(l);
    if (CMB_LISTA->count() > 0)
        CMB_LISTA->setCurrentIndex(0);
}

void TForm_email_massa::cmb_grupoChange()
{
    // Clearing, filling and resetting the box can each change its current index, and every such
    // change runs cmb_campoChange. Adding to the emptied box selects its first field for a moment
    // before -1 leaves the choice to the operator.
    cmb_campo->clear();
    cmb_campo->addItems(camposDoGrupo(cmb_grupo->currentText()));
    cmb_campo->setCurrentIndex(-1);
}

// Switches between the two kinds of criteria: the day and month pair for "Data Nascimento", the
// single text box for the other fields. The compared texts must match the entries supplied by
// camposDoGrupo exactly. With no field selected the text box is shown but the focus stays where it
// was.
void TForm_email_massa::cmb_campoChange()
{
    const QString campo = cmb_campo->currentText();
    const bool nascimento = campo == QLatin1String("Data Nascimento");
    for (QWidget *w : std::initializer_list<QWidget *>{lbl_de, lbl_ate, lbl_dm1, lbl_dm2, Mask_data1, Mask_data2})
        w->setVisible(nascimento);
    lbl_comecadopor->setVisible(!nascimento);
    Edit5->setVisible(!nascimento);
    lbl_comecadopor->setText(QStringLiteral("Começado por..."));
    if (nascimento) {
        Mask_data1->setFocus();
    } else if (campo == QLatin1String("Listar Todos")) {
        // Listing everything needs no criterion, so choosing the field runs the search immediately
        // and no click on the search button is needed.
        Img_pes_emailClick();
        lbl_comecadopor->setText(QStringLiteral("Todos os foram listados"));
        Edit5->hide();
    } else if (!campo.isEmpty()) {
        Edit5->setFocus();
    }
}

// Turns the criteria into SQL with parameters, opens the result and then fits the grid to it. Both
// early exits leave m_campoEmail as it was; it changes only together with the columns, after a
// successful open.
void TForm_email_massa::Img_pes_emailClick()
{
    QString erro;
    const auto p = montarPesquisa(cmb_grupo->currentText(), cmb_campo->currentText(), Edit5->text(),
                                  Mask_data1->text(), Mask_data2->text(), &erro);
    if (!p) {
        qv::Messages::warning(erro, this);
        return;
    }
    // The previous result is given up before the dataset is opened with different SQL, so it is
    // not available to fall back on when the new query fails.
    CDS_PESQ_EMAIL.close();
    try {
        CDS_PESQ_EMAIL.open(m_dm.CONEX, p->sql, p->parametros);
    } catch (const qv::db::DbError &e) {
        qv::Messages::error(QStringLiteral("Falha. Detalhe:") + e.message(), this);
        return;
    }
    // campos and titulos are parallel lists: entry i of one is the heading of entry i in the
    // other, so titulos must be at least as long as campos.
    QList<qv::db::ModelColumn> colunas;
    for (int i = 0; i < p->campos.size(); ++i)
        colunas.append({p->campos[i], p->titulos[i], QString(), false});
    m_modelo->setColumns(colunas);
    // Remembers which field of this result holds the address. adicionarSelecionado and
    // adicionarTodos use it to read the right column, whatever group was searched.
    m_campoEmail = p->campoEmail;
}

// Undoes what a search set up: the open result, the grid columns and the address field. The chosen
// group, field and typed criteria stay, and so do addresses already put in the list.
void TForm_email_massa::Button2Click()
{
    CDS_PESQ_EMAIL.close();
    m_modelo->setColumns({});
    m_campoEmail.clear();
}

// Adds the address of one grid row to the list, after checking that there is a result, that the
// row has an address and that enderecoAceito takes it. Existing items are kept, and an address
// added twice appears twice.
void TForm_email_massa::adicionarSelecionado()
{
    if (!CDS_PESQ_EMAIL.isOpen() || CDS_PESQ_EMAIL.isEmpty()) {
        qv::Messages::warning(kSemResultado, this);
        return;
    }
    const QModelIndex atual = DBGrid1->currentIndex();
    // Grid rows count from 0 and record numbers from 1, so row 0 is record 1. Without a current
    // cell the dataset's own current record is used.
    if (atual.isValid())
        CDS_PESQ_EMAIL.setRecNo(atual.row() + 1);
    const QString e = CDS_PESQ_EMAIL.value(m_campoEmail).toString().trimmed();
    if (e.isEmpty()) {
        qv::Messages::warning(kSemEmailCadastrado, this);
        return;
    }
    if (!enderecoAceito(e)) {
        qv::Messages::warning(kEmailInvalidoLista, this);
        return;
    }
    CMB_LISTA->addItem(e.toLower());
    // Shows the first address of the list, not the one just added.
    CMB_LISTA->setCurrentIndex(0);
}

// Replaces the recipient list with the addresses of the search result, whereas
// adicionarSelecionado adds to it. Empty or unacceptable addresses are skipped without a message.
// With no open result the list simply ends up empty.
void TForm_email_massa::adicionarTodos()
{
    CMB_LISTA->clear();
    if (CDS_PESQ_EMAIL.isOpen()) {
        // Brings in the remaining rows first, so that the count in the loop covers the whole
        // result and not just the part the grid has shown so far.
        CDS_PESQ_EMAIL.fetchAll();
        const int col = CDS_PESQ_EMAIL.fieldIndex(m_campoEmail);
        // A negative column means the address field is not in the result; the test in the loop
        // condition then skips the loop altogether.
        for (int i = 0; col >= 0 && i < CDS_PESQ_EMAIL.recordCount(); ++i) {
            const QString e = CDS_PESQ_EMAIL.valueAt(i, col).toString().trimmed();
            if (enderecoAceito(e))
                CMB_LISTA->addItem(e);
        }
    }
    if (CMB_LISTA->count() > 0)
        CMB_LISTA->setCurrentIndex(0);
}

// Asks for one more address and puts it in the same list as the others. The perguntarTexto hook,
// when set, stands in for the modal dialog. Cancelling the dialog returns an empty string, so it
// ends in the same warning as an empty answer.
void TForm_email_massa::Image31Click()
{
    const QString e = (perguntarTexto ? perguntarTexto(kTituloCco, kPromptEmail)
                                      : QInputDialog::getText(this, kTituloCco, kPromptEmail))
                          .trimmed();
    if (e.isEmpty()) {
        qv::Messages::warning(kCcoVazio, this);
        return;
    }
    if (!enderecoAceito(e)) {
        qv::Messages::warning(kEmailInvalidoLista, this);
        return;
    }
    CMB_LISTA->addItem(e.toLower());
    CMB_LISTA->setCurrentIndex(0);
}

// Empties the recipient list alone; subject, text and attachment stay as they are.
void TForm_email_massa::Image28Click()
{
    if (qv::Messages::ask(QStringLiteral("Deseja realmente limpar a Lista de E-mail criada?"), this, true,
                          QStringLiteral("LIMPAR LISTA DE E-MAIL")))
        CMB_LISTA->clear();
}

// Removes the list's current item and goes back to the first one that is left. An index of -1
// means no item is selected, and then nothing is removed.
void TForm_email_massa::excluirDaLista()
{
    const int i = CMB_LISTA->currentIndex();
    if (i >= 0)
        CMB_LISTA->removeItem(i);
    if (CMB_LISTA->count() > 0)
        CMB_LISTA->setCurrentIndex(0);
}

void TForm_email_massa::Image30Click()
{
    const QString t = QStringLiteral("Adicionar arquivo Anexo...");
    const QString f = escolherArquivo ? escolherArquivo(t, QString()) : QFileDialog::getOpenFileName(this, t);
    // An empty name means the choice was cancelled, and the earlier attachment stays. A new choice
    // overwrites the old one, so the box holds one path.
    if (!f.isEmpty())
        Ed_anexar->setText(f);
}

// Replaces the message text with the content of a chosen file. Cancelling or a failed open returns
// before RichEdit2 is touched, so the text already written survives.
void TForm_email_massa::Image22Click()
{
    const QString t = QStringLiteral("Abrir conteúdo de Texto do E-mail");
    const QString filtro = QStringLiteral("Arquivos de texto (*.TXT *.txt)");
    const QString f = escolherArquivo ? escolherArquivo(t, filtro) : QFileDialog::getOpenFileName(this, t, {}, filtro);
    if (f.isEmpty())
        return;
    QFile arq(f);
    if (!arq.open(QIODevice::ReadOnly)) {
        qv::Messages::error(QStringLiteral("Falha. Detalhe:") + arq.errorString(), this);
        return;
    }
    const QByteArray bytes = arq.readAll();
    // UTF-8 when it is, else the code page of the shop's older text files
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8.decode(bytes);
    // Text saved as Latin-1 usually breaks the UTF-8 rules: in "São" the byte E3 is followed by a
    // plain "o", which is not a valid sequence. Latin-1 gives every byte a character, so the
    // second attempt starts again from the raw bytes and cannot fail.
    if (utf8.hasError())
        texto = QStringDecoder(QStringDecoder::Latin1).decode(bytes);
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    RichEdit2->setPlainText(texto);
}

// Escape arrives here and the window's close button in closeEvent, so both need the guard. While a
// send runs, its job refers to this object and to local variables of Image25Click, and the dialog
// has to stay until it has finished.
void TForm_email_massa::reject()
{
    if (!m_enviando)
        QDialog::reject();
}

void TForm_email_massa::closeEvent(QCloseEvent *e)
{
    if (m_enviando) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Locks or unlocks the dialog around a send. Progress bar and cancel button are left out of the
// lock, since they are what the operator needs meanwhile.
void TForm_email_massa::emEnvio(bool sim)
{
    m_enviando = sim;
    // Direct children are enough: disabling a group box disables what is inside it, and enabling
    // it again gives each inner widget back its own state.
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w != ProgressBar1 && w != btnCancelarEnvio)
            w->setEnabled(!sim);
    // Keeps the sender box locked in both states, also after the send has ended.
    Cmb_de->setEnabled(false);
    btnCancelarEnvio->setVisible(sim);
    btnCancelarEnvio->setEnabled(sim);
}

// Sends the message to every item of the list. The checks come first, in order: sender, recipient,
// list, account. From emEnvio(true) on there is no early return until the cursor and the controls
// have been restored, and a change here must keep it so.
void TForm_email_massa::Image25Click()
{
    if (Cmb_de->text().trimmed().isEmpty()) {
        qv::Messages::warning(kSemConta, this);
        return;
    }
    if (CMB_LISTA->currentText().trimmed().isEmpty()) {
        qv::Messages::warning(kSemDestino, this);
        return;
    }
    QStringList itens;
    for (int i = 0; i < CMB_LISTA->count(); ++i)
        itens << CMB_LISTA->itemText(i);
    // verificarLista answers with the message to show, and an empty string means no objection. An
    // empty list must pass here for the typed address further down to get its turn.
    if (const QString ruim = verificarLista(itens); !ruim.isEmpty()) {
        qv::Messages::warning(ruim, this);
        return;
    }
    std::optional<ContaEmail> conta;
    QString senha;
    try {
        // Account and password are read again at the moment of sending; the sender box only shows
        // the address.
        conta = lerConta(m_dm.CDS_CONTAEM);
        if (conta)
            senha = qv::mail::recuperarSenha(m_dm.CONEX, conta->senhaArmazenada);
    } catch (const std::exception &) {
        // recuperarSenha can throw after conta was filled. Dropping conta sends that case to the
        // same exit as a missing account, so the send does not go on with an empty password.
        conta.reset();
    }
    if (!conta) {
        qv::Messages::error(kFalhaConta, this);
        return;
    }
    // a typed address alone makes a list for this send only
    if (itens.isEmpty()) {
        const QString digitado = CMB_LISTA->currentText().trimmed();
        if (const QString ruim = verificarLista({digitado}); !ruim.isEmpty()) {
            qv::Messages::warning(ruim, this);
            return;
        }
        // The address becomes a real item while the send runs, and m_listaUnica records that it
        // has to be taken out again afterwards.
        CMB_LISTA->addItem(digitado);
        itens << digitado;
        m_listaUnica = true;
    }
    // One step for each recipient, so a list of 3 gives a bar that runs from 0 to 3.
    ProgressBar1->setMaximum(static_cast<int>(itens.size()));
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    // Cleared before the cancel button appears, otherwise a cancellation from an earlier send
    // would still be set for this one.
    m_cancelar = false;
    emEnvio(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Lets the locked controls, the cursor and the progress bar be drawn before the work starts.
    QApplication::processEvents();
    ResultadoMassa r;
    // The widget contents are copied here, so the job works on these values and does not read
    // widgets while it runs.
    const QString assunto = Ed_assunto->text(), corpo = RichEdit2->toPlainText(), anexo = Ed_anexar->text().trimmed();
    const auto config = qv::mail::lerConfiguracaoEmail();
    // The job captures the local variables by reference and writes its outcome to r, so this call
    // has to return only when the job is done. r is read right after it.
    qv::mail::aguardarSemTravar(
        [&] {
            r = enviarMassa(*conta, senha, itens, assunto, corpo, anexo, config,
                            [this](int i) {
                                // The queued call makes the bar change in the event loop of the
                                // thread that owns it. Widgets may not be touched from another
                                // thread.
                                QMetaObject::invokeMethod(ProgressBar1, [this, i] { ProgressBar1->setValue(i); },
                                                          Qt::QueuedConnection);
                            },
                            &m_cancelar);
        },
        false);
    QApplication::restoreOverrideCursor();
    emEnvio(false);
    // Takes out the address that was added for this send alone, whether the send succeeded or not.
    if (m_listaUnica) {
        CMB_LISTA->clear();
        m_listaUnica = false;
    }
    // A send that stopped shows its own error and ends here, without the closing success message.
    if (r.parou()) {
        ProgressBar1->hide();
        qv::Messages::warning(r.erro, this);
        return;
    }
    if (!r.recusados.isEmpty())
        qv::Messages::warning(kAlgunsRecusados + QStringLiteral("\n\n") + r.recusados.join(QLatin1Char(';'))
                                  + QLatin1Char(';'),
                              this);
    qv::Messages::info(kEnviadas, this);
    ProgressBar1->setValue(ProgressBar1->maximum());
    ProgressBar1->hide();
}

// Hands the recipients and the subject to the desktop's mail program through a mailto address.
// Text and attachment are not part of that address. A typed address is used when the list has no
// items, and here it is not added to the list.
void TForm_email_massa::Image26Click()
{
    QStringList enderecos;
    for (int i = 0; i < CMB_LISTA->count(); ++i)
        enderecos << CMB_LISTA->itemText(i).trimmed();
    if (enderecos.isEmpty() && !CMB_LISTA->currentText().trimmed().isEmpty())
        enderecos << CMB_LISTA->currentText().trimmed();
    if (enderecos.isEmpty()) {
        qv::Messages::warning(kSemDestinatarioCliente, this);
        return;
    }
    qv::Messages::info(kConteudoNoCliente, this);
    // FullyEncoded writes spaces and accented letters in the subject as percent codes, which keeps
    // the address valid when it leaves the program.
    qv::mainwindow::abrirNoDesktop(urlMailto(enderecos, Ed_assunto->text()).toString(QUrl::FullyEncoded));
}

// Opens the account window, then reads the account again, since it may have been created, changed
// or deleted there. With no account left the sender box becomes empty, which blocks the direct
// send.
void TForm_email_massa::Image32Click()
{
    if (abrirConta) {
        abrirConta();
    } else {
        // The window is looked up by this name in the global registry, so the text has to match
        // the name it was registered under.
        qv::mainwindow::ContextoJanela ctx{QStringLiteral("TForm_Contaemail"), QStringLiteral("ContadeEmail1Click"),
                                           m_dm, m_estado, this, {}};
        qv::mainwindow::RegistroJanelas::global().abrir(ctx);
    }
    try {
        if (m_dm.CDS_CONTAEM.isOpen())
            m_dm.CDS_CONTAEM.refresh(m_dm.CONEX);
        else
            m_dm.CDS_CONTAEM.open(m_dm.CONEX);
    } catch (const std::exception &) {
    }
    const auto c = lerConta(m_dm.CDS_CONTAEM);
    Cmb_de->setText(c ? c->email : QString());
}

} // namespace qv::customers::email
