// The settlement of payables offscreen, as an operator uses it: the registry's opening
// refused at level 4, a supplier typed, an instalment taken by its number, a short payment
// with the remainder dialog cancelled and then confirmed, a second confirmation refused, and
// the undo from the list's popup refused without the right, then done.
#include "janelapagar.h"

#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/payables/registro.h"
#include "qv/finance/payables/tform_baixapag.h"
#include "qv/finance/settlement/tform_controlebaixas.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace qv::finance::payables;
using qv::finance::settlement::Tform_controlebaixas;

namespace {

using namespace pagartest;

// Runs `f` on the next modal remainder dialog that shows.
void quandoAbrirRestante(std::function<void(Tform_controlebaixas &)> f)
{
    QTimer::singleShot(0, [f] {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<Tform_controlebaixas *>(t); d && d->isVisible()) {
                f(*d);
                return;
            }
        ADD_FAILURE() << "no dialog showed";
    });
}

struct Janela : JanelaBase
{
    void SetUp() override
    {
        JanelaBase::SetUp();
        for (const char *n : {"1", "2"})
            t.dm.CONEX.exec(QStringLiteral("INSERT INTO PAGAR (COD_FOR_PAG, COD_COMPRA_PAG, N_PARC_PAG, VLR_PAG, VENC_PAG, "
                                           "N_DOC_PAG, DESCR_PAG, DATA_LANC_PAG) VALUES (7, 55, :N, 100, :V, 'NF 1234', "
                                           "'COMPRA 55', :V)"),
                            {{QStringLiteral("N"), QString::fromLatin1(n)},
                             {QStringLiteral("V"), QDate(2025, 6, 10).addMonths(QString::fromLatin1(n).toInt() - 1)}});
    }
    QStringList linhas()
    {
        qv::db::Transaction tr(t.dm.CONEX, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, QStringLiteral("SELECT N_PARC_PAG, VLR_PAG, DESC_PAG, TOTAL_PAG, DATAPAG_PAG FROM PAGAR "
                                           "ORDER BY LANC_PAG"));
        q.execute();
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(q.value(0).toString(), qv::formatNumber(qv::db::toDecimal(q.value(1))),
                          q.isNull(2) ? QStringLiteral("-") : qv::formatNumber(qv::db::toDecimal(q.value(2))),
                          q.isNull(3) ? QStringLiteral("-") : qv::formatNumber(qv::db::toDecimal(q.value(3))),
                          q.isNull(4) ? QStringLiteral("-") : qv::formatDate(q.value(4).toDate()));
        return r;
    }
};

} // namespace

TEST_F(Janela, NivelQuatroRecusadoAoAbrir)
{
    qv::ScriptedMessages msgs;
    auto &reg = qv::mainwindow::RegistroJanelas::global();
    registrarJanelasPagar(reg);
    ASSERT_TRUE(reg.contem(QStringLiteral("TForm_baixaPag")));
    sessao.NivelOperador = 4;
    qv::mainwindow::ContextoJanela c{QStringLiteral("TForm_baixaPag"), QStringLiteral("DBaixa2Click"), t.dm, estado,
                                     nullptr, {}};
    reg.abrir(c);
    EXPECT_EQ(msgs.texts(), QStringList{kMsgNivelRecusado});

    // levels 1 to 3 get the window
    sessao.NivelOperador = 3;
    bool abriu = false;
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *b = qobject_cast<TForm_baixaPag *>(w); b && b->isVisible()) {
                abriu = true;
                grab(*b, "baixapag_vazia");
                b->close();
            }
    });
    reg.abrir(c);
    EXPECT_TRUE(abriu);
}

TEST_F(Janela, BaixaParcialComRestanteEDesfeita)
{
    qv::ScriptedMessages msgs(true);
    TForm_baixaPag w(t.dm, estado);
    w.hoje = kHoje;
    w.show();

    // nothing chosen yet
    w.DateEdit1->setText(qv::formatDate(kHoje));
    w.Edit1->setText(QStringLiteral("7"));
    w.Button1Click();
    EXPECT_EQ(msgs.last(), qv::finance::settlement::kMsgNenhumaParcela);

    // a payment date that does not exist
    w.DateEdit1->setText(QStringLiteral("31/02/2025"));
    EXPECT_FALSE(w.DateEdit1Exit());
    EXPECT_EQ(msgs.last(), qv::finance::settlement::kMsgDataInvalida);

    w.Edit1Exit();
    EXPECT_EQ(w.DBGrid1->rowCount(), 2);
    EXPECT_EQ(w.LBL_NOMECLI->text(), QStringLiteral("DISTRIBUIDORA SÃO JOÃO"));
    w.Edit3->setText(QStringLiteral("1"));
    w.Edit3Exit();
    EXPECT_EQ(w.C_Valor->text(), QStringLiteral("100,00"));
    EXPECT_EQ(w.C_VENC->text(), QStringLiteral("10/06/2025"));
    EXPECT_EQ(w.DateEdit1->text(), QStringLiteral("18/06/2025"));

    // 10,00 off and 50,00 paid: the dialog proposes 40,00; cancelled, nothing is written
    w.c_desc->setText(QStringLiteral("10"));
    w.C_VLRTOTAL->setText(QStringLiteral("50"));
    QString proposto;
    quandoAbrirRestante([&](Tform_controlebaixas &d) {
        proposto = d.CurrencyEdit2->text();
        d.Button1Click();
    });
    const QStringList antes = linhas();
    w.Button1Click();
    EXPECT_EQ(proposto, QStringLiteral("40,00"));
    EXPECT_EQ(linhas(), antes);

    // confirmed with a new due date: settled with its remainder 1A
    quandoAbrirRestante([&](Tform_controlebaixas &d) {
        d.DateEdit1->setText(QStringLiteral("10/07/2025"));
        d.Button2Click();
    });
    w.Button1Click();
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("1 100,00 10,00 50,00 18/06/2025"),
                                     QStringLiteral("2 100,00 - - -"), QStringLiteral("1A 40,00 - - -")}));
    EXPECT_EQ(w.LancSelecionado, 0);
    EXPECT_TRUE(w.Edit3->text().isEmpty());
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("7"));
    ASSERT_EQ(w.DBGrid1->rowCount(), 3);   // today's settlement stays listed
    grab(w, "baixapag_baixada");

    // the settled row taken again and confirmed: refused, nothing written
    int settled = -1;
    for (int i = 0; i < int(w.linhas().size()); ++i)
        if (w.linhas()[size_t(i)].parcela == QLatin1String("1"))
            settled = i;
    ASSERT_GE(settled, 0);
    w.DBGrid1->setCurrentCell(settled, 0);
    w.DBGrid1DblClick();
    EXPECT_EQ(w.C_VLRTOTAL->text(), QStringLiteral("50,00"));
    w.C_VLRTOTAL->setText(QStringLiteral("90"));
    qv::Messages::clearShown();
    w.Button1Click();
    EXPECT_EQ(msgs.texts(), (QStringList{qv::finance::settlement::kMsgJaBaixada,
                                         qv::finance::settlement::kMsgBaixaCancelada}));
    EXPECT_EQ(linhas().size(), 3);

    // undo without the right, then with it: the instalment reopens and its remainder goes
    w.DBGrid1->setCurrentCell(settled, 0);
    qv::Messages::clearShown();
    w.RetirarBaixadaDuplicata1Click();
    EXPECT_EQ(msgs.texts(), QStringList{kMsgSemPermissaoRetirar});
    sessao.PermAltPagar = 1;
    w.DBGrid1->setCurrentCell(settled, 0);
    w.RetirarBaixadaDuplicata1Click();
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("1 100,00 0,00 0,00 -"), QStringLiteral("2 100,00 - - -")}));
    EXPECT_EQ(w.DBGrid1->rowCount(), 2);
}
