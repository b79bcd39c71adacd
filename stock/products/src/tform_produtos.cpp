#include "qv/stock/products/tform_produtos.h"

#include "qv/stock/products/filtrovalor.h"
#include "tipocampo.h"
#include "qv/valordigitado.h"

#include "qv/controls/barcodecontrols.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/clientdataset.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/maiusculas.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/messages.h"
#include "qv/search/tform_pesquisa.h"
#include "qv/stock/products/colunasproduto.h"
#include "qv/stock/products/productcodes.h"
#include "qv/stock/products/productduplication.h"
#include "qv/stock/products/stockadjustment.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qv::stock::products {

using qv::Decimal;
using qv::Messages;
using qv::db::ClientDataset;
using qv::db::DatasetState;

namespace {

const QString kFecharEditando = QStringLiteral("Favor, antes de Fechar...Salve ou Cancele os dados editados antes de Fechar");

QString textoNumero(const QVariant &v, int tipo)
{
    if (v.isNull())
        return {};
    const Decimal d = qv::db::isDecimal(v) ? qv::db::toDecimal(v) : Decimal::fromDouble(v.toDouble(), 6);
    if (tipo == Dinheiro)
        return qv::formatNumber(d, 2);
    QString t = d.toString();
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

} // namespace

ExtensoesProdutos &extensoes()
{
    static ExtensoesProdutos e;
    return e;
}

TForm_produtos::TForm_produtos(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent,
                               qv::mainwindow::RegistroJanelas *registro, qv::search::TForm_pesquisa *pesquisa)
    : qv::ui::DialogoGuardado(parent), m_dm(dm), m_estado(estado),
      m_registro(registro ? registro : &qv::mainwindow::RegistroJanelas::global()),
      m_pesquisa(pesquisa ? pesquisa : qv::mainwindow::pesquisaGeral()),
      m_precos(std::make_unique<ProductPricing>(dm.CDS_PRODUTOS))
{
    setObjectName(QStringLiteral("Form_produtos"));
    setWindowTitle(QStringLiteral("QUORVEL - PRODUTOS"));
    setModal(true);
    montar();
    connect(&m_dm, &qv::datamodule::TDM::ativaBtnProdutos, this, &TForm_produtos::ativa_btn);
    connect(&m_dm, &qv::datamodule::TDM::fotoProduto, this, [this](const QString &arquivo) {
        const QPixmap p(arquivo);
        IMG_FOTO->setPixmap(p.isNull() ? QPixmap() : p.scaled(IMG_FOTO->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    });
    auto &cds = m_dm.CDS_PRODUTOS;
    connect(&cds, &ClientDataset::currentChanged, this, [this] {
        m_barrasAlterado = false;
        if (!m_carregando)
            carregarCampos();
    });
    connect(&cds, &ClientDataset::datasetReset, this, [this] { if (!m_carregando) carregarCampos(); });
    m_focoApp = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *agora) {
        // leaving the stock panel hides it
        if (PNL_AJUSTE->isVisible() && agora && agora->window() == this && !PNL_AJUSTE->isAncestorOf(agora)) {
            PNL_AJUSTE->hide();
            E_QUANTIDADE->clear();
        }
    });
    if (extensoes().montar)
        extensoes().montar(*this);
}

TForm_produtos::~TForm_produtos()
{
    // The children go after this class's members, and a focused edit still signals that it
    // was left: nothing of theirs may reach this window any more.
    disconnect(m_focoApp);
    for (QObject *o : findChildren<QObject *>())
        QObject::disconnect(o, nullptr, this, nullptr);
    if (m_aberto)
        fechar();
}

QLineEdit *TForm_produtos::ligar(QLineEdit *e, const QString &coluna, int tipo)
{
    auto l = std::make_unique<Ligacao>();
    l->e = e;
    l->coluna = coluna;
    l->tipo = tipo;
    e->setObjectName(e->objectName().isEmpty() ? QStringLiteral("E_") + coluna : e->objectName());
    if (tipo == Percentual)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), e));
    if (tipo == Numero || tipo == Dinheiro)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.,]*")), e));
    if (tipo == Dinheiro)
        qv::stock::somenteDigitosEVirgula(e); // a typed "." is swallowed: "1.500" is 1500,00
    if (tipo == Inteiro || tipo == Codigo)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), e));
    if (tipo == Data)
        e->setInputMask(QStringLiteral("99/99/9999;_"));
    if (tipo != Texto)
        e->setAlignment(Qt::AlignRight);
    Ligacao *p = l.get();
    connect(e, &QLineEdit::textEdited, this, [this, p] {
        if (m_carregando)
            return;
        p->alterado = true;
        escrever(*p);
    });
    connect(e, &QLineEdit::editingFinished, this, [this, p] { sair(*p); });
    connect(e, &QLineEdit::returnPressed, this, [this, e] { enterNoCampo(e); });
    // a date field left blank has no acceptable input, so it gives no returnPressed: its
    // Enter is taken here
    if (tipo == Data)
        e->installEventFilter(this);
    m_campos.insert(coluna, e);
    m_ligacoes.push_back(std::move(l));
    return e;
}

void TForm_produtos::enterNoCampo(QLineEdit *e)
{
    if (e == E_VISTA || e == E_VALPROMO || e == E_VALPROMOAT || e == E_COMATAP) {
        if (BTN_SALVAR->isEnabled())
            BTN_SALVAR->setFocus();
        return;
    }
    if (e == E_OUTROS) {
        PageControl2->setCurrentIndex(0);
        E_MARGEM->setFocus();
        return;
    }
    focusNextChild();
}

bool TForm_produtos::garantirEdicao()
{
    auto &cds = m_dm.CDS_PRODUTOS;
    if (!cds.isOpen())
        return false;
    if (!cds.isEditing()) {
        m_carregando = true;
        cds.edit(); // the data module's after-edit switches the buttons
        m_carregando = false;
    }
    return true;
}

void TForm_produtos::escrever(const Ligacao &l)
{
    if (!garantirEdicao())
        return;
    auto &cds = m_dm.CDS_PRODUTOS;
    const QString t = l.e->text().trimmed();
    QVariant v;
    switch (l.tipo) {
    case Texto:
        v = t.isEmpty() ? QVariant() : QVariant(l.e->text());
        break;
    case Inteiro:
    case Codigo:
        v = t.isEmpty() ? QVariant() : QVariant(t.toLongLong());
        break;
    case Data: {
        const auto d = qv::parseDate(t);
        v = d ? QVariant(*d) : QVariant();
        break;
    }
    default: {
        if (t.isEmpty())
            break;
        const qv::LeituraValor lido = qv::lerValorDigitado(t);
        if (!lido.valido())
            return; // half typed: written when it reads as a number
        const Decimal d = lido.valor;
        v = cds.field(l.coluna).type == qv::db::FieldType::Decimal ? qv::db::toVariant(d) : QVariant(d.toDouble());
    }
    }
    try {
        cds.setValue(l.coluna, v);
    } catch (const std::exception &) {
        // a value the column cannot take stays in the field and is refused on leaving it
    }
    if (l.coluna == QLatin1String("NCM_PROD"))
        m_cadastro.ncmAlterado = true;
}

void TForm_produtos::sair(const Ligacao &lc)
{
    auto &l = const_cast<Ligacao &>(lc);
    if (!l.alterado)
        return;
    l.alterado = false;
    const QString t = l.e->text().trimmed();
    if (!t.isEmpty() && l.tipo != Texto && l.tipo != Data && l.tipo != Inteiro && l.tipo != Codigo && !qv::lerValorDigitado(t).valido()) {
        Messages::warning(QStringLiteral("Informe um número válido, com vírgula para as casas decimais."), this);
        l.alterado = true;
        l.e->setFocus();
        return;
    }
    if (l.tipo == Data && !QString(t).remove(QLatin1Char('/')).remove(QLatin1Char('_')).trimmed().isEmpty()
        && !qv::parseDate(l.e->text())) {
        Messages::warning(QStringLiteral("Informe uma data válida (dd/mm/aaaa)."), this);
        l.alterado = true;
        l.e->setFocus();
        return;
    }
    if (l.aoSair && m_dm.CDS_PRODUTOS.isOpen()) {
        try {
            l.aoSair();
        } catch (const std::exception &e) {
            Messages::error(QString::fromUtf8(e.what()), this);
        }
    }
    carregarCampos();
}

void TForm_produtos::Calcula_custoFinal() { mostrarCusto(m_precos->custoAlterado(false)); }

void TForm_produtos::mostrarCusto(const std::optional<CustoComposto> &c)
{
    if (c && !m_dm.CDS_PRODUTOS.isEditing())
        E_CUSTOFINAL->setText(qv::formatNumber(c->custoFinal, 2)); // browsing: shown only
}

OpcoesCadastro TForm_produtos::opcoes()
{
    OpcoesCadastro o;
    o.cfgMon = m_estado.cfg.CfgMon;
    o.cfgEmitirNF = m_estado.cfg.CfgEmitirNF;
    o.codOperador = m_estado.operador.CodOperador;
    o.cadProdutoExterno = m_estado.CadProdutoExterno;
    o.pai = this;
    return o;
}

QString TForm_produtos::nomeFornecedor(const QVariant &codigo)
{
    if (codigo.isNull() || codigo.toString().trimmed().isEmpty())
        return {};
    const qint64 c = codigo.toLongLong();
    if (const auto it = m_fornecedores.constFind(c); it != m_fornecedores.cend())
        return *it;
    try {
        qv::db::Transaction tr(m_dm.CONEX, qv::db::TransactionMode::ReadOnly);
        const QVariant nome = qv::db::selectValue(tr, QStringLiteral("SELECT NOME_FOR FROM FORNECEDOR WHERE AUTCOD_FOR = :C"),
                                                  {{QStringLiteral("C"), c}});
        if (nome.isNull())
            return {};
        m_fornecedores.insert(c, nome.toString().left(35));
        return m_fornecedores.value(c);
    } catch (const qv::db::DbError &) {
        return {};
    }
}

void TForm_produtos::carregarClasses()
{
    CMB_CLASSE->clear();
    CMB_SUBCLASSE->clear();
    try {
        qv::db::Transaction tr(m_dm.CONEX, qv::db::TransactionMode::ReadOnly);
        for (const auto &r : qv::db::selectRows(tr, QStringLiteral("SELECT AUTCOD_CLA, NOME_CLA FROM CLASSE ORDER BY NOME_CLA")))
            CMB_CLASSE->addItem(r.value(QStringLiteral("NOME_CLA")).toString(), r.value(QStringLiteral("AUTCOD_CLA")));
        QVariantList subs;
        for (const auto &r : qv::db::selectRows(tr, QStringLiteral("SELECT COD_CLA, COD_SUBCLA, NOME_SUB FROM SUBCLASSE "
                                                                   "ORDER BY NOME_SUB")))
            subs << r;
        CMB_SUBCLASSE->setProperty("todas", subs);
    } catch (const qv::db::DbError &) {
        // the lists stay empty; the codes can still be typed
    }
}

void TForm_produtos::carregarCampos()
{
    auto &cds = m_dm.CDS_PRODUTOS;
    if (!cds.isOpen())
        return;
    const bool antes = m_carregando;
    m_carregando = true;
    const bool vazio = cds.isEmpty();
    auto val = [&](const QString &c) { return vazio ? QVariant() : cds.value(c); };
    for (const auto &l : m_ligacoes) {
        if (l->alterado && l->e->hasFocus())
            continue; // what the operator is typing stays as typed
        const QVariant v = val(l->coluna);
        QString t;
        switch (l->tipo) {
        case Texto: t = v.toString(); break;
        case Inteiro: t = v.isNull() ? QString() : QString::number(v.toLongLong()); break;
        case Codigo: t = v.isNull() ? QString() : QStringLiteral("%1").arg(v.toLongLong(), 6, 10, QLatin1Char('0')); break;
        case Data: t = qv::formatDate(v.toDate()); break;
        default: t = textoNumero(v, l->tipo);
        }
        if (l->e->text() != t)
            l->e->setText(t);
    }
    // a stored product keeps its code: sales, purchases and stock rows refer to it
    E_CODIGO->setReadOnly(cds.state() != DatasetState::Insert);
    CMB_UNIDADE->setCurrentIndex(CMB_UNIDADE->findText(val(QStringLiteral("UND_PROD")).toString()));
    CHK_ATIVO->setChecked(val(QStringLiteral("USAR_PROD")).toString() == QLatin1String("S"));
    DBCheck_SemNF->setChecked(val(QStringLiteral("SNTF")).toString() == QLatin1String("S"));
    CHK_FRETE->setChecked(val(QStringLiteral("FRETE_SOBRE_CI_PROD")).toString() == QLatin1String("S"));
    LBL_FORNECEDOR->setText(nomeFornecedor(val(QStringLiteral("CODFOR_PROD"))));
    const QVariant cla = val(QStringLiteral("CODCLASSE_PROD"));
    CMB_CLASSE->setCurrentIndex(cla.isNull() ? -1 : CMB_CLASSE->findData(cla.toInt()));
    // the subclass list holds the subclasses of the product's class
    const QString sub = val(QStringLiteral("CODSUBCLA_PROD")).toString().trimmed();
    CMB_SUBCLASSE->clear();
    for (const QVariant &s : CMB_SUBCLASSE->property("todas").toList()) {
        const QVariantMap m = s.toMap();
        if (!cla.isNull() && m.value(QStringLiteral("COD_CLA")).toInt() == cla.toInt())
            CMB_SUBCLASSE->addItem(m.value(QStringLiteral("NOME_SUB")).toString(), m.value(QStringLiteral("COD_SUBCLA")).toString().trimmed());
    }
    CMB_SUBCLASSE->setCurrentIndex(CMB_SUBCLASSE->findData(sub));
    BARRAS->setTexto(val(QStringLiteral("CODBARRA_PROD")).toString().trimmed());
    BARRAS->setVisible(!BARRAS->Texto().isEmpty());
    LBL_DATAPRECO->setText(QStringLiteral("Ultima Atualização Pc. de venda: ") + qv::formatDate(val(QStringLiteral("DATA_ATUAL_PC_PROD")).toDate()));
    LBL_ULTCOMPRA->setText(QStringLiteral("Data última compra....................: ") + qv::formatDate(val(QStringLiteral("DATA_ULT_COMPRA_PROD")).toDate()));
    m_carregando = antes;
}

bool TForm_produtos::abrir(const QString &resto, const QVariantMap &params)
{
    m_resto = resto;
    m_params = params;
    auto &cds = m_dm.CDS_PRODUTOS;
    try {
        m_carregando = true;
        abrirProdutos(cds, m_dm.CONEX, resto, params);
        m_carregando = false;
        qv::db::Transaction tr(m_dm.CONEX, qv::db::TransactionMode::ReadOnly);
        const auto emp = qv::db::selectRow(tr, QStringLiteral("SELECT COMIS_PADRAO_AV,COMIS_PADRAO_AP FROM EMPRESA WHERE AUTCOD_EMP=1"));
        // whole numbers, rounded
        m_comPadraoAv = emp ? int(qv::db::toDecimal(emp->value(QStringLiteral("COMIS_PADRAO_AV"))).roundedHalfAwayFromZero(0).integerPart()) : 0;
        m_comPadraoAp = emp ? int(qv::db::toDecimal(emp->value(QStringLiteral("COMIS_PADRAO_AP"))).roundedHalfAwayFromZero(0).integerPart()) : 0;
    } catch (const qv::db::DbError &e) {
        m_carregando = false;
        Messages::error(e.message(), this);
        return false;
    }
    m_aberto = true;
    carregarClasses();
    PageControl1->setCurrentIndex(0);
    m_precos->limparValores();
    const bool venc = m_estado.cfg.CfgUsarVenc == 1;
    LBL_VENC->setVisible(venc);
    E_VENC->setVisible(venc);
    ativa_btn(0, 1);
    carregarCampos();
    if (!cds.isEmpty())
        emit m_dm.fotoProduto(m_dm.fotoProdutoAtual());
    E_NOME->setFocus();
    if (m_estado.ModoPesquisa.isEmpty())
        E_NOME->setCursorPosition(0);
    return true;
}

void TForm_produtos::ativa_btn(int editando, int navegando)
{
    bool edicao;
    if (editando == 1 && navegando == 0)
        edicao = true;
    else if (editando == 0 && navegando == 1)
        edicao = false;
    else
        return;
    for (QPushButton *b : {btn_novo, BTN_EXCLUIR, BTN_LOC, NAV_PRIMEIRO, NAV_ANTERIOR, NAV_PROXIMO, NAV_ULTIMO})
        b->setEnabled(!edicao);
    BTN_SALVAR->setEnabled(edicao);
    btn_cancelar->setEnabled(edicao);
}

void TForm_produtos::AtivarEdicao()
{
    ativa_btn(1, 0);
    garantirEdicao();
}

void TForm_produtos::btn_novoClick()
{
    auto &cds = m_dm.CDS_PRODUTOS;
    try {
        ativa_btn(1, 0);
        m_carregando = true;
        cds.append();
        m_carregando = false;
        m_cadastro = EstadoCadastro{};
        m_cadastro.novoRegistro = true;
        m_precos->limparMarcas();
        TabGrade->setEnabled(false);
        TabComposicao->setEnabled(false);
        LBL_OBS_GRADE->show();
        cds.setValue(QStringLiteral("COMISSAO_AV_PROD"), m_comPadraoAv);
        cds.setValue(QStringLiteral("COMISSAO_AP_PROD"), m_comPadraoAp);
        cds.setValue(QStringLiteral("DATAC_PROD"), QDate::currentDate());
        cds.setValue(QStringLiteral("FRETE_SOBRE_CI_PROD"), freteLembrado() == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N"));
        cds.setValue(QStringLiteral("USAR_PROD"), QStringLiteral("S"));
    } catch (const std::exception &) {
        m_carregando = false;
        if (cds.state() == DatasetState::Insert)
            cds.cancel();
        ativa_btn(0, 1);
        Messages::error(QStringLiteral("Houve uma falha ao tentar Incluir. Verique se o sistema está se comunicando "
                                       "corretamente o Banco de Dados!"),
                        this);
        return;
    }
    carregarCampos();
    if (m_estado.CadProdutoExterno != 1)
        E_NOME->setFocus();
}

bool TForm_produtos::BTN_SALVARClick()
{
    if (!BTN_SALVAR->isEnabled())
        return false;
    // a field left by F5 rather than by the cursor counts as left
    for (const auto &l : m_ligacoes)
        if (l->alterado && l->e->hasFocus())
            sair(*l);
    ProductSave s(m_dm, m_cadastro, *m_precos, opcoes());
    s.entregarCodigo = [this](qint64 c) {
        if (aoGravarExterno)
            aoGravarExterno(c);
    };
    if (extensoes().atualizarNCM)
        s.atualizarNCM = [this](qint64 c) { extensoes().atualizarNCM(*this, c); };
    m_carregando = true;
    const ResultadoGravacao r = s.gravar();
    m_carregando = false;
    if (!r.gravado) {
        ativa_btn(1, 0);
        carregarCampos();
        focar(r.foco);
        return false;
    }
    ativa_btn(0, 1);
    TabGrade->setEnabled(true);
    TabComposicao->setEnabled(true);
    LBL_OBS_GRADE->hide();
    carregarCampos();
    return true;
}

void TForm_produtos::btn_cancelarClick()
{
    auto &cds = m_dm.CDS_PRODUTOS;
    ativa_btn(0, 1);
    m_carregando = true;
    cds.cancel();
    if (cds.changeCount() > 0)
        cds.cancelUpdates(); // a row posted by a save that did not reach the database
    m_carregando = false;
    m_cadastro.ajusteEstoque = Decimal();
    m_cadastro.estoquePelaGrade = false;
    m_cadastro.novoRegistro = false;
    m_cadastro.ncmAlterado = false;
    m_precos->limparMarcas();
    m_barrasAlterado = false;
    for (const auto &l : m_ligacoes)
        l->alterado = false;
    TabGrade->setEnabled(true);
    TabComposicao->setEnabled(true);
    LBL_OBS_GRADE->hide();
    carregarCampos();
}

void TForm_produtos::BTN_EXCLUIRClick()
{
    if (!BTN_EXCLUIR->isEnabled())
        return;
    ProductSave s(m_dm, m_cadastro, *m_precos, opcoes());
    m_carregando = true;
    s.excluir();
    m_carregando = false;
    carregarCampos();
}

void TForm_produtos::BTN_LOCClick()
{
    if (!BTN_LOC->isEnabled())
        return;
    if (extensoes().localizar) {
        extensoes().localizar(*this);
        return;
    }
    m_estado.ModoPesquisa = QStringLiteral("PRODUTOS");
    qv::mainwindow::ContextoJanela ctx{QStringLiteral("TForm_consprod"), QStringLiteral("BTN_LOCClick"), m_dm, m_estado, this, {}};
    m_registro->abrir(ctx);
}

void TForm_produtos::BTN_HISTORICOClick()
{
    auto &cds = m_dm.CDS_PRODUTOS;
    if (!cds.isOpen() || cds.isEmpty() || cds.isNull(QStringLiteral("COD_PROD"))) {
        Messages::plain(QStringLiteral("Você deverá está com algum produto já cadastrado para ver seu Histórico"), this);
        return;
    }
    if (m_estado.operador.NivelOperador == 3 || m_estado.operador.NivelOperador == 4) {
        Messages::warning(QStringLiteral("Seu nível de acesso ao sistema não permite executar essa operação!"), this);
        return;
    }
    qv::mainwindow::ContextoJanela ctx{QStringLiteral("TForm_HistProd"), QStringLiteral("BTN_HISTORICOClick"), m_dm, m_estado, this,
                                       {{QStringLiteral("codigo"), cds.value(QStringLiteral("COD_PROD"))}}};
    m_registro->abrir(ctx);
}

void TForm_produtos::pesquisarFornecedor()
{
    if (!m_pesquisa) {
        Messages::info(qv::mainwindow::kModuloIndisponivel, this);
        return;
    }
    m_pesquisa->reiniciarCampoSeOutroModo(QStringLiteral("PRODUTOS_FOR"));
    m_pesquisa->pesquisar(QStringLiteral("PRODUTOS_FOR"), QString(), {[this](const qv::search::Escolha &e) {
        if (!garantirEdicao())
            return;
        m_dm.CDS_PRODUTOS.setValue(QStringLiteral("CODFOR_PROD"), e.codigo);
        m_fornecedores.remove(e.codigo);
        carregarCampos();
    }, {}});
}

void TForm_produtos::fornecedorSaiu()
{
    if (m_carregando || !m_dm.CDS_PRODUTOS.isOpen())
        return;
    const QString t = DBEdit5->text().trimmed();
    if (!t.isEmpty() && nomeFornecedor(t).isEmpty()) {
        Messages::plain(QStringLiteral("Fornecedor não Cadastrado!"), this);
        if (garantirEdicao())
            m_dm.CDS_PRODUTOS.setValue(QStringLiteral("CODFOR_PROD"), QVariant());
        DBEdit5->clear();
        DBEdit5->setFocus();
    }
}

void TForm_produtos::subclasseSaiu()
{
    auto &cds = m_dm.CDS_PRODUTOS;
    const QString sub = qv::ui::maiusculas(E_SUBCLASSE->text().trimmed());
    if (sub.isEmpty() || sub == QLatin1String("0") || !cds.isOpen())
        return; // "0": no subclass
    bool achou = false;
    try {
        qv::db::Transaction tr(m_dm.CONEX, qv::db::TransactionMode::ReadOnly);
        achou = qv::db::selectRow(tr, QStringLiteral("SELECT FIRST 1 1 FROM SUBCLASSE WHERE COD_CLA = :CLA AND COD_SUBCLA = :SUB"),
                                  {{QStringLiteral("CLA"), cds.value(QStringLiteral("CODCLASSE_PROD"))},
                                   {QStringLiteral("SUB"), sub}})
                    .has_value();
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
        return;
    }
    if (!achou && !Messages::ask(QStringLiteral("Atenção... ESSA SUBCLASSE NÃO PERTECE À CLASSE ESCOLHIDA... Deseja usar uma "
                                                "subclasse que não pertece à classe?"),
                                 this)) {
        if (garantirEdicao())
            cds.setValue(QStringLiteral("CODSUBCLA_PROD"), QVariant());
        E_SUBCLASSE->clear();
        E_SUBCLASSE->setFocus();
        return;
    }
    CMB_UNIDADE->setFocus();
}

void TForm_produtos::barrasSaiu()
{
    if (!m_barrasAlterado)
        return;
    m_barrasAlterado = false;
    const QString b = E_BARRAS->text().trimmed();
    if (b.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::optional<DonoCodigoBarras> dono;
    try {
        qv::db::Transaction tr(m_dm.CONEX, qv::db::TransactionMode::ReadOnly);
        const QVariant cod = m_dm.CDS_PRODUTOS.value(QStringLiteral("COD_PROD"));
        dono = donoDoCodigoBarras(tr, b, cod.isNull() ? std::nullopt : std::optional<qint64>(cod.toLongLong()));
    } catch (const qv::db::DbError &e) {
        QApplication::restoreOverrideCursor();
        Messages::error(e.message(), this);
        return;
    }
    QApplication::restoreOverrideCursor();
    if (dono) {
        Messages::error(textoCodigoBarrasRepetido(*dono), this, kTituloCodigoBarras);
        m_barrasAlterado = true; // still to be checked when left again
        E_BARRAS->setFocus();
    }
}

void TForm_produtos::BTN_GERARClick()
{
    auto &cds = m_dm.CDS_PRODUTOS;
    if (!cds.isOpen())
        return;
    const QVariant cod = cds.isEmpty() ? QVariant() : cds.value(QStringLiteral("COD_PROD"));
    GeracaoCodigoBarras g;
    try {
        g = gerarCodigoBarras(m_dm.CONEX, E_BARRAS->text(), cod.isNull() ? std::nullopt : std::optional<qint64>(cod.toLongLong()));
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
        return;
    }
    if (g.gerado) {
        if (!garantirEdicao())
            return;
        if (g.codigoNovo)
            cds.setValue(QStringLiteral("COD_PROD"), *g.codigoNovo);
        cds.setValue(QStringLiteral("CODBARRA_PROD"), g.codigoBarras);
        carregarCampos();
        Messages::plain(g.mensagem, this);
        return;
    }
    Messages::plain(g.mensagem, this);
    if (!E_BARRAS->text().trimmed().isEmpty())
        E_BARRAS->setFocus();
}

void TForm_produtos::recalcularPrecosF8()
{
    auto &cds = m_dm.CDS_PRODUTOS;
    if (!cds.isOpen() || cds.isEmpty() || !garantirEdicao())
        return;
    ativa_btn(1, 0);
    if (!Messages::ask(QStringLiteral("Deseja atualizar o Preço deste produto, baseado nos Índeces A Prazo e À Vista "
                                      "existente neste cadastro?"),
                       this, false, QStringLiteral("QUORVEL - Atualização de Preço"), qv::MsgIcon::Warning))
        return;
    try {
        m_precos->recalcularVarejo();
    } catch (const std::exception &) {
        Messages::error(QStringLiteral("Falha no cálculo. Verifique se os índices de Margem A Prazo e À Vista estão definidos!"), this);
        return;
    }
    carregarCampos();
    BTN_SALVARClick();
}

void TForm_produtos::abrirAjusteEstoque()
{
    if (!m_dm.CDS_PRODUTOS.isOpen() || m_dm.CDS_PRODUTOS.isEmpty())
        return;
    StockAdjustment a(m_dm, m_cadastro, opcoes());
    if (!a.podeAbrir(m_estado.operador.PermAltSldEstoque))
        return;
    LBL_SALDOATUAL->setText(QStringLiteral("Saldo Atual......: ") + E_ESTOQUE->text());
    E_QUANTIDADE->clear();
    PNL_AJUSTE->adjustSize();
    PNL_AJUSTE->move(E_ESTOQUE->mapTo(this, QPoint(0, E_ESTOQUE->height())));
    PNL_AJUSTE->raise();
    PNL_AJUSTE->show();
    E_QUANTIDADE->setFocus();
}

void TForm_produtos::BTN_DUPLICARClick()
{
    auto &cds = m_dm.CDS_PRODUTOS;
    if (!cds.isOpen() || cds.isEmpty() || cds.isNull(QStringLiteral("COD_PROD")))
        return;
    if (cds.isEditing() || cds.changeCount() > 0) {
        // the copy reloads the products: what is being edited would be lost
        Messages::plain(QStringLiteral("Favor, antes de Duplicar...Salve ou Cancele os dados editados"), this);
        return;
    }
    E_NOVONOME->setText(cds.value(QStringLiteral("NOME_PROD")).toString());
    E_ESTINICIAL->setText(QStringLiteral("0"));
    E_BARRASDUP->clear();
    PNL_DUPLICAR->adjustSize();
    PNL_DUPLICAR->move((width() - PNL_DUPLICAR->width()) / 2, (height() - PNL_DUPLICAR->height()) / 2);
    PNL_DUPLICAR->raise();
    PNL_DUPLICAR->show();
    E_NOVONOME->setFocus();
}

void TForm_produtos::confirmarDuplicacao()
{
    auto &cds = m_dm.CDS_PRODUTOS;
    PedidoDuplicacao p;
    p.origem = cds.value(QStringLiteral("COD_PROD")).toLongLong();
    p.nome = E_NOVONOME->text();
    p.estoqueInicial = E_ESTINICIAL->text();
    p.codigoBarras = E_BARRASDUP->text();
    p.permAltSldEstoque = m_estado.operador.PermAltSldEstoque;
    const ResultadoDuplicacao r = duplicarProduto(m_dm.CONEX, p, this);
    if (!r.duplicado) {
        (r.foco == CampoProduto::Estoque ? E_ESTINICIAL : E_NOVONOME)->setFocus();
        return;
    }
    PNL_DUPLICAR->hide();
    try {
        m_carregando = true;
        cds.refresh(m_dm.CONEX);
        if (!cds.locate(QStringLiteral("COD_PROD"), r.codigo))
            cds.first();
        m_carregando = false;
    } catch (const qv::db::DbError &e) {
        m_carregando = false;
        Messages::error(e.message(), this);
    }
    carregarCampos();
}

void TForm_produtos::focar(CampoProduto c)
{
    QWidget *w = nullptr;
    switch (c) {
    case CampoProduto::Codigo: w = E_CODIGO; break;
    case CampoProduto::Nome: w = E_NOME; break;
    case CampoProduto::Unidade: w = CMB_UNIDADE; break;
    case CampoProduto::Fornecedor: w = DBEdit5; break;
    case CampoProduto::Classe: w = E_CLASSE; break;
    case CampoProduto::Subclasse: w = E_SUBCLASSE; break;
    case CampoProduto::MargemVarejo: PageControl2->setCurrentIndex(0); w = E_MARGEM; break;
    case CampoProduto::Custo: w = E_CUSTO; break;
    case CampoProduto::Estoque: w = E_ESTOQUE; break;
    case CampoProduto::CodigoBarras: w = E_BARRAS; break;
    case CampoProduto::Nenhum: break;
    }
    if (w)
        w->setFocus();
}

bool TForm_produtos::podeFechar()
{
    if (BTN_SALVAR->isEnabled()) {
        Messages::plain(kFecharEditando, this);
        return false;
    }
    fechar();
    return true;
}

void TForm_produtos::fechar()
{
    m_aberto = false;
    m_carregando = true;
    m_dm.CDS_PRODUTOS.close();
    m_dm.CDS_PRODUTOS.setPacketRecords(-1); // the shared dataset back to its default for other windows
    m_carregando = false;
    m_estado.ModoPesquisa.clear();
}

bool TForm_produtos::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(e)->key();
        auto *data = qobject_cast<QLineEdit *>(o);
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && data && !data->inputMask().isEmpty()
            && !data->hasAcceptableInput()) {
            enterNoCampo(data);
            return true;
        }
    }
    if (o == E_ESTOQUE && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        const QString t = k->text();
        // the stock takes no typing: a digit, comma or Backspace opens the panel
        if (k->key() == Qt::Key_Backspace || (!t.isEmpty() && (t[0].isDigit() || t[0] == QLatin1Char(',')))) {
            abrirAjusteEstoque();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TForm_produtos::keyPressEvent(QKeyEvent *e)
{
    QWidget *foco = focusWidget();
    switch (e->key()) {
    case Qt::Key_F1:
        qv::mainwindow::AbrirAjuda(this);
        return;
    case Qt::Key_F2:
        close();
        return;
    case Qt::Key_Escape:
        if (PNL_AJUSTE->isVisible()) {
            PNL_AJUSTE->hide();
            E_QUANTIDADE->clear();
            E_ESTOQUE->setFocus();
            return;
        }
        if (PNL_DUPLICAR->isVisible() && foco == E_NOVONOME) {
            PNL_DUPLICAR->hide();
            return;
        }
        if (PNL_FISCAL->isVisible() && foco && PNL_FISCAL->isAncestorOf(foco)) {
            PNL_FISCAL->hide();
            return;
        }
        close();
        return;
    case Qt::Key_F4:
        if (btn_novo->isEnabled())
            btn_novoClick();
        return;
    case Qt::Key_F5:
        BTN_SALVARClick();
        return;
    case Qt::Key_F7:
        if (foco == DBEdit5)
            pesquisarFornecedor();
        else
            BTN_LOCClick();
        return;
    case Qt::Key_F8:
        recalcularPrecosF8();
        return;
    case Qt::Key_F9:
        if (foco == E_ESTOQUE)
            abrirAjusteEstoque();
        return;
    case Qt::Key_F11:
        if (PageControl1->currentWidget() == TabTributacao && extensoes().tributosF11)
            extensoes().tributosF11(*this);
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

void cadastrarProdutoExterno(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, const QVariantMap &valores,
                             const std::function<void(std::optional<qint64>)> &aoFechar, QWidget *pai)
{
    std::optional<qint64> codigo;
    estado.CadProdutoExterno = 1;
    {
        TForm_produtos w(dm, estado, pai);
        w.aoGravarExterno = [&codigo](qint64 c) { codigo = c; };
        // only the new product is wanted: no product is read
        if (w.abrir(QStringLiteral(" WHERE COD_PROD IS NULL"))) {
            w.btn_novoClick();
            auto &cds = dm.CDS_PRODUTOS;
            for (auto it = valores.cbegin(); it != valores.cend(); ++it)
                if (cds.hasField(it.key()))
                    try {
                        cds.setValue(it.key(), it.value());
                    } catch (const std::exception &) {
                        // a value the column cannot take is left for the operator to type
                    }
            w.Calcula_custoFinal(); // the final cost from the values handed in
            w.carregarCampos();
            w.exec();
        }
    }
    estado.CadProdutoExterno = 0;
    if (aoFechar)
        aoFechar(codigo);
}

void registrarJanelasProdutos(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_produtos"), [](qv::mainwindow::ContextoJanela &c) {
        TForm_produtos w(c.dm, c.estado, c.pai);
        if (w.abrir())
            w.exec();
    });
}

} // namespace qv::stock::products
