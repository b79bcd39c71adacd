#include "qv/finance/cnab/relatorioretorno.h"

#include "qv/report/rowsource.h"

namespace qv::finance::cnab {

using qv::report::Report;
using qv::report::SysData;
using qv::report::VectorRowSource;

std::unique_ptr<Report> relatorioRetorno(const std::vector<TituloRetorno> &linhas, const QString &empresa,
                                         const QString &contaBoleto, const QDate &hoje)
{
    constexpr qreal kLargura = 1040;
    const QString kDinheiro = QStringLiteral("#,##0.00");
    const QString kData = QStringLiteral("dd/MM/yy");
    auto r = std::make_unique<Report>(QStringLiteral("QRP_RETORNOBOLETOS"));
    r->setPage(qv::report::PageSetup::a4(true).margins(10));
    auto src = std::make_unique<VectorRowSource>(QStringList{
        QStringLiteral("CODIGO"), QStringLiteral("CLIENTE"), QStringLiteral("DOCTO"), QStringLiteral("VALOR"),
        QStringLiteral("VENCTO"), QStringLiteral("JUROS"), QStringLiteral("DESCTO"), QStringLiteral("RECEBIDO"),
        QStringLiteral("PAGTO"), QStringLiteral("NOSSO"), QStringLiteral("OCORRENCIA")});
    for (const TituloRetorno &t : linhas) {
        auto data = [](const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); };
        src->addRow({codigoDoPagador(t), t.pagador.left(20), t.documento.left(20),
                     t.valor.toDouble(), data(t.vencimento), t.jurosMulta.toDouble(), t.desconto.toDouble(),
                     t.recebido.toDouble(), data(t.dataCredito), t.nossoNumero.left(20), t.descricao.left(40)});
    }
    r->setDataSource(std::move(src));

    auto &ph = r->pageHeader(96);
    ph.label(0, 0, kLargura, 20, empresa).name(QStringLiteral("QRL_EMPRESA")).bold().size(14).center();
    ph.label(0, 24, kLargura, 18, QStringLiteral("RELATÓRIO DE RETORNO DE BOLETOS")).bold().size(12).center();
    ph.label(0, 50, 620, 16, QStringLiteral("CONTA BOLETO: ") + contaBoleto).size(10);
    ph.label(820, 50, 220, 16, QStringLiteral("Impresso: ") + hoje.toString(QStringLiteral("dd/MM/yyyy"))).size(10).alignRight();
    struct Coluna
    {
        qreal x, w;
        const char *titulo, *campo;
        QString mascara;
        bool direita;
    };
    const Coluna colunas[] = {
        {0, 50, "CÓDIGO", "CODIGO", {}, false},          {52, 150, "CLIENTE", "CLIENTE", {}, false},
        {204, 80, "DOCTO", "DOCTO", {}, false},          {286, 70, "VALOR", "VALOR", kDinheiro, true},
        {358, 56, "VENCTO", "VENCTO", kData, false},     {416, 70, "Juros/Multa", "JUROS", kDinheiro, true},
        {488, 60, "Descto", "DESCTO", kDinheiro, true},  {550, 74, "RECEBIDO", "RECEBIDO", kDinheiro, true},
        {628, 70, "DATA PAGTO", "PAGTO", kData, false},  {700, 130, "NOSSO NÚMERO", "NOSSO", {}, false},
        {832, 208, "OCORRÊNCIA", "OCORRENCIA", {}, false},
    };
    auto &d = r->detail(16);
    for (const Coluna &c : colunas) {
        auto &t = ph.label(c.x, 74, c.w, 14, QString::fromUtf8(c.titulo)).bold().size(9);
        auto &f = d.field(c.x, 0, c.w, 14, QString::fromLatin1(c.campo)).size(9).clipped();
        if (!c.mascara.isEmpty())
            f.mask(c.mascara);
        if (c.direita) {
            t.alignRight();
            f.alignRight();
        }
    }
    ph.hline(0, 92, kLargura);
    r->pageFooter(20).sysData(880, 2, 160, 16, SysData::PageNumber).prefix(QStringLiteral("Pág.: ")).size(10).alignRight();
    return r;
}

} // namespace qv::finance::cnab
