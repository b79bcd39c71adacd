#pragma once
// A printed list read back as text (PDF through pdftotext, blank lines dropped, spaces
// folded, today's date as <HOJE>) and compared with a small expected file of tests/esperado.
// QV_GRAVAR_ESPERADO=1 writes the file instead.
#include "qv/format.h"
#include "qv/report/document.h"
#include "qv/report/report.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

inline QString textoPdf(qv::report::Report &r)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    EXPECT_TRUE(qv::report::exportPdf(r.render(), pdf));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(20000);
    QString t = QString::fromUtf8(p.readAllStandardOutput());
    t.replace(qv::formatDate(QDate::currentDate()), QStringLiteral("<HOJE>"));
    QStringList limpas;
    for (const QString &l : t.split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty())
            limpas << l.simplified();
    return limpas.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

inline QString esperado(const char *nome)
{
    QFile f(QStringLiteral(QV_ESPERADO_DIR "/") + QString::fromLatin1(nome));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// Compares with the expected file; QV_GRAVAR_ESPERADO=1 writes it instead.
inline void compararComEsperado(const QString &texto, const char *nome)
{
    if (qEnvironmentVariableIntValue("QV_GRAVAR_ESPERADO") == 1) {
        QFile f(QStringLiteral(QV_ESPERADO_DIR "/") + QString::fromLatin1(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.toUtf8());
        return;
    }
    EXPECT_EQ(texto, esperado(nome)) << nome;
}

} // namespace
