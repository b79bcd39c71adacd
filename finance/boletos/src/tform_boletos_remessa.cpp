#include "qv/finance/boletos/tform_boletos.h"
#include "tform_boletos_comum.h"

#include "qv/db/connection.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/clientdataset.h"
#include "qv/db/error.h"
#include "qv/db/tablemodel.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/servicos.h"
#include "qv/messages.h"
#include "qv/finance/cnab/remittancerun.h"
#include "qv/finance/cnab/returnsettlement.h"
#include "qv/finance/cnab/relatorioretorno.h"
#include "qv/printing/printing.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace qv::finance::boletos {

using namespace comum;

// ---- remittance and return ----------------------------------------------------------------

void TForm_boletos::montarRemessaRetorno()
{
    namespace cnab = qv::finance::cnab;
    // "ENVIAR REMESSA"
    m_modeloRemessa = new ListaBoletosModel(m_remessa, true, this, true);
    auto *wr = new QWidget;
    auto *vr = new QVBoxLayout(wr);
    auto *lr = new QHBoxLayout;
    CMB_PESQREMESSA = new QComboBox;
    CMB_PESQREMESSA->addItems(cnab::itensPesquisaRemessa());
    lr->addWidget(CMB_PESQREMESSA);
    const QDate hojeAgora = QDate::currentDate();
    PNL_DATAS_R = new QWidget;
    auto *hd = new QHBoxLayout(PNL_DATAS_R);
    hd->setContentsMargins(0, 0, 0, 0);
    DT_INICIO_R = campoData(QDate(hojeAgora.year(), hojeAgora.month(), 1));
    DT_FIM_R = campoData(QDate(hojeAgora.year(), hojeAgora.month(), hojeAgora.daysInMonth()));
    hd->addWidget(DT_INICIO_R);
    hd->addWidget(new QLabel(QStringLiteral("E")));
    hd->addWidget(DT_FIM_R);
    lr->addWidget(PNL_DATAS_R);
    PNL_CODIGO_R = new QWidget;
    auto *hc = new QHBoxLayout(PNL_CODIGO_R);
    hc->setContentsMargins(0, 0, 0, 0);
    hc->addWidget(new QLabel(QStringLiteral("Código do Cliente:")));
    e_codpesq_r = edit(90);
    e_codpesq_r->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    hc->addWidget(e_codpesq_r);
    lr->addWidget(PNL_CODIGO_R);
    BTN_PESQREMESSA = new QPushButton(QStringLiteral("Pesquisar"));
    lr->addWidget(BTN_PESQREMESSA);
    lr->addStretch();
    vr->addLayout(lr);
    GRID_REMESSA = grade(m_modeloRemessa);
    vr->addWidget(GRID_REMESSA);
    auto *br = new QHBoxLayout;
    br->addWidget(new QLabel(QStringLiteral("Tipo de Remessa:")));
    CMB_TIPOREMESSA = new QComboBox;
    CMB_TIPOREMESSA->addItems(cnab::textosTiposRemessa());
    CMB_TIPOREMESSA->setCurrentIndex(-1);
    CMB_TIPOREMESSA->setMinimumWidth(260);
    br->addWidget(CMB_TIPOREMESSA);
    Button5 = new QPushButton(QStringLiteral("INICIAR REMESSA"));
    Button5->setMinimumWidth(150);
    br->addWidget(Button5);
    br->addStretch();
    vr->addLayout(br);
    PageControl->addTab(wr, QStringLiteral("ENVIAR REMESSA"));

    // "LER RETORNO"
    m_modeloRetorno = new ListaRetornoModel(m_retorno, this);
    auto *wt = new QWidget;
    auto *vt = new QVBoxLayout(wt);
    auto *lt = new QHBoxLayout;
    Button7 = new QPushButton(QStringLiteral("OBTER O ARQUIVO REMESSA..."));
    lt->addWidget(Button7);
    LBL_ARQUIVO = new QLabel;
    lt->addWidget(LBL_ARQUIVO, 1);
    vt->addLayout(lt);
    GRID_RETORNO = new QTableView;
    GRID_RETORNO->setModel(m_modeloRetorno);
    GRID_RETORNO->setSelectionBehavior(QAbstractItemView::SelectRows);
    GRID_RETORNO->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GRID_RETORNO->verticalHeader()->setDefaultSectionSize(20);
    GRID_RETORNO->verticalHeader()->hide();
    GRID_RETORNO->horizontalHeader()->setStretchLastSection(true);
    GRID_RETORNO->setColumnWidth(9, 150);
    GRID_RETORNO->setColumnWidth(10, 260);
    vt->addWidget(GRID_RETORNO);
    auto *bt = new QHBoxLayout;
    LBL_TOTALBOLETOS = new QLabel(QStringLiteral("Total de Boletos: 0"));
    bt->addWidget(LBL_TOTALBOLETOS);
    bt->addStretch();
    Button9 = new QPushButton(QStringLiteral("Imprimir"));
    Button9->setMinimumWidth(120);
    bt->addWidget(Button9);
    Button6 = new QPushButton(QStringLiteral("EFETUAR BAIXA"));
    Button6->setMinimumWidth(150);
    bt->addWidget(Button6);
    vt->addLayout(bt);
    PageControl->addTab(wt, QStringLiteral("LER RETORNO"));

    escolherArquivoRetorno = [this](const QString &pasta, const QString &filtro) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Arquivo de retorno"), pasta, filtro);
    };
    connect(CMB_PESQREMESSA, &QComboBox::activated, this, [this] { Ativa_campopesquisaRemessa(); });
    connect(BTN_PESQREMESSA, &QPushButton::clicked, this, [this] { PesquisarRemessaClick(); });
    connect(CMB_TIPOREMESSA, &QComboBox::activated, this, [this] { CMB_TIPOREMESSASelect(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    connect(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
    ACT_EXPORTAR = new QAction(QStringLiteral("Exportar para o Excel"), this);
    GRID_RETORNO->setContextMenuPolicy(Qt::ActionsContextMenu);
    GRID_RETORNO->addAction(ACT_EXPORTAR);
    connect(ACT_EXPORTAR, &QAction::triggered, this, [this] { ExportarRetornoClick(); });
    exportarExcel = [this](const qv::db::DatasetTableModel &m, const QString &legenda) {
        qv::mainwindow::ExportarExcel(m, legenda, this);
    };
    abrirImpressao = [this](std::unique_ptr<qv::report::Report> rel, const QString &titulo) {
        qv::printing::AbrirImpressao(std::move(rel), titulo, empresaCabecalho, this);
    };
    connect(GRID_REMESSA, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (i.column() == 0 && i.row() < int(m_remessa.size())) {
            m_remessa[size_t(i.row())].marca = m_remessa[size_t(i.row())].marca == 1 ? 0 : 1;
            m_modeloRemessa->linhaMudou(i.row());
        }
    });
    Ativa_campopesquisaRemessa();
}

void TForm_boletos::Ativa_campopesquisaRemessa()
{
    const int item = CMB_PESQREMESSA->currentIndex();
    const bool datas = item == 0 || item == 3;
    const bool codigo = item == 1 || item == 4;
    PNL_DATAS_R->setVisible(datas);
    PNL_CODIGO_R->setVisible(codigo);
    if (codigo)
        e_codpesq_r->setFocus();
}

void TForm_boletos::PesquisarRemessaClick()
{
    if (!m_contaEscolhida) {
        Messages::info(msg::ContaNaPesquisa, this);
        return;
    }
    try {
        auto v = qv::finance::cnab::pesquisarRemessa(m_con, CMB_PESQREMESSA->currentIndex(), DT_INICIO_R->date(),
                                                     DT_FIM_R->date(), e_codpesq_r->text(), m_conta.autocod);
        if (!v)
            return;
        m_remessa = std::move(*v);
    } catch (const BoletoError &e) {
        Messages::info(e.mensagem(), this);
        if (e.mensagem() == msg::InformeCliente)
            e_codpesq_r->setFocus();
        return;
    } catch (const qv::db::DbError &) {
        guardar([] { throw; });
        return;
    }
    m_modeloRemessa->recarregar();
    GRID_REMESSA->setColumnWidth(0, 36);
    GRID_REMESSA->setColumnWidth(11, 150);
}

void TForm_boletos::CMB_TIPOREMESSASelect() { recarregarConta(); }

void TForm_boletos::Button5Click()
{
    namespace cnab = qv::finance::cnab;
    const int tipoItem = CMB_TIPOREMESSA->currentIndex();
    const std::optional<cnab::TipoRemessa> tipo =
        tipoItem >= 0 ? std::optional<cnab::TipoRemessa>(cnab::TipoRemessa(tipoItem)) : std::nullopt;
    std::vector<ParcelaBoleto> marcadasLista;
    for (const ParcelaBoleto &p : m_remessa)
        if (p.marca == 1)
            marcadasLista.push_back(p);
    const ContaBoleto conta = contaMostrada();
    // bank control and the layout first, then the write-off question, then the rest
    QString recusa = cnab::recusaRemessa(m_contaEscolhida ? &conta : nullptr, tipo, int(marcadasLista.size()));
    if (recusa == msg::ControleDoBanco || recusa == cnab::kMsgSemLayout) {
        Messages::info(recusa, this);
        return;
    }
    if (tipo == cnab::TipoRemessa::Baixa && !Messages::ask(cnab::kPerguntaBaixar, this, true))
        return;
    if (!recusa.isEmpty()) {
        Messages::info(recusa, this);
        if (recusa == msg::EscolhaConta)
            CMB_CONTABOLETO->setFocus();
        else if (recusa == cnab::kMsgEscolhaTipo)
            CMB_TIPOREMESSA->setFocus();
        return;
    }
    QProgressDialog progresso(QStringLiteral("Criando a remessa..."), QString(), 0, int(marcadasLista.size()), this);
    progresso.setWindowModality(Qt::WindowModal);
    progresso.setMinimumDuration(400);
    const cnab::ResultadoRemessa r = cnab::gerarRemessa(m_con, m_comp, conta, m_empresa, marcadasLista, *tipo, relogio(),
                                                        {}, [&progresso](int feitos, int) {
                                                            progresso.setValue(feitos);
                                                            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                                        });
    progresso.reset();
    if (!r.ok) {
        Messages::error(msg::Falha + r.erro, this);
        return;
    }
    PesquisarRemessaClick();
    recarregarConta();
    Messages::info(cnab::kMsgRemessaCriada + QStringLiteral("\n\n") + cnab::kMsgNomeArquivo + QFileInfo(r.arquivo).fileName(),
                   this);
}

void TForm_boletos::Button7Click()
{
    if (contaDoBanco())
        return;
    if (!m_contaEscolhida) {
        Messages::info(msg::EscolhaConta, this);
        CMB_CONTABOLETO->setFocus();
        return;
    }
    const QString pasta = qv::finance::cnab::pastaBlt();
    QDir().mkpath(pasta);
    const QString arquivo = escolherArquivoRetorno
                                ? escolherArquivoRetorno(pasta, QStringLiteral("Arquivos .rem, .ret, .txt (*.ret *.rem *.txt "
                                                                               "*.RET *.REM *.TXT);;Todos (*)"))
                                : QString();
    if (!arquivo.isEmpty())
        OpenDialog1CanClose(arquivo);
}

void TForm_boletos::OpenDialog1CanClose(const QString &arquivo)
{
    namespace cnab = qv::finance::cnab;
    // the name is kept relative to DADOS/BLT: a file elsewhere is not found there
    const QString pasta = QDir(cnab::pastaBlt()).absolutePath();
    const QString escolhido = QFileInfo(arquivo).absoluteFilePath();
    const QString nome = (escolhido.startsWith(pasta + QLatin1Char('/')) ? escolhido.mid(pasta.size() + 1)
                                                                          : QFileInfo(arquivo).fileName())
                             .left(100);
    const QString caminho = pasta + QLatin1Char('/') + nome;
    LBL_ARQUIVO->setText(pasta + QLatin1Char('/') + nome);
    try {
        DadosIniciaisConfigBoleto();
        const auto banco = bancoPorNome(m_conta.banco);
        if (!banco)
            throw BoletoError(QStringLiteral("Banco da CONTA BOLETO desconhecido: %1").arg(m_conta.banco));
        const auto layout = cnab::layoutRemessa(*banco, m_conta.layoutRemessa);
        QFile f(caminho);
        if (!QFileInfo(caminho).isFile() || !f.open(QIODevice::ReadOnly))
            throw BoletoError(QStringLiteral("Arquivo de retorno não encontrado: %1").arg(caminho));
        if (f.size() > cnab::kTamanhoMaximoRetorno)
            throw BoletoError(QStringLiteral("O arquivo de retorno é grande demais para um retorno de boletos."));
        auto linhas = layout->lerRetorno(m_comp, contaMostrada().carteira, f.readAll());
        m_retorno = std::move(linhas);
    } catch (const BoletoError &e) {
        Messages::error(e.mensagem(), this);
        return;
    }
    m_modeloRetorno->recarregar();
    mostrarTotalRetorno();
}

void TForm_boletos::mostrarTotalRetorno()
{
    LBL_TOTALBOLETOS->setText(QStringLiteral("Total de Boletos: ") + QString::number(m_retorno.size()));
}

void TForm_boletos::Button6Click()
{
    namespace cnab = qv::finance::cnab;
    if (!m_contaEscolhida) {
        Messages::info(msg::EscolhaConta, this);
        return;
    }
    cnab::ReturnSettlement baixa(m_con, m_conta.autocod);
    QProgressDialog progresso(QStringLiteral("Efetuando as baixas..."), QString(), 0, int(m_retorno.size()), this);
    progresso.setWindowModality(Qt::WindowModal);
    progresso.setMinimumDuration(400);
    std::vector<cnab::ResultadoLinha> resultados;
    const int baixadas = baixa.baixarTodos(m_retorno, hoje, &resultados, [&progresso](int feitos, int) {
        progresso.setValue(feitos);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    progresso.reset();
    // settled rows leave the list; the others show why they stayed
    std::vector<cnab::TituloRetorno> restantes;
    QStringList falhas;
    for (size_t i = 0; i < m_retorno.size(); ++i) {
        const cnab::ResultadoLinha &r = resultados[i];
        if (r.estado == cnab::ResultadoLinha::Estado::Baixada)
            continue;
        cnab::TituloRetorno t = m_retorno[i];
        if (!r.motivo.isEmpty())
            t.descricao = r.motivo.left(40);
        if (r.estado == cnab::ResultadoLinha::Estado::Falha)
            falhas << r.motivo;
        restantes.push_back(t);
    }
    if (!falhas.isEmpty())
        Messages::error(falhas.join(QLatin1Char('\n')), this);
    m_retorno = std::move(restantes);
    m_modeloRetorno->recarregar();
    mostrarTotalRetorno();
    Messages::info(cnab::mensagemBaixas(baixadas), this);
}

void TForm_boletos::Button9Click()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    auto rel = qv::finance::cnab::relatorioRetorno(m_retorno, empresaCabecalho, CMB_CONTABOLETO->currentText(), hoje);
    QGuiApplication::restoreOverrideCursor();
    if (abrirImpressao)
        abrirImpressao(std::move(rel), qv::finance::cnab::kTituloRetorno);
}

void TForm_boletos::ExportarRetornoClick()
{
    using qv::db::FieldType;
    // the list as the grid shows it, in a scratch dataset the export reads
    qv::db::ClientDataset ds;
    const QList<qv::db::FieldDef> campos = {
        {QStringLiteral("CODIGO"), FieldType::String, 20},      {QStringLiteral("CLIENTE"), FieldType::String, 20},
        {QStringLiteral("DOCTO"), FieldType::String, 20},       {QStringLiteral("VALOR"), FieldType::Decimal, 0, 2},
        {QStringLiteral("VENCTO"), FieldType::Date},            {QStringLiteral("JUROS/MULTA"), FieldType::Decimal, 0, 2},
        {QStringLiteral("DESCTO"), FieldType::Decimal, 0, 2},   {QStringLiteral("RECEBIDO"), FieldType::Decimal, 0, 2},
        {QStringLiteral("DATA PAGTO"), FieldType::Date},        {QStringLiteral("NOSSO NÚMERO"), FieldType::String, 20},
        {QStringLiteral("OCORRENCIA"), FieldType::String, 40},  {QStringLiteral("BANCO"), FieldType::String, 20}};
    ds.createDataset(campos);
    for (const auto &t : m_retorno) {
        auto data = [](const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); };
        ds.append();
        ds.setValue(QStringLiteral("CODIGO"), qv::finance::cnab::codigoDoPagador(t));
        ds.setValue(QStringLiteral("CLIENTE"), t.pagador.left(20));
        ds.setValue(QStringLiteral("DOCTO"), t.documento.left(20));
        ds.setValue(QStringLiteral("VALOR"), QVariant::fromValue(t.valor));
        ds.setValue(QStringLiteral("VENCTO"), data(t.vencimento));
        ds.setValue(QStringLiteral("JUROS/MULTA"), QVariant::fromValue(t.jurosMulta));
        ds.setValue(QStringLiteral("DESCTO"), QVariant::fromValue(t.desconto));
        ds.setValue(QStringLiteral("RECEBIDO"), QVariant::fromValue(t.recebido));
        ds.setValue(QStringLiteral("DATA PAGTO"), data(t.dataCredito));
        ds.setValue(QStringLiteral("NOSSO NÚMERO"), t.nossoNumero.left(20));
        ds.setValue(QStringLiteral("OCORRENCIA"), t.descricao.left(40));
        ds.post();
    }
    qv::db::DatasetTableModel modelo(&ds);
    if (exportarExcel)
        exportarExcel(modelo, qv::finance::cnab::kTituloRetorno);
}

} // namespace qv::finance::boletos
