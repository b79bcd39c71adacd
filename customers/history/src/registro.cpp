#include "qv/customers/history/registro.h"

#include "qv/customers/history/relatorioshistorico.h"
#include "qv/customers/history/tform_extra_infor.h"
#include "qv/customers/history/tform_histcli.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/messages.h"
#include "qv/printing/printing.h"
#include "qv/report/report.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace qv::customers::history {

using qv::mainwindow::ContextoJanela;
using qv::mainwindow::RegistroJanelas;

namespace {

using AbrirImpressao = std::function<void(std::unique_ptr<qv::report::Report>, const QString &)>;

QString nomeEmpresa(ContextoJanela &c)
{
    auto *form1 = qobject_cast<qv::mainwindow::TForm1 *>(c.pai);
    return form1 && form1->LBL_EMPRESA ? form1->LBL_EMPRESA->text() : c.estado.EmpNomeFantasia;
}

// TForm1.AbrirImpressao on the report printer of the settings.
AbrirImpressao impressao(ContextoJanela &c)
{
    QPointer<QWidget> pai = c.pai;
    auto *estado = &c.estado;
    return [pai, estado](std::unique_ptr<qv::report::Report> r, const QString &titulo) {
        r->setPrinterName(estado->NomeImpRelatorio);
        if (auto *form1 = qobject_cast<qv::mainwindow::TForm1 *>(pai.data()))
            form1->AbrirImpressao(std::move(r), titulo);
        else
            qv::printing::AbrirImpressao(std::move(r), titulo, estado->EmpNomeFantasia, pai);
    };
}

void abrirHistorico(ContextoJanela &c, RegistroJanelas *registro)
{
    TForm_histcli w(c.dm.CONEX, c.pai);
    ContextoHistorico &h = w.contexto;
    h.abrirImpressao = impressao(c);
    QPointer<QWidget> pai = c.pai;
    h.exportarExcel = [pai](const qv::db::DatasetTableModel &m, const QString &legenda) {
        qv::mainwindow::ExportarExcel(m, legenda, pai);
    };
    auto *dm = &c.dm;
    auto *estado = &c.estado;
    h.abrirJanela = [registro, dm, estado, wp = QPointer<QWidget>(&w)](const QString &janela, const QVariantMap &extras) {
        ContextoJanela outro{janela, QStringLiteral("VerdetalheFinanceirodestavenda1Click"), *dm, *estado, wp, extras};
        registro->abrir(outro);
    };
    const QString loja = nomeEmpresa(c);
    h.empresa = [loja, estado] {
        CabecalhoEmpresa e;
        e.loja = loja;
        e.razao = estado->EmpRazao;
        e.endereco = estado->EmpEndereco;
        e.bairro = estado->EmpBairro;
        e.cidadeUf = estado->EmpCidadeUf;
        e.cep = estado->EmpCep;
        e.fone = estado->EmpFone;
        return e;
    };
    h.taxaJuros = c.estado.EmpTaxaJuros;
    h.tipoJuros = c.estado.EmpTipoJuros;
    if (c.comando == QLatin1String("BTN_HISTClick") && c.extras.contains(QStringLiteral("COD_CLI")))
        w.abrirCliente(c.extras.value(QStringLiteral("COD_CLI")).toLongLong(),
                       c.extras.value(QStringLiteral("NOME_CLI")).toString());
    else
        w.ED_CODCLI->clear();
    w.exec();
}

ComentarioParcela comentarioDeExtras(const QVariantMap &e)
{
    ComentarioParcela c;
    c.origem = e.value(QStringLiteral("origem")).toString();
    c.aba = e.value(QStringLiteral("aba")).toString();
    c.lancamento = e.value(QStringLiteral("LANC_REC")).toLongLong();
    c.comentario = e.value(QStringLiteral("CM")).toString();
    c.cliente = e.value(QStringLiteral("NOME_CLI")).toString();
    c.parcela = e.value(QStringLiteral("N_PARC")).toString().trimmed();
    const QVariant venc = e.value(QStringLiteral("VENC_REC"));
    c.vencimento = venc.typeId() == QMetaType::QDate ? qv::formatDate(venc.toDate()) : venc.toString();
    const QVariant vlr = e.value(QStringLiteral("VLR_REC"));
    if (vlr.typeId() == QMetaType::QString)
        c.valor = vlr.toString();
    else if (vlr.isValid() && !vlr.isNull())
        c.valor = qv::formatFloat(QStringLiteral("#,##0.00"), vlr.toDouble());
    QPointer<QObject> alvo = e.value(QStringLiteral("recarregar")).value<QObject *>();
    if (alvo)
        c.aoGravar = [alvo](qint64 lanc) {
            if (alvo)
                QMetaObject::invokeMethod(alvo.data(), "recarregarComentario", Q_ARG(qint64, lanc));
        };
    return c;
}

void abrirExtraInfor(ContextoJanela &c)
{
    TForm_Extra_infor w(c.dm.CONEX, c.pai);
    w.empresa = nomeEmpresa(c);
    w.abrirImpressao = impressao(c);
    const QString &cmd = c.comando;
    try {
        if (cmd == QLatin1String("Mostrar_compra")) {
            if (!w.prepararCompra(ParcelaDaCompra::deExtras(c.extras)))
                return;
        } else if (cmd == QLatin1String("Comentario")) {
            w.prepararComentario(comentarioDeExtras(c.extras));
        } else if (cmd == QLatin1String("InfoCliente") || cmd == QLatin1String("PANEL_INFCLIENTE")) {
            w.prepararInfoCliente(c.extras.value(QStringLiteral("linhas")).toStringList());
        } else if (cmd == QLatin1String("CompraEmpresa")) {
            const qint64 nf = c.extras.contains(QStringLiteral("N_NF_COM"))
                                  ? c.extras.value(QStringLiteral("N_NF_COM")).toLongLong()
                                  : c.extras.value(QStringLiteral("N_DOC_PAG")).toString().trimmed().toLongLong();
            if (!w.prepararCompraEmpresa(c.extras.value(QStringLiteral("CODFOR_COM")).toLongLong(), nf))
                return;
        } else {
            // an opening without a use: the products panel, empty
            w.prepararComentario({});
            w.Panel_mostrarProdutos->show();
            w.PANEL_COM->hide();
        }
    } catch (const qv::db::DbError &e) {
        Messages::error(QStringLiteral("Houve uma falha ao ler os dados. DETALHE: ") + e.message(), c.pai);
        return;
    }
    w.exec();
}

} // namespace

void registrarJanelasHistorico(RegistroJanelas &r)
{
    RegistroJanelas *registro = &r;
    r.registrar(QStringLiteral("TForm_histcli"), [registro](ContextoJanela &c) { abrirHistorico(c, registro); });
    r.registrar(QStringLiteral("TForm_Extra_infor"), [](ContextoJanela &c) { abrirExtraInfor(c); });
}

} // namespace qv::customers::history
