// Every screen of the user centre dumped on a phone and a tablet in both orientations with
// the deterministic measurer, compared with the golden files.
#include "tests/userviews/UserViewsTest.h"

namespace {

using ViewsGolden = userviews::UserViewsTest;

} // namespace
