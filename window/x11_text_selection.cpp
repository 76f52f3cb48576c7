#include "window/x11_text_selection.h"

#include <QtGui/qtguiglobal.h>

#if defined(QUARNEL_X11_SELECTION) && QT_CONFIG(xcb)

#include <xcb/xcb.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "window/clipboard_text.h"

namespace quarnel {
namespace {

// What a reader gets per request: small enough that sending it never holds the window up,
// large enough that the requests do not make a paste slow. Never more than the server takes in
// one request (256 KiB without BIG-REQUESTS), less the request's own 24 bytes.
constexpr qsizetype kSliceBytes = qsizetype{1} << 20;
constexpr qsizetype kChangePropertyHeaderBytes = 24;

// A reader that asks for no slice for this long has gone (Qt gives its own transfers as long).
constexpr int kReaderTimeoutMs = 5000;

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr) return XCB_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// One reader's transfer. It holds the text's bytes, not the text, so that it outlives the
// text's place on the clipboard.
struct Transfer {
    std::shared_ptr<const ClipboardBytes> bytes;
    xcb_atom_t type = XCB_NONE;
    qsizetype sent = 0;
    QElapsedTimer sinceAsked;

    // The next slice; empty at the end. Read where the bytes are now: shared or, once their
    // keeper has let go of them, the copy of their own.
    QByteArrayView next(qsizetype length) const {
        const QByteArrayView whole = bytes->view();
        const qsizetype from = std::min(sent, whole.size());
        return whole.sliced(from, std::min(length, whole.size() - from));
    }
};

class X11TextSelection final : public QAbstractNativeEventFilter {
public:
    explicit X11TextSelection(xcb_connection_t* connection)
        : connection_(connection),
          clipboard_(internAtom(connection, "CLIPBOARD")),
          incr_(internAtom(connection, "INCR")),
          textTargets_{internAtom(connection, "UTF8_STRING"),
                       internAtom(connection, "text/plain;charset=utf-8"),
                       internAtom(connection, "text/plain")},
          sliceBytes_(
              std::min(kSliceBytes, qsizetype{xcb_get_maximum_request_length(connection)} * 4 -
                                        kChangePropertyHeaderBytes)) {
        expiry_.setInterval(kReaderTimeoutMs / 5);
        QObject::connect(&expiry_, &QTimer::timeout, [this] { dropGoneReaders(); });
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7F) {
            case XCB_SELECTION_REQUEST:
                return start(*reinterpret_cast<const xcb_selection_request_event_t*>(event));
            case XCB_PROPERTY_NOTIFY:
                return sendNext(*reinterpret_cast<const xcb_property_notify_event_t*>(event));
            default:
                return false;
        }
    }

private:
    using Key = std::pair<xcb_window_t, xcb_atom_t>;  // the reader's window and property

    // The text of the clipboard or of the selection (what the box has selected, pasted with
    // the middle button) when it is ours, a ClipboardText and larger than one slice.
    ClipboardText* largeText(xcb_atom_t selection) const {
        QClipboard* clipboard = QGuiApplication::clipboard();
        const QClipboard::Mode mode =
            selection == clipboard_ ? QClipboard::Clipboard : QClipboard::Selection;
        const bool owned =
            mode == QClipboard::Clipboard ? clipboard->ownsClipboard() : clipboard->ownsSelection();
        if (!owned) return nullptr;
        auto* text =
            qobject_cast<ClipboardText*>(const_cast<QMimeData*>(clipboard->mimeData(mode)));
        return text != nullptr && text->size() > sliceBytes_ ? text : nullptr;
    }

    bool isTextTarget(xcb_atom_t target) const {
        return target != XCB_NONE && std::find(std::begin(textTargets_), std::end(textTargets_),
                                               target) != std::end(textTargets_);
    }

    // Answers a request for the text with INCR and the text's size, and waits for the reader
    // to delete that property: each deletion asks for the next slice.
    bool start(const xcb_selection_request_event_t& request) {
        if ((request.selection != clipboard_ && request.selection != XCB_ATOM_PRIMARY) ||
            !isTextTarget(request.target)) {
            return false;
        }
        ClipboardText* text = largeText(request.selection);
        if (text == nullptr) return false;
        // A reader of before ICCCM names no property: the target stands for it.
        const xcb_atom_t property =
            request.property != XCB_NONE ? request.property : request.target;
        Transfer& transfer = transfers_[Key{request.requestor, property}];
        transfer = Transfer{text->bytes(), request.target, 0, {}};
        transfer.sinceAsked.start();

        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, request.requestor, XCB_CW_EVENT_MASK, &events);
        const auto size = static_cast<std::uint32_t>(text->size());
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, incr_,
                            32, 1, &size);
        notify(request, property);
        xcb_flush(connection_);
        if (!expiry_.isActive()) expiry_.start();
        return true;
    }

    void notify(const xcb_selection_request_event_t& request, xcb_atom_t property) {
        xcb_selection_notify_event_t notification{};
        notification.response_type = XCB_SELECTION_NOTIFY;
        notification.time = request.time;
        notification.requestor = request.requestor;
        notification.selection = request.selection;
        notification.target = request.target;
        notification.property = property;
        // xcb_send_event sends 32 bytes, whatever the event's own size.
        char event[32] = {};
        static_assert(sizeof(notification) <= sizeof(event));
        std::memcpy(event, &notification, sizeof(notification));
        xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, event);
    }

    // The reader deleted the property: the next slice, or the empty one that ends the transfer.
    bool sendNext(const xcb_property_notify_event_t& event) {
        if (event.state != XCB_PROPERTY_DELETE) return false;
        const auto found = transfers_.find(Key{event.window, event.atom});
        if (found == transfers_.end()) return false;
        Transfer& transfer = found->second;
        const QByteArrayView slice = transfer.next(sliceBytes_);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, event.window, event.atom,
                            transfer.type, 8, static_cast<std::uint32_t>(slice.size()),
                            slice.data());
        transfer.sent += slice.size();
        transfer.sinceAsked.restart();
        if (slice.isEmpty()) end(found);
        xcb_flush(connection_);
        return true;
    }

    void end(std::map<Key, Transfer>::iterator transfer) {
        const xcb_window_t reader = transfer->first.first;
        transfers_.erase(transfer);
        const bool readsMore = std::any_of(transfers_.begin(), transfers_.end(),
                                           [&](const auto& t) { return t.first.first == reader; });
        if (!readsMore) {
            const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
            xcb_change_window_attributes(connection_, reader, XCB_CW_EVENT_MASK, &none);
        }
        if (transfers_.empty()) expiry_.stop();
    }

    void dropGoneReaders() {
        for (auto t = transfers_.begin(); t != transfers_.end();) {
            const auto next = std::next(t);
            if (t->second.sinceAsked.hasExpired(kReaderTimeoutMs)) end(t);
            t = next;
        }
        xcb_flush(connection_);
    }

    xcb_connection_t* connection_;
    xcb_atom_t clipboard_;
    xcb_atom_t incr_;
    xcb_atom_t textTargets_[3];
    qsizetype sliceBytes_;
    std::map<Key, Transfer> transfers_;
    QTimer expiry_;
};

}  // namespace

std::unique_ptr<QAbstractNativeEventFilter> makeX11TextSelection() {
    const auto* x11 = qGuiApp != nullptr
                          ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                          : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) return nullptr;
    auto selection = std::make_unique<X11TextSelection>(x11->connection());
    QCoreApplication::instance()->installNativeEventFilter(selection.get());
    return selection;
}

}  // namespace quarnel

#else

namespace quarnel {

std::unique_ptr<QAbstractNativeEventFilter> makeX11TextSelection() {
    return nullptr;
}

}  // namespace quarnel

#endif
