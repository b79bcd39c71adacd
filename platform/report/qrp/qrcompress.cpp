/*
 * Packs bytes with a prefix code held in a binary tree that is reshaped after each byte, so that
 * bytes seen lately get short codes. Coder and decoder begin with the same balanced tree and splay
 * the same leaf after a byte, so no table is stored and decoding must start at the first byte. An
 * object works through m_buf on its stream and ends with finish; the static methods handle a whole
 * array in memory, with a fresh tree per call.
 */
#include "qv/qrp/qrcompress.h"
#include "qv/qrp/qrstream.h"

namespace qv::qrp {

// Nodes 0 to 255 are inner nodes with the root at 0, and byte b is leaf b + 256. Numbered like a
// heap, node 255 gets the children 511 (byte 255) and 512, so one leaf is left over. A parent is
// below 256 and fits in a quint8, a child may not.
TQRCompress::Tree::Tree()
{
    up[0] = 0;
    for (int i = 1; i <= 512; ++i)
        up[i] = quint8((i - 1) / 2);
    for (int i = 0; i <= 255; ++i) {
        left[i] = quint16(2 * i + 1);
        right[i] = quint16(2 * i + 2);
    }
}

// Semi-splaying: every other node on the path moves up one level by swapping it
// with its grandparent's other child.
void TQRCompress::Tree::splay(int leaf)
{
    int a = leaf;
    do {
        // A child of the root has no grandparent to rise to, so the walk ends there.
        const int c = up[a];
        if (c == 0)
            break;
        // In a fresh tree leaf 256 has the path 127, 63, 31, 15, 7, 3, 1, 0. The first round hangs
        // 256 under 63 and puts 128 in its old place under 127, then goes on from 63. At the end
        // the path is 63, 15, 3, 0: eight bits have become four.
        const int d = up[c];
        int s = left[d];
        if (s == c) {
            s = right[d];
            right[d] = quint16(a);
        } else {
            left[d] = quint16(a);
        }
        if (left[c] == a)
            left[c] = quint16(s);
        else
            right[c] = quint16(s);
        up[a] = quint8(d);
        up[s] = quint8(c);
        a = d;
    } while (a != 0);
}

namespace {

// The leaf beside 255 that stands for no byte; only a damaged code reaches it.
constexpr int kSpareLeaf = 512;

// Emits the code of b (root end first) through put(bit) and adapts the tree.
template <typename Tree, typename Put>
inline void encodeSymbol(Tree &t, quint8 b, Put &&put)
{
    bool path[260];   // a path passes at most every inner node once
    int n = 0;
    int a = b + 256;
    // The walk climbs from the leaf, but a decoder descends from the root, so the bits are stacked
    // and put out in reverse.
    do {
        const int c = t.up[a];
        path[n++] = (t.right[c] == a);
        a = c;
    } while (a != 0);
    while (n > 0)
        put(path[--n]);
    // The tree changes after the bits are out, because the decoder can splay no sooner than it
    // knows the byte.
    t.splay(b + 256);
}

} // namespace

// m_bitPos is the next bit to fill when coding and the last bit used when decoding; 7 makes the
// first DecodeByte fetch a byte.
TQRCompress::TQRCompress(TQRStream *stream, bool coding)
    : m_bitPos(coding ? 0 : 7), m_stream(stream), m_coding(coding)
{
}

TQRCompress::~TQRCompress()
{
    // This may still write or seek, so the stream must outlive the object. The result is lost
    // here; call finish first to learn of a failure.
    finish();
}

void TQRCompress::EncodeByte(quint8 b)
{
    if (!m_coding || m_finished)
        return;
    encodeSymbol(m_tree, b, [this](bool bit) {
        if (bit)
            m_outByte |= quint8(1u << m_bitPos);
        if (++m_bitPos == 8) {
            m_buf.append(char(m_outByte));
            m_outByte = 0;
            m_bitPos = 0;
        }
    });
    if (m_buf.size() >= 65536 && m_stream) {
        // A failed write is remembered and reported by finish.
        if (m_stream->write(m_buf.constData(), m_buf.size()) != m_buf.size())
            m_writeFailed = true;
        m_buf.clear();
    }
}

bool TQRCompress::fetchByte(quint8 &b)
{
    if (m_bufPos >= m_buf.size()) {
        if (!m_stream)
            return false;
        m_buf.resize(4096);
        const qint64 n = m_stream->read(m_buf.data(), m_buf.size());
        if (n <= 0) {
            m_buf.clear();
            m_bufPos = 0;
            return false;
        }
        m_buf.resize(n);
        m_bufPos = 0;
    }
    b = quint8(m_buf[m_bufPos++]);
    return true;
}

// 0 is also a proper byte, so callers must tell failure by ok.
quint8 TQRCompress::DecodeByte(bool *ok)
{
    if (ok)
        *ok = false;
    if (m_coding || m_finished)
        return 0;
    int node = 0;
    do {
        if (m_bitPos == 7) {
            if (!fetchByte(m_inByte))
                return 0;
            m_bitPos = 0;
        } else {
            ++m_bitPos;
        }
        node = (m_inByte & (1u << m_bitPos)) ? m_tree.right[node] : m_tree.left[node];
    } while (node <= 255);
    if (node == kSpareLeaf)   // never coded: the code is damaged
        return 0;
    m_tree.splay(node);
    if (ok)
        *ok = true;
    return quint8(node - 256);
}

bool TQRCompress::finish()
{
    if (m_finished)
        return true;
    m_finished = true;
    if (!m_stream)
        return true;
    if (m_coding) {
        if (m_bitPos != 0) {
            m_buf.append(char(m_outByte));
            m_bitPos = 0;
            m_outByte = 0;
        }
        bool ok = !m_writeFailed;
        if (!m_buf.isEmpty())
            ok = m_stream->write(m_buf.constData(), m_buf.size()) == m_buf.size() && ok;
        m_buf.clear();
        return ok;
    }
    // fetchByte reads ahead in blocks; the bytes not used are given back, so the stream stands
    // right behind the code.
    const qint64 unread = m_buf.size() - m_bufPos;
    m_buf.clear();
    m_bufPos = 0;
    if (unread > 0)
        return m_stream->seek(-unread, TQRStream::Origin::Current) >= 0;
    return true;
}

QByteArray TQRCompress::encode(const QByteArray &plain)
{
    Tree t;
    QByteArray out;
    out.reserve(plain.size() + plain.size() / 8 + 16);
    quint8 cur = 0;
    int bitPos = 0;
    for (char ch : plain) {
        // Bits fill a byte from the lowest up: two zero bytes give 00000001 and 1111, stored as
        // 0x80 and 0x0F.
        encodeSymbol(t, quint8(ch), [&](bool bit) {
            if (bit)
                cur |= quint8(1u << bitPos);
            if (++bitPos == 8) {
                out.append(char(cur));
                cur = 0;
                bitPos = 0;
            }
        });
    }
    if (bitPos != 0)
        out.append(char(cur));
    return out;
}

qint64 TQRCompress::codedSize(const QByteArray &plain)
{
    Tree t;
    qint64 bits = 0;
    for (char ch : plain)
        encodeSymbol(t, quint8(ch), [&](bool) { ++bits; });
    return (bits + 7) / 8;
}

bool TQRCompress::decode(const char *data, qint64 size, qint64 length, QByteArray &out, qint64 *consumed)
{
    Tree t;
    // The full length is allocated at once, so callers must bound it first. On failure out is cut
    // to the bytes decoded so far.
    out.resize(length);
    const auto *in = reinterpret_cast<const uchar *>(data);
    qint64 inPos = 0;
    int bitPos = 7;
    quint8 cur = 0;
    char *dst = out.data();
    for (qint64 i = 0; i < length; ++i) {
        int node = 0;
        do {
            if (bitPos == 7) {
                if (inPos >= size) {
                    out.resize(i);
                    if (consumed)
                        *consumed = inPos;
                    return false;
                }
                cur = in[inPos++];
                bitPos = 0;
            } else {
                ++bitPos;
            }
            node = (cur >> bitPos) & 1 ? t.right[node] : t.left[node];
        } while (node <= 255);
        if (node == kSpareLeaf) {
            out.resize(i);
            if (consumed)
                *consumed = inPos;
            return false;
        }
        t.splay(node);
        dst[i] = char(node - 256);
    }
    if (consumed)
        *consumed = inPos;
    return true;
}

} // namespace qv::qrp
