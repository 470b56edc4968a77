// How the guild screens reach the server and the player's own guild record: every guild request
// carries the player record's guild id and goes through the network handler with its waiting layer.
#pragma once

#include <cstdint>

#include "Classes/protocol/KroGameServerCommand.h"
#include "Classes/protocol/KroGuildReplies.h"
#include "framework/core/Ref.h"

namespace GuildNet {

// The waiting layer's delays of the guild requests (the tribute hall and joining put it up at once).
constexpr float kWaitDelay = 1.0f;
constexpr float kWaitAtOnce = 0.0f;

// The player record's guild id, 0 when there is none (or no record).
uint32_t guildId();
void setGuildId(uint32_t id);
// The own guild record the headquarters keeps, or null.
tw::Kro::KroGuildDetail* ownGuild();
void setOwnGuild(const tw::Ref<tw::Kro::KroGuildDetail>& detail);

void send(const tw::Ref<tw::Kro::KroGameServerCommand>& command, float delay = kWaitDelay);
// Asks for the own guild's information again: after a change, so that the record follows the server.
void askGuildInfo();

}  // namespace GuildNet
