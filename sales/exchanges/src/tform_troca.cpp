/*
 * Builds the exchange list and the settlement as two hidden panels inside the base window and lets
 * the caller open one of them before running the dialog. In the list, the period fields drive a
 * query into a dataset held in memory; the grid's selection moves the model's current row, and
 * that row feeds the two memos and the single deletion. Deletions go to the database first and are
 * then repeated on the loaded rows, so no new query is needed. In the settlement, the sign of the
 * balance decides which buttons appear, and each button stores its choice before closing the
 * window, where the caller reads it.
 */
#include "qv/sales/exchanges/tform_troca.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/tablemodel.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace qv::sales::exchanges {

namespace {

// Enlarges relative to the widget's own font, so the labels follow the application's font size; an
// `aumento` of 0 leaves the size untouched.
QLabel *rotulo(const QString &texto, QWidget *pai, bool negrito = false, int aumento = 0)
{
    auto *l = new QLabel(texto, pai);
    QFont f = l->font();
    f.setBold(negrito);
    if (aumento)
        f.setPointSize(f.pointSize() + aumento);
    l->setFont(f);
    return l;
}

QDateEdit *campoData(const char *nome, QWidget *pai)
{
    // Both period fields start on the current date, which is why the first listing covers today
    // alone.
    auto *d = new QDateEdit(QDate::currentDate(), pai);
    d->setObjectName(QString::fromLatin1(nome));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}

} // namespace

// The base constructor has to run first and leave a layout in place: both builders end by adding
// their panel to layout() without testing it. `dm` and `estado` are kept as references, so they
// must outlive the window.
TForm_troca::TForm_troca(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent)
    : qv::sales::closing::TForm_troca(dm, parent), m_dm(dm), m_estado(estado)
{
    setWindowTitle(kTituloJanela);
    montarLista();
    montarAcerto();
}

// Defined here, not in the header, because the unique_ptr needs the complete DatasetTableModel
// type to destroy it and the header only declares that type forward.
TForm_troca::~TForm_troca() = default;

// Read from the shared state at each call and not stored, so a deletion is judged by the operator
// level in force at the moment of the click.
int TForm_troca::nivel() const { return m_estado.operador.NivelOperador; }

// ---------------------------------------------------------------------------------------------
// the exchange list

void TForm_troca::montarLista()
{
    Panel_ListaTroca = new QFrame(this);
    Panel_ListaTroca->setObjectName(QStringLiteral("Panel_ListaTroca"));
    Panel_ListaTroca->setFrameShape(QFrame::StyledPanel);
    auto *pl = new QVBoxLayout(Panel_ListaTroca);
    auto *topo = new QHBoxLayout;
    topo->addWidget(rotulo(QStringLiteral("ESCOLHA O PERÍODO..."), Panel_ListaTroca, true));
    DateEdit1 = campoData("DateEdit1", Panel_ListaTroca);
    DateEdit2 = campoData("DateEdit2", Panel_ListaTroca);
    topo->addWidget(DateEdit1);
    topo->addWidget(rotulo(QStringLiteral("a"), Panel_ListaTroca));
    topo->addWidget(DateEdit2);
    Button3 = new QPushButton(QStringLiteral("Consultar"), Panel_ListaTroca);
    Button3->setObjectName(QStringLiteral("Button3"));
    topo->addWidget(Button3);
    topo->addStretch();
    pl->addLayout(topo);

    DBGrid1 = new QTableView(Panel_ListaTroca);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->installEventFilter(this);
    // The model works on the address of m_lista. m_modelo is declared after m_lista in the class
    // and is therefore destroyed before it; keep that order.
    m_modelo = std::make_unique<qv::db::DatasetTableModel>(&m_lista);
    // AUTCOD, PROD_TROCADO and PROD_INCLUSO have no column here but are read from the dataset by
    // name, so the list query must keep returning them.
    m_modelo->setColumns({
        {QStringLiteral("DATA_TROCA"), QStringLiteral("Data da Troca"), {}, false},
        {QStringLiteral("DATA_COMPRA"), QStringLiteral("Data da Compra"), {}, false},
        {QStringLiteral("PEDIDO"), QStringLiteral("Pedido"), QStringLiteral("#00000"), false},
        {QStringLiteral("CLIENTE"), QStringLiteral("Cód. Cliente"), QStringLiteral("#0000"), false},
        {QStringLiteral("NOME_CLI"), QStringLiteral("Nome do Cliente"), {}, false},
        {QStringLiteral("OPERADOR"), QStringLiteral("Operador"), QStringLiteral("#00"), false},
    });
    // setModel() gives the view a new selection model, so the connection to selectionModel()
    // further down has to come after this line.
    DBGrid1->setModel(m_modelo.get());
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    pl->addWidget(DBGrid1, 1);

    auto *memos = new QGridLayout;
    memos->addWidget(rotulo(QStringLiteral("Produtos Trocados:"), Panel_ListaTroca, true), 0, 0);
    memos->addWidget(rotulo(QStringLiteral("Produtos que Substituiram os Trocados"), Panel_ListaTroca, true), 0, 1);
    Memo_trocados = new QPlainTextEdit(Panel_ListaTroca);
    Memo_trocados->setObjectName(QStringLiteral("Memo_trocados"));
    Memo_inclusos = new QPlainTextEdit(Panel_ListaTroca);
    Memo_inclusos->setObjectName(QStringLiteral("Memo_inclusos"));
    for (QPlainTextEdit *m : {Memo_trocados, Memo_inclusos}) {
        m->setReadOnly(true);
        m->setFixedHeight(110);
    }
    memos->addWidget(Memo_trocados, 1, 0);
    memos->addWidget(Memo_inclusos, 1, 1);
    pl->addLayout(memos);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [this](const char *nome, const QString &texto, auto f) {
        QAction *a = PopupMenu1->addAction(texto);
        a->setObjectName(QString::fromLatin1(nome));
        connect(a, &QAction::triggered, this, f);
    };
    item("EliminarRegistro1", QStringLiteral("Eliminar Registro Selecionado da Troca"),
         [this] { EliminarRegistro1Click(); });
    item("EliminarTodososRegistrosListados1", QStringLiteral("Eliminar Todos os Registros Listados"),
         [this] { EliminarTodososRegistrosListados1Click(); });
    item("ExportarparaoExcel1", QStringLiteral("Exportar para o Excel"), [this] { ExportarparaoExcel1Click(); });
    // For a scroll area such as the table view, Qt reports this position in viewport coordinates,
    // hence the mapping through viewport() and not through the grid itself.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    connect(Button3, &QPushButton::clicked, this, &TForm_troca::Button3Click);
    // The memos listen to the model and not to the grid: a click changes the grid's selection, the
    // next connection passes the row to the model, and the model's signal refreshes the memos.
    connect(m_modelo.get(), &qv::db::DatasetTableModel::currentRowChanged, this, [this] { mostrarMemos(); });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) {
                // The current index is invalid when the selection model has no current row, for
                // example after a reset; the model's row is then left as it is.
                if (i.isValid())
                    m_modelo->setCurrentRow(i.row());
            });

    layout()->addWidget(Panel_ListaTroca);
    Panel_ListaTroca->hide();
}

void TForm_troca::mostrarLista()
{
    Panel_ListaTroca->move(0, 0);
    Panel_ListaTroca->show();
    resize(900, 560);
    Button3Click();
}

void TForm_troca::Button3Click()
{
    abrirLista(m_lista, m_dm.CONEX, DateEdit1->date(), DateEdit2->date());
    // -1 stands for no current row in an empty result; otherwise the first exchange is selected,
    // so the memos have something to show at once.
    m_modelo->setCurrentRow(m_lista.isEmpty() ? -1 : 0);
    // Called directly so that the memos are refreshed even if the current row is 0 both before and
    // after the query and no change is signalled.
    mostrarMemos();
}

void TForm_troca::mostrarMemos()
{
    // isOpen() is tested first because the dataset is still closed until the first query. Without
    // a row both memos are emptied, so texts of a deleted exchange do not linger.
    const bool linha = m_lista.isOpen() && !m_lista.isEmpty();
    Memo_trocados->setPlainText(linha ? m_lista.value(QStringLiteral("PROD_TROCADO")).toString() : QString());
    Memo_inclusos->setPlainText(linha ? m_lista.value(QStringLiteral("PROD_INCLUSO")).toString() : QString());
}

void TForm_troca::EliminarRegistro1Click()
{
    // The menu entry stays enabled for everybody; the level is checked here, before any question
    // is asked.
    if (!podeEliminar(nivel())) {
        qv::Messages::warning(kSomenteAdministrador, this);
        return;
    }
    if (!m_lista.isOpen() || m_lista.isEmpty())
        return;
    if (!qv::Messages::ask(kPerguntaExcluirUma, this, true))
        return;
    // The key is taken from the current row before deleteRecord() moves the cursor. The database
    // comes first: if the statement throws, the row stays in the list.
    excluirTroca(m_dm.CONEX, m_lista.value(QStringLiteral("AUTCOD")).toInt());
    m_lista.deleteRecord();
    // The row is already gone from the database through its own statement, so the local deletion
    // is merged into the loaded data and does not stay behind as a pending change.
    m_lista.mergeChangeLog();
    mostrarMemos();
}

void TForm_troca::EliminarTodososRegistrosListados1Click()
{
    if (!podeEliminar(nivel())) {
        qv::Messages::warning(kSomenteAdministrador, this);
        return;
    }
    if (!qv::Messages::ask(kPerguntaExcluirTodas, this, true))
        return;
    // the period of the date fields as they are now, even when changed since the listing
    excluirTrocasDoPeriodo(m_dm.CONEX, DateEdit1->date(), DateEdit2->date());
    if (m_lista.isOpen()) {
        // Each pass goes to the first row and removes it, so the loop ends when the dataset is
        // empty, wherever the cursor stood before.
        while (!m_lista.isEmpty()) {
            m_lista.first();
            m_lista.deleteRecord();
        }
        m_lista.mergeChangeLog();
    }
    mostrarMemos();
}

QString TForm_troca::ExportarparaoExcel1Click()
{
    // No level check here, unlike the two deletions in the same menu. The title takes its period
    // from the date fields at the moment of the call, and no new query is run.
    return qv::mainwindow::ExportarExcel(*m_modelo, tituloExportacao(DateEdit1->date(), DateEdit2->date()), this);
}

// ---------------------------------------------------------------------------------------------
// the settlement

void TForm_troca::montarAcerto()
{
    Panel_avisofinancTroca = new QFrame(this);
    Panel_avisofinancTroca->setObjectName(QStringLiteral("Panel_avisofinancTroca"));
    Panel_avisofinancTroca->setFrameShape(QFrame::StyledPanel);
    auto *pl = new QVBoxLayout(Panel_avisofinancTroca);
    auto *titulo = rotulo(QStringLiteral("ACERTO FINANCEIRO DA TROCA"), Panel_avisofinancTroca, true, 4);
    titulo->setAlignment(Qt::AlignCenter);
    pl->addWidget(titulo);

    auto *valores = new QGridLayout;
    // Adds one line to the grid, caption in column 0 and an empty value label in column 1, and
    // returns that label so mostrarAcerto() can fill it later.
    auto valor = [&](const char *nome, const QString &legenda, int linha) {
        valores->addWidget(rotulo(legenda, Panel_avisofinancTroca, true), linha, 0);
        QLabel *l = rotulo(QString(), Panel_avisofinancTroca, true, 2);
        l->setObjectName(QString::fromLatin1(nome));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(150);
        valores->addWidget(l, linha, 1);
        return l;
    };
    Lbl_vlr_anterior = valor("Lbl_vlr_anterior", QStringLiteral("Crédito Anterior dos Produtos Excluídos na Troca.:"), 0);
    Lbl_vlr_novotrocado =
        valor("Lbl_vlr_novotrocado", QStringLiteral("Débito a Inserir com esse(s) Novo(s) Produto(s)....:"), 1);
    LBL_SALDOACERTA = valor("LBL_SALDOACERTA", QStringLiteral("SALDO A ACERTAR"), 2);
    LBL_SALDOACERTA->setStyleSheet(QStringLiteral("color: #c00000"));
    pl->addLayout(valores);

    Frame_pagto = new QFrame(Panel_avisofinancTroca);
    Frame_pagto->setObjectName(QStringLiteral("Frame_pagto"));
    Frame_pagto->setFrameShape(QFrame::StyledPanel);
    auto *fp = new QHBoxLayout(Frame_pagto);
    Label_pagarcom = rotulo(QStringLiteral("PAGAR COM"), Frame_pagto, true);
    CMB_PAGTO = new QComboBox(Frame_pagto);
    CMB_PAGTO->setObjectName(QStringLiteral("CMB_PAGTO"));
    // Only the text of an entry is used afterwards. Its position has no meaning to the caller,
    // whose own list may number the same form differently.
    CMB_PAGTO->addItems(itensAcerto());
    CMB_PAGTO->setCurrentIndex(0);
    CMB_PAGTO->setMinimumWidth(200);
    fp->addWidget(Label_pagarcom);
    fp->addWidget(CMB_PAGTO);
    fp->addStretch();
    pl->addWidget(Frame_pagto);

    auto *botoes = new QHBoxLayout;
    Btn_acerto = new QPushButton(QStringLiteral("Confirmar Acerto (F8)"), Panel_avisofinancTroca);
    Btn_acerto->setObjectName(QStringLiteral("Btn_acerto"));
    Btn_acertomanual = new QPushButton(QStringLiteral("&Farei o Acerto Manualmente (F5)"), Panel_avisofinancTroca);
    Btn_acertomanual->setObjectName(QStringLiteral("Btn_acertomanual"));
    Btn_acertomanual->setToolTip(QStringLiteral("O acerto financeiro deverá ser feito manualmente nos Contas a Receber"));
    btn_concluir = new QPushButton(QStringLiteral("&Concluir Troca"), Panel_avisofinancTroca);
    btn_concluir->setObjectName(QStringLiteral("btn_concluir"));
    Check_comprove = new QCheckBox(QStringLiteral("Imprimir Comprovante"), Panel_avisofinancTroca);
    Check_comprove->setObjectName(QStringLiteral("Check_comprove"));
    botoes->addWidget(Btn_acerto);
    botoes->addWidget(Btn_acertomanual);
    botoes->addWidget(Check_comprove);
    botoes->addStretch();
    botoes->addWidget(btn_concluir);
    pl->addLayout(botoes);
    // Hidden explicitly, so showing the panel does not bring these two up; mostrarAcerto() decides
    // which set of controls is visible.
    btn_concluir->hide();
    Check_comprove->hide();

    connect(Btn_acerto, &QPushButton::clicked, this, &TForm_troca::Btn_acertoClick);
    connect(Btn_acertomanual, &QPushButton::clicked, this, &TForm_troca::Btn_acertomanualClick);
    connect(btn_concluir, &QPushButton::clicked, this, &TForm_troca::btn_concluirClick);
    // the panel's keys, only while it is shown and its buttons are offered
    auto tecla = [this](Qt::Key k, auto f) {
        // The shortcuts belong to the whole window, so they work whichever child has the focus,
        // but they are also active while the list panel is the one shown. That is why each handler
        // tests visibility itself.
        auto *s = new QShortcut(QKeySequence(k), this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, f);
    };
    // isVisible() is also false when a parent is hidden. With a balance of zero the panel is
    // visible but Btn_acerto is not, and F8 does nothing.
    tecla(Qt::Key_F8, [this] {
        if (Panel_avisofinancTroca->isVisible() && Btn_acerto->isVisible())
            Btn_acertoClick();
    });
    tecla(Qt::Key_F7, [this] {
        if (Panel_avisofinancTroca->isVisible() && CMB_PAGTO->isVisible())
            CMB_PAGTO->setFocus();
    });
    tecla(Qt::Key_F5, [this] {
        if (Panel_avisofinancTroca->isVisible() && Btn_acertomanual->isVisible())
            Btn_acertomanualClick();
    });

    layout()->addWidget(Panel_avisofinancTroca);
    Panel_avisofinancTroca->hide();
}

void TForm_troca::mostrarAcerto(const SaldoTroca &saldo, const QStringList &itensChamador)
{
    // Kept for Btn_acertoClick(), which needs it to translate the chosen form into the caller's
    // index.
    m_itensChamador = itensChamador;
    // Reset at each showing, so a window closed without one of the three buttons reports Nenhuma.
    m_escolha = EscolhaAcerto::Nenhuma;
    Lbl_vlr_anterior->setText(qv::formatMoney(saldo.credito));
    Lbl_vlr_novotrocado->setText(qv::formatMoney(saldo.novoTotal));
    LBL_SALDOACERTA->setText(qv::formatMoney(saldo.saldo()));
    // A credit of 50.00 against new products of 80.00 leaves 30.00 and offers the payment
    // controls. With 80.00 against 50.00 the balance is -30.00, and with equal values it is 0;
    // both lead to the conclusion button alone.
    const bool pagar = saldo.aPagar();
    // nothing to pay: only the conclusion (a credit left over is neither paid out nor kept)
    for (QWidget *w : {static_cast<QWidget *>(Btn_acertomanual), static_cast<QWidget *>(Btn_acerto),
                       static_cast<QWidget *>(Frame_pagto)})
        w->setVisible(pagar);
    btn_concluir->setVisible(!pagar);
    Check_comprove->setVisible(!pagar);
    Panel_avisofinancTroca->move(0, 0);
    Panel_avisofinancTroca->show();
    resize(620, 319);
    // The focus goes to a control visible in this case, so the operator can continue from the
    // keyboard.
    if (pagar)
        CMB_PAGTO->setFocus();
    else
        btn_concluir->setFocus();
}

void TForm_troca::Btn_acertoClick()
{
    if (!qv::Messages::ask(kPerguntaAcerto, this, true))
        return;
    // Both failures end as -1: no current entry, or no matching form in the caller's list. For
    // "3-Cheque" the result is the position of "4-Cheque" in a counter sale list that has it, not
    // this combo's own index.
    const int i = CMB_PAGTO->currentIndex() < 0 ? -1 : itemNoChamador(CMB_PAGTO->currentText(), m_itensChamador);
    if (i < 0) {
        // nothing chosen, or a form the caller's list does not offer
        qv::Messages::info(kMsgEscolhaForma, this);
        CMB_PAGTO->setFocus();
        return;
    }
    // Choice and index are stored before accept(), because the caller reads them as soon as the
    // dialog returns. m_itemChamador has meaning only together with PagarSaldo.
    m_escolha = EscolhaAcerto::PagarSaldo;
    m_itemChamador = i;
    accept();
}

void TForm_troca::Btn_acertomanualClick()
{
    // A refusal leaves m_escolha as it was and keeps the window open, so another button can still
    // be used.
    if (!qv::Messages::ask(kPerguntaManual, this, true))
        return;
    m_escolha = EscolhaAcerto::AcertoManual;
    accept();
}

void TForm_troca::btn_concluirClick()
{
    // The only path without a question, and the only one that reads the print checkbox; after the
    // other choices m_imprimir keeps its value.
    m_escolha = EscolhaAcerto::ConcluirSemPagamento;
    m_imprimir = Check_comprove->isChecked();
    accept();
}

bool TForm_troca::eventFilter(QObject *o, QEvent *e)
{
    // Ctrl+Del in the list deletes nothing
    if (o == DBGrid1 && (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)) {
        // A ShortcutOverride event is a QKeyEvent too, so the cast holds for both types tested
        // above.
        auto *k = static_cast<QKeyEvent *>(e);
        // The modifier is tested as a bit, so Ctrl+Shift+Del is caught as well, while Del alone
        // passes on.
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
            // Accepting the ShortcutOverride makes Qt deliver the key as an ordinary key press
            // instead of a shortcut; that key press then arrives here and is swallowed before the
            // grid sees it.
            e->accept();
            return true;
        }
    }
    // Everything else must still reach the base class, which may filter events of its own.
    return qv::sales::closing::TForm_troca::eventFilter(o, e);
}

// ---------------------------------------------------------------------------------------------

void registrarJanelasTrocas(qv::mainwindow::RegistroJanelas &r)
{
    // The panel has to be chosen before exec(), as both start hidden. The window lives on the
    // stack: exec() blocks until it is closed, then it is destroyed together with its loaded list.
    r.registrar(QStringLiteral("TForm_troca"), [](qv::mainwindow::ContextoJanela &c) {
        TForm_troca w(c.dm, c.estado, c.pai);
        w.mostrarLista();
        w.exec();
    });
}

} // namespace qv::sales::exchanges
