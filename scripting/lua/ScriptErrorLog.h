// ScriptErrorLog: run-time errors of script calls that no "__G__TRACKBACK__" took, written to
// the engine's error log so that a failing handler is never silent. Each distinct message is
// written once with its traceback; when it comes again it is counted, by the log's rule for
// repeated lines (ccRepeatedLines): the count is written at most once a second of the
// engine's clock, so a function that fails on every frame cannot flood the log. The counts
// still waiting are written when the log ends (with the Lua stack, as the client exits), so
// every failure is accounted for.
#pragma once

#include "engine/base/ccRepeatedLines.h"

namespace engine {

class ScriptErrorLog
{
  public:
    ScriptErrorLog();
    ~ScriptErrorLog();
    ScriptErrorLog(const ScriptErrorLog&) = delete;
    ScriptErrorLog& operator=(const ScriptErrorLog&) = delete;

    // `report` is the message with its traceback, written the first time `message` is seen.
    void add(const char* message, const char* report);

  private:
    ccRepeatedLines m_messages;
};

} // namespace engine
