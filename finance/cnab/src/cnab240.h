#pragma once
// CNAB 240 files: the structure every bank shares, and each bank's fields.
#include "qv/finance/cnab/remittancelayout.h"

namespace qv::finance::cnab {

class Cnab240 : public RemittanceLayout
{
public:
    QByteArray escreverRemessa(const ComponenteBoleto &c, int numeroArquivo, const QDateTime &agora) const override;
    std::vector<TituloRetorno> lerRetorno(const ComponenteBoleto &c, const QString &carteira, const QByteArray &arquivo) const override;

    static QString alfa(const QString &s, int n);
    static QString num(const QString &digitos, int n, const QString &campo);
    static QString num(qint64 v, int n, const QString &campo);
    static QString valor(const qv::Decimal &v, int n, const QString &campo);
    static QString data(const QDate &d);
    static QString brancos(int n);
    static QString tipoInscricao(const QString &cpfCnpj);
    static QString especie(const QString &e);

protected:
    // 20 characters of the payee's agreement (file and lot headers).
    virtual QString campoConvenio(const ComponenteBoleto &c) const = 0;
    // 20 characters: agency, its digit, account, its digit, agency/account digit.
    virtual QString contaCorrente(const boletos::Beneficiario &b) const = 0;
    // 20 characters of the our number in segment P.
    virtual QString campoNossoNumero(const ComponenteBoleto &c, const Titulo &t) const = 0;
    virtual QString codigoCarteira(const QString &carteira) const = 0;
    virtual QString nomeNoArquivo() const = 0;
    virtual QString versaoArquivo() const { return QStringLiteral("083"); }
    virtual QString versaoLote() const { return QStringLiteral("042"); }
    virtual QString movimento(TipoRemessa t) const;
    virtual QString descricaoOcorrencia(const QString &codigo) const;

    static void conferir(const QString &linha, const QString &oque);
};

class Cnab240BancoDoBrasil final : public Cnab240
{
public:
    Banco banco() const override { return Banco::BancoDoBrasil; }

protected:
    QString campoConvenio(const ComponenteBoleto &c) const override;
    QString contaCorrente(const boletos::Beneficiario &b) const override;
    QString campoNossoNumero(const ComponenteBoleto &c, const Titulo &t) const override;
    QString codigoCarteira(const QString &carteira) const override;
    QString nomeNoArquivo() const override { return QStringLiteral("BANCO DO BRASIL S.A."); }
};

} // namespace qv::finance::cnab
