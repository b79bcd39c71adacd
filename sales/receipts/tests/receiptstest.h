/*
 * Builds receipt values for tests and compares receipt lines with stored text files. A test takes
 * the standard sale, changes the fields it is about and hands the resulting lines to the
 * comparison, which turns each into one line of text. The same files can be read back as bare
 * texts for checks on printed pages. Paths are relative, so the tests must run from the directory
 * that holds tests/esperado.
 */
#pragma once
// Shared pieces of the receipt tests: a receipt's values for a sale of the test shop,
// and the expected files beside the tests (one receipt line a line: font;size;b|r;l|c|text).
#include "qv/sales/receipts/comprovante.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcessEnvironment>
#include <QTextStream>

namespace receiptstest {

using qv::Decimal;
using namespace qv::sales::receipts;

// Takes the decimal comma, as in "42,50". The parse result is dereferenced without a check, so the
// text must be a valid number.
inline Decimal dec(const char *s) { return *Decimal::parse(QString::fromUtf8(s)); }

// Works out the line total from quantity and price, rounded to two places with halves away from
// zero: 3 * 2,50 = 7,50.
inline qv::sales::LinhaVenda linha(int cod, const char *nome, const char *qt, const char *un, const char *vlr)
{
    qv::sales::LinhaVenda l;
    l.CODPROD_VD = cod;
    l.NOMEPROD_VD = QString::fromUtf8(nome);
    l.QT_VD = dec(qt);
    l.UND_PROD = QString::fromUtf8(un);
    l.VLR_VD = dec(vlr);
    l.TOTAL_VD = (l.QT_VD * l.VLR_VD).roundedHalfAwayFromZero(2);
    return l;
}

// A cash sale of 42,50 handed 50,00 at the counter: two lines, registered customer.
inline DadosComprovante vendaDinheiro()
{
    // The amounts agree with one another: 7,50 + 35,00 = 42,50, and 50,00 - 42,50 = 7,50 change. A
    // test that alters one has to alter those it depends on. Sale and print dates differ so that a
    // mix-up shows.
    DadosComprovante d;
    d.tipoVenda = QStringLiteral("Produtos");
    d.mestre.AUTOCOD_VEN = 7;
    d.mestre.N_PED_VEN = 123;
    d.mestre.DATA_VEN = QDate(2024, 3, 7);
    d.mestre.HORA_VEN = QTime(10, 15, 30);
    d.mestre.CODVENDOR_VEN = 1;
    d.mestre.COD_OPER_VEN = 2;
    d.mestre.CODCLI_VEN = 15;
    d.mestre.NOME_CLI = QString::fromUtf8("JOÃO DA SILVA SAURO FERREIRA DE ALMEIDA");
    d.mestre.FORM_PG_VEN = QStringLiteral("A VISTA");
    d.mestre.MEIO_PAGTO_VEN = QStringLiteral("Dinheiro");
    d.mestre.VLR_TOTAL_VEN = dec("42,50");
    d.linhas = {linha(12, "CANETA AZUL", "3", "UN", "2,50"), linha(345, "CADERNO 96 FOLHAS", "1", "UN", "35,00")};
    d.Subtotal = dec("42,50");
    d.TotalVenda = dec("42,50");
    d.recebido = dec("50");
    d.dinheiro = dec("42,50");
    d.troco = dec("7,50");
    d.formaPagto = QStringLiteral("Dinheiro");
    d.nomeVendedor = QStringLiteral("CARLOS");
    d.nomeOperador = QStringLiteral("ANA");
    d.nomeFantasia = QStringLiteral("PAPELARIA CENTRAL");
    d.empEndereco = QString::fromUtf8("RUA DAS FLORES, 1234 - SALA 5 - EDIFÍCIO COMERCIAL SÃO JOSÉ");
    d.empBairro = QStringLiteral("CENTRO");
    d.empCidadeUf = QStringLiteral("ARACAJU/SE");
    d.empCep = QStringLiteral("49000-000");
    d.empFone = QStringLiteral("(79) 3211-0000");
    d.tamFonte = 9;
    d.modoImpressao = 1;
    d.mensagens = {QString::fromUtf8("Obrigado pela preferência!"), QStringLiteral("Volte sempre"), QString()};
    d.impressoEm = QDateTime(QDate(2024, 3, 8), QTime(9, 5, 0));
    return d;
}

inline QString linhaTexto(const LinhaBobina &l)
{
    // The text is filled in last, so a percent sign followed by a digit in it is not taken for a
    // placeholder.
    return QStringLiteral("%1;%2;%3;%4|%5")
        .arg(l.fonte)
        .arg(l.tamanho)
        .arg(l.negrito ? QStringLiteral("b") : QStringLiteral("r"))
        .arg(l.centralizado ? QStringLiteral("c") : QStringLiteral("l"))
        .arg(l.texto);
}

inline QString caminhoEsperado(const QString &nome) { return QStringLiteral("tests/esperado/") + nome + QStringLiteral(".txt"); }

// The lines against the expected file; QV_REGRAVAR=1 writes the file instead.
inline void compararComArquivo(const std::vector<LinhaBobina> &linhas, const QString &nome)
{
    QStringList got;
    for (const LinhaBobina &l : linhas)
        got << linhaTexto(l);
    const QString path = caminhoEsperado(nome);
    // In this mode nothing is compared: the current lines become the expected ones and the
    // function returns.
    if (qEnvironmentVariableIntValue("QV_REGRAVAR") == 1) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((got.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        return;
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    QStringList want = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // The file ends with a newline, which split turns into one extra empty entry; without this
    // removal the sizes would never agree.
    if (!want.isEmpty() && want.last().isEmpty())
        want.removeLast();
    // Stops before the loop when the counts differ, as want.at(i) could otherwise run past the
    // end.
    ASSERT_EQ(got.size(), want.size()) << nome.toStdString();
    for (int i = 0; i < got.size(); ++i)
        EXPECT_EQ(got.at(i).toStdString(), want.at(i).toStdString()) << nome.toStdString() << " line " << i + 1;
}

// The texts only of an expected file (what a printed page holds).
inline QStringList textosEsperados(const QString &nome)
{
    // A file that cannot be opened gives an empty list and no test failure, so callers should
    // check that they got texts.
    QFile f(caminhoEsperado(nome));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    const QStringList ls = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < ls.size(); ++i) {
        if (i == ls.size() - 1 && ls.at(i).isEmpty())
            break;
        // Cuts at the first bar, so bars inside the text survive. A line without one is kept
        // whole, as indexOf gives -1 and mid then starts at 0.
        out << ls.at(i).mid(ls.at(i).indexOf(QLatin1Char('|')) + 1);
    }
    return out;
}

} // namespace receiptstest
