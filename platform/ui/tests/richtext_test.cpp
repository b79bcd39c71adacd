// The rich-text store: older RTF texts shown with their formatting, stored again as rich text.
#include "qv/richtext.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>

namespace {

const char *const kRtf =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}"
    "{\\colortbl ;\\red255\\green0\\blue0;}{\\*\\generator Msftedit 5.41;}\\viewkind4\\uc1"
    "\\pard\\qc\\b\\fs28 Cobran\\'e7a\\b0\\fs20\\par\n"
    "\\pard\\cf1 Jo\\'e3o deve \\i R$ 10,00\\i0\\cf0 , \\ul sublinhado\\ulnone  e \\strike riscado\\strike0\\par\n"
    "Euro: \\u8364?\\par\n}";

QTextCharFormat formatoDe(const QTextDocument &d, const QString &trecho)
{
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(trecho))
                return it.fragment().charFormat();
    return {};
}

} // namespace

TEST(RichText, RtfShowsItsFormattingAndIsStoredAsRichText)
{
    QTextDocument d;
    ASSERT_TRUE(qv::richtext::ehRtf(kRtf));
    qv::richtext::carregar(d, kRtf);
    const QStringList linhas = d.toPlainText().split('\n');
    ASSERT_GE(linhas.size(), 3);
    EXPECT_EQ(linhas[0], "Cobrança");
    EXPECT_EQ(linhas[1], "João deve R$ 10,00, sublinhado e riscado");
    EXPECT_EQ(linhas[2], "Euro: €");
    EXPECT_EQ(d.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_NE(d.begin().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(formatoDe(d, "Cobrança").fontWeight(), QFont::Bold);
    EXPECT_EQ(formatoDe(d, "Cobrança").fontPointSize(), 14.0);
    EXPECT_EQ(formatoDe(d, "João").foreground().color(), QColor(255, 0, 0));
    EXPECT_TRUE(formatoDe(d, "R$ 10,00").fontItalic());
    EXPECT_TRUE(formatoDe(d, "sublinhado").fontUnderline());
    EXPECT_TRUE(formatoDe(d, "riscado").fontStrikeOut());
    EXPECT_NE(formatoDe(d, ", ").foreground().color(), QColor(255, 0, 0));

    // stored again: rich text that reads back the same
    const QString armazenado = qv::richtext::paraArmazenar(d);
    EXPECT_FALSE(qv::richtext::ehRtf(armazenado));
    QTextDocument d2;
    qv::richtext::carregar(d2, armazenado);
    EXPECT_EQ(d2.toPlainText(), d.toPlainText());
    EXPECT_EQ(formatoDe(d2, "João").foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(formatoDe(d2, "Cobrança").fontWeight(), QFont::Bold);
    EXPECT_EQ(d2.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    // plain text stays plain; a damaged RTF never crashes
    QTextDocument d3;
    qv::richtext::carregar(d3, "linha 1 <b>não é html</b>\nlinha 2");
    EXPECT_EQ(d3.toPlainText(), "linha 1 <b>não é html</b>\nlinha 2");
    for (const char *lixo : {"{\\rtf1", "{\\rtf1 {{{{ \\'", "{\\rtf1 \\u", "{\\rtf1 }}}} texto \\par", "{\\rtf1 \\'zz\\u-4000?"})
        qv::richtext::carregar(d3, lixo);
}
