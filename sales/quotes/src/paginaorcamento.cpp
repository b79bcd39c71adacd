/*
 * Turns a quote into an HTML page, saves it to disk and mails it as an attachment. The quote's
 * type picks one of three layouts; a shared header and footer surround the layout's own tables,
 * and the pieces are appended in order to a line buffer that is encoded to bytes at the end. An
 * unrecognised type yields an empty page, which the saving and sending code treats as the sign
 * that there is nothing to issue. Sending checks for a mail account, a recipient and a usable
 * type, then writes the file before handing its path to the mailer.
 */
#include "qv/sales/quotes/paginaorcamento.h"

#include "qv/datahome.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/mainwindow/envioemail.h"
#include "qv/messages.h"

#include <QSaveFile>

namespace qv::sales::quotes {

using qv::Decimal;

namespace {

// Text of the page: HTML-escaped, each line of a value on its own line of the page.
QString esc(const QString &s)
{
    // Escaping comes first: done after the replacements below, it would turn the inserted <br>
    // tags into visible text.
    QString r = s.toHtmlEscaped();
    // CRLF is folded before a lone CR, so "a\r\nb" gives one break; in the opposite order the pair
    // would become two newlines and two breaks.
    r.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    r.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    r.replace(QLatin1Char('\n'), QStringLiteral("<br>\n"));
    return r;
}

// An invalid date prints as a fixed text instead of an empty string. A valid one has a two-digit
// year: 5 March 2024 gives 05/03/24.
QString validade(const Orcamento &o)
{
    return o.validade.isValid() ? o.validade.toString(QStringLiteral("dd/MM/yy")) : QStringLiteral("Não Definido");
}

// Collects the page as text in output order. Nothing is encoded until bytes() is called, so
// callers append ordinary Unicode strings.
class Pagina
{
public:
    void l(const QString &s) { m_linhas << s; }
    // Encodes to match the iso-8859-1 charset declared in the header. Code units below 256 become
    // one byte, so "ã" is byte 227; higher ones become numeric references, so "€" is written as
    // &#8364;. A newline inside an entry becomes CRLF, and each entry also ends with one.
    QByteArray bytes() const
    {
        QByteArray out;
        for (const QString &linha : m_linhas) {
            for (const QChar c : linha) {
                if (c == QLatin1Char('\n'))
                    out += "\r\n";
                else if (c.unicode() < 256)
                    out += char(c.unicode());
                else
                    out += "&#" + QByteArray::number(c.unicode()) + ';';
            }
            out += "\r\n";
        }
        return out;
    }

private:
    QStringList m_linhas;
};

// Selects the body layout and also the small differences in header and footer, so the same value
// must be passed to all three stages.
enum class Forma { Produtos, Servicos, Combinada };

// Leaves the main table open after the title row: the layout function that follows adds its rows
// to it and writes the closing tag. For services it also leaves a centring div open, which rodape
// closes.
void cabecalho(Pagina &p, const DadosPagina &d, Forma f)
{
    const auto &e = d.empresa;
    p.l(QStringLiteral("<html>"));
    p.l(QStringLiteral("<head>"));
    p.l(QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"));
    p.l(QStringLiteral("<title>QUORVEL - Sistema Comercial</title>"));
    p.l(QStringLiteral("</head>"));
    p.l(QStringLiteral("<body bgcolor=\"#FFFFFF\" text=\"#000000\">"));
    if (f == Forma::Servicos)
        p.l(QStringLiteral("<div align=\"center\">"));
    // The 69% width is repeated in the tables of formaServicos; change them together or the blocks
    // no longer line up.
    const QString largura = f == Forma::Servicos ? QStringLiteral("69%") : QStringLiteral("100%");
    p.l(QStringLiteral("<table width=\"%1\" border=\"1\" cellspacing=\"0\" cellpadding=\"1\">").arg(largura));
    // The span of 5 matches the five item columns that the layouts add to this same table.
    p.l(QStringLiteral("<tr><td colspan=\"5\" height=\"119\"><div align=\"center\">"));
    p.l(QStringLiteral("<font face=\"Arial\" size=\"4\"><b>%1</b></font><br>").arg(esc(e.EmpNomeFantasia)));
    p.l(QStringLiteral("<font face=\"Arial\" size=\"1\"><b>(%1)</b></font><br>").arg(esc(e.EmpRazao)));
    // This font tag stays open across the address lines and is closed after the registration
    // numbers.
    p.l(QStringLiteral("<font face=\"Arial\" size=\"1\">%1<br>").arg(esc(e.EmpEndereco)));
    // Both values go into one arg() call, which fills the markers in a single pass. With chained
    // calls, a district containing "%2" would be taken for a marker.
    p.l(QStringLiteral("%1  %2<br>").arg(esc(e.EmpBairro), esc(e.EmpCidadeUf)));
    p.l(QStringLiteral("%1  %2<br>").arg(esc(e.EmpCep), esc(e.EmpFone)));
    const QString cnpj = f == Forma::Produtos ? QStringLiteral("CNPJ: ") : QStringLiteral("CNPJ:");
    const QString ie = f == Forma::Combinada ? QStringLiteral("  Inscr. Estadual: ") : QStringLiteral(" Inscr. Estadual: ");
    p.l(cnpj + esc(e.EmpCnpj) + ie + esc(e.EmpInscEst) + QStringLiteral("</font>"));
    p.l(QStringLiteral("</div></td></tr>"));
    // The products title closes and reopens the bold tag supplied by the template below, so its
    // inner </b><b> pair stays balanced.
    const QString titulo = f == Forma::Produtos ? QStringLiteral("O</b><b>R &Ccedil; A M E N T O")
                                                : QStringLiteral("OR &Ccedil; A M E N T O");
    p.l(QStringLiteral("<tr><td colspan=\"5\"><div align=\"center\"><font face=\"Arial\" size=\"3\"><b>%1</b></font>"
                       "</div></td></tr>")
            .arg(titulo));
}

void rodape(Pagina &p, const DadosPagina &d, Forma f)
{
    p.l(QStringLiteral("<p>&nbsp;</p>"));
    p.l(QStringLiteral("<p>&nbsp;</p>"));
    p.l(QStringLiteral("<p align=\"center\"><font face=\"Arial\" size=\"1\">%1<br><b>%2</b></font></p>")
            .arg(esc(d.emissor), esc(d.cargo)));
    // Closes the div opened by cabecalho, under the same condition.
    if (f == Forma::Servicos)
        p.l(QStringLiteral("</div>"));
    p.l(QStringLiteral("</body>"));
    p.l(QStringLiteral("</html>"));
}

// Builds a heading cell. The text is inserted as raw HTML, because the headings carry entities
// such as &Ccedil;, and it goes in last so that no later arg() scans it.
QString th(const QString &texto, const QString &largura, bool centro, int tamanho)
{
    return QStringLiteral("<td width=\"%1\"%2><font face=\"Arial\" size=\"%3\"><b>%4</b></font></td>")
        .arg(largura, centro ? QStringLiteral(" align=\"center\"") : QString())
        .arg(tamanho)
        .arg(texto);
}

// The text is inserted unescaped, so free text must go through esc() first. An empty alignment
// leaves the attribute out.
QString td(const QString &texto, const QString &alinhamento = {})
{
    return QStringLiteral("<td%1><font face=\"Arial\" size=\"1\">%2</font></td>")
        .arg(alinhamento.isEmpty() ? QString() : QStringLiteral(" align=\"%1\"").arg(alinhamento), texto);
}

// Builds a two-cell row, label then amount, whose widths l1 and l2 should add up to 100%. The
// label is raw HTML and always bold; the flag makes the amount bold too.
QString totalLinha(const QString &rotulo, const QString &valor, const QString &l1, const QString &l2, bool negrito = false)
{
    const QString v = negrito ? QStringLiteral("<b>%1</b>").arg(valor) : valor;
    return QStringLiteral("<tr><td width=\"%1\" align=\"right\"><font face=\"Arial\" size=\"1\"><b>%2</b></font></td>"
                          "<td width=\"%3\" align=\"right\"><font face=\"Arial\" size=\"1\">%4</font></td></tr>")
        .arg(l1, rotulo, l2, v);
}

// Adds one row per product to the table the caller has open; an empty list leaves just the
// headings. The cells must keep the order of the heading row.
void linhasProdutos(Pagina &p, const Orcamento &o)
{
    for (const auto &l : o.produtos)
        p.l(QStringLiteral("<tr>") + td(qv::formatFloat(QStringLiteral("#00000"), Decimal(l.codprod))) + td(esc(l.nome)) +
            td(textoQuantidade(l.quant), QStringLiteral("center")) +
            td(qv::formatFloat(QStringLiteral("#,##0.00"), l.preco), QStringLiteral("right")) +
            td(qv::formatFloat(QStringLiteral("0.00"), l.total()), QStringLiteral("right")) + QStringLiteral("</tr>"));
}

// Same contract as linhasProdutos, but the line total is read from a stored field, whereas a
// product's is obtained by calling total().
void linhasServicos(Pagina &p, const Orcamento &o)
{
    for (const auto &s : o.servicos)
        p.l(QStringLiteral("<tr>") + td(qv::formatFloat(QStringLiteral("#0000"), Decimal(s.codserv))) +
            td(esc(s.descricao)) + td(QString::number(s.quant), QStringLiteral("right")) +
            td(qv::formatFloat(QStringLiteral("#,##0.00"), s.valor), QStringLiteral("right")) +
            td(qv::formatFloat(QStringLiteral("#,##0.00"), s.total), QStringLiteral("right")) + QStringLiteral("</tr>"));
}

// Shared by the services and combined layouts, so a change here affects both. The widths add up to
// 100%: 10 + 60 + 8 + 10 + 12.
void cabecasServicos(Pagina &p)
{
    p.l(QStringLiteral("<tr>") + th(QStringLiteral("C&Oacute;DIGO"), QStringLiteral("10%"), false, 2) +
        th(QStringLiteral("DESCRI&Ccedil;&Atilde;O DO SERVI&Ccedil;O"), QStringLiteral("60%"), false, 2) +
        th(QStringLiteral("QUANT"), QStringLiteral("8%"), true, 2) + th(QStringLiteral("VALOR"), QStringLiteral("10%"), true, 2) +
        th(QStringLiteral("TOTAL"), QStringLiteral("12%"), true, 2) + QStringLiteral("</tr>"));
}

// Closing paragraphs of the products and combined layouts. Labels are raw HTML with entities,
// while the values are escaped before they reach the lambda.
void paragrafos(Pagina &p, const Orcamento &o)
{
    auto par = [&](const QString &rotulo, const QString &valor) {
        p.l(QStringLiteral("<p align=\"left\"><font face=\"Arial\" size=\"1\"><b>%1</b> %2</font></p>").arg(rotulo, valor));
    };
    par(QStringLiteral("OR&Ccedil;AMENTO PARA:"), esc(o.nomecli));
    par(QStringLiteral("PRAZO DE ENTREGA:"), esc(o.prazo));
    par(QStringLiteral("VALIDADE:"), esc(validade(o)));
    par(QStringLiteral("OBSERVA&Ccedil;&Atilde;O:"), esc(o.obs));
}

// The two amount formats differ in the currency prefix: the products layout uses num(), the other
// two use rs() for their totals.
QString rs(Decimal v) { return qv::formatFloat(QStringLiteral("R$ #,##0.00"), v); }
QString num(Decimal v) { return qv::formatFloat(QStringLiteral("#,##0.00"), v); }

void formaProdutos(Pagina &p, const Orcamento &o)
{
    p.l(QStringLiteral("<tr>") + th(QStringLiteral("C&Oacute;DIGO"), QStringLiteral("9%"), false, 1) +
        th(QStringLiteral("PRODUTO"), QStringLiteral("55%"), false, 1) + th(QStringLiteral("QUAT"), QStringLiteral("5%"), true, 1) +
        th(QStringLiteral("VALOR"), QStringLiteral("15%"), true, 1) + th(QStringLiteral("TOTAL"), QStringLiteral("16%"), true, 1) +
        QStringLiteral("</tr>"));
    linhasProdutos(p, o);
    p.l(QStringLiteral("</table>"));
    p.l(QStringLiteral("<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"1\">"));
    // The 16% amount column sits under the 16% TOTAL column above, and 84% equals the other four
    // widths: 9 + 55 + 5 + 15.
    const QString a = QStringLiteral("84%"), b = QStringLiteral("16%");
    p.l(totalLinha(QStringLiteral("Sub-Total..........:"), num(o.blocoProdutos.subtotal), a, b));
    p.l(totalLinha(QStringLiteral("Desconto..........:"), num(o.blocoProdutos.valorDesconto), a, b));
    p.l(totalLinha(QStringLiteral("Total Geral........:"), num(o.totalGeral()), a, b, true));
    p.l(QStringLiteral("</table>"));
    paragrafos(p, o);
}

// Places customer, deadline, validity and notes in table cells rather than calling paragrafos(),
// so a new field for the closing text has to be added in both places.
void formaServicos(Pagina &p, const Orcamento &o)
{
    cabecasServicos(p);
    linhasServicos(p, o);
    p.l(QStringLiteral("</table>"));
    p.l(QStringLiteral("<table width=\"69%\" border=\"0\" cellspacing=\"0\" cellpadding=\"1\" height=\"138\">"));
    const QString a = QStringLiteral("81%"), b = QStringLiteral("19%");
    p.l(totalLinha(QStringLiteral("Sub-Total.........:"), rs(o.blocoServicos.subtotal), a, b));
    p.l(totalLinha(QStringLiteral("Desconto..........:"), rs(o.blocoServicos.valorDesconto), a, b));
    p.l(totalLinha(QStringLiteral("Total Geral........:"), rs(o.blocoServicos.total), a, b, true));
    // The three values are filled by one arg() call, so percent signs in the customer name or
    // deadline are left alone.
    p.l(QStringLiteral("<tr><td width=\"81%\" height=\"74\"><font face=\"Arial\" size=\"1\">"
                       "<b>OR&Ccedil;AMENTO PARA:</b> %1<br><b>PRAZO DE ENTREGA:</b> %2<br><b>VALIDADE:</b> %3"
                       "</font></td><td width=\"19%\">&nbsp;</td></tr>")
            .arg(esc(o.nomecli), esc(o.prazo), esc(validade(o))));
    p.l(QStringLiteral("</table>"));
    p.l(QStringLiteral("<table width=\"69%\" border=\"0\" cellspacing=\"0\" cellpadding=\"1\">"));
    p.l(QStringLiteral("<tr><td width=\"12%\" valign=\"top\"><font face=\"Arial\" size=\"1\"><b>OBSERVA&Ccedil;&Atilde;O"
                       "</b>:</font></td><td width=\"88%\" valign=\"top\"><font face=\"Arial\" size=\"1\">%1</font></td></tr>")
            .arg(esc(o.obs)));
    p.l(QStringLiteral("</table>"));
}

// Closes the header's table after the products, then opens a separate bordered one for the
// services. Each block has its own subtotal, discount and total, and the grand total comes last.
void formaCombinada(Pagina &p, const Orcamento &o)
{
    p.l(QStringLiteral("<tr><td colspan=\"5\"><font face=\"Arial\" size=\"2\"><b>PRODUTOS:</b></font></td></tr>"));
    p.l(QStringLiteral("<tr>") + th(QStringLiteral("C&Oacute;DIGO"), QStringLiteral("10%"), false, 1) +
        th(QStringLiteral("PRODUTO"), QStringLiteral("60%"), false, 1) + th(QStringLiteral("QUAT"), QStringLiteral("8%"), true, 1) +
        th(QStringLiteral("VALOR"), QStringLiteral("10%"), true, 1) + th(QStringLiteral("TOTAL"), QStringLiteral("12%"), true, 1) +
        QStringLiteral("</tr>"));
    linhasProdutos(p, o);
    p.l(QStringLiteral("</table>"));
    // These widths serve both totals tables, keeping the amounts of the two blocks in one column.
    const QString a = QStringLiteral("84%"), b = QStringLiteral("16%");
    p.l(QStringLiteral("<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"1\">"));
    p.l(totalLinha(QStringLiteral("Sub-Total..........:"), rs(o.blocoProdutos.subtotal), a, b));
    p.l(totalLinha(QStringLiteral("Desconto..........:"), rs(o.blocoProdutos.valorDesconto), a, b));
    p.l(totalLinha(QStringLiteral("Total.................:"), rs(o.blocoProdutos.total), a, b));
    p.l(QStringLiteral("</table>"));
    p.l(QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"1\" height=\"57\">"));
    p.l(QStringLiteral("<tr><td colspan=\"5\"><font face=\"Arial\" size=\"2\"><b>SERVI&Ccedil;OS:</b></font></td></tr>"));
    cabecasServicos(p);
    linhasServicos(p, o);
    p.l(QStringLiteral("</table>"));
    p.l(QStringLiteral("<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"1\">"));
    p.l(totalLinha(QStringLiteral("Sub-Total..........:"), rs(o.blocoServicos.subtotal), a, b));
    p.l(totalLinha(QStringLiteral("Desconto..........:"), rs(o.blocoServicos.valorDesconto), a, b));
    p.l(totalLinha(QStringLiteral("Total................::"), rs(o.blocoServicos.total), a, b));
    p.l(totalLinha(QStringLiteral("TOTAL GERAL ( Produtos + Servi&ccedil;os ) ==&gt;"), rs(o.totalGeral()), a, b, true));
    p.l(QStringLiteral("</table>"));
    paragrafos(p, o);
}

} // namespace

// Returns an empty array for a type outside the three known ones. A recognised type always gives
// some bytes, since the header is written even when there are no items, so isEmpty() is a reliable
// test for callers.
QByteArray paginaOrcamento(const Orcamento &o, const DadosPagina &d)
{
    Forma f;
    if (o.tipo == kTipoProdutos)
        f = Forma::Produtos;
    else if (o.tipo == kTipoServicos)
        f = Forma::Servicos;
    else if (o.tipo == kTipoProdServ)
        f = Forma::Combinada;
    else
        return {};
    Pagina p;
    cabecalho(p, d, f);
    switch (f) {
    case Forma::Produtos: formaProdutos(p, o); break;
    case Forma::Servicos: formaServicos(p, o); break;
    case Forma::Combinada: formaCombinada(p, o); break;
    }
    rodape(p, d, f);
    return p.bytes();
}

QString caminhoPaginaOrcamento()
{
    return qv::dataPath(QStringLiteral("orcamento.htm"));
}

// Returns false both for an unknown type and for a file failure; the message in erro, which may be
// null, tells them apart.
bool gravarPaginaOrcamento(const Orcamento &o, const DadosPagina &d, QString *erro)
{
    const QByteArray b = paginaOrcamento(o, d);
    if (b.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("Nenhum orçamento aberto.");
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target on commit(), so a failed write
    // leaves the previous page intact.
    QSaveFile f(caminhoPaginaOrcamento());
    // The order matters: a short write stops the chain before commit(), and the unfinished file is
    // discarded when f is destroyed.
    if (!f.open(QIODevice::WriteOnly) || f.write(b) != b.size() || !f.commit()) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(f.fileName(), f.errorString());
        return false;
    }
    return true;
}

// Only builds the request. The attachment is given as a path, so gravarPaginaOrcamento must have
// succeeded beforehand or an older page, or none, would be at that path.
qv::mainwindow::PedidoEmail pedidoEmailOrcamento(const Orcamento &o, const QString &nomeFantasia, bool confirmacaoLeitura)
{
    qv::mainwindow::PedidoEmail p;
    p.destinatario = o.email.trimmed();
    p.nomeRemetente = nomeFantasia;
    p.assunto = QStringLiteral("Orçamento da ") + nomeFantasia;
    p.corpo = QStringLiteral("Segue em anexo Orçamento solicitado conforme contato");
    p.anexo = caminhoPaginaOrcamento();
    p.confirmacaoLeitura = confirmacaoLeitura;
    return p;
}

// Runs the checks in order and stops at the first failure, returning a distinct result for each.
// Missing account, missing address and file error show a message here; an unknown type returns
// without one.
Envio enviarOrcamento(qv::datamodule::TDM &dm, const Orcamento &o, const DadosPagina &d, bool confirmacaoLeitura,
                      QWidget *parent)
{
    {
        // The inner block limits the transaction's lifetime, so it is gone before the file is
        // written and the mail is sent.
        qv::db::Transaction tr(dm.CONEX, qv::db::TransactionMode::ReadOnly);
        // only whether an account exists: its secret stays with the sender
        if (qv::db::selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM REG_EMAIL")).toLongLong() == 0) {
            qv::Messages::info(kMsgSemContaOrcamento, parent);
            return Envio::SemConta;
        }
    }
    // Trimmed just as in pedidoEmailOrcamento, so an address made of spaces counts as missing.
    if (o.email.trimmed().isEmpty()) {
        qv::Messages::info(kMsgSemEmail, parent);
        return Envio::SemEmail;
    }
    // The page is built once here to detect an unknown type, because gravarPaginaOrcamento would
    // report it with the same false as a disk error.
    if (paginaOrcamento(o, d).isEmpty())
        return Envio::SemTipo;
    QString erro;
    if (!gravarPaginaOrcamento(o, d, &erro)) {
        qv::Messages::error(erro, parent);
        return Envio::ErroArquivo;
    }
    const auto r = qv::mainwindow::envioEmail().enviar(dm, pedidoEmailOrcamento(o, d.empresa.EmpNomeFantasia,
                                                                               confirmacaoLeitura), parent);
    // Any mailer result other than Enviado is reduced to Falhou, so the caller can't tell the
    // reasons apart.
    return r == qv::mainwindow::ResultadoEmail::Enviado ? Envio::Enviado : Envio::Falhou;
}

} // namespace qv::sales::quotes
