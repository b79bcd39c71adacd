#include "qv/maintenance/accessories/registro.h"

#include "qv/datamodule/tdm.h"
#include "qv/maintenance/accessories/tform_anot.h"
#include "qv/maintenance/accessories/tform_calendario.h"
#include "qv/maintenance/accessories/tform_sobre.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/operators/operatorsession.h"

#include <QPointer>

namespace qv::maintenance::accessories {

void registrarJanelasAcessorios(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_calendario"), [](qv::mainwindow::ContextoJanela &c) {
        TForm_calendario w(QDate::currentDate(), c.pai);
        w.exec();
    });
    r.registrar(QStringLiteral("TForm_sobre"), [](qv::mainwindow::ContextoJanela &c) {
        TForm_sobre w(c.pai);
        w.exec();
    });
    r.registrar(QStringLiteral("TForm_anot"), [](qv::mainwindow::ContextoJanela &c) {
        const auto &s = c.estado.operador;
        TForm_anot w(c.dm.CONEX, {s.CodOperador, s.NomeOperador, s.NivelOperador}, c.pai);
        w.abrirAjuda = [pai = QPointer<QWidget>(c.pai)] { qv::mainwindow::AbrirAjuda(pai); };
        w.exec();
    });
}

} // namespace qv::maintenance::accessories
