#include "qv/sales/query/balcao.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"
#include "qv/sales/counter/tform_vendar.h"
#include "qv/sales/deletion/saledeletion.h"
#include "qv/sales/query/tform_consultavendas.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>

namespace qv::sales::query {

using qv::sales::counter::TForm_vendaR;
using namespace qv::sales::deletion;

namespace {

ContextoExclusao contextoDe(TForm_vendaR &w)
{
    ContextoExclusao c;
    auto &e = w.estadoForm1();
    c.codOperador = e.operador.CodOperador;
    qv::datamodule::TDM *dm = &w.dm();
    const int op = e.operador.CodOperador;
    if (e.cfg.CfgMon == 1)
        c.registrar = [dm, op](const QString &linha) { dm->GravarMonit(linha, op); };
    return c;
}

void registrar(TForm_vendaR &w, const QString &linha)
{
    auto &e = w.estadoForm1();
    if (e.cfg.CfgMon == 1)
        w.dm().GravarMonit(linha, e.operador.CodOperador);
}

void mostrar(const QStringList &mensagens, QWidget *pai, bool ok)
{
    for (const QString &m : mensagens) {
        if (ok)
            Messages::info(m, pai);
        else
            Messages::error(m, pai);
    }
}

int vendaCarregada(TForm_vendaR &w)
{
    auto &m = w.dm().CDS_VENDASMESTRE;
    return m.isOpen() && !m.isEmpty() ? m.value(QStringLiteral("AUTOCOD_VEN")).toInt() : 0;
}

// The whole sale is gone: no consulted sale, no pre-sale and no service order are left
// in the window, so the next product starts a new sale.
void limparAposExclusao(TForm_vendaR &w, bool esconderPagamento)
{
    w.limparVenda();
    w.estadoForm1().VendaConsultada = 0;
    w.Panel_ProdServ->hide();
    w.ED_APOIOPAGARCOM->clear();
    if (esconderPagamento)
        w.ED_APOIOPAGARCOM->hide();
}

} // namespace

void aposCarregar(TForm_vendaR &w)
{
    auto &m = w.dm().CDS_VENDASMESTRE;
    if (!m.isOpen() || m.isEmpty())
        return;
    auto &e = w.estadoForm1();
    const int cli = m.value(QStringLiteral("CODCLI_VEN")).toInt();
    const QString avulso = m.value(QStringLiteral("CLIENTE_AVULSO_VEN")).toString().trimmed();
    QString nome = m.value(QStringLiteral("NOME_CLI")).toString().trimmed();
    if (cli != 0) {
        qv::db::Transaction tr(w.dm().CONEX, qv::db::TransactionMode::ReadOnly);
        const auto c = qv::db::selectRow(tr, QStringLiteral("SELECT NOME_CLI, END_CLI, NUM_CLI, COMPL_CLI, BAIRRO_CLI, "
                                                            "CIDADE_CLI, ESTADO_CLI, FONE1_CLI, FONE2_CLI FROM CLIENTES "
                                                            "WHERE COD_CLI = :C"),
                                         {{QStringLiteral("C"), cli}});
        tr.commit();
        if (c) {
            auto t = [&](const char *f) { return c->value(QString::fromLatin1(f)).toString().trimmed(); };
            nome = t("NOME_CLI");
            e.CliEndereco = t("END_CLI") + QStringLiteral(", ") + t("NUM_CLI") + QStringLiteral(" - ") + t("COMPL_CLI");
            e.CliBairro = QStringLiteral("Bairro: ") + t("BAIRRO_CLI");
            e.CliCidade = QStringLiteral("Cidade: ") + t("CIDADE_CLI") + QStringLiteral("-") + t("ESTADO_CLI");
            e.CliContato = QStringLiteral("Contato: ") + t("FONE1_CLI") + QStringLiteral(" - ") + t("FONE2_CLI");
        }
    }
    // a walk-in customer shows the name typed at the sale
    if (cli == 0)
        nome = avulso;
    QString titulo = QStringLiteral("QUORVEL - VENDA RÁPIDA / COMPLETA [ Pedido ")
        + m.value(QStringLiteral("N_PED_VEN")).toString() + QStringLiteral("]  ");
    if (!nome.isEmpty())
        titulo += nome + QStringLiteral("  ");
    titulo += QStringLiteral("EM ") + qv::formatDate(m.value(QStringLiteral("DATA_VEN")).toDate());
    w.setWindowTitle(titulo);
    // the products and services of a sale with services
    const qv::Decimal total = qv::Decimal::fromDouble(m.value(QStringLiteral("VLR_TOTAL_VEN")).toDouble(), 2);
    const qv::Decimal serv = qv::Decimal::fromDouble(m.value(QStringLiteral("TOTAL_SERV")).toDouble(), 2);
    const bool comServico = serv > qv::Decimal();
    w.Panel_ProdServ->setVisible(comServico);
    w.CURR_TOTALPROD->setText(qv::formatNumber(comServico ? total - serv : qv::Decimal()));
    w.CURR_TOTALSERV->setText(qv::formatNumber(comServico ? serv : qv::Decimal()));
    // a pre-sale comes back on its own payment entry
    if (m.value(QStringLiteral("STATUS_VEN")).toString() == QLatin1String("PRE-VENDA"))
        w.ComboBox1->setCurrentIndex(8);
}

void consultarParaBalcao(TForm_vendaR &w, qv::mainwindow::RegistroJanelas &registro)
{
    auto &e = w.estadoForm1();
    e.OrigemConsultaVendas = QStringLiteral("VENDA_BALCAO");
    QPointer<TForm_vendaR> alvo(&w);
    EscolhaVenda aoEscolher = [alvo](int venda) {
        if (alvo && alvo->carregarVenda(venda))
            aposCarregar(*alvo);
    };
    qv::mainwindow::ContextoJanela c{QStringLiteral("TForm_consultavendas"), QStringLiteral("Local_pedido"), w.dm(), e, &w,
                                     {{QStringLiteral("aoEscolher"), QVariant::fromValue(aoEscolher)}}};
    registro.abrir(c);
}

void excluirVendaDoBalcao(TForm_vendaR &w)
{
    auto &e = w.estadoForm1();
    const bool autorizado = e.operador.AutorizacaoTemp == 1;
    if (!Messages::ask(kPerguntaVenda, &w, true))
        return;
    if (e.VendaConsultada != 1) {
        if (!podeExcluirEmEdicao(w.PERM_EXC_VEDIT, autorizado)) {
            Messages::error(kSemPermissaoEdicao, &w);
            return;
        }
        limparAposExclusao(w, false);
        Messages::info(QStringLiteral("Todo o pedido foi cancelado!"), &w);
        e.operador.AutTempLimiteDesc = 0;
        e.operador.AutorizacaoTemp = 0;
        e.operador.AutTempAltVenda = 0;
        e.operador.AutTempAcesso = 0;
        e.operador.AutTempVale = 0;
        w.setWindowTitle(w.TituloJanela);
        return;
    }
    if (!podeExcluirConcluida(w.PERM_EXC_TROCAR, autorizado)) {
        Messages::warning(kSemPermissaoConcluidaVenda, &w);
        return;
    }
    if (e.TipoVenda == QLatin1String("Prod/Serv")) {
        Messages::error(kOrdemServico, &w, kTituloOrdemServico);
        return;
    }
    const int venda = vendaCarregada(w);
    const Resultado r = SaleDeletion(w.dm().CONEX, contextoDe(w)).excluirVenda(venda);
    if (r.ok)
        limparAposExclusao(w, true);
    mostrar(r.mensagens, &w, r.ok);
    e.operador.AutorizacaoTemp = 0;
    w.setWindowTitle(w.TituloJanela);
}

void excluirProdutoDoBalcao(TForm_vendaR &w)
{
    auto &e = w.estadoForm1();
    auto &linhas = w.dm().CDS_VENDASR;
    const bool autorizado = e.operador.AutorizacaoTemp == 1;
    const bool consultada = e.VendaConsultada == 1;
    if (consultada && !podeExcluirConcluida(w.PERM_EXC_TROCAR, autorizado)) {
        Messages::warning(kSemPermissaoConcluida, &w);
        return;
    }
    if (!linhas.isOpen() || linhas.isEmpty()) {
        Messages::warning(kNaoExisteProduto, &w);
        return;
    }
    if (e.TipoVenda == QLatin1String("Prod/Serv")) {
        Messages::error(kOrdemServico, &w, kTituloOrdemServico);
        return;
    }
    const QString pergunta = w.PerguntaExclusao.isEmpty() ? kPerguntaProduto : w.PerguntaExclusao;
    w.PerguntaExclusao = kPerguntaProduto;
    if (!Messages::ask(pergunta, &w, true))
        return;
    const int venda = vendaCarregada(w);
    const qint64 linha = linhas.value(QStringLiteral("AUTOCOD_VD")).toLongLong();
    const QString registro = QStringLiteral("Excluiram um Produto no Ped. Nº: ") + w.E_COD_VENDA->text()
        + QStringLiteral(" Produto:") + linhas.value(QStringLiteral("CODPROD_VD")).toString() + QStringLiteral("  ")
        + linhas.value(QStringLiteral("NOMEPROD_VD")).toString();
    if (!consultada) {
        if (!podeExcluirEmEdicao(w.PERM_EXC_VEDIT, autorizado)) {
            Messages::warning(kSemPermissaoEdicao, &w);
            return;
        }
        registrar(w, registro);
        const bool preVendaGravada = w.dm().CDS_VENDASMESTRE.isOpen()
            && w.dm().CDS_VENDASMESTRE.value(QStringLiteral("STATUS_VEN")).toString() == QLatin1String("PRE-VENDA")
            && linhas.recordStatus() != qv::db::RecordStatus::Inserted;
        if (preVendaGravada) {
            // the stored pre-sale loses the line and gets its totals in one transaction
            const ResultadoLinha r = SaleDeletion(w.dm().CONEX, contextoDe(w)).excluirLinhaPreVenda(venda, linha);
            if (!r.ok) {
                mostrar(r.mensagens, &w, false);
                return;
            }
            w.carregarVenda(venda);
            aposCarregar(w);
        } else {
            linhas.deleteRecord();
            if (linhas.isEmpty())
                limparAposExclusao(w, false);
            else
                w.atualizarTotais();
        }
        e.operador.AutorizacaoTemp = 0;
        return;
    }
    if (w.Troca == 0)
        registrar(w, registro);
    const ResultadoLinha r = SaleDeletion(w.dm().CONEX, contextoDe(w)).excluirLinha(venda, linha, w.Troca == 1);
    if (r.ultimaLinha) {
        registrar(w, QStringLiteral("Excluiram o Pedido de venda de Nº: ") + w.E_COD_VENDA->text());
        excluirVendaDoBalcao(w);
        return;
    }
    if (!r.ok) {
        // only this line's removal was rolled back: the lines taken back before it are out
        // of the sale with their stock returned, so their credit stays and the exchange goes
        // on; a first removal that failed leaves nothing to exchange and ends it
        if (!r.recusada && w.ValorTrocado <= qv::Decimal()) {
            w.Troca = 0;
            w.ValorTrocado = {};
        }
        mostrar(r.mensagens, &w, false);
        return;
    }
    if (w.Troca == 1) {
        w.ValorTrocado += r.credito;
        w.ProdutosTrocados += r.linhaTrocada;
    }
    Messages::info(kProdutoExcluido, &w);
    w.carregarVenda(venda);
    aposCarregar(w);
    w.setWindowTitle(w.TituloJanela);
    e.operador.AutorizacaoTemp = 0;
}

void ligarAoBalcao(qv::sales::counter::GanchosBalcao &g, qv::mainwindow::RegistroJanelas &registro)
{
    qv::mainwindow::RegistroJanelas *r = &registro;
    g.consultaVendas = [r](TForm_vendaR &w) { consultarParaBalcao(w, *r); };
    g.excluirProduto = [](TForm_vendaR &w) { excluirProdutoDoBalcao(w); };
    g.excluirVenda = [](TForm_vendaR &w) { excluirVendaDoBalcao(w); };
}

} // namespace qv::sales::query
