// Shared services of the main window: spreadsheet export read back from the file, the
// permission look-up, the calculator's place, the database folder, and a look at the
// window after login.
#include "fixture.h"

#include "qv/db/tablemodel.h"
#include "qv/mainwindow/inventario.h"
#include "qv/mainwindow/servicos.h"
#include "qv/login/tform_acesso.h"
#include "qv/operators/tform_operador.h"
#include "qv/company/tform_loja.h"
#include "qv/config/configini.h"
#include "qv/configwindow/configuracao.h"
#include "qv/printing/printing.h"
#include "qv/printing/tform_impressao.h"
#include "qv/report/report.h"
#include "qv/testing/filesizelimit.h"

#include <QApplication>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <zip.h>

using namespace qv::mainwindow;

namespace {

QByteArray lerDoZip(const QString &arquivo, const char *nome)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(z, nome, 0, &st) == 0) {
        zip_file_t *f = zip_fopen(z, nome, 0);
        out.resize(qsizetype(st.size));
        zip_fread(f, out.data(), st.size);
        zip_fclose(f);
    }
    zip_close(z);
    return out;
}

struct Celula
{
    QString tipo;   // "s" shared string, "" number
    int estilo = 0;
    QString valor;  // the shared string's text, or the number as written
};

// cell reference ("A1") -> cell
QHash<QString, Celula> lerPlanilha(const QString &arquivo)
{
    QStringList compartilhadas;
    {
        QXmlStreamReader x(lerDoZip(arquivo, "xl/sharedStrings.xml"));
        QString atual;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("t"))
                compartilhadas << x.readElementText();
        }
    }
    QHash<QString, Celula> cel;
    QXmlStreamReader x(lerDoZip(arquivo, "xl/worksheets/sheet1.xml"));
    QString ref;
    Celula c;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QLatin1String("r")).toString();
            c = Celula{x.attributes().value(QLatin1String("t")).toString(),
                       x.attributes().value(QLatin1String("s")).toInt(), {}};
        } else if (x.isStartElement() && x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            c.valor = c.tipo == QLatin1String("s") ? compartilhadas.value(v.toInt()) : v;
            cel.insert(ref, c);
        }
    }
    return cel;
}

void montar(qv::db::ClientDataset &ds)
{
    using qv::db::FieldType;
    ds.createDataset({{QStringLiteral("COD_CLI"), FieldType::Integer},
                      {QStringLiteral("NOME_CLI"), FieldType::String, 60},
                      {QStringLiteral("VENC_REC"), FieldType::Date},
                      {QStringLiteral("VLR_REC"), FieldType::Decimal, 0, 2},
                      {QStringLiteral("CPF"), FieldType::String, 14}});
}

void linha(qv::db::ClientDataset &ds, int cod, const QString &nome, const QDate &venc, const char *valor, const QString &cpf)
{
    ds.append();
    ds.setValue(QStringLiteral("COD_CLI"), cod);
    ds.setValue(QStringLiteral("NOME_CLI"), nome);
    ds.setValue(QStringLiteral("VENC_REC"), venc.isValid() ? QVariant(venc) : QVariant());
    ds.setValue(QStringLiteral("VLR_REC"), QString::fromLatin1(valor));
    ds.setValue(QStringLiteral("CPF"), cpf);
    ds.post();
}

double serialExcel(const QDate &d)
{
    return double(QDate(1899, 12, 30).daysTo(d));
}

TEST(ExportarExcel, CabecalhoDadosDaLinhaDoisEDatas)
{
    qv::db::ClientDataset ds;
    montar(ds);
    linha(ds, 7, QStringLiteral("JOÃO DA SILVA"), QDate(2025, 3, 25), "1234.5", QStringLiteral("01234567890"));
    linha(ds, 8, QStringLiteral("ANA"), QDate(), "0.1", QString());
    qv::db::DatasetTableModel m(&ds);
    m.addColumn(QStringLiteral("COD_CLI"), QStringLiteral("Código"));
    m.addColumn(QStringLiteral("NOME_CLI"), QStringLiteral("Nome do Cliente"));
    m.addColumn(QStringLiteral("VENC_REC"), QStringLiteral("Vencimento"));
    m.addColumn(QStringLiteral("VLR_REC"), QStringLiteral("Valor"));
    m.addColumn(QStringLiteral("CPF"), QStringLiteral("CPF"));
    ds.setRecNo(2);

    QTemporaryDir dir;
    const QString arq = dir.path() + QStringLiteral("/receber.xlsx");
    ASSERT_TRUE(exportarPlanilha(arq, ds, colunasDaGrade(m), QStringLiteral("QUORVEL - Contas a Receber")));
    EXPECT_EQ(ds.recNo(), 2);
    const auto cel = lerPlanilha(arq);
    EXPECT_EQ(cel.value("A1").valor, QStringLiteral("Código"));
    EXPECT_EQ(cel.value("B1").valor, QStringLiteral("Nome do Cliente"));
    EXPECT_EQ(cel.value("E1").valor, QStringLiteral("CPF"));
    EXPECT_EQ(cel.value("A2").valor, QStringLiteral("7"));
    EXPECT_EQ(cel.value("B2").valor, QStringLiteral("JOÃO DA SILVA"));
    // dates: a real date cell shown dd/mm/yyyy
    EXPECT_TRUE(cel.value("C2").tipo.isEmpty());
    EXPECT_EQ(cel.value("C2").valor.toDouble(), serialExcel(QDate(2025, 3, 25)));
    EXPECT_NE(cel.value("C2").estilo, 0);
    EXPECT_TRUE(lerDoZip(arq, "xl/styles.xml").contains("formatCode=\"dd/mm/yyyy\""));
    EXPECT_EQ(cel.value("D2").valor.toDouble(), 1234.5);
    // codes that look like numbers keep their zeros
    EXPECT_EQ(cel.value("E2").tipo, QStringLiteral("s"));
    EXPECT_EQ(cel.value("E2").valor, QStringLiteral("01234567890"));
    // an empty date is an empty cell
    EXPECT_FALSE(cel.contains("C3"));
    EXPECT_EQ(cel.value("D3").valor.toDouble(), 0.1);
    EXPECT_FALSE(cel.contains("A4"));
}

// A grid sorted by a column hands its order: the rows are written as the grid shows them.
TEST(ExportarExcel, NaOrdemDaGrade)
{
    qv::db::ClientDataset ds;
    montar(ds);
    linha(ds, 7, QStringLiteral("JOÃO"), QDate(), "1", QString());
    linha(ds, 8, QStringLiteral("ANA"), QDate(), "2", QString());
    linha(ds, 9, QStringLiteral("BIA"), QDate(), "3", QString());
    qv::db::DatasetTableModel m(&ds);
    m.addColumn(QStringLiteral("COD_CLI"), QStringLiteral("Código"));
    m.addColumn(QStringLiteral("NOME_CLI"), QStringLiteral("Nome"));
    QTemporaryDir dir;
    const QString arq = dir.path() + QStringLiteral("/ordem.xlsx");
    ASSERT_TRUE(exportarPlanilha(arq, ds, colunasDaGrade(m), QStringLiteral("Ordem"), {}, nullptr, {1, 2, 0}));
    const auto cel = lerPlanilha(arq);
    EXPECT_EQ(cel.value("B2").valor, QStringLiteral("ANA"));
    EXPECT_EQ(cel.value("B3").valor, QStringLiteral("BIA"));
    EXPECT_EQ(cel.value("B4").valor, QStringLiteral("JOÃO"));
    EXPECT_FALSE(cel.contains("A5"));
}

TEST(ExportarExcel, DatasetVazioSoCabecalho)
{
    qv::db::ClientDataset ds;
    montar(ds);
    qv::db::DatasetTableModel m(&ds);
    QTemporaryDir dir;
    const QString arq = dir.path() + QStringLiteral("/vazio.xlsx");
    ASSERT_TRUE(exportarPlanilha(arq, ds, colunasDaGrade(m), QStringLiteral("Vazio")));
    const auto cel = lerPlanilha(arq);
    EXPECT_EQ(cel.size(), 5);
    EXPECT_EQ(cel.value("A1").valor, QStringLiteral("COD_CLI"));
    EXPECT_FALSE(cel.contains("A2"));
}

TEST(ExportarExcel, DiscoCheioMantemAPlanilhaAnterior)
{
    qv::db::ClientDataset ds;
    montar(ds);
    for (int i = 1; i <= 400; ++i)
        linha(ds, i, QStringLiteral("CLIENTE %1 COM UM NOME BEM COMPRIDO").arg(i), QDate(2025, 1, 1), "10", QString());
    qv::db::DatasetTableModel m(&ds);
    QTemporaryDir dir;
    const QString arq = dir.path() + QStringLiteral("/clientes.xlsx");
    {
        QFile f(arq);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("planilha anterior");
    }
    QString erro;
    {
        qv::testing::FileSizeLimit cheio(4096);
        EXPECT_FALSE(exportarPlanilha(arq, ds, colunasDaGrade(m), QStringLiteral("Clientes"), {}, &erro));
    }
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível gravar o arquivo "))) << erro.toStdString();
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("planilha anterior"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("clientes.xlsx")});
}

TEST(ExportarExcel, ServicoGravaNaPastaEAbreNoDesktop)
{
    qvtest::Ambiente a;
    qv::db::ClientDataset ds;
    montar(ds);
    linha(ds, 1, QStringLiteral("X"), QDate(2025, 1, 1), "1", QString());
    qv::db::DatasetTableModel m(&ds);
    QStringList abertos;
    definirAbridor([&](const QString &f) { abertos << f; return true; });
    const QString arq = ExportarExcel(m, QStringLiteral("QUORVEL - Clientes/Inativos"));
    definirAbridor({});
    ASSERT_FALSE(arq.isEmpty());
    EXPECT_TRUE(arq.startsWith(a.t.home.path()));
    EXPECT_TRUE(QFile::exists(arq));
    EXPECT_EQ(abertos, QStringList{arq});
    // a dataset that is not open cannot be exported
    qv::db::ClientDataset fechado;
    qv::db::DatasetTableModel mf(&fechado);
    a.limpar();
    EXPECT_TRUE(ExportarExcel(mf, QStringLiteral("x")).isEmpty());
    EXPECT_EQ(a.mensagens.last(), kFalhaExportacao);
}

TEST(VerificaPermissao, LeAColunaDoOperador)
{
    qvtest::Ambiente a;
    const int cod = a.logar(3);
    a.con().exec(QStringLiteral("update OPERADOR set PERM_VALE = 1, PAGTO_FUNC = 0 where CODIGO = :C"),
                 {{QStringLiteral("C"), cod}});
    EXPECT_TRUE(VerificaPermissao(a.con(), QStringLiteral("PERM_VALE"), cod));
    EXPECT_FALSE(VerificaPermissao(a.con(), QStringLiteral("PAGTO_FUNC"), cod));
    EXPECT_FALSE(VerificaPermissao(a.con(), QStringLiteral("PERM_VALE"), cod + 100)); // no such operator
    EXPECT_FALSE(VerificaPermissao(a.con(), QStringLiteral("SENHA"), cod));           // not a permission
    EXPECT_FALSE(VerificaPermissao(a.con(), QStringLiteral("PERM_VALE from operador --"), cod));
}

TEST(PastaDoBanco, LocalEServidor)
{
    struct C { const char *banco; const char *prefixo; const char *pasta; };
    const C casos[] = {
        {"/home/loja/Quorvel/DADOS/CONTROLE.FDB", "", "/home/loja/Quorvel/DADOS/"},
        {"servidor:/srv/quorvel/DADOS/CONTROLE.FDB", "\\\\servidor\\", "/srv/quorvel/DADOS/"},
        {"192.168.0.10/3051:/dados/CONTROLE.FDB", "\\\\192.168.0.10\\", "/dados/"},
        {"\\\\SRV\\C:\\SIS\\DADOS\\CONTROLE.FDB", "\\\\SRV\\", "C:\\SIS\\DADOS\\"},
        {"\\\\SERVIDOR-DA-LOJA\\C:\\SIS\\DADOS\\CONTROLE.FDB", "\\\\SERVIDOR-DA-LOJA\\", "C:\\SIS\\DADOS\\"},
    };
    for (const C &c : casos)
        EXPECT_EQ(pastaDoBanco(QString::fromLatin1(c.banco), QString::fromLatin1(c.prefixo)), QString::fromLatin1(c.pasta))
            << c.banco;
}

TEST(Calculadora, ArvoreDeCompilacaoEInstalacao)
{
    qunsetenv("QV_ABACOR");
    QTemporaryDir raiz;
    const auto executavel = [](const QString &p) {
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\n");
        f.close();
        QFile::setPermissions(p, QFile::permissions(p) | QFileDevice::ExeOwner);
    };
    // build tree: <build>/app/Quorvel and <build>/calculator/Abacor
    executavel(raiz.path() + QStringLiteral("/build/calculator/Abacor"));
    EXPECT_EQ(caminhoAbacor(raiz.path() + QStringLiteral("/build/app")),
              QDir::cleanPath(raiz.path() + QStringLiteral("/build/calculator/Abacor")));
    // installation: both in one folder
    executavel(raiz.path() + QStringLiteral("/bin/Abacor"));
    EXPECT_EQ(caminhoAbacor(raiz.path() + QStringLiteral("/bin")), raiz.path() + QStringLiteral("/bin/Abacor"));
    EXPECT_TRUE(caminhoAbacor(raiz.path() + QStringLiteral("/vazio/x")).isEmpty());
}

TEST(Ajuda, ArquivoExisteNoRepositorio)
{
    const QString a = arquivoAjuda();
    ASSERT_FALSE(a.isEmpty());
    QFile f(a);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Manual de ajuda"));
}

// F1 opens the help file with the desktop's handler; when nothing opens it, the message
// says so and names the file instead of calling it missing.
TEST(Ajuda, AbreONavegadorOuDizQueNadaAbre)
{
    qv::ScriptedMessages msgs;
    QStringList abertos;
    bool consegue = true;
    definirAbridor([&](const QString &alvo) {
        abertos << alvo;
        return consegue;
    });
    AbrirAjuda();
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_TRUE(abertos[0].endsWith(kNomeAjuda));
    EXPECT_TRUE(msgs.shown().empty());
    consegue = false;
    AbrirAjuda();
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.last(), kSemProgramaAjuda.arg(abertos[1]));
    EXPECT_FALSE(msgs.last().contains(QStringLiteral("Falha na localização")));
    definirAbridor({});
}

// Without a test opener the desktop's xdg-open is asked, and its answer counts: one that
// finds no browser (exit code 3) makes the help say that nothing opens the file.
TEST(Ajuda, XdgOpenQueNaoAchaNavegadorNaoPassaPorAberto)
{
    QTemporaryDir dir;
    const QString xdg = dir.filePath(QStringLiteral("xdg-open"));
    const auto escrever = [&](int codigo) {
        QFile f(xdg);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> \"%1/abertos\"\nexit %2\n").arg(dir.path()).arg(codigo).toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", dir.path().toUtf8() + ':' + path);
    definirAbridor({});
    escrever(3);
    EXPECT_FALSE(abrirNoDesktop(QStringLiteral("https://www.quorvel.com.br/videoaulas")));
    qv::ScriptedMessages msgs;
    AbrirAjuda();
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.last(), kSemProgramaAjuda.arg(arquivoAjuda()));
    escrever(0);
    EXPECT_TRUE(abrirNoDesktop(QStringLiteral("https://www.quorvel.com.br/videoaulas")));
    qputenv("PATH", path);
    QFile lista(dir.filePath(QStringLiteral("abertos")));
    ASSERT_TRUE(lista.open(QIODevice::ReadOnly));
    const QStringList abertos = QString::fromUtf8(lista.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(abertos.size(), 3);
    EXPECT_EQ(abertos[1], arquivoAjuda());
}

// At the first start the login window opens the operators register before the main
// window exists: its "&Ajuda" and F1 open the help all the same.
TEST(Ajuda, CadastroDeOperadoresDaPrimeiraPartida)
{
    qv::datamodule::TestDataModule t;
    qv::ScriptedMessages msgs;
    qv::operators::OperatorSession sessao;
    t.dm.PrimeiraCarga = 0;
    instalarAjudaPadrao();
    QStringList abertos;
    definirAbridor([&](const QString &alvo) {
        abertos << alvo;
        return true;
    });
    bool viu = false;
    QTimer espera;
    espera.setInterval(20);
    QObject::connect(&espera, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *acesso = qobject_cast<qv::login::TForm_acesso *>(modal); acesso && viu) {
            acesso->reject(); // the register was seen: the login window may go
            return;
        }
        auto *cad = qobject_cast<qv::operators::TForm_operador *>(modal);
        if (!cad || viu)
            return;
        viu = true;
        cad->btn_ajuda->click();
        QApplication::setActiveWindow(cad);
        QTest::keyClick(cad, Qt::Key_F1);
        cad->hide(); // no operator saved: it would refuse to close
    });
    espera.start();
    {
        qv::login::TForm_acesso w(t.dm, &sessao, nullptr, false);
        w.exec();
    }
    espera.stop();
    EXPECT_TRUE(viu);
    ASSERT_EQ(abertos.size(), 2);
    EXPECT_TRUE(abertos[0].endsWith(kNomeAjuda));
    definirAbridor({});
    qv::operators::TForm_operador::definirAjudaPadrao({});
}

TEST(Aparencia, JanelaPrincipalDepoisDoLogin)
{
    qvtest::Ambiente a;
    a.logar(1, QStringLiteral("MARIA"));
    a.con().exec(QStringLiteral(
        "insert into EMPRESA (AUTCOD_EMP, NOME_FANT_EMP, NOME_RAZAO_EMP, CNPJ_EMP, CIDADE_EMP, UF_EMP) values "
        "(1, 'MERCADINHO BOA VISTA', 'BOA VISTA COMÉRCIO DE ALIMENTOS LTDA', '12345678000195', 'CAMPINAS', 'SP')"));
    a.con().exec(QStringLiteral("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR) values (1, 'DISTRIBUIDORA CENTRAL')"));
    a.con().exec(QStringLiteral("insert into PAGAR (LANC_PAG, COD_FOR_PAG, N_DOC_PAG, DESCR_PAG, N_PARC_PAG, VENC_PAG, "
                                "VLR_PAG, ESPECIE_PAG) values (1, 1, 'NF 4512', 'MERCADORIAS', '1/3', :V, 1250.4, "
                                "'Boleto')"),
                 {{QStringLiteral("V"), QDate::currentDate()}});
    a.con().exec(QStringLiteral("insert into PAGAR (LANC_PAG, COD_FOR_PAG, N_DOC_PAG, DESCR_PAG, N_PARC_PAG, VENC_PAG, "
                                "VLR_PAG, ESPECIE_PAG) values (2, 1, 'NF 4380', 'MERCADORIAS', '2/3', :V, 890, 'Cheque')"),
                 {{QStringLiteral("V"), QDate::currentDate().addDays(-5)}});
    TForm1 &w = a.criar();
    w.show();
    w.setWindowState(Qt::WindowNoState);
    w.resize(1280, 800);
    QCoreApplication::processEvents();
    w.Timer1->stop();
    const QImage img = w.grab().toImage();
    const QString png = QCoreApplication::applicationDirPath() + QStringLiteral("/mainwindow.png");
    ASSERT_TRUE(img.save(png));
    EXPECT_EQ(w.LBL_EMPRESA->text(), QStringLiteral("MERCADINHO BOA VISTA"));
    EXPECT_FALSE(w.PANEL_APAGAR->isHidden());
    EXPECT_EQ(w.statusBar()->isVisible(), true);
    w.close();
}

} // namespace

// ---- annual inventory ------------------------------------------------------------------------

namespace {

void produtosDoInventario(qvtest::Ambiente &a)
{
    a.con().exec(QStringLiteral("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR) values (1, 'DISTRIBUIDORA CENTRAL')"));
    a.con().exec(QStringLiteral("insert into CLASSE (AUTCOD_CLA, NOME_CLA) values (1, 'BEBIDAS')"));
    a.con().exec(QStringLiteral("insert into CLASSE (AUTCOD_CLA, NOME_CLA) values (2, 'ALIMENTOS')"));
    a.con().exec(QStringLiteral("insert into SUBCLASSE (AUTCOD_SUB, COD_CLA, NOME_SUB, COD_SUBCLA) values (1, 1, 'GERAL', '001')"));
    // a second class uses the same subclass code: the products are listed once all the same
    a.con().exec(QStringLiteral("insert into SUBCLASSE (AUTCOD_SUB, COD_CLA, NOME_SUB, COD_SUBCLA) values (2, 2, 'DIVERSOS', '001')"));
    // code, name, class, stock, cost, in use, kept out of the books
    struct P { int cod; const char *nome; int cla; double est; double custo; const char *usar; const char *sntf; };
    const P ps[] = {
        {1, "REFRIGERANTE 2L", 1, 10, 5.5, "S", "N"},  // listed
        {2, "ARROZ 5KG", 2, 4, 20, nullptr, nullptr},  // listed: in use and flag both empty
        {3, "SUCO 1L", 1, 0, 4, "S", "N"},              // no stock
        {4, "AGUA 500ML", 1, 30, 1, "N", "N"},          // listed: not in use, still held
        {5, "CERVEJA LATA", 1, 12, 3, "S", "S"},        // listed: sold without a note, still held
        {6, "FARINHA 1KG", 2, 2, 3, "S", "N"},          // listed: its supplier row is missing
        {7, "BISCOITO", 9, 1, 2, "S", "N"},             // listed: its class row is missing
    };
    for (const P &p : ps)
        a.con().exec(QStringLiteral("insert into PRODUTOS (COD_PROD, NOME_PROD, CODFOR_PROD, CODCLASSE_PROD, "
                                    "CODSUBCLA_PROD, ESTOQ_PROD, CUST_PROD, USAR_PROD, SNTF, UND_PROD) values "
                                    "(:C, :N, :F, :CL, '001', :E, :CU, :U, :S, 'UN')"),
                     {{QStringLiteral("C"), p.cod}, {QStringLiteral("N"), QString::fromLatin1(p.nome)},
                      {QStringLiteral("F"), p.cod == 6 ? 77 : 1},
                      {QStringLiteral("CL"), p.cla}, {QStringLiteral("E"), p.est}, {QStringLiteral("CU"), p.custo},
                      {QStringLiteral("U"), p.usar ? QVariant(QString::fromLatin1(p.usar)) : QVariant()},
                      {QStringLiteral("S"), p.sntf ? QVariant(QString::fromLatin1(p.sntf)) : QVariant()}});
}

TEST(Inventario, ProdutosEmEstoqueEmUsoPorClasseComOAnoPedido)
{
    qvtest::Ambiente a;
    produtosDoInventario(a);
    CabecalhoInventario cab;
    cab.razao = QStringLiteral("BOA VISTA COMÉRCIO LTDA");
    cab.cep = QStringLiteral("13000-000");
    cab.fone = QStringLiteral("(19) 3333-4444");
    auto r = montarInventario(a.con(), cab, QStringLiteral("2024"));
    const qv::report::Document doc = r->render();
    QStringList textos;
    for (const auto &pg : doc.pages)
        textos << pg.texts();
    const QString tudo = textos.join(QLatin1Char('|'));
    EXPECT_TRUE(textos.contains(QStringLiteral("Em 31 de dezembro de 2024")));
    EXPECT_TRUE(textos.contains(QStringLiteral("CEP: 13000-000   FONE: (19) 3333-4444")));
    // every product holding stock, once each; stock 0 is not listed
    for (const char *dentro : {"REFRIGERANTE 2L", "ARROZ 5KG", "AGUA 500ML", "CERVEJA LATA", "FARINHA 1KG", "BISCOITO"})
        EXPECT_EQ(textos.count(QString::fromLatin1(dentro)), 1) << dentro;
    EXPECT_FALSE(tudo.contains(QStringLiteral("SUCO 1L")));
    // by class name: ALIMENTOS before BEBIDAS, each under its class's head; the line total is
    // stock times cost (10 x 5,50), the grand total 209,00 (121,00 of BEBIDAS, 86,00 of
    // ALIMENTOS, 2,00 without class)
    EXPECT_LT(tudo.indexOf(QStringLiteral("ALIMENTOS")), tudo.indexOf(QStringLiteral("ARROZ 5KG")));
    EXPECT_LT(tudo.indexOf(QStringLiteral("ARROZ 5KG")), tudo.indexOf(QStringLiteral("BEBIDAS")));
    EXPECT_LT(tudo.indexOf(QStringLiteral("BEBIDAS")), tudo.indexOf(QStringLiteral("REFRIGERANTE 2L")));
    EXPECT_TRUE(textos.contains(QStringLiteral("55,00")));
    EXPECT_TRUE(textos.contains(QStringLiteral("DISTRIBUIDORA CENTRAL")));
    EXPECT_TRUE(textos.contains(QStringLiteral("TOTAL GERAL.....:")));
    EXPECT_TRUE(textos.contains(QStringLiteral("R$ 209,00")));
    // the heading of the first page, and that page numbered 2
    EXPECT_TRUE(textos.contains(QString::fromUtf8("I N V E N T Á R I O  A N U A L")));
    EXPECT_TRUE(textos.contains(QStringLiteral("BOA VISTA COMÉRCIO LTDA")));
    EXPECT_TRUE(doc.pages[0].texts().contains(QStringLiteral("Pág.: 2")));
    EXPECT_TRUE(tudo.contains(QStringLiteral("Emissão: ")));
}

// The column titles stand apart: each is drawn within its own box and no two boxes meet.
TEST(Inventario, TitulosDasColunasSeparados)
{
    qvtest::Ambiente a;
    produtosDoInventario(a);
    const qv::report::Document doc = montarInventario(a.con(), CabecalhoInventario{}, QStringLiteral("2024"))->render();
    ASSERT_GE(doc.pageCount(), 1);
    std::vector<const qv::report::TextOp *> titulos;
    for (const char *t : {"DESCRIÇÃO DO PRODUTO", "NCM", "Fornecedor", "UND", "Custo Unt", "SLD", "Total"}) {
        const auto achados = doc.pages[0].findTexts(QString::fromUtf8(t));
        ASSERT_FALSE(achados.empty()) << t;
        const qv::report::TextOp *op = achados.front();
        for (const auto *x : achados)
            if (x->text == QString::fromUtf8(t))
                op = x;
        EXPECT_LE(QFontMetricsF(op->font).horizontalAdvance(op->text), op->rect.width()) << t;
        titulos.push_back(op);
    }
    for (size_t i = 0; i + 1 < titulos.size(); ++i)
        EXPECT_LT(titulos[i]->rect.right(), titulos[i + 1]->rect.left())
            << titulos[i]->text.toStdString() << " / " << titulos[i + 1]->text.toStdString();
}

TEST(Inventario, AnoVazioMostraOErroENaoImprime)
{
    qvtest::Ambiente a;
    produtosDoInventario(a);
    a.logar(2);
    TForm1 &w = a.criar();
    a.limpar();
    QStringList perguntas;
    w.perguntarTexto = [&](const QString &titulo, const QString &pergunta) {
        perguntas << titulo << pergunta;
        return QString();
    };
    bool abriuImpressao = false;
    QTimer::singleShot(0, &w, [&] {
        if (QApplication::activeModalWidget()) {
            abriuImpressao = true;
            QApplication::activeModalWidget()->close();
        }
    });
    EXPECT_TRUE(w.executar(QStringLiteral("INVENTRIOANUAL1Click")));
    EXPECT_EQ(perguntas, (QStringList{QStringLiteral("QUORVEL-Inventário"),
                                      QStringLiteral("Informe a qual ANO o inventário representará...")}));
    ASSERT_EQ(a.mensagens.shown().size(), 1u);
    EXPECT_EQ(a.mensagens.shown()[0].text, QStringLiteral("É preciso informar um ANO ao qual se refere o inventário!"));
    EXPECT_EQ(a.mensagens.shown()[0].icon, qv::MsgIcon::Error);
    QCoreApplication::processEvents();
    EXPECT_FALSE(abriuImpressao);
}

TEST(Inventario, ComOAnoEntregaORelatorioAImpressao)
{
    qvtest::Ambiente a;
    produtosDoInventario(a);
    a.logar(1);
    TForm1 &w = a.criar();
    a.limpar();
    w.perguntarTexto = [](const QString &, const QString &) { return QStringLiteral("2025"); };
    QString titulo, data;
    QTimer::singleShot(0, &w, [&] {
        qv::printing::TForm_impressao *dlg = nullptr;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<qv::printing::TForm_impressao *>(t); d && d->isVisible())
                dlg = d;
        if (!dlg) {
            ADD_FAILURE() << "print dialog not shown";
            return;
        }
        titulo = dlg->Titulo;
        if (dlg->Relatorio && dlg->Relatorio->label(QStringLiteral("QRL_DataInventario")))
            data = dlg->Relatorio->label(QStringLiteral("QRL_DataInventario"))->text;
        dlg->reject();
    });
    EXPECT_TRUE(w.executar(QStringLiteral("INVENTRIOANUAL1Click")));
    EXPECT_EQ(titulo, QStringLiteral("Relatório de Inventário"));
    EXPECT_EQ(data, QStringLiteral("Em 31 de dezembro de 2025"));
    EXPECT_TRUE(a.mensagens.shown().empty());
}

} // namespace

// ---- printers and company chosen in the same run -----------------------------------------

// "Definir Impressoras" saved while the program runs: the next report goes to the printer
// chosen there, without a restart.
TEST(Impressoras, DefinidasNaMesmaExecucaoValemNaProximaImpressao)
{
    qv::printing::setPrinterList([] {
        return QStringList{QStringLiteral("Termica"), QStringLiteral("Laser"), QStringLiteral("Jato")};
    });
    qvtest::Ambiente a;
    produtosDoInventario(a);
    a.logar(1);
    qv::config::ConfigIni().gravarImpressoras(QString(), QString(), QStringLiteral("Laser"), QString());
    TForm1 &w = a.criar();
    w.FormShow();
    EXPECT_EQ(w.estado().NomeImpRelatorio, QStringLiteral("Laser"));

    // what "Salvar" of "Definir Impressoras" does, on the main window's state
    qv::config::ConfigIni ini;
    qv::configwindow::ConfiguracaoSistema(ini, contextoConfiguracao(w.estado())).salvarImpressoras(
        {QStringLiteral("Termica"), QStringLiteral("Termica"), QStringLiteral("Jato"), QString()},
        qv::printing::printerNames(), &w);

    QStringList impressoras;
    qv::printing::setPrintHandler([&](const qv::report::Document &, const QString &nome, QString *) {
        impressoras << nome;
        return true;
    });
    w.perguntarTexto = [](const QString &, const QString &) { return QStringLiteral("2024"); };
    QTimer::singleShot(0, &w, [] {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<qv::printing::TForm_impressao *>(t); d && d->isVisible()) {
                d->RB_Imprimir->setChecked(true);
                d->Button2Click();
            }
    });
    a.limpar();
    EXPECT_TRUE(w.executar(QStringLiteral("INVENTRIOANUAL1Click")));
    EXPECT_EQ(impressoras, QStringList{QStringLiteral("Jato")});
    qv::printing::setPrintHandler({});
    qv::printing::setPrinterList({});
}

// The company saved in the register shows at once on the main window, with its CNPJ
// punctuated, and so in the reports' heading that is taken from there.
TEST(Empresa, RazaoECnpjNaJanelaPrincipalAoFecharOCadastro)
{
    qvtest::Ambiente a;
    a.logar(1);
    a.con().exec(QStringLiteral("insert into EMPRESA (AUTCOD_EMP, NOME_FANT_EMP, NOME_RAZAO_EMP, CNPJ_EMP) values "
                                "(1, 'ANTIGA', 'ANTIGA LTDA', '52998224725')"));
    RegistroJanelas registro;
    registrarJanelasDoNucleo(registro);
    TForm1 w(a.t.dm, a.sessao, 0, &registro);
    w.FormShow();
    EXPECT_EQ(w.LBL_CNPJ->text(), QStringLiteral("529.982.247-25"));
    EXPECT_EQ(w.estado().EmpCnpj, QStringLiteral("529.982.247-25"));
    QTimer::singleShot(0, &w, [] {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<qv::company::TForm_loja *>(t); d && d->isVisible()) {
                d->alterar();
                d->caixa(QStringLiteral("NOME_FANT_EMP"))->setText(QStringLiteral("PADARIA SÃO JOÃO"));
                d->caixa(QStringLiteral("NOME_RAZAO_EMP"))->setText(QStringLiteral("SÃO JOÃO PÃES LTDA"));
                d->caixa(QStringLiteral("CNPJ_EMP"))->setText(QStringLiteral("11222333000181"));
                d->salvar();
                d->close();
            }
    });
    a.limpar();
    EXPECT_TRUE(w.executar(QStringLiteral("LOJA1Click")));
    EXPECT_EQ(w.LBL_EMPRESA->text(), QStringLiteral("PADARIA SÃO JOÃO"));
    EXPECT_EQ(w.LBL_NOMERAZAO->text(), QStringLiteral("SÃO JOÃO PÃES LTDA"));
    EXPECT_EQ(w.LBL_CNPJ->text(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(w.estado().EmpCnpj, QStringLiteral("11.222.333/0001-81"));
}
