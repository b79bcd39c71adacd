#pragma once
// Hand-off of a concluded sale to the invoice issuer: the sale number goes into
// DADOS/DadosEmitExp.ini ([VENDAS] PEDIDO_VENDA, other keys kept) and the issuer
// DADOS/Fiscor of the data home is started as a program, without a shell and without
// arguments, the same way the main window's "Módulo Fiscal" starts it.
#include <QString>

namespace qv::sales {

inline const QString kMsgFalhaModuloFiscal =
    QStringLiteral("Houve uma falha ao chamar o Módulo de Nota Fiscal. Detalhe da Falha: ");

class InvoiceHandOff
{
public:
    // Whether a concluded sale is handed off: marked (LBL_NF_ATIVA) and not "Serviços".
    static bool aplicavel(bool notaFiscalAtiva, const QString &tipoVenda);
    static QString arquivoHandOff();   // DADOS/DadosEmitExp.ini of the data home

    // TForm_fechaVenda.EmitirNFDireta: writes the file, then starts the issuer. A file that
    // cannot be written is reported in the error box and the issuer is not started; an
    // issuer that cannot be started gives the message above with the reason. True when
    // the issuer was started.
    static bool EmitirNFDireta(int numVenda);
};

} // namespace qv::sales
