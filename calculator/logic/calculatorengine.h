#pragma once
// The printing calculator without its window: keypad, display, entry register, tape,
// memory, percent, root, square, average and the value-naming table. Register values
// are kept as text (decimal comma) and converted at each use, like the machine's own
// registers; see CalcNumber for the arithmetic.
//
// The window calls one method per key and then redraws from the getters; sounds,
// beeps and message boxes go out through the hooks.
#include "calcnumber.h"
#include "namingtable.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace qv::calc {

class CalculatorEngine
{
public:
    enum class Sound { Key, Total };            // reg3.wav, reg_t.wav
    enum class MessageKind { Plain, Warning, Error };

    struct Hooks
    {
        std::function<void(Sound)> play;
        std::function<void()> beep;
        std::function<void(MessageKind, const QString &)> message;
    };

    static inline const QString kDefaultFormat = QStringLiteral("#,##0.00");
    static inline const QString kDiaeresisLine = QString(16, QChar(0x00A8));
    static inline const QString kTotalDashes = QString(14, u'-');
    static inline const QString kPercentDashes = QString(15, u'-');
    static inline const QString kIncompatible = QStringLiteral(
        "Valores Incompatíveis para o Cálculo. Clique no botão C ou Pressione a tecla ESQ par Zerar.");
    static inline const QString kAverageHelp = QStringLiteral(
        "Para usar esse recurso, use somente Adições de valores. \rSubtração, Multiplicação ou Divisão, "
        "anula a média.\rEntão faça uma soma dos números desejados e depois do último número incluído na "
        "Soma,\raperte neste botão de média");

    CalculatorEngine();

    Hooks &hooks() { return m_hooks; }

    // Keys, named by their captions: "0".."9", ",", "<==", "+/-", "CE", "C", "X", "÷", "+",
    // "-", "=", "%", "Raiz", "x²", "Média", "MC", "MR", "M+", "M-". False for an unknown key.
    bool press(const QString &key);
    // Blank-separated captions, e.g. "5 + 3 = =".
    void pressAll(const QString &keys);

    void digit(int d);
    void comma();
    void backspace();
    void invertSign();
    void clearEntry(); // CE
    void clear();      // C
    void multiply();
    void divide();
    void add();
    void subtract();
    bool equals();     // false when the calculation failed
    void percent();
    void squareRoot();
    void square();
    void average();
    void memoryClear();
    void memoryRecall();
    void memoryAdd();
    void memorySubtract();

    // Display format ("#,##0.00", "#,##0.000" or empty for the general form); redraws.
    void setNumberFormat(const QString &pattern);
    const QString &numberFormat() const { return m_format; }
    QString zeroDisplay() const;
    QString formatValue(const QString &value) const; // raises CalcError for a non-number

    const QString &display() const { return m_display; }
    const QString &entry() const { return m_entry; }
    const QStringList &tape() const { return m_tape; }
    void clearTape() { m_tape.clear(); }
    // Window show: the average count restarts and the entry is empty.
    void startShow()
    {
        m_qtdeParcelas = 0;
        m_entry.clear();
    }
    void addTapeLine(const QString &line) { m_tape.append(line); }
    bool memoryIndicator() const { return m_memoryOn; }
    const QString &memory() const { return m_memoria; }

    // Value-naming table
    NamingTable &table() { return m_table; }
    const NamingTable &table() const { return m_table; }
    bool namingMode() const { return m_modoNomear; }
    // Opening sets T to 1 when it is 0 and writes the heading; the table keeps its rows.
    void setNamingMode(bool on);
    // "[name]" on the tape and, with the table open, in a row of its own.
    void nameCalculation(const QString &name);
    // "Limpa todos os Valores": C, then an empty table.
    void clearTable();

    // Registers, for tests and for the window's amount in words.
    const QString &acumulado() const { return m_acumulado; }
    const QString &operando() const { return m_operando; }
    const QString &ultimoSinal() const { return m_ultimoSinal; }
    int qtdeParcelas() const { return m_qtdeParcelas; }
    bool aposTotal() const { return m_aposTotal; }

private:
    QString fmt(const QString &value) const { return formatValue(value); }
    QString entryAsShown() const; // the entry formatted for the display, or as typed
    static QString text(const CalcNumber &n) { return n.text(); }
    static CalcNumber num(const QString &t) { return CalcNumber::fromText(t); }
    void play(Sound s);
    void message(MessageKind k, const QString &text);
    void tape(const QString &line) { m_tape.append(line); }
    void startNewEntryIfNeeded();
    void calcula(const QString &v, int k);
    void operatorMulDiv(int code);
    void operatorAddSub(int code);
    bool tapeContinuedTotal();
    void memoryChange(int direction);
    QString symbolOf(int code) const;

    // naming table steps
    void regFirstValue();
    void regNomeador2();
    void regNomeador();

    Hooks m_hooks;
    QString m_display;
    QString m_entry;
    QStringList m_tape;
    QString m_format = kDefaultFormat;

    QString m_acumulado;
    QString m_operando;
    QString m_ultimoSinal;
    int m_pendente = 0;
    int m_anterior = 0;
    bool m_digitou = false;
    bool m_aposTotal = false;
    bool m_novaEntrada = false;
    bool m_guardarOperando = false;
    int m_qtdeParcelas = 0;
    QString m_ultimoTotal;
    QString m_memoria;
    bool m_memoryOn = false;

    bool m_modoNomear = false;
    NamingTable m_table;
};

} // namespace qv::calc
