#pragma once

#include <QtGlobal>

namespace quarnel {

class ResultsBox;

// The box's accessible value, which tools read whole (a screen reader announcing the focused
// box; on Windows the Value pattern), is the start of its text, up to this many characters:
// a results text of a gigabyte would make a value of two. The text interface reads all of it,
// a stretch at a time.
inline constexpr qsizetype kAccessibleValueChars = qsizetype{64} << 10;

// Makes assistive tools read a ResultsBox as its exact text, not as the blocks it shows: its
// accessible interface, and the text events its document sends, speak in offsets of
// ResultsBox::text(). Safe to call many times; the first call installs.
void installResultsBoxAccessibility();

// Tells assistive tools that all the box's document holds is going, in offsets of its text:
// called while the document still holds it, just before the box shows another one in its
// place, of which Qt tells nothing. The removal is told in blanks, as Qt tells it: call it only
// while a tool listens (QAccessible::isActive()), for a gigabyte's removal takes two.
void tellResultsRemoved(ResultsBox& box);

}  // namespace quarnel
