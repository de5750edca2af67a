// The data visitor's default dispatch, the boxed values' visits and the pretty printer.
#include "engine/base/CCDataVisitor.h"

#include <cstdarg>
#include <cstdio>

#include "engine/base/CCArray.h"
#include "engine/base/CCBool.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCDouble.h"
#include "engine/base/CCFloat.h"
#include "engine/base/CCInteger.h"
#include "engine/base/CCSet.h"
#include "engine/base/CCString.h"

namespace engine {

// Each boxed value calls visit with its own static type, which picks the visitor's typed overload
// for it.
void CCBool::receiveVisitor(CCDataVisitor& visitor)
{
    visitor.visit(this);
}
void CCInteger::receiveVisitor(CCDataVisitor& visitor)
{
    visitor.visit(this);
}
void CCFloat::receiveVisitor(CCDataVisitor& visitor)
{
    visitor.visit(this);
}
void CCDouble::receiveVisitor(CCDataVisitor& visitor)
{
    visitor.visit(this);
}

// Every typed visit falls back to visitObject, so a visitor that overrides only visitObject still
// sees every value.
void CCDataVisitor::visit(const CCBool* value)
{
    visitObject(value);
}
void CCDataVisitor::visit(const CCInteger* value)
{
    visitObject(value);
}
void CCDataVisitor::visit(const CCFloat* value)
{
    visitObject(value);
}
void CCDataVisitor::visit(const CCDouble* value)
{
    visitObject(value);
}
void CCDataVisitor::visit(const CCString* value)
{
    visitObject(value);
}
void CCDataVisitor::visit(const CCArray* value)
{
    visitObject(value);
}
void CCDataVisitor::visit(const CCDictionary* value)
{
    visitObject(value);
}
void CCDataVisitor::visit(const CCSet* value)
{
    visitObject(value);
}

namespace {
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string formatted(const char* format, ...)
{
    char buffer[64];
    va_list args;
    va_start(args, format);
    // vsnprintf returns the length the text needs, not counting the terminator, so any result
    // below 64 means the whole text fit. A negative result (an encoding error) also passes this
    // test and yields an empty string.
    int length = vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (length < static_cast<int>(sizeof(buffer)))
        return std::string(buffer, length > 0 ? length : 0);
    // Wide values (such as large doubles with %lf) need a second pass.
    std::string text(static_cast<size_t>(length), '\0');
    // The first vsnprintf used up the argument list, so it is started again. Passing size() + 1
    // lets vsnprintf put its terminator in the string's trailing null slot, so all `length`
    // characters land in `text`.
    va_start(args, format);
    vsnprintf(&text[0], text.size() + 1, format, args);
    va_end(args);
    return text;
}
} // namespace

CCPrettyPrinter::CCPrettyPrinter(int indentLevel)
{
    setIndentLevel(indentLevel);
}

void CCPrettyPrinter::reset()
{
    m_sResult.clear();
}

std::string CCPrettyPrinter::resultText()
{
    return m_sResult;
}

void CCPrettyPrinter::setIndentLevel(int indentLevel)
{
    m_nIndentLevel = indentLevel;
    // A negative level gives an empty indent rather than a huge size_t count of tabs.
    m_sIndentStr.assign(indentLevel > 0 ? static_cast<size_t>(indentLevel) : 0, '\t');
}

void CCPrettyPrinter::visitObject(const CCObject* object)
{
    // Objects without a typed overload are printed as their address.
    m_sResult += formatted("%p", static_cast<const void*>(object));
}

void CCPrettyPrinter::visit(const CCBool* value)
{
    m_sResult += value->getValue() ? "true" : "false";
}

void CCPrettyPrinter::visit(const CCInteger* value)
{
    m_sResult += formatted("%d", value->getValue());
}

void CCPrettyPrinter::visit(const CCFloat* value)
{
    m_sResult += formatted("%f", value->getValue());
}

void CCPrettyPrinter::visit(const CCDouble* value)
{
    m_sResult += formatted("%lf", value->getValue());
}

void CCPrettyPrinter::visit(const CCString* value)
{
    m_sResult += value->getString();
}

void CCPrettyPrinter::appendChild(CCObject* object)
{
    // The child printer starts at the current indent, which the container has already raised, and
    // collects into its own result. A nested container therefore opens on a new line, one tab
    // deeper.
    CCPrettyPrinter child(m_nIndentLevel);
    object->receiveVisitor(child);
    m_sResult += child.resultText();
}

// Nesting depth is not limited here: the prefixes are built as strings, not in fixed buffers.
void CCPrettyPrinter::visit(const CCArray* value)
{
    m_sResult += "\n" + m_sIndentStr + "<array>\n";
    // The indent is raised only while entries are written and lowered again before the closing
    // tag, so the closing tag lines up with the opening one.
    setIndentLevel(m_nIndentLevel + 1);
    int index = 0;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(value, object)
    {
        if (index > 0)
            m_sResult += "\n";
        // Indexes are padded to at least two digits: 7 prints as "07: ", and 123 prints as "123:
        // ".
        m_sResult += m_sIndentStr + formatted("%02d: ", index);
        appendChild(object);
        ++index;
    }
    setIndentLevel(m_nIndentLevel - 1);
    m_sResult += "\n" + m_sIndentStr + "</array>";
}

void CCPrettyPrinter::visit(const CCDictionary* value)
{
    m_sResult += "\n" + m_sIndentStr + "<dict>\n";
    setIndentLevel(m_nIndentLevel + 1);
    bool first = true;
    CCDICT_FOREACH(value, entry)
    {
        if (!first)
            m_sResult += "\n";
        first = false;
        // An integer-keyed entry has an empty text key, so only ": " is printed before its value.
        m_sResult += m_sIndentStr + entry->getStrKey() + ": ";
        appendChild(entry->getObject());
    }
    setIndentLevel(m_nIndentLevel - 1);
    m_sResult += "\n" + m_sIndentStr + "</dict>";
}

void CCPrettyPrinter::visit(const CCSet* value)
{
    m_sResult += "\n" + m_sIndentStr + "<set>\n";
    setIndentLevel(m_nIndentLevel + 1);
    bool first = true;
    // The set's iteration is not const; walking it does not change it.
    CCSet* set = const_cast<CCSet*>(value);
    for (CCSetIterator it = set->begin(); it != set->end(); ++it) {
        if (!first)
            m_sResult += "\n";
        first = false;
        m_sResult += m_sIndentStr;
        appendChild(*it);
    }
    setIndentLevel(m_nIndentLevel - 1);
    m_sResult += "\n" + m_sIndentStr + "</set>\n";
}

} // namespace engine
