// TForm_fechaVenda: the instalment panel ("Crediário"), its amounts, due dates and plan.
#include "qv/sales/closing/tform_fechavenda.h"
#include "tform_fechavenda_p.h"

namespace qv::sales::closing {

using namespace detail;

void TForm_fechaVenda::montarCrediario(const QFont &grande)
{
    Panel_crediario = novoPainel(QStringLiteral("Panel_crediario"), Panel_geral);
    auto *raiz = new QHBoxLayout(Panel_crediario);
    raiz->setContentsMargins(4, 2, 4, 2);
    auto *g = new QGridLayout;
    g->setVerticalSpacing(3);
    raiz->addLayout(g, 0);
    auto valor = [&](const QString &nome, bool leitura = false) {
        QLineEdit *e = novoCampoValor(Panel_crediario, nome, leitura);
        e->setMaximumWidth(95);
        return e;
    };
    Edit_vlrent = valor(QStringLiteral("Edit_vlrent"));
    Pix_Entrada_Cred = valor(QStringLiteral("Pix_Entrada_Cred"));
    Edit_total = valor(QStringLiteral("Edit_total"));
    QFont ft = grande;
    ft.setPointSize(grande.pointSize() - 2);
    Edit_total->setFont(ft);
    CMB_PARC_CRED = combo(QStringLiteral("CMB_PARC_CRED"), Panel_crediario);
    for (int i = 1; i <= 24; ++i)
        CMB_PARC_CRED->addItem(QString::number(i));
    CMB_PARC_CRED->setCurrentIndex(-1);
    Edit_vlrparc1 = valor(QStringLiteral("Edit_vlrparc1"));
    Edit_vlrparc = valor(QStringLiteral("Edit_vlrparc"), true);
    CMB_INTERVALO = combo(QStringLiteral("CMB_INTERVALO"), Panel_crediario, instalments::itensIntervalo());
    DateEdit2 = campoTexto(QStringLiteral("DateEdit2"), Panel_crediario);
    DateEdit2->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    DateEdit2->setMaximumWidth(95);
    img_calc_parc2 = new QToolButton(Panel_crediario);
    img_calc_parc2->setObjectName(QStringLiteral("img_calc_parc2"));
    img_calc_parc2->setToolTip(QStringLiteral("Incluir Parcelas"));
    img_calc_parc2->setText(QStringLiteral("Incluir Parcelas"));
    img_calc_parc2->setIcon(iconeIncluirParcelas());
    img_calc_parc2->setIconSize(QSize(30, 30));
    img_calc_parc2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    img_calc_parc2->setAutoRaise(true);
    img_calc_parc2->setCursor(Qt::PointingHandCursor);

    g->addWidget(rotulo(QStringLiteral("( * ) Crediário,Boletos ou Duplicatas"), Panel_crediario, true), 0, 0, 1, 4);
    g->addWidget(rotulo(QStringLiteral("Entrada / Dinheiro"), Panel_crediario), 1, 0);
    g->addWidget(Edit_vlrent, 1, 1);
    g->addWidget(rotulo(QStringLiteral("Parte em Pix"), Panel_crediario), 1, 2);
    g->addWidget(Pix_Entrada_Cred, 1, 3);
    g->addWidget(rotulo(QStringLiteral("* Total p/ o Crediário:"), Panel_crediario, true), 2, 0, 1, 2);
    g->addWidget(Edit_total, 2, 2, 1, 2);
    g->addWidget(rotulo(QStringLiteral("Nº Parc."), Panel_crediario), 3, 0);
    g->addWidget(CMB_PARC_CRED, 3, 1);
    g->addWidget(rotulo(QStringLiteral("Intervalo:"), Panel_crediario), 3, 2);
    g->addWidget(CMB_INTERVALO, 3, 3);
    g->addWidget(rotulo(QStringLiteral("1ª Parc.:"), Panel_crediario), 4, 0);
    g->addWidget(Edit_vlrparc1, 4, 1);
    g->addWidget(rotulo(QStringLiteral("Demais:"), Panel_crediario), 4, 2);
    g->addWidget(Edit_vlrparc, 4, 3);
    g->addWidget(rotulo(QStringLiteral("1ª Vence:"), Panel_crediario), 5, 0);
    g->addWidget(DateEdit2, 5, 1);
    g->addWidget(img_calc_parc2, 5, 2, 1, 2);
    g->addWidget(rotulo(QStringLiteral("Saldo Parcelar para:"), Panel_crediario, true), 6, 0, 1, 4);
    const QStringList parcelas = itensParcelasCartao();
    for (int i = 0; i < 3; ++i) {
        C_VLR_RESTO[size_t(i)] = valor(QStringLiteral("C_VLR_RESTO%1").arg(i + 1));
        Cmb_cartao[size_t(i)] = combo(QStringLiteral("Cmb_cartao%1").arg(i + 1), Panel_crediario);
        Cmb_cartao[size_t(i)]->setMinimumWidth(110);
        cmb_parc_cartao[size_t(i)] = combo(QStringLiteral("cmb_parc_cartao%1").arg(i + 1), Panel_crediario, parcelas);
        g->addWidget(C_VLR_RESTO[size_t(i)], 7 + i, 0, 1, 1);
        g->addWidget(Cmb_cartao[size_t(i)], 7 + i, 1, 1, 2);
        g->addWidget(cmb_parc_cartao[size_t(i)], 7 + i, 3);
    }
    BTN_CADCHEQ_CRED = new QPushButton(QStringLiteral("Cadastrar Cheque"), Panel_crediario);
    BTN_CADCHEQ_CRED->setObjectName(QStringLiteral("BTN_CADCHEQ_CRED"));
    BTN_CADCHEQ_CRED->hide();
    LBL_TIPOCARTAO_CRED = rotulo(QStringLiteral("Cartão de Débito"), Panel_crediario, true);
    LBL_TIPOCARTAO_CRED->setObjectName(QStringLiteral("LBL_TIPOCARTAO_CRED"));
    LBL_TIPOCARTAO_CRED->hide();
    LBL_DISTRIBUICAO_CRED = rotulo(QStringLiteral("Escolha a Distribuição dos pagamentos"), Panel_crediario);
    LBL_DISTRIBUICAO_CRED->setObjectName(QStringLiteral("LBL_DISTRIBUICAO_CRED"));
    LBL_DISTRIBUICAO_CRED->setStyleSheet(QStringLiteral("color: #b00000"));
    LBL_DISTRIBUICAO_CRED->hide();
    g->addWidget(BTN_CADCHEQ_CRED, 10, 0, 1, 2);
    g->addWidget(LBL_TIPOCARTAO_CRED, 7, 4);   // moved beside the part that chose "DB"
    g->addWidget(LBL_DISTRIBUICAO_CRED, 11, 0, 1, 4);
    g->setRowStretch(12, 1);

    DBGrid2 = new QTableView(Panel_crediario);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    auto *modelo = new qv::db::DatasetTableModel(&m_dm.CDS_PAR_VENDAS, DBGrid2);
    modelo->addColumn(qv::db::ModelColumn{QStringLiteral("N_PARC"), QStringLiteral("Parc."), {}, false});
    modelo->addColumn(qv::db::ModelColumn{QStringLiteral("VLR_REC"), QStringLiteral("Valor"), QStringLiteral("#,##0.00"), false});
    modelo->addColumn(qv::db::ModelColumn{QStringLiteral("VENC_REC"), QStringLiteral("Vencimento"), {}, false});
    DBGrid2->setModel(modelo);
    DBGrid2->verticalHeader()->hide();
    DBGrid2->horizontalHeader()->setStretchLastSection(true);
    DBGrid2->setColumnWidth(0, 40);
    DBGrid2->setColumnWidth(1, 72);
    DBGrid2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setMinimumWidth(215);
    raiz->addWidget(DBGrid2, 1);

    // the adjustment of the due day from the second month, over the panel
    Panel_ajustedata = new QFrame(Panel_crediario);
    Panel_ajustedata->setObjectName(QStringLiteral("Panel_ajustedata"));
    Panel_ajustedata->setFrameShape(QFrame::Box);
    Panel_ajustedata->setAutoFillBackground(true);
    Panel_ajustedata->hide();
    {
        auto *la = new QGridLayout(Panel_ajustedata);
        la->addWidget(rotulo(QStringLiteral("AJUSTE DE DATAS"), Panel_ajustedata, true), 0, 0, 1, 3);
        auto *texto = rotulo(instalments::kTextoAjuste, Panel_ajustedata);
        texto->setWordWrap(true);
        la->addWidget(texto, 1, 0, 1, 3);
        LBL_DATA_AJUSTE = rotulo(QString(), Panel_ajustedata, true);
        LBL_DATA_AJUSTE->setObjectName(QStringLiteral("LBL_DATA_AJUSTE"));
        ComboBox1 = combo(QStringLiteral("ComboBox1"), Panel_ajustedata);
        ComboBox1->setMinimumWidth(150);
        la->addWidget(rotulo(QStringLiteral("Dia:"), Panel_ajustedata), 2, 0);
        la->addWidget(LBL_DATA_AJUSTE, 2, 1);
        la->addWidget(ComboBox1, 2, 2);
        BTN_AJUSTE_DATA = new QPushButton(QStringLiteral("CONCLUIR..."), Panel_ajustedata);
        BTN_AJUSTE_DATA->setObjectName(QStringLiteral("BTN_AJUSTE_DATA"));
        BTN_CANCELAR_AJUSTE = new QPushButton(QStringLiteral("CANCELAR"), Panel_ajustedata);
        BTN_CANCELAR_AJUSTE->setObjectName(QStringLiteral("BTN_CANCELAR_AJUSTE"));
        la->addWidget(BTN_CANCELAR_AJUSTE, 3, 1);
        la->addWidget(BTN_AJUSTE_DATA, 3, 2);
    }

    connect(img_calc_parc2, &QToolButton::clicked, this, &TForm_fechaVenda::incluirParcelas);
    connect(BTN_AJUSTE_DATA, &QPushButton::clicked, this, &TForm_fechaVenda::BTN_AJUSTE_DATAClick);
    connect(BTN_CANCELAR_AJUSTE, &QPushButton::clicked, this, &TForm_fechaVenda::BTN_CANCELAR_AJUSTEClick);
    connect(BTN_CADCHEQ_CRED, &QPushButton::clicked, this, &TForm_fechaVenda::BTN_CADCHEQ_CREDClick);
    connect(CMB_PARC_CRED, &QComboBox::activated, this, [this] { CMB_PARC_CREDChange(); });
    connect(Edit_vlrparc1, &QLineEdit::textEdited, this, [this] { Edit_vlrparc1Change(); });
    connect(DateEdit2, &QLineEdit::textEdited, this, [this] { m_vencimentoAjustado = false; });
    for (QLineEdit *e : {Edit_vlrent, Pix_Entrada_Cred})
        connect(e, &QLineEdit::textEdited, this, [this] {
            // a changed down payment spreads the financed amount again
            if (!Edit_vlrparc1->text().trimmed().isEmpty() && CMB_PARC_CRED->currentIndex() >= 0)
                CMB_PARC_CREDChange();
        });
    for (int i = 0; i < 3; ++i) {
        connect(Cmb_cartao[size_t(i)], &QComboBox::currentIndexChanged, this, [this] { aoEscolherCartaoCred(); });
        connect(cmb_parc_cartao[size_t(i)], &QComboBox::currentIndexChanged, this, [this, i] {
            aoEscolherCartaoCred();
            mostrarTipoCartao(cmb_parc_cartao[size_t(i)], LBL_TIPOCARTAO_CRED, LBL_DISTRIBUICAO_CRED);
        });
    }
}

// ---------------------------------------------------------------------------------------------
// instalments: amounts, due dates and the plan

instalments::PainelCrediario TForm_fechaVenda::painelCrediario() const
{
    instalments::PainelCrediario p;
    p.total = m_estado.TotalVenda;
    p.editTotal = lerValor(Edit_total);
    p.entrada = lerValor(Edit_vlrent);
    p.pixEntrada = lerValor(Pix_Entrada_Cred);
    p.parcelas = CMB_PARC_CRED->currentIndex() >= 0 ? CMB_PARC_CRED->currentText().toInt() : 0;
    p.primeira = lerValor(Edit_vlrparc1);
    p.demais = lerValor(Edit_vlrparc);
    p.intervalo = textoCombo(CMB_INTERVALO);
    if (const auto d = lerData(DateEdit2->text()))
        p.primeiroVencimento = *d;
    for (size_t i = 0; i < 3; ++i) {
        p.restos[i] = lerValor(C_VLR_RESTO[i]);
        p.cartoes[i] = textoCombo(Cmb_cartao[i]);
        p.parcelasCartao[i] = textoCombo(cmb_parc_cartao[i]);
    }
    p.codigoCliente = CODCLI_GERAL->text();
    p.creditoDisponivel = lerValor(CRED_SALDO_CRED);
    p.semLimite = m_estado.SemLimite == 1;
    p.chequesInformados = m_infochq && m_infochq->temCheques();
    return p;
}

void TForm_fechaVenda::mostrarParcelas(Decimal primeira, Decimal demais)
{
    mostrarValor(Edit_vlrparc1, primeira);
    mostrarValor(Edit_vlrparc, demais);
}

void TForm_fechaVenda::CMB_PARC_CREDChange()
{
    const instalments::PainelCrediario p = painelCrediario();
    m_estado.NumParcelas = QString::number(p.parcelas);
    const auto v = instalments::InstalmentPlan::dividir(p.financiado(), p.parcelas);
    mostrarParcelas(v.primeira, v.demais);
    if (QApplication::focusWidget() == CMB_PARC_CRED)
        CMB_INTERVALO->setFocus();
}

void TForm_fechaVenda::Edit_vlrparc1Change()
{
    const instalments::PainelCrediario p = painelCrediario();
    if (p.parcelas <= 1) {
        mostrarValor(Edit_vlrparc, {});
        return;
    }
    mostrarValor(Edit_vlrparc, instalments::InstalmentPlan::comPrimeira(p.financiado(), p.primeira, p.parcelas).demais);
}

void TForm_fechaVenda::sairParteCred(int i)
{
    // leaving Edit_total (0) or a part (1, 2): the next part takes what is left; the
    // third part (3) only clears its card when left at 0
    const instalments::PainelCrediario p = painelCrediario();
    if (i < 3)
        mostrarValor(C_VLR_RESTO[size_t(i)], instalments::InstalmentPlan::restoSeguinte(p, i));
    for (size_t k = 0; k < 3; ++k)
        if (lerValor(C_VLR_RESTO[k]).isZero()) {
            Cmb_cartao[k]->setCurrentIndex(-1);
            cmb_parc_cartao[k]->setCurrentIndex(-1);
        }
}

void TForm_fechaVenda::CMB_INTERVALOExit()
{
    const QString intervalo = textoCombo(CMB_INTERVALO);
    if (intervalo.isEmpty()) {
        mostrarRecusa(Recusa{instalments::kMsgSemIntervalo, QStringLiteral("CMB_INTERVALO")});
        return;
    }
    QDate venda;
    if (const auto d = lerData(DATA_VENDA->text()))
        venda = *d;
    if (!venda.isValid()) {
        venda = m_ctx.hoje.isValid() ? m_ctx.hoje : QDate::currentDate();
        DATA_VENDA->setText(qv::formatDate(venda));
    }
    if (const auto pv = instalments::InstalmentPlan::primeiroVencimento(venda, intervalo)) {
        DateEdit2->setText(qv::formatDate(pv->data));
        m_vencimentoAjustado = pv->ajustado;
    }
    if (QApplication::focusWidget() == CMB_INTERVALO || QApplication::focusWidget() == nullptr)
        Edit_vlrparc1->setFocus();
}

void TForm_fechaVenda::incluirParcelas()
{
    if (Panel_ajustedata->isVisible())
        return;
    if (m_vencimentoAjustado) {
        mostrarAjuste();
        return;
    }
    construirPlano(0);
}

void TForm_fechaVenda::mostrarAjuste()
{
    const auto d = lerData(DateEdit2->text());
    const int dia = d ? d->day() : 28;
    LBL_DATA_AJUSTE->setText(QString::number(dia));
    // refilled at each showing
    ComboBox1->clear();
    ComboBox1->addItems(instalments::InstalmentPlan::opcoesAjuste(dia));
    ComboBox1->setCurrentIndex(0);
    const QRect r = Panel_crediario->rect();
    Panel_ajustedata->setGeometry(r.width() / 2 - 230, 30, 460, 190);
    Panel_ajustedata->show();
    Panel_ajustedata->raise();
    ComboBox1->setFocus();
}

void TForm_fechaVenda::BTN_AJUSTE_DATAClick()
{
    const auto d = lerData(DateEdit2->text());
    const int dia = instalments::InstalmentPlan::diaDaEscolha(ComboBox1->currentText(), d ? d->day() : 0);
    m_vencimentoAjustado = false;
    Panel_ajustedata->hide();
    construirPlano(dia);
}

void TForm_fechaVenda::BTN_CANCELAR_AJUSTEClick()
{
    // nothing is built; the date stays marked, so the next "Incluir Parcelas" asks again
    Panel_ajustedata->hide();
    DateEdit2->setFocus();
}

void TForm_fechaVenda::construirPlano(int diaSeguintes)
{
    using instalments::InstalmentPlan;
    using instalments::PassoPlano;
    const instalments::PainelCrediario p = painelCrediario();
    instalments::ComunsPlano c;
    c.numVenda = m_estado.NumVenda;
    c.pedido = ed_pedido->text();
    c.formaPagto = m_estado.FormaPagto;
    c.vendedor = COD_VENDEDOR->text();
    if (const auto d = lerData(DATA_VENDA->text()))
        c.dataVenda = *d;
    const QDate hoje = m_ctx.hoje.isValid() ? m_ctx.hoje : QDate::currentDate();
    auto r = InstalmentPlan::montar(p, c, hoje, false, diaSeguintes);
    if (r.passo == PassoPlano::Perguntar) {
        m_emMensagem = true;
        const bool sim = qv::Messages::ask(r.recusa.mensagem, this, true, QStringLiteral("QUORVEL"), qv::MsgIcon::Warning);
        m_emMensagem = false;
        if (!sim) {
            DateEdit2->setFocus();
            return;
        }
        r = InstalmentPlan::montar(p, c, hoje, true, diaSeguintes);
    }
    if (r.passo == PassoPlano::Recusado) {
        mostrarRecusa(r.recusa);
        return;
    }
    try {
        InstalmentPlan::carregar(m_dm.CDS_PAR_VENDAS, m_dm.CONEX, r.linhas, c, hoje);
    } catch (const std::exception &e) {
        mostrarRecusa(Recusa{QString::fromUtf8(e.what()), QStringLiteral("DateEdit2"), Recusa::Caixa::Erro});
        return;
    }
    // the amounts as the plan holds them
    for (const ParcelaPlano &l : r.linhas) {
        if (l.nParc == QLatin1String("1"))
            mostrarValor(Edit_vlrparc1, l.valor);
        else if (l.nParc == QLatin1String("2"))
            mostrarValor(Edit_vlrparc, l.valor);
    }
    DateEdit2->setText(qv::formatDate(p.primeiroVencimento));
    if (!lerValor(C_VLR_RESTO[0]).isZero())
        C_VLR_RESTO[0]->setFocus();
}

void TForm_fechaVenda::aoEscolherCartaoCred()
{
    BTN_CADCHEQ_CRED->setVisible(Cmb_cartao[0]->currentIndex() == 0
                                 && Cmb_cartao[0]->currentText() == instalments::kCheque);
    bool debito = false, parcelado = false;
    for (size_t i = 0; i < 3; ++i) {
        const QString t = textoCombo(cmb_parc_cartao[i]);
        debito = debito || t == QLatin1String("DB");
        parcelado = parcelado || (!t.isEmpty() && t != QLatin1String("DB"));
    }
    // a choice cleared takes its label away; a choice made shows its own (mostrarTipoCartao)
    if (!debito)
        LBL_TIPOCARTAO_CRED->hide();
    if (!parcelado)
        LBL_DISTRIBUICAO_CRED->hide();
}

void TForm_fechaVenda::limparCrediario()
{
    for (QLineEdit *e : {Edit_total, Edit_vlrent, Edit_vlrparc1, Edit_vlrparc, C_VLR_RESTO[0], C_VLR_RESTO[1],
                         C_VLR_RESTO[2], CRED_SALDO_CRED})
        mostrarValor(e, {});
    Pix_Entrada_Cred->clear();
    CMB_PARC_CRED->setCurrentIndex(-1);
    for (size_t i = 0; i < 3; ++i) {
        Cmb_cartao[i]->setCurrentIndex(-1);
        cmb_parc_cartao[i]->setCurrentIndex(-1);
    }
    DateEdit2->clear();
    CMB_INTERVALO->setCurrentText(instalments::kIntervaloPadrao);
    m_vencimentoAjustado = false;
    Panel_ajustedata->hide();
    m_dm.CDS_PAR_VENDAS.close();
    for (auto &c : m_estado.cartoes)
        c.valor = {};
    m_estado.ValorEntrada = m_estado.ValorChequesPre = m_estado.ValorCartoes = m_estado.ValorCrediario =
        m_estado.ValorPix = {};
}

} // namespace qv::sales::closing
