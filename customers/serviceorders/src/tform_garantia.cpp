#include "qv/customers/serviceorders/tform_garantia.h"

#include "qv/customers/register/fieldbinding.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/clientdataset.h"
#include "qv/db/error.h"
#include "qv/db/navegador.h"
#include "qv/messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::customers::serviceorders {

TForm_garantia::TForm_garantia(qv::datamodule::TDM &dm, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_reg(dm.CDS_GARANTIA, dm.CONEX)
{
    setObjectName(QStringLiteral("TForm_garantia"));
    setWindowTitle(QStringLiteral("Quorvel [ Cadastro de Garantia ]"));
    auto *raiz = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    m_vinculo = new VinculoCampos(dm.CDS_GARANTIA, this);
    DBEdit1 = new QLineEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setReadOnly(true);
    DBEdit1->setFixedWidth(70);
    DBEdit2 = new QLineEdit(this);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->setMaxLength(35);
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setMinimumSize(520, 160);
    m_vinculo->inteiro(DBEdit1, QStringLiteral("COD_GAR"), QStringLiteral("#000"));
    m_vinculo->texto(DBEdit2, QStringLiteral("TITULO_GAR"));
    m_vinculo->memo(DBMemo1, QStringLiteral("TEXTO"));
    // the memo takes at most 1024 characters
    connect(DBMemo1, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = DBMemo1->toPlainText();
        if (t.size() > 1024) {
            QTextCursor c = DBMemo1->textCursor();
            DBMemo1->setPlainText(t.left(1024));
            c.setPosition(1024);
            DBMemo1->setTextCursor(c);
        }
    });
    g->addWidget(new QLabel(QStringLiteral("Nº"), this), 0, 0);
    g->addWidget(DBEdit1, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Título da Garantia *  ( Máximo 35 caracteres )"), this), 0, 1);
    g->addWidget(DBEdit2, 1, 1);
    auto *nota = new QLabel(QStringLiteral("( * )  Informe um Título Base dessa garantia, para ajudar a diferenciar das "
                                           "demais, tipo: \"Garantia para motores\"... etc "),
                            this);
    nota->setWordWrap(true);
    g->addWidget(nota, 2, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Descreva o Texto da Garantia:  ( Máximo 1024 caracteres )"), this), 3, 0, 1, 2);
    g->addWidget(DBMemo1, 4, 0, 1, 2);
    raiz->addLayout(g);
    LBL_PADRAO = new QLabel(QStringLiteral("[ Essa é a Garantia Padrão ]"), this);
    LBL_PADRAO->setObjectName(QStringLiteral("LBL_PADRAO"));
    LBL_PADRAO->setStyleSheet(QStringLiteral("color: #C00000; font-weight: bold;"));
    LBL_PADRAO->hide();
    raiz->addWidget(LBL_PADRAO);

    auto *bts = new QHBoxLayout;
    navegador = new qv::db::NavegadorDataset(&dm.CDS_GARANTIA, this, QStringLiteral("DBNavigator1"));
    navegador->aoMover = [this] { MostrarPadrao(); };
    bts->addWidget(navegador);
    auto botao = [&](QPushButton *&b, const char *nome, const QString &texto) {
        b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        bts->addWidget(b);
    };
    botao(btn_novo, "btn_novo", QStringLiteral("&NOVO(F4)"));
    botao(BTN_SALVAR, "BTN_SALVAR", QStringLiteral("&SALVAR(F5)"));
    botao(BTN_EXCLUIR, "BTN_EXCLUIR", QStringLiteral("&EXCLUIR"));
    botao(btn_cancelar, "btn_cancelar", QStringLiteral("&CANCELAR"));
    botao(btn_padrao, "btn_padrao", QStringLiteral("PADRÃO"));
    btn_padrao->setToolTip(QStringLiteral("Definir essa Garantia como Padrão ( a mais usada )"));
    btn_padrao->setMinimumWidth(btn_padrao->fontMetrics().horizontalAdvance(QStringLiteral("Retirar Padrão")) + 24);
    raiz->addLayout(bts);

    connect(btn_novo, &QPushButton::clicked, this, &TForm_garantia::btn_novoClick);
    connect(BTN_SALVAR, &QPushButton::clicked, this, &TForm_garantia::BTN_SALVARClick);
    connect(btn_cancelar, &QPushButton::clicked, this, &TForm_garantia::btn_cancelarClick);
    connect(BTN_EXCLUIR, &QPushButton::clicked, this, &TForm_garantia::BTN_EXCLUIRClick);
    connect(btn_padrao, &QPushButton::clicked, this, &TForm_garantia::btn_padraoClick);
    connect(&dm, &qv::datamodule::TDM::ativaBotoesGarantia, this, &TForm_garantia::Ativa_botoes);
    Ativa_botoes(0);
}

TForm_garantia::~TForm_garantia()
{
    // an edit left open is not kept for the next opening
    m_reg.cancelar();
}

void TForm_garantia::Ativa_botoes(int editando)
{
    const bool e = editando == 1;
    btn_novo->setEnabled(!e);
    BTN_EXCLUIR->setEnabled(!e);
    btn_padrao->setEnabled(!e);
    BTN_SALVAR->setEnabled(e);
    btn_cancelar->setEnabled(e);
}

void TForm_garantia::MostrarPadrao()
{
    const bool p = m_reg.padrao();
    btn_padrao->setText(p ? QStringLiteral("Retirar Padrão") : QStringLiteral("PADRÃO"));
    LBL_PADRAO->setVisible(p);
}

void TForm_garantia::mostrar()
{
    m_vinculo->carregar();
    navegador->atualizar();
    MostrarPadrao();
}

void TForm_garantia::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    try {
        m_reg.abrir();
    } catch (const qv::db::DbError &x) {
        qv::Messages::error(x.message(), this);
    }
    mostrar();
}

void TForm_garantia::btn_novoClick()
{
    if (!btn_novo->isEnabled())
        return;
    m_reg.novo();
    Ativa_botoes(1);
    mostrar();
    DBEdit2->setFocus();
}

void TForm_garantia::BTN_SALVARClick()
{
    if (!BTN_SALVAR->isEnabled())
        return;
    m_vinculo->gravar(DBEdit2);
    m_vinculo->gravar(DBMemo1);
    if (!m_reg.salvar(this))
        return;
    Ativa_botoes(0);
    mostrar();
}

void TForm_garantia::btn_cancelarClick()
{
    m_reg.cancelar();
    Ativa_botoes(0);
    mostrar();
}

void TForm_garantia::BTN_EXCLUIRClick()
{
    if (m_reg.excluir(this))
        mostrar();
}

void TForm_garantia::btn_padraoClick()
{
    if (!btn_padrao->isEnabled())
        return;
    if (m_reg.alternarPadrao(this))
        Ativa_botoes(0);
    mostrar();
}

void TForm_garantia::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F4) {
        btn_novoClick();
        return;
    }
    if (e->key() == Qt::Key_F5) {
        BTN_SALVARClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

void registrarJanelasGarantia(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_garantia"), [](qv::mainwindow::ContextoJanela &c) {
        TForm_garantia w(c.dm, c.pai);
        w.exec();
    });
}

} // namespace qv::customers::serviceorders
