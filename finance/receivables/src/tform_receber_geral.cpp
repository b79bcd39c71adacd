// TForm_receber: the general view's commands: its query, order, month, period and chart.
#include "tform_receber_p.h"

namespace qv::finance::receivables {

using namespace detail;

FiltroGeral TForm_receber::filtroGeral() const
{
    FiltroGeral f;
    f.selecao = RDB1->isChecked()   ? SelecaoGeral::TodaMovimentacao
                : RDB2->isChecked() ? SelecaoGeral::Recebidas
                : RDB4->isChecked() ? SelecaoGeral::EmAtraso
                                    : SelecaoGeral::AReceber;
    f.qualquerPeriodo = RD_QUALQUER->isChecked();
    f.de = lerData(DateEdit1);
    f.ate = lerData(DateEdit2);
    f.diasAtraso = lerDiasAtraso(CMB_ATRASO->currentText()).value_or(1);
    f.semInativos = Check_semInativo->isChecked();
    f.hoje = hoje();
    return f;
}

void TForm_receber::ZerarGrafico()
{
    for (QFrame *s : {Shape_rc, Shape_at, Shape_dp, Shape_ar})
        s->setFixedWidth(1);
    for (QLabel *l : {LBL_RC_VALOR, LBL_AT_VALOR, LBL_DP_VALOR, LBL_AR_VALOR})
        l->setText(kRotuloZerado);
}

void TForm_receber::aplicarGrafico(const Grafico &g)
{
    if (!g.calculado)
        return;
    const std::pair<QFrame *, QLabel *> alvos[] = {
        {Shape_rc, LBL_RC_VALOR}, {Shape_at, LBL_AT_VALOR}, {Shape_dp, LBL_DP_VALOR}, {Shape_ar, LBL_AR_VALOR}};
    const Barra *bs[] = {&g.rc, &g.at, &g.dp, &g.ar};
    for (int i = 0; i < 4; ++i) {
        alvos[i].first->setFixedWidth(bs[i]->largura);
        alvos[i].second->setText(bs[i]->rotulo);
    }
}

bool TForm_receber::BTN_CONSULTAGERALClick()
{
    if (m_ctx.permMovgRc == 0) {
        Messages::warning(kMsgSemDireito, this);
        return false;
    }
    if (RDB4->isChecked() && !lerDiasAtraso(CMB_ATRASO->currentText())) {
        Messages::plain(kMsgDiasAtraso, this);
        CMB_ATRASO->setFocus();
        return false;
    }
    const FiltroGeral f = filtroGeral();
    if (!f.qualquerPeriodo && (!f.de.isValid() || !f.ate.isValid())) {
        Messages::plain(QStringLiteral("Favor informe as Datas!"), this);
        return false;
    }
    ZerarGrafico();
    try {
        CursorEspera espera;
        DBGrid2->setUpdatesEnabled(false);
        static const QStringList campos{QStringLiteral("CODCLI_REC"), QStringLiteral("NOME_CLI"), QStringLiteral("CODPED_REC"),
                                        QStringLiteral("N_PARC"), QStringLiteral("VLR_REC"), QStringLiteral("VENC_REC"),
                                        QStringLiteral("JUROS_REC"), QStringLiteral("DESC_REC"), QStringLiteral("DATAPAG_REC"),
                                        QStringLiteral("TOTAL_REC"), QStringLiteral("BOLETO_REC"), QStringLiteral("NS_NUM_REC")};
        const Consulta q = consultaGeral(f);
        const QString prefixo = m_ordemGeral.startsWith(QLatin1String("NOME_CLI")) ? QStringLiteral("C.") : QStringLiteral("R.");
        abrirGeral(m_geral, m_con, ordenar(q, m_ordemGeral, campos, prefixo));
        m_somas = somarGeral(m_geral, f);
        DBGrid2->setUpdatesEnabled(true);
    } catch (const qv::db::DbError &e) {
        DBGrid2->setUpdatesEnabled(true);
        falha(e.message());
        return false;
    }
    if (f.selecao == SelecaoGeral::TodaMovimentacao && !m_geral.isEmpty())
        aplicarGrafico(graficoGeral(m_somas));
    LBL_TOTALREC3->setText(reais(m_somas.recebido));
    LBL_TOTALREC4->setText(reais(m_somas.aReceber()));
    const bool comPeriodo = f.selecao == SelecaoGeral::TodaMovimentacao || f.selecao == SelecaoGeral::Recebidas;
    if (comPeriodo)
        Lbl_total_no_periodo->setText(reais(m_somas.recebidoPeriodo));
    for (QLabel *l : {LBL_RECEBIDO_DO_PERIODO, Lbl_total_no_periodo}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, comPeriodo ? QColor(Qt::black) : kCinzaTotal);
        l->setPalette(pal);
    }
    m_geral.first();
    return true;
}

void TForm_receber::ordenarGeral(int coluna)
{
    if (coluna < 0 || coluna >= m_mGeral->columns().size())
        return;
    QString campo = m_mGeral->columns().at(coluna).field;
    if (campo == QLatin1String("Atraso"))
        campo = QStringLiteral("VENC_REC");
    m_ordemGeral = m_ordemGeral == campo ? campo + QStringLiteral(" DESC") : campo;
    if (m_geral.isOpen())
        BTN_CONSULTAGERALClick();
}

void TForm_receber::CMB_MESSelect()
{
    if (CMB_MES->currentIndex() < 0)
        return;
    if (Ed_ano->text().trimmed().isEmpty())
        Ed_ano->setText(QString::number(hoje().year()));
    RD_QUALQUER->setChecked(false);
    const auto [de, ate] = periodoDoMes(CMB_MES->currentIndex() + 1, Ed_ano->text().toInt());
    DateEdit1->setText(qv::formatDate(de));
    DateEdit2->setText(qv::formatDate(ate));
    BTN_CONSULTAGERALClick();
}

void TForm_receber::UpDown3Click(int passo)
{
    if (Ed_ano->text().trimmed().isEmpty()) {
        Ed_ano->setText(QString::number(hoje().year()));
        return;
    }
    RD_QUALQUER->setChecked(false);
    Ed_ano->setText(QString::number(qBound(1900, Ed_ano->text().toInt() + passo, 9999)));
    if (CMB_MES->currentIndex() >= 0)
        CMB_MESSelect();
}

void TForm_receber::RD_QUALQUERClick()
{
    if (!RD_QUALQUER->isChecked())
        return;
    CMB_MES->setCurrentIndex(-1);
    Ed_ano->clear();
    DateEdit1->clear();
    DateEdit2->clear();
}

void TForm_receber::mostrarGrafico()
{
    if (!RDB1->isChecked())
        return;
    Panel_graf->show();
    m_graficoAberto = true;
}

} // namespace qv::finance::receivables
