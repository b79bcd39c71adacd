#include "qv/mainwindow/inicio.h"

#include "qv/company/empresa.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"
#include "qv/receipt/panel_recibo.h"

namespace qv::mainwindow {

using qv::db::Connection;
using qv::db::Transaction;
using qv::db::TransactionMode;

void carregarConfiguracao(EstadoForm1 &e, const qv::config::ConfigIni &ini)
{
    e.ConverterOrcamento = 0;
    e.PesqProdSoEstoque = 0;
    e.PesqProdQualquerParte = 0;
    e.ImpPadrao = QStringLiteral("0");
    e.PainelCompleto = 1;
    e.cfg = ini.lerConfigSistema();
    if (e.cfg.CfgTipoVCheque.trimmed().isEmpty())
        e.cfg.CfgTipoVCheque = qv::config::kAPrazo;
    if (e.cfg.CfgTipoVCartao.trimmed().isEmpty())
        e.cfg.CfgTipoVCartao = qv::config::kAPrazo;
}

bool carregarImpressoras(EstadoForm1 &e, qv::config::ConfigIni &ini, const QStringList &instaladas,
                         const QString &padraoSistema)
{
    if (!instaladas.isEmpty() && e.cfg.ImpressoraPadrao.isEmpty() && !padraoSistema.isEmpty()) {
        if (ini.gravarImpressoraPadraoSeVazia(padraoSistema))
            e.cfg.ImpressoraPadrao = padraoSistema;
    }
    const auto p = qv::config::posicoesImpressoras(e.cfg, instaladas);
    e.ImpPadrao = p.ImpPadrao;
    e.ImpComprovante = p.ImpComprovante;
    e.ImpCarne = p.ImpCarne;
    e.ImpRelatorio = p.ImpRelatorio;
    e.ImpPdf = p.ImpPdf;
    resolverImpressoras(e, instaladas);
    return !instaladas.isEmpty();
}

void resolverImpressoras(EstadoForm1 &e, const QStringList &instaladas)
{
    const auto nome = [&](const QString &pos) {
        bool ok = false;
        const int i = pos.toInt(&ok);
        return ok && i >= 0 && i < instaladas.size() ? instaladas.at(i) : QString();
    };
    e.NomeImpPadrao = nome(e.ImpPadrao);
    e.NomeImpComprovante = nome(e.ImpComprovante);
    e.NomeImpCarne = nome(e.ImpCarne);
    e.NomeImpRelatorio = nome(e.ImpRelatorio);
    e.NomeImpPdf = nome(e.ImpPdf);
}

void prepararImpressaoRecibo(qv::receipt::Panel_recibo &p, const EstadoForm1 &e)
{
    p.impRelatorio = e.NomeImpRelatorio;
    p.impComprovante = e.NomeImpComprovante;
    p.formatoBobina.tamFonte = e.cfg.CfgTamFonte;
    p.formatoBobina.limiteSup = e.cfg.CfgLimiteSup;
    p.formatoBobina.limiteEsq = e.cfg.CfgLimiteEsq;
    if (!e.cfg.CfgTamBobina.isEmpty() && e.cfg.CfgTamBobina != QLatin1String("80mm"))
        p.formatoBobina.larguraMm = 56;
}

void carregarEmpresa(EstadoForm1 &e, Connection &c)
{
    Transaction tr(c, TransactionMode::ReadOnly);
    const auto row = qv::db::selectRow(tr, QStringLiteral("select first 1 * from EMPRESA order by AUTCOD_EMP"));
    const auto s = [&](const char *col) { return row ? row->value(QString::fromLatin1(col)).toString() : QString(); };
    e.EmpNomeFantasia = s("NOME_FANT_EMP");
    e.EmpRazao = s("NOME_RAZAO_EMP");
    e.EmpEndereco = s("END_EMP");
    e.EmpBairro = s("BAIRRO_EMP");
    e.EmpCidadeUf = row ? s("CIDADE_EMP") + QLatin1Char('/') + s("UF_EMP") : QString();
    e.EmpFone = s("FONE1_EMP");
    e.EmpCnpj = qv::company::verificarDocumento(s("CNPJ_EMP")).exibido; // punctuated when valid
    e.EmpCep = s("CEP_EMP");
    e.EmpInscEst = s("INSC_EST_EMP");
    e.EmpTipoJuros = row ? row->value(QStringLiteral("TIPO_JUR")).toInt() : 0;
    e.EmpTaxaJuros = row ? row->value(QStringLiteral("TX_JUROS")).toDouble() : 0;
    e.EmpUsarOS = row ? row->value(QStringLiteral("USAR_OS")).toInt() : 0;
}

void carregarCartoes(EstadoForm1 &e, Connection &c)
{
    for (auto &cartao : e.Cartoes)
        cartao = Cartao{};
    Transaction tr(c, TransactionMode::ReadOnly);
    qv::db::Query q(tr, QStringLiteral("SELECT AUTCOD_CART,NOME_CART FROM CARTOES"));
    int n = 1;
    while (n <= 25 && q.next()) {
        e.Cartoes[n].codigo = q.value(0).toString();
        e.Cartoes[n].nome = q.value(1).toString();
        ++n;
    }
}

QString lerVersao(Connection &c)
{
    Transaction tr(c, TransactionMode::ReadOnly);
    return qv::db::selectValue(tr, QStringLiteral("select versao from ver")).toString();
}

bool executarPromocoesDiarias(Connection &c, const QDate &hoje)
{
    const auto ultima = qv::config::registro::chqPromo();
    if (!ultima) {
        qv::config::registro::gravarChqPromo(hoje);
        return false;
    }
    const auto dia = qv::parseDate(ultima->trimmed());
    if (dia && *dia == hoje)
        return false;
    qv::db::runInTransaction(c, [&](Transaction &tr) {
        const QVariantMap p{{QStringLiteral("P"), QVariant()}, {QStringLiteral("V"), QVariant()},
                            {QStringLiteral("D"), hoje}};
        qv::db::execute(tr, QStringLiteral("EXECUTE PROCEDURE ATUAL_PROMO(:P, :V, :D)"), p);
        qv::db::execute(tr, QStringLiteral("EXECUTE PROCEDURE ATUAL_PROMO_ATAC(:P, :V, :D)"), p);
    });
    qv::config::registro::gravarChqPromo(hoje);
    return true;
}

bool avisoBackupDevido(Connection &c, const QDate &hoje)
{
    Transaction tr(c, TransactionMode::ReadOnly);
    const auto linhas = qv::db::selectRows(
        tr, QStringLiteral("SELECT status FROM BKP where STATUS<>'Falhou' and status<>''"));
    // a shop that never made a successful backup is not warned (a new database has none)
    if (linhas.empty())
        return false;
    const QDate limite = hoje.addDays(-2);
    for (const QVariantMap &l : linhas) {
        const QString status = l.value(QStringLiteral("STATUS")).toString();
        const auto dia = qv::parseDate(status.left(8));
        if (dia && *dia >= limite)
            return false;
    }
    return true;
}

void abrirPagarHoje(qv::db::ClientDataset &cds, Connection &c, const QDate &hoje)
{
    cds.close();
    cds.setCommandText(QStringLiteral("SELECT * FROM PAGAR_SEL(:DATA1,:DATA2)"));
    cds.setParam(QStringLiteral("DATA1"), hoje.addDays(-30));
    cds.setParam(QStringLiteral("DATA2"), hoje);
    cds.open(c);
}

void abrirChequesHoje(qv::db::ClientDataset &cds, Connection &c, const QDate &hoje)
{
    cds.close();
    cds.setCommandText(QStringLiteral("SELECT * FROM CHEQUES_SEL(:DATA,:DATA2)"));
    // today and two days back, in this order: the procedure takes its two dates either way
    // round (databases made by earlier builds get that body at start)
    cds.setParam(QStringLiteral("DATA"), hoje);
    cds.setParam(QStringLiteral("DATA2"), hoje.addDays(-2));
    cds.open(c);
}

QString totalFormatado(const qv::db::ClientDataset &cds, const QString &campo)
{
    const QVariant s = cds.sum(campo);
    qv::Decimal total = s.isNull() ? qv::Decimal() : qv::db::toDecimal(s);
    return qv::formatFloat(QStringLiteral("R$ #,##0.00"), total);
}

QString msgFalhaTabela(const QString &tabela, const QString &detalhe)
{
    return QStringLiteral("Houve uma falha ao carregar a tabela de %1. Talvez seja necessário restaurar algum backup "
                          "com data anterior a de 1 ou 2 dias atrás. Detalhe da Falha: %2")
        .arg(tabela, detalhe);
}

int testarTabelasPrimeiraCarga(qv::datamodule::TDM &dm, QWidget *parent)
{
    int falhas = 0;
    const auto falhou = [&](const QString &tabela, const QString &detalhe) {
        ++falhas;
        qv::Messages::error(msgFalhaTabela(tabela, detalhe), parent);
    };
    // the dataset's own statement, prepared and asked for one row: that proves the table
    // answers without reading (and keeping) every customer
    const auto testarCds = [&](qv::db::ClientDataset &cds, const QString &tabela) {
        try {
            Transaction tr(dm.CONEX, TransactionMode::ReadOnly);
            qv::db::Query q(tr, cds.commandText());
            const QVariantMap valores = cds.params();
            for (const QString &p : q.parameterNames())
                for (auto it = valores.begin(); it != valores.end(); ++it)
                    if (it.key().compare(p, Qt::CaseInsensitive) == 0)
                        q.bind(p, it.value());
            q.next();
        } catch (const qv::db::DbError &e) {
            falhou(tabela, e.message());
        } catch (const std::exception &e) {
            falhou(tabela, QString::fromUtf8(e.what()));
        }
    };
    testarCds(dm.CDS_CLIENTE, QStringLiteral("CLIENTES"));
    testarCds(dm.CDS_FORNE, QStringLiteral("FORNECEDORES"));
    const std::pair<const char *, const char *> tabelas[] = {
        {"CTL_CARTAO", "CONTROLE DE REGISTRO DE VENDAS EM CARTÃO"},
        {"COMPRAS", "COMPRAS"},
        {"ORCA_M", "ORÇAMENTO MESTRE/DETALHE"},
        {"PEDIDO_M", "Pedidos/Mestre"},
    };
    for (const auto &[tabela, nome] : tabelas) {
        try {
            Transaction tr(dm.CONEX, TransactionMode::ReadOnly);
            qv::db::Query q(tr, QStringLiteral("SELECT FIRST 1 * FROM ") + QString::fromLatin1(tabela));
            q.next();
        } catch (const qv::db::DbError &e) {
            falhou(QString::fromUtf8(nome), e.message());
        }
    }
    return falhas;
}

QString adicionarCamposCestSntf(Connection &c)
{
    QStringList faltam;
    {
        Transaction tr(c, TransactionMode::ReadOnly);
        for (const QString &campo : {QStringLiteral("CEST"), QStringLiteral("SNTF")}) {
            const QVariant n = qv::db::selectValue(
                tr,
                QStringLiteral("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'PRODUTOS' "
                               "and trim(RDB$FIELD_NAME) = :F"),
                {{QStringLiteral("F"), campo}});
            if (n.toInt() == 0)
                faltam << campo;
        }
    }
    if (!faltam.isEmpty()) {
        QStringList partes;
        for (const QString &f : faltam)
            partes << (f == QLatin1String("CEST") ? QStringLiteral("  ADD CEST varchar(8)")
                                                  : QStringLiteral("  ADD SNTF char(1)"));
        c.exec(QStringLiteral("ALTER TABLE PRODUTOS\n") + partes.join(QStringLiteral(",\n")));
    }
    return kBancoAtualizadoCest;
}

} // namespace qv::mainwindow
