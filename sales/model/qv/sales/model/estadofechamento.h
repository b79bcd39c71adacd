#pragma once
// The closing state of one sale: what the sale-closing window collects (payment form,
// amounts, parts, card slots, customer, seller, order number, date) and what the
// conclusion, the payment records and the receipts read. A plain value: tests and the
// exchange window fill it by hand.
//
// Money is qv::Decimal. Amounts are kept as typed; the writers round every stored amount
// to cents, percentages to 3 decimals.
#include "qv/decimal.h"

#include <QDate>
#include <QString>
#include <array>
#include <vector>

namespace qv::sales {

// One card (or cheque) part of the payment: card name ("Cheque" in the first slot of the
// multiple payment), instalments text ("-1" or "DB" for debit) and amount.
struct CartaoSlot
{
    QString nome;
    QString parcelas;
    qv::Decimal valor;
    bool vazio() const { return valor <= qv::Decimal(); }
    bool debito() const { return parcelas == QLatin1String("-1") || parcelas.compare(QLatin1String("DB"), Qt::CaseInsensitive) == 0; }
};

// A row of the instalment plan (the crediário grid): "ENT", "PIX", "1", "2", ...
struct ParcelaPlano
{
    QString nParc;
    qv::Decimal valor;
    QDate vencimento;
    qv::Decimal totalRec;     // TOTAL_REC of the row (the amount already paid: down payments)
    QDate dataPagamento;      // set for the down payments
};

// A cheque typed in the cheque entry window.
struct ChequeInformado
{
    QString proprietario;
    QDate bomPara;
    qv::Decimal valor;
    QString banco;
    QString numero;
    QString fone;
    int autcod = 0;           // AUTCOD_CHQ of a cheque already stored (listed, not written again)
    bool gravado() const { return autcod != 0; }
};

struct EstadoFechamento
{
    // ---- payment -------------------------------------------------------------------------
    QString FormaPagto;            // "Dinheiro", "Crediário", "Cartão", "PIX", "Cheque", "Cred-Rotativo",
                                   // "Multiplos Pagto", "Vale Compra", "Financeira"
    int NumVenda = 0;              // AUTOCOD_VEN of the sale
    qv::Decimal Subtotal;
    qv::Decimal TotalVenda;
    qv::Decimal ValorDesconto;     // negative for a surcharge
    qv::Decimal PercDesconto;      // negative for a surcharge
    qv::Decimal ValorDescServ, PercDescServ, SubtotalServ;
    QString TipoPagto;             // FORM_PG_VEN
    QString NumParcelas;           // N_PAR_VEN
    qv::Decimal ValorEntrada;
    qv::Decimal ValorCaixa;
    QString EspecieCaixa;
    qv::Decimal ValorParte;
    QString EspecieParte;          // "PIX" or "Din"
    qv::Decimal ValorPix;
    qv::Decimal ValorChequesPre, ValorCartoes, ValorCrediario;
    qv::Decimal ValorCheques;
    int QtdCheques = 0;
    int ChequesInformados = 0;
    std::array<CartaoSlot, 4> cartoes;
    QString ObsVenda;
    int SemLimite = 1;
    QString FoneCliente;
    qv::Decimal LimiteDescVendedor, ComisVistaVendedor, ComisPrazoVendedor;
    QString OperadorVenda;

    // ---- the window's fields the conclusion reads --------------------------------------
    QString CODCLI_GERAL;          // customer code as typed ("0" walk-in)
    QString ED_CLIENTE;            // customer name
    QString ed_pedido;             // order number as typed (empty: the sale number)
    QDate DATA_VENDA;              // empty: today
    QString COD_VENDEDOR;          // seller code ("0" or empty: none)
    QString financeira;            // cmb_financ (finance panel)
    int diaVencimento = 0;         // LBL_DIA_VENC: the customer's revolving due day
    qv::Decimal Edit_total, Edit_vlrent, Pix_Entrada_Cred;   // instalment panel amounts
    bool imprimirComprovante = false;   // Check_comprove
    bool notaFiscalAtiva = false;       // LBL_NF_ATIVA shown
    std::vector<ParcelaPlano> plano;    // TDM.CDS_PAR_VENDAS
    std::vector<ChequeInformado> cheques;
    QString foneCheques;                // the cheque window's E_FONE

    // ---- derived values ------------------------------------------------------------------
    int codigoCliente() const { return CODCLI_GERAL.trimmed().toInt(); }
    int codigoVendedor() const { return COD_VENDEDOR.trimmed().toInt(); }
    bool temVendedor() const { return codigoVendedor() != 0; }
    int numeroPedido() const
    {
        const QString p = ed_pedido.trimmed();
        return p.isEmpty() ? NumVenda : p.toInt();
    }
    QDate dataVenda(const QDate &hoje) const { return DATA_VENDA.isValid() ? DATA_VENDA : hoje; }
    qv::Decimal somaCartoes() const
    {
        qv::Decimal s;
        for (const CartaoSlot &c : cartoes)
            s += c.valor;
        return s;
    }

    // Every value the payment panels fill: each attempt at "Concluir(F8)" starts from none
    // of them, so an attempt refused or rolled back leaves nothing behind for the next.
    void limparValoresDePagamento()
    {
        ValorEntrada = ValorCaixa = ValorParte = ValorPix = {};
        EspecieCaixa.clear();
        EspecieParte.clear();
        ValorChequesPre = ValorCartoes = ValorCrediario = {};
        QtdCheques = 0;
        ChequesInformados = 0;
        cartoes = {};
        ObsVenda.clear();
        financeira.clear();
        Edit_total = Edit_vlrent = Pix_Entrada_Cred = {};
        plano.clear();
        cheques.clear();
    }
    // What a new attempt recomputes from the panels (after every conclusion, failed or not).
    void limparValoresDeTrabalho() { limparValoresDePagamento(); }
};

// The values each caller of the sale-closing window hands over when the window is made,
// and the reset it runs after a successful conclusion. The point of sale, the counter
// sale and the service order implement it.
class ChamadorFechamento
{
public:
    virtual ~ChamadorFechamento() = default;

    virtual QString tipoVenda() const = 0;           // "Produtos", "Serviços", "Prod/Serv"
    virtual qv::Decimal subtotal() const = 0;
    virtual qv::Decimal valorDesconto() const = 0;   // negative for a surcharge
    virtual QString percDesconto() const = 0;        // the percentage as typed ("10", "-10", "2,5")
    virtual qv::Decimal valorDescServ() const { return {}; }
    virtual QString percDescServ() const { return {}; }
    virtual qv::Decimal subtotalServ() const { return {}; }
    virtual QString numVenda() const = 0;            // the sale number as text
    virtual qv::Decimal totalVenda() const = 0;
    virtual QString formaPagtoItem() const = 0;      // the combo's item ("0-Dinheiro")
    virtual QString codigoCliente() const { return {}; }
    virtual QString nomeCliente() const { return {}; }

    // Exchange mode: the credit of the goods returned and what the exchange kept.
    virtual bool emTroca() const { return false; }
    virtual qv::Decimal valorTrocado() const { return {}; }
    virtual QString trocaCodCliente() const { return {}; }
    virtual QString trocaNomeCliente() const { return {}; }
    virtual QString trocaNumPedido() const { return {}; }
    virtual QString trocaCodVendedor() const { return {}; }
    virtual QString trocaMeioPagto() const { return {}; }
    // The caller's total once the exchange credit was taken off (counter sale's C_TOTAL).
    virtual void definirTotalDaTroca(qv::Decimal) {}

    // After a successful conclusion: the caller's reset for the next sale.
    virtual void reiniciarAposSucesso() = 0;
};

// "0-Dinheiro" -> "Dinheiro": the payment form is the item's text from its third character.
QString formaPagtoDoItem(const QString &item);
// A percentage typed in pt-BR ("2,5", "-10"), kept to 3 decimals; blank or bad text is 0.
qv::Decimal lerPercentual(const QString &texto);

// The closing state the window starts from: the caller's values (and in exchange mode the
// exchange's).
EstadoFechamento lerValoresDoChamador(ChamadorFechamento &chamador);

} // namespace qv::sales
