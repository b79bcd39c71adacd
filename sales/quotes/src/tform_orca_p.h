#pragma once
// What the pieces of TForm_orca share: its setting and message, the wholesale price switch,
// the builders of its fields, grids and blocks of lines, and the quote as the counter sale reads it.
#include "qv/sales/quotes/tform_orca.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"
#include "qv/printing/printing.h"
#include "qv/printing/tform_impressao.h"
#include "qv/sales/counter/conversaoorcamento.h"
#include "qv/sales/quotes/paginaorcamento.h"
#include "qv/sales/quotes/trel_orcamento.h"
#include "qv/search/tform_pesquisa.h"
#include "qv/settings/registry.h"
#include "qv/stock/picker/tform_consprod.h"
#include "qv/stock/picker/tform_grade.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <algorithm>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qv::sales::quotes::detail {

using qv::Decimal;

inline const QString kChaveRegistro = QStringLiteral("SOFTWARE\\Control Panel\\QUORV");
inline const QString kMsgFechar = QStringLiteral("Favor, salve ou cancele os dados editados antes de Fechar");
// the wholesale prices, switched by F7 in any quote window and kept for the next
inline bool s_atacado = false;

inline QString dinheiro(Decimal v) { return qv::formatFloat(QStringLiteral("#,##0.00"), v); }

inline QLineEdit *campo(QWidget *pai, const QString &nome, int largura = 0, bool leitura = false)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    if (largura > 0)
        e->setFixedWidth(largura);
    e->setReadOnly(leitura);
    return e;
}

// `elastica`: the column that takes the width left.
inline QTableWidget *grade(QWidget *pai, const QString &nome, const QStringList &colunas, const QList<int> &larguras,
                    int elastica)
{
    auto *t = new QTableWidget(0, int(colunas.size()), pai);
    t->setObjectName(nome);
    t->setHorizontalHeaderLabels(colunas);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->setDefaultSectionSize(20);
    t->verticalHeader()->hide();
    for (int i = 0; i < larguras.size(); ++i)
        t->setColumnWidth(i, larguras[i]);
    t->horizontalHeader()->setStretchLastSection(false);
    t->horizontalHeader()->setSectionResizeMode(elastica, QHeaderView::Stretch);
    return t;
}

inline QTableWidgetItem *item(const QString &s, bool direita = false)
{
    auto *i = new QTableWidgetItem(s);
    if (direita)
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

// The widgets of one block of lines (products or services).
struct Bloco
{
    QLineEdit *codigo, *descricao, *quant, *preco;
    QPushButton *incluir;
    QTableWidget *grade;
    QLineEdit *subtotal, *percentual, *valor, *total;
    QGridLayout *layout;
};

// Builds a block in `painel`: the entry (code, description, quantity, price, "INCLUIR"), the
// grid of lines at `linhaGrade` and the totals beside it. `nomes`: the ten widgets' names;
// `rotulos`: the code's and the quantity's labels, then the four totals'.
inline Bloco montarBloco(QFrame *painel, QValidator *numeros, const QStringList &nomes, const QStringList &rotulos,
                  const QString &colunaDescricao, int larguraCodigo, int alturaGrade, int linhaGrade)
{
    painel->setFrameShape(QFrame::StyledPanel);
    Bloco b{};
    b.layout = new QGridLayout(painel);
    b.layout->setVerticalSpacing(2);
    b.codigo = campo(painel, nomes[0], larguraCodigo);
    b.codigo->setValidator(numeros);
    b.descricao = campo(painel, nomes[1], 0, true);
    b.quant = campo(painel, nomes[2], 70);
    b.quant->setValidator(numeros);
    b.preco = campo(painel, nomes[3], 90);
    b.preco->setValidator(numeros);
    b.incluir = new QPushButton(QStringLiteral("INCLUIR"), painel);
    b.incluir->setObjectName(nomes[4]);
    b.incluir->setAutoDefault(false);
    auto *entrada = new QHBoxLayout;
    entrada->addWidget(new QLabel(rotulos[0], painel));
    entrada->addWidget(b.codigo);
    entrada->addWidget(b.descricao, 1);
    entrada->addWidget(new QLabel(rotulos[1], painel));
    entrada->addWidget(b.quant);
    entrada->addWidget(new QLabel(QStringLiteral("PREÇO"), painel));
    entrada->addWidget(b.preco);
    entrada->addWidget(b.incluir);
    b.layout->addLayout(entrada, 0, 0, 1, 3);
    b.grade = grade(painel, nomes[5],
                    {QStringLiteral("CÓDIGO"), colunaDescricao, rotulos[1], QStringLiteral("PREÇO"), QStringLiteral("TOTAL")},
                    {70, 300, 60, 100, 100}, 1);
    b.grade->setFixedHeight(alturaGrade);
    b.grade->setContextMenuPolicy(Qt::CustomContextMenu);
    b.layout->addWidget(b.grade, linhaGrade, 0, 1, 1);
    b.layout->setColumnStretch(0, 1);
    auto *t = new QGridLayout;
    QLineEdit **totais[] = {&b.subtotal, &b.percentual, &b.valor, &b.total};
    for (int i = 0; i < 4; ++i) {
        t->addWidget(new QLabel(rotulos[2 + i], painel), i, 0);
        *totais[i] = campo(painel, nomes[6 + i], 110, i == 0 || i == 3);
        (*totais[i])->setAlignment(Qt::AlignRight);
        t->addWidget(*totais[i], i, 1);
    }
    b.percentual->setValidator(numeros);
    b.valor->setValidator(numeros);
    b.layout->addLayout(t, linhaGrade, 1, 1, 1, Qt::AlignTop);
    return b;
}

// The open quote as the counter sale reads it.
class FonteDoOrcamento : public qv::sales::counter::FonteOrcamento
{
public:
    FonteDoOrcamento(const std::vector<LinhaProduto> &l, QString d, int codCliente, QString nomeCliente)
        : m_desconto(std::move(d)), m_codCliente(codCliente), m_nomeCliente(std::move(nomeCliente))
    {
        for (const auto &x : l)
            m_linhas.push_back({x.codprod, x.quant, x.preco});
    }
    std::vector<qv::sales::counter::LinhaOrcamento> linhasProdutos() const override { return m_linhas; }
    QString descontoProdutos() const override { return m_desconto; }
    int codigoCliente() const override { return m_codCliente; }
    QString nomeCliente() const override { return m_nomeCliente; }

private:
    std::vector<qv::sales::counter::LinhaOrcamento> m_linhas;
    QString m_desconto;
    int m_codCliente = 0;
    QString m_nomeCliente;
};

// After the window changed its size: centred in height and moved left when its right edge
// would pass the screen's, so that all of it stays on the screen.
inline void manterNaTela(QWidget &w)
{
    QScreen *s = w.screen();
    if (!s)
        return;
    const QRect a = s->availableGeometry();
    const QRect f = w.frameGeometry();
    const int x = std::clamp(f.x(), a.left(), std::max(a.left(), a.right() + 1 - f.width()));
    w.move(x, a.top() + std::max(0, (a.height() - f.height()) / 2));
}

} // namespace qv::sales::quotes::detail
