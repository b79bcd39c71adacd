#pragma once
// What the pre-sales and other outputs give the rest of the program: the query window
// registered for both items of "Outras Saídas Realizadas", and the counter sale's hooks
// (F10 the pre-sale list, "8-Pre-Venda" and "10-Não Informar" bookings, the destination
// dialog of a transfer or return).
#include "qv/sales/presales/reservas.h"

#include <QString>
#include <functional>

class QWidget;
namespace qv::mainwindow { class RegistroJanelas; struct EstadoForm1; }
namespace qv::datamodule { class TDM; }
namespace qv::sales::counter { struct GanchosBalcao; class TForm_vendaR; }
namespace qv::sales::pdv { struct ContextoPdv; class TForm_PDV; }

namespace qv::sales::presales {

// Registers "TForm_ConsultaOutrasSaidas": the returns panel for "DevoluesdeMercadoria1Click",
// the transfers panel otherwise.
void registrarJanelasPreVenda(qv::mainwindow::RegistroJanelas &r);

// The input box of the identification (title, question); false when cancelled. Tests
// replace it; empty: a QInputDialog.
using PerguntaTexto = std::function<bool(const QString &titulo, const QString &pergunta, QString *resposta)>;
PerguntaTexto &perguntarIdentificacao();

// The shown confirmation of a booked pre-sale (tests replace it to read the panel without
// a modal loop); empty: TForm_prevenda with Panel_PREVENDA, shown modally.
using MostrarConfirmacao = std::function<void(QWidget *pai, int numero, qv::Decimal total)>;
MostrarConfirmacao &mostrarConfirmacaoPreVenda();

// The identification step of a pre-sale booking: with CfgPreConsig 1 the question, and
// the refusal of an empty answer (message shown, nullopt); otherwise "PRE-VENDA".
std::optional<QString> pedirIdentificacao(const qv::mainwindow::EstadoForm1 &estado, QWidget *pai);

// After a booking: the grant withdrawn and TDM.ModoAcesso emptied.
void encerrarAutorizacao(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado);

// ---- the counter sale -------------------------------------------------------------------------
void ligarAoBalcao(qv::sales::counter::GanchosBalcao &g);
void listaPreVendasDoBalcao(qv::sales::counter::TForm_vendaR &w);
// A pre-sale loaded into the counter sale: caption, payment item "8-Pre-Venda".
bool carregarPreVendaNoBalcao(qv::sales::counter::TForm_vendaR &w, int autocodVen);
bool reservarPreVendaDoBalcao(qv::sales::counter::TForm_vendaR &w);
bool reservarOutrasSaidasDoBalcao(qv::sales::counter::TForm_vendaR &w, const QString &tipo);
bool destinoOutrasSaidasDoBalcao(qv::sales::counter::TForm_vendaR &w);

// ---- the point of sale -------------------------------------------------------------------------
void ligarAoPdv(qv::sales::pdv::ContextoPdv &c);
void listaPreVendasDoPdv(qv::sales::pdv::TForm_PDV &w);
// The point of sale's pre-sale: subtotal less the signed discount; the window reset, the
// grant withdrawn and the confirmation shown. True when booked.
bool reservarPreVendaDoPdv(qv::sales::pdv::TForm_PDV &w);

} // namespace qv::sales::presales
