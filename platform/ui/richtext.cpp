#include "qv/richtext.h"

#include <QColor>
#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace qv::richtext {

bool ehRtf(const QString &armazenado)
{
    return armazenado.trimmed().startsWith(QLatin1String("{\\rtf"));
}

namespace {

struct Estado
{
    QTextCharFormat car;
    Qt::Alignment alinhamento = Qt::AlignLeft;
    bool ignorar = false;   // a destination whose text is not shown
    int ucPular = 1;        // characters after \uN standing in for readers without Unicode
};

class LeitorRtf
{
public:
    LeitorRtf(const QString &rtf, QTextDocument &doc) : m_rtf(rtf), m_cursor(&doc) {}

    void ler()
    {
        m_cursor.document()->clear();
        m_cursor = QTextCursor(m_cursor.document());
        m_pilha.push_back(Estado{});
        while (m_pos < m_rtf.size()) {
            const QChar c = m_rtf.at(m_pos);
            if (c == QLatin1Char('{')) {
                ++m_pos;
                m_pilha.push_back(m_pilha.back());
                continue;
            }
            if (c == QLatin1Char('}')) {
                ++m_pos;
                descarregar();
                if (m_pilha.size() > 1) {
                    // a colour table's last entry ends with its group
                    if (m_emCores && m_pilha.back().ignorar && !m_pilha[m_pilha.size() - 2].ignorar)
                        m_emCores = false;
                    m_pilha.pop_back();
                }
                continue;
            }
            if (c == QLatin1Char('\\')) {
                controle();
                continue;
            }
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                ++m_pos;
                continue;
            }
            if (m_emCores && c == QLatin1Char(';')) {
                m_cores.push_back(m_corAtual);
                m_corAtual = QColor(Qt::black);
            } else if (!atual().ignorar) {
                m_texto += c;
            }
            ++m_pos;
        }
        descarregar();
    }

private:
    Estado &atual() { return m_pilha.back(); }

    void descarregar()
    {
        if (m_texto.isEmpty())
            return;
        QTextBlockFormat b = m_cursor.blockFormat();
        b.setAlignment(atual().alinhamento);
        m_cursor.setBlockFormat(b);
        m_cursor.insertText(m_texto, atual().car);
        m_texto.clear();
    }

    void paragrafo()
    {
        descarregar();
        QTextBlockFormat f = m_cursor.blockFormat();
        f.setAlignment(atual().alinhamento);
        m_cursor.setBlockFormat(f);
        m_cursor.insertBlock(f);
    }

    void controle()
    {
        ++m_pos; // the backslash
        if (m_pos >= m_rtf.size())
            return;
        const QChar c = m_rtf.at(m_pos);
        if (!c.isLetter()) {
            ++m_pos;
            if (c == QLatin1Char('\'')) {
                const bool ok = m_pos + 2 <= m_rtf.size();
                const int v = ok ? m_rtf.mid(m_pos, 2).toInt(nullptr, 16) : 0;
                m_pos += 2;
                if (!atual().ignorar) {
                    const char byte = char(v);
                    m_texto += QStringDecoder("windows-1252").decode(QByteArray(1, byte));
                }
            } else if (c == QLatin1Char('*')) {
                atual().ignorar = true;
            } else if (c == QLatin1Char('~')) {
                if (!atual().ignorar)
                    m_texto += QChar(0xA0);
            } else if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
                if (!atual().ignorar)
                    m_texto += c;
            } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                if (!atual().ignorar)
                    paragrafo();
            }
            return;
        }
        QString palavra;
        while (m_pos < m_rtf.size() && m_rtf.at(m_pos).isLetter())
            palavra += m_rtf.at(m_pos++);
        bool temNumero = false;
        int numero = 0;
        {
            const qsizetype ini = m_pos;
            if (m_pos < m_rtf.size() && m_rtf.at(m_pos) == QLatin1Char('-'))
                ++m_pos;
            while (m_pos < m_rtf.size() && m_rtf.at(m_pos).isDigit())
                ++m_pos;
            if (m_pos > ini) {
                numero = m_rtf.mid(ini, m_pos - ini).toInt(&temNumero);
            }
        }
        if (m_pos < m_rtf.size() && m_rtf.at(m_pos) == QLatin1Char(' '))
            ++m_pos; // the delimiter belongs to the word
        aplicar(palavra, temNumero, numero);
    }

    void aplicar(const QString &p, bool temNumero, int n)
    {
        Estado &e = atual();
        const bool liga = !temNumero || n != 0;
        static const QStringList destinos = {
            QStringLiteral("fonttbl"), QStringLiteral("stylesheet"), QStringLiteral("info"), QStringLiteral("pict"),
            QStringLiteral("object"), QStringLiteral("header"), QStringLiteral("footer"), QStringLiteral("listtable"),
            QStringLiteral("listoverridetable"), QStringLiteral("generator"), QStringLiteral("themedata"),
            QStringLiteral("colorschememapping"), QStringLiteral("latentstyles"), QStringLiteral("datastore"),
            QStringLiteral("rsidtbl")};
        if (destinos.contains(p)) {
            descarregar();
            e.ignorar = true;
            return;
        }
        if (p == QLatin1String("colortbl")) {
            descarregar();
            e.ignorar = true;
            m_emCores = true;
            m_corAtual = QColor(Qt::black);
            return;
        }
        if (m_emCores) {
            if (p == QLatin1String("red"))
                m_corAtual.setRed(n);
            else if (p == QLatin1String("green"))
                m_corAtual.setGreen(n);
            else if (p == QLatin1String("blue"))
                m_corAtual.setBlue(n);
            return;
        }
        if (p == QLatin1String("u") && temNumero) {
            if (!e.ignorar)
                m_texto += QChar(char16_t(n < 0 ? n + 65536 : n));
            // skip the stand-in characters
            for (int k = 0; k < e.ucPular && m_pos < m_rtf.size(); ++k) {
                if (m_rtf.at(m_pos) == QLatin1Char('\\') && m_pos + 1 < m_rtf.size()
                    && m_rtf.at(m_pos + 1) == QLatin1Char('\''))
                    m_pos += 4;
                else
                    ++m_pos;
            }
            return;
        }
        if (e.ignorar)
            return;
        descarregar();
        if (p == QLatin1String("par") || p == QLatin1String("line"))
            paragrafo();
        else if (p == QLatin1String("pard"))
            e.alinhamento = Qt::AlignLeft;
        else if (p == QLatin1String("qc"))
            e.alinhamento = Qt::AlignHCenter;
        else if (p == QLatin1String("qr"))
            e.alinhamento = Qt::AlignRight;
        else if (p == QLatin1String("qj"))
            e.alinhamento = Qt::AlignJustify;
        else if (p == QLatin1String("ql"))
            e.alinhamento = Qt::AlignLeft;
        else if (p == QLatin1String("b"))
            e.car.setFontWeight(liga ? QFont::Bold : QFont::Normal);
        else if (p == QLatin1String("i"))
            e.car.setFontItalic(liga);
        else if (p == QLatin1String("ul"))
            e.car.setFontUnderline(liga);
        else if (p == QLatin1String("ulnone"))
            e.car.setFontUnderline(false);
        else if (p == QLatin1String("strike"))
            e.car.setFontStrikeOut(liga);
        else if (p == QLatin1String("plain"))
            e.car = QTextCharFormat();
        else if (p == QLatin1String("fs") && temNumero && n > 0)
            e.car.setFontPointSize(n / 2.0);
        else if (p == QLatin1String("cf") && temNumero) {
            if (n > 0 && n < int(m_cores.size()))
                e.car.setForeground(m_cores[size_t(n)]);
            else
                e.car.clearForeground();
        } else if (p == QLatin1String("uc") && temNumero)
            e.ucPular = n;
        else if (p == QLatin1String("tab"))
            m_texto += QLatin1Char('\t');
    }

    const QString &m_rtf;
    QTextCursor m_cursor;
    qsizetype m_pos = 0;
    std::vector<Estado> m_pilha;
    QString m_texto;
    bool m_emCores = false;
    QColor m_corAtual;
    std::vector<QColor> m_cores;
};

} // namespace

void carregar(QTextDocument &doc, const QString &armazenado)
{
    if (ehRtf(armazenado)) {
        LeitorRtf(armazenado, doc).ler();
        return;
    }
    // what paraArmazenar writes is a whole HTML document; anything else is plain text
    const QString inicio = armazenado.trimmed().left(20).toLower();
    if (inicio.startsWith(QLatin1String("<!doctype html")) || inicio.startsWith(QLatin1String("<html")))
        doc.setHtml(armazenado);
    else
        doc.setPlainText(armazenado);
}

QString paraArmazenar(const QTextDocument &doc)
{
    return doc.toHtml();
}

QString rtfParaHtml(const QString &rtf)
{
    QTextDocument doc;
    LeitorRtf(rtf, doc).ler();
    return doc.toHtml();
}

} // namespace qv::richtext
