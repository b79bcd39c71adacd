#include "qv/sales/quotes/tform_orca.h"
#include "tform_orca_p.h"

namespace qv::sales::quotes {

using namespace detail;

qv::sales::counter::FonteOrcamentoPtr fonteDoOrcamento(const std::vector<LinhaProduto> &linhas,
                                                       const QString &descontoProdutos, int codCliente,
                                                       const QString &nomeCliente)
{
    return std::make_shared<FonteDoOrcamento>(linhas, descontoProdutos, codCliente, nomeCliente);
}

bool TForm_orca::atacado() { return s_atacado; }
void TForm_orca::definirAtacado(bool on) { s_atacado = on; }

TForm_orca::TForm_orca(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, GanchosOrcamento ganchos,
                       QWidget *parent)
    : DialogoGuardado(parent), m_dm(dm), m_form1(estado), m_g(std::move(ganchos))
{
    setObjectName(QStringLiteral("TForm_orca"));
    setWindowTitle(QStringLiteral("QUORVEL - ORÇAMENTO"));
    montar();
    ligarGanchos();
    ativa_btn(false);
    ZerarCampoTotal();
}

TForm_orca::~TForm_orca() = default;

void TForm_orca::ligarGanchos()
{
    if (!m_g.pesquisarCliente)
        m_g.pesquisarCliente = [](std::function<void(const QString &)> receber) {
            if (qv::search::TForm_pesquisa *p = qv::mainwindow::pesquisaGeral())
                p->pesquisar(QStringLiteral("CLIENTES"), QStringLiteral("ORCAMENTO"),
                             {[receber](const qv::search::Escolha &e) { receber(e.codigoTexto); }, {}});
        };
    if (!m_g.pesquisarProduto)
        m_g.pesquisarProduto = [this](std::function<void(const QString &)> receber) {
            if (!m_seletor)
                m_seletor = std::make_unique<qv::stock::picker::SeletorProdutos>(m_dm, m_form1,
                                                                                 QStringLiteral("ORCAMENTO"), this);
            m_seletor->abrir([receber](const qv::stock::picker::ProdutoEscolhido &p) { receber(p.codigoTexto); });
        };
    if (!m_g.pesquisarServico)
        m_g.pesquisarServico = [this](std::function<void(const QString &)> receber) {
            qv::mainwindow::ContextoJanela c{QStringLiteral("TForm_Servico"), QStringLiteral("Image5Click"), m_dm, m_form1,
                                             this, {}};
            c.extras.insert(QStringLiteral("aoEscolher"),
                            QVariant::fromValue(qv::mainwindow::EscolhaFuncionario(
                                [receber](int codigo, const QString &) { receber(QString::number(codigo)); })));
            qv::mainwindow::RegistroJanelas::global().abrir(c);
        };
    if (!m_g.grade)
        m_g.grade = [this](int codprod, const QString &quant) {
            std::vector<LinhaGradeOrcamento> r;
            for (const auto &l : qv::stock::picker::distribuirGrade(m_dm.CONEX, codprod, quant,
                                                                   {QStringLiteral("Orcamento")}, this))
                r.push_back({l.autocod, l.descricao, l.quantidade});
            return r;
        };
    if (!m_g.converter)
        m_g.converter = [this](const std::vector<LinhaProduto> &linhas, const QString &desconto) {
            qv::sales::counter::FonteOrcamentoPtr fonte =
                fonteDoOrcamento(linhas, desconto, DBEdit1->text().trimmed().toInt(), Nome_cliente->text());
            qv::mainwindow::ContextoJanela c{QStringLiteral("TForm_vendaR"), QStringLiteral("VENDARPIDA1Click"), m_dm,
                                             m_form1, this, {}};
            c.extras.insert(QStringLiteral("orcamento"), QVariant::fromValue(fonte));
            qv::mainwindow::RegistroJanelas::global().abrir(c);
        };
    if (!m_g.previsualizar)
        m_g.previsualizar = [this](const qv::report::Document &doc) {
            if (doc.pages.empty())
                return false;
            auto primeira = QRP_ORCA_PRODSERV1(m_orc, m_form1);
            qv::printing::TForm_impressao_pers p(this);
            p.setReport(primeira.get(), std::make_shared<const qv::report::Document>(doc));
            p.exec();
            return true;
        };
    if (!m_g.abrirAjuda)
        m_g.abrirAjuda = [this] { qv::mainwindow::AbrirAjuda(this); };
}

// ---- states and fields ------------------------------------------------------------------------------

void TForm_orca::ativa_btn(bool edicao)
{
    btn_novo->setEnabled(!edicao);
    BTN_EXCLUIR->setEnabled(!edicao);
    BTN_LOC->setEnabled(!edicao);
    btn_cancelar->setEnabled(edicao);
    BTN_CONCLUIR->setEnabled(edicao);
}

bool TForm_orca::emEdicao() const
{
    return BTN_CONCLUIR->isEnabled();
}

void TForm_orca::editar()
{
    if (!m_programa && m_aberto && !emEdicao())
        ativa_btn(true);
}

void TForm_orca::ZerarCampoTotal()
{
    m_orc.blocoProdutos.zerar();
    m_orc.blocoServicos.zerar();
    mostrarTotais();
    CUR_TOTALGERAL->clear();
}

void TForm_orca::mostrarTotais()
{
    m_programa = true;
    const auto &p = m_orc.blocoProdutos;
    const auto &s = m_orc.blocoServicos;
    C_SUBTOTAL->setText(dinheiro(p.subtotal));
    if (!IDDESC_PROD->hasFocus())
        IDDESC_PROD->setText(p.percentual);
    if (!c_vlrdesconto->hasFocus())
        c_vlrdesconto->setText(dinheiro(p.valorDesconto));
    CURR_TOTALPROD->setText(dinheiro(p.total));
    C_SUBTOTALSERV->setText(dinheiro(s.subtotal));
    if (!IDDESC_SERV->hasFocus())
        IDDESC_SERV->setText(s.percentual);
    if (!VLR_DESCSERV->hasFocus())
        VLR_DESCSERV->setText(dinheiro(s.valorDesconto));
    CURR_TOTALSERV->setText(dinheiro(s.total));
    CUR_TOTALGERAL->setText(dinheiro(m_orc.totalGeral()));
    // a percentage worked out from a typed value shows at once
    if (c_vlrdesconto->hasFocus())
        IDDESC_PROD->setText(p.percentual);
    if (VLR_DESCSERV->hasFocus())
        IDDESC_SERV->setText(s.percentual);
    if (IDDESC_PROD->hasFocus())
        c_vlrdesconto->setText(dinheiro(p.valorDesconto));
    if (IDDESC_SERV->hasFocus())
        VLR_DESCSERV->setText(dinheiro(s.valorDesconto));
    m_programa = false;
}

void TForm_orca::mostrarCabecalho()
{
    m_programa = true;
    COD_ORCM->setText(m_orc.numero > 0 ? qv::formatFloat(QStringLiteral("#00000"), Decimal(m_orc.numero)) : QString());
    DATA_ORCM->setDate(m_orc.data.isValid() ? m_orc.data : QDate::currentDate());
    TIPO_ORCM->setCurrentIndex(tagDoTipo(m_orc.tipo));
    DBEdit1->setText(m_aberto ? QString::number(m_orc.codcli) : QString());
    Nome_cliente->setText(m_orc.nomecli);
    E_MAIL->setText(m_orc.email);
    PZ_ENTREGA_ORCM->setCurrentIndex(std::max(0, int(PZ_ENTREGA_ORCM->findText(m_orc.prazo))));
    VALIDA_ORCM->setText(m_orc.validade.isValid() ? m_orc.validade.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    OBS_ORCM->setPlainText(m_orc.obs);
    m_programa = false;
}

void TForm_orca::lerCabecalho()
{
    m_orc.data = DATA_ORCM->date();
    m_orc.tipo = TIPO_ORCM->currentText();
    m_orc.codcli = DBEdit1->text().trimmed().toInt();
    m_orc.nomecli = Nome_cliente->text();
    m_orc.email = E_MAIL->text().trimmed();
    m_orc.prazo = PZ_ENTREGA_ORCM->currentText();
    m_orc.validade = qv::parseDate(VALIDA_ORCM->text()).value_or(QDate());
    m_orc.obs = OBS_ORCM->toPlainText();
}

void TForm_orca::mostrarLinhas()
{
    DBGrid1->setRowCount(int(m_orc.produtos.size()));
    for (int i = 0; i < int(m_orc.produtos.size()); ++i) {
        const auto &l = m_orc.produtos[size_t(i)];
        DBGrid1->setItem(i, 0, item(qv::formatFloat(QStringLiteral("#00000"), Decimal(l.codprod))));
        DBGrid1->setItem(i, 1, item(l.nome));
        DBGrid1->setItem(i, 2, item(textoQuantidade(l.quant), true));
        DBGrid1->setItem(i, 3, item(dinheiro(l.preco), true));
        DBGrid1->setItem(i, 4, item(qv::formatFloat(QStringLiteral("0.00"), l.total()), true));
    }
    DBGrid3->setRowCount(int(m_orc.servicos.size()));
    for (int i = 0; i < int(m_orc.servicos.size()); ++i) {
        const auto &s = m_orc.servicos[size_t(i)];
        DBGrid3->setItem(i, 0, item(qv::formatFloat(QStringLiteral("#0000"), Decimal(s.codserv))));
        DBGrid3->setItem(i, 1, item(s.descricao));
        DBGrid3->setItem(i, 2, item(QString::number(s.quant), true));
        DBGrid3->setItem(i, 3, item(dinheiro(s.valor), true));
        DBGrid3->setItem(i, 4, item(dinheiro(s.total), true));
    }
}

void TForm_orca::MostrarCampos()
{
    const Paineis p = paineisDoTipo(TIPO_ORCM->currentText(), m_tag);
    m_tag = p.tag;
    Panel_produtos->setVisible(p.produtos);
    Panel_servicos->setVisible(p.servicos);
    if (isVisible()) {
        adjustSize();
        manterNaTela(*this);
    }
}

void TForm_orca::FormShow()
{
    m_tag = qv::Registry::machine(kChaveRegistro).readInteger(QStringLiteral("TIPO_ORC"), 0);
    if (m_tag < 0 || m_tag > 2)
        m_tag = 0;
    LBL_ATACADO->setVisible(s_atacado);
    MostrarCampos();
}

void TForm_orca::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TForm_orca::limparProduto()
{
    E_CODPROD->clear();
    Edit2->clear();
    E_QUANT->clear();
    C_PRECO->setText(QStringLiteral("0,00"));
    LBL_ESTOQUE->setText(QStringLiteral("0"));
    m_produto.reset();
}

bool TForm_orca::numerar()
{
    if (m_orc.numero > 0)
        return true;
    try {
        m_orc.numero = novoNumero(m_dm.CONEX);
    } catch (const std::exception &e) {
        qv::Messages::error(QString::fromUtf8(e.what()), this);
        return false;
    }
    COD_ORCM->setText(qv::formatFloat(QStringLiteral("#00000"), Decimal(m_orc.numero)));
    return true;
}

// ---- closing, keys -----------------------------------------------------------------------------------

bool TForm_orca::podeFechar()
{
    if (emEdicao()) {
        qv::Messages::info(kMsgFechar, this);
        return false;
    }
    gravarTipo();
    if (m_seletor)
        m_seletor->chamadorFechou();
    m_seletor.reset();
    return true;
}

void TForm_orca::gravarTipo()
{
    auto chave = qv::Registry::machine(kChaveRegistro);
    chave.writeInteger(QStringLiteral("TIPO_ORC"), m_tag);
}

bool TForm_orca::teclaDoCampo(QObject *o, int tecla)
{
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (tecla == Qt::Key_F7) {
        if (o == DBEdit1 && emEdicao())
            m_g.pesquisarCliente([this](const QString &c) { DBEdit1->setText(c); DBEdit1Exit(); });
        else if (o == E_CODPROD)
            m_g.pesquisarProduto([this](const QString &c) { E_CODPROD->setText(c); E_CODPRODExit(); E_QUANT->setFocus(); });
        else if (o == E_CODSERV)
            m_g.pesquisarServico([this](const QString &c) { E_CODSERV->setText(c); E_CODSERVExit(); });
        else
            return false;
        return true;
    }
    if (tecla == Qt::Key_Escape) {
        if (o == Edit1) {
            fecharPesquisa();
            return true;
        }
        if (o == OBS_ORCM) {
            (Panel_servicos->isVisible() ? E_CODSERV : E_CODPROD)->setFocus();
            return true;
        }
        if (o == E_CODPROD) {
            IDDESC_PROD->setFocus();
            return true;
        }
        if (o == E_CODSERV || o == E_PRSERV || o == VLR_DESCSERV) {
            IDDESC_SERV->setFocus();
            return true;
        }
        return false;
    }
    if (tecla == Qt::Key_Down && o == Edit1) {
        DBGrid2->setFocus();
        return true;
    }
    if (!enter)
        return false;
    if (o == DBGrid2) {
        DBGrid2DblClick();
        return true;
    }
    if (o == Edit1) {
        Button5Click();
        return true;
    }
    if (o == Edit3) {
        Edit4->setFocus();
        return true;
    }
    QWidget *linha = Panel_servicos->isVisible() ? static_cast<QWidget *>(E_CODSERV) : E_CODPROD;
    if (o == TIPO_ORCM)
        DBEdit1->setFocus();
    else if (o == DBEdit1) {
        DBEdit1Exit();
        if (DBEdit1->text().trimmed() != QLatin1String("0") && !DBEdit1->text().trimmed().isEmpty())
            PZ_ENTREGA_ORCM->setFocus();
    } else if (o == Nome_cliente)
        E_MAIL->setFocus();
    else if (o == E_MAIL) {
        if (E_MAILExit())
            PZ_ENTREGA_ORCM->setFocus();
    } else if (o == PZ_ENTREGA_ORCM)
        VALIDA_ORCM->setFocus();
    else if (o == VALIDA_ORCM)
        linha->setFocus();
    else if (o == E_CODPROD) {
        E_CODPRODExit();
        if (!E_CODPROD->text().isEmpty())
            E_QUANT->setFocus();
    } else if (o == E_QUANT)
        C_PRECO->setFocus();
    else if (o == C_PRECO)
        Button2Click();
    else if (o == E_CODSERV) {
        E_CODSERVExit();
        if (!Edit_servico->text().isEmpty())
            E_QTSERV->setFocus();
    } else if (o == E_QTSERV)
        E_PRSERV->setFocus();
    else if (o == E_PRSERV)
        Button1Click();
    else if (o == IDDESC_PROD)
        c_vlrdesconto->setFocus();
    else if (o == c_vlrdesconto)
        BTN_CONCLUIR->setFocus();
    else if (o == IDDESC_SERV)
        VLR_DESCSERV->setFocus();
    else if (o == VLR_DESCSERV)
        BTN_CONCLUIR->setFocus();
    else
        return false;
    return true;
}

bool TForm_orca::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier) &&
            (o == DBGrid1 || o == DBGrid2 || o == DBGrid3))
            return true;
        if (teclaDoCampo(o, k->key()))
            return true;
    } else if (e->type() == QEvent::FocusOut) {
        if (o == IDDESC_SERV && IDDESC_SERV->text().trimmed().isEmpty()) {
            IDDESC_SERV->setText(QStringLiteral("0"));
            m_orc.blocoServicos.percentual = QStringLiteral("0");
        }
        const auto motivo = static_cast<QFocusEvent *>(e)->reason();
        const bool saiu = !m_programa && (motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason
                                          || motivo == Qt::MouseFocusReason);
        if (o == E_MAIL && saiu)
            QTimer::singleShot(0, this, [this] { E_MAILExit(); });
        // a code left by Tab or the mouse is looked up as Enter looks it up (once per code typed)
        auto consultar = [this](QLineEdit *campo, void (TForm_orca::*saida)()) {
            if (!campo->isModified())
                return;
            campo->setModified(false);
            QTimer::singleShot(0, this, [this, saida] { (this->*saida)(); });
        };
        if (saiu && o == DBEdit1)
            consultar(DBEdit1, &TForm_orca::DBEdit1Exit);
        else if (saiu && o == E_CODPROD)
            consultar(E_CODPROD, &TForm_orca::E_CODPRODExit);
        else if (saiu && o == E_CODSERV)
            consultar(E_CODSERV, &TForm_orca::E_CODSERVExit);
    }
    return QDialog::eventFilter(o, e);
}

void registrarJanelasOrcamento(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_orca"), [](qv::mainwindow::ContextoJanela &c) {
        TForm_orca w(c.dm, c.estado, {}, c.pai);
        w.exec();
    });
}

} // namespace qv::sales::quotes
