// The product photo on real files: the copy named after the code into "imagem" of the
// database's folder, its removal, and the frame that follows the dataset.
#include "fixture.h"
#include "qv/mainwindow/servicos.h"
#include "qv/stock/productextras/productphoto.h"
#include "qv/stock/productextras/tform_foto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qv::stock::productextras;
using extrastest::Janela;

namespace {

QString figura(const QString &pasta, const QString &nome, Qt::GlobalColor cor)
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(cor);
    const QString arq = pasta + QLatin1Char('/') + nome;
    EXPECT_TRUE(img.save(arq, "PNG"));
    return arq;
}

QString pastaBanco(Janela &j) { return qv::mainwindow::pastaDoBanco(j.c.con().params().database, QString()); }

} // namespace

TEST(Foto, ArquivosDaFoto)
{
    QTemporaryDir banco, origem;
    const QString a = figura(origem.path(), QStringLiteral("a.png"), Qt::red);
    QString destino, erro;
    // "imagem" is created when missing
    ASSERT_FALSE(QFileInfo::exists(banco.path() + QStringLiteral("/imagem")));
    ASSERT_TRUE(copiarFotoProduto(a, banco.path() + QLatin1Char('/'), 42, &destino, &erro)) << erro.toStdString();
    EXPECT_EQ(destino, banco.path() + QStringLiteral("/imagem/42.JPG"));
    EXPECT_TRUE(QFileInfo(destino).isFile());
    EXPECT_TRUE(QFileInfo::exists(a));
    // a missing source is refused with its reason and leaves the stored picture
    EXPECT_FALSE(copiarFotoProduto(origem.path() + QStringLiteral("/nada.png"), banco.path(), 42, &destino, &erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_TRUE(QFileInfo(banco.path() + QStringLiteral("/imagem/42.JPG")).isFile());
    // only the product's own file is deleted
    EXPECT_FALSE(removerFotoProduto(a, banco.path(), 42));
    EXPECT_TRUE(QFileInfo::exists(a));
    EXPECT_FALSE(removerFotoProduto(banco.path() + QStringLiteral("/imagem/42.JPG"), banco.path(), 43));
    EXPECT_TRUE(removerFotoProduto(banco.path() + QStringLiteral("/imagem/42.JPG"), banco.path(), 42));
    EXPECT_FALSE(QFileInfo::exists(banco.path() + QStringLiteral("/imagem/42.JPG")));
}

TEST(Foto, ObterRemoverEAcompanharORegistro)
{
    qv::ScriptedMessages msgs(true);
    QTemporaryDir origem;
    Janela j;
    j.c.inserir(11, QStringLiteral("COPO"), 5);
    const QString fora = figura(origem.path(), QStringLiteral("fora.png"), Qt::blue);
    j.c.con().exec(QStringLiteral("UPDATE PRODUTOS SET FOTO_PROD = :F WHERE COD_PROD = 11"), {{QStringLiteral("F"), fora}});
    j.abrir();
    EXPECT_EQ(j.w->IMG_FOTO->toolTip(), QStringLiteral("Click para Ammplicar a Imagem"));
    EXPECT_EQ(j.p->BTN_FOTO->toolTip(), QStringLiteral("Obter Foto"));
    EXPECT_TRUE(j.w->IMG_FOTO->pixmap().isNull());

    const QString escolhida = figura(origem.path(), QStringLiteral("escolhida.png"), Qt::red);
    PaginasProduto::escolherArquivoFoto() = [&](QWidget *) { return escolhida; };
    j.p->BTN_FOTO->click();
    const QString proprio = pastaBanco(j) + QStringLiteral("imagem/10.JPG");
    EXPECT_EQ(j.c.cds().value(QStringLiteral("FOTO_PROD")).toString(), proprio);
    EXPECT_TRUE(QFileInfo(proprio).isFile());
    EXPECT_FALSE(j.w->IMG_FOTO->pixmap().isNull());
    EXPECT_TRUE(j.w->BTN_SALVAR->isEnabled());
    ASSERT_TRUE(j.w->BTN_SALVARClick());

    // the frame follows the dataset: product 11's picture outside "imagem", then back
    j.w->NAV_PROXIMO->click();
    EXPECT_EQ(j.c.cds().value(QStringLiteral("COD_PROD")).toInt(), 11);
    EXPECT_FALSE(j.w->IMG_FOTO->pixmap().isNull());
    // removing a picture stored elsewhere only clears the field: the file stays
    j.p->removerFoto();
    EXPECT_TRUE(j.w->IMG_FOTO->pixmap().isNull());
    EXPECT_TRUE(j.c.cds().value(QStringLiteral("FOTO_PROD")).isNull());
    EXPECT_TRUE(QFileInfo::exists(fora));
    ASSERT_TRUE(j.w->BTN_SALVARClick());
    EXPECT_TRUE(j.banco(QStringLiteral("SELECT FOTO_PROD FROM PRODUTOS WHERE COD_PROD = :C"), 11).isNull());

    j.w->NAV_PRIMEIRO->click();
    EXPECT_FALSE(j.w->IMG_FOTO->pixmap().isNull());
    // the click enlarges it
    bool ampliou = false;
    PaginasProduto::mostrarDialogo() = [&](QDialog &d) {
        auto &f = dynamic_cast<TForm_foto &>(d);
        ampliou = true;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("FOTO"));
        EXPECT_EQ(d.size(), QSize(550, 465));
        EXPECT_FALSE(f.Img_fotoAmpl->pixmap().isNull());
    };
    j.p->ampliarFoto();
    EXPECT_TRUE(ampliou);
    // removing the product's own picture deletes its file
    j.p->removerFoto();
    EXPECT_FALSE(QFileInfo::exists(proprio));
    ASSERT_TRUE(j.w->BTN_SALVARClick());
    EXPECT_TRUE(j.banco(QStringLiteral("SELECT FOTO_PROD FROM PRODUTOS WHERE COD_PROD = :C")).isNull());
}

TEST(Foto, ProdutoNovoTomaOCodigoAntesDaFoto)
{
    qv::ScriptedMessages msgs(true);
    QTemporaryDir origem;
    Janela j;
    j.abrir();
    j.w->btn_novoClick();
    const QString escolhida = figura(origem.path(), QStringLiteral("nova.png"), Qt::green);
    PaginasProduto::escolherArquivoFoto() = [&](QWidget *) { return escolhida; };
    j.p->obterFoto();
    const QVariant cod = j.c.cds().value(QStringLiteral("COD_PROD"));
    ASSERT_FALSE(cod.isNull());
    EXPECT_NE(cod.toLongLong(), 10);
    EXPECT_EQ(j.c.cds().value(QStringLiteral("FOTO_PROD")).toString(),
              pastaBanco(j) + QStringLiteral("imagem/") + QString::number(cod.toLongLong()) + QStringLiteral(".JPG"));
    EXPECT_FALSE(QFileInfo::exists(pastaBanco(j) + QStringLiteral("imagem/10.JPG")));
    j.w->btn_cancelarClick();

    // a typed code of a stored product is refused: product 10's picture stays its own
    j.w->btn_novoClick();
    j.c.cds().setValue(QStringLiteral("COD_PROD"), 10);
    j.p->obterFoto();
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Já existe um produto com o código 10")));
    EXPECT_FALSE(QFileInfo::exists(pastaBanco(j) + QStringLiteral("imagem/10.JPG")));
    EXPECT_TRUE(j.c.cds().value(QStringLiteral("FOTO_PROD")).isNull());
}
