#include "qv/sheet/planilha.h"
#include "qv/sheet/testing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv::sheet;

namespace {

// A sheet with text (accents), whole and broken numbers, dates, a boolean, a blank cell
// inside the extent, and its last column used only in row 2 while the last row uses
// only column 1.
const Linhas &amostra()
{
    static const Linhas l = {
        {QStringLiteral("CÓDIGO"), QStringLiteral("NOME"), QStringLiteral("PREÇO"), QStringLiteral("DATA"), QStringLiteral("ATIVO")},
        {1, QStringLiteral("AÇÚCAR CRISTAL"), 12.5, QDate(2024, 2, 29), true, QVariant(), QStringLiteral("fim")},
        {2, QVariant(), -0.25, QDate(1900, 3, 1), false},
        {7891234567890.0, QStringLiteral("  espaços  "), 3, QVariant(), QVariant()},
        {},
        {QStringLiteral("último")},
    };
    return l;
}

void conferirAmostra(const Planilha &p)
{
    EXPECT_EQ(p.linhas(), 6);
    EXPECT_EQ(p.colunas(), 7);
    EXPECT_EQ(p.celula(1, 1).texto, QStringLiteral("CÓDIGO"));
    EXPECT_EQ(p.celula(1, 3).texto, QStringLiteral("PREÇO"));
    EXPECT_EQ(p.celula(2, 1).tipo, Celula::Tipo::Numero);
    EXPECT_EQ(p.celula(2, 1).numero, 1);
    EXPECT_EQ(p.celula(2, 2).texto, QStringLiteral("AÇÚCAR CRISTAL"));
    EXPECT_EQ(p.celula(2, 3).numero, 12.5);
    EXPECT_EQ(p.celula(2, 4).tipo, Celula::Tipo::Data);
    EXPECT_EQ(p.celula(2, 4).data(), QDate(2024, 2, 29));
    // (an .xls hands a boolean over as the number 1 or 0)
    EXPECT_NE(p.celula(2, 5).tipo, Celula::Tipo::Texto);
    EXPECT_EQ(p.celula(2, 5).numero, 1);
    EXPECT_TRUE(p.celula(2, 6).vazia());
    EXPECT_EQ(p.celula(2, 7).texto, QStringLiteral("fim"));
    EXPECT_TRUE(p.celula(3, 2).vazia());
    EXPECT_EQ(p.celula(3, 3).numero, -0.25);
    EXPECT_EQ(p.celula(3, 4).data(), QDate(1900, 3, 1));
    EXPECT_EQ(p.celula(3, 5).numero, 0);
    EXPECT_EQ(p.celula(4, 1).numero, 7891234567890.0);
    EXPECT_EQ(p.celula(4, 2).texto, QStringLiteral("  espaços  "));
    EXPECT_TRUE(p.celula(5, 1).vazia());
    EXPECT_EQ(p.celula(6, 1).texto, QStringLiteral("último"));
    // outside the extent
    EXPECT_TRUE(p.celula(7, 1).vazia());
    EXPECT_TRUE(p.celula(1, 8).vazia());
    EXPECT_TRUE(p.celula(0, 0).vazia());
}

QString motivoDe(const QString &arquivo, const Limites &limites = {})
{
    try {
        lerPlanilha(arquivo, {}, limites);
    } catch (const ErroPlanilha &e) {
        return e.motivo();
    }
    return {};
}

} // namespace

TEST(Planilha, OsTresFormatosLeemAsMesmasCelulas)
{
    QTemporaryDir dir;
    struct Caso
    {
        const char *nome;
        std::function<void(const QString &)> escrever;
    } casos[] = {
        {"compartilhados.xlsx", [](const QString &a) { escreverXlsx(a, amostra()); }},
        {"embutidos.xlsx", [](const QString &a) { escreverXlsx(a, amostra(), {.textosEmbutidos = true}); }},
        {"antigo.xls", [](const QString &a) { escreverXls(a, amostra()); }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString arq = dir.filePath(QString::fromLatin1(c.nome));
        c.escrever(arq);
        int chamadas = 0;
        conferirAmostra(lerPlanilha(arq, [&](qint64, qint64) { ++chamadas; }));
    }
}

TEST(Planilha, DatasDeUmaPastaDe1904)
{
    QTemporaryDir dir;
    const QString arq = dir.filePath(QStringLiteral("d1904.xlsx"));
    escreverXlsx(arq, {{QStringLiteral("DATA")}, {QDate(2023, 12, 31)}, {QDate(1904, 1, 2)}}, {.data1904 = true});
    const Planilha p = lerPlanilha(arq);
    EXPECT_EQ(p.celula(2, 1).data(), QDate(2023, 12, 31));
    EXPECT_EQ(p.celula(3, 1).data(), QDate(1904, 1, 2));
}

TEST(Planilha, DiasDoSistema1900)
{
    EXPECT_EQ(dataDoSerial(0), QDate(1899, 12, 30));
    EXPECT_EQ(dataDoSerial(1), QDate(1900, 1, 1));
    EXPECT_EQ(dataDoSerial(59), QDate(1900, 2, 28));
    EXPECT_EQ(dataDoSerial(61), QDate(1900, 3, 1));
    EXPECT_EQ(dataDoSerial(45291.75), QDate(2023, 12, 31));
    for (const QDate d : {QDate(1900, 1, 1), QDate(1900, 2, 28), QDate(1900, 3, 1), QDate(2030, 7, 14)})
        EXPECT_EQ(dataDoSerial(serialDaData(d)), d) << d.toString().toStdString();
    EXPECT_FALSE(dataDoSerial(1e300).isValid());
}

TEST(Planilha, ArquivosDanificadosOuEstranhosSaoRecusados)
{
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("boa.xlsx"));
    const QString xls = dir.filePath(QStringLiteral("boa.xls"));
    escreverXlsx(xlsx, amostra());
    escreverXls(xls, amostra());

    const auto cortada = [&](const QString &origem, const QString &nome, double fracao) {
        QFile f(origem);
        f.open(QIODevice::ReadOnly);
        const QByteArray b = f.readAll();
        QFile g(dir.filePath(nome));
        g.open(QIODevice::WriteOnly);
        g.write(b.left(qsizetype(b.size() * fracao)));
        return g.fileName();
    };
    const auto escrito = [&](const QString &nome, const QByteArray &conteudo) {
        QFile g(dir.filePath(nome));
        g.open(QIODevice::WriteOnly);
        g.write(conteudo);
        return g.fileName();
    };
    const QString comDtd = dir.filePath(QStringLiteral("dtd.xlsx"));
    QFile::copy(xlsx, comDtd);
    mudarParte(comDtd, QStringLiteral("xl/worksheets/sheet1.xml"), [](QByteArray x) {
        const int i = x.indexOf("<worksheet");
        x.insert(i, "<!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>");
        return x.replace("<v>1</v>", "<v>&b;</v>");
    });
    const QString semFolha = dir.filePath(QStringLiteral("semfolha.xlsx"));
    QFile::copy(xlsx, semFolha);
    mudarParte(semFolha, QStringLiteral("xl/worksheets/sheet1.xml"), [](QByteArray x) {
        return x.left(x.size() / 2);
    });

    struct Caso
    {
        QString arquivo;
        const char *parte; // part of the reason
    } casos[] = {
        {cortada(xlsx, QStringLiteral("cortada.xlsx"), 0.6), "danificado"},
        {cortada(xlsx, QStringLiteral("so_inicio.xlsx"), 0.05), "danificado"},
        {cortada(xls, QStringLiteral("cortada.xls"), 0.5), "danificado"},
        {escrito(QStringLiteral("texto.xlsx"), "CODIGO;NOME\n1;ARROZ\n"), "danificado"},
        {escrito(QStringLiteral("vazio.xls"), ""), "danificado"},
        {comDtd, "DTD"},
        {semFolha, "danificado"},
        {dir.filePath(QStringLiteral("nao_existe.xlsx")), "não foi encontrado"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.arquivo.toStdString());
        EXPECT_TRUE(motivoDe(c.arquivo).contains(QString::fromUtf8(c.parte))) << motivoDe(c.arquivo).toStdString();
    }
}

TEST(Planilha, TamanhoDescomprimidoLimitado)
{
    QTemporaryDir dir;
    const QString arq = dir.filePath(QStringLiteral("grande.xlsx"));
    Linhas l;
    for (int i = 0; i < 2000; ++i)
        l.append({i, QStringLiteral("PRODUTO %1").arg(i), i * 1.5});
    escreverXlsx(arq, l);
    EXPECT_EQ(lerPlanilha(arq).linhas(), 2000);
    Limites pequeno;
    pequeno.maxParte = 20000;
    EXPECT_TRUE(motivoDe(arq, pequeno).contains(QStringLiteral("grande demais")));
    Limites total;
    total.maxTotal = 30000;
    EXPECT_TRUE(motivoDe(arq, total).contains(QStringLiteral("grande demais")));
}

TEST(Planilha, XmlDaFolhaComPrefixosReferenciasECdata)
{
    QTemporaryDir dir;
    const QString arq = dir.filePath(QStringLiteral("escrita_a_mao.xlsx"));
    escreverXlsx(arq, amostra());
    const QByteArray folha =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<!-- comentário -->\n"
        "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData>\n"
        "<x:row r=\"1\"><x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>&lt;A&amp;B&gt; &#199;&#xE3;o</x:t>"
        "<x:rPh><x:t>ignorado</x:t></x:rPh></x:is></x:c><x:c r=\"C1\" t='str'><x:v><![CDATA[a<b&c]]></x:v></x:c></x:row>\n"
        "<x:row><x:c><x:v>5</x:v></x:c><x:c/><x:c t=\"b\"><x:v>1</x:v></x:c></x:row>\n"
        "</x:sheetData></x:worksheet>";
    mudarParte(arq, QStringLiteral("xl/worksheets/sheet1.xml"), [&](QByteArray) { return folha; });
    const Planilha p = lerPlanilha(arq);
    EXPECT_EQ(p.linhas(), 2);
    EXPECT_EQ(p.colunas(), 3);
    EXPECT_EQ(p.celula(1, 1).texto, QStringLiteral("<A&B> Ção"));
    EXPECT_EQ(p.celula(1, 3).texto, QStringLiteral("a<b&c"));
    EXPECT_EQ(p.celula(2, 1).numero, 5);
    EXPECT_TRUE(p.celula(2, 2).vazia());
    EXPECT_EQ(p.celula(2, 3).tipo, Celula::Tipo::Logico);

    // an entity the sheet never declared, a reference to no character
    for (const char *ruim : {"&nbsp;", "&#0;", "&#xD800;"}) {
        QByteArray f = folha;
        f.replace("&#199;", ruim);
        mudarParte(arq, QStringLiteral("xl/worksheets/sheet1.xml"), [&](QByteArray) { return f; });
        EXPECT_TRUE(motivoDe(arq).contains(QStringLiteral("danificado"))) << ruim;
    }
}
