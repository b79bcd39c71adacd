#include "qv/stock/reports/listaclientes.h"

#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/maiusculas.h"
#include "qv/stock/control/relatorios.h"

namespace qv::stock::reports {

using qv::report::Report;
using qv::report::SysData;

QStringList itensCampoCliente()
{
    return {QStringLiteral("Cidade"), QStringLiteral("Bairro"), QStringLiteral("UF"), QStringLiteral("Endereço"),
            QStringLiteral("Estado Civil"), QStringLiteral("Limite de Crédito"), QStringLiteral("Tipo Comercial"),
            QStringLiteral("Listar Todos")};
}

QStringList operadoresLimite()
{
    return {QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<="),
            QStringLiteral("<>")};
}

bool filtroCompleto(const FiltroClientes &f)
{
    if (!f.campo)
        return false;
    if (*f.campo == CampoCliente::Todos)
        return true;
    if (*f.campo == CampoCliente::LimiteCredito)
        return f.limite.has_value() && f.operador >= 0 && f.operador < operadoresLimite().size();
    return !f.texto.trimmed().isEmpty();
}

bool abrirListaClientes(qv::db::ClientDataset &ds, qv::db::Connection &c, const FiltroClientes &f)
{
    if (!filtroCompleto(f))
        return false;
    static const char *const colunas[] = {"CIDADE_CLI", "BAIRRO_CLI", "ESTADO_CLI", "END_CLI", "ESTCIVIL_CLI",
                                          "LIMITECRED_CLI", "TIPO_CLI"};
    QString cond;
    QVariantMap par;
    if (*f.campo == CampoCliente::LimiteCredito) {
        cond = QStringLiteral(" where LIMITECRED_CLI ") + operadoresLimite().at(f.operador) + QStringLiteral(" :V");
        par.insert(QStringLiteral("V"), f.limite->toDouble());
    } else if (*f.campo != CampoCliente::Todos) {
        static const char *const comparacoes[] = {" = :V", " CONTAINING :V", " STARTING WITH :V"};
        cond = QStringLiteral(" where UPPER(") + QString::fromLatin1(colunas[int(*f.campo)]) + QLatin1Char(')')
               + QString::fromLatin1(comparacoes[int(f.correspondencia)]);
        par.insert(QStringLiteral("V"), qv::ui::maiusculas(f.texto));
    }
    ds.close();
    ds.open(c, QStringLiteral("select * from CLIENTES") + cond + QStringLiteral(" order by COD_CLI"), par);
    return true;
}

namespace {

void cabecalho(Report &r, const QString &empresa, qreal altura)
{
    auto &ph = r.pageHeader(altura);
    ph.label(0, 0, 560, 20, empresa).name(QStringLiteral("QRL_EMPRESA")).size(14).bold();
    ph.label(570, 0, 60, 16, QStringLiteral("Emissão:")).size(10);
    ph.sysData(630, 0, 80, 16, SysData::Date).size(10);
}

} // namespace

std::unique_ptr<Report> QRP_LISTACLIENTE(int modelo, const qv::db::ClientDataset &ds, const QString &empresa)
{
    auto r = std::make_unique<Report>(QStringLiteral("Relatório de Clientes"));
    r->setPage(qv::report::PageSetup::a4().margins(10));
    r->setDataSource(std::make_unique<qv::stock::control::LinhasDoDataset>(ds));
    cabecalho(*r, empresa, modelo == 1 ? 68 : 50);
    auto &ph = *r->pageHeaderBand();
    ph.label(0, 24, 710, 20, QStringLiteral("LISTA DE CLIENTES")).size(13).bold().center();
    if (modelo == 1) {
        struct Col { int x, w; const char *titulo, *campo, *mascara; };
        static const Col cols[] = {{0, 40, "CÓD.", "COD_CLI", "#0000"},      {40, 200, "NOME DO CLIENTE", "NOME_CLI", ""},
                                   {240, 110, "CIDADE", "CIDADE_CLI", ""},   {350, 25, "UF", "ESTADO_CLI", ""},
                                   {375, 95, "CPF", "CPFCNPJ_CLI", ""},      {470, 90, "RG", "RG_INSC_CLI", ""},
                                   {560, 70, "DT NASC", "DATANASC_CLI", ""}, {630, 80, "FONE 1", "FONE1_CLI", ""}};
        auto &d = r->detail(14);
        for (const Col &c : cols) {
            ph.label(c.x, 50, c.w, 16, QString::fromUtf8(c.titulo)).size(9).bold();
            auto &f = d.field(c.x, 0, c.w, 14, QString::fromLatin1(c.campo)).size(9).clipped();
            if (*c.mascara)
                f.mask(QString::fromLatin1(c.mascara));
        }
        ph.shape(0, 66, 710, 1, qv::report::Shape::HorizontalLine);
    } else {
        const bool detalhada = modelo == 3;
        auto &d = r->detail(detalhada ? 92 : 52);
        auto rot = [&](qreal x, qreal y, qreal w, const char *t) { d.label(x, y, w, 14, QString::fromUtf8(t)).size(9).bold(); };
        auto cam = [&](qreal x, qreal y, qreal w, const char *f) -> qv::report::DbText & {
            return d.field(x, y, w, 14, QString::fromLatin1(f)).size(9).clipped();
        };
        cam(0, 2, 40, "COD_CLI").mask(QStringLiteral("#0000")).bold();
        cam(40, 2, 270, "NOME_CLI").bold();
        rot(315, 2, 30, "CPF:");
        cam(345, 2, 100, "CPFCNPJ_CLI");
        rot(450, 2, 25, "RG:");
        cam(475, 2, 95, "RG_INSC_CLI");
        rot(575, 2, 60, "D. NASC.:");
        cam(635, 2, 75, "DATANASC_CLI");
        rot(0, 18, 40, "END.:");
        cam(40, 18, 270, "END_CLI");
        cam(315, 18, 150, "COMPL_CLI");
        rot(470, 18, 55, "BAIRRO:");
        cam(525, 18, 185, "BAIRRO_CLI");
        rot(0, 34, 55, "CIDADE:");
        cam(55, 34, 170, "CIDADE_CLI");
        rot(230, 34, 25, "UF:");
        cam(255, 34, 30, "ESTADO_CLI");
        rot(290, 34, 50, "FONE1:");
        cam(340, 34, 90, "FONE1_CLI");
        rot(435, 34, 50, "FONE2:");
        cam(485, 34, 90, "FONE2_CLI");
        if (detalhada) {
            rot(580, 34, 45, "FONE3:");
            cam(625, 34, 85, "FONE3_CLI");
            rot(0, 50, 75, "EST. CIVIL:");
            cam(75, 50, 110, "ESTCIVIL_CLI");
            rot(190, 50, 40, "PROF.:");
            cam(230, 50, 130, "PROF_CLI");
            rot(365, 50, 70, "TRABALHO:");
            cam(435, 50, 140, "TRAB_CLI");
            rot(580, 50, 45, "CARGO:");
            cam(625, 50, 85, "CARGO_CLI");
            rot(0, 66, 50, "RENDA:");
            cam(50, 66, 90, "RENDA_CLI").mask(QStringLiteral("R$ #,##0.00"));
            rot(145, 66, 105, "LIMITE CRÉDITO:");
            cam(250, 66, 90, "LIMITECRED_CLI").mask(QStringLiteral("R$ #,##0.00"));
            rot(345, 66, 110, "SLD. DISPONÍVEL:");
            cam(455, 66, 90, "SALDO_CRED").mask(QStringLiteral("R$ #,##0.00"));
            rot(550, 66, 115, "VENCTO ROTATIVO:");
            cam(665, 66, 45, "VENC_ROT_CLI");
        }
        d.shape(0, detalhada ? 88 : 50, 710, 1, qv::report::Shape::HorizontalLine);
    }
    auto &pf = r->pageFooter(20);
    pf.label(0, 2, 120, 16, QStringLiteral("Total de Clientes:")).size(10).bold();
    pf.label(120, 2, 100, 16, QString::number(ds.isOpen() ? ds.recordCount() : 0)).name(QStringLiteral("QRL_TOTALCLI")).size(10);
    pf.sysData(600, 2, 110, 16, SysData::PageNumber).prefix(QStringLiteral("Pág.: ")).size(10).alignRight();
    return r;
}

QStringList itensRelacionarPor()
{
    return {QStringLiteral("TODOS OS PRODUTOS"), QStringLiteral("FORNECEDOR"), QStringLiteral("CLASSE"),
            QStringLiteral("SUBCLASSE")};
}

QList<qv::stock::control::ItemLista> itensRelacionar(qv::db::Connection &c, RelacionarPor r)
{
    QString sql;
    switch (r) {
    case RelacionarPor::Fornecedor:
        sql = QStringLiteral("SELECT AUTCOD_FOR AS COD, COALESCE(NOME_FOR, '') || '|' || AUTCOD_FOR AS TXT FROM FORNECEDOR "
                             "ORDER BY NOME_FOR");
        break;
    case RelacionarPor::Classe:
        sql = QStringLiteral("SELECT AUTCOD_CLA AS COD, AUTCOD_CLA || '|' || COALESCE(NOME_CLA, '') AS TXT FROM CLASSE "
                             "ORDER BY AUTCOD_CLA");
        break;
    case RelacionarPor::Subclasse:
        sql = QStringLiteral("SELECT COD_SUBCLA AS COD, COALESCE(COD_SUBCLA, '') || '|' || COALESCE(NOME_SUB, '') AS TXT "
                             "FROM SUBCLASSE ORDER BY COD_SUBCLA");
        break;
    default:
        return {};
    }
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    QList<qv::stock::control::ItemLista> l;
    for (const QVariantMap &row : qv::db::selectRows(tr, sql))
        l.append({row.value(QStringLiteral("TXT")).toString(), row.value(QStringLiteral("COD"))});
    return l;
}

void abrirEstoqueMinimo(qv::db::ClientDataset &ds, qv::db::Connection &c, RelacionarPor r, const QVariant &codigo)
{
    static const char *const cond[] = {"", " AND P.CODFOR_PROD = :K", " AND P.CODCLASSE_PROD = :K",
                                       " AND P.CODSUBCLA_PROD = :K"};
    QVariantMap par;
    if (r == RelacionarPor::Subclasse)
        par.insert(QStringLiteral("K"), codigo.toString());
    else if (r != RelacionarPor::Todos)
        par.insert(QStringLiteral("K"), codigo.toLongLong());
    ds.close();
    ds.open(c,
            QStringLiteral("SELECT P.COD_PROD, P.NOME_PROD, F.NOME_FOR, P.ESTOQ_PROD, P.DATA_ULT_COMPRA_PROD, P.CUST_PROD "
                           "FROM PRODUTOS P LEFT JOIN FORNECEDOR F ON F.AUTCOD_FOR = P.CODFOR_PROD "
                           "WHERE P.ESTOQ_PROD <= P.ESTOQ_MIN_PROD AND P.USAR_PROD = 'S'")
                + QString::fromLatin1(cond[int(r)]) + QStringLiteral(" ORDER BY P.COD_PROD"),
            par);
}

Decimal somaEstoque(const qv::db::ClientDataset &ds)
{
    Decimal s;
    if (!ds.isOpen())
        return s;
    const int i = ds.fieldIndex(QStringLiteral("ESTOQ_PROD"));
    for (int r = 0; r < ds.recordCount(); ++r)
        s += Decimal::fromDouble(ds.valueAt(r, i).toDouble(), 3);
    return s;
}

std::unique_ptr<Report> QRP_RELA_ESTOQ_MIN(const qv::db::ClientDataset &ds, const QString &empresa, const QString &listar,
                                           const Decimal &totalEstoque)
{
    auto r = std::make_unique<Report>(QStringLiteral("Relatório de Produtos que Atingiram o Estoque Mìnimo"));
    r->setPage(qv::report::PageSetup::a4().margins(10));
    r->setDataSource(std::make_unique<qv::stock::control::LinhasDoDataset>(ds));
    cabecalho(*r, empresa, 90);
    auto &ph = *r->pageHeaderBand();
    ph.label(0, 24, 710, 20, QStringLiteral("RELAÇÃO DE PRODUTOS COM ESTOQUE MÍNIMO ATINGIDO")).size(13).bold().center();
    ph.label(0, 50, 60, 16, QStringLiteral("LISTAR:")).size(10).bold();
    ph.label(60, 50, 650, 16, listar).name(QStringLiteral("QRL_LISTAR")).size(10);
    struct Col { int x, w; const char *titulo, *campo, *mascara; bool direita; };
    static const Col cols[] = {{0, 55, "CÓDIGO", "COD_PROD", "#00000", false},
                               {55, 250, "DESCRIÇÃO DO PRODUTO", "NOME_PROD", "", false},
                               {305, 170, "FORNECEDOR", "NOME_FOR", "", false},
                               {475, 60, "ESTOQ", "ESTOQ_PROD", "#00", true},
                               {545, 80, "ÚLT.COMPRA", "DATA_ULT_COMPRA_PROD", "", false},
                               {625, 85, "CUSTO UNIT.", "CUST_PROD", "#,##0.00", true}};
    auto &d = r->detail(15);
    for (const Col &c : cols) {
        auto &t = ph.label(c.x, 72, c.w, 16, QString::fromUtf8(c.titulo)).size(10).bold();
        auto &f = d.field(c.x, 0, c.w, 15, QString::fromLatin1(c.campo)).size(10).clipped();
        if (*c.mascara)
            f.mask(QString::fromLatin1(c.mascara));
        if (c.direita) {
            t.alignRight();
            f.alignRight();
        }
    }
    ph.shape(0, 88, 710, 1, qv::report::Shape::HorizontalLine);
    auto &s = r->summary(44);
    s.label(0, 4, 150, 16, QStringLiteral("TOTAL DE ÍTENS:")).size(11).bold();
    s.label(150, 4, 100, 16, QString::number(ds.isOpen() ? ds.recordCount() : 0)).name(QStringLiteral("QRL_TOTALITENS")).size(11);
    s.label(0, 22, 150, 16, QStringLiteral("TOTAL NO ESTOQUE:")).size(11).bold();
    s.label(150, 22, 100, 16, qv::formatFloat(QStringLiteral("0.###"), totalEstoque)).name(QStringLiteral("QRL_TOTALPROD")).size(11);
    auto &pf = r->pageFooter(20);
    pf.sysData(600, 2, 110, 16, SysData::PageNumber).prefix(QStringLiteral("Pág.: ")).size(10).alignRight();
    return r;
}

} // namespace qv::stock::reports
