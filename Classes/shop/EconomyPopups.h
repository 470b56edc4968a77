// Two small popups of the economy: the energy just received, and the news that a hidden shop
// (smuggler or black market) has appeared.
#pragma once

#include <cstdint>

#include "Classes/ui/base/PopBox.h"

// Holds the armature file from init() until its destruction. The protected constructor and
// destructor keep instances off the stack: create() makes them and reference counting ends them.
class EnergyGotPopBox : public PopBox {
  public:
    static constexpr const char* kLayout = "tililingqu.csb";
    static constexpr const char* kArmatureFile = "ui_huodetili.csb";
    static constexpr const char* kArmature = "ui_huodetili";

    static EnergyGotPopBox* create(unsigned short amount);
    using PopBox::init;
    // An overload, not an override, of the base's init(); without the using line above it would
    // hide the inherited one.
    virtual bool init(unsigned short amount);
    unsigned short getAmount() const { return m_amount; }
    std::string getDescription() const override { return "EnergyGotPopBox"; }

  protected:
    EnergyGotPopBox() = default;
    ~EnergyGotPopBox() override;

  private:
    unsigned short m_amount = 0;
};

class BlakMarketOpen : public PopBox {
  public:
    static constexpr const char* kLayout = "yincangstore.csb";
    static constexpr const char* kFrames = "zhujiemian/main_icon_jianzhu.plist";

    static BlakMarketOpen* create(unsigned short shopId);
    using PopBox::init;
    virtual bool init(unsigned short shopId);
    std::string getDescription() const override { return "BlakMarketOpen"; }

  protected:
    BlakMarketOpen() = default;
    ~BlakMarketOpen() override;

  private:
    // Set once init() has loaded kFrames, so that the destructor knows whether there is anything
    // to unload.
    bool m_framesLoaded = false;
};
