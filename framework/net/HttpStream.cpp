// The client's body stream: the rest of a response body that did not fit in memory, or a
// request body written by the caller.
#include "framework/core/ErrorCodes.h"
#include "framework/net/Http.h"

namespace tw {
namespace http_v1 {

// The stream has no count of its own: a reference to it is a reference to the client that owns it,
// so a caller holding only the stream keeps the client alive.
int HttpAsyncStream::AddRef() { return m_owner->AddRef(); }
int HttpAsyncStream::Release() { return m_owner->Release(); }
int HttpAsyncStream::Read(void* buffer, int size, const AsyncStreamCallback& callback, RunLoop* loop) {
    return m_owner->StreamRead(buffer, size, callback, loop);
}
int HttpAsyncStream::Write(const void* data, int length, const AsyncStreamCallback& callback, RunLoop* loop) {
    return m_owner->StreamWrite(data, length, callback, loop);
}
int HttpAsyncStream::Close() { return m_owner->StreamClose(); }

int Http::StreamRead(void* buffer, int size, const AsyncStreamCallback& callback, RunLoop* loop) {
    if (m_state != HttpStateReadStream) return HttpErrorState;
    if (size <= 0) return 0;
    const bool chunked = (m_flags & kFlagChunked) != 0;
    for (;;) {
        int want = size;
        if (chunked) {
            if (m_chunks.IsDone()) return 0;
        } else if (m_contentLength >= 0) {
            const int64_t remaining = m_contentLength - m_streamBodyRead;
            if (remaining <= 0) return 0;
            // The cap leaves whatever follows this body in the socket: with a length of 100 and 90
            // read, a 64-byte buffer asks for 10.
            if (remaining < want) want = static_cast<int>(remaining);
        }
        const int n = m_socket.Recv(buffer, want, 0);
        if (n == ErrorWouldBlock) {
            m_streamCallback = callback;
            // Nothing was read, so the caller has to call Read again from its callback. One
            // callback is stored at a time; a later would-block answer replaces it.
            m_socket.SetReadCallback(Callback1<void*>(this, &Http::OnStreamReady), loop ? loop : m_eventLoop);
            return ErrorWouldBlock;
        }
        if (n < 0) {
            Fail(HttpErrorSocket, false);
            return n;
        }
        if (n == 0) {
            m_peerClosed = true;
            if (chunked) {
                Fail(HttpErrorChunked, false);
                return HttpErrorChunked;
            }
            if (m_contentLength >= 0) {
                Fail(HttpErrorClosed, false);
                return HttpErrorClosed;
            }
            // With neither a length nor chunks, the close marks the end of the body. Storing the
            // count as the length makes the next read return 0 and lets StreamClose see the end.
            m_contentLength = m_streamBodyRead;
            return 0;
        }
        m_stats.bytesReceived += n;
        MovedBytes();
        if (!chunked) {
            m_streamBodyRead += n;
            m_stats.bodyBytesReceived += n;
            return n;
        }
        int decoded = 0, consumed = 0;
        // The raw bytes already sit in the caller's buffer and are decoded there; decoded counts
        // payload, consumed counts raw bytes taken.
        const HttpChunkDecoder::Result r = m_chunks.Feed(static_cast<char*>(buffer), n, &decoded, &consumed);
        if (r == HttpChunkDecoder::kError) {
            Fail(HttpErrorChunked, false);
            return HttpErrorChunked;
        }
        m_streamBodyRead += decoded;
        m_stats.bodyBytesReceived += decoded;
        if (r == HttpChunkDecoder::kDone) {
            // Bytes beyond the last chunk have already left the socket, so StreamClose must know
            // whether there were any.
            m_drained = consumed == n;
            m_contentLength = m_streamBodyRead;
        }
        // Returning 0 would tell the caller that the body has ended, so a receive without payload
        // goes round the loop again.
        if (decoded > 0) return decoded;
        // Only framing bytes: read on.
    }
}

int Http::StreamWrite(const void* data, int length, const AsyncStreamCallback& callback, RunLoop* loop) {
    if (m_state != HttpStateWriteStream) return HttpErrorState;
    if (length <= 0) return 0;
    // The socket may take fewer bytes than offered; the count is passed on, and the caller must
    // offer the rest again.
    const int n = m_socket.Send(data, length, 0);
    if (n == ErrorWouldBlock) {
        m_streamCallback = callback;
        m_socket.SetWriteCallback(Callback1<void*>(this, &Http::OnStreamReady), loop ? loop : m_eventLoop);
        return ErrorWouldBlock;
    }
    if (n < 0) {
        Fail(HttpErrorSocket, false);
        return n;
    }
    m_stats.bytesSent += n;
    m_stats.bodyBytesSent += n;
    MovedBytes();
    return n;
}

void Http::OnStreamReady(void*) {
    if (m_state == HttpStateReadStream) {
        m_socket.ClearReadCallback();
    } else if (m_state == HttpStateWriteStream) {
        m_socket.ClearWriteCallback();
    } else {
        return;
    }
    // Copied and cleared before the call, because the callback may read or write again and store a
    // new one, which clearing afterwards would erase.
    AsyncStreamCallback callback = m_streamCallback;
    m_streamCallback.Clear();
    callback(&m_stream);
}

int Http::StreamClose() {
    if (m_state == HttpStateWriteStream) {
        m_streamCallback.Clear();
        m_socket.ClearWriteCallback();
        RequestOut();
        return 0;
    }
    if (m_state == HttpStateReadStream) {
        m_streamCallback.Clear();
        m_socket.ClearReadCallback();
        const bool chunked = (m_flags & kFlagChunked) != 0;
        const bool atEnd =
            chunked ? m_chunks.IsDone() : (m_contentLength >= 0 && m_streamBodyRead >= m_contentLength);
        // True only for a body read to its end: 60 of 100 bytes gives false, and so does a chunked
        // body with extra bytes after its last chunk.
        FinishConnection(atEnd && (chunked ? m_drained : true));
        m_state = HttpStateCompleted;
        return 0;
    }
    return HttpErrorState;
}

}  // namespace http_v1
}  // namespace tw
