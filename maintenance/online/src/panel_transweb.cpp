#include "qv/maintenance/online/panel_transweb.h"

#include "qv/config/configini.h"
#include "qv/mail/transporte.h"
#include "qv/mainwindow/servicos.h"
#include "qv/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::maintenance::online {

namespace {
QLabel *rotulo(const QString &texto, QWidget *pai, bool negrito = false)
{
    auto *l = new QLabel(texto, pai);
    l->setWordWrap(true);
    if (negrito)
        l->setStyleSheet(QStringLiteral("font-weight: bold;"));
    return l;
}
} // namespace

Panel_TransWeb::Panel_TransWeb(qv::db::Connection &c, const QString &empresa, const EmpresaPaginas &empresaPaginas,
                               QWidget *parent)
    : QDialog(parent), m_c(c), m_empresa(empresa), m_empresaPaginas(empresaPaginas)
{
    setObjectName(QStringLiteral("Panel_TransWeb"));
    setWindowTitle(QStringLiteral("QUORVEL - GERAÇÃO DE PÁGINAS HTML PARA ENVIO POR EMAIL"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(688, 516);

    auto *raiz = new QVBoxLayout(this);
    auto *titulo = new QHBoxLayout;
    auto *lblTitulo = rotulo(QStringLiteral("QUORVEL - GERAÇÃO DE PÁGINAS HTML PARA ENVIO POR EMAIL"), this, true);
    lblTitulo->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 13px;"));
    titulo->addWidget(lblTitulo, 1);
    Image6 = new QToolButton(this);
    Image6->setObjectName(QStringLiteral("Image6"));
    Image6->setText(QStringLiteral("X"));
    Image6->setToolTip(QStringLiteral("Fechar"));
    titulo->addWidget(Image6);
    raiz->addLayout(titulo);

    raiz->addWidget(rotulo(QStringLiteral("MOVIMENTOS DIÁRIOS"), this, true));
    raiz->addWidget(rotulo(QStringLiteral("Informer um email para receber os dados. Caso seja mais de 1 email, digite ; "
                                          "(ponto e vírgula entre eles)"),
                           this));
    Ed_EndecoEmail = new QLineEdit(this);
    Ed_EndecoEmail->setObjectName(QStringLiteral("Ed_EndecoEmail"));
    Ed_EndecoEmail->setMaxLength(500);
    raiz->addWidget(Ed_EndecoEmail);

    raiz->addWidget(rotulo(QStringLiteral("Marque os Movimentos:"), this, true));
    auto *grade = new QGridLayout;
    auto caixa = [this](const QString &texto, const QString &nome) {
        auto *cb = new QCheckBox(texto, this);
        cb->setObjectName(nome);
        return cb;
    };
    Check_Caixa = caixa(QStringLiteral("DADOS DE CAIXA"), QStringLiteral("Check_Caixa"));
    Check_ResumoV = caixa(QStringLiteral("RESUMO DE VENDAS"), QStringLiteral("Check_ResumoV"));
    Check_CPagar = caixa(QStringLiteral("CONTAS A PAGAR"), QStringLiteral("Check_CPagar"));
    Check_CReceber = caixa(QStringLiteral("CONTAS A RECEBER"), QStringLiteral("Check_CReceber"));
    grade->addWidget(Check_Caixa, 0, 0);
    grade->addWidget(Check_ResumoV, 0, 1);
    grade->addWidget(Check_CPagar, 1, 0);
    grade->addWidget(Check_CReceber, 1, 1);
    raiz->addLayout(grade);

    raiz->addWidget(rotulo(QStringLiteral("Transmitir pelo E-mail:"), this, true));
    cmb_email_enviar = new QComboBox(this);
    cmb_email_enviar->setObjectName(QStringLiteral("cmb_email_enviar"));
    cmb_email_enviar->addItems(ContaTransmissao::lerDaInstalacao().contas);
    cmb_email_enviar->setCurrentIndex(cmb_email_enviar->count() > 0 ? 0 : -1);
    raiz->addWidget(cmb_email_enviar);

    auto *botoes = new QHBoxLayout;
    Image7 = new QToolButton(this);
    Image7->setObjectName(QStringLiteral("Image7"));
    Image7->setText(QStringLiteral("Gerar e Transmitir"));
    Image7->setToolTip(QStringLiteral("Gera e Transmite Dados por email"));
    Image7->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Image7->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    Button1 = new QPushButton(QStringLiteral("Abrir Pasta"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    botoes->addWidget(Image7);
    botoes->addWidget(Button1);
    botoes->addStretch(1);
    raiz->addLayout(botoes);

    raiz->addWidget(rotulo(QStringLiteral("IMPORTANTE:"), this, true));
    raiz->addWidget(rotulo(QStringLiteral("Este serviço depende dos limites de tráfego do provedor de e-mail usado no "
                                          "envio. Não serão acrescentadas outras páginas a pedido."),
                           this));
    raiz->addStretch(1);

    connect(Image6, &QToolButton::clicked, this, &Panel_TransWeb::Image6Click);
    connect(Image7, &QToolButton::clicked, this, &Panel_TransWeb::Image7Click);
    connect(Button1, &QPushButton::clicked, this, &Panel_TransWeb::Button1Click);
    RANSMITIRDADOS1Click();
}

void Panel_TransWeb::RANSMITIRDADOS1Click()
{
    const qv::config::ConfigEmailDiario e = qv::config::ConfigIni().lerEmailDiario();
    Ed_EndecoEmail->setText(e.EMail);
    // a key that is off leaves its box as it is
    if (e.Caixa)
        Check_Caixa->setChecked(true);
    if (e.ResVendas)
        Check_ResumoV->setChecked(true);
    if (e.ContasPagar)
        Check_CPagar->setChecked(true);
    if (e.ContasReceber)
        Check_CReceber->setChecked(true);
    if (e.EmailEnviar >= 0 && e.EmailEnviar <= 5 && e.EmailEnviar < cmb_email_enviar->count())
        cmb_email_enviar->setCurrentIndex(e.EmailEnviar);
}

void Panel_TransWeb::Image6Click()
{
    if (!m_salvo) {
        m_salvo = true;
        qv::config::ConfigEmailDiario e;
        e.EMail = Ed_EndecoEmail->text();
        e.Caixa = Check_Caixa->isChecked();
        e.ResVendas = Check_ResumoV->isChecked();
        e.ContasPagar = Check_CPagar->isChecked();
        e.ContasReceber = Check_CReceber->isChecked();
        e.EmailEnviar = cmb_email_enviar->currentIndex() < 0 ? 0 : cmb_email_enviar->currentIndex();
        qv::config::ConfigIni().gravarEmailDiario(e);   // nothing with the address empty
    }
    QDialog::reject();
}

void Panel_TransWeb::Image7Click()
{
    PedidoEnvio p;
    p.enderecos = Ed_EndecoEmail->text();
    p.conta = cmb_email_enviar->currentIndex();
    p.caixa = Check_Caixa->isChecked();
    p.vendas = Check_ResumoV->isChecked();
    p.pagar = Check_CPagar->isChecked();
    p.receber = Check_CReceber->isChecked();
    p.empresa = m_empresa;
    p.empresaPaginas = m_empresaPaginas;
    p.agora = agora ? agora() : QDateTime::currentDateTime();
    setEnabled(false);
    const ResultadoEnvio r = enviarPaginas(m_c, p, [](const std::function<void()> &f) { qv::mail::aguardarSemTravar(f); });
    setEnabled(true);
    switch (r.tipo) {
    case ResultadoEnvio::Tipo::Enviado:
        Messages::info(r.mensagem, this);
        break;
    case ResultadoEnvio::Tipo::Aviso:
        Messages::warning(r.mensagem, this, r.titulo);
        break;
    case ResultadoEnvio::Tipo::Erro:
        Messages::error(r.mensagem, this, r.titulo);
        if (r.mensagem == kEmailVazio)
            Ed_EndecoEmail->setFocus();
        break;
    }
}

void Panel_TransWeb::Button1Click()
{
    QString erro;
    const QString pasta = pastaPaginas(&erro);
    if (pasta.isEmpty()) {
        Messages::error(kFalhaCriarPasta + erro, this);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qv::mainwindow::abrirNoDesktop(pasta);
    QApplication::restoreOverrideCursor();
}

void Panel_TransWeb::closeEvent(QCloseEvent *e)
{
    Image6Click();
    e->accept();
}

void Panel_TransWeb::reject()
{
    Image6Click();
}

} // namespace qv::maintenance::online
