// Client datasets: loading, cursor, editing, hooks, calculated fields, aggregates, apply.
#include "clientdataset_fixture.h"

#include "qv/db/error.h"

using namespace dataset_tests;

TEST_F(DatasetTest, LoadsFieldsAndMovesTheCursor)
{
    ClientDataset ds;
    openProducts(ds);
    ASSERT_TRUE(ds.isOpen());
    EXPECT_EQ(ds.state(), DatasetState::Browse);
    EXPECT_EQ(ds.recordCount(), 5);
    EXPECT_EQ(ds.updateTable(), QStringLiteral("PRODUTOS")); // taken from the columns
    const FieldDef &nome = ds.field("nome_prod");
    EXPECT_EQ(nome.type, FieldType::String);
    EXPECT_EQ(nome.size, 70);
    EXPECT_TRUE(nome.required);
    EXPECT_TRUE(nome.inUpdate);
    EXPECT_EQ(ds.field("COMISSAO_AV_PROD").type, FieldType::Decimal);
    EXPECT_EQ(ds.field("COMISSAO_AV_PROD").scale, 2);
    EXPECT_FALSE(ds.field("COMISSAO_AV_PROD").required);
    EXPECT_EQ(ds.field("USAR_PROD").type, FieldType::FixedString);
    EXPECT_EQ(ds.field("OBS").type, FieldType::Text);

    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    QStringList seen;
    for (ds.first(); !ds.eof(); ds.next())
        seen << ds.value("NOME_PROD").toString();
    EXPECT_EQ(seen, (QStringList{u("ÁGUA"), u("CAFÉ"), u("AÇÚCAR"), u("PÃO"), u("LEITE")}));
    EXPECT_EQ(ds.recNo(), 5);
    ds.prior();
    EXPECT_EQ(ds.recNo(), 4);
    ds.last();
    EXPECT_TRUE(ds.eof());
    EXPECT_TRUE(ds.locate("COD_PROD", 30));
    EXPECT_EQ(ds.value("NOME_PROD").toString(), u("AÇÚCAR"));
    EXPECT_EQ(ds.value("USAR_PROD").toString(), QStringLiteral("S"));
    EXPECT_TRUE(ds.locate("NOME_PROD", u("pã"), LocateOptions{true, true}));
    EXPECT_EQ(ds.value("COD_PROD").toInt(), 40);
    EXPECT_FALSE(ds.locate("NOME_PROD", "X"));
    EXPECT_EQ(ds.recNo(), 4); // unchanged
    EXPECT_TRUE(ds.locate(QVariantMap{{"COMISSAO_AV_PROD", dec("12.5")}, {"USAR_PROD", "S"}}));
    EXPECT_EQ(ds.value("COD_PROD").toInt(), 50);
    ds.setRecNo(2);
    EXPECT_EQ(ds.value("COD_PROD").toInt(), 20);
    EXPECT_THROW(ds.value("NAO_EXISTE"), std::invalid_argument);

    ClientDataset empty;
    empty.open(c, "SELECT * FROM PRODUTOS WHERE COD_PROD < 0");
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.eof());
    EXPECT_TRUE(empty.bof());
    EXPECT_EQ(empty.recNo(), 0);
    EXPECT_FALSE(empty.value("COD_PROD").isValid());
}

TEST_F(DatasetTest, AppliesInsertsEditsAndDeletesInOneCall)
{
    ClientDataset ds;
    openProducts(ds);
    ds.setUpdateTable("PRODUTOS");
    ds.setKeyFields({"COD_PROD"});

    ASSERT_TRUE(ds.locate("COD_PROD", 20));
    ds.edit();
    ds.setValue("NOME_PROD", u("CAFÉ TORRADO"));
    ds.setValue("PV_VISTA_PROD", 12.34);
    ds.setValue("COMISSAO_AV_PROD", 1.005); // rounded to the field's 2 places: 1.01
    ds.post();
    ASSERT_TRUE(ds.locate("COD_PROD", 40));
    ds.deleteRecord();
    ds.append();
    ds.setValue("COD_PROD", 60);
    ds.setValue("NOME_PROD", u("FEIJÃO"));
    ds.setValue("OBS", u("observação longa"));
    ds.setValue("DATA_CAD", QDate(2024, 5, 1));
    ds.post();
    EXPECT_EQ(ds.changeCount(), 3);
    EXPECT_EQ(rows(), 5); // nothing written yet

    runInTransaction(c, [&](Transaction &tr) { ds.applyUpdates(tr); });
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(rows(), 5);
    EXPECT_EQ(rows("COD_PROD = 40"), 0);
    EXPECT_EQ(val("SELECT NOME_PROD FROM PRODUTOS WHERE COD_PROD = 20").toString(), u("CAFÉ TORRADO"));
    EXPECT_EQ(val("SELECT PV_VISTA_PROD FROM PRODUTOS WHERE COD_PROD = 20").toDouble(), 12.34);
    EXPECT_EQ(val("SELECT COMISSAO_AV_PROD FROM PRODUTOS WHERE COD_PROD = 20").value<Decimal>(), Decimal::fromScaled(101, 2));
    EXPECT_EQ(val("SELECT OBS FROM PRODUTOS WHERE COD_PROD = 60").toString(), u("observação longa"));
    EXPECT_EQ(val("SELECT DATA_CAD FROM PRODUTOS WHERE COD_PROD = 60").toDate(), QDate(2024, 5, 1));
    // untouched columns of the edited row stay as they were
    EXPECT_EQ(val("SELECT DATA_CAD FROM PRODUTOS WHERE COD_PROD = 20").toDate(), QDate(2024, 1, 2));

    // a second apply after more edits writes only the new change
    ASSERT_TRUE(ds.locate("COD_PROD", 60));
    ds.edit();
    ds.setValue("PV_VISTA_PROD", 9.9);
    ds.post();
    EXPECT_EQ(ds.changeCount(), 1);
    runInTransaction(c, [&](Transaction &tr) { ds.applyUpdates(tr); });
    EXPECT_EQ(val("SELECT PV_VISTA_PROD FROM PRODUTOS WHERE COD_PROD = 60").toDouble(), 9.9);
    EXPECT_EQ(ds.oldValue("PV_VISTA_PROD").toDouble(), 9.9);
}

TEST_F(DatasetTest, FailedApplyLeavesTableAndChangeLogUntouched)
{
    ClientDataset ds;
    openProducts(ds);
    ds.setKeyFields({"COD_PROD"});
    ds.edit(); // first record
    ds.setValue("NOME_PROD", "ALTERADO");
    ds.post();
    ds.append();
    ds.setValue("COD_PROD", 10); // duplicate key: the apply fails here
    ds.setValue("NOME_PROD", "DUPLICADO");
    ds.post();
    ASSERT_EQ(ds.changeCount(), 2);
    try {
        runInTransaction(c, [&](Transaction &tr) { ds.applyUpdates(tr); });
        FAIL() << "applied";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.message().toStdString();
    }
    EXPECT_EQ(ds.changeCount(), 2);
    EXPECT_EQ(val("SELECT NOME_PROD FROM PRODUTOS WHERE COD_PROD = 10").toString(), u("ÁGUA"));
    EXPECT_EQ(rows(), 5);

    // fix the record and apply again
    ds.last();
    ds.edit();
    ds.setValue("COD_PROD", 70);
    ds.post();
    runInTransaction(c, [&](Transaction &tr) { ds.applyUpdates(tr); });
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(rows(), 6);
    EXPECT_EQ(val("SELECT NOME_PROD FROM PRODUTOS WHERE COD_PROD = 10").toString(), QStringLiteral("ALTERADO"));
}

TEST_F(DatasetTest, ChangeLogStaysWhenTheCallersTransactionRollsBack)
{
    ClientDataset ds;
    openProducts(ds);
    ds.deleteRecord();
    {
        Transaction tr(c);
        ds.applyUpdates(tr);
        EXPECT_EQ(ds.changeCount(), 1); // merged only on commit
        tr.rollback();
    }
    EXPECT_EQ(ds.changeCount(), 1);
    EXPECT_EQ(rows(), 5);
    Transaction tr(c);
    ds.applyUpdates(tr);
    tr.commit();
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(rows(), 4);
}

TEST_F(DatasetTest, RecordChangedByAnotherUserStopsTheApply)
{
    ClientDataset ds;
    openProducts(ds);
    ds.edit();
    ds.setValue("NOME_PROD", "MEU");
    ds.post();
    c.exec("DELETE FROM PRODUTOS WHERE COD_PROD = 10"); // another workstation
    EXPECT_THROW(runInTransaction(c, [&](Transaction &tr) { ds.applyUpdates(tr); }), RecordNotFoundError);
    EXPECT_EQ(ds.changeCount(), 1);
}

TEST_F(DatasetTest, KeyFilledByTriggerComesBack)
{
    c.exec("CREATE TABLE PIX_TRANSF (ID INTEGER NOT NULL, VALOR NUMERIC(18,2), DESCR VARCHAR(20), "
           "CONSTRAINT PK_PIX_TRANSF PRIMARY KEY (ID))");
    c.exec("CREATE GENERATOR GEN_PIX_TRANSF_ID");
    c.exec("SET GENERATOR GEN_PIX_TRANSF_ID TO 100");
    c.exec("CREATE TRIGGER PIX_TRANSF_BI FOR PIX_TRANSF ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
           "IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GEN_PIX_TRANSF_ID, 1); END");
    ClientDataset ds;
    ds.open(c, "SELECT * FROM PIX_TRANSF");
    EXPECT_TRUE(ds.field("ID").required);
    ds.append();
    ds.setValue("VALOR", dec("10.50"));
    ds.post(); // the key may stay empty on insert: the trigger fills it
    ds.append();
    ds.setValue("VALOR", dec("-1.25"));
    ds.setValue("DESCR", u("devolução"));
    ds.post();
    runInTransaction(c, [&](Transaction &tr) { ds.applyUpdates(tr); }); // key from the primary key
    EXPECT_EQ(ds.keyFields(), QStringList{"ID"});
    ds.first();
    EXPECT_EQ(ds.value("ID").toInt(), 101);
    ds.next();
    EXPECT_EQ(ds.value("ID").toInt(), 102);
    // and the record can be edited and applied by that key
    ds.edit();
    ds.setValue("VALOR", dec("-2"));
    ds.post();
    runInTransaction(c, [&](Transaction &tr) { ds.applyUpdates(tr); });
    EXPECT_EQ(val("SELECT VALOR FROM PIX_TRANSF WHERE ID = 102").value<Decimal>(), Decimal(-2));
    EXPECT_EQ(val("SELECT DESCR FROM PIX_TRANSF WHERE ID = 102").toString(), u("devolução"));
}

TEST_F(DatasetTest, NewRowPostedAgainAfterARefusalLeavesItsKeyToTheTrigger)
{
    c.exec("CREATE TABLE OPERADOR (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30) NOT NULL, "
           "NIVEL INTEGER CHECK (NIVEL BETWEEN 1 AND 4))");
    c.exec("CREATE GENERATOR GEN_OPERADOR_ID");
    c.exec("CREATE TRIGGER OPERADOR_BI FOR OPERADOR ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
           "IF (NEW.CODIGO IS NULL) THEN NEW.CODIGO = GEN_ID(GEN_OPERADOR_ID, 1); END");
    ClientDataset ds;
    ds.hooks.beforePost = [](ClientDataset &d) {
        if (d.value("NOME").toString().isEmpty())
            throw std::invalid_argument("Informe o nome");
    };
    ds.open(c, "SELECT * FROM OPERADOR");
    ASSERT_TRUE(ds.field("CODIGO").required);

    // refused by the window's own check, then corrected
    ds.append();
    EXPECT_THROW(ds.post(), std::invalid_argument);
    ds.edit();
    ds.setValue("NOME", "ANA");
    ds.setValue("NIVEL", 9); // the database refuses it
    ds.post();
    EXPECT_THROW(runInTransaction(c, [&](Transaction &tr) { ds.applyUpdates(tr); }), DbError);

    // refused by the database: the same new row, edited and posted again
    ds.edit();
    EXPECT_EQ(ds.state(), DatasetState::Edit);
    ds.setValue("NIVEL", 4);
    EXPECT_NO_THROW(ds.post());
    runInTransaction(c, [&](Transaction &tr) { ds.applyUpdates(tr); });
    const QVariant codigo = ds.value("CODIGO"); // the refused insert used up a number
    ASSERT_TRUE(codigo.isValid());
    EXPECT_EQ(codigo, val("SELECT CODIGO FROM OPERADOR WHERE NOME = 'ANA'"));

    // once written, the key is required like any other field
    ds.edit();
    ds.setValue("CODIGO", QVariant());
    EXPECT_THROW(ds.post(), std::invalid_argument);
    ds.cancel();
}

TEST_F(DatasetTest, JoinedColumnsAreNotWritten)
{
    ClientDataset ds;
    ds.setCommandText("SELECT P.COD_PROD, P.NOME_PROD, C.NOME_CLA, P.PV_VISTA_PROD * 2 AS DOBRO "
                      "FROM PRODUTOS P LEFT JOIN CLASSE C ON C.AUTCOD_CLA = P.COD_CLA ORDER BY P.COD_PROD");
    ds.setUpdateTable("PRODUTOS");
    ds.setKeyFields({"COD_PROD"});
    ds.open(c);
    EXPECT_FALSE(ds.field("NOME_CLA").inUpdate);
    EXPECT_FALSE(ds.field("DOBRO").inUpdate);
    EXPECT_TRUE(ds.field("NOME_PROD").inUpdate);
    EXPECT_EQ(ds.field("NOME_CLA").relation, QStringLiteral("CLASSE"));
    ds.edit();
    ds.setValue("NOME_CLA", "LOCAL");
    ds.setValue("DOBRO", 1);
    ds.setValue("NOME_PROD", "NOVO");
    ds.post();
    runInTransaction(c, [&](Transaction &tr) { ds.applyUpdates(tr); });
    EXPECT_EQ(val("SELECT NOME_CLA FROM CLASSE").toString(), QStringLiteral("BEBIDAS"));
    EXPECT_EQ(val("SELECT NOME_PROD FROM PRODUTOS WHERE COD_PROD = 10").toString(), QStringLiteral("NOVO"));
    ds.setFieldReadOnly("NOME_CLA", true);
    ds.edit();
    EXPECT_THROW(ds.setValue("NOME_CLA", "X"), std::logic_error);
    ds.cancel();
}

TEST_F(DatasetTest, CalculatedFieldsAndAggregates)
{
    ClientDataset ds;
    ds.addCalculatedField("ITEM", FieldType::Integer);
    ds.addCalculatedField("Virtual_comi_av", FieldType::Double);
    ds.addCalculatedField("DOBRO", FieldType::Decimal, 0, 2);
    ds.hooks.onCalcFields = [](ClientDataset &d) {
        d.setValue("ITEM", d.recNo());
        d.setValue("DOBRO", QVariant::fromValue(toDecimal(d.value("COMISSAO_AV_PROD")) * Decimal(2)));
    };
    openProducts(ds);
    EXPECT_TRUE(ds.field("ITEM").calculated);
    EXPECT_FALSE(ds.field("ITEM").inUpdate);
    ds.last();
    EXPECT_EQ(ds.value("ITEM").toInt(), 5);
    EXPECT_EQ(ds.value("DOBRO").value<Decimal>(), Decimal(25));
    ds.first();
    ds.deleteRecord(); // numbers follow
    EXPECT_EQ(ds.value("ITEM").toInt(), 1);
    EXPECT_EQ(ds.value("COD_PROD").toInt(), 20);
    ds.edit();
    ds.setValue("COMISSAO_AV_PROD", dec("0.10"));
    ds.setValue("Virtual_comi_av", 0.75); // an internal calculated field set by the window
    ds.post();
    EXPECT_EQ(ds.value("DOBRO").value<Decimal>(), *Decimal::parse("0.20"));

    // sum/min/max/count over all records; Decimal stays exact
    EXPECT_EQ(ds.sum("COMISSAO_AV_PROD").value<Decimal>(), *Decimal::parse("0.10") + Decimal::fromScaled(750 + 1000 + 1250, 2));
    EXPECT_EQ(ds.sum("PV_VISTA_PROD").toDouble(), 3.0 + 4.5 + 6.0 + 7.5);
    EXPECT_EQ(ds.sum("ITEM").toLongLong(), 1 + 2 + 3 + 4);
    EXPECT_EQ(ds.sum("Virtual_comi_av").toDouble(), 0.75);
    EXPECT_EQ(ds.count("Virtual_comi_av"), 1);
    EXPECT_EQ(ds.count("COD_PROD"), 4);
    EXPECT_EQ(ds.min("PV_VISTA_PROD").toDouble(), 3.0);
    EXPECT_EQ(ds.max("NOME_PROD").toString(), u("PÃO"));
    EXPECT_EQ(ds.max("DATA_CAD").toDate(), QDate(2024, 1, 5));
    EXPECT_EQ(ds.aggregate(AggregateKind::Avg, "COMISSAO_AV_PROD").value<Decimal>(), *Decimal::parse("7.525"));
    ClientDataset empty;
    empty.open(c, "SELECT * FROM PRODUTOS WHERE 1 = 0");
    EXPECT_FALSE(empty.sum("PV_VISTA_PROD").isValid());
    EXPECT_EQ(empty.count("PV_VISTA_PROD"), 0);
}

TEST_F(DatasetTest, HooksFireInOrder)
{
    ClientDataset ds;
    QStringList log;
    auto rec = [&log](const char *name) { return [&log, name](ClientDataset &) { log << name; }; };
    ds.hooks.afterOpen = rec("afterOpen");
    ds.hooks.beforeEdit = rec("beforeEdit");
    ds.hooks.afterEdit = rec("afterEdit");
    ds.hooks.beforeInsert = rec("beforeInsert");
    ds.hooks.afterInsert = rec("afterInsert");
    ds.hooks.onNewRecord = [&log](ClientDataset &d) { log << "onNewRecord"; d.setValue("USAR_PROD", "S"); };
    ds.hooks.beforePost = rec("beforePost");
    ds.hooks.afterPost = rec("afterPost");
    ds.hooks.beforeCancel = rec("beforeCancel");
    ds.hooks.afterCancel = rec("afterCancel");
    ds.hooks.beforeDelete = rec("beforeDelete");
    ds.hooks.afterDelete = rec("afterDelete");
    ds.hooks.beforeScroll = rec("beforeScroll");
    ds.hooks.afterScroll = rec("afterScroll");
    ds.hooks.onFieldChange = [&log](ClientDataset &, const QString &f) { log << "change:" + f; };
    openProducts(ds);
    EXPECT_EQ(log, (QStringList{"afterOpen", "afterScroll"}));

    log.clear();
    ds.edit();
    ds.setValue("NOME_PROD", "X");
    ds.post();
    EXPECT_EQ(log, (QStringList{"beforeEdit", "afterEdit", "change:NOME_PROD", "beforePost", "afterPost"}));

    log.clear();
    ds.edit();
    ds.setValue("NOME_PROD", "Y");
    ds.next(); // posts first, then scrolls
    EXPECT_EQ(log, (QStringList{"beforeEdit", "afterEdit", "change:NOME_PROD", "beforePost", "afterPost",
                                "beforeScroll", "afterScroll"}));

    log.clear();
    ds.append();
    EXPECT_EQ(ds.value("USAR_PROD").toString(), "S");
    ds.cancel();
    EXPECT_EQ(log, (QStringList{"beforeInsert", "beforeScroll", "onNewRecord", "change:USAR_PROD", "afterInsert",
                                "afterScroll", "beforeCancel", "afterCancel", "afterScroll"}));
    EXPECT_EQ(ds.recordCount(), 5);

    log.clear();
    ds.edit();
    ds.cancel();
    EXPECT_EQ(log, (QStringList{"beforeEdit", "afterEdit", "beforeCancel", "afterCancel"}));

    log.clear();
    ds.deleteRecord();
    EXPECT_EQ(log, (QStringList{"beforeDelete", "afterDelete", "afterScroll"}));

    // beforePost refuses by throwing: the record stays in edit
    ds.hooks.beforePost = [](ClientDataset &d) {
        if (d.value("NOME_PROD").toString().isEmpty())
            throw std::invalid_argument("Informe o nome");
    };
    ds.edit();
    ds.setValue("NOME_PROD", "");
    EXPECT_THROW(ds.post(), std::invalid_argument);
    EXPECT_EQ(ds.state(), DatasetState::Edit);
    ds.setValue("NOME_PROD", "OK");
    ds.post();
    EXPECT_EQ(ds.state(), DatasetState::Browse);

    // required fields are checked on post
    ds.hooks.beforePost = nullptr;
    ds.edit();
    ds.setValue("NOME_PROD", QVariant());
    EXPECT_THROW(ds.post(), std::invalid_argument);
    ds.cancel();
    EXPECT_THROW(ds.setValue("NOME_PROD", "fora de edição"), std::logic_error);
    ds.edit();
    EXPECT_THROW(ds.setValue("PV_VISTA_PROD", "abc"), std::invalid_argument);
    ds.setValue("PV_VISTA_PROD", "12,50"); // pt-BR text converts
    EXPECT_EQ(ds.value("PV_VISTA_PROD").toDouble(), 12.5);
    ds.cancel();
}

TEST_F(DatasetTest, CancelUpdatesAndRefresh)
{
    ClientDataset ds;
    openProducts(ds);
    ds.setKeyFields({"COD_PROD"});
    ds.edit();
    ds.setValue("NOME_PROD", "MUDOU");
    ds.post();
    ds.next();
    ds.deleteRecord();
    ds.append();
    ds.setValue("COD_PROD", 99);
    ds.setValue("NOME_PROD", "NOVO");
    ds.post();
    EXPECT_EQ(ds.changeCount(), 3);
    EXPECT_THROW(ds.refresh(c), std::logic_error);
    ds.cancelUpdates();
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(ds.recordCount(), 5);
    ds.first();
    EXPECT_EQ(ds.value("NOME_PROD").toString(), u("ÁGUA"));
    ds.next();
    EXPECT_EQ(ds.value("COD_PROD").toInt(), 20);

    // refresh re-reads and keeps the cursor on the same key
    ASSERT_TRUE(ds.locate("COD_PROD", 40));
    c.exec("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD) VALUES (5, 'PRIMEIRO')");
    c.exec("UPDATE PRODUTOS SET NOME_PROD = 'PÃO FRANCÊS' WHERE COD_PROD = 40");
    ds.refresh(c);
    EXPECT_EQ(ds.recordCount(), 6);
    EXPECT_EQ(ds.value("COD_PROD").toInt(), 40);
    EXPECT_EQ(ds.recNo(), 5);
    EXPECT_EQ(ds.value("NOME_PROD").toString(), u("PÃO FRANCÊS"));
    c.exec("DELETE FROM PRODUTOS WHERE COD_PROD = 40");
    ds.refresh(c);
    EXPECT_EQ(ds.recNo(), 5); // same position when the key is gone
    EXPECT_EQ(ds.value("COD_PROD").toInt(), 50);
    ds.close();
    EXPECT_FALSE(ds.isOpen());
    EXPECT_EQ(ds.state(), DatasetState::Inactive);
}

TEST_F(DatasetTest, InMemoryDataset)
{
    ClientDataset ds;
    ds.createDataset({FieldDef{"CODIGO", FieldType::Integer}, FieldDef{"VALOR", FieldType::Decimal, 0, 2}});
    EXPECT_TRUE(ds.isEmpty());
    ds.edit(); // on an empty dataset: append
    EXPECT_EQ(ds.state(), DatasetState::Insert);
    ds.setValue("CODIGO", 1);
    ds.setValue("VALOR", "10,555");
    ds.post();
    ds.insert(); // before the current record
    ds.setValue("CODIGO", 0);
    ds.setValue("VALOR", 1);
    ds.post();
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.sum("VALOR").value<Decimal>(), *Decimal::parse("11.56"));
    ds.first();
    EXPECT_EQ(ds.value("CODIGO").toInt(), 0);
}

TEST_F(DatasetTest, ReadsTenThousandRows)
{
    c.exec("CREATE TABLE BIG (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), V NUMERIC(15,2), D DATE)");
    c.exec("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 10000) DO BEGIN "
           "INSERT INTO BIG VALUES (:I, 'PRODUTO ' || :I, :I * 1.25, DATE '2024-01-01' + MOD(:I, 365)); I = I + 1; END END");
    ClientDataset ds;
    ds.open(c, "SELECT * FROM BIG ORDER BY ID");
    EXPECT_EQ(ds.recordCount(), 10000);
    EXPECT_EQ(ds.sum("V").value<Decimal>(), Decimal::fromScaled(125LL * (9999LL * 10000 / 2), 2));
    ds.last();
    EXPECT_EQ(ds.value("NOME").toString(), QStringLiteral("PRODUTO 9999"));
}
