/*
 * Works out the linked prices of the fiscal panel and inserts a product into the fiscal database
 * with the panel's values laid over the source row. The panel helpers share numero and texto, so
 * typed text becomes a Decimal, is calculated, and goes back as comma text. confirmarCopiaFiscal
 * does the checks that need no connection, opens the fiscal connection if it is closed and hands
 * over to copiarProdutoFiscal. That one reads under a first transaction, validates with none open,
 * then picks the code and inserts under a second. Refusals come back as a message plus, for some,
 * the field to focus; failures set estado to Falhou.
 */
#include "qv/stock/productextras/fiscalproduct.h"

#include "qv/config/configini.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/messages.h"
#include "qv/schema/schema.h"

#include <QFileInfo>

namespace qv::stock::productextras {

using qv::Decimal;
using qv::Messages;

namespace painelfiscal {

// Blank and unreadable text stay distinct: blank gives a zero Decimal, while text that does not
// parse gives nullopt, which the callers must test before dereferencing.
std::optional<Decimal> numero(const QString &t)
{
    if (t.trimmed().isEmpty())
        return Decimal();
    return Decimal::parse(t.trimmed());
}

// Trailing zeros go only when there is a decimal point, so "12.50" becomes "12,5" and "100.00"
// becomes "100", but a plain "100" keeps its zeros.
QString texto(Decimal d)
{
    QString t = d.toString();
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

// Cost 10 with margin 25 gives 10 + 10 × 25 / 100 = "12,5". A blank margin gives the cost itself.
std::optional<QString> precoPrazoDaMargem(const QString &custo, const QString &margem)
{
    const auto c = numero(custo), m = numero(margem);
    if (!c || !m)
        return std::nullopt;
    return texto(*c + *c * *m / Decimal(100));
}

// Cost 10 with credit price 15 gives 15 × 100 / 10 − 100 = "50". A price below the cost gives a
// negative margin.
std::optional<QString> margemDoPreco(const QString &custo, const QString &precoPrazo)
{
    const auto c = numero(custo), p = numero(precoPrazo);
    if (!c || !p)
        return std::nullopt;
    // Tested before the cost, so a blank price clears the margin even when the cost is blank too.
    // The empty string means "show nothing", whereas nullopt means there is no result.
    if (p->isZero())
        return QString();
    if (c->isZero())
        return std::nullopt; // no margin over a cost of 0
    return texto(*p * Decimal(100) / *c - Decimal(100));
}

// Credit price 20 with discount 10 gives 20 − 20 × 10 / 100 = "18".
std::optional<QString> precoVistaDoDesconto(const QString &precoPrazo, const QString &desconto)
{
    const auto p = numero(precoPrazo), d = numero(desconto);
    if (!p || !d)
        return std::nullopt;
    return texto(*p - *p * *d / Decimal(100));
}

// Credit price 20 with cash price 18 gives 100 − 18 × 100 / 20 = "10". A blank cash price counts
// as 0 and gives "100".
std::optional<QString> descontoDoPreco(const QString &precoPrazo, const QString &precoVista)
{
    const auto p = numero(precoPrazo), v = numero(precoVista);
    // A blank credit price also arrives here as zero, and it is the divisor below.
    if (!p || !v || p->isZero())
        return std::nullopt;
    return texto(Decimal(100) - *v * Decimal(100) / *p);
}

} // namespace painelfiscal

namespace {

// The columns of the copy: the product's own, except those the panel or the retail prices give.
const char *const kColunas[] = {
    "COD_PROD", "NOME_PROD", "ESTOQ_PROD", "CODBARRA_PROD", "USAR_PROD", "DATAC_PROD", "CODFOR_PROD", "UND_PROD",
    "CUST_PROD", "IPI_PROD", "ICMS_E_PROD", "FRETE_PROD", "CUSTF_PROD", "ML_PRAZO_PROD", "PV_VISTA_PROD", "PV_PRAZO_PROD",
    "DESC_MAX_PROD", "ML_PRAZOAT_PROD", "PV_VISTAAT_PROD", "PV_PRAZOAT_PROD", "DESC_MAXAT_PROD", "CODCLASSE_PROD",
    "CODSUBCLA_PROD", "COMISSAO_AV_PROD", "COMISSAO_AP_PROD", "COMISSAOAT_AV_PROD", "COMISSAOAT_AP_PROD",
    "ESTOQ_MIN_PROD", "FOTO_PROD", "ICMS_S_PROD", "CST_ICMS_PROD", "CST_IPI_PROD", "CST_PIS_PROD", "CST_CONFINS_PROD",
    "CFOP_PROD", "NCM_PROD", "MVA_PROD", "DATA_ATUAL_PC_PROD",
};

// Walks the map because the keys' letter case may differ from the column constants, which a plain
// lookup would miss. An absent column gives an invalid QVariant, which isNull() reports as null.
QVariant valorDe(const QVariantMap &m, const QString &coluna)
{
    for (auto it = m.begin(); it != m.end(); ++it)
        if (it.key().compare(coluna, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

QVariant dinheiro(Decimal d) { return d.toDouble(); }

} // namespace

ResultadoCopiaProduto copiarProdutoFiscal(qv::db::Connection &fiscal, const QVariantMap &produto, const PainelFiscal &painel,
                                          QWidget *pai)
{
    ResultadoCopiaProduto r;
    const QString nome = painel.nome.trimmed();
    try {
        // This read-only transaction lives only inside the try block, so it is gone before the
        // writing one starts.
        qv::db::Transaction tr(fiscal, qv::db::TransactionMode::ReadOnly);
        if (qv::db::selectRow(tr, QStringLiteral("SELECT FIRST 1 COD_PROD FROM PRODUTOS WHERE NOME_PROD = :N"),
                              {{QStringLiteral("N"), nome}})
            && !Messages::ask(msgfiscalprod::NomeExiste, pai, true, Messages::kTitle, qv::MsgIcon::Error)) {
            Messages::info(msgfiscalprod::Cancelado, pai);
            return r;
        }
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), pai);
        r.copia.estado = qv::stock::CopiaFiscal::Estado::Falhou;
        return r;
    }
    // Unlike the other numbers, a blank IPI is refused rather than read as 0; the operator has to
    // type "0".
    const auto ipi = painel.ipi.trimmed().isEmpty() ? std::nullopt : Decimal::parse(painel.ipi.trimmed());
    const auto estoque = painelfiscal::numero(painel.estoque), custo = painelfiscal::numero(painel.custo),
               margem = painelfiscal::numero(painel.margem), prazo = painelfiscal::numero(painel.precoPrazo),
               desconto = painelfiscal::numero(painel.desconto), vista = painelfiscal::numero(painel.precoVista);
    if (!ipi) {
        Messages::warning(msgfiscalprod::IpiInvalido, pai);
        r.foco = CampoFiscal::Ipi;
        return r;
    }
    if (!estoque || !custo || !margem || !prazo || !desconto || !vista) {
        Messages::warning(QStringLiteral("Informe números válidos no painel, com vírgula para as casas decimais."), pai);
        return r;
    }

    // Shows the detail first and the general failure second, then returns a copy of r. Every use
    // returns before the commit, so the insert is never confirmed on these paths.
    auto falhou = [&](const QString &texto) {
        Messages::error(texto, pai);
        Messages::error(msgfiscalprod::FalhaCopia, pai);
        r.copia.estado = qv::stock::CopiaFiscal::Estado::Falhou;
        return r;
    };
    try {
        qv::db::Transaction tr(fiscal);
        const QVariant proprio = valorDe(produto, QStringLiteral("COD_PROD"));
        qint64 codigo = 0;
        // A null code counts as taken, and the short circuit keeps the query from running with it.
        // If the product's code is 120 and PESQ_CODPROD has no 120, the copy keeps 120; otherwise
        // a new number is drawn.
        const bool ocupado = proprio.isNull()
                             || qv::db::selectRow(tr, QStringLiteral("SELECT FIRST 1 COD_PROD FROM PESQ_CODPROD WHERE COD_PROD = :C"),
                                                  {{QStringLiteral("C"), proprio}})
                                    .has_value();
        if (ocupado) {
            codigo = qv::datamodule::TDM::novoId(tr, QStringLiteral("SP_GEN_PRODUTOS_ID"));
        } else {
            codigo = proprio.toLongLong();
            // Caught here so that a generator failure shows its own message instead of the general
            // handler's text.
            try {
                // the fiscal generator follows the code forward, never back
                qv::schema::moverGerador(tr, QStringLiteral("COD_PRODUTO"), codigo);
            } catch (const std::exception &) {
                return falhou(qv::stock::msgfiscal::FalhaGerador);
            }
        }
        // Starts from the source value of every column in kColunas; the assignments below then
        // replace some. A column without an assignment, such as NCM_PROD, is carried over
        // unchanged.
        QVariantMap v;
        for (const char *c : kColunas) {
            const QString col = QString::fromLatin1(c);
            v.insert(col, valorDe(produto, col));
        }
        v[QStringLiteral("COD_PROD")] = codigo;
        v[QStringLiteral("NOME_PROD")] = nome;
        v[QStringLiteral("ESTOQ_PROD")] = estoque->toDouble();
        v[QStringLiteral("CUST_PROD")] = dinheiro(*custo);
        v[QStringLiteral("CUSTF_PROD")] = dinheiro(*custo);
        v[QStringLiteral("IPI_PROD")] = qv::db::toVariant(*ipi);
        v[QStringLiteral("ML_PRAZO_PROD")] = margem->toDouble();
        v[QStringLiteral("PV_PRAZO_PROD")] = dinheiro(*prazo);
        v[QStringLiteral("DESC_MAX_PROD")] = desconto->toDouble();
        v[QStringLiteral("PV_VISTA_PROD")] = dinheiro(*vista);
        // These read from produto because v already holds the panel's prices. With a source credit
        // price of 20 and 15 typed, PV_PRAZO_PROD gets 15 and PV_PRAZOAT_PROD gets 20. The
        // source's own values in these target columns are dropped.
        v[QStringLiteral("ML_PRAZOAT_PROD")] = valorDe(produto, QStringLiteral("ML_PRAZO_PROD"));
        v[QStringLiteral("PV_PRAZOAT_PROD")] = valorDe(produto, QStringLiteral("PV_PRAZO_PROD"));
        v[QStringLiteral("DESC_MAXAT_PROD")] = valorDe(produto, QStringLiteral("DESC_MAX_PROD"));
        v[QStringLiteral("PV_VISTAAT_PROD")] = valorDe(produto, QStringLiteral("PV_VISTA_PROD"));
        v[QStringLiteral("COMISSAOAT_AV_PROD")] = valorDe(produto, QStringLiteral("COMISSAO_AV_PROD"));
        v[QStringLiteral("COMISSAOAT_AP_PROD")] = valorDe(produto, QStringLiteral("COMISSAO_AP_PROD"));
        v[QStringLiteral("DATA_ATUAL_PC_PROD")] = valorDe(produto, QStringLiteral("DATA_ULT_COMPRA_PROD"));
        v[QStringLiteral("USAR_PROD")] = QStringLiteral("S");
        QStringList cols, params;
        // Column and parameter names come from the same array that filled v, so each placeholder
        // has a value under its own name. A column added to kColunas joins the insert without a
        // change here.
        for (const char *c : kColunas) {
            cols << QString::fromLatin1(c);
            params << QLatin1Char(':') + QString::fromLatin1(c);
        }
        try {
            qv::db::execute(tr, QStringLiteral("INSERT INTO PRODUTOS (%1) VALUES (%2)")
                                    .arg(cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
                            v);
        } catch (const qv::db::DbError &e) {
            return falhou(msgfiscalprod::FalhaParametros + e.message());
        }
        tr.commit();
        // Set after the commit, so a commit that throws reports no code.
        r.copia.codigo = codigo;
    } catch (const std::exception &e) {
        // DbError carries its text in message(); other exceptions only offer what().
        const auto *db = dynamic_cast<const qv::db::DbError *>(&e);
        return falhou(db ? db->message() : QString::fromUtf8(e.what()));
    }
    r.copia.estado = qv::stock::CopiaFiscal::Estado::Copiado;
    Messages::info(msgfiscalprod::Copiado, pai);
    return r;
}

ResultadoCopiaProduto confirmarCopiaFiscal(qv::datamodule::TDM &dm, const QVariantMap &produto, const PainelFiscal &painel,
                                           QWidget *pai)
{
    ResultadoCopiaProduto r;
    const auto custo = painelfiscal::numero(painel.custo);
    // A blank cost parses as zero, so blank, "0" and unreadable text all get the same request.
    if (!custo || custo->isZero()) {
        Messages::warning(msgfiscalprod::InformeCusto, pai);
        r.foco = CampoFiscal::Custo;
        return r;
    }
    const QString caminho = qv::config::ConfigIni().caminhoBancoFiscal().trimmed();
    if (caminho.isEmpty()) {
        Messages::warning(msgfiscalprod::SemCaminho, pai);
        r.foco = CampoFiscal::Nome;
        return r;
    }
    // A server path names a file on another machine, so only a local path can be tested here.
    // isFile also turns down a path that is just a folder.
    if (!qv::config::ConfigIni::ehCaminhoServidor(caminho) && !QFileInfo(caminho).isFile()) {
        Messages::warning(msgfiscalprod::BancoNaoEncontrado + caminho, pai);
        return r;
    }
    if (!dm.CONEX_TF.isOpen()) {
        QString erro;
        if (!qv::stock::conectarBancoFiscal(dm, &erro)) {
            // The connection helper's text names the supplier screen's field, so it is reworded
            // for the product screen.
            Messages::error(erro.replace(QStringLiteral("NOME DO FORNECEDOR"), QStringLiteral("PRODUTO")), pai);
            return r;
        }
    }
    return copiarProdutoFiscal(dm.CONEX_TF, produto, painel, pai);
}

} // namespace qv::stock::productextras
