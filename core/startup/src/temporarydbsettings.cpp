#include "qv/startup/temporarydbsettings.h"

#include "qv/config/configini.h"
#include "qv/messages.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv::startup {

TemporaryDatabaseSettingsDialog::TemporaryDatabaseSettingsDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TemporaryDatabaseSettingsDialog"));
    setWindowTitle(QStringLiteral("QUORVEL - CONFIGURAÇÃO DO SISTEMA"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("INFORME ABAIXO DETALHES DE COMO DESEJA QUE O QUORVEL FUNCIONE NESTA MÁQUINA"), this));
    RadioButton1 = new QRadioButton(QStringLiteral("Meu QUORVEL funcionará como Servidor nesta máquina, sem depender de outra."), this);
    RadioButton2 = new QRadioButton(QStringLiteral("Meu QUORVEL funcionará como Cliente nesta máquina."), this);
    ED_CAMMAQ = new QLineEdit(this);
    ED_CAMSERV = new QLineEdit(this);
    Edit1 = new QLineEdit(this);
    auto *form = new QFormLayout;
    v->addWidget(RadioButton1);
    form->addRow(QStringLiteral("Informe aqui, o caminho do Banco do dados nesta Máquina"), ED_CAMMAQ);
    v->addLayout(form);
    v->addWidget(RadioButton2);
    auto *form2 = new QFormLayout;
    form2->addRow(QStringLiteral("Informe aqui, o caminho do Banco do dados no servidor"), ED_CAMSERV);
    form2->addRow(QStringLiteral("Digite o Endereço IP da Máquina Servidora ou o Nome dela na Rede."), Edit1);
    v->addLayout(form2);
    auto *bb = new QDialogButtonBox(this);
    auto *salvarBtn = bb->addButton(QStringLiteral("Salvar"), QDialogButtonBox::AcceptRole);
    bb->addButton(QStringLiteral("Fechar"), QDialogButtonBox::RejectRole);
    v->addWidget(bb);
    connect(salvarBtn, &QPushButton::clicked, this, [this] {
        if (salvar())
            accept();
    });
    connect(bb, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(RadioButton1, &QRadioButton::toggled, this, &TemporaryDatabaseSettingsDialog::atualizar);
    connect(RadioButton2, &QRadioButton::toggled, this, &TemporaryDatabaseSettingsDialog::atualizar);

    const auto banco = qv::config::ConfigIni().lerBanco();
    if (banco.local()) {
        RadioButton1->setChecked(true);
        ED_CAMMAQ->setText(banco.CaminhoBdMaq);
    } else {
        RadioButton2->setChecked(true);
        ED_CAMSERV->setText(banco.CaminhoBdServ);
        Edit1->setText(banco.Servidor);
    }
    atualizar();
}

void TemporaryDatabaseSettingsDialog::atualizar()
{
    const bool local = RadioButton1->isChecked();
    ED_CAMMAQ->setEnabled(local);
    ED_CAMSERV->setEnabled(!local);
    Edit1->setEnabled(!local);
}

bool TemporaryDatabaseSettingsDialog::salvar()
{
    qv::config::ConfigIni ini;
    if (!RadioButton1->isChecked() && !RadioButton2->isChecked()) {
        qv::Messages::warning(QStringLiteral("FAVOR, INFORME UMA OPÇÃO DE FUNCIONAMENTO DO SEU BANCO DE DADOS"), this);
        return false;
    }
    if (RadioButton1->isChecked()) {
        if (!QFileInfo(ED_CAMMAQ->text().trimmed()).isFile()) {
            qv::Messages::warning(QStringLiteral("O Sistema não conseguiu identificar o banco de dados no caminho "
                                                 "especificado!\n\n Salvamento das informações Cancelada!"),
                                  this);
            return false;
        }
        ini.gravarBancoLocal(ED_CAMMAQ->text().trimmed());
    } else {
        if (Edit1->text().trimmed().isEmpty() || ED_CAMSERV->text().trimmed().isEmpty()) {
            qv::Messages::warning(QStringLiteral("O Sistema não conseguiu identificar o banco de dados no caminho "
                                                 "especificado.!\n\n Salvamento das informações Cancelada!"),
                                  this);
            return false;
        }
        ini.gravarBancoCliente(Edit1->text().trimmed(), ED_CAMSERV->text().trimmed());
    }
    qv::Messages::info(QStringLiteral("Configuração Salva com Sucesso!"), this);
    return true;
}

} // namespace qv::startup
