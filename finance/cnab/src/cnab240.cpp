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

QString Cnab240::especie(const QString &e)
{
    const QString t = e.trimmed().toUpper();
    if (t == QLatin1String("DM"))
        return QStringLiteral("02");
    if (t == QLatin1String("DS"))
        return QStringLiteral("04");
    if (t == QLatin1String("NP"))
        return QStringLiteral("12");
    if (t == QLatin1String("RC"))
        return QStringLiteral("17");
    return QStringLiteral("99");
}

QString Cnab240::movimento(TipoRemessa t) const
{
    switch (t) {
    case TipoRemessa::Registro: return QStringLiteral("01");
    case TipoRemessa::Baixa: return QStringLiteral("02");
    case TipoRemessa::ConcederAbatimento: return QStringLiteral("04");
    case TipoRemessa::CancelarAbatimento: return QStringLiteral("05");
    case TipoRemessa::AlterarVencimento: return QStringLiteral("06");
    case TipoRemessa::ConcederDesconto: return QStringLiteral("07");
    case TipoRemessa::CancelarDesconto: return QStringLiteral("08");
    case TipoRemessa::Protestar: return QStringLiteral("09");
    case TipoRemessa::CancelarProtesto: return QStringLiteral("11");
    case TipoRemessa::AlterarPagador: return QStringLiteral("23");
    case TipoRemessa::DispensarJuros: return QStringLiteral("13");
    }
    return QStringLiteral("01");
}

QString Cnab240::descricaoOcorrencia(const QString &codigo) const
{
    static const QHash<QString, QString> textos = {
        {QStringLiteral("02"), QStringLiteral("Entrada Confirmada")},
        {QStringLiteral("03"), QStringLiteral("Entrada Rejeitada")},
        {QStringLiteral("04"), QStringLiteral("Transferência de Carteira/Entrada")},
        {QStringLiteral("05"), QStringLiteral("Transferência de Carteira/Baixa")},
        {QStringLiteral("06"), QStringLiteral("Liquidação")},
        {QStringLiteral("07"), QStringLiteral("Confirmação do Recebimento da Instrução de Desconto")},
        {QStringLiteral("08"), QStringLiteral("Confirmação do Recebimento do Cancelamento do Desconto")},
        {QStringLiteral("09"), QStringLiteral("Baixa")},
        {QStringLiteral("11"), QStringLiteral("Títulos em Carteira (Em Ser)")},
        {QStringLiteral("12"), QStringLiteral("Confirmação Recebimento Instrução de Abatimento")},
        {QStringLiteral("13"), QStringLiteral("Confirmação Recebimento Instrução de Cancelamento Abatimento")},
        {QStringLiteral("14"), QStringLiteral("Confirmação Recebimento Instrução Alteração de Vencimento")},
        {QStringLiteral("15"), QStringLiteral("Franco de Pagamento")},
        {QStringLiteral("17"), QStringLiteral("Liquidação Após Baixa ou Liquidação Título Não Registrado")},
        {QStringLiteral("19"), QStringLiteral("Confirmação Recebimento Instrução de Protesto")},
        {QStringLiteral("20"), QStringLiteral("Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto")},
        {QStringLiteral("23"), QStringLiteral("Remessa a Cartório")},
        {QStringLiteral("24"), QStringLiteral("Retirada de Cartório e Manutenção em Carteira")},
        {QStringLiteral("25"), QStringLiteral("Protestado e Baixado")},
        {QStringLiteral("26"), QStringLiteral("Instrução Rejeitada")},
        {QStringLiteral("27"), QStringLiteral("Confirmação do Pedido de Alteração de Outros Dados")},
        {QStringLiteral("28"), QStringLiteral("Débito de Tarifas/Custas")},
        {QStringLiteral("29"), QStringLiteral("Ocorrências do Pagador")},
        {QStringLiteral("30"), QStringLiteral("Alteração de Dados Rejeitada")},
    };
    return textos.value(codigo, QStringLiteral("Ocorrência ") + codigo);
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
    QStringList linhas;

    // file header
    QString h = banco + QStringLiteral("0000") + QStringLiteral("0") + brancos(9) + tipoInscricao(b.cnpj)
                + num(b.cnpj, 14, QStringLiteral("CNPJ")) + campoConvenio(c) + contaCorrente(b) + alfa(b.nome, 30)
                + alfa(nomeNoArquivo(), 30) + brancos(10) + QStringLiteral("1") + data(agora.date())
                + agora.time().toString(QStringLiteral("HHmmss")) + num(numeroArquivo, 6, QStringLiteral("número da remessa"))
                + versaoArquivo() + QStringLiteral("00000") + brancos(69);
    conferir(h, QStringLiteral("header do arquivo"));
    linhas << h;

    // lot header
    QString l = banco + QStringLiteral("0001") + QStringLiteral("1") + QStringLiteral("R") + QStringLiteral("01")
                + brancos(2) + versaoLote() + brancos(1) + tipoInscricao(b.cnpj) + num(b.cnpj, 15, QStringLiteral("CNPJ"))
                + campoConvenio(c) + contaCorrente(b) + alfa(b.nome, 30) + brancos(40) + brancos(40)
                + num(numeroArquivo, 8, QStringLiteral("número da remessa")) + data(agora.date())
                + QStringLiteral("00000000") + brancos(33);
    conferir(l, QStringLiteral("header do lote"));
    linhas << l;

    int seq = 0;
    auto inicio = [&](QChar segmento, const QString &mov) {
        return banco + QStringLiteral("0001") + QStringLiteral("3") + num(++seq, 5, QStringLiteral("sequência"))
               + QString(segmento) + brancos(1) + mov;
    };

    for (const Titulo &t : c.titulos()) {
        const TipoRemessa tipo = tipoDaOcorrencia(t.ocorrenciaRemessa);
        const QString mov = movimento(tipo);
        const bool juros = t.jurosDia.sign() > 0;
        const bool desconto = t.desconto.sign() > 0;
        const int diasProtesto = t.dataProtesto.isValid() && t.vencimento.isValid() ? int(t.vencimento.daysTo(t.dataProtesto)) : 0;
        QString p = inicio(QLatin1Char('P'), mov) + contaCorrente(b).mid(0, 20) + campoNossoNumero(c, t)
                    + codigoCarteira(t.carteira) + QStringLiteral("1") + QStringLiteral("1") + QStringLiteral("2")
                    + QStringLiteral("2") + alfa(t.numeroDocumento, 15) + data(t.vencimento)
                    + valor(t.valor, 15, QStringLiteral("valor do título")) + QStringLiteral("00000") + brancos(1)
                    + especie(t.especieDocumento) + (t.aceite ? QStringLiteral("A") : QStringLiteral("N"))
                    + data(t.dataDocumento) + (juros ? QStringLiteral("1") : QStringLiteral("3"))
                    + (juros ? data(t.vencimento.addDays(1)) : data({}))
                    + valor(t.jurosDia, 15, QStringLiteral("juros")) + (desconto ? QStringLiteral("1") : QStringLiteral("0"))
                    + (desconto ? data(t.vencimento) : data({})) + valor(t.desconto, 15, QStringLiteral("desconto"))
                    + num(0, 15, {}) + num(0, 15, {}) + alfa(t.numeroDocumento, 25)
                    + (diasProtesto > 0 ? QStringLiteral("1") : QStringLiteral("3"))
                    + num(diasProtesto > 0 ? diasProtesto : 0, 2, QStringLiteral("dias de protesto"))
                    + QStringLiteral("0") + QStringLiteral("000") + QStringLiteral("09") + num(0, 10, {}) + brancos(1);
        conferir(p, QStringLiteral("segmento P"));
        linhas << p;

        const Pagador &pg = t.pagador;
        const QString cep = num(pg.cep, 8, QStringLiteral("CEP do pagador"));
        QString endereco = pg.logradouro.trimmed();
        if (!pg.complemento.trimmed().isEmpty())
            endereco += QLatin1Char(' ') + pg.complemento.trimmed();
        QString q = inicio(QLatin1Char('Q'), mov) + tipoInscricao(pg.cpfCnpj) + num(pg.cpfCnpj, 15, QStringLiteral("CPF/CNPJ do pagador"))
                    + alfa(pg.nome, 40) + alfa(endereco, 40) + alfa(pg.bairro, 15) + cep + alfa(pg.cidade, 15)
                    + alfa(pg.uf, 2) + QStringLiteral("0") + num(0, 15, {}) + brancos(40) + QStringLiteral("000")
                    + brancos(20) + brancos(8);
        conferir(q, QStringLiteral("segmento Q"));
        linhas << q;

        if (tipo == TipoRemessa::Registro && t.multa.sign() > 0) {
            QString r = inicio(QLatin1Char('R'), mov) + QStringLiteral("0") + data({}) + num(0, 15, {})
                        + QStringLiteral("0") + data({}) + num(0, 15, {}) + QStringLiteral("2")
                        + data(t.vencimento.addDays(1)) + valor(t.multa, 15, QStringLiteral("multa")) + brancos(10)
                        + brancos(40) + brancos(40) + brancos(20) + num(0, 8, {}) + QStringLiteral("000")
                        + QStringLiteral("00000") + brancos(1) + num(0, 12, {}) + brancos(1) + brancos(1)
                        + QStringLiteral("0") + brancos(9);
            conferir(r, QStringLiteral("segmento R"));
            linhas << r;
        }
    }

    QString tl = banco + QStringLiteral("0001") + QStringLiteral("5") + brancos(9)
                 + num(seq + 2, 6, QStringLiteral("registros do lote")) + brancos(217);
    conferir(tl, QStringLiteral("trailer do lote"));
    linhas << tl;
    QString ta = banco + QStringLiteral("9999") + QStringLiteral("9") + brancos(9) + QStringLiteral("000001")
                 + num(seq + 4, 6, QStringLiteral("registros do arquivo")) + QStringLiteral("000000") + brancos(205);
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

[[noreturn]] void danificado(int linha, const QString &motivo)
{
    throw BoletoError(QStringLiteral("Arquivo de retorno inválido (linha %1): %2. Nenhuma baixa foi feita a partir dele.")
                          .arg(linha)
                          .arg(motivo));
}

qv::Decimal valorDe(const QString &linha, int pos, int n, int nLinha)
{
    const QString d = linha.mid(pos - 1, n);
    for (QChar ch : d)
        if (!ch.isDigit())
            danificado(nLinha, QStringLiteral("valor não numérico nas posições %1 a %2").arg(pos).arg(pos + n - 1));
    return qv::Decimal::fromScaled(d.toLongLong(), 2);
}

QDate dataDe(const QString &linha, int pos, int nLinha)
{
    const QString d = linha.mid(pos - 1, 8);
    if (d == QLatin1String("00000000") || d.trimmed().isEmpty())
        return {};
    const QDate r = QDate::fromString(d, QStringLiteral("ddMMyyyy"));
    if (!r.isValid())
        danificado(nLinha, QStringLiteral("data inválida nas posições %1 a %2").arg(pos).arg(pos + 7));
    return r;
}

} // namespace

std::vector<TituloRetorno> Cnab240::lerRetorno(const ComponenteBoleto &c, const QString &carteira, const QByteArray &arquivo) const
{
    if (arquivo.size() > kTamanhoMaximoRetorno)
        throw BoletoError(QStringLiteral("O arquivo de retorno é grande demais para um retorno de boletos."));
    if (arquivo.trimmed().isEmpty())
        throw BoletoError(QStringLiteral("O arquivo de retorno está vazio."));
    const QString banco = numeroBanco(this->banco());
    QList<QByteArray> brutas = arquivo.split('\n');
    while (!brutas.isEmpty() && brutas.last().trimmed().isEmpty())
        brutas.removeLast();

    std::vector<TituloRetorno> rows;
    bool trailer = false;
    bool esperaU = false;
    for (int i = 0; i < brutas.size(); ++i) {
        const int n = i + 1;
        QByteArray b = brutas[i];
        if (b.endsWith('\r'))
            b.chop(1);
        const QString linha = QString::fromLatin1(b);
        if (trailer)
            danificado(n, QStringLiteral("há linhas depois do trailer do arquivo"));
        if (linha.size() != 240)
            danificado(n, QStringLiteral("a linha tem %1 caracteres, e o CNAB 240 tem 240").arg(linha.size()));
        if (linha.left(3) != banco) {
            if (i == 0)
                throw BoletoError(QStringLiteral("O arquivo de retorno é do banco %1 e a CONTA BOLETO é do banco %2 (%3).")
                                      .arg(linha.left(3), banco, nomeBanco(this->banco())));
            danificado(n, QStringLiteral("código do banco %1 diferente do header").arg(linha.left(3)));
        }
        const QChar tipo = linha[7];
        if (i == 0) {
            if (tipo != QLatin1Char('0'))
                danificado(n, QStringLiteral("o arquivo não começa pelo header do arquivo"));
            continue;
        }
        if (tipo == QLatin1Char('9')) {
            trailer = true;
            continue;
        }
        if (tipo == QLatin1Char('1') || tipo == QLatin1Char('5'))
            continue;
        if (tipo != QLatin1Char('3'))
            danificado(n, QStringLiteral("tipo de registro %1 desconhecido").arg(tipo));
        const QChar seg = linha[13];
        if (seg == QLatin1Char('T')) {
            if (esperaU)
                danificado(n, QStringLiteral("segmento T sem o segmento U do título anterior"));
            TituloRetorno r;
            r.ocorrencia = linha.mid(15, 2);
            r.descricao = descricaoOcorrencia(r.ocorrencia);
            r.nossoNumero = linha.mid(37, 20).trimmed();
            r.sequencia = c.layout().sequenciaDe(c.beneficiario(), carteira, r.nossoNumero);
            r.documento = linha.mid(58, 15).trimmed();
            r.vencimento = dataDe(linha, 74, n);
            r.valor = valorDe(linha, 82, 15, n);
            r.pagador = linha.mid(148, 40).trimmed();
            rows.push_back(r);
            esperaU = true;
        } else if (seg == QLatin1Char('U')) {
            if (!esperaU)
                danificado(n, QStringLiteral("segmento U sem o segmento T"));
            TituloRetorno &r = rows.back();
            r.jurosMulta = valorDe(linha, 18, 15, n);
            r.desconto = valorDe(linha, 33, 15, n);
            r.recebido = valorDe(linha, 93, 15, n);
            r.dataCredito = dataDe(linha, 146, n);
            esperaU = false;
        }
    }
    if (esperaU)
        danificado(brutas.size(), QStringLiteral("segmento T sem o segmento U"));
    if (!trailer)
        throw BoletoError(QStringLiteral("O arquivo de retorno está incompleto: falta o trailer do arquivo. Nenhuma baixa foi "
                                         "feita a partir dele."));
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

QString Cnab240BancoDoBrasil::codigoCarteira(const QString &carteira) const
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
