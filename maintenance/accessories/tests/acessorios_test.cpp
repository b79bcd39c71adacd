// The calendar, the about box and the notes pad on a real database, offscreen.
#include "qv/config/configini.h"
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/testing.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/maintenance/accessories/blocoanotacoes.h"
#include "qv/maintenance/accessories/tform_anot.h"
#include "qv/maintenance/accessories/tform_calendario.h"
#include "qv/maintenance/accessories/tform_sobre.h"
#include "qv/mainwindow/servicos.h"
#include "qv/messages.h"
#include "qv/printing/printing.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <thread>

using namespace qv::maintenance::accessories;

namespace {

void grab(QWidget &w, const char *nome)
{
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    w.grab().save(QStringLiteral(QV_GRAB_DIR "/") + QString::fromLatin1(nome) + QStringLiteral(".png"));
}

QString conteudo(qv::db::Connection &c, const QString &titulo)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectValue(tr, "SELECT CONTEUDO_ANOT FROM ANOTAR WHERE TITULO_ANOT = :T", {{"T", titulo}}).toString();
}

QStringList titulos(TForm_anot &w)
{
    QStringList l;
    for (int r = 0; r < w.DBGrid1->model()->rowCount(); ++r)
        l << w.DBGrid1->model()->index(r, 0).data().toString();
    return l;
}

} // namespace

TEST(TForm_calendario, OpensOnTheFirstOfJanuary)
{
    TForm_calendario w(QDate(2024, 8, 15));
    w.show();
    EXPECT_EQ(w.windowTitle(), "CALENDÁRIO");
    EXPECT_EQ(w.size(), QSize(954, 632));
    EXPECT_EQ(w.selecionada(), QDate(2024, 1, 1));
    EXPECT_EQ(w.mes(1)->selectedDate(), QDate(2024, 1, 1));
    EXPECT_EQ(w.mes(8)->maximumDate(), QDate(2024, 8, 15)) << "the range ends today";
    EXPECT_EQ(w.mes(12)->monthShown(), 12);
    grab(w, "calendario");
}

TEST(TForm_sobre, TheLinkReachesTheDesktopOpener)
{
    qv::datamodule::TestHome home;
    qv::config::ConfigIni ini;
    ini.criarSeAusente();
    ini.arquivo().writeString("LINKS", "SITE", "https://exemplo.com.br/loja");
    QStringList abertos;
    qv::mainwindow::definirAbridor([&](const QString &a) { abertos << a; return true; });
    TForm_sobre w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "Sobre o Quorvel");
    w.abrirSite();
    EXPECT_EQ(abertos, QStringList({"https://exemplo.com.br/loja"}));
    grab(w, "sobre");
    qv::mainwindow::definirAbridor({});
}

TEST(BlocoAnotacoes, SharedNoteIsReadOnceByTheFirstOtherOperator)
{
    qv::datamodule::TestDataModule t;
    auto &c = t.dm.CONEX;
    const OperadorNotas ana{1, "ANA", 3}, bia{2, "BIA", 3}, caio{3, "CAIO", 3};
    const auto hora = QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7));
    TForm_anot a(c, ana);
    a.perguntarTexto = [](const QString &, const QString &, const QString &) { return QStringLiteral("aviso geral"); };
    a.BTN_NOVOClick();
    EXPECT_EQ(a.BTN_NOVO->text(), "CANCELAR");
    a.DBR_NOTAS->setPlainText("Reunião amanhã");
    a.CHK_COMPARTILHAR->setChecked(true);
    {
        qv::ScriptedMessages m;
        ASSERT_TRUE(a.salvar());
        EXPECT_EQ(m.last(), "Anotação Gravada com Sucesso!");
    }
    EXPECT_EQ(a.BTN_NOVO->text(), "CRIAR NOTA");
    EXPECT_EQ(a.naoLidas(), 0) << "the sharer never counts his own note";
    EXPECT_FALSE(a.vermelha(0));

    // C opens the pad: one unread note, red, the sign blinking; B reads it first
    TForm_anot cw(c, caio);
    EXPECT_EQ(cw.naoLidas(), 1);
    EXPECT_TRUE(cw.piscando());
    EXPECT_TRUE(cw.BTN_LERCOMPARTI->isVisibleTo(&cw));
    const qint64 cod = cw.CDS_ANOT.value("COD_ANOT").toLongLong();
    // two readers at once add one read line
    std::optional<QString> r1, r2;
    std::thread t1([&] { auto cc = t.db.openConnection(); r1 = marcarLida(cc, cod, bia, hora); });
    std::thread t2([&] { auto cc = t.db.openConnection(); r2 = marcarLida(cc, cod, bia, hora); });
    t1.join();
    t2.join();
    EXPECT_NE(r1.has_value(), r2.has_value());
    const QString texto = conteudo(c, "AVISO GERAL");
    EXPECT_EQ(texto.count("[ BIA leu em 01/03/24 as 09:05:07 ]"), 1);
    // C no longer sees it unread; the sharer's pad never marks it
    TForm_anot cw2(c, caio);
    EXPECT_EQ(cw2.naoLidas(), 0);
    EXPECT_FALSE(cw2.vermelha(0));
    EXPECT_FALSE(marcarLida(c, cod, ana, hora).has_value());
}

TEST(BlocoAnotacoes, OpeningAnUnreadNoteMarksItAndStopsTheSign)
{
    qv::datamodule::TestDataModule t;
    auto &c = t.dm.CONEX;
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        qv::db::execute(tr, "INSERT INTO ANOTAR (TITULO_ANOT, CONTEUDO_ANOT, USU_ANOT, COMPART_ANOT, USUCOMPART_ANOT, "
                            "LIDO_ANOT) VALUES ('AB PRIMEIRA', 'um', 1, 1, 1, 1)");
        qv::db::execute(tr, "INSERT INTO ANOTAR (TITULO_ANOT, CONTEUDO_ANOT, USU_ANOT, COMPART_ANOT, LIDO_ANOT) "
                            "VALUES ('CABO', 'dois', 2, 0, 0)");
        qv::db::execute(tr, "INSERT INTO ANOTAR (TITULO_ANOT, CONTEUDO_ANOT, USU_ANOT, COMPART_ANOT, LIDO_ANOT) VALUES "
                            "('RTF ANTIGA', '{\\rtf1\\ansi{\\colortbl ;\\red255\\green0\\blue0;}\\pard\\qc\\b Negrito\\b0"
                            "\\par\\cf1 Cora\\''e7\\''e3o\\cf0\\par}', 2, 0, 0)");
    });
    TForm_anot w(c, {2, "BIA", 3});
    w.agora = [] { return QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7)); };
    w.show();
    EXPECT_EQ(titulos(w), QStringList({"AB PRIMEIRA", "CABO", "RTF ANTIGA"}));
    // opening puts the list on its first row without marking it
    EXPECT_EQ(w.naoLidas(), 1);
    EXPECT_TRUE(w.piscando());
    EXPECT_TRUE(w.vermelha(0));
    EXPECT_EQ(w.DBGrid1->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // moving to it marks it: the read line, the sign stops, the title no longer red
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(1, 0));
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, 0));
    EXPECT_EQ(w.naoLidas(), 0);
    EXPECT_FALSE(w.piscando());
    EXPECT_FALSE(w.vermelha(0));
    EXPECT_TRUE(w.DBR_NOTAS->toPlainText().endsWith("[ BIA leu em 01/03/24 as 09:05:07 ]"));
    EXPECT_FALSE(w.salvarHabilitado());
    // an older RTF note shows with its formatting
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(2, 0));
    EXPECT_EQ(w.DBR_NOTAS->toPlainText().trimmed(), QString("Negrito\nCoração"));
    grab(w, "anotacoes");
    // the title search, begins-with and any part
    w.RB_INICIAIS->setChecked(true);
    w.Edit1->setText("ab");
    EXPECT_EQ(titulos(w), QStringList({"AB PRIMEIRA"}));
    w.RB_QUALQUER->setChecked(true);
    w.Edit1->setText("");
    w.Edit1->setText("ab");
    EXPECT_EQ(titulos(w), QStringList({"AB PRIMEIRA", "CABO"}));
}

TEST(BlocoAnotacoes, SaveRenameDeleteTimeStampAndPrint)
{
    qv::datamodule::TestDataModule t;
    auto &c = t.dm.CONEX;
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        qv::db::execute(tr, "INSERT INTO ANOTAR (TITULO_ANOT, CONTEUDO_ANOT, USU_ANOT, COMPART_ANOT, USUCOMPART_ANOT, "
                            "LIDO_ANOT) VALUES ('DA ANA', 'x', 1, 1, 1, 0)");
    });
    TForm_anot w(c, {2, "BIA", 3});
    w.agora = [] { return QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7)); };
    // dismissing the title box keeps its default
    w.perguntarTexto = [](const QString &, const QString &, const QString &) { return std::optional<QString>(); };
    w.BTN_NOVOClick();
    w.DBR_NOTAS->setPlainText("lembrete");
    w.inserirDataAtual();
    EXPECT_TRUE(w.DBR_NOTAS->toPlainText().startsWith("================================" +
                                                      qv::ptBR().toString(QDate(2024, 3, 1), "ddd,dd/MMM/yy") + " | 09:05"));
    {
        qv::ScriptedMessages m;
        ASSERT_TRUE(w.salvar());
    }
    EXPECT_TRUE(conteudo(c, "SEM TÍTULO").contains("lembrete"));
    // a rename left empty changes nothing
    const int linha = titulos(w).indexOf("SEM TÍTULO");
    ASSERT_GE(linha, 0);
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(linha, 0));
    EXPECT_FALSE(w.renomear());
    w.perguntarTexto = [](const QString &, const QString &, const QString &) { return QStringLiteral("compras"); };
    EXPECT_TRUE(w.renomear());
    EXPECT_TRUE(titulos(w).contains("COMPRAS"));

    // printing: No prints nothing, Yes one job on the default printer
    std::vector<qv::report::Document> impressos;
    qv::printing::setPrintHandler([&](const qv::report::Document &d, const QString &, QString *) {
        impressos.push_back(d);
        return true;
    });
    {
        qv::ScriptedMessages nao(false);
        EXPECT_FALSE(w.imprimir());
        qv::ScriptedMessages sim(true);
        EXPECT_TRUE(w.imprimir());
    }
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_GE(impressos[0].pageCount(), 1);
    qv::printing::setPrintHandler({});

    // level 3 may not delete another's shared note; level 2 may
    const int daAna = titulos(w).indexOf("DA ANA");
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(daAna, 0));
    {
        qv::ScriptedMessages m(true);
        EXPECT_FALSE(w.excluir());
        EXPECT_EQ(m.last(), kNaoPodeExcluir);
    }
    TForm_anot gerente(c, {3, "GERENTE", 2});
    const int r = titulos(gerente).indexOf("DA ANA");
    gerente.DBGrid1->setCurrentIndex(gerente.DBGrid1->model()->index(r, 0));
    qv::ScriptedMessages m(true);
    EXPECT_TRUE(gerente.excluir());
    EXPECT_EQ(m.last(), "DESEJA EXCLUIR REALMENTE A ANOTAÇÃO SELECIONADA?");
    EXPECT_FALSE(titulos(gerente).contains("DA ANA"));
}
