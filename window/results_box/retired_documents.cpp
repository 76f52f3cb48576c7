#include "window/results_box/retired_documents.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

namespace quarnel {

RetiredDocuments::~RetiredDocuments() {
    // A thread that finishes deletes what was left to it to delete later.
    thread_.quit();
    thread_.wait();
}

void RetiredDocuments::retire(QTextDocument* document) {
    if (!thread_.isRunning()) {
        thread_.setObjectName(QStringLiteral("retired documents"));
        thread_.start(QThread::LowPriority);
    }
    document->disconnect();
    document->documentLayout()->disconnect();
    document->moveToThread(&thread_);
    document->deleteLater();
}

}  // namespace quarnel
