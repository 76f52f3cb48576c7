#pragma once

#include <QString>
#include <cstddef>

#include "tests/support/window/window_fixture.h"

namespace quarnel::testing {

// The results box's text as the user gets it: through "Copy to Clipboard". Reading the box
// this way does not depend on how the box shows its text; an empty box answers "No results",
// which is taken out of the recorded messages again and read as the empty text.
inline QString copiedResults(WindowFixture& f) {
    const std::size_t messages = f.desktop.messages.size();
    const std::size_t copies = f.desktop.clipboardTexts.size();
    f.copy();
    if (f.desktop.clipboardTexts.size() > copies) return f.desktop.clipboardTexts.back();
    if (f.desktop.messages.size() == messages + 1 &&
        f.desktop.messages.back().title == QStringLiteral("No results")) {
        f.desktop.messages.pop_back();
        return {};
    }
    return QStringLiteral("<copy command did neither>");
}

}  // namespace quarnel::testing
