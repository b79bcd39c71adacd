#pragma once
// The day's pages read back for the tests: the zebra table's titles, widths and cells, the
// summary lines, entities decoded.
#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace qvtest {

inline QString decodificar(QString s)
{
    static const QRegularExpression num(QStringLiteral("&#(\\d+);"));
    QString out;
    qsizetype pos = 0;
    for (auto it = num.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        out += s.mid(pos, m.capturedStart() - pos);
        out += QString::fromUcs4(std::u32string(1, char32_t(m.captured(1).toUInt())).c_str(), 1);
        pos = m.capturedEnd();
    }
    out += s.mid(pos);
    out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    out.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    out.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    out.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return out;
}

struct PaginaLida
{
    QStringList titulos;
    QList<int> larguras;
    QList<QStringList> linhas;
    QStringList resumo;   // the summary table's lines
    QString texto;        // the whole page, decoded from Latin-1 (entities kept)

    explicit PaginaLida(const QByteArray &bytes)
    {
        texto = QString::fromLatin1(bytes);
        const qsizetype ini = texto.indexOf(QStringLiteral("<table class=\"tbZebra\">"));
        const qsizetype fim = texto.indexOf(QStringLiteral("</table>"), ini);
        const QString zebra = texto.mid(ini, fim - ini);
        static const QRegularExpression th(QStringLiteral("<th style=\"width:(\\d+)px\">(.*?)</th>"));
        for (auto it = th.globalMatch(zebra); it.hasNext();) {
            const auto m = it.next();
            larguras << m.captured(1).toInt();
            titulos << decodificar(m.captured(2));
        }
        static const QRegularExpression tr(QStringLiteral("<tr>(.*?)</tr>"));
        static const QRegularExpression td(QStringLiteral("<td[^>]*>(.*?)</td>"));
        for (auto it = tr.globalMatch(zebra); it.hasNext();) {
            QStringList celulas;
            for (auto c = td.globalMatch(it.next().captured(1)); c.hasNext();)
                celulas << decodificar(c.next().captured(1));
            linhas << celulas;
        }
        const qsizetype r = texto.indexOf(QStringLiteral("<table style="), fim);
        const QString tabResumo = texto.mid(r, texto.indexOf(QStringLiteral("</table>"), r) - r);
        for (auto it = td.globalMatch(tabResumo); it.hasNext();)
            resumo << decodificar(it.next().captured(1));
    }
};

} // namespace qvtest
