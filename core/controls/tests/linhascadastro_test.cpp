#include "qv/controls/linhascadastro.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <vector>

using namespace qv::controls;

TEST(LinhasCadastro, BotoesComNomeQueEnterNaoAperta)
{
    QDialog janela;
    auto *v = new QVBoxLayout(&janela);
    LinhaBotoes linha(&janela, v);
    int novos = 0;
    QPushButton *novo = nullptr;
    linha.botao(novo, QStringLiteral("&NOVO(F4)"), "btn_novo", &janela, [&] { ++novos; });
    QPushButton *salvar = linha.botao(QStringLiteral("&SALVAR"), "BTN_SALVAR");
    ASSERT_EQ(janela.findChild<QPushButton *>(QStringLiteral("btn_novo")), novo);
    EXPECT_EQ(novo->text(), QStringLiteral("&NOVO(F4)"));
    EXPECT_FALSE(novo->autoDefault());
    EXPECT_FALSE(salvar->autoDefault());
    EXPECT_EQ(linha.layout()->indexOf(novo), 0);
    EXPECT_EQ(linha.layout()->indexOf(salvar), 1);
    QTest::mouseClick(novo, Qt::LeftButton);
    QTest::mouseClick(salvar, Qt::LeftButton); // no action: nothing happens
    EXPECT_EQ(novos, 1);
}

TEST(LinhasCadastro, NavegacaoMoveODataset)
{
    // anything with first/prior/next/last moves as the buttons ask
    struct Lista
    {
        int atual = 5;
        void first() { atual = 0; }
        void prior() { --atual; }
        void next() { ++atual; }
        void last() { atual = 9; }
    } lista;
    QDialog janela;
    auto *v = new QVBoxLayout(&janela);
    LinhaBotoes linha(&janela, v);
    QPushButton *p = nullptr, *a = nullptr, *s = nullptr, *u = nullptr;
    std::vector<Navegacao> pedidos;
    linha.navegacao(p, a, s, u, "BTN_", [&](Navegacao n) {
        pedidos.push_back(n);
        mover(lista, n);
    });
    const struct
    {
        QPushButton *b;
        const char *nome;
        const char *texto;
        int depois;
    } casos[] = {{s, "BTN_PROXIMO", ">", 6}, {u, "BTN_ULTIMO", ">|", 9}, {a, "BTN_ANTERIOR", "<", 8},
                 {p, "BTN_PRIMEIRO", "|<", 0}};
    for (const auto &c : casos) {
        ASSERT_EQ(janela.findChild<QPushButton *>(QString::fromLatin1(c.nome)), c.b) << c.nome;
        EXPECT_EQ(c.b->text(), QString::fromLatin1(c.texto));
        QTest::mouseClick(c.b, Qt::LeftButton);
        EXPECT_EQ(lista.atual, c.depois) << c.nome;
    }
    EXPECT_EQ(pedidos, (std::vector<Navegacao>{Navegacao::Proximo, Navegacao::Ultimo, Navegacao::Anterior,
                                               Navegacao::Primeiro}));
}

TEST(LinhasCadastro, CampoSobSeuRotulo)
{
    QDialog janela;
    auto *grade = new QGridLayout(&janela);
    const GradeCampos g{&janela, grade};
    QLineEdit *nome = nullptr;
    QComboBox *uf = nullptr;
    g.edit(nome, "DBEdit2", 60, {0, 1, 5, "NOME / RAZÃO SOCIAL"});
    g.combo(uf, "DBComboBox4", {QStringLiteral("SP"), QStringLiteral("RJ")}, false, {0, 6, 1, "UF"});
    EXPECT_EQ(nome->objectName(), QStringLiteral("DBEdit2"));
    EXPECT_EQ(nome->maxLength(), 60);
    EXPECT_EQ(uf->count(), 2);
    EXPECT_EQ(uf->currentIndex(), -1);
    QLabel *rotulo = nullptr;
    for (QLabel *l : janela.findChildren<QLabel *>())
        if (l->buddy() == nome)
            rotulo = l;
    ASSERT_NE(rotulo, nullptr);
    EXPECT_EQ(rotulo->text(), QStringLiteral("NOME / RAZÃO SOCIAL"));
    int linha = -1, coluna = -1, linhas = 0, colunas = 0;
    grade->getItemPosition(0, &linha, &coluna, &linhas, &colunas);
    EXPECT_EQ(coluna, 1);
    EXPECT_EQ(colunas, 5);
}

TEST(LinhasCadastro, TeclasDoCadastro)
{
    std::vector<const char *> feito;
    auto teclas = [&](bool edita) {
        return TeclasCadastro{[&] { feito.push_back("ajuda"); }, [&] { feito.push_back("novo"); },
                              [&] { feito.push_back("salvar"); }, [&] { feito.push_back("fechar"); }, edita};
    };
    const struct
    {
        int tecla;
        bool edita;
        bool tomada;
        const char *acao; // null: nothing runs
    } casos[] = {{Qt::Key_F1, true, true, "ajuda"},   {Qt::Key_F4, true, true, "novo"},
                 {Qt::Key_F5, true, true, "salvar"},  {Qt::Key_F2, true, true, "fechar"},
                 {Qt::Key_Escape, true, true, "fechar"}, {Qt::Key_F4, false, true, nullptr},
                 {Qt::Key_F5, false, true, nullptr},  {Qt::Key_F7, true, false, nullptr}};
    for (const auto &c : casos) {
        feito.clear();
        EXPECT_EQ(teclaCadastro(c.tecla, teclas(c.edita)), c.tomada) << c.tecla;
        if (c.acao) {
            ASSERT_EQ(feito.size(), 1u) << c.tecla;
            EXPECT_STREQ(feito[0], c.acao);
        } else {
            EXPECT_TRUE(feito.empty()) << c.tecla;
        }
    }
    // a window without help takes F1 and does nothing
    EXPECT_TRUE(teclaCadastro(Qt::Key_F1, TeclasCadastro{}));
}
