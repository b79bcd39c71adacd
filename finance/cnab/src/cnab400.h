#pragma once
// CNAB 400 files: the frame every bank's 400-position layout shares (a header, the records
// of each title, a trailer, the record's sequence number in positions 395 to 400, CR LF
// after every line) and the reading of a return, with each bank's records and codes in a
// class of its own.
//
// A remittance is refused whole, before any line is made, when one of its titles carries a
// kind the bank's layout has no code for. A return is read whole or refused whole: another
// bank's or a remittance's header, a line that is not 400 characters, a record out of
// sequence, a field that should be a number or a date and is not, lines after the trailer
// or no trailer at all.
#include "cnabcomum.h"

#include <array>

namespace qv::finance::cnab {

// "Instrução não disponível para este banco: " and the kind's text.
QString mensagemInstrucaoIndisponivel(TipoRemessa tipo);

// One line of a CNAB 400 return: its record type in position 1, its dates DDMMAA.
class LinhaCnab400 : public LinhaRetorno
{
public:
    using LinhaRetorno::LinhaRetorno;
    QChar tipo() const { return texto()[0]; }
    QDate data(int pos) const; // DDMMAA; zeros or blanks give a null date
};

class Cnab400 : public RemittanceLayout
{
public:
    QByteArray escreverRemessa(const ComponenteBoleto &c, int numeroArquivo, const QDateTime &agora) const override;
    std::vector<TituloRetorno> lerRetorno(const ComponenteBoleto &c, const QString &carteira,
                                          const QByteArray &arquivo) const override;

    // The bank's occurrence code of a remittance kind; empty when its layout has none.
    virtual QString codigoOcorrencia(TipoRemessa tipo) const = 0;
    // The manual's text of a return occurrence code ("Ocorrência " and the code for one it
    // does not list).
    virtual QString descricaoOcorrencia(const QString &codigo) const = 0;

    // Field writers: DDMMAA (zeros for no date), "01" CPF / "02" CNPJ.
    static QString data(const QDate &d);
    static QString tipoInscricao(const QString &cpfCnpj);
    // The digits of the title's printed our number (check digit included).
    static QString nossoNumeroDigitos(const ComponenteBoleto &c, const Titulo &t);

    // Fields every bank's detail record places alike: positions 111 to 139 (document
    // number, due date, value), 161 to 218 (interest per day, discount date and value, IOF,
    // rebate) and 219 to 234 (the payer's kind of registration and its number).
    static QString documentoVencimentoValor(const Titulo &t);
    static QString jurosDescontos(const Titulo &t);
    static QString inscricaoPagador(const boletos::Pagador &p);

protected:
    // The header, positions 1 to 394.
    virtual QString header(const ComponenteBoleto &c, int numeroArquivo, const QDateTime &agora) const = 0;
    // The records of one title, each of positions 1 to 394.
    virtual QStringList registrosTitulo(const ComponenteBoleto &c, const Titulo &t, TipoRemessa tipo,
                                        const QString &ocorrencia) const = 0;
    // The trailer, positions 1 to 394; `registros` counts every line with the trailer.
    virtual QString trailer(int registros, const qv::Decimal &total) const = 0;

    // Return: whether a record of this type is a title, or one to pass over.
    virtual bool registroDeTitulo(QChar tipo) const { return tipo == QLatin1Char('1'); }
    virtual bool registroIgnorado(QChar) const { return false; }
    // The fields every bank places alike are read before; this reads the bank's own (our
    // number and its sequence number, credit date, payer name), with the file's header.
    virtual void lerTitulo(const ComponenteBoleto &c, const QString &carteira, const LinhaCnab400 &header,
                           const LinhaCnab400 &l, TituloRetorno &r) const = 0;

    // A bank's occurrence codes of the eleven kinds, in the window's order ("" for none).
    using CodigosOcorrencia = std::array<const char *, 11>;
    static QString codigoNaTabela(const CodigosOcorrencia &codigos, TipoRemessa tipo);
    // The bank's code of the kind of document ("DM" when empty); one its table lacks gets
    // `outros`, or is refused when there is none.
    QString codigoEspecie(const QHash<QString, QString> &tabela, const QString &especie, const QString &outros = {}) const;
};

// Banco do Brasil: "Cobrança BB - Layout de Arquivo Remessa CNAB400 - Convênios com
// numeração acima de 1.000.000" (CBR641, July 2017) with the detail record "7" of
// agreements of 7 digits, and the layout of agreements of 6 positions with the detail
// record "1" (also for those of 4); returns CBR643 of both (September 2009). The optional
// record "5" of service "99" carries the fine.
class Cnab400BancoDoBrasil final : public Cnab400
{
public:
    Banco banco() const override { return Banco::BancoDoBrasil; }
    QString codigoOcorrencia(TipoRemessa tipo) const override;
    QString descricaoOcorrencia(const QString &codigo) const override;

protected:
    QString header(const ComponenteBoleto &c, int numeroArquivo, const QDateTime &agora) const override;
    QStringList registrosTitulo(const ComponenteBoleto &c, const Titulo &t, TipoRemessa tipo,
                                const QString &ocorrencia) const override;
    QString trailer(int registros, const qv::Decimal &total) const override;
    bool registroDeTitulo(QChar tipo) const override { return tipo == QLatin1Char('7') || tipo == QLatin1Char('1'); }
    bool registroIgnorado(QChar tipo) const override { return tipo == QLatin1Char('2') || tipo == QLatin1Char('5'); }
    void lerTitulo(const ComponenteBoleto &c, const QString &carteira, const LinhaCnab400 &header, const LinhaCnab400 &l,
                   TituloRetorno &r) const override;

private:
    static QString convenio(const boletos::Beneficiario &b);
    static QString instrucaoProtesto(int dias);
};

// Bradesco: "Manual de Procedimentos Operacionais para Troca de Arquivos - Cobrança
// Bradesco" (Nº 4008.524.0121, version 08, 11/09/2013), CNAB 400.
class Cnab400Bradesco final : public Cnab400
{
public:
    Banco banco() const override { return Banco::Bradesco; }
    QString codigoOcorrencia(TipoRemessa tipo) const override;
    QString descricaoOcorrencia(const QString &codigo) const override;

protected:
    QString header(const ComponenteBoleto &c, int numeroArquivo, const QDateTime &agora) const override;
    QStringList registrosTitulo(const ComponenteBoleto &c, const Titulo &t, TipoRemessa tipo,
                                const QString &ocorrencia) const override;
    QString trailer(int registros, const qv::Decimal &total) const override;
    bool registroIgnorado(QChar tipo) const override { return tipo == QLatin1Char('3'); }
    void lerTitulo(const ComponenteBoleto &c, const QString &carteira, const LinhaCnab400 &header, const LinhaCnab400 &l,
                   TituloRetorno &r) const override;
};

// Santander: "Layout de Arquivos - Padrão CNAB 400 posições - Cobrança" (version 2.0,
// October 2009).
class Cnab400Santander final : public Cnab400
{
public:
    Banco banco() const override { return Banco::Santander; }
    QString codigoOcorrencia(TipoRemessa tipo) const override;
    QString descricaoOcorrencia(const QString &codigo) const override;

protected:
    QString header(const ComponenteBoleto &c, int numeroArquivo, const QDateTime &agora) const override;
    QStringList registrosTitulo(const ComponenteBoleto &c, const Titulo &t, TipoRemessa tipo,
                                const QString &ocorrencia) const override;
    QString trailer(int registros, const qv::Decimal &total) const override;
    void lerTitulo(const ComponenteBoleto &c, const QString &carteira, const LinhaCnab400 &header, const LinhaCnab400 &l,
                   TituloRetorno &r) const override;

private:
    static QString codigoTransmissao(const boletos::Beneficiario &b);
    static QString codigoCarteira(const QString &carteira);
};

// Itaú: "Layout de Arquivos - Cobrança 400 bytes - CNAB" of Itaú Unibanco (February 2016): header
// "0", the detail record "1" of each title, the record "2" with the fine and the record "5"
// with the payer's e-mail, trailer "9"; wallets 112, 126, 131, 146, 150 and 168.
class Cnab400Itau final : public Cnab400
{
public:
    Banco banco() const override { return Banco::Itau; }
    QString codigoOcorrencia(TipoRemessa tipo) const override;
    QString descricaoOcorrencia(const QString &codigo) const override;

protected:
    QString header(const ComponenteBoleto &c, int numeroArquivo, const QDateTime &agora) const override;
    QStringList registrosTitulo(const ComponenteBoleto &c, const Titulo &t, TipoRemessa tipo,
                                const QString &ocorrencia) const override;
    QString trailer(int registros, const qv::Decimal &total) const override;
    bool registroIgnorado(QChar tipo) const override { return tipo == QLatin1Char('4'); }
    void lerTitulo(const ComponenteBoleto &c, const QString &carteira, const LinhaCnab400 &header, const LinhaCnab400 &l,
                   TituloRetorno &r) const override;

private:
    // agency (4), "00", account (5) and its digit (DAC)
    static QString contaItau(const boletos::Beneficiario &b);
};

// HSBC: "Cobrança Registrada - Manual Técnico Módulo I - Arquivos Remessa-Retorno Padrão
// CNAB 400" (HSBC Bank Brasil, May 2014; layout "LANCV08"): header "0", the detail record
// "1" of each title, trailer "9"; the return's credit date is in its header. Wallet CSB
// (registered collection); CNR is collection without registration and has no remittance.
class Cnab400Hsbc final : public Cnab400
{
public:
    Banco banco() const override { return Banco::HSBC; }
    // the file ends with the end-of-file mark (1A) after the trailer's CR LF
    QByteArray escreverRemessa(const ComponenteBoleto &c, int numeroArquivo, const QDateTime &agora) const override;
    QString codigoOcorrencia(TipoRemessa tipo) const override;
    QString descricaoOcorrencia(const QString &codigo) const override;

protected:
    QString header(const ComponenteBoleto &c, int numeroArquivo, const QDateTime &agora) const override;
    QStringList registrosTitulo(const ComponenteBoleto &c, const Titulo &t, TipoRemessa tipo,
                                const QString &ocorrencia) const override;
    QString trailer(int registros, const qv::Decimal &total) const override;
    void lerTitulo(const ComponenteBoleto &c, const QString &carteira, const LinhaCnab400 &header, const LinhaCnab400 &l,
                   TituloRetorno &r) const override;

private:
    // "0", agency, "55" and the account of 11 digits (agency, account, its digit)
    static QString contaHsbc(const boletos::Beneficiario &b);
};

} // namespace qv::finance::cnab
