// Which receipt, the snapshot it prints, and the printing on the receipt printer.
#include "qv/sales/receipts/comprovante.h"

#include "qv/datahome.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"
#include "qv/printing/printing.h"
#include "qv/report/report.h"

#include <QFile>

namespace qv::sales::receipts {

namespace {

qv::Decimal centavos(const QVariant &v)
{
    return qv::db::toDecimal(v).roundedHalfAwayFromZero(2);
}

// Runs a query expected to give one amount and returns it in cents. The keys in params are the
// placeholder names without the colon.
qv::Decimal soma(qv::db::Transaction &tr, const QString &sql, const QVariantMap &params)
{
    qv::db::Query q(tr, sql);
    q.bindAll(params);
    // SUM over no matching rows still yields one row holding NULL, so testing next() alone would
    // not be enough. Both cases give a default Decimal.
    if (!q.next() || q.isNull(0))
        return {};
    return centavos(q.value(0));
}

} // namespace

// ---- selection -----------------------------------------------------------------------------

Escolha ReceiptSelection::escolher(const qv::config::ConfigSistema &cfg, Origem origem)
{
    const QString &papel = cfg.CfgTipoPapel;
    // A configured count of zero or less still gives one copy.
    const int vias = qMax(1, cfg.CfgImpriVias);
    Escolha e;
    // With two copies configured, concluding a sale gives 2 and a reprint gives 1. The letter form
    // replaces this value further down.
    e.vias = origem == Origem::Conclusao ? vias : 1;
    if (papel == QLatin1String("BOBINA")) {
        const QString &tam = cfg.CfgTamBobina;
        // An empty roll width counts as 80 mm; any text other than "80mm" selects the 56 mm model.
        e.modelo = tam.isEmpty() || tam == QLatin1String("80mm") ? Modelo::Bobina80 : Modelo::Bobina56;
    } else if (papel == QLatin1String("PAPEL A5")) {
        e.modelo = Modelo::A5;
    } else if (papel == QString::fromUtf8("Formulário Carta")) {
        // the service order's reprint has no letter form
        e.modelo = origem == Origem::ReimpressaoOrdem ? Modelo::Nenhum : Modelo::Carta;
        // The letter form takes the configured copies for reprints too. When the model has just
        // become Nenhum, the check at the end sets the count back to zero.
        e.vias = vias;
    } else if (papel == QLatin1String("PAPEL A4")) {
        e.modelo = Modelo::A4;
    } else if (papel == QLatin1String("Nenhum")) {
        // "Nenhum" suppresses only the service order's reprint; the other origins get the A4 page.
        // A paper name that matches no branch keeps the model Escolha starts with.
        e.modelo = origem == Origem::ReimpressaoOrdem ? Modelo::Nenhum : Modelo::A4;
    }
    if (e.modelo == Modelo::Nenhum)
        e.vias = 0;
    return e;
}

// ---- reading the sale ------------------------------------------------------------------------

bool lerMestre(qv::db::Transaction &tr, int autocodVen, MestreVenda &m)
{
    // The LEFT JOIN keeps a sale whose customer code has no match in CLIENTES. NOME_CLI is then
    // NULL and becomes an empty string, which nomeCliente relies on for its fallbacks.
    qv::db::Query q(tr, QStringLiteral(
        "SELECT V.AUTOCOD_VEN, V.N_PED_VEN, V.DATA_VEN, V.HORA_VEN, V.CODVENDOR_VEN, V.CODCLI_VEN, V.FORM_PG_VEN, "
        "V.MEIO_PAGTO_VEN, V.VLR_ENT_VEN, V.VLR_DES_VEN, V.VLR_TOTAL_VEN, V.TIPO_VEN, V.COD_OPER_VEN, "
        "V.END_ENTREGA_VEN, V.CLIENTE_AVULSO_VEN, V.TOTAL_SERV, V.VLR_DESC_VEN_SERV, V.STATUS_VEN, C.NOME_CLI "
        "FROM VENDAS V LEFT JOIN CLIENTES C ON V.CODCLI_VEN = C.COD_CLI WHERE V.AUTOCOD_VEN = :K"));
    q.bind(QStringLiteral("K"), autocodVen);
    // On a missing sale m is left untouched, so both callers can substitute the master row they
    // already hold.
    if (!q.next())
        return false;
    auto s = [&](const char *f) { return q.value(QString::fromLatin1(f)).toString(); };
    auto i = [&](const char *f) { return q.value(QString::fromLatin1(f)).toInt(); };
    auto d = [&](const char *f) { return qv::db::toDecimal(q.value(QString::fromLatin1(f))); };
    m.AUTOCOD_VEN = i("AUTOCOD_VEN");
    m.N_PED_VEN = i("N_PED_VEN");
    m.DATA_VEN = q.value(QStringLiteral("DATA_VEN")).toDate();
    m.HORA_VEN = q.value(QStringLiteral("HORA_VEN")).toTime();
    m.CODVENDOR_VEN = i("CODVENDOR_VEN");
    m.CODCLI_VEN = i("CODCLI_VEN");
    m.FORM_PG_VEN = s("FORM_PG_VEN");
    m.MEIO_PAGTO_VEN = s("MEIO_PAGTO_VEN");
    m.VLR_ENT_VEN = d("VLR_ENT_VEN");
    m.VLR_DES_VEN = d("VLR_DES_VEN");
    m.VLR_TOTAL_VEN = d("VLR_TOTAL_VEN");
    m.TIPO_VEN = s("TIPO_VEN");
    m.COD_OPER_VEN = i("COD_OPER_VEN");
    m.END_ENTREGA_VEN = s("END_ENTREGA_VEN");
    m.CLIENTE_AVULSO_VEN = s("CLIENTE_AVULSO_VEN");
    m.TOTAL_SERV = d("TOTAL_SERV");
    m.VLR_DESC_VEN_SERV = d("VLR_DESC_VEN_SERV");
    m.STATUS_VEN = s("STATUS_VEN");
    m.NOME_CLI = s("NOME_CLI");
    return true;
}

// Code 0 means no seller and skips the query; an unknown code also gives an empty name.
QString nomeDoVendedor(qv::db::Transaction &tr, int codVendedor)
{
    if (codVendedor == 0)
        return {};
    qv::db::Query q(tr, QStringLiteral("SELECT NOME_VDD FROM FUNCIONARIO WHERE AUTCOD_VDD = :C"));
    q.bind(QStringLiteral("C"), codVendedor);
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

// Rebuilds the payment split of a stored sale from the tables, because a reprint has no closing
// screen amounts to rely on.
ValoresReimpressao lerValoresReimpressao(qv::db::Transaction &tr, const MestreVenda &m)
{
    ValoresReimpressao v;
    // The entry comes from the sale row and PIX from its own table, so RECEBER rows marked ENT or
    // PIX stay out of the instalment sum. COALESCE matters there: NULL NOT IN (...) is not true in
    // SQL, so without it rows with a NULL N_PARC or STATUS_ROT would drop out of the total.
    v.entrada = m.VLR_ENT_VEN;
    // the sale's instalments; a revolving-credit row (STATUS_ROT 'S' or 'N') gathers the
    // account's later sales and is printed by its own line
    v.crediario = soma(tr, QStringLiteral("SELECT SUM(VLR_REC) FROM RECEBER WHERE CODVENDA_REC = :K "
                                          "AND COALESCE(N_PARC, '') NOT IN ('ENT', 'PIX') "
                                          "AND COALESCE(STATUS_ROT, '') NOT IN ('S', 'N')"),
                       {{QStringLiteral("K"), m.AUTOCOD_VEN}});
    // These three tables are matched by order number and sale date, not by AUTOCOD_VEN as RECEBER
    // is. A row with the same order number but another date is not counted.
    const QVariantMap pd{{QStringLiteral("N"), m.N_PED_VEN}, {QStringLiteral("D"), m.DATA_VEN}};
    v.cartoes = soma(tr, QStringLiteral("SELECT SUM(VALOR_CCART) FROM CTL_CARTAO WHERE PED_VEND_CCART = :N "
                                        "AND EMISSAO_CCART = :D"), pd);
    v.cheques = soma(tr, QStringLiteral("SELECT SUM(VALOR_CHQ) FROM CHEQUES_PRE WHERE PED_VEND_CHQ = :N "
                                        "AND EMISSAO_CHQ = :D"), pd);
    v.pix = soma(tr, QStringLiteral("SELECT SUM(VALOR) FROM PIX_TRANSF WHERE PED_VEND = :N AND DATA_TRANSF = :D"), pd);
    return v;
}

// Fills the master row, the payments and the seller's name. On false nothing in d has changed,
// since lerMestre runs first and writes only when it finds the sale.
bool lerReimpressao(qv::db::Transaction &tr, int autocodVen, DadosComprovante &d)
{
    if (!lerMestre(tr, autocodVen, d.mestre))
        return false;
    const ValoresReimpressao v = lerValoresReimpressao(tr, d.mestre);
    d.ValorEntrada = v.entrada;
    d.ValorCrediario = v.crediario;
    d.ValorCartoes = v.cartoes;
    d.ValorChequesPre = v.cheques;
    d.ValorPix = v.pix;
    d.nomeVendedor = nomeDoVendedor(tr, d.mestre.CODVENDOR_VEN);
    return true;
}

// Picks the printed name in order: the walk-in name stored with the sale, the registered name, the
// name typed on screen, then a fixed text per model. Blank-only names count as empty.
QString nomeCliente(const DadosComprovante &d, Modelo modelo)
{
    const QString nome = d.mestre.NOME_CLI.trimmed();
    const QString avulso = d.mestre.CLIENTE_AVULSO_VEN.trimmed();
    // The registered name wins only while the walk-in name is blank; with both filled, the walk-in
    // name is printed.
    if (!nome.isEmpty() && avulso.isEmpty())
        return nome;
    if (!avulso.isEmpty())
        return avulso;
    if (!d.clienteDigitado.trimmed().isEmpty())
        return d.clienteDigitado.trimmed();
    // Reached only when no name exists. On the rolls, A4 and letter a PIX sale reads as a cash
    // sale; on A5 only "Dinheiro" does, so PIX prints "Não Informado" there.
    const bool dinheiro = d.formaPagto == QLatin1String("Dinheiro");
    const bool pix = d.formaPagto == QLatin1String("PIX");
    switch (modelo) {
    case Modelo::Bobina80:
    case Modelo::Bobina56:
        return dinheiro || pix ? QString::fromUtf8("Venda rápida à Vista") : QString::fromUtf8("Cliente não informado");
    case Modelo::A5:
        return dinheiro ? QString::fromUtf8("Venda à Vista") : QString::fromUtf8("Não Informado");
    default:
        return dinheiro || pix ? QString::fromUtf8("Venda à Vista") : QString::fromUtf8("Não Informado");
    }
}

// Copies shop, customer address and settings into the snapshot. It must run before imprimir, which
// clears estado.CliEndereco for roll models.
void preencherDoEstado(DadosComprovante &d, const qv::mainwindow::EstadoForm1 &estado)
{
    d.nomeFantasia = estado.EmpNomeFantasia;
    d.empEndereco = estado.EmpEndereco;
    d.empBairro = estado.EmpBairro;
    d.empCidadeUf = estado.EmpCidadeUf;
    d.empCep = estado.EmpCep;
    d.empFone = estado.EmpFone;
    d.cliEndereco = estado.CliEndereco;
    d.cliBairro = estado.CliBairro;
    d.cliCidade = estado.CliCidade;
    d.cliContato = estado.CliContato;
    d.tamFonte = estado.cfg.CfgTamFonte;
    d.modoImpressao = estado.cfg.CfgModoImpressao;
    d.imprimeEndereco = estado.cfg.CfgImpriEnd == 1;
    d.mensagens = qv::config::ConfigIni().lerMensagens();
    const QString logo = qv::dataPath(QStringLiteral("DADOS/LOGO_EMPRESA.BMP"));
    // An empty path tells the page layout to leave the logo box blank instead of loading a missing
    // file.
    d.logo = QFile::exists(logo) ? logo : QString();
}

// ---- printing -------------------------------------------------------------------------------

qv::report::Document documentoComprovante(const DadosComprovante &d, const Escolha &escolha)
{
    // Guards against a zero count, such as the one escolher gives with Nenhum.
    const int vias = qMax(1, escolha.vias);
    switch (escolha.modelo) {
    case Modelo::Nenhum:
        return {};
    case Modelo::Bobina80:
        // For the rolls the copy count goes to the line builder, while the page models set it on
        // the report and the document.
        return documentoRolo(linhasBobina80(d, vias), false, d.tamFonte);
    case Modelo::Bobina56:
        return documentoRolo(linhasBobina56(d, vias), true, d.tamFonte);
    default: {
        auto rep = relatorioComprovante(d, escolha.modelo);
        rep->setCopies(vias);
        qv::report::Document doc = rep->render();
        // imprimir hands only the document to the printer, so the count is set here as well as on
        // the report.
        doc.copies = vias;
        return doc;
    }
    }
}

namespace {

// The printer at the position TForm1.ImpComprovante holds in the system's list.
std::optional<QString> impressoraComprovante(const qv::mainwindow::EstadoForm1 &estado)
{
    bool ok = false;
    const int pos = estado.ImpComprovante.trimmed().toInt(&ok);
    const QStringList nomes = qv::printing::printerNames();
    // The position counts from zero: with three printers 0 to 2 are valid and 3 is not. Empty or
    // non-numeric text also gives nullopt, which imprimir reports as a failure and does not
    // replace with a default printer.
    if (!ok || pos < 0 || pos >= nomes.size())
        return std::nullopt;
    return nomes.at(pos);
}

} // namespace

// Returns true only when the print call succeeds. Nenhum returns false silently; the other
// failures show the roll or page message first.
bool imprimir(const DadosComprovante &d, const Escolha &escolha, qv::mainwindow::EstadoForm1 &estado)
{
    if (escolha.modelo == Modelo::Nenhum)
        return false;
    const bool rolo = escolha.modelo == Modelo::Bobina80 || escolha.modelo == Modelo::Bobina56;
    const QString falha = rolo ? kMsgFalhaBobina : kMsgFalhaPagina;
    bool ok = false;
    // A std::exception from building or printing becomes an ordinary failure, so it does not reach
    // the caller. On conclusion this runs after the commit, when the sale can no longer be undone.
    try {
        qv::report::Document doc = documentoComprovante(d, escolha);
        // Clearing happens once the document is built, and d holds its own copy, so this receipt
        // keeps the address. It is cleared even when the printing that follows fails.
        if (rolo)
            estado.CliEndereco.clear();
        if (const auto nome = impressoraComprovante(estado)) {
            doc.printerName = *nome;
            ok = qv::printing::printToPrinter(doc, *nome);
        }
    } catch (const std::exception &) {
        ok = false;
    }
    if (!ok)
        qv::Messages::error(falha);
    return ok;
}

// ---- the callers' entries -------------------------------------------------------------------

SaleConclusion::MontarComprovante ganchoDaConclusao(qv::mainwindow::EstadoForm1 &estado, EntradaConclusao entrada)
{
    // Works in two stages: the outer function reads data inside the sale's transaction, and the
    // function it returns prints later. estado is held by reference and must outlive both; entrada
    // is moved into the closure.
    return [&estado, entrada = std::move(entrada)](qv::db::Transaction &tr, const SaleConclusion::Resultado &r)
               -> std::function<void()> {
        const Escolha escolha = ReceiptSelection::escolher(estado.cfg, Origem::Conclusao);
        // An empty function means there is nothing to print. Calling an empty std::function
        // throws, so the receiver has to test it first.
        if (escolha.modelo == Modelo::Nenhum)
            return {};
        // The returned function must be copyable and still fills in the snapshot when it runs, so
        // the data is shared by pointer.
        auto d = std::make_shared<DadosComprovante>();
        const EstadoFechamento &e = entrada.estado;
        const int chave = r.mestre.AUTOCOD_VEN ? r.mestre.AUTOCOD_VEN : e.NumVenda;
        // Reading through the sale's own transaction sees rows that are not committed yet and adds
        // the customer's name by the join. If the row is not found, the result's master row is
        // used.
        if (!lerMestre(tr, chave, d->mestre))
            d->mestre = r.mestre;
        d->tipoVenda = entrada.tipoVenda;
        d->vendaPDV = entrada.vendaPDV;
        d->trocaBalcao = entrada.trocaBalcao;
        d->ordem = entrada.ordem;
        d->linhas = r.linhas;
        d->Subtotal = e.Subtotal;
        d->ValorDesconto = e.ValorDesconto;
        d->ValorDescServ = e.ValorDescServ;
        d->SubtotalServ = e.SubtotalServ;
        d->TotalVenda = e.TotalVenda;
        // On conclusion the payments come from the closing state, whereas a reprint sums them from
        // the tables.
        d->ValorEntrada = e.ValorEntrada;
        d->ValorPix = e.ValorPix;
        d->ValorCrediario = e.ValorCrediario;
        d->ValorCartoes = e.ValorCartoes;
        d->ValorChequesPre = e.ValorChequesPre;
        d->recebido = entrada.recebido;
        d->dinheiro = entrada.dinheiro;
        d->troco = entrada.troco;
        d->pixEntradaDinheiro = entrada.pixEntradaDinheiro;
        d->formaPagto = e.FormaPagto;
        d->clienteDigitado = e.ED_CLIENTE;
        // The lookup has to happen now, as the transaction is not available to the function that
        // prints later.
        d->nomeVendedor = entrada.nomeVendedor.trimmed().isEmpty() ? nomeDoVendedor(tr, d->mestre.CODVENDOR_VEN)
                                                                   : entrada.nomeVendedor.trimmed();
        d->nomeOperador = entrada.nomeOperador;
        // printed after the commit: the snapshot is taken now, the footer read at print time
        return [&estado, d, escolha] {
            preencherDoEstado(*d, estado);
            // The result is dropped because imprimir has already shown any failure.
            imprimir(*d, escolha, estado);
        };
    };
}

bool reimprimirComprovante(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, ChamadorFechamento &chamador,
                           Origem origem, const OrdemServico *ordem)
{
    const Escolha escolha = ReceiptSelection::escolher(estado.cfg, origem);
    if (escolha.modelo == Modelo::Nenhum)
        return false;
    // A draft that is not open ends the reprint with false and no message.
    SaleDraft rascunho(dm);
    if (!rascunho.aberta())
        return false;
    DadosComprovante d;
    // Kept as a copy because it serves twice: its key finds the stored sale, and it replaces the
    // master row if that sale is not found.
    const MestreVenda carregado = rascunho.mestre();
    // Totals, discount and payment form come from the caller's screen. The payment amounts are not
    // copied from here; lerReimpressao fills them.
    const EstadoFechamento e = lerValoresDoChamador(chamador);
    d.tipoVenda = estado.TipoVenda.isEmpty() ? chamador.tipoVenda() : estado.TipoVenda;
    d.vendaPDV = !estado.VendaPDV.isEmpty();
    d.reimpressao = true;
    d.trocaBalcao = chamador.tipoVenda() == QLatin1String("Produtos") && chamador.emTroca();
    if (ordem)
        d.ordem = *ordem;
    // produtos() has to be asked after tipoVenda is set. For the other sale types the page layout
    // lists the products of the service order.
    if (d.produtos())
        d.linhas = rascunho.linhas();
    d.Subtotal = e.Subtotal;
    d.ValorDesconto = e.ValorDesconto;
    d.ValorDescServ = e.ValorDescServ;
    d.SubtotalServ = e.SubtotalServ;
    d.TotalVenda = e.TotalVenda;
    d.formaPagto = e.FormaPagto;
    d.clienteDigitado = e.ED_CLIENTE;
    // The transaction covers only the reads and ends before printing, so it is not held open while
    // the printer works or a message waits.
    qv::db::runInTransaction(dm.CONEX, [&](qv::db::Transaction &tr) {
        if (!lerReimpressao(tr, carregado.AUTOCOD_VEN, d))
            d.mestre = carregado;   // not stored: what the data module holds, nothing paid
    });
    preencherDoEstado(d, estado);
    return imprimir(d, escolha, estado);
}

} // namespace qv::sales::receipts
