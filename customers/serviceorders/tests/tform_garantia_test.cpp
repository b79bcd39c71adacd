// The warranty register offscreen over the data module's CDS_GARANTIA: new, save with its
// refusals, the default mark and its removal, cancel and delete.
#include "loja_ordem.h"
#include "qv/customers/serviceorders/tform_garantia.h"
#include "qv/db/navegador.h"
#include "qv/messages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace qv::customers::serviceorders;
using testes::LojaOrdem;


namespace {

struct Registro
{
    LojaOrdem l;
    std::unique_ptr<TForm_garantia> w;
    Registro()
    {
        w = std::make_unique<TForm_garantia>(l.t.dm);
        w->show();
        QCoreApplication::processEvents();
    }
    void nova(const QString &titulo, const QString &texto)
    {
        w->btn_novoClick();
        w->DBEdit2->setFocus();
        QTest::keyClicks(w->DBEdit2, titulo);
        w->DBMemo1->setFocus();
        w->DBMemo1->setPlainText(texto);
        w->BTN_SALVARClick();
    }
    QStringList linhas() { return l.rows(QStringLiteral("SELECT COD_GAR, TITULO_GAR, PADRAO FROM OS_GARANTIA ORDER BY COD_GAR")); }
};

} // namespace

TEST(TFormGarantia, NovaComRecusasETamanhos)
{
    Registro r;
    qv::ScriptedMessages m(true);
    r.nova(QString(), QStringLiteral("texto"));
    EXPECT_EQ(m.last(), kMsgInformeTitulo);
    EXPECT_TRUE(r.w->BTN_SALVAR->isEnabled());
    r.w->btn_cancelarClick();
    r.nova(QStringLiteral("MOTOR"), QString());
    EXPECT_EQ(m.last(), kMsgInformeTexto);
    r.w->btn_cancelarClick();
    EXPECT_TRUE(r.linhas().isEmpty());

    // 35 characters of title and 1024 of text are kept whole; the fields take no more
    const QString titulo = QString(35, QLatin1Char('T'));
    const QString texto = QString(1030, QLatin1Char('x'));
    r.nova(titulo + QStringLiteral("ZZ"), texto);
    EXPECT_EQ(m.last(), kMsgGarantiaGravada);
    EXPECT_EQ(r.w->DBEdit1->text(), QStringLiteral("001"));
    EXPECT_EQ(r.l.um(QStringLiteral("SELECT TITULO_GAR, CHAR_LENGTH(TEXTO) FROM OS_GARANTIA")), titulo + QStringLiteral("|1024"));
    EXPECT_FALSE(r.w->BTN_SALVAR->isEnabled());

    // the same title again names the first
    r.nova(titulo, QStringLiteral("outro"));
    EXPECT_EQ(m.last(), msgTituloRepetido(1));
    EXPECT_TRUE(r.w->BTN_SALVAR->isEnabled());
    r.w->btn_cancelarClick();
    EXPECT_EQ(r.linhas().size(), 1);
}

TEST(TFormGarantia, PadraoUmSo)
{
    Registro r;
    qv::ScriptedMessages m(true);
    r.nova(QStringLiteral("MOTOR"), QStringLiteral("90 dias"));
    r.nova(QStringLiteral("PEÇAS"), QStringLiteral("30 dias"));
    r.nova(QStringLiteral("GERAL"), QStringLiteral("7 dias"));
    // warranty 2 the default
    r.l.t.dm.CDS_GARANTIA.locate(QStringLiteral("COD_GAR"), 2);
    r.w->MostrarPadrao();
    r.w->btn_padraoClick();
    EXPECT_EQ(m.last(), kMsgPadraoDefinido);
    EXPECT_EQ(r.w->btn_padrao->text(), QStringLiteral("Retirar Padrão"));
    EXPECT_TRUE(r.w->LBL_PADRAO->isVisibleTo(r.w.get()));
    // on warranty 3 it names warranty 2 and changes nothing
    r.w->navegador->mover(qv::db::NavegadorDataset::Ultimo);
    EXPECT_EQ(r.w->btn_padrao->text(), QStringLiteral("PADRÃO"));
    r.w->btn_padraoClick();
    EXPECT_EQ(m.last(), msgOutroPadrao(2, QStringLiteral("PEÇAS")));
    EXPECT_EQ(m.shown().back().title, QStringLiteral("Quorvel"));
    EXPECT_EQ(r.linhas(), (QStringList{"1|MOTOR|", "2|PEÇAS|S", "3|GERAL|"}));
    // taken off warranty 2, then given to 3
    r.w->navegador->mover(qv::db::NavegadorDataset::Anterior);
    r.w->btn_padraoClick();
    EXPECT_EQ(m.last(), kMsgPadraoRetirado);
    EXPECT_FALSE(r.w->LBL_PADRAO->isVisibleTo(r.w.get()));
    r.w->navegador->mover(qv::db::NavegadorDataset::Ultimo);
    r.w->btn_padraoClick();
    EXPECT_EQ(r.linhas(), (QStringList{"1|MOTOR|", "2|PEÇAS|", "3|GERAL|S"}));

    // a warranty without text: nothing happens
    r.l.ex("INSERT INTO OS_GARANTIA (TITULO_GAR) VALUES ('VAZIA')");
    r.l.ex("UPDATE OS_GARANTIA SET PADRAO = NULL");
    r.l.t.dm.CDS_GARANTIA.refresh(r.l.con());
    r.w->navegador->mover(qv::db::NavegadorDataset::Ultimo);
    qv::Messages::clearShown();
    r.w->btn_padraoClick();
    EXPECT_TRUE(m.shown().empty());
    EXPECT_EQ(r.l.um(QStringLiteral("SELECT COUNT(*) FROM OS_GARANTIA WHERE PADRAO = 'S'")), QStringLiteral("0"));
}

TEST(TFormGarantia, ExcluirPerguntaEFotografia)
{
    Registro r;
    {
        qv::ScriptedMessages m(true);
        r.nova(QStringLiteral("MOTOR"), QStringLiteral("Garantia de 90 dias para o motor, contados da entrega."));
    }
    {
        qv::ScriptedMessages nao(false);
        r.w->BTN_EXCLUIRClick();
        EXPECT_EQ(nao.shown().front().text, kMsgExcluirGarantia);
        EXPECT_EQ(r.linhas().size(), 1);
    }
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    EXPECT_TRUE(r.w->grab().save(QStringLiteral(QV_GRAB_DIR "/tform_garantia.png")));
    qv::ScriptedMessages sim(true);
    r.w->BTN_EXCLUIRClick();
    EXPECT_EQ(sim.last(), kMsgGarantiaExcluida);
    EXPECT_TRUE(r.linhas().isEmpty());
}
