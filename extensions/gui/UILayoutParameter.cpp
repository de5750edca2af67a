/*
 * Factories for the two parameter kinds. Each builds the object through its private constructor
 * and returns it autoreleased, so a caller that keeps one must retain it.
 */
#include "extensions/gui/UILayoutParameter.h"

namespace engine {
namespace extension {

UILinearLayoutParameter* UILinearLayoutParameter::create() {
    auto* parameter = new UILinearLayoutParameter();
    parameter->autorelease();
    return parameter;
}

UIRelativeLayoutParameter* UIRelativeLayoutParameter::create() {
    auto* parameter = new UIRelativeLayoutParameter();
    parameter->autorelease();
    return parameter;
}

}  // namespace extension
}  // namespace engine
