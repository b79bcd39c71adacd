#pragma once
// The calculator window: keypad, display, paper tape, the context menu with the
// display format and the tape's look, the amount in words, sounds, the value-naming
// table, printing and export. The calculation itself is CalculatorEngine.
#include "calcsettings.h"
#include "calculatorengine.h"
#include "tableexport.h"
#include "valorporextenso.h"

#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPrinter;
class QTableWidget;
class QTextEdit;
class QToolButton;

namespace qv::calc {

class CalcKey;
class KeypadPicture;
class SoundPlayer;

class TForm_calc : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kAskPrintTape = QStringLiteral("Deseja imprimir as anotações dos Cálculos?");
    static inline const QString kAskClear =
        QStringLiteral("Deseja realmente Limpar a Tela Informativa dos Cálculos?");
    static inline const QString kClearTitle = QStringLiteral("Limpando Cálculos");
    static inline const QString kNamingIntro = QStringLiteral(
        "A parti de agora, cada valor digitado será lançado na Tabela ao lado, onde após os cálculos, você poderá "
        "digitar um nome para Cada Valor, que pode ser impresso ou facilitar a identificação a quem interessar.");
    static inline const QString kNoWordsValue = QStringLiteral("Não existe valor para converter em Extenso.");
    static inline const QString kPrintError = QStringLiteral("Erro na impressão de texto.");
    static inline const QString kEmptyTape = QStringLiteral("Não há cálculos na fita para imprimir.");

    static constexpr int kNarrowWidth = 192;
    static constexpr int kWideWidth = 470;
    static constexpr int kNormalHeight = 287;
    static constexpr int kEnlargedHeight = 400;

    // `settings` defaults to the current user's key; `folder` (the program's folder,
    // where the sounds are) defaults to the data home.
    explicit TForm_calc(std::optional<CalcSettings> settings = std::nullopt, const QString &folder = {},
                        QWidget *parent = nullptr);
    ~TForm_calc() override;

    CalculatorEngine &engine() { return m_engine; }
    CalcSettings &settings() { return *m_settings; }

    // Dialogs the window asks through, replaceable by tests. An input box returns
    // nothing when cancelled.
    std::function<std::optional<QString>(const QString &title, const QString &prompt)> inputBox;
    std::function<QString(const QString &startFolder)> chooseFolder;
    std::function<std::unique_ptr<QPrinter>()> makePrinter;
    void setSoundSink(std::function<void(const QString &)> sink);

    // Keys by caption ("7", "+", "Média"...), as a mouse click on them.
    CalcKey *key(const QString &caption) const;
    void clickKey(const QString &caption);

    // Window show and the layouts
    void FormShow();
    void TelaTamNormal();
    void TelaAmpliada();
    bool isEnlarged() const { return m_enlarged; }

    // Context menu
    void Copiar1Click();
    void Vporextenso1Click();
    void Image6Click(); // copy the words
    void Image7Click(); // close the words panel
    void N0Click();
    void N0_00Click();
    void N0_000Click();
    void N91Click();
    void Fonte101Click();
    void Fonte111Click();
    void Fonte121Click();
    void Beranco1Click();
    void Azul1Click();
    void Verde1Click();
    void Amarelo1Click();
    void Normal1Click();
    void Ampliada1Click();
    // Icons
    void Img_ligaClick();    // sound on -> off
    void Img_desligaClick(); // sound off -> on
    void PrintClick();
    void Img_apagar_calcClick();
    void Img_nomcalcClick();
    void Image2Click(); // open or close the naming table
    void Image3Click(); // clear every value of the table
    void Image4Click(); // print the table
    void Image5Click(); // the save menu
    void ParaWord1Click() { Exportar(TableExport::Kind::Word); }
    void SalvarpDocTexto1Click() { Exportar(TableExport::Kind::Texto); }
    void Exportar(TableExport::Kind kind);

    // State shown, for tests
    QString displayText() const;
    QStringList tapeLines() const;
    QString wordsText() const;
    bool wordsPanelVisible() const;
    bool soundOn() const { return m_somLigado; }
    QTableWidget *grid() const { return m_grid; }
    QTextEdit *tapeWidget() const { return m_tape; }
    QMenu *contextMenu() const { return m_popCalc; }
    QColor memoryIndicatorColor() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void buildKeys();
    void buildMenu();
    void buildTable();
    void refresh();
    void syncTape();
    void syncTable();
    void applyFormat(const QString &formato);
    void tickFormat();
    void applyFont(int size);
    void applyColour(int windowsColour);
    void applyLayout(bool enlarged);
    void setSoundIcons();
    void playSound(CalculatorEngine::Sound s);
    void showEngineMessage(CalculatorEngine::MessageKind kind, const QString &text);
    std::optional<QString> ask(const QString &title, const QString &prompt);
    std::unique_ptr<QPrinter> printer();

    CalculatorEngine m_engine;
    std::optional<CalcSettings> m_settings;
    QString m_folder;
    ValorPorExtenso m_ve;
    SoundPlayer *m_sound = nullptr;
    bool m_somLigado = true;
    bool m_enlarged = false;
    bool m_introShown = false;
    bool m_syncingTable = false;
    int m_tapeShown = 0;

    QFrame *m_panel = nullptr;
    QTextEdit *m_tape = nullptr;
    QFrame *m_visorBevel = nullptr;
    QLabel *m_visor = nullptr;
    QLabel *m_mm = nullptr;
    KeypadPicture *m_keypad = nullptr;
    std::map<QString, CalcKey *> m_keys;
    QFrame *m_panelExtenso = nullptr;
    QLabel *m_lblExtenso = nullptr;
    QToolButton *m_imgLiga = nullptr;
    QToolButton *m_imgDesliga = nullptr;
    QTableWidget *m_grid = nullptr;
    QWidget *m_tableTools = nullptr;

    QMenu *m_popCalc = nullptr;
    QAction *m_n0 = nullptr, *m_n000 = nullptr, *m_n0000 = nullptr;
    std::map<int, QAction *> m_fontItems;
    std::map<int, QAction *> m_colourItems;
    QAction *m_normal = nullptr, *m_ampliada = nullptr;
};

} // namespace qv::calc
