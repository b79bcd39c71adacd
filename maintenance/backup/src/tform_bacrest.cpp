#include "qv/maintenance/backup/tform_bacrest.h"

#include "qv/datahome.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/aplicacaoprotegida.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/tablemodel.h"
#include "qv/db/transaction.h"
#include "qv/maintenance/backup/backup.h"
#include "qv/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

namespace qv::maintenance::backup {

namespace {

QLabel *rotulo(const QString &t, QWidget *pai, bool negrito = false)
{
    auto *l = new QLabel(t, pai);
    l->setWordWrap(true);
    if (negrito) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

void falhaBanco(const qv::db::DbError &e, QWidget *pai)
{
    Messages::error(qv::db::textoFalhaComunicacao(e), pai);
}

} // namespace

TForm_bacrest::TForm_bacrest(qv::datamodule::TDM &dm, Papel papel, QWidget *parent)
    : QDialog(parent), home(qv::dataHome()), m_dm(dm)
{
    setObjectName(QStringLiteral("TForm_bacrest"));
    setWindowTitle(QStringLiteral("QUORVEL - Sistema Comercial"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    if (papel == Papel::Backup) {
        montarBackup();
        lay->addWidget(Panel2);
        resize(560, 478);
        abrirLista();
    } else {
        montarRestauracao();
        lay->addWidget(Panel1);
        resize(640, 520);
    }
}

TForm_bacrest::~TForm_bacrest() = default;

void TForm_bacrest::ocupado(bool sim)
{
    m_ocupado = sim;
    if (sim)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    for (QPushButton *b : {BitBtn1, BitBtn3, Button1, Button2})
        if (b)
            b->setEnabled(!sim);
}

// ---------------------------------------------------------------------------------------------
// backup

void TForm_bacrest::montarBackup()
{
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *lay = new QVBoxLayout(Panel2);
    auto *titulo = rotulo(QStringLiteral("SISTEMA DE BACKUP GERAL"), Panel2, true);
    lay->addWidget(titulo);
    auto *topo = new QHBoxLayout;
    topo->addWidget(rotulo(QStringLiteral("LISTA DE CAMINHOS"), Panel2, true), 1);
    Button2 = new QPushButton(QStringLiteral("NOVO"), Panel2);
    Button1 = new QPushButton(QStringLiteral("Excluir"), Panel2);
    topo->addWidget(Button2);
    topo->addWidget(Button1);
    lay->addLayout(topo);

    Panel3 = new QWidget(Panel2);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto *p3 = new QVBoxLayout(Panel3);
    p3->setContentsMargins(0, 0, 0, 0);
    p3->addWidget(rotulo(QStringLiteral("INFORME O CAMINHO"), Panel3, true));
    auto *linha = new QHBoxLayout;
    Edit1 = new QLineEdit(Panel3);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(150);
    Button3 = new QPushButton(QStringLiteral("INCLUIR"), Panel3);
    Button4 = new QPushButton(QStringLiteral("CANCELAR"), Panel3);
    linha->addWidget(Edit1, 1);
    linha->addWidget(Button3);
    linha->addWidget(Button4);
    p3->addLayout(linha);
    p3->addWidget(rotulo(QStringLiteral("O caminho é a pasta do pen drive, do disco externo ou da rede, por exemplo "
                                        "/media/pendrive"),
                         Panel3));
    Panel3->hide();
    lay->addWidget(Panel3);

    m_modelo = new qv::db::DatasetTableModel(&CDS_CAMINHO, this);
    m_modelo->setColumns({{QStringLiteral("CAMINHO"), QStringLiteral("CAMINHO"), {}, false, {}},
                          {QStringLiteral("STATUS"), QStringLiteral("STATUS"), {}, false, {}}});
    DBGrid1 = new QTableView(Panel2);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_modelo);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setColumnWidth(0, 308);
    DBGrid1->setColumnWidth(1, 160);
    DBGrid1->installEventFilter(this);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        if (i.isValid() && CDS_CAMINHO.isOpen())
            CDS_CAMINHO.setRecNo(i.row() + 1);
    });
    lay->addWidget(DBGrid1, 1);
    CheckBox1 = new QCheckBox(QStringLiteral("Incluir Cópia das Imagens dos Produtos!"), Panel2);
    lay->addWidget(CheckBox1);
    BitBtn1 = new QPushButton(QStringLiteral("INICIAR BACKUP"), Panel2);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    lay->addWidget(BitBtn1);
    lay->addWidget(rotulo(QStringLiteral("Caminho que não foi possível gerar o Backup"), Panel2));
    Memo1 = new QPlainTextEdit(Panel2);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(60);
    Memo1->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    lay->addWidget(Memo1);
    lay->addWidget(rotulo(QStringLiteral("IMPORTANTE:"), Panel2, true));
    lay->addWidget(rotulo(QStringLiteral("Alterne entre duas ou mais mídias em dias alternados e nunca faça o backup num "
                                         "dia em que o programa apresentou alguma falha."),
                          Panel2));
    for (QPushButton *b : {Button1, Button2, Button3, Button4, BitBtn1})
        b->setAutoDefault(false);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TForm_bacrest::abrirLista()
{
    try {
        CDS_CAMINHO.close();
        CDS_CAMINHO.open(m_dm.CONEX, QStringLiteral("SELECT COD_BKP, CAMINHO, STATUS FROM BKP ORDER BY COD_BKP"));
    } catch (const qv::db::DbError &e) {
        falhaBanco(e, this);
    }
    if (m_modelo->rowCount() > 0)
        DBGrid1->selectRow(0);
}

void TForm_bacrest::Button2Click()
{
    Panel3->show();
    Button2->setEnabled(false);
    Button1->setEnabled(false);
    Edit1->setFocus();
}

bool TForm_bacrest::Button3Click()
{
    const QString caminho = Edit1->text().trimmed();
    if (caminho.isEmpty() || !QFileInfo(caminho).isDir()) {
        Messages::plain(QStringLiteral("O caminho informado não existe ou não está disponível no momento!"), this);
        Edit1->setFocus();
        return false;
    }
    try {
        qv::db::runInTransaction(m_dm.CONEX, [&](qv::db::Transaction &tr) {
            qv::db::execute(tr, QStringLiteral("INSERT INTO BKP (CAMINHO) VALUES (:C)"), {{QStringLiteral("C"), caminho}});
        });
    } catch (const qv::db::DbError &e) {
        falhaBanco(e, this);
        return false; // what was typed stays
    }
    abrirLista();
    Button4Click();
    return true;
}

void TForm_bacrest::Button4Click()
{
    Panel3->hide();
    Edit1->clear();
    Button2->setEnabled(true);
    Button1->setEnabled(true);
}

bool TForm_bacrest::Button1Click()
{
    const QModelIndex i = DBGrid1->currentIndex();
    if (!CDS_CAMINHO.isOpen() || CDS_CAMINHO.isEmpty() || !i.isValid()) {
        Messages::plain(QStringLiteral("Favor, click no caminho a Excluir!"), this);
        return false;
    }
    CDS_CAMINHO.setRecNo(i.row() + 1);
    if (!Messages::ask(QStringLiteral("Deseja realmente EXCLUIR esse caminho?"), this, true,
                       QStringLiteral("Exclusão de Caminho - Backup")))
        return false;
    try {
        const qint64 cod = CDS_CAMINHO.value(QStringLiteral("COD_BKP")).toLongLong();
        qv::db::runInTransaction(m_dm.CONEX, [&](qv::db::Transaction &tr) {
            qv::db::execute(tr, QStringLiteral("DELETE FROM BKP WHERE COD_BKP = :C"), {{QStringLiteral("C"), cod}});
        });
    } catch (const qv::db::DbError &e) {
        falhaBanco(e, this);
        return false;
    }
    abrirLista();
    return true;
}

void TForm_bacrest::BitBtn1Click()
{
    if (m_ocupado)
        return;
    ContextoBackup ctx{m_dm.CONEX, m_dm.localizacao().database.isEmpty() ? m_dm.CONEX.params().database
                                                                          : m_dm.localizacao().database,
                       m_dm.localizacao().user, m_dm.localizacao().password, home};
    if (agora)
        ctx.agora = agora;
    ctx.andamento = [](const QString &) { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    ResultadoBackup r;
    ocupado(true);
    try {
        r = fazerBackup(ctx, CheckBox1->isChecked());
    } catch (const qv::db::DbError &e) {
        ocupado(false);
        falhaBanco(e, this);
        abrirLista();
        return;
    }
    ocupado(false);
    abrirLista();
    for (const QString &f : r.falhos)
        Memo1->appendPlainText(f);
    switch (r.situacao) {
    case ResultadoBackup::SemCaminhos:
        Messages::plain(QStringLiteral("Não existe ainda caminhos/diretórios definidos para efetuar o Backup!"), this);
        break;
    case ResultadoBackup::FalhaBanco:
        Messages::plain(QStringLiteral("FALHA! O arquivo%1, Não pode ser compactado corretamente, se persisti, tente "
                                       "copiá-lo manualmente ou contate o fornecedor do Software.\r\r%2")
                            .arg(m_dm.localizacao().database, r.erro),
                        this);
        break;
    case ResultadoBackup::NenhumDestino:
        Messages::error(QStringLiteral("Não houve se quer um caminho disponível no momento para efetuar o Backup. A "
                                       "operação de Backup Não foi Realizada"),
                        this);
        break;
    case ResultadoBackup::Completo:
        Messages::plain(QStringLiteral("Backup Completo. Muito Bem, é muito importante freqüentemente está efetuando "
                                       "esse procedimento.!"),
                        this);
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// restore

void TForm_bacrest::montarRestauracao()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *lay = new QVBoxLayout(Panel1);
    lay->addWidget(rotulo(QStringLiteral("INFORME O LOCAL DO BACKUP:"), Panel1, true));
    Drive_rest = new QComboBox(Panel1);
    Drive_rest->setObjectName(QStringLiteral("Drive_rest"));
    QStringList lugares{QDir::homePath()};
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && !lugares.contains(v.rootPath()))
            lugares << v.rootPath();
    Drive_rest->addItems(lugares);
    lay->addWidget(Drive_rest);
    auto *meio = new QHBoxLayout;
    m_pastas = new QFileSystemModel(this);
    m_pastas->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_pastas->setRootPath(QDir::rootPath());
    Directory_rest = new QTreeView(Panel1);
    Directory_rest->setObjectName(QStringLiteral("Directory_rest"));
    Directory_rest->setModel(m_pastas);
    for (int c = 1; c < m_pastas->columnCount(); ++c)
        Directory_rest->hideColumn(c);
    Directory_rest->setHeaderHidden(true);
    meio->addWidget(Directory_rest, 1);
    auto *arquivos = new QVBoxLayout;
    arquivos->addWidget(rotulo(QStringLiteral("Arquivos do backup encontrados:"), Panel1));
    Files_rest = new QListWidget(Panel1);
    Files_rest->setObjectName(QStringLiteral("Files_rest"));
    Files_rest->setStyleSheet(QStringLiteral("color: red"));
    arquivos->addWidget(Files_rest);
    meio->addLayout(arquivos, 1);
    lay->addLayout(meio, 1);
    EDIT_CAMINHO = new QLineEdit(Panel1);
    EDIT_CAMINHO->setObjectName(QStringLiteral("EDIT_CAMINHO"));
    lay->addWidget(EDIT_CAMINHO);
    BitBtn3 = new QPushButton(QStringLiteral("RESTAURAR"), Panel1);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setAutoDefault(false);
    lay->addWidget(BitBtn3);

    connect(Drive_rest, &QComboBox::currentTextChanged, this, [this](const QString &t) { mostrarPasta(t); });
    connect(Directory_rest, &QTreeView::clicked, this,
            [this](const QModelIndex &i) { mostrarPasta(m_pastas->filePath(i)); });
    connect(Files_rest, &QListWidget::itemClicked, this, [this](QListWidgetItem *it) {
        EDIT_CAMINHO->setText(QDir(m_pasta).filePath(it->text()));
    });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    mostrarPasta(Drive_rest->currentText());
}

void TForm_bacrest::mostrarPasta(const QString &pasta)
{
    m_pasta = pasta;
    Files_rest->clear();
    const QModelIndex i = m_pastas->index(pasta);
    if (i.isValid()) {
        Directory_rest->setCurrentIndex(i);
        Directory_rest->scrollTo(i);
    }
    for (const QString &f : QDir(pasta).entryList(QDir::Files))
        if (f.compare(kArquivoBanco, Qt::CaseInsensitive) == 0 || f.compare(kCopiaFotos, Qt::CaseInsensitive) == 0)
            Files_rest->addItem(f);
}

void TForm_bacrest::BitBtn3Click()
{
    if (m_ocupado)
        return;
    const QString arquivo = EDIT_CAMINHO->text().trimmed();
    if (arquivo.isEmpty()) {
        Messages::plain(QStringLiteral(" Você não informou um arquivo de backup! Selecione um disponível na Lista de "
                                       "ARQUIVOS DE BACKUP ENCONTRADOS."),
                        this);
        Files_rest->setFocus();
        return;
    }
    ocupado(true);
    const Resultado r = restaurar(m_dm, arquivo, home,
                                  [](const QString &) { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    ocupado(false);
    if (r.ok)
        Messages::plain(r.mensagem, this);
    else
        Messages::error(r.detalhe.isEmpty() ? r.mensagem : r.mensagem + QStringLiteral("\r\r") + r.detalhe, this);
}

bool TForm_bacrest::eventFilter(QObject *o, QEvent *e)
{
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true;
    }
    return QDialog::eventFilter(o, e);
}

} // namespace qv::maintenance::backup
