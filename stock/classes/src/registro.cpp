#include "qv/stock/classes/registro.h"

#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/messages.h"
#include "qv/stock/classes/tform_classe.h"
#include "qv/stock/classes/tform_subclasse.h"
#include "qv/stock/reports/registro.h"

namespace qv::stock::classes {

using qv::mainwindow::ContextoJanela;

void registrarJanelasClasses(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_classe"), [](ContextoJanela &c) {
        ModoClasse modo;
        if (c.comando == QLatin1String("CLASSES1Click"))
            modo = ModoClasse::Classes;
        else if (c.comando == QLatin1String("ParaoContasaPagar1Click"))
            modo = ModoClasse::CategoriasPagar;
        else if (c.comando == QLatin1String("ParaoMovdeCaixa1Click"))
            modo = ModoClasse::CategoriasCaixa;
        else {
            // the report panels (qv/stock/reports)
            if (!qv::stock::reports::abrirPainelClasse(c))
                qv::Messages::info(qv::mainwindow::kModuloIndisponivel, c.pai);
            return;
        }
        TForm_classe w(c.dm, modo, c.pai);
        w.abrirAjuda = [pai = c.pai] { qv::mainwindow::AbrirAjuda(pai); };
        w.exec();
    });
    r.registrar(QStringLiteral("TForm_subclasse"), [](ContextoJanela &c) {
        if (c.comando == QLatin1String("ListadeClientes1Click")) {
            qv::stock::reports::abrirJanelaListaClientes(c);
            return;
        }
        if (c.comando == QLatin1String("ListadeProdutoscomEstoqueMniimo1Click")) {
            qv::stock::reports::abrirJanelaEstoqueMinimo(c);
            return;
        }
        if (c.comando != QLatin1String("SUBCLASSE1Click")) {
            qv::Messages::info(qv::mainwindow::kModuloIndisponivel, c.pai);
            return;
        }
        TForm_subclasse w(c.dm, c.estado.operador.NivelOperador, c.pai);
        w.abrirAjuda = [pai = c.pai] { qv::mainwindow::AbrirAjuda(pai); };
        w.exec();
    });
}

} // namespace qv::stock::classes
