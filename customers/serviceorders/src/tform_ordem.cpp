#include "qv/customers/serviceorders/tform_ordem.h"
#include "tform_ordem_interno.h"

namespace qv::customers::serviceorders {

using namespace detail;
namespace ie = qv::sales::itementry;

namespace {

// The order's values its receipt prints.
qv::sales::receipts::OrdemServico ordemDoComprovante(const ServiceOrderDraft &o, const QString &numeroDigitado)
{
    qv::sales::receipts::OrdemServico r;
    r.numero = o.registro.AUTOCOD;
    r.numeroDigitado = numeroDigitado;
    r.subtotalServ = o.descServicos.subtotal;
    r.totalServ = o.descServicos.total;
    r.produtos = linhasDaVenda(o);
    return r;
}

// What the sale-closing window and the receipts read from the order window.
class ChamadorOrdem : public qv::sales::ChamadorFechamento
{
public:
    explicit ChamadorOrdem(TForm_ordem &w) : m_w(w) {}
    QString tipoVenda() const override { return m_w.estado().TipoVenda; }
    qv::Decimal subtotal() const override
    {
        return tipoVenda() == QStringLiteral("Serviços") ? o().descServicos.subtotal : o().descProdutos.subtotal;
    }
    qv::Decimal valorDesconto() const override { return o().descProdutos.valor; }
    QString percDesconto() const override { return o().descProdutos.percentual; }
    qv::Decimal valorDescServ() const override { return o().descServicos.valor; }
    QString percDescServ() const override { return o().descServicos.percentual; }
    qv::Decimal subtotalServ() const override { return o().descServicos.subtotal; }
    QString numVenda() const override { return o().numeroVenda > 0 ? QString::number(o().numeroVenda) : QString(); }
    qv::Decimal totalVenda() const override { return o().descProdutos.total + o().descServicos.total; }
    QString formaPagtoItem() const override { return m_w.CMB_PAGTO->currentText(); }
    QString codigoCliente() const override { return m_w.DBEdit2->text().trimmed(); }
    QString nomeCliente() const override { return m_w.ED_NOMECLI->text().trimmed(); }
    bool emTroca() const override { return m_w.ModoTroca == 1; }
    qv::Decimal valorTrocado() const override { return m_w.ValorTrocado; }
    QString trocaCodCliente() const override { return m_w.TrocaCodCli; }
    QString trocaNomeCliente() const override { return m_w.TrocaNomeCli; }
    QString trocaNumPedido() const override { return m_w.TrocaPedido; }
    QString trocaCodVendedor() const override { return m_w.TrocaCodVendedor; }
    QString trocaMeioPagto() const override { return m_w.TrocaMeioPagto; }
    void reiniciarAposSucesso() override { m_w.estadoPago(); }

private:
    const ServiceOrderDraft &o() const { return m_w.ordem(); }
    TForm_ordem &m_w;
};

} // namespace

bool contextoFechamentoOrdem(TForm_ordem &o, qv::sales::SaleDraft &venda, qv::sales::closing::ContextoFechamento &ctx)
{
    if (!venda.carregar(o.ordem().numeroVenda))
        return false;
    ctx.rascunho = &venda;
    ctx.ordemServico = ordemDoComprovante(o.ordem(), o.DBEdit1->text());
    return true;
}

GanchosOrdem &ganchosPadraoOrdem()
{
    static GanchosOrdem g;
    return g;
}

TForm_ordem::TForm_ordem(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, GanchosOrdem ganchos,
                         QWidget *parent)
    : DialogoGuardado(parent), m_dm(dm), m_form1(estado), m_g(std::move(ganchos)), m_entrada(dm.CONEX)
{
    setObjectName(QStringLiteral("TForm_ordem"));
    setWindowTitle(QStringLiteral("QUORVEL - ORDEM DE SERVIÇO"));
    montar();
    resize(1340, 715);
    ligarGanchos();
    m_programa = true;
    Limpar();
    m_programa = false;
    ativa_btn(0);
    habilitarOrdem(false);
}

TForm_ordem::~TForm_ordem() = default;

void TForm_ordem::ligarGanchos()
{
    const GanchosOrdem &p = ganchosPadraoOrdem();
    auto tomar = [](auto &meu, const auto &padrao) {
        if (!meu)
            meu = padrao;
    };
    tomar(m_g.pesquisarCliente, p.pesquisarCliente);
    tomar(m_g.pesquisarProduto, p.pesquisarProduto);
    tomar(m_g.pesquisarServico, p.pesquisarServico);
    tomar(m_g.grade, p.grade);
    tomar(m_g.abrirAcesso, p.abrirAcesso);
    tomar(m_g.abrirAjuda, p.abrirAjuda);
    tomar(m_g.abrirGarantias, p.abrirGarantias);
    tomar(m_g.localizar, p.localizar);
    tomar(m_g.checklist, p.checklist);
    tomar(m_g.imprimir, p.imprimir);
    tomar(m_g.fecharVenda, p.fecharVenda);
    tomar(m_g.reimprimir, p.reimprimir);
    tomar(m_g.mostrarAcerto, p.mostrarAcerto);

    if (!m_g.pesquisarCliente)
        m_g.pesquisarCliente = [](ReceberCodigo receber) {
            if (qv::search::TForm_pesquisa *p = qv::mainwindow::pesquisaGeral())
                p->pesquisar(QStringLiteral("CLIENTES"), QStringLiteral("ORDEMSERVICO"),
                             {[receber](const qv::search::Escolha &e) { receber(e.codigoTexto); }, {}});
        };
    if (!m_g.pesquisarProduto)
        m_g.pesquisarProduto = [this](ReceberCodigo receber) {
            if (!m_seletor)
                m_seletor = std::make_unique<qv::stock::picker::SeletorProdutos>(m_dm, m_form1,
                                                                                 QStringLiteral("PRODUTOS_ORDEM"), this);
            m_seletor->abrir([receber](const qv::stock::picker::ProdutoEscolhido &p) { receber(p.codigoTexto); });
        };
    if (!m_g.pesquisarServico)
        m_g.pesquisarServico = [this](ReceberCodigo receber) {
            qv::mainwindow::ContextoJanela c{QStringLiteral("TForm_Servico"), QStringLiteral("PesquisaServicoOrdem"), m_dm,
                                             m_form1, this, {}};
            c.extras.insert(QStringLiteral("tag"), 0);
            c.extras.insert(QStringLiteral("aoEscolher"),
                            QVariant::fromValue(qv::mainwindow::EscolhaFuncionario(
                                [receber](int codigo, const QString &) { receber(QString::number(codigo)); })));
            qv::mainwindow::RegistroJanelas::global().abrir(c);
        };
    if (!m_g.grade)
        m_g.grade = [this](int codprod, const QString &quant) {
            return qv::stock::picker::distribuirGrade(m_dm.CONEX, codprod, quant, {QString(), m_form1.cfg.CfgEstZero, true},
                                                      this);
        };
    if (!m_g.abrirAcesso)
        m_g.abrirAcesso = [this] { return qv::login::abrirFormAcesso(m_dm, m_form1.operador, m_form1.cfg.CfgMon, this); };
    if (!m_g.abrirAjuda)
        m_g.abrirAjuda = [this] { qv::mainwindow::AbrirAjuda(this); };
    if (!m_g.abrirGarantias)
        m_g.abrirGarantias = [this](TForm_ordem &) {
            qv::mainwindow::ContextoJanela c{QStringLiteral("TForm_garantia"), QStringLiteral("Image6Click"), m_dm, m_form1,
                                             this, {}};
            qv::mainwindow::RegistroJanelas::global().abrir(c);
        };
    if (!m_g.localizar)
        m_g.localizar = [this](TForm_ordem &o) {
            qv::mainwindow::ContextoJanela c{QStringLiteral("TForm_Servico"), QStringLiteral("LocalizarOrdem"), m_dm, m_form1,
                                             this, {}};
            c.extras.insert(QStringLiteral("aoEscolher"),
                            QVariant::fromValue(qv::mainwindow::EscolhaFuncionario(
                                [&o](int codigo, const QString &) { o.mostrarOrdem(codigo); })));
            qv::mainwindow::RegistroJanelas::global().abrir(c);
        };
    if (!m_g.checklist)
        m_g.checklist = [this](TForm_ordem &) { indisponivel(this); };
    if (!m_g.imprimir)
        m_g.imprimir = [](TForm_ordem &o, int qual) { qual == 0 ? imprimirAbertura(o) : imprimirConclusao(o); };
    if (!m_g.fecharVenda)
        m_g.fecharVenda = [this](TForm_ordem &o, qv::sales::ChamadorFechamento &c) {
            // the order's sale and its lines in the data module, as the closing reads them
            qv::sales::SaleDraft venda(m_dm);
            qv::sales::closing::ContextoFechamento ctx;
            if (!contextoFechamentoOrdem(o, venda, ctx))
                return false;
            return qv::sales::closing::abrirFechamentoVenda(m_dm, m_form1, c, this, ctx);
        };
    if (!m_g.reimprimir)
        m_g.reimprimir = [this](TForm_ordem &o, qv::sales::ChamadorFechamento &c) {
            qv::sales::SaleDraft venda(m_dm);
            if (!venda.carregar(o.ordem().numeroVenda))
                return false;
            const auto ordem = ordemDoComprovante(o.ordem(), DBEdit1->text());
            return qv::sales::receipts::reimprimirComprovante(m_dm, m_form1, c, qv::sales::receipts::Origem::ReimpressaoOrdem,
                                                               &ordem);
        };
}


// ---- state ----------------------------------------------------------------------------------------

bool TForm_ordem::emEdicao() const { return m_editando; }

void TForm_ordem::ativa_btn(int editando)
{
    m_editando = editando == 1;
    btn_novo->setEnabled(!m_editando);
    BTN_SALVAR->setEnabled(m_editando);
    btn_cancelar->setEnabled(m_editando);
    BTN_EXCLUIR->setEnabled(!m_editando);
    BTN_LOCALIZAR->setEnabled(!m_editando);
}

void TForm_ordem::editar()
{
    if (m_programa || !m_aberta || m_editando)
        return;
    ativa_btn(1);
}

void TForm_ordem::habilitarOrdem(bool on)
{
    for (QWidget *w : std::initializer_list<QWidget *>{DATA_ABR, Mask_hora, DBComboBox1, DB_ID_ORDEM, DBEdit2, IMG_CLIENTE,
                                                       DB_CONTATO, DBEdit3, DBEdit4, DBEdit5, DBC_MARCA, DBC_VISITA,
                                                       DBMemo1, DBMemo2, Panel_servicos, IDDESC_PROD, VLR_DESCPROD})
        w->setEnabled(on);
    ED_NOMECLI->setEnabled(on);
    HabilitarProdutos(on && m_ordem.registro.TIPO != kTipoServicos);
}

void TForm_ordem::HabilitarProdutos(bool on)
{
    const QString cor = on ? QString() : QStringLiteral("background-color: silver;");
    for (QWidget *w : std::initializer_list<QWidget *>{E_CODPROD, E_QUANT, CURR_PRECO, DBGrid1}) {
        w->setEnabled(on);
        w->setStyleSheet(cor);
    }
    IMG_PRODUTO->setEnabled(on);
    Button2->setEnabled(on);
}

void TForm_ordem::Limpar()
{
    m_ordem.descProdutos = DescontoOrdem{};
    m_ordem.descServicos = DescontoOrdem{};
    for (QLineEdit *e : {CURR_SUBPROD, CURR_SUBSERV, VLR_DESCPROD, VLR_DESCSERV, CURR_TOTALPROD, CURR_TOTALSERV})
        e->setText(dinheiro(Decimal()));
    IDDESC_PROD->setText(QStringLiteral("0"));
    IDDESC_SERV->setText(QStringLiteral("0"));
    LBL_ServMaisProduto->setText(QStringLiteral("R$ 0,00"));
    ED_NOMECLI->clear();
}

bool TForm_ordem::falhaBanco(const std::function<void()> &f)
{
    try {
        f();
        return true;
    } catch (const qv::db::DbError &e) {
        qv::Messages::error(e.message(), this);
    }
    return false;
}

// ---- show and activation ----------------------------------------------------------------------------

void TForm_ordem::showEvent(QShowEvent *e)
{
    DialogoGuardado::showEvent(e);
    if (m_mostrado)
        return;
    m_mostrado = true;
    m_programa = true;
    falhaBanco([this] {
        AtivarGarantia();
        DBC_MARCA->clear();
        DBC_MARCA->addItem(QString());
        DBC_MARCA->addItems(lerMarcas(m_dm.CONEX));
        m_tecnicos = ServiceEntry::tecnicos(m_dm.CONEX);
        ComboBox1->clear();
        for (const auto &t : m_tecnicos)
            ComboBox1->addItem(t.nome, t.codigo);
        ComboBox1->setCurrentIndex(-1);
        m_perm = lerPermissoes(m_dm.CONEX, m_form1.operador.CodOperador);
    });
    UpDown1->setValue(m_form1.ModoCodigo == 1 ? 1 : 2);
    UpDown1Click(UpDown1->value());
    if (m_perm.altVenda == 0)
        for (QLineEdit *p : {CURR_PRECO, CURR_PRECOSERV}) {
            p->setReadOnly(true);
            p->setStyleSheet(kCinzaLeitura);
        }
    m_programa = false;
    conferirUsarOS();
}

void TForm_ordem::changeEvent(QEvent *e)
{
    DialogoGuardado::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && m_mostrado)
        conferirUsarOS();
}

void TForm_ordem::conferirUsarOS()
{
    if (m_form1.EmpUsarOS != 0 || m_avisouOS)
        return;
    // once per opening: the setting cannot change while this window is open
    m_avisouOS = true;
    for (QWidget *w : std::initializer_list<QWidget *>{btn_novo, BTN_SALVAR, BTN_EXCLUIR, BTN_LOCALIZAR, btn_cancelar,
                                                       BTN_IMPRIMIR, BTN_CHECKLIST, Panel_produtos, Panel_servicos,
                                                       Panel_pagto, DBEdit2, ED_NOMECLI, DBComboBox1})
        w->setEnabled(false);
    qv::Messages::warning(kMsgUsarOS, this);
}

void TForm_ordem::UpDown1Click(int posicao)
{
    m_form1.ModoCodigo = posicao;
    DBGrid1->horizontalHeaderItem(0)->setText(posicao == 1 ? QStringLiteral("CÓD.BARRA") : QStringLiteral("CÓDIGO"));
    mostrarProdutos();
}

// ---- the order on screen ------------------------------------------------------------------------------

const ServiceOrderDraft &TForm_ordem::ordem()
{
    if (m_aberta)
        lerCampos();
    return m_ordem;
}

void TForm_ordem::lerCampos()
{
    RegistroOrdem &g = m_ordem.registro;
    g.DATA_ABR = DATA_ABR->date();
    g.TIPO = DBComboBox1->currentIndex() >= 0 ? DBComboBox1->currentText() : QString();
    g.ID_ORD = DB_ID_ORDEM->text().trimmed();
    g.CODCLI_ORD = DBEdit2->text().trimmed().toInt();
    m_ordem.nomeCliente = ED_NOMECLI->text();
    g.CONTATO = DB_CONTATO->text().trimmed();
    g.NOMEPROD_ORD = DBEdit4->text().trimmed();
    g.MARCA_ORD = DBC_MARCA->currentText().trimmed();
    g.MODELO_ORD = DBEdit3->text().trimmed();
    g.OUTRASINFO_ORD = DBEdit5->text().trimmed();
    g.VIS_SERV = DBC_VISITA->currentText();
    g.PROB_SERV = DBMemo1->toPlainText().left(3000);
    g.SOLUC_SERV = DBMemo2->toPlainText().left(3000);
    g.CONCLUIDO = CMB_CONCLUIDO->currentText();
    g.ID_GARANTIA = IdGarantia;
    // a percent put in the field without its value worked out yet: the value follows it
    const std::pair<QLineEdit *, DescontoOrdem *> descontos[] = {{IDDESC_PROD, &m_ordem.descProdutos},
                                                                 {IDDESC_SERV, &m_ordem.descServicos}};
    for (const auto &[campoPercentual, desconto] : descontos) {
        const QString t = campoPercentual->text().trimmed().isEmpty() ? QStringLiteral("0") : campoPercentual->text();
        if (t != desconto->percentual) {
            desconto->percentualDigitado(t);
            editar();
        }
    }
}

void TForm_ordem::mostrarOrdemNaTela()
{
    m_programa = true;
    const RegistroOrdem &g = m_ordem.registro;
    DBEdit1->setText(g.AUTOCOD > 0 ? qv::formatCode(g.AUTOCOD) : QString());
    DATA_ABR->setDate(g.DATA_ABR.isValid() ? g.DATA_ABR : QDate::currentDate());
    Mask_hora->setText(g.HORA_ABERT.isValid() ? g.HORA_ABERT.toString(QStringLiteral("HH:mm")) : QString());
    DBComboBox1->setCurrentIndex(int(tiposOrdem().indexOf(g.TIPO)));
    DB_ID_ORDEM->setText(g.ID_ORD);
    DBEdit2->setText(g.AUTOCOD > 0 && !m_ordem.nova ? QString::number(g.CODCLI_ORD) : DBEdit2->text());
    ED_NOMECLI->setText(m_ordem.nomeCliente);
    const bool avulso = DBEdit2->text().trimmed() == QLatin1String("0");
    ED_NOMECLI->setReadOnly(!avulso);
    ED_NOMECLI->setStyleSheet(avulso ? QString() : kCinzaLeitura);
    DB_CONTATO->setText(g.CONTATO);
    DBEdit4->setText(g.NOMEPROD_ORD);
    DBEdit3->setText(g.MODELO_ORD);
    DBEdit5->setText(g.OUTRASINFO_ORD);
    if (DBC_MARCA->findText(g.MARCA_ORD) < 0 && !g.MARCA_ORD.isEmpty())
        DBC_MARCA->addItem(g.MARCA_ORD);
    DBC_MARCA->setCurrentIndex(DBC_MARCA->findText(g.MARCA_ORD));
    DBC_VISITA->setCurrentIndex(std::max(0, int(visitas().indexOf(g.VIS_SERV))));
    DBMemo1->setPlainText(g.PROB_SERV);
    DBMemo2->setPlainText(g.SOLUC_SERV);
    E_COD_VENDA->setText(m_ordem.numeroVenda > 0 ? QString::number(m_ordem.numeroVenda) : QString());
    E_COD_VENDA->setVisible(m_ordem.numeroVenda > 0);
    LBL_PEDIDO->setVisible(m_ordem.numeroVenda > 0);
    CMB_CONCLUIDO->setCurrentIndex(g.CONCLUIDO == kSim ? 1 : 0);
    DATA_CONCLUSAO->setText(g.DATA_CON.isValid() ? g.DATA_CON.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    IdGarantia = g.ID_GARANTIA;
    mostrarProdutos();
    mostrarServicos();
    mostrarTotais();
    HabilitarProdutos(m_aberta && g.TIPO != kTipoServicos);
    m_programa = false;
}

void TForm_ordem::mostrarProdutos()
{
    // the first column: the barcode (size 11, regular) or the code (size 8, bold)
    const bool barra = UpDown1->value() == 1;
    QFont f = DBGrid1->font();
    f.setPointSize(barra ? 11 : 8);
    f.setBold(!barra);
    DBGrid1->setRowCount(int(m_ordem.produtos.size()));
    for (int r = 0; r < int(m_ordem.produtos.size()); ++r) {
        const auto &l = m_ordem.produtos[size_t(r)];
        DBGrid1->setItem(r, 0, item(barra ? l.CODBARRA_VD : QString::number(l.CODPROD_VD)));
        DBGrid1->item(r, 0)->setFont(f);
        DBGrid1->setItem(r, 1, item(l.NOME_PROD_VD));
        DBGrid1->setItem(r, 2, item(ie::numeroGeral(l.QT_VD), true));
        DBGrid1->setItem(r, 3, item(dinheiro(l.VLR_VD), true));
        DBGrid1->setItem(r, 4, item(dinheiro(l.TOTAL_VD), true));
    }
}

void TForm_ordem::mostrarServicos()
{
    DBGrid2->setRowCount(int(m_ordem.servicos.size()));
    for (int r = 0; r < int(m_ordem.servicos.size()); ++r) {
        const auto &l = m_ordem.servicos[size_t(r)];
        DBGrid2->setItem(r, 0, item(QString::number(l.COD_SERV).rightJustified(3, QLatin1Char('0'))));
        DBGrid2->setItem(r, 1, item(l.DESC_SERV));
        DBGrid2->setItem(r, 2, item(l.NOME_TEC));
        DBGrid2->setItem(r, 3, item(ie::numeroGeral(l.QUT_SERV), true));
        DBGrid2->setItem(r, 4, item(dinheiro(l.VALOR), true));
        DBGrid2->setItem(r, 5, item(dinheiro(l.TOTAL_SERV), true));
    }
}

void TForm_ordem::mostrarTotais(bool manterDigitado)
{
    const bool antes = m_programa;
    m_programa = true;
    const DescontoOrdem &p = m_ordem.descProdutos, &s = m_ordem.descServicos;
    CURR_SUBPROD->setText(dinheiro(p.subtotal));
    CURR_TOTALPROD->setText(dinheiro(p.total));
    CURR_SUBSERV->setText(dinheiro(s.subtotal));
    CURR_TOTALSERV->setText(dinheiro(s.total));
    // while the operator types a discount, the field being typed in keeps its text
    auto mostrar = [&](QLineEdit *e, const QString &t) {
        if (!manterDigitado || focusWidget() != e)
            e->setText(t);
    };
    mostrar(IDDESC_PROD, p.percentual);
    mostrar(VLR_DESCPROD, dinheiro(p.valor));
    mostrar(IDDESC_SERV, s.percentual);
    mostrar(VLR_DESCSERV, dinheiro(s.valor));
    LBL_ServMaisProduto->setText(qv::formatFloat(QStringLiteral("R$ #,##0.00"), m_ordem.totalGeral()));
    m_programa = antes;
}

void TForm_ordem::limparProduto()
{
    for (QLineEdit *e : {E_CODPROD, E_DESC, E_QUANT, ED_SALDO})
        e->clear();
    CURR_PRECO->setText(dinheiro(Decimal()));
    CURR_PRECO->setStyleSheet(m_perm.altVenda == 0 ? kCinzaLeitura : QString());
    m_entrada.esquecer();
}

void TForm_ordem::limparServico()
{
    for (QLineEdit *e : {E_CODSERV, E_DESCSERV, E_QUTSERV})
        e->clear();
    CURR_PRECOSERV->setText(dinheiro(Decimal()));
    m_servico.reset();
}

// ---- warranties ---------------------------------------------------------------------------------------

void TForm_ordem::AtivarGarantia()
{
    m_garantias = listaGarantias(m_dm.CONEX);
    const bool antes = m_programa;
    m_programa = true;
    cmb_garantia->clear();
    for (const auto &g : m_garantias.itens)
        cmb_garantia->addItem(g.titulo, g.codigo);
    cmb_garantia->addItem(kNenhumaGarantia, -1);
    cmb_garantia->setCurrentIndex(-1);
    IndiceGarantiaPadrao = m_garantias.indicePadrao;
    m_programa = antes;
}

void TForm_ordem::cmb_garantiaChange()
{
    const int i = cmb_garantia->currentIndex();
    if (i < 0) {
        IdGarantia = -1;
        return;
    }
    const int cod = cmb_garantia->itemData(i).toInt();
    if (cod < 0) {
        Memo_garantia->clear();
        IdGarantia = -1;
        m_ordem.registro.GARANTIA.clear();
        return;
    }
    falhaBanco([&] {
        // the item's own code: a renamed title that repeats another still reads its text
        const auto texto = textoGarantia(m_dm.CONEX, cod);
        if (!texto)
            return;
        Memo_garantia->appendPlainText(*texto);
        IdGarantia = cod;
        m_ordem.registro.GARANTIA = cmb_garantia->itemText(i).left(220);
    });
}

void TForm_ordem::escolherGarantiaPorIndice(int indice)
{
    if (indice < 0 || indice >= cmb_garantia->count())
        return;
    cmb_garantia->setCurrentIndex(indice);
    cmb_garantiaChange();
}

void TForm_ordem::CMB_CONCLUIDOChange()
{
    // only while the stored order is not yet concluded
    if (m_ordem.concluidoArmazenado == kSim)
        return;
    DATA_CONCLUSAO->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    const bool memoVazio = Memo_garantia->toPlainText().trimmed().isEmpty();
    if (CMB_CONCLUIDO->currentText() == kSim && memoVazio) {
        if (!m_garantias.itens.empty())
            escolherGarantiaPorIndice(IndiceGarantiaPadrao);
        return;
    }
    if (CMB_CONCLUIDO->currentText() == kNao && !memoVazio) {
        DATA_CONCLUSAO->clear();
        cmb_garantia->setCurrentIndex(-1);
        Memo_garantia->clear();
        IdGarantia = -1;
    }
}

void TForm_ordem::Image6Click()
{
    const int antes = cmb_garantia->currentIndex();
    m_g.abrirGarantias(*this);
    falhaBanco([this] { AtivarGarantia(); });
    if (antes < cmb_garantia->count())
        cmb_garantia->setCurrentIndex(antes);
}

// ---- other commands -------------------------------------------------------------------------------------------

void TForm_ordem::checkListClick()
{
    if (!m_aberta || DBEdit1->text().trimmed().isEmpty()) {
        qv::Messages::warning(kMsgSemOrdemAberta, this);
        return;
    }
    if (m_editando) {
        qv::Messages::warning(kMsgOrdemEmEdicao, this);
        return;
    }
    m_g.checklist(*this);
}

qv::sales::ChamadorFechamento &TForm_ordem::chamador()
{
    if (!m_chamador)
        m_chamador = std::make_unique<ChamadorOrdem>(*this);
    return *m_chamador;
}

void TForm_ordem::btn_pagarClick()
{
    if (!btn_pagar->isEnabled() || !m_aberta)
        return;
    lerCampos();
    PedidoPagamento p;
    p.concluido = CMB_CONCLUIDO->currentText();
    p.dataConclusao = QDate::fromString(DATA_CONCLUSAO->text(), QStringLiteral("dd/MM/yyyy"));
    // an exchange pays with the kind of the exchanged sale unless one is chosen
    p.formaPagto = ModoTroca == 1 ? std::max(0, CMB_PAGTO->currentIndex()) : CMB_PAGTO->currentIndex();
    p.percDescProd = IDDESC_PROD->text();
    p.limiteOperador = m_form1.operador.LimiteDescOperador;
    p.limiteAutorizado = m_form1.operador.AutTempLimiteDesc;
    p.garantia = cmb_garantia->currentIndex() >= 0 && cmb_garantia->itemData(cmb_garantia->currentIndex()).toInt() >= 0
                     ? cmb_garantia->currentText()
                     : QString();
    if (auto r = conferirPagamento(p)) {
        QWidget *campo = r->campo == CampoPagamento::Concluido  ? static_cast<QWidget *>(CMB_CONCLUIDO)
                         : r->campo == CampoPagamento::Data     ? static_cast<QWidget *>(DATA_CONCLUSAO)
                         : r->campo == CampoPagamento::Pagamento ? static_cast<QWidget *>(CMB_PAGTO)
                         : r->campo == CampoPagamento::Desconto ? static_cast<QWidget *>(IDDESC_PROD)
                                                                : static_cast<QWidget *>(cmb_garantia);
        campo->setFocus();
        if (!r->caixaAntes.isEmpty())
            qv::Messages::error(r->caixaAntes, this);
        qv::Messages::warning(r->texto, this);
        return;
    }
    if (ModoTroca == 1 && m_ordem.produtos.empty()) {
        qv::Messages::warning(kMsgTrocaSemProduto, this);
        return;
    }
    // the conclusion is written once: only for an order not stored as concluded before
    const bool jaConcluida = m_ordem.concluidoArmazenado == kSim;
    // the order saved first, without its success message
    if (m_editando && !BTN_SALVARClick(true))
        return;
    m_form1.TipoVenda = tipoVendaDaOrdem(m_ordem);
    if (!jaConcluida) {
        try {
            gravarConclusao(m_dm.CONEX, m_ordem.registro.AUTOCOD, p.concluido, p.dataConclusao, p.garantia);
        } catch (const qv::db::DbError &e) {
            qv::Messages::error(QStringLiteral("Falha ao gravar a conclusão da Ordem de Serviço.\n\n") + e.message(), this);
            return;
        }
        m_ordem.concluidoArmazenado = kSim;
        m_ordem.registro.CONCLUIDO = kSim;
        m_ordem.registro.DATA_CON = p.dataConclusao;
        m_ordem.registro.GARANTIA = p.garantia;
    }
    try {
        if (ModoTroca == 1 && ED_APOIOPAGARCOM->text() == kTextoApoioTroca)
            liquidarTroca();
        else
            m_g.fecharVenda(*this, chamador());
    } catch (const qv::db::DbError &e) {
        qv::Messages::error(e.message(), this);
    }
}

void TForm_ordem::estadoPago()
{
    LBL_STATUS_PAGTO->setText(QStringLiteral("-"));
    CMB_PAGTO->setCurrentIndex(0);
    ED_APOIOPAGARCOM->clear();
    for (QWidget *w : std::initializer_list<QWidget *>{Label34, btn_pagar, CMB_PAGTO, ED_APOIOPAGARCOM, cmb_garantia,
                                                       CMB_CONCLUIDO, DATA_CONCLUSAO})
        w->setEnabled(false);
    // the grant served this order's payment
    m_form1.operador.limparAutorizacao();
    m_dm.ModoAcesso.clear();
    if (ModoTroca == 1)
        terminarTroca();
}

void TForm_ordem::BTN_REIMPRIMIRClick()
{
    if (!m_aberta)
        return;
    if (m_ordem.registro.AUTOCOD <= 0 || CMB_CONCLUIDO->currentText() != kSim) {
        qv::Messages::warning(kMsgSemOrdemPaga, this);
        return;
    }
    m_form1.ModoReimpressao = 1;
    m_form1.TipoVenda = m_ordem.registro.TIPO == kTipoServicos ? QStringLiteral("Serviços") : QStringLiteral("Prod/Serv");
    try {
        m_g.reimprimir(*this, chamador());
    } catch (const qv::db::DbError &e) {
        qv::Messages::error(e.message(), this);
    }
}

void TForm_ordem::autorizacao()
{
    m_dm.ModoAcesso = qv::login::kModoAutorizacao;
    m_g.abrirAcesso();
    m_dm.ModoAcesso.clear();
}

// ---- closing ------------------------------------------------------------------------------------------------------

// The guard's question, asked once per closing (F2, the close box, reject()): refused while the
// order is being edited, and asked when an exchange is under way. An allowed closing ends the
// order's picker and any grant it did not use.
bool TForm_ordem::podeFechar()
{
    if (m_editando) {
        qv::Messages::warning(kMsgAntesDeFechar, this);
        BTN_SALVAR->setFocus();
        return false;
    }
    if (ModoTroca == 1 && !qv::Messages::ask(kPerguntaSairTroca, this, true))
        return false;
    m_form1.TipoVenda.clear();
    if (m_seletor)
        m_seletor->chamadorFechou();
    // a grant not used by this order does not outlive it
    m_form1.operador.limparAutorizacao();
    m_dm.ModoAcesso.clear();
    return true;
}

void registrarJanelasOrdem(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_ordem"), [](qv::mainwindow::ContextoJanela &c) {
        TForm_ordem w(c.dm, c.estado, {}, c.pai);
        w.exec();
    });
}

} // namespace qv::customers::serviceorders
