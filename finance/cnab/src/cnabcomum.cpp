// What the CNAB 240 and CNAB 400 files share.
#include "cnabcomum.h"

namespace qv::finance::cnab {

QString endereco(const boletos::Pagador &p)
{
    QString e = p.logradouro.trimmed();
    if (!p.complemento.trimmed().isEmpty())
        e += QLatin1Char(' ') + p.complemento.trimmed();
    return e;
}

int diasProtesto(const Titulo &t)
{
    if (!t.dataProtesto.isValid() || !t.vencimento.isValid())
        return 0;
    return std::max(0, int(t.vencimento.daysTo(t.dataProtesto)));
}

void recusarRetorno(int linha, const QString &motivo)
{
    throw BoletoError(QStringLiteral("Arquivo de retorno inválido (linha %1): %2. Nenhuma baixa foi feita a partir dele.")
                          .arg(linha)
                          .arg(motivo));
}

QList<QByteArray> linhasDoRetorno(const QByteArray &arquivo, bool marcaDeFim)
{
    if (arquivo.size() > kTamanhoMaximoRetorno)
        throw BoletoError(QStringLiteral("O arquivo de retorno é grande demais para um retorno de boletos."));
    if (arquivo.trimmed().isEmpty())
        throw BoletoError(QStringLiteral("O arquivo de retorno está vazio."));
    QList<QByteArray> linhas = arquivo.split('\n');
    while (!linhas.isEmpty() && (linhas.last().trimmed().isEmpty() || (marcaDeFim && linhas.last().trimmed() == "\x1a")))
        linhas.removeLast();
    for (QByteArray &l : linhas)
        if (l.endsWith('\r'))
            l.chop(1);
    return linhas;
}

void recusarOutroBanco(const QString &doArquivo, Banco banco)
{
    throw BoletoError(QStringLiteral("O arquivo de retorno é do banco %1 e a CONTA BOLETO é do banco %2 (%3).")
                          .arg(doArquivo, boletos::numeroBanco(banco), boletos::nomeBanco(banco)));
}

void recusarSemTrailer()
{
    throw BoletoError(QStringLiteral("O arquivo de retorno está incompleto: falta o trailer do arquivo. Nenhuma baixa foi "
                                     "feita a partir dele."));
}

QString descricaoNaTabela(const QHash<QString, QString> &tabela, const QString &codigo)
{
    return tabela.value(codigo, QStringLiteral("Ocorrência ") + codigo);
}

qv::Decimal LinhaRetorno::valor(int pos, int n) const
{
    const QString d = campo(pos, n);
    for (QChar ch : d)
        if (!ch.isDigit())
            recusar(QStringLiteral("valor não numérico nas posições %1 a %2").arg(pos).arg(pos + n - 1));
    return qv::Decimal::fromScaled(d.toLongLong(), 2);
}

} // namespace qv::finance::cnab
