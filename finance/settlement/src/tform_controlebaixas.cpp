#include "qv/finance/settlement/tform_controlebaixas.h"

#include "qv/campovalor.h"
#include "qv/finance/settlement/remainder.h"
#include "qv/format.h"
#include "qv/messages.h"
#include "qv/valordigitado.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::finance::settlement {

namespace {

QLineEdit *campoValor(const char *nome, QWidget *pai, bool somenteLeitura)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setAlignment(Qt::AlignRight);
    e->setReadOnly(somenteLeitura);
    if (somenteLeitura)
        e->setFocusPolicy(Qt::NoFocus);
    qv::aplicarRegraValor(e, qv::RegraValor{12, 2, false});
    e->setMinimumWidth(120);
    return e;
}

QLabel *rotulo(const char *nome, const QString &texto, QWidget *pai)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

} // namespace

Tform_controlebaixas::Tform_controlebaixas(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("form_controlebaixas"));
    setWindowTitle(QStringLiteral("QUORVEL 1.6 - Controle de Baixas"));
    setModal(true);

    Label1 = rotulo("Label1", QStringLiteral("A T E N Ç Ã O"), this);
    QFont f = Label1->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    Label1->setFont(f);
    Label1->setAlignment(Qt::AlignCenter);
    LBL_AVISO1 = rotulo("LBL_AVISO1",
                        QStringLiteral("O valor pago foi inferior, você deverá criar uma Nova Parcela com a diferença "
                                       "restante do pagamento:"),
                        this);
    LBL_AVISO2 = rotulo("LBL_AVISO2",
                        QStringLiteral("O valor Pago com o Desconto foi inferior. Você deverá criar uma Nova Parcela "
                                       "com a diferença restante do pagamento:"),
                        this);
    for (QLabel *l : {LBL_AVISO1, LBL_AVISO2}) {
        l->setWordWrap(true);
        l->setMinimumWidth(440);
        l->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    }
    LBL_AVISO2->setVisible(false);

    Label2 = rotulo("Label2", QStringLiteral("A Parcela a pagar era de:"), this);
    Label3 = rotulo("Label3", QStringLiteral("Desconto concedido..........:"), this);
    Label6 = rotulo("Label6", QStringLiteral("Valor Pago..........................:"), this);
    Label4 = rotulo("Label4", QStringLiteral("Parcela a Vencer Restante:"), this);
    Label5 = rotulo("Label5", QStringLiteral("Vencimento dessa Parcela:"), this);
    CurrencyEdit1 = campoValor("CurrencyEdit1", this, true);
    CurrencyEdit3 = campoValor("CurrencyEdit3", this, true);
    CurrencyEdit4 = campoValor("CurrencyEdit4", this, true);
    CurrencyEdit2 = campoValor("CurrencyEdit2", this, false);
    DateEdit1 = new QLineEdit(this);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit1->setInputMask(QStringLiteral("99/99/9999;_"));
    DateEdit1->setMinimumWidth(120);

    Button2 = new QPushButton(QStringLiteral("Confirmar"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1 = new QPushButton(QStringLiteral("Cancelar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setAutoDefault(false);
    Button1->setAutoDefault(false);

    auto *grade = new QGridLayout;
    int linha = 0;
    for (auto [l, e] : {std::pair{Label2, CurrencyEdit1}, {Label3, CurrencyEdit3}, {Label6, CurrencyEdit4},
                        {Label4, CurrencyEdit2}, {Label5, DateEdit1}}) {
        grade->addWidget(l, linha, 0);
        grade->addWidget(e, linha, 1);
        ++linha;
    }
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(Button2);
    botoes->addWidget(Button1);
    auto *v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addWidget(LBL_AVISO1);
    v->addWidget(LBL_AVISO2);
    v->addLayout(grade);
    v->addLayout(botoes);
    setFixedSize(sizeHint().expandedTo(QSize(480, 0)));

    connect(Button2, &QPushButton::clicked, this, &Tform_controlebaixas::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &Tform_controlebaixas::Button1Click);
    CurrencyEdit2->installEventFilter(this);
    DateEdit1->installEventFilter(this);
}

void Tform_controlebaixas::preencher(const PropostaRestante &p)
{
    CurrencyEdit1->setText(qv::formatNumber(p.aPagar));
    CurrencyEdit3->setText(qv::formatNumber(p.desconto));
    CurrencyEdit4->setText(qv::formatNumber(p.pago));
    CurrencyEdit2->setText(qv::formatNumber(p.restante));
    DateEdit1->setText(qv::formatDate(p.vencimento));
    numeroParcela = p.numeroParcela;
    if (p.rotativo) {
        Label5->setText(QStringLiteral("Vencimento do Rotativo:"));
        DateEdit1->setEnabled(false);
    }
    if (p.comDesconto) {
        LBL_AVISO2->setVisible(true);
        LBL_AVISO1->setVisible(false);
    }
    if (p.soJuros) {
        Label2->setText(QStringLiteral("A Parcela c/Juros era de:"));
        Label4->setText(QStringLiteral("Nova Parcela só do Juros:"));
        LBL_AVISO1->setText(QStringLiteral("O valor pago foi inferior, pois Tem o Juros a Pagar. Você deverá criar uma "
                                           "Nova Parcela com a diferença restante do pagamento:"));
    }
}

std::optional<RestanteConfirmado> Tform_controlebaixas::executar()
{
    m_confirmado.reset();
    exec();
    return m_confirmado;
}

void Tform_controlebaixas::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    m_confirmado.reset();
    CurrencyEdit2->setFocus();
    CurrencyEdit2->selectAll();
}

void Tform_controlebaixas::Button2Click()
{
    const std::optional<QDate> venc = qv::parseDate(DateEdit1->text());
    const bool semData = DateEdit1->text().remove(QLatin1Char('/')).trimmed().isEmpty();
    if (semData) {
        qv::Messages::warning(kMsgDataNovoVencimento, this);
        DateEdit1->setFocus();
        return;
    }
    if (!venc || !venc->isValid()) {
        qv::Messages::warning(kMsgDataInvalida, this);
        DateEdit1->setFocus();
        return;
    }
    const qv::LeituraValor valor = qv::lerValorDigitado(CurrencyEdit2->text(), qv::RegraValor::dinheiro());
    if (!valor.valido() || valor.valor.sign() <= 0) {
        qv::Messages::warning(valor.invalido() ? valor.motivo : kMsgValorRestante, this);
        CurrencyEdit2->setFocus();
        return;
    }
    const std::optional<QString> numero = numeroRestante(numeroParcela);
    if (!numero) {
        qv::Messages::warning(motivoSemNumeroRestante(numeroParcela), this);
        return;
    }
    m_confirmado = RestanteConfirmado{valor.valor.roundedHalfEven(2), *venc, *numero};
    accept();
}

void Tform_controlebaixas::Button1Click()
{
    m_confirmado.reset();
    reject();
}

void Tform_controlebaixas::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1) {
        if (abrirAjuda)
            abrirAjuda();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        Button1Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool Tform_controlebaixas::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (o == CurrencyEdit2) {
                (DateEdit1->isEnabled() ? static_cast<QWidget *>(DateEdit1) : Button2)->setFocus();
                return true;
            }
            if (o == DateEdit1) {
                Button2->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace qv::finance::settlement
