#pragma once
// What the CNAB 240 and CNAB 400 files share: the payer's address and the protest days the
// remittances write, and the reading of a return (its lines, the fields of a line, the
// refusal of the whole file, the texts of the bank's codes).
#include "qv/finance/cnab/remittancelayout.h"

#include <QHash>
#include <QList>

namespace qv::finance::cnab {

// The payer's street with its complement, as one text.
QString endereco(const boletos::Pagador &p);
// Days from the due date to the protest date; 0 without protest.
int diasProtesto(const Titulo &t);

// Refuses a return whole: "Arquivo de retorno inválido (linha N): motivo. ...".
[[noreturn]] void recusarRetorno(int linha, const QString &motivo);
// The lines of a return file (CR LF or LF), without the blank lines at its end, nor, with
// `marcaDeFim`, the end-of-file mark (Ctrl-Z) some bank programs write there. An empty file
// and one too large for a return are refused.
QList<QByteArray> linhasDoRetorno(const QByteArray &arquivo, bool marcaDeFim);
// Refuses a return whose header names the bank `doArquivo` for an account of `banco`.
[[noreturn]] void recusarOutroBanco(const QString &doArquivo, Banco banco);
// Refuses a return that ends before its trailer.
[[noreturn]] void recusarSemTrailer();
// The text of a code in a bank's table, or "Ocorrência " and the code.
QString descricaoNaTabela(const QHash<QString, QString> &tabela, const QString &codigo);

// One line of a return file, its fields by the manual's positions (counted from 1). A
// field that is not what its position says refuses the whole file.
class LinhaRetorno
{
public:
    LinhaRetorno(const QString &texto, int numero) : m_texto(texto), m_numero(numero) {}
    const QString &texto() const { return m_texto; }
    int numero() const { return m_numero; }
    QString campo(int pos, int n) const { return m_texto.mid(pos - 1, n); }
    QString texto(int pos, int n) const { return campo(pos, n).trimmed(); }
    qv::Decimal valor(int pos, int n) const; // digits, two decimals
    [[noreturn]] void recusar(const QString &motivo) const { recusarRetorno(m_numero, motivo); }

private:
    QString m_texto;
    int m_numero;
};

} // namespace qv::finance::cnab
