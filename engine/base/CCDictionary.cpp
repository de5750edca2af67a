// CCDictionary: text- or integer-keyed map of retained objects on a uthash table, which also
// keeps the insertion order that every walk follows.
#include "engine/base/CCDictionary.h"

#include <cstring>

#include "engine/base/CCArray.h"
#include "engine/base/CCContainerCopy.h"
#include "engine/base/CCDataVisitor.h"
#include "engine/base/CCInteger.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/base/ccAutoreleasedCopy.h"
#include "engine/platform/ios/CCFileUtils.h"

namespace engine {

// The key is copied with its explicit length and then terminated, so text keys of any length are
// stored whole. An integer entry gets a key of length 0, which is a single '\0'.
CCDictionaryEntry::CCDictionaryEntry(const char* key, size_t keyLength, int intKey, CCObject* object)
    : m_pKey(new char[keyLength + 1]), m_nKey(intKey), m_pObject(object), hh()
{
    memcpy(m_pKey, key, keyLength);
    m_pKey[keyLength] = '\0';
}

CCDictionaryEntry::~CCDictionaryEntry()
{
    delete[] m_pKey;
}

// The type stays unknown until the first setObject, and every lookup returns null until then.
CCDictionary::CCDictionary() : m_pElements(nullptr), m_eDictType(kCCDictUnknown) {}

CCDictionary::~CCDictionary()
{
    removeAllObjects();
}

CCDictionary* CCDictionary::create()
{
    CCDictionary* dict = new CCDictionary();
    dict->autorelease();
    return dict;
}

// A deep copy; null when `other` is null, holds itself or nests too deep (CCContainerCopy.h).
CCDictionary* CCDictionary::createWithDictionary(CCDictionary* other)
{
    return ccAutoreleasedCopy(other);
}

CCDictionary* CCDictionary::createOwnedWithContentsOfFile(const char* fileName)
{
    if (!fileName)
        return nullptr;
    return CCFileUtils::sharedFileUtils()->dictionaryFromPropertyListFile(fileName);
}

CCDictionary* CCDictionary::createWithContentsOfFile(const char* fileName)
{
    CCDictionary* dict = createOwnedWithContentsOfFile(fileName);
    // Only a dictionary that was read is autoreleased; a failed read passes null through.
    if (dict)
        dict->autorelease();
    return dict;
}

unsigned int CCDictionary::count() const
{
    return HASH_COUNT(m_pElements);
}

CCDictionaryEntry* CCDictionary::findString(const char* key, size_t length) const
{
    CCDictionaryEntry* entry = nullptr;
    // uthash compares raw key bytes over the given length, so the key text must match byte for
    // byte and in length.
    HASH_FIND(hh, m_pElements, key, length, entry);
    return entry;
}

CCDictionaryEntry* CCDictionary::findInteger(int key) const
{
    CCDictionaryEntry* entry = nullptr;
    // An integer key is hashed as the sizeof(int) bytes of its value.
    HASH_FIND(hh, m_pElements, &key, sizeof(key), entry);
    return entry;
}

CCObject* CCDictionary::objectForKey(const std::string& key) const
{
    if (m_eDictType == kCCDictUnknown || !m_pElements)
        return nullptr;
    CCDictionaryEntry* entry = findString(key);
    return entry ? entry->m_pObject : nullptr;
}

CCObject* CCDictionary::objectForKey(const char* key) const
{
    if (m_eDictType == kCCDictUnknown || !m_pElements || !key)
        return nullptr;
    CCDictionaryEntry* entry = findString(key, std::strlen(key));
    return entry ? entry->m_pObject : nullptr;
}

CCObject* CCDictionary::objectForKey(int key) const
{
    if (m_eDictType == kCCDictUnknown || !m_pElements)
        return nullptr;
    CCDictionaryEntry* entry = findInteger(key);
    return entry ? entry->m_pObject : nullptr;
}

static CCString* asStringOrEmpty(CCObject* object)
{
    // Any value that is not a CCString, null included, gives a new autoreleased empty string.
    if (auto* text = dynamic_cast<CCString*>(object))
        return text;
    return CCString::create("");
}

CCString* CCDictionary::valueForKey(const std::string& key) const
{
    return asStringOrEmpty(objectForKey(key));
}

CCString* CCDictionary::valueForKey(int key) const
{
    return asStringOrEmpty(objectForKey(key));
}

void CCDictionary::setEntryString(CCObject* object, const std::string& key)
{
    // This retain is the entry's own reference; removeEntry gives it back.
    object->retain();
    auto* entry = new CCDictionaryEntry(key.c_str(), key.length(), 0, object);
    // The hash key points into the entry's own key buffer, so the key lives exactly as long as the
    // entry. uthash appends the new entry at the end of its insertion order.
    HASH_ADD_KEYPTR(hh, m_pElements, entry->m_pKey, key.length(), entry);
}

void CCDictionary::setEntryInteger(CCObject* object, int key)
{
    object->retain();
    auto* entry = new CCDictionaryEntry("", 0, key, object);
    HASH_ADD_KEYPTR(hh, m_pElements, &entry->m_nKey, sizeof(entry->m_nKey), entry);
}

void CCDictionary::setObject(CCObject* object, const std::string& key)
{
    // Empty keys are refused. An empty m_pKey marks an integer entry, which copyInto relies on.
    if (!object || key.empty()) {
        CCLogError("CCDictionary::setObject: %s", object ? "empty key" : "null value");
        return;
    }
    if (m_eDictType == kCCDictUnknown)
        m_eDictType = kCCDictStr;
    CCDictionaryEntry* entry = findString(key);
    // Setting the same object again under its key does nothing, and the key keeps its place in the
    // order.
    if (!entry) {
        setEntryString(object, key);
    } else if (entry->m_pObject != object) {
        // The entry is replaced, so the key moves to the end of the insertion order.
        CCObject* old = entry->m_pObject;
        // The old value is kept alive across the swap. Releasing it early could destroy the new
        // object when the old value is all that holds it, before setEntryString retains it. Its
        // destructor then also runs with the key already holding the new value.
        old->retain();
        removeEntry(entry);
        setEntryString(object, key);
        old->release();
    }
}

void CCDictionary::setObject(CCObject* object, int key)
{
    if (!object) {
        CCLogError("CCDictionary::setObject: null value");
        return;
    }
    if (m_eDictType == kCCDictUnknown)
        m_eDictType = kCCDictInt;
    CCDictionaryEntry* entry = findInteger(key);
    if (!entry) {
        setEntryInteger(object, key);
    } else if (entry->m_pObject != object) {
        CCObject* old = entry->m_pObject;
        old->retain();
        removeEntry(entry);
        setEntryInteger(object, key);
        old->release();
    }
}

void CCDictionary::removeObjectForKey(const std::string& key)
{
    if (m_eDictType == kCCDictUnknown)
        return;
    // An absent key gives a null entry, which removeEntry ignores.
    removeEntry(findString(key));
}

void CCDictionary::removeObjectForKey(int key)
{
    if (m_eDictType == kCCDictUnknown)
        return;
    removeEntry(findInteger(key));
}

void CCDictionary::removeObjectsForKeys(CCArray* keys)
{
    CCObject* key = nullptr;
    CCARRAY_FOREACH(keys, key)
    {
        // Only CCString keys are removed; integer keys in the array are skipped.
        if (auto* text = dynamic_cast<CCString*>(key))
            removeObjectForKey(text->getString());
    }
}

void CCDictionary::removeEntry(CCDictionaryEntry* entry)
{
    if (!entry)
        return;
    // Unlinked before the release: the value's destructor may walk this dictionary.
    HASH_DEL(m_pElements, entry);
    // The value is saved first because the entry is deleted before its reference is released.
    CCObject* object = entry->m_pObject;
    delete entry;
    object->release();
}

void CCDictionary::removeAllObjects()
{
    // The head is read again on every pass, so entries removed by a value's destructor are never
    // reached after they are freed.
    while (m_pElements)
        removeEntry(m_pElements);
}

CCArray* CCDictionary::keysOf(const CCObject* object, bool all) const
{
    if (!m_pElements)
        return nullptr;
    CCArray* keys = CCArray::createWithCapacity(count());
    CCDICT_FOREACH(this, entry)
    {
        if (!all && entry->m_pObject != object)
            continue;
        // The kind of key returned follows the dictionary's type, not the entry: a text dictionary
        // yields CCString keys, and any other type yields a CCInteger of m_nKey.
        if (m_eDictType == kCCDictStr) {
            keys->addObject(CCString::create(entry->m_pKey));
        } else {
            keys->addObject(CCInteger::create(entry->m_nKey));
        }
    }
    return keys;
}

CCArray* CCDictionary::allKeys() const
{
    return keysOf(nullptr, true);
}

CCArray* CCDictionary::allKeysForObject(CCObject* object) const
{
    return keysOf(object, false);
}

CCObject* CCDictionary::copyInto(CCCopyZone*)
{
    CCContainerCopy scope(this);
    // A dictionary already being copied, or one past the nesting bound, fails here before anything
    // is allocated.
    if (scope.failed())
        return nullptr;
    CCDictionary* dict = new CCDictionary();
    CCDICT_FOREACH(this, entry)
    {
        // A value that cannot be copied is shared instead of dropped.
        CCObject* copied = entry->m_pObject->copy();
        // A nested copy can fail the whole copy. For example, if d holds itself, copying d copies
        // d again; that inner scope finds d open and fails. The outer copy sees the failure here,
        // drops its partial copy and returns null.
        if (scope.failed()) {
            if (copied)
                copied->release();
            dict->release();
            return nullptr;
        }
        // copy() returns a reference owned by this code; setObject takes its own, so the release
        // afterwards leaves only the new dictionary's reference.
        CCObject* value = copied ? copied : entry->m_pObject;
        // The key kind is chosen per entry: an empty text key marks an integer entry.
        if (entry->m_pKey[0] != '\0') {
            dict->setObject(value, std::string(entry->m_pKey));
        } else {
            dict->setObject(value, entry->m_nKey);
        }
        if (copied)
            copied->release();
    }
    return dict;
}

void CCDictionary::receiveVisitor(CCDataVisitor& visitor)
{
    visitor.visit(this);
}

void CCDictionary::visitHeldObjects(CCHeldObjectVisitor& visitor)
{
    // The walk follows uthash's insertion-order links.
    for (const CCDictionaryEntry* entry = m_pElements; entry; entry = next(entry))
        visitor.visitHeld(entry->getObject());
}

} // namespace engine
