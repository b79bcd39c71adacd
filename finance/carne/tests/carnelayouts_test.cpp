// The coupons and notes laid out and read back: coupons per page on each layout, the logo
// or the boxed trade names, the description of model 2, the notes' values at their places
// in the form, and whole pages against small expected files.
#include "qv/datamodule/testing.h"
#include "qv/finance/carne/carnelayouts.h"
#include "qv/report/esperados.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace qv::finance::carne;
using qv::report::Document;
using qv::report::TextOp;

namespace {

std::vector<ParcelaCarne> parcelas(int n)
{
    std::vector<ParcelaCarne> v;
    for (int i = 1; i <= n; ++i) {
        ParcelaCarne p;
        p.COD_CLI = p.CODCLI_REC = 42;
        p.NOME_CLI = QStringLiteral("MARIA JOSÉ DA SILVA");
        p.CPFCNPJ_CLI = QStringLiteral("12345678909");
        p.CODPED_REC = 315;
        p.N_PARC = QString::number(i);
        p.VLR_REC = *qv::Decimal::parse(QStringLiteral("1.234,56"));
        p.VENC_REC = QDate(2025, 3, 5).addMonths(i - 1);
        p.DESCR_REC = QStringLiteral("GELADEIRA DUPLEX");
        p.VlrPromissoriaExtenso = vlrPromissoriaExtenso(p.VLR_REC);
        p.VENC_EXTENSO = vencExtenso(p.VENC_REC);
        v.push_back(p);
    }
    return v;
}

int conta(const qv::report::Page &pg, const QString &texto)
{
    return int(pg.texts().count(texto));
}

const EmpresaCarne kSemLogo{QStringLiteral("LOJA DO BAIRRO"), QStringLiteral("BAIRRO COMÉRCIO LTDA"), {}};

// The page's texts against the expected file, one text a line.
void comparar(const qv::report::Page &pg, const QString &nome)
{
    qv::report::testing::compararComEsperado(pg.texts(), QStringLiteral(QV_ESPERADOS), nome);
}

// The page as a picture beside the test's build folder, for a look.
void guardar(const qv::report::Page &pg, const QString &nome)
{
#ifdef QV_GRAB_DIR
    QDir().mkpath(QV_GRAB_DIR);
    QImage img(pg.sizePx().toSize(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    pg.paint(p);
    p.end();
    img.save(QString(QV_GRAB_DIR) + "/" + nome + ".png");
#else
    Q_UNUSED(pg);
    Q_UNUSED(nome);
#endif
}

const TextOp *texto(const qv::report::Page &pg, const QString &t)
{
    for (const TextOp *op : pg.findTexts(t))
        if (op->text == t)
            return op;
    return nullptr;
}

} // namespace

TEST(CarneLayouts, CouponsPerPageOnEachLayout)
{
    qv::datamodule::TestHome home;
    struct Caso { FormatoCarne formato; int modelo; int cupons; std::vector<int> porPagina; qreal larguraMm; };
    const Caso casos[] = {
        {FormatoCarne::A4, 1, 7, {5, 2}, 210},
        {FormatoCarne::A4, 1, 5, {5}, 210},
        {FormatoCarne::A4, 2, 7, {4, 3}, 210},
        {FormatoCarne::A5, 1, 7, {3, 3, 1}, 148},
        {FormatoCarne::A5, 2, 4, {4}, 210},   // model 2 exists only on A4
        {FormatoCarne::A4, 1, 0, {0}, 210},   // prints even when empty
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(testing::Message() << int(k.formato) << " modelo " << k.modelo << " cupons " << k.cupons);
        auto r = montarCarne(parcelas(k.cupons), k.formato, k.modelo, kSemLogo);
        EXPECT_EQ(r->title(), kTituloCarnes);
        const Document d = r->render();
        ASSERT_EQ(d.pages.size(), k.porPagina.size());
        for (size_t i = 0; i < d.pages.size(); ++i) {
            EXPECT_EQ(conta(d.pages[i], QStringLiteral("COMPROVANTE DE PAGAMENTO")), k.porPagina[i]) << "página " << i;
            EXPECT_EQ(conta(d.pages[i], QStringLiteral("Recebido Por")), 2 * k.porPagina[i]);
            EXPECT_DOUBLE_EQ(d.pages[i].sizeMm().width(), k.larguraMm);
        }
        // the description prints on model 2 only (stub and coupon)
        EXPECT_EQ(conta(d.pages[0], QStringLiteral("GELADEIRA DUPLEX")), k.modelo == 2 ? 2 * k.porPagina[0] : 0);
    }
}

TEST(CarneLayouts, LogoOrBoxedTradeNames)
{
    qv::datamodule::TestHome home;
    const auto imagens = [](const qv::report::Page &pg) {
        int n = 0;
        for (const auto &op : pg.ops())
            n += std::holds_alternative<qv::report::ImageOp>(op) ? 1 : 0;
        return n;
    };
    // no DADOS/LOGO_EMPRESA.BMP in the data home
    EXPECT_TRUE(logoEmpresa().isNull());
    for (FormatoCarne f : {FormatoCarne::A4, FormatoCarne::A5}) {
        auto semLogo = montarCarne(parcelas(2), f, 1, {QStringLiteral("LOJA DO BAIRRO"), QStringLiteral("BAIRRO LTDA"), logoEmpresa()});
        const Document d = semLogo->render();
        EXPECT_EQ(conta(d.pages[0], QStringLiteral("LOJA DO BAIRRO")), 4);   // stub and coupon of both
        EXPECT_EQ(conta(d.pages[0], QStringLiteral("BAIRRO LTDA")), 2);      // "Empresa:" the legal name
        EXPECT_EQ(imagens(d.pages[0]), 0);
    }

    QImage logo(120, 40, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    QDir().mkpath(home.path() + QStringLiteral("/DADOS"));
    ASSERT_TRUE(logo.save(home.path() + QStringLiteral("/DADOS/LOGO_EMPRESA.BMP"), "BMP"));
    ASSERT_FALSE(logoEmpresa().isNull());
    auto comLogo = montarCarne(parcelas(2), FormatoCarne::A4, 2, {QStringLiteral("LOJA DO BAIRRO"), QStringLiteral("BAIRRO LTDA"), logoEmpresa()});
    const Document d = comLogo->render();
    EXPECT_EQ(conta(d.pages[0], QStringLiteral("LOJA DO BAIRRO")), 0);
    EXPECT_EQ(imagens(d.pages[0]), 4);
}

TEST(CarneLayouts, CouponPageReadBack)
{
    qv::datamodule::TestHome home;
    const Document a4 = montarCarne(parcelas(7), FormatoCarne::A4, 1, kSemLogo)->render();
    comparar(a4.pages[1], QStringLiteral("carne_a4_pagina2.txt"));
    guardar(a4.pages[0], QStringLiteral("carne_a4"));
    guardar(montarCarne(parcelas(4), FormatoCarne::A4, 2, kSemLogo)->render().pages[0], QStringLiteral("carne_a4_2"));
    const Document a5 = montarCarne(parcelas(1), FormatoCarne::A5, 1, kSemLogo)->render();
    comparar(a5.pages[0], QStringLiteral("carne_a5.txt"));
    guardar(a5.pages[0], QStringLiteral("carne_a5"));
}

TEST(CarneLayouts, NotesPrintTheirValuesAtTheFormsPlaces)
{
    qv::datamodule::TestHome home;
    const QDate hoje(2025, 2, 14);
    const Document d = montarPromissorias(parcelas(3), kSemLogo, hoje)->render();
    EXPECT_EQ(d.title, kTituloPromissorias);
    ASSERT_EQ(d.pages.size(), 1u);   // 346 pixels a note: three on a page
    const auto &pg = d.pages[0];
    const qreal m = qv::report::mmToPx(7);
    struct Pos { QString texto; qreal x, y; };
    const Pos pos[] = {
        {QStringLiteral("1"), 125, 20},
        {QStringLiteral("05/03/2025"), 600, 12},
        {QStringLiteral("1.234,56"), 601, 43},
        {vencExtenso(QStringLiteral("05/03/2025")), 130, 79},
        {QStringLiteral("LOJA DO BAIRRO"), 383, 109},
        {vlrPromissoriaExtenso(*qv::Decimal::parse(QStringLiteral("1234,56"))), 95, 152},
        {QStringLiteral("14/02/2025"), 629, 218},
        {QStringLiteral("MARIA JOSÉ DA SILVA"), 254, 248},
        {QStringLiteral("12345678909"), 94, 281},
    };
    for (const Pos &p : pos) {
        const TextOp *op = texto(pg, p.texto);
        ASSERT_NE(op, nullptr) << p.texto.toStdString();
        EXPECT_NEAR(op->rect.left() - m, p.x, 0.5) << p.texto.toStdString();
        EXPECT_NEAR(op->rect.top() - m, p.y, 0.5) << p.texto.toStdString();
    }
    EXPECT_EQ(conta(pg, QStringLiteral("LOJA DO BAIRRO")), 6);   // payee and place of payment
    comparar(pg, QStringLiteral("promissorias.txt"));
    guardar(pg, QStringLiteral("promissorias"));
}

TEST(CarneLayouts, NoteForATotal)
{
    qv::datamodule::TestHome home;
    PromissoriaTotal p{*qv::Decimal::parse(QStringLiteral("1.234,56")), QStringLiteral("05/03/25"),
                       QStringLiteral("MARIA JOSÉ DA SILVA"), QStringLiteral("12345678909")};
    const Document d = montarPromissoriaTotal(p, kSemLogo, QDate(2025, 2, 14))->render();
    ASSERT_EQ(d.pages.size(), 1u);
    const auto &pg = d.pages[0];
    const qreal m = qv::report::mmToPx(7);
    struct Pos { QString texto; qreal x, y; };
    const Pos pos[] = {
        {QStringLiteral("05/03/25"), 603, 12},
        {QStringLiteral("R$ 1.234,56"), 607, 45},
        {vencExtenso(QStringLiteral("05/03/2025")), 131, 77},
        {QStringLiteral("UM MIL E DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS"), 96, 152},
        {QStringLiteral("MARIA JOSÉ DA SILVA"), 253, 248},
        {QStringLiteral("12345678909"), 87, 281},
    };
    for (const Pos &q : pos) {
        const TextOp *op = texto(pg, q.texto);
        ASSERT_NE(op, nullptr) << q.texto.toStdString();
        EXPECT_NEAR(op->rect.left() - m, q.x, 0.5) << q.texto.toStdString();
        EXPECT_NEAR(op->rect.top() - m, q.y, 0.5) << q.texto.toStdString();
    }
    EXPECT_EQ(conta(pg, QStringLiteral("LOJA DO BAIRRO")), 2);
    comparar(pg, QStringLiteral("promissoria_total.txt"));
}
