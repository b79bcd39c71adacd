// The commercial letters on a real database, offscreen: models, filters, printing (with the
// body's formatting, and to a PDF that qpdf checks) and the labels of the listed customers
// printed by the label window.
#include "qv/customers/letters/cartas.h"
#include "qv/customers/letters/tform_cartas.h"
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/testing.h"
#include "qv/db/transaction.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"
#include "qv/printing/printing.h"
#include "qv/printing/tform_impressao.h"
#include "qv/richtext.h"
#include "qv/stock/labelsheets/tform_etiquetas.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qv::customers::letters;

namespace {

const QDate kHoje(2024, 3, 20);

void cliente(qv::db::Connection &c, int cod, const QString &nome, const QString &cpf, const QDate &nasc)
{
    c.exec("INSERT INTO CLIENTES (COD_CLI, NOME_CLI, CPFCNPJ_CLI, DATANASC_CLI, END_CLI, BAIRRO_CLI, CIDADE_CLI, "
            "ESTADO_CLI) VALUES (:C, :N, :D, :A, 'RUA A', 'CENTRO', 'LINS', 'SP')",
         {{"C", cod}, {"N", nome}, {"D", cpf}, {"A", nasc}});
}

void parcela(qv::db::Connection &c, int lanc, int cli, const QDate &venc, const QVariant &pago, double valor)
{
    c.exec("INSERT INTO RECEBER (LANC_REC, CODCLI_REC, N_PARC, VLR_REC, VENC_REC, DATAPAG_REC) VALUES "
            "(:L, :C, :P, :V, :D, :G)",
         {{"L", lanc}, {"C", cli}, {"P", QString::number(lanc)}, {"V", valor}, {"D", venc}, {"G", pago}});
}

void loja(qv::db::Connection &c)
{
    cliente(c, 1, "MARIA DA SILVA", "52998224725", QDate(1980, 3, 1));
    cliente(c, 2, "JOSÉ SILVEIRA", "11144477735", QDate(1975, 3, 15));
    cliente(c, 3, "ANA PAULA", "", QDate(1992, 2, 29));
    cliente(c, 4, "PEDRO", "", QDate(1985, 4, 5));
    parcela(c, 1, 1, QDate(2024, 1, 10), {}, 100.0);          // overdue 70 days
    parcela(c, 2, 1, QDate(2024, 1, 25), {}, 50.0);           // overdue 55 days
    parcela(c, 3, 1, QDate(2024, 4, 10), {}, 50.0);           // to fall due
    parcela(c, 4, 2, QDate(2024, 3, 5), {}, 80.0);            // overdue 15 days
    parcela(c, 5, 2, QDate(2024, 2, 5), QDate(2024, 2, 5), 80.0); // paid
}

ContextoCartas contexto(std::vector<std::unique_ptr<qv::report::Report>> *impressos, int nivel = 1)
{
    ContextoCartas ctx;
    ctx.nivel = nivel;
    ctx.hoje = [] { return kHoje; };
    ctx.timbre = {"LOJA EXEMPLO", "EXEMPLO COMERCIO LTDA", {"RUA DO COMERCIO, 10", "CENTRO  -  LINS/SP",
                                                             "FONE: 1433221100   CNPJ: 11222333000181"}, {}};
    ctx.abrirImpressao = [impressos](std::unique_ptr<qv::report::Report> r, const QString &) {
        if (impressos)
            impressos->push_back(std::move(r));
    };
    ctx.perguntarTexto = [](const QString &, const QString &) { return QStringLiteral("Cobrança"); };
    return ctx;
}

QStringList itens(QComboBox *c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

QStringList nomes(TForm_cartas &w)
{
    QStringList l;
    for (const QVariantMap &m : w.clientesFiltrados())
        l << m.value("NOME_CLI").toString();
    return l;
}

} // namespace

TEST(Cartas, ModelsSavedChangedAndDeleted)
{
    qv::datamodule::TestDataModule t;
    auto &c = t.dm.CONEX;
    c.exec("INSERT INTO CARTAS (TITULO, CORPO, FINAL) VALUES ('ANTIGA', 'corpo antigo', 'fim')");
    qv::ScriptedMessages msgs(true);
    {
        TForm_cartas w(c, contexto(nullptr));
        w.show();
        EXPECT_EQ(w.windowTitle(), "QUORVEL - Cartas Comerciais");
        EXPECT_FALSE(w.BTN_ALTERAR->isEnabled());
        w.BitBtn5Click();
        EXPECT_EQ(w.BitBtn5->text(), "Cancelar");
        EXPECT_FALSE(w.CORPO->isReadOnly());
        w.CORPO->setPlainText("Prezado cliente, há parcelas em aberto.");
        w.FINAL->setPlainText("Atenciosamente");
        ASSERT_TRUE(w.BTN_SALVARClick());
        EXPECT_EQ(msgs.last(), "Dados gravados com sucesso!");
        EXPECT_EQ(itens(w.ComboBox1), QStringList({"ANTIGA", "Cobrança"}));
        EXPECT_TRUE(w.CORPO->isReadOnly());
        EXPECT_EQ(w.BitBtn5->text(), "Nova Carta");
        // "Alterar" then "Cancelar" discards
        w.escolherCarta("Cobrança");
        w.BTN_ALTERARClick();
        EXPECT_EQ(w.BTN_ALTERAR->text(), "Cancelar");
        w.CORPO->setPlainText("mudado");
        w.BTN_ALTERARClick();
        EXPECT_EQ(w.CORPO->toPlainText(), "Prezado cliente, há parcelas em aberto.");
        // the tools act on the selection of the editor that last had the focus
        w.BTN_ALTERARClick();
        w.CORPO->setFocus();
        QApplication::processEvents();
        QTextCursor cur = w.CORPO->textCursor();
        cur.movePosition(QTextCursor::Start);
        cur.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
        w.CORPO->setTextCursor(cur);
        w.BTN_NEGRITO->click();
        ASSERT_TRUE(w.BTN_SALVARClick());
        EXPECT_EQ(editorDasFerramentas(), "CORPO");
        QTextDocument d;
        qv::richtext::carregar(d, lerCarta(c, "Cobrança")->corpo);
        EXPECT_EQ(d.begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);
        for (auto it = d.begin().begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains("parcelas"))
                EXPECT_EQ(it.fragment().charFormat().fontWeight(), QFont::Normal) << "only the selection changed";
    }
    // the target editor is kept across openings
    {
        TForm_cartas w(c, contexto(nullptr));
        EXPECT_EQ(w.alvo(), w.CORPO);
        // level 3 may not delete
        TForm_cartas n3(c, contexto(nullptr, 3));
        n3.escolherCarta("ANTIGA");
        EXPECT_FALSE(n3.BitBtn3Click());
        EXPECT_EQ(msgs.last(), "Seu nível de acesso ao sistema não permite executar essa operação!");
        w.escolherCarta("ANTIGA");
        ASSERT_TRUE(w.BitBtn3Click());
        EXPECT_EQ(msgs.last(), "Carta excluída com sucesso!");
        EXPECT_EQ(itens(w.ComboBox1), QStringList({"Cobrança"}));
    }
    // an empty title is refused; a failing write shows the failure and no success
    {
        TForm_cartas w(c, contexto(nullptr));
        auto ctx = contexto(nullptr);
        ctx.perguntarTexto = [](const QString &, const QString &) { return std::optional<QString>(); };
        TForm_cartas vazio(c, ctx);
        vazio.BitBtn5Click();
        EXPECT_EQ(msgs.last(), "Você precisa informar um Titulo de Carta");
        c.exec("CREATE EXCEPTION E_CARTA 'recusada'");
        c.exec("CREATE TRIGGER CARTAS_BU FOR CARTAS BEFORE UPDATE AS BEGIN EXCEPTION E_CARTA; END");
        w.escolherCarta("Cobrança");
        w.BTN_ALTERARClick();
        w.CORPO->setPlainText("não vai");
        EXPECT_FALSE(w.BTN_SALVARClick());
        EXPECT_TRUE(msgs.last().startsWith("Falha ao gravar a carta. DETALHE:"));
        EXPECT_FALSE(w.CORPO->isReadOnly());
        EXPECT_EQ(w.CORPO->toPlainText(), "não vai");
    }
}

TEST(Cartas, FiltersAsTheOperatorTypesThem)
{
    qv::datamodule::TestDataModule t;
    auto &c = t.dm.CONEX;
    loja(c);
    qv::ScriptedMessages msgs;
    TForm_cartas w(c, contexto(nullptr));
    struct Caso { Filtro filtro; const char *texto; bool igual; const char *a1, *a2; QStringList esperado; const char *msg; };
    const Caso casos[] = {
        {Filtro::Nome, "silv", false, "", "", {"JOSÉ SILVEIRA", "MARIA DA SILVA"}, nullptr},
        {Filtro::CpfCnpj, "52998224725", true, "", "", {"MARIA DA SILVA"}, nullptr},
        {Filtro::Codigo, "1", false, "", "", {"MARIA DA SILVA"}, nullptr},
        {Filtro::Aniversario, "", false, "01/03", "15/03", {"JOSÉ SILVEIRA", "MARIA DA SILVA"}, nullptr},
        {Filtro::Aniversario, "", false, "29/02", "29/02", {"ANA PAULA"}, nullptr},
        {Filtro::Aniversario, "", false, "10/03", "05/04", {}, "MESES DIFERENTES..."},
        {Filtro::Aniversario, "", false, "31/02", "31/02", {}, "Data inválida!"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.texto + std::string(" ") + k.a1);
        qv::Messages::clearShown();
        w.Cmb_filtro->setCurrentIndex(int(k.filtro));
        w.Edit1->setText(k.texto);
        (k.igual ? w.RB_IGUAL : w.RB_CONTENHA)->setChecked(true);
        w.ED_ANIVER1->setText(k.a1);
        w.ED_ANIVER2->setText(k.a2);
        const bool ok = w.Button1Click();
        if (k.msg) {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(msgs.last().startsWith(QString::fromUtf8(k.msg))) << msgs.last().toStdString();
        } else {
            EXPECT_TRUE(ok);
            EXPECT_EQ(nomes(w), k.esperado);
            EXPECT_EQ(w.LBL_TOTALENC->text(), QStringLiteral("Clientes encontrados: %1").arg(k.esperado.size()));
        }
    }
    // the receivables hand-off: one customer by code, "Que contenha" again for later searches
    w.preSelecionarCliente("2");
    EXPECT_EQ(nomes(w), QStringList({"JOSÉ SILVEIRA"}));
    EXPECT_TRUE(w.RB_CONTENHA->isChecked());
    // overdue from 01/01 to 31/01 with 30 days: only January's instalments overdue 30+ days
    Pesquisa p;
    p.filtro = Filtro::Atraso;
    p.de = QDate(2024, 1, 1), p.ate = QDate(2024, 1, 31), p.dias = 60;
    const Comando a = comandoAtraso(p, kHoje);
    EXPECT_EQ(qv::db::rowsAsText(c, "SELECT N_PARC FROM (" + a.sql + ")", a.params), QStringList({"1"}));
    p.dias = 30;
    const Comando b = comandoAtraso(p, kHoje);
    EXPECT_EQ(qv::db::rowsAsText(c, "SELECT N_PARC FROM (" + b.sql + ")", b.params), QStringList({"2", "1"}));
}

TEST(Cartas, LettersPrintOnePagePerCustomerWithTheirInstalments)
{
    qv::datamodule::TestDataModule t;
    auto &c = t.dm.CONEX;
    loja(c);
    c.exec("INSERT INTO CARTAS (TITULO, CORPO, FINAL) VALUES ('COBRANCA', :C, 'Atenciosamente')",
         {{"C", "{\\rtf1\\ansi{\\colortbl ;\\red255\\green0\\blue0;}\\pard\\qc\\b Aviso de d\\'e9bito\\b0\\par}"}});
    std::vector<std::unique_ptr<qv::report::Report>> impressos;
    qv::ScriptedMessages msgs(true);
    TForm_cartas w(c, contexto(&impressos));
    w.show();
    EXPECT_FALSE(w.BitBtn4Click());
    EXPECT_EQ(msgs.last(), "Não há dados pesquisados!");
    w.escolherCarta("COBRANCA");
    EXPECT_EQ(w.CORPO->toPlainText().trimmed(), "Aviso de débito");
    w.Cmb_filtro->setCurrentIndex(int(Filtro::Nome));
    w.Edit1->setText("SILV");
    ASSERT_TRUE(w.Button1Click());
    // the first press shows the instalment choice, the second prints
    EXPECT_FALSE(w.BitBtn4Click());
    EXPECT_TRUE(w.Panel1->isVisible());
    w.RB_ATRASO->setChecked(true);
    ASSERT_TRUE(w.BitBtn4Click());
    EXPECT_TRUE(w.RB_NENHUMA->isChecked());
    EXPECT_FALSE(w.Panel1->isVisible());
    ASSERT_EQ(impressos.size(), 1u);
    const auto doc = impressos[0]->render();
    ASSERT_EQ(doc.pageCount(), 2) << "one page per customer";
    const QString p1 = doc.pages[0].texts().join('|'), p2 = doc.pages[1].texts().join('|');
    EXPECT_TRUE(p1.contains("MARIA DA SILVA"));
    EXPECT_TRUE(p1.contains("Aviso de débito"));
    EXPECT_TRUE(p1.contains("70 dias") && p1.contains("55 dias"));
    EXPECT_FALSE(p1.contains("50 dias") || p1.contains("10/04/2024")) << "the instalment to fall due is not listed";
    EXPECT_TRUE(p1.contains("LOJA EXEMPLO") && p1.contains("FONE: 1433221100   CNPJ: 11222333000181"));
    EXPECT_TRUE(p2.contains("JOSÉ SILVEIRA") && p2.contains("15 dias"));
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    qv::report::renderPageImage(doc.pages[0]).save(QStringLiteral(QV_GRAB_DIR "/carta.png"));
    w.grab().save(QStringLiteral(QV_GRAB_DIR "/cartas.png"));

    // paid instalments: a customer without any gets no letter
    w.BitBtn4Click();
    w.RB_PAGAS->setChecked(true);
    ASSERT_TRUE(w.BitBtn4Click());
    const auto pagas = impressos.back()->render();
    ASSERT_EQ(pagas.pageCount(), 1);
    EXPECT_TRUE(pagas.pages[0].texts().join('|').contains("JOSÉ SILVEIRA"));
    // "Nenhuma": the free letter, one page per customer listed
    w.BitBtn4Click();
    ASSERT_TRUE(w.BitBtn4Click());
    const auto livre = impressos.back()->render();
    EXPECT_EQ(livre.pageCount(), 2);
    EXPECT_FALSE(livre.pages[0].texts().join('|').contains("PARC"));
}

TEST(Cartas, LettersPrintWithTheirFormatting)
{
    // the same body as older databases stored it (RTF) and as the editor stores it now
    const char *corpos[] = {
        "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}"
        "\\pard\\qc\\b Aviso de d\\'e9bito\\b0\\par\\pard Prezado cliente, {\\cf1 regularize} sua situa\\'e7\\'e3o.\\par}",
        "<html><body><p align=\"center\"><b>Aviso de débito</b></p><p>Prezado cliente, "
        "<span style=\"color:#ff0000;\">regularize</span> sua situação.</p></body></html>",
    };
    QTemporaryDir pasta;
    for (const char *corpo : corpos) {
        SCOPED_TRACE(corpo);
        qv::datamodule::TestDataModule t;
        auto &c = t.dm.CONEX;
        loja(c);
        c.exec("INSERT INTO CARTAS (TITULO, CORPO, FINAL) VALUES ('AVISO', :C, 'Atenciosamente')",
               {{"C", QString::fromUtf8(corpo)}});
        std::vector<std::unique_ptr<qv::report::Report>> impressos;
        qv::ScriptedMessages msgs(true);
        TForm_cartas w(c, contexto(&impressos));
        w.show();
        w.escolherCarta("AVISO");
        w.Cmb_filtro->setCurrentIndex(int(Filtro::Nome));
        w.Edit1->setText("MARIA");
        ASSERT_TRUE(w.Button1Click());
        w.BitBtn4Click();
        w.RB_NENHUMA->setChecked(true);
        ASSERT_TRUE(w.BitBtn4Click());
        ASSERT_EQ(impressos.size(), 1u);
        const auto doc = impressos[0]->render();
        ASSERT_EQ(doc.pageCount(), 1);
        const qv::report::Page &pg = doc.pages[0];
        auto unico = [&pg](const QString &texto) -> const qv::report::TextOp * {
            const auto ops = pg.findTexts(texto);
            EXPECT_EQ(ops.size(), 1u) << texto.toStdString() << " in " << pg.texts().join('|').toStdString();
            return ops.empty() ? nullptr : ops[0];
        };
        // the centred title in bold, its accent whole
        const auto *titulo = unico("Aviso de débito");
        ASSERT_TRUE(titulo);
        EXPECT_EQ(titulo->text, "Aviso de débito");
        EXPECT_TRUE(titulo->font.bold());
        EXPECT_NEAR(titulo->rect.center().x(), pg.sizePx().width() / 2, 2.0);
        // the paragraph on the left, the coloured word red, the rest black and not bold
        const auto *inicio = unico("Prezado cliente");
        const auto *cor = unico("regularize");
        const auto *fim = unico("sua situação.");
        ASSERT_TRUE(inicio && cor && fim);
        EXPECT_NEAR(inicio->rect.left(), qv::report::mmToPx(10), 1.0);
        EXPECT_EQ(cor->color, QColor(255, 0, 0));
        EXPECT_EQ(fim->color, QColor(Qt::black));
        EXPECT_FALSE(inicio->font.bold() || cor->font.bold() || fim->font.bold());
        EXPECT_LE(inicio->rect.right(), cor->rect.left() + 1) << "in the order typed, on one line";
        EXPECT_LE(cor->rect.right(), fim->rect.left() + 1);
        EXPECT_TRUE(unico("Atenciosamente"));
        // the picture shows the red word
        const QImage img = qv::report::renderPageImage(pg);
        int vermelhos = 0;
        for (int y = int(cor->rect.top()); y < int(cor->rect.bottom()); ++y)
            for (int x = int(cor->rect.left()); x < int(cor->rect.right()); ++x) {
                const QColor px = img.pixelColor(x, y);
                vermelhos += px.red() > 200 && px.green() < 80 && px.blue() < 80;
            }
        EXPECT_GT(vermelhos, 20);
        const QString tipo = corpo[0] == '{' ? QStringLiteral("rtf") : QStringLiteral("html");
        QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
        img.save(QStringLiteral(QV_GRAB_DIR "/carta_formatada_%1.png").arg(tipo));
        // the letters as a PDF pass qpdf's check
        const QString pdf = pasta.filePath(QStringLiteral("cartas_%1.pdf").arg(tipo));
        QString erro;
        ASSERT_TRUE(qv::report::exportPdf(doc, pdf, &erro)) << erro.toStdString();
        QProcess qpdf;
        qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
        ASSERT_TRUE(qpdf.waitForFinished(30000));
        EXPECT_EQ(qpdf.exitCode(), 0) << qpdf.readAllStandardOutput().toStdString();
    }
}

// The operator lists customers, presses "Etiquetas" and prints their labels in the label
// window: both windows as the main window opens them, the labels to a captured printer.
TEST(Cartas, LabelsReceiveTheListedCustomers)
{
    qv::datamodule::TestDataModule t;
    auto &c = t.dm.CONEX;
    loja(c);
    const QDate hoje = QDate::currentDate();
    parcela(c, 6, 4, hoje.addDays(-20), {}, 30.0); // PEDRO: overdue 20 days
    c.exec("INSERT INTO ETIQUETAS (AUTCOD_ETI, NOME_ETI, COL_ETI, ESP_ETI, ALT_ETI, LARG_ETI, M_PAG_DIR_ETI, "
           "M_PAG_ESQ_ETI, M_PAG_SUP_ETI, M_PAG_INF_ETI, FONT_ETI) VALUES "
           "(1, 'PIMACO 3 COLUNAS', 3, 2.5, 25.4, 63.5, 5, 7, 10.5, 10, 8)");
    qv::ScriptedMessages msgs;
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado(sessao);
    estado.NomeImpRelatorio = QStringLiteral("ETIQUETADORA");
    qv::mainwindow::RegistroJanelas registro;
    registrarJanelasCartas(registro);
    qv::stock::labelsheets::registrarJanelasEtiquetas(registro);
    QStringList impressoras, etiquetas;
    qv::printing::setPrinterList([] { return QStringList{QStringLiteral("ETIQUETADORA")}; });
    qv::printing::setPrintHandler([&](const qv::report::Document &d, const QString &impressora, QString *) {
        impressoras << impressora;
        for (const auto &p : d.pages)
            etiquetas << p.texts();
        return true;
    });

    struct Caso { Filtro filtro; const char *texto, *aniver; QDate de, ate; const char *dias; QStringList nomes; };
    const Caso casos[] = {
        {Filtro::Nome, "silv", "", {}, {}, "", {"JOSÉ SILVEIRA", "MARIA DA SILVA"}},
        {Filtro::Aniversario, "", "29/02", {}, {}, "", {"ANA PAULA"}},
        // the period leaves José's March instalment out
        {Filtro::Atraso, "", "", QDate(2024, 1, 1), QDate(2024, 1, 31), "10", {"MARIA DA SILVA"}},
        // 30 days leave Pedro's instalment of 20 days out
        {Filtro::Atraso, "", "", QDate(2024, 1, 1), hoje, "30", {"JOSÉ SILVEIRA", "MARIA DA SILVA"}},
    };
    const QStringList todos{"MARIA DA SILVA", "JOSÉ SILVEIRA", "ANA PAULA", "PEDRO"};
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<TForm_cartas *>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        for (const Caso &k : casos) {
            SCOPED_TRACE(nomesFiltros().value(int(k.filtro)).toStdString() + " " + k.dias);
            w->Cmb_filtro->setCurrentIndex(int(k.filtro));
            w->Edit1->setText(k.texto);
            w->ED_ANIVER1->setText(k.aniver);
            w->ED_ANIVER2->setText(k.aniver);
            w->DateEdit1->setDate(k.de.isValid() ? k.de : QDate(2024, 1, 1));
            w->DateEdit2->setDate(k.ate.isValid() ? k.ate : hoje);
            if (*k.dias)
                w->CMB_ATRASO->setCurrentText(k.dias);
            ASSERT_TRUE(w->Button1Click());
            EXPECT_EQ(nomes(*w), k.nomes) << "the letters list what the labels print";
            etiquetas.clear();
            bool viuPainel = false;
            QTimer::singleShot(0, [&] {
                auto *et = qobject_cast<qv::stock::labelsheets::TForm_etiquetas *>(QApplication::activeModalWidget());
                ASSERT_TRUE(et);
                viuPainel = et->Panel_clientes->isVisible();
                et->CB_FOLHAS->setCurrentIndex(et->CB_FOLHAS->findText("PIMACO 3 COLUNAS"));
                QTimer::singleShot(0, [] {
                    auto *d = qobject_cast<qv::printing::TForm_impressao *>(QApplication::activeModalWidget());
                    ASSERT_TRUE(d);
                    d->RB_Imprimir->setChecked(true);
                    d->Button2Click();
                });
                et->BTN_PREPARAR->click();
                et->reject();
            });
            w->BitBtn1->click();
            EXPECT_TRUE(viuPainel);
            for (const QString &n : todos)
                EXPECT_EQ(etiquetas.contains(n), k.nomes.contains(n)) << n.toStdString();
            EXPECT_TRUE(etiquetas.join('|').contains("LINS")) << "with their addresses";
        }
        w->reject();
    });
    qv::mainwindow::ContextoJanela ct{"TForm_cartas", "GerarCartadeCobrana1Click", t.dm, estado, nullptr, {}};
    EXPECT_TRUE(registro.abrir(ct));
    EXPECT_EQ(impressoras, QStringList(std::size(casos), "ETIQUETADORA"));
    qv::printing::setPrintHandler({});
    qv::printing::setPrinterList({});
}
