#pragma once
// The order window of the window tests, offscreen on the tests' shop: an operator with or
// without the rights to change prices, exchange and delete, a grant that Ctrl+F5 gives,
// the size/colour dialog answered, and the steps an operator types.
#include "loja_ordem.h"
#include "qv/customers/serviceorders/tform_ordem.h"
#include "qv/mainwindow/estado.h"
#include "qv/operators/operatorsession.h"
#include "qv/stock/picker/griddistribution.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace qv::customers::serviceorders::testes {

struct Janela
{
    LojaOrdem l;
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado{sessao};
    int acessos = 0;
    std::function<void()> aoAbrirGarantias;
    std::unique_ptr<TForm_ordem> w;

    // `direitos`: PERM_ALT_VEND, PERM_EXC_TROCAR and PERM_EXC_VEDIT of the operator;
    // `ganchos`: further hooks of a test
    explicit Janela(bool direitos = true, int usarOS = 1, const std::function<void(GanchosOrdem &)> &ganchos = {})
    {
        sessao.NomeOperador = QStringLiteral("ANA");
        sessao.CodOperador = qv::datamodule::inserirOperador(l.con(), QStringLiteral("ANA"), QStringLiteral("1"), 3);
        const int p = direitos ? 1 : 0;
        l.con().exec(QStringLiteral("UPDATE OPERADOR SET PERM_ALT_VEND = %1, PERM_EXC_TROCAR = %1, PERM_EXC_VEDIT = %1 "
                                    "WHERE CODIGO = %2").arg(p).arg(sessao.CodOperador));
        estado.EmpUsarOS = usarOS;
        estado.ModoCodigo = 2;
        GanchosOrdem g;
        // the size/colour dialog's answer: 2 on "P", 1 on "G"
        g.grade = [this](int codprod, const QString &quant) {
            qv::stock::picker::GridDistribution d(qv::stock::picker::GridDistribution::carregar(l.con(), codprod),
                                                  *lerNumero(quant), {QString(), true, 0});
            for (int i = 0; i < int(d.linhas().size()); ++i)
                d.informar(i, d.linhas()[size_t(i)].descricao == QLatin1String("P") ? qv::Decimal(2) : qv::Decimal(1));
            d.fechar(0);
            return d.resultado();
        };
        g.abrirAcesso = [this] {
            ++acessos;
            sessao.AutorizacaoTemp = 1;
            return true;
        };
        g.abrirGarantias = [this](TForm_ordem &) {
            if (aoAbrirGarantias)
                aoAbrirGarantias();
        };
        if (ganchos)
            ganchos(g);
        w = std::make_unique<TForm_ordem>(l.t.dm, estado, g);
        w->show();
        QCoreApplication::processEvents();
    }

    void digitar(QLineEdit *e, const QString &t)
    {
        e->setFocus();
        e->clear();
        QTest::keyClicks(e, t);
    }
    void enter(QWidget *e) { QTest::keyClick(e, Qt::Key_Return); }
    void produto(const QString &cod, const QString &qt)
    {
        digitar(w->E_CODPROD, cod);
        enter(w->E_CODPROD);
        if (!qt.isNull())
            digitar(w->E_QUANT, qt);
        w->Button2Click();
    }
    void servico(int tec, const QString &cod, const QString &qt)
    {
        w->ComboBox1->setCurrentIndex(w->ComboBox1->findData(tec));
        w->ComboBox1Select();
        digitar(w->E_CODSERV, cod);
        enter(w->E_CODSERV);
        digitar(w->E_QUTSERV, qt);
        w->Button1Click();
    }
    void novaOrdem(const QString &tipo, int cliente = LojaOrdem::kMaria)
    {
        w->btn_novoClick();
        w->DBComboBox1->setCurrentIndex(w->DBComboBox1->findText(tipo));
        w->DBComboBox1Change();
        digitar(w->DBEdit2, QString::number(cliente));
        enter(w->DBEdit2);
    }
    QStringList coluna(QTableWidget *t, int c)
    {
        QStringList r;
        for (int i = 0; i < t->rowCount(); ++i)
            r << t->item(i, c)->text();
        return r;
    }
};


} // namespace qv::customers::serviceorders::testes
