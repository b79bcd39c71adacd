#pragma once
// Saving the customer being edited in the register's dataset (TDM.CDS_CLIENTE).
//
//   CustomerSave s(dm.CDS_CLIENTE, dm.CONEX);
//   auto r = s.salvar();          // r.mensagem is what the operator is shown
//
// Only the type (F/J) is required. A new customer gets the code typed into the code
// field, or the next value of SP_GEN_CLIENTES_ID when the field is empty; a typed code
// moves GEN_CLIENTES_ID forward (never back) in the same transaction that writes the
// row, so the next automatic code follows it. A new customer is always saved active.
#include <QString>

namespace qv::db { class Connection; class ClientDataset; }

namespace qv::customers {

inline const QString kInformeTipo = QStringLiteral("Favor informe se o cliente é Pessoa Física ou Jurídica");
inline const QString kClienteGravado = QStringLiteral("Dados do Cliente gravados com Sucesso!");
inline const QString kFalhaGravacaoCliente = QStringLiteral("Falha na gravação dos dados do Cliente!");
inline const QString kCodigoReservado = QStringLiteral(
    "O código 0 é do cliente avulso das vendas. Informe outro código ou deixe o campo vazio.");

struct ResultadoGravacao
{
    enum Estado { Gravado, SemTipo, CodigoInvalido, Falha } estado = Falha;
    QString mensagem;   // the text shown to the operator
    QString detalhe;    // the database's text of a failure
    bool gravado() const { return estado == Gravado; }
};

class CustomerSave
{
public:
    CustomerSave(qv::db::ClientDataset &cds, qv::db::Connection &conexao) : m_cds(cds), m_conexao(conexao) {}

    // True while the current row is a new customer not yet written.
    bool novo() const;
    // Saves the current row. On failure the row keeps every typed value and its pending
    // state, so the operator can correct it and save again or cancel.
    ResultadoGravacao salvar();

private:
    qv::db::ClientDataset &m_cds;
    qv::db::Connection &m_conexao;
};

} // namespace qv::customers
