#pragma once
// The shop of the sale-closing window tests: a real database with its products, customers and
// sellers, the caller the window reads, and the small helpers the tests type and look with.
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/types.h"
#include "qv/db/transaction.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/login/tform_acesso.h"
#include "qv/messages.h"
#include "qv/sales/closing/campos.h"
#include "qv/sales/closing/tform_fechavenda.h"
#include "qv/sales/closing/tform_troca.h"
#include "qv/sales/closing/tform_troco.h"
#include "qv/sales/instalments/chequeschedule.h"
#include "qv/sales/instalments/tform_infochq.h"
#include "qv/format.h"
#include "qv/sales/model/saledraft.h"
#include "qv/sales/testing/chamadorteste.h"
#include "qv/sales/testing/salesfixture.h"
#include "qv/search/tform_pesquisa.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTest>
#include <QTimer>

using namespace qv::sales::closing;
using qv::Decimal;
using qv::sales::testing::ChamadorTeste;
using qv::sales::testing::LojaTeste;

namespace {

// A sale of 2 x 10,00 in edit, ANA logged in, the cards of the test shop.
struct Loja
{
    qv::datamodule::TestDataModule t;
    LojaTeste loja{t.dm.CONEX};
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado{sessao};
    qv::sales::SaleDraft draft{t.dm};
    ChamadorTeste chamador;

    explicit Loja(const QString &item = QStringLiteral("0-Dinheiro"))
    {
        sessao.NomeOperador = QStringLiteral("ANA");
        sessao.CodOperador = 1;
        estado.Cartoes[1] = {QStringLiteral("1"), QStringLiteral("VISA")};
        estado.Cartoes[2] = {QStringLiteral("2"), QStringLiteral("MASTER")};
        estado.TipoVenda = QStringLiteral("Produtos");
        chamador.num = draft.iniciarNova();
        draft.adicionarLinha(loja.linha(LojaTeste::kProdSimples, 2));
        chamador.total = Decimal(20);
        chamador.item = item;
    }

    std::unique_ptr<TForm_fechaVenda> janela(ContextoFechamento ctx = {})
    {
        ctx.rascunho = &draft;
        if (!ctx.abrirJanela)
            ctx.abrirJanela = [this](const QString &j, const QString &c, const QVariantMap &x) {
                aberturas << j + QLatin1Char('/') + c;
                extras = x;
                return true;
            };
        if (!ctx.pesquisarCliente)
            ctx.pesquisarCliente = [](std::function<void(const QString &)>) {};
        auto w = std::make_unique<TForm_fechaVenda>(t.dm, estado, chamador, std::move(ctx));
        w->show();
        QApplication::setActiveWindow(w.get());
        return w;
    }

    QStringList rows(const QString &sql)
    {
        QStringList out;
        qv::db::Transaction tr(t.dm.CONEX, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, sql);
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.columnCount(); ++i) {
                const QVariant v = q.value(i);
                c << (v.typeId() == QMetaType::Double || qv::db::isDecimal(v)
                          ? QString::number(qv::db::toDecimal(v).toDouble(), 'f', 2)
                          : v.toString().trimmed());
            }
            out << c.join(QLatin1Char('|'));
        }
        return out;
    }

    QStringList aberturas;
    QVariantMap extras;
};

inline void digitar(QLineEdit *e, const QString &texto)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
}

inline void ddl(qv::db::Connection &c, const QString &sql)
{
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) { qv::db::execute(tr, sql); });
}

inline QString foco() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

} // namespace

// readable failures
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '{' << l.join(" / ").toStdString() << '}'; }
