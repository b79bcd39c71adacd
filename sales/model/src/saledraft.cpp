#include "qv/sales/model/saledraft.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"

#include <QDate>

namespace qv::sales {

using qv::db::toDecimal;
using qv::db::toVariant;

namespace {

const QString kMestreSql = QStringLiteral(
    "SELECT V.AUTOCOD_VEN, V.N_PED_VEN, V.N_NF_VEN, V.DATA_VEN, V.HORA_VEN, V.CODVENDOR_VEN, V.CODCLI_VEN, "
    "V.FORM_PG_VEN, V.VLR_ENT_VEN, V.IND_DESC_VEN, V.VLR_DES_VEN, V.MEIO_PAGTO_VEN, V.VLR_TOTAL_VEN, "
    "V.T_COMISSAO_VEN, V.TIPO_VEN, V.ID_CAIXA_VEN, V.N_PAR_VEN, V.COD_OPER_VEN, V.END_ENTREGA_VEN, "
    "V.CLIENTE_AVULSO_VEN, V.TOTAL_SERV, V.MODO_VEN, V.STATUS_VEN, V.FINANCEIRA, V.IND_DESC_VEN_SERV, "
    "V.VLR_DESC_VEN_SERV, C.NOME_CLI FROM VENDAS V LEFT JOIN CLIENTES C ON V.CODCLI_VEN=C.COD_CLI "
    "WHERE V.AUTOCOD_VEN=:AUTOCOD_VEN");

QString mestreVazio()
{
    QString s = kMestreSql;
    s.replace(QStringLiteral(":AUTOCOD_VEN"), QStringLiteral("-10"));
    return s;
}

QString linhasSql()
{
    QString s = qv::datamodule::TDM::SQL_VENDASR_TEXTO;
    s.replace(QStringLiteral("WHERE COD_VD=-10"), QStringLiteral("WHERE COD_VD=:COD_VD ORDER BY V.AUTOCOD_VD"));
    return s;
}

QVariant nuloSeZero(int v) { return v ? QVariant(v) : QVariant(); }

} // namespace

int SaleDraft::iniciarNova()
{
    fechar();
    int id = 0;
    qv::db::runInTransaction(m_dm.CONEX, [&](qv::db::Transaction &tr) {
        id = int(qv::datamodule::TDM::novoId(tr, QStringLiteral("SP_GEN_VENDAS_ID")));
    });
    // the empty forms of both queries, whatever an earlier load left in them
    m_dm.CDS_VENDASMESTRE.open(m_dm.CONEX, mestreVazio());
    m_dm.CDS_VENDASR.open(m_dm.CONEX, qv::datamodule::TDM::SQL_VENDASR_TEXTO);
    m_dm.CDS_VENDASMESTRE.append();
    m_dm.CDS_VENDASMESTRE.setValue(QStringLiteral("AUTOCOD_VEN"), id);
    m_dm.CDS_VENDASMESTRE.setValue(QStringLiteral("DATA_VEN"), QDate::currentDate());
    m_dm.CDS_VENDASMESTRE.setValue(QStringLiteral("MODO_VEN"), QStringLiteral("VAR"));
    m_statusCarregado.clear();
    return id;
}

bool SaleDraft::carregar(int autocodVen)
{
    fechar();
    m_dm.CDS_VENDASMESTRE.open(m_dm.CONEX, kMestreSql, {{QStringLiteral("AUTOCOD_VEN"), autocodVen}});
    if (m_dm.CDS_VENDASMESTRE.isEmpty()) {
        fechar();
        return false;
    }
    m_dm.CDS_VENDASR.open(m_dm.CONEX, linhasSql(), {{QStringLiteral("COD_VD"), autocodVen}});
    m_statusCarregado = m_dm.CDS_VENDASMESTRE.value(QStringLiteral("STATUS_VEN")).toString();
    return true;
}

void SaleDraft::fechar()
{
    m_dm.CDS_VENDASMESTRE.close();
    m_dm.CDS_VENDASR.close();
    m_dm.CDS_VENDASR.setCommandText(qv::datamodule::TDM::SQL_VENDASR_TEXTO);
    m_statusCarregado.clear();
}

bool SaleDraft::aberta() const
{
    return m_dm.CDS_VENDASMESTRE.isOpen() && !m_dm.CDS_VENDASMESTRE.isEmpty();
}

MestreVenda SaleDraft::mestre() const
{
    const auto &c = m_dm.CDS_VENDASMESTRE;
    auto s = [&](const char *f) { return c.value(QString::fromLatin1(f)).toString(); };
    auto i = [&](const char *f) { return c.value(QString::fromLatin1(f)).toInt(); };
    auto d = [&](const char *f) { return toDecimal(c.value(QString::fromLatin1(f))); };
    MestreVenda m;
    m.AUTOCOD_VEN = i("AUTOCOD_VEN");
    m.N_PED_VEN = i("N_PED_VEN");
    m.N_NF_VEN = i("N_NF_VEN");
    m.DATA_VEN = c.value(QStringLiteral("DATA_VEN")).toDate();
    m.HORA_VEN = c.value(QStringLiteral("HORA_VEN")).toTime();
    m.CODVENDOR_VEN = i("CODVENDOR_VEN");
    m.CODCLI_VEN = i("CODCLI_VEN");
    m.FORM_PG_VEN = s("FORM_PG_VEN");
    m.MEIO_PAGTO_VEN = s("MEIO_PAGTO_VEN");
    m.N_PAR_VEN = s("N_PAR_VEN");
    m.VLR_ENT_VEN = d("VLR_ENT_VEN");
    m.ID_CAIXA_VEN = i("ID_CAIXA_VEN");
    m.IND_DESC_VEN = d("IND_DESC_VEN");
    m.VLR_DES_VEN = d("VLR_DES_VEN");
    m.VLR_TOTAL_VEN = d("VLR_TOTAL_VEN");
    m.T_COMISSAO_VEN = d("T_COMISSAO_VEN");
    m.TIPO_VEN = s("TIPO_VEN");
    m.TOTAL_SERV = d("TOTAL_SERV");
    m.COD_OPER_VEN = i("COD_OPER_VEN");
    m.END_ENTREGA_VEN = s("END_ENTREGA_VEN");
    m.CLIENTE_AVULSO_VEN = s("CLIENTE_AVULSO_VEN");
    m.NOME_CLI = s("NOME_CLI");
    m.MODO_VEN = s("MODO_VEN");
    m.STATUS_VEN = s("STATUS_VEN");
    m.FINANCEIRA = s("FINANCEIRA");
    m.IND_DESC_VEN_SERV = d("IND_DESC_VEN_SERV");
    m.VLR_DESC_VEN_SERV = d("VLR_DESC_VEN_SERV");
    return m;
}

void SaleDraft::gravarMestre(const MestreVenda &m)
{
    auto &c = m_dm.CDS_VENDASMESTRE;
    if (!c.isEditing())
        c.edit();
    auto set = [&](const char *f, const QVariant &v) { c.setValue(QString::fromLatin1(f), v); };
    set("AUTOCOD_VEN", m.AUTOCOD_VEN);
    set("N_PED_VEN", nuloSeZero(m.N_PED_VEN));
    set("N_NF_VEN", nuloSeZero(m.N_NF_VEN));
    set("DATA_VEN", m.DATA_VEN);
    set("HORA_VEN", m.HORA_VEN);
    set("CODVENDOR_VEN", m.CODVENDOR_VEN);
    set("CODCLI_VEN", m.CODCLI_VEN);
    set("FORM_PG_VEN", m.FORM_PG_VEN);
    set("MEIO_PAGTO_VEN", m.MEIO_PAGTO_VEN);
    set("N_PAR_VEN", m.N_PAR_VEN);
    set("VLR_ENT_VEN", m.VLR_ENT_VEN.toDouble());
    set("ID_CAIXA_VEN", m.ID_CAIXA_VEN);
    set("IND_DESC_VEN", m.IND_DESC_VEN.toDouble());
    set("VLR_DES_VEN", m.VLR_DES_VEN.toDouble());
    set("VLR_TOTAL_VEN", m.VLR_TOTAL_VEN.toDouble());
    set("T_COMISSAO_VEN", m.T_COMISSAO_VEN.toDouble());
    set("TIPO_VEN", m.TIPO_VEN);
    set("TOTAL_SERV", m.TOTAL_SERV.toDouble());
    set("COD_OPER_VEN", m.COD_OPER_VEN);
    set("END_ENTREGA_VEN", m.END_ENTREGA_VEN);
    set("CLIENTE_AVULSO_VEN", m.CLIENTE_AVULSO_VEN);
    set("MODO_VEN", m.MODO_VEN);
    set("STATUS_VEN", m.STATUS_VEN);
    set("FINANCEIRA", m.FINANCEIRA);
    set("IND_DESC_VEN_SERV", m.IND_DESC_VEN_SERV.toDouble());
    set("VLR_DESC_VEN_SERV", m.VLR_DESC_VEN_SERV.toDouble());
}

std::vector<LinhaVenda> SaleDraft::linhas() const
{
    std::vector<LinhaVenda> v;
    const auto &c = m_dm.CDS_VENDASR;
    if (!c.isOpen())
        return v;
    auto at = [&](int row, const char *f) { return c.valueAt(row, c.fieldIndex(QString::fromLatin1(f))); };
    for (int r = 0; r < c.recordCount(); ++r) {
        LinhaVenda l;
        l.AUTOCOD_VD = at(r, "AUTOCOD_VD").toLongLong();
        l.CODPROD_VD = at(r, "CODPROD_VD").toInt();
        l.NOMEPROD_VD = at(r, "NOMEPROD_VD").toString();
        l.UND_PROD = at(r, "UND_PROD").toString();
        l.QT_VD = toDecimal(at(r, "QT_VD"));
        l.VLR_VD = toDecimal(at(r, "VLR_VD"));
        l.TOTAL_VD = toDecimal(at(r, "TOTAL_VD"));
        l.GRADE_VD = at(r, "GRADE_VD").toInt();
        l.DESCR_GRADE = at(r, "DESCR_GRADE").toString();
        l.USA_COMPOS = at(r, "USA_COMPOS").toString();
        l.CODBARRA_VD = at(r, "CODBARRA_VD").toString();
        l.COMISSAO_AV_PROD = toDecimal(at(r, "COMISSAO_AV_PROD"));
        l.COMISSAO_AP_PROD = toDecimal(at(r, "COMISSAO_AP_PROD"));
        l.COMISSAOAT_AV_PROD = toDecimal(at(r, "COMISSAOAT_AV_PROD"));
        l.COMISSAOAT_AP_PROD = toDecimal(at(r, "COMISSAOAT_AP_PROD"));
        v.push_back(l);
    }
    return v;
}

void SaleDraft::adicionarLinha(const LinhaVenda &l)
{
    auto &c = m_dm.CDS_VENDASR;
    const int cod = m_dm.CDS_VENDASMESTRE.value(QStringLiteral("AUTOCOD_VEN")).toInt();
    c.append();
    auto set = [&](const char *f, const QVariant &v) { c.setValue(QString::fromLatin1(f), v); };
    set("AUTOCOD_VD", l.AUTOCOD_VD);
    set("COD_VD", cod);
    set("CODPROD_VD", l.CODPROD_VD);
    set("NOMEPROD_VD", l.NOMEPROD_VD);
    set("UND_PROD", l.UND_PROD);
    set("QT_VD", l.QT_VD.toDouble());
    set("VLR_VD", l.VLR_VD.toDouble());
    set("TOTAL_VD", l.TOTAL_VD.toDouble());
    set("GRADE_VD", nuloSeZero(l.GRADE_VD));
    set("DESCR_GRADE", l.DESCR_GRADE);
    set("USA_COMPOS", l.USA_COMPOS);
    set("CODBARRA_VD", l.CODBARRA_VD);
    set("COMISSAO_AV_PROD", toVariant(l.COMISSAO_AV_PROD));
    set("COMISSAO_AP_PROD", toVariant(l.COMISSAO_AP_PROD));
    set("COMISSAOAT_AV_PROD", toVariant(l.COMISSAOAT_AV_PROD));
    set("COMISSAOAT_AP_PROD", toVariant(l.COMISSAOAT_AP_PROD));
    c.post();
}

void SaleDraft::removerLinha(int item)
{
    auto &c = m_dm.CDS_VENDASR;
    if (item < 1 || item > c.recordCount())
        return;
    c.setRecNo(item);
    c.deleteRecord();
}

qv::Decimal SaleDraft::subtotal() const
{
    return m_dm.subTotalVenda();
}

} // namespace qv::sales
