#include "qv/qrp/qrcompress.h"
#include "qv/qrp/qrstream.h"

#include <gtest/gtest.h>
#include <random>

using qv::qrp::TQRCompress;
using qv::qrp::TQRStream;

namespace {

QByteArray randomBytes(std::mt19937 &rng, int n, int alphabet)
{
    QByteArray b(n, '\0');
    std::uniform_int_distribution<int> d(0, alphabet - 1);
    for (auto &c : b)
        c = char(d(rng));
    return b;
}

} // namespace

// In a fresh tree every byte has the 8-bit path of its heap position (1 = right), written
// from the least significant bit; 255 hangs one level deeper beside the spare leaf.
TEST(QRCompress, FreshTreeCodes)
{
    struct Case { quint8 byte; QByteArray code; } cases[] = {
        {0, QByteArray("\x80", 1)},      // path 0000 0001
        {1, QByteArray("\x40", 1)},      // path 0000 0010
        {65, QByteArray("\x42", 1)},     // 'A': path 0100 0010
        {254, QByteArray("\xff", 1)},    // path 1111 1111
        {255, QByteArray("\x00\x00", 2)} // 9 zero bits
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TQRCompress::encode(QByteArray(1, char(c.byte))), c.code) << int(c.byte);
        QByteArray out;
        ASSERT_TRUE(TQRCompress::decode(c.code.constData(), c.code.size(), 1, out));
        EXPECT_EQ(quint8(out[0]), c.byte);
    }
}

// Eight zeros and a one lead to the spare leaf beside 255, which no coder ever writes.
TEST(QRCompress, SpareLeafIsDamage)
{
    const QByteArray code("\x00\x01", 2);
    QByteArray out;
    EXPECT_FALSE(TQRCompress::decode(code.constData(), code.size(), 1, out));
    EXPECT_TRUE(out.isEmpty());

    auto store = TQRStream::fromBytes(code);
    TQRCompress decoder(store.get(), false);
    bool ok = true;
    decoder.DecodeByte(&ok);
    EXPECT_FALSE(ok);
}

TEST(QRCompress, RunOfOneByteShrinksToAboutOneBitEach)
{
    const QByteArray run(1000, 'x');
    const QByteArray code = TQRCompress::encode(run);
    EXPECT_EQ(code.size(), 127);   // 1011 bits
    QByteArray back;
    qint64 used = 0;
    ASSERT_TRUE(TQRCompress::decode(code.constData(), code.size(), run.size(), back, &used));
    EXPECT_EQ(back, run);
    EXPECT_EQ(used, code.size());
}

TEST(QRCompress, EmptyInputHasNoCode)
{
    EXPECT_TRUE(TQRCompress::encode(QByteArray()).isEmpty());
    QByteArray out;
    EXPECT_TRUE(TQRCompress::decode(nullptr, 0, 0, out));
    EXPECT_TRUE(out.isEmpty());
}

TEST(QRCompress, RandomRoundTrips)
{
    std::mt19937 rng(20240315);
    for (int size : {1, 2, 3, 255, 256, 257, 4096, 100000}) {
        for (int alphabet : {1, 2, 16, 256}) {
            const QByteArray plain = randomBytes(rng, size, alphabet);
            const QByteArray code = TQRCompress::encode(plain);
            EXPECT_EQ(TQRCompress::codedSize(plain), code.size());
            QByteArray back;
            qint64 used = -1;
            ASSERT_TRUE(TQRCompress::decode(code.constData(), code.size(), plain.size(), back, &used))
                << size << " " << alphabet;
            EXPECT_EQ(back, plain);
            EXPECT_EQ(used, code.size());
        }
    }
}

TEST(QRCompress, TruncatedCodeFailsWithoutReadingPastIt)
{
    std::mt19937 rng(7);
    const QByteArray plain = randomBytes(rng, 5000, 256);
    const QByteArray code = TQRCompress::encode(plain);
    QByteArray back;
    qint64 used = 0;
    EXPECT_FALSE(TQRCompress::decode(code.constData(), code.size() - 10, plain.size(), back, &used));
    EXPECT_LE(used, code.size() - 10);
    EXPECT_LT(back.size(), plain.size());
}

// The stream-bound coder writes the same bytes as the whole-buffer form and leaves the
// stream right after them, so what follows can be read next.
TEST(QRCompress, StreamCoderMatchesBufferForm)
{
    std::mt19937 rng(99);
    const QByteArray plain = randomBytes(rng, 20000, 40);
    TQRStream store(1 << 30);
    {
        TQRCompress coder(&store, true);
        for (char c : plain)
            coder.EncodeByte(quint8(c));
    }
    const qint32 marker = 0x12345678;
    ASSERT_TRUE(store.writeInt32(marker));
    const QByteArray code = TQRCompress::encode(plain);
    EXPECT_EQ(store.size(), code.size() + 4);

    ASSERT_EQ(store.seek(0), 0);
    QByteArray back;
    {
        TQRCompress decoder(&store, false);
        for (int i = 0; i < plain.size(); ++i) {
            bool ok = false;
            back.append(char(decoder.DecodeByte(&ok)));
            ASSERT_TRUE(ok);
        }
    }
    EXPECT_EQ(back, plain);
    qint32 after = 0;
    ASSERT_TRUE(store.readInt32(after));
    EXPECT_EQ(after, marker);
}
