/*
 * Holds the main window's command table and the rules that decide who may run each entry. The
 * table is built on first use and kept for the rest of the run, and entries are looked up by
 * handler name. The toolbar and function key tables refer to commands by that same id, so a
 * button, a key and a menu item can share one entry and one permission test. The test takes an
 * entry with the current state and gives back either nothing, which lets the command go on, or a
 * refusal text.
 */
#include "qv/mainwindow/comandos.h"

#include "qv/mainwindow/estado.h"

namespace qv::mainwindow {

namespace {

// Fills Comando by position, so the values here must follow the order of the struct's fields.
// There is no parameter for desativado; a row that needs it sets it after the push.
Comando c(const char *id, const char *menu, QStringList caminho, Teste t, const char *janela, bool oculto = false)
{
    return Comando{QString::fromUtf8(id), QString::fromUtf8(menu), std::move(caminho), t, QString::fromUtf8(janela),
                   oculto};
}

// Decodes a literal as UTF-8, so a caption such as FUNCIONÁRIOS keeps its accents whatever the
// system's locale. The source must stay saved in UTF-8 for this to hold.
QString u(const char *s) { return QString::fromUtf8(s); }

// Each row gives the id, the top menu, the path below it, the test, the window name and the hidden
// flag. The path has one text for a direct item and two for an item inside a submenu: {BANCOS}
// sits right under CADASTRAR, {CATEGORIA, Para o Contas a Pagar} one level deeper. Ids must stay
// unique, because comando() returns the first match and a later duplicate could not be reached
// through it.
std::vector<Comando> montar()
{
    using T = Teste;
    std::vector<Comando> v;
    // CADASTRAR
    v.push_back(c("LOJA1Click", "CADASTRAR", {u("EMPRESA")}, T::Nivel12, "TForm_loja"));
    v.push_back(c("FORNECEDOR1Click", "CADASTRAR", {u("FORNECEDORES")}, T::Nivel123, "TForm_fornecedor"));
    v.push_back(c("CLASSES1Click", "CADASTRAR", {u("CLASSES")}, T::Nivel123, "TForm_classe"));
    v.push_back(c("SUBCLASSE1Click", "CADASTRAR", {u("SUBCLASSES")}, T::Nivel123, "TForm_subclasse"));
    v.push_back(c("PRODUTO1Click", "CADASTRAR", {u("PRODUTOS")}, T::CadProd, "TForm_produtos"));
    v.push_back(c("CLIENTE1Click", "CADASTRAR", {u("CLIENTES")}, T::Nivel123, "TForm_cliente"));
    v.push_back(c("FUNCIONARIOS1Click", "CADASTRAR", {u("FUNCIONÁRIOS")}, T::Nivel12, "TForm_funcionario"));
    v.push_back(c("OPERADORES1Click", "CADASTRAR", {u("OPERADORES")}, T::Nivel1, "TForm_operador"));
    // Both CATEGORIA rows name TForm_classe, as CLASSES1Click and several reports do. The window
    // name therefore does not identify a command; only the id does.
    v.push_back(c("ParaoContasaPagar1Click", "CADASTRAR", {u("CATEGORIA"), u("Para o Contas a Pagar")}, T::Nivel123,
                  "TForm_classe"));
    v.push_back(c("ParaoMovdeCaixa1Click", "CADASTRAR", {u("CATEGORIA"), u("Para o Mov. de Caixa")}, T::Nivel123,
                  "TForm_classe"));
    v.push_back(c("CONTABOLETO1Click", "CADASTRAR", {u("CONTA BOLETO")}, T::Nivel12, "TForm_contaboleto"));
    v.push_back(c("CARTESDECRDITOS1Click", "CADASTRAR", {u("CARTÕES")}, T::Nivel12, "TFORM_CART_BANCO"));
    v.push_back(c("BANCOS1Click", "CADASTRAR", {u("BANCOS")}, T::Nivel12, "TFORM_CART_BANCO"));
    v.push_back(c("CadastrarServios1Click", "CADASTRAR", {u("SERVIÇOS"), u("Cadastrar Serviços")}, T::Nivel12,
                  "TForm_Servico"));
    // Names the same window as FORNECEDOR1Click but with a narrower test: Nivel12 here, Nivel123
    // there. The test belongs to the command and not to the window, so an operator of level 3 is
    // refused here and accepted there.
    v.push_back(c("CadastrarExecutores1Click", "CADASTRAR", {u("SERVIÇOS"), u("Cadastrar Técnicos")}, T::Nivel12,
                  "TForm_fornecedor"));
    v.push_back(c("Marcas1Click", "CADASTRAR", {u("SERVIÇOS"), u("Cadastrar Marcas")}, T::Nenhum, "TForm_comiss_sev"));
    v.push_back(c("CheckList1Click", "CADASTRAR", {u("SERVIÇOS"), u("Cadastrar Check List")}, T::Nenhum,
                  "TForm_checklist"));
    v.push_back(c("CIDADES1Click", "CADASTRAR", {u("CIDADES")}, T::Nivel12, "TFORM_CART_BANCO"));
    v.push_back(c("RIBUTAO1Click", "CADASTRAR", {u("TRIBUTAÇÃO")}, T::Nivel12, "TForm_trib"));
    // MOVIMENTOS
    v.push_back(c("COMPRAS1Click", "MOVIMENTOS", {u("COMPRAS")}, T::Compra, "TForm_compras"));
    v.push_back(c("VENDARPIDA1Click", "MOVIMENTOS", {u("VENDA BALCÃO (F10)")}, T::Nenhum, "TForm_vendaR"));
    v.push_back(c("VendaviaPDVFULL1Click", "MOVIMENTOS", {u("Venda via PDV FULL")}, T::Nenhum, "TForm_PDV"));
    v.push_back(c("CadastroConsultas1Click", "MOVIMENTOS", {u("CONTAS A RECEBER"), u("Cadastro/Consultas (F4)")},
                  T::Nivel123, "TForm_receber"));
    v.push_back(c("DBaixa1Click", "MOVIMENTOS", {u("CONTAS A RECEBER"), u("Dá Baixa (F8)")}, T::Nivel123,
                  "TForm_baixarec"));
    // This id is the payables entry; CadastroConsultas1Click, with one more "s", is the
    // receivables entry. The toolbar and key tables repeat these ids as plain text, so a slip of
    // one letter there picks the other command and still compiles.
    v.push_back(c("CadastroConsulta1Click", "MOVIMENTOS", {u("CONTAS A PAGAR"), u("Cadastro/Consulta (F5)")},
                  T::Nivel123, "TForm_pagar"));
    v.push_back(c("DBaixa2Click", "MOVIMENTOS", {u("CONTAS A PAGAR"), u("Dá Baixa (F9)")}, T::Nivel123,
                  "TForm_baixaPag"));
    v.push_back(c("Pedidodecompras1Click", "MOVIMENTOS", {u("PEDIDO DE COMPRAS")}, T::Compra, "TForm_pedidos"));
    v.push_back(c("ORAMENTOS1Click", "MOVIMENTOS", {u("ORÇAMENTOS")}, T::Nenhum, "TForm_orca"));
    v.push_back(c("C1Click", "MOVIMENTOS", {u("C A I X A (F3)")}, T::Caixa, "TForm_caixa"));
    v.push_back(c("PIXTransferncias1Click", "MOVIMENTOS", {u("PIX/TRANSFERÊNCIAS")}, T::CartCq, "TForm_Mov_PIX"));
    v.push_back(c("BOLETOS1Click", "MOVIMENTOS", {u("BOLETOS")}, T::Nenhum, "TForm_boletos", true));
    // v.back() is the row pushed just above, so this line must stay right after BOLETOS1Click. A
    // row inserted between the two would be the one disabled.
    v.back().desativado = true;
    v.push_back(c("CONTROLEDECARTES1Click", "MOVIMENTOS", {u("CONTROLE..."), u("CARTÕES DE CRÉDITOS")}, T::CartCq,
                  "TForm_ctrl_chqcart"));
    v.push_back(c("ControledeChquesPr1Click", "MOVIMENTOS", {u("CONTROLE..."), u("CHEQUES PRÉ-DATADOS")}, T::CartCq,
                  "TForm_ctrl_chqcart"));
    v.push_back(c("PAGTOFUNCIONAL1Click", "MOVIMENTOS", {u("PGTO FUNCIONÁRIOS")}, T::PagtoFunc, "TForm_PagtoFunc"));
    v.push_back(c("SERVIOS2Click", "MOVIMENTOS", {u("ORDEM DE SERVIÇOS")}, T::Nenhum, "TForm_ordem"));
    v.push_back(c("Atualizarpreos1Click", "MOVIMENTOS", {u("ATUALIZAR PREÇOS")}, T::Nivel12, "TForm_atualiza_preco"));
    // With an empty window name the row still supplies the menu place and the test, but the action
    // has to be chosen by the id.
    v.push_back(c("ransfernciaparaFiliais1Click", "MOVIMENTOS", {u("OUTRAS SAÍDAS"), u("Transferência para Filiais")},
                  T::Nenhum, ""));
    v.push_back(c("Dev_mercClick", "MOVIMENTOS", {u("OUTRAS SAÍDAS"), u("Devolução de Mercadorias")}, T::Nenhum, ""));
    // Hidden by the last argument, and limited to level 1. ContagemExclusivaAtivar, near the end
    // of the table, is a separate command with the same caption and its own test.
    v.push_back(c("ContagemExclusivaEstoque1Click", "MOVIMENTOS", {u("CONTAGEM EXCLUIVA ESTOQUE")}, T::Nivel1,
                  "TForm_EstoqueExclusivo", true));
    // RELATÓRIOS
    v.push_back(c("Vendas2Click", "RELATÓRIOS", {u("Vendas")}, T::Nivel12, "TForm_classe"));
    v.push_back(c("Compras3Click", "RELATÓRIOS", {u("Compras")}, T::Nivel12, "TForm_classe"));
    v.push_back(c("Servios3Click", "RELATÓRIOS", {u("Serviços")}, T::Nivel12, "TForm_classe"));
    v.push_back(c("ListadeClientes1Click", "RELATÓRIOS", {u("Lista de Clientes")}, T::Nivel123, "TForm_subclasse"));
    v.push_back(c("ListadeProdutos1Click", "RELATÓRIOS", {u("Lista de Produtos")}, T::Nenhum, "TForm_RelProdForn"));
    v.push_back(c("ListadeFornecedores1Click", "RELATÓRIOS", {u("Lista de Fornecedores")}, T::Nenhum,
                  "TForm_RelProdForn"));
    v.push_back(c("ListadeProdutoscomEstoqueMniimo1Click", "RELATÓRIOS", {u("Lista de Produtos com Estoque Mínimo")},
                  T::Nivel123, "TForm_subclasse"));
    v.push_back(c("abeladePreos1Click", "RELATÓRIOS", {u("Tabela de Preços")}, T::Nivel12, "TForm_carne"));
    // No window name, since TForm1::INVENTRIOANUAL1Click does the work itself, from asking the
    // year to the print dialog.
    v.push_back(c("INVENTRIOANUAL1Click", "RELATÓRIOS", {u("Inventário Anual")}, T::Nivel12, ""));
    v.push_back(c("Balanogeral1Click", "RELATÓRIOS", {u("Balanço Geral")}, T::Nivel12, "TForm_carne"));
    v.push_back(c("DesempenhodeProdutos1Click", "RELATÓRIOS", {u("Desempenho de Produtos")}, T::Nivel12,
                  "TForm_classe"));
    v.push_back(c("Desempenho1Click", "RELATÓRIOS", {u("Desempenho de Clientes")}, T::Nivel12, "TForm_classe"));
    v.push_back(c("EstoqueDisponvelTotal1Click", "RELATÓRIOS", {u("Estoque Total ao Preço de Custo/Venda")},
                  T::Nenhum, "TForm_apoioprint1"));
    v.push_back(c("ImprimirCarns1Click", "RELATÓRIOS", {u("Imprimir Carnês")}, T::Nenhum, "TForm_carne"));
    v.push_back(c("ImprimirPromissrias1Click", "RELATÓRIOS", {u("Imprimir Promissórias")}, T::Nenhum, "TForm_carne"));
    // The suffix makes this window name differ from the plain TForm_operador of OPERADORES1Click,
    // so the two rows do not share a key.
    v.push_back(c("ImprimirRecibo1Click", "RELATÓRIOS", {u("Imprimir Recibo")}, T::Nenhum, "TForm_operador.recibo"));
    v.push_back(c("GerarCartadeCobrana1Click", "RELATÓRIOS", {u("Gerar Carta de Comercial")}, T::Nenhum,
                  "TForm_cartas"));
    v.push_back(c("GerarEtiquetas1Click", "RELATÓRIOS", {u("Gerar Etiquetas...")}, T::Nenhum, "TForm_etiquetas"));
    // CONSULTAS
    v.push_back(c("Disponibilidadepreos1Click", "CONSULTAS", {u("Pesquisar Produtos (F7)")}, T::Nenhum,
                  "TForm_consprod"));
    v.push_back(c("Resumodevendas1Click", "CONSULTAS", {u("Resumo de vendas (F11)")}, T::ResVendas, "TFORM_RESVENDA"));
    v.push_back(c("Resumodecompras1Click", "CONSULTAS", {u("Resumo de compras (F12)")}, T::ResCompras,
                  "TFORM_RESCOMPRA"));
    v.push_back(c("ClientesemDbito1Click", "CONSULTAS", {u("Conferência de Baixas")}, T::Nivel123, "TFORM_CONFBAIXA"));
    v.push_back(c("Histricodeprodutos1Click", "CONSULTAS", {u("Histórico de produtos")}, T::Nivel12, "TForm_HistProd"));
    v.push_back(c("HistricodoCliente1Click", "CONSULTAS", {u("Histórico do Cliente")}, T::Nenhum, "TForm_histcli"));
    v.push_back(c("ConsultaClientesInativos1Click", "CONSULTAS", {u("Consulta Clientes Inativos")}, T::Nivel123,
                  "TForm_cliente"));
    v.push_back(c("PedidosdeCompras1Click", "CONSULTAS", {u("Pedidos de Compras")}, T::Nivel12, "TForm_pedidos"));
    v.push_back(c("PosiodoEstoque1Click", "CONSULTAS", {u("Posição do Estoque")}, T::Nenhum, "TForm_pesquisa"));
    // The only row whose test reads a setting instead of the operator: with CfgUsarVenc other than
    // 1, even level 1 is refused.
    v.push_back(c("ProdutosForadaValidade1Click", "CONSULTAS", {u("Produtos Fora da Validade")}, T::UsarVenc,
                  "TForm_ctrl_venc"));
    v.push_back(c("Comissodevendas1Click", "CONSULTAS", {u("Comissão de vendas")}, T::Nivel12, "TForm_carne"));
    v.push_back(c("ComissoServios1Click", "CONSULTAS", {u("Comissão Serviços")}, T::Nenhum, "TForm_comiss_sev"));
    v.push_back(c("ConsultasTc1Click", "CONSULTAS", {u("Consultas Técnicas")}, T::Nivel12, "TForm_constec"));
    v.push_back(c("LucrosemVendas1Click", "CONSULTAS", {u("Lucros Bruto em Vendas")}, T::Nivel12, "TForm_cliente"));
    v.push_back(c("AnliseFinanceiradaEmprsa1Click", "CONSULTAS", {u("Análise Financeira da Empresa")}, T::Nenhum,
                  "TForm_analiseFinanc"));
    v.push_back(c("rocasRealizadas1Click", "CONSULTAS", {u("Trocas Realizadas")}, T::Nenhum, "TForm_troca"));
    v.push_back(c("OperadorAes1Click", "CONSULTAS", {u("Movimento do Operador")}, T::Monitora, "TForm_monitora"));
    v.push_back(c("MovimentaodePIX1Click", "CONSULTAS", {u("Movimentação de PIX...")}, T::CartCq, "TForm_Mov_PIX"));
    v.push_back(c("ransfernciasPFiliais2Click", "CONSULTAS",
                  {u("Outras Saídas Realizadas"), u("Transferências P/Filiais")}, T::Nenhum,
                  "TForm_ConsultaOutrasSaidas"));
    v.push_back(c("DevoluesdeMercadoria1Click", "CONSULTAS",
                  {u("Outras Saídas Realizadas"), u("Devoluções de Mercadorias")}, T::Nenhum,
                  "TForm_ConsultaOutrasSaidas"));
    // GRÁFICOS
    v.push_back(c("VENDAS3Click", "GRÁFICOS", {u("VENDAS")}, T::Nivel12, "TForm_grafico"));
    v.push_back(c("COMPRAS2Click", "GRÁFICOS", {u("COMPRAS")}, T::Nivel12, "TForm_grafico"));
    // MANUTENÇÃO
    v.push_back(c("Backup1Click", "MANUTENÇÃO", {u("Backup")}, T::Nivel123, "TForm_bacrest"));
    v.push_back(c("Restaurao1Click", "MANUTENÇÃO", {u("Restauração")}, T::Nivel12, "TForm_bacrest"));
    v.push_back(c("Sistema1Click", "MANUTENÇÃO", {u("SISTEMA")}, T::Nivel123, "TForm_configsis"));
    // The window name is a plain text key and need not be a form's name, as here and in the
    // MelhoraDesempenho row.
    v.push_back(c("RANSMITIRDADOS1Click", "MANUTENÇÃO", {u("Transmitir Dados ( em html )")}, T::Alteracao,
                  "TransmitirDados"));
    v.push_back(c("VerificarAtualizaes1Click", "MANUTENÇÃO", {u("Verificar Atualizações")}, T::Alteracao, ""));
    v.push_back(c("ContadeEmail1Click", "MANUTENÇÃO", {u("Conta de E-mail")}, T::Nenhum, "TForm_Contaemail"));
    v.push_back(c("EfetuarMelhoraemDesempenho1Click", "MANUTENÇÃO",
                  {u("Banco de Dados"), u("Efetuar Melhora e Desempenho")}, T::Alteracao, "MelhoraDesempenho", true));
    v.push_back(c("Atualizao1Click", "MANUTENÇÃO", {u("Banco de Dados"), u("Efetuar Atualização...")}, T::Nenhum, ""));
    v.push_back(c("ExportarDados1Click", "MANUTENÇÃO", {u("Exportar Dados")}, T::Nivel12, "TForm_exportar"));
    v.push_back(c("Importardados1Click", "MANUTENÇÃO", {u("Importar dados")}, T::Nivel12, "TForm_importar"));
    v.push_back(c("EliminarMovimento1Click", "MANUTENÇÃO", {u("Eliminar Movimento...")}, T::Eliminar,
                  "TForm_eliminar"));
    // ACESSÓRIOS
    v.push_back(c("Abacor1Click", "ACESSÓRIOS", {u("Abacor (Ctrl+F8)")}, T::Nenhum, ""));
    v.push_back(c("Calendrio1Click", "ACESSÓRIOS", {u("Calendário")}, T::Nenhum, "TForm_calendario"));
    v.push_back(c("BlocodeAnotaes1Click", "ACESSÓRIOS", {u("Bloco de Anotações")}, T::Nenhum, "TForm_anot"));
    v.push_back(c("EnviodeEmailemMassa1Click", "ACESSÓRIOS", {u("Envio de E-mail em Massa")}, T::Nenhum,
                  "TForm_email_massa"));
    // AJUDA
    v.push_back(c("ManualdeAjuda1Click", "AJUDA", {u("Manual de Ajuda")}, T::Nenhum, ""));
    v.push_back(c("VideoAulasBsicas1Click", "AJUDA", {u("Video Aulas Básicas...")}, T::Nenhum, ""));
    v.push_back(c("VerltimaStatusVerso1Click", "AJUDA", {u("Ver Status de Atualização/Correção")}, T::Nenhum, ""));
    v.push_back(c("SobreoQuorvel1Click", "AJUDA", {u("Sobre o Quorvel...")}, T::Nenhum, "TForm_sobre"));
    // toolbar and pop-up commands without a menu item of their own
    v.push_back(c("IMG_COMPRAS2Click", "", {u("Compras")}, T::Nivel12Compra, "TForm_compras"));
    v.push_back(c("img_operador2Click", "", {u("Trocar Operador")}, T::Nenhum, ""));
    v.push_back(c("IMG_SAIR2Click", "", {u("Sair")}, T::Nenhum, ""));
    v.push_back(c("img_nfe2Click", "", {u("Módulo Fiscal")}, T::Nenhum, ""));
    v.push_back(c("rocarImagemdeFundo1Click", "", {u("Trocar Imagem de Fundo...")}, T::Nenhum, ""));
    // Needs level 1 or 2, unlike the rows just before and after it, which have no test.
    v.push_back(c("Label2DblClick", "", {u("QUORVEL - Sistema Comercial")}, T::Alteracao, ""));
    v.push_back(c("ContagemExclusivaAtivar", "", {u("CONTAGEM EXCLUIVA ESTOQUE")}, T::Nenhum, ""));
    return v;
}

} // namespace

// The static is built by the first call and not changed afterwards, so pointers and references to
// its entries stay valid until the program ends.
const std::vector<Comando> &comandos()
{
    static const std::vector<Comando> v = montar();
    return v;
}

// Searches the table from the start and compares the id exactly, including case. The pointer
// belongs to the table and must not be deleted.
const Comando *comando(const QString &id)
{
    for (const Comando &c : comandos())
        if (c.id == id)
            return &c;
    // An unknown id gives null, so callers must check before they read the entry.
    return nullptr;
}

// These titles must match the menu texts used in montar() letter by letter, accents included. The
// toolbar and pop-up rows have an empty menu, which equals none of them.
QStringList menusPrincipais()
{
    return {u("CADASTRAR"), u("MOVIMENTOS"), u("RELATÓRIOS"), u("CONSULTAS"), u("GRÁFICOS"), u("MANUTENÇÃO"),
            u("ACESSÓRIOS"), u("AJUDA")};
}

// An empty result means the command may run; a text means it is refused and says why. The function
// only reads the state and changes nothing, so it can be called at any time, and a change of
// operator takes effect at the next call.
std::optional<QString> recusaDoComando(const Comando &c, const EstadoForm1 &e, const PermissaoBanco &permissao)
{
    const int nivel = e.operador.NivelOperador;
    // an operator without a level (none logged) is treated as the lowest
    const bool n1 = nivel == 1;
    // The flags widen step by step: level 1 sets all three, level 2 sets n12 and n123, level 3
    // only n123. Level 0, or any value outside 1 to 3, sets none and fails each test based on the
    // level.
    const bool n12 = nivel == 1 || nivel == 2;
    const bool n123 = nivel >= 1 && nivel <= 3;
    // An empty function counts as permission denied, and the check on permissao must come first
    // because calling an empty std::function throws. The lambda runs only in the cases that use
    // it, so other commands do not query a column.
    const auto banco = [&](const QString &col) { return permissao && permissao(col); };
    // There is no default label, so a compiler with switch warnings on can point out a new Teste
    // value that has no case here.
    switch (c.teste) {
    case Teste::Nenhum:
        return std::nullopt;
    case Teste::Nivel1:
        return n1 ? std::nullopt : std::optional<QString>(recusa::R);
    case Teste::Nivel12:
    // Alteracao has the same rule and the same text as Nivel12; the separate name lets its
    // commands be changed as a group without touching the others.
    case Teste::Alteracao:
        return n12 ? std::nullopt : std::optional<QString>(recusa::R);
    case Teste::Nivel123:
        return n123 ? std::nullopt : std::optional<QString>(recusa::R);
    // The level plays no part here or in Caixa: an operator of level 1 whose flag is not 1 is
    // refused, and one of level 3 whose flag is 1 goes on.
    case Teste::CadProd:
        return e.operador.PermAcCadProd == 1 ? std::nullopt : std::optional<QString>(recusa::Produtos);
    case Teste::Caixa:
        return e.operador.PermAcCaixa == 1 ? std::nullopt : std::optional<QString>(recusa::Caixa);
    case Teste::Nivel12Compra:
        // For level 3 without the purchase permission this returns the general text R, while
        // COMPRAS1Click, which enters at Compra, returns the purchase text.
        if (!n12)
            return recusa::R;
        // Deliberate: once the level has passed, the purchase permission below still has to be
        // tested.
        [[fallthrough]];
    case Teste::Compra:
        // The permission comes before the level, so level 1 without it gets the purchase text, and
        // level 3 with it gets R from the next return.
        if (e.operador.PermAcesCompra != 1)
            return recusa::Compras;
        return n12 ? std::nullopt : std::optional<QString>(recusa::R);
    case Teste::ResVendas:
    case Teste::ResCompras:
        // Both summaries need a level from 1 to 3 and then the one permission they share,
        // PermAcesResVendComp. Only the text for the missing permission depends on which summary
        // was asked for.
        if (!n123)
            return recusa::R;
        if (e.operador.PermAcesResVendComp != 1)
            return c.teste == Teste::ResVendas ? recusa::ResVendas : recusa::ResCompras;
        return std::nullopt;
    case Teste::CartCq:
        // This case and PagtoFunc ask through the callback by column name instead of reading a
        // field of the state, so the caller must supply permissao or these commands are refused to
        // everyone.
        return banco(QStringLiteral("PERM_ACS_CARTCQ")) ? std::nullopt : std::optional<QString>(recusa::R);
    case Teste::PagtoFunc:
        return banco(QStringLiteral("PAGTO_FUNC")) ? std::nullopt : std::optional<QString>(recusa::R);
    case Teste::UsarVenc:
        return e.cfg.CfgUsarVenc == 1 ? std::nullopt : std::optional<QString>(recusa::UsarVenc);
    // Same rule as Nivel12 with its own text, just as Eliminar below is Nivel1 with its own text.
    case Teste::Monitora:
        return n12 ? std::nullopt : std::optional<QString>(recusa::Monitora);
    case Teste::Eliminar:
        return n1 ? std::nullopt : std::optional<QString>(recusa::Eliminar);
    }
    // Reached only by a value outside the cases above; refusing keeps a test that is not handled
    // from opening its command.
    return recusa::R;
}

// The last text of each row must be the id of an entry in montar(). A mistyped id still compiles
// and makes comando() return null. The static list is built once, so the returned reference stays
// valid.
const std::vector<EntradaBarra> &barraEsquerda()
{
    static const std::vector<EntradaBarra> v = {
        {u("img_caixa2"), u("Caixa"), u("Caixa (F3)"), u("C1Click")},
        {u("img_produtos2"), u("Produtos"), u("Cadastro de Produtos"), u("PRODUTO1Click")},
        {u("img_clientes2"), u("Clientes"), u("Cadastro de Clientes"), u("CLIENTE1Click")},
        {u("img_orcamento2"), u("Orçamento"), u("Orçamento"), u("ORAMENTOS1Click")},
        {u("img_operador2"), u("Trocar Operador"), u("Trocar de Operador"), u("img_operador2Click")},
        {u("img_ordem2"), u("Ordem de Serviço"), u("Ordem de Serviço"), u("SERVIOS2Click")},
    };
    return v;
}

// The keys quoted in these texts are only words; the real bindings are in teclasDeFuncao(), so a
// change of key has to be made in both places.
const std::vector<EntradaBarra> &barraInferior()
{
    static const std::vector<EntradaBarra> v = {
        {u("IMG_VENDASR2"), u("Venda Balcão"), u("Vender (F10)"), u("VENDARPIDA1Click")},
        {u("IMG_BAIXACLI2"), u("Baixa Cliente"), u("Baixa(Cliente) F8"), u("DBaixa1Click")},
        {u("IMG_PAGAR2"), u("C. Pagar"), u("Contas a Pagar (F5)"), u("CadastroConsulta1Click")},
        {u("IMG_COMPRAS2"), u("Compras"), u("Compras (F12)"), u("IMG_COMPRAS2Click")},
        {u("IMG_PESQUISAR2"), u("Pesquisar"), u("Pesquisar produtos (F7)"), u("Disponibilidadepreos1Click")},
        {u("IMG_RECEBER2"), u("C. Receber"), u("Contas a receber (F4)"), u("CadastroConsultas1Click")},
        {u("IMG_BAIXAFOR2"), u("Baixa Fornecedor"), u("Baixa(Fornecedor) F9"), u("DBaixa2Click")},
        {u("IMG_SAIR2"), u("Sair"), u("Sair do Programa"), u("IMG_SAIR2Click")},
        {u("IMG_PDV2"), u("PDV FULL"), u("Venda via PDV FULL"), u("VendaviaPDVFULL1Click")},
        {u("img_nfe2"), u("Módulo Fiscal"), u("Módulo Fiscal"), u("img_nfe2Click")},
    };
    return v;
}

// Pairs each key with a command id from montar(), so a key reaches the same entry, and the same
// test, as the menu item or button with that id. F3, for example, leads to C1Click and its Caixa
// test. Several menu captions and toolbar texts quote these keys and do not follow a change made
// here.
const std::vector<Atalho> &teclasDeFuncao()
{
    static const std::vector<Atalho> v = {
        {u("Ctrl+F8"), u("Abacor1Click")},
        {u("Ctrl+F1"), u("ContagemExclusivaAtivar")},
        {u("F1"), u("ManualdeAjuda1Click")},
        {u("F3"), u("C1Click")},
        {u("F4"), u("CadastroConsultas1Click")},
        {u("F5"), u("CadastroConsulta1Click")},
        {u("F6"), u("CLIENTE1Click")},
        {u("F7"), u("Disponibilidadepreos1Click")},
        {u("F8"), u("DBaixa1Click")},
        {u("F9"), u("DBaixa2Click")},
        {u("F10"), u("VENDARPIDA1Click")},
        {u("F11"), u("Resumodevendas1Click")},
        {u("F12"), u("Resumodecompras1Click")},
    };
    return v;
}

} // namespace qv::mainwindow
