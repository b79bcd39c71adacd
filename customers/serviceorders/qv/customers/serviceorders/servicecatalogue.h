#pragma once
// The service catalogue (CAD_SERVICO): the register's rules over its own dataset, the
// picker's search and the order locator's criteria. TForm_Servico shows them.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

class QWidget;
namespace qv::db { class ClientDataset; class Connection; }

namespace qv::customers::serviceorders {

inline const QString kMsgValorPadrao = QStringLiteral(
    "É obrigatório informar um valor padrão do Serviço, maslembre-se que ele pode ser alterado para o valor que deseja "
    "na hora que estiver efetivando esse Serviço na Ordem.");
inline const QString kMsgServicoGravado = QStringLiteral("Dados gravados com sucesso!");
inline const QString kMsgFalhaGravar = QStringLiteral("Falha ao gravar!");
inline const QString kMsgExcluirServico = QStringLiteral("Deseja excluir esse Serviço?");
inline const QString kMsgTentativaCancelada = QStringLiteral("Tentativa cancelada!");
inline const QString kMsgServicoExcluido = QStringLiteral("Serviço Excluso com Sucesso!");
inline const QString kMsgInformeDadosPesquisa = QStringLiteral("Favor informe os dados para a pesquisa!");

// The register of services over its own dataset ("select * from CAD_SERVICO").
class ServiceCatalogue
{
public:
    explicit ServiceCatalogue(qv::db::Connection &con);
    ~ServiceCatalogue();
    qv::db::ClientDataset &cds() { return *m_cds; }

    void abrir();                       // opened (when closed), on its first row
    void novo();
    enum class Gravacao { Gravada, ValorZero, Falhou };
    // "&SALVAR": value 0 refused; posted and applied; a new row read again and the last
    // row shown. Messages are told here.
    Gravacao salvar(QWidget *pai);
    void cancelar();
    bool excluir(QWidget *pai);          // with its question
    bool posicionar(int codigo);         // the picker's choice over the register

private:
    qv::db::Connection &m_con;
    std::unique_ptr<qv::db::ClientDataset> m_cds;
};

// The picker: services whose description begins with the text (in capitals, a parameter);
// rows AUTOCOD, DESC_SERV, VALOR by description.
QList<QVariantMap> pesquisarServicos(qv::db::Connection &con, const QString &texto);
std::pair<QString, QVariantMap> sqlPesquisaServicos(const QString &texto);

// ---- the order locator ---------------------------------------------------------------------
enum class Criterio { Numero, NomeCliente, CodCliente, Id, DataAbertura, NomeAvulso, Abertas, Concluidas };
const QStringList &criterios();         // the criterion box's items, in order

struct Localizacao
{
    QList<QVariantMap> linhas;          // AUTOCOD, CODCLI_ORD, NOME_CLIENTE, DATA_ABR, CONCLUIDO by number
    QString recusa;                     // "Favor informe os dados para a pesquisa!": nothing searched
    QString falha;                      // a bad number or a database failure: its own text
};
// The statement of a criterion with its parameters; nothing with `erro` set when the text
// cannot be searched (`erro` empty: the empty-text refusal).
std::optional<std::pair<QString, QVariantMap>> sqlLocalizar(Criterio c, const QString &texto, const QDate &data,
                                                            QString *erro);
Localizacao localizarOrdens(qv::db::Connection &con, Criterio c, const QString &texto, const QDate &data);

} // namespace qv::customers::serviceorders
