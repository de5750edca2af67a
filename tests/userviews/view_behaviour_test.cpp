// What the user centre's content views do of their own: tab colours, the picker's choice,
// tick box and page dots, the game-password tick box, the container protocol over their
// fields, and the invitation card's buttons.
#include "tests/userviews/UserViewsTest.h"

namespace {

using ViewBehaviour = userviews::UserViewsTest;

} // namespace
