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
            if (x.isStartElement() && x.name() == QLatin1String("si"))
                m_textos.push_back(textoRico(x));
        }
        verificar(x, *p);
    }

    // "AB12" -> column 28, row 12; false when it is not a reference.
    static bool referencia(QStringView r, int &coluna, int &linha)
    {
        int i = 0;
        qint64 c = 0;
        while (i < r.size() && r[i].isLetter()) {
            const char16_t u = r[i].toUpper().unicode();
            if (u < u'A' || u > u'Z')
                return false;
            c = c * 26 + (u - u'A' + 1);
            if (c > 1 << 20)
                return false;
            ++i;
        }
        qint64 l = 0;
        int digitos = 0;
        while (i < r.size() && r[i].isDigit()) {
            l = l * 10 + (r[i].unicode() - u'0');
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

    void lerPlanilha(Planilha &p)
    {
        qint64 tamanho = 0;
        auto parte = abrir(m_folha, &tamanho);
        if (!parte)
            throw ErroPlanilha(kDanificado);
        QXmlStreamReader x(parte.get());
        int linha = 0;
        int coluna = 0;
        int contador = 0;
        while (proximo(x)) {
            if (!x.isStartElement())
                continue;
            if (x.name() == QLatin1String("row")) {
                const auto r = x.attributes().value(QLatin1String("r"));
                linha = r.isEmpty() ? linha + 1 : r.toInt();
                if (linha < 1 || linha > m_limites.maxLinhas)
                    throw ErroPlanilha(kDanificado + QStringLiteral(" (linha %1)").arg(linha));
                coluna = 0;
                if (m_progresso && ++contador % 2000 == 0)
                    m_progresso(parte->lidos(), tamanho);
            } else if (x.name() == QLatin1String("c")) {
                const auto attrs = x.attributes();
                const auto r = attrs.value(QLatin1String("r"));
                int col = coluna + 1;
                int lin = linha;
                if (!r.isEmpty() && !referencia(r, col, lin))
                    throw ErroPlanilha(kDanificado + QStringLiteral(" (célula ") + r.toString() + QLatin1Char(')'));
                if (lin < 1 || lin > m_limites.maxLinhas || col < 1 || col > m_limites.maxColunas)
                    throw ErroPlanilha(kDanificado + QStringLiteral(" (célula fora dos limites)"));
                linha = lin;
                coluna = col;
                const QString tipo = attrs.value(QLatin1String("t")).toString();
                const int estilo = attrs.value(QLatin1String("s")).toInt();
                p.definir(lin, col, lerCelula(x, tipo, estilo));
            }
        }
        verificar(x, *parte);
        if (parte->falhou())
            throw ErroPlanilha(kDanificado);
    }

    // Reads one <c> element to its end.
    Celula lerCelula(QXmlStreamReader &x, const QString &tipo, int estilo)
    {
        QString valor;
        bool temValor = false;
        QString inline_;
        bool temInline = false;
        while (proximo(x)) {
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("v")) {
                    valor = x.readElementText(QXmlStreamReader::IncludeChildElements);
                    temValor = true;
                } else if (x.name() == QLatin1String("is")) {
                    inline_ = textoRico(x);
                    temInline = true;
                } else {
                    x.skipCurrentElement();
                }
            } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
                break;
            }
        }
        Celula c;
        if (tipo == QLatin1String("inlineStr")) {
            if (temInline && !inline_.isEmpty()) {
                c.tipo = Celula::Tipo::Texto;
                c.texto = inline_;
            }
            return c;
        }
        if (!temValor)
            return c;
        if (tipo == QLatin1String("s")) {
            bool ok = false;
            const qint64 i = valor.trimmed().toLongLong(&ok);
            if (!ok || i < 0 || i >= qint64(m_textos.size()))
                throw ErroPlanilha(kDanificado + QStringLiteral(" (texto compartilhado inexistente)"));
            if (!m_textos[size_t(i)].isEmpty()) {
                c.tipo = Celula::Tipo::Texto;
                c.texto = m_textos[size_t(i)];
            }
        } else if (tipo == QLatin1String("str")) {
            if (!valor.isEmpty()) {
                c.tipo = Celula::Tipo::Texto;
                c.texto = valor;
            }
        } else if (tipo == QLatin1String("b")) {
            c.tipo = Celula::Tipo::Logico;
            c.numero = valor.trimmed() == QLatin1String("1") ? 1 : 0;
        } else if (tipo == QLatin1String("e")) {
            c.tipo = Celula::Tipo::Erro;
            c.texto = valor;
        } else if (tipo == QLatin1String("d")) {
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

    Limites m_limites;
    std::function<void(qint64, qint64)> m_progresso;
    Contagem m_contagem;
    std::unique_ptr<zip_t, ZipFechar> m_zip;
    bool m_1904 = false;
    QString m_folha;
    std::vector<bool> m_estiloData;
    std::vector<QString> m_textos;
};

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
