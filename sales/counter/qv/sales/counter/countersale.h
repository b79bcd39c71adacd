#pragma once
// What the counter sale decides, without its window: the discount or surcharge fields, the
// confirmation of a sale (closing window, booking or the exact refusal), the cancellation
// of the sale in edit, the close of the window, retail/wholesale and the cash-price mode.
// The window TForm_vendaR reads its fields into these plain values, asks, and shows what
// comes back; the tests run the same functions as tables.
#include "qv/decimal.h"

#include <QString>
#include <QStringList>

namespace qv::sales::counter {

// ---- payment items ----------------------------------------------------------------------
// The list of the window in order; "10-Não Informar" is added only while a transfer or a
// return is booked (after its destination was confirmed).
const QStringList &itensPagamento();
inline const QString kItemNaoInformar = QStringLiteral("10-Não Informar");
inline constexpr int kPosVale = 7;
inline constexpr int kPosPreVenda = 8;
inline constexpr int kPosNaoInformar = 10;
// Position of an item by its text (-1: none or unknown).
int posicaoDoItem(const QString &item);

// ---- modes of the main window's state (EstadoForm1::ModoOutrasSaidas) -------------------
inline const QString kModoTransf = QStringLiteral("Transf");
inline const QString kModoDevol = QStringLiteral("Devol");

// ---- messages -----------------------------------------------------------------------------
QString mensagemLimiteDesconto(const QString &perc);
inline const QString kMsgSemValor = QStringLiteral("Não há valor definido da venda!");
inline const QString kMsgSemNivel = QStringLiteral("Seu nível de acesso ao sistema não permite executar essa operação!");
inline const QString kMsgInformePagamento = QStringLiteral("Favor, informe como será feito o Pagamento!");
inline const QString kMsgPreVendaDeNovo = QStringLiteral(
    "Você está com uma Pré-venda realizada por algum Operador. Essa Pré-venda só poderá ser concluída com uma "
    "Forma de Pagto, como Cartão, Dinheiro etc!");
inline const QString kMsgSoNaoInformarTransf = QStringLiteral(
    "Você está usando um processo de Transferência e só é permitido usar o meio de Pagto como [Não Informar]");
inline const QString kMsgSoNaoInformarDevol = QStringLiteral(
    "Você está usando um processo de Devolução de Mercadoria para Fornecedor e só é permitido usar o meio de Pagto "
    "como [Não Informar]");
inline const QString kMsgNaoInformarForaDoModo = QStringLiteral(
    "Somente permitido usar esse meio de Pagamento em casos de [ OUTRAS SAíDAS ] como Transferências para Filiais, "
    "Devoluções ou Exposições!");
inline const QString kMsgCancelarVenda = QStringLiteral("Deseja CANCELAR essa Venda Completa?");
inline const QString kMsgSemPermissaoCancelar = QStringLiteral(
    "Você não tem permissão para excluir ou cancelar Pedido de venda em Edição. Contate o Administrador do Sistema.");
inline const QString kMsgFecharEmEdicao = QStringLiteral(
    "ATENÇÃO...\n\nEste Pedido de Venda encontra-se em Edição. O fechamento desta Tela cancelará o Pedido. Mesmo "
    "assim, deseja Fechar e Cancelar?");
inline const QString kMsgFecharTroca = QStringLiteral(
    "ATENÇÃO...\n\nEste pedido de Venda é uma Troca e não é aconselhado Fechar sem concluir. Mesmo assim, deseja "
    "Fechar e Cancelar?");
inline const QString kMsgFecharTransferencia = QStringLiteral(
    "O Sistema de Transferência está ativo, caso você saia desta Tela de Vendas, esse processo será cancelado e "
    "para refazê-lo deverá ir ao menu Movimento/Outras Saídas novamente. Deseja saír dessa tela realmente?");
inline const QString kMsgAtacadoComLinhas = QStringLiteral(
    "Não é Permitido mudar de VAREJO para ATACADO ou vice-versa após iniciado a inclusão de produtos!");
inline const QString kMsgAtacadoComCodigo = QStringLiteral(
    "Para mudar entre Varejo/Atacado é preciso não ter CÓDIGO DE PRODUTO DIGITADO, o campo de Código, precisa "
    "estar Vazio");
inline const QString kMsgPrecoVistaAtivado = QStringLiteral(
    "Sistema de Preço A Vista ATIVADO. Até vc fechar o programa ou desativar esse recurso com F5 novamente, o "
    "sistema irá sempre chamar o preço A Vista pra tela!");
inline const QString kMsgPrecoVistaDesativado = QStringLiteral("Sistema de Preço A Vista DESATIVADO!");
inline const QString kMsgConsultaComPedido = QStringLiteral(
    "Você está com um pedido em andamento, para consultar, feche essa tela e reabra!");
inline const QString kMsgReimpressaoOrdem = QStringLiteral(
    "Esse pedido veio de um ORDEM DE SERVIÇO. Para reimprimir comprovante, você terá que abrí-la na Tela de Ordem "
    "de Serviço!");
inline const QString kMsgSemConsulta = QStringLiteral(
    "Você não tem nenhuma consulta de vendas na tela no momento para solicitar Reimpressão!");
inline const QString kMsgSemPedidoAtivo = QStringLiteral("Não há pedido de venda Ativo!");
inline const QString kMsgFalhaEntrega = QStringLiteral(
    "Falha na abertura da tela de informações para o Endereço de Entrega. Repita a Operação!");
inline const QString kMsgSemAcessoProdutos = QStringLiteral(
    "O Acesso a Área de Produtos não está sendo permitido em seu Cadastro de operador!");
inline const QString kTituloJanela = QStringLiteral("QUORVEL - VENDA BALCÃO ( RÁPIDA / COMPLETA )");
inline const QString kPerguntaExclusao = QStringLiteral("Deseja excluir esse Produto?");

// "Cancelamento ..." and "Saiu da área ..." of the activity log.
QString logCancelamento(const QString &codVenda);
QString logSaida(const QString &codVenda);
// The caption of a sale in edit: "<title>  [ Pedido de Venda Nº 000042 ]", or the
// exchange's "<title>  [ Pedido de Venda(Troca) Nº <order> ]".
QString tituloPedido(const QString &titulo, int autocodVen);
QString tituloTroca(const QString &titulo, const QString &numPedido);

// ---- discount and surcharge -----------------------------------------------------------------
// The four fields C_SUBTOTAL, ED_DESC (percentage text), C_DESCONTO, CMB_DC and the
// total they give. The amount is kept in cents (half to even); the percentage to
// 3 decimals. The same fields serve a surcharge: only CMB_DC tells.
struct DescontoAcrescimo
{
    qv::Decimal subtotal;
    QString percentual = QStringLiteral("0");   // ED_DESC as shown
    qv::Decimal valor;                          // C_DESCONTO
    bool acrescimo = false;                     // CMB_DC "ACRÉSCIMO"

    qv::Decimal total() const { return acrescimo ? subtotal + valor : subtotal - valor; }
    qv::Decimal percentualValor() const;        // ED_DESC as a number (blank: 0)

    // The operator typed a percentage: the amount follows.
    void editarPercentual(const QString &texto);
    // The operator typed an amount: the percentage follows ("0" while the subtotal is 0).
    void editarValor(qv::Decimal v);
    // CMB_DC changed: the amount follows a percentage that is set.
    void mudarTipo(bool acrescimoNovo);
    // A line was added (or a sale loaded): no discount, the total is the subtotal.
    void zerar(qv::Decimal novoSubtotal);

    // What the closing window reads: signed as the sale model keeps them (a surcharge
    // is a negative discount).
    qv::Decimal valorAssinado() const { return acrescimo ? -valor : valor; }
    QString percentualAssinado() const;
};

// A percentage as the field shows it: at most 3 decimals, comma, no trailing zeros ("15", "12,5").
QString textoPercentual(qv::Decimal p);
// A rate typed in the percentage field ("2,5"): blank or bad text is 0.
qv::Decimal lerPercentualTexto(const QString &texto);

// ---- confirmation ---------------------------------------------------------------------------
struct EntradaConfirmacao
{
    bool vendaConsultada = false;           // TForm1.VendaConsultada = 1
    QString percentual;                     // ED_DESC
    qv::Decimal limiteOperador;             // TForm1.LimiteDescOperador
    qv::Decimal limiteAutorizacao;          // TForm1.AutTempLimiteDesc (0 without a grant)
    qv::Decimal total;                      // C_TOTAL
    QString item;                           // ComboBox1's text (empty: none chosen)
    bool permVale = false;                  // PERM_VALE of the operator, or TForm1.AutTempVale
    bool troca = false;                     // Troca = 1
    QString apoioPagarCom;                  // ED_APOIOPAGARCOM ("TROCA", "PRE-VENDA", ...)
    QString statusMestre;                   // STATUS_VEN of the sale shown
    QString modoOutrasSaidas;               // TForm1.ModoOutrasSaidas
};

enum class DestinoConfirmacao {
    Nada,            // nothing happens (a concluded sale shown, no item and no exchange)
    Recusa,          // the message, nothing else
    Fechamento,      // the sale-closing window
    PreVenda,        // booked as a pre-sale
    Transferencia,   // booked as a transfer to a branch
    Devolucao,       // booked as a return to a supplier
    LiquidarTroca,   // the exchange's settlement
};

enum class TipoMensagem { Simples, Aviso, Erro };

struct DecisaoConfirmacao
{
    DestinoConfirmacao destino = DestinoConfirmacao::Nada;
    QString mensagem;
    TipoMensagem tipo = TipoMensagem::Simples;
    QString titulo;                          // empty: the message has no title
    QString foco;                            // the control that takes the focus
    bool percentualEmBranco = false;         // ED_DESC was blank: it shows "0"
};

DecisaoConfirmacao decidirConfirmacao(const EntradaConfirmacao &e);

// Choosing an item in the list (the drop-down closing): the confirmation runs at once but
// for "8-Pre-Venda"; "10-Não Informar" outside the two modes is refused and cleared.
enum class EscolhaItem { Confirmar, Aguardar, RecusarNaoInformar };
EscolhaItem escolherItem(const QString &item, const QString &modoOutrasSaidas);

// ---- cancelling the sale in edit, closing the window -----------------------------------------
// Whether the operator may discard a sale in edit: PERM_EXC_VEDIT or a supervisor's grant.
inline bool podeDescartar(bool permExcVedit, bool autorizacao) { return permExcVedit || autorizacao; }

// ---- retail/wholesale (F12) -----------------------------------------------------------------
// Empty when the switch is allowed; the refusal otherwise.
QString recusaAtacado(bool temLinhas, const QString &codigoDigitado);

} // namespace qv::sales::counter
