// The client's settings: options, request headers and body, and what the response left to read.
#include "framework/net/Http.h"

namespace tw {
namespace http_v1 {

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
    // Sets the fields missing from the list above, so settings and their defaults stand in one
    // place.
    RestoreDefaults();
}

Http::~Http() {
    // A new generation marks events posted before this point as belonging to an earlier exchange.
    // The timers are then cancelled before the socket and buffer they work with go away.
    ++m_generation;
    CancelTimers();
    if (m_retryTimer) m_retryTimer->Cancel();
    m_socket.Close();
    FreeBuffer();
}

// Covers the numeric settings, flags, counters and state. The URL, method, request headers and
// proxy texts are not touched here.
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
    // Replaces the whole word, so the chunked bit of a past response and the request body mode are
    // cleared as well.
    m_flags = kDefaultFlags;
    m_progressInterval = 1000;
    m_parts = UrlParts();
}

// False means an unknown kind or a text with a line break; the stored value then stays as it was.
bool Http::SetStringOption(int kind, const char* text) {
    String value(text);
    // A line break in any of these would end the request line early and let the rest of the
    // text pass as headers or as a request of its own.
    switch (kind) {
        case HttpOptionUrl:
            if (HasLineBreak(value)) return false;
            m_url = value;
            // During an exchange m_currentUrl is the address in use, perhaps that of a redirect,
            // and m_parts points into it, so a new URL must wait there.
            if (m_state == HttpStateIdle) m_currentUrl = value;
            return true;
        case HttpOptionMethod:
            if (HasLineBreak(value)) return false;
            m_method = value;
            return true;
        case HttpOptionProxyHost:
            if (HasLineBreak(value)) return false;
            m_proxyHost = value;
            // The flag follows the text: an empty host switches it off.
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
    // The switches take any nonzero value as on.
    auto setFlag = [this, value](uint32_t flag) {
        if (value != 0) {
            m_flags |= flag;
        } else {
            m_flags &= ~flag;
        }
    };
    // Buffer sizes start at 1, and the upper bound leaves some headroom below the largest int. A
    // refused value leaves the field unchanged.
    auto size = [value](int* field) {
        if (value < 1 || value > kMaxBufferSetting) return false;
        *field = static_cast<int>(value);
        return true;
    };
    // Counts may be zero: with a maximum of 0 redirects, the first one followed already fails in
    // Redirect.
    auto count = [value](int* field) {
        if (value < 0 || value > 0x7FFFFFFF) return false;
        *field = static_cast<int>(value);
        return true;
    };
    switch (kind) {
        case HttpOptionVersion:
            // Only the low two bits count, so 1 sets 0x800 and 5 does the same. With 0 here
            // FinishConnection never keeps the connection.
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
            // The two bits of the value land on bits 8 and 9: 1 sets kFlagBodyInMemory, 2 sets
            // kFlagBit9, 3 sets both. With bit 8 clear, UpdateLimit stops at the minimum body size
            // and leaves the rest to the read stream.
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
    // Without a loop from the caller, events go to the one current at this call.
    m_eventLoop = loop ? loop : RunLoop::GetCurrent();
}

void Http::SetRequestBody(int mode, const void* data, int length) {
    // An unknown mode counts as 0 and thus cannot spill into the flag bits beside the field.
    if (mode < 0 || mode > 2) mode = 0;
    m_flags = (m_flags & ~kBodyModeMask) | (static_cast<uint32_t>(mode) << kBodyModeShift);
    // Only the pointer is kept, so the caller's bytes must stay in place for as long as the
    // request may be sent, repeats included.
    m_body = static_cast<const char*>(data);
    // The length counts for a body in memory alone; other modes, a null pointer or a negative
    // length give 0.
    m_bodyLength = mode == HttpBodyMemory && data && length > 0 ? length : 0;
}

// The text handed out belongs to the header table and does not outlive a change or removal of that
// header. When the name is absent, the output is not written.
bool Http::GetRequestHeader(const char* name, const char** value) const {
    auto it = m_headers.find(String(name));
    if (it == m_headers.end()) return false;
    *value = it->second.c_str();
    return true;
}

bool Http::SetRequestHeader(const char* name, const char* value) {
    String key(name);
    if (key.IsEmpty() || HasLineBreak(key)) return false;
    // Null removes the header and succeeds even if it was not set; an empty text is stored as an
    // empty value.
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
    // The formatted text is a temporary that lives until the call returns, which is enough because
    // the table stores its own String.
    return SetRequestHeader(name, String::Format("%lld", static_cast<long long>(value)));
}

bool Http::SetRequestHeaderDate(const char* name, int64_t millisSinceEpoch) {
    return SetRequestHeader(name, FormatHttpDate(millisSinceEpoch));
}

bool Http::GetResponseHeader(const char* name, const char** value, int* length) const {
    // m_headerLength is set once a whole header has been parsed, so a header still arriving is not
    // searched.
    if (m_headerLength <= 0 || !m_buffer) return false;
    return FindResponseHeader(m_buffer, m_headerLength, name, value, length);
}

bool Http::GetResponseHeaderDate(const char* name, int64_t* millisSinceEpoch) const {
    const char* v = nullptr;
    int n = 0;
    // The parser runs only when the header was found, so it never sees the null pointer.
    return GetResponseHeader(name, &v, &n) && ParseHttpDate(v, n, millisSinceEpoch);
}

bool Http::GetResponseHeaderInt(const char* name, int64_t* value) const {
    const char* v = nullptr;
    int n = 0;
    return GetResponseHeader(name, &v, &n) && ParseHeaderInt(v, n, value);
}

// Any output may be null. With 320 bytes held and a header of 200, the body starts at offset 200
// and has 120 bytes. For a chunked response these are decoded bytes, and a content length of -1
// means it is not known.
void Http::GetResponse(int* status, int64_t* contentLength, const char** body, int* bodyLength) const {
    if (status) *status = m_status;
    if (contentLength) *contentLength = m_contentLength;
    const bool hasBody = m_buffer && m_headerLength > 0;
    if (body) *body = hasBody ? m_buffer + m_headerLength : nullptr;
    if (bodyLength) *bodyLength = hasBody ? m_held - m_headerLength : 0;
}

// One embedded stream serves both directions and the state decides which getter gives it out; in
// other states the answer is null. No reference is added here.
IAsyncStream* Http::GetWriteStream() { return m_state == HttpStateWriteStream ? &m_stream : nullptr; }
IAsyncStream* Http::GetReadStream() { return m_state == HttpStateReadStream ? &m_stream : nullptr; }

}  // namespace http_v1
}  // namespace tw
