#pragma once
// The navigator bar of the windows' lists: first, prior, next and last over a dataset.
//
//   auto *nav = new qv::db::NavegadorDataset(&cds, painel, QStringLiteral("DBNavigator1"));
//   linha->addWidget(nav);
//   nav->podeMover = [this] { return !m_editando; };          // optional
//   nav->aoMover = [this] { mostrarLinha(); };                // optional
//
// A button is on only where it can move: none while the list is closed, empty or a row is
// being typed (or podeMover says no); first and prior off on the first row; next and last
// off on the last row once every packet was read. The buttons follow the dataset by
// themselves; call atualizar() when podeMover's answer changes. Each button is named
// "<name>_0" … "<name>_3" in the order above.
#include "qv/db/clientdataset.h"

#include <QWidget>
#include <array>
#include <functional>

class QPushButton;

namespace qv::db {

class NavegadorDataset : public QWidget
{
    Q_OBJECT
public:
    enum Passo { Primeiro = 0, Anterior = 1, Proximo = 2, Ultimo = 3 };

    NavegadorDataset(ClientDataset *dataset, QWidget *parent, const QString &nome);

    QPushButton *botao(Passo passo) const { return m_botoes[passo]; }
    const std::array<QPushButton *, 4> &botoes() const { return m_botoes; }

    std::function<bool()> podeMover;   // empty: always, when the dataset allows
    std::function<void()> aoMover;     // after a move made by a button

    void mover(Passo passo);
    void atualizar();

private:
    ClientDataset *m_cds;
    std::array<QPushButton *, 4> m_botoes{};
};

} // namespace qv::db
