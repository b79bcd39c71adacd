#pragma once
// The default address of new customers (district, city, UF, CEP): read from the company
// record (EMPRESA) when a new customer is begun and the default district is empty,
// replaced for the run by the temporary defaults of F9, and written into the customer
// being edited by F8.
#include <QString>

namespace qv::db { class Connection; class ClientDataset; }

namespace qv::customers {

inline const QString kPrecisaEdicao = QStringLiteral(
    "Esse cadastro precisa está em Edição ( Alterando ou Incluíindo ), para usar esse recurso");

struct EnderecoPadrao
{
    QString bairro, cidade, uf, cep;
};

class DefaultAddress
{
public:
    const EnderecoPadrao &valores() const { return m_valores; }

    // Every opening of the register: district, city and UF cleared (the CEP stays until
    // the next read from the company record).
    void aoAbrir();
    // The new-customer action: reads the company's defaults when the district is empty.
    void lerDaEmpresaSeVazio(qv::db::Connection &conexao);
    // F9 "Confirmar": the four texts are the defaults until the program ends or they are
    // replaced.
    void definirTemporario(const EnderecoPadrao &v) { m_valores = v; }

    // F8 in the district, CEP or city field of the customer `cds`. Not editing: false and
    // `mensagem` set (kPrecisaEdicao), nothing changes. Editing: the district receives the
    // default only when empty; city, UF and CEP always receive theirs (an empty default
    // empties the field).
    bool aplicar(qv::db::ClientDataset &cds, QString *mensagem = nullptr) const;

private:
    EnderecoPadrao m_valores;
};

} // namespace qv::customers
