/*
 * Registers the sales report windows and connects them to the rest of the program. Each opener
 * receives a ContextoJanela and builds from it the context its window needs: company names,
 * printer, and callbacks for printing, exporting and opening other windows. Those callbacks copy
 * what they need or keep pointers to longer-lived objects, and do not hold on to the
 * ContextoJanela itself. The profit panel is either placed inside a host widget supplied by the
 * caller or shown in a modal dialog.
 */
#include "qv/sales/reports/registro.h"

#include "qv/datamodule/tdm.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/messages.h"
#include "qv/printing/printing.h"
#include "qv/report/report.h"
#include "qv/sales/closing/regraspagamento.h"
#include "qv/sales/reports/panel_lucro.h"
#include "qv/sales/reports/tform_resvenda.h"
#ifdef QV_COM_SELETOR_PRODUTOS
#include "qv/stock/picker/tform_consprod.h"
#endif

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace qv::sales::reports {

using qv::mainwindow::ContextoJanela;
using qv::mainwindow::RegistroJanelas;

namespace {

// Climbs from w, itself included, to the nearest TForm1. Gives nullptr when there is none or when
// w is null, so callers can pass a QPointer that has been cleared.
qv::mainwindow::TForm1 *janelaPrincipal(QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (auto *f = qobject_cast<qv::mainwindow::TForm1 *>(w))
            return f;
    return nullptr;
}

// The main window's label takes precedence, even if its text is empty; the name in estado is used
// only when there is no such window or label.
QString empresaDe(ContextoJanela &c)
{
    auto *f = janelaPrincipal(c.pai);
    return f && f->LBL_EMPRESA ? f->LBL_EMPRESA->text() : c.estado.EmpNomeFantasia;
}

// Returns a callback that may outlive c, so it copies the company name now and watches the parent
// through a QPointer. The main window is looked up at each print; if the parent is gone by then,
// the report opens through qv::printing without one.
auto impressao(ContextoJanela &c)
{
    QPointer<QWidget> pai = c.pai;
    const QString empresa = empresaDe(c);
    return [pai, empresa](std::unique_ptr<qv::report::Report> r, const QString &titulo) {
        if (auto *f = janelaPrincipal(pai))
            f->AbrirImpressao(std::move(r), titulo);
        else
            qv::printing::AbrirImpressao(std::move(r), titulo, empresa, pai);
    };
}

auto exportacao(ContextoJanela &c)
{
    QPointer<QWidget> pai = c.pai;
    return [pai](const qv::db::DatasetTableModel &m, const QString &legenda) {
        qv::mainwindow::ExportarExcel(m, legenda, pai);
    };
}

// The search callback keeps the addresses of the data module, the state and the registry, so all
// three must outlive the panel that receives this context.
ContextoLucro contextoLucro(ContextoJanela &c, RegistroJanelas *registro)
{
    ContextoLucro x;
    x.abrirImpressao = impressao(c);
    x.exportarExcel = exportacao(c);
    x.empresa = empresaDe(c);
    x.razao = c.estado.EmpRazao;
    x.impressora = c.estado.NomeImpRelatorio;
    qv::datamodule::TDM *dm = &c.dm;
    qv::mainwindow::EstadoForm1 *estado = &c.estado;
    QPointer<QWidget> pai = c.pai;
    x.pesquisarProduto = [registro, dm, estado, pai](std::function<void(const QString &)> receber) {
#ifdef QV_COM_SELETOR_PRODUTOS
        // Set before the window opens, so that it is in place while the picker starts.
        estado->ModoPesquisa = QStringLiteral("LUCROBRUTO");
        qv::stock::picker::AoEscolherProduto aoEscolher = [receber](const qv::stock::picker::ProdutoEscolhido &p) {
            // The textual code is preferred; without one, the number is converted, so codigo 57
            // arrives as "57".
            receber(p.codigoTexto.isEmpty() ? QString::number(p.codigo) : p.codigoTexto);
        };
        ContextoJanela p{QStringLiteral("TForm_consprod"), QStringLiteral("Image1Click"), *dm, *estado, pai,
                         {{QStringLiteral("aoEscolher"), QVariant::fromValue(aoEscolher)}}};
        registro->abrir(p);
        // Cleared only if it still holds the value set above, so a mode set by other code in the
        // meantime survives.
        if (estado->ModoPesquisa == QLatin1String("LUCROBRUTO"))
            estado->ModoPesquisa.clear();
#else
        (void)receber;
        ContextoJanela p{QStringLiteral("TForm_consprod"), QStringLiteral("Image1Click"), *dm, *estado, pai, {}};
        registro->abrir(p);
#endif
    };
    return x;
}

// The panel in a window of its own: "QUORVEL - Sistema Comercial", 970 wide.
void mostrarPainelSozinho(ContextoJanela &c, RegistroJanelas *registro)
{
    // The dialog lives on the stack and exec() blocks until it closes, so c stays valid
    // throughout; the panel is its child and is destroyed with it.
    QDialog d(c.pai);
    d.setWindowTitle(QStringLiteral("QUORVEL - Sistema Comercial"));
    auto *l = new QVBoxLayout(&d);
    l->setContentsMargins(0, 0, 0, 0);
    auto *p = new Panel_lucro(c.dm.CONEX, contextoLucro(c, registro), &d);
    l->addWidget(p);
    d.resize(970, 640);
    d.exec();
}

// A caller that wants the panel embedded puts its widget in extras under "hospedeiro", as a
// QObject pointer. The new panel is owned by that widget and handed back under "painel". If the
// entry is missing or is not a widget, the panel opens in its own window.
void abrirPainelLucro(ContextoJanela &c, RegistroJanelas *registro)
{
    auto *hospedeiro = qobject_cast<QWidget *>(c.extras.value(QStringLiteral("hospedeiro")).value<QObject *>());
    if (!hospedeiro) {
        mostrarPainelSozinho(c, registro);
        return;
    }
    auto *p = new Panel_lucro(c.dm.CONEX, contextoLucro(c, registro), hospedeiro);
    c.extras.insert(QStringLiteral("painel"), QVariant::fromValue<QObject *>(p));
}

void abrirResumo(ContextoJanela &c)
{
    ContextoResumo x;
    x.abrirImpressao = impressao(c);
    x.exportarExcel = exportacao(c);
    x.empresa = empresaDe(c);
    x.razao = c.estado.EmpRazao;
    x.impressora = c.estado.NomeImpRelatorio;
    x.usarOS = c.estado.EmpUsarOS != 0;
    x.arquivoFinanc = qv::sales::closing::caminhoFinanc();
    auto *form1 = janelaPrincipal(c.pai);
    // Without a main window, hoje keeps the default from ContextoResumo, and the global registry
    // below is used.
    if (form1)
        x.hoje = form1->hoje();
    RegistroJanelas *registro = form1 ? &form1->registro() : &RegistroJanelas::global();
    qv::datamodule::TDM *dm = &c.dm;
    qv::mainwindow::EstadoForm1 *estado = &c.estado;
    TFORM_RESVENDA w(c.dm.CONEX, std::move(x), c.pai);
    QPointer<QWidget> wp(&w);
    // Set after construction because the callback needs a pointer to w, which becomes the parent
    // of the windows opened from it.
    w.contexto().abrirJanela = [registro, dm, estado, wp](const QString &janela, const QVariantMap &extras) {
        ContextoJanela outro{janela, QStringLiteral("VerdetalheFinanceirodestavenda1Click"), *dm, *estado, wp, extras};
        registro->abrir(outro);
    };
    w.exec();
}

} // namespace

// The handlers keep the address of r and use it when a window is opened, so the registry must
// outlive them.
void registrarJanelasRelatoriosVendas(RegistroJanelas &r)
{
    RegistroJanelas *registro = &r;
    r.registrar(QStringLiteral("TFORM_RESVENDA"), [](ContextoJanela &c) { abrirResumo(c); });
    r.registrar(QStringLiteral("Panel_lucro"), [registro](ContextoJanela &c) { abrirPainelLucro(c, registro); });
    // the customer register, when it is part of the program, registers after this and
    // hosts the panel itself
    if (!r.contem(QStringLiteral("TForm_cliente")))
        r.registrar(QStringLiteral("TForm_cliente"), [registro](ContextoJanela &c) {
            if (c.comando == QLatin1String("LucrosemVendas1Click"))
                mostrarPainelSozinho(c, registro);
            else
                Messages::info(qv::mainwindow::kModuloIndisponivel, c.pai);
        });
}

} // namespace qv::sales::reports
