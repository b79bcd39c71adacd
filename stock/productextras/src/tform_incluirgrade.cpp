/*
 * Takes a description and a quantity for one grid line of a product and stores them, either as a
 * new line or over an existing one. The main button checks both fields, writes through the grid
 * functions and raises m_gravou once a write has succeeded. Insert mode then stays open for the
 * next line and shows a running count, while alter mode closes after its single write. An
 * alteration needs setLinha first, because that call supplies the key of the line to change.
 */
#include "qv/stock/productextras/tform_incluirgrade.h"

#include "qv/db/error.h"
#include "qv/mainwindow/servicos.h"
#include "qv/messages.h"
#include "qv/stock/productextras/productgrid.h"
#include "qv/stock/products/productsave.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qv::stock::productextras {

using qv::Messages;

TForm_IncluirGrade::TForm_IncluirGrade(qv::db::Connection &c, qint64 produto, Modo modo, int linhas, QWidget *parent)
    : QDialog(parent), m_c(c), m_produto(produto), m_modo(modo), m_linhas(linhas)
{
    setObjectName(QStringLiteral("Form_IncluirGrade"));
    setWindowTitle(QStringLiteral("QUORVEL - GRADE"));
    setModal(true);
    auto *v = new QVBoxLayout(this);
    Panel_IncluirGrade = new QFrame(this);
    Panel_IncluirGrade->setObjectName(QStringLiteral("Panel_IncluirGrade"));
    v->addWidget(Panel_IncluirGrade);
    auto *g = new QGridLayout(Panel_IncluirGrade);
    auto *titulo = new QLabel(QStringLiteral("INCLUSÃO DE DADOS PARA GRADE DO PRODUTO"), Panel_IncluirGrade);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    E_DESCRICAOGRADE = new QLineEdit(Panel_IncluirGrade);
    E_DESCRICAOGRADE->setObjectName(QStringLiteral("E_DESCRICAOGRADE"));
    E_DESCRICAOGRADE->setMaxLength(35);
    E_QUANTGRADE = new QLineEdit(Panel_IncluirGrade);
    E_QUANTGRADE->setObjectName(QStringLiteral("E_QUANTGRADE"));
    // The validator only limits the characters, so "1,,5" can still be typed; lerQuantidade in
    // Button2Click decides whether the text is a number.
    E_QUANTGRADE->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), E_QUANTGRADE));
    E_QUANTGRADE->setAlignment(Qt::AlignRight);
    Button2 = new QPushButton(modo == Modo::Alterar ? QStringLiteral("&Alterar") : QStringLiteral("&Incluir"), Panel_IncluirGrade);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(QStringLiteral("&CONCLUIR"), Panel_IncluirGrade);
    Button3->setObjectName(QStringLiteral("Button3"));
    // In a QDialog, Enter inside a line edit would click an auto-default button. With that off,
    // Enter only moves from description to quantity and then to Button2.
    for (auto *b : {Button2, Button3})
        b->setAutoDefault(false);
    LBL_AVISO_GRADE = new QLabel(msggrade::contador(linhas), Panel_IncluirGrade);
    LBL_AVISO_GRADE->setObjectName(QStringLiteral("LBL_AVISO_GRADE"));
    LBL_AVISO_GRADE->setStyleSheet(QStringLiteral("color: maroon"));
    LBL_AVISO_GRADE->hide();
    g->addWidget(titulo, 0, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Descrição ( Cor, Tamanho etc )"), Panel_IncluirGrade), 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Quantidade"), Panel_IncluirGrade), 1, 1);
    g->addWidget(E_DESCRICAOGRADE, 2, 0);
    g->addWidget(E_QUANTGRADE, 2, 1);
    g->addWidget(Button2, 3, 0, Qt::AlignLeft);
    g->addWidget(Button3, 3, 1, Qt::AlignRight);
    g->addWidget(LBL_AVISO_GRADE, 4, 0, 1, 3);
    connect(Button2, &QPushButton::clicked, this, &TForm_IncluirGrade::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm_IncluirGrade::Button3Click);
    connect(E_DESCRICAOGRADE, &QLineEdit::returnPressed, this, [this] { E_QUANTGRADE->setFocus(); });
    connect(E_QUANTGRADE, &QLineEdit::returnPressed, this, [this] { Button2->setFocus(); });
    resize(460, 160);
}

void TForm_IncluirGrade::setLinha(qint64 autocod, const QString &descricao, qv::Decimal quantidade)
{
    m_autocod = autocod;
    E_DESCRICAOGRADE->setText(descricao);
    E_QUANTGRADE->setText(qv::stock::products::textoQuantidade(quantidade));
}

void TForm_IncluirGrade::Button2Click()
{
    // A blank description ends the click silently, with no message, while a blank quantity gets a
    // warning.
    const QString desc = E_DESCRICAOGRADE->text().trimmed();
    if (desc.isEmpty())
        return;
    if (E_QUANTGRADE->text().trimmed().isEmpty()) {
        Messages::warning(msggrade::InformeQuantidade, this);
        E_QUANTGRADE->setFocus();
        return;
    }
    const auto qt = qv::stock::products::lerQuantidade(E_QUANTGRADE->text());
    // The empty result is tested first, so *qt is read only when there is a number. Zero is
    // accepted; only negative values are refused.
    if (!qt || *qt < qv::Decimal()) {
        Messages::warning(msggrade::QuantidadeInvalida, this);
        E_QUANTGRADE->setFocus();
        return;
    }
    try {
        if (m_modo == Modo::Incluir)
            incluirLinhaGrade(m_c, m_produto, desc, *qt);
        else
            alterarLinhaGrade(m_c, m_produto, m_autocod, desc, *qt);
    } catch (const std::exception &e) {
        // DbError carries its own message text; other exceptions fall back to what(). The dialog
        // stays open with both fields filled, so the operator can try again.
        const auto *db = dynamic_cast<const qv::db::DbError *>(&e);
        Messages::error(msggrade::FalhaGravacao + QStringLiteral("\r\r") + (db ? db->message() : QString::fromUtf8(e.what())), this);
        E_DESCRICAOGRADE->setFocus();
        return;
    }
    // Set only after the write went through, and not reset by F2 or Esc: leaving that way after
    // two inserts still reports that something was stored.
    m_gravou = true;
    E_DESCRICAOGRADE->clear();
    E_QUANTGRADE->clear();
    if (m_modo == Modo::Incluir) {
        ++m_linhas;
        Messages::info(msggrade::Gerada, this);
        LBL_AVISO_GRADE->setText(msggrade::contador(m_linhas));
        LBL_AVISO_GRADE->show();
        E_DESCRICAOGRADE->setFocus();
        return;
    }
    // Closing comes first, so the message takes the parent window as its owner instead of a dialog
    // that is already hidden.
    Button3Click();
    Messages::info(msggrade::Alterada, parentWidget());
}

void TForm_IncluirGrade::Button3Click()
{
    // Tells this exit from F2 and Esc, which call reject() and leave the flag alone.
    m_concluido = true;
    accept();
}

void TForm_IncluirGrade::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    E_DESCRICAOGRADE->setFocus();
}

void TForm_IncluirGrade::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F1:
        qv::mainwindow::AbrirAjuda(this);
        return;
    case Qt::Key_F2:
    case Qt::Key_Escape:
        reject();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

} // namespace qv::stock::productextras
