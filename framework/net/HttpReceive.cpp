// The response side of the exchange: the header, the body into the buffer (chunked bodies decoded
// in place), the end of the response, redirects and whether the connection can be kept.
#include "framework/core/ErrorCodes.h"
#include "framework/net/GivenBytes.h"
#include "framework/net/Http.h"

namespace tw {
namespace http_v1 {

namespace {

// Other 3xx codes, 308 among them, are delivered as ordinary responses.
bool IsRedirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307; }

}  // namespace

void Http::OnReadable(void*) {
    if (m_state == HttpStateReadStream) return;  // the stream sets its own callback
    ReadResponse(&Http::ReadSocket, this);
}

// Passes the socket's result on unchanged, so ReadResponse sees the same codes from either source.
int Http::ReadSocket(void* self, void* into, int room) {
    return static_cast<Http*>(self)->m_socket.Recv(into, room, 0);
}

int Http::FeedResponse(const char* data, int length) {
    if (m_state == HttpStateIdle) {
        // Events still waiting from the exchange before no longer match and are dropped.
        ++m_generation;
        m_currentUrl = m_url;
        m_retries = 0;
        m_redirects = 0;
        m_error = 0;
        m_dropCredentials = false;
        m_redirectToGet = false;
        ResetResponse();
        // Has to follow the assignment of m_currentUrl, because m_parts keeps views into that
        // string.
        ParseUrl(&m_parts, m_currentUrl.c_str(), m_currentUrl.Length());
        m_noBody = RequestHasNoBody();
        OpenResponse();
    }
    // Reached after a finished or failed exchange as well; the bytes given are then ignored.
    if (m_state != HttpStateReceivingHeader && m_state != HttpStateReceivingBody) return m_state;
    GivenBytes given{data, length > 0 ? length : 0, length <= 0};
    ReadResponse(&GivenBytes::Read, &given);
    return m_state;
}

// Reads until the source would block or the response stops taking bytes.
void Http::ReadResponse(ReadFn read, void* source) {
    while (m_state == HttpStateReceivingHeader || m_state == HttpStateReceivingBody) {
        // A read with no room could return 0 and pass for the peer closing, so a full buffer is
        // dealt with first.
        if (m_held >= m_limit) {
            Complete(false);
            return;
        }
        const int n = read(source, m_buffer + m_held, m_limit - m_held);
        if (n == ErrorWouldBlock) return;
        if (n < 0) {
            Fail(HttpErrorSocket);
            return;
        }
        if (n == 0) {
            PeerClosed();
            return;
        }
        m_stats.bytesReceived += n;
        // Armed again after each read, so the time-out measures silence and not the length of the
        // whole transfer.
        ArmDataTimer();
        MovedBytes();
        ReceiveBytes(n);
    }
}

bool Http::BodyHasNoBytes() const {
    return m_noBody || m_status == 204 || m_status == 304 || (m_status >= 100 && m_status < 200);
}

void Http::ReceiveBytes(int n) {
    const int first = m_held;
    if (m_state == HttpStateReceivingHeader) {
        m_held += n;
        // The blank line ending the header is four bytes long and up to three of them may have
        // come with earlier reads, so the search steps back by three.
        const int end = FindHeaderEnd(m_buffer, m_held, first - 3);
        if (end < 0) {
            // No header length is set yet, which Complete turns into HttpErrorHeaderTooLarge.
            if (m_held >= m_limit) Complete(false);
            return;
        }
        if (ParseResponseHead(m_buffer, end, &m_head) != 0) {
            Fail(HttpErrorBadHeader);
            return;
        }
        m_headerLength = end;
        m_status = m_head.status;
        if (m_head.chunked) m_flags |= kFlagChunked;
        m_contentLength = m_head.contentLength;
        // Body bytes that came along are taken off m_held, as ReceiveBody counts them itself: with
        // 500 held and the header ending at 420, it gets offset 420 and 80 bytes.
        const int extra = m_held - end;
        m_held = end;
        const bool follow = (m_flags & kFlagFollowRedirects) != 0 && IsRedirect(m_status);
        if (BodyHasNoBytes() || follow) {
            // Nothing of the body is read: the connection is clean only when there was none.
            m_drained = extra == 0 && (BodyHasNoBytes() || (!m_head.chunked && m_head.contentLength == 0));
            if (BodyHasNoBytes()) m_flags &= ~kFlagChunked;
            // No body will be delivered, whatever length was announced; the announced one can
            // still be read through GetResponseHeader.
            m_contentLength = 0;
            Complete(true);
            return;
        }
        m_state = HttpStateReceivingBody;
        // Comes before the body because it may fail the client, in which case nothing more may be
        // done here.
        if (!UpdateLimit()) return;
        // A length of 0 must be completed now, since no further bytes would arrive to trigger it.
        if (extra > 0 || m_contentLength == 0) ReceiveBody(end, extra);
        return;
    }
    ReceiveBody(first, n);
}

// Takes an offset into m_buffer, where the n new bytes already lie, and moves m_held past those
// that count as body.
void Http::ReceiveBody(int first, int n) {
    if (m_flags & kFlagChunked) {
        int decoded = 0, consumed = 0;
        const HttpChunkDecoder::Result r = m_chunks.Feed(m_buffer + first, n, &decoded, &consumed);
        // The framing drops out of the count: 13 raw bytes at offset 200 holding the one chunk
        // "abc" leave m_held at 203. The next read overwrites the rest.
        m_held = first + decoded;
        m_stats.bodyBytesReceived += decoded;
        if (r == HttpChunkDecoder::kError) {
            Fail(HttpErrorChunked);
            return;
        }
        if (r == HttpChunkDecoder::kDone) {
            // Bytes after the last chunk belong to no request, so the connection is then not kept.
            m_drained = consumed == n;
            m_contentLength = m_held - m_headerLength;
            Complete(true);
            return;
        }
    } else {
        m_held = first + n;
        m_stats.bodyBytesReceived += n;
        const int64_t body = m_held - m_headerLength;
        // UpdateLimit cuts body reads to the announced length, so an excess can only have come in
        // the same read as the header.
        if (m_contentLength >= 0 && body > m_contentLength) {
            Fail(HttpErrorClosed);
            return;
        }
        if (m_contentLength >= 0 && body == m_contentLength) {
            m_drained = true;
            Complete(true);
            return;
        }
    }
    // Growth is tried first; a buffer still full after it means that the rest goes to the stream.
    if (!UpdateLimit()) return;
    if (m_held >= m_limit) Complete(false);
}

// Sets the buffer limit for the body; false when the client failed.
bool Http::UpdateLimit() {
    const int body = m_held - m_headerLength;
    int64_t limit = m_limit;
    // In memory, a known length fixes the limit at once, and header plus body must fit
    // m_maxBuffer. An unknown length grows the limit by a step whenever it is full, by default
    // 8192 to 16384 and on to 65536, and a response that fills the maximum fails.
    if (m_flags & kFlagBodyInMemory) {
        if (!(m_flags & kFlagChunked) && m_contentLength >= 0) {
            limit = m_headerLength + m_contentLength;
            if (limit > m_maxBuffer) {
                Fail(HttpErrorTooLarge);
                return false;
            }
        } else if (m_held >= m_limit) {
            if (m_held >= m_maxBuffer) {
                Fail(HttpErrorTooLarge);
                return false;
            }
            limit = static_cast<int64_t>(m_limit) + m_growthStep;
            if (limit > m_maxBuffer) limit = m_maxBuffer;
        }
    } else {
        // For a header of 200 and the default minimum of 16384 the limit is 16584; a
        // Content-Length of 1000 lowers it to 1200, so such a body completes without the stream.
        limit = m_headerLength + static_cast<int64_t>(body > m_minBodyBuffer ? body : m_minBodyBuffer);
        if (!(m_flags & kFlagChunked) && m_contentLength >= 0 && limit > m_headerLength + m_contentLength) {
            limit = m_headerLength + m_contentLength;
        }
        if (limit > kMaxBufferSetting) limit = kMaxBufferSetting;
    }
    // A limit below m_held would make the room for the next read negative.
    if (limit < m_held) limit = m_held;
    m_limit = static_cast<int>(limit);
    if (!ReserveBuffer(m_limit)) {
        Fail(HttpErrorTooLarge);
        return false;
    }
    return true;
}

void Http::PeerClosed() {
    // Set first, so that FinishConnection does not keep this connection.
    m_peerClosed = true;
    if (m_state == HttpStateReceivingHeader) {
        Fail(HttpErrorClosed);
        return;
    }
    // A chunked body ends only by its last chunk, so closing earlier means it was cut off.
    if (m_flags & kFlagChunked) {
        Fail(HttpErrorChunked);
        return;
    }
    const int64_t body = m_held - m_headerLength;
    if (m_contentLength >= 0 && body < m_contentLength) {
        Fail(HttpErrorClosed);
        return;
    }
    // Without an announced length the close itself marks the end, and the bytes received become
    // the length.
    m_contentLength = body;
    Complete(true);
}

void Http::Complete(bool bodyComplete) {
    if (m_state == HttpStateReceivingHeader && m_headerLength == 0) {
        Fail(HttpErrorHeaderTooLarge);
        return;
    }
    // Runs before any event is posted, so the caller is not told of a redirect that is followed.
    if (bodyComplete && (m_flags & kFlagFollowRedirects) && IsRedirect(m_status)) {
        const char* location = nullptr;
        int length = 0;
        if (GetResponseHeader("Location", &location, &length) && length > 0) {
            Redirect();
            return;
        }
        // Without a place to go the redirect response itself is the answer.
    }
    if (bodyComplete) {
        CancelTimers();
        m_socket.ClearReadCallback();
        FinishConnection(m_drained);
        // The zero is not counted in m_held. As m_held may equal m_limit here, the write relies on
        // one byte beyond the limit.
        m_buffer[m_held] = 0;
        m_state = HttpStateCompleted;
        PostEvent(EventCompleted);
        return;
    }
    if (m_flags & kFlagFailOnPartial) {
        Fail(HttpErrorBodyTooLarge);
        return;
    }
    CancelTimers();
    // From here the socket is read only at the stream's request, so unread data waits in the
    // connection.
    m_socket.ClearReadCallback();
    m_state = HttpStateReadStream;
    // The part in memory counts as handed out, and the stream goes on after it.
    m_streamBodyRead = m_held - m_headerLength;
    PostEvent(EventCompletedPartially);
}

// Keeps the connection for the next exchange when it is clean, else closes it.
void Http::FinishConnection(bool drained) {
    // Unread bytes would be taken for the start of the next response, so only a drained connection
    // qualifies, and both sides must want it open.
    const bool keep = drained && !m_peerClosed && (m_flags & kFlagKeepAlive) && (m_flags & kVersionMask) &&
                      m_head.peerKeepsOpen && m_socket.IsValid();
    if (keep) {
        m_socket.ClearReadCallback();
        m_socket.ClearWriteCallback();
        m_reusable = true;
    } else {
        CloseSocket();
    }
}

void Http::Redirect() {
    // Counted before the test: with the default of 16, the seventeenth redirect fails.
    if (++m_redirects > m_maxRedirects) {
        Fail(HttpErrorTooManyRedirects);
        return;
    }
    const char* location = nullptr;
    int length = 0;
    GetResponseHeader("Location", &location, &length);
    String next;
    // The target goes into its own string because m_currentUrl is still the base for resolving,
    // and m_parts still points into it for the comparison below.
    if (ResolveRedirect(m_currentUrl, location, length, &next) != 0) {
        Fail(HttpErrorRelativeRedirect);
        return;
    }
    // Credentials meant for one host do not follow the request to another.
    UrlParts to;
    ParseUrl(&to, next.c_str(), next.Length());
    // A missing port counts as 80, so adding ":80" to the same host is no change of host.
    const uint16_t fromPort = m_parts.portText.length > 0 ? m_parts.port : 80;
    const uint16_t toPort = to.portText.length > 0 ? to.port : 80;
    if (!EqualsNoCase(to.host.str, to.host.length, String(m_parts.host.str, m_parts.host.length).c_str()) ||
        fromPort != toPort) {
        // Not cleared on later hops, so a redirect back to the first host does not bring the
        // credentials back.
        m_dropCredentials = true;
    }
    // The other redirect codes do not set this.
    if (m_status == 303) m_redirectToGet = true;
    CancelTimers();
    m_socket.ClearReadCallback();
    FinishConnection(m_drained);
    // m_parts refers to the old text until it is parsed again, so nothing after this line may use
    // the old views.
    m_currentUrl = next;
    Connect();
}

}  // namespace http_v1
}  // namespace tw
