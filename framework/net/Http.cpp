#include "framework/net/Http.h"

#include <cstdlib>
#include <cstring>

#include "framework/core/ErrorCodes.h"
#include "framework/core/Time.h"

namespace tw {

Ref<IHttp> CreateHttp() { return Ref<IHttp>(new http_v1::Http()); }

namespace http_v1 {

namespace {

const int kMaxBufferSetting = 0x7FFFFFF0;

bool SchemeIs(const UrlRange& scheme, const char* name) {
    return scheme.str && EqualsNoCase(scheme.str, scheme.length, name);
}

bool IsRedirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307; }

struct PostedEvent {
    Http* client;
    int event;
    uint32_t generation;
};

}  // namespace

// ---- the stream -------------------------------------------------------------------------

int HttpAsyncStream::AddRef() { return m_owner->AddRef(); }
int HttpAsyncStream::Release() { return m_owner->Release(); }
int HttpAsyncStream::Read(void* buffer, int size, const AsyncStreamCallback& callback, RunLoop* loop) {
    return m_owner->StreamRead(buffer, size, callback, loop);
}
int HttpAsyncStream::Write(const void* data, int length, const AsyncStreamCallback& callback, RunLoop* loop) {
    return m_owner->StreamWrite(data, length, callback, loop);
}
int HttpAsyncStream::Close() { return m_owner->StreamClose(); }

// ---- settings ---------------------------------------------------------------------------

Http::Http()
    : m_connectionPort(0),
      m_proxyPort(0),
      m_eventLoop(nullptr),
      m_buffer(nullptr),
      m_limit(0),
      m_held(0),
      m_capacity(0),
      m_headerLength(0),
      m_body(nullptr),
      m_bodyLength(0),
      m_bodySent(0),
      m_contentLength(-1),
      m_lastProgress(0),
      m_stream(this),
      m_userData(nullptr),
      m_requestSent(0),
      m_generation(0),
      m_reusable(false),
      m_reused(false),
      m_staleRetried(false),
      m_peerClosed(false),
      m_drained(false),
      m_dropCredentials(false),
      m_redirectToGet(false),
      m_noBody(false),
      m_streamBodyRead(0) {
    RestoreDefaults();
}

Http::~Http() {
    ++m_generation;
    CancelTimers();
    if (m_retryTimer) m_retryTimer->Cancel();
    m_socket.Close();
    FreeBuffer();
}

void Http::RestoreDefaults() {
    m_maxRetries = 0;
    m_retries = 0;
    m_maxRedirects = 16;
    m_redirects = 0;
    m_connectTimeout = 30000;
    m_dataTimeout = 30000;
    m_status = 0;
    m_initialBuffer = 8192;
    m_minBodyBuffer = 16384;
    m_maxBuffer = 65536;
    m_growthStep = 8192;
    m_state = HttpStateIdle;
    m_error = 0;
    m_flags = kDefaultFlags;
    m_progressInterval = 1000;
    m_parts = UrlParts();
}

bool Http::SetStringOption(int kind, const char* text) {
    String value(text);
    // A line break in any of these would end the request line early and let the rest of the
    // text pass as headers or as a request of its own.
    switch (kind) {
        case HttpOptionUrl:
            if (HasLineBreak(value)) return false;
            m_url = value;
            if (m_state == HttpStateIdle) m_currentUrl = value;
            return true;
        case HttpOptionMethod:
            if (HasLineBreak(value)) return false;
            m_method = value;
            return true;
        case HttpOptionProxyHost:
            if (HasLineBreak(value)) return false;
            m_proxyHost = value;
            if (value.IsEmpty()) {
                m_flags &= ~kFlagProxyHost;
            } else {
                m_flags |= kFlagProxyHost;
            }
            return true;
        case HttpOptionRequestLine:
            if (HasLineBreak(value)) return false;
            m_requestLine = value;
            return true;
        default:
            return false;
    }
}

bool Http::SetOption(int kind, int64_t value) {
    auto setFlag = [this, value](uint32_t flag) {
        if (value != 0) {
            m_flags |= flag;
        } else {
            m_flags &= ~flag;
        }
    };
    auto size = [value](int* field) {
        if (value < 1 || value > kMaxBufferSetting) return false;
        *field = static_cast<int>(value);
        return true;
    };
    auto count = [value](int* field) {
        if (value < 0 || value > 0x7FFFFFFF) return false;
        *field = static_cast<int>(value);
        return true;
    };
    switch (kind) {
        case HttpOptionVersion:
            m_flags = (m_flags & ~kVersionMask) | (static_cast<uint32_t>(value & 3) << kVersionShift);
            return true;
        case HttpOptionConnectTimeout:
            m_connectTimeout = RunLoop::ClampDelay(value);
            return true;
        case HttpOptionDataTimeout:
            m_dataTimeout = RunLoop::ClampDelay(value);
            return true;
        case HttpOptionMaxRetries:
            return count(&m_maxRetries);
        case HttpOptionProxyPort:
            m_proxyPort = static_cast<uint16_t>(value);
            return true;
        case HttpOptionUseProxy:
            setFlag(kFlagProxy);
            return true;
        case HttpOptionStandardHeaders:
            setFlag(kFlagStandardHeaders);
            return true;
        case HttpOptionFollowRedirects:
            setFlag(kFlagFollowRedirects);
            return true;
        case HttpOptionFlag10:
            setFlag(kFlagRetryStale);
            return true;
        case HttpOptionKeepAlive:
            setFlag(kFlagKeepAlive);
            return true;
        case HttpOptionProgressEvents:
            setFlag(kFlagProgress);
            return true;
        case HttpOptionInitialBuffer:
            return size(&m_initialBuffer);
        case HttpOptionMinBodyBuffer:
            return size(&m_minBodyBuffer);
        case HttpOptionMaxBuffer:
            return size(&m_maxBuffer);
        case HttpOptionGrowthStep:
            return size(&m_growthStep);
        case HttpOptionBodyInMemory:
            m_flags = (m_flags & ~(kFlagBodyInMemory | kFlagBit9)) | (static_cast<uint32_t>(value & 3) << 8);
            return true;
        case HttpOptionMaxRedirects:
            return count(&m_maxRedirects);
        case HttpOptionProgressInterval:
            m_progressInterval = value < 0 ? 0 : value;
            return true;
        case HttpOptionRequestSentEvent:
            setFlag(kFlagRequestSentEvent);
            return true;
        case HttpOptionHeaderSentEvent:
            setFlag(kFlagHeaderSentEvent);
            return true;
        case HttpOptionFailOnPartial:
            setFlag(kFlagFailOnPartial);
            return true;
        default:
            return false;
    }
}

void Http::SetEventCallback(const HttpEventCallback& callback, RunLoop* loop) {
    m_callback = callback;
    m_eventLoop = loop ? loop : RunLoop::GetCurrent();
}

void Http::SetRequestBody(int mode, const void* data, int length) {
    if (mode < 0 || mode > 2) mode = 0;
    m_flags = (m_flags & ~kBodyModeMask) | (static_cast<uint32_t>(mode) << kBodyModeShift);
    m_body = static_cast<const char*>(data);
    m_bodyLength = mode == HttpBodyMemory && data && length > 0 ? length : 0;
}

bool Http::GetRequestHeader(const char* name, const char** value) const {
    auto it = m_headers.find(String(name));
    if (it == m_headers.end()) return false;
    *value = it->second.c_str();
    return true;
}

bool Http::SetRequestHeader(const char* name, const char* value) {
    String key(name);
    if (key.IsEmpty() || HasLineBreak(key)) return false;
    if (!value) {
        m_headers.erase(key);
        return true;
    }
    String text(value);
    if (HasLineBreak(text)) return false;
    m_headers[key] = text;
    return true;
}

bool Http::SetRequestHeaderInt(const char* name, int64_t value) {
    return SetRequestHeader(name, String::Format("%lld", static_cast<long long>(value)));
}

bool Http::SetRequestHeaderDate(const char* name, int64_t millisSinceEpoch) {
    return SetRequestHeader(name, FormatHttpDate(millisSinceEpoch));
}

bool Http::GetResponseHeader(const char* name, const char** value, int* length) const {
    if (m_headerLength <= 0 || !m_buffer) return false;
    return FindResponseHeader(m_buffer, m_headerLength, name, value, length);
}

bool Http::GetResponseHeaderDate(const char* name, int64_t* millisSinceEpoch) const {
    const char* v = nullptr;
    int n = 0;
    return GetResponseHeader(name, &v, &n) && ParseHttpDate(v, n, millisSinceEpoch);
}

bool Http::GetResponseHeaderInt(const char* name, int64_t* value) const {
    const char* v = nullptr;
    int n = 0;
    return GetResponseHeader(name, &v, &n) && ParseHeaderInt(v, n, value);
}

void Http::GetResponse(int* status, int64_t* contentLength, const char** body, int* bodyLength) const {
    if (status) *status = m_status;
    if (contentLength) *contentLength = m_contentLength;
    const bool hasBody = m_buffer && m_headerLength > 0;
    if (body) *body = hasBody ? m_buffer + m_headerLength : nullptr;
    if (bodyLength) *bodyLength = hasBody ? m_held - m_headerLength : 0;
}

IAsyncStream* Http::GetWriteStream() { return m_state == HttpStateWriteStream ? &m_stream : nullptr; }
IAsyncStream* Http::GetReadStream() { return m_state == HttpStateReadStream ? &m_stream : nullptr; }

// ---- exchange ---------------------------------------------------------------------------

int Http::Start() {
    if (m_callback.IsEmpty() || !m_eventLoop) return HttpErrorState;
    if (m_state != HttpStateIdle && m_state != HttpStateCompleted && m_state != HttpStateFailed) {
        return HttpErrorState;
    }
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
    m_lastProgress = GetMonotonicMillis() - m_progressInterval;
    Connect();
    return 0;
}

void Http::Restart() {
    Cancel();
    m_retryTimer = m_eventLoop ? m_eventLoop->Schedule(this, &Http::OnRestart, 0, 0) : nullptr;
}

void Http::OnRestart(void*) {
    m_retryTimer = nullptr;
    Start();
}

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

void Http::Connect() {
    CancelTimers();
    m_state = HttpStateConnecting;
    m_error = 0;  // a retry starts clean
    m_flags |= kFlagOpen;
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
    if ((m_flags & kFlagProxyHost) && (m_flags & kFlagProxy)) {
        host = m_proxyHost;
        port = m_proxyPort ? m_proxyPort : 80;
    }

    // A kept connection carries the next request only to the same host and port, and only when
    // the previous response was read to its end.
    if (m_socket.IsValid() && (m_flags & kFlagKeepAlive) && m_reusable && m_connectionHost == host &&
        m_connectionPort == port) {
        m_reused = true;
        m_reusable = false;
        OnConnected(&m_socket, 0);
        return;
    }
    CloseSocket();
    m_reused = false;
    m_connectionHost = host;
    m_connectionPort = port;
    m_socket.ConnectByName(host.c_str(), port, AsyncSocketConnectCallback(this, &Http::OnConnected),
                           m_eventLoop);
    m_connectTimer = m_eventLoop->Schedule(this, &Http::OnConnectTimeout, m_connectTimeout, 0);
}

void Http::OnConnectTimeout(void*) {
    m_connectTimer = nullptr;
    if (m_state != HttpStateConnecting) return;
    CloseSocket();
    Fail(HttpErrorConnect);
}

void Http::OnConnected(AsyncSocket*, int result) {
    if (m_connectTimer) {
        m_connectTimer->Cancel();
        m_connectTimer = nullptr;
    }
    if (m_state != HttpStateConnecting) return;
    if (result != 0) {
        Fail(HttpErrorConnect);
        return;
    }
    BeginRequest();
}

void Http::BeginRequest() {
    RequestTextParts parts;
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
    m_noBody = m_redirectToGet ? false : EqualsNoCase(m_method.c_str(), m_method.Length(), "HEAD");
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
            ArmDataTimer();
            MovedBytes();
            continue;
        }
        if (m_state == HttpStateSendingHeader) {
            m_requestText.Clear();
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
    m_state = HttpStateReceivingHeader;
    m_held = 0;
    m_headerLength = 0;
    m_limit = m_initialBuffer;
    if (!ReserveBuffer(m_limit)) {
        Fail(HttpErrorTooLarge);
        return;
    }
    ArmDataTimer();
    m_socket.SetReadCallback(Callback1<void*>(this, &Http::OnReadable), m_eventLoop);
}

void Http::OnReadable(void*) {
    if (m_state == HttpStateReadStream) return;  // the stream sets its own callback
    while (m_state == HttpStateReceivingHeader || m_state == HttpStateReceivingBody) {
        if (m_held >= m_limit) {
            Complete(false);
            return;
        }
        const int n = m_socket.Recv(m_buffer + m_held, m_limit - m_held, 0);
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
        const int end = FindHeaderEnd(m_buffer, m_held, first - 3);
        if (end < 0) {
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
        const int extra = m_held - end;
        m_held = end;
        const bool follow = (m_flags & kFlagFollowRedirects) != 0 && IsRedirect(m_status);
        if (BodyHasNoBytes() || follow) {
            // Nothing of the body is read: the connection is clean only when there was none.
            m_drained = extra == 0 && (BodyHasNoBytes() || (!m_head.chunked && m_head.contentLength == 0));
            if (BodyHasNoBytes()) m_flags &= ~kFlagChunked;
            m_contentLength = 0;
            Complete(true);
            return;
        }
        m_state = HttpStateReceivingBody;
        if (!UpdateLimit()) return;
        if (extra > 0 || m_contentLength == 0) ReceiveBody(end, extra);
        return;
    }
    ReceiveBody(first, n);
}

void Http::ReceiveBody(int first, int n) {
    if (m_flags & kFlagChunked) {
        int decoded = 0, consumed = 0;
        const HttpChunkDecoder::Result r = m_chunks.Feed(m_buffer + first, n, &decoded, &consumed);
        m_held = first + decoded;
        m_stats.bodyBytesReceived += decoded;
        if (r == HttpChunkDecoder::kError) {
            Fail(HttpErrorChunked);
            return;
        }
        if (r == HttpChunkDecoder::kDone) {
            m_drained = consumed == n;
            m_contentLength = m_held - m_headerLength;
            Complete(true);
            return;
        }
    } else {
        m_held = first + n;
        m_stats.bodyBytesReceived += n;
        const int64_t body = m_held - m_headerLength;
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
    if (!UpdateLimit()) return;
    if (m_held >= m_limit) Complete(false);
}

// Sets the buffer limit for the body; false when the client failed.
bool Http::UpdateLimit() {
    const int body = m_held - m_headerLength;
    int64_t limit = m_limit;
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
        limit = m_headerLength + static_cast<int64_t>(body > m_minBodyBuffer ? body : m_minBodyBuffer);
        if (!(m_flags & kFlagChunked) && m_contentLength >= 0 && limit > m_headerLength + m_contentLength) {
            limit = m_headerLength + m_contentLength;
        }
        if (limit > kMaxBufferSetting) limit = kMaxBufferSetting;
    }
    if (limit < m_held) limit = m_held;
    m_limit = static_cast<int>(limit);
    if (!ReserveBuffer(m_limit)) {
        Fail(HttpErrorTooLarge);
        return false;
    }
    return true;
}

void Http::PeerClosed() {
    m_peerClosed = true;
    if (m_state == HttpStateReceivingHeader) {
        Fail(HttpErrorClosed);
        return;
    }
    if (m_flags & kFlagChunked) {
        Fail(HttpErrorChunked);
        return;
    }
    const int64_t body = m_held - m_headerLength;
    if (m_contentLength >= 0 && body < m_contentLength) {
        Fail(HttpErrorClosed);
        return;
    }
    m_contentLength = body;
    Complete(true);
}

void Http::Complete(bool bodyComplete) {
    if (m_state == HttpStateReceivingHeader && m_headerLength == 0) {
        Fail(HttpErrorHeaderTooLarge);
        return;
    }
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
    m_socket.ClearReadCallback();
    m_state = HttpStateReadStream;
    m_streamBodyRead = m_held - m_headerLength;
    PostEvent(EventCompletedPartially);
}

// Keeps the connection for the next exchange when it is clean, else closes it.
void Http::FinishConnection(bool drained) {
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
    if (++m_redirects > m_maxRedirects) {
        Fail(HttpErrorTooManyRedirects);
        return;
    }
    const char* location = nullptr;
    int length = 0;
    GetResponseHeader("Location", &location, &length);
    String next;
    if (ResolveRedirect(m_currentUrl, location, length, &next) != 0) {
        Fail(HttpErrorRelativeRedirect);
        return;
    }
    // Credentials meant for one host do not follow the request to another.
    UrlParts to;
    ParseUrl(&to, next.c_str(), next.Length());
    const uint16_t fromPort = m_parts.portText.length > 0 ? m_parts.port : 80;
    const uint16_t toPort = to.portText.length > 0 ? to.port : 80;
    if (!EqualsNoCase(to.host.str, to.host.length, String(m_parts.host.str, m_parts.host.length).c_str()) ||
        fromPort != toPort) {
        m_dropCredentials = true;
    }
    if (m_status == 303) m_redirectToGet = true;
    CancelTimers();
    m_socket.ClearReadCallback();
    FinishConnection(m_drained);
    m_currentUrl = next;
    Connect();
}

// Refusals (a scheme this client does not speak, a request text with line breaks) and failures
// inside the body stream, where the caller already holds part of the body, are not retried.
void Http::Fail(int code, bool mayRetry) {
    CancelTimers();
    const bool failedBeforeResponse = m_reused && m_held == 0 && m_headerLength == 0 &&
                                      (m_state == HttpStateSendingHeader || m_state == HttpStateSendingBody ||
                                       m_state == HttpStateReceivingHeader);
    m_state = HttpStateFailed;
    m_error = code;
    m_streamCallback.Clear();
    CloseSocket();
    if (mayRetry && failedBeforeResponse && (m_flags & kFlagRetryStale) && !m_staleRetried) {
        m_staleRetried = true;
        m_retryTimer = m_eventLoop->Schedule(this, &Http::OnRetry, 0, 0);
        return;
    }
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

void Http::ArmDataTimer() {
    if (m_dataTimer) m_dataTimer->Cancel();
    m_dataTimer = m_eventLoop->Schedule(this, &Http::OnDataTimeout, m_dataTimeout, 0);
}

void Http::OnDataTimeout(void*) {
    m_dataTimer = nullptr;
    if (m_state >= HttpStateSendingHeader && m_state <= HttpStateReceivingBody) Fail(HttpErrorTimeout);
}

void Http::CancelTimers() {
    if (m_connectTimer) {
        m_connectTimer->Cancel();
        m_connectTimer = nullptr;
    }
    if (m_dataTimer) {
        m_dataTimer->Cancel();
        m_dataTimer = nullptr;
    }
}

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
    if (posted->generation == self->m_generation) self->m_callback(self, posted->event);
    delete posted;
    self->Release();
}

// ---- stream -----------------------------------------------------------------------------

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
            if (remaining < want) want = static_cast<int>(remaining);
        }
        const int n = m_socket.Recv(buffer, want, 0);
        if (n == ErrorWouldBlock) {
            m_streamCallback = callback;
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
        const HttpChunkDecoder::Result r = m_chunks.Feed(static_cast<char*>(buffer), n, &decoded, &consumed);
        if (r == HttpChunkDecoder::kError) {
            Fail(HttpErrorChunked, false);
            return HttpErrorChunked;
        }
        m_streamBodyRead += decoded;
        m_stats.bodyBytesReceived += decoded;
        if (r == HttpChunkDecoder::kDone) {
            m_drained = consumed == n;
            m_contentLength = m_streamBodyRead;
        }
        if (decoded > 0) return decoded;
        // Only framing bytes: read on.
    }
}

int Http::StreamWrite(const void* data, int length, const AsyncStreamCallback& callback, RunLoop* loop) {
    if (m_state != HttpStateWriteStream) return HttpErrorState;
    if (length <= 0) return 0;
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
        FinishConnection(atEnd && (chunked ? m_drained : true));
        m_state = HttpStateCompleted;
        return 0;
    }
    return HttpErrorState;
}

}  // namespace http_v1
}  // namespace tw
