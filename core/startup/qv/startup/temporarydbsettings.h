#pragma once
// TEMPORARY stand-in for the configuration window's "Banco de dados" tab, used only until
// the configuration window itself is available: edits section BANCO of config.ini
// (this machine holds the database, or it is a client of a server).
#include <QDialog>

class QLineEdit;
class QRadioButton;

namespace qv::startup {

class TemporaryDatabaseSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TemporaryDatabaseSettingsDialog(QWidget *parent = nullptr);

    QRadioButton *RadioButton1 = nullptr; // servidor (this machine)
    QRadioButton *RadioButton2 = nullptr; // cliente
    QLineEdit *ED_CAMMAQ = nullptr;
    QLineEdit *ED_CAMSERV = nullptr;
    QLineEdit *Edit1 = nullptr;           // server address

    bool salvar();

private:
    void atualizar();
};

} // namespace qv::startup
