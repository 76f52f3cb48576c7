#include "window/drawn_icon.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <utility>

namespace quarnel {
namespace {

class DrawnIconEngine : public QIconEngine {
public:
    DrawnIconEngine(PictureDrawing draw, QList<QSize> listedSizes)
        : draw_(draw), listedSizes_(std::move(listedSizes)) {}

    QIconEngine* clone() const override { return new DrawnIconEngine(*this); }
    QString key() const override { return QStringLiteral("quarnel-drawn"); }

    // Any size fits: the drawing fills whatever it is given.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return listedSizes_; }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override { return drawn(size, 1); }

    // QIcon asks with the size in device pixels already; the pixmap says how many of them
    // make one of the window's units.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal scale) override {
        return drawn(size, scale);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal scale = painter->device()->devicePixelRatioF();
        painter->drawPixmap(rect, scaledPixmap(rect.size() * scale, mode, state, scale));
    }

private:
    // A picture is painted on every paint of its widget; drawing it once per size keeps that
    // a copy. The window asks for a handful of sizes in its life.
    QPixmap drawn(QSize size, qreal scale) {
        if (size.isEmpty()) return {};
        const std::pair key(size, scale);
        const auto found = cache_.constFind(key);
        if (found != cache_.constEnd()) return *found;
        if (cache_.size() >= kCacheLimit) cache_.clear();
        QPixmap pixmap = QPixmap::fromImage(draw_(size));
        pixmap.setDevicePixelRatio(scale);
        return *cache_.insert(key, pixmap);
    }

    static constexpr qsizetype kCacheLimit = 16;

    PictureDrawing draw_;
    QList<QSize> listedSizes_;
    QHash<std::pair<QSize, qreal>, QPixmap> cache_;
};

}  // namespace

QIcon drawnIcon(PictureDrawing draw, QList<QSize> listedSizes) {
    return QIcon(new DrawnIconEngine(draw, std::move(listedSizes)));
}

}  // namespace quarnel
