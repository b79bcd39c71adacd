// The printed boleto: the bars read back from the page picture give the 44 digits, the
// page's texts against a small expected file per bank, the logo or the bank's name, the
// second-copy line, the PDF of a list and the print dialog.
#include "qv/finance/boletos/componenteboleto.h"
#include "qv/printing/printing.h"
#include "qv/printing/tform_impressao.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv::finance::boletos;

namespace {

struct Caso
{
    const char *arquivo;
    Banco banco;
    const char *carteira, *agencia, *conta, *contaDigito, *cedente, *convenio;
    qint64 sequencia;
};

const Caso kCasos[] = {
    {"bb_convenio4", Banco::BancoDoBrasil, "18", "1234", "12345678", "0", "", "1234", 1},
    {"bb_convenio6", Banco::BancoDoBrasil, "18", "452", "12345", "X", "", "123456", 99},
    {"bb_convenio7", Banco::BancoDoBrasil, "17", "452", "12345", "X", "", "1234567", 12345},
    {"bradesco", Banco::Bradesco, "09", "1172", "403005", "1", "", "", 2},
    {"itau", Banco::Itau, "112", "0057", "12345", "7", "", "", 12345678},
    {"hsbc_cnr", Banco::HSBC, "CNR", "0123", "", "", "3515054", "", 239104761},
    {"hsbc_csb", Banco::HSBC, "CSB", "0123", "123456", "7", "", "", 1234567890},
    {"caixa_rg", Banco::Caixa, "RG", "1234", "", "", "005507", "", 19},
    {"caixa_sr", Banco::Caixa, "SR", "1234", "", "", "005507", "", 19},
    {"santander", Banco::Santander, "101", "3344", "", "", "1234567", "", 400000192433},
};

void montar(ComponenteBoleto &c, const Caso &k, const QString &dirLogo)
{
    c.setBanco(k.banco);
    c.setDirLogo(dirLogo);
    Beneficiario &b = c.beneficiario();
    b.nome = QStringLiteral("COMÉRCIO SÃO JOÃO LTDA");
    b.cnpj = QStringLiteral("12.345.678/0001-95");
    b.logradouro = QStringLiteral("RUA DAS FLORES, 100");
    b.bairro = QStringLiteral("CENTRO");
    b.cidade = QStringLiteral("CAMPINAS - SP");
    b.cep = QStringLiteral("13010-000");
    b.agencia = QString::fromUtf8(k.agencia);
    b.agenciaDigito = QStringLiteral("0");
    b.conta = QString::fromUtf8(k.conta);
    b.contaDigito = QString::fromUtf8(k.contaDigito);
    b.codigoCedente = QString::fromUtf8(k.cedente);
    b.convenio = QString::fromUtf8(k.convenio);
}

Titulo &novoTitulo(ComponenteBoleto &c, const Caso &k, qint64 sequencia, const QString &valor = QStringLiteral("1.234,56"))
{
    Titulo &t = c.criarTitulo();
    t.vencimento = QDate(2026, 3, 10);
    t.localPagamento = QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
    t.dataDocumento = QDate(2026, 2, 1);
    t.dataProcessamento = QDate(2026, 2, 1);
    t.numeroDocumento = QStringLiteral("123/2");
    t.especieDocumento = QStringLiteral("DM");
    t.aceite = false;
    t.carteira = QString::fromUtf8(k.carteira);
    c.definirNossoNumero(t, sequencia);
    t.valor = *qv::Decimal::parse(valor);
    t.dataProtesto = QDate(2026, 3, 15);
    t.parcela = 2;
    t.multa = 2;
    t.jurosDia = *qv::Decimal::parse(QStringLiteral("0,41"));
    t.desconto = *qv::Decimal::parse(QStringLiteral("0,07"));
    t.mensagem = QStringLiteral("NÃO RECEBER APÓS 30 DIAS DO VENCIMENTO\nREFERENTE AO PEDIDO 123").split(QLatin1Char('\n'));
    t.pagador.nome = QStringLiteral("7-JOSÉ DA SILVA");
    t.pagador.cpfCnpj = QStringLiteral("123.456.789-09");
    t.pagador.logradouro = QStringLiteral("AV. BRASIL, 55");
    t.pagador.complemento = QStringLiteral("APTO 3");
    t.pagador.bairro = QStringLiteral("JARDIM");
    t.pagador.cidade = QStringLiteral("SUMARÉ");
    t.pagador.uf = QStringLiteral("SP");
    t.pagador.cep = QStringLiteral("13170-000");
    return t;
}

// Interleaved 2 of 5 read from one row of pixels: runs of dark and light, narrow or wide
// by the middle of the shortest and the longest run.
QString decodificar2de5(const QImage &img, int y)
{
    std::vector<int> corridas;
    bool escuro = false;
    int inicio = -1;
    for (int x = 0; x < img.width(); ++x) {
        const bool e = qGray(img.pixel(x, y)) < 128;
        if (inicio < 0) {
            if (!e)
                continue;
            inicio = x;
            escuro = true;
            continue;
        }
        if (e != escuro) {
            corridas.push_back(x - inicio);
            inicio = x;
            escuro = e;
        }
    }
    if (escuro && inicio >= 0)
        corridas.push_back(img.width() - inicio);
    if (corridas.size() < 7)
        return {};
    const auto [mn, mx] = std::minmax_element(corridas.begin(), corridas.end());
    const double limite = (*mn + *mx) / 2.0;
    QString larg;
    for (int w : corridas)
        larg += w > limite ? QLatin1Char('W') : QLatin1Char('N');
    static const char *const padroes[10] = {"NNWWN", "WNNNW", "NWNNW", "WWNNN", "NNWNW",
                                            "WNWNN", "NWWNN", "NNNWW", "WNNWN", "NWNWN"};
    if (!larg.startsWith(QLatin1String("NNNN")) || !larg.endsWith(QLatin1String("WNN")))
        return {};
    const QString meio = larg.mid(4, larg.size() - 7);
    if (meio.size() % 10)
        return {};
    auto digito = [](const QString &p) {
        for (int d = 0; d < 10; ++d)
            if (p == QLatin1String(padroes[d]))
                return QChar('0' + d);
        return QChar('?');
    };
    QString out;
    for (int i = 0; i < meio.size(); i += 10) {
        QString barras, espacos;
        for (int j = 0; j < 10; ++j)
            (j % 2 == 0 ? barras : espacos) += meio[i + j];
        out += digito(barras);
        out += digito(espacos);
    }
    return out;
}

QString caminhoEsperado(const char *nome) { return QStringLiteral("tests/esperado/%1.txt").arg(QString::fromUtf8(nome)); }

void compararComArquivo(const QStringList &textos, const char *nome)
{
    const QString conteudo = textos.join(QLatin1Char('\n')) + QLatin1Char('\n');
    QFile f(caminhoEsperado(nome));
    if (qEnvironmentVariableIntValue("QV_REGRAVAR") == 1) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo.toUtf8());
        return;
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    EXPECT_EQ(QString::fromUtf8(f.readAll()).toStdString(), conteudo.toStdString());
}

TEST(BoletoImpresso, BarrasLidasDaPaginaETextosDeCadaBanco)
{
    QTemporaryDir semLogo;
    for (const Caso &k : kCasos) {
        SCOPED_TRACE(k.arquivo);
        ComponenteBoleto c;
        montar(c, k, semLogo.path());
        const Titulo &t = novoTitulo(c, k, k.sequencia);
        const qv::report::Document doc = c.paginas();
        ASSERT_EQ(doc.pageCount(), 1);
        const QString barras = c.codigoBarras(t);
        // the bars, 13 mm high from 266 mm (10 mm margin + 256 mm), read at their middle
        const qreal dpi = 300;
        const QImage img = qv::report::renderPageImage(doc.pages[0], dpi);
        const int y = qRound(272.5 / 25.4 * dpi);
        EXPECT_EQ(decodificar2de5(img, y), barras);
        // about 103 mm long
        int primeiro = -1, ultimo = -1;
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                if (primeiro < 0)
                    primeiro = x;
                ultimo = x;
            }
        EXPECT_NEAR((ultimo - primeiro + 1) / dpi * 25.4, 102.9, 0.5);
        const QStringList textos = doc.pages[0].texts();
        EXPECT_TRUE(textos.contains(c.linhaDigitavel(t)));
        EXPECT_TRUE(textos.contains(nomeBanco(k.banco))); // no logo file: the name in its place
        compararComArquivo(textos, k.arquivo);
    }
}

TEST(BoletoImpresso, LogoDaPastaPeloNumeroDoBanco)
{
    QTemporaryDir dir;
    QImage logo(120, 30, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(dir.filePath(QStringLiteral("237.PNG"))));
    ComponenteBoleto c;
    montar(c, kCasos[3], dir.path());
    novoTitulo(c, kCasos[3], 5);
    const qv::report::Document doc = c.paginas();
    int imagens = 0;
    for (const auto &op : doc.pages[0].ops())
        if (std::holds_alternative<qv::report::ImageOp>(op))
            ++imagens;
    EXPECT_EQ(imagens, 2); // receipt and slip
    EXPECT_FALSE(doc.pages[0].texts().contains(QStringLiteral("BRADESCO")));
    // another bank in the same folder: no logo of its own
    c.setBanco(Banco::Itau);
    EXPECT_TRUE(logoDoBanco(dir.path(), Banco::Itau).isNull());
}

TEST(BoletoImpresso, SegundaViaComecaAMensagem)
{
    QTemporaryDir dir;
    ComponenteBoleto c;
    montar(c, kCasos[4], dir.path());
    Titulo &t = novoTitulo(c, kCasos[4], 9);
    t.mensagem.prepend(QStringLiteral("2ª VIA DO BOLETO."));
    const QStringList textos = c.paginas().pages[0].texts();
    const int i = textos.indexOf(QStringLiteral("Instruções (Texto de responsabilidade do beneficiário)"));
    ASSERT_GE(i, 0);
    EXPECT_EQ(textos.value(i + 1), QStringLiteral("2ª VIA DO BOLETO."));
    EXPECT_EQ(textos.value(i + 2), QStringLiteral("NÃO RECEBER APÓS 30 DIAS DO VENCIMENTO"));
    EXPECT_EQ(textos.count(QStringLiteral("2ª VIA DO BOLETO.")), 2); // receipt and slip
}

TEST(BoletoImpresso, InstrucoesDeMultaJurosDescontoEProtesto)
{
    Titulo t;
    EXPECT_TRUE(instrucoesDoTitulo(t).isEmpty());
    t.multa = 2;
    t.jurosDia = *qv::Decimal::parse(QStringLiteral("0,30"));
    t.desconto = *qv::Decimal::parse(QStringLiteral("0,05"));
    t.dataProtesto = QDate(2025, 3, 15);
    EXPECT_EQ(instrucoesDoTitulo(t), (QStringList{QStringLiteral("Após o vencimento cobrar multa de 2,00%."),
                                                  QStringLiteral("Após o vencimento cobrar juros de R$ 0,30 por dia de atraso."),
                                                  QStringLiteral("Conceder desconto de R$ 0,05 por dia de antecipação."),
                                                  QStringLiteral("Sujeito a protesto a partir de 15/03/2025.")}));
}

// qpdf's exit code and output
std::pair<int, QByteArray> qpdf(const QString &opcao, const QString &arquivo)
{
    QProcess p;
    p.start(QStringLiteral("qpdf"), {opcao, arquivo});
    if (!p.waitForFinished(30000))
        return {-1, {}};
    return {p.exitCode(), p.readAllStandardOutput().trimmed()};
}

TEST(BoletoPdf, TresTitulosEmUmArquivoDeTresPaginas)
{
    QTemporaryDir dir;
    ComponenteBoleto c;
    montar(c, kCasos[7], dir.path());
    for (int i = 0; i < 3; ++i)
        novoTitulo(c, kCasos[7], 100 + i, QStringLiteral("10,0%1").arg(i));
    const QString arquivo = dir.filePath(QStringLiteral("DADOS/BLT/PDF/7-JOSE.pdf"));
    c.gerarPdf(arquivo); // the folder is created
    ASSERT_TRUE(QFile::exists(arquivo));
    EXPECT_EQ(qpdf(QStringLiteral("--check"), arquivo).first, 0);
    EXPECT_EQ(qpdf(QStringLiteral("--show-npages"), arquivo).second, QByteArray("3"));
    // nothing in the list: refused, no file
    ComponenteBoleto vazio;
    EXPECT_THROW(vazio.gerarPdf(dir.filePath(QStringLiteral("vazio.pdf"))), BoletoError);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("vazio.pdf"))));
}

TEST(BoletoPdf, TituloQueNaoCabeRecusaAntesDeGravar)
{
    QTemporaryDir dir;
    ComponenteBoleto c;
    montar(c, kCasos[3], dir.path());
    novoTitulo(c, kCasos[3], 1);
    Titulo &t = novoTitulo(c, kCasos[3], 2);
    t.carteira = QStringLiteral("104"); // changed after the number was set
    try {
        c.gerarPdf(dir.filePath(QStringLiteral("b.pdf")));
        ADD_FAILURE() << "gravou";
    } catch (const BoletoError &e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("Carteira 104"))) << e.mensagem().toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("b.pdf"))));
}

TEST(BoletoImpressao, PeloDialogoNaImpressoraEscolhidaUmaCopia)
{
    QTemporaryDir dir;
    ComponenteBoleto c;
    montar(c, kCasos[0], dir.path());
    novoTitulo(c, kCasos[0], 1);
    novoTitulo(c, kCasos[0], 2);
    QStringList impressoras;
    int paginas = 0, copias = 0;
    qv::printing::setPrintHandler([&](const qv::report::Document &doc, const QString &nome, QString *) {
        impressoras << nome;
        paginas = doc.pageCount();
        copias = doc.copies;
        return true;
    });
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<qv::printing::TForm_impressao *>(w); d && d->isVisible()) {
                d->RB_Imprimir->setChecked(true);
                d->Button2Click();
            }
    });
    c.imprimir(nullptr, QStringLiteral("Laser"));
    qv::printing::setPrintHandler({});
    EXPECT_EQ(impressoras, QStringList{QStringLiteral("Laser")});
    EXPECT_EQ(paginas, 2);
    EXPECT_EQ(copias, 1);
}

} // namespace
