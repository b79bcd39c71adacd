#include "qv/sales/itementry/pdvitementry.h"

#include "qv/valordigitado.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"
#include "qv/sales/model/saledraft.h"
#include "qv/stock/picker/griddistribution.h"
#include "qv/stock/picker/tform_grade.h"

#include <QFileInfo>

namespace qv::sales::itementry {

using qv::Decimal;

namespace msg {
QString soExistePdv(Decimal estoque)
{
    return QStringLiteral("Só existe [ ") + numeroGeral(estoque)
           + QStringLiteral(" ] no estoque, não será possível vender a quantidade informada,pois seu Quorvel está "
                            "configurado para Não Permitir Vender com Estoque Zero!");
}
} // namespace msg

PdvItemEntry::PdvItemEntry(Contexto ctx) : m_ctx(std::move(ctx)), m_busca(m_ctx.dm.CONEX) {}

int PdvItemEntry::tamanhoFonteNome(const QString &nome)
{
    const int n = int(nome.size());
    if (n <= 34)
        return 55;
    if (n <= 44)
        return 45;
    return 35;
}

void PdvItemEntry::limparProduto()
{
    preco = Decimal();
    if (!nomeProduto.isEmpty() && quantidade != QLatin1String("0"))
        quantidade = QStringLiteral("0");
    nomeProduto.clear();
    totalProduto = Decimal();
    foto.clear();
    precoPromocao = false;
}

bool PdvItemEntry::tique()
{
    if (contadorDisplay == 0)
        return false;
    if (++contadorDisplay <= 8)
        return false;
    contadorDisplay = 0;
    nomeProduto.clear();
    preco = Decimal();
    quantidade = QStringLiteral("0");
    totalProduto = Decimal();
    foto.clear();
    precoPromocao = false;
    quantidadeDestacada = false;
    return true;
}

bool PdvItemEntry::falhaBanco(const QString &texto)
{
    qv::Messages::error(texto, m_ctx.pai);
    foco = Foco::Codigo;
    return false;
}

bool PdvItemEntry::buscar()
{
    const auto &cfg = m_ctx.estado.cfg;
    if (!nomeProduto.isEmpty())
        limparProduto();
    if (codigo.trimmed().isEmpty())
        return false;
    // "3*150": the quantity before the first "*", the code after it
    const int estrela = int(codigo.indexOf(QLatin1Char('*')));
    if (estrela >= 0) {
        quantidade = codigo.left(estrela).trimmed();
        codigo = codigo.mid(estrela + 1).left(20);
    }
    codigo = codigo.trimmed();
    if (codigo.isEmpty()) {
        foco = Foco::Codigo;
        return false;
    }

    m_aguardando = false;
    m_precoKg = Decimal();
    try {
        m_produto = m_busca.buscar(codigo);
    } catch (const qv::db::DbError &e) {
        m_produto.reset();
        return falhaBanco(e.message());
    }
    if (!m_produto) {
        qv::Messages::error(msg::kNaoExiste, m_ctx.pai);
        codigo.clear();
        nomeProduto.clear();
        preco = Decimal();
        foco = Foco::Codigo;
        return false;
    }
    const ProdutoVenda &p = *m_produto;
    const PrecoEscolhido escolhido = escolherPreco(p, atacado, cfg.CfgVdPesqAvAp, m_ctx.estado.PrecoAVistaAtivo);
    preco = escolhido.valor;
    precoPromocao = escolhido.promocao();
    m_comissoes = comissoes(p, atacado);
    unidade = p.UND_PROD;

    if (p.inativo()) {
        preco = Decimal();
        qv::Messages::error(msg::kInativo, m_ctx.pai, msg::kTituloVendas);
        m_produto.reset();
        foco = Foco::Codigo;
        return false;
    }

    m_estoque = p.ESTOQ_PROD;
    m_minimo = p.ESTOQ_MIN_PROD;
    if (p.ESTOQ_PROD <= Decimal()) {
        if (cfg.CfgEstZero != 1) {
            preco = Decimal();
            qv::Messages::warning(msg::semEstoque(QString(), false), m_ctx.pai, msg::kTituloVendas);
            m_produto.reset();
            foco = Foco::Codigo;
            return false;
        }
        qv::Messages::warning(msg::semEstoque(QString(), true), m_ctx.pai, msg::kTituloVendas);
    }

    if (!(preco > Decimal()) || p.porPeso()) {
        m_aguardando = true;
        foco = Foco::Quantidade;
        quantidadeDestacada = true;
        if (p.porPeso()) {
            m_precoKg = preco;
            precoEditavel = true;
        }
    }

    foto.clear();
    if (!p.FOTO_PROD.trimmed().isEmpty()) {
        const QString prefixo = cfg.PrefixoServidor.trimmed();
        const QString caminho = prefixo + qv::datamodule::TDM::AcertoCaminhoFoto(p.FOTO_PROD, prefixo).trimmed();
        if (QFileInfo(caminho).isFile())
            foto = caminho;
    }
    nomeProduto = p.NOME_PROD;
    if (quantidade.trimmed().isEmpty() || quantidade.trimmed() == QLatin1String("0"))
        quantidade = QStringLiteral("1");
    if (m_aguardando) {
        // a weighed product's amount follows the quantity already there
        if (m_precoKg > Decimal())
            preco = valorDoPeso(lerNumero(quantidade), m_precoKg);
        return false;
    }
    return incluir();
}

void PdvItemEntry::quantidadeEditada(const QString &texto)
{
    quantidade = texto;
    if (m_aguardando && m_precoKg > Decimal())
        preco = texto.trimmed().isEmpty() ? Decimal() : valorDoPeso(lerNumero(texto), m_precoKg);
}

void PdvItemEntry::precoEditado(const QString &texto)
{
    if (texto.trimmed().isEmpty()) {
        preco = Decimal();
        if (m_aguardando && m_precoKg > Decimal())
            quantidade = QStringLiteral("0");
        return;
    }
    preco = lerNumero(texto);
    if (m_aguardando && m_precoKg > Decimal()) {
        // the weight of the amount typed; with no price per kilogram the weight stays
        if (const auto peso = pesoDoValor(preco, m_precoKg))
            quantidade = numeroGeral(*peso);
    }
}

bool PdvItemEntry::enterNoPreco()
{
    foco = Foco::Codigo;
    quantidadeDestacada = false;
    if (m_aguardando && !codigo.trimmed().isEmpty())
        return incluir();
    return false;
}

bool PdvItemEntry::incluir()
{
    const auto &cfg = m_ctx.estado.cfg;
    if (codigo.trimmed().isEmpty() || !m_produto)
        return false;
    SaleDraft &venda = m_ctx.venda;
    const bool temLinhas = venda.aberta() && m_ctx.dm.CDS_VENDASR.isOpen() && !m_ctx.dm.CDS_VENDASR.isEmpty();
    if (temLinhas && !confirmarHabilitado) {
        qv::Messages::warning(msg::kCupomFinalizado, m_ctx.pai);
        return false;
    }
    const QString qtTexto = quantidade.trimmed();
    const qv::LeituraValor leitura = qv::lerValorDigitado(qtTexto, qv::RegraValor::quantidade());
    if (leitura.invalido()) {
        qv::Messages::warning(msg::quantidadeInvalida(leitura.motivo), m_ctx.pai);
        quantidade = QStringLiteral("1");
        foco = Foco::Quantidade;
        return false;
    }
    const Decimal qt = leitura.valor;
    if (qtTexto.isEmpty() || !(qt > Decimal())) {
        qv::Messages::warning(msg::kInformeQuantidade, m_ctx.pai);
        foco = Foco::Quantidade;
        return false;
    }
    // the stock limit whenever selling without stock is off
    if (excedeEstoque(qt, m_estoque, cfg.CfgEstZero)) {
        qv::Messages::warning(msg::soExistePdv(m_estoque), m_ctx.pai);
        foco = Foco::Codigo;
        limparProduto();
        return false;
    }
    if (atingeMinimo(m_estoque, qt, m_minimo))
        qv::Messages::warning(msg::nivelMinimo(m_minimo), m_ctx.pai);

    const ProdutoVenda p = *m_produto;
    // a scanned barcode becomes the product code before the line is written
    if (codigo.size() > 7)
        codigo = QString::number(p.COD_PROD);

    try {
        if (p.composto()) {
            switch (conferirComposicao(m_ctx.dm.CONEX, p.COD_PROD, qt, cfg.CfgEstZero, m_ctx.pai)) {
            case Composicao::Segue: break;
            case Composicao::Desistiu: return false;
            case Composicao::Recusada: limparProduto(); foco = Foco::Codigo; return false;
            }
        }
        const Decimal soma = temLinhas ? quantidadeNoPedido(venda.linhas(), p.COD_PROD) : Decimal();
        if (excedeEstoque(soma + qt, m_estoque, cfg.CfgEstZero)) {
            qv::Messages::warning(msg::jaIncluidos(soma), m_ctx.pai);
            quantidade = QStringLiteral("0");
            foco = Foco::Codigo;
            return false;
        }

        std::vector<LinhaVenda> novas;
        if (p.usaGrade()) {
            std::vector<qv::stock::picker::LinhaDistribuida> rows;
            if (m_ctx.grade) {
                rows = m_ctx.grade(p.COD_PROD, qtTexto);
            } else {
                qv::stock::picker::ParametrosGrade pg;
                pg.cfgEstZero = cfg.CfgEstZero;
                rows = qv::stock::picker::distribuirGrade(m_ctx.dm.CONEX, p.COD_PROD, qtTexto, pg, m_ctx.pai);
            }
            novas = linhasDaGrade(p, rows, preco, m_precoKg, m_comissoes);
            if (novas.empty()) {
                foco = Foco::Codigo;
                return false;
            }
        } else {
            novas.push_back(montarLinha(p, qt, preco, m_precoKg, m_comissoes));
        }

        // the master row of a new sale, with its number and mode
        if (!temLinhas) {
            venda.iniciarNova();
            MestreVenda m = venda.mestre();
            m.MODO_VEN = atacado ? QStringLiteral("ATA") : QStringLiteral("VAR");
            venda.gravarMestre(m);
        }
        for (const LinhaVenda &l : novas)
            venda.adicionarLinha(l);
        totalProduto = novas.back().TOTAL_VD;
    } catch (const qv::db::DbError &e) {
        return falhaBanco(e.message());
    } catch (const std::exception &e) {
        // an amount out of range (quantity times price): the line is not sold
        qv::Messages::warning(QStringLiteral("Não foi possível incluir o item: %1.").arg(QString::fromUtf8(e.what())),
                              m_ctx.pai);
        foco = Foco::Quantidade;
        return false;
    }

    if (aoIncluir)
        aoIncluir();
    m_aguardando = false;
    m_precoKg = Decimal();
    precoEditavel = false;
    quantidadeDestacada = false;
    confirmarHabilitado = true;
    contadorDisplay = 1;
    codigo.clear();
    foco = Foco::Codigo;
    return true;
}

} // namespace qv::sales::itementry
