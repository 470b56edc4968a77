// The process-wide channel: the one concrete channel of this program, made on first use. Apart from
// KroChannelService so that the base does not reach down into the channel built on it.
#include "Classes/app/services/KroChannelService.h"
#include "Classes/app/services/KroChannelTWIOS.h"
#include "Classes/protocol/KroRechargeReplies.h"

KroChannelService* KroChannelService::m_pChannelInstance = nullptr;

namespace {

// The protocol layer reads the wares layout by the channel's id.
uint32_t ProtocolChannelId() {
    KroChannelService* channel = KroChannelService::getInstance();
    return channel ? channel->m_channelId : tw::Kro::kKroDefaultChannelId;
}

}  // namespace

KroChannelService* KroChannelService::getInstance() {
    if (!m_pChannelInstance) {
        m_pChannelInstance = KroChannelTWIOS::create();
        if (m_pChannelInstance) tw::Kro::KroSetChannelIdHook(&ProtocolChannelId);
    }
    return m_pChannelInstance;
}

void KroChannelService::destroyInstance() {
    tw::Kro::KroSetChannelIdHook(nullptr);
    eng::safeRelease(m_pChannelInstance);
    m_pChannelInstance = nullptr;
}
