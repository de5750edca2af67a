// The channel kit's back stack of content views: flags of the screens left behind, with
// optional data kept beside each.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class JQVDataCacheItemEnt
{
  public:
    using Data = std::map<std::string, std::string>;
    JQVDataCacheItemEnt(int32_t flag, std::shared_ptr<const Data> data) : viewFlag(flag), cacheData(std::move(data)) {}

    int32_t viewFlag;
    std::shared_ptr<const Data> cacheData; // none for the kit's own pushes
};

class JQVDataCacheEnt
{
  public:
    using Item = std::shared_ptr<JQVDataCacheItemEnt>;

    void pushViewFlag(int32_t flag, std::shared_ptr<const JQVDataCacheItemEnt::Data> data = nullptr);
    void pushViewCache(Item item);
    // The top item, removed; none when the stack is empty.
    Item popViewCache();
    // The bottom item, emptying the stack; none when it is empty.
    Item pop2RootViewCache();
    size_t count() const { return cacheArray_.size(); }

  private:
    std::vector<Item> cacheArray_;
};
