#include "qv/stock/classes/classes.h"

#include "qv/controls/exclusaocadastro.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"
#include "qv/schema/schema.h"

#include <limits>

namespace qv::stock::classes {

using qv::db::ClientDataset;
using qv::db::DatasetState;
using qv::db::RecordStatus;
using qv::db::Transaction;
using qv::db::TransactionMode;

namespace {

bool registroNovo(const ClientDataset &cds)
{
    return cds.state() == DatasetState::Insert || (cds.recordCount() > 0 && cds.recordStatus() == RecordStatus::Inserted);
}

void descartar(ClientDataset &cds)
{
    if (cds.isEditing())
        cds.cancel();
    if (cds.changeCount() > 0)
        cds.cancelUpdates();
}


QVariant valor(qv::db::Connection &c, const QString &sql, const QVariantMap &p = {})
{
    Transaction tr(c, TransactionMode::ReadOnly);
    return qv::db::selectValue(tr, sql, p);
}

} // namespace

void DatasetEmprestado::reabrir(ClientDataset &cds, qv::db::Connection &conexao, const QString &sql,
                                const std::function<void(ClientDataset &)> &antesDeAbrir)
{
    if (!m_tomado) {
        m_textoAnterior = cds.commandText();
        m_abertoAntes = cds.isOpen();
        m_tomado = true;
    }
    descartar(cds);
    cds.close();
    cds.setCommandText(sql);
    if (antesDeAbrir)
        antesDeAbrir(cds);
    cds.open(conexao);
}

bool DatasetEmprestado::devolver(ClientDataset &cds, qv::db::Connection &conexao)
{
    if (!m_tomado)
        return false;
    m_tomado = false;
    try {
        descartar(cds);
        cds.close();
        cds.setCommandText(m_textoAnterior);
        if (m_abertoAntes)
            cds.open(conexao);
    } catch (const std::exception &) {
    }
    return true;
}

// ---- classes -------------------------------------------------------------------------

CadastroClasse::CadastroClasse(qv::datamodule::TDM &dm) : m_dm(dm) {}

CadastroClasse::~CadastroClasse()
{
    fechar();
}

ClientDataset &CadastroClasse::cds()
{
    return m_dm.CDS_CLASSE;
}

void CadastroClasse::abrir()
{
    m_emprestimo.reabrir(cds(), m_dm.CONEX, QStringLiteral("select * from CLASSE where AUTCOD_CLA>0 ORDER BY AUTCOD_CLA"));
}

void CadastroClasse::fechar()
{
    m_emprestimo.devolver(cds(), m_dm.CONEX);
}

qint64 CadastroClasse::proporCodigo()
{
    return valor(m_dm.CONEX, QStringLiteral("SELECT MAX(AUTCOD_CLA) FROM CLASSE")).toLongLong() + 1;
}

void CadastroClasse::novo()
{
    descartar(cds());
    cds().append();
}

void CadastroClasse::alterar()
{
    if (!cds().isEmpty() && !cds().isEditing())
        cds().edit();
}

bool CadastroClasse::salvar(const QString &codigoTexto, const QString &nome, QWidget *parent)
{
    ClientDataset &c = cds();
    const bool novo = registroNovo(c);
    std::optional<qint64> codigo;
    if (novo) {
        const QString t = codigoTexto.trimmed();
        if (t.isEmpty()) {
            qv::Messages::warning(msg::InformeCodigoClasse, parent);
            return false;
        }
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        if (ok && v == 0) {
            qv::Messages::warning(msg::ClasseZero, parent);
            return false;
        }
        if (!ok || v < 1 || v > std::numeric_limits<qint32>::max()) {
            qv::Messages::warning(msg::CodigoClasseInvalido, parent);
            return false;
        }
        codigo = v;
    }
    try {
        if (!c.isEditing())
            c.edit();
        c.setValue(QStringLiteral("NOME_CLA"), nome.trimmed().isEmpty() ? QVariant() : QVariant(nome.left(30)));
        if (codigo)
            c.setValue(QStringLiteral("AUTCOD_CLA"), *codigo);
        c.post();
        qv::db::runInTransaction(m_dm.CONEX, [&](Transaction &tr) {
            if (codigo)
                qv::schema::moverGerador(tr, QStringLiteral("GEN_CLASSE_ID"), *codigo);
            c.applyUpdates(tr);
        });
    } catch (const std::exception &e) {
        qv::Messages::error(QString::fromUtf8(e.what()), parent);
        return false;
    }
    try {
        const QVariant chave = c.value(QStringLiteral("AUTCOD_CLA"));
        c.refresh(m_dm.CONEX);
        if (novo && !c.locate(QStringLiteral("AUTCOD_CLA"), chave))
            c.last();
    } catch (const std::exception &) {
    }
    qv::Messages::info(msg::ClasseGravada, parent);
    return true;
}

void CadastroClasse::cancelar()
{
    descartar(cds());
}

QString CadastroClasse::recusaExclusao(qint64 codigo)
{
    const qint64 daClasse = valor(m_dm.CONEX, QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE CODCLASSE_PROD = :C"),
                                  {{QStringLiteral("C"), codigo}}).toLongLong();
    if (daClasse > 0)
        return QStringLiteral("Essa classe não pode ser excluída: %1 produto(s) estão cadastrados nela.\r\r"
                              "Altere antes a classe desses produtos.").arg(daClasse);
    const qint64 dasSub = valor(m_dm.CONEX, QStringLiteral(
        "SELECT COUNT(*) FROM PRODUTOS P WHERE P.CODSUBCLA_PROD IN "
        "(SELECT S.COD_SUBCLA FROM SUBCLASSE S WHERE S.COD_CLA = :C)"), {{QStringLiteral("C"), codigo}}).toLongLong();
    if (dasSub > 0)
        return QStringLiteral("Essa classe não pode ser excluída: %1 produto(s) estão cadastrados em subclasses dela.\r\r"
                              "Altere antes a subclasse desses produtos.").arg(dasSub);
    return {};
}

bool CadastroClasse::excluir(QWidget *parent)
{
    ClientDataset &c = cds();
    const qint64 codigo = c.isOpen() && !c.isEmpty() ? c.value(QStringLiteral("AUTCOD_CLA")).toLongLong() : 0;
    // the class and its subclasses go together or not at all
    const qv::controls::ExclusaoCadastro exclusao{
        msg::PerguntaExcluirClasse, msg::TentativaCancelada, [&] { return recusaExclusao(codigo); },
        [&](Transaction &tr) {
            qv::db::execute(tr, QStringLiteral("DELETE FROM SUBCLASSE WHERE COD_CLA = :C"), {{QStringLiteral("C"), codigo}});
        }};
    if (!qv::controls::excluirRegistro(c, m_dm.CONEX, exclusao, parent))
        return false;
    ClientDataset &sub = m_dm.CDS_SUBCLASSE;
    if (sub.isOpen() && !sub.isEditing() && sub.changeCount() == 0) {
        try {
            sub.refresh(m_dm.CONEX);
        } catch (const std::exception &) {
        }
    }
    return true;
}

// ---- expense categories ------------------------------------------------------------------

CadastroCategoria::CadastroCategoria(qv::datamodule::TDM &dm, int uso) : m_dm(dm), m_uso(uso) {}

CadastroCategoria::~CadastroCategoria()
{
    fechar();
}

ClientDataset &CadastroCategoria::cds()
{
    return m_dm.CDS_CAT;
}

void CadastroCategoria::abrir()
{
    m_emprestimo.reabrir(cds(), m_dm.CONEX,
                         QStringLiteral("select * from CATEGORIA_DESP where USO = :USO order by AUTOCOD"),
                         [this](ClientDataset &c) { c.setParam(QStringLiteral("USO"), m_uso); });
}

void CadastroCategoria::fechar()
{
    m_emprestimo.devolver(cds(), m_dm.CONEX);
}

bool CadastroCategoria::atualPadrao()
{
    const ClientDataset &c = cds();
    return c.isOpen() && !c.isEmpty() && !c.isNull(QStringLiteral("AUTOCOD"))
           && padrao(c.value(QStringLiteral("AUTOCOD")).toLongLong());
}

void CadastroCategoria::novo()
{
    descartar(cds());
    cds().append();
}

bool CadastroCategoria::editando()
{
    const ClientDataset &c = cds();
    return c.isOpen() && (c.isEditing() || c.changeCount() > 0);
}

CadastroCategoria::Resultado CadastroCategoria::salvar(QWidget *parent)
{
    ClientDataset &c = cds();
    if (!c.isOpen() || (!c.isEditing() && c.changeCount() == 0))
        return Resultado::Falhou;
    const bool novo = registroNovo(c);
    QString nome;
    try {
        if (!c.isEditing())
            c.edit();
        c.setValue(QStringLiteral("USO"), m_uso);
        nome = c.value(QStringLiteral("NOME_CAT")).toString().trimmed();
        c.post();
        qv::db::runInTransaction(m_dm.CONEX, [&](Transaction &tr) { c.applyUpdates(tr); });
    } catch (const std::exception &e) {
        qv::Messages::error(QString::fromUtf8(e.what()), parent);
        return Resultado::Falhou;
    }
    const QVariant chave = c.value(QStringLiteral("AUTOCOD"));
    try {
        c.refresh(m_dm.CONEX);
        if (!c.locate(QStringLiteral("AUTOCOD"), chave))
            c.last();
    } catch (const std::exception &) {
    }
    qv::Messages::info(novo ? msg::CategoriaGravada : msg::CategoriaAlterada, parent);

    const qint64 iguais = valor(m_dm.CONEX, QStringLiteral("SELECT COUNT(*) FROM CATEGORIA_DESP WHERE NOME_CAT = :N"),
                                {{QStringLiteral("N"), nome.toUpper()}}).toLongLong();
    if (iguais > 1) {
        c.edit();
        c.setValue(QStringLiteral("NOME_CAT"), nome.left(38) + QStringLiteral(" 2"));
        qv::Messages::warning(msg::CategoriaRepetida, parent);
        return Resultado::NomeRepetido;
    }
    return Resultado::Gravado;
}

void CadastroCategoria::cancelar()
{
    descartar(cds());
}

bool CadastroCategoria::excluir(QWidget *parent)
{
    ClientDataset &c = cds();
    if (!c.isOpen() || c.isEmpty() || c.isEditing())
        return false;
    if (!qv::Messages::ask(msg::PerguntaExcluirCategoria, parent))
        return false;
    if (atualPadrao()) {
        qv::Messages::warning(msg::CategoriaPadrao, parent);
        return false;
    }
    try {
        c.deleteRecord();
        qv::db::runInTransaction(m_dm.CONEX, [&](Transaction &tr) { c.applyUpdates(tr); });
    } catch (const std::exception &e) {
        if (c.changeCount() > 0)
            c.cancelUpdates();
        qv::Messages::error(QString::fromUtf8(e.what()), parent);
        return false;
    }
    qv::Messages::info(msg::CategoriaExcluida, parent);
    return true;
}

// ---- subclasses ------------------------------------------------------------------------

CadastroSubclasse::CadastroSubclasse(qv::datamodule::TDM &dm) : m_dm(dm)
{
    m_detalhe.setObjectName(QStringLiteral("CDS_DETALHE"));
    m_detalhe.setCommandText(QStringLiteral("select * from SUBCLASSE where COD_CLA > 0 order by COD_CLA, COD_SUBCLA"));
    m_detalhe.setUpdateTable(QStringLiteral("SUBCLASSE"));
}

CadastroSubclasse::~CadastroSubclasse()
{
    fechar();
}

ClientDataset &CadastroSubclasse::cds()
{
    return m_dm.CDS_SUBCLASSE;
}

void CadastroSubclasse::abrir()
{
    m_emprestimo.reabrir(cds(), m_dm.CONEX, QStringLiteral("select * from SUBCLASSE where COD_CLA>0"));
    m_detalhe.open(m_dm.CONEX);
}

void CadastroSubclasse::fechar()
{
    if (m_emprestimo.devolver(cds(), m_dm.CONEX))
        m_detalhe.close();
}

std::optional<QString> CadastroSubclasse::nomeClasse(qint64 classe)
{
    Transaction tr(m_dm.CONEX, TransactionMode::ReadOnly);
    const auto linha = qv::db::selectRow(tr, QStringLiteral("SELECT NOME_CLA FROM CLASSE WHERE AUTCOD_CLA = :C"),
                                         {{QStringLiteral("C"), classe}});
    if (!linha)
        return std::nullopt;
    return linha->value(QStringLiteral("NOME_CLA")).toString();
}

QString CadastroSubclasse::proporCodigo(qint64 classe)
{
    if (classe <= 0)
        return {};
    const QString base = QString::number(classe);
    if (base.size() + 1 > 3)
        return {};
    Transaction tr(m_dm.CONEX, TransactionMode::ReadOnly);
    QSet<QString> usados;
    for (const QVariantMap &l : qv::db::selectRows(tr, QStringLiteral(
             "SELECT COD_SUBCLA FROM SUBCLASSE WHERE COD_SUBCLA STARTING WITH :B"), {{QStringLiteral("B"), base}}))
        usados.insert(l.value(QStringLiteral("COD_SUBCLA")).toString().trimmed().toUpper());
    for (char letra = 'A'; letra <= 'P'; ++letra) {
        const QString codigo = base + QLatin1Char(letra);
        if (!usados.contains(codigo))
            return codigo;
    }
    return {};
}

void CadastroSubclasse::novo()
{
    descartar(cds());
    cds().append();
}

bool CadastroSubclasse::salvar(const QString &classeTexto, const QString &codigoTexto, const QString &nome,
                               QWidget *parent)
{
    const QString ct = classeTexto.trimmed();
    if (ct.isEmpty()) {
        qv::Messages::warning(msg::InformeClasse, parent);
        return false;
    }
    bool ok = false;
    const qint64 classe = ct.toLongLong(&ok);
    if (ok && classe == 0) {
        qv::Messages::warning(msg::ClasseZero, parent);
        return false;
    }
    if (!ok || classe < 0 || classe > std::numeric_limits<qint32>::max() || !nomeClasse(classe)) {
        qv::Messages::warning(msg::ClasseInexistente, parent);
        return false;
    }
    const QString codigo = codigoTexto.trimmed().toUpper();
    if (codigo.isEmpty()) {
        qv::Messages::warning(msg::InformeCodigoSub, parent);
        return false;
    }
    if (codigo == QLatin1String("0")) {
        qv::Messages::warning(msg::SubclasseZero, parent);
        return false;
    }
    if (codigo.size() > 3) {
        qv::Messages::warning(QStringLiteral("O código da Subclasse tem no máximo 3 caracteres!"), parent);
        return false;
    }
    ClientDataset &c = cds();
    try {
        const qint64 usado = valor(m_dm.CONEX, QStringLiteral("SELECT COUNT(*) FROM SUBCLASSE WHERE COD_SUBCLA = :S"),
                                   {{QStringLiteral("S"), codigo}}).toLongLong();
        if (usado > 0) {
            qv::Messages::warning(
                QStringLiteral("O código de Subclasse %1 já está em uso por outra subclasse! Informe outro código.").arg(codigo),
                parent);
            return false;
        }
        if (!c.isEditing())
            c.append();
        c.setValue(QStringLiteral("COD_CLA"), classe);
        c.setValue(QStringLiteral("COD_SUBCLA"), codigo);
        c.setValue(QStringLiteral("NOME_SUB"), nome.trimmed().isEmpty() ? QVariant() : QVariant(nome.left(30)));
        c.post();
        qv::db::runInTransaction(m_dm.CONEX, [&](Transaction &tr) { c.applyUpdates(tr); });
    } catch (const std::exception &e) {
        qv::Messages::error(QString::fromUtf8(e.what()), parent);
        return false;
    }
    const QVariant chave = c.value(QStringLiteral("AUTCOD_SUB"));
    try {
        c.refresh(m_dm.CONEX);
        m_detalhe.refresh(m_dm.CONEX);
        if (!m_detalhe.locate(QStringLiteral("AUTCOD_SUB"), chave))
            m_detalhe.last();
    } catch (const std::exception &) {
    }
    return true;
}

void CadastroSubclasse::cancelar()
{
    descartar(cds());
}

bool CadastroSubclasse::excluir(QWidget *parent)
{
    ClientDataset &d = m_detalhe;
    if (!d.isOpen() || d.isEmpty() || cds().isEditing())
        return false;
    if (!qv::Messages::ask(msg::PerguntaExcluirSub, parent)) {
        qv::Messages::info(msg::TentativaCancelada, parent);
        return false;
    }
    const QString codigo = d.value(QStringLiteral("COD_SUBCLA")).toString().trimmed();
    try {
        const qint64 produtos = valor(m_dm.CONEX, QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE CODSUBCLA_PROD = :S"),
                                      {{QStringLiteral("S"), codigo}}).toLongLong();
        if (produtos > 0) {
            qv::Messages::warning(QStringLiteral("Essa subclasse não pode ser excluída: %1 produto(s) estão cadastrados "
                                                 "nela.\r\rAltere antes a subclasse desses produtos.").arg(produtos),
                                  parent);
            return false;
        }
        d.deleteRecord();
        qv::db::runInTransaction(m_dm.CONEX, [&](Transaction &tr) { d.applyUpdates(tr); });
    } catch (const std::exception &e) {
        if (d.changeCount() > 0)
            d.cancelUpdates();
        qv::Messages::error(QString::fromUtf8(e.what()), parent);
        return false;
    }
    try {
        d.refresh(m_dm.CONEX);
        if (!cds().isEditing())
            cds().refresh(m_dm.CONEX);
    } catch (const std::exception &) {
    }
    return true;
}

bool CadastroSubclasse::moverGeradorPara20(int nivelOperador, QWidget *parent)
{
    if (nivelOperador != 1 && nivelOperador != 2) {
        qv::Messages::warning(msg::SemNivel, parent);
        return false;
    }
    bool moveu = false;
    try {
        moveu = qv::db::runInTransaction(m_dm.CONEX, [&](Transaction &tr) {
            const qint64 gerador = qv::db::nextGeneratorValue(tr, QStringLiteral("GEN_SUBCLASSE_ID"), 0);
            const qint64 maior = qv::db::selectValue(tr, QStringLiteral("SELECT COALESCE(MAX(AUTCOD_SUB), 0) FROM SUBCLASSE"))
                                     .toLongLong();
            if (gerador >= 20 || maior >= 20)
                return false;
            return qv::schema::moverGerador(tr, QStringLiteral("GEN_SUBCLASSE_ID"), 20);
        });
    } catch (const std::exception &e) {
        qv::Messages::error(QString::fromUtf8(e.what()), parent);
        return false;
    }
    qv::Messages::info(moveu ? msg::GeradorSub20 : msg::GeradorSubJaPassou, parent);
    return moveu;
}

} // namespace qv::stock::classes
