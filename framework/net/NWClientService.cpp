#include "framework/net/NWClientService.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cstdlib>
#include <cstring>

#include "framework/core/ErrorCodes.h"
#include "framework/core/Log.h"
#include "framework/core/Time.h"
#include "framework/net/GivenBytes.h"

namespace tw {

NWClientService::NWClientService()
    : m_port(0),
      m_secondPort(0),
      m_state(StateIdle),
      m_client(nullptr),
      m_serialization(nullptr),
      m_decodeBuffer(nullptr),
      m_decodeBufferSize(0),
      m_receiveBuffer(nullptr),
      m_received(0),
      m_receiveBufferSize(0),
      m_sendBuffer(nullptr),
      m_sendBufferSize(0),
      m_queueHead(nullptr),
      m_queueTail(nullptr),
      m_queueCount(0),
      m_sending(nullptr),
      m_sentBytes(0),
      m_connectTimeout(kDefaultConnectTimeout),
      m_dataTimeout(kDefaultDataTimeout),
      m_dataScheduled(-1),
      m_writeInterest(false),
      m_loop(nullptr) {}

NWClientService::~NWClientService() {
    CancelTimers();
    m_socket.Close();
    DropQueue();
    std::free(m_decodeBuffer);
    std::free(m_receiveBuffer);
    std::free(m_sendBuffer);
}

Ref<NWClientService> CreateNWClientService() { return Ref<NWClientService>(new NWClientService()); }

void NWClientService::SetTimeout(int kind, int ms) {
    if (kind == TimeoutConnect) {
        m_connectTimeout = ms;
    } else if (kind == TimeoutData) {
        m_dataTimeout = ms;
    }
}

namespace {

// Replaces a buffer by a new one of `size` bytes (none for 0 or less).
void ReplaceBuffer(uint8_t** buffer, int* bufferSize, int size) {
    std::free(*buffer);
    *buffer = size > 0 ? static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size))) : nullptr;
    *bufferSize = *buffer ? size : 0;
}

}  // namespace

// The buffers are in use while a connection is up; changing them then would leave the receive
// loop and the writer on freed memory.
void* NWClientService::SetDecodeBufferSize(int size) {
    if (m_state == StateIdle) ReplaceBuffer(&m_decodeBuffer, &m_decodeBufferSize, size);
    return m_decodeBuffer;
}

void NWClientService::SetReceiveBufferSize(int size) {
    if (m_state != StateIdle) return;
    ReplaceBuffer(&m_receiveBuffer, &m_receiveBufferSize, size);
    m_received = 0;
}

void NWClientService::SetSendBufferSize(int size) {
    if (m_state != StateIdle) return;
    ReplaceBuffer(&m_sendBuffer, &m_sendBufferSize, size);
    m_writer.Reset(m_sendBuffer, static_cast<uint32_t>(m_sendBufferSize));
}

void NWClientService::SetClient(INWClient* client) {
    Ref<NWClientService> hold(this);
    if (m_client) m_client->HandleNWEvent(INWClient::EventDetach, nullptr, 0);
    m_client = client;
    if (m_client) m_client->HandleNWEvent(INWClient::EventAttach, nullptr, 0);
}

bool NWClientService::ParseAddress(const char* address, String* host, uint16_t* port) {
    if (address == nullptr) return false;
    const char* colon = std::strchr(address, ':');
    if (colon == nullptr) return false;
    const char* p = colon + 1;
    while (*p != '\0' && static_cast<unsigned char>(*p) < '!') ++p;
    int sign = 1;
    if (*p == '+' || *p == '-') {
        sign = *p == '-' ? -1 : 1;
        ++p;
    }
    if (*p < '0' || *p > '9') return false;
    uint16_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) value = static_cast<uint16_t>(value * 10 + (*p - '0'));
    *host = String(address, static_cast<int>(colon - address));
    *port = static_cast<uint16_t>(sign * value);
    return true;
}

void NWClientService::SetServerAddress(const char* host, int port) {
    m_host = host;
    m_port = static_cast<uint16_t>(port);
}

void NWClientService::SetSecondServerAddress(const char* host, int port) {
    m_secondHost = host;
    m_secondPort = static_cast<uint16_t>(port);
}

void NWClientService::SetServerAddress(const char* address) { ParseAddress(address, &m_host, &m_port); }

void NWClientService::SetSecondServerAddress(const char* address) {
    ParseAddress(address, &m_secondHost, &m_secondPort);
}

int NWClientService::Connect() {
    if (m_state != StateIdle) return 0;
    m_state = StateConnecting;
    m_loop = RunLoop::GetCurrent();
    // No descriptor is made here: the socket makes one of each address's family as it tries
    // them, so a server reachable only over IPv6 can be connected too.
    int result = m_socket.ConnectByName(
        m_host.c_str(), m_port, AsyncSocketConnectCallback(this, &NWClientService::OnConnectDone), m_loop);
    if (result != ErrorWouldBlock) {
        m_state = StateIdle;
        return 0;
    }
    ArmTimer(&m_connectTimer, &NWClientService::OnConnectTimeout, m_connectTimeout);
    return 1;
}

void NWClientService::Close() {
    if (m_state == StateIdle || m_state == StateClosing) return;
    m_state = StateClosing;
    // A timer left armed would fire into a later connection.
    CancelTimers();
    DropQueue();
    m_socket.Close();
    m_writeInterest = false;  // closing dropped the callbacks
    m_state = StateIdle;
}

PacketWriter* NWClientService::BeginPacket() {
    m_writer.Reset(m_sendBuffer, static_cast<uint32_t>(m_sendBufferSize));
    return &m_writer;
}

NWPacket* NWClientService::AllocPacket(int length) {
    if (length < 0) return nullptr;
    void* block;
    {
        std::lock_guard<std::mutex> lock(m_packetMutex);
        block = std::malloc(sizeof(NWPacket) + static_cast<size_t>(length));
    }
    if (block == nullptr) return nullptr;
    NWPacket* packet = static_cast<NWPacket*>(block);
    packet->next = nullptr;
    packet->prev = nullptr;
    packet->tag = nullptr;
    packet->length = length;
    packet->data = reinterpret_cast<uint8_t*>(packet + 1);
    return packet;
}

void NWClientService::FreePacket(NWPacket* packet) {
    std::lock_guard<std::mutex> lock(m_packetMutex);
    std::free(packet);
}

NWPacket* NWClientService::EncodePacket(PacketWriter* writer) {
    // A body with dropped writes, or longer than a frame can announce, never goes out.
    if (writer == nullptr || writer->Check() != PacketWriter::kOk) return nullptr;
    return EncodePacket(writer->GetBuffer(), static_cast<int>(writer->GetPosition()));
}

NWPacket* NWClientService::EncodePacket(const void* payload, int length) {
    if (m_serialization == nullptr || length < 0) return nullptr;
    const int room = m_serialization->GetEncodeLength(payload, length);
    NWPacket* packet = AllocPacket(room);
    if (packet == nullptr) return nullptr;
    const int n = m_serialization->Encode(packet->data, room, payload, length);
    if (n <= 0 || n > room) {
        FreePacket(packet);
        return nullptr;
    }
    packet->length = n;
    return packet;
}

void NWClientService::SendPacket(NWPacket* packet) {
    if (packet == nullptr) return;
    packet->next = nullptr;
    packet->prev = m_queueTail;
    if (m_queueTail) {
        m_queueTail->next = packet;
    } else {
        m_queueHead = packet;
    }
    m_queueTail = packet;
    ++m_queueCount;
    TrySend();
}

void NWClientService::ArmTimer(Ref<IRunLoopScheduled>* timer, void (NWClientService::*callback)(void*),
                               int ms) {
    if (*timer) (*timer)->Cancel();
    // Read before scheduling, so that the published deadline is never later than the time-out.
    const int64_t now = GetSteadyMillis();
    const int64_t delay = RunLoop::ClampDelay(ms);
    *timer = RunLoop::GetCurrent()->Schedule(this, callback, delay, 0);
    m_deadlines.Set(KindOf(timer), *timer ? now + delay : -1);
    if (timer == &m_dataTimer) m_dataScheduled = m_deadlines.Due(InputDeadlines::Data);
}

void NWClientService::RestartDataTimer() {
    // Moving the deadline of an armed timer is enough while it lies later than the timer's run:
    // the timer then waits out the rest. This spares a cancel and a schedule on every receive.
    const int64_t due = GetSteadyMillis() + RunLoop::ClampDelay(m_dataTimeout);
    if (m_dataTimer && due >= m_dataScheduled) {
        m_deadlines.Set(InputDeadlines::Data, due);
        return;
    }
    ArmTimer(&m_dataTimer, &NWClientService::OnDataTimeout, m_dataTimeout);
}

void NWClientService::CancelTimer(Ref<IRunLoopScheduled>* timer) {
    if (*timer) (*timer)->Cancel();
    timer->Reset();
    m_deadlines.Clear(KindOf(timer));
}

void NWClientService::CancelTimers() {
    CancelTimer(&m_dataTimer);
    CancelTimer(&m_connectTimer);
}

void NWClientService::DropQueue() {
    if (m_sending) FreePacket(m_sending);
    m_sending = nullptr;
    m_sentBytes = 0;
    NWPacket* p = m_queueHead;
    m_queueHead = m_queueTail = nullptr;
    m_queueCount = 0;
    while (p) {
        NWPacket* next = p->next;
        FreePacket(p);
        p = next;
    }
}

void NWClientService::RaiseEvent(INWClient::EventType event, const void* data, unsigned length) {
    if (m_client == nullptr) return;
    // The client may drop its last reference to us from inside the event.
    Ref<NWClientService> hold(this);
    m_client->HandleNWEvent(event, data, length);
}

void NWClientService::CloseWithEvent(INWClient::EventType event) {
    CancelTimers();
    DropQueue();
    m_socket.Close();
    m_writeInterest = false;  // closing dropped the callbacks
    m_received = 0;
    m_state = StateIdle;
    RaiseEvent(event, nullptr, 0);
}

void NWClientService::OnConnectTimeout(void*) {
    Ref<NWClientService> hold(this);
    Log("~~ OnConnectTimeout");
    CloseWithEvent(INWClient::EventErrorConnectTimeout);
}

void NWClientService::OnDataTimeout(void*) {
    Ref<NWClientService> hold(this);
    // Activity since the timer was set moved the deadline on (RestartDataTimer): wait out the rest.
    const int64_t left = m_deadlines.Due(InputDeadlines::Data) - GetSteadyMillis();
    if (left > 0) {
        ArmTimer(&m_dataTimer, &NWClientService::OnDataTimeout, static_cast<int>(left));
        return;
    }
    Log("~~ OnDataTimeout");
    CloseWithEvent(INWClient::EventErrorDataTimeout);
}

void NWClientService::OnConnectDone(AsyncSocket*, int result) {
    Ref<NWClientService> hold(this);
    CancelTimer(&m_connectTimer);
    if (m_state != StateConnecting) return;
    if (result != 0) {
        CloseWithEvent(INWClient::EventErrorSocketError);
        return;
    }
    m_received = 0;
    m_state = StateConnected;
    // Requests are small frames answered one by one: without this each waits out Nagle's delay
    // behind the server's delayed acknowledgement (about 40 ms on Linux).
    const int one = 1;
    m_socket.SetSockOpt(IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    m_socket.SetReadCallback(Callback1<void*>(this, &NWClientService::OnReadable), m_loop);
    RaiseEvent(INWClient::EventConnected, nullptr, 0);
    if (m_state != StateConnected) return;
    ArmTimer(&m_dataTimer, &NWClientService::OnDataTimeout, m_dataTimeout);
    // Frames queued while connecting leave now.
    if (m_queueHead) TrySend();
}

void NWClientService::OnReadable(void*) {
    if (m_socket.IsValid() && m_state == StateConnected) Receive(&NWClientService::ReadSocket, this);
}

void NWClientService::OnWritable(void*) {
    if (m_socket.IsValid() && m_state == StateConnected) TrySend();
}

int NWClientService::ReadSocket(void* self, void* into, int room) {
    return static_cast<NWClientService*>(self)->m_socket.Recv(into, room, 0);
}

bool NWClientService::ReceiveBytes(const void* data, int length) {
    if (m_state == StateIdle) {
        m_received = 0;
        m_state = StateConnected;
    }
    if (m_state != StateConnected || length <= 0) return m_state == StateConnected;
    GivenBytes given{data, length, false};
    Receive(&GivenBytes::Read, &given);
    return m_state == StateConnected;
}

void NWClientService::Receive(ReadFn read, void* source) {
    if (m_state != StateConnected) return;
    Ref<NWClientService> hold(this);
    for (;;) {
        const int room = m_receiveBufferSize - m_received;
        if (room <= 0 || m_serialization == nullptr) {
            CloseWithEvent(INWClient::EventErrorBadPacket);
            return;
        }
        const int n = read(source, m_receiveBuffer + m_received, room);
        if (n > 0) {
            m_received += n;
            m_bytesReceived += static_cast<uint64_t>(n);
            if (!DeliverFrames()) return;
            // A short read took all there was: the poller reports what comes next, so the read
            // that would only answer "would block" is saved.
            if (n < room && m_state == StateConnected) {
                RestartDataTimer();
                return;
            }
            continue;
        }
        if (n == 0 || n == ErrorConnectionReset) {
            CloseWithEvent(INWClient::EventErrorRemoteClose);
        } else if (n == ErrorWouldBlock) {
            RestartDataTimer();
        } else {
            CloseWithEvent(INWClient::EventErrorSocketError);
        }
        return;
    }
}

bool NWClientService::DeliverFrames() {
    for (;;) {
        const int length = m_serialization->GetPacketLength(m_receiveBuffer, m_received);
        if (length == -2) return true;
        // A frame that can never fit the receive buffer would stall the link: it is as bad as
        // one that cannot be measured.
        if (length <= 0 || length > m_receiveBufferSize) {
            CloseWithEvent(INWClient::EventErrorBadPacket);
            return false;
        }
        if (length > m_received) return true;
        const int n = m_serialization->Decode(m_decodeBuffer, m_decodeBufferSize, m_receiveBuffer, length);
        if (n <= 0) {
            CloseWithEvent(INWClient::EventErrorBadPacket);
            return false;
        }
        m_received -= length;
        std::memmove(m_receiveBuffer, m_receiveBuffer + length, static_cast<size_t>(m_received));
        RaiseEvent(INWClient::EventPacketData, m_decodeBuffer, static_cast<unsigned>(n));
        if (m_state != StateConnected) return false;
    }
}

void NWClientService::TrySend() {
    if (m_state != StateConnected) return;
    Ref<NWClientService> hold(this);
    // Sent at once while the socket takes the bytes; write interest (a change the poller must
    // hear of) only when it does not.
    for (;;) {
        NWPacket* packet = m_sending;
        if (packet == nullptr) {
            packet = m_queueHead;
            if (packet == nullptr) break;
            m_queueHead = packet->next;
            if (m_queueHead) {
                m_queueHead->prev = nullptr;
            } else {
                m_queueTail = nullptr;
            }
            --m_queueCount;
            packet->next = packet->prev = nullptr;
            m_sending = packet;
            m_sentBytes = 0;
        }
        const int n = m_socket.Send(packet->data + m_sentBytes, packet->length - m_sentBytes, MSG_NOSIGNAL);
        if (n > 0) {
            m_sentBytes += n;
            if (m_sentBytes == packet->length) {
                m_sending = nullptr;
                m_sentBytes = 0;
                RaiseEvent(INWClient::EventPacketSent, packet, 0);
                FreePacket(packet);
                if (m_state != StateConnected) return;
            }
        } else if (n == ErrorWouldBlock) {
            if (!m_writeInterest) {
                m_writeInterest = true;
                m_socket.SetWriteCallback(Callback1<void*>(this, &NWClientService::OnWritable), m_loop);
            }
            RestartDataTimer();
            return;
        } else {
            CloseWithEvent(INWClient::EventErrorSocketError);
            return;
        }
    }
    if (m_writeInterest) {
        m_writeInterest = false;
        m_socket.ClearWriteCallback();
    }
    if (!m_dataTimer) ArmTimer(&m_dataTimer, &NWClientService::OnDataTimeout, m_dataTimeout);
}

}  // namespace tw
