#include "qv/finance/cnab/remittancerun.h"

#include "qv/datahome.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qv::finance::cnab {

using namespace qv::finance::boletos;

QString nomeArquivoRemessa(const QString &numBanco, const QDateTime &agora)
{
    return QStringLiteral("Remessa") + numBanco.trimmed() + QLatin1Char('_') + agora.date().toString(QStringLiteral("ddMMyyyy"))
           + QLatin1Char('_') + agora.time().toString(QStringLiteral("HHmmss")) + QStringLiteral(".REM");
}

QString pastaBlt() { return qv::dataPath(QStringLiteral("DADOS/BLT")); }

QStringList itensPesquisaRemessa()
{
    return {QStringLiteral("PESQUISAR BOLETOS NÃO REMETIDO, COM VENCIMENTO ENTRE"),
            QStringLiteral("PESQUISAR BOLETOS NÃO REMETIDO POR CLIENTE"), QStringLiteral("-----"),
            QStringLiteral("PESQUISAR BOLETOS JÁ REMETIDO, COM VENCIMENTO ENTRE"),
            QStringLiteral("PESQUISAR BOLETOS JÁ REMETIDO POR CLIENTE")};
}

std::optional<std::vector<ParcelaBoleto>> pesquisarRemessa(qv::db::Connection &con, int item, const QDate &de,
                                                           const QDate &ate, const QString &codigoCliente,
                                                           std::optional<int> conta)
{
    if (item < 0 || item == 2 || item > 4)
        return std::nullopt;
    if (!conta)
        throw BoletoError(msg::ContaNaPesquisa);
    const bool porData = item == 0 || item == 3;
    const bool remetidos = item >= 3;
    std::vector<ParcelaBoleto> v =
        pesquisar(con, porData ? Pesquisa::GeradosPorData : Pesquisa::GeradosPorCliente, de, ate, codigoCliente, conta);
    std::erase_if(v, [&](const ParcelaBoleto &p) { return p.remeteu.trimmed().isEmpty() == remetidos; });
    return v;
}

QString recusaRemessa(const ContaBoleto *conta, std::optional<TipoRemessa> tipo, int marcadas)
{
    if (conta && conta->controleDoBanco())
        return msg::ControleDoBanco;
    if (conta && conta->layoutRemessa.trimmed().isEmpty())
        return kMsgSemLayout;
    if (!conta)
        return msg::EscolhaConta;
    if (!tipo)
        return kMsgEscolhaTipo;
    if (marcadas == 0)
        return kMsgMarqueRemessa;
    return {};
}

ResultadoRemessa gerarRemessa(qv::db::Connection &con, ComponenteBoleto &c, const ContaBoleto &conta,
                              const qv::company::EmpresaPrincipal &empresa, const std::vector<ParcelaBoleto> &marcadas,
                              TipoRemessa tipo, const QDateTime &agora, const QString &pastaDada,
                              const std::function<void(int, int)> &progresso)
{
    ResultadoRemessa r;
    const QString pasta = pastaDada.isEmpty() ? pastaBlt() : pastaDada;
    QString temporario;
    try {
        c.limparTitulos();
        configurarComponente(c, conta, empresa);
        const auto banco = bancoPorNome(conta.banco);
        if (!banco)
            throw BoletoError(QStringLiteral("Banco da CONTA BOLETO desconhecido: %1").arg(conta.banco));
        const auto layout = layoutRemessa(*banco, conta.layoutRemessa);
        const QString ocorrencia = ocorrenciaDoTipo(tipo);
        int feitos = 0;
        for (const ParcelaBoleto &p : marcadas) {
            Titulo &t = preencherTitulo(c, p, conta, Membro::Remessa, 0, false, agora.date());
            t.ocorrenciaRemessa = ocorrencia;
            if (progresso)
                progresso(++feitos, int(marcadas.size()));
        }
        if (c.quantidadeTitulos() == 0)
            throw BoletoError(kMsgSemTitulos);

        const QString final = QDir(pasta).filePath(nomeArquivoRemessa(conta.numBanco, agora));
        if (QFileInfo::exists(final))
            throw BoletoError(QStringLiteral("Já existe o arquivo de remessa %1; aguarde um segundo e tente de novo.").arg(final));
        temporario = final + QStringLiteral(".tmp");

        qv::db::runInTransaction(con, [&](qv::db::Transaction &tr) {
            qv::db::execute(tr, QStringLiteral("UPDATE CONTA_BOLETO SET CONT_REMESSA = COALESCE(CONT_REMESSA, 0) + 1 "
                                               "WHERE AUTOCOD = :A"),
                            {{QStringLiteral("A"), conta.autocod}});
            const int numero = qv::db::selectValue(tr, QStringLiteral("SELECT CONT_REMESSA FROM CONTA_BOLETO WHERE AUTOCOD = :A"),
                                                   {{QStringLiteral("A"), conta.autocod}})
                                   .toInt();
            qv::db::Query marca(tr, QStringLiteral("UPDATE RECEBER SET INVREME_REC = 'S' WHERE LANC_REC = :L"));
            for (const ParcelaBoleto &p : marcadas) {
                marca.bind(QStringLiteral("L"), p.lanc);
                if (marca.execute() != 1)
                    throw BoletoError(QStringLiteral("A parcela %1 do pedido %2 não existe mais no Contas a Receber.")
                                          .arg(p.nParc)
                                          .arg(p.codPed));
            }
            const QByteArray bytes = layout->escreverRemessa(c, numero, agora);
            if (!QDir().mkpath(pasta))
                throw BoletoError(QStringLiteral("Não foi possível criar a pasta %1").arg(pasta));
            QFile f(temporario);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush())
                throw BoletoError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(temporario, f.errorString()));
            f.close();
            r.numeroArquivo = numero;
        });
        if (!QFile::rename(temporario, final)) {
            const QString t = temporario;
            temporario.clear(); // committed: the file stays under its temporary name
            throw BoletoError(QStringLiteral("A remessa foi registrada, mas o arquivo %1 não pôde receber o nome final %2.")
                                  .arg(t, final));
        }
        temporario.clear();
        r.ok = true;
        r.arquivo = final;
        r.titulos = c.quantidadeTitulos();
    } catch (const BoletoError &e) {
        r.erro = e.mensagem();
    } catch (const std::exception &e) {
        r.erro = QString::fromUtf8(e.what());
    }
    if (!temporario.isEmpty())
        QFile::remove(temporario);
    return r;
}

} // namespace qv::finance::cnab
