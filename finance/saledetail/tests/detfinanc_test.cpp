// The financial detail of a sale: the rows of a sale read for its opener, and the window that
// shows them with their sums and the grand total.
#include "qv/datamodule/testing.h"
#include "qv/finance/saledetail/detalhefinanceiro.h"
#include "qv/finance/saledetail/registro.h"
#include "qv/finance/saledetail/tform_detfinanc.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/operators/operatorsession.h"
#include "qv/format.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace qv::finance::saledetail;

namespace {

void venda(qv::db::Connection &c, int autocod, int pedido, const QDate &data, double entrada, const char *avulso)
{
    c.exec(QStringLiteral("INSERT INTO VENDAS (AUTOCOD_VEN, N_PED_VEN, DATA_VEN, VLR_ENT_VEN, CODCLI_VEN, "
                          "CLIENTE_AVULSO_VEN) VALUES (:A, :P, :D, :E, 0, :C)"),
           {{QStringLiteral("A"), autocod}, {QStringLiteral("P"), pedido}, {QStringLiteral("D"), data},
            {QStringLiteral("E"), entrada}, {QStringLiteral("C"), QString::fromUtf8(avulso)}});
}

} // namespace

TEST(DetalheFinanceiro, VendaAVistaSoTemAEntrada)
{
    qv::datamodule::TestDataModule t;
    venda(t.dm.CONEX, 1, 12, QDate(2025, 3, 10), 150.0, "MARIA AVULSA");
    const auto d = lerDetalheVenda(t.dm.CONEX, 1);
    ASSERT_TRUE(d);
    EXPECT_FALSE(lerDetalheVenda(t.dm.CONEX, 2));
    TForm_DetFinanc w(*d);
    EXPECT_EQ(w.LBL_PED->text(), QStringLiteral("00012"));
    EXPECT_EQ(w.LBL_CLI->text(), QStringLiteral("MARIA AVULSA"));
    for (QTableWidget *g : {w.DBGRID_CRED, w.DBGRID_CART, w.DBGRID_CHQ, w.DBGRID_PIX})
        EXPECT_EQ(g->rowCount(), 0) << g->objectName().toStdString();
    EXPECT_EQ(w.Curr_Entrada->text(), QStringLiteral("150,00"));
    EXPECT_EQ(w.Curr_Total->text(), QStringLiteral("150,00"));
}

TEST(DetalheFinanceiro, PartesDaVendaESomas)
{
    qv::datamodule::TestDataModule t;
    auto &c = t.dm.CONEX;
    const QDate dia(2025, 3, 10);
    venda(c, 7, 30, dia, 20.0, "JOSÉ");
    venda(c, 8, 31, dia, 0.0, "OUTRO");   // another sale's rows stay out
    auto ex = [&](const char *sql) { c.exec(QString::fromUtf8(sql)); };
    ex("INSERT INTO RECEBER (LANC_REC, N_PARC, VLR_REC, VENC_REC, CODVENDA_REC) VALUES (1, 'ENT', 20, '2025-03-10', 7)");
    ex("INSERT INTO RECEBER (LANC_REC, N_PARC, VLR_REC, VENC_REC, CODVENDA_REC) VALUES (2, '1', 40, '2025-04-10', 7)");
    ex("INSERT INTO RECEBER (LANC_REC, N_PARC, VLR_REC, VENC_REC, CODVENDA_REC) VALUES (3, '2', 40, '2025-05-10', 7)");
    ex("INSERT INTO RECEBER (LANC_REC, N_PARC, VLR_REC, VENC_REC, CODVENDA_REC) VALUES (4, '1', 99, '2025-04-10', 8)");
    ex("INSERT INTO CTL_CARTAO (PED_VEND_CCART, EMISSAO_CCART, NOMECAR_CCART, VALOR_CCART, N_PARC_CCART) "
       "VALUES (30, '2025-03-10', 'VISA', 33.33, 2)");
    ex("INSERT INTO CTL_CARTAO (PED_VEND_CCART, EMISSAO_CCART, NOMECAR_CCART, VALOR_CCART, N_PARC_CCART) "
       "VALUES (30, '2025-03-11', 'VISA', 500, 1)");   // the same order on another day
    ex("INSERT INTO CHEQUES_PRE (PED_VEND_CHQ, EMISSAO_CHQ, N_CHQ, VALOR_CHQ, BOMPARA_CHQ) "
       "VALUES (30, '2025-03-10', '123', 10.5, '2025-04-10')");
    ex("INSERT INTO PIX_TRANSF (COD_TRANSF, PED_VEND, DATA_TRANSF, HORA_TRANSF, TIPO, VALOR) "
       "VALUES (1, 30, '2025-03-10', '10:15:00', 'PIX', 5.17)");
    const auto d = lerDetalheVenda(c, 7);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->crediario.size(), 2u);
    EXPECT_EQ(qv::formatNumber(d->totalCrediario), QStringLiteral("80,00"));
    EXPECT_EQ(qv::formatNumber(d->totalCartao), QStringLiteral("33,33"));
    EXPECT_EQ(qv::formatNumber(d->totalCheque), QStringLiteral("10,50"));
    EXPECT_EQ(qv::formatNumber(d->totalPix), QStringLiteral("5,17"));
    EXPECT_EQ(qv::formatNumber(d->total()), QStringLiteral("149,00"));

    TForm_DetFinanc w(*d);
    EXPECT_EQ(w.DBGRID_CRED->item(1, 2)->text(), QStringLiteral("10/05/2025"));
    EXPECT_EQ(w.DBGRID_CART->item(0, 2)->text(), QStringLiteral("VISA"));
    EXPECT_EQ(w.DBGRID_PIX->item(0, 1)->text(), QStringLiteral("10:15:00"));
    EXPECT_EQ(w.CURR_CRED->text(), QStringLiteral("80,00"));
    EXPECT_EQ(w.Curr_Total->text(), QStringLiteral("149,00"));
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    w.show();
    QApplication::processEvents();
    w.grab().save(QStringLiteral(QV_GRAB_DIR "/detfinanc.png"));
    EXPECT_LE(w.frameGeometry().height(), 768);
    // F2 closes it
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_FALSE(w.isVisible());
}

TEST(DetalheFinanceiro, AbertoPeloRegistroComAVendaOuComODetalhe)
{
    qv::datamodule::TestDataModule t;
    venda(t.dm.CONEX, 3, 44, QDate(2025, 3, 10), 60.0, "ANA");
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado(sessao);
    qv::mainwindow::RegistroJanelas r;
    registrarJanelasDetalheFinanceiro(r);
    struct Caso
    {
        QVariantMap extras;
        QString pedido, total;
    };
    DetalheFinanceiroVenda dado;
    dado.pedido = QStringLiteral("00099");
    dado.entrada = qv::Decimal(5);
    dado.pix.push_back({QDate(2025, 3, 10), QTime(9, 0), QStringLiteral("PIX"), qv::Decimal(7)});
    dado.somar();
    const std::vector<Caso> casos{
        {{{QStringLiteral("autocod"), 3}}, QStringLiteral("00044"), QStringLiteral("60,00")},
        {{{QStringLiteral("detalhe"), QVariant::fromValue(dado)}}, QStringLiteral("00099"), QStringLiteral("12,00")},
    };
    for (const auto &c : casos) {
        QString pedido, total;
        QTimer::singleShot(0, [&] {
            if (auto *w = qobject_cast<TForm_DetFinanc *>(QApplication::activeModalWidget())) {
                pedido = w->LBL_PED->text();
                total = w->Curr_Total->text();
                QTest::keyClick(w, Qt::Key_Escape);
            }
        });
        qv::mainwindow::ContextoJanela ctx{QStringLiteral("TForm_DetFinanc"), QString(), t.dm, estado, nullptr, c.extras};
        EXPECT_TRUE(r.abrir(ctx));
        EXPECT_EQ(pedido, c.pedido);
        EXPECT_EQ(total, c.total);
    }
}
