#include "qv/stock/reports/registro.h"

#include "qv/datamodule/tdm.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"
#include "qv/stock/control/registro.h"
#include "qv/stock/reports/paineisclasse.h"
#include "qv/stock/reports/paineissubclasse.h"
#include "qv/stock/reports/tform_histprod.h"
#include "qv/stock/reports/tform_relprodforn.h"

#include <QDialog>
#include <QVBoxLayout>

namespace qv::stock::reports {

using qv::mainwindow::ContextoJanela;

namespace {

template <class Painel>
void abrirPainel(ContextoJanela &c, const QString &legenda, QSize tamanho)
{
    QDialog w(c.pai);
    w.setObjectName(QStringLiteral("TForm_subclasse"));
    w.setWindowTitle(legenda);
    auto *v = new QVBoxLayout(&w);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new Painel(c.dm.CONEX, qv::stock::control::contextoDaJanela(c), &w));
    w.resize(tamanho);
    w.exec();
}

} // namespace

void abrirJanelaListaClientes(ContextoJanela &c)
{
    abrirPainel<Panel_LISTACLI>(c, QStringLiteral("QUORVEL - Lista de Clientes"), QSize(1100, 600));
}

void abrirJanelaEstoqueMinimo(ContextoJanela &c)
{
    abrirPainel<Panel_REL_ESTOQMIN>(c, QStringLiteral("QUORVEL - Relatório de Estoque"), QSize(448, 265));
}

bool abrirPainelClasse(ContextoJanela &c)
{
    const auto tipo = painelDoComando(c.comando);
    if (!tipo)
        return false;
    QDialog w(c.pai);
    w.setObjectName(QStringLiteral("TForm_classe"));
    auto *v = new QVBoxLayout(&w);
    auto *p = new PainelRelatorioClasse(c.dm.CONEX, *tipo, qv::stock::control::contextoDaJanela(c), c.estado.EmpRazao, &w);
    v->addWidget(p);
    w.setWindowTitle(QStringLiteral("QUORVEL - ") + p->titulo());
    w.resize(620, 360);
    w.exec();
    return true;
}

void registrarJanelasRelatorios(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_HistProd"), [](ContextoJanela &c) {
        if (c.estado.operador.NivelOperador == 3 || c.estado.operador.NivelOperador == 4) {
            Messages::warning(QStringLiteral("Seu nível de acesso ao sistema não permite executar essa operação!"), c.pai);
            return;
        }
        TForm_HistProd w(c.dm, c.estado, qv::stock::control::contextoDaJanela(c), c.pai);
        const QVariant codigo = c.extras.value(QStringLiteral("codigo"));
        if (codigo.isValid() && !codigo.isNull())
            w.abrirComProduto(codigo.toLongLong());
        w.exec();
    });
    r.registrar(QStringLiteral("TForm_RelProdForn"), [](ContextoJanela &c) {
        const auto modo = c.comando == QLatin1String("ListadeFornecedores1Click") ? TForm_RelProdForn::Modo::Fornecedores
                                                                                  : TForm_RelProdForn::Modo::Produtos;
        TForm_RelProdForn w(c.dm.CONEX, modo, qv::stock::control::contextoDaJanela(c), c.pai);
        w.exec();
    });
    r.registrar(QStringLiteral("TForm_apoioprint1"), [](ContextoJanela &c) {
        TForm_apoioprint1 w(c.dm.CONEX, qv::stock::control::contextoDaJanela(c), c.pai);
        w.exec();
    });
}

} // namespace qv::stock::reports
