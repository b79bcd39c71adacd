#include "qv/db/navegador.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace qv::db {

NavegadorDataset::NavegadorDataset(ClientDataset *dataset, QWidget *parent, const QString &nome)
    : QWidget(parent), m_cds(dataset)
{
    setObjectName(nome);
    auto *linha = new QHBoxLayout(this);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(2);
    const char *setas[] = {"|<", "<", ">", ">|"};
    const char *dicas[] = {"Primeiro", "Anterior", "Próximo", "Último"};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(QString::fromLatin1(setas[i]), this);
        b->setObjectName(QStringLiteral("%1_%2").arg(nome).arg(i));
        b->setToolTip(QString::fromUtf8(dicas[i]));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        linha->addWidget(b);
        m_botoes[i] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { mover(static_cast<Passo>(i)); });
    }
    linha->addStretch(1);

    auto seguir = [this] { atualizar(); };
    connect(m_cds, &ClientDataset::currentChanged, this, seguir);
    connect(m_cds, &ClientDataset::stateChanged, this, seguir);
    connect(m_cds, &ClientDataset::datasetReset, this, seguir);
    connect(m_cds, &ClientDataset::rowInserted, this, seguir);
    connect(m_cds, &ClientDataset::rowRemoved, this, seguir);
    connect(m_cds, &ClientDataset::rowsFetched, this, seguir);
    atualizar();
}

void NavegadorDataset::mover(Passo passo)
{
    if (!m_cds->isOpen() || m_cds->isEmpty() || m_cds->isEditing() || (podeMover && !podeMover()))
        return;
    switch (passo) {
    case Primeiro: m_cds->first(); break;
    case Anterior: m_cds->prior(); break;
    case Proximo: m_cds->next(); break;
    case Ultimo: m_cds->last(); break;
    }
    if (aoMover)
        aoMover();
    atualizar();
}

void NavegadorDataset::atualizar()
{
    const bool tem = m_cds->isOpen() && !m_cds->isEmpty() && !m_cds->isEditing() && (!podeMover || podeMover());
    const int rec = tem ? m_cds->recNo() : 0;
    // rows not read yet lie after those held, or before them when the list was read from its end
    const bool faltam = !m_cds->allFetched();
    const bool doFim = m_cds->readingFromEnd();
    const bool voltar = tem && (rec > 1 || (faltam && doFim));
    const bool avancar = tem && (rec < m_cds->recordCount() || (faltam && !doFim));
    m_botoes[Primeiro]->setEnabled(voltar);
    m_botoes[Anterior]->setEnabled(voltar);
    m_botoes[Proximo]->setEnabled(avancar);
    m_botoes[Ultimo]->setEnabled(avancar);
}

} // namespace qv::db
