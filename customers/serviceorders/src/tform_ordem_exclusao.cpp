// TForm_ordem: the grids' pop-up menus and the three deletions ("&EXCLUIR", "Excluir
// Serviço", "E X C L U I R"); the statements are ServiceOrderDeletion's.
#include "qv/customers/serviceorders/serviceorderdeletion.h"
#include "qv/customers/serviceorders/tform_ordem.h"
#include "tform_ordem_interno.h"

#include "qv/datamodule/tdm.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

namespace qv::customers::serviceorders {

namespace {

// A right-click chooses the row under the mouse, then opens the menu there.
void menuDaGrade(QTableWidget *grade, QMenu *menu)
{
    grade->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grade, &QTableWidget::customContextMenuRequested, menu, [grade, menu](const QPoint &p) {
        const int linha = grade->rowAt(p.y());
        if (linha >= 0)
            grade->selectRow(linha);
        menu->popup(grade->viewport()->mapToGlobal(p));
    });
}

// Each message of a failed deletion in turn: the step's, then the end.
void mostrarFalha(const QStringList &mensagens, QWidget *pai)
{
    for (int i = 0; i < mensagens.size(); ++i) {
        if (i + 1 < mensagens.size())
            qv::Messages::error(mensagens.at(i), pai);
        else
            qv::Messages::warning(mensagens.at(i), pai);
    }
}

} // namespace

void TForm_ordem::montarExclusoes()
{
    PerguntaExclusao = kPerguntaExcluirProduto;

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addSection(QStringLiteral("        O QUE DESEJA FAZER"));
    ExcluirProduto1 = PopupMenu1->addAction(QStringLiteral("            E X C L U I R"), this,
                                            &TForm_ordem::ExcluirProduto1Click);
    ExcluirProduto1->setObjectName(QStringLiteral("ExcluirProduto1"));
    PopupMenu1->addSection(QStringLiteral("*** TROCAR PRODUTO ***"));
    EfeturartrocadeProduto1 = PopupMenu1->addAction(QStringLiteral("Efetuar Troca de Produto..."), this,
                                                    &TForm_ordem::EfeturartrocadeProduto1Click);
    EfeturartrocadeProduto1->setObjectName(QStringLiteral("EfeturartrocadeProduto1"));
    menuDaGrade(DBGrid1, PopupMenu1);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    ExcluirServio1 = PopupMenu2->addAction(QStringLiteral("Excluir Serviço"), this, &TForm_ordem::ExcluirServio1Click);
    ExcluirServio1->setObjectName(QStringLiteral("ExcluirServio1"));
    menuDaGrade(DBGrid2, PopupMenu2);

    // the exchange panel, laid over the window while products are returned
    Panel_concluirTroca = new QFrame(this);
    Panel_concluirTroca->setObjectName(QStringLiteral("Panel_concluirTroca"));
    Panel_concluirTroca->setFrameShape(QFrame::Box);
    Panel_concluirTroca->setAutoFillBackground(true);
    Panel_concluirTroca->setStyleSheet(QStringLiteral("QFrame#Panel_concluirTroca { background-color: yellow; }"));
    auto *l = new QHBoxLayout(Panel_concluirTroca);
    auto *titulo = new QLabel(QStringLiteral("Processo de Troca"), Panel_concluirTroca);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    l->addWidget(titulo);
    Button20 = new QPushButton(QStringLiteral("CONCLUIR TROCA"), Panel_concluirTroca);
    Button20->setObjectName(QStringLiteral("Button20"));
    Button20->setAutoDefault(false);
    Button20->setToolTip(QStringLiteral("Para concluir a Troca, click aqui..."));
    l->addWidget(Button20);
    connect(Button20, &QPushButton::clicked, this, &TForm_ordem::Button20Click);
    Panel_concluirTroca->hide();
}

void TForm_ordem::usarAutorizacao()
{
    m_form1.operador.limparAutorizacao();
    m_dm.ModoAcesso.clear();
}

void TForm_ordem::registrarMonit(const QString &linha)
{
    if (m_form1.cfg.CfgMon == 1)
        m_dm.GravarMonit(linha, m_form1.operador.CodOperador);
}

// ---- the whole order --------------------------------------------------------------------------------

void TForm_ordem::BTN_EXCLUIRClick()
{
    if (!BTN_EXCLUIR->isEnabled() || !m_aberta || m_ordem.nova)
        return;
    const bool concluida = CMB_CONCLUIDO->currentText() == kSim;
    const DecisaoExclusao d =
        decidirExclusao(AlvoExclusao::Ordem, concluida, m_perm, m_form1.operador.AutorizacaoTemp);
    if (!d.permitido) {
        qv::Messages::warning(d.recusa, this);
        return;
    }
    const bool sim = qv::Messages::ask(kPerguntaExcluirOrdem, this, true, kTituloExcluirOrdem, qv::MsgIcon::Warning);
    // the sale number is not the order's to show any more, whatever the answer
    E_COD_VENDA->hide();
    LBL_PEDIDO->hide();
    if (!sim) {
        qv::Messages::info(kMsgExclusaoOrdemCancelada, this);
        return;
    }
    ContextoExclusaoOrdem ctx;
    ctx.codOperador = m_form1.operador.CodOperador;
    ctx.registrar = [this](const QString &linha) { registrarMonit(linha); };
    const ResultadoExclusaoOrdem r = ServiceOrderDeletion(m_dm.CONEX, ctx).excluirOrdem(m_ordem);
    usarAutorizacao();
    if (!r.ok) {
        mostrarFalha(r.mensagens, this);
        return;
    }
    fecharOrdem();
    qv::Messages::info(kMsgOrdemExcluida, this);
}

// ---- a service line ------------------------------------------------------------------------------------

void TForm_ordem::ExcluirServio1Click()
{
    const int linha = DBGrid2->currentRow();
    if (!m_aberta || linha < 0 || linha >= int(m_ordem.servicos.size()))
        return;
    if (!qv::Messages::ask(kPerguntaExcluirServico, this, true, kTituloExcluirServico, qv::MsgIcon::Warning)) {
        qv::Messages::info(kMsgExclusaoServicoCancelada, this);
        return;
    }
    const DecisaoExclusao d = decidirExclusao(AlvoExclusao::Servico, CMB_CONCLUIDO->currentText() == kSim, m_perm,
                                              m_form1.operador.AutorizacaoTemp);
    if (!d.permitido) {
        qv::Messages::warning(d.recusa, this);
        return;
    }
    lerCampos();
    ContextoExclusaoOrdem ctx;
    ctx.codOperador = m_form1.operador.CodOperador;
    ctx.registrar = [this](const QString &l) { registrarMonit(l); };
    const ResultadoExclusaoOrdem r = ServiceOrderDeletion(m_dm.CONEX, ctx).excluirServico(m_ordem, size_t(linha));
    usarAutorizacao();
    if (!r.ok) {
        mostrarFalha(r.mensagens, this);
        return;
    }
    mostrarServicos();
    mostrarTotais();
}

// ---- a product line --------------------------------------------------------------------------------------

void TForm_ordem::ExcluirProduto1Click()
{
    if (!m_aberta || m_ordem.produtos.empty()) {
        qv::Messages::warning(kMsgNaoExisteProduto, this);
        return;
    }
    excluirProdutoAtual(ModoTroca == 1 && CMB_CONCLUIDO->currentText() == kSim);
}

TForm_ordem::Exclusao TForm_ordem::excluirProdutoAtual(bool troca)
{
    const int linha = std::max(0, DBGrid1->currentRow());
    if (linha >= int(m_ordem.produtos.size()))
        return Exclusao::Recusada;
    const QString pergunta = PerguntaExclusao;
    PerguntaExclusao = kPerguntaExcluirProduto;
    if (!qv::Messages::ask(pergunta, this, true))
        return Exclusao::Recusada;
    const DecisaoExclusao d = decidirExclusao(AlvoExclusao::Produto, CMB_CONCLUIDO->currentText() == kSim, m_perm,
                                              m_form1.operador.AutorizacaoTemp, ModoTroca == 1);
    if (!d.permitido) {
        qv::Messages::warning(d.recusa, this);
        return Exclusao::Recusada;
    }
    lerCampos();
    ContextoExclusaoOrdem ctx;
    ctx.codOperador = m_form1.operador.CodOperador;
    ctx.registrar = [this](const QString &l) { registrarMonit(l); };
    const ResultadoExclusaoProduto r = ServiceOrderDeletion(m_dm.CONEX, ctx).excluirProduto(m_ordem, size_t(linha), troca);
    usarAutorizacao();
    if (!r.ok) {
        mostrarFalha(r.mensagens, this);
        return Exclusao::Falhou;
    }
    if (troca && r.gravada) {
        ValorTrocado += r.credito;
        ProdutosInclusos += r.linhaTrocada;
    }
    mostrarProdutos();
    mostrarTotais();
    qv::Messages::info(r.mensagens.value(0), this);
    return Exclusao::Feita;
}

} // namespace qv::customers::serviceorders
