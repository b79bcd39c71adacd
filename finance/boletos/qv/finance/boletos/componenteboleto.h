#pragma once
// The boleto component the boleto window and the bank files work with: the bank and the
// payee, a list of titles, the our number sized and formatted by the bank's layout, and
// the printed boletos (one A4 page per title: the payer's receipt, the cut line and the
// compensation slip with the bar code), printed through the print dialog or written as
// one PDF file.
//
//   ComponenteBoleto c;
//   c.setBanco(Banco::Itau);
//   c.beneficiario() = ...;
//   Titulo &t = c.criarTitulo();
//   t.carteira = "112";                       // the wallet first: it sizes the our number
//   c.definirNossoNumero(t, "42");
//   const QString nsNum = c.nossoNumeroFormatado(t);   // "112/00000042-x"
//   c.gerarPdf(qv::dataPath("DADOS/BLT/PDF/boletos.pdf"));
#include "qv/finance/boletos/banklayout.h"
#include "qv/finance/boletos/boleto.h"
#include "qv/report/report.h"

#include <QImage>
#include <deque>
#include <memory>

class QWidget;

namespace qv::finance::boletos {

class ComponenteBoleto
{
public:
    ComponenteBoleto();

    Banco banco() const { return m_banco; }
    void setBanco(Banco b) { m_banco = b; }
    const BankLayout &layout() const { return layoutDoBanco(m_banco); }

    Beneficiario &beneficiario() { return m_beneficiario; }
    const Beneficiario &beneficiario() const { return m_beneficiario; }

    // Folder of the banks' logo pictures, named by bank number ("001.png", "237.bmp", ...);
    // DADOS/BLT/LOG_IMG of the data home unless set.
    QString dirLogo() const { return m_dirLogo; }
    void setDirLogo(const QString &dir) { m_dirLogo = dir; }

    // The list of titles. References stay valid until the list is cleared.
    Titulo &criarTitulo();
    void limparTitulos() { m_titulos.clear(); }
    int quantidadeTitulos() const { return int(m_titulos.size()); }
    const std::deque<Titulo> &titulos() const { return m_titulos; }

    // The title's our number: padded to the bank's size for the title's wallet, or refused
    // (BoletoError "Tamanho Máximo do Nosso Número é: " and the size).
    void definirNossoNumero(Titulo &t, const QString &numero) const;
    void definirNossoNumero(Titulo &t, qint64 numero) const { definirNossoNumero(t, QString::number(numero)); }
    // The our number as the bank prints it (what RECEBER.NS_NUM_REC keeps).
    QString nossoNumeroFormatado(const Titulo &t) const;
    QString codigoBarras(const Titulo &t) const;
    QString linhaDigitavel(const Titulo &t) const;

    // The boletos of the list, one page each; refuses (BoletoError) an empty list and a
    // title whose bar code cannot be made.
    std::unique_ptr<qv::report::Report> relatorio() const;
    qv::report::Document paginas() const { return relatorio()->render(); }

    // Print dialog with preview, on the printer of that name, one copy.
    void imprimir(QWidget *parent, const QString &impressora = {}, const QString &empresa = {}) const;
    // The list as one PDF file (its folder created when missing); BoletoError on failure.
    void gerarPdf(const QString &arquivo) const;

private:
    Banco m_banco = Banco::BancoDoBrasil;
    Beneficiario m_beneficiario;
    QString m_dirLogo;
    std::deque<Titulo> m_titulos;
};

// The bank's logo from `dir` (the bank number with any picture extension, any case); a
// null image when there is none.
QImage logoDoBanco(const QString &dir, Banco banco);

// The instruction lines printed under the message: fine, interest per day, discount and
// protest date, when set.
QStringList instrucoesDoTitulo(const Titulo &t);

} // namespace qv::finance::boletos
