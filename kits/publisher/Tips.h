// The publisher kit's texts shown to the player, in numbered slots tips_0 ... tips_35, in the
// language of the kit's location: Chinese, German or English. Main thread only.
#pragma once

#include <array>
#include <string>

class Tips
{
  public:
    static constexpr int kSlots = 36;
    // Slots the kit reads.
    static constexpr int kNetworkUnavailable = 0; // -107
    static constexpr int kNotLoggedIn = 18;       // -102
    static constexpr int kNoServerId = 19;        // -110
    static constexpr int kNotInitialised = 20;    // -110
    static constexpr int kEmptyNameOrPassword = 27; // -111

    // The one table, filled with the English texts on first use.
    static Tips& instance();
    // Refills every slot for a language code: "zh", "cn", "test" and "cn-tolp" take the
    // Chinese texts, "de" the German ones, any other code the English ones.
    void update(const std::string& language);

    // The slot's text; empty for a slot out of range or without a text in this language.
    const std::string& tip(int slot) const;
    // Ignored for a slot out of range.
    void setTip(int slot, const std::string& text);

    const std::string& tips_0() const { return tip(kNetworkUnavailable); }
    const std::string& tips_18() const { return tip(kNotLoggedIn); }
    const std::string& tips_19() const { return tip(kNoServerId); }
    const std::string& tips_20() const { return tip(kNotInitialised); }
    const std::string& tips_27() const { return tip(kEmptyNameOrPassword); }

  private:
    Tips() { update(""); }
    std::array<std::string, kSlots> slots_;
};
