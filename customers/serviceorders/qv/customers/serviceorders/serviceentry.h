#pragma once
// The service entry of the service order: technicians, the catalogue look-up and the checks
// of the services' "INCLUIR".
#include "qv/customers/serviceorders/productentry.h"

namespace qv::customers::serviceorders {

inline const QString kMsgServicoNaoExiste = QStringLiteral("Serviço não existente!");
inline const QString kMsgSemExecutor = QStringLiteral("Favor, informer quem é o EXECUTOR desses Serviços");
inline const QString kMsgInformeQuantServ = QStringLiteral("Favor informe a Quantidade!");
inline const QString kMsgInformeCodServ = QStringLiteral("Favor informe o Código do Serviço!");
inline const QString kMsgInformeTecnico = QStringLiteral("Será necessário informar qual o Técnico que executou o Serviço!");

struct Tecnico
{
    int codigo = 0;                 // AUTOCOD_TEC
    QString nome;                   // NOME_TEC
    qv::Decimal comissao;           // COMISSAO_TEC
};

struct ServicoCatalogo
{
    int codigo = 0;
    QString descricao;
    std::optional<qv::Decimal> valor;   // empty VALOR: the price box keeps what it had
};

class ServiceEntry
{
public:
    // Every technician, by name.
    static std::vector<Tecnico> tecnicos(qv::db::Connection &con);
    // E_CODSERVExit: the catalogue by AUTOCOD (a parameter). Nothing for an unknown code.
    static std::optional<ServicoCatalogo> buscar(qv::db::Connection &con, const QString &codigo);

    // The checks in their order. `codTecnico`: CodTecnico; `tecnicoEscolhido`: an item of
    // the technician box is selected.
    static std::optional<RecusaEntrada> conferir(const QString &codTecnico, const QString &quantidade,
                                                 const QString &codigo, bool tecnicoEscolhido, bool paga);
    // The line appended: commission index of the technician, the services percent as the
    // discount of the commission, total = quantity x price (cents).
    static LinhaServicoOrdem linha(const ServicoCatalogo &s, qv::Decimal quantidade, qv::Decimal preco,
                                   const Tecnico &t, const DescontoOrdem &descServicos);
};

} // namespace qv::customers::serviceorders
