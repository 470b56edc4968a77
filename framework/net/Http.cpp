// The exchange: start, connect, send the request, failures and retries, time-outs and events.
#include "framework/net/Http.h"

#include <cstdlib>
#include <cstring>

#include "framework/core/ErrorCodes.h"
#include "framework/core/Time.h"

namespace tw {

// Runs one HTTP request as a state machine on an event loop. Start leads through Connect,
// OnConnected, BeginRequest and SendRequest to RequestOut, which hands over to the read callback;
// when the socket would block, OnWritable re-enters SendRequest. Failures met on this path go to
// Fail, which closes the socket and either schedules OnRetry, and so another Connect, or posts the
// error event. m_state guards the callbacks against arriving late, and m_generation does the same
// for posted events. A callback and an event loop must be set before Start.
Ref<IHttp> CreateHttp() { return Ref<IHttp>(new http_v1::Http()); }

namespace http_v1 {

namespace {

bool SchemeIs(const UrlRange& scheme, const char* name) {
    return scheme.str && EqualsNoCase(scheme.str, scheme.length, name);
}

// Heap-allocated context of one posted event. It carries the reference that PostEvent took on the
// client, and the generation at posting time, which DeliverEvent compares with the current one.
struct PostedEvent {
    Http* client;
    int event;
    uint32_t generation;
};

}  // namespace

// Refused while an exchange is under way; only idle, completed and failed clients may start. A
// result of 0 means only that the attempt began: a connection failure is reported later through
// EventError.
int Http::Start() {
    if (m_callback.IsEmpty() || !m_eventLoop) return HttpErrorState;
    if (m_state != HttpStateIdle && m_state != HttpStateCompleted && m_state != HttpStateFailed) {
        return HttpErrorState;
    }
    // A failed exchange may still have a retry queued. Left in place, it could call Connect a
    // second time if the new exchange also failed.
    if (m_retryTimer) {
        m_retryTimer->Cancel();
        m_retryTimer = nullptr;
    }
    ++m_generation;  // events of an earlier exchange not yet delivered are dropped
    m_currentUrl = m_url;
    m_retries = 0;
    m_redirects = 0;
    m_error = 0;
    m_dropCredentials = false;
    m_redirectToGet = false;
    m_staleRetried = false;
    // Back-dated by one interval so that the first bytes moved are reported at once. With an
    // interval of 500 and a clock at 10000 this stores 9500, and MovedBytes already sees a
    // difference of 500.
    m_lastProgress = GetMonotonicMillis() - m_progressInterval;
    Connect();
    return 0;
}

// Cancel returns the client to idle, which Start requires. Start itself then runs from the loop,
// after the caller has returned, and its result is not passed on.
void Http::Restart() {
    Cancel();
    m_retryTimer = m_eventLoop ? m_eventLoop->Schedule(this, &Http::OnRestart, 0, 0) : nullptr;
}

void Http::OnRestart(void*) {
    m_retryTimer = nullptr;
    Start();
}

// Raising the generation silences events already posted, and no event is sent for the cancellation
// itself. The URL, method, headers and body stay set, so Start can run the same request again; a
// kept connection is closed.
void Http::Cancel() {
    ++m_generation;
    CancelTimers();
    if (m_retryTimer) {
        m_retryTimer->Cancel();
        m_retryTimer = nullptr;
    }
    m_currentUrl = m_url;
    m_parts = UrlParts();
    FreeBuffer();
    CloseSocket();
    m_retries = 0;
    m_redirects = 0;
    m_stats = HttpStatistics();
    m_status = 0;
    m_error = 0;
    m_contentLength = -1;
    m_streamCallback.Clear();
    m_state = HttpStateIdle;
}

void Http::Reset() {
    Cancel();
    m_url.Clear();
    m_currentUrl.Clear();
    m_method.Clear();
    m_proxyHost.Clear();
    m_requestLine.Clear();
    m_proxyPort = 0;
    m_headers.clear();
    m_body = nullptr;
    m_bodyLength = 0;
    RestoreDefaults();
}

// Shared by first attempts and retries. It works on m_currentUrl, which Start and Cancel set back
// to m_url, and leaves the retry counters alone so that they span all attempts of the exchange.
void Http::Connect() {
    CancelTimers();
    m_state = HttpStateConnecting;
    m_error = 0;  // a retry starts clean
    m_flags |= kFlagOpen;
    ResetResponse();
    m_parts = UrlParts();
    ParseUrl(&m_parts, m_currentUrl.c_str(), m_currentUrl.Length());
    // This client speaks plain HTTP only: "https" over it would send the request in the clear
    // to a TLS port.
    if (SchemeIs(m_parts.scheme, "https")) {
        Fail(HttpErrorConnect, false);
        return;
    }
    if (m_parts.host.length <= 0) {
        Fail(HttpErrorConnect, false);
        return;
    }
    String host(m_parts.host.str, m_parts.host.length);
    uint16_t port = m_parts.portText.length > 0 ? m_parts.port : 80;
    // The proxy replaces host and port before the comparison below, so a kept proxy connection can
    // serve requests for different target hosts.
    if ((m_flags & kFlagProxyHost) && (m_flags & kFlagProxy)) {
        host = m_proxyHost;
        port = m_proxyPort ? m_proxyPort : 80;
    }

    // A kept connection carries the next request only to the same host and port, and only when
    // the previous response was read to its end.
    if (m_socket.IsValid() && (m_flags & kFlagKeepAlive) && m_reusable && m_connectionHost == host &&
        m_connectionPort == port) {
        // m_reused lets Fail recognise a kept connection that had gone stale. m_reusable is
        // cleared because the connection must earn its next reuse with another fully read
        // response.
        m_reused = true;
        m_reusable = false;
        OnConnected(&m_socket, 0);
        return;
    }
    CloseSocket();
    if (!m_eventLoop) {
        Fail(HttpErrorState, false);  // nothing to wait on for a connection
        return;
    }
    m_reused = false;
    m_connectionHost = host;
    m_connectionPort = port;
    m_socket.ConnectByName(host.c_str(), port, AsyncSocketConnectCallback(this, &Http::OnConnected),
                           m_eventLoop);
    ArmConnectTimer();
}

void Http::ResetResponse() {
    m_flags &= ~kFlagChunked;
    FreeBuffer();
    m_status = 0;
    m_contentLength = -1;
    m_chunks.Reset();
    m_head = ResponseHead();
    m_peerClosed = false;
    m_drained = false;
    m_noBody = false;
    m_streamBodyRead = 0;
}

void Http::OnConnectTimeout(void*) {
    CancelConnectTimer();
    if (m_state != HttpStateConnecting) return;
    CloseSocket();
    Fail(HttpErrorConnect);
}

// Called by the socket, or directly by Connect for a kept connection. The state test drops a
// result that comes after a time-out or a cancel.
void Http::OnConnected(AsyncSocket*, int result) {
    CancelConnectTimer();
    if (m_state != HttpStateConnecting) return;
    if (result != 0) {
        Fail(HttpErrorConnect);
        return;
    }
    BeginRequest();
}

void Http::BeginRequest() {
    RequestTextParts parts;
    // After a redirect that turns the request into a GET, the configured body is not sent: mode 0
    // stands in for the mode bits in m_flags.
    const int mode = m_redirectToGet ? 0 : static_cast<int>((m_flags & kBodyModeMask) >> kBodyModeShift);
    parts.requestLine = m_requestLine;
    parts.method = m_redirectToGet ? String("GET") : m_method;
    const bool viaProxy = (m_flags & kFlagProxy) != 0;
    if ((m_flags & kFlagProxyHost) && viaProxy) {
        parts.target = m_currentUrl;
    } else if (m_parts.path.length > 0 && m_parts.path.str[0] != '/') {
        parts.target = "/";  // "http://host?q": the path before the query is the root
        parts.target.Append(m_parts.path.str, m_parts.path.length);
    } else {
        parts.target = String(m_parts.path.str, m_parts.path.length);
    }
    parts.http11 = (m_flags & kVersionMask) != 0;
    parts.headers = &m_headers;
    parts.standardHeaders = (m_flags & kFlagStandardHeaders) != 0;
    if (viaProxy) {
        parts.hostHeader =
            m_proxyHost + String::Format(":%u", static_cast<unsigned>(m_proxyPort ? m_proxyPort : 80));
    } else {
        parts.hostHeader = String(m_parts.host.str, m_parts.host.length);
        parts.hostHeader += ':';
        if (m_parts.portText.length > 0) {
            parts.hostHeader.Append(m_parts.portText.str, m_parts.portText.length);
        } else {
            parts.hostHeader += "80";
        }
    }
    parts.keepAlive = (m_flags & kFlagKeepAlive) != 0;
    parts.bodyMode = mode;
    parts.bodyLength = static_cast<uint32_t>(m_bodyLength);
    parts.dropCredentials = m_dropCredentials;
    m_noBody = RequestHasNoBody();
    if (BuildRequestText(parts, &m_requestText) != 0) {
        Fail(HttpErrorRequest, false);
        return;
    }
    m_requestSent = 0;
    m_bodySent = 0;
    m_state = HttpStateSendingHeader;
    ArmDataTimer();
    SendRequest();
}

// Tells whether the response will come without a body, as it does for HEAD. After a redirect to
// GET the configured method is no longer the one sent, so it does not count.
bool Http::RequestHasNoBody() const {
    return !m_redirectToGet && EqualsNoCase(m_method.c_str(), m_method.Length(), "HEAD");
}

// Sends the request text, then a body held in memory. Progress is kept in members so that the loop
// can stop and resume: if Send takes 120 of 300 bytes, m_requestSent becomes 120 and the next pass
// offers the remaining 180.
void Http::SendRequest() {
    const int mode = m_redirectToGet ? 0 : static_cast<int>((m_flags & kBodyModeMask) >> kBodyModeShift);
    while (m_state == HttpStateSendingHeader || m_state == HttpStateSendingBody) {
        const char* data;
        int remaining;
        if (m_state == HttpStateSendingHeader) {
            data = m_requestText.c_str() + m_requestSent;
            remaining = m_requestText.Length() - m_requestSent;
        } else {
            data = m_body + m_bodySent;
            remaining = m_bodyLength - m_bodySent;
        }
        if (remaining > 0) {
            const int n = m_socket.Send(data, remaining, 0);
            if (n == ErrorWouldBlock) {
                ArmDataTimer();
                m_socket.SetWriteCallback(Callback1<void*>(this, &Http::OnWritable), m_eventLoop);
                return;
            }
            // Zero counts as a failure too; carrying on would offer the same bytes forever.
            if (n <= 0) {
                Fail(HttpErrorSocket);
                return;
            }
            m_stats.bytesSent += n;
            if (m_state == HttpStateSendingHeader) {
                m_requestSent += n;
            } else {
                m_bodySent += n;
                m_stats.bodyBytesSent += n;
            }
            // Restarted for each piece accepted, so the time-out bounds a stall and not the whole
            // upload.
            ArmDataTimer();
            MovedBytes();
            continue;
        }
        if (m_state == HttpStateSendingHeader) {
            m_requestText.Clear();
            // The caller supplies a streamed body at its own pace, so the timers are off and
            // RequestOut is not run here. OnWritable ignores this state.
            if (mode == HttpBodyStreamed) {
                m_socket.ClearWriteCallback();
                CancelTimers();
                m_state = HttpStateWriteStream;
                PostEvent(EventHeaderSent);
                return;
            }
            if (m_flags & kFlagHeaderSentEvent) PostEvent(EventHeaderSent);
            if (mode == HttpBodyMemory && m_bodyLength > 0) {
                m_state = HttpStateSendingBody;
                continue;
            }
        }
        RequestOut();
        return;
    }
}

void Http::OnWritable(void*) {
    if (m_state == HttpStateSendingHeader || m_state == HttpStateSendingBody) SendRequest();
}

void Http::RequestOut() {
    m_socket.ClearWriteCallback();
    if (m_flags & kFlagRequestSentEvent) PostEvent(EventRequestSent);
    OpenResponse();
    // OpenResponse may have failed for lack of memory. The socket is then closed, and a retry may
    // already be scheduled.
    if (m_state != HttpStateReceivingHeader) return;
    ArmDataTimer();
    m_socket.SetReadCallback(Callback1<void*>(this, &Http::OnReadable), m_eventLoop);
}

void Http::OpenResponse() {
    m_state = HttpStateReceivingHeader;
    m_held = 0;
    m_headerLength = 0;
    m_limit = m_initialBuffer;
    if (!ReserveBuffer(m_limit)) Fail(HttpErrorTooLarge);
}

// Refusals (a scheme this client does not speak, a request text with line breaks) and failures
// inside the body stream, where the caller already holds part of the body, are not retried.
void Http::Fail(int code, bool mayRetry) {
    CancelTimers();
    // Must be worked out before m_state is overwritten below. It is true when a kept connection
    // broke before any response byte was held, as happens when the peer closed it while idle.
    const bool failedBeforeResponse = m_reused && m_held == 0 && m_headerLength == 0 &&
                                      (m_state == HttpStateSendingHeader || m_state == HttpStateSendingBody ||
                                       m_state == HttpStateReceivingHeader);
    m_state = HttpStateFailed;
    m_error = code;
    m_streamCallback.Clear();
    CloseSocket();
    if (!m_eventLoop) return;  // nothing can be retried or posted
    // Granted once per Start and not charged to m_retries. CloseSocket has cleared m_reusable, so
    // the retry opens a new connection.
    if (mayRetry && failedBeforeResponse && (m_flags & kFlagRetryStale) && !m_staleRetried) {
        m_staleRetried = true;
        m_retryTimer = m_eventLoop->Schedule(this, &Http::OnRetry, 0, 0);
        return;
    }
    // With m_maxRetries at 2 there are up to three counted attempts; the third failure posts the
    // error. Retries go through the loop, so Connect is not re-entered from within Fail.
    if (mayRetry && m_retries < m_maxRetries) {
        ++m_retries;
        m_retryTimer = m_eventLoop->Schedule(this, &Http::OnRetry, 0, 0);
        return;
    }
    PostEvent(EventError);
}

void Http::OnRetry(void*) {
    m_retryTimer = nullptr;
    if (m_state == HttpStateFailed) Connect();
}

void Http::CloseSocket() {
    m_socket.Close();
    m_flags &= ~kFlagOpen;
    m_reusable = false;
    m_connectionHost.Clear();
    m_connectionPort = 0;
}

// The deadlines are read before the timers are scheduled, so that they are never later than the
// time-outs.
void Http::ArmConnectTimer() {
    if (m_connectTimer) m_connectTimer->Cancel();
    const int64_t now = GetSteadyMillis();
    m_connectTimer = m_eventLoop->Schedule(this, &Http::OnConnectTimeout, m_connectTimeout, 0);
    m_deadlines.Set(InputDeadlines::Connect, m_connectTimer ? now + m_connectTimeout : -1);
}

void Http::ArmDataTimer() {
    if (!m_eventLoop) return;
    if (m_dataTimer) m_dataTimer->Cancel();
    const int64_t now = GetSteadyMillis();
    m_dataTimer = m_eventLoop->Schedule(this, &Http::OnDataTimeout, m_dataTimeout, 0);
    m_deadlines.Set(InputDeadlines::Data, m_dataTimer ? now + m_dataTimeout : -1);
}

void Http::CancelConnectTimer() {
    if (m_connectTimer) {
        m_connectTimer->Cancel();
        m_connectTimer = nullptr;
    }
    m_deadlines.Clear(InputDeadlines::Connect);
}

void Http::OnDataTimeout(void*) {
    m_dataTimer = nullptr;
    m_deadlines.Clear(InputDeadlines::Data);
    // The range test depends on the numeric order of the state values; keep that in mind when
    // adding a state.
    if (m_state >= HttpStateSendingHeader && m_state <= HttpStateReceivingBody) Fail(HttpErrorTimeout);
}

void Http::CancelTimers() {
    CancelConnectTimer();
    if (m_dataTimer) {
        m_dataTimer->Cancel();
        m_dataTimer = nullptr;
    }
    m_deadlines.Clear(InputDeadlines::Data);
}

// Sizes are compared without the extra byte: asking for 4096 allocates 4097, asking for 4096 again
// returns at once, and 4097 grows it. Growing may move the buffer, so pointers into it become
// invalid. On failure the old buffer is kept.
bool Http::ReserveBuffer(int capacity) {
    if (capacity < m_capacity && m_buffer) return true;
    const int want = capacity + 1;  // room for the NUL after a completed body
    char* grown = static_cast<char*>(std::realloc(m_buffer, static_cast<size_t>(want)));
    if (!grown) return false;
    m_buffer = grown;
    m_capacity = want;
    return true;
}

void Http::FreeBuffer() {
    std::free(m_buffer);
    m_buffer = nullptr;
    m_capacity = 0;
    m_limit = 0;
    m_held = 0;
    m_headerLength = 0;
}

void Http::MovedBytes() {
    if (!(m_flags & kFlagProgress)) return;
    const int64_t now = GetMonotonicMillis();
    if (now - m_lastProgress < m_progressInterval) return;
    m_lastProgress = now;
    PostEvent(EventProgressNotify);
}

// Events go through the loop, so the callback does not run inside the method that raised them. If
// the loop takes no item, the context and the reference are given back here.
void Http::PostEvent(int event) {
    if (!m_eventLoop) return;
    PostedEvent* posted = new PostedEvent{this, event, m_generation};
    AddRef();  // the client stays alive until the event is delivered
    Ref<IRunLoopScheduled> item = m_eventLoop->Schedule(&Http::DeliverEvent, posted, 0, 0);
    if (!item) {
        delete posted;
        Release();
    }
}

void Http::DeliverEvent(void* context, void*) {
    PostedEvent* posted = static_cast<PostedEvent*>(context);
    Http* self = posted->client;
    // The callback may cancel or restart this client, or drop the owner's reference. The posted
    // reference keeps the object alive meanwhile, so Release has to come last.
    if (posted->generation == self->m_generation) self->m_callback(self, posted->event);
    delete posted;
    self->Release();
}

}  // namespace http_v1
}  // namespace tw
