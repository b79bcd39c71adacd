#pragma once
// Warranty texts (OS_GARANTIA): the rules of the register TForm_garantia and the list the
// service order's warranty box shows, each title with its own COD_GAR.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QWidget;
namespace qv::db { class ClientDataset; class Connection; }

namespace qv::customers::serviceorders {

inline const QString kNenhumaGarantia = QStringLiteral("Nenhum");
inline const QString kMsgInformeTitulo = QStringLiteral("Favor, informe O Título!");
inline const QString kMsgInformeTexto = QStringLiteral("Favor, informe O Texto da Garantia");
inline const QString kMsgGarantiaGravada = QStringLiteral("Dados da Garantia Gravados com Sucesso!");
inline const QString kMsgExcluirGarantia = QStringLiteral("Deseja Excluir essa Garantia?");
inline const QString kMsgGarantiaExcluida = QStringLiteral("Garantia excluída com sucesso!");
inline const QString kMsgPadraoDefinido = QStringLiteral(
    "Garantia Padrão definida com Sucesso. Ao concluir uma Ordem, o sistema já ativará automaticamente essa Garantia "
    "Definida aqui, mas você poderá também mudar no mesmo momento!");
inline const QString kMsgPadraoRetirado = QStringLiteral("Garantia Padrão Retirada!");
QString msgTituloRepetido(int codigo);
QString msgOutroPadrao(int codigo, const QString &titulo);

struct Garantia
{
    int codigo = 0;          // COD_GAR
    QString titulo;          // TITULO_GAR
    QString texto;           // TEXTO
    bool padrao = false;     // PADRAO = "S"
};

// Every warranty text in its stored order.
std::vector<Garantia> lerGarantias(qv::db::Connection &con);

// The order window's warranty box: the titles in order, then "Nenhum".
struct ListaGarantias
{
    std::vector<Garantia> itens;
    int indicePadrao = 0;    // IndiceGarantiaPadrao: the default's item (0 when none is)
    QStringList titulos() const;
};
ListaGarantias listaGarantias(qv::db::Connection &con);
// The text of one warranty by its code (nothing when it is gone).
std::optional<QString> textoGarantia(qv::db::Connection &con, int codigo);

// SALVAR's checks: empty title, empty text (trimmed).
std::optional<QString> conferirGarantia(const QString &titulo, const QString &texto);
// The code of the warranty that already has this title (a parameter), for a new row.
std::optional<int> garantiaComTitulo(qv::db::Connection &con, const QString &titulo);
// The warranty marked default, other than `exceto`.
std::optional<Garantia> garantiaPadrao(qv::db::Connection &con, int exceto = 0);

// The register over the data module's CDS_GARANTIA: every change is applied to the database
// at once; refusals and failures are told through the message service.
class WarrantyRegister
{
public:
    WarrantyRegister(qv::db::ClientDataset &cds, qv::db::Connection &con) : m_cds(cds), m_con(con) {}

    void abrir();                  // opened (when closed) and on its first row
    void novo();                   // a new row begun
    // "&SALVAR(F5)": the checks (the row stays in edit when refused), the title of a new row
    // unique, applied, read again (a new row: the last one, with its number). True when saved.
    bool salvar(QWidget *pai);
    void cancelar();               // every change not applied is undone
    bool excluir(QWidget *pai);    // with its question
    bool padrao() const;           // the current row is the default
    // "PADRÃO" / "Retirar Padrão" on the current row. True when the mark changed.
    bool alternarPadrao(QWidget *pai);

private:
    bool aplicar(QWidget *pai);
    qv::db::ClientDataset &m_cds;
    qv::db::Connection &m_con;
};

} // namespace qv::customers::serviceorders
