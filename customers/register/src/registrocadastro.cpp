#include "qv/customers/register/registrocadastro.h"

#include "qv/customers/register/tform_cliente.h"
#include "qv/customers/register/tform_funcionario.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/messages.h"
#include "qv/printing/printing.h"
#include "qv/report/report.h"
#include "qv/search/tform_pesquisa.h"

#include <QLabel>
#include <QPointer>

namespace qv::customers {

using qv::mainwindow::ContextoJanela;
using qv::mainwindow::RegistroJanelas;

namespace {

struct Instancia
{
    QPointer<TForm_cliente> form;
    qv::datamodule::TDM *dm = nullptr;
    qv::mainwindow::EstadoForm1 *estado = nullptr;
};

Instancia &instancia()
{
    static Instancia i;
    return i;
}

void ligarContexto(TForm_cliente &w, ContextoJanela &c, RegistroJanelas *registro)
{
    auto *form1 = qobject_cast<qv::mainwindow::TForm1 *>(c.pai);
    QPointer<QWidget> pai = c.pai;
    qv::datamodule::TDM *dm = &c.dm;
    qv::mainwindow::EstadoForm1 *estado = &c.estado;
    ContextoCliente &ctx = w.contexto;
    ctx.pesquisar = [form1](std::function<void(qint64)> aoEscolher) {
        qv::search::TForm_pesquisa *p = form1 ? &form1->pesquisa() : qv::mainwindow::pesquisaGeral();
        if (!p)
            return;
        p->reiniciarCampoSeOutroModo(QStringLiteral("CLIENTES"));
        p->pesquisar(QStringLiteral("CLIENTES"), QStringLiteral("CLIENTES"),
                     {[aoEscolher](const qv::search::Escolha &e) { aoEscolher(e.codigo); }, {}});
    };
    ctx.abrirImpressao = [form1, pai, estado](std::unique_ptr<qv::report::Report> r, const QString &titulo) {
        if (form1)
            form1->AbrirImpressao(std::move(r), titulo);
        else
            qv::printing::AbrirImpressao(std::move(r), titulo, estado->EmpNomeFantasia, pai);
    };
    ctx.exportarExcel = [pai](const qv::db::DatasetTableModel &m, const QString &legenda) {
        qv::mainwindow::ExportarExcel(m, legenda, pai);
    };
    ctx.abrirAjuda = [pai] { qv::mainwindow::AbrirAjuda(pai); };
    ctx.abrirJanela = [registro, dm, estado, wp = QPointer<QWidget>(&w)](const QString &janela,
                                                                        const QVariantMap &extras) {
        ContextoJanela outro{janela, QStringLiteral("BTN_HISTClick"), *dm, *estado, wp, extras};
        registro->abrir(outro);
    };
    ctx.empresa = [form1, estado] {
        return form1 && form1->LBL_EMPRESA ? form1->LBL_EMPRESA->text() : estado->EmpNomeFantasia;
    };
}

void abrirCliente(ContextoJanela &c, RegistroJanelas *registro)
{
    if (c.comando == QLatin1String("LucrosemVendas1Click")) {
        // the gross-profit panel of the sales reports ("Panel_lucro" in the registry), made
        // once inside this window
        TForm_cliente &w = formCliente(c);
        ligarContexto(w, c, registro);
        if (!w.Panel_lucro()) {
            ContextoJanela p{QStringLiteral("Panel_lucro"), c.comando, c.dm, c.estado, &w,
                             {{QStringLiteral("hospedeiro"), QVariant::fromValue<QObject *>(&w)}}};
            registro->abrir(p); // without the sales reports: the not-available message
            w.setPainelLucro(qobject_cast<QWidget *>(p.extras.value(QStringLiteral("painel")).value<QObject *>()));
            if (!w.Panel_lucro())
                return;
        }
        QWidget *painel = w.Panel_lucro();
        QMetaObject::invokeMethod(painel, "limpar");
        w.setWindowTitle(kCaptionSistema);
        w.resize(970, qMax(w.height(), painel->sizeHint().height()));
        painel->setGeometry(0, 0, w.width(), w.height());
        painel->show();
        painel->raise();
        w.exec();
        return;
    }
    TForm_cliente &w = formCliente(c);
    ligarContexto(w, c, registro);
    try {
        if (c.comando == QLatin1String("ConsultaClientesInativos1Click")) {
            w.prepararInativos();
        } else if (c.comando == QLatin1String("Btn_exportarClick")) {
            if (c.estado.operador.NivelOperador == 4) {
                Messages::warning(QStringLiteral("Seu nível de acesso ao sistema não permite executar essa operação!"),
                                  c.pai);
                return;
            }
            w.prepararNovoDe(c.extras);
        } else if (c.comando == QLatin1String("CODCLI_GERALExit")) {
            w.prepararNoCliente(c.extras.value(QStringLiteral("COD_CLI")).toLongLong());
        } else {
            w.prepararCadastro();
        }
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), c.pai);
        return;
    }
    w.exec();
}

void abrirFuncionario(ContextoJanela &c, RegistroJanelas *registro)
{
    qv::db::ClientDataset &cds = c.dm.CDS_FUNCIONARIO;
    try {
        if (!cds.isOpen()) {
            cds.open(c.dm.CONEX);
            cds.setFieldRequired(QStringLiteral("AUTCOD_VDD"), false);
            cds.setFieldReadOnly(QStringLiteral("AUTCOD_VDD"), true);
        }
        if (cds.isEmpty())
            cds.close();
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), c.pai);
        return;
    }
    TForm_funcionario w(c.dm, &c.estado, c.pai);
    QPointer<QWidget> pai = c.pai;
    w.abrirAjuda = [pai] { qv::mainwindow::AbrirAjuda(pai); };
    qv::datamodule::TDM *dm = &c.dm;
    qv::mainwindow::EstadoForm1 *estado = &c.estado;
    w.abrirJanela = [registro, dm, estado, wp = QPointer<QWidget>(&w)](const QString &janela, const QString &comando,
                                                                      const QVariantMap &extras) {
        ContextoJanela outro{janela, comando, *dm, *estado, wp, extras};
        registro->abrir(outro);
    };
    w.exec();
}

} // namespace

TForm_cliente &formCliente(ContextoJanela &c)
{
    Instancia &i = instancia();
    if (!i.form || i.dm != &c.dm || i.estado != &c.estado) {
        delete i.form.data();
        i.form = new TForm_cliente(c.dm, c.estado, c.pai);
        i.dm = &c.dm;
        i.estado = &c.estado;
    }
    return *i.form;
}

void registrarJanelasCadastro(RegistroJanelas &r)
{
    RegistroJanelas *registro = &r;
    r.registrar(QStringLiteral("TForm_cliente"), [registro](ContextoJanela &c) { abrirCliente(c, registro); });
    r.registrar(QStringLiteral("TForm_funcionario"),
                [registro](ContextoJanela &c) { abrirFuncionario(c, registro); });
}

} // namespace qv::customers
