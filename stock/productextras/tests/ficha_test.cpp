// The product sheet: its page against the expected page kept beside the tests, the PDF,
// and "&IMPRIMIR" of the register.
#include "fixture.h"
#include "qv/report/document.h"
#include "qv/stock/productextras/productsheet.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv::stock::productextras;

namespace {

// "text" per line, in drawing order.
QStringList textosDaPagina(const qv::report::Page &p)
{
    QStringList l;
    for (const QString &t : p.texts())
        l << t;
    return l;
}

} // namespace

// Each text on the page must equal the matching line of the expected file, in drawing order, so
// moving a field in the report changes the result too.
TEST(Ficha, PaginaComoAEsperadaEPdf)
{
    prodtest::Cadastro c;
    c.abrir();
    ASSERT_TRUE(c.cds().locate(QStringLiteral("COD_PROD"), 10));
    const QVariantMap produto = c.cds().record();
    // A fixed date keeps the page from depending on the day the test runs.
    auto rel = TRel_fichaprod(produto, nomesDaFicha(c.con(), produto), QStringLiteral("LOJA MODELO"), QDate(2026, 3, 9));
    qv::report::Document doc = rel->render();
    ASSERT_EQ(doc.pageCount(), 1);
    QFile esperado(QStringLiteral(QV_FICHA_ESPERADA));
    ASSERT_TRUE(esperado.open(QIODevice::ReadOnly | QIODevice::Text));
    // Drops the empty piece after the final newline. Blank lines inside the file are dropped too,
    // so they cannot stand for an empty text on the page.
    const QStringList linhas = QString::fromUtf8(esperado.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(textosDaPagina(doc.pages[0]), linhas) << textosDaPagina(doc.pages[0]).join(QLatin1Char('\n')).toStdString();
    QTemporaryDir dir;
    QString erro;
    const QString pdf = dir.filePath(QStringLiteral("ficha.pdf"));
    ASSERT_TRUE(qv::report::exportPdf(doc, pdf, &erro)) << erro.toStdString();
    // Only shows that the PDF has some content; the text was compared above.
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

TEST(Ficha, VencimentoVazioEImprimirDoCadastro)
{
    qv::ScriptedMessages msgs(true);
    extrastest::Janela j;
    j.estado.NomeImpRelatorio = QStringLiteral("LASER-ESCRITORIO");
    j.estado.EmpNomeFantasia = QStringLiteral("LOJA MODELO");
    j.abrir();
    QStringList titulos;
    QString impressora;
    std::vector<QStringList> paginas;
    // Receives the report in place of the printer. The lambda owns the report and destroys it on
    // return, so the page texts are copied out here.
    PaginasProduto::entregarImpressao() = [&](std::unique_ptr<qv::report::Report> r, const QString &titulo) {
        titulos << titulo;
        impressora = r->printerName();
        auto doc = r->render();
        for (const auto &p : doc.pages)
            paginas.push_back(p.texts());
    };
    j.w->BTN_IMPRIMIR->click();
    ASSERT_EQ(titulos, QStringList{QStringLiteral("Ficha do produto")}) << msgs.texts().join('|').toStdString();
    EXPECT_EQ(impressora, QStringLiteral("LASER-ESCRITORIO"));
    ASSERT_EQ(paginas.size(), 1u);
    const QStringList &t = paginas[0];
    EXPECT_TRUE(t.contains(QStringLiteral("LOJA MODELO")));
    // no expiry date: the caption prints with nothing after it
    const int i = int(t.indexOf(QStringLiteral("VENCTO PRODUTO:")));
    // indexOf gives -1 for a missing caption, and i + 1 would then quietly read the first text of
    // the page.
    ASSERT_GE(i, 0);
    // The very next text drawn is the following caption, so no date or filler stands between them.
    EXPECT_EQ(t.value(i + 1), QStringLiteral("IPI:"));

    // an empty register has nothing to print
    j.w.reset();
    // The window is already gone at this point, so the opening below has to load the emptied
    // table.
    j.c.con().exec(QStringLiteral("DELETE FROM PRODUTOS"));
    j.abrir();
    titulos.clear();
    j.w->BTN_IMPRIMIR->click();
    EXPECT_TRUE(titulos.isEmpty());
    EXPECT_EQ(msgs.last(), QStringLiteral("Não há Produto com dados gravados!"));
}

