#include "qv/stock/suppliers/bancofiscal.h"

#include "qv/config/configini.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"
#include "qv/schema/schema.h"

#include <QFileInfo>

namespace qv::stock {

using qv::db::Transaction;

QString configurarCaminhoFiscal(const QString &resposta, qv::config::ConfigIni &ini, const QString &usuario,
                                const QString &senha, bool *gravado)
{
    if (gravado)
        *gravado = false;
    const QString r = resposta.trimmed();
    if (r.isEmpty())
        return msgfiscal::ProcessoCancelado;
    if (qv::config::ConfigIni::ehCaminhoServidor(r)) {
        QString ultimoErro;
        const QString arquivo = ini.gravarCaminhoBancoFiscalServidor(r, [&](const QString &a) {
            try {
                qv::db::ConnectionParams p;
                p.database = a;
                p.user = usuario;
                p.password = senha;
                qv::db::Connection teste(p);
                teste.close();
                return true;
            } catch (const qv::db::DbError &e) {
                ultimoErro = e.message();
                return false;
            }
        });
        if (arquivo.isEmpty())
            return msgfiscal::ServidorSemConexao + r + QStringLiteral("\r\rDetalhes: ") + ultimoErro;
        if (gravado)
            *gravado = true;
        return msgfiscal::CaminhoGravado;
    }
    if (!ini.gravarCaminhoBancoFiscal(r))
        return msgfiscal::CaminhoNaoEncontrado + r;
    if (gravado)
        *gravado = true;
    return msgfiscal::CaminhoGravado;
}

QString mensagemFalhaConexaoFiscal(const QString &detalhe)
{
    return QStringLiteral("HOUVE FALHA NO TESTE DE CONEXÃO COM O BANCO DE DADOS FISCAL\r\rDetalhes:") + detalhe
           + QStringLiteral("\r\rPara configurar um caminho válido de seu Banco de Dados Fiscal, favor click dentro "
                            "do campo NOME DO FORNECEDOR e pressione CTRL+F9");
}

namespace {

// The same file as the main database (a local path that resolves to it).
bool mesmoArquivo(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (a == b)
        return true;
    const QFileInfo fa(a), fb(b);
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

} // namespace

bool conectarBancoFiscal(qv::datamodule::TDM &dm, QString *erro)
{
    const QString caminho = qv::config::ConfigIni().caminhoBancoFiscal();
    if (caminho.trimmed().isEmpty()) {
        if (erro)
            *erro = mensagemFalhaConexaoFiscal(QStringLiteral("o caminho do banco de dados Fiscal não foi configurado."));
        return false;
    }
    if (mesmoArquivo(caminho, dm.CONEX.params().database)) {
        if (erro)
            *erro = msgfiscal::FiscalEhPrincipal;
        return false;
    }
    try {
        dm.conectarTF();
    } catch (const qv::db::DbError &e) {
        if (erro)
            *erro = mensagemFalhaConexaoFiscal(e.message());
        return false;
    } catch (const std::exception &e) {
        if (erro)
            *erro = mensagemFalhaConexaoFiscal(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

CopiaFiscal copiarFornecedorFiscal(qv::db::Connection &fiscal, const QVariantMap &fornecedor, QWidget *parent)
{
    static const char *const colunas[] = {
        "AUTCOD_FOR", "NOME_FOR", "END_FOR", "COMPL_FOR", "BAIRRO_FOR", "CIDADE_FOR", "UF_FOR",
        "CEP_FOR", "CNPJ_FOR", "INSC_EST_FOR", "FONE1_FOR", "FONE2_FOR", "SITE_FOR", "E_MAIL_FOR",
        "REPRES_FOR", "FONE1_REPR_FOR", "FONE2_REPR_FOR", "E_MAIL_REPR_FOR", "OBS_FOR"};
    auto valor = [&](const QString &coluna) {
        for (auto it = fornecedor.begin(); it != fornecedor.end(); ++it)
            if (it.key().compare(coluna, Qt::CaseInsensitive) == 0)
                return it.value();
        return QVariant();
    };

    CopiaFiscal r;
    const QVariant codigoOriginal = valor(QStringLiteral("AUTCOD_FOR"));
    try {
        Transaction tr(fiscal);
        QVariant codigo = codigoOriginal;
        const bool existe = !codigo.isNull() && qv::db::selectRow(tr,
            QStringLiteral("SELECT AUTCOD_FOR FROM FORNECEDOR WHERE AUTCOD_FOR = :C"),
            {{QStringLiteral("C"), codigo}}).has_value();
        if (existe) {
            if (!qv::Messages::ask(msgfiscal::PerguntaCodigoExistente, parent, true, qv::Messages::kTitle,
                                   qv::MsgIcon::Warning)) {
                qv::Messages::info(msgfiscal::DuplicacaoCancelada, parent);
                return r; // the transaction rolls back: nothing was written
            }
            codigo = qv::db::nextGeneratorValue(tr, QStringLiteral("GEN_FORNECEDOR_ID"));
        } else if (!codigo.isNull()) {
            try {
                qv::schema::moverGerador(tr, QStringLiteral("GEN_FORNECEDOR_ID"), codigo.toLongLong());
            } catch (const std::exception &) {
                qv::Messages::warning(msgfiscal::FalhaGerador, parent);
            }
        }

        QStringList nomes, params;
        QVariantMap valores;
        for (const char *c : colunas) {
            const QString col = QString::fromLatin1(c);
            nomes << col;
            params << QLatin1Char(':') + col;
            valores.insert(col, col == QLatin1String("AUTCOD_FOR") ? codigo : valor(col));
        }
        try {
            const QVariant novo = qv::db::selectValue(tr,
                QStringLiteral("INSERT INTO FORNECEDOR (%1) VALUES (%2) RETURNING AUTCOD_FOR")
                    .arg(nomes.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
                valores);
            tr.commit();
            r.codigo = novo.toLongLong();
        } catch (const qv::db::DbError &e) {
            try {
                tr.rollback();
            } catch (...) {
            }
            qv::Messages::error(msgfiscal::FalhaParametros + e.message(), parent);
            qv::Messages::error(msgfiscal::FalhaDuplicacao, parent);
            r.estado = CopiaFiscal::Estado::Falhou;
            return r;
        }
    } catch (const std::exception &e) {
        qv::Messages::error(msgfiscal::FalhaParametros + QString::fromUtf8(e.what()), parent);
        qv::Messages::error(msgfiscal::FalhaDuplicacao, parent);
        r.estado = CopiaFiscal::Estado::Falhou;
        return r;
    }
    r.estado = CopiaFiscal::Estado::Copiado;
    qv::Messages::info(msgfiscal::FornecedorDuplicado, parent);
    return r;
}

CopiaFiscal duplicarFornecedorNoFiscal(qv::datamodule::TDM &dm, const QVariantMap &fornecedor, QWidget *parent)
{
    QString erro;
    if (!conectarBancoFiscal(dm, &erro)) {
        qv::Messages::error(erro, parent);
        return {};
    }
    CopiaFiscal r;
    if (!qv::Messages::ask(msgfiscal::PerguntaDuplicarFornecedor, parent)) {
        qv::Messages::info(msgfiscal::ProcessoCanceladoC, parent);
    } else {
        r = copiarFornecedorFiscal(dm.CONEX_TF, fornecedor, parent);
    }
    dm.CONEX_TF.close();
    return r;
}

} // namespace qv::stock
