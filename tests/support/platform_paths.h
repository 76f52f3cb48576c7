#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The engine takes paths as UTF-8 bytes. The tests make their files through the standard
// library's own conversions, which on Windows reach the wide-character API by another way
// than the engine's.

#ifdef _WIN32
inline constexpr bool kOnWindows = true;
#else
inline constexpr bool kOnWindows = false;
#endif

// A path as the UTF-8 the engine is given (path::string() would be the ANSI code page on
// Windows).
inline std::string utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The bytes of a u8"..." literal.
inline std::string bytesOf(std::u8string_view text) {
    return std::string(text.begin(), text.end());
}

inline std::filesystem::path fromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}
