#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quarnel::texts {

inline constexpr std::string_view kAppTitle = "Quarnel's Email Extractor";
inline constexpr std::string_view kInitialCaption = "Start Scan";
inline constexpr std::string_view kStopCaption = "Click here to stop the scan";
inline constexpr std::string_view kStartCaption = "Click here to start the scan";
inline constexpr std::string_view kStateStart = "start";
inline constexpr std::string_view kStateStop = "stop";
inline constexpr std::string_view kFailureNotice = "togbn called by error";
inline constexpr std::string_view kFailureTitle = "Error encountered";
inline constexpr std::string_view kDoneAfterFailure = "Done ";

// Counts in the title and the summary keep the place of a sign: one leading blank.
inline std::string withSignPlace(std::int64_t count) {
    std::string text(1, ' ');
    return text += std::to_string(count);
}

// The title after each candidate: "Scanning...  3 mail(s) found".
inline std::string scanningTitle(std::int64_t mailCtr) {
    return "Scanning... " + withSignPlace(mailCtr) + " mail(s) found";
}

}  // namespace quarnel::texts
