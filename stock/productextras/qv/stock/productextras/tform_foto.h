#pragma once
// "FOTO": the product photo enlarged, on a black frame.
#include <QDialog>

class QLabel;

namespace qv::stock::productextras {

class TForm_foto : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_foto(const QString &arquivo, QWidget *parent = nullptr);
    QLabel *Img_fotoAmpl = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override;
};

} // namespace qv::stock::productextras
