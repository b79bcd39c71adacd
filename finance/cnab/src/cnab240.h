#pragma once
// CNAB 240 files: the structure every bank shares, and each bank's fields.
//
// Cnab240 writes the FEBRABAN frame (file header, lot header, segments P, Q and R, lot and
// file trailers) and reads segments T and U; a bank's class fills the fields its manual
// lays out its own way. Every hook returns exactly the characters of its positions.
#include "cnabcomum.h"

#include <array>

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
    static QString zeros(int n) { return QString(n, QLatin1Char('0')); }
    static QString tipoInscricao(const QString &cpfCnpj);
    // The FEBRABAN kind of document ("DM" 02, "DS" 04, "NP" 12, "RC" 17, others 99).
    static QString especie(const QString &e);

    // Pairs of a code and its text (Latin-1 codes, UTF-8 texts).
    using Tabela = std::initializer_list<std::pair<const char *, const char *>>;
    // The second of the pair whose first is `chave` (trimmed, upper case), or `outro`.
    static QString codigoNaTabela(const QString &chave, Tabela tabela, const char *outro);

protected:
    // --- headers
    // 20 characters of the payee's agreement in the file header (positions 33 to 52).
    virtual QString campoConvenio(const ComponenteBoleto &c) const = 0;
    // The same 20 characters in the lot header (positions 34 to 53).
    virtual QString campoConvenioLote(const ComponenteBoleto &c) const { return campoConvenio(c); }
    // 20 characters of the payee's account: file header 53-72, lot header 54-73, segment P 18-37.
    virtual QString contaCorrente(const boletos::Beneficiario &b) const = 0;
    virtual QString nomeNoArquivo() const = 0;
    virtual QString versaoArquivo() const { return QStringLiteral("083"); }
    virtual QString versaoLote() const { return QStringLiteral("042"); }
    // File header, positions 167 to 240 (after the layout version).
    virtual QString fimHeaderArquivo() const { return zeros(5) + brancos(69); }
    // Lot header, positions 12 and 13 (after the service code).
    virtual QString complementoHeaderLote() const { return brancos(2); }

    // --- segment P
    // The bank's movement code of each remittance kind, in the order of TipoRemessa; an empty
    // code for a kind the bank's layout lacks (movimento refuses it).
    using CodigosMovimento = std::array<const char *, 11>;
    virtual CodigosMovimento codigosMovimento() const;
    QString movimento(TipoRemessa t) const;
    // 20 characters of the our number, positions 38 to 57.
    virtual QString campoNossoNumero(const ComponenteBoleto &c, const Titulo &t) const = 0;
    // Positions 58 to 62: wallet code, registration, kind of document, who prints, who delivers.
    virtual QString caracteristicasCobranca(const Titulo &t, TipoRemessa tipo) const = 0;
    // Positions 63 to 77: the document number.
    virtual QString campoDocumento(const QString &documento) const { return alfa(documento, 15); }
    // Positions 101 to 106: collecting agency and its digit (the bank chooses it).
    virtual QString agenciaCobradora() const { return zeros(5) + brancos(1); }
    virtual QString codigoEspecie(const QString &e) const { return especie(e); }
    // Position 118: interest per day ("1") or none ("3").
    virtual QString codigoJuros(bool juros) const { return juros ? QStringLiteral("1") : QStringLiteral("3"); }
    // Position 142: discount up to a date ("1") or none ("0").
    virtual QString codigoDesconto(bool desconto) const { return desconto ? QStringLiteral("1") : QStringLiteral("0"); }
    // Positions 224 to 240: write-off instruction, currency, contract, free use.
    virtual QString fimSegmentoP(bool protesto) const;

    // --- segment R (fine), positions 200 to 240
    virtual QString fimSegmentoR() const;

    // --- trailers
    // Lot trailer positions 24 to 240, with the lot's titles and their total value.
    virtual QString fimTrailerLote(int titulos, const qv::Decimal &total) const;
    // File trailer positions 30 to 240.
    virtual QString fimTrailerArquivo() const { return zeros(6) + brancos(205); }

    // --- return
    // Where segment T carries the our number, and the sizes of the document number and the
    // payer name (positions 59 and 149 onwards).
    struct CamposRetorno
    {
        int posicaoNossoNumero = 38;
        int tamanhoNossoNumero = 20;
        int tamanhoDocumento = 15;
        int tamanhoPagador = 40;
    };
    virtual CamposRetorno camposRetorno() const { return {}; }
    virtual QString descricaoOcorrencia(const QString &codigo) const;

    static QHash<QString, QString> textos(Tabela tabela);
    // The return occurrences whose FEBRABAN texts the banks share, with a bank's own.
    static QHash<QString, QString> ocorrenciasFebraban(Tabela proprias);
    // Refuses a remittance kind the bank's layout has no code for.
    [[noreturn]] void recusarTipo(TipoRemessa t) const;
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
    QString caracteristicasCobranca(const Titulo &t, TipoRemessa tipo) const override;
    QString nomeNoArquivo() const override { return QStringLiteral("BANCO DO BRASIL S.A."); }

private:
    static QString codigoCarteira(const QString &carteira);
};

// Itaú: "Cobrança Bancária - Intercâmbio Eletrônico de Arquivos - Layout de Arquivos
// FEBRABAN 240" (January 2017; file layout 040, lot layout 030).
class Cnab240Itau final : public Cnab240
{
public:
    Banco banco() const override { return Banco::Itau; }

protected:
    QString campoConvenio(const ComponenteBoleto &c) const override;
    QString contaCorrente(const boletos::Beneficiario &b) const override;
    QString nomeNoArquivo() const override { return QStringLiteral("BANCO ITAU SA"); }
    QString versaoArquivo() const override { return QStringLiteral("040"); }
    QString versaoLote() const override { return QStringLiteral("030"); }
    QString fimHeaderArquivo() const override;
    QString complementoHeaderLote() const override { return zeros(2); }
    CodigosMovimento codigosMovimento() const override;
    QString campoNossoNumero(const ComponenteBoleto &c, const Titulo &t) const override;
    QString caracteristicasCobranca(const Titulo &t, TipoRemessa tipo) const override;
    QString campoDocumento(const QString &documento) const override;
    QString agenciaCobradora() const override { return zeros(6); }
    QString codigoEspecie(const QString &e) const override;
    QString codigoJuros(bool) const override { return zeros(1); }
    QString codigoDesconto(bool) const override { return zeros(1); }
    QString fimSegmentoP(bool protesto) const override;
    QString fimTrailerLote(int titulos, const qv::Decimal &total) const override;
    CamposRetorno camposRetorno() const override;
    QString descricaoOcorrencia(const QString &codigo) const override;
};

// Caixa: "Leiaute de Arquivo Eletrônico Padrão CNAB 240 - Cobrança Bancária CAIXA - SIGCB"
// (MO 67.118 v010, in force from 29/06/2018; file layout 101, lot layout 060).
class Cnab240Caixa final : public Cnab240
{
public:
    Banco banco() const override { return Banco::Caixa; }

protected:
    QString campoConvenio(const ComponenteBoleto &c) const override;
    QString campoConvenioLote(const ComponenteBoleto &c) const override;
    QString contaCorrente(const boletos::Beneficiario &b) const override;
    QString nomeNoArquivo() const override { return QStringLiteral("CAIXA ECONOMICA FEDERAL"); }
    QString versaoArquivo() const override { return QStringLiteral("101"); }
    QString versaoLote() const override { return QStringLiteral("060"); }
    QString complementoHeaderLote() const override { return zeros(2); }
    CodigosMovimento codigosMovimento() const override;
    QString campoNossoNumero(const ComponenteBoleto &c, const Titulo &t) const override;
    QString caracteristicasCobranca(const Titulo &t, TipoRemessa tipo) const override;
    QString campoDocumento(const QString &documento) const override;
    QString agenciaCobradora() const override { return zeros(6); }
    QString fimSegmentoP(bool protesto) const override;
    QString fimSegmentoR() const override { return brancos(41); }
    QString fimTrailerLote(int titulos, const qv::Decimal &total) const override;
    QString fimTrailerArquivo() const override { return brancos(211); }
    CamposRetorno camposRetorno() const override;
    QString descricaoOcorrencia(const QString &codigo) const override;

private:
    static QString codigoBeneficiario(const boletos::Beneficiario &b);
};

} // namespace qv::finance::cnab
