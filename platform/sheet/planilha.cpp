#include "qv/sheet/planilha.h"

#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zip.h>

#include <cmath>
#include <memory>

namespace qv::sheet {

// ---- cells and dates -------------------------------------------------------------------------

namespace {
const QDate kDiaZero(1899, 12, 30);
const Celula kVazia;
} // namespace

QDate dataDoSerial(double serial)
{
    if (!std::isfinite(serial) || serial < -693593 || serial > 2958465)
        return {};
    const qint64 dia = qint64(std::floor(serial));
    // the 1900 system counts 29/02/1900: serials 1 to 59 lie one day later than the days
    // counted from 30/12/1899, and serial 60 is taken as 28/02/1900
    if (dia >= 1 && dia < 61)
        return kDiaZero.addDays(dia == 60 ? 60 : dia + 1);
    return kDiaZero.addDays(dia);
}

double serialDaData(const QDate &d)
{
    const qint64 dias = kDiaZero.daysTo(d);
    if (dias >= 1 && dias <= 60)
        return double(dias - 1);
    return double(dias);
}

QDate Celula::data() const
{
    return tipo == Tipo::Data ? dataDoSerial(numero) : QDate();
}

const Celula &Planilha::celula(int linha, int coluna) const
{
    if (linha < 1 || coluna < 1 || linha > int(m_celulas.size()))
        return kVazia;
    const auto &l = m_celulas[size_t(linha - 1)];
    if (coluna > int(l.size()))
        return kVazia;
    return l[size_t(coluna - 1)];
}

void Planilha::definir(int linha, int coluna, Celula c)
{
    if (linha < 1 || coluna < 1 || c.vazia())
        return;
    if (int(m_celulas.size()) < linha)
        m_celulas.resize(size_t(linha));
    auto &l = m_celulas[size_t(linha - 1)];
    if (int(l.size()) < coluna)
        l.resize(size_t(coluna));
    l[size_t(coluna - 1)] = std::move(c);
    m_linhas = std::max(m_linhas, linha);
    m_colunas = std::max(m_colunas, coluna);
}

// ---- .xlsx ---------------------------------------------------------------------------------

namespace {

const QString kDanificado = QStringLiteral("O arquivo está danificado ou não é uma planilha do Excel.");

struct Contagem
{
    qint64 total = 0;
    qint64 maxTotal = 0;
};

// One part of the archive read as a device, its decompressed size bounded.
class ParteZip : public QIODevice
{
public:
    ParteZip(zip_file_t *f, qint64 maxParte, Contagem &contagem)
        : m_f(f), m_max(maxParte), m_contagem(contagem)
    {
        open(QIODevice::ReadOnly);
    }
    ~ParteZip() override { zip_fclose(m_f); }
    bool isSequential() const override { return true; }
    bool excedeu() const { return m_excedeu; }
    bool falhou() const { return m_falhou; }
    qint64 lidos() const { return m_lidos; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_excedeu || m_falhou)
            return -1;
        const zip_int64_t n = zip_fread(m_f, data, zip_uint64_t(maxSize));
        if (n < 0) {
            m_falhou = true;
            return -1;
        }
        m_lidos += n;
        m_contagem.total += n;
        if (m_lidos > m_max || m_contagem.total > m_contagem.maxTotal) {
            m_excedeu = true;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file_t *m_f;
    qint64 m_max;
    Contagem &m_contagem;
    qint64 m_lidos = 0;
    bool m_excedeu = false;
    bool m_falhou = false;
};

struct ZipFechar
{
    void operator()(zip_t *z) const { zip_discard(z); }
};

class LeitorXlsx
{
public:
    LeitorXlsx(const QString &arquivo, const Limites &limites, const std::function<void(qint64, qint64)> &progresso)
        : m_limites(limites), m_progresso(progresso)
    {
        m_contagem.maxTotal = limites.maxTotal;
        int erro = 0;
        const QByteArray caminho = QFile::encodeName(arquivo);
        m_zip.reset(zip_open(caminho.constData(), ZIP_RDONLY, &erro));
        if (!m_zip)
            throw ErroPlanilha(kDanificado);
    }

    Planilha ler()
    {
        lerWorkbook();
        lerEstilos();
        lerTextos();
        Planilha p;
        lerPlanilha(p);
        return p;
    }

private:
    // Opens a part (names compared ignoring case, as the format allows); null when absent.
    std::unique_ptr<ParteZip> abrir(const QString &nome, qint64 *tamanho = nullptr)
    {
        QString n = nome;
        if (n.startsWith(QLatin1Char('/')))
            n.remove(0, 1);
        const QByteArray b = n.toUtf8();
        const zip_int64_t idx = zip_name_locate(m_zip.get(), b.constData(), ZIP_FL_NOCASE);
        if (idx < 0)
            return nullptr;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip.get(), zip_uint64_t(idx), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
            if (qint64(st.size) > m_limites.maxParte)
                throw ErroPlanilha(QStringLiteral("A planilha é grande demais para ser lida (a parte %1 tem %2 bytes).")
                                       .arg(n)
                                       .arg(qint64(st.size)));
            if (tamanho)
                *tamanho = qint64(st.size);
        }
        zip_file_t *f = zip_fopen_index(m_zip.get(), zip_uint64_t(idx), 0);
        if (!f)
            throw ErroPlanilha(kDanificado);
        return std::make_unique<ParteZip>(f, m_limites.maxParte, m_contagem);
    }

    // Reads the next token, refusing a DTD; false at the end of the document.
    static bool proximo(QXmlStreamReader &x)
    {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::DTD)
            throw ErroPlanilha(QStringLiteral(
                "A planilha contém uma declaração de tipo de documento (DTD), que não é aceita por segurança."));
        return t != QXmlStreamReader::EndDocument && t != QXmlStreamReader::Invalid;
    }

    static void verificar(const QXmlStreamReader &x, const ParteZip &p)
    {
        if (p.excedeu())
            throw ErroPlanilha(QStringLiteral("A planilha é grande demais para ser lida."));
        if (x.hasError())
            throw ErroPlanilha(kDanificado + QStringLiteral(" (") + x.errorString() + QLatin1Char(')'));
    }

    // All the text of the <t> elements inside the current element (a shared string or an
    // inline string), phonetic runs left out.
    static QString textoRico(QXmlStreamReader &x)
    {
        QString r;
        int fonetico = 0;
        const QStringView fim = x.name();
        const QString nomeFim = fim.toString();
        while (proximo(x)) {
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("rPh"))
                    ++fonetico;
                else if (x.name() == QLatin1String("t") && fonetico == 0)
                    r += x.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (x.isEndElement()) {
                if (x.name() == QLatin1String("rPh"))
                    --fonetico;
                else if (x.name() == nomeFim)
                    break;
            }
        }
        return r;
    }

    void lerWorkbook()
    {
        QString rid;
        {
            auto p = abrir(QStringLiteral("xl/workbook.xml"));
            if (!p)
                throw ErroPlanilha(kDanificado);
            QXmlStreamReader x(p.get());
            while (proximo(x)) {
                if (!x.isStartElement())
                    continue;
                if (x.name() == QLatin1String("workbookPr")) {
                    const QString v = x.attributes().value(QLatin1String("date1904")).toString().trimmed().toLower();
                    m_1904 = v == QLatin1String("1") || v == QLatin1String("true");
                } else if (x.name() == QLatin1String("sheet") && rid.isEmpty()) {
                    for (const auto &a : x.attributes())
                        if (a.name() == QLatin1String("id"))
                            rid = a.value().toString();
                }
            }
            verificar(x, *p);
        }
        m_folha = QStringLiteral("xl/worksheets/sheet1.xml");
        if (rid.isEmpty())
            return;
        auto p = abrir(QStringLiteral("xl/_rels/workbook.xml.rels"));
        if (!p)
            return;
        QXmlStreamReader x(p.get());
        while (proximo(x)) {
            if (x.isStartElement() && x.name() == QLatin1String("Relationship") &&
                x.attributes().value(QLatin1String("Id")) == rid) {
                QString alvo = x.attributes().value(QLatin1String("Target")).toString();
                if (alvo.startsWith(QLatin1Char('/')))
                    m_folha = alvo.mid(1);
                else
                    m_folha = QStringLiteral("xl/") + alvo;
            }
        }
        verificar(x, *p);
    }

    static bool formatoDeData(const QString &codigo)
    {
        // a date or time code has d, m, y, h or s outside quoted text, [colours] and escapes
        bool aspas = false;
        for (int i = 0; i < codigo.size(); ++i) {
            const QChar c = codigo.at(i);
            if (c == QLatin1Char('"')) {
                aspas = !aspas;
            } else if (aspas) {
                continue;
            } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
                ++i;
            } else if (c == QLatin1Char('[')) {
                const int f = codigo.indexOf(QLatin1Char(']'), i);
                const QString dentro = codigo.mid(i + 1, f < 0 ? -1 : f - i - 1).toLower();
                // elapsed time [h], [mm], [ss] is a time; colours and conditions are not
                if (!dentro.isEmpty() && (dentro.at(0) == QLatin1Char('h') || dentro.at(0) == QLatin1Char('m') ||
                                          dentro.at(0) == QLatin1Char('s')))
                    return true;
                if (f < 0)
                    break;
                i = f;
            } else if (c == QLatin1Char(';')) {
                break; // the first section decides
            } else {
                const QChar l = c.toLower();
                if (l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y') || l == QLatin1Char('h') ||
                    l == QLatin1Char('s'))
                    return true;
            }
        }
        return false;
    }

    static bool formatoEmbutidoDeData(int id) { return (id >= 14 && id <= 22) || (id >= 45 && id <= 47); }

    void lerEstilos()
    {
        auto p = abrir(QStringLiteral("xl/styles.xml"));
        if (!p)
            return;
        QHash<int, bool> proprios;
        QXmlStreamReader x(p.get());
        bool emXfs = false;
        while (proximo(x)) {
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("numFmt")) {
                    const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                    proprios.insert(id, formatoDeData(x.attributes().value(QLatin1String("formatCode")).toString()));
                } else if (x.name() == QLatin1String("cellXfs")) {
                    emXfs = true;
                } else if (emXfs && x.name() == QLatin1String("xf")) {
                    const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                    m_estiloData.push_back(proprios.contains(id) ? proprios.value(id) : formatoEmbutidoDeData(id));
                }
            } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
                emXfs = false;
            }
        }
        verificar(x, *p);
    }

    void lerTextos()
    {
        auto p = abrir(QStringLiteral("xl/sharedStrings.xml"));
        if (!p)
            return;
        QXmlStreamReader x(p.get());
        while (proximo(x)) {
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                m_textos.push_back(textoRico(x));
                if (m_progresso && m_textos.size() % 5000 == 0)
                    m_progresso(0, 0);
            }
        }
        verificar(x, *p);
    }


    // The worksheet is by far the largest part: it is scanned by a small reader of its own
    // (a few times faster than a general XML reader) that knows the elements of a sheet and
    // the XML around them: declarations, comments, CDATA, character references and the five
    // predefined entities; a DTD (and so any other entity) is refused.
    void lerPlanilha(Planilha &p)
    {
        qint64 tamanho = 0;
        auto parte = abrir(m_folha, &tamanho);
        if (!parte)
            throw ErroPlanilha(kDanificado);
        QByteArray xml;
        if (tamanho > 0)
            xml.reserve(qsizetype(std::min(tamanho, m_limites.maxParte)));
        for (;;) {
            const QByteArray bloco = parte->read(1 << 20);
            if (bloco.isEmpty())
                break;
            xml += bloco;
            if (m_progresso)
                m_progresso(0, 0);
        }
        if (parte->excedeu())
            throw ErroPlanilha(QStringLiteral("A planilha é grande demais para ser lida."));
        if (parte->falhou())
            throw ErroPlanilha(kDanificado);
        parte.reset();
        escanear(xml, p);
    }

    // One cell from what its element held.
    Celula montarCelula(QByteArrayView tipo, int estilo, const QString &valor, bool temValor, const QString &embutido,
                        bool temEmbutido) const
    {
        Celula c;
        if (tipo == "inlineStr") {
            if (temEmbutido && !embutido.isEmpty()) {
                c.tipo = Celula::Tipo::Texto;
                c.texto = embutido;
            }
            return c;
        }
        if (!temValor)
            return c;
        if (tipo == "s") {
            bool ok = false;
            const qint64 i = valor.trimmed().toLongLong(&ok);
            if (!ok || i < 0 || i >= qint64(m_textos.size()))
                throw ErroPlanilha(kDanificado + QStringLiteral(" (texto compartilhado inexistente)"));
            if (!m_textos[size_t(i)].isEmpty()) {
                c.tipo = Celula::Tipo::Texto;
                c.texto = m_textos[size_t(i)];
            }
        } else if (tipo == "str") {
            if (!valor.isEmpty()) {
                c.tipo = Celula::Tipo::Texto;
                c.texto = valor;
            }
        } else if (tipo == "b") {
            c.tipo = Celula::Tipo::Logico;
            c.numero = valor.trimmed() == QLatin1String("1") ? 1 : 0;
        } else if (tipo == "e") {
            c.tipo = Celula::Tipo::Erro;
            c.texto = valor;
        } else if (tipo == "d") {
            const QDateTime dt = QDateTime::fromString(valor.trimmed(), Qt::ISODate);
            const QDate d = dt.isValid() ? dt.date() : QDate::fromString(valor.trimmed(), Qt::ISODate);
            if (!d.isValid())
                throw ErroPlanilha(kDanificado + QStringLiteral(" (data ") + valor + QLatin1Char(')'));
            c.tipo = Celula::Tipo::Data;
            c.numero = serialDaData(d) + (dt.isValid() ? dt.time().msecsSinceStartOfDay() / 86400000.0 : 0.0);
        } else {
            bool ok = false;
            const double d = valor.trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(d))
                throw ErroPlanilha(kDanificado + QStringLiteral(" (número ") + valor + QLatin1Char(')'));
            const bool data = estilo >= 0 && estilo < int(m_estiloData.size()) && m_estiloData[size_t(estilo)];
            c.tipo = data ? Celula::Tipo::Data : Celula::Tipo::Numero;
            // serials of the 1904 system count from 01/01/1904, 1462 days after the 1900 system's
            c.numero = data && m_1904 ? d + 1462 : d;
        }
        return c;
    }

    void escanear(const QByteArray &xml, Planilha &p);

    Limites m_limites;
    std::function<void(qint64, qint64)> m_progresso;
    Contagem m_contagem;
    std::unique_ptr<zip_t, ZipFechar> m_zip;
    bool m_1904 = false;
    QString m_folha;
    std::vector<bool> m_estiloData;
    std::vector<QString> m_textos;
};

namespace {

// Text of the sheet's XML with its references resolved: &lt; &gt; &amp; &quot; &apos;,
// &#N; and &#xH;. Any other entity is undeclared (the sheet has no DTD): damaged.
QString textoXml(QByteArrayView b)
{
    if (!b.contains('&'))
        return QString::fromUtf8(b);
    QByteArray r;
    r.reserve(b.size());
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (b[i] != '&') {
            r += b[i];
            continue;
        }
        const qsizetype f = b.indexOf(';', i);
        if (f < 0 || f - i > 12)
            throw ErroPlanilha(kDanificado + QStringLiteral(" (referência inválida)"));
        const QByteArrayView nome = b.sliced(i + 1, f - i - 1);
        if (nome == "lt")
            r += '<';
        else if (nome == "gt")
            r += '>';
        else if (nome == "amp")
            r += '&';
        else if (nome == "quot")
            r += '"';
        else if (nome == "apos")
            r += '\'';
        else if (nome.startsWith('#')) {
            bool ok = false;
            const uint u = nome.size() > 1 && (nome[1] == 'x' || nome[1] == 'X') ? nome.sliced(2).toByteArray().toUInt(&ok, 16)
                                                                                 : nome.sliced(1).toByteArray().toUInt(&ok, 10);
            if (!ok || u == 0 || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF))
                throw ErroPlanilha(kDanificado + QStringLiteral(" (referência inválida)"));
            const char32_t c = char32_t(u);
            r += QString::fromUcs4(&c, 1).toUtf8();
        } else {
            throw ErroPlanilha(kDanificado + QStringLiteral(" (entidade não declarada)"));
        }
        i = f;
    }
    return QString::fromUtf8(r);
}

// The local name of an element or attribute ("x:c" -> "c").
QByteArrayView local(QByteArrayView nome)
{
    const qsizetype d = nome.indexOf(':');
    return d < 0 ? nome : nome.sliced(d + 1);
}

// The attributes of a start tag: name (local) -> raw value.
struct Atributos
{
    QByteArrayView r, t, s;
};

Atributos atributos(QByteArrayView tag)
{
    Atributos a;
    qsizetype i = 0;
    while (i < tag.size()) {
        while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t' || tag[i] == '\r' || tag[i] == '\n'))
            ++i;
        const qsizetype ini = i;
        while (i < tag.size() && tag[i] != '=' && tag[i] != ' ')
            ++i;
        const QByteArrayView nome = local(tag.sliced(ini, i - ini));
        while (i < tag.size() && tag[i] != '"' && tag[i] != '\'')
            ++i;
        if (i >= tag.size())
            break;
        const char aspa = tag[i];
        const qsizetype f = tag.indexOf(aspa, i + 1);
        if (f < 0)
            throw ErroPlanilha(kDanificado);
        const QByteArrayView valor = tag.sliced(i + 1, f - i - 1);
        if (nome == "r")
            a.r = valor;
        else if (nome == "t")
            a.t = valor;
        else if (nome == "s")
            a.s = valor;
        i = f + 1;
    }
    return a;
}

// "AB12" -> column 28, row 12; false when it is not a reference.
bool referenciaBytes(QByteArrayView r, int &coluna, int &linha)
{
    qsizetype i = 0;
    qint64 c = 0;
    while (i < r.size() && ((r[i] >= 'A' && r[i] <= 'Z') || (r[i] >= 'a' && r[i] <= 'z'))) {
        c = c * 26 + ((r[i] & ~0x20) - 'A' + 1);
        if (c > 1 << 20)
            return false;
        ++i;
    }
    qint64 l = 0;
    int digitos = 0;
    while (i < r.size() && r[i] >= '0' && r[i] <= '9') {
        l = l * 10 + (r[i] - '0');
        if (l > 1 << 24)
            return false;
        ++i;
        ++digitos;
    }
    if (i != r.size() || c == 0 || digitos == 0)
        return false;
    coluna = int(c);
    linha = int(l);
    return true;
}

int inteiroBytes(QByteArrayView v, int padrao)
{
    if (v.isEmpty())
        return padrao;
    bool ok = false;
    const int n = v.toByteArray().toInt(&ok); // small texts: a code or a row
    return ok ? n : padrao;
}

} // namespace

void LeitorXlsx::escanear(const QByteArray &xml, Planilha &p)
{
    const QByteArrayView x(xml);
    const qsizetype n = x.size();
    int linha = 0, coluna = 0, contador = 0;
    bool fimDados = false;
    // the cell being read
    bool emCelula = false, emValor = false, emEmbutido = false, emT = false;
    int fonetico = 0;
    int linCel = 0, colCel = 0, estilo = 0;
    QByteArrayView tipo;
    QByteArray valor;       // raw text of <v>
    QByteArray embutido;    // raw text of the inline string's <t> runs
    bool temValor = false, temEmbutido = false;
    qsizetype i = 0;
    while (i < n) {
        const qsizetype lt = x.indexOf('<', i);
        if (lt < 0)
            break;
        if (lt > i && (emValor || (emEmbutido && emT && fonetico == 0))) {
            (emValor ? valor : embutido) += x.sliced(i, lt - i);
        }
        if (lt + 1 >= n)
            throw ErroPlanilha(kDanificado);
        const char c1 = x[lt + 1];
        if (c1 == '?') {
            const qsizetype f = x.indexOf("?>", lt + 2);
            if (f < 0)
                throw ErroPlanilha(kDanificado);
            i = f + 2;
            continue;
        }
        if (c1 == '!') {
            if (x.sliced(lt).startsWith("<!--")) {
                const qsizetype f = x.indexOf("-->", lt + 4);
                if (f < 0)
                    throw ErroPlanilha(kDanificado);
                i = f + 3;
                continue;
            }
            if (x.sliced(lt).startsWith("<![CDATA[")) {
                const qsizetype f = x.indexOf("]]>", lt + 9);
                if (f < 0)
                    throw ErroPlanilha(kDanificado);
                const QByteArrayView dados = x.sliced(lt + 9, f - lt - 9);
                // kept apart from references: escaped so that textoXml leaves it as it is
                QByteArray esc = dados.toByteArray();
                esc.replace("&", "&amp;");
                if (emValor)
                    valor += esc;
                else if (emEmbutido && emT && fonetico == 0)
                    embutido += esc;
                i = f + 3;
                continue;
            }
            throw ErroPlanilha(QStringLiteral(
                "A planilha contém uma declaração de tipo de documento (DTD), que não é aceita por segurança."));
        }
        // a tag: the attribute values may hold '>' only inside quotes
        qsizetype gt = lt + 1;
        char aspa = 0;
        for (; gt < n; ++gt) {
            const char ch = x[gt];
            if (aspa) {
                if (ch == aspa)
                    aspa = 0;
            } else if (ch == '"' || ch == '\'') {
                aspa = ch;
            } else if (ch == '>') {
                break;
            }
        }
        if (gt >= n)
            throw ErroPlanilha(kDanificado);
        i = gt + 1;
        const bool fim = c1 == '/';
        const bool vazio = !fim && x[gt - 1] == '/';
        const QByteArrayView corpo = x.sliced(lt + (fim ? 2 : 1), gt - lt - (fim ? 2 : 1) - (vazio ? 1 : 0));
        qsizetype e = 0;
        while (e < corpo.size() && corpo[e] != ' ' && corpo[e] != '\t' && corpo[e] != '\r' && corpo[e] != '\n')
            ++e;
        const QByteArrayView nome = local(corpo.first(e));
        if (fim) {
            if (nome == "v") {
                emValor = false;
            } else if (nome == "t") {
                emT = false;
            } else if (nome == "rPh") {
                --fonetico;
            } else if (nome == "is") {
                emEmbutido = false;
            } else if (nome == "c" && emCelula) {
                emCelula = false;
                p.definir(linCel, colCel,
                          montarCelula(tipo, estilo, temValor ? textoXml(valor) : QString(), temValor,
                                       temEmbutido ? textoXml(embutido) : QString(), temEmbutido));
            } else if (nome == "sheetData") {
                fimDados = true;
            }
            continue;
        }
        if (nome == "row") {
            const Atributos a = atributos(corpo.sliced(e));
            linha = a.r.isEmpty() ? linha + 1 : inteiroBytes(a.r, -1);
            if (linha < 1 || linha > m_limites.maxLinhas)
                throw ErroPlanilha(kDanificado + QStringLiteral(" (linha %1)").arg(linha));
            coluna = 0;
            if (m_progresso && ++contador % 2000 == 0)
                m_progresso(i, n);
        } else if (nome == "c") {
            const Atributos a = atributos(corpo.sliced(e));
            int col = coluna + 1;
            int lin = linha;
            if (!a.r.isEmpty() && !referenciaBytes(a.r, col, lin))
                throw ErroPlanilha(kDanificado + QStringLiteral(" (célula ") + QString::fromUtf8(a.r) + QLatin1Char(')'));
            if (lin < 1 || lin > m_limites.maxLinhas || col < 1 || col > m_limites.maxColunas)
                throw ErroPlanilha(kDanificado + QStringLiteral(" (célula fora dos limites)"));
            linha = lin;
            coluna = col;
            linCel = lin;
            colCel = col;
            tipo = a.t;
            estilo = inteiroBytes(a.s, 0);
            valor.clear();
            embutido.clear();
            temValor = temEmbutido = false;
            emValor = emEmbutido = emT = false;
            fonetico = 0;
            emCelula = !vazio;
        } else if (emCelula && nome == "v" && !vazio) {
            emValor = true;
            temValor = true;
        } else if (emCelula && nome == "is" && !vazio) {
            emEmbutido = true;
            temEmbutido = true;
        } else if (emEmbutido && nome == "t" && !vazio) {
            emT = true;
        } else if (emEmbutido && nome == "rPh" && !vazio) {
            ++fonetico;
        } else if (emCelula && nome == "v") {
            temValor = true; // <v/>: an empty value
        }
    }
    if (!fimDados)
        throw ErroPlanilha(kDanificado);
}

// ---- .xls ----------------------------------------------------------------------------------

Planilha lerXls(const QString &arquivo, const Limites &limites, const std::function<void(qint64, qint64)> &progresso)
{
    const void *h = nullptr;
    const QByteArray caminho = QFile::encodeName(arquivo);
    if (freexl_open(caminho.constData(), &h) != FREEXL_OK || !h) {
        if (h)
            freexl_close(h);
        throw ErroPlanilha(kDanificado);
    }
    struct Fechar
    {
        const void *h;
        ~Fechar() { freexl_close(h); }
    } fechar{h};
    unsigned int linhas = 0;
    unsigned short colunas = 0;
    if (freexl_select_active_worksheet(h, 0) != FREEXL_OK || freexl_worksheet_dimensions(h, &linhas, &colunas) != FREEXL_OK)
        throw ErroPlanilha(kDanificado);
    if (linhas > unsigned(limites.maxLinhas) || colunas > limites.maxColunas)
        throw ErroPlanilha(kDanificado + QStringLiteral(" (dimensões fora dos limites)"));
    Planilha p;
    for (unsigned int l = 0; l < linhas; ++l) {
        for (unsigned short c = 0; c < colunas; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(h, l, c, &v) != FREEXL_OK)
                continue;
            Celula cel;
            switch (v.type) {
            case FREEXL_CELL_INT:
                cel.tipo = Celula::Tipo::Numero;
                cel.numero = v.value.int_value;
                break;
            case FREEXL_CELL_DOUBLE:
                cel.tipo = Celula::Tipo::Numero;
                cel.numero = v.value.double_value;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                if (v.value.text_value && *v.value.text_value) {
                    cel.tipo = Celula::Tipo::Texto;
                    cel.texto = QString::fromUtf8(v.value.text_value);
                }
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME: {
                // "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS"
                const QString t = QString::fromUtf8(v.value.text_value ? v.value.text_value : "");
                const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
                if (!d.isValid())
                    break;
                const QTime hora = t.size() > 10 ? QTime::fromString(t.mid(11), QStringLiteral("HH:mm:ss")) : QTime();
                cel.tipo = Celula::Tipo::Data;
                cel.numero = serialDaData(d) + (hora.isValid() ? hora.msecsSinceStartOfDay() / 86400000.0 : 0.0);
                break;
            }
            case FREEXL_CELL_TIME: {
                const QTime hora = QTime::fromString(QString::fromUtf8(v.value.text_value ? v.value.text_value : ""),
                                                     QStringLiteral("HH:mm:ss"));
                cel.tipo = Celula::Tipo::Numero;
                cel.numero = hora.isValid() ? hora.msecsSinceStartOfDay() / 86400000.0 : 0.0;
                break;
            }
            default:
                break;
            }
            p.definir(int(l) + 1, int(c) + 1, std::move(cel));
        }
        if (progresso && l % 2000 == 1999)
            progresso(l + 1, linhas);
    }
    return p;
}

} // namespace

Planilha lerPlanilha(const QString &arquivo, const std::function<void(qint64, qint64)> &progresso,
                     const Limites &limites)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroPlanilha(QStringLiteral("O arquivo não foi encontrado ou não pode ser lido: ") + f.errorString());
    const QByteArray inicio = f.read(8);
    f.close();
    if (inicio.startsWith(QByteArray("PK\x03\x04", 4)))
        return LeitorXlsx(arquivo, limites, progresso).ler();
    if (inicio.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return lerXls(arquivo, limites, progresso);
    throw ErroPlanilha(kDanificado);
}

} // namespace qv::sheet
