// Event-by-event XML reading: a document parsed by tinyxml2 is walked and each element
// start (with its attributes), element end and text run is reported to a delegator.
#pragma once

#include <tinyxml2.h>

namespace engine {

class CCSAXDelegator {
public:
    virtual ~CCSAXDelegator() = default;
    // atts holds name, value pairs in document order followed by one null entry; the
    // array and its strings are valid only during the call.
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    virtual void textHandler(void* ctx, const char* s, int len) = 0;
};

class CCSAXReader {
public:
    bool prepare(const char* encoding);
    void setCallbackTarget(CCSAXDelegator* delegator);
    CCSAXDelegator* callbackTarget() const { return m_delegator; }

    // Both return false for malformed XML (nothing is reported then) and parseFile also
    // for a file that cannot be read or is empty.
    bool parseBuffer(const char* xmlData, int dataLength);
    bool parseFile(const char* filename);

private:
    CCSAXDelegator* m_delegator = nullptr;
};

// Turns the tinyxml2 walk of a document into delegator calls for one reader.
class XmlSaxHander : public tinyxml2::XMLVisitor {
public:
    explicit XmlSaxHander(CCSAXReader* reader) : m_reader(reader) {}

    bool VisitEnter(const tinyxml2::XMLDocument& doc) override;
    bool VisitExit(const tinyxml2::XMLDocument& doc) override;
    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute) override;
    bool VisitExit(const tinyxml2::XMLElement& element) override;
    bool Visit(const tinyxml2::XMLDeclaration& declaration) override;
    bool Visit(const tinyxml2::XMLText& text) override;
    bool Visit(const tinyxml2::XMLComment& comment) override;
    bool Visit(const tinyxml2::XMLUnknown& unknown) override;

private:
    CCSAXReader* m_reader;
};

}  // namespace engine
