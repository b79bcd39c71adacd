/*
 * Looks up tax rates by product code in a semicolon-separated table. Opening a table keeps the raw
 * bytes in memory and indexes each accepted code by the byte offset of its row; a lookup then
 * decodes and splits just that one row. The offsets are tied to the loaded bytes, so both are
 * replaced together. The free functions find the folder and the table for a state.
 */
#include "qv/stock/tax/tabelaibpt.h"

#include "qv/datahome.h"
#include "qv/settings/inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstring>

namespace qv::stock::tax {

namespace {

qv::Decimal taxa(QStringView texto)
{
    // Accepts a decimal comma, so "4,20" is parsed as "4.20". Text that cannot be parsed becomes a
    // default Decimal instead of failing the row.
    QString t = texto.trimmed().toString();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return qv::Decimal::parse(t).value_or(qv::Decimal());
}

} // namespace

bool TabelaIbpt::abrir(const QString &caminho)
{
    // Cleared before the file is opened, so a failed open leaves an empty table rather than the
    // previous one.
    m_linhas.clear();
    m_dados.clear();
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    m_dados = f.readAll();
    m_linhas.reserve(m_dados.size() / 100);
    const char *base = m_dados.constData();
    const qsizetype n = m_dados.size();
    qsizetype pos = 0;
    // the header names the first column "codigo"; every other row starts with its code
    while (pos < n) {
        const char *fim = static_cast<const char *>(std::memchr(base + pos, '\n', size_t(n - pos)));
        const qsizetype fimLinha = fim ? fim - base : n;
        const QByteArrayView linha(base + pos, fimLinha - pos);
        const qsizetype p1 = linha.indexOf(';');
        const qsizetype p2 = p1 < 0 ? -1 : linha.indexOf(';', p1 + 1);
        const qsizetype p3 = p2 < 0 ? -1 : linha.indexOf(';', p2 + 1);
        // Accepts rows with at least three semicolons and exactly "0" in the third column; this
        // also drops the header.
        if (p3 > 0 && linha.sliced(p2 + 1, p3 - p2 - 1).trimmed() == "0") {
            const QByteArray codigo = linha.first(p1).trimmed().toByteArray();
            const bool semEx = linha.sliced(p1 + 1, p2 - p1 - 1).trimmed().isEmpty();
            if (!codigo.isEmpty()) {
                auto it = m_linhas.find(codigo);
                if (it == m_linhas.end())
                    m_linhas.insert(codigo, pos);
                else if (semEx) {
                    // the plain row wins over one of an exception
                    const QByteArrayView atual(base + *it, n - *it);
                    // Both separators are certain to exist, since rows with fewer than three were
                    // not indexed. If "0101;01;0;..." comes first and "0101;;0;..." later, the
                    // offset moves to the second; between two plain rows the first stays.
                    const qsizetype a1 = atual.indexOf(';');
                    const qsizetype a2 = atual.indexOf(';', a1 + 1);
                    if (!atual.sliced(a1 + 1, a2 - a1 - 1).trimmed().isEmpty())
                        *it = pos;
                }
            }
        }
        // On a last line without a newline this gives n + 1, which also ends the loop.
        pos = fimLinha + 1;
    }
    return !m_linhas.isEmpty();
}

std::optional<LinhaIbpt> TabelaIbpt::procurar(const QString &ncm) const
{
    const auto it = m_linhas.constFind(ncm.trimmed().toUtf8());
    if (it == m_linhas.cend())
        return std::nullopt;
    const char *inicio = m_dados.constData() + *it;
    const char *fim = static_cast<const char *>(std::memchr(inicio, '\n', size_t(m_dados.size() - *it)));
    QByteArray bruta(inicio, fim ? fim - inicio : m_dados.constData() + m_dados.size() - inicio);
    // Rows are cut at the line feed, so a CRLF file leaves a carriage return on the last column.
    if (bruta.endsWith('\r'))
        bruta.chop(1);
    const QStringList p = qv::decodeText(bruta).split(QLatin1Char(';'));
    // Columns up to index 7 are read below, so a shorter row counts as not found.
    if (p.size() < 8)
        return std::nullopt;
    return LinhaIbpt{p[0].trimmed(), p[1].trimmed(), p[3].trimmed(), taxa(p[4]), taxa(p[5]), taxa(p[6]), taxa(p[7])};
}

QString pastaIbpt()
{
    return qv::dataPath(QStringLiteral("DADOS/TabelasIBPT"));
}

QString arquivoIbpt(const QString &uf)
{
    // Exactly two letters are let into the file name, so " sp " leads to TabelaIBPT_SP.csv, while
    // "S/" gives an empty path.
    static const QRegularExpression duasLetras(QStringLiteral("^[A-Za-z]{2}$"));
    const QString estado = uf.trimmed();
    if (!duasLetras.match(estado).hasMatch())
        return {};
    const QString caminho =
        qv::dataPath(QStringLiteral("DADOS/TabelasIBPT/TabelaIBPT_") + estado.toUpper() + QStringLiteral(".csv"));
    return QFileInfo(caminho).isFile() ? caminho : QString();
}

} // namespace qv::stock::tax
