#include "qv/sheet/testing.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryFile>

#include <xlsxwriter.h>
#include <zip.h>

#include <cstring>
#include <stdexcept>

namespace qv::sheet {

void escreverXlsx(const QString &arquivo, const Linhas &linhas, const OpcoesXlsx &opcoes)
{
    const QByteArray caminho = QFile::encodeName(arquivo);
    lxw_workbook_options o{};
    // in constant memory the writer puts text inline in the sheet, not in the shared strings
    o.constant_memory = opcoes.memoriaConstante || opcoes.textosEmbutidos ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *wb = workbook_new_opt(caminho.constData(), &o);
    if (!wb)
        throw std::runtime_error("workbook_new");
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *fData = workbook_add_format(wb);
    format_set_num_format(fData, "dd/mm/yyyy");
    for (int l = 0; l < linhas.size(); ++l) {
        const QVariantList &linha = linhas[l];
        for (int c = 0; c < linha.size(); ++c) {
            const QVariant &v = linha[c];
            if (!v.isValid() || v.isNull())
                continue;
            const auto row = lxw_row_t(l);
            const auto col = lxw_col_t(c);
            switch (v.typeId()) {
            case QMetaType::QString: {
                const QByteArray b = v.toString().toUtf8();
                worksheet_write_string(ws, row, col, b.constData(), nullptr);
                break;
            }
            case QMetaType::QDate: {
                const QDate d = v.toDate();
                double serial = double(QDate(1899, 12, 30).daysTo(d));
                if (opcoes.data1904)
                    serial -= 1462;
                worksheet_write_number(ws, row, col, serial, fData);
                break;
            }
            case QMetaType::Bool:
                worksheet_write_boolean(ws, row, col, v.toBool(), nullptr);
                break;
            default:
                worksheet_write_number(ws, row, col, v.toDouble(), nullptr);
                break;
            }
        }
    }
    if (workbook_close(wb) != LXW_NO_ERROR)
        throw std::runtime_error("workbook_close");
    if (opcoes.data1904)
        mudarParte(arquivo, QStringLiteral("xl/workbook.xml"), [](QByteArray x) {
            const int i = x.indexOf("<workbookPr");
            if (i < 0)
                throw std::runtime_error("workbookPr");
            x.insert(i + int(std::strlen("<workbookPr")), " date1904=\"1\"");
            return x;
        });
}

void escreverXls(const QString &arquivo, const Linhas &linhas)
{
    QJsonArray dados;
    for (const QVariantList &linha : linhas) {
        QJsonArray l;
        for (const QVariant &v : linha) {
            if (!v.isValid() || v.isNull())
                l.append(QJsonValue());
            else if (v.typeId() == QMetaType::QDate)
                l.append(QJsonArray{QStringLiteral("data"), v.toDate().toString(Qt::ISODate)});
            else if (v.typeId() == QMetaType::QString)
                l.append(v.toString());
            else if (v.typeId() == QMetaType::Bool)
                l.append(QJsonArray{QStringLiteral("logico"), v.toBool()});
            else
                l.append(v.toDouble());
        }
        dados.append(l);
    }
    static const char *script = R"(
import sys, json, datetime, xlwt
linhas = json.load(sys.stdin)
wb = xlwt.Workbook(encoding='utf-8')
ws = wb.add_sheet('Planilha1')
fd = xlwt.XFStyle(); fd.num_format_str = 'dd/mm/yyyy'
for l, linha in enumerate(linhas):
    for c, v in enumerate(linha):
        if v is None:
            continue
        if isinstance(v, list) and v[0] == 'data':
            ws.write(l, c, datetime.datetime.strptime(v[1], '%Y-%m-%d'), fd)
        elif isinstance(v, list) and v[0] == 'logico':
            ws.write(l, c, bool(v[1]))
        else:
            ws.write(l, c, v)
wb.save(sys.argv[1])
)";
    QProcess p;
    // Debian's interpreter, which python3-xlwt extends (not one of a user's own)
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                             : QStringLiteral("python3");
    p.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), arquivo});
    if (!p.waitForStarted(10000))
        throw std::runtime_error("python3 não iniciou");
    p.write(QJsonDocument(dados).toJson(QJsonDocument::Compact));
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(("python3-xlwt: " + p.readAllStandardError()).toStdString());
}

void mudarParte(const QString &arquivo, const QString &parte, const std::function<QByteArray(QByteArray)> &mudar)
{
    const QByteArray caminho = QFile::encodeName(arquivo);
    int erro = 0;
    zip_t *z = zip_open(caminho.constData(), 0, &erro);
    if (!z)
        throw std::runtime_error("zip_open");
    const QByteArray nome = parte.toUtf8();
    const zip_int64_t idx = zip_name_locate(z, nome.constData(), 0);
    if (idx < 0) {
        zip_discard(z);
        throw std::runtime_error("parte ausente");
    }
    zip_stat_t st;
    zip_stat_index(z, zip_uint64_t(idx), 0, &st);
    QByteArray conteudo(qsizetype(st.size), '\0');
    zip_file_t *f = zip_fopen_index(z, zip_uint64_t(idx), 0);
    zip_fread(f, conteudo.data(), st.size);
    zip_fclose(f);
    static QByteArray novo; // kept alive until zip_close copies it
    novo = mudar(conteudo);
    zip_source_t *s = zip_source_buffer(z, novo.constData(), zip_uint64_t(novo.size()), 0);
    if (!s || zip_file_replace(z, zip_uint64_t(idx), s, 0) < 0) {
        zip_discard(z);
        throw std::runtime_error("zip_file_replace");
    }
    if (zip_close(z) < 0) {
        zip_discard(z);
        throw std::runtime_error("zip_close");
    }
}

} // namespace qv::sheet
