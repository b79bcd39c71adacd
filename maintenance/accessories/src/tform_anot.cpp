#include "qv/maintenance/accessories/tform_anot.h"

#include "qv/db/aplicacaoprotegida.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/tablemodel.h"
#include "qv/db/transaction.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"
#include "qv/printing/printing.h"
#include "qv/report/document.h"
#include "qv/richtext.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::maintenance::accessories {

// The list's titles, the unread ones in red.
class ModeloNotas : public QIdentityProxyModel
{
public:
    ModeloNotas(TForm_anot &w, QObject *pai) : QIdentityProxyModel(pai), m_w(w) {}
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (role == Qt::ForegroundRole && m_w.vermelha(i.row()))
            return QColor(Qt::red);
        return QIdentityProxyModel::data(i, role);
    }

private:
    TForm_anot &m_w;
};

namespace {

void falhaBanco(const qv::db::DbError &e, QWidget *pai)
{
    Messages::error(qv::db::textoFalhaComunicacao(e), pai);
}

QToolButton *ferramenta(const QString &texto, const QString &dica, QWidget *pai)
{
    auto *b = new QToolButton(pai);
    b->setText(texto);
    b->setToolTip(dica);
    b->setAutoRaise(true); // lit when the mouse is over it
    return b;
}

} // namespace

TForm_anot::TForm_anot(qv::db::Connection &conexao, OperadorNotas operador, QWidget *parent)
    : QDialog(parent), m_conexao(conexao), m_op(std::move(operador))
{
    setObjectName(QStringLiteral("TForm_anot"));
    setWindowTitle(QStringLiteral("QUORVEL - Bloco de Anotações"));
    montar();
    carregarLista(listaInicial(m_op));
}

TForm_anot::~TForm_anot() = default;

void TForm_anot::montar()
{
    auto *lay = new QVBoxLayout(this);
    auto *cab = new QLabel(QStringLiteral("BLOCO DE ANOTAÇÕES PARTICULAR"), this);
    QFont fc = cab->font();
    fc.setBold(true);
    fc.setPointSize(fc.pointSize() + 3);
    cab->setFont(fc);
    auto *topo = new QHBoxLayout;
    topo->addWidget(cab, 1);
    IMG_AVISO = new QLabel(QStringLiteral("!"), this);
    IMG_AVISO->setStyleSheet(QStringLiteral("color: red; font-size: 20px"));
    IMG_AVISO->hide();
    BTN_LERCOMPARTI = new QPushButton(QStringLiteral("Ler Notas Compartilhadas"), this);
    BTN_LERCOMPARTI->hide();
    topo->addWidget(IMG_AVISO);
    topo->addWidget(BTN_LERCOMPARTI);
    lay->addLayout(topo);

    auto *corpo = new QHBoxLayout;
    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(new QLabel(QStringLiteral("PESQUISAR POR TÍTULO"), this));
    Edit1 = qv::ui::tornarMaiusculas(new QLineEdit(this));
    Edit1->setMaxLength(75);
    esquerda->addWidget(Edit1);
    auto *como = new QHBoxLayout;
    RB_QUALQUER = new QRadioButton(QStringLiteral("Qualquer parte"), this);
    RB_INICIAIS = new QRadioButton(QStringLiteral("Iniciais"), this);
    RB_QUALQUER->setChecked(true);
    como->addWidget(RB_QUALQUER);
    como->addWidget(RB_INICIAIS);
    esquerda->addLayout(como);
    auto *base = new qv::db::DatasetTableModel(&CDS_ANOT, this);
    base->setColumns({{QStringLiteral("TITULO_ANOT"), QStringLiteral("TÍTULO DA ANOTAÇÃO"), {}, false, {}}});
    m_modelo = new ModeloNotas(*this, this);
    m_modelo->setSourceModel(base);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_modelo);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setMinimumWidth(280);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    esquerda->addWidget(DBGrid1, 1);
    BTN_NOVO = new QPushButton(QStringLiteral("CRIAR NOTA"), this);
    BTN_NOVO->setAutoDefault(false);
    esquerda->addWidget(BTN_NOVO);
    corpo->addLayout(esquerda);

    auto *direita = new QVBoxLayout;
    auto *ferramentas = new QHBoxLayout;
    BTN_PESQUISAR = ferramenta(QStringLiteral("Pesquisar"), QStringLiteral("Pesquisar"), this);
    BTN_IMPRIMIR = ferramenta(QStringLiteral("Imprimir"), QStringLiteral("Imprimir"), this);
    BTN_SALVAR = ferramenta(QStringLiteral("Salvar"), QStringLiteral("Salvar Anotações"), this);
    BTN_NEGRITO = ferramenta(QStringLiteral("N"), QStringLiteral("Negrito"), this);
    BTN_SUBLINHADO = ferramenta(QStringLiteral("S"), QStringLiteral("Sublinhado"), this);
    BTN_RISCADO = ferramenta(QStringLiteral("R"), QStringLiteral("Riscado"), this);
    BTN_DATA = ferramenta(QStringLiteral("Data"), QStringLiteral("Adiciona Data Atual"), this);
    BTN_RECORTAR = ferramenta(QStringLiteral("Recortar"), QStringLiteral("Recortar texto"), this);
    BTN_COPIAR = ferramenta(QStringLiteral("Copiar"), QStringLiteral("Copiar texto"), this);
    BTN_COLAR = ferramenta(QStringLiteral("Colar"), QStringLiteral("Colar texto"), this);
    QFont fb = BTN_NEGRITO->font();
    fb.setBold(true);
    BTN_NEGRITO->setFont(fb);
    fb.setBold(false);
    fb.setUnderline(true);
    BTN_SUBLINHADO->setFont(fb);
    fb.setUnderline(false);
    fb.setStrikeOut(true);
    BTN_RISCADO->setFont(fb);
    for (QToolButton *b : {BTN_PESQUISAR, BTN_IMPRIMIR, BTN_SALVAR, BTN_NEGRITO, BTN_SUBLINHADO, BTN_RISCADO, BTN_DATA,
                           BTN_RECORTAR, BTN_COPIAR, BTN_COLAR})
        ferramentas->addWidget(b);
    CMB_COR = new QComboBox(this);
    const std::pair<const char *, QColor> cores[] = {{"Preto", Qt::black},   {"Vermelho", Qt::red},
                                                     {"Azul", Qt::blue},     {"Verde", QColor(0, 128, 0)},
                                                     {"Marrom", QColor(128, 0, 0)}, {"Cinza", Qt::gray}};
    for (const auto &[nome, cor] : cores)
        CMB_COR->addItem(QString::fromUtf8(nome), cor);
    ferramentas->addWidget(CMB_COR);
    CHK_COMPARTILHAR = new QCheckBox(QStringLiteral("Compartilhar"), this);
    ferramentas->addWidget(CHK_COMPARTILHAR);
    ferramentas->addStretch();
    direita->addLayout(ferramentas);
    auto *criado = new QHBoxLayout;
    criado->addWidget(new QLabel(QStringLiteral("Anotação Criada por: ["), this));
    LBL_CRIADOPOR = new QLabel(this);
    LBL_CRIADOPOR->setObjectName(QStringLiteral("LBL_CRIADOPOR"));
    criado->addWidget(LBL_CRIADOPOR);
    criado->addWidget(new QLabel(QStringLiteral("]"), this));
    criado->addStretch();
    direita->addLayout(criado);
    DBR_NOTAS = new QTextEdit(this);
    DBR_NOTAS->setObjectName(QStringLiteral("DBR_NOTAS"));
    DBR_NOTAS->setAcceptRichText(true);
    direita->addWidget(DBR_NOTAS, 1);
    corpo->addLayout(direita, 1);
    lay->addLayout(corpo, 1);
    resize(1000, 620);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("          O P Ç Õ E S"))->setEnabled(false);
    PopupMenu1->addAction(QStringLiteral("       Excluir Anotação"), this, [this] { excluir(); });
    PopupMenu1->addAction(QStringLiteral("Alterar o Nome do Título"), this, [this] { renomear(); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });

    m_pisca = new QTimer(this);
    m_pisca->setInterval(500);
    connect(m_pisca, &QTimer::timeout, this, [this] { IMG_AVISO->setVisible(!IMG_AVISO->isVisible()); });

    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        if (!m_carregando && i.isValid())
            irPara(i.row());
    });
    connect(DBR_NOTAS, &QTextEdit::textChanged, this, [this] { alterou(); });
    connect(CHK_COMPARTILHAR, &QCheckBox::clicked, this, [this] { alterou(); });
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString &t) {
        carregarLista(t.trimmed().isEmpty() ? listaInicial(m_op)
                                            : listaPorTitulo(m_op, t, RB_INICIAIS->isChecked() ? BuscaTitulo::Iniciais
                                                                                               : BuscaTitulo::QualquerParte));
    });
    connect(BTN_NOVO, &QPushButton::clicked, this, [this] { BTN_NOVOClick(); });
    connect(BTN_LERCOMPARTI, &QPushButton::clicked, this, [this] { lerCompartilhadas(); });
    connect(BTN_SALVAR, &QToolButton::clicked, this, [this] { salvar(); });
    connect(BTN_IMPRIMIR, &QToolButton::clicked, this, [this] { imprimir(); });
    connect(BTN_PESQUISAR, &QToolButton::clicked, this, [this] { pesquisarNoTexto(); });
    connect(BTN_NEGRITO, &QToolButton::clicked, this, [this] { alternarNegrito(); });
    connect(BTN_SUBLINHADO, &QToolButton::clicked, this, [this] { alternarSublinhado(); });
    connect(BTN_RISCADO, &QToolButton::clicked, this, [this] { alternarRiscado(); });
    connect(BTN_DATA, &QToolButton::clicked, this, [this] { inserirDataAtual(); });
    connect(BTN_RECORTAR, &QToolButton::clicked, DBR_NOTAS, &QTextEdit::cut);
    connect(BTN_COPIAR, &QToolButton::clicked, DBR_NOTAS, &QTextEdit::copy);
    connect(BTN_COLAR, &QToolButton::clicked, DBR_NOTAS, &QTextEdit::paste);
    connect(CMB_COR, &QComboBox::activated, this, [this](int i) { aplicarCor(CMB_COR->itemData(i).value<QColor>()); });
    BTN_SALVAR->setEnabled(false);
}

// ---------------------------------------------------------------------------------------------
// the list

void TForm_anot::carregarLista(const ComandoNotas &comando)
{
    m_pronto = false;
    m_carregando = true;
    m_ultimaLista = comando;
    try {
        CDS_ANOT.close();
        CDS_ANOT.open(m_conexao, comando.sql, comando.parametros);
    } catch (const qv::db::DbError &e) {
        CDS_ANOT.close();
        falhaBanco(e, this);
    }
    // each row's key and unread mark, read once (the grid draws from them)
    m_codigos.clear();
    m_naoLidaLinha.clear();
    for (int r = 1; CDS_ANOT.isOpen() && r <= CDS_ANOT.recordCount(); ++r) {
        CDS_ANOT.setRecNo(r);
        m_codigos.push_back(codigoAtual());
        m_naoLidaLinha.push_back(naoLidaPara(m_op, CDS_ANOT.value(QStringLiteral("COMPART_ANOT")).toInt() == 1,
                                             CDS_ANOT.value(QStringLiteral("USUCOMPART_ANOT")).toInt(),
                                             CDS_ANOT.value(QStringLiteral("LIDO_ANOT")).toInt()));
    }
    m_carregando = false;
    m_estado = Estado::Navegando;
    BTN_NOVO->setText(QStringLiteral("CRIAR NOTA"));
    if (comando.sql == listaInicial(m_op).sql)
        contarNaoLidas();
    // the list on its first row before the window is ready: opening marks nothing read
    m_linha = -1;
    if (m_modelo->rowCount() > 0) {
        DBGrid1->selectRow(0);
        if (m_linha != 0)
            irPara(0);
    } else {
        mostrarAtual();
    }
    m_pronto = true;
}

void TForm_anot::contarNaoLidas()
{
    m_naoLidas = 0;
    for (bool v : m_naoLidaLinha)
        m_naoLidas += v ? 1 : 0;
    const bool mostrar = m_naoLidas > 0;
    BTN_LERCOMPARTI->setVisible(mostrar);
    IMG_AVISO->setVisible(mostrar);
    if (mostrar)
        m_pisca->start();
    else
        m_pisca->stop();
}

bool TForm_anot::piscando() const
{
    return m_pisca->isActive();
}

bool TForm_anot::vermelha(int linha) const
{
    if (linha < 0 || linha >= int(m_naoLidaLinha.size()))
        return false;
    return m_naoLidaLinha[size_t(linha)] && !m_lidasAgora.contains(m_codigos[size_t(linha)]);
}

qint64 TForm_anot::codigoAtual() const
{
    return CDS_ANOT.isOpen() && !CDS_ANOT.isEmpty() ? CDS_ANOT.value(QStringLiteral("COD_ANOT")).toLongLong() : 0;
}

void TForm_anot::mostrarAtual()
{
    m_carregando = true;
    if (!CDS_ANOT.isOpen() || CDS_ANOT.isEmpty()) {
        DBR_NOTAS->clear();
        LBL_CRIADOPOR->clear();
        CHK_COMPARTILHAR->setChecked(false);
    } else {
        qv::richtext::carregar(*DBR_NOTAS->document(), CDS_ANOT.value(QStringLiteral("CONTEUDO_ANOT")).toString());
        LBL_CRIADOPOR->setText(CDS_ANOT.value(QStringLiteral("USUARIO")).toString());
        CHK_COMPARTILHAR->setChecked(CDS_ANOT.value(QStringLiteral("COMPART_ANOT")).toInt() == 1);
    }
    m_carregando = false;
    BTN_SALVAR->setEnabled(false);
}

void TForm_anot::irPara(int linha)
{
    if (!CDS_ANOT.isOpen() || linha < 0 || linha >= CDS_ANOT.recordCount())
        return;
    if (m_estado != Estado::Navegando)
        return; // moving while a note is being typed keeps it on screen
    m_linha = linha;
    CDS_ANOT.setRecNo(linha + 1);
    mostrarAtual();
    const qint64 cod = codigoAtual();
    if (!m_pronto || m_lidasAgora.contains(cod)
        || !naoLidaPara(m_op, CDS_ANOT.value(QStringLiteral("COMPART_ANOT")).toInt() == 1,
                        CDS_ANOT.value(QStringLiteral("USUCOMPART_ANOT")).toInt(),
                        CDS_ANOT.value(QStringLiteral("LIDO_ANOT")).toInt()))
        return;
    try {
        const auto texto = marcarLida(m_conexao, cod, m_op, agora());
        m_lidasAgora.insert(cod);
        if (texto) {
            m_carregando = true;
            qv::richtext::carregar(*DBR_NOTAS->document(), *texto);
            m_carregando = false;
        }
    } catch (const qv::db::DbError &e) {
        falhaBanco(e, this);
        return;
    }
    BTN_SALVAR->setEnabled(false);
    if (m_naoLidas > 0 && --m_naoLidas == 0) {
        m_pisca->stop();
        BTN_LERCOMPARTI->hide();
        IMG_AVISO->hide();
    }
    DBGrid1->viewport()->update();
}

void TForm_anot::lerCompartilhadas()
{
    m_naoLidas = 0;
    m_pisca->stop();
    BTN_LERCOMPARTI->hide();
    IMG_AVISO->hide();
    carregarLista(listaNaoLidas(m_op));
}

// ---------------------------------------------------------------------------------------------
// editing

void TForm_anot::alterou()
{
    if (m_carregando)
        return;
    if (m_estado == Estado::Navegando) {
        if (!CDS_ANOT.isOpen() || CDS_ANOT.isEmpty())
            return;
        m_estado = Estado::Edicao;
    }
    BTN_SALVAR->setEnabled(true);
}

bool TForm_anot::salvarHabilitado() const
{
    return BTN_SALVAR->isEnabled();
}

void TForm_anot::BTN_NOVOClick()
{
    if (m_estado == Estado::Insercao) {
        // "CANCELAR": what was typed goes, the note of the list comes back
        m_estado = Estado::Navegando;
        BTN_NOVO->setText(QStringLiteral("CRIAR NOTA"));
        mostrarAtual();
        return;
    }
    if (m_modelo->rowCount() > 0)
        DBGrid1->selectRow(0);
    m_estado = Estado::Insercao;
    m_carregando = true;
    DBR_NOTAS->clear();
    CHK_COMPARTILHAR->setChecked(false);
    m_carregando = false;
    BTN_NOVO->setText(QStringLiteral("CANCELAR"));
    LBL_CRIADOPOR->setText(m_op.nome);
    BTN_SALVAR->setEnabled(true);
    DBR_NOTAS->setFocus();
}

std::optional<QString> TForm_anot::perguntar(const QString &padrao)
{
    const QString titulo = QStringLiteral("BLOCO DE ANOTAÇÕES"), rotulo = QStringLiteral("Informe o Título dessa Nota:");
    if (perguntarTexto)
        return perguntarTexto(titulo, rotulo, padrao);
    bool ok = false;
    const QString t = QInputDialog::getText(this, titulo, rotulo, QLineEdit::Normal, padrao, &ok);
    if (!ok)
        return std::nullopt;
    return t;
}

bool TForm_anot::salvar()
{
    if (m_estado == Estado::Navegando)
        return false;
    const bool novo = m_estado == Estado::Insercao;
    QString titulo;
    if (novo) {
        // a dismissed box keeps its default, as the operator saw it
        titulo = qv::ui::maiusculas(perguntar(QStringLiteral("Sem Título")).value_or(QStringLiteral("Sem Título"))).left(75);
        if (titulo.trimmed().isEmpty())
            titulo = QStringLiteral("SEM TÍTULO");
    }
    const QString texto = qv::richtext::paraArmazenar(*DBR_NOTAS->document());
    const bool compartilhar = CHK_COMPARTILHAR->isChecked();
    qint64 cod = codigoAtual();
    try {
        cod = qv::db::runInTransaction(m_conexao, [&](qv::db::Transaction &tr) -> qint64 {
            QVariantMap p{{QStringLiteral("T"), texto}, {QStringLiteral("OP"), m_op.codigo}};
            QString partilha;
            if (compartilhar)
                partilha = QStringLiteral(", LIDO_ANOT = 1, COMPART_ANOT = 1, USUCOMPART_ANOT = :OP");
            if (novo) {
                p.insert(QStringLiteral("TIT"), titulo);
                p.insert(QStringLiteral("C"), compartilhar ? 1 : 0);
                return qv::db::selectValue(tr,
                                           QStringLiteral("INSERT INTO ANOTAR (TITULO_ANOT, CONTEUDO_ANOT, USU_ANOT, "
                                                          "COMPART_ANOT, USUCOMPART_ANOT, LIDO_ANOT) VALUES (:TIT, :T, :OP, "
                                                          ":C, CASE WHEN :C = 1 THEN :OP END, :C) RETURNING COD_ANOT"),
                                           p)
                    .toLongLong();
            }
            p.insert(QStringLiteral("COD"), cod);
            qv::db::execute(tr, QStringLiteral("UPDATE ANOTAR SET CONTEUDO_ANOT = :T, USU_ANOT = :OP") + partilha
                                    + QStringLiteral(" WHERE COD_ANOT = :COD"),
                            p);
            return cod;
        });
    } catch (const qv::db::DbError &e) {
        falhaBanco(e, this); // the note stays on screen as typed
        return false;
    }
    Messages::plain(QStringLiteral("Anotação Gravada com Sucesso!"), this);
    m_estado = Estado::Navegando;
    carregarLista(m_ultimaLista.sql == listaNaoLidas(m_op).sql ? listaInicial(m_op) : m_ultimaLista);
    for (int r = 0; r < m_modelo->rowCount(); ++r) {
        CDS_ANOT.setRecNo(r + 1);
        if (codigoAtual() == cod) {
            DBGrid1->selectRow(r);
            irPara(r);
            break;
        }
    }
    return true;
}

bool TForm_anot::renomear()
{
    if (!CDS_ANOT.isOpen() || CDS_ANOT.isEmpty())
        return false;
    const QString t = qv::ui::maiusculas(perguntar(QString()).value_or(QString()).trimmed()).left(75);
    if (t.isEmpty())
        return false;
    const qint64 cod = codigoAtual();
    try {
        qv::db::runInTransaction(m_conexao, [&](qv::db::Transaction &tr) {
            qv::db::execute(tr, QStringLiteral("UPDATE ANOTAR SET TITULO_ANOT = :T WHERE COD_ANOT = :C"),
                            {{QStringLiteral("T"), t}, {QStringLiteral("C"), cod}});
        });
    } catch (const qv::db::DbError &e) {
        falhaBanco(e, this);
        return false;
    }
    carregarLista(m_ultimaLista);
    return true;
}

bool TForm_anot::excluir()
{
    if (!CDS_ANOT.isOpen() || CDS_ANOT.isEmpty())
        return false;
    const QString motivo = motivoSemExclusao(m_op, CDS_ANOT.value(QStringLiteral("COMPART_ANOT")).toInt() == 1,
                                             CDS_ANOT.value(QStringLiteral("USUCOMPART_ANOT")).toInt());
    if (!motivo.isEmpty()) {
        Messages::warning(motivo, this);
        return false;
    }
    if (!Messages::ask(QStringLiteral("DESEJA EXCLUIR REALMENTE A ANOTAÇÃO SELECIONADA?"), this, true))
        return false;
    const qint64 cod = codigoAtual();
    try {
        qv::db::runInTransaction(m_conexao, [&](qv::db::Transaction &tr) {
            qv::db::execute(tr, QStringLiteral("DELETE FROM ANOTAR WHERE COD_ANOT = :C"), {{QStringLiteral("C"), cod}});
        });
    } catch (const qv::db::DbError &e) {
        falhaBanco(e, this);
        return false;
    }
    carregarLista(m_ultimaLista);
    return true;
}

// ---------------------------------------------------------------------------------------------
// the editor's tools

void TForm_anot::alternarNegrito()
{
    QTextCharFormat f;
    f.setFontWeight(DBR_NOTAS->fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
    DBR_NOTAS->mergeCurrentCharFormat(f);
}

void TForm_anot::alternarSublinhado()
{
    QTextCharFormat f;
    f.setFontUnderline(!DBR_NOTAS->fontUnderline());
    DBR_NOTAS->mergeCurrentCharFormat(f);
}

void TForm_anot::alternarRiscado()
{
    QTextCharFormat f;
    f.setFontStrikeOut(!DBR_NOTAS->currentCharFormat().fontStrikeOut());
    DBR_NOTAS->mergeCurrentCharFormat(f);
}

void TForm_anot::aplicarCor(const QColor &cor)
{
    QTextCharFormat f;
    f.setForeground(cor);
    DBR_NOTAS->mergeCurrentCharFormat(f);
}

void TForm_anot::inserirDataAtual()
{
    QTextCursor c(DBR_NOTAS->document());
    c.movePosition(QTextCursor::Start);
    QTextCharFormat azul;
    azul.setFontWeight(QFont::Bold);
    azul.setForeground(Qt::blue);
    QTextCharFormat normal;
    normal.setForeground(Qt::black);
    c.insertText(linhaDataAtual(agora()), azul);
    c.insertBlock(QTextBlockFormat(), normal);
    c.insertBlock(QTextBlockFormat(), normal);
    c.insertBlock(QTextBlockFormat(), normal);
    c.insertBlock(QTextBlockFormat(), normal);
    c.movePosition(QTextCursor::Up);
    c.movePosition(QTextCursor::Up);
    DBR_NOTAS->setTextCursor(c);
    DBR_NOTAS->setFocus();
}

void TForm_anot::pesquisarNoTexto()
{
    const QString titulo = QStringLiteral("Pesquisar"), rotulo = QStringLiteral("Procurar o texto:");
    std::optional<QString> t;
    if (perguntarTexto) {
        t = perguntarTexto(titulo, rotulo, QString());
    } else {
        bool ok = false;
        const QString r = QInputDialog::getText(this, titulo, rotulo, QLineEdit::Normal, QString(), &ok);
        if (ok)
            t = r;
    }
    if (!t || t->isEmpty())
        return;
    // from the cursor on, then once more from the top
    if (!DBR_NOTAS->find(*t)) {
        QTextCursor c = DBR_NOTAS->textCursor();
        c.movePosition(QTextCursor::Start);
        DBR_NOTAS->setTextCursor(c);
        if (!DBR_NOTAS->find(*t))
            Messages::plain(QStringLiteral("Texto não encontrado na anotação."), this);
    }
}

bool TForm_anot::imprimir()
{
    if (!Messages::ask(QStringLiteral("Deseja Imprimir as Anotações?"), this, true, QStringLiteral("Quorvel"),
                       MsgIcon::Information))
        return false;
    // the note laid out page by page over an A4 page, each page drawn as a picture
    qv::report::Document doc;
    doc.title = windowTitle();
    const QSizeF papelMm(210, 297);
    const qreal dpi = 150, margemMm = 15;
    const auto px = [&](qreal mm) { return mm / 25.4 * dpi; };
    std::unique_ptr<QTextDocument> texto(DBR_NOTAS->document()->clone());
    const QSizeF area(px(papelMm.width() - 2 * margemMm), px(papelMm.height() - 2 * margemMm));
    texto->setPageSize(area);
    const int paginas = std::max(1, texto->pageCount());
    for (int p = 0; p < paginas; ++p) {
        QImage img(area.toSize(), QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter g(&img);
            g.translate(0, -p * area.height());
            texto->drawContents(&g, QRectF(0, p * area.height(), area.width(), area.height()));
        }
        qv::report::Page pagina(papelMm);
        pagina.add(qv::report::ImageOp{QRectF(qv::report::mmToPx(margemMm), qv::report::mmToPx(margemMm),
                                              qv::report::mmToPx(papelMm.width() - 2 * margemMm),
                                              qv::report::mmToPx(papelMm.height() - 2 * margemMm)),
                                       img});
        doc.pages.push_back(std::move(pagina));
    }
    QString erro;
    if (!qv::printing::printToPrinter(doc, QString(), &erro)) {
        Messages::error(erro, this);
        return false;
    }
    return true;
}

void TForm_anot::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F2) {
        close();
        return;
    }
    if (e->key() == Qt::Key_F1) {
        if (abrirAjuda)
            abrirAjuda();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace qv::maintenance::accessories
