#include "qv/stock/labelsheets/labelrun.h"

#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/report/rowsource.h"

#include <cmath>

namespace qv::stock::labelsheets {

using qv::db::Transaction;
using qv::db::TransactionMode;

bool Etiqueta::vazia() const
{
    if (!codigo.isEmpty())
        return false;
    for (const QString &s : c)
        if (!s.isEmpty())
            return false;
    return true;
}

static qv::Decimal dec(const QVariant &v) { return qv::report::variantDecimal(v); }

FolhaEtiqueta FolhaEtiqueta::deRegistro(const QVariantMap &r)
{
    FolhaEtiqueta f;
    f.codigo = r.value(QStringLiteral("AUTCOD_ETI")).toInt();
    f.nome = r.value(QStringLiteral("NOME_ETI")).toString();
    f.colunas = dec(r.value(QStringLiteral("COL_ETI")));
    f.espaco = dec(r.value(QStringLiteral("ESP_ETI")));
    f.altura = dec(r.value(QStringLiteral("ALT_ETI")));
    f.largura = dec(r.value(QStringLiteral("LARG_ETI")));
    f.margemEsq = dec(r.value(QStringLiteral("M_PAG_ESQ_ETI")));
    f.margemDir = dec(r.value(QStringLiteral("M_PAG_DIR_ETI")));
    f.margemSup = dec(r.value(QStringLiteral("M_PAG_SUP_ETI")));
    f.margemInf = dec(r.value(QStringLiteral("M_PAG_INF_ETI")));
    f.fonte = r.value(QStringLiteral("FONT_ETI")).toInt();
    return f;
}

std::optional<FolhaEtiqueta> FolhaEtiqueta::ler(qv::db::Connection &con, int codigo)
{
    Transaction tr(con, TransactionMode::ReadOnly);
    const auto rows = qv::db::selectRows(tr, QStringLiteral("SELECT * FROM ETIQUETAS WHERE AUTCOD_ETI = :C"),
                                         {{QStringLiteral("C"), codigo}});
    tr.commit();
    if (rows.isEmpty())
        return std::nullopt;
    return deRegistro(rows.first());
}

std::vector<FolhaEtiqueta> listarFolhas(qv::db::Connection &con)
{
    Transaction tr(con, TransactionMode::ReadOnly);
    const auto rows = qv::db::selectRows(tr, QStringLiteral("SELECT * FROM ETIQUETAS ORDER BY AUTCOD_ETI"));
    tr.commit();
    std::vector<FolhaEtiqueta> out;
    for (const QVariantMap &r : rows)
        out.push_back(FolhaEtiqueta::deRegistro(r));
    return out;
}

std::optional<Recusa> verificarPedido(const PedidoEtiquetas &p, const std::optional<FolhaEtiqueta> &folha)
{
    if (!folha)
        return Recusa{kSemFolha, Recusa::ListaFolhas};
    if (p.papel == Papel::Nenhum)
        return Recusa{kSemPapel, Recusa::ListaPapel};
    // continuous rolls carry product labels only
    if (p.papel == Papel::Continuo && p.fonte != Fonte::Produtos)
        return Recusa{kContinuoSoProdutos, Recusa::ListaPapel, Recusa::Aviso};
    if (p.forma == Forma::Planilha)
        return std::nullopt; // the spreadsheet needs only the sheet and the paper
    if (p.fonte == Fonte::Produtos && p.modelo == Modelo::Nenhum)
        return Recusa{kSemModelo, Recusa::ListaModelo};
    if (p.fonte == Fonte::Fornecedores && p.pesquisa == Pesquisa::Nenhuma)
        return Recusa{kFornecedorSemPesquisa, Recusa::ListaPesquisa};
    const int colunas = folha->numColunas();
    if (p.papel == Papel::Continuo && colunas > 2 && p.larguraRolo < 90)
        return Recusa{kRoloEstreito, Recusa::CampoLargura, Recusa::AvisoQuorvel};
    if (p.papel == Papel::Continuo && p.larguraRolo <= 0)
        return Recusa{kSemLargura, Recusa::CampoLargura};
    if (p.fonte == Fonte::Fornecedores && colunas > 2)
        return Recusa{kFornecedorColunas, Recusa::ListaFolhas, Recusa::Simples};
    return std::nullopt;
}

std::optional<qv::controls::TBarCodeTipo> simbologiaDoCodigo(const QString &codigo)
{
    using qv::controls::TBarCodeTipo;
    const QString t = codigo.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return std::nullopt;
    TBarCodeTipo tipo;
    switch (t.size()) {
    case 13: tipo = TBarCodeTipo::btCodeEAN13; break;
    case 8: tipo = TBarCodeTipo::btCodeEAN8; break;
    case 12: tipo = TBarCodeTipo::btCodeUPCA; break;
    default: return std::nullopt;
    }
    if (qv::controls::eanCheckDigit(t.left(t.size() - 1)) != t.back().digitValue())
        return std::nullopt;
    return tipo;
}

int LabelRun::quantidadePorEstoque(double estoque)
{
    if (!(estoque >= 1))
        return 0;
    const qv::Decimal q = qv::Decimal::fromDouble(estoque).roundedHalfEven(0);
    return int(q.toDouble());
}

namespace {

void vazias(std::vector<Etiqueta> &out, int posicao)
{
    for (int i = 0; i < LabelRun::vaziasAntes(posicao); ++i)
        out.push_back(Etiqueta{});
}

QString texto(const QVariantMap &r, const char *campo) { return r.value(QString::fromLatin1(campo)).toString().trimmed(); }

} // namespace

std::vector<Etiqueta> LabelRun::produtos(const PedidoEtiquetas &p)
{
    m_semBarras.clear();
    QString where;
    QVariantMap par;
    switch (p.pesquisa) {
    case Pesquisa::Codigo:
        where = QStringLiteral("COD_PROD BETWEEN :A AND :B");
        par = {{QStringLiteral("A"), p.codigoInicial}, {QStringLiteral("B"), p.codigoFinal}};
        break;
    case Pesquisa::DataCadastro:
        where = QStringLiteral("DATAC_PROD BETWEEN :A AND :B");
        par = {{QStringLiteral("A"), p.dataInicial}, {QStringLiteral("B"), p.dataFinal}};
        break;
    case Pesquisa::MostrarTodos:
        where = QStringLiteral("USAR_PROD = 'S'");
        break;
    case Pesquisa::Nenhuma:
        return {};
    }
    Transaction tr(m_con, TransactionMode::ReadOnly);
    const auto rows = qv::db::selectRows(
        tr, QStringLiteral("SELECT COD_PROD, NOME_PROD, PV_PRAZO_PROD, CODBARRA_PROD, ESTOQ_PROD FROM PRODUTOS WHERE ")
                + where + QStringLiteral(" ORDER BY COD_PROD"),
        par);
    tr.commit();

    std::vector<Etiqueta> out;
    vazias(out, p.posicaoInicial);
    const int total = int(rows.size());
    int feitas = 0;
    for (const QVariantMap &r : rows) {
        const int n = p.umaPorEstoque ? quantidadePorEstoque(r.value(QStringLiteral("ESTOQ_PROD")).toDouble()) : 1;
        if (n > 0) {
            Etiqueta e;
            e.codigo = qv::report::formatValue(r.value(QStringLiteral("COD_PROD")), QStringLiteral("#00000"));
            e.c[0] = texto(r, "NOME_PROD");
            e.c[2] = texto(r, "CODBARRA_PROD");
            const QVariant preco = r.value(QStringLiteral("PV_PRAZO_PROD"));
            if (p.forma == Forma::Impressao) {
                if (p.incluirPreco)
                    e.c[1] = qv::report::formatValue(preco.isNull() ? QVariant(0.0) : preco, QStringLiteral("R$ #,##0.00"));
                e.cv1 = QVariant();
            } else {
                e.cv1 = p.incluirPreco ? QVariant(qv::report::variantDecimal(preco).roundedHalfAwayFromZero(2).toDouble())
                                       : QVariant(0.0);
            }
            if (!e.c[2].isEmpty() && !simbologiaDoCodigo(e.c[2]))
                m_semBarras << e.codigo + QStringLiteral(" - ") + e.c[0];
            for (int i = 0; i < n; ++i)
                out.push_back(e);
        }
        if (progresso)
            progresso(++feitas, total);
    }
    return out;
}

std::vector<Etiqueta> LabelRun::fornecedores(const PedidoEtiquetas &p)
{
    m_semBarras.clear();
    QString sql = QStringLiteral(
        "SELECT NOME_FOR, END_FOR, BAIRRO_FOR, CEP_FOR, CIDADE_FOR, UF_FOR FROM FORNECEDOR");
    QVariantMap par;
    if (p.pesquisa == Pesquisa::Codigo) {
        sql += QStringLiteral(" WHERE AUTCOD_FOR BETWEEN :A AND :B");
        par = {{QStringLiteral("A"), p.codigoInicial}, {QStringLiteral("B"), p.codigoFinal}};
    } else if (p.pesquisa != Pesquisa::MostrarTodos) {
        return {};
    }
    sql += QStringLiteral(" ORDER BY AUTCOD_FOR");
    Transaction tr(m_con, TransactionMode::ReadOnly);
    const auto rows = qv::db::selectRows(tr, sql, par);
    tr.commit();
    return enderecos(rows, p.posicaoInicial, {"NOME_FOR", "END_FOR", "BAIRRO_FOR", "CEP_FOR", "CIDADE_FOR", "UF_FOR"});
}

// Address labels: the six columns named, in order, as C1..C6.
std::vector<Etiqueta> LabelRun::enderecos(const QList<QVariantMap> &rows, int posicaoInicial,
                                          const std::array<const char *, 6> &campos)
{
    std::vector<Etiqueta> out;
    vazias(out, posicaoInicial);
    int feitas = 0;
    for (const QVariantMap &r : rows) {
        Etiqueta e;
        for (size_t i = 0; i < campos.size(); ++i)
            e.c[i] = texto(r, campos[i]);
        out.push_back(e);
        if (progresso)
            progresso(++feitas, int(rows.size()));
    }
    return out;
}

std::vector<Etiqueta> LabelRun::clientes(const PedidoEtiquetas &p, const OrigemClientes &origem, const QDate &hoje)
{
    m_semBarras.clear();
    QList<QVariantMap> rows;
    if (origem.filtro().trimmed().compare(kFiltroAtraso, Qt::CaseInsensitive) != 0) {
        rows = origem.clientesFiltrados();
    } else {
        Transaction tr(m_con, TransactionMode::ReadOnly);
        rows = qv::db::selectRows(
            tr, QStringLiteral(
                    "SELECT C.COD_CLI, C.NOME_CLI, C.END_CLI, C.BAIRRO_CLI, C.CEP_CLI, C.CIDADE_CLI, C.ESTADO_CLI "
                    "FROM CLIENTES C WHERE EXISTS (SELECT 1 FROM RECEBER R WHERE R.CODCLI_REC = C.COD_CLI "
                    "AND R.DATAPAG_REC IS NULL AND R.VENC_REC BETWEEN :D1 AND :D2 AND R.VENC_REC <= :LIMITE) "
                    "ORDER BY C.NOME_CLI, C.COD_CLI"),
            {{QStringLiteral("D1"), origem.dataInicial()},
             {QStringLiteral("D2"), origem.dataFinal()},
             {QStringLiteral("LIMITE"), hoje.addDays(-origem.diasAtraso())}});
        tr.commit();
    }
    return enderecos(rows, p.posicaoInicial, {"NOME_CLI", "END_CLI", "BAIRRO_CLI", "CEP_CLI", "CIDADE_CLI", "ESTADO_CLI"});
}

void encherPlanilha(qv::db::ClientDataset &ds, const std::vector<Etiqueta> &linhas)
{
    using qv::db::FieldType;
    ds.close();
    ds.createDataset({{QStringLiteral("CODIGO"), FieldType::String, 10},
                      {QStringLiteral("C1"), FieldType::String, 90},
                      {QStringLiteral("CV1"), FieldType::Double},
                      {QStringLiteral("C3"), FieldType::String, 90}});
    for (const Etiqueta &e : linhas) {
        ds.append();
        ds.setValue(QStringLiteral("CODIGO"), e.codigo);
        ds.setValue(QStringLiteral("C1"), e.c[0]);
        ds.setValue(QStringLiteral("CV1"), e.cv1.isNull() ? QVariant(0.0) : e.cv1);
        ds.setValue(QStringLiteral("C3"), e.c[2]);
        ds.post();
    }
    ds.first();
}

} // namespace qv::stock::labelsheets
