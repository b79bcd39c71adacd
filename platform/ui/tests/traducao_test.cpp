// Qt's own dialogs speak Portuguese once the translations are loaded.
#include "qv/traducao.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(TraducoesQt, BotoesPadraoEmPortugues)
{
    ASSERT_TRUE(qv::ui::carregarTraducoesQt(*QCoreApplication::instance()))
        << "qt6-translations-l10n is not installed";
    QDialogButtonBox caixa(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    // the mnemonic's "&" depends on the platform
    EXPECT_EQ(caixa.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Cancelar"));
    EXPECT_EQ(caixa.button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')), QStringLiteral("Salvar"));
    EXPECT_EQ(QLocale().name(), QStringLiteral("pt_BR"));
}
