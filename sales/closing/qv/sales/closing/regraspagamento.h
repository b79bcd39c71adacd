#pragma once
// What the payment panels of the sale-closing window decide, without a window: the amounts
// kept in step while the operator types, the checks of "Concluir(F8)" and the closing state
// they fill. Cash, PIX, card, revolving credit, voucher and finance company.
//
//   PainelPagamento p{.forma = "Dinheiro", .total = 50};
//   p.pixParte = 20;                              // C_DINHEIRO reads dinheiroAVista(p) = 30
//   if (auto r = aplicarPainel(p, cfg, estado)) { show r->mensagem, focus r->foco }
//
// Field names in Recusa::foco are the window's object names ("C_RECEBIDO", "cmb_cartao" ...).
#include "qv/decimal.h"
#include "qv/sales/model/estadofechamento.h"
#include "qv/sales/model/recusa.h"
#include "qv/sales/instalments/instalmentplan.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace qv::sales::closing {

// A refusal: the message, the field that takes the focus and how it is shown.
using qv::sales::Recusa;

// The settings of the main window the panels read.
struct ConfigPagamento
{
    bool cartaoEmCaixa = false;                        // CfgCartaoEmCx = 1
    QString tipoVCartao = QStringLiteral("A PRAZO");   // CfgTipoVCartao
    QString tipoVCheque = QStringLiteral("A PRAZO");   // CfgTipoVCheque
};

// What the operator typed in the panel of the payment form shown.
struct PainelPagamento
{
    QString forma;                 // FormaPagto
    qv::Decimal total;             // TotalVenda
    // cash
    qv::Decimal pixParte;          // Pix_Entrada_VendaDinheiro
    qv::Decimal recebido;          // C_RECEBIDO
    // PIX
    qv::Decimal dinheiroParte;     // C_Entrada_DinPix
    // card
    qv::Decimal entradaCartao;     // c_entrada_cartao
    qv::Decimal pixCartao;         // Pix_Entrada_Cart
    QString cartao;                // cmb_cartao
    QString parcelasCartao;        // CMB_PAR_CARTAO: "DB", "1" to "18"; empty: none chosen
    // revolving credit
    qv::Decimal entradaRotativo;   // c_entrada_rotativo
    QString codigoCliente;         // CODCLI_GERAL
    QString diaVencimento;         // LBL_DIA_VENC
    qv::Decimal creditoDisponivel; // CRED_SALDO_CRED
    bool semLimite = false;        // SemLimite = 1
    // finance company
    qv::Decimal entradaFin;        // c_entrada_fin
    QString tipoEntradaFin;        // CMB_TIPO_ENTR_FIN: "DIN", "CHQ", "CART"; empty: none
    QString financeira;            // cmb_financ
    // cheque
    qv::Decimal entradaCheque;     // c_entrada_cheque
    qv::Decimal pixCheque;         // Pix_Entrada_Cheque
    QString numCheques;            // CMB_PAR_CHEQUE; empty: none chosen
    bool chequesInformados = false; // the cheque entry window holds cheques
    // multiple payment
    qv::Decimal entradaMult;       // c_entrada_multipag
    qv::Decimal pixMult;           // Pix_Entrada_MultiPagto
    std::array<qv::Decimal, 4> partesMult;   // C_VLR_RESTO1_MULT to 4
    std::array<QString, 4> cartoesMult;      // Cmb_cartao1_MULT ("Cheque" too) to 4; empty: none
    std::array<QString, 4> parcelasMult;     // cmb_parc_cartao1_mult to 4: "DB", "1" to "18"
    // instalments ("Crediário")
    qv::sales::instalments::PainelCrediario crediario;
};

// ---- amounts kept in step while typing ----------------------------------------------------
qv::Decimal dinheiroAVista(const PainelPagamento &p);   // C_DINHEIRO := total - PIX part
qv::Decimal troco(qv::Decimal recebido, qv::Decimal dinheiro); // C_TROCO, never below 0
qv::Decimal pixTotal(const PainelPagamento &p);         // C_ValorPixTotal := total - cash part
qv::Decimal valorCartao(const PainelPagamento &p);      // C_VALORCARTAO := total - cash - PIX
// The value of each card instalment ("DB": the whole amount), rounded to cents.
qv::Decimal valorParcelaCartao(qv::Decimal valorCartao, const QString &parcelas);
qv::Decimal valorRotativo(const PainelPagamento &p);    // C_valor_rotativo := total - down payment
qv::Decimal liquidoFinanceira(const PainelPagamento &p); // Vlr_liquido_fin := total - down payment
qv::Decimal valorCheque(const PainelPagamento &p);      // VALOR_CHEQ := total - cash - PIX
// The value of each cheque (CurrencyEdit12), rounded to cents; 0 without a count.
qv::Decimal valorPorCheque(qv::Decimal valor, const QString &numCheques);
// Multiple payment: part 1 := total - cash - PIX; leaving part i (1 to 3), part i + 1 := the
// same minus parts 1 to i, 0 when negative.
qv::Decimal parte1Mult(const PainelPagamento &p);
qv::Decimal parteSeguinteMult(const PainelPagamento &p, int i);
// The cash-book entry of a multiple payment (the table of its kinds).
struct CaixaMult
{
    qv::Decimal valor;
    QString especie;   // empty: no row
};
CaixaMult caixaMultiplo(const PainelPagamento &p, bool cartaoEmCaixa);

// ---- checks on leaving a field (the standard error box; the focus stays) ------------------
std::optional<Recusa> sairParteEmPix(const PainelPagamento &p);        // cash panel's PIX part
std::optional<Recusa> sairParteEmDinheiro(const PainelPagamento &p);   // PIX panel's cash part

// ---- "Concluir(F8)" of the panel: the checks, then the closing state ---------------------
// Fills TipoPagto, NumParcelas, ValorCaixa, EspecieCaixa, ValorParte, EspecieParte, ValorPix,
// ValorEntrada, ObsVenda, the card slot and the finance company of `e`; on a refusal `e` is
// left as it was.
std::optional<Recusa> aplicarPainel(const PainelPagamento &p, const ConfigPagamento &cfg, EstadoFechamento &e);

// ---- the checks of "Concluir(F8)" before the panel's --------------------------------------
struct EntradaConclusao
{
    bool painelFinanceira = false;     // the finance panel is shown
    QString financeira;                // cmb_financ
    bool exigeCliente = false;         // CfgIdCliente = 1
    QString nomeCliente;               // ED_CLIENTE
    bool imprimirComprovante = false;  // Check_comprove
    bool enderecoSempre = false;       // CfgEndEntregaSempre = 1
    QString cliEndereco;               // TForm1.CliEndereco
    QString enderecoEntrega;           // END_ENTREGA_VEN of the sale
    qv::Decimal percDesconto;          // the caller's percentage (negative: surcharge)
    qv::Decimal limiteVendedor;        // LimiteDescVendedor (0: no seller or no limit)
    qv::Decimal autTempLimiteDesc;     // the supervisor grant's limit
    QString campoDoPainel;             // the entry field of the shown panel
};

enum class PassoConclusao { Seguir, Recusar, PerguntarEndereco };
struct ResultadoChecagem
{
    PassoConclusao passo = PassoConclusao::Seguir;
    Recusa recusa;   // Recusar: the refusal; PerguntarEndereco: the question
};
// Checks 2 to 5 in order; the first that fails decides.
ResultadoChecagem checarAntesDoPainel(const EntradaConclusao &in);

inline const QString kMsgValorEntradaSuperior =
    QStringLiteral("O Valor de Entrada não pode ser superior ao Valor Total da Compra!");

// ---- finance companies -------------------------------------------------------------------
inline const QString kSemFinanceira = QStringLiteral("Sem Financeira Cadastrada!");
// The names of keys F1 to F10 of [NOME_FINANCEIRA] of `arquivo`, blanks skipped; the one
// item kSemFinanceira when the file is missing.
QStringList lerFinanceiras(const QString &arquivo);
// financ.ini of the data home (any case of its name).
QString caminhoFinanc();

} // namespace qv::sales::closing
