// DataPass: the time a view spends asking for its data (a table's count, cell sizes and cells,
// a list's items), which may run scripts. A script called then that asks the same view to
// reload would start the pass again from inside itself, and every level asks again: a table
// asks its count several times per pass, so nested reloads multiplied the calls without end.
// Such a reload is refused: the pass that is running asks for everything it shows anyway.
#pragma once

#include "engine/base/CCObject.h"
#include "engine/base/ccRetainedRef.h"

namespace engine {
namespace extension {

class DataPass
{
  public:
    // Marks `view`, the owner of `pass`, as asking for its data while the scope lives; scopes
    // nest, and the outermost one makes the pass. The view is kept alive meanwhile: a script
    // called in the pass may drop the last other reference to it.
    class Scope
    {
      public:
        Scope(DataPass& pass, CCObject* view);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        RetainedRef<CCObject> m_view;
        DataPass& m_pass;
    };

    bool running() const { return m_depth > 0; }
    // Counts the passes begun: what a view learns once per pass is kept under this number.
    unsigned number() const { return m_number; }
    // Whether `operation` of the view may reload it now: not while a pass runs. The first
    // refusal of a pass is logged with the view's and the operation's names.
    bool mayReload(const char* view, const char* operation);

  private:
    int m_depth = 0;
    unsigned m_number = 0;
    bool m_refusalLogged = false;
};

} // namespace extension
} // namespace engine
