/*
 * Carries a product exchange through the sales counter window in three steps that share state held
 * in that window. efetuarTroca checks the consulted sale, sets Troca to 1 and has the returned
 * product removed. concluirTroca writes the exchange record, keeps the old sale's customer, seller
 * and payment data, and empties the window for the new sale. liquidarTroca sets ValorTrocado
 * against the new total and closes the sale, after which the exchange state is wiped.
 * ligarTrocaAoBalcao hooks these steps to the counter.
 */
#include "qv/sales/exchanges/trocabalcao.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"
#include "qv/sales/counter/tform_vendar.h"
#include "qv/sales/exchanges/tform_troca.h"
#include "qv/sales/exchanges/trocas.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace qv::sales::exchanges {

using qv::sales::counter::TForm_vendaR;

namespace {

// Writes to the monitoring log under the current operator's code, but only when CfgMon is 1; with
// other settings the call does nothing.
void registrar(TForm_vendaR &w, const QString &linha)
{
    auto &e = w.estadoForm1();
    if (e.cfg.CfgMon == 1)
        w.dm().GravarMonit(linha, e.operador.CodOperador);
}

void zerar(QLineEdit *campo) { campo->setText(qv::formatNumber(qv::Decimal())); }

// Starts from a copy of the caller's closing context and fills in what only the window knows. The
// result points at the window's own draft, so it must not outlive the window.
qv::sales::closing::ContextoFechamento contextoFechamento(TForm_vendaR &w, const ContextoTroca &ctx)
{
    qv::sales::closing::ContextoFechamento f = ctx.fechamento;
    f.rascunho = &w.rascunho();
    f.atacado = w.LBL_ATACADO->isVisible();
    // Hands the id stored by concluirTroca to the closing, which ties the new sale to its exchange
    // record; it is 0 when no exchange is pending.
    f.trocaId = w.TrocaId;
    // A date already set in the closing context wins; the exchange context's date only fills the
    // gap.
    if (!f.hoje.isValid())
        f.hoje = ctx.hoje;
    return f;
}

// The exchange has been settled: nothing of it is left in the window.
void encerrarTroca(TForm_vendaR &w)
{
    w.Troca = 0;
    w.ValorTrocado = {};
    w.ProdutosTrocados.clear();
    w.TrocaId = 0;
    for (QString *s : {&w.TrocaNumPedido, &w.TrocaCodCliente, &w.TrocaNomeCliente, &w.TrocaCodVendedor,
                       &w.TrocaMeioPagto, &w.TrocaFormaPagto})
        s->clear();
}

} // namespace

// Shows the panel for 1 and hides it for any other value. The two delete entries of the popup menu
// follow the opposite way, so products and whole sales cannot be deleted from there while the
// panel is up. An entry that is not found in the menu is skipped.
void Ativa_panel_concluirtroca(TForm_vendaR &w, int ativo)
{
    if (ativo == 1) {
        w.Panel_concluirTroca->move(398, 489);
        w.Panel_concluirTroca->adjustSize();
        w.Panel_concluirTroca->show();
        w.Panel_concluirTroca->raise();
    } else {
        w.Panel_concluirTroca->hide();
    }
    for (const char *nome : {"ExcluirProduto1", "ExcluirtodaaVenda1"})
        if (QAction *a = w.PopupMenu1->findChild<QAction *>(QString::fromLatin1(nome)))
            a->setEnabled(ativo != 1);
}

// Clears the product entry fields and puts the cursor back on the product code. During an exchange
// VendaConsultada is left alone here, because the consulted sale is still being worked on.
void LimparVendas1(TForm_vendaR &w)
{
    for (QLineEdit *c : {w.E_CODPROD, w.Edit2, w.E_QUANT})
        c->clear();
    zerar(w.C_PRECO);
    w.LBL_SALDO->setText(qv::formatNumber(qv::Decimal()));
    w.E_CODPROD->setFocus();
    w.Btn_confirmar->setEnabled(true);
    if (w.Troca != 1)
        w.estadoForm1().VendaConsultada = 0;
}

// Resets the totals, discount, title and payment list of the window. Callers that want an exchange
// title or an empty payment choice must set them after this call, as concluirTroca does.
void LimparVendas2(TForm_vendaR &w)
{
    w.setWindowTitle(w.TituloJanela);
    zerar(w.C_DESCONTO);
    w.ED_DESC->setText(QStringLiteral("0"));
    zerar(w.C_SUBTOTAL);
    zerar(w.C_TOTAL);
    w.ComboBox1->setEnabled(true);
    w.ComboBox1->setCurrentIndex(0);
    w.estadoForm1().TipoVenda.clear();
    // outside an exchange the sale datasets close with the sale
    if (w.Troca != 1)
        w.rascunho().fechar();
    w.estadoForm1().VendaConsultada = 0;
}

// Collects the facts of the current sale, lets recusaDoInicio judge them and, if nothing forbids
// it, starts the exchange by removing the chosen product. A refusal returns before Troca or
// anything else in the window is changed.
void efetuarTroca(TForm_vendaR &w, const ContextoTroca &ctx)
{
    auto &e = w.estadoForm1();
    auto &linhas = w.dm().CDS_VENDASR;
    InicioTroca i;
    i.vendaConsultada = e.VendaConsultada == 1;
    // A closed dataset counts as 0 rows, which recusaDoInicio treats like a sale with a single
    // product.
    i.linhas = linhas.isOpen() ? linhas.recordCount() : 0;
    i.permExcTrocar = w.PERM_EXC_TROCAR == 1;
    i.autorizado = e.operador.AutTempAcesso == 1;
    i.tipoVenda = w.rascunho().aberta() ? w.rascunho().mestre().TIPO_VEN : QString();
    // The type stored in the draft takes precedence; the form's own type is used when the draft is
    // closed or has none.
    if (i.tipoVenda.isEmpty())
        i.tipoVenda = e.TipoVenda;
    const RecusaInicio r = recusaDoInicio(i);
    if (r == RecusaInicio::SemPermissao) {
        qv::Messages::warning(mensagemDaRecusa(r), &w);
        return;
    }
    if (r != RecusaInicio::Nenhuma) {
        qv::Messages::info(mensagemDaRecusa(r), &w);
        return;
    }
    // Set before the removal runs, since the removal may end the exchange and the check after it
    // reads this flag again.
    w.Troca = 1;
    // Logged before the removal, while the dataset still stands on the row being exchanged.
    registrar(w, QStringLiteral("INICIARAM A TROCA DO PRODUTO: ") + linhas.value(QStringLiteral("CODPROD_VD")).toString()
                     + QStringLiteral("  ") + linhas.value(QStringLiteral("NOMEPROD_VD")).toString().trimmed()
                     + QStringLiteral(" DO PEDIDO Nº ") + qv::formatCode(w.rascunho().mestre().N_PED_VEN));
    w.PerguntaExclusao = kPerguntaExclusaoTroca;
    if (ctx.excluirProduto)
        ctx.excluirProduto(w);
    else
        qv::Messages::info(qv::mainwindow::kModuloIndisponivel, &w);
    // a failed removal ended the exchange; No to the question keeps it started
    if (w.Troca == 1)
        Ativa_panel_concluirtroca(w, 1);
}

// Turns the started exchange into a recorded one and prepares the window for the replacement sale.
// It returns false, with the window untouched, if the operator says No, no draft is open or the
// record cannot be written.
bool concluirTroca(TForm_vendaR &w, const ContextoTroca &ctx)
{
    if (!qv::Messages::ask(kPerguntaConcluirTroca, &w, true))
        return false;
    if (!w.rascunho().aberta()) {
        qv::Messages::warning(QStringLiteral("Não há pedido de venda Ativo!"), &w);
        return false;
    }
    auto &e = w.estadoForm1();
    // Taken as a copy because limparVenda empties the draft further down, while the old order's
    // customer, seller and payment data are still needed after that.
    const qv::sales::MestreVenda m = w.rascunho().mestre();

    // the record first: when it cannot be written the exchange stays here, to be tried again
    NovaTroca t;
    t.pedido = m.N_PED_VEN;
    t.dataCompra = m.DATA_VEN;
    t.dataTroca = ctx.hoje.isValid() ? ctx.hoje : QDate::currentDate();
    t.operador = e.operador.CodOperador;
    t.produtosTrocados = w.ProdutosTrocados;
    t.cliente = m.CODCLI_VEN;
    int id = 0;
    try {
        id = registrarTroca(w.dm().CONEX, t);
    } catch (const std::exception &ex) {
        qv::Messages::error(kMsgFalhaRegistro + QLatin1Char(' ') + QString::fromUtf8(ex.what()), &w);
        return false;
    }

    // Must be 1 before LimparVendas2 runs; with another value that function would close the draft
    // datasets the new sale needs.
    w.Troca = 1;
    w.Panel_caixalivre->show();
    // the new sale starts empty, under a master of its own
    w.limparVenda();
    LimparVendas1(w);
    LimparVendas2(w);
    w.TrocaCodCliente = qv::formatCode(m.CODCLI_VEN);
    w.TrocaCodVendedor = QString::number(m.CODVENDOR_VEN);
    w.TrocaNumPedido = qv::formatCode(m.N_PED_VEN);
    w.TrocaMeioPagto = m.MEIO_PAGTO_VEN;
    w.TrocaFormaPagto = m.FORM_PG_VEN;
    // Customer code 0 means no registered customer, so the name typed on the sale is used instead.
    w.TrocaNomeCliente = m.CODCLI_VEN != 0 ? m.NOME_CLI.trimmed() : m.CLIENTE_AVULSO_VEN.trimmed();
    // Only checks that the seller still exists. A missing seller brings up a message but does not
    // stop the exchange, and without an order or seller number the query is skipped.
    if (m.N_PED_VEN != 0 && m.CODVENDOR_VEN != 0) {
        qv::db::Transaction tr(w.dm().CONEX, qv::db::TransactionMode::ReadOnly);
        const bool existe = qv::db::selectRow(tr, QStringLiteral("SELECT NOME_VDD, LIMIT_DESC_VDD, COMIS_AV_VDD, "
                                                                 "COMIS_AP_VDD FROM FUNCIONARIO WHERE AUTCOD_VDD = :C"),
                                              {{QStringLiteral("C"), m.CODVENDOR_VEN}})
                                .has_value();
        // Ends the read transaction before the message, so it is not held open while the operator
        // reads.
        tr.commit();
        if (!existe)
            qv::Messages::info(kMsgSemVendedor, &w);
    }
    w.ED_APOIOPAGARCOM->setText(QStringLiteral("TROCA"));
    w.ED_APOIOPAGARCOM->show();
    // Comes after LimparVendas2, which would put the plain title back. The same holds for the
    // payment list below, which that function enables and sets to its first entry.
    w.setWindowTitle(w.TituloJanela + QStringLiteral(" -  T R O C A R "));
    zerar(w.C_SUBTOTAL);
    zerar(w.C_TOTAL);
    w.ComboBox1->setCurrentIndex(-1);
    w.ComboBox1->setEnabled(false);
    Ativa_panel_concluirtroca(w, 0);
    w.TrocaId = id;
    qv::Messages::info(kMsgTudoCerto, &w);
    return true;
}

// Shows the settlement dialog and closes the new sale in the way chosen there. If the operator
// chooses nothing, or the closing does not succeed, the exchange data stays in the window and the
// settlement can be called again.
void liquidarTroca(TForm_vendaR &w, const ContextoTroca &ctx)
{
    auto &e = w.estadoForm1();
    e.TipoVenda = QStringLiteral("Produtos");
    e.VendaPDV.clear();
    TForm_troca d(w.dm(), e, &w);
    QStringList itens;
    // The dialog gets the window's own payment entries so that its choice can be given back as an
    // index into this same list.
    for (int i = 0; i < w.ComboBox1->count(); ++i)
        itens << w.ComboBox1->itemText(i);
    d.mostrarAcerto(SaldoTroca{w.ValorTrocado, w.totalVenda()}, itens);
    w.Btn_confirmar->setEnabled(true);
    // A replacement given in the context must return only once the choice is made, because d is
    // read right after it.
    if (ctx.mostrarAcerto)
        ctx.mostrarAcerto(d);
    else
        d.exec();

    bool concluida = false;
    switch (d.escolha()) {
    case EscolhaAcerto::Nenhuma:
        return;
    case EscolhaAcerto::ConcluirSemPagamento:
        // No money is due here, so the sale is closed with the payment means and form remembered
        // from the original order.
        concluida = qv::sales::closing::concluirSemMostrar(w.dm(), e, w, w.TrocaMeioPagto, w.TrocaFormaPagto,
                                                          d.imprimirComprovante(), contextoFechamento(w, ctx));
        break;
    case EscolhaAcerto::PagarSaldo:
        // concluirTroca left the list disabled with nothing selected; it is enabled again and set
        // to the entry matching the dialog's choice.
        w.ComboBox1->setEnabled(true);
        w.ComboBox1->setCurrentIndex(d.itemChamador());
        concluida = qv::sales::closing::abrirFechamentoVenda(w.dm(), e, w, &w, contextoFechamento(w, ctx));
        break;
    case EscolhaAcerto::AcertoManual: {
        // concluded without money rows: the balance is settled by hand in the receivables
        qv::sales::closing::TForm_fechaVenda f(w.dm(), e, w, contextoFechamento(w, ctx));
        f.setTag(1);
        concluida = f.ConcluirVenda();
        break;
    }
    }
    // Wiped only after success, because the closing reads TrocaId and the remembered payment data.
    if (concluida)
        encerrarTroca(w);
}

// The removal hook is read from g at this moment, so g.excluirProduto has to be set beforehand
// unless the context brings its own. Each lambda keeps its own copy of ctx, and later changes to
// the caller's context have no effect.
void ligarTrocaAoBalcao(qv::sales::counter::GanchosBalcao &g, ContextoTroca ctx)
{
    if (!ctx.excluirProduto)
        ctx.excluirProduto = g.excluirProduto;
    g.efetuarTroca = [ctx](TForm_vendaR &w) { efetuarTroca(w, ctx); };
    g.concluirTroca = [ctx](TForm_vendaR &w) { concluirTroca(w, ctx); };
    g.liquidarTroca = [ctx](TForm_vendaR &w) { liquidarTroca(w, ctx); };
}

} // namespace qv::sales::exchanges
