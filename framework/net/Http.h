#pragma once

#include <cstdint>

#include "framework/core/StringT.h"
#include "framework/net/AsyncSocket.h"
#include "framework/net/HttpChunkDecoder.h"
#include "framework/net/HttpText.h"
#include "framework/net/IHttp.h"
#include "framework/net/NetworkAwaiter.h"
#include "framework/net/Url.h"

namespace tw {
namespace http_v1 {

class Http;

// The client's body stream: read mode for the rest of a response body that did not fit in
// memory, write mode for a streamed request body. Counted through its client.
class HttpAsyncStream : public IAsyncStream {
  public:
    explicit HttpAsyncStream(Http* owner) : m_owner(owner) {}
    int AddRef() override;
    int Release() override;
    int Read(void* buffer, int size, const AsyncStreamCallback& callback, RunLoop* loop) override;
    int Write(const void* data, int length, const AsyncStreamCallback& callback, RunLoop* loop) override;
    int Close() override;
    // Embedded in its client, which ends it.
    ~HttpAsyncStream() override {}

  private:
    Http* m_owner;
};

// HTTP/1.0 and 1.1 over plain TCP: one request, the response in a growing buffer (chunked
// bodies decoded in place), redirects, retries and time-outs; events posted to the event loop.
// Its connect and data time-outs are network deadlines that a virtual clock does not run past
// without first waiting on the network (tw::InputDeadlines).
class Http : public RefCountedImpl<IHttp> {
  public:
    // Flag bits.
    enum : uint32_t {
        kFlagProxyHost = 1u << 0,
        kFlagProxy = 1u << 1,
        kFlagStandardHeaders = 1u << 2,
        kFlagFollowRedirects = 1u << 3,
        kFlagKeepAlive = 1u << 4,
        kFlagOpen = 1u << 5,
        kFlagProgress = 1u << 6,
        kFlagChunked = 1u << 7,
        kFlagBodyInMemory = 1u << 8,
        kFlagBit9 = 1u << 9,
        // A reused keep-alive connection that fails before any response byte is tried once more
        // on a fresh connection (the peer may have dropped it while it was idle).
        kFlagRetryStale = 1u << 10,
        kVersionShift = 11,
        kVersionMask = 3u << kVersionShift,
        kBodyModeShift = 13,
        kBodyModeMask = 7u << kBodyModeShift,
        kFlagHeaderSentEvent = 1u << 16,
        kFlagRequestSentEvent = 1u << 17,
        kFlagFailOnPartial = 1u << 18,
        kDefaultFlags = kFlagStandardHeaders | kFlagFollowRedirects | kFlagKeepAlive | kFlagBodyInMemory |
                        kFlagRetryStale | (1u << kVersionShift),
    };

    Http();

    bool SetStringOption(int kind, const char* text) override;
    bool SetOption(int kind, int64_t value) override;
    void SetEventCallback(const HttpEventCallback& callback, RunLoop* loop) override;
    void SetRequestBody(int mode, const void* data, int length) override;
    int Start() override;
    int GetState() const override { return m_state; }
    int GetError() const override { return m_error; }
    void GetStatistics(HttpStatistics* out) const override { *out = m_stats; }
    void Restart() override;
    void Cancel() override;
    void Reset() override;

    bool GetRequestHeader(const char* name, const char** value) const override;
    bool SetRequestHeader(const char* name, const char* value) override;
    bool SetRequestHeaderInt(const char* name, int64_t value) override;
    bool SetRequestHeaderDate(const char* name, int64_t millisSinceEpoch) override;
    bool GetResponseHeader(const char* name, const char** value, int* length) const override;
    bool GetResponseHeaderDate(const char* name, int64_t* millisSinceEpoch) const override;
    bool GetResponseHeaderInt(const char* name, int64_t* value) const override;
    void GetResponse(int* status, int64_t* contentLength, const char** body, int* bodyLength) const override;

    IAsyncStream* GetWriteStream() override;
    IAsyncStream* GetReadStream() override;

    void SetUserData(void* data) override { m_userData = data; }
    void* GetUserData() const override { return m_userData; }

    uint32_t GetFlags() const { return m_flags; }
    const String& GetCurrentUrl() const { return m_currentUrl; }
    // True while an open connection may carry the next exchange (drained, kept open by the peer).
    bool HasReusableConnection() const { return m_reusable && m_socket.IsValid(); }
    // The earlier of the armed connect and data time-outs (steady milliseconds), -1 for none.
    int64_t GetInputDeadline() const { return m_deadlines.GetInputDeadline(); }

    // The response reading over given bytes instead of the socket's, for the fuzz target. An idle
    // client takes its request as sent (the URL and method set); then the bytes arrive as reads of
    // them would, cut to the buffer's room, and a call with none is the peer closing. Without an
    // event loop nothing is posted or retried, and a redirect taken ends the exchange with
    // HttpErrorState where it would connect. Answers the state.
    int FeedResponse(const char* data, int length);

  protected:
    ~Http() override;

  private:
    friend class HttpAsyncStream;

    // The largest buffer size a setting may ask for.
    static constexpr int kMaxBufferSetting = 0x7FFFFFF0;

    void RestoreDefaults();
    void Connect();
    void OnConnected(AsyncSocket* socket, int result);
    void BeginRequest();
    void SendRequest();
    void RequestOut();
    void OnWritable(void* arg);
    void OnReadable(void* arg);
    // One read into `into` of at most `room` bytes: a count, 0 at the end, or an error code.
    using ReadFn = int (*)(void* source, void* into, int room);
    static int ReadSocket(void* self, void* into, int room);
    void ReadResponse(ReadFn read, void* source);
    void ResetResponse();
    void OpenResponse();
    bool RequestHasNoBody() const;
    void ReceiveBytes(int n);
    void ReceiveBody(int first, int n);
    bool UpdateLimit();
    void PeerClosed();
    void Complete(bool bodyComplete);
    void Redirect();
    void FinishConnection(bool drained);
    void Fail(int code, bool mayRetry = true);
    void CloseSocket();
    void ArmConnectTimer();
    void ArmDataTimer();
    void CancelConnectTimer();
    void CancelTimers();
    bool ReserveBuffer(int capacity);
    void FreeBuffer();
    void MovedBytes();
    void PostEvent(int event);
    static void DeliverEvent(void* context, void* arg);
    void OnConnectTimeout(void* arg);
    void OnDataTimeout(void* arg);
    void OnRetry(void* arg);
    void OnRestart(void* arg);
    bool BodyHasNoBytes() const;

    // Stream side.
    int StreamRead(void* buffer, int size, const AsyncStreamCallback& callback, RunLoop* loop);
    int StreamWrite(const void* data, int length, const AsyncStreamCallback& callback, RunLoop* loop);
    int StreamClose();
    void OnStreamReady(void* arg);

    HeaderTable m_headers;
    String m_url;
    String m_currentUrl;
    String m_method;
    String m_proxyHost;
    String m_requestLine;
    String m_connectionHost;
    uint16_t m_connectionPort;
    uint16_t m_proxyPort;

    int m_maxRetries;
    int m_retries;
    int m_maxRedirects;
    int m_redirects;
    int64_t m_connectTimeout;
    int64_t m_dataTimeout;
    int m_status;
    int m_initialBuffer;
    int m_minBodyBuffer;
    int m_maxBuffer;
    int m_growthStep;

    int m_state;
    int m_error;
    uint32_t m_flags;

    UrlParts m_parts;  // views into m_currentUrl
    AsyncSocket m_socket;

    HttpEventCallback m_callback;
    RunLoop* m_eventLoop;

    char* m_buffer;
    int m_limit;
    int m_held;
    int m_capacity;
    int m_headerLength;

    const char* m_body;
    int m_bodyLength;
    int m_bodySent;

    int64_t m_contentLength;
    HttpChunkDecoder m_chunks;
    ResponseHead m_head;

    int64_t m_progressInterval;
    int64_t m_lastProgress;
    HttpStatistics m_stats;

    HttpAsyncStream m_stream;
    void* m_userData;
    Ref<IRunLoopScheduled> m_connectTimer;
    Ref<IRunLoopScheduled> m_dataTimer;
    Ref<IRunLoopScheduled> m_retryTimer;
    InputDeadlines m_deadlines;  // when the connect and data timers fall due

    String m_requestText;
    int m_requestSent;
    uint32_t m_generation;  // events of an earlier exchange are dropped
    bool m_reusable;        // the open connection is drained and the peer keeps it open
    bool m_reused;          // this exchange runs on a kept connection
    bool m_staleRetried;
    bool m_peerClosed;
    bool m_drained;          // nothing of the response is left unread on the connection
    bool m_dropCredentials;  // a redirect went to another host
    bool m_redirectToGet;    // a 303 turned the request into a GET without body
    bool m_noBody;           // the response carries no body whatever its header says (HEAD, 204, 304)

    AsyncStreamCallback m_streamCallback;
    int64_t m_streamBodyRead;  // body bytes handed out through the stream
};

}  // namespace http_v1
}  // namespace tw
