#pragma once
// The main window's commands: menu, toolbars and function keys, each with the test of
// the logged operator it needs and the window it opens.
//
// A command either opens a window through the registry (janela not empty) or is run by
// the main window itself (janela empty: a message, a program start, the help ...).
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace qv::mainwindow {

struct EstadoForm1;

// What must hold before a command goes on.
enum class Teste {
    Nenhum,
    Nivel1,             // level 1, else R
    Nivel12,            // level 1 or 2, else R
    Nivel123,           // level 1 to 3, else R
    CadProd,            // PermAcCadProd, else the products refusal
    Caixa,              // PermAcCaixa, else the cash-book refusal
    Compra,             // PermAcesCompra, else the purchases refusal; then level 1 or 2
    Nivel12Compra,      // level 1 or 2 first (toolbar "Compras"), then as Compra
    ResVendas,          // level 1 to 3, then PermAcesResVendComp
    ResCompras,         // level 1 to 3, then PermAcesResVendComp
    CartCq,             // OPERADOR.PERM_ACS_CARTCQ of the logged operator, else R
    PagtoFunc,          // OPERADOR.PAGTO_FUNC, else R
    UsarVenc,           // [EXTRA] USAR_VENC = 1
    Monitora,           // level 1 or 2, else the activity-log refusal
    Eliminar,           // level 1, else the administrators' refusal
    Alteracao,          // changes the system or runs code from outside: level 1 or 2, else R
};

namespace recusa {
inline const QString R = QStringLiteral("Seu nível de acesso ao sistema não permite executar essa operação!");
inline const QString Produtos = QStringLiteral(
    "O Acesso a Área de Produtos não está sendo permitido em seu Cadastro de operador!");
inline const QString Caixa = QStringLiteral(
    "O Acesso a Área de Caixa não está sendo permitido em seu Cadastro de operador!");
inline const QString Compras = QStringLiteral(
    "Você está sem permissão no Cadastro de Operadores de ter acesso ao Controle de Compras!");
inline const QString ResVendas = QStringLiteral(
    "O Acesso a Área de Resumo de vendas não está sendo permitido em seu Cadastro de operador!");
inline const QString ResCompras = QStringLiteral(
    "O Acesso a Área de Resumo de Compras não está sendo permitido em seu Cadastro de operador!");
inline const QString UsarVenc = QStringLiteral(
    "Essa função de CONTROLE DE VENCIMENTO DE PRODUTOS não está ativa no programa.");
inline const QString Monitora = QStringLiteral("Nível de usuário não permitido para acessar essa área do Sistema");
inline const QString Eliminar = QStringLiteral(
    "Somente Usuários Administradores do Sistema tem acesso a esse recurso do programa");
inline const QString ConsultaPagar = QStringLiteral(
    "O Acesso a esta consulta não está sendo permitido em seu Cadastro de operador!");
} // namespace recusa

struct Comando
{
    QString id;          // handler name, e.g. "LOJA1Click"
    QString menu;        // top menu ("CADASTRAR" ...); empty for toolbar-only commands
    QStringList caminho; // sub-menu captions then the item's caption
    Teste teste = Teste::Nenhum;
    QString janela;      // window class opened through the registry; empty: run by TForm1
    bool oculto = false; // hidden item
    bool desativado = false; // disabled item
    QString legenda() const { return caminho.isEmpty() ? QString() : caminho.last(); }
};

// Every command, menus in their order, then the toolbar-only commands.
const std::vector<Comando> &comandos();
const Comando *comando(const QString &id);
QStringList menusPrincipais(); // "CADASTRAR", "MOVIMENTOS", ...

// Reads one permission column of the logged operator in the database (VerificaPermissao).
using PermissaoBanco = std::function<bool(const QString &coluna)>;

// The refusal text when the operator may not run the command; nothing when he may.
std::optional<QString> recusaDoComando(const Comando &c, const EstadoForm1 &e, const PermissaoBanco &permissao);

// Toolbar entries: object name of the highlighted picture, caption, hint, command.
struct EntradaBarra
{
    QString nome;
    QString legenda;
    QString dica;
    QString comando;
};
const std::vector<EntradaBarra> &barraEsquerda();  // Panel1
const std::vector<EntradaBarra> &barraInferior();  // Panel4

// Function keys: key sequence text ("F3", "Ctrl+F8") -> command id.
struct Atalho
{
    QString tecla;
    QString comando;
};
const std::vector<Atalho> &teclasDeFuncao();

} // namespace qv::mainwindow
