#include "qv/finance/cash/registro.h"

#include "qv/datamodule/tdm.h"
#include "qv/finance/cash/tform_caixa.h"
#include "qv/finance/cash/tform_relcaixa.h"
#include "qv/login/login.h"
#include "qv/login/tform_acesso.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/printing/printing.h"
#include "qv/messages.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>

namespace qv::finance::cash {

using qv::mainwindow::ContextoJanela;

void registrarJanelasCaixa(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_caixa"), [](ContextoJanela &c) {
        TForm_caixa w(c.dm, c.estado, c.pai);
        w.abrirAjuda = [pai = c.pai] { qv::mainwindow::AbrirAjuda(pai); };
        w.calculadora = [&w] { qv::mainwindow::Abacor1Click(&w); };
        w.autorizar = [&c, &w] {
            c.dm.ModoAcesso = qv::login::kModoAutorizacao;
            qv::login::abrirFormAcesso(c.dm, c.estado.operador, c.estado.cfg.CfgMon, &w);
        };
        w.relatorios = [&c, &w] {
            // the report's lists are the cash book's own; its own choices stay as they are
            QStringList categorias, operadores;
            for (int i = 0; i < w.CMB_CATEGORIA->count(); ++i)
                categorias << w.CMB_CATEGORIA->itemText(i);
            for (int i = 0; i < w.ComboBox2->count(); ++i)
                operadores << w.ComboBox2->itemText(i);
            TForm_relcaixa rel(c.dm.CONEX, categorias, operadores, w.ComboBox2->currentIndex(), &w);
            auto *form1 = qobject_cast<qv::mainwindow::TForm1 *>(c.pai);
            QPointer<qv::mainwindow::TForm1> f1 = form1;
            rel.empresa = form1 && form1->LBL_EMPRESA ? form1->LBL_EMPRESA->text() : c.estado.EmpNomeFantasia;
            rel.impRelatorio = c.estado.NomeImpRelatorio;
            rel.abrirImpressao = [f1, &rel, &c](std::unique_ptr<qv::report::Report> r, const QString &titulo) {
                if (f1)
                    f1->AbrirImpressao(std::move(r), titulo);
                else
                    qv::printing::AbrirImpressao(std::move(r), titulo, c.estado.EmpNomeFantasia, &rel);
            };
            rel.exec();
        };
        w.exportar = [&w](const qv::db::DatasetTableModel &m, const QString &legenda, const QList<int> &ordem) {
            qv::mainwindow::ExportarExcel(m, legenda, &w, ordem);
        };
        w.exec();
    });
}

} // namespace qv::finance::cash
