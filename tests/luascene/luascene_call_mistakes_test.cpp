// What a script is told when it calls a bound function wrongly, through the real bindings on
// the director: '.' written for ':' before arguments (and the calls where that would be the
// wrong guess), a const object handed where an object is wanted, and a value of a destroyed
// owner, for functions of one form and of several alike.
#include "tests/luascene/luascene_support.h"

namespace {

using CallMistakes = luascene::SceneTest;

TEST_F(CallMistakes, EachMistakeIsNamed)
{
    const std::string png = luascene::solidPng("mistakes.png", 4, 4, 9, 9, 9);
    ASSERT_EQ(run("frame = CCSpriteFrame:create('" + png + "', CCRectMake(0, 0, 4, 4)); offset = frame:getOffset()"),
              "");
    luatest::drainPools(); // the frame goes, and with it what its offset points into
    ASSERT_EQ(run("node = CCNode:create(); child = CCNode:create(); sprite = CCSprite:create()"
                  "; dictionary = CCDictionary:create(); array = CCArray:create()"
                  "; missing = dictionary:valueForKey('missing')"),
              "");
    ASSERT_EQ(eval("tolua.type(missing) .. ' ' .. tolua.type(offset) .. ' ' .. tostring(tolua.isnull(frame))"),
              "const CCString const CCPoint true");

    const std::string dot =
        ": '.' was likely used where ':' calls a method (the arguments fit with the object first).\n";
    const std::string addChildForms = "; addChild takes (CCNode), (CCNode, number) or (CCNode, number, number).\n";
    const std::string constString =
        ", a const object that cannot be kept; make one to keep with CCString:create(s:getCString()).\n";
    const struct
    {
        std::string line;
        const char* function;
        std::string argument; // what follows "argument "
    } cases[] = {
        // '.' for ':': the arguments fit once the object comes first.
        {"node.setPosition(1, 2)", "setPosition", "#1 is 'number'; 'CCNode' expected" + dot},
        {"node.setPosition(ccp(1, 2))", "setPosition", "#1 is 'CCPoint'; 'CCNode' expected" + dot},
        {"sprite.setPosition(3, 4)", "setPosition", "#1 is 'number'; 'CCNode' expected" + dot},
        {"node.addChild(child)", "addChild", "#2 is '[no object]'; 'CCNode' expected" + dot},
        {"node.addChild(child, 1, 2)", "addChild", "#2 is 'number'; 'CCNode' expected" + dot},
        {"node.setTag(3)", "setTag", "#1 is 'number'; 'CCNode' expected" + dot},
        {"node.reorderChild(child, 2)", "reorderChild", "#2 is 'number'; 'CCNode' expected" + dot},
        {"CCNode.addChild(sprite)", "addChild", "#2 is '[no object]'; 'CCNode' expected" + dot},
        // No hint where it would be a wrong guess: arguments that fit no form either way, an
        // object of another class first, a class function, no arguments at all.
        {"node.setTag('up')", "setTag", "#1 is 'string'; 'CCNode' expected.\n"},
        {"node.setPosition(ccp(1, 2), 3)", "setPosition", "#1 is 'CCPoint'; 'CCNode' expected.\n"},
        {"node.addChild(child, 'up')", "addChild", "#2 is 'string'; 'CCNode' expected" + addChildForms},
        {"node.runAction(CCDelayTime:create(1))", "runAction", "#1 is 'CCDelayTime'; 'CCNode' expected.\n"},
        {"CCSprite.create('" + png + "')", "create", "#1 is 'string'; 'CCSprite' expected.\n"},
        {"node.getTag()", "getTag",
         "#1 is '[no object]'; 'CCNode' expected: the object is missing (was '.' used where ':' calls a method?).\n"},
        // A const object where an object is wanted, as receiver or argument, one form or several.
        {"missing:retain()", "retain", "#1 is 'const CCString'" + constString},
        {"array:addObject(missing)", "addObject", "#2 is 'const CCString'" + constString},
        {"dictionary:setObject(missing, 'key')", "setObject", "#2 is 'const CCString'" + constString},
        {"node:addChild(missing)", "addChild", "#2 is 'const CCString'; 'CCNode' expected" + addChildForms},
        // A value of a destroyed owner, one form or several.
        {"node:setAnchorPoint(offset)", "setAnchorPoint", "#2 is 'const CCPoint'; 'a live value' expected.\n"},
        {"node:setPosition(offset)", "setPosition", "#2 is 'const CCPoint'; 'a live value' expected.\n"},
        {"sprite:setPosition(offset)", "setPosition", "#2 is 'const CCPoint'; 'a live value' expected.\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(luatest::withoutChunkPosition(run(c.line)),
                  "error in function '" + std::string(c.function) + "'.\n     argument " + c.argument)
            << c.line;
    }
    // What the const object's message advises works.
    ASSERT_EQ(run("kept = CCString:create(missing:getCString()); kept:retain(); array:addObject(kept)"
                  "; dictionary:setObject(kept, 'key')"),
              "");
    EXPECT_EQ(eval("array:count() .. ' ' .. dictionary:count()"), "1 1");
    EXPECT_EQ(run("kept:release()"), "");
}

} // namespace
