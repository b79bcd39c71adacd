// TForm_receber: the layout of both pages, a customer's instalments and the general view.
#include "tform_receber_p.h"

namespace qv::finance::receivables {

using namespace detail;

// ---- page 0 ------------------------------------------------------------------------------------

void TForm_receber::montarPagina0(QWidget *p)
{
    auto *v = new QVBoxLayout(p);
    auto *topo = new QHBoxLayout;
    topo->addWidget(rotulo(QStringLiteral("PESQUISAR SITUAÇÃO DO CLIENTE:"), p));
    Edit1 = campoNumero(QStringLiteral("Edit1"), p, 9);
    topo->addWidget(Edit1);
    Image2 = new QToolButton(p);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setText(QStringLiteral("..."));
    Image2->setToolTip(QStringLiteral("Pesquisar Cliente (F7)"));
    Image2->setFocusPolicy(Qt::NoFocus);
    topo->addWidget(Image2);
    topo->addWidget(rotulo(QStringLiteral("Digite e tecle Enter"), p, false));
    Label2 = rotulo(QString(), p);
    Label2->setObjectName(QStringLiteral("Label2"));
    topo->addWidget(Label2, 1);
    v->addLayout(topo);

    auto *meio = new QHBoxLayout;
    auto *painel = new QGroupBox(QStringLiteral("DADOS DA CONTA A RECEBER"), p);
    auto *g = new QGridLayout(painel);
    DBEdit5 = campoNumero(QStringLiteral("DBEdit5"), painel, 9);
    Label30 = rotulo(QString(), painel, false);
    Label30->setObjectName(QStringLiteral("Label30"));
    DBEdit1 = campo(QStringLiteral("DBEdit1"), painel, 90);
    qv::ui::tornarMaiusculas(DBEdit1);
    dbedit2 = campo(QStringLiteral("dbedit2"), painel);
    qv::aplicarRegraValor(dbedit2, qv::RegraValor{12, 2, false});
    dbedit2->setAlignment(Qt::AlignRight);
    dbedit2->setMaximumWidth(120);
    DBComboBox5 = lista(QStringLiteral("DBComboBox5"), painel, {QStringLiteral("A PRAZO"), QStringLiteral("A VISTA")});
    QStringList contagem;
    for (int i = 1; i <= 24; ++i)
        contagem << QString::number(i);
    DBComboBox1 = lista(QStringLiteral("DBComboBox1"), painel, contagem, true);
    DBComboBox1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), DBComboBox1));
    DBDateEdit1 = campoData(QStringLiteral("DBDateEdit1"), painel);
    DBComboBox2 = lista(QStringLiteral("DBComboBox2"), painel,
                        {QStringLiteral("Crediário"), QStringLiteral("Dinheiro"), QStringLiteral("Duplicata"), QString(),
                         QString()});
    DBEdit6 = campoNumero(QStringLiteral("DBEdit6"), painel, 9);
    Label10 = rotulo(QString(), painel, false);
    Label10->setObjectName(QStringLiteral("Label10"));
    DBEdit7 = campoNumero(QStringLiteral("DBEdit7"), painel, 9);
    BitBtn1 = botao(QStringLiteral("&CONFIRMAR"), QStringLiteral("BitBtn1"), painel);
    g->addWidget(rotulo(QStringLiteral("Código"), painel), 0, 0);
    g->addWidget(DBEdit5, 0, 1);
    g->addWidget(Label30, 0, 2, 1, 4);
    g->addWidget(rotulo(QStringLiteral("Descrição do Lançamento"), painel), 1, 0);
    g->addWidget(DBEdit1, 1, 1, 1, 5);
    g->addWidget(rotulo(QStringLiteral("Valor cada Parcela"), painel), 2, 0);
    g->addWidget(dbedit2, 2, 1);
    g->addWidget(rotulo(QStringLiteral("CONDIÇÃO DE PAGTO"), painel), 2, 2);
    g->addWidget(DBComboBox5, 2, 3);
    g->addWidget(rotulo(QStringLiteral("N_PARC"), painel), 2, 4);
    g->addWidget(DBComboBox1, 2, 5);
    g->addWidget(rotulo(QStringLiteral("Vencimento"), painel), 3, 0);
    g->addWidget(DBDateEdit1, 3, 1);
    g->addWidget(rotulo(QStringLiteral("MEIO DE PAGTO"), painel), 3, 2);
    g->addWidget(DBComboBox2, 3, 3);
    g->addWidget(rotulo(QStringLiteral("Nº PEDIDO"), painel), 3, 4);
    g->addWidget(DBEdit7, 3, 5);
    g->addWidget(rotulo(QStringLiteral("Cód. Vendedor"), painel), 4, 0);
    g->addWidget(DBEdit6, 4, 1);
    auto *vend = new QHBoxLayout;
    vend->addWidget(rotulo(QStringLiteral("(Não obrigatório)"), painel, false));
    vend->addWidget(Label10, 1);
    g->addLayout(vend, 4, 2, 1, 2);
    g->addWidget(BitBtn1, 4, 5);
    meio->addWidget(painel, 1);

    auto *lado = new QVBoxLayout;
    btn_novo = botao(kNovo, QStringLiteral("btn_novo"), p);
    btn_novo->setMinimumWidth(btn_novo->fontMetrics().horizontalAdvance(kNovo) + 24);
    lado->addWidget(btn_novo);
    auto *filtros = new QGroupBox(p);
    auto *vf = new QVBoxLayout(filtros);
    RadioButton3 = opcao(QStringLiteral("Todas a Vencer/Vencidas"), QStringLiteral("RadioButton3"), filtros);
    RadioButton4 = opcao(QStringLiteral("Toda Movimentação"), QStringLiteral("RadioButton4"), filtros);
    RadioButton1 = opcao(QStringLiteral("Todas recebidas"), QStringLiteral("RadioButton1"), filtros);
    RadioButton5 = opcao(QStringLiteral("Todas em Atraso"), QStringLiteral("RadioButton5"), filtros);
    RadioButton3->setChecked(true);
    for (QRadioButton *r : {RadioButton3, RadioButton4, RadioButton1, RadioButton5}) {
        vf->addWidget(r);
        connect(r, &QRadioButton::clicked, this, [this] {
            if (!Edit1->text().trimmed().isEmpty())
                ListarContasCliente();
        });
    }
    lado->addWidget(filtros);
    BitBtn3 = botao(QStringLiteral("IMPRIMIR"), QStringLiteral("BitBtn3"), p);
    lado->addWidget(BitBtn3);
    lado->addStretch();
    meio->addLayout(lado);
    v->addLayout(meio);

    DBGrid1 = grade(QStringLiteral("DBGrid1"), p, true);
    m_mLista = std::make_unique<qv::db::DatasetTableModel>(&m_lista);
    const QString dinheiro = QStringLiteral("#,##0.00");
    m_mLista->setColumns({{QStringLiteral("CODPED_REC"), QStringLiteral("Pedido"), QStringLiteral("#00000"), false},
                          {QStringLiteral("DESCR_REC"), QStringLiteral("DESCRIÇÃO"), {}, false},
                          {QStringLiteral("N_PARC"), QStringLiteral("PARC"), {}, false},
                          {QStringLiteral("VLR_REC"), QStringLiteral("VALOR"), dinheiro, false},
                          {QStringLiteral("VENC_REC"), QStringLiteral("VENCTO"), {}, false},
                          {QStringLiteral("DESC_REC"), QStringLiteral("DESCONTO"), dinheiro, false},
                          {QStringLiteral("JUROS_REC"), QStringLiteral("Juros/Multa"), dinheiro, false},
                          {QStringLiteral("ATRASO"), QStringLiteral("Atraso"), {}, false},
                          {QStringLiteral("DATAPAG_REC"), QStringLiteral("DATA PAGTO"), {}, false},
                          {QStringLiteral("TOTAL_REC"), QStringLiteral("RECEBIDO"), dinheiro, false},
                          {QStringLiteral("MEIO_PAGTO_REC"), QStringLiteral("MEIO PAGTO"), {}, false},
                          {QStringLiteral("STATUS_ROT"), QStringLiteral("ROT"), {}, false},
                          {QStringLiteral("BOLETO_REC"), QStringLiteral("BLT"), {}, false},
                          {QStringLiteral("NS_NUM_REC"), QStringLiteral("NOSSO NÚMERO"), {}, false}});
    DBGrid1->setModel(m_mLista.get());
    DBGrid1->setItemDelegate(new DelegateParcelas(m_lista, [this] { return hoje(); }, 3, {4}, {2}, DBGrid1));
    DBGrid1->setColumnWidth(1, 260);
    v->addWidget(DBGrid1, 1);

    auto *totais = new QHBoxLayout;
    totais->addStretch();
    Label14 = rotulo(QStringLiteral("TOTAL VENCIDO"), p);
    LBL_TOTALREC1 = rotulo(QStringLiteral("R$ 0,00"), p);
    LBL_TOTALREC1->setObjectName(QStringLiteral("LBL_TOTALREC1"));
    Label20 = rotulo(QStringLiteral("TOTAL A VENCER"), p);
    LBL_TOTALREC2 = rotulo(QStringLiteral("R$ 0,00"), p);
    LBL_TOTALREC2->setObjectName(QStringLiteral("LBL_TOTALREC2"));
    for (QLabel *l : {Label14, Label20})
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("TOTAL A RECEBER")) + 8);
    for (QLabel *l : {LBL_TOTALREC1, LBL_TOTALREC2}) {
        l->setMinimumWidth(130);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    TOTAL_VENC_E_VENCIDA = campo(QStringLiteral("TOTAL_VENC_E_VENCIDA"), p);
    TOTAL_VENC_E_VENCIDA->hide();
    totais->addWidget(Label14);
    totais->addWidget(LBL_TOTALREC1);
    totais->addSpacing(20);
    totais->addWidget(Label20);
    totais->addWidget(LBL_TOTALREC2);
    v->addLayout(totais);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("Alterar lançamento"), this, [this] { Alterarlanamento1Click(); });
    PopupMenu1->addAction(QStringLiteral("Chamar para dá BAIXA..."), this, [this] { dbaixa1Click(); });
    PopupMenu1->addAction(QStringLiteral("Inserir Comentário que houve sobre essa parcela"), this,
                          [this] { COMENTARIOClick(); });
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("Emitir Recibo de Pagamento"), this, [this] { EmitirRecibodePagamento1Click(); });
    PopupMenu1->addAction(QStringLiteral("Emitir Carta ao Cliente"), this, [this] { EmitirCartaaocliente1Click(); });
    PopupMenu1->addAction(QStringLiteral("Calcular Juros ( F9 )"), this, [this] { CalcularJuros1Click(); });
    PopupMenu1->addAction(QStringLiteral("Enviar aviso de Cobrança via e-mail"), this,
                          [this] { EnviaravisodeCobranaviaemail1Click(); });
    PopupMenu1->addAction(QStringLiteral("Exportar para o Excel"), this, [this] { ExportarparaoExcel1Click(); });
    PopupMenu1->addAction(QStringLiteral("Obter Total de Duplicatas Selecionadas (F3)"), this,
                          [this] { ObterTotaldeDuplicatasSelecionadas2Click(); });
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("Gerar Boleto(s)"), this, [this] { GerarBoletos1Click(); });
    PopupMenu1->addAction(QStringLiteral("Obter informações do Cadastro do Cliente"), this,
                          [this] { ObterEndereoeTelefonedessecliente1Click(); });
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("Média de atraso dos Pagamentos"), this, [this] { MdiadeatrasodosPagamentos1Click(); });
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("Produtos comprados que gerou esta Parcela"), this,
                          [this] { ObterinformaesdacomprareferenteaEstaParcela1Click(); });
    // the undo and the deletion run in the registry's commands; the list is read again after
    const auto comando = [this](const char *janela, const char *handler) {
        if (!m_ctx.abrirJanela || !m_lista.isOpen() || m_lista.isEmpty() || Edit1->text().trimmed().isEmpty())
            return;
        const QString cliente = Edit1->text().trimmed();
        m_ctx.abrirJanela(QString::fromLatin1(janela), QString::fromLatin1(handler),
                          {{QStringLiteral("LANC_REC"), m_lista.value(QStringLiteral("LANC_REC"))},
                           {QStringLiteral("E_CODCLIENTE"), cliente}, {QStringLiteral("CODCLI"), cliente}});
        ListarContasCliente();
    };
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("Retirar a Baixa dessa parcela"), this,
                          [comando] { comando("TForm_receber.RetirarBaixa", "RetirarBaixadoPagamento1Click"); });
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("Excluir lançamento"), this,
                          [comando] { comando("TForm_receber.ExcluirLancamento", "Excluirlanamento1Click"); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pt) {
        const QModelIndex i = DBGrid1->indexAt(pt);
        if (i.isValid())
            m_mLista->setCurrentRow(i.row());
        const bool comentario = m_lista.isOpen() && !m_lista.isEmpty()
                                && !m_lista.value(QStringLiteral("CM")).toString().trimmed().isEmpty();
        PopupMenu1->actions().at(2)->setText(comentario ? QStringLiteral("Ver Comentário que houve sobre essa parcela")
                                                        : QStringLiteral("Inserir Comentário que houve sobre essa parcela"));
        PopupMenu1->exec(DBGrid1->viewport()->mapToGlobal(pt));
    });
    connect(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex &i) { m_mLista->setCurrentRow(i.row()); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { dbaixa1Click(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { ordenarCliente(c); });
    connect(Image2, &QToolButton::clicked, this, [this] { Image2Click(); });
    connect(btn_novo, &QPushButton::clicked, this, [this] { btn_novoClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    for (QWidget *w : std::initializer_list<QWidget *>{Edit1, DBEdit5, DBEdit1, dbedit2, DBComboBox5, DBComboBox1,
                                                      DBDateEdit1, DBComboBox2, DBEdit6, DBEdit7, DBGrid1})
        w->installEventFilter(this);
    Ativa_campos_red(0);
}

// ---- page 1 ------------------------------------------------------------------------------------

void TForm_receber::montarPagina1(QWidget *p)
{
    auto *v = new QVBoxLayout(p);
    auto *l1 = new QHBoxLayout;
    l1->addWidget(rotulo(QStringLiteral("Pesqusiar por Período:"), p));
    DateEdit1 = campoData(QStringLiteral("DateEdit1"), p);
    DateEdit2 = campoData(QStringLiteral("DateEdit2"), p);
    DateEdit1->setText(qv::formatDate(hoje()));
    DateEdit2->setText(qv::formatDate(hoje()));
    l1->addWidget(DateEdit1);
    l1->addWidget(rotulo(QStringLiteral("a"), p, false));
    l1->addWidget(DateEdit2);
    l1->addSpacing(12);
    l1->addWidget(rotulo(QStringLiteral("ou Pesquisar por mês:"), p));
    CMB_MES = lista(QStringLiteral("CMB_MES"), p,
                    {QStringLiteral("JANEIRO"), QStringLiteral("FEVEREIRO"), QStringLiteral("MARÇO"), QStringLiteral("ABRIL"),
                     QStringLiteral("MAIO"), QStringLiteral("JUNHO"), QStringLiteral("JULHO"), QStringLiteral("AGOSTO"),
                     QStringLiteral("SETEMBRO"), QStringLiteral("OUTUBRO"), QStringLiteral("NOVEMBRO"),
                     QStringLiteral("DEZEMBRO")});
    CMB_MES->setCurrentIndex(-1);
    Ed_ano = campoNumero(QStringLiteral("Ed_ano"), p, 4);
    Ed_ano->setMaximumWidth(60);
    UpDown3Acima = new QToolButton(p);
    UpDown3Acima->setObjectName(QStringLiteral("UpDown3Acima"));
    UpDown3Acima->setArrowType(Qt::UpArrow);
    UpDown3Abaixo = new QToolButton(p);
    UpDown3Abaixo->setObjectName(QStringLiteral("UpDown3Abaixo"));
    UpDown3Abaixo->setArrowType(Qt::DownArrow);
    l1->addWidget(CMB_MES);
    l1->addWidget(Ed_ano);
    l1->addWidget(UpDown3Acima);
    l1->addWidget(UpDown3Abaixo);
    RD_QUALQUER = new QCheckBox(QStringLiteral("Qualquer período"), p);
    RD_QUALQUER->setObjectName(QStringLiteral("RD_QUALQUER"));
    l1->addWidget(RD_QUALQUER);
    l1->addStretch();
    v->addLayout(l1);

    auto *l2 = new QHBoxLayout;
    RDB1 = opcao(QStringLiteral("Toda Movimentação"), QStringLiteral("RDB1"), p);
    RDB2 = opcao(QStringLiteral("Todas Recebidas"), QStringLiteral("RDB2"), p);
    RDB3 = opcao(QStringLiteral("Todas a Receber"), QStringLiteral("RDB3"), p);
    RDB4 = opcao(QStringLiteral("Em Atraso"), QStringLiteral("RDB4"), p);
    RDB3->setChecked(true);
    for (QRadioButton *r : {RDB1, RDB2, RDB3, RDB4})
        l2->addWidget(r);
    CMB_ATRASO = lista(QStringLiteral("CMB_ATRASO"), p,
                       {QStringLiteral("01"), QStringLiteral("05"), QStringLiteral("10"), QStringLiteral("15"),
                        QStringLiteral("30"), QStringLiteral("45"), QStringLiteral("60"), QStringLiteral("90"),
                        QStringLiteral("120"), QStringLiteral("150"), QStringLiteral("180"), QStringLiteral("210"),
                        QStringLiteral("365")},
                       true);
    CMB_ATRASO->setMaximumWidth(70);
    l2->addWidget(CMB_ATRASO);
    l2->addWidget(rotulo(QStringLiteral("( maior ou igual a dias)"), p, false));
    Check_semInativo = new QCheckBox(QStringLiteral("Não listar Clientes Inativo"), p);
    Check_semInativo->setObjectName(QStringLiteral("Check_semInativo"));
    Check_semInativo->setChecked(true);
    l2->addWidget(Check_semInativo);
    BTN_CONSULTAGERAL = botao(QStringLiteral("Consultar"), QStringLiteral("BTN_CONSULTAGERAL"), p);
    BitBtn2 = botao(QStringLiteral("IMPRIMIR"), QStringLiteral("BitBtn2"), p);
    l2->addStretch();
    l2->addWidget(BTN_CONSULTAGERAL);
    l2->addWidget(BitBtn2);
    v->addLayout(l2);

    Panel_graf = new QFrame(p);
    Panel_graf->setObjectName(QStringLiteral("Panel_graf"));
    Panel_graf->setFrameShape(QFrame::StyledPanel);
    auto *gg = new QGridLayout(Panel_graf);
    gg->addWidget(rotulo(QStringLiteral("Participação no período"), Panel_graf), 0, 0, 1, 3);
    struct B { QFrame **shape; QLabel **valor; const char *nome, *sigla, *dica; QColor cor; };
    const B barras[] = {{&Shape_rc, &LBL_RC_VALOR, "Shape_rc", "RC", "Recebido", QColor(0, 128, 255)},
                        {&Shape_at, &LBL_AT_VALOR, "Shape_at", "AT", "Atrasado", QColor(220, 30, 30)},
                        {&Shape_dp, &LBL_DP_VALOR, "Shape_dp", "DP", "Dentro do Prazo", QColor(0, 160, 0)},
                        {&Shape_ar, &LBL_AR_VALOR, "Shape_ar", "AR", "A Receber", QColor(230, 160, 0)}};
    int linha = 1;
    for (const B &b : barras) {
        auto *sigla = rotulo(QString::fromLatin1(b.sigla), Panel_graf);
        sigla->setToolTip(QString::fromUtf8(b.dica));
        *b.shape = barra(QString::fromLatin1(b.nome), b.cor, Panel_graf);
        *b.valor = rotulo(kRotuloZerado, Panel_graf, false);
        auto *caixa = new QWidget(Panel_graf);
        caixa->setFixedWidth(104);
        auto *hb = new QHBoxLayout(caixa);
        hb->setContentsMargins(0, 0, 0, 0);
        hb->addWidget(*b.shape);
        hb->addStretch();
        gg->addWidget(sigla, linha, 0);
        gg->addWidget(caixa, linha, 1);
        gg->addWidget(*b.valor, linha, 2);
        ++linha;
    }
    gg->setRowStretch(linha, 1);
    Panel_graf->hide();

    auto *meio = new QHBoxLayout;
    DBGrid2 = grade(QStringLiteral("DBGrid2"), p, true);
    m_mGeral = std::make_unique<qv::db::DatasetTableModel>(&m_geral);
    const QString dinheiro = QStringLiteral("#,##0.00");
    m_mGeral->setColumns({{QStringLiteral("CODCLI_REC"), QStringLiteral("CÓDIGO"), QStringLiteral("#00000"), false},
                          {QStringLiteral("NOME_CLI"), QStringLiteral("CLIENTE"), {}, false},
                          {QStringLiteral("CODPED_REC"), QStringLiteral("PEDIDO"), QStringLiteral("#00000"), false},
                          {QStringLiteral("N_PARC"), QStringLiteral("PARC"), {}, false},
                          {QStringLiteral("VLR_REC"), QStringLiteral("VALOR"), dinheiro, false},
                          {QStringLiteral("VENC_REC"), QStringLiteral("VENCTO"), {}, false},
                          {QStringLiteral("Atraso"), QStringLiteral("Atraso"), {}, false},
                          {QStringLiteral("JUROS_REC"), QStringLiteral("JUROS"), dinheiro, false},
                          {QStringLiteral("DESC_REC"), QStringLiteral("DESCONTO"), dinheiro, false},
                          {QStringLiteral("DATAPAG_REC"), QStringLiteral("DATA PAGTO"), {}, false},
                          {QStringLiteral("TOTAL_REC"), QStringLiteral("RECEBIDO"), dinheiro, false},
                          {QStringLiteral("BOLETO_REC"), QStringLiteral("BLT"), {}, false},
                          {QStringLiteral("NS_NUM_REC"), QStringLiteral("NOSSO NÚMERO"), {}, false}});
    DBGrid2->setModel(m_mGeral.get());
    DBGrid2->setItemDelegate(new DelegateParcelas(m_geral, [this] { return hoje(); }, 4, {5}, {3, 10}, DBGrid2));
    DBGrid2->setColumnWidth(1, 240);
    meio->addWidget(DBGrid2, 1);
    meio->addWidget(Panel_graf);
    v->addLayout(meio, 1);

    auto *rod = new QHBoxLayout;
    rod->addWidget(rotulo(QStringLiteral("[ Duplo click: Dá Baixas. Botão Direito: Várias Opções ]"), p, false));
    rod->addStretch();
    LBL_RECEBIDO_DO_PERIODO = rotulo(QStringLiteral("Recebidos do Período....:"), p);
    Lbl_total_no_periodo = rotulo(QStringLiteral("R$ 0,00"), p);
    Lbl_total_no_periodo->setObjectName(QStringLiteral("Lbl_total_no_periodo"));
    LBL_TOTALREC3 = rotulo(QStringLiteral("R$ 0,00"), p);
    LBL_TOTALREC3->setObjectName(QStringLiteral("LBL_TOTALREC3"));
    LBL_TOTALREC4 = rotulo(QStringLiteral("R$ 0,00"), p);
    LBL_TOTALREC4->setObjectName(QStringLiteral("LBL_TOTALREC4"));
    rod->addWidget(rotulo(QStringLiteral("TOTAL A RECEBER:"), p));
    rod->addWidget(LBL_TOTALREC4);
    rod->addSpacing(12);
    rod->addWidget(rotulo(QStringLiteral("TOTAL RECEBIDO GERAL:"), p));
    rod->addWidget(LBL_TOTALREC3);
    rod->addSpacing(12);
    rod->addWidget(LBL_RECEBIDO_DO_PERIODO);
    rod->addWidget(Lbl_total_no_periodo);
    v->addLayout(rod);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->addAction(QStringLiteral("Chamar para Baixa..."), this, [this] { ChamarparaBaixa1Click(); });
    PopupMenu2->addAction(QStringLiteral("Inserir Comentário que houve sobre essa parcela"), this,
                          [this] { COMENTARIOClick(); });
    PopupMenu2->addSeparator();
    const std::pair<const char *, std::function<void()>> itens[] = {
        {"Emitir Recibo desse Pagamento", [this] { EmitirRecibodessePagamento1Click(); }},
        {"Emitir Carta ao Cliente", [this] { EmitirCartaaoCliente2Click(); }},
        {"Calcular Juros ( F9 )", [this] { CalcularJurosF91Click(); }},
        {"Enviar aviso de Cobrança via e-mail", [this] { EnviaravisodeCobranaviaemail2Click(); }},
        {"Enviar aviso de Cobrança via e-mail Para Todos", [this] { EnviaravisodeCobranaviaemail3Click(); }},
        {"Exportar para o Excel", [this] { ExportarparaoExcel2Click(); }}};
    for (const auto &[t, f] : itens)
        PopupMenu2->addAction(QString::fromUtf8(t), this, f);
    const std::pair<const char *, std::function<void()>> separados[] = {
        {"Obter Total de Duplicatas Selecionadas (F3)", [this] { ObterTotaldeDuplicatasSelecionadas1Click(); }},
        {"Ver se Existe outras em Atraso desse Cliente", [this] { VerseExisteoutrasemAtrasodesseCliente1Click(); }},
        {"Obter informações do cadastro do cliente", [this] { ObterEndereoeTelefonedessecliente2Click(); }},
        {"Produtos comprados que gerou esta Parcela", [this] { ObterinformaesdacomprareferenteaestaParcela2Click(); }}};
    for (const auto &[t, f] : separados) {
        PopupMenu2->addSeparator();
        PopupMenu2->addAction(QString::fromUtf8(t), this, f);
    }
    PopupMenu2->addSeparator();
    PopupMenu2->addAction(QStringLiteral("Retirar a Baixa dessa Parcela"), this, [this] {
        if (!m_ctx.abrirJanela || !m_geral.isOpen() || m_geral.isEmpty())
            return;
        m_ctx.abrirJanela(QStringLiteral("TForm_receber.RetirarBaixaGeral"), QStringLiteral("RetiraraBaixadessaParcela1Click"),
                          {{QStringLiteral("LANC_REC"), m_geral.value(QStringLiteral("LANC_REC"))}});
        BTN_CONSULTAGERALClick();
    });
    connect(DBGrid2, &QWidget::customContextMenuRequested, this, [this](const QPoint &pt) {
        const QModelIndex i = DBGrid2->indexAt(pt);
        if (i.isValid())
            m_mGeral->setCurrentRow(i.row());
        const bool comentario = m_geral.isOpen() && !m_geral.isEmpty()
                                && !m_geral.value(QStringLiteral("CM")).toString().trimmed().isEmpty();
        PopupMenu2->actions().at(1)->setText(comentario ? QStringLiteral("Ver Comentário que houve sobre essa parcela")
                                                        : QStringLiteral("Inserir Comentário que houve sobre essa parcela"));
        PopupMenu2->exec(DBGrid2->viewport()->mapToGlobal(pt));
    });
    connect(DBGrid2, &QTableView::clicked, this, [this](const QModelIndex &i) { m_mGeral->setCurrentRow(i.row()); });
    connect(DBGrid2, &QTableView::doubleClicked, this, [this] { ChamarparaBaixa1Click(); });
    connect(DBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { ordenarGeral(c); });
    connect(BTN_CONSULTAGERAL, &QPushButton::clicked, this, [this] { BTN_CONSULTAGERALClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(CMB_MES, &QComboBox::activated, this, [this] { CMB_MESSelect(); });
    connect(UpDown3Acima, &QToolButton::clicked, this, [this] { UpDown3Click(1); });
    connect(UpDown3Abaixo, &QToolButton::clicked, this, [this] { UpDown3Click(-1); });
    connect(RD_QUALQUER, &QCheckBox::clicked, this, [this] { RD_QUALQUERClick(); });
    for (QLineEdit *e : {DateEdit1, DateEdit2})
        connect(e, &QLineEdit::textEdited, this, [this] {
            CMB_MES->setCurrentIndex(-1);
            Ed_ano->clear();
            RD_QUALQUER->setChecked(false);
        });
    connect(RDB1, &QRadioButton::clicked, this, [this] {
        Panel_graf->setVisible(m_graficoAberto);
        BTN_CONSULTAGERALClick();
    });
    for (QRadioButton *r : {RDB2, RDB3, RDB4})
        connect(r, &QRadioButton::clicked, this, [this] {
            Panel_graf->hide();
            ZerarGrafico();
            BTN_CONSULTAGERALClick();
        });
    DBGrid2->installEventFilter(this);
}

} // namespace qv::finance::receivables
