#pragma once
// Turning a quote into a counter sale. The quote window implements FonteOrcamento over its
// open quote, sets EstadoForm1::ConverterOrcamento to 1 and opens "TForm_vendaR" with the
// source in ContextoJanela::extras["orcamento"] (a FonteOrcamentoPtr); at its first
// activation the counter sale adds each product line through its item entry (every rule
// of INCLUIR: stock, grid, composition) and applies the quote's product discount.
#include "qv/decimal.h"

#include <QMetaType>
#include <QString>
#include <memory>
#include <vector>

namespace qv::sales::counter {

class CounterItemEntry;
struct DescontoAcrescimo;

// One product line of a quote (CDS_ORCA): code, quantity, unit price.
struct LinhaOrcamento
{
    int CODPROD_ORC = 0;
    qv::Decimal QUT_ORC;
    qv::Decimal PCUNT_ORC;
};

class FonteOrcamento
{
public:
    virtual ~FonteOrcamento() = default;
    // The product lines, first to last (service lines are not carried).
    virtual std::vector<LinhaOrcamento> linhasProdutos() const = 0;
    // The product discount percentage as typed in the quote (IDDESC_PROD).
    virtual QString descontoProdutos() const = 0;
    // The quote's customer, handed on to the sale-closing window (0: none or walk-in).
    virtual int codigoCliente() const { return 0; }
    virtual QString nomeCliente() const { return {}; }
};

using FonteOrcamentoPtr = std::shared_ptr<FonteOrcamento>;

// A plain list, for callers that already hold the lines (and the tests).
class OrcamentoEmMemoria : public FonteOrcamento
{
public:
    OrcamentoEmMemoria(std::vector<LinhaOrcamento> linhas, QString desconto)
        : m_linhas(std::move(linhas)), m_desconto(std::move(desconto)) {}
    std::vector<LinhaOrcamento> linhasProdutos() const override { return m_linhas; }
    QString descontoProdutos() const override { return m_desconto; }

private:
    std::vector<LinhaOrcamento> m_linhas;
    QString m_desconto;
};

struct ResultadoConversao
{
    int linhasLidas = 0;
    int linhasIncluidas = 0;   // sale lines added (a grid product may give several)
};

// Each quote line through the look-up and INCLUIR of `entrada`, then the product discount
// (amount in cents) on `desconto`, whose subtotal is the sale's after the lines.
ResultadoConversao converterOrcamento(const FonteOrcamento &orcamento, CounterItemEntry &entrada,
                                      DescontoAcrescimo &desconto);

} // namespace qv::sales::counter

Q_DECLARE_METATYPE(qv::sales::counter::FonteOrcamentoPtr)
