#include "qv/stock/nfe/nfereader.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <memory>
#include <vector>

namespace qv::stock::nfe {

namespace {

const QString kNamespace = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
const QString kInvalido = QStringLiteral("Arquivo NFe Inválido");
constexpr int kProfundidadeMaxima = 64;
constexpr int kMaximoAtributos = 32;   // the layout's elements carry two or three

// The file as a small tree of elements; text is kept only on leaves.
struct No
{
    QString nome;
    QString ns;
    QString texto;
    QHash<QString, QString> atributos;
    std::vector<std::unique_ptr<No>> filhos;
    No *pai = nullptr;

    const No *filho(QStringView n) const
    {
        for (const auto &f : filhos)
            if (f->nome == n)
                return f.get();
        return nullptr;
    }
    // First element along a path of names below this one ("enderEmit/CEP").
    const No *caminho(QStringView c) const
    {
        const No *atual = this;
        for (const auto parte : c.split(u'/')) {
            atual = atual->filho(parte);
            if (!atual)
                return nullptr;
        }
        return atual;
    }
    QString txt(QStringView c) const
    {
        const No *n = caminho(c);
        return n ? n->texto.trimmed() : QString();
    }
};

struct Falha
{
    QString detalhe;
};

// The layout's sizes of a number: integer digits and decimals at most.
struct Tamanho
{
    int inteiros;
    int casas;
};
constexpr Tamanho kValor{13, 10};      // values (13.2; unit values up to 10 places)
constexpr Tamanho kQuantidade{11, 4};  // qCom (11.0-4)
constexpr Tamanho kPercentual{3, 4};   // rates (3.2-4)
constexpr Tamanho kPeso{12, 3};        // weights (12.3)

// Decimals of the layout: digits, an optional point and up to the size's places; no sign,
// no comma. Nothing beyond what a Decimal holds.
std::optional<Decimal> decimalXml(const QString &texto, Tamanho tam)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.size() > 30)
        return std::nullopt;
    const qsizetype ponto = t.indexOf(u'.');
    const QString inteira = ponto < 0 ? t : t.left(ponto);
    QString fracao = ponto < 0 ? QString() : t.mid(ponto + 1);
    auto soDigitos = [](const QString &s) {
        for (const QChar c : s)
            if (c < u'0' || c > u'9')
                return false;
        return true;
    };
    if (inteira.isEmpty() || !soDigitos(inteira) || !soDigitos(fracao) || (ponto >= 0 && fracao.isEmpty()))
        return std::nullopt;
    if (inteira.size() > tam.inteiros || fracao.size() > tam.casas)
        return std::nullopt;
    // Places beyond the sixth are rounded half up (all of the layout's values are >= 0).
    __int128 unidades = __int128(inteira.toLongLong()) * Decimal::kOne;
    const QString seis = (fracao + QStringLiteral("000000")).left(6);
    unidades += seis.toLongLong();
    if (fracao.size() > 6 && fracao.at(6) >= u'5')
        unidades += 1;
    if (unidades > INT64_MAX)
        return std::nullopt;
    return Decimal::fromUnits(std::int64_t(unidades));
}

// A value that may be missing (0) but must be well formed when present.
Decimal opcional(const No *base, QStringView caminho, const QString &rotulo, Tamanho tam = kValor)
{
    if (!base)
        return Decimal();
    const No *n = base->caminho(caminho);
    if (!n || n->texto.trimmed().isEmpty())
        return Decimal();
    auto v = decimalXml(n->texto, tam);
    if (!v)
        throw Falha{QStringLiteral("valor inválido em %1: \"%2\"").arg(rotulo, n->texto.trimmed().left(40))};
    return *v;
}

Decimal obrigatorio(const No *base, QStringView caminho, const QString &rotulo, Tamanho tam = kValor)
{
    const No *n = base ? base->caminho(caminho) : nullptr;
    if (!n || n->texto.trimmed().isEmpty())
        throw Falha{QStringLiteral("campo %1 ausente").arg(rotulo)};
    return opcional(base, caminho, rotulo, tam);
}

QString textoObrigatorio(const No *base, QStringView caminho, const QString &rotulo)
{
    const QString t = base ? base->txt(caminho) : QString();
    if (t.isEmpty())
        throw Falha{QStringLiteral("campo %1 ausente").arg(rotulo)};
    return t;
}

// The only group below ICMS (ICMS00, ICMS10, ..., ICMSSN102, ...).
const No *grupoUnico(const No *pai)
{
    if (!pai)
        return nullptr;
    for (const auto &f : pai->filhos)
        return f.get();
    return nullptr;
}

NfeItem lerItem(const No &det)
{
    NfeItem it;
    bool okNum = false;
    it.numero = det.atributos.value(QStringLiteral("nItem")).toInt(&okNum);
    if (!okNum || it.numero <= 0)
        throw Falha{QStringLiteral("número do item (nItem) ausente ou inválido")};
    const No *prod = det.filho(u"prod");
    if (!prod)
        throw Falha{QStringLiteral("grupo prod ausente")};
    it.cProd = textoObrigatorio(prod, u"cProd", QStringLiteral("cProd"));
    const QString ean = prod->txt(u"cEAN");
    if (ean.compare(QStringLiteral("SEM GTIN"), Qt::CaseInsensitive) != 0)
        it.codigoBarras = ean;
    it.descricao = textoObrigatorio(prod, u"xProd", QStringLiteral("xProd")).left(kTamanhoNomeProduto);
    it.ncm = prod->txt(u"NCM");
    it.cfop = textoObrigatorio(prod, u"CFOP", QStringLiteral("CFOP"));
    it.cfopEntrada = cfopEntrada(it.cfop);
    it.unidade = prod->txt(u"uCom");
    it.quantidade = obrigatorio(prod, u"qCom", QStringLiteral("qCom"), kQuantidade);
    it.valorUnitario = obrigatorio(prod, u"vUnCom", QStringLiteral("vUnCom"));
    it.valorProduto = obrigatorio(prod, u"vProd", QStringLiteral("vProd"));
    it.desconto = opcional(prod, u"vDesc", QStringLiteral("vDesc"));
    if (it.quantidade.isZero())
        throw Falha{QStringLiteral("quantidade (qCom) zero")};
    if (it.desconto > it.valorProduto)
        throw Falha{QStringLiteral("desconto maior que o valor do produto")};
    try {
        (void)it.custoUnitario(); // what the entry computes from the item must be within range
    } catch (const std::exception &) {
        throw Falha{QStringLiteral("custo unitário fora do limite")};
    }

    const No *imposto = det.filho(u"imposto");
    const No *icms = grupoUnico(imposto ? imposto->filho(u"ICMS") : nullptr);
    if (icms) {
        it.cstIcms = icms->txt(u"CST");
        if (it.cstIcms.isEmpty())
            it.cstIcms = icms->txt(u"CSOSN");
        it.icmsBase = opcional(icms, u"vBC", QStringLiteral("vBC do ICMS"));
        it.icmsValor = opcional(icms, u"vICMS", QStringLiteral("vICMS"));
        it.icmsAliquota = opcional(icms, u"pICMS", QStringLiteral("pICMS"), kPercentual);
        it.mvaSt = opcional(icms, u"pMVAST", QStringLiteral("pMVAST"), kPercentual);
    }
    const No *ipi = imposto ? imposto->filho(u"IPI") : nullptr;
    const No *ipiTrib = ipi ? ipi->filho(u"IPITrib") : nullptr;
    if (ipiTrib) {
        it.ipiValor = opcional(ipiTrib, u"vIPI", QStringLiteral("vIPI"));
        it.ipiAliquota = opcional(ipiTrib, u"pIPI", QStringLiteral("pIPI"), kPercentual);
    }
    return it;
}

QString somenteDigitos(const QString &s)
{
    QString r;
    for (const QChar c : s)
        if (c.isDigit())
            r += c;
    return r;
}

void lerCabecalho(const No &inf, NfeDocumento &nota)
{
    const No *ide = inf.filho(u"ide");
    if (ide) {
        nota.modelo = ide->txt(u"mod");
        nota.serie = ide->txt(u"serie");
        nota.numero = ide->txt(u"nNF");
        // the invoice's own calendar day, whatever its time zone
        nota.emissao = QDate::fromString(ide->txt(u"dhEmi").left(10), Qt::ISODate);
    }
    if (const No *e = inf.filho(u"emit")) {
        auto &m = nota.emitente;
        m.nome = e->txt(u"xNome");
        m.fantasia = e->txt(u"xFant");
        m.cnpj = e->txt(u"CNPJ");
        if (m.cnpj.isEmpty())
            m.cnpj = e->txt(u"CPF");
        m.inscricaoEstadual = e->txt(u"IE");
        m.logradouro = e->txt(u"enderEmit/xLgr");
        m.numero = e->txt(u"enderEmit/nro");
        m.bairro = e->txt(u"enderEmit/xBairro");
        m.cep = somenteDigitos(e->txt(u"enderEmit/CEP"));
        if (!m.cep.isEmpty() && m.cep.size() < 8)
            m.cep = m.cep.rightJustified(8, u'0');
        m.municipio = e->txt(u"enderEmit/xMun");
        m.uf = e->txt(u"enderEmit/UF");
        m.fone = e->txt(u"enderEmit/fone");
    }
    if (const No *t = inf.filho(u"transp")) {
        auto &tr = nota.transporte;
        tr.modalidade = t->txt(u"modFrete");
        tr.modalidadeTexto = textoModalidadeFrete(tr.modalidade);
        if (const No *ta = t->filho(u"transporta")) {
            tr.nome = ta->txt(u"xNome");
            tr.endereco = ta->txt(u"xEnder");
            tr.municipio = ta->txt(u"xMun");
            tr.uf = ta->txt(u"UF");
            tr.cnpjCpf = ta->txt(u"CNPJ");
            if (tr.cnpjCpf.isEmpty())
                tr.cnpjCpf = ta->txt(u"CPF");
            tr.inscricaoEstadual = ta->txt(u"IE");
        }
        if (const No *v = t->filho(u"veicTransp")) {
            tr.placa = v->txt(u"placa");
            tr.placaUf = v->txt(u"UF");
            tr.rntc = v->txt(u"RNTC");
        }
        if (const No *vol = t->filho(u"vol")) {
            tr.volQuantidade = vol->txt(u"qVol");
            tr.volEspecie = vol->txt(u"esp");
            tr.volMarca = vol->txt(u"marca");
            tr.volNumeracao = vol->txt(u"nVol");
            tr.pesoLiquido = opcional(vol, u"pesoL", QStringLiteral("pesoL"), kPeso);
            tr.pesoBruto = opcional(vol, u"pesoB", QStringLiteral("pesoB"), kPeso);
        }
    }
    if (const No *d = inf.filho(u"dest")) {
        auto &ds = nota.destinatario;
        ds.nome = d->txt(u"xNome");
        ds.cnpjCpf = d->txt(u"CNPJ");
        if (ds.cnpjCpf.isEmpty())
            ds.cnpjCpf = d->txt(u"CPF");
        ds.inscricaoEstadual = d->txt(u"IE");
        ds.logradouro = d->txt(u"enderDest/xLgr");
        ds.numero = d->txt(u"enderDest/nro");
        ds.bairro = d->txt(u"enderDest/xBairro");
        ds.municipio = d->txt(u"enderDest/xMun");
        ds.uf = d->txt(u"enderDest/UF");
        ds.fone = d->txt(u"enderDest/fone");
    }
    if (const No *tot = inf.caminho(u"total/ICMSTot")) {
        auto &t = nota.totais;
        t.baseIcms = opcional(tot, u"vBC", QStringLiteral("vBC"));
        t.valorIcms = opcional(tot, u"vICMS", QStringLiteral("vICMS"));
        t.baseIcmsSt = opcional(tot, u"vBCST", QStringLiteral("vBCST"));
        t.valorIcmsSt = opcional(tot, u"vST", QStringLiteral("vST"));
        t.valorPis = opcional(tot, u"vPIS", QStringLiteral("vPIS"));
        t.valorCofins = opcional(tot, u"vCOFINS", QStringLiteral("vCOFINS"));
        t.valorIpi = opcional(tot, u"vIPI", QStringLiteral("vIPI"));
        t.valorProdutos = opcional(tot, u"vProd", QStringLiteral("vProd"));
        t.valorFrete = opcional(tot, u"vFrete", QStringLiteral("vFrete"));
        t.valorSeguro = opcional(tot, u"vSeg", QStringLiteral("vSeg"));
        t.valorOutros = opcional(tot, u"vOutro", QStringLiteral("vOutro"));
        t.valorDesconto = opcional(tot, u"vDesc", QStringLiteral("vDesc"));
        t.valorNota = opcional(tot, u"vNF", QStringLiteral("vNF"));
    }
}

void coletar(const No &n, QStringView nome, std::vector<const No *> &saida)
{
    if (n.nome == nome && n.ns == kNamespace)
        saida.push_back(&n);
    for (const auto &f : n.filhos)
        coletar(*f, nome, saida);
}

NfeLeitura invalido(const QString &detalhe)
{
    NfeLeitura r;
    r.erro = detalhe.isEmpty() ? kInvalido : kInvalido + QStringLiteral(": ") + detalhe;
    return r;
}

// The declared encoding must be what the bytes hold: UTF-8 (the layout's) must decode
// cleanly, and a file that says ISO-8859-1 but holds UTF-8 sequences would read garbled.
QString conferirCodificacao(const QByteArray &xml)
{
    QString declarada = QStringLiteral("UTF-8");
    if (xml.startsWith("<?xml")) {
        const qsizetype fim = xml.indexOf("?>");
        static const QRegularExpression re(QStringLiteral("encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
        const auto m = re.match(QString::fromLatin1(xml.left(fim < 0 ? 200 : fim)));
        if (m.hasMatch())
            declarada = m.captured(1).toUpper();
    }
    bool soAscii = true;
    for (const char c : xml)
        if (static_cast<unsigned char>(c) >= 0x80) {
            soAscii = false;
            break;
        }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decodificado = utf8.decode(xml); // decode() is lazy: converted here
    Q_UNUSED(decodificado);
    const bool utf8Valido = !utf8.hasError();
    if (declarada == u"UTF-8" || declarada == u"UTF8") {
        if (!utf8Valido)
            return QStringLiteral("o arquivo diz UTF-8 mas seus bytes não são UTF-8");
        return {};
    }
    if (declarada == u"ISO-8859-1" || declarada == u"LATIN1" || declarada == u"WINDOWS-1252") {
        if (!soAscii && utf8Valido)
            return QStringLiteral("o arquivo diz %1 mas seus bytes são UTF-8").arg(declarada);
        return {};
    }
    return QStringLiteral("codificação %1 não aceita (use UTF-8)").arg(declarada);
}

// Whether any start tag carries more attributes than kMaximoAtributos: counted on the
// bytes before parsing, as the XML reader itself takes time quadratic in them.
bool excedeAtributos(const QByteArray &xml)
{
    const qsizetype n = xml.size();
    const char *d = xml.constData();
    for (qsizetype i = 0; i < n; ++i) {
        if (d[i] != '<')
            continue;
        if (i + 1 < n && (d[i + 1] == '!' || d[i + 1] == '?')) {
            // comments, CDATA and declarations hold no attributes: skip to their end
            const char *fim = d[i + 1] == '?' ? "?>" : (i + 3 < n && d[i + 2] == '-' ? "-->" : (d[i + 2] == '[' ? "]]>" : ">"));
            const qsizetype j = xml.indexOf(fim, i + 2);
            if (j < 0)
                return false;
            i = j;
            continue;
        }
        int atributos = 0;
        char aspas = 0;
        for (++i; i < n; ++i) {
            const char c = d[i];
            if (aspas) {
                if (c == aspas)
                    aspas = 0;
            } else if (c == '"' || c == '\'') {
                aspas = c;
            } else if (c == '=') {
                if (++atributos > kMaximoAtributos)
                    return true;
            } else if (c == '>') {
                break;
            }
        }
    }
    return false;
}

} // namespace

Decimal NfeItem::custoUnitario() const
{
    return quantidade.isZero() ? Decimal() : valorTotal() / quantidade;
}

Decimal NfeTotais::percentualFrete() const
{
    return valorProdutos.isZero() ? Decimal() : valorFrete / valorProdutos * Decimal(100);
}

QString cfopEntrada(const QString &cfopSaida)
{
    const QString c = cfopSaida.trimmed();
    if (c.size() != 4)
        return {};
    for (const QChar ch : c)
        if (!ch.isDigit())
            return {};
    static const QHash<QChar, QChar> troca{{u'5', u'1'}, {u'6', u'2'}, {u'7', u'3'}};
    const auto it = troca.find(c.at(0));
    if (it == troca.end())
        return {};
    return QString(*it) + c.mid(1);
}

QString textoModalidadeFrete(const QString &modFrete)
{
    static const QHash<QString, QString> textos{
        {QStringLiteral("0"), QStringLiteral("0 - Por conta do Emitente")},
        {QStringLiteral("1"), QStringLiteral("1 - Por conta do Destinatário/Remetente")},
        {QStringLiteral("2"), QStringLiteral("2 - Por conta de Terceiros")},
        {QStringLiteral("3"), QStringLiteral("3 - Transporte próprio por conta do Remetente")},
        {QStringLiteral("4"), QStringLiteral("4 - Transporte próprio por conta do Destinatário")},
        {QStringLiteral("9"), QStringLiteral("9 - Sem Frete")},
    };
    return textos.value(modFrete.trimmed());
}

NfeLeitura lerArquivoNfe(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return invalido(QStringLiteral("não foi possível abrir o arquivo (%1)").arg(f.errorString()));
    if (f.size() > kTamanhoMaximoNfe)
        return invalido(QStringLiteral("arquivo maior que %1 MB").arg(kTamanhoMaximoNfe / (1024 * 1024)));
    return lerNfe(f.read(kTamanhoMaximoNfe + 1));
}

NfeLeitura lerNfe(const QByteArray &xml)
{
    if (xml.size() > kTamanhoMaximoNfe)
        return invalido(QStringLiteral("arquivo maior que %1 MB").arg(kTamanhoMaximoNfe / (1024 * 1024)));
    if (const QString e = conferirCodificacao(xml); !e.isEmpty())
        return invalido(e);
    if (excedeAtributos(xml))
        return invalido(QStringLiteral("elemento com mais de %1 atributos").arg(kMaximoAtributos));

    QXmlStreamReader r(xml);
    r.setNamespaceProcessing(true);
    r.setEntityExpansionLimit(0);
    std::unique_ptr<No> raiz;
    No *atual = nullptr;
    int profundidade = 0;
    int itens = 0;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::DTD:
            return invalido(QStringLiteral("declaração DOCTYPE não é aceita"));
        case QXmlStreamReader::EntityReference:
            return invalido(QStringLiteral("referência a entidade não é aceita"));
        case QXmlStreamReader::StartElement: {
            if (++profundidade > kProfundidadeMaxima)
                return invalido(QStringLiteral("estrutura aninhada demais"));
            if (r.name() == u"det" && ++itens > kMaximoItensNfe)
                return invalido(QStringLiteral("a nota tem mais de %1 itens").arg(kMaximoItensNfe));
            auto n = std::make_unique<No>();
            n->nome = r.name().toString();
            n->ns = r.namespaceUri().toString();
            for (const auto &a : r.attributes())
                n->atributos.insert(a.name().toString(), a.value().toString());
            No *ptr = n.get();
            if (!atual) {
                if (raiz)
                    return invalido(QStringLiteral("mais de um elemento raiz"));
                raiz = std::move(n);
            } else {
                ptr->pai = atual;
                atual->filhos.push_back(std::move(n));
            }
            atual = ptr;
            break;
        }
        case QXmlStreamReader::EndElement:
            --profundidade;
            atual = atual ? atual->pai : nullptr;
            break;
        case QXmlStreamReader::Characters:
            if (atual)
                atual->texto += r.text();
            break;
        default:
            break;
        }
    }
    if (r.hasError() || !raiz)
        return invalido(r.hasError() ? QStringLiteral("XML mal formado (linha %1)").arg(r.lineNumber()) : QString());

    if (raiz->ns != kNamespace || (raiz->nome != u"nfeProc" && raiz->nome != u"NFe"))
        return invalido(QStringLiteral("o arquivo não é uma NF-e"));

    std::vector<const No *> nfes;
    coletar(*raiz, u"NFe", nfes);
    if (nfes.empty())
        return invalido(QStringLiteral("nenhuma NF-e no arquivo"));
    if (nfes.size() > 1)
        return invalido(QStringLiteral("o arquivo contém %1 notas fiscais; selecione um arquivo com uma só").arg(nfes.size()));

    const No *inf = nfes.front()->filho(u"infNFe");
    if (!inf)
        return invalido(QStringLiteral("grupo infNFe ausente"));
    const QString versao = inf->atributos.value(QStringLiteral("versao"));
    if (versao != u"4.00")
        return invalido(QStringLiteral("layout %1 não suportado (somente 4.00)").arg(versao.isEmpty() ? QStringLiteral("sem versão") : versao));

    NfeLeitura res;
    NfeDocumento &nota = res.nota;
    try {
        lerCabecalho(*inf, nota);
        try {
            (void)nota.totais.percentualFrete();
        } catch (const std::exception &) {
            throw Falha{QStringLiteral("percentual do frete fora do limite")};
        }
    } catch (const Falha &f) {
        return invalido(f.detalhe);
    }
    nota.chave = raiz->txt(u"protNFe/infProt/chNFe");
    nota.protocolo = raiz->txt(u"protNFe/infProt/nProt");
    if (nota.chave.isEmpty()) {
        nota.chave = inf->atributos.value(QStringLiteral("Id")).trimmed();
        if (nota.chave.startsWith(u"NFe"))
            nota.chave = nota.chave.mid(3);
    }

    int ordem = 0;
    for (const auto &f : inf->filhos) {
        if (f->nome != u"det")
            continue;
        ++ordem;
        try {
            nota.itens.push_back(lerItem(*f));
        } catch (const Falha &falha) {
            const QString n = f->atributos.value(QStringLiteral("nItem"), QString::number(ordem));
            return invalido(QStringLiteral("o item %1 não pôde ser lido (%2)").arg(n, falha.detalhe));
        }
    }
    if (nota.itens.isEmpty())
        return invalido(QStringLiteral("a nota não tem itens"));
    res.ok = true;
    return res;
}

} // namespace qv::stock::nfe
