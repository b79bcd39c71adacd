#include "qv/finance/settlement/registro.h"

#include "qv/datamodule/tdm.h"
#include "qv/finance/cards/registro.h"
#include "qv/finance/cards/tform_ctrl_chqcart.h"
#include "qv/finance/settlement/tform_baixarec.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/inicio.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/receipt/panel_recibo.h"
#include "qv/search/tform_pesquisa.h"

namespace qv::finance::settlement {

void registrarJanelasBaixa(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_baixarec"), [](qv::mainwindow::ContextoJanela &c) {
        qv::mainwindow::EstadoForm1 &estado = c.estado;
        qv::datamodule::TDM &dm = c.dm;
        TForm_baixarec w(dm, estado, c.pai);
        w.abrirAjuda = [&w] { qv::mainwindow::AbrirAjuda(&w); };
        w.abrirCalculadora = [&w] { qv::mainwindow::Abacor1Click(&w); };
        w.pesquisarCliente = [](std::function<void(const QString &)> receber) {
            // the main window's search window, alive for the whole run
            qv::search::TForm_pesquisa *p = qv::mainwindow::pesquisaGeral();
            if (!p)
                return;
            p->reiniciarCampoSeOutroModo(QStringLiteral("CLIENTES"));
            p->pesquisar(QStringLiteral("CLIENTES"), QStringLiteral("BAIXA_REC"),
                         {[receber](const qv::search::Escolha &e) { receber(e.codigoTexto); }, {}});
        };
        const qv::finance::cards::ContextoChqCart cartoes = qv::finance::cards::contextoDaJanelaPrincipal(c);
        w.abrirCartao = [&dm, &w, cartoes](const qv::finance::cards::LancamentoCartao &inicial) {
            return qv::finance::cards::abrirCartaoNaBaixa(dm.CONEX, cartoes, inicial, &w);
        };
        w.prepararRecibo = [&estado](qv::receipt::TForm_recibo &recibo) {
            qv::receipt::Panel_recibo *p = recibo.panel();
            qv::mainwindow::prepararImpressaoRecibo(*p, estado);
            qv::receipt::DadosEmpresa emp{estado.EmpNomeFantasia,
                                          estado.EmpRazao, estado.EmpEndereco, estado.EmpBairro,
                                          estado.EmpCep, estado.EmpCidadeUf, estado.EmpFone, estado.EmpCnpj};
            p->preparar(emp);
        };
        w.abrirJanela = [&dm, &estado, &w](const QString &janela, const QString &comando, const QVariantMap &extras) {
            qv::mainwindow::ContextoJanela outra{janela, comando, dm, estado, &w, extras};
            qv::mainwindow::RegistroJanelas::global().abrir(outra);
        };
        const SettlementPrefill prefill = SettlementPrefill::fromExtras(c.extras);
        if (prefill.lanc > 0)
            w.preencher(prefill);
        w.exec();
    });
}

} // namespace qv::finance::settlement
