#include "qv/search/indicenomes.h"

#include "qv/db/query.h"
#include "qv/db/transaction.h"

#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace qv::search {

namespace {

// Latin-1 letters U+00C0..U+00FF without their accents, in capitals; nullptr keeps the sign.
const char *const kLatin1[64] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I", // C0
    "D", "N", "O", "O", "O", "O", "O", nullptr, "O", "U", "U", "U", "U", "Y", "TH", "SS", // D0
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I", // E0
    "D", "N", "O", "O", "O", "O", "O", nullptr, "O", "U", "U", "U", "U", "Y", "TH", "Y", // F0
};

// Keys of a reload go in statements of this many parameters (NULL fills the rest, so
// every statement has the same text).
constexpr int kChavesPorComando = 200;
// More changed keys than this at once (an import) reload the whole table.
constexpr int kRecarregarTudo = 2000;
// A sequence number missing for this long belongs to a transaction that rolled back.
constexpr qint64 kLacunaMs = 60000;
// Sequence numbers below the last one read again when the structure is loaded.
constexpr qint64 kJanelaInicial = 1000;

void exigirIdentificador(const QString &nome)
{
    if (!qv::db::isPlainIdentifier(nome))
        throw std::invalid_argument(QStringLiteral("Identificador inválido: %1").arg(nome).toStdString());
}

} // namespace

std::string dobrarNome(const QString &texto)
{
    std::string r;
    r.reserve(size_t(texto.size()) + 4);
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = texto[i].unicode();
        if (c < 0x80) {
            r += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : char(c);
        } else if (c >= 0xC0 && c <= 0xFF && kLatin1[c - 0xC0]) {
            r += kLatin1[c - 0xC0];
        } else {
            // any other letter: decomposed, marks dropped, capitals (a surrogate pair whole)
            const qsizetype len = (QChar::isHighSurrogate(c) && i + 1 < n) ? 2 : 1;
            const QString d = texto.mid(i, len).normalized(QString::NormalizationForm_D);
            QString base;
            for (QChar ch : d)
                if (ch.category() != QChar::Mark_NonSpacing)
                    base += ch;
            r += base.toUpper().toStdString();
            i += len - 1;
        }
    }
    return r;
}

struct IndiceNomes::Impl
{
    Definicao def;
    QString sqlTodos;
    QString sqlChaves;
    std::mutex mutex;
    bool carregado = false;

    // the block: folded names sorted (then by key), each followed by '\n'
    std::string texto;
    std::vector<quint32> inicio;
    std::vector<qint64> chaveDe;
    std::vector<char> morto;
    std::unordered_map<qint64, int> posicao; // live key -> entry of the block
    int mortos = 0;
    // names added since the block was built, sorted the same way
    std::set<std::pair<std::string, qint64>> extra;
    std::unordered_map<qint64, std::string> extraNome;

    // the change log read so far: every number up to `desde`, and `vistos` above it
    qint64 desde = 0;
    std::set<qint64> vistos;
    std::map<qint64, qint64> lacunas; // missing number -> when first missed (ms)
    QElapsedTimer relogio;

    std::string_view nomeDe(int i) const
    {
        const quint32 fim = (size_t(i) + 1 < inicio.size() ? inicio[size_t(i) + 1] : quint32(texto.size())) - 1;
        return std::string_view(texto.data() + inicio[size_t(i)], fim - inicio[size_t(i)]);
    }

    void construir(std::vector<std::pair<std::string, qint64>> &&nomes)
    {
        std::sort(nomes.begin(), nomes.end());
        size_t total = 0;
        for (const auto &n : nomes)
            total += n.first.size() + 1;
        texto.clear();
        texto.reserve(total);
        inicio.clear();
        inicio.reserve(nomes.size());
        chaveDe.clear();
        chaveDe.reserve(nomes.size());
        posicao.clear();
        posicao.reserve(nomes.size());
        for (const auto &[nome, chave] : nomes) {
            posicao[chave] = int(inicio.size());
            inicio.push_back(quint32(texto.size()));
            chaveDe.push_back(chave);
            texto += nome;
            texto += '\n';
        }
        morto.assign(inicio.size(), 0);
        mortos = 0;
        extra.clear();
        extraNome.clear();
    }

    void tirar(qint64 chave)
    {
        if (auto it = posicao.find(chave); it != posicao.end()) {
            morto[size_t(it->second)] = 1;
            ++mortos;
            posicao.erase(it);
        }
        if (auto it = extraNome.find(chave); it != extraNome.end()) {
            extra.erase({it->second, chave});
            extraNome.erase(it);
        }
    }

    void por(qint64 chave, std::string nome)
    {
        tirar(chave);
        extra.insert({nome, chave});
        extraNome.emplace(chave, std::move(nome));
    }

    // The block is built again when the changes kept beside it grow large.
    void compactarSePreciso()
    {
        const size_t limite = std::max<size_t>(1000, inicio.size() / 8);
        if (extra.size() + size_t(mortos) <= limite)
            return;
        std::vector<std::pair<std::string, qint64>> nomes;
        nomes.reserve(posicao.size() + extra.size());
        for (size_t i = 0; i < inicio.size(); ++i)
            if (!morto[i])
                nomes.emplace_back(std::string(nomeDe(int(i))), chaveDe[i]);
        for (const auto &e : extra)
            nomes.push_back(e);
        construir(std::move(nomes));
    }

    void carregarTudo(qv::db::Transaction &tr)
    {
        std::vector<std::pair<std::string, qint64>> nomes;
        qv::db::Query q(tr, sqlTodos);
        while (q.next())
            if (!q.isNull(0))
                nomes.emplace_back(dobrarNome(q.value(1).toString()), q.value(0).toLongLong());
        construir(std::move(nomes));
    }

    void recarregar(qv::db::Transaction &tr, const std::set<qint64> &chaves)
    {
        qv::db::Query q(tr, sqlChaves);
        auto it = chaves.begin();
        while (it != chaves.end()) {
            std::set<qint64> lote;
            for (int k = 0; k < kChavesPorComando; ++k) {
                const QString p = QStringLiteral("K%1").arg(k);
                if (it != chaves.end()) {
                    q.bind(p, *it);
                    lote.insert(*it);
                    ++it;
                } else {
                    q.bind(p, QVariant());
                }
            }
            q.execute();
            std::set<qint64> achadas;
            while (q.next()) {
                const qint64 chave = q.value(0).toLongLong();
                achadas.insert(chave);
                por(chave, dobrarNome(q.value(1).toString()));
            }
            for (qint64 c : lote)
                if (!achadas.count(c))
                    tirar(c); // deleted, or no longer within the condition
        }
    }

    // run before every search: prepared once per connection and kept
    qint64 geradorAtual(qv::db::Transaction &tr)
    {
        qv::db::Query q(tr, QStringLiteral("SELECT GEN_ID(GEN_NOMES_ALTERADOS, 0) FROM RDB$DATABASE"),
                        qv::db::Query::Preparation::Kept);
        q.execute();
        return q.next() ? q.value(0).toLongLong() : 0;
    }

    void primeiraCarga(qv::db::Transaction &tr)
    {
        // the log first: whatever changes while the names are read is read again later
        const qint64 ultimo = geradorAtual(tr);
        desde = std::max<qint64>(0, ultimo - kJanelaInicial);
        vistos.clear();
        lacunas.clear();
        qv::db::Query q(tr, QStringLiteral("SELECT SEQ FROM NOMES_ALTERADOS WHERE SEQ > :D"));
        q.bind(QStringLiteral("D"), desde);
        while (q.next())
            vistos.insert(q.value(0).toLongLong());
        const qint64 agora = relogio.elapsed();
        for (qint64 s = desde + 1; s <= ultimo; ++s)
            if (!vistos.count(s))
                lacunas.emplace(s, agora);
        avancar(agora);
        carregarTudo(tr);
        carregado = true;
    }

    void avancar(qint64 agora)
    {
        for (;;) {
            const qint64 s = desde + 1;
            if (auto v = vistos.find(s); v != vistos.end()) {
                vistos.erase(v);
                desde = s;
            } else if (auto l = lacunas.find(s); l != lacunas.end() && agora - l->second > kLacunaMs) {
                lacunas.erase(l);
                desde = s;
            } else {
                break;
            }
        }
    }

    void atualizar(qv::db::Connection &conexao)
    {
        qv::db::Transaction tr(conexao, qv::db::TransactionMode::ReadOnly);
        if (!carregado) {
            primeiraCarga(tr);
            tr.commit();
            return;
        }
        if (geradorAtual(tr) < desde) { // the database was replaced (a copy restored)
            primeiraCarga(tr);
            tr.commit();
            return;
        }
        std::set<qint64> chaves;
        qint64 maior = desde;
        {
            qv::db::Query q(tr, QStringLiteral("SELECT SEQ, TABELA, CHAVE FROM NOMES_ALTERADOS WHERE SEQ > :D ORDER BY SEQ"),
                            qv::db::Query::Preparation::Kept);
            q.bind(QStringLiteral("D"), desde);
            while (q.next()) {
                const qint64 seq = q.value(0).toLongLong();
                maior = std::max(maior, seq);
                if (!vistos.insert(seq).second)
                    continue; // applied by an earlier search
                lacunas.erase(seq);
                if (q.value(1).toString().trimmed() == def.tabela)
                    chaves.insert(q.value(2).toLongLong());
            }
        }
        const qint64 agora = relogio.elapsed();
        for (qint64 s = desde + 1; s < maior; ++s)
            if (!vistos.count(s))
                lacunas.emplace(s, agora); // keeps the first time it was missed
        avancar(agora);
        if (int(chaves.size()) > kRecarregarTudo)
            carregarTudo(tr);
        else if (!chaves.empty())
            recarregar(tr, chaves);
        tr.commit();
        compactarSePreciso();
    }

    ResultadoNomes procurar(const std::string &agulha) const
    {
        ResultadoNomes r;
        if (agulha.empty())
            return r;
        std::vector<int> doBloco;
        const char *base = texto.data();
        const size_t tam = texto.size();
        size_t pos = 0;
        while (pos < tam) {
            const void *p = memmem(base + pos, tam - pos, agulha.data(), agulha.size());
            if (!p)
                break;
            const size_t off = size_t(static_cast<const char *>(p) - base);
            const int i = int(std::upper_bound(inicio.begin(), inicio.end(), quint32(off)) - inicio.begin()) - 1;
            if (!morto[size_t(i)])
                doBloco.push_back(i);
            pos = size_t(i) + 1 < inicio.size() ? inicio[size_t(i) + 1] : tam;
        }
        std::vector<const std::pair<std::string, qint64> *> novos;
        for (const auto &e : extra)
            if (e.first.find(agulha) != std::string::npos)
                novos.push_back(&e);
        r.chaves.reserve(doBloco.size() + novos.size());
        size_t a = 0, b = 0;
        while (a < doBloco.size() || b < novos.size()) {
            bool doA = b >= novos.size();
            if (!doA && a < doBloco.size()) {
                const std::string_view na = nomeDe(doBloco[a]);
                const int c = na.compare(novos[b]->first);
                doA = c < 0 || (c == 0 && chaveDe[size_t(doBloco[a])] < novos[b]->second);
            }
            if (doA)
                r.chaves.push_back(chaveDe[size_t(doBloco[a++])]);
            else
                r.chaves.push_back(novos[b++]->second);
        }
        return r;
    }
};

IndiceNomes::IndiceNomes(Definicao definicao) : d(new Impl)
{
    exigirIdentificador(definicao.tabela);
    exigirIdentificador(definicao.chave);
    exigirIdentificador(definicao.nome);
    d->def = std::move(definicao);
    const QString onde = d->def.condicao.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(d->def.condicao);
    d->sqlTodos = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IS NOT NULL%4")
                      .arg(d->def.chave, d->def.nome, d->def.tabela, onde);
    QStringList ps;
    for (int k = 0; k < kChavesPorComando; ++k)
        ps << QStringLiteral(":K%1").arg(k);
    d->sqlChaves = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN (%4) AND %2 IS NOT NULL%5")
                       .arg(d->def.chave, d->def.nome, d->def.tabela, ps.join(QStringLiteral(", ")), onde);
    d->relogio.start();
}

IndiceNomes::~IndiceNomes() = default;

namespace {
std::mutex g_registro;
std::map<QString, std::unique_ptr<IndiceNomes>> &registro()
{
    static std::map<QString, std::unique_ptr<IndiceNomes>> r;
    return r;
}
} // namespace

IndiceNomes &IndiceNomes::de(qv::db::Connection &conexao, const Definicao &definicao)
{
    const QString chave = conexao.params().database + QLatin1Char('|') + definicao.tabela + QLatin1Char('|')
                          + definicao.nome + QLatin1Char('|') + definicao.condicao;
    std::lock_guard lock(g_registro);
    auto &r = registro();
    auto it = r.find(chave);
    if (it == r.end())
        it = r.emplace(chave, std::make_unique<IndiceNomes>(definicao)).first;
    return *it->second;
}

void IndiceNomes::esquecerTodos()
{
    std::lock_guard lock(g_registro);
    registro().clear();
}

ResultadoNomes IndiceNomes::procurar(qv::db::Connection &conexao, const QString &texto)
{
    const std::string agulha = dobrarNome(texto);
    std::lock_guard lock(d->mutex);
    d->atualizar(conexao);
    return d->procurar(agulha);
}

void IndiceNomes::atualizar(qv::db::Connection &conexao)
{
    std::lock_guard lock(d->mutex);
    d->atualizar(conexao);
}

int IndiceNomes::tamanho() const
{
    return int(d->posicao.size() + d->extraNome.size());
}

const IndiceNomes::Definicao &IndiceNomes::definicao() const { return d->def; }

} // namespace qv::search
