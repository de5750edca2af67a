// The channel kit's start and run-time reports to its first log service, the background
// time record, and the clean-up after the channel's installer.
#pragma once

class JQCountTXZlog
{
  public:
    static void countTXZLog();
    // Reads (and restarts) the run-time record; sends the span when there was one.
    static void reportTimespanOfRunning();
    static void recordBackTime();
    // When Documents/<installer marker>/ipaPath.txt names an existing path inside Documents,
    // removes that path's first folder and the marker folder and writes the build version to
    // Documents/<version marker>/ver.txt. Paths with "..", absolute paths and paths through
    // links are refused, and then nothing changes.
    static void deleteIPA();
};
