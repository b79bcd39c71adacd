#include "qv/sales/closing/tform_troca.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"
#include "qv/sales/model/saledraft.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::sales::closing {

namespace {
constexpr int kTamanhoEndereco = 512;   // END_ENTREGA_VEN
}

bool gravarEnderecoEntrega(qv::datamodule::TDM &dm, const QString &enderecoDigitado)
{
    qv::sales::SaleDraft draft(dm);
    if (!draft.aberta())
        return false;
    const QString endereco = enderecoDigitado.left(kTamanhoEndereco);
    qv::sales::MestreVenda m = draft.mestre();
    // a sale stored already (an edit of a concluded sale or a pre-sale) keeps it in its row
    qv::db::runInTransaction(dm.CONEX, [&](qv::db::Transaction &tr) {
        qv::db::execute(tr, QStringLiteral("UPDATE VENDAS SET END_ENTREGA_VEN = :E WHERE AUTOCOD_VEN = :N"),
                        {{QStringLiteral("E"), endereco}, {QStringLiteral("N"), m.AUTOCOD_VEN}});
    });
    m.END_ENTREGA_VEN = endereco;
    draft.gravarMestre(m);
    return true;
}

TForm_troca::TForm_troca(qv::datamodule::TDM &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TForm_troca"));
    setWindowTitle(QStringLiteral("QUORVEL"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    Panel_end_entrega = new QFrame(this);
    Panel_end_entrega->setObjectName(QStringLiteral("Panel_end_entrega"));
    Panel_end_entrega->setFrameShape(QFrame::StyledPanel);
    auto *pl = new QVBoxLayout(Panel_end_entrega);
    auto *titulo = new QLabel(QStringLiteral("ENDEREÇO DE ENTREGA EXCLUSIVO A ESTA COMPRA"), Panel_end_entrega);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    pl->addWidget(titulo);
    Memo1 = new QPlainTextEdit(Panel_end_entrega);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setToolTip(QStringLiteral("Informe Telefone se necessário"));
    Memo1->setTabChangesFocus(true);
    Memo1->installEventFilter(this);
    pl->addWidget(Memo1);
    auto *botoes = new QHBoxLayout;
    btn_confirma = new QPushButton(QStringLiteral("&Confirmar (F8)"), Panel_end_entrega);
    btn_confirma->setObjectName(QStringLiteral("btn_confirma"));
    btn_cancela = new QPushButton(QStringLiteral("Cancela&r (F2)"), Panel_end_entrega);
    btn_cancela->setObjectName(QStringLiteral("btn_cancela"));
    botoes->addStretch();
    botoes->addWidget(btn_confirma);
    botoes->addWidget(btn_cancela);
    pl->addLayout(botoes);
    lay->addWidget(Panel_end_entrega);
    Panel_end_entrega->hide();
    connect(btn_confirma, &QPushButton::clicked, this, &TForm_troca::btn_confirmaClick);
    connect(btn_cancela, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm_troca::mostrarEnderecoEntrega(const QString &enderecoAtual)
{
    setWindowTitle(kTituloEnderecoEntrega);
    Memo1->setPlainText(enderecoAtual);
    Panel_end_entrega->move(0, 0);
    Panel_end_entrega->show();
    resize(560, 240);
    Memo1->setFocus();
}

void TForm_troca::btn_confirmaClick()
{
    try {
        if (!gravarEnderecoEntrega(m_dm, Memo1->toPlainText())) {
            qv::Messages::warning(QStringLiteral("Não há pedido de venda Ativo!"), this);
            return;
        }
    } catch (const std::exception &e) {
        qv::Messages::error(QString::fromUtf8(e.what()), this);
        return;   // the typed address stays in the memo
    }
    accept();
}

bool TForm_troca::eventFilter(QObject *o, QEvent *e)
{
    // F8 and F2 belong to the memo, not to a shortcut of the window below
    if (o == Memo1 && e->type() == QEvent::ShortcutOverride) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_F8 || k == Qt::Key_F2) {
            e->accept();
            return true;
        }
    }
    if (o == Memo1 && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_F8) {
            btn_confirmaClick();
            return true;
        }
        if (k == Qt::Key_F2) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace qv::sales::closing
