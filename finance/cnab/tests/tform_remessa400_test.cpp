// The boleto window's "ENVIAR REMESSA" and "LER RETORNO" tabs with CNAB 400 accounts of
// Banco do Brasil, Bradesco, Santander, Itaú and HSBC, offscreen on a real database: three boletos sent
// in a remittance, then a return the bank would send paying two of them, read from
// DADOS/BLT and settled: exactly those two instalments, nothing else.
#include "../../boletos/tests/lojajanela.h"
#include "qv/finance/boletos/tform_boletos.h"
#include "qv/finance/cnab/remittancerun.h"
#include "qv/finance/cnab/returnsettlement.h"
#include "qv/messages.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace boletostest;
using namespace qv::finance::cnab;

namespace {

struct Banco400
{
    const char *nome, *numero, *carteira, *contaSql;
    QChar registro;         // the detail record of a title
    int posicaoNossoNumero; // where the return carries the our number
    int digitosNossoNumero; // how many of the printed number's last digits it carries
    int posicaoCredito;     // the credit date; 0: the header's, for every title
};

const Banco400 kBancos[] = {
    {"BANCO DO BRASIL", "001", "17",
     "CONVENIO = '1234567', VARIACAO = '019', AGENCIA = '1234', DIG_AGENCIA = '5', NUM_CONTA = '12345', DIG_CONTA = '6'",
     QLatin1Char('7'), 64, 17, 176},
    {"BRADESCO", "237", "09",
     "COD_CEDENTE = '4567890', AGENCIA = '1172', DIG_AGENCIA = '0', NUM_CONTA = '403005', DIG_CONTA = '3'", QLatin1Char('1'),
     71, 12, 296},
    {"SANTANDER", "033", "101",
     "COD_CEDENTE = '1234567', AGENCIA = '1234', DIG_AGENCIA = '0', NUM_CONTA = '1300045', DIG_CONTA = '6'", QLatin1Char('1'),
     63, 8, 296},
    {"ITAÚ", "341", "112", "AGENCIA = '0057', DIG_AGENCIA = '0', NUM_CONTA = '12345', DIG_CONTA = '7'", QLatin1Char('1'), 83,
     12, 296},
    // HSBC gives the credit date in the header
    {"HSBC", "399", "CSB", "AGENCIA = '0123', DIG_AGENCIA = '0', NUM_CONTA = '456789', DIG_CONTA = '1'", QLatin1Char('1'), 63,
     11, 0},
};

// One line of a CNAB 400 file: blanks with the fields at their positions, then the
// record's sequence number.
QByteArray linha400(int seq, std::initializer_list<std::pair<int, QString>> campos)
{
    QString s(394, QLatin1Char(' '));
    for (const auto &[pos, v] : campos)
        s.replace(pos - 1, v.size(), v);
    return (s + QStringLiteral("%1").arg(seq, 6, 10, QLatin1Char('0'))).toLatin1() + "\r\n";
}

QString z(qint64 v, int n) { return QStringLiteral("%1").arg(v, n, 10, QLatin1Char('0')); }

class Remessa400 : public ::testing::TestWithParam<Banco400>
{
protected:
    qv::ScriptedMessages mensagens{true}; // "Yes" to every question
    LojaJanela l;

    void SetUp() override
    {
        const Banco400 &b = GetParam();
        l.cliente(7, QStringLiteral("JOSÉ DA SILVA"));
        for (int i = 1; i <= 3; ++i)
            l.parcela(i, 7, QString::number(i), QDate(2025, 3, 10).addMonths(i - 1), 150.0);
        l.conta({.autocod = 1, .banco = QString::fromUtf8(b.nome), .carteira = QString::fromLatin1(b.carteira)});
        l.sql(QStringLiteral("UPDATE CONTA_BOLETO SET NUM_BANCO = '%1', LAYOUTREMSSA = 'c400', CONT_REMESSA = 4, %2")
                  .arg(QString::fromLatin1(b.numero), QString::fromLatin1(b.contaSql)));
        ComponenteBoleto c;
        const auto lista = pesquisar(l.con(), Pesquisa::SemBoletoPorCliente, {}, {}, QStringLiteral("7"), std::nullopt);
        const auto r = gerarBoletos(l.con(), c, *lerConta(l.con(), 1), l.empresa, lista, l.hoje);
        ASSERT_TRUE(r.ok) << r.erro.toStdString();
    }

    std::unique_ptr<TForm_boletos> abrir()
    {
        auto w = std::make_unique<TForm_boletos>(l.con(), l.empresa);
        w->hoje = QDate(2025, 5, 15);
        w->relogio = [] { return QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9)); };
        w->show();
        w->CMB_CONTABOLETO->setCurrentIndex(0);
        w->CMB_CONTABOLETOSelect();
        return w;
    }

    // The remittance tab's search of customer 7's boletos not yet remitted.
    static void pesquisarCliente(TForm_boletos &w)
    {
        w.PageControl->setCurrentIndex(2);
        w.CMB_PESQREMESSA->setCurrentIndex(1);
        w.Ativa_campopesquisaRemessa();
        w.e_codpesq_r->setText(QStringLiteral("7"));
        w.PesquisarRemessaClick();
    }

    // The return the bank sends: title 1 paid, title 2 confirmed, title 3 paid with 3.45 of
    // interest, each with the our number as the boleto printed it.
    QByteArray retorno()
    {
        const Banco400 &b = GetParam();
        const QStringList nossos = l.linhas(QStringLiteral("SELECT NS_NUM_REC FROM RECEBER ORDER BY LANC_REC"));
        QByteArray out = linha400(1, {{1, QStringLiteral("02RETORNO01COBRANCA")},
                                      {77, QString::fromLatin1(b.numero)},
                                      {120, b.posicaoCredito == 0 ? QStringLiteral("160525") : QString()}});
        const struct
        {
            const char *ocorrencia;
            int valor, juros, recebido;
            QDate credito;
        } titulos[]
            = {{"06", 15000, 0, 15000, {2025, 4, 11}}, {"02", 15000, 0, 0, {}}, {"06", 15000, 345, 15345, {2025, 5, 12}}};
        for (int i = 0; i < 3; ++i) {
            const auto &t = titulos[i];
            QString nn;
            for (QChar ch : nossos[i])
                if (ch.isDigit() || ch == QLatin1Char('P') || ch == QLatin1Char('X'))
                    nn += ch;
            out += linha400(i + 2, {{1, QString(b.registro)},
                                    {b.posicaoNossoNumero, nn.right(b.digitosNossoNumero)},
                                    {109, QString::fromLatin1(t.ocorrencia)},
                                    {117, QStringLiteral("100/%1").arg(i + 1).leftJustified(10)},
                                    {147, QDate(2025, 3, 10).addMonths(i).toString(QStringLiteral("ddMMyy"))},
                                    {153, z(t.valor, 13)},
                                    {241, z(0, 13) + z(t.recebido, 13) + z(t.juros, 13)},
                                    {b.posicaoCredito ? b.posicaoCredito : 296,
                                     t.credito.isValid() && b.posicaoCredito ? t.credito.toString(QStringLiteral("ddMMyy"))
                                                                             : QStringLiteral("000000")}});
        }
        return out + linha400(5, {{1, QStringLiteral("9201") + QString::fromLatin1(b.numero)}});
    }
};

TEST_P(Remessa400, RemessaDosBoletosDepoisRetornoBaixaExatamenteOsDoisPagos)
{
    const Banco400 &b = GetParam();
    auto w = abrir();
    pesquisarCliente(*w);
    ASSERT_EQ(w->listaRemessa().size(), 3u);
    for (auto &p : w->listaRemessa())
        p.marca = 1;
    w->CMB_TIPOREMESSA->setCurrentIndex(0);
    w->CMB_TIPOREMESSASelect();
    w->Button5Click();
    const QString nome = QStringLiteral("Remessa%1_07032025_140509.REM").arg(QString::fromLatin1(b.numero));
    ASSERT_EQ(mensagens.last(), kMsgRemessaCriada + QStringLiteral("\n\n") + kMsgNomeArquivo + nome);
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT CONT_REMESSA FROM CONTA_BOLETO")), QStringList{QStringLiteral("5")});

    // the file: CNAB 400 of the account's bank, a record per boleto (Banco do Brasil adds
    // the fine's record "5"), in sequence
    QFile f(QDir(pastaBlt()).filePath(nome));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhas = f.readAll().split('\n');
    ASSERT_FALSE(linhas.isEmpty());
    QStringList tipos;
    for (int i = 0; i < linhas.size() - 1; ++i) {
        ASSERT_EQ(linhas[i].size(), 401) << i;
        EXPECT_EQ(linhas[i].mid(394, 6), z(i + 1, 6).toLatin1());
        tipos << QString(QLatin1Char(linhas[i][0]));
    }
    // HSBC's file ends with the end-of-file mark after the last line
    EXPECT_EQ(linhas.last(), QByteArray(b.numero) == "399" ? QByteArray("\x1a") : QByteArray());
    EXPECT_EQ(linhas[0].mid(76, 3), QByteArray(b.numero));
    EXPECT_EQ(tipos.count(QString(b.registro)), 3) << tipos.join(QLatin1Char(',')).toStdString();
    if (QByteArray(b.numero) == "237")
        EXPECT_EQ(linhas[0].mid(110, 7), QByteArray("0000005")); // the remittance's sequential number

    // the bank's return, read from DADOS/BLT and settled
    const QString ret = QDir(pastaBlt()).filePath(QStringLiteral("RETORNO400.RET"));
    {
        QFile r(ret);
        ASSERT_TRUE(r.open(QIODevice::WriteOnly));
        r.write(retorno());
    }
    w->PageControl->setCurrentIndex(3);
    w->escolherArquivoRetorno = [&](const QString &, const QString &) { return ret; };
    w->Button7Click();
    ASSERT_EQ(w->listaRetorno().size(), 3u) << mensagens.last().toStdString();
    EXPECT_EQ(w->listaRetorno()[0].sequencia, std::optional<qint64>(1));
    EXPECT_EQ(w->listaRetorno()[2].sequencia, std::optional<qint64>(3));
    w->Button6Click();
    EXPECT_EQ(mensagens.last(), mensagemBaixas(2));
    EXPECT_EQ(w->listaRetorno().size(), 1u); // the confirmation, nothing received
    const bool doHeader = b.posicaoCredito == 0;
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT LANC_REC, TOTAL_REC, JUROS_REC, DATAPAG_REC FROM RECEBER ORDER BY LANC_REC")),
              (QStringList{QStringLiteral("1|150.00|0.00|%1").arg(doHeader ? "16/05/2025" : "11/04/2025"),
                           QStringLiteral("2|0.00|0.00|"),
                           QStringLiteral("3|153.45|3.45|%1").arg(doHeader ? "16/05/2025" : "12/05/2025")}));
}

TEST_P(Remessa400, TipoQueOBancoNaoTemRecusadoSemMarcarNemContar)
{
    // "Alterar Nome Endereco Sacado": only Banco do Brasil's layout has a code for it
    const Banco400 &b = GetParam();
    auto w = abrir();
    pesquisarCliente(*w);
    ASSERT_EQ(w->listaRemessa().size(), 3u);
    w->listaRemessa()[0].marca = 1;
    w->CMB_TIPOREMESSA->setCurrentIndex(9);
    w->CMB_TIPOREMESSASelect();
    w->Button5Click();
    if (QByteArray(b.numero) == "001") {
        EXPECT_TRUE(mensagens.last().startsWith(kMsgRemessaCriada)) << mensagens.last().toStdString();
        return;
    }
    EXPECT_TRUE(
        mensagens.last().contains(QStringLiteral("Instrução não disponível para este banco: Alterar Nome Endereco Sacado")))
        << mensagens.last().toStdString();
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT CONT_REMESSA FROM CONTA_BOLETO")), QStringList{QStringLiteral("4")});
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT COUNT(*) FROM RECEBER WHERE INVREME_REC IS NOT NULL")),
              QStringList{QStringLiteral("0")});
    EXPECT_TRUE(QDir(pastaBlt()).entryList(QDir::Files).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Bancos, Remessa400, ::testing::ValuesIn(kBancos), [](const ::testing::TestParamInfo<Banco400> &i) {
    const std::string n = i.param.numero;
    return n == "001" ? "BancoDoBrasil" : n == "237" ? "Bradesco" : n == "033" ? "Santander" : n == "341" ? "Itau" : "HSBC";
});

} // namespace
