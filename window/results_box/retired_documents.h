#pragma once

#include <QThread>

class QTextDocument;

namespace quarnel {

// Destroys the documents a text box no longer shows, on a thread of its own: a document of a
// million blocks takes most of a second to destroy, which the window's thread must not wait
// for. QTextDocument is reentrant, so a document nothing else touches any more may move to
// that thread and be deleted there; the thread starts with the first one.
class RetiredDocuments {
public:
    RetiredDocuments() = default;
    // Waits for the documents still being destroyed.
    ~RetiredDocuments();
    RetiredDocuments(const RetiredDocuments&) = delete;
    RetiredDocuments& operator=(const RetiredDocuments&) = delete;

    // Takes the document, on the thread it lives on. It must have no parent, no connection to
    // anything that stays, and no cursor outside it that will be used again.
    void retire(QTextDocument* document);

private:
    QThread thread_;
};

}  // namespace quarnel
