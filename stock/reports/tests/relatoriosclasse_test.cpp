// The classes window's reports on a real database seeded with concluded sales, a pre-sale,
// a transfer, a return, purchases and service orders: the sales report by date with its
// day groups and totals, by product, the seller and mode filters, the rankings reading only
// the chosen count, the customer revenue without code 0, services by position, purchases.
#include "qv/report/esperados.h"
#include "qv/datamodule/testing.h"
#include "qv/db/connection.h"
#include "qv/messages.h"
#include "qv/report/document.h"
#include "qv/stock/reports/paineisclasse.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace qv::stock::reports;

namespace {

struct Loja
{
    Loja()
    {
        auto x = [this](const QString &s) { con().exec(s); };
        x(QStringLiteral("insert into FUNCIONARIO (AUTCOD_VDD, NOME_VDD) values (1234, 'JOÃO VENDEDOR')"));
        x(QStringLiteral("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR) values (1234567, 'ATACADO SÃO-JOÃO')"));
        x(QStringLiteral("insert into CLIENTES (COD_CLI, NOME_CLI) values (0, 'FILIAL / CONSUMIDOR')"));
        x(QStringLiteral("insert into CLIENTES (COD_CLI, NOME_CLI) values (5, 'MARIA')"));
        x(QStringLiteral("insert into CLIENTES (COD_CLI, NOME_CLI) values (6, 'PEDRO')"));
        for (int p = 1; p <= 25; ++p)
            x(QStringLiteral("insert into PRODUTOS (COD_PROD, NOME_PROD, CODFOR_PROD, CODCLASSE_PROD) values (%1, 'PRODUTO %1', "
                             "1234567, 1)").arg(p));
        // day 1: sale 1 (VAR, seller 1234, customer 5): product 1 x2 at 10 with 1 off; product 2 x1 at 5
        venda(1, QDate(2025, 3, 1), "VAR", "", 5, 24);
        linha(1, 1, 1, 2, 10, 1, 1234, QDate(2025, 3, 1));
        linha(2, 1, 2, 1, 5, 0, 1234, QDate(2025, 3, 1));
        // day 2: sale 2 (ATA, seller 7, customer 6): product 1 x3 at 8
        venda(2, QDate(2025, 3, 2), "ATA", QString(), 6, 24);
        linha(3, 2, 1, 3, 8, 0, 7, QDate(2025, 3, 2));
        // not concluded: pre-sale, transfer, return (product 25 x 1000 each)
        int id = 10;
        for (const char *st : {"PRE-VENDA", "TRANSF", "DEVOLUCAO"}) {
            venda(id, QDate(2025, 3, 2), "VAR", st, 6, 100000);
            linha(id, id, 25, 1000, 1, 0, 1234, QDate(2025, 3, 2));
            ++id;
        }
        // walk-in customer (code 0)
        venda(20, QDate(2025, 3, 3), "VAR", "", 0, 99999);
        linha(20, 20, 3, 1, 1, 0, 7, QDate(2025, 3, 3));
        // ranking: products 4..24 sold (p - 3) units each on 05/03
        for (int p = 4; p <= 24; ++p) {
            venda(100 + p, QDate(2025, 3, 5), "VAR", QString(), 5, 1);
            linha(100 + p, 100 + p, p, p - 3, 1, 0, 7, QDate(2025, 3, 5));
        }
        x(QStringLiteral("insert into COMPRAS (AUTOCOD_COM, DATAC_COM, CODFOR_COM, NOMFOR_COM) values (1, '2025-03-01', 1234567, 'ATACADO SÃO-JOÃO')"));
        x(QStringLiteral("insert into COMPRAS_DET (AUTOCOD_CD, CODCOMPRA_CD, CODPROD_CD, NOMEPROD_CD, QT_CD, CUSTF_CD) values (1, 1, 1, 'PRODUTO 1', 10, 2.5)"));
        x(QStringLiteral("insert into CAD_SERVICO (AUTOCOD, DESC_SERV) values (1, 'TROCA DE TELA')"));
        x(QStringLiteral("insert into ORDEM_SERV (AUTOCOD, DATA_ABR, CONCLUIDO) values (1, '2025-03-01', 'SIM')"));
        x(QStringLiteral("insert into ORDEM_SERV (AUTOCOD, DATA_ABR, CONCLUIDO) values (2, '2025-03-02', 'NÃO')"));
        x(QStringLiteral("insert into SERVICO (AUTOCOD, COD_SERV, VALOR, N_ORDSV, QUT_SERV, TOTAL_SERV, DESC_COMISS) values (1, 1, 100, 1, 1, 100, 10)"));
        x(QStringLiteral("insert into SERVICO (AUTOCOD, COD_SERV, VALOR, N_ORDSV, QUT_SERV, TOTAL_SERV, DESC_COMISS) values (2, 1, 50, 2, 1, 50, 0)"));
    }
    void venda(int id, const QDate &d, const char *modo, const QString &status, int cli, double total)
    {
        con().exec(QStringLiteral("insert into VENDAS (AUTOCOD_VEN, N_PED_VEN, DATA_VEN, MODO_VEN, STATUS_VEN, CODCLI_VEN, "
                                  "VLR_TOTAL_VEN, VLR_DES_VEN) values (:I, :I, :D, :M, :S, :C, :T, 0)"),
                   {{QStringLiteral("I"), id}, {QStringLiteral("D"), d}, {QStringLiteral("M"), QString::fromLatin1(modo)},
                    {QStringLiteral("S"), status.isEmpty() && id % 2 ? QVariant() : QVariant(status)},
                    {QStringLiteral("C"), cli}, {QStringLiteral("T"), total}});
    }
    void venda(int id, const QDate &d, const char *modo, const char *status, int cli, double total)
    {
        venda(id, d, modo, QString::fromLatin1(status), cli, total);
    }
    void linha(int id, int venda, int prod, double qt, double vlr, double desc, int vendedor, const QDate &d)
    {
        con().exec(QStringLiteral("insert into VENDAS_DET (AUTOCOD_VD, COD_VD, CODPROD_VD, QT_VD, VLR_VD, TOTAL_VD, DESC_VD, "
                                  "CODVENDEDOR_VD, DATA_VD) values (:I, :V, :P, :Q, :U, :T, :DE, :S, :D)"),
                   {{QStringLiteral("I"), id}, {QStringLiteral("V"), venda}, {QStringLiteral("P"), prod}, {QStringLiteral("Q"), qt},
                    {QStringLiteral("U"), vlr}, {QStringLiteral("T"), qt * vlr}, {QStringLiteral("DE"), desc},
                    {QStringLiteral("S"), vendedor}, {QStringLiteral("D"), d}});
    }
    qv::db::Connection &con() { return t.dm.CONEX; }
    qv::datamodule::TestDataModule t;
};

struct Captura
{
    qv::stock::control::ContextoControle ctx()
    {
        qv::stock::control::ContextoControle c;
        c.empresa = QStringLiteral("LOJA MODELO");
        c.impRelatorio = QStringLiteral("LASER");
        c.abrirImpressao = [this](std::unique_ptr<qv::report::Report> r, const QString &t) {
            titulos << t;
            impressoras << r->printerName();
            QStringList todas;
            for (const auto &p : r->render().pages)
                todas << p.texts();
            textos << todas;
        };
        return c;
    }
    QStringList titulos, impressoras;
    QList<QStringList> textos;
};

// The text printed right after `rotulo` (the n-th time it appears).
QString depois(const QStringList &t, const QString &rotulo, int n = 0)
{
    int i = -1;
    for (int k = 0; k <= n; ++k)
        i = int(t.indexOf(rotulo, i + 1));
    return i < 0 ? QStringLiteral("<sem %1>").arg(rotulo) : t.value(i + 1);
}

} // namespace

TEST(RelatoriosClasse, VendasPorDataComGruposETotaisEFiltros)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    Captura cap;
    PainelRelatorioClasse p(l.con(), PainelClasse::Vendas, cap.ctx(), QStringLiteral("LOJA MODELO LTDA"));
    // refusals: no kind, no dates
    EXPECT_FALSE(p.imprimir());
    p.ComboBox1Select(0);
    EXPECT_FALSE(p.imprimir());
    EXPECT_EQ(msgs.texts(), (QStringList{QStringLiteral("Informe o Tipo de Pesquisa que relacionará as vendas!"),
                                         QStringLiteral("Informe as Datas do Período!")}));
    p.Data1->setText(QStringLiteral("01/03/2025"));
    p.Data2->setText(QStringLiteral("02/03/2025"));
    ASSERT_TRUE(p.imprimir());
    EXPECT_EQ(p.dados().recordCount(), 3); // concluded lines only: no pre-sale, transfer or return
    ASSERT_EQ(cap.titulos.value(0), QStringLiteral("Relatório de Vendas"));
    EXPECT_EQ(cap.impressoras.value(0), QStringLiteral("LASER"));
    const QStringList &t = cap.textos[0];
    EXPECT_EQ(depois(t, QStringLiteral("Sub-Total dia:")), QStringLiteral("R$ 25,00"));
    EXPECT_EQ(depois(t, QStringLiteral("Descontos do dia:")), QStringLiteral("R$ 1,00"));
    EXPECT_EQ(depois(t, QStringLiteral("Total Dia:")), QStringLiteral("R$ 24,00"));
    EXPECT_EQ(depois(t, QStringLiteral("Total Dia:"), 1), QStringLiteral("R$ 24,00"));
    EXPECT_EQ(depois(t, QStringLiteral("TOTAL NO PERÍODO:")), QStringLiteral("R$ 48,00"));
    EXPECT_EQ(depois(t, QStringLiteral("Tipo:")), QStringLiteral("Relacionado Todas as vendas"));
    EXPECT_TRUE(t.contains(QStringLiteral("LOJA MODELO LTDA")));
    EXPECT_EQ(t.count(QStringLiteral("DIA:")), 2);

    // the seller 1234 keeps its whole code; the mode filter
    p.CMB_VENDEDOR->setCurrentIndex(p.CMB_VENDEDOR->findText(QStringLiteral("JOÃO VENDEDOR-1234")));
    ASSERT_GT(p.CMB_VENDEDOR->currentIndex(), 0);
    ASSERT_TRUE(p.imprimir());
    EXPECT_EQ(p.dados().recordCount(), 2);
    EXPECT_EQ(depois(cap.textos.last(), QStringLiteral("Vendedor.:")), QStringLiteral("JOÃO VENDEDOR"));
    p.CMB_VENDEDOR->setCurrentIndex(0);
    p.CMB_MODOVENDA->setCurrentIndex(2);
    ASSERT_TRUE(p.imprimir());
    EXPECT_EQ(p.dados().recordCount(), 1);
    // a supplier with a 7-digit code and a hyphen in its name
    p.CMB_MODOVENDA->setCurrentIndex(0);
    p.ComboBox1Select(int(PesquisaVendas::Fornecedor));
    p.ComboBox2->setCurrentIndex(0);
    ASSERT_EQ(p.ComboBox2->currentText(), QStringLiteral("ATACADO SÃO-JOÃO-1234567"));
    ASSERT_TRUE(p.imprimir());
    EXPECT_EQ(p.dados().recordCount(), 3);

    // "Produtos Vendidos" forces "Pesquisar por:" to "Todos"
    p.ComboBox1Select(int(PesquisaVendas::Produto));
    p.ED_CODPROD->setText(QStringLiteral("2"));
    p.CMB_AGRUPARSelect(1);
    EXPECT_EQ(p.ComboBox1->currentIndex(), 0);
    EXPECT_FALSE(p.ComboBox1->isEnabled());
    ASSERT_TRUE(p.imprimir());
    EXPECT_EQ(p.dados().recordCount(), 3); // product 1 VAR, product 1 ATA, product 2 VAR
    EXPECT_EQ(depois(cap.textos.last(), QStringLiteral("TOTAL NO PERÍODO:")), QStringLiteral("R$ 48,00"));
    EXPECT_TRUE(cap.textos.last().contains(QStringLiteral("RELATÓRIO DE VENDAS POR PRODUTOS")));
}

TEST(RelatoriosClasse, RankingsLeemSoAContagemEContamVendasConcluidas)
{
    Loja l;
    Captura cap;
    PainelRelatorioClasse p(l.con(), PainelClasse::DesempenhoProdutos, cap.ctx(), {});
    p.CMB_MAIS->setCurrentText(QStringLiteral("20"));
    ASSERT_TRUE(p.imprimir()); // no dates: everything
    ASSERT_EQ(p.dados().recordCount(), 20);
    EXPECT_EQ(p.dados().valueAt(0, p.dados().fieldIndex(QStringLiteral("CODPROD_VD"))).toInt(), 24); // not the pre-sold 25
    EXPECT_TRUE(cap.textos[0].contains(QStringLiteral("OBS.: LISTA DOS 20 PRODUTOS COM MAIS VENDAS")));
    EXPECT_FALSE(cap.textos[0].contains(QStringLiteral("PERÍODO:")));
    EXPECT_EQ(depois(cap.textos[0], QStringLiteral("PRODUTO 24"), 0), QStringLiteral("21"));
    p.RadioMenos->setChecked(true);
    p.CMB_MENOS->setCurrentText(QStringLiteral("10"));
    p.Data1->setText(QStringLiteral("05/03/2025"));
    ASSERT_TRUE(p.imprimir());
    ASSERT_EQ(p.dados().recordCount(), 10);
    EXPECT_EQ(p.dados().valueAt(0, p.dados().fieldIndex(QStringLiteral("CODPROD_VD"))).toInt(), 4);
    EXPECT_EQ(depois(cap.textos[1], QStringLiteral("PERÍODO:")), QStringLiteral("05/03/25 E 01/01/00"));

    PainelRelatorioClasse c(l.con(), PainelClasse::DesempenhoClientes, cap.ctx(), {});
    ASSERT_TRUE(c.imprimir());
    EXPECT_EQ(cap.titulos.last(), QStringLiteral("Relatório de Clientes com Mais Vendas"));
    // customer 0 left out; PEDRO's pre-sale, transfer and return do not count
    ASSERT_EQ(c.dados().recordCount(), 2);
    EXPECT_EQ(c.dados().valueAt(0, c.dados().fieldIndex(QStringLiteral("NOME_CLI"))).toString(), QStringLiteral("MARIA"));
    EXPECT_EQ(depois(cap.textos.last(), QStringLiteral("TOTAL...:")), QStringLiteral("R$ 69,00"));
    c.RadioMenos->setChecked(true);
    ASSERT_TRUE(c.imprimir());
    EXPECT_EQ(cap.titulos.last(), QStringLiteral("Relatório de Vendas"));
    EXPECT_EQ(depois(cap.textos.last(), QStringLiteral("TOTAL...:")), QStringLiteral("237")); // 234 + 3
}

TEST(RelatoriosClasse, ServicosEComprasComPeriodo)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    Captura cap;
    PainelRelatorioClasse s(l.con(), PainelClasse::Servicos, cap.ctx(), {});
    EXPECT_FALSE(s.imprimir());
    s.Data1->setText(QStringLiteral("01/03/2025"));
    s.Data2->setText(QStringLiteral("31/03/2025"));
    ASSERT_TRUE(s.imprimir()); // "JÁ CONCLUÍDOS" at start
    EXPECT_EQ(s.dados().recordCount(), 1);
    EXPECT_EQ(depois(cap.textos.last(), QStringLiteral("Total Geral....:")), QStringLiteral("R$ 90,00"));
    s.CMB_POSI->setCurrentIndex(0);
    ASSERT_TRUE(s.imprimir());
    EXPECT_EQ(s.dados().recordCount(), 2);
    EXPECT_EQ(depois(cap.textos.last(), QStringLiteral("Total Geral....:")), QStringLiteral("R$ 140,00"));

    PainelRelatorioClasse c(l.con(), PainelClasse::Compras, cap.ctx(), {});
    EXPECT_FALSE(c.imprimir()); // purchases without dates are refused
    c.Data1->setText(QStringLiteral("01/03/2025"));
    c.Data2->setText(QStringLiteral("31/03/2025"));
    c.cmb_fornecedor->setCurrentIndex(1);
    ASSERT_TRUE(c.imprimir());
    EXPECT_EQ(cap.titulos.last(), QStringLiteral("Relatório de Compras"));
    EXPECT_EQ(depois(cap.textos.last(), QStringLiteral("Fornecedor:")), QStringLiteral("ATACADO SÃO-JOÃO"));
    EXPECT_EQ(depois(cap.textos.last(), QStringLiteral("TOTAL GERAL.:")), QStringLiteral("R$ 25,00"));
    EXPECT_EQ(msgs.texts(), (QStringList{QStringLiteral("Favor, informe o período"), QStringLiteral("Informe as Datas do Período!")}));
    s.resize(620, 360);
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    s.grab().save(QStringLiteral(QV_GRAB_DIR "/painel_servicos.png"));
}

TEST(RelatoriosClasse, LayoutsComoOsEsperadosEPdf)
{
    Loja l;
    CabecalhoClasse c;
    c.empresa = QStringLiteral("LOJA MODELO");
    c.razao = QStringLiteral("LOJA MODELO LTDA");
    c.tipo = QStringLiteral("Relacionado Todas as vendas");
    c.vendedor = QStringLiteral(" Todos");
    c.modo = QStringLiteral("Todos");
    c.fornecedor = QStringLiteral(" Todos");
    c.posicao = QStringLiteral("TODOS");
    c.data1 = QStringLiteral("01/03/2025");
    c.data2 = QStringLiteral("31/03/2025");
    c.quantos = 5;
    const QDate de(2025, 3, 1), ate(2025, 3, 31);
    qv::db::ClientDataset ds[8];
    FiltroVendas f;
    f.de = de;
    f.ate = ate;
    abrirVendas(ds[0], l.con(), f);
    f.porProduto = true;
    abrirVendas(ds[1], l.con(), f);
    abrirDesempenhoProdutos(ds[2], l.con(), de, ate, true, 5);
    abrirDesempenhoProdutos(ds[3], l.con(), de, ate, false, 5);
    abrirCompras(ds[4], l.con(), de, ate, std::nullopt);
    abrirServicos(ds[5], l.con(), de, ate, 0);
    abrirDesempenhoClientes(ds[6], l.con(), de, ate, true, 5);
    abrirDesempenhoClientes(ds[7], l.con(), de, ate, false, 5);
    std::unique_ptr<qv::report::Report> r[8] = {TRel_vendas(ds[0], c),         TRel_vendas2(ds[1], c),
                                                QRP_MAISVENDIDOS(ds[2], c, true), QRP_MAISVENDIDOS(ds[3], c, false),
                                                TRel_compras(ds[4], c),        QRP_RELSERV(ds[5], c),
                                                QRP_MAISRENDA_CLI(ds[6], c, true), QRP_MAISRENDA_CLI(ds[7], c, false)};
    const char *nomes[8] = {"trel_vendas", "trel_vendas2", "qrp_maisvendidos", "qrp_menosvendidos",
                            "trel_compras", "qrp_relserv", "qrp_maisrenda_cli", "qrp_maiscompra_cli"};
    QTemporaryDir dir;
    for (int i = 0; i < 8; ++i) {
        qv::report::Document doc = r[i]->render();
        QStringList textos;
        for (const auto &p : doc.pages)
            textos << p.texts();
        qv::report::testing::compararComEsperado(qv::report::testing::comHojeMarcado(textos), QStringLiteral(QV_ESPERADOS),
                                                 QString::fromLatin1(nomes[i]) + QStringLiteral("_esperado.txt"));
        EXPECT_TRUE(qv::report::exportPdf(doc, dir.filePath(QString::fromLatin1(nomes[i]) + QStringLiteral(".pdf"))))
            << nomes[i];
    }
}
