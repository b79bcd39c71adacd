// The boleto list, its printed pages (payer's receipt, cut line, compensation slip with the
// interleaved 2 of 5 bar code) and their printing and PDF.
#include "qv/finance/boletos/componenteboleto.h"

#include "qv/controls/barcode.h"
#include "qv/datahome.h"
#include "qv/format.h"
#include "qv/printing/printing.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace qv::finance::boletos {

using qv::report::mmToPx;

namespace {

// Bank standard: narrow bar 0,254 mm, wide bar three times as wide, 13 mm high.
constexpr qreal kModuloMm = 0.254;
constexpr qreal kAlturaBarrasMm = 13.0;

// Everything one page needs, worked out before the report is laid out.
struct BoletoPronto
{
    Titulo titulo;
    QString nossoNumero;
    QString barras;
    QString linha;
};

struct DadosImpressao
{
    Banco banco;
    Beneficiario beneficiario;
    QString agenciaCodigo;
    QImage logo;
    std::vector<BoletoPronto> boletos;
    const BankLayout *layout = nullptr;
};

class ItemBoleto : public qv::report::ItemT<ItemBoleto>
{
public:
    explicit ItemBoleto(std::shared_ptr<const DadosImpressao> dados) : m_dados(std::move(dados)) {}

    void print(const qv::report::Context &ctx, qv::report::Canvas &canvas) override
    {
        const int i = ctx.value(QStringLiteral("INDICE")).toInt();
        if (i < 0 || i >= int(m_dados->boletos.size()))
            return;
        m_canvas = &canvas;
        desenhar(m_dados->boletos[size_t(i)]);
        m_canvas = nullptr;
    }

private:
    QPointF p(qreal xMm, qreal yMm) const { return geometry.topLeft() + QPointF(mmToPx(xMm), mmToPx(yMm)); }
    QRectF r(qreal xMm, qreal yMm, qreal wMm, qreal hMm) const { return QRectF(p(xMm, yMm), QSizeF(mmToPx(wMm), mmToPx(hMm))); }

    void texto(qreal x, qreal y, qreal w, qreal h, const QString &t, qreal px, bool negrito = false,
               int alinhamento = Qt::AlignLeft)
    {
        if (t.isEmpty())
            return;
        m_canvas->text(r(x, y, w, h), t, qv::report::reportFont(QStringLiteral("Arial"), px, negrito),
                       alinhamento | Qt::AlignVCenter);
    }
    void linhaH(qreal x, qreal y, qreal w, qreal espessura = 0.8)
    {
        m_canvas->line(QLineF(p(x, y), p(x + w, y)), QPen(Qt::black, espessura));
    }
    void linhaV(qreal x, qreal y, qreal h) { m_canvas->line(QLineF(p(x, y), p(x, y + h)), QPen(Qt::black, 0.8)); }

    // A framed field: caption at the top, value below.
    void campo(qreal x, qreal y, qreal w, qreal h, const QString &rotulo, const QString &valor, bool direita = false,
               bool negrito = false)
    {
        texto(x + 0.8, y + 0.2, w - 1.6, 3.2, rotulo, 8);
        texto(x + 0.8, y + 3.4, w - 1.6, h - 3.6, valor, 11, negrito, direita ? Qt::AlignRight : Qt::AlignLeft);
        linhaV(x, y, h);
        linhaH(x, y + h, w);
    }

    // Logo (or the bank's name), bank number and, on the slip, the digitable line.
    void cabecalho(qreal y, const QString &direita, bool linhaDigitavel)
    {
        const DadosImpressao &d = *m_dados;
        if (!d.logo.isNull()) {
            const QSizeF caixa(mmToPx(38), mmToPx(8));
            const QSizeF s = QSizeF(d.logo.size()).scaled(caixa, Qt::KeepAspectRatio);
            m_canvas->image(QRectF(p(0, y + 0.5), s), d.logo);
        } else {
            texto(0, y + 1, 40, 8, nomeBanco(d.banco), 12, true);
        }
        linhaV(40, y + 2, 8);
        texto(40, y + 1, 20, 9, QStringLiteral("%1-%2").arg(numeroBanco(d.banco)).arg(digitoBanco(d.banco)), 18, true,
              Qt::AlignHCenter);
        linhaV(60, y + 2, 8);
        texto(61, y + 2, 129, 8, direita, linhaDigitavel ? 14 : 12, true, Qt::AlignRight);
        linhaH(0, y + 10, 190, 1.6);
    }

    QString pagadorLinha(const Pagador &pg) const
    {
        QString s = pg.nome;
        if (!pg.cpfCnpj.trimmed().isEmpty())
            s += QStringLiteral(" - CPF/CNPJ: ") + pg.cpfCnpj.trimmed();
        return s;
    }
    QString pagadorEndereco(const Pagador &pg) const
    {
        QStringList partes;
        for (const QString &x : {pg.logradouro, pg.complemento, pg.bairro})
            if (!x.trimmed().isEmpty())
                partes << x.trimmed();
        return partes.join(QStringLiteral(" - "));
    }
    QString pagadorCidade(const Pagador &pg) const
    {
        QString s = pg.cep.trimmed();
        if (!pg.cidade.trimmed().isEmpty())
            s += (s.isEmpty() ? QString() : QStringLiteral(" - ")) + pg.cidade.trimmed();
        if (!pg.uf.trimmed().isEmpty())
            s += QStringLiteral("/") + pg.uf.trimmed();
        return s;
    }

    void instrucoes(qreal x, qreal y, qreal w, qreal h, const Titulo &t)
    {
        QStringList linhas = t.mensagem;
        linhas += instrucoesDoTitulo(t);
        const int maximo = int((h - 4) / 3.6);
        for (int i = 0; i < linhas.size() && i < maximo; ++i)
            texto(x + 0.8, y + 3.6 + i * 3.6, w - 1.6, 3.6, linhas[i], 10);
    }

    void desenhar(const BoletoPronto &b)
    {
        const DadosImpressao &d = *m_dados;
        const Titulo &t = b.titulo;
        const QString valor = qv::formatNumber(t.valor);
        const QString beneficiario = d.beneficiario.nome
                                     + (d.beneficiario.cnpj.trimmed().isEmpty() ? QString()
                                                                                : QStringLiteral(" - CNPJ: ") + d.beneficiario.cnpj.trimmed());
        const QString enderecoBenef = QStringList{d.beneficiario.logradouro, d.beneficiario.bairro, d.beneficiario.cidade,
                                                  d.beneficiario.cep}
                                          .filter(QRegularExpression(QStringLiteral("\\S")))
                                          .join(QStringLiteral(" - "));

        // Payer's receipt
        cabecalho(0, QStringLiteral("Recibo do Pagador"), false);
        campo(0, 10, 110, 9, QStringLiteral("Beneficiário"), beneficiario);
        campo(110, 10, 45, 9, QStringLiteral("Agência/Código do Beneficiário"), d.agenciaCodigo);
        campo(155, 10, 35, 9, QStringLiteral("Vencimento"), qv::formatDate(t.vencimento), true, true);
        campo(0, 19, 155, 9, QStringLiteral("Endereço do Beneficiário"), enderecoBenef);
        campo(155, 19, 35, 9, QStringLiteral("(=) Valor do Documento"), valor, true, true);
        campo(0, 28, 40, 9, QStringLiteral("Nº do Documento"), t.numeroDocumento);
        campo(40, 28, 35, 9, QStringLiteral("Data do Documento"), qv::formatDate(t.dataDocumento));
        campo(75, 28, 25, 9, QStringLiteral("Espécie Doc."), t.especieDocumento);
        campo(100, 28, 20, 9, QStringLiteral("Parcela"), t.parcela > 0 ? QString::number(t.parcela) : QString());
        campo(120, 28, 70, 9, QStringLiteral("Nosso Número"), b.nossoNumero, true);
        campo(0, 37, 155, 9, QStringLiteral("Pagador"), pagadorLinha(t.pagador));
        campo(155, 37, 35, 9, QStringLiteral("(=) Valor Cobrado"), QString(), true);
        texto(0.8, 46.2, 100, 3.2, QStringLiteral("Instruções"), 8);
        instrucoes(0, 46, 155, 40, t);
        texto(120, 87, 70, 4, QStringLiteral("Autenticação Mecânica"), 8, false, Qt::AlignRight);

        // Cut line
        m_canvas->line(QLineF(p(0, 148), p(190, 148)), QPen(Qt::black, 0.8, Qt::DashLine));
        texto(120, 144, 70, 3.5, QStringLiteral("Corte na linha pontilhada"), 8, false, Qt::AlignRight);

        // Compensation slip
        const qreal y = 152;
        cabecalho(y, b.linha, true);
        campo(0, y + 10, 140, 9, QStringLiteral("Local de Pagamento"), t.localPagamento);
        campo(140, y + 10, 50, 9, QStringLiteral("Vencimento"), qv::formatDate(t.vencimento), true, true);
        campo(0, y + 19, 140, 9, QStringLiteral("Beneficiário"), beneficiario);
        campo(140, y + 19, 50, 9, QStringLiteral("Agência/Código do Beneficiário"), d.agenciaCodigo, true);
        campo(0, y + 28, 28, 9, QStringLiteral("Data do Documento"), qv::formatDate(t.dataDocumento));
        campo(28, y + 28, 37, 9, QStringLiteral("Nº do Documento"), t.numeroDocumento);
        campo(65, y + 28, 20, 9, QStringLiteral("Espécie Doc."), t.especieDocumento);
        campo(85, y + 28, 15, 9, QStringLiteral("Aceite"), t.aceite ? QStringLiteral("S") : QStringLiteral("N"));
        campo(100, y + 28, 40, 9, QStringLiteral("Data Processamento"), qv::formatDate(t.dataProcessamento));
        campo(140, y + 28, 50, 9, QStringLiteral("Nosso Número"), b.nossoNumero, true);
        campo(0, y + 37, 28, 9, QStringLiteral("Uso do Banco"), QString());
        campo(28, y + 37, 22, 9, QStringLiteral("Carteira"), d.layout->carteiraImpressa(t.carteira));
        campo(50, y + 37, 15, 9, QStringLiteral("Espécie"), t.especieMoeda);
        campo(65, y + 37, 35, 9, QStringLiteral("Quantidade"), QString());
        campo(100, y + 37, 40, 9, QStringLiteral("Valor"), QString());
        campo(140, y + 37, 50, 9, QStringLiteral("(=) Valor do Documento"), valor, true, true);
        texto(0.8, y + 46.2, 138, 3.2, QStringLiteral("Instruções (Texto de responsabilidade do beneficiário)"), 8);
        instrucoes(0, y + 46, 140, 40, t);
        linhaV(0, y + 46, 40);
        linhaH(0, y + 86, 140);
        const QString direita[5] = {QStringLiteral("(-) Desconto/Abatimento"), QStringLiteral("(-) Outras Deduções"),
                                    QStringLiteral("(+) Mora/Multa"), QStringLiteral("(+) Outros Acréscimos"),
                                    QStringLiteral("(=) Valor Cobrado")};
        for (int i = 0; i < 5; ++i)
            campo(140, y + 46 + i * 8, 50, 8, direita[i], QString(), true);
        texto(0.8, y + 86.2, 40, 3.2, QStringLiteral("Pagador"), 8);
        texto(0.8, y + 89.4, 188, 3.6, pagadorLinha(t.pagador), 10, true);
        texto(0.8, y + 93, 188, 3.6, pagadorEndereco(t.pagador), 10);
        texto(0.8, y + 96.6, 150, 3.6, pagadorCidade(t.pagador), 10);
        texto(130, y + 96.6, 59, 3.6, QStringLiteral("Sacador/Avalista"), 8, false, Qt::AlignRight);
        linhaH(0, y + 100.5, 190, 1.6);
        texto(110, y + 101, 80, 3.5, QStringLiteral("Autenticação Mecânica - Ficha de Compensação"), 8, false, Qt::AlignRight);

        // Bar code: the interleaved 2 of 5 symbol of the 44 digits, bars drawn at the standard widths
        const qv::controls::BarcodeSymbol simbolo = qv::controls::buildBarcode(b.barras, qv::controls::TBarCodeTipo::btCode2e5I);
        const qreal topo = y + 104;
        int m = 0;
        while (m < simbolo.modules.size()) {
            const QChar c = simbolo.modules[m];
            int fim = m;
            while (fim < simbolo.modules.size() && simbolo.modules[fim] == c)
                ++fim;
            if (c == QLatin1Char('1'))
                m_canvas->fill(r(m * kModuloMm, topo, (fim - m) * kModuloMm, kAlturaBarrasMm), Qt::black);
            m = fim;
        }
    }

    std::shared_ptr<const DadosImpressao> m_dados;
    qv::report::Canvas *m_canvas = nullptr;
};

} // namespace

ComponenteBoleto::ComponenteBoleto() : m_dirLogo(qv::dataPath(QStringLiteral("DADOS/BLT/LOG_IMG"))) {}

Titulo &ComponenteBoleto::criarTitulo()
{
    m_titulos.emplace_back();
    return m_titulos.back();
}

void ComponenteBoleto::definirNossoNumero(Titulo &t, const QString &numero) const
{
    t.nossoNumero = layout().ajustarNossoNumero(m_beneficiario, t.carteira, numero);
}

QString ComponenteBoleto::nossoNumeroFormatado(const Titulo &t) const
{
    layout().validar(m_beneficiario, t.carteira);
    return layout().nossoNumeroImpresso(m_beneficiario, t.carteira,
                                        layout().ajustarNossoNumero(m_beneficiario, t.carteira, t.nossoNumero));
}

QString ComponenteBoleto::codigoBarras(const Titulo &t) const
{
    Titulo ajustado = t;
    ajustado.nossoNumero = layout().ajustarNossoNumero(m_beneficiario, t.carteira, t.nossoNumero);
    return boletos::codigoBarras(layout(), m_beneficiario, ajustado);
}

QString ComponenteBoleto::linhaDigitavel(const Titulo &t) const { return boletos::linhaDigitavel(codigoBarras(t)); }

QImage logoDoBanco(const QString &dir, Banco banco)
{
    const QDir pasta(dir);
    if (!pasta.exists())
        return {};
    const QString numero = numeroBanco(banco);
    for (const QFileInfo &f : pasta.entryInfoList(QDir::Files)) {
        if (f.completeBaseName().compare(numero, Qt::CaseInsensitive) != 0)
            continue;
        QImage img(f.absoluteFilePath());
        if (!img.isNull())
            return img;
    }
    return {};
}

QStringList instrucoesDoTitulo(const Titulo &t)
{
    QStringList l;
    if (t.multa.sign() > 0)
        l << QStringLiteral("Após o vencimento cobrar multa de %1%.").arg(qv::formatNumber(t.multa));
    if (t.jurosDia.sign() > 0)
        l << QStringLiteral("Após o vencimento cobrar juros de %1 por dia de atraso.").arg(qv::formatMoney(t.jurosDia));
    if (t.desconto.sign() > 0)
        l << QStringLiteral("Conceder desconto de %1 por dia de antecipação.").arg(qv::formatMoney(t.desconto));
    if (t.dataProtesto.isValid())
        l << QStringLiteral("Sujeito a protesto a partir de %1.").arg(qv::formatDate(t.dataProtesto));
    return l;
}

std::unique_ptr<qv::report::Report> ComponenteBoleto::relatorio() const
{
    if (m_titulos.empty())
        throw BoletoError(QStringLiteral("Não existem boletos na lista para imprimir."));
    auto dados = std::make_shared<DadosImpressao>();
    dados->banco = m_banco;
    dados->beneficiario = m_beneficiario;
    dados->layout = &layout();
    dados->agenciaCodigo = layout().agenciaCodigo(m_beneficiario);
    dados->logo = logoDoBanco(m_dirLogo, m_banco);
    auto linhas = std::make_unique<qv::report::VectorRowSource>(QStringList{QStringLiteral("INDICE")});
    for (const Titulo &t : m_titulos) {
        BoletoPronto b;
        b.titulo = t;
        b.titulo.nossoNumero = layout().ajustarNossoNumero(m_beneficiario, t.carteira, t.nossoNumero);
        b.nossoNumero = nossoNumeroFormatado(b.titulo);
        b.barras = boletos::codigoBarras(layout(), m_beneficiario, b.titulo);
        b.linha = boletos::linhaDigitavel(b.barras);
        linhas->addRow({int(dados->boletos.size())});
        dados->boletos.push_back(std::move(b));
    }

    auto rel = std::make_unique<qv::report::Report>(QStringLiteral("BOLETOS"));
    rel->setPage(qv::report::PageSetup::a4().margins(10));
    rel->setCopies(1);
    rel->setDataSource(std::move(linhas));
    auto &detalhe = rel->detail(mmToPx(276));
    auto &item = detalhe.add(std::make_unique<ItemBoleto>(std::move(dados)));
    item.geometry = QRectF(0, 0, mmToPx(190), mmToPx(276));
    return rel;
}

void ComponenteBoleto::imprimir(QWidget *parent, const QString &impressora, const QString &empresa) const
{
    auto rel = relatorio();
    rel->setPrinterName(impressora);
    qv::printing::AbrirImpressao(std::move(rel), QStringLiteral("BOLETOS"), empresa, parent);
}

void ComponenteBoleto::gerarPdf(const QString &arquivo) const
{
    const qv::report::Document doc = paginas();
    const QFileInfo info(arquivo);
    if (!QDir().mkpath(info.absolutePath()))
        throw BoletoError(QStringLiteral("Não foi possível criar a pasta %1.").arg(info.absolutePath()));
    QString erro;
    if (!qv::report::exportPdf(doc, arquivo, &erro))
        throw BoletoError(QStringLiteral("Não foi possível gravar o arquivo PDF %1: %2").arg(arquivo, erro));
}

} // namespace qv::finance::boletos
