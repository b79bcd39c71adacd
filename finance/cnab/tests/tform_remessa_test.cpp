// The boleto window's "ENVIAR REMESSA" and "LER RETORNO" tabs offscreen, as an operator
// uses them: search, mark, choose the kind, send; write off from the remitted list after
// the question; read a return from DADOS/BLT and settle it; the refusals.
#include "../../boletos/tests/lojajanela.h"
#include "qv/db/tablemodel.h"
#include "qv/finance/boletos/tform_boletos.h"
#include "qv/finance/cnab/remittancerun.h"
#include "qv/finance/cnab/relatorioretorno.h"
#include "qv/finance/cnab/returnsettlement.h"
#include "qv/messages.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <array>
#include <cstring>
#include <gtest/gtest.h>

using namespace boletostest;
using namespace qv::finance::cnab;

namespace {

struct Abas : ::testing::Test
{
    std::vector<bool> respostas; // answers to the questions, in turn (yes once they run out)
    qv::ScriptedMessages mensagens{[this](const qv::MessageRecord &r) {
        if (!r.question)
            return qv::MsgAnswer::Ok;
        if (respostas.empty())
            return qv::MsgAnswer::Yes;
        const bool sim = respostas.front();
        respostas.erase(respostas.begin());
        return sim ? qv::MsgAnswer::Yes : qv::MsgAnswer::No;
    }};
    LojaJanela l;
    void SetUp() override
    {
        l.cliente(7, QStringLiteral("JOSÉ DA SILVA"));
        for (int i = 1; i <= 3; ++i)
            l.parcela(i, 7, QString::number(i), QDate(2025, 3, 10).addMonths(i - 1), 150.0);
        l.conta({.autocod = 1, .banco = QStringLiteral("BANCO DO BRASIL"), .carteira = QStringLiteral("17")});
        l.conta({.autocod = 2, .banco = QStringLiteral("BANCO DO BRASIL"), .carteira = QStringLiteral("17"),
                 .ctrl = QStringLiteral("SIM"), .nome = QStringLiteral("BB CONTROLE")});
        l.conta({.autocod = 3, .banco = QStringLiteral("BANCO DO BRASIL"), .carteira = QStringLiteral("17"),
                 .nome = QStringLiteral("BB SEM LAYOUT")});
        l.sql(QStringLiteral("UPDATE CONTA_BOLETO SET NUM_BANCO = '001', CONVENIO = '1234567', LAYOUTREMSSA = 'c240', "
                             "CONT_REMESSA = 7, AGENCIA = '1234', DIG_AGENCIA = '5', NUM_CONTA = '12345', DIG_CONTA = '6'"));
        l.sql(QStringLiteral("UPDATE CONTA_BOLETO SET LAYOUTREMSSA = '' WHERE AUTOCOD = 3"));
        ComponenteBoleto c;
        const auto lista = pesquisar(l.con(), Pesquisa::SemBoletoPorCliente, {}, {}, QStringLiteral("7"), std::nullopt);
        ASSERT_TRUE(gerarBoletos(l.con(), c, *lerConta(l.con(), 1), l.empresa, lista, l.hoje).ok);
    }
    std::unique_ptr<TForm_boletos> abrir(int conta)
    {
        auto w = std::make_unique<TForm_boletos>(l.con(), l.empresa);
        w->hoje = QDate(2025, 5, 15);
        w->relogio = [] { return QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9)); };
        w->show();
        w->CMB_CONTABOLETO->setCurrentIndex(conta - 1);
        w->CMB_CONTABOLETOSelect();
        w->PageControl->setCurrentIndex(2);
        return w;
    }
    static void pesquisarCliente(TForm_boletos &w, int item, const QString &cliente = QStringLiteral("7"))
    {
        w.CMB_PESQREMESSA->setCurrentIndex(item);
        w.Ativa_campopesquisaRemessa();
        w.e_codpesq_r->setText(cliente);
        w.PesquisarRemessaClick();
    }
};

TEST_F(Abas, RemessaDeRegistroDepoisBaixaDoJaRemetido)
{
    auto w = abrir(1);
    EXPECT_FALSE(w->btn_IniciarGerarBoleto->isEnabled());
    EXPECT_FALSE(w->btn_imprimir->isEnabled());
    EXPECT_FALSE(w->btn_pdf->isEnabled());
    EXPECT_TRUE(w->PNL_DATAS_R->isVisible());
    w->CMB_PESQREMESSA->setCurrentIndex(2); // "-----": nothing shown, nothing searched
    w->Ativa_campopesquisaRemessa();
    EXPECT_FALSE(w->PNL_DATAS_R->isVisible());
    EXPECT_FALSE(w->PNL_CODIGO_R->isVisible());

    pesquisarCliente(*w, 1);
    ASSERT_EQ(w->listaRemessa().size(), 3u);
    w->Button5Click();
    EXPECT_EQ(mensagens.last(), kMsgEscolhaTipo);
    w->CMB_TIPOREMESSA->setCurrentIndex(0);
    w->CMB_TIPOREMESSASelect();
    w->Button5Click();
    EXPECT_EQ(mensagens.last(), kMsgMarqueRemessa);
    w->listaRemessa()[0].marca = 1;
    w->listaRemessa()[1].marca = 1;
    w->Button5Click();
    EXPECT_EQ(mensagens.last(), kMsgRemessaCriada + QStringLiteral("\n\n") + kMsgNomeArquivo
                                    + QStringLiteral("Remessa001_07032025_140509.REM"));
    EXPECT_TRUE(QFileInfo::exists(QDir(pastaBlt()).filePath(QStringLiteral("Remessa001_07032025_140509.REM"))));
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT CONT_REMESSA FROM CONTA_BOLETO WHERE AUTOCOD = 1")), QStringList{QStringLiteral("8")});
    EXPECT_EQ(w->listaRemessa().size(), 1u); // the list reloaded: the two left the "not remitted" search

    pesquisarCliente(*w, 4);
    ASSERT_EQ(w->listaRemessa().size(), 2u);
    const QModelIndex remeteu = w->GRID_REMESSA->model()->index(0, 13);
    EXPECT_EQ(remeteu.data().toString(), QStringLiteral("S"));
    EXPECT_EQ(remeteu.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

    // write-off: the question first; No stops, Yes sends with the next number
    w->CMB_TIPOREMESSA->setCurrentIndex(1);
    w->listaRemessa()[0].marca = 1;
    w->relogio = [] { return QDateTime(QDate(2025, 3, 7), QTime(14, 6, 0)); };
    respostas = {false};
    const size_t antes = mensagens.shown().size();
    w->Button5Click();
    ASSERT_EQ(mensagens.shown().size(), antes + 1);
    EXPECT_EQ(mensagens.last(), kPerguntaBaixar);
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT CONT_REMESSA FROM CONTA_BOLETO WHERE AUTOCOD = 1")), QStringList{QStringLiteral("8")});
    w->Button5Click();
    EXPECT_EQ(mensagens.last(), kMsgRemessaCriada + QStringLiteral("\n\n") + kMsgNomeArquivo
                                    + QStringLiteral("Remessa001_07032025_140600.REM"));
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT CONT_REMESSA FROM CONTA_BOLETO WHERE AUTOCOD = 1")), QStringList{QStringLiteral("9")});
}

TEST_F(Abas, RecusasDeControleDoBancoELayout)
{
    for (auto [conta, texto] : {std::pair{2, qv::finance::boletos::msg::ControleDoBanco}, std::pair{3, kMsgSemLayout}}) {
        auto w = abrir(conta);
        w->CMB_TIPOREMESSA->setCurrentIndex(1); // even "Baixar Título": refused before its question
        w->Button5Click();
        EXPECT_EQ(mensagens.last(), texto);
        EXPECT_FALSE(mensagens.shown().back().question);
    }
    auto w = abrir(2);
    w->PageControl->setCurrentIndex(3);
    w->Button7Click();
    EXPECT_EQ(mensagens.last(), qv::finance::boletos::msg::ControleDoBanco);
}

TEST_F(Abas, RetornoLidoDaPastaEBaixado)
{
    // the return of the expected files: titles 1 and 2 paid, 3 confirmed, 4 written off
    QDir().mkpath(pastaBlt());
    const QString nome = QDir(pastaBlt()).filePath(QStringLiteral("RETORNO.RET"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QV_CNAB_ESPERADO "/bb_retorno.ret"), nome));
    auto w = abrir(1);
    w->PageControl->setCurrentIndex(3);
    QString pastaDialogo, filtro;
    w->escolherArquivoRetorno = [&](const QString &pasta, const QString &f) {
        pastaDialogo = pasta;
        filtro = f;
        return nome;
    };
    w->Button7Click();
    EXPECT_EQ(QDir(pastaDialogo).absolutePath(), QDir(pastaBlt()).absolutePath());
    EXPECT_TRUE(filtro.contains(QStringLiteral("*.RET")));
    ASSERT_EQ(w->listaRetorno().size(), 4u);
    EXPECT_EQ(w->LBL_TOTALBOLETOS->text(), QStringLiteral("Total de Boletos: 4"));
    const QAbstractItemModel *m = w->GRID_RETORNO->model();
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("7-"));
    EXPECT_EQ(m->index(0, 7).data().toString(), QStringLiteral("153,45"));
    EXPECT_EQ(m->index(0, 8).data().toString(), QStringLiteral("14/04/25"));
    EXPECT_EQ(m->index(2, 10).data().toString(), QStringLiteral("Entrada Confirmada"));

    // the report over the list, read back as texts
    QStringList textos;
    QString titulo;
    w->empresaCabecalho = QStringLiteral("LOJA SÃO JOÃO");
    w->abrirImpressao = [&](std::unique_ptr<qv::report::Report> rel, const QString &t) {
        titulo = t;
        EXPECT_TRUE(rel->page().landscape);
        for (const auto &p : rel->render().pages)
            textos << p.texts();
    };
    w->Button9Click();
    EXPECT_EQ(titulo, kTituloRetorno);
    for (const char *t : {"LOJA SÃO JOÃO", "RELATÓRIO DE RETORNO DE BOLETOS", "CONTA BOLETO: 1 BANCO DO BRASIL-Carteira: 17",
                          "Impresso: 15/05/2025", "OCORRÊNCIA", "7-", "153,45", "14/04/25", "12345670000000003",
                          "Entrada Confirmada", "Pág.: 1"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t << "\n" << textos.join(QLatin1Char('|')).toStdString();

    // the export gets the list under its caption
    QString legenda;
    QStringList exportado;
    w->exportarExcel = [&](const qv::db::DatasetTableModel &g, const QString &l) {
        legenda = l;
        for (int r = 0; r < g.rowCount(); ++r)
            exportado << g.index(r, 1).data().toString() + QLatin1Char('|') + g.index(r, 7).data().toString();
    };
    w->ACT_EXPORTAR->trigger();
    EXPECT_EQ(legenda, QStringLiteral("Retorno de Boletos"));
    ASSERT_EQ(exportado.size(), 4);
    EXPECT_TRUE(exportado[0].startsWith(QStringLiteral("7-JOSE DA SILVA|153"))) << exportado[0].toStdString();

    w->Button6Click();
    EXPECT_EQ(mensagens.last(), mensagemBaixas(2));
    EXPECT_EQ(w->listaRetorno().size(), 2u);
    EXPECT_EQ(w->LBL_TOTALBOLETOS->text(), QStringLiteral("Total de Boletos: 2"));
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT LANC_REC, TOTAL_REC, DATAPAG_REC FROM RECEBER ORDER BY LANC_REC")),
              (QStringList{QStringLiteral("1|153.45|14/04/2025"), QStringLiteral("2|145.50|09/05/2025"),
                           QStringLiteral("3|0.00|")}));

    // the same file again: the paid rows are already settled, their reason shown
    w->Button7Click();
    w->Button6Click();
    EXPECT_EQ(mensagens.last(), mensagemBaixas(0));
    ASSERT_EQ(w->listaRetorno().size(), 4u);
    EXPECT_EQ(m->index(0, 10).data().toString(), kMotivoJaBaixado);

    // a file outside DADOS/BLT is not found there
    const QString fora = QDir(QDir::tempPath()).filePath(QStringLiteral("qv_fora_%1.ret").arg(QCoreApplication::applicationPid()));
    QFile::remove(fora);
    ASSERT_TRUE(QFile::copy(nome, fora));
    w->escolherArquivoRetorno = [&](const QString &, const QString &) { return fora; };
    QFile::remove(nome);
    w->Button7Click();
    EXPECT_TRUE(mensagens.last().startsWith(QStringLiteral("Arquivo de retorno não encontrado"))) << mensagens.last().toStdString();
    QFile::remove(fora);
}

// Itaú and Caixa accounts with "c240": a remittance of customer 8's three boletos, then the
// bank's return paying titles 1 and 2 settles exactly those two instalments of the account
// (Banco do Brasil's account 1 has boletos with the same sequence numbers, left open).
struct BancoJanela
{
    const char *banco, *carteira, *numBanco, *ajuste, *retorno;
    std::array<const char *, 3> nossos; // segment P's our numbers of the three titles
    int posicaoNossoNumero;             // in segment P, from 0
    int tipoRecusado;                   // an item of the kind list the bank lacks, or -1
};

void PrintTo(const BancoJanela &b, std::ostream *os) { *os << b.numBanco; }

class AbasOutrosBancos : public Abas, public ::testing::WithParamInterface<BancoJanela>
{
};

TEST_P(AbasOutrosBancos, RemessaERetornoBaixamSoAsParcelasPagas)
{
    const BancoJanela &p = GetParam();
    const int kConta = 4; // the item after the three Banco do Brasil accounts
    l.conta({.autocod = kConta, .banco = QString::fromUtf8(p.banco), .carteira = QString::fromLatin1(p.carteira),
             .codCedente = QStringLiteral("005507")});
    l.sql(QStringLiteral("UPDATE CONTA_BOLETO SET NUM_BANCO = '%1', LAYOUTREMSSA = 'c240', CONT_REMESSA = 0, %2 WHERE AUTOCOD = %3")
              .arg(QLatin1String(p.numBanco), QLatin1String(p.ajuste))
              .arg(kConta));
    l.cliente(8, QStringLiteral("MARIA DE SOUZA"));
    for (int i = 1; i <= 3; ++i)
        l.parcela(10 + i, 8, QString::number(i), QDate(2025, 4, 10).addMonths(i - 1), 150.0, 200);
    {
        ComponenteBoleto c;
        const auto lista = pesquisar(l.con(), Pesquisa::SemBoletoPorCliente, {}, {}, QStringLiteral("8"), std::nullopt);
        ASSERT_TRUE(gerarBoletos(l.con(), c, *lerConta(l.con(), kConta), l.empresa, lista, l.hoje).ok);
    }

    auto w = abrir(kConta);
    pesquisarCliente(*w, 1, QStringLiteral("8"));
    ASSERT_EQ(w->listaRemessa().size(), 3u);
    for (auto &row : w->listaRemessa())
        row.marca = 1;
    if (p.tipoRecusado >= 0) {
        // a kind the bank's layout lacks: refused with its name, nothing marked, counted or written
        w->CMB_TIPOREMESSA->setCurrentIndex(p.tipoRecusado);
        w->CMB_TIPOREMESSASelect();
        w->Button5Click();
        EXPECT_EQ(mensagens.last(), qv::finance::boletos::msg::Falha
                                        + QStringLiteral("O layout CNAB 240 do %1 não tem a remessa \"%2\". Escolha outro tipo "
                                                         "de remessa.")
                                              .arg(QString::fromUtf8(p.banco), textosTiposRemessa()[p.tipoRecusado]));
        EXPECT_TRUE(QDir(pastaBlt()).entryList(QDir::Files).isEmpty());
        EXPECT_EQ(l.linhas(QStringLiteral("SELECT (SELECT COUNT(*) FROM RECEBER WHERE INVREME_REC IS NOT NULL), "
                                          "CONT_REMESSA FROM CONTA_BOLETO WHERE AUTOCOD = %1")
                               .arg(kConta)),
                  QStringList{QStringLiteral("0|0")});
        ASSERT_EQ(w->listaRemessa().size(), 3u);
        for (auto &row : w->listaRemessa())
            row.marca = 1;
    }
    w->CMB_TIPOREMESSA->setCurrentIndex(0);
    w->CMB_TIPOREMESSASelect();
    w->Button5Click();
    const QString nome = QStringLiteral("Remessa%1_07032025_140509.REM").arg(QLatin1String(p.numBanco));
    ASSERT_EQ(mensagens.last(), kMsgRemessaCriada + QStringLiteral("\n\n") + kMsgNomeArquivo + nome);
    QFile rem(QDir(pastaBlt()).filePath(nome));
    ASSERT_TRUE(rem.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhas = rem.readAll().split('\n');
    ASSERT_EQ(linhas.size(), 14); // headers, P Q R for each title (the account's fine), trailers, end
    EXPECT_TRUE(linhas[0].startsWith(QByteArray(p.numBanco) + "00000")) << linhas[0].toStdString();
    EXPECT_EQ(linhas[0].mid(157, 6), QByteArray("000001")); // CONT_REMESSA + 1
    for (int i = 0; i < 3; ++i) {
        const QByteArray &seg = linhas[2 + 3 * i];
        EXPECT_EQ(seg.mid(13, 4), QByteArray("P 01"));
        EXPECT_EQ(seg.mid(p.posicaoNossoNumero, qsizetype(strlen(p.nossos[i]))), QByteArray(p.nossos[i]));
    }
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT CONT_REMESSA FROM CONTA_BOLETO WHERE AUTOCOD = %1").arg(kConta)),
              QStringList{QStringLiteral("1")});

    // the bank's return: titles 1 and 2 paid, 3 confirmed, 4 (of no instalment) written off
    const QString ret = QDir(pastaBlt()).filePath(QStringLiteral("RETORNO.RET"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QV_CNAB_ESPERADO "/") + QLatin1String(p.retorno), ret));
    w->PageControl->setCurrentIndex(3);
    w->escolherArquivoRetorno = [&](const QString &, const QString &) { return ret; };
    w->Button7Click();
    ASSERT_EQ(w->listaRetorno().size(), 4u);
    w->Button6Click();
    EXPECT_EQ(mensagens.last(), mensagemBaixas(2));
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT LANC_REC, TOTAL_REC, DATAPAG_REC FROM RECEBER ORDER BY LANC_REC")),
              (QStringList{QStringLiteral("1|0.00|"), QStringLiteral("2|0.00|"), QStringLiteral("3|0.00|"),
                           QStringLiteral("11|153.45|14/04/2025"), QStringLiteral("12|145.50|09/05/2025"),
                           QStringLiteral("13|0.00|")}));
}

INSTANTIATE_TEST_SUITE_P(
    ItauECaixa, AbasOutrosBancos,
    ::testing::Values(BancoJanela{"ITAÚ", "112", "341", "AGENCIA = '0057', NUM_CONTA = '72192', DIG_CONTA = ''", "itau_retorno.ret",
                                  {"112000000018", "112000000026", "112000000034"}, 37, 5},
                      BancoJanela{"CAIXA ECONÔMICA FEDERAL", "RG", "104", "AGENCIA = '1234', DIG_AGENCIA = '5'",
                                  "caixa_retorno.ret", {"14000000000000001", "14000000000000002", "14000000000000003"}, 40, -1}),
    [](const auto &info) { return std::string(info.param.carteira == std::string("112") ? "itau" : "caixa"); });

} // namespace
