#include "qv/finance/conference/tform_confbaixa.h"

#include "qv/db/aplicacaoprotegida.h"
#include "qv/db/error.h"
#include "qv/db/tablemodel.h"
#include "qv/finance/common/campos.h"
#include "qv/finance/conference/trel_diversos3.h"
#include "qv/format.h"
#include "qv/messages.h"
#include "qv/selecaoamarela.h"

#include <QAction>
#include <QDateEdit>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace qv::finance::conference {

namespace {

// One column in bold; with a kind field, "Cheque" rows in fuchsia and the others in black.
class ListaConferencia : public QIdentityProxyModel
{
public:
    ListaConferencia(qv::db::DatasetTableModel *fonte, int colunaNegrito, const QString &campoEspecie, QObject *pai)
        : QIdentityProxyModel(pai), m_fonte(fonte), m_colunaNegrito(colunaNegrito), m_campoEspecie(campoEspecie)
    {
        setSourceModel(fonte);
    }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (role == Qt::FontRole && i.column() == m_colunaNegrito) {
            QFont f;
            f.setBold(true);
            return f;
        }
        if (role == Qt::ForegroundRole && !m_campoEspecie.isEmpty()) {
            const qv::db::ClientDataset *ds = m_fonte->dataset();
            const int campo = ds ? ds->fieldIndex(m_campoEspecie) : -1;
            if (campo >= 0)
                return ds->valueAt(i.row(), campo).toString().trimmed() == QLatin1String("Cheque") ? kCorCheque
                                                                                                  : QColor(Qt::black);
        }
        return QIdentityProxyModel::data(i, role);
    }

private:
    qv::db::DatasetTableModel *m_fonte;
    int m_colunaNegrito;
    QString m_campoEspecie;
};

const char *const kMoeda = "R$ #,##0.00";

} // namespace

TFORM_CONFBAIXA::TFORM_CONFBAIXA(qv::db::Connection &c, QWidget *parent, const QDate &hoje)
    : QDialog(parent), m_conf(c), m_hoje(hoje)
{
    setObjectName(QStringLiteral("FORM_CONFBAIXA"));
    setWindowTitle(QStringLiteral("QUORVEL - CONFERÊNCIA DE BAIXAS"));
    setModal(true);

    m_modeloRec = new qv::db::DatasetTableModel(&m_conf.baixasReceber(), this);
    m_modeloRec->setColumns({{QStringLiteral("CODPED_REC"), QStringLiteral("PEDIDO"), QStringLiteral("#000000"), false},
                             {QStringLiteral("CODCLI_REC"), QStringLiteral("CÓDIGO"), QStringLiteral("#00000"), false},
                             {QStringLiteral("NOME_CLI"), QStringLiteral("CLIENTE"), {}, false},
                             {QStringLiteral("N_PARC"), QStringLiteral("PARC"), {}, false},
                             {QStringLiteral("MEIO_PAGTO_REC"), QStringLiteral("MEIO PAGTO"), {}, false},
                             {QStringLiteral("VENC_REC"), QStringLiteral("VENC."), {}, false},
                             {QStringLiteral("JUROS_REC"), QStringLiteral("JUROS"), QString::fromLatin1(kMoeda), false},
                             {QStringLiteral("DESC_REC"), QStringLiteral("DESC_REC"), QString::fromLatin1(kMoeda), false},
                             {QStringLiteral("DATAPAG_REC"), QStringLiteral("PAGO EM"), {}, false},
                             {QStringLiteral("TOTAL_REC"), QStringLiteral("TOTAL_REC"), QString::fromLatin1(kMoeda), false},
                             {QStringLiteral("DATA_BAIXA_REC"), QStringLiteral("DATA DA BAIXA"), {}, false}});
    m_modeloPag = new qv::db::DatasetTableModel(&m_conf.baixasPagar(), this);
    m_modeloPag->setColumns({{QStringLiteral("NOME_FOR"), QStringLiteral("FORNECEDOR"), {}, false},
                             {QStringLiteral("N_DOC_PAG"), QStringLiteral("Nº DOC."), {}, false},
                             {QStringLiteral("DESCR_PAG"), QStringLiteral("DESCRIÇÃO"), {}, false},
                             {QStringLiteral("N_PARC_PAG"), QStringLiteral("PARC"), {}, false},
                             {QStringLiteral("ESPECIE_PAG"), QStringLiteral("ESPECIE"), {}, false},
                             {QStringLiteral("VENC_PAG"), QStringLiteral("VENCTO"), {}, false},
                             {QStringLiteral("JUROS_PAG"), QStringLiteral("JUROS"), QString::fromLatin1(kMoeda), false},
                             {QStringLiteral("DESC_PAG"), QStringLiteral("DESCONTO"), QString::fromLatin1(kMoeda), false},
                             {QStringLiteral("TOTAL_PAG"), QStringLiteral("VLR. PAGO"), QString::fromLatin1(kMoeda), false},
                             {QStringLiteral("DATAPAG_PAG"), QStringLiteral("DATA BAIXA"), {}, false}});

    auto *v = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(montarAba(true), QStringLiteral("BAIXAS DE CLIENTES"));
    PageControl1->addTab(montarAba(false), QStringLiteral("BAIXA DE FORNECEDORES"));
    v->addWidget(PageControl1);

    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, [this] {
        if (abrirAjuda)
            abrirAjuda();
    });
    resize(1180, 640);
}

TFORM_CONFBAIXA::~TFORM_CONFBAIXA() = default;

QWidget *TFORM_CONFBAIXA::montarAba(bool clientes)
{
    // the tab's controls: DateEdit1, DateEdit2, Button1, DBGrid1 ... or DateEdit3, DateEdit4, Button2, DBGrid2 ...
    QDateEdit *&de = clientes ? DateEdit1 : DateEdit3;
    QDateEdit *&ate = clientes ? DateEdit2 : DateEdit4;
    QPushButton *&consultar = clientes ? Button1 : Button2;
    QPushButton *&imprimir = clientes ? BitBtn1 : BitBtn2;
    QTableView *&gr = clientes ? DBGrid1 : DBGrid2;
    QMenu *&menu = clientes ? PopupMenu1 : PopupMenu2;
    QLineEdit *&total = clientes ? TOTAL_REC : TOTAL_PAG;

    auto *aba = new QWidget(this);
    aba->setObjectName(clientes ? QStringLiteral("TabSheet1") : QStringLiteral("TabSheet2"));
    auto *v = new QVBoxLayout(aba);

    // the period
    auto *topo = new QHBoxLayout;
    auto *grupo = new QGroupBox(QStringLiteral("ESCOLHA O PERÍODO"), aba);
    auto *g = new QHBoxLayout(grupo);
    auto data = [&](const char *nome) {
        auto *d = new QDateEdit(m_hoje, grupo);
        d->setObjectName(QString::fromLatin1(nome));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        d->setMinimumWidth(d->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 40);
        return d;
    };
    de = data(clientes ? "DateEdit1" : "DateEdit3");
    ate = data(clientes ? "DateEdit2" : "DateEdit4");
    consultar = botao(QStringLiteral("Consultar"), clientes ? QStringLiteral("Button1") : QStringLiteral("Button2"), grupo);
    connect(consultar, &QPushButton::clicked, this, [this, clientes] { this->consultar(clientes); });
    g->addWidget(de);
    g->addWidget(new QLabel(QStringLiteral("à"), grupo));
    g->addWidget(ate);
    g->addWidget(consultar);
    topo->addWidget(grupo);
    auto *notas = new QVBoxLayout;
    notas->addWidget(rotulo(QStringLiteral("Consulta o movimento de Baixas realizadas"), aba, false));
    auto *nota = rotulo(kNotaPeriodo, aba);
    nota->setStyleSheet(QStringLiteral("color: maroon;"));
    notas->addWidget(nota);
    topo->addLayout(notas);
    topo->addStretch(1);
    v->addLayout(topo);

    // the list: "DATA DA BAIXA" / "DATA BAIXA" in bold
    gr = grade(clientes ? QStringLiteral("DBGrid1") : QStringLiteral("DBGrid2"), aba);
    auto *lista = new ListaConferencia(clientes ? m_modeloRec : m_modeloPag, clientes ? 10 : 9,
                                       clientes ? QString() : QStringLiteral("ESPECIE_PAG"), gr);
    gr->setModel(lista);
    if (!clientes)
        gr->setItemDelegate(new qv::ui::SelecaoAmarela(gr));
    gr->installEventFilter(this);
    const QList<int> larguras = clientes ? QList<int>{70, 60, 250, 45, 120, 85, 90, 90, 85, 100, 110}
                                         : QList<int>{230, 90, 240, 45, 120, 85, 90, 90, 100, 100};
    for (int i = 0; i < larguras.size(); ++i)
        gr->setColumnWidth(i, larguras[i]);
    gr->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(gr, 1);
    menu = new QMenu(gr);
    menu->setObjectName(clientes ? QStringLiteral("PopupMenu1") : QStringLiteral("PopupMenu2"));
    connect(menu->addAction(QStringLiteral("Exportar para o Excel")), &QAction::triggered, this,
            [this, clientes] { exportarLista(clientes); });
    connect(gr, &QWidget::customContextMenuRequested, this,
            [g = gr, m = menu](const QPoint &p) { m->popup(g->viewport()->mapToGlobal(p)); });

    // the total and the printout
    auto *baixo = new QHBoxLayout;
    baixo->addStretch(1);
    baixo->addWidget(rotulo(QStringLiteral("TOTAL....:"), aba));
    total = campo(clientes ? QStringLiteral("TOTAL_REC") : QStringLiteral("TOTAL_PAG"), aba);
    total->setReadOnly(true);
    total->setAlignment(Qt::AlignRight);
    total->setText(qv::formatNumber(qv::Money()));
    total->setMinimumWidth(140);
    total->setMaximumWidth(160);
    baixo->addWidget(total);
    imprimir = botao(QStringLiteral("IMPRIMIR"), clientes ? QStringLiteral("BitBtn1") : QStringLiteral("BitBtn2"), aba);
    connect(imprimir, &QPushButton::clicked, this, [this, clientes] { this->imprimir(clientes); });
    baixo->addWidget(imprimir);
    v->addLayout(baixo);
    return aba;
}

void TFORM_CONFBAIXA::showEvent(QShowEvent *e)
{
    if (!e->spontaneous()) {
        m_conf.fecharReceber();
        for (QDateEdit *d : {DateEdit1, DateEdit2, DateEdit3, DateEdit4})
            d->setDate(m_hoje);
    }
    QDialog::showEvent(e);
}

bool TFORM_CONFBAIXA::consultar(bool clientes)
{
    QLineEdit *total = clientes ? TOTAL_REC : TOTAL_PAG;
    try {
        CursorEspera espera;
        const qv::Money t = clientes ? m_conf.consultarReceber(DateEdit1->date(), DateEdit2->date())
                                     : m_conf.consultarPagar(DateEdit3->date(), DateEdit4->date());
        total->setText(qv::formatNumber(t));
    } catch (const qv::db::DbError &e) {
        total->setText(qv::formatNumber(qv::Money()));
        qv::Messages::error(qv::db::textoFalhaComunicacao(e), this);
        return false;
    }
    return true;
}

bool TFORM_CONFBAIXA::Button1Click() { return consultar(true); }
bool TFORM_CONFBAIXA::Button2Click() { return consultar(false); }

bool TFORM_CONFBAIXA::lerTudo(qv::db::ClientDataset &ds)
{
    try {
        CursorEspera espera;
        ds.fetchAll();
    } catch (const qv::db::DbError &e) {
        qv::Messages::error(qv::db::textoFalhaComunicacao(e), this);
        return false;
    }
    return true;
}

bool TFORM_CONFBAIXA::imprimir(bool clientes)
{
    qv::db::ClientDataset &ds = clientes ? m_conf.baixasReceber() : m_conf.baixasPagar();
    // a printout before any query prints the period shown
    if (!ds.isOpen() && !consultar(clientes))
        return false;
    if (!lerTudo(ds))
        return false;
    std::unique_ptr<qv::report::Report> r;
    {
        CursorEspera espera;
        r = clientes ? TRel_diversos3::QRP_CONFERENCIA_REC(ds, empresa, qv::formatMoney(m_conf.totalReceber()))
                     : TRel_diversos3::QRP_CONFERENCIA_PAG(ds, empresa, qv::formatMoney(m_conf.totalPagar()));
        r->setPrinterName(impRelatorio);
    }
    if (abrirImpressao)
        abrirImpressao(std::move(r), TRel_diversos3::kTituloConferencia);
    return true;
}

bool TFORM_CONFBAIXA::BitBtn1Click() { return imprimir(true); }
bool TFORM_CONFBAIXA::BitBtn2Click() { return imprimir(false); }

void TFORM_CONFBAIXA::exportarLista(bool clientes)
{
    qv::db::ClientDataset &ds = clientes ? m_conf.baixasReceber() : m_conf.baixasPagar();
    if (!ds.isOpen() || !exportar || !lerTudo(ds))
        return;
    exportar(clientes ? *m_modeloRec : *m_modeloPag, clientes ? kTituloExportRec : kTituloExportPag);
}

void TFORM_CONFBAIXA::ExportarRec() { exportarLista(true); }
void TFORM_CONFBAIXA::ExportarPag() { exportarLista(false); }

bool TFORM_CONFBAIXA::eventFilter(QObject *o, QEvent *e)
{
    if ((o == DBGrid1 || o == DBGrid2) && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true; // the lists never delete
    }
    return QDialog::eventFilter(o, e);
}

} // namespace qv::finance::conference
