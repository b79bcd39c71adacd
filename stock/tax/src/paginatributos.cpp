#include "qv/stock/tax/paginatributos.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"
#include "qv/stock/products/tform_produtos.h"
#include "qv/stock/tax/tform_trib.h"
#include "qv/stock/tax/tributos.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::stock::tax {

namespace {

const char *kPropriedade = "qv_pagina_tributos";

QString textoDecimal(const QVariant &v)
{
    if (v.isNull())
        return {};
    return qv::formatNumber(qv::db::toDecimal(v), 2);
}

void avisarErro(const std::exception &e, QWidget *pai)
{
    const auto *db = dynamic_cast<const qv::db::DbError *>(&e);
    Messages::error(db ? db->message() : QString::fromUtf8(e.what()), pai);
}

} // namespace

std::function<void(TForm_trib &)> &PaginaTributos::mostrarPesquisa()
{
    static std::function<void(TForm_trib &)> f;
    return f;
}

PaginaTributos *PaginaTributos::de(qv::stock::products::TForm_produtos &f)
{
    return f.property(kPropriedade).value<PaginaTributos *>();
}

PaginaTributos::PaginaTributos(qv::stock::products::TForm_produtos &f) : QObject(&f), m_f(f)
{
    f.setProperty(kPropriedade, QVariant::fromValue(this));
    montarPagina();
    montarPainel();
    auto &cds = f.dm().CDS_PRODUTOS;
    connect(&cds, &qv::db::ClientDataset::currentChanged, this, &PaginaTributos::mostrar);
    connect(&cds, &qv::db::ClientDataset::datasetReset, this, &PaginaTributos::mostrar);
    connect(&cds, &qv::db::ClientDataset::stateChanged, this, [this] { mostrar(); });
    mostrar();
}

void PaginaTributos::montarPagina()
{
    auto *pagina = m_f.TabTributacao;
    auto *g = new QGridLayout(pagina);
    g->setContentsMargins(6, 4, 6, 4);
    g->setVerticalSpacing(2);
    auto *validador = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9,]*$")), this);
    int coluna = 0;
    auto campo = [&](int linha, const QString &rotulo, QLineEdit *&e, const char *nome, PaginaTributos::Regra regra, int largura = 70) {
        g->addWidget(new QLabel(rotulo, pagina), linha, coluna);
        e = new QLineEdit(pagina);
        e->setObjectName(QString::fromLatin1(nome));
        e->setFixedWidth(largura);
        e->setValidator(validador);
        e->installEventFilter(this);
        g->addWidget(e, linha, coluna + 1);
        m_regras.insert(e, regra);
        connect(e, &QLineEdit::editingFinished, this, [this, e] { saiu(e); });
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            if (m_regras.value(e).tipo == PaginaTributos::Tipo::Ncm)
                m_f.cadastro().ncmAlterado = true;
        });
    };
    auto icone = [&](int linha, int tag) {
        auto *b = new QToolButton(pagina);
        b->setObjectName(QStringLiteral("BTN_TRIB%1").arg(tag));
        b->setText(QStringLiteral("..."));
        b->setToolTip(QStringLiteral("Tabela de códigos (F7)"));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, tag] { abrirPesquisa(tag); });
        BTN_TRIB[tag] = b;
        g->addWidget(b, linha, coluna + 2);
    };
    auto titulo = [&](const QString &t) {
        auto *l = new QLabel(t, pagina);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        g->addWidget(l, 0, coluna, 1, 3);
    };
    const QString rotuloIcms = listaIcms(regime()) == QLatin1String("CST ICMS NORMAL") ? QStringLiteral("CST:")
                                                                                        : QStringLiteral("CSOSN");
    titulo(QStringLiteral("I C M S"));
    campo(1, rotuloIcms, DB_CST_ICMS, "DB_CST_ICMS", {PaginaTributos::Tipo::Codigo, QStringLiteral("CST_ICMS_PROD"), QStringLiteral("CST_ICMS"), -1, 1});
    icone(1, 1);
    campo(2, QStringLiteral("Reduz B.C. ICMS"), DB_REDUZ, "DB_REDUZ", {PaginaTributos::Tipo::Taxa, QStringLiteral("REDUZ_BASE_ICMS"), {}, int(CampoTaxa::Reducao)});
    coluna += 3;
    titulo(QStringLiteral("I P I"));
    campo(1, QStringLiteral("CST:"), DB_CST_IPI, "DB_CST_IPI", {PaginaTributos::Tipo::Codigo, QStringLiteral("CST_IPI_PROD"), QStringLiteral("CST IPI"), -1, 2});
    icone(1, 2);
    // the output IPI rate has the plausibility check of the cost IPI, on its own value
    campo(2, QStringLiteral("IPI..:"), DB_IND_IPI, "DB_IND_IPI", {PaginaTributos::Tipo::Taxa, QStringLiteral("IPI_TRIB_SAIDA"), {}, int(CampoTaxa::Ipi)});
    coluna += 3;
    titulo(QStringLiteral("P I S"));
    campo(1, QStringLiteral("CST:"), DB_CST_PIS, "DB_CST_PIS", {PaginaTributos::Tipo::Codigo, QStringLiteral("CST_PIS_PROD"), QStringLiteral("CST PIS"), -1, 3});
    icone(1, 3);
    campo(2, QStringLiteral("PIS..:"), DB_PIS, "DB_PIS", {PaginaTributos::Tipo::Taxa, QStringLiteral("PIS_PROD"), {}, int(CampoTaxa::Pis)});
    coluna += 3;
    titulo(QStringLiteral("CONFINS"));
    campo(1, QStringLiteral("CST:"), DB_CST_CONFINS, "DB_CST_CONFINS", {PaginaTributos::Tipo::Codigo, QStringLiteral("CST_CONFINS_PROD"), QStringLiteral("CST CONFINS"), -1, 4});
    icone(1, 4);
    campo(2, QStringLiteral("Conf.:"), DB_CONFINS, "DB_CONFINS", {PaginaTributos::Tipo::Taxa, QStringLiteral("CONFINS_PROD"), {}, int(CampoTaxa::Cofins)});
    coluna += 3;
    titulo(QStringLiteral("CFOP / NCM"));
    campo(1, QStringLiteral("CFOP"), DB_CFOP, "DB_CFOP", {PaginaTributos::Tipo::Cfop, QStringLiteral("CFOP_PROD"), QStringLiteral("CFOP"), -1, 5});
    icone(1, 5);
    campo(2, QStringLiteral("NCM"), DB_NCM, "DB_NCM", {PaginaTributos::Tipo::Ncm, QStringLiteral("NCM_PROD")}, 90);
    DB_NCM->setMaxLength(8);
    coluna += 3;
    titulo(QStringLiteral("P/SUBSTITUIÇÃO TRIBUTÁRIA"));
    campo(1, QStringLiteral("MVA "), DB_MVA, "DB_MVA", {PaginaTributos::Tipo::Taxa, QStringLiteral("MVA_PROD"), {}, int(CampoTaxa::Mva)});
    campo(2, QStringLiteral("Reduz Base"), DB_REDUZ_ST, "DB_REDUZ_ST", {PaginaTributos::Tipo::Taxa, QStringLiteral("REDUZ_BASE_ICMS_ST"), {}, int(CampoTaxa::ReducaoSt)});
    coluna += 3;
    g->addWidget(new QLabel(QStringLiteral("ORIGEM"), pagina), 1, coluna);
    DB_ORIGEM = new QComboBox(pagina);
    DB_ORIGEM->setObjectName(QStringLiteral("DB_ORIGEM"));
    DB_ORIGEM->addItems({QStringLiteral("0"), QStringLiteral("1")});
    g->addWidget(DB_ORIGEM, 1, coluna + 1);
    connect(DB_ORIGEM, &QComboBox::activated, this, [this] {
        auto &cds = m_f.dm().CDS_PRODUTOS;
        if (m_mostrando || !cds.isOpen())
            return;
        if (!cds.isEditing())
            m_f.AtivarEdicao();
        cds.setValue(QStringLiteral("ORIGEM_PROD"), DB_ORIGEM->currentIndex());
    });
    campo(2, QStringLiteral("CEST....:"), DB_CEST, "DB_CEST", {PaginaTributos::Tipo::Cest, QStringLiteral("CEST")}, 80);
    DB_CEST->setMaxLength(8);
    g->setColumnStretch(coluna + 3, 1);
    g->setRowStretch(3, 1);
}

void PaginaTributos::montarPainel()
{
    auto *p = m_f.PNL_TRIBPADRAO;
    auto *v = new QVBoxLayout(p);
    auto *topo = new QHBoxLayout;
    auto *t = new QLabel(QStringLiteral("Definir Tributação Padrão  para Saídas ao cadastrar um Produto dessa Nota"), p);
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    topo->addWidget(t, 1);
    BTN_FECHARPADRAO = new QToolButton(p);
    BTN_FECHARPADRAO->setObjectName(QStringLiteral("BTN_FECHARPADRAO"));
    BTN_FECHARPADRAO->setText(QStringLiteral("X"));
    connect(BTN_FECHARPADRAO, &QToolButton::clicked, p, &QWidget::hide);
    topo->addWidget(BTN_FECHARPADRAO);
    v->addLayout(topo);
    auto *g = new QGridLayout;
    auto *validador = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9,]*$")), this);
    auto campo = [&](int linha, int coluna, const QString &rotulo, QLineEdit *&e, const char *nome, PaginaTributos::Regra regra) {
        g->addWidget(new QLabel(rotulo, p), linha, coluna);
        e = new QLineEdit(p);
        e->setObjectName(QString::fromLatin1(nome));
        e->setFixedWidth(regra.tipo == PaginaTributos::Tipo::Ncm ? 90 : 70);
        e->setValidator(validador);
        e->installEventFilter(this);
        g->addWidget(e, linha, coluna + 1);
        m_regras.insert(e, regra);
        connect(e, &QLineEdit::editingFinished, this, [this, e] { saiu(e); });
    };
    campo(0, 0, QStringLiteral("CST/CSOSN:"), P_CST_ICMS, "P_CST_ICMS", {PaginaTributos::Tipo::Codigo, {}, QStringLiteral("CST_ICMS")});
    campo(1, 0, QStringLiteral("CST IPI........:"), P_CST_IPI, "P_CST_IPI", {PaginaTributos::Tipo::Codigo, {}, QStringLiteral("CST IPI")});
    campo(1, 2, QStringLiteral("IPI...:"), P_IPI, "P_IPI", {PaginaTributos::Tipo::Taxa, {}, {}, int(CampoTaxa::Ipi)});
    campo(2, 0, QStringLiteral("CST PIS......:"), P_CST_PIS, "P_CST_PIS", {PaginaTributos::Tipo::Codigo, {}, QStringLiteral("CST PIS")});
    campo(2, 2, QStringLiteral("PIS..:"), P_PIS, "P_PIS", {PaginaTributos::Tipo::Taxa, {}, {}, int(CampoTaxa::Pis)});
    campo(3, 0, QStringLiteral("CST CONFINS:"), P_CST_CONFINS, "P_CST_CONFINS", {PaginaTributos::Tipo::Codigo, {}, QStringLiteral("CST CONFINS")});
    campo(3, 2, QStringLiteral("Conf.:"), P_CONFINS, "P_CONFINS", {PaginaTributos::Tipo::Taxa, {}, {}, int(CampoTaxa::Cofins)});
    campo(4, 0, QStringLiteral("CFOP...............:"), P_CFOP, "P_CFOP", {PaginaTributos::Tipo::Codigo, {}, QStringLiteral("CFOP")});
    campo(5, 0, QStringLiteral("NCM................:"), P_NCM, "P_NCM", {PaginaTributos::Tipo::Ncm});
    g->addWidget(new QLabel(QStringLiteral("ORIGEM..........:"), p), 6, 0);
    P_ORIGEM = new QComboBox(p);
    P_ORIGEM->setObjectName(QStringLiteral("P_ORIGEM"));
    P_ORIGEM->addItems({QStringLiteral("0"), QStringLiteral("1")});
    g->addWidget(P_ORIGEM, 6, 1);
    campo(7, 0, QStringLiteral("Red. Base C. ICMS"), P_REDUZ, "P_REDUZ", {PaginaTributos::Tipo::Taxa, {}, {}, int(CampoTaxa::Reducao)});
    g->addWidget(new QLabel(QStringLiteral("PARA SUBSTITUIÇÃO TRIBUTÁRIA"), p), 4, 2, 1, 2);
    campo(5, 2, QStringLiteral("MVA.......................:"), P_MVA, "P_MVA", {PaginaTributos::Tipo::Taxa, {}, {}, int(CampoTaxa::Mva)});
    campo(6, 2, QStringLiteral("Red B. Calc. ICMS:"), P_REDUZ_ST, "P_REDUZ_ST", {PaginaTributos::Tipo::Taxa, {}, {}, int(CampoTaxa::ReducaoSt)});
    campo(7, 2, QStringLiteral("CEST..............:"), P_CEST, "P_CEST", {PaginaTributos::Tipo::Cest});
    v->addLayout(g);
    auto *botoes = new QHBoxLayout;
    BTN_USARPADRAO = new QPushButton(QStringLiteral("Usar Padrao (F11)"), p);
    BTN_USARPADRAO->setObjectName(QStringLiteral("BTN_USARPADRAO"));
    BTN_SALVARPADRAO = new QPushButton(QStringLiteral("Salvar"), p);
    BTN_SALVARPADRAO->setObjectName(QStringLiteral("BTN_SALVARPADRAO"));
    for (auto *b : {BTN_USARPADRAO, BTN_SALVARPADRAO}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    v->addLayout(botoes);
    connect(BTN_USARPADRAO, &QPushButton::clicked, this, &PaginaTributos::usarPadrao);
    connect(BTN_SALVARPADRAO, &QPushButton::clicked, this, &PaginaTributos::salvarPadrao);
    p->adjustSize();
}

QString PaginaTributos::regime()
{
    try {
        qv::db::Transaction tr(m_f.dm().CONEX, qv::db::TransactionMode::ReadOnly);
        return regimeDaEmpresa(tr);
    } catch (const std::exception &) {
        return {};
    }
}

void PaginaTributos::mostrar()
{
    auto &cds = m_f.dm().CDS_PRODUTOS;
    const bool tem = cds.isOpen() && !cds.isEmpty();
    m_mostrando = true;
    for (auto it = m_regras.cbegin(); it != m_regras.cend(); ++it) {
        QLineEdit *e = it.key();
        if (it->coluna.isEmpty() || e->parent() != m_f.TabTributacao)
            continue;
        const QVariant v = tem ? cds.value(it->coluna) : QVariant();
        e->setText(it->tipo == PaginaTributos::Tipo::Taxa ? textoDecimal(v) : v.toString().trimmed());
    }
    DB_ORIGEM->setCurrentIndex(tem && cds.value(QStringLiteral("ORIGEM_PROD")).toInt() == 1 ? 1 : 0);
    m_mostrando = false;
}

void PaginaTributos::escrever(QLineEdit *e)
{
    const PaginaTributos::Regra r = m_regras.value(e);
    auto &cds = m_f.dm().CDS_PRODUTOS;
    if (r.coluna.isEmpty() || !cds.isOpen())
        return;
    const QString t = e->text().trimmed();
    QVariant valor;
    if (r.tipo == PaginaTributos::Tipo::Taxa) {
        if (!t.isEmpty())
            valor = QVariant::fromValue(qv::Decimal::parse(t).value_or(qv::Decimal()));
    } else if (r.tipo == PaginaTributos::Tipo::Cfop) {
        if (!t.isEmpty())
            valor = t.toInt();
    } else if (!t.isEmpty()) {
        valor = t;
    }
    const QVariant antes = cds.isEmpty() ? QVariant() : cds.value(r.coluna);
    const bool igual = (antes.isNull() && valor.isNull())
                       || (!antes.isNull() && !valor.isNull()
                           && (r.tipo == PaginaTributos::Tipo::Taxa ? qv::db::toDecimal(antes) == valor.value<qv::Decimal>()
                                                    : antes.toString().trimmed() == valor.toString()));
    if (igual)
        return;
    if (!cds.isEditing()) {
        m_f.AtivarEdicao(); // shows the record again: the typed text stays
        m_mostrando = true;
        e->setText(t);
        m_mostrando = false;
    }
    cds.setValue(r.coluna, valor);
    if (r.tipo == PaginaTributos::Tipo::Ncm)
        m_f.cadastro().ncmAlterado = true;
}

bool PaginaTributos::checarCodigo(QLineEdit *e, const QString &tipo)
{
    if (e->text().trimmed().isEmpty())
        return true;
    bool ok = false;
    try {
        qv::db::Transaction tr(m_f.dm().CONEX, qv::db::TransactionMode::ReadOnly);
        ok = checaTributo(tr, tipo, e->text(), regimeDaEmpresa(tr));
    } catch (const std::exception &ex) {
        avisarErro(ex, &m_f);
        return false;
    }
    if (!ok) {
        Messages::warning(kTributoInexistente, &m_f);
        e->setFocus();
    }
    return ok;
}

bool PaginaTributos::checarTaxaCampo(QLineEdit *e, int campo)
{
    const QString t = e->text().trimmed();
    if (!t.isEmpty() && !qv::Decimal::parse(t)) {
        Messages::warning(QStringLiteral("'%1' não é um valor válido.").arg(t), &m_f);
        e->setFocus();
        return false;
    }
    if (campo < 0)
        return true;
    const Checagem c = checarTaxa(CampoTaxa(campo), t);
    if (c.tipo == Checagem::Zerar) {
        Messages::warning(c.mensagem, &m_f);
        e->setText(QStringLiteral("0"));
        e->setFocus();
    } else if (c.tipo == Checagem::Perguntar) {
        if (!Messages::ask(c.mensagem, &m_f, true))
            e->setText(QStringLiteral("0"));
    }
    return true;
}

void PaginaTributos::saiu(QLineEdit *e)
{
    if (m_saindo || m_mostrando || !e->isVisible()) // a panel being hidden checks nothing
        return;
    m_saindo = true;
    const PaginaTributos::Regra r = m_regras.value(e);
    const bool painel = r.coluna.isEmpty();
    bool ok = true;
    switch (r.tipo) {
    case PaginaTributos::Tipo::Codigo:
    case PaginaTributos::Tipo::Cfop:
        ok = checarCodigo(e, r.tributo);
        break;
    case PaginaTributos::Tipo::Taxa:
        ok = checarTaxaCampo(e, r.taxa);
        break;
    case PaginaTributos::Tipo::Ncm:
        if (const QString m = checarNcm(e->text()); !m.isEmpty()) {
            Messages::warning(m, &m_f);
            e->setFocus();
        }
        break;
    case PaginaTributos::Tipo::Cest:
        if (const QString m = checarCest(e->text(), painel); !m.isEmpty()) {
            Messages::warning(m, &m_f);
            if (painel)
                e->clear();
            e->setFocus();
        }
        break;
    }
    // a code not in the list stays typed, as the operator may still fix it; an unreadable
    // rate is not written
    if (!painel && (ok || r.tipo != PaginaTributos::Tipo::Taxa))
        escrever(e);
    m_saindo = false;
}

void PaginaTributos::abrirPesquisa(int tag)
{
    TForm_trib w(m_f.dm(), &m_f);
    w.abrirPesquisa(tag, regime());
    w.aoEscolher = [this] {
        m_f.carregarCampos();
        mostrar();
    };
    if (mostrarPesquisa())
        mostrarPesquisa()(w);
    else
        w.exec();
}

void PaginaTributos::teclaF11()
{
    auto *p = m_f.PNL_TRIBPADRAO;
    if (!p->isVisible()) {
        const TribPadrao t = LerTribPadrao();
        const std::pair<QLineEdit *, QString> campos[] = {
            {P_CST_ICMS, t.cstIcms}, {P_CST_IPI, t.cstIpi},   {P_IPI, t.indiceIpi},    {P_CST_PIS, t.cstPis},
            {P_PIS, t.indicePis},    {P_CST_CONFINS, t.cstConfins}, {P_CONFINS, t.indiceConfins},
            {P_CFOP, t.cfop},        {P_NCM, t.ncm},          {P_REDUZ, t.redBaseIcms}, {P_MVA, t.mva},
            {P_REDUZ_ST, t.redBaseIcmsSubst}, {P_CEST, t.cest}};
        m_mostrando = true;
        for (const auto &[e, v] : campos)
            e->setText(v);
        P_ORIGEM->setCurrentIndex(t.origemProd == QLatin1String("0") || t.origemProd.isEmpty() ? 0 : 1);
        m_mostrando = false;
        p->raise();
        p->show();
        p->move((m_f.width() - p->width()) / 2, (m_f.height() - p->height()) / 2);
        P_CST_ICMS->setFocus();
        return;
    }
    usarPadrao();
}

void PaginaTributos::usarPadrao()
{
    auto &cds = m_f.dm().CDS_PRODUTOS;
    if (!cds.isOpen() || !cds.isEditing()) {
        Messages::warning(QStringLiteral("Recurso só disponível durante a Edição de uma Nota de Entrada e/ou Novo Produto"),
                          &m_f, QStringLiteral("Quorvel"));
        return;
    }
    TribPadrao t{P_CST_ICMS->text(), P_CST_IPI->text(),     P_IPI->text(),   P_CST_PIS->text(), P_PIS->text(),
                 P_CST_CONFINS->text(), P_CONFINS->text(), P_CFOP->text(), P_NCM->text(),     P_REDUZ->text(),
                 P_MVA->text(),       P_REDUZ_ST->text(),  P_ORIGEM->currentText(), P_CEST->text()};
    try {
        if (aplicarTribPadrao(cds, t))
            m_f.cadastro().ncmAlterado = true;
    } catch (const std::exception &e) {
        avisarErro(e, &m_f);
        return;
    }
    m_f.carregarCampos();
    mostrar();
    m_f.PNL_TRIBPADRAO->hide();
}

void PaginaTributos::salvarPadrao()
{
    TribPadrao t{P_CST_ICMS->text(), P_CST_IPI->text(),     P_IPI->text(),   P_CST_PIS->text(), P_PIS->text(),
                 P_CST_CONFINS->text(), P_CONFINS->text(), P_CFOP->text(), P_NCM->text(),     P_REDUZ->text(),
                 P_MVA->text(),       P_REDUZ_ST->text(),  P_ORIGEM->currentText(), P_CEST->text()};
    const QString recusa = GravarTribPadrao(t);
    if (!recusa.isEmpty()) {
        Messages::warning(recusa, &m_f);
        return;
    }
    Messages::info(kTribPadraoGravada, &m_f);
    m_f.PNL_TRIBPADRAO->hide();
}

void PaginaTributos::AtualizarNCM(qint64 codigo)
{
    QString ncm;
    {
        qv::db::Transaction tr(m_f.dm().CONEX, qv::db::TransactionMode::ReadOnly);
        ncm = qv::db::selectValue(tr, QStringLiteral("SELECT NCM_PROD FROM PRODUTOS WHERE COD_PROD = :C"),
                                  {{QStringLiteral("C"), codigo}})
                  .toString()
                  .trimmed();
    }
    const ResultadoCarga r = atualizarCargaTributaria(m_f.dm().CONEX, m_f.estado().cfg.CfgUfFiscor, codigo, ncm);
    if (r == ResultadoCarga::NaoEncontrado)
        Messages::warning(kNcmNaoEncontradoAposGravar, &m_f, QStringLiteral("Quorvel"));
}

bool PaginaTributos::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *le = qobject_cast<QLineEdit *>(o);
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (le && m_regras.contains(le)) {
            const PaginaTributos::Regra r = m_regras.value(le);
            if (k == Qt::Key_F7 && r.tag > 0) {
                abrirPesquisa(r.tag);
                return true;
            }
            // the page's last fields: Enter goes to "&SALVAR(F5)" while it is enabled
            if ((k == Qt::Key_Return || k == Qt::Key_Enter) && (le == DB_REDUZ_ST || le == DB_CEST)
                && m_f.BTN_SALVAR->isEnabled()) {
                m_f.BTN_SALVAR->setFocus();
                return true;
            }
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QCoreApplication::sendEvent(le, &tab);
                return true;
            }
        }
    }
    return QObject::eventFilter(o, e);
}

} // namespace qv::stock::tax
