#include "qv/sales/pdv/tform_pdv.h"
#include "tform_pdv_p.h"

namespace qv::sales::pdv {

using namespace detail;

TForm_PDV::TForm_PDV(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent, ContextoPdv ctx)
    : DialogoGuardado(parent), m_dm(dm), m_estado(estado), m_ctx(std::move(ctx)), m_venda(dm)
{
    setObjectName(QStringLiteral("TForm_PDV"));
    setWindowTitle(QStringLiteral("QUORVEL - PDV"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    if (!m_ctx.abrirAcesso)
        m_ctx.abrirAcesso = [this] { return qv::login::abrirFormAcesso(m_dm, m_estado.operador, m_estado.cfg.CfgMon, this); };
    if (!m_ctx.abrirJanela)
        m_ctx.abrirJanela = [this](const QString &janela, const QString &comando, const QVariantMap &extras) {
            qv::mainwindow::ContextoJanela c{janela, comando, m_dm, m_estado, this, extras};
            return qv::mainwindow::RegistroJanelas::global().abrir(c);
        };
    if (!m_ctx.abrirAjuda)
        m_ctx.abrirAjuda = [this] { qv::mainwindow::AbrirAjuda(this); };
    if (!m_ctx.calculadora)
        m_ctx.calculadora = [this] { return qv::mainwindow::Abacor1Click(this); };
    m_ctx.fechamento.rascunho = &m_venda;
    if (!m_ctx.listaPreVendas)
        m_ctx.listaPreVendas = contextoDoPrograma().listaPreVendas;
    if (!m_ctx.reservarPreVenda)
        m_ctx.reservarPreVenda = contextoDoPrograma().reservarPreVenda;

    m_entrada = std::make_unique<PdvItemEntry>(PdvItemEntry::Contexto{m_dm, m_estado, m_venda, this, m_ctx.grade});
    // adding an item drops any discount or surcharge
    m_entrada->aoIncluir = [this] {
        m_valorDC = Decimal();
        ED_DESC->setText(QStringLiteral("0"));
    };
    m_seletor = std::make_unique<qv::stock::picker::SeletorProdutos>(m_dm, m_estado, QStringLiteral("PDV"), this);
    montar();
    ligarTeclas();
    resize(1366, 768);
}

TForm_PDV::~TForm_PDV() = default;

// ---------------------------------------------------------------------------------------------
// opening

void TForm_PDV::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_preparada) {
        m_preparada = true;
        prepararExibicao();
    }
}

void TForm_PDV::prepararExibicao()
{
    UpDown1->setValue(m_estado.ModoCodigo == 1 ? 1 : 2);
    aplicarModoCodigo(UpDown1->value());
    const QString fundo = qv::dataPath(QStringLiteral("img_fundo.jpg"));
    if (QFileInfo(fundo).isFile())
        m_fundo.load(fundo);
    LBL_NOME_EMPRESA->setText(m_estado.EmpNomeFantasia);
    LBL_DATA->setText(qv::formatDate(QDate::currentDate()));
    LBL_HORA->setText(qv::formatTime(QTime::currentTime()));
    LBL_OPERADOR->setText(m_estado.operador.NomeOperador);
    auto chave = qv::Registry::machine(kChaveFonte);
    const QString tam = chave.readString(QStringLiteral("TAM_FONTE")).trimmed();
    if (!tam.isEmpty() && tam.toInt() > 0) {
        QFont f = LBL_NOME_EMPRESA->font();
        f.setPointSize(tam.toInt());
        LBL_NOME_EMPRESA->setFont(f);
    }
    m_entrada->quantidade = QStringLiteral("0");
    m_entrada->busca().zerarContador();
    lerDireitosDoOperador();
    definirStatus(kCaixaLivre);
    mostrarEntrada();
    Timer1->start();
    C_CODIGO->setFocus();
}

void TForm_PDV::lerDireitosDoOperador()
{
    try {
        m_direitos = lerDireitos(m_dm.CONEX, m_estado.operador.CodOperador);
    } catch (const qv::db::DbError &e) {
        m_direitos = {};
        qv::Messages::error(e.message(), this);
    }
    aplicarDireitoPreco();
}

void TForm_PDV::aplicarDireitoPreco()
{
    const bool pode = m_direitos.PERM_ALT_VEND == 1 || m_estado.operador.AutTempAltVenda == 1 || m_entrada->precoEditavel;
    if (C_PRECO->isReadOnly() == pode) {
        C_PRECO->setReadOnly(!pode);
        C_PRECO->setFocusPolicy(pode ? Qt::StrongFocus : Qt::ClickFocus);
        // the grey of a read-only field follows
        C_PRECO->style()->unpolish(C_PRECO);
        C_PRECO->style()->polish(C_PRECO);
    }
}

void TForm_PDV::aplicarModoCodigo(int posicao)
{
    m_estado.ModoCodigo = posicao == 1 ? 1 : 2;
    auto *h = new QStandardItem(posicao == 1 ? QStringLiteral("CÓD.BARRA") : QStringLiteral("CÓDIGO"));
    QFont f = DBGrid1->font();
    f.setPointSize(posicao == 1 ? 10 : 11);
    f.setBold(posicao != 1);
    h->setFont(f);
    m_modelo->setHorizontalHeaderItem(0, h);
    mostrarGrade();
}

void TForm_PDV::paintEvent(QPaintEvent *e)
{
    QDialog::paintEvent(e);
    if (!m_fundo.isNull()) {
        QPainter p(this);
        p.drawPixmap(rect(), m_fundo);
    }
}

// ---------------------------------------------------------------------------------------------
// showing

QString TForm_PDV::status() const { return LBL_CAIXALIVRE->text(); }

void TForm_PDV::definirStatus(const QString &s) { LBL_CAIXALIVRE->setText(s); }

void TForm_PDV::focar(Foco f)
{
    switch (f) {
    case Foco::Codigo: C_CODIGO->setFocus(); break;
    case Foco::Quantidade: C_QUANT->setFocus(); C_QUANT->selectAll(); break;
    case Foco::Preco: C_PRECO->setFocus(); C_PRECO->selectAll(); break;
    }
}

void TForm_PDV::mostrarEntrada()
{
    const PdvItemEntry &e = *m_entrada;
    m_mostrando = true;
    if (C_CODIGO->text() != e.codigo)
        C_CODIGO->setText(e.codigo);
    if (C_QUANT->text() != e.quantidade)
        C_QUANT->setText(e.quantidade);
    C_PRECO->setText(qv::formatNumber(e.preco));
    // a style sheet set again re-polishes the field: only when it changes
    const QString corPreco = e.precoPromocao ? QStringLiteral("color: #d50000;") : QString();
    if (C_PRECO->styleSheet() != corPreco)
        C_PRECO->setStyleSheet(corPreco);
    const QString corQuant = e.quantidadeDestacada ? kAmarelo : QString();
    if (C_QUANT->styleSheet() != corQuant)
        C_QUANT->setStyleSheet(corQuant);
    LBL_NOMEPROD->setText(e.nomeProduto);
    if (LBL_NOMEPROD->font().pointSize() != PdvItemEntry::tamanhoFonteNome(e.nomeProduto)) {
        QFont f = LBL_NOMEPROD->font();
        f.setPointSize(PdvItemEntry::tamanhoFonteNome(e.nomeProduto));
        LBL_NOMEPROD->setFont(f);
    }
    LBL_UNIDADE->setText(e.nomeProduto.isEmpty() ? QStringLiteral("...") : e.unidade);
    LBL_TOTALPROD->setText(qv::formatMoney(e.totalProduto));
    if (e.foto.isEmpty()) {
        img_foto->clear();
        LBL_SEMFOTO->show();
    } else {
        const QPixmap px(e.foto);
        img_foto->setPixmap(px.scaled(180, 180, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        LBL_SEMFOTO->setVisible(px.isNull());
    }
    Btn_confirmar->setEnabled(e.confirmarHabilitado);
    m_mostrando = false;
    aplicarDireitoPreco();
}

void TForm_PDV::mostrarGrade()
{
    mostrarGrade(false);
}

void TForm_PDV::mostrarGrade(bool soNovas)
{
    if (!m_modelo)
        return;
    const bool barra = UpDown1->value() == 1;
    const QStringList titulos = {QStringLiteral("DESCRIÇÃO"), QStringLiteral("QT"), QStringLiteral("UND"),
                                 QStringLiteral("PREÇO"), QStringLiteral("TOTAL")};
    for (int i = 0; i < titulos.size(); ++i)
        if (!m_modelo->horizontalHeaderItem(i + 1))
            m_modelo->setHorizontalHeaderItem(i + 1, new QStandardItem(titulos[i]));
    if (!m_venda.aberta()) {
        m_modelo->setRowCount(0);
        return;
    }
    const auto linhas = m_venda.linhas();
    // after an item only the new lines are appended; anything else shows the lines again
    int inicio = soNovas && m_modelo->rowCount() <= int(linhas.size()) ? m_modelo->rowCount() : 0;
    if (inicio == 0)
        m_modelo->setRowCount(0);
    for (int r = inicio; r < int(linhas.size()); ++r) {
        const LinhaVenda &l = linhas[size_t(r)];
        auto item = [](const QString &t, bool direita) {
            auto *it = new QStandardItem(t);
            if (direita)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return it;
        };
        m_modelo->appendRow({item(barra ? l.CODBARRA_VD : QString::number(l.CODPROD_VD), false), item(l.NOMEPROD_VD, false),
                             item(qv::sales::itementry::numeroGeral(l.QT_VD), true), item(l.UND_PROD, false),
                             item(qv::formatNumber(l.VLR_VD), true), item(qv::formatNumber(l.TOTAL_VD), true)});
    }
    if (!linhas.empty()) {
        DBGrid1->selectRow(int(linhas.size()) - 1);
        DBGrid1->scrollToBottom();
    }
}

void TForm_PDV::mostrarCampos(bool visiveis)
{
    for (QWidget *w : {static_cast<QWidget *>(C_CODIGO), static_cast<QWidget *>(C_QUANT), static_cast<QWidget *>(C_PRECO),
                       static_cast<QWidget *>(C_DESCONTO), static_cast<QWidget *>(ComboBox1), static_cast<QWidget *>(ED_DESC)})
        w->setVisible(visiveis);
}

void TForm_PDV::zerarRodape()
{
    m_valorDC = Decimal();
    m_mostrando = true;
    C_DESCONTO->setText(qv::formatNumber({}));
    ED_DESC->setText(QStringLiteral("0"));
    C_SUBTOTAL->setText(qv::formatNumber({}));
    LBL_TOTAL->setText(qv::formatMoney({}));
    ComboBox1->setCurrentIndex(0);
    E_COD_VENDA->clear();
    m_mostrando = false;
}

void TForm_PDV::atualizarSubtotal()
{
    C_SUBTOTAL->setText(qv::formatNumber(subtotal()));
    if (m_venda.aberta())
        E_COD_VENDA->setText(QString::number(m_venda.mestre().AUTOCOD_VEN));
    Calc_DC();
}

void TForm_PDV::Calc_DC()
{
    LBL_TOTAL->setText(qv::formatMoney(totalVenda()));
}

void TForm_PDV::LimparProduto()
{
    m_entrada->limparProduto();
    mostrarEntrada();
}

void TForm_PDV::tique()
{
    LBL_HORA->setText(qv::formatTime(QTime::currentTime()));
    if (m_entrada->tique())
        mostrarEntrada();
}

// ---------------------------------------------------------------------------------------------
// item entry

void TForm_PDV::C_CODIGOEnter()
{
    m_entrada->codigo = C_CODIGO->text();
    m_entrada->quantidade = C_QUANT->text();
    const bool incluiu = m_entrada->buscar();
    if (incluiu) {
        definirStatus(kProximoProduto);
        mostrarGrade(true);
        atualizarSubtotal();
    }
    mostrarEntrada();
    focar(m_entrada->foco);
}

void TForm_PDV::C_QUANTEnter()
{
    // the price follows: yellow for a weighed product, whose amount may be typed there
    if (m_entrada->aguardandoQuantidade() && m_entrada->precoKg() > Decimal())
        C_PRECO->setStyleSheet(kAmarelo);
    aplicarDireitoPreco();
    if (C_PRECO->isReadOnly() && m_entrada->aguardandoQuantidade()) {
        // no right to type the price: Enter adds the product that waits
        C_PRECOEnter();
        return;
    }
    C_PRECO->setFocus();
    C_PRECO->selectAll();
}

void TForm_PDV::C_PRECOEnter()
{
    m_entrada->quantidade = C_QUANT->text();
    const bool incluiu = m_entrada->enterNoPreco();
    if (incluiu) {
        definirStatus(kProximoProduto);
        mostrarGrade(true);
        atualizarSubtotal();
    }
    mostrarEntrada();
    focar(m_entrada->foco);
}

void TForm_PDV::F6Quantidade()
{
    if (focusWidget() != C_CODIGO)
        return;
    m_entrada->quantidade.clear();
    m_entrada->quantidadeDestacada = true;
    mostrarEntrada();
    C_QUANT->setFocus();
}

void TForm_PDV::escape()
{
    ED_DESC->setFocus();
    LimparProduto();
}

void TForm_PDV::pesquisarProduto()
{
    m_seletor->abrir([this](const qv::stock::picker::ProdutoEscolhido &p) {
        C_CODIGO->setText(qv::stock::picker::textoCodigoPDV(C_CODIGO->text(), p.codigoTexto));
        C_CODIGO->setFocus();
        C_CODIGOEnter();
    });
}

// ---------------------------------------------------------------------------------------------
// company-name font

void TForm_PDV::mostrarPainelFonte()
{
    Panel_Fonte->setToolTip(msg::kFonteTitulo);
    Panel_Fonte->move(65, 98);
    Panel_Fonte->raise();
    Panel_Fonte->show();
    CMB_FONTE_EMP->setFocus();
}

void TForm_PDV::escolherFonte(const QString &texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok || n <= 0) {
        qv::Messages::warning(msg::kFonteFalha, this);
        CMB_FONTE_EMP->setCurrentText(QStringLiteral("26"));
        return;
    }
    QFont f = LBL_NOME_EMPRESA->font();
    f.setPointSize(n);
    LBL_NOME_EMPRESA->setFont(f);
}

void TForm_PDV::confirmarFonte()
{
    const QString t = CMB_FONTE_EMP->currentText().trimmed();
    if (t.isEmpty()) {
        qv::Messages::warning(msg::kFonteEscolha, this);
        return;
    }
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n <= 0) {
        escolherFonte(t);
        return;
    }
    escolherFonte(t);
    auto chave = qv::Registry::machine(kChaveFonte);
    chave.writeString(QStringLiteral("TAM_FONTE"), QString::number(n));
    Panel_Fonte->hide();
}

// ---------------------------------------------------------------------------------------------
// keys and closing

void TForm_PDV::keyPressEvent(QKeyEvent *e)
{
    // Esc is the window's own key (a shortcut), never a close
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

bool TForm_PDV::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonDblClick && o == LBL_NOME_EMPRESA) {
        mostrarPainelFonte();
        return true;
    }
    if (e->type() == QEvent::FocusIn) {
        if (o == ED_DESC && ED_DESC->text() == QLatin1String("0"))
            ED_DESC->clear();
        if (o == C_QUANT && m_entrada->codigo.trimmed().isEmpty() && C_CODIGO->text().trimmed().isEmpty()
            && !m_entrada->aguardandoQuantidade() && !m_entrada->nomeProduto.isEmpty())
            LimparProduto();
    } else if (e->type() == QEvent::FocusOut) {
        if (o == ED_DESC && ED_DESC->text().trimmed().isEmpty() && status() != kCaixaLivre)
            ED_DESC->setText(QStringLiteral("0"));
        if (o == C_QUANT && m_entrada->aguardandoQuantidade() && m_entrada->precoKg() > Decimal())
            aplicarDireitoPreco();
    }
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (!enter)
        return QDialog::eventFilter(o, e);
    if (o == C_CODIGO) {
        C_CODIGOEnter();
        return true;
    }
    if (o == C_QUANT) {
        C_QUANTEnter();
        return true;
    }
    if (o == C_PRECO) {
        C_PRECOEnter();
        return true;
    }
    if (o == ED_DESC) {
        C_DESCONTO->setFocus();
        C_DESCONTO->selectAll();
        return true;
    }
    if (o == C_DESCONTO) {
        ComboBox1->setFocus();
        return true;
    }
    if (o == CMB_DC) {
        const QString p = ED_DESC->text().trimmed();
        (p.isEmpty() || p == QLatin1String("0") ? static_cast<QWidget *>(ED_DESC) : C_DESCONTO)->setFocus();
        return true;
    }
    if (o == ComboBox1) {
        Btn_confirmar->isEnabled() ? Btn_confirmar->setFocus() : C_CODIGO->setFocus();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TForm_PDV::reject()
{
    close();
}

bool TForm_PDV::podeFechar()
{
    if (caixaFechado()) {
        qv::Messages::error(msg::kCaixaFechadoSair, this);
        m_dm.ModoAcesso = qv::login::kModoPdv;
        m_ctx.abrirAcesso();
        m_dm.ModoAcesso.clear();
        if (m_estado.operador.CodOperador == 0)
            return false;
        lerDireitosDoOperador();
        definirStatus(kCaixaLivre);
        LBL_OPERADOR->setText(m_estado.operador.NomeOperador);
        mostrarCampos(true);
    }
    if (m_venda.aberta()) {
        if (!qv::Messages::ask(msg::kFecharEmEdicao, this))
            return false;
        if (temLinhas() && !temPermissaoEdicao()) {
            qv::Messages::error(msg::kSemPermSair, this);
            return false;
        }
    }
    Btn_confirmar->setEnabled(false);
    if (m_venda.aberta())
        gravarMonit(QStringLiteral("Saiu da área de Vendas Balcão, cancelando assim o pedido Nº ") + numVenda());
    m_venda.fechar();
    limparAutorizacao();
    m_estado.TipoVenda.clear();
    m_estado.VendaPDV.clear();
    m_seletor->chamadorFechou();
    return true;
}

// Only the closings the guard allowed reach here.
void TForm_PDV::closeEvent(QCloseEvent *e)
{
    Timer1->stop();
    e->accept();
    QDialog::done(QDialog::Rejected);
}

ContextoPdv &contextoDoPrograma()
{
    static ContextoPdv c;
    return c;
}

void registrarJanelasPdv(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_PDV"), [](qv::mainwindow::ContextoJanela &c) {
        TForm_PDV w(c.dm, c.estado, c.pai, contextoDoPrograma());
        w.setWindowState(Qt::WindowMaximized);
        w.exec();
    });
}

} // namespace qv::sales::pdv
