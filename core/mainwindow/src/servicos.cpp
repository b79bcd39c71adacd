#include "qv/mainwindow/servicos.h"

#include "qv/datahome.h"
#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/tablemodel.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"
#include "qv/operators/tform_operador.h"
#include "qv/wholefile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>
#include <QDialog>

#include <xlsxwriter.h>

#include <cmath>

namespace qv::mainwindow {

// ---- permission ---------------------------------------------------------------------------

namespace {
const QStringList &colunasPermissao()
{
    static const QStringList c = {
        QStringLiteral("ALT_SLD_ESTOQ"),   QStringLiteral("ALT_RECEBER"),        QStringLiteral("ALT_PAGAR"),
        QStringLiteral("MOVG_PG"),         QStringLiteral("MOVG_RC"),            QStringLiteral("AC_CADPROD"),
        QStringLiteral("AC_CAIXA"),        QStringLiteral("PASS_LIMETE_DESC"),   QStringLiteral("PERM_ALT_VEND"),
        QStringLiteral("PERM_EXC_TROCAR"), QStringLiteral("PERM_MOVCAIXAOUTRO"), QStringLiteral("PERM_ACS_CARTCQ"),
        QStringLiteral("PAGTO_FUNC"),      QStringLiteral("MNT"),                QStringLiteral("PERM_VALE"),
        QStringLiteral("PERM_EXC_VEDIT"),  QStringLiteral("PERM_ACES_COMPRA"),   QStringLiteral("PERM_ACES_RES_VEND_COMP"),
    };
    return c;
}
} // namespace

bool VerificaPermissao(qv::db::Connection &c, const QString &coluna, int codOperador)
{
    const QString col = coluna.trimmed().toUpper();
    if (!colunasPermissao().contains(col))
        return false;
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const QVariant v = qv::db::selectValue(tr, QStringLiteral("Select ") + col + QStringLiteral(" from operador where codigo=:COD"),
                                           {{QStringLiteral("COD"), codOperador}});
    return !v.isNull() && v.toString().trimmed() == QLatin1String("1");
}

// ---- spreadsheet ----------------------------------------------------------------------------

QList<ColunaExportada> colunasDaGrade(const qv::db::DatasetTableModel &modelo)
{
    QList<ColunaExportada> r;
    for (int c = 0; c < modelo.columnCount(); ++c) {
        const int fi = modelo.fieldIndexOfColumn(c);
        if (fi < 0 || !modelo.dataset())
            continue;
        r.append({modelo.dataset()->field(fi).name, modelo.headerData(c, Qt::Horizontal).toString()});
    }
    return r;
}

QString arquivoExportacao(const QString &legenda, const QDateTime &quando)
{
    QString nome = legenda.trimmed();
    nome.replace(QRegularExpression(QStringLiteral("[^\\w\\- ]+"), QRegularExpression::UseUnicodePropertiesOption),
                 QStringLiteral(" "));
    nome = nome.simplified().replace(QLatin1Char(' '), QLatin1Char('_'));
    if (nome.isEmpty())
        nome = QStringLiteral("Exportacao");
    const QString pasta = qv::dataPath(QStringLiteral("Exportacoes"));
    QDir().mkpath(pasta);
    return pasta + QLatin1Char('/') + nome.left(60) + QLatin1Char('_') + quando.toString(QStringLiteral("yyyyMMdd_HHmmss")) +
           QStringLiteral(".xlsx");
}

namespace {
QString nomePlanilha(const QString &titulo)
{
    QString n = titulo;
    n.remove(QRegularExpression(QStringLiteral("[\\[\\]\\:\\*\\?\\/\\\\']")));
    n = n.simplified().left(31);
    return n.isEmpty() ? QStringLiteral("Planilha1") : n;
}
} // namespace

namespace {
bool gravarPlanilha(const QString &arquivo, const qv::db::ClientDataset &ds, const QList<ColunaExportada> &colunas,
                    const QString &titulo, const std::function<void(int, int)> &progresso, QString *erro,
                    const QList<int> &ordem);
} // namespace

bool exportarPlanilha(const QString &arquivo, const qv::db::ClientDataset &ds, const QList<ColunaExportada> &colunas,
                      const QString &titulo, const std::function<void(int, int)> &progresso, QString *erro,
                      const QList<int> &ordem)
{
    // the workbook goes to a temporary file beside the target, which it replaces only
    // when complete
    const QString falha = qv::writeFileWhole(arquivo, [&](const QString &temporario) {
        QString motivo;
        return gravarPlanilha(temporario, ds, colunas, titulo, progresso, &motivo, ordem) ? QString() : motivo;
    });
    if (!falha.isEmpty()) {
        if (erro)
            *erro = falha;
        return false;
    }
    return true;
}

namespace {
bool gravarPlanilha(const QString &arquivo, const qv::db::ClientDataset &ds, const QList<ColunaExportada> &colunas,
                    const QString &titulo, const std::function<void(int, int)> &progresso, QString *erro,
                    const QList<int> &ordem)
{
    using qv::db::FieldType;
    const QByteArray caminho = QFile::encodeName(arquivo);
    lxw_workbook *wb = workbook_new(caminho.constData());
    if (!wb) {
        if (erro)
            *erro = QStringLiteral("Não foi possível criar o arquivo %1").arg(arquivo);
        return false;
    }
    const QByteArray nome = nomePlanilha(titulo).toUtf8();
    lxw_worksheet *ws = workbook_add_worksheet(wb, nome.constData());
    lxw_format *fData = workbook_add_format(wb);
    format_set_num_format(fData, "dd/mm/yyyy");
    lxw_format *fMoeda = workbook_add_format(wb);
    format_set_num_format(fMoeda, "\"R$\" #,##0.00");
    lxw_format *fTitulo = workbook_add_format(wb);
    format_set_bold(fTitulo);

    std::vector<int> larguras(colunas.size(), 8);
    const auto medir = [&](int c, const QString &t) { larguras[c] = std::max(larguras[c], int(t.size()) + 2); };

    for (int c = 0; c < colunas.size(); ++c) {
        const QByteArray t = colunas[c].titulo.toUtf8();
        worksheet_write_string(ws, 0, lxw_col_t(c), t.constData(), fTitulo);
        medir(c, colunas[c].titulo);
    }
    std::vector<int> indices;
    for (const auto &col : colunas)
        indices.push_back(ds.fieldIndex(col.campo));

    const int total = ordem.isEmpty() ? ds.recordCount() : int(ordem.size());
    for (int i = 0; i < total; ++i) {
        const lxw_row_t linha = lxw_row_t(i + 1);
        const int r = ordem.isEmpty() ? i : ordem.at(i); // the dataset's row written here
        if (r < 0 || r >= ds.recordCount())
            continue;
        for (int c = 0; c < colunas.size(); ++c) {
            const int fi = indices[c];
            if (fi < 0)
                continue;
            const qv::db::FieldDef &f = ds.field(fi);
            const QVariant v = ds.valueAt(r, fi);
            if (v.isNull() || !v.isValid())
                continue;
            switch (f.type) {
            case FieldType::Double:
            case FieldType::Decimal: {
                const double d = f.type == FieldType::Decimal ? qv::db::toDecimal(v).toDouble() : v.toDouble();
                const bool moeda = f.type == FieldType::Double || f.scale == 2;
                worksheet_write_number(ws, linha, lxw_col_t(c), d, moeda ? fMoeda : nullptr);
                medir(c, QString::number(d, 'f', 2) + QStringLiteral("    "));
                break;
            }
            case FieldType::Integer:
                worksheet_write_number(ws, linha, lxw_col_t(c), v.toDouble(), nullptr);
                medir(c, v.toString());
                break;
            case FieldType::Date: {
                const QDate d = v.toDate();
                if (!d.isValid())
                    break;
                lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0.0};
                worksheet_write_datetime(ws, linha, lxw_col_t(c), &dt, fData);
                medir(c, QStringLiteral("00/00/0000"));
                break;
            }
            default: {
                QString t;
                if (f.type == FieldType::DateTime)
                    t = v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
                else if (f.type == FieldType::Time)
                    t = v.toTime().toString(QStringLiteral("HH:mm:ss"));
                else if (f.type == FieldType::Boolean)
                    t = v.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
                else
                    t = v.toString();
                const QByteArray b = t.toUtf8();
                worksheet_write_string(ws, linha, lxw_col_t(c), b.constData(), nullptr);
                medir(c, t);
                break;
            }
            }
        }
        if (progresso)
            progresso(i + 1, total);
    }
    for (int c = 0; c < colunas.size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::min(larguras[c], 60), nullptr);
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        if (erro)
            *erro = QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
    return true;
}
} // namespace

namespace {
AbridorArquivos &abridor()
{
    static AbridorArquivos a;
    return a;
}
IniciadorProgramas &iniciador()
{
    static IniciadorProgramas i;
    return i;
}
} // namespace

void definirAbridor(AbridorArquivos a)
{
    abridor() = std::move(a);
}

bool abrirNoDesktop(const QString &alvo)
{
    if (abridor())
        return abridor()(alvo);
    const QUrl url = QFileInfo::exists(alvo) ? QUrl::fromLocalFile(QFileInfo(alvo).absoluteFilePath()) : QUrl(alvo);
    // xdg-open tells by its exit code when nothing on this computer opens the target (no
    // browser): it is asked and waited for a few seconds; still running then, it opened
    const QString xdg = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdg.isEmpty())
        return QDesktopServices::openUrl(url);
    auto *p = new QProcess;
    p->setProgram(xdg);
    p->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString()});
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    p->start();
    if (!p->waitForStarted(3000)) {
        delete p;
        return false;
    }
    if (p->waitForFinished(4000)) {
        const bool ok = p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
        delete p;
        return ok;
    }
    // a browser in the foreground: left running (not ended with the program)
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    return true;
}

QString ExportarExcel(const qv::db::DatasetTableModel &grade, const QString &legenda, QWidget *parent,
                      const QList<int> &ordem)
{
    const qv::db::ClientDataset *ds = grade.dataset();
    if (!ds || !ds->isOpen()) {
        qv::Messages::error(kFalhaExportacao, parent);
        return {};
    }
    const QString arquivo = arquivoExportacao(legenda);

    QDialog progresso(parent);
    progresso.setObjectName(QStringLiteral("Panel_exporta"));
    progresso.setWindowTitle(QStringLiteral("QUORVEL - Exportando"));
    auto *lay = new QVBoxLayout(&progresso);
    lay->addWidget(new QLabel(QStringLiteral("Exportando dados para a planilha..."), &progresso));
    auto *gauge = new QProgressBar(&progresso);
    gauge->setRange(0, std::max(1, ds->recordCount()));
    lay->addWidget(gauge);
    progresso.show();
    QString erro;
    const bool ok = exportarPlanilha(arquivo, *ds, colunasDaGrade(grade), legenda,
                                     [&](int linha, int) {
                                         gauge->setValue(linha);
                                         QCoreApplication::processEvents();
                                     },
                                     &erro, ordem);
    progresso.close();
    if (!ok) {
        // the reason (a full disk, a folder without rights) goes with the message
        qv::Messages::error(erro.isEmpty() ? kFalhaExportacao : kFalhaExportacao + QStringLiteral("\n\n") + erro, parent);
        return {};
    }
    abrirNoDesktop(arquivo);
    return arquivo;
}

// ---- help -----------------------------------------------------------------------------------

QString arquivoAjuda()
{
    QStringList candidatos;
    candidatos << qv::dataPath(kNomeAjuda);
    const QString app = QCoreApplication::applicationDirPath();
    if (!app.isEmpty()) {
        candidatos << app + QLatin1Char('/') + kNomeAjuda;
        candidatos << app + QStringLiteral("/../share/quorvel/") + kNomeAjuda;
    }
#ifdef QV_AJUDA_FONTE
    candidatos << QStringLiteral(QV_AJUDA_FONTE);
#endif
    for (const QString &c : candidatos)
        if (QFileInfo(c).isFile())
            return QFileInfo(c).absoluteFilePath();
    return {};
}

void AbrirAjuda(QWidget *parent)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString arq = arquivoAjuda();
    const bool aberto = !arq.isEmpty() && abrirNoDesktop(arq);
    QApplication::restoreOverrideCursor();
    if (arq.isEmpty())
        qv::Messages::warning(kFalhaAjuda, parent);
    else if (!aberto)
        qv::Messages::warning(kSemProgramaAjuda.arg(QDir::toNativeSeparators(arq)), parent);
}

void instalarAjudaPadrao()
{
    qv::operators::TForm_operador::definirAjudaPadrao([](QWidget *pai) { AbrirAjuda(pai); });
}

// ---- calculator ---------------------------------------------------------------------------

QString caminhoAbacor(const QString &pastaPrograma)
{
    const QString env = qEnvironmentVariable("QV_ABACOR");
    if (!env.isEmpty())
        return QFileInfo(env).isExecutable() ? env : QString();
    const QStringList candidatos = {
        pastaPrograma + QStringLiteral("/Abacor"),                // installation: one bin folder
        pastaPrograma + QStringLiteral("/../calculator/Abacor"),  // build tree: app/Quorvel
    };
    for (const QString &c : candidatos) {
        const QFileInfo fi(QDir::cleanPath(c));
        if (fi.isFile() && fi.isExecutable())
            return QDir::cleanPath(fi.absoluteFilePath());
    }
    return {};
}

void definirIniciador(IniciadorProgramas i)
{
    iniciador() = std::move(i);
}

bool iniciarPrograma(const QString &programa, const QStringList &argumentos)
{
    if (iniciador())
        return iniciador()(programa, argumentos);
    return QProcess::startDetached(programa, argumentos, QFileInfo(programa).absolutePath());
}

bool Abacor1Click(QWidget *parent)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString prog = caminhoAbacor(QCoreApplication::applicationDirPath());
    const bool ok = !prog.isEmpty() && iniciarPrograma(prog);
    QApplication::restoreOverrideCursor();
    if (!ok)
        qv::Messages::warning(kFalhaCalculadora, parent);
    return ok;
}

// ---- printer, database folder --------------------------------------------------------------

QString NomeImpressoraPadrao()
{
    return QPrinterInfo::defaultPrinterName();
}

QString pastaDoBanco(const QString &database, const QString &prefixoServidor)
{
    QString t = database.trimmed();
    if (!prefixoServidor.isEmpty()) {
        const int p = t.indexOf(QLatin1Char(':'));
        if (p >= 1 && p + 1 < t.size() && t.at(p + 1) == QLatin1Char('\\'))
            t = t.mid(p - 1);   // "\\SRV\C:\path": from the drive letter
        else if (p >= 0)
            t = t.mid(p + 1);   // "host:/path" or "host/port:/path"
    }
    const int s = std::max(t.lastIndexOf(QLatin1Char('/')), t.lastIndexOf(QLatin1Char('\\')));
    return s < 0 ? QString() : t.left(s + 1);
}

} // namespace qv::mainwindow
