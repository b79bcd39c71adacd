// TForm_fechaVenda: the cheque panel and the multiple payment panel.
#include "qv/sales/closing/tform_fechavenda.h"
#include "tform_fechavenda_p.h"

namespace qv::sales::closing {

using namespace detail;

void TForm_fechaVenda::montarCheque(const QFont &grande)
{
    Panel_cheque = novoPainel(QStringLiteral("Panel_cheque"), Panel_geral);
    auto *g = new QGridLayout(Panel_cheque);
    g->setColumnMinimumWidth(0, 170);
    g->setColumnStretch(3, 1);
    auto linha = [&](int r, const QString &texto, QLineEdit *e) {
        g->addWidget(rotulo(texto, Panel_cheque, true), r, 0);
        e->setFont(grande);
        e->setMinimumWidth(170);
        g->addWidget(e, r, 1);
    };
    c_entrada_cheque = novoCampoValor(Panel_cheque, QStringLiteral("c_entrada_cheque"));
    Pix_Entrada_Cheque = novoCampoValor(Panel_cheque, QStringLiteral("Pix_Entrada_Cheque"));
    VALOR_CHEQ = novoCampoValor(Panel_cheque, QStringLiteral("VALOR_CHEQ"), true);
    linha(0, QStringLiteral("Entrada"), c_entrada_cheque);
    linha(1, QStringLiteral("Parte em PIX...:"), Pix_Entrada_Cheque);
    linha(2, QStringLiteral("P/ Cheque...:"), VALOR_CHEQ);
    QStringList nums;
    for (int i = 1; i <= 18; ++i)
        nums << QString::number(i);
    CMB_PAR_CHEQUE = combo(QStringLiteral("CMB_PAR_CHEQUE"), Panel_cheque, nums);
    LBL_PARC_CHEQUE = rotulo(QString(), Panel_cheque, true);
    LBL_PARC_CHEQUE->setObjectName(QStringLiteral("LBL_PARC_CHEQUE"));
    LBL_PARC_CHEQUE->setMinimumWidth(40);
    CurrencyEdit12 = novoCampoValor(Panel_cheque, QStringLiteral("CurrencyEdit12"), true);
    g->addWidget(rotulo(QStringLiteral("Nº de Cheques:"), Panel_cheque), 3, 0);
    auto *lp = new QHBoxLayout;
    lp->addWidget(CMB_PAR_CHEQUE);
    lp->addWidget(LBL_PARC_CHEQUE);
    lp->addWidget(CurrencyEdit12);
    g->addLayout(lp, 3, 1, 1, 2);
    BTN_CADCHEQ_C = new QPushButton(QStringLiteral("&Cadastrar Cheque"), Panel_cheque);
    BTN_CADCHEQ_C->setObjectName(QStringLiteral("BTN_CADCHEQ_C"));
    g->addWidget(BTN_CADCHEQ_C, 4, 1);
    g->setRowStretch(5, 1);
    connect(BTN_CADCHEQ_C, &QPushButton::clicked, this, &TForm_fechaVenda::BTN_CADCHEQ_CClick);
    for (QLineEdit *e : {c_entrada_cheque, Pix_Entrada_Cheque})
        connect(e, &QLineEdit::textEdited, this, [this] { aoDigitarCheque(); });
    connect(CMB_PAR_CHEQUE, &QComboBox::currentIndexChanged, this, [this] { aoDigitarCheque(); });
}

void TForm_fechaVenda::montarMultiplo(const QFont &grande)
{
    Panel_multipag = novoPainel(QStringLiteral("Panel_multipag"), Panel_geral);
    auto *g = new QGridLayout(Panel_multipag);
    g->setVerticalSpacing(3);
    g->setColumnMinimumWidth(0, 150);
    g->setColumnStretch(4, 1);
    c_entrada_multipag = novoCampoValor(Panel_multipag, QStringLiteral("c_entrada_multipag"));
    Pix_Entrada_MultiPagto = novoCampoValor(Panel_multipag, QStringLiteral("Pix_Entrada_MultiPagto"));
    QFont f = grande;
    f.setPointSize(grande.pointSize() - 2);
    g->addWidget(rotulo(QStringLiteral("Em Dinheiro:"), Panel_multipag, true), 0, 0);
    g->addWidget(c_entrada_multipag, 0, 1);
    g->addWidget(rotulo(QStringLiteral("Parte em PIX:"), Panel_multipag, true), 1, 0);
    g->addWidget(Pix_Entrada_MultiPagto, 1, 1);
    g->addWidget(rotulo(QStringLiteral("Saldo para:"), Panel_multipag, true), 2, 0);
    const QStringList parcelas = itensParcelasCartao();
    for (int i = 0; i < 4; ++i) {
        QLineEdit *e = novoCampoValor(Panel_multipag, QStringLiteral("C_VLR_RESTO%1_MULT").arg(i + 1));
        e->setFont(f);
        C_VLR_RESTO_MULT[size_t(i)] = e;
        Cmb_cartao_MULT[size_t(i)] = combo(QStringLiteral("Cmb_cartao%1_MULT").arg(i + 1), Panel_multipag);
        Cmb_cartao_MULT[size_t(i)]->setMinimumWidth(140);
        cmb_parc_cartao_mult[size_t(i)] =
            combo(QStringLiteral("cmb_parc_cartao%1_mult").arg(i + 1), Panel_multipag, parcelas);
        g->addWidget(rotulo(QStringLiteral("Parte %1:").arg(i + 1), Panel_multipag), 3 + i, 0);
        g->addWidget(e, 3 + i, 1);
        g->addWidget(Cmb_cartao_MULT[size_t(i)], 3 + i, 2);
        g->addWidget(cmb_parc_cartao_mult[size_t(i)], 3 + i, 3);
    }
    for (QLineEdit *e : {c_entrada_multipag, Pix_Entrada_MultiPagto})
        e->setFont(f);
    BTN_CADCHEQ = new QPushButton(QStringLiteral("Cadastrar Cheque"), Panel_multipag);
    BTN_CADCHEQ->setObjectName(QStringLiteral("BTN_CADCHEQ"));
    BTN_CADCHEQ->hide();
    LBL_TIPOCARTAO_MULT = rotulo(QStringLiteral("Cartão de Débito"), Panel_multipag, true);
    LBL_TIPOCARTAO_MULT->setObjectName(QStringLiteral("LBL_TIPOCARTAO_MULT"));
    LBL_TIPOCARTAO_MULT->hide();
    LBL_DISTRIBUICAO_MULT = rotulo(QStringLiteral("Escolha a Distribuição dos pagamentos"), Panel_multipag);
    LBL_DISTRIBUICAO_MULT->setObjectName(QStringLiteral("LBL_DISTRIBUICAO_MULT"));
    LBL_DISTRIBUICAO_MULT->setStyleSheet(QStringLiteral("color: #b00000"));
    LBL_DISTRIBUICAO_MULT->hide();
    g->addWidget(BTN_CADCHEQ, 7, 1);
    g->addWidget(LBL_TIPOCARTAO_MULT, 3, 4);   // moved beside the part that chose "DB"
    g->addWidget(LBL_DISTRIBUICAO_MULT, 8, 0, 1, 4);
    g->setRowStretch(9, 1);
    connect(BTN_CADCHEQ, &QPushButton::clicked, this, &TForm_fechaVenda::BTN_CADCHEQClick);
    for (QLineEdit *e : {c_entrada_multipag, Pix_Entrada_MultiPagto})
        connect(e, &QLineEdit::textEdited, this, [this] { aoDigitarMult(); });
    for (int i = 0; i < 4; ++i) {
        connect(Cmb_cartao_MULT[size_t(i)], &QComboBox::currentIndexChanged, this, [this] { aoEscolherCartaoMult(); });
        connect(cmb_parc_cartao_mult[size_t(i)], &QComboBox::currentIndexChanged, this, [this, i] {
            aoEscolherCartaoMult();
            if (i < 2)   // the first two parts tell debit from instalments
                mostrarTipoCartao(cmb_parc_cartao_mult[size_t(i)], LBL_TIPOCARTAO_MULT, LBL_DISTRIBUICAO_MULT);
        });
    }
}

// ---------------------------------------------------------------------------------------------
// cheques and multiple payment

void TForm_fechaVenda::aoDigitarCheque()
{
    const PainelPagamento p = painel();
    const Decimal v = valorCheque(p);
    mostrarValor(VALOR_CHEQ, v);
    const QString n = p.numCheques;
    LBL_PARC_CHEQUE->setText(n.isEmpty() ? QString() : n + QStringLiteral(" X"));
    mostrarValor(CurrencyEdit12, valorPorCheque(v, n));
    if (!n.isEmpty())
        m_estado.NumParcelas = n;
}

void TForm_fechaVenda::aoDigitarMult()
{
    const PainelPagamento p = painel();
    const Decimal parte1 = parte1Mult(p);
    mostrarValor(C_VLR_RESTO_MULT[0], parte1);
    const bool ativa = parte1 > Decimal();
    BTN_CADCHEQ->setEnabled(ativa);
    cmb_parc_cartao_mult[0]->setEnabled(ativa);
}

void TForm_fechaVenda::sairParteMult(int i)
{
    const PainelPagamento p = painel();
    if (i >= 1 && i <= 3)
        mostrarValor(C_VLR_RESTO_MULT[size_t(i)], parteSeguinteMult(p, i));
    for (size_t k = 0; k < 4; ++k)
        if (lerValor(C_VLR_RESTO_MULT[k]).isZero()) {
            Cmb_cartao_MULT[k]->setCurrentIndex(-1);
            cmb_parc_cartao_mult[k]->setCurrentIndex(-1);
        }
}

void TForm_fechaVenda::aoEscolherCartaoMult()
{
    const bool cheque = Cmb_cartao_MULT[0]->currentIndex() == 0 && Cmb_cartao_MULT[0]->currentText() == instalments::kCheque;
    BTN_CADCHEQ->setVisible(cheque);
    if (!cheque)
        m_estado.ChequesInformados = 0;
    bool debito = false, parcelado = false;
    for (size_t i = 0; i < 2; ++i) {
        const QString t = textoCombo(cmb_parc_cartao_mult[i]);
        debito = debito || t == QLatin1String("DB");
        parcelado = parcelado || (!t.isEmpty() && t != QLatin1String("DB"));
    }
    if (!debito)
        LBL_TIPOCARTAO_MULT->hide();
    if (!parcelado)
        LBL_DISTRIBUICAO_MULT->hide();
}

instalments::TForm_infochq &TForm_fechaVenda::infochq()
{
    if (!m_infochq) {
        instalments::ContextoInfochq c;
        c.pesquisarCliente = m_ctx.pesquisarClienteCheque;
        c.hoje = m_ctx.hoje;
        m_infochq = std::make_unique<instalments::TForm_infochq>(m_dm.CONEX, std::move(c), this);
        m_infochq->aoConcluir = [this](const QString &codigo) {
            if (codigo == CODCLI_GERAL->text().trimmed())
                return;
            CODCLI_GERAL->setText(codigo);
            CODCLI_GERALExit();
        };
    }
    return *m_infochq;
}

void TForm_fechaVenda::entregarCheques(int quantidade, Decimal valor, bool comFone)
{
    m_estado.QtdCheques = quantidade;
    m_estado.ValorCheques = valor;
    instalments::TForm_infochq::Venda v;
    if (const auto d = lerData(DATA_VENDA->text()))
        v.dataVenda = *d;
    v.pedido = ed_pedido->text();
    v.numVenda = m_estado.NumVenda;
    v.valorCheques = valor;
    const QString cod = CODCLI_GERAL->text().trimmed();
    instalments::TForm_infochq &w = infochq();
    w.entregar(quantidade, v, cod, ED_CLIENTE->text(), comFone ? m_estado.FoneCliente : QString());
    m_emMensagem = true;
    mostrarCheques(w);
    m_emMensagem = false;
}

void TForm_fechaVenda::BTN_CADCHEQ_CREDClick()
{
    const QString n = textoCombo(cmb_parc_cartao[0]);
    if (n.isEmpty())
        return;
    entregarCheques(contagem(n), lerValor(C_VLR_RESTO[0]), false);
    C_VLR_RESTO[1]->setFocus();
}

void TForm_fechaVenda::BTN_CADCHEQ_CClick()
{
    const QString n = textoCombo(CMB_PAR_CHEQUE);
    if (n.isEmpty())
        return;
    entregarCheques(contagem(n), lerValor(VALOR_CHEQ), true);
    Btn_concluir->setFocus();
}

void TForm_fechaVenda::BTN_CADCHEQClick()
{
    const QString n = textoCombo(cmb_parc_cartao_mult[0]);
    if (n.isEmpty()) {
        mostrarRecusa(Recusa{QStringLiteral("Informe o Nº de parcelas ou Nº de Folhas de cheque a Usar!"),
                             QStringLiteral("cmb_parc_cartao1_mult")});
        return;
    }
    m_estado.ChequesInformados = 1;
    entregarCheques(contagem(n), lerValor(C_VLR_RESTO_MULT[0]), false);
    C_VLR_RESTO_MULT[1]->setFocus();
}

} // namespace qv::sales::closing
