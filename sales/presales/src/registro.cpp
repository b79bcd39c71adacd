#include "qv/sales/presales/registro.h"

#include "qv/datamodule/tdm.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/messages.h"
#include "qv/printing/printing.h"
#include "qv/sales/counter/countersale.h"
#include "qv/sales/counter/tform_vendar.h"
#include "qv/sales/pdv/tform_pdv.h"
#include "qv/sales/presales/tform_consultaoutrassaidas.h"
#include "qv/sales/presales/tform_outrassaidas.h"
#include "qv/sales/presales/tform_prevenda.h"
#include "qv/search/tform_pesquisa.h"

#include <QComboBox>
#include <QFrame>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace qv::sales::presales {

using qv::mainwindow::ContextoJanela;
using qv::sales::counter::TForm_vendaR;

namespace {

qv::mainwindow::TForm1 *janelaPrincipal(QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (auto *f = qobject_cast<qv::mainwindow::TForm1 *>(w))
            return f;
    return nullptr;
}

void exportar(QWidget *pai, const qv::db::DatasetTableModel &m, const QString &legenda)
{
    qv::mainwindow::ExportarExcel(m, legenda, pai);
}

// The sale in edit as a booking request.
PedidoReserva pedidoDoBalcao(TForm_vendaR &w, TipoReserva tipo)
{
    PedidoReserva p;
    p.tipo = tipo;
    p.mestre = w.rascunho().mestre();
    p.linhas = w.rascunho().linhas();
    p.statusCarregado = w.rascunho().statusCarregado();
    p.percentual = qv::sales::counter::lerPercentualTexto(w.percDesconto());
    p.desconto = w.valorDesconto();
    p.total = w.totalVenda();
    p.codOperador = w.estadoForm1().operador.CodOperador;
    p.codDestino = w.CodClienteOutrasSaidas;
    return p;
}

} // namespace

PerguntaTexto &perguntarIdentificacao()
{
    static PerguntaTexto f;
    return f;
}

MostrarConfirmacao &mostrarConfirmacaoPreVenda()
{
    static MostrarConfirmacao f;
    return f;
}

std::optional<QString> pedirIdentificacao(const qv::mainwindow::EstadoForm1 &estado, QWidget *pai)
{
    if (estado.cfg.CfgPreConsig != 1)
        return kStatusPreVenda;
    QString resposta;
    bool ok = false;
    if (perguntarIdentificacao()) {
        ok = perguntarIdentificacao()(kTituloIdentificacao, kPerguntaIdentificacao, &resposta);
    } else {
        resposta = QInputDialog::getText(pai, kTituloIdentificacao, kPerguntaIdentificacao, QLineEdit::Normal, QString(), &ok);
    }
    const auto id = identificacaoDe(ok ? resposta : QString());
    if (!id)
        Messages::plain(kMsgIdentificacaoVazia, pai);
    return id;
}

void encerrarAutorizacao(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado)
{
    estado.operador.limparAutorizacao();
    dm.ModoAcesso.clear();
}

void registrarJanelasPreVenda(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_ConsultaOutrasSaidas"), [](ContextoJanela &c) {
        TForm_ConsultaOutrasSaidas w(c.dm.CONEX, c.pai);
        QPointer<QWidget> pai = c.pai;
        auto *principal = janelaPrincipal(c.pai);
        w.empresa.fantasia = principal && principal->LBL_EMPRESA ? principal->LBL_EMPRESA->text() : c.estado.EmpNomeFantasia;
        w.empresa.endereco = c.estado.EmpEndereco;
        w.empresa.bairro = c.estado.EmpBairro;
        w.empresa.cidadeUf = c.estado.EmpCidadeUf;
        w.empresa.cep = c.estado.EmpCep;
        w.empresa.fone = c.estado.EmpFone;
        w.impressora = c.estado.NomeImpRelatorio;
        w.exportarExcel = [&w](const qv::db::DatasetTableModel &m, const QString &l) { exportar(&w, m, l); };
        const QString empresa = w.empresa.fantasia;
        w.abrirImpressao = [pai, empresa, &w](std::unique_ptr<qv::report::Report> rel, const QString &titulo) {
            if (auto *f = janelaPrincipal(pai))
                f->AbrirImpressao(std::move(rel), titulo);
            else
                qv::printing::AbrirImpressao(std::move(rel), titulo, empresa, &w);
        };
        if (c.comando == QLatin1String("DevoluesdeMercadoria1Click"))
            w.mostrarDevolucoes();
        w.exec();
    });
}

// ---- counter sale ---------------------------------------------------------------------------

bool carregarPreVendaNoBalcao(TForm_vendaR &w, int autocodVen)
{
    if (!w.carregarVenda(autocodVen))
        return false;
    const MestreVenda m = w.rascunho().mestre();
    w.setWindowTitle(QStringLiteral("QUORVEL - PRÉ-VENDA Nº ") + QString::number(m.AUTOCOD_VEN) + QStringLiteral("  EM ")
                     + qv::formatDate(m.DATA_VEN));
    w.ED_APOIOPAGARCOM->hide();
    if (m.STATUS_VEN == kStatusPreVenda) {
        // the pre-sale entry itself: F8 without another choice meets the pre-sale refusal
        const QSignalBlocker b(w.ComboBox1);
        w.ComboBox1->setCurrentIndex(qv::sales::counter::kPosPreVenda);
    }
    w.Panel_caixalivre->hide();
    return true;
}

void listaPreVendasDoBalcao(TForm_vendaR &w)
{
    TForm_prevenda lista(w.dm().CONEX, w.estadoForm1().operador.NivelOperador, &w);
    lista.resize(626, 300);
    QPointer<TForm_vendaR> alvo(&w);
    lista.aoCarregar = [alvo](int numero) {
        if (alvo)
            carregarPreVendaNoBalcao(*alvo, numero);
    };
    lista.exportarExcel = [&lista](const qv::db::DatasetTableModel &m, const QString &l) { exportar(&lista, m, l); };
    lista.exec();
}

bool reservarPreVendaDoBalcao(TForm_vendaR &w)
{
    auto &estado = w.estadoForm1();
    const auto id = pedirIdentificacao(estado, &w);
    if (!id)
        return false;
    PedidoReserva p = pedidoDoBalcao(w, TipoReserva::PreVenda);
    p.identificacao = *id;
    const ResultadoReserva r = reservar(w.dm().CONEX, p);
    if (!r.ok) {
        Messages::error(r.mensagem, &w);
        return false;
    }
    // the window is reset here, before the confirmation, so that the caption shows the
    // number under it; the counter sale then has nothing left to reset
    w.limparVenda();
    encerrarAutorizacao(w.dm(), estado);
    const QString titulo = w.TituloJanela.isEmpty() ? qv::sales::counter::kTituloJanela : w.TituloJanela;
    w.setWindowTitle(titulo + QString(33, QLatin1Char(' ')) + QStringLiteral("Último Nº Pré-Venda: ")
                     + qv::formatFloat(QStringLiteral("#0000"), qv::Decimal(r.numero)));
    if (mostrarConfirmacaoPreVenda()) {
        mostrarConfirmacaoPreVenda()(&w, r.numero, r.total);
    } else {
        TForm_prevenda c(w.dm().CONEX, estado.operador.NivelOperador, &w);
        c.mostrarConfirmacao(r.numero, r.total);
        c.exec();
    }
    return false;
}

bool reservarOutrasSaidasDoBalcao(TForm_vendaR &w, const QString &tipo)
{
    auto &estado = w.estadoForm1();
    const bool devol = tipo == QLatin1String("DEVOL");
    const PedidoReserva p = pedidoDoBalcao(w, devol ? TipoReserva::Devolucao : TipoReserva::Transferencia);
    const ResultadoReserva r = reservar(w.dm().CONEX, p);
    if (!r.ok) {
        Messages::error(r.mensagem, &w);
        return false;
    }
    encerrarAutorizacao(w.dm(), estado);
    estado.ModoOutrasSaidas.clear();
    Messages::info(devol ? kMsgDevolucaoOk : kMsgTransferenciaOk, &w, QStringLiteral("Quorvel"));
    return true;
}

bool destinoOutrasSaidasDoBalcao(TForm_vendaR &w)
{
    auto &estado = w.estadoForm1();
    const bool devol = estado.ModoOutrasSaidas == qv::sales::counter::kModoDevol;
    TForm_OutrasSaidas d(w.dm().CONEX, estado.ModoOutrasSaidas, &w);
    QPointer<TForm_vendaR> alvo(&w);
    d.aoConfirmar = [alvo, devol](int cod, const QString &nome) {
        if (!alvo)
            return;
        alvo->definirDestinoOutrasSaidas(cod, nome);
        // "DEVOLVER PARA:" white on red, or "TRANSFERIR PARA:" black on lime with the name in blue
        alvo->Panel_ApoioOutrasSaidas1->setStyleSheet(devol ? QStringLiteral("background: red;")
                                                            : QStringLiteral("background: lime;"));
        alvo->LBL_TituloOutrasSaidas->setStyleSheet(devol ? QStringLiteral("color: white;") : QStringLiteral("color: black;"));
        alvo->LBL_ClienteOutrasSaidas->setStyleSheet(devol ? QStringLiteral("color: white;") : QStringLiteral("color: blue;"));
    };
    d.aoCancelar = [alvo, &estado] {
        estado.ModoOutrasSaidas.clear();
        if (!alvo)
            return;
        alvo->CodClienteOutrasSaidas = 0;
        alvo->Panel_ApoioOutrasSaidas1->hide();
    };
    QPointer<TForm_OutrasSaidas> dlg(&d);
    d.pesquisarCliente = [dlg] {
        if (qv::search::TForm_pesquisa *p = qv::mainwindow::pesquisaGeral())
            p->pesquisar(QStringLiteral("CLIENTES"), QStringLiteral("OUTRAS_SAIDAS"),
                         {[dlg](const qv::search::Escolha &e) {
                              if (!dlg)
                                  return;
                              dlg->ED_CodCli->setText(e.codigoTexto.isEmpty() ? QString::number(e.codigo) : e.codigoTexto);
                              dlg->ED_CodCliExit();
                          },
                          {}});
    };
    d.exec();
    return d.confirmado();
}

// ---- point of sale ----------------------------------------------------------------------------

void listaPreVendasDoPdv(qv::sales::pdv::TForm_PDV &w)
{
    TForm_prevenda lista(w.dm().CONEX, w.estado().operador.NivelOperador, &w);
    QPointer<qv::sales::pdv::TForm_PDV> alvo(&w);
    lista.aoCarregar = [alvo](int numero) {
        if (alvo)
            alvo->carregarVenda(numero);
    };
    lista.exportarExcel = [&lista](const qv::db::DatasetTableModel &m, const QString &l) { exportar(&lista, m, l); };
    lista.exec();
}

bool reservarPreVendaDoPdv(qv::sales::pdv::TForm_PDV &w)
{
    auto &estado = w.estado();
    const auto id = pedirIdentificacao(estado, &w);
    if (!id)
        return false;
    PedidoReserva p;
    p.tipo = TipoReserva::PreVenda;
    p.mestre = w.venda().mestre();
    p.linhas = w.venda().linhas();
    p.statusCarregado = w.venda().statusCarregado();
    p.percentual = qv::sales::counter::lerPercentualTexto(w.percDesconto());
    p.desconto = w.valorDesconto();
    p.total = totalPreVendaPdv(w.subtotal(), w.valorDesconto());
    p.codOperador = estado.operador.CodOperador;
    p.identificacao = *id;
    const ResultadoReserva r = reservar(w.dm().CONEX, p);
    if (!r.ok) {
        Messages::error(r.mensagem, &w);
        return false;
    }
    // reset before the confirmation (the window's own reset after a true answer finds it done)
    w.reiniciarAposSucesso();
    encerrarAutorizacao(w.dm(), estado);
    if (mostrarConfirmacaoPreVenda()) {
        mostrarConfirmacaoPreVenda()(&w, r.numero, r.total);
    } else {
        TForm_prevenda c(w.dm().CONEX, estado.operador.NivelOperador, &w);
        c.mostrarConfirmacao(r.numero, r.total);
        c.exec();
    }
    return true;
}

void ligarAoPdv(qv::sales::pdv::ContextoPdv &c)
{
    c.listaPreVendas = [](qv::sales::pdv::TForm_PDV &w) { listaPreVendasDoPdv(w); };
    c.reservarPreVenda = [](qv::sales::pdv::TForm_PDV &w) { return reservarPreVendaDoPdv(w); };
}

void ligarAoBalcao(qv::sales::counter::GanchosBalcao &g)
{
    g.listaPreVendas = [](TForm_vendaR &w) { listaPreVendasDoBalcao(w); };
    g.reservarPreVenda = [](TForm_vendaR &w) { return reservarPreVendaDoBalcao(w); };
    g.reservarOutrasSaidas = [](TForm_vendaR &w, const QString &tipo) { return reservarOutrasSaidasDoBalcao(w, tipo); };
    g.destinoOutrasSaidas = [](TForm_vendaR &w) { return destinoOutrasSaidasDoBalcao(w); };
}

} // namespace qv::sales::presales
