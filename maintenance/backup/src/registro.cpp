#include "qv/maintenance/backup/registro.h"

#include "qv/datamodule/tdm.h"
#include "qv/maintenance/backup/backup.h"
#include "qv/maintenance/backup/tform_bacrest.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"

#include <QApplication>
#include <QCoreApplication>

namespace qv::maintenance::backup {

void executarManutencao(qv::datamodule::TDM &dm, QWidget *pai)
{
    if (!Messages::ask(QStringLiteral("Essa operação irá organizar e ajustar melhor seu Banco de Dados... EFETUE ESSA "
                                      "OPERAÇÃO SOMENTE SE ESTIVER NO SERVIDOR, COM O PROGRAMA NAS DEMAIS MÁQUINAS "
                                      "CLIENTES FORA DE USO E EFETUE UM BACKUP ANTES"),
                       pai, true, Messages::kTitle, MsgIcon::Warning)) {
        Messages::plain(QStringLiteral("Processo CANCELADO"), pai);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Resultado r =
        manutencao(dm, [](const QString &) { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    QApplication::restoreOverrideCursor();
    if (r.ok)
        Messages::plain(r.mensagem, pai);
    else
        Messages::error(r.mensagem, pai);
}

void registrarJanelasBackup(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_bacrest"), [](qv::mainwindow::ContextoJanela &c) {
        const auto papel = c.comando == QLatin1String("Restaurao1Click") ? TForm_bacrest::Papel::Restauracao
                                                                          : TForm_bacrest::Papel::Backup;
        TForm_bacrest w(c.dm, papel, c.pai);
        w.exec();
    });
    r.registrar(QStringLiteral("MelhoraDesempenho"),
                [](qv::mainwindow::ContextoJanela &c) { executarManutencao(c.dm, c.pai); });
}

} // namespace qv::maintenance::backup
