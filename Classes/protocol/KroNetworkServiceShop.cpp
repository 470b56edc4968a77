// Shops, equipment and forging.
#include "Classes/protocol/KroEquipReplies.h"
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/protocol/KroPlayerUpdateEvents.h"
#include "Classes/protocol/KroShopReplies.h"

namespace tw {
namespace Kro {

namespace {

// The result-only replies of the shop and the smithy: one reader per row.
using ResultReader = void (*)(tw::PacketReader&, KroNetworkServiceEvent&);

// Shared path of the replies that need no event class of their own: build a plain event of the
// given type, attach the request, let the row's reader fill it, raise it. OnFlushShopRes, for
// example, passes EventTypeFlushShop with ReadFlushShopRes. Raise comes in as a member pointer
// because access is checked where the pointer is named, inside the member functions, and not in
// this free function.
void RaiseResult(KroNetworkService& service, void (KroNetworkService::*raise)(KroNetworkServiceEvent&),
                 KroNetworkServiceEvent::EventType type, ResultReader read, tw::PacketReader& reader,
                 const tw::Ref<KroGameServerCommand>& command) {
    KroNetworkServiceEvent event(type);
    // Attached before the body is read, so the event carries its request however far the reader
    // gets.
    event.payload = command;
    read(reader, event);
    (service.*raise)(event);
}

}  // namespace

void KroNetworkService::OnGetShopInfoRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                         tw::Ref<KroGameServerCommand> command) {
    // Kept apart from RaiseResult because this reader fills a KroGetShopInfoEvent, while
    // RaiseResult builds only the plain base event.
    KroGetShopInfoEvent event;
    event.payload = command;
    ReadShopInfoRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnBuyShopItemRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                         tw::Ref<KroGameServerCommand> command) {
    RaiseResult(*this, &KroNetworkService::Raise, KroNetworkServiceEvent::EventTypeBuyShopItem,
                ReadBuyShopItemRes, reader, command);
}

void KroNetworkService::OnFlushShopRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                       tw::Ref<KroGameServerCommand> command) {
    RaiseResult(*this, &KroNetworkService::Raise, KroNetworkServiceEvent::EventTypeFlushShop,
                ReadFlushShopRes, reader, command);
}

void KroNetworkService::OnShopOpenRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                      tw::Ref<KroGameServerCommand> command) {
    RaiseResult(*this, &KroNetworkService::Raise, KroNetworkServiceEvent::EventTypeShopOpen, ReadShopOpenRes,
                reader, command);
}

void KroNetworkService::OnUpgradeEquipRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                          tw::Ref<KroGameServerCommand> command) {
    KroNetworkServiceEvent event(KroNetworkServiceEvent::EventTypeUpgradeEquip);
    event.payload = command;
    tw::Ref<KroPlayerCharacter> updated;
    // The reader works on the stored player record as well as on the event, and can hand back a
    // hero through the last argument; the reference stays null when it does not.
    ReadUpgradeEquipRes(reader, m_playerInfo, event, &updated);
    if (updated) {
        KroCharacterUpdateEvent update;
        // The hero object itself is stored in the update, not the reference, so the event holds
        // its own copy.
        update.characters.push_back(*updated);
        // Raised ahead of the upgrade result, so the hero's new values are announced before the
        // answer to the request. Without a hero only the result goes out.
        Raise(update);
    }
    Raise(event);
}

void KroNetworkService::OnEquipCharRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                       tw::Ref<KroGameServerCommand> command) {
    RaiseResult(*this, &KroNetworkService::Raise, KroNetworkServiceEvent::EventTypeEquipChar,
                ReadEquipCharRes, reader, command);
}

void KroNetworkService::OnForgeEquipRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                        tw::Ref<KroGameServerCommand> command) {
    RaiseResult(*this, &KroNetworkService::Raise, KroNetworkServiceEvent::EventTypeForgeEquip,
                ReadForgeEquipRes, reader, command);
}

void KroNetworkService::OnForgeCharRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                       tw::Ref<KroGameServerCommand> command) {
    RaiseResult(*this, &KroNetworkService::Raise, KroNetworkServiceEvent::EventTypeForgeChar,
                ReadForgeCharRes, reader, command);
}

}  // namespace Kro
}  // namespace tw
