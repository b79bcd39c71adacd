#include "qv/receipt/recini.h"

#include "qv/datahome.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace qv::receipt {

QStringList correspondentesPadrao()
{
    return {QStringLiteral("ao Pagamento da parcela de Nº"), QStringLiteral("ao Pagamento da Venda Nº"),
            QStringLiteral("à Prestação de Serviços"),       QStringLiteral("à Compra de Mercadorias"),
            QStringLiteral("ao Sinal de Negócio"),           QStringLiteral("ao Aluguel do mês de")};
}

bool garantirRecIni(const QString &pastaDados, QString *erro)
{
    const QString arquivo = qv::findCaseInsensitive(pastaDados, QStringLiteral("REC.INI"));
    if (QFileInfo::exists(arquivo))
        return true;
    QDir().mkpath(pastaDados);
    QSaveFile f(arquivo);
    if (f.open(QIODevice::WriteOnly)) {
        // CR LF, as the file is also edited by hand on other systems
        f.write(correspondentesPadrao().join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
        if (f.commit())
            return true;
    }
    if (erro)
        *erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, f.errorString());
    return false;
}

} // namespace qv::receipt
