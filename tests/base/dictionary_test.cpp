// CCDictionary: insertion order, replacement, key kinds, long keys, copying.
#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCInteger.h"
#include "engine/base/CCString.h"
#include "tests/base/BaseTestSupport.h"

using namespace engine;
using basetest::Probe;

class Dictionary : public basetest::PooledTest
{
  protected:
    // Each key is cast to CCString without a check, so this suits only dictionaries whose keys are
    // text.
    static std::vector<std::string> textKeys(CCArray* keys)
    {
        std::vector<std::string> out;
        CCObject* key = nullptr;
        CCARRAY_FOREACH(keys, key)
        {
            out.push_back(static_cast<CCString*>(key)->getString());
        }
        return out;
    }
};

TEST_F(Dictionary, NewDictionaryIsEmpty)
{
    CCDictionary* dict = CCDictionary::create();
    EXPECT_EQ(0u, dict->count());
    // With no entries, allKeys gives null rather than an empty array, while allKeysForObject on a
    // filled dictionary gives an empty array.
    EXPECT_EQ(nullptr, dict->allKeys());
    EXPECT_EQ(nullptr, dict->objectForKey("a"));
    EXPECT_EQ(nullptr, dict->objectForKey(3));
    // valueForKey does not return null for a missing key: it gives a string object whose text is
    // empty.
    EXPECT_STREQ("", dict->valueForKey("a")->getCString());
    EXPECT_EQ(nullptr, dict->allKeysForObject(Probe::create()));
    // The kind stays unknown until the first key is set.
    EXPECT_EQ(CCDictionary::kCCDictUnknown, dict->getType());
}

TEST_F(Dictionary, ReplacingAValueMovesItsKeyToTheEnd)
{
    CCDictionary* dict = CCDictionary::create();
    CCObject* b = Probe::create();
    dict->setObject(Probe::create(), "a");
    dict->setObject(b, "b");
    dict->setObject(Probe::create(), "c");
    CCObject* firstA = dict->objectForKey("a");
    EXPECT_EQ(2u, firstA->retainCount()); // the pool's and the dictionary's
    CCObject* newA = Probe::create();
    dict->setObject(newA, "a");
    EXPECT_EQ(1u, firstA->retainCount()); // the dictionary gave its reference back

    // Replacing "a" with a different object drops the old entry and appends a new one, so the
    // order goes from a, b, c to b, c, a.
    EXPECT_EQ((std::vector<std::string>{"b", "c", "a"}), textKeys(dict->allKeys()));
    EXPECT_EQ(newA, dict->objectForKey("a"));

    dict->setObject(b, "b"); // same object: nothing changes
    EXPECT_EQ((std::vector<std::string>{"b", "c", "a"}), textKeys(dict->allKeys()));
    // Setting the object a key already holds takes no extra reference: b is still held only by the
    // pool and the dictionary.
    EXPECT_EQ(2u, b->retainCount());
}

TEST_F(Dictionary, RemovalReleasesTheValue)
{
    CCDictionary* dict = CCDictionary::create();
    CCObject* value = Probe::create();
    dict->setObject(value, "k");
    EXPECT_EQ(2u, value->retainCount());
    // Removing a key that is not present changes nothing.
    dict->removeObjectForKey("missing");
    dict->removeObjectForKey("k");
    EXPECT_EQ(1u, value->retainCount());
    EXPECT_EQ(0u, dict->count());
}

TEST_F(Dictionary, RemoveObjectsForKeysFollowsTheArray)
{
    CCDictionary* dict = CCDictionary::create();
    for (const char* key : {"a", "b", "c", "d"})
        dict->setObject(Probe::create(), key);
    CCArray* keys = CCArray::create();
    keys->addObject(CCString::create("b"));
    keys->addObject(CCString::create("d"));
    keys->addObject(CCInteger::create(1)); // not a text key: skipped
    dict->removeObjectsForKeys(keys);
    // The keys that are left keep their relative order.
    EXPECT_EQ((std::vector<std::string>{"a", "c"}), textKeys(dict->allKeys()));
}

TEST_F(Dictionary, KindIsFixedByTheFirstKeyAndSurvivesRemoveAll)
{
    CCDictionary* dict = CCDictionary::create();
    dict->setObject(Probe::create(), "text");
    dict->removeAllObjects();
    EXPECT_EQ(0u, dict->count());
    CCObject* value = Probe::create();
    // The first text key fixed the kind as text, and removeAllObjects did not reset it, yet an
    // integer key is still stored and found.
    dict->setObject(value, 7);
    EXPECT_EQ(CCDictionary::kCCDictStr, dict->getType());
    EXPECT_EQ(value, dict->objectForKey(7));
    // Presented as the dictionary's kind: a text key, empty for an integer entry.
    EXPECT_EQ((std::vector<std::string>{""}), textKeys(dict->allKeys()));
}

TEST_F(Dictionary, IntegerKeys)
{
    CCDictionary* dict = CCDictionary::create();
    CCObject* five = Probe::create();
    dict->setObject(five, 5);
    dict->setObject(Probe::create(), -1);
    // An integer first key makes the kind integer; negative keys are accepted.
    EXPECT_EQ(CCDictionary::kCCDictInt, dict->getType());
    EXPECT_EQ(five, dict->objectForKey(5));
    EXPECT_EQ(nullptr, dict->objectForKey(6));
    CCArray* keys = dict->allKeys();
    ASSERT_EQ(2u, keys->count());
    // An integer dictionary reports its keys as CCInteger objects, in the order they were added.
    EXPECT_EQ(5, static_cast<CCInteger*>(keys->objectAtIndex(0))->getValue());
    EXPECT_EQ(-1, static_cast<CCInteger*>(keys->objectAtIndex(1))->getValue());
    dict->removeObjectForKey(5);
    EXPECT_EQ(nullptr, dict->objectForKey(5));
}

TEST_F(Dictionary, LongKeysAreStoredWhole)
{
    // Both keys are 300 characters long and differ only at index 0, so a lookup that kept just the
    // last 256 characters would mistake one for the other.
    const std::string key(300, 'k');
    std::string other = key;
    other[0] = 'x'; // differs only outside the last 256 characters
    CCDictionary* dict = CCDictionary::create();
    CCObject* first = Probe::create();
    dict->setObject(first, key);
    EXPECT_EQ(1u, dict->count());
    EXPECT_EQ(first, dict->objectForKey(key));

    // The same long key again replaces the entry instead of adding one, so the count stays at 1.
    dict->setObject(Probe::create(), key);
    EXPECT_EQ(1u, dict->count());
    dict->setObject(Probe::create(), other);
    EXPECT_EQ(2u, dict->count());
    // Both keys come back whole at 300 characters, in the order they were added.
    EXPECT_EQ((std::vector<std::string>{key, other}), textKeys(dict->allKeys()));
}

TEST_F(Dictionary, ValueForKeyGivesStringsOnly)
{
    CCDictionary* dict = CCDictionary::create();
    dict->setObject(CCString::create("42"), "text");
    dict->setObject(CCInteger::create(42), "number");
    // A string value is returned as it is, and its text "42" reads as 42; a value of any other
    // type gives an empty string.
    EXPECT_EQ(42, dict->valueForKey("text")->intValue());
    EXPECT_STREQ("", dict->valueForKey("number")->getCString());
}

TEST_F(Dictionary, AllKeysForObjectMatchesByIdentity)
{
    CCDictionary* dict = CCDictionary::create();
    CCObject* shared = Probe::create();
    dict->setObject(shared, "a");
    dict->setObject(Probe::create(), "b");
    dict->setObject(shared, "c");
    // Matching is by pointer, and every key holding that object is returned in the order the keys
    // were added.
    EXPECT_EQ((std::vector<std::string>{"a", "c"}), textKeys(dict->allKeysForObject(shared)));
    CCArray* none = dict->allKeysForObject(Probe::create());
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0u, none->count());
}

TEST_F(Dictionary, CreateWithDictionaryCopiesValuesInOrder)
{
    CCDictionary* source = CCDictionary::create();
    source->setObject(CCString::create("1"), "z");
    source->setObject(CCString::create("2"), "y");
    // The copy holds new value objects, equal by isEqual, that only it references.
    CCDictionary* copy = CCDictionary::createWithDictionary(source);
    EXPECT_EQ((std::vector<std::string>{"z", "y"}), textKeys(copy->allKeys()));
    for (const char* key : {"z", "y"}) {
        EXPECT_NE(source->objectForKey(key), copy->objectForKey(key));
        EXPECT_TRUE(copy->objectForKey(key)->isEqual(source->objectForKey(key)));
        EXPECT_TRUE(copy->objectForKey(key)->isSingleReference());
    }
}

TEST_F(Dictionary, WalkMayRemoveTheCurrentEntry)
{
    CCDictionary* dict = CCDictionary::create();
    for (const char* key : {"a", "b", "c"})
        dict->setObject(Probe::create(), key);
    std::vector<std::string> walked;
    // Removing the entry being visited does not stop or skip the walk: all three keys are visited
    // in order.
    CCDICT_FOREACH(dict, entry)
    {
        walked.push_back(entry->getStrKey());
        dict->removeEntry(entry);
    }
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), walked);
    EXPECT_EQ(0u, dict->count());
}

TEST_F(Dictionary, BadArgumentsAreRefused)
{
    CCDictionary* dict = CCDictionary::create();
    // A null value and an empty text key are each ignored without error, so nothing is stored.
    dict->setObject(nullptr, "a");
    dict->setObject(Probe::create(), "");
    dict->setObject(nullptr, 1);
    EXPECT_EQ(0u, dict->count());
}

TEST_F(Dictionary, FileFactoriesGiveNullForAMissingFile)
{
    // Both factories give null when the file cannot be read.
    EXPECT_EQ(nullptr, CCDictionary::createWithContentsOfFile("no/such/file.plist"));
    EXPECT_EQ(nullptr, CCDictionary::createOwnedWithContentsOfFile("no/such/file.plist"));
}

TEST_F(Dictionary, ManyKeysStayReachable)
{
    CCDictionary* dict = CCDictionary::create();
    for (int i = 0; i < 500; ++i)
        dict->setObject(CCInteger::create(i), "key" + std::to_string(i));
    ASSERT_EQ(500u, dict->count());
    // Every 37th key is checked, which covers the start, the middle and the end of the 500
    // entries.
    for (int i = 0; i < 500; i += 37) {
        auto* value = static_cast<CCInteger*>(dict->objectForKey("key" + std::to_string(i)));
        ASSERT_NE(nullptr, value);
        EXPECT_EQ(i, value->getValue());
    }
}
