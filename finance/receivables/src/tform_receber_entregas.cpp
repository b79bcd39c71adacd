// TForm_receber: the row commands of both lists that hand the current instalment or its
// customer to another window (settlement, interest, receipt, letters, comment, customer
// data, the sale behind the instalment, the customer's other overdue instalments, boletos).
#include "qv/finance/receivables/tform_receber.h"

#include "qv/db/error.h"
#include "qv/db/tablemodel.h"
#include "qv/finance/settlement/tform_baixarec.h"
#include "qv/format.h"
#include "qv/messages.h"
#include "qv/receipt/panel_recibo.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace qv::finance::receivables {

namespace {

const QString kAbaCliente = QStringLiteral("Lançamentos a Receber");
const QString kAbaGeral = QStringLiteral("Movimento geral");

} // namespace

void TForm_receber::abrirOutra(const QString &janela, const QString &comando, const QVariantMap &extras)
{
    if (!m_ctx.abrirJanela) {
        moduloIndisponivel();
        return;
    }
    m_ctx.abrirJanela(janela, comando, extras);
}

std::optional<ParcelaLida> TForm_receber::parcelaAtual(bool geral)
{
    const qv::db::ClientDataset &l = geral ? m_geral : m_lista;
    if (!l.isOpen() || l.isEmpty())
        return std::nullopt;
    try {
        return lerParcelaReceber(m_con, l.value(QStringLiteral("LANC_REC")).toLongLong());
    } catch (const qv::db::DbError &e) {
        falha(e.message());
        return std::nullopt;
    }
}

void TForm_receber::chamarBaixa(bool geral)
{
    const auto p = parcelaAtual(geral);
    if (!p)
        return;
    const QString nome = geral ? m_geral.value(QStringLiteral("NOME_CLI")).toString() : Label2->text();
    const auto f = prefillBaixa(*p, nome, geral);
    if (const QString *recusa = std::get_if<QString>(&f)) {
        Messages::plain(*recusa, this);
        return;
    }
    abrirOutra(QStringLiteral("TForm_baixarec"), geral ? QStringLiteral("MovimentoGeral") : QStringLiteral("ContasReceber"),
               std::get<qv::finance::settlement::SettlementPrefill>(f).toExtras());
    // the settled row must not stay on screen as open (a second call would settle it again)
    relerLista(geral, p->lanc);
}

void TForm_receber::dbaixa1Click()
{
    chamarBaixa(false);
}

void TForm_receber::ChamarparaBaixa1Click()
{
    chamarBaixa(true);
}

void TForm_receber::calcularJuros(bool geral)
{
    if (const auto p = parcelaAtual(geral))
        Messages::plain(mensagemJuros(*p, hoje(), m_ctx.taxaJuros, m_ctx.tipoJuros), this);
}

void TForm_receber::CalcularJuros1Click()
{
    calcularJuros(false);
}

void TForm_receber::CalcularJurosF91Click()
{
    calcularJuros(true);
}

void TForm_receber::emitirRecibo(bool geral)
{
    const auto p = parcelaAtual(geral);
    if (!p)
        return;
    qv::receipt::TForm_recibo w(this);
    if (m_ctx.prepararRecibo)
        m_ctx.prepararRecibo(w);
    qv::receipt::Panel_recibo *r = w.panel();
    r->setValor(p->recebido);
    r->CAMPO2->setText(geral ? m_geral.value(QStringLiteral("NOME_CLI")).toString() : Label2->text());
    if (p->pagamento.isValid())
        r->DateEdit1->setDate(p->pagamento);
    const QString &correspondente = qv::finance::settlement::kCorrespondenteRecibo;
    if (r->ComboBox1->findText(correspondente) < 0)
        r->ComboBox1->addItem(correspondente);
    r->ComboBox1->setCurrentText(correspondente);
    r->CAMPO3->setText(numeroRecibo(p->parcela));
    if (m_ctx.mostrarRecibo)
        m_ctx.mostrarRecibo(w);
    else
        w.exec();
}

void TForm_receber::EmitirRecibodePagamento1Click()
{
    emitirRecibo(false);
}

void TForm_receber::EmitirRecibodessePagamento1Click()
{
    emitirRecibo(true);
}

void TForm_receber::EmitirCartaaocliente1Click()
{
    const QString cod = Edit1->text().trimmed();
    if (!cod.isEmpty())
        abrirOutra(QStringLiteral("TForm_cartas"), QStringLiteral("Cartas"), {{QStringLiteral("COD_CLI"), cod}});
}

void TForm_receber::EmitirCartaaoCliente2Click()
{
    // the plain code: the letters window compares the code as typed
    if (m_geral.isOpen() && !m_geral.isEmpty())
        abrirOutra(QStringLiteral("TForm_cartas"), QStringLiteral("Cartas"),
                   {{QStringLiteral("COD_CLI"), QString::number(m_geral.value(QStringLiteral("CODCLI_REC")).toLongLong())}});
}

void TForm_receber::COMENTARIOClick()
{
    const bool geral = PageControl1->currentIndex() == 1;
    const qv::db::ClientDataset &l = geral ? m_geral : m_lista;
    QVariantMap extras{{QStringLiteral("origem"), QStringLiteral("CONTAS_RECEBER")},
                       {QStringLiteral("aba"), geral ? kAbaGeral : kAbaCliente},
                       {QStringLiteral("recarregar"), QVariant::fromValue<QObject *>(this)}};
    if (l.isOpen() && !l.isEmpty()) {
        extras.insert(QStringLiteral("LANC_REC"), l.value(QStringLiteral("LANC_REC")));
        extras.insert(QStringLiteral("CM"), l.value(QStringLiteral("CM")));
        extras.insert(QStringLiteral("NOME_CLI"), geral ? l.value(QStringLiteral("NOME_CLI")).toString() : Label2->text());
        extras.insert(QStringLiteral("N_PARC"), l.value(QStringLiteral("N_PARC")));
        extras.insert(QStringLiteral("VENC_REC"), l.value(QStringLiteral("VENC_REC")));
        extras.insert(QStringLiteral("VLR_REC"), l.value(QStringLiteral("VLR_REC")));
    }
    abrirOutra(QStringLiteral("TForm_Extra_infor"), QStringLiteral("Comentario"), extras);
}

void TForm_receber::recarregarComentario(qint64 lanc)
{
    relerLista(PageControl1->currentIndex() == 1, lanc);
}

void TForm_receber::relerLista(bool geral, qint64 lanc)
{
    if (geral) {
        if (!BTN_CONSULTAGERALClick())
            return;
    } else {
        ListarContasCliente();
    }
    qv::db::ClientDataset &l = geral ? m_geral : m_lista;
    if (l.isOpen() && l.locate(QStringLiteral("LANC_REC"), lanc))
        (geral ? m_mGeral : m_mLista)->setCurrentRow(l.recNo() - 1);
}

void TForm_receber::informarCliente(bool geral)
{
    qint64 cod = 0;
    if (geral) {
        if (!m_geral.isOpen() || m_geral.isEmpty())
            return;
        cod = m_geral.value(QStringLiteral("CODCLI_REC")).toLongLong();
    } else {
        if (Edit1->text().trimmed().isEmpty())
            return;
        cod = Edit1->text().trimmed().toLongLong();
    }
    std::optional<QStringList> linhas;
    try {
        linhas = linhasCadastroCliente(m_con, cod, !geral);
    } catch (const qv::db::DbError &e) {
        falha(e.message());
        return;
    }
    if (!linhas) {
        Messages::plain(kMsgClienteNaoLocalizado, this);
        return;
    }
    abrirOutra(QStringLiteral("TForm_Extra_infor"), QStringLiteral("InfoCliente"), {{QStringLiteral("linhas"), *linhas}});
}

void TForm_receber::ObterEndereoeTelefonedessecliente1Click()
{
    informarCliente(false);
}

void TForm_receber::ObterEndereoeTelefonedessecliente2Click()
{
    informarCliente(true);
}

void TForm_receber::mostrarCompra(bool geral)
{
    const qv::db::ClientDataset &l = geral ? m_geral : m_lista;
    if (!l.isOpen() || l.isEmpty())
        return;
    const QString cliente = geral ? l.value(QStringLiteral("CODCLI_REC")).toString() : Edit1->text().trimmed();
    abrirOutra(QStringLiteral("TForm_Extra_infor"), QStringLiteral("Mostrar_compra"),
               {{QStringLiteral("origem"), geral ? QStringLiteral("Geral") : QStringLiteral("Lancamentos")},
                {QStringLiteral("CODVENDA_REC"), l.value(QStringLiteral("CODVENDA_REC"))},
                {QStringLiteral("STATUS_ROT"), l.value(QStringLiteral("STATUS_ROT"))},
                {QStringLiteral("LANC_REC"), l.value(QStringLiteral("LANC_REC"))},
                {QStringLiteral("CODCLI"), cliente}});
}

void TForm_receber::ObterinformaesdacomprareferenteaEstaParcela1Click()
{
    mostrarCompra(false);
}

void TForm_receber::ObterinformaesdacomprareferenteaestaParcela2Click()
{
    mostrarCompra(true);
}

void TForm_receber::VerseExisteoutrasemAtrasodesseCliente1Click()
{
    if (!m_geral.isOpen() || m_geral.isEmpty())
        return;
    const qint64 cod = m_geral.value(QStringLiteral("CODCLI_REC")).toLongLong();
    PageControl1->setCurrentIndex(0);
    DBEdit5->clear();
    Edit1->setText(QString::number(cod));
    Edit1Exit();
}

void TForm_receber::GerarBoletos1Click()
{
    const QString cod = Edit1->text().trimmed();
    if (cod.isEmpty()) {
        Messages::plain(kMsgInformeClienteBoleto, this);
        return;
    }
    abrirOutra(QStringLiteral("TForm_boletos"), QStringLiteral("GerarBoletos"), {{QStringLiteral("e_codpesq"), cod}});
}

} // namespace qv::finance::receivables
