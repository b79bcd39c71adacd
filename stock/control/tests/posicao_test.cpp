#include "fixture.h"

#include "qv/db/tablemodel.h"
#include "qv/mainwindow/servicos.h"
#include "qv/report/document.h"
#include "qv/search/tform_pesquisa.h"
#include "qv/stock/control/panel_pos_estoq.h"
#include "qv/stock/control/posicaoestoque.h"
#include "qv/stock/control/relatorios.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <zip.h>
#include <gtest/gtest.h>

using namespace qv::stock::control;
using ctltest::Loja;

namespace {

void lojaPosicao(Loja &l)
{
    l.produto(1, "ARROZ", 0);
    l.produto(2, "FEIJAO", -3);
    l.produto(3, "ACUCAR", 1);
    l.produto(4, "DETERGENTE", 5, 1, 2, "002");
    l.produto(5, "SABAO", 1, 1234567, 2, "002");
    l.produto(6, "ORFAO", 2, 999); // supplier row missing
}

} // namespace

TEST(Posicao, ComparisonsFiltersCountAndTotal)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    lojaPosicao(l);
    qv::db::ClientDataset cds;
    struct Caso { int op; const char *valor; bool semZero; ListarPor por; QVariant cod; int n; double total; };
    const Caso casos[] = {
        {0, "0", true, ListarPor::Tudo, {}, 0, 0},         // "IGUAL" 0 without zero: nothing
        {0, "0", false, ListarPor::Tudo, {}, 1, 0},
        {3, "0", false, ListarPor::Tudo, {}, 1, -3},       // "Menor que" 0: negative stock
        {0, "1", false, ListarPor::Tudo, {}, 2, 2},
        {2, "1", false, ListarPor::Tudo, {}, 4, 9},        // the product without supplier row counts
        {1, "5", true, ListarPor::Tudo, {}, 5, 6},
        {2, "0", false, ListarPor::Classe, 2, 2, 6},
        {2, "0", false, ListarPor::Fornecedor, 1234567, 1, 1}, // seven-digit code
        {2, "0", false, ListarPor::Subclasse, "002", 2, 6},
        {4, "0,5", false, ListarPor::Tudo, {}, 4, 9},
    };
    for (const Caso &k : casos) {
        FiltroPosicao f;
        f.comparacao = k.op;
        f.valor = QString::fromLatin1(k.valor);
        f.semZero = k.semZero;
        f.listarPor = k.por;
        f.codigo = k.cod;
        ASSERT_TRUE(PosicaoEstoque::consultar(l.con(), cds, f)) << k.op << k.valor;
        const ResumoPosicao r = PosicaoEstoque::resumo(cds);
        EXPECT_EQ(r.produtos, k.n) << k.op << k.valor << int(k.por);
        EXPECT_DOUBLE_EQ(r.totalEstoque, k.total) << k.op << k.valor << int(k.por);
    }
    // refusals keep the previous list
    FiltroPosicao f;
    f.listarPor = ListarPor::Classe;
    EXPECT_FALSE(PosicaoEstoque::consultar(l.con(), cds, f));
    EXPECT_EQ(msgs.last(), kInformeListagem);
    f.listarPor = ListarPor::Tudo;
    f.valor = "um";
    EXPECT_FALSE(PosicaoEstoque::consultar(l.con(), cds, f));
    EXPECT_EQ(msgs.last(), kValorPosicaoInvalido);
    EXPECT_EQ(cds.recordCount(), 4);
}

TEST(Posicao, PickListsKeepWholeCodes)
{
    Loja l;
    const auto forn = PosicaoEstoque::itens(l.con(), ListarPor::Fornecedor);
    ASSERT_EQ(forn.size(), 2);
    EXPECT_EQ(forn[0].texto, "ATACADO SETE-DIGITOS-1234567");
    EXPECT_EQ(forn[0].codigo.toInt(), 1234567);
    const auto cla = PosicaoEstoque::itens(l.con(), ListarPor::Classe);
    ASSERT_EQ(cla.size(), 2);
    EXPECT_EQ(cla[1].texto, "2-LIMPEZA");
    EXPECT_EQ(cla[1].codigo.toInt(), 2);
    const auto sub = PosicaoEstoque::itens(l.con(), ListarPor::Subclasse);
    ASSERT_EQ(sub.size(), 2);
    EXPECT_EQ(sub[1].texto, "002-CASA-LAR");
    EXPECT_EQ(sub[1].codigo.toString(), "002");
}

TEST(Posicao, PanelInSearchWindowSortsExportsPrintsAndLeavesTheSearchAlone)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    lojaPosicao(l);
    l.con().exec("INSERT INTO CLIENTES (COD_CLI, NOME_CLI) VALUES (7, 'JOAO DA SILVA')");
    // the search window's result, as a customer search left it
    l.t.dm.CDS_PESQG.open(l.con(), "SELECT COD_CLI, NOME_CLI FROM CLIENTES");
    ASSERT_EQ(l.t.dm.CDS_PESQG.recordCount(), 1);

    ContextoControle ctx;
    ctx.empresa = "MERCADINHO";
    std::unique_ptr<qv::report::Report> impresso;
    ctx.abrirImpressao = [&](std::unique_ptr<qv::report::Report> r, const QString &) { impresso = std::move(r); };
    QTemporaryDir dir;
    const QString planilha = dir.filePath("posicao.xlsx");
    ctx.exportarExcel = [&](const qv::db::DatasetTableModel &m, const QString &legenda, const QList<int> &ordem) {
        EXPECT_EQ(legenda, "Posição de Estoque - Quorvel");
        ASSERT_TRUE(qv::mainwindow::exportarPlanilha(planilha, *m.dataset(), qv::mainwindow::colunasDaGrade(m), legenda,
                                                     {}, nullptr, ordem));
    };
    qv::search::TForm_pesquisa pesq(l.con(), l.t.dm.CDS_PESQG);
    auto *painel = new Panel_pos_estoq(l.con(), ctx);
    pesq.setPainelPosicaoEstoque(painel);
    painel->listarPor(2);
    EXPECT_TRUE(painel->ComboBox4->isEnabled());
    EXPECT_EQ(painel->LBL_ETIQPESQ->text(), "Informe a Classe:");
    painel->ComboBox4->setCurrentIndex(1);
    painel->ComboBox1->setCurrentIndex(2);
    painel->VLR_POSI->setText("0");
    painel->consultar();
    EXPECT_EQ(painel->LBL_NPROD->text(), "2");
    EXPECT_EQ(painel->LBL_TOTALESTOQ->text(), "6");
    painel->listarPor(0);
    EXPECT_FALSE(painel->ComboBox4->isEnabled());
    painel->ComboBox1->setCurrentIndex(0);
    painel->VLR_POSI->setText("7");
    painel->consultar();
    EXPECT_EQ(painel->LBL_NPROD->text(), "0");
    EXPECT_EQ(painel->LBL_TOTALESTOQ->text(), "0");
    painel->ComboBox1->setCurrentIndex(2);
    painel->VLR_POSI->setText("1");
    painel->consultar();
    ASSERT_EQ(painel->LBL_NPROD->text(), "4");
    // sorting by the name column in memory
    painel->ordenacao()->sort(1, Qt::AscendingOrder);
    const QList<int> ordem = painel->ordemAtual();
    ASSERT_EQ(ordem.size(), 4);
    EXPECT_EQ(painel->CDS_POSI().valueAt(ordem[0], painel->CDS_POSI().fieldIndex("NOME_PROD")).toString(), "ACUCAR");
    painel->exportar();
    ASSERT_TRUE(QFile::exists(planilha));
    {
        int err = 0;
        zip_t *z = zip_open(planilha.toUtf8().constData(), ZIP_RDONLY, &err);
        ASSERT_TRUE(z);
        zip_stat_t st;
        ASSERT_EQ(zip_stat(z, "xl/sharedStrings.xml", 0, &st), 0);
        QByteArray xml(int(st.size), 0);
        zip_file_t *f = zip_fopen(z, "xl/sharedStrings.xml", 0);
        zip_fread(f, xml.data(), st.size);
        zip_fclose(f);
        zip_close(z);
        const QString s = QString::fromUtf8(xml);
        EXPECT_TRUE(s.contains("DESCRIÇÃO DO PRODUTO"));
        EXPECT_TRUE(s.contains("ORFAO"));
        EXPECT_LT(s.indexOf("ACUCAR"), s.indexOf("SABAO"));
    }
    painel->imprimir();
    ASSERT_TRUE(impresso);
    EXPECT_EQ(impresso->label("QRL_TOTALITENS")->text, "4");
    EXPECT_EQ(impresso->label("QRL_EMPRESA_POSICAO_ESTOQ")->text, "MERCADINHO");
    const qv::report::Document doc = impresso->render();
    ASSERT_EQ(doc.pageCount(), 1);
    const QString pdf = dir.filePath("posicao.pdf");
    ASSERT_TRUE(qv::report::exportPdf(doc, pdf));
    EXPECT_GT(QFile(pdf).size(), 1000);
    // the customer result is intact
    EXPECT_EQ(l.t.dm.CDS_PESQG.recordCount(), 1);
    EXPECT_EQ(l.t.dm.CDS_PESQG.value("NOME_CLI").toString(), "JOAO DA SILVA");
    EXPECT_EQ(pesq.painelPosicaoEstoque(), painel);
}
