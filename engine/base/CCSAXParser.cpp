// The SAX-style XML reader over tinyxml2.
#include "engine/base/CCSAXParser.h"

#include "engine/platform/ios/CCFileUtils.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {

// Ignores the encoding and always succeeds, so it places no requirement on call order before
// parsing.
bool CCSAXReader::prepare(const char* /*encoding*/)
{
    return true;
}

void CCSAXReader::setCallbackTarget(CCSAXDelegator* delegator)
{
    m_delegator = delegator;
}

// A null buffer or a length of zero or less is refused before tinyxml2 sees it.
bool CCSAXReader::parseBuffer(const char* xmlData, int dataLength)
{
    if (!xmlData || dataLength <= 0)
        return false;
    // The first argument turns on entity expansion; whitespace inside text is kept as written.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    // A broken document is refused as a whole rather than reported in part.
    if (document.Parse(xmlData, size_t(dataLength)) != tinyxml2::XML_SUCCESS)
        return false;
    XmlSaxHander handler(this);
    // Accept walks the tree depth-first; every handler method returns true, so the walk never
    // stops early and its result is returned as is.
    return document.Accept(&handler);
}

bool CCSAXReader::parseFile(const char* filename)
{
    unsigned long size = 0;
    // Opened in "rt" mode through the shared file utilities; a null filename skips the read.
    unsigned char* data = filename ? CCFileUtils::sharedFileUtils()->readFileData(filename, "rt", &size) : nullptr;
    // The size must fit the int length that parseBuffer takes; data is released with delete[] on
    // every path.
    if (!data || size == 0 || size > static_cast<unsigned long>(INT32_MAX)) {
        delete[] data;
        return false;
    }
    bool ok = parseBuffer(reinterpret_cast<const char*>(data), int(size));
    delete[] data;
    return ok;
}

// Entering and leaving the document itself produces no delegator call.
bool XmlSaxHander::VisitEnter(const tinyxml2::XMLDocument&)
{
    return true;
}

bool XmlSaxHander::VisitExit(const tinyxml2::XMLDocument&)
{
    return true;
}

// Example: <a x="1" y="2"> gives {"x", "1", "y", "2", null}; the vector lives only until this
// method returns.
bool XmlSaxHander::VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute)
{
    std::vector<const char*> attributes;
    for (const tinyxml2::XMLAttribute* a = firstAttribute; a; a = a->Next()) {
        attributes.push_back(a->Name());
        attributes.push_back(a->Value());
    }
    attributes.push_back(nullptr);
    // The target is fetched at each event, so with no target set the walk still runs but reports
    // nothing.
    if (CCSAXDelegator* target = m_reader->callbackTarget())
        target->startElement(m_reader, element.Value(), attributes.data());
    return true;
}

bool XmlSaxHander::VisitExit(const tinyxml2::XMLElement& element)
{
    if (CCSAXDelegator* target = m_reader->callbackTarget())
        target->endElement(m_reader, element.Value());
    return true;
}

// Declarations, comments and unknown nodes are skipped without any call.
bool XmlSaxHander::Visit(const tinyxml2::XMLDeclaration&)
{
    return true;
}

bool XmlSaxHander::Visit(const tinyxml2::XMLText& text)
{
    const char* value = text.Value();
    if (CCSAXDelegator* target = m_reader->callbackTarget())
        target->textHandler(m_reader, value, int(std::strlen(value)));
    return true;
}

bool XmlSaxHander::Visit(const tinyxml2::XMLComment&)
{
    return true;
}

bool XmlSaxHander::Visit(const tinyxml2::XMLUnknown&)
{
    return true;
}

}  // namespace engine
