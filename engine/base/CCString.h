// CCString: the engine's text object (UTF-8 bytes) with its numeric conversions, so text can
// live in arrays and dictionaries.
#pragma once

#include <cstdarg>
#include <string>

#include "engine/base/CCObject.h"

namespace engine {

class CCString : public CCObject
{
  public:
    CCString();
    explicit CCString(const char* text);
    explicit CCString(const std::string& text);
    ~CCString() override;

    static CCString* create(const std::string& text);
    // The bytes up to the first zero byte (or the length); null for null bytes.
    static CCString* createWithData(const unsigned char* data, unsigned long length);
    // printf-style; the result is cut at 102399 characters. The format must be a constant.
    static CCString* createFormatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // The whole file read through the file utilities, or null.
    static CCString* createWithContentsOfFile(const char* fileName);

    bool initWithFormatAndArgs(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

    const char* getCString() const { return m_sString.c_str(); }
    const std::string& getString() const { return m_sString; }
    unsigned int length() const { return static_cast<unsigned int>(m_sString.length()); }

    int intValue() const;
    unsigned int uintValue() const;
    float floatValue() const;
    double doubleValue() const;
    // False for "", "0" and "false"; true for any other text.
    bool boolValue() const;
    int compare(const char* text) const;

    bool isEqual(const CCObject* object) override;
    CCObject* copyInto(CCCopyZone* zone) override;
    void receiveVisitor(CCDataVisitor& visitor) override;

    std::string m_sString;
};

} // namespace engine
