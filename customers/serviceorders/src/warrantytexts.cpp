#include "qv/customers/serviceorders/warrantytexts.h"

#include "qv/db/clientdataset.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"

namespace qv::customers::serviceorders {

QString msgTituloRepetido(int codigo)
{
    return QStringLiteral("Já existe uma Garantia com esse Título e não é permitido 2 títulos iguais. A garantia igual é "
                          "a de Número [ ")
           + QString::number(codigo) + QStringLiteral(" ]");
}

QString msgOutroPadrao(int codigo, const QString &titulo)
{
    return QStringLiteral("Existe uma Garantia já Gravada como Padrão. É o Nº ") + QString::number(codigo)
           + QStringLiteral(" Título: ") + titulo;
}

std::vector<Garantia> lerGarantias(qv::db::Connection &con)
{
    std::vector<Garantia> r;
    qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, QStringLiteral("SELECT COD_GAR, TITULO_GAR, TEXTO, PADRAO FROM OS_GARANTIA ORDER BY COD_GAR"));
    while (q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                     q.value(3).toString().trimmed() == QLatin1String("S")});
    q.close();
    tr.commit();
    return r;
}

QStringList ListaGarantias::titulos() const
{
    QStringList t;
    for (const auto &g : itens)
        t << g.titulo;
    t << kNenhumaGarantia;
    return t;
}

ListaGarantias listaGarantias(qv::db::Connection &con)
{
    ListaGarantias l;
    l.itens = lerGarantias(con);
    for (int i = 0; i < int(l.itens.size()); ++i)
        if (l.itens[size_t(i)].padrao) {
            l.indicePadrao = i;
            break;
        }
    return l;
}

std::optional<QString> textoGarantia(qv::db::Connection &con, int codigo)
{
    qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(tr, QStringLiteral("SELECT TEXTO FROM OS_GARANTIA WHERE COD_GAR = :C"),
                                     {{QStringLiteral("C"), codigo}});
    tr.commit();
    if (!r)
        return std::nullopt;
    return r->value(QStringLiteral("TEXTO")).toString();
}

std::optional<QString> conferirGarantia(const QString &titulo, const QString &texto)
{
    if (titulo.trimmed().isEmpty())
        return kMsgInformeTitulo;
    if (texto.trimmed().isEmpty())
        return kMsgInformeTexto;
    return std::nullopt;
}

std::optional<int> garantiaComTitulo(qv::db::Connection &con, const QString &titulo)
{
    qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
    const QVariant v = qv::db::selectValue(tr, QStringLiteral("SELECT MIN(COD_GAR) FROM OS_GARANTIA WHERE TITULO_GAR = :T"),
                                           {{QStringLiteral("T"), titulo.left(35)}});
    tr.commit();
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return v.toInt();
}

std::optional<Garantia> garantiaPadrao(qv::db::Connection &con, int exceto)
{
    qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(tr, QStringLiteral("SELECT COD_GAR, TITULO_GAR, PADRAO FROM OS_GARANTIA WHERE PADRAO = :S "
                                                        "AND COD_GAR <> :E ORDER BY COD_GAR"),
                                     {{QStringLiteral("S"), QStringLiteral("S")}, {QStringLiteral("E"), exceto}});
    tr.commit();
    if (!r)
        return std::nullopt;
    return Garantia{r->value(QStringLiteral("COD_GAR")).toInt(), r->value(QStringLiteral("TITULO_GAR")).toString(), {}, true};
}

// ---- the register ----------------------------------------------------------------------------

namespace {
const QString kTitulo = QStringLiteral("TITULO_GAR");
const QString kTexto = QStringLiteral("TEXTO");
const QString kPadrao = QStringLiteral("PADRAO");
const QString kCodigo = QStringLiteral("COD_GAR");
} // namespace

void WarrantyRegister::abrir()
{
    if (!m_cds.isOpen()) {
        m_cds.open(m_con);
        // the number comes from the table's trigger
        m_cds.setFieldRequired(kCodigo, false);
        m_cds.setFieldReadOnly(kCodigo, true);
    }
    m_cds.first();
}

void WarrantyRegister::novo()
{
    abrir();
    if (m_cds.isEditing())
        m_cds.cancel();
    m_cds.append();
}

bool WarrantyRegister::aplicar(QWidget *pai)
{
    try {
        qv::db::runInTransaction(m_con, [&](qv::db::Transaction &tr) { m_cds.applyUpdates(tr); });
        return true;
    } catch (const qv::db::DbError &e) {
        qv::Messages::error(e.message(), pai);
    }
    return false;
}

bool WarrantyRegister::salvar(QWidget *pai)
{
    if (!m_cds.isOpen())
        return false;
    const QString titulo = m_cds.value(kTitulo).toString();
    if (auto r = conferirGarantia(titulo, m_cds.value(kTexto).toString())) {
        qv::Messages::error(*r, pai);
        return false;
    }
    const bool nova = m_cds.state() == qv::db::DatasetState::Insert || m_cds.recordStatus() == qv::db::RecordStatus::Inserted;
    try {
        if (nova)
            if (auto outra = garantiaComTitulo(m_con, titulo.trimmed())) {
                qv::Messages::error(msgTituloRepetido(*outra), pai);
                return false;
            }
        if (m_cds.isEditing())
            m_cds.post();
    } catch (const qv::db::DbError &e) {
        qv::Messages::error(e.message(), pai);
        return false;
    }
    if (!aplicar(pai))
        return false;
    m_cds.refresh(m_con);
    if (nova)
        m_cds.last();
    qv::Messages::info(kMsgGarantiaGravada, pai);
    return true;
}

void WarrantyRegister::cancelar()
{
    if (!m_cds.isOpen())
        return;
    if (m_cds.isEditing())
        m_cds.cancel();
    m_cds.cancelUpdates();
}

bool WarrantyRegister::excluir(QWidget *pai)
{
    if (!m_cds.isOpen() || m_cds.isEmpty())
        return false;
    if (!qv::Messages::ask(kMsgExcluirGarantia, pai, true, QStringLiteral("Quorvel")))
        return false;
    if (m_cds.isEditing())
        m_cds.cancel();
    m_cds.deleteRecord();
    if (!aplicar(pai)) {
        m_cds.cancelUpdates();
        return false;
    }
    qv::Messages::info(kMsgGarantiaExcluida, pai);
    return true;
}

bool WarrantyRegister::padrao() const
{
    return m_cds.isOpen() && !m_cds.isEmpty() && m_cds.value(kPadrao).toString().trimmed() == QLatin1String("S");
}

bool WarrantyRegister::alternarPadrao(QWidget *pai)
{
    if (!m_cds.isOpen() || m_cds.isEmpty() || m_cds.isEditing())
        return false;
    const bool retirar = padrao();
    if (!retirar) {
        if (m_cds.value(kTitulo).toString().trimmed().isEmpty() || m_cds.value(kTexto).toString().trimmed().isEmpty())
            return false;
        std::optional<Garantia> outra;
        try {
            outra = garantiaPadrao(m_con, m_cds.value(kCodigo).toInt());
        } catch (const qv::db::DbError &e) {
            qv::Messages::error(e.message(), pai);
            return false;
        }
        if (outra) {
            qv::Messages::warning(msgOutroPadrao(outra->codigo, outra->titulo), pai, QStringLiteral("Quorvel"));
            return false;
        }
    }
    m_cds.edit();
    m_cds.setValue(kPadrao, retirar ? QVariant() : QVariant(QStringLiteral("S")));
    m_cds.post();
    if (!aplicar(pai)) {
        m_cds.cancelUpdates();
        return false;
    }
    qv::Messages::info(retirar ? kMsgPadraoRetirado : kMsgPadraoDefinido, pai);
    return true;
}

} // namespace qv::customers::serviceorders
