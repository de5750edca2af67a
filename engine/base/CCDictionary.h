// CCDictionary: a map from text keys or integer keys (one kind per dictionary) to retained
// engine objects, kept in insertion order. Text keys are stored whole, whatever their length.
#pragma once

#include <string>
#include <uthash.h>

#include "engine/base/CCObject.h"

namespace engine {

class CCArray;
class CCString;

// One entry of a dictionary.
class CCDictionaryEntry
{
  public:
    const char* getStrKey() const { return m_pKey; }
    int getIntKey() const { return m_nKey; }
    CCObject* getObject() const { return m_pObject; }

  private:
    friend class CCDictionary;
    CCDictionaryEntry(const char* key, size_t keyLength, int intKey, CCObject* object);
    ~CCDictionaryEntry();
    CCDictionaryEntry(const CCDictionaryEntry&) = delete;
    CCDictionaryEntry& operator=(const CCDictionaryEntry&) = delete;

    char* m_pKey; // zero-terminated; empty for an integer-keyed entry
    int m_nKey;   // 0 for a text-keyed entry
    CCObject* m_pObject;

  public:
    UT_hash_handle hh;
};

class CCDictionary : public CCObject
{
  public:
    enum DictType { kCCDictUnknown = 0, kCCDictStr = 1, kCCDictInt = 2 };

    CCDictionary();
    ~CCDictionary() override;

    static CCDictionary* create();
    static CCDictionary* createWithDictionary(CCDictionary* other);
    // The property-list dictionary read from the file, owned by the caller; null on failure.
    static CCDictionary* createOwnedWithContentsOfFile(const char* fileName);
    static CCDictionary* createWithContentsOfFile(const char* fileName);

    unsigned int count() const;
    CCObject* objectForKey(const std::string& key) const;
    // The same lookup without a string made of the key, for lookups in every frame.
    CCObject* objectForKey(const char* key) const;
    CCObject* objectForKey(int key) const;
    // The value when it is a CCString, otherwise a new autoreleased empty string.
    CCString* valueForKey(const std::string& key) const;
    CCString* valueForKey(int key) const;

    void setObject(CCObject* object, const std::string& key);
    void setObject(CCObject* object, int key);
    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(int key);
    void removeObjectsForKeys(CCArray* keys);
    void removeEntry(CCDictionaryEntry* entry);
    void removeAllObjects();

    // Keys in insertion order as CCString or CCInteger; null when empty.
    CCArray* allKeys() const;
    // Keys of the entries holding this very object; null when the dictionary is empty.
    CCArray* allKeysForObject(CCObject* object) const;

    DictType getType() const { return m_eDictType; }
    // First entry in insertion order; follow with next().
    CCDictionaryEntry* firstEntry() const { return m_pElements; }
    static CCDictionaryEntry* next(const CCDictionaryEntry* entry)
    {
        return static_cast<CCDictionaryEntry*>(entry->hh.next);
    }

    CCObject* copyInto(CCCopyZone* zone) override;
    void receiveVisitor(CCDataVisitor& visitor) override;
    void visitHeldObjects(CCHeldObjectVisitor& visitor) override;

  private:
    CCDictionaryEntry* findString(const char* key, size_t length) const;
    CCDictionaryEntry* findString(const std::string& key) const { return findString(key.c_str(), key.length()); }
    CCDictionaryEntry* findInteger(int key) const;
    void setEntryString(CCObject* object, const std::string& key);
    void setEntryInteger(CCObject* object, int key);
    CCArray* keysOf(const CCObject* object, bool all) const;

    CCDictionaryEntry* m_pElements;
    DictType m_eDictType;
};

} // namespace engine

namespace engine {
// First entry of a possibly null dictionary, for CCDICT_FOREACH.
inline CCDictionaryEntry* ccDictFirstEntry(const CCDictionary* dict)
{
    return dict ? dict->firstEntry() : nullptr;
}
inline CCDictionaryEntry* ccDictNextEntry(const CCDictionaryEntry* entry)
{
    return entry ? CCDictionary::next(entry) : nullptr;
}
} // namespace engine

// Walks the dictionary in insertion order; the current entry may be removed inside the loop.
#define CCDICT_FOREACH(dict, entry)                                                                                    \
    for (::engine::CCDictionaryEntry* entry = ::engine::ccDictFirstEntry(dict),                                        \
                                      *ccDictNext__ = ::engine::ccDictNextEntry(entry);                                \
         entry != nullptr; entry = ccDictNext__, ccDictNext__ = ::engine::ccDictNextEntry(entry))
