// The check before the bound phone is changed: the last 6 digits of the bound number, an SMS
// code sent to it, and next.
#pragma once

#include "kits/channel/JQCodeView.h"

class JQPasswordForResetBindNoV : public JQBindFormV
{
  public:
    JQPasswordForResetBindNoV();
    const char* className() const override { return "JQPasswordForResetBindNoV"; }
};
