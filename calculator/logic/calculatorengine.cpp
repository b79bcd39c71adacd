/*
 * Turns key presses into a running calculation whose operands stay text and become CalcNumber just
 * for the arithmetic. m_entry holds the operand being typed, m_acumulado the running result and
 * m_pendente the operator code waiting for its right operand. A new operator first applies the
 * waiting one, so 2 + 3 X 4 = gives 20, without precedence. equals instead works from
 * m_ultimoSinal and m_operando, which lets it repeat the last step. The flags m_digitou,
 * m_novaEntrada and m_aposTotal tell the next key whether to extend, replace or continue, so their
 * order of change matters. Steps go to the tape and, in naming mode, to the table as well.
 */
#include "calculatorengine.h"

#include <QRegularExpression>

namespace qv::calc {

namespace {
const QString kTotalRow = QStringLiteral("Total...........:");
const QString kItensRow = QStringLiteral("Itens.........:");
const QString kMediaRow = QStringLiteral("Média.........:");
const QString kSomaRow = QStringLiteral("Soma..........:");
const QString kRowDashes = QString(9, u'-');
} // namespace

CalculatorEngine::CalculatorEngine() { m_display = zeroDisplay(); }

// ---------------------------------------------------------------- helpers

QString CalculatorEngine::formatValue(const QString &value) const { return num(value).format(m_format); }

// Zero under the current pattern, such as "0,00" for "#,##0.00". backspace and invertSign compare
// the display with this text to detect zero.
QString CalculatorEngine::zeroDisplay() const { return CalcNumber().format(m_format); }

void CalculatorEngine::play(Sound s)
{
    // A hook that is not set is skipped, so the engine also runs without sound.
    if (m_hooks.play)
        m_hooks.play(s);
}

void CalculatorEngine::message(MessageKind k, const QString &text)
{
    if (m_hooks.message)
        m_hooks.message(k, text);
}

// The codes are those calcula keeps in m_pendente and m_anterior. The symbols must match the texts
// equals and percent compare with m_ultimoSinal; code 0, no operator, gives an empty string.
QString CalculatorEngine::symbolOf(int code) const
{
    switch (code) {
    case 1: return QStringLiteral("X");
    case 2: return QStringLiteral("÷");
    case 3: return QStringLiteral("+");
    case 4: return QStringLiteral("-");
    default: return {};
    }
}

void CalculatorEngine::setNumberFormat(const QString &pattern)
{
    m_format = pattern;
    if (m_entry.isEmpty()) {
        m_display = zeroDisplay();
        return;
    }
    // Just the display is rebuilt; m_entry keeps its full precision. An entry that is not a number
    // yet, such as the lone "-" invertSign can leave, shows as zero.
    try {
        m_display = fmt(m_entry);
    } catch (const CalcError &) {
        m_display = zeroDisplay();
    }
}

bool CalculatorEngine::press(const QString &key)
{
    if (key.size() == 1 && key[0].isDigit()) {
        digit(key[0].digitValue());
        return true;
    }
    if (key == u",") comma();
    else if (key == u"<==") backspace();
    else if (key == u"+/-") invertSign();
    else if (key == u"CE") clearEntry();
    else if (key == u"C") clear();
    else if (key == u"X" || key == u"x" || key == u"*") multiply();
    else if (key == u"÷" || key == u"/") divide();
    else if (key == u"+") add();
    else if (key == u"-") subtract();
    else if (key == u"=") equals();
    else if (key == u"%") percent();
    else if (key == u"Raiz") squareRoot();
    else if (key == u"x²") square();
    else if (key == u"Média") average();
    else if (key == u"MC") memoryClear();
    else if (key == u"MR") memoryRecall();
    else if (key == u"M+") memoryAdd();
    else if (key == u"M-") memorySubtract();
    else return false;
    // True means that the key is known, not that its calculation succeeded: the result of equals
    // is dropped here.
    return true;
}

void CalculatorEngine::pressAll(const QString &keys)
{
    for (const QString &k : keys.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        // Digits may be written together: "200" is three key presses; so may "2,5".
        if (k.contains(QRegularExpression(QStringLiteral("^[0-9,]+$")))) {
            for (QChar c : k)
                press(QString(c));
        } else {
            // Tokens with anything besides digits and commas go through whole, so "M+" is one key,
            // while "-5" matches no key and is skipped without notice.
            press(k);
        }
    }
}

// ---------------------------------------------------------------- entry keys

void CalculatorEngine::startNewEntryIfNeeded()
{
    // After an operator m_entry still holds the previous operand or result; the first digit must
    // drop it instead of extending it.
    if (m_entry.isEmpty() || m_novaEntrada) {
        m_display.clear();
        m_entry.clear();
        m_novaEntrada = false;
    }
    // A digit after a total starts afresh, whereas an operator continues from the total.
    // m_pendente may keep its old code: with an empty accumulator calcula overwrites it before
    // using it.
    if (m_aposTotal) {
        tape(kDiaeresisLine);
        m_acumulado.clear();
        m_ultimoSinal.clear();
        m_aposTotal = false;
        // A new calculation starts a new count for the average.
        m_qtdeParcelas = 0;
    }
}

void CalculatorEngine::digit(int d)
{
    if (d < 0 || d > 9)
        return;
    startNewEntryIfNeeded();
    m_entry += QString::number(d);
    try {
        // The text form drops trailing zeros, so "1,0" would show as "1". Formatting "1,01" and
        // cutting the last character shows "1,0".
        if (d == 0 && m_format.isEmpty() && m_entry.size() > 1)
            m_display = fmt(m_entry + u'1').chopped(1); // keep typed trailing zeros visible
        else
            m_display = fmt(m_entry);
    } catch (const CalcError &) {
        m_display = m_entry;
    }
    // Marks a typed operand. Without it calcula would take the next operator as a replacement for
    // the waiting one.
    m_digitou = true;
}

void CalculatorEngine::comma()
{
    // A comma that opens a new value starts it as "0," (so ",5" after an operator is 0,5).
    if (m_novaEntrada || m_aposTotal) {
        startNewEntryIfNeeded();
        m_entry = QStringLiteral("0,");
        m_display = fmt(m_entry);
        m_digitou = true;
        return;
    }
    // A second comma is ignored. After C the entry becomes just ","; typing 5 then gives ",5",
    // which parse accepts. The display changes with that next digit.
    if (!m_entry.contains(u','))
        m_entry += u',';
}

void CalculatorEngine::backspace()
{
    // A total is a result, not typed text, so it cannot be shortened.
    if (m_aposTotal) {
        if (m_hooks.beep)
            m_hooks.beep();
        return;
    }
    if (m_display != zeroDisplay()) {
        m_display.chop(1);
        m_entry.chop(1);
    }
    // The display is rebuilt from the shortened entry: "12", shown as "12,00", becomes "1" and
    // "1,00". When nothing numeric is left, as after "5" or "-5", the entry is emptied and no
    // longer counts as typed.
    if (!m_display.isEmpty() && !m_entry.isEmpty() && CalcNumber::parse(m_entry)) {
        m_display = fmt(m_entry);
    } else {
        m_display = zeroDisplay();
        m_entry.clear();
        m_digitou = false;
    }
}

void CalculatorEngine::invertSign()
{
    // The sign is edited in both texts without converting them, so it can come before the digits:
    // after C, +/- and then 5 give "-5". Taking the sign off a zero empties the entry.
    if (m_entry.contains(u'-')) {
        m_display.remove(0, 1);
        if (m_display != zeroDisplay())
            m_entry.remove(0, 1);
        else
            m_entry.clear();
    } else {
        m_display.prepend(u'-');
        m_entry.prepend(u'-');
    }
}

void CalculatorEngine::clearEntry()
{
    // The accumulator and waiting operator stay, so just the operand is retyped: 12 + 5 CE 7 =
    // gives 19.
    m_novaEntrada = true;
    m_display = zeroDisplay();
    m_entry.clear();
}

void CalculatorEngine::clear()
{
    // Memory and the naming table are left alone; clearTable is the call that empties the table
    // too.
    m_display = zeroDisplay();
    m_digitou = m_aposTotal = m_novaEntrada = m_guardarOperando = false;
    m_acumulado.clear();
    m_ultimoTotal.clear();
    m_ultimoSinal.clear();
    m_qtdeParcelas = 0;
    m_pendente = 0;
    m_entry.clear();
    tape(kDiaeresisLine);
}

// ---------------------------------------------------------------- operators

void CalculatorEngine::calcula(const QString &v, int k)
{
    if (m_acumulado.isEmpty())
        m_acumulado = QStringLiteral("0");
    // With no operand typed since the last step, the new operator replaces the waiting one: 8 + X
    // 2 = multiplies and gives 16. After a total this is also how an operator continues from the
    // result.
    if (!m_digitou && v != u"0") {
        m_pendente = k;
        m_anterior = k;
        return;
    }
    play(Sound::Key);
    try {
        // An accumulator of "0" stands for no left operand yet, so the entry is stored and nothing
        // is computed.
        if (m_acumulado == u"0") {
            m_acumulado = m_entry;
            m_pendente = k;
            m_digitou = false;
            tape(fmt(m_entry) + QStringLiteral(" <"));
            regFirstValue();
            // operatorAddSub sets m_ultimoSinal before calling, so "+" here is the key just
            // pressed. 10 + 20 + 30 = counts 1 here, 2 in the addition below and 3 in equals.
            if (m_ultimoSinal == u"+")
                ++m_qtdeParcelas;
            return;
        }
        // m_anterior must be set before regNomeador2, which writes its symbol beside the operand.
        // If the arithmetic then raises, m_acumulado still holds the left operand and the new
        // operator is waiting.
        const int p = m_pendente;
        m_pendente = k;
        m_anterior = p;
        regNomeador2();
        if (!m_digitou || p == 0)
            return;
        const CalcNumber a = num(m_acumulado);
        const CalcNumber value = num(v);
        switch (p) {
        case 1:
            tape(fmt(v) + QStringLiteral(" X"));
            m_acumulado = text(a * value);
            // The count of addends serves average, which gives no result at zero; any step other
            // than an addition therefore resets it.
            m_qtdeParcelas = 0;
            break;
        case 2:
            tape(fmt(v) + QStringLiteral(" ÷"));
            m_acumulado = text(a / value);
            m_qtdeParcelas = 0;
            break;
        case 3:
            tape(fmt(v) + QStringLiteral(" +"));
            m_acumulado = text(a + value);
            ++m_qtdeParcelas;
            break;
        case 4:
            tape(fmt(v) + QStringLiteral(" -"));
            m_acumulado = text(a - value);
            m_qtdeParcelas = 0;
            break;
        default:
            return;
        }
        m_digitou = false;
        // Equal texts with m_digitou off are how equals and average recognise a chain with no open
        // operand.
        m_entry = m_acumulado;
        m_display = fmt(m_acumulado);
    } catch (const CalcError &) {
        // A step that cannot be computed (a division by zero) ends quietly; the total
        // key reports it.
    }
}

// An operator right after a total continues from it: a blank line and the total again.
bool CalculatorEngine::tapeContinuedTotal()
{
    QString shown;
    // Formatting comes before taping, so a failed conversion leaves no partial record, and false
    // makes the operator stop.
    try {
        shown = fmt(m_entry);
    } catch (const CalcError &e) {
        message(MessageKind::Error, e.message());
        return false;
    }
    tape(QStringLiteral("  "));
    tape(shown + QStringLiteral(" <"));
    return true;
}

void CalculatorEngine::operatorMulDiv(int code)
{
    if (m_aposTotal) {
        if (!tapeContinuedTotal())
            return;
        // Must run while m_aposTotal is still set, so that the row is marked "<" as a starting
        // value and not with an operator.
        regNomeador2();
    }
    calcula(m_entry, code);
    // calcula leaves m_aposTotal alone, so it still tells here whether the division continues a
    // total; it is cleared just below.
    if (code == 2 && m_aposTotal)
        tape(QStringLiteral("  "));
    m_novaEntrada = m_guardarOperando = true;
    m_aposTotal = false;
    m_qtdeParcelas = 0;
    m_ultimoSinal = symbolOf(code);
    if (code == 2)
        m_ultimoTotal = QStringLiteral("0");
}

void CalculatorEngine::operatorAddSub(int code)
{
    // Set before calcula, which reads it to decide whether the first operand counts as an addend.
    m_ultimoSinal = symbolOf(code);
    if (m_aposTotal) {
        if (!tapeContinuedTotal())
            return;
        // Moves past the blank row regNomeador left after the total.
        if (m_modoNomear)
            m_table.advance();
        regNomeador2();
    }
    calcula(m_entry, code);
    m_novaEntrada = m_guardarOperando = true;
    m_aposTotal = false;
}

void CalculatorEngine::multiply() { operatorMulDiv(1); }
void CalculatorEngine::divide() { operatorMulDiv(2); }
void CalculatorEngine::add() { operatorAddSub(3); }
void CalculatorEngine::subtract() { operatorAddSub(4); }

bool CalculatorEngine::equals()
{
    m_novaEntrada = true;
    // With no left operand there is nothing to total, which is not an error: 5 = leaves the entry
    // as it is.
    if (m_acumulado.isEmpty() || m_acumulado == u"0")
        return true;
    play(Sound::Total);
    try {
        if (m_aposTotal) {
            // "=" again: the last operation once more on the total.
            m_acumulado = m_entry;
            tape(QString());
            tape(fmt(m_acumulado) + QStringLiteral(" <"));
            tape(fmt(m_operando) + u' ' + m_ultimoSinal);
            regNomeador();
        } else {
            // The first "=" after an operator captures the right operand; the flag is cleared
            // below once it has been used.
            if (m_guardarOperando)
                m_operando = m_entry;
            // Both tests are needed: in 5 + 5 = the texts are equal too, but m_digitou is on, so
            // the addition still takes place and gives 10. In 5 + = it is off and the total is 5.
            if (m_acumulado == m_entry && !m_digitou) {
                // No new operand since the last step: total the chain as it stands.
                const QString total = fmt(m_acumulado);
                tape(kTotalDashes);
                tape(QStringLiteral("T: ") + total + QStringLiteral(" ="));
                m_display = total;
                m_digitou = false;
                regNomeador();
                m_aposTotal = true;
                m_entry = m_acumulado;
                m_ultimoTotal = m_acumulado;
                return true;
            }
            tape(fmt(m_operando) + u' ' + m_ultimoSinal);
            m_display = fmt(m_acumulado);
            m_guardarOperando = false;
        }
        // Counts the last operand of a sum. The early return above skips this because calcula had
        // already counted it; zero stays zero for chains that cannot be averaged.
        if (m_qtdeParcelas > 0)
            ++m_qtdeParcelas;
        QString result = m_acumulado;
        if (!m_ultimoSinal.isEmpty()) {
            const CalcNumber a = num(m_acumulado);
            const CalcNumber o = num(m_operando);
            if (m_ultimoSinal == u"X") {
                result = text(a * o);
                m_anterior = 1;
            } else if (m_ultimoSinal == u"÷") {
                result = text(a / o);
                m_anterior = 2;
            } else if (m_ultimoSinal == u"+") {
                result = text(a + o);
                m_anterior = 3;
            } else if (m_ultimoSinal == u"-") {
                result = text(a - o);
                m_anterior = 4;
            }
            m_display = result;
        }
        // A division by zero raises before this point, so m_acumulado keeps the left operand and
        // no total is taped.
        const QString shown = fmt(result);
        // Must precede the changes to m_entry and m_aposTotal: for 5 + 3 = the table row has to
        // show 3 with "+", not 8 with "<".
        regNomeador2();
        m_acumulado = result;
        m_entry = m_acumulado;
        tape(kTotalDashes);
        tape(QStringLiteral("T: ") + shown + QStringLiteral(" ="));
        m_display = shown;
        m_digitou = false;
        m_aposTotal = true;
        // Follows the assignments above because the total row is built from both m_entry and
        // m_display.
        regNomeador();
        m_ultimoTotal = m_acumulado;
        return true;
    } catch (const CalcError &) {
        message(MessageKind::Warning, kIncompatible);
        return false;
    }
}

void CalculatorEngine::percent()
{
    // A percentage needs a left operand to refer to. With 200 in the accumulator and 10 as the
    // entry, X gives 20, + gives 220 and - gives 180.
    if (m_acumulado.isEmpty() || m_acumulado == u"0")
        return;
    m_novaEntrada = true;
    play(Sound::Key);
    // Kept for the table row, since m_entry is overwritten by the result before that row is
    // written.
    const QString before = m_entry;
    tape(m_ultimoSinal + u' ' + m_entry + QStringLiteral(" %"));
    try {
        const CalcNumber e = num(m_entry);
        const CalcNumber a = num(m_acumulado);
        const CalcNumber hundred(100);
        QString result = m_entry;
        if (m_ultimoSinal == u"X")
            result = text(e * a / hundred);
        else if (m_ultimoSinal == u"+")
            result = text(a + e * a / hundred);
        else if (m_ultimoSinal == u"-")
            result = text(a - e * a / hundred);
        else if (m_ultimoSinal == u"÷")
            result = text((e * a / hundred) / a);
        const QString shown = fmt(result);
        m_entry = result;
        m_display = shown;
        tape(kPercentDashes);
        tape(QStringLiteral("T: ") + shown + QStringLiteral(" ="));
        if (m_modoNomear) {
            m_table.put(1, QStringLiteral("   ") + m_ultimoSinal.toLower() + before + QStringLiteral(" %"));
            m_table.advance();
            m_table.grow();
            m_table.put(1, NamingTable::pad9(shown));
            m_table.advance();
            m_table.select();
        }
        // The operator is already part of the result, so it must not be applied again. Marking the
        // result as a total lets an operator continue from it: 200 + 10 % X 2 = gives 440.
        m_ultimoSinal.clear();
        m_digitou = false;
        m_guardarOperando = true;
        m_aposTotal = true;
        m_acumulado = m_entry;
    } catch (const CalcError &e) {
        message(MessageKind::Error, e.message());
    }
}

void CalculatorEngine::squareRoot()
{
    QString root;
    // A negative or unreadable entry raises before the sound, the tape and the flags, so an error
    // changes nothing.
    try {
        root = text(num(m_entry).sqrt());
    } catch (const CalcError &e) {
        message(MessageKind::Error, e.message());
        return;
    }
    play(Sound::Key);
    tape(m_entry + QStringLiteral(" Raiz=") + root);
    m_novaEntrada = m_guardarOperando = true;
    m_aposTotal = false;
}

void CalculatorEngine::square()
{
    if (m_entry.isEmpty() || m_display == u"0,00")
        return;
    QString sq;
    try {
        const CalcNumber x = num(m_entry);
        sq = text(x * x);
    } catch (const CalcError &e) {
        message(MessageKind::Error, e.message());
        return;
    }
    play(Sound::Key);
    const QString x = m_entry;
    // The square replaces the operand, so 3 + 4 x² = gives 19. The old entry was saved above for
    // the tape line.
    m_entry = sq;
    tape(x + QStringLiteral("²=") + sq);
    m_novaEntrada = m_guardarOperando = true;
    m_aposTotal = false;
}

void CalculatorEngine::average()
{
    if (m_aposTotal) {
        // Restores the sum from the last total, whatever has happened to the accumulator since.
        m_acumulado = m_ultimoTotal;
        tape(QString());
    }
    if (m_acumulado.isEmpty() || m_acumulado == u"0") {
        message(MessageKind::Plain, kAverageHelp);
        return;
    }
    // A zero count means the chain was not a plain sum, and the key then does nothing further.
    if (m_qtdeParcelas == 0)
        return;
    try {
        // m_digitou matters here too: in 10 + 20 + 30 the accumulator is already "30", the same
        // text as the open operand. equals brings the sum to 60 and the count to 3, so the average
        // is 20.
        if (m_acumulado != m_entry || m_digitou) {
            // The sum still has an open operand: total it first.
            if (!equals())
                return;
            const QString avg = fmt(text(num(m_acumulado) / CalcNumber(m_qtdeParcelas)));
            tape(QStringLiteral("Itens.: ") + QString::number(m_qtdeParcelas));
            tape(QStringLiteral("Média.: ") + avg);
            if (m_modoNomear) {
                m_table.put(0, kItensRow);
                m_table.put(1, QStringLiteral("    ") + QString::number(m_qtdeParcelas));
                m_table.advance();
                m_table.grow();
                m_table.put(0, kMediaRow);
                m_table.put(1, NamingTable::pad9(avg));
                m_table.select();
            }
        } else {
            // The sum is complete, after a total or a trailing "+": 10 + 20 + gives 30 over 2
            // items, 15. equals must not run here, as after a total it would add the last operand
            // once more.
            play(Sound::Key);
            const QString sum = fmt(m_acumulado);
            const QString avg = fmt(text(num(m_acumulado) / CalcNumber(m_qtdeParcelas)));
            tape(kTotalDashes);
            tape(QStringLiteral("Soma..: ") + sum);
            tape(QStringLiteral("Itens.: ") + QString::number(m_qtdeParcelas));
            tape(QStringLiteral("Média.: ") + avg);
            if (m_modoNomear) {
                QString entryShown;
                try {
                    entryShown = fmt(m_entry);
                } catch (const CalcError &) {
                    entryShown = m_entry;
                }
                m_table.put(1, kRowDashes);
                m_table.advance();
                m_table.grow();
                m_table.put(0, kSomaRow);
                m_table.put(1, NamingTable::pad9Blanks(entryShown) + m_display);
                m_table.advance();
                m_table.grow();
                m_table.put(0, kItensRow);
                m_table.put(1, QStringLiteral("    ") + QString::number(m_qtdeParcelas));
                m_table.advance();
                m_table.grow();
                m_table.put(0, kMediaRow);
                m_table.put(1, NamingTable::pad9(avg));
                m_table.select();
            }
        }
    } catch (const CalcError &e) {
        message(MessageKind::Error, e.message());
        return;
    }
    // The next operand starts a new chain. m_ultimoTotal is reset below as well, because this
    // method would otherwise restore the old sum from it.
    m_acumulado = QStringLiteral("0");
    if (m_aposTotal)
        tape(QStringLiteral("  "));
    m_novaEntrada = m_guardarOperando = true;
    m_aposTotal = false;
    m_qtdeParcelas = 0;
    m_ultimoTotal = QStringLiteral("0");
}

// ---------------------------------------------------------------- memory

void CalculatorEngine::memoryClear()
{
    m_memoria = QStringLiteral("0");
    m_memoryOn = false;
}

void CalculatorEngine::memoryRecall()
{
    if (m_memoria.isEmpty())
        m_memoria = QStringLiteral("0");
    const QString shown = fmt(m_memoria);
    m_display = shown;
    tape(QStringLiteral("MR: ") + shown + QStringLiteral("  "));
    // The recalled value becomes the left operand, not the entry: after C with 30 in memory, MR +
    // 5 = gives 35.
    m_acumulado = m_memoria;
    m_guardarOperando = true;
    m_aposTotal = false;
}

void CalculatorEngine::memoryAdd() { memoryChange(1); }
void CalculatorEngine::memorySubtract() { memoryChange(-1); }

void CalculatorEngine::memoryChange(int direction)
{
    QString line, updated;
    // Both the tape line and the new value are computed before anything is stored, so an
    // unreadable entry leaves the memory as it was. M- takes the entry from the memory: 30 less 10
    // leaves 20.
    try {
        const CalcNumber e = num(m_entry);
        const CalcNumber m = m_memoria.isEmpty() ? CalcNumber() : num(m_memoria);
        line = e.format(kDefaultFormat) + (direction > 0 ? QStringLiteral(" m+") : QStringLiteral(" m-"));
        updated = text(direction > 0 ? e + m : m - e);
    } catch (const CalcError &err) {
        message(MessageKind::Error, err.message());
        return;
    }
    tape(line);
    m_memoria = updated;
    m_memoryOn = true;
    // Treated like a total: the next digit starts a new calculation and backspace is refused.
    m_novaEntrada = m_guardarOperando = m_aposTotal = true;
}

// ---------------------------------------------------------------- naming table

void CalculatorEngine::setNamingMode(bool on)
{
    if (on) {
        // A counter already past 0 is left alone, so switching the mode off and on does not send
        // it back to 1.
        if (m_table.counter() == 0)
            m_table.setCounter(1);
        m_modoNomear = true;
        m_table.writeHeading();
    } else {
        m_modoNomear = false;
    }
}

void CalculatorEngine::nameCalculation(const QString &name)
{
    if (name.isEmpty())
        return;
    const QString label = u'[' + name + u']';
    // The name goes to the tape in either mode; the table receives it just while naming is on.
    tape(label);
    if (m_modoNomear) {
        m_table.advance();
        m_table.grow();
        m_table.put(0, label);
    }
}

void CalculatorEngine::clearTable()
{
    clear();
    m_table.clearAll();
}

void CalculatorEngine::regFirstValue()
{
    if (!m_modoNomear)
        return;
    QString shown;
    // After a total the operator key has already written this value through regNomeador2, so the
    // cell stays empty here.
    if (!m_aposTotal) {
        try {
            shown = NamingTable::pad9(fmt(m_entry));
        } catch (const CalcError &) {
            shown = NamingTable::pad9(m_entry);
        }
    }
    m_table.advance();
    m_table.grow();
    m_table.put(1, shown);
    m_table.put(2, QStringLiteral("<"));
    m_table.advance();
    m_table.select();
}

QString CalculatorEngine::entryAsShown() const
{
    try {
        return fmt(m_entry);
    } catch (const CalcError &) {
        return m_entry; // not a number the display can format: keep it as typed
    }
}

void CalculatorEngine::regNomeador2()
{
    if (!m_modoNomear)
        return;
    const QString shown = entryAsShown();
    m_table.grow();
    m_table.put(1, NamingTable::pad9(shown));
    // "<" marks a value that opens or continues a chain; otherwise the row shows the operator that
    // applied to it, which is why callers set m_anterior first.
    m_table.put(2, (m_acumulado != u"0" && !m_aposTotal) ? symbolOf(m_anterior) : QStringLiteral("<"));
    m_table.advance();
    m_table.select();
}

void CalculatorEngine::regNomeador()
{
    if (!m_modoNomear)
        return;
    const QString shown = entryAsShown();
    m_table.grow();
    m_table.put(1, kRowDashes);
    m_table.advance();
    m_table.grow();
    m_table.put(0, kTotalRow);
    m_table.put(1, NamingTable::pad9Blanks(shown) + m_display);
    m_table.put(2, QStringLiteral("="));
    m_table.advance();
    m_table.grow();
    // The last row is left blank without advancing, so the next record starts on it unless
    // operatorAddSub moves on first.
    m_table.put(1, QString());
    m_table.select();
}

} // namespace qv::calc
