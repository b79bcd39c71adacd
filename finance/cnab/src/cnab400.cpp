// CNAB 400 remittance and return files: the frame the banks' 400-position layouts share.
#include "cnab400.h"

#include "cnab240.h"

namespace qv::finance::cnab {

using namespace qv::finance::boletos;

QString mensagemInstrucaoIndisponivel(TipoRemessa tipo)
{
    return QStringLiteral("Instrução não disponível para este banco: ") + textosTiposRemessa().value(int(tipo)).trimmed();
}

// --- reading ------------------------------------------------------------------------------

QDate LinhaCnab400::data(int pos) const
{
    const QString d = campo(pos, 6);
    if (d == QLatin1String("000000") || d.trimmed().isEmpty())
        return {};
    bool ok = true;
    for (QChar ch : d)
        ok = ok && ch.isDigit();
    const QDate r = ok ? QDate(2000 + d.mid(4, 2).toInt(), d.mid(2, 2).toInt(), d.left(2).toInt()) : QDate();
    if (!r.isValid())
        recusar(QStringLiteral("data inválida nas posições %1 a %2").arg(pos).arg(pos + 5));
    return r;
}

QString Cnab400::codigoNaTabela(const CodigosOcorrencia &codigos, TipoRemessa tipo)
{
    return QString::fromLatin1(codigos[size_t(tipo)]);
}

QString Cnab400::codigoEspecie(const QHash<QString, QString> &tabela, const QString &especie, const QString &outros) const
{
    const QString t = especie.trimmed().isEmpty() ? QStringLiteral("DM") : especie.trimmed().toUpper();
    const QString codigo = tabela.value(t, outros);
    if (codigo.isEmpty())
        throw BoletoError(
            QStringLiteral("A espécie de documento %1 não existe no layout CNAB 400 do %2.").arg(t, nomeBanco(banco())));
    return codigo;
}

std::vector<TituloRetorno> Cnab400::lerRetorno(const ComponenteBoleto &c, const QString &carteira,
                                               const QByteArray &arquivo) const
{
    const QString banco = numeroBanco(this->banco());
    const QList<QByteArray> linhas = linhasDoRetorno(arquivo, true);

    std::vector<TituloRetorno> rows;
    std::optional<LinhaCnab400> header;
    bool trailer = false;
    for (int i = 0; i < linhas.size(); ++i) {
        const LinhaCnab400 l(QString::fromLatin1(linhas[i]), i + 1);
        if (trailer)
            l.recusar(QStringLiteral("há linhas depois do trailer do arquivo"));
        if (l.texto().size() != 400)
            l.recusar(QStringLiteral("a linha tem %1 caracteres, e o CNAB 400 tem 400").arg(l.texto().size()));
        if (l.campo(395, 6) != QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')))
            l.recusar(QStringLiteral("número sequencial do registro %1 onde se esperava %2").arg(l.campo(395, 6)).arg(i + 1));
        if (i == 0) {
            if (l.tipo() != QLatin1Char('0'))
                l.recusar(QStringLiteral("o arquivo não começa pelo header do arquivo"));
            if (l.campo(77, 3) != banco)
                recusarOutroBanco(l.campo(77, 3), this->banco());
            if (l.campo(2, 8) != QLatin1String("2RETORNO"))
                throw BoletoError(
                    QStringLiteral("O arquivo escolhido não é um arquivo de retorno de cobrança (o header não traz "
                                   "\"RETORNO\"). Nenhuma baixa foi feita a partir dele."));
            header = l;
            continue;
        }
        const QChar tipo = l.tipo();
        if (tipo == QLatin1Char('9')) {
            trailer = true;
            continue;
        }
        if (registroIgnorado(tipo))
            continue;
        if (!registroDeTitulo(tipo))
            l.recusar(QStringLiteral("tipo de registro %1 desconhecido").arg(tipo));
        TituloRetorno r;
        r.ocorrencia = l.campo(109, 2);
        r.descricao = descricaoOcorrencia(r.ocorrencia);
        r.documento = l.texto(117, 10);
        r.vencimento = l.data(147);
        r.valor = l.valor(153, 13);
        r.desconto = l.valor(241, 13);
        r.recebido = l.valor(254, 13);
        r.jurosMulta = l.valor(267, 13);
        lerTitulo(c, carteira, *header, l, r);
        rows.push_back(std::move(r));
    }
    if (!trailer)
        recusarSemTrailer();
    return rows;
}

// --- writing ------------------------------------------------------------------------------

QString Cnab400::data(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("ddMMyy")) : QStringLiteral("000000"); }

QString Cnab400::tipoInscricao(const QString &cpfCnpj)
{
    return somenteDigitos(cpfCnpj).size() == 14 ? QStringLiteral("02") : QStringLiteral("01");
}

QString Cnab400::nossoNumeroDigitos(const ComponenteBoleto &c, const Titulo &t)
{
    QString d;
    for (QChar ch : c.nossoNumeroFormatado(t).toUpper())
        if (ch.isDigit() || ch == QLatin1Char('X') || ch == QLatin1Char('P'))
            d += ch;
    return d;
}

QString Cnab400::documentoVencimentoValor(const Titulo &t)
{
    return Cnab240::alfa(t.numeroDocumento, 10) + data(t.vencimento)
           + Cnab240::valor(t.valor, 13, QStringLiteral("valor do título"));
}

QString Cnab400::jurosDescontos(const Titulo &t)
{
    const bool desconto = t.desconto.sign() > 0;
    return Cnab240::valor(t.jurosDia, 13, QStringLiteral("juros por dia")) + data(desconto ? t.vencimento : QDate())
           + Cnab240::valor(t.desconto, 13, QStringLiteral("desconto")) + Cnab240::num(0, 13, {}) + Cnab240::num(0, 13, {});
}

QString Cnab400::inscricaoPagador(const Pagador &p)
{
    return tipoInscricao(p.cpfCnpj) + Cnab240::num(p.cpfCnpj, 14, QStringLiteral("CPF/CNPJ do pagador"));
}

QByteArray Cnab400::escreverRemessa(const ComponenteBoleto &c, int numeroArquivo, const QDateTime &agora) const
{
    if (c.quantidadeTitulos() == 0)
        throw BoletoError(QStringLiteral("Não existem boletos Adicionado momento para Criar a Remessa!"));
    // every kind first: a kind the bank lacks leaves nothing half written
    for (const Titulo &t : c.titulos()) {
        const TipoRemessa tipo = tipoDaOcorrencia(t.ocorrenciaRemessa);
        if (codigoOcorrencia(tipo).isEmpty())
            throw BoletoError(mensagemInstrucaoIndisponivel(tipo));
    }

    QByteArray out;
    out.reserve((c.quantidadeTitulos() + 2) * 402);
    int seq = 0;
    auto linha = [&](const QString &corpo, const QString &oque) {
        const QString s = corpo + Cnab240::num(++seq, 6, QStringLiteral("sequência do registro"));
        if (s.size() != 400)
            throw BoletoError(
                QStringLiteral("Falha ao montar o %1 da remessa: %2 caracteres em vez de 400.").arg(oque).arg(s.size()));
        out += s.toLatin1();
        out += "\r\n";
    };

    linha(header(c, numeroArquivo, agora), QStringLiteral("header do arquivo"));
    qv::Decimal total;
    for (const Titulo &t : c.titulos()) {
        const TipoRemessa tipo = tipoDaOcorrencia(t.ocorrenciaRemessa);
        for (const QString &r : registrosTitulo(c, t, tipo, codigoOcorrencia(tipo)))
            linha(r, QStringLiteral("registro do título %1").arg(t.numeroDocumento));
        total = total + t.valor;
    }
    linha(trailer(seq + 1, total), QStringLiteral("trailer do arquivo"));
    return out;
}

} // namespace qv::finance::cnab
