#pragma once
// Edits and lists of a register window shown from the current row of its dataset. The
// first thing the operator types puts the dataset in edit state (its afterEdit hook
// switches the buttons); the typed texts are written into the row by gravar(), just
// before the save posts it.
#include <QList>
#include <QObject>
#include <QString>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace qv::db { class ClientDataset; }

namespace qv::finance::registers {

class CamposDataset : public QObject
{
public:
    enum class Tipo { Texto, Inteiro, Numero };

    CamposDataset(qv::db::ClientDataset &cds, QObject *parent);

    // `mascara` of whole numbers: "#0000" pads to four digits.
    void edit(QLineEdit *e, const QString &campo, Tipo tipo = Tipo::Texto, const QString &mascara = QString());
    void lista(QComboBox *c, const QString &campo);
    void memo(QPlainTextEdit *m, const QString &campo);

    // Shows the current row (empty controls when the dataset is closed or empty).
    void mostrar();
    // Writes every bound control's text into the row (the dataset must be editing):
    // empty texts as null, whole numbers and numbers converted (pt-BR comma).
    void gravar();

    // Numbers shown as typed back: 2.5 -> "2,5", 0 -> "0".
    static QString textoNumero(const QVariant &v);

private:
    struct Vinculo
    {
        QWidget *w;
        QString campo;
        Tipo tipo;
        QString mascara;
    };
    void editado();

    qv::db::ClientDataset &m_cds;
    QList<Vinculo> m_vinculos;
    bool m_mostrando = false;
};

} // namespace qv::finance::registers
