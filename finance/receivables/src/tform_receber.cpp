#include "tform_receber_p.h"

namespace qv::finance::receivables {

using namespace detail;

TForm_receber::TForm_receber(qv::db::Connection &c, ContextoReceber ctx, QWidget *parent)
    : QDialog(parent), m_con(c), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("TForm_receber"));
    setWindowTitle(QStringLiteral("QUORVEL - CONTAS A RECEBER"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_lista.setObjectName(QStringLiteral("CDS_CONSLANC"));
    m_geral.setObjectName(QStringLiteral("CDS_RECGERAL"));
    for (auto *cds : {&m_lista, &m_geral}) {
        const QString campo = cds == &m_lista ? QStringLiteral("ATRASO") : QStringLiteral("Atraso");
        cds->addCalculatedField(campo, qv::db::FieldType::Integer);
        cds->hooks.onCalcFields = [this, campo, cds](qv::db::ClientDataset &d) {
            const QDate venc = d.value(QStringLiteral("VENC_REC")).toDate();
            // the general view counts a received row's delay to today too
            const QDate pag = cds == &m_lista ? d.value(QStringLiteral("DATAPAG_REC")).toDate() : QDate();
            const auto a = diasAtraso(venc, pag, hoje());
            d.setValue(campo, a ? QVariant(*a) : QVariant());
        };
    }

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 6, 6, 6);
    PageControl1 = new QTabWidget(this);
    auto *p0 = new QWidget;
    auto *p1 = new QWidget;
    PageControl1->addTab(p0, QStringLiteral("Lançamentos a Receber"));
    PageControl1->addTab(p1, QStringLiteral("Movimento geral"));
    raiz->addWidget(PageControl1);
    montarPagina0(p0);
    montarPagina1(p1);

    auto atalho = [this](QKeySequence k, std::function<void()> f) {
        auto *s = new QShortcut(k, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, std::move(f));
    };
    atalho(Qt::Key_F2, [this] { close(); });
    atalho(Qt::Key_F1, [this] {
        if (m_ctx.abrirAjuda)
            m_ctx.abrirAjuda();
    });
    atalho(Qt::Key_F4, [this] { btn_novoClick(); });
    atalho(Qt::Key_F7, [this] { Image2Click(); });
    atalho(QKeySequence(Qt::CTRL | Qt::Key_F8), [this] {
        if (m_ctx.abrirCalculadora)
            m_ctx.abrirCalculadora();
    });
    atalho(QKeySequence(Qt::CTRL | Qt::Key_F9), [this] { mostrarGrafico(); });
    resize(1180, 690);
}

TForm_receber::~TForm_receber() = default;

QDate TForm_receber::hoje() const
{
    return m_ctx.hoje.isValid() ? m_ctx.hoje : QDate::currentDate();
}

void TForm_receber::moduloIndisponivel()
{
    Messages::plain(kModuloIndisponivel, this);
}

void TForm_receber::falha(const QString &texto)
{
    Messages::error(QStringLiteral("Houve uma falha ao acessar o banco de dados. DETALHE: ") + texto, this);
}

// ---- page 0 ------------------------------------------------------------------------------------

void TForm_receber::mostrarPagina(int tag)
{
    PageControl1->setCurrentIndex(tag == 1 ? 1 : 0);
    m_edicao = Edicao::Nenhuma;
    m_limite = qv::Decimal();
    if (tag != 1)
        Edit1->setFocus();
}

void TForm_receber::Edit1Exit()
{
    const QString cod = Edit1->text().trimmed();
    if (cod.isEmpty())
        return;
    DBEdit5->clear();
    std::optional<ClienteReceber> cli;
    try {
        cli = lerClienteReceber(m_con, cod.toLongLong());
    } catch (const qv::db::DbError &e) {
        falha(e.message());
        return;
    }
    if (!cli) {
        Label2->clear();
        m_limite = qv::Decimal();
        m_email.clear();
        Messages::plain(kMsgClienteNaoExiste, this);
        return;
    }
    Label2->setText(cli->nome);
    m_limite = cli->limite;
    m_email = cli->email;
    ListarContasCliente();
    Label30->clear();
    DBEdit5->setFocus();
}

void TForm_receber::Image2Click()
{
    if (!m_ctx.pesquisarCliente)
        return;
    m_ctx.pesquisarCliente([this](const QString &codigo) {
        Edit1->setText(codigo);
        Edit1Exit();
    });
}

FiltroCliente TForm_receber::filtroCliente() const
{
    if (RadioButton4->isChecked())
        return FiltroCliente::TodaMovimentacao;
    if (RadioButton1->isChecked())
        return FiltroCliente::Recebidas;
    if (RadioButton5->isChecked())
        return FiltroCliente::EmAtraso;
    return FiltroCliente::AVencerVencidas;
}

void TForm_receber::ListarContasCliente()
{
    const QString cod = Edit1->text().trimmed();
    if (cod.isEmpty()) {
        Messages::plain(kMsgInformeCliente, this);
        Edit1->setFocus();
        return;
    }
    try {
        CursorEspera espera;
        DBGrid1->setUpdatesEnabled(false);
        const FiltroCliente f = filtroCliente();
        const Consulta q = consultaCliente(cod.toLongLong(), f, hoje());
        static const QStringList campos{QStringLiteral("CODPED_REC"), QStringLiteral("DESCR_REC"), QStringLiteral("N_PARC"),
                                        QStringLiteral("VLR_REC"), QStringLiteral("VENC_REC"), QStringLiteral("DESC_REC"),
                                        QStringLiteral("JUROS_REC"), QStringLiteral("DATAPAG_REC"), QStringLiteral("TOTAL_REC"),
                                        QStringLiteral("MEIO_PAGTO_REC"), QStringLiteral("STATUS_ROT"),
                                        QStringLiteral("BOLETO_REC"), QStringLiteral("NS_NUM_REC")};
        const Consulta o = ordenar(q, m_ordemLista, campos, QString());
        m_lista.close();
        m_lista.setPacketRecords(5000);
        m_lista.setCommandText(o.sql);
        m_lista.setParams(o.params);
        m_lista.open(m_con);
        m_lista.fetchAll();
        m_lista.first();
        const TotaisCliente t = totaisCliente(m_lista, f, hoje());
        Label14->setText(t.rotulo1);
        Label20->setText(t.rotulo2);
        LBL_TOTALREC1->setText(reais(t.total1));
        LBL_TOTALREC2->setText(reais(t.total2));
        if (t.vencEVencida)
            TOTAL_VENC_E_VENCIDA->setText(reais(*t.vencEVencida));
        DBGrid1->setUpdatesEnabled(true);
    } catch (const qv::db::DbError &e) {
        DBGrid1->setUpdatesEnabled(true);
        falha(e.message());
    }
}

void TForm_receber::ordenarCliente(int coluna)
{
    if (coluna < 0 || coluna >= m_mLista->columns().size())
        return;
    QString campo = m_mLista->columns().at(coluna).field;
    if (campo == QLatin1String("ATRASO"))
        campo = QStringLiteral("VENC_REC");
    m_ordemLista = m_ordemLista == campo ? campo + QStringLiteral(" DESC") : campo;
    if (!Edit1->text().trimmed().isEmpty())
        ListarContasCliente();
}

void TForm_receber::Ativa_campos_red(int flag)
{
    const bool livre = flag == 1;
    for (QLineEdit *e : {DBEdit1, dbedit2, DBEdit5, DBDateEdit1, DBEdit6})
        e->setReadOnly(!livre);
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit1, dbedit2, DBEdit5, DBDateEdit1, DBEdit6, DBEdit7,
                                                      DBComboBox5, DBComboBox1, DBComboBox2})
        pintar(w, livre ? QColor(Qt::white) : kCinza);
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit7, DBComboBox5, DBComboBox1, DBComboBox2})
        w->setEnabled(livre);
    BitBtn1->setEnabled(livre);
}

void TForm_receber::limparPainel()
{
    for (QLineEdit *e : {DBEdit5, DBEdit1, dbedit2, DBDateEdit1, DBEdit6, DBEdit7})
        e->clear();
    DBComboBox5->setCurrentIndex(0);
    DBComboBox1->setCurrentIndex(0);
    DBComboBox2->setCurrentIndex(0);
    Label30->clear();
    Label10->clear();
}

void TForm_receber::encerrarEdicao()
{
    m_edicao = Edicao::Nenhuma;
    m_lancAlterado = 0;
    Ativa_campos_red(0);
    btn_novo->setText(kNovo);
}

void TForm_receber::btn_novoClick()
{
    if (m_edicao == Edicao::Nenhuma) {
        limparPainel();
        m_edicao = Edicao::Nova;
        Ativa_campos_red(1);
        DBEdit5->setText(Edit1->text().trimmed());
        btn_novo->setText(kCancelar);
    } else {
        encerrarEdicao();   // the pending entry or change is discarded
        limparPainel();
    }
    DBEdit5->setFocus();
}

void TForm_receber::DBEdit5Exit()
{
    const QString cod = DBEdit5->text().trimmed();
    if (cod.isEmpty())
        return;
    try {
        if (const auto c = lerClienteReceber(m_con, cod.toLongLong())) {
            Label30->setText(c->nome);
            Edit1->setText(cod);
        } else {
            Label2->clear();
            Messages::plain(kMsgClienteNaoExiste, this);
            Edit1->setFocus();
        }
    } catch (const qv::db::DbError &e) {
        falha(e.message());
    }
}

bool TForm_receber::DBEdit6Exit()
{
    const QString cod = DBEdit6->text().trimmed();
    if (cod.isEmpty())
        return true;
    try {
        if (const auto n = nomeVendedor(m_con, cod.toLongLong())) {
            Label10->setText(*n);
            return true;
        }
    } catch (const qv::db::DbError &e) {
        falha(e.message());
        return false;
    }
    Label10->clear();
    Messages::plain(QStringLiteral("Não existe vendedor com esse código"), this);
    DBEdit6->setFocus();
    return false;
}

bool TForm_receber::BitBtn1Click()
{
    if (m_edicao == Edicao::Nenhuma)
        return false;
    if (Edit1->text().trimmed().isEmpty()) {
        Messages::plain(kMsgSemCliente, this);
        Edit1->setFocus();
        return false;
    }
    const auto valor = qv::lerValorDigitado(dbedit2->text(), qv::RegraValor::dinheiro());
    if (m_edicao == Edicao::Alteracao) {
        ParcelaReceber p;
        p.lanc = m_lancAlterado;
        p.codCliente = Edit1->text().trimmed();
        p.descricao = DBEdit1->text();
        p.valor = valor.valido() ? valor.valor : qv::Decimal();
        p.formaPag = DBComboBox5->currentText();
        p.meioPag = DBComboBox2->currentText();
        p.parcela = DBComboBox1->currentText();
        p.vencimento = lerData(DBDateEdit1);
        p.vendedor = DBEdit6->text();
        p.pedido = DBEdit7->text();
        try {
            gravarAlteracao(m_con, p, hoje());
        } catch (const qv::db::DbError &e) {
            Messages::error(kMsgFalhaParcelas + e.message(), this);
            return false;
        }
        if (m_ctx.monitorar && m_ctx.gravarMonit)
            m_ctx.gravarMonit(QStringLiteral("CONCLUÍRAM ALTERAÇÃO NA PARCELA Nº: ") + DBComboBox1->currentText()
                              + QStringLiteral(" Pedido: ") + DBEdit7->text() + QStringLiteral(" VALOR:  ")
                              + dbedit2->text() + QStringLiteral(" DO CLIENTE: ") + DBEdit5->text()
                              + QStringLiteral("  ") + Label30->text());
    } else {
        Lancamento l;
        l.codCliente = Edit1->text().trimmed();
        l.descricao = DBEdit1->text();
        l.valor = valor.valido() ? valor.valor : qv::Decimal();
        l.formaPag = DBComboBox5->currentText();
        l.meioPag = DBComboBox2->currentText();
        l.parcelas = DBComboBox1->currentText();
        l.vencimento = lerData(DBDateEdit1);
        l.vendedor = DBEdit6->text();
        l.pedido = DBEdit7->text();
        if (const auto r = verificarLancamento(l)) {
            Messages::plain(*r, this);
            if (*r == kMsgSemVencimento)
                DBDateEdit1->setFocus();
            else
                DBComboBox1->setFocus();
            return false;
        }
        if (vencimentoPedeConfirmacao(l.vencimento, hoje())
            && !Messages::ask(kPerguntaVencimento, this, true, Messages::kTitle, qv::MsgIcon::Warning)) {
            DBDateEdit1->setFocus();
            return false;
        }
        try {
            CursorEspera espera;
            gravarLancamento(m_con, l, hoje());
        } catch (const qv::db::DbError &e) {
            // nothing was written; the entry stays open with what was typed
            Messages::error(kMsgFalhaParcelas + e.message(), this);
            return false;
        }
    }
    encerrarEdicao();
    limparPainel();
    ListarContasCliente();
    Messages::plain(kMsgGravado, this);
    return true;
}

void TForm_receber::Alterarlanamento1Click()
{
    if (m_ctx.permAltReceber == 0) {
        Messages::warning(kMsgSemDireito, this);
        close();
        return;
    }
    if (!m_lista.isOpen() || m_lista.isEmpty())
        return;
    std::optional<ParcelaReceber> p;
    try {
        p = lerParcela(m_con, m_lista.value(QStringLiteral("LANC_REC")).toLongLong());
    } catch (const qv::db::DbError &e) {
        falha(e.message());
        return;
    }
    if (!p)
        return;
    limparPainel();
    DBEdit5->setText(p->codCliente);
    DBEdit1->setText(p->descricao);
    dbedit2->setText(qv::formatNumber(p->valor));
    DBComboBox5->setCurrentIndex(DBComboBox5->findText(p->formaPag));
    DBComboBox1->setCurrentText(p->parcela);
    DBDateEdit1->setText(qv::formatDate(p->vencimento));
    DBComboBox2->setCurrentIndex(qMax(0, DBComboBox2->findText(p->meioPag)));
    DBEdit6->setText(p->vendedor);
    DBEdit7->setText(p->pedido);
    m_lancAlterado = p->lanc;
    m_valorAnterior = p->valor;
    m_edicao = Edicao::Alteracao;
    Ativa_campos_red(1);
    btn_novo->setText(kCancelar);
    if (m_ctx.monitorar && m_ctx.gravarMonit)
        m_ctx.gravarMonit(QStringLiteral("INICIARAM ALTERAÇÃO NO LANÇAMENTO : ") + p->descricao
                          + QStringLiteral(" DE VALOR:  ") + p->valor.toString(-1));
    DBEdit5->setFocus();
}

// ---- keys and closing ------------------------------------------------------------------------------

void TForm_receber::avancar(QWidget *atual)
{
    const QList<QWidget *> ordem{DBEdit5, DBEdit1, dbedit2, DBComboBox5, DBComboBox1,
                                 DBDateEdit1, DBComboBox2, DBEdit6, DBEdit7};
    if (atual == Edit1) {
        Edit1->setModified(false);
        Edit1Exit();
        return;
    }
    if (atual == DBEdit5) {
        DBEdit5->setModified(false);
        DBEdit5Exit();
    }
    if (atual == DBEdit6) {
        DBEdit6->setModified(false);
        if (!DBEdit6Exit())
            return;
    }
    const int i = ordem.indexOf(atual);
    if (i < 0)
        return;
    if (i + 1 < ordem.size())
        ordem.at(i + 1)->setFocus();
    else
        BitBtn1->setFocus();
}

bool TForm_receber::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if ((o == DBGrid1 || o == DBGrid2) && k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true;
        if ((o == DBGrid1 || o == DBGrid2) && (k->key() == Qt::Key_F9 || k->key() == Qt::Key_F3)) {
            const bool geral = o == DBGrid2;
            if (k->key() == Qt::Key_F3)
                totaisSelecionados(geral);
            else
                calcularJuros(geral);
            return true;
        }
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && o != DBGrid1 && o != DBGrid2) {
            if (auto *w = qobject_cast<QWidget *>(o)) {
                avancar(w);
                return true;
            }
        }
    } else if (e->type() == QEvent::FocusOut && !m_emMensagem) {
        m_emMensagem = true;
        if (o == Edit1 && Edit1->isModified()) {
            Edit1->setModified(false);
            Edit1Exit();
        } else if (o == DBEdit5 && DBEdit5->isModified()) {
            DBEdit5->setModified(false);
            DBEdit5Exit();
        } else if (o == DBEdit6 && DBEdit6->isModified()) {
            DBEdit6->setModified(false);
            DBEdit6Exit();
        }
        m_emMensagem = false;
    }
    return QDialog::eventFilter(o, e);
}

void TForm_receber::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TForm_receber::reject()
{
    // an entry or change still open is discarded: nothing of it was written
    encerrarEdicao();
    QDialog::reject();
}

} // namespace qv::finance::receivables
