#include "qv/finance/payables/registro.h"

#include "qv/datamodule/tdm.h"
#include "qv/finance/payables/tform_baixapag.h"
#include "qv/finance/payables/tform_pagar.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/messages.h"
#include "qv/search/tform_pesquisa.h"

namespace qv::finance::payables {

namespace {

void pesquisarFornecedor(const QString &modo, std::function<void(const QString &)> receber)
{
    qv::search::TForm_pesquisa *p = qv::mainwindow::pesquisaGeral();
    if (!p)
        return;
    p->reiniciarCampoSeOutroModo(modo);
    p->pesquisar(modo, QString(), {[receber](const qv::search::Escolha &e) { receber(e.codigoTexto); }, {}});
}

} // namespace

void registrarJanelasPagar(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_pagar"), [](qv::mainwindow::ContextoJanela &c) {
        TForm_pagar w(c.dm, c.estado, c.pai);
        w.abrirAjuda = [&w] { qv::mainwindow::AbrirAjuda(&w); };
        w.abrirCalculadora = [&w] { qv::mainwindow::Abacor1Click(&w); };
        w.pesquisarFornecedor = [](std::function<void(const QString &)> receber) {
            pesquisarFornecedor(QStringLiteral("APAGAR"), std::move(receber));
        };
        w.abrirJanela = [&c, &w](const QString &janela, const QString &comando, const QVariantMap &extras) {
            qv::mainwindow::ContextoJanela outra{janela, comando, c.dm, c.estado, &w, extras};
            qv::mainwindow::RegistroJanelas::global().abrir(outra);
        };
        w.exec();
        c.estado.PagarViaPainel = 0;
    });
    r.registrar(QStringLiteral("TForm_baixaPag"), [](qv::mainwindow::ContextoJanela &c) {
        // level 4 is refused as the window opens
        if (c.estado.operador.NivelOperador == 4) {
            qv::Messages::error(kMsgNivelRecusado, c.pai);
            return;
        }
        TForm_baixaPag w(c.dm, c.estado, c.pai);
        w.abrirAjuda = [&w] { qv::mainwindow::AbrirAjuda(&w); };
        w.abrirCalculadora = [&w] { qv::mainwindow::Abacor1Click(&w); };
        w.pesquisarFornecedor = [](std::function<void(const QString &)> receber) {
            pesquisarFornecedor(QStringLiteral("BAIXA_PAG"), std::move(receber));
        };
        w.exec();
    });
}

} // namespace qv::finance::payables
