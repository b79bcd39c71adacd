#include "qv/finance/receivables/collectionnotice.h"

#include "qv/db/clientdataset.h"
#include "qv/db/types.h"
#include "qv/format.h"

#include <QFile>
#include <QSet>
#include <QStringDecoder>

namespace qv::finance::receivables {

namespace {

const QString kSaudacao = QStringLiteral("<saudacao>");
const QString kParcelas = QStringLiteral("<parcelas>");
const QString kCabecalho = QStringLiteral("Parcelas em atraso:");

qv::Decimal dec(const QVariant &v)
{
    return v.isNull() ? qv::Decimal() : qv::db::toDecimal(v);
}

} // namespace

QString CollectionNotice::saudacao(const QTime &agora)
{
    if (agora < QTime(12, 0))
        return QStringLiteral("Bom dia,");
    if (agora < QTime(18, 0))
        return QStringLiteral("Boa tarde,");
    return QStringLiteral("Boa Noite,");
}

QString CollectionNotice::linhaParcela(const ParcelaAtrasada &p)
{
    return QStringLiteral("R$ ") + qv::formatFloat(QStringLiteral("#,##0.00"), p.valor) + QStringLiteral(" Venceu: ")
           + qv::formatDate(p.vencimento) + QStringLiteral(" ==> ") + QString::number(p.dias)
           + QStringLiteral(" Dias em Atraso");
}

bool CollectionNotice::atrasada(const qv::Decimal &recebido, const QDate &vencimento, const QDate &hoje)
{
    return !(recebido > qv::Decimal()) && vencimento.isValid() && vencimento < hoje;
}

bool CollectionNotice::enderecoValido(const QString &email)
{
    const QString e = email.trimmed();
    return !e.isEmpty() && e.contains(QLatin1Char('@')) && e.contains(QLatin1Char('.'));
}

std::optional<QStringList> CollectionNotice::lerModelo(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    // the template is written by hand: UTF-8, or the Windows code page of older installations
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(bytes);
    if (utf8.hasError())
        texto = QString::fromLatin1(bytes);
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList linhas = texto.split(QLatin1Char('\n'));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();   // the newline that ends the last line
    return linhas;
}

namespace {

// The template's lines with the greeting and `parcelas` in place of "<parcelas>"; without
// amounts the heading of the instalment lines becomes an empty line too.
QStringList preencher(const std::optional<QStringList> &modelo, const QTime &agora, const QStringList &parcelas,
                      bool semValores)
{
    QStringList out;
    if (!modelo)
        return out;
    for (const QString &l : *modelo) {
        if (l == kSaudacao)
            out << CollectionNotice::saudacao(agora);
        else if (l == kParcelas)
            out << parcelas;
        else if (semValores && l.trimmed() == kCabecalho)
            out << QString();
        else
            out << l;
    }
    return out;
}

} // namespace

QStringList CollectionNotice::corpo(const std::optional<QStringList> &modelo, const QTime &agora,
                                    const std::vector<ParcelaAtrasada> &parcelas)
{
    QStringList linhas;
    for (const ParcelaAtrasada &p : parcelas)
        linhas << linhaParcela(p);
    return preencher(modelo, agora, linhas, false);
}

QStringList CollectionNotice::corpoParaTodos(const std::optional<QStringList> &modelo, const QTime &agora)
{
    return preencher(modelo, agora, {QString()}, true);
}

std::vector<ParcelaAtrasada> CollectionNotice::parcelasAtrasadas(const qv::db::ClientDataset &lista, const QDate &hoje,
                                                                 std::optional<qint64> cliente)
{
    std::vector<ParcelaAtrasada> out;
    if (!lista.isOpen())
        return out;
    const int iv = lista.fieldIndex(QStringLiteral("VLR_REC")), id = lista.fieldIndex(QStringLiteral("VENC_REC")),
              it = lista.fieldIndex(QStringLiteral("TOTAL_REC")), ic = lista.fieldIndex(QStringLiteral("CODCLI_REC"));
    for (int r = 0, n = lista.recordCount(); r < n; ++r) {
        if (cliente && (ic < 0 || lista.valueAt(r, ic).toLongLong() != *cliente))
            continue;
        const QDate venc = lista.valueAt(r, id).toDate();
        if (!atrasada(dec(lista.valueAt(r, it)), venc, hoje))
            continue;
        out.push_back({dec(lista.valueAt(r, iv)), venc, int(venc.daysTo(hoje))});
    }
    return out;
}

QStringList CollectionNotice::destinatarios(const qv::db::ClientDataset &geral, const QDate &hoje)
{
    QStringList out;
    if (!geral.isOpen())
        return out;
    const int ie = geral.fieldIndex(QStringLiteral("E_MAIL_CLI")), id = geral.fieldIndex(QStringLiteral("VENC_REC")),
              it = geral.fieldIndex(QStringLiteral("TOTAL_REC"));
    if (ie < 0)
        return out;
    QSet<QString> vistos;
    for (int r = 0, n = geral.recordCount(); r < n; ++r) {
        if (!atrasada(dec(geral.valueAt(r, it)), geral.valueAt(r, id).toDate(), hoje))
            continue;
        const QString email = geral.valueAt(r, ie).toString().trimmed();
        if (!enderecoValido(email))
            continue;
        const QString chave = email.toLower();
        if (vistos.contains(chave))
            continue;
        vistos.insert(chave);
        out << email;
    }
    return out;
}

} // namespace qv::finance::receivables
