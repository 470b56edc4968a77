#pragma once

#include <cstdint>

#include "Classes/protocol/KroMessageCodes.h"
#include "framework/core/ListT.h"
#include "framework/core/Object.h"
#include "framework/net/PacketWriter.h"

namespace tw {
namespace Kro {

// One request to the game server: its request code, the code of the reply that completes it (0 when
// none is expected) and the body it writes. Built on the heap with count 0; the first tw::Ref owns
// it and the last release deletes it. The links put it in the protocol client's pending or in-flight
// list (one at a time).
class KroGameServerCommand : public tw::RefCountedV, public tw::ListNodeT<KroGameServerCommand> {
  public:
    KroGameServerCommand(uint16_t requestCode, uint16_t responseCode)
        : m_requestCode(requestCode), m_responseCode(responseCode) {}

    // Writes the body only: the protocol client has already written the code and the sequence.
    virtual void WritePacket(tw::PacketWriter& writer);

    uint16_t GetRequestCode() const { return m_requestCode; }
    uint16_t GetResponseCode() const { return m_responseCode; }
    bool ExpectsReply() const { return m_responseCode != 0; }

    uint16_t GetSequence() const { return m_sequence; }
    void SetSequence(uint16_t sequence) { m_sequence = sequence; }
    // When set the protocol client keeps the sequence already in the command.
    bool GetKeepSequence() const { return m_keepSequence != 0; }
    void SetKeepSequence(bool keep) { m_keepSequence = keep ? 1 : 0; }
    bool GetShowWaiting() const { return m_showWaiting != 0; }
    void SetShowWaiting(bool show) { m_showWaiting = show ? 1 : 0; }
    uint32_t GetReserved() const { return m_reserved; }

  protected:
    ~KroGameServerCommand() override {}

  private:
    uint16_t m_requestCode;
    uint16_t m_sequence = 0;
    uint16_t m_responseCode;
    uint8_t m_keepSequence = 0;
    uint8_t m_showWaiting = 0;
    uint32_t m_reserved = 0;
};

}  // namespace Kro
}  // namespace tw
