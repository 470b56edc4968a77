/*
 * Gives the guild screens one way to the network handler and to the player's guild data. Each call
 * fetches the handler afresh and tolerates its absence: reads then give 0 or null, and writes and
 * sends do nothing.
 */
#include "Classes/guild/GuildNet.h"

#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroPlayerInfo.h"

namespace GuildNet {

namespace {

// The handler's slot of the own guild record.
constexpr int kOwnGuild = 0;

// Null without a handler as well as without a record, so callers need a single check.
tw::Kro::KroPlayerInfo* playerRecord() {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    return handler ? handler->getKroPlayerInfo() : nullptr;
}

}  // namespace

uint32_t guildId() {
    tw::Kro::KroPlayerInfo* record = playerRecord();
    return record ? record->guildId : 0;
}

void setGuildId(uint32_t id) {
    if (tw::Kro::KroPlayerInfo* record = playerRecord()) record->guildId = id;
}

tw::Kro::KroGuildDetail* ownGuild() {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    return handler ? handler->getGuildDetail(kOwnGuild).Get() : nullptr;
}

void setOwnGuild(const tw::Ref<tw::Kro::KroGuildDetail>& detail) {
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
        handler->setGuildDetail(kOwnGuild, detail);
}

void send(const tw::Ref<tw::Kro::KroGameServerCommand>& command, float delay) {
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
        handler->SendCommand(command, true, delay);
}

// Uses the guild id held at the moment of the call, so a changed id must be set first.
void askGuildInfo() { send(new tw::Kro::KroGameServerGuildInfoCommand(guildId())); }

}  // namespace GuildNet
