// The customer list and the minimum-stock report on a real database: every field with the
// three match kinds, the credit limit, "Listar Todos", the three layouts, the export read
// back from the file; the active products at or below their minimum with count and total.
#include "qv/report/esperados.h"
#include "qv/datamodule/testing.h"
#include "qv/db/connection.h"
#include "qv/db/tablemodel.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"
#include "qv/report/document.h"
#include "qv/stock/reports/paineissubclasse.h"
#include "qv/stock/reports/registro.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv::stock::reports;

namespace {

struct Loja
{
    Loja()
    {
        cliente(1, "ANA SOUZA", "SÃO PAULO", "CENTRO", "SP", "RUA DAS FLORES, 10", "CASADA", 500, "F");
        cliente(2, "BRUNO LIMA", "SANTOS", "GONZAGA", "SP", "AV. ANA COSTA, 200", "SOLTEIRO", 499.99, "J");
        cliente(3, "CARLA DIAS", "SÃO JOSÉ DOS CAMPOS", "JARDIM SÃO DIMAS", "SP", "RUA SÃO JOÃO, 5", "SOLTEIRA", 1500, "F");
        cliente(4, "DAVI ROCHA", "BELO HORIZONTE", "SAVASSI", "MG", "RUA PERNAMBUCO, 1", "CASADO", 0, "J");
    }
    void cliente(int cod, const char *nome, const char *cidade, const char *bairro, const char *uf, const char *end,
                 const char *civil, double limite, const char *tipo)
    {
        con().exec(QStringLiteral("insert into CLIENTES (COD_CLI, NOME_CLI, CIDADE_CLI, BAIRRO_CLI, ESTADO_CLI, END_CLI, "
                                  "ESTCIVIL_CLI, LIMITECRED_CLI, TIPO_CLI, CPFCNPJ_CLI, FONE1_CLI) values "
                                  "(:C, :N, :CI, :B, :U, :E, :EC, :L, :T, '12345678909', '1133334444')"),
                   {{QStringLiteral("C"), cod}, {QStringLiteral("N"), QString::fromUtf8(nome)},
                    {QStringLiteral("CI"), QString::fromUtf8(cidade)}, {QStringLiteral("B"), QString::fromUtf8(bairro)},
                    {QStringLiteral("U"), QString::fromUtf8(uf)}, {QStringLiteral("E"), QString::fromUtf8(end)},
                    {QStringLiteral("EC"), QString::fromUtf8(civil)}, {QStringLiteral("L"), limite},
                    {QStringLiteral("T"), QString::fromUtf8(tipo)}});
    }
    qv::db::Connection &con() { return t.dm.CONEX; }
    qv::datamodule::TestDataModule t;
};

QList<qint64> codigos(const qv::db::ClientDataset &ds, const char *campo)
{
    QList<qint64> l;
    const int i = ds.fieldIndex(QString::fromLatin1(campo));
    for (int r = 0; r < ds.recordCount(); ++r)
        l << ds.valueAt(r, i).toLongLong();
    return l;
}

using L = QList<qint64>;

void compararOuGravar(const QStringList &textos, const char *arquivo)
{
    qv::report::testing::compararComEsperado(qv::report::testing::comHojeMarcado(textos), QStringLiteral(QV_ESPERADOS),
                                             QString::fromLatin1(arquivo));
}

} // namespace

TEST(ListaClientes, CamposCorrespondenciasELimite)
{
    Loja l;
    using C = CampoCliente;
    using M = Correspondencia;
    struct Caso { C campo; M m; const char *texto; L esperado; };
    const std::vector<Caso> casos{
        {C::Cidade, M::Igual, "são paulo", L{1}},        {C::Cidade, M::Contenha, "SÃO", L{1, 3}},
        {C::Cidade, M::Inicie, "san", L{2}},             {C::Bairro, M::Igual, "centro", L{1}},
        {C::Bairro, M::Contenha, "SÃO", L{3}},           {C::Bairro, M::Inicie, "g", L{2}},
        {C::UF, M::Igual, "sp", L{1, 2, 3}},             {C::UF, M::Contenha, "G", L{4}},
        {C::UF, M::Inicie, "M", L{4}},                   {C::Endereco, M::Igual, "rua são joão, 5", L{3}},
        {C::Endereco, M::Contenha, "ANA", L{2}},         {C::Endereco, M::Inicie, "RUA", L{1, 3, 4}},
        {C::EstadoCivil, M::Igual, "casada", L{1}},      {C::EstadoCivil, M::Contenha, "SOLTEIR", L{2, 3}},
        {C::EstadoCivil, M::Inicie, "CASAD", L{1, 4}},   {C::TipoComercial, M::Igual, "j", L{2, 4}},
        {C::TipoComercial, M::Contenha, "F", L{1, 3}},   {C::TipoComercial, M::Inicie, "F", L{1, 3}},
        {C::Cidade, M::Igual, "' OR 1=1 --", L{}},
    };
    for (const Caso &c : casos) {
        FiltroClientes f;
        f.campo = c.campo;
        f.correspondencia = c.m;
        f.texto = QString::fromUtf8(c.texto);
        qv::db::ClientDataset ds;
        ASSERT_TRUE(abrirListaClientes(ds, l.con(), f));
        EXPECT_EQ(codigos(ds, "COD_CLI"), c.esperado) << int(c.campo) << " " << int(c.m) << " " << c.texto;
    }
    struct Lim { int op; const char *valor; L esperado; };
    for (const Lim &c : {Lim{3, "500", L{1, 3}}, Lim{0, "500", L{1}}, Lim{1, "500", L{2, 4}}, Lim{5, "0", L{1, 2, 3}}}) {
        FiltroClientes f;
        f.campo = C::LimiteCredito;
        f.operador = c.op;
        f.limite = qv::Decimal::parse(QString::fromLatin1(c.valor));
        qv::db::ClientDataset ds;
        ASSERT_TRUE(abrirListaClientes(ds, l.con(), f));
        EXPECT_EQ(codigos(ds, "COD_CLI"), c.esperado) << operadoresLimite()[c.op].toStdString() << c.valor;
    }
    // the search waits for a field, and for a value or an amount
    FiltroClientes semCampo;
    semCampo.texto = QStringLiteral("SP");
    qv::db::ClientDataset ds;
    EXPECT_FALSE(abrirListaClientes(ds, l.con(), semCampo));
    FiltroClientes semValor;
    semValor.campo = C::LimiteCredito;
    EXPECT_FALSE(abrirListaClientes(ds, l.con(), semValor));
    EXPECT_FALSE(ds.isOpen());
}

TEST(ListaClientes, PainelLayoutsEExportacaoLidaDeVolta)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    QTemporaryDir dir;
    QStringList titulos;
    QList<QStringList> paginas;
    QString arquivo = dir.filePath(QStringLiteral("clientes.xlsx")), legenda;
    qv::stock::control::ContextoControle ctx;
    ctx.empresa = QStringLiteral("LOJA MODELO");
    ctx.abrirImpressao = [&](std::unique_ptr<qv::report::Report> r, const QString &t) {
        titulos << t;
        paginas << r->render().pages.at(0).texts();
    };
    ctx.exportarExcel = [&](const qv::db::DatasetTableModel &m, const QString &leg, const QList<int> &) {
        legenda = leg;
        ASSERT_TRUE(qv::mainwindow::exportarPlanilha(arquivo, *m.dataset(), qv::mainwindow::colunasDaGrade(m), leg));
    };
    Panel_LISTACLI p(l.con(), ctx);
    p.resize(1300, 600);
    p.show();
    // typing before a field is chosen searches nothing
    p.ed_pesq->setText(QStringLiteral("SP"));
    EXPECT_FALSE(p.CDS_CLIENTE().isOpen());
    p.ComboBox2Select(int(CampoCliente::UF));
    p.ed_pesq->setText(QStringLiteral("mg"));
    EXPECT_EQ(codigos(p.CDS_CLIENTE(), "COD_CLI"), L{4});
    p.ComboBox2Select(int(CampoCliente::LimiteCredito));
    EXPECT_FALSE(p.ed_pesq->isVisible());
    EXPECT_FALSE(p.RadioButton1->isEnabled());
    p.CMB_LIMIT_OPER->setCurrentIndex(3);
    p.CurrencyEdit1->setText(QStringLiteral("500,00"));
    EXPECT_EQ(codigos(p.CDS_CLIENTE(), "COD_CLI"), (L{1, 3}));
    EXPECT_EQ(p.LBL_QUANTPROD->text(), QStringLiteral("2"));
    p.ComboBox2Select(int(CampoCliente::Todos));
    EXPECT_EQ(codigos(p.CDS_CLIENTE(), "COD_CLI"), (L{1, 2, 3, 4}));
    p.ComboBox2Select(int(CampoCliente::Cidade));
    EXPECT_TRUE(p.RadioButton1->isEnabled());
    EXPECT_TRUE(p.RadioButton1->isChecked());
    p.ComboBox2Select(int(CampoCliente::Todos));
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    p.grab().save(QStringLiteral(QV_GRAB_DIR "/lista_clientes.png"));
    for (int m = 1; m <= 3; ++m)
        p.imprimir(m);
    EXPECT_EQ(titulos, QStringList(3, QStringLiteral("Relatório de Clientes")));
    compararOuGravar(paginas[0], "listacliente1_esperado.txt");
    compararOuGravar(paginas[1], "listacliente2_esperado.txt");
    compararOuGravar(paginas[2], "listacliente3_esperado.txt");
    p.exportar();
    EXPECT_EQ(legenda, QStringLiteral("Lista de Clientes - Quorvel"));
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), arquivo});
    ASSERT_TRUE(unzip.waitForFinished(10000));
    const QString conteudo = QString::fromUtf8(unzip.readAllStandardOutput());
    for (const char *t : {"NOME_CLI", "ANA SOUZA", "SÃO JOSÉ DOS CAMPOS", "DAVI ROCHA", "LIMITE CRED"})
        EXPECT_TRUE(conteudo.contains(QString::fromUtf8(t))) << t;
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
}

TEST(EstoqueMinimo, AtivosNoMinimoComContagemETotal)
{
    Loja l;
    auto x = [&](const char *sql) { l.con().exec(QString::fromUtf8(sql)); };
    x("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR) values (1234567, 'ATACADO SÃO-JOÃO')");
    x("insert into CLASSE (AUTCOD_CLA, NOME_CLA) values (1, 'BEBIDAS')");
    x("insert into SUBCLASSE (AUTCOD_SUB, COD_CLA, NOME_SUB, COD_SUBCLA) values (1, 1, 'GERAL', '001')");
    auto prod = [&](int c, const char *n, double e, double min, const char *usar, int forn, int classe) {
        l.con().exec(QStringLiteral("insert into PRODUTOS (COD_PROD, NOME_PROD, ESTOQ_PROD, ESTOQ_MIN_PROD, USAR_PROD, "
                                    "CODFOR_PROD, CODCLASSE_PROD, CODSUBCLA_PROD, CUST_PROD) values (:C, :N, :E, :M, :U, :F, :CL, '001', 2)"),
                     {{QStringLiteral("C"), c}, {QStringLiteral("N"), QString::fromUtf8(n)}, {QStringLiteral("E"), e},
                      {QStringLiteral("M"), min}, {QStringLiteral("U"), QString::fromLatin1(usar)},
                      {QStringLiteral("F"), forn}, {QStringLiteral("CL"), classe}});
    };
    prod(1, "NO MÍNIMO", 5, 5, "S", 1234567, 1);
    prod(2, "ABAIXO", 2, 5, "S", 1234567, 2);
    prod(3, "ACIMA", 6, 5, "S", 1234567, 1);
    prod(4, "INATIVO", 1, 5, "N", 1234567, 1);
    prod(5, "SEM FORNECEDOR", -1, 0, "S", 999, 1);
    struct Caso { RelacionarPor r; QVariant cod; L esperado; const char *total; };
    for (const Caso &c : {Caso{RelacionarPor::Todos, {}, L{1, 2, 5}, "6"}, Caso{RelacionarPor::Fornecedor, 1234567, L{1, 2}, "7"},
                          Caso{RelacionarPor::Classe, 1, L{1, 5}, "4"}, Caso{RelacionarPor::Subclasse, QStringLiteral("001"), L{1, 2, 5}, "6"}}) {
        qv::db::ClientDataset ds;
        abrirEstoqueMinimo(ds, l.con(), c.r, c.cod);
        EXPECT_EQ(codigos(ds, "COD_PROD"), c.esperado) << int(c.r);
        EXPECT_EQ(qv::formatFloat(QStringLiteral("0.###"), somaEstoque(ds)), QString::fromLatin1(c.total));
    }
    EXPECT_EQ(itensRelacionar(l.con(), RelacionarPor::Fornecedor).value(0).texto, QStringLiteral("ATACADO SÃO-JOÃO|1234567"));
    EXPECT_EQ(itensRelacionar(l.con(), RelacionarPor::Fornecedor).value(0).codigo.toLongLong(), 1234567);

    qv::ScriptedMessages msgs(true);
    QList<QStringList> paginas;
    QStringList titulos;
    qv::stock::control::ContextoControle ctx;
    ctx.empresa = QStringLiteral("LOJA MODELO");
    ctx.abrirImpressao = [&](std::unique_ptr<qv::report::Report> r, const QString &t) {
        titulos << t;
        paginas << r->render().pages.at(0).texts();
    };
    Panel_REL_ESTOQMIN p(l.con(), ctx);
    p.CMB_RELACIONARSelect(int(RelacionarPor::Fornecedor));
    p.CMB_A_RELACIONAR->setCurrentIndex(-1);
    EXPECT_FALSE(p.Button1Click());
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Escolha: RELACIONAR POR")});
    p.CMB_RELACIONARSelect(int(RelacionarPor::Todos));
    EXPECT_TRUE(p.Button1Click());
    ASSERT_EQ(titulos, QStringList{QStringLiteral("Relatório de Produtos que Atingiram o Estoque Mìnimo")});
    compararOuGravar(paginas[0], "estoqmin_esperado.txt");
}

TEST(EstoqueMinimo, PaineisDaJanelaDeSubclassesPeloComando)
{
    Loja l;
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado(sessao);
    struct Caso { const char *comando, *legenda, *painel; QSize tamanho; };
    const Caso casos[] = {
        {"ListadeClientes1Click", "QUORVEL - Lista de Clientes", "Panel_LISTACLI", QSize(1100, 600)},
        {"ListadeProdutoscomEstoqueMniimo1Click", "QUORVEL - Relatório de Estoque", "Panel_REL_ESTOQMIN", QSize(448, 265)},
        {"SUBCLASSE1Click", "", "", QSize()},
    };
    for (const Caso &c : casos) {
        qv::mainwindow::ContextoJanela ctx{QStringLiteral("TForm_subclasse"), QString::fromLatin1(c.comando), l.t.dm,
                                           estado, nullptr, {}};
        auto p = painelSubclasse(ctx);
        EXPECT_EQ(p.legenda, QString::fromUtf8(c.legenda)) << c.comando;
        EXPECT_EQ(p.tamanho, c.tamanho) << c.comando;
        if (!*c.painel) {
            EXPECT_FALSE(p.painel) << c.comando;
            continue;
        }
        ASSERT_TRUE(p.painel) << c.comando;
        EXPECT_EQ(p.painel->objectName(), QString::fromLatin1(c.painel));
        p.painel->resize(p.tamanho);
        QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
        p.painel->grab().save(QStringLiteral(QV_GRAB_DIR "/") + QString::fromLatin1(c.painel) + QStringLiteral(".png"));
    }
}
