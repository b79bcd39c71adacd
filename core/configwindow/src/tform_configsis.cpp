/*
 * Builds the system configuration dialog in code, fills it from ConfiguracaoSistema, and hands
 * snapshots of the screen back to that object for testing and saving. The constructor creates the
 * logic object first, then lists the printers, builds the widgets and loads the values, and each
 * step relies on the ones before it. The tela... methods read the widgets into plain structures,
 * which the salvar... methods pass on. User clicks set m_extrasAlterados, and done consults it on
 * closing to decide whether the extras still have to be stored. Accepting, rejecting and closing
 * the window all end in done, which may also end the program.
 */
#include "qv/configwindow/tform_configsis.h"

#include "qv/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qv::configwindow {

using qv::Messages;

namespace {

// Appends to the layout, so the order of the calls is the order of the boxes on the page. The
// parent widget owns the box; the returned pointer is for later access and must not be deleted by
// the caller.
QCheckBox *caixa(const QString &texto, QWidget *pai, QVBoxLayout *lay)
{
    auto *c = new QCheckBox(texto, pai);
    lay->addWidget(c);
    return c;
}

// Selects the item equal to the text, case included. Text not in the list is shown as typed in an
// editable combo; in a fixed list the selection is cleared to -1, so a later currentText() gives
// an empty string instead of the first item.
void porTexto(QComboBox *c, const QString &texto)
{
    const int i = c->findText(texto);
    if (i >= 0)
        c->setCurrentIndex(i);
    else if (c->isEditable())
        c->setEditText(texto);
    else
        c->setCurrentIndex(-1);
}

} // namespace

TForm_configsis::TForm_configsis(ContextoConfiguracao ctx, QWidget *parent, Forma forma, const QString &caminhoIni)
    : QDialog(parent), m_ini(caminhoIni), m_forma(forma)
{
    // The context is moved from here on, so later code reaches it through m_logica->contexto() and
    // not through the parameter.
    m_logica = std::make_unique<ConfiguracaoSistema>(m_ini, std::move(ctx));
    for (const QPrinterInfo &p : QPrinterInfo::availablePrinters())
        m_instaladas << p.printerName();
    setObjectName(QStringLiteral("Form_configsis"));
    setWindowTitle(QStringLiteral("QUORVEL - CONFIGURAÇÃO DO SISTEMA"));
    // montar must come before preencher, which writes to the widgets without testing the pointers.
    // The printer names are gathered earlier still, because preencher fills the printer lists from
    // m_instaladas.
    montar();
    preencher();
}

// Defined here, where ConfiguracaoSistema is a complete type, as the unique_ptr needs to delete
// it. The widgets go with their Qt parents.
TForm_configsis::~TForm_configsis() = default;

// Creates widgets and connections but loads no stored value. It is meant to run once, since the
// dialog can hold a single top-level layout. The connections come last, so filling the combos with
// addItems, which moves the index from -1 to 0, does not set off the handlers.
void TForm_configsis::montar()
{
    auto *raiz = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("INFORME ABAIXO DETALHES DE COMO DESEJA QUE O QUORVEL FUNCIONE NESTA MÁQUINA"), this);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    raiz->addWidget(titulo);
    PageControl1 = new QTabWidget(this);
    raiz->addWidget(PageControl1);

    // ---- Banco de dados ----
    TabBanco = new QWidget;
    {
        auto *lay = new QVBoxLayout(TabBanco);
        // Both radio buttons have TabBanco as parent, which makes them exclude each other without
        // a button group.
        RadioButton1 = new QRadioButton(
            QStringLiteral("Meu QUORVEL funcionará como Servidor nesta máquina, sem depender de outra."), TabBanco);
        lay->addWidget(RadioButton1);
        LBL_CAMMAQ = new QLabel(QStringLiteral("Informe aqui, o caminho do Banco do dados nesta Máquina"), TabBanco);
        lay->addWidget(LBL_CAMMAQ);
        auto *l1 = new QHBoxLayout;
        ED_CAMMAQ = new QLineEdit(TabBanco);
        BTN_PROCURAR = new QPushButton(QStringLiteral("..."), TabBanco);
        BTN_PROCURAR->setFixedWidth(30);
        Button3 = new QPushButton(QStringLiteral("Testar"), TabBanco);
        l1->addWidget(ED_CAMMAQ);
        l1->addWidget(BTN_PROCURAR);
        l1->addWidget(Button3);
        lay->addLayout(l1);
        lay->addSpacing(12);
        RadioButton2 = new QRadioButton(QStringLiteral("Meu QUORVEL funcionará como Cliente nesta máquina."), TabBanco);
        lay->addWidget(RadioButton2);
        LBL_CAMSERV = new QLabel(
            QStringLiteral("Informe aqui, o caminho do Banco do dados no servidor (Ex.: C:\\pasta\\controle.fdb )"), TabBanco);
        lay->addWidget(LBL_CAMSERV);
        auto *l2 = new QHBoxLayout;
        ED_CAMSERV = new QLineEdit(TabBanco);
        Button2 = new QPushButton(QStringLiteral("Testar"), TabBanco);
        l2->addWidget(ED_CAMSERV);
        l2->addWidget(Button2);
        lay->addLayout(l2);
        LBL_SERVIDOR = new QLabel(QStringLiteral("Digite o Endereço IP da Máquina Servidora ou o Nome dela na Rede."), TabBanco);
        lay->addWidget(LBL_SERVIDOR);
        // This preset text remains when the stored mode is server, because preencher overwrites
        // the field in its other branch alone.
        Edit1 = new QLineEdit(QStringLiteral("192.168.0.1"), TabBanco);
        Edit1->setMaximumWidth(260);
        lay->addWidget(Edit1);
        lay->addStretch();
        btn_salvar1 = new QPushButton(QStringLiteral("Salvar"), TabBanco);
        auto *lb = new QHBoxLayout;
        lb->addStretch();
        lb->addWidget(btn_salvar1);
        lay->addLayout(lb);
    }
    // The page was created without a parent; addTab gives it one, so the tab widget deletes it.
    PageControl1->addTab(TabBanco, QStringLiteral("Banco de dados"));

    // ---- Impressão ----
    TabImpressao = new QWidget;
    {
        auto *lay = new QVBoxLayout(TabImpressao);
        PageControlImpressao = new QTabWidget(TabImpressao);
        lay->addWidget(PageControlImpressao);

        TabComprovantes = new QWidget;
        auto *lc = new QVBoxLayout(TabComprovantes);
        CheckBox1 = caixa(QStringLiteral("Emitir Comprovante de impressão nas Vendas"), TabComprovantes, lc);
        CheckBox4 = caixa(QStringLiteral("Imprimir Endereço do Cliente no Comprovante"), TabComprovantes, lc);
        auto *form = new QFormLayout;
        CMB_VIAS = new QComboBox(TabComprovantes);
        CMB_VIAS->addItems(vias());
        form->addRow(QStringLiteral("Vias"), CMB_VIAS);
        CMB_COMPRO = new QComboBox(TabComprovantes);
        CMB_COMPRO->addItems(tiposComprovante());
        form->addRow(QStringLiteral("Tipo de Comprovante"), CMB_COMPRO);
        // Kept in a member, unlike the other row labels, because tipoComprovanteEscolhido hides it
        // together with its combo.
        LBL_TAMBOBINA = new QLabel(QStringLiteral("Largura Bobina"), TabComprovantes);
        Cmb_tamBobina = new QComboBox(TabComprovantes);
        Cmb_tamBobina->addItems({QStringLiteral("80mm"), QStringLiteral("56mm")});
        form->addRow(LBL_TAMBOBINA, Cmb_tamBobina);
        cmb_fontbob = new QComboBox(TabComprovantes);
        cmb_fontbob->addItems(tamanhosFonte());
        form->addRow(QStringLiteral("Tamanho da Fonte"), cmb_fontbob);
        cmb_modoImpre = new QComboBox(TabComprovantes);
        cmb_modoImpre->addItems(qualidades());
        form->addRow(QStringLiteral("Qualidade...:"), cmb_modoImpre);
        E_MARG_E_NOR = new QLineEdit(TabComprovantes);
        E_MARG_S_NOR = new QLineEdit(TabComprovantes);
        // Limits typing to digits and the decimal comma: "10,5" is accepted, "10.5" is not, and an
        // empty field is allowed.
        const QRegularExpression digitos(QStringLiteral("[0-9,]*"));
        E_MARG_E_NOR->setValidator(new QRegularExpressionValidator(digitos, E_MARG_E_NOR));
        E_MARG_S_NOR->setValidator(new QRegularExpressionValidator(digitos, E_MARG_S_NOR));
        // The margin fields are in no layout and stay hidden. They carry the stored margins from
        // preencher to telaComprovantes, so saving the receipts page writes them back; without
        // them the values would be lost.
        E_MARG_E_NOR->hide();
        E_MARG_S_NOR->hide();
        ED_MSG = new QLineEdit(TabComprovantes);
        ED_MSG2 = new QLineEdit(TabComprovantes);
        ED_MSG3 = new QLineEdit(TabComprovantes);
        // The limit also applies to setText, so a longer stored message is cut to 40 characters
        // when loaded.
        for (QLineEdit *e : {ED_MSG, ED_MSG2, ED_MSG3})
            e->setMaxLength(40);
        form->addRow(QStringLiteral("Mensagem"), ED_MSG);
        form->addRow(QString(), ED_MSG2);
        form->addRow(QString(), ED_MSG3);
        lc->addLayout(form);
        lc->addStretch();
        btn_salvar2 = new QPushButton(QStringLiteral("Salvar"), TabComprovantes);
        auto *lb = new QHBoxLayout;
        lb->addStretch();
        lb->addWidget(btn_salvar2);
        lc->addLayout(lb);
        PageControlImpressao->addTab(TabComprovantes, QStringLiteral("Comprovantes"));

        TabImpressoras = new QWidget;
        auto *li = new QFormLayout(TabImpressoras);
        // The order of these four combos is the index order of NomesImpressoras, used both in
        // preencherImpressoras and in telaImpressoras. Changing one place alone would swap the
        // printers' roles.
        ComboBox1 = new QComboBox(TabImpressoras);
        ComboBox2 = new QComboBox(TabImpressoras);
        ComboBox3 = new QComboBox(TabImpressoras);
        ComboBox4 = new QComboBox(TabImpressoras);
        li->addRow(QStringLiteral("IMPRESSORA PARA COMPROVANTES"), ComboBox1);
        li->addRow(QStringLiteral("IMPRESSORA PARA CARNÊS"), ComboBox2);
        li->addRow(QStringLiteral("IMPRESSORA PARA RELATÓRIOS"), ComboBox3);
        li->addRow(QStringLiteral("PARA GERAR PDF"), ComboBox4);
        Button5 = new QPushButton(QStringLiteral("Salvar"), TabImpressoras);
        li->addRow(QString(), Button5);
        PageControlImpressao->addTab(TabImpressoras, QStringLiteral("Definir Impressoras"));
    }
    PageControl1->addTab(TabImpressao, QStringLiteral("Impressão"));

    // ---- Extras I ----
    TabExtras1 = new QWidget;
    {
        auto *lay = new QVBoxLayout(TabExtras1);
        check_contaspag = caixa(
            QStringLiteral("Emitir Aviso de contas a pagar e cheques a depositar na Abertura do Sistema."), TabExtras1, lay);
        auto *form = new QFormLayout;
        CMB_TIPOVCART = new QComboBox(TabExtras1);
        CMB_TIPOVCART->addItems({qv::config::kAPrazo, qv::config::kAVista});
        CMB_TIPOVCHEQ = new QComboBox(TabExtras1);
        CMB_TIPOVCHEQ->addItems({qv::config::kAPrazo, qv::config::kAVista});
        form->addRow(QStringLiteral("Vendas Só no Cartão deverão ser consideradas..:"), CMB_TIPOVCART);
        form->addRow(QStringLiteral("Vendas Só no cheque deverão ser consideradas:"), CMB_TIPOVCHEQ);
        lay->addLayout(form);
        cheq_vendedor = caixa(QStringLiteral("Não permitir vendas sem informar o Vendedor"), TabExtras1, lay);
        check_estoqzero = caixa(QStringLiteral("Permitir vendas com Estoque Zero do Produto."), TabExtras1, lay);
        auto *lp = new QHBoxLayout;
        // Created by hand and not through caixa because it shares its row with ComboBox5.
        Check_pcvendavista = new QCheckBox(
            QStringLiteral("Ao vender na Tela de Vendas Rápida, trazer preço de venda:"), TabExtras1);
        ComboBox5 = new QComboBox(TabExtras1);
        // The positions matter: telaExtras takes index 0 as the "A Prazo" price and preencher
        // selects index 1 for "A Vista".
        ComboBox5->addItems({QStringLiteral("A Prazo"), QStringLiteral("A Vista")});
        lp->addWidget(Check_pcvendavista);
        lp->addWidget(ComboBox5);
        lp->addStretch();
        lay->addLayout(lp);
        Check_control_venc = caixa(
            QStringLiteral("Irei precisar de controle de Vencimento/Validade para os Produtos"), TabExtras1, lay);
        lay->addStretch();
        BTN_SalvarExtra1 = new QPushButton(QStringLiteral("Salvar"), TabExtras1);
        auto *lb = new QHBoxLayout;
        lb->addStretch();
        lb->addWidget(BTN_SalvarExtra1);
        lay->addLayout(lb);
    }
    PageControl1->addTab(TabExtras1, QStringLiteral("Extras I"));

    // ---- Extras II ----
    TabExtras2 = new QWidget;
    {
        auto *lay = new QVBoxLayout(TabExtras2);
        Check_id_clientesempre = caixa(
            QStringLiteral("Usar sempre os campos de identificacão do Cliente nas Vendas."), TabExtras2, lay);
        Check_cartao_em_caixa = caixa(QStringLiteral("Incluir Valores à  Cartão no Controle de Caixa."), TabExtras2, lay);
        Check_end_entrega = caixa(
            QStringLiteral("Perguntar pelo endereço de Entrega, caso não exista no Cadastro do Cliente."), TabExtras2, lay);
        Check_monitora = caixa(
            QStringLiteral("Ativar recurso do programa que monitora ações do Operador do Programa"), TabExtras2, lay);
        Check_PreVendaConsig = caixa(
            QStringLiteral("Pré-venda com função de Consignação com Identifcação do Cliente."), TabExtras2, lay);
        Check_EmissaoNF = caixa(
            QStringLiteral("Ativar Emissão de Nota Fiscal Eletrônica via Módulo NF"), TabExtras2, lay);
        Check_GerarNFPos = caixa(QStringLiteral("Gerar NF/NFCe Já direto Pós."), TabExtras2, lay);
        // Hidden until wanted: preencher shows both when issuing is already active, F4 on this tab
        // reveals the first, and ticking the first reveals the second.
        Check_EmissaoNF->hide();
        Check_GerarNFPos->hide();
        lay->addStretch();
        BTN_SalvarExtra2 = new QPushButton(QStringLiteral("Salvar"), TabExtras2);
        auto *lb = new QHBoxLayout;
        lb->addStretch();
        lb->addWidget(BTN_SalvarExtra2);
        lay->addLayout(lb);
    }
    PageControl1->addTab(TabExtras2, QStringLiteral("Extras II"));

    // The reduced form hides these two tabs but still creates their widgets, so preencher and the
    // tela... methods work the same in both forms.
    if (m_forma == Forma::Reduzida) {
        PageControl1->setTabVisible(PageControl1->indexOf(TabImpressao), false);
        PageControl1->setTabVisible(PageControl1->indexOf(TabExtras1), false);
    }

    // ---- reactions ----
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) { if (on) aplicarModo(ModoBanco::Servidor); });
    // toggled fires for the button going off as well as the one going on; testing "on" applies the
    // mode once per switch. It also fires when preencher ticks a button.
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) { if (on) aplicarModo(ModoBanco::Cliente); });
    connect(BTN_PROCURAR, &QPushButton::clicked, this, &TForm_configsis::procurarBanco);
    // Focus moves when the test fails and the path itself is not valid. If the path is valid and
    // something else failed, the focus is left alone. Button3 does the same for the local path.
    connect(Button2, &QPushButton::clicked, this, [this] {
        if (!m_logica->testarServidor(telaBanco(), this) && !ConfiguracaoSistema::nomeBancoValido(ED_CAMSERV->text()))
            ED_CAMSERV->setFocus();
    });
    connect(Button3, &QPushButton::clicked, this, [this] {
        if (!m_logica->testarLocal(telaBanco(), this) && !ConfiguracaoSistema::nomeBancoValido(ED_CAMMAQ->text()))
            ED_CAMMAQ->setFocus();
    });
    connect(btn_salvar1, &QPushButton::clicked, this, &TForm_configsis::salvarBanco);
    connect(btn_salvar2, &QPushButton::clicked, this, &TForm_configsis::salvarComprovantes);
    connect(Button5, &QPushButton::clicked, this, &TForm_configsis::salvarImpressoras);
    connect(BTN_SalvarExtra1, &QPushButton::clicked, this, &TForm_configsis::salvarExtras);
    // Both extras pages share one slot, because telaExtras gathers the two pages into a single
    // structure.
    connect(BTN_SalvarExtra2, &QPushButton::clicked, this, &TForm_configsis::salvarExtras);
    connect(CMB_COMPRO, &QComboBox::currentIndexChanged, this, [this] { tipoComprovanteEscolhido(); });
    connect(Cmb_tamBobina, &QComboBox::currentIndexChanged, this, [this] { larguraBobinaEscolhida(); });
    // activated is emitted for a choice made by the user, whereas currentIndexChanged also follows
    // changes made by code. That keeps the 56mm message from appearing while preencher or
    // larguraBobinaEscolhida sets the quality.
    connect(cmb_modoImpre, &QComboBox::activated, this, [this](int i) { qualidadeEscolhida(i); });
    // The delivery address depends on receipt printing, so the tick is taken back while CheckBox1
    // is off. setChecked does not emit clicked, so this handler is not entered again.
    connect(Check_end_entrega, &QCheckBox::clicked, this, [this](bool on) {
        if (on && !CheckBox1->isChecked()) {
            Check_end_entrega->setChecked(false);
            Messages::warning(msg::EnderecoEntrega, this);
        }
    });
    connect(Check_EmissaoNF, &QCheckBox::clicked, this, [this](bool on) { emissaoNFMarcada(on); });
    // Takes effect in the shared configuration at once, without waiting for "Salvar". Contexts
    // without a configuration object skip it.
    connect(Check_GerarNFPos, &QCheckBox::clicked, this, [this](bool on) {
        if (ContextoConfiguracao &c = m_logica->contexto(); c.cfg)
            c.cfg->CfgGerarNFPos = on ? 1 : 0;
    });
    // Touching the extras marks them changed (saved on closing from "Extras II").
    for (QCheckBox *c : {Check_id_clientesempre, Check_cartao_em_caixa, Check_end_entrega, Check_monitora,
                         Check_PreVendaConsig})
        connect(c, &QCheckBox::clicked, this, [this] { m_extrasAlterados = true; });
    for (QCheckBox *c : {check_contaspag, cheq_vendedor, check_estoqzero, Check_pcvendavista, Check_control_venc}) {
        connect(c, &QCheckBox::clicked, this, [this] { m_extrasAlterados = true; });
        // Hover events are delivered to widgets with this attribute; eventFilter depends on them
        // for these five boxes.
        c->setAttribute(Qt::WA_Hover);
        c->installEventFilter(this);
    }
    resize(720, 470);
}

// Passing the mouse over one of the "Extras I" boxes already counts as a change, except while
// preencher is running. The event is passed on, so the boxes keep their normal behaviour.
bool TForm_configsis::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::HoverEnter && !m_preenchendo)
        m_extrasAlterados = true;
    return QDialog::eventFilter(o, e);
}

// Replaces the list of printers but keeps the four names on screen: telaImpressoras copies them
// before the combos are cleared.
void TForm_configsis::setImpressorasInstaladas(const QStringList &nomes)
{
    m_instaladas = nomes;
    preencherImpressoras(telaImpressoras());
}

// The order is essential. addItems selects the first printer, and setEditText has an effect on
// editable combos only, so the name is written last. With an empty stored name the field ends up
// blank rather than showing the first installed printer.
void TForm_configsis::preencherImpressoras(const NomesImpressoras &nomes)
{
    QComboBox *listas[4] = {ComboBox1, ComboBox2, ComboBox3, ComboBox4};
    for (int i = 0; i < 4; ++i) {
        listas[i]->clear();
        listas[i]->addItems(m_instaladas);
        listas[i]->setEditable(true); // keeps a stored name whose printer is not installed now
        listas[i]->setEditText(nomes[i]);
    }
}

// Loads the stored settings into the widgets. setChecked and setCurrentIndex emit neither clicked
// nor activated, so the handlers meant for the user stay quiet; those on toggled and
// currentIndexChanged do run during the load.
void TForm_configsis::preencher()
{
    m_preenchendo = true;
    const TelaConfiguracao t = m_logica->ler();
    PageControl1->setCurrentWidget(TabBanco);

    if (t.banco.modo == ModoBanco::Servidor) {
        ED_CAMMAQ->setText(t.banco.caminhoMaquina);
        RadioButton1->setChecked(true);
    } else {
        // ModoBanco::Nenhum also lands here and ticks the client option, so telaBanco then reports
        // Cliente. The path of the mode not in use is not loaded.
        ED_CAMSERV->setText(t.banco.caminhoServidor);
        Edit1->setText(t.banco.servidor);
        RadioButton2->setChecked(true);
    }
    // toggled is emitted on a change of state alone; this direct call sets the enabled fields
    // whatever the buttons held before.
    aplicarModo(t.banco.modo);

    const TelaExtras &e = t.extras;
    check_contaspag->setChecked(e.avisoApagar);
    porTexto(CMB_TIPOVCART, e.tipoVCartao);
    porTexto(CMB_TIPOVCHEQ, e.tipoVCheque);
    cheq_vendedor->setChecked(e.vendedor);
    check_estoqzero->setChecked(e.estoqueZero);
    Check_pcvendavista->setChecked(e.precoVendaRapida);
    // "A Vista" needs the option on and the term price off: true/false gives 1, while false/false
    // gives 0, and telaExtras will then read precoAPrazo as true.
    ComboBox5->setCurrentIndex(e.precoVendaRapida && !e.precoAPrazo ? 1 : 0);
    Check_control_venc->setChecked(e.controleVencimento);
    Check_id_clientesempre->setChecked(e.idClienteSempre);
    Check_cartao_em_caixa->setChecked(e.cartaoEmCaixa);
    Check_end_entrega->setChecked(e.enderecoEntrega);
    Check_monitora->setChecked(e.monitora);
    Check_PreVendaConsig->setChecked(e.preVendaConsig);
    Check_EmissaoNF->setChecked(e.emissaoNF);
    Check_GerarNFPos->setChecked(e.gerarNFPos);
    Check_EmissaoNF->setVisible(e.emissaoNF);
    Check_GerarNFPos->setVisible(e.emissaoNF);

    const qv::config::ConfigComprovantes &c = t.comprovantes;
    // These flags are stored as text; anything other than "1", an empty value included, leaves the
    // box unticked.
    CheckBox1->setChecked(c.UsarImpri == QLatin1String("1"));
    CheckBox4->setChecked(c.ImpriEnd == QLatin1String("1"));
    E_MARG_E_NOR->setText(c.LimiteEsq);
    E_MARG_S_NOR->setText(c.LimiteSup);
    porTexto(cmb_fontbob, c.TamFonte);
    porTexto(CMB_VIAS, c.ImpriVias);
    CMB_COMPRO->setCurrentIndex(CMB_COMPRO->findText(c.TipoPapel));
    Cmb_tamBobina->setCurrentIndex(Cmb_tamBobina->findText(c.TamBobina));
    // Called directly because currentIndexChanged stays silent when the index does not move. A
    // stored "80mm" is index 0, already current since addItems, so no signal would come.
    tipoComprovanteEscolhido();
    larguraBobinaEscolhida();
    // Must follow larguraBobinaEscolhida, which forces index 2 for 56mm; in this order the stored
    // quality wins on loading.
    cmb_modoImpre->setCurrentIndex(c.ModoImpressao);
    ED_MSG->setText(c.Mensagem);
    ED_MSG2->setText(c.Mensagem2);
    ED_MSG3->setText(c.Mensagem3);

    preencherImpressoras(t.impressoras);
    // Nothing is pending after a load, so closing straight away stores no extras.
    m_extrasAlterados = false;
    m_preenchendo = false;
}

// Each showing starts on the database page, even when the same dialog object was left on another
// tab.
void TForm_configsis::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    PageControl1->setCurrentWidget(TabBanco);
}

// Enables the fields of one mode and disables those of the other; any mode but Servidor enables
// the client group. The texts are kept, so switching back and forth loses nothing typed.
void TForm_configsis::aplicarModo(ModoBanco modo)
{
    const bool servidor = modo == ModoBanco::Servidor;
    for (QWidget *w : std::initializer_list<QWidget *>{LBL_CAMMAQ, ED_CAMMAQ, BTN_PROCURAR, Button3})
        w->setEnabled(servidor);
    for (QWidget *w : std::initializer_list<QWidget *>{LBL_CAMSERV, ED_CAMSERV, Button2, LBL_SERVIDOR, Edit1})
        w->setEnabled(!servidor);
}

// The roll width matters for "BOBINA" alone. Hiding the combo does not clear its selection, and
// telaComprovantes still reads it.
void TForm_configsis::tipoComprovanteEscolhido()
{
    const bool bobina = CMB_COMPRO->currentText() == QLatin1String("BOBINA");
    LBL_TAMBOBINA->setVisible(bobina);
    Cmb_tamBobina->setVisible(bobina);
}

// 56mm selects quality index 2 and locks the font size. Going back to another width unlocks the
// font but leaves the quality where it is, as the earlier choice is not remembered.
void TForm_configsis::larguraBobinaEscolhida()
{
    if (Cmb_tamBobina->currentText() == QLatin1String("56mm")) {
        cmb_modoImpre->setCurrentIndex(2);
        cmb_fontbob->setEnabled(false);
    } else {
        cmb_fontbob->setEnabled(true);
    }
}

// Index 0 or 1 on a visible 56mm roll brings up a message; the chosen quality is not changed here.
// isVisibleTo tests the combo relative to the dialog, so a width hidden by another receipt type
// does not count.
void TForm_configsis::qualidadeEscolhida(int indice)
{
    if (indice < 2 && Cmb_tamBobina->isVisibleTo(this) && Cmb_tamBobina->currentText() == QLatin1String("56mm"))
        Messages::show({QStringLiteral("Quorvel"), msg::Qualidade56, MsgIcon::Question, false, true}, this);
}

void TForm_configsis::procurarBanco()
{
    // The name is listed in both cases for file systems that tell them apart. A cancelled dialog
    // returns an empty string, and the typed path then stays.
    const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Banco de dados"), ED_CAMMAQ->text(),
                                                   QStringLiteral("CONTROLE.FDB (CONTROLE.FDB controle.fdb)"));
    if (!f.isEmpty())
        ED_CAMMAQ->setText(f);
}

// Copies both paths and the server whatever the mode is, including text in disabled fields; the
// reader has to pick by t.modo. Nenhum results when neither button is ticked.
TelaBanco TForm_configsis::telaBanco() const
{
    TelaBanco t;
    t.modo = RadioButton1->isChecked() ? ModoBanco::Servidor
             : RadioButton2->isChecked() ? ModoBanco::Cliente
                                         : ModoBanco::Nenhum;
    t.caminhoMaquina = ED_CAMMAQ->text();
    t.caminhoServidor = ED_CAMSERV->text();
    t.servidor = Edit1->text();
    return t;
}

// Counterpart of the extras part of preencher; a field added to one must be added to the other.
// Hidden boxes are read too, so their state survives a save from either extras page.
TelaExtras TForm_configsis::telaExtras() const
{
    TelaExtras e;
    e.avisoApagar = check_contaspag->isChecked();
    e.tipoVCartao = CMB_TIPOVCART->currentText();
    e.tipoVCheque = CMB_TIPOVCHEQ->currentText();
    e.vendedor = cheq_vendedor->isChecked();
    e.estoqueZero = check_estoqzero->isChecked();
    e.precoVendaRapida = Check_pcvendavista->isChecked();
    e.precoAPrazo = ComboBox5->currentIndex() == 0;
    e.controleVencimento = Check_control_venc->isChecked();
    e.idClienteSempre = Check_id_clientesempre->isChecked();
    e.cartaoEmCaixa = Check_cartao_em_caixa->isChecked();
    e.enderecoEntrega = Check_end_entrega->isChecked();
    e.monitora = Check_monitora->isChecked();
    e.preVendaConsig = Check_PreVendaConsig->isChecked();
    e.emissaoNF = Check_EmissaoNF->isChecked();
    e.gerarNFPos = Check_GerarNFPos->isChecked();
    return e;
}

qv::config::ConfigComprovantes TForm_configsis::telaComprovantes() const
{
    qv::config::ConfigComprovantes c;
    c.UsarImpri = CheckBox1->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    c.ImpriEnd = CheckBox4->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    c.LimiteEsq = E_MARG_E_NOR->text();
    c.LimiteSup = E_MARG_S_NOR->text();
    c.TamFonte = cmb_fontbob->currentText();
    c.TipoPapel = CMB_COMPRO->currentText();
    // With no width selected this is empty, which salvarComprovantes uses to find the field to
    // return to.
    c.TamBobina = Cmb_tamBobina->currentIndex() >= 0 ? Cmb_tamBobina->currentText() : QString();
    c.ImpriVias = CMB_VIAS->currentText();
    c.Mensagem = ED_MSG->text();
    c.Mensagem2 = ED_MSG2->text();
    c.Mensagem3 = ED_MSG3->text();
    // No selection (-1) is stored as 1; indexes from 0 up are stored unchanged, so 2 remains 2.
    c.ModoImpressao = cmb_modoImpre->currentIndex() < 0 ? 1 : cmb_modoImpre->currentIndex();
    return c;
}

// In an editable combo currentText is the edited text, so a typed name or one not installed is
// returned as shown.
NomesImpressoras TForm_configsis::telaImpressoras() const
{
    return {ComboBox1->currentText(), ComboBox2->currentText(), ComboBox3->currentText(), ComboBox4->currentText()};
}

// A successful save closes the dialog through accept, and so through done. The other save slots
// leave it open.
void TForm_configsis::salvarBanco()
{
    const TelaBanco t = telaBanco();
    if (m_logica->salvarBanco(t, this))
        accept();
    else if (t.modo == ModoBanco::Cliente && !ConfiguracaoSistema::nomeBancoValido(t.caminhoServidor))
        ED_CAMSERV->setFocus(); // the test refused the path: back to it, as its "Testar" does
}

// After a failed save the focus goes to the width combo if the missing roll width can explain it;
// other failures leave the focus as it was.
void TForm_configsis::salvarComprovantes()
{
    const qv::config::ConfigComprovantes c = telaComprovantes();
    if (!m_logica->salvarComprovantes(c, this) && c.TipoPapel == QLatin1String("BOBINA") && c.TamBobina.isEmpty())
        Cmb_tamBobina->setFocus();
}

void TForm_configsis::salvarImpressoras()
{
    m_logica->salvarImpressoras(telaImpressoras(), m_instaladas, this);
}

// Clearing the flag keeps done from storing the same extras a second time.
void TForm_configsis::salvarExtras()
{
    m_logica->salvarExtras(telaExtras(), this);
    m_extrasAlterados = false;
}

// Makes the box visible without ticking it; nothing is activated until the user clicks it, which
// leads to emissaoNFMarcada.
void TForm_configsis::revelarEmissaoNF()
{
    Check_EmissaoNF->show();
    Messages::info(msg::NotaFiscalDisponivel, this, QStringLiteral("Quorvel"));
}

// Acts on the running program before anything is stored: the shared configuration and the fiscal
// module follow the click at once. Both are optional in the context, hence the tests.
void TForm_configsis::emissaoNFMarcada(bool marcada)
{
    ContextoConfiguracao &c = m_logica->contexto();
    if (marcada) {
        m_extrasAlterados = true;
        if (c.cfg)
            c.cfg->CfgEmitirNF = 1;
        if (c.moduloFiscalVisivel)
            c.moduloFiscalVisivel(true);
        Check_GerarNFPos->show();
    } else {
        if (c.cfg) {
            c.cfg->CfgEmitirNF = 0;
            // Zeroed by hand because the setChecked(false) below emits no clicked, so the handler
            // that normally writes this field does not run.
            c.cfg->CfgGerarNFPos = 0;
        }
        if (c.moduloFiscalVisivel)
            c.moduloFiscalVisivel(false);
        Check_GerarNFPos->setChecked(false);
        m_extrasAlterados = false;
    }
}

// Receives the keys that the focused widget did not take. F2 leaves through reject and so through
// done; F4 has an effect on "Extras II" alone. Other keys go to QDialog, which handles Esc and
// Enter.
void TForm_configsis::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F2:
        reject();
        return;
    case Qt::Key_F1:
        if (m_logica->contexto().abrirAjuda)
            m_logica->contexto().abrirAjuda();
        return;
    case Qt::Key_F4:
        if (PageControl1->currentWidget() == TabExtras2)
            revelarEmissaoNF();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

// Common exit of accept, reject and the window's close button. m_fechando makes a call that
// arrives during the closing work go straight to QDialog::done, so neither the save nor the
// closing check is repeated.
void TForm_configsis::done(int r)
{
    if (!m_fechando) {
        m_fechando = true;
        // Pending extras are stored before the check that may end the program. Closing from any
        // other tab drops them.
        if (m_extrasAlterados && PageControl1->currentWidget() == TabExtras2)
            salvarExtras();
        if (m_logica->fechamentoEncerraPrograma(telaBanco(), this)) {
            // Set before encerrar, so the state is already right for whatever that call sets off.
            m_encerrou = true;
            m_logica->encerrar();
        }
    }
    QDialog::done(r);
    m_fechando = false;
}

void abrirConfiguracaoReduzida(QWidget *parent, std::function<void()> encerrar)
{
    ContextoConfiguracao ctx;
    // An empty function would throw when called, so a missing callback is replaced by one that
    // does nothing. The rest of the context keeps its default values.
    ctx.encerrarPrograma = encerrar ? std::move(encerrar) : std::function<void()>([] {});
    TForm_configsis w(std::move(ctx), parent, TForm_configsis::Forma::Reduzida);
    // exec blocks until the dialog is closed, so the local object lives as long as it is on
    // screen.
    w.exec();
}

} // namespace qv::configwindow
