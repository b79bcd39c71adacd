// Start-up of the main window on a real database: settings, printers, company, cards,
// the daily promotions, the due payables and cheques panels, the backup warning and the
// weekly update check.
#include "fixture.h"

#include "qv/config/configini.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/mainwindow/atualizacao.h"
#include "qv/mainwindow/inicio.h"
#include "qv/receipt/panel_recibo.h"
#include "qv/schema/upgrade.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv::mainwindow;

namespace {

void gravarExtra(const QString &chave, const QString &valor)
{
    qv::config::ConfigIni().arquivo().writeString(QStringLiteral("EXTRA"), chave, valor);
}

void inserirPagar(qv::db::Connection &c, int lanc, const QDate &venc, double valor, const QString &especie = {})
{
    c.exec(QStringLiteral("insert into PAGAR (LANC_PAG, VENC_PAG, VLR_PAG, DESCR_PAG, ESPECIE_PAG) values (:L, :V, :VL, "
                          "'ALUGUEL', :E)"),
           {{QStringLiteral("L"), lanc}, {QStringLiteral("V"), venc}, {QStringLiteral("VL"), valor},
            {QStringLiteral("E"), especie.isEmpty() ? QVariant() : QVariant(especie)}});
}

void inserirCheque(qv::db::Connection &c, int cod, const QDate &bomPara, double valor)
{
    c.exec(QStringLiteral("insert into CHEQUES_PRE (AUTCOD_CHQ, BOMPARA_CHQ, VALOR_CHQ, PROPRI_CHQ, N_CHQ) values "
                          "(:C, :B, :V, 'JOSÉ DA SILVA', '000123')"),
           {{QStringLiteral("C"), cod}, {QStringLiteral("B"), bomPara}, {QStringLiteral("V"), valor}});
}

TEST(Promocoes, OntemNoRegistroRodaUmaVezComAData)
{
    qvtest::Ambiente a;
    const QDate hoje = QDate::currentDate();
    a.con().exec(QStringLiteral("insert into PRODUTOS (COD_PROD, NOME_PROD, PROMOCAO, VALIDADE_PROMO, PROMOCAOAT, "
                                "VALIDADEAT_PROMO) values (1, 'CANETA', 10, :V, 5, :V)"),
                 {{QStringLiteral("V"), hoje.addDays(-1)}});
    a.con().exec(QStringLiteral("insert into PRODUTOS (COD_PROD, NOME_PROD, PROMOCAO, VALIDADE_PROMO) values (2, 'LÁPIS', "
                                "7, :V)"),
                 {{QStringLiteral("V"), hoje.addDays(5)}});
    qv::config::registro::gravarChqPromo(hoje.addDays(-1));

    EXPECT_TRUE(executarPromocoesDiarias(a.con(), hoje));
    qv::db::Transaction tr(a.con(), qv::db::TransactionMode::ReadOnly);
    const auto p1 = qv::db::selectRow(tr, QStringLiteral("select PROMOCAO, VALIDADE_PROMO, PROMOCAOAT from PRODUTOS where COD_PROD = 1"));
    EXPECT_EQ(p1->value(QStringLiteral("PROMOCAO")).toDouble(), 0.0);
    EXPECT_TRUE(p1->value(QStringLiteral("VALIDADE_PROMO")).isNull());
    EXPECT_EQ(p1->value(QStringLiteral("PROMOCAOAT")).toDouble(), 0.0);
    EXPECT_EQ(qv::db::selectValue(tr, QStringLiteral("select PROMOCAO from PRODUTOS where COD_PROD = 2")).toDouble(), 7.0);
    tr.rollback();
    EXPECT_EQ(qv::parseDate(*qv::config::registro::chqPromo()), hoje);
    // a second start the same day runs nothing
    EXPECT_FALSE(executarPromocoesDiarias(a.con(), hoje));
}

TEST(Promocoes, SemValorNoRegistroSoGravaAData)
{
    qvtest::Ambiente a;
    EXPECT_FALSE(qv::config::registro::chqPromo().has_value());
    EXPECT_FALSE(executarPromocoesDiarias(a.con(), QDate(2025, 3, 10)));
    EXPECT_EQ(qv::parseDate(*qv::config::registro::chqPromo()), QDate(2025, 3, 10));
}

TEST(Paineis, AvisoApagarZeroNaoMostraPainel)
{
    qvtest::Ambiente a;
    a.logar(1);
    gravarExtra(QStringLiteral("AVISO_APAGAR"), QStringLiteral("0"));
    inserirPagar(a.con(), 1, QDate::currentDate(), 150.5);
    inserirCheque(a.con(), 1, QDate::currentDate(), 80);
    TForm1 &w = a.criar();
    w.FormShow();
    EXPECT_TRUE(w.PANEL_APAGAR->isHidden());
    EXPECT_TRUE(w.Panel_cheques->isHidden());
    EXPECT_FALSE(w.Timer1->isActive());
    w.Timer1Timer();
    EXPECT_TRUE(w.PANEL_APAGAR->isHidden());
}

TEST(Paineis, ContasDoPeriodoECheques)
{
    qvtest::Ambiente a;
    a.logar(1);
    gravarExtra(QStringLiteral("AVISO_APAGAR"), QStringLiteral("1"));
    const QDate hoje = QDate::currentDate();
    inserirPagar(a.con(), 1, hoje, 150.5);
    inserirPagar(a.con(), 2, hoje.addDays(-30), 1000, QStringLiteral("Cheque"));
    inserirPagar(a.con(), 3, hoje.addDays(-31), 999);  // outside the 30 days
    inserirPagar(a.con(), 4, hoje.addDays(1), 999);    // not due yet
    inserirCheque(a.con(), 1, hoje, 80);
    inserirCheque(a.con(), 2, hoje.addDays(-2), 20.25);
    inserirCheque(a.con(), 3, hoje.addDays(1), 999);
    TForm1 &w = a.criar();
    w.FormShow();
    EXPECT_FALSE(w.PANEL_APAGAR->isHidden());
    EXPECT_EQ(w.CDS_APAGARHOJE.recordCount(), 2);
    EXPECT_EQ(w.LBL_TOTALPAG->text(), QStringLiteral("R$ 1.150,50"));
    EXPECT_FALSE(w.Panel_cheques->isHidden());
    EXPECT_EQ(w.CDS_CHQHOJE.recordCount(), 2);
    EXPECT_EQ(w.LBL_TOTALCHQ->text(), QStringLiteral("R$ 100,25"));
    EXPECT_TRUE(w.Timer1->isActive());
    EXPECT_EQ(w.PANEL_APAGAR->pos(), QPoint(275, 96));
    // overdue row in red... the cheque row in purple
    const QModelIndex cheque = w.DBGrid1->model()->index(0, 0);
    EXPECT_EQ(w.DBGrid1->model()->data(cheque, Qt::ForegroundRole).value<QColor>(), QColor(0x80, 0x00, 0x80));
    // three blinks, one a second, then both panels stay
    const bool escondidos[] = {true, false, true};
    for (bool escondido : escondidos) {
        w.Timer1Timer();
        EXPECT_EQ(w.PANEL_APAGAR->isHidden(), escondido);
        EXPECT_EQ(w.Panel_cheques->isHidden(), escondido);
        EXPECT_TRUE(w.Timer1->isActive());
    }
    w.Timer1Timer();
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_FALSE(w.PANEL_APAGAR->isHidden());
    EXPECT_FALSE(w.Panel_cheques->isHidden());
}

// Cheques due yesterday and three days ago, on databases whose CHEQUES_SEL came from
// earlier installations with either order of its two dates: the start brings the body
// up to date, and the panel lists yesterday's cheque only.
TEST(Paineis, ChequesDoPeriodoComOProcedimentoDeQualquerInstalacao)
{
    const char *corpoAntigo = "CREATE OR ALTER PROCEDURE CHEQUES_SEL (DATA DATE, DATA2 DATE) RETURNS (EMISSAO_CHQ DATE, "
                              "PROPRI_CHQ VARCHAR(60), BOMPARA_CHQ DATE, VALOR_CHQ DOUBLE PRECISION, BANCO VARCHAR(30), "
                              "N_CHQ VARCHAR(10), STATUS_CHQ VARCHAR(15), DATA_POSTADO DATE, AUTCOD_CHQ INTEGER) AS "
                              "BEGIN FOR SELECT EMISSAO_CHQ, PROPRI_CHQ, BOMPARA_CHQ, VALOR_CHQ, BANCO, N_CHQ, STATUS_CHQ, "
                              "DATA_POSTADO, AUTCOD_CHQ FROM CHEQUES_PRE WHERE BOMPARA_CHQ BETWEEN %1 AND "
                              "DATA_COMPEN IS NULL INTO :EMISSAO_CHQ, :PROPRI_CHQ, :BOMPARA_CHQ, :VALOR_CHQ, :BANCO, "
                              ":N_CHQ, :STATUS_CHQ, :DATA_POSTADO, :AUTCOD_CHQ DO SUSPEND; END";
    // (today, today - 2) as the main window passes them, and the reverse
    for (const char *periodo : {":DATA2 AND :DATA", ":DATA AND :DATA2"}) {
        SCOPED_TRACE(periodo);
        qvtest::Ambiente a;
        a.logar(1);
        const QDate hoje = QDate::currentDate();
        inserirCheque(a.con(), 1, hoje.addDays(-1), 80);
        inserirCheque(a.con(), 2, hoje.addDays(-3), 999);
        a.con().exec(QString::fromLatin1(corpoAntigo).arg(QString::fromLatin1(periodo)));
        const auto r = qv::schema::atualizarBanco(a.con(), [](const QString &) {});
        ASSERT_TRUE(r.ok) << r.erro.toStdString();
        TForm1 &w = a.criar();
        w.FormShow();
        EXPECT_FALSE(w.Panel_cheques->isHidden());
        EXPECT_EQ(w.CDS_CHQHOJE.recordCount(), 1);
        EXPECT_EQ(w.LBL_TOTALCHQ->text(), QStringLiteral("R$ 80,00"));
    }
}

TEST(Paineis, SoChequesMostraSoOPainelDeCheques)
{
    qvtest::Ambiente a;
    a.logar(1);
    inserirCheque(a.con(), 1, QDate::currentDate(), 80);
    TForm1 &w = a.criar();
    w.FormShow();
    EXPECT_TRUE(w.PANEL_APAGAR->isHidden());
    EXPECT_FALSE(w.Panel_cheques->isHidden());
    EXPECT_TRUE(w.Timer1->isActive());
    w.Timer1Timer();
    EXPECT_TRUE(w.Panel_cheques->isHidden()); // blinking
    EXPECT_TRUE(w.PANEL_APAGAR->isHidden());
    // a double click on the panel itself puts it away
    w.Timer1->stop();
    w.Panel_cheques->show();
    QTest::mouseDClick(w.Panel_cheques, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(w.Panel_cheques->isHidden());
}

TEST(Paineis, DuploCliqueNoPagarAbreOContasAPagarDoPeriodo)
{
    qvtest::Ambiente a;
    a.logar(3);
    inserirPagar(a.con(), 1, QDate::currentDate(), 10);
    TForm1 &w = a.criar();
    w.FormShow();
    a.limpar();
    a.sessao.PermMovgRc = 0;
    w.DBGrid1DblClick();
    EXPECT_EQ(a.mensagens.last(), recusa::ConsultaPagar);
    EXPECT_TRUE(a.abertas.empty());
    a.sessao.PermMovgRc = 1;
    w.DBGrid1DblClick();
    ASSERT_EQ(a.abertas.size(), 1u);
    EXPECT_EQ(a.abertas[0].janela, QStringLiteral("TForm_pagar"));
    EXPECT_EQ(w.estado().PagarViaPainel, 1);
    EXPECT_EQ(w.estado().PainelPagarData2, qv::formatDate(QDate::currentDate()));
    a.sessao.NivelOperador = 4;
    a.limpar();
    w.DBGrid1DblClick();
    EXPECT_EQ(a.mensagens.last(), recusa::R);
}

struct CasoBackup
{
    std::vector<std::pair<int, QString>> linhas; // days ago (or -1 for a literal status) and status
    bool aviso;
};

TEST(Backup, AvisoConformeOsBackupsRegistrados)
{
    const QDate hoje(2025, 3, 25);
    const auto st = [&](int dias) { return hoje.addDays(-dias).toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" 10:00"); };
    const std::vector<CasoBackup> casos = {
        {{}, false},                                           // no successful backup recorded: no warning
        {{{1, st(1)}, {2, st(10)}}, false},                    // yesterday and ten days ago
        {{{1, st(10)}}, true},                                 // only ten days ago
        {{{1, st(2)}}, false},                                 // two days ago is still in time
        {{{1, st(3)}}, true},
        {{{1, QStringLiteral("Falhou")}}, false},              // only a failed one: none recorded
    };
    qvtest::Ambiente a;
    for (const CasoBackup &c : casos) {
        a.con().exec(QStringLiteral("delete from BKP"));
        for (const auto &[cod, status] : c.linhas)
            a.con().exec(QStringLiteral("insert into BKP (COD_BKP, STATUS) values (:C, :S)"),
                         {{QStringLiteral("C"), cod}, {QStringLiteral("S"), status}});
        EXPECT_EQ(avisoBackupDevido(a.con(), hoje), c.aviso) << c.linhas.size();
    }
}

TEST(Backup, AvisoPiscaOnzeVezesEFica)
{
    qvtest::Ambiente a;
    a.logar(1);
    // the one successful backup is 10 days old
    a.con().exec(QStringLiteral("insert into BKP (COD_BKP, STATUS) values (1, :S)"),
                 {{QStringLiteral("S"), QDate::currentDate().addDays(-10).toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" 10:00")}});
    TForm1 &w = a.criar();
    w.FormShow();
    EXPECT_EQ(w.estado().AvisoBackup, 1);
    EXPECT_EQ(w.Timer2->interval(), 300);
    for (int i = 0; i < 11; ++i)
        w.Timer2Timer();
    EXPECT_EQ(w.estado().AvisoBackup, 0);
    EXPECT_FALSE(w.LBL_AVISOBACKUP->isHidden());
    // the backup command stops it
    w.executar(QStringLiteral("Backup1Click"));
    EXPECT_TRUE(w.LBL_AVISOBACKUP->isHidden());
    ASSERT_EQ(a.abertas.size(), 1u);
    EXPECT_EQ(a.abertas[0].janela, QStringLiteral("TForm_bacrest"));
}

TEST(Mostrar, CarregaConfiguracaoEmpresaCartoesEVersao)
{
    qvtest::Ambiente a;
    a.logar(2, QStringLiteral("JOÃO"));
    a.con().exec(QStringLiteral(
        "insert into EMPRESA (AUTCOD_EMP, NOME_FANT_EMP, NOME_RAZAO_EMP, END_EMP, BAIRRO_EMP, CIDADE_EMP, UF_EMP, "
        "CNPJ_EMP, CEP_EMP, INSC_EST_EMP, TX_JUROS, TIPO_JUR, USAR_OS) values (1, 'MERCADINHO BOA VISTA', "
        "'BOA VISTA COMÉRCIO LTDA', 'RUA DAS FLORES, 100', 'CENTRO', 'CAMPINAS', 'SP', '12345678000195', "
        "'13010-000', '123456789', 2.5, 1, 1)"));
    for (int i = 1; i <= 27; ++i)
        a.con().exec(QStringLiteral("insert into CARTOES (AUTCOD_CART, NOME_CART) values (:C, :N)"),
                     {{QStringLiteral("C"), i}, {QStringLiteral("N"), QStringLiteral("CARTÃO %1").arg(i)}});
    qv::config::ConfigIni().arquivo().deleteKey(QStringLiteral("EXTRA"), QStringLiteral("TIPOVCHEQUE"));
    TForm1 &w = a.criar();
    w.FormShow();
    const EstadoForm1 &e = w.estado();
    EXPECT_EQ(e.cfg.CfgTipoVCheque, QStringLiteral("A PRAZO"));
    EXPECT_EQ(e.EmpRazao, QStringLiteral("BOA VISTA COMÉRCIO LTDA"));
    EXPECT_EQ(e.EmpCidadeUf, QStringLiteral("CAMPINAS/SP"));
    EXPECT_TRUE(e.EmpFone.isEmpty());
    EXPECT_EQ(e.EmpTaxaJuros, 2.5);
    EXPECT_EQ(e.PainelCompleto, 1);
    EXPECT_EQ(e.Cartoes[1].nome, QStringLiteral("CARTÃO 1"));
    EXPECT_EQ(e.Cartoes[25].codigo, QStringLiteral("25"));
    EXPECT_EQ(w.LBL_EMPRESA->text(), QStringLiteral("MERCADINHO BOA VISTA"));
    EXPECT_EQ(w.LBL_CNPJ->text(), QStringLiteral("12.345.678/0001-95")); // stored bare, shown punctuated
    EXPECT_FALSE(e.Versao.isEmpty());
    EXPECT_EQ(w.StatusBar1[6]->text(), QStringLiteral("Versão ") + e.Versao);
    EXPECT_EQ(w.StatusBar1[3]->text(), QStringLiteral("Usuário: JOÃO"));
    EXPECT_EQ(w.StatusBar1[0]->text(), QStringLiteral("SISTEMA Comercial"));
    EXPECT_TRUE(w.StatusBar1[1]->text().startsWith(QStringLiteral("Data: ")));
}

TEST(Impressoras, PosicoesPorNomeEFaltas)
{
    qvtest::Ambiente a;
    qv::operators::OperatorSession s;
    EstadoForm1 e(s);
    qv::config::ConfigIni ini;
    e.cfg.ImpressoraPadrao = QStringLiteral("EPSON");
    e.cfg.ImpressoraComprovante = QStringLiteral("RETIRADA");
    EXPECT_TRUE(carregarImpressoras(e, ini, {QStringLiteral("HP"), QStringLiteral("BEMATECH"), QStringLiteral("EPSON")}, {}));
    EXPECT_EQ(e.ImpPadrao, QStringLiteral("2"));
    EXPECT_EQ(e.ImpComprovante, QStringLiteral("2"));
    EXPECT_EQ(e.NomeImpRelatorio, QStringLiteral("EPSON"));
    EXPECT_EQ(e.ImpPdf, qv::config::kAvisoSemImpressoraPdf);

    EstadoForm1 vazio(s);
    EXPECT_FALSE(carregarImpressoras(vazio, ini, {}, {}));
    EXPECT_EQ(vazio.ImpPadrao, QStringLiteral("0"));
    EXPECT_EQ(vazio.ImpCarne, QStringLiteral("0"));

    // PADRAO empty: the system's default is recorded
    EstadoForm1 novo(s);
    ini.arquivo().writeString(QStringLiteral("IMPRESSORA"), QStringLiteral("PADRAO"), QString());
    EXPECT_TRUE(carregarImpressoras(novo, ini, {QStringLiteral("HP"), QStringLiteral("ELGIN")}, QStringLiteral("ELGIN")));
    EXPECT_EQ(novo.ImpPadrao, QStringLiteral("1"));
    EXPECT_EQ(qv::config::ConfigIni().lerConfigSistema().ImpressoraPadrao, QStringLiteral("ELGIN"));
}

// The receipt panel takes the report and receipt printers and the roll settings; the roll is
// 56 mm wide only when a size other than "80mm" is set.
TEST(Impressoras, PainelDoReciboComAsImpressorasEABobina)
{
    qv::operators::OperatorSession s;
    struct Caso { QString tamBobina; qreal largura; };
    for (const Caso &c : {Caso{QString(), 80}, Caso{QStringLiteral("80mm"), 80}, Caso{QStringLiteral("56mm"), 56}}) {
        EstadoForm1 e(s);
        e.NomeImpRelatorio = QStringLiteral("HP");
        e.NomeImpComprovante = QStringLiteral("BEMATECH");
        e.cfg.CfgTamFonte = 11;
        e.cfg.CfgLimiteSup = 5;
        e.cfg.CfgLimiteEsq = 7;
        e.cfg.CfgTamBobina = c.tamBobina;
        qv::receipt::TForm_recibo w;
        qv::receipt::Panel_recibo &p = *w.panel();
        prepararImpressaoRecibo(p, e);
        EXPECT_EQ(p.impRelatorio, QStringLiteral("HP"));
        EXPECT_EQ(p.impComprovante, QStringLiteral("BEMATECH"));
        EXPECT_EQ(p.formatoBobina.tamFonte, 11);
        EXPECT_EQ(p.formatoBobina.limiteSup, 5);
        EXPECT_EQ(p.formatoBobina.limiteEsq, 7);
        EXPECT_EQ(p.formatoBobina.larguraMm, c.largura) << c.tamBobina.toStdString();
    }
}

TEST(Mostrar, SemImpressoraAvisaUmaVezEContinua)
{
    qvtest::Ambiente a;
    a.logar(1);
    TForm1 &w = a.criar();
    a.limpar();
    w.FormShow();
    w.FormShow();
    int avisos = 0;
    for (const auto &m : a.mensagens.shown())
        avisos += m.text == kSemImpressoras;
    EXPECT_EQ(avisos, 1); // offscreen has no printers
    EXPECT_FALSE(w.estado().Versao.isEmpty());
}

class VerificadorContador : public VerificadorAtualizacao
{
public:
    int vezes = 0;
    void ChecarNovaVersao(QWidget *, const QString &) override { ++vezes; }
};

TEST(Atualizacao, SeisDiasNaoChecaSeteChecaEGravaAData)
{
    qvtest::Ambiente a;
    a.logar(1);
    auto v = std::make_shared<VerificadorContador>();
    definirVerificadorAtualizacao(v);
    TForm1 &w = a.criar();
    const QDate hoje(2025, 6, 20);
    w.definirHoje(hoje);
    a.t.dm.PrimeiraCarga = 0;
    qv::config::ConfigIni ini;
    ini.arquivo().writeDate(QStringLiteral("ATUALIZA"), QStringLiteral("DataUltimaChecagem"), hoje.addDays(-6));
    w.FormActivate();
    EXPECT_EQ(v->vezes, 0);
    ini.arquivo().writeDate(QStringLiteral("ATUALIZA"), QStringLiteral("DataUltimaChecagem"), hoje.addDays(-7));
    w.FormActivate();
    EXPECT_EQ(v->vezes, 1);
    EXPECT_EQ(qv::config::ConfigIni().dataUltimaChecagem(), hoje);
    definirVerificadorAtualizacao(nullptr);
}

TEST(Atualizacao, PedidoSemVerificadorAvisaEODownloadMostraOProgresso)
{
    qvtest::Ambiente a;
    a.logar(1);
    TForm1 &w = a.criar();
    a.limpar();
    // no update check installed: the menu command says so
    EXPECT_TRUE(w.executar(QStringLiteral("VerificarAtualizaes1Click")));
    ASSERT_EQ(a.mensagens.shown().size(), 1u);
    EXPECT_EQ(a.mensagens.shown()[0].text, kModuloIndisponivel);

    EXPECT_TRUE(w.Gauge1->isHidden());
    EXPECT_TRUE(w.LBL_VerAtual->isHidden());
    w.IdHTTP1WorkBegin(4 * 1024 * 1024);
    EXPECT_EQ(w.estado().TamanhoDownload, 4 * 1024 * 1024);
    w.IdHTTP1Work(1024 * 1024);
    EXPECT_FALSE(w.Gauge1->isHidden());
    EXPECT_FALSE(w.LBL_VerAtual->isHidden());
    EXPECT_EQ(w.LBL_VerAtual->text(), QStringLiteral("Verificando Atualização"));
    EXPECT_EQ(w.Gauge1->value() * 4, w.Gauge1->maximum());
    w.IdHTTP1WorkEnd();
    EXPECT_EQ(w.Gauge1->value(), w.Gauge1->maximum());
    EXPECT_TRUE(w.Gauge1->isHidden());
    EXPECT_TRUE(w.LBL_VerAtual->isHidden());
}

TEST(PrimeiraCarga, TestaAsTabelasUmaVez)
{
    qvtest::Ambiente a;
    a.logar(1);
    TForm1 &w = a.criar();
    a.t.dm.PrimeiraCarga = 1;
    a.limpar();
    w.FormActivate();
    EXPECT_EQ(a.t.dm.PrimeiraCarga, 0);
    EXPECT_TRUE(a.mensagens.shown().empty()) << a.mensagens.last().toStdString();
    EXPECT_FALSE(a.t.dm.CDS_CLIENTE.isOpen());
}

// The check reads one row of each dataset's statement; a statement that fails still names
// its table, and the next table is checked all the same.
TEST(PrimeiraCarga, FalhaDeUmaTabelaDizQualEContinua)
{
    qvtest::Ambiente a;
    a.logar(1);
    TForm1 &w = a.criar();
    const QString antes = a.t.dm.CDS_CLIENTE.commandText();
    a.t.dm.CDS_CLIENTE.setCommandText(QStringLiteral("select * from CLIENTES where COLUNA_QUE_NAO_HA > 0"));
    a.t.dm.PrimeiraCarga = 1;
    a.limpar();
    w.FormActivate();
    a.t.dm.CDS_CLIENTE.setCommandText(antes);
    ASSERT_EQ(a.mensagens.shown().size(), 1u);
    EXPECT_TRUE(a.mensagens.last().startsWith(QStringLiteral("Houve uma falha ao carregar a tabela de CLIENTES. ")))
        << a.mensagens.last().toStdString();
    EXPECT_TRUE(a.mensagens.last().contains(QStringLiteral("COLUNA_QUE_NAO_HA")));
    EXPECT_EQ(a.t.dm.PrimeiraCarga, 0);
}

TEST(ImagemDeFundo, SalvarTrocaNaHoraEGuardaNoConfig)
{
    qvtest::Ambiente a;
    a.logar(1);
    TForm1 &w = a.criar();
    const QString arq = a.t.home.path() + QStringLiteral("/fundo.png");
    QImage img(64, 32, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    ASSERT_TRUE(img.save(arq));
    w.aplicarImagemFundo(arq, true);
    EXPECT_EQ(w.IMG_FUNDO->arquivo(), arq);
    EXPECT_TRUE(w.IMG_FUNDO->esticar());
    auto cfg = qv::config::ConfigIni().lerConfigSistema();
    EXPECT_EQ(cfg.PlanoF, arq);
    EXPECT_TRUE(cfg.PlanoImgExt);
    // only the stretch changes: the picture stays
    w.aplicarImagemFundo(QString(), false);
    EXPECT_EQ(w.IMG_FUNDO->arquivo(), arq);
    EXPECT_FALSE(w.IMG_FUNDO->esticar());
    cfg = qv::config::ConfigIni().lerConfigSistema();
    EXPECT_EQ(cfg.PlanoF, arq);
    EXPECT_FALSE(cfg.PlanoImgExt);
}

} // namespace
