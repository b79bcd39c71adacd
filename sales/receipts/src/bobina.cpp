// The roll receipts of a sale, 80 mm (40 columns) and 56 mm (34 columns), as lines that
// carry their font. The receipt printer's document works like a text box: a line keeps
// the alignment and font set last; the "Formatado" mode changes the font before some
// lines, the other modes print every line in the base font (bold in "Normal").
#include "qv/sales/receipts/comprovante.h"

#include "textos.h"

namespace qv::sales::receipts {

namespace {

const QString kCourier = QStringLiteral("Courier");
const QString kCourierNew = QStringLiteral("Courier New");

QString chars(const QString &s, int from, int to)
{
    // characters from..to (1-based), shorter when the text is shorter; cut, never padded
    if (from > s.size())
        return {};
    return s.mid(from - 1, to - from + 1);
}

QString dashes(int n) { return QString(n, QLatin1Char('-')); }

QString valor(qv::Decimal v) { return qv::formatFloat(QStringLiteral("#,##0.00"), v); }

enum class Campo { A, B, C, V };

// A label followed by an amount field. A and V are cut to 15 characters; an amount that
// needs more room takes it from the dots in front of it (first the field's, then the
// label's), so no digit is ever lost.
QString rotulo(const QString &label, Campo campo, qv::Decimal v)
{
    const QString col = completarEspacos(valor(v));
    QString prefixo;
    switch (campo) {
    case Campo::A: prefixo = QStringLiteral("....:"); break;
    case Campo::B: prefixo = QStringLiteral(".:"); break;
    case Campo::C: prefixo = QStringLiteral("..:"); break;
    case Campo::V: prefixo = QStringLiteral("...:"); break;
    }
    QString campoTexto = prefixo + col;
    QString l = label;
    if (campo == Campo::A || campo == Campo::V) {
        int excesso = int(campoTexto.size()) - 15;
        while (excesso > 0 && campoTexto.startsWith(QLatin1Char('.'))) {
            campoTexto.remove(0, 1);
            --excesso;
        }
        while (excesso > 0 && l.endsWith(QLatin1Char('.'))) {
            l.chop(1);
            --excesso;
        }
    }
    return l + campoTexto;
}

// A label with the same width for a surcharge: "DESCONTO....." becomes "ACRÉSCIMO....".
QString rotuloDesconto(const QString &rotuloDesc, qv::Decimal v)
{
    if (v >= qv::Decimal())
        return rotuloDesc;
    const QString acrescimo = QString::fromUtf8("ACRÉSCIMO");
    return acrescimo + QString(qMax(0, int(rotuloDesc.size() - acrescimo.size())), QLatin1Char('.'));
}

class Rolo
{
public:
    Rolo(int modo, int base) : m_modo(modo)
    {
        m_atual.fonte = kCourierNew;
        m_atual.tamanho = base;
        m_atual.negrito = modo >= 1;
        m_atual.centralizado = false;
    }
    // the paragraph alignment, in every mode
    void alinhar(bool centro) { m_atual.centralizado = centro; }
    // TForm_fechaVenda.FormatarDados: only in "Formatado"
    void formatar(const QString &fonte, bool negrito, bool centro, int tamanho)
    {
        if (m_modo != 2)
            return;
        m_atual.fonte = fonte;
        m_atual.negrito = negrito;
        m_atual.centralizado = centro;
        m_atual.tamanho = tamanho;
    }
    void add(const QString &texto)
    {
        LinhaBobina l = m_atual;
        l.texto = texto;
        m_linhas.push_back(std::move(l));
    }
    bool formatado() const { return m_modo == 2; }
    std::vector<LinhaBobina> take() { return std::move(m_linhas); }

private:
    int m_modo;
    LinhaBobina m_atual;
    std::vector<LinhaBobina> m_linhas;
};

bool regraQuatro(const DadosComprovante &d)
{
    return d.mestre.NOME_CLI.trimmed().isEmpty() && d.mestre.CLIENTE_AVULSO_VEN.trimmed().isEmpty()
        && d.clienteDigitado.trimmed().isEmpty();
}

QString numeroOrdem(const DadosComprovante &d) { return qv::formatCode(d.ordem ? d.ordem->numero : 0); }

bool ordemEmTroca(const DadosComprovante &d) { return d.ordem && d.ordem->emTroca; }

const std::vector<LinhaVenda> &itens(const DadosComprovante &d)
{
    static const std::vector<LinhaVenda> vazio;
    if (d.produtos())
        return d.linhas;
    return d.ordem ? d.ordem->produtos : vazio;
}

// One copy of the receipt. `l56` picks the narrow texts.
void copia(Rolo &r, const DadosComprovante &d, bool l56)
{
    const int f = d.tamFonte;
    const int base = l56 ? 7 : f;
    const bool c = !l56 && f > 7;   // 80 mm: centred when f > 7
    const int largura = l56 ? 34 : 40;
    const QString data = qv::formatDate(d.mestre.DATA_VEN);
    const QString hora = qv::formatTime(d.mestre.HORA_VEN);
    const QString ped = qv::formatCode(d.mestre.N_PED_VEN);

    // ---- block 1, header
    const QString nome = d.nomeFantasia;
    r.alinhar(c);
    r.add(dashes(largura));
    if (l56) {
        r.formatar(kCourier, true, false, 8);
        r.alinhar(false);
        r.add(QString(qMax(0, 34 - int(nome.size())), QLatin1Char(' ')) + nome);
    } else {
        r.formatar(kCourier, true, c, f + 3);
        r.alinhar(c);
        r.add(f > 7 ? nome : QString(qMax(0, (40 - int(nome.size())) / 2), QLatin1Char(' ')) + nome);
    }
    r.add(dashes(largura));
    r.alinhar(false);
    if (l56)
        r.formatar(kCourier, false, false, 7);
    else
        r.formatar(kCourier, false, c, f - 1);
    const QString &end = d.empEndereco;
    if (l56) {
        r.add(chars(end, 1, 35));
        if (r.formatado())
            r.add(chars(end, 36, 58) + QLatin1Char(' ') + chars(d.empBairro, 1, 17));
        else
            r.add(chars(end, 36, 55) + QLatin1Char('-') + chars(d.empBairro, 1, 17));
        r.add(chars(d.empCidadeUf, 1, 35) + QStringLiteral(" - ") + d.empFone);
    } else if (r.formatado()) {
        r.add(chars(end, 1, 43));
        r.add(chars(end, 44, 66) + chars(d.empBairro, 1, 21));
        r.add(chars(d.empCidadeUf, 1, 43) + QStringLiteral(" - ") + d.empFone);
    } else {
        r.add(chars(end, 1, 40));
        r.add(chars(end, 41, 60) + QLatin1Char('-') + chars(d.empBairro, 1, 21));
        r.add(chars(d.empCidadeUf, 1, 40) + QStringLiteral(" - ") + d.empFone);
    }
    r.add(QString());
    if (l56) {
        r.formatar(kCourier, true, false, 7);
        r.add(QString::fromUtf8("******* COMPROVANTE NÃO FISCAL *******"));
    } else {
        r.formatar(kCourier, true, c, f > 7 ? 8 : f + 1);
        r.add(f > 7 ? QString::fromUtf8("******** COMPROVANTE NÃO FISCAL ********")
                    : QString::fromUtf8("****** COMPROVANTE NÃO FISCAL ******"));
    }
    r.add(QString());
    r.alinhar(false);

    // ---- block 2, sale data
    auto linha2 = [&](const QString &t) {
        r.formatar(kCourier, false, false, base);
        r.add(t);
    };
    if (d.produtos()) {
        if (d.trocaBalcao && !d.vendaPDV)
            linha2(QStringLiteral("DATA: ") + data + QStringLiteral("  Ped.(troca)Nº ") + ped);
        else
            linha2(QStringLiteral("DATA: ") + data + QString::fromUtf8(" às ") + hora + QString::fromUtf8("  Nº Ped.:") + ped);
    } else if (ordemEmTroca(d)) {
        linha2(QStringLiteral("TROCA:") + data + QStringLiteral(" ORDEM:") + numeroOrdem(d) + QStringLiteral("  ")
               + QString::fromUtf8("Nº Ped:") + ped);
    } else if (!(l56 && d.servicos())) {
        if (l56)
            linha2(QStringLiteral("DATA:") + data + QStringLiteral("  Ordem:") + numeroOrdem(d) + QStringLiteral("  ")
                   + QStringLiteral("Ped:") + ped);
        else
            linha2(QStringLiteral("DATA:") + data + QString::fromUtf8(" às ") + hora + QStringLiteral("  ORDEM:")
                   + numeroOrdem(d) + QStringLiteral("  ") + QString::fromUtf8("Nº Ped:") + ped);
    }
    if (d.servicos())
        linha2((l56 ? QStringLiteral("DATA: ") : QString::fromUtf8("DATA SERVIÇO: ")) + data
               + QString::fromUtf8(" Nº ORDEM:") + numeroOrdem(d));
    linha2(QStringLiteral("Vendedor:") + QString::number(d.mestre.CODVENDOR_VEN) + QLatin1Char('-') + d.nomeVendedor);
    linha2(QStringLiteral("Operador:") + textos::operador(d));
    linha2(QString());
    if (regraQuatro(d))
        linha2(QStringLiteral("CLIENTE:") + QStringLiteral("00000") + QStringLiteral("  ")
               + nomeCliente(d, l56 ? Modelo::Bobina56 : Modelo::Bobina80));
    else
        linha2(QStringLiteral("CLIENTE:") + qv::formatCode(d.mestre.CODCLI_VEN) + QLatin1Char(' ')
               + chars(nomeCliente(d, l56 ? Modelo::Bobina56 : Modelo::Bobina80), 1, l56 ? 20 : 26));
    linha2(QStringLiteral(" "));

    // ---- block 3, items
    if (d.servicos()) {
        r.add(dashes(largura));
        r.add(QString());
        r.add(rotulo(l56 ? QStringLiteral("SERVIÇOS............") : QString::fromUtf8("SERVIÇOS................."),
                     Campo::A, d.ordem ? d.ordem->totalServ : qv::Decimal()));
        r.add(QString());
        r.add(dashes(largura));
    } else {
        r.formatar(kCourier, true, false, base);
        if (d.prodServ())
            r.add(l56 ? QString::fromUtf8("COD. DESCRIÇÃO  QTE UN. VLR.UN.  TOTAL")
                      : QString::fromUtf8("COD. DESCRIÇÃO  QTE UN. VLR.UN.    TOTAL"));
        else if (l56)
            r.add(r.formatado() ? QString::fromUtf8("COD. DESCRIÇÃO  QTE UN. VLR.UN.  TOTAL")
                                : QString::fromUtf8("COD. DESCRIÇÃO QTE UN. VLR.UN.  TOTAL"));
        else
            r.add(r.formatado() ? QString::fromUtf8("COD.  DESCRIÇÃO   QTE  UN.  VLR.UN.     TOTAL")
                                : QString::fromUtf8("COD. DESCRIÇÃO  QTE UN. VLR.UN.    TOTAL"));
        r.add(dashes(largura));
        for (const LinhaVenda &l : itens(d)) {
            if (l56 && d.produtos())
                r.formatar(kCourier, true, false, 6);
            r.add(l56 ? chars(l.NOMEPROD_VD, 1, 28)
                      : qv::formatFloat(QStringLiteral("#0000"), qv::Decimal(l.CODPROD_VD)) + QLatin1Char('-')
                            + chars(l.NOMEPROD_VD, 1, 34));
            const QString qt = textos::curto(l.QT_VD), un = valor(l.VLR_VD), tot = valor(l.TOTAL_VD);
            const int filler = (l56 ? 24 : 29) - int(qt.size() + un.size() + tot.size());
            r.add(QString(5, QLatin1Char(' ')) + qt + QLatin1Char(' ') + l.UND_PROD + QStringLiteral(" X ") + un
                  + QString(qMax(0, filler), QLatin1Char(' ')) + tot);
        }
        r.add(QString(l56 ? 26 : 31, QLatin1Char(' ')) + QString(9, QLatin1Char('-')));
    }

    // ---- block 4, totals
    r.add(rotulo(l56 ? QStringLiteral("SUB-TOTAL...........") : QStringLiteral("SUB-TOTAL................"), Campo::A,
                 d.Subtotal));
    if (d.prodServ())
        r.add(rotulo(l56 ? QString::fromUtf8("SERVIÇOS............") : QString::fromUtf8("SERVIÇOS................."),
                     Campo::A, d.SubtotalServ));
    qv::Decimal desconto = d.ValorDesconto;
    if (d.servicos())
        desconto = d.ValorDescServ;
    else if (d.prodServ())
        desconto = d.ValorDesconto + d.ValorDescServ;
    r.add(rotulo(rotuloDesconto(l56 ? QStringLiteral("DESCONTO............") : QStringLiteral("DESCONTO................."),
                                desconto),
                 Campo::A, desconto.abs()));

    r.formatar(kCourierNew, true, false, base);
    const bool m2 = r.formatado();
    const bool troca = (d.produtos() && d.trocaBalcao && !d.vendaPDV) || (d.prodServ() && ordemEmTroca(d));
    QString totalRotulo;
    Campo totalCampo = m2 ? Campo::B : Campo::A;
    if (troca) {
        totalRotulo = l56 ? QString::fromUtf8("TOTAL APÓS TROCA:.....") : QString::fromUtf8("TOTAL APÓS TROCA:........");
    } else if (d.produtos() && d.vendaPDV) {
        totalRotulo = l56 ? QStringLiteral("TOTAL GERAL............")
                          : (m2 ? QStringLiteral("TOTAL GERAL.................") : QStringLiteral("TOTAL GERAL.............."));
    } else if (d.produtos()) {
        totalRotulo = l56 ? QStringLiteral("TOTAL GERAL............") : QStringLiteral("TOTAL GERAL................");
        if (!l56)
            totalCampo = Campo::C;
    } else if (d.prodServ()) {
        totalRotulo = l56 ? QStringLiteral("TOTAL GERAL............") : QStringLiteral("TOTAL GERAL..............");
    } else {
        totalRotulo = l56 ? QStringLiteral("TOTAL GERAL...........") : QStringLiteral("TOTAL GERAL..............");
        totalCampo = m2 ? Campo::C : Campo::A;
    }
    r.add(rotulo(totalRotulo, totalCampo, d.TotalVenda));

    // ---- block 5, payment
    const QString &meio = d.mestre.MEIO_PAGTO_VEN;
    bool semLinhaPix = false;
    if (meio != QLatin1String("Cred-Rotativo")) {
        if (d.mestre.FORM_PG_VEN == QLatin1String("A VISTA") && meio == QLatin1String("Dinheiro")) {
            // the amount received is not stored: a reprint shows what the sale came to
            const qv::Decimal pago = d.reimpressao                  ? d.TotalVenda
                                     : d.recebido > qv::Decimal() ? d.recebido
                                                                  : d.dinheiro;
            r.add(rotulo(l56 ? QStringLiteral("VLR. PAGO (dinheiro)") : QStringLiteral("VLR. PAGO (dinheiro)....."),
                         Campo::A, pago));
        } else if (meio == QLatin1String("PIX") && !d.reimpressao) {
            r.add(rotulo(l56 ? QStringLiteral("VLR. PAGO Em PIX....") : QStringLiteral("VLR. PAGO Em PIX........."),
                         Campo::A, d.ValorPix));
            semLinhaPix = true;
        } else if (meio == QLatin1String("Vale Compra")) {
            if (l56)
                r.add(rotulo(QStringLiteral("PAGO POR VALE COMPRA."), Campo::V, d.TotalVenda));
            else
                r.add(rotulo(QStringLiteral("PAGO POR VALE COMPRA...."), Campo::A, d.TotalVenda));
        }
    } else {
        r.add(rotulo(l56 ? QStringLiteral("INCLUSO NO ROTATIVO.") : QStringLiteral("INCLUSO NO ROTATIVO......"),
                     Campo::A, d.TotalVenda - d.mestre.VLR_ENT_VEN));
    }
    struct Pagto { const char *l80, *l56; qv::Decimal v; bool mostrar; };
    const Pagto pagtos[] = {
        {"ENTRADA(em dinheiro).....", "ENTRADA(em dinheiro)", d.ValorEntrada, true},
        {"EM PIX/Transf............", "EM PIX/Transf.......", d.ValorPix, !semLinhaPix},
        {"A PAGAR NO CREDIÁRIO.....", "A PAGAR NO CREDIÁRIO", d.ValorCrediario, true},
        {"PAGO NO CARTÃO...........", "PAGO NO CARTÃO......", d.ValorCartoes, true},
        {"PAGO NO CHEQUE...........", "PAGO NO CHEQUE......", d.ValorChequesPre, true},
        {"TROCO....................", "TROCO...............", d.troco, !d.reimpressao},
    };
    for (const Pagto &p : pagtos)
        if (p.mostrar && p.v > qv::Decimal())
            r.add(rotulo(QString::fromUtf8(l56 ? p.l56 : p.l80), Campo::A, p.v));
    r.add(QString());
    r.add(QString());

    // ---- block 6, delivery and signature
    if (d.imprimeEndereco) {
        const QString entrega = d.mestre.END_ENTREGA_VEN;
        if (!entrega.trimmed().isEmpty()) {
            r.formatar(kCourier, true, c, base);
            r.add(l56 ? QStringLiteral("-------------------------ENTREGAR--------------------")
                      : QStringLiteral("----------------ENTREGAR---------------"));
            r.alinhar(false);
            // the address box's lines: its own line breaks, long lines wrapped at the roll
            QString t = entrega;
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
            for (const QString &linha : t.split(QLatin1Char('\n'))) {
                if (linha.isEmpty())
                    r.add(QString());
                for (int i = 0; i < linha.size(); i += largura)
                    r.add(linha.mid(i, largura));
            }
        } else if (!chars(d.cliEndereco, 1, 40).trimmed().isEmpty()) {
            r.formatar(kCourier, true, c, base);
            r.add(l56 ? QStringLiteral("-----------------------ENTREGAR---------------------")
                      : QStringLiteral("----------------ENTREGAR---------------"));
            r.alinhar(false);
            if (l56) {
                r.add(QStringLiteral("Local: ") + chars(d.cliEndereco, 1, 28));
                r.add(chars(d.cliEndereco, 29, 92));
                r.add(chars(d.cliBairro, 1, 35));
                r.add(chars(d.cliCidade, 1, 35));
                r.add(chars(d.cliContato, 1, 35));
            } else {
                r.add(QStringLiteral("Local: ") + chars(d.cliEndereco, 1, 33));
                r.add(chars(d.cliEndereco, 34, 107));
                r.add(chars(d.cliBairro, 1, 40));
                r.add(chars(d.cliCidade, 1, 40));
                r.add(chars(d.cliContato, 1, 40));
            }
        }
        if (d.ValorCrediario > qv::Decimal()) {
            r.add(QString());
            r.add(QString());
            r.add(dashes(largura));
            if (l56) {
                r.alinhar(true);
                r.formatar(kCourier, false, true, f);
                r.add(QString(18, QLatin1Char(' ')) + QStringLiteral("Assinatura"));
            } else {
                r.alinhar(c);
                r.formatar(kCourier, false, c, f);
                if (f > 7)
                    r.add(QStringLiteral("Assinatura"));
                else
                    r.add(QString(r.formatado() ? 25 : 15, QLatin1Char(' ')) + QStringLiteral("Assinatura"));
            }
            r.add(QString());
            r.add(QString());
        } else {
            r.add(dashes(largura));
        }
    }

    // ---- block 7, footer
    const int corte = l56 ? 25 : 42;
    r.alinhar(c);
    r.formatar(kCourier, false, c, base);
    r.add(chars(d.mensagens.Mensagem, 1, corte));
    r.add(chars(d.mensagens.Mensagem2, 1, corte));
    r.add(chars(d.mensagens.Mensagem3, 1, corte));
    r.formatar(kCourierNew, false, c, l56 ? 6 : f);
    r.add(dashes(l56 ? 41 : 39));
}

std::vector<LinhaBobina> rolo(const DadosComprovante &d, int vias, bool l56)
{
    Rolo r(d.modoImpressao, l56 ? 7 : d.tamFonte);
    for (int v = 0; v < qMax(1, vias); ++v)
        copia(r, d, l56);
    return r.take();
}

} // namespace

QString completarEspacos(const QString &texto)
{
    return texto.size() >= 10 ? texto : QString(10 - texto.size(), QLatin1Char(' ')) + texto;
}

std::vector<LinhaBobina> linhasBobina80(const DadosComprovante &d, int vias) { return rolo(d, vias, false); }
std::vector<LinhaBobina> linhasBobina56(const DadosComprovante &d, int vias) { return rolo(d, vias, true); }

qv::report::Document documentoRolo(const std::vector<LinhaBobina> &linhas, bool bobina56, int tamFonte)
{
    qv::receipt::FormatoBobina f;
    f.tamFonte = bobina56 ? 7 : tamFonte;
    f.larguraMm = bobina56 ? 56 : 80;
    qv::report::Document doc = qv::receipt::documentoBobina(linhas, f);
    doc.title = QStringLiteral("COMPROVANTE");
    return doc;
}

} // namespace qv::sales::receipts
