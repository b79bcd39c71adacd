#pragma once
// What the pages of the boletos window share: the models of its lists (the instalments with
// their mark, the titles of a return file) and the boxes and grids its pages are built of.

#include "qv/finance/boletos/tform_boletos.h"
#include "qv/format.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDateEdit>
#include <QFont>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <vector>

namespace qv::finance::boletos {

// The rows of one list with their mark in the first column ("***").
class ListaBoletosModel : public QAbstractTableModel
{
public:
    ListaBoletosModel(std::vector<ParcelaBoleto> &linhas, bool gerados, QObject *parent, bool remeteuEmVermelho = false)
        : QAbstractTableModel(parent), m_linhas(linhas), m_gerados(gerados), m_remeteuVermelho(remeteuEmVermelho)
    {
        m_colunas = gerados ? QStringList{QStringLiteral("***"), QStringLiteral("CODIGO"), QStringLiteral("CLIENTE"),
                                          QStringLiteral("Docto"), QStringLiteral("PARC"), QStringLiteral("VALOR"),
                                          QStringLiteral("VENCTO"), QStringLiteral("JUROS/MULTA"), QStringLiteral("DESCTO"),
                                          QStringLiteral("DATA PAGTO"), QStringLiteral("RECEBIDO"),
                                          QStringLiteral("NOSSO NÚMERO"), QStringLiteral("IMPRESSO"),
                                          QStringLiteral("REMETEU"), QStringLiteral("BANCO")}
                            : QStringList{QStringLiteral("***"), QStringLiteral("CODIGO"), QStringLiteral("CLIENTE"),
                                          QStringLiteral("Docto"), QStringLiteral("PARC"), QStringLiteral("VALOR"),
                                          QStringLiteral("VENCTO"), QStringLiteral("MEIO PAGTO"), QStringLiteral("BLT"),
                                          QStringLiteral("NOSSO NÚMERO"), QStringLiteral("IMPRESSO"), QStringLiteral("BANCO")};
    }
    void recarregar()
    {
        beginResetModel();
        endResetModel();
    }
    void linhaMudou(int r) { emit dataChanged(index(r, 0), index(r, columnCount() - 1)); }

    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(m_linhas.size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(m_colunas.size()); }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return m_colunas.value(s);
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (i.column() == 0)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (!i.isValid() || i.row() >= int(m_linhas.size()))
            return {};
        const ParcelaBoleto &p = m_linhas[size_t(i.row())];
        if (i.column() == 0)
            return role == Qt::CheckStateRole ? QVariant(p.marca == 1 ? Qt::Checked : Qt::Unchecked) : QVariant();
        if (m_remeteuVermelho && i.column() == 13) {
            if (role == Qt::ForegroundRole)
                return QColor(Qt::red);
            if (role == Qt::FontRole) {
                QFont f;
                f.setBold(true);
                return f;
            }
        }
        if (role == Qt::TextAlignmentRole && (i.column() == 5 || (m_gerados && (i.column() == 7 || i.column() == 8 || i.column() == 10))))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        const QString colunasComuns[] = {QString(), QString::number(p.codCli), p.nomeCli, QString::number(p.codPed), p.nParc,
                                         qv::formatNumber(p.valor), qv::formatDate(p.vencimento)};
        if (i.column() < 7)
            return colunasComuns[i.column()];
        if (!m_gerados) {
            const QString resto[] = {p.meioPagto, p.boleto, p.nsNum, p.impresso, p.bancoBoleto};
            return resto[i.column() - 7];
        }
        const QString resto[] = {qv::formatNumber(p.juros), qv::formatNumber(p.desconto), qv::formatDate(p.dataPagamento),
                                 qv::formatNumber(p.total), p.nsNum, p.impresso, p.remeteu, p.bancoBoleto};
        return resto[i.column() - 7];
    }

private:
    std::vector<ParcelaBoleto> &m_linhas;
    bool m_gerados;
    bool m_remeteuVermelho;
    QStringList m_colunas;
};

// The titles of the return file read.
class ListaRetornoModel : public QAbstractTableModel
{
public:
    ListaRetornoModel(std::vector<qv::finance::cnab::TituloRetorno> &linhas, QObject *parent)
        : QAbstractTableModel(parent), m_linhas(linhas)
    {
    }
    void recarregar()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(m_linhas.size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 12; }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        static const QStringList colunas = {QStringLiteral("CODIGO"), QStringLiteral("CLIENTE"), QStringLiteral("DOCTO"),
                                            QStringLiteral("VALOR"), QStringLiteral("VENCTO"), QStringLiteral("JUROS/MULTA"),
                                            QStringLiteral("DESCTO"), QStringLiteral("RECEBIDO"), QStringLiteral("DATA PAGTO"),
                                            QStringLiteral("NOSSO NÚMERO"), QStringLiteral("OCORRENCIA"), QStringLiteral("BANCO")};
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return colunas.value(s);
        return {};
    }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (!i.isValid() || i.row() >= int(m_linhas.size()))
            return {};
        if (role == Qt::TextAlignmentRole && (i.column() == 3 || (i.column() >= 5 && i.column() <= 7)))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        const auto &t = m_linhas[size_t(i.row())];
        auto data2 = [](const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : QString(); };
        switch (i.column()) {
        case 0: return qv::finance::cnab::codigoDoPagador(t);
        case 1: return t.pagador.left(20);
        case 2: return t.documento.left(20);
        case 3: return qv::formatNumber(t.valor);
        case 4: return data2(t.vencimento);
        case 5: return qv::formatNumber(t.jurosMulta);
        case 6: return qv::formatNumber(t.desconto);
        case 7: return qv::formatNumber(t.recebido);
        case 8: return data2(t.dataCredito);
        case 9: return t.nossoNumero.left(20);
        case 10: return t.descricao.left(40);
        default: return QString();
        }
    }

private:
    std::vector<qv::finance::cnab::TituloRetorno> &m_linhas;
};

namespace comum {

inline QLineEdit *edit(int largura)
{
    auto *e = new QLineEdit;
    e->setFixedWidth(largura);
    return e;
}

inline QDateEdit *campoData(const QDate &d)
{
    auto *e = new QDateEdit(d);
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    e->setCalendarPopup(true);
    return e;
}

inline QTableView *grade(QAbstractTableModel *m)
{
    auto *g = new QTableView;
    g->setModel(m);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    g->setColumnWidth(0, 36);
    g->setColumnWidth(2, 220);
    g->setColumnWidth(m->columnCount() > 12 ? 11 : 9, 150); // NOSSO NÚMERO
    return g;
}


} // namespace comum

} // namespace qv::finance::boletos
