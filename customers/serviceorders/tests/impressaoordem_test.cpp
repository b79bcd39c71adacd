// The printouts of a service order: the opening sheet (one copy; two as one job with the
// company copy first; with and without check list; with and without logo) and the conclusion
// sheet (products then services, one or two copies in one job, the warranty line, the grand
// total), read back as texts against small expected files; and the order window's commands
// offscreen: the refusals, the copies question's answers and the printed jobs.
#include "janela_ordem.h"
#include "loja_ordem.h"
#include "qv/customers/serviceorders/impressaoordem.h"
#include "qv/customers/serviceorders/tform_ordem.h"
#include "qv/customers/serviceorders/trel_aberturaord.h"
#include "qv/customers/serviceorders/trel_servicos.h"
#include "qv/messages.h"
#include "qv/printing/printing.h"
#include "qv/printing/tform_impressao.h"
#include "qv/report/esperados.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv::customers::serviceorders;
using qv::Decimal;
using qv::report::Document;
using qv::report::Page;
using testes::Janela;
using testes::LojaOrdem;

namespace {

// Every page's texts, "--- página n" between pages, against the expected file (written on
// request when it is missing).
void compararOuGravar(const Document &d, const QString &arquivo)
{
    QStringList textos;
    for (int i = 0; i < d.pageCount(); ++i)
        textos << QStringLiteral("--- página %1").arg(i + 1) << d.pages[size_t(i)].texts();
    qv::report::testing::compararComEsperado(textos, QStringLiteral(QV_ESPERADOS), arquivo);
    // the pages as pictures, for a look
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    for (int i = 0; i < d.pageCount(); ++i)
        qv::report::renderPageImage(d.pages[size_t(i)], 72)
            .save(QStringLiteral(QV_GRAB_DIR "/%1_%2.png").arg(QFileInfo(arquivo).baseName()).arg(i + 1));
}

int imagens(const Page &p)
{
    int n = 0;
    for (const auto &op : p.ops())
        n += std::holds_alternative<qv::report::ImageOp>(op);
    return n;
}

// The data home of a test, with or without the second logo.
struct Casa
{
    qv::datamodule::TestHome home;
    explicit Casa(bool comLogo)
    {
        if (comLogo) {
            QDir(home.path()).mkpath(QStringLiteral("DADOS"));
            QImage logo(60, 30, QImage::Format_RGB32);
            logo.fill(Qt::blue);
            logo.save(home.path() + QStringLiteral("/DADOS/LOGO_EMPRESA2.BMP"), "BMP");
        }
    }
};

OrdemImpressa ordem(bool produtos = true)
{
    OrdemImpressa o;
    o.cliente = QStringLiteral("1  MARIA DA SILVA");
    o.numero = QStringLiteral("00042");
    o.abertura = QDate(2026, 3, 10);
    o.tipo = kTipoProdServ;
    o.id = QStringLiteral("ABC-1234");
    o.produto = QStringLiteral("NOTEBOOK");
    o.marca = QStringLiteral("FIAT");
    o.anoModelo = QStringLiteral("2020");
    o.outras = QStringLiteral("SEM CARREGADOR");
    o.visita = QStringLiteral("É A 1ª VISITA");
    o.contato = QStringLiteral("3333-4444");
    o.problema = QStringLiteral("NÃO LIGA");
    o.solucao = QStringLiteral("TROCA DA FONTE");
    o.operador = QStringLiteral("3 - ANA");
    if (produtos) {
        LinhaProdutoOrdem p;
        p.CODPROD_VD = 101;
        p.NOME_PROD_VD = QStringLiteral("FILTRO DE AR");
        p.QT_VD = Decimal(2);
        p.VLR_VD = Decimal(20);
        p.TOTAL_VD = Decimal(40);
        o.produtos.push_back(p);
        o.descProdutos.reaplicar(Decimal(40));
        o.descProdutos.percentualDigitado(QStringLiteral("10"));
    }
    LinhaServicoOrdem s;
    s.COD_SERV = 7;
    s.DESC_SERV = QStringLiteral("REVISÃO GERAL");
    s.NOME_TEC = QStringLiteral("ANA TÉCNICA");
    s.QUT_SERV = Decimal(1);
    s.VALOR = Decimal(200);
    s.TOTAL_SERV = Decimal(200);
    o.servicos.push_back(s);
    o.descServicos.reaplicar(Decimal(200));
    o.descServicos.valorDigitado(QStringLiteral("25"));
    return o;
}

EmpresaImpressa empresa()
{
    return {QStringLiteral("LOJA MODELO"), QStringLiteral("RUA A, 10"), QStringLiteral("CENTRO  ARACAJU/SE"),
            QStringLiteral("49000-000   (79) 3211-0000"), logoEmpresa2()};
}

const QList<RespostaChecklist> kRespostas = {{QStringLiteral("TELA"), QStringLiteral("BOM"), QStringLiteral("RISCO LEVE")},
                                             {QStringLiteral("TECLADO"), QStringLiteral("RUIM"), QString()}};

// A top-level widget of type T once it shows, handed to `fn` (polled between events); the
// pollers stop when the script ends.
class Roteiro
{
public:
    template <class T>
    void quandoAparecer(std::function<void(T *)> fn)
    {
        auto *t = new QTimer;
        m_timers.emplace_back(t);
        t->setInterval(5);
        QObject::connect(t, &QTimer::timeout, [t, fn] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *x = qobject_cast<T *>(w); x && x->isVisible()) {
                    t->stop();
                    fn(x);
                    return;
                }
        });
        t->start();
    }
    // The copies question answered with `resposta` (nothing: the box is left).
    void vias(const std::optional<QString> &resposta)
    {
        quandoAparecer<QInputDialog>([resposta](QInputDialog *d) {
            perguntas << d->windowTitle() + QLatin1Char('|') + d->labelText() + QLatin1Char('|') + d->textValue();
            if (resposta) {
                d->setTextValue(*resposta);
                d->accept();
            } else {
                d->reject();
            }
        });
    }
    static inline QStringList perguntas;

private:
    std::vector<std::unique_ptr<QTimer>> m_timers;
};

// The jobs the printer received.
struct Impressora
{
    struct Trabalho
    {
        QString impressora;
        int copias = 0;
        std::vector<QStringList> paginas;
    };
    std::vector<Trabalho> trabalhos;
    Impressora()
    {
        qv::printing::setPrintHandler([this](const Document &d, const QString &nome, QString *) {
            Trabalho t{nome, d.copies, {}};
            for (const Page &p : d.pages)
                t.paginas.push_back(p.texts());
            trabalhos.push_back(t);
            return true;
        });
    }
    ~Impressora() { qv::printing::setPrintHandler({}); }
};

} // namespace

// ---- the sheets ----------------------------------------------------------------------------------------------

TEST(AberturaOrdem, UmaViaComChecklistELogo)
{
    Casa casa(true);
    auto r = aberturaOrdem(1, ordem(), empresa(), kRespostas);
    const Document d = r->render();
    ASSERT_EQ(d.pageCount(), 1);
    EXPECT_EQ(d.title, kTituloAbertura);
    compararOuGravar(d, QStringLiteral("abertura_uma_via.txt"));
    const QStringList t = d.pages[0].texts();
    EXPECT_FALSE(t.contains(QStringLiteral("Via Cliente")));
    EXPECT_TRUE(t.contains(QStringLiteral("ASSINATURA DO CLIENTE")));
    EXPECT_EQ(imagens(d.pages[0]), 1) << "the logo of LOGO_EMPRESA2.BMP";
}

TEST(AberturaOrdem, DuasViasNumSoTrabalhoEmpresaPrimeiro)
{
    Casa casa(false);
    auto r = aberturaOrdem(2, ordem(), empresa(), kRespostas);
    auto *c = dynamic_cast<qv::report::CompositeReport *>(r.get());
    ASSERT_NE(c, nullptr);
    const Document d = r->render();
    ASSERT_EQ(d.pageCount(), 2);
    EXPECT_EQ(d.copies, 1);
    compararOuGravar(d, QStringLiteral("abertura_duas_vias.txt"));
    const QStringList empresaVia = d.pages[0].texts(), clienteVia = d.pages[1].texts();
    EXPECT_TRUE(empresaVia.contains(QStringLiteral("Via Empresa")));
    EXPECT_TRUE(empresaVia.contains(QStringLiteral("ASSINATURA DO CLIENTE")));
    EXPECT_TRUE(clienteVia.contains(QStringLiteral("Via Cliente")));
    EXPECT_FALSE(clienteVia.contains(QStringLiteral("ASSINATURA DO CLIENTE")));
    EXPECT_EQ(empresaVia.count(QStringLiteral("NOTEBOOK")), 2) << "the product and the check-list heading";
    EXPECT_EQ(imagens(d.pages[0]) + imagens(d.pages[1]), 0) << "no LOGO_EMPRESA2.BMP, no logo";

    // the customer copy's responsible signature in the middle
    const auto resp = d.pages[1].findTexts(QStringLiteral("RESPONSÁVEL PELA ABERTURA DA ORDEM"));
    ASSERT_EQ(resp.size(), 1u);
    const qreal margem = qv::report::mmToPx(10);
    EXPECT_DOUBLE_EQ(resp[0]->rect.left(), margem + 220);
    EXPECT_DOUBLE_EQ(c->part(1).find(QStringLiteral("QRS_LINHA_RESP"))->geometry.left(), 194);
    EXPECT_DOUBLE_EQ(c->part(0).find(QStringLiteral("QRS_LINHA_RESP_2"))->geometry.left(), 20);
    EXPECT_EQ(c->part(0).summaryBand()->height(), 111);
    EXPECT_EQ(c->part(0).find(QStringLiteral("QRS_linhaFinalA4_2V"))->geometry.top(), 106);
}

TEST(AberturaOrdem, SemChecklistNenhumBlocoEFechoMaisAlto)
{
    Casa casa(false);
    for (const int vias : {1, 2}) {
        SCOPED_TRACE(vias);
        auto r = aberturaOrdem(vias, ordem(), empresa(), {});
        const Document d = r->render();
        ASSERT_EQ(d.pageCount(), vias);
        for (const Page &p : d.pages) {
            const QStringList t = p.texts();
            for (const char *n : {"CHECK LIST PARA:", "NOME DO ITEM CHECADO", "POSIÇÃO", "OBSERVAÇÃO"})
                EXPECT_FALSE(t.contains(QString::fromUtf8(n))) << n;
            EXPECT_EQ(t.count(QStringLiteral("NOTEBOOK")), 1) << "the heading emptied";
            EXPECT_TRUE(t.contains(QStringLiteral("RESPONSÁVEL PELA ABERTURA DA ORDEM")));
        }
        if (vias == 2) {
            auto &c = dynamic_cast<qv::report::CompositeReport &>(*r);
            EXPECT_EQ(c.part(0).summaryBand()->height(), 210);
            EXPECT_EQ(c.part(0).find(QStringLiteral("QRS_linhaFinalA4_2V"))->geometry.top(), 180);
            EXPECT_FALSE(c.part(1).find(QStringLiteral("QRS_linhaFinalA4"))->enabled);
        } else {
            EXPECT_TRUE(r->find(QStringLiteral("QRS_linhaFinalA4"))->enabled);
        }
    }
    compararOuGravar(aberturaOrdem(2, ordem(), empresa(), {})->render(), QStringLiteral("abertura_sem_checklist.txt"));
}

TEST(AberturaOrdem, RespostasDaOrdemEDoClienteNaOrdemGravada)
{
    LojaOrdem l;
    l.ex("INSERT INTO CHECK_LIST_DET (AUTOCOD, NOME_ITEM, ITENSPARA) VALUES (1, 'TELA', 'NOTEBOOK')");
    l.ex("INSERT INTO CHECK_LIST_DET (AUTOCOD, NOME_ITEM, ITENSPARA) VALUES (2, 'TECLADO', 'NOTEBOOK')");
    l.ex("INSERT INTO ORDEM_CHECKLIST (AUTOCOD, COD_ORDEM_ITEM, COD_CLIENTE_ITEM, COD_ITEM, VALOR_ITEM, OBS_ITEM) "
         "VALUES (10, 42, 1, 2, 'RUIM', NULL)");
    l.ex("INSERT INTO ORDEM_CHECKLIST (AUTOCOD, COD_ORDEM_ITEM, COD_CLIENTE_ITEM, COD_ITEM, VALOR_ITEM, OBS_ITEM) "
         "VALUES (11, 42, 1, 1, 'BOM', 'RISCO LEVE')");
    // another customer's list of the same number, another order's
    l.ex("INSERT INTO ORDEM_CHECKLIST (AUTOCOD, COD_ORDEM_ITEM, COD_CLIENTE_ITEM, COD_ITEM, VALOR_ITEM) VALUES (12, 42, 2, 1, 'SIM')");
    l.ex("INSERT INTO ORDEM_CHECKLIST (AUTOCOD, COD_ORDEM_ITEM, COD_CLIENTE_ITEM, COD_ITEM, VALOR_ITEM) VALUES (13, 43, 1, 1, 'SIM')");
    const auto r = respostasChecklist(l.con(), 42, 1);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].nome + "|" + r[0].valor + "|" + r[0].obs, QStringLiteral("TECLADO|RUIM|"));
    EXPECT_EQ(r[1].nome + "|" + r[1].valor + "|" + r[1].obs, QStringLiteral("TELA|BOM|RISCO LEVE"));
    EXPECT_TRUE(respostasChecklist(l.con(), 44, 1).isEmpty());
}

TEST(ConclusaoOrdem, ProdutosDepoisServicosUmaOuDuasVias)
{
    Casa casa(false);
    OrdemImpressa o = ordem();
    o.garantia = QStringLiteral("90 DIAS PARA PEÇAS");
    EXPECT_EQ(o.totalGeral().toString(2), "211.00") << "36,00 of products + 175,00 of services";
    for (const int vias : {1, 2}) {
        SCOPED_TRACE(vias);
        const Document d = QRCompositeReport2(o, empresa(), vias)->render();
        ASSERT_EQ(d.pageCount(), 2);
        EXPECT_EQ(d.copies, vias);
        EXPECT_TRUE(d.pages[0].texts().contains(QStringLiteral("PRODUTOS PARA ESSA ORDEM")));
        EXPECT_TRUE(d.pages[1].texts().contains(QStringLiteral("SERVIÇOS PARA ESSA ORDEM")));
    }
    const Document d = QRCompositeReport2(o, empresa(), 1)->render();
    compararOuGravar(d, QStringLiteral("conclusao_produtos_servicos.txt"));
    const QStringList s = d.pages[1].texts();
    EXPECT_TRUE(s.contains(QStringLiteral("R$ 211,00")));
    EXPECT_TRUE(s.contains(QStringLiteral("Garantia.:")));
    EXPECT_TRUE(s.contains(QStringLiteral("3 - ANA")));

    // the PDF of both pages
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("conclusao.pdf"));
    ASSERT_TRUE(qv::report::exportPdf(d, pdf));
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    if (qpdf.waitForStarted() && qpdf.waitForFinished())
        EXPECT_EQ(qpdf.exitCode(), 0) << qpdf.readAllStandardOutput().toStdString();
}

TEST(ConclusaoOrdem, SoServicosSemTabelaDeProdutosESemGarantia)
{
    Casa casa(false);
    OrdemImpressa o = ordem(false);
    const Document d = QRCompositeReport2(o, empresa(), 1)->render();
    ASSERT_EQ(d.pageCount(), 2);
    const QStringList p = d.pages[0].texts();
    EXPECT_TRUE(p.contains(QStringLiteral("ORDEM DE SERVIÇO CONCLUÍDA Nº ")));
    for (const char *n : {"PRODUTOS PARA ESSA ORDEM", "CÓDIGO", "SUB-TOTAL.......:"})
        EXPECT_FALSE(p.contains(QString::fromUtf8(n))) << n;
    EXPECT_FALSE(d.pages[1].texts().contains(QStringLiteral("Garantia.:")));
    EXPECT_TRUE(d.pages[1].texts().contains(QStringLiteral("R$ 175,00")));
    compararOuGravar(d, QStringLiteral("conclusao_so_servicos.txt"));
}

TEST(ImpressaoOrdem, ViasInformadas)
{
    const std::pair<std::optional<QString>, std::optional<int>> casos[] = {
        {QStringLiteral("1"), 1}, {QStringLiteral("2"), 2}, {QStringLiteral(" 2 "), 2}, {QStringLiteral("3"), {}},
        {QStringLiteral("0"), {}}, {QString(), {}}, {QStringLiteral("dois"), {}}, {QStringLiteral("12"), {}},
        {std::nullopt, {}}};
    for (const auto &[resposta, vias] : casos)
        EXPECT_EQ(viasInformadas(resposta), vias) << (resposta ? resposta->toStdString() : "(deixada)");
}

// ---- the order window ---------------------------------------------------------------------------------------

namespace {

// A stored order with a product and a service, the report printer "Laser".
void ordemGravada(Janela &j)
{
    qv::ScriptedMessages m(true);
    j.estado.NomeImpRelatorio = QStringLiteral("Laser");
    j.novaOrdem(kTipoProdServ);
    j.w->DBEdit4->setText(QStringLiteral("NOTEBOOK"));
    j.produto(QString::number(LojaOrdem::kFiltro), QStringLiteral("1"));
    j.servico(LojaOrdem::kTecAna, QStringLiteral("7"), QStringLiteral("1"));
    ASSERT_TRUE(j.w->BTN_SALVARClick());
    ASSERT_FALSE(j.w->emEdicao());
}

void ctrl(Janela &j, Qt::Key k) { QTest::keyClick(j.w.get(), k, Qt::ControlModifier); }

} // namespace

TEST(ImpressaoOrdemJanela, RecusasSemOrdemEEmEdicao)
{
    Casa casa(false);
    Janela j;
    Impressora imp;
    Roteiro::perguntas.clear();
    {
        qv::ScriptedMessages m;
        ctrl(j, Qt::Key_F);
        ctrl(j, Qt::Key_P);
        EXPECT_EQ(m.texts(), (QStringList{kMsgSemOrdemAtiva, kMsgSemOrdemAtiva}));
    }
    {
        qv::ScriptedMessages m(true);
        j.novaOrdem(kTipoProdServ);
        ASSERT_TRUE(j.w->emEdicao());
    }
    qv::ScriptedMessages m;
    ctrl(j, Qt::Key_F);
    ctrl(j, Qt::Key_A);
    ctrl(j, Qt::Key_P);
    EXPECT_EQ(m.texts(), (QStringList{kMsgSalveAntesImprimir, kMsgSalveAntesImprimir, kMsgSalveAntesImprimir}));
    EXPECT_TRUE(Roteiro::perguntas.isEmpty()) << "no copies question";
    EXPECT_TRUE(imp.trabalhos.empty());
}

TEST(ImpressaoOrdemJanela, AberturaUmaViaPeloDialogoDuasPelaPreviaOutrasNada)
{
    Casa casa(false);
    Janela j;
    ordemGravada(j);
    Impressora imp;
    Roteiro::perguntas.clear();
    qv::ScriptedMessages m;

    // "3" and a left box print nothing
    for (const std::optional<QString> &r : {std::optional<QString>(QStringLiteral("3")), std::optional<QString>()}) {
        Roteiro rot;
        rot.vias(r);
        ctrl(j, Qt::Key_F);
    }
    EXPECT_TRUE(imp.trabalhos.empty());
    EXPECT_EQ(Roteiro::perguntas.value(0), QStringLiteral("Imprimir Abertura da Ordem|Informe o Nº de Vias (1 ou 2)|1"));

    // one copy: the print dialog with its title, printed straight
    QString titulo;
    {
        Roteiro rot;
        rot.vias(QStringLiteral("1"));
        rot.quandoAparecer<qv::printing::TForm_impressao>([&](qv::printing::TForm_impressao *d) {
            titulo = d->Titulo;
            d->RB_Imprimir->setChecked(true);
            d->Button2Click();
        });
        ctrl(j, Qt::Key_F);
    }
    EXPECT_EQ(titulo, kTituloAbertura);
    ASSERT_EQ(imp.trabalhos.size(), 1u);
    EXPECT_EQ(imp.trabalhos[0].impressora, QStringLiteral("Laser"));
    ASSERT_EQ(imp.trabalhos[0].paginas.size(), 1u);
    EXPECT_TRUE(imp.trabalhos[0].paginas[0].contains(QStringLiteral("ASSINATURA DO CLIENTE")));
    EXPECT_TRUE(imp.trabalhos[0].paginas[0].contains(QStringLiteral("1  MARIA DA SILVA")));

    // two copies through the menu of "IMPRIMIR ORDEM": previewed, printed from the preview as one job
    {
        Roteiro rot;
        rot.quandoAparecer<QMenu>([](QMenu *menu) {
            for (QAction *a : menu->actions())
                if (a->text() == QLatin1String("Imprimir Ordem de abertura (CTRL+A)"))
                    a->trigger();
            menu->close();
        });
        rot.vias(QStringLiteral("2"));
        rot.quandoAparecer<qv::printing::TForm_impressao_pers>([](qv::printing::TForm_impressao_pers *p) {
            p->ImprimirClick();
            p->accept();
        });
        j.w->BTN_IMPRIMIR->click();
    }
    ASSERT_EQ(imp.trabalhos.size(), 2u);
    const auto &dois = imp.trabalhos[1];
    EXPECT_EQ(dois.impressora, QStringLiteral("Laser"));
    EXPECT_EQ(dois.copias, 1);
    ASSERT_EQ(dois.paginas.size(), 2u);
    EXPECT_TRUE(dois.paginas[0].contains(QStringLiteral("Via Empresa")));
    EXPECT_TRUE(dois.paginas[1].contains(QStringLiteral("Via Cliente")));
    EXPECT_FALSE(dois.paginas[0].contains(QStringLiteral("CHECK LIST PARA:"))) << "no list saved";
    EXPECT_TRUE(m.texts().isEmpty()) << m.texts().join('|').toStdString();
}

TEST(ImpressaoOrdemJanela, ConclusaoDuasViasNumSoTrabalho)
{
    Casa casa(false);
    Janela j;
    ordemGravada(j);
    Impressora imp;
    qv::ScriptedMessages m;
    {
        Roteiro rot;
        rot.vias(QStringLiteral("4"));
        ctrl(j, Qt::Key_P);
    }
    EXPECT_TRUE(imp.trabalhos.empty());
    {
        Roteiro rot;
        rot.vias(QStringLiteral("2"));
        rot.quandoAparecer<qv::printing::TForm_impressao_pers>([](qv::printing::TForm_impressao_pers *p) {
            p->ImprimirClick();
            p->accept();
        });
        ctrl(j, Qt::Key_P);
    }
    ASSERT_EQ(imp.trabalhos.size(), 1u);
    const auto &t = imp.trabalhos[0];
    EXPECT_EQ(t.copias, 2);
    EXPECT_EQ(t.impressora, QStringLiteral("Laser"));
    ASSERT_EQ(t.paginas.size(), 2u);
    EXPECT_TRUE(t.paginas[0].contains(QStringLiteral("FILTRO DE AR")));
    EXPECT_TRUE(t.paginas[1].contains(QStringLiteral("REVISÃO GERAL")));
    EXPECT_TRUE(t.paginas[1].contains(QStringLiteral("R$ 220,00"))) << "20,00 + 200,00";
    EXPECT_TRUE(t.paginas[1].contains(QStringLiteral("%1 - ANA").arg(j.sessao.CodOperador)));
    EXPECT_FALSE(t.paginas[1].contains(QStringLiteral("Garantia.:"))) << "no warranty chosen";
    EXPECT_TRUE(m.texts().isEmpty()) << m.texts().join('|').toStdString();
}
