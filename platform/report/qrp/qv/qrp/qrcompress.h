#pragma once
// TQRCompress: adaptive splay-tree coder for page data. 256 inner nodes (0 is the
// root) and 257 leaves (256 + byte value; leaf 512 is never coded). Each coded byte
// is written as the path from the root to its leaf (1 = right, 0 = left), bits filled
// from the least significant bit of each output byte; the tree is then semi-splayed
// towards the leaf. A fresh coder (fresh tree) is used for every page.
#include <QByteArray>
#include <QtGlobal>
#include <array>
#include <cstdint>

namespace qv::qrp {

class TQRStream;

class TQRCompress {
public:
    // Coder bound to a stream: coding (writes at the stream's position) or decoding
    // (reads from it). Output is buffered and reaches the stream at flush() or
    // destruction; decoding reads ahead and puts the unread bytes back at finish() or
    // destruction, so the stream ends right after the coded bytes.
    TQRCompress(TQRStream *stream, bool coding);
    ~TQRCompress();

    TQRCompress(const TQRCompress &) = delete;
    TQRCompress &operator=(const TQRCompress &) = delete;

    void EncodeByte(quint8 b);
    // Decodes one byte; ok (when given) turns false when the stream ran out or the
    // code leads to the spare leaf (damaged).
    quint8 DecodeByte(bool *ok = nullptr);

    // Coding: writes pending bytes, and the partly filled last byte (the coder is then
    // spent). Decoding: returns unread bytes to the stream. Returns false on a stream error.
    bool finish();

    // Whole-buffer forms used by the page store.
    static QByteArray encode(const QByteArray &plain);
    // Decodes length bytes from data[0..size); consumed receives the number of code
    // bytes used. Returns false when the code runs out before length bytes or reaches
    // the spare leaf.
    static bool decode(const char *data, qint64 size, qint64 length, QByteArray &out, qint64 *consumed = nullptr);

    // Number of code bytes the plain data takes (for tests and bounds).
    static qint64 codedSize(const QByteArray &plain);

private:
    struct Tree {
        std::array<quint16, 256> left;
        std::array<quint16, 256> right;
        std::array<quint8, 513> up;
        Tree();
        void splay(int leaf);
    };
    bool fetchByte(quint8 &b);

    Tree m_tree;
    int m_bitPos = 0;
    quint8 m_outByte = 0;
    quint8 m_inByte = 0;
    TQRStream *m_stream = nullptr;
    bool m_coding = true;
    bool m_finished = false;
    bool m_writeFailed = false;   // a buffered write was refused; finish() reports it
    QByteArray m_buf;   // coding: pending output; decoding: read-ahead
    qint64 m_bufPos = 0;
};

} // namespace qv::qrp
