// CNAB 240 remittance and return files: the FEBRABAN structure (file header, lot header,
// segments P, Q and R, lot trailer, file trailer; segments T and U in the return) with the
// fields each bank's manual lays out its own way.
#include "cnab240.h"

#include "qv/finance/boletos/banklayout.h"

#include <QRegularExpression>

namespace qv::finance::cnab {

using namespace qv::finance::boletos;

namespace {

QString semAcentos(const QString &s)
{
    const QString d = s.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(d.size());
    for (QChar ch : d) {
        if (ch.category() == QChar::Mark_NonSpacing)
            continue;
        if (ch.unicode() > 126 || ch.unicode() < 32)
            ch = QLatin1Char(' ');
        r.append(ch);
    }
    return r;
}

} // namespace

QString Cnab240::alfa(const QString &s, int n)
{
    return semAcentos(s).toUpper().left(n).leftJustified(n, QLatin1Char(' '));
}

QString Cnab240::num(const QString &digitos, int n, const QString &campo)
{
    const QString d = somenteDigitos(digitos);
    if (d.size() > n)
        throw BoletoError(QStringLiteral("O campo %1 (%2) não cabe em %3 dígitos do arquivo de remessa.").arg(campo, digitos).arg(n));
    return d.rightJustified(n, QLatin1Char('0'));
}

QString Cnab240::num(qint64 v, int n, const QString &campo) { return num(QString::number(v), n, campo); }

QString Cnab240::valor(const qv::Decimal &v, int n, const QString &campo)
{
    if (v.sign() < 0)
        throw BoletoError(QStringLiteral("O campo %1 não pode ser negativo no arquivo de remessa.").arg(campo));
    return num(v.roundedHalfEven(2).toString(2).remove(QLatin1Char('.')).remove(QLatin1Char(',')), n, campo);
}

QString Cnab240::data(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("ddMMyyyy")) : QStringLiteral("00000000"); }

QString Cnab240::brancos(int n) { return QString(n, QLatin1Char(' ')); }

QString Cnab240::tipoInscricao(const QString &cpfCnpj)
{
    const int n = somenteDigitos(cpfCnpj).size();
    return n == 14 ? QStringLiteral("2") : (n == 11 ? QStringLiteral("1") : QStringLiteral("0"));
}

QString Cnab240::codigoNaTabela(const QString &chave, Tabela tabela, const char *outro)
{
    const QString t = chave.trimmed().toUpper();
    for (const auto &[de, para] : tabela)
        if (t == QLatin1String(de))
            return QString::fromLatin1(para);
    return QString::fromLatin1(outro);
}

QString Cnab240::especie(const QString &e) { return codigoNaTabela(e, {{"DM", "02"}, {"DS", "04"}, {"NP", "12"}, {"RC", "17"}}, "99"); }

QString Cnab240::movimento(TipoRemessa t) const
{
    const char *codigo = codigosMovimento().at(size_t(t));
    if (*codigo == 0)
        recusarTipo(t);
    return QString::fromLatin1(codigo);
}

Cnab240::CodigosMovimento Cnab240::codigosMovimento() const
{
    return {"01", "02", "04", "05", "06", "07", "08", "09", "11", "23", "13"};
}

QHash<QString, QString> Cnab240::textos(Tabela tabela)
{
    QHash<QString, QString> t;
    for (const auto &[codigo, texto] : tabela)
        t.insert(QString::fromLatin1(codigo), QString::fromUtf8(texto));
    return t;
}

QHash<QString, QString> Cnab240::ocorrenciasFebraban(Tabela proprias)
{
    QHash<QString, QString> t = textos({
        {"02", "Entrada Confirmada"},
        {"03", "Entrada Rejeitada"},
        {"04", "Transferência de Carteira/Entrada"},
        {"05", "Transferência de Carteira/Baixa"},
        {"06", "Liquidação"},
        {"07", "Confirmação do Recebimento da Instrução de Desconto"},
        {"08", "Confirmação do Recebimento do Cancelamento do Desconto"},
        {"09", "Baixa"},
        {"12", "Confirmação Recebimento Instrução de Abatimento"},
        {"13", "Confirmação Recebimento Instrução de Cancelamento Abatimento"},
        {"14", "Confirmação Recebimento Instrução Alteração de Vencimento"},
        {"19", "Confirmação Recebimento Instrução de Protesto"},
        {"20", "Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto"},
        {"23", "Remessa a Cartório"},
        {"26", "Instrução Rejeitada"},
        {"27", "Confirmação do Pedido de Alteração de Outros Dados"},
        {"28", "Débito de Tarifas/Custas"},
        {"30", "Alteração de Dados Rejeitada"},
    });
    t.insert(textos(proprias));
    return t;
}

void Cnab240::recusarTipo(TipoRemessa t) const
{
    throw BoletoError(QStringLiteral("O layout CNAB 240 do %1 não tem a remessa \"%2\". Escolha outro tipo de remessa.")
                          .arg(nomeBanco(banco()), textosTiposRemessa().value(int(t)).trimmed()));
}

QString Cnab240::fimSegmentoP(bool) const { return QStringLiteral("0") + zeros(3) + QStringLiteral("09") + zeros(10) + brancos(1); }

QString Cnab240::fimSegmentoR() const
{
    return zeros(8) + zeros(3) + zeros(5) + brancos(1) + zeros(12) + brancos(2) + zeros(1) + brancos(9);
}

QString Cnab240::fimTrailerLote(int, const qv::Decimal &) const { return brancos(217); }

QString Cnab240::descricaoOcorrencia(const QString &codigo) const
{
    static const QHash<QString, QString> tabela = ocorrenciasFebraban({
        {"11", "Títulos em Carteira (Em Ser)"},
        {"15", "Franco de Pagamento"},
        {"17", "Liquidação Após Baixa ou Liquidação Título Não Registrado"},
        {"24", "Retirada de Cartório e Manutenção em Carteira"},
        {"25", "Protestado e Baixado"},
        {"29", "Ocorrências do Pagador"},
    });
    return descricaoNaTabela(tabela, codigo);
}

void Cnab240::conferir(const QString &linha, const QString &oque)
{
    if (linha.size() != 240)
        throw BoletoError(QStringLiteral("Falha ao montar o %1 da remessa: %2 caracteres em vez de 240.")
                              .arg(oque)
                              .arg(linha.size()));
}

QByteArray Cnab240::escreverRemessa(const ComponenteBoleto &c, int numeroArquivo, const QDateTime &agora) const
{
    if (c.quantidadeTitulos() == 0)
        throw BoletoError(QStringLiteral("Não existem boletos Adicionado momento para Criar a Remessa!"));
    const Beneficiario &b = c.beneficiario();
    const QString banco = numeroBanco(this->banco());
    const QString conta = contaCorrente(b);
    QStringList linhas;

    // file header
    QString h = banco + QStringLiteral("0000") + QStringLiteral("0") + brancos(9) + tipoInscricao(b.cnpj)
                + num(b.cnpj, 14, QStringLiteral("CNPJ")) + campoConvenio(c) + conta + alfa(b.nome, 30)
                + alfa(nomeNoArquivo(), 30) + brancos(10) + QStringLiteral("1") + data(agora.date())
                + agora.time().toString(QStringLiteral("HHmmss")) + num(numeroArquivo, 6, QStringLiteral("número da remessa"))
                + versaoArquivo() + fimHeaderArquivo();
    conferir(h, QStringLiteral("header do arquivo"));
    linhas << h;

    // lot header
    QString l = banco + QStringLiteral("0001") + QStringLiteral("1") + QStringLiteral("R") + QStringLiteral("01")
                + complementoHeaderLote() + versaoLote() + brancos(1) + tipoInscricao(b.cnpj)
                + num(b.cnpj, 15, QStringLiteral("CNPJ")) + campoConvenioLote(c) + conta + alfa(b.nome, 30) + brancos(40)
                + brancos(40) + num(numeroArquivo, 8, QStringLiteral("número da remessa")) + data(agora.date())
                + zeros(8) + brancos(33);
    conferir(l, QStringLiteral("header do lote"));
    linhas << l;

    int seq = 0;
    auto inicio = [&](QChar segmento, const QString &mov) {
        return banco + QStringLiteral("0001") + QStringLiteral("3") + num(++seq, 5, QStringLiteral("sequência"))
               + QString(segmento) + brancos(1) + mov;
    };

    qv::Decimal total;
    for (const Titulo &t : c.titulos()) {
        const TipoRemessa tipo = tipoDaOcorrencia(t.ocorrenciaRemessa);
        const QString mov = movimento(tipo);
        const bool juros = t.jurosDia.sign() > 0;
        const bool desconto = t.desconto.sign() > 0;
        const int dias = diasProtesto(t);
        QString p = inicio(QLatin1Char('P'), mov) + conta + campoNossoNumero(c, t) + caracteristicasCobranca(t, tipo)
                    + campoDocumento(t.numeroDocumento) + data(t.vencimento)
                    + valor(t.valor, 15, QStringLiteral("valor do título")) + agenciaCobradora()
                    + codigoEspecie(t.especieDocumento) + (t.aceite ? QStringLiteral("A") : QStringLiteral("N"))
                    + data(t.dataDocumento) + codigoJuros(juros) + (juros ? data(t.vencimento.addDays(1)) : data({}))
                    + valor(t.jurosDia, 15, QStringLiteral("juros")) + codigoDesconto(desconto)
                    + (desconto ? data(t.vencimento) : data({})) + valor(t.desconto, 15, QStringLiteral("desconto"))
                    + zeros(15) + zeros(15) + alfa(t.numeroDocumento, 25)
                    + (dias > 0 ? QStringLiteral("1") : QStringLiteral("3"))
                    + num(dias, 2, QStringLiteral("dias de protesto")) + fimSegmentoP(dias > 0);
        conferir(p, QStringLiteral("segmento P"));
        linhas << p;
        total += t.valor;

        const Pagador &pg = t.pagador;
        const QString cep = num(pg.cep, 8, QStringLiteral("CEP do pagador"));
        QString q = inicio(QLatin1Char('Q'), mov) + tipoInscricao(pg.cpfCnpj) + num(pg.cpfCnpj, 15, QStringLiteral("CPF/CNPJ do pagador"))
                    + alfa(pg.nome, 40) + alfa(endereco(pg), 40) + alfa(pg.bairro, 15) + cep + alfa(pg.cidade, 15)
                    + alfa(pg.uf, 2) + QStringLiteral("0") + zeros(15) + brancos(40) + zeros(3) + brancos(20) + brancos(8);
        conferir(q, QStringLiteral("segmento Q"));
        linhas << q;

        if (tipo == TipoRemessa::Registro && t.multa.sign() > 0) {
            QString r = inicio(QLatin1Char('R'), mov) + QStringLiteral("0") + data({}) + zeros(15) + QStringLiteral("0")
                        + data({}) + zeros(15) + QStringLiteral("2") + data(t.vencimento.addDays(1))
                        + valor(t.multa, 15, QStringLiteral("multa")) + brancos(10) + brancos(40) + brancos(40) + brancos(20)
                        + fimSegmentoR();
            conferir(r, QStringLiteral("segmento R"));
            linhas << r;
        }
    }

    QString tl = banco + QStringLiteral("0001") + QStringLiteral("5") + brancos(9)
                 + num(seq + 2, 6, QStringLiteral("registros do lote")) + fimTrailerLote(c.quantidadeTitulos(), total);
    conferir(tl, QStringLiteral("trailer do lote"));
    linhas << tl;
    QString ta = banco + QStringLiteral("9999") + QStringLiteral("9") + brancos(9) + QStringLiteral("000001")
                 + num(seq + 4, 6, QStringLiteral("registros do arquivo")) + fimTrailerArquivo();
    conferir(ta, QStringLiteral("trailer do arquivo"));
    linhas << ta;

    QByteArray out;
    out.reserve(linhas.size() * 242);
    for (const QString &s : linhas) {
        out += s.toLatin1();
        out += "\r\n";
    }
    return out;
}

namespace {

QDate dataDe(const LinhaRetorno &l, int pos)
{
    const QString d = l.campo(pos, 8);
    if (d == QLatin1String("00000000") || d.trimmed().isEmpty())
        return {};
    const QDate r = QDate::fromString(d, QStringLiteral("ddMMyyyy"));
    if (!r.isValid())
        l.recusar(QStringLiteral("data inválida nas posições %1 a %2").arg(pos).arg(pos + 7));
    return r;
}

} // namespace

std::vector<TituloRetorno> Cnab240::lerRetorno(const ComponenteBoleto &c, const QString &carteira, const QByteArray &arquivo) const
{
    const QString banco = numeroBanco(this->banco());
    const QList<QByteArray> linhas = linhasDoRetorno(arquivo, false);

    const CamposRetorno campos = camposRetorno();
    std::vector<TituloRetorno> rows;
    bool trailer = false;
    bool esperaU = false;
    for (int i = 0; i < linhas.size(); ++i) {
        const LinhaRetorno l(QString::fromLatin1(linhas[i]), i + 1);
        const QString &linha = l.texto();
        if (trailer)
            l.recusar(QStringLiteral("há linhas depois do trailer do arquivo"));
        if (linha.size() != 240)
            l.recusar(QStringLiteral("a linha tem %1 caracteres, e o CNAB 240 tem 240").arg(linha.size()));
        if (linha.left(3) != banco) {
            if (i == 0)
                recusarOutroBanco(linha.left(3), this->banco());
            l.recusar(QStringLiteral("código do banco %1 diferente do header").arg(linha.left(3)));
        }
        const QChar tipo = linha[7];
        if (i == 0) {
            if (tipo != QLatin1Char('0'))
                l.recusar(QStringLiteral("o arquivo não começa pelo header do arquivo"));
            continue;
        }
        if (tipo == QLatin1Char('9')) {
            trailer = true;
            continue;
        }
        if (tipo == QLatin1Char('1') || tipo == QLatin1Char('5'))
            continue;
        if (tipo != QLatin1Char('3'))
            l.recusar(QStringLiteral("tipo de registro %1 desconhecido").arg(tipo));
        const QChar seg = linha[13];
        if (seg == QLatin1Char('T')) {
            if (esperaU)
                l.recusar(QStringLiteral("segmento T sem o segmento U do título anterior"));
            TituloRetorno r;
            r.ocorrencia = linha.mid(15, 2);
            r.descricao = descricaoOcorrencia(r.ocorrencia);
            r.nossoNumero = linha.mid(campos.posicaoNossoNumero - 1, campos.tamanhoNossoNumero).trimmed();
            r.sequencia = c.layout().sequenciaDe(c.beneficiario(), carteira, r.nossoNumero);
            r.documento = linha.mid(58, campos.tamanhoDocumento).trimmed();
            r.vencimento = dataDe(l, 74);
            r.valor = l.valor(82, 15);
            r.pagador = linha.mid(148, campos.tamanhoPagador).trimmed();
            rows.push_back(r);
            esperaU = true;
        } else if (seg == QLatin1Char('U')) {
            if (!esperaU)
                l.recusar(QStringLiteral("segmento U sem o segmento T"));
            TituloRetorno &r = rows.back();
            r.jurosMulta = l.valor(18, 15);
            r.desconto = l.valor(33, 15);
            r.recebido = l.valor(93, 15);
            r.dataCredito = dataDe(l, 146);
            esperaU = false;
        }
    }
    if (esperaU)
        recusarRetorno(int(linhas.size()), QStringLiteral("segmento T sem o segmento U"));
    if (!trailer)
        recusarSemTrailer();
    return rows;
}

// --- Banco do Brasil ----------------------------------------------------------------------

QString Cnab240BancoDoBrasil::campoConvenio(const ComponenteBoleto &c) const
{
    const Beneficiario &b = c.beneficiario();
    const QString carteira = c.titulos().front().carteira; // a remittance holds at least one title
    return num(b.convenio, 9, QStringLiteral("convênio")) + QStringLiteral("0014") + num(carteira, 2, QStringLiteral("carteira"))
           + num(b.modalidade.isEmpty() ? QStringLiteral("0") : b.modalidade, 3, QStringLiteral("variação")) + brancos(2);
}

QString Cnab240BancoDoBrasil::contaCorrente(const Beneficiario &b) const
{
    return num(b.agencia, 5, QStringLiteral("agência")) + alfa(b.agenciaDigito, 1) + num(b.conta, 12, QStringLiteral("conta"))
           + alfa(b.contaDigito, 1) + brancos(1);
}

QString Cnab240BancoDoBrasil::campoNossoNumero(const ComponenteBoleto &c, const Titulo &t) const
{
    return alfa(somenteDigitos(c.nossoNumeroFormatado(t)), 20);
}

QString Cnab240BancoDoBrasil::caracteristicasCobranca(const Titulo &t, TipoRemessa) const
{
    return codigoCarteira(t.carteira) + QStringLiteral("1") + QStringLiteral("1") + QStringLiteral("2") + QStringLiteral("2");
}

QString Cnab240BancoDoBrasil::codigoCarteira(const QString &carteira)
{
    const QString c = carteira.trimmed();
    if (c == QLatin1String("17"))
        return QStringLiteral("7");
    if (c == QLatin1String("31"))
        return QStringLiteral("3");
    if (c == QLatin1String("51"))
        return QStringLiteral("4");
    return QStringLiteral("1");
}

} // namespace qv::finance::cnab
