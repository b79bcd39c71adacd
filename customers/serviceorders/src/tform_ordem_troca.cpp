// TForm_ordem: the exchange of products of a concluded order. Products are returned one by
// one (each a product-line deletion that credits the line), "CONCLUIR TROCA" records the
// exchange and starts a new order for the same customer, and the payment of that order
// settles the balance through the exchange's settlement window or the sale closing.
#include "qv/customers/serviceorders/serviceorderdeletion.h"
#include "qv/customers/serviceorders/tform_ordem.h"
#include "tform_ordem_interno.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"
#include "qv/sales/exchanges/tform_troca.h"
#include "qv/sales/exchanges/trocas.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace qv::customers::serviceorders {

namespace ex = qv::sales::exchanges;

void TForm_ordem::Ativa_panel_concluirtroca(bool mostrar)
{
    if (mostrar) {
        Panel_concluirTroca->adjustSize();
        Panel_concluirTroca->move(296, 606);
        Panel_concluirTroca->show();
        Panel_concluirTroca->raise();
    } else {
        Panel_concluirTroca->hide();
    }
    ExcluirProduto1->setEnabled(!mostrar);
}

void TForm_ordem::terminarTroca()
{
    ModoTroca = 0;
    ValorTrocado = {};
    ProdutosInclusos.clear();
    CodTroca = 0;
    for (QString *s : {&TrocaCodCli, &TrocaCodVendedor, &TrocaCodVenda, &TrocaFormaPagto, &TrocaPedido, &TrocaMeioPagto,
                       &TrocaNomeCli})
        s->clear();
    LimiteDescVendedor = ComissaoAVVendedor = ComissaoAPVendedor = {};
    PerguntaExclusao = kPerguntaExcluirProduto;
    Ativa_panel_concluirtroca(false);
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit2, IMG_CLIENTE, ED_NOMECLI})
        w->setEnabled(m_aberta);
}

void TForm_ordem::EfeturartrocadeProduto1Click()
{
    if (!m_aberta)
        return;
    if (CMB_CONCLUIDO->currentText() != kSim) {
        qv::Messages::info(kMsgTrocaNaoConcluida, this);
        return;
    }
    if (m_ordem.produtos.size() <= 1) {
        qv::Messages::info(ex::kMsgUmProduto, this);
        return;
    }
    if (m_perm.excTrocar != 1 && m_form1.operador.AutorizacaoTemp != 1) {
        qv::Messages::warning(kMsgSemPermExcTrocar, this);
        return;
    }
    ModoTroca = 1;
    PerguntaExclusao = kPerguntaExcluirParaTroca;
    const Exclusao r = excluirProdutoAtual(true);
    // nothing returned yet: declining, or a first return that failed, leaves no exchange;
    // after a return the exchange goes on with the credit already taken
    if (r != Exclusao::Feita && ProdutosInclusos.isEmpty())
        terminarTroca();
    if (ModoTroca == 1)
        Ativa_panel_concluirtroca(true);
}

void TForm_ordem::Pesquisa_vendedor(int codigo)
{
    std::optional<VendedorTroca> v;
    if (!falhaBanco([&] { v = lerVendedor(m_dm.CONEX, codigo); }) || !v)
        return;
    LimiteDescVendedor = v->limiteDesc;
    ComissaoAVVendedor = v->comissaoAV;
    ComissaoAPVendedor = v->comissaoAP;
}

void TForm_ordem::Button20Click()
{
    if (ModoTroca != 1 || !qv::Messages::ask(kPerguntaConcluirTrocaOrdem, this, true))
        return;
    std::optional<VendaDaTroca> venda;
    if (!falhaBanco([&] { venda = lerVendaDaTroca(m_dm.CONEX, m_ordem.numeroVenda); }))
        return;
    if (!venda) {
        qv::Messages::warning(kMsgSemVendaAtiva, this);
        return;
    }
    // the record first, its key from its own insert: when it cannot be written the exchange
    // stays here, to be concluded again
    ex::NovaTroca t;
    t.pedido = venda->pedido;
    t.dataCompra = venda->data;
    t.dataTroca = QDate::currentDate();
    t.operador = m_form1.operador.CodOperador;
    t.produtosTrocados = ProdutosInclusos;
    t.cliente = venda->cliente;
    int id = 0;
    try {
        id = ex::registrarTroca(m_dm.CONEX, t);
    } catch (const std::exception &e) {
        const auto *db = dynamic_cast<const qv::db::DbError *>(&e);
        qv::Messages::error(ex::kMsgFalhaRegistro + QLatin1Char(' ') + (db ? db->message() : QString::fromUtf8(e.what())),
                            this);
        return;
    }
    TrocaCodCli = QString::number(venda->cliente);
    TrocaCodVendedor = QString::number(venda->vendedor);
    TrocaCodVenda = QString::number(venda->autocod);
    TrocaPedido = venda->pedido != 0 ? qv::formatCode(venda->pedido) : QString();
    TrocaMeioPagto = venda->meioPagto;
    TrocaFormaPagto = venda->formaPagto;
    // a walk-in's name is the order's own
    TrocaNomeCli = venda->nomeCliente.isEmpty() ? m_ordem.nomeCliente.trimmed() : venda->nomeCliente;
    CodTroca = id;
    Ativa_panel_concluirtroca(false);

    // a new order for the same customer, its payment kind that of the exchange
    btn_novoClick();
    DBEdit2->setText(TrocaCodCli);
    if (venda->cliente != 0)
        DBEdit2Exit();
    ED_NOMECLI->setText(TrocaNomeCli);
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit2, IMG_CLIENTE, ED_NOMECLI})
        w->setEnabled(false);
    if (venda->pedido != 0)
        Pesquisa_vendedor(venda->vendedor);
    ED_APOIOPAGARCOM->setText(kTextoApoioTroca);
    setWindowTitle(kTituloOrdemTroca);
    CMB_PAGTO->setCurrentIndex(-1);
    CMB_PAGTO->setEnabled(false);
    E_CODPROD->setFocus();
    qv::Messages::info(ex::kMsgTudoCerto, this);
}

void TForm_ordem::liquidarTroca()
{
    ex::TForm_troca d(m_dm, m_form1, this);
    QStringList itens;
    for (int i = 0; i < CMB_PAGTO->count(); ++i)
        itens << CMB_PAGTO->itemText(i);
    d.mostrarAcerto(ex::SaldoTroca{ValorTrocado, m_ordem.totalGeral()}, itens);
    if (m_g.mostrarAcerto)
        m_g.mostrarAcerto(d);
    else
        d.exec();

    bool concluida = false;
    switch (d.escolha()) {
    case ex::EscolhaAcerto::Nenhuma:
        return;
    case ex::EscolhaAcerto::PagarSaldo:
        // the balance paid through the sale closing with the kind chosen there
        CMB_PAGTO->setEnabled(true);
        CMB_PAGTO->setCurrentIndex(d.itemChamador());
        concluida = m_g.fecharVenda(*this, chamador());
        break;
    case ex::EscolhaAcerto::ConcluirSemPagamento:
    case ex::EscolhaAcerto::AcertoManual: {
        qv::sales::SaleDraft venda(m_dm);
        qv::sales::closing::ContextoFechamento ctx;
        if (!contextoFechamentoOrdem(*this, venda, ctx))
            return;
        if (d.escolha() == ex::EscolhaAcerto::ConcluirSemPagamento) {
            concluida = qv::sales::closing::concluirSemMostrar(m_dm, m_form1, chamador(), TrocaMeioPagto, TrocaFormaPagto,
                                                              d.imprimirComprovante(), ctx);
        } else {
            // concluded without money rows: the balance is settled by hand in the receivables
            qv::sales::closing::TForm_fechaVenda f(m_dm, m_form1, chamador(), ctx);
            f.setTag(1);
            concluida = f.ConcluirVenda();
        }
        break;
    }
    }
    if (concluida && ModoTroca == 1)
        estadoPago();
}

} // namespace qv::customers::serviceorders
