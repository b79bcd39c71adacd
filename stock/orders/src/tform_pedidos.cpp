#include "qv/stock/orders/tform_pedidos.h"

#include "qv/db/tablemodel.h"
#include "qv/format.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"
#include "qv/stock/orders/orderconversion.h"
#include "qv/stock/orders/orderreports.h"
#include "qv/stock/purchases/tform_compras.h"
#include "qv/stock/purchases/tform_concluirc.h"
#include "tform_pedidos_comum.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace qv::stock::orders {

using namespace pedidos;

TForm_pedidos::TForm_pedidos(qv::db::Connection &conexao, ContextoPedidos ctx, QWidget *parent)
    : QDialog(parent), m_con(conexao), m_ctx(std::move(ctx)), m_pedido(conexao)
{
    setWindowTitle(QStringLiteral("QUORVEL - PEDIDOS DE COMPRAS ( Registro de Solicitações feitas ao Fornecedor )"));
    setObjectName(QStringLiteral("TForm_pedidos"));
    montar();
    ativa_btn(false);
    resize(1080, 690);
}

TForm_pedidos::~TForm_pedidos() = default;

QDate TForm_pedidos::hoje() const { return m_ctx.hoje.isValid() ? m_ctx.hoje : QDate::currentDate(); }

// ---------------------------------------------------------------- state

void TForm_pedidos::ativa_btn(bool editando)
{
    for (QPushButton *b : {btn_novo, BTN_EXCLUIR, BTN_LOC, btn_lista})
        b->setEnabled(!editando);
    BTN_SALVAR->setEnabled(editando);
    btn_cancelar->setEnabled(editando);
}

void TForm_pedidos::editou()
{
    if (m_mostrando || m_pedido.estado() == PurchaseOrder::Estado::Vazio)
        return;
    m_pedido.marcarEdicao();
    if (!BTN_SALVAR->isEnabled())
        ativa_btn(true);
}

void TForm_pedidos::focar(QWidget *w)
{
    if (w && w->isEnabled())
        w->setFocus();
}

void TForm_pedidos::lerCabecalho()
{
    CabecalhoPedido &c = m_pedido.cabecalho();
    c.N_PEDM = DB_NPED->text().trimmed();
    c.DATA_PEDM = dataDoTexto(DBDateEdit1->text());
    c.CODFOR_PEDM = DB_CODFOR->text().trimmed().toLongLong();
    c.NOMEFOR_PEDM = ED_NOMEFOR->text().trimmed();
    c.ANOT_PEDM = DBMemo1->toPlainText();
    c.DATA_CHEG_PEDM = dataDoTexto(DBDateEdit2->text());
    c.N_PARC_PEDM = DBComboBox1->currentText().toInt();
}

void TForm_pedidos::mostrarCabecalho()
{
    m_mostrando = true;
    const CabecalhoPedido &c = m_pedido.cabecalho();
    const bool vazio = m_pedido.estado() == PurchaseOrder::Estado::Vazio;
    DB_NPED->setText(vazio ? QString() : c.N_PEDM);
    DBDateEdit1->setText(textoData(c.DATA_PEDM));
    const bool semCodigo = vazio || (m_pedido.estado() == PurchaseOrder::Estado::Novo && c.CODFOR_PEDM == 0);
    DB_CODFOR->setText(semCodigo ? QString() : QString::number(c.CODFOR_PEDM));
    ED_NOMEFOR->setText(c.NOMEFOR_PEDM);
    DBMemo1->setPlainText(c.ANOT_PEDM);
    DBDateEdit2->setText(textoData(c.DATA_CHEG_PEDM));
    DBComboBox1->setCurrentIndex(c.N_PARC_PEDM >= 1 && c.N_PARC_PEDM <= 12 ? c.N_PARC_PEDM : 0);
    m_mostrando = false;
}

void TForm_pedidos::recarregarLinhas()
{
    reiniciar(m_det, camposLinhas());
    for (const LinhaPedido &l : m_pedido.linhas()) {
        m_det.append();
        m_det.setValue(QStringLiteral("CODPROD_PED"), l.CODPROD_PED > 0 ? QVariant(l.CODPROD_PED) : QVariant());
        m_det.setValue(QStringLiteral("DESCPROD_PED"), l.DESCPROD_PED);
        m_det.setValue(QStringLiteral("QT_PED"), l.QT_PED.toDouble());
        m_det.setValue(QStringLiteral("CUST_PED"), l.CUST_PED.toDouble());
        m_det.setValue(QStringLiteral("IPI_PED"), l.IPI_PED.toDouble());
        m_det.setValue(QStringLiteral("FRETE_PED"), l.FRETE_PED.toDouble());
        m_det.setValue(QStringLiteral("OUTROS_PED"), l.OUTROS_PED.toDouble());
        m_det.setValue(QStringLiteral("CUSTF_PED"), l.CUSTF_PED.toDouble());
        m_det.setValue(QStringLiteral("TOTAL_PROD"), l.total().toDouble());
        m_det.post();
    }
    CurrencyEdit1->setText(qv::formatMoney(m_pedido.total().roundedHalfAwayFromZero(2)));
}

void TForm_pedidos::limparEntrada(bool tudo)
{
    for (QLineEdit *e : {E_DESC, E_CODPROD, E_QUANT, C_CUSTO, C_CUSTOFINAL})
        e->clear();
    if (tudo)
        for (QLineEdit *e : {E_IPI, E_FRETE, C_OUTROS})
            e->clear();
    UsaGradeProduto.clear();
}

int TForm_pedidos::linhaAtual() const
{
    const QModelIndex i = DBGrid1->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TForm_pedidos::showEvent(QShowEvent *ev)
{
    m_valorIpi = {};
    m_valorFrete = {};
    QDialog::showEvent(ev);
}

// ---------------------------------------------------------------- toolbar

void TForm_pedidos::btn_novoClick()
{
    if (m_pedido.editando())
        return;
    m_pedido.novo(hoje());
    m_linhaAlterada = -1;
    limparEntrada(false);
    mostrarCabecalho();
    recarregarLinhas();
    ativa_btn(true);
    focar(DB_NPED);
}

void TForm_pedidos::BTN_SALVARClick()
{
    if (m_pedido.estado() == PurchaseOrder::Estado::Vazio)
        return;
    lerCabecalho();
    if (!m_pedido.cabecalho().DATA_PEDM.isValid()) {
        qv::Messages::plain(QStringLiteral("Informe uma data válida para o pedido!"), this);
        focar(DBDateEdit1);
        return;
    }
    if (!dataVazia(DBDateEdit2) && !m_pedido.cabecalho().DATA_CHEG_PEDM.isValid()) {
        qv::Messages::plain(QStringLiteral("A data em que o pedido chegou não é válida!"), this);
        focar(DBDateEdit2);
        return;
    }
    switch (m_pedido.salvar(this)) {
    case CampoPedido::Nenhum:
        break;
    case CampoPedido::Parcelas:
        focar(DBComboBox1);
        return;
    case CampoPedido::Anotacoes:
        focar(DBMemo1);
        return;
    default:
        return;
    }
    m_linhaAlterada = -1;
    mostrarCabecalho();
    recarregarLinhas();
    ativa_btn(false);
}

void TForm_pedidos::btn_cancelarClick()
{
    m_pedido.cancelar();
    m_linhaAlterada = -1;
    limparEntrada(false);
    mostrarCabecalho();
    recarregarLinhas();
    CurrencyEdit1->clear();
    Panel_duplicar->hide();
    ativa_btn(false);
}

void TForm_pedidos::BTN_EXCLUIRClick()
{
    if (m_pedido.estado() == PurchaseOrder::Estado::Vazio)
        return;
    if (!qv::Messages::ask(kMsgPerguntaExcluir, this)) {
        qv::Messages::plain(kMsgTentativaCancelada, this);
        ativa_btn(false);
        return;
    }
    if (m_pedido.excluir(this)) {
        mostrarCabecalho();
        recarregarLinhas();
        CurrencyEdit1->clear();
    }
    ativa_btn(false);
}

void TForm_pedidos::BTN_LOCClick()
{
    Panel_pesquisa->show();
    Panel_pesquisa->raise();
    ED_BUSCA->clear();
    buscar();
    ED_BUSCA->setFocus();
}

void TForm_pedidos::BitBtn2Click()
{
    if (m_pedido.estado() == PurchaseOrder::Estado::Vazio)
        return;
    std::unique_ptr<qv::report::Report> r;
    {
        EsperaCursor espera;
        if (m_pedido.gravado()) // the stored order, as "refresh" reads it
            m_pedido.carregar(m_pedido.cabecalho().AUTOCOD_PEDM);
        else
            lerCabecalho();
        r = relatorioPedido(m_pedido, m_ctx.empresa, m_ctx.dadosEmpresa);
        r->setPrinterName(m_ctx.impRelatorio);
    }
    if (m_ctx.abrirImpressao)
        m_ctx.abrirImpressao(std::move(r), kTituloRelPedido);
}

void TForm_pedidos::btn_listaClick()
{
    m_paginas->setCurrentWidget(Panel_consultaped);
    m_fornecedores = OrderAnalysis::fornecedores(m_con);
    ComboBox3->clear();
    ComboBox3->addItem(QStringLiteral(" Todos"));
    for (const FornecedorEscolha &f : m_fornecedores)
        ComboBox3->addItem(f.texto(), f.codigo);
    ComboBox3->setCurrentIndex(0);
    DateEdit1->setText(textoData(hoje()));
    DateEdit2->setText(textoData(hoje()));
}

bool TForm_pedidos::analiseVisivel() const { return m_paginas->currentWidget() == Panel_consultaped; }

void TForm_pedidos::BTN_CONVERTERClick()
{
    if (!OrderConversion::verificar(m_pedido, m_ctx.nivelOperador, this))
        return;
    if (!m_ctx.abrirCompra)
        return;
    const QDate dia = hoje();
    m_ctx.abrirCompra([this, dia](qv::stock::purchases::TForm_compras &w) {
        try {
            EsperaCursor espera;
            w.setConversao(true);
            w.btn_novoClick();
            OrderConversion::preencher(m_pedido, w.draft(), dia, &w);
            w.atualizarTela();
            for (QLineEdit *e : {w.E_IPI, w.E_FRETE, w.E_CUSTROEXTRA})
                e->clear();
            return true;
        } catch (const std::exception &e) {
            qv::Messages::error(QString::fromUtf8(e.what()), this);
            return false;
        }
    });
}

// ---------------------------------------------------------------- header and lines

void TForm_pedidos::DB_CODFORExit()
{
    const QString t = DB_CODFOR->text().trimmed();
    if (t.isEmpty())
        return;
    if (t == QLatin1String("0")) {
        focar(ED_NOMEFOR);
        return;
    }
    const auto nome = m_pedido.nomeFornecedor(t.toLongLong());
    if (!nome) {
        qv::Messages::plain(kMsgFornecedorInexistente, this);
        return;
    }
    const bool mudou = ED_NOMEFOR->text() != *nome;
    ED_NOMEFOR->setText(*nome);
    if (mudou)
        editou();
    focar(E_DESC);
}

void TForm_pedidos::Calcula_custofinal()
{
    m_valorIpi = {};
    m_valorFrete = {};
    const auto custo = valorDoTexto(C_CUSTO->text());
    const auto ipi = percentual(E_IPI), frete = percentual(E_FRETE), outros = percentual(C_OUTROS);
    const auto invalido = [](const QLineEdit *e, const std::optional<qv::Decimal> &v) {
        return !e->text().trimmed().isEmpty() && !v;
    };
    if (!custo || invalido(E_IPI, ipi) || invalido(E_FRETE, frete) || invalido(C_OUTROS, outros)) {
        qv::Messages::plain(kMsgFalhaCusto, this);
        return;
    }
    const CustoPedido c = PurchaseOrder::calcularCusto(*custo, ipi, frete, outros);
    m_valorIpi = c.valorIpi;
    m_valorFrete = c.valorFrete;
    C_CUSTOFINAL->setText(textoValor(c.custoFinal, 4));
}

void TForm_pedidos::CheckBox1Click()
{
    const bool v = CheckBox1->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{E_IPI, E_FRETE, C_OUTROS, C_CUSTOFINAL})
        w->setVisible(v);
    for (QLabel *l : E_IPI->parentWidget()->findChildren<QLabel *>(QStringLiteral("detalhe")))
        l->setVisible(v);
    // "INCLUIR" beside the detail fields, or beside the cost while they are hidden
    if (auto *g = qobject_cast<QGridLayout *>(E_IPI->parentWidget()->layout())) {
        g->removeWidget(BTN_INCLUIR);
        g->addWidget(BTN_INCLUIR, 1, v ? 9 : 5);
    }
    if (v) {
        Calcula_custofinal();
        focar(E_QUANT);
    }
}

ItemPedido TForm_pedidos::itemDosCampos() const
{
    ItemPedido it;
    it.codigo = E_CODPROD->text().trimmed().toLongLong();
    it.descricao = E_DESC->text();
    it.quantidade = valorDoTexto(E_QUANT->text()).value_or(qv::Decimal());
    it.custo = valorDoTexto(C_CUSTO->text()).value_or(qv::Decimal());
    it.ipi = percentual(E_IPI);
    it.frete = percentual(E_FRETE);
    it.outros = percentual(C_OUTROS);
    it.detalhar = CheckBox1->isChecked();
    return it;
}

void TForm_pedidos::receberProduto(const ProdutoParaPedido &p)
{
    E_CODPROD->setText(QString::number(p.codigo));
    E_DESC->setText(p.nome);
    C_CUSTO->setText(textoValor(p.custo));
    UsaGradeProduto = p.usaGrade;
    if (CheckBox1->isChecked())
        Calcula_custofinal();
    focar(E_QUANT);
}

void TForm_pedidos::BTN_INCLUIRClick()
{
    if (m_pedido.estado() == PurchaseOrder::Estado::Vazio) {
        qv::Messages::plain(QStringLiteral("Clique em NOVO(F4) ou localize um pedido antes de incluir produtos."), this);
        return;
    }
    if (E_QUANT->text().trimmed().isEmpty())
        E_QUANT->setText(QStringLiteral("0"));
    lerCabecalho();
    ItemPedido it = itemDosCampos();
    const bool duplicando = Panel_duplicar->isVisible();
    if (duplicando && UsaGradeProduto.isEmpty()) {
        it.descricao = ED_NOVONOME->text();
        it.quantidade = valorDoTexto(Ed_quant->text()).value_or(qv::Decimal());
        it.codigo = 0; // a duplicate is never tied to a registered product
    }
    const CampoPedido verificado = PurchaseOrder::verificar(it, this);
    if (verificado != CampoPedido::Nenhum) {
        focar(verificado == CampoPedido::Quantidade ? E_QUANT
              : verificado == CampoPedido::Custo    ? C_CUSTO
              : verificado == CampoPedido::Descricao ? E_DESC
                                                     : E_IPI);
        return;
    }
    std::vector<GradePedido> grade;
    if (UsaGradeProduto == QLatin1String("S") && m_linhaAlterada < 0 && it.codigo > 0 && m_ctx.distribuirGrade) {
        const auto g = m_ctx.distribuirGrade(it.codigo, E_QUANT->text());
        if (!g)
            return; // nothing distributed: nothing is added
        grade = *g;
    }
    const int alterar = m_linhaAlterada;
    if (m_pedido.incluir(it, grade, alterar, this) != CampoPedido::Nenhum)
        return;
    m_linhaAlterada = -1;
    m_mostrando = true;
    DBMemo1->setPlainText(m_pedido.cabecalho().ANOT_PEDM);
    m_mostrando = false;
    limparEntrada(false);
    recarregarLinhas();
    ativa_btn(true);
    focar(E_DESC);
}

void TForm_pedidos::ExcluirProduto1Click()
{
    const int linha = linhaAtual();
    if (linha < 0 || linha >= int(m_pedido.linhas().size()))
        return;
    if (!qv::Messages::ask(kMsgPerguntaExcluirLinha, this))
        return;
    std::function<void(const QString &)> log;
    if (m_ctx.monitorar)
        log = m_ctx.gravarMonit;
    if (m_linhaAlterada == linha)
        m_linhaAlterada = -1;
    else if (m_linhaAlterada > linha)
        --m_linhaAlterada;
    m_pedido.excluirLinha(linha, log, this);
    recarregarLinhas();
}

void TForm_pedidos::DuplicarProduto1Click()
{
    const int linha = linhaAtual();
    if (linha < 0 || linha >= int(m_pedido.linhas().size()))
        return;
    AlterarProduto1Click();
    m_linhaAlterada = -1; // a duplicate is a new line
    const LinhaPedido &l = m_pedido.linhas()[std::size_t(linha)];
    ED_NOVONOME->setText(l.DESCPROD_PED);
    Ed_quant->clear();
    Panel_duplicar->show();
    Panel_duplicar->raise();
    ED_NOVONOME->setFocus();
}

void TForm_pedidos::BTN_CONFIRMAR_DUPClick()
{
    if (Ed_quant->text().trimmed().isEmpty()) {
        qv::Messages::plain(QStringLiteral("Informe a quantidade!"), this);
        Ed_quant->setFocus();
        return;
    }
    E_CODPROD->clear();
    UsaGradeProduto.clear();
    BTN_INCLUIRClick();
    Panel_duplicar->hide();
}

void TForm_pedidos::BTN_CANCELAR_DUPClick() { Panel_duplicar->hide(); }

void TForm_pedidos::AlterarProduto1Click()
{
    const int linha = linhaAtual();
    if (linha < 0 || linha >= int(m_pedido.linhas().size()) || !BTN_INCLUIR->isEnabled())
        return;
    const LinhaPedido &l = m_pedido.linhas()[std::size_t(linha)];
    E_CODPROD->setText(l.CODPROD_PED > 0 ? QString::number(l.CODPROD_PED) : QString());
    E_DESC->setText(l.DESCPROD_PED);
    E_QUANT->setText(textoValor(l.QT_PED, 3).remove(QLatin1Char('.')));
    C_CUSTO->setText(textoValor(l.CUST_PED));
    E_IPI->setText(textoPercentual(l.IPI_PED));
    E_FRETE->setText(textoPercentual(l.FRETE_PED));
    C_OUTROS->setText(textoPercentual(l.OUTROS_PED));
    C_CUSTOFINAL->setText(textoValor(l.CUSTF_PED, 4));
    UsaGradeProduto.clear();
    m_linhaAlterada = linha;
    focar(E_QUANT);
}

void TForm_pedidos::ExportarparaoExcel1Click()
{
    if (m_ctx.exportar)
        m_ctx.exportar(*m_modelo, QStringLiteral("Pedidos ( ") + DB_CODFOR->text() + QLatin1Char(' ') +
                                      ED_NOMEFOR->text() + QStringLiteral(" )  - Quorvel"));
}

// ---------------------------------------------------------------- keys and closing

bool TForm_pedidos::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::FocusOut) {
        if (obj == DB_CODFOR)
            DB_CODFORExit();
        else if ((obj == E_IPI || obj == E_FRETE || obj == C_OUTROS) && CheckBox1->isChecked())
            Calcula_custofinal();
    } else if (ev->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(ev);
        if (k->key() == Qt::Key_F7) {
            if (obj == DB_CODFOR) {
                if (m_ctx.pesquisarFornecedor)
                    m_ctx.pesquisarFornecedor([this](qint64 codigo) {
                        DB_CODFOR->setText(QString::number(codigo));
                        editou();
                        DB_CODFORExit();
                    });
                return true;
            }
            if (obj == E_DESC || obj == ED_NOMEFOR) {
                if (m_ctx.abrirSeletor)
                    m_ctx.abrirSeletor([this](const ProdutoParaPedido &p) { receberProduto(p); });
                return true;
            }
        }
        if (obj == DBGrid1 && k->key() == Qt::Key_F8) {
            DuplicarProduto1Click();
            return true;
        }
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true; // Ctrl+Del deletes nothing in the grids
        if (obj == ED_BUSCA && k->key() == Qt::Key_Down) {
            DBGrid_busca->setFocus();
            if (!m_encontrados.empty() && !DBGrid_busca->currentIndex().isValid())
                DBGrid_busca->selectRow(0);
            return true;
        }
        if (obj == DBGrid_busca && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            escolherBusca(DBGrid_busca->currentIndex().row());
            return true;
        }
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && qobject_cast<QLineEdit *>(obj) &&
            obj != ED_BUSCA) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}

void TForm_pedidos::keyPressEvent(QKeyEvent *ev)
{
    if (ev->key() == Qt::Key_Escape) // this window closes on F2 only
        return;
    QDialog::keyPressEvent(ev);
}

void TForm_pedidos::reject()
{
    close();
}

void TForm_pedidos::closeEvent(QCloseEvent *ev)
{
    if (Tag == 1 && analiseVisivel()) {
        m_paginas->setCurrentIndex(0);
        ev->ignore();
        return;
    }
    if (m_pedido.editando()) {
        qv::Messages::plain(kMsgEmEdicao, this);
        ev->ignore();
        return;
    }
    if (m_ctx.liberarSeletor)
        m_ctx.liberarSeletor();
    ev->accept();
    QDialog::done(QDialog::Rejected);
}

} // namespace qv::stock::orders
