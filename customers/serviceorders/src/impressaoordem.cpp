#include "qv/customers/serviceorders/impressaoordem.h"

#include "impressaoordem_interno.h"
#include "qv/customers/serviceorders/tform_ordem.h"
#include "qv/customers/serviceorders/trel_aberturaord.h"
#include "qv/customers/serviceorders/trel_servicos.h"
#include "qv/datahome.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/aplicacaoprotegida.h"
#include "qv/db/error.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/tform1.h"
#include "qv/messages.h"
#include "qv/printing/printing.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QInputDialog>
#include <QPlainTextEdit>

namespace qv::customers::serviceorders {

using qv::report::Band;
using qv::report::Report;

QImage logoEmpresa2()
{
    const QString arquivo = qv::dataPath(QStringLiteral("DADOS/LOGO_EMPRESA2.BMP"));
    if (!QFile::exists(arquivo))
        return {};
    return QImageReader(arquivo).read();
}

EmpresaImpressa empresaImpressa(const qv::mainwindow::EstadoForm1 &e)
{
    return {e.EmpNomeFantasia, e.EmpEndereco, e.EmpBairro + QStringLiteral("  ") + e.EmpCidadeUf,
            e.EmpCep + QStringLiteral("   ") + e.EmpFone, logoEmpresa2()};
}

OrdemImpressa ordemImpressa(const ServiceOrderDraft &o)
{
    const RegistroOrdem &g = o.registro;
    OrdemImpressa p;
    p.cliente = QString::number(g.CODCLI_ORD) + QStringLiteral("  ") + o.nomeCliente;
    p.numero = qv::formatCode(g.AUTOCOD);
    p.abertura = g.DATA_ABR;
    p.tipo = g.TIPO;
    p.id = g.ID_ORD;
    p.produto = g.NOMEPROD_ORD;
    p.marca = g.MARCA_ORD;
    p.anoModelo = g.MODELO_ORD;
    p.outras = g.OUTRASINFO_ORD;
    p.visita = g.VIS_SERV;
    p.contato = g.CONTATO;
    p.problema = g.PROB_SERV;
    p.solucao = g.SOLUC_SERV;
    p.produtos = o.produtos;
    p.servicos = o.servicos;
    p.descProdutos = o.descProdutos;
    p.descServicos = o.descServicos;
    return p;
}

std::optional<int> viasInformadas(const std::optional<QString> &resposta)
{
    if (!resposta)
        return std::nullopt;
    const QString r = resposta->trimmed();
    if (r == QLatin1String("1"))
        return 1;
    if (r == QLatin1String("2"))
        return 2;
    return std::nullopt;
}

// ---- the headers' blocks --------------------------------------------------------------------

qreal cabecalhoEmpresa(Band &b, const EmpresaImpressa &e, const QString &s)
{
    b.picture(0, 0, 150, 80, e.logo).name(QStringLiteral("QR_LOGOMARCA_A4") + s);
    b.label(160, 2, kLarguraFolha - 160, 26, e.nome).name(QStringLiteral("QRL_NOMEEMPRESA_A4") + s).bold().size(20).clipped();
    b.label(160, 32, kLarguraFolha - 160, 16, e.endereco).name(QStringLiteral("QRL_END_DA_EMPRESA_A4") + s).size(12).clipped();
    b.label(160, 49, kLarguraFolha - 160, 16, e.bairroCidade).name(QStringLiteral("QRL_BAIRO_CIDADE_UF_A4") + s).size(12)
        .clipped();
    b.label(160, 66, kLarguraFolha - 160, 16, e.cepFone).name(QStringLiteral("QRL_CEP_FONE_A4") + s).size(12).clipped();
    b.hline(0, 86, kLarguraFolha, 2);
    return 92;
}

qreal dadosOrdem(Band &b, qreal y, const OrdemImpressa &o, const NomesOrdem &n)
{
    const QString &s = n.sufixo;
    auto rotulo = [&](qreal x, qreal yy, qreal w, const QString &t) { b.label(x, yy, w, 18, t).bold().size(12); };
    auto valor = [&](qreal x, qreal yy, qreal w, const QString &t, const QString &nome) {
        b.label(x, yy, w, 18, t).name(nome + s).size(12).clipped();
    };
    b.label(0, y, 340, 24, n.titulo).bold().size(17);
    b.label(340, y, 150, 24, o.numero).name(QStringLiteral("QRL_ORDEM_A4") + s).bold().size(17);
    rotulo(536, y + 4, 46, QStringLiteral("Data:"));
    valor(584, y + 4, 134, qv::formatDate(o.abertura), QStringLiteral("QRL_DATA_A4"));
    y += 30;
    rotulo(0, y, 72, QStringLiteral("CLIENTE:"));
    valor(74, y, 420, o.cliente, QStringLiteral("QRL_NOMECLI_A4"));
    rotulo(500, y, 66, QStringLiteral("Contato:"));
    valor(568, y, 150, o.contato, QStringLiteral("QRL_CONTATO_A4"));
    y += 20;
    rotulo(0, y, 46, QStringLiteral("TIPO:"));
    valor(48, y, 250, o.tipo, QStringLiteral("QRL_TIPO_A4"));
    rotulo(300, y, 26, QStringLiteral("ID:"));
    valor(328, y, 390, o.id, QStringLiteral("QRL_ID_A4"));
    y += 20;
    rotulo(0, y, 176, QStringLiteral("PRODUTO C/ PROBLEMA:"));
    valor(178, y, kLarguraFolha - 178, o.produto, n.produto);
    y += 20;
    rotulo(0, y, 60, QStringLiteral("MARCA:"));
    valor(62, y, 196, o.marca, n.marca);
    rotulo(262, y, 98, QStringLiteral("ANO/MODELO:"));
    valor(362, y, 150, o.anoModelo, n.anoModelo);
    rotulo(516, y, 58, QStringLiteral("VISITA:"));
    valor(576, y, 142, o.visita, QStringLiteral("QRL_VISITAA4"));
    y += 20;
    rotulo(0, y, 170, QStringLiteral("OUTRAS INFORMAÇÕES:"));
    valor(172, y, kLarguraFolha - 172, o.outras, n.outras);
    return y + 24;
}

// ---- the commands of the order window ------------------------------------------------------

namespace {

// The main window among the order window's parents, for its print service.
qv::mainwindow::TForm1 *janelaPrincipal(QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (auto *f = qobject_cast<qv::mainwindow::TForm1 *>(w))
            return f;
    return nullptr;
}

// The program's own services where the caller left them empty.
ServicosImpressaoOrdem completar(TForm_ordem &o, ServicosImpressaoOrdem s)
{
    QWidget *pai = &o;
    const QString empresa = o.estado().EmpNomeFantasia;
    if (!s.perguntarVias)
        s.perguntarVias = [pai](const QString &titulo) -> std::optional<QString> {
            bool ok = false;
            const QString r = QInputDialog::getText(pai, titulo, kPerguntaVias, QLineEdit::Normal, QStringLiteral("1"), &ok);
            return ok ? std::optional<QString>(r) : std::nullopt;
        };
    if (!s.abrirImpressao)
        s.abrirImpressao = [pai, empresa](std::unique_ptr<Report> r, const QString &titulo) {
            if (auto *f = janelaPrincipal(pai->parentWidget()))
                f->AbrirImpressao(std::move(r), titulo);
            else
                qv::printing::AbrirImpressao(std::move(r), titulo, empresa, pai);
        };
    if (!s.visualizar)
        s.visualizar = [pai, empresa](std::unique_ptr<Report> r, const QString &titulo) {
            qv::printing::Visualizar(std::move(r), titulo, empresa, pai);
        };
    return s;
}

// The refusals both printouts share; true when the order can be printed.
bool podeImprimir(TForm_ordem &o)
{
    if (o.emEdicao()) {
        qv::Messages::warning(kMsgSalveAntesImprimir, &o);
        return false;
    }
    if (!o.aberta() || o.ordem().registro.AUTOCOD <= 0) {
        qv::Messages::warning(kMsgSemOrdemAtiva, &o);
        return false;
    }
    return true;
}

// The hourglass while the sheets are filled; the normal cursor however the block ends.
struct Ampulheta
{
    Ampulheta() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Ampulheta() { QApplication::restoreOverrideCursor(); }
};

} // namespace

void imprimirAbertura(TForm_ordem &o, ServicosImpressaoOrdem s)
{
    if (!podeImprimir(o))
        return;
    s = completar(o, std::move(s));
    const std::optional<int> vias = viasInformadas(s.perguntarVias(kTituloViasAbertura));
    if (!vias)
        return;
    std::unique_ptr<Report> r;
    try {
        Ampulheta a;
        const ServiceOrderDraft &d = o.ordem();
        const auto respostas = respostasChecklist(o.dm().CONEX, d.registro.AUTOCOD, d.registro.CODCLI_ORD);
        r = aberturaOrdem(*vias, ordemImpressa(d), empresaImpressa(o.estado()), respostas);
    } catch (const qv::db::DbError &e) {
        qv::Messages::error(qv::db::textoFalhaComunicacao(e), &o);
        return;
    }
    r->setPrinterName(o.estado().NomeImpRelatorio);
    if (*vias == 1)
        s.abrirImpressao(std::move(r), kTituloAbertura);
    else
        s.visualizar(std::move(r), kTituloAbertura);
}

void imprimirConclusao(TForm_ordem &o, ServicosImpressaoOrdem s)
{
    if (!podeImprimir(o))
        return;
    s = completar(o, std::move(s));
    OrdemImpressa p;
    EmpresaImpressa e;
    {
        Ampulheta a;
        p = ordemImpressa(o.ordem());
        const bool nenhuma = o.cmb_garantia->currentText() == kNenhumaGarantia;
        p.garantia = nenhuma ? QString() : o.Memo_garantia->toPlainText().trimmed();
        const auto &op = o.estado().operador;
        p.operador = QString::number(op.CodOperador) + QStringLiteral(" - ") + op.NomeOperador;
        e = empresaImpressa(o.estado());
    }
    const std::optional<int> vias = viasInformadas(s.perguntarVias(kTituloViasConclusao));
    if (!vias)
        return;
    auto c = QRCompositeReport2(p, e, *vias);
    c->setPrinterName(o.estado().NomeImpRelatorio);
    s.visualizar(std::move(c), kTituloConclusao);
}

} // namespace qv::customers::serviceorders
