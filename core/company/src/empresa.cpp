/*
 * Keeps the EMPRESA record between the dataset and the window. A change starts in alterar(), and
 * salvar() then refuses bad numbers and documents, copies the values into the dataset and applies
 * them in one transaction; cancelar() drops them instead. The dataset belongs to the caller and
 * carries the edit state: editando() and podeFechar() read it, so a record left in edit blocks
 * closing. The main window learns of the result through two optional callbacks, one after a save
 * and one on closing.
 */
#include "qv/company/empresa.h"

#include "qv/db/connection.h"
#include "qv/db/types.h"
#include "qv/decimal.h"
#include "qv/db/error.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"
#include "qv/validation/cpfcnpj.h"

namespace qv::company {

using qv::Messages;

QString DocumentoVerificado::mensagem() const
{
    if (tipo == Documento::CpfInvalido)
        return msg::CpfInvalido;
    if (tipo == Documento::CnpjInvalido)
        return msg::CnpjInvalido;
    return {};
}

// Goes by length alone, so it needs bare characters: "529.982.247-25" with its punctuation is 14
// long and would be cut up as a CNPJ. A text of another length comes back unchanged.
QString formatarDocumento(const QString &n)
{
    if (n.size() == 11)
        return n.mid(0, 3) + QLatin1Char('.') + n.mid(3, 3) + QLatin1Char('.') + n.mid(6, 3) + QLatin1Char('-') + n.mid(9, 2);
    if (n.size() == 14)
        return n.mid(0, 2) + QLatin1Char('.') + n.mid(2, 3) + QLatin1Char('.') + n.mid(5, 3) + QLatin1Char('/') + n.mid(8, 4)
               + QLatin1Char('-') + n.mid(12, 2);
    return n;
}

DocumentoVerificado verificarDocumento(const QString &texto)
{
    DocumentoVerificado d;
    d.numero = qv::SemPontuacaoCPFCNPJ(texto);
    d.exibido = texto;
    if (d.numero.isEmpty())
        return d; // empty, or only the mask's blanks
    // The length picks the kind even for a wrong number, so that the message fits: ten digits fail
    // as a CPF, twelve as a CNPJ.
    const bool cpf = d.numero.size() <= 11;
    if (qv::ValidaCPFCNPJ(d.numero)) {
        d.tipo = cpf ? Documento::Cpf : Documento::Cnpj;
        d.exibido = formatarDocumento(d.numero);
    } else {
        d.tipo = cpf ? Documento::CpfInvalido : Documento::CnpjInvalido;
    }
    return d;
}

QString nomeJuros(int tipoJur)
{
    return tipoJur == 1 ? QStringLiteral("Juros Simples") : QStringLiteral("Juros Composto");
}

QString legendaNumerica(const QString &coluna)
{
    if (coluna == QLatin1String("COMIS_PADRAO_AV"))
        return QStringLiteral("Comissão P/ Vendas à vista");
    if (coluna == QLatin1String("COMIS_PADRAO_AP"))
        return QStringLiteral("Comissão P/ Vendas A Prazo");
    if (coluna == QLatin1String("TX_JUROS"))
        return QStringLiteral("Taxa");
    return {};
}

// Checks the columns in a fixed order and stops at the first bad one, so one message names one
// box. TForm_loja::salvar() calls it again to find which box gets the focus.
QString campoNumericoInvalido(const QVariantMap &valores)
{
    for (const char *c : {"COMIS_PADRAO_AV", "COMIS_PADRAO_AP", "TX_JUROS"}) {
        const QVariant v = valores.value(QString::fromLatin1(c));
        if (v.typeId() != QMetaType::QString)
            continue; // absent, null or already a number
        const QString t = v.toString().trimmed();
        if (!t.isEmpty() && !qv::Decimal::parse(t))
            return QString::fromLatin1(c);
    }
    return {};
}

namespace {
// The numeric boxes' texts as numbers: the commissions as decimals, the rate as floating.
QVariant valorNumerico(const QString &coluna, const QVariant &v)
{
    // A value that is not text passes as it is. The text "2,5" becomes the double 2.5 for TX_JUROS
    // and a decimal for a commission.
    if (v.typeId() != QMetaType::QString)
        return v;
    const auto d = qv::Decimal::parse(v.toString().trimmed());
    // An empty box ends here as null; salvar() has already refused other texts that do not parse.
    if (!d)
        return QVariant();
    return coluna == QLatin1String("TX_JUROS") ? QVariant(d->toDouble()) : qv::db::toVariant(*d);
}
} // namespace

CadastroEmpresa::CadastroEmpresa(qv::db::ClientDataset &cds, qv::db::Connection &conexao, ContextoEmpresa ctx)
    : m_cds(cds), m_conexao(conexao), m_ctx(std::move(ctx))
{
}

void CadastroEmpresa::abrir()
{
    // An edit still open from before is dropped, so opening again starts from the stored row.
    if (m_cds.isOpen() && m_cds.isEditing())
        m_cds.cancel();
    m_cds.close();
    m_cds.setCommandText(QStringLiteral("select * from EMPRESA"));
    m_cds.setUpdateTable(QStringLiteral("EMPRESA"));
    m_cds.setKeyFields({QStringLiteral("AUTCOD_EMP")});
    m_cds.open(m_conexao);
    // the key comes from the table's trigger when the first record is written
    m_cds.setFieldRequired(QStringLiteral("AUTCOD_EMP"), false);
    // Read-only also makes the loop in salvar() skip the key, should a caller pass it.
    m_cds.setFieldReadOnly(QStringLiteral("AUTCOD_EMP"), true);
}

void CadastroEmpresa::alterar()
{
    // Does nothing when the record is already in edit, which lets salvar() call it without losing
    // a change under way.
    if (!m_cds.isOpen())
        abrir();
    if (!m_cds.isEditing())
        m_cds.edit();
}

bool CadastroEmpresa::salvar(const QVariantMap &valores, bool jurosSimples, bool usarOS, QWidget *parent)
{
    // Both checks come before the dataset is touched, so a refusal changes neither the record nor
    // the ini file.
    if (const QString col = campoNumericoInvalido(valores); !col.isEmpty()) {
        Messages::warning(msg::NumeroInvalido.arg(legendaNumerica(col)), parent);
        return false;
    }
    const DocumentoVerificado doc = verificarDocumento(valores.value(QStringLiteral("CNPJ_EMP")).toString());
    if (!doc.valido()) {
        Messages::warning(doc.mensagem(), parent);
        return false;
    }
    alterar();
    try {
        for (auto it = valores.begin(); it != valores.end(); ++it) {
            if (!m_cds.hasField(it.key()) || m_cds.field(it.key()).readOnly)
                continue;
            QVariant v = legendaNumerica(it.key()).isEmpty() ? it.value() : valorNumerico(it.key(), it.value());
            // Blank text is stored as null, not as an empty string.
            if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
                v = QVariant();
            m_cds.setValue(it.key(), v);
        }
        // Replaces what the loop copied: "11.222.333/0001-81" is stored as "11222333000181".
        m_cds.setValue(QStringLiteral("CNPJ_EMP"), doc.numero.isEmpty() ? QVariant() : QVariant(doc.numero));
        m_cds.setValue(QStringLiteral("TIPO_JUR"), jurosSimples ? 1 : 0);
        m_cds.setValue(QStringLiteral("USAR_OS"), usarOS ? 1 : 0);
    } catch (const std::exception &e) {
        Messages::error(QString::fromUtf8(e.what()), parent);
        return false;
    }
    qv::config::ConfigIni(m_ctx.caminhoIni).gravarUfFiscor(valores.value(QStringLiteral("UF_EMP")).toString());
    try {
        // post() ends the edit and leaves the change pending in the dataset; applyUpdates() then
        // sends it to the database inside the transaction.
        m_cds.post();
        qv::db::runInTransaction(m_conexao, [&](qv::db::Transaction &tr) { m_cds.applyUpdates(tr); });
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), parent);
        // The failure may have come after post() had ended the edit, so the record goes back into
        // edit and the user can correct it and save again.
        if (!m_cds.isEditing())
            m_cds.edit();
        return false;
    } catch (const std::exception &e) {
        Messages::error(QString::fromUtf8(e.what()), parent);
        return false;
    }
    if (m_ctx.aoSalvar)
        m_ctx.aoSalvar(m_cds.value(QStringLiteral("NOME_FANT_EMP")).toString(), usarOS ? 1 : 0);
    Messages::info(msg::Gravados, parent);
    return true;
}

void CadastroEmpresa::cancelar()
{
    // Two levels to undo: the edit still open, then changes posted but not applied, as a failed
    // save can leave.
    if (m_cds.isEditing())
        m_cds.cancel();
    m_cds.cancelUpdates();
}

EmpresaPrincipal CadastroEmpresa::principal() const
{
    EmpresaPrincipal e;
    // A closed or empty table gives the struct's defaults, and podeFechar() hands those over as
    // they are.
    if (!m_cds.isOpen() || m_cds.isEmpty())
        return e;
    auto t = [&](const char *c) { return m_cds.value(QString::fromLatin1(c)).toString(); };
    e.EmpNomeFantasia = t("NOME_FANT_EMP");
    e.EmpEndereco = t("END_EMP");
    e.EmpBairro = t("BAIRRO_EMP");
    e.EmpCidadeUf = t("CIDADE_EMP") + QLatin1Char('/') + t("UF_EMP");
    e.EmpFone = t("FONE1_EMP");
    const QString cnpj = t("CNPJ_EMP");
    // A stored number that fails the check is passed on unformatted.
    e.EmpCnpj = qv::ValidaCPFCNPJ(cnpj) ? formatarDocumento(cnpj) : cnpj;
    e.EmpCep = t("CEP_EMP");
    e.EmpInscEst = t("INSC_EST_EMP");
    e.EmpRazao = t("NOME_RAZAO_EMP");
    e.EmpTipoJuros = m_cds.value(QStringLiteral("TIPO_JUR")).toInt();
    e.EmpTaxaJuros = m_cds.value(QStringLiteral("TX_JUROS")).toDouble();
    e.EmpUsarOS = m_cds.value(QStringLiteral("USAR_OS")).toInt();
    return e;
}

bool CadastroEmpresa::podeFechar(QWidget *parent)
{
    if (editando()) {
        Messages::error(msg::SalveOuCancele, parent);
        return false;
    }
    if (m_ctx.aoFechar)
        m_ctx.aoFechar(principal());
    return true;
}

} // namespace qv::company
