#include "qv/search/pesquisa.h"

#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/search/indicenomes.h"

#include <algorithm>

namespace qv::search {

namespace {

const QString kClientes = QStringLiteral("CLIENTES");

struct Campo
{
    QString item;
    QString cliente;
    QString fornecedor;
    // the column is declared UNICODE_CI_AI already (its plain index serves begins-with);
    // the others are compared through an index on "column COLLATE UNICODE_CI_AI"
    bool jaSemAcento = false;
};

const QList<Campo> &campos()
{
    static const QList<Campo> c{
        {QStringLiteral("Nome/Razão"), QStringLiteral("NOME_CLI"), QStringLiteral("NOME_FOR"), true},
        {QStringLiteral("Apelido/Fantasia"), QStringLiteral("NOMEFANT_CLI"), QStringLiteral("NOME_FAN"), true},
        {QStringLiteral("Endereço"), QStringLiteral("END_CLI"), QStringLiteral("END_FOR")},
        {QStringLiteral("Bairro"), QStringLiteral("BAIRRO_CLI"), QStringLiteral("BAIRRO_FOR")},
        {QStringLiteral("Cidade"), QStringLiteral("CIDADE_CLI"), QStringLiteral("CIDADE_FOR")},
        {QStringLiteral("UF"), QStringLiteral("ESTADO_CLI"), QStringLiteral("UF_FOR")},
        {QStringLiteral("CPF/CNPJ"), QStringLiteral("CPFCNPJ_CLI"), QStringLiteral("CNPJ_FOR")},
        {QStringLiteral("Tipo"), QStringLiteral("TIPO_CLI"), QString()},
        {QStringLiteral("Est. Civil"), QStringLiteral("ESTCIVIL_CLI"), QString()},
    };
    return c;
}

const IndiceNomes::Definicao &definicaoNomes(TipoPesquisa tipo)
{
    static const IndiceNomes::Definicao clientes{QStringLiteral("CLIENTES"), QStringLiteral("COD_CLI"),
                                                 QStringLiteral("NOME_CLI"), QStringLiteral("COD_CLI > 0")};
    static const IndiceNomes::Definicao fornecedores{QStringLiteral("FORNECEDOR"), QStringLiteral("AUTCOD_FOR"),
                                                     QStringLiteral("NOME_FOR"), QString()};
    return tipo == TipoPesquisa::Fornecedores ? fornecedores : clientes;
}

QString listaDeChaves(int n = kChavesPorComando)
{
    QStringList ps;
    for (int k = 0; k < n; ++k)
        ps << QStringLiteral(":K%1").arg(k);
    return ps.join(QStringLiteral(", "));
}

// Statements of a result read by keys take 10, 50 or 200 of them (NULL fills the rest): a
// few texts, each prepared once per connection and kept, whatever the number of keys.
int chavesDoComando(size_t restantes)
{
    for (int n : {10, 50})
        if (restantes <= size_t(n))
            return n;
    return kChavesPorComando;
}

// The name procedures take at most this many characters.
constexpr int kTamPesquisaNome = 100;
// The pattern travels as a text of its own size, not the column's (a CHAR(2) column would
// refuse "SP%").
constexpr int kTamPadrao = 200;
const QString kPadrao = QStringLiteral(" LIKE CAST(:PADRAO AS VARCHAR(200))");

const QString kSelectClientes = QStringLiteral(
    "SELECT COD_CLI, NOME_CLI, NOMEFANT_CLI, END_CLI, NUM_CLI, BAIRRO_CLI, CIDADE_CLI, ESTADO_CLI FROM CLIENTES");
const QString kSelectFornecedores = QStringLiteral(
    "SELECT AUTCOD_FOR, NOME_FOR, NOME_FAN, BAIRRO_FOR, CIDADE_FOR, UF_FOR FROM FORNECEDOR");

} // namespace

TipoPesquisa tipoDoModo(const QString &modo)
{
    if (modo == kClientes)
        return TipoPesquisa::Clientes;
    static const QStringList fornecedores{QStringLiteral("PRODUTOS_FOR"), QStringLiteral("COMPRAS_FOR"),
                                          QStringLiteral("PEDIDOS"),      QStringLiteral("FORNECEDOR_FOR"),
                                          QStringLiteral("APAGAR"),       QStringLiteral("BAIXA_PAG"),
                                          QStringLiteral("ENTRADA_XML")};
    return fornecedores.contains(modo) ? TipoPesquisa::Fornecedores : TipoPesquisa::Nenhum;
}

QStringList itensCampo()
{
    QStringList r;
    for (const Campo &c : campos())
        r << c.item;
    return r;
}

QString colunaDoCampo(TipoPesquisa tipo, int item)
{
    if (item < 0 || item >= campos().size())
        item = 0;
    switch (tipo) {
    case TipoPesquisa::Clientes: return campos()[item].cliente;
    case TipoPesquisa::Fornecedores: return campos()[item].fornecedor;
    case TipoPesquisa::Nenhum: break;
    }
    return {};
}

QString recusaDoCampo(TipoPesquisa tipo, int item)
{
    if (tipo != TipoPesquisa::Fornecedores)
        return {};
    if (item == 7)
        return QStringLiteral("TIPO não é um campo pesquisa para Fornecedor, apenas para CLIENTES!");
    if (item == 8)
        return QStringLiteral("Estado Civil não é um campo pesquisa para Fornecedor, apenas para CLIENTES!");
    return {};
}

ComandoPesquisa montarPesquisa(TipoPesquisa tipo, int item, bool qualquerParte, const QString &texto)
{
    ComandoPesquisa c;
    const QString limpo = texto.trimmed();
    if (limpo.isEmpty() || tipo == TipoPesquisa::Nenhum)
        return c;
    const QString coluna = colunaDoCampo(tipo, item);
    if (coluna.isEmpty())
        return c;
    if (item == 0 && qualquerParte) {
        // any part of the name, from the folded-name structure (no scan of the table)
        c.nomesDe = tipo;
        const QString chave = campoCodigo(tipo);
        c.sql = (tipo == TipoPesquisa::Clientes ? kSelectClientes : kSelectFornecedores)
                + QStringLiteral(" WHERE %1 IN (%2) ORDER BY %3, %1").arg(chave, listaDeChaves(), campoNome(tipo));
        c.params.insert(QStringLiteral("PESQUISA"), texto.left(kTamPesquisaNome));
        return c;
    }
    if (tipo == TipoPesquisa::Clientes && item == 0) {
        c.sql = QStringLiteral("SELECT * FROM CONSCLI_NOME(:PESQUISA) WHERE COD_CLI > 0");
        c.params.insert(QStringLiteral("PESQUISA"), texto.toUpper().left(kTamPesquisaNome));
        return c;
    }
    QString onde;
    if (qualquerParte) {
        const QString maiusculo = limpo.toUpper().left(kTamPadrao - 2);
        onde = coluna + kPadrao;
        c.params.insert(QStringLiteral("PADRAO"), QLatin1Char('%') + maiusculo + QLatin1Char('%'));
    } else {
        // from the start, ignoring case and accents, through the field's index
        const bool semAcento = campos()[item < 0 || item >= campos().size() ? 0 : item].jaSemAcento;
        onde = (semAcento ? coluna : coluna + QStringLiteral(" COLLATE UNICODE_CI_AI"))
               + QStringLiteral(" STARTING WITH CAST(:PADRAO AS VARCHAR(200))");
        c.params.insert(QStringLiteral("PADRAO"), limpo.left(kTamPadrao));
    }
    // "COD_CLI + 0": the reserved codes are left out row by row; through the key's index
    // the whole table would be marked first
    if (tipo == TipoPesquisa::Clientes)
        c.sql = kSelectClientes + QStringLiteral(" WHERE ") + onde + QStringLiteral(" AND COD_CLI + 0 > 0 ORDER BY NOME_CLI");
    else
        c.sql = kSelectFornecedores + QStringLiteral(" WHERE ") + onde + QStringLiteral(" ORDER BY NOME_FOR");
    c.sqlInverso = c.sql + QStringLiteral(" DESC");
    return c;
}

ComandoPesquisa montarTodos(TipoPesquisa tipo)
{
    ComandoPesquisa c;
    if (tipo == TipoPesquisa::Clientes)
        c.sql = kSelectClientes + QStringLiteral(" WHERE COD_CLI > 0 ORDER BY NOME_CLI");
    else if (tipo == TipoPesquisa::Fornecedores)
        c.sql = kSelectFornecedores + QStringLiteral(" ORDER BY NOME_FOR");
    // the end of the list (Ctrl+End) through the name's descending index
    if (!c.sql.isEmpty())
        c.sqlInverso = c.sql + QStringLiteral(" DESC");
    return c;
}

QList<ColunaResultado> colunasResultado(TipoPesquisa tipo, bool mostrarTodos)
{
    if (tipo == TipoPesquisa::Clientes)
        return {{QStringLiteral("COD_CLI"), QStringLiteral("CÓDIGO"), 45},
                {QStringLiteral("NOME_CLI"), QStringLiteral("NOME DO CLIENTE"), 205},
                {QStringLiteral("NOMEFANT_CLI"), QStringLiteral("FANTASIA/APELIDO"), 120},
                {QStringLiteral("END_CLI"), QStringLiteral("ENDEREÇO"), 200},
                {QStringLiteral("NUM_CLI"), QStringLiteral("Nº"), mostrarTodos ? 45 : 35},
                {QStringLiteral("BAIRRO_CLI"), QStringLiteral("BAIRRO"), 130},
                {QStringLiteral("CIDADE_CLI"), QStringLiteral("CIDADE"), 115},
                {QStringLiteral("ESTADO_CLI"), QStringLiteral("UF"), 20}};
    if (tipo == TipoPesquisa::Fornecedores)
        return {{QStringLiteral("AUTCOD_FOR"), QStringLiteral("CÓDIGO"), 45},
                {QStringLiteral("NOME_FOR"), QStringLiteral("NOME DO FORNECEDOR (Razão)"), 205},
                {QStringLiteral("NOME_FAN"), QStringLiteral("NOME DE FANTASIA"), 180},
                {QStringLiteral("BAIRRO_FOR"), QStringLiteral("BAIRRO"), 180},
                {QStringLiteral("CIDADE_FOR"), QStringLiteral("CIDADE"), 200},
                {QStringLiteral("UF_FOR"), QStringLiteral("UF"), 40}};
    return {};
}

QString campoCodigo(TipoPesquisa tipo)
{
    return tipo == TipoPesquisa::Fornecedores ? QStringLiteral("AUTCOD_FOR") : QStringLiteral("COD_CLI");
}

QString campoNome(TipoPesquisa tipo)
{
    return tipo == TipoPesquisa::Fornecedores ? QStringLiteral("NOME_FOR") : QStringLiteral("NOME_CLI");
}

int executar(qv::db::ClientDataset &resultado, qv::db::Connection &conexao, const ComandoPesquisa &c)
{
    resultado.close();
    if (c.vazio())
        return 0;
    if (c.porNomeDobrado())
        return abrirChaves(resultado, conexao, c, chavesDoNome(conexao, c));
    const int lidas = abrirPrimeiras(resultado, conexao, c);
    return lidas >= 0 ? lidas : contar(conexao, c);
}

int abrirPrimeiras(qv::db::ClientDataset &resultado, qv::db::Connection &conexao, const ComandoPesquisa &c)
{
    resultado.close();
    if (c.vazio())
        return 0;
    resultado.setPacketRecords(kChavesPorComando);
    resultado.setStatementsKept(false);
    resultado.setCommandText(c.sql);
    resultado.setReverseCommandText(c.sqlInverso);
    resultado.setParams(c.params);
    resultado.open(conexao);
    return resultado.allFetched() ? resultado.recordCount() : -1;
}

int contar(qv::db::Connection &conexao, const ComandoPesquisa &c)
{
    if (c.vazio())
        return 0;
    if (c.porNomeDobrado())
        return int(chavesDoNome(conexao, c).size());
    qv::db::Transaction tr(conexao, qv::db::TransactionMode::ReadOnly);
    const int n = qv::db::selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(c.sql), c.params).toInt();
    tr.commit();
    return n;
}

std::vector<qint64> chavesDoNome(qv::db::Connection &conexao, const ComandoPesquisa &c)
{
    if (!c.porNomeDobrado())
        return {};
    return IndiceNomes::de(conexao, definicaoNomes(c.nomesDe))
        .procurar(conexao, c.params.value(QStringLiteral("PESQUISA")).toString())
        .chaves;
}

const std::vector<NomeDeChave> &nomesDasChaves()
{
    static const std::vector<NomeDeChave> nomes = [] {
        std::vector<NomeDeChave> v;
        for (int k = 0; k < kChavesPorComando; ++k)
            v.push_back({QStringLiteral("K%1").arg(k), k});
        std::sort(v.begin(), v.end(), [](const NomeDeChave &x, const NomeDeChave &y) { return x.texto < y.texto; });
        return v;
    }();
    return nomes;
}

int abrirChaves(qv::db::ClientDataset &resultado, qv::db::Connection &conexao, const ComandoPesquisa &c,
                const std::vector<qint64> &chaves)
{
    resultado.close();
    static const QString kTodasAsChaves = listaDeChaves();
    // a common text finds thousands of keys: the statement text of each key count is made
    // once per search, each map filled in its own order
    QString textos[3]; // 10, 50 and 200 keys
    QList<qv::db::DatasetCommand> comandos;
    comandos.reserve(qsizetype(chaves.size() / kChavesPorComando + 1));
    for (size_t i = 0; i < chaves.size() || comandos.isEmpty(); i += kChavesPorComando) {
        const int n = chavesDoComando(chaves.size() - i);
        QString &sql = textos[n == 10 ? 0 : n == 50 ? 1 : 2];
        if (sql.isEmpty()) {
            sql = c.sql;
            sql.replace(kTodasAsChaves, listaDeChaves(n));
        }
        QVariantMap p;
        for (const NomeDeChave &nome : nomesDasChaves()) {
            if (nome.posicao >= n)
                continue;
            const size_t at = i + size_t(nome.posicao);
            p.insert(p.cend(), nome.texto, at < chaves.size() ? QVariant(chaves[at]) : QVariant());
        }
        comandos.append({sql, std::move(p)});
    }
    resultado.setPacketRecords(kChavesPorComando);
    resultado.setStatementsKept(true);
    resultado.setCommandText(comandos.first().sql);
    resultado.setParams(comandos.first().params);
    comandos.removeFirst();
    resultado.setFollowingCommands(comandos);
    resultado.open(conexao);
    return int(chaves.size());
}

// ---- destinations ----------------------------------------------------------------------

const std::vector<Destino> &tabelaDestinos()
{
    using E = Entrega;
    auto d = [](const char *modo, const char *destino, const char *janela, E e, const char *codigo,
                const char *nome, const char *depois) {
        return Destino{QString::fromUtf8(modo), QString::fromUtf8(destino), QString::fromUtf8(janela), e,
                       QString::fromUtf8(codigo), QString::fromUtf8(nome), QString::fromUtf8(depois)};
    };
    static const std::vector<Destino> t{
        d("CLIENTES", "CLIENTES", "TForm_cliente", E::Localizar, "", "", "TDM.CDS_CLIENTE"),
        d("CLIENTES", "C_RECEBER", "TForm_receber", E::Codigo, "Edit1", "", "Edit1Exit"),
        d("CLIENTES", "FECHARVENDA", "TForm_fechaVenda", E::Codigo, "CODCLI_GERAL", "", "CODCLI_GERALExit"),
        d("CLIENTES", "C_CHEQUES", "TForm_ctrl_chqcart", E::Codigo, "E_CODCLI", "", "E_CODCLIExit"),
        d("CLIENTES", "C_CHEQUES_PESQ", "TForm_ctrl_chqcart", E::CodigoENome, "E_CODCLI", "ED_CLIENTE",
          "E_CODCLIExit, focus DBEdit3"),
        d("CLIENTES", "C_CHEQUES_VENDAS", "TForm_infochq", E::CodigoENome, "E_CODCLI", "ED_CLIENTE", "E_CODCLIExit"),
        d("CLIENTES", "RECIBO", "TForm_operador", E::Nome, "", "CAMPO2", ""),
        d("CLIENTES", "ORCAMENTO", "TForm_orca", E::Codigo, "DBEdit1", "", "DBEdit1Exit"),
        d("CLIENTES", "BAIXA_REC", "TForm_baixarec", E::Codigo, "E_CODCLIENTE", "",
          "Edit3 and Edit2 emptied when either holds text, E_CODCLIENTEExit"),
        d("CLIENTES", "CARNE", "TForm_carne", E::Codigo, "COD_CLIENTE", "", "COD_CLIENTEExit"),
        d("CLIENTES", "ORDEMSERVICO", "TForm_ordem", E::Codigo, "DBEdit2", "", "DBEdit2Exit"),
        d("CLIENTES", "OUTRAS_SAIDAS", "TForm_OutrasSaidas", E::Codigo, "ED_CodCli", "", "ED_CodCliExit"),
        d("CLIENTES", "VENDAROTATIVO", "TForm_vendaR", E::Nada, "", "", ""),
        d("CLIENTES", "VENDACREDIARIO", "TForm_vendaR", E::Nada, "", "", ""),
        d("CLIENTES", "VENDARAPIDA", "TForm_vendaR", E::Nada, "", "", ""),
        d("PRODUTOS_FOR", "", "TForm_produtos", E::CodigoEditando, "DBEdit5", "", ""),
        d("COMPRAS_FOR", "", "TForm_compras", E::Codigo, "DBEdit6", "", "DBEdit6Exit"),
        d("ENTRADA_XML", "", "TForm_entradaNF", E::CodigoENome, "ed_codForn", "LBL_nomeForn", ""),
        d("PEDIDOS", "", "TForm_pedidos", E::Codigo, "DB_CODFOR", "", "DB_CODFORExit"),
        d("BAIXA_PAG", "", "TForm_baixaPag", E::Codigo, "Edit1", "", "Edit1Exit"),
        d("APAGAR", "", "TForm_pagar", E::CodigoENome, "Edit1", "Label2",
          "Pesquisa_fornecedor, then DBEdit5 and LBL_NOMEFORNEC emptied, focus DBEdit5"),
        d("FORNECEDOR_FOR", "", "TForm_fornecedor", E::Localizar, "", "", "TDM.CDS_FORNE"),
    };
    return t;
}

const Destino *destinoDe(const QString &modo, const QString &destino)
{
    const bool cliente = tipoDoModo(modo) == TipoPesquisa::Clientes;
    for (const Destino &d : tabelaDestinos())
        if (d.modo == modo && (!cliente || d.destino == destino))
            return &d;
    return nullptr;
}

std::optional<Escolha> escolhaAtual(const qv::db::ClientDataset &resultado, const QString &modo,
                                    const QString &destino)
{
    if (!resultado.isOpen() || resultado.isEmpty())
        return std::nullopt;
    const TipoPesquisa tipo = tipoDoModo(modo);
    if (tipo == TipoPesquisa::Nenhum)
        return std::nullopt;
    const QString campo = campoCodigo(tipo);
    if (!resultado.hasField(campo) || resultado.isNull(campo))
        return std::nullopt;
    Escolha e;
    e.modo = modo;
    e.destino = tipo == TipoPesquisa::Clientes ? destino : QString();
    e.alvo = destinoDe(modo, destino);
    e.codigo = resultado.value(campo).toLongLong();
    e.codigoTexto = QString::number(e.codigo);
    const QString nome = campoNome(tipo);
    if (resultado.hasField(nome))
        e.nome = resultado.value(nome).toString();
    return e;
}

void entregar(const Escolha &e, const Receptor &r)
{
    if (r.receber)
        r.receber(e);
    if (r.enter)
        r.enter();
}

} // namespace qv::search
