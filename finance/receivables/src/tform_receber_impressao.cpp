// TForm_receber: the printouts of both lists, their exports, the totals of the selected
// rows (F3) and the customer's average payment delay.
#include "qv/finance/receivables/tform_receber.h"

#include "qv/db/tablemodel.h"
#include "qv/finance/common/campos.h"
#include "qv/finance/receivables/receivablesprint.h"
#include "qv/messages.h"

#include <QComboBox>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QRadioButton>
#include <QTableView>

namespace qv::finance::receivables {

namespace lr = qv::finance::listreports;

void TForm_receber::BitBtn3Click()
{
    const QString cod = Edit1->text().trimmed();
    if (cod.isEmpty() || !m_ctx.abrirImpressao)
        return;
    // a failure prints nothing and says nothing: the list stays as it is
    try {
        const CursorEspera espera;
        RotulosCliente x;
        x.filtro = filtroCliente();
        x.empresa = m_ctx.empresa;
        x.razao = m_ctx.razao;
        x.codigo = cod.toLongLong();
        x.nome = Label2->text();
        x.total1 = LBL_TOTALREC1->text();
        x.total2 = LBL_TOTALREC2->text();
        x.vencEVencida = TOTAL_VENC_E_VENCIDA->text();
        auto r = relatorioCliente(m_lista, x);
        m_ctx.abrirImpressao(std::move(r), lr::kTituloImpressaoReceber);
    } catch (...) {
    }
}

void TForm_receber::BitBtn2Click()
{
    if (!m_ctx.abrirImpressao)
        return;
    std::unique_ptr<qv::report::Report> r;
    try {
        const CursorEspera espera;
        RotulosGeral x;
        x.selecao = filtroGeral().selecao;
        x.empresa = m_ctx.empresa;
        x.razao = m_ctx.razao;
        x.qualquerPeriodo = RD_QUALQUER->isChecked();
        x.data1 = DateEdit1->text();
        x.data2 = DateEdit2->text();
        x.diasAtraso = CMB_ATRASO->currentText();
        x.aReceber = LBL_TOTALREC4->text();
        x.recebido = LBL_TOTALREC3->text();
        if (x.selecao == SelecaoGeral::TodaMovimentacao && !Panel_graf->isHidden()) {
            const auto barra = [](const QFrame *f, const QLabel *l) { return lr::BarraImpressa{f->maximumWidth(), l->text()}; };
            x.grafico = {barra(Shape_rc, LBL_RC_VALOR), barra(Shape_ar, LBL_AR_VALOR), barra(Shape_at, LBL_AT_VALOR),
                         barra(Shape_dp, LBL_DP_VALOR)};
        }
        r = relatorioGeral(m_geral, x);
    } catch (...) {
        return;   // the layout goes with the failure; nothing is shown
    }
    m_ctx.abrirImpressao(std::move(r), lr::kTituloImpressaoReceber);
}

void TForm_receber::ExportarparaoExcel1Click()
{
    if (m_ctx.exportarExcel && m_lista.isOpen())
        m_ctx.exportarExcel(*m_mLista, QStringLiteral("Contas a Receber cliente:") + Edit1->text() + QLatin1Char(' ')
                                           + Label2->text());
}

void TForm_receber::ExportarparaoExcel2Click()
{
    if (m_ctx.exportarExcel && m_geral.isOpen())
        m_ctx.exportarExcel(*m_mGeral, QStringLiteral("Contas a Receber Geral - Quorvel"));
}

void TForm_receber::totaisSelecionados(bool geral)
{
    QTableView *grade = geral ? DBGrid2 : DBGrid1;
    qv::db::DatasetTableModel &modelo = geral ? *m_mGeral : *m_mLista;
    QList<int> linhas;
    for (const QModelIndex &i : grade->selectionModel()->selectedRows())
        linhas << i.row();
    std::sort(linhas.begin(), linhas.end());
    grade->setUpdatesEnabled(false);
    const TotaisSelecao t = receivables::totaisSelecionados(geral ? m_geral : m_lista, linhas);
    if (!linhas.isEmpty())
        modelo.setCurrentRow(linhas.last());   // the cursor stays on the last row visited
    grade->setUpdatesEnabled(true);
    Messages::plain(t.mensagem(), this);
}

void TForm_receber::ObterTotaldeDuplicatasSelecionadas2Click()
{
    totaisSelecionados(false);
}

void TForm_receber::ObterTotaldeDuplicatasSelecionadas1Click()
{
    totaisSelecionados(true);
}

void TForm_receber::MdiadeatrasodosPagamentos1Click()
{
    if (filtroCliente() != FiltroCliente::Recebidas) {
        Messages::plain(kMsgMediaSoRecebidas, this);
        return;
    }
    if (const auto m = mediaAtraso(m_lista))
        Messages::plain(mensagemMediaAtraso(*m), this);
}

} // namespace qv::finance::receivables
