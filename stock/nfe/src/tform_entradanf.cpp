#include "qv/stock/nfe/tform_entradanf.h"

#include "qv/db/error.h"
#include "qv/messages.h"
#include "qv/stock/nfe/tform_equivale.h"
#include "qv/stock/purchases/purchasedraft.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qv::stock::nfe {

namespace {

const QString kTitulo = QStringLiteral("Quorvel");
const QLocale kBr(QLocale::Portuguese, QLocale::Brazil);

QString num(Decimal v, int casas = 2) { return kBr.toString(v.toDouble(), 'f', casas); }

enum Coluna {
    cItem, cStatus, cCodExt, cBarra, cCodProd, cNome, cNcm, cCst, cCfop, cUnd, cQuant, cUnit, cTotal,
    cBcIcms, cVlrIcms, cMva, cVlrIpi, cPIcms, cPIpi, cVenc, cLote, cColunas
};

// The selected row keeps its red or black text on the light selection colour (15793890).
class DelegadoLista : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *opt, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(opt, index);
        const QVariant cor = index.data(Qt::ForegroundRole);
        if (cor.canConvert<QBrush>())
            opt->palette.setBrush(QPalette::HighlightedText, cor.value<QBrush>());
        opt->palette.setColor(QPalette::Highlight, QColor(0xE2, 0xFE, 0xF0));
    }
};

QLineEdit *somenteLeitura()
{
    auto *e = new QLineEdit;
    e->setReadOnly(true);
    return e;
}

// digits and one comma: quantities and percentages typed the Brazilian way
QValidator *validadorDecimal(QObject *pai)
{
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}(,[0-9]{0,4})?")), pai);
}

} // namespace

TForm_entradaNF::TForm_entradaNF(qv::db::Connection &conexao, qv::stock::purchases::PurchaseDraft &destino,
                                 ContextoEntradaNF ctx, QWidget *parent)
    : QDialog(parent), m_entrada(conexao), m_destino(destino), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("TForm_entradaNF"));
    setWindowTitle(QStringLiteral("QUORVEL - Entrada de Mercadoria via Nota Fiscal"));
    montar();
    m_entrada.definirDataEntrada(QDate::currentDate());
    DT_ENTRADA->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    PanelVenc->setVisible(m_ctx.usarVencimento);
}

TForm_entradaNF::~TForm_entradaNF() = default;

QWidget *TForm_entradaNF::campos(const QList<std::pair<QString, QLabel **>> &rotulos)
{
    auto *w = new QWidget;
    auto *g = new QGridLayout(w);
    int k = 0;
    for (const auto &[texto, destino] : rotulos) {
        g->addWidget(new QLabel(texto), k / 2, (k % 2) * 2);
        auto *v = new QLabel;
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        g->addWidget(v, k / 2, (k % 2) * 2 + 1);
        *destino = v;
        ++k;
    }
    return w;
}

void TForm_entradaNF::montar()
{
    auto *raiz = new QVBoxLayout(this);

    auto *topo = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("NF via XML"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("Procurar XML de Fornecedor"));
    topo->addWidget(new QLabel(QStringLiteral("Pesquisar Nota")));
    topo->addWidget(BitBtn1);
    topo->addWidget(new QLabel(QStringLiteral(" Entrada")));
    DT_ENTRADA = new QLineEdit;
    DT_ENTRADA->setInputMask(QStringLiteral("99/99/9999"));
    DT_ENTRADA->setMaximumWidth(100);
    topo->addWidget(DT_ENTRADA);
    auto rotulo = [&](const QString &t, QLabel *&l) {
        topo->addWidget(new QLabel(t));
        l = new QLabel;
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        topo->addWidget(l);
    };
    rotulo(QStringLiteral("Nº da NF:"), LBL_NF);
    rotulo(QStringLiteral("Série"), LBL_SERIE);
    rotulo(QStringLiteral("Modelo"), LBL_MODELO);
    rotulo(QStringLiteral("Emissão"), LBL_EMISSAO);
    for (QLabel *l : {LBL_NF, LBL_SERIE, LBL_MODELO})
        l->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000000")));
    LBL_EMISSAO->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")));
    topo->addStretch();
    raiz->addLayout(topo);
    auto *chaves = new QHBoxLayout;
    chaves->addWidget(new QLabel(QStringLiteral("Chave:")));
    LBL_CHAVE = new QLabel;
    LBL_CHAVE->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LBL_CHAVE->setMinimumWidth(fontMetrics().horizontalAdvance(QString(46, u'0')));
    chaves->addWidget(LBL_CHAVE);
    chaves->addWidget(new QLabel(QStringLiteral("Protoc.")));
    LBL_PROTOC = new QLabel;
    chaves->addWidget(LBL_PROTOC);
    chaves->addStretch();
    raiz->addLayout(chaves);

    auto *gEmit = new QGridLayout;
    auto campo = [&](int lin, int col, const QString &t, QLineEdit *&e, int span = 1) {
        gEmit->addWidget(new QLabel(t), lin, col);
        e = somenteLeitura();
        gEmit->addWidget(e, lin, col + 1, 1, span);
    };
    campo(0, 0, QStringLiteral("Fornecedor"), ED_FORN, 3);
    campo(0, 4, QStringLiteral("N.Fantasia"), ED_FANTASIA);
    campo(0, 6, QStringLiteral("CNPJ"), ED_CNPJ);
    campo(0, 8, QStringLiteral("Inscr. Estadual"), ED_INSCR_EST);
    campo(1, 0, QStringLiteral("Endereço:"), ED_END, 3);
    campo(1, 4, QStringLiteral("Nº"), ED_NUM);
    campo(1, 6, QStringLiteral("Bairro"), ED_BAIRRO);
    campo(1, 8, QStringLiteral("CEP"), ED_CEP);
    campo(2, 0, QStringLiteral("Município"), ED_MUNIC, 3);
    campo(2, 4, QStringLiteral("UF"), ED_UF);
    campo(2, 6, QStringLiteral("FONE/FAX"), ED_FONE);
    gEmit->setColumnStretch(1, 4);
    for (int c : {5, 7, 9})
        gEmit->setColumnStretch(c, 2);
    raiz->addLayout(gEmit);

    auto *abas = new QTabWidget;
    auto grade = [](const QStringList &textos, QList<QLabel *> &destino) {
        auto *w = new QWidget;
        auto *g = new QGridLayout(w);
        for (int k = 0; k < textos.size(); ++k) {
            g->addWidget(new QLabel(textos[k]), k % 5, (k / 5) * 2);
            auto *v = new QLabel;
            v->setTextInteractionFlags(Qt::TextSelectableByMouse);
            v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->addWidget(v, k % 5, (k / 5) * 2 + 1);
            destino << v;
        }
        return w;
    };
    abas->addTab(grade({QStringLiteral("Base de Calculo do ICMS............:"), QStringLiteral("Valor do ICMS............................:"),
                        QStringLiteral("Base de Cálc. ICMS Substituto.....:"), QStringLiteral("Valor ICMS Substituto.................:"),
                        QStringLiteral("Total dos Produtos.........:"), QStringLiteral("Total do IPI......:"),
                        QStringLiteral("Total da Nota Fiscal"), QStringLiteral("Valor Total Desconto......:"),
                        QStringLiteral("Total PIS.........:"), QStringLiteral("Total COFINS...:"), QStringLiteral("Valor Frete.......:"),
                        QStringLiteral("Valor do Seguro.............:"), QStringLiteral("Outras Desp. Acessórias.:")},
                       m_totais),
                 QStringLiteral("Base Fiscal da Nota"));
    abas->addTab(grade({QStringLiteral("Transportadora"), QStringLiteral("Endereço:"), QStringLiteral("Cidade"), QStringLiteral("UF"),
                        QStringLiteral("CNPJ/CPF"), QStringLiteral("Inscr. Estadual"), QStringLiteral("Frete por Conta"),
                        QStringLiteral("Cód. ANTT"), QStringLiteral("Placa do Veículo"), QStringLiteral("UF"),
                        QStringLiteral("Quantidade"), QStringLiteral("Espécie"), QStringLiteral("Marca"), QStringLiteral("Numeração"),
                        QStringLiteral("Peso Bruto"), QStringLiteral("Peso Liquido")},
                       m_transp),
                 QStringLiteral("Transportador/Volumes"));
    abas->addTab(grade({QStringLiteral("Destinatário"), QStringLiteral("Endereço:"), QStringLiteral("Cidade"), QStringLiteral("UF"),
                        QStringLiteral("CNPJ/CPF"), QStringLiteral("Inscr. Estadual"), QStringLiteral("Bairro"), QStringLiteral("Telefone")},
                       m_dest),
                 QStringLiteral("Dados Destinatário"));
    abas->setMaximumHeight(190);
    raiz->addWidget(abas);

    auto *meio = new QHBoxLayout;
    meio->addWidget(new QLabel(QStringLiteral("PRODUTOS ORIGINAIS DA NOTA")));
    meio->addWidget(new QLabel(QStringLiteral("[Produtos em Vermelho não existe no estoque ]")));
    meio->addWidget(new QLabel(QStringLiteral("[ Botão Direito na Lista de Produtos faz Alteraçoes ]")));
    meio->addStretch();
    meio->addWidget(new QLabel(QStringLiteral("Frete ( por fora )")));
    Ind_frete = new QLineEdit(QStringLiteral("0,0"));
    Ind_frete->setObjectName(QStringLiteral("Ind_frete"));
    Ind_frete->setValidator(validadorDecimal(Ind_frete));
    Ind_frete->setMaximumWidth(70);
    meio->addWidget(Ind_frete);
    meio->addWidget(new QLabel(QStringLiteral("%")));
    raiz->addLayout(meio);

    DBGrid1 = new QTableWidget(0, cColunas);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("***"), QStringLiteral("Status"), QStringLiteral("Cod.Prod.Fabr"), QStringLiteral("COD. BARRA"),
         QStringLiteral("COD. PROD"), QStringLiteral("NOME DO PRODUTO"), QStringLiteral("NCM/SH"), QStringLiteral("CST/CSOSN"),
         QStringLiteral("CFOP ENTR"), QStringLiteral("UND"), QStringLiteral("QUANT"), QStringLiteral("VLR UNIT"),
         QStringLiteral("Valor Total"), QStringLiteral("BC ICMS"), QStringLiteral("Vlr ICMS"), QStringLiteral("MVA %"),
         QStringLiteral("Vlr IPI"), QStringLiteral("% ICMS"), QStringLiteral("% IPI"), QStringLiteral("VENC"), QStringLiteral("LOTE")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->setItemDelegate(new DelegadoLista(DBGrid1));
    raiz->addWidget(DBGrid1, 1);
    titulosInteiros();

    // adjustments panel ("ALTERAR DADOS") and expiry panel
    auto *baixo = new QHBoxLayout;
    auto *alt = new QGroupBox(QStringLiteral("ALTERAR DADOS"));
    alt->setObjectName(QStringLiteral("PanelAlterar"));
    auto *altL = new QHBoxLayout(alt);
    auto *altTitulo = new QLabel;
    altTitulo->setObjectName(QStringLiteral("LBL_ALTERAR"));
    auto *altCampo = new QLineEdit;
    altCampo->setObjectName(QStringLiteral("ED_DADOS_ALT"));
    altCampo->setValidator(validadorDecimal(altCampo));
    auto *altOk = new QPushButton(QStringLiteral("ALTERAR"));
    altOk->setObjectName(QStringLiteral("BTN_ALTERAR"));
    auto *altCancela = new QPushButton(QStringLiteral("CANCELAR"));
    altL->addWidget(altTitulo);
    altL->addWidget(altCampo);
    altL->addWidget(altOk);
    altL->addWidget(altCancela);
    alt->hide();
    baixo->addWidget(alt);

    PanelVenc = new QGroupBox;
    PanelVenc->setObjectName(QStringLiteral("PanelVenc"));
    auto *vl = new QHBoxLayout(PanelVenc);
    vl->addWidget(new QLabel(QStringLiteral("Lote....:")));
    ED_LOTE = new QLineEdit;
    ED_LOTE->setMaxLength(20);
    vl->addWidget(ED_LOTE);
    vl->addWidget(new QLabel(QStringLiteral("Vencto:")));
    ED_VENC = new QLineEdit;
    ED_VENC->setInputMask(QStringLiteral("99/99/9999"));
    vl->addWidget(ED_VENC);
    RB_TODOS = new QRadioButton(QStringLiteral("Todos os Produtos da NF"));
    RB_UM = new QRadioButton(QStringLiteral("Apenas um Produto Selecionado"));
    vl->addWidget(RB_TODOS);
    vl->addWidget(RB_UM);
    auto *atualizar = new QPushButton(QStringLiteral("Atualizar"));
    vl->addWidget(atualizar);
    baixo->addWidget(PanelVenc);
    baixo->addStretch();
    raiz->addLayout(baixo);

    PanelForn = new QGroupBox(QStringLiteral("FORNECEDOR NÃO LOCALIZADO"));
    PanelForn->setObjectName(QStringLiteral("PanelForn"));
    auto *pf = new QGridLayout(PanelForn);
    pf->addWidget(new QLabel(QStringLiteral("O CNPJ desse fornecedor não foi localizado no Cadastro de Fornecedores. ")), 0, 0, 1, 5);
    pf->addWidget(new QLabel(QStringLiteral("Decida sobre essa situação:")), 1, 0, 1, 5);
    pf->addWidget(new QLabel(QStringLiteral("É o mesmo que esse Fornecedor:")), 2, 0);
    pf->addWidget(new QLabel(QStringLiteral("Código")), 2, 1);
    ed_codForn = new QLineEdit;
    ed_codForn->setObjectName(QStringLiteral("ed_codForn"));
    ed_codForn->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), ed_codForn));
    ed_codForn->setMaximumWidth(90);
    pf->addWidget(ed_codForn, 2, 2);
    auto *lupa = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), QString());
    lupa->setToolTip(QStringLiteral("Pesquisar fornecedor"));
    pf->addWidget(lupa, 2, 3);
    LBL_nomeForn = new QLabel(QStringLiteral("---"));
    pf->addWidget(LBL_nomeForn, 2, 4);
    pf->addWidget(new QLabel(QStringLiteral("É um novo Fornecedor:")), 3, 0);
    auto *criar = new QPushButton(QStringLiteral("Criar Novo Fornecedor"));
    criar->setObjectName(QStringLiteral("Button10"));
    pf->addWidget(criar, 3, 1, 1, 2);
    auto *prosseguir = new QPushButton(QStringLiteral("Prosseguir >>"));
    prosseguir->setObjectName(QStringLiteral("Button9"));
    auto *cancelar = new QPushButton(QStringLiteral("<< Cancelar"));
    cancelar->setObjectName(QStringLiteral("Button8"));
    pf->addWidget(cancelar, 4, 1);
    pf->addWidget(prosseguir, 4, 2, 1, 2);
    PanelForn->hide();
    raiz->addWidget(PanelForn);
    connect(prosseguir, &QPushButton::clicked, this, &TForm_entradaNF::Button9Click);
    connect(criar, &QPushButton::clicked, this, &TForm_entradaNF::Button10Click);
    connect(cancelar, &QPushButton::clicked, this, [this] {
        PanelForn->hide();
        ed_codForn->clear();
        LBL_nomeForn->setText(QStringLiteral("---"));
    });
    connect(ed_codForn, &QLineEdit::editingFinished, this, &TForm_entradaNF::ed_codFornExit);
    connect(lupa, &QPushButton::clicked, this, [this] {
        if (m_ctx.pesquisarFornecedor)
            m_ctx.pesquisarFornecedor([this](qint64 cod, const QString &nome) {
                ed_codForn->setText(QString::number(cod));
                LBL_nomeForn->setText(nome);
            });
    });

    auto *botoes = new QHBoxLayout;
    BTN_NOVO = new QPushButton(QStringLiteral("É NOVO PRODUTO"));
    BTN_NOVO->setObjectName(QStringLiteral("BTN_NOVO"));
    BTN_EQUIVALE = new QPushButton(QStringLiteral("EQUIVALE AO PRODUTO..."));
    BTN_EQUIVALE->setObjectName(QStringLiteral("BTN_EQUIVALE"));
    Button1 = new QPushButton(QStringLiteral("INICIAR ENTRADA"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setToolTip(QStringLiteral("Inicia Processo de Entrada da NF"));
    botoes->addWidget(BTN_NOVO);
    botoes->addWidget(BTN_EQUIVALE);
    botoes->addStretch();
    botoes->addWidget(Button1);
    raiz->addLayout(botoes);

    PopupMenu1 = new QMenu(this);
    QAction *titulo = PopupMenu1->addAction(QStringLiteral("*** Opções de Ajustes ***"));
    titulo->setEnabled(false);
    QAction *aQuant = PopupMenu1->addAction(QStringLiteral("Alterar Quantidade"));
    QAction *aBarra = PopupMenu1->addAction(QStringLiteral("Alterar Código de Barras"));
    QAction *aCod = PopupMenu1->addAction(QStringLiteral("Alterar Código Produto"));
    QAction *aExcluir = PopupMenu1->addAction(QStringLiteral("Excluir produto da Nota"));
    QAction *aNovo = PopupMenu1->addAction(QStringLiteral("É Novo Produto..."));

    connect(BitBtn1, &QPushButton::clicked, this, &TForm_entradaNF::BitBtn1Click);
    connect(Button1, &QPushButton::clicked, this, &TForm_entradaNF::Button1Click);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    connect(BTN_NOVO, &QPushButton::clicked, this, &TForm_entradaNF::BTN_NOVOClick);
    connect(BTN_EQUIVALE, &QPushButton::clicked, this, &TForm_entradaNF::BTN_EQUIVALEClick);
    connect(aNovo, &QAction::triggered, this, [this] {
        qv::Messages::plain(QStringLiteral("Na próxima vez, para fazer essa ação basta apenas dar um Duplo Clik no produto!"), this);
        BTN_NOVOClick();
    });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, &TForm_entradaNF::BTN_NOVOClick);
    connect(aQuant, &QAction::triggered, this, [this] { alterarItem(cQuant); });
    connect(aBarra, &QAction::triggered, this, [this] { alterarItem(cBarra); });
    connect(aCod, &QAction::triggered, this, [this] { alterarItem(cCodProd); });
    connect(aExcluir, &QAction::triggered, this, &TForm_entradaNF::ExcluirprodutodaNota1Click);
    connect(altCancela, &QPushButton::clicked, alt, &QWidget::hide);
    connect(altOk, &QPushButton::clicked, this, [this, alt, altCampo] {
        const int linha = linhaAtual();
        const int coluna = alt->property("coluna").toInt();
        if (linha < 0) {
            alt->hide();
            return;
        }
        ItemEntrada &it = m_entrada.itens()[linha];
        const QString t = altCampo->text().trimmed();
        if (coluna == cQuant) {
            const auto q = Decimal::parse(t);
            if (!q || q->sign() <= 0) {
                qv::Messages::warning(QStringLiteral("Quantidade inválida."), this, kTitulo);
                return;
            }
            it.nf.valorProduto = it.nf.valorProduto * *q / it.nf.quantidade; // the unit value stays
            it.nf.desconto = it.nf.desconto * *q / it.nf.quantidade;
            it.nf.quantidade = *q;
        } else if (coluna == cBarra) {
            it.nf.codigoBarras = t.left(20);
        } else {
            bool ok = false;
            const qint64 cod = t.toLongLong(&ok);
            if (!t.isEmpty() && (!ok || cod < 0 || cod > std::numeric_limits<qint32>::max())) {
                qv::Messages::warning(QStringLiteral("Código de produto inválido."), this, kTitulo);
                return;
            }
            it.codProduto = t.isEmpty() ? 0 : cod;
        }
        alt->hide();
        mostrarLista();
    });
    connect(Ind_frete, &QLineEdit::textEdited, this, [this](const QString &t) {
        m_entrada.definirPercentualFrete(Decimal::parse(t.isEmpty() ? QStringLiteral("0") : t).value_or(Decimal()));
    });
    connect(DT_ENTRADA, &QLineEdit::editingFinished, this, [this] {
        m_entrada.definirDataEntrada(QDate::fromString(DT_ENTRADA->text(), QStringLiteral("dd/MM/yyyy")));
    });
    connect(atualizar, &QPushButton::clicked, this, &TForm_entradaNF::atualizarVencimento);

    resize(1340, 700);
}

void TForm_entradaNF::titulosInteiros()
{
    // every column at least as wide as its title, also with an empty list
    const QFontMetrics fm(DBGrid1->horizontalHeader()->font());
    for (int c = 0; c < DBGrid1->columnCount(); ++c) {
        const QTableWidgetItem *t = DBGrid1->horizontalHeaderItem(c);
        const int minimo = (t ? fm.horizontalAdvance(t->text()) : 0) + 20;
        if (DBGrid1->columnWidth(c) < minimo)
            DBGrid1->setColumnWidth(c, minimo);
    }
}

int TForm_entradaNF::linhaAtual() const
{
    const int r = DBGrid1->currentRow();
    return r >= 0 && r < m_entrada.itens().size() ? r : -1;
}

void TForm_entradaNF::BitBtn1Click()
{
    const QString arquivo = m_ctx.escolherArquivo
                                ? m_ctx.escolherArquivo(this)
                                : QFileDialog::getOpenFileName(this, QStringLiteral("Selecione a NFE"), QString(),
                                                               QStringLiteral("Arquivos XML (*.xml)"));
    if (arquivo.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ImportarNF(arquivo);
    QApplication::restoreOverrideCursor();
}

bool TForm_entradaNF::ImportarNF(const QString &arquivo)
{
    if (!m_entrada.itens().isEmpty() && !qv::Messages::ask(kMsgSubstituirLista, this, true, kTitulo))
        return false;
    const QDate entrada = QDate::fromString(DT_ENTRADA->text(), QStringLiteral("dd/MM/yyyy"));
    bool carregou = false;
    QString erro;
    try {
        carregou = m_entrada.carregarArquivo(arquivo);
        erro = m_entrada.erro();
    } catch (const qv::db::DbError &e) {
        erro = e.message();
    } catch (const std::exception &e) {
        // whatever a crafted file still manages to push out of range ends here, not the program
        erro = QStringLiteral("Arquivo NFe Inválido: ") + QString::fromUtf8(e.what());
    }
    if (!carregou) {
        qv::Messages::warning(erro, this, kTitulo);
        return false;
    }
    // an empty entry date becomes today
    m_entrada.definirDataEntrada(entrada.isValid() ? entrada : QDate::currentDate());
    DT_ENTRADA->setText(m_entrada.dataEntrada().toString(QStringLiteral("dd/MM/yyyy")));
    mostrarCabecalho();
    mostrarLista();
    if (!m_entrada.falhaCasamento().isEmpty()) {
        QApplication::restoreOverrideCursor();
        qv::Messages::error(m_entrada.falhaCasamento(), this, kTitulo);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    return true;
}

void TForm_entradaNF::mostrarCabecalho()
{
    const NfeDocumento &n = m_entrada.nota();
    LBL_NF->setText(n.numero);
    LBL_SERIE->setText(n.serie);
    LBL_MODELO->setText(n.modelo);
    LBL_EMISSAO->setText(n.emissao.toString(QStringLiteral("dd/MM/yyyy")));
    LBL_CHAVE->setText(n.chave);
    LBL_PROTOC->setText(n.protocolo);
    const NfeEmitente &e = n.emitente;
    ED_FORN->setText(e.nome);
    ED_FANTASIA->setText(e.fantasia);
    ED_CNPJ->setText(e.cnpj);
    ED_INSCR_EST->setText(e.inscricaoEstadual);
    ED_END->setText(e.logradouro);
    ED_NUM->setText(e.numero);
    ED_BAIRRO->setText(e.bairro);
    ED_CEP->setText(e.cep);
    ED_MUNIC->setText(e.municipio);
    ED_UF->setText(e.uf);
    ED_FONE->setText(e.fone);
    const NfeTotais &t = n.totais;
    const Decimal totais[] = {t.baseIcms, t.valorIcms, t.baseIcmsSt, t.valorIcmsSt, t.valorProdutos, t.valorIpi, t.valorNota,
                              t.valorDesconto, t.valorPis, t.valorCofins, t.valorFrete, t.valorSeguro, t.valorOutros};
    for (int k = 0; k < m_totais.size(); ++k)
        m_totais[k]->setText(num(totais[k]));
    const NfeTransporte &tr = n.transporte;
    const QStringList transp{tr.nome, tr.endereco, tr.municipio, tr.uf, tr.cnpjCpf, tr.inscricaoEstadual, tr.modalidadeTexto,
                             tr.rntc, tr.placa, tr.placaUf, tr.volQuantidade, tr.volEspecie, tr.volMarca, tr.volNumeracao,
                             num(tr.pesoBruto, 3), num(tr.pesoLiquido, 3)};
    for (int k = 0; k < m_transp.size(); ++k)
        m_transp[k]->setText(transp[k]);
    const NfeDestinatario &d = n.destinatario;
    const QStringList dest{d.nome, d.logradouro + (d.numero.isEmpty() ? QString() : QStringLiteral(", ") + d.numero),
                           d.municipio, d.uf, d.cnpjCpf, d.inscricaoEstadual, d.bairro, d.fone};
    for (int k = 0; k < m_dest.size(); ++k)
        m_dest[k]->setText(dest[k]);
    Ind_frete->setText(kBr.toString(m_entrada.percentualFrete().toDouble(), 'f', 2));
}

void TForm_entradaNF::mostrarLista()
{
    const int atual = DBGrid1->currentRow();
    DBGrid1->setUpdatesEnabled(false);
    const auto &itens = m_entrada.itens();
    DBGrid1->setRowCount(int(itens.size()));
    const QIcon ok = style()->standardIcon(QStyle::SP_DialogApplyButton);
    const QIcon falta = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    for (int r = 0; r < itens.size(); ++r) {
        const ItemEntrada &it = itens[r];
        const NfeItem &n = it.nf;
        const QStringList textos{
            QString::number(n.numero), QString(), n.cProd, n.codigoBarras,
            it.temProduto() ? QString::number(it.codProduto) : QString(), n.descricao, n.ncm, n.cstIcms, n.cfopEntrada,
            n.unidade, kBr.toString(n.quantidade.toDouble(), 'f', 3), num(n.valorUnitario, 4), num(n.valorTotal()),
            num(n.icmsBase), num(n.icmsValor), num(n.mvaSt), num(n.ipiValor), num(n.icmsAliquota), num(n.ipiAliquota),
            it.vencimento.toString(QStringLiteral("dd/MM/yyyy")), it.lote};
        const QColor cor = it.temProduto() ? QColor(Qt::black) : QColor(Qt::red);
        for (int c = 0; c < cColunas; ++c) {
            auto *cel = new QTableWidgetItem(textos[c]);
            cel->setForeground(cor);
            if (c == cStatus) {
                cel->setIcon(it.temProduto() ? ok : falta);
                cel->setToolTip(it.temProduto() ? QStringLiteral("Produto localizado")
                                                : it.ambiguo ? QStringLiteral("Mais de um produto corresponde a este item")
                                                             : QStringLiteral("Produto não localizado"));
            }
            if (c >= cQuant && c <= cPIpi)
                cel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(r, c, cel);
        }
    }
    DBGrid1->resizeColumnsToContents();
    if (DBGrid1->columnWidth(cNome) > 320)
        DBGrid1->setColumnWidth(cNome, 320);
    titulosInteiros();
    if (atual >= 0 && atual < itens.size())
        DBGrid1->selectRow(atual);
    else if (!itens.isEmpty())
        DBGrid1->selectRow(0);
    DBGrid1->setUpdatesEnabled(true);
}

void TForm_entradaNF::BTN_NOVOClick()
{
    const int r = linhaAtual();
    if (r < 0)
        return;
    // the issuer: found by its document at loading, or named in the panel
    if (m_entrada.fornecedorNota() == 0) {
        const qint64 achado = fornecedorPorCnpj(m_entrada.conexao(), m_entrada.nota().emitente.cnpj);
        if (achado == 0) {
            PanelForn->show();
            ed_codForn->setFocus();
            return;
        }
        m_entrada.definirFornecedor(achado);
    }
    if (!m_ctx.cadastrarProduto) {
        qv::Messages::plain(QStringLiteral("Módulo ainda não disponível nesta versão."), this);
        return;
    }
    const QVariantMap valores = m_entrada.valoresNovoProduto(r, QDate::currentDate());
    const qint64 fornecedor = m_entrada.fornecedorNota();
    m_ctx.cadastrarProduto(valores, [this, r, fornecedor](std::optional<qint64> codigo) {
        if (!codigo || *codigo <= 0) {
            qv::Messages::error(kMsgCriacaoCancelada, this, kTitulo);
            return;
        }
        if (r < m_entrada.itens().size()) {
            m_entrada.itens()[r].codProduto = *codigo;
            m_entrada.itens()[r].codFornecedor = fornecedor;
        }
        mostrarLista();
    });
}

bool TForm_entradaNF::ed_codFornExit()
{
    const QString t = ed_codForn->text().trimmed();
    if (t.isEmpty() || t == u"0")
        return false;
    const auto nome = m_destino.nomeFornecedor(t.toLongLong());
    if (!nome) {
        qv::Messages::warning(kMsgFornecedorInexistente, this, kTitulo);
        ed_codForn->setFocus();
        return false;
    }
    LBL_nomeForn->setText(*nome);
    return true;
}

void TForm_entradaNF::Button9Click()
{
    if (ed_codForn->text().trimmed().isEmpty() || ed_codForn->text().trimmed() == u"0") {
        qv::Messages::error(kMsgProsseguirSemCodigo, this, kTitulo);
        return;
    }
    if (!ed_codFornExit())
        return;
    m_entrada.definirFornecedor(ed_codForn->text().trimmed().toLongLong());
    PanelForn->hide();
    BTN_NOVOClick();
}

void TForm_entradaNF::Button10Click()
{
    if (!m_ctx.criarFornecedor) {
        qv::Messages::plain(QStringLiteral("Módulo ainda não disponível nesta versão."), this);
        return;
    }
    m_ctx.criarFornecedor(m_entrada.nota().emitente);
    PanelForn->hide();
    ed_codForn->clear();
    // found by its document now when the supplier was saved; the panel again otherwise
    BTN_NOVOClick();
}

void TForm_entradaNF::BTN_EQUIVALEClick()
{
    const int r = linhaAtual();
    Tform_equivale eq(m_entrada.conexao(), r >= 0 ? &m_entrada.itens()[r] : nullptr, m_entrada.nota().emitente.nome, this);
    if (m_ctx.mostrarEquivalencia)
        m_ctx.mostrarEquivalencia(eq);
    else
        eq.exec();
    mostrarLista();
}

void TForm_entradaNF::alterarItem(int coluna)
{
    if (linhaAtual() < 0)
        return;
    auto *alt = findChild<QWidget *>(QStringLiteral("PanelAlterar"));
    auto *titulo = findChild<QLabel *>(QStringLiteral("LBL_ALTERAR"));
    auto *campo = findChild<QLineEdit *>(QStringLiteral("ED_DADOS_ALT"));
    titulo->setText(coluna == cQuant ? QStringLiteral("ALTERAR QUANT")
                    : coluna == cBarra ? QStringLiteral("ALTERAR CÓD.BARRA")
                                       : QStringLiteral("ALTERAR CÓD. PRODUTO"));
    alt->setProperty("coluna", coluna);
    campo->clear();
    alt->show();
    campo->setFocus();
}

void TForm_entradaNF::ExcluirprodutodaNota1Click()
{
    const int r = linhaAtual();
    if (r < 0 || !qv::Messages::ask(kMsgExcluirItem, this, true, kTitulo))
        return;
    m_entrada.itens().removeAt(r);
    mostrarLista();
}

void TForm_entradaNF::atualizarVencimento()
{
    const QDate venc = QDate::fromString(ED_VENC->text(), QStringLiteral("dd/MM/yyyy"));
    if (!RB_TODOS->isChecked() && !RB_UM->isChecked()) {
        qv::Messages::plain(QStringLiteral("Favor defina o Tipo de atualização do Vencimento!"), this);
        return;
    }
    if (!venc.isValid()) {
        qv::Messages::warning(QStringLiteral("Informe uma data de vencimento válida."), this, kTitulo);
        return;
    }
    if (RB_TODOS->isChecked()) {
        for (ItemEntrada &it : m_entrada.itens()) {
            it.vencimento = venc;
            it.lote = ED_LOTE->text();
        }
        mostrarLista();
        qv::Messages::info(QStringLiteral("Todos os produtos foram atualizado com o mesmo Vencimento e Lote com sucesso!"), this, kTitulo);
        return;
    }
    const int r = linhaAtual();
    if (r < 0)
        return;
    ItemEntrada &it = m_entrada.itens()[r];
    it.vencimento = venc;
    it.lote = ED_LOTE->text();
    mostrarLista();
    qv::Messages::info(QStringLiteral("Produto=> ") + it.nf.descricao + QStringLiteral("\n\nControle de Lote desse produto definido com Sucesso!"),
                       this, kTitulo);
}

void TForm_entradaNF::Button1Click()
{
    const int vermelho = m_entrada.ultimoSemProduto();
    if (vermelho >= 0)
        DBGrid1->selectRow(vermelho);
    const QDate entrada = QDate::fromString(DT_ENTRADA->text(), QStringLiteral("dd/MM/yyyy"));
    if (entrada.isValid())
        m_entrada.definirDataEntrada(entrada);
    if (!m_entrada.entregar(m_destino, this, m_ctx.distribuirGrade))
        return;
    if (m_ctx.aposEntrega)
        m_ctx.aposEntrega();
    accept();
}

void TForm_entradaNF::done(int r)
{
    if (!m_fechado) {
        m_fechado = true;
        if (m_ctx.aoFechar)
            m_ctx.aoFechar();
    }
    QDialog::done(r);
}

void TForm_entradaNF::closeEvent(QCloseEvent *ev)
{
    if (!m_fechado) {
        m_fechado = true;
        if (m_ctx.aoFechar)
            m_ctx.aoFechar();
    }
    QDialog::closeEvent(ev);
}

} // namespace qv::stock::nfe
