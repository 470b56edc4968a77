// The guild auction house: the adventure's parcels, each auctioned for DKP until its countdown
// ends or handed out by the president. An item is selected by its key, so that a refreshed answer
// finds it again (or clears the selection when it is gone); and the records of who got what.
#pragma once

#include <string>
#include <vector>

#include "Classes/protocol/KroGuildAdventureReplies.h"
#include "Classes/ui/base/PopBox.h"
#include "framework/core/Ref.h"
#include "platform/engine/base/RefPtr.h"

namespace eng {
class Armature;
namespace ui {
class ListView;
}
}  // namespace eng
class UpdateListenerEvent;
class BagItemIconWidget;

class ItemValue;

class GuildAuctionInfoView : public PopBox {
  public:
    static constexpr const char* kLayout = "guild_paimai.csb";
    static constexpr const char* kEmpty = "拍卖行没有任何道具！";
    static constexpr const char* kAllotted = "社长分配：";
    static constexpr const char* kAuctioned = "竞拍剩余：";
    static constexpr int kHelpKey = 11;
    // The selection marker, played over the selected item's icon.
    static constexpr const char* kMarkerFile = "ui_paimaihang_xuanzhong.csb";
    static constexpr const char* kMarker = "ui_paimaihang_xuanzhong";
    // Overlays of an item icon.
    enum Overlay : uint8_t { OverlayNone = 0, OverlayBid = 1, OverlayAllot = 2 };

    static GuildAuctionInfoView* create();
    bool init() override;
    void update(float dt) override;

    void reload(bool selectFirst);
    void reloadSectionItems(eng::ui::Widget* row);
    void updateBagItem(BagItemIconWidget* icon, unsigned char state);
    // Selects the item with this key (0: none), fills the detail panel and puts the marker on the
    // item's icon.
    void showDetail(uint32_t key);
    void reloadPrice();
    void allowSuccess();
    void onButton(eng::ui::Widget* sender);
    void onUpdate(void* target, UpdateListenerEvent& event);

    eng::ui::ListView* getList() const { return m_list; }
    uint32_t selectedKey() const { return m_selected; }
    uint32_t editedPrice() const { return m_price; }
    eng::Armature* getMarker() const { return m_marker.get(); }
    std::string getDescription() const override { return "GuildAuctionInfoView"; }

  protected:
    GuildAuctionInfoView() = default;
    ~GuildAuctionInfoView() override;
    using PopBox::init;

  private:
    void buildRow(int index);
    void fillDetail(uint32_t key);
    // The marker over the selected item's icon when the icon is in the list, else off the screen.
    void placeMarker();
    // The detail panel's level, large icon, count held and description or attribute lines.
    void fillItemDetail(eng::ui::Widget* detail, ItemValue* value);
    tw::Kro::KroAuctionItem* selectedItem(tw::Kro::KroAuctionInfo** parcel = nullptr);
    uint32_t balance() const;
    void ask();
    eng::ui::Widget* m_root = nullptr;
    eng::ui::ListView* m_list = nullptr;
    eng::ui::Widget* m_template = nullptr;
    std::vector<tw::Ref<tw::Kro::KroAuctionInfo>> m_parcels;
    uint32_t m_selected = 0;
    uint32_t m_price = 0;
    // The price buttons act only for an affordable item not bid on yet.
    bool m_pricing = false;
    bool m_allotted = false;
    eng::RefPtr<eng::Armature> m_marker;
};
