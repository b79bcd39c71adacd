/*
 * Checks how the table of named values leaves the program as plain text or rich text: the fixed
 * columns, the accepted file names and the files themselves. The last test fills a table through a
 * real engine in naming mode, names one value and writes it to a temporary folder, so it follows
 * the data from key presses to bytes on disk.
 */
#include "calculatorengine.h"
#include "tableexport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "qstring_print.h"

#include <gtest/gtest.h>

using qv::calc::CalculatorEngine;
using qv::calc::TableExport;

TEST(TableExport, RowLinesKeepTheirColumns)
{
    // A 30-character name keeps its first 25 characters with no blanks after them.
    const QString name30 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");
    EXPECT_EQ(TableExport::rowLine(name30, QStringLiteral("     5,00"), QStringLiteral("+")),
              QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY     5,00  +"));
    // A short name: blanks to column 26, then three more.
    EXPECT_EQ(TableExport::rowLine(QStringLiteral("Arroz"), QStringLiteral("     5,00"), QStringLiteral("<")),
              QStringLiteral("Arroz") + QString(18, u' ') + QStringLiteral("   ") + QStringLiteral("     5,00  <"));
    // A short name is filled to 23 characters and followed by three blanks, so its value starts at
    // offset 26: "Arroz" is 5 + 18 + 3. A name cut to 25 characters gets no gap, so its value
    // starts at 25. An empty row is still 35 blanks wide.
    EXPECT_EQ(TableExport::rowLine(QString(), QString(), QString()), QString(23 + 3 + 9, u' '));
}

TEST(TableExport, HeadingLinesOfEachKind)
{
    EXPECT_EQ(TableExport::headingLines(TableExport::Kind::Word),
              (QStringList{QString(40, u'_'),
                           QStringLiteral("DESCRIÇÃO") + QString(52, u' ') + QStringLiteral("|       VALOR      |"),
                           QString(50, QChar(0x00AF))}));
    // The middle line is 39 characters long, 23 up to the first bar and 16 from there on, which
    // matches the rules above and below it.
    EXPECT_EQ(TableExport::headingLines(TableExport::Kind::Texto),
              (QStringList{QString(39, u'_'), QStringLiteral("DESCRIÇÃO              |    VALOR     |"),
                           QString(39, QChar(0x00AF))}));
}

TEST(TableExport, RefusesNamesThatLeaveTheFolder)
{
    // checkFileName() returns the refusal text, or nothing when the name is fine, so a true result
    // here means refused. Both kinds of slash, a leading dot and a line break are refused on every
    // platform.
    for (const char *bad : {"../x", "a/b", "..", ".oculto", "c:\\x", "a\\b", "x\ny"})
        EXPECT_TRUE(TableExport::checkFileName(QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(*TableExport::checkFileName(QString()), TableExport::kNoName);
    EXPECT_FALSE(TableExport::checkFileName(QStringLiteral("Compras de maio")));
}

TEST(TableExport, WritesTextAndRichText)
{
    QTemporaryDir dir;
    CalculatorEngine e;
    e.setNamingMode(true);
    e.pressAll(QStringLiteral("5 + 3 ="));
    // Row 1 is the first value, and column 0 holds its name.
    e.table().setCell(1, 0, QStringLiteral("Ração"));

    // The last argument is compared with the target folder. Equal paths choose the message that
    // speaks of the installation folder, and the later call with "/outro" gets the shorter one.
    auto res = TableExport::write(TableExport::Kind::Texto, QStringLiteral("Feira"), QStringLiteral("feira"),
                                  dir.path(), e.table(), dir.path());
    ASSERT_TRUE(res.ok) << res.message.toStdString();
    EXPECT_EQ(res.path, dir.path() + QStringLiteral("/feira.txt"));
    EXPECT_EQ(res.message, QStringLiteral("Arquivo criado Sucesso dentro pasta de Instalação do Programa.Veja o "
                                          "Caminho Abaixo:\r\r           ")
                               + QDir::toNativeSeparators(dir.path())
                               + QStringLiteral("\r\r\rPara Vê corretamente os dados no Bloco de Notas, mude a "
                                                "Fonte de Texto para COURIER NEW."));
    QFile f(res.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    EXPECT_EQ(lines[0], QStringLiteral("Feira"));
    EXPECT_EQ(lines[1], QStringLiteral(" "));
    EXPECT_EQ(lines[3], QStringLiteral("DESCRIÇÃO              |    VALOR     |"));
    EXPECT_EQ(lines[5], QStringLiteral("Ração") + QString(21, u' ') + QStringLiteral("     5,00  <"));
    EXPECT_EQ(lines[8], QStringLiteral("Total...........:") + QString(9, u' ') + QStringLiteral("     8,00  ="));

    res = TableExport::write(TableExport::Kind::Word, QStringLiteral("Feira"), QStringLiteral("feira"), dir.path(),
                             e.table(), QStringLiteral("/outro"));
    ASSERT_TRUE(res.ok);
    EXPECT_TRUE(res.path.endsWith(QStringLiteral("feira.DOC")));
    EXPECT_EQ(res.message, QStringLiteral("Arquivo criado com Sucesso. Veja o Caminho Abaixo:\r\r           ")
                               + QDir::toNativeSeparators(dir.path()));
    res = TableExport::write(TableExport::Kind::Word, QStringLiteral("Feira"), QStringLiteral("feira"), dir.path(),
                             e.table(), dir.path());
    ASSERT_TRUE(res.ok);
    EXPECT_EQ(res.message, QStringLiteral("Arquivo criado com Sucesso dentro pasta de Instalação do Programa. Veja o "
                                          "Caminho Abaixo:\r\r           ")
                               + QDir::toNativeSeparators(dir.path()));
    QFile rtf(res.path);
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const QByteArray body = rtf.readAll();
    // The .DOC file holds RTF, which carries accented letters as hexadecimal escapes: ç becomes
    // \'e7 and ã becomes \'e3.
    EXPECT_TRUE(body.startsWith("{\\rtf1"));
    EXPECT_TRUE(body.contains("\\b\\ul Feira"));
    EXPECT_TRUE(body.contains("Ra\\'e7\\'e3o"));

    // Nothing is written for a refused name.
    res = TableExport::write(TableExport::Kind::Texto, QStringLiteral("x"), QStringLiteral("../fora"), dir.path(),
                             e.table(), dir.path());
    EXPECT_FALSE(res.ok);
    // This is the parent of the temporary folder, where simply joining folder and name would have
    // put the file.
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("../fora.txt"))));
}
