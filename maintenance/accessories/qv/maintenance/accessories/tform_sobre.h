#pragma once
// TForm_sobre ("Sobre o Quorvel"): the product, its maker's business line and web address
// (config.ini [LINKS] SITE), opened with the desktop's browser; "OK" closes.
#include <QDialog>

class QLabel;
class QPushButton;

namespace qv::maintenance::accessories {

class TForm_sobre : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_sobre(QWidget *parent = nullptr);
    QLabel *LBL_SITE = nullptr;
    QPushButton *BTN_OK = nullptr;
    QString site() const { return m_site; }
    // The address opened with the hourglass shown meanwhile.
    void abrirSite();

private:
    QString m_site;
};

// The web address of the setting [LINKS] SITE of config.ini (empty when not set).
QString siteDaEmpresa();

} // namespace qv::maintenance::accessories
