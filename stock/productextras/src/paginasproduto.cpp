#include "qv/stock/productextras/paginasproduto.h"

#include "qv/config/configini.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/clientdataset.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/format.h"
#include "qv/maiusculas.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/messages.h"
#include "qv/printing/printing.h"
#include "qv/stock/productextras/fiscalproduct.h"
#include "qv/stock/productextras/productcomposition.h"
#include "qv/stock/productextras/productgrid.h"
#include "qv/stock/productextras/productphoto.h"
#include "qv/stock/productextras/productsheet.h"
#include "qv/stock/productextras/tform_composicao.h"
#include "qv/stock/productextras/tform_foto.h"
#include "qv/stock/productextras/tform_incluirgrade.h"
#include "qv/stock/products/productcodes.h"
#include "qv/stock/products/productsave.h"
#include "qv/stock/products/tform_produtos.h"
#include "qv/stock/suppliers/bancofiscal.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::stock::productextras {

using qv::Decimal;
using qv::Messages;
using qv::stock::products::TForm_produtos;

namespace {

const QString kTituloMenu = QStringLiteral(" ******* OPÇÕES ********");

QTableWidget *tabela(QWidget *pai, const char *nome, const QStringList &titulos)
{
    auto *t = new QTableWidget(0, int(titulos.size()), pai);
    t->setObjectName(QString::fromLatin1(nome));
    t->setHorizontalHeaderLabels(titulos);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers); // no editing in the lists
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    return t;
}

QTableWidgetItem *celula(const QString &t, bool direita, const QVariant &chave = {})
{
    auto *it = new QTableWidgetItem(t);
    if (direita)
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (chave.isValid())
        it->setData(Qt::UserRole, chave);
    return it;
}

QMenu *menuComTitulo(QWidget *pai)
{
    auto *m = new QMenu(pai);
    m->addAction(kTituloMenu)->setEnabled(false);
    return m;
}

} // namespace

std::function<QString(QWidget *)> &PaginasProduto::escolherArquivoFoto()
{
    static std::function<QString(QWidget *)> f;
    return f;
}

std::function<bool(const QString &, QString *)> &PaginasProduto::perguntarTexto()
{
    static std::function<bool(const QString &, QString *)> f;
    return f;
}

std::function<void(std::unique_ptr<qv::report::Report>, const QString &)> &PaginasProduto::entregarImpressao()
{
    static std::function<void(std::unique_ptr<qv::report::Report>, const QString &)> f;
    return f;
}

std::function<void(QDialog &)> &PaginasProduto::mostrarDialogo()
{
    static std::function<void(QDialog &)> f;
    return f;
}

PaginasProduto *PaginasProduto::de(TForm_produtos &f)
{
    return f.findChild<PaginasProduto *>(QString(), Qt::FindDirectChildrenOnly);
}

PaginasProduto::PaginasProduto(TForm_produtos &f) : QObject(&f), m_f(f)
{
    setObjectName(QStringLiteral("PaginasProduto"));
    montarGrade();
    montarComposicao();
    montarFoto();
    montarFiscal();
    auto &cds = f.dm().CDS_PRODUTOS;
    connect(&cds, &qv::db::ClientDataset::currentChanged, this, &PaginasProduto::mostrarListas);
    connect(&cds, &qv::db::ClientDataset::datasetReset, this, &PaginasProduto::mostrarListas);
    connect(&cds, &qv::db::ClientDataset::stateChanged, this, [this](qv::db::DatasetState s) {
        // an edit cancelled after a grid or composition change: the record shows what is stored
        if (s == qv::db::DatasetState::Browse && m_sincronizar) {
            m_sincronizar = false;
            QTimer::singleShot(0, this, &PaginasProduto::mostrarGravado);
        }
    });
}

void PaginasProduto::mostrarGravado()
{
    auto &cds = m_f.dm().CDS_PRODUTOS;
    qint64 codigo = 0;
    if (!codigoAtual(&codigo) || cds.isEditing() || cds.changeCount() > 0)
        return;
    try {
        qv::db::Transaction tr(m_f.dm().CONEX, qv::db::TransactionMode::ReadOnly);
        const auto r = qv::db::selectRow(tr, QStringLiteral("SELECT ESTOQ_PROD, USA_COMPOSI_PROD FROM PRODUTOS WHERE COD_PROD = :C"),
                                         {{QStringLiteral("C"), codigo}});
        if (!r)
            return;
        const QStringList colunas{QStringLiteral("ESTOQ_PROD"), QStringLiteral("USA_COMPOSI_PROD")};
        bool igual = true;
        for (const QString &c : colunas)
            igual = igual && cds.value(c) == r->value(c);
        if (igual)
            return;
        cds.edit();
        for (const QString &c : colunas)
            cds.setValue(c, r->value(c));
        cds.post();
        cds.mergeChangeLog();
        m_f.ativa_btn(0, 1);
    } catch (const qv::db::DbError &) {
        return; // shown again at the next scroll
    }
    m_f.carregarCampos();
}

// ---- helpers ------------------------------------------------------------------------------

bool PaginasProduto::codigoAtual(qint64 *codigo) const
{
    auto &cds = m_f.dm().CDS_PRODUTOS;
    if (!cds.isOpen() || cds.isEmpty() || cds.isNull(QStringLiteral("COD_PROD")))
        return false;
    // a product being inserted is not stored yet: its typed code names nothing
    if (cds.state() == qv::db::DatasetState::Insert)
        return false;
    *codigo = cds.value(QStringLiteral("COD_PROD")).toLongLong();
    return true;
}

bool PaginasProduto::permissaoEstoque() const
{
    return m_f.estado().operador.PermAltSldEstoque;
}

void PaginasProduto::log(const QString &texto)
{
    if (m_f.estado().cfg.CfgMon != 1)
        return;
    auto &cds = m_f.dm().CDS_PRODUTOS;
    m_f.dm().GravarMonit(texto + cds.value(QStringLiteral("COD_PROD")).toString() + QStringLiteral("  ")
                             + cds.value(QStringLiteral("NOME_PROD")).toString(),
                         m_f.estado().operador.CodOperador);
}

void PaginasProduto::releProduto()
{
    auto &cds = m_f.dm().CDS_PRODUTOS;
    qint64 codigo = 0;
    if (!codigoAtual(&codigo))
        return;
    try {
        if (!cds.isEditing() && cds.changeCount() == 0) {
            cds.refresh(m_f.dm().CONEX);
            cds.locate(QStringLiteral("COD_PROD"), codigo);
        } else {
            // the edit in progress is kept; only what the grid and the composition moved is read
            qv::db::Transaction tr(m_f.dm().CONEX, qv::db::TransactionMode::ReadOnly);
            const auto r = qv::db::selectRow(tr, QStringLiteral("SELECT ESTOQ_PROD, USA_COMPOSI_PROD FROM PRODUTOS WHERE COD_PROD = :C"),
                                             {{QStringLiteral("C"), codigo}});
            if (r) {
                if (!cds.isEditing())
                    cds.edit();
                cds.setValue(QStringLiteral("ESTOQ_PROD"), r->value(QStringLiteral("ESTOQ_PROD")));
                cds.setValue(QStringLiteral("USA_COMPOSI_PROD"), r->value(QStringLiteral("USA_COMPOSI_PROD")));
                m_f.cadastro().ajusteEstoque = Decimal(); // the grid's total is the stock now
                m_sincronizar = true;
            }
        }
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), &m_f);
    }
    m_f.carregarCampos();
    mostrarListas();
}

void PaginasProduto::mostrarListas()
{
    qint64 codigo = 0;
    const bool tem = codigoAtual(&codigo);
    QList<LinhaGrade> grade;
    QList<ParteComposicao> partes;
    if (tem) {
        try {
            grade = linhasGrade(m_f.dm().CONEX, codigo);
            partes = partesComposicao(m_f.dm().CONEX, codigo);
        } catch (const qv::db::DbError &) {
            // the lists stay empty; the next scroll reads them again
        }
    }
    DBGrid_Grade->setRowCount(int(grade.size()));
    for (int i = 0; i < grade.size(); ++i) {
        DBGrid_Grade->setItem(i, 0, celula(grade[i].descricao, false, grade[i].autocod));
        DBGrid_Grade->setItem(i, 1, celula(qv::stock::products::textoQuantidade(grade[i].quantidade), true));
    }
    DBGrid_Composi->setRowCount(int(partes.size()));
    for (int i = 0; i < partes.size(); ++i) {
        DBGrid_Composi->setItem(i, 0, celula(qv::formatCode(partes[i].codigo), false, partes[i].autcod));
        DBGrid_Composi->setItem(i, 1, celula(partes[i].nome, false));
        DBGrid_Composi->setItem(i, 2, celula(qv::stock::products::textoQuantidade(partes[i].quantidade), true));
        DBGrid_Composi->setItem(i, 3, celula(qv::formatNumber(partes[i].preco, 2), true));
    }
    if (DBGrid_Grade->rowCount() > 0 && DBGrid_Grade->currentRow() < 0)
        DBGrid_Grade->setCurrentCell(0, 0);
    if (DBGrid_Composi->rowCount() > 0 && DBGrid_Composi->currentRow() < 0)
        DBGrid_Composi->setCurrentCell(0, 0);
}

// ---- the grid -----------------------------------------------------------------------------

void PaginasProduto::montarGrade()
{
    auto *v = new QVBoxLayout(m_f.TabGrade);
    v->setContentsMargins(2, 2, 2, 2);
    DBGrid_Grade = tabela(m_f.TabGrade, "DBGrid_Grade", {QStringLiteral("DESCRICAO"), QStringLiteral("QUANT")});
    DBGrid_Grade->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    v->addWidget(DBGrid_Grade, 1);
    v->addWidget(new QLabel(QStringLiteral("[ Botão direito na Grade: Há Opções como Incluir, Alterar, Excluir e outros ]"),
                            m_f.TabGrade));
    PopupGrade = menuComTitulo(DBGrid_Grade);
    PopupGrade->setObjectName(QStringLiteral("PopupGrade"));
    connect(PopupGrade->addAction(QStringLiteral("   Incluir Produtos na Grade")), &QAction::triggered, this, &PaginasProduto::incluirGrade);
    connect(PopupGrade->addAction(QStringLiteral("Alterar Grade Selecionada")), &QAction::triggered, this, &PaginasProduto::alterarGrade);
    connect(PopupGrade->addAction(QStringLiteral("Excluir Grade Selecionada")), &QAction::triggered, this,
            &PaginasProduto::excluirLinhaGrade);
    connect(PopupGrade->addAction(QStringLiteral("Excluir Toda a Grade")), &QAction::triggered, this, &PaginasProduto::excluirGrade);
    connect(DBGrid_Grade, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupGrade->popup(DBGrid_Grade->viewport()->mapToGlobal(p)); });
}

void PaginasProduto::abrirGrade(int modo)
{
    qint64 codigo = 0;
    codigoAtual(&codigo);
    const int linhas = DBGrid_Grade->rowCount();
    TForm_IncluirGrade d(m_f.dm().CONEX, codigo, modo == 0 ? TForm_IncluirGrade::Modo::Incluir : TForm_IncluirGrade::Modo::Alterar,
                         linhas, &m_f);
    if (modo == 1) {
        const int r = qMax(0, DBGrid_Grade->currentRow());
        qint64 autocod = DBGrid_Grade->item(r, 0)->data(Qt::UserRole).toLongLong();
        d.setLinha(autocod, DBGrid_Grade->item(r, 0)->text(),
                   qv::stock::products::lerQuantidade(DBGrid_Grade->item(r, 1)->text()).value_or(Decimal()));
    }
    if (mostrarDialogo())
        mostrarDialogo()(d);
    else
        d.exec();
    // rows written before the dialog was closed by F2 or Esc count as much as a conclusion:
    // the record takes the stock they hold now
    if (d.concluido() || d.gravou()) {
        releProduto();
        m_f.AtivarEdicao();
    } else {
        mostrarListas(); // closed with nothing written: the record stays as it is
    }
}

void PaginasProduto::incluirGrade()
{
    auto &cds = m_f.dm().CDS_PRODUTOS;
    qint64 codigo = 0;
    const bool tem = codigoAtual(&codigo);
    const QString recusa = recusaIncluirGrade(permissaoEstoque(), tem ? QVariant(codigo) : QVariant(),
                                              cds.isOpen() && !cds.isEmpty() ? cds.value(QStringLiteral("UND_PROD")).toString() : QString());
    if (!recusa.isEmpty()) {
        if (recusa == msggrade::SemPermissao)
            Messages::warning(recusa, &m_f);
        else
            Messages::plain(recusa, &m_f);
        return;
    }
    abrirGrade(0);
}

bool PaginasProduto::podeMudarGrade()
{
    const QString recusa = recusaMudarGrade(permissaoEstoque(), DBGrid_Grade->rowCount());
    if (recusa.isEmpty())
        return true;
    recusa == msggrade::SemPermissao ? Messages::warning(recusa, &m_f) : Messages::plain(recusa, &m_f);
    return false;
}

void PaginasProduto::alterarGrade()
{
    if (!podeMudarGrade())
        return;
    abrirGrade(1);
}

void PaginasProduto::excluirLinhaGrade()
{
    if (!podeMudarGrade())
        return;
    qint64 codigo = 0;
    if (!codigoAtual(&codigo))
        return;
    const int r = qMax(0, DBGrid_Grade->currentRow());
    if (!Messages::ask(msggrade::PerguntaExcluirLinha, &m_f))
        return;
    try {
        qv::stock::productextras::excluirLinhaGrade(m_f.dm().CONEX, codigo, DBGrid_Grade->item(r, 0)->data(Qt::UserRole).toLongLong());
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), &m_f);
        return;
    }
    log(msggrade::LogExcluiuLinha);
    releProduto();
    m_f.AtivarEdicao();
}

void PaginasProduto::excluirGrade()
{
    if (!podeMudarGrade())
        return;
    qint64 codigo = 0;
    if (!codigoAtual(&codigo))
        return;
    if (!Messages::ask(msggrade::PerguntaExcluirTudo, &m_f))
        return;
    try {
        qv::stock::productextras::excluirGrade(m_f.dm().CONEX, codigo);
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), &m_f);
        return;
    }
    log(msggrade::LogExcluiuTudo);
    releProduto();
    m_f.AtivarEdicao();
}

// ---- the composition ----------------------------------------------------------------------

void PaginasProduto::montarComposicao()
{
    auto *v = new QVBoxLayout(m_f.TabComposicao);
    v->setContentsMargins(2, 2, 2, 2);
    DBGrid_Composi = tabela(m_f.TabComposicao, "DBGrid_Composi",
                            {QStringLiteral("CÓDIGO"), QStringLiteral("NOME DO PRODUTO"), QStringLiteral("QUANT"), QStringLiteral("PREÇO")});
    DBGrid_Composi->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    v->addWidget(DBGrid_Composi, 1);
    v->addWidget(new QLabel(QStringLiteral("[Botão direito nos Produtos da Composição:Há Opções]"), m_f.TabComposicao));
    PopupComposi = menuComTitulo(DBGrid_Composi);
    PopupComposi->setObjectName(QStringLiteral("PopupComposi"));
    connect(PopupComposi->addAction(QStringLiteral("  Incluir Produto para Compor")), &QAction::triggered, this,
            &PaginasProduto::incluirComposicao);
    connect(PopupComposi->addAction(QStringLiteral("Excluir Produto da Composição")), &QAction::triggered, this,
            &PaginasProduto::excluirParte);
    connect(PopupComposi->addAction(QStringLiteral("Excluir Todos da Composição")), &QAction::triggered, this,
            &PaginasProduto::excluirComposicao);
    connect(DBGrid_Composi, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupComposi->popup(DBGrid_Composi->viewport()->mapToGlobal(p)); });
}

void PaginasProduto::incluirComposicao()
{
    if (!permissaoEstoque()) {
        Messages::warning(msggrade::SemPermissao, &m_f);
        return;
    }
    qint64 codigo = 0;
    if (!codigoAtual(&codigo)) {
        Messages::plain(msgcomposi::SemCodigo, &m_f);
        return;
    }
    const Decimal preco = qv::db::toDecimal(m_f.dm().CDS_PRODUTOS.value(QStringLiteral("PV_PRAZO_PROD")));
    TForm_composicao d(m_f.dm(), m_f.estado(), codigo, preco, &m_f);
    if (mostrarDialogo())
        mostrarDialogo()(d);
    else
        d.exec();
    if (d.result() == QDialog::Accepted)
        releProduto();
}

void PaginasProduto::excluirParte()
{
    if (DBGrid_Composi->rowCount() == 0) {
        Messages::plain(msgcomposi::SemPartes, &m_f);
        return;
    }
    if (!permissaoEstoque()) {
        Messages::warning(msggrade::SemPermissao, &m_f);
        return;
    }
    qint64 codigo = 0;
    if (!codigoAtual(&codigo))
        return;
    const int r = qMax(0, DBGrid_Composi->currentRow());
    if (!Messages::ask(msgcomposi::PerguntaExcluirParte, &m_f))
        return;
    bool ultima = false;
    try {
        ultima = excluirParteComposicao(m_f.dm().CONEX, codigo, DBGrid_Composi->item(r, 0)->data(Qt::UserRole).toLongLong());
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), &m_f);
        return;
    }
    if (ultima)
        log(msgcomposi::LogExcluiuParte);
    releProduto();
}

void PaginasProduto::excluirComposicao()
{
    if (!Messages::ask(msgcomposi::PerguntaExcluirTodas, &m_f))
        return;
    if (DBGrid_Composi->rowCount() == 0) {
        Messages::plain(msgcomposi::SemPartes, &m_f);
        return;
    }
    if (!permissaoEstoque()) {
        Messages::warning(msggrade::SemPermissao, &m_f);
        return;
    }
    qint64 codigo = 0;
    if (!codigoAtual(&codigo))
        return;
    try {
        qv::stock::productextras::excluirComposicao(m_f.dm().CONEX, codigo);
    } catch (const qv::db::DbError &e) {
        Messages::error(msgcomposi::Cancelado + QStringLiteral("\r\r") + e.message(), &m_f);
        return;
    }
    log(msgcomposi::LogExcluiuTodas);
    Messages::info(msgcomposi::TodasExcluidas, &m_f);
    releProduto();
}

// ---- the photo ----------------------------------------------------------------------------

void PaginasProduto::montarFoto()
{
    QLabel *img = m_f.IMG_FOTO;
    img->setToolTip(QStringLiteral("Click para Ammplicar a Imagem"));
    img->installEventFilter(this);
    img->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *menu = new QMenu(img);
    menu->setObjectName(QStringLiteral("PopupFoto"));
    connect(menu->addAction(QStringLiteral("Remover a Foto")), &QAction::triggered, this, &PaginasProduto::removerFoto);
    connect(img, &QWidget::customContextMenuRequested, this, [img, menu](const QPoint &p) { menu->popup(img->mapToGlobal(p)); });
    BTN_FOTO = new QToolButton(img);
    BTN_FOTO->setObjectName(QStringLiteral("BTN_FOTO"));
    BTN_FOTO->setText(QStringLiteral("Foto"));
    BTN_FOTO->setToolTip(QStringLiteral("Obter Foto"));
    BTN_FOTO->adjustSize();
    BTN_FOTO->move(img->width() - BTN_FOTO->width() - 2, img->height() - BTN_FOTO->height() - 2);
    connect(BTN_FOTO, &QToolButton::clicked, this, &PaginasProduto::obterFoto);
}

void PaginasProduto::obterFoto()
{
    auto &cds = m_f.dm().CDS_PRODUTOS;
    if (!cds.isOpen() || cds.isEmpty())
        return;
    QString origem;
    if (escolherArquivoFoto())
        origem = escolherArquivoFoto()(&m_f);
    else
        origem = QFileDialog::getOpenFileName(&m_f, QStringLiteral("Obter Foto"), QString(),
                                              QStringLiteral("Imagens (*.jpg *.jpeg *.png *.bmp *.gif);;Todos os arquivos (*)"));
    if (origem.isEmpty())
        return;
    auto &dm = m_f.dm();
    QVariant cod = cds.value(QStringLiteral("COD_PROD"));
    try {
        if (cod.isNull()) {
            // the code is taken now, so the picture never lands on another product's file
            qv::db::runInTransaction(dm.CONEX, [&](qv::db::Transaction &tr) {
                cod = qv::datamodule::TDM::novoId(tr, QStringLiteral("SP_GEN_PRODUTOS_ID"));
            });
            if (!cds.isEditing())
                cds.edit();
            cds.setValue(QStringLiteral("COD_PROD"), cod);
        } else if (cds.state() == qv::db::DatasetState::Insert) {
            // a code typed for a new product must not name a stored one: its picture would be replaced
            qv::db::Transaction tr(dm.CONEX, qv::db::TransactionMode::ReadOnly);
            if (qv::db::selectRow(tr, QStringLiteral("SELECT COD_PROD FROM PRODUTOS WHERE COD_PROD = :C"), {{QStringLiteral("C"), cod}})) {
                Messages::warning(QStringLiteral("Já existe um produto com o código ") + cod.toString()
                                      + QStringLiteral(". Informe outro código ou deixe o campo vazio antes de obter a foto."),
                                  &m_f);
                return;
            }
        }
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), &m_f);
        return;
    }
    const QString pasta = qv::mainwindow::pastaDoBanco(dm.CONEX.params().database, m_f.estado().cfg.PrefixoServidor);
    QString destino, erro;
    if (!copiarFotoProduto(origem, pasta, cod.toLongLong(), &destino, &erro)) {
        Messages::error(erro, &m_f);
        return;
    }
    m_f.AtivarEdicao();
    cds.setValue(QStringLiteral("FOTO_PROD"), destino);
    m_f.carregarCampos();
    emit dm.fotoProduto(dm.fotoProdutoAtual());
}

void PaginasProduto::removerFoto()
{
    auto &cds = m_f.dm().CDS_PRODUTOS;
    if (!cds.isOpen() || cds.isEmpty())
        return;
    auto &dm = m_f.dm();
    const QString mostrado = dm.fotoProdutoAtual();
    const QString pasta = qv::mainwindow::pastaDoBanco(dm.CONEX.params().database, m_f.estado().cfg.PrefixoServidor);
    const QVariant cod = cds.value(QStringLiteral("COD_PROD"));
    if (!cod.isNull())
        removerFotoProduto(mostrado, pasta, cod.toLongLong());
    m_f.IMG_FOTO->clear();
    m_f.AtivarEdicao();
    cds.setValue(QStringLiteral("FOTO_PROD"), QVariant());
    m_f.carregarCampos();
}

void PaginasProduto::ampliarFoto()
{
    const QString arquivo = m_f.dm().fotoProdutoAtual();
    if (arquivo.isEmpty())
        return;
    TForm_foto d(arquivo, &m_f);
    if (mostrarDialogo())
        mostrarDialogo()(d);
    else
        d.exec();
}

// ---- the fiscal copy ----------------------------------------------------------------------

void PaginasProduto::montarFiscal()
{
    QFrame *p = m_f.PNL_FISCAL;
    auto *g = new QGridLayout(p);
    auto *titulo = new QLabel(QStringLiteral("CONTROLE ESTOQUE FISCAL"), p);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    BTN_FFECHAR = new QPushButton(QStringLiteral("X"), p);
    BTN_FFECHAR->setObjectName(QStringLiteral("BTN_FFECHAR"));
    BTN_FFECHAR->setMaximumWidth(28);
    auto edit = [p](const char *nome, bool numero) {
        auto *e = new QLineEdit(p);
        e->setObjectName(QString::fromLatin1(nome));
        if (numero) {
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.,]*")), e));
            e->setAlignment(Qt::AlignRight);
            e->setMaximumWidth(130);
        }
        return e;
    };
    E_FNOME = qv::ui::tornarMaiusculas(edit("E_FNOME", false));
    E_FNOME->setMaxLength(70);
    E_FNOME->setMinimumWidth(360);
    E_FESTOQUE = edit("E_FESTOQUE", true);
    E_FCUSTO = edit("E_FCUSTO", true);
    E_FIPI = edit("E_FIPI", true);
    E_FMARGEM = edit("E_FMARGEM", true);
    E_FPRAZO = edit("E_FPRAZO", true);
    E_FDESCONTO = edit("E_FDESCONTO", true);
    E_FVISTA = edit("E_FVISTA", true);
    BTN_FCONFIRMAR = new QPushButton(QStringLiteral("&CONFIRMAR"), p);
    BTN_FCONFIRMAR->setObjectName(QStringLiteral("BTN_FCONFIRMAR"));
    BTN_FCANCELAR = new QPushButton(QStringLiteral("C&ANCELAR"), p);
    BTN_FCANCELAR->setObjectName(QStringLiteral("BTN_FCANCELAR"));
    for (auto *b : {BTN_FFECHAR, BTN_FCONFIRMAR, BTN_FCANCELAR})
        b->setAutoDefault(false);
    g->addWidget(titulo, 0, 0, 1, 3);
    g->addWidget(BTN_FFECHAR, 0, 3, Qt::AlignRight);
    g->addWidget(E_FNOME, 1, 0, 1, 4);
    int linha = 2;
    for (auto [t, e] : {std::pair{QStringLiteral("ESTOQUE INICIAL:"), E_FESTOQUE}, std::pair{QStringLiteral("CUSTO UNITÁRIO:"), E_FCUSTO},
                        std::pair{QStringLiteral("IPI...........................:"), E_FIPI},
                        std::pair{QStringLiteral("Lucro a Prazo........:"), E_FMARGEM},
                        std::pair{QStringLiteral("Pc. Venda a Prazo:"), E_FPRAZO},
                        std::pair{QStringLiteral("Desconto à Vista..:"), E_FDESCONTO},
                        std::pair{QStringLiteral("Pc. Venda à Vista.:"), E_FVISTA}}) {
        g->addWidget(new QLabel(t, p), linha, 0);
        g->addWidget(e, linha++, 1);
        connect(e, &QLineEdit::returnPressed, p, [e] { e->nextInFocusChain()->setFocus(); });
    }
    g->addWidget(BTN_FCONFIRMAR, linha, 2);
    g->addWidget(BTN_FCANCELAR, linha, 3);
    connect(E_FNOME, &QLineEdit::returnPressed, p, [this] { E_FESTOQUE->setFocus(); });

    auto mostrar = [](QLineEdit *e, const std::optional<QString> &t) {
        if (t)
            e->setText(*t);
    };
    auto margem = [this, mostrar] { mostrar(E_FPRAZO, painelfiscal::precoPrazoDaMargem(E_FCUSTO->text(), E_FMARGEM->text())); };
    connect(E_FMARGEM, &QLineEdit::textEdited, this, margem);
    connect(E_FIPI, &QLineEdit::textEdited, this, [this, margem] {
        if (!E_FMARGEM->text().trimmed().isEmpty())
            margem();
    });
    connect(E_FPRAZO, &QLineEdit::textEdited, this,
            [this, mostrar] { mostrar(E_FMARGEM, painelfiscal::margemDoPreco(E_FCUSTO->text(), E_FPRAZO->text())); });
    connect(E_FDESCONTO, &QLineEdit::textEdited, this,
            [this, mostrar] { mostrar(E_FVISTA, painelfiscal::precoVistaDoDesconto(E_FPRAZO->text(), E_FDESCONTO->text())); });
    connect(E_FVISTA, &QLineEdit::textEdited, this,
            [this, mostrar] { mostrar(E_FDESCONTO, painelfiscal::descontoDoPreco(E_FPRAZO->text(), E_FVISTA->text())); });
    connect(BTN_FCONFIRMAR, &QPushButton::clicked, this, &PaginasProduto::confirmarFiscal);
    connect(BTN_FCANCELAR, &QPushButton::clicked, this, &PaginasProduto::cancelarFiscal);
    connect(BTN_FFECHAR, &QPushButton::clicked, p, &QWidget::hide);

    for (QLabel *l : m_f.findChildren<QLabel *>())
        if (l->text() == QStringLiteral("CÓDIGO") && l->window() == &m_f) {
            LBL_CODIGO = l;
            break;
        }
    if (LBL_CODIGO) {
        LBL_CODIGO->setObjectName(QStringLiteral("LBL_CODIGO"));
        LBL_CODIGO->installEventFilter(this);
    }
    m_f.E_NOME->installEventFilter(this);
}

void PaginasProduto::caminhoFiscal()
{
    QString resposta;
    bool ok = false;
    if (perguntarTexto())
        ok = perguntarTexto()(qv::stock::msgfiscal::PerguntaCaminho, &resposta);
    else
        resposta = QInputDialog::getText(&m_f, Messages::kTitle, qv::stock::msgfiscal::PerguntaCaminho, QLineEdit::Normal, QString(), &ok);
    if (!ok)
        resposta.clear();
    qv::config::ConfigIni ini;
    const auto banco = ini.lerBanco();
    bool gravado = false;
    const QString texto = qv::stock::configurarCaminhoFiscal(resposta, ini, banco.UsuarioBd, banco.SenhaBd, &gravado);
    if (gravado)
        Messages::info(texto, &m_f);
    else
        Messages::warning(texto, &m_f);
}

void PaginasProduto::abrirPainelFiscal()
{
    auto &cds = m_f.dm().CDS_PRODUTOS;
    if (!cds.isOpen() || cds.isEmpty())
        return;
    QString erro;
    if (!qv::stock::conectarBancoFiscal(m_f.dm(), &erro)) {
        Messages::error(erro.replace(QStringLiteral("NOME DO FORNECEDOR"), QStringLiteral("PRODUTO")), &m_f);
        return;
    }
    E_FNOME->setText(cds.value(QStringLiteral("NOME_PROD")).toString());
    E_FESTOQUE->setText(m_f.E_ESTOQUE->text());
    E_FCUSTO->setText(painelfiscal::texto(qv::db::toDecimal(cds.value(QStringLiteral("CUST_PROD")))));
    E_FIPI->clear();
    E_FMARGEM->clear();
    E_FDESCONTO->clear();
    E_FPRAZO->setText(QStringLiteral("0"));
    E_FVISTA->setText(QStringLiteral("0"));
    QFrame *p = m_f.PNL_FISCAL;
    p->adjustSize();
    p->move((m_f.width() - p->width()) / 2, (m_f.height() - p->height()) / 2);
    p->raise();
    p->show();
    E_FESTOQUE->setFocus();
}

void PaginasProduto::confirmarFiscal()
{
    auto &dm = m_f.dm();
    PainelFiscal painel{E_FNOME->text(),   E_FESTOQUE->text(), E_FCUSTO->text(),    E_FIPI->text(),
                        E_FMARGEM->text(), E_FPRAZO->text(),   E_FDESCONTO->text(), E_FVISTA->text()};
    const ResultadoCopiaProduto r = confirmarCopiaFiscal(dm, dm.CDS_PRODUTOS.record(), painel, &m_f);
    switch (r.foco) {
    case CampoFiscal::Custo: E_FCUSTO->setFocus(); return;
    case CampoFiscal::Ipi: E_FIPI->setFocus(); return;
    case CampoFiscal::Nome:
        m_f.PNL_FISCAL->hide();
        m_f.E_NOME->setFocus();
        return;
    case CampoFiscal::Nenhum: break;
    }
    if (r.copia.estado == qv::stock::CopiaFiscal::Estado::Copiado)
        E_FMARGEM->clear();
    if (r.copia.estado != qv::stock::CopiaFiscal::Estado::Cancelado || r.copia.codigo == 0) {
        m_f.PNL_FISCAL->hide();
        dm.CONEX_TF.close();
    }
}

void PaginasProduto::cancelarFiscal()
{
    E_FMARGEM->clear();
    E_FDESCONTO->clear();
    m_f.PNL_FISCAL->hide();
    m_f.dm().CONEX_TF.close();
}

// ---- the sheet ----------------------------------------------------------------------------

void PaginasProduto::imprimir()
{
    auto &cds = m_f.dm().CDS_PRODUTOS;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!cds.isOpen() || cds.isEmpty() || cds.isNull(QStringLiteral("COD_PROD"))) {
        QApplication::restoreOverrideCursor();
        Messages::plain(QStringLiteral("Não há Produto com dados gravados!"), &m_f);
        return;
    }
    const QVariantMap produto = cds.record();
    QVariantMap nomes;
    try {
        nomes = nomesDaFicha(m_f.dm().CONEX, produto);
    } catch (const qv::db::DbError &) {
        // the sheet prints the codes without their names
    }
    qv::mainwindow::TForm1 *form1 = nullptr;
    for (QWidget *w = m_f.parentWidget(); w && !form1; w = w->parentWidget())
        form1 = qobject_cast<qv::mainwindow::TForm1 *>(w);
    const QString empresa = form1 && form1->LBL_EMPRESA ? form1->LBL_EMPRESA->text() : m_f.estado().EmpNomeFantasia;
    auto rel = TRel_fichaprod(produto, nomes, empresa, QDate::currentDate());
    rel->setPrinterName(m_f.estado().NomeImpRelatorio);
    QApplication::restoreOverrideCursor();
    const QString titulo = QStringLiteral("Ficha do produto");
    if (entregarImpressao())
        entregarImpressao()(std::move(rel), titulo);
    else if (form1)
        form1->AbrirImpressao(std::move(rel), titulo);
    else
        qv::printing::AbrirImpressao(std::move(rel), titulo, empresa, &m_f);
}

// ---- events -------------------------------------------------------------------------------

bool PaginasProduto::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_f.IMG_FOTO && e->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
        ampliarFoto();
        return true;
    }
    if (o == LBL_CODIGO && e->type() == QEvent::MouseButtonDblClick) {
        abrirPainelFiscal();
        return true;
    }
    if (o == m_f.E_NOME && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_F9 && (k->modifiers() & Qt::ControlModifier)) {
            caminhoFiscal();
            return true;
        }
    }
    return QObject::eventFilter(o, e);
}

void instalarPaginasProduto()
{
    static bool instalado = false;
    if (instalado)
        return;
    instalado = true;
    auto &ext = qv::stock::products::extensoes();
    auto antes = ext.montar;
    ext.montar = [antes](TForm_produtos &f) {
        if (antes)
            antes(f);
        new PaginasProduto(f);
    };
    ext.imprimir = [](TForm_produtos &f) {
        if (auto *p = PaginasProduto::de(f))
            p->imprimir();
    };
}

} // namespace qv::stock::productextras
