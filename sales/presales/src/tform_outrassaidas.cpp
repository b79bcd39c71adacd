#include "qv/sales/presales/tform_outrassaidas.h"

#include "qv/db/error.h"
#include "qv/messages.h"
#include "qv/sales/presales/outrassaidas.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::sales::presales {

TForm_OutrasSaidas::TForm_OutrasSaidas(qv::db::Connection &c, const QString &modo, QWidget *parent)
    : DialogoGuardado(parent), m_con(c), m_devol(modo == QLatin1String("Devol"))
{
    setObjectName(QStringLiteral("TForm_OutrasSaidas"));
    setWindowTitle(QStringLiteral("QUORVEL - Outras Saídas..."));
    setMinimumWidth(640);
    auto *raiz = new QVBoxLayout(this);

    Panel_titulo = new QFrame(this);
    Panel_titulo->setObjectName(QStringLiteral("Panel_titulo"));
    Panel_titulo->setAutoFillBackground(true);
    auto *pt = new QVBoxLayout(Panel_titulo);
    LBL_Titulo = new QLabel(Panel_titulo);
    QFont f = LBL_Titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    LBL_Titulo->setFont(f);
    LBL_Titulo->setAlignment(Qt::AlignCenter);
    LBL_Titulo->setWordWrap(true);
    pt->addWidget(LBL_Titulo);
    raiz->addWidget(Panel_titulo);

    auto *form = new QFormLayout;
    auto *linhaCod = new QHBoxLayout;
    ED_CodCli = new QLineEdit(this);
    ED_CodCli->setObjectName(QStringLiteral("ED_CodCli"));
    ED_CodCli->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), ED_CodCli));
    ED_CodCli->setMaximumWidth(120);
    linhaCod->addWidget(ED_CodCli);
    Image1 = new QToolButton(this);
    Image1->setText(QStringLiteral("F7 - Pesquisar"));
    Image1->setFocusPolicy(Qt::NoFocus);
    linhaCod->addWidget(Image1);
    linhaCod->addStretch();
    form->addRow(QStringLiteral("CÓDIGO"), linhaCod);
    auto dado = [&](const QString &rotulo) {
        auto *e = new QLineEdit(this);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        form->addRow(rotulo, e);
        return e;
    };
    ED_Nome = dado(QStringLiteral("FILIAL CLIENTE"));
    ED_CpfCnpj = dado(QStringLiteral("CNPJ/CPF"));
    ED_Endereco = dado(QStringLiteral("ENDEREÇO"));
    ED_Bairro = dado(QStringLiteral("BAIRRO"));
    ED_Cidade = dado(QStringLiteral("CIDADE"));
    ED_UF = dado(QStringLiteral("UF"));
    raiz->addLayout(form);

    auto *obs = new QLabel(QStringLiteral("Obs.: Ao iniciar o processo o preço dos produtos podem ser informado como Zero, "
                                          "caso deseje assim."), this);
    obs->setWordWrap(true);
    raiz->addWidget(obs);
    LBL_Nota = new QLabel(this);
    LBL_Nota->setWordWrap(true);
    raiz->addWidget(LBL_Nota);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    Btn_confirma = new QPushButton(QStringLiteral("Confirmar Dados"), this);
    Btn_confirma->setObjectName(QStringLiteral("Btn_confirma"));
    Button1 = new QPushButton(QStringLiteral("Cancelar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Btn_confirma->setAutoDefault(false);
    Button1->setAutoDefault(false);
    botoes->addWidget(Btn_confirma);
    botoes->addWidget(Button1);
    raiz->addLayout(botoes);

    connect(Btn_confirma, &QPushButton::clicked, this, [this] { Btn_confirmaClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Image1, &QToolButton::clicked, this, [this] {
        if (pesquisarCliente)
            pesquisarCliente();
    });
    connect(ED_CodCli, &QLineEdit::editingFinished, this, [this] {
        if (ED_CodCli->text() != m_lido)
            ED_CodCliExit();
    });
    ED_CodCli->installEventFilter(this);
}

void TForm_OutrasSaidas::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TForm_OutrasSaidas::FormShow()
{
    const QColor cor = m_devol ? QColor(Qt::red) : QColor(0, 128, 192);
    QPalette p = Panel_titulo->palette();
    p.setColor(QPalette::Window, cor);
    p.setColor(QPalette::WindowText, Qt::white);
    Panel_titulo->setPalette(p);
    LBL_Titulo->setPalette(p);
    if (m_devol) {
        LBL_Titulo->setText(QStringLiteral("DADOS PARA DEVOLUÇÃO DE MERCADORIAS PARA FORNECEDOR"));
        LBL_Nota->setText(QStringLiteral("O Fornecedor deve ter sido cadastrado como cliente antes de fazer esse controle "
                                         "de Devolução no Quorvel"));
    } else {
        LBL_Titulo->setText(QStringLiteral("DADOS PARA SAÍDA DE MERCADORIAS COMO TRANSFERÊNCIA"));
        LBL_Nota->setText(QStringLiteral("A Filial deve está cadastrada como um Cliente antes de fazer esse controle de "
                                         "Saídas no Quorvel"));
    }
    // the wrapped notes take the height they need
    LBL_Nota->setMinimumHeight(LBL_Nota->heightForWidth(qMax(LBL_Nota->width(), 600)));
    adjustSize();
    ED_CodCli->setFocus();
}

void TForm_OutrasSaidas::limparDados()
{
    for (QLineEdit *e : {ED_Nome, ED_CpfCnpj, ED_Endereco, ED_Bairro, ED_Cidade, ED_UF})
        e->clear();
    m_codigo = 0;
}

void TForm_OutrasSaidas::ED_CodCliExit()
{
    m_lido = ED_CodCli->text();
    const QString t = ED_CodCli->text().trimmed();
    if (t.isEmpty())
        return;
    DadosDestino d;
    try {
        d = lerDestino(m_con, t.toInt());
    } catch (const qv::db::DbError &e) {
        limparDados();
        Messages::error(e.message(), this);
        return;
    }
    if (d.situacao != DadosDestino::Situacao::Encontrado) {
        limparDados();
        Messages::plain(d.situacao == DadosDestino::Situacao::Inativo ? kMsgDestinoInativo : kMsgDestinoInexistente, this);
        ED_CodCli->setFocus();
        return;
    }
    m_codigo = d.codigo;
    ED_Nome->setText(d.nome);
    ED_CpfCnpj->setText(d.cpfCnpj);
    ED_Endereco->setText(d.endereco);
    ED_Bairro->setText(d.bairro);
    ED_Cidade->setText(d.cidade);
    ED_UF->setText(d.uf);
}

void TForm_OutrasSaidas::Btn_confirmaClick()
{
    // a code typed but not looked up yet is looked up now
    if (ED_CodCli->text() != m_lido)
        ED_CodCliExit();
    if (ED_Nome->text().trimmed().isEmpty() || m_codigo == 0) {
        Messages::plain(m_devol ? kMsgInformeDevolucao : kMsgInformeTransferencia, this);
        ED_CodCli->setFocus();
        return;
    }
    m_confirmado = true;
    m_podeFechar = true;
    if (aoConfirmar)
        aoConfirmar(m_codigo, ED_Nome->text());
    accept();
}

void TForm_OutrasSaidas::Button1Click()
{
    m_podeFechar = true;
    m_confirmado = false;
    if (aoCancelar)
        aoCancelar();
    Messages::plain(kMsgCanceladoOutrasSaidas, this);
    QDialog::reject();
}

// Closing by the window's button or Esc is refused until confirmed or cancelled.
bool TForm_OutrasSaidas::podeFechar()
{
    if (!m_podeFechar)
        Messages::error(kMsgUseConfirmarOuCancelar, this, QStringLiteral("Quorvel"));
    return m_podeFechar;
}

void TForm_OutrasSaidas::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F7) {
        if (pesquisarCliente)
            pesquisarCliente();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TForm_OutrasSaidas::eventFilter(QObject *o, QEvent *e)
{
    if (o == ED_CodCli && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            ED_CodCliExit();
            Btn_confirma->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace qv::sales::presales
