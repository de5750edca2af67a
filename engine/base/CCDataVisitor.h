// CCDataVisitor, the visitor over the value types and containers, and CCPrettyPrinter, which
// renders a value tree as indented text.
#pragma once

#include <string>

namespace engine {

class CCObject;
class CCBool;
class CCInteger;
class CCFloat;
class CCDouble;
class CCString;
class CCArray;
class CCDictionary;
class CCSet;

// Dispatch goes through the visited object's receiveVisitor; every typed visit defaults to
// visitObject.
class CCDataVisitor
{
  public:
    virtual ~CCDataVisitor() {}

    virtual void visitObject(const CCObject* object) = 0;
    virtual void visit(const CCBool* value);
    virtual void visit(const CCInteger* value);
    virtual void visit(const CCFloat* value);
    virtual void visit(const CCDouble* value);
    virtual void visit(const CCString* value);
    virtual void visit(const CCArray* value);
    virtual void visit(const CCDictionary* value);
    virtual void visit(const CCSet* value);
};

class CCPrettyPrinter : public CCDataVisitor
{
  public:
    explicit CCPrettyPrinter(int indentLevel = 0);

    void visitObject(const CCObject* object) override;
    void visit(const CCBool* value) override;
    void visit(const CCInteger* value) override;
    void visit(const CCFloat* value) override;
    void visit(const CCDouble* value) override;
    void visit(const CCString* value) override;
    void visit(const CCArray* value) override;
    void visit(const CCDictionary* value) override;
    void visit(const CCSet* value) override;

    virtual void reset();
    virtual std::string resultText();

    void setIndentLevel(int indentLevel);

  private:
    void appendChild(CCObject* object);

    int m_nIndentLevel;
    std::string m_sIndentStr;
    std::string m_sResult;
};

} // namespace engine
