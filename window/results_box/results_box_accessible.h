#pragma once

namespace quarnel {

// Makes assistive tools read a ResultsBox as its exact text, not as the blocks it shows: its
// accessible interface, and the text events its document sends, speak in offsets of
// ResultsBox::text(). Safe to call many times; the first call installs.
void installResultsBoxAccessibility();

}  // namespace quarnel
