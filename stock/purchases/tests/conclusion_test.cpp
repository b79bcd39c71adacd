// The conclusion of a purchase: the checks, the stock entry, the payables and the
// all-or-nothing rule, on a real database.
#include "fixture.h"
#include "qv/schema/upgrade.h"

#include <gtest/gtest.h>

using namespace comptest;

TEST(PurchaseConclusion, WithoutPayablesEntersStockOverwritesCostsAndSavesThePurchase)
{
    Loja loja;
    qv::ScriptedMessages m;
    PurchaseDraft d(loja.con());
    loja.cabecalho(d);
    loja.adicionar(d, "10", Loja::item("2", "10", "11.7", "10", "5", "2"));
    loja.adicionar(d, "12", Loja::item("1.25", "30", "30"));
    loja.adicionar(d, "20", Loja::item("3", "20", "20"), {{201, QStringLiteral("P AZUL"), dec("1")}, {202, QStringLiteral("M AZUL"), dec("2")}});
    const qint64 id = d.cabecalho().AUTOCOD_COM;

    // another workstation sells while the purchase is typed
    qv::db::Connection outra = loja.t.db.openConnection();
    outra.exec(QStringLiteral("UPDATE PRODUTOS SET ESTOQ_PROD = ESTOQ_PROD - 7 WHERE COD_PROD = 10"));
    outra.exec(QStringLiteral("UPDATE GRADE SET QT_GD = QT_GD - 1 WHERE AUTOCOD_GD = 202"));

    PurchaseConclusion c(d, loja.opcoes());
    EXPECT_EQ(c.verificar(ControlePagar::NaoIncluir, false).rota, PurchaseConclusion::Rota::SemPagar);
    ASSERT_TRUE(c.concluirSemPagar());
    EXPECT_EQ(m.last(), kMsgConcluidaSemPagar);
    EXPECT_EQ(d.estado(), PurchaseDraft::Estado::Ocioso);

    EXPECT_DOUBLE_EQ(loja.estoque(10), 100 - 7 + 2);
    EXPECT_DOUBLE_EQ(loja.estoque(12), 3.5 + 1.25);
    EXPECT_DOUBLE_EQ(loja.estoque(20), 10 + 1 + 2);
    EXPECT_DOUBLE_EQ(loja.grade(201), 5);
    EXPECT_DOUBLE_EQ(loja.grade(202), 6 - 1 + 2);
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT CUST_PROD, CUSTF_PROD, IPI_PROD, C_EXTRA_PROD, FRETE_PROD, "
                                         "DATA_ULT_COMPRA_PROD FROM PRODUTOS WHERE COD_PROD = 10")),
              QStringList{QStringLiteral("10.00|11.70|10.00|2.00|5.00|10/03/2025")});
    // header: total = final cost 2x11,70 + 1,25x30 + 3x20 = 120,90; freight of the first line 5 %
    // gives FRETE_VLR = 120,90 - other 0,40 - note (2x10 + 37,5 + 60 + IPI 2) = 1,00
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT AUTOCOD_COM, CODFOR_COM, N_NF_COM, N_PARC_COM, TOTAL_COM, FRETE_IND, "
                                         "FRETE_VLR, MEIO_PAGTO_COM, DATAC_COM FROM COMPRAS")),
              QStringList{QString::number(id) + QStringLiteral("|1|1234|1|120.90|5.00|1.00|Duplicata|10/03/2025")});
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT CODPROD_CD, NOMEPROD_CD, QT_CD, CUSTF_CD, GRADE_CD FROM COMPRAS_DET "
                                         "WHERE CODCOMPRA_CD = :C ORDER BY AUTOCOD_CD"),
                          {{QStringLiteral("C"), id}}),
              (QStringList{QStringLiteral("10|ARROZ 5KG|2.00|11.70|"), QStringLiteral("12|QUEIJO MINAS KG|1.25|30.00|"),
                           QStringLiteral("20|CAMISETA P AZUL|1.00|20.00|201"),
                           QStringLiteral("20|CAMISETA M AZUL|2.00|20.00|202")}));
    EXPECT_EQ(loja.contar("PAGAR"), 0);
    EXPECT_EQ(loja.contar("CTRL_VENCPROD"), 0) << "expiry control is off";
}

TEST(PurchaseConclusion, WithPayablesWritesEveryColumnOfEachInstalment)
{
    Loja loja;
    qv::ScriptedMessages m;
    PurchaseDraft d(loja.con());
    loja.cabecalho(d, 555);
    d.cabecalho().N_PED_COM = 77;
    loja.adicionar(d, "11", Loja::item("10", "10", "10"));
    const qint64 id = d.cabecalho().AUTOCOD_COM;
    PurchaseConclusion c(d, loja.opcoes());
    const auto parcelas = InstalmentPlan::gerar(dec("100"), 3, std::nullopt, QDate(2025, 1, 31), QStringLiteral("01 MÊS"));
    DadosPagamento pg{QStringLiteral("A PRAZO"), QStringLiteral("Duplicata"), dec("100"), QStringLiteral("CAIXA"),
                      QStringLiteral("30")};
    ASSERT_TRUE(c.concluirComPagar(pg, parcelas));
    EXPECT_EQ(m.last(), kMsgConcluidaComPagar);
    const QString sql = QStringLiteral(
        "SELECT DATA_LANC_PAG, COD_COMPRA_PAG, COD_PED_PAG, COD_FOR_PAG, DESCR_PAG, FORM_PAG, N_PARC_PAG, VLR_PAG, "
        "VENC_PAG, ESPECIE_PAG, TOTAL_PAG, N_DOC_PAG, CATEGORIA_PAG, BANCO, PROTESTA, DATAPAG_PAG, DATA_BAIXA_PAG, "
        "IIF(LANC_PAG > 0, 'K', '') FROM PAGAR ORDER BY N_PARC_PAG");
    const QString k = QString::number(id);
    EXPECT_EQ(loja.linhas(sql),
              (QStringList{
                  QStringLiteral("10/03/2025|%1|77|1|COMPRA DE PRODUTOS|A PRAZO|1|33.33|31/01/2025|Duplicata|0.00|555|FORNECEDORES|CAIXA|30D|||K").arg(k),
                  QStringLiteral("10/03/2025|%1|77|1|COMPRA DE PRODUTOS|A PRAZO|2|33.33|28/02/2025|Duplicata|0.00|555|FORNECEDORES|CAIXA|30D|||K").arg(k),
                  QStringLiteral("10/03/2025|%1|77|1|COMPRA DE PRODUTOS|A PRAZO|3|33.34|31/03/2025|Duplicata|0.00|555|FORNECEDORES|CAIXA|30D|||K").arg(k)}));
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT N_PARC_COM, TOTAL_COM FROM COMPRAS")), QStringList{QStringLiteral("3|100.00")});
    EXPECT_DOUBLE_EQ(loja.estoque(11), 60);
}

TEST(PurchaseConclusion, CashPurchaseIsOneRowAlreadyPaidAndTheOperatorsTotalIsKept)
{
    Loja loja;
    qv::ScriptedMessages m;
    PurchaseDraft d(loja.con());
    loja.cabecalho(d);
    d.cabecalho().FORMPG_COM = QStringLiteral("A VISTA");
    loja.adicionar(d, "11", Loja::item("10", "10", "10"));
    PurchaseConclusion c(d, loja.opcoes());
    // the operator added 2,50 of other costs to "TOTAL PAGO"
    const auto parcelas = InstalmentPlan::gerar(dec("102.5"), 1, std::nullopt, kHoje, QString());
    DadosPagamento pg{QStringLiteral("A VISTA"), QStringLiteral("Dinheiro"), dec("102.5"), QString(), QString()};
    ASSERT_TRUE(c.concluirComPagar(pg, parcelas));
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT FORM_PAG, N_PARC_PAG, VLR_PAG, VENC_PAG, TOTAL_PAG, DATAPAG_PAG, "
                                         "DATA_BAIXA_PAG, ESPECIE_PAG, BANCO, PROTESTA FROM PAGAR")),
              QStringList{QStringLiteral("A VISTA|1|102.50|10/03/2025|102.50|10/03/2025|10/03/2025|Dinheiro||D")});
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT TOTAL_COM, MEIO_PAGTO_COM FROM COMPRAS")),
              QStringList{QStringLiteral("102.50|Dinheiro")});
}

TEST(PurchaseConclusion, ExpiryRecordsKeepFractionalQuantitiesAndALineWithoutDateWritesNone)
{
    Loja loja;
    qv::ScriptedMessages m;
    loja.exec("UPDATE PRODUTOS SET DATA_VENC_PROD = '2025-01-01' WHERE COD_PROD IN (11, 12)");
    PurchaseDraft d(loja.con());
    loja.cabecalho(d);
    ItemCompra queijo = Loja::item("2.375", "30", "30");
    queijo.vencimento = QDate(2025, 6, 30);
    queijo.lote = QStringLiteral("L-77");
    loja.adicionar(d, "12", queijo);
    loja.adicionar(d, "11", Loja::item("1", "5", "5"));
    OpcoesConclusao o = loja.opcoes();
    o.usarVencimento = true;
    PurchaseConclusion c(d, o);
    ASSERT_TRUE(c.concluirSemPagar());
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT COD_FOR_CV, COD_PROD_CV, DATACOMPRA_CV, VENCPROD_CV, QTCOMPRADA_CV, "
                                         "NF_CV, LOTE_CV FROM CTRL_VENCPROD")),
              QStringList{QStringLiteral("1|12|10/03/2025|30/06/2025|2.38|1234|L-77")});
    EXPECT_DOUBLE_EQ(loja.valor(QStringLiteral("SELECT QTCOMPRADA_CV FROM CTRL_VENCPROD")).toDouble(), 2.375);
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT COD_PROD, DATA_VENC_PROD FROM PRODUTOS WHERE COD_PROD IN (11, 12) ORDER BY 1")),
              (QStringList{QStringLiteral("11|01/01/2025"), QStringLiteral("12|30/06/2025")}));
}

// Concluding and deleting a purchase lock rows in the order of every writer of several
// rows, whatever the order of its lines: products by key, then grid rows by key.
TEST(PurchaseConclusion, ConclusionAndDeletionWriteRowsInKeyOrder)
{
    Loja loja;
    qv::ScriptedMessages m;
    loja.exec("CREATE TABLE ORDEM_TESTE (N INTEGER NOT NULL PRIMARY KEY, QUAL VARCHAR(20))");
    loja.exec("CREATE SEQUENCE SEQ_ORDEM_TESTE");
    loja.exec("CREATE TRIGGER PROD_ORDEM_TESTE FOR PRODUTOS ACTIVE AFTER UPDATE POSITION 20 AS BEGIN "
              "INSERT INTO ORDEM_TESTE VALUES (NEXT VALUE FOR SEQ_ORDEM_TESTE, 'P' || NEW.COD_PROD); END");
    loja.exec("CREATE TRIGGER GRADE_ORDEM_TESTE FOR GRADE ACTIVE AFTER UPDATE POSITION 20 AS BEGIN "
              "INSERT INTO ORDEM_TESTE VALUES (NEXT VALUE FOR SEQ_ORDEM_TESTE, 'G' || NEW.AUTOCOD_GD); END");
    PurchaseDraft d(loja.con());
    loja.cabecalho(d);
    loja.adicionar(d, "20", Loja::item("3", "20", "20"), {{202, QStringLiteral("M AZUL"), dec("2")}, {201, QStringLiteral("P AZUL"), dec("1")}});
    loja.adicionar(d, "12", Loja::item("1", "30", "30"));
    loja.adicionar(d, "10", Loja::item("2", "10", "10"));
    const qint64 id = d.cabecalho().AUTOCOD_COM;
    loja.exec("DELETE FROM ORDEM_TESTE");
    ASSERT_TRUE(PurchaseConclusion(d, loja.opcoes()).concluirSemPagar());
    const QStringList ordem{"P10", "P12", "P20", "P20", "G201", "G202"};
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT QUAL FROM ORDEM_TESTE ORDER BY N")), ordem);
    loja.exec("DELETE FROM ORDEM_TESTE");
    ASSERT_TRUE(PurchaseDeletion(loja.con(), {}).excluirCompra(id));
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT QUAL FROM ORDEM_TESTE ORDER BY N")), ordem);
}

TEST(PurchaseConclusion, AFailureInTheThirdLineLeavesNothing)
{
    struct Caso
    {
        const char *nome;
        const char *estraga;   // what makes the third line fail
        bool comPagar;
    };
    const Caso casos[] = {
        {"product gone", "DELETE FROM PRODUTOS WHERE COD_PROD = 12", true},
        {"grid row gone", "DELETE FROM GRADE WHERE AUTOCOD_GD = 202", false},
        {"expiry refused", "CREATE EXCEPTION QV_TESTE 'vencimento recusado'", true},
    };
    for (const Caso &cs : casos) {
        SCOPED_TRACE(cs.nome);
        Loja loja;
        qv::ScriptedMessages m;
        PurchaseDraft d(loja.con());
        loja.cabecalho(d);
        loja.adicionar(d, "10", Loja::item("2", "10", "10"));
        loja.adicionar(d, "11", Loja::item("3", "5", "5"));
        ItemCompra terceiro = Loja::item("1", "30", "30");
        terceiro.vencimento = QDate(2025, 9, 1);
        if (QByteArray(cs.estraga).contains("GRADE"))
            loja.adicionar(d, "20", terceiro, {{202, QStringLiteral("M AZUL"), dec("1")}});
        else
            loja.adicionar(d, "12", terceiro);
        loja.exec(cs.estraga);
        if (QByteArray(cs.estraga).contains("EXCEPTION"))
            loja.exec("CREATE TRIGGER QV_TESTE_BI FOR CTRL_VENCPROD BEFORE INSERT AS BEGIN "
                      "IF (NEW.COD_PROD_CV = 12) THEN EXCEPTION QV_TESTE; END");
        const double antes10 = loja.estoque(10);
        OpcoesConclusao o = loja.opcoes();
        o.usarVencimento = true;
        PurchaseConclusion c(d, o);
        bool ok = true;
        if (cs.comPagar) {
            const auto parcelas = InstalmentPlan::gerar(d.totais().custoFinal, 2, std::nullopt, QDate(2025, 4, 1),
                                                        QStringLiteral("30 DIAS"));
            ok = c.concluirComPagar({QStringLiteral("A PRAZO"), QStringLiteral("Duplicata"), d.totais().custoFinal, {}, {}},
                                    parcelas);
            EXPECT_EQ(m.last(), kMsgCanceladoFalha);
        } else {
            ok = c.concluirSemPagar();
        }
        EXPECT_FALSE(ok);
        EXPECT_FALSE(m.texts().contains(kMsgConcluidaSemPagar));
        EXPECT_FALSE(m.texts().contains(kMsgConcluidaComPagar));
        EXPECT_EQ(loja.contar("PAGAR"), 0);
        EXPECT_EQ(loja.contar("COMPRAS"), 0);
        EXPECT_EQ(loja.contar("COMPRAS_DET"), 0);
        EXPECT_EQ(loja.contar("CTRL_VENCPROD"), 0);
        EXPECT_DOUBLE_EQ(loja.estoque(10), antes10);
        EXPECT_DOUBLE_EQ(loja.estoque(11), 50);
        // the purchase stays in the window to be concluded again
        EXPECT_EQ(d.estado(), PurchaseDraft::Estado::Nova);
        EXPECT_EQ(d.linhas().size(), 3u);
    }
}

TEST(PurchaseConclusion, TheTenChecksInOrder)
{
    Loja loja;
    struct Caso
    {
        const char *nome;
        std::function<void(PurchaseDraft &)> prepara;
        bool alteracao;
        bool respostaSim;
        QString mensagem;
        PurchaseConclusion::Campo foco;
    };
    using C = PurchaseConclusion::Campo;
    const std::vector<Caso> casos = {
        {"no invoice, No", [](PurchaseDraft &d) { d.cabecalho().N_NF_COM = 0; }, false, false, kMsgSemNota, C::NotaFiscal},
        {"supplier zero", [](PurchaseDraft &d) { d.cabecalho().N_NF_COM = 0; d.cabecalho().CODFOR_COM = 0; }, false, true,
         kMsgFornecedorZero, C::Fornecedor},
        {"same invoice of the same supplier, No", [](PurchaseDraft &d) { d.cabecalho().N_NF_COM = 900; }, false, false,
         kMsgProcessoCancelado, C::Nenhum},
        {"no date", [](PurchaseDraft &d) { d.cabecalho().DATAC_COM = QDate(); }, false, false, kMsgSemData, C::Data},
        {"no freight type", [](PurchaseDraft &d) { d.cabecalho().FRETE_TIPO.clear(); }, false, false, kMsgSemFrete, C::Frete},
        {"no means", [](PurchaseDraft &d) { d.cabecalho().MEIO_PAGTO_COM.clear(); }, false, false, kMsgSemMeio, C::MeioPagto},
        {"alteration", [](PurchaseDraft &) {}, true, false, kMsgEmAlteracao, C::Codigo},
        {"no condition", [](PurchaseDraft &d) { d.cabecalho().FORMPG_COM.clear(); }, false, false, kMsgSemCondicao, C::Condicao},
    };
    loja.exec("INSERT INTO COMPRAS (AUTOCOD_COM, N_NF_COM, CODFOR_COM) VALUES (5000, 900, 1)");
    loja.exec("INSERT INTO COMPRAS (AUTOCOD_COM, N_NF_COM, CODFOR_COM) VALUES (5001, 901, 2)");
    for (const Caso &cs : casos) {
        SCOPED_TRACE(cs.nome);
        qv::ScriptedMessages m(cs.respostaSim);
        PurchaseDraft d(loja.con());
        loja.cabecalho(d);
        loja.adicionar(d, "10", Loja::item("2", "10", "10"));
        cs.prepara(d);
        PurchaseConclusion c(d, loja.opcoes());
        const auto v = c.verificar(ControlePagar::Incluir, cs.alteracao);
        EXPECT_EQ(v.rota, PurchaseConclusion::Rota::Parar);
        EXPECT_EQ(v.foco, cs.foco);
        EXPECT_EQ(m.last(), cs.mensagem);
    }
    {
        qv::ScriptedMessages m(false);
        PurchaseDraft d(loja.con());
        loja.cabecalho(d, 901); // the same number of another supplier passes
        EXPECT_EQ(PurchaseConclusion(d, loja.opcoes()).verificar(ControlePagar::Incluir, false).foco, C::Nenhum);
        EXPECT_EQ(m.last(), kMsgSemLinhas);
    }
    // the route: "S/Frete" hands "Total Nota" (products + IPI), the others "Total Custo Final"
    qv::ScriptedMessages m(true);
    PurchaseDraft d(loja.con());
    loja.cabecalho(d, 0);
    loja.adicionar(d, "10", Loja::item("2", "10", "11.7", "10", "5", "2"));
    PurchaseConclusion c(d, loja.opcoes());
    const auto semFrete = c.verificar(ControlePagar::IncluirSemFrete, false);
    EXPECT_EQ(semFrete.rota, PurchaseConclusion::Rota::ComPagar);
    EXPECT_EQ(semFrete.totalPagar, dec("22"));
    EXPECT_EQ(m.texts(), QStringList{kMsgSemNota}) << "invoice 0 asked, then passes the uniqueness check";
    EXPECT_EQ(c.verificar(ControlePagar::Incluir, false).totalPagar, dec("23.4"));
    EXPECT_EQ(c.verificar(ControlePagar::NaoIncluir, false).rota, PurchaseConclusion::Rota::SemPagar);
    EXPECT_EQ(PurchaseConclusion::bancos(loja.con()), (QStringList{QStringLiteral("BANCO DO BRASIL"), QStringLiteral("CAIXA")}));
}

TEST(PurchaseSchema, OlderDatabasesGetFractionalBoughtQuantities)
{
    Loja loja;
    // the column and the procedure as earlier builds made them
    loja.exec("DROP PROCEDURE CTRL_VENCPROD_INS");
    loja.exec("ALTER TABLE CTRL_VENCPROD DROP QTCOMPRADA_CV");
    loja.exec("ALTER TABLE CTRL_VENCPROD ADD QTCOMPRADA_CV INTEGER");
    loja.exec("CREATE PROCEDURE CTRL_VENCPROD_INS (COD_FOR_CV INTEGER, COD_PROD_CV INTEGER, DATACOMPRA_CV DATE, "
              "VENCPROD_CV DATE, QTCOMPRADA_CV INTEGER, NF_CV INTEGER, LOTE_CV VARCHAR(12)) AS BEGIN "
              "INSERT INTO CTRL_VENCPROD (COD_FOR_CV, COD_PROD_CV, DATACOMPRA_CV, VENCPROD_CV, QTCOMPRADA_CV, NF_CV, "
              "LOTE_CV) VALUES (:COD_FOR_CV, :COD_PROD_CV, :DATACOMPRA_CV, :VENCPROD_CV, :QTCOMPRADA_CV, :NF_CV, "
              ":LOTE_CV); END");
    loja.exec("INSERT INTO CTRL_VENCPROD (COD_PROD_CV, QTCOMPRADA_CV) VALUES (10, 4)");
    for (int vez = 0; vez < 2; ++vez) { // the second run finds nothing to do
        const auto r = qv::schema::atualizarBanco(loja.con(), {}, {});
        ASSERT_TRUE(r.ok) << r.erro.toStdString();
    }
    loja.exec("EXECUTE PROCEDURE CTRL_VENCPROD_INS(1, 11, '2025-03-10', '2025-05-01', 1.5, 7, 'A')");
    EXPECT_EQ(loja.linhas(QStringLiteral("SELECT COD_PROD_CV, QTCOMPRADA_CV FROM CTRL_VENCPROD ORDER BY 1")),
              (QStringList{QStringLiteral("10|4.00"), QStringLiteral("11|1.50")}));
}
