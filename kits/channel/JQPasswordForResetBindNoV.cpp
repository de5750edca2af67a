/*
 * Fills the shared bind form with two number-pad prompt fields, one for the last six digits of the
 * bound phone and one for the SMS code, and a next button.
 */
#include "kits/channel/JQPasswordForResetBindNoV.h"

JQPasswordForResetBindNoV::JQPasswordForResetBindNoV()
    : JQBindFormV("JQPasswordForResetBindNoV",
                  jqPromptField({jqIsTablet() ? "User/iPad/fieldPwd" : "User/iPhone/fieldPwd", jqFieldIconSide(),
                                 jqFieldFontSize(), "请输入当前绑手机号后6位", false, kJQNumberPadKeyboard}),
                  jqPromptField({"User/iPhone/fieldPwd", jqFieldIconSide(), jqFieldFontSize(), "输入6位验证码", false,
                                 kJQNumberPadKeyboard}),
                  "下一步")
{
}
