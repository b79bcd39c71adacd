// TForm_orca: the buttons and fields of the window and what they do.
#include "qv/sales/quotes/tform_orca.h"
#include "tform_orca_p.h"

namespace qv::sales::quotes {

using namespace detail;

// ---- handlers ---------------------------------------------------------------------------------------

void TForm_orca::btn_novoClick()
{
    Panel_pesquisa->hide();
    m_orc = Orcamento::novo(tiposOrcamento().value(m_tag));
    m_aberto = true;
    ativa_btn(true);
    ZerarCampoTotal();
    mostrarCabecalho();
    DBEdit1->clear();
    Nome_cliente->setReadOnly(true);
    mostrarLinhas();
    limparProduto();
    MostrarCampos();
    TIPO_ORCM->setFocus();
}

void TForm_orca::DBEdit1Exit()
{
    DBEdit1->setModified(false);
    const QString codigo = DBEdit1->text().trimmed();
    if (codigo.isEmpty())
        return;
    if (codigo == QLatin1String("0")) {
        Nome_cliente->setReadOnly(false);
        Nome_cliente->clear();
        Nome_cliente->setFocus();
        return;
    }
    Nome_cliente->setReadOnly(true);
    const auto c = buscarCliente(m_dm.CONEX, codigo);
    if (!c) {
        DBEdit1->clear();
        Nome_cliente->clear();
        qv::Messages::info(kMsgClienteNaoExiste, this);
        DBEdit1->setFocus();
        return;
    }
    Nome_cliente->setText(c->nome);
    E_MAIL->setText(c->email);
    editar();
}

bool TForm_orca::E_MAILExit()
{
    if (!emailValido(E_MAIL->text())) {
        qv::Messages::info(kMsgEmailInvalido, this);
        E_MAIL->setFocus();
        return false;
    }
    return true;
}

void TForm_orca::E_CODPRODExit()
{
    E_CODPROD->setModified(false);
    if (E_CODPROD->text().trimmed().isEmpty())
        return;
    const auto p = buscarProduto(m_dm.CONEX, E_CODPROD->text());
    if (!p) {
        E_CODPROD->clear();
        m_produto.reset();
        qv::Messages::info(kMsgProdutoNaoExiste, this);
        E_CODPROD->setFocus();
        return;
    }
    m_produto = p;
    Edit2->setText(p->nome);
    LBL_ESTOQUE->setText(textoQuantidade(p->estoque));
    C_PRECO->setText(dinheiro(p->preco(s_atacado)));
}

void TForm_orca::alternarAtacado()
{
    s_atacado = !s_atacado;
    if (m_produto && !Edit2->text().isEmpty())
        C_PRECO->setText(dinheiro(m_produto->preco(s_atacado)));
    LBL_ATACADO->setVisible(s_atacado);
}

void TForm_orca::Button2Click()
{
    if (!m_aberto || !emEdicao())
        return;
    if (!m_produto || Edit2->text().isEmpty()) {
        E_CODPRODExit();
        if (!m_produto)
            return;
    }
    const QString qt = E_QUANT->text().trimmed();
    if (qt.isEmpty()) {
        qv::Messages::info(kMsgInformeQuantidade, this);
        E_QUANT->setFocus();
        return;
    }
    const auto quant = lerNumero(qt);
    const auto preco = lerNumero(C_PRECO->text());
    if (!quant || !preco || *preco < Decimal()) {
        qv::Messages::info(kMsgQuantidadeInvalida, this);
        E_QUANT->setFocus();
        return;
    }
    const Decimal estoque = m_produto->estoque;
    if (!(estoque > Decimal()) && !qv::Messages::ask(kMsgEstoqueZerado, this, false))
        return;
    if (estoque < *quant && !qv::Messages::ask(kMsgAcimaEstoque, this, false))
        return;
    if (quant->isZero() || *quant < Decimal()) {
        qv::Messages::info(kMsgQuantidadeZero, this);
        E_QUANT->setFocus();
        return;
    }
    if (!numerar())
        return;
    std::vector<LinhaGradeOrcamento> grade;
    if (m_produto->usaGrade)
        grade = m_g.grade(m_produto->codigo, qt);
    m_orc.incluirProduto(*m_produto, *quant, preco->roundedHalfAwayFromZero(2), grade);
    mostrarLinhas();
    mostrarTotais();
    E_CODPROD->setFocus();
    limparProduto();
}

void TForm_orca::E_CODSERVExit()
{
    E_CODSERV->setModified(false);
    if (E_CODSERV->text().trimmed().isEmpty())
        return;
    const auto s = buscarServico(m_dm.CONEX, E_CODSERV->text());
    if (!s) {
        qv::Messages::info(kMsgServicoNaoExiste, this);
        E_CODSERV->setFocus();
        return;
    }
    Edit_servico->setText(s->descricao);
    E_PRSERV->setText(dinheiro(s->valor));
}

void TForm_orca::Button1Click()
{
    if (!m_aberto || !emEdicao())
        return;
    if (E_CODSERV->text().trimmed().isEmpty()) {
        qv::Messages::info(kMsgCodServico, this);
        E_CODSERV->setFocus();
        return;
    }
    const QString qt = E_QTSERV->text().trimmed();
    const int quant = qt.toInt();
    if (qt.isEmpty() || quant <= 0) {
        qv::Messages::info(kMsgQuantServico, this);
        E_QTSERV->setFocus();
        return;
    }
    const auto s = buscarServico(m_dm.CONEX, E_CODSERV->text());
    if (!s) {
        qv::Messages::info(kMsgServicoNaoExiste, this);
        E_CODSERV->setFocus();
        return;
    }
    const auto preco = lerNumero(E_PRSERV->text());
    if (!preco || *preco < Decimal()) {
        qv::Messages::info(kMsgQuantidadeInvalida, this);
        E_PRSERV->setFocus();
        return;
    }
    if (!numerar())
        return;
    m_orc.incluirServico(*s, quant, preco->roundedHalfAwayFromZero(2));
    mostrarLinhas();
    mostrarTotais();
    E_CODSERV->clear();
    Edit_servico->clear();
    E_PRSERV->clear();
    E_QTSERV->clear();
    E_CODSERV->setFocus();
}

void TForm_orca::BTN_CONCLUIRClick()
{
    if (TIPO_ORCM->currentText().isEmpty()) {
        qv::Messages::info(kMsgSemTipo, this);
        TIPO_ORCM->setFocus();
        return;
    }
    if (!m_aberto)
        return;
    if (!E_MAILExit())
        return;
    lerCabecalho();
    if (m_orc.blocoProdutos.percentual.trimmed().isEmpty())
        m_orc.blocoProdutos.percentual = QStringLiteral("0");
    if (m_orc.blocoServicos.percentual.trimmed().isEmpty())
        m_orc.blocoServicos.percentual = QStringLiteral("0");
    Orcamento copia = m_orc;
    try {
        concluir(m_dm.CONEX, copia);
    } catch (const std::exception &e) {
        qv::Messages::error(QStringLiteral("O orçamento não foi gravado: ") + QString::fromUtf8(e.what()), this);
        return;
    }
    m_orc = std::move(copia);
    if (!m_orc.guardaServicos()) {
        // lines never stored leave with the type that does not keep them
        std::erase_if(m_orc.servicos, [](const LinhaServico &s) { return s.autocod < 1; });
        m_orc.blocoServicos.novoSubtotal(m_orc.subtotalServicos());
    }
    COD_ORCM->setText(qv::formatFloat(QStringLiteral("#00000"), Decimal(m_orc.numero)));
    mostrarLinhas();
    mostrarTotais();
    qv::Messages::info(kMsgGravado, this);
    m_tag = std::max(0, int(TIPO_ORCM->currentIndex()));
    ativa_btn(false);
}

void TForm_orca::fecharLista()
{
    m_aberto = false;
    m_orc = Orcamento{};
    m_programa = true;
    COD_ORCM->clear();
    DBEdit1->clear();
    Nome_cliente->clear();
    E_MAIL->clear();
    VALIDA_ORCM->clear();
    OBS_ORCM->clear();
    TIPO_ORCM->setCurrentIndex(-1);
    PZ_ENTREGA_ORCM->setCurrentIndex(0);
    m_programa = false;
    mostrarLinhas();
    ZerarCampoTotal();
    limparProduto();
}

void TForm_orca::btn_cancelarClick()
{
    ativa_btn(false);
    fecharLista();
}

void TForm_orca::BTN_EXCLUIRClick()
{
    if (!qv::Messages::ask(QStringLiteral("Deseja excluir esse Orçamento de compra?"), this)) {
        qv::Messages::info(QStringLiteral("Tentativa cancelada!"), this);
        ativa_btn(false);
        return;
    }
    if (m_aberto && m_orc.armazenado && m_orc.numero > 0) {
        try {
            excluir(m_dm.CONEX, m_orc.numero);
        } catch (const std::exception &e) {
            qv::Messages::error(QString::fromUtf8(e.what()), this);
            return;
        }
        if (m_form1.cfg.CfgMon == 1)
            m_dm.GravarMonit(QStringLiteral("EFETUARAM A EXCLUSÃO DE UM ORÇAMENTO DE Nº: ") + QString::number(m_orc.numero),
                             m_form1.operador.CodOperador);
    }
    ativa_btn(false);
    fecharLista();
}

void TForm_orca::Excluir1Click()
{
    const int i = DBGrid1->currentRow();
    if (i < 0 || i >= int(m_orc.produtos.size()))
        return;
    if (!qv::Messages::ask(QStringLiteral("Deseja excluir esse Produto?"), this, true, qv::Messages::kTitle,
                           qv::MsgIcon::Warning))
        return;
    const bool emExibicao = !emEdicao();
    bool apagado = false;
    try {
        apagado = removerProduto(m_dm.CONEX, m_orc, i, emExibicao);
    } catch (const std::exception &e) {
        qv::Messages::error(QString::fromUtf8(e.what()), this);
        return;
    }
    if (apagado) {
        ativa_btn(false);
        fecharLista();
        return;
    }
    mostrarLinhas();
    mostrarTotais();
}

void TForm_orca::ExcluirServio1Click()
{
    const int i = DBGrid3->currentRow();
    if (i < 0 || i >= int(m_orc.servicos.size()))
        return;
    if (!qv::Messages::ask(QStringLiteral("DESEJA EXCLUIR ESSE SERVIÇO?"), this, true, QStringLiteral("SERVIÇO"),
                           qv::MsgIcon::Warning)) {
        qv::Messages::info(QStringLiteral("Exclusão CANCELADA!"), this);
        return;
    }
    try {
        removerServico(m_dm.CONEX, m_orc, i);
    } catch (const std::exception &e) {
        qv::Messages::error(QString::fromUtf8(e.what()), this);
        return;
    }
    mostrarLinhas();
    mostrarTotais();
    qv::Messages::info(QStringLiteral("Serviço Excluído com Sucesso!"), this);
}

void TForm_orca::BTN_LOCClick()
{
    // the search takes the place of the line panels while it is open
    Panel_produtos->hide();
    Panel_servicos->hide();
    Panel_pesquisa->show();
    Edit1->setFocus();
    adjustSize();
    manterNaTela(*this);
}

void TForm_orca::fecharPesquisa()
{
    Panel_pesquisa->hide();
    MostrarCampos();
}

void TForm_orca::Button5Click()
{
    const auto campoPesquisa = CampoPesquisa(std::clamp(int(ComboBox2->currentIndex()), 0, 2));
    QList<QVariantMap> linhas;
    try {
        linhas = pesquisar(m_dm.CONEX, campoPesquisa, Edit1->text());
    } catch (const std::exception &e) {
        qv::Messages::error(QString::fromUtf8(e.what()), this);
        return;
    }
    DBGrid2->setRowCount(int(linhas.size()));
    for (int i = 0; i < linhas.size(); ++i) {
        const auto &r = linhas[i];
        DBGrid2->setItem(i, 0, item(qv::formatDate(r.value(QStringLiteral("DATA_ORCM")).toDate())));
        auto *n = item(qv::formatFloat(QStringLiteral("#00000"), Decimal(r.value(QStringLiteral("COD_ORCM")).toInt())));
        n->setData(Qt::UserRole, r.value(QStringLiteral("COD_ORCM")).toInt());
        DBGrid2->setItem(i, 1, n);
        DBGrid2->setItem(i, 2, item(r.value(QStringLiteral("CODCLI_ORCM")).toString()));
        DBGrid2->setItem(i, 3, item(r.value(QStringLiteral("NOMECLI_ORCM")).toString()));
        DBGrid2->setItem(i, 4,
                         item(dinheiro(Decimal::fromDouble(r.value(QStringLiteral("TOTALORCA")).toDouble(), 2)), true));
    }
    if (!linhas.isEmpty())
        DBGrid2->setCurrentCell(0, 0);
}

void TForm_orca::mostrarTodos()
{
    Edit1->clear();
    Button5Click();
    if (DBGrid2->rowCount() > 0)
        DBGrid2->setCurrentCell(DBGrid2->rowCount() - 1, 0);
}

void TForm_orca::DBGrid2DblClick()
{
    const int r = DBGrid2->currentRow();
    if (r < 0 || !DBGrid2->item(r, 1))
        return;
    Panel_pesquisa->hide();
    if (!mostrarOrcamento(DBGrid2->item(r, 1)->data(Qt::UserRole).toInt()))
        MostrarCampos();
}

bool TForm_orca::mostrarOrcamento(int numero)
{
    std::optional<Orcamento> o;
    try {
        o = carregar(m_dm.CONEX, numero);
    } catch (const std::exception &e) {
        qv::Messages::error(QString::fromUtf8(e.what()), this);
        return false;
    }
    if (!o)
        return false;
    m_orc = std::move(*o);
    m_aberto = true;
    ativa_btn(false);
    mostrarCabecalho();
    Nome_cliente->setReadOnly(m_orc.codcli != 0);
    mostrarLinhas();
    mostrarTotais();
    limparProduto();
    MostrarCampos();
    return true;
}

void TForm_orca::Button6Click()
{
    if (m_orc.produtos.empty()) {
        qv::Messages::info(kMsgSemProdutos, this);
        return;
    }
    m_form1.ConverterOrcamento = 1;
    m_g.converter(m_orc.produtos, IDDESC_PROD->text());
    m_form1.ConverterOrcamento = 0;
}

void TForm_orca::Button3Click()
{
    if (m_aberto)
        lerCabecalho();
    const LayoutOrcamento l = layoutDoTipo(TIPO_ORCM->currentText());
    if (l != LayoutOrcamento::Composto) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        auto r = l == LayoutOrcamento::Produtos ? QRP_ORCA_PRODA4(m_orc, m_form1) : QRP_ORCA_PRODA4S(m_orc, m_form1);
        r->setPrinterName(m_form1.NomeImpRelatorio);
        QApplication::restoreOverrideCursor();
        qv::printing::AbrirImpressao(std::move(r), kTituloRelOrcamento, m_form1.EmpNomeFantasia, this);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qv::report::Document doc = documentoComposto(m_orc, m_form1);
    doc.printerName = m_form1.NomeImpRelatorio;
    QApplication::restoreOverrideCursor();
    if (!qv::Messages::ask(kPerguntaComposto, this, true, qv::Messages::kTitle, qv::MsgIcon::Warning)) {
        qv::Messages::info(kMsgImpressaoCancelada, this);
        return;
    }
    if (!m_g.previsualizar(doc))
        qv::Messages::warning(kMsgFalhaImprimir, this);
}

void TForm_orca::Btn_emailClick()
{
    Panel_email->show();
    Edit3->setFocus();
}

void TForm_orca::Button4Click()
{
    if (m_aberto)
        lerCabecalho();
    Orcamento o = m_aberto ? m_orc : Orcamento{};
    if (!m_aberto)
        o.tipo.clear();
    const DadosPagina d{static_cast<const qv::company::EmpresaPrincipal &>(m_form1), Edit3->text(), Edit4->text()};
    const Envio r = enviarOrcamento(m_dm, o, d, CheckBox1->isChecked(), this);
    Panel_email->hide();
    if (r == Envio::SemEmail)
        E_MAIL->setFocus();
}

} // namespace qv::sales::quotes
