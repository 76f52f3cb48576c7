#pragma once

#include <gtest/gtest.h>

#include <string>

#include "scan/run/file_slots.h"
#include "scan/run/scanner.h"
#include "tests/support/file_slots_under_test.h"
#include "tests/support/recording_surface.h"

// The window as every run must leave it: button idle, title restored, progress hidden, the
// given status, both file slots closed and no run under way.
inline void expectIdleWindow(const RecordingSurface& surface, const quarnel::FileSlots& slots,
                             const quarnel::Scanner& scanner, const std::string& status) {
    EXPECT_EQ(surface.state, "stop");
    EXPECT_EQ(surface.caption, "Click here to start the scan");
    EXPECT_EQ(surface.title, "Quarnel's Email Extractor");
    EXPECT_FALSE(surface.progressShown);
    EXPECT_EQ(surface.status, status);
    EXPECT_FALSE(quarnel::testing::isOpen(slots, quarnel::FileSlots::kScanSlot));
    EXPECT_FALSE(quarnel::testing::isOpen(slots, quarnel::FileSlots::kCountSlot));
    EXPECT_FALSE(scanner.running());
}
