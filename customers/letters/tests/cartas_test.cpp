// The commercial letters on a real database, offscreen: models, filters, printing and labels.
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
#include "qv/richtext.h"
#include "qv/stock/labelsheets/tform_etiquetas.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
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

TEST(Cartas, LabelsReceiveTheListedCustomers)
{
    qv::datamodule::TestDataModule t;
    loja(t.dm.CONEX);
    qv::ScriptedMessages msgs;
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado(sessao);
    qv::mainwindow::RegistroJanelas registro;
    qv::stock::labelsheets::registrarJanelasEtiquetas(registro);
    TForm_cartas w(t.dm.CONEX, contexto(nullptr));
    QStringList vistos;
    QString filtroVisto;
    w.Cmb_filtro->setCurrentIndex(int(Filtro::Nome));
    w.Edit1->setText("SILV");
    ASSERT_TRUE(w.Button1Click());
    QTimer::singleShot(0, [&] {
        if (QWidget *d = QApplication::activeModalWidget()) {
            vistos << d->objectName();
            d->close();
        }
    });
    qv::mainwindow::ContextoJanela et{"TForm_etiquetas", "Cartas", t.dm, estado, nullptr, {}};
    et.extras.insert("origemClientes",
                     QVariant::fromValue(static_cast<const qv::stock::labelsheets::OrigemClientes *>(&w)));
    EXPECT_TRUE(registro.abrir(et));
    EXPECT_EQ(vistos.size(), 1);
    EXPECT_EQ(w.filtro(), "Nome");
    EXPECT_EQ(w.clientesFiltrados().size(), 2);
    EXPECT_EQ(w.clientesFiltrados()[0].value("CIDADE_CLI").toString(), "LINS");
}
