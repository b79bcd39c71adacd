// The label layouts rendered: pages compared with expected summaries kept beside the
// tests, and the bars of the rendered PDF decoded by zbarimg.
#include "fixture.h"

#include "qv/report/document.h"
#include "qv/stock/labelsheets/trel_etiquetas.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv::stock::labelsheets;

namespace {

// One decimal is enough to place a field and keeps tiny floating-point differences out of the
// expected files.
QString mm(qreal px) { return QString::number(qv::report::pxToMm(px), 'f', 1); }

// Page size, every text with its box (mm) and size, and the bars grouped by their top:
// "barras y=<top> x=<left>..<right> n=<runs>".
QString resumo(const qv::report::Document &doc)
{
    QStringList out;
    int n = 0;
    for (const qv::report::Page &pg : doc.pages) {
        out << QStringLiteral("pagina %1 %2x%3 mm").arg(++n).arg(pg.sizeMm().width()).arg(pg.sizeMm().height());
        // Keyed by top and height as text, so bars of different heights in one code make separate
        // groups. The map also sorts its keys, which keeps the summary in the same order whatever
        // order the bars were drawn in.
        QMap<QString, QList<QRectF>> barras;
        for (const auto &op : pg.ops()) {
            if (const auto *t = std::get_if<qv::report::TextOp>(&op)) {
                if (!t->text.isEmpty())
                    out << QStringLiteral("texto %1,%2 %3x%4 %5px \"%6\"").arg(mm(t->rect.x()), mm(t->rect.y()),
                                                                          mm(t->rect.width()), mm(t->rect.height()))
                               .arg(t->font.pixelSize()).arg(t->text);
            } else if (const auto *s = std::get_if<qv::report::ShapeOp>(&op)) {
                // Bars are recognised by colour alone, so another black shape in a layout would be
                // counted with them.
                if (s->brush.color() == Qt::black)
                    barras[mm(s->rect.y()) + QLatin1Char(' ') + mm(s->rect.height())] << s->rect;
            }
        }
        for (auto it = barras.cbegin(); it != barras.cend(); ++it) {
            // one group per label: split where the gap is wider than a label
            QList<QRectF> r = it.value();
            // The gap search below looks at neighbours, so the bars must run from left to right
            // first.
            std::sort(r.begin(), r.end(), [](const QRectF &a, const QRectF &b) { return a.x() < b.x(); });
            qreal ini = r.first().left(), fim = r.first().right();
            int runs = 0;
            auto fecha = [&] { out << QStringLiteral("barras y=%1 x=%2..%3 n=%4").arg(it.key(), mm(ini), mm(fim)).arg(runs); };
            for (const QRectF &b : r) {
                // A gap of more than 30 pixels closes the current label's group and starts the
                // next at this bar. fim needs no reset: the new bar lies further right, so qMax
                // moves it on.
                if (b.left() - fim > 30) {
                    fecha();
                    ini = b.left();
                    runs = 0;
                }
                fim = qMax(fim, b.right());
                ++runs;
            }
            // The loop closes a group only on meeting the next one, so the last is written here.
            fecha();
        }
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Compares with tests/expected/<nome>.txt; QV_GRAVAR_ESPERADOS=1 writes the file instead.
void conferir(const QString &nome, const QString &atual)
{
    // The path is relative, so the tests must run from the directory that holds tests/. When
    // writing, the expected folder has to exist already, as opening a file doesn't create it.
    const QString arq = QStringLiteral("tests/expected/") + nome + QStringLiteral(".txt");
    if (qEnvironmentVariableIntValue("QV_GRAVAR_ESPERADOS") == 1) {
        QFile f(arq);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(atual.toUtf8());
        return;
    }
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << arq.toStdString();
    EXPECT_EQ(QString::fromUtf8(f.readAll()).toStdString(), atual.toStdString()) << nome.toStdString();
}

// Codes zbarimg reads from the PDF's pages rendered at 300 dpi, sorted.
QStringList decodificar(const qv::report::Document &doc)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("etiquetas.pdf"));
    QString erro;
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_TRUE(qv::report::exportPdf(doc, pdf, &erro)) << erro.toStdString();
    // pdftoppm and zbarimg must be installed and on the path; without them the list stays empty
    // and the tests that expect codes fail.
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                                   pdf, dir.filePath(QStringLiteral("pg"))});
    QStringList codigos;
    for (const QString &png : QDir(dir.path()).entryList({QStringLiteral("pg*.png")})) {
        QProcess z;
        z.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), dir.filePath(png)});
        z.waitForFinished(30000);
        for (const QString &l : QString::fromUtf8(z.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            codigos << l.trimmed();
    }
    // Sorting makes the result independent of page order and of the order in which the scanner
    // finds the codes.
    codigos.sort();
    return codigos;
}

// Four products cover the barcode cases: a valid EAN-13, a valid EAN-8, a wrong check digit and no
// code. Each has one unit in stock.
struct Layouts : ::testing::Test
{
    Layouts()
    {
        b.produto(1, QStringLiteral("ARROZ TIPO 1 5KG"), 1, 24.9, QStringLiteral("7891000100103"));
        b.produto(2, QStringLiteral("FEIJÃO CARIOCA 1KG"), 1, 8.49, QStringLiteral("96385074"));
        b.produto(3, QStringLiteral("CÓDIGO ERRADO"), 1, 3.0, QStringLiteral("7891000100104"));
        b.produto(4, QStringLiteral("SEM CÓDIGO"), 1, 1.0);
    }
    std::vector<Etiqueta> produtos(int de, int ate, int posicao = 0)
    {
        PedidoEtiquetas p;
        p.fonte = Fonte::Produtos;
        p.pesquisa = Pesquisa::Codigo;
        p.codigoInicial = de;
        p.codigoFinal = ate;
        p.incluirPreco = true;
        p.posicaoInicial = posicao;
        return LabelRun(b.con()).produtos(p);
    }
    OpcoesRelatorio opcoes(Modelo m, int folha)
    {
        OpcoesRelatorio o;
        o.modelo = m;
        // Reads through the result without a check, so folha must be one of the two sheets the
        // fixture inserts.
        o.folha = *FolhaEtiqueta::ler(b.con(), folha);
        o.impressoraRelatorio = QStringLiteral("IMPRESSORA RELATORIOS");
        return o;
    }
    etiqtest::Base b;
};

} // namespace

TEST_F(Layouts, ComBarrasA4TresColunas)
{
    // Start position 2 gives one blank label and then four products. In three columns that makes
    // two rows: blank, 1 and 2, then 3 and 4.
    auto rel = TRel_Etiquetas(produtos(1, 4, 2), opcoes(Modelo::BarraI, 1));
    EXPECT_EQ(rel->printerName(), QString()) << "the barcode models keep their own printer";
    const auto doc = rel->render();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.pages[0].sizeMm(), QSizeF(210, 297));
    conferir(QStringLiteral("barra1_a4"), resumo(doc));
    // the bars scan as the stored codes; the wrong check digit and the empty code print none
    EXPECT_EQ(decodificar(doc), QStringList({QStringLiteral("EAN-13:7891000100103"), QStringLiteral("EAN-8:96385074")}));
}

// Refused or empty codes must leave no black shape in any of the three barcode models, while the
// rest of the label, such as the name, is still printed.
TEST_F(Layouts, CodigoInvalidoSemBarras)
{
    for (Modelo m : {Modelo::BarraI, Modelo::BarraII, Modelo::BarraIII}) {
        const auto doc = TRel_Etiquetas(produtos(3, 4), opcoes(m, 1))->render();
        int pretos = 0;
        for (const auto &op : doc.pages.at(0).ops())
            if (const auto *s = std::get_if<qv::report::ShapeOp>(&op); s && s->brush.color() == Qt::black)
                ++pretos;
        EXPECT_EQ(pretos, 0) << nomeRelatorio(m).toStdString();
        EXPECT_FALSE(doc.pages[0].findTexts(QStringLiteral("CÓDIGO ERRADO")).empty());
    }
}

TEST_F(Layouts, SemBarrasNaImpressoraDeRelatorios)
{
    auto rel = TRel_Etiquetas(produtos(1, 2), opcoes(Modelo::SemBarraII, 1));
    EXPECT_EQ(rel->printerName(), QStringLiteral("IMPRESSORA RELATORIOS"));
    const auto doc = rel->render();
    conferir(QStringLiteral("sembarra2_a4"), resumo(doc));
    // The products do have valid codes, so an empty result shows that this model lays out no bars.
    EXPECT_TRUE(decodificar(doc).isEmpty());
}

TEST_F(Layouts, Fornecedores)
{
    PedidoEtiquetas p;
    p.fonte = Fonte::Fornecedores;
    p.pesquisa = Pesquisa::MostrarTodos;
    auto rel = TRel_Etiquetas(LabelRun(b.con()).fornecedores(p), opcoes(Modelo::Fornecedor, 2));
    EXPECT_EQ(rel->printerName(), QStringLiteral("IMPRESSORA RELATORIOS"));
    conferir(QStringLiteral("fornecedores"), resumo(rel->render()));
}

TEST_F(Layouts, RoloDe80mmDuasColunas)
{
    // Sheet 2 on an 80 mm roll: 80 less two margins of 1 and one gap of 2 leaves 76, so each of
    // the two columns is 38 mm wide.
    OpcoesRelatorio o = opcoes(Modelo::BarraII, 2);
    o.papel = Papel::Continuo;
    o.larguraRolo = 80;
    const auto doc = TRel_Etiquetas(produtos(1, 2), o)->render();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.pages[0].sizeMm().width(), 80.0);
    conferir(QStringLiteral("barra2_rolo80"), resumo(doc));
    EXPECT_EQ(decodificar(doc), QStringList({QStringLiteral("EAN-13:7891000100103"), QStringLiteral("EAN-8:96385074")}));
}

// Needs no database, since the sizes depend on the options alone. The width of 99 comes from A4:
// 210 less margins of 5 and 5 and one gap of 2 is 198, shared by two columns.
TEST(LayoutsMedidas, AlturaELarguraDaFolha)
{
    auto d = [](const char *t) { return *qv::Decimal::parse(QString::fromLatin1(t)); };
    OpcoesRelatorio o;
    o.folha.colunas = d("2");
    o.folha.altura = d("24.5");
    o.folha.largura = d("38.5");
    o.folha.margemEsq = d("5");
    o.folha.margemDir = d("5");
    o.folha.espaco = d("2");
    const struct { Modelo m; double altura, largura; } casos[] = {
        {Modelo::BarraI, 24, 99},        // rounded half to even; width from the page
        {Modelo::BarraIII, 24, 99},
        {Modelo::SemBarraI, 24, 38},     // LARG_ETI rounded half to even
        {Modelo::SemBarraII, 24.5, 38.5}, // exact
        {Modelo::Fornecedor, 24.5, 99},
    };
    for (const auto &c : casos) {
        o.modelo = c.m;
        EXPECT_DOUBLE_EQ(alturaBanda(o), c.altura) << nomeRelatorio(c.m).toStdString();
        EXPECT_DOUBLE_EQ(larguraColuna(o), c.largura) << nomeRelatorio(c.m).toStdString();
    }
    // With 24.5 giving 24 above, 25.5 giving 26 tells half-to-even apart from cutting off the
    // decimals and from rounding halves up.
    o.folha.altura = d("25.5");
    o.modelo = Modelo::BarraII;
    EXPECT_DOUBLE_EQ(alturaBanda(o), 26);
}
