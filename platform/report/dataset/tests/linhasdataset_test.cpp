// A dataset's records as report rows: every record in order, every field by its name (a
// calculated one and a null too), nothing from a closed dataset.
#include "qv/db/clientdataset.h"
#include "qv/report/linhasdataset.h"

#include <gtest/gtest.h>

using namespace qv::db;

TEST(LinhasDoDataset, CadaRegistroComCadaCampo)
{
    ClientDataset ds;
    EXPECT_EQ(qv::report::linhasDoDataset(ds)->rowCount(), 0) << "closed";

    ds.addCalculatedField(QStringLiteral("DOBRO"), FieldType::Integer);
    ds.hooks.onCalcFields = [](ClientDataset &d) {
        d.setValue(QStringLiteral("DOBRO"), d.value(QStringLiteral("CÓDIGO")).toInt() * 2);
    };
    ds.createDataset({FieldDef{QStringLiteral("CÓDIGO"), FieldType::Integer}, FieldDef{QStringLiteral("NOME"), FieldType::String, 20}});
    struct Caso { int codigo; QVariant nome; };
    const Caso casos[] = {{1, QStringLiteral("JOSÉ")}, {2, QVariant()}, {3, QStringLiteral("ANA")}};
    for (const Caso &c : casos) {
        ds.append();
        ds.setValue(QStringLiteral("CÓDIGO"), c.codigo);
        ds.setValue(QStringLiteral("NOME"), c.nome);
        ds.post();
    }
    ds.setRecNo(2); // the cursor's place changes nothing
    auto src = qv::report::linhasDoDataset(ds);
    ASSERT_EQ(src->rowCount(), 3);
    EXPECT_TRUE(src->hasField(QStringLiteral("DOBRO")));
    src->first();
    for (const Caso &c : casos) {
        ASSERT_FALSE(src->eof());
        EXPECT_EQ(src->value(QStringLiteral("CÓDIGO")).toInt(), c.codigo);
        EXPECT_EQ(src->value(QStringLiteral("NOME")).isNull(), c.nome.isNull()) << c.codigo;
        EXPECT_EQ(src->value(QStringLiteral("NOME")).toString(), c.nome.toString());
        EXPECT_EQ(src->value(QStringLiteral("DOBRO")).toInt(), 2 * c.codigo);
        src->next();
    }
    EXPECT_TRUE(src->eof());
}
