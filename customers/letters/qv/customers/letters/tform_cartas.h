#pragma once
// TForm_cartas ("QUORVEL - Cartas Comerciais"): letter models (title, body and closing in
// rich text), the customers chosen by a filter, one letter per customer on the company's
// letterhead (with the customer's overdue, paid or coming instalments, or the instalments
// overdue for some days), and the customers' labels.
#include "qv/customers/letters/cartas.h"
#include "qv/db/clientdataset.h"
#include "qv/stock/labelsheets/labelrun.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QDateEdit;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QTextCharFormat;
class QToolButton;

namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::customers::letters {

struct ContextoCartas
{
    int nivel = 4;
    Timbre timbre;
    std::function<void(std::unique_ptr<qv::report::Report>, const QString &titulo)> abrirImpressao;
    std::function<void(const qv::stock::labelsheets::OrigemClientes &)> abrirEtiquetas;
    std::function<void()> abrirAjuda;
    // the input box (nothing: dismissed)
    std::function<std::optional<QString>(const QString &titulo, const QString &rotulo)> perguntarTexto;
    std::function<QDate()> hoje = [] { return QDate::currentDate(); };
};

class TForm_cartas : public QDialog, public qv::stock::labelsheets::OrigemClientes
{
    Q_OBJECT
public:
    TForm_cartas(qv::db::Connection &conexao, ContextoCartas ctx, QWidget *parent = nullptr);
    ~TForm_cartas() override;

    // models
    QComboBox *ComboBox1 = nullptr;       // "TIPO DA CARTA"
    QTextEdit *CORPO = nullptr, *FINAL = nullptr;
    QPushButton *BitBtn5 = nullptr;       // "Nova Carta" / "Cancelar"
    QPushButton *BTN_ALTERAR = nullptr;   // "Alterar" / "Cancelar"
    QPushButton *BTN_SALVAR = nullptr;    // "Salvar"
    QPushButton *BitBtn3 = nullptr;       // "Excluir Carta"
    QFontComboBox *CMB_FONTE = nullptr;
    QComboBox *CMB_TAMANHO = nullptr, *CMB_COR = nullptr;
    QToolButton *BTN_NEGRITO = nullptr, *BTN_ITALICO = nullptr, *BTN_SUBLINHADO = nullptr, *BTN_ESQUERDA = nullptr,
                *BTN_CENTRO = nullptr, *BTN_DIREITA = nullptr, *BTN_RECORTAR = nullptr, *BTN_COPIAR = nullptr,
                *BTN_COLAR = nullptr;

    void escolherCarta(const QString &titulo);
    void BitBtn5Click();
    void BTN_ALTERARClick();
    bool BTN_SALVARClick();
    bool BitBtn3Click();
    QTextEdit *alvo() const;              // the editor the font tools act on

    // customers
    QComboBox *Cmb_filtro = nullptr;
    QLineEdit *Edit1 = nullptr;
    QRadioButton *RB_CONTENHA = nullptr, *RB_IGUAL = nullptr;
    QPushButton *Button1 = nullptr;       // "Pesquisar"
    QWidget *Panel_aniver = nullptr;
    QLineEdit *ED_ANIVER1 = nullptr, *ED_ANIVER2 = nullptr;
    QWidget *Panel_atraso = nullptr;
    QDateEdit *DateEdit1 = nullptr, *DateEdit2 = nullptr;
    QComboBox *CMB_ATRASO = nullptr;
    QLabel *LBL_TOTALENC = nullptr;
    QLabel *LBL_CLIENTE = nullptr;        // the current customer
    qv::db::ClientDataset CDS_FILTRACLI;
    QWidget *Panel1 = nullptr;            // "INCLUIR NA CARTA"
    QRadioButton *RB_ATRASO = nullptr, *RB_PAGAS = nullptr, *RB_AVENCER = nullptr, *RB_NENHUMA = nullptr;
    QPushButton *BitBtn4 = nullptr;       // "IMPRIMIR"
    QPushButton *BitBtn1 = nullptr;       // "Etiquetas"

    bool Button1Click();                  // the main "Pesquisar"
    bool pesquisarAniversario();          // the birthday panel's "Pesquisar"
    void pesquisarAtraso();               // the overdue panel's "Pesquisar"
    bool BitBtn4Click();
    void BitBtn1Click();
    // The receivables hand-off: one customer by code, searched at once.
    void preSelecionarCliente(const QString &codigo);

    // the label window's view of this window
    QString filtro() const override;
    QList<QVariantMap> clientesFiltrados() const override;
    QDate dataInicial() const override;
    QDate dataFinal() const override;
    int diasAtraso() const override;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void montar();
    void recarregarTitulos();
    void editores(bool escreve);
    void emEdicao();
    void copiarFonte();
    void escolherFiltro(int i);
    void mostrarCliente();
    Pesquisa pesquisaAtual() const;
    Parcelas parcelasEscolhidas() const;
    void aplicarFormato(const std::function<void(QTextCharFormat &)> &f);

    qv::db::Connection &m_conexao;
    ContextoCartas m_ctx;
    std::optional<ModeloCarta> m_carta;
    enum class Estado { Navegando, Editando, Inserindo } m_estado = Estado::Navegando;
    QString m_novoTitulo;
    bool m_carregando = false;
    bool m_pesquisou = false;
};

// The editor the font tools act on, kept for the whole run ("CORPO" or "FINAL").
QString &editorDasFerramentas();

void registrarJanelasCartas(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::customers::letters
