// The product history on a real database: the lists of each kind, the open ends of the
// period, the supplier's purchases, the totals, the customer of a sale, the printed lists
// against their expected pages, and the window opened with a code through the registry.
#include "textosinteiros.h"
#include "qv/report/esperados.h"
#include "qv/datamodule/testing.h"
#include "qv/db/connection.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"
#include "qv/report/document.h"
#include "qv/stock/picker/tform_consprod.h"
#include "qv/stock/products/tform_produtos.h"
#include "qv/stock/reports/registro.h"
#include "qv/stock/reports/tform_histprod.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv::stock::reports;

namespace {

struct Loja
{
    Loja()
    {
        auto x = [this](const char *sql) { con().exec(QString::fromUtf8(sql)); };
        x("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR) values (1, 'DISTRIBUIDORA CENTRAL')");
        x("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR) values (1234567, 'ATACADO SÃO-JOÃO')");
        x("insert into CLASSE (AUTCOD_CLA, NOME_CLA) values (1, 'BEBIDAS')");
        x("insert into CLASSE (AUTCOD_CLA, NOME_CLA) values (2, 'LIMPEZA')");
        x("insert into SUBCLASSE (AUTCOD_SUB, COD_CLA, NOME_SUB, COD_SUBCLA) values (1, 1, 'GERAL', '001')");
        x("insert into SUBCLASSE (AUTCOD_SUB, COD_CLA, NOME_SUB, COD_SUBCLA) values (2, 2, 'CASA-LAR', '002')");
        // 10 and 11: supplier 1, class 1; 20: supplier 1234567, class 2
        x("insert into PRODUTOS (COD_PROD, NOME_PROD, CODFOR_PROD, CODCLASSE_PROD, CODSUBCLA_PROD, ESTOQ_PROD) "
          "values (10, 'REFRIGERANTE 2L', 1, 1, '001', 40)");
        x("insert into PRODUTOS (COD_PROD, NOME_PROD, CODFOR_PROD, CODCLASSE_PROD, CODSUBCLA_PROD, ESTOQ_PROD) "
          "values (11, 'SUCO DE UVA', 1, 1, '001', 2.5)");
        x("insert into PRODUTOS (COD_PROD, NOME_PROD, CODFOR_PROD, CODCLASSE_PROD, CODSUBCLA_PROD, ESTOQ_PROD) "
          "values (20, 'DETERGENTE', 1234567, 2, '002', -3)");
        x("insert into CLIENTES (COD_CLI, NOME_CLI, END_CLI, COMPL_CLI, BAIRRO_CLI, CIDADE_CLI, ESTADO_CLI, CPFCNPJ_CLI, "
          "FONE1_CLI) values (5, 'MARIA DA SILVA', 'RUA A, 10', 'CASA 2', 'CENTRO', 'SÃO PAULO', 'SP', '12345678909', "
          "'1133334444')");
        // sales: 1 on 10/01/2025 (customer 5), 2 on 15/02/2025 (walk-in), 3 on 20/03/2025
        venda(1, 101, QDate(2025, 1, 10), 5, QString(), QStringLiteral("DINHEIRO"));
        venda(2, 102, QDate(2025, 2, 15), 0, QStringLiteral("JOSÉ AVULSO"), QStringLiteral("CARTÃO"));
        venda(3, 103, QDate(2025, 3, 20), 5, QString(), QStringLiteral("PIX"));
        linhaVenda(1, 1, 10, 2, 5.00, 0.50);  // net unit 4,50, net total 9,50
        linhaVenda(2, 1, 20, 1, 3.00, 0);
        linhaVenda(3, 2, 10, 1, 5.00, 0);
        linhaVenda(4, 3, 11, 3, 4.00, 1.00);  // 12 - 1 = 11
        // purchases: 1 from supplier 1 (product 10); 2 from supplier 1234567 (product 10 and 20)
        compra(1, QDate(2025, 1, 5), 1, QStringLiteral("DISTRIBUIDORA CENTRAL"));
        compra(2, QDate(2025, 2, 5), 1234567, QStringLiteral("ATACADO SÃO-JOÃO"));
        linhaCompra(1, 1, 10, QStringLiteral("REFRIGERANTE 2L"), 12, 2.50);
        linhaCompra(2, 2, 10, QStringLiteral("REFRIGERANTE 2L"), 6, 2.40);
        linhaCompra(3, 2, 20, QStringLiteral("DETERGENTE"), 10, 1.333);
    }
    qv::db::Connection &con() { return t.dm.CONEX; }
    void venda(int id, int ped, const QDate &d, int cli, const QString &avulso, const QString &meio)
    {
        con().exec(QStringLiteral("insert into VENDAS (AUTOCOD_VEN, N_PED_VEN, DATA_VEN, CODCLI_VEN, CLIENTE_AVULSO_VEN, "
                                  "MEIO_PAGTO_VEN, STATUS_VEN) values (:I, :P, :D, :C, :A, :M, '')"),
                   {{QStringLiteral("I"), id}, {QStringLiteral("P"), ped}, {QStringLiteral("D"), d}, {QStringLiteral("C"), cli},
                    {QStringLiteral("A"), avulso.isEmpty() ? QVariant() : QVariant(avulso)}, {QStringLiteral("M"), meio}});
    }
    void linhaVenda(int id, int venda, int prod, double qt, double vlr, double desc)
    {
        con().exec(QStringLiteral("insert into VENDAS_DET (AUTOCOD_VD, COD_VD, CODPROD_VD, QT_VD, VLR_VD, TOTAL_VD, DESC_VD) "
                                  "values (:I, :V, :P, :Q, :U, :T, :D)"),
                   {{QStringLiteral("I"), id}, {QStringLiteral("V"), venda}, {QStringLiteral("P"), prod}, {QStringLiteral("Q"), qt},
                    {QStringLiteral("U"), vlr}, {QStringLiteral("T"), qt * vlr}, {QStringLiteral("D"), desc}});
    }
    void compra(int id, const QDate &d, int forn, const QString &nome)
    {
        con().exec(QStringLiteral("insert into COMPRAS (AUTOCOD_COM, DATAC_COM, N_NF_COM, CODFOR_COM, NOMFOR_COM) "
                                  "values (:I, :D, :I, :F, :N)"),
                   {{QStringLiteral("I"), id}, {QStringLiteral("D"), d}, {QStringLiteral("F"), forn}, {QStringLiteral("N"), nome}});
    }
    void linhaCompra(int id, int compra, int prod, const QString &nome, double qt, double custo)
    {
        con().exec(QStringLiteral("insert into COMPRAS_DET (AUTOCOD_CD, CODCOMPRA_CD, CODPROD_CD, NOMEPROD_CD, QT_CD, CUSTF_CD) "
                                  "values (:I, :C, :P, :N, :Q, :U)"),
                   {{QStringLiteral("I"), id}, {QStringLiteral("C"), compra}, {QStringLiteral("P"), prod},
                    {QStringLiteral("N"), nome}, {QStringLiteral("Q"), qt}, {QStringLiteral("U"), custo}});
    }
    qv::datamodule::TestDataModule t;
};

QList<qint64> coluna(const qv::db::ClientDataset &ds, const char *campo)
{
    QList<qint64> l;
    const int i = ds.fieldIndex(QString::fromLatin1(campo));
    for (int r = 0; r < ds.recordCount(); ++r)
        l << ds.valueAt(r, i).toLongLong();
    return l;
}

using L = QList<qint64>;

} // namespace

TEST(HistoricoProdutos, PeriodoERecusas)
{
    const QDate a(2025, 2, 1), b(2025, 3, 1);
    struct Caso { std::optional<QDate> de, ate; QDate d1, d2; };
    for (const Caso &c : {Caso{{}, {}, QDate(1900, 1, 1), QDate(2100, 1, 1)}, Caso{a, {}, a, QDate(2100, 1, 1)},
                          Caso{{}, b, QDate(1900, 1, 1), b}, Caso{a, b, a, b}}) {
        const Periodo p = periodoHistorico(c.de, c.ate);
        EXPECT_EQ(p.de, c.d1);
        EXPECT_EQ(p.ate, c.d2);
    }
    struct Recusa { TipoHistorico tipo; QVariant chave; const char *msg; };
    for (const Recusa &r : {Recusa{TipoHistorico::Nenhum, 1, "Favor informe o Tipo da Pesquisa que deseja Fazer!"},
                            Recusa{TipoHistorico::Produto, QVariant(), "Informe o código de um produto"},
                            Recusa{TipoHistorico::Produto, QString(), "Informe o código de um produto"},
                            Recusa{TipoHistorico::Produto, 10, ""}, Recusa{TipoHistorico::Classe, QVariant(), "Informe a Classe!"},
                            Recusa{TipoHistorico::Fornecedor, QVariant(), "Informe o Fornecedor!"},
                            Recusa{TipoHistorico::Subclasse, QStringLiteral("001"), ""}}) {
        ConsultaHistorico q;
        q.tipo = r.tipo;
        q.chave = r.chave;
        EXPECT_EQ(recusaConsulta(q), QString::fromUtf8(r.msg));
    }
}

TEST(HistoricoProdutos, ListasPorTipoPeriodoETotais)
{
    Loja l;
    // the pick lists keep the whole code beside the text; a hyphen in a name does not matter
    const auto forn = itensHistorico(l.con(), TipoHistorico::Fornecedor);
    ASSERT_EQ(forn.size(), 2);
    EXPECT_EQ(forn[0].texto, QStringLiteral("ATACADO SÃO-JOÃO-1234567"));
    EXPECT_EQ(forn[0].codigo.toLongLong(), 1234567);
    const auto sub = itensHistorico(l.con(), TipoHistorico::Subclasse);
    ASSERT_EQ(sub.size(), 2);
    EXPECT_EQ(sub[1].texto, QStringLiteral("002-CASA-LAR"));
    EXPECT_EQ(sub[1].codigo.toString(), QStringLiteral("002"));
    EXPECT_EQ(itensHistorico(l.con(), TipoHistorico::Classe)[0].texto, QStringLiteral("1-BEBIDAS"));

    struct Caso
    {
        TipoHistorico tipo;
        QVariant chave;
        std::optional<QDate> de, ate;
        L vendidos, comprados, estoque; // sold lines' product codes, bought lines' product codes, stock codes
        const char *valorVendido, *valorComprado;
    };
    const std::vector<Caso> casos{
        // no dates: the whole history
        {TipoHistorico::Produto, 10, {}, {}, L{10, 10}, L{10, 10}, L{10}, "R$ 14,50", "R$ 44,40"},
        // only the first date: up to the far future
        {TipoHistorico::Produto, 10, QDate(2025, 2, 1), {}, L{10}, L{10}, L{10}, "R$ 5,00", "R$ 14,40"},
        // only the second date: everything up to it
        {TipoHistorico::Produto, 10, {}, QDate(2025, 1, 31), L{10}, L{10}, L{10}, "R$ 9,50", "R$ 30,00"},
        {TipoHistorico::Classe, 1, {}, {}, L{10, 10, 11}, L{10, 10}, L{10, 11}, "R$ 25,50", "R$ 44,40"},
        {TipoHistorico::Subclasse, QStringLiteral("002"), {}, {}, L{20}, L{20}, L{20}, "R$ 3,00", "R$ 13,33"},
        // a supplier: purchases made from it; sales and stock of the products it supplies
        {TipoHistorico::Fornecedor, 1234567, {}, {}, L{20}, L{10, 20}, L{20}, "R$ 3,00", "R$ 27,73"},
        {TipoHistorico::Fornecedor, 1, QDate(2025, 1, 1), QDate(2025, 2, 28), L{10, 10}, L{10}, L{10, 11}, "R$ 14,50",
         "R$ 30,00"},
    };
    for (const Caso &c : casos) {
        ConsultaHistorico q;
        q.tipo = c.tipo;
        q.chave = c.chave;
        q.periodo = periodoHistorico(c.de, c.ate);
        qv::db::ClientDataset v, b, e;
        abrirVendidos(v, l.con(), q);
        abrirComprados(b, l.con(), q);
        abrirEstoque(e, l.con(), q);
        const QString nome = QStringLiteral("%1 %2").arg(int(c.tipo)).arg(c.chave.toString());
        EXPECT_EQ(coluna(v, "CODPROD_VD"), c.vendidos) << nome.toStdString();
        EXPECT_EQ(coluna(b, "CODPROD_CD"), c.comprados) << nome.toStdString();
        EXPECT_EQ(coluna(e, "COD_PROD"), c.estoque) << nome.toStdString();
        const TotaisHistorico t = totaisHistorico(v, b, e);
        EXPECT_EQ(qv::formatMoney(t.vendidoValor), QString::fromUtf8(c.valorVendido)) << nome.toStdString();
        EXPECT_EQ(qv::formatMoney(t.compradoValor), QString::fromUtf8(c.valorComprado)) << nome.toStdString();
    }
    // the sold list carries the net unit value and the net line total
    ConsultaHistorico q{TipoHistorico::Produto, 10, periodoHistorico({}, {})};
    qv::db::ClientDataset v;
    abrirVendidos(v, l.con(), q);
    EXPECT_DOUBLE_EQ(v.valueAt(0, v.fieldIndex(QStringLiteral("VALOR_VENDIDO"))).toDouble(), 4.5);
    EXPECT_DOUBLE_EQ(v.valueAt(0, v.fieldIndex(QStringLiteral("TOTAL_VENDIDO"))).toDouble(), 9.5);
}

TEST(HistoricoProdutos, ClienteDaVenda)
{
    Loja l;
    const ClienteDaVenda registrado = clienteDaVenda(l.con(), 1);
    ASSERT_TRUE(registrado.achou);
    EXPECT_EQ(registrado.nome, QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(registrado.linhas,
              (QStringList{QStringLiteral("ENDEREÇO: RUA A, 10 - CASA 2"),
                           QStringLiteral("BAIRRO: CENTRO CIDADE: SÃO PAULO UF: SP"), QStringLiteral("CPF: 12345678909"),
                           QStringLiteral("FONE 1: 1133334444 FONE 2:  FONE 3: ")}));
    EXPECT_EQ(clienteDaVenda(l.con(), 2).nome, QStringLiteral("JOSÉ AVULSO"));
    EXPECT_FALSE(clienteDaVenda(l.con(), 99).achou);
}

TEST(HistoricoProdutos, ListasImpressasComoAsEsperadas)
{
    Loja l;
    ConsultaHistorico q{TipoHistorico::Fornecedor, 1234567, periodoHistorico({}, {})};
    qv::db::ClientDataset ds[3];
    abrirVendidos(ds[0], l.con(), q);
    abrirComprados(ds[1], l.con(), q);
    abrirEstoque(ds[2], l.con(), q);
    const CabecalhoHistorico c{QStringLiteral("LOJA MODELO"), QStringLiteral("Fornecedor - ATACADO SÃO-JOÃO-1234567"),
                               QStringLiteral(" E "), QStringLiteral("R$ 1,00")};
    std::unique_ptr<qv::report::Report> r[3] = {QRP_HISTVENDIDO(ds[0], c), QRP_HISTCOMPRADO(ds[1], c),
                                                QRP_HISTESTOQ(ds[2], c)};
    const char *arquivos[3] = {"histvendido_esperado.txt", "histcomprado_esperado.txt", "histestoq_esperado.txt"};
    for (int i = 0; i < 3; ++i) {
        qv::report::Document doc = r[i]->render();
        ASSERT_EQ(doc.pageCount(), 1);
        const QStringList textos = qv::report::testing::comHojeMarcado(doc.pages[0].texts());
        qv::report::testing::compararComEsperado(textos, QStringLiteral(QV_ESPERADOS), QString::fromLatin1(arquivos[i]));
        QTemporaryDir dir;
        EXPECT_TRUE(qv::report::exportPdf(doc, dir.filePath(QStringLiteral("h.pdf"))));
    }
}

TEST(HistoricoProdutos, JanelaAbertaComCodigoPeloRegistro)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    qv::operators::OperatorSession sessao;
    sessao.NivelOperador = 1;
    qv::mainwindow::EstadoForm1 estado(sessao);
    estado.NomeImpRelatorio = QStringLiteral("LASER");
    qv::mainwindow::RegistroJanelas reg;
    registrarJanelasRelatorios(reg);
    bool viu = false;
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<TForm_HistProd *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        viu = true;
        EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("Produto"));
        EXPECT_EQ(w->Edit1->text(), QStringLiteral("10"));
        EXPECT_EQ(w->vendidos().recordCount(), 2);
        EXPECT_EQ(w->comprados().recordCount(), 2);
        EXPECT_EQ(w->LBL_VLRVENDIDO->text(), QStringLiteral("R$ 14,50"));
        EXPECT_EQ(w->LBL_VLRCOMPRADO->text(), QStringLiteral("R$ 44,40"));
        EXPECT_EQ(w->LBL_ESTOQUE->text(), QStringLiteral("40"));
        // the customer of the second sale (a walk-in customer); "Fechar" empties the panel
        w->DBGrid[0]->setCurrentIndex(w->DBGrid[0]->model()->index(1, 0));
        w->mostrarCliente();
        EXPECT_TRUE(w->Panel_cliente->isVisible());
        EXPECT_EQ(w->LBL_CLIENTE->text(), QStringLiteral("JOSÉ AVULSO"));
        // a class query without a chosen item is refused; a bad date keeps the lists
        w->escolherTipo(1);
        w->ComboBox2->setCurrentIndex(-1);
        EXPECT_FALSE(w->consultar());
        w->escolherTipo(0);
        w->E_DATA1->setText(QStringLiteral("31/02/2025"));
        EXPECT_FALSE(w->consultar());
        EXPECT_EQ(w->vendidos().recordCount(), 2);
        // the window as it opens fits the screen with every text whole
        const QSize fora = w->frameGeometry().size();
        EXPECT_LE(fora.width(), 1366);
        EXPECT_LE(fora.height(), 768);
        EXPECT_EQ(qv::teste::textosCortados(*w), QStringList());
        QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
        w->grab().save(QStringLiteral(QV_GRAB_DIR "/historico.png"));
        w->fecharCliente();
        EXPECT_FALSE(w->Panel_cliente->isVisible());
        w->reject();
    });
    qv::mainwindow::ContextoJanela ctx{QStringLiteral("TForm_HistProd"), QStringLiteral("BTN_HISTORICOClick"), l.t.dm, estado,
                                       nullptr, {{QStringLiteral("codigo"), 10}}};
    EXPECT_TRUE(reg.abrir(ctx));
    EXPECT_TRUE(viu);
    EXPECT_EQ(msgs.texts(), (QStringList{QStringLiteral("Informe a Classe!"),
                                         QStringLiteral("Data inválida: 31/02/2025. Informe a data como dd/mm/aaaa.")}));

    // levels 3 and 4 are refused
    sessao.NivelOperador = 3;
    EXPECT_TRUE(reg.abrir(ctx));
    EXPECT_EQ(msgs.texts().last(), QStringLiteral("Seu nível de acesso ao sistema não permite executar essa operação!"));
}

TEST(HistoricoProdutos, JanelaImprimeEExportaCadaLista)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado(sessao);
    QStringList titulos, impressoras, legendas;
    QList<QStringList> paginas;
    QList<int> linhas;
    qv::stock::control::ContextoControle ctx;
    ctx.empresa = QStringLiteral("LOJA MODELO");
    ctx.impRelatorio = QStringLiteral("LASER");
    ctx.abrirImpressao = [&](std::unique_ptr<qv::report::Report> r, const QString &t) {
        titulos << t;
        impressoras << r->printerName();
        paginas << r->render().pages.at(0).texts();
    };
    ctx.exportarExcel = [&](const qv::db::DatasetTableModel &, const QString &legenda, const QList<int> &ordem) {
        legendas << legenda;
        linhas << int(ordem.size());
    };
    TForm_HistProd w(l.t.dm, estado, ctx);
    // no kind: refused; the supplier kind by its list, whose code rides beside the text
    EXPECT_FALSE(w.consultar());
    w.escolherTipo(int(TipoHistorico::Fornecedor));
    w.ComboBox2->setCurrentIndex(w.ComboBox2->findText(QStringLiteral("ATACADO SÃO-JOÃO-1234567")));
    ASSERT_TRUE(w.consultar());
    EXPECT_EQ(w.comprados().recordCount(), 2);
    for (int i = 0; i < 3; ++i) {
        w.imprimir(i);
        w.exportar(i);
    }
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Histórico de produtos Vendido"), QStringLiteral("Histórico de produtos Comprado"),
                                    QStringLiteral("Histórico de produtos em Estoque")}));
    EXPECT_EQ(impressoras, QStringList(3, QStringLiteral("LASER")));
    EXPECT_EQ(legendas, (QStringList{QStringLiteral("Histórico de Produtos Vendidos - Quorvel"),
                                     QStringLiteral("Histórico de Produtos Comprados - Quorvel"),
                                     QStringLiteral("Histórico de Produtos Em Estoque - Quorvel")}));
    EXPECT_EQ(linhas, (QList<int>{1, 2, 1}));
    ASSERT_EQ(paginas.size(), 3);
    const int i = int(paginas[1].indexOf(QStringLiteral("PESQUISA POR:")));
    EXPECT_EQ(paginas[1].value(i + 1), QStringLiteral("Fornecedor - ATACADO SÃO-JOÃO-1234567"));
    EXPECT_EQ(paginas[1].value(paginas[1].indexOf(QStringLiteral("TOTAL..:")) + 1), QStringLiteral("R$ 27,73"));
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Favor informe o Tipo da Pesquisa que deseja Fazer!")});
}

// "Pesquisar Produto" makes a picker for each use and frees it after; the key stays until
// the history closes, which clears it unless another window took it meanwhile.
TEST(HistoricoProdutos, SeletorFeitoACadaUsoELiberadoDepois)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado(sessao);
    QList<QPointer<QDialog>> seletores;
    TForm_HistProd::mostrarSeletor() = [&](QDialog &d) {
        EXPECT_NE(qobject_cast<qv::stock::picker::TForm_consprod *>(&d), nullptr);
        EXPECT_EQ(estado.ModoPesquisa, QStringLiteral("HISTPRODUTO"));
        seletores << QPointer<QDialog>(&d);
    };
    for (const char *outraChave : {"", "PDV"}) {
        SCOPED_TRACE(outraChave);
        seletores.clear();
        {
            TForm_HistProd w(l.t.dm, estado, {});
            w.pesquisarProduto();
            w.pesquisarProduto();
            ASSERT_EQ(seletores.size(), 2);
            EXPECT_TRUE(seletores[0].isNull()) << "freed after its use";
            EXPECT_TRUE(seletores[1].isNull());
            EXPECT_EQ(estado.ModoPesquisa, QStringLiteral("HISTPRODUTO"));
            if (*outraChave)
                estado.ModoPesquisa = QString::fromLatin1(outraChave);
        }
        EXPECT_EQ(estado.ModoPesquisa, QString::fromLatin1(outraChave));
    }
    TForm_HistProd::mostrarSeletor() = {};
}

TEST(HistoricoProdutos, HistoricoDoCadastroAbreNoProdutoAtual)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    qv::operators::OperatorSession sessao;
    sessao.NivelOperador = 1;
    sessao.PermAcCadProd = 1;
    qv::mainwindow::EstadoForm1 estado(sessao);
    qv::mainwindow::RegistroJanelas reg;
    registrarJanelasRelatorios(reg);
    qv::stock::products::TForm_produtos cadastro(l.t.dm, estado, nullptr, &reg);
    ASSERT_TRUE(cadastro.abrir());
    ASSERT_TRUE(l.t.dm.CDS_PRODUTOS.locate(QStringLiteral("COD_PROD"), 11));
    QString codigo;
    int vendidos = -1;
    QTimer::singleShot(0, [&] {
        if (auto *w = qobject_cast<TForm_HistProd *>(QApplication::activeModalWidget())) {
            codigo = w->Edit1->text();
            vendidos = w->vendidos().recordCount();
            w->reject();
        }
    });
    cadastro.BTN_HISTORICO->click();
    EXPECT_EQ(codigo, QStringLiteral("11"));
    EXPECT_EQ(vendidos, 1);
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
}
