#pragma once
// The logged operator and the one-action grant of a supervisor, as the main window keeps
// them for every window to read (TForm1's operator and grant fields). No widget inside.
#include "qv/decimal.h"

#include <QString>
#include <QVariantMap>

namespace qv::operators {

// One OPERADOR row as the login accepted it (every column but SENHA).
struct OperadorAceito
{
    int CODIGO = 0;
    QString USUARIO;
    int NIVEL = 0;
    QVariantMap colunas;     // column -> value, SENHA left out
    int perm(const QString &column) const; // 1 = allowed; NULL reads as 0
    qv::Decimal limiteDesc() const;        // LIMITE_DESC
};

struct OperatorSession
{
    // Logged operator.
    QString NomeOperador;
    int CodOperador = 0;         // OPERADOR.CODIGO, an integer in full
    int NivelOperador = 0;
    int PermAltSldEstoque = 0;
    int PermAltReceber = 0;
    int PermAltPagar = 0;
    int PermMovgPg = 0;
    int PermMovgRc = 0;
    int PermAcCadProd = 0;
    int PermAcCaixa = 0;
    int PermMovCaixaOutro = 0;
    qv::Decimal LimiteDescOperador;
    int PermAcesCompra = 0;
    int PermAcesResVendComp = 0;

    // One-action grant of a level 1 or 2 operator.
    int AutorizacaoTemp = 0;
    int AutTempAcesso = 0;
    int AutTempVale = 0;
    int AutTempAltVenda = 0;     // the approver may type over a sale's price (PERM_ALT_VEND)
    qv::Decimal AutTempLimiteDesc;

    // The windows that use a grant call this when the action is done or the sale cleared
    // (they also empty TDM.ModoAcesso).
    void limparAutorizacao();
    bool logado() const { return !NomeOperador.isEmpty(); }
    // Panel 3 of the main window's status bar.
    QString textoStatus() const { return QStringLiteral("Usuário: ") + NomeOperador; }
};

// Copies the rights the main window keeps from an operator row (everything but name,
// level and discount limit): what the operators register does on close for the logged
// operator.
void copiarDireitos(OperatorSession &s, const QVariantMap &row);

} // namespace qv::operators
