#include "qv/stock/tax/acoesseletor.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/db/tablemodel.h"
#include "qv/messages.h"
#include "qv/stock/picker/tform_consprod.h"
#include "qv/stock/productextras/tform_foto.h"
#include "qv/stock/products/productsave.h"
#include "qv/printing/printing.h"
#include "qv/stock/tax/relatoriopesquisa.h"
#include "qv/stock/tax/tabelaibpt.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QTimer>

namespace qv::stock::tax {

using qv::stock::picker::TForm_consprod;

QString AcoesSeletor::s_ultimoNcm;

namespace {

const char *kPropriedade = "qv_acoes_seletor";

void avisarErro(const std::exception &e, QWidget *pai)
{
    const auto *db = dynamic_cast<const qv::db::DbError *>(&e);
    Messages::error(db ? db->message() : QString::fromUtf8(e.what()), pai);
}

} // namespace

// ---- plain logic ------------------------------------------------------------------------------

QString recusaAjusteEstoque(qv::db::Transaction &tr, qint64 codigo)
{
    if (qv::db::selectRow(tr, QStringLiteral("SELECT FIRST 1 1 FROM GRADE WHERE CODPROD_GD = :C"),
                          {{QStringLiteral("C"), codigo}}))
        return QStringLiteral("Esse produto possue GRADE. A quantidade deverá ser alterada diretamente nas Grades!");
    return {};
}

void ajustarEstoqueRelativo(qv::datamodule::TDM &dm, qint64 codigo, const QString &nome, qv::Decimal quantidade,
                            bool somar, int cfgMon, int codOperador)
{
    const double q = (somar ? quantidade : -quantidade).toDouble();
    qv::db::runInTransaction(dm.CONEX, [&](qv::db::Transaction &tr) {
        qv::db::execute(tr,
                        QStringLiteral("UPDATE PRODUTOS SET ESTOQ_PROD = COALESCE(ESTOQ_PROD, 0) + :Q "
                                       "WHERE COD_PROD = :C"),
                        {{QStringLiteral("Q"), q}, {QStringLiteral("C"), codigo}});
    });
    if (cfgMon == 1)
        dm.GravarMonit(QStringLiteral("ALTERARAM A QUANTIDADE DO PRODUTO : ") + QString::number(codigo)
                           + QStringLiteral("  ") + nome
                           + (somar ? QStringLiteral(" Acrescentando em ") : QStringLiteral(" Subtraíndo em "))
                           + qv::stock::products::textoQuantidade(quantidade),
                       codOperador);
}

std::optional<SaldoPreVenda> saldoPreVenda(qv::db::Transaction &tr, qint64 codigo)
{
    const auto r = qv::db::selectRow(
        tr,
        QStringLiteral("SELECT P.NOME_PROD, SUM(VD.QT_VD) AS SALDO_PRE FROM PRODUTOS P, VENDAS_DET VD, VENDAS V "
                       "WHERE VD.CODPROD_VD = P.COD_PROD AND VD.COD_VD = V.AUTOCOD_VEN AND V.MEIO_PAGTO_VEN = :MEIO "
                       "AND VD.CODPROD_VD = :C GROUP BY P.NOME_PROD"),
        {{QStringLiteral("MEIO"), QStringLiteral("PRE-VENDA")}, {QStringLiteral("C"), codigo}});
    if (!r)
        return std::nullopt;
    const QVariant q = r->value(QStringLiteral("SALDO_PRE"));
    return SaldoPreVenda{r->value(QStringLiteral("NOME_PROD")).toString(),
                         q.isNull() ? qv::Decimal() : qv::db::toDecimal(q)};
}

ResultadoNcmSeletor atualizarNcmDoProduto(qv::db::Connection &c, const QString &uf, qint64 codigo, const QString &ncm)
{
    const QString arquivo = arquivoIbpt(uf);
    if (arquivo.isEmpty())
        return ResultadoNcmSeletor::SemArquivo;
    TabelaIbpt tabela;
    if (!tabela.abrir(arquivo))
        return ResultadoNcmSeletor::Ilegivel;
    const auto linha = tabela.procurar(ncm);
    if (!linha)
        return ResultadoNcmSeletor::NaoEncontrado;
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        qv::db::execute(tr,
                        QStringLiteral("UPDATE PRODUTOS SET NCM_PROD = :NCMPROD, TRIB_EST = :TRIB_EST, "
                                       "TRIB_MUN = :TRIB_MUN, TRIB_FED = :TRIB_FED WHERE COD_PROD = :C"),
                        {{QStringLiteral("NCMPROD"), ncm.trimmed()},
                         {QStringLiteral("TRIB_EST"), QVariant::fromValue(linha->estadual)},
                         {QStringLiteral("TRIB_MUN"), QVariant::fromValue(linha->municipal)},
                         {QStringLiteral("TRIB_FED"), QVariant::fromValue(linha->nacionalFederal)},
                         {QStringLiteral("C"), codigo}});
    });
    return ResultadoNcmSeletor::Atualizado;
}

// ---- the picker's side ------------------------------------------------------------------------

std::function<std::optional<QString>(QWidget *, const QString &)> &AcoesSeletor::perguntarNcm()
{
    static std::function<std::optional<QString>(QWidget *, const QString &)> f;
    return f;
}

AcoesSeletor *AcoesSeletor::de(TForm_consprod &p)
{
    return p.property(kPropriedade).value<AcoesSeletor *>();
}

AcoesSeletor::AcoesSeletor(TForm_consprod &p) : QObject(&p), m_p(p)
{
    p.setProperty(kPropriedade, QVariant::fromValue(this));

    // ---- the list's context menu ---------------------------------------------------------------
    PopupMenu1 = new QMenu(&p);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto *titulo = PopupMenu1->addAction(QStringLiteral("    ******* OPÇÕES *******"));
    titulo->setEnabled(false);
    auto item = [&](const QString &t, auto fn) {
        PopupMenu1->addSeparator();
        auto *a = PopupMenu1->addAction(t);
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    item(QStringLiteral("      Visualizar Foto ( Ampliada )"), [this] { VisualizarFoto1Click(); });
    item(QStringLiteral("       Histórico desse Produto"), [this] { HistricodesseProduto1Click(); });
    item(QStringLiteral("Visualizar Cadastro desse Produto"), [this] { m_p.escolher(); });
    item(QStringLiteral("         Exportar para Excel"), [this] { ExportarparaExcel1Click(); });
    item(QStringLiteral("Verificar Pré-venda desse Produto"), [this] { VerificarPrvendadesseProduto1Click(); });
    item(QStringLiteral("Ajuste de Saldo de Estoque (F12)"), [this] { AjustedeSaldodeEstoque1Click(); });
    menuNcm = item(QStringLiteral("Atualizar NCM FIscal (F9)"), [this] { AtualizarNCMFIscal1Click(); });
    p.DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(p.DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        PopupMenu1Popup();
        PopupMenu1->popup(m_p.DBGrid1->viewport()->mapToGlobal(pos));
    });
    // F12 and F9 wherever the focus is in the picker
    auto *f12 = new QAction(&p);
    f12->setShortcut(Qt::Key_F12);
    f12->setShortcutContext(Qt::WindowShortcut);
    connect(f12, &QAction::triggered, this, &AcoesSeletor::AjustedeSaldodeEstoque1Click);
    auto *f9 = new QAction(&p);
    f9->setShortcut(Qt::Key_F9);
    f9->setShortcutContext(Qt::WindowShortcut);
    connect(f9, &QAction::triggered, this, [this] {
        if (m_p.estado().cfg.CfgEmitirNF == 1)
            AtualizarNCMFIscal1Click();
    });
    p.addAction(f12);
    p.addAction(f9);

    // the hint at the foot of the list
    for (QLayout *l : p.findChildren<QLayout *>()) {
        auto *box = qobject_cast<QHBoxLayout *>(l);
        if (box && box->indexOf(p.LBL_TOTAL) >= 0) {
            auto *dica = new QLabel(QStringLiteral("Botão Direito na Grade [  Há várias Opções ]"), &p);
            dica->setObjectName(QStringLiteral("LBL_DICA_MENU"));
            dica->setStyleSheet(QStringLiteral("color: maroon"));
            box->addWidget(dica);
            break;
        }
    }

    // "Imprimir" beside "Mostrar Todos"
    btn_imprimir = new QPushButton(QStringLiteral("Imprimir"), p.Pesquisar->parentWidget());
    btn_imprimir->setObjectName(QStringLiteral("btn_imprimir"));
    btn_imprimir->setAutoDefault(false);
    connect(btn_imprimir, &QPushButton::clicked, this, &AcoesSeletor::btn_imprimirClick);
    if (auto *lay = p.Pesquisar->parentWidget()->layout()) {
        int linha = 0, coluna = 0, nl = 0, nc = 0;
        const int i = lay->indexOf(p.Pesquisar);
        if (auto *grade = qobject_cast<QGridLayout *>(lay); grade && i >= 0) {
            grade->getItemPosition(i, &linha, &coluna, &nl, &nc);
            grade->addWidget(btn_imprimir, linha - 1, coluna - 1); // above, left of "Mostrar Todos"
        } else {
            lay->addWidget(btn_imprimir);
        }
    }

    // ---- the stock-adjustment panel --------------------------------------------------------------
    Panel_ajuste_inv = new QFrame(&p);
    Panel_ajuste_inv->setObjectName(QStringLiteral("Panel_ajuste_inv"));
    Panel_ajuste_inv->setFrameShape(QFrame::Box);
    Panel_ajuste_inv->setAutoFillBackground(true);
    auto *g = new QGridLayout(Panel_ajuste_inv);
    auto *tit = new QLabel(QStringLiteral("Ajuste de Estoque"), Panel_ajuste_inv);
    QFont f = tit->font();
    f.setBold(true);
    tit->setFont(f);
    g->addWidget(tit, 0, 0);
    g->addWidget(new QLabel(QStringLiteral("(F12)"), Panel_ajuste_inv), 0, 1);
    auto *fechar = new QPushButton(QStringLiteral("X"), Panel_ajuste_inv);
    fechar->setObjectName(QStringLiteral("Image2"));
    fechar->setFixedWidth(28);
    fechar->setAutoDefault(false);
    connect(fechar, &QPushButton::clicked, Panel_ajuste_inv, &QWidget::hide);
    g->addWidget(fechar, 0, 2, Qt::AlignRight);
    LBL_PROD = new QLabel(Panel_ajuste_inv);
    LBL_PROD->setObjectName(QStringLiteral("LBL_PROD"));
    g->addWidget(LBL_PROD, 1, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Saldo Atual......:"), Panel_ajuste_inv), 2, 0);
    LBL_SALDO_ATUAL = new QLabel(Panel_ajuste_inv);
    LBL_SALDO_ATUAL->setObjectName(QStringLiteral("LBL_SALDO_ATUAL"));
    g->addWidget(LBL_SALDO_ATUAL, 2, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Informe a quantidade:"), Panel_ajuste_inv), 3, 0);
    Edit5 = new QLineEdit(Panel_ajuste_inv);
    Edit5->setObjectName(QStringLiteral("Edit5"));
    Edit5->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9,]*$")), Edit5));
    Edit5->installEventFilter(this);
    g->addWidget(Edit5, 3, 1, 1, 2);
    Button6 = new QPushButton(QStringLiteral("&Acrescentar"), Panel_ajuste_inv);
    Button6->setObjectName(QStringLiteral("Button6"));
    Button6->setToolTip(QStringLiteral("Acrescentar a quantidade ao Saldo Atual"));
    Btn_Subtrair = new QPushButton(QStringLiteral("&Subtrair"), Panel_ajuste_inv);
    Btn_Subtrair->setObjectName(QStringLiteral("Btn_Subtrair"));
    Btn_Subtrair->setToolTip(QStringLiteral("Subtrair a quantidade do Saldo Atual"));
    for (auto *b : {Button6, Btn_Subtrair})
        b->setAutoDefault(false);
    g->addWidget(Button6, 4, 0);
    g->addWidget(Btn_Subtrair, 4, 1, 1, 2);
    connect(Button6, &QPushButton::clicked, this, [this] { botaoAjuste(QStringLiteral("Somar")); });
    connect(Btn_Subtrair, &QPushButton::clicked, this, [this] { botaoAjuste(QStringLiteral("Subtrair")); });
    Panel_ajuste_inv->adjustSize();
    Panel_ajuste_inv->hide();

    // ---- the NCM notice ----------------------------------------------------------------------------
    Panel_AvisoNCM = new QFrame(&p);
    Panel_AvisoNCM->setObjectName(QStringLiteral("Panel_AvisoNCM"));
    Panel_AvisoNCM->setAutoFillBackground(true);
    auto *aviso = new QLabel(QStringLiteral("NCM Atualizado com Sucesso!"), Panel_AvisoNCM);
    aviso->setStyleSheet(QStringLiteral("color: green; font-weight: bold"));
    auto *al = new QGridLayout(Panel_AvisoNCM);
    al->addWidget(aviso);
    Panel_AvisoNCM->adjustSize();
    Panel_AvisoNCM->hide();
    Timer_avisoNCM = new QTimer(this);
    Timer_avisoNCM->setInterval(300);
    connect(Timer_avisoNCM, &QTimer::timeout, this, [this] {
        Panel_AvisoNCM->setVisible(!Panel_AvisoNCM->isVisible());
        if (++m_piscadas >= 6) {
            Timer_avisoNCM->stop();
            m_piscadas = 0;
            Panel_AvisoNCM->hide();
        }
    });
}

bool AcoesSeletor::linhaAtual(qint64 *codigo, QString *nome, QVariant *estoque, QString *foto)
{
    const QModelIndex i = m_p.DBGrid1->currentIndex();
    const int linha = i.isValid() ? i.row() : (m_p.total() > 0 ? 0 : -1);
    const auto pe = linha >= 0 ? m_p.produtoDaLinha(linha) : std::nullopt;
    if (!pe)
        return false;
    *codigo = pe->codigo;
    *nome = pe->nome;
    try {
        qv::db::Transaction tr(m_p.dm().CONEX, qv::db::TransactionMode::ReadOnly);
        const auto r = qv::db::selectRow(tr, QStringLiteral("SELECT ESTOQ_PROD, FOTO_PROD FROM PRODUTOS WHERE COD_PROD = :C"),
                                         {{QStringLiteral("C"), pe->codigo}});
        if (estoque)
            *estoque = r ? r->value(QStringLiteral("ESTOQ_PROD")) : QVariant();
        if (foto)
            *foto = r ? r->value(QStringLiteral("FOTO_PROD")).toString().trimmed() : QString();
    } catch (const std::exception &e) {
        avisarErro(e, &m_p);
        return false;
    }
    return true;
}

void AcoesSeletor::PopupMenu1Popup()
{
    menuNcm->setEnabled(m_p.estado().cfg.CfgEmitirNF == 1);
}

void AcoesSeletor::AjustedeSaldodeEstoque1Click()
{
    qint64 codigo = 0;
    QString nome;
    QVariant estoque;
    if (!linhaAtual(&codigo, &nome, &estoque, nullptr))
        return;
    if (m_p.estado().operador.PermAltSldEstoque != 1) {
        Messages::warning(QStringLiteral("O Acesso a esta Função não está sendo permitido em seu Cadastro de operador!"),
                          &m_p);
        return;
    }
    try {
        qv::db::Transaction tr(m_p.dm().CONEX, qv::db::TransactionMode::ReadOnly);
        if (const QString recusa = recusaAjusteEstoque(tr, codigo); !recusa.isEmpty()) {
            Messages::warning(recusa, &m_p);
            return;
        }
    } catch (const std::exception &e) {
        avisarErro(e, &m_p);
        return;
    }
    LBL_SALDO_ATUAL->setText(estoque.isNull() ? QStringLiteral("0")
                                              : qv::stock::products::textoQuantidade(
                                                    qv::Decimal::fromDouble(estoque.toDouble(), 6)));
    LBL_PROD->setText(QStringLiteral("%1-%2").arg(codigo, 5, 10, QLatin1Char('0')).arg(nome));
    Edit5->clear();
    Panel_ajuste_inv->move((m_p.width() - Panel_ajuste_inv->width()) / 2, (m_p.height() - Panel_ajuste_inv->height()) / 2);
    Panel_ajuste_inv->raise();
    Panel_ajuste_inv->show();
    Edit5->setFocus();
}

void AcoesSeletor::botaoAjuste(const QString &modo)
{
    if (Edit5->text().trimmed().isEmpty()) {
        Messages::plain(QStringLiteral("Favor informe a quantidade!"), &m_p);
        Edit5->setFocus();
        return;
    }
    AjustarEstoque(modo);
}

void AcoesSeletor::AjustarEstoque(const QString &modo)
{
    const auto q = qv::stock::products::lerQuantidade(Edit5->text());
    if (!q || *q <= qv::Decimal()) {
        Messages::warning(QStringLiteral("Quantidade inválida: informe um número maior que zero, com vírgula para as "
                                         "casas decimais."),
                          &m_p);
        Edit5->setFocus();
        return;
    }
    qint64 codigo = 0;
    QString nome;
    if (!linhaAtual(&codigo, &nome, nullptr, nullptr))
        return;
    try {
        ajustarEstoqueRelativo(m_p.dm(), codigo, nome, *q, modo == QLatin1String("Somar"), m_p.estado().cfg.CfgMon,
                               m_p.estado().operador.CodOperador);
    } catch (const std::exception &e) {
        avisarErro(e, &m_p); // the panel stays as it was
        return;
    }
    Panel_ajuste_inv->hide();
    Edit5->clear();
    atualizarLista(codigo);
}

void AcoesSeletor::atualizarLista(qint64 codigo)
{
    using M = TForm_consprod::Modo;
    switch (m_p.modo()) {
    case M::Nome:
    case M::Fornecedor:
        // an empty search text means the whole list was shown ("Mostrar Todos")
        if (!m_p.Check_qparte->isChecked() && !m_p.Edit1->text().trimmed().isEmpty()) {
            m_p.Edit1Change();
            break;
        }
        m_p.PesquisarClick();
        break;
    case M::Codigo:
        m_p.Edit1->setFocus();
        return;
    case M::Classe:
        m_p.CMB_CLASS_PESQSelect();
        break;
    case M::CodigoBarra:
        return;
    default:
        m_p.PesquisarClick();
        break;
    }
    // back on the adjusted row, reading on when it lies past the rows read so far ("Mostrar
    // Todos" shows its first screen before the rest has arrived)
    auto &cds = m_p.resultado();
    auto *proxy = qobject_cast<QAbstractProxyModel *>(m_p.DBGrid1->model());
    if (proxy && cds.isOpen() && cds.locate(QStringLiteral("COD_PROD"), codigo)) {
        const QModelIndex i = proxy->mapFromSource(proxy->sourceModel()->index(cds.recNo() - 1, 0));
        if (i.isValid())
            m_p.DBGrid1->setCurrentIndex(i);
    }
    m_p.Edit1->setFocus();
}

void AcoesSeletor::VerificarPrvendadesseProduto1Click()
{
    qint64 codigo = 0;
    QString nome;
    if (!linhaAtual(&codigo, &nome, nullptr, nullptr))
        return;
    std::optional<SaldoPreVenda> s;
    try {
        qv::db::Transaction tr(m_p.dm().CONEX, qv::db::TransactionMode::ReadOnly);
        s = saldoPreVenda(tr, codigo);
    } catch (const std::exception &e) {
        avisarErro(e, &m_p);
        return;
    }
    if (!s) {
        Messages::warning(QStringLiteral("Não existe Pré-venda desse Produto!"), &m_p);
        return;
    }
    Messages::info(s->nome + QStringLiteral(" --> Em pré-venda: ") + qv::stock::products::textoQuantidade(s->quantidade),
                   &m_p);
}

void AcoesSeletor::AtualizarNCMFIscal1Click()
{
    qint64 codigo = 0;
    QString nome;
    if (!linhaAtual(&codigo, &nome, nullptr, nullptr))
        return;
    std::optional<QString> ncm;
    if (perguntarNcm()) {
        ncm = perguntarNcm()(&m_p, s_ultimoNcm);
    } else {
        bool ok = false;
        const QString t = QInputDialog::getText(&m_p, QStringLiteral("Atualizar NCM"),
                                                QStringLiteral("Informe um NCM Válido"), QLineEdit::Normal, s_ultimoNcm,
                                                &ok);
        if (ok)
            ncm = t;
    }
    if (!ncm) // cancelled: nothing changes
        return;
    s_ultimoNcm = ncm->trimmed();
    const QString uf = m_p.estado().cfg.CfgUfFiscor.trimmed();
    ResultadoNcmSeletor r;
    try {
        r = atualizarNcmDoProduto(m_p.dm().CONEX, uf, codigo, s_ultimoNcm);
    } catch (const std::exception &e) {
        avisarErro(e, &m_p);
        return;
    }
    switch (r) {
    case ResultadoNcmSeletor::SemArquivo:
        Messages::warning(QStringLiteral("Não foi possível localizar o arquivo de Impostos ( TabelaIBPT_") + uf
                              + QStringLiteral(".csv ) na pasta: ") + pastaIbpt() + QLatin1Char(' '),
                          &m_p, QStringLiteral("Quorvel"));
        return;
    case ResultadoNcmSeletor::Ilegivel:
        return;
    case ResultadoNcmSeletor::NaoEncontrado:
        Messages::error(QStringLiteral("Não foi possível encontrar esse NCM na tabela de NCMs de seu estado!"), &m_p,
                        QStringLiteral("Quorvel"));
        return;
    case ResultadoNcmSeletor::Atualizado:
        break;
    }
    m_piscadas = 0;
    Panel_AvisoNCM->move((m_p.width() - Panel_AvisoNCM->width()) / 2, m_p.height() - Panel_AvisoNCM->height() - 40);
    Panel_AvisoNCM->raise();
    Timer_avisoNCM->start();
}

void AcoesSeletor::VisualizarFoto1Click()
{
    qint64 codigo = 0;
    QString nome, foto;
    if (!linhaAtual(&codigo, &nome, nullptr, &foto) || foto.isEmpty())
        return;
    const QString arquivo = qv::datamodule::TDM::AcertoCaminhoFoto(foto, m_p.estado().cfg.PrefixoServidor.trimmed());
    qv::stock::productextras::TForm_foto w(QFileInfo::exists(arquivo) ? arquivo : QString(), &m_p);
    if (mostrarDialogo())
        mostrarDialogo()(w);
    else
        w.exec();
}

std::function<void(QDialog &)> &AcoesSeletor::mostrarDialogo()
{
    static std::function<void(QDialog &)> f;
    return f;
}

void AcoesSeletor::HistricodesseProduto1Click()
{
    if (m_p.estado().operador.NivelOperador >= 3) {
        Messages::warning(QStringLiteral("Seu nível de acesso ao sistema não permite executar essa operação!"), &m_p);
        return;
    }
    qint64 codigo = 0;
    QString nome;
    if (!linhaAtual(&codigo, &nome, nullptr, nullptr))
        return;
    qv::mainwindow::ContextoJanela ctx{QStringLiteral("TForm_HistProd"), QStringLiteral("HistricodesseProduto1Click"),
                                       m_p.dm(), m_p.estado(), &m_p, {{QStringLiteral("codigo"), codigo}}};
    qv::mainwindow::RegistroJanelas::global().abrir(ctx);
}

QList<int> AcoesSeletor::ordemMostrada(bool *fantasia) const
{
    // the list as shown: the dataset's rows in the grid's order and filter
    const auto *proxy = qobject_cast<const QAbstractProxyModel *>(m_p.DBGrid1->model());
    const auto *modelo = qobject_cast<const qv::db::DatasetTableModel *>(proxy ? proxy->sourceModel()
                                                                               : m_p.DBGrid1->model());
    QList<int> ordem;
    if (proxy)
        for (int i = 0; i < proxy->rowCount(); ++i)
            ordem << proxy->mapToSource(proxy->index(i, 0)).row();
    else
        for (int i = 0; i < m_p.DBGrid1->model()->rowCount(); ++i)
            ordem << i;
    if (fantasia) {
        *fantasia = false;
        if (modelo)
            for (const auto &c : modelo->columns())
                *fantasia = *fantasia || c.field.compare(QLatin1String("NOME_FAN"), Qt::CaseInsensitive) == 0;
    }
    return ordem;
}

QString AcoesSeletor::ExportarparaExcel1Click()
{
    if (!m_p.completarLista())
        return {};
    const auto *proxy = qobject_cast<const QAbstractProxyModel *>(m_p.DBGrid1->model());
    const auto *modelo = qobject_cast<const qv::db::DatasetTableModel *>(proxy ? proxy->sourceModel()
                                                                               : m_p.DBGrid1->model());
    if (!modelo)
        return {};
    return qv::mainwindow::ExportarExcel(*modelo, QStringLiteral("Pesquisa de Produtos - Quorvel"), &m_p,
                                         ordemMostrada(nullptr));
}

std::function<void(std::unique_ptr<qv::report::Report>, const QString &)> &AcoesSeletor::entregarImpressao()
{
    static std::function<void(std::unique_ptr<qv::report::Report>, const QString &)> f;
    return f;
}

void AcoesSeletor::btn_imprimirClick()
{
    if (!m_p.completarLista())
        return;
    bool fantasia = false;
    const QList<int> ordem = ordemMostrada(&fantasia);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    auto r = relatorioPesquisaProdutos(m_p.resultado(), ordem, m_p.estado().EmpNomeFantasia, fantasia);
    r->setPrinterName(m_p.estado().NomeImpRelatorio);
    QGuiApplication::restoreOverrideCursor();
    const QString titulo = QStringLiteral("Relatório de Pesquisa de Produtos");
    if (entregarImpressao())
        entregarImpressao()(std::move(r), titulo);
    else
        qv::printing::AbrirImpressao(std::move(r), titulo, m_p.estado().EmpNomeFantasia, &m_p);
}

bool AcoesSeletor::eventFilter(QObject *o, QEvent *e)
{
    if (o == Edit5 && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Escape) {
            Panel_ajuste_inv->hide();
            m_p.Edit1->setFocus();
            return true;
        }
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Button6->setFocus();
            return true;
        }
    }
    return QObject::eventFilter(o, e);
}

} // namespace qv::stock::tax
