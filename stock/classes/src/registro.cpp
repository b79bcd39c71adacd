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
            // the report panels (qv/stock/reports), shown in this window in place of its registers
            auto p = qv::stock::reports::painelClasse(c);
            if (!p.painel) {
                qv::Messages::info(qv::mainwindow::kModuloIndisponivel, c.pai);
                return;
            }
            TForm_classe w(c.dm, std::move(p.painel), p.legenda, p.tamanho, c.pai);
            w.abrirAjuda = [pai = c.pai] { qv::mainwindow::AbrirAjuda(pai); };
            w.exec();
            return;
        }
        TForm_classe w(c.dm, modo, c.pai);
        w.abrirAjuda = [pai = c.pai] { qv::mainwindow::AbrirAjuda(pai); };
        w.exec();
    });
    r.registrar(QStringLiteral("TForm_subclasse"), [](ContextoJanela &c) {
        // the customer list and the minimum-stock report, shown in this window in place of the register
        if (auto p = qv::stock::reports::painelSubclasse(c); p.painel) {
            TForm_subclasse w(c.dm, std::move(p.painel), p.legenda, p.tamanho, c.pai);
            w.abrirAjuda = [pai = c.pai] { qv::mainwindow::AbrirAjuda(pai); };
            w.exec();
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
