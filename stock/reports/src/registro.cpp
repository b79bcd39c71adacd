/*
 * Ties the stock report screens to the main window. Some are dialogs registered by name, each
 * built on the stack inside its handler and run with exec(), so the handler returns when the
 * dialog closes. The others are panels: painelSubclasse and painelClasse look at the menu command
 * and return the panel with its caption and size. Both give back a PainelJanela without a panel
 * when the command isn't one of theirs.
 */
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

namespace qv::stock::reports {

using qv::mainwindow::ContextoJanela;

// Commands are compared as exact text, so the spelling must be kept as it stands, including
// "Mniimo". Callers must check painel before using the result.
PainelJanela painelSubclasse(ContextoJanela &c)
{
    PainelJanela p;
    if (c.comando == QLatin1String("ListadeClientes1Click")) {
        p.painel = std::make_unique<Panel_LISTACLI>(c.dm.CONEX, qv::stock::control::contextoDaJanela(c));
        p.legenda = QStringLiteral("QUORVEL - Lista de Clientes");
        p.tamanho = QSize(1100, 600);
    } else if (c.comando == QLatin1String("ListadeProdutoscomEstoqueMniimo1Click")) {
        p.painel = std::make_unique<Panel_REL_ESTOQMIN>(c.dm.CONEX, qv::stock::control::contextoDaJanela(c));
        p.legenda = QStringLiteral("QUORVEL - Relatório de Estoque");
        p.tamanho = QSize(448, 265);
    }
    return p;
}

PainelJanela painelClasse(ContextoJanela &c)
{
    PainelJanela p;
    // The optional is empty for a command that has no class report; the default PainelJanela is
    // then returned.
    const auto tipo = painelDoComando(c.comando);
    if (!tipo)
        return p;
    p.painel = std::make_unique<PainelRelatorioClasse>(c.dm.CONEX, *tipo, qv::stock::control::contextoDaJanela(c),
                                                       c.estado.EmpRazao);
    p.legenda = QStringLiteral("QUORVEL - SISTEMA COMERCIAL");
    p.tamanho = QSize(620, 360);
    return p;
}

void registrarJanelasRelatorios(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_HistProd"), [](ContextoJanela &c) {
        // Levels 3 and 4 are turned away before the dialog is constructed, so no product history
        // is opened for them.
        if (c.estado.operador.NivelOperador == 3 || c.estado.operador.NivelOperador == 4) {
            Messages::warning(QStringLiteral("Seu nível de acesso ao sistema não permite executar essa operação!"), c.pai);
            return;
        }
        TForm_HistProd w(c.dm, c.estado, qv::stock::control::contextoDaJanela(c), c.pai);
        // The product code is optional; a missing entry and a null one both open the dialog
        // without a product. It has to be loaded before exec(), which blocks until the dialog
        // closes.
        const QVariant codigo = c.extras.value(QStringLiteral("codigo"));
        if (codigo.isValid() && !codigo.isNull())
            w.abrirComProduto(codigo.toLongLong());
        w.exec();
    });
    r.registrar(QStringLiteral("TForm_RelProdForn"), [](ContextoJanela &c) {
        // Only the supplier list command selects Fornecedores; any other command that leads here
        // opens the product mode.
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
