#include "qv/maintenance/dataexchange/tform_exportar.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/tablemodel.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/servicos.h"
#include "qv/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qv::maintenance::dataexchange {

const QVector<TabelaExportavel> &tabelasExportaveis()
{
    static const QVector<TabelaExportavel> t = {
        {QStringLiteral("PRODUTOS"), QStringLiteral("SELECT * FROM PRODUTOS")},
        {QStringLiteral("GRADE DE PRODUTOS"), QStringLiteral("SELECT * FROM GRADE")},
        {QStringLiteral("COMPOSIÇÃO DE PRODUTOS"), QStringLiteral("SELECT * FROM COMPOSI")},
        {QStringLiteral("FORNECEDORES"), QStringLiteral("SELECT * FROM FORNECEDOR")},
        {QStringLiteral("CLIENTES"), QStringLiteral("SELECT * FROM CLIENTES")},
        {QStringLiteral("CONTAS A PAGAR"), QStringLiteral("SELECT * FROM PAGAR")},
        {QStringLiteral("CONTAS A RECEBER"), QStringLiteral("SELECT * FROM RECEBER")},
    };
    return t;
}

QString legendaExportacao(const QString &item)
{
    return QStringLiteral("Tabela de ") + item + QStringLiteral(" - Quorvel");
}

TForm_exportar::TForm_exportar(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, ContextoExportar ctx,
                               QWidget *parent)
    : QDialog(parent), m_dm(dm), m_estado(estado), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("TForm_exportar"));
    setWindowTitle(QStringLiteral("Form_exportar"));
    auto *lay = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("EXPORTAÇÃO DE TABELAS"), this);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("background: black; color: white; font-weight: bold; padding: 4px"));
    lay->addWidget(titulo);
    auto *linha = new QLabel(
        QStringLiteral("ALGUMAS TABELAS DO QUORVEL ESTÃO DISPONÍVEIS PARA EXPORTAÇÃO PARA O MICROSOFT EXCEL"), this);
    linha->setWordWrap(true);
    lay->addWidget(linha);
    auto *l2 = new QHBoxLayout;
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (const TabelaExportavel &t : tabelasExportaveis())
        ComboBox1->addItem(t.item);
    ComboBox1->setCurrentIndex(-1);
    Button1 = new QPushButton(QStringLiteral("INICIAR EXPORTAÇÃO"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    l2->addWidget(ComboBox1, 1);
    l2->addWidget(Button1);
    lay->addLayout(l2);
    lay->addStretch(1);

    CDS_EXPORTAR.setObjectName(QStringLiteral("CDS_EXPORTAR"));
    m_modelo = new qv::db::DatasetTableModel(&CDS_EXPORTAR, this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_modelo);
    DBGrid1->hide();

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    resize(770, 192);
}

TForm_exportar::~TForm_exportar() = default;

QString TForm_exportar::Button1Click()
{
    const int i = ComboBox1->currentIndex();
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        CDS_EXPORTAR.close();
        if (i >= 0 && i < tabelasExportaveis().size()) {
            try {
                CDS_EXPORTAR.setPacketRecords(-1);
                CDS_EXPORTAR.open(m_dm.CONEX, tabelasExportaveis().at(i).sql);
            } catch (const qv::db::DbError &e) {
                QApplication::restoreOverrideCursor();
                qv::Messages::error(qv::mainwindow::kFalhaExportacao + QStringLiteral("\n\n") + e.message(), this);
                return {};
            }
        }
        QApplication::restoreOverrideCursor();
    }
    // no table chosen: the closed dataset makes the service say so
    const QString legenda = legendaExportacao(i >= 0 ? ComboBox1->currentText() : QString());
    if (m_ctx.exportar)
        return m_ctx.exportar(*m_modelo, legenda, this);
    return qv::mainwindow::ExportarExcel(*m_modelo, legenda, this);
}

void TForm_exportar::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1) {
        if (m_ctx.abrirAjuda)
            m_ctx.abrirAjuda();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TForm_exportar::done(int r)
{
    if (!m_saidaRegistrada) {
        m_saidaRegistrada = true;
        if (m_estado.cfg.CfgMon == 1)
            m_dm.GravarMonit(QStringLiteral("SAIU DE EXPORTAR DADOS"), m_estado.operador.CodOperador);
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
    QDialog::done(r);
}

} // namespace qv::maintenance::dataexchange
