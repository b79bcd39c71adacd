// The A5, A4 and letter receipts printed to PDF: the file passes qpdf --check and
// pdftotext -bbox finds the captions and values at their places on the page.
#include "receiptstest.h"

#include "qv/datahome.h"
#include "qv/report/report.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace receiptstest;

namespace {

// One word as pdftotext reports it. The vector of these keeps the tool's output order, which achar
// relies on to match captions of several words.
struct Palavra
{
    QString texto;
    qreal x, y;   // top-left, millimetres from the paper's corner
};

// PDF of the receipt, checked by qpdf, read back word by word.
std::vector<Palavra> imprimirPdf(const DadosComprovante &d, Modelo m, const QString &pasta, const QString &nome)
{
    // The report's render result is exported as is, so the checks below see the whole path from
    // receipt values to PDF file.
    auto rep = relatorioComprovante(d, m);
    const auto doc = rep->render();
    // QV_PASTA_PDF keeps the files to look at
    const QString pdf = qEnvironmentVariable("QV_PASTA_PDF", pasta) + QLatin1Char('/') + nome + QStringLiteral(".pdf");
    QString erro;
    // EXPECT is used throughout this helper because the ASSERT macros need a function returning
    // void. A failed export is therefore recorded and the run goes on, usually ending in few or no
    // words.
    EXPECT_TRUE(qv::report::exportPdf(doc, pdf, &erro)) << erro.toStdString();
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    EXPECT_TRUE(qpdf.waitForFinished(20000));
    EXPECT_EQ(qpdf.exitCode(), 0) << qpdf.readAllStandardOutput().toStdString();
    QProcess pt;
    pt.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(pt.waitForFinished(20000));
    const QString html = QString::fromUtf8(pt.readAllStandardOutput());
    // Only xMin, yMin and the word itself are captured; the right and bottom edges are matched but
    // dropped. The expression is static so that it is built once for all the PDFs.
    static const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    std::vector<Palavra> out;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto mt = it.next();
        QString t = mt.captured(3);
        t.replace(QStringLiteral("&amp;"), QStringLiteral("&")).replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">")).replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        // The bbox values are points, 72 to the inch, so 28.35 becomes 28.35 * 25.4 / 72 = 10.0
        // mm, the unit of the expected positions.
        out.push_back({t, mt.captured(1).toDouble() * 25.4 / 72, mt.captured(2).toDouble() * 25.4 / 72});
    }
    return out;
}

// The first place where the words of `texto` follow one another (the last may go on:
// "VLR. PAGO" finds "VLR. PAGO.........:").
const Palavra *achar(const std::vector<Palavra> &ps, const QString &texto)
{
    const QStringList ws = texto.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The sum is compared, not a difference of sizes: with fewer words than the caption has, an
    // unsigned subtraction would wrap round. The pointer returned leads into the caller's vector,
    // which must outlive it.
    for (size_t i = 0; i + ws.size() <= ps.size(); ++i) {
        bool ok = true;
        // Words before the last must be equal, while the last needs only to start the same. The
        // match is tied to the word's beginning, so "4,25" does not find "-4,25" and "58" does not
        // find "00058".
        for (int k = 0; k < ws.size() && ok; ++k)
            ok = k + 1 == ws.size() ? ps[i + k].texto.startsWith(ws.at(k)) : ps[i + k].texto == ws.at(k);
        if (ok)
            return &ps[i];
    }
    return nullptr;
}

// Text alone in the braces leaves both coordinates at -1, which asks only for presence; one number
// after it fixes x and leaves y free.
struct Esperado
{
    QString texto;
    qreal x = -1, y = -1;   // mm on the paper; -1: anywhere
};

// Checks presence, position and absence in one pass over a page's words. Positions are compared
// with the first match only, so a text that occurs twice needs a longer caption to be placed.
void conferir(const std::vector<Palavra> &ps, const std::vector<Esperado> &es, const std::vector<QString> &ausentes,
              const QString &caso)
{
    for (const Esperado &e : es) {
        const Palavra *p = achar(ps, e.texto);
        EXPECT_NE(p, nullptr) << caso.toStdString() << ": " << e.texto.toStdString();
        // A missing text has already been recorded as a failure; skipping it avoids a null
        // dereference and still lets the remaining texts be checked.
        if (!p)
            continue;
        if (e.x >= 0)
            EXPECT_NEAR(p->x, e.x, 1.5) << caso.toStdString() << ": " << e.texto.toStdString();
        if (e.y >= 0)
            EXPECT_NEAR(p->y, e.y, 1.5) << caso.toStdString() << ": " << e.texto.toStdString();
    }
    // Absence uses the same prefix match, so "VLR. PAGO" also rules out the caption followed by
    // any number of dots.
    for (const QString &a : ausentes)
        EXPECT_EQ(achar(ps, a), nullptr) << caso.toStdString() << ": " << a.toStdString();
}

// One line of 40 at 2,50 gives 100, of which 30 is Pix, leaving the 70,00 looked for in the cash
// row. The inherited d.dinheiro stays at 42,50, so that field is not the source of the 70,00.
DadosComprovante dinheiroComPix()
{
    DadosComprovante d = vendaDinheiro();
    d.Subtotal = d.TotalVenda = dec("100");
    d.mestre.VLR_TOTAL_VEN = dec("100");
    d.linhas = {linha(12, "CANETA AZUL", "40", "UN", "2,50")};
    d.ValorPix = dec("30");
    d.pixEntradaDinheiro = dec("30");
    return d;
}

} // namespace

TEST(PageReceipt, CashSaleWithPixPartOnEachForm)
{
    QTemporaryDir dir;
    const DadosComprovante d = dinheiroComPix();
    // ml is the form's left margin and xPagoRot the paid caption's distance from it, both in
    // millimetres. On A5 the caption is expected at 10 + 81 = 91 mm, on A4 at 6.8 + 144.5 = 151.3
    // mm.
    struct Forma { Modelo m; const char *nome; qreal ml, mt; qreal xPagoRot; const char *rotDinheiro, *rotPago; };
    for (const Forma &f : {Forma{Modelo::A5, "a5", 10, 10, 81.0, "EM DINHEIRO....:", "VLR. PAGO.........:"},
                           Forma{Modelo::A4, "a4", 6.8, 10, 144.5, "EM DINHEIRO.....:", "VLR. PAGO.........:"},
                           Forma{Modelo::Carta, "carta", 8, 10, 124.6, "Em Dinheiro.........:", "VLR. PAGO..........:"}}) {
        const auto ps = imprimirPdf(d, f.m, dir.path(), QString::fromLatin1(f.nome));
        const QString caso = QString::fromLatin1(f.nome);
        const Palavra *pago = achar(ps, QString::fromUtf8(f.rotPago));
        // ASSERT leaves the test here, since the next line dereferences the pointer.
        ASSERT_NE(pago, nullptr) << f.nome;
        EXPECT_NEAR(pago->x, f.ml + f.xPagoRot, 1.5) << f.nome;
        // the cash row holds what was paid in cash, on the same line as its caption
        const Palavra *din = achar(ps, QString::fromUtf8(f.rotDinheiro));
        ASSERT_NE(din, nullptr) << f.nome;
        EXPECT_NEAR(din->x, f.ml + 0.5, 1.5);
        const Palavra *setenta = achar(ps, QStringLiteral("70,00"));
        ASSERT_NE(setenta, nullptr) << f.nome;
        EXPECT_NEAR(setenta->y, din->y, 1.0) << f.nome;
        // The upper limit on x keeps the amount in the left-hand block: on A5 it must start before
        // 55.5 mm, well short of the paid caption at 91 mm.
        EXPECT_LT(setenta->x, f.ml + 45.5);
        // The date and time expected are those of impressoEm, 8 March at 09:05, not the sale's own
        // 7 March at 10:15:30. "00123" is order number 123 padded to five digits, and the
        // customer's name is matched by its beginning only.
        conferir(ps,
                 {{QStringLiteral("PAPELARIA CENTRAL")},
                  {QString::fromUtf8("PEDIDO VENDA Nº")},
                  {QStringLiteral("00123")},
                  {QStringLiteral("CLIENTE:"), f.ml + 0.5},
                  {QString::fromUtf8("JOÃO DA SILVA")},
                  {QStringLiteral("1 - CARLOS")},
                  {QStringLiteral("02-ANA")},
                  {QStringLiteral("CANETA AZUL")},
                  {QStringLiteral("R$ 2,50")},
                  {QStringLiteral("R$ 100,00")},
                  {QString::fromUtf8(f.m == Modelo::Carta ? "SUB-TOTAL..........:" : "SUB-TOTAL.......:")},
                  {QStringLiteral("100,00")},
                  {QStringLiteral("Data/Hora:")},
                  {QStringLiteral("08/03/2024")},
                  {QStringLiteral("09:05:00")},
                  {QStringLiteral("Assinatura Cliente")}},
                 {QStringLiteral("ENTREGAR:"), QString::fromUtf8("SERVIÇO")}, caso);
        // the header's order number and date line sit on the designed line of the page header
        const Palavra *data = achar(ps, QStringLiteral("08/03/2024"));
        const Palavra *hora = achar(ps, QStringLiteral("09:05:00"));
        ASSERT_TRUE(data && hora);
        EXPECT_GT(hora->x, data->x + 14) << "the time follows the date without running into it";
        // Only a word's left edge is known, so 12 mm is allowed for the width of the time when
        // checking that it ends inside the paper.
        const qreal largura = f.m == Modelo::A5 ? 148 : (f.m == Modelo::A4 ? 210 : 215.9);
        EXPECT_LT(hora->x + 12, largura) << f.nome;
        EXPECT_NEAR(achar(ps, QString::fromUtf8("PEDIDO VENDA Nº"))->y, data->y, 1.5) << f.nome;
    }
}

TEST(PageReceipt, PaidCaptionsByPaymentForm)
{
    QTemporaryDir dir;
    // A case is a change to the standard cash sale, the texts that must then appear and those that
    // must not. Its name serves both as the PDF's file name and as the label in failure messages.
    struct Caso
    {
        const char *nome;
        Modelo m;
        std::function<void(DadosComprovante &)> ajustar;
        std::vector<Esperado> ha;
        std::vector<QString> nao;
    };
    const std::vector<Caso> casos = {
        {"crediario", Modelo::A5,
         [](DadosComprovante &d) {
             d.mestre.FORM_PG_VEN = QStringLiteral("A PRAZO");
             d.mestre.MEIO_PAGTO_VEN = QString::fromUtf8("Crediário");
             d.ValorCrediario = dec("42,50");
         },
         {{QString::fromUtf8("EM CREDIÁRIO..:"), 10.5}, {QStringLiteral("42,50")}},
         {QStringLiteral("VLR. PAGO"), QStringLiteral("ROTATIVO"), QStringLiteral("VALE")}},
        {"rotativo", Modelo::A4,
         [](DadosComprovante &d) {
             d.mestre.FORM_PG_VEN = QStringLiteral("A PRAZO");
             d.mestre.MEIO_PAGTO_VEN = QStringLiteral("Cred-Rotativo");
             // The amount under the caption is the total less the down payment: 300 - 100 =
             // 200,00. The down payment is set both in the sale record and in ValorEntrada.
             d.mestre.VLR_TOTAL_VEN = dec("300");
             d.mestre.VLR_ENT_VEN = dec("100");
             d.ValorEntrada = dec("100");
         },
         {{QStringLiteral("ROTATIVO........:"), 6.8 + 144.5}, {QStringLiteral("R$ 200,00")}},
         {QStringLiteral("VLR. PAGO")}},
        {"vale", Modelo::A5,
         [](DadosComprovante &d) {
             d.mestre.FORM_PG_VEN = QStringLiteral("A VISTA");
             d.mestre.MEIO_PAGTO_VEN = QStringLiteral("Vale Compra");
             d.mestre.VLR_TOTAL_VEN = dec("80");
         },
         {{QStringLiteral("VALE COMPRA..:"), 10 + 81.0}, {QStringLiteral("R$ 80,00")}},
         {QStringLiteral("VLR. PAGO")}},
        {"acrescimo", Modelo::Carta,
         [](DadosComprovante &d) {
             // A negative discount is a surcharge: 42,50 + 4,25 = 46,75. It must be printed under
             // its own caption without the minus sign, hence "4,25" is wanted and "-4,25" is
             // refused.
             d.ValorDesconto = dec("-4,25");
             d.TotalVenda = dec("46,75");
         },
         {{QString::fromUtf8("ACRÉSCIMO..........:"), 8 + 124.6}, {QStringLiteral("4,25")}, {QStringLiteral("46,75")}},
         {QStringLiteral("DESCONTO"), QStringLiteral("-4,25")}},
    };
    for (const Caso &c : casos) {
        // Each case starts from a new receipt, so no change carries over to the next one.
        DadosComprovante d = vendaDinheiro();
        c.ajustar(d);
        conferir(imprimirPdf(d, c.m, dir.path(), QString::fromLatin1(c.nome)), c.ha, c.nao, QString::fromLatin1(c.nome));
    }
}

TEST(PageReceipt, ServiceOrdersDeliveryMessageAndLogo)
{
    QTemporaryDir dir;
    // "Serviços": the services line with the total in its shortest form and the number as typed
    DadosComprovante s = vendaDinheiro();
    // A sale of services alone has no product lines; what it prints comes from the order and the
    // total. The delivery address is switched on below to show that this kind of sale leaves it
    // out all the same.
    s.tipoVenda = QString::fromUtf8("Serviços");
    s.linhas.clear();
    OrdemServico o;
    o.numero = 58;
    o.numeroDigitado = QStringLiteral("58");
    o.subtotalServ = dec("150");
    s.ordem = o;
    // A single decimal tells the two formats apart: the services line must show "150,5", while the
    // order's subtotal is printed as "150,00".
    s.TotalVenda = dec("150,5");
    s.imprimeEndereco = true;
    s.cliEndereco = QStringLiteral("RUA B, 20");
    conferir(imprimirPdf(s, Modelo::A5, dir.path(), QStringLiteral("servicos")),
             {{QString::fromUtf8("ORDEM DE SERVIÇO Nº")},
              {QStringLiteral("58"), 10 + 43.7, 10 + 16.7},
              {QString::fromUtf8("Realização de Serviços....................................................."
                                 ":  Valor R$ 150,5"),
               10 + 0.8},
              {QString::fromUtf8("SERVIÇO............:")},
              {QStringLiteral("150,00")}},
             {QString::fromUtf8("DESCRIÇÃO"), QStringLiteral("QTE"), QStringLiteral("00058"), QStringLiteral("ENTREGAR:"),
              QStringLiteral("RUA B, 20")},
             QStringLiteral("servicos"));

    // "Prod/Serv": the padded order number, "Ped. Venda:" with the sale's number, the delivery
    // lines of the customer
    DadosComprovante ps = vendaDinheiro();
    ps.tipoVenda = QStringLiteral("Prod/Serv");
    // The order is reused with a new number while numeroDigitado remains "58". The "00059"
    // expected below therefore has to come from numero.
    o.numero = 59;
    // The products must be copied into the order before the sale's own lines are cleared, or the
    // page would have no product to show.
    o.produtos = ps.linhas;
    ps.linhas.clear();
    ps.ordem = o;
    ps.imprimeEndereco = true;
    ps.cliEndereco = QStringLiteral("RUA B, 20");
    ps.cliBairro = QStringLiteral("CENTRO");
    ps.cliCidade = QStringLiteral("ARACAJU");
    // The product's amounts are wanted here without the currency sign, so "35,00" must be found
    // while the pair "R$ 35,00" must not.
    conferir(imprimirPdf(ps, Modelo::A4, dir.path(), QStringLiteral("prodserv")),
             {{QString::fromUtf8("ORDEM DE SERVIÇO Nº")},
              {QStringLiteral("00059"), 6.8 + 69.8, 10 + 20.4},
              {QStringLiteral("Ped. Venda:"), 6.8 + 85.5},
              {QStringLiteral("00123"), 6.8 + 104.8},
              {QStringLiteral("ENTREGAR:"), 6.8 + 0.3},
              {QStringLiteral("RUA B, 20")},
              {QStringLiteral("CENTRO")},
              {QStringLiteral("ARACAJU")},
              {QStringLiteral("CADERNO 96 FOLHAS")},
              {QStringLiteral("35,00")},
              {QString::fromUtf8("Obrigado pela preferência!")}},
             {QStringLiteral("R$ 35,00")}, QStringLiteral("prodserv"));

    // the logo only when the file exists, on A5 and A4
    DadosComprovante d = vendaDinheiro();
    // Counts the image operations of the first page in the rendered document, so the logo is
    // checked without going through a PDF.
    auto imagens = [](const qv::report::Document &doc) {
        int n = 0;
        for (const auto &op : doc.pages.front().ops())
            n += std::holds_alternative<qv::report::ImageOp>(op) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(imagens(relatorioComprovante(d, Modelo::A5)->render()), 0);
    QImage logo(60, 30, QImage::Format_RGB32);
    logo.fill(Qt::red);
    d.logo = dir.filePath(QStringLiteral("LOGO_EMPRESA.BMP"));
    // The file has to exist before the next renders, because the expected count of 1 depends on
    // it.
    ASSERT_TRUE(logo.save(d.logo, "BMP"));
    EXPECT_EQ(imagens(relatorioComprovante(d, Modelo::A5)->render()), 1);
    EXPECT_EQ(imagens(relatorioComprovante(d, Modelo::A4)->render()), 1);
    // The same receipt with the same existing logo file gives no image on the letter form.
    EXPECT_EQ(imagens(relatorioComprovante(d, Modelo::Carta)->render()), 0);
    // paper sizes
    EXPECT_EQ(relatorioComprovante(d, Modelo::A5)->render().pages.front().sizeMm(), QSizeF(148, 210));
    EXPECT_EQ(relatorioComprovante(d, Modelo::A4)->render().pages.front().sizeMm(), QSizeF(210, 297));
    const QSizeF carta = relatorioComprovante(d, Modelo::Carta)->render().pages.front().sizeMm();
    // Letter paper is 8.5 by 11 inches, that is 215.9 by 279.4 mm, so a small tolerance is allowed
    // for the conversion.
    EXPECT_NEAR(carta.width(), 215.9, 0.1);
    EXPECT_NEAR(carta.height(), 279.4, 0.1);
}
