#include "qv/customers/letters/tform_cartas.h"

#include "qv/db/aplicacaoprotegida.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"
#include "qv/richtext.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::customers::letters {

QString &editorDasFerramentas()
{
    static QString alvo = QStringLiteral("FINAL"); // before either had the focus: the closing
    return alvo;
}

namespace {

void falhaBanco(const qv::db::DbError &e, QWidget *pai)
{
    Messages::error(qv::db::textoFalhaComunicacao(e), pai);
}

QToolButton *ferramenta(const QString &t, const QString &dica, QWidget *pai)
{
    auto *b = new QToolButton(pai);
    b->setText(t);
    b->setToolTip(dica);
    b->setAutoRaise(true);
    return b;
}

} // namespace

TForm_cartas::TForm_cartas(qv::db::Connection &conexao, ContextoCartas ctx, QWidget *parent)
    : QDialog(parent), m_conexao(conexao), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("TForm_cartas"));
    setWindowTitle(QStringLiteral("QUORVEL - Cartas Comerciais"));
    montar();
    recarregarTitulos();
    editores(false);
}

TForm_cartas::~TForm_cartas() = default;

void TForm_cartas::montar()
{
    auto *lay = new QHBoxLayout(this);
    // ---- letter models
    auto *cartas = new QGroupBox(QStringLiteral("MODELOS DE CARTA"), this);
    auto *lc = new QVBoxLayout(cartas);
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("TIPO DA CARTA"), cartas));
    ComboBox1 = new QComboBox(cartas);
    ComboBox1->setMinimumWidth(240);
    topo->addWidget(ComboBox1, 1);
    lc->addLayout(topo);
    auto *botoes = new QHBoxLayout;
    BitBtn5 = new QPushButton(QStringLiteral("Nova Carta"), cartas);
    BTN_ALTERAR = new QPushButton(QStringLiteral("Alterar"), cartas);
    BTN_SALVAR = new QPushButton(QStringLiteral("Salvar"), cartas);
    BitBtn3 = new QPushButton(QStringLiteral("Excluir Carta"), cartas);
    for (QPushButton *b : {BitBtn5, BTN_ALTERAR, BTN_SALVAR, BitBtn3}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    lc->addLayout(botoes);
    auto *tools = new QHBoxLayout;
    CMB_FONTE = new QFontComboBox(cartas);
    CMB_FONTE->setCurrentFont(QFont(QStringLiteral("Arial")));
    CMB_FONTE->setMaximumWidth(170);
    CMB_TAMANHO = new QComboBox(cartas);
    QStringList tamanhos;
    for (int t = 6; t <= 14; ++t)
        tamanhos << QString::number(t);
    for (int t = 16; t <= 40; t += 2)
        tamanhos << QString::number(t);
    for (int t = 44; t <= 72; t += 4)
        tamanhos << QString::number(t);
    CMB_TAMANHO->addItems(tamanhos);
    CMB_TAMANHO->setCurrentText(QStringLiteral("12"));
    CMB_COR = new QComboBox(cartas);
    const std::pair<const char *, QColor> cores[] = {{"Preto", Qt::black}, {"Vermelho", Qt::red}, {"Azul", Qt::blue},
                                                     {"Verde", QColor(0, 128, 0)}, {"Marrom", QColor(128, 0, 0)}};
    for (const auto &[n, c] : cores)
        CMB_COR->addItem(QString::fromUtf8(n), c);
    tools->addWidget(CMB_FONTE);
    tools->addWidget(CMB_TAMANHO);
    tools->addWidget(CMB_COR);
    BTN_NEGRITO = ferramenta(QStringLiteral("N"), QStringLiteral("Negrito"), cartas);
    BTN_ITALICO = ferramenta(QStringLiteral("I"), QStringLiteral("Itálico"), cartas);
    BTN_SUBLINHADO = ferramenta(QStringLiteral("S"), QStringLiteral("Sublinhado"), cartas);
    BTN_ESQUERDA = ferramenta(QStringLiteral("Esq."), QStringLiteral("Alinhar à esquerda"), cartas);
    BTN_CENTRO = ferramenta(QStringLiteral("Centro"), QStringLiteral("Centralizar"), cartas);
    BTN_DIREITA = ferramenta(QStringLiteral("Dir."), QStringLiteral("Alinhar à direita"), cartas);
    BTN_RECORTAR = ferramenta(QStringLiteral("Recortar"), QStringLiteral("Recortar"), cartas);
    BTN_COPIAR = ferramenta(QStringLiteral("Copiar"), QStringLiteral("Copiar"), cartas);
    BTN_COLAR = ferramenta(QStringLiteral("Colar"), QStringLiteral("Colar"), cartas);
    for (QToolButton *b : {BTN_NEGRITO, BTN_ITALICO, BTN_SUBLINHADO, BTN_ESQUERDA, BTN_CENTRO, BTN_DIREITA})
        tools->addWidget(b);
    lc->addLayout(tools);
    auto *tools2 = new QHBoxLayout;
    for (QToolButton *b : {BTN_RECORTAR, BTN_COPIAR, BTN_COLAR})
        tools2->addWidget(b);
    tools2->addStretch();
    lc->addLayout(tools2);
    lc->addWidget(new QLabel(QStringLiteral("CORPO DA CARTA ( Pode-se colar texto formatado de editores profissionais )"),
                             cartas));
    CORPO = new QTextEdit(cartas);
    CORPO->setObjectName(QStringLiteral("CORPO"));
    lc->addWidget(CORPO, 3);
    lc->addWidget(new QLabel(QStringLiteral("FINAL ( Saudações ou outro conteúdo)"), cartas));
    FINAL = new QTextEdit(cartas);
    FINAL->setObjectName(QStringLiteral("FINAL"));
    lc->addWidget(FINAL, 1);
    lay->addWidget(cartas, 3);

    // ---- customers
    auto *cli = new QGroupBox(QStringLiteral("CLIENTES"), this);
    auto *lk = new QVBoxLayout(cli);
    lk->addWidget(new QLabel(QStringLiteral("PESQUISAR CLIENTES POR"), cli));
    Cmb_filtro = new QComboBox(cli);
    Cmb_filtro->addItems(nomesFiltros());
    Cmb_filtro->setCurrentIndex(-1);
    lk->addWidget(Cmb_filtro);
    Edit1 = qv::ui::tornarMaiusculas(new QLineEdit(cli));
    Edit1->setMaxLength(60);
    lk->addWidget(Edit1);
    auto *forma = new QGroupBox(QStringLiteral("Marque a forma da pesquisa"), cli);
    auto *lf = new QHBoxLayout(forma);
    RB_CONTENHA = new QRadioButton(QStringLiteral("Que contenha"), forma);
    RB_IGUAL = new QRadioButton(QStringLiteral("Que seja igual"), forma);
    RB_CONTENHA->setChecked(true);
    lf->addWidget(RB_CONTENHA);
    lf->addWidget(RB_IGUAL);
    lk->addWidget(forma);
    Button1 = new QPushButton(QStringLiteral("Pesquisar"), cli);
    lk->addWidget(Button1);

    Panel_aniver = new QGroupBox(QStringLiteral("Aniversariantes entre:"), cli);
    auto *la = new QHBoxLayout(Panel_aniver);
    ED_ANIVER1 = new QLineEdit(Panel_aniver);
    ED_ANIVER2 = new QLineEdit(Panel_aniver);
    for (QLineEdit *e : {ED_ANIVER1, ED_ANIVER2}) {
        e->setInputMask(QStringLiteral("99/99"));
        e->setPlaceholderText(QStringLiteral("Dia/Mês"));
        la->addWidget(e);
    }
    auto *pesqAniver = new QPushButton(QStringLiteral("Pesquisar"), Panel_aniver);
    la->addWidget(pesqAniver);
    lk->addWidget(Panel_aniver);
    Panel_aniver->hide();

    Panel_atraso = new QGroupBox(QStringLiteral("Clientes em Atraso entre"), cli);
    auto *lt = new QGridLayout(Panel_atraso);
    DateEdit1 = new QDateEdit(m_ctx.hoje().addMonths(-1), Panel_atraso);
    DateEdit2 = new QDateEdit(m_ctx.hoje(), Panel_atraso);
    for (QDateEdit *d : {DateEdit1, DateEdit2}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    lt->addWidget(DateEdit1, 0, 0);
    lt->addWidget(new QLabel(QStringLiteral("e"), Panel_atraso), 0, 1);
    lt->addWidget(DateEdit2, 0, 2);
    lt->addWidget(new QLabel(QStringLiteral("( com mais de"), Panel_atraso), 1, 0);
    CMB_ATRASO = new QComboBox(Panel_atraso);
    CMB_ATRASO->addItems({QStringLiteral("05"), QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("30"),
                          QStringLiteral("45"), QStringLiteral("60"), QStringLiteral("90"), QStringLiteral("120"),
                          QStringLiteral("150"), QStringLiteral("180"), QStringLiteral("210"), QStringLiteral("365")});
    CMB_ATRASO->setCurrentText(QStringLiteral("15"));
    lt->addWidget(CMB_ATRASO, 1, 1);
    lt->addWidget(new QLabel(QStringLiteral("dias)"), Panel_atraso), 1, 2);
    auto *pesqAtraso = new QPushButton(QStringLiteral("Pesquisar"), Panel_atraso);
    lt->addWidget(pesqAtraso, 2, 0, 1, 3);
    lk->addWidget(Panel_atraso);
    Panel_atraso->hide();

    LBL_TOTALENC = new QLabel(QStringLiteral("Clientes encontrados: 0"), cli);
    lk->addWidget(LBL_TOTALENC);
    LBL_CLIENTE = new QLabel(cli);
    LBL_CLIENTE->setWordWrap(true);
    lk->addWidget(LBL_CLIENTE);
    auto *nav = new QHBoxLayout;
    const std::pair<const char *, int> passos[] = {{"|<", -2}, {"<", -1}, {">", 1}, {">|", 2}};
    for (const auto &[t, passo] : passos) {
        auto *b = new QPushButton(QString::fromLatin1(t), cli);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, passo = passo] {
            if (!CDS_FILTRACLI.isOpen() || CDS_FILTRACLI.isEmpty())
                return;
            if (passo == -2)
                CDS_FILTRACLI.first();
            else if (passo == 2)
                CDS_FILTRACLI.last();
            else if (passo < 0)
                CDS_FILTRACLI.prior();
            else
                CDS_FILTRACLI.next();
            mostrarCliente();
        });
        nav->addWidget(b);
    }
    lk->addLayout(nav);

    Panel1 = new QGroupBox(QStringLiteral("INCLUIR NA CARTA"), cli);
    auto *lp = new QVBoxLayout(Panel1);
    RB_ATRASO = new QRadioButton(QStringLiteral("Parcelas em Atraso"), Panel1);
    RB_PAGAS = new QRadioButton(QStringLiteral("Parcelas Pagas"), Panel1);
    RB_AVENCER = new QRadioButton(QStringLiteral("Parcelas a Vencer"), Panel1);
    RB_NENHUMA = new QRadioButton(QStringLiteral("Nenhuma"), Panel1);
    RB_NENHUMA->setChecked(true);
    for (QRadioButton *r : {RB_ATRASO, RB_PAGAS, RB_AVENCER, RB_NENHUMA})
        lp->addWidget(r);
    lk->addWidget(Panel1);
    Panel1->hide();
    lk->addStretch();
    auto *fim = new QHBoxLayout;
    BitBtn4 = new QPushButton(QStringLiteral("IMPRIMIR"), cli);
    BitBtn1 = new QPushButton(QStringLiteral("Etiquetas"), cli);
    fim->addWidget(BitBtn4);
    fim->addWidget(BitBtn1);
    lk->addLayout(fim);
    lay->addWidget(cli, 2);
    resize(1180, 680);

    for (QPushButton *b : {Button1, pesqAniver, pesqAtraso, BitBtn4, BitBtn1})
        b->setAutoDefault(false);
    connect(ComboBox1, &QComboBox::textActivated, this, [this](const QString &t) { escolherCarta(t); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    connect(BTN_ALTERAR, &QPushButton::clicked, this, [this] { BTN_ALTERARClick(); });
    connect(BTN_SALVAR, &QPushButton::clicked, this, [this] { BTN_SALVARClick(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(pesqAniver, &QPushButton::clicked, this, [this] { pesquisarAniversario(); });
    connect(pesqAtraso, &QPushButton::clicked, this, [this] { pesquisarAtraso(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(Cmb_filtro, &QComboBox::currentIndexChanged, this, [this](int i) { escolherFiltro(i); });
    for (QTextEdit *e : {CORPO, FINAL}) {
        e->installEventFilter(this);
        connect(e, &QTextEdit::textChanged, this, [this] { emEdicao(); });
    }
    connect(BTN_NEGRITO, &QToolButton::clicked, this, [this] {
        const bool negrito = alvo()->fontWeight() >= QFont::Bold;
        aplicarFormato([negrito](QTextCharFormat &f) { f.setFontWeight(negrito ? QFont::Normal : QFont::Bold); });
    });
    connect(BTN_ITALICO, &QToolButton::clicked, this, [this] {
        const bool i = alvo()->fontItalic();
        aplicarFormato([i](QTextCharFormat &f) { f.setFontItalic(!i); });
    });
    connect(BTN_SUBLINHADO, &QToolButton::clicked, this, [this] {
        const bool s = alvo()->fontUnderline();
        aplicarFormato([s](QTextCharFormat &f) { f.setFontUnderline(!s); });
    });
    connect(BTN_ESQUERDA, &QToolButton::clicked, this, [this] { alvo()->setAlignment(Qt::AlignLeft); });
    connect(BTN_CENTRO, &QToolButton::clicked, this, [this] { alvo()->setAlignment(Qt::AlignHCenter); });
    connect(BTN_DIREITA, &QToolButton::clicked, this, [this] { alvo()->setAlignment(Qt::AlignRight); });
    connect(BTN_RECORTAR, &QToolButton::clicked, this, [this] { alvo()->cut(); });
    connect(BTN_COPIAR, &QToolButton::clicked, this, [this] { alvo()->copy(); });
    connect(BTN_COLAR, &QToolButton::clicked, this, [this] { alvo()->paste(); });
    connect(CMB_FONTE, &QFontComboBox::currentFontChanged, this, [this](const QFont &f) {
        if (!m_carregando)
            aplicarFormato([f](QTextCharFormat &c) { c.setFontFamilies({f.family()}); });
    });
    connect(CMB_TAMANHO, &QComboBox::textActivated, this, [this](const QString &t) {
        aplicarFormato([t](QTextCharFormat &c) { c.setFontPointSize(t.toDouble()); });
    });
    connect(CMB_COR, &QComboBox::activated, this, [this](int i) {
        const QColor cor = CMB_COR->itemData(i).value<QColor>();
        aplicarFormato([cor](QTextCharFormat &c) { c.setForeground(cor); });
    });
}

// ---------------------------------------------------------------------------------------------
// models

void TForm_cartas::recarregarTitulos()
{
    m_carregando = true;
    ComboBox1->clear();
    try {
        ComboBox1->addItems(titulosCartas(m_conexao));
    } catch (const qv::db::DbError &e) {
        falhaBanco(e, this);
    }
    ComboBox1->setCurrentIndex(-1);
    m_carregando = false;
    BTN_ALTERAR->setEnabled(m_carta.has_value());
}

void TForm_cartas::editores(bool escreve)
{
    for (QTextEdit *e : {CORPO, FINAL}) {
        e->setReadOnly(!escreve);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, escreve ? Qt::white : QColor(0xd4, 0xd0, 0xc8));
        e->setPalette(p);
    }
    BTN_SALVAR->setEnabled(escreve && m_estado != Estado::Navegando);
}

void TForm_cartas::escolherCarta(const QString &titulo)
{
    if (m_estado != Estado::Navegando)
        return;
    try {
        m_carta = lerCarta(m_conexao, titulo);
    } catch (const qv::db::DbError &e) {
        falhaBanco(e, this);
        return;
    }
    m_carregando = true;
    ComboBox1->setCurrentIndex(ComboBox1->findText(titulo));
    qv::richtext::carregar(*CORPO->document(), m_carta ? m_carta->corpo : QString());
    qv::richtext::carregar(*FINAL->document(), m_carta ? m_carta->final : QString());
    m_carregando = false;
    editores(false);
    BTN_ALTERAR->setEnabled(m_carta.has_value());
}

void TForm_cartas::BitBtn5Click()
{
    if (m_estado == Estado::Inserindo) {
        // "Cancelar": what was typed goes
        m_estado = Estado::Navegando;
        BitBtn5->setText(QStringLiteral("Nova Carta"));
        escolherCarta(m_carta ? m_carta->titulo : QString());
        editores(false);
        BTN_ALTERAR->setEnabled(m_carta.has_value());
        return;
    }
    const QString titulo = QStringLiteral("CRIAÇÃO DE CARTA"), rotulo = QStringLiteral("Informe o Título da Carta");
    std::optional<QString> t;
    if (m_ctx.perguntarTexto) {
        t = m_ctx.perguntarTexto(titulo, rotulo);
    } else {
        bool ok = false;
        const QString r = QInputDialog::getText(this, titulo, rotulo, QLineEdit::Normal, QString(), &ok);
        if (ok)
            t = r;
    }
    BitBtn5->setText(QStringLiteral("Cancelar"));
    if (!t || t->trimmed().isEmpty()) {
        Messages::plain(QStringLiteral("Você precisa informar um Titulo de Carta"), this);
        BitBtn5->setText(QStringLiteral("Nova Carta"));
        return;
    }
    m_novoTitulo = t->trimmed().left(40);
    m_estado = Estado::Inserindo;
    m_carregando = true;
    CORPO->clear();
    FINAL->clear();
    m_carregando = false;
    editores(true);
    BTN_ALTERAR->setEnabled(false);
    BTN_SALVAR->setEnabled(true);
    CORPO->setFocus();
}

void TForm_cartas::BTN_ALTERARClick()
{
    if (m_estado == Estado::Editando) {
        m_estado = Estado::Navegando;
        BTN_ALTERAR->setText(QStringLiteral("Alterar"));
        escolherCarta(m_carta ? m_carta->titulo : QString());
        return;
    }
    if (!m_carta)
        return;
    m_estado = Estado::Editando;
    BTN_ALTERAR->setText(QStringLiteral("Cancelar"));
    editores(true);
}

void TForm_cartas::emEdicao()
{
    if (m_carregando)
        return;
    if (m_estado == Estado::Navegando && m_carta && !CORPO->isReadOnly())
        m_estado = Estado::Editando;
    if (m_estado != Estado::Navegando)
        BTN_SALVAR->setEnabled(true);
}

bool TForm_cartas::BTN_SALVARClick()
{
    if (m_estado == Estado::Navegando)
        return false;
    ModeloCarta m = m_estado == Estado::Inserindo ? ModeloCarta{0, m_novoTitulo, {}, {}} : *m_carta;
    m.corpo = qv::richtext::paraArmazenar(*CORPO->document());
    m.final = qv::richtext::paraArmazenar(*FINAL->document());
    try {
        m.cod = gravarCarta(m_conexao, m);
    } catch (const qv::db::DbError &e) {
        // the letter stays on screen, writable, as typed
        Messages::error(QStringLiteral("Falha ao gravar a carta. DETALHE: %1").arg(e.message()), this);
        return false;
    }
    const bool nova = m_estado == Estado::Inserindo;
    m_estado = Estado::Navegando;
    m_carta = m;
    if (nova)
        recarregarTitulos();
    ComboBox1->setCurrentIndex(ComboBox1->findText(m.titulo));
    BitBtn5->setText(QStringLiteral("Nova Carta"));
    BTN_ALTERAR->setText(QStringLiteral("Alterar"));
    BTN_ALTERAR->setEnabled(true);
    editores(false);
    Messages::plain(QStringLiteral("Dados gravados com sucesso!"), this);
    return true;
}

bool TForm_cartas::BitBtn3Click()
{
    if (m_ctx.nivel >= 3) {
        Messages::warning(QStringLiteral("Seu nível de acesso ao sistema não permite executar essa operação!"), this);
        recarregarTitulos();
        return false;
    }
    if (!m_carta)
        return false;
    if (!Messages::ask(QStringLiteral("Deseja excluir essa Carta?"), this, true)) {
        recarregarTitulos();
        return false;
    }
    try {
        excluirCarta(m_conexao, m_carta->cod);
    } catch (const qv::db::DbError &e) {
        falhaBanco(e, this);
        return false;
    }
    m_carta.reset();
    m_carregando = true;
    CORPO->clear();
    FINAL->clear();
    m_carregando = false;
    Messages::plain(QStringLiteral("Carta excluída com sucesso!"), this);
    recarregarTitulos();
    return true;
}

QTextEdit *TForm_cartas::alvo() const
{
    return editorDasFerramentas() == QLatin1String("CORPO") ? CORPO : FINAL;
}

void TForm_cartas::aplicarFormato(const std::function<void(QTextCharFormat &)> &f)
{
    QTextCharFormat fmt;
    f(fmt);
    alvo()->mergeCurrentCharFormat(fmt);
}

void TForm_cartas::copiarFonte()
{
    m_carregando = true;
    const QTextCharFormat f = alvo()->currentCharFormat();
    if (!f.fontFamilies().toStringList().isEmpty())
        CMB_FONTE->setCurrentFont(QFont(f.fontFamilies().toStringList().first()));
    if (f.fontPointSize() > 0)
        CMB_TAMANHO->setCurrentText(QString::number(int(f.fontPointSize())));
    m_carregando = false;
}

// ---------------------------------------------------------------------------------------------
// customers

void TForm_cartas::escolherFiltro(int i)
{
    const auto f = Filtro(i);
    Panel_aniver->setVisible(f == Filtro::Aniversario);
    Panel_atraso->setVisible(f == Filtro::Atraso);
    if (i >= 0 && f != Filtro::Aniversario && f != Filtro::Atraso)
        Edit1->setFocus();
}

Pesquisa TForm_cartas::pesquisaAtual() const
{
    Pesquisa p;
    p.filtro = Filtro(std::max(0, Cmb_filtro->currentIndex()));
    p.texto = qv::ui::maiusculas(Edit1->text().trimmed());
    p.igual = RB_IGUAL->isChecked();
    p.aniver1 = ED_ANIVER1->text();
    p.aniver2 = ED_ANIVER2->text();
    p.de = DateEdit1->date();
    p.ate = DateEdit2->date();
    p.dias = CMB_ATRASO->currentText().toInt();
    p.hoje = m_ctx.hoje();
    return p;
}

Parcelas TForm_cartas::parcelasEscolhidas() const
{
    if (RB_ATRASO->isChecked())
        return Parcelas::Atraso;
    if (RB_PAGAS->isChecked())
        return Parcelas::Pagas;
    if (RB_AVENCER->isChecked())
        return Parcelas::AVencer;
    return Parcelas::Nenhuma;
}

bool TForm_cartas::Button1Click()
{
    if (Cmb_filtro->currentIndex() < 0)
        return false;
    Edit1->setText(qv::ui::maiusculas(Edit1->text().trimmed()));
    const Pesquisa p = pesquisaAtual();
    if (p.filtro == Filtro::Aniversario) {
        if (const QString r = recusaAniversario(p.aniver1, p.aniver2); !r.isEmpty()) {
            Messages::plain(r, this);
            ED_ANIVER1->setFocus();
            return false;
        }
    }
    const Comando c = comandoClientes(p);
    try {
        CDS_FILTRACLI.close();
        CDS_FILTRACLI.open(m_conexao, c.sql, c.params);
    } catch (const qv::db::DbError &e) {
        CDS_FILTRACLI.close();
        falhaBanco(e, this);
        return false;
    }
    m_pesquisou = true;
    LBL_TOTALENC->setText(QStringLiteral("Clientes encontrados: %1").arg(CDS_FILTRACLI.recordCount()));
    if (!CDS_FILTRACLI.isEmpty())
        CDS_FILTRACLI.first();
    mostrarCliente();
    return true;
}

void TForm_cartas::mostrarCliente()
{
    if (!CDS_FILTRACLI.isOpen() || CDS_FILTRACLI.isEmpty()) {
        LBL_CLIENTE->clear();
        return;
    }
    const auto v = [this](const char *c) { return CDS_FILTRACLI.value(QString::fromLatin1(c)).toString(); };
    LBL_CLIENTE->setText(QStringLiteral("%1 - %2\n%3\n%4  %5  %6  %7\nNasc.: %8   Fone: %9")
                             .arg(v("COD_CLI"), v("NOME_CLI"), v("END_CLI"), v("BAIRRO_CLI"), v("CIDADE_CLI"),
                                  v("ESTADO_CLI"), v("CEP_CLI"),
                                  CDS_FILTRACLI.value(QStringLiteral("DATANASC_CLI")).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                                  v("FONE1_CLI")));
}

bool TForm_cartas::pesquisarAniversario()
{
    if (const QString r = recusaAniversario(ED_ANIVER1->text(), ED_ANIVER2->text()); !r.isEmpty()) {
        Messages::plain(r, this);
        ED_ANIVER1->setFocus();
        return false;
    }
    return Button1Click();
}

void TForm_cartas::pesquisarAtraso()
{
    Messages::plain(QStringLiteral("Este tipo de pesquisa de CLIENTES EM ATRASO já Visualiza direto na Tela a Impressão ou "
                                   "o uso da Etiquetas!\r\rEscolha o que deseja: IMPRIMIR ou ETIQUETAS"),
                    this);
    // the customers the letters and labels will use are listed as well
    Button1Click();
}

void TForm_cartas::preSelecionarCliente(const QString &codigo)
{
    Cmb_filtro->setCurrentIndex(int(Filtro::Codigo));
    RB_IGUAL->setChecked(true);
    Edit1->setText(codigo);
    Button1Click();
    RB_CONTENHA->setChecked(true);
}

bool TForm_cartas::BitBtn4Click()
{
    if (!m_pesquisou || !CDS_FILTRACLI.isOpen()) {
        Messages::plain(QStringLiteral("Não há dados pesquisados!"), this);
        return false;
    }
    const Pesquisa p = pesquisaAtual();
    if (p.filtro != Filtro::Aniversario && p.filtro != Filtro::Atraso && !Panel1->isVisible()) {
        Panel1->show(); // the operator chooses the instalments; the next press prints
        return false;
    }
    const QDate hoje = m_ctx.hoje();
    const QString corpo = qv::richtext::paraArmazenar(*CORPO->document());
    const QString final = qv::richtext::paraArmazenar(*FINAL->document());
    std::unique_ptr<qv::report::Report> r;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        qv::db::Transaction tr(m_conexao, qv::db::TransactionMode::ReadOnly);
        if (p.filtro == Filtro::Atraso) {
            const Comando c = comandoAtraso(p, hoje);
            r = QRP_CARTA(qv::db::selectRows(tr, c.sql, c.params), m_ctx.timbre, corpo, final, hoje);
        } else if (const auto c = comandoCartas(p, parcelasEscolhidas(), hoje)) {
            r = QRP_CARTA(qv::db::selectRows(tr, c->sql, c->params), m_ctx.timbre, corpo, final, hoje);
        } else {
            const Comando k = comandoClientes(p);
            r = QRP_CARTA2(qv::db::selectRows(tr, k.sql, k.params), m_ctx.timbre, corpo, final);
        }
    } catch (const qv::db::DbError &e) {
        QApplication::restoreOverrideCursor();
        falhaBanco(e, this);
        return false;
    }
    QApplication::restoreOverrideCursor();
    if (m_ctx.abrirImpressao)
        m_ctx.abrirImpressao(std::move(r), QStringLiteral("Cartas Personalizadas"));
    RB_NENHUMA->setChecked(true);
    Panel1->hide();
    return true;
}

void TForm_cartas::BitBtn1Click()
{
    if (m_ctx.abrirEtiquetas)
        m_ctx.abrirEtiquetas(*this);
}

QString TForm_cartas::filtro() const
{
    return Cmb_filtro->currentText();
}

QList<QVariantMap> TForm_cartas::clientesFiltrados() const
{
    QList<QVariantMap> l;
    auto &cds = const_cast<qv::db::ClientDataset &>(CDS_FILTRACLI);
    if (!cds.isOpen())
        return l;
    for (int r = 1; r <= cds.recordCount(); ++r) {
        cds.setRecNo(r);
        QVariantMap m;
        for (const char *c : {"NOME_CLI", "END_CLI", "BAIRRO_CLI", "CEP_CLI", "CIDADE_CLI", "ESTADO_CLI"})
            m.insert(QString::fromLatin1(c), cds.value(QString::fromLatin1(c)));
        l << m;
    }
    return l;
}

QDate TForm_cartas::dataInicial() const { return DateEdit1->date(); }
QDate TForm_cartas::dataFinal() const { return DateEdit2->date(); }
int TForm_cartas::diasAtraso() const { return CMB_ATRASO->currentText().toInt(); }

void TForm_cartas::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F2) {
        close();
        return;
    }
    if (e->key() == Qt::Key_F1) {
        if (m_ctx.abrirAjuda)
            m_ctx.abrirAjuda();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TForm_cartas::eventFilter(QObject *o, QEvent *e)
{
    if (o == CORPO || o == FINAL) {
        if (e->type() == QEvent::FocusIn)
            editorDasFerramentas() = o == CORPO ? QStringLiteral("CORPO") : QStringLiteral("FINAL");
        else if (e->type() == QEvent::KeyRelease || e->type() == QEvent::MouseButtonRelease)
            copiarFonte();
    }
    return QDialog::eventFilter(o, e);
}

} // namespace qv::customers::letters
