// TForm1: the core's own windows in the registry, and the main window handed to the program.
#include "tform1_p.h"

namespace qv::mainwindow {

using qv::Messages;

qv::configwindow::ContextoConfiguracao contextoConfiguracao(EstadoForm1 &e)
{
    qv::configwindow::ContextoConfiguracao ctx;
    ctx.cfg = &e.cfg;
    ctx.ImpPadrao = &e.ImpPadrao;
    ctx.ImpComprovante = &e.ImpComprovante;
    ctx.ImpCarne = &e.ImpCarne;
    ctx.ImpRelatorio = &e.ImpRelatorio;
    ctx.ImpPdf = &e.ImpPdf;
    ctx.codOperador = e.operador.CodOperador;
    return ctx;
}

void registrarJanelasDoNucleo(RegistroJanelas &r)
{
    if (!r.contem(QStringLiteral("TForm_operador"))) {
        r.registrar(QStringLiteral("TForm_operador"), [](ContextoJanela &c) {
            qv::operators::TForm_operador w(c.dm, &c.estado.operador, c.estado.cfg.CfgMon, c.pai);
            w.abrirAjuda = [pai = c.pai] { qv::mainwindow::AbrirAjuda(pai); };
            w.exec();
        });
    }
    if (!r.contem(QStringLiteral("TForm_configsis"))) {
        r.registrar(QStringLiteral("TForm_configsis"), [](ContextoJanela &c) {
            EstadoForm1 &e = c.estado;
            qv::datamodule::TDM &dm = c.dm;
            auto *form1 = qobject_cast<TForm1 *>(c.pai);
            qv::configwindow::ContextoConfiguracao ctx = contextoConfiguracao(e);
            ctx.gravarMonit = [&dm, &e](const QString &t) { dm.GravarMonit(t, e.operador.CodOperador); };
            ctx.apontarMonitora = [&dm, &e] { dm.apontarMonitora(e.operador.CodOperador); };
            ctx.moduloFiscalVisivel = [form1](bool v) {
                if (form1)
                    if (QAction *a = form1->findChild<QAction *>(QStringLiteral("img_nfe2")))
                        a->setVisible(v);
            };
            ctx.abrirAjuda = [pai = c.pai] { qv::mainwindow::AbrirAjuda(pai); };
            // the program ends as the main window's close does (log, connection), never
            // by ending processes
            ctx.encerrarPrograma = [form1] {
                if (form1)
                    form1->close();
                QCoreApplication::exit(1);
            };
            qv::configwindow::TForm_configsis w(ctx, c.pai);
            w.exec();
            // printers chosen in "Definir Impressoras" serve the next print of this run
            resolverImpressoras(e, qv::printing::printerNames());
        });
    }
    if (!r.contem(QStringLiteral("TForm_pesquisa"))) {
        // "Posição do Estoque": the run's search window with its stock-position panel; until
        // the products side gives the panel, the command says the module is not available
        // (a bare customer search would answer another question).
        r.registrar(QStringLiteral("TForm_pesquisa"), [](ContextoJanela &c) {
            auto *form1 = qobject_cast<TForm1 *>(c.pai);
            qv::search::TForm_pesquisa *p = form1 ? &form1->pesquisa() : pesquisaGeral();
            if (!p || !p->mostrarPosicaoEstoque())
                Messages::info(kModuloIndisponivel, c.pai);
        });
    }
    if (!r.contem(QStringLiteral("TForm_operador.recibo"))) {
        // "Imprimir Recibo": the manual receipt panel, prepared as TForm1.AbrirRecibo does.
        r.registrar(QStringLiteral("TForm_operador.recibo"), [](ContextoJanela &c) {
            EstadoForm1 &e = c.estado;
            auto *form1 = qobject_cast<TForm1 *>(c.pai);
            qv::receipt::TForm_recibo w(c.pai);
            qv::receipt::Panel_recibo *p = w.panel();
            resolverImpressoras(e, qv::printing::printerNames());
            prepararImpressaoRecibo(*p, e);
            p->pesquisarCliente = [form1](qv::receipt::Panel_recibo &painel) {
                qv::search::TForm_pesquisa *pesq = form1 ? &form1->pesquisa() : pesquisaGeral();
                if (!pesq)
                    return;
                pesq->reiniciarCampoSeOutroModo(QStringLiteral("CLIENTES"));
                pesq->pesquisar(QStringLiteral("CLIENTES"), QStringLiteral("RECIBO"),
                                {[&painel](const qv::search::Escolha &esc) { painel.CAMPO2->setText(esc.nome); }});
            };
            qv::receipt::DadosEmpresa emp;
            emp.nomeFantasia = form1 ? form1->LBL_EMPRESA->text() : e.EmpNomeFantasia;
            emp.razaoSocial = e.EmpRazao;
            emp.endereco = e.EmpEndereco;
            emp.bairro = e.EmpBairro;
            emp.cep = e.EmpCep;
            emp.cidadeUf = e.EmpCidadeUf;
            emp.fone = e.EmpFone;
            emp.cnpj = e.EmpCnpj;
            p->preparar(emp);
            w.exec();
        });
    }
    if (!r.contem(QStringLiteral("TForm_loja"))) {
        r.registrar(QStringLiteral("TForm_loja"), [](ContextoJanela &c) {
            EstadoForm1 &e = c.estado;
            auto *form1 = qobject_cast<TForm1 *>(c.pai);
            qv::company::ContextoEmpresa ctx;
            ctx.aoSalvar = [&e, form1](const QString &fantasia, int usarOS) {
                e.EmpNomeFantasia = fantasia;
                e.EmpUsarOS = usarOS;
                if (form1) {
                    form1->LBL_EMPRESA->setText(fantasia);
                    form1->LBL_EMPRESA2->setText(fantasia);
                }
            };
            ctx.aoFechar = [&e, form1](const qv::company::EmpresaPrincipal &emp) {
                static_cast<qv::company::EmpresaPrincipal &>(e) = emp;
                // "Razão:" and "CNPJ:" (and the reports' heading taken from them) at once
                if (form1)
                    form1->atualizarRotulosEmpresa();
            };
            ctx.abrirAjuda = [pai = c.pai] { qv::mainwindow::AbrirAjuda(pai); };
            qv::company::TForm_loja w(c.dm.CDS_LOJA, c.dm.CONEX, ctx, c.pai);
            w.exec();
        });
    }
}

QMainWindow *criarJanelaPrincipal(qv::datamodule::TDM &dm, qv::operators::OperatorSession &session, int bancoAtualizado)
{
    auto *w = new TForm1(dm, session, bancoAtualizado);
    w->showMaximized();
    return w;
}

} // namespace qv::mainwindow
