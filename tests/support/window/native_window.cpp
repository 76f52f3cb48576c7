#include "tests/support/window/native_window.h"

#include <windows.h>

#include <QWidget>

namespace quarnel::testing::native {
namespace {

HWND handle(const QWidget& window) {
    return reinterpret_cast<HWND>(window.winId());
}

}  // namespace

int systemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
}

QSize clientSize(const QWidget& window) {
    RECT rect{};
    GetClientRect(handle(window), &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

QSize frameSize(const QWidget& window) {
    RECT rect{};
    GetWindowRect(handle(window), &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

QImage windowIcon(const QWidget& window, bool big) {
    const auto icon = reinterpret_cast<HICON>(
        SendMessageW(handle(window), WM_GETICON, big ? ICON_BIG : ICON_SMALL, 0));
    return icon ? QImage::fromHICON(icon) : QImage();
}

QSize systemIconSize(bool big) {
    return big ? QSize(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON))
               : QSize(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
}

int titleBarNeeds(const QString& title) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, font);
    SIZE text{};
    GetTextExtentPoint32W(screen, reinterpret_cast<const wchar_t*>(title.utf16()),
                          static_cast<int>(title.size()), &text);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    DeleteObject(font);
    return text.cx + GetSystemMetrics(SM_CXSMICON) + GetSystemMetrics(SM_CXSIZE);
}

}  // namespace quarnel::testing::native
