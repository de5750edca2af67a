// CCString: text object with its numeric conversions.
#include "engine/base/CCString.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "engine/base/CCDataVisitor.h"
#include "engine/platform/ios/CCFileUtils.h"

namespace engine {

namespace {
// Formatting buffer size: a formatted text holds at most 102399 characters.
constexpr size_t kMaxStringLength = 1024 * 100;
} // namespace

CCString::CCString() {}

// A null pointer becomes the empty text.
CCString::CCString(const char* text) : m_sString(text ? text : "") {}

CCString::CCString(const std::string& text) : m_sString(text) {}

CCString::~CCString()
{
    m_sString.clear();
}

// The result is autoreleased, so callers that keep it must retain it.
CCString* CCString::create(const std::string& text)
{
    CCString* string = new CCString(text);
    string->autorelease();
    return string;
}

CCString* CCString::createWithData(const unsigned char* data, unsigned long length)
{
    if (!data)
        return nullptr;
    // Up to the first zero byte, as a C string made from the data would be.
    const void* zero = memchr(data, 0, length);
    // Example: bytes "ab\0cd" with length 5 give "ab"; a length of 0 gives the empty text.
    size_t used = zero ? static_cast<const unsigned char*>(zero) - data : length;
    return create(std::string(reinterpret_cast<const char*>(data), used));
}

CCString* CCString::createFormatted(const char* format, ...)
{
    // Starts empty; if formatting fails the new object is released and null is returned, otherwise
    // it is autoreleased.
    CCString* string = new CCString("");
    va_list args;
    va_start(args, format);
    const bool formatted = string->initWithFormatAndArgs(format, args);
    va_end(args);
    if (!formatted) {
        string->release();
        return nullptr;
    }
    string->autorelease();
    return string;
}

CCString* CCString::createWithContentsOfFile(const char* fileName)
{
    if (!fileName)
        return nullptr;
    unsigned long size = 0;
    // Read in "rb" mode; the bytes are copied by createWithData and the read buffer is freed here.
    unsigned char* data = CCFileUtils::sharedFileUtils()->readFileData(fileName, "rb", &size);
    if (!data)
        return nullptr;
    CCString* text = createWithData(data, size);
    delete[] data;
    return text;
}

bool CCString::initWithFormatAndArgs(const char* format, va_list args)
{
    // A fresh heap buffer per call; the only failure is that allocation, reported as false.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kMaxStringLength]);
    if (!buffer)
        return false;
    // vsnprintf truncates to fit and always terminates, and the text is copied up to that zero.
    vsnprintf(buffer.get(), kMaxStringLength, format, args);
    m_sString = buffer.get();
    return true;
}

int CCString::intValue() const
{
    // atoi takes the leading number, e.g. "12abc" gives 12, and gives 0 when none is there.
    return m_sString.empty() ? 0 : atoi(m_sString.c_str());
}

unsigned int CCString::uintValue() const
{
    // Negative values wrap: "-1" gives 4294967295.
    return static_cast<unsigned int>(intValue());
}

float CCString::floatValue() const
{
    return m_sString.empty() ? 0.0f : static_cast<float>(atof(m_sString.c_str()));
}

double CCString::doubleValue() const
{
    return m_sString.empty() ? 0.0 : atof(m_sString.c_str());
}

bool CCString::boolValue() const
{
    // The comparison is case-sensitive, so "False" and "FALSE" give true.
    return !(m_sString.empty() || m_sString == "0" || m_sString == "false");
}

int CCString::compare(const char* text) const
{
    // A null argument compares as the empty text; the sign follows strcmp.
    return strcmp(getCString(), text ? text : "");
}

bool CCString::isEqual(const CCObject* object)
{
    // Only another CCString with the same bytes is equal; other object types never are.
    const auto* other = dynamic_cast<const CCString*>(object);
    return other && m_sString == other->m_sString;
}

CCObject* CCString::copyInto(CCCopyZone*)
{
    // The zone is ignored and the new object is not autoreleased, so the caller owns it.
    return new CCString(getCString());
}

void CCString::receiveVisitor(CCDataVisitor& visitor)
{
    // Double dispatch: the visitor picks its overload for text.
    visitor.visit(this);
}

} // namespace engine
