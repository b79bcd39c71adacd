#include "qv/sales/counter/counteritementry.h"

#include "qv/datamodule/tdm.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"
#include "qv/sales/model/saledraft.h"
#include "qv/stock/picker/tform_grade.h"
#include "qv/valordigitado.h"

#include <QFileInfo>

namespace qv::sales::counter {

namespace ie = qv::sales::itementry;
using qv::Decimal;

QString mensagemSoExiste(Decimal estoque)
{
    return QStringLiteral("Só existe [ ") + ie::numeroGeral(estoque) +
           QStringLiteral(" ] no estoque, não será possível vender a quantidade informada, pois seu Quorvel está "
                          "configurado para Não Permitir Vender com Estoque Zero!");
}

namespace {

Decimal lerQuantidade(const QString &texto)
{
    return ie::lerNumero(texto);
}

QString textoQuantidade(Decimal q)
{
    return ie::numeroGeral(q);
}

} // namespace

CounterItemEntry::CounterItemEntry(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, SaleDraft &rascunho)
    : m_dm(dm), m_estado(estado), m_rascunho(rascunho), m_busca(dm.CONEX)
{
    m_grade = [this](qint64 codprod, const QString &qt, int cfgEstZero, QWidget *janela) {
        qv::stock::picker::ParametrosGrade p;
        p.cfgEstZero = cfgEstZero;
        return qv::stock::picker::distribuirGrade(m_dm.CONEX, codprod, qt, p, janela);
    };
}

void CounterItemEntry::reiniciar() { m_busca.zerarContador(); }

bool CounterItemEntry::pesado(const CamposItem &c) const
{
    return c.LBL_UNIDADE.trimmed().compare(QLatin1String("KG"), Qt::CaseInsensitive) == 0;
}

bool CounterItemEntry::sairDoCodigo(CamposItem &c)
{
    c.foto.clear();
    if (c.E_CODPROD.trimmed().isEmpty())
        return false;
    const QString codigo = c.E_CODPROD.trimmed();
    std::optional<ie::ProdutoVenda> p = m_busca.buscar(codigo);
    if (!p) {
        qv::Messages::error(ie::msg::kNaoExiste, pai);
        c.E_CODPROD.clear();
        c.Edit2.clear();
        c.C_PRECO = {};
        c.foco = QStringLiteral("E_CODPROD");
        m_produto.reset();
        return false;
    }
    m_produto = p;
    m_codigoBuscado = codigo;
    c.Edit2 = p->NOME_PROD;
    c.LBL_SALDO = ie::numeroGeral(p->ESTOQ_PROD);
    c.LBL_UNIDADE = p->UND_PROD;
    const ie::PrecoEscolhido preco =
        ie::escolherPreco(*p, situacao.atacado, m_estado.cfg.CfgVdPesqAvAp, m_estado.PrecoAVistaAtivo);
    c.C_PRECO = preco.valor;
    c.precoVermelho = preco.promocao();
    c.LBL_PCVENDA_PESQ = preco.promocao()                      ? QStringLiteral("Promoção")
                         : preco.tipo == ie::TipoPreco::Prazo ? QStringLiteral("a prazo")
                                                               : QStringLiteral("À VISTA");
    m_comissoes = ie::comissoes(*p, situacao.atacado);
    // an inactive product is refused whichever key found it
    if (p->inativo()) {
        qv::Messages::error(ie::msg::kInativo, pai, ie::msg::kTituloVendas);
        c.foco = QStringLiteral("E_CODPROD");
        m_produto.reset();   // INCLUIR cannot take a refused product
        return false;
    }
    m_minimo = p->ESTOQ_MIN_PROD;
    if (p->ESTOQ_PROD > Decimal()) {
        m_estoque = p->ESTOQ_PROD;
    } else {
        m_estoque = {};
        const bool aceita = m_estado.cfg.CfgEstZero != 0;
        qv::Messages::warning(ie::msg::semEstoque(p->NOME_PROD, aceita), pai, ie::msg::kTituloVendas);
        if (!aceita) {
            c.foco = QStringLiteral("E_CODPROD");
            m_produto.reset();
            return false;
        }
    }
    c.foco = QStringLiteral("E_QUANT");
    // the photo, when its file is there
    if (!p->FOTO_PROD.trimmed().isEmpty()) {
        const QString prefixo = m_estado.cfg.PrefixoServidor.trimmed();
        const QString arq = prefixo + qv::datamodule::TDM::AcertoCaminhoFoto(p->FOTO_PROD, prefixo).trimmed();
        if (QFileInfo(arq).isFile())
            c.foto = arq;
    }
    m_precoKg = pesado(c) ? c.C_PRECO : Decimal();
    // the price may be typed over with PERM_ALT_VEND; a weighed product's field takes its amount
    if (pesado(c))
        c.precoSomenteLeitura = false;
    else if (!situacao.permAltVend)
        c.precoSomenteLeitura = true;
    else
        c.precoSomenteLeitura.reset();
    // a scanned barcode: one unit at once (a weighed product waits for its weight)
    if (codigo.size() >= 13 && c.E_QUANT.trimmed().isEmpty()) {
        c.E_QUANT = QStringLiteral("1");
        if (!pesado(c))
            incluir(c);
    }
    return true;
}

bool CounterItemEntry::sairDaQuantidade(CamposItem &c)
{
    if (c.E_QUANT.trimmed().isEmpty() || c.LBL_SALDO.trimmed().isEmpty())
        return true;
    const Decimal saldo = lerQuantidade(c.LBL_SALDO);
    if (saldo > Decimal() && lerQuantidade(c.E_QUANT) > saldo) {
        if (!qv::Messages::ask(kMsgAcimaDoEstoque, pai, true, kTituloAvisoEstoque)) {
            c.foco = QStringLiteral("E_QUANT");
            return false;
        }
    }
    return true;
}

void CounterItemEntry::quantidadeDigitada(CamposItem &c)
{
    if (!pesado(c))
        return;
    c.C_PRECO = c.E_QUANT.trimmed().isEmpty() ? Decimal() : ie::valorDoPeso(lerQuantidade(c.E_QUANT), m_precoKg);
}

void CounterItemEntry::precoDigitado(CamposItem &c, const QString &texto)
{
    if (!pesado(c))
        return;
    if (texto.trimmed().isEmpty()) {
        c.C_PRECO = {};
        c.E_QUANT = QStringLiteral("0");
        return;
    }
    c.C_PRECO = lerQuantidade(texto);
    // without a price per kilogram there is no weight to give: the quantity stays as typed
    if (const auto peso = ie::pesoDoValor(c.C_PRECO, m_precoKg))
        c.E_QUANT = textoQuantidade(*peso);
}

void CounterItemEntry::precoUnitario(CamposItem &c, Decimal preco)
{
    c.C_PRECO = preco;
    if (pesado(c)) {
        m_precoKg = preco;
        c.C_PRECO = ie::valorDoPeso(lerQuantidade(c.E_QUANT), preco);
    }
}

Decimal CounterItemEntry::subtotal() const { return m_rascunho.aberta() ? m_rascunho.subtotal() : Decimal(); }

void CounterItemEntry::limparProduto(CamposItem &c)
{
    c.E_CODPROD.clear();
    c.Edit2.clear();
    c.E_QUANT.clear();
    c.C_PRECO = {};
    c.LBL_UNIDADE = QStringLiteral("...");
    c.LBL_SALDO.clear();
    c.precoVermelho = false;
    m_estoque = {};
    m_precoKg = {};
}

bool CounterItemEntry::incluir(CamposItem &c)
{
    m_incluidas = 0;
    // 1.
    if (c.E_CODPROD.trimmed().isEmpty())
        return false;
    // 2. the first step of an exchange
    if (situacao.painelConcluirTroca) {
        qv::Messages::plain(kMsgIncluirNaTroca, pai);
        c.foco = QStringLiteral("E_CODPROD");
        return false;
    }
    // 4. a concluded sale on screen
    if (situacao.vendaConsultada && !situacao.confirmarHabilitado && !situacao.troca) {
        qv::Messages::plain(ie::msg::kCupomFinalizado, pai);
        return false;
    }
    // the look-up must have found the code that is in the field
    // INCLUIR takes the product the look-up found for the code in the field; a code typed
    // since (or a product the look-up refused) is looked up first
    if (!m_produto || c.E_CODPROD.trimmed() != m_codigoBuscado) {
        if (!sairDoCodigo(c))
            return false;
        if (m_incluidas > 0)   // a scanned barcode was added by the look-up itself
            return true;
    }
    const ie::ProdutoVenda p = *m_produto;
    // 5.
    const qv::LeituraValor leitura = qv::lerValorDigitado(c.E_QUANT, qv::RegraValor::quantidade());
    if (leitura.invalido()) {
        qv::Messages::plain(ie::msg::quantidadeInvalida(leitura.motivo), pai);
        c.foco = QStringLiteral("E_QUANT");
        return false;
    }
    const Decimal qt = leitura.valor;
    if (c.E_QUANT.trimmed().isEmpty() || qt <= Decimal()) {
        qv::Messages::plain(ie::msg::kInformeQuantidade, pai);
        c.foco = QStringLiteral("E_QUANT");
        return false;
    }
    const int estZero = m_estado.cfg.CfgEstZero;
    // 6. the stock rule holds whenever selling without stock is off
    if (ie::excedeEstoque(qt, m_estoque, estZero)) {
        qv::Messages::plain(mensagemSoExiste(m_estoque), pai);
        c.foco = QStringLiteral("E_QUANT");
        return false;
    }
    // 7. the minimum only warns
    const Decimal saldo = lerQuantidade(c.LBL_SALDO);
    if (ie::atingeMinimo(saldo, qt, m_minimo))
        qv::Messages::plain(ie::msg::nivelMinimo(m_minimo), pai);
    // 8. a barcode becomes the product code
    if (c.E_CODPROD.trimmed().size() >= 8)
        c.E_CODPROD = QString::number(p.COD_PROD);
    // 9. components of the product looked up
    if (p.composto() && ie::conferirComposicao(m_dm.CONEX, p.COD_PROD, qt, estZero, pai) != ie::Composicao::Segue) {
        c.foco = QStringLiteral("E_CODPROD");
        return false;
    }
    // 13-14. what this sale already holds of the product (before anything is shown or
    // inserted, so a refusal leaves no empty sale behind)
    const Decimal jaNoPedido = ie::quantidadeNoPedido(m_rascunho.linhas(), p.COD_PROD);
    if (estZero == 0 && jaNoPedido + qt > saldo) {
        qv::Messages::plain(ie::msg::jaIncluidos(jaNoPedido), pai);
        c.foco = QStringLiteral("E_CODPROD");
        return false;
    }
    // 12. the size/colour grid
    std::vector<LinhaVenda> linhas;
    if (p.usaGrade()) {
        const auto rows = m_grade(p.COD_PROD, c.E_QUANT, estZero, pai);
        const bool semLinhasDeGrade = rows.size() == 1 && rows.front().autocod == 0;
        if (semLinhasDeGrade)
            linhas.push_back(ie::montarLinha(p, qt, c.C_PRECO, m_precoKg, m_comissoes));
        else
            linhas = ie::linhasDaGrade(p, rows, c.C_PRECO, m_precoKg, m_comissoes);
        if (linhas.empty()) {
            c.foco = QStringLiteral("E_QUANT");
            return false;
        }
    } else {
        linhas.push_back(ie::montarLinha(p, qt, c.C_PRECO, m_precoKg, m_comissoes));
    }
    // 10. the first line opens the sale with its key and mode
    if (!m_rascunho.aberta() || m_rascunho.linhas().empty()) {
        if (!m_rascunho.aberta())
            m_rascunho.iniciarNova();
        MestreVenda m = m_rascunho.mestre();
        m.MODO_VEN = situacao.atacado ? QStringLiteral("ATA") : QStringLiteral("VAR");
        m_rascunho.gravarMestre(m);
    }
    // 15.
    for (const LinhaVenda &l : linhas)
        m_rascunho.adicionarLinha(l);
    m_incluidas = int(linhas.size());
    // 16.
    limparProduto(c);
    m_produto.reset();
    c.foco = QStringLiteral("E_CODPROD");
    return true;
}

} // namespace qv::sales::counter
