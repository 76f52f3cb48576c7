#include "tests/support/window/screen_scale.h"

#include <QtGlobal>

namespace quarnel::testing {

int expectedDpi() {
    bool ok = false;
    const int dpi = qEnvironmentVariableIntValue("QUARNEL_EXPECT_DPI", &ok);
    return ok && dpi > 0 ? dpi : 96;
}

}  // namespace quarnel::testing
