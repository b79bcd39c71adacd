/*
 * Shows one picture file centred on black in a fixed-size modal dialog, which F2 or Esc closes.
 */
#include "qv/stock/productextras/tform_foto.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace qv::stock::productextras {

TForm_foto::TForm_foto(const QString &arquivo, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_foto"));
    setWindowTitle(QStringLiteral("FOTO"));
    setModal(true);
    setFixedSize(550, 465);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    Img_fotoAmpl = new QLabel(this);
    Img_fotoAmpl->setObjectName(QStringLiteral("Img_fotoAmpl"));
    Img_fotoAmpl->setAlignment(Qt::AlignCenter);
    Img_fotoAmpl->setStyleSheet(QStringLiteral("background: black"));
    v->addWidget(Img_fotoAmpl);
    const QPixmap p(arquivo);
    // A missing or unreadable file gives a null pixmap, and the label then stays black with no
    // message. The picture keeps its proportions: 922x922 shrinks to 461x461, and smaller ones are
    // enlarged.
    if (!p.isNull())
        Img_fotoAmpl->setPixmap(p.scaled(QSize(546, 461), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TForm_foto::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F2 || e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace qv::stock::productextras
