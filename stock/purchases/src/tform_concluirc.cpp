#include "qv/stock/purchases/tform_concluirc.h"

#include "qv/messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qv::stock::purchases {

QString textoValor(const qv::Decimal &v, int casas)
{
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return br.toString(v.roundedHalfAwayFromZero(casas).toDouble(), 'f', casas);
}

std::optional<qv::Decimal> valorDoTexto(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return qv::Decimal();
    return qv::Decimal::parse(t);
}

QDate dataDoTexto(const QString &texto)
{
    const QString t = texto.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) {
        d = QDate::fromString(t, QStringLiteral("dd/MM/yy"));
        if (d.isValid() && d.year() < 1950)
            d = d.addYears(100);
    }
    return d;
}

TForm_concluirC::TForm_concluirC(PurchaseConclusion &conclusao, Dados dados, QWidget *parent)
    : QDialog(parent), m_conclusao(conclusao), m_dados(std::move(dados))
{
    setObjectName(QStringLiteral("TForm_concluirC"));
    setWindowTitle(QStringLiteral("CONTROLE DE CONTAS A PAGAR"));
    auto *raiz = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    auto linha = [this](const char *nome, bool ro = false) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(ro);
        e->installEventFilter(this);
        return e;
    };
    Edit1 = linha("Edit1", true);
    Edit2 = linha("Edit2", true);
    Edit_total = linha("Edit_total");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItem(QString());
    for (int i = 1; i <= 24; ++i)
        ComboBox1->addItem(QString::number(i));
    ComboBox1->installEventFilter(this);
    Edit_vlrparc = linha("Edit_vlrparc", true);
    DateEdit1 = linha("DateEdit1");
    DateEdit1->setInputMask(QStringLiteral("99/99/9999;_"));
    Edit_vlrparc1 = linha("Edit_vlrparc1");
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItem(QString());
    ComboBox2->addItems(InstalmentPlan::intervalos());
    ComboBox2->installEventFilter(this);
    CMB_BANCOS = new QComboBox(this);
    CMB_BANCOS->setObjectName(QStringLiteral("CMB_BANCOS"));
    CMB_BANCOS->addItem(QString());
    CMB_BANCOS->addItems(m_dados.bancos);
    CMB_BANCOS->installEventFilter(this);
    ComboBox3 = new QComboBox(this);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->addItem(QString());
    for (int i = 1; i <= 15; ++i)
        ComboBox3->addItem(QString::number(i));
    ComboBox3->addItem(QStringLiteral("30"));
    ComboBox3->installEventFilter(this);

    auto *lTotal = new QLabel(QStringLiteral("TOTAL A PAGAR.........:"), this);
    auto *lPrimeira = new QLabel(QStringLiteral("VLR. DA 1ª PARCELA..:"), this);
    auto *lData = new QLabel(QStringLiteral("1ª PARC. VENCE EM...:"), this);
    form->addRow(QStringLiteral("CONDIÇÃO DE PAGTO:"), Edit1);
    form->addRow(QStringLiteral("MEIO DE PAGAMENTO:"), Edit2);
    auto *totalLinha = new QHBoxLayout;
    totalLinha->addWidget(Edit_total);
    totalLinha->addWidget(new QLabel(QStringLiteral("(Acrescente/Diminua outros custos se preciso )"), this));
    form->addRow(lTotal, totalLinha);
    form->addRow(QStringLiteral("PARCELAR PARA.......:"), ComboBox1);
    form->addRow(QStringLiteral("DEMAIS PARCELAS:"), Edit_vlrparc);
    form->addRow(lData, DateEdit1);
    form->addRow(lPrimeira, Edit_vlrparc1);
    form->addRow(QStringLiteral("Intervalo entre as Parcelas:"), ComboBox2);
    form->addRow(QStringLiteral("Banco Preferencial......:"), CMB_BANCOS);
    auto *dup = new QGroupBox(QStringLiteral("Se for Duplicata, complemente.:"), this);
    auto *dupL = new QHBoxLayout(dup);
    dupL->addWidget(new QLabel(QStringLiteral("Entra em Protesto com:"), dup));
    dupL->addWidget(ComboBox3);
    dupL->addWidget(new QLabel(QStringLiteral("Dia(s)"), dup));
    raiz->addLayout(form);
    raiz->addWidget(dup);
    auto *botoes = new QHBoxLayout;
    Button2 = new QPushButton(QStringLiteral("&Confirmar"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1 = new QPushButton(QStringLiteral("Concluir (F10)"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setEnabled(false);
    botoes->addWidget(Button2);
    botoes->addWidget(Button1);
    raiz->addLayout(botoes);
    DBGrid1 = new QTableWidget(0, 4, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Nº PARC"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("VALOR"),
                                        QStringLiteral("VENCIMENTO")});
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    DBGrid1->setMinimumHeight(160);
    raiz->addWidget(DBGrid1);
    resize(620, 620);

    connect(Button2, &QPushButton::clicked, this, &TForm_concluirC::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TForm_concluirC::Button1Click);
    connect(Edit_vlrparc1, &QLineEdit::textEdited, this, &TForm_concluirC::Edit_vlrparc1Edited);
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Exit(); });
    for (QLineEdit *e : {Edit_total, Edit_vlrparc1, DateEdit1})
        connect(e, &QLineEdit::textEdited, this, &TForm_concluirC::descartarPlano);
    for (QComboBox *c : {ComboBox1, ComboBox2})
        connect(c, &QComboBox::currentIndexChanged, this, &TForm_concluirC::descartarPlano);
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] {
        if (m_dados.abrirAjuda)
            m_dados.abrirAjuda();
    });
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this] { if (Button1->isEnabled()) Button1Click(); });
    for (auto k : {Qt::Key_F2, Qt::Key_Escape}) {
        auto *s = new QShortcut(QKeySequence(k), this);
        connect(s, &QShortcut::activated, this, &QDialog::close);
    }

    Edit1->setText(m_dados.condicao);
    Edit2->setText(m_dados.meio);
    Edit_total->setText(textoValor(m_dados.total));
    Edit_vlrparc->setText(textoValor({}));
    Edit_vlrparc1->setText(textoValor({}));
    if (aVista()) {
        ComboBox2->setCurrentIndex(0);
        ComboBox2->setEnabled(false);
        lTotal->setText(QStringLiteral("TOTAL PAGO...............:"));
        lPrimeira->setText(QStringLiteral("PAGOU A VISTA..........:"));
        lData->setText(QStringLiteral("DATA QUE PAGOU.....:"));
        CMB_BANCOS->setEnabled(false);
        ComboBox3->setEnabled(false);
        Edit_vlrparc->setEnabled(false);
        Edit_vlrparc1->setText(textoValor(m_dados.total));
        DateEdit1->setText(hoje().toString(QStringLiteral("dd/MM/yyyy")));
        ComboBox1->setCurrentText(QStringLiteral("1"));
        ComboBox1->setEnabled(false);
        DBGrid1->setHorizontalHeaderItem(3, new QTableWidgetItem(QStringLiteral("DATA PAGTO")));
    }
}

bool TForm_concluirC::aVista() const
{
    return m_dados.condicao == QLatin1String("A VISTA");
}

int TForm_concluirC::contagem() const
{
    return ComboBox1->currentText().toInt();
}

QDate TForm_concluirC::hoje() const
{
    return m_dados.hoje.isValid() ? m_dados.hoje : QDate::currentDate();
}

void TForm_concluirC::ComboBox1Exit()
{
    if (!recalcular())
        return;
    // one instalment has no interval: its value comes next
    (contagem() == 1 ? static_cast<QWidget *>(Edit_vlrparc1) : ComboBox2)->setFocus();
}

bool TForm_concluirC::recalcular()
{
    const qv::Decimal total = valorDoTexto(Edit_total->text()).value_or(qv::Decimal());
    const int n = contagem();
    if (n < 1)
        return false;
    const qv::Decimal demais = n < 2 ? qv::Decimal() : InstalmentPlan::primeiraPadrao(total, n);
    Edit_vlrparc->setText(textoValor(demais));
    Edit_vlrparc1->setText(textoValor(n < 2 ? total : demais));
    return true;
}

void TForm_concluirC::descartarPlano()
{
    if (m_parcelas.empty())
        return;
    m_parcelas.clear();
    DBGrid1->setRowCount(0);
    Button1->setEnabled(false);
}

void TForm_concluirC::ComboBox2Exit()
{
    if (contagem() == 1 && !ComboBox2->currentText().isEmpty()) {
        qv::Messages::plain(QStringLiteral("Não é preciso informar o Intervalo quando o Nº de Parcelas for igual a 1"), this);
        ComboBox2->setCurrentIndex(0);
        Edit_vlrparc1->setFocus();
    }
}

void TForm_concluirC::Edit_totalExit()
{
    Edit_vlrparc1->setText(Edit_total->text());
    recalcular();
}

void TForm_concluirC::Edit_vlrparc1Edited()
{
    const int n = contagem();
    const qv::Decimal total = valorDoTexto(Edit_total->text()).value_or(qv::Decimal());
    const qv::Decimal primeira = valorDoTexto(Edit_vlrparc1->text()).value_or(qv::Decimal());
    Edit_vlrparc->setText(textoValor(InstalmentPlan::demaisParcelas(total, primeira, n)));
}

void TForm_concluirC::Button2Click()
{
    const auto total = valorDoTexto(Edit_total->text());
    const auto primeira = valorDoTexto(Edit_vlrparc1->text());
    if (!total || !primeira || total->sign() < 0) {
        qv::Messages::warning(QStringLiteral("Valor inválido. Use somente números e a vírgula (ex.: 1.234,56)."), this);
        (total ? Edit_vlrparc1 : Edit_total)->setFocus();
        return;
    }
    const QDate venc = dataDoTexto(DateEdit1->text());
    const int n = contagem();
    const QString foco = InstalmentPlan::verificar(aVista(), venc, n, ComboBox2->currentText(), *total, *primeira, hoje(), this);
    if (foco == QLatin1String("data"))
        DateEdit1->setFocus();
    else if (foco == QLatin1String("parcelas"))
        ComboBox1->setFocus();
    else if (foco == QLatin1String("intervalo"))
        ComboBox2->setFocus();
    else if (foco == QLatin1String("primeira"))
        Edit_vlrparc1->setFocus();
    if (!foco.isEmpty())
        return;
    // a first value left as the even split is no typed value: the last takes the cents
    const bool digitada = n > 1 && *primeira != InstalmentPlan::primeiraPadrao(*total, n);
    m_parcelas = InstalmentPlan::gerar(*total, n, digitada ? primeira : std::nullopt, venc, ComboBox2->currentText());
    DBGrid1->setRowCount(int(m_parcelas.size()));
    for (int i = 0; i < int(m_parcelas.size()); ++i) {
        const Parcela &p = m_parcelas[std::size_t(i)];
        DBGrid1->setItem(i, 0, new QTableWidgetItem(QString::number(p.numero)));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(QStringLiteral("COMPRA DE PRODUTOS")));
        auto *v = new QTableWidgetItem(textoValor(p.valor));
        v->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBGrid1->setItem(i, 2, v);
        auto *d = new QTableWidgetItem(p.vencimento.toString(QStringLiteral("dd/MM/yyyy")));
        QFont f = d->font();
        f.setBold(true);
        d->setFont(f);
        d->setForeground(Qt::red);
        DBGrid1->setItem(i, 3, d);
    }
    if (!m_parcelas.empty())
        DBGrid1->scrollToItem(DBGrid1->item(DBGrid1->rowCount() - 1, 0));
    Button1->setEnabled(true);
}

void TForm_concluirC::Button1Click()
{
    if (m_parcelas.empty()) {
        qv::Messages::plain(QStringLiteral("Não há parcelas geradas..."), this);
        return;
    }
    DadosPagamento pg;
    pg.condicao = Edit1->text();
    pg.meio = Edit2->text();
    pg.total = valorDoTexto(Edit_total->text()).value_or(m_dados.total);
    pg.banco = CMB_BANCOS->currentText();
    pg.protesto = ComboBox3->currentText();
    if (m_conclusao.concluirComPagar(pg, m_parcelas)) {
        m_concluida = true;
        accept();
    }
}

bool TForm_concluirC::eventFilter(QObject *obj, QEvent *ev)
{
    // a list opening its popup, or another window taking the focus, is not leaving a field
    const auto razao = ev->type() == QEvent::FocusOut ? static_cast<QFocusEvent *>(ev)->reason() : Qt::OtherFocusReason;
    if (ev->type() == QEvent::FocusOut && razao != Qt::PopupFocusReason && razao != Qt::ActiveWindowFocusReason
        && !QApplication::activePopupWidget()) {
        if (obj == ComboBox1)
            ComboBox1Exit();
        else if (obj == ComboBox2)
            ComboBox2Exit();
        else if (obj == Edit_total)
            Edit_totalExit();
    }
    if (ev->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(ev);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (obj == DateEdit1)
                (aVista() ? static_cast<QWidget *>(Button2) : CMB_BANCOS)->setFocus();
            else if (obj == CMB_BANCOS)
                ComboBox3->setFocus();
            else if (obj == ComboBox3)
                Button2->setFocus();
            else
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}

void TForm_concluirC::closeEvent(QCloseEvent *ev)
{
    Button1->setEnabled(false);
    QDialog::closeEvent(ev);
}

} // namespace qv::stock::purchases
