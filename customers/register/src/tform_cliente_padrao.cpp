#include "qv/customers/register/tform_cliente.h"

#include "qv/company/empresa.h"
#include "qv/customers/register/citylist.h"
#include "qv/customers/register/customerdeletion.h"
#include "qv/customers/register/customerreports.h"
#include "qv/customers/register/customersave.h"
#include "qv/customers/register/fieldbinding.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/tablemodel.h"
#include "qv/mainwindow/estado.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"
#include "qv/validation/cpfcnpj.h"

#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace qv::customers {

void TForm_cliente::montarPadrao()
{
    Panel_padrao = new QFrame(this);
    Panel_padrao->setObjectName(QStringLiteral("Panel_padrao"));
    Panel_padrao->setFrameShape(QFrame::Box);
    Panel_padrao->setAutoFillBackground(true);
    auto *g = new QGridLayout(Panel_padrao);
    auto *titulo = new QLabel(QStringLiteral("DEFINIR NOVA PADRONIZAÇÃO TEMPORÁRIA"), Panel_padrao);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    g->addWidget(titulo, 0, 0, 1, 4);
    Edit1 = new QLineEdit(Panel_padrao);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(Panel_padrao);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    qv::ui::tornarMaiusculas(Edit1);
    qv::ui::tornarMaiusculas(Edit2);
    ComboBox3 = new QComboBox(Panel_padrao);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->setEditable(true);
    ComboBox3->addItems(ufsBrasil());
    MaskEdit1 = new QLineEdit(Panel_padrao);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setInputMask(QStringLiteral("99.999-999;_"));
    g->addWidget(new QLabel(QStringLiteral("Bairro"), Panel_padrao), 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Cidade"), Panel_padrao), 1, 1);
    g->addWidget(new QLabel(QStringLiteral("UF"), Panel_padrao), 1, 2);
    g->addWidget(new QLabel(QStringLiteral("CEP"), Panel_padrao), 1, 3);
    g->addWidget(Edit1, 2, 0);
    g->addWidget(Edit2, 2, 1);
    g->addWidget(ComboBox3, 2, 2);
    g->addWidget(MaskEdit1, 2, 3);
    auto *nota = new QLabel(QStringLiteral(
        "O uso dessa Padronização Temporária será apenas enquanto não for alterada ou o pragrama ainda estever "
        "aberto. Se encerrado, volta a Padronização Definida no Formulário de Cadastro/Empresa/Padronização de Dados"),
                            Panel_padrao);
    nota->setWordWrap(true);
    g->addWidget(nota, 3, 0, 1, 4);
    BitBtn2 = new QPushButton(QStringLiteral("Confirmar"), Panel_padrao);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn1 = new QPushButton(QStringLiteral("Cancelar"), Panel_padrao);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2->setAutoDefault(false);
    BitBtn1->setAutoDefault(false);
    g->addWidget(BitBtn2, 4, 2);
    g->addWidget(BitBtn1, 4, 3);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_cliente::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_cliente::BitBtn1Click);
    Panel_padrao->setFixedSize(480, 190);
    Panel_padrao->move(160, 104);
    Panel_padrao->hide();
}

void TForm_cliente::aplicarPadrao()
{
    QString msg;
    if (!btn_novo->isEnabled() && !cds().isEditing())
        m_vinculo->garantirEdicao();
    if (btn_novo->isEnabled() || !m_padrao.aplicar(cds(), &msg)) {
        Messages::info(msg.isEmpty() ? kPrecisaEdicao : msg, this);
        return;
    }
    m_vinculo->carregar();
    DBDateEdit2->setFocus();
}

void TForm_cliente::mostrarPadrao()
{
    const EnderecoPadrao &v = m_padrao.valores();
    Edit1->setText(v.bairro);
    Edit2->setText(v.cidade);
    ComboBox3->setEditText(v.uf);
    MaskEdit1->setText(v.cep);
    Panel_padrao->move(160, 104);
    Panel_padrao->show();
    Panel_padrao->raise();
    Edit1->setFocus();
}

void TForm_cliente::BitBtn2Click()
{
    EnderecoPadrao v;
    v.bairro = Edit1->text().trimmed();
    v.cidade = Edit2->text().trimmed();
    v.uf = ComboBox3->currentText().trimmed();
    v.cep = MaskEdit1->text();
    if (v.cep.trimmed() == QLatin1String(".-"))
        v.cep.clear();
    m_padrao.definirTemporario(v);
    Panel_padrao->hide();
}

void TForm_cliente::BitBtn1Click()
{
    Panel_padrao->hide();
}

} // namespace qv::customers
