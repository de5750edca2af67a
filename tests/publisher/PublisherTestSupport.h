// Shared set-up of the publisher kit tests: the channel kit's test root (fresh Documents,
// Library and preferences), a fake of both kits' services per test that every publisher host
// and channel service points at, a fresh kit object, stand-ins reset, and helpers to run the
// main queue and read what the fake received.
#pragma once

#include "tests/channel/ChannelTestSupport.h"

#include <memory>
#include <string>
#include <vector>

#include "kits/publisher/DUVedoroza.h"
#include "tests/support/KitFakeServer.h"

namespace publishertest {

class PublisherTest : public channeltest::KitTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the fake with the scenario (JSON text) and points both kits at it.
    testsupport::KitFakeServer& startFake(const std::string& scenario = "{}");
    // Runs the main queue until the condition holds (20 s at most).
    bool settle(const std::function<bool()>& done);
    // Waits until the fake holds `count` records of the route, then returns them.
    std::vector<testsupport::KitFakeRecord> sent(const std::string& route, size_t count = 1);
    // The text of the kit's current toast, empty when none.
    static std::string toastText();
    static int toastMs();

    DUVedoroza& kit() { return DUVedoroza::sharedInstance(); }

    std::unique_ptr<testsupport::KitFakeServer> fake;
};

// A receiver that records each callback as "name code msg".
struct RecordingDelegate
{
    RecordingDelegate();
    std::shared_ptr<ZRDelegate> delegate = std::make_shared<ZRDelegate>();
    std::vector<std::string> calls;
};

} // namespace publishertest
