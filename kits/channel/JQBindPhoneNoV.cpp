/*
 * Fills the binding form with a number-pad phone field carrying the device's phone icon, an
 * iconless number-pad code field and the next button's title.
 */
#include "kits/channel/JQBindPhoneNoV.h"

JQBindPhoneNoV::JQBindPhoneNoV()
    : JQBindFormV("JQBindPhoneNoV",
                  jqPromptField({jqIsTablet() ? "User/iPad/phone" : "User/iPhone/phone", jqFieldIconSide(),
                                 jqFieldFontSize(), "请输入绑定的手机号", false, kJQNumberPadKeyboard}),
                  jqPromptField({"", 0, jqFieldFontSize(), "输入短信验证信息", false, kJQNumberPadKeyboard}),
                  "立即绑定")
{
}
