#pragma once
// The shop's own record (one row of EMPRESA), without the window: opening, editing,
// checking the CPF/CNPJ, saving, and what the main window keeps of it.
#include "qv/config/configini.h"
#include "qv/db/clientdataset.h"

#include <QString>
#include <QVariantMap>
#include <functional>

class QWidget;

namespace qv::db { class Connection; }

namespace qv::company {

// The company fields of the main window (TForm1.Emp*), as shown by the window's fields.
struct EmpresaPrincipal
{
    QString EmpNomeFantasia;
    QString EmpEndereco;
    QString EmpBairro;
    QString EmpCidadeUf;
    QString EmpFone;
    QString EmpCnpj;
    QString EmpCep;
    QString EmpInscEst;
    QString EmpRazao;
    int EmpTipoJuros = 0;
    double EmpTaxaJuros = 0;
    int EmpUsarOS = 0;
};

// What the window needs of the main window. With the main window's state `estado`:
//   aoSalvar  = [&](const QString &fantasia, int usarOS) { LBL_EMPRESA/LBL_EMPRESA2 := fantasia;
//                                                          estado.EmpNomeFantasia = fantasia;
//                                                          estado.EmpUsarOS = usarOS; }
//   aoFechar  = [&](const EmpresaPrincipal &e) { estado.EmpEndereco = e.EmpEndereco; ... }
struct ContextoEmpresa
{
    std::function<void(const QString &nomeFantasia, int usarOS)> aoSalvar;
    std::function<void(const EmpresaPrincipal &)> aoFechar;
    std::function<void()> abrirAjuda;
    QString caminhoIni = qv::config::ConfigIni::caminho();
};

namespace msg {
inline const QString CpfInvalido = QStringLiteral("CPF inválido");
inline const QString CnpjInvalido = QStringLiteral("CNPJ inválido");
inline const QString Gravados = QStringLiteral("Dados Gravados com Sucesso!");
inline const QString SalveOuCancele = QStringLiteral("Você efetuou alterações. Favor SALVE ou CANCELE antes de Sair!");
// A commission or the interest rate that does not read as a number (%1: the box's caption).
inline const QString NumeroInvalido = QStringLiteral("O valor informado em \"%1\" não é um número válido.\r"
                                                     "Informe somente números, por exemplo 2,5.");
} // namespace msg

// The boxes that take numbers only (the two commissions and the interest rate), with the
// caption their message names.
QString legendaNumerica(const QString &coluna); // empty for any other column
// The first of those boxes whose text in `valores` does not read as a number (an empty
// box is fine: it is stored empty); empty when all read.
QString campoNumericoInvalido(const QVariantMap &valores);

// The CPF/CNPJ box.
enum class Documento { Vazio, Cpf, Cnpj, CpfInvalido, CnpjInvalido };
struct DocumentoVerificado
{
    Documento tipo = Documento::Vazio;
    QString numero;   // bare characters, as stored
    QString exibido;  // with its punctuation when valid, else as typed
    bool valido() const { return tipo == Documento::Vazio || tipo == Documento::Cpf || tipo == Documento::Cnpj; }
    QString mensagem() const; // "CPF inválido" / "CNPJ inválido" / empty
};
// Up to 11 characters (punctuation and blanks aside) is a CPF, more a CNPJ (alphanumeric
// allowed); an empty text, or only the mask's blanks, needs no check.
DocumentoVerificado verificarDocumento(const QString &texto);
QString formatarDocumento(const QString &numero); // "529.982.247-25", "11.222.333/0001-81"

QString nomeJuros(int tipoJur); // 1 "Juros Simples", anything else "Juros Composto"

class CadastroEmpresa
{
public:
    // `cds` is the data module's TDM.CDS_LOJA; `conexao` its CONEX.
    CadastroEmpresa(qv::db::ClientDataset &cds, qv::db::Connection &conexao, ContextoEmpresa ctx = {});

    qv::db::ClientDataset &dataset() { return m_cds; }
    ContextoEmpresa &contexto() { return m_ctx; }

    void abrir();                 // "select * from EMPRESA", browsing
    bool editando() const { return m_cds.isEditing() || m_cds.changeCount() > 0; }
    void alterar();               // "&ALTERAR": the record (a new one when the table is empty) in edit
    // "&SALVAR": `valores` are the boxes' values by column (TIPO_JUR and USAR_OS from the
    // radio buttons and the box; the numeric boxes as typed, "2,5"). Refuses a numeric box
    // that does not read as a number, checks the CPF/CNPJ again, writes [UFCID_FISCOR] UF,
    // applies the record in one transaction. True when saved; otherwise the reason was shown
    // and the record stays in edit.
    bool salvar(const QVariantMap &valores, bool jurosSimples, bool usarOS, QWidget *parent = nullptr);
    void cancelar();              // "&CANCELAR"
    // The closing check: false (and the message) while a change is pending; otherwise hands
    // the main window its fields.
    bool podeFechar(QWidget *parent = nullptr);
    EmpresaPrincipal principal() const;

private:
    qv::db::ClientDataset &m_cds;
    qv::db::Connection &m_conexao;
    ContextoEmpresa m_ctx;
};

} // namespace qv::company
