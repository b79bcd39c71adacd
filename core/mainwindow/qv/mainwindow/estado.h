#pragma once
// The main window's public state: what every window reads and writes while it works
// (TForm1's public fields). A plain object without widgets, so tests build one by hand.
//
// The logged operator and the supervisor's grant live in the session the start-up keeps
// for the whole run; the state refers to it (estado.operador.NivelOperador ...).
#include "qv/company/empresa.h"
#include "qv/config/configini.h"
#include "qv/decimal.h"
#include "qv/operators/operatorsession.h"

#include <QString>
#include <array>

namespace qv::mainwindow {

struct Cartao
{
    QString codigo;   // AUTCOD_CART as text; empty: no card in this entry
    QString nome;     // NOME_CART
};

struct EstadoForm1 : qv::company::EmpresaPrincipal
{
    explicit EstadoForm1(qv::operators::OperatorSession &sessao) : operador(sessao) {}
    EstadoForm1(const EstadoForm1 &) = delete;
    EstadoForm1 &operator=(const EstadoForm1 &) = delete;

    // ---- logged operator and grant (Nome/Cod/NivelOperador, Perm*, AutTemp*) -----------
    qv::operators::OperatorSession &operador;

    // ---- settings of config.ini (Cfg*, PrefixoServidor), refreshed at every show ------
    qv::config::ConfigSistema cfg;

    // ---- printers: positions in the system's list, as text --------------------------
    QString ImpPadrao = QStringLiteral("0");
    QString ImpComprovante;
    QString ImpCarne;
    QString ImpRelatorio;
    QString ImpPdf;
    // The names behind them (what reports pass to the printing layer).
    QString NomeImpPadrao, NomeImpComprovante, NomeImpCarne, NomeImpRelatorio, NomeImpPdf;

    // ---- company (EMPRESA): the Emp* fields come from EmpresaPrincipal ----------------

    // ---- cards: entries 1 to 25 (index 0 unused) -------------------------------------
    std::array<Cartao, 26> Cartoes;

    // ---- database version (VER) -------------------------------------------------------
    QString Versao;

    // ---- context of the operation in progress ----------------------------------------
    QString ModoPesquisa;
    QString DestinoPesquisa;
    QString UltimoModoPesquisa;
    QString OrigemConsultaVendas;
    QString OrigemBaixa;
    int PagarViaPainel = 0;
    QString TipoVenda;
    QString VendaPDV;
    int VendaConsultada = 0;   // 1 while a concluded sale is shown in the counter sale
    int ModoReimpressao = 0;   // 1 while the service order reprints a paid order's receipt
    int ConverterOrcamento = 0;
    QString ModoOutrasSaidas;
    int ModoCodigo = 0;
    int PrecoAVistaAtivo = 0;
    int PainelCompleto = 0;
    QString CliEndereco, CliBairro, CliCidade, CliContato;
    int CadProdutoExterno = 0;
    int PesqProdSoEstoque = 0;
    int PesqProdQualquerParte = 0;
    int ChequeViaBaixa = 0;

    // The payables panel's period, for its double click (dd/MM/yyyy texts).
    QString PainelPagarData1, PainelPagarData2;

    // ---- internal state of the main window -------------------------------------------
    int AvisoBackup = 0;
    qint64 TamanhoDownload = 0;
    bool ContagemExclusivaVisivel = false;
};

} // namespace qv::mainwindow
