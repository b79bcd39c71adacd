#include "qv/stock/suppliers/registro.h"

#include "qv/datamodule/tdm.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/search/tform_pesquisa.h"
#include "qv/stock/suppliers/tform_fornecedor.h"

namespace qv::stock::suppliers {

using qv::mainwindow::ContextoJanela;

void registrarJanelasFornecedores(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_fornecedor"), [&r](ContextoJanela &c) {
        qv::mainwindow::EstadoForm1 &e = c.estado;
        ContextoJanelaFornecedor ctx;
        ctx.tecnicos = c.comando == QLatin1String("CadastrarExecutores1Click");
        ctx.cadastro.nivelOperador = e.operador.NivelOperador;
        ctx.cadastro.codOperador = e.operador.CodOperador;
        ctx.cadastro.cfgMon = e.cfg.CfgMon;
        ctx.cadastro.gravarMonit = [&dm = c.dm, &e](const QString &t) { dm.GravarMonit(t, e.operador.CodOperador); };
        ctx.abrirAjuda = [pai = c.pai] { qv::mainwindow::AbrirAjuda(pai); };
        ctx.pesquisar = [pai = c.pai](std::function<void(qint64)> localizar) {
            auto *form1 = qobject_cast<qv::mainwindow::TForm1 *>(pai);
            qv::search::TForm_pesquisa *p = form1 ? &form1->pesquisa() : qv::mainwindow::pesquisaGeral();
            if (!p)
                return;
            p->reiniciarCampoSeOutroModo(QStringLiteral("FORNECEDOR_FOR"));
            p->pesquisar(QStringLiteral("FORNECEDOR_FOR"), QString(),
                         {[localizar](const qv::search::Escolha &esc) { localizar(esc.codigo); }, {}});
        };
        TForm_fornecedor *janela = nullptr;
        ctx.exportarCliente = [&r, &c, &janela](const QVariantMap &campos) {
            ContextoJanela cli{QStringLiteral("TForm_cliente"), QStringLiteral("Btn_exportarClick"), c.dm, c.estado,
                               janela, campos};
            r.abrir(cli);
        };
        TForm_fornecedor w(c.dm, std::move(ctx), c.pai);
        janela = &w;
        w.exec();
    });
}

} // namespace qv::stock::suppliers
