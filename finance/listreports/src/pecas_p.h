#pragma once
// What the payable and receivable layouts share besides MoldeLista and montarLista: their
// column tables, their total lines, and the general lists' distribution block (a caption, a
// bar and its text per share, switched off until the caller hands the bars over).
#include "qv/finance/listreports/trel_rec_pag.h"

#include <QColor>
#include <array>
#include <initializer_list>

namespace qv::finance::listreports {

// One column: title, field, left edge and width, mask, right-aligned, bold, text after.
struct Col
{
    const char *titulo, *campo;
    qreal x, largura;
    QString mascara = {};
    bool direita = false, negrito = false;
    QString sufixo = {};
};
std::vector<ColunaLista> colunas(std::initializer_list<Col> cs);

TotalLista total(const char *legenda, const char *rotulo);

// One share of the distribution block, in the order the chart's bars are handed over.
struct LinhaBloco
{
    const char *legenda, *nomeLegenda, *barra, *texto;
    qreal y;
    QColor cor;
};
using Bloco = std::array<LinhaBloco, 4>;

// The block in the summary, left of the totals: "DETALHAMENTO" (named `detalhamento`), then
// per share its caption (`larguraLegenda` wide), its bar right after it and its zeroed text
// at `xTexto`; all switched off.
void montarBloco(qv::report::Report &r, const Bloco &b, const char *detalhamento, qreal larguraLegenda, qreal xTexto,
                 qreal larguraTexto);
// Copies the four bars into the block and switches the bars, their texts and captions on.
void ligarBloco(qv::report::Report &r, const Bloco &b, const std::array<const BarraImpressa *, 4> &barras);

} // namespace qv::finance::listreports
