#include "fixture.h"

#include "qv/stock/control/atualizacaoprecos.h"
#include "qv/stock/control/tform_atualiza_preco.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace qv::stock::control;
using ctltest::Loja;
using qv::Decimal;

namespace {
Decimal d(const char *s) { return *Decimal::parse(QString::fromLatin1(s)); }
} // namespace

TEST(Precos, PricesFromCostMarginAndDiscount)
{
    struct Caso { const char *custo, *margem, *desc; bool usar; const char *mp, *mv; const char *prazo, *vista; };
    const Caso casos[] = {
        {"10", "50", "10", false, "0", "0", "15", "13.5"},
        {"10", "50", "10", true, "0", "5", "15", "14.25"},    // credit margin 0 keeps the product's own
        {"10", "50", "10", true, "20", "0", "12", "10.8"},
        {"0.125", "100", "0", false, "0", "0", "0.25", "0.25"},
        {"1.005", "0", "0", false, "0", "0", "1", "1"},       // half to the even cent
        {"1.015", "0", "0", false, "0", "0", "1.02", "1.02"},
        {"3.33", "33.3333", "2.5", false, "0", "0", "4.44", "4.33"},
    };
    for (const Caso &k : casos) {
        MargensInformadas m;
        m.usar = k.usar;
        m.prazo = d(k.mp);
        m.vista = d(k.mv);
        const Precos p = AtualizacaoPrecos::calcular(d(k.custo), d(k.margem), d(k.desc), m);
        EXPECT_EQ(p.prazo, d(k.prazo)) << k.custo << " " << k.margem << " " << p.prazo.toString().toStdString();
        EXPECT_EQ(p.vista, d(k.vista)) << k.custo << " " << k.desc << " " << p.vista.toString().toStdString();
    }
}

TEST(Precos, WriteOrderTakesEveryRowOnceRunByRunFromTheEnd)
{
    struct Caso { int total, trecho; std::vector<std::pair<int, int>> trechos; };
    const Caso casos[] = {
        {0, 3, {}},
        {1, 3, {{0, 1}}},
        {3, 3, {{0, 3}}},
        {7, 3, {{4, 7}, {1, 4}, {0, 1}}},
        {50000, 20000, {{30000, 50000}, {10000, 30000}, {0, 10000}}},
    };
    for (const Caso &k : casos) {
        const std::vector<int> o = AtualizacaoPrecos::ordemDeGravacao(k.total, k.trecho);
        ASSERT_EQ(int(o.size()), k.total);
        size_t pos = 0;
        for (const auto &[de, ate] : k.trechos) { // each run holds exactly its rows
            std::vector<int> t(o.begin() + long(pos), o.begin() + long(pos) + (ate - de));
            std::sort(t.begin(), t.end());
            for (int i = 0; i < ate - de; ++i)
                ASSERT_EQ(t[size_t(i)], de + i) << k.total;
            pos += size_t(ate - de);
        }
    }
    // drawn anew: two runs over 20,000 rows do not repeat the order
    EXPECT_NE(AtualizacaoPrecos::ordemDeGravacao(20000), AtualizacaoPrecos::ordemDeGravacao(20000));
}

TEST(Precos, SelectionUpdateSkipsZeroCostAndRollsBack)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    l.produto(1, "A", 1, 1, 1, "001", 10, 50, 10, QDate(2024, 3, 1));
    l.produto(2, "B", 1, 1234567, 2, "002", 20, 10, 0, QDate(2024, 5, 1));
    l.produto(3, "C", 1, 1, 2, "002", 0, 50, 10, QDate(2024, 3, 2));
    qv::db::ClientDataset sel;
    struct Caso { PesquisarPor por; bool escolhido; QVariant cod; const char *prod; bool periodo; int n; };
    const Caso casos[] = {
        {PesquisarPor::Fornecedor, true, {}, "", false, 3},            // TODOS
        {PesquisarPor::Fornecedor, true, {}, "", true, 2},             // TODOS bought in March
        {PesquisarPor::Fornecedor, true, 1234567, "", false, 1},
        {PesquisarPor::Classe, true, 2, "", false, 2},
        {PesquisarPor::Subclasse, true, "002", "", false, 2},
        {PesquisarPor::Produto, false, {}, "3", false, 1},
    };
    for (const Caso &k : casos) {
        FiltroPrecos f;
        f.por = k.por;
        f.itemEscolhido = k.escolhido;
        f.codigo = k.cod;
        f.produto = QString::fromLatin1(k.prod);
        f.periodo = k.periodo;
        f.de = QDate(2024, 3, 1);
        f.ate = QDate(2024, 3, 31);
        ASSERT_TRUE(AtualizacaoPrecos::selecionar(l.con(), sel, f)) << int(k.por);
        EXPECT_EQ(sel.recordCount(), k.n) << int(k.por) << k.periodo;
    }
    struct Recusa { PesquisarPor por; bool escolhido; bool periodo; QString msg; };
    for (const Recusa &k : {Recusa{PesquisarPor::Nenhum, false, false, msgpreco::EscolhaPesquisarPor},
                            Recusa{PesquisarPor::Classe, false, false, msgpreco::InformeTipo},
                            Recusa{PesquisarPor::Fornecedor, true, true, msgpreco::InformePeriodo}}) {
        FiltroPrecos f;
        f.por = k.por;
        f.itemEscolhido = k.escolhido;
        f.periodo = k.periodo;
        EXPECT_FALSE(AtualizacaoPrecos::selecionar(l.con(), sel, f));
        EXPECT_EQ(msgs.last(), k.msg);
    }

    FiltroPrecos todos;
    todos.por = PesquisarPor::Fornecedor;
    todos.itemEscolhido = true;
    ASSERT_TRUE(AtualizacaoPrecos::selecionar(l.con(), sel, todos));
    // a failing row rolls every row back
    l.recusarAtualizacao(2);
    ResultadoPrecos r = AtualizacaoPrecos::atualizar(l.con(), sel, {}, QDate(2025, 1, 2));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(msgs.last(), msgpreco::Cancelado);
    EXPECT_DOUBLE_EQ(l.coluna(1, "PV_PRAZO_PROD").toDouble(), 7);
    // the list shows what the database holds: the prices as they were
    auto naLista = [&sel](int cod, const char *campo) {
        return sel.locate("COD_PROD", cod) ? sel.value(QString::fromLatin1(campo)) : QVariant();
    };
    EXPECT_EQ(sel.recordCount(), 3);
    EXPECT_DOUBLE_EQ(naLista(1, "PV_PRAZO_PROD").toDouble(), 7);
    EXPECT_TRUE(naLista(1, "DATA_ATUAL_PC_PROD").isNull());
    l.con().exec("DROP TRIGGER T_TESTE");

    QVariant versao; // the transaction that wrote product 1's current version
    for (int vez = 0; vez < 2; ++vez) { // a second run gives the same prices and writes nothing new
        int ultimo = 0;
        r = AtualizacaoPrecos::atualizar(l.con(), sel, {}, QDate(2025, 1, 2), [&](int f, int) { ultimo = f; });
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(ultimo, 3);
        EXPECT_EQ(r.atualizados, 2);
        EXPECT_EQ(r.pulados, 1);
        EXPECT_EQ(msgs.last(), msgpreco::Concluida + msgpreco::Pulados.arg(1));
        EXPECT_DOUBLE_EQ(l.coluna(1, "PV_PRAZO_PROD").toDouble(), 15);
        EXPECT_DOUBLE_EQ(l.coluna(1, "PV_VISTA_PROD").toDouble(), 13.5);
        EXPECT_DOUBLE_EQ(l.coluna(2, "PV_PRAZO_PROD").toDouble(), 22);
        EXPECT_EQ(l.coluna(1, "DATA_ATUAL_PC_PROD").toDate(), QDate(2025, 1, 2));
        // the list shows the new prices, every selected row still in it
        EXPECT_EQ(sel.recordCount(), 3);
        EXPECT_DOUBLE_EQ(naLista(1, "PV_PRAZO_PROD").toDouble(), 15);
        EXPECT_DOUBLE_EQ(naLista(1, "PV_VISTA_PROD").toDouble(), 13.5);
        EXPECT_DOUBLE_EQ(naLista(2, "PV_PRAZO_PROD").toDouble(), 22);
        EXPECT_EQ(naLista(1, "DATA_ATUAL_PC_PROD").toDate(), QDate(2025, 1, 2));
        EXPECT_DOUBLE_EQ(naLista(3, "PV_PRAZO_PROD").toDouble(), 7);
        // cost 0: its prices stay
        EXPECT_DOUBLE_EQ(l.coluna(3, "PV_PRAZO_PROD").toDouble(), 7);
        EXPECT_DOUBLE_EQ(l.coluna(3, "PV_VISTA_PROD").toDouble(), 6);
        if (vez == 1)
            EXPECT_EQ(l.coluna(1, "RDB$RECORD_VERSION"), versao);
        versao = l.coluna(1, "RDB$RECORD_VERSION");
    }
    // the same prices on another day: the update date is written
    r = AtualizacaoPrecos::atualizar(l.con(), sel, {}, QDate(2025, 1, 3));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.atualizados, 2);
    EXPECT_EQ(l.coluna(1, "DATA_ATUAL_PC_PROD").toDate(), QDate(2025, 1, 3));
    EXPECT_NE(l.coluna(1, "RDB$RECORD_VERSION"), versao);
}

TEST(Precos, WindowAsksWithTheCountAndUpdates)
{
    Loja l;
    l.produto(1, "A", 1);
    l.produto(2, "B", 1, 1234567);
    QStringList perguntas;
    qv::ScriptedMessages msgs([&](const qv::MessageRecord &m) {
        perguntas << m.text;
        return qv::MsgAnswer::Yes;
    });
    TForm_atualiza_preco w(l.con(), {});
    EXPECT_FALSE(w.Button1->isEnabled());
    w.pesquisar();
    EXPECT_EQ(msgs.last(), msgpreco::EscolhaPesquisarPor);
    w.escolherPesquisa(0);
    EXPECT_EQ(w.LBL_TIPO->text(), "Informer o Fornecedor");
    ASSERT_EQ(w.ComboBox2->count(), 3);
    EXPECT_EQ(w.ComboBox2->itemText(1), "ATACADO SETE-DIGITOS - 01234567");
    w.ComboBox2->setCurrentIndex(1);
    w.pesquisar();
    EXPECT_TRUE(w.Button1->isEnabled());
    EXPECT_EQ(w.CDS_ATUAL().recordCount(), 1);
    EXPECT_EQ(w.DBGrid1->model()->headerData(4, Qt::Horizontal).toString(), "Custo final");
    EXPECT_EQ(w.DBGrid1->model()->index(0, 4).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    w.RDB_MARG2->setChecked(true);
    w.Marg_prazo->setText("100");
    w.iniciar();
    EXPECT_TRUE(perguntas.contains(msgpreco::Confirmar.arg(1)));
    EXPECT_DOUBLE_EQ(l.coluna(2, "PV_PRAZO_PROD").toDouble(), 20);
    EXPECT_DOUBLE_EQ(l.coluna(2, "PV_VISTA_PROD").toDouble(), 18);
    EXPECT_DOUBLE_EQ(l.coluna(1, "PV_PRAZO_PROD").toDouble(), 7);
    EXPECT_EQ(w.LBL_TOTAL->text(), "Produtos atualizados: 1");
    w.escolherPesquisa(3);
    EXPECT_EQ(w.LBL_TIPO->text(), "Informer o CÓDIGO");
}
