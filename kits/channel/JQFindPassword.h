// The find-password page: the bound phone number, the SMS code button, the code and next.
#pragma once

#include "kits/channel/JQCodeView.h"

class JQFindPassword : public JQCodeView
{
  public:
    JQFindPassword();
    const char* className() const override { return "JQFindPassword"; }

    void layoutSubviews() override;
};
