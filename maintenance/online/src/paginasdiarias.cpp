#include "qv/maintenance/online/paginasdiarias.h"

#include "qv/datahome.h"
#include "qv/db/clientdataset.h"
#include "qv/decimal.h"
#include "qv/finance/payables/payablesgenerallist.h"
#include "qv/finance/receivables/generalview.h"
#include "qv/finance/receivables/receivableslist.h"
#include "qv/format.h"
#include "qv/sales/reports/salessummary.h"
#include "qv/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

namespace qv::maintenance::online {

namespace {

const QString kMoeda = QStringLiteral("R$ #,##0.00");
const QString kMoedaCaixa = QStringLiteral("R$ #,##.00");
constexpr int kDiasAtras = 15;

struct Coluna
{
    QString titulo;
    int largura = 0;
    bool centro = false;
    bool negrito = false;
};

qv::Decimal dinheiro(const QVariant &v)
{
    return v.isNull() ? qv::Decimal() : qv::Decimal::fromDouble(v.toDouble(), 2);
}

QString data(const QVariant &v)
{
    return qv::formatDate(v.toDate());
}

// One page: the head, the zebra table, the summary and the company lines.
class Pagina
{
public:
    explicit Pagina(const QList<Coluna> &colunas) : m_colunas(colunas)
    {
        m_h.reserve(64 * 1024);
        m_h += PaginasDiarias::CabGerarHTML();
        m_h += QStringLiteral("<table class=\"tbZebra\">\n<tr style=\"background-color:#000000; color:chartreuse;\">");
        for (const Coluna &c : m_colunas)
            m_h += QStringLiteral("<th style=\"width:%1px\">%2</th>").arg(c.largura).arg(escaparHtml(c.titulo));
        m_h += QStringLiteral("</tr>\n");
    }

    // The cells are plain text, escaped here.
    void linha(const QStringList &celulas)
    {
        m_h += QStringLiteral("<tr>");
        for (int i = 0; i < celulas.size() && i < m_colunas.size(); ++i) {
            const Coluna &c = m_colunas[i];
            QString estilo;
            if (c.centro)
                estilo += QStringLiteral("text-align:center;");
            if (c.negrito)
                estilo += QStringLiteral("font-weight:bold;");
            m_h += estilo.isEmpty() ? QStringLiteral("<td>") : QStringLiteral("<td style=\"%1\">").arg(estilo);
            m_h += escaparHtml(celulas[i]);
            m_h += QStringLiteral("</td>");
        }
        m_h += QStringLiteral("</tr>\n");
    }

    void fecharTabela(const QString &rodape = {})
    {
        m_h += QStringLiteral("</table>\n");
        if (!rodape.isEmpty())
            m_h += QStringLiteral("<p>") + escaparHtml(rodape) + QStringLiteral("</p>\n");
    }

    // A line of the summary: its text, its value and its style.
    void total(const QString &rotulo, const QString &valor, const QString &estilo)
    {
        m_totais += QStringLiteral("<tr><td style=\"%1\">%2 %3</td></tr>\n")
                        .arg(estilo, escaparHtml(rotulo), escaparHtml(valor));
    }

    QString fechar(const QString &tipo, const QDateTime &agora, const EmpresaPaginas &empresa)
    {
        m_h += QStringLiteral("<br>\n<table style=\"border:1px solid #000000; border-collapse:collapse;\">\n");
        m_h += m_totais;
        m_h += QStringLiteral("<tr><td>TIPO DE RELATÓRIO...........: %1</td></tr>\n").arg(escaparHtml(tipo));
        m_h += QStringLiteral("<tr><td style=\"background-color:rgb(105, 105, 107); color:#ffffff; font-size:13px;\">"
                              "Últimos Dados Recebido</td></tr>\n");
        m_h += QStringLiteral("<tr><td>Data: %1 Hora: %2</td></tr>\n")
                   .arg(agora.date().toString(QStringLiteral("dd/MM/yy")), agora.time().toString(QStringLiteral("HH:mm")));
        m_h += QStringLiteral("</table>\n");
        m_h += QStringLiteral("<p style=\"font-size:11px; font-weight:bold;\">Empresa: %1<br>CNPJ.....:%2</p>\n")
                   .arg(escaparHtml(empresa.nomeRazao), escaparHtml(empresa.cnpj));
        m_h += QStringLiteral("</div>\n</body>\n</html>\n");
        return m_h;
    }

private:
    QList<Coluna> m_colunas;
    QString m_h;
    QString m_totais;
};

const QString kEstiloCredito = QStringLiteral("text-align:right; color:blue;");
const QString kEstiloVermelho = QStringLiteral("text-align:right; color:red;");
const QString kEstiloSaldo = QStringLiteral("text-align:right; background-color:gold;");

} // namespace

QString escaparHtml(const QString &texto)
{
    QString s;
    s.reserve(texto.size() + 8);
    for (const QChar ch : texto) {
        switch (ch.unicode()) {
        case '&': s += QStringLiteral("&amp;"); break;
        case '<': s += QStringLiteral("&lt;"); break;
        case '>': s += QStringLiteral("&gt;"); break;
        case '"': s += QStringLiteral("&quot;"); break;
        case '\'': s += QStringLiteral("&#39;"); break;
        default: s += ch; break;
        }
    }
    return s;
}

QByteArray paraLatin1(const QString &html)
{
    QByteArray b;
    b.reserve(html.size());
    const QList<uint> pontos = html.toUcs4();
    for (const uint p : pontos) {
        if (p < 256)
            b += char(p);
        else
            b += "&#" + QByteArray::number(p) + ';';
    }
    return b;
}

QString pastaPaginas(QString *erro)
{
    const QString pasta = qv::dataPath(kPastaPaginas);
    if (QFileInfo(pasta).isDir())
        return pasta;
    if (QFileInfo::exists(pasta) || !QDir().mkpath(pasta)) {
        if (erro)
            *erro = QFileInfo::exists(pasta) ? QStringLiteral("%1 existe e não é uma pasta").arg(pasta)
                                             : QStringLiteral("não foi possível criar %1").arg(pasta);
        return {};
    }
    return pasta;
}

PaginasDiarias::PaginasDiarias(qv::db::Connection &c, const QString &pasta, const EmpresaPaginas &empresa,
                               const QDateTime &agora)
    : m_c(c), m_pasta(pasta), m_empresa(empresa), m_agora(agora)
{
}

QString PaginasDiarias::CabGerarHTML()
{
    return QStringLiteral(
        "<!DOCTYPE html>\n"
        "<html lang=\"pt-br\">\n"
        "<head>\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\n"
        "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">\n"
        "<title>QUORVEL 3.0 PLUS</title>\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<style>\n"
        ".tbZebra tr:nth-child(odd) { background: #a2dbf1; }\n"
        "body { color: #000000; font-family: Arial, Helvetica, sans-serif; }\n"
        "</style>\n"
        "</head>\n"
        "<body>\n"
        "<div style=\"overflow-x:auto;\">\n");
}

QStringList PaginasDiarias::paginas()
{
    return {kPaginaCaixa, kPaginaVendas, kPaginaPagar, kPaginaReceber};
}

QString PaginasDiarias::arquivo(const QString &pagina) const
{
    return QDir(m_pasta).filePath(pagina);
}

void PaginasDiarias::gravar(const QString &pagina, const QString &html)
{
    const QString falha = qv::writeFileWhole(arquivo(pagina), paraLatin1(html));
    if (!falha.isEmpty())
        throw std::runtime_error(falha.toStdString());
}

void PaginasDiarias::GerarHtmlCaixa()
{
    qv::db::ClientDataset cds;
    cds.open(m_c,
             QStringLiteral("SELECT C.DESCRICAO, C.TOTAL_PG, C.TIPO, C.ESPECIE, D.NOME_CAT FROM CAIXA C "
                            "LEFT JOIN CATEGORIA_DESP D ON C.CATEGORIA = D.AUTOCOD "
                            "WHERE C.DT_CAIXA = :HOJE AND C.TOTAL_PG > 0 ORDER BY C.SEQ"),
             {{QStringLiteral("HOJE"), m_agora.date()}});
    Pagina p({{QStringLiteral("DESCRIÇÃO DO LANÇAMENTO"), 400},
              {QStringLiteral("VALOR"), 80},
              {QStringLiteral("TIPO"), 30, true},
              {QStringLiteral("ESPÉCIE"), 120},
              {QStringLiteral("CATEGORIA"), 150}});
    const int iDesc = cds.fieldIndex(QStringLiteral("DESCRICAO")), iValor = cds.fieldIndex(QStringLiteral("TOTAL_PG")),
              iTipo = cds.fieldIndex(QStringLiteral("TIPO")), iEsp = cds.fieldIndex(QStringLiteral("ESPECIE")),
              iCat = cds.fieldIndex(QStringLiteral("NOME_CAT"));
    qv::Decimal credito, debito;
    for (int r = 0; r < cds.recordCount(); ++r) {
        const qv::Decimal valor = dinheiro(cds.valueAt(r, iValor));
        const QString tipo = cds.valueAt(r, iTipo).toString().trimmed();
        const QString especie = cds.valueAt(r, iEsp).toString();
        // a barter moves goods, not money: listed, left out of the credit
        if (tipo == QLatin1String("C") && especie.trimmed() != QLatin1String("Permuta"))
            credito += valor;
        else if (tipo == QLatin1String("D") && especie.trimmed() != QLatin1String("Permuta"))
            debito += valor;
        p.linha({cds.valueAt(r, iDesc).toString(), qv::formatFloat(kMoedaCaixa, valor), tipo, especie,
                 cds.valueAt(r, iCat).toString()});
    }
    p.fecharTabela();
    p.total(QStringLiteral("TOTAL DE CRÉDITO.............:"), qv::formatFloat(kMoeda, credito), kEstiloCredito);
    p.total(QStringLiteral("TOTAL DE DÉBITO.............:"), qv::formatFloat(kMoeda, debito), kEstiloVermelho);
    p.total(QStringLiteral("SALDO CAIXA.............:"), qv::formatFloat(kMoeda, credito - debito), kEstiloSaldo);
    gravar(kPaginaCaixa, p.fechar(QStringLiteral("CAIXA"), m_agora, m_empresa));
}

void PaginasDiarias::GerarHtmlVendas()
{
    qv::db::ClientDataset cds;
    qv::sales::reports::abrirLista(cds, m_c, QStringLiteral("V.DATA_VEN = :HOJE"),
                                   {{QStringLiteral("HOJE"), m_agora.date()}});
    Pagina p({{QStringLiteral("COD"), 10},
              {QStringLiteral("CLIENTE"), 400},
              {QStringLiteral("CONDIÇÃO"), 70},
              {QStringLiteral("MEIO PGTO"), 110},
              {QStringLiteral("PARC"), 30, true},
              {QStringLiteral("PEDIDO"), 50},
              {QStringLiteral("ENTRADA"), 100},
              {QStringLiteral("TOTAL VENDA"), 120},
              {QStringLiteral("Descto"), 100},
              {QStringLiteral("TOTAL FINAL"), 150, false, true}});
    const int iCod = cds.fieldIndex(QStringLiteral("CODCLI_VEN")), iNome = cds.fieldIndex(QStringLiteral("NOMECLI_VEN")),
              iCond = cds.fieldIndex(QStringLiteral("FORM_PG_VEN")),
              iMeio = cds.fieldIndex(QStringLiteral("MEIO_PAGTO_VEN")), iParc = cds.fieldIndex(QStringLiteral("N_PAR_VEN")),
              iPed = cds.fieldIndex(QStringLiteral("N_PED_VEN")), iEnt = cds.fieldIndex(QStringLiteral("VLR_ENT_VEN")),
              iDes = cds.fieldIndex(QStringLiteral("VLR_DES_VEN")), iTot = cds.fieldIndex(QStringLiteral("VLR_TOTAL_VEN"));
    qv::Decimal soma;
    for (int r = 0; r < cds.recordCount(); ++r) {
        const qv::Decimal total = dinheiro(cds.valueAt(r, iTot)), desconto = dinheiro(cds.valueAt(r, iDes));
        soma += total;
        p.linha({cds.valueAt(r, iCod).toString(), cds.valueAt(r, iNome).toString(), cds.valueAt(r, iCond).toString(),
                 cds.valueAt(r, iMeio).toString(), cds.valueAt(r, iParc).toString(), cds.valueAt(r, iPed).toString(),
                 qv::formatFloat(kMoeda, dinheiro(cds.valueAt(r, iEnt))), qv::formatFloat(kMoeda, total + desconto),
                 qv::formatFloat(kMoeda, desconto), qv::formatFloat(kMoeda, total)});
    }
    p.fecharTabela();
    p.total(QStringLiteral("TOTAL FINAL DAS VENDAS.:"), qv::formatFloat(kMoeda, soma), kEstiloVermelho);
    gravar(kPaginaVendas, p.fechar(QStringLiteral("Resumo de Vendas"), m_agora, m_empresa));
}

void PaginasDiarias::GerarHtmlPagar()
{
    qv::finance::payables::PayablesGeneralList lista;
    lista.abrir(m_c,
                QStringLiteral("SELECT P.COD_FOR_PAG, F.NOME_FOR, P.DESCR_PAG, P.N_DOC_PAG, P.N_PARC_PAG, P.VLR_PAG, "
                               "P.VENC_PAG FROM PAGAR P JOIN FORNECEDOR F ON P.COD_FOR_PAG = F.AUTCOD_FOR "
                               "WHERE P.DATAPAG_PAG IS NULL AND P.VENC_PAG BETWEEN :DE AND :ATE "
                               "ORDER BY P.VENC_PAG, P.N_DOC_PAG"),
                {{QStringLiteral("DE"), m_agora.date().addDays(-kDiasAtras)}, {QStringLiteral("ATE"), m_agora.date()}});
    const qv::db::ClientDataset &cds = lista.CDS_PAGGERAL();
    Pagina p({{QStringLiteral("COD"), 50},
              {QStringLiteral("FORNECEDOR"), 400},
              {QStringLiteral("DESCRIÇÃO"), 250},
              {QStringLiteral("Nº DOC"), 80},
              {QStringLiteral("PARC"), 30, true},
              {QStringLiteral("VALOR"), 120},
              {QStringLiteral("VENCTO"), 70}});
    const int iCod = cds.fieldIndex(QStringLiteral("COD_FOR_PAG")), iNome = cds.fieldIndex(QStringLiteral("NOME_FOR")),
              iDesc = cds.fieldIndex(QStringLiteral("DESCR_PAG")), iDoc = cds.fieldIndex(QStringLiteral("N_DOC_PAG")),
              iParc = cds.fieldIndex(QStringLiteral("N_PARC_PAG")), iValor = cds.fieldIndex(QStringLiteral("VLR_PAG")),
              iVenc = cds.fieldIndex(QStringLiteral("VENC_PAG"));
    qv::Decimal soma;
    for (int r = 0; r < cds.recordCount(); ++r) {
        const qv::Decimal valor = dinheiro(cds.valueAt(r, iValor));
        soma += valor;
        p.linha({cds.valueAt(r, iCod).toString(), cds.valueAt(r, iNome).toString(), cds.valueAt(r, iDesc).toString(),
                 cds.valueAt(r, iDoc).toString(), cds.valueAt(r, iParc).toString(), qv::formatFloat(kMoeda, valor),
                 data(cds.valueAt(r, iVenc))});
    }
    p.fecharTabela(QStringLiteral(" Relatário compreende atrasadas nos últimos 15 dias "));
    p.total(QStringLiteral("TOTAL A PAGAR..................:"), qv::formatFloat(kMoeda, soma), kEstiloVermelho);
    gravar(kPaginaPagar, p.fechar(QStringLiteral("Contas a Pagar "), m_agora, m_empresa));
}

void PaginasDiarias::GerarHtmlReceber()
{
    namespace rec = qv::finance::receivables;
    qv::db::ClientDataset cds;
    rec::abrirGeral(cds, m_c,
                    rec::Consulta{QStringLiteral(
                                      "SELECT R.CODCLI_REC, C.NOME_CLI, R.CODPED_REC, R.N_PARC, R.VLR_REC, R.VENC_REC "
                                      "FROM RECEBER R JOIN CLIENTES C ON R.CODCLI_REC = C.COD_CLI "
                                      "WHERE COALESCE(R.TOTAL_REC, 0) <= 0 AND COALESCE(C.ATIVO_CLI, '') <> 'N' "
                                      "AND R.VENC_REC BETWEEN :DE AND :ATE ORDER BY R.VENC_REC, R.LANC_REC"),
                                  {{QStringLiteral("DE"), m_agora.date().addDays(-kDiasAtras)},
                                   {QStringLiteral("ATE"), m_agora.date()}}});
    Pagina p({{QStringLiteral("COD"), 10},
              {QStringLiteral("CLIENTE"), 400},
              {QStringLiteral("PEDIDO"), 80},
              {QStringLiteral("PARC"), 50, true},
              {QStringLiteral("VALOR"), 120},
              {QStringLiteral("VENCTO"), 120},
              {QStringLiteral("ATRASO"), 80}});
    const int iCod = cds.fieldIndex(QStringLiteral("CODCLI_REC")), iNome = cds.fieldIndex(QStringLiteral("NOME_CLI")),
              iPed = cds.fieldIndex(QStringLiteral("CODPED_REC")), iParc = cds.fieldIndex(QStringLiteral("N_PARC")),
              iValor = cds.fieldIndex(QStringLiteral("VLR_REC")), iVenc = cds.fieldIndex(QStringLiteral("VENC_REC"));
    qv::Decimal soma;
    for (int r = 0; r < cds.recordCount(); ++r) {
        const qv::Decimal valor = dinheiro(cds.valueAt(r, iValor));
        soma += valor;
        const auto atraso = rec::diasAtraso(cds.valueAt(r, iVenc).toDate(), QDate(), m_agora.date());
        p.linha({cds.valueAt(r, iCod).toString(), cds.valueAt(r, iNome).toString(), cds.valueAt(r, iPed).toString(),
                 cds.valueAt(r, iParc).toString(), qv::formatFloat(kMoeda, valor), data(cds.valueAt(r, iVenc)),
                 (atraso ? QString::number(*atraso) : QString()) + QStringLiteral(" dias")});
    }
    p.fecharTabela(QStringLiteral(" Relatário compreende atrasos nos últimos 15 dias "));
    p.total(QStringLiteral("TOTAL EM ATRASO.............:"), qv::formatFloat(kMoeda, soma), kEstiloVermelho);
    gravar(kPaginaReceber, p.fechar(QStringLiteral("Contas a Receber "), m_agora, m_empresa));
}

QString PaginasDiarias::gerarTodas()
{
    // an earlier day's page is never sent as today's
    for (const QString &pagina : paginas()) {
        const QString f = arquivo(pagina);
        if (QFileInfo::exists(f) && !QFile::remove(f))
            return QStringLiteral("não foi possível apagar %1").arg(f);
    }
    try {
        GerarHtmlCaixa();
        GerarHtmlPagar();
        GerarHtmlReceber();
        GerarHtmlVendas();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace qv::maintenance::online
