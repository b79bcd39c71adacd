#pragma once
// What the order window's source files share: its messages, the builders of its fields and
// lists, and the sale-closing context of the order's sale.
#include "qv/customers/serviceorders/serviceorderdeletion.h"
#include "qv/customers/serviceorders/tform_ordem.h"
#include "qv/customers/serviceorders/impressaoordem.h"
#include "qv/customers/serviceorders/orderpayment.h"
#include "qv/customers/serviceorders/serviceordersave.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/login/login.h"
#include "qv/login/tform_acesso.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"
#include "qv/sales/closing/tform_fechavenda.h"
#include "qv/sales/model/saledraft.h"
#include "qv/sales/receipts/comprovante.h"
#include "qv/search/tform_pesquisa.h"
#include "qv/stock/picker/tform_consprod.h"
#include "qv/stock/picker/tform_grade.h"

#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qv::customers::serviceorders {

// The order's sale loaded into `venda` and the closing's context over it (its receipt's
// order values); false when the sale is not stored.
bool contextoFechamentoOrdem(TForm_ordem &o, qv::sales::SaleDraft &venda, qv::sales::closing::ContextoFechamento &ctx);

namespace detail {

using qv::Decimal;

inline const QString kMsgAntesDeFechar = QStringLiteral(
    "Antes de Concluir o pagamento, click no botão SALVAR para confirmar os dados infomados");
inline const QString kMsgSemOrdemAberta = QStringLiteral("Você precisa está com uma ORDEM DE SERVIÇO ABERTA!");
inline const QString kMsgOrdemEmEdicao = QStringLiteral(
    "Você está com uma ORDEM DE SERVIÇO EM EDIÇÃO!\n\nSalve-a para depois gerar o CHECK LIST!");
inline const QString kMsgUsarOS = QStringLiteral(
    "Você precisa ativar a opção TRABALHAR COM ORDEM DE SERVIÇO para conseguir usar essa Parte do Programa. Saia e vá "
    "ao Menu CADASTRAR/EMPRESA e ative!");
inline const QString kMsgHoraInvalida = QStringLiteral("Data Inválida");
inline const QString kCinzaLeitura = QStringLiteral("background-color: #EFEFEF;");   // 15724782

inline QString dinheiro(Decimal v) { return qv::formatFloat(QStringLiteral("#,##0.00"), v); }

inline QLineEdit *campo(QWidget *pai, const QString &nome, int largura = 0, bool leitura = false)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(leitura);
    e->setFocusPolicy(leitura ? Qt::ClickFocus : Qt::StrongFocus);
    if (largura > 0)
        e->setFixedWidth(largura);
    return e;
}

inline QPushButton *botao(QWidget *pai, const QString &nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setAutoDefault(false);
    b->setObjectName(nome);
    return b;
}

// A list of lines: one column per (title, width); `elastica` takes the width left. Rows are
// chosen whole and never edited in place.
inline QTableWidget *grade(QWidget *pai, const QString &nome, const std::vector<std::pair<QString, int>> &colunas, int elastica)
{
    auto *t = new QTableWidget(0, int(colunas.size()), pai);
    t->setObjectName(nome);
    QStringList titulos;
    for (const auto &[titulo, largura] : colunas) {
        t->setColumnWidth(int(titulos.size()), largura);
        titulos << titulo;
    }
    t->setHorizontalHeaderLabels(titulos);
    t->horizontalHeader()->setSectionResizeMode(elastica, QHeaderView::Stretch);
    t->verticalHeader()->setVisible(false);
    t->verticalHeader()->setDefaultSectionSize(19);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    return t;
}

inline QTableWidgetItem *item(const QString &s, bool direita = false)
{
    auto *i = new QTableWidgetItem(s);
    if (direita)
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

inline QLabel *rotulo(QWidget *pai, const QString &t) { return new QLabel(t, pai); }

inline void indisponivel(QWidget *pai) { qv::Messages::info(qv::mainwindow::kModuloIndisponivel, pai); }

} // namespace detail

} // namespace qv::customers::serviceorders
