#pragma once
// The page "Tributação na Saída" of the product register: the output-tax fields with their
// checks on leaving, F7 and the list icons that open TForm_trib's look-up, the default-taxes
// panel (F11 shows it and fills it from ArqPadraoTrib.ini, F11 again or "Usar Padrao (F11)"
// puts the defaults into the product, "Salvar" writes the file), and the tax-burden update
// run by the register's save.
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qv::stock::products { class TForm_produtos; }

namespace qv::stock::tax {

class TForm_trib;

class PaginaTributos : public QObject
{
    Q_OBJECT
public:
    explicit PaginaTributos(qv::stock::products::TForm_produtos &f);
    static PaginaTributos *de(qv::stock::products::TForm_produtos &f);
    // How the look-up is shown (tests drive it; empty: modally).
    static std::function<void(TForm_trib &)> &mostrarPesquisa();

    void teclaF11();
    void usarPadrao();       // "Usar Padrao (F11)"
    void salvarPadrao();     // "Salvar"
    void abrirPesquisa(int tag);
    void mostrar();          // the product's values in the page's fields
    // The tax-burden update after a save (the register's step 20).
    void AtualizarNCM(qint64 codigo);

    // page
    QLineEdit *DB_CST_ICMS = nullptr, *DB_CST_IPI = nullptr, *DB_IND_IPI = nullptr, *DB_CST_PIS = nullptr,
              *DB_PIS = nullptr, *DB_CST_CONFINS = nullptr, *DB_CONFINS = nullptr, *DB_CFOP = nullptr,
              *DB_NCM = nullptr, *DB_MVA = nullptr, *DB_REDUZ = nullptr, *DB_REDUZ_ST = nullptr, *DB_CEST = nullptr;
    QComboBox *DB_ORIGEM = nullptr;
    QToolButton *BTN_TRIB[6] = {};
    // default-taxes panel
    QLineEdit *P_CST_ICMS = nullptr, *P_CST_IPI = nullptr, *P_IPI = nullptr, *P_CST_PIS = nullptr, *P_PIS = nullptr,
              *P_CST_CONFINS = nullptr, *P_CONFINS = nullptr, *P_CFOP = nullptr, *P_NCM = nullptr,
              *P_REDUZ = nullptr, *P_MVA = nullptr, *P_REDUZ_ST = nullptr, *P_CEST = nullptr;
    QComboBox *P_ORIGEM = nullptr;
    QPushButton *BTN_USARPADRAO = nullptr, *BTN_SALVARPADRAO = nullptr;
    QToolButton *BTN_FECHARPADRAO = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

    enum class Tipo { Codigo, Taxa, Cfop, Ncm, Cest };
    // What a field of the page or panel holds and how it is checked on leaving.
    struct Regra
    {
        Tipo tipo = Tipo::Codigo;
        QString coluna;   // page fields only
        QString tributo;  // codes: the kind checked in TAB_TRIB
        int taxa = -1;    // rates: CampoTaxa, -1 without a plausibility check
        int tag = 0;      // codes: the look-up's tag
    };

private:
    QHash<QLineEdit *, Regra> m_regras;
    void montarPagina();
    void montarPainel();
    void saiu(QLineEdit *e);
    bool checarCodigo(QLineEdit *e, const QString &tipo);
    bool checarTaxaCampo(QLineEdit *e, int campo);
    void escrever(QLineEdit *e);
    QString regime();
    qv::stock::products::TForm_produtos &m_f;
    bool m_mostrando = false, m_saindo = false;
};

} // namespace qv::stock::tax
