#include "qv/finance/registers/registro.h"

#include "qv/finance/registers/tform_cart_banco.h"
#include "qv/finance/registers/tform_contaboleto.h"
#include "qv/finance/registers/tform_mov_pix.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"

namespace qv::finance::registers {

using qv::mainwindow::ContextoJanela;

void registrarJanelasCadastros(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TFORM_CART_BANCO"), [](ContextoJanela &c) {
        RegistroCartBanco reg = RegistroCartBanco::Bancos;
        if (c.comando == QLatin1String("CARTESDECRDITOS1Click"))
            reg = RegistroCartBanco::Cartoes;
        else if (c.comando == QLatin1String("CIDADES1Click"))
            reg = RegistroCartBanco::Cidades;
        TFORM_CART_BANCO w(c.dm, c.estado, reg, c.pai);
        w.abrirAjuda = [pai = c.pai] { qv::mainwindow::AbrirAjuda(pai); };
        w.exec();
    });
    r.registrar(QStringLiteral("TForm_contaboleto"), [](ContextoJanela &c) {
        TForm_contaboleto w(c.dm, c.estado, c.pai);
        w.abrirAjuda = [pai = c.pai] { qv::mainwindow::AbrirAjuda(pai); };
        w.exec();
    });
    r.registrar(QStringLiteral("TForm_Mov_PIX"), [](ContextoJanela &c) {
        TForm_Mov_PIX w(c.dm, c.estado, c.pai);
        w.exportar = [&w](const qv::db::DatasetTableModel &m, const QString &legenda) {
            qv::mainwindow::ExportarExcel(m, legenda, &w);
        };
        w.exec();
    });
}

} // namespace qv::finance::registers
