#include "qv/maintenance/dataexchange/spreadsheetimport.h"

#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/schema/schema.h"

#include <QLocale>

#include <cfenv>
#include <cmath>
#include <limits>

namespace qv::maintenance::dataexchange {

using qv::sheet::Celula;

namespace {

ColunaLayout col(int n, const char *linha, const char *campo, Conversao conv, int corte = 0, QVariant padrao = {})
{
    return {n, QString::fromUtf8(linha), QString::fromLatin1(campo), conv, corte, std::move(padrao)};
}
ColunaLayout fixo(const char *campo, QVariant valor)
{
    return {0, QString(), QString::fromLatin1(campo), Conversao::Fixo, 0, std::move(valor)};
}

const QString kSufixo = QStringLiteral(" colunas.");

QVector<TipoImportacao> montarTipos()
{
    using C = Conversao;
    QVector<TipoImportacao> t;

    TipoImportacao forn;
    forn.item = QStringLiteral("FORNECEDORES");
    forn.tabela = QStringLiteral("FORNECEDOR");
    forn.nomeTabela = QStringLiteral("Fornecedores");
    forn.painel = QStringLiteral("Panel_fornecedor");
    forn.sqlVazio = QStringLiteral("Select * from fornecedor");
    forn.recusa = QStringLiteral("Existem fornecedores cadastrado na Tabela. Não é permitido a Importação com outros "
                                 "fornecedores já cadastrados, terá que excluí-los antes.");
    forn.colunasEsperadas = 21;
    forn.lembreteColunas = kSufixo;
    forn.chave = QStringLiteral("AUTCOD_FOR");
    forn.gerador = QStringLiteral("GEN_FORNECEDOR_ID");
    forn.colunas = {
        col(1, "1-CÓDIGO ( numérico )", "AUTCOD_FOR", C::Inteiro),
        col(2, "2-NOME DO FORNECEDOR(Razão Social) ( texto )", "NOME_FOR", C::Texto, 80),
        col(3, "3-TIPO ( texto ) --> esse tipo é:  Se é Fabricante, Fornecedor ou Distribuidor.", "TIPO_FOR", C::Texto),
        col(4, "4-ENDEREÇO ( texto )", "END_FOR", C::Texto),
        col(5, "5-COMPLEMENTO DO ENDEREÇO ( texto )", "COMPL_FOR", C::Texto),
        col(6, "6-BAIRRO( texto )", "BAIRRO_FOR", C::Texto),
        col(7, "7-CIDADE ( texto )", "CIDADE_FOR", C::Texto),
        col(8, "8-UF ( texto)", "UF_FOR", C::Texto),
        col(9, "9-CEP ( numerico )", "CEP_FOR", C::Texto),
        col(10, "10-CNPJ ( numérico )", "CNPJ_FOR", C::Texto),
        col(11, "11-INSCRIÇÃO ESTADUAL ( texto/numérico )", "INSC_EST_FOR", C::Texto),
        col(12, "12-FONE 1 ( texto/numérico)", "FONE1_FOR", C::Texto),
        col(13, "13-FONE 2 ( texto/numérico)", "FONE2_FOR", C::Texto),
        col(14, "14-FONE 3 ( texto/numérico)", "FONE3_FOR", C::Texto),
        col(15, "15 SITE ( texto )", "SITE_FOR", C::Texto),
        col(16, "16-E-MAIL ( texto )", "E_MAIL_FOR", C::Texto),
        col(17, "17-REPRESENTANTE ( texto )", "REPRES_FOR", C::Texto),
        col(18, "18-FONE REPRESENTANTE ( texto/numérico )", "FONE1_REPR_FOR", C::Texto),
        col(19, "19-E-MAIL DO REPRESENTANTE ( texto )", "E_MAIL_REPR_FOR", C::Texto),
        col(20, "20-RAMO ( texto ) --> Qual ramo de atividade pertence esse fornecedor.", "RAMO_FOR", C::Texto),
        col(21, "21-NOME DO FORNECEDOR(Fantasia) ( texto )", "NOME_FAN", C::Texto, 45),
    };
    t.append(forn);

    TipoImportacao prod;
    prod.item = QStringLiteral("PRODUTOS");
    prod.tabela = QStringLiteral("PRODUTOS");
    prod.nomeTabela = QStringLiteral("Produtos");
    prod.painel = QStringLiteral("Panel_produtos");
    prod.sqlVazio = QStringLiteral("Select * from produtos");
    prod.recusa = QStringLiteral("Existem produtos cadastrado na Tabela de PRODUTOS. Não é permitido a Importação com "
                                 "outros produtos já cadastrados, terá que excluí-los antes.");
    prod.colunasEsperadas = 30;
    prod.lembreteColunas = kSufixo;
    prod.procedimento = QStringLiteral("PROD_IMPORT");
    prod.ordemParametros = {
        QStringLiteral("COD_PROD"),         QStringLiteral("NOME_PROD"),        QStringLiteral("DATAC_PROD"),
        QStringLiteral("CODFOR_PROD"),      QStringLiteral("UND_PROD"),         QStringLiteral("FOTO_PROD"),
        QStringLiteral("ESTOQ_PROD"),       QStringLiteral("CUST_PROD"),        QStringLiteral("IPI_PROD"),
        QStringLiteral("C_EXTRA_PROD"),     QStringLiteral("FRETE_PROD"),       QStringLiteral("CUSTF_PROD"),
        QStringLiteral("ML_PRAZO_PROD"),    QStringLiteral("PV_VISTA_PROD"),    QStringLiteral("PV_PRAZO_PROD"),
        QStringLiteral("ML_PRAZOAT_PROD"),  QStringLiteral("PV_VISTAAT_PROD"),  QStringLiteral("PV_PRAZOAT_PROD"),
        QStringLiteral("DESC_MAX_PROD"),    QStringLiteral("DESC_MAXAT_PROD"),  QStringLiteral("CODCLASSE_PROD"),
        QStringLiteral("CODSUBCLA_PROD"),   QStringLiteral("REF_PROD"),         QStringLiteral("USAR_PROD"),
        QStringLiteral("ESTOQ_MIN_PROD"),   QStringLiteral("CODBARRA_PROD"),    QStringLiteral("COMISSAO_AV_PROD"),
        QStringLiteral("COMISSAO_AP_PROD"), QStringLiteral("COMISSAOAT_AP_PROD"), QStringLiteral("COMISSAOAT_AV_PROD"),
        QStringLiteral("DATA_VENC_PROD"),
    };
    prod.colunas = {
        col(1, "1-CÓDIGO ( numérico )", "COD_PROD", C::Inteiro),
        col(2, "2-NOME DO PRODUTO ( texto )", "NOME_PROD", C::Texto, 70),
        col(3, "3-DATA COMPRA ( data )", "DATAC_PROD", C::DataOpcional),
        col(4, "4-COD.FORNECEDOR ( numérico )", "CODFOR_PROD", C::Inteiro),
        col(5, "5-UNIDADE ( texto )", "UND_PROD", C::Texto),
        col(6, "6-FOTO ( texto ) dever conter o caminho da imagem no HD e não a imagem em si.", "FOTO_PROD", C::Texto),
        col(7, "7-QUANT. EM ESTOQUE ( numérico )", "ESTOQ_PROD", C::Flutuante),
        col(8, "8-CUSTO UNITÁRIO ( monetário ou numérico )", "CUST_PROD", C::Moeda),
        col(9, "9-IPI ( numérico ) em porcentagem sem o símbolo ( % )", "IPI_PROD", C::Flutuante),
        col(10, "10-CUSTO EXTRA ( monetário ou numérico )", "C_EXTRA_PROD", C::Moeda),
        col(11, "11-FRETE ( numérico ) em porcentagem sem o símbolo ( % )", "FRETE_PROD", C::Flutuante),
        col(12, "12-CUSTO FINAL ( monetário ou numérico)", "CUSTF_PROD", C::Moeda),
        col(13, "13-MARGEM LUCRO A PRAZO VAREJO ( numérico ) em porcentagem sem o símbolo ( % )", "ML_PRAZO_PROD",
            C::Flutuante),
        col(14, "14-PÇ. VENDA A VISTA VAREJO ( monetário ou numérico)", "PV_VISTA_PROD", C::Moeda),
        col(15, "15-PÇ. VENDA A PRAZO VAREJO ( monetário ou numérico)", "PV_PRAZO_PROD", C::Moeda),
        col(16, "16-MARGEM LUCRO A PRAZO ATACADO ( numérico ) em porcentagem sem o símbolo ( % )", "ML_PRAZOAT_PROD",
            C::Flutuante),
        col(17, "17-PÇ. VENDA A VISTA ATACADO ( monetário ou numérico)", "PV_VISTAAT_PROD", C::Moeda),
        col(18, "18-PÇ. VENDA A PRAZO ATACADO ( monetário ou numérico )", "PV_PRAZOAT_PROD", C::Moeda),
        col(19, "19-DESCONTO A VISTA VAREJO (numérico ) em porcentagem sem o símbolo ( % )", "DESC_MAX_PROD",
            C::Flutuante),
        col(20, "20-DESCONTO A VISTA ATACADO (numérico ) em porcentagem sem o símbolo ( % )", "DESC_MAXAT_PROD",
            C::Flutuante),
        col(21, "21-CLASSE  ( numérico )", "CODCLASSE_PROD", C::InteiroOpcional, 0, 0),
        col(22, "22-SUBCLASE ( numérico ou texto )", "CODSUBCLA_PROD", C::TextoOpcional, 0, QStringLiteral("0")),
        col(23, "23-REFERÊNCIA( texto )", "REF_PROD", C::Texto),
        fixo("USAR_PROD", QStringLiteral("S")),
        col(24, "24-ESTOQUE MÍNIMO (numérico )", "ESTOQ_MIN_PROD", C::Flutuante),
        col(25, "25-CÓDIGO DE BARRAS (numérico)", "CODBARRA_PROD", C::Texto),
        col(26, "26-COMISSÃO A VISTA VAREJO (numérico ) em porcentagem sem o símbolo ( % )", "COMISSAO_AV_PROD",
            C::Flutuante),
        col(27, "27-COMISSÃO A PRAZO VAREJO (numérico ) em porcentagem sem o símbolo ( % )", "COMISSAO_AP_PROD",
            C::Flutuante),
        // each wholesale commission into the column its schema line names
        col(28, "28-COMISSÃO A VISTA ATACADO (numérico ) em porcentagem sem o símbolo ( % )", "COMISSAOAT_AV_PROD",
            C::Flutuante),
        col(29, "29-COMISSÃO A PRAZO ATACADO (numérico ) em porcentagem sem o símbolo ( % )", "COMISSAOAT_AP_PROD",
            C::Flutuante),
        col(30, "30-VENCIMENTO DO PRODUTO ( data )", "DATA_VENC_PROD", C::DataOpcional),
    };
    t.append(prod);

    TipoImportacao cli;
    cli.item = QStringLiteral("CLIENTES");
    cli.tabela = QStringLiteral("CLIENTES");
    cli.nomeTabela = QStringLiteral("Clientes");
    cli.painel = QStringLiteral("Panel_clientes");
    cli.sqlVazio = QStringLiteral("Select * from CLIENTES");
    cli.recusa = QStringLiteral("Existem Clientes cadastrados na Tabela de CLIENTES. Não é permitido a Importação com "
                                "outros clientes já cadastrados, terá que excluí-los antes.");
    cli.colunasEsperadas = 35;
    cli.lembreteColunas = kSufixo;
    cli.chave = QStringLiteral("COD_CLI");
    cli.gerador = QStringLiteral("GEN_CLIENTES_ID");
    cli.colunas = {
        col(1, "1-CÓDIGO ( numérico )", "COD_CLI", C::Inteiro),
        col(2, "2-TIPO ( texto ) --> esse tipo é:  F p/pessoa física e J p/pessoa jurídica ( os dados devem ser "
               "somente F ou J )",
            "TIPO_CLI", C::Texto),
        col(3, "3-DATA DE CADASTRO ( data )", "DATACAD_CLI", C::DataOpcional),
        col(4, "4-NOME DO CLIENTE ( texto )", "NOME_CLI", C::Texto, 60),
        col(5, "5-APELIDO/NOME DE FANTASIA ( texto )", "NOMEFANT_CLI", C::Texto, 40),
        col(6, "6-ENDEREÇO ( texto )", "END_CLI", C::Texto),
        col(7, "7-Nº ENDEREÇO ( texto )", "NUM_CLI", C::Texto),
        col(8, "8-COMPLEMENTO DO ENDEREÇO ( texto )", "COMPL_CLI", C::Texto),
        col(9, "9-BAIRRO( texto )", "BAIRRO_CLI", C::Texto),
        col(10, "10-CIDADE ( texto )", "CIDADE_CLI", C::Texto),
        col(11, "11-UF ( texto)", "ESTADO_CLI", C::Texto),
        col(12, "12-CEP ( numerico )", "CEP_CLI", C::Texto),
        col(13, "13-DATA NASCIMENTO ( data )", "DATANASC_CLI", C::DataOpcional),
        col(14, "14-CPF/CNPJ ( numérico )", "CPFCNPJ_CLI", C::Texto),
        col(15, "15-RG/INSCRIÇÃO ESTADUAL ( texto/numérico )", "RG_INSC_CLI", C::Texto),
        col(16, "16-ESTADO CIVIL ( texto )", "ESTCIVIL_CLI", C::Texto),
        col(17, "17-PROFISSÃO ( texto )", "PROF_CLI", C::Texto),
        col(18, "18-LOCAL DE TRABALHO ( texto )", "TRAB_CLI", C::Texto),
        col(19, "19-CARGO ( texto )", "CARGO_CLI", C::Texto),
        col(20, "20-RENDA ( monetário/numérico )", "RENDA_CLI", C::Flutuante),
        col(21, "21-FONE TRABALHO ( texto/numérico )", "FONETRAB_CLI", C::Texto),
        col(22, "22-MÃE ( texto )", "MAE_CLI", C::Texto),
        col(23, "23-PAI ( texto )", "PAI_CLI", C::Texto),
        col(24, "24-FONE 1 ( texto/numérico)", "FONE1_CLI", C::Texto),
        col(25, "25-FONE 2 ( texto/numérico)", "FONE2_CLI", C::Texto),
        col(26, "26-FONE 3 ( texto/numérico)", "FONE3_CLI", C::Texto),
        col(27, "27-LIMITE DE CRÉDITO ( monetário )", "LIMITECRED_CLI", C::Flutuante),
        col(28, "28-SALDO DE CRÉDITO DISPONÍVEL ( monetário )", "SALDO_CRED", C::Flutuante),
        col(29, "29-REFERÊNCIA COMERCIAL ( texto )", "REF_COM1_CLI", C::Texto),
        col(30, "30-FONE REF. COMERCIAL ( texto/numérico )", "REF_COM1_FONE_CLI", C::Texto),
        col(31, "31-REFERÊNCIA PESSOAL ( texto )", "REF_PES1_CLI", C::Texto),
        col(32, "32-FONE REF. PESSOAL ( texto )", "REF_PES1_FONE_CLI", C::Texto),
        col(33, "33-ATIVO ( texto/numérico ) -->Se existir campo com identificação tipo: 1 ou S p/cliente ativo e 0 "
                "ou N p/ inativo",
            "ATIVO_CLI", C::Ativo),
        col(34, "34-E-MAIL ( texto )", "E_MAIL_CLI", C::Texto),
        col(35, "35-OBSERVAÇÃO ( texto )", "OBS_CLI", C::Fixo, 0, QStringLiteral("NADA")),
    };
    t.append(cli);

    TipoImportacao rec;
    rec.item = QStringLiteral("CONTAS A RECEBER");
    rec.tabela = QStringLiteral("RECEBER");
    rec.nomeTabela = QStringLiteral("CONTAS A RECEBER");
    rec.painel = QStringLiteral("Panel_contas_rec");
    rec.sqlVazio = QStringLiteral("Select * from receber");
    rec.recusa = QStringLiteral("Existem contas cadastrada na Tabela. Não é permitido a Importação com outras contas "
                                "já cadastrados, terá que excluí-los antes.");
    rec.colunasEsperadas = 12;
    rec.lembreteColunas = kSufixo;
    rec.chave = QStringLiteral("LANC_REC");
    rec.gerador = QStringLiteral("GEN_RECEBER_ID");
    rec.colunas = {
        col(1, "1-Nº ou CÓDIGO DO LANÇAMENTO ( numérico )", "LANC_REC", C::Inteiro),
        col(2, "2-DATA LANÇADA ( data )", "DATA_LANC_REC", C::DataOpcional),
        col(3, "3-CÓD. DO CLIENTE ( numérico )", "CODCLI_REC", C::Inteiro),
        col(4, "4-PARCELA DE Nº ( texto/numérico ) --> é a identificação de qual parcela. Tipo: Parcela nº 01, 03, "
               "10 etc ( não é o total, e sim o nº da parcela )",
            "N_PARC", C::Texto),
        col(5, "5-VALOR ( monetário)", "VLR_REC", C::Moeda),
        col(6, "6-DESCONTO ( moneterário )", "DESC_REC", C::Moeda),
        col(7, "7-JUROS ( monetário )", "JUROS_REC", C::Moeda),
        col(8, "8-VENCIMENTO DA PARCELA( data )", "VENC_REC", C::DataOpcional),
        col(9, "9-DATA DE PAGTO ( data )", "DATAPAG_REC", C::DataOpcional),
        col(10, "10-TOTAL RECEBIDO ( monetário)", "TOTAL_REC", C::Moeda),
        col(11, "11-VENDEDOR ( numerico )", "VENDEDOR_REC", C::Inteiro),
        col(12, "12-DATA DA BAIXA ( data ) --> data quando foi realizado a baixa no sistema, já que pode ter pago em "
                "um dia e a baixa ocorreu em outro.",
            "DATA_BAIXA_REC", C::DataOpcional),
    };
    t.append(rec);

    TipoImportacao pag;
    pag.item = QStringLiteral("CONTAS A PAGAR");
    pag.tabela = QStringLiteral("PAGAR");
    pag.nomeTabela = QStringLiteral("CONTAS A PAGAR");
    pag.painel = QStringLiteral("Panel_contas_pag");
    pag.sqlVazio = QStringLiteral("Select * from pagar");
    pag.recusa = rec.recusa;
    pag.colunasEsperadas = 13;
    pag.lembreteColunas = kSufixo;
    pag.chave = QStringLiteral("LANC_PAG");
    pag.gerador = QStringLiteral("GEN_PAGAR_ID");
    pag.colunas = {
        col(1, "1-Nº ou CÓDIGO DO LANÇAMENTO ( numérico )", "LANC_PAG", C::Inteiro),
        col(2, "2-DATA LANÇADA ( data )", "DATA_LANC_PAG", C::DataOpcional),
        col(3, "3-Nº DO DOCUMENTO( texto/numérico )", "N_DOC_PAG", C::Texto),
        col(4, "4-CÓD. DO FORNECEDOR( numérico )", "COD_FOR_PAG", C::Inteiro),
        col(5, "5-DESCRIÇÃO DA CONTA( texto/numérico )", "DESCR_PAG", C::Texto),
        col(6, "6-PARCELA DE Nº ( texto/numérico ) --> é a identificação de qual parcela. Tipo: Parcela nº 01, 03, "
               "10 etc ( não é o total, e sim o nº da parcela )",
            "N_PARC_PAG", C::Texto),
        col(7, "7-VALOR ( monetário)", "VLR_PAG", C::Moeda),
        col(8, "8-VENCIMENTO DA PARCELA( texto )", "VENC_PAG", C::DataOpcional),
        col(9, "9-DESCONTO ( moneterário )", "DESC_PAG", C::Moeda),
        col(10, "10-JUROS ( monetário )", "JUROS_PAG", C::Moeda),
        col(11, "11-DATA DE PAGTO ( data )", "DATAPAG_PAG", C::DataOpcional),
        col(12, "12-TOTAL PAGO ( monetário)", "TOTAL_PAG", C::Moeda),
        col(13, "13-DATA DA BAIXA ( data )--> data quando foi realizado a baixa no sistema, já que pode ter pago em "
                "um dia e a baixa ocorreu em outro.",
            "DATA_BAIXA_PAG", C::DataOpcional),
    };
    t.append(pag);

    TipoImportacao grade;
    grade.item = QStringLiteral("GRADE DE PRODUTOS");
    grade.tabela = QStringLiteral("GRADE");
    grade.nomeTabela = QStringLiteral("Grades");
    grade.painel = QStringLiteral("Panel_Grades");
    grade.sqlVazio = QStringLiteral("Select * from grade");
    grade.recusa = QStringLiteral("Existem grades cadastradas na Tabela. Não é permitido a Importação com grades já "
                                  "cadastradas, terá que excluí-los antes.");
    grade.colunasEsperadas = 3;
    grade.lembreteColunas = QStringLiteral(
        " colunas. Lembrando que Imporotação de Grade feita pela exportação aqui pelo Quorvel, a coluna [ AUTOCOD_GD ] "
        "deverá ser excluída na tabela do excel, antes de importar por aqui.");
    grade.colunas = {
        col(1, "1-COD_PRODUTO( numérico )", "CODPROD_GD", C::Inteiro),
        col(2, "2-DESCRICAO ( texto )", "DESCRICAO_GD", C::Texto, 35),
        // a quantity keeps what its cell holds
        col(3, "3-QUANTIDADE ( numérico )", "QT_GD", C::Flutuante),
    };
    t.append(grade);

    TipoImportacao comp;
    comp.item = QStringLiteral("COMPOSIÇÃO DE PRODUTOS");
    comp.tabela = QStringLiteral("COMPOSI");
    comp.nomeTabela = QStringLiteral("Composição");
    comp.painel = QStringLiteral("Panel_Composi");
    comp.sqlVazio = QStringLiteral("Select * from composi");
    comp.recusa = QStringLiteral("Existem composisção de produtos cadastradas na Tabela. Não é permitido a Importação "
                                 "com coposição já cadastrados, terá que excluí-los antes.");
    comp.colunasEsperadas = 4;
    comp.lembreteColunas = QStringLiteral(
        " colunas. Lembrando que Imporotação de Composição feita pela exportação aqui pelo Quorvel, a coluna [ "
        "AUTCOD_COMP ] deverá ser excluída na tabela do excel, antes de importar por aqui.");
    comp.colunas = {
        col(1, "1-COD_PRODUTO_COMPOS( numérico )", "CODPROD_COMP", C::Inteiro),
        col(2, "2-COD_PRODUTO_INCLUSO ( texto )", "COD_PROD_INC", C::Inteiro),
        col(3, "3-QUANT_PRODUTO_INCLUSO ( numérico )", "QT_COMP", C::Flutuante),
        col(4, "4-PÇO_VENDA_COMPOSICAO ( numérico )", "PC_VENDACOMP", C::Moeda),
    };
    t.append(comp);
    return t;
}

// A number typed as text: "12", "-3,5", "1.234,56", "12.5", "R$ 10,00".
std::optional<double> numeroDoTexto(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double d = QLocale::c().toDouble(t, &ok);
    if (ok && std::isfinite(d))
        return d;
    if (const auto dec = qv::Decimal::parse(t))
        return dec->toDouble();
    return std::nullopt;
}

QString textoDoNumero(double v)
{
    if (std::floor(v) == v && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    QString s = QString::number(v, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

QString textoDaCelula(const Celula &c)
{
    switch (c.tipo) {
    case Celula::Tipo::Vazia:
        return {};
    case Celula::Tipo::Texto:
    case Celula::Tipo::Erro:
        return c.texto;
    case Celula::Tipo::Numero:
        return textoDoNumero(c.numero);
    case Celula::Tipo::Logico:
        return c.numero != 0 ? QStringLiteral("VERDADEIRO") : QStringLiteral("FALSO");
    case Celula::Tipo::Data:
        return c.data().toString(QStringLiteral("dd/MM/yyyy"));
    }
    return {};
}

double numeroDaCelula(const Celula &c)
{
    switch (c.tipo) {
    case Celula::Tipo::Vazia:
        return 0;
    case Celula::Tipo::Numero:
    case Celula::Tipo::Logico:
    case Celula::Tipo::Data:
        return c.numero;
    case Celula::Tipo::Texto:
        if (const auto d = numeroDoTexto(c.texto))
            return *d;
        throw ErroConversao(QStringLiteral("O texto \"%1\" não é um número.").arg(c.texto.left(60)));
    case Celula::Tipo::Erro:
        break;
    }
    throw ErroConversao(QStringLiteral("A célula contém o erro %1.").arg(c.texto));
}

qint32 inteiroDaCelula(const Celula &c)
{
    const double d = numeroDaCelula(c);
    // a half goes to the even neighbour (12.5 gives 12, 13.5 gives 14)
    const int antes = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(d);
    std::fesetround(antes);
    if (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max())
        throw ErroConversao(QStringLiteral("O número %1 está fora do intervalo de um número inteiro.").arg(textoDoNumero(d)));
    return qint32(r);
}

QDate dataDaCelula(const Celula &c)
{
    QDate d;
    switch (c.tipo) {
    case Celula::Tipo::Data:
    case Celula::Tipo::Numero:
        d = qv::sheet::dataDoSerial(c.numero);
        break;
    case Celula::Tipo::Texto: {
        const QString t = c.texto.trimmed();
        for (const char *f : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy", "yyyy-MM-dd", "dd-MM-yyyy", "dd.MM.yyyy"}) {
            d = QDate::fromString(t, QString::fromLatin1(f));
            if (d.isValid())
                break;
        }
        if (d.isValid() && d.year() < 1930 && t.size() <= 8)
            d = d.addYears(100); // "31/12/24" is 2024
        break;
    }
    default:
        break;
    }
    if (!d.isValid())
        throw ErroConversao(QStringLiteral("O valor \"%1\" não é uma data.").arg(textoDaCelula(c).left(60)));
    return d;
}

bool branca(const Celula &c)
{
    return c.vazia() || (c.tipo == Celula::Tipo::Texto && c.texto.trimmed().isEmpty());
}

} // namespace

const QVector<TipoImportacao> &tiposImportacao()
{
    static const QVector<TipoImportacao> t = montarTipos();
    return t;
}

const TipoImportacao *tipoPorItem(const QString &item)
{
    for (const TipoImportacao &t : tiposImportacao())
        if (t.item == item)
            return &t;
    return nullptr;
}

QString sqlInsercao(const TipoImportacao &tipo)
{
    if (!tipo.procedimento.isEmpty()) {
        QStringList p;
        for (const QString &n : tipo.ordemParametros)
            p << QLatin1Char(':') + n;
        return QStringLiteral("EXECUTE PROCEDURE %1 (%2)").arg(tipo.procedimento, p.join(QStringLiteral(", ")));
    }
    QStringList campos, params;
    for (const ColunaLayout &c : tipo.colunas) {
        campos << c.campo;
        params << QLatin1Char(':') + c.campo;
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(tipo.tabela, campos.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

QString textoPassos(const TipoImportacao &tipo)
{
    QStringList l;
    l << QStringLiteral("SIGA OS SEGUINTES PASSOS:");
    l << QStringLiteral("1- A Tabela de %1 do Quorvel não poderá conter nenhum registro antes da importação; caso "
                        "contenha, terá que excluí-los primeiro.")
             .arg(tipo.nomeTabela);
    l << QStringLiteral("2- A tabela a importar deverá ser criada no Microsoft Excel (arquivo .xls ou .xlsx).");
    l << QStringLiteral("3- A tabela deverá seguir o esquema abaixo.");
    if (tipo.tabela == QLatin1String("PRODUTOS"))
        l << QStringLiteral("4- As Classes, Subclasses e Fornecedores deverão ser cadastrados ou importados antes dos "
                            "Produtos.");
    return l.join(QLatin1Char('\n'));
}

QString textoColunas(const TipoImportacao &tipo)
{
    QStringList l;
    l << QStringLiteral("A tabela em Excel deverá conter %1 campos (colunas), na seguinte ordem:")
             .arg(tipo.colunasEsperadas);
    QStringList exemplo;
    for (const ColunaLayout &c : tipo.colunas) {
        if (c.coluna == 0)
            continue;
        l << c.linhaEsquema;
        exemplo << c.linhaEsquema.section(QLatin1Char('('), 0, 0).trimmed();
    }
    l << QString();
    l << QStringLiteral("Caso não possua alguma das colunas, ela deverá ser criada assim mesmo e deixada em branco.");
    l << QString();
    l << QStringLiteral("Exemplo das colunas lado a lado:");
    l << QStringLiteral("| ") + exemplo.join(QStringLiteral(" | ")) + QStringLiteral(" |");
    l << QString();
    l << QStringLiteral("Os títulos das colunas (linha 1) podem ser abreviados.");
    return l.join(QLatin1Char('\n'));
}

QString mensagemColunas(const TipoImportacao &tipo, int encontradas)
{
    return QStringLiteral("O Sistema identificou que sua tabela possue %1 Colunas, e o correto é conter %2")
               .arg(encontradas)
               .arg(tipo.colunasEsperadas) +
           tipo.lembreteColunas;
}

QString mensagemFalha(int coluna, const QString &detalhe)
{
    if (coluna <= 0)
        return QStringLiteral("Falha da Importação!.\r\rDetalhe do Erro: ") + detalhe;
    return QStringLiteral("Falha da Importação. Favor verificar tipo Dados da COLUNA Nº %1 na tabela em Excel que "
                          "você está importando.\r\rDetalhe do Erro: ")
               .arg(coluna) +
           detalhe;
}

bool nomeAceito(const QString &caminho)
{
    return caminho.toUpper().contains(QLatin1String(".XL"));
}

QVariant converter(const Celula &c, const ColunaLayout &coluna)
{
    switch (coluna.conversao) {
    case Conversao::Fixo:
        return coluna.padrao;
    case Conversao::InteiroOpcional:
        if (branca(c))
            return coluna.padrao;
        [[fallthrough]];
    case Conversao::Inteiro:
        return QVariant::fromValue(inteiroDaCelula(c));
    case Conversao::TextoOpcional:
        if (branca(c))
            return coluna.padrao;
        [[fallthrough]];
    case Conversao::Texto: {
        const QString t = textoDaCelula(c);
        return coluna.corte > 0 ? t.left(coluna.corte) : t;
    }
    case Conversao::Flutuante:
        return numeroDaCelula(c);
    case Conversao::Moeda: {
        const double d = numeroDaCelula(c);
        try {
            return QVariant::fromValue(qv::Decimal::fromDouble(d, 4));
        } catch (const std::exception &) {
            throw ErroConversao(QStringLiteral("O valor %1 está fora do intervalo de um valor monetário.")
                                    .arg(textoDoNumero(d)));
        }
    }
    case Conversao::DataOpcional:
        if (branca(c))
            return QVariant(QMetaType(QMetaType::QDate));
        return dataDaCelula(c);
    case Conversao::Ativo: {
        const QString t = textoDaCelula(c).trimmed().toUpper();
        return (t.isEmpty() || t == QLatin1String("1") || t == QLatin1String("S")) ? QStringLiteral("S")
                                                                                    : QStringLiteral("N");
    }
    }
    return {};
}

std::optional<QString> recusaTabela(qv::db::Connection &c, const TipoImportacao &tipo)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    // the kind's own test, the first row only
    qv::db::Query q(tr, tipo.sqlVazio);
    if (q.next())
        return tipo.recusa;
    return std::nullopt;
}

ResultadoImportacao importarPlanilha(qv::db::Connection &c, const TipoImportacao &tipo,
                                     const qv::sheet::Planilha &planilha, const ProgressoImportacao &progresso)
{
    ResultadoImportacao r;
    const int ultima = planilha.linhas();
    int coluna = 0;
    try {
        r.linhas = qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
            qv::db::Query q(tr, sqlInsercao(tipo));
            qint64 maiorChave = 0;
            int gravadas = 0;
            for (int linha = 2; linha <= ultima; ++linha) {
                if (progresso)
                    progresso(linha, ultima);
                for (const ColunaLayout &cl : tipo.colunas) {
                    coluna = cl.coluna; // the column being read (0 while a fixed value is set)
                    const QVariant v = cl.coluna > 0 ? converter(planilha.celula(linha, cl.coluna), cl) : cl.padrao;
                    q.bind(cl.campo, v);
                    if (cl.campo == tipo.chave)
                        maiorChave = std::max<qint64>(maiorChave, v.toLongLong());
                }
                coluna = 0;
                q.execute();
                ++gravadas;
            }
            if (!tipo.gerador.isEmpty() && maiorChave >= 1)
                qv::schema::moverGerador(tr, tipo.gerador, maiorChave);
            return gravadas;
        });
    } catch (const ErroConversao &e) {
        r.situacao = ResultadoImportacao::Situacao::Falha;
        r.mensagem = mensagemFalha(coluna, e.motivo());
        r.linhas = 0;
        return r;
    } catch (const qv::db::DbError &e) {
        r.situacao = ResultadoImportacao::Situacao::Falha;
        r.mensagem = mensagemFalha(coluna, e.message());
        r.linhas = 0;
        return r;
    }
    r.situacao = ResultadoImportacao::Situacao::Concluida;
    r.mensagem = kSucesso;
    return r;
}

ResultadoImportacao importarArquivo(qv::db::Connection &c, const TipoImportacao &tipo, const QString &caminho,
                                    const ProgressoImportacao &progresso)
{
    ResultadoImportacao r;
    if (!nomeAceito(caminho)) {
        r.situacao = ResultadoImportacao::Situacao::NomeRecusado;
        r.mensagem = kArquivoNaoExcel;
        return r;
    }
    if (const auto recusa = recusaTabela(c, tipo)) {
        r.situacao = ResultadoImportacao::Situacao::TabelaComDados;
        r.mensagem = *recusa;
        return r;
    }
    qv::sheet::Planilha planilha;
    try {
        planilha = qv::sheet::lerPlanilha(caminho, [&](qint64, qint64) {
            if (progresso)
                progresso(0, 0);
        });
    } catch (const qv::sheet::ErroPlanilha &e) {
        r.situacao = ResultadoImportacao::Situacao::ArquivoIlegivel;
        r.mensagem = kFalhaAbrir;
        r.detalhe = e.motivo();
        return r;
    } catch (const std::bad_alloc &) {
        r.situacao = ResultadoImportacao::Situacao::ArquivoIlegivel;
        r.mensagem = kFalhaAbrir;
        r.detalhe = QStringLiteral("Memória insuficiente para ler a planilha.");
        return r;
    }
    if (planilha.colunas() != tipo.colunasEsperadas) {
        r.situacao = ResultadoImportacao::Situacao::ColunasErradas;
        r.mensagem = mensagemColunas(tipo, planilha.colunas());
        return r;
    }
    return importarPlanilha(c, tipo, planilha, progresso);
}

// ---- deletion -------------------------------------------------------------------------------

namespace {

struct Referencia
{
    const char *tabela;   // the table of the kind
    const char *sql;      // a row that refers to the kind's rows
    const char *nome;     // what the refusal calls it
};

const Referencia kReferencias[] = {
    {"CLIENTES", "SELECT FIRST 1 1 FROM VENDAS V WHERE EXISTS (SELECT 1 FROM CLIENTES C WHERE C.COD_CLI = V.CODCLI_VEN)",
     "VENDAS"},
    {"CLIENTES", "SELECT FIRST 1 1 FROM RECEBER R WHERE EXISTS (SELECT 1 FROM CLIENTES C WHERE C.COD_CLI = R.CODCLI_REC)",
     "CONTAS A RECEBER"},
    {"CLIENTES",
     "SELECT FIRST 1 1 FROM ORDEM_SERV O WHERE EXISTS (SELECT 1 FROM CLIENTES C WHERE C.COD_CLI = O.CODCLI_ORD)",
     "ORDENS DE SERVIÇO"},
    {"FORNECEDOR",
     "SELECT FIRST 1 1 FROM PRODUTOS P WHERE EXISTS (SELECT 1 FROM FORNECEDOR F WHERE F.AUTCOD_FOR = P.CODFOR_PROD)",
     "PRODUTOS"},
    {"FORNECEDOR",
     "SELECT FIRST 1 1 FROM COMPRAS P WHERE EXISTS (SELECT 1 FROM FORNECEDOR F WHERE F.AUTCOD_FOR = P.CODFOR_COM)",
     "COMPRAS"},
    {"FORNECEDOR",
     "SELECT FIRST 1 1 FROM PAGAR P WHERE EXISTS (SELECT 1 FROM FORNECEDOR F WHERE F.AUTCOD_FOR = P.COD_FOR_PAG)",
     "CONTAS A PAGAR"},
    {"PRODUTOS",
     "SELECT FIRST 1 1 FROM VENDAS_DET D WHERE EXISTS (SELECT 1 FROM PRODUTOS P WHERE P.COD_PROD = D.CODPROD_VD)",
     "ITENS DE VENDAS"},
    {"PRODUTOS",
     "SELECT FIRST 1 1 FROM COMPRAS_DET D WHERE EXISTS (SELECT 1 FROM PRODUTOS P WHERE P.COD_PROD = D.CODPROD_CD)",
     "ITENS DE COMPRAS"},
    {"PRODUTOS",
     "SELECT FIRST 1 1 FROM PEDIDOS D WHERE EXISTS (SELECT 1 FROM PRODUTOS P WHERE P.COD_PROD = D.CODPROD_PED)",
     "ITENS DE PEDIDOS"},
    {"PRODUTOS",
     "SELECT FIRST 1 1 FROM ORCA D WHERE EXISTS (SELECT 1 FROM PRODUTOS P WHERE P.COD_PROD = D.CODPROD_ORC)",
     "ITENS DE ORÇAMENTOS"},
    {"PRODUTOS",
     "SELECT FIRST 1 1 FROM GRADE D WHERE EXISTS (SELECT 1 FROM PRODUTOS P WHERE P.COD_PROD = D.CODPROD_GD)",
     "GRADES"},
    {"PRODUTOS",
     "SELECT FIRST 1 1 FROM COMPOSI D WHERE EXISTS (SELECT 1 FROM PRODUTOS P WHERE P.COD_PROD = D.CODPROD_COMP OR "
     "P.COD_PROD = D.COD_PROD_INC)",
     "COMPOSIÇÕES"},
    {"RECEBER", "SELECT FIRST 1 1 FROM RECEBER WHERE DATAPAG_REC IS NOT NULL OR TOTAL_REC > 0", "CONTAS RECEBIDAS"},
    {"PAGAR", "SELECT FIRST 1 1 FROM PAGAR WHERE DATAPAG_PAG IS NOT NULL OR TOTAL_PAG > 0", "CONTAS PAGAS"},
};

} // namespace

bool temExclusao(const TipoImportacao &tipo)
{
    return tipo.tabela != QLatin1String("GRADE") && tipo.tabela != QLatin1String("COMPOSI");
}

std::optional<QString> impedimentoExclusao(qv::db::Transaction &tr, const TipoImportacao &tipo)
{
    for (const Referencia &r : kReferencias) {
        if (tipo.tabela != QLatin1String(r.tabela))
            continue;
        if (!qv::db::selectValue(tr, QString::fromLatin1(r.sql)).isNull())
            return QStringLiteral("Os dados de %1 não podem ser excluídos: a tabela de %2 já registra movimento com "
                                  "eles. Nada foi excluído.")
                .arg(tipo.item, QString::fromUtf8(r.nome));
    }
    return std::nullopt;
}

std::optional<QString> excluirImportados(qv::db::Connection &c, const TipoImportacao &tipo,
                                         const std::function<void()> &aposExcluir)
{
    if (!temExclusao(tipo))
        return std::nullopt;
    const auto recusa = qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) -> std::optional<QString> {
        if (auto imp = impedimentoExclusao(tr, tipo))
            return imp;
        // the table's name comes from the fixed list of kinds, never from input
        qv::db::execute(tr, QStringLiteral("DELETE FROM ") + tipo.tabela);
        return std::nullopt;
    });
    if (!recusa && aposExcluir)
        aposExcluir();
    return recusa;
}

} // namespace qv::maintenance::dataexchange
