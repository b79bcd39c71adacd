#include "qv/guardafechamento.h"

#include <QDialog>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A window editing a record: its question counts how often it is asked and answers `sim`.
class Janela : public qv::ui::DialogoGuardado
{
public:
    using DialogoGuardado::guarda;
    int perguntas = 0;
    bool sim = false;

protected:
    bool podeFechar() override
    {
        ++perguntas;
        return sim;
    }
};

} // namespace

TEST(GuardaFechamento, EscAndTheCloseBoxAskOnceAndNoKeepsTheWindow)
{
    struct Caso
    {
        const char *nome;
        std::function<void(Janela &)> fechar;
    };
    const std::vector<Caso> casos = {
        {"Esc", [](Janela &j) { QTest::keyClick(&j, Qt::Key_Escape); }},
        {"reject", [](Janela &j) { j.reject(); }},
        {"close box", [](Janela &j) { j.close(); }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Janela j;
        j.show();
        c.fechar(j);
        EXPECT_TRUE(j.isVisible());
        EXPECT_EQ(j.perguntas, 1);
        EXPECT_FALSE(j.guarda().fechando());
        // the operator changes their mind and closes again: asked once more, and it closes
        j.sim = true;
        c.fechar(j);
        EXPECT_FALSE(j.isVisible());
        EXPECT_EQ(j.perguntas, 2);
        EXPECT_TRUE(j.guarda().fechando());
        EXPECT_EQ(j.result(), QDialog::Rejected);
    }
}

TEST(GuardaFechamento, AConcludedRecordClosesWithoutAskingUntilShownAgain)
{
    Janela j;
    j.show();
    j.guarda().liberar();
    j.close();
    EXPECT_FALSE(j.isVisible());
    EXPECT_EQ(j.perguntas, 0);
    // shown again: the guard asks again
    j.show();
    EXPECT_FALSE(j.guarda().fechando());
    j.close();
    EXPECT_TRUE(j.isVisible());
    EXPECT_EQ(j.perguntas, 1);
}
