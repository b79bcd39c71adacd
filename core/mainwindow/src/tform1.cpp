#include "tform1_p.h"

namespace qv::mainwindow {

using qv::Messages;

// ---- the background picture's panel ------------------------------------------------------------

namespace {

class PainelImagemFundo : public QDialog
{
public:
    PainelImagemFundo(TForm1 &f, const qv::config::ConfigSistema &cfg) : QDialog(&f), m_f(f)
    {
        setObjectName(QStringLiteral("Panel_imgfundo"));
        setWindowTitle(QStringLiteral("QUORVEL - Troca de Plano de Fundo"));
        auto *lay = new QVBoxLayout(this);
        m_grande = new QLabel(this);
        m_grande->setObjectName(QStringLiteral("IMG_FUNDO"));
        m_grande->setFixedSize(360, 240);
        m_grande->setFrameShape(QFrame::Box);
        m_grande->setAlignment(Qt::AlignCenter);
        m_pequena = new QLabel(m_grande);
        m_pequena->setObjectName(QStringLiteral("IMG_FUNDO2"));
        m_pequena->setGeometry(90, 60, 180, 120);
        m_pequena->setAlignment(Qt::AlignCenter);
        lay->addWidget(m_grande);
        m_esticar = new QCheckBox(QStringLiteral("Extender Imagem"), this);
        lay->addWidget(m_esticar);
        auto *bts = new QHBoxLayout;
        auto *loc = new QPushButton(QStringLiteral("Localizar..."), this);
        auto *salvar = new QPushButton(QStringLiteral("Salvar"), this);
        auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
        bts->addWidget(loc);
        bts->addWidget(salvar);
        bts->addWidget(cancelar);
        lay->addLayout(bts);
        if (!cfg.PlanoF.isEmpty() && QFileInfo::exists(cfg.PlanoF)) {
            m_arquivo = cfg.PlanoF;
            m_esticar->setChecked(cfg.PlanoImgExt);
        }
        mostrar();
        connect(m_esticar, &QCheckBox::toggled, this, [this] { mostrar(); });
        connect(loc, &QPushButton::clicked, this, [this] {
            const QString a = QFileDialog::getOpenFileName(
                this, QStringLiteral("Localizar imagem"), QString(),
                QStringLiteral("Imagens (*.jpg *.jpeg *.png *.bmp *.gif)"));
            if (a.isEmpty())
                return;
            if (QPixmap(a).isNull()) {
                Messages::error(QStringLiteral("O arquivo escolhido não é uma imagem válida."), this);
                return;
            }
            m_arquivo = a;
            mostrar();
        });
        connect(salvar, &QPushButton::clicked, this, [this] {
            m_f.aplicarImagemFundo(m_arquivo, m_esticar->isChecked());
            accept();
        });
        connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    }

private:
    void mostrar()
    {
        m_grande->clear();
        m_pequena->clear();
        if (m_arquivo.isEmpty())
            return;
        const QPixmap p(m_arquivo);
        QLabel *alvo = m_esticar->isChecked() ? m_grande : m_pequena;
        alvo->setPixmap(p.scaled(alvo->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_pequena->setVisible(!m_esticar->isChecked());
    }

    TForm1 &m_f;
    QLabel *m_grande;
    QLabel *m_pequena;
    QCheckBox *m_esticar;
    QString m_arquivo;
};

} // namespace

// ---- TForm1 ----------------------------------------------------------------------------------

TForm1::TForm1(qv::datamodule::TDM &dm, qv::operators::OperatorSession &sessao, int bancoAtualizado,
               RegistroJanelas *registro, QWidget *parent)
    : QMainWindow(parent), m_dm(dm), m_estado(sessao), m_registro(registro ? registro : &RegistroJanelas::global())
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("QUORVEL - Sistema Comercial"));
    if (!registro)
        registrarJanelasDoNucleo(*m_registro);
    montarFundo();
    montarMenu();
    montarBarras();
    montarPaineis();
    montarStatus();
    montarTeclas();
    FormCreate(bancoAtualizado);
    criarPesquisa();
}

namespace {
TForm1 *g_janelaPrincipal = nullptr;
}

TForm1::~TForm1()
{
    if (g_janelaPrincipal == this)
        g_janelaPrincipal = nullptr;
    m_pesquisa.reset();
}

qv::search::TForm_pesquisa *pesquisaGeral()
{
    return g_janelaPrincipal ? &g_janelaPrincipal->pesquisa() : nullptr;
}

void TForm1::criarPesquisa()
{
    qv::search::ContextoPesquisa ctx;
    ctx.ModoPesquisa = &m_estado.ModoPesquisa;
    ctx.DestinoPesquisa = &m_estado.DestinoPesquisa;
    ctx.UltimoModoPesquisa = &m_estado.UltimoModoPesquisa;
    ctx.cadastroFornecedor = [this] { executar(QStringLiteral("FORNECEDOR1Click")); };
    ctx.cadastroCliente = [this] { executar(QStringLiteral("CLIENTE1Click")); };
    ctx.exportarExcel = [this](const qv::db::DatasetTableModel &modelo, const QString &legenda,
                               const QList<int> &ordem) {
        ExportarExcel(modelo, legenda, ordem);
    };
    m_pesquisa = std::make_unique<qv::search::TForm_pesquisa>(m_dm.CONEX, m_dm.CDS_PESQG, std::move(ctx), this);
    g_janelaPrincipal = this;
}

QDate TForm1::hoje() const
{
    return m_hoje.isValid() ? m_hoje : QDate::currentDate();
}

// ---- creation, show, activation -------------------------------------------------------------

void TForm1::FormCreate(int bancoAtualizado)
{
    if (bancoAtualizado == 1) {
        VerltimaStatusVerso1Click();
        LBL_EXIBIR_AVISO->show();
    }
    const QString fundo = qv::dataPath(QStringLiteral("DADOS/imagem_fundo.jpg"));
    if (QFileInfo::exists(fundo))
        IMG_FUNDO->carregar(fundo);
    // the daily end of expired promotions
    try {
        const auto ultima = qv::config::registro::chqPromo();
        if (ultima && qv::parseDate(ultima->trimmed()) != hoje()) {
            TIMER_CHQPROMO->start();
            QCoreApplication::processEvents();
        }
        executarPromocoesDiarias(m_dm.CONEX, hoje());
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
    }
    TIMER_CHQPROMO->stop();
    LBL_CHQPROMO->hide();
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TForm1::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (!m_mostrada) {
        m_mostrada = true;
        FormShow();
        QTimer::singleShot(0, this, [this] { FormActivate(); });
    }
}

void TForm1::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && m_mostrada)
        verificarAtualizacaoSemanal();
}

void TForm1::FormShow()
{
    qv::config::ConfigIni ini;
    carregarConfiguracao(m_estado, ini);
    m_dm.PrefixoServidor = m_estado.cfg.PrefixoServidor;
    if (m_nfe)
        m_nfe->setVisible(m_estado.cfg.CfgEmitirNF == 1);

    // background of the settings
    if (!m_estado.cfg.PlanoF.isEmpty() && QFileInfo::exists(m_estado.cfg.PlanoF) && IMG_FUNDO->carregar(m_estado.cfg.PlanoF))
        IMG_FUNDO->setEsticar(m_estado.cfg.PlanoImgExt);

    // printers
    const QStringList impressoras = qv::printing::printerNames();
    if (!carregarImpressoras(m_estado, ini, impressoras, NomeImpressoraPadrao()) && !m_avisouSemImpressora) {
        m_avisouSemImpressora = true;
        Messages::warning(kSemImpressoras, this);
    }

    // company, version, cards
    try {
        carregarEmpresa(m_estado, m_dm.CONEX);
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
    }
    try {
        m_estado.Versao = lerVersao(m_dm.CONEX);
        LBL_VERSAO->setText(m_estado.Versao);
    } catch (const qv::db::DbError &e) {
        Messages::error(kFalhaVersao + e.message(), this);
    }
    atualizarStatus();

    if (m_estado.cfg.CfgAvisoApagar == 1) {
        try {
            abrirPagarHoje(CDS_APAGARHOJE, m_dm.CONEX, hoje());
            m_estado.PainelPagarData1 = qv::formatDate(hoje().addDays(-30));
            m_estado.PainelPagarData2 = qv::formatDate(hoje());
            LBL_CAPTION_APAGAR->setText(kCaptionPagar);
            if (!CDS_APAGARHOJE.isEmpty()) {
                Timer1->start(1000);
                PANEL_APAGAR->move(275, 96);
                PANEL_APAGAR->show();
                PANEL_APAGAR->raise();
                LBL_TOTALPAG->setText(totalFormatado(CDS_APAGARHOJE, QStringLiteral("VLR_PAG")));
                DBGrid1->resizeColumnsToContents();
            }
            abrirChequesHoje(CDS_CHQHOJE, m_dm.CONEX, hoje());
            if (!CDS_CHQHOJE.isEmpty()) {
                Timer1->start(1000);
                Panel_cheques->move(278, 449);
                Panel_cheques->show();
                Panel_cheques->raise();
                LBL_TOTALCHQ->setText(totalFormatado(CDS_CHQHOJE, QStringLiteral("VALOR_CHQ")));
                DBGrid2->resizeColumnsToContents();
            }
        } catch (const qv::db::DbError &e) {
            Messages::error(e.message(), this);
        }
    }
    try {
        carregarCartoes(m_estado, m_dm.CONEX);
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
    }
    atualizarRotulosEmpresa();

    try {
        m_estado.AvisoBackup = avisoBackupDevido(m_dm.CONEX, hoje()) ? 1 : 0;
    } catch (const qv::db::DbError &) {
        m_estado.AvisoBackup = 0;
    }
    if (m_estado.AvisoBackup == 1) {
        AvisoBackupToggles = 0;
        Timer2->setInterval(300);
    }
}

void TForm1::FormActivate()
{
    if (m_dm.PrimeiraCarga == 1) {
        QCoreApplication::processEvents();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        testarTabelasPrimeiraCarga(m_dm, this);
        QApplication::restoreOverrideCursor();
        m_dm.PrimeiraCarga = 0;
    }
    verificarAtualizacaoSemanal();
}

void TForm1::verificarAtualizacaoSemanal()
{
    qv::config::ConfigIni ini;
    if (ini.marcarChecagemSeDevida(hoje()))
        verificadorAtualizacao().ChecarNovaVersao(this, m_estado.Versao);
}

// ---- timers and panels ------------------------------------------------------------------------

void TForm1::Timer1Timer()
{
    if (m_estado.cfg.CfgAvisoApagar != 1) {
        Timer1->stop();
        return;
    }
    const bool pagar = CDS_APAGARHOJE.isOpen() && !CDS_APAGARHOJE.isEmpty();
    const bool cheques = CDS_CHQHOJE.isOpen() && !CDS_CHQHOJE.isEmpty();
    // three toggles, one a second; the fourth tick leaves the panels shown
    if (Timer1Tag <= 2) {
        if (pagar)
            PANEL_APAGAR->setVisible(PANEL_APAGAR->isHidden());
        if (cheques)
            Panel_cheques->setVisible(Panel_cheques->isHidden());
        ++Timer1Tag;
    } else {
        Timer1Tag = 0;
        Timer1->stop();
        PANEL_APAGAR->setVisible(pagar);
        Panel_cheques->setVisible(cheques);
    }
}

void TForm1::Timer2Timer()
{
    if (m_estado.AvisoBackup == 1) {
        const bool v = LBL_AVISOBACKUP->isHidden();
        LBL_AVISOBACKUP->setVisible(v);
        LBL_AVISOBACKUP2->setVisible(v);
        if (++AvisoBackupToggles >= 11) {
            m_estado.AvisoBackup = 0;
            LBL_AVISOBACKUP->show();
            LBL_AVISOBACKUP2->show();
        }
    }
    atualizarStatus();
}

void TForm1::DBGrid1DblClick()
{
    if (m_estado.operador.NivelOperador == 4) {
        Messages::warning(recusa::R, this);
        return;
    }
    if (m_estado.operador.PermMovgRc != 1) {
        Messages::warning(recusa::ConsultaPagar, this);
        return;
    }
    m_estado.PagarViaPainel = 1;
    ContextoJanela ctx{QStringLiteral("TForm_pagar"), QStringLiteral("DBGrid1DblClick"), m_dm, m_estado, this,
                       {{QStringLiteral("aba"), QStringLiteral("Movimento geral")},
                        {QStringLiteral("tag"), 1},
                        {QStringLiteral("DateEdit1"), m_estado.PainelPagarData1},
                        {QStringLiteral("DateEdit2"), m_estado.PainelPagarData2}}};
    if (!m_registro->abrir(ctx))
        m_estado.PagarViaPainel = 0;
}

void TForm1::IdHTTP1WorkBegin(qint64 tamanho)
{
    m_estado.TamanhoDownload = tamanho;
    // the gauge counts in kilobytes: a large download fits its int range
    Gauge1->setRange(0, int(std::max<qint64>(1, tamanho / 1024)));
    Gauge1->setValue(0);
}

void TForm1::IdHTTP1Work(qint64 recebido)
{
    QCoreApplication::processEvents();
    Gauge1->setValue(int(std::min<qint64>(recebido / 1024, Gauge1->maximum())));
    Gauge1->show();
    LBL_VerAtual->setText(QStringLiteral("Verificando Atualização"));
    LBL_VerAtual->show();
}

void TForm1::IdHTTP1WorkEnd()
{
    Gauge1->setValue(Gauge1->maximum());
    Gauge1->hide();
    LBL_VerAtual->hide();
}

void TForm1::DBGrid2DblClick()
{
    executar(QStringLiteral("ControledeChquesPr1Click"));
}

void TForm1::VerltimaStatusVerso1Click()
{
    try {
        m_estado.Versao = lerVersao(m_dm.CONEX);
    } catch (const qv::db::DbError &e) {
        Messages::error(kFalhaVersao + e.message(), this);
    }
    LBL_VERSAO->setText(m_estado.Versao);
    RichEdit1->setHtml(QStringLiteral("<p>Banco de dados na versão <b>%1</b>.</p>"
                                      "<p>As correções e novidades de cada versão estão no Manual de Ajuda (F1).</p>")
                           .arg(m_estado.Versao.toHtmlEscaped()));
    LBL_EXIBIR_AVISO->hide();
    Panel_atualiza->move(259, 71);
    Panel_atualiza->show();
    Panel_atualiza->raise();
}

void TForm1::Label2DblClick()
{
    try {
        Messages::info(adicionarCamposCestSntf(m_dm.CONEX), this);
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
    }
}

void TForm1::mostrarContagemExclusiva()
{
    if (QAction *a = m_acoes.value(QStringLiteral("ContagemExclusivaEstoque1Click")))
        a->setVisible(true);
    m_estado.ContagemExclusivaVisivel = true;
    Messages::info(QStringLiteral("Sistema de Contagem de Estoque Exclusiva Ativo com Sucesso!"), this,
                   QStringLiteral("Quorvel"));
}

bool TForm1::eventFilter(QObject *o, QEvent *e)
{
    if (o == Label2 && e->type() == QEvent::MouseButtonDblClick) {
        executar(QStringLiteral("Label2DblClick"));
        return true;
    }
    if ((o == PANEL_APAGAR || o == Panel_cheques) && e->type() == QEvent::MouseButtonDblClick) {
        static_cast<QWidget *>(o)->hide();
        return true;
    }
    if ((o == LBL_AVISOBACKUP || o == LBL_AVISOBACKUP2) && e->type() == QEvent::MouseButtonRelease) {
        executar(QStringLiteral("Backup1Click"));
        return true;
    }
    if (e->type() == QEvent::MouseMove && Timer1->isActive() &&
        (o == DBGrid1->viewport() || o == DBGrid2->viewport())) {
        Timer1->stop();
        Timer1Tag = 0;
        PANEL_APAGAR->setVisible(CDS_APAGARHOJE.isOpen() && !CDS_APAGARHOJE.isEmpty());
        Panel_cheques->setVisible(CDS_CHQHOJE.isOpen() && !CDS_CHQHOJE.isEmpty());
    }
    return QMainWindow::eventFilter(o, e);
}

// ---- commands ---------------------------------------------------------------------------------

QAction *TForm1::acao(const QString &comando) const
{
    return m_acoes.value(comando);
}

bool TForm1::executar(const QString &id, const QVariantMap &extras)
{
    const Comando *c = comando(id);
    if (!c)
        return false;
    if (id == QLatin1String("Backup1Click")) {
        // the warning stops as soon as the operator goes for the backup
        m_estado.AvisoBackup = 0;
        LBL_AVISOBACKUP->hide();
        LBL_AVISOBACKUP2->hide();
    }
    const auto recusado = recusaDoComando(*c, m_estado, [this](const QString &col) { return VerificaPermissao(col); });
    if (recusado) {
        Messages::warning(*recusado, this);
        return false;
    }
    if (c->janela.isEmpty())
        return acaoInterna(id);

    if ((id == QLatin1String("ExportarDados1Click") || id == QLatin1String("Importardados1Click")) &&
        m_estado.cfg.CfgMon == 1) {
        m_dm.GravarMonit(id == QLatin1String("ExportarDados1Click") ? QStringLiteral("ENTROU EM EXPORTAR DADOS")
                                                                     : QStringLiteral("ENTROU EM IMPORTAR DADOS"),
                         m_estado.operador.CodOperador);
    }
    ContextoJanela ctx{c->janela, id, m_dm, m_estado, this, extras};
    m_registro->abrir(ctx);
    atualizarStatus();
    return true;
}

bool TForm1::acaoInterna(const QString &id)
{
    if (id == QLatin1String("ransfernciaparaFiliais1Click")) {
        m_estado.ModoOutrasSaidas = QStringLiteral("Transf");
        Messages::warning(QStringLiteral("Sistema ATIVO para realizar registro de transferências para Filias. Favor vá "
                                         "à tela de VENDAS BALCÃO e pode inicar o processo!"),
                          this, QStringLiteral("Quorvel"));
    } else if (id == QLatin1String("Dev_mercClick")) {
        m_estado.ModoOutrasSaidas = QStringLiteral("Devol");
        Messages::warning(QStringLiteral("Sistema ATIVO para realizar registro de Devolução de Mercadorias Compradas. "
                                         "Favor vá à tela de VENDAS BALCÃO e pode inicar o processo!"),
                          this, QStringLiteral("Quorvel"));
    } else if (id == QLatin1String("Atualizao1Click")) {
        Messages::info(QStringLiteral("Este banco de dados já está atualizado para a versão atual!"), this);
    } else if (id == QLatin1String("VerificarAtualizaes1Click")) {
        verificadorAtualizacao().verificarAgora(this, m_estado.Versao);
    } else if (id == QLatin1String("Abacor1Click")) {
        return Abacor1Click();
    } else if (id == QLatin1String("ManualdeAjuda1Click")) {
        AbrirAjuda();
    } else if (id == QLatin1String("VideoAulasBsicas1Click")) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QString url = qv::config::ConfigIni().arquivo().readString(
            QStringLiteral("LINKS"), QStringLiteral("VIDEO_AULAS"), QStringLiteral("https://www.quorvel.com.br/videoaulas"));
        const bool aberto = abrirNoDesktop(url);
        QApplication::restoreOverrideCursor();
        if (!aberto)
            Messages::warning(kSemNavegador.arg(url), this);
    } else if (id == QLatin1String("VerltimaStatusVerso1Click")) {
        VerltimaStatusVerso1Click();
    } else if (id == QLatin1String("img_operador2Click")) {
        qv::login::trocarOperador(m_dm, m_estado.operador, m_estado.cfg.CfgMon, this);
        atualizarStatus();
    } else if (id == QLatin1String("IMG_SAIR2Click")) {
        sair();
    } else if (id == QLatin1String("img_nfe2Click")) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ok = iniciarModuloFiscal().isEmpty();
        QApplication::restoreOverrideCursor();
        if (!ok) {
            Messages::warning(QStringLiteral("Não foi possível localizar o programa de emissão de Nota Fiscal instalado. "
                                             "Você será direcionado ao link para Baixar e Instalar..."),
                              this, QStringLiteral("Quorvel"));
            abrirNoDesktop(qv::config::ConfigIni().arquivo().readString(
                QStringLiteral("LINKS"), QStringLiteral("DOWNLOAD_FISCAL"), QStringLiteral("https://www.quorvel.com.br/fiscal")));
        }
    } else if (id == QLatin1String("INVENTRIOANUAL1Click")) {
        INVENTRIOANUAL1Click();
    } else if (id == QLatin1String("rocarImagemdeFundo1Click")) {
        rocarImagemdeFundo1Click();
    } else if (id == QLatin1String("Label2DblClick")) {
        Label2DblClick();
    } else if (id == QLatin1String("ContagemExclusivaAtivar")) {
        mostrarContagemExclusiva();
    } else {
        return false;
    }
    return true;
}

void TForm1::sair()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qv::startup::copiasDeSeguranca(m_dm);
    QApplication::restoreOverrideCursor();
    close();
}

void TForm1::closeEvent(QCloseEvent *e)
{
    if (!m_fechada) {
        m_fechada = true;
        Timer1->stop();
        Timer2->stop();
        CDS_APAGARHOJE.close();
        CDS_CHQHOJE.close();
        qv::startup::fecharProgramaPrincipal(m_dm, m_estado.operador, m_estado.cfg.CfgMon);
    }
    e->accept();
}

// ---- services ---------------------------------------------------------------------------------

void TForm1::AbrirImpressao(std::unique_ptr<qv::report::Report> relatorio, const QString &titulo)
{
    qv::printing::AbrirImpressao(std::move(relatorio), titulo, LBL_EMPRESA->text(), this);
}

QString TForm1::ExportarExcel(const qv::db::DatasetTableModel &grade, const QString &legenda, const QList<int> &ordem)
{
    return qv::mainwindow::ExportarExcel(grade, legenda, this, ordem);
}

void TForm1::AbrirAjuda()
{
    qv::mainwindow::AbrirAjuda(this);
}

bool TForm1::VerificaPermissao(const QString &coluna, int codOperador)
{
    try {
        return qv::mainwindow::VerificaPermissao(m_dm.CONEX, coluna, codOperador);
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
        return false;
    }
}

bool TForm1::abrir_formAcesso()
{
    const bool ok = qv::login::abrirFormAcesso(m_dm, m_estado.operador, m_estado.cfg.CfgMon, this);
    atualizarStatus();
    return ok;
}

bool TForm1::Abacor1Click()
{
    return qv::mainwindow::Abacor1Click(this);
}

QString TForm1::NomeImpressoraPadrao() const
{
    return qv::mainwindow::NomeImpressoraPadrao();
}

void TForm1::atualizarImpressoras()
{
    resolverImpressoras(m_estado, qv::printing::printerNames());
}

QString TForm1::ObterPastaBanco() const
{
    return pastaDoBanco(m_dm.CONEX.isOpen() ? m_dm.CONEX.params().database : m_dm.localizacao().database,
                        m_estado.cfg.PrefixoServidor);
}

void TForm1::INVENTRIOANUAL1Click()
{
    CabecalhoInventario cab;
    cab.razao = LBL_NOMERAZAO->text();
    cab.endereco = m_estado.EmpEndereco;
    cab.bairro = m_estado.EmpBairro;
    cab.cidadeUf = m_estado.EmpCidadeUf;
    cab.cep = m_estado.EmpCep;
    cab.fone = m_estado.EmpFone;
    cab.cnpj = LBL_CNPJ->text();
    cab.inscEst = m_estado.EmpInscEst;
    atualizarImpressoras();
    cab.impressora = m_estado.NomeImpRelatorio;
    std::unique_ptr<qv::report::Report> rel;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // the year goes in after the products are read; the label is set below
        rel = montarInventario(m_dm.CONEX, cab, QString());
    } catch (const qv::db::DbError &e) {
        QApplication::restoreOverrideCursor();
        Messages::error(e.message(), this);
        return;
    }
    QApplication::restoreOverrideCursor();
    const QString ano = (perguntarTexto ? perguntarTexto(kInventarioTituloPergunta, kInventarioPergunta)
                                        : QInputDialog::getText(this, kInventarioTituloPergunta, kInventarioPergunta))
                            .trimmed();
    if (ano.isEmpty()) {
        Messages::error(kInventarioSemAno, this);
        return;
    }
    if (auto *l = rel->label(QStringLiteral("QRL_DataInventario")))
        l->setText(QStringLiteral("Em 31 de dezembro de ") + ano);
    AbrirImpressao(std::move(rel), kInventarioTitulo);
}

void TForm1::rocarImagemdeFundo1Click()
{
    PainelImagemFundo p(*this, m_estado.cfg);
    p.exec();
}

void TForm1::aplicarImagemFundo(const QString &arquivo, bool esticar)
{
    qv::config::ConfigIni ini;
    QString gravar;
    if (!arquivo.isEmpty() && QFileInfo::exists(arquivo)) {
        if (IMG_FUNDO->carregar(arquivo))
            gravar = arquivo;
        else
            Messages::error(QStringLiteral("Não foi possível carregar a imagem %1").arg(arquivo), this);
    }
    ini.gravarImagemFundo(gravar, esticar);
    if (!gravar.isEmpty())
        m_estado.cfg.PlanoF = gravar;
    m_estado.cfg.PlanoImgExt = esticar;
    IMG_FUNDO->setEsticar(esticar);
}

} // namespace qv::mainwindow
