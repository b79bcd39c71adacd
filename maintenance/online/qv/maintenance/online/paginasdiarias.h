#pragma once
// PaginasDiarias: the four pages of the day's figures that the main window sends by e-mail
// (TForm1.CabGerarHTML, GerarHtmlCaixa, GerarHtmlPagar, GerarHtmlReceber, GerarHtmlVendas),
// written into "Rel_html" of the data home:
//   caixa.htm          today's cash rows (TOTAL_PG above 0) with credit, debit and balance
//   resVendas.htm      today's sales through the sales summary's list
//   contasPagar.htm    open payables due in the last 15 days, through the payables' general list
//   contasReceber.htm  instalments with nothing received due in the last 15 days, of active
//                      customers, through the receivables' general view, with the days late
// Every page is ISO-8859-1 as its head declares; every value is HTML-escaped and a
// character outside Latin-1 becomes a numeric reference. Every date is a parameter.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace qv::db { class Connection; }

namespace qv::maintenance::online {

inline const QString kPastaPaginas = QStringLiteral("Rel_html");
inline const QString kPaginaCaixa = QStringLiteral("caixa.htm");
inline const QString kPaginaVendas = QStringLiteral("resVendas.htm");
inline const QString kPaginaPagar = QStringLiteral("contasPagar.htm");
inline const QString kPaginaReceber = QStringLiteral("contasReceber.htm");
inline const QString kFalhaCriarPasta = QStringLiteral(
    "Falha ao tentar criar a Pasta [ Rel_html ] para armarzena os arquivos HTML a serem Criados. Detalhes do erro: ");
inline const QString kFalhaPaginas = QStringLiteral("Falha ao gerar as páginas. DETALHE:");

// The company lines under every page (the main window's LBL_NOMERAZAO and LBL_CNPJ).
struct EmpresaPaginas
{
    QString nomeRazao;
    QString cnpj;
};

// `texto` with &, <, >, " and ' as entities.
QString escaparHtml(const QString &texto);
// The page's bytes: Latin-1, every character beyond it as "&#N;".
QByteArray paraLatin1(const QString &html);

// "Rel_html" of the data home, created with any missing parent; on failure the empty text
// and the reason in `erro`.
QString pastaPaginas(QString *erro);

class PaginasDiarias
{
public:
    // `pasta`: where the pages go; `agora`: the machine's date and time of the sending.
    PaginasDiarias(qv::db::Connection &c, const QString &pasta, const EmpresaPaginas &empresa,
                   const QDateTime &agora = QDateTime::currentDateTime());

    static QString CabGerarHTML();

    // Each builds its page and saves it over the old file; a failure throws
    // std::runtime_error (or the database's exception) with its text.
    void GerarHtmlCaixa();
    void GerarHtmlPagar();
    void GerarHtmlReceber();
    void GerarHtmlVendas();

    // Removes the four files, then builds cash, payables, receivables and sales in that
    // order; stops at the first failure. Empty when all four were written, else the text.
    QString gerarTodas();

    QString arquivo(const QString &pagina) const;   // the page's path
    static QStringList paginas();                  // the four names in sending order

private:
    void gravar(const QString &pagina, const QString &html);

    qv::db::Connection &m_c;
    QString m_pasta;
    EmpresaPaginas m_empresa;
    QDateTime m_agora;
};

} // namespace qv::maintenance::online
