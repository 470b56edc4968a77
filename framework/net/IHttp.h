#pragma once

#include <cstdint>

#include "framework/core/Callback.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "framework/net/RunLoop.h"

namespace tw {

class IHttp;
class IAsyncStream;

// Completion of a stream operation that answered "not yet": called on its loop with the stream.
using AsyncStreamCallback = Callback1<IAsyncStream*>;

// A byte stream whose operations may answer "not yet" (-2) and call back when they can go on.
class IAsyncStream : public IRefCounted {
  public:
    // Bytes read, 0 at the end, -2 not yet (the callback runs when data arrives), or an error.
    virtual int Read(void* buffer, int size, const AsyncStreamCallback& callback, RunLoop* loop) = 0;
    // Bytes written, -2 not yet (the callback runs when the stream can take more), or an error.
    virtual int Write(const void* data, int length, const AsyncStreamCallback& callback, RunLoop* loop) = 0;
    // 0, or -29 when the current state does not allow it.
    virtual int Close() = 0;

  protected:
    ~IAsyncStream() override {}
};

// What the client reports to its event callback (on the event loop, after the state changed).
enum HttpEvent {
    EventHeaderSent = 1,          // the request header was written, or the streamed body may be written
    EventRequestSent = 2,         // the whole request was written
    EventCompleted = 3,           // the whole response is in memory
    EventCompletedPartially = 4,  // the header is in memory; read the rest through GetReadStream
    EventError = 5,               // the exchange failed: GetError
    EventProgressNotify = 6,      // bytes moved (at most once per progress interval)
};

// "EventHeaderSent" ... "EventProgressNotify"; "EventUnknown" for any other value.
const char* HttpEventName(int event);

enum HttpError {
    HttpErrorNone = 0,
    HttpErrorSocket = -2,             // send or receive failed
    HttpErrorRequest = -3,            // the request text could not be built (also: CR or LF in it)
    HttpErrorChunked = -4,            // malformed chunked body, or the connection closed inside it
    HttpErrorClosed = -5,             // closed before the header or the announced length was complete
    HttpErrorTooLarge = -6,           // the response does not fit the maximum buffer
    HttpErrorBadHeader = -7,          // the response header cannot be parsed
    HttpErrorHeaderTooLarge = -8,     // the response header does not fit the receive buffer
    HttpErrorTooManyRedirects = -9,   // more redirects than the maximum
    HttpErrorRelativeRedirect = -10,  // a relative redirect while the current URL has no "://"
    HttpErrorConnect = -11,           // connect failed or timed out; also a scheme this client refuses
    HttpErrorBodyTooLarge = -12,      // the body does not fit and partial completion is off
    HttpErrorTimeout = -14,           // no data for the data time-out
    HttpErrorState = -29,             // the current state does not allow the operation
};

enum HttpState {
    HttpStateIdle = 0,
    HttpStateConnecting = 2,
    HttpStateSendingHeader = 3,
    HttpStateSendingBody = 4,
    HttpStateReceivingHeader = 5,
    HttpStateReceivingBody = 6,
    HttpStateCompleted = 7,
    HttpStateReadStream = 8,  // the rest of the response body is read through the stream
    HttpStateFailed = 9,
    HttpStateWriteStream = 10,  // the request body is written through the stream
};

// Kinds of SetStringOption.
enum HttpStringOption {
    HttpOptionUrl = 1,
    HttpOptionMethod = 2,
    HttpOptionProxyHost = 7,
    HttpOptionRequestLine = 11,  // replaces the whole request line
};

// Kinds of SetOption.
enum HttpOption {
    HttpOptionVersion = 3,         // 0 HTTP/1.0, else HTTP/1.1
    HttpOptionConnectTimeout = 4,  // ms
    HttpOptionDataTimeout = 5,     // ms
    HttpOptionMaxRetries = 6,
    HttpOptionProxyPort = 8,
    HttpOptionUseProxy = 9,
    HttpOptionStandardHeaders = 10,
    HttpOptionInitialBuffer = 12,
    HttpOptionMinBodyBuffer = 13,
    HttpOptionFollowRedirects = 14,
    HttpOptionFlag10 = 15,
    HttpOptionMaxBuffer = 16,
    HttpOptionGrowthStep = 17,
    HttpOptionBodyInMemory = 18,  // flags 8-9 (value AND 3)
    HttpOptionMaxRedirects = 19,
    HttpOptionKeepAlive = 20,
    HttpOptionProgressEvents = 21,
    HttpOptionProgressInterval = 22,  // ms
    HttpOptionRequestSentEvent = 23,
    HttpOptionHeaderSentEvent = 24,
    HttpOptionFailOnPartial = 25,
};

// Request body modes of SetRequestBody.
enum HttpBodyMode {
    HttpBodyNone = 0,
    HttpBodyMemory = 1,    // the given bytes (not copied: they must outlive the exchange)
    HttpBodyStreamed = 2,  // written by the caller through GetWriteStream
};

struct HttpStatistics {
    int64_t bytesSent = 0;
    int64_t bytesReceived = 0;
    int64_t bodyBytesSent = 0;
    int64_t bodyBytesReceived = 0;
};

// (client, event) on the event loop.
using HttpEventCallback = Callback2<IHttp*, int>;

// An asynchronous HTTP/1.0 and 1.1 client over plain TCP. Use it from the thread of its event loop.
//   Ref<IHttp> http = CreateHttp();
//   http->SetStringOption(HttpOptionUrl, "http://127.0.0.1:8000/file.bin");
//   http->SetEventCallback(HttpEventCallback(&OnHttpEvent, ctx), nullptr);
//   http->Start();
//   ... OnHttpEvent(ctx, http, EventCompleted): http->GetResponse(&status, &length, &body, &bodyLength);
class IHttp : public IRefCounted {
  public:
    // False when the text is refused (CR or LF in the URL, the method or the request line).
    virtual bool SetStringOption(int kind, const char* text) = 0;
    // False for an unknown kind.
    virtual bool SetOption(int kind, int64_t value) = 0;
    // Loop null: the calling thread's current loop.
    virtual void SetEventCallback(const HttpEventCallback& callback, RunLoop* loop) = 0;
    virtual void SetRequestBody(int mode, const void* data, int length) = 0;
    // Starts the exchange; the outcome arrives as events. 0, or HttpErrorState without an event
    // callback or while an exchange runs.
    virtual int Start() = 0;
    virtual int GetState() const = 0;
    virtual int GetError() const = 0;
    virtual void GetStatistics(HttpStatistics* out) const = 0;
    // Cancel, then Start on the event loop.
    virtual void Restart() = 0;
    // Stops the exchange without an event and returns to idle (the settings stay).
    virtual void Cancel() = 0;
    // Cancel, then forgets the texts, the headers and every setting.
    virtual void Reset() = 0;

    virtual bool GetRequestHeader(const char* name, const char** value) const = 0;
    // A null value removes the entry. False (nothing stored) when the name is empty or either
    // text holds CR or LF.
    virtual bool SetRequestHeader(const char* name, const char* value) = 0;
    virtual bool SetRequestHeaderInt(const char* name, int64_t value) = 0;
    // Written as "Sun, 06 Nov 1994 08:49:37 GMT" (UTC, English names).
    virtual bool SetRequestHeaderDate(const char* name, int64_t millisSinceEpoch) = 0;

    // The first response header of that name (without regard to case); `value` points into the
    // client's buffer and has `length` bytes.
    virtual bool GetResponseHeader(const char* name, const char** value, int* length) const = 0;
    virtual bool GetResponseHeaderDate(const char* name, int64_t* millisSinceEpoch) const = 0;
    virtual bool GetResponseHeaderInt(const char* name, int64_t* value) const = 0;
    // Status, content length (-1 unknown), the body held in memory (NUL after it when complete).
    virtual void GetResponse(int* status, int64_t* contentLength, const char** body,
                             int* bodyLength) const = 0;

    // The stream in write mode (state 10), else null.
    virtual IAsyncStream* GetWriteStream() = 0;
    // The stream in read mode (state 8), else null.
    virtual IAsyncStream* GetReadStream() = 0;

    virtual void SetUserData(void* data) = 0;
    virtual void* GetUserData() const = 0;

  protected:
    ~IHttp() override {}
};

// A new client with the default settings.
Ref<IHttp> CreateHttp();

}  // namespace tw
