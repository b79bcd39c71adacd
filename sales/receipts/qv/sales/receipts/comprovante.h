#pragma once
// Receipts of a sale ("comprovante"): which receipt the settings choose for a caller, the
// snapshot of the sale it prints, the roll and page layouts, and the printing on the
// receipt printer without a preview.
//
// Entries of the selling windows:
//
//   // the sale-closing window's default receipt hook (a conclusion, printed after the commit)
//   ctx.comprovante = qv::sales::receipts::ganchoDaConclusao(estado, entrada);
//
//   // the counter sale's "REIMPRIMIR" (F11) on a sale loaded by the sales query
//   qv::sales::receipts::reimprimirComprovante(dm, estado, chamador, Origem::ReimpressaoBalcao);
//
//   // the service order's reprint ("Serviços" or "Prod/Serv" in estado.TipoVenda)
//   qv::sales::receipts::reimprimirComprovante(dm, estado, chamador, Origem::ReimpressaoOrdem, &ordem);
//
// A reprint reads the sale from the data module's sale datasets (CDS_VENDASMESTRE on the
// sale, CDS_VENDASR with its lines) and its payment amounts from the database. Failures
// of the printer are shown through qv::Messages; nothing here writes to the database.
#include "qv/config/configini.h"
#include "qv/decimal.h"
#include "qv/receipt/recibo.h"
#include "qv/report/document.h"
#include "qv/sales/model/estadofechamento.h"
#include "qv/sales/model/saleconclusion.h"
#include "qv/sales/model/saledraft.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace qv::datamodule { class TDM; }
namespace qv::db { class Connection; class Transaction; }
namespace qv::mainwindow { struct EstadoForm1; }
namespace qv::report { class Report; }

namespace qv::sales::receipts {

// ---- which receipt -------------------------------------------------------------------------

enum class Origem
{
    Conclusao,           // a sale just concluded (copies: IMPRI_VIAS)
    ReimpressaoBalcao,   // the counter sale's reprint of a sale loaded by the sales query
    ReimpressaoOrdem,    // the service order's reprint
};

enum class Modelo { Nenhum, Bobina80, Bobina56, A5, A4, Carta };

struct Escolha
{
    Modelo modelo = Modelo::Nenhum;
    int vias = 1;
};

// The builder chosen by TIPO_PAPEL (compared exactly) and TamBobina, and its copies.
class ReceiptSelection
{
public:
    static Escolha escolher(const qv::config::ConfigSistema &cfg, Origem origem);
};

// ---- what a receipt prints -----------------------------------------------------------------

// A service order, for the kinds "Serviços" and "Prod/Serv" (the order window's values).
struct OrdemServico
{
    int numero = 0;                   // the order's AUTOCOD
    QString numeroDigitado;           // the order window's number box as typed
    bool emTroca = false;             // the order window is settling an exchange
    qv::Decimal subtotalServ;         // CURR_SUBSERV
    qv::Decimal totalServ;            // CURR_TOTALSERV
    std::vector<LinhaVenda> produtos; // the order's product list (CDS_PRODSERV)
};

// The values of the sale-closing window at the conclusion that the stored sale does not
// hold. Amounts are those of EstadoFechamento; the cash panel's fields come as values.
struct EntradaConclusao
{
    EstadoFechamento estado;          // the closing state as concluded
    QString tipoVenda;                // "Produtos", "Serviços", "Prod/Serv"
    bool vendaPDV = false;            // the sale comes from the point of sale
    bool trocaBalcao = false;         // the counter sale is settling an exchange
    std::optional<OrdemServico> ordem;
    qv::Decimal recebido;             // C_RECEBIDO
    qv::Decimal dinheiro;             // C_DINHEIRO
    qv::Decimal troco;                // C_TROCO
    qv::Decimal pixEntradaDinheiro;   // Pix_Entrada_VendaDinheiro
    QString nomeVendedor;             // LBL_NOMEVENDEDOR (empty: read from the register)
    QString nomeOperador;             // the operator's name kept for the receipt
};

// Everything one receipt prints, taken once: a conclusion and a reprint run the same
// builders on it, and every copy repeats the first.
struct DadosComprovante
{
    QString tipoVenda = QStringLiteral("Produtos");
    bool vendaPDV = false;
    bool reimpressao = false;
    bool trocaBalcao = false;
    std::optional<OrdemServico> ordem;

    MestreVenda mestre;               // the stored sale with NOME_CLI
    std::vector<LinhaVenda> linhas;   // kind "Produtos": the sale's lines

    // closing amounts (on a reprint the payment ones come from the database)
    qv::Decimal Subtotal, ValorDesconto, ValorDescServ, SubtotalServ, TotalVenda;
    qv::Decimal ValorEntrada, ValorPix, ValorCrediario, ValorCartoes, ValorChequesPre;
    qv::Decimal recebido, dinheiro, troco, pixEntradaDinheiro;
    QString formaPagto;               // FormaPagto ("Dinheiro", "PIX", ...)
    QString clienteDigitado;          // ED_CLIENTE
    QString nomeVendedor, nomeOperador;

    // the shop and the customer lines of the main window
    QString nomeFantasia, empEndereco, empBairro, empCidadeUf, empCep, empFone;
    QString cliEndereco, cliBairro, cliCidade, cliContato;

    // receipt settings
    int tamFonte = 9;                 // CfgTamFonte
    int modoImpressao = 1;            // 0 "Rascunho", 1 "Normal", 2 "Formatado"
    bool imprimeEndereco = false;     // IMPRI_END = 1
    qv::config::MensagensComprovante mensagens;   // read at every print
    QDateTime impressoEm;             // page receipts' date and time (empty: now)
    QString logo;                     // the page receipts' logo file (empty: none)

    bool produtos() const { return tipoVenda == QLatin1String("Produtos"); }
    bool servicos() const { return tipoVenda == QString::fromUtf8("Serviços"); }
    bool prodServ() const { return tipoVenda == QLatin1String("Prod/Serv"); }
};

// The reprint amounts of the stored sale: entry, instalments (RECEBER), cards
// (CTL_CARTAO), cheques (CHEQUES_PRE) and PIX (PIX_TRANSF) of the sale's date.
struct ValoresReimpressao
{
    qv::Decimal entrada, crediario, cartoes, cheques, pix;
};
ValoresReimpressao lerValoresReimpressao(qv::db::Transaction &tr, const MestreVenda &m);

// What a reprint reads of the stored sale `autocodVen` into `d`: the sale with the
// customer's name, the reprint amounts and the seller's name; false when missing.
bool lerReimpressao(qv::db::Transaction &tr, int autocodVen, DadosComprovante &d);

// The stored sale (with the customer's name) as a receipt reads it; false when missing.
bool lerMestre(qv::db::Transaction &tr, int autocodVen, MestreVenda &m);
// The seller's name from the register (empty when none).
QString nomeDoVendedor(qv::db::Transaction &tr, int codVendedor);

// Customer name by the rules of the receipts ("Venda rápida à Vista" ... by the layout).
QString nomeCliente(const DadosComprovante &d, Modelo modelo);

// ---- the roll receipts ------------------------------------------------------------------

// One line of the roll document with the attributes it prints with (font, size in
// points, bold, centred).
using LinhaBobina = qv::receipt::LinhaBobina;

// TForm_impricupom.CompletarEspacos: blanks in front up to 10 characters.
QString completarEspacos(const QString &texto);

// preencher_cupom / preencher_cupom_56mm: every copy, one after the other.
std::vector<LinhaBobina> linhasBobina80(const DadosComprovante &d, int vias);
std::vector<LinhaBobina> linhasBobina56(const DadosComprovante &d, int vias);

// The lines as pages for the receipt printer (203 dpi, 80 or 56 mm wide, the base size
// of lines without their own: CfgTamFonte on 80 mm, 7 points on 56 mm).
qv::report::Document documentoRolo(const std::vector<LinhaBobina> &linhas, bool bobina56, int tamFonte);

// ---- the page receipts --------------------------------------------------------------------

// TQRP_COMPROVANTE (A5), TQRP_COMPROVANTE2 (A4), TQRP_COMPROVANTE_MATRI (letter), filled.
std::unique_ptr<qv::report::Report> relatorioComprovante(const DadosComprovante &d, Modelo modelo);

// ---- printing ---------------------------------------------------------------------------------

inline const QString kMsgFalhaBobina = QString::fromUtf8(
    "Não foi possível imprimir o comprovante. Não houve comunicação com a Impressora!");
inline const QString kMsgFalhaPagina = QString::fromUtf8(
    "Não foi possível Imprimir o Comprovante. Não houve comunicação com a Impressora!");

// The document the chosen builder makes for `d` (empty for Modelo::Nenhum), copies set.
qv::report::Document documentoComprovante(const DadosComprovante &d, const Escolha &escolha);

// Builds and prints on the receipt printer (estado.NomeImpComprovante); a failure shows
// the layout's message. A roll receipt empties estado.CliEndereco. True when printed.
bool imprimir(const DadosComprovante &d, const Escolha &escolha, qv::mainwindow::EstadoForm1 &estado);

// The shop, the customer lines and the settings of the main window put into `d`, the
// footer lines read from config.ini now.
void preencherDoEstado(DadosComprovante &d, const qv::mainwindow::EstadoForm1 &estado);

// The sale-closing window's receipt hook for a conclusion: inside the transaction the
// sale just written is read back; after the commit the receipt chosen for
// Origem::Conclusao is printed.
SaleConclusion::MontarComprovante ganchoDaConclusao(qv::mainwindow::EstadoForm1 &estado, EntradaConclusao entrada);

// The reprints: the sale loaded in the data module, the caller's totals and customer
// (as the sale-closing window would take them), the payment amounts from the database.
// False when nothing was printed (no sale loaded, a paper kind that prints nothing, a
// printer failure, which is shown).
bool reimprimirComprovante(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado,
                           ChamadorFechamento &chamador, Origem origem, const OrdemServico *ordem = nullptr);

} // namespace qv::sales::receipts
