/*
 * Builds the printable report for sheets or rolls of labels, several labels side by side in each
 * detail band. The builder fixes the page, the band height and the column width from the options,
 * then lays the same set of fields once per column, each bound to a name such as "C2#1". While
 * printing, the data source turns that name and its current row into an index in the flat label
 * list. The column count must therefore be the same in the layout loop and in the data source, and
 * both get it from one variable.
 */
#include "qv/stock/labelsheets/trel_etiquetas.h"

#include "qv/controls/barcodecontrols.h"

namespace qv::stock::labelsheets {

using qv::report::mmToPx;

// A count of zero or less becomes 1; with no columns value() would reject every index and the
// sheet would print blank.
LinhasDeEtiquetas::LinhasDeEtiquetas(std::vector<Etiqueta> etiquetas, int colunas)
    : m_etiquetas(std::move(etiquetas)), m_colunas(qMax(1, colunas))
{
}

// "C1#2": field C1 of the label in column 2 of the current sheet row.
QVariant LinhasDeEtiquetas::value(const QString &field) const
{
    const int hash = field.indexOf(QLatin1Char('#'));
    if (hash < 0 || eof())
        return {};
    // Text that isn't a number converts to 0 and so reads column 0.
    const int col = field.mid(hash + 1).toInt();
    // Labels run left to right, then down: with 3 columns, row 1 and column 2 give 1 * 3 + 2 = 5,
    // the sixth label. With 4 labels, columns 1 and 2 of row 1 fall past the end and stay empty. A
    // negative column wraps in the cast, so the test below checks col itself as well.
    const size_t i = size_t(m_linha) * size_t(m_colunas) + size_t(col);
    if (col < 0 || col >= m_colunas || i >= m_etiquetas.size())
        return {};
    const Etiqueta &e = m_etiquetas[i];
    const QString nome = field.left(hash).toUpper();
    if (nome == QLatin1String("CODIGO"))
        return e.codigo;
    // C1 to C6 map to indexes 0 to 5 of the array; the range test on the digit keeps the index
    // inside it.
    if (nome.size() == 2 && nome[0] == QLatin1Char('C') && nome[1] >= QLatin1Char('1') && nome[1] <= QLatin1Char('6'))
        return e.c[nome[1].digitValue() - 1];
    if (nome == QLatin1String("CV1"))
        return e.cv1;
    return {};
}

// Accepts whatever carries a '#', known or not; a wrong name shows up as an empty value in
// value().
bool LinhasDeEtiquetas::hasField(const QString &field) const { return field.contains(QLatin1Char('#')); }

namespace {

bool comBarras(Modelo m) { return m == Modelo::BarraI || m == Modelo::BarraII || m == Modelo::BarraIII; }

// The barcode of a label: the stored code in its own symbology when it is a valid EAN-13,
// EAN-8 or UPC-A; any other text leaves the area empty (it would scan as another number).
class BarrasEtiqueta : public qv::controls::TVyxQrDbBarCode
{
public:
    // One control serves its column in every row, so the symbology is chosen again at each print.
    // Without that, an EAN-8 row after an EAN-13 row would keep the earlier type.
    void print(const qv::report::Context &ctx, qv::report::Canvas &canvas) override
    {
        const auto tipo = simbologiaDoCodigo(textFor(ctx));
        if (!tipo)
            return;
        setTipo(*tipo);
        TVyxQrDbBarCode::print(ctx, canvas);
    }
};

// Points to pixels at 96 per inch: 9 points give 12 pixels.
qreal pt(int pontos) { return pontos * 96.0 / 72.0; }

} // namespace

QString nomeRelatorio(Modelo m)
{
    switch (m) {
    case Modelo::BarraI: return QStringLiteral("QRP_ETI_PRODUTO_MOD_BARRA1");
    case Modelo::BarraII: return QStringLiteral("QRP_ETI_PRODUTO_MOD_BARRA2");
    case Modelo::BarraIII: return QStringLiteral("QRP_ETI_PRODUTO_MOD_BARRA3");
    case Modelo::SemBarraI: return QStringLiteral("QRP_ETI_PRODUTO1");
    case Modelo::SemBarraII: return QStringLiteral("QRP_ETI_PRODUTO2");
    case Modelo::Fornecedor: return QStringLiteral("QRP_ETI_FORNECEDOR");
    case Modelo::Cliente: return QStringLiteral("QRP_ETI_CLIENTE");
    case Modelo::Nenhum: break;
    }
    return {};
}

// Suppliers and customers stay on A4 even with continuous paper chosen, and so does a product roll
// with no width given. The margins are set last because custom() replaces the whole page setup.
static qv::report::PageSetup pagina(const OpcoesRelatorio &o)
{
    const FolhaEtiqueta &f = o.folha;
    qv::report::PageSetup p = qv::report::PageSetup::a4();
    // continuous rolls: a custom page as wide as the roll (every product model)
    if (o.papel == Papel::Continuo && o.larguraRolo > 0 && o.modelo != Modelo::Fornecedor && o.modelo != Modelo::Cliente)
        p = qv::report::PageSetup::custom(o.larguraRolo, 297);
    p.margins(f.margemSup.toDouble(), f.margemInf.toDouble(), f.margemEsq.toDouble(), f.margemDir.toDouble());
    return p;
}

// Rounding is half to even, so 24.5 mm gives a band of 24 and 25.5 gives 26. The other models keep
// the exact height.
double alturaBanda(const OpcoesRelatorio &o)
{
    const bool arredonda = comBarras(o.modelo) || o.modelo == Modelo::SemBarraI;
    return arredonda ? o.folha.altura.roundedHalfEven(0).toDouble() : o.folha.altura.toDouble();
}

double larguraColuna(const OpcoesRelatorio &o)
{
    const int colunas = qMax(1, o.folha.numColunas());
    if (o.folha.largura > qv::Decimal()) {
        if (o.modelo == Modelo::SemBarraI)
            return o.folha.largura.roundedHalfEven(0).toDouble();
        if (o.modelo == Modelo::SemBarraII)
            return o.folha.largura.toDouble();
    }
    const qv::report::PageSetup p = pagina(o);
    const double util = p.sizeMm().width() - p.leftMm - p.rightMm - (colunas - 1) * o.folha.espaco.toDouble();
    return qMax(5.0, util / colunas);
}

std::unique_ptr<qv::report::Report> TRel_Etiquetas(std::vector<Etiqueta> etiquetas, const OpcoesRelatorio &o)
{
    const int colunas = qMax(1, o.folha.numColunas());
    auto r = std::make_unique<qv::report::Report>(kTituloEtiquetas);
    r->setPage(pagina(o));
    // The remaining models leave the report's printer name unset.
    if (o.modelo == Modelo::SemBarraII || o.modelo == Modelo::Fornecedor || o.modelo == Modelo::Cliente)
        r->setPrinterName(o.impressoraRelatorio);
    r->setDataSource(std::make_unique<LinhasDeEtiquetas>(std::move(etiquetas), colunas));

    const double larg = larguraColuna(o);
    const double passo = larg + o.folha.espaco.toDouble();
    const double alt = alturaBanda(o);
    auto &d = r->detail(mmToPx(alt));
    const qreal fonte = pt(o.folha.fonte > 0 ? o.folha.fonte : 8);
    const qreal fontePreco = pt((o.folha.fonte > 0 ? o.folha.fonte : 8) + 1);
    // name width: the column less 20 report pixels (model I with barcode, and every barcode
    // model on rolls) or less 10
    const qreal menos = (o.modelo == Modelo::BarraI || (o.papel == Papel::Continuo && comBarras(o.modelo))) ? 20 : 10;
    const qreal larguraNome = qMax<qreal>(10, mmToPx(larg) - menos);

    for (int k = 0; k < colunas; ++k) {
        const double x0 = k * passo;
        // Ties a field to its column: "C1" in the second column becomes "C1#1", the form value()
        // takes apart.
        auto campo = [&](const char *f) { return QString::fromLatin1(f) + QLatin1Char('#') + QString::number(k); };
        auto texto = [&](double x, double y, double w, const char *f, qreal px) -> qv::report::DbText & {
            return d.field(mmToPx(x0 + x), mmToPx(y), mmToPx(w), px * 1.3, campo(f)).size(px).clipped();
        };
        auto nome = [&](double x, double y) -> qv::report::DbText & {
            return d.field(mmToPx(x0 + x), mmToPx(y), larguraNome, fonte * 1.3, campo("C1")).size(fonte).clipped();
        };
        auto barras = [&](double x, double y, double w, double h) {
            auto &b = d.add(std::make_unique<BarrasEtiqueta>());
            b.geometry = QRectF(mmToPx(x0 + x), mmToPx(y), mmToPx(w), mmToPx(h));
            b.setDataField(campo("C3"));
            b.setTipo(qv::controls::TBarCodeTipo::btCodeEAN13);
            b.setEsquerda(10);
            b.setSuperior(0);
            b.setAltura(30);
            b.setLegenda(true);
            b.setLegendaPos(2);
            b.setLegendaFont(qv::report::reportFont(QStringLiteral("Arial"), pt(8)));
        };
        // For products C1 is the name, C2 the price text and C3 the barcode. For suppliers and
        // customers C1 to C6 are name, address, district, postal code, city and state. Positions
        // are in mm from the left edge of the label's column.
        switch (o.modelo) {
        case Modelo::BarraI:
            texto(1.1, 1.1, 11.9, "CODIGO", fonte);
            texto(13.2, 0.5, 16.4, "C2", fontePreco).alignRight();
            nome(1.3, 4.2);
            barras(1.1, 7.4, 29.9, 13.0);
            break;
        case Modelo::BarraII:
            texto(0.8, 0.8, 28.3, "CODIGO", fonte);
            nome(0.8, 4.8);
            barras(0.5, 9.5, 30.4, 10.8);
            texto(32.5, 11.6, 21.2, "C2", fontePreco);
            break;
        case Modelo::BarraIII:
            texto(0.8, 1.1, 28.3, "CODIGO", fonte);
            nome(0.8, 6.4);
            barras(-0.8, 11.6, 30.4, 13.0);
            texto(31.0, 15.9, 19.1, "C2", fontePreco);
            break;
        case Modelo::SemBarraI:
            texto(0.8, 0.3, 26.2, "CODIGO", fonte);
            nome(0.8, 4.0);
            texto(0.8, 7.9, 27.0, "C2", fontePreco);
            break;
        case Modelo::SemBarraII:
            texto(0.8, 0.5, 26.2, "CODIGO", fonte);
            nome(0.8, 5.8);
            texto(0.8, 11.1, 30.2, "C2", fontePreco);
            break;
        // The fields have fixed widths and reach 96.5 mm, so the column must be at least that wide
        // or they run into the next label.
        case Modelo::Fornecedor:
            texto(0.5, 0.8, 96, "C1", fonte);
            texto(0.5, 4.8, 96, "C2", fonte);
            texto(0.5, 8.7, 96, "C3", fonte);
            texto(0.8, 13.0, 22.2, "C4", fonte);
            texto(29.6, 13.2, 57.2, "C5", fonte).alignRight();
            texto(87.8, 13.2, 8.5, "C6", fonte);
            break;
        case Modelo::Cliente:
            texto(0.8, 2.9, 93.5, "C1", fonte);
            texto(0.8, 9.3, 93.5, "C2", fonte);
            texto(0.8, 15.6, 93.5, "C3", fonte);
            texto(0.8, 21.7, 22.2, "C4", fonte);
            texto(27.3, 21.7, 57.2, "C5", fonte).alignRight();
            texto(85.5, 21.7, 8.5, "C6", fonte);
            break;
        case Modelo::Nenhum:
            break;
        }
    }
    return r;
}

} // namespace qv::stock::labelsheets
