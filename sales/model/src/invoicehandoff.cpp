#include "qv/sales/model/invoicehandoff.h"

#include "qv/datahome.h"
#include "qv/mainwindow/modulofiscal.h"
#include "qv/messages.h"
#include "qv/settings/inifile.h"

#include <QApplication>
#include <QFileInfo>

namespace qv::sales {

bool InvoiceHandOff::aplicavel(bool notaFiscalAtiva, const QString &tipoVenda)
{
    return notaFiscalAtiva && tipoVenda != QStringLiteral("Serviços");
}

QString InvoiceHandOff::arquivoHandOff()
{
    return qv::dataPath(QStringLiteral("DADOS/DadosEmitExp.ini"));
}

bool InvoiceHandOff::EmitirNFDireta(int numVenda)
{
    try {
        qv::IniFile(arquivoHandOff()).writeString(QStringLiteral("VENDAS"), QStringLiteral("PEDIDO_VENDA"), QString::number(numVenda));
        // read back from the disk (a fresh reader): the issuer must find this number there
        if (qv::IniFile(arquivoHandOff()).readString(QStringLiteral("VENDAS"), QStringLiteral("PEDIDO_VENDA"))
            != QString::number(numVenda))
            throw std::runtime_error("não foi possível gravar o arquivo de dados da Nota Fiscal");
    } catch (const std::exception &e) {
        qv::Messages::error(QString::fromUtf8(e.what()));
        return false;
    }
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString motivo = qv::mainwindow::iniciarModuloFiscal();
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::restoreOverrideCursor();
    if (!motivo.isEmpty()) {
        qv::Messages::error(kMsgFalhaModuloFiscal + motivo);
        return false;
    }
    return true;
}

} // namespace qv::sales
