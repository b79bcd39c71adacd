#pragma once
// "QUORVEL - GRADE": the grid-entry dialog of the product register (Panel_IncluirGrade).
// Include mode stays open for the next row; change mode closes after one change.
#include "qv/decimal.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
namespace qv::db { class Connection; }

namespace qv::stock::productextras {

class TForm_IncluirGrade : public QDialog
{
    Q_OBJECT
public:
    enum class Modo { Incluir, Alterar };
    // `linhas` the number of grid rows the product has.
    TForm_IncluirGrade(qv::db::Connection &c, qint64 produto, Modo modo, int linhas, QWidget *parent = nullptr);
    // Change mode: the row being changed.
    void setLinha(qint64 autocod, const QString &descricao, qv::Decimal quantidade);

    void Button2Click(); // "&Incluir" / "&Alterar"
    void Button3Click(); // "&CONCLUIR"
    bool concluido() const { return m_concluido; }
    bool gravou() const { return m_gravou; }

    QFrame *Panel_IncluirGrade = nullptr;
    QLineEdit *E_DESCRICAOGRADE = nullptr, *E_QUANTGRADE = nullptr;
    QLabel *LBL_AVISO_GRADE = nullptr;
    QPushButton *Button2 = nullptr, *Button3 = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    qv::db::Connection &m_c;
    qint64 m_produto;
    Modo m_modo;
    int m_linhas;
    qint64 m_autocod = 0;
    bool m_concluido = false;
    bool m_gravou = false;
};

} // namespace qv::stock::productextras
