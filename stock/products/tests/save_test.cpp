// Saving, deleting, duplicating and the stock adjustment.
#include "fixture.h"
#include "qv/stock/products/productcodes.h"
#include "qv/stock/products/productduplication.h"
#include "qv/stock/products/stockadjustment.h"

#include <gtest/gtest.h>

using namespace qv::stock::products;
using qv::MsgAnswer;

TEST(Salvar, RecusasNaOrdemComSeusTextos)
{
    struct Caso { const char *campo; QVariant valor; CampoProduto foco; const char *texto; };
    const Caso casos[] = {
        {"UND_PROD", QVariant(), CampoProduto::Unidade, "Você precisa informar uma Unidade de Medida para esse Produto!"},
        {"CODFOR_PROD", QVariant(), CampoProduto::Fornecedor, "Você precisa informa o Fornecedor ou Fabricante..."},
        {"CODCLASSE_PROD", QVariant(), CampoProduto::Classe,
         "Você precisa informa a Classe do Produto...ou Digite 0 [zero ] para Não Informar!"},
        {"CODSUBCLA_PROD", QVariant(), CampoProduto::Subclasse,
         "Você precisa informa a Sub-Classe do Produto...ou Digite 0 [zero ] para Não Informar!"},
        {"PV_PRAZO_PROD", 0.0, CampoProduto::MargemVarejo,
         "Você precisa informa uma margem de Lucro/preço de venda,  sobre o produto que está cadastrando"},
        {"PV_PRAZO_PROD", -3.0, CampoProduto::MargemVarejo,
         "Você precisa informa uma margem de Lucro/preço de venda,  sobre o produto que está cadastrando"},
        {"CUSTF_PROD", 0.001, CampoProduto::Custo,
         "Favor, analise esse cadastro, pois o campo CUSTO FINAL que é calculado ao se Digitar o Custo Unitário está "
         "vazio e isso não e permitido!"},
    };
    for (const Caso &k : casos) {
        prodtest::Cadastro c;
        qv::ScriptedMessages msgs;
        c.novoCompleto();
        // every earlier field is also wrong in a later case's record? no: one fault at a time
        c.cds().setValue(QString::fromLatin1(k.campo), k.valor);
        const auto r = c.gravar();
        EXPECT_FALSE(r.gravado) << k.campo;
        EXPECT_EQ(r.foco, k.foco) << k.campo;
        EXPECT_EQ(msgs.texts(), QStringList{QString::fromUtf8(k.texto)}) << k.campo;
        EXPECT_TRUE(c.cds().isEditing());
        EXPECT_TRUE(c.entregues.isEmpty());
    }
    // a unit missing comes before a supplier missing
    prodtest::Cadastro c;
    qv::ScriptedMessages msgs;
    c.novoCompleto();
    c.cds().setValue(QStringLiteral("UND_PROD"), QVariant());
    c.cds().setValue(QStringLiteral("CODFOR_PROD"), QVariant());
    EXPECT_EQ(c.gravar().foco, CampoProduto::Unidade);
}

TEST(Salvar, NcmNoModoFiscalEComissoesQueSoAvisam)
{
    prodtest::Cadastro c;
    c.opcoes.cfgEmitirNF = 1;
    {
        qv::ScriptedMessages nao(false);
        c.novoCompleto();
        EXPECT_FALSE(c.gravar().gravado);
        ASSERT_EQ(nao.shown().size(), 2u);
        EXPECT_EQ(nao.shown()[0].title, QStringLiteral("Quorvel"));
        EXPECT_EQ(nao.shown()[1].text, QStringLiteral("Proceso Cancelado!"));
    }
    qv::ScriptedMessages sim(true);
    c.cds().setValue(QStringLiteral("COMISSAO_AP_PROD"), 2);
    const auto r = c.gravar();
    EXPECT_TRUE(r.gravado);
    EXPECT_TRUE(sim.texts().contains(QStringLiteral("Você informou um controle de Comissão por Produto, informando um "
                                                    "índice A Prazo, portanto, precisa informa o À Vista")));
    // stored as a new product: blanks become 0, the last purchase date is the registration date
    const auto linha = [&] {
        qv::db::Transaction tr(c.con(), qv::db::TransactionMode::ReadOnly);
        return *qv::db::selectRow(tr, QStringLiteral("SELECT * FROM PRODUTOS WHERE COD_PROD = :C"),
                                  {{QStringLiteral("C"), r.codigo}});
    }();
    EXPECT_EQ(linha.value(QStringLiteral("DATA_ULT_COMPRA_PROD")).toDate(), QDate(2025, 3, 4));
    EXPECT_DOUBLE_EQ(linha.value(QStringLiteral("ESTOQ_PROD")).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(linha.value(QStringLiteral("PV_VISTA_PROD")).toDouble(), 0.0);
    EXPECT_EQ(freteLembrado(), QStringLiteral("N"));
    EXPECT_FALSE(c.cds().isEditing());
}

TEST(Salvar, GradeDivergenteComOEstoque)
{
    prodtest::Cadastro c;
    c.con().exec(QStringLiteral("insert into GRADE (AUTOCOD_GD, CODPROD_GD, DESCRICAO_GD, QT_GD) values (1, 10, 'P', 2)"));
    c.con().exec(QStringLiteral("insert into GRADE (AUTOCOD_GD, CODPROD_GD, DESCRICAO_GD, QT_GD) values (2, 10, 'M', 3)"));
    c.con().exec(QStringLiteral("update PRODUTOS set ESTOQ_PROD = 0 where COD_PROD = 10"));
    c.abrir();
    ASSERT_TRUE(c.cds().locate(QStringLiteral("COD_PROD"), 10));
    c.cds().edit();
    {
        qv::ScriptedMessages nao(false);
        EXPECT_FALSE(c.gravar().gravado);
        ASSERT_EQ(nao.shown().size(), 1u);
        EXPECT_TRUE(nao.shown()[0].text.contains(QStringLiteral("ESTOQUE ATUAL =============>0\rSoma de Quant. das Grades==>5")));
        EXPECT_TRUE(c.cds().isEditing());
    }
    qv::ScriptedMessages sim(true);
    EXPECT_TRUE(c.gravar().gravado);
    EXPECT_DOUBLE_EQ(c.estoque(10), 5.0);
    EXPECT_DOUBLE_EQ(c.cds().value(QStringLiteral("ESTOQ_PROD")).toDouble(), 5.0);
    EXPECT_EQ(c.valor(QStringLiteral("SELECT USA_GRADE FROM PRODUTOS WHERE COD_PROD = 10")).toString(), QStringLiteral("S"));
}

TEST(Salvar, AjusteDeEstoqueRelativoAVendaDeOutroTerminal)
{
    prodtest::Cadastro c(1);
    c.t.dm.apontarMonitora(7);
    qv::ScriptedMessages msgs(true);
    c.abrir();
    ASSERT_TRUE(c.cds().locate(QStringLiteral("COD_PROD"), 10));
    StockAdjustment ajuste(c.t.dm, c.estado, c.opcoes);
    ASSERT_TRUE(ajuste.podeAbrir(1));
    ASSERT_TRUE(ajuste.acrescentar(QStringLiteral("2,5")));
    EXPECT_DOUBLE_EQ(c.cds().value(QStringLiteral("ESTOQ_PROD")).toDouble(), 12.5);
    // another workstation sells one meanwhile
    qv::db::Connection outra = c.t.db.openConnection();
    outra.exec(QStringLiteral("update PRODUTOS set ESTOQ_PROD = ESTOQ_PROD - 1 where COD_PROD = 10"));
    const auto r = c.gravar();
    ASSERT_TRUE(r.gravado) << msgs.last().toStdString();
    EXPECT_DOUBLE_EQ(c.estoque(10), 11.5);
    EXPECT_DOUBLE_EQ(c.cds().value(QStringLiteral("ESTOQ_PROD")).toDouble(), 11.5);
    EXPECT_TRUE(c.logs().contains(QStringLiteral("ALTERARAM A QUANTIDADE DO PRODUTO : 10  REFRIGERANTE 2L Acrescentando em 2,5")));
    // saving again stores no second adjustment
    c.cds().edit();
    ASSERT_TRUE(c.gravar().gravado);
    EXPECT_DOUBLE_EQ(c.estoque(10), 11.5);
}

TEST(Salvar, AjusteRecusadoOuNoLimite)
{
    prodtest::Cadastro c(1);
    c.t.dm.apontarMonitora(7);
    qv::ScriptedMessages msgs;
    c.abrir();
    ASSERT_TRUE(c.cds().locate(QStringLiteral("COD_PROD"), 10));
    StockAdjustment ajuste(c.t.dm, c.estado, c.opcoes);
    EXPECT_FALSE(ajuste.podeAbrir(0));
    EXPECT_EQ(msgs.last(), QStringLiteral("O Acesso a esta Função não está sendo permitido em seu Cadastro de operador!"));
    EXPECT_FALSE(ajuste.subtrair(QString()));
    EXPECT_EQ(msgs.last(), QStringLiteral("Favor informe a quantidade!"));
    EXPECT_FALSE(ajuste.subtrair(QStringLiteral("10,5")));
    EXPECT_EQ(msgs.last(), QStringLiteral("Esse valor[ 10,5 ]a ser subtraído é superior ao saldo atual, isso não é permitido!"));
    EXPECT_FALSE(ajuste.subtrair(QStringLiteral("abc")));
    EXPECT_DOUBLE_EQ(c.cds().value(QStringLiteral("ESTOQ_PROD")).toDouble(), 10.0);
    EXPECT_FALSE(c.logs().contains(QStringLiteral("Subtraíndo")));
    EXPECT_TRUE(ajuste.subtrair(QStringLiteral("10")));
    EXPECT_DOUBLE_EQ(c.cds().value(QStringLiteral("ESTOQ_PROD")).toDouble(), 0.0);
    EXPECT_TRUE(c.logs().contains(QStringLiteral("REFRIGERANTE 2L Subtraíndo em 10")));
    c.cds().cancel();
    c.con().exec(QStringLiteral("insert into GRADE (AUTOCOD_GD, CODPROD_GD, DESCRICAO_GD, QT_GD) values (1, 10, 'P', 2)"));
    EXPECT_FALSE(ajuste.podeAbrir(1));
    EXPECT_EQ(msgs.last(), QStringLiteral("Esse produto possue GRADE. A quantidade deverá ser alterada diretamente nas Grades!"));
}

TEST(Salvar, ApplyQueFalhaNaoEntregaCodigoEPrecosNoLog)
{
    prodtest::Cadastro c(1);
    c.t.dm.apontarMonitora(7);
    qv::ScriptedMessages msgs(true);
    c.opcoes.cadProdutoExterno = 1;
    c.novoCompleto();
    c.cds().setValue(QStringLiteral("COD_PROD"), 10); // taken: the insert fails
    auto r = c.gravar();
    EXPECT_FALSE(r.gravado);
    EXPECT_TRUE(c.cds().isEditing());
    EXPECT_TRUE(c.entregues.isEmpty());
    EXPECT_FALSE(msgs.shown().empty());
    // a free code: stored, and the code handed over
    c.cds().setValue(QStringLiteral("COD_PROD"), 11);
    int ncm = 0;
    {
        ProductSave s(c.t.dm, c.estado, c.precos, c.opcoes);
        s.entregarCodigo = [&](qint64 k) { c.entregues << k; };
        s.atualizarNCM = [&](qint64) { ++ncm; };
        r = s.gravar();
    }
    ASSERT_TRUE(r.gravado);
    EXPECT_EQ(c.entregues, QList<qint64>{11});
    EXPECT_EQ(ncm, 1);
    EXPECT_FALSE(c.estado.novoRegistro);

    // price and commission log lines of an existing product, one per group
    ASSERT_TRUE(c.cds().locate(QStringLiteral("COD_PROD"), 10));
    c.cds().edit();
    c.cds().setValue(QStringLiteral("ML_PRAZO_PROD"), 60.0);
    c.precos.margemAlterada();
    c.cds().setValue(QStringLiteral("PV_PRAZO_PROD"), 9.0);
    c.precos.precoPrazoAlterado();
    c.precos.comissaoAlterada(QStringLiteral("COMISSAO_AV_PROD"));
    ASSERT_TRUE(c.gravar().gravado);
    const QString l = c.logs();
    EXPECT_EQ(l.count(QStringLiteral("ALTERARAM O PREÇO A PRAZO NO VAREJO DO PRODUTO : 10  REFRIGERANTE 2L")), 1);
    EXPECT_EQ(l.count(QStringLiteral("ALTERARAM A COMISSÃO A VISTA NO VAREJO DO PRODUTO : 10  REFRIGERANTE 2L")), 1);
    EXPECT_FALSE(l.contains(QStringLiteral("NO ATACADO")));
    EXPECT_FALSE(c.precos.marcado(Marca::MargemVarejo));
}

TEST(Salvar, BarrasDeOutroProdutoRecusadasNaSalva)
{
    prodtest::Cadastro c;
    c.inserir(20, QStringLiteral("AGUA"), 1, QStringLiteral("7891000100103"));
    qv::ScriptedMessages msgs;
    c.novoCompleto();
    c.cds().setValue(QStringLiteral("CODBARRA_PROD"), QStringLiteral("7891000100103"));
    const auto r = c.gravar();
    EXPECT_FALSE(r.gravado);
    EXPECT_EQ(r.foco, CampoProduto::CodigoBarras);
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.shown()[0].title, QStringLiteral("Quorvel Plus"));
    EXPECT_EQ(c.valor(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")).toInt(), 2);
}

TEST(Excluir, RecusadoComVendaPermitidoComGrade)
{
    prodtest::Cadastro c;
    c.inserir(20, QStringLiteral("AGUA"), 1);
    c.con().exec(QStringLiteral("insert into VENDAS_DET (AUTOCOD_VD, COD_VD, CODPROD_VD, QT_VD) values (1, 1, 10, 1)"));
    c.con().exec(QStringLiteral("insert into GRADE (AUTOCOD_GD, CODPROD_GD, DESCRICAO_GD, QT_GD) values (1, 20, 'P', 1)"));
    c.abrir();
    {
        qv::ScriptedMessages nao(false);
        ProductSave s(c.t.dm, c.estado, c.precos, c.opcoes);
        EXPECT_FALSE(s.excluir());
        EXPECT_EQ(nao.last(), QStringLiteral("Tentativa cancelada!"));
    }
    qv::ScriptedMessages sim(true);
    ProductSave s(c.t.dm, c.estado, c.precos, c.opcoes);
    ASSERT_TRUE(c.cds().locate(QStringLiteral("COD_PROD"), 10));
    EXPECT_FALSE(s.excluir());
    EXPECT_TRUE(sim.last().contains(QStringLiteral("consta em: vendas")));
    EXPECT_EQ(c.valor(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE COD_PROD = 10")).toInt(), 1);
    ASSERT_TRUE(c.cds().locate(QStringLiteral("COD_PROD"), 20));
    EXPECT_TRUE(s.excluir());
    EXPECT_EQ(c.valor(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE COD_PROD = 20")).toInt(), 0);
    EXPECT_EQ(c.valor(QStringLiteral("SELECT COUNT(*) FROM GRADE WHERE CODPROD_GD = 20")).toInt(), 0);
    EXPECT_EQ(c.cds().recordCount(), 1);
}

TEST(Duplicar, CopiaComNovoNomeERecusas)
{
    prodtest::Cadastro c;
    c.inserir(20, QStringLiteral("AGUA"), 1, QStringLiteral("7891000100103"));
    c.con().exec(QStringLiteral("insert into GRADE (AUTOCOD_GD, CODPROD_GD, DESCRICAO_GD, QT_GD) values (1, 10, 'P', 1)"));
    qv::ScriptedMessages msgs;
    PedidoDuplicacao p{10, QStringLiteral("refrigerante 2l"), QStringLiteral("0"), QString(), 0};
    struct Caso { PedidoDuplicacao pedido; const char *texto; };
    const Caso recusas[] = {
        {p, "Não é permitido Duplicar um produto se ao menos diferenciar algum detalhe entre os Produtos, como Cor ou "
            "Referência!"},
        {{10, QStringLiteral("REFRIGERANTE 2L LIMÃO"), QString(), QString(), 1}, "Favor informe uma Quantidade para esse produto!"},
        {{10, QStringLiteral("REFRIGERANTE 2L LIMÃO"), QStringLiteral("3"), QString(), 0},
         "O Acesso a esta Função não está sendo permitido em seu Cadastro de operador!"},
        {{10, QStringLiteral("REFRIGERANTE 2L LIMÃO"), QStringLiteral("0"), QStringLiteral("7891000100103"), 0},
         "Já existe um produto cadastrado com esse mesmo código de Barra, que é esse:\r\rCÓDIGO DE BARRA: 7891000100103\r"
         "PRODUTO: AGUA"},
    };
    for (const Caso &k : recusas) {
        qv::Messages::clearShown();
        EXPECT_FALSE(duplicarProduto(c.con(), k.pedido).duplicado) << k.texto;
        EXPECT_EQ(msgs.last(), QString::fromUtf8(k.texto));
    }
    EXPECT_EQ(c.valor(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")).toInt(), 2);

    const auto r = duplicarProduto(c.con(), {10, QStringLiteral("refrigerante 2l limão"), QStringLiteral("2,5"),
                                             QStringLiteral("7890000000017"), 1});
    ASSERT_TRUE(r.duplicado) << msgs.last().toStdString();
    EXPECT_EQ(msgs.last(), QStringLiteral("Duplicação concluída com sucesso!"));
    qv::db::Transaction tr(c.con(), qv::db::TransactionMode::ReadOnly);
    const auto copia = *qv::db::selectRow(tr, QStringLiteral("SELECT * FROM PRODUTOS WHERE COD_PROD = :C"),
                                          {{QStringLiteral("C"), r.codigo}});
    EXPECT_EQ(copia.value(QStringLiteral("NOME_PROD")).toString(), QStringLiteral("REFRIGERANTE 2L LIMÃO"));
    EXPECT_DOUBLE_EQ(copia.value(QStringLiteral("ESTOQ_PROD")).toDouble(), 2.5);
    EXPECT_EQ(copia.value(QStringLiteral("USAR_PROD")).toString(), QStringLiteral("S"));
    EXPECT_EQ(copia.value(QStringLiteral("CODBARRA_PROD")).toString(), QStringLiteral("7890000000017"));
    EXPECT_DOUBLE_EQ(copia.value(QStringLiteral("CUSTF_PROD")).toDouble(), 5.5);
    EXPECT_DOUBLE_EQ(copia.value(QStringLiteral("PV_VISTA_PROD")).toDouble(), 10.45);
    EXPECT_EQ(copia.value(QStringLiteral("CODCLASSE_PROD")).toInt(), 1);
    EXPECT_EQ(copia.value(QStringLiteral("NCM_PROD")).toString(), QStringLiteral("22021000"));
    EXPECT_EQ(copia.value(QStringLiteral("CST_ICMS_PROD")).toString(), QStringLiteral("060"));
    // wholesale commission and price date from their own columns
    EXPECT_EQ(qv::db::toDecimal(copia.value(QStringLiteral("COMISSAOAT_AV_PROD"))), qv::Decimal(3));
    EXPECT_EQ(copia.value(QStringLiteral("DATA_ATUAL_PC_PROD")).toDate(), QDate(2024, 1, 2));
    EXPECT_EQ(qv::db::selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM GRADE WHERE CODPROD_GD = :C"),
                                  {{QStringLiteral("C"), r.codigo}}).toInt(), 0);
}
