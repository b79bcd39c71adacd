#pragma once
// The manual payment receipt ("RECIBO DE PAGAMENTO"): what it prints, apart from its window.
//
// Page layouts ("Modelo 1": two receipts a page, the second only with two copies;
// "Modelo 2": one receipt with a stub) are reports handed to the print dialog with the
// title "RECIBO"; the roll layout ("Mod. Bobina") is 40-column text printed straight on
// the receipt printer.
#include "qv/decimal.h"
#include "qv/report/report.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace qv::receipt {

// Company data the receipt prints (the main window's fields and labels).
struct DadosEmpresa
{
    QString nomeFantasia; // trade name (the main window's LBL_EMPRESA)
    QString razaoSocial;  // legal name (LBL_NOMERAZAO)
    QString endereco, bairro, cep, cidadeUf, fone, cnpj;
};

enum class Modelo { Modelo1, Modelo2, Bobina };
QString nomeModelo(Modelo m);          // "Modelo 1", "Modelo 2", "Mod. Bobina"
Modelo modeloPorNome(const QString &); // unknown names give Modelo 1

struct Recibo
{
    qv::Decimal valor;
    QString prefixo = QStringLiteral("Recebi de");
    QString pagador;         // up to 62 characters
    QString extenso;         // the words box: "O valor de ..."
    QString correspondente;
    QString complemento1;    // up to 40 characters
    QString complemento2;
    QString local;           // city/state
    QDate data;
    QString documento;       // CNPJ, CPF or RG
    int vias = 1;            // 1 or 2; Modelo 2 always prints one
    Modelo modelo = Modelo::Modelo1;
};

// "O valor de " and the amount in words in lower case (currency "Real"/"Reais").
QString textoExtenso(qv::Decimal valor);

// Lines of DADOS/REC.INI (the correspondent texts), one per line, blank lines left out.
// When the file is missing, `erro` receives the message to show and the list is empty.
QStringList carregarCorrespondentes(QString *erro = nullptr);

// Roll options kept in the machine registry, key SOFTWARE\kalvo\padroes.
namespace opcoes {
void garantirPadroes();        // REC_BOB = 0 and rec_bob_assin = "Y" when REC_BOB is missing
bool bobinaEscolhida();        // REC_BOB = 1
void gravarModelo(Modelo m);   // REC_BOB 1 for the roll, 0 otherwise
bool imprimeAssinatura();      // rec_bob_assin is not "N"
// F6 with the roll chosen: toggles rec_bob_assin and returns the message to show.
QString alternarAssinatura();
} // namespace opcoes

// The 40-column roll text, once per copy.
QStringList linhasBobina(const Recibo &r, const DadosEmpresa &e, bool assinatura);

// Roll text as pages for the receipt printer: font size in points, top and left
// margins in printer dots of `dpi`; each line lower by the height of "Tg" plus 5 dots.
struct FormatoBobina
{
    int tamFonte = 8;
    int limiteSup = 0;
    int limiteEsq = 0;
    int dpi = 203;
    qreal larguraMm = 80;
    qreal alturaPaginaMm = 297;
};
qv::report::Document documentoBobina(const QStringList &linhas, const FormatoBobina &f);

// A roll line with its own font: family ("Courier New", "Courier": the monospaced
// font), size in points (0: the format's tamFonte), bold, centred in the roll's width.
struct LinhaBobina
{
    QString texto;
    QString fonte = QStringLiteral("Courier New");
    int tamanho = 0;
    bool negrito = false;
    bool centralizado = false;
    bool operator==(const LinhaBobina &) const = default;
};
// The same pages from lines that carry their attributes; each line lower by the height
// of "Tg" in its own font plus 5 dots.
qv::report::Document documentoBobina(const std::vector<LinhaBobina> &linhas, const FormatoBobina &f);

// The page report of "Modelo 1" or "Modelo 2" (QRP_RECIBO / QRP_RECIBO_MOD2).
std::unique_ptr<qv::report::Report> relatorioRecibo(const Recibo &r, const DadosEmpresa &e);

// Place and date as printed: "ARACAJU/SE 07 de março de 2024".
QString localEData(const Recibo &r);

} // namespace qv::receipt
