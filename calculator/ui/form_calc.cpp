/*
 * Builds the calculator window and connects its widgets to the calculator engine, the settings,
 * the sounds, printing and export. A key click goes to m_engine.press(), after which refresh()
 * copies the engine's display, memory mark, tape and table into the widgets, so the engine holds
 * the state and the window mirrors it. Edits in the grid travel the other way, into the engine's
 * table, and m_syncingTable keeps the two directions apart. The constructor creates the widgets
 * before the first applyLayout(), and FormShow() applies the saved settings when the window is
 * shown. Menu commands store a setting and apply it at once.
 */
#include "form_calc.h"

#include "calcprinting.h"
#include "calcwidgets.h"
#include "sounds.h"
#include "soundplayer.h"

#include "qv/datahome.h"
#include "qv/messages.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFileDialog>
#include <QFrame>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

namespace qv::calc {

namespace {

constexpr int kShift = 115; // how far everything below the tape moves in the enlarged layout
constexpr int kKeyW = 27;
constexpr int kKeyH = 19;

// One keypad key. The caption is the text on the cap, the index into m_keys and the string given
// to the engine, so changing it affects all three.
struct KeyDef
{
    const char *caption;
    const char *name;
    CalcKey::Style style;
    int x, y, w;
};

using S = CalcKey::Style;
// Positions are those of the normal layout; applyLayout() adds the vertical shift for the enlarged
// one. The names become the widgets' object names.
const KeyDef kKeyDefs[] = {
    {"<==", "Label147", S::Function, 38, 163, kKeyW},
    {"CE", "Lbl_CE", S::Function, 68, 163, kKeyW},
    {"C", "Lbl_Esq", S::Function, 98, 163, kKeyW},
    {"Média", "Lbl_media", S::Operator, 128, 163, 57},
    {"MC", "Lbl_MC", S::Memory, 6, 187, 28},
    {"MR", "Lbl_mr", S::Memory, 6, 209, 28},
    {"M-", "Lbl_m_menos", S::Memory, 6, 231, 28},
    {"M+", "Lbl_m_mais", S::Memory, 6, 253, 28},
    {"7", "Lbl_7", S::Digit, 38, 186, kKeyW},
    {"8", "Lbl_8", S::Digit, 68, 186, kKeyW},
    {"9", "Lbl_9", S::Digit, 98, 186, kKeyW},
    {"÷", "Lbl_div", S::Operator, 128, 186, kKeyW},
    {"Raiz", "Lbl_raiz", S::Operator, 158, 186, kKeyW},
    {"4", "Lbl_4", S::Digit, 38, 208, kKeyW},
    {"5", "Lbl_5", S::Digit, 68, 208, kKeyW},
    {"6", "Lbl_6", S::Digit, 98, 208, kKeyW},
    {"X", "Lbl_Mult", S::Operator, 128, 208, kKeyW},
    {"%", "Lbl_porcen", S::Operator, 158, 208, kKeyW},
    {"1", "Lbl_1", S::Digit, 38, 230, kKeyW},
    {"2", "Lbl_2", S::Digit, 68, 230, kKeyW},
    {"3", "Lbl_3", S::Digit, 98, 230, kKeyW},
    {"+", "Lbl_Soma", S::Operator, 128, 230, kKeyW},
    {"x²", "Lbl_quadra", S::Operator, 158, 230, kKeyW},
    {"0", "LBL_0", S::Digit, 38, 252, kKeyW},
    {"+/-", "Lbl_inverte", S::Digit, 68, 252, kKeyW},
    {",", "Lbl_Vir", S::Digit, 98, 252, kKeyW},
    {"-", "Lbl_Subtra", S::Operator, 128, 252, kKeyW},
    {"=", "Lbl_igual", S::Total, 158, 252, kKeyW},
};

QString soundFile(CalculatorEngine::Sound s)
{
    // Any sound other than Key plays the total sound.
    return s == CalculatorEngine::Sound::Key ? kKeySoundFile : kTotalSoundFile;
}

} // namespace

TForm_calc::TForm_calc(std::optional<CalcSettings> settings, const QString &folder, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings ? std::move(settings) : std::optional<CalcSettings>(CalcSettings::forCurrentUser()))
    , m_folder(folder.isEmpty() ? qv::dataHome() : folder)
{
    setObjectName(QStringLiteral("TForm_calc"));
    setWindowTitle(QStringLiteral("Abacor"));
    // Uses m_folder, which the initialiser list has already set to the given folder or to the data
    // home when that was empty.
    m_sound = new SoundPlayer(m_folder, this);

    // Created before its sibling widgets, so it lies at the bottom of the stack and serves as
    // their background.
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("Panel_calc"));
    m_panel->setStyleSheet(QStringLiteral(
        "#Panel_calc { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e9e6dc, stop:1 #c9c4b4);"
        " border: 1px solid #8a8676; border-radius: 6px; }"));

    // icons of the strip above the tape
    auto *print = iconButton(CalcIcon::Print, QStringLiteral("Imprimir"), this);
    print->move(4, 2);
    connect(print, &QToolButton::clicked, this, &TForm_calc::PrintClick);
    auto *table = iconButton(CalcIcon::Table, QStringLiteral("Nomear Valores"), this);
    table->move(28, 2);
    connect(table, &QToolButton::clicked, this, &TForm_calc::Image2Click);
    auto *nameCalc = iconButton(CalcIcon::NameCalc, QStringLiteral("Nomear Valores - Nome para esse cálculo"), this);
    nameCalc->move(52, 2);
    connect(nameCalc, &QToolButton::clicked, this, &TForm_calc::Img_nomcalcClick);
    auto *eraser = iconButton(CalcIcon::Eraser, QStringLiteral("Limpar Tela"), this);
    eraser->move(76, 2);
    connect(eraser, &QToolButton::clicked, this, &TForm_calc::Img_apagar_calcClick);
    m_imgLiga = iconButton(CalcIcon::SoundOn, QStringLiteral("Som"), this);
    m_imgLiga->move(kNarrowWidth - 28, 2);
    connect(m_imgLiga, &QToolButton::clicked, this, &TForm_calc::Img_ligaClick);
    m_imgDesliga = iconButton(CalcIcon::SoundOff, QStringLiteral("Som"), this);
    // Sits on the same spot as the sound-on button; setSoundIcons() shows one of the two at a
    // time.
    m_imgDesliga->move(kNarrowWidth - 28, 2);
    connect(m_imgDesliga, &QToolButton::clicked, this, &TForm_calc::Img_desligaClick);
    m_imgDesliga->hide();

    // the paper tape
    m_tape = new QTextEdit(this);
    m_tape->setObjectName(QStringLiteral("Memo3"));
    m_tape->setReadOnly(true);
    m_tape->setLineWrapMode(QTextEdit::NoWrap);
    m_tape->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tape->setFrameShape(QFrame::StyledPanel);
    m_tape->setFrameShadow(QFrame::Sunken);
    m_tape->document()->setDocumentMargin(2);
    // Right alignment as the document's default; syncTape() also sets it on each line it writes.
    QTextOption opt = m_tape->document()->defaultTextOption();
    opt.setAlignment(Qt::AlignRight);
    m_tape->document()->setDefaultTextOption(opt);

    // the display
    m_visorBevel = new QFrame(this);
    m_visorBevel->setFrameShape(QFrame::Panel);
    m_visorBevel->setFrameShadow(QFrame::Sunken);
    m_visorBevel->setLineWidth(2);
    m_visorBevel->setStyleSheet(QStringLiteral("QFrame { background: #c5d3a8; }"));
    // A child of the bevel, so its geometry is relative to the bevel and it moves along with it.
    m_visor = new QLabel(m_engine.display(), m_visorBevel);
    m_visor->setObjectName(QStringLiteral("Lbl_visor"));
    m_visor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont visorFont(QStringLiteral("Arial"));
    visorFont.setPixelSize(16);
    visorFont.setBold(true);
    m_visor->setFont(visorFont);
    m_visor->setStyleSheet(QStringLiteral("QLabel { background: transparent; color: #1d2a14; }"));

    m_keypad = new KeypadPicture(this);
    m_keypad->setObjectName(QStringLiteral("Image_teclado"));
    m_mm = new QLabel(QStringLiteral("M"), this);
    m_mm->setObjectName(QStringLiteral("Lbl_MM"));
    m_mm->setAlignment(Qt::AlignCenter);
    QFont mmFont(QStringLiteral("Arial"));
    mmFont.setPixelSize(13);
    mmFont.setBold(true);
    m_mm->setFont(mmFont);
    // Comes after the keypad picture, because later siblings are stacked above earlier ones and
    // the keys must lie on top of it.
    buildKeys();

    // amount in words, over the tape
    m_panelExtenso = new QFrame(this);
    m_panelExtenso->setObjectName(QStringLiteral("Panel_extenso"));
    m_panelExtenso->setStyleSheet(QStringLiteral("#Panel_extenso { background: black; border: 1px solid #555; }"));
    m_lblExtenso = new QLabel(m_panelExtenso);
    m_lblExtenso->setObjectName(QStringLiteral("Lbl_extenso"));
    m_lblExtenso->setAlignment(Qt::AlignCenter);
    m_lblExtenso->setWordWrap(true);
    m_lblExtenso->setStyleSheet(QStringLiteral("QLabel { color: rgb(192, 220, 192); background: transparent; }"));
    QFont wordsFont(QStringLiteral("Arial"));
    wordsFont.setPixelSize(11);
    wordsFont.setBold(true);
    m_lblExtenso->setFont(wordsFont);
    auto *copyWords = iconButton(CalcIcon::Copy, QStringLiteral("Copia o Valor por Extenso para Área de Transferência"),
                                 m_panelExtenso);
    connect(copyWords, &QToolButton::clicked, this, &TForm_calc::Image6Click);
    auto *closeWords = iconButton(CalcIcon::Close, QStringLiteral("Fechar"), m_panelExtenso);
    connect(closeWords, &QToolButton::clicked, this, &TForm_calc::Image7Click);
    m_panelExtenso->resize(170, 100);
    m_lblExtenso->setGeometry(4, 4, 162, 70);
    copyWords->move(4, 74);
    closeWords->move(142, 74);
    m_panelExtenso->hide();
    // Lets m_ve write its text straight into the label without knowing any widget.
    m_ve.setLabelAssociado([this](const QString &t) { m_lblExtenso->setText(t); });

    buildTable();
    buildMenu();

    // The engine reaches the window through these three hooks alone: sounds, the beep and
    // messages. They capture `this`, which is sound because the engine is a member of the form.
    m_engine.hooks().play = [this](CalculatorEngine::Sound s) { playSound(s); };
    m_engine.hooks().beep = [] { QApplication::beep(); };
    m_engine.hooks().message = [this](CalculatorEngine::MessageKind k, const QString &t) { showEngineMessage(k, t); };

    // Must follow buildKeys() and buildTable(), since it positions the widgets they create.
    applyLayout(false);
    refresh();
}

TForm_calc::~TForm_calc() = default;

void TForm_calc::buildKeys()
{
    for (const KeyDef &d : kKeyDefs) {
        // Captions such as "÷", "x²" and "Média" are UTF-8 in the source, while the object names
        // are plain ASCII.
        const QString caption = QString::fromUtf8(d.caption);
        auto *k = new CalcKey(caption, d.style, this);
        k->setObjectName(QString::fromLatin1(d.name));
        m_keys[caption] = k;
        // The caption is captured by value because the loop variable is gone by the time the key
        // is clicked.
        connect(k, &CalcKey::clicked, this, [this, caption] { clickKey(caption); });
    }
}

void TForm_calc::buildTable()
{
    // The grid leaves out the engine table's heading row and shows it as the horizontal header, so
    // grid row n is table row n + 1 throughout this class.
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("Sgrid1"));
    m_grid->setColumnCount(NamingTable::kColumns);
    m_grid->setHorizontalHeaderLabels(
        {NamingTable::kHeadName, NamingTable::kHeadValue, NamingTable::kHeadOp});
    // Allows the operator column to be as narrow as the 14 pixels used below.
    m_grid->horizontalHeader()->setMinimumSectionSize(14);
    QFont headFont(QStringLiteral("Arial"));
    headFont.setPixelSize(10);
    headFont.setBold(true);
    m_grid->horizontalHeader()->setFont(headFont);
    m_grid->verticalHeader()->setSectionsMovable(true);
    m_grid->verticalHeader()->setDefaultSectionSize(17);
    m_grid->verticalHeader()->setFixedWidth(14);
    QFont cellFont(QStringLiteral("Courier New"));
    cellFont.setPixelSize(11);
    m_grid->setFont(cellFont);
    // the value column shows amounts up to 99.999.999,99 whole; the name column gives up
    // what that takes, so the table keeps its width
    const int valor = std::max(74, QFontMetrics(cellFont).horizontalAdvance(QStringLiteral("99.999.999,99")) + 10);
    const int op = std::max(14, QFontMetrics(headFont).horizontalAdvance(NamingTable::kHeadOp) + 8);
    // The three widths add up to 147 + 74 + 14 = 235 whatever the fonts measure. With valor = 89
    // and op = 20 the name column gets 147 - 15 - 6 = 126.
    m_grid->setColumnWidth(0, 147 - (valor - 74) - (op - 14));
    m_grid->setColumnWidth(1, valor);
    m_grid->setColumnWidth(2, op);
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_grid->setStyleSheet(QStringLiteral("QTableWidget { background: white; gridline-color: #c8c8c8; }"));
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // itemChanged also fires when syncTable() fills the cells; the flag lets just the user's
        // edits through to the engine.
        if (!m_syncingTable)
            m_engine.table().setCell(item->row() + 1, item->column(), item->text());
    });
    // Runs after the user has dragged a row by its header. `from` and `to` are positions on
    // screen, one less than the engine's row numbers.
    connect(m_grid->verticalHeader(), &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        m_engine.table().moveRow(from + 1, to + 1);
        QHeaderView *h = m_grid->verticalHeader();
        // Without the blocker, moving the section back would emit sectionMoved again and move the
        // row in the engine a second time.
        const QSignalBlocker block(h);
        h->moveSection(to, from); // the model holds the order; redraw from it
        syncTable();
        // Comes after syncTable(), which may select the engine's current row; the moved row should
        // end up selected.
        m_grid->setCurrentCell(to, 0);
    });

    // Holds the table's commands in one widget, so applyLayout() moves them together. It lies to
    // the right of the narrow width and comes into view when the window is widened.
    m_tableTools = new QWidget(this);
    auto *clearAll = iconButton(CalcIcon::ClearAll, QStringLiteral("Limpa todos os Valores"), m_tableTools);
    clearAll->move(0, 0);
    connect(clearAll, &QToolButton::clicked, this, &TForm_calc::Image3Click);
    auto *printTableButton = iconButton(CalcIcon::Print, QStringLiteral("Imprimir"), m_tableTools);
    printTableButton->move(26, 0);
    connect(printTableButton, &QToolButton::clicked, this, &TForm_calc::Image4Click);
    auto *save = iconButton(CalcIcon::Save, QStringLiteral("Salvar Dados"), m_tableTools);
    save->move(52, 0);
    connect(save, &QToolButton::clicked, this, &TForm_calc::Image5Click);
    auto *arrows = new QLabel(m_tableTools);
    arrows->setPixmap(calcIcon(CalcIcon::Arrows).pixmap(20, 20));
    arrows->move(120, 3);
    auto *hint = new QLabel(QStringLiteral("Use as Setas\nPara Mover-se."), m_tableTools);
    QFont hintFont(QStringLiteral("Arial"));
    hintFont.setPixelSize(10);
    hint->setFont(hintFont);
    hint->move(144, 1);
    m_tableTools->resize(250, 28);
}

void TForm_calc::buildMenu()
{
    // One menu shared by the display, the tape and the keypad. Its format, font and size entries
    // carry ticks that are set elsewhere, when the setting is applied.
    m_popCalc = new QMenu(this);
    m_popCalc->setObjectName(QStringLiteral("Pop_calc"));
    m_popCalc->addAction(QStringLiteral("Copiar visor"), this, &TForm_calc::Copiar1Click);
    m_popCalc->addAction(QStringLiteral("Valor por Extenso..."), this, &TForm_calc::Vporextenso1Click);
    QMenu *formatMenu = m_popCalc->addMenu(QStringLiteral("Formato dos Número"));
    m_n0 = formatMenu->addAction(QStringLiteral("0"), this, &TForm_calc::N0Click);
    m_n000 = formatMenu->addAction(QStringLiteral("0,00"), this, &TForm_calc::N0_00Click);
    m_n0000 = formatMenu->addAction(QStringLiteral("0,000"), this, &TForm_calc::N0_000Click);
    // These three are in no action group; tickFormat() sets all their ticks from the engine's
    // current format.
    for (QAction *a : {m_n0, m_n000, m_n0000})
        a->setCheckable(true);
    QMenu *screen = m_popCalc->addMenu(QStringLiteral("Tela Registradora"));
    QMenu *fonts = screen->addMenu(QStringLiteral("Alterar Fonte"));
    const std::pair<int, void (TForm_calc::*)()> fontHandlers[] = {
        {9, &TForm_calc::N91Click}, {10, &TForm_calc::Fonte101Click},
        {11, &TForm_calc::Fonte111Click}, {12, &TForm_calc::Fonte121Click}};
    // An action group is exclusive by default, so ticking one font size unticks the others.
    auto *fontGroup = new QActionGroup(this);
    for (const auto &[size, handler] : fontHandlers) {
        QAction *a = fonts->addAction(QStringLiteral("Fonte %1").arg(size), this, handler);
        a->setCheckable(true);
        fontGroup->addAction(a);
        // Indexed by point size, so that applyFont() can tick the entry matching the size it is
        // given.
        m_fontItems[size] = a;
    }
    QMenu *colours = screen->addMenu(QStringLiteral("Alterar Cor da Tela"));
    const std::tuple<int, const char *, void (TForm_calc::*)()> colourHandlers[] = {
        {CalcSettings::kWhite, "Branco", &TForm_calc::Beranco1Click},
        {CalcSettings::kSkyBlue, "Azul", &TForm_calc::Azul1Click},
        {CalcSettings::kMoneyGreen, "Verde", &TForm_calc::Verde1Click},
        {CalcSettings::kYellow, "Amarelo", &TForm_calc::Amarelo1Click}};
    for (const auto &[colour, caption, handler] : colourHandlers)
        m_colourItems[colour] = colours->addAction(QString::fromUtf8(caption), this, handler);
    QMenu *size = screen->addMenu(QStringLiteral("Tamanho da Tela"));
    m_normal = size->addAction(QStringLiteral("Normal"), this, &TForm_calc::Normal1Click);
    m_ampliada = size->addAction(QStringLiteral("Ampliada"), this, &TForm_calc::Ampliada1Click);
    m_normal->setCheckable(true);
    m_ampliada->setCheckable(true);

    for (QWidget *w : std::initializer_list<QWidget *>{m_visorBevel, m_visor, m_tape, m_keypad}) {
        // Also replaces the text edit's built-in context menu on the tape with this one.
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint &pos) { m_popCalc->popup(w->mapToGlobal(pos)); });
    }
}

// ---------------------------------------------------------------- keys and redraw

CalcKey *TForm_calc::key(const QString &caption) const
{
    // Uses find() because operator[] would add a null entry for an unknown caption; callers get
    // nullptr instead.
    auto it = m_keys.find(caption);
    return it == m_keys.end() ? nullptr : it->second;
}

void TForm_calc::clickKey(const QString &caption)
{
    // The engine's hooks may play a sound or open a message during press(), before the window has
    // been redrawn.
    m_engine.press(caption);
    refresh();
}

void TForm_calc::refresh()
{
    // Copies state from the engine and changes nothing in it, so it can be called after any
    // command, even one that had no effect.
    m_visor->setText(m_engine.display());
    m_mm->setStyleSheet(QStringLiteral("QLabel { color: %1; background: #dcdccf; border: 1px solid #77776a;"
                                       " border-radius: 2px; }")
                            .arg(memoryIndicatorColor().name()));
    syncTape();
    syncTable();
}

QColor TForm_calc::memoryIndicatorColor() const
{
    // The M stays in place and is coloured dark blue or white, so the layout does not change with
    // the memory.
    return m_engine.memoryIndicator() ? QColor(0, 0, 128) : QColor(Qt::white);
}

void TForm_calc::syncTape()
{
    const QStringList &lines = m_engine.tape();
    if (lines.size() < m_tapeShown) {
        m_tape->clear();
        m_tapeShown = 0;
    }
    // Returning here also leaves the user's scroll position alone when nothing was added.
    if (lines.size() == m_tapeShown)
        return;
    QTextCursor c(m_tape->document());
    c.movePosition(QTextCursor::End);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    // With 5 lines shown and 7 on the tape, it adds indexes 5 and 6.
    for (int i = m_tapeShown; i < lines.size(); ++i) {
        // An empty document already contains one block. The first line fills it, since inserting
        // another would leave a blank line at the top.
        if (i > 0)
            c.insertBlock(right);
        else
            c.setBlockFormat(right);
        c.insertText(lines[i]);
    }
    m_tapeShown = int(lines.size());
    // Scrolls down so that the newest line is visible.
    m_tape->verticalScrollBar()->setValue(m_tape->verticalScrollBar()->maximum());
}

void TForm_calc::syncTable()
{
    const NamingTable &t = m_engine.table();
    // Stays set until the end of the function, so that none of the cell writes below are sent back
    // to the engine as user edits.
    m_syncingTable = true;
    m_grid->setRowCount(t.rowCount() - 1);
    for (int r = 1; r < t.rowCount(); ++r) {
        for (int c = 0; c < NamingTable::kColumns; ++c) {
            QTableWidgetItem *item = m_grid->item(r - 1, c);
            // Rows added by setRowCount() have no items yet; they are made on first use and then
            // reused, and the grid owns them.
            if (!item) {
                item = new QTableWidgetItem;
                if (c > 0)
                    item->setTextAlignment(c == 1 ? (Qt::AlignRight | Qt::AlignVCenter) : Qt::Alignment(Qt::AlignCenter));
                m_grid->setItem(r - 1, c, item);
            }
            // Rewriting just the cells that differ avoids needless change signals and repaints.
            if (item->text() != t.cell(r, c))
                item->setText(t.cell(r, c));
        }
    }
    // While the table is open the selection follows the engine's current row. The column stays as
    // it was, or becomes 0 when there was no current cell (-1), and the bounds test keeps a row
    // outside the grid from being selected.
    if (m_engine.namingMode() && t.currentRow() - 1 < m_grid->rowCount())
        m_grid->setCurrentCell(t.currentRow() - 1, m_grid->currentColumn() < 0 ? 0 : m_grid->currentColumn());
    m_syncingTable = false;
}

QString TForm_calc::displayText() const { return m_visor->text(); }

QStringList TForm_calc::tapeLines() const
{
    QStringList out;
    // An empty document still has one block, which would otherwise be returned as one empty line.
    if (m_tapeShown == 0)
        return out;
    for (QTextBlock b = m_tape->document()->begin(); b.isValid(); b = b.next())
        out << b.text();
    return out;
}

QString TForm_calc::wordsText() const { return m_lblExtenso->text(); }
bool TForm_calc::wordsPanelVisible() const { return m_panelExtenso->isVisible(); }

void TForm_calc::setSoundSink(std::function<void(const QString &)> sink) { m_sound->setSink(std::move(sink)); }

void TForm_calc::playSound(CalculatorEngine::Sound s)
{
    // The sound switch is tested here, so the engine can request its sounds without knowing about
    // the setting.
    if (m_somLigado)
        m_sound->play(soundFile(s));
}

void TForm_calc::showEngineMessage(CalculatorEngine::MessageKind kind, const QString &text)
{
    switch (kind) {
    case CalculatorEngine::MessageKind::Plain: qv::Messages::plain(text, this); break;
    case CalculatorEngine::MessageKind::Warning: qv::Messages::warning(text, this); break;
    case CalculatorEngine::MessageKind::Error: qv::Messages::error(text, this); break;
    }
}

std::optional<QString> TForm_calc::ask(const QString &title, const QString &prompt)
{
    // When inputBox is set, it answers in place of the dialog; the tests use this to run without a
    // user.
    if (inputBox)
        return inputBox(title, prompt);
    bool ok = false;
    const QString text = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, QString(), &ok);
    // Cancelling gives nullopt, while OK on an empty field gives an empty string. Callers that
    // don't care about the difference use value_or().
    if (!ok)
        return std::nullopt;
    return text;
}

std::unique_ptr<QPrinter> TForm_calc::printer()
{
    // Lets a caller supply the printer, as the tests do to write a PDF.
    if (makePrinter)
        return makePrinter();
    return std::make_unique<QPrinter>(QPrinter::HighResolution); // the default printer
}

// ---------------------------------------------------------------- show, settings and layouts

void TForm_calc::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. Skipping them keeps the calculator from being started anew at that moment.
    if (!e->spontaneous())
        FormShow();
}

void TForm_calc::FormShow()
{
    m_engine.startShow();
    // Runs before the settings are read below.
    m_settings->writeDefaults();
    applyFormat(m_settings->formato());
    m_engine.setNumberFormat(m_engine.numberFormat()); // the zero display
    // Loaded before the icons and the opening sound, which both depend on it.
    m_somLigado = m_settings->som();
    setSoundIcons();
    // Has to come before the first play(), which needs the files in m_folder.
    ensureSoundFiles(m_folder);
    if (m_somLigado)
        m_sound->play(kTotalSoundFile);
    applyFont(m_settings->fonteTela());
    applyColour(m_settings->corTela());
    const QString tamanho = m_settings->tamanhoTela();
    const bool ampliada = tamanho == u"Ampliada";
    applyLayout(ampliada);
    m_normal->setChecked(tamanho == u"Normal");
    m_ampliada->setChecked(tamanho != u"Normal");
    // Last, so that the window shows the state left by all the steps above.
    refresh();
}

void TForm_calc::applyFormat(const QString &formato)
{
    // The engine takes the format first; the ticks are then read back from it and the display is
    // redrawn with it.
    m_engine.setNumberFormat(formato);
    tickFormat();
    refresh();
}

void TForm_calc::tickFormat()
{
    const QString f = m_engine.numberFormat();
    // An empty format string stands for the "0" entry, without decimals.
    m_n0->setChecked(f.isEmpty());
    m_n000->setChecked(f == u"#,##0.00");
    m_n0000->setChecked(f == u"#,##0.000");
}

void TForm_calc::applyFont(int size)
{
    QFont f(QStringLiteral("Courier New"));
    f.setPointSize(size);
    m_tape->setFont(f);
    // Set on the document as well as on the widget, so that lines already on the tape change along
    // with new ones.
    m_tape->document()->setDefaultFont(f);
    for (auto &[s, a] : m_fontItems)
        a->setChecked(s == size);
}

void TForm_calc::applyColour(int windowsColour)
{
    // Settings keep the colour as a Windows colour number; it is converted here and written into
    // the style sheet as #rrggbb.
    const QColor c = CalcSettings::toColor(windowsColour);
    m_tape->setStyleSheet(QStringLiteral("QTextEdit { background: %1; color: black; }").arg(c.name()));
}

void TForm_calc::applyLayout(bool enlarged)
{
    m_enlarged = enlarged;
    // Everything below the tape moves down by d, and the tape grows by the same amount: 104 + 115
    // = 219. The gap is thus kept: the tape ends at 132 with the display at 135, or at 247 with
    // the display at 250.
    const int d = enlarged ? kShift : 0;
    const int height = enlarged ? kEnlargedHeight : kNormalHeight;
    m_panel->setGeometry(0, 0, kNarrowWidth, enlarged ? 397 : 284);
    m_tape->setGeometry(6, 28, 180, enlarged ? 219 : 104);
    m_visorBevel->setGeometry(6, 135 + d, 180, 24);
    m_visor->setGeometry(4, 2, 170, 20);
    m_keypad->setGeometry(2, 160 + d, 188, 118);
    m_mm->setGeometry(8, 164 + d, 24, 18);
    // operator[] would yield a null pointer for a missing caption, so buildKeys() must have filled
    // m_keys from the same table beforehand.
    for (const KeyDef &k : kKeyDefs)
        m_keys[QString::fromUtf8(k.caption)]->setGeometry(k.x, k.y + d, k.w, kKeyH);
    m_grid->setGeometry(kNarrowWidth + 2, 4, kWideWidth - kNarrowWidth - 4, enlarged ? 362 : 249);
    m_tableTools->move(kNarrowWidth + 4, enlarged ? 368 : 256);
    m_panelExtenso->move(11, 28);
    // The width depends on whether the table is open, so changing the size does not close it. The
    // fixed size also keeps the user from resizing the window.
    setFixedSize(m_engine.namingMode() ? kWideWidth : kNarrowWidth, height);
    if (QScreen *s = screen()) {
        const QRect avail = s->availableGeometry();
        // A visible window keeps its x and is centred just vertically, so it does not jump
        // sideways; one not yet shown is centred both ways.
        move(isVisible() ? x() : avail.x() + (avail.width() - width()) / 2,
             avail.y() + (avail.height() - frameGeometry().height()) / 2);
    }
}

void TForm_calc::TelaTamNormal() { applyLayout(false); }
void TForm_calc::TelaAmpliada() { applyLayout(true); }

void TForm_calc::setSoundIcons()
{
    // Exactly one of the two overlapping buttons is visible, and it shows the current state.
    m_imgLiga->setVisible(m_somLigado);
    m_imgDesliga->setVisible(!m_somLigado);
}

void TForm_calc::Copiar1Click() { QApplication::clipboard()->setText(m_visor->text()); }

void TForm_calc::N0Click()
{
    // Stored first and then read back, so the format applied is the one the settings return.
    m_settings->setFormato(QString());
    applyFormat(m_settings->formato());
}
void TForm_calc::N0_00Click()
{
    m_settings->setFormato(QStringLiteral("#,##0.00"));
    applyFormat(m_settings->formato());
}
void TForm_calc::N0_000Click()
{
    m_settings->setFormato(QStringLiteral("#,##0.000"));
    applyFormat(m_settings->formato());
}

// Each font command saves the size and applies it; applyFont() also sets the tick in the menu.
void TForm_calc::N91Click() { m_settings->setFonteTela(9); applyFont(9); }
void TForm_calc::Fonte101Click() { m_settings->setFonteTela(10); applyFont(10); }
void TForm_calc::Fonte111Click() { m_settings->setFonteTela(11); applyFont(11); }
void TForm_calc::Fonte121Click() { m_settings->setFonteTela(12); applyFont(12); }

void TForm_calc::Beranco1Click() { m_settings->setCorTela(CalcSettings::kWhite); applyColour(CalcSettings::kWhite); }
void TForm_calc::Azul1Click() { m_settings->setCorTela(CalcSettings::kSkyBlue); applyColour(CalcSettings::kSkyBlue); }
void TForm_calc::Verde1Click()
{
    m_settings->setCorTela(CalcSettings::kMoneyGreen);
    applyColour(CalcSettings::kMoneyGreen);
}
void TForm_calc::Amarelo1Click() { m_settings->setCorTela(CalcSettings::kYellow); applyColour(CalcSettings::kYellow); }

void TForm_calc::Normal1Click()
{
    m_settings->setTamanhoTela(QStringLiteral("Normal"));
    // These two entries have no action group, so both ticks are set by hand.
    m_normal->setChecked(true);
    m_ampliada->setChecked(false);
    TelaTamNormal();
}

void TForm_calc::Ampliada1Click()
{
    m_settings->setTamanhoTela(QStringLiteral("Ampliada"));
    m_normal->setChecked(false);
    m_ampliada->setChecked(true);
    TelaAmpliada();
}

void TForm_calc::Img_ligaClick()
{
    // The visible icon shows the present state, so clicking the sound-on icon switches the sound
    // off, and the other handler does the reverse.
    m_somLigado = false;
    m_settings->setSom(false);
    setSoundIcons();
}

void TForm_calc::Img_desligaClick()
{
    m_somLigado = true;
    m_settings->setSom(true);
    setSoundIcons();
}

// ---------------------------------------------------------------- amount in words

void TForm_calc::Vporextenso1Click()
{
    // Works on the engine's entry, not on the formatted text of the display. An empty entry ends
    // with a message before the panel opens.
    const QString entry = m_engine.entry();
    if (entry.isEmpty()) {
        qv::Messages::plain(kNoWordsValue, this);
        return;
    }
    m_panelExtenso->move(11, 28);
    m_panelExtenso->show();
    // Raised above the tape, which it partly covers.
    m_panelExtenso->raise();
    const auto value = CalcNumber::parse(entry);
    // From here on the panel is already open, so an error message appears over it and the label
    // keeps its earlier text.
    if (!value) {
        qv::Messages::error(QStringLiteral("\"%1\" não é um valor numérico válido.").arg(entry), this);
        return;
    }
    const auto cents = value->scaled(2);
    // Amounts are counted in cents: 12,34 is 1234. The limit of 100000000000000 cents is
    // 1.000.000.000.000,00, and that value itself is already refused.
    if (!cents || *cents >= 100000000000000LL) {
        qv::Messages::error(ValorPorExtenso::kGrandeDemais, this);
        return;
    }
    // setValor() returns an error text when it fails, and nothing when the words are ready in
    // extenso().
    if (const auto err = m_ve.setValor(qv::Decimal::fromScaled(*cents, 2))) {
        qv::Messages::error(*err, this);
        return;
    }
    m_lblExtenso->setText(m_ve.extenso());
}

void TForm_calc::Image6Click()
{
    QApplication::clipboard()->setText(m_lblExtenso->text());
    qv::Messages::plain(QStringLiteral("Valor por extenso copiado."), this);
}

void TForm_calc::Image7Click()
{
    // Emptied as well as hidden, so wordsText() does not return the words of an amount whose panel
    // was closed.
    m_lblExtenso->clear();
    m_panelExtenso->hide();
}

// ---------------------------------------------------------------- tape and table commands

void TForm_calc::Img_apagar_calcClick()
{
    // The third argument selects the default button: true for No, because clearing cannot be
    // undone here. PrintClick() passes false.
    if (!qv::Messages::ask(kAskClear, this, true, kClearTitle))
        return;
    m_engine.clearTape();
    // The shorter tape makes syncTape() empty the document and write it again.
    refresh();
}

void TForm_calc::Img_nomcalcClick()
{
    const auto name = ask(QStringLiteral("Nomear Cálculo"), QStringLiteral("Nome para esse cálculo"));
    // Cancelling and confirming an empty name both leave the calculation unnamed.
    if (!name || name->isEmpty())
        return;
    m_engine.nameCalculation(*name);
    // The name goes to the tape and, with the table open, to a table row, so both are redrawn.
    refresh();
}

void TForm_calc::Image2Click()
{
    if (m_engine.namingMode()) {
        m_engine.setNamingMode(false);
        // Keeps the current height, so opening or closing the table works in the normal and in the
        // enlarged layout.
        setFixedSize(kNarrowWidth, height());
        return;
    }
    m_engine.setNamingMode(true);
    setFixedSize(kWideWidth, height());
    refresh();
    // The introduction is shown once per form object; the flag is not saved in the settings. It
    // comes after the redraw so that the table is already visible behind the message.
    if (!m_introShown) {
        m_introShown = true;
        qv::Messages::plain(kNamingIntro, this);
    }
}

void TForm_calc::Image3Click()
{
    if (!qv::Messages::ask(kAskClear, this, true, kClearTitle))
        return;
    m_engine.clearTable();
    // A full refresh is needed because clearing the table also resets the calculation and adds to
    // the tape.
    refresh();
}

void TForm_calc::PrintClick()
{
    if (!qv::Messages::ask(kAskPrintTape, this, false))
        return;
    // Checked after the question and before a printer is requested, so an empty tape creates no
    // print job.
    if (m_engine.tape().isEmpty()) {
        qv::Messages::info(kEmptyTape, this);
        return;
    }
    auto p = printer();
    // The printer lives until the end of this function, longer than the painting inside
    // printTape().
    if (!printTape(*p, m_engine.tape()))
        qv::Messages::error(kPrintError, this);
}

void TForm_calc::Image4Click()
{
    // Cancelling the title does not stop the printing: it counts as an empty title. The question
    // that follows is the one that can cancel.
    const QString title = ask(QStringLiteral("Calculadora - Modo Nomear Valores"),
                              QStringLiteral("Informe o Título dessa Tabela. Pode-se incluir o Nome da Empresa."))
                              .value_or(QString());
    if (!qv::Messages::ask(QStringLiteral("Sua impressora já está preparada?"), this, true,
                           QStringLiteral("Impressão de Tabela de cálculos"))) {
        qv::Messages::plain(QStringLiteral("Impressão cancelada"), this);
        return;
    }
    auto p = printer();
    if (!printTable(*p, title, m_engine.table()))
        qv::Messages::error(kPrintError, this);
}

void TForm_calc::Image5Click()
{
    // The menu can live on the stack because exec() waits until an entry is chosen or the menu is
    // closed.
    QMenu popSalvar(this);
    popSalvar.setObjectName(QStringLiteral("Pop_salvar"));
    popSalvar.addAction(QStringLiteral("Salvar para o Word"), this, &TForm_calc::ParaWord1Click);
    popSalvar.addAction(QStringLiteral("Salvar para Bloco de Notas"), this, &TForm_calc::SalvarpDocTexto1Click);
    popSalvar.exec(QCursor::pos());
}

void TForm_calc::Exportar(TableExport::Kind kind)
{
    QString title = ask(QStringLiteral("Calculadora"), QStringLiteral("Qual o Titulo você deseja para essa Tabela?"))
                        .value_or(QString());
    // A cancelled or empty title falls back to the default one, so this dialog cannot stop the
    // export.
    if (title.isEmpty())
        title = TableExport::kDefaultTitle;
    const QString name =
        ask(QStringLiteral("Calculadora"), QStringLiteral("Informe o Nome do Arquivo que conterá essa Tabela?"))
            .value_or(QString());
    // A cancelled name arrives here as an empty string and goes through the same check as a typed
    // one.
    if (const auto err = TableExport::checkFileName(name)) {
        qv::Messages::plain(*err, this);
        return;
    }
    const QString folder = chooseFolder
        ? chooseFolder(m_folder)
        : QFileDialog::getExistingDirectory(this, QStringLiteral("Pasta onde o arquivo será criado"), m_folder);
    // An empty path means that the folder dialog was cancelled, so nothing is written.
    if (folder.isEmpty()) {
        qv::Messages::plain(QStringLiteral("Nenhuma pasta foi escolhida. Processo Cancelado."), this);
        return;
    }
    // Two folders are passed: the chosen one for the exported file and the calculator's own data
    // folder. The result carries the text to show for success as well as for failure.
    const TableExport::Result res = TableExport::write(kind, title, name, folder, m_engine.table(), m_folder);
    if (res.ok)
        qv::Messages::plain(res.message, this);
    else
        qv::Messages::error(res.message, this);
}

} // namespace qv::calc
