// Rows of a label run, the checks before it and the spreadsheet, on a real database.
#include "fixture.h"

#include "qv/db/clientdataset.h"
#include "qv/db/tablemodel.h"
#include "qv/mainwindow/servicos.h"
#include "qv/stock/labelsheets/labelrun.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <zip.h>

using namespace qv::stock::labelsheets;

namespace {

// Shortens a run to one word per label so that order, repeats and blanks can be compared as one
// string: "-" for a blank label, the code for a product, and the first field, the name, where
// there is no code, as with suppliers and customers.
QStringList codigos(const std::vector<Etiqueta> &v)
{
    QStringList l;
    for (const Etiqueta &e : v)
        l << (e.vazia() ? QStringLiteral("-") : e.codigo.isEmpty() ? e.c[0] : e.codigo);
    return l;
}

} // namespace

// Halves go to the even number: 2.5 gives 2, while 1.5 and 3.5 give 2 and 4. Stock below one unit
// gives no label at all, so 0.99 stays at 0 although plain rounding would make it 1; negative
// stock gives 0 too.
TEST(LabelRun, QuantidadePorEstoqueArredondaMetadeParaPar)
{
    const struct { double estoque; int n; } casos[] = {
        {2.6, 3}, {2.5, 2}, {3.5, 4}, {0.4, 0}, {0.99, 0}, {1.0, 1}, {1.5, 2}, {0, 0}, {-3, 0}, {10, 10}};
    for (const auto &c : casos)
        EXPECT_EQ(LabelRun::quantidadePorEstoque(c.estoque), c.n) << c.estoque;
}

// The same request object is changed step by step, so each block starts from the settings the
// block before it left behind.
TEST(LabelRun, ProdutosPosicaoEstoquePrecoTextoENumero)
{
    etiqtest::Base b;
    b.produto(1, QStringLiteral("ARROZ 5KG"), 2.6, 1234.5, QStringLiteral("7891000100103"));
    b.produto(2, QStringLiteral("FEIJÃO 1KG"), 2.5, 8.9);
    b.produto(3, QStringLiteral("SAL 1KG"), 0.4, 2.0);
    b.produto(4, QStringLiteral("AÇÚCAR"), 7, QVariant(), {}, QDate(2025, 4, 1));
    // Code 40 lies outside the range 1 to 30 asked for below, and comes back only once the search
    // no longer goes by code.
    b.produto(40, QStringLiteral("FORA DA FAIXA"), 1, 1.0);

    LabelRun run(b.con());
    PedidoEtiquetas p;
    p.fonte = Fonte::Produtos;
    p.pesquisa = Pesquisa::Codigo;
    p.codigoInicial = 1;
    p.codigoFinal = 30;
    p.posicaoInicial = 3;
    p.umaPorEstoque = true;
    p.incluirPreco = true;
    auto v = run.produtos(p);
    // start position 3: two blank labels; 2.6 -> 3, 2.5 -> 2, 0.4 -> none, 7 -> 7
    EXPECT_EQ(codigos(v).join(' '), "- - 00001 00001 00001 00002 00002 00004 00004 00004 00004 00004 00004 00004");
    EXPECT_EQ(v[2].c[0], "ARROZ 5KG");
    EXPECT_EQ(v[2].c[1], "R$ 1.234,50");
    EXPECT_EQ(v[2].c[2], "7891000100103");
    // Index 7 is the first label of product 4, after two blanks, three labels of product 1 and two
    // of product 2. Its price is NULL and prints as zero instead of as an empty text.
    EXPECT_EQ(v[7].c[1], "R$ 0,00");

    // one per product, without price; start position 0 and 1 put no blank label
    p.umaPorEstoque = false;
    p.incluirPreco = false;
    for (int pos : {0, 1}) {
        p.posicaoInicial = pos;
        v = run.produtos(p);
        EXPECT_EQ(codigos(v).join(' '), "00001 00002 00003 00004");
        EXPECT_TRUE(v[0].c[1].isEmpty());
    }

    // spreadsheet form: the price as a number, 0 without "Incluir Preço."
    p.forma = Forma::Planilha;
    // In this form the price moves from the text field C1 of the array, counted from 0, to cv1, so
    // the text has to stay empty with and without the price option.
    v = run.produtos(p);
    EXPECT_EQ(v[0].cv1.toDouble(), 0.0);
    EXPECT_TRUE(v[0].c[1].isEmpty());
    p.incluirPreco = true;
    v = run.produtos(p);
    EXPECT_DOUBLE_EQ(v[0].cv1.toDouble(), 1234.5);
    EXPECT_TRUE(v[0].c[1].isEmpty());

    // by registration date; "Mostrar Todos" takes the products in use only
    p.pesquisa = Pesquisa::DataCadastro;
    // Product 4 is the one registered on 1 April; the others have the fixture's date in March. The
    // first day of the range counts as inside it.
    p.dataInicial = QDate(2025, 4, 1);
    p.dataFinal = QDate(2025, 4, 30);
    EXPECT_EQ(codigos(run.produtos(p)).join(' '), "00004");
    // Same date and stock as an ordinary product, so the "N" alone can explain why it is missing
    // from the list. Product 40 does appear, since this search ignores the code range still set in
    // the request.
    b.produto(41, QStringLiteral("INATIVO"), 1, 1.0, {}, QDate(2025, 3, 10), QStringLiteral("N"));
    p.pesquisa = Pesquisa::MostrarTodos;
    EXPECT_EQ(codigos(run.produtos(p)).join(' '), "00001 00002 00003 00004 00040");
}

// The last digit has to agree with the others. For 789100010010 the digits weighted 1 and 3 in
// turn add up to 17 + 3 * 10 = 47, and 3 more reach the next multiple of ten, so the code must end
// in 3 and the one ending in 4 is refused. Length selects the symbology: 13, 8 or 12 digits.
TEST(LabelRun, SimbologiaDoCodigoGuardado)
{
    using T = qv::controls::TBarCodeTipo;
    const struct { const char *codigo; std::optional<T> tipo; } casos[] = {
        {"7891000100103", T::btCodeEAN13},
        {"7891000100104", std::nullopt},         // wrong check digit
        {"96385074", T::btCodeEAN8},
        {"96385075", std::nullopt},
        {"036000291452", T::btCodeUPCA},
        {"78910001001", std::nullopt},           // another length
        {"789100010010A", std::nullopt},         // letters
        {"20000001000017", std::nullopt},        // 14-character internal code
        {"", std::nullopt},
    };
    for (const auto &c : casos)
        EXPECT_EQ(simbologiaDoCodigo(QString::fromLatin1(c.codigo)), c.tipo) << c.codigo;
}

// The list is for codes that are present but can't be printed as bars. A product with no code at
// all is left out of it, and so is one with a good code. It is filled by produtos(), so it is read
// after that call.
TEST(LabelRun, ProdutosSemBarrasListados)
{
    etiqtest::Base b;
    b.produto(1, QStringLiteral("BOM"), 1, 1.0, QStringLiteral("7891000100103"));
    b.produto(2, QStringLiteral("DIGITO ERRADO"), 1, 1.0, QStringLiteral("7891000100104"));
    b.produto(3, QStringLiteral("SEM CODIGO"), 1, 1.0);
    LabelRun run(b.con());
    PedidoEtiquetas p;
    p.fonte = Fonte::Produtos;
    p.pesquisa = Pesquisa::MostrarTodos;
    run.produtos(p);
    EXPECT_EQ(run.semBarras(), QStringList{QStringLiteral("00002 - DIGITO ERRADO")});
}

TEST(LabelRun, FornecedoresEClientes)
{
    etiqtest::Base b;
    LabelRun run(b.con());
    PedidoEtiquetas p;
    p.fonte = Fonte::Fornecedores;
    p.pesquisa = Pesquisa::Codigo;
    p.codigoInicial = 2;
    p.codigoFinal = 2;
    // Start position 2 puts one blank label ahead of the supplier, hence two labels for one row
    // found.
    p.posicaoInicial = 2;
    auto v = run.fornecedores(p);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_TRUE(v[0].vazia());
    EXPECT_EQ(QStringList({v[1].c[0], v[1].c[1], v[1].c[2], v[1].c[3], v[1].c[4], v[1].c[5]}).join('|'),
              "ATACADO NORTE|AV. BRASIL, 500|JARDIM|69000-000|MANAUS|AM");
    p.pesquisa = Pesquisa::MostrarTodos;
    p.posicaoInicial = 0;
    EXPECT_EQ(codigos(run.fornecedores(p)).join('|'), "DISTRIBUIDORA CENTRAL|ATACADO NORTE");

    // customers: the letters window's list as it is
    etiqtest::CartasStandIn cartas;
    cartas.filtroTexto = QStringLiteral("Aniversariantes");
    // The second customer has a name and nothing else, so the run must cope with fields missing
    // from a row.
    cartas.lista = {{{"NOME_CLI", "MARIA"}, {"END_CLI", "RUA B"}, {"CIDADE_CLI", "BELO HORIZONTE"}, {"ESTADO_CLI", "MG"}},
                    {{"NOME_CLI", "JOSÉ"}}};
    p.fonte = Fonte::Clientes;
    p.posicaoInicial = 2;
    v = run.clientes(p, cartas, QDate(2025, 6, 30));
    EXPECT_EQ(codigos(v).join('|'), "-|MARIA|JOSÉ");
    EXPECT_EQ(v[1].c[4], "BELO HORIZONTE");

    // overdue customers from RECEBER: unpaid, due between the two dates and at least
    // `dias` days ago; each customer once
    b.cliente(1, QStringLiteral("ANA"), QStringLiteral("CONTAGEM"));
    b.cliente(2, QStringLiteral("BRUNO"), QStringLiteral("BETIM"));
    b.cliente(3, QStringLiteral("CARLA"), QStringLiteral("SABARÁ"));
    b.cliente(4, QStringLiteral("DAVI"), QStringLiteral("NOVA LIMA"));
    b.cliente(5, QStringLiteral("EVA"), QStringLiteral("OURO PRETO"));
    b.parcela(1, 1, QDate(2025, 5, 10));
    b.parcela(2, 1, QDate(2025, 5, 20));                      // ANA twice: listed once
    b.parcela(3, 2, QDate(2025, 5, 15), QDate(2025, 5, 16));  // paid
    b.parcela(4, 3, QDate(2025, 6, 25));                      // due less than 10 days ago
    b.parcela(5, 4, QDate(2025, 3, 1));                       // before the first date
    b.parcela(6, 5, QDate(2025, 6, 20));                      // exactly 10 days ago
    // With this filter text the run turns to the database. The list above is still set, so MARIA
    // or JOSÉ in the result would show that the wrong source was used.
    cartas.filtroTexto = kFiltroAtraso;
    cartas.d1 = QDate(2025, 4, 1);
    cartas.d2 = QDate(2025, 6, 30);
    // Counted back from the 30 June passed as today, ten days give 20 June as the last due date
    // that qualifies. EVA falls on that day and is listed; CARLA, due on 25 June, is only five
    // days late.
    cartas.dias = 10;
    p.posicaoInicial = 0;
    v = run.clientes(p, cartas, QDate(2025, 6, 30));
    EXPECT_EQ(codigos(v).join('|'), "ANA|EVA");
    EXPECT_EQ(v[0].c[4], "CONTAGEM");
}

// Checks which refusal comes first when a request has several problems, and which control is to
// get the focus. The rows fix the order of the checks, so moving one check ahead of another can
// change the message expected here.
TEST(LabelRun, RecusasNaOrdem)
{
    FolhaEtiqueta tres;
    tres.colunas = qv::Decimal::fromUnits(3 * qv::Decimal::kOne);
    FolhaEtiqueta duas;
    duas.colunas = qv::Decimal::fromUnits(2 * qv::Decimal::kOne);
    auto pedido = [](Fonte f, Papel papel, Modelo m, int largura, Pesquisa pesq = Pesquisa::Codigo) {
        PedidoEtiquetas p;
        p.fonte = f;
        p.papel = papel;
        p.modelo = m;
        p.larguraRolo = largura;
        p.pesquisa = pesq;
        return p;
    };
    // The first row lacks sheet, paper and model, and the sheet is reported; the next two supply
    // one thing more each. With a roll width of 0, three columns give the narrow-roll message and
    // two columns the missing-width one, so the check on three columns has to run before the check
    // for a width.
    const struct { PedidoEtiquetas p; std::optional<FolhaEtiqueta> folha; QString msg; Recusa::Controle foco; } casos[] = {
        {pedido(Fonte::Produtos, Papel::Nenhum, Modelo::Nenhum, 0), std::nullopt, kSemFolha, Recusa::ListaFolhas},
        {pedido(Fonte::Produtos, Papel::Nenhum, Modelo::Nenhum, 0), tres, kSemPapel, Recusa::ListaPapel},
        {pedido(Fonte::Produtos, Papel::A4, Modelo::Nenhum, 0), tres, kSemModelo, Recusa::ListaModelo},
        {pedido(Fonte::Produtos, Papel::Continuo, Modelo::BarraI, 80), tres, kRoloEstreito, Recusa::CampoLargura},
        {pedido(Fonte::Produtos, Papel::Continuo, Modelo::BarraI, 0), tres, kRoloEstreito, Recusa::CampoLargura},
        {pedido(Fonte::Produtos, Papel::Continuo, Modelo::BarraI, 0), duas, kSemLargura, Recusa::CampoLargura},
        {pedido(Fonte::Fornecedores, Papel::A4, Modelo::Fornecedor, 0), tres, kFornecedorColunas, Recusa::ListaFolhas},
        {pedido(Fonte::Fornecedores, Papel::A4, Modelo::Fornecedor, 0, Pesquisa::Nenhuma), duas, kFornecedorSemPesquisa,
         Recusa::ListaPesquisa},
        {pedido(Fonte::Fornecedores, Papel::Continuo, Modelo::Fornecedor, 100), duas, kContinuoSoProdutos,
         Recusa::ListaPapel},
        {pedido(Fonte::Clientes, Papel::Continuo, Modelo::Cliente, 100), duas, kContinuoSoProdutos, Recusa::ListaPapel},
    };
    for (const auto &c : casos) {
        const auto r = verificarPedido(c.p, c.folha);
        // Stops the test here when there is no refusal, since the lines below read through the
        // optional.
        ASSERT_TRUE(r.has_value()) << c.msg.toStdString();
        EXPECT_EQ(r->mensagem, c.msg);
        EXPECT_EQ(r->controle, c.foco) << c.msg.toStdString();
    }
    // The accepted counterparts: a width of 80 is refused for three columns but passes for two,
    // and 100 passes for three. Suppliers pass on A4 with two columns.
    EXPECT_EQ(verificarPedido(pedido(Fonte::Produtos, Papel::Continuo, Modelo::BarraI, 80), duas), std::nullopt);
    EXPECT_EQ(verificarPedido(pedido(Fonte::Produtos, Papel::Continuo, Modelo::BarraI, 100), tres), std::nullopt);
    EXPECT_EQ(verificarPedido(pedido(Fonte::Fornecedores, Papel::A4, Modelo::Fornecedor, 0), duas), std::nullopt);
}

TEST(LabelRun, DuasConexoesAoMesmoTempoGuardamSuasLinhas)
{
    etiqtest::Base b;
    for (int i = 1; i <= 6; ++i)
        b.produto(i, QStringLiteral("PRODUTO %1").arg(i), i, i * 1.5);
    // A second connection to the same database, so the two runs share the tables but not the
    // connection.
    qv::db::Connection outra = b.t.db.openConnection();
    LabelRun a(b.con()), c(outra);
    PedidoEtiquetas pa, pc;
    pa.fonte = pc.fonte = Fonte::Produtos;
    pa.pesquisa = pc.pesquisa = Pesquisa::Codigo;
    pa.codigoInicial = 1;
    pa.codigoFinal = 2;
    pc.codigoInicial = 5;
    pc.codigoFinal = 6;
    pc.umaPorEstoque = true;
    // the second run is prepared while the first one's rows are still waiting to print
    std::vector<Etiqueta> va;
    // Starts the second run from inside the first one, after its first product. If the runs shared
    // their rows, the inner one would add to or clear those of the outer. Its 11 labels are 5 for
    // product 5 plus 6 for product 6, one per unit in stock.
    a.progresso = [&](int feitas, int) {
        if (feitas == 1)
            EXPECT_EQ(c.produtos(pc).size(), 11u);
    };
    va = a.produtos(pa);
    EXPECT_EQ(codigos(va).join(' '), "00001 00002");
    EXPECT_EQ(codigos(c.produtos(pc)).count(QStringLiteral("00005")), 5);
}

// Writes the spreadsheet, then opens the file as a zip and reads the cells from its XML, so the
// test sees what was stored and not what the exporter was given.
TEST(LabelRun, PlanilhaLidaDeVolta)
{
    etiqtest::Base b;
    b.produto(7, QStringLiteral("CAFÉ 500G"), 1, 17.9, QStringLiteral("7891000100103"));
    b.produto(8, QStringLiteral("LEITE 1L"), 1, QVariant());
    LabelRun run(b.con());
    PedidoEtiquetas p;
    p.fonte = Fonte::Produtos;
    p.pesquisa = Pesquisa::MostrarTodos;
    p.incluirPreco = true;
    p.forma = Forma::Planilha;
    qv::db::ClientDataset ds;
    encherPlanilha(ds, run.produtos(p));
    qv::db::DatasetTableModel grade(&ds);
    // The order of these calls gives the spreadsheet columns: A is the code, B the product, C the
    // price and D the barcode. The second argument is the title expected in row 1.
    grade.addColumn(QStringLiteral("CODIGO"), QStringLiteral("CODIGO"));
    grade.addColumn(QStringLiteral("C1"), QStringLiteral("PRODUTO"));
    grade.addColumn(QStringLiteral("CV1"), QStringLiteral("PREÇO"));
    grade.addColumn(QStringLiteral("C3"), QStringLiteral("CODIGO_BARRA"));
    QTemporaryDir dir;
    const QString arq = dir.filePath(QStringLiteral("etiquetas.xlsx"));
    ASSERT_TRUE(qv::mainwindow::exportarPlanilha(arq, ds, qv::mainwindow::colunasDaGrade(grade),
                                                 QStringLiteral("Tabela para Gerar Etiquetas - Quorvel")));

    // read the cells back: shared strings and the sheet
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(arq).constData(), ZIP_RDONLY, &err);
    ASSERT_TRUE(z);
    // An entry that isn't in the archive gives empty bytes, which then show up as empty cells in
    // the comparisons below. The buffer is sized from the entry's uncompressed size before
    // reading.
    auto ler = [&](const char *nome) {
        QByteArray out;
        zip_stat_t st;
        if (zip_stat(z, nome, 0, &st) == 0) {
            zip_file_t *f = zip_fopen(z, nome, 0);
            out.resize(qsizetype(st.size));
            zip_fread(f, out.data(), st.size);
            zip_fclose(f);
        }
        return out;
    };
    // Text cells hold an index into this list, so the strings must be kept in file order. The loop
    // adds one item per t element, which matches the index as long as each shared string has a
    // single t.
    QStringList strings;
    QXmlStreamReader xs(ler("xl/sharedStrings.xml"));
    while (!xs.atEnd())
        if (xs.readNext() == QXmlStreamReader::StartElement && xs.name() == QLatin1String("t"))
            strings << xs.readElementText();
    QMap<QString, QString> cel, tipo;
    QXmlStreamReader x(ler("xl/worksheets/sheet1.xml"));
    // Kept across loop turns: the c element gives the cell's address and type, and the v element
    // that follows inside it gives the value.
    QString ref, t;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QLatin1String("r")).toString();
            t = x.attributes().value(QLatin1String("t")).toString();
        } else if (x.isStartElement() && x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            cel[ref] = t == QLatin1String("s") ? strings.value(v.toInt()) : v;
            tipo[ref] = t;
        }
    }
    zip_close(z);
    EXPECT_EQ(QStringList({cel["A1"], cel["B1"], cel["C1"], cel["D1"]}).join('|'), "CODIGO|PRODUTO|PREÇO|CODIGO_BARRA");
    // The leading zeros survive only because the code is stored as text; a number cell would give
    // 7.
    EXPECT_EQ(cel["A2"], "00007");
    EXPECT_EQ(cel["B2"], "CAFÉ 500G");
    // A cell without a type attribute is a number in this format, whereas shared text carries "s".
    EXPECT_EQ(tipo["C2"], "") << "the price is a number cell";
    EXPECT_DOUBLE_EQ(cel["C2"].toDouble(), 17.9);
    EXPECT_EQ(cel["D2"], "7891000100103");
    // The product without a price gets a numeric 0 and not an empty or text cell, so the column
    // stays numeric all the way down.
    EXPECT_EQ(tipo["C3"], "");
    EXPECT_DOUBLE_EQ(cel["C3"].toDouble(), 0.0);
}
