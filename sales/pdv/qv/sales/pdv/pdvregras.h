#pragma once
// What the point of sale decides apart from its window: the cash states' texts, the
// operator's rights read from OPERADOR, the discount or surcharge arithmetic of the bottom
// bar and the checks of a confirm.
#include "qv/decimal.h"

#include <QString>
#include <optional>

namespace qv::db { class Connection; }
namespace qv::operators { struct OperatorSession; }

namespace qv::sales::pdv {

inline const QString kCaixaLivre = QStringLiteral("CAIXA LIVRE");
inline const QString kCaixaFechado = QStringLiteral("CAIXA FECHADO");
inline const QString kProximoProduto = QStringLiteral("Próximo Produto...");
inline const QString kConcluindo = QStringLiteral("Concluindo Venda!");
inline const QString kDesconto = QStringLiteral("DESCONTO");
inline const QString kAcrescimo = QStringLiteral("ACRÉSCIMO");
inline const QString kPreVenda = QStringLiteral("8-Pre-Venda");
inline const QString kValeCompra = QStringLiteral("7-Vale Compra");

// The rights the window reads for the logged operator (when shown and after every opening
// of the cash).
struct DireitosPdv
{
    int PERM_ALT_VEND = 0;      // may type over the price
    int PERM_EXC_VEDIT = 0;     // may remove items, cancel or leave a sale in edit
    int PERM_EXC_TROCAR = 0;
    qv::Decimal LIMITE_DESC;
};
// Throws qv::db::DbError. An unknown operator has no right.
DireitosPdv lerDireitos(qv::db::Connection &c, int codOperador);

// ---- discount or surcharge ---------------------------------------------------------------

// The amount of a percentage typed ("10", "2,5"): subtotal × percentage ÷ 100, 2 decimals
// (halves to even). A bad text is 0.
qv::Decimal valorDoPercentual(qv::Decimal subtotal, const QString &percentual);
// The percentage of an amount (3 decimals, shortest form); "0" while the subtotal is 0.
QString percentualDoValor(qv::Decimal subtotal, qv::Decimal valor);
// LBL_TOTAL: subtotal minus a discount or plus a surcharge.
qv::Decimal totalAPagar(qv::Decimal subtotal, qv::Decimal valor, bool acrescimo);

// ---- confirm -----------------------------------------------------------------------------

struct Recusa
{
    enum class Foco { Codigo, Pagamento, Nenhum };
    QString texto;
    Foco foco = Foco::Codigo;
    bool aviso = true;          // warning box (else information)
};

struct PedidoConfirmacao
{
    QString percentual;         // ED_DESC as typed
    QString pagamento;          // ComboBox1's entry
    qv::Decimal total;          // LBL_TOTAL
    bool permVale = false;      // PERM_VALE of the logged operator
};

// The checks of a confirm, in order: the discount limit (the operator's own or a grant's),
// the voucher right, a total of 0 and an empty payment entry.
std::optional<Recusa> conferirConfirmacao(const PedidoConfirmacao &p, const qv::operators::OperatorSession &s);

namespace msg {
QString semPermissaoDesconto(const QString &percentual);
inline const QString kSemNivel = QStringLiteral("Seu nível de acesso ao sistema não permite executar essa operação!");
inline const QString kSemValor = QStringLiteral("Não há valor definido da venda!");
inline const QString kSemPagamento = QStringLiteral("Favor, informe como será feito o Pagamento!");
inline const QString kDadosNaTela = QStringLiteral("Existe dados de compras na Tela. Não será possível Fechar");
inline const QString kExcluirProduto = QStringLiteral("Deseja realmente Excluir Esse Produto?");
inline const QString kSemPermExcluir = QStringLiteral(
    "Você não tem permissão para excluir produtos após iniciar a Edição de um Pedido de Venda. Contate o "
    "Administrador para que ele Autorize neste Momento!");
inline const QString kNadaAExcluir = QStringLiteral("Não existe produto a excluir");
inline const QString kCancelarVenda = QStringLiteral("Deseja CANCELAR essa Venda Completa?");
inline const QString kSemPermCancelar = QStringLiteral(
    "Você não tem permissão para excluir/cancelar produtos após iniciar a Edição de um Pedido de Venda. Contate o "
    "Administrador para que ele Autorize neste Momento!");
inline const QString kVarejoAtacado = QStringLiteral(
    "Não é Permitido mudar de VAREJO para ATACADO ou vice-versa após iniciado a inclusão de produtos!");
inline const QString kSemPedido = QStringLiteral("Não há pedido de venda Ativo!");
inline const QString kCaixaFechadoSair = QStringLiteral(
    "O PDV ENCONTRA-SE COM STATUS DE \"CAIXA FECHADO\"... Será preciso LOGAR no Sistema com Usuário e Senha para "
    "Sair desse PDV");
inline const QString kFecharEmEdicao = QStringLiteral(
    "ATENÇÃO...\n\nEste Pedido de Venda encontra-se em Edição. O fechamento desta Tela cancelará o Pedido. Mesmo "
    "assim, deseja Fechar e Cancelar?");
inline const QString kSemPermSair = QStringLiteral(
    "Você não tem permissão para sair do Sistema implicando assim em Cancelar a Venda, ao Iniciar a Edição de um "
    "Pedido de Venda. Contate o Administrador para que ele Autorize neste Momento!");
inline const QString kSemAcessoProdutos = QStringLiteral(
    "O Acesso a Área de Produtos não está sendo permitido em seu Cadastro de operador!");
inline const QString kFonteTitulo = QStringLiteral("Controle de Tamanho da Fonte do Nome da Empresa no Terminal PDV");
inline const QString kFonteFalha = QStringLiteral("Falha no tamanho informado!");
inline const QString kFonteEscolha = QStringLiteral("Favor, escolha um tamanho de Fonte!");
} // namespace msg

} // namespace qv::sales::pdv
