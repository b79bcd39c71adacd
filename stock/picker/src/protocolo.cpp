#include "qv/stock/picker/protocolo.h"

#include "qv/mainwindow/estado.h"

namespace qv::stock::picker {

const std::vector<DestinoProduto> &tabelaDestinosProdutos()
{
    using E = EntregaProduto;
    auto d = [](const char *chave, const char *janela, E e, const char *recebe) {
        return DestinoProduto{QString::fromUtf8(chave), QString::fromUtf8(janela), e, QString::fromUtf8(recebe)};
    };
    static const std::vector<DestinoProduto> t{
        d("PRODUTOS_ORDEM", "TForm_ordem", E::AntesDeFechar, "code into E_CODPROD, focus, E_CODPRODExit"),
        d("PRODUTOS_COMPRAS", "TForm_compras", E::AntesDeFechar, "focus, code into ED_CODIGO, focus E_QUANT, ED_CODIGOExit"),
        d("HISTPRODUTO", "TForm_HistProd", E::AntesDeFechar, "code into Edit1, Consultar"),
        d("LUCROBRUTO", "TForm_cliente", E::AntesDeFechar, "code into Edit3, focus Edit3"),
        d("PRODUTOS_PEDIDOS", "TForm_pedidos", E::AntesDeFechar, "code, name, cost and grid flag; focus E_QUANT"),
        d("VENDARAPIDA", "TForm_vendaR", E::AntesDeFechar, "code into E_CODPROD, E_CODPRODExit"),
        d("PDV", "TForm_PDV", E::DepoisDeFechar, "code into C_CODIGO (after a quantity prefix), Enter"),
        d("ORCAMENTO", "TForm_orca", E::AntesDeFechar, "code into E_CODPROD, E_CODPRODExit, focus E_QUANT"),
        d("PRODUTOS_COMPOSI", "TForm_configsis", E::AntesDeFechar, "code into ED_CODPROD, ED_CODPRODExit, focus ED_QUANT"),
        d("PRODUTOS", "TForm_produtos", E::Cadastro, "the register reloads codes from the picked one"),
        d("", "TForm_produtos", E::CadastroModal, "the register opened on the picked code"),
    };
    return t;
}

const DestinoProduto &destinoProduto(const QString &chave)
{
    const auto &t = tabelaDestinosProdutos();
    for (const auto &d : t)
        if (d.chave == chave)
            return d;
    return t.back();
}

bool podeAcessarProdutos(const qv::mainwindow::EstadoForm1 &estado)
{
    return estado.operador.PermAcCadProd == 1 || estado.operador.AutTempAcesso == 1;
}

QString textoCodigoPDV(const QString &atual, const QString &codigo)
{
    return atual.contains(QLatin1Char('*')) ? atual + codigo : codigo;
}

} // namespace qv::stock::picker
