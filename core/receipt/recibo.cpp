#include "qv/receipt/recibo.h"

#include "qv/controls/extenso.h"
#include "qv/datahome.h"
#include "qv/format.h"
#include "qv/settings/registry.h"

#include <QFile>
#include <QFontMetricsF>
#include <QHash>

namespace qv::receipt {

using namespace qv::report;

namespace {
const QString kChave = QStringLiteral("SOFTWARE\\kalvo\\padroes");
const QString kDash40(40, QLatin1Char('-'));
} // namespace

QString nomeModelo(Modelo m)
{
    switch (m) {
    case Modelo::Modelo1: return QStringLiteral("Modelo 1");
    case Modelo::Modelo2: return QStringLiteral("Modelo 2");
    case Modelo::Bobina: return QStringLiteral("Mod. Bobina");
    }
    return {};
}

Modelo modeloPorNome(const QString &n)
{
    if (n == QLatin1String("Modelo 2")) return Modelo::Modelo2;
    if (n == QLatin1String("Mod. Bobina")) return Modelo::Bobina;
    return Modelo::Modelo1;
}

QString textoExtenso(qv::Decimal valor)
{
    return QStringLiteral("O valor de ")
         + qv::controls::valorPorExtenso(valor, QStringLiteral("Real"), QStringLiteral("Reais")).toLower();
}

QStringList carregarCorrespondentes(QString *erro)
{
    const QString path = qv::dataPath(QStringLiteral("DADOS/REC.INI"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível encontrar o arquivo \"Rec.ini\" na sub-pasta \\dados na Pasta de Instalação do QUORVEL\rNão será possível carregar os dados de Correspendente do campo");
        return {};
    }
    QStringList out;
    const QString text = qv::decodeText(f.readAll());
    for (QString line : text.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        if (!line.trimmed().isEmpty())
            out << line;
    }
    return out;
}

namespace opcoes {

static qv::RegistryKey chave() { return qv::Registry::machine(kChave); }

void garantirPadroes()
{
    auto k = chave();
    if (!k.valueExists(QStringLiteral("REC_BOB"))) {
        k.writeInteger(QStringLiteral("REC_BOB"), 0);
        k.writeString(QStringLiteral("rec_bob_assin"), QStringLiteral("Y"));
    }
}

bool bobinaEscolhida() { return chave().readInteger(QStringLiteral("REC_BOB"), 0) == 1; }

void gravarModelo(Modelo m)
{
    auto k = chave();
    k.writeInteger(QStringLiteral("REC_BOB"), m == Modelo::Bobina ? 1 : 0);
}

bool imprimeAssinatura() { return chave().readString(QStringLiteral("rec_bob_assin")) != QLatin1String("N"); }

QString alternarAssinatura()
{
    auto k = chave();
    if (k.readString(QStringLiteral("rec_bob_assin")) != QLatin1String("N")) {
        k.writeString(QStringLiteral("rec_bob_assin"), QStringLiteral("N"));
        return QStringLiteral("Dados: Carimbo/Assinatura foram RETIRADO na impressão via Bobina");
    }
    k.writeString(QStringLiteral("rec_bob_assin"), QStringLiteral("Y"));
    return QStringLiteral("Dados: Carimbo/Assinatura foram INCLUSO na impressão via Bobina");
}

} // namespace opcoes

QStringList linhasBobina(const Recibo &r, const DadosEmpresa &e, bool assinatura)
{
    QStringList out;
    const int vias = qMax(1, r.vias);
    const QString nome = e.nomeFantasia.trimmed();
    for (int v = 0; v < vias; ++v) {
        out << kDash40;
        out << QString(qMax(0, (40 - int(nome.size())) / 2), QLatin1Char(' ')) + nome;
        out << kDash40;
        out << e.endereco.trimmed().left(40);
        out << e.bairro.trimmed().left(30) + QStringLiteral(" CEP:") + e.cep.trimmed();
        out << e.cidadeUf.trimmed().left(40);
        out << QStringLiteral("CNPJ: ") + r.documento.trimmed();
        out << QString() << kDash40 << QStringLiteral("********** RECIBO DE PAGAMENTO *********") << kDash40 << QString();
        out << QStringLiteral("Valor do Pagamento:") + qv::formatFloat(QStringLiteral("R$ #,##0.00"), r.valor);
        out << QStringLiteral("Cliente:") + r.pagador.trimmed().left(32);
        out << QString();
        out << QStringLiteral("Referente:") + r.correspondente.trimmed() + QStringLiteral(": ") + r.complemento1.trimmed().left(15);
        out << QString() << QString();
        out << r.local.trimmed().left(30) + QStringLiteral(", ") + qv::formatDate(r.data);
        out << QString() << QString();
        if (assinatura)
            out << QStringLiteral("    -------------------------------     ") << QStringLiteral("         Carimbo/Assinatura             ");
        else
            out << QStringLiteral("***************************************");
        out << QString() << QString() << QString() << QString();
    }
    return out;
}

Document documentoBobina(const QStringList &linhas, const FormatoBobina &f)
{
    std::vector<LinhaBobina> l;
    l.reserve(linhas.size());
    for (const QString &t : linhas)
        l.push_back(LinhaBobina{t});
    return documentoBobina(l, f);
}

Document documentoBobina(const std::vector<LinhaBobina> &linhas, const FormatoBobina &f)
{
    Document doc;
    doc.title = QStringLiteral("RECIBO");
    const qreal dotToPx = kPxPerInch / qMax(1, f.dpi);
    const qreal top = f.limiteSup * dotToPx, left = f.limiteEsq * dotToPx;
    const QSizeF pageMm(f.larguraMm, f.alturaPaginaMm);
    const qreal pageH = mmToPx(f.alturaPaginaMm);
    const qreal width = mmToPx(f.larguraMm) - left;
    doc.pages.emplace_back(pageMm);
    qreal y = top;
    // Point size to report pixels (1 pt = 1/72 inch); fonts are looked up once per kind.
    struct Fonte { QFont font; qreal altura, passo, largura; };   // largura: one character (monospaced)
    QHash<QString, Fonte> fontes;
    for (const LinhaBobina &line : linhas) {
        const int pt = qMax(1, line.tamanho > 0 ? line.tamanho : f.tamFonte);
        const QString chave = line.fonte + QLatin1Char('/') + QString::number(pt) + (line.negrito ? u'b' : u'r');
        auto it = fontes.find(chave);
        if (it == fontes.end()) {
            const QFont font = reportFont(line.fonte, pt * kPxPerInch / 72.0, line.negrito);
            const QFontMetricsF fm(font);
            it = fontes.insert(chave, Fonte{font, fm.height(), fm.boundingRect(QStringLiteral("Tg")).height() + 5 * dotToPx,
                                            fm.horizontalAdvance(QLatin1Char('M'))});
        }
        // a line wider than the paper goes on in the next line, as the printer's text box
        // wraps it (at the last blank that fits, else where the paper ends): no character
        // is lost past the paper's edge
        QStringList partes;
        QString resto = line.texto;
        const int cabem = qMax(1, int((width + 0.01) / it->largura));
        while (resto.size() > cabem) {
            int corte = int(resto.lastIndexOf(QLatin1Char(' '), cabem));
            const bool emBranco = corte > 0;
            if (!emBranco)
                corte = cabem;
            partes << resto.left(corte);
            resto = resto.mid(emBranco ? corte + 1 : corte);
        }
        partes << resto;
        const int align = line.centralizado ? int(Qt::AlignHCenter) : int(Qt::AlignLeft);
        for (const QString &parte : partes) {
            if (y + it->altura > pageH && y > top) {
                doc.pages.emplace_back(pageMm);
                y = top;
            }
            doc.pages.back().add(TextOp{QRectF(left, y, width, it->altura), parte, it->font, Qt::black,
                                        align | int(Qt::AlignTop | Qt::TextDontClip), false});
            y += it->passo;
        }
    }
    return doc;
}

QString localEData(const Recibo &r)
{
    return r.local.trimmed() + QLatin1Char(' ')
         + qv::report::formatValue(r.data, QStringLiteral("dd \"de\" mmmm \"de\" yyyy"));
}

namespace {

struct Textos
{
    QString valor, recebiDe, extenso, correspondente, documento, localData, endereco, fantasia, razao;
};

Textos textos(const Recibo &r, const DadosEmpresa &e)
{
    Textos t;
    t.valor = qv::formatFloat(QStringLiteral("R$ #,##0.00"), r.valor);
    t.recebiDe = r.prefixo.trimmed() + QLatin1Char(' ') + r.pagador.trimmed();
    t.extenso = QLatin1Char(' ') + r.extenso.trimmed();
    t.correspondente = QStringLiteral("Correspondente ") + r.correspondente.trimmed() + QLatin1Char(' ')
                     + r.complemento1.trimmed() + QLatin1Char(' ') + r.complemento2.trimmed();
    t.documento = r.documento.trimmed();
    t.localData = localEData(r);
    t.endereco = e.endereco.trimmed() + QLatin1Char(' ') + e.bairro.trimmed() + QLatin1Char(' ') + e.cidadeUf.trimmed()
               + QLatin1Char(' ') + e.fone.trimmed();
    t.fantasia = e.nomeFantasia.trimmed();
    t.razao = e.razaoSocial.trimmed();
    return t;
}

// One receipt of "Modelo 1" in a band; `sufixo` names the second copy's captions ("2").
void receiptBlock(Band &b, const Textos &t, const QString &sufixo, qreal x = 0, qreal w = 730)
{
    const qreal right = x + w;
    b.label(x, 6, 200, 26, QStringLiteral("RECIBO")).size(21).bold();
    b.label(right - 220, 6, 220, 26, t.valor).name("QRL_VALOR" + sufixo).size(19).bold().center().frameAll();
    b.label(x + 200, 40, w - 420, 18, t.fantasia).name("QRL_EMPRE_RECIBO" + sufixo).center().bold();
    b.label(x, 70, w, 17, t.recebiDe).name("QRL_RECEBI_DE" + sufixo);
    b.label(x, 92, 80, 17, QStringLiteral("O Valor de "));
    b.memo(x + 80, 92, w - 80, 34, t.extenso).name("QRL_DESC_VALOR" + sufixo).underline();
    b.memo(x, 130, w, 34, t.correspondente).name("QRM_DESC_RECIBO" + sufixo);
    b.label(x, 172, w, 17, t.localData).name("QRL_DATALOCAL_RECIBO" + sufixo).alignRight();
    b.label(x, 212, 300, 17, t.documento).name("QRL_CNPJ_RECIBO" + sufixo).center();
    b.hline(x, 231, 300);
    b.label(x, 233, 300, 15, QStringLiteral("CNPJ/CPF/RG")).size(11).center();
    b.hline(right - 330, 231, 330);
    b.label(right - 330, 233, 330, 15, QStringLiteral("ASSINATURA")).size(11).center();
    b.label(x, 262, 70, 17, QStringLiteral("Empresa:")).bold();
    b.label(x + 70, 262, w - 70, 17, t.razao).name("QRL_RAZAO_RECIBO" + sufixo);
    b.label(x, 282, w, 15, t.endereco).name("QRL_ENDE_RECIBO" + sufixo).size(11);
    b.shape(x - 4, 0, w + 8, b.height() - 12).pen(1);
}

} // namespace

std::unique_ptr<Report> relatorioRecibo(const Recibo &r, const DadosEmpresa &e)
{
    const Textos t = textos(r, e);
    auto rep = std::make_unique<Report>(QStringLiteral("RECIBO"));
    rep->setPage(PageSetup::a4().margins(6));
    if (r.modelo != Modelo::Modelo2) {
        receiptBlock(rep->title(354), t, QString());
        if (r.vias >= 2) {
            rep->printDetailWithoutData = true;
            receiptBlock(rep->detail(339), t, QStringLiteral("2"));
        }
        return rep;
    }
    // "Modelo 2": stub on the left, receipt on the right, one copy.
    Band &b = rep->title(343);
    b.shape(0, 0, 740, 330).pen(1);
    const qreal sw = 231;
    b.label(6, 6, sw - 12, 22, t.fantasia).name("QRL_EMPRE_RECIBO_MOD2_1").size(16).bold().center().frameAll();
    b.label(6, 36, sw - 12, 18, QStringLiteral("RECIBO")).bold().italic().underline().center();
    b.label(6, 62, 50, 17, QStringLiteral("Valor:")).bold();
    b.label(56, 62, sw - 62, 17, t.valor).name("QRL_VALOR_CANHOTO");
    b.label(6, 84, 80, 17, QStringLiteral("Recebi de:")).bold();
    b.memo(6, 102, sw - 12, 34, r.pagador.trimmed()).name("QRL_RECEBI_CANHOTO");
    b.label(6, 140, 80, 17, QStringLiteral("Referente:")).bold();
    b.memo(6, 158, sw - 12, 68, r.correspondente.trimmed() + QLatin1Char(' ') + r.complemento1.trimmed() + QLatin1Char(' ')
                                    + r.complemento2.trimmed()).name("Q_REFERENTE_CANHOTO");
    b.label(6, 236, sw - 12, 17, QStringLiteral("Em ") + qv::formatDate(r.data)).name("QRL_DATA_CANHOTO").center();
    b.hline(16, 290, sw - 32);
    b.label(6, 292, sw - 12, 15, QStringLiteral("ASSINATURA")).size(11).center();
    b.vline(sw + 4, 0, 330);
    const qreal x = sw + 14, w = 740 - x - 8;
    b.label(x, 6, w - 200, 22, t.fantasia).name("QRL_EMPRE_RECIBO_MOD2_2").bold().center().frameAll();
    b.label(x, 34, 150, 22, QStringLiteral("RECIBO")).size(17).bold().italic();
    b.label(x + w - 190, 6, 190, 22, t.valor).name("QRL_VALOR_MOD2").size(16).bold().center().frameAll();
    b.label(x, 62, w, 17, t.recebiDe).name("QRL_RECEBI_DE_MOD2");
    b.label(x, 84, 80, 17, QStringLiteral("O Valor de "));
    b.memo(x + 80, 84, w - 80, 34, t.extenso).name("QRL_DESC_VALOR_MOD2").underline();
    b.memo(x, 122, w, 34, t.correspondente).name("QRM_DESC_RECIBO_MOD2");
    b.label(x, 162, w, 17, t.localData).name("QRL_DATALOCAL_RECIBO_MOD2").alignRight();
    b.label(x, 204, 220, 17, t.documento).name("QRL_CNPJ_RECIBO_MOD2").center();
    b.hline(x, 222, 220);
    b.label(x, 224, 220, 15, QStringLiteral("CNPJ/CPF/RG")).size(11).center();
    b.hline(x + w - 240, 222, 240);
    b.label(x + w - 240, 224, 240, 15, QStringLiteral("ASSINATURA")).size(11).center();
    b.label(x, 256, 70, 17, QStringLiteral("Empresa:")).bold();
    b.label(x + 70, 256, w - 70, 17, t.razao).name("QRL_RAZAO_RECIBO_MOD2");
    b.hline(x, 290, w);
    b.label(x, 294, w, 14, t.endereco).name("QRL_ENDE_RECIBO_MOD2").size(9);
    return rep;
}

} // namespace qv::receipt
