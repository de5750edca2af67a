// The phone binding page: the number to bind, the SMS code and "立即绑定".
#pragma once

#include "kits/channel/JQCodeView.h"

class JQBindPhoneNoV : public JQBindFormV
{
  public:
    JQBindPhoneNoV();
    const char* className() const override { return "JQBindPhoneNoV"; }
};
