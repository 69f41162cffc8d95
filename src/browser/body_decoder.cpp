/*
 * Streams a compressed answer body through zlib in bounded steps. add() appends raw bytes to a
 * pending buffer that is read from m_pendingStart. unpack() feeds that buffer to zlib, which is
 * set up on the first call that has enough input, and advances the start past what zlib consumed.
 * finish() checks that the compressed stream reached its end. Errors stick: once m_error is set,
 * unpack and finish fail at once.
 */
#include "browser/body_decoder.h"

#include <zlib.h>

namespace {

enum class Coding
{
    None,
    Gzip,
    Deflate,
};

// Matches without regard to case after trimming, so " GZip " is gzip; any other value, including
// several codings listed together, gives None and the body passes untouched.
Coding codingOf(const QByteArray &contentEncoding)
{
    const QByteArray coding = contentEncoding.trimmed().toLower();
    if (coding == "gzip" || coding == "x-gzip")
        return Coding::Gzip;
    if (coding == "deflate")
        return Coding::Deflate;
    return Coding::None;
}

} // namespace

struct BodyDecoder::Stream
{
    Coding coding = Coding::None;
    z_stream zlib{};
    // Set only after inflateInit2 succeeded, so the destructor never ends a stream that zlib did
    // not start.
    bool started = false;

    ~Stream()
    {
        if (started)
            inflateEnd(&zlib);
    }
};

BodyDecoder::BodyDecoder(const QByteArray &contentEncoding) : m_stream(std::make_unique<Stream>())
{
    m_stream->coding = codingOf(contentEncoding);
}

BodyDecoder::~BodyDecoder() = default;

void BodyDecoder::add(const QByteArray &bytes)
{
    // Nothing is taken after the stream ended, since unpack drops whatever follows the end.
    if (m_ended || bytes.isEmpty())
        return;
    // When everything held was consumed, the new bytes replace the buffer. Otherwise the unread
    // tail is copied forward and the new bytes are appended: 10 bytes held with start 7, plus 5
    // new, give 8 bytes with start 0.
    if (m_pendingStart == m_pending.size()) {
        m_pending = bytes;
        m_pendingStart = 0;
    } else {
        m_pending = m_pending.sliced(m_pendingStart) + bytes;
        m_pendingStart = 0;
    }
}

bool BodyDecoder::unpack(qsizetype room, QByteArray &out)
{
    if (!m_error.isEmpty())
        return false;
    // No room, or nothing to unpack, is not an error; the caller asks again later.
    if (room <= 0 || !hasPending())
        return true;
    const qsizetype available = m_pending.size() - m_pendingStart;
    if (m_stream->coding == Coding::None) {
        // Passthrough copy: with room 100 and 250 bytes pending, 100 bytes are appended and the
        // start moves by 100.
        const qsizetype taken = std::min(room, available);
        out.append(QByteArrayView(m_pending).sliced(m_pendingStart, taken));
        m_pendingStart += taken;
        return true;
    }
    z_stream &zlib = m_stream->zlib;
    if (!m_stream->started) {
        // "deflate" is meant to be zlib's format, yet some servers send the bare stream: the
        // first two bytes tell which.
        int windowBits = MAX_WBITS + 16;
        // MAX_WBITS + 16 makes zlib expect a gzip header and trailer; for deflate, MAX_WBITS reads
        // a zlib wrapper and a negative value reads the bare stream.
        if (m_stream->coding == Coding::Deflate) {
            // With fewer than two bytes the format cannot be told yet, so zlib stays unstarted and
            // the bytes wait for more.
            if (available < 2)
                return true;
            const auto first = quint8(m_pending[m_pendingStart]);
            const auto second = quint8(m_pending[m_pendingStart + 1]);
            // A zlib header has method 8 in the low four bits of the first byte, and its two bytes
            // read as a number divisible by 31: 0x78 0x9C gives 30876 = 31 × 996.
            const bool wrapped = (first & 0x0F) == Z_DEFLATED && (first * 256 + second) % 31 == 0;
            windowBits = wrapped ? MAX_WBITS : -MAX_WBITS;
        }
        if (inflateInit2(&zlib, windowBits) != Z_OK) {
            m_error = QStringLiteral("out of memory");
            return false;
        }
        m_stream->started = true;
    }
    // Unpacked a piece at a time, each no larger than the room left.
    constexpr qsizetype Piece = 64 * 1024;
    while (room > 0 && !m_ended) {
        // Each round offers zlib at most one piece of output space; out is grown first and then
        // shrunk back to what zlib actually wrote.
        const qsizetype size = std::min(room, Piece);
        const qsizetype before = out.size();
        out.resize(before + size);
        // zlib reads straight from the pending buffer; the avail_in it leaves tells how far
        // m_pendingStart moves.
        zlib.next_in = reinterpret_cast<Bytef *>(m_pending.data() + m_pendingStart);
        zlib.avail_in = uInt(m_pending.size() - m_pendingStart);
        zlib.next_out = reinterpret_cast<Bytef *>(out.data() + before);
        zlib.avail_out = uInt(size);
        const int result = inflate(&zlib, Z_NO_FLUSH);
        m_pendingStart = m_pending.size() - qsizetype(zlib.avail_in);
        const qsizetype produced = size - qsizetype(zlib.avail_out);
        out.resize(before + produced);
        // Room shrinks by what each round produced, so the total appended never exceeds the room
        // asked for.
        room -= produced;
        if (result == Z_STREAM_END) {
            // A gzip body may hold several members one after the other.
            if (m_stream->coding == Coding::Gzip && m_pendingStart < m_pending.size()) {
                // The reset keeps the window setting, so the next member is read as gzip too.
                inflateReset(&zlib);
                continue;
            }
            m_ended = true;
            break;
        }
        // Z_BUF_ERROR only means no progress was possible with the input and space at hand, so it
        // is taken as waiting rather than damage.
        if (result != Z_OK && result != Z_BUF_ERROR) {
            m_error = zlib.msg ? QString::fromLatin1(zlib.msg) : QStringLiteral("damaged data");
            return false;
        }
        // Output left in the stream shows as a full piece: ask again while there is room.
        m_flushing = zlib.avail_out == 0;
        // Stops when zlib made nothing, or took all input and left space unused, since then it
        // holds no more output for now.
        if (produced == 0 || (zlib.avail_in == 0 && !m_flushing))
            break;
    }
    if (m_pendingStart == m_pending.size()) {
        m_pending = QByteArray();
        m_pendingStart = 0;
    }
    // After the end, trailing bytes and any pending flush are forgotten, so hasPending turns
    // false.
    if (m_ended) {
        m_pending = QByteArray();
        m_pendingStart = 0;
        m_flushing = false;
    }
    return true;
}

bool BodyDecoder::finish()
{
    if (!m_error.isEmpty())
        return false;
    // A compressed body is whole only once zlib has seen its end.
    if (m_stream->coding != Coding::None && m_stream->started && !m_ended) {
        m_error = QStringLiteral("the compressed data ends too soon");
        return false;
    }
    // Bytes that never got zlib started, such as a lone deflate byte, are also a body cut short;
    // an empty compressed body passes.
    if (m_stream->coding != Coding::None && !m_stream->started &&
        m_pendingStart < m_pending.size()) {
        m_error = QStringLiteral("the compressed data ends too soon");
        return false;
    }
    return true;
}
