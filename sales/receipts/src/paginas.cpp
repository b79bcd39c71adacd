// The page receipts of a sale: TQRP_COMPROVANTE (A5), TQRP_COMPROVANTE2 (A4) and
// TQRP_COMPROVANTE_MATRI (letter, for dot-matrix printers). One layout written once with
// each form's positions (millimetres within the band) and fonts (points); the A5 form
// is the model, the A4 and letter forms differ in places and in what they hold.
#include "qv/sales/receipts/comprovante.h"

#include "textos.h"
#include "qv/report/report.h"

#include <QFontMetricsF>

namespace qv::sales::receipts {

using namespace qv::report;

namespace {

// Filled by position as family, points and bold, so {"Arial", 7} is regular weight. The pointer is
// not owned and must refer to text that lasts, as the literals in the tables do.
struct Fonte
{
    const char *familia;
    qreal pt;
    bool negrito = false;
};

struct Pos
{
    qreal x, y;
};

// Everything that differs between the three forms.
struct Forma
{
    // forma() fills this struct by position in three tables, so a member added, removed or moved
    // here needs the same change in each of them; otherwise the later numbers land in the wrong
    // members.
    Modelo modelo;
    PageSetup pagina;
    // Only the A5 form has a footer band. The other two have rodape 0 and a taller summary that
    // also holds delivery and signature.
    qreal cabecalho, titulo, detalhe, sumario, rodape;   // band heights; rodape 0: none
    bool moldura, logo, mensagem;
    Pos posLogo;
    Fonte fNome, fEmpresa;
    qreal xEmpresa, yNome, yEnd, yBairro, yCep;
    Pos posNumPedido; qreal largNumPedido; Fonte fNumPedido;
    Pos posPedido; Fonte fPedido;
    Pos posNumPedVenda; Fonte fNumPedVenda;
    Pos posPedido2;
    Pos posDataHora; Fonte fDataHoraRot;
    Pos posData; Fonte fData;
    Pos posHora;
    // title band
    Pos posCliente; Fonte fClienteRot;
    Pos posCodCli; Fonte fCodCli;
    Pos posNomeCli; Fonte fNomeCli;
    // When false, the address lines are left out and their positions stay empty, as on A5.
    bool endereco; Pos posEnd1, posEnd2, posEnd3; Fonte fEnd12, fEnd3;
    qreal xVendedorRot, xOperadorRot, yVendedorRot; Fonte fVendedorRot;
    qreal xVendedor, xOperador, yVendedor; Fonte fVendedor;
    qreal yColunas; qreal xColunas[6]; Fonte fColunas;
    const char *rotuloCodigo;
    // Heights of the horizontal rules in the title band; those at or beyond titulo are not drawn.
    std::vector<qreal> linhasTitulo;
    // detail band
    qreal xDetalhe[6]; Fonte fDetalhe, fUnidade;
    // summary: totals column
    qreal xTotaisRot, fimTotais; qreal yTotais[5]; Fonte fTotaisRot, fTotais;
    // The index ties caption, yTotais and value together. Entries 2, 3 and 4 are defaults that a
    // surcharge, an exchange or the payment means can replace.
    const char *rotulosTotais[5];   // SUB-TOTAL, SERVIÇO, DESCONTO, TOTAL GERAL, VLR. PAGO
    // summary: payments column (order: dinheiro, PIX, crediário, cartão, cheque)
    qreal yPagtos[5]; Fonte fPagtosRot, fPagtos;
    // Same index as yPagtos and the amounts. The heights need not rise with the index: A5 puts
    // card (9.5) above crediário (14.6).
    const char *rotulosPagtos[5];
    // Rule that closes the totals and payments, measured from the top of the summary band.
    qreal linhaTotais;
    // delivery, signature and message (A5: page footer; else summary)
    Pos posEntrega; Fonte fEntrega;
    // This and the positions after it count from the top of the band that holds them: the footer
    // on A5, the summary on A4 and letter.
    Pos posMemo; qreal largMemo, altMemo; Fonte fMemo;
    Pos posCiente; Fonte fCiente;
    // tracos is the number of underscores that make up the signature line, so its printed length
    // also depends on fTraco.
    Pos posTraco; int tracos; Fonte fTraco;
    Pos posAssin; Fonte fAssin;
    Pos posMensagem; qreal largMensagem;
    qreal linhaAssinatura, linhaMensagem;
};

// The tables are built once, on the first call, and the returned reference stays valid until the
// program ends. A model other than A4 or letter gets the A5 table.
const Forma &forma(Modelo m)
{
    static const Forma a5{
        Modelo::A5, PageSetup::a5().margins(10, 10, 10, 10), 30.4, 22.0, 4.2, 28.0, 63.0, true, true, true,
        {1.3, 1.6}, {"Arial", 11, true}, {"Arial", 7}, 42.1, 0.5, 5.3, 8.7, 11.9,
        {3.4, 16.7}, 39.2, {"Arial", 10, true}, {43.7, 16.7}, {"Arial", 10}, {54.0, 16.7}, {"Arial", 9, true},
        {72.8, 16.7}, {91.8, 16.7}, {"Arial", 10}, {109.3, 16.7}, {"Arial", 9}, {119.1, 16.7},
        {0.5, 2.4}, {"Arial", 10, true}, {17.2, 2.4}, {"Arial", 10}, {32.8, 2.4}, {"Arial", 9},
        false, {}, {}, {}, {"Arial", 8}, {"Arial", 8},
        0.5, 65.1, 10.1, {"Arial", 8, true}, 17.5, 83.1, 10.1, {"Arial", 8},
        15.6, {0.8, 11.9, 70.1, 79.6, 93.7, 116.4}, {"Arial", 9, true}, "CÓD.", {7.9, 14.3, 18.8},
        {0.5, 11.6, 69.8, 79.4, 96.0, 112.7}, {"Arial", 8}, {"Arial", 7},
        81.0, 127.5, {1.1, 5.6, 10.6, 15.1, 19.1}, {"Arial", 9, true}, {"Arial", 9},
        {"SUB-TOTAL.......:", "SERVIÇO............:", "DESCONTO........:", "TOTAL GERAL...:", "VLR. PAGO.........:"},
        {0.5, 5.0, 14.6, 9.5, 19.3}, {"Arial", 9}, {"Arial", 9},
        {"EM DINHEIRO....:", "EM PIX/Transf..:", "EM CREDIÁRIO..:", "EM CARTÃO......:", "EM CHEQUE.......:"},
        23.3,
        {0, 0}, {"Arial", 9, true}, {0.3, 3.7}, 126.2, 16.1, {"Arial", 8},
        {1.3, 20.6}, {"Arial", 9}, {48.2, 31.0}, 22, {"Arial", 10, true}, {56.9, 35.5}, {"Arial", 10},
        {15.1, 40.7}, 95.8, 20.2, 40.2};
    // The summary is 87 mm high because it also takes the delivery block: the totals close at
    // 23.3, the address starts at 28.3 and the message sits at 66.4.
    static const Forma a4{
        Modelo::A4, PageSetup::a4().margins(10, 10, 6.8, 10), 24.9, 29.6, 4.2, 87.0, 0, true, true, true,
        {1.3, 3.7}, {"Arial", 11, true}, {"Arial", 8}, 42.3, 0.5, 6.1, 10.6, 14.8,
        {7.1, 20.4}, 61.6, {"Arial", 10, true}, {69.8, 20.4}, {"Arial", 9}, {85.5, 20.4}, {"Arial", 10, true},
        {104.8, 20.4}, {153.7, 20.4}, {"Arial", 10}, {170.7, 20.6}, {"Arial", 9}, {180.4, 20.6},
        {0.5, 1.3}, {"Arial", 9, true}, {15.3, 1.3}, {"Arial", 9}, {29.9, 1.3}, {"Arial", 9},
        true, {0.5, 6.6}, {0.5, 10.6}, {0.5, 14.3}, {"Arial", 8}, {"Arial", 8},
        0.5, 61.6, 19.3, {"Arial", 8, true}, 17.2, 79.1, 19.3, {"Arial", 8},
        24.3, {0.8, 16.9, 115.6, 128.1, 149.0, 179.4}, {"Arial", 9, true}, "CÓDIGO", {0, 18.5, 23.8, 28.8},
        {0.5, 16.4, 114.8, 127.8, 148.4, 174.1}, {"Arial", 8}, {"Arial", 8},
        144.5, 188.9, {1.3, 5.8, 10.8, 15.3, 19.3}, {"Arial", 9, true}, {"Arial", 9},
        {"SUB-TOTAL.......:", "SERVIÇO............:", "DESCONTO........:", "TOTAL GERAL...:", "VLR. PAGO.........:"},
        {0.3, 5.0, 9.8, 14.3, 19.3}, {"Arial", 9}, {"Arial", 9},
        {"EM DINHEIRO.....:", "EM PIX/Transf...:", "NO CREDIÁRIO..:", "NO CARTÃO......:", "NO CHEQUE......:"},
        23.3,
        {0.3, 24.3}, {"Arial", 9, true}, {0.5, 28.3}, 188.6, 16.1, {"Arial", 8},
        {1.3, 45.5}, {"Arial", 9}, {60.6, 56.4}, 42, {"Arial", 10}, {86.5, 60.9}, {"Arial", 10},
        {2.1, 66.4}, 187.6, 45.0, 65.6};
    // Frame, logo and message are off, so their zero positions are not used. The last title rule,
    // at 28.8, lies beyond the 23.5 mm band and is skipped; the A4 form draws its rule at 28.8
    // since its band is 29.6 mm high.
    static const Forma carta{
        Modelo::Carta, PageSetup::letter().margins(10, 10, 8, 8), 24.9, 23.5, 3.4, 59.0, 0, false, false, false,
        {0, 0}, {"Courier", 12, true}, {"Courier", 8}, 28.0, 0.5, 6.1, 10.6, 14.8,
        {36.2, 20.4}, 61.6, {"MS Sans Serif", 10, true}, {99.0, 20.4}, {"MS Serif", 10}, {114.6, 20.4},
        {"MS Sans Serif", 10, true}, {133.9, 20.4}, {156.6, 20.4}, {"Arial", 10}, {174.6, 20.4}, {"MS Serif", 10},
        {186.8, 20.4},
        {0.5, 1.3}, {"Courier Condensed", 10, true}, {15.3, 1.3}, {"Courier", 10}, {29.9, 1.6}, {"Courier", 8},
        true, {0.5, 5.6}, {103.7, 5.3}, {0.5, 9.0}, {"MS Sans Serif", 7}, {"Arial", 8},
        0.5, 61.6, 14.0, {"Courier", 8, true}, 23.3, 85.2, 14.6, {"MS Serif", 8},
        19.3, {0.8, 16.9, 115.6, 128.3, 153.2, 184.7}, {"Courier", 8, true}, "CÓDIGO", {0, 13.2, 18.5, 28.8},
        {0.5, 16.4, 114.8, 127.8, 152.4, 179.4}, {"Courier", 7}, {"Courier", 7},
        124.6, 196.6, {0.5, 4.0, 7.9, 11.9, 16.1}, {"Courier", 8}, {"Courier", 8},
        {"SUB-TOTAL..........:", "SERVIÇO............:", "DESCONTO...........:", "TOTAL GERAL........:",
         "VLR. PAGO..........:"},
        {1.3, 5.6, 10.3, 15.1, 19.8}, {"MS Sans Serif", 8, true}, {"Courier", 8},
        {"Em Dinheiro.........:", "Em PIX................:", "NO CREDIÁRIO...:", "NO CARTÃO........:",
         "NO CHEQUE........:"},
        25.9,
        {0.3, 27.0}, {"MS Sans Serif", 8, true}, {20.1, 27.3}, 167.5, 11.1, {"MS Serif", 8},
        {1.3, 40.5}, {"Courier", 8, true}, {60.6, 49.7}, 42, {"Courier", 10, true}, {86.5, 54.2},
        {"Courier", 10, true}, {0, 0}, 0, 39.5, 58.5};
    switch (m) {
    case Modelo::A4: return a4;
    case Modelo::Carta: return carta;
    default: return a5;
    }
}

qreal px(qreal mm) { return mmToPx(mm); }
// A point is 1/72 inch, so 36 points give half of kPxPerInch.
qreal ptPx(qreal pt) { return pt * kPxPerInch / 72.0; }

// The families the forms name that the machine lacks resolve to the nearest kind.
QString familia(const char *f)
{
    // Drawing and measuring both resolve the family here. If only one did, the widths computed for
    // the date line would not match the printed text.
    const QString s = QString::fromUtf8(f);
    if (s == QLatin1String("MS Serif"))
        return QStringLiteral("Times New Roman");
    if (s == QLatin1String("Courier Condensed"))
        return QStringLiteral("Courier");
    return s;
}

// Returns the item under its own type, so calls such as alignRight() or clipped() can follow for
// labels, fields and memos alike.
template <class T>
T &com(T &item, const Fonte &f)
{
    item.font(familia(f.familia), ptPx(f.pt)).bold(f.negrito);
    return item;
}

// Left-anchored text at a position in millimetres. The width passed is 0 because the text length
// is not known here, and the height is 1.3 times the font size, so a 10-point font gets 13 points.
// An empty nome leaves the item unnamed.
Label &rotulo(Band &b, Pos p, const Fonte &f, const QString &texto, const QString &nome = {})
{
    Label &l = com(b.label(px(p.x), px(p.y), 0, ptPx(f.pt) * 1.3, texto), f);
    if (!nome.isEmpty())
        l.name(nome);
    return l;
}

// A right-aligned amount ending at `fim` (mm).
Label &valorDireita(Band &b, qreal fim, qreal y, qreal largura, const Fonte &f, const QString &texto, const QString &nome)
{
    // The left edge is derived from the right one: on A5 the totals end at 127.5 with a width of
    // 24, so the box starts at 103.5 and amounts of different lengths line up on the right.
    return com(b.label(px(fim - largura), px(y), px(largura), ptPx(f.pt) * 1.3, texto), f).alignRight().name(nome);
}

// Plain amount without a currency sign; moeda adds "R$". A zero still prints with two decimals.
QString numero(qv::Decimal v) { return qv::formatFloat(QStringLiteral("#,##0.00"), v); }
QString moeda(qv::Decimal v) { return qv::formatFloat(QStringLiteral("R$ #,##0.00"), v); }

} // namespace

// Lays out the whole receipt from the snapshot alone, without touching the database or the
// printer. The rows are built as the report's own data source, so the report does not read the
// sale lines again after this returns. documentoComprovante sets the copies and renders it.
std::unique_ptr<Report> relatorioComprovante(const DadosComprovante &d, Modelo modelo)
{
    const Forma &f = forma(modelo);
    const bool a5 = modelo == Modelo::A5, carta = modelo == Modelo::Carta;
    auto rep = std::make_unique<Report>(QStringLiteral("COMPROVANTE"));
    rep->setPage(f.pagina);
    // Width between the margins in millimetres, the unit of the tables. Rules and right-hand
    // columns are measured against it.
    const qreal largura = pxToMm(f.pagina.contentPx().width());

    // ---- lines: the sale's, or the service order's products
    const std::vector<LinhaVenda> *itens = &d.linhas;
    // Static so that the pointer to the empty list remains valid; it stands in when a service sale
    // carries no order.
    static const std::vector<LinhaVenda> vazio;
    if (!d.produtos())
        itens = d.ordem ? &d.ordem->produtos : &vazio;
    // addRow must supply its values in this column order, and the detail fields look the columns
    // up by these names.
    auto linhas = std::make_unique<VectorRowSource>(
        QStringList{QStringLiteral("CODPROD_VD"), QStringLiteral("NOMEPROD_VD"), QStringLiteral("QT_VD"),
                    QStringLiteral("UND_PROD"), QStringLiteral("VLR_VD"), QStringLiteral("TOTAL_VD")});
    for (const LinhaVenda &l : *itens) {
        // Product sales use formatMoney and service order products use the plain "#,##0.00"
        // pattern, so the two kinds of receipt can show amounts differently.
        const QString vlr = d.produtos() ? qv::formatMoney(l.VLR_VD) : numero(l.VLR_VD);
        const QString tot = d.produtos() ? qv::formatMoney(l.TOTAL_VD) : numero(l.TOTAL_VD);
        linhas->addRow({qv::formatCode(l.CODPROD_VD), l.NOMEPROD_VD, textos::curto(l.QT_VD), l.UND_PROD, vlr, tot});
    }
    rep->setDataSource(std::move(linhas));

    // ---- page header: the shop, the order number, the date and time of printing
    Band &ph = rep->pageHeader(px(f.cabecalho));
    // Starting at 0.5 with a width of largura - 1.5 leaves 1 mm free on the right. The height
    // follows the form's header: 16.1 on A5 and 20.1 on A4.
    if (f.moldura)
        ph.shape(px(0.5), 0, px(largura - 1.5), px(a5 ? 16.1 : 20.1)).pen(1);
    if (f.logo) {
        Picture &logo = ph.picture(px(f.posLogo.x), px(f.posLogo.y), px(39.7), px(13.2)).name("QR_IMG_LOGO_EMPRESA");
        logo.stretchToFit(false).centered();
        // With no logo file the picture item stays in the header, empty, and nothing else moves.
        if (!d.logo.isEmpty())
            logo.loadFile(d.logo);
    }
    rotulo(ph, {f.xEmpresa, f.yNome}, f.fNome, d.nomeFantasia, "QRL_NOMEEMPRESA");
    rotulo(ph, {f.xEmpresa, f.yEnd}, f.fEmpresa, d.empEndereco, "QRL_END_EMPRESA");
    rotulo(ph, {f.xEmpresa, f.yBairro}, f.fEmpresa, d.empBairro + QStringLiteral("  ") + d.empCidadeUf,
           "QRL_BAIRRO_CID_EMPRESA");
    rotulo(ph, {f.xEmpresa, f.yCep}, f.fEmpresa, d.empCep + QStringLiteral("  ") + d.empFone, "QRL_CEP_FONE_EMPRESA");

    // These defaults suit a plain product sale; the branches below replace them for orders,
    // services and counter exchanges.
    QString numPedido = QString::fromUtf8("PEDIDO VENDA Nº");
    QString pedido = qv::formatCode(d.mestre.N_PED_VEN);
    QString totalGeral = QString::fromUtf8(f.rotulosTotais[3]);
    bool pedido2 = false;
    const bool ordemTroca = d.ordem && d.ordem->emTroca;
    // A sale with products and services is headed by the order number, and the sale's own number
    // moves to a second caption. Without an order the number is formatted from 0.
    if (d.prodServ()) {
        numPedido = ordemTroca ? QString::fromUtf8("ORDEM SERVIÇO (TROCA) Nº ") : QString::fromUtf8("ORDEM DE SERVIÇO Nº ");
        pedido = qv::formatCode(d.ordem ? d.ordem->numero : 0);
        pedido2 = true;
        if (ordemTroca)
            totalGeral = QString::fromUtf8("TOTAL APÓS TROCA:");
    } else if (d.servicos()) {
        numPedido = ordemTroca ? QString::fromUtf8("SERVIÇO(TROCA) Nº ") : QString::fromUtf8("ORDEM DE SERVIÇO Nº ");
        // Pure services print the number as it was typed, without formatCode, and leave it empty
        // when there is no order.
        pedido = d.ordem ? d.ordem->numeroDigitado : QString();
    } else if (d.trocaBalcao && !d.vendaPDV) {
        // A counter exchange changes the heading and the total's caption only when the sale is not
        // marked vendaPDV.
        numPedido = QString::fromUtf8("PEDIDO(TROCA) Nº ");
        totalGeral = QString::fromUtf8("TOTAL APÓS TROCA:");
    }
    // Right alignment makes captions of different lengths end beside the number: on A5 the box
    // runs from 3.4 to 42.6 and the number starts at 43.7.
    com(ph.label(px(f.posNumPedido.x), px(f.posNumPedido.y), px(f.largNumPedido), ptPx(f.fNumPedido.pt) * 1.3, numPedido),
        f.fNumPedido).alignRight().name("QRL_NUMPEDIDO");
    rotulo(ph, f.posPedido, f.fPedido, pedido, "QRL_PEDIDO");
    if (pedido2) {
        rotulo(ph, f.posNumPedVenda, f.fNumPedVenda, QStringLiteral("Ped. Venda:"), "QRL_NUMPEDVENDA");
        rotulo(ph, f.posPedido2, f.fPedido, qv::formatCode(d.mestre.N_PED_VEN), "QRL_PEDIDO2");
    }
    // "Data/Hora:", the date and the time of printing. At the designed places a four-digit
    // year and the seconds run into each other, so the three are set one after the other,
    // ending at the right edge when they would pass it.
    {
        // A valid impressoEm fixes the printed moment; otherwise the clock is read here, once, so
        // date and time belong to the same instant.
        const QDateTime quando = d.impressoEm.isValid() ? d.impressoEm : QDateTime::currentDateTime();
        const QString rot = QStringLiteral("Data/Hora:"), data = qv::formatDate(quando.date()),
                      hora = qv::formatTime(quando.time());
        // Measures with the same resolved family, size and weight that the labels use, and returns
        // millimetres to compare with the table positions.
        auto largo = [](const Fonte &fo, const QString &t) {
            return pxToMm(QFontMetricsF(reportFont(familia(fo.familia), ptPx(fo.pt), fo.negrito)).horizontalAdvance(t));
        };
        const qreal wr = largo(f.fDataHoraRot, rot), wd = largo(f.fData, data), wh = largo(f.fData, hora);
        qreal xr = f.posDataHora.x;
        // Each part starts at its designed place or just after the previous one, whichever is
        // further right, with gaps of 1.0 and 1.5 mm.
        qreal xd = qMax(f.posData.x, xr + wr + 1.0);
        qreal xh = qMax(f.posHora.x, xd + wd + 1.5);
        const qreal passa = xh + wh - largura;
        // Moves the three parts left from the end backwards. On A5, with a width of 128 and texts
        // measuring 18, 17 and 13, they first fall at 91.8, 110.8 and 129.3, passing the edge by
        // 14.3. The time then moves to 115.0, the date to 96.5 and the caption to 77.5. qMin keeps
        // a part from moving right.
        if (passa > 0) {
            xh -= passa;
            xd = qMin(xd, xh - 1.5 - wd);
            xr = qMin(xr, xd - 1.0 - wr);
        }
        rotulo(ph, {xr, f.posDataHora.y}, f.fDataHoraRot, rot);
        rotulo(ph, {xd, f.posData.y}, f.fData, data, "QRExpr2");
        rotulo(ph, {xh, f.posHora.y}, f.fData, hora, "QRExpr1");
    }

    // ---- title: customer, seller, operator and the column headings
    Band &ti = rep->title(px(f.titulo));
    // The model matters because the fallback text for an unnamed customer differs between forms.
    const QString cliente = nomeCliente(d, modelo);
    rotulo(ti, f.posCliente, f.fClienteRot, QStringLiteral("CLIENTE:"));
    rotulo(ti, f.posCodCli, f.fCodCli, qv::formatCode(d.mestre.CODCLI_VEN), "CODCLI_VEN");
    rotulo(ti, f.posNomeCli, f.fNomeCli, cliente, "QRL_NOMECLI");
    if (f.endereco) {
        rotulo(ti, f.posEnd1, f.fEnd12, d.cliEndereco, "QRL_END1");
        rotulo(ti, f.posEnd2, f.fEnd12, d.cliBairro + QStringLiteral("  ") + d.cliCidade, "QRL_END2");
        rotulo(ti, f.posEnd3, f.fEnd3, d.cliContato, "QRL_END3");
    }
    rotulo(ti, {f.xVendedorRot, f.yVendedorRot}, f.fVendedorRot, QStringLiteral("VENDEDOR:"));
    rotulo(ti, {f.xOperadorRot, f.yVendedorRot}, f.fVendedorRot, QStringLiteral("OPERADOR:"));
    // The code is printed even without a name, so a sale with no seller shows "0 - ".
    rotulo(ti, {f.xVendedor, f.yVendedor}, f.fVendedor,
           QString::number(d.mestre.CODVENDOR_VEN) + QStringLiteral(" - ") + d.nomeVendedor, "QRL_VENDEDOR");
    rotulo(ti, {f.xOperador, f.yVendedor}, f.fVendedor, textos::operador(d), "QRL_OPERADOR");
    if (d.servicos()) {
        // A copy, because f refers to the shared static table; changing the size there would
        // affect later receipts. The single text with the total takes the place of the six column
        // headings.
        Fonte fs = f.fColunas;
        fs.pt = 9;
        rotulo(ti, {f.xColunas[0], f.yColunas}, fs,
               QString::fromUtf8("Realização de Serviços.....................................................:  Valor R$ ")
                   + textos::curto(d.TotalVenda),
               "QRL_CODIGO");
    } else {
        // The captions hold accented letters and go through fromUtf8, while the item names are
        // plain ASCII. The unit column has an empty name and stays unnamed.
        const char *col[6] = {f.rotuloCodigo, "DESCRIÇÃO", "QTE", "UND", "VALOR", "TOTAL"};
        const char *nomes[6] = {"QRL_CODIGO", "QRL_DESCRICAO", "QRL_QUANT", "", "QRL_VALOR", "QRL_TOTAL"};
        for (int i = 0; i < 6; ++i)
            rotulo(ti, {f.xColunas[i], f.yColunas}, f.fColunas, QString::fromUtf8(col[i]), QString::fromLatin1(nomes[i]));
    }
    for (qreal y : f.linhasTitulo)
        if (y < f.titulo)   // a line below the band's foot would cross the first item
            ti.hline(0, px(y), px(largura));

    // ---- detail: one band per line
    Band &de = rep->detail(px(f.detalhe));
    {
        // Column widths come from the distance to the next start, less a 0.3 mm gap after code and
        // description. The value column begins 4 mm early and ends 1 mm before the total: on A5,
        // with starts 96.0 and 112.7, it runs from 92.0 to 111.7, and the unit column gives up
        // those 4 mm.
        const qreal *x = f.xDetalhe;
        const qreal fim = largura;
        const qreal h = px(f.detalhe);
        com(de.field(px(x[0]), 0, px(x[1] - x[0] - 0.3), h, QStringLiteral("CODPROD_VD")), f.fDetalhe).name("QRDB_CODPROD");
        // Clipping stops a long description from printing over the quantity.
        com(de.field(px(x[1]), 0, px(x[2] - x[1] - 0.3), h, QStringLiteral("NOMEPROD_VD")), f.fDetalhe)
            .clipped().name("QRDB_NOMEPROD");
        com(de.field(px(x[2]), 0, px(x[3] - x[2]), h, QStringLiteral("QT_VD")), f.fDetalhe).center().name("QRDB_QUANT");
        com(de.field(px(x[3]), 0, px(x[4] - x[3] - 4), h, QStringLiteral("UND_PROD")), f.fUnidade).center();
        com(de.field(px(x[4] - 4), 0, px(x[5] - x[4] + 3), h, QStringLiteral("VLR_VD")), f.fDetalhe)
            .alignRight().name("QRDB_VALOR");
        com(de.field(px(x[5]), 0, px(fim - x[5]), h, QStringLiteral("TOTAL_VD")), f.fDetalhe)
            .alignRight().name("QRDB_TOTAL");
    }

    // ---- summary: totals and payments
    Band &su = rep->summary(px(f.sumario));
    su.hline(0, 0, px(largura));
    su.hline(0, px(f.linhaTotais), px(largura));
    qv::Decimal desconto = d.ValorDesconto;
    QString rotDesconto = QString::fromUtf8(f.rotulosTotais[2]);
    // A negative discount is a surcharge: -5.00 prints as ACRÉSCIMO with 5.00.
    if (desconto < qv::Decimal()) {
        // a surcharge: its own caption with the dots giving way, the amount positive
        const int pontos = int(rotDesconto.count(QLatin1Char('.')));
        // One dot fewer than the form's own caption, as ACRÉSCIMO has nine letters and DESCONTO
        // eight. In the letter form's Courier this keeps the colon in its column.
        rotDesconto = QString::fromUtf8("ACRÉSCIMO") + QString(qMax(1, pontos - 1), QLatin1Char('.')) + QLatin1Char(':');
        desconto = desconto.abs();
    }
    QString rotPago = QString::fromUtf8(f.rotulosTotais[4]);
    QString pago;
    bool mostraPago = false;
    // The letter form takes the entry from the stored sale row; A5 and A4 take it from the
    // snapshot.
    qv::Decimal ent = carta ? d.mestre.VLR_ENT_VEN : d.ValorEntrada;
    const QString &meio = d.mestre.MEIO_PAGTO_VEN;
    // A sale paid at once in cash or PIX shows the full total as paid. For cash the entry row is
    // replaced too: with a total of 100 and a PIX part of 30, cash shows 70 while the paid line
    // shows 100.
    if (d.mestre.FORM_PG_VEN == QLatin1String("A VISTA")
        && (meio == QLatin1String("Dinheiro") || meio == QLatin1String("PIX"))) {
        mostraPago = true;
        pago = numero(d.TotalVenda);
        // the cash row holds what was paid in cash: a PIX sale keeps its entry
        if (meio == QLatin1String("Dinheiro"))
            ent = d.pixEntradaDinheiro > qv::Decimal() ? d.TotalVenda - d.pixEntradaDinheiro : d.TotalVenda;
    }
    // The paid line becomes the amount put on the revolving account: a total of 100 with an entry
    // of 20 prints R$ 80.00. Both figures come from the sale row, not from the screen total.
    if (meio == QLatin1String("Cred-Rotativo")) {
        mostraPago = true;
        rotPago = QStringLiteral("ROTATIVO........:");
        pago = moeda(d.mestre.VLR_TOTAL_VEN - d.mestre.VLR_ENT_VEN);
    }
    // A voucher shows the stored total without deducting the entry.
    if (meio == QLatin1String("Vale Compra")) {
        mostraPago = true;
        rotPago = QStringLiteral("VALE COMPRA..:");
        pago = moeda(d.mestre.VLR_TOTAL_VEN);
    }
    const qreal largValor = 24;
    const QString rotTotais[5] = {QString::fromUtf8(f.rotulosTotais[0]), QString::fromUtf8(f.rotulosTotais[1]), rotDesconto,
                                  totalGeral, rotPago};
    // Parallel to rotTotais, yTotais and the name lists, so a change of order has to be made in
    // each. The service amount comes from the order and is a default Decimal when there is none.
    const QString valTotais[5] = {numero(d.Subtotal), numero(d.ordem ? d.ordem->subtotalServ : qv::Decimal()),
                                  numero(desconto), numero(d.TotalVenda), pago};
    const char *nomesRot[5] = {"QRL_SUBTOTAL", "QRL_SERVICOS", "QRL_DESCONTO", "QRL_TOTALGERAL", "QRL_PAGO_ROT"};
    const char *nomesVal[5] = {"QRL_SUBT", "QRL_SERV", "QRL_DESC", "QRL_TOTALG", "QRL_PAGO"};
    for (int i = 0; i < 5; ++i) {
        // A skipped line leaves its place empty, since the heights are fixed per form and the
        // other lines do not move up.
        if (i == 1 && d.produtos())
            continue;
        if (i == 4 && !mostraPago)
            continue;
        rotulo(su, {f.xTotaisRot, f.yTotais[i]}, f.fTotaisRot, rotTotais[i], QString::fromLatin1(nomesRot[i]));
        valorDireita(su, f.fimTotais, f.yTotais[i], largValor, f.fTotais, valTotais[i], QString::fromLatin1(nomesVal[i]));
    }
    // payments: dinheiro, PIX, crediário, cartão, cheque
    const qv::Decimal pagtos[5] = {ent, d.ValorPix, d.ValorCrediario, d.ValorCartoes, d.ValorChequesPre};
    const char *nomesPag[5] = {"QRL_ENT", "QRL_PIX", "QRL_CRED", "QRL_CART", "QRL_CHEQ"};
    // The five payment rows are printed even when an amount is zero. The amounts sit in a 16 mm
    // box ending at 45.5, so they start no further left than 29.5 and leave room for the captions.
    for (int i = 0; i < 5; ++i) {
        rotulo(su, {0.5, f.yPagtos[i]}, f.fPagtosRot, QString::fromUtf8(f.rotulosPagtos[i]));
        valorDireita(su, 45.5, f.yPagtos[i], 16, f.fPagtos, numero(pagtos[i]), QString::fromLatin1(nomesPag[i]));
    }

    // ---- delivery, signature and message
    Band &fim = a5 ? rep->pageFooter(px(f.rodape)) : su;
    // Delivery is printed only when the setting is on and the sale is not purely services.
    const bool entrega = d.imprimeEndereco && !d.servicos();
    QString memo;
    if (entrega) {
        // The delivery address stored with the sale wins. Without one the customer's address is
        // used: A5 joins district and city on one line, making three lines, while the other forms
        // print four.
        if (!d.mestre.END_ENTREGA_VEN.trimmed().isEmpty()) {
            memo = d.mestre.END_ENTREGA_VEN;
            // The pair CR LF has to be replaced first. Doing the lone CR first would turn each
            // pair into two line feeds and double-space the address.
            memo.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        } else if (a5) {
            memo = QStringList{d.cliEndereco, d.cliBairro + QStringLiteral("   ") + d.cliCidade, d.cliContato}.join(u'\n');
        } else {
            memo = QStringList{d.cliEndereco, d.cliBairro, d.cliCidade, d.cliContato}.join(u'\n');
        }
        rotulo(fim, f.posEntrega, f.fEntrega, QStringLiteral("ENTREGAR:"), "QRL_ENTREGA").underline();
    }
    // The memo is added even without a delivery and is then empty. Text longer than the box wraps
    // and is cut at its foot, so it cannot run into the signature rule.
    com(fim.memo(px(f.posMemo.x), px(f.posMemo.y), px(f.largMemo), px(f.altMemo), memo), f.fMemo)
        .wrap().clipped().name("QRMemo_entrega");
    fim.hline(0, px(f.linhaAssinatura), px(largura));
    rotulo(fim, f.posCiente, f.fCiente, QString::fromUtf8("Ciente pela transação comercial,"));
    // The table gives the count: 22 underscores on the narrower A5 and 42 on A4 and letter.
    rotulo(fim, f.posTraco, f.fTraco, QString(f.tracos, QLatin1Char('_')));
    rotulo(fim, f.posAssin, f.fAssin, QStringLiteral("Assinatura Cliente"));
    fim.hline(0, px(f.linhaMensagem), px(largura));
    // The letter form leaves the configured message out, although the rule above it is still
    // drawn.
    if (f.mensagem)
        com(fim.label(px(f.posMensagem.x), px(f.posMensagem.y), px(f.largMensagem), ptPx(8) * 1.3, d.mensagens.Mensagem),
            Fonte{"Arial", 8})
            .center()
            .name("QRMemo1");
    return rep;
}

} // namespace qv::sales::receipts
