/*
 * Parses an HTTP/1.x answer from raw bytes fed in pieces of any size, under fixed bounds. read()
 * runs a state machine that keeps its partial line in m_line between calls and appends body bytes
 * to the caller's array. The head comes first, with interim answers skipped. Then the body is
 * either chunked (size line, data, line end, and a trailer after the zero chunk), of a declared
 * length, or runs until the connection closes. fail() makes the reader stop for good, keeping the
 * reason and dropping the head gathered so far. close() is called at the end of the connection and
 * says whether the answer came whole.
 */
#include "browser/http_answer.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    // The context "Fetch" lets these messages share translations with the fetch's own messages.
    return QCoreApplication::translate("Fetch", text);
}

bool isHeaderSpace(char c)
{
    return c == ' ' || c == '\t';
}

// A field name is a token: letters, digits and a few marks, nothing else.
bool isToken(QByteArrayView name)
{
    if (name.isEmpty())
        return false;
    for (const char c : name) {
        const bool letterOrDigit =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        // Any byte outside letters, digits and these marks, including a space, fails the name. For
        // example, "Content Type" is refused.
        if (!letterOrDigit && !QByteArrayView("!#$%&'*+-.^_`|~").contains(c))
            return false;
    }
    return true;
}

// "HTTP/1.1 200 OK": the status, and the reason after it; nothing for any other line.
std::optional<std::pair<int, QByteArray>> statusLine(QByteArrayView line)
{
    // "HTTP/x.y" is eight characters, so a space must stand at index 8 and the three status digits
    // at indexes 9 to 11.
    if (!line.startsWith("HTTP/") || line.size() < 12 || line[8] != ' ')
        return std::nullopt;
    int status = 0;
    for (int i = 9; i < 12; ++i) {
        if (line[i] < '0' || line[i] > '9')
            return std::nullopt;
        status = status * 10 + (line[i] - '0');
    }
    // A fourth digit is refused, and a reason phrase, if there is one, must follow a space. For
    // example, "HTTP/1.1 404 Not Found" gives 404 and "Not Found".
    if (status < 100 || (line.size() > 12 && line[12] != ' '))
        return std::nullopt;
    return std::pair(status, line.sliced(std::min<qsizetype>(13, line.size())).toByteArray());
}

} // namespace

std::optional<QByteArray> HttpHead::value(QByteArrayView name) const
{
    std::optional<QByteArray> joined;
    for (const auto &[header, value] : headers) {
        if (header.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // Repeated headers are joined with ", ". For example, two Content-Length headers of 5 read
        // as "5, 5".
        joined = joined ? *joined + ", " + value : value;
    }
    return joined;
}

bool HttpAnswerReader::fail(const QString &why)
{
    m_state = State::Failed;
    m_failure = why;
    // The partial line and the head are dropped, so a failed reader holds no part of the answer.
    m_line = QByteArray();
    m_head = HttpHead();
    return false;
}

bool HttpAnswerReader::gather(char byte, qsizetype bound)
{
    // Once the bound is reached, the byte is refused and not appended.
    if (m_line.size() >= bound)
        return false;
    m_line.append(byte);
    return true;
}

bool HttpAnswerReader::read(QByteArrayView bytes, QByteArray &body)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        switch (m_state) {
        case State::Head:
        case State::Trailer: {
            // The head is gathered a line at a time and counted as a whole, so that neither one
            // endless line nor endless short ones can grow it past its bound.
            const qsizetype end = bytes.indexOf('\n', at);
            // A line without its newline takes the rest of the input. It waits in m_line for the
            // next call, and the loop ends because at reaches the end.
            const qsizetype taken = (end < 0 ? bytes.size() : end + 1) - at;
            if (m_headBytes + taken > MaximumHeadBytes)
                return fail(tr("the server's headers are too large (more than %1 KiB)")
                                .arg(MaximumHeadBytes / 1024));
            m_headBytes += taken;
            m_line.append(bytes.sliced(at, end < 0 ? taken : taken - 1));
            at += taken;
            if (end < 0)
                break;
            // A trailing carriage return is dropped, so both CRLF and a bare LF end a line.
            if (m_line.endsWith('\r'))
                m_line.chop(1);
            const QByteArray line = std::exchange(m_line, QByteArray());
            if (!takeHeadLine(line))
                return false;
            break;
        }
        case State::ChunkSize: {
            const char c = bytes[at++];
            if (c != '\n') {
                if (!gather(c, MaximumChunkLine))
                    return fail(tr("the server's answer is malformed (a chunk's size line is "
                                   "too long)"));
                break;
            }
            QByteArray line = std::exchange(m_line, QByteArray());
            // Extensions after ";" mean nothing to a reader.
            if (const qsizetype semicolon = line.indexOf(';'); semicolon >= 0)
                line.truncate(semicolon);
            // Text after a semicolon is dropped before parsing. For example, "1a;name=x" becomes
            // "1a", a chunk of 26 bytes.
            line = line.trimmed();
            bool ok = false;
            const qint64 size = line.toLongLong(&ok, 16);
            // Signs are refused explicitly, so the size line must hold only hexadecimal digits.
            if (!ok || size < 0 || line.startsWith('-') || line.startsWith('+'))
                return fail(tr("the server's answer is malformed (a chunk's size is not a "
                               "number)"));
            m_remaining = size;
            // A zero-size chunk ends the data, and the trailer that follows is read like the head.
            m_state = size == 0 ? State::Trailer : State::ChunkData;
            break;
        }
        case State::ChunkData: {
            const qsizetype taken = qsizetype(std::min<qint64>(m_remaining, bytes.size() - at));
            body.append(bytes.sliced(at, taken));
            at += taken;
            m_remaining -= taken;
            if (m_remaining == 0)
                m_state = State::ChunkDataEnd;
            break;
        }
        case State::ChunkDataEnd: {
            const char c = bytes[at++];
            // m_line remembers a carriage return already seen, so CRLF and a bare LF are accepted
            // while any other byte, or a second CR, fails.
            if (c == '\r' && m_line.isEmpty()) {
                m_line.append(c);
            } else if (c == '\n') {
                m_line.clear();
                m_state = State::ChunkSize;
            } else {
                return fail(tr("the server's answer is malformed (a chunk is longer than it "
                               "says)"));
            }
            break;
        }
        case State::Body: {
            const qsizetype taken =
                m_remaining < 0 ? bytes.size() - at
                                : qsizetype(std::min<qint64>(m_remaining, bytes.size() - at));
            body.append(bytes.sliced(at, taken));
            at += taken;
            if (m_remaining >= 0) {
                m_remaining -= taken;
                if (m_remaining == 0)
                    m_state = State::Done;
            }
            break;
        }
        case State::Done:
            // Whatever follows the answer is no part of it.
            return true;
        case State::Failed:
            return false;
        }
    }
    return m_state != State::Failed;
}

bool HttpAnswerReader::takeHeadLine(QByteArrayView line)
{
    if (m_state == State::Trailer) {
        // Trailer lines count toward the header-line bound but are otherwise thrown away, and a
        // blank line ends the answer.
        if (line.isEmpty()) {
            m_state = State::Done;
            return true;
        }
        if (++m_headerLines > MaximumHeaderLines)
            return fail(
                tr("the server sent too many header lines (more than %1)").arg(MaximumHeaderLines));
        return true;
    }
    if (!m_statusLineRead) {
        const auto status = statusLine(line);
        if (!status)
            return fail(tr("the server's answer is not HTTP"));
        m_head.status = status->first;
        m_head.reason = status->second;
        m_statusLineRead = true;
        return true;
    }
    if (line.isEmpty()) {
        // An informational answer comes before the answer itself, within the same bounds.
        if (m_head.status < 200) {
            // For example, 100 Continue followed by a blank line resets the head, and the next
            // line must be a new status line.
            if (++m_interimAnswers > MaximumInterimAnswers)
                return fail(tr("the server's answer is malformed (too many informational "
                               "answers)"));
            m_head = HttpHead();
            m_statusLineRead = false;
            return true;
        }
        return startBody();
    }
    if (++m_headerLines > MaximumHeaderLines)
        return fail(
            tr("the server sent too many header lines (more than %1)").arg(MaximumHeaderLines));
    if (isHeaderSpace(line.front())) {
        // A folded line continues the header before it.
        if (m_head.headers.isEmpty())
            return fail(tr("the server's answer is malformed (a header line starts with a "
                           "space)"));
        // The folded text is appended to the previous header's value, after a single space.
        m_head.headers.last().second += ' ' + line.trimmed().toByteArray();
        return true;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon < 0 || !isToken(line.first(colon)))
        return fail(tr("the server's answer is malformed (a header line is not a header)"));
    // The value is kept trimmed, and the name is kept as sent. value() compares names without
    // regard to case.
    m_head.headers.append(
        {line.first(colon).toByteArray(), line.sliced(colon + 1).trimmed().toByteArray()});
    return true;
}

bool HttpAnswerReader::startBody()
{
    // The head's counters reset, so a chunked trailer gets its own bounds.
    m_headBytes = 0;
    m_headerLines = 0;
    // A HEAD request, 204 and 304 have no body whatever their headers say.
    if (m_headRequest || m_head.status == 204 || m_head.status == 304) {
        m_state = State::Done;
        return true;
    }
    const QByteArray coding = m_head.value("Transfer-Encoding").value_or(QByteArray()).toLower();
    // Only the last coding counts. For example, "gzip, chunked" is read in chunks.
    if (coding.trimmed().endsWith("chunked")) {
        m_state = State::ChunkSize;
        return true;
    }
    if (const std::optional<QByteArray> length = m_head.value("Content-Length")) {
        // The same length sent twice is one length; two lengths say nothing.
        const QList<QByteArray> lengths = length->split(',');
        bool ok = !lengths.isEmpty();
        const qint64 first = lengths.value(0).trimmed().toLongLong(&ok);
        for (const QByteArray &other : lengths)
            ok = ok && other.trimmed() == lengths.value(0).trimmed();
        if (!ok || first < 0)
            return fail(tr("the server's answer is malformed (its length is not a number)"));
        m_remaining = first;
        m_state = first == 0 ? State::Done : State::Body;
        return true;
    }
    // With neither chunks nor a length, the body runs until the connection closes.
    m_remaining = -1;
    m_state = State::Body;
    return true;
}

bool HttpAnswerReader::close()
{
    // Only a body without a declared length ends properly at close. Closing in any other
    // unfinished state marks the answer as cut short.
    if (m_state == State::Body && m_remaining < 0)
        m_state = State::Done;
    if (m_state == State::Done)
        return true;
    if (m_state == State::Failed)
        return false;
    m_endedEarly = true;
    return fail(tr("the server closed the connection"));
}
