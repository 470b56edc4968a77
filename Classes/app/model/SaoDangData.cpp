/*
 * Converts one sweep round into the object the popup shows, and keeps the single process-wide
 * popup function.
 */
#include "Classes/app/model/SaoDangData.h"

#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/protocol/KroStoryBattle.h"

SaoDangData* SaoDangData::create(const tw::Kro::KroPveMopUpItem& round) {
    auto* data = new SaoDangData();
    data->m_exp = round.exp;
    data->m_gold = round.gold;
    for (const tw::Kro::KroMailAttachment& reward : round.rewards) {
        tw::Ref<ItemValue> item = KroNetworkUitls::createItemValue(reward);
        if (item) data->m_rewards.push_back(item);
    }
    // The caller receives no reference of its own and must retain the result or store it in an
    // eng::Vector.
    data->autorelease();
    return data;
}

SaoDangData::ResultsPopup& SaoDangData::resultsPopup() {
    static ResultsPopup popup;
    return popup;
}
