// The product and supplier lists and the stock at cost and selling prices on a real
// database: the code's beginning, the stock floor, products without a supplier row, the
// totals, the windows driven offscreen and the printed lists against their expected pages.
#include "textosinteiros.h"
#include "qv/report/esperados.h"
#include "qv/datamodule/testing.h"
#include "qv/db/connection.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/report/document.h"
#include "qv/stock/reports/paineissubclasse.h"
#include "qv/stock/reports/registro.h"
#include "qv/stock/reports/tform_relprodforn.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv::stock::reports;

namespace {

struct Loja
{
    Loja()
    {
        con().exec(QStringLiteral("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR, CIDADE_FOR, UF_FOR, NOME_FAN) values "
                                  "(1, 'DISTRIBUIDORA CENTRAL', 'CAMPINAS', 'SP', 'CENTRAL')"));
        con().exec(QStringLiteral("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR, CIDADE_FOR, UF_FOR) values "
                                  "(1234567, 'ATACADO SÃO-JOÃO', 'SÃO JOÃO DEL REI', 'MG')"));
        con().exec(QStringLiteral("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR, CIDADE_FOR, UF_FOR) values "
                                  "(3, 'SEM ESTOQUE LTDA', 'SANTOS', 'SP')"));
        con().exec(QStringLiteral("insert into CLASSE (AUTCOD_CLA, NOME_CLA) values (1, 'BEBIDAS')"));
        con().exec(QStringLiteral("insert into SUBCLASSE (AUTCOD_SUB, COD_CLA, NOME_SUB, COD_SUBCLA) values (1, 1, 'GERAL', '001')"));
    }
    qv::db::Connection &con() { return t.dm.CONEX; }
    void produto(int cod, const QString &nome, double estoque, int forn = 1, double custoF = 2, double varejo = 5,
                 double atacado = 4)
    {
        con().exec(QStringLiteral("insert into PRODUTOS (COD_PROD, NOME_PROD, ESTOQ_PROD, CODFOR_PROD, CODCLASSE_PROD, "
                                  "CODSUBCLA_PROD, CUSTF_PROD, PV_PRAZO_PROD, PV_PRAZOAT_PROD, PV_VISTAAT_PROD) "
                                  "values (:C, :N, :E, :F, 1, '001', :CF, :V, :A, 3.5)"),
                   {{QStringLiteral("C"), cod}, {QStringLiteral("N"), nome}, {QStringLiteral("E"), estoque},
                    {QStringLiteral("F"), forn}, {QStringLiteral("CF"), custoF}, {QStringLiteral("V"), varejo},
                    {QStringLiteral("A"), atacado}});
    }
    qv::datamodule::TestDataModule t;
};

QList<qint64> codigos(const qv::db::ClientDataset &ds, const char *campo = "COD_PROD")
{
    QList<qint64> l;
    const int i = ds.fieldIndex(QString::fromLatin1(campo));
    for (int r = 0; r < ds.recordCount(); ++r)
        l << ds.valueAt(r, i).toLongLong();
    std::sort(l.begin(), l.end());
    return l;
}

using L = QList<qint64>;

struct Capturas
{
    qv::stock::control::ContextoControle ctx()
    {
        qv::stock::control::ContextoControle c;
        c.empresa = QStringLiteral("LOJA MODELO");
        c.impRelatorio = QStringLiteral("LASER");
        c.abrirImpressao = [this](std::unique_ptr<qv::report::Report> r, const QString &titulo) {
            titulos << titulo;
            impressoras << r->printerName();
            paginas << r->render().pages.at(0).texts();
        };
        c.exportarExcel = [this](const qv::db::DatasetTableModel &, const QString &legenda, const QList<int> &ordem) {
            exportacoes << legenda;
            linhasExportadas = int(ordem.size());
        };
        return c;
    }
    QStringList titulos, impressoras, exportacoes;
    QList<QStringList> paginas;
    int linhasExportadas = 0;
};

void compararOuGravar(const QStringList &textos, const char *arquivo)
{
    qv::report::testing::compararComEsperado(qv::report::testing::comHojeMarcado(textos), QStringLiteral(QV_ESPERADOS),
                                             QString::fromLatin1(arquivo));
}

} // namespace

TEST(ListasProdutos, CodigoPisoDeEstoqueEFornecedorAusente)
{
    Loja l;
    for (int c : {12, 120, 125, 129, 1200, 21, 112, 13})
        l.produto(c, QStringLiteral("PRODUTO %1").arg(c), 5);
    l.produto(30, QStringLiteral("REFRIGERANTE"), -3);
    l.produto(31, QStringLiteral("REFRESCO"), 0.5);
    l.produto(32, QStringLiteral("RECUSADO"), -10001);
    l.produto(33, QStringLiteral("REMOVIDO DO FORNECEDOR"), 2, 999); // supplier row missing
    l.produto(34, QStringLiteral("ÁGUA"), 1, 1234567);
    struct Caso { PesquisaProduto p; QVariant valor; bool soEstoque; L esperado; };
    const std::vector<Caso> casos{
        {PesquisaProduto::Codigo, QStringLiteral("12"), false, L{12, 120, 125, 129, 1200}},
        {PesquisaProduto::Nome, QStringLiteral("re"), false, L{30, 31, 33}},
        {PesquisaProduto::Nome, QStringLiteral("re"), true, L{33}},
        {PesquisaProduto::Nome, QStringLiteral("água"), false, L{34}},
        {PesquisaProduto::Fornecedor, QStringLiteral("ATACADO"), false, L{34}},
        {PesquisaProduto::Todos, QVariant(), false, L{12, 13, 21, 30, 31, 33, 34, 112, 120, 125, 129, 1200}},
        {PesquisaProduto::Todos, QVariant(), true, L{12, 13, 21, 33, 34, 112, 120, 125, 129, 1200}},
        {PesquisaProduto::Classe, 1, true, L{12, 13, 21, 33, 34, 112, 120, 125, 129, 1200}},
        {PesquisaProduto::SubClasse, QStringLiteral("001"), false, L{12, 13, 21, 30, 31, 33, 34, 112, 120, 125, 129, 1200}},
        {PesquisaProduto::Classe, 2, false, L{}},
        {PesquisaProduto::Codigo, QStringLiteral("' OR 1=1 --"), false, L{}},
    };
    for (const Caso &c : casos) {
        qv::db::ClientDataset ds;
        abrirListaProdutos(ds, l.con(), c.p, c.valor, c.soEstoque);
        EXPECT_EQ(codigos(ds), c.esperado) << int(c.p) << " " << c.valor.toString().toStdString() << " " << c.soEstoque;
    }
    qv::db::ClientDataset ds;
    abrirListaProdutos(ds, l.con(), PesquisaProduto::Codigo, QStringLiteral("33"), false);
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_TRUE(ds.value(QStringLiteral("NOME_FOR")).toString().isEmpty());

    struct CasoF { PesquisaFornecedor p; const char *texto; L esperado; };
    for (const CasoF &c : {CasoF{PesquisaFornecedor::Nome, "ata", L{1234567}}, CasoF{PesquisaFornecedor::Cidade, "são", L{1234567}},
                           CasoF{PesquisaFornecedor::Estado, "sp", L{1, 3}}, CasoF{PesquisaFornecedor::Todos, "", L{1, 3, 1234567}}}) {
        qv::db::ClientDataset f;
        abrirListaFornecedores(f, l.con(), c.p, QString::fromUtf8(c.texto));
        EXPECT_EQ(codigos(f, "AUTCOD_FOR"), c.esperado) << c.texto;
    }
}

TEST(ListasProdutos, EstoqueComPrecoTotaisEFornecedorSemEstoque)
{
    Loja l;
    l.produto(1, QStringLiteral("ARROZ"), 10, 1, 2.5, 5, 4);       // 25 / 50 / 40
    l.produto(2, QStringLiteral("FEIJÃO"), 3.5, 1234567, 3, 7, 6);  // 10,50 / 24,50 / 21
    l.produto(3, QStringLiteral("SEM FORNECEDOR"), 2, 999, 1, 2, 1.5); // 2 / 4 / 3
    l.produto(4, QStringLiteral("ZERADO"), 0, 1);
    l.produto(5, QStringLiteral("NEGATIVO"), -2, 1);
    qv::db::ClientDataset ds;
    abrirEstoqueComPreco(ds, l.con(), QVariant());
    EXPECT_EQ(codigos(ds), (L{1, 2, 3}));
    const TotaisEstoquePreco t = totaisEstoquePreco(ds);
    EXPECT_EQ(qv::formatMoney(t.custoFinal), QStringLiteral("R$ 37,50"));
    EXPECT_EQ(qv::formatMoney(t.varejo), QStringLiteral("R$ 78,50"));
    EXPECT_EQ(qv::formatMoney(t.atacado), QStringLiteral("R$ 64,00"));
    EXPECT_EQ(qv::formatNumber(t.itens, 1), QStringLiteral("15,5"));

    // the window: a supplier without stock prints no rows, zero totals and its name
    Capturas cap;
    TForm_apoioprint1 w(l.con(), cap.ctx());
    w.show();
    EXPECT_EQ(qv::teste::textosCortados(w), QStringList());
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    w.grab().save(QStringLiteral(QV_GRAB_DIR "/estoque_preco.png"));
    ASSERT_EQ(w.cmb_fornecedor->count(), 4);
    EXPECT_EQ(w.cmb_fornecedor->currentText(), QStringLiteral("Todos"));
    EXPECT_EQ(w.cmb_fornecedor->itemText(1), QStringLiteral("ATACADO SÃO-JOÃO|1234567"));
    w.Button3->click();
    w.cmb_fornecedor->setCurrentIndex(w.cmb_fornecedor->findText(QStringLiteral("SEM ESTOQUE LTDA|3")));
    w.Button3->click();
    ASSERT_EQ(cap.titulos.size(), 2);
    EXPECT_EQ(cap.titulos[0], QStringLiteral("Relatório de Estoque com Preço de Venda"));
    EXPECT_EQ(cap.impressoras[0], QStringLiteral("LASER"));
    compararOuGravar(cap.paginas[0], "estoqpreco_esperado.txt");
    const QStringList &vazio = cap.paginas[1];
    EXPECT_TRUE(vazio.contains(QStringLiteral("SEM ESTOQUE LTDA")));
    EXPECT_EQ(vazio.count(QStringLiteral("R$ 0,00")), 3);
    EXPECT_FALSE(vazio.contains(QStringLiteral("ARROZ")));
}

TEST(ListasProdutos, JanelaDeListasImprimeEExporta)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    l.produto(12, QStringLiteral("PRODUTO 12"), 5);
    l.produto(120, QStringLiteral("PRODUTO 120"), -3);
    l.produto(21, QStringLiteral("PRODUTO 21"), 5);
    Capturas cap;
    TForm_RelProdForn w(l.con(), TForm_RelProdForn::Modo::Produtos, cap.ctx());
    w.show();
    w.escolherPesquisa(int(PesquisaProduto::Codigo));
    w.ED_PESQ->setText(QStringLiteral("12"));
    EXPECT_EQ(codigos(w.lista()), (L{12, 120}));
    EXPECT_EQ(w.LBL_TOTALPROD->text(), QStringLiteral("Total de Produtos.....: 2"));
    // ticking the box alone does not refresh; the next search applies it
    w.CHK_ESTOQ->setChecked(true);
    EXPECT_EQ(w.lista().recordCount(), 2);
    w.ED_PESQ->setText(QStringLiteral("1"));
    EXPECT_EQ(codigos(w.lista()), (L{12}));
    w.escolherPesquisa(int(PesquisaProduto::Classe));
    EXPECT_FALSE(w.ED_PESQ->isVisible());
    EXPECT_EQ(w.CMB_CLAS_SUBCLAS->itemText(0), QStringLiteral("1-BEBIDAS"));
    w.CHK_ESTOQ->setChecked(false);
    w.escolherClasse(0);
    EXPECT_EQ(codigos(w.lista()), (L{12, 21, 120}));
    // as it opens: on the screen with every text whole
    EXPECT_LE(w.frameGeometry().width(), 1366);
    EXPECT_LE(w.frameGeometry().height(), 768);
    EXPECT_EQ(qv::teste::textosCortados(w), QStringList());
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    w.grab().save(QStringLiteral(QV_GRAB_DIR "/lista_produtos.png"));
    w.imprimir();
    w.exportar();
    ASSERT_EQ(cap.titulos, QStringList{QStringLiteral("Relatório de Produtos")});
    compararOuGravar(cap.paginas[0], "produtos_esperado.txt");
    EXPECT_EQ(cap.exportacoes, QStringList{QStringLiteral("Lista de Produtos - Quorvel")});
    EXPECT_EQ(cap.linhasExportadas, 3);

    TForm_RelProdForn f(l.con(), TForm_RelProdForn::Modo::Fornecedores, cap.ctx());
    f.escolherPesquisa(int(PesquisaFornecedor::Todos));
    EXPECT_EQ(f.LBL_TOTALPROD->text(), QStringLiteral("Total de Fornecedores..: 3"));
    f.escolherPesquisa(int(PesquisaFornecedor::Estado));
    f.ED_PESQ->setText(QStringLiteral("mg"));
    EXPECT_EQ(codigos(f.lista(), "AUTCOD_FOR"), (L{1234567}));
    f.escolherPesquisa(int(PesquisaFornecedor::Todos));
    f.imprimir();
    f.exportar();
    EXPECT_EQ(cap.titulos.last(), QStringLiteral("Relatório de Fornecedores"));
    compararOuGravar(cap.paginas.last(), "fornecedores_esperado.txt");
    EXPECT_EQ(cap.exportacoes.last(), QStringLiteral("Lista de Fornecedores - Quorvel"));
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
}

TEST(ListasProdutos, RegistroAbreCadaModoPeloComando)
{
    Loja l;
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado(sessao);
    qv::mainwindow::RegistroJanelas reg;
    registrarJanelasRelatorios(reg);
    struct Caso { const char *janela, *comando, *titulo; };
    for (const Caso &c : {Caso{"TForm_RelProdForn", "ListadeProdutos1Click", "RELATÓRIO DE PRODUTOS"},
                          Caso{"TForm_RelProdForn", "ListadeFornecedores1Click", "RELATÓRIO DE FORNECEDORES"},
                          Caso{"TForm_apoioprint1", "EstoqueDisponvelTotal1Click", ""}}) {
        QString visto;
        QTimer::singleShot(0, [&] {
            QWidget *w = QApplication::activeModalWidget();
            ASSERT_NE(w, nullptr);
            if (auto *r = qobject_cast<TForm_RelProdForn *>(w))
                visto = r->LBL_TIPOREL->text();
            else
                visto = w->objectName();
            static_cast<QDialog *>(w)->reject();
        });
        qv::mainwindow::ContextoJanela ctx{QString::fromLatin1(c.janela), QString::fromLatin1(c.comando), l.t.dm, estado,
                                           nullptr, {}};
        EXPECT_TRUE(reg.abrir(ctx));
        EXPECT_EQ(visto, *c.titulo ? QString::fromUtf8(c.titulo) : QStringLiteral("TForm_apoioprint1"));
    }
}

// The whole-text check used on the windows above finds a text its widget cuts.
TEST(TextosInteiros, AchaOTextoCortado)
{
    QWidget w;
    auto *l = new QLabel(QStringLiteral("Total de Produtos.....: 123456"), &w);
    l->setObjectName(QStringLiteral("LBL"));
    l->setGeometry(0, 0, 30, 20);
    auto *b = new QPushButton(QStringLiteral("IMPRIMIR"), &w);
    b->setGeometry(0, 30, b->sizeHint().width(), 24);
    w.show();
    const QStringList cortados = qv::teste::textosCortados(w);
    ASSERT_EQ(cortados.size(), 1);
    EXPECT_TRUE(cortados[0].startsWith(QStringLiteral("LBL: Total de Produtos"))) << cortados[0].toStdString();
}

// A long list shows its first packet at once with the whole count beside it; sorting,
// printing and exporting read every row first.
TEST(ListasProdutos, ListaLongaAbrePorPacotesEImprimeTudo)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    const int n = kPacoteLista + 700;
    qv::db::runInTransaction(l.con(), [&](qv::db::Transaction &tr) {
        qv::db::Query p(tr, QStringLiteral("insert into PRODUTOS (COD_PROD, NOME_PROD, ESTOQ_PROD, CODFOR_PROD) "
                                           "values (:C, :N, 1, 1)"));
        qv::db::Query c(tr, QStringLiteral("insert into CLIENTES (COD_CLI, NOME_CLI, CIDADE_CLI) values (:C, :N, 'SANTOS')"));
        for (int i = 1; i <= n; ++i) {
            p.bind(QStringLiteral("C"), i).bind(QStringLiteral("N"), QStringLiteral("ITEM %1").arg(i, 5, 10, QLatin1Char('0')));
            p.execute();
            c.bind(QStringLiteral("C"), i).bind(QStringLiteral("N"), QStringLiteral("CLIENTE %1").arg(i, 5, 10, QLatin1Char('0')));
            c.execute();
        }
    });
    Capturas cap;
    TForm_RelProdForn w(l.con(), TForm_RelProdForn::Modo::Produtos, cap.ctx());
    w.escolherPesquisa(int(PesquisaProduto::Todos));
    EXPECT_EQ(w.lista().recordCount(), kPacoteLista);
    EXPECT_EQ(w.LBL_TOTALPROD->text(), QStringLiteral("Total de Produtos.....: %1").arg(n));
    w.exportar();
    EXPECT_EQ(cap.linhasExportadas, n);
    EXPECT_TRUE(w.lista().allFetched());
    w.escolherPesquisa(int(PesquisaProduto::Todos));
    w.imprimir();
    EXPECT_EQ(w.lista().recordCount(), n) << "printed whole";
    ASSERT_EQ(cap.titulos.size(), 1);

    Panel_LISTACLI c(l.con(), cap.ctx());
    c.ComboBox2Select(int(CampoCliente::Todos));
    EXPECT_EQ(c.CDS_CLIENTE().recordCount(), kPacoteLista);
    EXPECT_EQ(c.LBL_QUANTPROD->text(), QString::number(n));
    c.exportar();
    EXPECT_EQ(c.CDS_CLIENTE().recordCount(), n);
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(QLatin1Char('|')).toStdString();
}
