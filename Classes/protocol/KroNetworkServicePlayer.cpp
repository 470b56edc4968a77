// The player cache's readers: the game-login reply, the player record and the player, item and hero
// updates.
#include <cstring>

#include "Classes/protocol/KroNetworkService.h"
#include "Classes/protocol/KroPlayerUpdateEvents.h"
#include "Classes/protocol/KroResultCodes.h"
#include "framework/core/Log.h"
#include "framework/core/Time.h"
#include "framework/io/PlatformFiles.h"

namespace tw {
namespace Kro {

namespace {

// Keeps the cached player in step with the server. A game-login reply replaces the player record
// and compares list versions; lists that are out of date are marked in m_listRefreshFlags, and
// FinishListReply clears each mark and carries the login on. Later pushes change the same cache
// and tell listeners through events. Most handlers share one rule: read the whole body into
// something temporary, check HasError, and only then touch the held data, so that a cut message
// cannot leave it half updated. Fields are read in wire order, so the order of the reads is part
// of the format.
constexpr int kEquipSlots = 6;
constexpr int kSkillSlots = 4;
constexpr uint32_t kPrefix = tw::PacketReader::kPrefixU16;

bool StartsWith(const tw::String& s, const char* prefix) {
    size_t n = std::strlen(prefix);
    return static_cast<size_t>(s.Length()) > n && std::strncmp(s.c_str(), prefix, n) == 0;
}

// The block both player updates carry: a flag, the auto-fight terms and the unlocked seats.
void ReadAutoFightAndSeats(tw::PacketReader& r, KroPlayerInfo& p) {
    // The block takes 13 bytes, one for the flag and six values of two. Both callers read further
    // or finish right behind it, so adding or dropping a field here shifts what follows in the
    // full record.
    p.reservedFlag = r.ReadU8() == 1;
    p.autoFightLevel = r.ReadU16();
    p.autoFightPrice = r.ReadU16();
    p.seatMask = r.ReadU16();
    p.reserved3 = r.ReadU16();
    p.reserved4 = r.ReadU16();
    p.reserved5 = r.ReadU16();
}

}  // namespace

// Decides whether a download entry offered by the server may be kept: the name must pass as a
// plain base name, and the address must start with one of two schemes and hold no blanks or
// control characters. ReadDownloadList drops entries that fail.
bool KroIsValidDownload(const KroDownloadInfo& info) {
    if (!tw::IsPlainBaseName(info.fileName.c_str(), info.fileName.Length())) return false;
    if (!StartsWith(info.url, "http://") && !StartsWith(info.url, "https://")) return false;
    for (int i = 0; i < info.url.Length(); ++i) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would
        // fail the test below as if they were control characters. A zero byte inside the counted
        // length is refused.
        unsigned char c = static_cast<unsigned char>(info.url.c_str()[i]);
        if (c <= ' ' || c == 0x7F) return false;
    }
    return true;
}

// Fills the record in place and reports nothing, so a caller that must survive a short body has to
// keep a copy and ask HasError afterwards, as OnLoginGameRes does. The item and hero lists are not
// part of this record; only their versions are.
void KroNetworkService::ReadPlayerInfo(tw::PacketReader& r, KroPlayerInfo& p) {
    p.playerId = r.ReadU32();
    r.ReadString(p.name, kPrefix);
    p.level = r.ReadU32();
    p.exp = r.ReadU32();
    p.guildId = r.ReadU32();
    p.gold = r.ReadU64();
    p.diamond = r.ReadU32();
    for (uint32_t& c : p.coins) c = r.ReadU32();
    p.vipLevel = r.ReadU32();
    p.vipExp = r.ReadU32();
    p.energy = r.ReadU32();
    p.energyMax = r.ReadU32();
    p.expMax = r.ReadU32();
    p.headId = r.ReadU32();
    p.reserved1 = r.ReadU32();
    p.progressChapter[0] = r.ReadU32();
    p.progressSection[0] = r.ReadU32();
    p.progressChapter[1] = r.ReadU32();
    p.progressSection[1] = r.ReadU32();
    p.itemListVersion = r.ReadU32();
    p.charListVersion = r.ReadU32();
    p.skillPoints = r.ReadU32();
    // The record may be filled again on a relogin or an update, and without this the guides would
    // pile up.
    p.finishedGuides.clear();
    uint32_t guides = r.ReadU8();
    p.finishedGuides.reserve(r.Bounded(guides, 1));
    for (uint32_t left = guides; r.Next(left);) {
        uint8_t g = r.ReadU8();
        if (!r.HasError()) p.finishedGuides.push_back(g);
    }
    p.chatFreeCount = r.ReadU32();
    p.goldBuyTotal = r.ReadU8();
    p.goldBuyLeft = r.ReadU8();
    p.goldBuyValueA = r.ReadU16();
    p.goldBuyValueB = r.ReadU16();
    p.energyBuyTotal = r.ReadU8();
    p.energyBuyLeft = r.ReadU8();
    p.energyBuyValueA = r.ReadU16();
    p.energyBuyValueB = r.ReadU16();
    p.skillPointBuyPrice = r.ReadU16();
    p.skillPointBuyValue = r.ReadU16();
    p.skillPointSeconds = r.ReadU16();
    p.reserved2 = r.ReadU32();
    ReadAutoFightAndSeats(r, p);
    p.freeRename = r.ReadU8() == 1;
    p.fieldFormationId = r.ReadU16();
    uint32_t levels = r.ReadU8();
    for (uint32_t i = 0, left = levels; r.Next(left); ++i) {
        uint32_t v = r.ReadU32();
        tw::PacketReader::PutAt(p.fieldAttributeLevels, i, v);  // past the 16th: read and dropped
    }
    // The slots come as pairs of position and id, and empty ones need not be named, so old ids are
    // cleared first. The position comes from the server, which is why PutAt does the storing
    // instead of a plain index.
    std::memset(p.fieldSlots, 0, sizeof p.fieldSlots);
    uint32_t pairs = r.ReadU8();
    for (uint32_t left = pairs; r.Next(left);) {
        uint8_t slot = r.ReadU8();
        uint32_t id = r.ReadU32();
        tw::PacketReader::PutAt(p.fieldSlots, slot, id);
    }
    p.recruitCountdownMs = static_cast<int64_t>(r.ReadU64());
    // The countdown is a length of time, so the local clock is noted beside it. With 60000 read
    // and the clock 15000 further on, 45000 are left.
    p.countdownBaseMs = static_cast<uint64_t>(tw::GetCurrentTimeMillis());
    p.fieldValue = r.ReadU32();
    // The keyed values close the record; a server that sends none leaves them all 0.
    std::memset(p.keyedValues, 0, sizeof p.keyedValues);
    uint32_t keyed = r.ReadU8();
    for (uint32_t left = keyed; r.Next(left);) {
        uint8_t key = r.ReadU8();
        uint32_t value = r.ReadU32();
        tw::PacketReader::PutAt(p.keyedValues, key, value);  // keys past 31: read and dropped
    }
}

void KroNetworkService::ReadDownloadList(tw::PacketReader& r) {
    const uint32_t version = r.ReadU32();
    std::vector<KroDownloadInfo> list;
    uint32_t n = r.ReadU16();
    // An entry takes at least 8 bytes: two empty strings with 2-byte lengths, and a 4-byte size.
    // The count alone is not trusted to size the reservation.
    list.reserve(r.Bounded(n, 8));
    int dropped = 0;
    for (uint32_t left = n; r.Next(left);) {
        KroDownloadInfo info;
        r.ReadString(info.url, kPrefix);
        r.ReadString(info.fileName, kPrefix);
        info.size = r.ReadU32();
        if (r.HasError()) break;
        if (KroIsValidDownload(info)) {
            list.push_back(info);
        } else {
            ++dropped;
        }
    }
    if (r.HasError()) return;  // a cut list is no list: the one offered before stays
    // The version and list change together, and the version is taken even when some entries were
    // refused.
    m_offeredResourceVersion = version;
    m_downloadList.swap(list);
    if (dropped) tw::Log("KroNetworkService: %d download entries refused (name or address)", dropped);
}

void KroNetworkService::OnLoginGameRes(uint16_t, uint16_t, tw::PacketReader& r) {
    // A login reply while already in the game is expected only during a relogin. Otherwise it is
    // ignored below without disturbing the session, whereas one in any other unexpected state ends
    // the connection.
    const bool reconnecting = m_loginState == LoginStateInGame && m_gameLink == GameLinkRelogin;
    if (m_loginState == LoginStateInGame && !reconnecting) return;
    if (m_loginState != LoginStateWaitLoginGame && !reconnecting) {
        m_loginState = LoginStateIdle;
        m_client->Close();
        ClearAllSecrets();
        RaiseSimple(KroNetworkServiceEvent::EventTypeConnection, KroResultWrongLoginState);
        return;
    }
    uint8_t result = r.ReadU8();
    if (result == 4) {
        KroUpdateAppEvent event;
        r.ReadString(event.firstText, kPrefix);
        r.ReadString(event.secondText, kPrefix);
        Raise(event);
        return;
    }
    if (result == 3) {
        // Result 3 offers resources instead of a login: the list is stored for later and listeners
        // are told, but the player record is not read.
        ReadDownloadList(r);
        RaiseSimple(KroNetworkServiceEvent::EventTypeResourceUpdate, KroResultOk);
        return;
    }
    if (result == 0) {
        // The versions must be saved before ReadPlayerInfo overwrites them, or the comparison
        // below would find no difference. The full copy is there to undo a failed read.
        const uint32_t oldItems = m_playerInfo.itemListVersion;
        const uint32_t oldChars = m_playerInfo.charListVersion;
        const KroPlayerInfo kept = m_playerInfo;
        ReadPlayerInfo(r);
        if (r.HasError()) {
            // A record cut short (or no result byte at all) is no login; the player held stays.
            m_playerInfo = kept;
            m_loginState = LoginStateIdle;
            m_gameLink = GameLinkNone;
            ClearAllSecrets();
            RaiseSimple(reconnecting ? KroNetworkServiceEvent::EventTypeConnection
                                     : KroNetworkServiceEvent::EventTypeLogin,
                        KroResultBadReply);
            return;
        }
        m_loginState = LoginStateInGame;
        if (!reconnecting) m_gameLink = GameLinkFirstLogin;
        // A list is fetched again when none was held (version 0) or when its version moved: 7 then
        // 8 asks for it, 7 then 7 does not, and 0 then 0 still does.
        if (oldItems == 0 || oldItems != m_playerInfo.itemListVersion) m_listRefreshFlags |= kRefreshItemList;
        if (oldChars == 0 || oldChars != m_playerInfo.charListVersion) m_listRefreshFlags |= kRefreshCharList;
        OnConnectedToGameServer();
        return;
    }
    tw::String message;
    r.ReadString(message, kPrefix);
    m_loginState = LoginStateIdle;
    m_gameLink = GameLinkNone;
    ClearAllSecrets();
    // The same refusal is told in two ways: losing a running session is a connection event, while
    // a first attempt that fails is a login event.
    if (reconnecting) {
        RaiseSimple(KroNetworkServiceEvent::EventTypeConnection, KroResultNotLoggedIn, message);
    } else {
        RaiseSimple(KroNetworkServiceEvent::EventTypeLogin, KroResultRefusedText, message);
    }
}

void KroNetworkService::OnUpdatePlayerInfoNotify(uint16_t, uint16_t, tw::PacketReader& r,
                                                 tw::Ref<KroGameServerCommand> command) {
    // One leading byte is stepped over before the record; it is not used.
    r.Skip(1);
    ReadPlayerInfo(r, Draft());
    RaiseSimple(KroNetworkServiceEvent::EventTypePlayerInfoNotify, KroResultOk, tw::String(), command.Get());
}

// Refreshes only the values that change often, in an order of its own and without a name, level or
// list versions. Fields not read here keep their value.
void KroNetworkService::OnUpdatePlayerInfoPartialNotify(uint16_t, uint16_t, tw::PacketReader& r) {
    KroPlayerInfo& p = Draft();
    r.Skip(1);
    p.gold = r.ReadU64();
    p.diamond = r.ReadU32();
    for (uint32_t& c : p.coins) c = r.ReadU32();
    p.energy = r.ReadU32();
    p.skillPoints = r.ReadU32();
    p.skillPointSeconds = r.ReadU16();
    ReadAutoFightAndSeats(r, p);
    RaiseSimple(KroNetworkServiceEvent::EventTypePlayerPartialInfoNotify, KroResultOk);
}

void KroNetworkService::OnItemChangedNotify(uint16_t, uint16_t, tw::PacketReader& r) {
    const int64_t start = tw::GetCurrentTimeMillis();
    KroItemChangedNotify changed;
    KroItemUpdateEvent update;
    changed.reason = r.ReadU8();
    // The new version is held back until the whole push has been read. Storing it early would make
    // an old list look current at the next login.
    const uint32_t version = r.ReadU32();
    uint32_t n = r.ReadU16();
    for (uint32_t left = n; r.Next(left);) {
        uint32_t kind = r.ReadU8();
        if (kind >= static_cast<uint32_t>(kKroItemListCount)) continue;
        uint32_t id = r.ReadU32();
        r.ReadU32();
        uint32_t count = r.ReadU32();
        uint32_t param = r.ReadU32();
        if (r.HasError()) break;
        KroPlayerItem item(kind, id, count, param);
        update.items.push_back(item);
        changed.items.push_back(item);
    }
    // The held items change in place, so only a push read whole is applied.
    if (!r.HasError()) {
        m_playerInfo.itemListVersion = version;
        for (const KroPlayerItem& item : changed.items)
            m_playerInfo.SetItemCount(static_cast<KroPlayerItemType>(item.kind), item.id, item.count, item.param);
    }
    tw::Log("KroNetworkService::OnItemChangedNotify ---- time=%d",
            static_cast<int>(tw::GetCurrentTimeMillis() - start));
    Raise(update);
    Raise(changed);
}

void KroNetworkService::ReadCharacter(tw::PacketReader& r, KroPlayerCharacter& c) {
    c.level = r.ReadU16();
    c.grade = r.ReadU16();
    c.star = r.ReadU16();
    c.exp = r.ReadU32();
    c.expMax = r.ReadU32();
    // The hero may be a copy of one already held, so equipment is emptied first; otherwise a slot
    // the server no longer sends would keep its old piece.
    for (KroCharacterEquip& e : c.equipment) e = KroCharacterEquip();
    uint32_t k = r.ReadU8();
    for (uint32_t i = 0, left = k; r.Next(left); ++i) {
        KroCharacterEquip e;
        e.equipId = r.ReadU32();
        e.equipParam = r.ReadU32();
        e.upgradeValue = r.ReadU16();
        e.enchantGrade = r.ReadU16();
        e.enchantExp = r.ReadU32();
        // With 8 entries sent, the first 6 are stored and the last 2 are still read, 16 bytes
        // each, so that the skill count behind them is found.
        if (i < static_cast<uint32_t>(kEquipSlots)) c.equipment[i] = e;  // surplus entries: read and dropped
    }
    uint32_t m = r.ReadU8();
    for (uint32_t i = 0, left = m; r.Next(left); ++i) {
        uint16_t level = r.ReadU16();
        if (!r.HasError()) tw::PacketReader::PutAt(c.skillLevels, i, level);
    }
    // Stops the build if the array's size changes, because the reader is written for this number
    // of skills.
    static_assert(sizeof(c.skillLevels) / sizeof(c.skillLevels[0]) == kSkillSlots, "four skills");
    c.godWeaponLevel = r.ReadU32();
}

void KroNetworkService::OnCharacterChangedNotify(uint16_t, uint16_t, tw::PacketReader& r) {
    KroCharacterChangedNotify changed;
    changed.reason = r.ReadU8();
    const uint32_t version = r.ReadU32();
    uint32_t id = r.ReadU32();
    // Null when the hero is new to the player; that decides below between changing the held object
    // and adding one.
    tw::Ref<KroPlayerCharacter> hero = m_playerInfo.GetCharacter(id);
    // Read into a copy: the held hero changes only when the push was read whole.
    tw::Ref<KroPlayerCharacter> read(hero ? new KroPlayerCharacter(*hero) : new KroPlayerCharacter());
    read->characterId = id;
    ReadCharacter(r, *read);
    if (!r.HasError()) {
        m_playerInfo.charListVersion = version;
        if (hero) {
            *hero = *read;
        } else {
            hero = read;
            m_playerInfo.characters.push_back(hero);
        }
    } else if (!hero) {
        hero = read;  // the events carry what was read; the list is left as it was
    }
    KroCharacterUpdateEvent update;
    // The update event takes its own copy of the hero, while the other event shares the object.
    update.characters.push_back(*hero);
    changed.character = hero;
    Raise(update);
    Raise(changed);
}

// Builds the new hero list aside and swaps it in with its version once everything was read. Any
// result other than 0 leaves the list alone, and FinishListReply decides what the result means for
// the caller.
void KroNetworkService::OnGetCharListRes(uint16_t, uint16_t, tw::PacketReader& r,
                                         tw::Ref<KroGameServerCommand> command) {
    KroNetworkServiceEvent event(KroNetworkServiceEvent::EventTypeGetCharList);
    event.payload = command;
    uint8_t result = r.ReadU8();
    if (result == 0) {
        const uint32_t version = r.ReadU32();
        r.ReadU32();
        r.ReadU32();
        uint32_t n = r.ReadU32();
        std::vector<tw::Ref<KroPlayerCharacter>> heroes;
        // A hero is at least 4 + 14 + 2 + 4 bytes.
        heroes.reserve(r.Bounded(n, 24));
        for (uint32_t left = n; r.Next(left);) {
            tw::Ref<KroPlayerCharacter> hero(new KroPlayerCharacter());
            hero->characterId = r.ReadU32();
            ReadCharacter(r, *hero);
            if (r.HasError()) break;
            heroes.push_back(hero);
        }
        // A list cut short is no list: the heroes held stay.
        if (!r.HasError()) {
            m_playerInfo.charListVersion = version;
            m_playerInfo.characters.swap(heroes);
        }
    }
    FinishListReply(event, result, r, kRefreshCharList);
}

// Common ending of the hero and item list replies, which can come during the game login or on
// request later. During the login the outcome moves the login on or ends it; otherwise it goes out
// as the event. Callers must have stored their list before this call.
void KroNetworkService::FinishListReply(KroNetworkServiceEvent& event, uint8_t result, tw::PacketReader& r,
                                        uint32_t refreshFlag) {
    if (r.HasError()) {
        // Its counts ask for more than the body holds.
        if (InGameLoginSequence()) {
            m_listRefreshFlags &= ~refreshFlag;
            EndGameLogin(KroNetworkServiceEvent::EventTypeConnection, KroResultBadReply, tw::String());
        } else {
            event.result = KroResultBadReply;
            Raise(event);
        }
        return;
    }
    // 1 is "unchanged"; any other refusal carries the server's text.
    if (result != 0 && result != 1) {
        r.ReadString(event.message, kPrefix);
        event.result = KroResultRefusedText;
    }
    if (!InGameLoginSequence()) {
        Raise(event);
        return;
    }
    // Part of the game login: the login goes on (or ends) instead of an event.
    m_listRefreshFlags &= ~refreshFlag;
    if (result == 0 || result == 1) {
        OnConnectedToGameServer();
    } else {
        EndGameLogin(KroNetworkServiceEvent::EventTypeConnection, KroResultRefusedText, event.message);
    }
}

void KroNetworkService::OnGetItemListRes(uint16_t, uint16_t, tw::PacketReader& r,
                                         tw::Ref<KroGameServerCommand> command) {
    KroNetworkServiceEvent event(KroNetworkServiceEvent::EventTypeGetItemList);
    event.payload = command;
    uint8_t result = r.ReadU8();
    if (result == 0) {
        tw::Log("OnGetItemListRes");
        const uint32_t version = r.ReadU32();
        r.ReadU32();
        uint32_t kinds = r.ReadU8();
        // Has the same type as the held lists, so that each one can be swapped in below at no cost
        // of copying.
        decltype(m_playerInfo.items) lists;
        for (uint32_t t = 0, kindsLeft = kinds; r.Next(kindsLeft); ++t) {
            uint32_t n = r.ReadU32();
            const bool kept = t < static_cast<uint32_t>(kKroItemListCount);
            // An item takes 12 bytes, three values of four. The list number is its position in the
            // reply, so there is storage to reserve only for the kinds that are known.
            if (kept) lists[t].reserve(r.Bounded(n, 12));
            for (uint32_t left = n; r.Next(left);) {
                uint32_t id = r.ReadU32();
                uint32_t count = r.ReadU32();
                uint32_t param = r.ReadU32();
                if (r.HasError()) break;
                // Kinds past the four lists are read so later fields stay aligned, and dropped.
                if (kept) lists[t].push_back(tw::Ref<KroPlayerItem>(new KroPlayerItem(t, id, count, param)));
            }
        }
        // A list cut short is no list: the items held stay.
        if (!r.HasError()) {
            m_playerInfo.itemListVersion = version;
            for (int t = 0; t < kKroItemListCount; ++t) m_playerInfo.items[t].swap(lists[t]);
        }
    }
    FinishListReply(event, result, r, kRefreshItemList);
}

// Applies the used item's new count, then raises two events in order: the item update with any
// rewards, and after it the answer to the request. A refusal skips the first and sends only the
// second.
void KroNetworkService::OnUseItemRes(uint16_t, uint16_t, tw::PacketReader& r,
                                     tw::Ref<KroGameServerCommand> command) {
    KroNetworkServiceEvent event(KroNetworkServiceEvent::EventTypeUseItem);
    event.payload = command;
    uint8_t result = r.ReadU8();
    if (result == 0) {
        const uint32_t version = r.ReadU32();
        uint32_t kind = r.ReadU8();
        uint32_t id = r.ReadU32();
        r.ReadU32();
        uint32_t count = r.ReadU32();
        uint32_t param = r.ReadU32();
        if (!r.HasError()) {
            // The held item and list version change as soon as this leading part was read whole;
            // the rewards behind it do not have to be.
            m_playerInfo.itemListVersion = version;
            m_playerInfo.SetItemCount(static_cast<KroPlayerItemType>(kind), id, count, param);
        }
        KroItemUpdateEvent update;
        update.items.push_back(KroPlayerItem(kind, id, count, param));
        uint32_t n = r.ReadU8();
        for (uint32_t left = n; r.Next(left);) {
            KroMailAttachment a;
            a.kind = r.ReadU8();
            a.id = r.ReadU32();
            a.count = r.ReadU32();
            if (r.HasError()) break;
            // Rewards travel in the event only. The held items are not changed for them here.
            update.rewards.push_back(a);
        }
        Raise(update);
    } else if (result == 1) {
        event.result = -7;
    } else {
        r.ReadString(event.message, kPrefix);
        event.result = KroResultRefusedText;
    }
    Raise(event);
}

}  // namespace Kro
}  // namespace tw
