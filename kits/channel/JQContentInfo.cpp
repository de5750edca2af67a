// JQContentInfo: the locked login-state dictionary.
#include "kits/channel/JQContentInfo.h"

JQContentInfo& JQContentInfo::getContentIfo()
{
    // Allocated once and never deleted, so the dictionary outlives static destruction at exit; a
    // function-local static makes the first call's set-up thread-safe.
    static JQContentInfo* info = new JQContentInfo;
    return *info;
}

std::optional<std::string> JQContentInfo::get(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end())
        return std::nullopt;
    return found->second;
}

std::string JQContentInfo::text(const std::string& key) const
{
    // Each helper takes the lock separately through get, so a sequence such as has followed by
    // text is not atomic and can see the value change between the calls.
    return get(key).value_or(std::string());
}

bool JQContentInfo::has(const std::string& key) const
{
    return get(key).has_value();
}

bool JQContentInfo::hasText(const std::string& key) const
{
    return !text(key).empty();
}

bool JQContentInfo::equals(const std::string& key, const std::string& value) const
{
    const auto found = get(key);
    return found && *found == value;
}

void JQContentInfo::set(const std::string& key, const std::string& value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    values_[key] = value;
}

void JQContentInfo::setOrRemove(const std::string& key, const std::optional<std::string>& value)
{
    if (value)
        set(key, *value);
    else
        remove(key);
}

void JQContentInfo::remove(const std::string& key)
{
    std::lock_guard<std::mutex> lock(mutex_);
    values_.erase(key);
}

// One lock covers every key, so other threads see either none or all of them removed; absent keys
// are ignored.
void JQContentInfo::remove(std::initializer_list<const char*> keys)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (const char* key : keys)
        values_.erase(key);
}

void JQContentInfo::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    values_.clear();
    gameArray_.reset();
}

bool JQContentInfo::empty() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // True only when no text is stored and the account list was never set or has been cleared.
    return values_.empty() && !gameArray_;
}

std::optional<std::vector<JQUserListEnt>> JQContentInfo::gameArray() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The whole list is copied while the lock is held.
    return gameArray_;
}

void JQContentInfo::setGameArray(std::vector<JQUserListEnt> accounts)
{
    std::lock_guard<std::mutex> lock(mutex_);
    gameArray_ = std::move(accounts);
}
