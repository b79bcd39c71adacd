#pragma once
// For tests of printouts: a page's texts compared with a small file of expected texts kept
// beside the tests (one text a line, blank lines skipped). With QV_GRAVAR_ESPERADOS set, a
// missing file is written from the texts instead (read it, and keep it only when it is
// right).
#include "qv/format.h"

#include <QDate>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace qv::report::testing {

// The texts of `pasta`/`arquivo`; none when the file is missing.
inline QStringList lerEsperado(const QString &pasta, const QString &arquivo)
{
    QFile f(pasta + QLatin1Char('/') + arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Today's date as "<hoje>", so that an expected file holds for any day.
inline QStringList comHojeMarcado(QStringList textos)
{
    textos.replaceInStrings(qv::formatDate(QDate::currentDate()), QStringLiteral("<hoje>"));
    return textos;
}

inline void compararComEsperado(const QStringList &textos, const QString &pasta, const QString &arquivo)
{
    const QStringList e = lerEsperado(pasta, arquivo);
    if (e.isEmpty() && qEnvironmentVariableIsSet("QV_GRAVAR_ESPERADOS")) {
        QFile f(pasta + QLatin1Char('/') + arquivo);
        if (f.open(QIODevice::WriteOnly | QIODevice::Text))
            f.write(textos.join(QLatin1Char('\n')).toUtf8() + "\n");
        return;
    }
    EXPECT_EQ(textos, e) << arquivo.toStdString() << ": " << textos.join(QLatin1Char('|')).toStdString();
}

} // namespace qv::report::testing
