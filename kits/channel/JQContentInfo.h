// The channel kit's login state: one process-wide dictionary of text values (and the game's
// remembered game accounts) that the kit's classes hand each other. The background login
// sequences write it while the main thread reads it, so every access takes its lock; nothing
// of it reaches the disk.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kits/channel/JQUserListEnt.h"

class JQContentInfo
{
  public:
    // The dictionary, made empty on first use and kept for the process.
    static JQContentInfo& getContentIfo();

    std::optional<std::string> get(const std::string& key) const;
    // The value, or empty text when absent.
    std::string text(const std::string& key) const;
    bool has(const std::string& key) const;
    // Present and not empty.
    bool hasText(const std::string& key) const;
    // Present and equal to the text.
    bool equals(const std::string& key, const std::string& value) const;
    void set(const std::string& key, const std::string& value);
    // Sets the value when there is one, removes the key otherwise.
    void setOrRemove(const std::string& key, const std::optional<std::string>& value);
    void remove(const std::string& key);
    void remove(std::initializer_list<const char*> keys);
    // Empties the whole dictionary (texts and the game accounts).
    void clear();
    bool empty() const;

    // "gameArray": the game's remembered game accounts; none until the game gave a list.
    std::optional<std::vector<JQUserListEnt>> gameArray() const;
    void setGameArray(std::vector<JQUserListEnt> accounts);

  private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> values_;
    std::optional<std::vector<JQUserListEnt>> gameArray_;
};
