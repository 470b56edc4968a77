// Result-byte replies, exchanges and hero growth.
#include "Classes/protocol/KroExchangeReplies.h"
#include "Classes/protocol/KroNetworkService.h"

namespace tw {
namespace Kro {

// Serves all KRO_SIMPLE rows of the dispatch table, which supply the type, so such a reply needs a
// row but no parser of its own. The matched command is not passed in, hence payload stays null.
void KroNetworkService::OnSimpleRes(KroNetworkServiceEvent::EventType type, tw::PacketReader& reader) {
    KroNetworkServiceEvent event(type);
    ReadSimpleRes(reader, event);
    Raise(event);
}

void KroNetworkService::onGoldExchangeRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                          tw::Ref<KroGameServerCommand>) {
    // The command parameter is unnamed and payload is left null, unlike in the other parsers
    // below, so a receiver cannot get back to the request from this event.
    KroNetworkServiceEvent event(KroNetworkServiceEvent::EventTypeGoldExchange);
    ReadGoldExchangeRes(reader, Draft(), event);
    Raise(event);
}

void KroNetworkService::onCodeExchangeRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                          tw::Ref<KroGameServerCommand> command) {
    KroCodeExchangeEvent event;
    event.payload = command;
    ReadCodeExchangeRes(reader, event);
    // Raised whatever result the reader stored, so refusals reach the receiver the same way as
    // successes.
    Raise(event);
}

void KroNetworkService::onCharacterAddExpRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                             tw::Ref<KroGameServerCommand> command) {
    KroNetworkServiceEvent event(KroNetworkServiceEvent::EventTypeCharacterAddExp);
    event.payload = command;
    ReadCharacterAddExpRes(reader, event);
    Raise(event);
}

void KroNetworkService::onCharacterUpgradeGradeRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                                   tw::Ref<KroGameServerCommand> command) {
    KroCharacterUpgradeGradeEvent event;
    event.payload = command;
    // The reader also needs the request's own class. The cast gives null when no request in flight
    // matched the code or when it is of another class, so the second argument can be null; payload
    // keeps the base reference either way.
    ReadCharacterUpgradeGradeRes(
        reader, dynamic_cast<KroGameServerCharacterUpgradeGradeCommand*>(command.Get()), event);
    Raise(event);
}

void KroNetworkService::onCharacterUpgradeStarRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                                  tw::Ref<KroGameServerCommand> command) {
    KroCharacterUpgradeStarEvent event;
    event.payload = command;
    ReadCharacterUpgradeStarRes(
        reader, dynamic_cast<KroGameServerCharacterUpgradeStarCommand*>(command.Get()), event);
    Raise(event);
}

void KroNetworkService::onCharacterUpgradeSkillRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                                   tw::Ref<KroGameServerCommand> command) {
    KroCharacterUpgradeSkillEvent event;
    event.payload = command;
    ReadCharacterUpgradeSkillRes(reader, event);
    Raise(event);
}

void KroNetworkService::onPlayerUpdateDataRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                              tw::Ref<KroGameServerCommand> command) {
    KroPlayerUpdateDataEvent event;
    event.payload = command;
    // The same downcast as in the two upgrade parsers above, with the same possible null.
    ReadPlayerUpdateDataRes(reader, dynamic_cast<KroGameServerUpdatePlayerDataCommand*>(command.Get()),
                            event);
    Raise(event);
}

void KroNetworkService::onUpdateNewhandGuideRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                                tw::Ref<KroGameServerCommand> command) {
    // There is no data class for this reply, so the plain event has to be given its type here.
    KroNetworkServiceEvent event(KroNetworkServiceEvent::EventTypeUpdateNewhandGuide);
    event.payload = command;
    ReadUpdateNewhandGuideRes(reader, event);
    Raise(event);
}

}  // namespace Kro
}  // namespace tw
