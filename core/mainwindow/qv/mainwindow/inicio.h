#pragma once
// What the main window loads and checks when it is created, shown and first activated,
// apart from the window: settings and printers, company, cards, version, the daily end of
// expired promotions, the due payables and cheques, the backup warning.
#include "qv/config/configini.h"

#include <QDate>
#include <QString>
#include <QStringList>

class QWidget;
namespace qv::db { class Connection; class ClientDataset; }
namespace qv::datamodule { class TDM; }
namespace qv::receipt { class Panel_recibo; }

namespace qv::mainwindow {

struct EstadoForm1;

inline const QString kSemImpressoras = QStringLiteral(
    "Não está sendo possível localizar impressoras em seu computador. Favor instale alguma ou reinicie o "
    "computador para que as mesmas fiquem disponíveis!");
inline const QString kFalhaVersao = QStringLiteral(
    "O sistema não está conseguindo identificar a versão atual do Sistema na Abertura do Formulário Principal. "
    "Falha: ");
inline const QString kCaptionPagar = QStringLiteral("CONTAS QUE ESTÃO VENCENDO HOJE e as vencidas até 30 dias atrás");
inline const QString kAvisoBackup = QStringLiteral(
    "ATENÇÃO: Você está há 2 dias ou mais sem fazer Backup. Providencie...");

// Settings of config.ini into estado.cfg (TIPOVCHEQUE/TIPOVCARTAO "A PRAZO" when empty)
// and the reset of the show. Throws what the file's readers throw.
void carregarConfiguracao(EstadoForm1 &e, const qv::config::ConfigIni &ini);

// Printers: records `padraoSistema` as [IMPRESSORA] PADRAO when that is empty and there
// are printers, then the positions of the five named printers in `instaladas`. False
// when there is no printer at all (the caller warns once).
bool carregarImpressoras(EstadoForm1 &e, qv::config::ConfigIni &ini, const QStringList &instaladas,
                         const QString &padraoSistema);

// The printer names behind the positions ImpPadrao ... ImpPdf in `instaladas` (empty for a
// position outside the list). Run whenever a printer is about to be used, so a choice
// saved in "Definir Impressoras" takes effect at once.
void resolverImpressoras(EstadoForm1 &e, const QStringList &instaladas);

// The receipt panel's printers (the report and the receipt printer named by the positions)
// and the roll settings of config.ini: font size, top and left margins, the 56 mm roll when
// the roll size is set and is not "80mm".
void prepararImpressaoRecibo(qv::receipt::Panel_recibo &p, const EstadoForm1 &e);

// Company fields from EMPRESA (the first row), the CNPJ/CPF with its punctuation; empty
// when there is none.
void carregarEmpresa(EstadoForm1 &e, qv::db::Connection &c);
// Card list: entries 1 to 25 from "SELECT AUTCOD_CART,NOME_CART FROM CARTOES".
void carregarCartoes(EstadoForm1 &e, qv::db::Connection &c);
// "select versao from ver"; throws DbError.
QString lerVersao(qv::db::Connection &c);

// The daily end of expired promotions: when the registry's CHQ_PROMO holds a date other
// than `hoje`, runs ATUAL_PROMO and ATUAL_PROMO_ATAC (null, null, hoje) in one transaction
// and records `hoje`; when CHQ_PROMO does not exist only records `hoje`. True when the
// procedures ran.
bool executarPromocoesDiarias(qv::db::Connection &c, const QDate &hoje);

// The backup warning: true when no successful backup recorded in BKP (STATUS beginning
// with "dd/mm/yy", other than 'Falhou' and empty) is from `hoje` - 2 or later. A database
// without any successful backup warns as well.
bool avisoBackupDevido(qv::db::Connection &c, const QDate &hoje);

// The payables due from hoje - 30 to hoje (PAGAR_SEL) and the cheques good for hoje - 2
// to hoje (CHEQUES_SEL); their totals formatted "R$ #,##0.00".
void abrirPagarHoje(qv::db::ClientDataset &cds, qv::db::Connection &c, const QDate &hoje);
void abrirChequesHoje(qv::db::ClientDataset &cds, qv::db::Connection &c, const QDate &hoje);
QString totalFormatado(const qv::db::ClientDataset &cds, const QString &campo);

// First activation: opens and closes the customers and suppliers, then reads the first
// row of the card sales, purchases, quotes and purchase orders; one message per failing
// table ("Houve uma falha ao carregar a tabela de ..."). Returns the failures' count.
int testarTabelasPrimeiraCarga(qv::datamodule::TDM &dm, QWidget *parent = nullptr);
QString msgFalhaTabela(const QString &tabela, const QString &detalhe);

// The hidden maintenance command on the heading: adds CEST and SNTF to PRODUTOS where
// they are missing. Returns the message to show.
QString adicionarCamposCestSntf(qv::db::Connection &c);
inline const QString kBancoAtualizadoCest = QStringLiteral(
    "Banco de dados Atualizado para versão 3.0.12 com os campos CEST,SNTF");

} // namespace qv::mainwindow
