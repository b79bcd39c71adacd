#pragma once
// A service order being entered: the ORDEM_SERV record, its product lines (VENDAS_DET rows
// carrying the order number in N_ORDS), its service lines (SERVICO rows) and the two
// discount blocks. Nothing here touches a widget; TForm_ordem shows a ServiceOrderDraft and
// writes it through ServiceOrderSave.
//
//   ServiceOrderDraft o = ServiceOrderDraft::criar(numeroProposto(con), hoje, agora);
//   o.registro.TIPO = kTipoProdServ;
//   ... ProductEntry / ServiceEntry add the lines ...
//   ServiceOrderSave(con).gravar(o);                        // one transaction
#include "qv/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>
#include <vector>

namespace qv::db { class Connection; class Transaction; }

namespace qv::customers::serviceorders {

inline const QString kTipoProdServ = QStringLiteral("PRODUTOS/SERVIÇOS");
inline const QString kTipoServicos = QStringLiteral("SERVIÇOS");
inline const QString kSim = QStringLiteral("SIM");
inline const QString kNao = QStringLiteral("NÃO");

const QStringList &tiposOrdem();        // the type combo's items
const QStringList &visitas();           // "", "É A 1ª VISITA" ... "É A 20ª VISITA", "VISITA >20"

// One discount block (products or services): subtotal, percent as typed, value and total.
struct DescontoOrdem
{
    qv::Decimal subtotal;
    QString percentual = QStringLiteral("0");   // IDDESC_PROD / IDDESC_SERV as typed
    qv::Decimal valor;                          // VLR_DESCPROD / VLR_DESCSERV
    qv::Decimal total;                          // CURR_TOTALPROD / CURR_TOTALSERV

    qv::Decimal percentualNumero() const;       // empty or unreadable: 0
    // A percent typed: value = subtotal x percent / 100, total = subtotal - value.
    void percentualDigitado(const QString &texto);
    // A value typed: percent = value x 100 / subtotal (3 places; "0" while the subtotal is
    // not above 0), total = subtotal - value.
    void valorDigitado(const QString &texto);
    // A line came in: with a percent other than "0" the value follows it; otherwise the
    // total is the subtotal.
    void novoSubtotal(qv::Decimal s);
    // The stored percent applied to the subtotal (loading, cancelling an edit): a subtotal
    // not above 0 gives percent "0", value 0 and total 0.
    void reaplicar(qv::Decimal s);
};

// "7,5" for 7.5; three places at most, no trailing zeros.
QString textoNumero(qv::Decimal v);
// "2,5", "1.234,50", "2.5" -> the number; empty or bad text: nothing.
std::optional<qv::Decimal> lerNumero(const QString &texto);

struct RegistroOrdem                 // ORDEM_SERV
{
    int AUTOCOD = 0;
    int CODCLI_ORD = 0;              // 0: walk-in
    QDate DATA_ABR;
    QDate DATA_CON;
    QString TIPO;
    QString CONCLUIDO = kNao;
    QString PROB_SERV, SOLUC_SERV, VIS_SERV, ID_ORD, GARANTIA, CLIENTE_AVULSO_ORD;
    QString MARCA_ORD, MODELO_ORD, NOMEPROD_ORD, OUTRASINFO_ORD, CONTATO;
    int ID_GARANTIA = -1;
    QTime HORA_ABERT;
    QString CHECKLIST_NOME;          // read only here
};

struct LinhaProdutoOrdem             // VENDAS_DET with N_ORDS = the order
{
    qint64 AUTOCOD_VD = 0;           // 0 until stored
    int CODPROD_VD = 0;
    QString NOME_PROD_VD;            // name (+ " " + grid description)
    QString UND_PROD;
    qv::Decimal QT_VD, VLR_VD, TOTAL_VD;
    QString AT_ESTOQ;                // "S" once its stock went out
    int GRADE_VD = 0;
    QString DESCR_GRADE, USA_COMPOS, CODBARRA_VD;
    qv::Decimal COMISSAO_AV_PROD, COMISSAO_AP_PROD;
};

struct LinhaServicoOrdem             // SERVICO with N_ORDSV = the order
{
    qint64 AUTOCOD = 0;              // given by the database; 0 until stored
    int COD_SERV = 0;
    QString DESC_SERV, NOME_TEC;
    qv::Decimal QUT_SERV, VALOR, TOTAL_SERV;
    int COD_TEC = 0;
    qv::Decimal INDICE_COMISS, COMISSAO_SERV, DESC_COMISS;
    QString AT_SERV;                 // "S" once written
};

// COMISSAO_SERV: base - discount% / 100 x base, base = index x total / 100 (cents).
qv::Decimal comissaoServico(qv::Decimal indice, qv::Decimal total, qv::Decimal descontoPercentual);

struct ServiceOrderDraft
{
    RegistroOrdem registro;
    QString nomeCliente;             // ED_NOMECLI (typed for a walk-in)
    std::vector<LinhaProdutoOrdem> produtos;
    std::vector<LinhaServicoOrdem> servicos;
    DescontoOrdem descProdutos, descServicos;
    bool nova = false;               // NovaOrdem: not stored yet
    int numeroVenda = 0;             // E_COD_VENDA; 0: none yet
    bool vendaGravada = false;       // VENDAS holds the row of numeroVenda
    QString concluidoArmazenado;     // CONCLUIDO of the stored row

    static ServiceOrderDraft criar(int numero, const QDate &hoje, const QTime &agora);

    qv::Decimal subtotalProdutos() const;   // TOTALGERAL
    qv::Decimal subtotalServicos() const;   // TOTALGERALSERV
    qv::Decimal totalGeral() const { return descProdutos.total + descServicos.total; }
    bool paga() const { return registro.CONCLUIDO == kSim; }
    void recalcularProdutos() { descProdutos.novoSubtotal(subtotalProdutos()); }
    void recalcularServicos() { descServicos.novoSubtotal(subtotalServicos()); }
};

// The proposed number: the greater of MAX(VENDAS.AUTOCOD_VEN) + 1 and MAX(ORDEM_SERV.AUTOCOD) + 1.
int numeroProposto(qv::db::Connection &con);
int numeroProposto(qv::db::Transaction &tr);

// A stored order with its lines, its sale number and the customer's name; nothing when
// there is no such order.
std::optional<ServiceOrderDraft> carregarOrdem(qv::db::Connection &con, int numero);
// The service lines of an order as stored (names of the catalogue and technician joined).
std::vector<LinhaServicoOrdem> lerServicos(qv::db::Transaction &tr, int numero);

// ---- customer and brands ------------------------------------------------------------------
inline const QString kMsgClienteNaoExiste = QStringLiteral("Cliente não existente");
inline const QString kMsgClienteInativo = QStringLiteral(
    "Esse cliente não está ativo no Cadastro de cliente, portanto, não será possível efetuar negociação com ele!");

struct ClienteOrdem
{
    QString nome;            // NOME_CLI
    bool ativo = true;       // ATIVO_CLI other than "N"
    QString fone;            // FONE1_CLI
};
// DBEdit2Exit: the customer by code (a parameter); nothing for an unknown or bad code.
std::optional<ClienteOrdem> buscarCliente(qv::db::Connection &con, const QString &codigo);
// Every NOME_MAR of MARCAS, by name.
QStringList lerMarcas(qv::db::Connection &con);

// ---- the operator's right to cancel ---------------------------------------------------------
inline const QString kMsgSemPermExcTrocar = QStringLiteral(
    "Seu nível de acesso ao sistema não permite Exclusão/Trocas de Produtos em Vendas Já concluídas!");
inline const QString kMsgSemPermExcVedit = QStringLiteral(
    "Você não tem permissão para excluir ou cancelar Pedido de venda em Edição. Contate o Administrador do Sistema.");
inline const QString kMsgCancelado = QStringLiteral("Processo cancelado");

struct PermissoesOrdem               // PERM_ALT_VEND, PERM_EXC_TROCAR, PERM_EXC_VEDIT
{
    int altVenda = 0, excTrocar = 0, excVedit = 0;
};
PermissoesOrdem lerPermissoes(qv::db::Connection &con, int codOperador);

struct DecisaoCancelar
{
    bool permitido = false;
    QString recusa;                  // the warning when refused
    bool usouAutorizacao = false;    // a supervisor's grant allowed it: the grant ends
};
// A new order never saved is discarded without any right; a stored one needs both rights
// or a grant.
DecisaoCancelar decidirCancelamento(bool novaNuncaGravada, const PermissoesOrdem &p, int autorizacaoTemp);

} // namespace qv::customers::serviceorders
