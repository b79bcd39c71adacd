#include "qv/db/leituradofim.h"

#include "qv/db/clientdataset.h"
#include "qv/db/error.h"
#include "qv/messages.h"

#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

namespace qv::db {

namespace {

// Reads a packet above when the grid stands at its top, and again while the rows read do
// not fill it. Looked at after the events of the moment: a grid reset by a new read shows
// its top for an instant before its window scrolls it to the current row.
class LeitorAcima : public QObject
{
public:
    LeitorAcima(QTableView *grade, ClientDataset *cds) : QObject(grade), m_grade(grade), m_cds(cds)
    {
        auto pedir = [this] {
            if (!m_pedido) {
                m_pedido = true;
                QTimer::singleShot(0, this, [this] { verificar(); });
            }
        };
        QScrollBar *barra = grade->verticalScrollBar();
        connect(barra, &QScrollBar::valueChanged, this, pedir);
        connect(barra, &QScrollBar::rangeChanged, this, [this, barra, pedir](int, int maximo) {
            // the grid lays its new rows out later: the place kept waits for its range
            if (m_alvo >= 0 && maximo >= m_alvo) {
                barra->setValue(m_alvo);
                m_alvo = -1;
            }
            pedir();
        });
        connect(cds, &ClientDataset::datasetReset, this, [this, pedir] {
            m_alvo = -1;
            pedir();
        });
    }

private:
    void verificar()
    {
        m_pedido = false;
        if (!m_cds || !m_grade || !m_cds->isOpen() || !m_cds->readingFromEnd() || m_cds->allFetched())
            return;
        QScrollBar *barra = m_grade->verticalScrollBar();
        if (barra->value() > barra->minimum() || m_alvo >= 0)
            return;
        const int antes = barra->value();
        int lidas = 0;
        try {
            lidas = m_cds->fetchMore();
        } catch (const DbError &e) {
            Messages::error(e.message(), m_grade);
            return;
        }
        const int passo = m_grade->verticalScrollMode() == QAbstractItemView::ScrollPerPixel
                              ? m_grade->verticalHeader()->defaultSectionSize()
                              : 1;
        m_alvo = antes + lidas * passo;
        if (barra->maximum() >= m_alvo) {
            barra->setValue(m_alvo);
            m_alvo = -1;
        }
    }

    QPointer<QTableView> m_grade;
    QPointer<ClientDataset> m_cds;
    bool m_pedido = false;
    int m_alvo = -1; // where the bar goes once the rows read above are laid out
};

} // namespace

void lerAcimaAoRolar(QTableView *grade, ClientDataset *cds)
{
    new LeitorAcima(grade, cds);
}

} // namespace qv::db
