// ccRepeatedLines: the rule that keeps a log line which comes again and again (a call refused
// on every frame, a script function failing on every frame) from flooding the log. A line is
// written the first time; each time it comes again it is counted instead, and the count is
// written once at least a second of the engine's clock has passed since the line or its last
// count was written. The counts still open are written when the log ends, so every repeat is
// accounted for. The engine's log and the script error log both follow it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class ccRepeatedLines
{
  public:
    // Writes that the line under `key` came `repeats` more times.
    using WriteCount = void (*)(const std::string& key, unsigned long long repeats);

    explicit ccRepeatedLines(WriteCount writeCount) : m_writeCount(writeCount) {}
    ccRepeatedLines(const ccRepeatedLines&) = delete;
    ccRepeatedLines& operator=(const ccRepeatedLines&) = delete;

    // True when the line is new: the caller writes it. Otherwise it is counted, and the count
    // is written when it is due at `nowMicros`.
    bool add(const std::string& key, int64_t nowMicros);
    // Whether any line has a count not yet written.
    bool hasCounts() const { return m_counted > 0; }
    // Writes the counts due at `nowMicros`, so a line that stopped coming has its count
    // written about a second after it was last written rather than when the log ends.
    void writeDue(int64_t nowMicros);
    // Writes every open count, in the order the lines were first written, and forgets the
    // lines: each is written in full when it comes next.
    void writeAll();

  private:
    struct Seen
    {
        int64_t writtenMicros; // when the line or its count was last written
        unsigned long long repeats;
    };
    using Entry = std::pair<const std::string, Seen>;

    void writeCount(Entry& entry, int64_t nowMicros);

    WriteCount m_writeCount;
    std::unordered_map<std::string, Seen> m_seen;
    std::vector<Entry*> m_order; // as first written; the map's entries never move
    size_t m_counted = 0;        // lines whose count is open
};

} // namespace engine
