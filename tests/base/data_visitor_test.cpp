// The data visitor's dispatch and the pretty printer's layout.
#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCBool.h"
#include "engine/base/CCDataVisitor.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCDouble.h"
#include "engine/base/CCFloat.h"
#include "engine/base/CCInteger.h"
#include "engine/base/CCSet.h"
#include "engine/base/CCString.h"
#include "tests/base/BaseTestSupport.h"

using namespace engine;

class DataVisitor : public basetest::PooledTest
{
  protected:
    // A fresh printer with the default starting indent is used on each call, so no text or indent
    // carries over from one case to the next; receiveVisitor picks the typed visit and resultText
    // returns what it built.
    static std::string print(CCObject* object)
    {
        CCPrettyPrinter printer;
        object->receiveVisitor(printer);
        return printer.resultText();
    }
};

TEST_F(DataVisitor, TypedVisitsDefaultToVisitObject)
{
    // Only the catch-all is overridden, so every typed visit (bool, integer, float, double,
    // string, array, dictionary, set) must fall back to visitObject for it to be recorded.
    struct Counting : CCDataVisitor
    {
        std::vector<const CCObject*> seen;
        void visitObject(const CCObject* object) override { seen.push_back(object); }
    } visitor;
    std::vector<CCObject*> values = {CCBool::create(true),   CCInteger::create(1),  CCFloat::create(1),
                                     CCDouble::create(1),    CCString::create("s"), CCArray::create(),
                                     CCDictionary::create(), CCSet::create(),       basetest::Probe::create()};
    for (CCObject* value : values)
        value->receiveVisitor(visitor);
    // Comparing whole vectors checks three things at once: each value was visited exactly once, in
    // the order sent, and with its own pointer.
    EXPECT_EQ(std::vector<const CCObject*>(values.begin(), values.end()), visitor.seen);
}

TEST_F(DataVisitor, PrintsScalars)
{
    EXPECT_EQ("true", print(CCBool::create(true)));
    EXPECT_EQ("false", print(CCBool::create(false)));
    EXPECT_EQ("-3", print(CCInteger::create(-3)));
    // Floats and doubles come out with six decimals, as printf's %f gives: 1.5 prints as
    // "1.500000".
    EXPECT_EQ("1.500000", print(CCFloat::create(1.5f)));
    EXPECT_EQ("0.250000", print(CCDouble::create(0.25)));
    EXPECT_EQ("text", print(CCString::create("text")));
    CCObject* plain = basetest::Probe::create();
    char address[32];
    // An object with no typed visit prints as its address; the expected text is formatted with the
    // same %p so the two can be compared.
    snprintf(address, sizeof(address), "%p", static_cast<void*>(plain));
    EXPECT_EQ(address, print(plain));
}

TEST_F(DataVisitor, PrintsAnArrayWithTwoDigitIndexes)
{
    CCArray* array = CCArray::create();
    array->addObject(CCInteger::create(5));
    array->addObject(CCString::create("x"));
    // An array starts with a newline, has one line per element indented one tab past the tags,
    // numbers its elements with two zero-padded digits, and has no newline after the closing tag.
    EXPECT_EQ("\n<array>\n\t00: 5\n\t01: x\n</array>", print(array));
}

TEST_F(DataVisitor, NestedContainersIndentOneTabPerLevel)
{
    CCArray* inner = CCArray::create();
    inner->addObject(CCInteger::create(1));
    CCDictionary* dict = CCDictionary::create();
    dict->setObject(CCString::create("v"), "k");
    dict->setObject(inner, "list");
    // Entries print as "key: value" in the order they were added; a nested array starts right
    // after "list: ", its tags sit one tab in and its elements two.
    EXPECT_EQ("\n<dict>\n\tk: v\n\tlist: \n\t<array>\n\t\t00: 1\n\t</array>\n</dict>", print(dict));
}

TEST_F(DataVisitor, PrintsASetWithATrailingNewline)
{
    CCSet* set = CCSet::create();
    set->addObject(CCInteger::create(4));
    // Set elements carry no index, and unlike arrays and dictionaries the closing tag is followed
    // by a newline.
    EXPECT_EQ("\n<set>\n\t4\n</set>\n", print(set));
}

TEST_F(DataVisitor, ResetEmptiesTheResult)
{
    // The argument sets the starting indent, here two tabs; a scalar on its own is printed with no
    // indent at all.
    CCPrettyPrinter printer(2);
    CCInteger::create(9)->receiveVisitor(printer);
    EXPECT_EQ("9", printer.resultText());
    // reset empties the text but keeps the starting indent: the array printed afterwards still
    // begins two tabs in.
    printer.reset();
    EXPECT_EQ("", printer.resultText());
    CCArray* array = CCArray::create();
    array->addObject(CCInteger::create(1));
    array->receiveVisitor(printer);
    EXPECT_EQ("\n\t\t<array>\n\t\t\t00: 1\n\t\t</array>", printer.resultText());
}
