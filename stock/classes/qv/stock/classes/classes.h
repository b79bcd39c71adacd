#pragma once
// The product class, expense category and subclass registers without their windows: what
// TForm_classe and TForm_subclasse decide and write. They work on the data module's
// shared datasets (CDS_CLASSE, CDS_CAT, CDS_SUBCLASSE) and give them back as they found
// them when the window closes.
#include "qv/db/clientdataset.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace qv::datamodule { class TDM; }

namespace qv::stock::classes {

// A shared dataset of the data module taken over by a register: the statement it had and
// whether it was open are kept, and given back when the register closes.
class DatasetEmprestado
{
public:
    // Reopens `cds` on `sql` (after discarding pending edits); the first call keeps what
    // it had. `antesDeAbrir` sets parameters on the new statement.
    void reabrir(qv::db::ClientDataset &cds, qv::db::Connection &conexao, const QString &sql,
                 const std::function<void(qv::db::ClientDataset &)> &antesDeAbrir = {});
    // Puts the dataset back as it was found; nothing when it was never taken. True when
    // it was taken.
    bool devolver(qv::db::ClientDataset &cds, qv::db::Connection &conexao);

private:
    QString m_textoAnterior;
    bool m_abertoAntes = false;
    bool m_tomado = false;
};

namespace msg {
inline const QString InformeCodigoClasse = QStringLiteral("Informe o código da Classe");
inline const QString ClasseZero = QStringLiteral("Classe ZERO não é permitido!");
inline const QString CodigoClasseInvalido = QStringLiteral("Código da Classe inválido: informe somente números de 1 a 2147483647.");
inline const QString ClasseGravada = QStringLiteral("Classe Gravada com sucesso!");
inline const QString PerguntaExcluirClasse = QStringLiteral(
    "Ao excluir uma Clase, a Subclasse relacionada à mesma também será Excluída...Deseja excluir essa classe?");
inline const QString TentativaCancelada = QStringLiteral("Tentativa cancelada!");
inline const QString CategoriaGravada = QStringLiteral("Categoria Gravada com sucesso!");
inline const QString CategoriaAlterada = QStringLiteral("Categoria Alterada com sucesso!");
inline const QString CategoriaRepetida = QStringLiteral(
    "O sistema detectou que já existe 1 cadastro de categoria com esse mesmo nome e isso não é permitido. Uma "
    "alteração foi feita no nome, grave-a como foi sugerido na alteração ou redigite com o nome desejado");
inline const QString PerguntaExcluirCategoria = QStringLiteral("DESEJA EXCLUIR ESSA CATEGORIA?");
inline const QString CategoriaPadrao = QStringLiteral("Não é permitido excluir essa categoria, ela é Padrão!");
inline const QString CategoriaExcluida = QStringLiteral("Categoria exclusa com sucesso!");
inline const QString EmEdicao = QStringLiteral("Você está em Edição, favor grave os dados em Edição ou cancele!");
inline const QString InformeClasse = QStringLiteral("Informe uma Classe ao qual pertencerá essa subclasse!");
inline const QString InformeCodigoSub = QStringLiteral("Informe Código da Subclasse!");
inline const QString SubclasseZero = QStringLiteral("SubClasse ZERO não é permitido!");
inline const QString ClasseInexistente = QStringLiteral("Não existe classe com esse número");
inline const QString PerguntaExcluirSub = QStringLiteral("Deseja excluir essA Subclasse?");
inline const QString GeradorSub20 = QStringLiteral(
    "Sequencia de novo Gerador de Número de Subclasses alterada para 20 com sucesso. Só execute essa operação uma "
    "única vez!");
inline const QString GeradorSubJaPassou = QStringLiteral(
    "O Gerador de Número de Subclasses já está em 20 ou acima (ou há subclasses com número a partir de 20). "
    "Nada foi alterado.");
inline const QString SemNivel = QStringLiteral("Seu nível de acesso ao sistema não permite executar essa operação!");
} // namespace msg

// ---- classes -------------------------------------------------------------------------

class CadastroClasse
{
public:
    explicit CadastroClasse(qv::datamodule::TDM &dm);
    ~CadastroClasse(); // gives CDS_CLASSE its own statement back (fechar)

    qv::db::ClientDataset &cds();
    void abrir();                // classes above 0 by code
    void fechar();
    qint64 proporCodigo();       // highest code + 1 (1 on an empty table)
    void novo();                 // a new row (its code comes with salvar)
    void alterar();              // the current class into editing
    // Blank and 0 refused; the name and, for a new row, the typed code are written; a typed
    // code moves GEN_CLASSE_ID forward in the same transaction. True when written.
    bool salvar(const QString &codigoTexto, const QString &nome, QWidget *parent = nullptr);
    void cancelar();
    // Asks; refused while products use the class or one of its subclasses; the class's
    // subclasses go with it in the same transaction.
    bool excluir(QWidget *parent = nullptr);
    QString recusaExclusao(qint64 codigo);

private:
    qv::datamodule::TDM &m_dm;
    DatasetEmprestado m_emprestimo;
};

// ---- expense categories ------------------------------------------------------------------

class CadastroCategoria
{
public:
    // `uso`: 0 payables, 1 cash movements.
    CadastroCategoria(qv::datamodule::TDM &dm, int uso);
    ~CadastroCategoria();

    qv::db::ClientDataset &cds();
    int uso() const { return m_uso; }
    void abrir();                  // the categories of this use
    void fechar();
    static bool padrao(qint64 autocod) { return autocod >= 16 && autocod <= 19; }
    bool atualPadrao();            // the current row is a standard category
    void novo();
    // Writes the row (USO from the register); a name that another category already has
    // puts the row back into editing with " 2" appended and says so (the result then
    // tells it). True when written.
    enum class Resultado { Falhou, Gravado, NomeRepetido };
    Resultado salvar(QWidget *parent = nullptr);
    void cancelar();
    bool excluir(QWidget *parent = nullptr);
    bool editando();               // a row being typed (closing is refused then)

private:
    qv::datamodule::TDM &m_dm;
    int m_uso;
    DatasetEmprestado m_emprestimo;
};

// ---- subclasses ------------------------------------------------------------------------

class CadastroSubclasse
{
public:
    explicit CadastroSubclasse(qv::datamodule::TDM &dm);
    ~CadastroSubclasse();

    qv::db::ClientDataset &cds();                // TDM::CDS_SUBCLASSE
    qv::db::ClientDataset &detalhe() { return m_detalhe; } // the list, by class and code
    void abrir();
    void fechar();
    std::optional<QString> nomeClasse(qint64 classe);
    // The first free code "<class><letter>", letters "A" to "P", that no subclass uses;
    // empty when the class has none left or the code would pass 3 characters.
    QString proporCodigo(qint64 classe);
    void novo();
    // Refusals shown (blank class, unknown class, blank or "0" code, a code another
    // subclass uses); the code stored in capitals. True when written.
    bool salvar(const QString &classeTexto, const QString &codigo, const QString &nome, QWidget *parent = nullptr);
    void cancelar();
    // Asks; refused while products carry the subclass's code. The list's current row.
    bool excluir(QWidget *parent = nullptr);
    // The hidden command: GEN_SUBCLASSE_ID to 20, only for levels 1 and 2 and only while
    // the generator and every subclass number are below 20.
    bool moverGeradorPara20(int nivelOperador, QWidget *parent = nullptr);

private:
    qv::datamodule::TDM &m_dm;
    qv::db::ClientDataset m_detalhe;
    DatasetEmprestado m_emprestimo;
};

} // namespace qv::stock::classes
