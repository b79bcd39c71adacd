// The customer register window on a real database, offscreen.
#include "qv/customers/register/customerdeletion.h"
#include "qv/customers/register/customersave.h"
#include "qv/customers/register/fieldbinding.h"
#include "qv/customers/register/tform_cliente.h"
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/tablemodel.h"
#include "qv/db/transaction.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/servicos.h"
#include "qv/messages.h"
#include "qv/printing/printing.h"
#include "qv/report/report.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <zip.h>

using namespace qv::customers;

namespace {

// Types `texto` into `w` key by key (accented letters included).
void digitar(QWidget *w, const QString &texto)
{
    for (QChar c : texto) {
        QKeyEvent press(QEvent::KeyPress, c.isLetterOrNumber() && c.unicode() < 128 ? int(c.toUpper().unicode()) : 0,
                        Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

void executar(qv::db::Connection &c, const QString &sql, const QVariantMap &p = {})
{
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) { qv::db::execute(tr, sql, p); });
}

QVariant valor(qv::db::Connection &c, const QString &sql, const QVariantMap &p = {})
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectValue(tr, sql, p);
}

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

struct Janela : ::testing::Test
{
    qv::datamodule::TestDataModule t{1};
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado{sessao};
    std::unique_ptr<TForm_cliente> w;
    std::vector<QStringList> impressos;
    QStringList titulos;

    void SetUp() override
    {
        sessao.NivelOperador = 1;
        sessao.CodOperador = 1;
        estado.NomeImpRelatorio = "Relatorios";
        estado.EmpRazao = "LOJA EXEMPLO LTDA";
        executar(t.dm.CONEX, "INSERT INTO CLIENTES (COD_CLI, NOME_CLI, TIPO_CLI, ATIVO_CLI, LIMITECRED_CLI, "
                             "SALDO_CRED, CIDADE_CLI) VALUES (0, 'AVULSO', 'F', 'S', 0, 0, NULL)");
        for (int i = 1; i <= 3; ++i)
            executar(t.dm.CONEX, "INSERT INTO CLIENTES (COD_CLI, NOME_CLI, TIPO_CLI, ATIVO_CLI, LIMITECRED_CLI, "
                                 "SALDO_CRED, DATACAD_CLI) VALUES (:C, :N, 'F', :A, 1000, 300, DATE '2024-03-07')",
                     {{"C", i * 10}, {"N", QString("CLIENTE %1").arg(i)}, {"A", i == 3 ? "N" : "S"}});
        executar(t.dm.CONEX, "INSERT INTO EMPRESA (AUTCOD_EMP, CIDADE_PADRAO_EMP, BAIRRO_PADRAO_EMP, UF_PADRAO_EMP, "
                             "CEP_PADRAO_EMP) VALUES (1, 'ARACAJU', 'CENTRO', 'SE', '49.000-000')");
        executar(t.dm.CONEX, "INSERT INTO CIDADES (AUTCOD, CIDADE, UF, USO) VALUES (1, 'JI-PARANÁ', 'RO', 'CLIENTES')");
        w = std::make_unique<TForm_cliente>(t.dm, estado);
        w->contexto.empresa = [] { return QStringLiteral("LOJA EXEMPLO"); };
        w->contexto.abrirImpressao = [this](std::unique_ptr<qv::report::Report> r, const QString &titulo) {
            titulos << titulo;
            qv::printing::printToPrinter(r->render(), r->printerName());
        };
        qv::printing::setPrintHandler([this](const qv::report::Document &d, const QString &impressora, QString *) {
            QStringList todos;
            for (const auto &p : d.pages)
                todos += p.texts();
            todos << "@" + impressora;
            impressos.push_back(todos);
            return true;
        });
        w->prepararCadastro();
    }
    void TearDown() override { qv::printing::setPrintHandler({}); }

    qv::db::ClientDataset &cds() { return t.dm.CDS_CLIENTE; }
    bool botoesEditando() const
    {
        return !w->btn_novo->isEnabled() && w->BTN_SALVAR->isEnabled() && w->btn_cancelar->isEnabled() &&
               !w->BTN_EXCLUIR->isEnabled() && !w->BTN_LOC->isEnabled();
    }
    bool botoesNavegando() const
    {
        return w->btn_novo->isEnabled() && !w->BTN_SALVAR->isEnabled() && !w->btn_cancelar->isEnabled() &&
               w->BTN_EXCLUIR->isEnabled() && w->BTN_LOC->isEnabled();
    }
};

} // namespace

TEST_F(Janela, OpensOnTheFirstCustomerWithoutTheWalkIn)
{
    w->show();
    EXPECT_EQ(w->windowTitle(), kCaptionCliente);
    EXPECT_EQ(w->width(), 796);
    EXPECT_LE(w->height(), 740);
    EXPECT_EQ(cds().recordCount(), 3) << "code 0 is never shown";
    EXPECT_EQ(w->DBEdit1->text(), "00010");
    EXPECT_EQ(w->DBEdit2->text(), "CLIENTE 1");
    EXPECT_EQ(w->DBDateEdit1->text(), "07/03/2024");
    EXPECT_EQ(w->DB_LIMITE->text(), "1.000,00");
    EXPECT_EQ(w->DBC_CIDADES->count(), 1);
    EXPECT_EQ(w->DBC_CIDADES->itemText(0), "JI-PARANÁ-RO");
    EXPECT_TRUE(botoesNavegando());
    EXPECT_EQ(w->DBComboBox1->count(), 30);
    EXPECT_EQ(w->DBComboBox1->itemText(29), "30");
    EXPECT_EQ(w->DBComboBox4->count(), 27);
#ifdef QV_GRAB_DIR
    QDir().mkpath(QV_GRAB_DIR);
    w->grab().save(QString(QV_GRAB_DIR) + "/tform_cliente.png");
#endif
    w->hide();
}

TEST_F(Janela, TypingSwitchesTheButtonsAndCapitalsTakeAccents)
{
    qv::ScriptedMessages msgs;
    w->show();
    w->DBEdit2->setFocus();
    w->DBEdit2->selectAll();
    digitar(w->DBEdit2, "são joão");
    EXPECT_TRUE(cds().isEditing());
    EXPECT_TRUE(botoesEditando());
    EXPECT_EQ(w->DBEdit2->text(), "SÃO JOÃO");
    EXPECT_EQ(cds().value("NOME_CLI").toString(), "SÃO JOÃO");

    // close refused while editing
    w->reject();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(msgs.last(), kEditandoNaoFecha);

    // the same signal raised by the cash book leaves these buttons alone
    w->btn_cancelarClick();
    EXPECT_TRUE(botoesNavegando());
    EXPECT_EQ(cds().value("NOME_CLI").toString(), "CLIENTE 1");
    emit t.dm.ativaBtnCliente(1, 0);
    EXPECT_TRUE(botoesNavegando());

    // the CPF field drops everything but digits and the comma
    w->DBEdit10->setFocus();
    digitar(w->DBEdit10, "529.98a2-");
    EXPECT_EQ(w->DBEdit10->text(), "529982");
    w->btn_cancelarClick();

    // Enter moves on; from the reference phone it goes to SALVAR once editing
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->DBEdit2->setFocus();
    QTest::keyClick(w->DBEdit2, Qt::Key_Return);
    EXPECT_FALSE(w->DBEdit2->hasFocus());
    w->DBEdit22->setFocus();
    digitar(w->DBEdit22, "7933");
    ASSERT_TRUE(w->BTN_SALVAR->isEnabled());
    QTest::keyClick(w->DBEdit22, Qt::Key_Return);
    EXPECT_TRUE(w->BTN_SALVAR->hasFocus());
    w->btn_cancelarClick();

    w->reject();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(Janela, DocumentBox)
{
    qv::ScriptedMessages msgs;
    w->btn_novoClick();
    struct Caso { const char *digitado; const char *mensagem; const char *guardado; const char *mostrado; };
    const Caso casos[] = {
        {"52998224725", "", "52998224725", "529.982.247-25"},
        {"52998224726", "CPF inválido", "52998224726", nullptr},
        {"5299822472", "CPF inválido", nullptr, nullptr},
        {"112223330001", "CNPJ inválido", nullptr, nullptr},
        {"1122233300018", "CNPJ inválido", nullptr, nullptr},
        {"11222333000181", "", "11222333000181", "11.222.333/0001-81"},
        {"11111111111", "", "11111111111", "111.111.111-11"},
        {"529,98224725", "CNPJ inválido", nullptr, nullptr}, // the comma counts and is refused
        {"", "", nullptr, nullptr},
        {"   .   .   -  ", "", nullptr, nullptr},
    };
    for (const Caso &c : casos) {
        qv::Messages::clearShown();
        w->DBEdit10->setText(QString::fromUtf8(c.digitado));
        const bool ok = w->DBEdit10Exit();
        const QString esperado = QString::fromUtf8(c.mensagem);
        EXPECT_EQ(ok, esperado.isEmpty()) << c.digitado;
        EXPECT_EQ(msgs.shown().empty() ? QString() : msgs.last(), esperado) << c.digitado;
        if (c.guardado)
            EXPECT_EQ(cds().value("CPFCNPJ_CLI").toString(), QString::fromUtf8(c.guardado)) << c.digitado;
        if (c.mostrado)
            EXPECT_EQ(w->DBEdit10->text(), QString::fromUtf8(c.mostrado)) << c.digitado;
    }
    // e-mail
    for (auto [texto, ok] : std::initializer_list<std::pair<const char *, bool>>{
             {"ana@loja.com.br", true}, {"", true}, {"ana.loja", false}, {"ana@loja", false}, {"@.", true}}) {
        qv::Messages::clearShown();
        w->DBEdit17->setText(texto);
        EXPECT_EQ(w->DBEdit17Exit(), ok) << texto;
        if (!ok)
            EXPECT_EQ(msgs.last(), kEmailInvalido);
    }
    w->btn_cancelarClick();
}

TEST_F(Janela, SaveFromTheWindow)
{
    qv::ScriptedMessages msgs;
    w->btn_novoClick();
    EXPECT_TRUE(botoesEditando());
    EXPECT_EQ(cds().value("DATACAD_CLI").toDate(), QDate::currentDate());
    EXPECT_EQ(w->DBComboBox2->currentText(), "S");
    w->DBEdit2->setText("NOVO");
    w->vinculo().gravar(w->DBEdit2);
    EXPECT_FALSE(w->BTN_SALVARClick());
    EXPECT_EQ(msgs.last(), kInformeTipo);
    EXPECT_TRUE(botoesEditando());
    w->DBComboBox3->setCurrentIndex(1);
    w->vinculo().gravar(w->DBComboBox3);
    // a duplicate code: the failure message, and the operator can still cancel
    w->DBEdit1->setText("10");
    w->vinculo().gravar(w->DBEdit1);
    EXPECT_FALSE(w->BTN_SALVARClick());
    EXPECT_TRUE(msgs.last().startsWith(kFalhaGravacaoCliente));
    EXPECT_TRUE(botoesEditando());
    EXPECT_TRUE(w->editando());
    w->btn_cancelarClick();
    EXPECT_FALSE(w->editando());
    EXPECT_EQ(cds().recordCount(), 3);
    // empty code: the next automatic code is shown
    w->btn_novoClick();
    w->DBEdit2->setText("OUTRO");
    w->vinculo().gravar(w->DBEdit2);
    w->DBComboBox3->setCurrentIndex(0);
    w->vinculo().gravar(w->DBComboBox3);
    w->DBDateEdit2->setText("31/02/1990");
    EXPECT_FALSE(w->BTN_SALVARClick()) << "an impossible date is refused";
    EXPECT_EQ(msgs.last(), kDataInvalida);
    w->DBDateEdit2->setText("28/02/1990");
    w->vinculo().gravar(w->DBDateEdit2);
    ASSERT_TRUE(w->BTN_SALVARClick());
    EXPECT_EQ(msgs.last(), kClienteGravado);
    EXPECT_TRUE(botoesNavegando());
    const int cod = cds().value("COD_CLI").toInt();
    EXPECT_GT(cod, 0);
    EXPECT_EQ(w->DBEdit1->text(), QString("%1").arg(cod, 5, 10, QChar('0')));
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT DATANASC_CLI FROM CLIENTES WHERE COD_CLI = :C", {{"C", cod}}).toDate(),
              QDate(1990, 2, 28));
}

TEST_F(Janela, CreditLimitFields)
{
    qv::ScriptedMessages msgs;
    w->DB_LIMITEEnter();
    w->DB_LIMITE->setText("1.500,00");
    w->vinculo().gravar(w->DB_LIMITE);
    EXPECT_TRUE(w->DB_LIMITEExit());
    EXPECT_EQ(w->DB_DISPONIVEL->text(), "800,00");
    w->DB_LIMITEEnter();
    w->DB_LIMITE->setText("1.500,00");
    EXPECT_TRUE(w->DB_LIMITEExit());
    EXPECT_EQ(w->DB_DISPONIVEL->text(), "800,00") << "unchanged: nothing recomputed";
    w->DB_DISPONIVEL->setText("1.600,00");
    EXPECT_FALSE(w->DB_DISPONIVELExit());
    EXPECT_EQ(msgs.last(), kDisponivelAcimaDoLimite);
    w->btn_cancelarClick();
}

TEST_F(Janela, SearchByCodeDefaultsCityAndPersonFields)
{
    qv::ScriptedMessages msgs;
    QString resposta;
    w->contexto.perguntarTexto = [&](const QString &titulo, const QString &pergunta) {
        EXPECT_EQ(titulo, "PESQUISA POR CÓDIGO");
        EXPECT_EQ(pergunta, "Informe o Código do Cliente:");
        return resposta;
    };
    resposta = "30";
    w->pesquisarCodigo();
    EXPECT_EQ(w->DBEdit2->text(), "CLIENTE 3");
    EXPECT_TRUE(msgs.shown().empty());
    resposta = "30";
    w->pesquisarCodigo();
    EXPECT_TRUE(msgs.shown().empty()) << "the shown code: nothing";
    resposta = "99";
    w->pesquisarCodigo();
    EXPECT_EQ(msgs.last(), kCodigoInexistente);
    EXPECT_EQ(w->DBEdit2->text(), "CLIENTE 3");
    resposta = "";
    qv::Messages::clearShown();
    w->pesquisarCodigo();
    EXPECT_TRUE(msgs.shown().empty());

    // F8 while browsing
    w->aplicarPadrao();
    EXPECT_EQ(msgs.last(), kPrecisaEdicao);
    // F9: confirm sets the run's defaults, cancel only hides
    w->show();
    w->btn_novoClick();
    w->mostrarPadrao();
    EXPECT_TRUE(w->Panel_padrao->isVisible());
    EXPECT_EQ(w->Edit2->text(), "ARACAJU");
    w->Edit1->setText("ATALAIA");
    w->BitBtn2Click();
    EXPECT_FALSE(w->Panel_padrao->isVisible());
    EXPECT_EQ(w->enderecoPadrao().valores().bairro, "ATALAIA");
    w->mostrarPadrao();
    w->Edit1->setText("OUTRO");
    w->BitBtn1Click();
    EXPECT_EQ(w->enderecoPadrao().valores().bairro, "ATALAIA");
    // F8 while editing
    qv::Messages::clearShown();
    w->aplicarPadrao();
    EXPECT_TRUE(msgs.shown().empty());
    EXPECT_EQ(w->DBEdit5->text(), "ATALAIA");
    EXPECT_EQ(w->DBC_CIDADES->currentText(), "ARACAJU");
    EXPECT_EQ(w->DBComboBox4->currentText(), "SE");
    EXPECT_EQ(w->DBEdit8->text(), "49.000-000");

    // the city list entry is split at the last hyphen
    w->DBC_CIDADES->setCurrentIndex(0);
    w->DBC_CIDADESExit();
    EXPECT_EQ(cds().value("CIDADE_CLI").toString(), "JI-PARANÁ");
    EXPECT_EQ(cds().value("ESTADO_CLI").toString(), "RO");
    w->DBC_CIDADES->setEditText("ITABAIANA");
    w->vinculo().gravar(w->DBC_CIDADES);
    w->DBC_CIDADESExit();
    EXPECT_EQ(cds().value("CIDADE_CLI").toString(), "ITABAIANA");
    EXPECT_EQ(cds().value("ESTADO_CLI").toString(), "RO");

    // person and company fields follow the type the operator chooses
    w->DBComboBox3->setCurrentIndex(1);
    w->DBComboBox3Change();
    EXPECT_TRUE(w->DB_DIRETOR->isEnabled());
    EXPECT_FALSE(w->DB_NOMEPAI->isEnabled());
    EXPECT_FALSE(w->DB_FONE2CONJ->isEnabled());
    w->DBComboBox3->setCurrentIndex(0);
    w->DBComboBox3Change();
    EXPECT_FALSE(w->DB_GERENTE->isEnabled());
    EXPECT_TRUE(w->DB_ESTADOCIVIL->isEnabled());
    w->btn_cancelarClick();
    w->reject();
}

TEST_F(Janela, DeleteCardHistoryAndInactiveList)
{
    bool sim = false;
    qv::ScriptedMessages msgs([&](const qv::MessageRecord &) { return sim ? qv::MsgAnswer::Yes : qv::MsgAnswer::No; });
    // the register: level 3 refused, No cancelled
    {
        sessao.NivelOperador = 3;
        EXPECT_FALSE(w->BTN_EXCLUIRClick());
        EXPECT_EQ(msgs.last(), kNivelNaoPermite);
        sessao.NivelOperador = 1;
        EXPECT_FALSE(w->BTN_EXCLUIRClick());
        EXPECT_EQ(msgs.last(), kTentativaCancelada);
    }
    // history: code and name handed to the history window
    QString janela;
    QVariantMap extras;
    w->contexto.abrirJanela = [&](const QString &j, const QVariantMap &e) { janela = j; extras = e; };
    w->BTN_HISTClick();
    EXPECT_EQ(janela, "TForm_histcli");
    EXPECT_EQ(extras["COD_CLI"].toInt(), 10);
    EXPECT_EQ(extras["NOME_CLI"].toString(), "CLIENTE 1");

    // card
    w->BitBtn3Click();
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_EQ(titulos.last(), "Ficha do Cliente");
    const QStringList &ficha = impressos[0];
    for (const char *t : {"FICHA DO CLIENTE", "LOJA EXEMPLO", "CÓDIGO:", "00010", "CLIENTE 1", "FÍSICA",
                          "LIMITE CRÉDITO:", "1.000,00", "300,00", "@Relatorios"})
        EXPECT_TRUE(ficha.contains(QString::fromUtf8(t))) << t;

    // inactive list: one inactive customer with an unpaid instalment
    executar(t.dm.CONEX, "INSERT INTO RECEBER (LANC_REC, CODCLI_REC, VLR_REC, TOTAL_REC) VALUES (1, 30, 10, 0)");
    w->prepararInativos();
    w->show();
    EXPECT_TRUE(w->Panel_INATIVOS->isVisible());
    EXPECT_EQ(w->Panel_INATIVOS->pos(), QPoint(0, 0));
    w->Button3Click();
    EXPECT_EQ(w->LBL_TOTAL_INATIVO->text(), "1");
    EXPECT_EQ(w->CDS_INATIVO.value("COD_CLI").toInt(), 30);
    sim = true;
    qv::Messages::clearShown();
    {
        EXPECT_FALSE(w->excluirInativo());
        EXPECT_EQ(msgs.shown().at(0).text, kPerguntaExcluirInativo);
        EXPECT_EQ(msgs.last(), textoParcelasEmAberto(1));
    }
    // print
    w->Button4Click();
    ASSERT_EQ(impressos.size(), 2u);
    EXPECT_EQ(titulos.last(), "Relatório de Clientes Inativos");
    for (const char *t : {"RELATÓRIO DE CLIENTES INATIVOS", "Total de Inativos:", "1", "00030", "CLIENTE 3",
                          "LOJA EXEMPLO LTDA", "EMPRESA:", "07/03/2024"})
        EXPECT_TRUE(impressos[1].contains(QString::fromUtf8(t))) << t;
    // export, read back
    QString arquivo;
    qv::mainwindow::definirAbridor([&](const QString &f) { arquivo = f; return true; });
    w->contexto.exportarExcel = [&](const qv::db::DatasetTableModel &m, const QString &legenda) {
        EXPECT_EQ(legenda, "Lista de Clientes Inativos - Quorvel");
        qv::mainwindow::ExportarExcel(m, legenda, w.get());
    };
    w->exportarInativos();
    qv::mainwindow::definirAbridor({});
    ASSERT_FALSE(arquivo.isEmpty());
    const QByteArray partes = lerDoZip(arquivo, "xl/sharedStrings.xml") + lerDoZip(arquivo, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(partes.contains("CLIENTE 3")) << partes.left(400).toStdString();
    EXPECT_TRUE(partes.contains("NOME DO CLIENTE"));

    // a click on a title sorts the list; the row chosen in the sorted grid is the one acted on
    executar(t.dm.CONEX, "INSERT INTO CLIENTES (COD_CLI, NOME_CLI, TIPO_CLI, ATIVO_CLI) VALUES (40, 'ÁGUEDA', 'F', 'N')");
    w->Button3Click();
    EXPECT_EQ(w->LBL_TOTAL_INATIVO->text(), "2");
    w->DBGrid2->sortByColumn(1, Qt::AscendingOrder);
    w->DBGrid2->setCurrentIndex(w->DBGrid2->model()->index(0, 0));
    EXPECT_EQ(w->CDS_INATIVO.value("COD_CLI").toInt(), 40) << "ÁGUEDA sorts before CLIENTE";
    w->DBGrid2->setCurrentIndex(w->DBGrid2->model()->index(1, 0));
    EXPECT_EQ(w->CDS_INATIVO.value("COD_CLI").toInt(), 30);

    // paid up, it goes; the register no longer holds it
    executar(t.dm.CONEX, "UPDATE RECEBER SET TOTAL_REC = 10 WHERE LANC_REC = 1");
    {
        EXPECT_TRUE(w->excluirInativo());
        EXPECT_EQ(msgs.last(), kClienteExcluido);
    }
    EXPECT_EQ(w->LBL_TOTAL_INATIVO->text(), "1");
    EXPECT_FALSE(cds().locate("COD_CLI", 30));
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT COUNT(*) FROM CLIENTES WHERE COD_CLI = 40").toInt(), 1);
    // closing hides the panel
    w->reject();
    EXPECT_FALSE(w->Panel_INATIVOS->isVisible());

    // an empty register has no card
    executar(t.dm.CONEX, "DELETE FROM CLIENTES WHERE COD_CLI > 0");
    w->prepararCadastro();
    w->BitBtn3Click();
    EXPECT_EQ(msgs.last(), kSemClienteGravado);
    EXPECT_EQ(impressos.size(), 2u);
}

TEST_F(Janela, SupplierExportAndSaleClosingOpenings)
{
    qv::ScriptedMessages msgs;
    w->prepararNovoDe({{"NOME_CLI", "FORNECEDOR SA"}, {"CPFCNPJ_CLI", "11222333000181"}, {"FONE1_CLI", "7999"},
                       {"OBS_CLI", "não copiado"}});
    EXPECT_EQ(cds().state(), qv::db::DatasetState::Insert);
    EXPECT_EQ(cds().value("TIPO_CLI").toString(), "J");
    EXPECT_EQ(cds().value("NOME_CLI").toString(), "FORNECEDOR SA");
    EXPECT_TRUE(cds().isNull("OBS_CLI"));
    EXPECT_EQ(w->DBComboBox3->currentText(), "J");
    EXPECT_TRUE(botoesEditando());
    ASSERT_TRUE(w->BTN_SALVARClick());
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT TIPO_CLI FROM CLIENTES WHERE NOME_CLI = 'FORNECEDOR SA'").toString(), "J");

    cds().close();
    EXPECT_TRUE(w->prepararNoCliente(20));
    EXPECT_EQ(w->DBEdit2->text(), "CLIENTE 2");
}

TEST_F(Janela, F6ReachesACodeBeyondTheRowsRead)
{
    qv::ScriptedMessages msgs;
    executar(t.dm.CONEX, "EXECUTE BLOCK AS DECLARE I INTEGER = 1000; BEGIN WHILE (I < 2200) DO BEGIN "
                         "INSERT INTO CLIENTES (COD_CLI, NOME_CLI, TIPO_CLI, ATIVO_CLI) VALUES (:I, 'C' || :I, 'F', 'S'); "
                         "I = I + 1; END END");
    w->prepararCadastro();
    EXPECT_EQ(cds().recordCount(), kPacoteClientes) << "one packet read";
    QString resposta = "2150";
    w->contexto.perguntarTexto = [&](const QString &, const QString &) { return resposta; };
    w->show();
    w->pesquisarCodigo();
    EXPECT_TRUE(msgs.shown().empty());
    EXPECT_EQ(w->DBEdit2->text(), "C2150");
    EXPECT_LT(cds().recordCount(), 1000) << "not read whole to get there";
    resposta = "2300";
    w->pesquisarCodigo();
    EXPECT_EQ(msgs.last(), kCodigoInexistente);
    EXPECT_EQ(w->DBEdit2->text(), "C2150");
    // an earlier code is found again, and the sale closing's customer too
    resposta = "20";
    qv::Messages::clearShown();
    w->pesquisarCodigo();
    EXPECT_EQ(w->DBEdit2->text(), "CLIENTE 2");
    EXPECT_TRUE(msgs.shown().empty());
    EXPECT_TRUE(w->prepararNoCliente(2199));
    EXPECT_EQ(w->DBEdit2->text(), "C2199");
    // closing leaves the data module's dataset with every customer from the first
    w->reject();
    EXPECT_EQ(cds().value("COD_CLI").toInt(), 10);
    EXPECT_TRUE(cds().locate("COD_CLI", 2199));
}
